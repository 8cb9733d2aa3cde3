// Shape changes, copying, extraction and arithmetic of MatrixDouble.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "MatrixTestSupport.h"
#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "utilities/MatrixDouble.h"

using namespace matrix_test;
using Cells = std::vector<std::vector<double>>;

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class MatrixShape : public testsupport::FreshRunTest {};
}  // namespace

// Each case applies one operation to its own matrix and compares the whole result, so a lost
// value, a cell that should be 0 and a wrong shape all show up. An empty matrix grown by rows gets
// one column, and one grown by columns gets one row: addRows(2) gives 2x1, addCols(3) gives 1x3.
TEST_F(MatrixShape, GrowingAndShrinkingKeepValues) {
    struct Case {
        const char* name;
        MatrixDouble start;
        // An operation may also hold expectations of its own, for return values and for shapes
        // that exist only between two calls.
        std::function<void(MatrixDouble&)> op;
        // expand takes a row index, a column index and a value, and grows only as far as that cell
        // needs: expand(4, 2, 9) on 2x2 gives 5 rows and 3 columns with 9 in the last cell, while
        // expand(0, 1, 7) on 1x2 just overwrites.
        Cells expected;
    };
    // insertRowByValue returns the index of the new row and puts the value in the given column,
    // with 0 in the others. The row goes before the last row holding a larger value, not the
    // first: 2.5 among 1, 3, 5 lands at index 2, between 3 and 5. An equal value is not larger, so
    // 2 after 1, 2 is appended. On an empty matrix, column 3 forces a width of 4.
    const Case cases[] = {
        {"addRow on empty", MatrixDouble(), [](MatrixDouble& m) { m.addRow(); }, {{0}}},
        {"addCols on empty", MatrixDouble(), [](MatrixDouble& m) { m.addCols(3); }, {{0, 0, 0}}},
        {"addRows on empty", MatrixDouble(), [](MatrixDouble& m) { m.addRows(2); }, {{0}, {0}}},
        {"addRows keeps",
         makeMatrix({{1, 2, 3}, {4, 5, 6}}),
         [](MatrixDouble& m) { m.addRows(2); },
         {{1, 2, 3}, {4, 5, 6}, {0, 0, 0}, {0, 0, 0}}},
        {"addCol keeps", makeMatrix({{1}, {2}}), [](MatrixDouble& m) { m.addCol(); }, {{1, 0}, {2, 0}}},
        {"expand grows",
         makeMatrix({{1, 2}, {3, 4}}),
         [](MatrixDouble& m) { m.expand(4, 2, 9); },
         {{1, 2, 0}, {3, 4, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 9}}},
        {"expand on empty", MatrixDouble(), [](MatrixDouble& m) { m.expand(0, 0, 5); }, {{5}}},
        {"expand inside", makeMatrix({{1, 2}}), [](MatrixDouble& m) { m.expand(0, 1, 7); }, {{1, 7}}},
        {"deleteLastRow", makeMatrix({{1}, {2}, {3}}), [](MatrixDouble& m) { m.deleteLastRow(); }, {{1}, {2}}},
        {"deleteFirstRow", makeMatrix({{1}, {2}, {3}}), [](MatrixDouble& m) { m.deleteFirstRow(); }, {{2}, {3}}},
        {"cutRow middle", makeMatrix({{1, 2}, {3, 4}, {5, 6}}), [](MatrixDouble& m) { m.cutRow(1); }, {{1, 2}, {5, 6}}},
        {"cutCol middle", makeMatrix({{1, 2, 3}, {4, 5, 6}}), [](MatrixDouble& m) { m.cutCol(1); }, {{1, 3}, {4, 6}}},
        {"cutRow only row, appendRow again",
         makeMatrix({{1, 2}}),
         [](MatrixDouble& m) {
             // Cutting the only row keeps the width, so the matrix is 0x2 and not 0x0.
             m.cutRow(0);
             EXPECT_EQ(m.rows(), 0);
             EXPECT_EQ(m.cols(), 2);
             // length() still reports 2 for the 0x2 matrix, although it holds no cells.
             EXPECT_EQ(m.length(), 2);
             EXPECT_FALSE(m.isVector());
             // The 1x2 row fits the width that was kept, and it becomes row 0.
             m.appendRow(makeMatrix({{7, 8}}));
         },
         {{7, 8}}},
        {"cutCol only column, enlargeCols",
         makeMatrix({{1}, {2}}),
         [](MatrixDouble& m) {
             // The same rule holds for columns: the two rows survive without cells, so
             // enlargeCols(1) gives 2x1 filled with 0.
             m.cutCol(0);
             EXPECT_EQ(m.rows(), 2);
             EXPECT_EQ(m.cols(), 0);
             m.enlargeCols(1);
         },
         {{0}, {0}}},
        {"insertRowByValue last larger wins",
         makeMatrix({{1, 10}, {3, 30}, {5, 50}}),
         [](MatrixDouble& m) { EXPECT_EQ(m.insertRowByValue(0, 2.5), 2); },
         {{1, 10}, {3, 30}, {2.5, 0}, {5, 50}}},
        {"insertRowByValue appends",
         makeMatrix({{1}, {2}}),
         [](MatrixDouble& m) { EXPECT_EQ(m.insertRowByValue(0, 2), 2); },
         {{1}, {2}, {2}}},
        {"insertRowByValue on empty",
         MatrixDouble(),
         [](MatrixDouble& m) { EXPECT_EQ(m.insertRowByValue(3, 2.5), 0); },
         {{0, 0, 0, 2.5}}},
        {"appendRow",
         makeMatrix({{1, 2, 3}, {4, 5, 6}}),
         [](MatrixDouble& m) {
             m.appendRow(makeMatrix({{7, 8, 9}}));
         },
         {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
        {"appendRow to empty",
         MatrixDouble(),
         [](MatrixDouble& m) {
             // With no rows or columns yet, the matrix takes its width from the appended row. Once
             // it has a width, a row of another width stops the run, as FailureMessages shows.
             m.appendRow(makeMatrix({{7, 8, 9}}));
         },
         {{7, 8, 9}}},
        {"appendRow of itself", makeMatrix({{1, 2}}), [](MatrixDouble& m) { m.appendRow(m); }, {{1, 2}, {1, 2}}},
        {"appendCol",
         makeMatrix({{1, 2, 3}, {4, 5, 6}}),
         [](MatrixDouble& m) {
             // The column is passed as n x 1 with one value for each existing row, here 2x1 for
             // two rows.
             m.appendCol(makeMatrix({{7}, {8}}));
         },
         {{1, 2, 3, 7}, {4, 5, 6, 8}}},
    };
    for (const Case& c : cases) {
        MatrixDouble m;  // copying an empty matrix would stop the run
        // The table is const, so the operation works on a copy. Cases that start empty skip the
        // assignment and use the default-built matrix, which has the same state.
        if (c.start.rows() > 0) m = c.start;
        c.op(m);
        // The comparison is exact, cell by cell, with no tolerance. cellsOf gives one inner vector
        // per row, so the number of rows and their widths are compared as well.
        EXPECT_EQ(cellsOf(m), c.expected) << c.name;
    }
}

// The targets start with different shapes (same size, empty, 1x1), because each kind of copy must
// take over the shape of the source and not only its values.
TEST_F(MatrixShape, CopiesAssignmentsAndSelfCopies) {
    const MatrixDouble src = makeMatrix({{1, 2}, {3, 4}, {5, 6}});
    MatrixDouble a(3, 2);
    a = src;
    EXPECT_EQ(cellsOf(a), cellsOf(src));
    MatrixDouble b;
    b.assign(src);
    // The target is 1x1 and the source 3x2, so setValues has to resize before it writes.
    MatrixDouble c(1, 1);
    c.setValues(src);
    MatrixDouble d;
    d.copyFrom(src);
    MatrixDouble e;
    src.copyTo(e);
    // Iterating over pointers compares the matrices themselves without making further copies of
    // them.
    for (const MatrixDouble* m : {&b, &c, &d, &e}) EXPECT_EQ(cellsOf(*m), cellsOf(src));
    MatrixDouble t;
    // The 3x2 source turns into a 2x3 target; t also serves below as the reference for the
    // transpose in place.
    src.transpose(t);
    EXPECT_EQ(cellsOf(t), (Cells{{1, 3, 5}, {2, 4, 6}}));

    // Every copy of a matrix onto itself keeps its content.
    MatrixDouble self = src;
    // Source and target are now one object, reached through two names. A copy that freed or
    // resized its target before reading the source would lose the values here.
    const MatrixDouble& alias = self;
    self = alias;
    self.assign(alias);
    self.setValues(alias);
    self.copyFrom(alias);
    alias.copyTo(self);
    EXPECT_EQ(cellsOf(self), cellsOf(src));
    // Transposing in place changes the shape from 3x2 to 2x3, so writing cells directly over
    // unread ones would mix up the values.
    self.transpose(self);
    EXPECT_EQ(cellsOf(self), cellsOf(t));
    // The target is again the source. Row 1 of {{1, 3, 5}, {2, 4, 6}} must be read before the
    // matrix shrinks to 1x3.
    self.extractRow(1, self);
    EXPECT_EQ(cellsOf(self), (Cells{{2, 4, 6}}));

    MatrixDouble empty1, empty2;
    // Only empty onto empty is harmless. Assigning an empty matrix to a 2x2 one stops the run, as
    // the "operator= from empty" case in FailureMessages shows.
    empty1 = empty2;  // nothing happens
    EXPECT_EQ(empty1.rows(), 0);
}

// The same target is reused for all extractions, so each call must set its shape afresh: 1x3, then
// 3x1, then 3x3 and so on. Leftover cells of an earlier result would fail the comparison.
TEST_F(MatrixShape, FillingAndExtracting) {
    MatrixDouble m = makeMatrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    MatrixDouble out;
    m.extractRow(1, out);
    EXPECT_EQ(cellsOf(out), (Cells{{4, 5, 6}}));
    m.extractCol(2, out);
    EXPECT_EQ(cellsOf(out), (Cells{{3}, {6}, {9}}));
    // The key lists column indices. Order and repeats count, so 2, 0, 2 gives column 2, column 0
    // and column 2 again.
    m.extractColsByKey(out, makeMatrix({{2, 0, 2}}));
    EXPECT_EQ(cellsOf(out), (Cells{{3, 1, 3}, {6, 4, 6}, {9, 7, 9}}));
    // Here the key is a mask with one entry per column, not a list of indices. A nonzero entry
    // keeps the column, so 1, 0, 5 keeps columns 0 and 2; the 5 has no meaning as an index.
    m.extractSubmatrixColKey(out, makeMatrix({{1}, {0}, {5}}));
    EXPECT_EQ(cellsOf(out), (Cells{{1, 3}, {4, 6}, {7, 9}}));
    // The last two arguments are counts, not end indices: starting at row 1 and column 1 with 2
    // rows and 2 columns gives rows 1..2 and columns 1..2.
    EXPECT_EQ(m.extractArea(out, 1, 1, 2, 2), 3);
    EXPECT_EQ(cellsOf(out), (Cells{{5, 6}, {8, 9}}));
    // In this overload the pairs are first and last index, both inclusive, unlike the counts of
    // the call above.
    m.extractArea(out, makeMatrix({{0, 1}, {2, 2}}));  // rows 0..1, column 2
    EXPECT_EQ(cellsOf(out), (Cells{{3}, {6}}));
    // mextract picks rows by index, with order and repeats kept, as extractColsByKey does for
    // columns.
    m.mextract(makeMatrix({{2, 0, 2}}), out);
    EXPECT_EQ(cellsOf(out), (Cells{{7, 8, 9}, {1, 2, 3}, {7, 8, 9}}));
    // An empty index list is accepted and clears the target, which held three rows before the
    // call.
    m.mextract(MatrixDouble(), out);
    EXPECT_EQ(out.rows(), 0);

    MatrixDouble f(2, 2);
    f.fill(3);
    f.setCol(1, 7);
    // The order matters: the row is set after the column, so cell (0, 1) goes from 3 to 7 to -1,
    // while cell (1, 1) keeps the 7.
    f.setRow(0, -1);
    EXPECT_EQ(cellsOf(f), (Cells{{-1, -1}, {3, 7}}));
    // The vector may lie either way: a column fills a row here, and a row fills a column in the
    // next call. Row 1 becomes 8, 9, and then the column call replaces the 8 with 6.
    f.setRowFromVector(1, makeMatrix({{8}, {9}}));
    f.setColFromVector(0, makeMatrix({{5, 6}}));
    EXPECT_EQ(cellsOf(f), (Cells{{5, -1}, {6, 9}}));
    f.setAll(0.5);
    EXPECT_EQ(cellsOf(f), (Cells{{0.5, 0.5}, {0.5, 0.5}}));

    MatrixDouble rows = makeMatrix({{1, 2}, {3, 4}});
    // The source row comes first and the target row second; swapped, the result would be 3, 4
    // twice.
    rows.copyRow(0, 1);
    EXPECT_EQ(cellsOf(rows), (Cells{{1, 2}, {1, 2}}));
}

// The targets are larger than or shaped differently from the source, and the cells outside the
// copied row or column must keep their initial 0.
TEST_F(MatrixShape, RowAndColumnCopiesBetweenMatrices) {
    const MatrixDouble m = makeMatrix({{1, 2}, {3, 4}});
    MatrixDouble t(3, 2);
    m.copyRowTo(1, t, 2);
    EXPECT_EQ(cellsOf(t), (Cells{{0, 0}, {0, 0}, {3, 4}}));
    MatrixDouble r(2, 2);
    // Column 1 of the source, 2 and 4, is laid out as row 0 of the target. The target therefore
    // needs as many columns as the source has rows.
    m.copyCol2Row(1, r, 0);
    EXPECT_EQ(cellsOf(r), (Cells{{2, 4}, {0, 0}}));
    MatrixDouble c(2, 3);
    m.copyColTo(0, c, 2);
    EXPECT_EQ(cellsOf(c), (Cells{{0, 0, 1}, {0, 0, 3}}));
    MatrixDouble wide(2, 4);
    m.copyToLargerMatrix(1, 2, wide);
    // The assignment in the argument is finished before the call writes, so the target is a 3x1
    // matrix of zeros. Column 0 of m, 1 and 3, then fills it from row 1 on.
    m.copyOneColToLargerMatrix(0, 1, wide = MatrixDouble(3, 1));
    EXPECT_EQ(cellsOf(wide), (Cells{{0}, {1}, {3}}));
    MatrixDouble vec(1, 5);
    // Without a row argument the target must have a single row. Writing starts at column 3, so two
    // values need exactly the 5 columns there are.
    makeMatrix({{7, 8}}).copyToLargerMatrix(3, vec);
    EXPECT_EQ(cellsOf(vec), (Cells{{0, 0, 0, 7, 8}}));
}

TEST_F(MatrixShape, Arithmetic) {
    MatrixDouble a = makeMatrix({{1, 2}, {3, 4}});
    const MatrixDouble b = makeMatrix({{10, 20}, {30, 40}});
    a += b;
    EXPECT_EQ(cellsOf(a), (Cells{{11, 22}, {33, 44}}));
    // Subtracting b brings a back to 1, 2, 3, 4 before the next step. The product is then taken
    // cell by cell, 1 * 10, 2 * 20, 3 * 30 and 4 * 40, and is not a matrix product.
    a -= b;
    a *= b;
    EXPECT_EQ(cellsOf(a), (Cells{{10, 40}, {90, 160}}));
    a.scale(0.5);
    EXPECT_EQ(cellsOf(a), (Cells{{5, 20}, {45, 80}}));

    // multiplyScalar(0) sets every cell to 0, infinities and NaN included; scale(0) multiplies.
    MatrixDouble odd = makeMatrix({{INFINITY, NAN, 2}});
    MatrixDouble scaled = odd;
    odd.multiplyScalar(0);
    EXPECT_EQ(cellsOf(odd), (Cells{{0, 0, 0}}));
    scaled.scale(0);
    // Infinity times 0 is NaN in floating point, which shows that scale really multiplies instead
    // of storing 0.
    EXPECT_TRUE(std::isnan(scaled.getValue(0, 0)));
    scaled.multiplyScalar(1);  // no change

    // Elementwise with empty values: the empty value of a carries through.
    const MatrixDouble x = makeMatrix({{-9999, 4, 6, 8}});
    // Each column tests one situation: empty value in x, empty value in y, two ordinary numbers,
    // and a very small second operand that matters for the division.
    const MatrixDouble y = makeMatrix({{1, -9999, 2, 1e-7}});
    struct Case {
        const char* name;
        std::function<void(MatrixDouble&)> op;
        Cells expected;
    };
    // Dividing 8 by 1e-7 gives the empty value, so a divisor this small counts as zero, while the
    // other operations use it as an ordinary number. The plain multiply has no empty values and
    // treats -9999 as a number: 4 * -9999 is computed, and -9999 * 1 looks empty only because the
    // factor is 1.
    const Case cases[] = {
        {"add", [&](MatrixDouble& r) { r.addElementwise(x, y, -9999, -9999); }, {{-9999, -9999, 8, 8 + 1e-7}}},
        {"subtract",
         [&](MatrixDouble& r) { r.subtractElementwise(x, y, -9999, -9999); },
         {{-9999, -9999, 4, 8 - 1e-7}}},
        {"multiply", [&](MatrixDouble& r) { r.multiplyElementwise(x, y, -9999, -9999); }, {{-9999, -9999, 12, 8e-7}}},
        {"divide", [&](MatrixDouble& r) { r.divideElementwise(x, y, -9999, -9999); }, {{-9999, -9999, 3, -9999}}},
        {"multiply plain", [&](MatrixDouble& r) { r.multiplyElementwise(x, y); }, {{-9999, -9999 * 4.0, 12, 8e-7}}},
    };
    for (const Case& c : cases) {
        // The result starts as 3x3, so each operation has to reshape it to the 1x4 of its
        // operands.
        MatrixDouble r(3, 3);
        c.op(r);
        EXPECT_EQ(cellsOf(r), c.expected) << c.name;
    }
    MatrixDouble self = makeMatrix({{2, 3}});
    // Both operands and the result are the same matrix; the operands must not be cleared or
    // resized before they are read.
    self.multiplyElementwise(self, self);
    EXPECT_EQ(cellsOf(self), (Cells{{4, 9}}));

    MatrixDouble sums = makeMatrix({{1, 0}, {2, 0}});
    // The first argument selects the column of the passed matrix, the second the column of this
    // one. Here 5 and 6 are added to the zeros in column 1.
    sums.addColValues(1, 1, makeMatrix({{0, 5}, {0, 6}}));
    EXPECT_EQ(cellsOf(sums), (Cells{{1, 5}, {2, 6}}));
    MatrixDouble pos = makeMatrix({{1.7, 2.2, 9}, {-1.5, 0, 8}});
    // The first two columns are cut toward zero before the shift is added: -1.5 becomes -1 and
    // then 9, whereas adding 10 first would give 8.5 and then 8. The third column stays as it is.
    pos.shiftPosMat(10, 100);
    EXPECT_EQ(cellsOf(pos), (Cells{{11, 102, 9}, {9, 100, 8}}));

    // addLookedUpValues: a row whose keys are not found gets the last value found.
    MatrixDouble rowsWithKeys = makeMatrix({{1, 2, 3, 4, 0}, {9, 9, 9, 9, 0}, {1.9, 2, 3, 4, 10}});
    // The first four columns are the keys and the last one holds the value to add.
    const MatrixDouble lookup = makeMatrix({{5, 5, 5, 5, 0.5}, {1, 2, 3, 4, 7}});
    // The miss is reported on standard output. Comparing the whole captured text also proves that
    // the other two rows report nothing.
    testing::internal::CaptureStdout();
    rowsWithKeys.addLookedUpValues(4, 4, lookup);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " not found: 9 / 9 / 9 / 9\n");
    EXPECT_EQ(rowsWithKeys.getValue(0, 4), 7);
    // The value 7 is carried over from row 0, so the result of a row without a match depends on
    // the rows before it.
    EXPECT_EQ(rowsWithKeys.getValue(1, 4), 7);
    // The key 1.9 still matches 1, and the 7 found is added to the 10 already there.
    EXPECT_EQ(rowsWithKeys.getValue(2, 4), 17);
    // All four keys must match; the first row differs only in the last one, and -1 stands for no
    // match.
    EXPECT_EQ(lookup.findRowWith4Keys(5, 5, 5, 6), -1);
}

// Each case runs one call that must stop the run, and checks the exit status and the text printed
// on the way. Bodies build their own matrices, so no case depends on another.
TEST_F(MatrixShape, FailureMessages) {
    struct Case {
        const char* name;
        std::function<void()> body;
        std::string message;
        int status = 1;
        // True when "EXITING ..." must follow the message directly; false when that word must not
        // appear in the output at all.
        bool exitListing = true;
    };
    // Messages are matched literally, spelling included, so a change of wording in MatrixDouble
    // must be repeated here. Similar calls have different limits: deleteRow(0) on a 1x4 matrix
    // stops because it is the last row, while cutRow(0) on a one-row matrix succeeds and leaves 0
    // rows.
    const Case cases[] = {
        {"enlargeRows 0", [] { MatrixDouble(1, 1).enlargeRows(0); },
         "Enlarging Matrix by 0 rows not valid (zero or negative)\n"},
        {"enlargeCols -1", [] { MatrixDouble(1, 1).enlargeCols(-1); },
         "Enlarging Matrix by -1 Columns not valid (zero or negative)\n"},
        {"deleteRow beyond", [] { MatrixDouble(3, 1).deleteRow(3); },
         "Error: When deleting row 3, total number was already lower: 3\n"},
        {"deleteRow last row", [] { MatrixDouble(1, 4).deleteRow(0); },
         "Error: When deleting row 0, cannot delete last row!\n"},
        {"cutRow", [] { MatrixDouble(2, 3).cutRow(-1); }, "Error: Cannot cut row[-1 ]  in MatrixDouble [2, 3 ] \n"},
        {"cutCol", [] { MatrixDouble(2, 3).cutCol(3); }, "Error: Cannot cut column[3]  in MatrixDouble [2, 3 ] \n"},
        {"appendRow wrong width", [] { MatrixDouble(2, 4).appendRow(MatrixDouble(1, 3)); },
         "ERROR WHEN APPEDNING ONE ROW: Matrix dimensions must aggree!\n Size of Matrix: [ 2, 4]\n"
         " Size of Vector passed: [ 1, 3]\n Expecting: [ 1, 4]\nHIT RETURN\n"},
        {"appendCol on empty", [] { MatrixDouble().appendCol(MatrixDouble(2, 1)); },
         "ERROR WHEN APPEDNING ONE ROW: Matrix dimensions must aggree!\n Size of Matrix: [ 0, 0]\n"
         " Size of Vector passed: [ 2, 1]\nHIT RETURN\n"},
        {"appendRow column to empty", [] { MatrixDouble().appendRow(MatrixDouble(3, 1)); },
         "ERROR: Matrix passed when setting col has invalid dimensions! \n MAtrix original [ 3, 1]\n"
         " Vector passed[ 3, 1]\n Row to copy: 2\n\nVector passed: \n0.000000 \n0.000000 \n0.000000 \n\n"},
        {"operator= from empty",
         [] {
             MatrixDouble m(2, 2);
             const MatrixDouble empty;
             // The target has cells, so this is not the harmless empty-to-empty case, and the copy
             // stops when it tries to allocate 0x0.
             m = empty;
         },
         " ---> Old Matrix dimensions before allocation: \n rows: 0\n cols: 0\n ----------------------_\n"
         "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[0, 0 ]\n"},
        {"setCol", [] { MatrixDouble(2, 3).setCol(3, 1); },
         "Error when accessing MatrixDouble row <MatrixDouble::setCol>:\n ... Matrix dimension not correct\n"
         " ... Matrix has dimensions[2, 3], ... Passed column [3]\n"},
        {"setRow", [] { MatrixDouble(2, 3).setRow(2, 1); }, "ERROR: Invalid row passed when extracing a row! \n"},
        {"extractCol",
         [] {
             MatrixDouble t;
             MatrixDouble(2, 3).extractCol(-1, t);
         },
         "ERROR: Invalid column passed when extracing a col! \n"},
        {"extractSubmatrixColKey not vector",
         [] {
             MatrixDouble t;
             MatrixDouble(2, 3).extractSubmatrixColKey(t, MatrixDouble(2, 2));
         },
         "ERROR: function <extractSubmatrixColKey(MatrixDouble& target, MatrixDouble& colKey)> expects "
         "1-dimensional Vector as key! \n"},
        {"extractSubmatrixColKey zeros",
         [] {
             MatrixDouble t;
             // A mask of zeros keeps no column, and allocating a 2x0 result is refused. Cutting
             // the only column, in contrast, may leave a matrix without columns.
             MatrixDouble(2, 3).extractSubmatrixColKey(t, MatrixDouble(1, 3));
         },
         "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[2, 0 ]\n"},
        {"extractArea beyond",
         [] {
             MatrixDouble t;
             // Starting at 2 with a count of 2 ends at index 3, one beyond the last index of a 3x3
             // matrix.
             MatrixDouble(3, 3).extractArea(t, 2, 2, 2, 2);
         },
         "\n --------------------------------------------------------\n Error when extracting MatrixDouble: The "
         "smaller MatrixDouble is out of range!\n\nExtracted MatrixDouble: \n\n AREA REQUESTED: \n"
         "   -> First Row: 2\n   -> Last Row: 3\n   -> First Row: 2\n   -> Last Row: 3\n"
         " --------------------------------------------------------\nHIT RETURN\n",
         1, false},
        {"mextract",
         [] {
             MatrixDouble t;
             // The index list must be a single row; a 2x2 matrix is refused, although an empty one
             // is accepted.
             MatrixDouble(2, 2).mextract(MatrixDouble(2, 2), t);
         },
         "ERROR IN FUNCTION mextract: MatrixDouble ACTIVE should be (1,n)-vector\n"},
        {"copyRow target", [] { MatrixDouble(2, 3).copyRow(0, 2); },
         "Error: Matrix dimension not correct\nPassed target row out of range\nMatrix has dimensions[2, 3], Passed: "
         "[2]\n"},
        {"copyRow negative", [] { MatrixDouble(2, 3).copyRow(-1, 0); },
         "Error when copying MatrixDouble row: Original and target row must be non-negative!\n\n"},
        {"copyRowTo columns",
         [] {
             MatrixDouble t(2, 2);
             MatrixDouble(2, 3).copyRowTo(0, t, 0);
         },
         "Error: Matrix dimension not correct\nAttempting to copy row from one MatrixDouble into another\n"
         "Matrix columns don't match: \n\t\t Source: cols [3],\n\t\t Target: cols [2],"},
        {"copyCol2Row rows",
         [] {
             MatrixDouble t(3, 2);
             // Target row 2 exists, so only the width is wrong: the column has 3 values and the
             // target row has room for 2.
             MatrixDouble(3, 3).copyCol2Row(0, t, 2);
         },
         " Transposed copy function <MatrixDouble::copyCol2Row(int oC, MatrixDouble& mTarg, int tR)>\n"
         "Error: Matrix dimension not correct\nAttempting to copy row from one MatrixDouble into another\n"
         "Matrix columns don't match: \n\t\t Source: rows [3],\n\t\t Target: cols [2],"},
        {"copyColTo target col",
         [] {
             MatrixDouble t(2, 2);
             // The row counts agree and source column 0 exists, so the checks reported as errors 1
             // and 2 pass and the target column is what fails.
             MatrixDouble(2, 3).copyColTo(0, t, 2);
         },
         " Copy function <MatrixDouble::copyCol2Row(int oC, MatrixDouble& mTarg, int tC)>\nError 4: Matrix "
         "dimension not correct\nPassed target row out of range\nAttempting to copy col from one MatrixDouble "
         "into another\nOriginal Matrix has dimensions[2, 3],Target Matrix has dimensions[2, 2], Passed column: "
         "[0][2]\n"},
        {"copyToLargerMatrix too narrow",
         [] {
             MatrixDouble full(1, 4);
             // Three values from column 2 on need 2 + 3 = 5 columns. The notice about the size
             // does not stop the run; setValue does, at the first missing cell [0, 4].
             makeMatrix({{1, 2, 3}}).copyToLargerMatrix(0, 2, full);
         },
         "Error in function <void MatrixDouble::copyToLargerMatrix>\n\nLarger MatrixDouble needs at least this "
         "number of columns: 5\n\nIt has size: 4\nError in <MatrixDouble::setValue(int r, int c, double val)>: "
         "\nMatrix dimension not correct\nPassing non-valid number of lines or columns\nMatrix has dimensions[1, "
         "4], Passed: [0, 4]\n"},
        {"operator+= sizes",
         [] {
             MatrixDouble a(2, 2);
             a += MatrixDouble(2, 3);
         },
         "Fehler: Matrixdimensionen nicht identisch\n\n"},
        {"operator*= sizes",
         [] {
             MatrixDouble a(2, 2);
             // Unlike operator+=, this operator also prints the sizes of both matrices after the
             // common message.
             a *= MatrixDouble(2, 3);
         },
         "Fehler: Matrixdimensionen nicht identisch\n\nTHIS MatrixDouble size: \n         Size of Matrix: [ 2, "
         "2].\nNew MatrixDouble size: \n         Size of Matrix: [ 2, 3].\n"},
        {"multiplyScalar empty", [] { MatrixDouble().multiplyScalar(2); },
         "Error: Matrix dimension dont allow scalar multiplication\nMatrix has dimensions[0, 0]"},
        {"multiplyElementwise sizes",
         [] { MatrixDouble().multiplyElementwise(MatrixDouble(1, 2), MatrixDouble(2, 2)); },
         "Error during elementwise MatrixDouble multiplication: \nMatrix dimension must aggree\nFirst Matrix has "
         "dimensions[1, 2],SecondMatrix has dimensions[2, 2]\n"},
        {"addElementwise sizes", [] { MatrixDouble().addElementwise(MatrixDouble(1, 2), MatrixDouble(2, 2), 0, 0); },
         "Error during elementwise MatrixDouble division: \nMatrix dimension must aggree\nFirst Matrix has "
         "dimensions[1, 2],SecondMatrix has dimensions[2, 2]\n"},
        {"subtractElementwise sizes",
         [] { MatrixDouble().subtractElementwise(MatrixDouble(1, 3), MatrixDouble(1, 2), 0, 0); },
         "FirstValue:1\nSecodnValue:1\nError during elementwise MatrixDouble division: \nMatrix dimension must "
         "aggree\n\tFirst Matrix has dimensions [1, 3],\n\tSecondMatrix has dimensions [1, 2]\n"},
        {"addColValues column", [] { MatrixDouble(2, 2).addColValues(2, 0, MatrixDouble(2, 2)); },
         " ERROR In <void MatrixDouble::addColValues(int pCol, int thisCol, MatrixDouble& matPassed)>\n In "
         "MatrixDouble passed, trying to access column '2' (C++-notation)\n Number of available columns:       "
         "       '2' (total notation)\n"},
        {"addColValues rows", [] { MatrixDouble(2, 2).addColValues(0, 0, MatrixDouble(3, 2)); },
         " ERROR In <void MatrixDouble::addColValues(int pCol, int thisCol, MatrixDouble& matPassed)>\n"
         " THIS  MatrixDouble and MatrixDouble passed must have same number of rows!\n"},
        {"addColValues this column", [] { MatrixDouble(2, 2).addColValues(0, 5, MatrixDouble(2, 2)); },
         " ERROR In <void MatrixDouble::addColValues(int pCol, int thisCol, MatrixDouble& matPassed)>\n In "
         "THIS MatrixDouble, trying to access column '5' (C++-notation)\n Number of available columns:       "
         "       '2' (total notation)\n"},
        {"appendCol wrong length", [] { MatrixDouble(2, 3).appendCol(MatrixDouble(3, 1)); },
         "ERROR WHEN APPEDNING ONE ROW: Matrix dimensions must aggree!\n Size of Matrix: [ 2, 3]\n"
         " Size of Vector passed: [ 3, 1]\nHIT RETURN\n"},
        {"setRowFromVector wrong length", [] { MatrixDouble(2, 3).setRowFromVector(0, MatrixDouble(1, 2)); },
         "ERROR: Matrix passed when setting col has invalid dimensions! \n MAtrix original [ 2, 3]\n"
         " Vector passed[ 1, 2]\n Row to copy: 0\n\nVector passed: \n0.000000 0.000000 \n\n"},
        {"setColFromVector wrong length", [] { MatrixDouble(2, 3).setColFromVector(1, MatrixDouble(3, 1)); },
         "ERROR: Matrix passed when setting col has invalid dimensions! \n ... Matrix original [ 2, 3]\n"
         " ... Vector passed[ 3, 1]\n ... Col to copy: 1\n\nVector passed: \n0.000000 \n0.000000 \n0.000000 \n\n"},
        {"setColFromVector column", [] { MatrixDouble(2, 3).setColFromVector(3, MatrixDouble(2, 1)); },
         "ERROR: Invalid row passed when extracing a row! \n"},
        {"setRowFromVector row", [] { MatrixDouble(2, 3).setRowFromVector(-1, MatrixDouble(1, 3)); },
         "ERROR: Invalid row passed when extracing a row! \n"},
        {"extractRow",
         [] {
             MatrixDouble t;
             MatrixDouble(2, 3).extractRow(2, t);
         },
         "ERROR: Invalid row passed when extracing a row! \n"},
        {"extractSubmatrixColKey length",
         [] {
             MatrixDouble t;
             MatrixDouble(2, 3).extractSubmatrixColKey(t, MatrixDouble(1, 2));
         },
         "ERROR: function <extractSubmatrixColKey(MatrixDouble& target, MatrixDouble& colKey)>\n"
         "  expects vector key length of THIS.cols()\n"},
        {"copyRow original", [] { MatrixDouble(2, 3).copyRow(2, 0); },
         "Error: Matrix dimension not correct\nPassed original row out of range\nMatrix has dimensions[2, 3], "
         "Passed: [2]\n"},
        {"copyRowTo original",
         [] {
             MatrixDouble t(2, 3);
             // The widths match and target row 0 exists, so the source row is the only thing
             // wrong.
             MatrixDouble(2, 3).copyRowTo(2, t, 0);
         },
         "Error: Matrix dimension not correct\nPassed original row out of range\nMatrix has dimensions[2, 3], "
         "Passed: [2]\n"},
        {"copyRowTo target row",
         [] {
             MatrixDouble t(1, 3);
             MatrixDouble(2, 3).copyRowTo(0, t, 1);
         },
         "Error: Matrix dimension not correct\nPassed target row out of range\nTarget MatrixDouble has "
         "dimensions[1, 3], Passed: [1]\n"},
        {"copyRowTo negative",
         [] {
             MatrixDouble t(2, 3);
             // An index of -1 has its own message, separate from the one for rows past the end.
             MatrixDouble(2, 3).copyRowTo(0, t, -1);
         },
         "Error when copying MatrixDouble row: Original and target row must be non-negative!\n\n"},
        {"copyCol2Row column",
         [] {
             MatrixDouble t(2, 3);
             MatrixDouble(3, 3).copyCol2Row(3, t, 0);
         },
         " Transposed copy function <MatrixDouble::copyCol2Row(int oC, MatrixDouble& mTarg, int tR)>\n"
         "Error: Matrix dimension not correct\nPassed original row out of range\nMatrix has dimensions[3, 3], "
         "Passed column: [3]\n"},
        {"copyCol2Row target row",
         [] {
             MatrixDouble t(2, 3);
             MatrixDouble(3, 3).copyCol2Row(0, t, 2);
         },
         " Transposed copy function <MatrixDouble::copyCol2Row(int oC, MatrixDouble& mTarg, int tR)>\n"
         "Error: Matrix dimension not correct\nPassed target row out of range\nTarget MatrixDouble has "
         "dimensions[2, 3], Passed: [2]\n"},
        {"copyCol2Row negative",
         [] {
             MatrixDouble t(2, 3);
             MatrixDouble(3, 3).copyCol2Row(-1, t, 0);
         },
         " Transposed copy function <MatrixDouble::copyCol2Row(int oC, MatrixDouble& mTarg, int tR)>\n"
         "Error when copying MatrixDouble row: Original and target row must be non-negative!\n\n"},
        {"copyColTo rows",
         [] {
             MatrixDouble t(3, 2);
             MatrixDouble(2, 3).copyColTo(0, t, 0);
         },
         " Copy function <MatrixDouble::copyCol2Row(int oC, MatrixDouble& mTarg, int tC)>\nError 1: Matrix "
         "dimension not correct\nAttempting to copy col from one MatrixDouble into another\nOriginal Matrix has "
         "dimensions[2, 3],Target Matrix has dimensions[3, 2], Passed column: [0][0]\n"},
        {"copyColTo original col",
         [] {
             MatrixDouble t(2, 2);
             MatrixDouble(2, 3).copyColTo(3, t, 0);
         },
         " Copy function <MatrixDouble::copyCol2Row(int oC, MatrixDouble& mTarg, int tC)>\nError 2: Matrix "
         "dimension not correct\nAttempting to copy col from one MatrixDouble into another\nOriginal Matrix has "
         "dimensions[2, 3],Target Matrix has dimensions[2, 2], Passed column: [3][0]\n"},
        {"copyColTo negative",
         [] {
             MatrixDouble t(2, 2);
             // The number in the message tells the failed check apart, since its first line is the
             // same as in the copyCol2Row cases.
             MatrixDouble(2, 3).copyColTo(0, t, -1);
         },
         " Transposed copy function <MatrixDouble::copyCol2Row(int oC, MatrixDouble& mTarg, int tR)>\n"
         "Error  5 when copying MatrixDouble row: Original and target row must be non-negative!\n\n"},
        {"copyOneRowToLargerMatrix too narrow",
         [] {
             MatrixDouble full(1, 3);
             // Three values from column 1 on need 4 columns, so setValue stops at [0, 3].
             makeMatrix({{1, 2, 3}}).copyOneRowToLargerMatrix(0, 1, full);
         },
         "Error in function <void MatrixDouble::copyOneRowToLargerMatrix>\n\nLarger MatrixDouble needs at least "
         "this number of columns: 4\n\nIt has size: 3\nError in <MatrixDouble::setValue(int r, int c, double "
         "val)>: \nMatrix dimension not correct\nPassing non-valid number of lines or columns\nMatrix has "
         "dimensions[1, 3], Passed: [0, 3]\n"},
        {"copyOneColToLargerMatrix too short",
         [] {
             MatrixDouble full(3, 1);
             // Two values from row 2 on need 4 rows, so setValue stops at [3, 0].
             makeMatrix({{1}, {2}}).copyOneColToLargerMatrix(0, 2, full);
         },
         "Error in function <void MatrixDouble::copyOneColToLargerMatrix>\n\nLarger MatrixDouble needs at least "
         "this number of rows: 4\n\nIt has size: 3\nError in <MatrixDouble::setValue(int r, int c, double "
         "val)>: \nMatrix dimension not correct\nPassing non-valid number of lines or columns\nMatrix has "
         "dimensions[3, 1], Passed: [3, 0]\n"},
        {"copyToLargerMatrix not a vector",
         [] {
             MatrixDouble full(2, 4);
             // The target is wide enough, 1 + 2 = 3 of 4 columns, but with two rows the call
             // cannot tell which one to fill.
             makeMatrix({{1, 2}}).copyToLargerMatrix(1, full);
         },
         "Error in function <void MatrixDouble::copyToLargerMatrix(startCol, MatrixDouble& fullVector)>\n\n"
         "ERROR: Need value for row in larger MatrixDouble!\n"},
        {"operator-= sizes",
         [] {
             MatrixDouble a(2, 2);
             a -= MatrixDouble(3, 2);
         },
         "Fehler: Matrixdimensionen nicht identisch\n\n"},
        {"divideElementwise sizes",
         [] { MatrixDouble().divideElementwise(MatrixDouble(1, 2), MatrixDouble(1, 3), 0, 0); },
         "Error during elementwise MatrixDouble division: \nMatrix dimension must aggree\nFirst Matrix has "
         "dimensions[1, 2],SecondMatrix has dimensions[1, 3]\n"},
        {"multiplyElementwise with empty values, sizes",
         [] { MatrixDouble().multiplyElementwise(MatrixDouble(2, 1), MatrixDouble(1, 2), 0, 0); },
         "Error during elementwise MatrixDouble multiplication: \nMatrix dimension must aggree\nFirst Matrix has "
         "dimensions[2, 1],SecondMatrix has dimensions[1, 2]\n"},
        {"copyFrom of empty", [] { MatrixDouble(2, 2).copyFrom(MatrixDouble()); },
         "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[0, 0 ]\n"},
        {"transpose of empty",
         [] {
             MatrixDouble t;
             MatrixDouble().transpose(t);
         },
         "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[0, 0 ]\n"},
    };
    for (const Case& c : cases) {
        const auto outcome = runCaptured(c.body);
        EXPECT_EQ(outcome.status, c.status) << c.name;
        const std::string expected = c.message + (c.exitListing ? "EXITING ...\n" : "");
        // The message is searched for inside the output, so other text may come before or after
        // it. The full output is shown on failure because the messages are long.
        EXPECT_NE(outcome.output.find(expected), std::string::npos) << c.name << "\n" << outcome.output;
        if (!c.exitListing) {
            EXPECT_EQ(outcome.output.find("EXITING"), std::string::npos) << c.name;
        }
    }
}

// A copy into a matrix that is too narrow writes every cell that fits before
// the first one beyond the target stops the run.
TEST_F(MatrixShape, CopyIntoTooSmallMatrixWritesUpToTheFirstMissingCell) {
    // Any read from standard input now meets the end of the file at once instead of waiting for a
    // key. The redirection stays in force for the rest of the process.
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    MatrixDouble wide(1, 4);
    MatrixDouble tall(3, 1);
    testing::internal::CaptureStdout();
    // The end of the run arrives as an exception, so the target outlives it and can be inspected.
    // The values 1 and 2 go to columns 2 and 3, and the 3 would need column 4.
    EXPECT_THROW(makeMatrix({{1, 2, 3}}).copyToLargerMatrix(0, 2, wide), FatalError);
    // The 5 reaches row 2, the last one; the 6 would need row 3.
    EXPECT_THROW(makeMatrix({{5}, {6}}).copyOneColToLargerMatrix(0, 2, tall), FatalError);
    // This ends the capture and drops the error texts, which FailureMessages already checks.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cellsOf(wide), (Cells{{0, 0, 1, 2}}));
    EXPECT_EQ(cellsOf(tall), (Cells{{0}, {0}, {5}}));
}
