#include "region/b_liste.h"

b_liste::b_liste() = default;

void b_liste::agentsEngageOnLandMarkets(int) {}
void b_liste::agentsEngageOnParcelGroupMarkets(int) {}
void b_liste::agentsHarvestCropsAndLivestock() {}
void b_liste::agentsMakeMarketingPlans() {}
void b_liste::agentsMakeConsumptionPlans() {}
void b_liste::einkommen_periode() {}
void b_liste::agentsArrangePaymentsOnLandMarkets() {}
int b_liste::aggregateLandUse(int, std::vector<double>&, int) { return 0; }
void b_liste::writePlotLists(FILE*) const {}
void b_liste::writeAgentPanels(FILE*, FILE*) const {}
void b_liste::writeRHSLHSShadowPrices(FILE*) const {}
