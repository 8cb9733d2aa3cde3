// The perennial crops as the networks' segments read them: the table's
// annuities and largest initial deficit under the segments' argument order,
// and a segment's registry priced from the run's perennial crops.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "crops/cultivo.h"
#include "population/s_liste.h"
#include "population/segment.h"
#include "region/GlobalPointers.h"
#include "region/PerennialCropFigures.h"
#include "region/RegionTestSupport.h"
#include "utilities/TimeHandler.h"

namespace {

// Two perennials, one labour and one machinery constraint, no management
// groups: 301 (price 1500, 4 years) and 302 (price 900, 3 years).
const char* const kPCrops =
    "2 1 1 0\n"
    "301\n1500.0 4\n0 0.5 1 1\n400 120 60 60\n10 10 10 10\n30 20 15 15\n4 4 4 4\n"
    "302\n900.0 3\n0.2 1 1\n200 50 50\n5 5 5\n10 10 10\n2 2 2\n";

class PerennialCropFiguresTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        useBasicData(regiontest::BasicData{});
        const std::string file = (dir / "PCrops.dat").string();
        testsupport::writeFile(file, kPCrops);
        // Has to be in the table before a test reads figures through it. The file's order sets the
        // indices: 301 becomes index 0 and 302 index 1.
        table.permanentCrops = std::make_unique<cultivo>(settings(), globalTimeHandler, 1, 1.0);
        table.permanentCrops->readInputFromFile(file);
    }
    GlobalPointers table;
};

TEST_F(PerennialCropFiguresTest, FiguresAreTheTablesUnderTheSegmentsArgumentOrder) {
    const PerennialCropFigures figures(table, globalTimeHandler);
    const cultivo& crops = *table.permanentCrops;
    EXPECT_TRUE(figures.hasObjectId(302));
    EXPECT_FALSE(figures.hasObjectId(303));
    EXPECT_EQ(figures.getIndexOfObjectId(302), 1);
    EXPECT_EQ(figures.getNumberOfLaborConstraints(), 1);
    EXPECT_EQ(figures.getNumberOfMachineryConstraints(), 1);
    for (int index : {0, 1}) {
        // Age 2 is the last year of 302, which lives 3 years (ages 0 to 2), while 301 still has
        // one year to go.
        for (int age : {0, 2}) {
            const double r = 0.05;
            // The figures take index, age, rate where the table takes rate, index, age. Numbers
            // convert silently between int and double, so a mixed-up order would still compile;
            // comparing the values is what reveals it.
            EXPECT_DOUBLE_EQ(figures.getRemainingValue(index, age, r), crops.getAnnuityOfYieldLevel(r, index, age));
            EXPECT_DOUBLE_EQ(figures.getTotalValue12(index, age, r), crops.getAnnuityOfCosts(r, index, age));
            EXPECT_DOUBLE_EQ(figures.getValueOverRemainingLife13(index, age, r),
                             crops.getAnnuityOfFirstCost(r, index, age));
            EXPECT_DOUBLE_EQ(figures.getValueOverRemainingLife14(index, age, r),
                             crops.getAnnuityOfSecondCost(r, index, age));
            EXPECT_DOUBLE_EQ(figures.getValueOverRemainingLife15(index, age, 0, r),
                             crops.getAnnuityOfLaborDemand(r, index, age, 0));
            EXPECT_DOUBLE_EQ(figures.getMachineryValueOverRemainingLife(index, age, 0, r),
                             crops.getAnnuityOfMachineryDemand(r, index, age, 0));
        }
    }
    // The first two years of 301 cost 410 and 130 - 0.5 x 2 x 100 = 30.
    EXPECT_DOUBLE_EQ(figures.findBreakEvenAge(0, 2.0, 100.0), crops.getLargestInitialDeficit(100.0, 2.0, 0));
    // The first year of 301 has no yield and costs 400 + 10 = 410; the second leaves only 30
    // uncovered. The result is the larger deficit, not the sum of 440.
    EXPECT_DOUBLE_EQ(figures.findBreakEvenAge(0, 2.0, 100.0), 410.0);
}

TEST_F(PerennialCropFiguresTest, ASegmentPricesThePerennialsOfItsNetworkFromTheRunsTable) {
    // Shared because the callback below captures it by value: the figures then live as long as any
    // copy of the setup, though the callback hands out only a plain pointer. They are built on the
    // fixture's table, which outlives the network.
    auto figures = std::make_shared<const PerennialCropFigures>(table, globalTimeHandler);
    NetworkSetup setup;
    setup.typen = 2;
    setup.permcMdl = 1;
    setup.numRoundsOfFirstMarket = [] { return 4; };
    setup.permanentCrops = [figures] { return figures.get(); };
    s_liste network(settings(), globalTimeHandler, 0, setup);
    const std::string networkFile = (dir / "network.dat").string();
    testsupport::writeFile(networkFile,
                           "2\n10 -1 1 0\n600.0 5 0 1.0\n4 2 -1 0.0\n0 0.5 0.05\nPlough\n"
                           "302 -1 3 1\n900.0 3 1 0.5\n7 -1 2 0.0\n0 1.0 0.06\nVineyard\n");
    // Read before the segment is added, since the segment's registry is built from the network's
    // objects. Of the two objects here, 10 and 302, only 302 is a perennial of the table, hence
    // the single entry expected below.
    network.readInputFromFile(networkFile);
    const std::string segmentFile = (dir / "segment.dat").string();
    testsupport::writeFile(segmentFile, "0.1\n8.0\n0.08 0.12 0.03 0.3\n0 0 0\n0\n10 0 10 0\n");
    network.addSegment(segmentFile);

    const segment& s = *network.getSegment(0);
    ASSERT_EQ(s.getNumAvailablePermanentCrops(), 1);
    const AvailablePermanentCrops& vineyard = s.getRegistryOfAvailablePermanentCrops()[0];
    // Weights two rates of the segment file's third line by its last value, 0.3: 0.7 x 0.08 + 0.3
    // x 0.03 = 0.056 + 0.009 = 0.065. The 0.12 does not enter.
    const double rate = 0.7 * 0.08 + 0.3 * 0.03;
    EXPECT_EQ(vineyard.objectID, 302);
    // Index 1 is 302 in the table and age 0 a new plantation, so the annuity covers the whole life
    // of 3 years.
    EXPECT_NEAR(vineyard.annuityYields, table.permanentCrops->getAnnuityOfYieldLevel(rate, 1, 0), 1e-5);
    // All equity: the costs' annuity and the price spread over 3 years.
    EXPECT_NEAR(vineyard.investmentCosts, table.permanentCrops->getAnnuityOfCosts(rate, 1, 0) + 300.0, 1e-5);
    EXPECT_EQ(vineyard.lpColumnInvestment, 6);
    // The labour demand of 302 is 10 in each of its 3 years, and the annuity of a constant series
    // is that constant at any rate.
    EXPECT_NEAR(vineyard.laborDemands.getValue(0, 0), 10.0, 1e-9);
}

TEST_F(PerennialCropFiguresTest, WithoutCropWaterModelThereIsNoYieldPotential) {
    const PerennialCropFigures figures(table, globalTimeHandler);
    double potential = 0.0;
    double price = 0.0;
    // The fixture sets up no crop-water model, so the call must end in the fatal error instead of
    // returning with the zeros set above. The 7 passed in reappears in the message as the LP
    // column.
    EXPECT_EQ(testsupport::fatalMessageOf([&] { figures.getYieldPotentialAndPrice(7, potential, price); }),
              "Error: no crop-water model gives the yield potential of LP column 7\n");
}

}  // namespace
