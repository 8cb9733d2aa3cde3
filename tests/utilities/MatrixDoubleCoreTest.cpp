// Data model, allocation and single-cell access of MatrixDouble.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "MatrixTestSupport.h"
#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/MatrixDouble.h"

using matrix_test::cellsOf;
using matrix_test::makeMatrix;
using matrix_test::runCaptured;

namespace {
// Joined directly to the expected message in the checks below, so a stop has to print its message
// and then begin the exit listing with nothing in between.
const std::string kExit = "EXITING ...\n";
// Opens the expected text of the wert_holen stops, which are the ones reached through getValue.
// The expected messages of the writing operations start without it.
const std::string kRule = "-----------------------------------------------------\n";
}  // namespace

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class MatrixDoubleCore : public testsupport::FreshRunTest {};
}  // namespace

// A default-constructed matrix is 0 x 0 and does not count as a vector, although a 1 x 1 matrix
// does.
TEST_F(MatrixDoubleCore, EmptyMatrixDimensions) {
    MatrixDouble m;
    EXPECT_EQ(m.rows(), 0);
    EXPECT_EQ(m.cols(), 0);
    EXPECT_EQ(m.length(), 0);
    EXPECT_EQ(m.minDimension(), 0);
    EXPECT_FALSE(m.isVector());
    // Releasing a matrix that holds no cells has to be harmless, even twice in a row through both
    // calls, and has to leave the dimensions at 0.
    m.deallocate();
    m.clear();
    EXPECT_EQ(m.rows() + m.cols(), 0);
}

// A matrix counts as a vector as soon as one dimension is 1. length() is the larger dimension and
// minDimension() the smaller one, whichever of them is the row count.
TEST_F(MatrixDoubleCore, ShapesAndVectorTest) {
    struct Case {
        int rows, cols;
        bool vector;
        int length, minDim;
    };
    // Both orientations are listed, so mixing up rows and columns shows. For example, 2 x 3 and 3
    // x 2 both give length 3 and minimum 2, while 1 x 5 gives length 5 and minimum 1.
    const Case cases[] = {
        {1, 1, true, 1, 1}, {1, 5, true, 5, 1}, {4, 1, true, 4, 1}, {2, 3, false, 3, 2}, {3, 2, false, 3, 2}};
    for (const Case& c : cases) {
        MatrixDouble m(c.rows, c.cols);
        EXPECT_EQ(m.rows(), c.rows);
        EXPECT_EQ(m.getCols(), c.cols);
        EXPECT_EQ(m.isVector(), c.vector);
        EXPECT_EQ(m.isVector1D(), c.vector);
        EXPECT_EQ(m.length(), c.length);
        EXPECT_EQ(m.minDimension(), c.minDim);
        for (int r = 0; r < c.rows; ++r)
            for (int s = 0; s < c.cols; ++s) EXPECT_EQ(m.getValue(r, s), 0.0);  // new cells are 0
    }
    // A vector sized by a single number is a column: resizeVector(4) gives 4 x 1, not 1 x 4.
    MatrixDouble v;
    v.resizeVector(4);
    EXPECT_EQ(v.rows(), 4);
    EXPECT_EQ(v.cols(), 1);
}

TEST_F(MatrixDoubleCore, ReallocationDiscardsValuesAndResizeForms) {
    MatrixDouble m = makeMatrix({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
    // The shape stays 3 x 4 on purpose. An allocate that returned early for unchanged dimensions
    // would keep the values 1 to 12 and fail the comparison with a new, zero-filled matrix.
    m.allocate(3, 4);
    EXPECT_EQ(cellsOf(m), cellsOf(MatrixDouble(3, 4)));
    // Shrinks from 12 cells to 4 and has to write the fill value into each of them, so no zero
    // from the allocation above may remain.
    m.resizeAndFill(2, 2, 7.5);
    EXPECT_EQ(cellsOf(m), cellsOf(makeMatrix({{7.5, 7.5}, {7.5, 7.5}})));
    MatrixDouble like;
    // The check covers the shape taken over from m, starting from an empty matrix. It says nothing
    // about the cell values.
    like.resizeLike(m);
    EXPECT_EQ(like.rows(), 2);
    EXPECT_EQ(like.cols(), 2);
}

TEST_F(MatrixDoubleCore, CopiesAreDeepAndMovesLeaveSourceEmpty) {
    MatrixDouble src = makeMatrix({{1, 2, 3}, {4, 5, 6}});
    MatrixDouble copy(src);
    // If the two matrices shared their cells, this write would turn src(0, 0) from 1 into 99.
    copy.setValue(0, 0, 99);
    EXPECT_EQ(src.getValue(0, 0), 1);
    EXPECT_EQ(copy.getValue(1, 2), 6);
    MatrixDouble moved(std::move(copy));
    EXPECT_EQ(moved.getValue(0, 0), 99);
    // Reading the moved-from object is intended here: the move has to hand over the cells and
    // leave the source as an empty 0 x 0 matrix.
    EXPECT_EQ(copy.rows() + copy.cols(), 0);
}

TEST_F(MatrixDoubleCore, SingleCellArithmetic) {
    MatrixDouble m = makeMatrix({{2, 0, 5}});
    // Cell (0, 0) goes 2 + 1.5 = 3.5, then incrementValue adds 1 to give 4.5. These values are
    // exact in binary, so plain equality is enough.
    m.addValue(0, 0, 1.5);
    m.incrementValue(0, 0);
    EXPECT_EQ(m.getValue(0, 0), 4.5);
    m.divideValue(0, 2, 0.0);  // no message: floating-point result
    EXPECT_TRUE(std::isinf(m.getValue(0, 2)));
    struct Mul {
        double start, factor, expected;
    };
    // The last entry is the telling one: in floating-point arithmetic 0 * infinity is NaN, yet a
    // zero cell has to stay 0. A plain multiplication would therefore fail that case, while the
    // others would pass with it.
    const Mul muls[] = {{3, 1, 3}, {0, 7, 0}, {0, 0, 0}, {3, 0, 0}, {3, 2, 6}, {0, INFINITY, 0}};
    for (const Mul& c : muls) {
        MatrixDouble x = makeMatrix({{c.start}});
        x.wert_multiplizieren(0, 0, c.factor);
        EXPECT_EQ(x.getValue(0, 0), c.expected) << c.start << " * " << c.factor;
    }
    // wert_dividieren agrees with divideValue for an ordinary divisor, 9 / 3 = 3. They differ at
    // zero: divideValue gives infinity, whereas wert_dividieren stops the program, as the failure
    // cases below show.
    MatrixDouble d = makeMatrix({{9}});
    d.wert_dividieren(0, 0, 3);
    EXPECT_EQ(d.getValue(0, 0), 3);
}

TEST_F(MatrixDoubleCore, OneIndexAccessFollowsVectorShape) {
    MatrixDouble row = makeMatrix({{1, 2, 3, 4, 5}});
    MatrixDouble col = makeMatrix({{1}, {2}, {3}, {4}, {5}});
    // One index has to work the same for both orientations: it selects the column of a 1 x 5
    // matrix and the row of a 5 x 1 matrix.
    for (MatrixDouble* v : {&row, &col}) {
        EXPECT_EQ(v->getValue(4), 5);
        // Traced for index 1: the old value 2 is replaced by 20, adding 2 gives 22, and dividing
        // by 2 gives 11.
        v->setVectorValue(1, 20);
        v->addVectorValue(1, 2);
        v->divideVectorValue(1, 2);
        EXPECT_EQ(v->getValue(1), 11);
    }
    // With both dimensions equal to 1 either reading of the index is right, so a single cell is
    // not ambiguous.
    MatrixDouble one = makeMatrix({{8}});
    EXPECT_EQ(one.getValue(0), 8);
}

// Every failure of the single-cell operations: the exact message, then the
// exit listing, status 1.
TEST_F(MatrixDoubleCore, FailureMessages) {
    struct Case {
        const char* name;
        std::function<void()> body;
        // Has to stand at the very start of the captured output, so it includes any heading
        // printed before the error itself.
        std::string message;
    };
    // An empty matrix gets its own message in getValue, not the one about a wrong dimension, even
    // though [0, 0] is also outside a 0 x 0 matrix.
    const std::string notInit = kRule +
                                "Error <MatrixDouble::wert_holen (int z, int s) const>: \nMatrix not yet "
                                "initialized!\n\n Passed: [0, 0]\n";
    // The dimensions are fixed at [3, 4], so this helper fits only cases built on m34. The vector
    // cases at the end of the table spell out their own text because their shapes differ.
    auto outside = [](int z, int s) {
        return kRule +
               "Error <MatrixDouble::wert_holen (int z, int s) const>: \nMatrix dimension not correct\n"
               "Passing non-valid number of lines or columns\nMatrix has dimensions[3, 4], Passed: [" +
               std::to_string(z) + ", " + std::to_string(s) +
               "] (NOTE: C++-convention starts counting with ZERO here!)\n";
    };
    // Shared text of the writing operations. The function head varies and is passed in as first.
    // Unlike the getValue text, it ends after the passed position, without the note about counting
    // from zero.
    auto cellMsg = [](const std::string& first, const std::string& dims, const std::string& passed) {
        return first +
               "Matrix dimension not correct\nPassing non-valid number of lines or columns\n"
               "Matrix has dimensions[" +
               dims + "], Passed: [" + passed + "]\n";
    };
    // The listing shows the dimensions held before the failed request, here those of the 2 x 2
    // matrix, and then the dimensions asked for.
    const std::string alloc =
        " ---> Old Matrix dimensions before allocation: \n rows: 2\n cols: 2\n ----------------------_\n"
        "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[0, 5 ]\n";
    // Copying an empty matrix requests 0 x 0 for a new object that is itself still 0 x 0, so both
    // halves of the message show zeros.
    const std::string allocEmpty =
        " ---> Old Matrix dimensions before allocation: \n rows: 0\n cols: 0\n ----------------------_\n"
        "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[0, 0 ]\n";
    const std::string ambiguous =
        " ACCESSING NON-VECTOR MATRIX WITH ONLY ONE POSITION. Ambiguous!\n Dimensions: [2, 3].\n At least one "
        "should be <1>, or call <getValue> with two arguments\n";
    // addVectorValue and divideVectorValue use this shorter text, while setVectorValue reports in
    // the wording of the one-index getValue.
    const std::string target = "The target vector is ambiguous!\n Dimensions: [2, 3].\n At least one should be <1>\n";
    // Each call builds a new matrix, so no case sees cells changed by another. Valid positions are
    // rows 0 to 2 and columns 0 to 3, which makes 3 and 4 the first values past the end.
    auto m34 = [] { return MatrixDouble(3, 4); };
    // The messages also pin down which function reports: setValueAt stops under the name setValue,
    // and incrementValue under addValue. An empty matrix is not treated alike everywhere:
    // one-index getValue says it has not been initialized, while setVectorValue asks for a
    // dimension of 1. The division by zero uses a valid position, so that the range check cannot
    // be what stops it.
    const Case cases[] = {
        {"get on empty", [] { MatrixDouble().getValue(0, 0); }, notInit},
        {"get row too large", [&] { m34().getValue(3, 0); }, outside(3, 0)},
        {"get col too large", [&] { m34().getValue(0, 4); }, outside(0, 4)},
        {"get negative", [&] { m34().getValue(-1, 0); }, outside(-1, 0)},
        {"set on empty", [] { MatrixDouble().setValue(0, 0, 1); },
         cellMsg("Error in <MatrixDouble::setValue(int r, int c, double val)>: \n", "0, 0", "0, 0")},
        {"setValueAt outside", [&] { m34().setValueAt(0, -1, 1); },
         cellMsg("Error in <MatrixDouble::setValue(int r, int c, double val)>: \n", "3, 4", "0, -1")},
        {"addValue negative", [&] { m34().addValue(-1, 0, 1); },
         cellMsg("Error in <MatrixDouble::addValue(int z, int s, double wert)>: \n", "3, 4", "-1, 0")},
        {"incrementValue outside", [&] { m34().incrementValue(3, 3); },
         cellMsg("Error in <MatrixDouble::addValue(int z, int s, double wert)>: \n", "3, 4", "3, 3")},
        {"divideValue outside", [&] { m34().divideValue(0, 4, 1); },
         cellMsg("Error in <MatrixDouble::divideValue(int z, int s, double wert)>: \n", "3, 4", "0, 4")},
        {"wert_multiplizieren negative", [&] { m34().wert_multiplizieren(0, -2, 1); },
         cellMsg("Error <MatrixDouble::wert_multiplizieren(int z, int s, double wert)>: \n", "3, 4", "0, -2")},
        {"wert_dividieren outside", [&] { m34().wert_dividieren(5, 0, 1); },
         cellMsg("Error <MatrixDouble::wert_dividieren(int z, int s, double wert)>: \n", "3, 4", "5, 0")},
        {"addValue too large", [&] { m34().addValue(0, 4, 1); },
         cellMsg("Error in <MatrixDouble::addValue(int z, int s, double wert)>: \n", "3, 4", "0, 4")},
        {"divideValue negative", [&] { m34().divideValue(-1, 0, 1); },
         cellMsg("Error in <MatrixDouble::divideValue(int z, int s, double wert)>: \n", "3, 4", "-1, 0")},
        {"wert_multiplizieren too large", [&] { m34().wert_multiplizieren(3, 0, 2); },
         cellMsg("Error <MatrixDouble::wert_multiplizieren(int z, int s, double wert)>: \n", "3, 4", "3, 0")},
        {"wert_dividieren negative", [&] { m34().wert_dividieren(0, -1, 1); },
         cellMsg("Error <MatrixDouble::wert_dividieren(int z, int s, double wert)>: \n", "3, 4", "0, -1")},
        {"allocate zero cols",
         [] {
             // Starting from a valid 3 x 4 matrix shows that the old dimensions are still reported
             // when the new request is refused. A zero in one dimension is enough for that, even
             // with 5 rows.
             MatrixDouble m(3, 4);
             m.allocate(5, 0);
         },
         " ---> Old Matrix dimensions before allocation: \n rows: 3\n cols: 4\n ----------------------_\n"
         "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[5, 0 ]\n"},
        {"resize negative cols",
         [] {
             // resize has to refuse bad dimensions with the same text as allocate, and the
             // negative number appears in the message unchanged.
             MatrixDouble m;
             m.resize(2, -3);
         },
         " ---> Old Matrix dimensions before allocation: \n rows: 0\n cols: 0\n ----------------------_\n"
         "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[2, -3 ]\n"},
        {"wert_dividieren by zero", [&] { m34().wert_dividieren(0, 0, 0); },
         "Fehler: Division durch Null fuer Matrixelement\n\n"},
        {"allocate zero rows",
         [] {
             MatrixDouble m(2, 2);
             m.allocate(0, 5);
         },
         alloc},
        {"copy of empty",
         [] {
             // Copy construction from an empty matrix is a fatal stop and does not yield another
             // empty matrix. Code that may hold an empty matrix has to test for it before copying.
             MatrixDouble e;
             MatrixDouble copy(e);
         },
         allocEmpty},
        {"negative size", [] { MatrixDouble m(-1, 3); },
         " ---> Old Matrix dimensions before allocation: \n rows: 0\n cols: 0\n ----------------------_\n"
         "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[-1, 3 ]\n"},
        {"one index on matrix", [] { MatrixDouble(2, 3).getValue(0); }, ambiguous},
        {"one index on empty", [] { MatrixDouble().getValue(0); },
         " ACCESSING NON-VECTOR MATRIX WITH ONLY ONE POSITION. Ambiguous!\n Dimensions: [0, 0].\n Matrix has "
         "not been initialized!\n"},
        {"setVectorValue on empty", [] { MatrixDouble().setVectorValue(0, 1); },
         " ACCESSING NON-VECTOR MATRIX WITH ONLY ONE POSITION. Ambiguous!\n Dimensions: [0, 0].\n At least "
         "one should be <1>, or call <getValue> with two arguments\n"},
        {"addVectorValue on matrix", [] { MatrixDouble(2, 3).addVectorValue(0, 1); }, target},
        {"divideVectorValue on matrix", [] { MatrixDouble(2, 3).divideVectorValue(0, 1); }, target},
        {"row vector index beyond",
         [] {
             // Five elements have the indices 0 to 4. Index 5 is turned into row 0, column 5, and
             // that position is what the message reports.
             makeMatrix({{1, 2, 3, 4, 5}}).getValue(5);
         },
         kRule + "Error <MatrixDouble::wert_holen (int z, int s) const>: \nMatrix dimension not correct\n"
                 "Passing non-valid number of lines or columns\nMatrix has dimensions[1, 5], Passed: [0, 5] "
                 "(NOTE: C++-convention starts counting with ZERO here!)\n"},
        {"column vector index beyond",
         [] {
             // The same index on a column vector becomes row 5, column 0, so the two cases
             // together prove how the single index is mapped.
             makeMatrix({{1}, {2}, {3}, {4}, {5}}).getValue(5);
         },
         kRule + "Error <MatrixDouble::wert_holen (int z, int s) const>: \nMatrix dimension not correct\n"
                 "Passing non-valid number of lines or columns\nMatrix has dimensions[5, 1], Passed: [5, 0] "
                 "(NOTE: C++-convention starts counting with ZERO here!)\n"},
    };
    for (const Case& c : cases) {
        const auto outcome = runCaptured(c.body);
        EXPECT_EQ(outcome.status, 1) << c.name;
        // rfind with start position 0 can match only at the beginning, so this is a prefix test:
        // output before the message fails it, while the rest of the exit listing may follow
        // freely.
        EXPECT_EQ(outcome.output.rfind(c.message + kExit, 0), 0u) << c.name << "\n" << outcome.output;
    }
}

// The matrix stops can come anywhere in a run: besides the screen, their
// message reaches the error log, so that a batch run's log says why it ended.
// For the cases marked whole, `logged` is the whole message: the screen shows
// exactly it before the exit listing, and the log's fatal entry holds it.
TEST_F(MatrixDoubleCore, AccessStopsAreLogged) {
    const testsupport::TempDir dir("tevra_matrix_log");
    // The log is looked for under this directory and simulation name, as access.err, so both
    // settings have to be in place before the first case runs.
    settings().setOUTDIR(dir.path().string());
    settings().setSimulationName("access");
    struct Case {
        const char* name;
        std::function<void()> body;
        // For cases not marked whole, a fragment that identifies the stop is enough, and it is
        // searched for in the log alone.
        const char* logged;
        bool whole;
    };
    const Case cases[] = {
        {"get on empty", [] { MatrixDouble().getValue(0, 0); }, "Matrix not yet initialized!\n\n Passed: [0, 0]\n",
         false},
        {"get outside", [] { MatrixDouble(3, 4).getValue(3, 0); },
         "Matrix has dimensions[3, 4], Passed: [3, 0] (NOTE: C++-convention starts counting with ZERO here!)\n", false},
        {"set outside", [] { MatrixDouble(3, 4).setValue(0, 4, 1); }, "Matrix has dimensions[3, 4], Passed: [0, 4]\n",
         false},
        {"one index on matrix", [] { MatrixDouble(2, 3).getValue(0); }, " Dimensions: [2, 3].\n At least one", false},
        {"ambiguous target", [] { MatrixDouble(2, 3).addVectorValue(0, 1); }, "The target vector is ambiguous!\n",
         false},
        {"append row mismatch", [] { MatrixDouble(2, 3).appendRow(MatrixDouble(1, 2)); },
         "ERROR WHEN APPEDNING ONE ROW: Matrix dimensions must aggree!\n Size of Matrix: [ 2, 3]\n Size of Vector "
         "passed: [ 1, 2]\n Expecting: [ 1, 3]\nHIT RETURN\n",
         true},
        {"append col mismatch", [] { MatrixDouble(2, 3).appendCol(MatrixDouble(3, 1)); },
         "ERROR WHEN APPEDNING ONE ROW: Matrix dimensions must aggree!\n Size of Matrix: [ 2, 3]\n Size of Vector "
         "passed: [ 3, 1]\nHIT RETURN\n",
         true},
        {"elementwise product size", [] { MatrixDouble().multiplyElementwise(MatrixDouble(2, 3), MatrixDouble(2, 2)); },
         "Error during elementwise MatrixDouble multiplication: \nMatrix dimension must aggree\nFirst Matrix has "
         "dimensions[2, 3],SecondMatrix has dimensions[2, 2]\n",
         true},
        {"elementwise difference size",
         [] { MatrixDouble().subtractElementwise(MatrixDouble(2, 3), MatrixDouble(2, 2), 0, 0); },
         "FirstValue:1\nSecodnValue:1\nError during elementwise MatrixDouble division: \nMatrix dimension must "
         "aggree\n\tFirst Matrix has dimensions [2, 3],\n\tSecondMatrix has dimensions [2, 2]\n",
         true},
        {"in-place product size",
         [] {
             // The left side needs a name because the product is stored in it. The message lists
             // the size of a first and then that of the right-hand matrix.
             MatrixDouble a(2, 3);
             a *= MatrixDouble(2, 2);
         },
         "Fehler: Matrixdimensionen nicht identisch\n\nTHIS MatrixDouble size: \n         Size of Matrix: [ 2, 3].\n"
         "New MatrixDouble size: \n         Size of Matrix: [ 2, 2].\n",
         true},
        {"rows beyond memory", [] { MatrixDouble(1, 1).addRows(INT_MAX); }, "Fehler: Nicht genug Speicher\n\n", true},
        {"size beyond memory", [] { MatrixDouble m(INT_MAX, INT_MAX); }, "Error: Not enough memory\n\n", true},
        {"division by zero", [] { MatrixDouble(3, 4).wert_dividieren(0, 0, 0); },
         "Fehler: Division durch Null fuer Matrixelement\n\n", true},
        {"negative row with function head",
         [] {
             // A column of the 2 x 3 source has 2 entries and a row of the 3 x 2 target has 2
             // cells, so the sizes fit and the row number -1 is the only thing wrong.
             MatrixDouble target(3, 2);
             MatrixDouble(2, 3).copyCol2Row(0, target, -1);
         },
         " Transposed copy function <MatrixDouble::copyCol2Row(int oC, MatrixDouble& mTarg, int tR)>\nError when "
         "copying MatrixDouble row: Original and target row must be non-negative!\n\n",
         true},
        {"print row outside", [] { MatrixDouble(2, 3).printRow(5); },
         "Fehler: Matrixdimension nicht korrekt\nUebergabe einer unzulaessigen Zeilen- und Spaltenzahl\nMatrix hat "
         "die Dimension[2, 3], Uebergabe Zeile: [5]\n",
         true},
        {"search in matrix", [] { MatrixDouble(2, 3).findIndexInVector(1.0); },
         "The target vector is ambiguous!\n Dimensions: [2, 3].\n At least one should be <1>\n HIT RETURN TO EXIT \n",
         true},
        {"vector sum of matrix", [] { MatrixDouble(2, 3).sumVector(); },
         "ERROR: function <sumVector()> expects 1-dimensional Vector as key! \nSize: \n         Size of Matrix: [ 2, "
         "3].\n",
         true},
        {"line of other length", [] { MatrixDouble(1, 2).readLine(nullptr, 3); },
         "ERROR: Trying to read new MatrixDouble line from file. Dimensions do not agree!\n Size of Matrix: [ 1, 2]\n"
         "Requested: 3\nHIT RETURN TO QUIT! \n",
         true},
        {"column sum outside (no key wait)", [] { MatrixDouble(2, 3).sumCol(5); },
         "Error: Matrix dimension not correct\nPassing non-valid number or columns\nMatrix has dimensions[2, 3], "
         "Passed: [5]\n",
         true},
        {"message without line end", [] { MatrixDouble().multiplyScalar(2); },
         "Error: Matrix dimension dont allow scalar multiplication\nMatrix has dimensions[0, 0]", true},
    };
    for (const Case& c : cases) {
        // The old log is deleted and the first-write flag set again before each case. Otherwise
        // text left by an earlier case could satisfy the searches below. Removing a file that does
        // not exist yet, as in the first round, is not an error.
        std::filesystem::remove(dir.path() / "access.err");
        errorLogFirstWrite = 1;
        const auto outcome = runCaptured(c.body);
        EXPECT_EQ(outcome.status, 1) << c.name;
        const std::string log = testsupport::readFile(dir.path() / "access.err");
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << "\n" << log;
        // Checked for the fragment cases too: the log has to record the end of the program as well
        // as the reason for it.
        EXPECT_NE(log.find("Exit program"), std::string::npos) << c.name << "\n" << log;
        if (!c.whole) continue;
        // The screen gets the message unchanged. For the multiplyScalar case, whose text has no
        // final line break, the exit listing therefore follows on the same line.
        EXPECT_EQ(outcome.output.rfind(c.logged + kExit, 0), 0u) << c.name << "\n" << outcome.output;
        // The log, unlike the screen, has to close an unfinished last line. For "dimensions[0, 0]"
        // one line break is added here, and then a blank line and "Exit program" follow; messages
        // that already end in a line break get none added.
        const std::string line = std::string(c.logged).back() == '\n' ? "" : "\n";
        // The leading line break requires the message to begin at the start of a log line, so a
        // prefix in front of it would fail the test.
        EXPECT_NE(log.find("\n" + std::string(c.logged) + line + "\nExit program\n"), std::string::npos)
            << c.name << "\n"
            << log;
    }
}

TEST_F(MatrixDoubleCore, AllocationTraceUnderFlag50) {
    settings().setTestFlag(50);
    const auto outcome = runCaptured([] {
        // The first allocation gives the second one something to report: the trace has to show 2
        // columns and 1 row as the earlier size, next to the new 4 and 3.
        MatrixDouble m(1, 2);
        m.allocate(3, 4);
    });
    settings().unsetTestFlag(50);
    // Tracing only reports. The body runs to its end, so the status is 0 and not the 1 of a fatal
    // stop.
    EXPECT_EQ(outcome.status, 0);
    // Searched for anywhere in the output, not just at its start, since the text belongs to the
    // second allocation. The trace names columns before rows, the reverse of the heading above it.
    EXPECT_NE(outcome.output.find(" ---> Old Matrix dimensions before allocation: \n rows: 1\n cols: 2\n"
                                  " ---> Deallocating  MatrixDouble before re-allocation\n"
                                  "In MatrixDouble.allocate(): \n     Num Cols: 4         (before: 2)\n"
                                  "     Num Rows: 3         (before: 1)\n"),
              std::string::npos)
        << outcome.output;
}

// The key waits of the matrix go through the error channel's one waiter: each
// takes exactly one character, and end of input means go on.
TEST_F(MatrixDoubleCore, KeyWaitTakesOneCharacterBeforeTheStop) {
    matrix_test::TempDir dir;
    // Two characters are shared by all three cases, so the order of the cases matters.
    matrix_test::writeFile(dir.file("keys.txt"), "ab");
    // Replaces standard input for this process. The test ends here if that fails, because the
    // waits would otherwise read from whatever input the test program was started with.
    ASSERT_NE(std::freopen(dir.file("keys.txt").c_str(), "r", stdin), nullptr);
    struct Case {
        const char* name;
        std::function<void()> body;
        int nextChar;  // what standard input still holds afterwards
    };
    // Traced over "ab": the first stop takes 'a' and leaves 'b'; the second takes nothing, so 'b'
    // is still there; the third takes 'b' and leaves the input at its end. A wait that took two
    // characters would already show in the first case.
    const Case cases[] = {
        {"stop after a key press", [] { MatrixDouble().getValue(0, 0); }, 'b'},
        {"stop without a wait", [] { MatrixDouble(2, 3).getValue(0); }, 'b'},
        {"stop at end of input", [] { MatrixDouble(1, 1).wert_dividieren(0, 0, 0); }, EOF},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        // The stop has to come back to the test here, and the body has to read from this process's
        // own standard input, because the next character is inspected right afterwards.
        testsupport::fatalMessageOf(c.body);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(kExit), std::string::npos) << c.name;
        // Reading is the way to see what is left, but it also consumes the character, so it is put
        // back below. Without that, 'b' would be gone before the second case runs. At end of input
        // there is nothing to put back.
        const int next = std::getchar();
        EXPECT_EQ(next, c.nextChar) << c.name;
        if (next != EOF) std::ungetc(next, stdin);
    }
}
