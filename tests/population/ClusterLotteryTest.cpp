#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PopulationTestSupport.h"
#include "agents/farm/FarmClusterHousehold.h"
#include "agents/farm/agentF.h"
#include "base/FormatText.h"
#include "control/RandomNumbers.h"
#include "population/c_liste.h"
#include "population/cluster.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "utilities/TimeHandler.h"

namespace {
// The household as the agent list hands it to its cluster.
struct Generated {
    explicit Generated(agentF& h) : view(h) {}
    operator ClusterHousehold&() { return view; }
    FarmClusterHousehold view;
};
}  // namespace

using poptest::fixture;
using testsupport::fatalMessageOf;

namespace {
// Two sex-age groups of the careers 10 and 20 (lifespan 3 in the basic
// population), two asset-lottery rows (an object and the liquidity row) and
// three fix-cost classes.
const char* kCluster =
    "2\n"
    "2 3\n"
    "10 0 0 3   30 0  70 1  100 2\n"
    "20 1 1 3   50 1  100 2  -1 -1\n"
    "2 2\n"
    "501 0 0.5   40 1  100 2\n"
    "9 -4 0      100 250  -1 -1\n"
    "3\n"
    "0 100 1\n"
    "10 200 2\n"
    "50 300 3\n";

class ClusterLotteryTest : public poptest::PopulationTestBase {
protected:
    void SetUp() override {
        PopulationTestBase::SetUp();
        // One network, population and cluster, as the households name them.
        write("input/dat/ptBData.dat", regiontest::BasicData{}.text());
        settings().readBasicData();
        settings().setMaxloop(10);
        pop.readInputFromFile(fixture("basic_pop.dat"));
    }
    ccluster& load(const std::string& text) {
        pop.addCCluster(write("clu.dat", text));
        return static_cast<ccluster&>(*pop.getCluster(pop.getLastClusterId()));
    }
    agentF household(int agentID, int fst) {
        return agentF(agentID, 0, 1, 0, 0, 0, fst, 0, -1, {0, 0}, globalPointers.farmServices(), settings());
    }

    c_liste pop{settings(), globalTimeHandler, currentRandomStream(), 0, poptest::basicSetup()};
};
}  // namespace

TEST_F(ClusterLotteryTest, ReadsGroupsLotteriesFixCostsAndPreparesTheRecord) {
    ccluster& c = load(kCluster);
    EXPECT_EQ(c.getNumberAgentsInCluster(), 2);
    ASSERT_EQ(c.getNumberSexAgeGroups(), 2);
    EXPECT_EQ(c.getSexAgeGroup(1).career, 20);
    EXPECT_EQ(c.getSexAgeGroup(1).sex, 1);
    const MatrixDouble& groups = c.getSexAgeLottery();
    ASSERT_EQ(groups.cols(), 40);
    EXPECT_EQ(groups.getValue(0, 4), 100.0);
    EXPECT_EQ(groups.getValue(1, 4), -1.0);
    EXPECT_EQ(groups.getValue(0, 39), -1.0);
    const MatrixDouble& assets = c.getAssetLottery();
    ASSERT_EQ(assets.rows(), 2);
    ASSERT_EQ(assets.cols(), 45);
    EXPECT_EQ(assets.getValue(0, 2), 0.5);
    EXPECT_EQ(assets.getValue(1, 4), 250.0);
    EXPECT_EQ(assets.getValue(1, 7), -1.0);
    EXPECT_EQ(assets.getValue(0, 43), 0.0);
    EXPECT_EQ(assets.getValue(0, 44), 0.0);
    // Record: a header row and one row per household; 8 + 2 + 2 columns.
    const MatrixDouble& d = c.getDistrib();
    ASSERT_EQ(d.rows(), 3);
    ASSERT_EQ(d.cols(), 12);
    EXPECT_EQ(d.getValue(0, 8), 0.0);
    EXPECT_EQ(d.getValue(0, 9), -1.0);
    EXPECT_EQ(d.getValue(0, 10), 501.0);
    EXPECT_EQ(d.getValue(0, 11), 9.0);
    EXPECT_EQ(d.getValue(2, 11), -1.0);
    EXPECT_EQ(c.getLotteryRowOfObject(9), 1);
    EXPECT_EQ(fatalMessageOf([&] { c.getLotteryRowOfObject(7); }),
              "Error: No object[7] found in lottery matrix[" + (dir / "clu.dat").string() + "]\n");

    // Fix-cost classes with lower bounds 0, 10, 50: the bound itself belongs
    // to the class below.
    for (auto [size, cost] : std::vector<std::pair<double, double>>{{10, 102}, {10.5, 204}, {80, 306}, {-5, 102}})
        EXPECT_DOUBLE_EQ(c.getFixCost(size, 2.0), cost) << size;
}

TEST_F(ClusterLotteryTest, ActualDataHoldsOnlyTheLeadingNumbers) {
    settings().setInputLt2(1);
    ccluster& c = load("1\n1 3\n10 0 0 3\n1 2\n9 -4 0\n0\n");
    EXPECT_EQ(c.getSexAgeLottery().rows(), 0);
    EXPECT_EQ(c.getAssetLottery().cols(), 5);
    EXPECT_EQ(c.getAssetLottery().getValue(0, 1), -4.0);
}

TEST_F(ClusterLotteryTest, ActualDataWithAnIdNoIntHoldsStopsOnTheInconsistentId) {
    // A population id of 2.4e16 in the per-farm data is compared as read and
    // reported without converting it out of the int range.
    settings().setInputLt2(1);
    ccluster& c = load("1\n1 3\n10 0 0 3\n1 2\n9 -4 0\n0\n");
    const int columns = c.getDistrib().cols();
    std::string text = "2\n";
    for (int i = 0; i < columns; ++i) text += "0 ";
    text += "\n1 24444444444444440";
    for (int i = 2; i < columns; ++i) text += " 0";
    write("input/dat/ptAssets0_" + std::to_string(pop.getLastClusterId()) + ".dat", text + "\n");
    EXPECT_NE(fatalMessageOf([&] { c.readAssetsFromFile(); }).find("Found inconsistent popID[-2147483648]"),
              std::string::npos);
}

// The actual data's counts are held like the lottery's: a row count the
// rest of the file cannot hold stops before the matrix is sized, and a
// household's members of a sex-age group below 0 or above the bound are
// refused naming the file, the group, the row and the value.
TEST_F(ClusterLotteryTest, ActualDataCountsBeyondTheirBoundsStopTheRun) {
    settings().setInputLt2(1);
    ccluster& c = load("1\n1 3\n10 0 0 3\n1 2\n9 -4 0\n0\n");
    const int columns = c.getDistrib().cols();
    const std::string name =
        (dir / ("input/dat/ptAssets0_" + std::to_string(pop.getLastClusterId()) + ".dat")).string();
    const auto rowsWith = [&](int rows, double members) {
        std::string text = std::to_string(rows) + "\n";
        for (int i = 0; i < columns; ++i) text += "0 ";
        text += "\n1 0 " + std::to_string(pop.getLastClusterId()) + " 0 0 0 0 0 ";
        text += formatText("%.0f", members);
        for (int i = 9; i < columns; ++i) text += " 0";
        return text + "\n";
    };
    write("input/dat/ptAssets0_" + std::to_string(pop.getLastClusterId()) + ".dat", rowsWith(2000000000, 1));
    EXPECT_EQ(fatalMessageOf([&] { c.readAssetsFromFile(); }),
              "Error when reading cluster file " + name +
                  ":\n2000000000 rows of the asset matrix announced, more than the rest of the file can hold\n");
    write("input/dat/ptAssets0_" + std::to_string(pop.getLastClusterId()) + ".dat", rowsWith(2, 2147483647.0));
    EXPECT_EQ(fatalMessageOf([&] { c.readAssetsFromFile(); }),
              "Error in " + name +
                  ": the value of sex-age group 1 in row 1 is 2147483647, more members of one sex-age group in a "
                  "household than the program takes; refused above 10000\n");
    write("input/dat/ptAssets0_" + std::to_string(pop.getLastClusterId()) + ".dat", rowsWith(2, -3.0));
    EXPECT_EQ(fatalMessageOf([&] { c.readAssetsFromFile(); }),
              "Error in " + name +
                  ": the value of sex-age group 1 in row 1 is -3, a negative number of members of one sex-age group "
                  "in a household; refused below 0\n");
    write("input/dat/ptAssets0_" + std::to_string(pop.getLastClusterId()) + ".dat", rowsWith(2, 10000.0));
    c.readAssetsFromFile();
    EXPECT_EQ(c.getAssetMatrix().getValue(1, 8), 10000.0);
}

// The population file's place of a career's lifespan is found by reading it
// again: a file gone by then is named alone, in the one form of the line.
TEST_F(ClusterLotteryTest, APopulationFileGoneBeforeItsPlaceIsNeededIsNamedAlone) {
    const std::string copy = (dir / "gone_pop.dat").string();
    std::filesystem::copy_file(fixture("basic_pop.dat"), copy);
    c_liste gone{settings(), globalTimeHandler, currentRandomStream(), 0, poptest::basicSetup()};
    gone.readInputFromFile(copy);
    std::filesystem::remove(copy);
    const std::string name = write("clu.dat", "1\n1 1\n10 0 0 4 100 1\n0 0\n0\n");
    const std::string message = fatalMessageOf([&] { gone.addCCluster(name); });
    EXPECT_NE(message.find(copy + ": the lifespan of career [10] is 3\nRead failed in " + copy + "\n"),
              std::string::npos)
        << message;
}

TEST_F(ClusterLotteryTest, InvalidClusterFilesStopTheRun) {
    const std::string twentyOne = [] {
        std::string s = "1\n1 21\n10 0 0 3";
        for (int i = 0; i < 42; ++i) s += " 1";
        return s + "\n0 0\n0\n";
    }();
    const std::string name = (dir / "clu.dat").string();
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {twentyOne, "Error: Lottery only implemented for 20 stages\nCheck input file: 21 stages in '" + name + "'\n"},
        {"1\n0 0\n1 21\n",
         "Error: Lottery only implemented for 20 stages\nCheck input file: 21 stages in '" + name + "'\n"},
        // A sex-age group's bounds are refused naming the file, the line and
        // the bound: the upper one, or the lower one when it is the bound
        // below 0.
        {"1\n1 1\n10 0 5 3 100 1\n0 0\n0\n",
         "Error when reading cluster file 0_0, SexAgeGroup[0]:\nInvalid age bounds 5, 3\nRead failed in " + name +
             ", line 3, at \"3\"\n"},
        {"1\n1 1\n10 0 -2 3 100 1\n0 0\n0\n",
         "Error when reading cluster file 0_0, SexAgeGroup[0]:\nInvalid age bounds -2, 3\nRead failed in " + name +
             ", line 3, at \"-2\"\n"},
        {"1\n1 1\n10 0 0 4 100 1\n0 0\n0\n",
         "Error when reading cluster file 0_0, SexAgeGroup[0]:\nUpper age bound 4 greater than  lifespan (3) of career "
         "[10]\nRead failed in " +
             name + ", line 3, at \"4\"\n" + fixture("basic_pop.dat") +
             ": the lifespan of career [10] is 3\nRead failed in " + fixture("basic_pop.dat") + ", line 5, at \"3\"\n"},
        {"1\n1 1\n77 0 0 0 100 1\n0 0\n0\n",
         "Error when reading cluster file 0_0, SexAgeGroup[0]:\nUpper age bound 0 greater than  lifespan (-1) of "
         "career "
         "[77]\nRead failed in " +
             name + ", line 3, at \"0\"\n" + fixture("basic_pop.dat") +
             ": no career of the population has careerID 77 (the 2 careers it lists: 10, 20)\nRead failed in " +
             fixture("basic_pop.dat") + ", line 1, at \"2\"\n"},
        {"1\n0 0\n0 0\n",
         "\nError[-1] when scanning input file\nCheck input variable[5]\nError when reading: "
         "numberRowsInFixCostMatrix\nEnd of file was reached\n" +
             testsupport::readFailedLine(name, 3)},
        // A value that cannot be read is named with its word and line: a
        // number with a separator glued to it is refused whole.
        {"1\n1; 1\n10 0 0 3 100 1\n0 0\n0\n",
         "\nError[0] when scanning input file\nCheck input variable[1]\nError when reading: numberSexAgeGroups, "
         "numberLotterySegments\nFound bad data format\nThe value 1; is not a number: \";\" follows 1 with no blank "
         "between them (a separator? Values are separated by blanks, tabs or line ends).\n" +
             testsupport::readFailedLine(name, 2, "1;")},
        // Counts the rest of the file cannot hold stop before anything is sized.
        {"1\n2000000000 1\n10 0 0 3\n", "Error when reading cluster file " + name +
                                            ":\n2000000000 sex-age groups announced, more than the rest of "
                                            "the file can hold\n"},
        {"1\n0 0\n2000000000 1\n5 0\n", "Error when reading cluster file " + name +
                                            ":\n2000000000 lottery objects announced, more than the rest of "
                                            "the file can hold\n"},
        {"1\n0 0\n0 0\n900000000\n1 2 3\n", "Error when reading cluster file " + name +
                                                ":\n900000000 fix-cost rows announced, more than the rest of "
                                                "the file can hold\n"},
        // Counts that size a household's members or the cluster's record of
        // households are held to their bounds when the file is read.
        {"1\n1 2\n10 0 0 3 50 1 100 10001\n0 0\n0\n",
         "Error in " + name +
             ": the value of stage 2 of sex-age group 1 is 10001, more members of one sex-age group in a household "
             "than the program takes; refused above 10000\n"},
        // A negative number of members in a used stage stops the run; the
        // stages not used hold -1 -1 and pass (the first group of the
        // second case).
        {"1\n1 2\n10 0 0 3 50 1 100 -3\n0 0\n0\n",
         "Error in " + name +
             ": the value of stage 2 of sex-age group 1 is -3, a negative number of members of one sex-age group in "
             "a household; refused below 0\n"},
        {"1\n2 3\n10 0 0 3 100 1 -1 -1 -1 -1\n20 1 1 3 30 -0.5 100 1 -1 -1\n0 0\n0\n",
         "Error in " + name +
             ": the value of stage 1 of sex-age group 2 is -0.5, a negative number of members of one sex-age group "
             "in a household; refused below 0\n"},
        {"100001\n0 0\n0 0\n0\n", "Error in " + name +
                                      ": numberAgentsInCluster is 100001, more households in one cluster than the "
                                      "program takes; refused above 100000\n"},
        {"1\n0 0\n1 1\n5 0 x\n",
         "\nError[0] when scanning input file\nCheck input variable[7]\nError when reading: asset lottery\nFound bad "
         "data format\n" +
             testsupport::readFailedLine(name, 4, "x")},
    };
    for (const Case& c : cases) {
        c_liste fresh{settings(), globalTimeHandler, currentRandomStream(), 0, poptest::basicSetup()};
        fresh.readInputFromFile(fixture("basic_pop.dat"));
        write("clu.dat", c.text);
        EXPECT_EQ(fatalMessageOf([&] { fresh.addCCluster(name); }), c.message) << c.text;
    }
    // The bounds themselves are taken.
    EXPECT_EQ(load("100000\n1 1\n10 0 0 3 100 10000\n0 0\n0\n").getSexAgeLottery().getValue(0, 1), 10000.0);
    // Twenty stages fill all forty columns; bounds 0 and 0 are valid.
    std::string twenty = "1\n1 20\n10 0 0 0";
    for (int i = 0; i < 40; ++i) twenty += " " + std::to_string(i + 1);
    ccluster& c = load(twenty + "\n0 0\n0\n");
    EXPECT_EQ(c.getSexAgeLottery().getValue(0, 39), 40.0);
}

// The draw maps 100 x u of the run's generator to the first class whose
// upper bound lies above it; a draw beyond the last bound gives 0 and warns.
TEST_F(ClusterLotteryTest, LotteryDrawsFollowTheGeneratorsNumbers) {
    ccluster& c = load(kCluster);
    MatrixDouble lottery(2, 6);
    const double rows[2][6] = {{30, 1, 70, 2, 100, 3}, {30, 1, 60, 2, -1, -1}};
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 6; ++k) lottery.setValue(r, k, rows[r][k]);
    auto restart = [] {
        resetRandomGenerator();
        setRandomState(-41);
    };
    restart();
    std::vector<double> u;
    for (int i = 0; i < 200; ++i) u.push_back(100.0 * uniformRandom(getRandomState()));
    restart();
    int warnings = 0;
    for (int i = 0; i < 200; ++i) {
        const int row = i % 2;
        const double p = u[static_cast<std::size_t>(i)];
        double expected = p < 30 ? 1 : p < (row == 0 ? 70 : 60) ? 2 : row == 0 ? 3 : 0;
        if (row == 1 && p >= 60) ++warnings;
        EXPECT_EQ(c.drawFromLottery(lottery, row, 0, 3), expected) << i;
    }
    ASSERT_GT(warnings, 0);
    EXPECT_NE(errorLog().find("Warning: Bad lottery input - highest upper bound is inconsistent\n"), std::string::npos);
}

TEST_F(ClusterLotteryTest, HouseholdsBeyondTheExpectedNumberEnlargeTheRecord) {
    ccluster& c = load(kCluster);
    for (int i = 0; i < 3; ++i) c.countGeneratedAgent();
    EXPECT_EQ(c.getNumberAgentsGenerated(), 3);
    ASSERT_EQ(c.getDistrib().rows(), 4);
    EXPECT_EQ(c.getDistrib().getValue(3, 0), 0.0);
    EXPECT_EQ(c.getDistrib().getValue(3, c.getDistrib().cols() - 1), 0.0);
    EXPECT_EQ(c.getDistrib().getValue(0, 10), 501.0);
    EXPECT_EQ(c.getDistrib().getValue(1, c.getDistrib().cols() - 1), -1.0);
    setRandomState(-7);
    for (int i = 0; i < 3; ++i) {
        agentF h = household(i, 100 + i);
        c.assignFamMembers(Generated(h), pop, 17);
    }
    agentF fourth = household(3, 103);
    EXPECT_EQ(fatalMessageOf([&] { c.assignFamMembers(Generated(fourth), pop, 17); }),
              "Error Agent[3][1] in Cluster[0][0]: Matrix overflow\nlastRow[4] -- number of rows in 'distrib'[4]\n");
}

TEST_F(ClusterLotteryTest, MembersFollowTheGroupsAndAreRecorded) {
    ccluster& c = load(kCluster);
    setRandomState(-11);
    for (int i = 0; i < 2; ++i) {
        agentF h = household(i + 4, 200 + i);
        c.assignFamMembers(Generated(h), pop, 17);
        const MatrixDouble& d = c.getDistrib();
        const int row = 1 + i;
        const std::vector<double> leading = {17, 0, 0, 0, double(i + 4), double(200 + i), 1, 0};
        for (int k = 0; k < 8; ++k) EXPECT_EQ(d.getValue(row, k), leading[static_cast<std::size_t>(k)]) << k;
        const int n0 = static_cast<int>(d.getValue(row, 8));
        const int n1 = static_cast<int>(d.getValue(row, 9));
        EXPECT_TRUE(n0 >= 0 && n0 <= 2);
        EXPECT_TRUE(n1 >= 1 && n1 <= 2);
        const hh_list& members = h.getHousehold();
        EXPECT_EQ(members.getNumMembers(), n0 + n1);
        EXPECT_EQ(h.getNumberOfFamilyMembers(), n0 + n1);
        EXPECT_EQ(members.countMembersBySexAndAge(0, 0, 3), n0);
        EXPECT_EQ(members.countMembersBySexAndAge(1, 1, 3), n1);
        for (const hhmember* m = members.getFirstMember(); m; m = m->getNext()) EXPECT_EQ(m->isHead(), 0);
    }
}

TEST_F(ClusterLotteryTest, ImplausibleDrawsAreRepeatedUpToTheLimit) {
    settings().setSpeclMdl(4);
    // Only one member of sex 0: never plausible (no member of sex 1).
    ccluster& c = load("10\n1 1\n10 0 2 2 100 1\n0 0\n0\n");
    agentF h = household(0, 1);
    for (int limit : {1, 2, 5}) {
        settings().setMaxloop(limit);
        EXPECT_EQ(fatalMessageOf([&] { c.assignFamMembers(Generated(h), pop, 17); }),
                  "Error Agent[0][1] in Cluster[0][0]: MAXLOOP[" + std::to_string(limit) +
                      "] reached in assignFamMembers()\n");
        EXPECT_EQ(h.getHousehold().getNumMembers(), 0);
    }
}

TEST_F(ClusterLotteryTest, DrawnAgesNeverReachTheCareersLifespan) {
    ccluster& c = load("1\n1 1\n10 0 3 3 100 1\n0 0\n0\n");
    agentF h = household(0, 1);
    EXPECT_EQ(fatalMessageOf([&] { c.assignFamMembers(Generated(h), pop, 17); }),
              "Error Agent[0][1] in Cluster[0][0]: drawn age 3 of SexAgeGroup[0] is not below the lifespan (3) of "
              "career [10]\nCheck the age bounds in cluster file '" +
                  (dir / "clu.dat").string() + "'\n");
}

TEST_F(ClusterLotteryTest, RecordFileHoldsTheLegendAndTheMatrix) {
    ccluster& c = load(kCluster);
    const std::string path = (dir / "out" / "rec.lt2").string();
    c.writeAssetAssignments(path);
    const std::string text = testsupport::readFile(path);
    EXPECT_EQ(text.rfind("File containing asset assignments in cluster[0][0]\n", 0), 0u);
    EXPECT_NE(text.find("not fulfilled\n\n\n"), std::string::npos);
    EXPECT_NE(text.find("        -1.0000\t       501.0000\t         9.0000\t\n"), std::string::npos);
    EXPECT_EQ(fatalMessageOf([&] { c.writeAssetAssignments((dir / "none" / "x").string()); }),
              "Error when writing " + (dir / "none" / "x").string() + "\nNo such file or directory\n");
}

// The echo of a cluster read under test flag 1 names population and cluster
// with a separator between them.
TEST_F(ClusterLotteryTest, EchoFileNamesPopulationAndClusterApart) {
    settings().setTestFlag(1);
    std::filesystem::create_directories(dir / "out" / "test");
    const std::string printed = testsupport::capturedStdout([&] { load(kCluster); });
    const std::filesystem::path echo = dir / "out" / "test" / "Cluster0_0.tst";
    EXPECT_NE(printed.find(" Test1  --> :  Writing cluster to file: " + echo.string() + "\n"), std::string::npos)
        << printed;
    EXPECT_TRUE(std::filesystem::exists(echo));
}
