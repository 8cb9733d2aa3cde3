// The land-market parameter file.
#pragma once

// Reads the land-market parameter file into the land-market parameters
// (nothing yet).
void readLandMarketParameters();
