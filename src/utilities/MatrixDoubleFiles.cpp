// MatrixDouble: text file forms. Block readers (plain, sized, header, sparse,
// translation table), whole-matrix writers (plain "%15.4f\t", exact
// "%30.17E\t", transposed, sparse triplets, sized and sparse blocks), row and
// column writers, appending to files and the table header of a position list.
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "base/ErrorChannel.h"
#include "base/InputPlace.h"
#include "base/NumberText.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/MatrixDouble.h"
#include "utilities/MatrixDoubleSupport.h"

using matrix_detail::truncToInt;

namespace {

// The first letter of mode picks the route: "r" goes through openInputFile, any other mode through
// openWrittenFile, whose result is wrapped in a FileHandle. Neither route reports a failure here,
// so each caller tests the handle and reads errno straight afterwards.
FileHandle openFile(const std::string& fn, const char* mode) {
    return mode[0] == 'r' ? openInputFile(fn) : FileHandle(openWrittenFile(fn, mode));
}

// Shared by the value scans and the size checks of the block readers, so that messages about a
// short or broken value block carry the same label.
const char* const kBlockLabel = "reading matrix double";

// Opens fn for reading; a file that cannot be opened stops the run, naming
// the reader.
FileHandle openOrStop(const std::string& fn, const char* where) {
    FileHandle in = openFile(fn, "r");
    if (!in) {
        // errno is copied before anything is printed, because stream output may overwrite it and
        // stopUnreadable needs the reason of the failed open. The other openers in this file keep
        // the same order.
        const int reason = errno;
        std::cout << " Cannot open file: " << fn << std::endl;
        matrix_detail::stopUnreadable(fn, where, reason);
    }
    return in;
}

}  // namespace

// ---- block readers ---------------------------------------------------------------

void MatrixDouble::readValues(FILE* in, const std::string& label) {
    // The number of values read comes from the matrix, not from the file, so the shape must be set
    // beforehand. Values are taken row by row: in a 2 x 3 matrix the fourth value lands in cell
    // (1, 0). A matrix without cells reads nothing.
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c) {
            double v = 0;
            v = scanCheckedDouble(in, label.c_str());
            setValue(r, c, v);
        }
}

void MatrixDouble::readValues(FILE* in) { readValues(in, kBlockLabel); }

// Fills only the upper left block of rowsToRead by colsToRead cells, with values that stand one
// after another in the file. For a 2 x 2 block in a 3 x 4 matrix the next four values go to (0,0),
// (0,1), (1,0) and (1,1). Returns 0 when the block is complete and 1 at the first value that
// cannot be scanned; cells filled before that keep their new values.
int MatrixDouble::readValuesChecked(FILE* in, int rowsToRead, int colsToRead) {
    if (rowsToRead < 1 || colsToRead < 1 || nRows < rowsToRead || nCols < colsToRead) {
        std::ostringstream text;
        text << "Fehler2: Matrixdimension nicht korrekt\n"
             << "Uebergabe einer unzulaessigen Zeilen- und Spaltenzahl\n"
             << "Matrix hat die Dimension[" << nRows << ", " << nCols << "],"
             << " Uebergabe[" << rowsToRead << ", " << colsToRead << "]\n";
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    for (int r = 0; r < rowsToRead; ++r)
        for (int c = 0; c < colsToRead; ++c)
            if (scanDouble(in, cell(r, c)) != 1) return 1;
    return 0;
}

void MatrixDouble::readInputFromFile(const std::string& fn, int z, int s) {
    // readValues takes its cell count from the matrix, so the shape has to be z by s before
    // reading starts. A matrix that already has this shape is not resized, since each of its cells
    // is overwritten anyway.
    if (nRows != z || nCols != s) resize(z, s);
    fileExists(fn);
    if (getTestFlag(TestFlag::VerboseDebugging) == 1) {
        std::cout << "       --> START FKT <void MatrixDouble::readInputFromFile(char* fn, int z, int s)>" << std::endl;
        std::cout << "           fn: " << fn << std::endl;
    }
    setNumVarsRead(0);
    FileHandle in = openFile(fn, "r");
    if (!in) {
        const int reason = errno;
        std::cout << "Error in <readInputFromFile(char* fn, z, s) 1 >: "
                  << "File <" << fn << "> cannot be opened - it may not exist!" << std::endl
                  << std::endl;
        std::cout << "HIT RETURN TO QUIT" << std::endl;
        matrix_detail::stopUnreadable(fn, "MatrixDouble::readInputFromFile", reason);
    }
    readValues(in.get());
}

void MatrixDouble::readInputFromFile(const char* fn, int z, int s) { readInputFromFile(std::string(fn), z, s); }

// A vector is held as a single row, so n values become a 1 x n matrix.
void MatrixDouble::readInputVector(const char* fn, int n) { readInputFromFile(fn, 1, n); }

// Reads into the shape the matrix already has. Unlike the overload with z and s, it neither
// resizes nor resets the read counter, so the caller must have sized the matrix.
void MatrixDouble::readFromFile(const std::string& fn) {
    FileHandle in = openFile(fn, "r");
    if (!in) {
        const int reason = errno;
        std::cout << "Error in <MatrixDouble::readFromFile>: File <" << fn << "> cannot be opened!" << std::endl;
        matrix_detail::stopUnreadable(fn, "MatrixDouble::readFromFile", reason);
    }
    readValues(in.get());
}

void MatrixDouble::readInts(FILE* in) {
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c) {
            int v = 0;
            const int result = scanInt(in, v);
            // Zero is treated as text that is no integer and has its own message; the end of the
            // file arrives as EOF and is handled separately below.
            if (result == 0) {
                std::ostringstream text;
                text << " ERROR WHEN READING INPUT" << std::endl;
                failOnScreenAndLogged(Stop::KeyThenListed, text.str());
            }
            // The end of the file before every cell is read is an error too.
            if (result == EOF) checkScanResult(EOF, "reading matrix int");
            cell(r, c) = v;
        }
}

void MatrixDouble::readIntsFromFile(const std::string& fn) {
    fileExists(fn);
    FileHandle in = openFile(fn, "r");
    if (!in) {
        const int reason = errno;
        std::cout << "Error in <MatrixDouble::readIntsFromFile>: File <" << fn << "> cannot be opened!" << std::endl;
        matrix_detail::stopUnreadable(fn, "MatrixDouble::readIntsFromFile", reason);
    }
    readInts(in.get());
}

// The file starts with the row and column counts, followed by the values row by row. The text "2 3
// 1 2 3 4 5 6" gives a 2 x 3 matrix with 4 in cell (1, 0). The former shape and content are
// replaced.
void MatrixDouble::readWithSize(FILE* in) {
    int r = 0;
    int c = 0;
    r = scanCheckedInt(in, "Row");
    c = scanCheckedInt(in, "Column");
    if (getTestFlag(TestFlag::VerboseDebugging) == 1)
        std::cout << "Reading MatrixDouble with dimensions: " << r << ", " << c << std::endl;
    // Widened before multiplying, because the product of two int counts can exceed int: 100000
    // rows by 100000 columns are 10000000000 cells.
    const long long cells = static_cast<long long>(r) * c;
    // This is only a notice; reading goes on afterwards. Exactly 10000000 cells, for instance 5000
    // by 2000, still pass without a message.
    if (cells > 10000000LL) {
        std::cout << "Probably error when reading file!" << std::endl;
        std::cout << " rows: " << r << std::endl;
        std::cout << " cols: " << c << std::endl;
    }
    // The check has to come before resize, so that a wrong count in the file is caught before
    // memory is requested for it. Testing r and c separately matters, because two negative counts
    // such as -2 and -3 would multiply to a plausible 6.
    if (r >= 1 && c >= 1) matrix_detail::checkValuesFitInFile(in, cells, kBlockLabel);
    resize(r, c);
    readValues(in, kBlockLabel);
}

// A missing file and an unreadable one are treated differently: the first empties the matrix and
// returns to the caller, the second stops the run in openOrStop.
void MatrixDouble::readWithSize(const std::string& fn) {
    if (!fileExists(fn)) {
        std::cout << " Cannot find file: " << fn << std::endl;
        std::cout << " HIT RETURN to quit function " << std::endl;
        waitForKey();
        // The caller must not go on with stale content as if it had been read.
        warn("Warning: matrix file <%s> not found; the matrix is left empty\n", fn.c_str());
        deallocate();
        return;
    }
    setNumVarsRead(0);
    FileHandle in = openOrStop(fn, "MatrixDouble::readWithSize");
    readWithSize(in.get());
}

void MatrixDouble::readWithSize(const char* fn) { readWithSize(std::string(fn)); }

// The layout is row count, column count, number of header lines, those lines of text, then the
// values. With n = 2 the loop takes three lines: the remainder of the line with the counts and the
// two header lines. Their text is dropped, apart from the trace output.
void MatrixDouble::readWithHeader(FILE* in) {
    int r = 0;
    int c = 0;
    int n = 0;
    r = scanCheckedInt(in, "Row");
    c = scanCheckedInt(in, "Column");
    n = scanCheckedInt(in, "Number of  Header");
    const bool trace = getTestFlag(TestFlag::VerboseDebugging) == 1;
    if (trace)
        std::cout << "test50 --> "
                  << "r: " << r << "c: " << c << "  Header: " << n << std::endl;
    std::string line;
    // Line 0 is the rest of the line of the three integers.
    for (int i = 0; i <= n; ++i) {
        if (!readWholeLine(in, line)) break;  // the value block's scan reports the end
        if (trace) std::cout << i << "  test50 --> " << line << std::endl;
        // From index 51 on, each further header line waits for a key, so a header count that is
        // far too large shows itself before many lines are swallowed.
        if (i > 50) waitForKey();
    }
    // Placed after the header lines, when the file stands at the value block, and before resize,
    // so that the counts are tested before they are used to allocate.
    if (r >= 1 && c >= 1) matrix_detail::checkValuesFitInFile(in, static_cast<long long>(r) * c, kBlockLabel);
    resize(r, c);
    readValues(in, kBlockLabel);
}

void MatrixDouble::readWithHeader(const std::string& fn) {
    setNumVarsRead(0);
    FileHandle in = openOrStop(fn, "MatrixDouble::readWithHeader");
    readWithHeader(in.get());
}

void MatrixDouble::readWithHeader(const char* fn) { readWithHeader(std::string(fn)); }

// Expects three pairs of a word and a number (triplet count, rows, columns), then one row, column,
// value triplet per stored cell. This is the order in which writeSparseBlock writes them. Cells
// that no triplet names keep fill; if a cell is named twice, the later triplet wins.
void MatrixDouble::readSparse(FILE* in, int fill) {
    std::string word;
    int n = 0;
    int r = 0;
    int c = 0;
    // The words in front of the counts are read only to get past them. Their spelling is not
    // compared, so it is the order of the three counts that matters.
    word = scanCheckedWord(in, "dummy");
    n = scanCheckedInt(in, "rSPARSE");
    word = scanCheckedWord(in, "dummy");
    r = scanCheckedInt(in, "Row");
    word = scanCheckedWord(in, "dummy");
    c = scanCheckedInt(in, "Column");
    // The triplets are bounded by the file before the dense matrix is sized:
    // a file too short for its triplet count stops at its first missing value
    // without allocating for a declared size it may not even need.
    if (n >= 1) matrix_detail::checkValuesFitInFile(in, static_cast<long long>(n) * 3, kBlockLabel);
    resizeAndFill(r, c, fill);
    // The triplets go through a temporary n x 3 matrix so that readValues can do the scanning. Row
    // and column therefore arrive as doubles and are turned back into int before use. They count
    // from zero: the triplet 3 5 2.5 puts 2.5 into the fourth row and sixth column.
    MatrixDouble triplets(n, 3);
    triplets.readValues(in, kBlockLabel);
    for (int k = 0; k < n; ++k)
        setValue(truncToInt(triplets.cell(k, 0)), truncToInt(triplets.cell(k, 1)), triplets.cell(k, 2));
}

void MatrixDouble::readSparse(const std::string& fn, int fill) {
    setNumVarsRead(0);
    FileHandle in = openOrStop(fn, "MatrixDouble::readSparse");
    readSparse(in.get(), fill);
}

void MatrixDouble::readSparse(const char* fn, int fill) { readSparse(std::string(fn), fill); }

// The matrix must already have its shape. Each row in the file consists of nCols numbers and one
// closing word; unless that word is consumed, the first value scan of the next row would run into
// it.
void MatrixDouble::readFromTranslationMatrix(FILE* in) {
    if (in == nullptr) {
        std::ostringstream text;
        text << "Error in <MatrixDouble::readFromTranslationMatrix(int z, int s, ifstream& in)>: \n"
                "Fehler beim oeffnen der Translation Matrix"
             << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    std::string word;
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nCols; ++c) {
            double v = 0;
            v = scanCheckedDouble(in, "Value");
            setValueAt(r, c, v);
        }
        word = scanCheckedWord(in, "Dummy");  // closing name, ignored
    }
}

// The two sizes are ignored; the current shape of the matrix decides how much is read.
void MatrixDouble::readFromTranslationMatrix(int, int, FILE* in) { readFromTranslationMatrix(in); }

void MatrixDouble::readFromTranslationMatrix(const char* fn) {
    setNumVarsRead(0);
    FileHandle in = openFile(fn, "r");
    if (!in) {
        const int reason = errno;
        std::cout << "Error in <readFromTranslationMatrix(char* fn) 2 >: File <" << fn
                  << "> cannot be opened - it \t\t\tmay not exist!" << std::endl;
        std::cout << "HIT RETURN TO QUIT" << std::endl;
        matrix_detail::stopUnreadable(fn, "MatrixDouble::readFromTranslationMatrix", reason);
    }
    readFromTranslationMatrix(in.get());
}

// ---- writers of a whole matrix -----------------------------------------------------

void MatrixDouble::write(FILE* out) const {
    // Four decimals lose precision: 0.00004 is written as 0.0000. Use writeExact where the values
    // have to survive being read back. Each value is followed by a tab, the last one in a line
    // included.
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nCols; ++c) std::fprintf(out, "%15.4f\t", cell(r, c));
        std::fprintf(out, "\n");
    }
}

void MatrixDouble::writeExact(FILE* out) const {
    // Seventeen digits after the point make 18 significant digits, one more than the 17 a double
    // needs to be recovered exactly from text.
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nCols; ++c) std::fprintf(out, "%30.17E\t", cell(r, c));
        std::fprintf(out, "\n");
    }
}

void MatrixDouble::writeTransposed(FILE* out) const {
    // The outer loop runs over the columns, so a 2 x 3 matrix gives three lines of two values
    // without a transposed copy being built.
    for (int c = 0; c < nCols; ++c) {
        for (int r = 0; r < nRows; ++r) std::fprintf(out, "%15.4f\t", cell(r, c));
        std::fprintf(out, "\n");
    }
}

void MatrixDouble::writeTransposedCopy(FILE* out) const {
    // Gets the swapped rows from a temporary matrix and leaves the format to write, at the cost of
    // holding the data twice for the time of the call.
    MatrixDouble t;
    transpose(t);
    t.write(out);
}

void MatrixDouble::writeTableToFile(const std::string& fn) const {
    FileHandle out = openFile(fn, "w");
    if (!out) {
        const int reason = errno;  // the open's, kept across the pause
        std::cout << "Error when writing " << fn << std::endl;
        waitForKey();
        errno = reason;
        failWriting("Error when writing %s\n", fn.c_str());
    }
    write(out.get());
    // Adds an empty line after the table, which write on its own does not produce.
    std::fprintf(out.get(), "\n");
    // Output is buffered, so a write error such as a full disk may show only when the file is
    // closed. The closing is therefore an explicit step that still has the file name for a
    // message.
    closeWrittenFile(out, fn);
}

void MatrixDouble::writeTableToFile(const char* fn) const { writeTableToFile(std::string(fn)); }

void MatrixDouble::writeTransposedToFile(const std::string& fn) const {
    MatrixDouble t;
    transpose(t);
    t.writeTableToFile(fn);
}

// Differs from the FILE* form in layout as well: the tab stands before each value, so lines begin
// with a tab, and the digits follow the precision set on the stream.
void MatrixDouble::writeTransposed(std::ostream& out) const {
    for (int c = 0; c < nCols; ++c) {
        for (int r = 0; r < nRows; ++r) out << "\t" << getValue(r, c);
        out << std::endl;
    }
}

// Writes only cells that differ from zero, as zero-based row, column and value, and puts no counts
// in front. An all-zero matrix gives no output. readTriplets takes lines of this form, whereas
// readSparse needs the three counts first.
void MatrixDouble::writeSparse(FILE* out) const {
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c)
            if (cell(r, c) != 0) std::fprintf(out, "%d\t%d\t%30.17E\n", r, c, cell(r, c));
}

void MatrixDouble::writeNonEmptyCells(std::ostream& out, int empty) const {
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nCols; ++c)
            if (cell(r, c) != static_cast<double>(empty)) out << r << "\t" << c << "\t" << cell(r, c) << std::endl;
}

void MatrixDouble::writeStreamTable(std::ostream& out) const {
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nCols; ++c) {
            if (c > 0) out << "\t";
            out << cell(r, c);
        }
        out << std::endl;
    }
}

// A stream that is not open leads to a message, a wait for a key and a plain return. The caller
// gets no result, so one that must know whether the table was written has to test the stream
// itself.
void MatrixDouble::writeToFile(std::ofstream& out) const {
    if (!out.is_open()) {
        const std::string xs(44, 'x');
        std::cout << xs << std::endl;
        std::cout << "\t\tError in <void MatrixDouble::writeToFile(ofstream& out)>:" << std::endl;
        std::cout << " \t\tFile has not been opened (stream)." << std::endl;
        std::cout << xs << std::endl;
        waitForKey();
        return;
    }
    writeStreamTable(out);
}

void MatrixDouble::writeTableTo(std::ostream& out) const {
    // The cast yields null for a stream that is no file stream. File streams thus pass through the
    // check for being open in writeToFile, while others, such as std::cout, are written directly.
    if (auto* file = dynamic_cast<std::ofstream*>(&out))
        writeToFile(*file);
    else
        writeStreamTable(out);
}

void MatrixDouble::writeWithSize(std::ostream& out) const {
    // Row count, column count and then the values is the order in which readWithSize takes them.
    // The counts must stay in front, because that reader sizes the matrix from them.
    out << nRows << "\t" << nCols << std::endl << std::endl;
    writeTableTo(out);
}

void MatrixDouble::writeToFile(const std::string& filen) const {
    OutputStream out(filen);
    writeWithSize(out);
    if (!out.is_open()) {
        const int reason = errno;
        matrix_detail::reportUnwritable(filen, "MatrixDouble::writeToFile", reason);
        return;
    }
    if (getTestFlag(TestFlag::VerboseDebugging) == 1) {
        std::cout << "            Wrote to file <MatrixDouble::writeToFile(char* filen)>: " << std::endl;
        std::cout << "            " << filen << std::endl;
    }
}

void MatrixDouble::writeToFile(const char* filen) const { writeToFile(std::string(filen)); }

// toSparse delivers the triplets and their number, which has to be known before the first header
// line is written. For a 4 x 5 matrix with two triplets the header numbers are 2, 4 and 5. The
// value of empty is not part of the block, so whoever reads it back must supply the matching fill
// to readSparse.
void MatrixDouble::writeSparseBlock(std::ostream& out, int empty) const {
    MatrixDouble triplets;
    const int n = toSparse(empty, triplets);
    out << "RowsSparse\t" << n << std::endl;
    out << "RowsOrig\t" << nRows << std::endl;
    out << "ColsOrig\t" << nCols << std::endl;
    triplets.writeTableTo(out);
}

// The second argument changes the file format, not just a detail: with it the sparse block is
// written, without it the sized full table.
void MatrixDouble::writeToFile(const std::string& filen, int empty) const {
    OutputStream out(filen);
    writeSparseBlock(out, empty);
    if (!out.is_open()) {
        const int reason = errno;
        matrix_detail::reportUnwritable(filen, "MatrixDouble::writeToFile", reason);
        return;
    }
    if (getTestFlag(TestFlag::VerboseDebugging) == 1)
        std::cout << "Wrote to file <MatrixDouble::writeToFile(char* filen)>: " << filen << std::endl;
}

void MatrixDouble::writeToFile(const char* filen, int empty) const { writeToFile(std::string(filen), empty); }

// ---- writers of one row or one column -------------------------------------------

void MatrixDouble::writeRow(std::ostream& out, int row) const {
    for (int c = 0; c < nCols; ++c) {
        if (c > 0) out << "\t";
        out << getValue(row, c);
    }
    out << std::endl;
}

void MatrixDouble::writeRow(FILE* out, int row) const {
    // The format is chosen per value, so the last one ends the line instead of adding a tab. A
    // matrix without columns writes nothing here, not even the line end that the stream form still
    // gives.
    for (int c = 0; c < nCols; ++c) std::fprintf(out, c + 1 < nCols ? "%f\t" : "%f\n", getValue(row, c));
}

// Leaves the line open: a tab follows each value and no line end is written, so that the caller
// can continue the same line. writeRowLine is the form that closes it.
void MatrixDouble::writeRowPart(FILE* out, int row) const {
    for (int c = 0; c < nCols; ++c) std::fprintf(out, "%15.4f\t", getValue(row, c));
}

void MatrixDouble::writeRowLine(FILE* out, int row) const {
    for (int c = 0; c < nCols; ++c) std::fprintf(out, c + 1 < nCols ? "%15.4f\t" : "%15.4f\n", getValue(row, c));
}

void MatrixDouble::writeRowPart(std::ostream& out, int row) const {
    for (int c = 0; c < nCols; ++c) out << getValue(row, c) << "\t";
}

void MatrixDouble::writeRowLine(std::ostream& out, int row) const { writeRow(out, row); }

void MatrixDouble::writeVector(std::ostream& out) const {
    // The loop length is nCols, so the vector has to lie in a row. An n x 1 matrix would give a
    // single value.
    for (int i = 0; i < nCols; ++i) {
        if (i > 0) out << "\t";
        out << getValue(i);
    }
    out << std::endl;
}

// Puts a whole column on one line, with single blanks between the values. writeColAsRow also gives
// one line, but with a tab after each value, so the two are not interchangeable for a reader that
// splits at tabs.
void MatrixDouble::writeCol(int col, std::ostream& out) const {
    for (int r = 0; r < nRows; ++r) {
        if (r > 0) out << " ";
        out << getValue(r, col);
    }
    out << std::endl;
}

void MatrixDouble::writeColAsRow(std::ostream& out, int col) const {
    for (int r = 0; r < nRows; ++r) out << getValue(r, col) << "\t";
    out << std::endl;
}

void MatrixDouble::writeColPart(FILE* out, int col) const {
    for (int r = 0; r < nRows; ++r) std::fprintf(out, "%15.2f\t", getValue(r, col));
}

void MatrixDouble::writeColLine(FILE* out, int col) const {
    for (int r = 0; r < nRows; ++r) std::fprintf(out, r + 1 < nRows ? "%15.2f\t" : "%15.2f\n", getValue(r, col));
}

// ---- appending to a named file ---------------------------------------------------

namespace {
// Opens fn for appending when it exists, else creates it.
OutputStream openForAppend(const std::string& fn) {
    const bool exists = fileExists(fn, false);
    return OutputStream(fn, exists ? std::ios::app : std::ios::out);
}

void reportAppendFailure(const std::string& fn, const std::ofstream& out) {
    // Saved first, because fileExists and the console output below may change errno before the
    // reason is reported.
    const int reason = errno;
    fileExists(fn);
    std::cout << "    <MatrixDouble::appendRowToFile>" << std::endl;
    std::cout << "    PROBLEM OPENING STREAM: <" << fn << ">" << std::endl;
    std::cout << "    State of out: " << static_cast<int>(out.rdstate()) << std::endl;
    matrix_detail::reportUnwritable(fn, "MatrixDouble::appendRowToFile", reason);
}
}  // namespace

void MatrixDouble::appendRowToFile(int row, const std::string& fn) const {
    if (getTestFlag(TestFlag::TraceInputReading) == 1 || getTestFlag(TestFlag::TraceRun) == 1) {
        std::cout << " ---------------------------------_" << std::endl;
        std::cout << "        <MatrixDouble::appendRowToFile> " << std::endl;
        std::cout << "            Opening: " << fn << std::endl;
        std::cout << "        writing row: " << row << std::endl;
        std::cout << "     writing col until cols()-1: " << nCols - 1 << std::endl << std::endl;
        std::cout << "Size: " << std::endl;
        printSize();
    }
    OutputStream out = openForAppend(fn);
    if (!out.is_open()) reportAppendFailure(fn, out);
    writeRow(out, row);
}

void MatrixDouble::appendRowToFile(int row, const char* fn) const { appendRowToFile(row, std::string(fn)); }

void MatrixDouble::appendRowToFile(const std::string& fn) const {
    OutputStream out = openForAppend(fn);
    if (!out.is_open()) reportAppendFailure(fn, out);
    // Without a row number the matrix is taken as a vector, and one line of nCols values is added
    // per call.
    writeVector(out);
}

void MatrixDouble::appendRowToFile(const char* fn) const { appendRowToFile(std::string(fn)); }

void MatrixDouble::appendColToFileAsRow(int col, const std::string& fn) const {
    OutputStream out = openForAppend(fn);
    if (!out.is_open()) {
        const int reason = errno;
        fileExists(fn);
        std::cout << "      ERROR;: Cannot execute function: <appendColToFileAsRow(.. string)>" << std::endl;
        std::cout << "     Cannot open file! " << std::endl;
        waitForKey();
        matrix_detail::reportUnwritable(fn, "MatrixDouble::appendColToFileAsRow", reason);
        return;
    }
    // writeCol separates with blanks, so lines added here differ from the tab-separated ones of
    // appendRowToFile in the same file.
    writeCol(col, out);
}

void MatrixDouble::appendColToFileAsRow(int col, const char* fn) const { appendColToFileAsRow(col, std::string(fn)); }

// ---- table header of a position list ----------------------------------------------

void MatrixDouble::makeTableHeader(const std::string& fn) const {
    if (nCols != 3) {
        std::cout << "  Error in function <void MatrixDouble::makeTableHeader(string fn)>: " << std::endl;
        std::cout << "  Function expects position MatrixDouble!" << std::endl << std::endl;
        waitForKey();
    }
    std::cout << " ---------------------------------_" << std::endl;
    std::cout << "        <MatrixDouble::makeTableHeader> " << std::endl;
    std::cout << "            Opening: " << fn << std::endl;
    std::cout << "     writing col until cols()-1: " << nCols - 1 << std::endl << std::endl;
    std::cout << "Size: " << std::endl;
    printSize();
    {
        // The probe file goes under the output directory, not into the
        // working directory, so that runs side by side keep their own.
        const std::string outDir = getOUTDIR();
        std::ofstream out2(outDir.empty() ? std::string("text.tst") : outDir + "/text.tst");
        if (out2.is_open())
            out2 << "test_ofstream" << std::endl;
        else
            std::cout << "      out2 NOT GOOD!" << std::endl;
        std::cout << "    State of test-out out2: " << static_cast<int>(out2.rdstate()) << std::endl;
    }
    OutputStream out(fn);
    if (!out.is_open()) {
        const int reason = errno;
        std::cout << "    <MatrixDouble::makeTableHeader>" << std::endl;
        std::cout << "    PROBLEM OPENING STREAM: <" << fn << "> gives out.good() => " << (out.good() ? 1 : 0)
                  << std::endl;
        std::cout << "    State of out: " << static_cast<int>(out.rdstate()) << std::endl;
        matrix_detail::reportUnwritable(fn, "MatrixDouble::makeTableHeader", reason);
    }
    // Turns the list on its side: each of the three columns becomes one line with one value per
    // row. A list of four positions gives three lines of four values, so that each position heads
    // its own table column.
    writeCol(0, out);
    writeCol(1, out);
    writeCol(2, out);
}

void MatrixDouble::makeTableHeader(const char* fn) const { makeTableHeader(std::string(fn)); }

// Looks through the table row by row and stops the run at the first value outside the limits.
// label is called only for that value, so building the text costs nothing for a table that passes.
void refuseBeyondMilpRounding(std::FILE* file, const std::string& fileName, const MatrixDouble& table, int valuesPerRow,
                              const std::function<std::string(int row, int column)>& label, const char* use) {
    for (int r = 0; r < table.rows(); ++r)
        for (int c = 0; c < table.cols(); ++c) {
            const double value = table.getValue(r, c);
            // Written as a test for being inside the limits, because NaN fails both comparisons
            // and is therefore refused too. The limits themselves are accepted.
            if (value >= -kLargestMilpValue && value <= kLargestMilpValue) continue;
            // Counts the values that follow the refused one: whole later rows at valuesPerRow
            // each, plus the rest of its own row. With 4 rows, 3 columns, valuesPerRow 5 and the
            // cell (1, 0) this is 2 * 5 + 2 = 12, and 13 is passed on to include the value itself.
            // The last cell gives 0, passed on as 1.
            const long valuesAfter =
                static_cast<long>(table.rows() - 1 - r) * valuesPerRow + static_cast<long>(table.cols() - 1 - c);
            fail("Error in %s: %s is %s; %s, whose values are rounded only up to 1e9: refused outside -1e9 to 1e9\n%s",
                 fileName.c_str(), label(r, c).c_str(), shortestText(value).c_str(), use,
                 placeOfValueRead(file, fileName, valuesAfter + 1).c_str());
        }
}
