// The land-market parameter file (content "LandMarkets"): a plain sequence
// of numbers whose length depends on the land-market mode, read once at
// set-up into the land-market parameters (base/LandMarketParameters.h).
#pragma once
#include <string>

class SettingsHandler;

// Reads <input>/input/dat/<stub>LandMarkets.dat; under test flag 1 writes
// the echo file out/test/LandMarkets.tst. The region calls it only when
// LANDM_MDL is above 0. The run settings give the path, the land-market
// mode, the soil types and the trace switch.
void readLandMarketParameters(const SettingsHandler& runSettings);
// The same from the given path (tools and tests).
void readLandMarketParametersFrom(const SettingsHandler& runSettings, const std::string& path);
// The echo file of the reader.
void writeLandMarketParameters(const SettingsHandler& runSettings, const std::string& path);
