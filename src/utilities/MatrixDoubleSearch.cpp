// MatrixDouble: counting, position lists, searches, largest and smallest
// values, sums and statistics, distinct values and sorting.
//
// Value tests: "exact" compares doubles, "truncated" compares the cell cut
// toward zero, "tolerance" accepts |cell - x| < 1e-6.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <numeric>
#include <sstream>
#include <utility>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/MatrixDouble.h"
#include "utilities/MatrixDoubleSupport.h"

using matrix_detail::truncEquals;
using matrix_detail::truncToInt;

namespace {
// Shared by nearlyEqual(), findMinMax() and meanOfCol(). mean() uses its own, tighter limit.
constexpr double kTolerance = 1e-6;
// The searches for a maximum start here and need a strictly larger cell, so a cell of -999999 or
// less is never picked.
constexpr double kMaxStart = -999999;
// Counterpart for the minimum: cells of 999999999 or more are never picked, and a search without a
// hit returns this number.
constexpr double kMinStart = 999999999;

// The limit itself is excluded: 2.0000005 matches 2, but 2.000002 does not. A not-a-number value
// on either side gives false, so such cells are never found.
bool nearlyEqual(double a, double b) { return std::fabs(a - b) < kTolerance; }

// Ascending order that stays a strict weak order with not-a-number values
// (they go last).
bool ascending(double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); }

// Since it never returns, the check functions can be called as plain statements ahead of a loop.
// name is the public method shown in the message, so pass the name of the caller.
[[noreturn]] void stopAccess(const char* name, const MatrixDouble& m, const char* what, int index) {
    std::ostringstream text;
    text << "Error when accessing MatrixDouble row <MatrixDouble::" << name << ">:\n"
         << "Matrix dimension not correct\n"
         << "Matrix has dimensions[" << m.rows() << ", " << m.cols() << "],"
         << " Passed " << what << " [" << index << "]\n";
    failOnScreenAndLogged(Stop::KeyThenListed, text.str());
}

void checkRow(const char* name, const MatrixDouble& m, int row) {
    if (row < 0 || row >= m.rows()) stopAccess(name, m, "row", row);
}

void checkCol(const char* name, const MatrixDouble& m, int col) {
    if (col < 0 || col >= m.cols()) stopAccess(name, m, "col", col);
}

// Appends one row of values to a list built row by row (resize for the first,
// addRow for each further one).
void appendListRow(MatrixDouble& list, int count, std::initializer_list<double> values) {
    // count is the number of rows already stored. The first call fixes the width of the list, so
    // later calls must pass just as many values.
    if (count == 0)
        list.resize(1, static_cast<int>(values.size()));
    else
        list.addRow();
    int c = 0;
    for (double v : values) list.setValue(list.rows() - 1, c++, v);
}
}  // namespace

// ---- counting and position lists ------------------------------------------------

int MatrixDouble::countEqual(double x) const {
    // Cells are cut before the comparison: for x = 2, both 2.0 and 2.9 count, and 3.0 does not.
    return static_cast<int>(std::count_if(data.begin(), data.end(), [x](double v) { return truncEquals(v, x); }));
}

// Defined as the complement, so the two counts add up to the number of cells. makeSparse() sizes
// its table from this.
int MatrixDouble::countNotEqual(double x) const { return static_cast<int>(data.size()) - countEqual(x); }

int MatrixDouble::findValue(MatrixDouble& result, double x) const {
    // Resizing result would destroy the cells still to be read when it is this same matrix. The
    // list is therefore built apart and moved in at the end.
    if (&result == this) {
        MatrixDouble list;
        const int n = findValue(list, x);
        result = std::move(list);
        return n;
    }
    // The first pass counts so that the table can be sized once. The filling loop must use the
    // same test, or k would no longer end at n.
    const int n = countEqual(x);
    // No hit is reported on the screen but does not stop the run. result is still resized, to no
    // rows and three columns.
    if (n == 0) {
        std::cout << "Error when looking for value: " << x << std::endl;
        std::cout << " Value does not exist in matrix." << std::endl;
    }
    result.resizeAndFill(n, 3, -1.0);
    int k = 0;
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c)
            if (truncEquals(cell(r, c), x)) {
                result.setValue(k, 0, r);
                result.setValue(k, 1, c);
                // The cut value is stored, so a cell of 2.9 found for x = 2 is listed as 2.
                result.setValue(k, 2, std::trunc(cell(r, c)));
                ++k;
            }
    return n;
}

// Lists row, column and cut value of each cell that differs from empty after cutting. With empty =
// 0, the rows (0, 5.7) and (0.4, 3) give (0, 1, 5) and (1, 1, 3); the 0.4 is cut to 0 and counts
// as empty.
int MatrixDouble::makeSparse(MatrixDouble& result, double empty) const {
    if (&result == this) {
        MatrixDouble list;
        const int n = makeSparse(list, empty);
        result = std::move(list);
        return n;
    }
    const int n = countNotEqual(empty);
    result.resizeAndFill(n, 3, empty);
    int k = 0;
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c)
            if (!truncEquals(cell(r, c), empty)) {
                result.setValue(k, 0, r);
                result.setValue(k, 1, c);
                result.setValue(k, 2, std::trunc(cell(r, c)));
                ++k;
            }
    return n;
}

// Exact variant of makeSparse(), with the arguments in the other order. Values are stored uncut,
// so 0.4 is kept as 0.4 when x is 0. Not-a-number cells are listed for each x.
int MatrixDouble::toSparse(double x, MatrixDouble& result) const {
    if (&result == this) {
        MatrixDouble list;
        const int n = toSparse(x, list);
        result = std::move(list);
        return n;
    }
    // This test must stay the same as the one in the loop below, because it fixes the number of
    // rows to fill.
    const int n = static_cast<int>(std::count_if(data.begin(), data.end(), [x](double v) { return v != x; }));
    result.resize(n, 3);
    int k = 0;
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c)
            if (cell(r, c) != x) {
                result.setValue(k, 0, r);
                result.setValue(k, 1, c);
                result.setValue(k, 2, cell(r, c));
                ++k;
            }
    return n;
}

int MatrixDouble::findCellsNotEqual(double a, double b, MatrixDouble& result) const {
    // Collecting in a separate list allows result to be this same matrix, as it is not written
    // until all cells have been read. A caller must look at the returned count before using
    // result.
    MatrixDouble list;
    int k = 0;
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c) {
            const double v = cell(r, c);
            if (v != a && v != b) appendListRow(list, k++, {double(r), double(c), v});
        }
    if (k > 0) result = std::move(list);  // with none the result stays untouched
    return k;
}

// ---- searches -------------------------------------------------------------------------

int MatrixDouble::findRowWithValue(double x, int col) const {
    // Returns the first match from the top, within the tolerance, or -1. The value comes before
    // the column here, whereas findfirstMatchInCol() takes the column first and compares exactly.
    for (int r = 0; r < nRows; ++r)
        if (nearlyEqual(getValue(r, col), x)) return r;
    return -1;
}

// The cast selects the overload for double. Without it this method would call itself without end.
int MatrixDouble::findRowWithValue(int x, int col) const { return findRowWithValue(static_cast<double>(x), col); }

int MatrixDouble::findIndexInVector(double x) const {
    // A 1 by 1 matrix is handled in this branch, and index 0 is then the one possible hit.
    if (nRows == 1) {
        for (int c = 0; c < nCols; ++c)
            if (nearlyEqual(cell(0, c), x)) return c;
        return -1;
    }
    if (nCols == 1) {
        for (int r = 0; r < nRows; ++r)
            if (nearlyEqual(cell(r, 0), x)) return r;
        return -1;
    }
    std::ostringstream text;
    text << "The target vector is ambiguous!" << std::endl;
    text << " Dimensions: [" << nRows << ", " << nCols << "]." << std::endl;
    text << " At least one should be <1>" << std::endl;
    text << " HIT RETURN TO EXIT " << std::endl;
    // No return value is needed after this call because it does not come back.
    failOnScreenAndLogged(Stop::KeyThenListed, text.str());
}

int MatrixDouble::findIndexInVector(int x) const { return findIndexInVector(static_cast<double>(x)); }

// Exact comparison: a cell that differs from x in its last digit is passed over, though
// findRowWithValue() would accept it.
int MatrixDouble::findfirstMatchInCol(int col, double x) const {
    if (col < 0 || col >= nCols) {
        std::ostringstream text;
        text << "Error: <findfirstMatchInCol>" << std::endl;
        text << "    The column does not exist!" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    for (int r = 0; r < nRows; ++r)
        if (cell(r, col) == x) return r;
    return -1;
}

int MatrixDouble::findFirstInCol(int col, double x) const { return findfirstMatchInCol(col, x); }

int MatrixDouble::findfirstMatchInRow(int row, double x) const {
    if (row < 0 || row >= nRows) {
        std::ostringstream text;
        text << "Error: <findfirstMatchInRow>" << std::endl;
        text << "    The row requested does not exist!" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    for (int c = 0; c < nCols; ++c)
        if (cell(row, c) == x) return c;
    return -1;
}

// The list has one column with the row numbers in ascending order. If nothing matches, result
// keeps its old contents and 0 is returned.
int MatrixDouble::findAllRowsWithValue(int col, double x, MatrixDouble& result) const {
    MatrixDouble list;
    int k = 0;
    for (int r = 0; r < nRows; ++r)
        if (nearlyEqual(getValue(r, col), x)) appendListRow(list, k++, {double(r)});
    if (k > 0) result = std::move(list);
    return k;
}

// The width of the list depends on the shape searched: one column with the index for a vector or a
// single cell, two columns with row and column otherwise. With no hit result is left as it was.
int MatrixDouble::findAllIndicesWithValue(double x, MatrixDouble& result) const {
    MatrixDouble list;
    int k = 0;
    if (nRows == 1 && nCols == 1) {
        if (!nearlyEqual(cell(0, 0), x)) return 0;
        appendListRow(list, k++, {0.0});
    } else if (isVector()) {
        for (int i = 0; i < length(); ++i)
            if (nearlyEqual(getValue(i), x)) appendListRow(list, k++, {double(i)});
    } else {
        for (int r = 0; r < nRows; ++r)
            for (int c = 0; c < nCols; ++c)
                if (nearlyEqual(cell(r, c), x)) appendListRow(list, k++, {double(r), double(c)});
    }
    if (k > 0) result = std::move(list);
    return k;
}

int MatrixDouble::findRowWith3Keys(const MatrixDouble& keys, int keyRow) const {
    // The keys are cut just like the cells they are compared with, so a key of 2.9 matches a cell
    // of 2.1. The keys stand in columns 0 to 2 of keyRow and are compared with columns 0 to 2
    // here.
    const double k0 = std::trunc(keys.getValue(keyRow, 0));
    const double k1 = std::trunc(keys.getValue(keyRow, 1));
    const double k2 = std::trunc(keys.getValue(keyRow, 2));
    for (int r = 0; r < nRows; ++r)
        if (truncEquals(getValue(r, 0), k0) && truncEquals(getValue(r, 1), k1) && truncEquals(getValue(r, 2), k2))
            return r;
    return -1;
}

// ---- largest and smallest values ---------------------------------------------------

int MatrixDouble::getMax_row(int row) const {
    // The result is the column of the largest cell, not its value, although getMin_row() returns a
    // value. Of equal cells the leftmost wins, because the comparison is strict.
    checkRow("getMax_row", *this, row);
    double best = kMaxStart;
    int index = 0;
    for (int c = 0; c < nCols; ++c)
        if (cell(row, c) > best) {
            best = cell(row, c);
            index = c;
        }
    return index;
}

int MatrixDouble::findMax_col(int col) const {
    checkCol("findMax_col", *this, col);
    double best = kMaxStart;
    // If no cell beats the start value, the answer stays 0, which looks the same as a hit in the
    // first row.
    int index = 0;
    for (int r = 0; r < nRows; ++r)
        if (cell(r, col) > best) {
            best = cell(r, col);
            index = r;
        }
    return index;
}

// Rows whose keyCol cell equals empty exactly are left out. Unlike findMax_col(), it answers -1
// when no row qualifies, so test for that before using the result as an index.
int MatrixDouble::findMax_col_nonempty(int col, double empty, int keyCol) const {
    checkCol("findMax_col_nonempty", *this, col);
    double best = kMaxStart;
    int index = -1;
    for (int r = 0; r < nRows; ++r)
        if (getValue(r, keyCol) != empty && cell(r, col) > best) {
            best = cell(r, col);
            index = r;
        }
    return index;
}

int MatrixDouble::findMaxNotTrue(int col, const MatrixDouble& ISTRUE) const {
    // One flag is needed per row. The flags are read by a single index, so they may lie in a row
    // or in a column.
    if (ISTRUE.length() != nRows) {
        std::ostringstream text;
        text << " PASSING VECTOR OF UNEXPECTED FORMAT IN <Raster2D::findMaxNotTrue>," << std::endl;
        text << " Dimensions of THIS: [" << nRows << ", " << nCols << "]." << std::endl;
        text << " Dimensions of ISTRUE: [" << ISTRUE.rows() << ", " << ISTRUE.cols() << "]." << std::endl;
        failOnScreenAndLogged(Stop::Listed, text.str());
    }
    double best = kMaxStart;
    int index = 0;
    for (int r = 0; r < nRows; ++r) {
        // A row takes part when its flag, cut toward zero, is 0. A flag of 0.4 therefore still
        // counts as not set.
        if (!truncEquals(ISTRUE.getValue(r), 0.0)) continue;
        const double v = getValue(r, col);
        if (v > best) {
            best = v;
            index = r;
        }
    }
    return index;
}

// Turns the column index from getMax_row() into the value in that cell.
double MatrixDouble::getMaxOfRow(int row) const { return getValue(row, getMax_row(row)); }
double MatrixDouble::getMaxOfCol(int col) const { return getValue(findMax_col(col), col); }

double MatrixDouble::getMax() const {
    // A matrix without rows returns this start value, so the result alone does not show that there
    // were no cells.
    double best = kMaxStart;
    for (int r = 0; r < nRows; ++r) best = std::max(best, getMaxOfRow(r));
    return best;
}

double MatrixDouble::getMin_row(int row) const {
    checkRow("getMin_row", *this, row);
    double best = kMinStart;
    for (int c = 0; c < nCols; ++c)
        if (cell(row, c) < best) best = cell(row, c);
    return best;
}

// The second argument is a value to leave out, not a column: getMin_row(2, 0) is the smallest cell
// of row 2 that is not exactly 0. If all cells are left out, the start value 999999999 comes back.
double MatrixDouble::getMin_row(int row, int skip) const {
    checkRow("getMin_row", *this, row);
    double best = kMinStart;
    for (int c = 0; c < nCols; ++c) {
        const double v = cell(row, c);
        if (v != static_cast<double>(skip) && v < best) best = v;
    }
    return best;
}

double MatrixDouble::getMin_col(int col) const {
    checkCol("getMin_col", *this, col);
    double best = kMinStart;
    for (int r = 0; r < nRows; ++r)
        if (cell(r, col) < best) best = cell(r, col);
    return best;
}

double MatrixDouble::getMin() const {
    double best = kMinStart;
    for (int r = 0; r < nRows; ++r) {
        const double v = getMin_row(r);
        if (v < best) best = v;
    }
    return best;
}

double MatrixDouble::getMinIgnoring(int skip) const {
    double best = kMinStart;
    for (int r = 0; r < nRows; ++r) {
        const double v = getMin_row(r, skip);
        if (v < best) best = v;
    }
    return best;
}

// Finds the smallest block of rows and columns that holds all the data. Row 0 of minmax gets the
// first and last row, row 1 the first and last column. Data at (1, 2) and (3, 4) alone gives (1,
// 3) and (2, 4).
void MatrixDouble::findMinMax(MatrixDouble& minmax, double nodata) const {
    if (&minmax == this) {
        MatrixDouble box;
        findMinMax(box, nodata);
        minmax = std::move(box);
        return;
    }
    const bool trace = getTestFlag(TestFlag::VerboseDebugging) == 1;
    minmax.resize(2, 2);
    minmax.setCol(0, 99999);
    minmax.setCol(1, -99999);
    if (trace) {
        std::cout << "START function: <void MatrixDouble::findMinMax(MatrixDouble& minmax, double nodata)>"
                  << std::endl;
        std::cout << "   starting vals: " << std::endl;
        minmax.printMatrix();
        std::cout << "nodata: " << nodata << std::endl;
    }
    // The limits start crossed over, so the first data cell replaces all four. Without any data
    // they stay as they are, and a first row larger than the last row is the sign of that.
    double firstRow = 99999, firstCol = 99999, lastRow = -99999, lastCol = -99999;
    // A cell counts as data when it is more than the tolerance away from nodata. Not-a-number
    // cells fail that comparison and are treated as empty.
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c)
            if (std::fabs(cell(r, c) - nodata) > kTolerance) {
                firstRow = std::min(firstRow, double(r));
                firstCol = std::min(firstCol, double(c));
                lastRow = std::max(lastRow, double(r));
                lastCol = std::max(lastCol, double(c));
            }
    minmax.setValue(0, 0, firstRow);
    minmax.setValue(1, 0, firstCol);
    minmax.setValue(0, 1, lastRow);
    minmax.setValue(1, 1, lastCol);
    if (trace) {
        std::cout << "   final vals: " << std::endl;
        minmax.printMatrix();
        std::cout << "<--- DONE: <void MatrixDouble::findMinMax(MatrixDouble& minmax, double nodata)>" << std::endl;
    }
}

// ---- sums and statistics -------------------------------------------------------------

double MatrixDouble::sumRow(int row) const {
    if (row < 0 || row >= nRows) {
        std::ostringstream text;
        text << "Error: Matrix dimension not correct\n"
             << "Passing non-valid number of lines \n"
             << "Matrix has dimensions[" << nRows << ", " << nCols << "],"
             << " Passed: [" << row << "]\n";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // A row without columns sums to 0.
    double sum = 0;
    for (int c = 0; c < nCols; ++c) sum += cell(row, c);
    return sum;
}

double MatrixDouble::getRowSum(int row) const { return sumRow(row); }

double MatrixDouble::sumCol(int col) const {
    if (col < 0 || col >= nCols) {
        std::ostringstream text;
        text << "Error: Matrix dimension not correct\n"
             << "Passing non-valid number or columns\n"
             << "Matrix has dimensions[" << nRows << ", " << nCols << "],"
             << " Passed: [" << col << "]\n";
        failOnScreenAndLogged(Stop::Listed, text.str());
    }
    double sum = 0;
    for (int r = 0; r < nRows; ++r) sum += cell(r, col);
    return sum;
}

double MatrixDouble::getColSum(int col) const { return sumCol(col); }

// Accepts a row or a column, since the cells are read by a single index. Any other shape stops the
// run.
double MatrixDouble::sumVector() const {
    if (!isVector()) {
        std::ostringstream text;
        text << "ERROR: function <sumVector()> expects 1-dimensional Vector as key! " << std::endl;
        text << "Size: " << std::endl;
        text << matrix_detail::sizeLine(nRows, nCols);
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    double sum = 0;
    for (int i = 0; i < length(); ++i) sum += getValue(i);
    return sum;
}

namespace {
// -1 can also be a genuine mean, so the message on the screen is what tells the two cases apart.
double reportNoMean(const char* where) {
    std::cout << "Mean cannot be computed, no entries found in " << where << " " << std::endl;
    std::cout << "Returning:  " << -1 << std::endl << std::endl;
    return -1;
}
}  // namespace

// Cells within 1e-7 of empty are left out of both the sum and the count: 2, 4 and -1 with empty =
// -1 give 3. Not-a-number cells drop out too, as their comparison is false.
double MatrixDouble::mean(double empty) const {
    double sum = 0;
    int n = 0;
    for (double v : data)
        if (std::fabs(v - empty) > 1e-7) {
            sum += v;
            ++n;
        }
    return n == 0 ? reportNoMean("matrix") : sum / n;
}

double MatrixDouble::meanOfCol(int col, double empty) const {
    double sum = 0;
    int n = 0;
    for (int r = 0; r < nRows; ++r) {
        const double v = getValue(r, col);
        // The margin around empty is ten times wider than in mean(), so a cell 5e-7 away from
        // empty is skipped here but counted there.
        if (std::fabs(v - empty) >= kTolerance) {
            sum += v;
            ++n;
        }
    }
    return n == 0 ? reportNoMean("column") : sum / n;
}

double MatrixDouble::medianOfCol(int col) const {
    // The column is sorted in a copy, which leaves the order of the matrix itself alone.
    MatrixDouble y;
    extractCol(col, y);
    y.sortColumns();
    const int n = nRows;
    // With 5 rows this reads index 2, the middle one. With 4 rows the line below averages indices
    // 1 and 2.
    if (n % 2 == 1) return y.getValue((n + 1) / 2 - 1, 0);
    return (y.getValue(n / 2 - 1, 0) + y.getValue(n / 2, 0)) / 2.0;
}

// Gives one row with the median of each column. When result is this same matrix, the medians are
// gathered apart first, because the resize would discard the columns still to be read.
void MatrixDouble::medianOfCols(MatrixDouble& result) const {
    if (&result == this) {
        MatrixDouble medians;
        medianOfCols(medians);
        result = std::move(medians);
        return;
    }
    if (result.rows() > 0) result.deallocate();
    result.resize(1, nCols);
    for (int c = 0; c < nCols; ++c) result.setValue(0, c, medianOfCol(c));
}

// The caller supplies the mean, which must belong to the same column. The sum is divided by one
// less than the number of rows: 1, 2, 3, 4, 5 with mean 3 gives 10 / 4 = 2.5. Fewer than five rows
// return -1.
double MatrixDouble::variance(int col, double mean) const {
    if (nRows <= 4) {
        std::cout << "Variance not defined for samples of less than 5. " << std::endl;
        std::cout << "  -> Returning:  " << -1 << std::endl << std::endl;
        return -1;
    }
    double sum = 0;
    for (int r = 0; r < nRows; ++r) {
        const double d = getValue(r, col) - mean;
        sum += d * d;
    }
    return sum / (nRows - 1);
}

double MatrixDouble::standardDeviation(int col, double mean) const {
    const double v = variance(col, mean);
    // The mark -1 is passed on, because its square root would be not a number. It cannot be
    // mistaken for a result, as a sum of squares is never negative.
    return v == -1 ? -1 : std::sqrt(v);
}

double MatrixDouble::gini(int col) const {
    if (nRows <= 2) {
        std::cout << "Gini not defined for samples of less than 3. " << std::endl;
        std::cout << "  -> Returning:  " << -1 << std::endl << std::endl;
        return -1;
    }
    MatrixDouble y;
    extractCol(col, y);
    // The formula needs ascending order, because the weight of a value depends on its place.
    y.sortColumns();
    const double S = y.sumCol(0);
    const int n = y.length();
    double A = 0;
    // The smallest value gets weight n and the largest weight 1. For 1, 2, 3 this gives A = 3 + 4
    // + 3 = 10 and S = 6, so the result is (4 - 20 / 6) / 3, about 0.22. Three equal positive
    // values give 0.
    for (int i = 1; i <= n; ++i) A += y.getValue(i - 1) * (n + 1 - i);
    return ((n + 1) - 2 * A / S) / n;
}

// Works on all cells and divides by their full number, where variance() takes one column and
// divides by one less. An empty matrix gives 0, which avoids a division by zero.
double MatrixDouble::meanSquaredDeviation(double mean) const {
    if (data.empty()) return 0;
    double sum = 0;
    for (double v : data) sum += (v - mean) * (v - mean);
    return sum / static_cast<double>(data.size());
}

double MatrixDouble::rootMeanSquaredDeviation(double mean) const { return std::sqrt(meanSquaredDeviation(mean)); }

// ---- distinct values ------------------------------------------------------------------

void MatrixDouble::countValues(MatrixDouble& table, double first) const {
    if (&table == this) {
        MatrixDouble counts;
        countValues(counts, first);
        table = std::move(counts);
        return;
    }
    // The table starts with first at count 0, so that value is listed even if it never occurs. The
    // cells 5, 3, 5 with first = 5 end as (5, 2) and (3, 1).
    table.resizeAndFill(1, 2, 0.0);
    table.setValue(0, 0, first);
    for (double v : data) {
        // The lookup uses the tolerance, so values closer than 1e-6 to a listed one are added to
        // its count. A not-a-number cell never matches and gets a new row each time. The table is
        // scanned once per cell, which is slow with many distinct values.
        const int g = table.findRowWithValue(v, 0);
        if (g == -1) {
            table.enlargeRows(1);
            table.setValue(table.rows() - 1, 0, v);
            table.setValue(table.rows() - 1, 1, 1);
        } else {
            table.incrementValue(g, 1);
        }
    }
}

// Starting from cell (0, 0) puts the first value met in row 0, where a finite number ends with a
// count of at least 1.
void MatrixDouble::countValues(MatrixDouble& table) const { countValues(table, getValue(0, 0)); }

// The values come out in order of first appearance, not sorted. Since the counts are kept in a
// table apart, target may be this same matrix.
void MatrixDouble::distinctValues(MatrixDouble& target) const {
    MatrixDouble table;
    countValues(table, getValue(0, 0));
    table.extractCol(0, target);
}

void MatrixDouble::unique(int col, MatrixDouble& target) const {
    if (col >= nCols) {
        std::ostringstream text;
        text << "ERROR IN UNIQUE - CANNOT ASSES col: " << col << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // Working on a copy of the one column keeps values from the other columns out of the list.
    MatrixDouble column;
    extractCol(col, column);
    column.distinctValues(target);
}

// ---- sorting -----------------------------------------------------------------------------

void MatrixDouble::swapValues(double& a, double& b) { std::swap(a, b); }

// Sorts each column by itself, so cells that shared a row are separated: the rows (3, 1) and (1,
// 2) become (1, 1) and (3, 2). Use sortByCol() to keep rows together.
void MatrixDouble::sortColumns() {
    std::vector<double> column(static_cast<std::size_t>(nRows));
    for (int c = 0; c < nCols; ++c) {
        for (int r = 0; r < nRows; ++r) column[static_cast<std::size_t>(r)] = cell(r, c);
        // The custom order is required because plain < is not a valid sorting order once
        // not-a-number values occur, and the behaviour of the sort would be undefined.
        std::stable_sort(column.begin(), column.end(), ascending);
        for (int r = 0; r < nRows; ++r) cell(r, c) = column[static_cast<std::size_t>(r)];
    }
}

// Kept callable for old code: both arguments are ignored, the work is done by sortColumns(), and
// each call prints a warning.
void MatrixDouble::spalten_aufsteigend_sortieren(int, int) {
    sortColumns();
    std::cout << "Warning: CALL TO OLD FUNCITON: <spalten_aufsteigend_sortieren (int z, int s)>." << std::endl;
    std::cout << " Will not be supported in further versions! Change to: " << std::endl;
    std::cout << "   <  (MatrixDouble) m.sortColumns() >" << std::endl << std::endl;
}

// Moves whole rows into ascending order of column col. Row i of order receives the old number of
// the row now at place i: the keys 30, 10, 20 give 1, 2, 0.
void MatrixDouble::sortByColInto(int col, MatrixDouble& order) {
    // If order is this same matrix, it ends up holding the permutation in place of the sorted
    // rows.
    if (&order == this) {
        MatrixDouble permutation;
        sortByColInto(col, permutation);
        order = std::move(permutation);
        return;
    }
    order.resize(nRows, 1);
    std::vector<int> perm(static_cast<std::size_t>(nRows));
    std::iota(perm.begin(), perm.end(), 0);
    std::vector<double> keys(static_cast<std::size_t>(nRows));
    for (int r = 0; r < nRows; ++r) keys[static_cast<std::size_t>(r)] = getValue(r, col);
    // Row numbers are sorted by the keys they point to. The sort is stable, so rows with equal
    // keys keep their earlier order.
    std::stable_sort(perm.begin(), perm.end(), [&keys](int a, int b) {
        return ascending(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
    });
    // The rows are gathered in a second buffer, because writing them back in place would overwrite
    // rows not yet moved.
    std::vector<double> sorted(data.size());
    for (int i = 0; i < nRows; ++i) {
        const int from = perm[static_cast<std::size_t>(i)];
        // Copies a whole row as one block, which relies on the cells of a row lying next to each
        // other in data.
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset(from, 0)), nCols,
                    sorted.begin() + static_cast<std::ptrdiff_t>(offset(i, 0)));
        order.setValue(i, 0, from);
    }
    data.swap(sorted);
}

void MatrixDouble::sortByCol(int col) {
    MatrixDouble order;
    sortByColInto(col, order);
}

void MatrixDouble::sortByColDebug(int col, MatrixDouble& order) {
    MatrixDouble key;
    extractCol(col, key);
    // Just a copy of the key column is sorted here. The matrix keeps its old order for now, so the
    // trace below can show the column as it was beside the order found.
    key.sortByColInto(0, order);
    if (getTestFlag(TestFlag::VerboseDebugging) == 1) {
        std::cout << std::endl << "CONTENT OF RELEVANT COLUMN:" << std::endl;
        printCol(col);
        std::cout << std::endl << "ORDER OF MATRIX: " << std::endl;
        order.printWithPrecision();
    }
    MatrixDouble sorted(nRows, nCols);
    // The order holds row numbers as doubles, so each is cut back to an int before it selects the
    // source row. The matrix is replaced once all rows have been collected.
    for (int i = 0; i < nRows; ++i) copyRowTo(truncToInt(order.getValue(i)), sorted, i);
    copyFrom(sorted);
}
