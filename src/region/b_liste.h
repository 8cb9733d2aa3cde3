// The agent list of one catchment: creates and holds its agents and runs
// every per-agent step.
#pragma once
#include <cstdio>
#include <vector>

class b_liste {
public:
    b_liste();

    void agentsEngageOnLandMarkets(int afterPlanning);
    void agentsEngageOnParcelGroupMarkets(int mode);
    void agentsHarvestCropsAndLivestock();
    void agentsMakeMarketingPlans();
    void agentsMakeConsumptionPlans();
    void einkommen_periode();
    void agentsArrangePaymentsOnLandMarkets();
    // Adds the agents' solution values from firstColumn on into quantities;
    // returns the number of agents with a positive quantity.
    int aggregateLandUse(int mode, std::vector<double>& quantities, int firstColumn);
    void writePlotLists(FILE* file) const;
    void writeAgentPanels(FILE* p, FILE* u) const;
    void writeRHSLHSShadowPrices(FILE* k) const;
};
