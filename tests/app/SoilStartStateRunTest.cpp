// The soil-process start state of a plot that begins with the landowner, on
// the production path: the top object sets up the soil-nutrient example
// (CROPG_MDL 1, two soil types, two NRUs assigned automatically) under the
// plot rental market with existing contracts (LANDM_MDL 2, the land-market
// file of the policies example) and the property map of the parcel-group
// example, which leaves four plots to the landowners. Two contracts of
// sector 0 are applied at set-up, after the households' NRUs have started
// the state of their own plots:
//   1. the landowner's plot in map row 0, column 1 (soil type 0) goes to
//      household 1;
//   2. household 1's plot in map row 1, column 1 (soil type 1) goes to
//      household 3, so household 1 regroups its plots into NRUs, and the
//      plot of contract 1 (farther from its farmstead than its own plot of
//      soil type 0, so first in its chain) enters one of them.
// The soil model grows an NRU from the state of its first plot.
//
// Both contracts run for three years. When a contract ends (run out, or
// unpaid for lack of liquidity), its plot goes back to its owner; the
// tenant's NRUs are then regrouped over the plots it still holds, in every
// rental mode (LANDM_MDL 2 and 3, and the parcel-group market of mode 4,
// whose existing contracts split the parcel groups).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "app/tevra.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "control/ControlTestSupport.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropSoil.h"
#include "landscape/p_liste.h"
#include "landscape/tevraPlotCell.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExamplesDir = fs::path(TEVRA_TEST_DATA).parent_path().parent_path() / "examples";
// Position of LANDM_MDL among the basic-data file's numbers.
constexpr std::size_t kLandMarketPosition = 15;

class SoilStartStateRunTest : public controltest::InProcessRunFixture {
protected:
    // landownerRent: the yearly payment of contract 1.
    void makeScenario(int landMarketMode = 2, int landownerRent = 100) {
        const fs::path in = dir / "case" / "input";
        fs::create_directories(in.parent_path());
        fs::copy(kExamplesDir / "soil_nutrients" / "input", in, fs::copy_options::recursive);
        fs::copy_file(kExamplesDir / "parcel_groups" / "input" / "gis" / "CatchMap00Prop.txt",
                      in / "gis" / "CatchMap00Prop.txt", fs::copy_options::overwrite_existing);
        if (landMarketMode == 4)
            // The parcel-group market's parameters (those of the parcel-group
            // example) with the three existing contracts read.
            testsupport::writeFile(in / "dat" / "valleyLandMarkets.dat",
                                   "1  3 1 0 5 3 8  25 1 1 0.5 0 0.5 0.3 0  100 100\n");
        else
            fs::copy_file(kExamplesDir / "policies" / "input" / "dat" / "valleyLandMarkets.dat",
                          in / "dat" / "valleyLandMarkets.dat");
        testsupport::writeFile(in / "dat" / "valleyExistingRentalContracts0.dat",
                               "0 0 1 0 1 " + std::to_string(landownerRent) + " 3\n0 0 3 1 1 100 3\n");
        const fs::path bdata = in / "dat" / "valleyBData.dat";
        std::istringstream numbersIn(testsupport::readFile(bdata));
        std::vector<std::string> numbers{std::istream_iterator<std::string>(numbersIn),
                                         std::istream_iterator<std::string>()};
        ASSERT_GT(numbers.size(), kLandMarketPosition);
        numbers[kLandMarketPosition] = std::to_string(landMarketMode);
        std::string text;
        for (const std::string& n : numbers) text += n + " ";
        testsupport::writeFile(bdata, text + "\n");
        // The farm MILP of a land-market mode ends with its count of
        // rental-duration rows.
        std::ofstream(in / "dat" / "valleyMILP10.dat", std::ios::app) << "0\n";
    }
    void start(int landMarketMode = 2, int landownerRent = 100) {
        makeScenario(landMarketMode, landownerRent);
        ASSERT_NO_THROW(startRun({"-Nvalley", "-I" + (dir / "case").string(), "-O" + (dir / "run").string()}))
            << errorMessageBuffer;
    }
    static agentF& household(int fstID) {
        agentF* f = globalPointers.betriebe.at(0)->getFarmHouseholdByFstID(fstID);
        if (f == nullptr) throw std::runtime_error("no household " + std::to_string(fstID));
        return *f;
    }
    static const CropSoil& soilModel() { return *globalPointers.cropGrowthHandler->getCropSoil(); }
};

}  // namespace

TEST_F(SoilStartStateRunTest, ALandownersPlotEnteringAHouseholdsNruStartsFromItsSoilTypesRecord) {
    start();
    agentF& tenant = household(1);
    p_liste& plots = tenant.getParcelList();
    const tevraPlotCell* rented = nullptr;
    for (const tevraPlotCell* p = plots.getFirstPlot(); p != nullptr; p = p->getNextPlot())
        if (p->getAgentMapId() == 0) rented = p;
    ASSERT_NE(rented, nullptr) << "household 1 holds no plot of the landowner";
    ASSERT_EQ(rented->getSoilType(), 0);
    const int nru = rented->getNRU();
    ASSERT_GE(nru, 0) << "the rented plot is in none of the household's NRUs";
    // It is the plot the soil model grows the NRU from.
    ASSERT_EQ(plots.getFirstPlotOfNRU(nru), rented);
    const CropSoil& soil = soilModel();
    ASSERT_NE(rented->getSoilProcess(), nullptr);
    EXPECT_EQ(rented->getSoilProcess()->state, soil.getInitPro(0).state);
    EXPECT_EQ(rented->getSoilProcess()->values, soil.getInitPro(0).values);
    EXPECT_EQ(rented->getHistory(), soil.getInitLuh(0));
    // Every plot of every NRU of the household starts from its soil type's
    // record (the household's own plots from the set-up of its NRUs).
    for (const tevraPlotCell* p = plots.getFirstPlot(); p != nullptr; p = p->getNextPlot()) {
        if (p->getNRU() < 0) continue;
        EXPECT_EQ(p->getSoilProcess()->state, soil.getInitPro(p->getSoilType()).state)
            << "plot " << p->getRow() << "/" << p->getCol();
        EXPECT_EQ(p->getHistory(), soil.getInitLuh(p->getSoilType())) << "plot " << p->getRow() << "/" << p->getCol();
    }
}

namespace {

struct ContractEnd {
    const char* name;
    int landMarketMode;
    int landownerRent;
};
void PrintTo(const ContractEnd& c, std::ostream* os) { *os << c.name; }

class RentalContractEndRunTest : public SoilStartStateRunTest, public testing::WithParamInterface<ContractEnd> {
protected:
    // No NRU of the household counts a plot it does not hold: each NRU that
    // counts plots has at least that many plots carrying it (the soil model
    // grows an NRU from its first plot), and together they count no more
    // plots than the household's list holds.
    static void expectNrusCountOnlyHeldPlots(agentF& f, int period) {
        p_liste& plots = f.getParcelList();
        const int nrus = getNumberNru();
        std::vector<int> carrying(static_cast<std::size_t>(nrus), 0);
        for (const tevraPlotCell* p = plots.getFirstPlot(); p != nullptr; p = p->getNextPlot())
            if (p->getNRU() >= 0 && p->getNRU() < nrus) ++carrying[static_cast<std::size_t>(p->getNRU())];
        int counted = 0;
        for (int n = 0; n < nrus; ++n) {
            const int c = std::max(plots.getNumPlotsInNRU(n), 0);
            counted += c;
            EXPECT_LE(c, carrying[static_cast<std::size_t>(n)])
                << "household " << f.getFstID() << ", NRU " << n << " after period " << period;
            if (c > 0) {
                EXPECT_NE(plots.getFirstPlotOfNRU(n), nullptr);
            }
        }
        EXPECT_LE(counted, plots.getNumberOfPlots()) << "household " << f.getFstID() << " after period " << period;
    }
    static bool holdsPlotAt(agentF& f, int row, int col) {
        for (const tevraPlotCell* p = f.getParcelList().getFirstPlot(); p != nullptr; p = p->getNextPlot())
            if (p->getRow() == row && p->getCol() == col) return true;
        return false;
    }
};

}  // namespace

TEST_P(RentalContractEndRunTest, TheTenantsNrusHoldOnlyItsPlotsAfterTheContractsEnd) {
    start(GetParam().landMarketMode, GetParam().landownerRent);
    // Household 1 holds the landowner's plot and has given its own plot of
    // the second contract to household 3.
    ASSERT_TRUE(holdsPlotAt(household(1), 0, 1));
    ASSERT_TRUE(holdsPlotAt(household(3), 1, 1));
    const int periods = top->getNumberOfPeriods();
    ASSERT_GT(periods, 3);
    for (int period = -top->getNumberOfSpinUpRounds(); period < periods; ++period) {
        ASSERT_NO_THROW(runPeriod(period)) << "period " << period << ": " << errorMessageBuffer;
        globalPointers.betriebe.at(0)->forEachActiveFarmHousehold(
            [&](agentF& f) { expectNrusCountOnlyHeldPlots(f, period); });
        if (HasFailure()) return;
    }
    // The contracts have ended: each plot is back with its owner.
    EXPECT_FALSE(holdsPlotAt(household(1), 0, 1));
    EXPECT_TRUE(holdsPlotAt(household(1), 1, 1));
    EXPECT_FALSE(holdsPlotAt(household(3), 1, 1));
}

// A contract runs out after three years; one whose rent household 1
// cannot pay at the first land-rent step ends there for lack of liquidity.
INSTANTIATE_TEST_SUITE_P(PlotRentalAndParcelGroupMarkets, RentalContractEndRunTest,
                         testing::Values(ContractEnd{"Mode2Expired", 2, 100}, ContractEnd{"Mode3Expired", 3, 100},
                                         ContractEnd{"Mode4Expired", 4, 100},
                                         ContractEnd{"Mode2Unpaid", 2, 1000000},
                                         ContractEnd{"Mode4Unpaid", 4, 1000000}),
                         [](const testing::TestParamInfo<ContractEnd>& info) { return info.param.name; });
