// MatrixDouble: shape changes, copying, filling, extraction and arithmetic.
#include "utilities/MatrixDouble.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/MatrixDoubleSupport.h"

using matrix_detail::truncToInt;

// ---- filling ---------------------------------------------------------------------

void MatrixDouble::fill(double value) { std::fill(data.begin(), data.end(), value); }
// The cast selects the double overload. Without it the call would resolve to this int version
// again and recurse without end.
void MatrixDouble::fill(int value) { fill(static_cast<double>(value)); }

namespace {

// Limits a 64-bit intermediate (sums of indices) to the int range.
int clampToInt(long long v) {
    // Callers form the sum in long long before passing it in, so it cannot wrap first. An index of
    // 2147483647 plus 1 arrives as 2147483648 and leaves as 2147483647.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Callers go straight on to use the index after their check, with no else branch. That relies on
// this function not coming back, and returning from a noreturn function would be undefined
// behaviour, so failOnScreenAndLogged must end the program for this stop mode.
[[noreturn]] void stopInvalidRow() {
    std::ostringstream text;
    text << "ERROR: Invalid row passed when extracing a row! " << std::endl;
    failOnScreenAndLogged(Stop::KeyThenListed, text.str());
}

}  // namespace

void MatrixDouble::setAll(double value) {
    if (nRows == 0 || nCols == 0) return;
    fill(value);
}

// The column is checked once, before the loop, so the loop can write through cell() directly. The
// check also applies to a matrix with 0 rows, where the loop itself would do nothing.
void MatrixDouble::setCol(int col, double value) {
    if (col < 0 || col >= nCols) {
        std::ostringstream text;
        text << "Error when accessing MatrixDouble row <MatrixDouble::setCol>:\n"
             << " ... Matrix dimension not correct\n"
             << " ... Matrix has dimensions[" << nRows << ", " << nCols << "],"
             << " ... Passed column [" << col << "]\n";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    for (int r = 0; r < nRows; ++r) cell(r, col) = value;
}

void MatrixDouble::setRow(int row, double value) {
    if (row < 0 || row >= nRows) stopInvalidRow();
    for (int c = 0; c < nCols; ++c) cell(row, c) = value;
}

// Overwrites one existing row and does not grow the matrix; appendRow adds the row first and then
// calls this. The vector may lie either way, 1 x n or n x 1, because it is read by a single
// running index and only its length has to equal nCols.
void MatrixDouble::setRowFromVector(int row, const MatrixDouble& v) {
    if (row < 0 || row >= nRows) stopInvalidRow();
    if (v.minDimension() != 1 || v.length() != nCols) {
        std::cout << "ERROR: Matrix passed when setting col has invalid dimensions! " << std::endl;
        std::cout << " MAtrix original [ " << nRows << ", " << nCols << "]" << std::endl;
        std::cout << " Vector passed[ " << v.rows() << ", " << v.cols() << "]" << std::endl;
        std::cout << " Row to copy: " << row << std::endl << std::endl;
        // This report goes to std::cout piece by piece instead of being gathered in a string,
        // because printMatrix() takes no stream and its output has to fall between the other
        // lines.
        std::cout << "Vector passed: " << std::endl;
        v.printMatrix();
        fail(Stop::KeyThenListed);
    }
    for (int c = 0; c < nCols; ++c) cell(row, c) = v.getValue(c);
}

// Counterpart of setRowFromVector: the vector may again lie either way, but here its length has to
// equal nRows. appendCol calls this after it has added the new column.
void MatrixDouble::setColFromVector(int col, const MatrixDouble& v) {
    if (col < 0 || col >= nCols) stopInvalidRow();
    if (v.minDimension() != 1 || v.length() != nRows) {
        std::cout << "ERROR: Matrix passed when setting col has invalid dimensions! " << std::endl;
        std::cout << " ... Matrix original [ " << nRows << ", " << nCols << "]" << std::endl;
        std::cout << " ... Vector passed[ " << v.rows() << ", " << v.cols() << "]" << std::endl;
        std::cout << " ... Col to copy: " << col << std::endl << std::endl;
        std::cout << "Vector passed: " << std::endl;
        v.printMatrix();
        fail(Stop::KeyThenListed);
    }
    for (int r = 0; r < nRows; ++r) cell(r, col) = v.getValue(r);
}

// ---- growing and shrinking ------------------------------------------------------

void MatrixDouble::enlargeRows(int n) {
    if (n < 1) {
        std::ostringstream text;
        text << "Enlarging Matrix by " << n << " rows not valid (zero or negative)\n";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // A 0 x 0 matrix has no column count to keep, so it becomes n x 1. The test needs both counts
    // to be zero: a 0 x 3 matrix, as cutRow can leave behind, takes the normal path and becomes 2
    // x 3 for n = 2.
    if (nRows == 0 && nCols == 0) {
        resize(n, 1);
        fill(0.0);
        return;
    }
    try {
        // A row count beyond the int range is thrown as bad_alloc, so that it ends in the same
        // handler as a real allocation failure. The handler catches std::exception because
        // vector::resize can also throw std::length_error.
        if (n > INT_MAX - nRows) throw std::bad_alloc();
        // Both factors are widened before the multiplication, since n * nCols can exceed the int
        // range even when each of them fits.
        data.resize(data.size() + static_cast<std::size_t>(n) * static_cast<std::size_t>(nCols), 0.0);
    } catch (const std::exception&) {
        std::ostringstream text;
        text << "Fehler: Nicht genug Speicher\n" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // The count changes only after the storage has grown, so nRows and the size of data stay in
    // step if the resize throws.
    nRows += n;
}

// Adds n zero columns on the right. Unlike added rows, these fall between existing cells in the
// row-after-row storage, so the whole matrix is copied into a new buffer with wider rows.
void MatrixDouble::enlargeCols(int n) {
    if (n < 1) {
        std::ostringstream text;
        text << "Enlarging Matrix by " << n << " Columns not valid (zero or negative)\n";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // A 0 x 0 matrix becomes a single row of n zeros, the mirror image of enlargeRows, which makes
    // a single column.
    if (nRows == 0 && nCols == 0) {
        resize(1, n);
        fill(0.0);
        return;
    }
    std::vector<double> grown;
    try {
        // This test has to come before the allocation below, which computes nCols + n in int.
        if (n > INT_MAX - nCols) throw std::bad_alloc();
        grown.assign(static_cast<std::size_t>(nRows) * static_cast<std::size_t>(nCols + n), 0.0);
    } catch (const std::exception&) {
        std::ostringstream text;
        text << "Error: Not enough memory\n" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    const int newCols = nCols + n;
    // Each old row moves to the start of its wider row, and the cells behind it keep the zeros
    // from assign. Going from 2 x 3 to 2 x 5, row 1 moves from position 3 to position 5. nCols
    // must keep its old value until the loop is done, because offset() still addresses the old
    // layout.
    for (int r = 0; r < nRows; ++r)
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset(r, 0)), nCols,
                    grown.begin() + static_cast<std::ptrdiff_t>(r) * newCols);
    data.swap(grown);
    nCols = newCols;
}

void MatrixDouble::addRows(int n) { enlargeRows(n); }
void MatrixDouble::addCols(int n) { enlargeCols(n); }
void MatrixDouble::addRow() { enlargeRows(1); }
void MatrixDouble::addCol() { enlargeCols(1); }

// Takes indices, not counts, and grows the matrix until cell (z, s) exists before writing it. On a
// 2 x 3 matrix, expand(4, 3, v) adds 3 rows and 1 column, giving 5 x 4. A matrix that is already
// large enough keeps its size, and nothing is ever shrunk here.
void MatrixDouble::expand(int z, int s, double value) {
    // An empty matrix gets its full size in one step. Going through enlargeRows instead would
    // first turn it into a single column.
    if (nRows == 0 && nCols == 0)
        resize(clampToInt(static_cast<long long>(z) + 1), clampToInt(static_cast<long long>(s) + 1));
    if (nRows < z + 1LL) enlargeRows(z + 1 - nRows);
    if (nCols < s + 1LL) {
        const int n = s + 1 - nCols;
        if (getTestFlag(TestFlag::CanalRoutingOnScreen) == 1) std::cout << "EXPANDING MATRIX BY: " << n << std::endl;
        enlargeCols(n);
    }
    setValue(z, s, value);
}

// Removes a row but refuses to take the last one left, so a successful call always leaves at least
// one row. cutRow does the same removal without that limit.
void MatrixDouble::deleteRow(int r) {
    if (r < 0 || r >= nRows) {
        std::ostringstream text;
        text << "Error: When deleting row " << r << ", total number was already lower: " << nRows << "\n";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    if (nRows == 1) {
        std::ostringstream text;
        text << "Error: When deleting row " << r << ", cannot delete last row!" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // Erasing the nCols cells of row r closes the gap, so the rows below move up by one and their
    // indices drop by one. Code that deletes several rows in a loop has to allow for this.
    const auto first = data.begin() + static_cast<std::ptrdiff_t>(offset(r, 0));
    data.erase(first, first + nCols);
    --nRows;
}

void MatrixDouble::deleteFirstRow() { deleteRow(0); }
// With no rows left this passes -1, which the range check in deleteRow rejects.
void MatrixDouble::deleteLastRow() { deleteRow(nRows - 1); }

void MatrixDouble::cutRow(int r) {
    if (r < 0 || r >= nRows) {
        std::ostringstream text;
        text << "Error: Cannot cut row[" << r << " ] "
             << " in MatrixDouble [" << nRows << ", " << nCols << " ] \n";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    const auto first = data.begin() + static_cast<std::ptrdiff_t>(offset(r, 0));
    data.erase(first, first + nCols);
    --nRows;  // cutting the only row leaves 0 rows and the old columns
}

// Removes column c by packing the kept cells together inside data, without a second buffer.
void MatrixDouble::cutCol(int c) {
    if (c < 0 || c >= nCols) {
        std::ostringstream text;
        text << "Error: Cannot cut column[" << c << "] "
             << " in MatrixDouble [" << nRows << ", " << nCols << " ] \n";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // The write position never runs ahead of the cell being read, so no unread value is
    // overwritten. Cutting column 1 of a 2 x 3 matrix moves the cells at positions 0, 2, 3 and 5
    // to positions 0 to 3. nCols may drop only after the loop, since cell() needs the old row
    // width to find its cells.
    std::size_t to = 0;
    for (int r = 0; r < nRows; ++r)
        for (int k = 0; k < nCols; ++k)
            if (k != c) data[to++] = cell(r, k);
    data.resize(to);
    --nCols;  // cutting the only column leaves the old rows and 0 columns
}

// Adds one row that is zero except for value in column col, and returns the index of that new row.
// The row count grows by one on each successful call.
int MatrixDouble::insertRowByValue(int col, double value) {
    // nRows is no valid row index, so it serves as the mark for no larger value found. If it is
    // still there after the search, the row goes to the end.
    int pos = nRows;
    // An empty matrix gets just enough columns to hold col: for col = 2 it becomes 1 x 3, with
    // value in the last cell.
    if (nRows == 0 && nCols == 0) {
        resizeAndFill(1, clampToInt(static_cast<long long>(col) + 1), 0.0);
        setValue(0, col, value);
        return 0;
    }
    for (int i = 0; i < nRows; ++i)
        if (getValue(i, col) > value) pos = i;  // the last larger row wins
    if (pos == nRows) {
        enlargeRows(1);
        setValue(pos, col, value);
        return pos;
    }
    try {
        // Puts a row of zeros in front of row pos, which moves that row and the ones after it down
        // by one. nRows follows only once the insert has succeeded.
        data.insert(data.begin() + static_cast<std::ptrdiff_t>(offset(pos, 0)), static_cast<std::size_t>(nCols), 0.0);
    } catch (const std::exception&) {
        std::ostringstream text;
        text << "Fehler: Nicht genug Speicher\n" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    ++nRows;
    cell(pos, col) = value;
    return pos;
}

void MatrixDouble::stopAppendMismatch(const MatrixDouble& v, bool withExpecting) const {
    std::ostringstream text;
    text << "ERROR WHEN APPEDNING ONE ROW: Matrix dimensions must aggree!" << std::endl;
    text << " Size of Matrix: [ " << nRows << ", " << nCols << "]\n";
    text << " Size of Vector passed: [ " << v.rows() << ", " << v.cols() << "]\n";
    if (withExpecting) text << " Expecting: [ " << 1 << ", " << nCols << "]\n";
    text << "HIT RETURN" << std::endl;
    failOnScreenAndLogged(Stop::KeyThenListed, text.str());
}

// Adds v as a new last row. It has to be a 1 x nCols row; only a matrix that is still empty
// accepts another width and takes it over from v. This lets callers such as mextract build a
// matrix row by row without setting its width beforehand.
void MatrixDouble::appendRow(const MatrixDouble& v) {
    // Appending a matrix to itself would let addRow change the size of v before it is read. The
    // copy keeps the old shape and values for the second call.
    if (&v == this) {
        const MatrixDouble copy(v);
        appendRow(copy);
        return;
    }
    if (minDimension() == 0 && v.minDimension() == 1) {
        resizeLike(v);
        setRowFromVector(rows() - 1, v);
        return;
    }
    // The shape is checked before addRow, so a mismatch is reported with the sizes the matrix had
    // on entry.
    if (v.rows() != 1 || v.cols() != nCols) stopAppendMismatch(v, true);
    addRow();
    setRowFromVector(rows() - 1, v);
}

// Adds v as a new last column. Unlike appendRow there is no special case for an empty matrix: v
// must be nRows x 1, so the row count has to be right beforehand.
void MatrixDouble::appendCol(const MatrixDouble& v) {
    if (&v == this) {
        const MatrixDouble copy(v);
        appendCol(copy);
        return;
    }
    if (v.rows() != nRows || v.cols() != 1) stopAppendMismatch(v, false);
    addCol();
    setColFromVector(cols() - 1, v);
}

// ---- copying and assignment -------------------------------------------------------

MatrixDouble& MatrixDouble::operator=(const MatrixDouble& m) {
    // The trace runs before the assignment, so the two bare numbers are the old size of this
    // matrix, while the labelled ones belong to the source.
    if (getTestFlag(TestFlag::VerboseDebugging) == 1) {
        std::cout << "CALL TO OPERATOR MatrixDouble = MatrixDouble" << std::endl;
        std::cout << "Mat2Rows: " << m.rows() << std::endl;
        std::cout << "Mat2cols: " << m.cols() << std::endl;
        std::cout << nRows << std::endl;
        std::cout << nCols << std::endl;
        m.printMatrix();
    }
    assign(m);
    return *this;
}

void MatrixDouble::assign(const MatrixDouble& m) {
    if (&m == this) return;  // a matrix assigned to itself keeps its content
    // Storage is released and sized anew only when the shape differs. With equal shapes the cells
    // are overwritten in place.
    if (nRows != m.rows() || nCols != m.cols()) {
        deallocate();
        resize(m.rows(), m.cols());
    }
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c) cell(r, c) = m.getValue(r, c);
}

// Gives the same result as assign, but writes through setValue and resizes without releasing the
// storage first.
void MatrixDouble::setValues(const MatrixDouble& m) {
    if (&m == this) return;
    if (nRows != m.rows() || nCols != m.cols()) resize(m.rows(), m.cols());
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c) setValue(r, c, m.getValue(r, c));
}

// Calls allocate on every copy, even when the shapes already match, where assign and setValues
// would keep the existing storage.
void MatrixDouble::copyFrom(const MatrixDouble& m) {
    if (&m == this) return;  // fresh storage would lose the source
    allocate(m.rows(), m.cols());
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c) setValue(r, c, m.getValue(r, c));
}

// The reverse direction of setValues: this matrix is the source, and target takes on its shape and
// values.
void MatrixDouble::copyTo(MatrixDouble& target) const {
    if (&target == this) return;
    target.resize(nRows, nCols);
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c) target.setValue(r, c, getValue(r, c));
}

void MatrixDouble::transpose(MatrixDouble& target) const {
    // Resizing target would change the shape of the source before it is read, so the result is
    // built in a temporary and then moved in. This holds for square matrices too, where writing
    // (c, r) would overwrite a cell still to be read.
    if (&target == this) {
        MatrixDouble result;
        transpose(result);
        target = std::move(result);
        return;
    }
    target.resize(nCols, nRows);
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c) target.setValue(c, r, cell(r, c));
}

// ---- extracting into other matrices ----------------------------------------------
// Each extraction into the matrix itself works on a copy of the source.

void MatrixDouble::extractRow(int row, MatrixDouble& target) const {
    // Without the copy, the resize to one row would destroy the matrix that the loop still has to
    // read.
    if (&target == this) {
        const MatrixDouble source(*this);
        return source.extractRow(row, target);
    }
    if (row < 0 || row >= nRows) stopInvalidRow();
    target.resize(1, nCols);
    for (int c = 0; c < nCols; ++c) target.setValue(0, c, cell(row, c));
}

void MatrixDouble::extractCol(int col, MatrixDouble& target) const {
    if (&target == this) {
        const MatrixDouble source(*this);
        return source.extractCol(col, target);
    }
    if (col < 0 || col >= nCols) {
        std::ostringstream text;
        text << "ERROR: Invalid column passed when extracing a col! " << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    target.resize(nRows, 1);
    for (int r = 0; r < nRows; ++r) target.setValue(r, 0, cell(r, col));
}

// The key holds column numbers, not flags. They may come in any order and may repeat: the key 2,
// 0, 2 yields three columns, namely column 2, column 0 and column 2 again. extractSubmatrixColKey
// reads its key as a mask instead.
void MatrixDouble::extractColsByKey(MatrixDouble& target, const MatrixDouble& key) const {
    // The key must not be the target either, because the resize below would change it before its
    // column numbers are read.
    if (&target == this || &target == &key) {
        MatrixDouble result;
        extractColsByKey(result, key);
        target = std::move(result);
        return;
    }
    const int n = key.length();
    target.resize(nRows, n);
    for (int j = 0; j < n; ++j) {
        const int source = truncToInt(key.getValue(j));
        for (int r = 0; r < nRows; ++r) target.setValue(r, j, getValue(r, source));
    }
}

// The key is a mask with one entry per column of this matrix. Columns with a nonzero entry are
// kept in their old order, so the key 1, 0, 1 copies columns 0 and 2 into target columns 0 and 1.
void MatrixDouble::extractSubmatrixColKey(MatrixDouble& target, const MatrixDouble& colKey) const {
    if (&target == this || &target == &colKey) {
        MatrixDouble result;
        extractSubmatrixColKey(result, colKey);
        target = std::move(result);
        return;
    }
    if (!colKey.isVector()) {
        std::ostringstream text;
        text << "ERROR: function <extractSubmatrixColKey(MatrixDouble& target, MatrixDouble& colKey)> "
                "expects 1-dimensional Vector as key! "
             << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    if (colKey.length() != nCols) {
        std::ostringstream text;
        text << "ERROR: function <extractSubmatrixColKey(MatrixDouble& target, MatrixDouble& colKey)>" << std::endl;
        text << "  expects vector key length of THIS.cols()" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    const bool trace = getTestFlag(TestFlag::VerboseDebugging) == 1;
    if (trace) {
        std::cout << "ColKey: " << std::endl;
        colKey.printMatrix();
    }
    // The kept columns are counted in a first pass because target needs its final width before
    // anything is written. A key of zeros gives a target with nRows rows and 0 columns.
    int count = 0;
    for (int j = 0; j < nCols; ++j)
        if (colKey.getValue(j) != 0) ++count;
    if (trace) std::cout << "Number of non-false entries: " << count << std::endl;
    target.resize(nRows, count);
    // k counts target columns and advances only for kept source columns, so the result has no
    // gaps. It ends equal to count, as both loops apply the same test.
    int k = 0;
    for (int j = 0; j < nCols; ++j) {
        if (colKey.getValue(j) == 0) continue;
        for (int r = 0; r < nRows; ++r) target.setValue(r, k, cell(r, j));
        ++k;
    }
    if (trace) {
        std::cout << std::endl << "FINISHED EXTRACTION. " << std::endl;
        std::cout << std::endl << " -------- Original MatrixDouble: " << std::endl;
        printMatrix();
        std::cout << std::endl << " -------- Key MatrixDouble: " << std::endl;
        colKey.printMatrix();
        std::cout << std::endl << " -------- Target MatrixDouble: " << std::endl;
        target.printMatrix();
    }
}

// Copies a block given by its first cell and its size, and returns the index of the row just below
// the block. A caller can use that as firstRow for a block that follows directly underneath.
int MatrixDouble::extractArea(MatrixDouble& target, int firstRow, int firstCol, int nRowsArea, int nColsArea) const {
    if (&target == this) {
        MatrixDouble result;
        const int end = extractArea(result, firstRow, firstCol, nRowsArea, nColsArea);
        target = std::move(result);
        return end;
    }
    // The sums are taken in 64 bits, so a large start plus a large size cannot wrap round and pass
    // the test. Once it is passed, the int sums in the loops below cannot exceed nRows and nCols.
    if (nRows < static_cast<long long>(firstRow) + nRowsArea || nCols < static_cast<long long>(firstCol) + nColsArea) {
        std::cout << std::endl;
        std::cout << " --------------------------------------------------------" << std::endl;
        std::cout << " Error when extracting MatrixDouble: The smaller MatrixDouble is out of range!" << std::endl
                  << std::endl;
        std::cout << "Extracted MatrixDouble: " << std::endl;
        target.printWithPrecision();
        std::cout << std::endl;
        std::cout << " AREA REQUESTED: " << std::endl;
        std::cout << "   -> First Row: " << firstRow << std::endl;
        std::cout << "   -> Last Row: " << static_cast<long long>(firstRow) + nRowsArea - 1 << std::endl;
        std::cout << "   -> First Row: " << firstCol << std::endl;
        std::cout << "   -> Last Row: " << static_cast<long long>(firstCol) + nColsArea - 1 << std::endl;
        std::cout << " --------------------------------------------------------" << std::endl;
        fail(Stop::KeyThenAtOnce, "HIT RETURN\n");  // ends at once, without the exit listing
    }
    target.resizeAndFill(nRowsArea, nColsArea, -1.0);
    const bool trace = getTestFlag(TestFlag::HydrologyTranslationTable) == 1;
    for (int i = firstRow; i < firstRow + nRowsArea; ++i)
        for (int j = firstCol; j < firstCol + nColsArea; ++j) {
            const double v = getValue(i, j);
            target.setValue(i - firstRow, j - firstCol, v);
            if (trace)
                std::cout << "setting: [" << i - firstRow << "] [" << j - firstCol << "] --> [" << v << "]"
                          << std::endl;
        }
    return firstRow + nRowsArea;
}

// Row 0 of corners holds the first and last row, row 1 the first and last column, both ends
// included. With 2, 4 in row 0 and 1, 3 in row 1, the block starts at (2, 1), has 4 - 2 + 1 = 3
// rows and 3 - 1 + 1 = 3 columns, and the call returns 5.
int MatrixDouble::extractArea(MatrixDouble& target, const MatrixDouble& corners) const {
    const int firstRow = truncToInt(corners.getValue(0, 0));
    const int firstCol = truncToInt(corners.getValue(1, 0));
    const int nRowsArea = clampToInt(static_cast<long long>(truncToInt(corners.getValue(0, 1))) - firstRow + 1);
    const int nColsArea = clampToInt(static_cast<long long>(truncToInt(corners.getValue(1, 1))) - firstCol + 1);
    // The corners have been read into ints by now, so target may be the same matrix as corners.
    return extractArea(target, firstRow, firstCol, nRowsArea, nColsArea);
}

// Collects the rows whose numbers are listed in ACTIVE, in the listed order. A number that occurs
// twice gives the row twice, and one outside the matrix stops in extractRow.
void MatrixDouble::mextract(const MatrixDouble& ACTIVE, MatrixDouble& target) const {
    // target is emptied before anything is read, which would lose the source or the list if it
    // were one of them.
    if (&target == this || &target == &ACTIVE) {
        MatrixDouble result;
        mextract(ACTIVE, result);
        target = std::move(result);
        return;
    }
    target.deallocate();
    if (ACTIVE.minDimension() > 1) {
        std::ostringstream text;
        text << "ERROR IN FUNCTION mextract: MatrixDouble ACTIVE should be (1,n)-vector" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // One row buffer serves all passes: extractRow sizes it to 1 x nCols and appendRow copies its
    // values into target. The first append sets the width of target, which depends on target being
    // empty after deallocate.
    MatrixDouble row;
    for (int i = 0; i < ACTIVE.length(); ++i) {
        extractRow(truncToInt(ACTIVE.getValue(i)), row);
        target.appendRow(row);
    }
}

// ---- copying rows and columns between matrices --------------------------------------

namespace {
// The copy stops; `head` (with its line end) comes first when the caller
// names the function.
[[noreturn]] void stopNegativeRow(const std::string& head = {}) {
    std::ostringstream text;
    text << head << "Error when copying MatrixDouble row: Original and target row must be non-negative!\n" << std::endl;
    failOnScreenAndLogged(Stop::KeyThenListed, text.str());
}

// The text in which names the index that failed and must bring its own line end. copyRow uses this
// for both its source and its target index.
[[noreturn]] void stopRowOutOfRange(const char* which, const MatrixDouble& m, int index) {
    std::ostringstream text;
    text << "Error: Matrix dimension not correct\n"
         << which << "Matrix has dimensions[" << m.rows() << ", " << m.cols() << "],"
         << " Passed: [" << index << "]\n";
    failOnScreenAndLogged(Stop::KeyThenListed, text.str());
}

[[noreturn]] void stopTargetRowOutOfRange(const MatrixDouble& target, int to, const std::string& head = {}) {
    std::ostringstream text;
    text << head
         << "Error: Matrix dimension not correct\n"
            "Passed target row out of range\n"
         << "Target MatrixDouble has dimensions[" << target.rows() << ", " << target.cols() << "],"
         << " Passed: [" << to << "]\n";
    failOnScreenAndLogged(Stop::KeyThenListed, text.str());
}
}  // namespace

void MatrixDouble::copyRow(int from, int to) {
    if (from >= nRows) stopRowOutOfRange("Passed original row out of range\n", *this, from);
    if (to >= nRows) stopRowOutOfRange("Passed target row out of range\n", *this, to);
    if (from < 0 || to < 0) stopNegativeRow();
    // Equal indices leave nothing to copy. Two different rows never share cells, so the block copy
    // below has no overlap to deal with.
    if (from == to) return;
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset(from, 0)), nCols,
                data.begin() + static_cast<std::ptrdiff_t>(offset(to, 0)));
}

// Copies one row into a row that already exists in target. Both matrices need the same number of
// columns, while their row counts may differ.
void MatrixDouble::copyRowTo(int from, MatrixDouble& target, int to) const {
    if (from >= nRows) stopRowOutOfRange("Passed original row out of range\n", *this, from);
    if (nCols != target.cols()) {
        std::ostringstream text;
        text << "Error: Matrix dimension not correct\n"
                "Attempting to copy row from one MatrixDouble into another\n"
                "Matrix columns don't match: "
             << std::endl;
        text << "\t\t Source: cols [" << nCols << "]," << std::endl;
        text << "\t\t Target: cols [" << target.cols() << "],";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    if (to >= target.rows()) stopTargetRowOutOfRange(target, to);
    if (from < 0 || to < 0) stopNegativeRow();
    // Within one matrix the work goes to copyRow, which copies the whole row as a block and skips
    // the case from == to.
    if (&target == this) return const_cast<MatrixDouble&>(target).copyRow(from, to);
    for (int c = 0; c < nCols; ++c) target.setValue(to, c, cell(from, c));
}

// Writes column oC of this matrix as row tR of mTarg, so the row count here has to equal the
// column count there.
void MatrixDouble::copyCol2Row(int oC, MatrixDouble& mTarg, int tR) const {
    const char* const head =
        " Transposed copy function <MatrixDouble::copyCol2Row(int oC, MatrixDouble& mTarg, int tR)>";
    if (oC >= nCols) {
        std::ostringstream text;
        text << head << std::endl;
        text << "Error: Matrix dimension not correct\nPassed original row out of range\n"
             << "Matrix has dimensions[" << nRows << ", " << nCols << "],"
             << " Passed column: [" << oC << "]\n";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    if (nRows != mTarg.cols()) {
        std::ostringstream text;
        text << head << std::endl;
        text << "Error: Matrix dimension not correct\n"
                "Attempting to copy row from one MatrixDouble into another\n"
                "Matrix columns don't match: "
             << std::endl;
        text << "\t\t Source: rows [" << nRows << "]," << std::endl;
        text << "\t\t Target: cols [" << mTarg.cols() << "],";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    if (tR >= mTarg.rows()) {
        stopTargetRowOutOfRange(mTarg, tR, std::string(head) + "\n");
    }
    if (oC < 0 || tR < 0) {
        stopNegativeRow(std::string(head) + "\n");
    }
    // Inside one matrix the row written and the column read cross at (tR, oC). With rows 1, 2 and
    // 3, 4, oC = 0 and tR = 1, the first step would overwrite the 3 with 1 and the second would
    // read that 1. The copy makes row 1 come out as 1, 3.
    if (&mTarg == this) {
        const MatrixDouble source(*this);
        return source.copyCol2Row(oC, mTarg, tR);
    }
    for (int r = 0; r < nRows; ++r) mTarg.setValue(tR, r, cell(r, oC));
}

void MatrixDouble::copyColTo(int oC, MatrixDouble& target, int tC) const {
    const char* error = nullptr;
    // The tests form a chain, so just the first failing one is reported, with the row counts
    // checked before the column indices.
    if (nRows != target.rows())
        error = "Error 1: Matrix dimension not correct\n";
    else if (oC >= nCols)
        error = "Error 2: Matrix dimension not correct\n";
    else if (tC >= target.cols())
        error = "Error 4: Matrix dimension not correct\nPassed target row out of range\n";
    if (error != nullptr) {
        std::ostringstream text;
        text << " Copy function <MatrixDouble::copyCol2Row(int oC, MatrixDouble& mTarg, int tC)>" << std::endl;
        text << error << "Attempting to copy col from one MatrixDouble into another\n"
             << "Original Matrix has dimensions[" << nRows << ", " << nCols << "],"
             << "Target Matrix has dimensions[" << target.rows() << ", " << target.cols() << "],"
             << " Passed column: [" << oC << "][" << tC << "]\n";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    if (oC < 0 || tC < 0) {
        std::ostringstream text;
        text << " Transposed copy function <MatrixDouble::copyCol2Row(int oC, MatrixDouble& mTarg, "
                "int tR)>"
             << std::endl;
        text << "Error  5 when copying MatrixDouble row: Original and target row must be non-negative!\n" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // No copy is needed when target is this matrix: each pass reads and writes within one row, so
    // no later pass reads a cell that was already written.
    for (int r = 0; r < nRows; ++r) target.setValue(r, tC, getValue(r, oC));
}

namespace {
// Shared body of the two row copies into a wider matrix; name serves only for the message. The
// same row index is used on both sides, and only the column is shifted.
void placeRow(const MatrixDouble& source, int row, int startCol, MatrixDouble& full, const char* name) {
    const long long needed = static_cast<long long>(startCol) + source.cols();
    if (full.cols() < needed) {
        std::cout << "Error in function <void MatrixDouble::" << name << ">" << std::endl << std::endl;
        std::cout << "Larger MatrixDouble needs at least this number of columns: " << needed << std::endl << std::endl;
        std::cout << "It has size: " << full.cols() << std::endl;
    }
    // With row 2, startCol 5 and a source of 3 columns, the values land in (2, 5), (2, 6) and (2,
    // 7), which is why needed comes to 8.
    for (int i = 0; i < source.cols(); ++i)
        full.setValue(row, clampToInt(static_cast<long long>(startCol) + i), source.getValue(row, i));
}
}  // namespace

void MatrixDouble::copyToLargerMatrix(int row, int startCol, MatrixDouble& full) const {
    placeRow(*this, row, startCol, full, "copyToLargerMatrix");
}

void MatrixDouble::copyOneRowToLargerMatrix(int row, int startCol, MatrixDouble& full) const {
    placeRow(*this, row, startCol, full, "copyOneRowToLargerMatrix");
}

// Without a row argument there is only row 0 to copy, from row 0 of this matrix into row 0 of
// fullVector. A target with several rows is refused because the caller has to say which one is
// meant.
void MatrixDouble::copyToLargerMatrix(int startCol, MatrixDouble& fullVector) const {
    if (!fullVector.isVector()) {
        std::ostringstream text;
        text << "Error in function <void MatrixDouble::copyToLargerMatrix(startCol, MatrixDouble& "
                "fullVector)>"
             << std::endl
             << std::endl;
        text << "ERROR: Need value for row in larger MatrixDouble!" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    copyToLargerMatrix(0, startCol, fullVector);
}

// The column version of placeRow: col is the same on both sides and the rows are shifted by
// startRow. With startRow 4 and 3 rows, the target rows are 4, 5 and 6.
void MatrixDouble::copyOneColToLargerMatrix(int col, int startRow, MatrixDouble& full) const {
    const long long needed = static_cast<long long>(startRow) + nRows;
    if (full.rows() < needed) {
        std::cout << "Error in function <void MatrixDouble::copyOneColToLargerMatrix>" << std::endl << std::endl;
        std::cout << "Larger MatrixDouble needs at least this number of rows: " << needed << std::endl << std::endl;
        std::cout << "It has size: " << full.rows() << std::endl;
    }
    for (int i = 0; i < nRows; ++i)
        full.setValue(clampToInt(static_cast<long long>(startRow) + i), col, getValue(i, col));
}

// ---- arithmetic ----------------------------------------------------------------------

namespace {
bool sameSize(const MatrixDouble& a, const MatrixDouble& b) { return a.rows() == b.rows() && a.cols() == b.cols(); }

// The size message of the elementwise operations.
enum class ElementwiseKind { Multiply, Add, Subtract, Divide };

// Takes the operands rather than this matrix, because the size check concerns a and b; the result
// is resized to fit them later.
[[noreturn]] void stopElementwiseSize(ElementwiseKind kind, const MatrixDouble& a, const MatrixDouble& b) {
    std::ostringstream text;
    if (kind == ElementwiseKind::Subtract) {
        const double diff = static_cast<double>(a.cols() - b.cols());
        text << "FirstValue:" << diff << std::endl;
        text << "SecodnValue:" << diff << std::endl;
        text << "Error during elementwise MatrixDouble division: \nMatrix dimension must aggree\n"
             << "\t"
             << "First Matrix has dimensions [" << a.rows() << ", " << a.cols() << "]," << std::endl;
        text << "\t"
             << "SecondMatrix has dimensions [" << b.rows() << ", " << b.cols() << "]" << std::endl;
    } else {
        text << (kind == ElementwiseKind::Multiply
                     ? "Error during elementwise MatrixDouble multiplication: \nMatrix dimension must aggree\n"
                     : "Error during elementwise MatrixDouble division: \nMatrix dimension must aggree\n")
             << "First Matrix has dimensions[" << a.rows() << ", " << a.cols() << "],"
             << "SecondMatrix has dimensions[" << b.rows() << ", " << b.cols() << "]" << std::endl;
    }
    failOnScreenAndLogged(Stop::KeyThenListed, text.str());
}

[[noreturn]] void stopInPlaceSize(const MatrixDouble& self, const MatrixDouble& m, bool withSizes) {
    std::ostringstream text;
    text << "Fehler: Matrixdimensionen nicht identisch\n" << std::endl;
    if (withSizes) {
        text << "THIS MatrixDouble size: " << std::endl;
        text << matrix_detail::sizeLine(self.rows(), self.cols());
        text << "New MatrixDouble size: " << std::endl;
        text << matrix_detail::sizeLine(m.rows(), m.cols());
    }
    failOnScreenAndLogged(Stop::KeyThenListed, text.str());
}
}  // namespace

// Common loop of the elementwise operations, writing op(a, b) into this matrix. A cell that holds
// its matrix's empty value makes the result emptyA, even when it was b's cell that was empty. The
// template body sits in this source file, so operations using it have to be defined here too.
template <class Op>
void MatrixDouble::combineCells(const MatrixDouble& a, const MatrixDouble& b, double emptyA, double emptyB,
                                bool divisorCheck, Op op) {
    // Only b is compared, so callers must have checked that a and b have the same size. It also
    // follows that no resize happens when a or b is this matrix, and their values are still there
    // to be read.
    if (!sameSize(*this, b)) resize(b.rows(), b.cols());
    // a and b may be this matrix itself: each cell is read before it is written.
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c) {
            const double av = a.cell(r, c);
            const double bv = b.cell(r, c);
            // Empty values are matched exactly. With divisorCheck, a divisor of 0.000001 or less
            // in size also counts as empty: for emptyA = -1, dividing 6 by 0.0000005 stores -1
            // instead of 12000000. A NaN divisor fails the same comparison and gives emptyA as
            // well.
            const bool carry = av != emptyA && bv != emptyB && (!divisorCheck || std::fabs(bv) > 1e-6);
            cell(r, c) = carry ? op(av, bv) : emptyA;
        }
}

MatrixDouble& MatrixDouble::operator+=(const MatrixDouble& m) {
    if (!sameSize(*this, m)) stopInPlaceSize(*this, m, false);
    // Equal shapes mean equal positions in data, so one flat loop is enough. Adding a matrix to
    // itself works, since each cell is read before it is written. Empty values are not recognised
    // here, in contrast to addElementwise.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] += m.data[i];
    return *this;
}

MatrixDouble& MatrixDouble::operator-=(const MatrixDouble& m) {
    if (!sameSize(*this, m)) stopInPlaceSize(*this, m, false);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] -= m.data[i];
    return *this;
}

// Multiplies cell by cell and is no matrix product, so both shapes must be identical.
MatrixDouble& MatrixDouble::operator*=(const MatrixDouble& m) {
    if (!sameSize(*this, m)) stopInPlaceSize(*this, m, true);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] *= m.data[i];
    return *this;
}

MatrixDouble& MatrixDouble::scale(double x) {
    for (double& v : data) v *= x;
    return *this;
}

// Like scale, but stops on a matrix without cells, which scale passes over silently.
void MatrixDouble::multiplyScalar(double x) {
    if (nRows == 0 || nCols == 0) {
        std::ostringstream text;
        text << "Error: Matrix dimension dont allow scalar multiplication\n"
             << "Matrix has dimensions[" << nRows << ", " << nCols << "]";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    if (x == 1.0) return;
    // Writing zeros directly also clears NaN and infinite cells, which would turn into or remain
    // NaN if multiplied by 0.
    if (x == 0.0) {
        fill(0.0);
        return;
    }
    scale(x);
}

void MatrixDouble::multiplyElementwise(const MatrixDouble& a, const MatrixDouble& b) {
    if (!sameSize(a, b)) stopElementwiseSize(ElementwiseKind::Multiply, a, b);
    // No empty value: NaN never equals a cell, so every product is taken.
    const double none = std::nan("");
    combineCells(a, b, none, none, false, [](double x, double y) { return x * y; });
}

// The int empty values become doubles in combineCells and match only cells that hold exactly that
// number. With emptyA = -1 and emptyB = 0, the pair 5 and 0 gives -1, not 0.
void MatrixDouble::multiplyElementwise(const MatrixDouble& a, const MatrixDouble& b, int emptyA, int emptyB) {
    if (!sameSize(a, b)) stopElementwiseSize(ElementwiseKind::Multiply, a, b);
    combineCells(a, b, emptyA, emptyB, false, [](double x, double y) { return x * y; });
}

void MatrixDouble::addElementwise(const MatrixDouble& a, const MatrixDouble& b, int emptyA, int emptyB) {
    if (!sameSize(a, b)) stopElementwiseSize(ElementwiseKind::Add, a, b);
    combineCells(a, b, emptyA, emptyB, false, [](double x, double y) { return x + y; });
}

// The order counts: the result is a minus b, and empty cells come out as emptyA.
void MatrixDouble::subtractElementwise(const MatrixDouble& a, const MatrixDouble& b, int emptyA, int emptyB) {
    if (!sameSize(a, b)) stopElementwiseSize(ElementwiseKind::Subtract, a, b);
    combineCells(a, b, emptyA, emptyB, false, [](double x, double y) { return x - y; });
}

// Passes true for divisorCheck, the only operation here to do so, which keeps divisors at or near
// zero from producing infinite or huge results.
void MatrixDouble::divideElementwise(const MatrixDouble& a, const MatrixDouble& b, int emptyA, int emptyB) {
    if (!sameSize(a, b)) stopElementwiseSize(ElementwiseKind::Divide, a, b);
    combineCells(a, b, emptyA, emptyB, true, [](double x, double y) { return x / y; });
}

// Adds column pCol of matPassed onto column thisCol of this matrix, row by row. The values already
// in thisCol are kept as the starting sum, and the other columns stay as they are.
void MatrixDouble::addColValues(int pCol, int thisCol, const MatrixDouble& matPassed) {
    const char* const head =
        " ERROR In <void MatrixDouble::addColValues(int pCol, int thisCol, MatrixDouble& matPassed)>";
    if (nRows != matPassed.rows()) {
        std::ostringstream text;
        text << head << std::endl;
        text << " THIS  MatrixDouble and MatrixDouble passed must have same number of rows!" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    if (pCol >= matPassed.cols()) {
        std::ostringstream text;
        text << head << std::endl;
        text << " In MatrixDouble passed, trying to access column '" << pCol << "' (C++-notation)" << std::endl;
        text << " Number of available columns:              '" << matPassed.cols() << "' (total notation)" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    if (thisCol >= nCols) {
        std::ostringstream text;
        text << head << std::endl;
        text << " In THIS MatrixDouble, trying to access column '" << thisCol << "' (C++-notation)" << std::endl;
        text << " Number of available columns:              '" << nCols << "' (total notation)" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    for (int i = 0; i < nRows; ++i) addValue(i, thisCol, matPassed.getValue(i, pCol));
}

// Treats column 0 as row positions and column 1 as column positions, and moves them all by the
// same offset. Other columns are left alone.
void MatrixDouble::shiftPosMat(int dRow, int dCol) {
    if (getTestFlag(TestFlag::VerboseDebugging) == 1) {
        std::cout << "\t\tShifting posmat by: " << std::endl;
        std::cout << "        row: " << dRow << std::endl;
        std::cout << "        col: " << dCol << std::endl;
    }
    for (int i = 0; i < nRows; ++i) {
        // The fraction is dropped towards zero before the shift: 3.7 moved by 2 becomes 5, and
        // -1.5 moved by 2 becomes 1. The sum is formed in double, so it cannot overflow an int.
        setValue(i, 0, dRow + std::trunc(getValue(i, 0)));
        setValue(i, 1, dCol + std::trunc(getValue(i, 1)));
    }
}

// Searches from the top for a row whose columns 0 to 3 match the four keys and returns the first
// one, so later duplicates are not seen. The result is -1 if there is none, which callers must
// test before using it as an index.
int MatrixDouble::findRowWith4Keys(int k0, int k1, int k2, int k3) const {
    using matrix_detail::truncEquals;
    for (int r = 0; r < nRows; ++r)
        if (truncEquals(getValue(r, 0), k0) && truncEquals(getValue(r, 1), k1) && truncEquals(getValue(r, 2), k2) &&
            truncEquals(getValue(r, 3), k3))
            return r;
    return -1;
}

// Joins two tables on the keys in their columns 0 to 3 and adds the value found to targetCol of
// this matrix. valueCol counts columns in lookup, targetCol columns here. Each row starts a new
// search from the top of lookup, so the cost grows with the product of both row counts.
void MatrixDouble::addLookedUpValues(int valueCol, int targetCol, const MatrixDouble& lookup) {
    double x = -1;
    for (int i = 0; i < nRows; ++i) {
        const int k0 = truncToInt(getValue(i, 0));
        const int k1 = truncToInt(getValue(i, 1));
        const int k2 = truncToInt(getValue(i, 2));
        const int k3 = truncToInt(getValue(i, 3));
        const int l = lookup.findRowWith4Keys(k0, k1, k2, k3);
        if (l == -1)
            std::cout << " not found: " << k0 << " / " << k1 << " / " << k2 << " / " << k3 << std::endl;
        else
            x = lookup.getValue(l, valueCol);
        addValue(i, targetCol, x);
    }
}
