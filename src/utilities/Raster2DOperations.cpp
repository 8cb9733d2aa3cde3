// Raster2D: operations on whole maps (cutting and joining, searches and counts,
// recoding, cell-by-cell combinations, comparisons, refinement and rescaling).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/Raster2D.h"

using std::cout;
using std::endl;

namespace {
// Copies the data cells of a block of the source into target (a raster or a
// matrix), moved to the target's origin; no-data cells are left as they are.
template <typename Target>
void copyDataCells(const Raster2D& source, Target& target, int firstRow, int firstCol, int nRows, int nCols) {
    // No-data is recognised by exact equality with the source's own marker, so the target's marker
    // plays no part here. A skipped cell keeps whatever the target held, which is why the
    // extracting callers prepare the whole target before calling this.
    const double nd = source.getNoDataValue();
    for (int i = firstRow; i < firstRow + nRows; ++i)
        for (int j = firstCol; j < firstCol + nCols; ++j) {
            const double v = source.getValue(i, j);
            if (v == nd) continue;
            // The source is read with absolute indices and the target is written relative to the
            // block. With firstRow 4 and firstCol 2, source cell (6, 5) goes to target cell (2,
            // 3).
            target.setValue(i - firstRow, j - firstCol, v);
            if (getTestFlag(TestFlag::HydrologyTranslationTable))
                cout << "setting: [" << i - firstRow << "] [" << j - firstCol << "] --> [" << v << "]" << endl;
        }
}
}  // namespace

// ---- Cell access by position lists ----------------------------------------------

double Raster2D::getValueByIndex(int i) const {
    // The index counts cells row by row from 0. With 5 columns, index 13 gives 13 / 5 = 2.6, cut
    // to row 2, and column 13 - 2 * 5 = 3. The raster must have at least one column.
    const int row = static_cast<int>(static_cast<double>(i) / static_cast<double>(cols));
    return getValue(row, i - row * cols);
}

// Uses the same row-by-row numbering as getValueByIndex, so an index read there can be written
// back here. Both must change together.
void Raster2D::setValueByIndex(int i, double v) {
    const int row = static_cast<int>(static_cast<double>(i) / static_cast<double>(cols));
    setValue(row, i - row * cols, v);
}

// Reads and writes the raw cell without testing for no-data, so the cell must already hold a real
// number for the sum to mean anything.
void Raster2D::addValue(int row, int col, double x) { setValue(row, col, getValue(row, col) + x); }

// Each row of positions holds a row index in column 0 and a column index in column 1. The result
// is a single row of n values in the order of the list, and a position listed twice gives its
// value twice.
void Raster2D::getValuesAt(const MatrixDouble& positions, MatrixDouble& vec) const {
    const int n = positions.rows();
    vec.resize(1, n);
    for (int i = 0; i < n; ++i)
        vec.setValue(0, i,
                     getValue(static_cast<int>(positions.getValue(i, 0)), static_cast<int>(positions.getValue(i, 1))));
}

// Writes the looked-up values into column 2 of the same list, so positions must already have three
// columns. Such a list has the layout that setFromTriplets and setCellsUnless read.
void Raster2D::fillValuesAt(MatrixDouble& positions) const {
    for (int i = 0; i < positions.rows(); ++i)
        positions.setValue(
            i, 2, getValue(static_cast<int>(positions.getValue(i, 0)), static_cast<int>(positions.getValue(i, 1))));
}

void Raster2D::setCells(const MatrixDouble& positions, double x) {
    for (int i = 0; i < positions.rows(); ++i)
        setValue(static_cast<int>(positions.getValue(i, 0)), static_cast<int>(positions.getValue(i, 1)), x);
}

// Column 2 of the list decides whether a row is used: rows whose entry equals skip exactly are
// passed over. The test looks at the list, not at the present value of the raster cell.
void Raster2D::setCellsUnless(const MatrixDouble& positions, double x, double skip) {
    for (int i = 0; i < positions.rows(); ++i)
        if (positions.getValue(i, 2) != skip)
            setValue(static_cast<int>(positions.getValue(i, 0)), static_cast<int>(positions.getValue(i, 1)), x);
}

// Rows are applied from top to bottom, so if a cell is listed more than once the last entry stays.
// Cells that are not listed keep their values.
void Raster2D::setFromTriplets(const MatrixDouble& positions) {
    for (int i = 0; i < positions.rows(); ++i)
        setValue(static_cast<int>(positions.getValue(i, 0)), static_cast<int>(positions.getValue(i, 1)),
                 positions.getValue(i, 2));
}

// ---- Searches, counts and statistics ----------------------------------------------

int Raster2D::findValue(MatrixDouble& result, double x) const { return values.findValue(result, x); }

int Raster2D::findValueCount(MatrixDouble& result, double x) const {
    // The number of cells found (the row count of the raster's own matrix
    // would tell the caller nothing about the search).
    return values.findValue(result, x);
}

int Raster2D::makeSparse(MatrixDouble& result) const { return values.makeSparse(result, noDataValue); }

// Returns the row count of the list just filled, whereas makeSparse hands on the return value of
// the matrix's own function.
int Raster2D::makeSparseCount(MatrixDouble& result) const {
    values.makeSparse(result, noDataValue);
    return result.rows();
}

// The no-data marker is passed along with x, so the matrix search can tell empty cells from cells
// that merely differ from x.
int Raster2D::findCellsNotEqual(MatrixDouble& result, double x) const {
    values.findCellsNotEqual(x, noDataValue, result);
    return result.rows();
}

int Raster2D::findAllIndicesWithValue(MatrixDouble& result, double x) const {
    values.findAllIndicesWithValue(x, result);
    return result.rows();
}

// Builds a mask with this raster's dimensions: everything is emptied first, then the found cells
// are set to 1. The search runs before result is re-initialised, and positions keeps the list of
// hits for the caller.
int Raster2D::findCellsWithValue(Raster2D& result, MatrixDouble& positions, double x) const {
    const int n = findValue(positions, x);
    result.initHeader(rows, cols, static_cast<int>(xllCorner), static_cast<int>(yllCorner), cellsize, noDataValue);
    result.setAllEmpty();
    result.setCells(positions, 1.0);
    return n;
}

// For callers that need only the mask and the number of hits; the position list is dropped on
// return.
int Raster2D::findCellsWithValue(Raster2D& result, double x) const {
    MatrixDouble positions;
    return findCellsWithValue(result, positions, x);
}

void Raster2D::findMinMax(MatrixDouble& corners) const { values.findMinMax(corners, noDataValue); }

int Raster2D::countNonEmpty() const { return values.countNotEqual(noDataValue); }

int Raster2D::countEqual(double x) const { return values.countEqual(x); }

// No-data cells are excluded before the comparison, because a low threshold would otherwise count
// them. With marker -9999 and x = -10000, a cell holding -9999 is still left out. The limit itself
// counts.
int Raster2D::countAtLeast(double x) const {
    const double nd = noDataValue;
    int n = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double v = values.getValue(r, c);
            if (v != nd && v >= x) ++n;
        }
    return n;
}

void Raster2D::countValues(MatrixDouble& result) const { values.countValues(result, noDataValue); }

// Takes the table from countValues and removes its first row, so countValues must deliver at least
// one row and keep the entry that is not wanted at the top. distinctValues builds on the shortened
// table.
void Raster2D::countDataValues(MatrixDouble& result) const {
    countValues(result);
    result.deleteFirstRow();
}

// The count table has the values themselves in column 0, so extracting that column gives the list
// without the counts.
void Raster2D::distinctValues(MatrixDouble& result) const {
    MatrixDouble table;
    countDataValues(table);
    table.extractCol(0, result);
}

// A map without data cells gives 0, which cannot be told apart from data that add up to 0;
// countNonEmpty can separate the two cases.
double Raster2D::sumValues() const {
    const double nd = noDataValue;
    double sum = 0.0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double v = values.getValue(r, c);
            if (v != nd) sum += v;
        }
    return sum;
}

double Raster2D::mean() const { return values.mean(noDataValue); }

// Takes the largest of the row maxima. The start value -999999 is also what a raster without rows
// returns, and cells below it can never become the result.
double Raster2D::getMax() const {
    double best = -999999;
    for (int r = 0; r < rows; ++r) best = std::max(best, getMax_row(r));
    return best;
}

double Raster2D::getMax_row(int row) const {
    if (row > rows) {
        fail(
            "Error when accessing Raster2D row <Raster2D::getMax_row>:\nMatrix has only <%d> rows, "
            "accessing <%d>",
            rows, row);
    }
    // Cells are compared as stored, without a no-data test. With a marker of -9999, a row holding
    // -9999, 3 and 8 gives 8, and a row of empty cells gives -9999.
    double best = -999999;
    for (int c = 0; c < cols; ++c) best = std::max(best, getValue(row, c));
    return best;
}

double Raster2D::getMax_col(int col) const {
    if (col > cols) {
        fail(
            "Error when accessing Raster2D row <Raster2D::getMax_col>:\nMatrix has only <%d> cols, "
            "accessing <%d>",
            cols, col);
    }
    double best = -999999;
    for (int r = 0; r < rows; ++r) best = std::max(best, getValue(r, col));
    return best;
}

// Finds the row with the largest value in one column among the rows whose flag is 0. For values 4,
// 9, 9, 7 and flags 0, 1, 0, 0 it returns 2, because row 1 is flagged. A caller can set the flag
// of the returned row and call again to get the next largest.
int Raster2D::findMaxNotTrue(int col, const MatrixDouble& flags) const {
    // The loop uses one index for both the raster rows and the flags, so each row needs exactly
    // one flag.
    if (flags.length() != rows) {
        fail("Error in <Raster2D::findMaxNotTrue>\nInconsistent dimensions\n");
    }
    double best = -999999;
    int result = 0;
    for (int i = 0; i < rows; ++i) {
        const double v = getValue(i, col);
        // The strict comparison keeps the first of several equal maxima. If no row qualifies,
        // result stays 0, so a return of 0 does not prove that row 0 was free.
        if (flags.getValue(i) == 0.0 && v > best) {
            best = v;
            result = i;
        }
    }
    return result;
}

// Works on absolute values, limit included, and also counts cells that were already 0. With x =
// 0.5, the cells 0, -0.3 and 0.7 become 0, 0 and 0.7, and the count is 2. The no-data marker gets
// no special treatment, so x must stay below its absolute value.
int Raster2D::zeroSmallValues(double x) {
    int n = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (std::fabs(values.getValue(r, c)) <= x) {
                values.setValue(r, c, 0.0);
                ++n;
            }
    return n;
}

// No-data cells are left out because multiplying the marker would turn it into an ordinary value.
// The raster is changed in place and returned by reference, so calls can be chained.
Raster2D& Raster2D::scale(double x) {
    const double nd = noDataValue;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double v = values.getValue(r, c);
            if (v != nd) values.setValue(r, c, v * x);
        }
    return *this;
}

// Only the copy in target is sorted; the raster keeps its cells in their geographic positions.
void Raster2D::sortedValues(int col, MatrixDouble& target) const {
    target = values;
    target.sortByCol(col);
}

// A raster is tight if its first and last column and its first and last row each contain at least
// one data cell, so that no outer line can be cut off without losing data.
bool Raster2D::isTight() const {
    // An empty raster counts as tight. This lets extractTight copy it as it is instead of
    // searching for corners that do not exist, and it keeps the edge test away from index -1.
    if (cols == 0 || rows == 0) {
        cout << "Requested <Raster2D::isTight()> to empty gis" << endl;
        return true;
    }
    const double nd = noDataValue;
    // Checks one edge and stops at its first data cell. With column true, index is a fixed column
    // and k runs over the rows; otherwise index is a fixed row and k runs over the columns.
    auto edgeHasData = [&](bool column, int index) {
        const int n = column ? rows : cols;
        for (int k = 0; k < n; ++k) {
            const int r = column ? k : index;
            const int c = column ? index : k;
            if (getValue(r, c) != nd) {
                if (getTestFlag(TestFlag::VerboseDebugging))
                    cout << "isTight: CNT++ in [" << r << ", " << c << "]" << endl;
                return true;
            }
        }
        return false;
    };
    return edgeHasData(true, 0) && edgeHasData(true, cols - 1) && edgeHasData(false, 0) && edgeHasData(false, rows - 1);
}

// ---- Cutting, joining and copying ----------------------------------------------------

void Raster2D::shrink(Raster2D& target, const MatrixDouble& positions) const {
    if (getTestFlag(TestFlag::DebugMapShrinking)) {
        cout << " ---------------------------------------------" << endl;
        cout << " test41 --> FUNKTION <void Raster2D::shrink(... )>" << endl;
        cout << "      POSMAT: ";
        positions.printSize();
    }
    // Negative dimensions mark a raster that was never set up. This block only prints; control
    // carries on to the bounding box.
    if (rows < 0 || cols < 0) {
        cout << endl;
        cout << "  Warning in function: < Raster2D::shrink>" << endl;
        cout << "  Function executed on raster that was not initialized!" << endl;
        cout << endl;
    }
    if (positions.rows() == 0) {
        cout << "Error in sector map. Cannot extract file for sector." << endl;
        cout << "Could be that sector has continuous numbering  0 1 2 3 4 " << endl;
        cout << " but Region-File assigns different gisIDs" << endl;
        cout << "This function searches the SectorMap for the ID that is given in the region table!" << endl;
        cout << endl;
        cout << " Probably error soon..." << endl;
    }
    // Bounding box of the listed cells (reads row 0 first, so an empty list
    // stops in the matrix's access check).
    int minRow = static_cast<int>(positions.getValue(0, 0));
    int maxRow = minRow;
    int minCol = static_cast<int>(positions.getValue(0, 1));
    int maxCol = minCol;
    for (int i = 1; i < positions.rows(); ++i) {
        const int r = static_cast<int>(positions.getValue(i, 0));
        const int c = static_cast<int>(positions.getValue(i, 1));
        minRow = std::min(minRow, r);
        maxRow = std::max(maxRow, r);
        minCol = std::min(minCol, c);
        maxCol = std::max(maxCol, c);
    }
    // Both ends belong to the box, hence the + 1: cells in rows 3 to 7 need 5 rows.
    const int nRows = maxRow - minRow + 1;
    const int nCols = maxCol - minCol + 1;
    // The corner moves with the cut so that the cells keep their place on the ground. Row 0 lies
    // at yllCorner and y grows with the row index: with a corner at 1000, cell size 10 and minRow
    // 3, the new yll is 1030.
    const double xll = xllCorner + cellsize * minCol;
    const double yll = yllCorner + cellsize * minRow;
    target.initHeader(nRows, nCols, noDataValue, xll, yll, cellsize);
    if (getTestFlag(TestFlag::DebugMapShrinking)) {
        cout << "Allocating target GIS when shrinking; " << endl;
        cout << "   rows: " << nRows << "   cols: " << nCols << endl;
        cout << "   row shift: " << minRow << "   col shift: " << minCol << endl;
        cout << "   xll: " << xll << "   yll: " << yll << endl;
        cout << " looping in shrink from 0 ... " << positions.rows() << endl;
    }
    // Only the listed cells are copied, not the whole box. Other cells inside it stay as
    // initHeader left them, so an irregular sector does not pick up values of its neighbours.
    for (int i = 0; i < positions.rows(); ++i) {
        const int r = static_cast<int>(positions.getValue(i, 0));
        const int c = static_cast<int>(positions.getValue(i, 1));
        if (getTestFlag(TestFlag::VerboseDebugging))
            cout << "Setting value ... row: " << r - minRow << ", Col: " << c - minCol << " (" << target.rows << " x "
                 << target.cols << ")" << endl;
        target.setValue(r - minRow, c - minCol, getValue(r, c));
    }
    if (getTestFlag(TestFlag::DebugMapShrinking)) {
        cout << " AFTER SETTING TARGET: " << endl;
        target.printWithPrecision();
        cout << "   DONE funktion <void Raster2D::shrink(Raster2D& target, MatrixDouble& posMat)>" << endl;
        pauseAtCheckpoint(41);
    }
}

// The third argument is ignored; this overload gives the same result as the call without it.
void Raster2D::shrink(Raster2D& target, const MatrixDouble& positions, int) const { shrink(target, positions); }

// Compares the exclusive end of the block with the raster size. Of 10 rows, a block of 4 starting
// at row 6 still fits, since 10 < 10 is false, while one starting at row 7 does not. Only the
// upper ends are tested, so the starts must not be negative.
bool Raster2D::blockOutOfRange(int firstRow, int firstCol, int nRows, int nCols) const {
    return rows < firstRow + nRows || cols < firstCol + nCols;
}

// The raster version passes target and the matrix version passes matrix, with the other pointer
// null. Both callers have their copying step right after this call, so they depend on the fail at
// the end not returning.
void Raster2D::extractRangeError(int firstRow, int firstCol, int nRows, int nCols, const Raster2D* target,
                                 const MatrixDouble* matrix) const {
    cout << endl;
    cout << " --------------------------------------------------------" << endl;
    cout << " Error when extracting MatrixDouble: The smaller MatrixDouble is out of range!" << endl;
    cout << endl;
    cout << "SECTOR Raster2D: " << endl;
    printHeader();
    cout << "Extracted Raster2D: " << endl;
    if (target != nullptr) target->printHeader();
    if (matrix != nullptr) matrix->printWithPrecision();
    cout << endl;
    cout << " AREA REQUESTED: " << endl;
    cout << "   -> First Row: " << firstRow << endl;
    cout << "   -> Last Row: " << firstRow + nRows - 1 << endl;
    cout << "   -> First Col: " << firstCol << endl;
    cout << "   -> Last Col: " << firstCol + nCols - 1 << endl;
    cout << " --------------------------------------------------------" << endl;
    fail(Stop::KeyThenAtOnce, "STRIKE RETURN TO QUIT\n");
}

// The range is checked before target is touched. After that target is rebuilt completely, so it
// must be a different raster from this one, whose header and cells are still needed for the copy.
void Raster2D::extractArea(Raster2D& target, int firstRow, int firstCol, int nRows, int nCols) const {
    if (getTestFlag(TestFlag::VerboseDebugging)) cout << " Allocate" << endl;
    if (blockOutOfRange(firstRow, firstCol, nRows, nCols))
        extractRangeError(firstRow, firstCol, nRows, nCols, &target, nullptr);
    target.initHeader(nRows, nCols, noDataValue, xllCorner + cellsize * firstCol, yllCorner + cellsize * firstRow,
                      cellsize);
    // contentId is not among the arguments of initHeader, so it is carried over separately, once
    // the header is in place.
    target.contentId = contentId;
    if (getTestFlag(TestFlag::VerboseDebugging)) {
        cout << " Allocating empt" << endl;
        target.printHeader();
        cout << "Setting values: " << endl;
    }
    copyDataCells(*this, target, firstRow, firstCol, nRows, nCols);
    cout << "Corrected, absolute header" << endl;
    target.printHeader();
}

// Row 0 of m holds the first and last row, row 1 the first and last column, both ends included.
// Rows 2 to 5 thus become a start of 2 and a count of 5 - 2 + 1 = 4. The corners from findMinMax
// are passed in through this layout.
void Raster2D::extractArea(Raster2D& target, const MatrixDouble& m) const {
    const int r0 = static_cast<int>(m.getValue(0, 0));
    const int c0 = static_cast<int>(m.getValue(1, 0));
    extractArea(target, r0, c0, static_cast<int>(m.getValue(0, 1)) - r0 + 1,
                static_cast<int>(m.getValue(1, 1)) - c0 + 1);
}

// Here x and y are the lower corner of the wanted area in map units. With xllCorner 100 and cell
// size 10, x = 137 falls in column 3, and a width of 25 gives 2 columns, since part cells are
// dropped. The area therefore starts on a cell border, possibly a little before x.
void Raster2D::extractAreaByCoordinates(Raster2D& target, double x, double y, double width, double height) const {
    extractArea(target, static_cast<int>(std::floor((y - yllCorner) / cellsize)),
                static_cast<int>(std::floor((x - xllCorner) / cellsize)),
                static_cast<int>(std::floor(height / cellsize)), static_cast<int>(std::floor(width / cellsize)));
}

void Raster2D::extractAreaToMatrix(MatrixDouble& target, int firstRow, int firstCol, int nRows, int nCols) const {
    // The matrix is filled with the marker first because copyDataCells skips empty cells, which
    // would otherwise hold no defined result. Doing it before the range check also gives the error
    // print a matrix of the requested size.
    target.resizeAndFill(nRows, nCols, noDataValue);
    if (blockOutOfRange(firstRow, firstCol, nRows, nCols))
        extractRangeError(firstRow, firstCol, nRows, nCols, nullptr, &target);
    copyDataCells(*this, target, firstRow, firstCol, nRows, nCols);
}

// When nothing can be trimmed, a plain assignment replaces the corner search and the cut.
// Otherwise the smallest rectangle around the data cells is extracted with a shifted corner.
void Raster2D::extractTight(Raster2D& target) const {
    if (isTight()) {
        target = *this;
        return;
    }
    MatrixDouble corners;
    findMinMax(corners);
    extractArea(target, corners);
}

void Raster2D::joinTotal(Raster2D& full) const {
    // The offsets below count cells of one common size, so cell indices of the two rasters can
    // only be matched if the sizes are equal. The comparison is exact, without a tolerance.
    if (cellsize != full.cellsize) {
        fail("Error in <Raster2D::joinTotal()>\nBoth rasters need to have same cell size\n");
    }
    // The distance between the two corners is turned into whole cells. With yllCorner 1050 here,
    // 1000 in full and cell size 10, row 0 of this raster lands on row 5 of full.
    const int rowOffset = static_cast<int>(std::floor((yllCorner - full.yllCorner) / cellsize));
    const int colOffset = static_cast<int>(std::floor((xllCorner - full.xllCorner) / cellsize));
    if (rows + rowOffset > full.rows || cols + colOffset > full.cols) {
        cout << endl;
        cout << " Error when joining MatrixDouble: The smaller MatrixDouble is out of range!" << endl;
        cout << "PARTIAL Raster2D: " << endl;
        printHeader();
        cout << "FULL Raster2D: " << endl;
        full.printHeader();
        cout << endl;
        cout << "   -> Max Row: " << rows + rowOffset << endl;
        cout << endl;
        cout << "   -> Max Col: " << cols + colOffset << endl;
        fail(Stop::KeyThenAtOnce, "STRIKE RETURN TO QUIT\n");
    }
    // Empty cells of the part are not written, so full keeps what it already holds there. This
    // allows neighbouring parts with overlapping rectangles to be joined one after the other.
    const double nd = noDataValue;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const double v = getValue(i, j);
            if (v != nd) full.setValue(rowOffset + i, colOffset + j, v);
        }
}

// Copies the cells as they are, no-data included, and does not change the target's size or header.
// The target must already have at least this many rows and columns, which copyTo takes care of by
// resizing first.
void Raster2D::copyValuesTo(Raster2D& target) const {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) target.setValue(r, c, getValue(r, c));
}

// The steps depend on their order: old content is cleared, the header is taken over, the cells are
// allocated, and only then can copyValuesTo write into them. Since target is cleared first, it
// must not be this raster.
void Raster2D::copyTo(Raster2D& target) const {
    target.clear();
    copyHeaderFromThis(target);
    target.resize(rows, cols);
    copyValuesTo(target);
}

// ---- Georeference ---------------------------------------------------------------------

void Raster2D::getScaledOrigin(MatrixDouble& result) const {
    // The result is a column with y first and x second. The corner is taken as a number of cells
    // and converted to a length: yllCorner 3 with cell size 10 gives 30.
    result.resize(2, 1);
    result.setValue(0, 0, cellsize * yllCorner);
    result.setValue(1, 0, cellsize * xllCorner);
}

void Raster2D::shiftToAbsolute(const Raster2D& c) {
    if (getTestFlag(TestFlag::VerboseDebugging)) {
        cout << "Shifting relative coordinates to absolute coordinates" << endl;
        cout << " Original header of THIS: " << endl;
        printHeader();
        cout << " Header of C: " << endl;
        c.printHeader();
    }
    // The present corner is read as an offset in cells from the corner of c. With yllCorner 4,
    // cell size 25 and c at 1000, the new corner is 1000 + 4 * 25 = 1100. The result is in map
    // units, so the shift may be applied only once to a raster.
    const double dY = cellsize * yllCorner;
    const double dX = cellsize * xllCorner;
    yllCorner = c.yllCorner + dY;
    xllCorner = c.xllCorner + dX;
    if (getTestFlag(TestFlag::VerboseDebugging)) {
        cout << "Calculated relative shift dY / dX of THIS: " << endl;
        cout << "     dY: " << dY << endl;
        cout << "     dX: " << dX << endl;
        cout << "Shifted header of THIS: " << endl;
        printHeader();
        pauseAtCheckpoint(50);
    }
}

// ---- Recoding and combining ------------------------------------------------------------

double Raster2D::translateValue(int value, const MatrixDouble& oldCodes, const MatrixDouble& newCodes) const {
    // The position of the value in oldCodes is used as the index into newCodes, so both lists must
    // be in the same order and newCodes must be at least as long. If oldCodes is 5, 8, 9 and
    // newCodes is 1, 4, 6, the value 8 is found at position 1 and becomes 4.
    const int pos = oldCodes.findIndexInVector(static_cast<double>(value));
    double result = 0.0;
    if (pos == -1) {
        cout << "COULD NOT FIND VALUE in vOrig!" << endl;
        // A code that is not listed becomes no-data rather than keeping its old number, which
        // could be mistaken for a new code.
        result = noDataValue;
    } else if (newCodes.rows() == 1) {
        result = newCodes.getValue(0, pos);
    } else if (newCodes.cols() == 1) {
        result = newCodes.getValue(pos, 0);
    } else {
        // The new codes may lie in a row or in a column. A matrix with several rows and several
        // columns does not say which way to read it, so the result is 0 after the message.
        cout << "The target vector is ambiguous!" << endl;
        cout << " Dimensions: [" << newCodes.rows() << ", " << newCodes.cols() << "]." << endl;
        cout << " At least one should be <1>" << endl;
        result = 0.0;
    }
    cout << "VALUE orig: " << value << "     POS: " << pos << "     target: " << result;
    return result;
}

void Raster2D::recode(const Raster2D& source, const MatrixDouble& oldCodes, const MatrixDouble& newCodes) {
    if (&source == this) {
        // Recoding in place: initFromGis below empties this raster's cells.
        const Raster2D saved(*this);
        recode(saved, oldCodes, newCodes);
        return;
    }
    // Dimensions of -1 mark a raster that has not been set up; its matrix is released before
    // initFromGis builds the new one.
    if (rows == -1 || cols == -1) values.deallocate();
    initFromGis(source);
    // Each cell is cut to a whole number before the lookup, so 3.7 is treated as code 3. No-data
    // cells take the same path: unless oldCodes lists the marker, they are not found and come back
    // as no-data.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            setValue(i, j, translateValue(static_cast<int>(source.getValue(i, j)), oldCodes, newCodes));
}

void Raster2D::translateLuse(const Raster2D& landUse, const MatrixDouble& activityTable,
                             const MatrixDouble& cropTable) {
    if (&landUse == this) {
        // Translating in place: the resize below empties this raster's cells.
        const Raster2D saved(*this);
        translateLuse(saved, activityTable, cropTable);
        return;
    }
    if (getTestFlag(TestFlag::LandUseGridJoining)) {
        cout << "Function <Raster2D::translateLuse>" << endl;
        cout << "Crop table: " << endl;
        cropTable.printWithPrecision();
        cout << "Column with entries for CropID: " << 0 << endl;
        cout << "Column with entries for WASIM_Luse_ID: " << 1 << endl;
        cout << "Activity table: " << endl;
        activityTable.printWithPrecision();
        cout << "Column with entries for cropping activity: " << 1 << endl;
        cout << "Column with entries for CropID: " << 2 << endl;
        cout << "Steps: cropping activity -> CropID -> WASIM_Luse_ID" << endl;
        pauseAtCheckpoint(52);
    }
    copyHeaderFields(landUse);
    resize(landUse.rows, landUse.cols);
    if (getTestFlag(TestFlag::LandUseGridJoining)) printHeader();
    // Read after the header was copied: this is the marker of this raster, and it must equal that
    // of landUse for empty input cells to be passed over.
    const double nd = noDataValue;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const double v = landUse.getValue(i, j);
            if (v == nd) continue;
            // Joins two tables: the cell value is sought in column 1 of the activity table, whose
            // column 2 gives the crop, and the crop is sought in column 0 of the crop table, whose
            // column 1 gives the new value. Cell 7 with activity entry 7, 12 and crop entry 12, 3
            // becomes 3. Neither loop stops at a match, so the last one wins, and a cell without a
            // match keeps what resize left.
            for (int k = 0; k < activityTable.rows(); ++k) {
                if (activityTable.getValue(k, 1) != v) continue;
                const double crop = activityTable.getValue(k, 2);
                for (int l = 0; l < cropTable.rows(); ++l)
                    if (cropTable.getValue(l, 0) == crop) setValue(i, j, cropTable.getValue(l, 1));
            }
        }
    if (getTestFlag(TestFlag::LandUseGridJoining)) {
        landUse.printWithPrecision();
        printWithPrecision();
        pauseAtCheckpoint(52);
    }
}

// The value of op selects the operation: 0 subtracts, 1 adds, 2 multiplies, and anything else
// divides. The four public functions below are thin wrappers that pass these codes. Header and
// dimensions of the result come from a.
void Raster2D::elementwise(const Raster2D& a, const Raster2D& b, int op) {
    // a or b may be this raster itself, whose cells initFromGis clears: only
    // then are their cells copied first.
    const bool aliased = &a == this || &b == this;
    const MatrixDouble saved = aliased ? values : MatrixDouble();
    // Each operand is redirected to the copy only if it is this raster. If both are, both
    // references point to the same copy, and a call such as x = x + x still reads the old cells.
    const MatrixDouble& va = &a == this ? saved : a.values;
    const MatrixDouble& vb = &b == this ? saved : b.values;
    // Fetched before initFromGis, since a may be this raster. The marker of a is used for both
    // operands, so b has to use the same one.
    const int empty = a.noDataValue;
    initFromGis(a);
    switch (op) {
        case 0: values.subtractElementwise(va, vb, empty, empty); break;
        case 1: values.addElementwise(va, vb, empty, empty); break;
        case 2: values.multiplyElementwise(va, vb, empty, empty); break;
        default: values.divideElementwise(va, vb, empty, empty); break;
    }
}

void Raster2D::subtractElementwise(const Raster2D& a, const Raster2D& b) { elementwise(a, b, 0); }
void Raster2D::addElementwise(const Raster2D& a, const Raster2D& b) { elementwise(a, b, 1); }
void Raster2D::multiplyElementwise(const Raster2D& a, const Raster2D& b) { elementwise(a, b, 2); }
void Raster2D::divideElementwise(const Raster2D& a, const Raster2D& b) { elementwise(a, b, 3); }

void Raster2D::gisStructDiff(const Raster2D& gs1, const Raster2D& gs2, bool relative) {
    // gs1 or gs2 may be this raster itself, which is re-allocated below: only
    // then is it copied first.
    const bool aliased = &gs1 == this || &gs2 == this;
    const Raster2D saved = aliased ? *this : Raster2D();
    const Raster2D& first = &gs1 == this ? saved : gs1;
    const Raster2D& second = &gs2 == this ? saved : gs2;
    // From here on the code reads only first and second, because this raster's own header is being
    // overwritten. rows and cols must be set before allocate, which takes no arguments.
    noDataValue = first.noDataValue;
    cols = first.cols;
    rows = first.rows;
    xllCorner = first.xllCorner;
    yllCorner = first.yllCorner;
    cellsize = first.cellsize;
    allocate();
    // The loop runs over the dimensions of first and reads second with the same indices, so the
    // sizes must agree. Corners and cell sizes are not compared.
    if (first.cols != second.cols || first.rows != second.rows) {
        fail(Stop::KeyThenAtOnce,
             "Error in <Raster2D::gisStruct_diff(Raster2D& GS1, Raster2D& GS2)>:\n Raster2D-"
             "dimensionen nicht identisch\n");
    }
    // Each input is tested against its own marker, so the two maps may mark empty cells
    // differently; the result uses the marker of first.
    const double nd1 = first.noDataValue;
    const double nd2 = second.noDataValue;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const double v1 = first.getValue(i, j);
            const double v2 = second.getValue(i, j);
            // The result starts as no-data and stays so if either input is empty. In relative mode
            // the difference is divided by the first value: 8 and 6 give (8 - 6) / 8 = 0.25. If
            // the first value is within 1e-6 of zero the quotient would be meaningless, and the
            // cell stays empty.
            double result = noDataValue;
            if (v1 != nd1 && v2 != nd2) {
                if (!relative)
                    result = v1 - v2;
                else if (std::fabs(v1) > 1e-6)
                    result = (v1 - v2) / v1;
            }
            setValue(i, j, result);
        }
}

void Raster2D::gisStruct_diff(const Raster2D& gs1, const Raster2D& gs2) { gisStructDiff(gs1, gs2, false); }

void Raster2D::gisStruct_diffRelative(const Raster2D& gs1, const Raster2D& gs2) { gisStructDiff(gs1, gs2, true); }

// ---- Comparing ---------------------------------------------------------------------------

bool Raster2D::compareHeaders(const Raster2D& other) const {
    bool same = true;
    auto report = [&](bool differs, const char* what, double mine, double theirs) {
        if (!differs) return;
        same = false;
        cout << "  Comparing headers: Different " << what << " : " << mine << " and parsed: " << theirs << endl;
    };
    report(rows != other.rows, "number of Rows", rows, other.rows);
    report(cols != other.cols, "number of Cols", cols, other.cols);
    report(xllCorner != other.xllCorner, "x-Coord", xllCorner, other.xllCorner);
    report(yllCorner != other.yllCorner, "y-Coord", yllCorner, other.yllCorner);
    report(cellsize != other.cellsize, "Cellsize", cellsize, other.cellsize);
    report(noDataValue != other.noDataValue, "noData Values", noDataValue, other.noDataValue);
    return same;
}

// A more tolerant check than compareHeaders: corner coordinates may differ by up to 1e-5, which
// absorbs rounding from text files, and the no-data markers are not compared.
bool Raster2D::checkHeader(const Raster2D& other) const {
    bool same = true;
    auto warn = [&](bool differs, const char* text, double mine, double theirs) {
        if (!differs) return;
        same = false;
        cout << text << endl;
        cout << "   THIS* : " << mine << "   rhs : " << theirs << endl;
    };
    warn(rows != other.rows, "Warning: Rows are different!", rows, other.rows);
    warn(cols != other.cols, "Warning: Cols are different!", cols, other.cols);
    warn(std::fabs(xllCorner - other.xllCorner) > 1e-5, "Warning: X-Coordinates are different!", xllCorner,
         other.xllCorner);
    warn(std::fabs(yllCorner - other.yllCorner) > 1e-5, "Warning: Y-Coordinates are different!", yllCorner,
         other.yllCorner);
    if (cellsize != other.cellsize) {
        same = false;
        cout << "   THIS* : " << cellsize << "   rhs : " << other.cellsize << endl;
    }
    return same;
}

// Adds absolute differences, so deviations in opposite directions cannot cancel out: +2 and -2
// give 4, not 0. No-data markers are compared as ordinary numbers. The loop follows this raster's
// dimensions, so other must have at least as many rows and columns.
double Raster2D::sumOfDifferences(const Raster2D& other) const {
    double sum = 0.0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double mine = getValue(r, c);
            const double theirs = other.getValue(r, c);
            const double d = std::fabs(theirs - mine);
            if (d > 1e-6)
                cout << "   Different: row " << r << "   col: " << c << "   ValOrig: " << mine
                     << "   ValPassed: " << theirs << endl;
            // Differences too small to be printed still enter the sum. With 200 cells that each
            // differ by 1e-8, nothing is listed, yet the sum is 2e-6 and isEqual reports a
            // difference.
            sum += d;
        }
    return sum;
}

// The cells are compared even if the headers differ, so the output shows both kinds of difference.
// Equality needs matching headers and a total difference of at most 1e-6 over the whole map.
bool Raster2D::isEqual(const Raster2D& other) const {
    const bool headersEqual = compareHeaders(other);
    const double s = sumOfDifferences(other);
    bool result = headersEqual;
    if (s > 1e-6) {
        cout << " COMPARING FILES: Sum of differences is: " << s << endl;
        result = false;
    }
    if (getTestFlag(TestFlag::TraceRun))
        cout << (result ? "Both gisStructs seem to be equal" : "Test for equality failed!") << endl;
    return result;
}

// ---- Resolution ----------------------------------------------------------------------------

void Raster2D::rescale_C2f(const Raster2D& link, int rowShift, int colShift, Raster2D& target) const {
    target.initFromGis(link);
    // The number of fine cells along one side of a coarse cell, for example 100 / 25 = 4. It must
    // be whole, or the fine cells would straddle coarse borders. On a mismatch the function
    // returns with target already initialised from link.
    const double ratio = cellsize / link.cellsize;
    if (ratio != std::floor(ratio)) {
        cout << "Inconsistency in function <rescale_C2f>" << endl;
        cout << endl;
        cout << " The matrices received are not fitting well into each other! " << endl;
        cout << " Check  dimensions. " << endl;
        cout << endl;
        cout << " COARSE MatrixDouble: " << endl;
        printHeader();
        cout << " FINE MatrixDouble: " << endl;
        link.printHeader();
        cout << endl;
        cout << " STRIKE RETURN TO RETURN FROM rescale_f2G" << endl;
        waitForKey();
        return;
    }
    cout << "Start function: <rescale_C2f( ... ) >" << endl;
    // The width of the coarse block, needed to split the running numbers into row and column. It
    // is rounded up so that a partly covered coarse column counts: 10 fine columns at ratio 4 give
    // 3.
    const int colsG = static_cast<int>(std::ceil(link.cols / ratio));
    if (getTestFlag(TestFlag::VerboseDebugging)) {
        const int rowsG = static_cast<int>(std::ceil(link.rows / ratio));
        cout << "   ratio: " << ratio << endl;
        cout << "   colsG: " << colsG << endl;
        cout << "   rowsG: " << rowsG << "     (not used)" << endl;
        cout << "       Y_shift_C2G: " << rowShift << endl;
        cout << "         shift_C2G: " << colShift << endl;
        printHeader();
        link.printHeader();
    }
    // Every call that gets this far writes link to this fixed file name in addition to filling
    // target.
    link.writeToFile("test_get_L.txt");
    const int linkNoData = link.noDataValue;
    for (int i = 0; i < target.rows; ++i)
        for (int j = 0; j < target.cols; ++j) {
            const int pos = static_cast<int>(link.getValue(i, j));
            // An empty link cell refers to no coarse cell. It is skipped before the marker could
            // be used as an index, and the target cell stays as initFromGis left it.
            if (pos == linkNoData) continue;
            // Undoes the row-by-row numbering. With colsG = 3, pos 7 gives R = 2 and C = 7 - 2 * 3
            // = 1, so the value is read from coarse cell (rowShift + 2, colShift + 1).
            const int R = static_cast<int>(std::floor(static_cast<double>(pos) / colsG));
            const int C = pos - R * colsG;
            if (getTestFlag(TestFlag::VerboseDebugging))
                cout << " [r, c]= [" << i << ", " << j << "]  -> POS = " << pos << "  dr: " << ratio << "   [R, C]= ["
                     << R << ", " << C << "] [shiftsC2G]= " << rowShift << ", " << colShift << "].  [rr, cc]= ["
                     << rowShift + R << ", " << colShift + C << "]" << endl;
            target.setValue(i, j, getValue(rowShift + R, colShift + C));
        }
    if (getTestFlag(TestFlag::VerboseDebugging)) pauseAtCheckpoint(50);
}

// Copies each coarse data cell into an n by n block of this raster, where n is the length of key;
// the entries of key are not used. With n = 3, coarse cell (1, 2) fills rows 3 to 5 and columns 6
// to 8. This raster must already have n times the rows and columns of coarse. Blocks under empty
// coarse cells are left alone.
int Raster2D::refine(const Raster2D& coarse, const MatrixDouble& key) {
    const int n = key.length();
    const double nd = coarse.noDataValue;
    for (int i = 0; i < coarse.rows; ++i)
        for (int j = 0; j < coarse.cols; ++j) {
            const double v = coarse.getValue(i, j);
            if (v == nd) continue;
            for (int k = 0; k < n; ++k)
                for (int l = 0; l < n; ++l) setValue(n * i + k, n * j + l, v);
        }
    return n;
}

// The template supplies the fine header and size that refine itself does not set up, so it must
// match coarse times the length of key. Where coarse has no data, the cells stay as initFromGis
// left them. The return value is the refinement factor.
double Raster2D::refineFrom(const Raster2D& coarse, const Raster2D& fineTemplate, const MatrixDouble& key) {
    initFromGis(fineTemplate);
    printHeader();
    return static_cast<double>(refine(coarse, key));
}

double Raster2D::expandPattern(const Raster2D& coarse, const Raster2D& mask, const MatrixDouble& pattern) {
    const int n = pattern.length();
    // The size grows by n while the cell size shrinks by n, so the map covers the same ground from
    // the same corner: 100 cells of size 50 with n = 5 become 500 cells of size 10. From coarse
    // only this geometry is used, not its values.
    initHeader(n * coarse.rows, n * coarse.cols, -9999, coarse.xllCorner, coarse.yllCorner, coarse.cellsize / n);
    for (int i = 0; i < coarse.rows; ++i)
        for (int j = 0; j < coarse.cols; ++j) {
            // Only mask cells that equal 1 exactly receive the pattern, which fits the 0 or 1
            // style of mask from findCellsWithValue. The other blocks stay as initHeader left
            // them. pattern must be square, as n serves for both of its directions.
            if (mask.getValue(i, j) != 1.0) continue;
            for (int k = 0; k < n; ++k)
                for (int l = 0; l < n; ++l) setValue(n * i + k, n * j + l, pattern.getValue(k, l));
        }
    return static_cast<double>(n);
}

// Adds the pattern to existing cells, where expandPattern creates the map and overwrites. Several
// masks with their own patterns can be layered this way. The raster must already have n times the
// rows and columns of mask, with numbers in the cells under the mask.
void Raster2D::addPattern(const Raster2D& mask, const MatrixDouble& pattern) {
    const int n = pattern.length();
    mask.printWithPrecision();
    for (int i = 0; i < mask.rows; ++i)
        for (int j = 0; j < mask.cols; ++j) {
            if (mask.getValue(i, j) != 1.0) continue;
            for (int k = 0; k < n; ++k)
                for (int l = 0; l < n; ++l) addValue(n * i + k, n * j + l, pattern.getValue(k, l));
        }
}

// ---- Prints ------------------------------------------------------------------------------------

void Raster2D::printAll() const {
    printHeader();
    cout << "     VALUES: " << endl;
    values.printMatrix();
}

void Raster2D::printWithPrecision() const {
    printHeader();
    values.printWithPrecision();
}
