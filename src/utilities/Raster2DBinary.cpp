// Raster2D: binary float grid with its statistics, sparse raster file, maps read
// by content id, transfer-log reports, printed extracts, the coupling stubs and
// the fertiliser table.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/NumericHelpers.h"
#include "utilities/Raster2D.h"

using std::cout;
using std::endl;

namespace {

// Twelve words of four bytes each: columns, rows, the two corners, cell size and no-data value,
// then six statistics from byte 24 on. The cells start at byte 48.
constexpr long kBinaryHeaderBytes = 48;
// Stands in for a statistic that has too few counted values, and equals the no-data value that
// saveBinaryGrid gives the map, so both read alike in the file.
constexpr float kBinaryNoData = -9999.0f;

// Appends the lowest byte first by shifting the bit pattern, so the file is the same whatever the
// byte order of the machine. 1.0f has the bits 0x3F800000 and is stored as 00 00 80 3F. The copy
// through memcpy assumes a 32-bit float.
void putFloatLE(std::vector<unsigned char>& buf, float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int k = 0; k < 4; ++k) buf.push_back(static_cast<unsigned char>((bits >> (8 * k)) & 0xFFu));
}

// Inverse of putFloatLE; p must point to at least four readable bytes. Each byte is widened to an
// unsigned 32-bit value before the shift, because a byte of 0x80 or more moved up by 24 would not
// fit a signed int.
float getFloatLE(const unsigned char* p) {
    std::uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) bits |= static_cast<std::uint32_t>(p[k]) << (8 * k);
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void writeBytesOrFail(FILE* file, const std::vector<unsigned char>& buf, const std::string& name) {
    // An empty buffer is skipped, which happens for the rows of a map without columns. Any count
    // short of the full buffer is treated as a failed write.
    if (!buf.empty() && std::fwrite(buf.data(), 1, buf.size(), file) != buf.size()) {
        failWriting("Error when writing binary grid %s\n", name.c_str());
    }
}

// Reads exactly n bytes or stops the run: a grid shorter than its header says
// must never leave cells unread.
void readBytesOrFail(FILE* file, unsigned char* dst, std::size_t n, const std::string& name) {
    // A short count covers both the end of the file and a read error; the message is the same for
    // both.
    if (std::fread(dst, 1, n, file) != n) {
        fail("Error when reading binary grid %s: the file ends before its %s is complete\n", name.c_str(), "data");
    }
}

// The twelve header words of a binary grid. With withCells the file's length
// is checked against the size its header promises; a header-only read needs
// no more than the header itself.
void readBinaryHeaderWords(FILE* file, const std::string& name, float words[12], bool withCells) {
    unsigned char head[kBinaryHeaderBytes];
    if (std::fread(head, 1, sizeof head, file) != sizeof head) {
        fail("Error when reading binary grid %s: the file is shorter than the 48 bytes of its header\n", name.c_str());
    }
    // Columns come before rows in the file: word 0 is the column count, word 1 the row count.
    for (int k = 0; k < 12; ++k) words[k] = getFloatLE(head + 4 * k);
    const double nCols = words[0];
    const double nRows = words[1];
    // The bounds keep the later casts to int defined and the size calculation within long long: at
    // most 1e8 x 1e8 cells of four bytes are 4e16 bytes. Negative counts down to -1e8 pass here
    // and are treated as zero cells below.
    if (!std::isfinite(nCols) || !std::isfinite(nRows) || nCols > 1e8 || nRows > 1e8 || nCols < -1e8 || nRows < -1e8) {
        fail("Error when reading binary grid %s: invalid dimensions %g x %g in its header\n", name.c_str(), nRows,
             nCols);
    }
    // The no-data word becomes the raster's whole-number no-data value; a word
    // that no int can hold (NaN, infinite, beyond the int range) is refused.
    const double noData = words[5];
    // Both limits are exact in double and lie just outside the int range, so every accepted value
    // truncates to a valid int. The condition is written as a negation because comparisons with
    // NaN are false, which makes NaN fail too.
    if (!(noData > -2147483649.0 && noData < 2147483648.0)) {
        fail("Error when reading binary grid %s: invalid no-data value %g in its header\n", name.c_str(), noData);
    }
    if (!withCells) return;
    // Each count is clamped before multiplying; otherwise -2 x -3 would promise 6 cells. The
    // factors are widened first, since the product can exceed an int.
    const long long cells = static_cast<long long>(std::max(0, static_cast<int>(nRows))) *
                            static_cast<long long>(std::max(0, static_cast<int>(nCols)));
    // A grid of 3 columns and 2 rows needs 48 + 4 * 6 = 72 bytes. Only a shorter file is refused;
    // extra bytes at the end are accepted.
    const long long expected = kBinaryHeaderBytes + 4LL * cells;
    // The position after the header is remembered and restored, because the caller goes on reading
    // cells from there.
    const long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long long actual = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    if (actual < expected) {
        fail("Error when reading binary grid %s: the file holds %lld bytes, its header promises %lld\n", name.c_str(),
             actual, expected);
    }
}

}  // namespace

// ---- Binary float grid --------------------------------------------------------

void Raster2D::resetStatistics() {
    // The threshold is a copy of the current no-data value, so a later change of noDataValue does
    // not reach addToStatistics until the next reset.
    statThreshold = static_cast<float>(noDataValue);
    // Minimum and maximum need no reset: with the count at zero, the next counted value overwrites
    // both.
    statCount = 0;
    statSum = 0;
    statSumSquares = 0;
}

void Raster2D::addToStatistics(float v) {
    if (!(v > statThreshold + 1.0f)) return;
    statCount += 1;
    statSum += v;
    // The square is rounded to float before it enters the long double sum, so the wider
    // accumulator does not recover digits lost here.
    const float square = v * v;
    statSumSquares += square;
    // The first value sets both extremes. After that minimum <= maximum holds, so one value can
    // move at most one of them and the else branches suffice.
    if (statCount == 1) {
        statMin = v;
        statMax = v;
    } else if (v < statMin) {
        statMin = v;
    } else if (v > statMax) {
        statMax = v;
    }
}

void Raster2D::getStatistics(float& n, float& min, float& max, float& sum, float& mean, float& sd) const {
    // Count and sum are narrowed to float first and the mean is computed from these narrowed
    // values, so it agrees with the n and sum returned beside it.
    n = static_cast<float>(statCount);
    sum = static_cast<float>(statSum);
    // Without a counted value there is no smallest or largest one.
    min = statCount > 0 ? static_cast<float>(statMin) : kBinaryNoData;
    max = statCount > 0 ? static_cast<float>(statMax) : kBinaryNoData;
    mean = statCount > 0 ? sum / n : kBinaryNoData;
    // The standard deviation is given from three counted values on. For 1, 2 and 3 the sum is 6
    // and the sum of squares 14, so the variance is (14 - 36 / 3) / 2 = 1 and the result 1.
    if (statCount > 2) {
        const float nMinusOne = n - 1.0f;
        const long double var = (statSumSquares - statSum * statSum / statCount) / nMinusOne;
        // For nearly equal values, rounding can push the difference of the two large terms
        // slightly below zero; the clamp keeps the square root from returning NaN.
        sd = static_cast<float>(std::sqrt(var > 0 ? var : 0.0L));
    } else {
        sd = kBinaryNoData;
    }
}

void Raster2D::saveBinaryGrid(const std::string& fileName) {
    // Saving alters the raster itself: after the call its no-data value is -9999, whatever it was
    // before. This must precede the header, which stores noDataValue.
    if (noDataValue != -9999) setNoDataValue(-9999);
    if (getTestFlag(TestFlag::ExportIrrigationTable)) cout << "Saving Raster2D as binary grids" << endl;
    // The "b" matters on platforms that translate line ends: in text mode a data byte of 0x0A
    // would gain an extra byte and shift all later cells.
    const OutputFile handle(fileName, "wb");
    if (!handle) {
        failOpening("Cannot open or find output file %s:\n", fileName.c_str());
    }
    FILE* file = handle.get();
    std::vector<unsigned char> buf;
    buf.reserve(static_cast<std::size_t>(kBinaryHeaderBytes));
    putFloatLE(buf, static_cast<float>(cols));
    putFloatLE(buf, static_cast<float>(rows));
    putFloatLE(buf, static_cast<float>(xllCorner));
    putFloatLE(buf, static_cast<float>(yllCorner));
    putFloatLE(buf, static_cast<float>(cellsize));
    putFloatLE(buf, static_cast<float>(noDataValue));
    // Placeholders for the six statistics, which are known only after all cells have passed. They
    // hold bytes 24 to 47 so that the cells land at their final place.
    for (int k = 0; k < 6; ++k) putFloatLE(buf, 0.0f);
    if (getTestFlag(TestFlag::VerboseDebugging)) std::printf("record size in bytes: %d\n", 4);
    writeBytesOrFail(file, buf, fileName);

    // Rows go out in memory order, row 0 first, without the flip that the ASCII grid needs. One
    // row at a time is buffered, so memory use does not grow with the number of rows.
    for (int r = 0; r < rows; ++r) {
        buf.clear();
        if (getTestFlag(TestFlag::ExportIrrigationTable))
            cout << "numRows: " << rows << "   numCols: " << cols << "  ROW: " << r << " ----------------------- "
                 << endl;
        for (int c = 0; c < cols; ++c) {
            // The statistics take the value already narrowed to float, so they describe what the
            // file holds rather than the doubles in memory.
            const float v = static_cast<float>(getValue(r, c));
            putFloatLE(buf, v);
            addToStatistics(v);
            if (getTestFlag(TestFlag::ExportIrrigationTable)) cout << " " << c;
        }
        writeBytesOrFail(file, buf, fileName);
    }

    // The order n, min, max, sum, mean, sd is the order of words 6 to 11 in the file; changing it
    // changes the file format.
    float st[6];
    getStatistics(st[0], st[1], st[2], st[3], st[4], st[5]);
    buf.clear();
    for (float v : st) putFloatLE(buf, v);
    // Byte 24 follows the six geometry words of four bytes each. The write overwrites exactly the
    // 24 placeholder bytes and leaves the cells alone.
    if (std::fseek(file, 24, SEEK_SET) != 0) {
        failWriting("Error when writing binary grid %s\n", fileName.c_str());
    }
    writeBytesOrFail(file, buf, fileName);
    // Buffered bytes may fail only when they reach the disk, so the flush brings such an error out
    // while it can still be reported with the file name.
    if (std::fflush(file) != 0) {
        failWriting("Error when writing binary grid %s\n", fileName.c_str());
    }
}

FileHandle Raster2D::openBinaryGrid(const std::string& fileName, const char* missingMessage,
                                    const char* unopenedMessage, bool withCells) {
    // The separate existence test lets a missing file and one that exists but cannot be opened
    // give different messages.
    if (!fileExists(fileName)) {
        failOpening(missingMessage, fileName.c_str());
    }
    FileHandle file = openInputFile(fileName, kMaxInputFileBytes, InputKind::Binary);
    if (!file) {
        failOpening(unopenedMessage, fileName.c_str());
    }
    if (getTestFlag(TestFlag::VerboseDebugging)) std::printf("record size in bytes: %d\n", 4);
    float words[12];
    readBinaryHeaderWords(file.get(), fileName, words, withCells);
    // The file stores columns first while resize takes rows first, hence words[1] before words[0].
    // The casts rely on the range check in readBinaryHeaderWords.
    resize(static_cast<int>(words[1]), static_cast<int>(words[0]));
    // Words 6 to 11, the stored statistics, are not taken over into this raster's own totals.
    xllCorner = words[2];
    yllCorner = words[3];
    // Only the whole part of the cell size is kept, so 12.5 becomes 12; the corners keep their
    // fractions.
    cellsize = std::trunc(static_cast<double>(words[4]));
    noDataValue = static_cast<int>(words[5]);
    // Ownership of the open file passes to the caller, positioned at byte 48. It stays open as
    // long as the caller holds the handle.
    return file;
}

void Raster2D::readBinaryGrid(const std::string& fileName) {
    // The handle must be kept in a variable here, as its file is read until the last row.
    const FileHandle file =
        openBinaryGrid(fileName, "File does not exist %s\n", "Cannot open or find output file: %s\n", true);
    if (rows <= 0 || cols <= 0) return;  // no cells, whatever the other count
    std::vector<unsigned char> buf(static_cast<std::size_t>(cols) * 4);
    for (int r = 0; r < rows; ++r) {
        // The length check against the header has already passed, yet each row read is checked
        // again, so a read error part way also ends in a message.
        readBytesOrFail(file.get(), buf.data(), buf.size(), fileName);
        // Rows are stored as they come, the first in the file becoming row 0, which matches the
        // order saveBinaryGrid writes.
        for (int c = 0; c < cols; ++c) values.setValue(r, c, static_cast<double>(getFloatLE(buf.data() + 4 * c)));
    }
}

void Raster2D::readBinaryHeader(const std::string& fileName) {
    openBinaryGrid(fileName, "Error: File %s does not exist\n", "Cannot open or find output file %s\n",
                   false);  // the header is all this read needs; the file closes here
    // Must follow the header read, because the cells are filled with the no-data value just taken
    // from the file.
    setAllEmpty();
}

// This raster serves as the working store: its former content is replaced by the ASCII map, and it
// keeps that map afterwards, with the no-data value -9999 set by saveBinaryGrid.
void Raster2D::convertAsciiToBinary(const std::string& asciiName, const std::string& binaryName) {
    cout << "    > ================================================ " << endl;
    cout << "        Initializing Ascii raster template:  " << endl;
    cout << "\t\t" << asciiName << endl;
    initializeFromFile(asciiName);
    cout << "    < " << endl << endl;
    cout << "    >   Writing as binary, to: " << endl;
    cout << "\t\t" << binaryName << endl;
    saveBinaryGrid(binaryName);
    cout << "     ================================================ " << endl;
}

// ---- Sparse raster file -------------------------------------------------------

void Raster2D::writeSparse(std::ostream& out) const {
    // The header has to come first, since readSparse needs its no-data value before it can take in
    // the block.
    writeHeader(out);
    values.writeSparseBlock(out, noDataValue);
}

void Raster2D::writeSparse(const std::string& fileName) const {
    OutputStream out(fileName, std::ios::out | std::ios::trunc);
    if (!out) {
        failOpening("Cannot open or find output file %s:\n", fileName.c_str());
    }
    writeSparse(out);
}

void Raster2D::readSparse(FILE* file) {
    // This call sets noDataValue, which the next line passes on; the two reads cannot be swapped.
    readHeaderAllocate(file, CellsAfterHeader::SparseBlock);
    values.readSparse(file, noDataValue);
}

void Raster2D::readSparseFromFile(const std::string& fileName) {
    setNumVarsRead(0);
    // The temporary handle lives until the end of the full statement, so the file stays open
    // during the whole read and closes right after it.
    readSparse(openOrExit(fileName, "r").get());
    contentString = fileName;
}

// ---- Maps by content id -------------------------------------------------------

void Raster2D::readMapNamed(const std::string& name, int contentIdToRead, int catchment,
                            std::optional<int> userContentId) {
    // The ids and the catchment serve only the trace output; which map is read depends on name
    // alone.
    if (getTestFlag(TestFlag::VerboseDebugging) || getTestFlag(TestFlag::TraceInputReading)) {
        const std::string dashes(35, '-');
        cout << dashes << endl;
        cout << "READING FILE: " << name << endl;
        cout << dashes << endl;
        cout << "       ContentID: " << contentIdToRead << endl;
        cout << "      ContentStr: " << getContentName(contentIdToRead) << endl;
        if (userContentId) cout << "UserContentID: " << *userContentId << endl;
        cout << "           InDir: " << getINDIR() << endl;
        cout << "       catchName: " << catchment << endl;
    }
    if (getTestFlag(TestFlag::TraceRun))
        cout << "READING MAP WITH CONTENT <" << getContentName(contentIdToRead) << "> : " << name << endl;
    initializeFromFile(name);
}

void Raster2D::readMapByContent(int contentIdToRead, int catchment) {
    // An empty user id keeps the UserContentID line out of the trace. The last argument of the
    // file name call is -1 here, where the other overload passes its user id.
    readMapNamed(fullTevraFilename(0, contentIdToRead, catchment, -1, -1, -1, -1, -1), contentIdToRead, catchment,
                 std::nullopt);
}

void Raster2D::readMapByContent(int contentIdToRead, int catchment, int userContentId) {
    // Selects the name form with 15 instead of 0 as first argument, the form used together with a
    // user content id.
    readMapNamed(fullTevraFilename(15, contentIdToRead, catchment, -1, -1, -1, -1, userContentId), contentIdToRead,
                 catchment, userContentId);
}

// ---- Transfer log and printed views -------------------------------------------

namespace {
// Checks that the transfer log opened for appending; a log that cannot be
// opened is reported as a warning and the report is skipped.
bool openTransferLog(const std::ofstream& log, const std::string& logFile) {
    if (log.is_open()) return true;
    warn("Warning: cannot open transfer log %s\n%s", logFile.c_str(), systemReasonLine().c_str());
    return false;
}
}  // namespace

// Appends one report to the log: a summary line for every transfer, and the header with cell
// values only if detailed is set and direction is 1. A log that does not open costs the report,
// not the run.
void Raster2D::print(const std::string& logFile, const std::string& label, int direction, bool detailed) const {
    OutputStream log(logFile, std::ios::app);
    if (!openTransferLog(log, logFile)) return;
    log << (direction == 0 ? " --> " : direction == 1 ? " <-- " : " ??? ") << label << "\t" << rows << "\t" << cols;
    // The test asks the matrix and not rows and cols, because cell (0, 0) is read next and must
    // really exist.
    const bool singleCell = values.rows() == 1 && values.cols() == 1;
    if (singleCell) log << "\t" << values.getValue(0, 0);
    log << "\n";
    if (!(detailed && direction == 1)) return;
    log << " --------------------------\n";
    log << "Content of raster file: <" << getContentName(contentId) << ">      < exptp-val  " << contentId << " >\n\n";
    log << "\t\tncols        " << cols << "\n";
    log << "\t\tnrows        " << rows << "\n";
    log << "\t\txllcorner    " << xllCorner << "\n";
    log << "\t\tyllcorner    " << yllCorner << "\n";
    log << "\t\tcellsize     " << cellsize << "\n";
    log << "\t\tNODATA_VALUE " << noDataValue << "\n";
    // A single row or column is written on one line in full, however long it is; the size limit
    // below applies only to true two-dimensional maps.
    if (values.rows() == 1 || values.cols() == 1) {
        for (int r = 0; r < values.rows(); ++r)
            for (int c = 0; c < values.cols(); ++c) log << "\t" << values.getValue(r, c);
        log << "\n";
    } else if (static_cast<long long>(rows) * cols <= 199) {
        // Listed cell by cell up to 199 cells: 10 x 19 = 190 is written out, 10 x 20 = 200 gives
        // only the range. The product is formed in long long so that a large map cannot overflow
        // into the small case.
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) log << "\t" << values.getValue(r, c);
            log << "\n";
        }
        log << "\n";
    } else {
        log << "(Data values within the following range:\n";
        MatrixDouble corners;
        findMinMax(corners);
        corners.writeToFile(log);
    }
    log << " - - - - - - - -- - - - - - -- - - - - - -- \n";
}

void Raster2D::printTransfer(const std::string& logFile, const std::string& label, int direction) const {
    // -1 is the initial value of rows, so this catches a raster that was never given a shape.
    if (rows == -1) {
        cout << "STOP! SHOULD NOT OCCUR" << endl;
        waitForKey();
    }
    OutputStream log(logFile, std::ios::app);
    if (!openTransferLog(log, logFile)) return;
    log << (direction == 0   ? " >>> Reading raster file   "
            : direction == 1 ? " <<< Writing raster file   "
                             : " ???? ")
        << label << "\t" << rows << "\t" << cols << "\n";
    // Unlike print, this writes the header for either direction and never any cell values.
    writeHeader(log);
    log << " -------------------\n";
}

void Raster2D::printExtractOf(int firstRow, int firstCol, int lastRow, int lastCol, bool fullPrecision) const {
    cout << " --------------------------------------------" << endl;
    cout << "      FULL MATRIX";
    printHeader();
    cout << "      EXTRACT OF MATRIX: " << endl;
    // The flag only chooses between the two print routines of the matrix; everything around them
    // is shared by the four public extract methods.
    if (fullPrecision)
        values.printRows(firstRow, firstCol, lastRow, lastCol);
    else
        values.printRowsF(firstRow, firstCol, lastRow, lastCol);
    cout << endl;
    cout << "        Rows: " << firstRow << "   -   " << lastRow << endl;
    cout << "        Cols: " << firstCol << "   -   " << lastCol << endl;
}

void Raster2D::printExtract(int firstRow, int firstCol, int lastRow, int lastCol) const {
    printExtractOf(firstRow, firstCol, lastRow, lastCol, false);
}

// Column 0 of the matrix holds the first corner and column 1 the last, with the row in row 0 and
// the column in row 1. The matrix (2 5; 3 7) prints rows 2 to 5 and columns 3 to 7. Fractions are
// cut off.
void Raster2D::printExtract(const MatrixDouble& m) const {
    printExtract(static_cast<int>(m.getValue(0, 0)), static_cast<int>(m.getValue(1, 0)),
                 static_cast<int>(m.getValue(0, 1)), static_cast<int>(m.getValue(1, 1)));
}

void Raster2D::printExtractPrecision(int firstRow, int firstCol, int lastRow, int lastCol) const {
    printExtractOf(firstRow, firstCol, lastRow, lastCol, true);
}

void Raster2D::printExtractPrecision(const MatrixDouble& m) const {
    printExtractPrecision(static_cast<int>(m.getValue(0, 0)), static_cast<int>(m.getValue(1, 0)),
                          static_cast<int>(m.getValue(0, 1)), static_cast<int>(m.getValue(1, 1)));
}

// Takes only the header from the file; the cell values come from coarse, translated through key by
// refine. The returned number is the length of key, not the result of refine.
double Raster2D::initMapFromFile(const Raster2D& coarse, const std::string& fileName, const MatrixDouble& key) {
    const int n = key.length();
    cout << "initializing map from> " << fileName << endl;
    readHeader(fileName);
    printHeader();
    refine(coarse, key);
    return static_cast<double>(n);
}

// ---- Library-based coupling: not part of this build ---------------------------

void Raster2D::sendViaTDT(const std::string& configFile) const {
    if (getTestFlag(TestFlag::TraceInputReading)) {
        cout << "configFile: " << configFile << endl;
        cout << "    (Raster2D::sendViaTDT) converting string to char.." << endl;
        cout << "  --> (Raster2D::) Sending raster file; config-File: " << configFile << endl;
        printHeader();
    }
    // Printed whatever the test flags are, so a run that expects coupling shows that nothing was
    // sent.
    cout << "      ---------------------------------------" << endl;
    cout << "                IGNORING send-Raster2D: " << endl;
    cout << "                Compiler flag DO_TDT not set!" << endl;
    cout << "      ---------------------------------------" << endl;
}

void Raster2D::receiveViaTDT(const std::string& configFile) const {
    if (getTestFlag(TestFlag::TraceInputReading) || getTestFlag(TestFlag::VerboseDebugging))
        cout << "    (Raster2D::receiveViaTDT) converting string to char.." << endl;
    if (getTestFlag(TestFlag::TraceInputReading))
        cout << "  --> (Raster2D::) Receiving raster file; config-File: " << configFile << endl;
    fileExists(configFile);
    cout << "      ---------------------------------------" << endl;
    cout << "              IGNORING: RECEIVE-TDT" << endl;
    cout << "          <-- Comiler flag DO_TDT not set" << endl;
    cout << "      ---------------------------------------" << endl;
}

// ---- Fertiliser table ---------------------------------------------------------

void Raster2D::readFertiliserFile() {
    const std::string name =
        std::string(getINDIR()) + "/" + "input" + "/" + "dat" + "/" + getSimulationName() + "Fertiliser.dat";
    setNumVarsRead(0);
    const FileHandle handle = openInputFile(name);
    // A missing table does not stop the run: the reason is printed and the raster keeps its
    // previous shape and content.
    if (!handle) {
        const std::string reason = systemReasonLine();
        cout << "Unable to open file: " << name << endl << reason;
        return;
    }
    FILE* file = handle.get();
    struct Column {
        const char* label;
        bool day;
    };
    // The order is both the order of the values in the file and the column index in the raster:
    // five manure values in columns 0 to 4, then three fertilizer groups of four starting at 5, 9
    // and 13. Entries marked true must be whole numbers.
    static const Column columns[17] = {
        {"Julian Day Manure", true}, {"ManureN", false},    {"ManureP", false},       {"ManureK", false},
        {"ManureC", false},          {"Julian Day1", true}, {"Fertilizer N1", false}, {"Fertilizer P1", false},
        {"Fertilizer K1", false},    {"Julian Day2", true}, {"Fertilizer N2", false}, {"Fertilizer P2", false},
        {"Fertilizer K2", false},    {"Julian Day3", true}, {"Fertilizer N3", false}, {"Fertilizer P3", false},
        {"Fertilizer K3", false},
    };
    // Whole-number fields are scanned as numbers and then checked, so that a
    // value such as 120.5 stops the read instead of shifting every later value.
    auto readWhole = [&](const char* label) {
        double v = 0.0;
        v = scanCheckedDouble(file, label);
        // Passing this test also makes the cast to int below well defined.
        if (!isWholeInt(v)) {
            fail("Error in fertiliser table %s: %s must be a whole number, got %.17g\n", name.c_str(), label, v);
        }
        return static_cast<int>(v);
    };
    // The row count is the first number in the file. Below it is multiplied as 17LL, since
    // 200000000 rows would mean 3400000000 values, more than an int can hold.
    const int nRows = readWhole("Number of Rows");
    // A row count the rest of the file cannot hold is not allocated for: the
    // rows are read without being stored, and the scan check stops the run at
    // the first value missing, with the message a stored read would give.
    const bool fits = fileCanHold(file, 17LL * nRows);
    rows = nRows;
    cols = 17;
    if (fits) resize(nRows, 17);
    // A count of zero or less reads no rows. Values are taken strictly row by row, so one missing
    // value is noticed at the end of the file at the latest.
    for (int i = 0; i < nRows; ++i) {
        for (int c = 0; c < 17; ++c) {
            double v = 0.0;
            if (columns[c].day) {
                v = readWhole(columns[c].label);
            } else {
                v = scanCheckedDouble(file, columns[c].label);
            }
            // Without the resize above the matrix has no room for these cells, so the value is
            // scanned but not stored.
            if (fits) values.setValue(i, c, v);
        }
    }
}
