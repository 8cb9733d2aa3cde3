// Every agent kind made the way a run makes it: the top object starts from a
// reference scenario's input files (the region's set-up creates the agent
// lists, the landowners, the other-farms agents, the user associations and
// the producer organisations and links them), then every period of the run
// goes through all its steps in-process. After the set-up and again after the
// last period the test checks what a run must have established: the links
// and tables each kind works with are there and sized, its start state is not
// empty. No figure of the outputs is asserted here.
//
// Beside the reference scenarios as they are, each crop model (CROPG_MDL 0-3)
// runs under each land-market mode (LANDM_MDL 0-4). Such a variant is made as
// the sweep (scripts/sweep.py) makes its variants: a copy of the scenario
// that runs the crop model, its basic-data switches changed, and the input
// files the land-market mode needs laid over it from the scenario (or the
// command-line case) that has them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
const fs::path kCliCases = fs::path(TEVRA_TEST_DATA) / "cli";

// An input file laid over the scenario's copy: its folder (holding dat/ and
// gis/) and its path below that folder.
struct Borrowed {
    fs::path from;
    std::string file;
};

// A reference scenario, or a variant made from one, and the model switches
// it runs under.
struct Scenario {
    std::string name;
    int cropModel;   // CROPG_MDL
    int landMarket;  // LANDM_MDL
    bool producerOrganisation;
    bool irrigation = false;  // IRRIGATION
    // Set for a variant: the scenario copied, the files laid over it, and
    // whether the farm MILP gets the rental-duration count of modes 2-4.
    std::string base;
    std::vector<Borrowed> borrowed;
    bool rentalDurationRow = false;
    // The specified stop the run ends with; empty when it completes.
    std::string stop;
};

// Positions of the two switches among the basic-data file's numbers (as in
// scripts/sweep.py; they hold while SPECL_MDL is neither 5 nor 6).
constexpr std::size_t kCropModelPosition = 11;
constexpr std::size_t kLandMarketPosition = 15;

// The scenario that runs crop model `c` and the files it needs beyond it:
// the external model (3) has no reference scenario; it runs on the valley
// example with the external-model files of the command-line case that runs
// it (its farm MILP has the fallow column of each soil type).
Scenario cropModelBase(int c) {
    Scenario sc{};
    sc.cropModel = c;
    sc.irrigation = c == 2;
    const char* bases[] = {"dry", "soil_nutrients", "irrigated", "valley"};
    sc.base = bases[c];
    if (c == 3) {
        const fs::path ext = kCliCases / "valley_external_crops_hydrology2" / "valley" / "input";
        for (const char* f : {"dat/valleyCropExt.dat", "dat/valleyCropSimilarity.dat", "dat/valleyMILP10.dat"})
            sc.borrowed.push_back({ext, f});
    }
    return sc;
}

// The files land-market mode `m` needs, from the reference scenario of the
// mode; the other-farms agent (mode 1) plans with a MILP that fits the crop
// model, taken from the command-line case that runs the two together.
std::vector<Borrowed> landMarketInputs(int m, int c) {
    const fs::path otherFarms = c == 2   ? kCliCases / "irrigated_other_farms" / "input"
                                : c == 1 ? kCliCases / "valley_other_farms_soil_model" / "valley" / "input"
                                         : kExamplesDir / "other_farms" / "input";
    switch (m) {
        case 1:
            return {{otherFarms, "dat/valleyLandMarkets.dat"},
                    {otherFarms, "dat/valleyMILP20.dat"},
                    {otherFarms, "gis/CatchMap00Prop.txt"}};
        case 2: {
            const fs::path policies = kExamplesDir / "policies" / "input";
            return {{policies, "dat/valleyLandMarkets.dat"}, {policies, "dat/valleyExistingRentalContracts0.dat"}};
        }
        case 3: return {{kExamplesDir / "rental_market" / "input", "dat/valleyLandMarkets.dat"}};
        case 4: {
            const fs::path groups = kExamplesDir / "parcel_groups" / "input";
            return {{groups, "dat/valleyLandMarkets.dat"}, {groups, "gis/CatchMap00Prop.txt"}};
        }
        default: return {};
    }
}

// Every crop model under every land-market mode, but the pairs a reference
// scenario runs as it is (dry, soil_nutrients, irrigated).
std::vector<Scenario> cropModelsByLandMarket() {
    std::vector<Scenario> variants;
    for (int c = 0; c <= 3; ++c)
        for (int m = 0; m <= 4; ++m) {
            if (m == 0 && c <= 2) continue;
            Scenario sc = cropModelBase(c);
            sc.name = "cropModel" + std::to_string(c) + "_landMarket" + std::to_string(m);
            sc.landMarket = m;
            for (Borrowed& b : landMarketInputs(m, c)) sc.borrowed.push_back(std::move(b));
            sc.rentalDurationRow = m >= 2;
            // Renting a plot in with irrigation on ends the run as specified.
            if (c == 2 && m >= 2)
                sc.stop = "Error: Function <receivePlotRentedIn> not yet implemented for irrigation\n";
            variants.push_back(std::move(sc));
        }
    return variants;
}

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
    // The command line as scripts/run-example.sh builds it for the scenario
    // whose args file is used, on the inputs in `inputs`, with the output
    // folder of this test.
    std::vector<std::string> arguments(const std::string& name, const fs::path& inputs) const {
        std::vector<std::string> args;
        const fs::path argsFile = kExamplesDir / name / "args";
        // A scenario without an args file runs under its own name.
        if (!fs::exists(argsFile)) args.push_back("-N" + name);
        std::istringstream lines(fs::exists(argsFile) ? testsupport::readFile(argsFile) : std::string());
        for (std::string line; std::getline(lines, line);)
            if (line.find_first_not_of(" \t\r") != std::string::npos) args.push_back(line);
        args.push_back("-I" + inputs.string());
        args.push_back("-O" + (dir / "run").string());
        return args;
    }

    // A variant's inputs: the base scenario's copied, the borrowed files laid
    // over them, the two switches set in the basic data and, for land-market
    // modes 2-4, the farm MILP ended by its count of rental-duration rows (0,
    // the last line the land-market scenarios' farm MILPs add).
    fs::path makeVariant(const Scenario& sc) const {
        const fs::path copy = dir / "scenario";
        fs::create_directories(copy);
        fs::copy(kExamplesDir / sc.base / "input", copy / "input", fs::copy_options::recursive);
        for (const Borrowed& b : sc.borrowed)
            fs::copy_file(b.from / b.file, copy / "input" / b.file, fs::copy_options::overwrite_existing);
        const fs::path bdata = copy / "input" / "dat" / "valleyBData.dat";
        std::istringstream in(testsupport::readFile(bdata));
        std::vector<std::string> numbers{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
        EXPECT_GT(numbers.size(), kLandMarketPosition);
        numbers.at(kCropModelPosition) = std::to_string(sc.cropModel);
        numbers.at(kLandMarketPosition) = std::to_string(sc.landMarket);
        std::string text;
        for (const std::string& n : numbers) text += n + " ";
        testsupport::writeFile(bdata.string(), text + "\n");
        if (sc.rentalDurationRow) {
            std::ofstream milp(copy / "input" / "dat" / "valleyMILP10.dat", std::ios::app);
            milp << "0\n";
        }
        return copy;
    }

    void start(const Scenario& sc) {
        startRun(sc.base.empty() ? arguments(sc.name, kExamplesDir / sc.name) : arguments(sc.base, makeVariant(sc)));
    }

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
            if (sc.cropModel == 1) {
                EXPECT_NE(table.cropGrowthHandler->getCropSoil(), nullptr);
            }
            if (sc.cropModel == 2) {
                EXPECT_NE(table.cropGrowthHandler->getCropWater(), nullptr);
            }
            if (sc.cropModel == 3) {
                EXPECT_NE(table.cropGrowthHandler->getCropMorva(), nullptr);
            }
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
                if (sc.landMarket == 3) {
                    EXPECT_NE(ua->getPlotMarket(), nullptr) << "sector " << c << "/" << s;
                }
                if (sc.landMarket == 4) {
                    EXPECT_NE(ua->getParcelGroupMarket(), nullptr) << "sector " << c << "/" << s;
                }
            }
        EXPECT_GT(associations, 0);
        // With irrigation the associations keep the registry of rights.
        if (sc.irrigation) {
            EXPECT_GT(waterRights, 0);
        }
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

// The log the run writes into its output folder.
std::string runLog(const fs::path& out) {
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".err") return testsupport::readFile(entry.path());
    return {};
}

TEST_P(AgentKindsProductionPathTest, EveryKindIsLinkedAtSetUpAndThroughEveryPeriod) {
    const Scenario& sc = GetParam();
    // A specified stop ends the run as main ends it, which ends the top
    // object itself; the log names the stop.
    auto expectStop = [&](const std::function<void()>& step) {
        EXPECT_FALSE(testsupport::fatalMessageOf(step).empty());
        top.reset();
        EXPECT_NE(runLog(dir / "run").find(sc.stop), std::string::npos) << sc.stop;
    };
    // Renting in with irrigation stops at set-up when the land-market file
    // brings existing contracts, else at the first plot rented in.
    if (!sc.stop.empty() && sc.landMarket == 2) return expectStop([&] { start(sc); });
    ASSERT_NO_THROW(start(sc)) << errorMessageBuffer;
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

    if (!sc.stop.empty()) return expectStop([&] { runAllPeriods(); });
    ASSERT_NO_THROW(runAllPeriods()) << errorMessageBuffer;
    checkRegionObjects(sc);
    const Census atEnd = checkAgents(sc, "after the last period");
    EXPECT_GT(atEnd.landowners, 0);
    EXPECT_EQ(atEnd.otherFarms, atStart.otherFarms);
}

// A reference scenario as it is.
Scenario reference(const std::string& name, int cropModel, int landMarket, bool producerOrganisation = false) {
    Scenario sc{};
    sc.name = name;
    sc.cropModel = cropModel;
    sc.landMarket = landMarket;
    sc.producerOrganisation = producerOrganisation;
    sc.irrigation = cropModel == 2;
    return sc;
}

INSTANTIATE_TEST_SUITE_P(ReferenceScenarios, AgentKindsProductionPathTest,
                         ::testing::Values(reference("dry", 0, 0), reference("irrigated", 2, 0),
                                           reference("soil_nutrients", 1, 0), reference("other_farms", 0, 1),
                                           reference("policies", 0, 2), reference("rental_market", 0, 3),
                                           reference("parcel_groups", 0, 4),
                                           reference("producer_organisation", 0, 0, true)),
                         [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(CropModelsByLandMarket, AgentKindsProductionPathTest,
                         ::testing::ValuesIn(cropModelsByLandMarket()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
