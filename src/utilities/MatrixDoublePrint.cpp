// MatrixDouble: printing to standard output, transfer logs and string forms.
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/MatrixDouble.h"
#include "utilities/MatrixDoubleSupport.h"
#include "utilities/NumericHelpers.h"

using matrix_detail::truncToInt;

namespace {

// Builds the common head of the German messages. secondLine must bring its own line break, and the
// text ends open after "],", so a caller appends the passed index and the final line break. A 3 by
// 4 matrix gives "Dimension[3, 4],".
std::string germanDims(const MatrixDouble& m, const char* secondLine) {
    return std::string("Fehler: Matrixdimension nicht korrekt\n") + secondLine + "Matrix hat die Dimension[" +
           std::to_string(m.rows()) + ", " + std::to_string(m.cols()) + "],";
}

}  // namespace

// ---- whole matrix and sizes ---------------------------------------------------

void MatrixDouble::printAll() const {
    // Cells are printed with "%f", so six decimals and no row numbers. A matrix without rows
    // prints just the closing blank line.
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nCols; ++c) std::printf("%f ", cell(r, c));
        std::printf("\n");
    }
    std::printf("\n");
}

void MatrixDouble::printMatrix() const { printAll(); }
// Unlike printMatrix(), which prints bare cells, this route goes through the row printers, so each
// line starts with its row number and whole numbers lose their decimals.
void MatrixDouble::printWithPrecision() const { printRowsPrecision(2); }
void MatrixDouble::printDefault() const { printWithPrecision(); }

// Each row is printed over its full width. With rows but no columns the range becomes 0 to -1,
// which the column check of the row printer rejects, so the run stops instead of printing empty
// lines.
void MatrixDouble::printRowsPrecision(int p) const {
    for (int r = 0; r < nRows; ++r) printRowPrecision(r, p);
}

void MatrixDouble::printTabbed() const {
    for (int r = 0; r < nRows; ++r) {
        // The stream's own number format applies here, by default six significant digits, so
        // 1234.5678 appears as 1234.57, whereas printAll() would show 1234.567800.
        for (int c = 0; c < nCols; ++c) std::cout << getValue(r, c) << "\t";
        std::cout << std::endl;
    }
}

void MatrixDouble::printTabbed(int, int) const { printTabbed(); }

void MatrixDouble::printSize() const { std::cout << matrix_detail::sizeLine(nRows, nCols) << std::flush; }

void MatrixDouble::printNonEqual(double x) const {
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c) {
            const double v = getValue(r, c);
            // A not-a-number cell equals nothing, so it is listed for each x, even when x is
            // itself not a number.
            if (!(v == x)) std::cout << "\t\t" << r << "\t" << c << "\t" << v << std::endl;
        }
}

// ---- rows --------------------------------------------------------------------------

// The two checks of the row printers: the row (with a key press) and the
// range of columns (without).
void MatrixDouble::checkPrintRow(int row) const {
    if (row < 0 || row >= nRows) {
        failOnScreenAndLogged(Stop::KeyThenListed,
                              germanDims(*this, "Uebergabe einer unzulaessigen Zeilen- und Spaltenzahl\n") +
                                  " Uebergabe Zeile: [" + std::to_string(row) + "]\n");
    }
}

namespace {
void checkPrintColumns(const MatrixDouble& m, int first, int last) {
    // Both ends of the range are inclusive and zero-based. Rejecting last < first also rules out
    // an empty range, so callers may read cell(row, first) without a further test. A matrix with
    // no columns cannot pass.
    if (first < 0 || last >= m.cols() || last < first) {
        std::ostringstream text;
        text << "ERROR WHEN PRINTING MATRIX ROW: Cols passed need to be within bounds. " << std::endl;
        text << "    Passed: " << std::endl;
        text << "          First col for printing: " << first << std::endl;
        text << "          Last  col for printing: " << last << std::endl;
        text << "   Dimensions of *THIS: " << std::endl;
        text << "                            Rows:  " << m.rows() << std::endl;
        text << "                            Cols:  " << m.cols() << std::endl;
        failOnScreenAndLogged(Stop::Listed, text.str());
    }
}

void checkPrintRows(const MatrixDouble& m, int firstRow, int lastRow) {
    // Same inclusive rule as for columns. Without this test a reversed range would skip the
    // caller's loop and print nothing, with no message.
    if (firstRow < 0 || lastRow >= m.rows() || lastRow < firstRow) {
        std::ostringstream text;
        text << "ERROR WHEN PRINTING MATRIX: Rows passed need to be within bounds. " << std::endl;
        text << "    Passed: " << std::endl;
        text << "          First row for printing: " << firstRow << std::endl;
        text << "          Last  row for printing: " << lastRow << std::endl;
        text << "   Dimensions of *THIS: " << std::endl;
        text << "                            Rows:  " << m.rows() << std::endl;
        text << "                            Cols:  " << m.cols() << std::endl;
        failOnScreenAndLogged(Stop::Listed, text.str());
    }
}
}  // namespace

// Builds one line from the inclusive range first to last. The first cell is formatted apart from
// the others because it carries the row label. Row 3 with the cells 2 and 1.5 gives "  3:   2
// 1.50" and a line break.
std::string MatrixDouble::rowToString(int row, int first, int last, int p) const {
    checkPrintRow(row);
    checkPrintColumns(*this, first, last);
    std::string text;
    const double v0 = cell(row, first);
    // The label also shows the kind of the first cell: "3:" stands before a whole number and "3 :"
    // before a fraction.
    if (isWholeInt(v0))
        text += formatText("%3d: %3.0f", row, v0);
    else
        text += formatText("%3d : %3.*f", row, p, v0);
    for (int c = first + 1; c <= last; ++c) {
        const double v = cell(row, c);
        text += formatText(isWholeInt(v) ? " %5.0f" : " %3.2f", v);
    }
    text += "\n";
    return text;
}

// Covers all columns with two decimals. The same range rule holds, so a matrix without columns
// stops the run here.
std::string MatrixDouble::rowToString(int row) const { return rowToString(row, 0, nCols - 1, 2); }

void MatrixDouble::printRowString(int row, int first, int last, int p) const {
    std::cout << rowToString(row, first, last, p);
}

void MatrixDouble::printRowString(int row, int first, int last) const { printRowString(row, first, last, 2); }

void MatrixDouble::printRowPrecision(int row, int p) const { printRowString(row, 0, nCols - 1, p); }
void MatrixDouble::printRowPrecision(int row) const { printRowPrecision(row, 2); }
// With no rows the index becomes -1, and the row check stops the run.
void MatrixDouble::printLastRow() const { printRowString(nRows - 1, 0, nCols - 1); }

// Direct printf twin of rowToString() with wider whole numbers and four decimals for fractions.
// Row 3 with the cells 2 and 1.5 prints "  3:     2 1.5000". Change both if the label layout
// changes.
void MatrixDouble::printRow(int row, int first, int last) const {
    checkPrintRow(row);
    checkPrintColumns(*this, first, last);
    const double v0 = cell(row, first);
    if (isWholeInt(v0))
        std::printf("%3d: %5.0f", row, v0);
    else
        std::printf("%3d : %5.4f", row, v0);
    for (int c = first + 1; c <= last; ++c) {
        const double v = cell(row, c);
        // The format is picked at run time. Both choices must take exactly one double, since that
        // is the argument passed.
        std::printf(isWholeInt(v) ? " %5.0f" : " %5.4f", v);
    }
    std::printf("\n");
}

void MatrixDouble::printRow(int row) const { printRow(row, 0, nCols - 1); }

// The arguments are two corners, row before column, not a row range followed by a column range:
// (0, 1, 2, 3) prints columns 1 to 3 of rows 0 to 2.
void MatrixDouble::printRows(int firstRow, int firstCol, int lastRow, int lastCol, int p) const {
    // The row range is tested before the first line goes out. The columns are tested by each row's
    // own printer, so a bad column range stops the run at the first row.
    checkPrintRows(*this, firstRow, lastRow);
    for (int r = firstRow; r <= lastRow; ++r) printRowString(r, firstCol, lastCol, p);
}

void MatrixDouble::printRows(int firstRow, int firstCol, int lastRow, int lastCol) const {
    printRows(firstRow, firstCol, lastRow, lastCol, 2);
}

// Takes the same corners as printRows() but uses printRow(), so fractions come out with four
// decimals.
void MatrixDouble::printRowsF(int firstRow, int firstCol, int lastRow, int lastCol) const {
    checkPrintRows(*this, firstRow, lastRow);
    for (int r = firstRow; r <= lastRow; ++r) printRow(r, firstCol, lastCol);
}

void MatrixDouble::printRowF(int row) const {
    if (row < 0 || row >= nRows) {
        std::ostringstream text;
        text << "Fehler4: Matrixdimension nicht korrekt\n"
                "Uebergabe einer unzulaessigen Zeilen- und Spaltenzahl\n"
             << "Matrix hat die Dimension[" << nRows << ", " << nCols << "],"
             << " Uebergabe[" << row << "]\n";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // No row label here, and whole numbers keep their six decimals, unlike in printRow().
    for (int c = 0; c < nCols; ++c) std::printf("%f ", cell(row, c));
    std::printf("\n");
}

// ---- columns and cells ----------------------------------------------------------

namespace {
void checkPrintCol(const MatrixDouble& m, int col) {
    if (col < 0 || col >= m.cols()) {
        failOnScreenAndLogged(Stop::KeyThenListed, germanDims(m, "Uebergabe einer unzulaessigen Spaltenzahl\n") +
                                                       " Uebergabe[" + std::to_string(col) + "]\n");
    }
}

// The caller's text in passed must end with an opening bracket, because the column number and the
// closing "]" are added here.
void checkSelectCol(const MatrixDouble& m, int col, const char* passed) {
    if (col < 0 || col >= m.cols()) {
        failOnScreenAndLogged(Stop::KeyThenListed,
                              germanDims(m, "Uebergabe einer unzulaessigen Zeilen- und Spaltenzahl\n") + passed +
                                  std::to_string(col) + "]\n");
    }
}
}  // namespace

void MatrixDouble::printCol(int col) const {
    checkPrintCol(*this, col);
    // The column is laid out sideways, all its cells on one line.
    for (int r = 0; r < nRows; ++r) std::printf("%3.2f ", cell(r, col));
    std::printf("\n");
}

void MatrixDouble::printColF(int col) const {
    checkPrintCol(*this, col);
    // The column number goes out through cout and the cells through printf. The two keep their
    // order because cout is synchronised with stdio by default and endl flushes it.
    std::cout << col << std::endl;
    for (int r = 0; r < nRows; ++r) std::printf("%f ", cell(r, col));
    std::printf("\n");
}

void MatrixDouble::printCellF(int row, int col) const {
    if (row < 0 || row >= nRows || col < 0 || col >= nCols) {
        std::ostringstream text;
        text << "Fehler3: Matrixdimension nicht korrekt\n"
             << "Matrix hat die Dimension[" << nRows << ", " << nCols << "],"
             << " Uebergabe[" << row << ", " << col << "]\n";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // No line break follows, so several calls can build one line.
    std::printf("%f ", cell(row, col));
}

// The second argument changes the meaning: printCol(2) prints column 2, while printCol(2, 0.0)
// prints the full rows whose cell in column 2 is not exactly 0.
void MatrixDouble::printCol(int col, double x) const {
    checkSelectCol(*this, col, " Uebergabe Spalte: [");
    for (int r = 0; r < nRows; ++r)
        if (cell(r, col) != x) printRowPrecision(r);
}

// Picks rows as printCol(col, x) does, but puts a line with row, column and value above each one.
void MatrixDouble::printCell(int col, double x) const {
    checkSelectCol(*this, col, " Uebergabe[");
    for (int r = 0; r < nRows; ++r) {
        const double v = cell(r, col);
        if (v != x) {
            std::printf("Row: %3d  Col: %3d   Val: %3.1f ------------- \n", r, col, v);
            printRowPrecision(r);
        }
    }
}

// ---- transfer logs ------------------------------------------------------------------

void MatrixDouble::print(const std::string& fn, const char* label, int direction, bool details) const {
    // Append mode keeps the earlier entries, so successive transfers add up to one log.
    OutputStream out(fn, std::ios::app);
    if (!out.is_open()) {
        // errno is copied at once, because a later library call may overwrite it. A log that
        // cannot be opened is reported and the method returns, leaving the matrix as it was.
        const int reason = errno;
        matrix_detail::reportUnwritable(fn, "MatrixDouble::print", reason);
        return;
    }
    // The brackets around the choice are needed, since << binds tighter than ?:. Any direction
    // other than 0 or 1 is marked with question marks.
    out << (direction == 0 ? " --> " : direction == 1 ? " <-- " : " ??? ") << label << "\t" << nRows << "\t" << nCols;
    if (length() == 1)
        out << "\t\t" << getValue(0, 0) << std::endl;
    else
        out << std::endl;
    // The cells are listed just for direction 1 and more than one cell. A single value already
    // stands in the head line.
    if (details && direction == 1 && length() > 1) {
        out << " --------------------------" << std::endl;
        if (nRows == 1 || nCols == 1) {
            for (int i = 0; i < length(); ++i) out << "\t" << getValue(i);
            out << std::endl;
        } else {
            int shownRows = nRows;
            int shownCols = nCols;
            // The product is formed as long long so that large dimensions cannot overflow an int.
            // A 14 by 14 matrix has 196 cells and is listed whole; 50 by 4 has 200, so 10 rows and
            // 4 columns are shown.
            if (static_cast<long long>(nRows) * nCols > 199) {
                out << "(maximum first 10 rows, first 20 cols)" << std::endl;
                shownRows = nRows < 10 ? nRows : 10;
                shownCols = nCols < 20 ? nCols : 20;
            }
            for (int r = 0; r < shownRows; ++r) {
                out << "\t\t";
                for (int c = 0; c < shownCols; ++c) out << "\t" << getValue(r, c);
                out << std::endl;
            }
            out << std::endl;
        }
        out << " =============================" << std::endl;
    }
}

void MatrixDouble::printTransfer(const std::string& fn, const char* label, int direction) const {
    OutputStream out(fn, std::ios::app);
    if (!out.is_open()) {
        const int reason = errno;
        matrix_detail::reportUnwritable(fn, "MatrixDouble::printTransfer", reason);
        return;
    }
    out << (direction == 0   ? " >>> Reading MatrixDouble   "
            : direction == 1 ? " <<< Writing MatrixDouble   "
                             : " ??? ")
        << label << "\t" << nRows << "\t" << nCols;
    // A single cell is small enough to log in full. For other sizes just the dimensions are
    // written.
    if (nRows == 1 && nCols == 1) out << "\t(val:)\t" << getValue(0, 0);
    out << std::endl;
}

void MatrixDouble::writeStringToFile(const std::string& fn, const char* text, int) const {
    OutputStream out(fn, std::ios::app);
    if (!out.is_open()) {
        const int reason = errno;
        matrix_detail::reportUnwritable(fn, "MatrixDouble::writeStringToFile", reason);
        return;
    }
    out << text << std::endl;
}

// ---- string forms -------------------------------------------------------------------

std::string MatrixDouble::toString() const {
    if (!isVector()) (void)getValue(0);  // not a vector: the one-index read stops the run
    std::string text;
    for (int i = 0; i < length(); ++i) {
        // Each cell is cut to an integer and taken as one character code, and a code of 0 ends the
        // text early. The cells 72, 105, 0, 33 give "Hi".
        const int code = truncToInt(getValue(i));
        if (code == 0) break;
        text.push_back(static_cast<char>(code));
    }
    return text;
}

// Counterpart of toString(): one character code per row plus a closing 0, so "Hi" becomes the
// column 72, 105, 0. An empty string gives a single row with 0. Earlier contents are replaced.
void MatrixDouble::fromString(const std::string& s) {
    resize(static_cast<int>(s.size()) + 1, 1);
    // Going through signed char makes the stored code the same on platforms where plain char is
    // unsigned: byte 228 is stored as -28, and toString() turns that back into the same byte.
    for (std::size_t i = 0; i < s.size(); ++i)
        setValue(static_cast<int>(i), 0, static_cast<double>(static_cast<signed char>(s[i])));
    setValue(static_cast<int>(s.size()), 0, 0.0);
}

// Changes the matrix: each cell is replaced by the result of round1(0, cell), whether or not the
// trace flag is set. The flag just adds a line for each cell whose value changed.
void MatrixDouble::testStringConversion() {
    const bool trace = getTestFlag(TestFlag::SpatialAllocationOnScreen) == 1;
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c) {
            const double old = getValue(r, c);
            const double now = round1(0, old);
            setValue(r, c, now);
            if (trace && now != old) {
                std::cout << "Double val: " << old << "   as string: ";
                std::printf("%f", old);
                std::cout << " now: " << now << std::endl;
            }
        }
}
