/*
 * Checks how the segments of an innovation network are read from file, ordered, queried and opened
 * to innovations. Apart from the echo and example-scenario tests, a network comes from network(),
 * which reads network0.dat first, since the innovation rows of a segment file are compared with
 * the network's own innovations. segmentText() composes a segment file, write() stores it in the
 * temporary directory and addSegment() reads it into a segment, which is then queried directly or
 * through the network. Errors that end the run come back as text from fatalMessageOf(), while
 * warnings are looked up in the error log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PopulationTestSupport.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "utilities/TimeHandler.h"

using poptest::fixture;
using testsupport::fatalMessageOf;

namespace {
// Two soil types, so a segment file must end with values for two soils. The overlap is multiplied
// with the threshold of the file, so 1.0 leaves thresholds as written. Each call gives a new
// object, so a test can change a field for itself alone.
NetworkSetup segmentSetup() {
    NetworkSetup s;
    s.typen = 2;
    s.overlap = 1.0;
    // initExitStatistics() asks for this number and ends the run if the link is unset.
    s.numRoundsOfFirstMarket = [] { return 4; };
    s.permanentCrops = [] { return nullptr; };  // no table of perennial crops
    return s;
}

// A segment file: threshold, rates, the innovation rows of network0.dat
// (3 from period 5, 7 accessible) and one shadow price (and bound) per soil.
std::string segmentText(double threshold, const std::string& rates = "0.08 0.1 0.03 0.4",
                        const std::string& rows = "2\n3 5 0\n7 2 1\n", const std::string& soils = "10 20\n") {
    // Numbers are told apart by position alone, so this order must match the reader's.
    // std::to_string writes six decimals: 0.4 becomes 0.400000. The rates stand in the order LC,
    // SC, SD, EC, and a row holds innovation ID, first period and accessible flag.
    return std::to_string(threshold) + "\n12.5\n" + rates + "\n100 50 0.2\n" + rows + soils;
}

class SegmentTest : public poptest::PopulationTestBase {
protected:
    // The network gets ID 1, which is the first number in brackets in messages such as [1][0]; the
    // second is the segment ID, counted from 0. No segment exists yet on return.
    std::unique_ptr<s_liste> network(NetworkSetup setup = segmentSetup()) {
        auto net = std::make_unique<s_liste>(settings(), globalTimeHandler, 1, std::move(setup));
        net->readInputFromFile(fixture("network0.dat"));
        return net;
    }
};
}  // namespace

TEST_F(SegmentTest, SegmentFileGivesRatesThresholdAndInnovationRows) {
    NetworkSetup setup = segmentSetup();
    // A factor other than 1 makes the scaling visible: 0.4 from the file times 0.5 gives the 0.2
    // expected below.
    setup.overlap = 0.5;
    auto net = network(setup);
    net->addSegment(write("s0.dat", segmentText(0.4)));
    const segment* s = net->getSegment(0);
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->getNetworkThreshold(), 0.2);
    EXPECT_DOUBLE_EQ(s->getOpportunityWage(), 12.5);
    EXPECT_DOUBLE_EQ(s->getRateLC(), 0.08);
    EXPECT_DOUBLE_EQ(s->getRateSD(), 0.03);
    EXPECT_DOUBLE_EQ(s->getShareEC(), 0.4);
    EXPECT_DOUBLE_EQ(s->getIncomeTransfer(), 100.0);
    EXPECT_DOUBLE_EQ(s->getMigrationPull(), 0.2);
    ASSERT_EQ(s->getNumberOfInnovations(), 2);
    EXPECT_EQ(s->getInnovationRow(0).available, 5);
    // A row just read carries -1 as its exposure, which keeps "not yet set" apart from a real
    // exposure of 0.
    EXPECT_DOUBLE_EQ(s->getInnovationRow(1).exposure, -1.0);
    // Innovations are asked for by ID here but by position in getInnovationRow(), so innovation 7
    // is row 1.
    EXPECT_EQ(s->isInnovationAccessible(3), 0);
    EXPECT_EQ(s->isInnovationAccessible(7), 1);
    EXPECT_DOUBLE_EQ(s->getInvShadowPrice(1), 20.0);
    EXPECT_DOUBLE_EQ(net->getInvShadowPriceOfSegment(0, 0), 10.0);
    // 5 is the first period of innovation 3, not an innovation ID, so the look-up must fail.
    EXPECT_EQ(fatalMessageOf([&] { s->getIndexOfInnovation(5); }),
              "Error: innovation[5] not found\nin 'innovationsInSegment'[1][0]\n");
    EXPECT_EQ(fatalMessageOf([&] { net->getInvShadowPriceOfSegment(4, 0); }),
              "Error1: Segment[4] not found in network[1]\n");
}

TEST_F(SegmentTest, ZeroCreditRateIsCorrectedWithAWarning) {
    auto net = network();
    // The first of the four rates is the credit rate. A zero does not end the run: it is replaced
    // by 0.05 and leaves a warning.
    testsupport::capturedStdout([&] { net->addSegment(write("s0.dat", segmentText(0.1, "0 0.1 0.03 0.4"))); });
    EXPECT_DOUBLE_EQ(net->getSegment(0)->getRateLC(), 0.05);
    EXPECT_NE(errorLog().find("Warning: Credit interest rate of zero was corrected and set to 0.050000\n"),
              std::string::npos);
}

TEST_F(SegmentTest, SoilValuesDependOnThePerennialSwitch) {
    NetworkSetup withBounds = segmentSetup();
    withBounds.permcMdl = 1;
    auto net = network(withBounds);
    // With permcMdl set, each soil type takes a pair, first the investment bound and then the
    // shadow price. 5 10 6 20 therefore gives soil 1 the bound 6 and the price 20.
    net->addSegment(write("s0.dat", segmentText(0.1, "0.08 0.1 0.03 0.4", "2\n3 5 0\n7 2 1\n", "5 10 6 20\n")));
    EXPECT_DOUBLE_EQ(net->getInvestmentBoundOfSegment(0, 1), 6.0);
    EXPECT_DOUBLE_EQ(net->getInvShadowPriceOfSegment(0, 1), 20.0);

    // Without bounds the file ends after one shadow price per soil type.
    auto plain = network();
    const std::string path = write("s1.dat", segmentText(0.1, "0.08 0.1 0.03 0.4", "2\n3 5 0\n7 2 1\n", "5\n"));
    // One number for two soil types: the first soil takes the 5 and the read for the second meets
    // the end of the file.
    const std::string message = fatalMessageOf([&] { plain->addSegment(path); });
    EXPECT_NE(message.find("Error when reading: invShadowPrices\nBecause it reaches EOF."), std::string::npos);
}

TEST_F(SegmentTest, ChainIsSortedByThresholdAndKeepsCreationOrderOnTies) {
    auto net = network();
    // The same file is overwritten for each segment, so addSegment() must have taken its values
    // before the next write. IDs follow the order of creation, not the thresholds.
    for (double t : {0.3, 0.1, 0.3, 0.2}) net->addSegment(write("s.dat", segmentText(t)));
    std::vector<int> order;
    for (const segment* s = net->getFirstSegment(); s; s = s->getNextSegment()) order.push_back(s->getSegmentId());
    // Thresholds by ID are 0.3, 0.1, 0.3, 0.2. Ascending order puts 1 and 3 first; 0 and 2 tie at
    // 0.3, and the earlier one stays ahead.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 2}));
    EXPECT_EQ(net->getNumSegments(), 4);
    EXPECT_EQ(net->getLastSegmentId(), 3);
    EXPECT_EQ(net->getSegment(2)->getSegmentId(), 2);
    // An unknown ID answers null here, whereas getInvShadowPriceOfSegment() ends the run on one.
    EXPECT_EQ(net->getSegment(9), nullptr);
    const std::string listing = testsupport::capturedStdout([&] { net->printSegments(); });
    // rfind with position 0 tests for a prefix, so only the start of the listing is fixed: the
    // first segment in full and then the heading of segment 3, which shows that printing follows
    // the chain and not the IDs.
    EXPECT_EQ(listing.rfind("List containing 4 network segments:\nSegment[1][1] with threshold[0.100000]:\nPP\t life\t "
                            "avl\t acc\n3\t5\t0\t-1.000000\n7\t2\t1\t-1.000000\nSegment[1][3]",
                            0),
              0u);
    testsupport::capturedStdout([&] { net->printSegment(nullptr); });
    EXPECT_NE(errorLog().find("Warning: network segment not found\n"), std::string::npos);
    net->deleteSegments();
    EXPECT_EQ(net->getNumSegments(), 0);
    EXPECT_EQ(net->getFirstSegment(), nullptr);
}

// network0.dat has the innovations 3 and 7: the rows must list each once,
// in that order.
TEST_F(SegmentTest, InnovationRowsListEachOfTheNetworksInnovationsOnceInOrder) {
    // Closing text for a wrong number of rows. The line before it gives both counts, and the first
    // line names the row or innovation at fault.
    const std::string onceEach =
        "\nEach of the network's innovations must be listed once, in ascending order of "
        "innovation ID\n";
    // Closing text for a right number of rows with a wrong ID at some position; the message then
    // names the innovation expected there.
    const std::string inOrder = "\nRows must follow the network's innovations in ascending order of innovation ID\n";
    struct Case {
        const char* what;
        const char* rows;
        std::string message;  // after "Error in segment file '<path>'\n"
    };
    // The count decides which check speaks. Rows 3, 3 have the right count of two, so row 1 is
    // reported as standing where 7 belongs; rows 3, 7, 3 are one too many, so row 2 is reported as
    // a repeat of row 0.
    const Case cases[] = {
        {"out of order", "2\n7 2 1\n3 5 0\n",
         "Innovation row[0] lists innovation[7] where innovation[3] of network[1] is expected" + inOrder},
        {"repeated in place of another", "2\n3 5 0\n3 5 0\n",
         "Innovation row[1] lists innovation[3] where innovation[7] of network[1] is expected" + inOrder},
        {"repeated after all", "3\n3 5 0\n7 2 1\n3 1 0\n",
         "Innovation row[2] lists innovation[3] again (already in row[0])\nInnovation rows: 3, innovations of "
         "network[1]: 2" +
             onceEach},
        {"last one repeated", "3\n3 5 0\n7 2 1\n7 2 1\n",
         "Innovation row[2] lists innovation[7] again (already in row[1])\nInnovation rows: 3, innovations of "
         "network[1]: 2" +
             onceEach},
        {"one the network does not have", "3\n3 5 0\n7 2 1\n9 1 0\n",
         "Innovation row[2] lists innovation[9], which network[1] does not have\nInnovation rows: 3, innovations "
         "of network[1]: 2" +
             onceEach},
        {"too few", "1\n3 5 0\n",
         "Innovation[7] of network[1] has no row\nInnovation rows: 1, innovations of network[1]: 2" + onceEach},
        {"none", "0\n",
         "Innovation[3] of network[1] has no row\nInnovation rows: 0, innovations of network[1]: 2" + onceEach},
    };
    for (const Case& c : cases) {
        // A new network for each case, so that nothing left by a stopped read reaches the next
        // one.
        auto net = network();
        const std::string path = write("s0.dat", segmentText(0.1, "0.08 0.1 0.03 0.4", c.rows));
        EXPECT_EQ(fatalMessageOf([&] { net->addSegment(path); }), "Error in segment file '" + path + "'\n" + c.message)
            << c.what;
    }
}

// Mode 0 looks at the exposure alone, mode 3 at the period alone, mode 1 needs either and mode 2
// needs both. Both limits are inclusive: exposure 0.25 meets the threshold 0.25, and period 5
// counts as available. 0.25 is exact in binary, so the equality does not hang on rounding.
TEST_F(SegmentTest, AccessibilityRuleByModeAndPeriod) {
    struct Case {
        int mode, period;
        double exposure;
        int accessible;
    };
    // Threshold 0.25, innovation 3 available from period 5.
    const Case cases[] = {
        {0, 1, 0.25, 1}, {0, 9, 0.24, 0}, {1, 4, 0.25, 1}, {1, 4, 0.0, 0}, {1, 5, 0.0, 1},
        {2, 4, 1.0, 0},  {2, 5, 0.25, 1}, {2, 6, 0.1, 0},  {3, 4, 1.0, 0}, {3, 5, 0.0, 1},
    };
    for (const Case& c : cases) {
        // An innovation once open stays open, so a shared segment would carry the result of one
        // case into the next.
        auto net = network();
        net->addSegment(write("s.dat", segmentText(0.25)));
        net->initInnovations();
        segment* s = net->getSegment(0);
        // The second argument is the row index, not the innovation ID: 0 means innovation 3.
        s->makeInnovationAccessible(c.period, 0, c.mode, c.exposure);
        EXPECT_EQ(s->getInnovationRow(0).accessible, c.accessible)
            << "mode " << c.mode << " period " << c.period << " exposure " << c.exposure;
        // The exposure is stored even when it was too low to open the innovation.
        EXPECT_DOUBLE_EQ(s->getInnovationRow(0).exposure, c.exposure);
    }
}

TEST_F(SegmentTest, AccessibleInnovationStaysOpenAndInvalidCallsStop) {
    auto net = network();
    net->addSegment(write("s.dat", segmentText(0.5)));
    net->initInnovations();
    segment* s = net->getSegment(0);
    // Innovation 7 (index 1) was read as accessible: any exposure, any mode.
    s->makeInnovationAccessible(1, 1, 4, 0.0);
    // Mode 4 is not valid, yet the call passes because the mode is not examined for an innovation
    // already open. The exposure is still updated, from -1 to 0.
    EXPECT_EQ(s->getInnovationRow(1).accessible, 1);
    EXPECT_DOUBLE_EQ(s->getInnovationRow(1).exposure, 0.0);
    // The same mode on row 0, which is still closed, reaches the mode check and ends the run.
    EXPECT_EQ(fatalMessageOf([&] { s->makeInnovationAccessible(1, 0, 4, 0.0); }),
              "Error in 'PopulationNetworkSegment\nNon-valid mode of innovation communication[4]\nCheck basic data "
              "input file\n");
    // Two rows give the indices 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(fatalMessageOf([&] { s->makeInnovationAccessible(1, 2, 0, 0.0); }),
              "Error for innovation with index[2]\nThere are 2 innovations listed for segment[1][0]\n");
}

TEST_F(SegmentTest, CatalogueLookUps) {
    auto net = network();
    net->addSegment(fixture("segment0.dat"));
    const segment& s = *net->getSegment(0);
    EXPECT_EQ(s.getRowOfObject(103), 3);
    EXPECT_EQ(s.getLifespanOfObject(101), 4);
    EXPECT_EQ(s.getObjectIdOfLpActivity(11), 102);
    // The LP activity look-up answers -1 for an unknown number; the look-ups in the table below
    // end the run instead.
    EXPECT_EQ(s.getObjectIdOfLpActivity(99), -1);
    EXPECT_EQ(s.getObjectIdOfOutput(2.5), 101);
    EXPECT_EQ(s.getObjectIdOfPurchasePrice(250.0), 103);
    EXPECT_EQ(s.getObjectIdOfType(3), 102);
    EXPECT_DOUBLE_EQ(s.getPurPriceOfObject(104), 50.0);
    EXPECT_DOUBLE_EQ(s.getShareECOfObject(103), 1.0);
    EXPECT_EQ(s.getLpRowOfObject(100), 6);
    EXPECT_EQ(s.getObject(102).name, "Olive grove");
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // Object 102 exists, as its name above shows, but has no LP row, so that look-up fails for a
    // known object. The other cases ask for values that are not in the catalogue.
    const Case cases[] = {
        {[&] { s.getRowOfObject(9); }, "Error: no valid row for object[9]  in 'investmentObjectsInNetwork'[1]\n"},
        {[&] { s.getLifespanOfObject(9); },
         "Error: no valid lifespan for object[9]\n in 'investmentObjectsInNetwork'[1]\n"},
        {[&] { s.getObjectIdOfOutput(3.5); },
         "Error: no valid object for output[3.500000]\n in 'investmentObjectsInNetwork'[1]\n"},
        {[&] { s.getObjectIdOfPurchasePrice(1.0); },
         "Error: no valid object for purchase price[1.000000]\n in 'investmentObjectsInNetwork'[1]\n"},
        {[&] { s.getObjectIdOfType(9); },
         "Error: no valid objectID for object type[9]\n in 'investmentObjectsInNetwork'[1]\n"},
        {[&] { s.getPurPriceOfObject(9); },
         "Error: 'purPrice' of object [9] not found\nin 'investmentObjectsInNetwork'[1]\n"},
        {[&] { s.getShareECOfObject(9); },
         "Error: 'self-f' of object [9] not found\nin 'investmentObjectsInNetwork'[1]\n"},
        {[&] { s.getLpRowOfObject(102); },
         "Error: 'LpRow' of object [102] not found\nin 'investmentObjectsInNetwork'[1]\n"},
        {[&] { s.getObject(9); }, "Error: 'name' of object [9] not found\nin 'investmentObjectsInNetwork'[1]\n"},
    };
    // Each names the network's file after its own text.
    const std::string place = "The investment objects of network 1 are those of " + s.getNetworkFileName() + "\n";
    EXPECT_NE(s.getNetworkFileName().find("network0.dat"), std::string::npos);
    for (const Case& c : cases) EXPECT_EQ(fatalMessageOf(c.call), c.message + place);
}

TEST_F(SegmentTest, EchoFileNameSeparatesNetworkAndSegment) {
    // The flag turns on the echo files, so it is set before anything is read.
    settings().setTestFlag(1);
    auto net = std::make_unique<s_liste>(settings(), globalTimeHandler, 1, segmentSetup());
    testsupport::capturedStdout([&] {
        net->readInputFromFile(fixture("network0.dat"));
        // Twelve segments reach the two-digit ID 11. Run together, network 1 with segment 11 and
        // network 11 with segment 1 would both give 111; the underscore keeps the names apart.
        for (int k = 0; k < 12; ++k) net->addSegment(fixture("segment0.dat"));
    });
    const std::string echo = testsupport::readFile(dir / "out" / "test" / "Segm1_11.tst");
    EXPECT_EQ(echo,
              "Threshold\t0.300000\nOppWage\t12.500000\nrLC[0.080000] rSC[0.100000] rSD[0.030000] "
              "sEC[0.400000]\n\n\nNumber of innovations\t2\n\n3\t5\t0\n7\t2\t1\n\nProxy shadow prices in "
              "different soil types\n10.000000\n20.000000\n");
}

TEST_F(SegmentTest, PerennialBonusReplacesIncomeTransfers) {
    auto net = network();
    net->addSegment(fixture("segment0.dat"));
    net->addSegment(fixture("segment0.dat"));
    // The first line holds age and duration, followed by one income transfer for each segment.
    // These replace the transfers read from the segment files.
    net->readPerennialBonus(write("bonus.dat", "3 6\n11.5 22.5\n"));
    EXPECT_EQ(net->getPerennialBonusAge(), 3);
    EXPECT_EQ(net->getPerennialBonusDuration(), 6);
    EXPECT_DOUBLE_EQ(net->getSegment(0)->getIncomeTransfer(), 11.5);
    EXPECT_DOUBLE_EQ(net->getSegment(1)->getIncomeTransfer(), 22.5);
    // Three values where two segments need four: age, duration and the first transfer are read,
    // and the message names segment 1 as the one left without.
    const std::string shortPath = write("short.dat", "3 6\n11.5\n");
    EXPECT_EQ(testsupport::withoutReadFailedLine(fatalMessageOf([&] { net->readPerennialBonus(shortPath); })),
              "\nError[-1] when scanning input file\nCheck input variable[3]\nError when reading: PerennialBonus, "
              "income transfer, segment[1][1]\nBecause it reaches EOF.\n");
}

// The files of the example scenario: a basic-model population with two labour
// spans and no food nutrients, a network of three objects with one innovation
// and a segment for two soil types.
TEST_F(SegmentTest, ExampleScenarioFilesReadTogether) {
    // Both links must be set even though the nutrient count is 0, because an unset link ends the
    // run while a 0 is a valid answer.
    PopulationSetup populationSetup;
    populationSetup.numLabourSpans = [] { return 2; };
    populationSetup.numNutrients = [] { return 0; };
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 0, populationSetup);
    pop.readInputFromFile(fixture("example/examplePop0.dat"));
    EXPECT_EQ(pop.getNumCareers(), 2);
    EXPECT_EQ(pop.getDefaultCareer(0), 0);
    EXPECT_EQ(pop.getDefaultCareer(1), 1);

    NetworkSetup setup = segmentSetup();
    s_liste net(settings(), globalTimeHandler, 0, setup);
    net.readInputFromFile(fixture("example/exampleNetwork0.dat"));
    net.addSegment(fixture("example/exampleSegment0_0.dat"));
    net.initInnovations();
    // Called after the segment is in, and served by the market rounds that segmentSetup()
    // supplies.
    net.initExitStatistics();
    EXPECT_EQ(net.getNumInvestmentObjects(), 3);
    EXPECT_EQ(net.getNumInnovations(), 1);
    EXPECT_EQ(net.getFirstSegment()->isInnovationAccessible(0), 0);
    EXPECT_DOUBLE_EQ(net.getInvShadowPriceOfSegment(0, 0), 0.0);
}
