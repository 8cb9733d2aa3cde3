/*
 * Fills one crpMixNRU record in stages: the land from the parcel list, a slot per crop entry from
 * the soil model's tables, then stover, manure per hectare and the NRU's history. The parcel list
 * then runs the soil dynamics on the finished record, so that call has to stay behind every
 * assignment. The manure rate is worked out from the agent's whole land, not from this NRU's
 * hectares.
 */
#include "agents/shared/SoilNutrientNru.h"

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "crops/CropSoil.h"
#include "landscape/p_liste.h"

crpMixNRU runSoilNutrientSeasonOfNru(const CropSoil& soil, p_liste& parcels, int nru,
                                     const std::vector<SoilNutrientActivity>& entries, double stoverAmount,
                                     double manure, const SoilNutrientAgent& agent,
                                     const SettingsHandler& runSettings) {
    const int fertilisers = soil.getNumberOfMineralFertilizers();
    const double plotSize = runSettings.getPlotSize();
    const int count = static_cast<int>(entries.size());
    crpMixNRU record(count, fertilisers);
    const int type = parcels.getMainTypeInNRU(nru);
    // The type is a key of the crop look-ups in the loop below, so -1 must not get past this line.
    if (type == -1) fail("Error: agent[%d] has no soil type in NRU[%d]\n", agent.messageId, nru);
    record.nru = nru;
    record.soilType = type;
    record.hectares = parcels.getNumPlotsInNRU(nru) * plotSize;
    if (record.hectares == 0.0) fail("Error: agent[%d] without hectares in NRU[%d]\n", agent.messageId, nru);
    record.avgSl = parcels.getAvgSlNRU(nru);
    record.avgSe = parcels.getAvgSeNRU(nru);
    for (int k = 0; k < count; ++k) {
        const SoilNutrientActivity& e = entries[static_cast<std::size_t>(k)];
        const auto K = static_cast<std::size_t>(k);
        record.activityIndex[K] = e.activity;
        record.cropInputCode[K] = soil.getCraInpInt3(e.activity, type);
        record.lpColumn[K] = e.lpColumn;
        record.outputColumn[K] = e.outputColumn;
        record.area[K] = e.area;
        record.labour[K] = soil.getCraInpLabor(e.activity, type);
        for (int f = 0; f < fertilisers; ++f)
            record.fertiliser[K][static_cast<std::size_t>(f)] = soil.getCraInpValue(e.activity, type, f);
        record.yield[K] = 0.0;
        record.stoverYield[K] = 0.0;
    }
    record.stoverAmount = stoverAmount;

    if (agent.numberOfPlots == 0 || plotSize == 0.0)
        fail("Error agent[%d][%d]: division by zero\n%d plots of size [%f]\n", agent.agentId, agent.catchment,
             agent.numberOfPlots, plotSize);
    record.manurePerHectare = 0.0;
    if (manure > 0.0) {
        const int assign = runSettings.getTypeNruAssign();
        if (assign == 0 || assign == 2) {
            // An even spread over all plots of the agent: 30 of manure on 20 plots of 0.5 ha gives
            // 30 / 10 = 3 per hectare.
            record.manurePerHectare = manure / (agent.numberOfPlots * plotSize);
        } else if (assign == 1 && agent.plotsPerType != nullptr) {
            // Only soil types that the soil model marks for manure share it.
            double area = 0.0;
            const std::vector<int>& plots = *agent.plotsPerType;
            // The index s is the soil type. With plots {4, 0, 6}, types 0 and 2 marked and 0.5 ha
            // a plot, the area is 2 + 3 = 5 ha. When no type counts it stays 0, and the test below
            // keeps the rate at 0 instead of dividing by it.
            for (std::size_t s = 0; s < plots.size(); ++s)
                if (soil.getTableEntryInt(static_cast<int>(s)) != 0 && plots[s] != 0) area += plots[s] * plotSize;
            if (area > 0.0 && manure / area > 0.0)
                record.manurePerHectare = manure / area * soil.getTableEntryValue(nru);
        }
    }
    record.soilProcess = parcels.getSoilProcessOfNRU(nru);
    record.history = parcels.getHistoryOfNRU(nru);
    parcels.computeSoilDynamicsOfNRU(agent.sectorId, agent.modelAgentId, nru, record, &soil);
    return record;
}
