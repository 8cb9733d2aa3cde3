// MatrixDouble: readers whose result size follows from the file (line by line,
// value by value, rows of varying length, triplets), the WaSiM statistics
// files, and the library-based coupling (TDT), which this build does not
// contain: its operations check their configuration file and exchange nothing.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/InputPlace.h"
#include "base/NumberWord.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/MatrixDouble.h"
#include "utilities/MatrixDoubleSupport.h"

using matrix_detail::truncToInt;

namespace {
// A value equal to this marker in a line of varying length is not taken.
constexpr double kNoValueMarker = -99999999.9987;
// A statistics file holds at most this many records.
constexpr int kMaxWaSimRecords = 5000;

// Opens a file of a line reader (the read counter starts at 0); a file that
// cannot be opened stops the run after the reader's message.
FileHandle openConfigFile(const std::string& configFile, const char* mayNotExist, const char* where) {
    fileExists(configFile);
    setNumVarsRead(0);
    FileHandle in = openInputFile(configFile);
    if (!in) {
        const int reason = errno;
        std::cout << "Error in <readInputFromFile(char* configFile) 1 >: File <" << configFile
                  << "> cannot be opened - it " << mayNotExist << std::endl;
        std::cout << "HIT RETURN TO QUIT" << std::endl;
        matrix_detail::stopUnreadable(configFile, where, reason);
    }
    return in;
}

// A value of a line with characters glued to its number ("1,5", "7x") is
// no number; taken as a number and the start of the next value, the line's
// values would end at it and the rest of the line be lost. It stops the run
// naming the word, the file and the line.
[[noreturn]] void refuseGluedValue(FILE* in, long long lineNumber, const std::string& line, std::size_t start) {
    // The word reaches from start to the next white space, or to the end of the line if there is
    // none. In "3 1,5 7" with start 2 the blank is found at 5, which gives "1,5".
    const std::size_t end = line.find_first_of(" \t\n\v\f\r", start);
    const std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string name = inputFileName(in);
    fail("Error in <MatrixDouble::readMatDyn>: a value of a line cannot be read\n%s%s",
         gluedCharactersNote(word).c_str(),
         readFailedLine(name.empty() ? "the input file" : name, lineNumber, word).c_str());
}
}  // namespace

// ---- line and value readers -------------------------------------------------------

void MatrixDouble::readLine(FILE* in, int n) {
    bool created = false;
    // Only a matrix of 0 x 0 may take its width from n; after that each call must ask for the same
    // width or the run stops. With n = 3 the first call creates and fills row 0, the second adds
    // row 1.
    if (nRows == 0 && nCols == 0 && n >= 1) {
        resize(1, n);
        created = true;
    } else if (nCols != n) {
        std::ostringstream text;
        text << "ERROR: Trying to read new MatrixDouble line from file. Dimensions do not agree!" << std::endl;
        text << " Size of Matrix: [ " << nRows << ", " << nCols << "]\n";
        text << "Requested: " << n << std::endl;
        text << "HIT RETURN TO QUIT! " << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // If the file ends after the second of three values, the loop is left early and the third cell
    // stays as resize or addRow made it.
    for (int i = 0; i < n; ++i) {
        double v = 0;
        v = scanCheckedDouble(in, "Value");
        // The new row is added once, after its first value has been scanned, and from then on
        // nRows - 1 is its index. A row just created by resize must not be followed by a second
        // one.
        if (i == 0 && !created) addRow();
        setValue(nRows - 1, i, v);
        if (std::feof(in)) break;  // the file ended right after the value
    }
}

// The width comes from the matrix, so it must have columns already; a 0 x 0 matrix gives no hint
// how many values form a line.
void MatrixDouble::readLineAuto(FILE* in) {
    if (nCols == 0) {
        std::ostringstream text;
        text << " IF READING INTO UN-INITIALIZED MATRIX, NEED TO GIVE LENGTH!" << std::endl;
        text << "HIT RETURN TO QUIT! " << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    readLine(in, nCols);
}

// Takes one value per step, whatever the line breaks in the file, and builds a single column.
// Testing for remaining white space before each step keeps a final line end from being scanned as
// a missing value. The result counts all rows, including any present before the call.
int MatrixDouble::readAllLines(FILE* in) {
    while (!matrix_detail::onlyWhiteSpaceLeft(in)) readLine(in, 1);
    return nRows;
}

// Does not clear the matrix: values are added below an existing single column, and a matrix of
// another width is refused by readLine. Start from a 0 x 0 matrix to get the file's values alone.
int MatrixDouble::readInputFromFile(const std::string& configFile) {
    FileHandle in = openConfigFile(configFile, "may not exist!", "MatrixDouble::readInputFromFile");
    return readAllLines(in.get());
}

int MatrixDouble::readInputFromFile(const char* configFile) { return readInputFromFile(std::string(configFile)); }

int MatrixDouble::readMatDyn(FILE* in) {
    int row = 0;
    int expected = 0;
    std::string line;
    std::vector<double> values;
    // Counts each line of the file, blank ones included, so that a message points to the right
    // place. row counts only stored rows and serves as the matrix index.
    long long lineNumber = 0;
    while (readWholeLine(in, line)) {
        ++lineNumber;
        values.clear();
        std::istringstream tokens(line);
        double v = 0;
        for (;;) {
            // Leading white space is skipped before the position is taken, so that start marks the
            // first character of the value. At the end of the line start is not used, because the
            // extraction below fails first.
            tokens >> std::ws;
            const std::streamoff start = tokens.tellg();
            // Ends the line at its end or at the first word that does not begin like a number: "1
            // 2 x 4" gives two values.
            if (!(tokens >> v)) break;
            const int next = tokens.peek();
            if (next != std::char_traits<char>::eof() && !std::isspace(next))
                refuseGluedValue(in, lineNumber, line, static_cast<std::size_t>(start));
            // A marker is dropped, not stored as a gap: the values behind it move one column to
            // the left, and the line counts as one value shorter.
            if (v != kNoValueMarker) values.push_back(v);
        }
        const int count = static_cast<int>(values.size());
        // The first line fixes the width for the whole matrix; later lines are fitted to it.
        if (row == 0) {
            resize(1, count);
            expected = count;
        } else {
            if (count == 0) continue;
            if (count != expected) {
                std::cout << "ERROR IN <int MatrixDouble::readMatDyn(ifstream& in)>" << std::endl;
                std::cout << "  Row: " << row << std::endl;
                std::cout << "     Expected cols: " << expected << std::endl;
                std::cout << "     Got          : " << count << std::endl;
                std::cout << "TEMP: " << std::endl;
                MatrixDouble temp(1, count);
                for (int i = 0; i < count; ++i) temp.setValue(0, i, values[static_cast<std::size_t>(i)]);
                temp.printWithPrecision();
                std::cout << std::endl;
                std::cout << "Setting row to EMPT = " << -1 << " and filling row from (r, 0) on" << std::endl;
            }
            addRow();
            // A row of the wrong length is preset with -1, so that the cells a short line does not
            // reach are marked. With four columns expected and the line "5 6" the row becomes 5,
            // 6, -1, -1.
            if (count != expected) setRow(row, -1.0);
        }
        // Limits the copy to the cells that exist: from a line that is too long, the values beyond
        // the expected width are dropped.
        const int taken = count < expected ? count : expected;
        for (int i = 0; i < taken; ++i) setValue(row, i, values[static_cast<std::size_t>(i)]);
        ++row;
    }
    return nRows;
}

int MatrixDouble::readDynamicFromFile(const std::string& configFile) {
    FileHandle in = openConfigFile(configFile, "\t\t\tmay not exist!", "MatrixDouble::readDynamicFromFile");
    return readMatDyn(in.get());
}

int MatrixDouble::readDynamicFromFile(const char* configFile) { return readDynamicFromFile(std::string(configFile)); }

void MatrixDouble::readRowFromStream(std::istream& in, int n) {
    resize(1, n);
    auto isSeparator = [](int ch) { return ch == '\t' || ch == ' ' || ch == ';'; };
    std::string token;
    for (int i = 0; i < n; ++i) {
        token.clear();
        int ch = in.get();
        while (ch != EOF && isSeparator(ch)) ch = in.get();
        // The token runs up to and including the next separator; a line end
        // stays inside it.
        while (ch != EOF) {
            token.push_back(static_cast<char>(ch));
            if (isSeparator(ch)) break;
            ch = in.get();
        }
        // Reading past the end sets failbit along with eofbit. Only failbit is taken back, so the
        // caller still sees the end of the stream but not a failed read.
        if (ch == EOF) in.clear(in.rdstate() & ~std::ios::failbit);
        // Conversion stops at the first character that does not belong to an integer: "3.7;" gives
        // 3, and a token without digits gives 0.
        const long value = std::strtol(token.c_str(), nullptr, 10);  // C integer conversion
        expand(0, i, static_cast<double>(truncToInt(static_cast<double>(value))));
    }
}

// Reads row, column and value until only white space is left. The method does not size the matrix
// itself, and the int argument has no effect. If a cell occurs twice, the later value stays.
void MatrixDouble::readTriplets(FILE* in, int) {
    while (!matrix_detail::onlyWhiteSpaceLeft(in)) {
        int r = 0;
        int c = 0;
        double v = 0;
        r = scanCheckedInt(in, "Row");
        c = scanCheckedInt(in, "Column");
        v = scanCheckedDouble(in, "Value");
        std::cout << "Row: " << r << "Col: " << c << "Val: " << v << std::endl;
        setValue(r, c, v);
    }
}

// ---- WaSiM statistics ---------------------------------------------------------------

void MatrixDouble::readWaSimStatistics(const std::string& fn, int nValues, int nHeaderLines, bool) {
    if (!fileExists(fn)) {
        // The caller must not go on with stale content as if it had been read.
        warn("Warning: WaSiM statistics file <%s> not found; the matrix is left empty\n", fn.c_str());
        deallocate();
        return;
    }
    setNumVarsRead(0);
    FileHandle in = openInputFile(fn);
    if (!in) {
        const int reason = errno;
        std::cout << "Fehler beim oeffnen des WaSIM Statistik Files" << std::endl;
        matrix_detail::stopUnreadable(fn, "MatrixDouble::readWaSimStatistics", reason);
    }
    std::string line;
    for (int i = 0; i < nHeaderLines; ++i)
        if (!readWholeLine(in.get(), line)) break;
    // The number of records is known only at the end of the file, so they are collected in a
    // buffer of the largest size and the k filled rows are copied afterwards.
    MatrixDouble records(kMaxWaSimRecords, 4 + nValues);
    int k = 0;
    while (!matrix_detail::onlyWhiteSpaceLeft(in.get())) {
        // Each record begins with four integers, followed by nValues decimal numbers. With nValues
        // = 3 a row has seven columns and the decimal numbers start at column 4.
        for (int c = 0; c < 4; ++c) {
            int v = 0;
            v = scanCheckedInt(in.get(), "Value");
            records.setValue(k, c, v);
        }
        for (int c = 0; c < nValues; ++c) {
            double v = 0;
            v = scanCheckedDouble(in.get(), "Value");
            records.setValue(k, 4 + c, v);
        }
        ++k;
    }
    in.reset();
    resize(k, 4 + nValues);
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < nCols; ++c) cell(r, c) = records.getValue(r, c);
}

// Only prints a line of the file; the matrix is not touched. The result is 0 when the file does
// not exist and -1 after the line has been printed, so it is not a count.
int MatrixDouble::getWaSimAnalysisLine(const std::string& fn, int n) const {
    if (!fileExists(fn)) return 0;
    const FileHandle in = openInputFile(fn);
    if (!in) {
        const int reason = errno;
        std::cout << "Fehler beim oeffnen des WaSIM Statistik Files" << std::endl;
        matrix_detail::stopUnreadable(fn, "MatrixDouble::getWaSimAnalysisLine", reason);
    }
    std::string last;
    std::string line;
    // last changes only after a successful read. If n is larger than the number of lines, the
    // final line of the file is shown; with n = 0 the text is empty.
    for (int i = 0; i < n && readWholeLine(in.get(), line, false); ++i) last = line;
    std::cout << " Line of analysis: " << last << std::endl;
    return -1;
}

// ---- coupling stubs (TDT not compiled into this build) ------------------------------

void MatrixDouble::sendViaTDT(const char* config) const {
    const bool trace = getTestFlag(TestFlag::VerboseDebugging) == 1;
    if (trace) std::cout << " (MatrixDouble::) Sending MatrixDouble; config-File: " << config << std::endl;
    if (!fileExists(config)) {
        std::ostringstream text;
        text << "HIT RETURN TO QUIT" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    if (trace) std::cout << "   <-- Canal closed after sending MatrixDouble! " << std::endl;
}

void MatrixDouble::sendViaTDT(const std::string& config) const { sendViaTDT(config.c_str()); }

void MatrixDouble::receiveViaTDT(const char* config) {
    if (getTestFlag(TestFlag::VerboseDebugging) == 1)
        std::cout << "  \t\t--> (MatrixDouble::) Receiving MatrixDouble; config-File: " << config << std::endl;
    if (!fileExists(config)) {
        std::ostringstream text;
        text << "HIT RETURN TO QUIT" << std::endl;
        failOnScreenAndLogged(Stop::KeyThenListed, text.str());
    }
    // The receiver always ends up with a single cell of 0.0, so callers may read cell (0, 0)
    // without checking the shape, but its former content is gone.
    resize(1, 1);
    setVectorValue(0, 0.0);
    if (getTestFlag(TestFlag::TraceInputReading) == 1 && getTestFlag(TestFlag::VerboseDebugging) == 1)
        std::cout << " \t\t<-- Canal closed after receiving MatrixDouble! " << std::endl;
}

void MatrixDouble::receiveViaTDT(const std::string& config) { receiveViaTDT(config.c_str()); }

// The argument is not used; the returned text tells the caller that no coupling is available.
std::string closeTdtCanal(const char*) {
    if (getTestFlag(TestFlag::VerboseDebugging) == 1) std::cout << "   Canal closed! " << std::endl;
    return "Utilities not compiled with DO_TDT";
}

std::string closeTdtCanal(const std::string& config) { return closeTdtCanal(config.c_str()); }

void sendActivityCountViaTDT(int count, int index) {
    MatrixDouble m(1, 1);
    m.setValue(0, 0, count);
    if (getTestFlag(TestFlag::TraceInputReading) == 1) {
        std::cout << "                          --> Sending number of irrigation activities " << std::endl;
        std::cout << "                              to Controller: " << m.getValue(0, 0) << std::endl;
    }
    m.sendViaTDT(getTdtConfigFilename(index, 0));
}

int receiveActivityCountViaTDT(int index) {
    MatrixDouble m;
    m.receiveViaTDT(getTdtConfigFilename(index, 0));
    // receiveViaTDT leaves 0.0 in the cell, so the count returned here is 0 for any index whose
    // configuration file exists.
    return truncToInt(m.getValue(0, 0));
}
