// The soil-nutrient model's season on one natural resource unit of an agent
// (farm household or other-farms agent): the request record built from the
// agent's selected crop activities, its land, stover and manure, and the
// parcel list's run of the model on the NRU's plots.
#pragma once

#include <vector>

#include "landscape/crpMixClass.h"

class CropSoil;
class p_liste;
class SettingsHandler;

// One selected crop activity of the NRU: its index in the soil model, its
// plan column, output column and area (ha).
struct SoilNutrientActivity {
    int activity = -1;
    int lpColumn = -1;
    int outputColumn = -1;
    double area = 0.0;
};

// The agent's side of the season.
struct SoilNutrientAgent {
    int agentId = -1;  // named in the division-by-zero message
    int catchment = -1;
    int messageId = -1;  // names the agent in the NRU messages
    int sectorId = -1;   // handed to the model with modelAgentId
    int modelAgentId = -1;
    int numberOfPlots = 0;
    // Plots per soil type, for the manure of TYPE_NRU_ASSIGN 1.
    const std::vector<int>* plotsPerType = nullptr;
};

// Builds the request record of NRU `nru` (stops the run when the NRU has no
// soil type or no hectares, or the agent no plots), runs the season on the
// parcel list and returns the record with the yields of every entry. The
// run's settings give the plot size and how manure is assigned.
crpMixNRU runSoilNutrientSeasonOfNru(const CropSoil& soil, p_liste& parcels, int nru,
                                     const std::vector<SoilNutrientActivity>& entries, double stoverAmount,
                                     double manure, const SoilNutrientAgent& agent, const SettingsHandler& runSettings);
