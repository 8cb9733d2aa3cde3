// The table of perennial crops: reading, per-age values, annuities over the
// remaining life, management groups, the period's cost update, the echo
// files and every failure of the reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "crops/cultivo.h"
#include "utilities/MatrixDouble.h"
#include "utilities/TimeHandler.h"

using testsupport::fatalMessageOf;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Three perennials (IDs 101, 102, 103; life spans 4, 1, 2), two labour and
// one machinery constraint, groups {101, 103} and {102}.
std::string fixture() { return testsupport::dataPath("crops/PerennialCrops.dat"); }

// Each test gets a temporary directory that also serves as the output directory, so echo files
// stay inside it. Input texts are written to PCrops.dat there; load reads one directly, while
// readText hands back the fatal message the read ends in.
class PerennialCropsTest : public testsupport::TempDirTest {
protected:
    PerennialCropsTest() : TempDirTest("tevra_perennial") {}
    void SetUp() override {
        // Echo files go to out/test below the output directory, so that folder must exist before a
        // read under test flag 1; otherwise opening the echo would itself stop the run.
        std::filesystem::create_directories(dir / "out" / "test");
        s().setOUTDIR(dir.string());
    }
    // Meant for texts that should be read to the end: nothing here catches a fatal error, so a
    // faulty text belongs in readText instead.
    void load(const std::string& text, cultivo& crops) {
        const std::string path = temp.file("PCrops.dat");
        writeFile(path, text);
        crops.readInputFromFile(path);
    }
    // Uses the same file name as load. The expected messages in the failure tests are built from
    // temp.file("PCrops.dat"), so renaming the file here means renaming it there too.
    std::string readText(const std::string& text, cultivo& crops) {
        const std::string path = temp.file("PCrops.dat");
        writeFile(path, text);
        return fatalMessageOf([&] { crops.readInputFromFile(path); });
    }
    std::string echoFile(const std::string& name) const { return (dir / "out" / "test" / name).string(); }
};

// The scan check's message, with `where` its line on the place of the read.
std::string scanError(int result, int position, const std::string& label, const std::string& where) {
    // The result is that of the failed conversion: -1 at the end of the file, 0 when a word stands
    // where a number belongs. The position counts from zero over the values of the whole file, not
    // per line. For "1 x" the first count is position 0 and the unreadable one position 1. Only
    // the end-of-file case gets the extra sentence.
    std::string text = "\nError[" + std::to_string(result) + "] when scanning input file\nCheck input variable[" +
                       std::to_string(position) + "]\nError when reading: " + label + "\n";
    if (result == -1) text += "Because it reaches EOF.\n";
    return text + where;
}

}  // namespace

// Crops are addressed by position in file order, not by ID: 101, 102 and 103 sit at positions 0, 1
// and 2, and an unknown ID gives -1. The value getters below take that position and an age counted
// from 0.
TEST_F(PerennialCropsTest, ReadsEveryPerennialWithItsAgeTable) {
    cultivo crops(settings(), globalTimeHandler, 1, 1.0);
    crops.readInputFromFile(fixture());
    EXPECT_EQ(crops.getNumberOfCrops(), 3);
    EXPECT_EQ(crops.getNumberOfLaborConstraints(), 2);
    EXPECT_EQ(crops.getNumberOfMachineryConstraints(), 1);
    EXPECT_EQ(crops.getIndexOfObjectId(101), 0);
    EXPECT_EQ(crops.getIndexOfObjectId(103), 2);
    EXPECT_EQ(crops.getIndexOfObjectId(104), -1);
    EXPECT_TRUE(crops.hasObjectId(102));
    EXPECT_FALSE(crops.hasObjectId(0));

    struct Case {
        const char* what;
        double got;
        double expected;
    };
    // Costs are the sum of first and second cost at the same age: 100 + 10 = 110 for crop 101 at
    // age 1. With a life span of 4 its valid ages are 0 to 3, so age 4 is already outside; crop
    // 102 lives one year and has only age 0.
    const Case cases[] = {
        {"yield 101 age 1", crops.getYieldLevel(0, 1), 0.5},
        {"first cost 101 age 0", crops.getFirstCost(0, 0), 300},
        {"second cost 101 age 3", crops.getSecondCost(0, 3), 10},
        {"costs 101 age 1", crops.getCosts(0, 1), 110},
        {"labour 0 of 101 age 1", crops.getLaborDemandInLevel(0, 1, 0), 15},
        {"labour 1 of 101 age 1", crops.getLaborDemandInLevel(0, 1, 1), 5},
        {"machinery 0 of 101 age 2", crops.getMachineryDemandInLevel(0, 2, 0), 2},
        {"machinery 0 of 102", crops.getMachineryDemandInLevel(1, 0, 0), 7},
        {"max yield 101", crops.getMaxYieldLevel(0), 1},
        {"max yield 103", crops.getMaxYieldLevel(2), 1},
        // Unknown positions and ages outside the life span give -1.
        {"age at life span", crops.getYieldLevel(0, 4), -1},
        {"negative age", crops.getFirstCost(0, -1), -1},
        {"position past the end", crops.getSecondCost(3, 0), -1},
        {"position -1", crops.getCosts(-1, 0), -1},
        {"labour at unknown position", crops.getLaborDemandInLevel(-1, 0, 0), -1},
        {"labour past the life span", crops.getLaborDemandInLevel(1, 1, 0), -1},
        {"max yield unknown", crops.getMaxYieldLevel(5), -1},
    };
    // The label is printed with a mismatch, since the line number is the same for all rows of the
    // table.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.expected) << c.what;
}

// An unknown crop or age is answered with -1, but a level outside the constraints is fatal. The
// check guards both ends of the range and also applies when the demand is requested as an annuity.
TEST_F(PerennialCropsTest, LevelsOutsideTheConstraintsStopTheRun) {
    cultivo crops(settings(), globalTimeHandler, 1, 1.0);
    crops.readInputFromFile(fixture());
    const std::string labour = "Error in <cultivo::getLaborDemandInLevel>\nRequested labor demand for level %d\n";
    const std::string machinery =
        "Error in <cultivo::getMachineryDemandInLevel>\nRequested machinery demand for level %d\n";
    // Takes the template by value, so the replacement changes a copy and the two message texts can
    // be reused for several levels.
    auto with = [](std::string text, int level) { return text.replace(text.find("%d"), 2, std::to_string(level)); };
    // Level 2 would be the machinery row: a labour level beyond the labour rows is refused.
    EXPECT_EQ(fatalMessageOf([&] { crops.getLaborDemandInLevel(0, 0, 2); }), with(labour, 2));
    EXPECT_EQ(fatalMessageOf([&] { crops.getLaborDemandInLevel(0, 0, -1); }), with(labour, -1));
    EXPECT_EQ(fatalMessageOf([&] { crops.getAnnuityOfLaborDemand(0.05, 0, 0, 3); }), with(labour, 3));
    EXPECT_EQ(fatalMessageOf([&] { crops.getMachineryDemandInLevel(0, 0, 1); }), with(machinery, 1));
    EXPECT_EQ(fatalMessageOf([&] { crops.getAnnuityOfMachineryDemand(0.05, 0, 0, -1); }), with(machinery, -1));
}

// An annuity discounts the values from the given age to the last one and spreads the sum evenly
// over the remaining years with the factor r / (1 - (1 + r)^-n). At a rate of 0 that factor is 0 /
// 0, so the expected answer there is the plain average, as in (0.5 + 1 + 1) / 3.
TEST_F(PerennialCropsTest, AnnuitiesOverTheRemainingLife) {
    cultivo crops(settings(), globalTimeHandler, 1, 1.0);
    crops.readInputFromFile(fixture());
    struct Case {
        const char* what;
        double got;
        double expected;
    };
    // Start-of-year payments are discounted one year less than end-of-year ones. First cost from
    // age 2 at 10%: 50 + 50 / 1.1 = 95.4545, times the two-year factor 0.57619, gives 55. Second
    // cost counts as an end-of-year payment, so a constant 10 stays 10, and the combined costs
    // come to 65 rather than 66.
    const Case cases[] = {
        // End-of-year payments: yield level 0, 0.5, 1, 1.
        {"yield from age 0 at 5%", crops.getAnnuityOfYieldLevel(0.05, 0, 0), 0.6035207795597569},
        {"yield from age 1 at 0: plain average", crops.getAnnuityOfYieldLevel(0.0, 0, 1), 2.5 / 3},
        {"yield at the last age equals the value", crops.getAnnuityOfYieldLevel(0.07, 0, 3), 1.0},
        {"second cost constant", crops.getAnnuityOfSecondCost(0.05, 0, 0), 10.0},
        {"labour 0 from age 1 at 5%", crops.getAnnuityOfLaborDemand(0.05, 0, 1, 0), 11.748612212529729},
        {"machinery of 103 at 0", crops.getAnnuityOfMachineryDemand(0.0, 2, 0, 0), 0.0},
        // Start-of-year payments: first cost 300, 100, 50, 50.
        {"first cost from age 0 at 5%", crops.getAnnuityOfFirstCost(0.05, 0, 0), 136.43209303674473},
        {"first cost from age 2 at 10%", crops.getAnnuityOfFirstCost(0.1, 0, 2), 55.0},
        {"life span 1: (1 + r) v(0)", crops.getAnnuityOfFirstCost(0.05, 1, 0), 1.05 * 40},
        {"costs: first plus second", crops.getAnnuityOfCosts(0.1, 0, 2), 55.0 + 10.0},
        // Unanswerable requests.
        {"age past the life span", crops.getAnnuityOfYieldLevel(0.05, 1, 1), -1},
        {"negative age", crops.getAnnuityOfFirstCost(0.05, 0, -1), -1},
        {"position -1", crops.getAnnuityOfCosts(0.05, -1, 0), -1},
        {"position past the end", crops.getAnnuityOfSecondCost(0.05, 3, 0), -1},
        {"labour at unknown position", crops.getAnnuityOfLaborDemand(0.05, 7, 0, 0), -1},
    };
    // The expected annuities are rounded decimals, so they are compared within a tolerance instead
    // of exactly.
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-9) << c.what;
}

// Minus one doubles as the answer for "no value", so a stored -1 within the remaining life makes
// the whole annuity -1 instead of entering the sum.
TEST_F(PerennialCropsTest, AnnuityOfAValueOfMinusOneCannotBeAnswered) {
    cultivo crops(settings(), globalTimeHandler, 1, 1.0);
    // One crop with ID 9 and a life span of 3. The rows are yield, first cost, second cost, labour
    // and machinery, with one column per age, so the -1 is the first cost at age 1.
    load("1 1 1 0\n9\n100 3\n1 1 1\n5 -1 5\n0 0 0\n0 0 0\n0 0 0\n", crops);
    EXPECT_EQ(crops.getAnnuityOfFirstCost(0.05, 0, 0), -1.0);
    // Only age 2 remains, and a single start-of-year payment of 5 grows by one year's interest: 5
    // * 1.05.
    EXPECT_DOUBLE_EQ(crops.getAnnuityOfFirstCost(0.05, 0, 2), 5.25);  // the -1 lies before age 2
    EXPECT_EQ(crops.getAnnuityOfCosts(0.05, 0, 1), -1.0);
    EXPECT_EQ(crops.getCosts(0, 1), -1.0);
    EXPECT_NEAR(crops.getAnnuityOfYieldLevel(0.05, 0, 0), 1.0, 1e-12);
}

// The deficit of a year is its costs minus the product of the first two arguments and the yield
// level. The result is the largest single deficit, not the total, among the years before the first
// one that covers its costs.
TEST_F(PerennialCropsTest, LargestInitialDeficitCoversTheLeadingLossYears) {
    cultivo crops(settings(), globalTimeHandler, 1, 1.0);
    crops.readInputFromFile(fixture());
    // 101: costs 310, 110, 60, 60 against revenue p y times 0, 0.5, 1, 1.
    EXPECT_DOUBLE_EQ(crops.getLargestInitialDeficit(100, 10, 0), 310);
    EXPECT_DOUBLE_EQ(crops.getLargestInitialDeficit(0, 10, 0), 310);     // never covered: all ages
    EXPECT_DOUBLE_EQ(crops.getLargestInitialDeficit(1, 10, 0), 310);     // 310, 105, 50, 50
    EXPECT_DOUBLE_EQ(crops.getLargestInitialDeficit(0.01, 10, 2), 9.9);  // 103: 10 - 0.1 twice
    // 102: first year already covers its costs.
    EXPECT_DOUBLE_EQ(crops.getLargestInitialDeficit(100, 10, 1), 0);
    // A position past the end gives 0 here, unlike the value getters, which give -1.
    EXPECT_DOUBLE_EQ(crops.getLargestInitialDeficit(100, 10, 9), 0);

    // A deficit below the smallest amount of money ends the leading years.
    cultivo coarse(settings(), globalTimeHandler, 1, 0.01);  // smallest amount 100
    coarse.readInputFromFile(fixture());
    EXPECT_DOUBLE_EQ(coarse.getLargestInitialDeficit(0.011, 10, 0), 310);  // 310, 109.945, 59.89: stops at 59.89
    EXPECT_DOUBLE_EQ(coarse.getLargestInitialDeficit(0.1, 10, 2), 0);      // 9.9 < 100
}

// A switch is possible only between members of the same group, and the column belongs to the
// ordered pair: from 101 to 103 is another column than from 103 to 101.
TEST_F(PerennialCropsTest, ManagementGroupsSwitchPerennialsThroughTheirColumns) {
    cultivo crops(settings(), globalTimeHandler, 1, 1.0);
    crops.readInputFromFile(fixture());
    // Starts with an entry of its own because getSwitchingObjects appends to the vector without
    // clearing it; the return value counts just the added objects. The object asked about is not
    // among them.
    std::vector<int> objects{7};
    EXPECT_EQ(crops.getSwitchingObjects(101, objects), 1);
    EXPECT_EQ(objects, (std::vector<int>{7, 103}));
    EXPECT_EQ(crops.getSwitchingObjects(102, objects), 0);  // alone in its group
    EXPECT_EQ(crops.getSwitchingObjects(555, objects), 0);  // in no group
    EXPECT_EQ(objects, (std::vector<int>{7, 103}));

    EXPECT_EQ(crops.getLpColumnForSwitchingObjects(101, 103), 57);
    EXPECT_EQ(crops.getLpColumnForSwitchingObjects(103, 101), 58);
    EXPECT_EQ(crops.getLpColumnForSwitchingObjects(101, 102), -1);  // other group
    // An object that is in no group is fatal as the source of a switch, whereas a target from
    // another group merely gives -1.
    EXPECT_EQ(fatalMessageOf([&] { crops.getLpColumnForSwitchingObjects(555, 101); }),
              "Error in <getLpColumnForSwitchingObjects>Cannot find group index for object[555]\nCheck perennial "
              "crops input file\n");

    cultivo noGroups(settings(), globalTimeHandler, 1, 1.0);
    load("1 1 1 0\n9\n100 1\n1\n2\n3\n4\n5\n", noGroups);
    std::vector<int> none;
    EXPECT_EQ(noGroups.getSwitchingObjects(9, none), 0);
    EXPECT_TRUE(none.empty());
    // Without any groups even an object that belongs to none gets -1 instead of the fatal error.
    EXPECT_EQ(noGroups.getLpColumnForSwitchingObjects(9, 9), -1);
}

TEST_F(PerennialCropsTest, GroupIndexOutOfRangeStopsTheRun) {
    // Two groups allow the indices 0 and 1; the loop below tries the first value beyond either
    // end.
    PermCropCultivationPractices groups(2);
    groups.addObjectToGroup(5, 1);
    // The second entry is made in the lower group on purpose: the lookup goes by group index and
    // not by the order of insertion, so it finds 0 although group 1 was filled first.
    groups.addObjectToGroup(5, 0);
    EXPECT_EQ(groups.getGroupOfObject(5), 0);  // the first group in group order
    EXPECT_EQ(groups.getGroupOfObject(6), -1);
    for (const int bad : {2, -1})
        EXPECT_EQ(fatalMessageOf([&] { groups.addObjectToGroup(8, bad); }),
                  "Error in <PermCropCultivationPractices>: access over/underflow\nAttempted to put object[8] into "
                  "group[" +
                      std::to_string(bad) + "] while number of groups is 2\nCheck perennial crops input file\n");
}

// The relative cost multiplies both cost rows of the crop named by the object ID, at the ages
// checked here; yields, labour and machinery keep their values.
TEST_F(PerennialCropsTest, CostUpdateRescalesFromTheTableAsRead) {
    cultivo crops(settings(), globalTimeHandler, 1, 1.0);
    crops.readInputFromFile(fixture());
    // Column 0 MILP column, 1 relative cost, 2 object ID.
    MatrixDouble relative(4, 3);
    // The rows with IDs -1 and 999 match no perennial and must be passed over. The other two scale
    // crop 101 by 1.1 and crop 102 by 0.5.
    const double rows[4][3] = {{12, 1.1, 101}, {13, 3.0, -1}, {14, 5.0, 999}, {15, 0.5, 102}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) relative.setValue(r, c, rows[r][c]);
    crops.updateProductionCosts(relative);
    // The factor applies to the costs as read, not to the current ones: 300 * 1.1 = 330 after both
    // calls, where compounding would give 363.
    crops.updateProductionCosts(relative);  // a second call does not compound
    EXPECT_DOUBLE_EQ(crops.getFirstCost(0, 0), 330);
    EXPECT_DOUBLE_EQ(crops.getSecondCost(0, 3), 11);
    EXPECT_DOUBLE_EQ(crops.getFirstCost(1, 0), 20);
    EXPECT_DOUBLE_EQ(crops.getSecondCost(1, 0), 2.5);
    EXPECT_DOUBLE_EQ(crops.getFirstCost(2, 1), 10);  // 103 has no factor
    EXPECT_DOUBLE_EQ(crops.getYieldLevel(0, 1), 0.5);
    EXPECT_DOUBLE_EQ(crops.getLaborDemandInLevel(0, 0, 0), 20);
    EXPECT_DOUBLE_EQ(crops.getMachineryDemandInLevel(1, 0, 0), 7);
    // The update writes its echo only under test flag 1, which is not set here.
    EXPECT_FALSE(std::filesystem::exists(echoFile("PCropsUpdated1.tst")));
}

// A third constructor argument of 0 turns the module off. Reading then returns before the file is
// opened, so even a path that does not exist causes no failure.
TEST_F(PerennialCropsTest, SwitchedOffReadsNothingAndIgnoresCosts) {
    cultivo crops(settings(), globalTimeHandler, 0, 1.0);
    s().setTestFlag(1);
    const std::string printed =
        testsupport::capturedStdout([&] { crops.readInputFromFile(temp.file("no such file.dat")); });
    EXPECT_EQ(printed, "Info: no permanent crops module defined\n");
    EXPECT_EQ(crops.getNumberOfCrops(), 0);
    EXPECT_FALSE(crops.hasObjectId(101));
    MatrixDouble relative(1, 3);
    relative.setValue(0, 1, 2.0);
    relative.setValue(0, 2, 101);
    crops.updateProductionCosts(relative);
    // The table is empty, so the update has nothing to scale and the getter answers as for an
    // unknown position.
    EXPECT_EQ(crops.getFirstCost(0, 0), -1.0);
}

TEST_F(PerennialCropsTest, EchoFilesUnderTestFlagOne) {
    s().setTestFlag(1);
    cultivo crops(settings(), globalTimeHandler, 1, 1.0);
    const std::string path = temp.file("PCrops.dat");
    // Crops 7 (two ages) and 8 (one age) form one group. After the group line comes its square
    // matrix of LP columns: the row is the crop switched from, the column the crop switched to,
    // with -1 on the diagonal.
    writeFile(path, "2 1 1 1\n7\n12.5 2\n1 2\n3 4\n5 6\n7 8\n9 10\n8\n4 1\n1\n0\n0\n0\n0\n2 7 8\n-1 31\n32 -1\n");
    const std::string printed = testsupport::capturedStdout([&] { crops.readInputFromFile(path); });
    const std::string echo = echoFile("PCrops.tst");
    EXPECT_EQ(printed, " Test1  --> :  Reading permanent crops from file: " + path +
                           "\n Test1  --> :  Writing permanent crops to file: " + echo + "\n");
    // The echo is compared character by character, including number widths and trailing tabs, so
    // any change of the output format must be repeated here.
    const std::string table =
        "Number PCrops\t2\nNumber labor demands\t1\nNumber machinery demands\t1\nNumber management groups\t1\n"
        "\nPCropID\t7\nPP\t12.500000\nSp\t2\n\n"
        "         1.0000\t         2.0000\t\n         3.0000\t         4.0000\t\n         5.0000\t         6.0000\t\n"
        "         7.0000\t         8.0000\t\n         9.0000\t        10.0000\t\n"
        "\nPCropID\t8\nPP\t4.000000\nSp\t1\n\n"
        "         1.0000\t\n         0.0000\t\n         0.0000\t\n         0.0000\t\n         0.0000\t\n"
        "\nnumManagementGroups\t1\n2\t           7.00\t           8.00\n\n"
        "        -1.0000\t        31.0000\t\n        32.0000\t        -1.0000\t\n\n";
    EXPECT_EQ(readFile(echo), table);

    // The update echo is named after the coming period.
    MatrixDouble relative(1, 3);
    relative.setValue(0, 0, 3);
    relative.setValue(0, 1, 2.0);
    relative.setValue(0, 2, 8);
    // Only crop 8 has a factor, so the block of crop 7 must appear in the update echo with its
    // costs as read.
    crops.updateProductionCosts(relative);
    const std::string updated = readFile(echoFile("PCropsUpdated1.tst"));
    EXPECT_NE(updated.find("\nPCropID\t7\nPP\t12.500000\nSp\t2\n\n         1.0000\t         2.0000\t\n         "
                           "3.0000\t         4.0000\t\n"),
              std::string::npos);
    EXPECT_DOUBLE_EQ(crops.getFirstCost(0, 1), 4.0);

    testsupport::capturedStdout([&] { crops.printTable(); });
    const std::string listing = testsupport::capturedStdout([&] { crops.printTable(); });
    // A search from the back limited to position 0 can match only at the start, so this asks
    // whether the listing begins with the text.
    EXPECT_EQ(listing.rfind("Array mit 2 Dauerkulturen:\nNr.[0] Code [7] ASK[12.500000] Nutz.[2]\n", 0), 0u);
    EXPECT_NE(listing.find("Ende des Arrays"), std::string::npos);
}

TEST_F(PerennialCropsTest, ExogenousLandUseFlattensTheTables) {
    // Under this flag the values checked become 1 for yield and 0 for cost and labour, whatever
    // the file holds; crop 101 has a first cost of 300 at age 0 in the fixture.
    s().setTestFlag(69);
    cultivo crops(settings(), globalTimeHandler, 1, 1.0);
    crops.readInputFromFile(fixture());
    EXPECT_EQ(crops.getYieldLevel(0, 0), 1.0);
    EXPECT_EQ(crops.getFirstCost(0, 0), 0.0);
    EXPECT_EQ(crops.getLaborDemandInLevel(0, 1, 1), 0.0);
    MatrixDouble relative(1, 3);
    relative.setValue(0, 1, 3.0);
    relative.setValue(0, 2, 101);
    crops.updateProductionCosts(relative);
    // Had only the current table been flattened, the factor of 3 would bring back 3 * 300 = 900.
    EXPECT_EQ(crops.getFirstCost(0, 0), 0.0);  // the base is flattened as well
}

TEST_F(PerennialCropsTest, FaultyFilesStopTheRun) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // Builds the line that names the place of the read: the file, the line and the offending
    // token. The token stays empty when the file simply ends.
    const auto at = [&](int line, const std::string& token = {}) {
        return testsupport::readFailedLine(temp.file("PCrops.dat"), line, token);
    };
    // Positions follow from the file's layout: four counts, then for a crop its ID, price and life
    // span, then its age table. With one labour and one machinery row the table has 5 rows, so for
    // one crop with one age it fills positions 7 to 11 and the first group size is position 12. A
    // trailing line break does not advance the reported line.
    const Case cases[] = {
        {"no labour constraint", "1 0 1 0\n",
         "Error in cultivo::readInputFromFile()\nFound 0 labor constraints in 'PCrops' input file\nAt least 1 "
         "constraint with zero coefficients must de defined\n" +
             at(1, "0")},
        {"no machinery constraint", "1 1\n-1 0\n",
         "Error in cultivo::readInputFromFile()\nFound -1 machinery constraints in 'PCrops' input file\nAt least 1 "
         "constraint with zero coefficients must de defined\n" +
             at(2, "-1")},
        {"empty file", "", scanError(-1, 0, "numberCrops", at(1))},
        {"word for a count", "1 x", scanError(0, 1, "numLaborConstraints", at(1, "x"))},
        {"missing group count", "1 1 1", scanError(-1, 3, "numGroups", at(1))},
        {"missing object ID", "1 1 1 0\n", scanError(-1, 4, "object ID", at(1))},
        {"missing life span", "1 1 1 0\n5 100", scanError(-1, 6, "purchasePrice, lifeSpan", at(2))},
        {"word for the price", "1 1 1 0\n5 x 2", scanError(0, 5, "purchasePrice, lifeSpan", at(2, "x"))},
        {"short age table", "1 1 1 0\n5 100 1\n1 2 3 4 x", scanError(0, 11, "permanent crops", at(3, "x"))},
        {"age table cut short", "1 1 1 0\n5 100 1\n1 2 3 4", scanError(-1, 11, "permanent crops", at(3))},
        {"missing group size", "1 1 1 1\n5 100 1\n1 2 3 4 5", scanError(-1, 12, "sizeGroup", at(3))},
        {"missing group member", "1 1 1 1\n5 100 1\n1 2 3 4 5\n1", scanError(-1, 13, "objID", at(4))},
        {"missing column", "1 1 1 1\n5 100 1\n1 2 3 4 5\n1 5",
         scanError(-1, 14, "lp columns in management groups (PCrops)", at(4))},
        {"negative crop count", "-1 1 1 0\n", "Error: Not enough memory for array with -1 PCrops\n" + at(1, "-1")},
        {"more groups than the file holds", "1 1 1 29999999\n5 100 1\n1 2 3 4 5\n2 7\n",
         scanError(-1, 14, "objID", at(4))},
        {"negative group size", "1 1 1 1\n5 100 1\n1 2 3 4 5\n-2\n",
         "Error: not enough memory for 'objectIDsInGroup'\n" + at(4, "-2")},
        {"no ages", "1 1 1 0\n5 100 0\n",
         "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[5, 0 ]\n" + at(2, "0")},
        {"life span larger than the file", "1 1 1 0\n5 100 1000000\n1 2 3\n",
         scanError(-1, 10, "permanent crops", at(3))},
    };
    for (const Case& c : cases) {
        // A fresh object for each text, so that nothing left by an aborted read can influence the
        // next case.
        cultivo crops(settings(), globalTimeHandler, 1, 1.0);
        EXPECT_EQ(readText(c.text, crops), c.message) << c.what;
    }
    cultivo noAges(settings(), globalTimeHandler, 1, 1.0);
    // The dimension error goes to standard output as well as into the fatal message, so it is
    // captured and checked separately.
    const std::string printed = testsupport::capturedStdout([&] { readText("1 1 1 0\n5 100 0\n", noAges); });
    EXPECT_NE(printed.find("Error: Matrix dimensions inconsistent"), std::string::npos);  // a life span of 0
    cultivo crops(settings(), globalTimeHandler, 1, 1.0);
    const std::string missing = temp.file("missing.dat");
    EXPECT_EQ(fatalMessageOf([&] { crops.readInputFromFile(missing); }),
              "Error when opening " + missing + "\nNo such file or directory\n");
}

// When the read fails at a single value such as an object ID, the part already read is still
// echoed. A failure within an age table leaves no echo at all.
TEST_F(PerennialCropsTest, FailedCountWritesTheEchoSoFarUnderTestFlagOne) {
    s().setTestFlag(1);
    const auto at = [&](int line) { return testsupport::readFailedLine(temp.file("PCrops.dat"), line); };
    cultivo crops(settings(), globalTimeHandler, 1, 1.0);
    // Two crops are announced but only one follows. Its data end at position 11 (4 counts, ID,
    // price, life span and 5 table values), so the second ID is the missing value 12.
    testsupport::capturedStdout(
        [&] { EXPECT_EQ(readText("2 1 1 0\n7\n12.5 1\n1 2 3 4 5\n", crops), scanError(-1, 12, "object ID", at(4))); });
    const std::string echo = readFile(echoFile("PCrops.tst"));
    EXPECT_EQ(echo.rfind("Number PCrops\t2\nNumber labor demands\t1\n", 0), 0u);
    EXPECT_NE(echo.find("PCropID\t7\nPP\t12.500000\nSp\t1\n"), std::string::npos);

    // The age tables are checked without an echo.
    std::filesystem::remove(echoFile("PCrops.tst"));
    cultivo other(settings(), globalTimeHandler, 1, 1.0);
    testsupport::capturedStdout(
        [&] { EXPECT_EQ(readText("1 1 1 0\n7\n12.5 1\n1 2\n", other), scanError(-1, 9, "permanent crops", at(4))); });
    EXPECT_FALSE(std::filesystem::exists(echoFile("PCrops.tst")));
}

TEST_F(PerennialCropsTest, EchoThatCannotBeWrittenStopsTheRun) {
    cultivo crops(settings(), globalTimeHandler, 1, 1.0);
    crops.readInputFromFile(fixture());
    // The folder in this path is never created, so opening the file for writing fails.
    const std::string path = (dir / "no folder" / "echo.tst").string();
    EXPECT_EQ(fatalMessageOf([&] { crops.writeToFile(path); }),
              "Error when writing " + path + "\nNo such file or directory\n");
}

// The table also answers to a second set of method names. Both sets must agree, so a change to one
// calculation has to reach its counterpart.
TEST_F(PerennialCropsTest, FarmHouseholdNamesAnswerAsTheTable) {
    cultivo crops(settings(), globalTimeHandler, 1, 1.0);
    crops.readInputFromFile(fixture());
    std::vector<int> alternatives;
    EXPECT_EQ(crops.getManagementGroupLpColumn(103, alternatives), 1);
    EXPECT_EQ(alternatives, (std::vector<int>{101}));
    EXPECT_EQ(crops.getManagementGroupOfObject(103, 101), 58);
    // Runs one step beyond both ends of crop 101's ages 0 to 3, so the -1 answers are compared
    // too. Equality is exact, which requires both names to arrive at the identical floating-point
    // result.
    for (int a = -1; a <= 4; ++a) {
        EXPECT_EQ(crops.getAgeValue0(0, a), crops.getYieldLevel(0, a)) << a;
        EXPECT_EQ(crops.getAgeValue1(0, a), crops.getFirstCost(0, a)) << a;
        EXPECT_EQ(crops.getAgeValue2(0, a), crops.getSecondCost(0, a)) << a;
        EXPECT_EQ(crops.getAgeValueSum(0, a), crops.getCosts(0, a)) << a;
        EXPECT_EQ(crops.getRemainingValue(0.05, 0, a), crops.getAnnuityOfYieldLevel(0.05, 0, a)) << a;
        EXPECT_EQ(crops.getValueOverRemainingLife13(0.05, 0, a), crops.getAnnuityOfFirstCost(0.05, 0, a)) << a;
        EXPECT_EQ(crops.getValueOverRemainingLife14(0.05, 0, a), crops.getAnnuityOfSecondCost(0.05, 0, a)) << a;
        EXPECT_EQ(crops.getTotalValue12(0.05, 0, a), crops.getAnnuityOfCosts(0.05, 0, a)) << a;
        EXPECT_EQ(crops.getValueOverRemainingLife15(0.05, 0, a, 1), crops.getAnnuityOfLaborDemand(0.05, 0, a, 1)) << a;
        EXPECT_EQ(crops.getMachineryValueOverRemainingLife(0.05, 0, a, 0),
                  crops.getAnnuityOfMachineryDemand(0.05, 0, a, 0))
            << a;
    }
}
