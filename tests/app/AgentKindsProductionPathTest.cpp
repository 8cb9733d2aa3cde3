// Every agent kind made the way a run makes it: the top object starts from a
// reference scenario's input files (the region's set-up creates the agent
// lists, the landowners, the other-farms agents, the user associations and
// the producer organisations and links them), then every period of the run
// goes through all its steps in-process. After the set-up and again after the
// last period the test checks what a run must have established: the links
// and tables each kind works with are there and sized, its start state is not
// empty. No figure of the outputs is asserted here.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "agents/other/agentO.h"
#include "app/tevra.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "control/ControlTestSupport.h"
#include "crops/CropGrowthHandler.h"
#include "households/hh_list.h"
#include "markets/AgentProducerOrganization.h"
#include "markets/AgentUserAssociation.h"
#include "milp/mpPrbl.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExamplesDir = fs::path(TEVRA_TEST_DATA).parent_path().parent_path() / "examples";

// A reference scenario and the model switches it runs under.
struct Scenario {
    std::string name;
    int cropModel;   // CROPG_MDL
    int landMarket;  // LANDM_MDL
    bool producerOrganisation;
    bool irrigation = false;  // IRRIGATION
};

std::ostream& operator<<(std::ostream& os, const Scenario& s) { return os << s.name; }

// What the set-up and every period must leave in place, counted over the run.
struct Census {
    int farmHouseholds = 0;
    int landowners = 0;
    int otherFarms = 0;
    int otherFarmsPlots = 0;
};

class AgentKindsProductionPathTest : public controltest::InProcessRunFixture,
                                     public ::testing::WithParamInterface<Scenario> {
protected:
    // The command line as scripts/run-example.sh builds it, with the output
    // folder of this test.
    std::vector<std::string> arguments(const std::string& name) const {
        const fs::path scenario = kExamplesDir / name;
        std::vector<std::string> args;
        std::istringstream lines(testsupport::readFile(scenario / "args"));
        for (std::string line; std::getline(lines, line);)
            if (line.find_first_not_of(" \t\r") != std::string::npos) args.push_back(line);
        args.push_back("-I" + scenario.string());
        args.push_back("-O" + (dir / "run").string());
        return args;
    }

    void start(const std::string& name) { startRun(arguments(name)); }

    // Checks every agent of every catchment's list and counts the kinds.
    Census checkAgents(const Scenario& sc, const char* when) const {
        SCOPED_TRACE(when);
        Census census;
        const GlobalPointers& table = globalPointers;
        bool anyList = false;
        for (const auto& list : table.betriebe) {
            if (!list) continue;
            anyList = true;
            for (agent* a = list->getFirstAgent(); a != nullptr; a = a->getNext()) {
                const int c = a->getCatchmentID();
                const int s = a->getSectorID();
                // Every agent lives in a sector the region created, and that
                // sector has its user association.
                EXPECT_NE(table.getSector(c, s), nullptr) << "agent " << a->getAgentID();
                EXPECT_NE(table.getUserAssociation(c, s), nullptr) << "sector " << c << "/" << s;
                switch (a->getAgentType()) {
                    case 0: {
                        ++census.landowners;
                        const agentL& l = dynamic_cast<agentL&>(*a);
                        EXPECT_GE(l.getNumberOfPlots(), 0) << "landowner " << l.getAgentID();
                        break;
                    }
                    case 1: {
                        ++census.farmHouseholds;
                        checkFarmHousehold(dynamic_cast<agentF&>(*a));
                        break;
                    }
                    case 2: {
                        ++census.otherFarms;
                        const agentO& o = dynamic_cast<agentO&>(*a);
                        checkOtherFarms(sc, o);
                        census.otherFarmsPlots += o.getNumberOfPlots();
                        break;
                    }
                    default: ADD_FAILURE() << "agent " << a->getAgentID() << " of type " << a->getAgentType();
                }
            }
            // One landowner per sector of the list that has farm households.
            for (agent* a = list->getFirstAgent(); a != nullptr; a = a->getNext())
                if (a->getAgentType() == 1) {
                    EXPECT_NE(list->getAgentLOfSector(a->getSectorID()), nullptr) << "sector " << a->getSectorID();
                }
        }
        EXPECT_TRUE(anyList);
        return census;
    }

    static void checkFarmHousehold(agentF& h) {
        SCOPED_TRACE("farm household " + std::to_string(h.getAgentID()));
        const GlobalPointers& table = globalPointers;
        // Its population, network and market exist, and the market has the
        // farm-household template the household's vectors are sized by.
        ASSERT_GE(h.getPopulationID(), 0);
        ASSERT_LT(h.getPopulationID(), static_cast<int>(table.populationLists.size()));
        EXPECT_NE(table.populationLists[static_cast<std::size_t>(h.getPopulationID())], nullptr);
        ASSERT_GE(h.getNetworkID(), 0);
        ASSERT_LT(h.getNetworkID(), static_cast<int>(table.networkLists.size()));
        ASSERT_GE(h.getMarketAccess(), 0);
        ASSERT_LT(h.getMarketAccess(), static_cast<int>(table.markets.size()));
        const mpPrbl* tpl = table.farmServices().farmTemplate(h.getMarketAccess());
        ASSERT_NE(tpl, nullptr);
        EXPECT_GT(tpl->getNumCols(), 0);
        EXPECT_GT(tpl->getNumNonZeroRows(), 0);
        if (h.getActive() != 1) return;
        // An active household has its members and its assets.
        EXPECT_GT(h.getHousehold().getNumMembers(), 0);
        EXPECT_GT(h.getNumberOfAssets(), 0);
    }

    static void checkOtherFarms(const Scenario& sc, const agentO& o) {
        SCOPED_TRACE("other-farms agent " + std::to_string(o.getAgentID()));
        EXPECT_EQ(sc.landMarket, 1) << "other-farms agents only with land-market mode 1";
        // Its template is read and sized, its commodities priced.
        EXPECT_GT(o.getNumberOfColumns(), 0);
        EXPECT_GT(o.getNumberOfRows(), 0);
        EXPECT_GT(o.getNumberOfCommodities(), 0);
        EXPECT_GE(o.getNumberOfPlots(), 0);
    }

    // The objects the region keeps beside the agent lists.
    static void checkRegionObjects(const Scenario& sc) {
        const GlobalPointers& table = globalPointers;
        // The crop model of the switch is the one the region's handler runs.
        if (sc.cropModel == 0) {
            EXPECT_TRUE(table.cropGrowthHandler == nullptr || (table.cropGrowthHandler->getCropSoil() == nullptr &&
                                                               table.cropGrowthHandler->getCropWater() == nullptr));
        } else {
            ASSERT_NE(table.cropGrowthHandler, nullptr);
            if (sc.cropModel == 1) { EXPECT_NE(table.cropGrowthHandler->getCropSoil(), nullptr); }
            if (sc.cropModel == 2) { EXPECT_NE(table.cropGrowthHandler->getCropWater(), nullptr); }
        }
        // The user associations run the land market of the mode.
        int associations = 0;
        int waterRights = 0;
        for (std::size_t c = 0; c < table.userAssociations.size(); ++c)
            for (std::size_t s = 0; s < table.userAssociations[c].size(); ++s) {
                const AgentUserAssociation* ua = table.userAssociations[c][s].get();
                if (ua == nullptr) continue;
                ++associations;
                waterRights += ua->getNumRegistryEntries();
                if (sc.landMarket == 3) { EXPECT_NE(ua->getPlotMarket(), nullptr) << "sector " << c << "/" << s; }
                if (sc.landMarket == 4) { EXPECT_NE(ua->getParcelGroupMarket(), nullptr) << "sector " << c << "/" << s; }
            }
        EXPECT_GT(associations, 0);
        // With irrigation the associations keep the registry of rights.
        if (sc.irrigation) { EXPECT_GT(waterRights, 0); }
        // The producer organisations are there with their own templates.
        if (sc.producerOrganisation) {
            ASSERT_FALSE(table.producerOrganizations.empty());
            for (const auto& po : table.producerOrganizations) {
                ASSERT_NE(po, nullptr);
                EXPECT_GT(po->getNumCols(), 0) << "producer organisation " << po->getOrganizationID();
                EXPECT_GT(po->getNumRows(), 0) << "producer organisation " << po->getOrganizationID();
            }
        } else {
            EXPECT_TRUE(table.producerOrganizations.empty());
        }
    }

};

TEST_P(AgentKindsProductionPathTest, EveryKindIsLinkedAtSetUpAndThroughEveryPeriod) {
    const Scenario& sc = GetParam();
    ASSERT_NO_THROW(start(sc.name)) << errorMessageBuffer;
    ASSERT_EQ(getCropgMdl(), sc.cropModel);
    ASSERT_EQ(getLandmMdl(), sc.landMarket);
    checkRegionObjects(sc);
    const Census atStart = checkAgents(sc, "after the set-up");
    EXPECT_GT(atStart.farmHouseholds, 0);
    EXPECT_GT(atStart.landowners, 0);
    // The other-farms agents hold the cells of the property map that belong
    // to no household (a sector may have none left).
    if (sc.landMarket == 1) {
        EXPECT_GT(atStart.otherFarms, 0);
        EXPECT_GT(atStart.otherFarmsPlots, 0);
    }

    ASSERT_NO_THROW(runAllPeriods()) << errorMessageBuffer;
    checkRegionObjects(sc);
    const Census atEnd = checkAgents(sc, "after the last period");
    EXPECT_GT(atEnd.landowners, 0);
    EXPECT_EQ(atEnd.otherFarms, atStart.otherFarms);
}

INSTANTIATE_TEST_SUITE_P(ReferenceScenarios, AgentKindsProductionPathTest,
                         ::testing::Values(Scenario{"dry", 0, 0, false}, Scenario{"irrigated", 2, 0, false, true},
                                           Scenario{"soil_nutrients", 1, 0, false},
                                           Scenario{"other_farms", 0, 1, false},
                                           Scenario{"policies", 0, 2, false},
                                           Scenario{"rental_market", 0, 3, false},
                                           Scenario{"parcel_groups", 0, 4, false},
                                           Scenario{"producer_organisation", 0, 0, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
