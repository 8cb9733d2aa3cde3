#include "region/region.h"

#include <algorithm>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "control/ausgabe.h"
#include "markets/AgentProducerOrganization.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"

region* theRegion = nullptr;

namespace {
std::size_t countOf(int n) { return static_cast<std::size_t>(std::max(n, 0)); }
constexpr int NUM_AGENT_TYPE_ROWS = 5;
}  // namespace

region::region(const SettingsHandler& runSettings) : settings(runSettings) {}

region::~region() { globalPointers.clear(); }

void region::initialize(TimeHandler& runCalendar) {
    calendar = &runCalendar;
    initGlobalPointers();
}

void region::initGlobalPointers() {
    const SettingsHandler& s = settings;
    globalPointers.clear();
    for (std::size_t m = 0; m < countOf(s.getNumMarkets()); ++m)
        globalPointers.markets.push_back(std::make_unique<markt>());
    for (std::size_t c = 0; c < countOf(s.getNumSubcatch()); ++c)
        globalPointers.betriebe.push_back(std::make_unique<b_liste>());
    for (std::size_t n = 0; n < countOf(s.getNwAnzahl()); ++n)
        globalPointers.networkLists.push_back(std::make_unique<s_liste>());
    globalPointers.milpTemplates.resize(NUM_AGENT_TYPE_ROWS);
    for (auto& row : globalPointers.milpTemplates) row.resize(countOf(s.getNumMarkets()));
}

int region::getCropGrowthHandlerCount() const { return 0; }

int region::agentsMakeNewExpectations(TimeHandler&) { return 0; }
void region::writeRentalMarketTransactions() {}
void region::closeRentalMarketFiles() {}

void region::exportUserAssociationOutputs(ausgabe& writer) {
    if (getTestFlag(TestFlag::SuppressOutputs)) return;
    writer.openLandMarketFile();
    writer.closeLandMarketFile();
}

void region::agentsMakeNewPlanningDecisions(TimeHandler&) {}
void region::saveLandUseTable(int) {}
void region::exportPeriodMaps(TimeHandler&) {}
void region::updateLandUseMaps() {}
void region::exportAggregatedLandUse(int, int, void*, void*) {}
void region::saveMapByContent(TimeHandler&) {}
void region::resetLastYearIrrigation(TimeHandler&) {}
void region::allocateIrrigationSpatially(TimeHandler&) {}
void region::writeWaterBySectorFiles(TimeHandler&, const char*) {}
void region::exportMonthlyHydrologyMaps(TimeHandler&) {}
void region::importYields(int, int, void*, void*, void*) {}
void region::computeYieldsOnMap() {}
void region::saveIpgDeficits() {}

int region::countFarmAgents() const { return 0; }

void region::agentsExitingDecision(int) {
    const int before = countFarmAgents();
    const int after = countFarmAgents();
    if (after < 0.8 * before) {
        setErrorMessage(
            "Info from <region::agentsExitingDecision>\nBefore: number farm agents %d\nAfter:  "
            "number farm agents %d\n",
            before, after);
        logMessage();
    }
}
