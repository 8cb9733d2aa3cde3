// The herd of a farm household: the chain order, the type walks, sales from
// a MILP solution, offspring, ageing and culling, the herd image, and the
// livestock part of the household's MILP (right-hand sides, actual and
// expected coefficients, purchased units, forced-solution entries).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "control/RandomNumbers.h"
#include "households/ls_list.h"
#include "households/lsfarm.h"
#include "utilities/MatrixDouble.h"

using testsupport::fatalMessageOf;
using testsupport::readFile;

namespace {

using Chain = std::vector<std::pair<int, int>>;  // (type, age) in chain order

// Gives each test its own livestock table and output directory, and turns a herd into plain lists
// of (type, age) pairs or unit IDs that can be compared in one line. A herd built for household 7
// in catchment 1 shows up as [7][1] in the expected messages.
class HerdTest : public testsupport::TempDirTest {
protected:
    // The two functions and the last number give the table's dimensions: two cash spans, one
    // labour span, two soil types. Result matrices passed to the coefficient methods must match
    // them, so a cash or land matrix has 2 rows and a labour matrix 1.
    HerdTest()
        : TempDirTest("tevra_herd"),
          types(
              settings(), [] { return 2; }, [] { return 1; }, 2) {}
    void SetUp() override {
        std::filesystem::create_directories(dir / "out" / "test");
        // The herd image is written to this directory and writeImage() does not create it; if it
        // is absent, writing stops the run.
        std::filesystem::create_directories(dir / "out" / "image");
        s().setOUTDIR(dir.string());
        // The simulation name becomes the prefix of the image files, as in
        // vl_Agent12_LivestockList.img.
        s().setSimulationName("vl");
        // Types 1 (lifespan 3, row0 10, col0 40, purchase age 1) and 2
        // (lifespan 2, row0 20, col0 50); two cash spans, two soil types,
        // one labour span, one product, one internal product.
        types.readInputFromFile(testsupport::dataPath("households/Livestock.dat"));
    }
    static Chain chainOf(const ls_list& herd) {
        Chain chain;
        for (const livestck* u = herd.getFirstUnit(); u != nullptr; u = u->getNext())
            chain.emplace_back(u->getType(), u->getAge());
        return chain;
    }
    static std::vector<int> idsOf(const ls_list& herd) {
        std::vector<int> ids;
        for (const livestck* u = herd.getFirstUnit(); u != nullptr; u = u->getNext()) ids.push_back(u->getUnitId());
        return ids;
    }
    // The chain read backwards must mirror it.
    static void expectLinked(const ls_list& herd) {
        // Inserting at the front reverses the backward walk, so the IDs come out in forward order
        // and a wrong previous link shows up as a difference.
        std::vector<int> backwards;
        for (const livestck* u = herd.getLastUnit(); u != nullptr; u = u->getPrevious())
            backwards.insert(backwards.begin(), u->getUnitId());
        EXPECT_EQ(backwards, idsOf(herd));
        // The unit counter is kept apart from the links, so it is compared too; each insertion,
        // removal and culling has to update both.
        EXPECT_EQ(static_cast<int>(backwards.size()), herd.getNumUnits());
    }
    // Makes a result column of the given length. The explicit fill matters because some tests
    // expect 0 in entries that the herd leaves alone, such as an internal product without an LP
    // row.
    static MatrixDouble zeros(int rows) {
        MatrixDouble m(rows, 1);
        m.fill(0.0);
        return m;
    }

    // Filled in SetUp(), so herds built in a test body already see both types.
    lsfarm types;
};

}  // namespace

// Builds one chain out of order and then reads it in each way the herd offers: whole chain, search
// by ID, counts, and walks by type. Lower types come first, and within a type the older units.
TEST_F(HerdTest, UnitsAreChainedByTypeAndFromOldToYoung) {
    ls_list herd(settings(), 7, 1, types, currentRandomStream());
    herd.addUnit(2, 3);
    herd.addUnit(1, 4);
    herd.addUnit(2, 5);
    EXPECT_EQ(chainOf(herd), (Chain{{1, 4}, {2, 5}, {2, 3}}));
    herd.addUnit(2, 3);  // in front of the unit of equal age
    // IDs are given in the order of adding, while the list shows chain order. The fourth unit, ID
    // 3, ties with ID 0 at type 2 and age 3 and goes before it, hence 1, 2, 3, 0.
    EXPECT_EQ(idsOf(herd), (std::vector<int>{1, 2, 3, 0}));
    herd.addUnit(0, 1);
    herd.addUnit(2, 9);
    // Type 0 goes to the very front and age 9 to the front of type 2, which covers insertion at
    // the head of the chain and in its middle. The IDs now read 4, 1, 5, 2, 3, 0.
    EXPECT_EQ(chainOf(herd), (Chain{{0, 1}, {1, 4}, {2, 9}, {2, 5}, {2, 3}, {2, 3}}));
    expectLinked(herd);
    EXPECT_EQ(herd.getLastUnitId(), 5);
    EXPECT_EQ(herd.findUnit(2)->getAge(), 5);
    // Six units were added, so the IDs end at 5 and a search for 6 gives a null pointer.
    EXPECT_EQ(herd.findUnit(6), nullptr);
    EXPECT_EQ(herd.findUnit(0)->getHouseholdId(), 7);
    EXPECT_EQ(herd.findUnit(0)->getCatchmentIndex(), 1);

    EXPECT_EQ(herd.countUnitsOfType(2), 4);
    EXPECT_EQ(herd.countUnitsOfType(3), 0);
    // The age range includes its lower bound and excludes its upper one. Of the ages 9, 5, 3, 3
    // the range 3 to 6 takes three units; the range 4 to 5 takes none, since 5 lies outside it.
    EXPECT_EQ(herd.countUnitsOfTypeAndAge(2, 3, 6), 3);
    EXPECT_EQ(herd.countUnitsOfTypeAndAge(2, 4, 5), 0);
    MatrixDouble byAge;
    // The herd sizes the matrix itself, one row per age that occurs, oldest first, with the age in
    // column 0 and the number of units in column 1. The two units of age 3 share a row.
    herd.countUnitsByAge(2, byAge);
    ASSERT_EQ(byAge.rows(), 3);
    const double expected[3][2] = {{9, 1}, {5, 1}, {3, 2}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(byAge.getValue(r, c), expected[r][c]);
    // For a type the herd does not hold the matrix keeps its zero rows.
    MatrixDouble untouched;
    herd.countUnitsByAge(4, untouched);
    EXPECT_EQ(untouched.rows(), 0);

    // The type walks, forwards and backwards.
    std::vector<int> forwards;
    // The walk goes through a cursor kept in the herd: getFirstUnitOfType() sets it and
    // getNextUnitOfType() moves on from there. Two walks on the same herd therefore cannot be
    // interleaved.
    for (livestck* u = herd.getFirstUnitOfType(2); u != nullptr; u = herd.getNextUnitOfType(2))
        forwards.push_back(u->getUnitId());
    EXPECT_EQ(forwards, (std::vector<int>{5, 2, 3, 0}));
    std::vector<int> backwards;
    for (livestck* u = herd.getLastUnitOfType(1); u != nullptr; u = herd.getPreviousUnitOfType(1))
        backwards.push_back(u->getUnitId());
    EXPECT_EQ(backwards, (std::vector<int>{1}));
    EXPECT_EQ(herd.getFirstUnitOfType(8), nullptr);
    EXPECT_EQ(herd.getNextUnitOfType(0), nullptr);  // the cursor stands on the first unit, type 0
    EXPECT_EQ(herd.getLastUnitOfType(8), nullptr);
    // With no unit in the herd there is nothing for the cursor to stand on, and both steps must
    // still return null.
    ls_list empty(settings(), 7, 1, types, currentRandomStream());
    EXPECT_EQ(empty.getNextUnitOfType(1), nullptr);
    EXPECT_EQ(empty.getPreviousUnitOfType(1), nullptr);

    EXPECT_EQ(testsupport::capturedStdout([&] {
                  empty.addUnit(1, 2);
                  empty.printHerd();
              }),
              "Herd with 1 units livestock:\n  1 Livestck[  0] of Household[7][1]: Type 1 Age 2\nEnd of list\n");
}

// Follows a unit out of the chain and covers what happens to ownership, links and IDs. The units
// get the IDs 0, 1 and 2, and the middle one is removed, so both neighbours have to be joined.
TEST_F(HerdTest, RemovingAndDeletingUnits) {
    ls_list herd(settings(), 7, 1, types, currentRandomStream());
    for (const auto& [type, age] : Chain{{1, 2}, {1, 1}, {2, 0}}) herd.addUnit(type, age);
    // Removal hands ownership to the caller. The unit comes back with both links cleared, so it no
    // longer leads into the herd.
    std::unique_ptr<livestck> unit = herd.removeUnit(herd.findUnit(1));
    EXPECT_EQ(unit->getNext(), nullptr);
    EXPECT_EQ(unit->getPrevious(), nullptr);
    EXPECT_EQ(chainOf(herd), (Chain{{1, 2}, {2, 0}}));
    expectLinked(herd);
    // The unit still exists but is no longer in the chain, so a second removal finds nothing to
    // take out and stops the run.
    EXPECT_EQ(fatalMessageOf([&] { herd.removeUnit(unit.get()); }),
              "Error in household[7][1]: Livestck[1] not taken out of list\n");

    // After clearing, the count and both ends must be reset together; a leftover end pointer would
    // refer to a destroyed unit.
    herd.deleteAllUnits();
    EXPECT_EQ(herd.getNumUnits(), 0);
    EXPECT_EQ(herd.getFirstUnit(), nullptr);
    EXPECT_EQ(herd.getLastUnit(), nullptr);
    herd.addUnit(2, 1);
    EXPECT_EQ(herd.getFirstUnit()->getUnitId(), 3);  // unit IDs are never given twice

    // A unit whose ID the herd already holds is refused; the herd stays intact.
    EXPECT_EQ(fatalMessageOf([&] { herd.insertUnit(std::make_unique<livestck>(7, 1, 3, 1, 0)); }),
              "Error in household[7][1]: Livestck[3] already in herd\n");
    EXPECT_EQ(chainOf(herd), (Chain{{2, 1}}));

    errorLogFirstWrite = 1;
    herd.printUnit(nullptr);
    EXPECT_STREQ(errorMessageBuffer, "Warning: No corresponding livestock found\n");
}

// Runs one solution through both sales steps. The column of a sale is col0 + age at the start of
// the period and col0 + lifespan + age at the end, so type 1 uses 40 to 42 and then 43 to 45, and
// type 2 uses 50 to 51 and then 52 to 53.
TEST_F(HerdTest, SalesFollowTheSolutionAtStartAndEndOfPeriod) {
    ls_list herd(settings(), 7, 1, types, currentRandomStream());
    for (const auto& [type, age] : Chain{{1, 2}, {1, 2}, {1, 1}, {1, 0}, {2, 1}}) herd.addUnit(type, age);
    std::vector<double> solution(60, 0.0);
    // Solution values are cut to whole units with a small allowance for solver noise. A value
    // 0.0000005 below 2 still counts as 2, one 0.0000015 below 2 counts as 1, and 0.4 counts as
    // none.
    solution[42] = 1.9999995;  // type 1, age 2, at the start: 2 units
    solution[41] = 0.4;        // sells none
    solution[43] = 1.9999985;  // type 1, age 0, at the end: 1 unit
    solution[53] = 1.0;        // type 2, age 1, at the end (col0 50 + lifespan 2 + 1)
    errorLogFirstWrite = 1;
    std::vector<livestockSale> start;
    EXPECT_EQ(herd.updateSalesAtStartOfPeriod(start, solution), 2);
    // Both units come from one column, so they form a single record with units 2, while the return
    // value counts units.
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].lsID, 1);
    EXPECT_EQ(start[0].age, 2);
    EXPECT_EQ(start[0].units, 2);
    EXPECT_STREQ(errorMessageBuffer, "Info: Agent[7][1] took out 2 livestock units sold at start of period\n");
    EXPECT_EQ(chainOf(herd), (Chain{{1, 1}, {1, 0}, {2, 1}}));

    std::vector<livestockSale> end;
    // Columns 43 and 53 each sell one unit, of type 1 at age 0 and type 2 at age 1. The herd
    // shrinks from three units to the single one of age 1.
    EXPECT_EQ(herd.updateSalesAtEndOfPeriod(end, solution), 2);
    ASSERT_EQ(end.size(), 2u);
    EXPECT_EQ(end[0].age, 0);
    EXPECT_EQ(end[1].lsID, 2);
    EXPECT_EQ(chainOf(herd), (Chain{{1, 1}}));
    expectLinked(herd);

    std::vector<livestockSale> none;
    // Every column holds 0.3 here, so nothing reaches a whole unit: no record is made and no unit
    // is sought in the herd.
    EXPECT_EQ(herd.updateSalesAtStartOfPeriod(none, std::vector<double>(60, 0.3)), 0);
    EXPECT_TRUE(none.empty());

    // Sales columns beyond the solution are refused before they are read.
    std::vector<livestockSale> sales;
    // The end columns of type 1 are 43, 44 and 45, and a solution of 45 values ends at index 44.
    // The third column is therefore the first one outside.
    EXPECT_EQ(fatalMessageOf([&] { herd.updateSalesAtEndOfPeriod(sales, std::vector<double>(45, 0.0)); }),
              "Error in household[7][1]: sales column[45] of livestock[1] outside the solution of 45 columns\n");
}

// Sold units the herd does not hold, read from a solution: the message names
// the MILP file, the sales column (start or end of the period) and the units
// of that age the herd holds.
TEST_F(HerdTest, SalesBeyondTheHerdNameTheMilpFileAndTheColumn) {
    const std::string milpFile = "in/input/dat/valleyMILP10.dat";
    struct Case {
        bool atStart;
        std::size_t column;  // type 1: sales columns from 40, lifespan 3
        std::string message;
    };
    // In both cases the herd holds one unit of the age and the solution sells 3, so 2 remain to be
    // taken out. Column 42 is 40 + age 2 at the start; column 43 is 40 + lifespan 3 + age 0 at the
    // end.
    const Case cases[] = {
        {true, 42,
         "Error: 2 units[1] not taken out in herd[7][1]\nin/input/dat/valleyMILP10.dat: the solution's column 42 sells "
         "3 "
         "units of livestock type 1 of age 2 at the start of the period; the herd holds 1 of that age\nCheck the "
         "livestock rows and columns of the MILP file\n"},
        {false, 43,
         "Error: 2 units[1] not taken out in herd[7][1]\nin/input/dat/valleyMILP10.dat: the solution's column 43 sells "
         "3 "
         "units of livestock type 1 of age 0 at the end of the period; the herd holds 1 of that age\nCheck the "
         "livestock rows and columns of the MILP file\n"},
    };
    for (const Case& c : cases) {
        // A new herd per case is needed, since the failing step may already have taken out the one
        // unit it could find.
        ls_list herd(settings(), 7, 1, types, currentRandomStream());
        for (const auto& [type, age] : Chain{{1, 2}, {1, 0}, {2, 1}}) herd.addUnit(type, age);
        std::vector<double> solution(60, 0.0);
        solution[c.column] = 3.0;
        std::vector<livestockSale> sales;
        EXPECT_EQ(fatalMessageOf([&] {
                      if (c.atStart)
                          herd.updateSalesAtStartOfPeriod(sales, solution, milpFile);
                      else
                          herd.updateSalesAtEndOfPeriod(sales, solution, milpFile);
                  }),
                  c.message)
            << c.column;
    }
}

// Calls takeOutSoldUnits() directly, without a solution. A sale reads type, age, units, so {1, 2,
// 3} means three units of type 1 at age 2. No MILP file is involved, and the messages are the
// short ones.
TEST_F(HerdTest, SellingUnitsTheHerdDoesNotHoldStopsTheRun) {
    struct Case {
        const char* what;
        Chain herd;
        livestockSale sale;
        std::string message;
    };
    // The three cases stop at different points of the search. In the first, one unit is taken and
    // the next of age 2 is of type 2; in the second, one of three is found and no other unit has
    // that age; in the third, the type itself is absent.
    const Case cases[] = {
        {"another type of the same age is met first",
         {{1, 2}, {2, 2}},
         {1, 2, 2},
         "Error#3: pointer->!type when taking out livestck in herd[7][1]\n"},
        {"too few units of the age",
         {{1, 2}, {1, 1}, {2, 1}},
         {1, 2, 3},
         "Error: 2 units[1] not taken out in herd[7][1]\n"},
        {"no unit of the type", {{1, 2}}, {2, 0, 1}, "Error#1: pointer->NULL when updating livestck in herd[7][1]\n"},
    };
    for (const Case& c : cases) {
        ls_list herd(settings(), 7, 1, types, currentRandomStream());
        for (const auto& [type, age] : c.herd) herd.addUnit(type, age);
        EXPECT_EQ(fatalMessageOf([&] { herd.takeOutSoldUnits({c.sale}); }), c.message) << c.what;
    }
}

// Works out the expected newborn types from the same random draws the herd will use, then lets the
// herd draw them and ages it by one year.
TEST_F(HerdTest, OffspringAreDrawnPerUnitAndAgedWithTheHerd) {
    // Type 1 has 0, 1, 2 offspring at ages 0, 1, 2.
    resetRandomGenerator();
    setRandomState(-57);
    std::vector<int> drawnTypes;
    // One draw decides one newborn: the draw times 100, cut to a whole number, gives type 2 above
    // 50 and type 1 otherwise. A draw of 0.505 becomes 50 and so gives type 1. Three draws are
    // needed because the units of ages 2, 1 and 0 have 2 + 1 + 0 offspring.
    for (int k = 0; k < 3; ++k)
        drawnTypes.push_back(static_cast<int>(uniformRandom(getRandomState()) * 100) > 50 ? 2 : 1);
    // The stream is put back to the same seed, so that the herd meets the three draws just
    // recorded.
    resetRandomGenerator();
    setRandomState(-57);

    ls_list herd(settings(), 7, 1, types, currentRandomStream());
    herd.addUnit(1, 2);
    herd.addUnit(1, 1);
    herd.addUnit(1, 0);
    // Column 0 lists the types that offspring can have and column 1 receives the counts. The
    // caller sets the counts to 0 beforehand, as their sum is compared with the number drawn.
    MatrixDouble offspring(2, 2);
    offspring.setValue(0, 0, 1);
    offspring.setValue(1, 0, 2);
    offspring.setValue(0, 1, 0);
    offspring.setValue(1, 1, 0);
    herd.updateOffspring(offspring);
    int ofType1 = 0;
    for (const int t : drawnTypes) ofType1 += t == 1 ? 1 : 0;
    EXPECT_EQ(offspring.getValue(0, 1), ofType1);
    EXPECT_EQ(offspring.getValue(1, 1), 3 - ofType1);
    EXPECT_EQ(herd.getNumUnits(), 6);
    // Newborns enter the herd at age -1, so the range from -1 to 0 counts only them, and the unit
    // that already had age 0 is left out.
    EXPECT_EQ(herd.countUnitsOfTypeAndAge(1, -1, 0) + herd.countUnitsOfTypeAndAge(2, -1, 0), 3);
    expectLinked(herd);

    // The ageing brings the newborn to 0 and culls the unit reaching lifespan 3.
    herd.updateAge();
    // Of the three older units, the one of age 2 reaches 3 and is culled, while the others become
    // 2 and 1. The newborns of type 1 come on top, now at age 0.
    EXPECT_EQ(herd.countUnitsOfType(1), 2 + ofType1);
    EXPECT_EQ(herd.countUnitsOfTypeAndAge(1, 0, 1), ofType1 + 0);
    EXPECT_EQ(herd.countUnitsOfTypeAndAge(1, 1, 3), 2);
    EXPECT_EQ(herd.countUnitsOfTypeAndAge(2, 0, 1), 3 - ofType1);
    expectLinked(herd);
}

// Covers the two ways in which the count matrix can disagree with the herd's offspring.
TEST_F(HerdTest, OffspringFailures) {
    ls_list herd(settings(), 7, 1, types, currentRandomStream());
    herd.addUnit(1, 1);
    MatrixDouble other(1, 2);
    // Type 5 is the only row, so the one offspring of a unit of age 1 finds no row to be counted
    // in.
    other.setValue(0, 0, 5);
    other.setValue(0, 1, 0);
    EXPECT_EQ(fatalMessageOf([&] { herd.updateOffspring(other); }),
              "Error in household[7][1]: Offspring[1] not found in 'offsp'\n");

    ls_list calm(settings(), 7, 1, types, currentRandomStream());
    calm.addUnit(1, 0);  // no offspring at age 0
    MatrixDouble counted(2, 2);
    counted.setValue(0, 0, 1);
    // The unit of age 0 has no offspring, so the drawn total is 0 while column 1 still sums to 3.
    counted.setValue(0, 1, 3);  // the caller did not clear it
    counted.setValue(1, 0, 2);
    counted.setValue(1, 1, 0);
    EXPECT_EQ(fatalMessageOf([&] { calm.updateOffspring(counted); }),
              "Error in household[7][1]: 'totalOff'[0] inconsistent with 'offsp'[3]\n");
}

// The chain starts as (1,2), (1,0), (2,1), (2,0). Ageing gives 3, 1, 2, 1, and the units at 3 and
// 2 have reached their lifespans. One is the first of the whole chain and the other lies in its
// middle, so both kinds of unlinking happen in one pass.
TEST_F(HerdTest, AgeingCullsAtTheLifespanAndKeepsTheChain) {
    ls_list herd(settings(), 7, 1, types, currentRandomStream());
    for (const auto& [type, age] : Chain{{1, 2}, {2, 1}, {2, 0}, {1, 0}}) herd.addUnit(type, age);
    s().setTestFlag(60);
    const std::string printed = testsupport::capturedStdout([&] { herd.updateAge(); });
    EXPECT_EQ(chainOf(herd), (Chain{{1, 1}, {2, 1}}));
    expectLinked(herd);
    EXPECT_NE(printed.find("lsID[1]: culled unit of age[3]\n"), std::string::npos);
    EXPECT_NE(printed.find("lsID[2]: culled unit of age[2]\n"), std::string::npos);
}

// Writes a herd to its image, reads it back, and then feeds the reader images it must refuse.
TEST_F(HerdTest, ImageRoundTripRestoresTheHerd) {
    ls_list herd(settings(), 7, 1, types, currentRandomStream());
    for (const auto& [type, age] : Chain{{2, 0}, {1, 2}, {1, 2}, {1, 0}}) herd.addUnit(type, age);
    // Dropping ID 3 leaves a gap at the top of the numbering, which matters for the ID given after
    // the round trip. The returned owner is reset, so the unit is destroyed at once.
    herd.removeUnit(herd.findUnit(3)).reset();
    const Chain before = chainOf(herd);
    const std::vector<int> ids = idsOf(herd);
    herd.writeImage(12);
    const std::string image = (dir / "out" / "image" / "vl_Agent12_LivestockList.img").string();
    // One line per unit in chain order: unit ID, household, catchment, type, age. The two units of
    // type 1 and age 2 stand as 2 before 1, and reading must keep that order instead of inserting
    // equals in front again.
    EXPECT_EQ(readFile(image), "  2\t7\t1\t1\t2\n  1\t7\t1\t1\t2\n  0\t7\t1\t2\t0\n");
    herd.deleteAllUnits();
    herd.readImage(12);
    EXPECT_EQ(chainOf(herd), before);
    EXPECT_EQ(idsOf(herd), ids);
    expectLinked(herd);
    // The image goes only up to ID 2, yet the next ID is 4, because ID 3 was given before the
    // image was written.
    herd.addUnit(1, 1);
    EXPECT_EQ(herd.findUnit(4)->getAge(), 1);  // IDs go on after the last one given

    // An image out of chain order, or one that cannot be opened, stops the run.
    testsupport::writeFile(image, "  0\t7\t1\t2\t0\n  1\t7\t1\t1\t2\n");
    ls_list restored(settings(), 7, 1, types, currentRandomStream());
    EXPECT_EQ(fatalMessageOf([&] { restored.readImage(12); }),
              "Error in herd image " + image + ": unit[1] out of order or given twice\n");
    // The line ends before the age, so the reader runs into the end of the file in the middle of a
    // unit.
    testsupport::writeFile(image, "  0\t7\t1\t2\n");
    ls_list cut(settings(), 7, 1, types, currentRandomStream());
    EXPECT_NE(fatalMessageOf([&] { cut.readImage(12); }).find("Because it reaches EOF."), std::string::npos);
    ls_list missing(settings(), 7, 1, types, currentRandomStream());
    const std::string absent = (dir / "out" / "image" / "vl_Agent13_LivestockList.img").string();
    EXPECT_EQ(fatalMessageOf([&] { missing.readImage(13); }),
              "Error when reading " + absent + "\nNo such file or directory\n");
    // With the directory gone, the image file cannot be created and writing fails too.
    std::filesystem::remove_all(dir / "out" / "image");
    EXPECT_EQ(fatalMessageOf([&] { herd.writeImage(13); }),
              "Error when writing " + absent + "\nNo such file or directory\n");
}

// Turns the herd into right-hand sides: for each type held, a row with the total and then one row
// per age from 0 to lifespan - 1. Row numbers start one below the type's row0, so type 1 with row0
// 10 begins at 9.
TEST_F(HerdTest, RightHandSidesOfTheHerd) {
    ls_list herd(settings(), 7, 1, types, currentRandomStream());
    herd.addUnit(1, 0);
    herd.addUnit(1, 2);
    MatrixDouble units;
    MatrixDouble rhs;
    EXPECT_EQ(herd.initHerd(units, rhs), 2);
    EXPECT_EQ(units.rows(), 2);
    EXPECT_EQ(units.getValue(0, 0), 2);
    EXPECT_EQ(units.getValue(1, 0), 0);
    // Type 1 has lifespan 3, giving one total and three age rows: 2 units in all, then 1, 0, 1 for
    // the ages 0, 1, 2. Type 2 is not held and adds no rows.
    ASSERT_EQ(rhs.rows(), 4);
    const double expected[4][2] = {{9, 2}, {10, 1}, {11, 0}, {12, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(rhs.getValue(r, c), expected[r][c]) << r << c;

    herd.addUnit(2, 1);
    MatrixDouble units2;
    MatrixDouble rhs2;
    herd.initHerd(units2, rhs2);
    // A unit of type 2 adds 1 + 2 rows to the former 4. They start at 19, one below row0 20; its
    // age 1 is found in row 21.
    ASSERT_EQ(rhs2.rows(), 7);
    EXPECT_EQ(rhs2.getValue(4, 0), 19);
    EXPECT_EQ(rhs2.getValue(4, 1), 1);
    EXPECT_EQ(rhs2.getValue(6, 0), 21);
    EXPECT_EQ(rhs2.getValue(6, 1), 1);

    // The first row is already taken, and the summary must append behind it. Each held type adds
    // one row with its total row, the column one below col0, and its units: 9, 39, 2 for type 1
    // and 19, 49, 1 for type 2.
    MatrixDouble forced(1, 3);
    forced.fill(0.0);
    EXPECT_EQ(herd.makeHerdSummary(forced), 2);
    ASSERT_EQ(forced.rows(), 3);
    EXPECT_EQ(forced.getValue(1, 0), 9);
    EXPECT_EQ(forced.getValue(1, 1), 39);
    EXPECT_EQ(forced.getValue(1, 2), 2);
    EXPECT_EQ(forced.getValue(2, 1), 49);
    EXPECT_EQ(forced.getValue(2, 2), 1);
}

// The units summed over the ages 0 to lifespan - 1 must equal the units of the type. Age -1 and
// age 3 both fall outside the ages of type 1, so the sums come to 0 against 1 and 1 against 2. A
// type absent from the table yields no age rows at all.
TEST_F(HerdTest, InconsistentHerdsStopTheRightHandSides) {
    struct Case {
        const char* what;
        Chain herd;
        std::string message;
    };
    const Case cases[] = {
        {"a newborn not yet aged", {{1, -1}}, "Error herd[7][1]: vintages[0] not equal to total[1] of type[1] \n"},
        {"a unit at its lifespan",
         {{1, 1}, {1, 3}},
         "Error herd[7][1]: vintages[1] not equal to total[2] of type[1] \n"},
        {"only types missing from the table", {{9, 1}}, "Error: Inconsistent number of age groups[0] in herd[7][1]\n"},
    };
    for (const Case& c : cases) {
        ls_list herd(settings(), 7, 1, types, currentRandomStream());
        for (const auto& [type, age] : c.herd) herd.addUnit(type, age);
        MatrixDouble units;
        MatrixDouble rhs;
        std::string message;
        // The inner call keeps the message while the outer one takes up whatever is printed on the
        // way.
        testsupport::capturedStdout([&] { message = fatalMessageOf([&] { herd.initHerd(units, rhs); }); });
        EXPECT_EQ(message, c.message) << c.what;
    }
}

// The actual coefficient of a type is the mean of the values at each unit's age. With one unit of
// age 0 and two of age 2, products give (10 + 2 * 30) / 3, about 23.33.
TEST_F(HerdTest, ActualCoefficientsAverageOverTheAges) {
    ls_list herd(settings(), 7, 1, types, currentRandomStream());
    herd.addUnit(1, 0);
    herd.addUnit(1, 2);
    herd.addUnit(1, 2);
    MatrixDouble products = zeros(1), internal = zeros(1), cash = zeros(2), land = zeros(2), labour = zeros(1),
                 weight = zeros(1);
    // The leading arguments are the numbers of cash and labour spans and the type; the matrices
    // after them must have rows to match.
    herd.makeActLivestockCoefficients(2, 1, 1, products, internal, cash, land, labour, weight);
    EXPECT_NEAR(products.getValue(0, 0), (10 + 2 * 30) / 3.0, 1e-12);
    EXPECT_EQ(internal.getValue(0, 0), 0);  // its LP row is -1
    EXPECT_NEAR(cash.getValue(0, 0), (5 + 2 * 7) / 3.0, 1e-12);
    EXPECT_EQ(cash.getValue(1, 0), 0);
    EXPECT_NEAR(land.getValue(1, 0), (0.2 + 2 * 0.4) / 3.0, 1e-12);
    EXPECT_NEAR(labour.getValue(0, 0), (2 + 2 * 6) / 3.0, 1e-12);
    EXPECT_NEAR(weight.getValue(0, 0), (50 + 2 * 250) / 3.0, 1e-12);

    // A single unit keeps the values at its age.
    ls_list one(settings(), 7, 1, types, currentRandomStream());
    one.addUnit(2, 1);
    MatrixDouble p = zeros(1), i = zeros(1), c = zeros(2), l = zeros(2), w = zeros(1), lw = zeros(1);
    one.makeActLivestockCoefficients(2, 1, 2, p, i, c, l, w, lw);
    EXPECT_EQ(p.getValue(0, 0), 5);
    EXPECT_EQ(i.getValue(0, 0), 2);
    EXPECT_EQ(c.getValue(1, 0), 2);
    EXPECT_EQ(w.getValue(0, 0), 3);
    EXPECT_EQ(lw.getValue(0, 0), 40);

    // No cash or labour spans passed: those results are not used.
    MatrixDouble unusedCash;
    MatrixDouble unusedLabour;
    MatrixDouble p2 = zeros(1), i2 = zeros(1), l2 = zeros(2), lw2 = zeros(1);
    one.makeActLivestockCoefficients(0, 0, 2, p2, i2, unusedCash, l2, unusedLabour, lw2);
    EXPECT_EQ(unusedCash.rows(), 0);
    EXPECT_EQ(lw2.getValue(0, 0), 40);
}

// Expected coefficients look ahead over the ages a unit still has, weighted by an interest rate,
// and then cover purchased units by the same measure.
TEST_F(HerdTest, ExpectedCoefficientsAndPurchasedUnits) {
    ls_list last(settings(), 7, 1, types, currentRandomStream());
    last.addUnit(1, 2);  // the last age: the values at that age, at any rate
    MatrixDouble off = zeros(1), p = zeros(1), i = zeros(1), c = zeros(2), l = zeros(2), w = zeros(1), lw = zeros(1);
    last.makeExpLivestockCoefficients(2, 1, 1, 0.07, off, p, i, c, l, w, lw);
    EXPECT_NEAR(off.getValue(0, 0), 2, 1e-9);
    EXPECT_NEAR(p.getValue(0, 0), 30, 1e-9);
    EXPECT_NEAR(c.getValue(0, 0), 7, 1e-9);
    EXPECT_NEAR(lw.getValue(0, 0), 250, 1e-9);

    ls_list young(settings(), 7, 1, types, currentRandomStream());
    young.addUnit(1, 0);
    young.addUnit(1, 0);  // at age 0 and rate 0 the averages over the lifespan
    MatrixDouble off2 = zeros(1), p2 = zeros(1), i2 = zeros(1), c2 = zeros(2), l2 = zeros(2), w2 = zeros(1),
                 lw2 = zeros(1);
    young.makeExpLivestockCoefficients(2, 1, 1, 0.0, off2, p2, i2, c2, l2, w2, lw2);
    // At rate 0 the ages weigh the same: offspring (0 + 1 + 2) / 3 = 1. Two equal units give the
    // same result as one, since the herd value is a mean and not a sum.
    EXPECT_NEAR(off2.getValue(0, 0), 1, 1e-9);
    EXPECT_NEAR(p2.getValue(0, 0), 20, 1e-9);
    EXPECT_NEAR(l2.getValue(1, 0), 0.3, 1e-9);
    EXPECT_NEAR(w2.getValue(0, 0), 4, 1e-9);
    EXPECT_NEAR(lw2.getValue(0, 0), 150, 1e-9);

    // A purchased unit of type 1 (purchase age 1) has the expected values of
    // a single unit of age 1, whatever the herd holds.
    ls_list aged1(settings(), 7, 1, types, currentRandomStream());
    aged1.addUnit(1, 1);
    MatrixDouble off3 = zeros(1), p3 = zeros(1), i3 = zeros(1), c3 = zeros(2), l3 = zeros(2), w3 = zeros(1),
                 lw3 = zeros(1);
    aged1.makeExpLivestockCoefficients(2, 1, 1, 0.05, off3, p3, i3, c3, l3, w3, lw3);
    ls_list empty(settings(), 7, 1, types, currentRandomStream());
    MatrixDouble p4 = zeros(1), i4 = zeros(1), c4 = zeros(2), l4 = zeros(2), w4 = zeros(1), lw4 = zeros(1);
    // The empty herd shows that a purchase depends only on the type and the rate. The type's
    // purchase age is 1, so the results can be compared with those of a herd with one unit of that
    // age.
    EXPECT_EQ(empty.getCoefficientsOfPurchasedLivestock(1, 0.05, p4, i4, c4, l4, w4, lw4), 0);
    const std::pair<const MatrixDouble*, const MatrixDouble*> same[] = {{&p3, &p4}, {&i3, &i4}, {&c3, &c4},
                                                                        {&l3, &l4}, {&w3, &w4}, {&lw3, &lw4}};
    for (const auto& [herdValue, purchased] : same)
        for (int r = 0; r < herdValue->rows(); ++r)
            EXPECT_NEAR(herdValue->getValue(r, 0), purchased->getValue(r, 0), 1e-12);
}

// A type may be missing in two places, and the messages differ. Type 4 is not in the table, and
// the first block looked up is named; types 1 and 2 are in the table but not in the herd, which
// holds only type 4.
TEST_F(HerdTest, CoefficientsOfMissingTypesStopTheRun) {
    ls_list herd(settings(), 7, 1, types, currentRandomStream());
    herd.addUnit(4, 0);  // a type the table does not hold
    MatrixDouble off = zeros(1), p = zeros(1), i = zeros(1), c = zeros(2), l = zeros(2), w = zeros(1), lw = zeros(1);
    EXPECT_EQ(fatalMessageOf([&] { herd.makeActLivestockCoefficients(2, 1, 4, p, i, c, l, w, lw); }),
              "Error: Agent[7][1] cannot retrieve 'ActPrds' for livestock[4]\n");
    EXPECT_EQ(fatalMessageOf([&] { herd.makeExpLivestockCoefficients(2, 1, 4, 0.05, off, p, i, c, l, w, lw); }),
              "Error: Agent[7][1] cannot retrieve 'ExpOffs' for livestock[4]\n");
    EXPECT_EQ(fatalMessageOf([&] { herd.getCoefficientsOfPurchasedLivestock(4, 0.05, p, i, c, l, w, lw); }),
              "Error: Agent[7][1] cannot retrieve 'ExpPrds' for livestock[4]\n");
    EXPECT_EQ(fatalMessageOf([&] { herd.makeActLivestockCoefficients(2, 1, 1, p, i, c, l, w, lw); }),
              "Error: No livestck[1] found in herd of household[7][1]\n");
    EXPECT_EQ(fatalMessageOf([&] { herd.makeExpLivestockCoefficients(2, 1, 2, 0.05, off, p, i, c, l, w, lw); }),
              "Error: No livestck[2] found in herd of household[7][1]\n");

    // Result matrices of the wrong size stop the run in the matrix.
    ls_list fine(settings(), 7, 1, types, currentRandomStream());
    fine.addUnit(1, 1);
    // The table has two cash spans, so a column of 3 rows does not fit.
    MatrixDouble wrong = zeros(3);
    testsupport::capturedStdout(
        [&] { EXPECT_THROW(fine.makeActLivestockCoefficients(2, 1, 1, p, i, wrong, l, w, lw), FatalError); });
}

// The blocks are fetched in a fixed order, and a span or soil count of 0 skips its block. Setting
// C, T and W to 0 one after another moves the first failure from CashDmd to LandDmd, LaborDmd and
// finally LiveWeight, which no count can skip.
TEST_F(HerdTest, EachBlockOfAMissingTypeNamesItself) {
    // Tables without types: the first block the caller uses names the failure.
    struct Case {
        const char* file;  // the table read, or none
        int C;
        int W;
        int T;
        const char* block;
    };
    const Case cases[] = {
        {"0 1 0", 1, 1, 1, "ActInts"},  {nullptr, 1, 1, 1, "CashDmd"},    {nullptr, 0, 1, 1, "LandDmd"},
        {nullptr, 0, 1, 0, "LaborDmd"}, {nullptr, 0, 0, 0, "LiveWeight"},
    };
    for (const Case& c : cases) {
        // The soil count belongs to the table and not to the call, so each case needs its own
        // table.
        lsfarm empty(
            settings(), [] { return 0; }, [] { return 0; }, c.T);
        if (c.file != nullptr) {
            testsupport::writeFile(temp.file("Livest.dat"), c.file);
            empty.readInputFromFile(temp.file("Livest.dat"));
        }
        ls_list herd(settings(), 3, 0, empty, currentRandomStream());
        herd.addUnit(4, 1);
        MatrixDouble p, i = zeros(1), cash = zeros(1), land = zeros(1), labour = zeros(1), weight = zeros(1);
        EXPECT_EQ(
            fatalMessageOf([&] { herd.makeActLivestockCoefficients(c.C, c.W, 4, p, i, cash, land, labour, weight); }),
            std::string("Error: Agent[3][0] cannot retrieve '") + c.block + "' for livestock[4]\n")
            << c.block;
    }
}
