// Raster2D: data model, lifetime, header handling, cell access and the ESRI
// ASCII grid.
#include "utilities/Raster2D.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/InputPlace.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/MatrixDoubleSupport.h"
#include "utilities/NumericHelpers.h"

using std::cout;
using std::endl;

// ---- Construction -------------------------------------------------------------

Raster2D::Raster2D() { reset(); }

Raster2D::Raster2D(int nCols, int nRows) {
    reset();
    resize(nRows, nCols);
}

Raster2D::Raster2D(const std::string& fileName) {
    reset();
    initializeFromFile(fileName);
}

Raster2D::Raster2D(FILE* file) {
    reset();
    initializeFromFile(file);
}

Raster2D::Raster2D(std::istream& in) {
    reset();
    initializeFromStream(in);
}

Raster2D::Raster2D(int nRows, int nCols, int xCorner, int yCorner, double cellSize, int noData) {
    reset();
    initHeader(nRows, nCols, xCorner, yCorner, cellSize, noData);
}

Raster2D::Raster2D(int nRows, int nCols, int noData, double xll, double yll, double cellSize) {
    reset();
    initHeader(nRows, nCols, noData, xll, yll, cellSize);
}

Raster2D::Raster2D(const Raster2D& other) {
    reset();
    copyFrom(other);
}

Raster2D& Raster2D::operator=(const Raster2D& other) {
    if (this != &other) copyFrom(other);
    return *this;
}

Raster2D::~Raster2D() = default;  // the value matrix releases its storage itself

// ---- Lifetime and shape -------------------------------------------------------

void Raster2D::reset() {
    cols = -1;
    rows = -1;
    xllCorner = -1.0;
    yllCorner = -1.0;
    cellsize = -1.0;
    noDataValue = -1;
    contentId = CONTENT_NOT_INIT;
    values.deallocate();
    contentString.clear();
    resetStatistics();
}

void Raster2D::clear() {
    values.deallocate();
    reset();
}

void Raster2D::resize(int nRows, int nCols) {
    if (cols != 0 || rows != 0) values.deallocate();
    rows = nRows;
    cols = nCols;
    allocate();
}

void Raster2D::allocate() {
    if (getTestFlag(TestFlag::VerboseDebugging)) {
        cout << "IN Raster2D.allocate(): " << endl;
        cout << "     Num Cols: " << cols << endl;
        cout << "     Num Rows: " << rows << endl;
    }
    if (rows <= 0 || cols <= 0) {
        values.deallocate();
        return;
    }
    if (getTestFlag(TestFlag::VerboseDebugging)) {
        cout << "Raster2D.allocate(): Now allocating memory for MatrixDouble... "
             << "Rows: " << rows << "  Cols: " << cols << endl;
        printHeader();
    }
    values.resize(rows, cols);
    contentString = "noname";
    setAllEmpty();
}

void Raster2D::resizeAndFill(int nRows, int nCols, double v) {
    resize(nRows, nCols);
    setEmptyVal(v);
}

void Raster2D::initHeader(int nRows, int nCols, int noData, double xll, double yll, double cellSize) {
    xllCorner = xll;
    yllCorner = yll;
    cellsize = cellSize;
    noDataValue = noData;
    contentId = CONTENT_NOT_INIT;
    resize(nRows, nCols);
}

void Raster2D::initHeader(int nRows, int nCols, int xCorner, int yCorner, double cellSize, int noData) {
    initHeader(nRows, nCols, noData, static_cast<double>(xCorner), static_cast<double>(yCorner), cellSize);
}

void Raster2D::initFromGis(const Raster2D& other) {
    if (getTestFlag(TestFlag::TraceRasterCopies)) {
        cout << "test95 --> THIS gis: " << endl;
        printHeader();
        cout << "test95 --> gis passed:" << endl;
        other.printHeader();
    }
    noDataValue = other.noDataValue;
    resizeAndFill(other.rows, other.cols, noDataValue);
    contentString = "initFromGis";
    copyHeaderFields(other);  // the mutable header copy: no label
    if (getTestFlag(TestFlag::TraceRasterCopies)) {
        cout << "test95 --> THIS gis: " << endl;
        printHeader();
    }
}

// ---- Header copies ------------------------------------------------------------

void Raster2D::copyHeaderFields(const Raster2D& other) {
    xllCorner = other.xllCorner;
    yllCorner = other.yllCorner;
    cellsize = other.cellsize;
    noDataValue = other.noDataValue;
    contentId = other.contentId;
    if (getTestFlag(TestFlag::TraceRasterCopies)) cout << "DONE: < void Raster2D::copyHeader(Raster2D& gis) >" << endl;
}

void Raster2D::copyHeader(Raster2D& other) { copyHeaderFields(other); }

void Raster2D::copyHeader(const Raster2D& other) {
    xllCorner = other.xllCorner;
    yllCorner = other.yllCorner;
    cellsize = other.cellsize;
    noDataValue = other.noDataValue;
    contentId = other.contentId;
    contentString = other.contentString;
    if (getTestFlag(TestFlag::TraceRasterCopies))
        cout << "DONE: < void Raster2D::copyHeader(CONST Raster2D& gis) >" << endl;
}

void Raster2D::copyHeaderFromThis(Raster2D& target) const {
    target.xllCorner = xllCorner;
    target.yllCorner = yllCorner;
    target.cellsize = cellsize;
    target.noDataValue = noDataValue;
    target.contentId = contentId;
    if (getTestFlag(TestFlag::TraceRasterCopies))
        cout << "DONE: < void Raster2D::copyHeaderFromThis(Raster2D& gisTarg) >" << endl;
}

void Raster2D::copyFrom(const Raster2D& other) {
    copyHeader(other);
    const std::string label = other.contentString;
    resizeAndFill(other.rows, other.cols, noDataValue);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) setValue(r, c, other.getValue(r, c));
    contentString = label;
}

// ---- Cells --------------------------------------------------------------------

void Raster2D::setEmptyVal(double v) {
    if (cols == 0 && rows == 0) {
        fail("Matrix not assigned, cannot use setEmptyVal\n");
    }
    if (rows <= 0 || cols <= 0) return;  // reset state: no cells to fill
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) values.setValue(r, c, v);
}

void Raster2D::changeNoDataValue(int newValue) {
    const double old = static_cast<double>(noDataValue);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (values.getValue(r, c) == old) values.setValue(r, c, newValue);
    noDataValue = newValue;
}

double Raster2D::getValue(int row, int col) const {
    if (row >= rows || col >= cols) {
        fail(Stop::AtOnce,
             "Raster2D - requesting data OUT OF RANGE: \n   Requested: Row %d ,  col: %d\n"
             "   Maximum: Row %d ,  col: %d\n",
             row, col, rows, cols);
    }
    return values.getValue(row, col);
}

// ---- ESRI ASCII grid: reading -------------------------------------------------

void Raster2D::initializeFromFile(const std::string& fileName) {
    fileExists(fileName);
    if (getTestFlag(TestFlag::TraceInputReading)) {
        cout << " -------------------" << endl;
        cout << "      Raster2D:: Initializing gis file: " << endl;
        cout << "    > " << fileName << endl;
        cout << endl;
    }
    setNumVarsRead(0);
    initializeFromFile(openOrExit(fileName, "r").get());
    contentString = fileName;
    if (getTestFlag(TestFlag::VerboseDebugging))
        cout << "   <-- DONE <void Raster2D::initializeFromFile(string fn)>" << endl;
}

void Raster2D::initializeFromFile(FILE* file) {
    if (getTestFlag(TestFlag::VerboseDebugging))
        cout << "   --> Start <void Raster2D::initializeFromFile(ifstream&  streamData)>" << endl;
    reset();
    readHeaderAllocate(file, CellsAfterHeader::Dense);
    checkPlotSize();
    readCellsFromFile(file);
    if (getTestFlag(TestFlag::VerboseDebugging))
        cout << "    <-- DONE <void Raster2D::initializeFromFile(ifstream&  streamData)>" << endl;
}

void Raster2D::initializeFile(FILE* file) {
    cout << "The function <void Raster2D::initializeFile(ifstream&  streamData)> " << endl;
    cout << " will not be supported in further versions of the code." << endl;
    cout << "INSTEAD, please use the function <void Raster2D::initializeFromFile(ifstream&  "
            "streamData)>"
         << endl;
    cout << " or even better, <void Raster2D::initializeFromFile(string filename)>." << endl;
    cout << endl;
    pauseAtCheckpoint(-1);
    initializeFromFile(file);
}

namespace {
// Cells that end before the header's ncols x nrows are read mostly mean that
// the header and the lines of cells disagree: said with the first line of
// cells whose number of values is not ncols, or the number of lines when
// each holds ncols. Reads from cellsStart (just after the header) and, when
// the file holds enough values after all, goes back to where it was: the
// scan check then says what stops the read.
void refuseCellsThatDisagreeWithTheHeader(FILE* file, long cellsStart, int rows, int cols) {
    const long position = std::ftell(file);
    if (position < 0 || cellsStart < 0) return;
    std::fseek(file, cellsStart, SEEK_SET);
    const long long headerLine = lineOfReadPosition(file);
    const long long wanted = static_cast<long long>(rows) * cols;
    long long line = headerLine;
    long long total = 0;
    long long valuesOfLine = 0;
    long long linesOfCells = 0;
    long long firstOtherLine = 0;  // the first line of cells whose count is not ncols
    long long countOfOtherLine = 0;
    long long rowOfOtherLine = 0;
    bool inWord = false;
    const auto endLine = [&] {
        if (valuesOfLine == 0) return;
        ++linesOfCells;
        if (valuesOfLine != cols && firstOtherLine == 0) {
            firstOtherLine = line;
            countOfOtherLine = valuesOfLine;
            rowOfOtherLine = linesOfCells;
        }
        valuesOfLine = 0;
    };
    for (int ch = std::fgetc(file); ch != EOF && total <= wanted; ch = std::fgetc(file)) {
        const bool blank = ch == ' ' || (ch >= '\t' && ch <= '\r');
        if (!blank && !inWord) {
            ++total;
            ++valuesOfLine;
        }
        inWord = !blank;
        if (ch == '\n') {
            endLine();
            ++line;
        }
    }
    endLine();
    std::clearerr(file);
    std::fseek(file, position, SEEK_SET);
    if (total >= wanted) return;
    const std::string name = inputFileName(file);
    if (firstOtherLine > 0) {
        fail(
            "Error in grid %s: the header and the rows disagree: the header says ncols %d, but line %lld (row %lld "
            "of %d from the north) holds %lld value%s\nThe rows hold %lld values in all, where ncols %d x nrows %d "
            "= %lld\n",
            name.c_str(), cols, firstOtherLine, rowOfOtherLine, rows, countOfOtherLine,
            countOfOtherLine == 1 ? "" : "s", total, cols, rows, wanted);
    }
    fail(
        "Error in grid %s: the header and the rows disagree: the header says nrows %d, but %lld lines of cells of "
        "ncols %d values follow it\n",
        name.c_str(), rows, linesOfCells, cols);
}
}  // namespace

void Raster2D::readCellsFromFile(FILE* file) {
    // A grid without columns (or rows) has no cells: its other count may be
    // anything the header says and must not drive an empty walk.
    if (rows <= 0 || cols <= 0) return;
    const long cellsStart = std::ftell(file);
    for (int r = rows - 1; r >= 0; --r) {
        for (int c = 0; c < cols; ++c) {
            double v = 0.0;
            const int result = scanDouble(file, v);
            if (result == EOF) refuseCellsThatDisagreeWithTheHeader(file, cellsStart, rows, cols);
            checkScanResult(result, "Matrix Value");
            values.setValue(r, c, v);
        }
    }
}

namespace {

// The six lines of an ESRI ASCII grid header, in file order.
struct GridHeaderField {
    const char* keyword;
    const char* lowerKeyword;
    const char* label;  // name of the value in the scan check
    bool whole;         // the value must be a whole number
};
constexpr GridHeaderField kGridHeaderFields[6] = {
    {"NCOLS", "ncols", "Number of Columns", true},     {"NROWS", "nrows", "Number of Rows", true},
    {"XLLCORNER", "xllcorner", "X Coordinate", false}, {"YLLCORNER", "yllcorner", "Y Coordinate", false},
    {"CELLSIZE", "cellsize", "Cell Size", false},      {"NODATA_VALUE", "nodata_value", "No Data", true},
};

// The one parser of the header: values in the order of kGridHeaderFields.
// readLine(field, word, value) reads one line's keyword and value and answers
// whether it could; a line that could not be read, whose keyword is wrong
// (when checked) or whose whole number has a fraction goes to
// reject(field, value), which does not return. Every value is read as a
// number, so that a whole number written with a fraction ("-9999.0") is
// consumed entirely and cannot shift the cells that follow.
template <typename ReadLine, typename Reject>
std::array<double, 6> parseGridHeader(ReadLine readLine, bool checkKeywords, Reject reject) {
    std::array<double, 6> values{};
    for (std::size_t k = 0; k < values.size(); ++k) {
        const GridHeaderField& field = kGridHeaderFields[k];
        std::string word;
        const bool good = readLine(field, word, values[k]) &&
                          (!checkKeywords || word == field.keyword || word == field.lowerKeyword) &&
                          (!field.whole || isWholeInt(values[k]));
        if (!good) reject(field, values[k]);
    }
    return values;
}

}  // namespace

void Raster2D::readHeaderAllocate(FILE* file, CellsAfterHeader cells) {
    if (cols != 0 || rows != 0) clear();
    // Read errors end the run through the scan check; keywords are not
    // checked on this path.
    const std::array<double, 6> read = parseGridHeader(
        [file](const GridHeaderField& field, std::string& word, double& value) {
            word = scanCheckedWord(file, "Dummy Line");
            value = scanCheckedDouble(file, field.label);
            return true;
        },
        false,
        [file](const GridHeaderField& field, double value) {
            // The value was just read: its file and line say where.
            const std::string name = inputFileName(file);
            const std::string place = name.empty() ? std::string() : placeOfValueRead(file, name, 1);
            fail("Error in grid header: the value of %s must be a whole number, got %.17g\n%s", field.keyword, value,
                 place.c_str());
        });
    const int newCols = static_cast<int>(read[0]);
    const int newRows = static_cast<int>(read[1]);
    xllCorner = read[2];
    yllCorner = read[3];
    cellsize = read[4];
    noDataValue = static_cast<int>(read[5]);
    cols = newCols;
    rows = newRows;
    if (getTestFlag(TestFlag::VerboseDebugging)) {
        cout << std::string(60, '-') << endl;
        cout << "   <in readHeaderAllocate(...) > initializing Raster2D from gis-file. \n\t Only "
                "considering header:"
             << endl;
        printHeader();
        pauseAtCheckpoint(50);
    }
    if (cells == CellsAfterHeader::SparseBlock) return;  // the block sizes the cells
    // A grid whose cells the rest of the file cannot hold is not allocated
    // for: the scan check stops the run at the first cell missing.
    if (cells == CellsAfterHeader::Dense && newRows > 0 && newCols > 0) {
        const long long count = static_cast<long long>(newRows) * newCols;
        const long long remaining = bytesLeftInFile(file);
        // A file too short for its cells (each takes two characters at
        // least) is looked at before anything is allocated.
        if (remaining >= 0 && count > (remaining + 1) / 2)
            refuseCellsThatDisagreeWithTheHeader(file, std::ftell(file), newRows, newCols);
        matrix_detail::checkValuesFitInFile(file, count, "Matrix Value");
    }
    resize(newRows, newCols);
}

void Raster2D::readHeader(const std::string& fileName) {
    setNumVarsRead(0);
    readHeaderAllocate(openOrExit(fileName, "r").get());
}

void Raster2D::checkPlotSize() const {
    constexpr double tolerance = 0.0001;
    const double plotSize = getPlotSize();
    const double expected = std::sqrt(plotSize * 10000.0);
    if (getTestFlag(TestFlag::VerboseDebugging)) {
        cout << "Expected cell size: " << expected << endl;
        cout << " PLOTSIZE: " << plotSize << endl;
    }
    const double difference = std::fabs(cellsize - expected);
    if (!(difference <= tolerance)) {
        cout << "Warning: when reading gis input, "
             << "cellsize <" << cellsize << "mts> does not match " << endl;
        cout << "with value in BData.dat <" << expected << ">" << endl;
        cout << "Difference: " << difference << endl;
        cout << "EPS: " << tolerance << endl;
        cout << "RETURN TO CONTINUE!" << endl;
        waitForKey();
    }
}

void Raster2D::readHeaderAllocate(std::istream& in) {
    if (cols != 0 || rows != 0) clear();
    const std::array<double, 6> read = parseGridHeader(
        [&in](const GridHeaderField&, std::string& word, double& value) {
            return static_cast<bool>(in >> word >> value);
        },
        true,
        [](const GridHeaderField& field, double) -> void {
            throw std::runtime_error(std::string("Error in <Raster2D::readHeaderAllocate> when trying to read ") +
                                     field.keyword + "\n");
        });
    xllCorner = read[2];
    yllCorner = read[3];
    cellsize = read[4];
    noDataValue = static_cast<int>(read[5]);
    resize(static_cast<int>(read[1]), static_cast<int>(read[0]));
}

void Raster2D::initializeFromStream(std::istream& in) {
    readHeaderAllocate(in);
    checkPlotSize();
    if (rows <= 0 || cols <= 0) return;  // no cells, whatever the other count
    for (int r = rows - 1; r >= 0; --r) {
        for (int c = 0; c < cols; ++c) {
            double v = 0.0;
            if (!(in >> v)) {
                throw std::runtime_error("Error in <Raster2D::readHeaderAllocate> when trying to read cell x,y: " +
                                         std::to_string(c) + ", " + std::to_string(r) + "\n");
            }
            values.setValue(r, c, v);
        }
    }
}

// ---- ESRI ASCII grid: writing -------------------------------------------------

void Raster2D::writeHeader(std::ostream& out) const {
    out << formatText("NCOLS\t%d\n", cols) << formatText("NROWS\t%d\n", rows)
        << formatText("XLLCORNER\t%f\n", xllCorner) << formatText("YLLCORNER\t%f\n", yllCorner)
        << formatText("CELLSIZE\t%f\n", cellsize) << formatText("NODATA_VALUE\t%d\n", noDataValue);
}

void Raster2D::writeAscii(std::ostream& out) const {
    writeHeader(out);
    std::string line;
    for (int r = rows - 1; r >= 0; --r) {
        line.clear();
        for (int c = 0; c < cols; ++c) {
            if (c > 0) line += ' ';
            line += formatText("%f", getValue(r, c));
        }
        line += '\n';
        out << line;
    }
}

void Raster2D::writeToFile(const std::string& fileName) const {
    OutputStream out(fileName, std::ios::out | std::ios::trunc);
    if (!out) {
        failOpening("Cannot open or find output file %s:\n", fileName.c_str());
    }
    writeAscii(out);
}

void Raster2D::printHeader() const {
    cout << "     HEADER:" << endl;
    cout << "               Num Cols: " << cols << endl;
    cout << "               Num Rows: " << rows << endl;
    cout << "               xcoord  : " << xllCorner << endl;
    cout << "               ycoord  : " << yllCorner << endl;
    cout << "               cellsize: " << cellsize << endl;
    cout << "               noData  : " << noDataValue << endl;
    cout << endl;
    if (contentId != CONTENT_NOT_INIT) {
        cout << "               Content : " << contentId << "\t\t" << getContentName(contentId) << endl;
        cout << endl;
    }
}
