/*
 * Checks that a template read from a MILP text file reports the right matrix, layout references
 * and optional sections. A test sets the switches, builds an mpPrbl, calls LP_readInputFromFile
 * with a file and a kind, and compares the getters with values known from the input. The switches
 * must be set before the read, because they decide which sections the reader expects. Inputs are
 * stored data files, edited copies of farm_off.dat or text written by the test. Settings are
 * run-wide, so tests that change them rely on the MilpTest set-up to put switches, TYPEN and
 * NUMBER_NRU back before the next test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "MilpTestSupport.h"
#include "milp/mpPrbl.h"
#include "utilities/TimeHandler.h"

using milptest::dataFile;
using milptest::MilpTest;
using milptest::readFile;
using milptest::setMilpSwitches;
using milptest::writeFile;

namespace {
// The constraint matrix and objective every 4 x 8 fixture encodes, once as
// column bands and once as transposed row bands.
const double kMatrix[4][8] = {
    {1, 2, 0, 0, 1, 0, 0, 3}, {0, 1, 1, 0, 0, 2, 0, 0}, {4, 0, 0, 1, 0, 0, 1, 0}, {0, 0, 5, 0, 2, 0, 0, 1}};
const double kObjective[8] = {10, 20, 30, 40, 50, -1, -2, -3};

// Compares the original and the working matrix cell by cell, so it can be called straight after a
// read, without resetToOrigMatrix. Zeros are checked as well as entries, which catches a value
// stored in the wrong cell. Exact comparison of doubles works because the fixture values are small
// integers.
void expectFixtureMatrix(const mpPrbl& p) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(p.getValueInOrigMatrix(r, c), kMatrix[r][c]) << r << "," << c;
            EXPECT_EQ(p.getValueInMatrix(r, c), kMatrix[r][c]) << r << "," << c;
        }
    for (int c = 0; c < 8; ++c) EXPECT_EQ(p.getOrigObjCoefficient(c), kObjective[c]);
    // kMatrix has 4 + 3 + 3 + 3 = 13 non-zero cells. The count shows that zeros are not held as
    // elements, which the cell checks above cannot tell.
    EXPECT_EQ(p.getOrigMatrix().getNumElements(), 13);
}

// The text with its one occurrence of `from` replaced by `to`.
std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
    // The checks here are EXPECT rather than ASSERT because a fatal googletest assertion needs a
    // function that returns void. A missing pattern therefore marks the test as failed and the
    // text comes back unchanged.
    const std::size_t pos = text.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    // Starting one character after the first match also finds an overlapping second one. If
    // nothing was found, npos + 1 wraps to 0 and this search comes up empty as well, so only the
    // expectation above fails.
    EXPECT_EQ(text.find(from, pos + 1), std::string::npos) << from;
    // std::string::replace throws out_of_range for a position of npos, hence the guard.
    if (pos != std::string::npos) text.replace(pos, from.size(), to);
    return text;
}

// The set section of farm_off.dat (two integer sets, one special ordered
// set) and the conversion table behind it.
const std::string kFarmOffSets = "2 1\n2 1 5\n4 7\n0.5 0.5\n1 2\n1 0 3\n6\n0\n0\n2 1 1\n0 1\n0 0\n1 1\n1\n3 0.001\n";
}  // namespace

// Also covers the template counter: the inner block ends the template's lifetime, so the count has
// to rise by one inside it and fall back after it.
TEST_F(MilpTest, FreshTemplateReportsConstructionValues) {
    // Measured relative to the current count, so that templates still alive elsewhere in the
    // process do not disturb the result.
    const int before = mpPrbl::getTemplateCount();
    {
        mpPrbl p(settings(), globalTimeHandler, 1, 0);
        EXPECT_EQ(mpPrbl::getTemplateCount(), before + 1);
        EXPECT_EQ(p.getNumRows(), 0);
        EXPECT_EQ(p.getNumCols(), 0);
        EXPECT_EQ(p.getRowLaborCapacity(), -1);
        EXPECT_EQ(p.getRowCash(), -1);
        EXPECT_EQ(p.getRowWater(), -1);
        EXPECT_EQ(p.getColRemainingCash(), -1);
        EXPECT_EQ(p.getShadowPriceFirst(), -1);
        EXPECT_EQ(p.getCashOnf().numA, 0);
        EXPECT_EQ(p.getPLabOff().col0, -1);
        EXPECT_FALSE(p.hasIntegerOrSosSets());
        EXPECT_FALSE(p.isIntegerByVariableType());
        EXPECT_EQ(p.getProblemName(), "unspec");
        EXPECT_EQ(p.getUsedSolver(), 4);
        EXPECT_EQ(p.getNoBlocks(), 1);
    }
    EXPECT_EQ(mpPrbl::getTemplateCount(), before);
}

// Lists the fields by name in tables, so a failure prints which getter was off. The template is
// const, so the getters used here must stay callable on a const object.
TEST_F(MilpTest, FreshTemplateHasNoReferencesRangesOrTables) {
    // The last two arguments come back as the agent type row and the market index; 1 and 2 differ
    // so that a swap would show.
    const mpPrbl p(settings(), globalTimeHandler, 1, 2);
    // Row and column references start at -1 because 0 is a real index: farm_off.dat, for example,
    // has its labour capacity in row 0.
    const std::pair<const char*, int> references[] = {
        {"capLab", p.getRowLaborCapacity()},
        {"capLiq", p.getRowLiquidityCapacity()},
        {"rowCashFlowCoefficients", p.getRowCashFlowCoefficients()},
        {"rowCashFlowFixCost", p.getRowCashFlowFixCost()},
        {"rowCashFlowMinCons", p.getRowCashFlowMinCons()},
        {"rowSoil", p.getRowFirstSoilConstraint()},
        {"rowWater", p.getRowWater()},
        {"rowCash", p.getRowCash()},
        {"PCropLab", p.getRowPerennialLabor()},
        {"PCrHMch", p.getRowPerennialMachinery()},
        {"actCsh", p.getColRemainingCash()},
        {"actFemaY", p.getActFemaY()},
        {"actFemaN", p.getActFemaN()},
        {"actMaleY", p.getActMaleY()},
        {"actMaleN", p.getActMaleN()},
        {"ntrDmdR", p.getNtrDmdR()},
        {"shadowPriceFirst", p.getShadowPriceFirst()},
        {"colManu", p.getManureColumn()},
    };
    for (const auto& [name, value] : references) EXPECT_EQ(value, -1) << name;
    // Counts start at 0, not -1. The shadow-price pair is split between the two tables: its first
    // value starts at -1 and its second at 0.
    const std::pair<const char*, int> counts[] = {
        {"nrows", p.getNumRows()},
        {"ncols", p.getNumCols()},
        {"nnrows", p.getNumNonZeroRows()},
        {"nncols", p.getNumNonZeroCols()},
        {"cshSpans", p.getCshSpans()},
        {"labSpans", p.getLabSpans()},
        {"fixLabor", p.getFixLabor()},
        {"anzahlK", p.getAnzahlK()},
        {"numFine", p.getNumFine()},
        {"numQuadraticVariables", p.getNumQuadraticVariables()},
        {"qpMode", p.getQpMode()},
        {"numIntegerSets", p.getNumIntegerSets()},
        {"numSos", p.getNumSos()},
        {"numberShadowPrices", p.getNumberShadowPrices()},
        {"shadowPriceSecond", p.getShadowPriceSecond()},
        {"numberConversionEE", p.getNumberConversionEE()},
        {"numberChangingLpCoefficients", p.getNumberChangingLpCoefficients()},
        {"numberAgentAttributesToLP", p.getNumberAgentAttributesToLP()},
        {"numberLandscapeAttributesToLP", p.getNumberLandscapeAttributesToLP()},
        {"numberPlotCapacitiesToLP", p.getNumberPlotCapacitiesToLP()},
        {"numberRemDurationConstraints", p.getNumberRemDurationConstraints()},
        {"investment soil rows", p.getNumInvestmentSoilRows()},
    };
    for (const auto& [name, value] : counts) EXPECT_EQ(value, 0) << name;
    EXPECT_EQ(p.getPercentageFilled(), 0.0);
    const ActivityRange ranges[] = {p.getCashOnf(), p.getCashOff(), p.getTLabOnf(),
                                    p.getTLabOff(), p.getPLabOnf(), p.getPLabOff()};
    for (const ActivityRange& r : ranges) {
        EXPECT_EQ(r.numA, 0);
        EXPECT_EQ(r.col0, -1);
    }
    EXPECT_EQ(p.getAgentTypeRow(), 1);
    EXPECT_EQ(p.getMarketIndex(), 2);
    EXPECT_TRUE(p.getFixedVarCons().empty());
    EXPECT_TRUE(p.getFixedVarMark().empty());
}

// Reads a hand-written 2 x 3 problem in which the optional counts are zero, to show that an empty
// section takes up its count and nothing more. One number too many or too few taken anywhere would
// shift all that follows.
TEST_F(MilpTest, MinimalFarmFileWithSwitchesOff) {
    // Only items 1, 2, 7, 8 and 11 to 24, the fine-tune count and the
    // shadow-price count besides what every kind holds; what follows the
    // last table is not read.
    const std::string path = (dir / "minimal.dat").string();
    // The line of six zeros holds the counts of the six activity ranges. A zero count is not
    // followed by a first column, so the ranges keep numA 0 and col0 -1.
    writeFile(path,
              "2 3 1 2 50\n"
              "0 1\n0\n1\n"
              "0 0 0 0 0 0\n1 1\n0\n"
              "1 0\n0 0\n1 2 3\n1 1 0\n0 1 1\n"
              "0\n"
              "0\n"
              "1 0\n3 0\n0 0 0\n0 0 0\n5 5 5\n0 0\n"
              "0\n0\n0\n"
              "not a number\n");
    mpPrbl p(settings(), globalTimeHandler, 1, 0);
    p.LP_readInputFromFile(path, 1);
    EXPECT_EQ(p.getRowLaborCapacity(), 0);
    EXPECT_EQ(p.getRowLiquidityCapacity(), 1);
    EXPECT_EQ(p.getRowFirstSoilConstraint(), 0);
    EXPECT_EQ(p.getRowCash(), 1);
    EXPECT_EQ(p.getColRemainingCash(), -1);
    for (const ActivityRange& r :
         {p.getCashOnf(), p.getCashOff(), p.getTLabOnf(), p.getTLabOff(), p.getPLabOnf(), p.getPLabOff()}) {
        EXPECT_EQ(r.numA, 0);
        EXPECT_EQ(r.col0, -1);
    }
    EXPECT_EQ(p.getFixLabor(), 0);
    EXPECT_EQ(p.getActFemaY(), -1);
    EXPECT_EQ(p.getActMaleN(), -1);
    EXPECT_EQ(p.getNumFine(), 0);
    EXPECT_EQ(p.getNumberShadowPrices(), 0);
    // The last matrix cell, the last objective coefficient and the last upper bound are checked
    // because they sit at the ends of their blocks, where a shift in reading shows up.
    EXPECT_EQ(p.getValueInOrigMatrix(1, 2), 1.0);
    EXPECT_EQ(p.getOrigObjCoefficient(2), 3.0);
    EXPECT_EQ(p.getOrigUpperBound(2), 5.0);
    EXPECT_FALSE(p.hasIntegerOrSosSets());
}

TEST_F(MilpTest, InvestmentSoilRowsFollowTheCropModelSwitch) {
    // TYPEN rows with CROPG_MDL 0 or 2, NUMBER_NRU rows with 1 or 3, none
    // otherwise; the perennial labour and machinery rows follow the liquidity row.
    struct Case {
        int cropModel;
        std::vector<int> rows;
    };
    // With TYPEN 3 and NUMBER_NRU 2 the two sources give lists of different length, so the row
    // count tells which setting the reader used. The rows are in descending order to show that
    // they are kept as given and not sorted.
    const Case cases[] = {{0, {3, 2, 1}}, {2, {3, 2, 1}}, {3, {2, 1}}, {4, {}}};
    settings().setTypen(3);
    settings().setNumberNru(2);
    settings().setPermcMdl(1);
    const std::string path = (dir / "perennials.dat").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cropModel);
        settings().setCropgMdl(c.cropModel);
        std::string rows;
        for (int r : c.rows) rows += std::to_string(r) + " ";
        // The investment rows go in directly after the labour and liquidity pair "0 1", and the
        // perennial pair "1 2" goes after the cash row 3, ahead of the cash range "1 5". For crop
        // model 4 the list is empty and just a blank line is added.
        writeFile(path, replaceOnce(readFile(dataFile("farm_off.dat")), "4 8 2 5 12.5\n0 1\n2\n3\n1 5\n",
                                    "4 8 2 5 12.5\n0 1\n" + rows + "\n2\n3\n1 2\n1 5\n"));
        mpPrbl p(settings(), globalTimeHandler, 1, 0);
        p.LP_readInputFromFile(path, 1);
        // Fatal on purpose: the loop below indexes by the expected length, so a shorter list in
        // the template must stop the test first.
        ASSERT_EQ(p.getNumInvestmentSoilRows(), static_cast<int>(c.rows.size()));
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(p.getRowInvestmentSoilConstraint(static_cast<int>(i)), c.rows[i]);
        EXPECT_EQ(p.getRowFirstSoilConstraint(), 2);
        EXPECT_EQ(p.getRowCash(), 3);
        EXPECT_EQ(p.getRowPerennialLabor(), 1);
        EXPECT_EQ(p.getRowPerennialMachinery(), 2);
        // The references after the inserted rows and the whole matrix are checked again, since a
        // wrong number of investment rows would move every later value.
        EXPECT_EQ(p.getCashOnf().col0, 5);
        expectFixtureMatrix(p);
    }
}

// Swaps the set section of farm_off.dat for each mix of integer sets and special ordered sets. The
// combined answer has to be true when either count is above zero, and false only when both are
// zero.
TEST_F(MilpTest, IntegerOrSosSetsAnswerWhetherAnySetExists) {
    struct Case {
        const char* name;
        std::string sets;
        int integerSets, sosSets;
        bool any;
    };
    // The text being replaced includes the conversion table, so each shortened variant has to
    // bring the table back through this tail.
    const std::string tail = "1\n3 0.001\n";
    const Case cases[] = {
        {"two integer sets and one SOS", kFarmOffSets, 2, 1, true},
        {"two integer sets", "2 0\n2 1 5\n4 7\n0.5 0.5\n1 2\n1 0 3\n6\n0\n0\n" + tail, 2, 0, true},
        {"one SOS", "0 1\n2 1 1\n0 1\n0 0\n1 1\n" + tail, 0, 1, true},
        {"no sets", "0 0\n" + tail, 0, 0, false},
    };
    const std::string path = (dir / "sets.dat").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, replaceOnce(readFile(dataFile("farm_off.dat")), kFarmOffSets, c.sets));
        mpPrbl p(settings(), globalTimeHandler, 1, 0);
        p.LP_readInputFromFile(path, 1);
        EXPECT_EQ(p.getNumIntegerSets(), c.integerSets);
        EXPECT_EQ(p.getNumSos(), c.sosSets);
        EXPECT_EQ(p.hasIntegerOrSosSets(), c.any);
        // Integer sets leave this answer false even when there are two of them; it is a separate
        // question from hasIntegerOrSosSets.
        EXPECT_FALSE(p.isIntegerByVariableType());
    }
}

TEST_F(MilpTest, QuadraticMatrixIsFlattenedRowByRow) {
    // Columns 4 (type 2) and 7 (type 3) are quadratic: mode 7 and a 2 x 2
    // matrix follow the sets.
    std::string text = readFile(dataFile("farm_off.dat"));
    text = replaceOnce(text, "0 0 0 0 0 0 0 0\n", "0 0 0 0 2 0 0 3\n");
    // The last 10 characters of kFarmOffSets are the conversion table, "1\n" (2) plus "3 0.001\n"
    // (8). They are cut off, mode 7 and the rows "1 2" and "3 4" are added, and the table is put
    // back behind them. If the set text changes its ending, the 10 must change too.
    text =
        replaceOnce(text, kFarmOffSets, kFarmOffSets.substr(0, kFarmOffSets.size() - 10) + "7\n1 2\n3 4\n1\n3 0.001\n");
    const std::string path = (dir / "quadratic.dat").string();
    writeFile(path, text);
    mpPrbl p(settings(), globalTimeHandler, 1, 0);
    p.LP_readInputFromFile(path, 1);
    EXPECT_EQ(p.getNumQuadraticVariables(), 2);
    EXPECT_EQ(p.getQpMode(), 7);
    // The three vectors are parallel and hold model column numbers, not positions in the 2 x 2
    // matrix. The third entry, for example, is row 7, column 4, value 3.
    EXPECT_EQ(p.getQuadraticRowIndices(), (std::vector<int>{4, 4, 7, 7}));
    EXPECT_EQ(p.getQuadraticColumnIndices(), (std::vector<int>{4, 7, 4, 7}));
    EXPECT_EQ(p.getQuadraticValues(), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_FALSE(p.isIntegerByVariableType());
    EXPECT_EQ(p.getNumberConversionEE(), 1);  // the tail follows the quadratic part
}

// Goes through nearly every section of the full farm layout with the optional parts switched off;
// other tests edit the text of this same data file, so changes to it affect them as well.
TEST_F(MilpTest, FarmFileWithSwitchesOff) {
    mpPrbl p(settings(), globalTimeHandler, 1, 0);
    p.LP_readInputFromFile(dataFile("farm_off.dat"), 1);
    EXPECT_EQ(p.getNumRows(), 4);
    EXPECT_EQ(p.getNumCols(), 8);
    // These three values are taken from the header line "4 8 2 5 12.5" as they stand and are not
    // worked out from the matrix, where 13 of 32 cells, about 41 percent, are filled.
    EXPECT_EQ(p.getNumNonZeroRows(), 2);
    EXPECT_EQ(p.getNumNonZeroCols(), 5);
    EXPECT_DOUBLE_EQ(p.getPercentageFilled(), 12.5);
    EXPECT_EQ(p.getRowLaborCapacity(), 0);
    EXPECT_EQ(p.getRowLiquidityCapacity(), 1);
    EXPECT_EQ(p.getRowFirstSoilConstraint(), 2);
    EXPECT_EQ(p.getRowWater(), -1);  // no irrigation
    EXPECT_EQ(p.getRowCash(), 3);
    EXPECT_EQ(p.getRowCashFlowCoefficients(), -1);
    EXPECT_EQ(p.getNumInvestmentSoilRows(), 0);
    EXPECT_EQ(p.getColRemainingCash(), -1);
    // Each pair is the number of activities and the first column, in the order of the getters
    // below. A range without activities has -1 as its column.
    const ActivityRange expected[6] = {{1, 5}, {0, -1}, {2, 6}, {0, -1}, {0, -1}, {1, 7}};
    const ActivityRange got[6] = {p.getCashOnf(), p.getCashOff(), p.getTLabOnf(),
                                  p.getTLabOff(), p.getPLabOnf(), p.getPLabOff()};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(got[k].numA, expected[k].numA) << k;
        EXPECT_EQ(got[k].col0, expected[k].col0) << k;
    }
    EXPECT_EQ(p.getLabSpans(), 2);
    EXPECT_EQ(p.getCshSpans(), 3);
    // The four male and female columns are filled in this file, where the value is 1. In the
    // fixtures with 0 and 2, the ones checked stay at -1.
    EXPECT_EQ(p.getFixLabor(), 1);
    EXPECT_EQ(p.getActFemaY(), 3);
    EXPECT_EQ(p.getActFemaN(), 4);
    EXPECT_EQ(p.getActMaleY(), 2);
    EXPECT_EQ(p.getActMaleN(), 1);
    // The read replaces the 1 that a new template starts with.
    EXPECT_EQ(p.getNoBlocks(), 0);
    expectFixtureMatrix(p);

    // The read fills the working right-hand side along with the original one, unlike the working
    // bounds checked further down.
    const double rhs[4] = {0, 0, 40.5, 100};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(p.getOrigRhsValue(r), rhs[r]);
        EXPECT_EQ(p.getRhsValue(r), rhs[r]);
    }
    // Rows 0 and 3 share type 1 but have ranges 0 and 5, so the range has to be stored per row and
    // cannot be derived from the type.
    const int etyp[4] = {1, 2, 3, 1};
    const double rng[4] = {0, 1e31, 0, 5};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(p.getEquationType(r), etyp[r]);
        EXPECT_EQ(p.getRange(r), rng[r]);
    }
    EXPECT_EQ(p.getOrigLowerBound(6), 2.0);
    EXPECT_EQ(p.getOrigUpperBound(6), 10.0);
    EXPECT_EQ(p.getOrigUpperBound(7), 1e30);
    EXPECT_EQ(p.getLowerBound(0), -1.0);  // working bounds wait for the first reset
    // The lower bound 2 is kept and reported.
    EXPECT_NE(errorLog().find("Info: Lower bound[2.000000] on activity[6]\nCheck MILP input file\n"),
              std::string::npos);

    // The counts are asserted before the indexed getters, so that a wrong count ends the test
    // instead of leading to reads past the stored sets.
    ASSERT_EQ(p.getNumFine(), 1);
    ASSERT_EQ(p.getNumIntegerSets(), 2);
    ASSERT_EQ(p.getNumSos(), 1);
    EXPECT_TRUE(p.hasIntegerOrSosSets());
    EXPECT_EQ(p.getIntegerSet(0).getCount(), 2);
    EXPECT_EQ(p.getIntegerSet(0).getType(), 1);
    EXPECT_EQ(p.getIntegerSet(0).getPriority(), 5);
    EXPECT_EQ(p.getIntegerSet(0).getColumn(0), 4);
    EXPECT_EQ(p.getIntegerSet(0).getColumn(1), 7);
    EXPECT_EQ(p.getIntegerSet(0).getPCost(1), 0.5);
    EXPECT_EQ(p.getIntegerSet(0).getRRow(1), 2.0);
    EXPECT_EQ(p.getIntegerSet(1).getColumn(0), 6);
    EXPECT_EQ(p.getSosSet(0).getColumn(1), 1);

    ASSERT_EQ(p.getNumberConversionEE(), 1);
    EXPECT_EQ(p.getConversionEE(0).row, 3);
    EXPECT_EQ(p.getConversionEE(0).epsilon, 0.001);
    EXPECT_EQ(p.getNumberShadowPrices(), 1);
    EXPECT_EQ(p.getShadowPriceFirst(), 0);
    EXPECT_EQ(p.getShadowPriceSecond(), 1);
    ASSERT_EQ(p.getNumberChangingLpCoefficients(), 3);
    EXPECT_EQ(p.getChangingLpCoefficient(1).period, 2);
    EXPECT_EQ(p.getChangingLpCoefficient(1).column, 6);
    EXPECT_EQ(p.getChangingLpCoefficient(1).row, -1);
    EXPECT_EQ(p.getChangingLpCoefficient(1).value, -7.5);
    EXPECT_EQ(p.getNumberAgentAttributesToLP(), 0);
    EXPECT_EQ(p.getNumberRemDurationConstraints(), 0);
    EXPECT_EQ(p.getNumQuadraticVariables(), 0);
    // Reading restarts the run's solve statistics.
    EXPECT_EQ(mpPrbl::numberOfLpsSolved, 0);
}

// Reads the same 4 x 8 problem from a file with the optional sections present, so a section read
// wrongly shows in its own getters or in the ones after it.
TEST_F(MilpTest, FarmFileWithSwitchesOnUsesTransposedBlocksAndOptionalSections) {
    setMilpSwitches(true);
    mpPrbl p(settings(), globalTimeHandler, 1, 0);
    p.LP_readInputFromFile(dataFile("farm_on.dat"), 1);
    expectFixtureMatrix(p);  // transposed row bands give the same problem
    EXPECT_EQ(p.getTableau().isTransposed(), 1);
    EXPECT_EQ(p.getRowCashFlowCoefficients(), 2);
    EXPECT_EQ(p.getRowCashFlowFixCost(), 3);
    EXPECT_EQ(p.getRowCashFlowMinCons(), 3);
    ASSERT_EQ(p.getNumInvestmentSoilRows(), 2);  // NUMBER_NRU rows with CROPG_MDL 1
    EXPECT_EQ(p.getRowInvestmentSoilConstraint(1), 3);
    EXPECT_EQ(p.getRowWater(), 4);  // first soil row + TYPEN
    EXPECT_EQ(p.getRowPerennialLabor(), 1);
    EXPECT_EQ(p.getRowPerennialMachinery(), 2);
    EXPECT_EQ(p.getColRemainingCash(), 4);
    EXPECT_EQ(p.getTLabOff().numA, 1);
    EXPECT_EQ(p.getTLabOff().col0, 6);
    EXPECT_EQ(p.getFixLabor(), 2);
    EXPECT_EQ(p.getActFemaY(), -1);
    EXPECT_EQ(p.getActMaleN(), -1);
    EXPECT_EQ(p.getOrigRhsValue(3), 7.25);
    EXPECT_EQ(p.getNtrDmdR(), 2);
    // Both lists have two entries here, but in other_on.dat they have two and one, so their
    // lengths are independent of each other.
    EXPECT_EQ(p.getFixedVarCons(), (std::vector<int>{3, 6}));
    EXPECT_EQ(p.getFixedVarMark(), (std::vector<int>{1, 7}));
    // TSPC records: NRUs outside, crop activities inside.
    EXPECT_EQ(p.getTspcColLP(1, 0), 1);
    EXPECT_EQ(p.getTspcColLP(0, 1), 2);
    EXPECT_EQ(p.getTspcColOp(1, 1), 6);
    EXPECT_EQ(p.getTspcTypCr(1, 1), 2);
    EXPECT_EQ(p.getTspcRoYLD(0, 1), 3);
    EXPECT_EQ(p.getTspcRoYSM(0, 0), 3);
    EXPECT_EQ(p.getStoverColumn(1), 4);
    EXPECT_EQ(p.getManureColumn(), 7);
    // -5 is neither a valid index nor the usual -1, so the checks after the failed search can
    // prove that both outputs are left untouched when no activity uses the column.
    int activity = -5, nru = -5;
    EXPECT_TRUE(p.findTspcActivityOfColumn(3, activity, nru));
    EXPECT_EQ(activity, 1);
    EXPECT_EQ(nru, 1);
    activity = nru = -5;
    EXPECT_FALSE(p.findTspcActivityOfColumn(7, activity, nru));
    EXPECT_EQ(activity, -5);
    EXPECT_EQ(nru, -5);
    // The search covers only the NRUs the settings give now.
    settings().setNumberNru(1);
    // Column 3 belongs to activity 1 of NRU 1. With one NRU only NRU 0 is searched, so column 3 is
    // not found, while column 1, activity 1 of NRU 0, still is.
    EXPECT_FALSE(p.findTspcActivityOfColumn(3, activity, nru));
    EXPECT_TRUE(p.findTspcActivityOfColumn(1, activity, nru));
    EXPECT_EQ(activity, 1);
    EXPECT_EQ(nru, 0);
    settings().setNumberNru(2);
    // Column 3 is found again without a new read, so lowering the setting limits the search but
    // does not discard stored records.
    EXPECT_TRUE(p.findTspcActivityOfColumn(3, activity, nru));
    // Quadratic columns 1, 4, 6 (types 2, 3, 2) give a 3 x 3 matrix.
    EXPECT_EQ(p.getNumQuadraticVariables(), 3);
    EXPECT_EQ(p.getQpMode(), 1);
    // Agent attributes are stored as attribute, column, row, attribute2.
    ASSERT_EQ(p.getNumberAgentAttributesToLP(), 2);
    EXPECT_EQ(p.getAgentAttributeToLP(0), 5);
    EXPECT_EQ(p.getAgentAttributeColIdx(0), 6);
    EXPECT_EQ(p.getAgentAttributeRowIdx(0), -1);
    EXPECT_EQ(p.getAgentAttributeToLPPart2(1), 2);
    EXPECT_EQ(p.getAgentAttributeRowIdx(1), 1);
    ASSERT_EQ(p.getNumberLandscapeAttributesToLP(), 1);
    EXPECT_EQ(p.getLandscapeAttributeNru(0), 1);
    EXPECT_EQ(p.getLandscapeAttributeColIdx(0), 7);
    EXPECT_EQ(p.getLandscapeAttributeRowIdx(0), 3);
    ASSERT_EQ(p.getNumberPlotCapacitiesToLP(), 1);
    EXPECT_EQ(p.getPlotCapacityRow(0), 2);
    EXPECT_EQ(p.getPlotCapacityLayer(0), 1);
    EXPECT_EQ(p.getPlotCapacityWithRented(0), 0);
    // The file gives soil type, minimum duration, row; the row is stored first.
    ASSERT_EQ(p.getNumberRemDurationConstraints(), 1);
    EXPECT_EQ(p.getRemDurationRow(0), 2);
    EXPECT_EQ(p.getRemDurationSoilTypeOrNru(0), 1);
    EXPECT_EQ(p.getRemDurationMinDuration(0), 3);
}

// Covers kinds 2 and 3, whose layouts have no labour capacity row, so that reference stays at -1.
// The table checks the sizes and references; the reads after it check single values.
TEST_F(MilpTest, OtherFarmsAndProducerOrganisationFiles) {
    struct Case {
        const char* file;
        int kind;
        bool switches;
        int rows, cols, rowSoil, rowWater, numIntegerSets;
    };
    // The water row follows from the soil row: other_on.dat has its first soil row at 0 and TYPEN
    // is 2, giving 0 + 2 = 2. Without irrigation, or in kind 3 with no soil row, it stays at -1.
    const Case cases[] = {
        {"other_off.dat", 2, false, 3, 4, 0, -1, 0},
        {"other_on.dat", 2, true, 3, 4, 0, 2, 0},
        {"po.dat", 3, false, 2, 3, -1, -1, 1},
        {"po.dat", 3, true, 2, 3, -1, -1, 1},  // kind 3 ignores the switches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Has to come before the read, since the reader takes the layout from the settings in
        // force at that moment.
        setMilpSwitches(c.switches);
        mpPrbl p(settings(), globalTimeHandler, c.kind, 0);
        p.LP_readInputFromFile(dataFile(c.file), c.kind);
        EXPECT_EQ(p.getNumRows(), c.rows);
        EXPECT_EQ(p.getNumCols(), c.cols);
        EXPECT_EQ(p.getRowFirstSoilConstraint(), c.rowSoil);
        EXPECT_EQ(p.getRowWater(), c.rowWater);
        EXPECT_EQ(p.getNumIntegerSets(), c.numIntegerSets);
        EXPECT_EQ(p.getRowLaborCapacity(), -1);
    }
    setMilpSwitches(true);
    mpPrbl other(settings(), globalTimeHandler, 2, 0);
    other.LP_readInputFromFile(dataFile("other_on.dat"), 2);
    EXPECT_EQ(other.getFixedVarCons(), (std::vector<int>{1, 3}));
    EXPECT_EQ(other.getFixedVarMark(), (std::vector<int>{0}));
    EXPECT_EQ(other.getTspcColLP(1, 1), 1);
    EXPECT_EQ(other.getManureColumn(), 3);
    EXPECT_EQ(other.getValueInOrigMatrix(1, 3), 1.0);
    EXPECT_EQ(other.getOrigObjCoefficient(2), 7.0);

    setMilpSwitches(false);
    mpPrbl po(settings(), globalTimeHandler, 3, 0);
    po.LP_readInputFromFile(dataFile("po.dat"), 3);
    EXPECT_EQ(po.getOrigRhsValue(1), 8.0);
    EXPECT_EQ(po.getOrigObjCoefficient(2), 4.0);
    EXPECT_EQ(po.getValueInOrigMatrix(1, 2), 1.0);
    EXPECT_EQ(po.getNumberChangingLpCoefficients(), 1);
    EXPECT_EQ(po.getChangingLpCoefficient(0).value, 3.5);
    EXPECT_EQ(po.getNumberShadowPrices(), 0);
}

// A template read a second time holds the second file only: nothing of the
// first file's layout (column lists, TSPC table, references) stays behind.
TEST_F(MilpTest, SecondReadReplacesModelAndLayout) {
    // The first file is read with the switches on so that the optional lists and references are
    // filled, which gives the second read something to clear.
    setMilpSwitches(true);
    mpPrbl p(settings(), globalTimeHandler, 2, 0);
    p.LP_readInputFromFile(dataFile("other_on.dat"), 2);
    // Without this check, the empty lists expected later would prove nothing, as a new template
    // has empty lists too.
    ASSERT_EQ(p.getFixedVarCons(), (std::vector<int>{1, 3}));
    setMilpSwitches(false);
    // The template was built for kind 2 but is read here as kind 3: the kind passed to the read
    // decides the layout.
    p.LP_readInputFromFile(dataFile("po.dat"), 3);
    EXPECT_EQ(p.getNumRows(), 2);
    EXPECT_EQ(p.getNumCols(), 3);
    EXPECT_TRUE(p.getFixedVarCons().empty());
    EXPECT_TRUE(p.getFixedVarMark().empty());
    // po.dat sets neither this column nor the two rows below, so -1 can only come from the read
    // resetting them.
    EXPECT_EQ(p.getManureColumn(), -1);
    EXPECT_EQ(p.getRowFirstSoilConstraint(), -1);
    EXPECT_EQ(p.getRowWater(), -1);
    EXPECT_EQ(p.getNumIntegerSets(), 1);
    EXPECT_EQ(p.getNumberChangingLpCoefficients(), 1);
    EXPECT_EQ(p.getOrigRhsValue(1), 8.0);
    EXPECT_EQ(p.getValueInOrigMatrix(1, 2), 1.0);
    // The working copy follows the new original.
    p.resetToOrigMatrix();
    EXPECT_EQ(p.getValueInMatrix(1, 2), 1.0);
    // The objective is checked next to the matrix because resetToOrigMatrix has to bring over
    // both; a leftover from other_on.dat would show as 7, its coefficient for column 2.
    EXPECT_EQ(p.getObjCoefficient(2), 4.0);
}
