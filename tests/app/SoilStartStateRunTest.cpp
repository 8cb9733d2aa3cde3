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
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "app/tevra.h"
#include "base/ErrorChannel.h"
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
    void makeScenario() {
        const fs::path in = dir / "case" / "input";
        fs::create_directories(in.parent_path());
        fs::copy(kExamplesDir / "soil_nutrients" / "input", in, fs::copy_options::recursive);
        fs::copy_file(kExamplesDir / "parcel_groups" / "input" / "gis" / "CatchMap00Prop.txt",
                      in / "gis" / "CatchMap00Prop.txt", fs::copy_options::overwrite_existing);
        fs::copy_file(kExamplesDir / "policies" / "input" / "dat" / "valleyLandMarkets.dat",
                      in / "dat" / "valleyLandMarkets.dat");
        testsupport::writeFile(in / "dat" / "valleyExistingRentalContracts0.dat",
                               "0 0 1 0 1 100 3\n0 0 3 1 1 100 3\n");
        const fs::path bdata = in / "dat" / "valleyBData.dat";
        std::istringstream numbersIn(testsupport::readFile(bdata));
        std::vector<std::string> numbers{std::istream_iterator<std::string>(numbersIn),
                                         std::istream_iterator<std::string>()};
        ASSERT_GT(numbers.size(), kLandMarketPosition);
        numbers[kLandMarketPosition] = "2";
        std::string text;
        for (const std::string& n : numbers) text += n + " ";
        testsupport::writeFile(bdata, text + "\n");
        // The farm MILP of a land-market mode ends with its count of
        // rental-duration rows.
        std::ofstream(in / "dat" / "valleyMILP10.dat", std::ios::app) << "0\n";
    }
    void start() {
        makeScenario();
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
