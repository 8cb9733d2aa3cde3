// MatrixDouble: storage, allocation, dimension queries and single-cell access.
#include "utilities/MatrixDouble.h"

#include <cstdio>
#include <iostream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/MatrixDoubleSupport.h"
#include "utilities/MemoryLimit.h"

namespace {
// Cells are held in one row-major vector, and two counts, rows and columns, say how it is read;
// the code here keeps the three in step. The constructors taking a shape or a source to copy, and
// the resize calls, go through allocate, which drops the old content, rejects shapes below 1 and
// passes on to storeShape. Accessors taking one index first decide whether the matrix is a row or
// a column, then call the form with two indices, where the bounds are checked. Violations end in
// the stop functions, which put together the message and do not return to the caller.
const char* const kAccessRule = "-----------------------------------------------------";

// "r, c" as the access messages show a cell.
std::string cellText(int r, int c) { return std::to_string(r) + ", " + std::to_string(c); }
}  // namespace

std::string MatrixDouble::dimensions() const { return cellText(nRows, nCols); }

// ---- construction and release -------------------------------------------

MatrixDouble::MatrixDouble(int r, int c) { resize(r, c); }

// The resize must come first, as it sets the counts that bound the loop and the storage that
// setValue writes to. Since it ends in allocate, the source needs at least one row and one column:
// copying a 0 x 0 matrix stops the run.
MatrixDouble::MatrixDouble(const MatrixDouble& other) {
    resize(other.rows(), other.cols());
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c) setValue(r, c, other.getValue(r, c));
}

// Moving the vector leaves the source's counts as they were, so they are zeroed by hand. With the
// old counts, inside() would still accept cells of the source that its vector no longer holds.
MatrixDouble::MatrixDouble(MatrixDouble&& other) noexcept
    : data(std::move(other.data)), nRows(other.nRows), nCols(other.nCols) {
    other.data.clear();
    other.nRows = 0;
    other.nCols = 0;
}

MatrixDouble& MatrixDouble::operator=(MatrixDouble&& other) noexcept {
    // Without this test, moving a matrix onto itself would clear its own data and counts further
    // down.
    if (this != &other) {
        data = std::move(other.data);
        nRows = other.nRows;
        nCols = other.nCols;
        other.data.clear();
        other.nRows = 0;
        other.nCols = 0;
    }
    return *this;
}

void MatrixDouble::initEmpty() {
    data.clear();
    nRows = 0;
    nCols = 0;
}

// ---- allocation -------------------------------------------------------------

void MatrixDouble::storeShape(int r, int c) {
    // A size read from a file can ask for more than the machine holds; such a
    // size is refused before anything is allocated, since filling it would get
    // the process killed instead of stopping it with a message.
    const std::size_t cells = static_cast<std::size_t>(r) * static_cast<std::size_t>(c);
    // The count is multiplied as size_t because the product can exceed an int: 50000 x 50000 gives
    // 2500000000 cells. The casts need r and c not to be negative, which allocate has checked
    // before calling.
    if (!fitsInAvailableMemory(cells, sizeof(double))) {
        std::ostringstream text;
        text << "Error: Not enough memory\n" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // The request can still fail after the check above: bad_alloc when the memory is refused,
    // length_error when the count exceeds what a vector can hold. Both end in the same message.
    try {
        data.assign(static_cast<std::size_t>(r) * static_cast<std::size_t>(c), 0.0);
    } catch (const std::bad_alloc&) {
        std::ostringstream text;
        text << "Error: Not enough memory\n" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    } catch (const std::length_error&) {
        std::ostringstream text;
        text << "Error: Not enough memory\n" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // The counts change only after the storage exists, so inside() does not admit cells the vector
    // lacks.
    nRows = r;
    nCols = c;
}

void MatrixDouble::allocate(int r, int c) {
    // Kept because deallocate sets the counts to 0, while the messages below still report the
    // former shape.
    const int oldRows = nRows;
    const int oldCols = nCols;
    const bool trace = getTestFlag(TestFlag::VerboseDebugging) == 1;
    if (oldRows != 0 || oldCols != 0) {
        if (trace) {
            std::cout << " ---> Old Matrix dimensions before allocation: " << std::endl;
            std::cout << " rows: " << oldRows << std::endl;
            std::cout << " cols: " << oldCols << std::endl;
        }
        deallocate();
        if (trace) std::cout << " ---> Deallocating  MatrixDouble before re-allocation" << std::endl;
    }
    // A zero or negative dimension stops the run, so an empty matrix cannot be requested through
    // here; clear, deallocate and initEmpty produce that state. The old content is already gone at
    // this point.
    if (r < 1 || c < 1) {
        std::cout << " ---> Old Matrix dimensions before allocation: " << std::endl;
        std::cout << " rows: " << oldRows << std::endl;
        std::cout << " cols: " << oldCols << std::endl;
        std::cout << " ----------------------_" << std::endl;
        std::cout.flush();
        fail(Stop::Listed, "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[%d, %d ]\n", r, c);
    }
    storeShape(r, c);
    if (trace) {
        std::cout << "In MatrixDouble.allocate(): " << std::endl;
        std::cout << "     Num Cols: " << c << "         (before: " << oldCols << ")" << std::endl;
        std::cout << "     Num Rows: " << r << "         (before: " << oldRows << ")" << std::endl;
    }
}

void MatrixDouble::resize(int r, int c) { allocate(r, c); }
void MatrixDouble::resizeVector(int n) { allocate(n, 1); }

void MatrixDouble::resizeAndFill(int r, int c, double value) {
    allocate(r, c);
    fill(value);
}

// The counts are passed by value, so m may be this matrix itself: a 3 x 4 matrix then stays 3 x 4
// with all cells 0.
void MatrixDouble::resizeLike(const MatrixDouble& m) { allocate(m.rows(), m.cols()); }

void MatrixDouble::deallocate() {
    // Swapping with a temporary hands the memory back when the temporary is destroyed; clear() on
    // the vector would keep its capacity.
    std::vector<double>().swap(data);
    nRows = 0;
    nCols = 0;
}

void MatrixDouble::clear() { deallocate(); }

// ---- failure messages shared by the cell operations -----------------------

void MatrixDouble::stopCellOutside(const char* firstPiece, int r, int c) const {
    failOnScreenAndLogged(Stop::KeyThenListed,
                          std::string(firstPiece) + "Passing non-valid number of lines or columns\n" +
                              "Matrix has dimensions[" + dimensions() + "]," + " Passed: [" + cellText(r, c) + "]\n");
}

// With describeEmpty set, a matrix with a zero dimension is reported as not initialized; otherwise
// the general hint is given whatever the shape.
void MatrixDouble::stopNotVector(bool describeEmpty) const {
    failOnScreenAndLogged(Stop::Listed,
                          std::string(" ACCESSING NON-VECTOR MATRIX WITH ONLY ONE POSITION. Ambiguous!\n") +
                              " Dimensions: [" + dimensions() + "].\n" +
                              (describeEmpty && (nRows == 0 || nCols == 0)
                                   ? " Matrix has not been initialized!"
                                   : " At least one should be <1>, or call <getValue> with two arguments") +
                              "\n");
}

void MatrixDouble::stopAmbiguousTarget() const {
    failOnScreenAndLogged(Stop::Listed, std::string("The target vector is ambiguous!\n") + " Dimensions: [" +
                                            dimensions() + "].\n" + " At least one should be <1>\n");
}

// ---- single-cell access ---------------------------------------------------------

void MatrixDouble::stopReadOutside(int z, int s) const {
    if (nRows == 0 && nCols == 0)
        failOnScreenAndLogged(Stop::KeyThenListed, std::string(kAccessRule) +
                                                       "\nError <MatrixDouble::wert_holen (int z, int s) const>: "
                                                       "\nMatrix not yet initialized!\n\n" +
                                                       " Passed: [" + cellText(z, s) + "]\n");
    failOnScreenAndLogged(Stop::KeyThenListed,
                          std::string(kAccessRule) +
                              "\nError <MatrixDouble::wert_holen (int z, int s) const>: \nMatrix dimension "
                              "not correct\n" +
                              "Passing non-valid number of lines or columns\n" + "Matrix has dimensions[" +
                              dimensions() + "]," + " Passed: [" + cellText(z, s) +
                              "] (NOTE: C++-convention starts counting with ZERO here!)\n");
}

// In a 1 x 5 matrix index 3 reads cell (0, 3), in a 5 x 1 matrix cell (3, 0). A 1 x 1 matrix takes
// the row branch, where only index 0 is valid.
double MatrixDouble::getValue(int i) const {
    if (nRows == 1) return getValue(0, i);
    if (nCols == 1) return getValue(i, 0);
    stopNotVector(true);
}

void MatrixDouble::setValueAt(int r, int c, double val) { setValue(r, c, val); }

void MatrixDouble::setVectorValue(int i, double val) {
    if (nRows == 1) return setValue(0, i, val);
    if (nCols == 1) return setValue(i, 0, val);
    stopNotVector(false);
}

void MatrixDouble::incrementValue(int z, int s) { addValue(z, s, 1.0); }

void MatrixDouble::addVectorValue(int i, double wert) {
    if (nRows == 1) return addValue(0, i, wert);
    if (nCols == 1) return addValue(i, 0, wert);
    stopAmbiguousTarget();
}

void MatrixDouble::divideValue(int z, int s, double wert) {
    if (!inside(z, s))
        stopCellOutside(
            "Error in <MatrixDouble::divideValue(int z, int s, double wert)>: \nMatrix dimension "
            "not correct\n",
            z, s);
    // A wert of 0 is not refused here, unlike in wert_dividieren; the result follows the
    // floating-point rules.
    cell(z, s) /= wert;
}

void MatrixDouble::divideVectorValue(int i, double wert) {
    if (nRows == 1) return divideValue(0, i, wert);
    if (nCols == 1) return divideValue(i, 0, wert);
    stopAmbiguousTarget();
}

void MatrixDouble::wert_multiplizieren(int z, int s, double wert) {
    if (!inside(z, s))
        stopCellOutside(
            "Error <MatrixDouble::wert_multiplizieren(int z, int s, double wert)>: \nMatrix "
            "dimension not correct\n",
            z, s);
    if (wert == 1.0) return;
    double& v = cell(z, s);
    // A cell holding 0 stays 0 even for an infinite or NaN factor, where the product would be NaN.
    if (v == 0.0) return;
    // A factor of 0 stores a plain 0: -3 times 0 would give negative zero, and an infinite cell
    // NaN.
    v = (wert == 0.0) ? 0.0 : v * wert;
}

void MatrixDouble::wert_dividieren(int z, int s, double wert) {
    if (!inside(z, s))
        stopCellOutside(
            "Error <MatrixDouble::wert_dividieren(int z, int s, double wert)>: \nMatrix dimension "
            "not correct\n",
            z, s);
    // Also true for negative zero. The index check runs first, so a cell outside is reported as
    // such even when wert is 0.
    if (wert == 0.0) {
        std::ostringstream text;
        text << "Fehler: Division durch Null fuer Matrixelement\n" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    cell(z, s) /= wert;
}
