// Counting, searches, extremes, statistics, distinct values and sorting of
// MatrixDouble, including the three value tests (exact, truncated, tolerance).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "MatrixTestSupport.h"
#include "utilities/MatrixDouble.h"

using testsupport::capturedStdout;
using namespace matrix_test;
using Cells = std::vector<std::vector<double>>;

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class MatrixSearch : public testsupport::FreshRunTest {};
}  // namespace

TEST_F(MatrixSearch, TheThreeValueTests) {
    // truncated: 2.0, 2.3 and 2.9 count as 2; 1.99 and -2.7 do not.
    const MatrixDouble m = makeMatrix({{2.0, 2.3, 2.9}, {1.99, -2.7, 1e12}});
    // The three cells of row 0 all truncate to 2.
    EXPECT_EQ(m.countEqual(2), 3);
    // Truncation goes towards zero, so -2.7 counts as -2; rounding down would make it -3.
    EXPECT_EQ(m.countEqual(-2), 1);
    // The complement of countEqual(2): 6 cells less 3.
    EXPECT_EQ(m.countNotEqual(2), 3);
    EXPECT_EQ(m.countEqual(1e12), 1);  // beyond the int range: defined, no overflow
    // Not-a-number differs from 0 and so does 1, which makes two.
    EXPECT_EQ(makeMatrix({{NAN, 1}}).countNotEqual(0), 2);
    // A map of no-data cells and data: countNotEqual counts the data cells.
    EXPECT_EQ(makeMatrix({{-9999, 3, -9999.4}, {0, -9999, 7.5}}).countNotEqual(-9999), 3);

    // tolerance: 0.3000001 finds 0.3; exact: it does not.
    const MatrixDouble col = makeMatrix({{0.1}, {0.3}});
    struct Case {
        const char* test;
        // Filled while the table is built, so a search that ends the program would do so before
        // the loop starts.
        int found;
        int expected;
    };
    // A difference of 1e-7 still matches under the tolerance test, one of 1e-5 does not. The
    // argument order differs too: findRowWithValue takes the value first and then the column,
    // findfirstMatchInCol the column first. findRowWith3Keys truncates both sides, so 4.9, 5.1,
    // 6.7 match the keys 4, 5, 6.2. A search without a hit gives -1.
    const Case cases[] = {
        {"tolerance findRowWithValue", col.findRowWithValue(0.3000001, 0), 1},
        {"tolerance findRowWithValue int", makeMatrix({{5}, {2}}).findRowWithValue(2, 0), 1},
        {"tolerance findIndexInVector", col.findIndexInVector(0.3000001), 1},
        {"tolerance findIndexInVector row", makeMatrix({{4, 5, 6}}).findIndexInVector(6), 2},
        {"tolerance findIndexInVector 1x1", makeMatrix({{4}}).findIndexInVector(4.0000001), 0},
        {"tolerance beyond", col.findRowWithValue(0.30001, 0), -1},
        {"exact findfirstMatchInCol", col.findfirstMatchInCol(0, 0.3000001), -1},
        {"exact findFirstInCol hit", col.findFirstInCol(0, 0.3), 1},
        {"exact findfirstMatchInRow", makeMatrix({{1, 2, 2}}).findfirstMatchInRow(0, 2), 1},
        {"truncated findRowWith3Keys",
         makeMatrix({{1, 2, 3}, {4.9, 5.1, 6.7}}).findRowWith3Keys(makeMatrix({{4, 5, 6.2}}), 0), 1},
        {"truncated no match", makeMatrix({{1, 2, 3}}).findRowWith3Keys(makeMatrix({{1, 2, 4}}), 0), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.test;
}

TEST_F(MatrixSearch, PositionLists) {
    // The 42 is a filler that shows later whether a call replaced the result or left it alone.
    MatrixDouble result = makeMatrix({{42}});
    // In a true matrix each hit becomes a row of the result, holding row and column.
    EXPECT_EQ(makeMatrix({{5, 1}, {2, 5}}).findAllIndicesWithValue(5, result), 2);
    EXPECT_EQ(cellsOf(result), (Cells{{0, 0}, {1, 1}}));
    // In a vector a single index is enough, so the result has one column. The same goes for the 1
    // x 1 matrix below.
    EXPECT_EQ(makeMatrix({{5, 1, 5}}).findAllIndicesWithValue(5, result), 2);
    EXPECT_EQ(cellsOf(result), (Cells{{0}, {2}}));
    EXPECT_EQ(makeMatrix({{5}}).findAllIndicesWithValue(5, result), 1);
    EXPECT_EQ(cellsOf(result), (Cells{{0}}));
    // Set back to the filler, as the next search finds nothing and the old result must be told
    // apart from a new one.
    result = makeMatrix({{42}});
    EXPECT_EQ(makeMatrix({{1, 2}}).findAllIndicesWithValue(5, result), 0);
    EXPECT_EQ(cellsOf(result), (Cells{{42}}));  // untouched

    // The column comes first, then the value. 7.0000001 counts as 7 within the tolerance, so rows
    // 0 and 1 are listed.
    EXPECT_EQ(makeMatrix({{1, 7}, {2, 7.0000001}, {3, 8}}).findAllRowsWithValue(1, 7, result), 2);
    EXPECT_EQ(cellsOf(result), (Cells{{0}, {1}}));
    // Returns 0 and keeps the list of the search before, so a caller must look at the count before
    // using the result.
    EXPECT_EQ(makeMatrix({{1}}).findAllRowsWithValue(0, 9, result), 0);
    EXPECT_EQ(cellsOf(result), (Cells{{0}, {1}}));

    const MatrixDouble map = makeMatrix({{-9999, 3.7}, {-9999.5, -9999}});
    // Works on truncated values: 3.7 is found as 3, and 3 is what the result holds as row, column,
    // value.
    EXPECT_EQ(map.findValue(result, 3), 1);
    EXPECT_EQ(cellsOf(result), (Cells{{0, 1, 3}}));
    EXPECT_EQ(map.makeSparse(result, -9999), 1);  // -9999.5 truncates to -9999
    EXPECT_EQ(cellsOf(result), (Cells{{0, 1, 3}}));
    // In contrast to makeSparse the value is kept as it is, 3.7 and not 3. The arguments also come
    // in the other order, value before result.
    EXPECT_EQ(map.toSparse(-9999, result), 2);  // exact: -9999.5 differs
    EXPECT_EQ(cellsOf(result), (Cells{{0, 1, 3.7}, {1, 0, -9999.5}}));
    // Leaves out cells equal to either number, compared exactly. That drops both -9999 cells and
    // 3.7, and only -9999.5 remains.
    EXPECT_EQ(map.findCellsNotEqual(-9999, 3.7, result), 1);
    EXPECT_EQ(cellsOf(result), (Cells{{1, 0, -9999.5}}));
    EXPECT_EQ(map.findCellsNotEqual(-9999, -9999.5, result), 1);
    result = makeMatrix({{1}});
    EXPECT_EQ(makeMatrix({{0, 0}}).findCellsNotEqual(0, 1, result), 0);
    EXPECT_EQ(cellsOf(result), (Cells{{1}}));
}

TEST_F(MatrixSearch, LargestAndSmallest) {
    const MatrixDouble m = makeMatrix({{3, 7, 7}, {-1, 9, 2}});
    EXPECT_EQ(m.getMax_row(0), 1);  // first of equal maxima
    EXPECT_EQ(m.getMaxOfRow(1), 9);
    // Returns the row where the largest value stands, as getMax_row returns a column; getMaxOfRow
    // and getMaxOfCol return the value itself.
    EXPECT_EQ(m.findMax_col(0), 0);
    EXPECT_EQ(m.getMaxOfCol(2), 7);
    EXPECT_EQ(m.getMax(), 9);
    // In spite of the likeness to getMax_row this returns the value, not its column, which would
    // be 0.
    EXPECT_EQ(m.getMin_row(1), -1);
    // The second argument is a value to skip: without -1, the smallest of 9 and 2 is 2.
    EXPECT_EQ(m.getMin_row(1, -1), 2);
    EXPECT_EQ(m.getMin_col(1), 7);
    EXPECT_EQ(m.getMin(), -1);

    const MatrixDouble low = makeMatrix({{-999999, -2e6}});
    EXPECT_EQ(low.getMax_row(0), 0);
    // The only value in the column is -999999, the number getMax gives for an empty matrix, and
    // the answer is -1 for no row found.
    EXPECT_EQ(low.findMax_col_nonempty(0, 5, 1), -1);
    // Column 0 is searched, but rows with -9 in column 1 are passed over. That removes the 5 in
    // row 1, and the 3 in row 2 wins.
    EXPECT_EQ(makeMatrix({{1, 0}, {5, -9}, {3, 0}}).findMax_col_nonempty(0, -9, 1), 2);
    // One flag per row, passed as a row vector. Row 1 is flagged with 1 and drops out; 0.5 does
    // not count as true, so row 2 stays and wins with 3.
    EXPECT_EQ(makeMatrix({{1}, {5}, {3}}).findMaxNotTrue(0, makeMatrix({{0, 1, 0.5}})), 2);
    // Without cells the start values come back, a very large one for the minimum and a very small
    // one for the maximum.
    EXPECT_EQ(MatrixDouble().getMin(), 999999999);
    EXPECT_EQ(MatrixDouble().getMax(), -999999);
    EXPECT_EQ(makeMatrix({{-9999, 4}, {2, -9999}}).getMinIgnoring(-9999), 2);

    MatrixDouble box;
    MatrixDouble grid(4, 5);
    grid.fill(-9999.0);
    grid.setValue(1, 2, 1);
    grid.setValue(2, 3, 1);
    // Finds the box around the data cells: first row the smallest row and column, second row the
    // largest. The cells (1, 2) and (2, 3) give exactly these two corners.
    grid.findMinMax(box, -9999);
    EXPECT_EQ(cellsOf(box), (Cells{{1, 2}, {2, 3}}));
    MatrixDouble none(2, 2);
    none.fill(-9999.0);
    none.findMinMax(box, -9999);
    // Without data the start values stay, and the minimum lies above the maximum. A caller can
    // recognise an empty box by that and must not use it as a range.
    EXPECT_EQ(cellsOf(box), (Cells{{99999, -99999}, {99999, -99999}}));
}

TEST_F(MatrixSearch, SumsAndStatistics) {
    const MatrixDouble m = makeMatrix({{1, 2}, {3, 4}});
    EXPECT_EQ(m.sumRow(1), 7);
    EXPECT_EQ(m.getRowSum(0), 3);
    EXPECT_EQ(m.sumCol(1), 6);
    EXPECT_EQ(m.getColSum(0), 4);
    EXPECT_EQ(makeMatrix({{1}, {2}, {3}}).sumVector(), 6);
    // The squares 2.25, 0.25, 0.25 and 2.25 add up to 5, divided by 4 cells gives 1.25.
    EXPECT_EQ(m.meanSquaredDeviation(2.5), 1.25);
    EXPECT_EQ(m.rootMeanSquaredDeviation(2.5), std::sqrt(1.25));
    // An empty matrix gives 0 instead of a division by zero.
    EXPECT_EQ(MatrixDouble().meanSquaredDeviation(1), 0);

    struct Case {
        const char* name;
        std::function<double()> value;
        double expected;
        // Empty for cases that must print nothing, so an unexpected warning fails the test as
        // well.
        std::string message;
    };
    // Five rows are the fewest for which variance gives a result, so this column sits right at the
    // limit.
    const MatrixDouble five = makeMatrix({{1}, {2}, {3}, {4}, {5}});
    // Values equal to the second argument count as empty and are skipped. If nothing is left, or
    // the sample is too short, the answer is -1 with a printed notice, so -1 alone does not tell
    // failure from a real mean of -1. The variance takes the mean from the caller and divides by
    // one less than the count: (4 + 1 + 0 + 1 + 4) / 4 = 2.5.
    const Case cases[] = {
        {"meanOfCol skips empty",
         [] {
             return makeMatrix({{-1}, {2}, {4}}).meanOfCol(0, -1);
         },
         3, ""},
        {"meanOfCol none",
         [] {
             return makeMatrix({{-1}, {-1}}).meanOfCol(0, -1);
         },
         -1, "Mean cannot be computed, no entries found in column \nReturning:  -1\n\n"},
        {"mean",
         [] {
             // -1.00000001 is skipped like -1 because the comparison allows a tolerance, which
             // leaves (2 + 4) / 2 = 3.
             return makeMatrix({{-1, 2}, {4, -1.00000001}}).mean(-1);
         },
         3, ""},
        {"mean none", [] { return makeMatrix({{-1.00000001}}).mean(-1); }, -1,
         "Mean cannot be computed, no entries found in matrix \nReturning:  -1\n\n"},
        {"median odd",
         [] {
             return makeMatrix({{5}, {1}, {3}}).medianOfCol(0);
         },
         3, ""},
        {"median even",
         [] {
             // With an even count the two middle values are averaged: sorted 1, 2, 3, 4 gives (2 +
             // 3) / 2. The input is out of order on purpose.
             return makeMatrix({{4}, {1}, {3}, {2}}).medianOfCol(0);
         },
         2.5, ""},
        {"variance 4 rows",
         [] {
             return makeMatrix({{1}, {2}, {3}, {4}}).variance(0, 2.5);
         },
         -1, "Variance not defined for samples of less than 5. \n  -> Returning:  -1\n\n"},
        {"variance 5 rows", [&] { return five.variance(0, 3); }, 2.5, ""},
        {"standardDeviation", [&] { return five.standardDeviation(0, 3); }, std::sqrt(2.5), ""},
        {"standardDeviation short", [] { return makeMatrix({{1}}).standardDeviation(0, 1); }, -1,
         "Variance not defined for samples of less than 5. \n  -> Returning:  -1\n\n"},
        {"gini equal",
         [] {
             return makeMatrix({{1}, {1}, {1}}).gini(0);
         },
         0, ""},
        {"gini one holds all",
         [] {
             // With everything in one of three rows the result is 2/3, not 1: for n rows the top
             // of the scale is (n - 1) / n.
             return makeMatrix({{0}, {3}, {0}}).gini(0);
         },
         2.0 / 3.0, ""},
        {"gini short",
         [] {
             return makeMatrix({{0}, {3}}).gini(0);
         },
         -1, "Gini not defined for samples of less than 3. \n  -> Returning:  -1\n\n"},
    };
    for (const Case& c : cases) {
        double v = 0;
        // The value has to be computed inside the capture, because the notice is printed during
        // that call.
        const std::string out = capturedStdout([&] { v = c.value(); });
        EXPECT_NEAR(v, c.expected, 1e-15) << c.name;
        EXPECT_EQ(out, c.message) << c.name;
    }
    MatrixDouble medians;
    makeMatrix({{5, 4}, {1, 1}, {3, 0}}).medianOfCols(medians);
    // One row with a median per column: 5, 1, 3 gives 3 and 4, 1, 0 gives 1.
    EXPECT_EQ(cellsOf(medians), (Cells{{3, 1}}));
}

TEST_F(MatrixSearch, DistinctValuesAndSorting) {
    MatrixDouble table;
    const MatrixDouble m = makeMatrix({{2, 3}, {2, 2}});
    m.countValues(table);
    // Each row holds a value and how often it occurs: 2 three times, 3 once.
    EXPECT_EQ(cellsOf(table), (Cells{{2, 3}, {3, 1}}));
    // The extra value opens the table with its own row, here with count 0 as no cell holds 7.
    m.countValues(table, 7);
    EXPECT_EQ(cellsOf(table), (Cells{{7, 0}, {2, 3}, {3, 1}}));
    m.distinctValues(table);
    EXPECT_EQ(cellsOf(table), (Cells{{2}, {3}}));
    makeMatrix({{0, 5}, {0, 4.0000001}, {0, 6}}).unique(1, table);
    // The order is that of first appearance, not sorted: 5 stands before 4.0000001.
    EXPECT_EQ(cellsOf(table), (Cells{{5}, {4.0000001}, {6}}));

    MatrixDouble rows = makeMatrix({{10, 3}, {20, 1}, {30, 3}});
    MatrixDouble order;
    // Whole rows move together. The second argument receives the old row numbers: order 1, 0, 2
    // says that the new first row was row 1. Rows with equal keys keep their order, so 10 stays
    // ahead of 30.
    rows.sortByColInto(1, order);
    EXPECT_EQ(cellsOf(rows), (Cells{{20, 1}, {10, 3}, {30, 3}}));
    EXPECT_EQ(cellsOf(order), (Cells{{1}, {0}, {2}}));
    MatrixDouble again = makeMatrix({{10, 3}, {20, 1}, {30, 3}});
    // Needs a fresh copy, since rows is already sorted and would prove nothing.
    again.sortByColDebug(1, order);
    EXPECT_EQ(cellsOf(again), cellsOf(rows));
    EXPECT_EQ(cellsOf(order), (Cells{{1}, {0}, {2}}));
    MatrixDouble byCol = makeMatrix({{3, 0}, {1, 1}, {2, 2}});
    byCol.sortByCol(0);
    EXPECT_EQ(cellsOf(byCol), (Cells{{1, 1}, {2, 2}, {3, 0}}));

    MatrixDouble cols = makeMatrix({{3, 1}, {1, 2}});
    // Sorts each column by itself, so rows are torn apart: 3, 1 becomes 1, 3 while 1, 2 stays. Use
    // sortByCol to keep rows whole.
    cols.sortColumns();
    EXPECT_EQ(cellsOf(cols), (Cells{{1, 1}, {3, 2}}));
    MatrixDouble old = makeMatrix({{3, 1}, {1, 2}});
    // The old name still works but prints a notice first; the result must equal that of
    // sortColumns.
    EXPECT_EQ(capturedStdout([&] { old.spalten_aufsteigend_sortieren(0, 0); }),
              "Warning: CALL TO OLD FUNCITON: <spalten_aufsteigend_sortieren (int z, int s)>.\n"
              " Will not be supported in further versions! Change to: \n"
              "   <  (MatrixDouble) m.sortColumns() >\n\n");
    EXPECT_EQ(cellsOf(old), cellsOf(cols));
    double a = 1, b = 2;
    MatrixDouble::swapValues(a, b);
    EXPECT_EQ(a, 2);
    // Not-a-number compares false with everything, so a plain less-than gives no valid order for a
    // standard sort. It stands first here so that it really has to move.
    MatrixDouble withNan = makeMatrix({{NAN}, {2}, {1}});
    withNan.sortColumns();  // must not break: not-a-number goes last
    EXPECT_EQ(withNan.getValue(0, 0), 1);
}

TEST_F(MatrixSearch, FailureMessages) {
    struct Case {
        const char* name;
        std::function<void()> body;
        std::string message;
    };
    const MatrixDouble m = makeMatrix({{1, 2}, {3, 4}});
    // A search without a hit is handled in two ways: findValue ends the run, while
    // findAllIndicesWithValue returns 0. Indices are tried just past the end, well beyond it and
    // below zero. Some entries hold only part of the message, such as the method name.
    const Case cases[] = {
        {"findValue none",
         [&] {
             MatrixDouble r;
             m.findValue(r, 9);
         },
         "Error when looking for value: 9\n Value does not exist in matrix.\n ---> Old Matrix"},
        {"findfirstMatchInCol", [&] { m.findfirstMatchInCol(2, 1); },
         "Error: <findfirstMatchInCol>\n    The column does not exist!\nEXITING"},
        {"findfirstMatchInRow", [&] { m.findfirstMatchInRow(-1, 1); },
         "Error: <findfirstMatchInRow>\n    The row requested does not exist!\nEXITING"},
        {"findIndexInVector empty", [] { MatrixDouble().findIndexInVector(1.0); },
         "The target vector is ambiguous!\n Dimensions: [0, 0].\n At least one should be <1>\n HIT RETURN TO EXIT "
         "\nEXITING"},
        {"getMax_row", [&] { m.getMax_row(2); },
         "Error when accessing MatrixDouble row <MatrixDouble::getMax_row>:\nMatrix dimension not correct\n"
         "Matrix has dimensions[2, 2], Passed row [2]\nEXITING"},
        {"getMin_row", [&] { m.getMin_row(5, 0); },
         "Error when accessing MatrixDouble row <MatrixDouble::getMin_row>:\nMatrix dimension not correct\n"
         "Matrix has dimensions[2, 2], Passed row [5]\nEXITING"},
        {"findMax_col", [&] { m.findMax_col(-1); },
         "Error when accessing MatrixDouble row <MatrixDouble::findMax_col>:\nMatrix dimension not correct\n"
         "Matrix has dimensions[2, 2], Passed col [-1]\nEXITING"},
        {"findMax_col_nonempty", [&] { m.findMax_col_nonempty(2, 0, 0); }, "<MatrixDouble::findMax_col_nonempty>:\n"},
        {"getMin_col", [&] { m.getMin_col(2); }, "<MatrixDouble::getMin_col>:\nMatrix dimension not correct\n"},
        {"findMaxNotTrue", [&] { m.findMaxNotTrue(0, MatrixDouble(1, 3)); },
         " PASSING VECTOR OF UNEXPECTED FORMAT IN <Raster2D::findMaxNotTrue>,\n Dimensions of THIS: [2, 2].\n"
         " Dimensions of ISTRUE: [1, 3].\nEXITING"},
        {"sumRow", [&] { m.sumRow(2); },
         "Error: Matrix dimension not correct\nPassing non-valid number of lines \nMatrix has dimensions[2, 2], "
         "Passed: [2]\nEXITING"},
        {"sumCol", [&] { m.sumCol(3); },
         "Error: Matrix dimension not correct\nPassing non-valid number or columns\nMatrix has dimensions[2, 2], "
         "Passed: [3]\nEXITING"},
        {"sumVector", [&] { m.sumVector(); },
         "ERROR: function <sumVector()> expects 1-dimensional Vector as key! \nSize: \n         Size of Matrix: "
         "[ 2, 2].\nEXITING"},
        {"unique",
         [&] {
             MatrixDouble t;
             m.unique(2, t);
         },
         "ERROR IN UNIQUE - CANNOT ASSES col: 2\nEXITING"},
        {"sortByColInto empty",
         [] {
             MatrixDouble e, order;
             // The matrix has no rows, so the order list would have size 0 x 1. The message comes
             // from that allocation, not from a check of the column.
             e.sortByColInto(0, order);
         },
         "Attempting to allocate matrix[0, 1 ]\nEXITING"},
    };
    for (const Case& c : cases) {
        const auto outcome = runCaptured(c.body);
        EXPECT_EQ(outcome.status, 1) << c.name;
        // Looks for the text anywhere in the output and adds the full output on failure, so the
        // real wording can be read from the test log.
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << c.name << "\n" << outcome.output;
    }
}
