// Editing the working copy and the original, the change log and release.
#include <gtest/gtest.h>

#include "MilpTestSupport.h"
#include "milp/mpPrbl.h"
#include "utilities/TimeHandler.h"

using milptest::dataFile;
using milptest::MilpTest;
using milptest::readFile;

namespace {
// Gives every test its own problem, freshly read from farm_off.dat: 4 rows, 8 columns and 13
// stored elements. Many expected values below are numbers from that file, so changing the data
// means changing the tests.
class MilpEditTest : public MilpTest {
protected:
    void SetUp() override {
        MilpTest::SetUp();
        p = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0);
        p->LP_readInputFromFile(dataFile("farm_off.dat"), 1);
        // Fills the working copy from the original, so each test starts with the two equal and can
        // tell which one an edit reached.
        p->resetToOrigMatrix();
    }
    std::unique_ptr<mpPrbl> p;
};
}  // namespace

// Matrix elements, right-hand sides and objective coefficients are rounded to five decimals as
// they are set, so 1.234567 is stored as 1.23457. Bounds keep the full double. The exact EXPECT_EQ
// is deliberate, since a tolerance would hide a missing rounding.
TEST_F(MilpEditTest, SingleValuesRoundToFiveDecimalsAndBoundsStayExact) {
    p->setRhsValue(1, 1.234567);
    EXPECT_EQ(p->getRhsValue(1), 1.23457);
    EXPECT_EQ(p->getOrigRhsValue(1), 0.0);  // the original is untouched
    p->setOrigRhsValue(0, -2.000004);
    EXPECT_EQ(p->getOrigRhsValue(0), -2.0);
    p->setObjCoefficient(2, 3.141592653);
    EXPECT_EQ(p->getObjCoefficient(2), 3.14159);
    p->setOrigObjCoefficient(2, 0.123456789);
    EXPECT_EQ(p->getOrigZrowValue(2), 0.12346);
    p->putValueInMatrix(0, 3, 7.777777);  // new element
    EXPECT_EQ(p->getValueInMatrix(0, 3), 7.77778);
    EXPECT_EQ(p->getValueInOrigMatrix(0, 3), 0.0);
    p->putValueInOrigMatrix(1, 1, 2.5000049);
    EXPECT_EQ(p->getValueInOrigMatrix(1, 1), 2.5);
    p->setUpperBound(3, 1.234567891);
    p->setLowerBound(3, 0.000000123);
    EXPECT_EQ(p->getUpperBound(3), 1.234567891);
    EXPECT_EQ(p->getLowerBound(3), 0.000000123);
    p->setOrigUpperBound(3, 9.87654321);
    EXPECT_EQ(p->getOrigUpperBound(3), 9.87654321);

    // Writing 0 removes a stored element; reading outside gives 0.
    p->putValueInMatrix(3, 4, 0.0);
    EXPECT_EQ(p->getValueInMatrix(3, 4), 0.0);
    EXPECT_EQ(p->getWorkingMatrix().getNumElements(), 13);  // one added, one removed
    // Row 4 is the first row past the end. Reads outside the matrix return 0 without stopping the
    // run, unlike the vector getters tested further down.
    EXPECT_EQ(p->getValueInMatrix(4, 0), 0.0);
    EXPECT_EQ(p->getValueInMatrix(0, -1), 0.0);

    // The copy functions get a bare pointer and no length, so the caller must provide room for one
    // value per column here and one per row for the right-hand sides.
    std::vector<double> target(8);
    p->copyObjCoefficients(target.data());
    EXPECT_EQ(target[2], 3.14159);
    // Reuses the buffer on purpose: target[2] has to change from 3.14159 to 0.12346, which shows
    // that the values now come from the original.
    p->copyOrigObjCoefficients(target.data());
    EXPECT_EQ(target[2], 0.12346);
    std::vector<double> rhs(4);
    p->copyRhsValues(rhs.data());
    EXPECT_EQ(rhs[1], 1.23457);
    p->copyOrigRhsValues(rhs.data());
    EXPECT_EQ(rhs[0], -2.0);
}

TEST_F(MilpEditTest, WritesOutsideTheMatrixDoNothingAndAreLoggedUnderTestFlag37) {
    p->putValueInMatrix(4, 0, 1.0);
    p->putValueInOrigMatrix(0, 8, 1.0);
    EXPECT_EQ(p->getWorkingMatrix().getNumElements(), 13);
    EXPECT_EQ(p->getOrigMatrix().getNumElements(), 13);
    // Must stay ahead of setTestFlag(37) below. The two ignored writes above leave no trace in the
    // log as long as the flag is off.
    EXPECT_EQ(errorLog().find("outside the MILP"), std::string::npos);
    // The value is rounded before the position is looked at.
    EXPECT_STOPS(p->putValueInMatrix(4, 0, 2e9), 1,
                 "Error: floating point too large for 'round1'\nprec\\[5\\] y\\[2000000000.000000\\]");
    EXPECT_STOPS(p->putValueInOrigMatrix(0, 8, 2e9), 1, "floating point too large for 'round1'");
    settings().setTestFlag(37);
    // The value 1.0 passes the rounding, so the call gets as far as the position check and its
    // warning; 2e9 would have stopped the run before that.
    p->putValueInMatrix(-1, 2, 1.0);
    EXPECT_NE(errorLog().find("Warning in <mpPrbl::putValueInMatrix>: element[-1][2] outside the "
                              "MILP of 4 rows and 8 columns is ignored"),
              std::string::npos);
}

// A wrong index into a vector ends the run, whereas a wrong matrix position is merely ignored. The
// expected messages are patterns, hence the escaped brackets.
TEST_F(MilpEditTest, IndexOutsideTheVectorsStopsTheRun) {
    EXPECT_STOPS(p->setRhsValue(4, 1.0), 1,
                 "Error in <mpPrbl::setRhsValue>: row index\\[4\\] outside the MILP with 4 rows");
    EXPECT_STOPS(p->setUpperBound(8, 1.0), 1, "column index\\[8\\] outside the MILP with 8 columns");
    EXPECT_STOPS(p->getObjCoefficient(-1), 1, "getObjCoefficient");
    EXPECT_STOPS(p->getAgentAttributeColIdx(0), 1, "entry\\[0\\] outside the table 'agentAttributesToLP' of 0 entries");
    EXPECT_STOPS(p->getIntegerSet(0).getColumn(2), 1, "Error in <sos::getColumn>: Index out of bounds");
    EXPECT_STOPS(p->getIntegerSet(0).getPCost(2), 1, "Error in <sos::getPCost>: Index out of bounds");
    EXPECT_STOPS(p->getIntegerSet(0).getRRow(2), 1, "Error in <sos::getRRow>: Index out of bounds");
}

// One setter reaches five kinds of entry through its indices: column -1 means the right-hand side
// of the row, and rows -1, -2 and -3 mean the objective coefficient, lower bound and upper bound
// of the column. Rounding follows the kind of entry, so 6.666666 becomes 6.66667 as a right-hand
// side while the bound 99.9999999 stays exact.
TEST_F(MilpEditTest, CombinedSettersAddressEveryKindOfEntry) {
    struct Case {
        int r, c;
        double x;
    };
    for (const Case& k : {Case{2, 5, 1.234567}, Case{3, -1, 6.666666}, Case{-1, 5, -4.444444}, Case{-2, 5, 0.1234567},
                          Case{-3, 5, 99.9999999}}) {
        p->setValueInMatrix(k.r, k.c, k.x);
        p->setValueInOrigMatrix(k.r, k.c, k.x);
    }
    // Reads both copies back through the specific getters rather than the combined one, so a wrong
    // index code cannot cancel itself out between writing and reading.
    for (bool orig : {false, true}) {
        EXPECT_EQ(orig ? p->getValueInOrigMatrix(2, 5) : p->getValueInMatrix(2, 5), 1.23457);
        EXPECT_EQ(orig ? p->getOrigRhsValue(3) : p->getRhsValue(3), 6.66667);
        EXPECT_EQ(orig ? p->getOrigObjCoefficient(5) : p->getObjCoefficient(5), -4.44444);
        EXPECT_EQ(orig ? p->getOrigLowerBound(5) : p->getLowerBound(5), 0.1234567);
        EXPECT_EQ(orig ? p->getOrigUpperBound(5) : p->getUpperBound(5), 99.9999999);
    }
    // Row -4 is the first code without a meaning. The two setters word their messages differently,
    // one with quotes around the numbers and one without.
    EXPECT_STOPS(p->setValueInMatrix(-4, 5, 1.0), 1,
                 "Error: invalid column '5' or row '-4' given to <setValueInMatrix>");
    EXPECT_STOPS(p->setValueInOrigMatrix(-4, 5, 1.0), 1,
                 "Error: invalid column 5 or row -4 given to <setValueInOrigMatrix>");
}

TEST_F(MilpEditTest, BulkSettersAndEqualityRows) {
    const double values[8] = {0, 0, 1.1111111, 2.2222222, 3.3333333, 9, 9, 9};
    // The range is half open and the array is indexed by column, not by position in the range:
    // columns 2, 3 and 4 take values[2] to values[4], while columns 1 and 5 keep the 20.0 and -1.0
    // from the file.
    p->setObjCoefficients(values, 2, 5);
    EXPECT_EQ(p->getObjCoefficient(1), 20.0);
    EXPECT_EQ(p->getObjCoefficient(2), 1.11111);
    EXPECT_EQ(p->getObjCoefficient(4), 3.33333);
    EXPECT_EQ(p->getObjCoefficient(5), -1.0);

    const int rows[3] = {0, -1, 3};
    const int cols[3] = {6, 2, 3};
    const double vals[3] = {0.5555555, 7.0, 8.0};
    // Entry i of the three arrays belongs together. The middle one, row -1 and column 2, would
    // address the objective in setValueInMatrix; here the 7.0 must not arrive there.
    p->setValuesInMatrix(3, rows, cols, vals);
    EXPECT_EQ(p->getValueInMatrix(0, 6), 0.55556);
    EXPECT_EQ(p->getObjCoefficient(2), 1.11111);  // a negative index writes nothing
    EXPECT_EQ(p->getValueInMatrix(3, 3), 8.0);

    p->setRhsOfEqualityConstraint(2, 12.3456789);  // type 3, range 0
    EXPECT_EQ(p->getRhsValue(2), 12.34568);
    // The other three rows do not qualify as equality rows, and trying to set them that way stops
    // the run.
    for (int r : {0, 1, 3}) {
        EXPECT_STOPS(p->setRhsOfEqualityConstraint(r, 1.0), 1,
                     "Error:  constraint\\[" + std::to_string(r) + "\\] cannot be set EE\nCheck type");
    }
}

// For each sex the Y column is fixed to 1 and the N column to 0 when there is labour, and the
// other way round when there is none. Labour of 1.5 and 3 both give 1, so only its presence
// counts, not its amount.
TEST_F(MilpEditTest, LabourBinariesAreFixedByAdultLabour) {
    // actFemaY 3, actFemaN 4, actMaleY 2, actMaleN 1
    struct Case {
        double f, m;
        double femaY, femaN, maleY, maleN;
    };
    for (const Case& k : {Case{1.5, 2, 1, 0, 1, 0}, Case{0, 2, 0, 1, 1, 0}, Case{3, 0, 1, 0, 0, 1}}) {
        p->fixLaborBinaries(k.f, k.m);
        // Must list the columns in the same order as want: female Y, female N, male Y, male N.
        const int cols[4] = {3, 4, 2, 1};
        const double want[4] = {k.femaY, k.femaN, k.maleY, k.maleN};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(p->getUpperBound(cols[i]), want[i]);
            EXPECT_EQ(p->getLowerBound(cols[i]), want[i]);
        }
    }
    // Both pairs add up to 0. In the second, the positive male value does not prevent the stop.
    for (auto fm : {std::pair{0.0, 0.0}, std::pair{-1.0, 1.0}}) {
        EXPECT_STOPS(p->fixLaborBinaries(fm.first, fm.second), 1,
                     "Error: Fixing of labor binaries failed\nAgent with zero adult labor\n");
    }
}

TEST_F(MilpEditTest, ConsumptionAndMarketingColumnsAreFixedAroundTheirValues) {
    milptest::setMilpSwitches(true);
    mpPrbl q(settings(), globalTimeHandler, 1, 0);
    q.LP_readInputFromFile(dataFile("farm_on.dat"), 1);  // consumption {3, 6}, marketing {1, 7}
    q.resetToOrigMatrix();
    // The margin applied on either side of a positive value: 2.0 becomes [1.75, 2.25] and 5.0
    // becomes [4.75, 5.25]. These numbers are exact in binary, so the bounds can be compared with
    // EXPECT_EQ.
    settings().setPrecisionFixedColumns(0.25);
    double values[8] = {0, -1e-9, 0, 2.0, 0, 0, -1e-9, 5.0};
    q.fixColumnsInConsumptionMode(values);
    EXPECT_EQ(q.getLowerBound(3), 1.75);
    EXPECT_EQ(q.getUpperBound(3), 2.25);
    EXPECT_EQ(q.getLowerBound(6), 0.0);  // lower bound 0 and a negative value: [0, 0]
    EXPECT_EQ(q.getUpperBound(6), 0.0);
    q.fixColumnsInMarketingMode(values);
    EXPECT_EQ(q.getLowerBound(1), -1e-9);  // no clamping in marketing mode
    EXPECT_EQ(q.getUpperBound(1), -1e-9);
    EXPECT_EQ(q.getLowerBound(7), 4.75);
    EXPECT_EQ(q.getUpperBound(7), 5.25);
    // The first call left column 6 with a lower bound of 0. Once the bound admits negative values,
    // -2.0 is no longer raised to 0, and the column is fixed at exactly -2.0 without the margin.
    q.setLowerBound(6, -3.0);
    values[6] = -2.0;
    q.fixColumnsInConsumptionMode(values);
    EXPECT_EQ(q.getLowerBound(6), -2.0);
    EXPECT_EQ(q.getUpperBound(6), -2.0);
}

TEST_F(MilpEditTest, ResetRestoresTheOriginalAfterAnyEdits) {
    // Each of the 32 cells gets a different non-zero value, such as 23.5 for row 2, column 3, so a
    // leftover or misplaced element shows up in the comparison.
    for (int c = 0; c < 8; ++c)  // fill whole columns: more than the spare room per column
        for (int r = 0; r < 4; ++r) p->putValueInMatrix(r, c, r * 10 + c + 0.5);
    p->setRhsValue(0, 5);
    p->setObjCoefficient(0, 5);
    p->setUpperBound(0, 5);
    p->setLowerBound(7, 5);
    p->resetToOrigMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(p->getValueInMatrix(r, c), p->getValueInOrigMatrix(r, c)) << r << "," << c;
    // The comparison above cannot tell a missing element from a stored zero, as both read as 0.
    // The count can.
    EXPECT_EQ(p->getWorkingMatrix().getNumElements(), 13);
    EXPECT_EQ(p->getRhsValue(0), 0.0);
    EXPECT_EQ(p->getObjCoefficient(0), 10.0);
    EXPECT_EQ(p->getUpperBound(0), 1.0);
    EXPECT_EQ(p->getLowerBound(7), 0.0);
    EXPECT_EQ(p->getLowerBound(6), 2.0);
}

// An equal element count does not mean an equal layout, so a reset may not take the count as proof
// that it can copy values position by position.
TEST_F(MilpEditTest, ResetCopiesAnOriginalWhoseColumnsWereRearranged) {
    // The original gains an element in one column and loses one in another:
    // as many elements as the working copy holds, spread over more storage.
    p->putValueInOrigMatrix(0, 3, 4.5);
    p->putValueInOrigMatrix(3, 4, 0.0);
    // The second pass resets a copy that was edited after the first, from an original that still
    // has the rearranged columns.
    for (int pass = 0; pass < 2; ++pass) {
        p->resetToOrigMatrix();
        EXPECT_EQ(p->getWorkingMatrix().getNumElements(), 13);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 8; ++c)
                EXPECT_EQ(p->getValueInMatrix(r, c), p->getValueInOrigMatrix(r, c)) << r << "," << c;
        p->putValueInMatrix(1, 3, 7.0);  // the next agent's edit
    }
}

TEST_F(MilpEditTest, AgentsEditAndPrepareInTheStorageTheResetReuses) {
    // Taken after the reset in SetUp. If a later reset, edit or preparation moved the elements to
    // new storage, the address would differ.
    const double* storage = p->getWorkingMatrix().getElements();
    for (int agent = 0; agent < 3; ++agent) {
        p->resetToOrigMatrix();
        // a new coefficient in every row of one column and one in every column
        for (int r = 0; r < 4; ++r) p->putValueInMatrix(r, agent, 0.5 + r);
        // Overwrites the cell at row agent, column agent, which the loop before had just set. The
        // later checks avoid it: row 3 is never an agent's row, so it keeps 0.5 + 3.
        for (int c = 0; c < 8; ++c) p->putValueInMatrix(agent, c, 1.5 + c);
        p->putValueInMatrix(3, 4, 0.0);  // removes a coefficient of the original
        p->copyModel(2, 0, 0, 1, "x");
        EXPECT_EQ(p->getWorkingMatrix().getElements(), storage) << agent;
        EXPECT_EQ(p->getValueInMatrix(agent, 5), 6.5);
        EXPECT_EQ(p->getValueInMatrix(3, agent), 3.5);
    }
}

TEST_F(MilpEditTest, FineTuneParametersAreAppliedAndRemoved) {
    p->applyFineTuneParameters();
    EXPECT_EQ(p->getValueInMatrix(1, 2), 9.5);
    p->removeFineTuneParameters();
    EXPECT_EQ(p->getValueInMatrix(1, 2), 1.0);  // the coefficient read with the file
}

TEST_F(MilpEditTest, MatrixRoundsToStepsOfOneHundredThousandth) {
    p->putValueInMatrix(0, 0, 1.000004);  // put rounds to 1.0
    p->putValueInMatrix(0, 5, 0.1234);
    p->roundMatrixToStep();
    // Compared with a few units of tolerance in the last place, because stepping to a multiple of
    // 0.00001 need not give the very double that the literal does.
    EXPECT_DOUBLE_EQ(p->getValueInMatrix(0, 5), 0.1234);
    EXPECT_DOUBLE_EQ(p->getValueInMatrix(0, 0), 1.0);
}

TEST_F(MilpEditTest, ChangeLogRecordsLoggedEditsWhenEveryMilpIsSaved) {
    p->writeUpdateLog(7, 2);  // nothing is opened unless every MILP is saved
    EXPECT_FALSE(p->isUpdateLogOpen());
    settings().setSaveAllMilps(true);
    // The file name carries the number of the coming load, count plus one, hence UpLP5 below. The
    // two arguments appear in it in reverse order, 2 before 7.
    mpPrbl::setMilpLoadCount(4);
    p->writeUpdateLog(7, 2);
    ASSERT_TRUE(p->isUpdateLogOpen());
    p->setRhsValue(1, 2.5);
    const int rows[2] = {0, -1};
    const int cols[2] = {1, 3};
    const double vals[2] = {1.5, 2.0};
    // The pair with row -1 changes nothing in the matrix, yet it is logged like the other, as the
    // second MatC line shows.
    p->setValuesInMatrix(2, rows, cols, vals);
    p->logRowUpperBound(1, 3);
    p->logRowLowerBound(1, -3);
    p->logColumnUpperBound(2, 4);
    p->logColumnLowerBound(2, 0);
    p->logObjectiveCoefficient(5, -1);
    p->logSolutionValue(6, 0.25);
    p->closeUpdateLog();
    EXPECT_FALSE(p->isUpdateLogOpen());
    p->logRhsValue(0, 1.0);  // dropped: no log open
    const std::string log = readFile(testDir() + "/0_2_7UpLP5.tst");
    // Entries stand in call order, with -1 for the index that a kind of entry does not use.
    // Seventeen decimals are enough to read the same double back.
    EXPECT_EQ(log,
              "Updated matrix elements and bounds\ntype\tidxR\tidxC\tupdV\n"
              "RhsV\t1\t-1\t       2.50000000000000000E+00\n"
              "MatC\t0\t1\t       1.50000000000000000E+00\n"
              "MatC\t-1\t3\t       2.00000000000000000E+00\n"
              "RowU\t1\t-1\t       3.00000000000000000E+00\n"
              "RowL\t1\t-1\t      -3.00000000000000000E+00\n"
              "ColU\t-1\t2\t       4.00000000000000000E+00\n"
              "ColL\t-1\t2\t       0.00000000000000000E+00\n"
              "ObjF\t-1\t5\t      -1.00000000000000000E+00\n"
              "SolV\t-1\t6\t       2.50000000000000000E-01\n");
}

TEST_F(MilpEditTest, DumpsThatCannotBeOpenedStopTheRun) {
    const std::string path = testDir() + "/no/such/dir.tst";
    const std::string message = "Error when writing " + path;
    EXPECT_STOPS(p->writeWorkingMatrixToFile(path), 1, message);
    EXPECT_STOPS(p->writeTspcTable(path), 1, message);
    // Without this switch writeUpdateLog opens nothing, so the missing directory would go
    // unnoticed.
    settings().setSaveAllMilps(true);
    settings().setOUTDIR((dir / "missing").string());
    EXPECT_STOPS(p->writeUpdateLog(7, 2), 1, "Error when writing .*missing/out/test/0_2_7UpLP");
}

TEST_F(MilpEditTest, DumpsOfTheCopiesAndReleaseOfTheTemplate) {
    settings().setTestFlag(82);
    // Edits the working copy alone, so 2.5 must turn up in its dump and be absent from that of the
    // original.
    p->putValueInMatrix(0, 1, 2.5);
    p->writeWorkingMatrixToFile(testDir() + "/w.tst");
    p->writeOrigMatrixToFile(testDir() + "/o.tst");
    const std::string w = readFile(testDir() + "/w.tst");
    const std::string o = readFile(testDir() + "/o.tst");
    // rfind with position 0 tests for a prefix: the dump has to begin with this text.
    EXPECT_EQ(w.rfind("Note: objective function in row0, RHS in column0\n\n    ", 0), 0u);
    EXPECT_NE(w.find("\t       2.50000000000000000E+00\t"), std::string::npos);
    EXPECT_EQ(o.find("2.50000000000000000E+00"), std::string::npos);
    // objective, then per row its right-hand side and coefficients
    EXPECT_NE(o.find("      -3.00000000000000000E+00\t       0.00000000000000000E+00\t       1.0"), std::string::npos);
    EXPECT_STOPS(p->writeOrigMatrixToFile(testDir() + "/no/such/dir.tst"), 1, "Error when writing .*no/such/dir.tst");

    // The count is shared by all problems, so the test compares with the value found here instead
    // of a fixed number.
    const int count = mpPrbl::getTemplateCount();
    p->releaseTemplateData();
    EXPECT_EQ(mpPrbl::getTemplateCount(), count - 1);
    EXPECT_EQ(p->getNumIntegerSets(), 0);
    EXPECT_FALSE(p->hasIntegerOrSosSets());
    p.reset();  // the destructor does not release twice
    EXPECT_EQ(mpPrbl::getTemplateCount(), count - 1);
}
