/*
 * Checks how innovations spread through a network of three segments: agent lists report households
 * and holders, the network turns them into counts and an exposure, and the exposure opens
 * innovations segment by segment. The fixture builds a network from a catalogue file and three
 * segment files, then sets up the innovations and the exit statistics. Most tests pass faked agent
 * lists to the accessibility step and read back the matrices, the segments' innovation rows and
 * the output file. The last one leaves that step out and checks the exit counts and the printed
 * result blocks. The period comes from the global time handler, so the fixture resets it around
 * every test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PopulationTestSupport.h"
#include "base/TestFlags.h"
#include "population/s_liste.h"
#include "utilities/TimeHandler.h"

using poptest::fixture;

namespace {

// An agent list of one catchment that answers from an index of holders by
// object ID; it records the object lists it is asked about.
class IndexedHouseholds : public NetworkHouseholds {
public:
    IndexedHouseholds(int householdsIn, std::vector<std::pair<int, InnovationUsers>> holdersIn)
        : households(householdsIn), holders(std::move(holdersIn)) {}
    int countFarmHouseholdsOfNetwork(int) const override { return households; }
    // Adds up the figures of the holders whose object is in the list. For {102, 103} and the first
    // list of the exposure test this gives 6 + 2 = 8 users and 12.0 + 4.0 = 16.0 of area. An
    // object named twice in the list would count twice, and a list without a match gives zeros.
    InnovationUsers findUsersOfObjects(int, const std::vector<int>& objectIds) const override {
        // The method is const in the interface, so the record of questions has to be a mutable
        // member.
        asked.push_back(objectIds);
        InnovationUsers sum;
        for (const auto& [object, users] : holders) {
            for (int id : objectIds) {
                if (id != object) continue;
                sum.users += users.users;
                sum.area += users.area;
                sum.margBenefit += users.margBenefit;
                sum.valueAdded += users.valueAdded;
            }
        }
        return sum;
    }
    std::vector<ObjectHolder> findHoldersOfObject(int, int objectId) const override {
        std::vector<ObjectHolder> found;
        // Holder IDs are made up from the number found so far: the first match gets 100, the next
        // 101. One entry becomes one holder with the entry's whole area, however many users it
        // stands for.
        for (const auto& [object, users] : holders)
            if (object == objectId)
                found.push_back(ObjectHolder{100 + static_cast<int>(found.size()), users.area, users.margBenefit,
                                             users.valueAdded});
        return found;
    }
    int households;
    std::vector<std::pair<int, InnovationUsers>> holders;
    mutable std::vector<std::vector<int>> asked;
};

std::string segmentText(double threshold) {
    // Innovation 3 available from period 5, innovation 7 accessible already.
    return std::to_string(threshold) + "\n12.5\n0.08 0.1 0.03 0.4\n100 50 0.2\n2\n3 5 0\n7 2 1\n10 20\n";
}

class DiffusionTest : public poptest::PopulationTestBase {
protected:
    void SetUp() override {
        PopulationTestBase::SetUp();
        // The time handler is global and keeps its period between tests; without the reset, a test
        // that ran after nextPeriod() would write to other matrix rows.
        globalTimeHandler.reset();
    }
    void TearDown() override {
        globalTimeHandler.reset();
        PopulationTestBase::TearDown();
    }
    // Segments of thresholds 0.3, 0.1, 0.2 (IDs 0, 1, 2), communication mode 0.
    std::unique_ptr<s_liste> network(int rounds) {
        NetworkSetup s;
        s.typen = 2;
        s.overlap = 1.0;
        s.komm = 0;
        // The count is captured by value, since the network calls this after the function has
        // returned.
        s.numRoundsOfFirstMarket = [rounds] { return rounds; };
        s.permanentCrops = [] { return nullptr; };  // no table of perennial crops
        auto net = std::make_unique<s_liste>(settings(), globalTimeHandler, 1, s);
        net->readInputFromFile(fixture("network0.dat"));
        // The three segments share one file name, so each file must be read by addSegment before
        // the next write replaces it. IDs follow the order of adding, not the thresholds.
        for (double t : {0.3, 0.1, 0.2}) net->addSegment(write("s.dat", segmentText(t)));
        net->initInnovations();
        net->initExitStatistics();
        return net;
    }
    std::string innovationsFile() const { return testsupport::readFile(dir / "out" / "ptInnovationsInNetwork1.out"); }
};

}  // namespace

TEST_F(DiffusionTest, UsersExposureAndAccessibilityBySegment) {
    auto net = network(10);
    // 40 households in catchments 0 and 2, none in catchment 1 (no list);
    // 10 of them hold objects of innovation 3 (objects 102 and 103).
    IndexedHouseholds first(30, {{102, {6, 12.0, 600.0, 60.0}}, {103, {2, 4.0, 200.0, 20.0}}});
    IndexedHouseholds third(10, {{103, {2, 1.0, 100.0, 10.0}}});
    net->updateAccessibilityOfInnovations({&first, nullptr, &third});

    // One question per innovation, with all its object IDs together: 102 and 103 for innovation 3,
    // then 104 for innovation 7.
    EXPECT_EQ(first.asked, (std::vector<std::vector<int>>{{102, 103}, {104}}));
    // Row 1 belongs to the first period. Column 0 holds the households, 30 + 10 = 40, and column 1
    // + i the innovation of index i. For innovation 3 the users are 6 + 2 + 2 = 10, the area 12 +
    // 4 + 1 = 17, the gross margin 600 + 200 + 100 = 900 and the value added 60 + 20 + 10 = 90.
    EXPECT_DOUBLE_EQ(net->getUsers().getValue(1, 0), 40);
    EXPECT_DOUBLE_EQ(net->getUsers().getValue(1, 1), 10);
    EXPECT_DOUBLE_EQ(net->getArea().getValue(1, 1), 17.0);
    EXPECT_DOUBLE_EQ(net->getTotalGM().getValue(1, 1), 900.0);
    EXPECT_DOUBLE_EQ(net->getValueAdd().getValue(1, 1), 90.0);
    EXPECT_DOUBLE_EQ(net->getUsers().getValue(1, 2), 0);

    // Exposure 0.25: the lowest-threshold segment follows the calendar
    // (innovation 3 not before period 5); 0.2 opens it, 0.3 does not.
    EXPECT_EQ(net->getSegment(1)->getInnovationRow(0).accessible, 0);
    EXPECT_EQ(net->getSegment(2)->getInnovationRow(0).accessible, 1);
    EXPECT_EQ(net->getSegment(0)->getInnovationRow(0).accessible, 0);

    // Rows of every segment in chain order for period 1.
    const std::string text = innovationsFile();
    // The chain runs by ascending threshold, so segment 1 (0.1) comes first, then 2 and 0. A row
    // ends with the accessible flag and the exposure 10 / 40 = 0.25. Three segments with two
    // innovations give 6 rows.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "1\t1\t3\t5\t0\t0.250000\n");
    EXPECT_NE(text.find("2\t1\t3\t5\t1\t0.250000\n"), std::string::npos);
    EXPECT_NE(text.find("0\t1\t3\t5\t0\t0.250000\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);

    // The next step appends; the counts of the period are set anew.
    globalTimeHandler.nextPeriod();
    net->updateAccessibilityOfInnovations({&first, nullptr, &third});
    // Row 1 still holds the first period's 40 after the second step has filled row 2.
    EXPECT_DOUBLE_EQ(net->getUsers().getValue(1, 0), 40);
    EXPECT_DOUBLE_EQ(net->getUsers().getValue(2, 1), 10);
    const std::string appended = innovationsFile();
    EXPECT_EQ(std::count(appended.begin(), appended.end(), '\n'), 12);
}

TEST_F(DiffusionTest, NoHouseholdsMeansNoStatisticsAndNoOutput) {
    auto net = network(10);
    // An agent known to the statistics does not count as a household here; the number comes from
    // the lists alone.
    net->addAgentToStatistics(0, 5.0);
    IndexedHouseholds empty(0, {{102, {3, 1.0, 1.0, 1.0}}});
    net->updateAccessibilityOfInnovations({&empty});
    EXPECT_DOUBLE_EQ(net->getUsers().getValue(1, 0), 0);
    EXPECT_DOUBLE_EQ(net->getUsers().getValue(1, 1), 0);
    // With 0 households there is nothing to divide by, and the step ends before it asks for
    // holders: the 3 users of object 102 never show up.
    EXPECT_TRUE(empty.asked.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "ptInnovationsInNetwork1.out"));
}

TEST_F(DiffusionTest, LastPeriodRecordsButOpensNothing) {
    // With one round the first period is also the last. The exposure of 4 / 4 = 1 is above each of
    // the three thresholds, yet no segment opens innovation 3, while the counts and rows are still
    // written.
    auto net = network(1);
    IndexedHouseholds all(4, {{102, {4, 1.0, 1.0, 1.0}}});
    net->updateAccessibilityOfInnovations({&all});
    EXPECT_DOUBLE_EQ(net->getUsers().getValue(1, 1), 4);
    for (int id = 0; id < 3; ++id) EXPECT_EQ(net->getSegment(id)->getInnovationRow(0).accessible, 0);
    EXPECT_NE(innovationsFile().find("0\t1\t3\t5\t0\t"), std::string::npos);
}

TEST_F(DiffusionTest, ExitCountsRemainingAgentsAndResultBlocks) {
    auto net = network(10);
    for (int i = 0; i < 12; ++i) net->addAgentToStatistics(2, 1.5);
    globalTimeHandler.nextPeriod();  // period 1: column 2
    net->countFarmExit(1, 2);
    net->countFarmExit(1, 2);
    globalTimeHandler.nextPeriod();  // period 2: column 3
    net->countFarmExit(0, 2);
    net->countPlanningError(2);
    // Exits lower the column of their own period: 12 agents at the start, 12 - 2 = 10 after period
    // 1 and 10 - 1 = 9 after period 2.
    EXPECT_EQ(net->getRemainingAgentsOfSegment(1, 2), 12);
    EXPECT_EQ(net->getRemainingAgentsOfSegment(2, 2), 10);
    EXPECT_EQ(net->getRemainingAgentsOfSegment(3, 2), 9);

    std::FILE* f = std::tmpfile();
    // Segments are printed by ID here, not in chain order. The row of segment 2 shows the 9
    // remaining agents and the counts of the current period; the two exits of period 1 show only
    // in the remaining number.
    net->writeSegmentTable(f);
    // These go into the totals, the first figure of rows 06 and 07. No accessibility step has run,
    // so the innovations stay at 0. The shares in rows 10 to 13 start with 1 even where the total
    // is 0, as for rows 08 and 09.
    net->addUsers(4);
    net->addArea(8.0);
    net->writeInnovationTable(f);
    // A stream open for update must be repositioned between writing and reading.
    std::rewind(f);
    std::string text;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text += static_cast<char>(c);
    std::fclose(f);
    EXPECT_EQ(text,
              "15\t         1\t         0\t         0\t         0\t         0\t         0\n"
              "15\t         1\t         1\t         0\t         0\t         0\t         0\n"
              "15\t         1\t         2\t         9\t         1\t         0\t         1\n"
              "06\t         1\t         4\t         0\t         0\n"
              "07\t         1\t    8.0000\t    0.0000\t    0.0000\n"
              "08\t         1\t    0.0000\t    0.0000\t    0.0000\n"
              "09\t         1\t    0.0000\t    0.0000\t    0.0000\n"
              "10\t         1\t    1.0000\t    0.0000\t    0.0000\n"
              "11\t         1\t    1.0000\t    0.0000\t    0.0000\n"
              "12\t         1\t    1.0000\t    0.0000\t    0.0000\n"
              "13\t         1\t    1.0000\t    0.0000\t    0.0000\n");
}
