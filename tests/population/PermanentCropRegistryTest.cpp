/*
 * Checks the registry in which a segment keeps the planning figures of perennial crops. A faked
 * crop source supplies fixed annuities, the network file supplies price, lifespan and financing,
 * and the registry is built from both when the segment is added. Tests then change the fake's
 * values and call one of the two updates, or build with a value missing and compare the message
 * that stops the build. The network reaches the fake through a pointer, so a changed value counts
 * from the next call on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PopulationTestSupport.h"
#include "population/s_liste.h"
#include "utilities/FinancialHelpers.h"
#include "utilities/TimeHandler.h"

using poptest::fixture;
using testsupport::fatalMessageOf;

namespace {
// Perennial crops that know objects 102 (index 0) and 103 (index 1) of
// network0.dat, with fixed annuities; a value can be set to -1 (no value).
class FakeCrops : public PermanentCropSource {
public:
    bool hasObjectId(int objectID) const override { return objectID == 102 || objectID == 103 || extra == objectID; }
    // Gives 0 for object 102 and 1 for 103; an extra object 104 would get 2.
    int getIndexOfObjectId(int objectID) const override { return objectID - 102; }
    int getNumberOfLaborConstraints() const override { return 2; }
    int getNumberOfMachineryConstraints() const override { return 1; }
    // The index is added so that the two crops can be told apart: 100 for object 102 and 101 for
    // object 103.
    double getRemainingValue(int index, int, double) const override { return yields + index; }
    double getTotalValue12(int, int, double) const override { return costs; }
    double getValueOverRemainingLife13(int, int, double) const override { return firstCosts; }
    double getValueOverRemainingLife14(int, int, double) const override { return 10.0; }
    // Labor demand differs by level, 1.0 for level 0 and 2.0 for level 1, so swapped rows would be
    // noticed.
    double getValueOverRemainingLife15(int, int, int level, double) const override { return 1.0 + level; }
    double getMachineryValueOverRemainingLife(int, int, int, double) const override { return 2.5; }
    // A product instead of an age: it shows that both figures of getYieldPotentialAndPrice()
    // arrive, 3 x 4 = 12.
    double findBreakEvenAge(int, double yieldPotential, double price) const override { return yieldPotential * price; }
    void getYieldPotentialAndPrice(int, double& yieldPotential, double& price) const override {
        yieldPotential = 3.0;
        price = 4.0;
    }

    double yields = 100.0;
    double costs = 40.0;
    double firstCosts = 30.0;
    // ID of one more object to be treated as perennial; -1 adds none.
    int extra = -1;
};

class PermanentCropRegistryTest : public poptest::PopulationTestBase {
protected:
    NetworkSetup setup(int permcMdl) {
        NetworkSetup s;
        s.typen = 2;
        s.permcMdl = permcMdl;
        s.numRoundsOfFirstMarket = [] { return 4; };
        // Hands out the fixture's own object, not a copy. The networks are local to the tests and
        // end before it does.
        s.permanentCrops = [this] { return &crops; };
        return s;
    }
    std::unique_ptr<s_liste> network(const NetworkSetup& s, const std::string& segmentText) {
        auto net = std::make_unique<s_liste>(settings(), globalTimeHandler, 0, s);
        // The catalogue has to be there before the segment is added, because the segment builds
        // its registry from the network's objects.
        net->readInputFromFile(fixture("network0.dat"));
        net->addSegment(write("s0.dat", segmentText));
        return net;
    }

    FakeCrops crops;
};

// Equity share 0.4, long-term rate 0.08, deposit rate 0.03: calculation rate
// 0.6 x 0.08 + 0.4 x 0.03. Innovation 3 (objects 102, 103) is not accessible.
const char* const kSegment = "0.3\n12.5\n0.08 0.1 0.03 0.4\n100 50 0.2\n2\n3 5 0\n7 2 1\n5 10 6 20\n";
}  // namespace

TEST_F(PermanentCropRegistryTest, RegistryHoldsThePlanningFiguresOfEveryPerennialObject) {
    auto net = network(setup(1), kSegment);
    const segment& s = *net->getSegment(0);
    ASSERT_EQ(s.getNumAvailablePermanentCrops(), 2);
    const AvailablePermanentCrops* registry = s.getRegistryOfAvailablePermanentCrops();
    ASSERT_NE(registry, nullptr);

    // Object 102: price 200, lifespan 20, equity share 0.3, debt rate 0.04.
    const AvailablePermanentCrops& olive = registry[0];
    EXPECT_EQ(olive.objectID, 102);
    EXPECT_EQ(olive.accessible, 0);
    EXPECT_DOUBLE_EQ(olive.purchasePrice, 200.0);
    EXPECT_DOUBLE_EQ(olive.annuityYields, 100.0);
    // Three parts: the yearly costs of 40, the annuity on the debt share of 0.7 x 200 = 140 over
    // 20 years at 4 percent, and the equity of 60 spread evenly, 60 / 20 = 3.
    EXPECT_NEAR(olive.investmentCosts, 40.0 + annuityFactor(20, 0.04) * 0.7 * 200 + 0.3 * 200 / 20, 1e-5);
    // Only the equity share is paid in cash in the first year: 0.3 x 200 = 60.
    EXPECT_DOUBLE_EQ(olive.cashDemandYear0, 60.0);
    EXPECT_NEAR(olive.cashDemandAverage, averageCapitalFactor(20, 0.04) * 0.3 * 200 + 30.0, 1e-5);
    EXPECT_EQ(olive.lpColumnInvestment, 10);
    EXPECT_EQ(olive.lpYieldRow, 12);
    EXPECT_EQ(olive.soilSuitability, 0);
    EXPECT_DOUBLE_EQ(olive.minimumArea, 0.1);
    EXPECT_EQ(olive.availableUntil, 1000);
    ASSERT_EQ(olive.laborDemands.rows(), 2);
    EXPECT_DOUBLE_EQ(olive.laborDemands.getValue(1, 0), 2.0);
    EXPECT_DOUBLE_EQ(olive.machineryDemands.getValue(0, 0), 2.5);
    // Both figures stay 0 as long as the setup leaves consMdl and cropgMdl at their defaults; the
    // update test below turns them on.
    EXPECT_DOUBLE_EQ(olive.yearlyCostWithLand, 0.0);
    EXPECT_DOUBLE_EQ(olive.cashDemandEndOfYear, 0.0);

    // Object 103 is financed by equity alone: no debt part.
    const AvailablePermanentCrops& almond = registry[1];
    EXPECT_DOUBLE_EQ(almond.annuityYields, 101.0);
    // With an equity share of 1 the debt annuity drops out: 40 + 250 / 25 = 50, and the whole
    // price of 250 is due in year 0.
    EXPECT_DOUBLE_EQ(almond.investmentCosts, 40.0 + 250.0 / 25);
    EXPECT_DOUBLE_EQ(almond.cashDemandYear0, 250.0);

    // Opening innovation 3 opens both entries.
    net->initInnovations();
    net->getSegment(0)->makeInnovationAccessible(5, 0, 3, 0.0);
    // The reference taken before the opening shows the new state, so the flag is changed in the
    // registry itself. Both crops belong to innovation 3 and open together.
    EXPECT_EQ(registry[0].accessible, 1);
    EXPECT_EQ(registry[1].accessible, 1);
}

TEST_F(PermanentCropRegistryTest, RegistryFileUnderTestFlagOne) {
    settings().setTestFlag(1);
    // Building the network is enough to write the file; the network itself is dropped at once.
    testsupport::capturedStdout([&] { network(setup(1), kSegment); });
    const std::string file = testsupport::readFile(dir / "out" / "test" / "AvailablePermanentCropsInSegment0_0.tst");
    EXPECT_EQ(file.rfind("purchasePrice\taccessible\tannuityYields\tinvestmentCosts\tcashDemandYear0\t"
                         "cashDemandAverage\tcashDemandEndOfYear\tlpColumnInvestment\tlpYieldRow\tsoilSuitability\t"
                         "minimumArea\tobjectID\tlabor and machinery demands\n",
                         0),
              0u);
    // The row of object 103: price 250, not accessible, yields 101, costs 40 + 250 / 25 = 50 and
    // 250 in cash.
    EXPECT_NE(file.find("250.000000\t0\t101.000000\t50.000000\t250.000000\t"), std::string::npos);
    // After the object ID come the labor demands of the two levels, then the one machinery demand.
    EXPECT_NE(file.find("\t11\t13\t1\t0.100000\t103\t1.000000\t2.000000\t2.500000\t\n"), std::string::npos);
}

TEST_F(PermanentCropRegistryTest, LengthCountsPerennialObjectsEvenWithoutRegistry) {
    // The number of perennials is counted with the model off as well, but no registry is made, so
    // the pointer must be tested before use. The last line of the segment file has two values here
    // and four with the model on.
    auto off = network(setup(0), "0.3\n12.5\n0.08 0.1 0.03 0.4\n100 50 0.2\n2\n3 5 0\n7 2 1\n10 20\n");
    EXPECT_EQ(off->getSegment(0)->getNumAvailablePermanentCrops(), 2);
    EXPECT_EQ(off->getSegment(0)->getRegistryOfAvailablePermanentCrops(), nullptr);

    NetworkSetup none = setup(1);
    // A link that answers "no table" is a valid setup, even with the model on: the count is 0 and
    // there is no registry.
    none.permanentCrops = [] { return nullptr; };
    auto noCrops = network(none, kSegment);
    EXPECT_EQ(noCrops->getSegment(0)->getNumAvailablePermanentCrops(), 0);
    EXPECT_EQ(noCrops->getSegment(0)->getRegistryOfAvailablePermanentCrops(), nullptr);
}

// A network whose perennial-crops link the set-up never made: the segment's
// registry, built when the segment is read, stops naming the link instead of
// listing no perennial (the link that answers "no table" is the case above).
TEST_F(PermanentCropRegistryTest, UnsetPerennialCropsLinkStopsTheSegmentBuild) {
    for (const int permcMdl : {0, 1}) {
        NetworkSetup unset = setup(permcMdl);
        // Empties the link itself, unlike a function that returns nullptr. It stops the build even
        // with PERMC_MDL 0, since the perennials are counted in that case too.
        unset.permanentCrops = nullptr;
        EXPECT_EQ(fatalMessageOf([&] { network(unset, kSegment); }),
                  "Error: the network segment needs the perennial crops, which was never set up\n")
            << "PERMC_MDL " << permcMdl;
    }
}

// The line that ends the registry's messages on object 102: the files its
// figures come from.
std::string filesOfObject102(const SettingsHandler& runSettings) {
    // The path is put together by the same settings object as in the run, so the expected text
    // follows the test directory.
    return "Check object 102 in the perennial crops file " +
           runSettings.getFullTevraFilename(4, 1102, -1, -1, -1, -1, -1, -1) + " and in the network file " +
           testsupport::dataPath("population/network0.dat") + "\n";
}

TEST_F(PermanentCropRegistryTest, MissingFiguresAndInnovationsStopTheBuild) {
    // Object 102 has index 0 and is reported first. Record numbers follow the columns of the
    // registry file, counted from 0: 2 is the annuity of yields, 3 the investment costs and 5 the
    // average cash demand.
    crops.yields = -1.0;
    EXPECT_EQ(fatalMessageOf([&] { network(setup(1), kSegment); }),
              "Error#1 for object[102] in 'registryOfAvailablePermanentCrops'\nInconsistent index[0] record[2] in "
              "segment[0][0] \nCheck input data of permanent crops\n" +
                  filesOfObject102(settings()));
    // Restored before the next case; otherwise the build would stop at record 2 again and never
    // reach record 5.
    crops.yields = 100.0;
    crops.firstCosts = -1.0;
    EXPECT_NE(fatalMessageOf([&] { network(setup(1), kSegment); }).find("index[0] record[5] in segment[0][0]"),
              std::string::npos);
    crops.firstCosts = 30.0;
    // The drip kit (innovation 7) is perennial, but the segment lists only 3.
    crops.extra = 104;
    EXPECT_EQ(
        fatalMessageOf([&] { network(setup(1), "0.3\n12.5\n0.08 0.1 0.03 0.4\n100 50 0.2\n1\n3 5 0\n5 10 6 20\n"); }),
        "Error: innovation[7] not found\nin 'innovationsInSegment'[0][0]\n");
}

TEST_F(PermanentCropRegistryTest, UpdateRecomputesCostsWithCurrentFigures) {
    NetworkSetup s = setup(1);
    s.consMdl = 1;
    s.cropgMdl = 2;
    auto net = network(s, kSegment);
    // Taken once and read again after the update, which rewrites the entries in place.
    const AvailablePermanentCrops* registry = net->getSegment(0)->getRegistryOfAvailablePermanentCrops();
    // Built with the second cost profile and the break-even value 3 x 4 plus
    // the shadow price of soil 1 (20).
    EXPECT_DOUBLE_EQ(registry[1].cashDemandEndOfYear, 10.0);
    // Object 103 needs soil 1, whose shadow price of 20 comes from the last line of the segment
    // file.
    EXPECT_DOUBLE_EQ(registry[1].yearlyCostWithLand, 12.0 + 20.0);

    crops.costs = 45.0;
    crops.firstCosts = 33.0;
    net->updateAvailablePermanentCrops();
    // The new yearly costs of 45 replace the old 40, while the share of the price, 250 / 25 = 10,
    // stays as it was.
    EXPECT_DOUBLE_EQ(registry[1].investmentCosts, 45.0 + 10.0);
    // The update writes the first cost profile into the end-of-year demand.
    EXPECT_DOUBLE_EQ(registry[1].cashDemandEndOfYear, 33.0);
    // The yields are not among the figures that change here: the value is still the 101 of the
    // build.
    EXPECT_DOUBLE_EQ(registry[1].annuityYields, 101.0);

    // The update checks its figures as the build does; missing costs are record 3 of the first
    // perennial, object 102.
    crops.costs = -1.0;
    EXPECT_EQ(fatalMessageOf([&] { net->updateAvailablePermanentCrops(); }),
              "Error#2 for object[102] in 'registryOfAvailablePermanentCrops'\nInconsistent index[0] record[3] in "
              "segment[0][0] \nCheck input data of permanent crops\n" +
                  filesOfObject102(settings()));
}

TEST_F(PermanentCropRegistryTest, ProductionCostUpdateUsesTheSecondProfileAndItsOwnMessage) {
    NetworkSetup s = setup(1);
    s.consMdl = 1;
    auto net = network(s, kSegment);
    segment& seg = *net->getSegment(0);
    crops.costs = 50.0;
    // Called on the segment directly. The end-of-year demand stays at the second profile's 10.0,
    // where updateAvailablePermanentCrops() would write the first profile's 30.0.
    seg.updateProductionCostsOfAvailablePermanentCrops();
    const AvailablePermanentCrops* registry = seg.getRegistryOfAvailablePermanentCrops();
    EXPECT_DOUBLE_EQ(registry[1].investmentCosts, 50.0 + 10.0);
    EXPECT_DOUBLE_EQ(registry[1].cashDemandEndOfYear, 10.0);
    // The same missing value as in the update test, but the message has its own wording and names
    // the function, which tells the two paths apart.
    crops.costs = -1.0;
    EXPECT_EQ(fatalMessageOf([&] { seg.updateProductionCostsOfAvailablePermanentCrops(); }),
              "Error for object[102] in 'registryOfAvailablePermanentCrops'\nValue[0][3] in\tsegment[0][0] "
              "inconsistent\nCheck function <updateProductionCostsOfAvailablePermanentCrops>\n" +
                  filesOfObject102(settings()));
}
