// The links the region gives the networks and populations it makes. Each is
// answered from the run's table of shared objects when it is asked, so that
// it sees what the set-up has read into the table by then (the first market,
// the farm-household template, the perennial crops).
#pragma once
#include "population/NetworkCatalogue.h"
#include "population/c_liste.h"

class SettingsHandler;
class TimeHandler;
struct GlobalPointers;

// The run's switches for a network, with the rounds of the first market, the
// plot capacity layers and the perennial crops (none while the table holds
// no table of perennial crops) taken from `table`.
NetworkSetup networkSetupFromTable(GlobalPointers& table, const SettingsHandler& runSettings,
                                   const TimeHandler& calendar);

// The run's switches for a population, with the labour spans of the
// farm-household template of market 0 and the food nutrients of market 0
// taken from `table`.
PopulationSetup populationSetupFromTable(GlobalPointers& table, const SettingsHandler& runSettings);
