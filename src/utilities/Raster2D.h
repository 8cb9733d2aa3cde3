// Georeferenced grid map: rows x cols square cells of edge cellsize anchored at
// the map coordinates of the lower-left corner. Row 0 is the southern row,
// column 0 the western column; the lower-left corner of cell (r, c) lies at
// (xllCorner + c * cellsize, yllCorner + r * cellsize).
//
// File forms: the ESRI ASCII grid (northern row first), the binary float grid
// (southern row first, with a statistics block) and the sparse raster file.
// The class is split over Raster2D.cpp (data model, header, ASCII grid),
// Raster2DBinary.cpp (binary and sparse forms, maps by content, reports,
// fertiliser table) and Raster2DOperations.cpp (operations on whole maps).
#pragma once

#include <cstdio>
#include <iosfwd>
#include <optional>
#include <string>

#include "utilities/FileHelpers.h"
#include "utilities/MatrixDouble.h"

class Raster2D {
public:
    // Content id of a map whose content is not known ("notInit").
    static constexpr int CONTENT_NOT_INIT = 1136;

    Raster2D();
    Raster2D(int nCols, int nRows);
    explicit Raster2D(const std::string& fileName);
    explicit Raster2D(FILE* file);
    explicit Raster2D(std::istream& in);
    Raster2D(int rows, int cols, int xCorner, int yCorner, double cellsize, int noData);
    Raster2D(int rows, int cols, int noData, double xll, double yll, double cellsize);
    Raster2D(const Raster2D& other);
    Raster2D& operator=(const Raster2D& other);
    ~Raster2D();

    // ---- Lifetime and shape ---------------------------------------------------
    void reset();
    void clear();
    void resize(int rows, int cols);
    void allocate();
    void resizeAndFill(int rows, int cols, double v);
    void initHeader(int rows, int cols, int noData, double xll, double yll, double cellsize);
    void initHeader(int rows, int cols, int xCorner, int yCorner, double cellsize, int noData);
    void initFromGis(const Raster2D& other);

    // ---- Header copies --------------------------------------------------------
    void copyHeader(Raster2D& other);        // corner, cell size, no-data, content id
    void copyHeader(const Raster2D& other);  // the same and the label
    void copyHeaderFromThis(Raster2D& target) const;
    void copyFrom(const Raster2D& other);

    // ---- Cells ----------------------------------------------------------------
    void setEmptyVal(double v);
    void setEmptyVal(int v) { setEmptyVal(static_cast<double>(v)); }
    void setAllEmpty() { setEmptyVal(static_cast<double>(noDataValue)); }
    void changeNoDataValue(int newValue);
    void setNoDataValue(int newValue) { changeNoDataValue(newValue); }
    double getValue(int row, int col) const;
    void setValue(int row, int col, double v) { values.setValue(row, col, v); }
    void setValue(int row, int col, int v) { values.setValue(row, col, static_cast<double>(v)); }

    // ---- ESRI ASCII grid ------------------------------------------------------
    void initializeFromFile(const std::string& fileName);
    void initializeFromFile(FILE* file);
    void initializeFile(FILE* file);
    void initializeFromStream(std::istream& in);
    void readFromFile(const std::string& fileName) { initializeFromFile(fileName); }
    void readHeader(const std::string& fileName);
    // What follows the header in the file. Dense: a header whose rows x
    // columns cells the rest of the file cannot hold stops the run at the
    // first cell missing, before anything is allocated. SparseBlock: the
    // sparse block sizes the cells itself, so the header's grid is not
    // allocated first (the state after the block is the same).
    enum class CellsAfterHeader { None, Dense, SparseBlock };
    void readHeaderAllocate(FILE* file, CellsAfterHeader cells = CellsAfterHeader::None);
    void readHeaderAllocate(std::istream& in);
    void writeHeader(std::ostream& out) const;
    void writeAscii(std::ostream& out) const;
    void writeToFile(const std::string& fileName) const;
    void printHeader() const;

    // ---- Binary float grid, sparse form, maps by content, reports ------------
    void saveBinaryGrid(const std::string& fileName);
    void readBinaryGrid(const std::string& fileName);
    void readBinaryHeader(const std::string& fileName);
    void resetStatistics();
    void addToStatistics(float v);
    void getStatistics(float& n, float& min, float& max, float& sum, float& mean, float& sd) const;
    void convertAsciiToBinary(const std::string& asciiName, const std::string& binaryName);
    void writeSparse(std::ostream& out) const;
    void writeSparse(const std::string& fileName) const;
    void readSparse(FILE* file);
    void readSparseFromFile(const std::string& fileName);
    void readMapByContent(int contentId, int catchment);
    void readMapByContent(int contentId, int catchment, int userContentId);
    void print(const std::string& logFile, const std::string& label, int direction, bool detailed) const;
    void printTransfer(const std::string& logFile, const std::string& label, int direction) const;
    void printExtract(int firstRow, int firstCol, int lastRow, int lastCol) const;
    void printExtract(const MatrixDouble& corners) const;
    void printExtractPrecision(int firstRow, int firstCol, int lastRow, int lastCol) const;
    void printExtractPrecision(const MatrixDouble& corners) const;
    double initMapFromFile(const Raster2D& coarse, const std::string& fileName, const MatrixDouble& key);
    void sendViaTDT(const std::string& configFile) const;
    void receiveViaTDT(const std::string& configFile) const;
    void readFertiliserFile();

    // ---- Cell access by position lists ---------------------------------------
    double getValueByIndex(int i) const;
    void setValueByIndex(int i, double v);
    void addValue(int row, int col, double x);
    void getValuesAt(const MatrixDouble& positions, MatrixDouble& vec) const;
    void fillValuesAt(MatrixDouble& positions) const;
    void setCells(const MatrixDouble& positions, double x);
    void setCellsUnless(const MatrixDouble& positions, double x, double skip);
    void setFromTriplets(const MatrixDouble& positions);

    // ---- Searches, counts and statistics -------------------------------------
    int findValue(MatrixDouble& result, double x) const;
    int findValueCount(MatrixDouble& result, double x) const;
    int makeSparse(MatrixDouble& result) const;
    int makeSparseCount(MatrixDouble& result) const;
    int findCellsNotEqual(MatrixDouble& result, double x) const;
    int findAllIndicesWithValue(MatrixDouble& result, double x) const;
    int findCellsWithValue(Raster2D& result, MatrixDouble& positions, double x) const;
    int findCellsWithValue(Raster2D& result, double x) const;
    void findMinMax(MatrixDouble& corners) const;
    int countNonEmpty() const;
    int countEqual(double x) const;
    int countAtLeast(double x) const;
    void countValues(MatrixDouble& result) const;
    void countDataValues(MatrixDouble& result) const;
    void distinctValues(MatrixDouble& result) const;
    double sumValues() const;
    double mean() const;
    double getMax() const;
    double getMax_row(int row) const;
    double getMax_col(int col) const;
    int findMaxNotTrue(int col, const MatrixDouble& flags) const;
    int zeroSmallValues(double x);
    Raster2D& scale(double x);
    void sortedValues(int col, MatrixDouble& target) const;
    bool isTight() const;

    // ---- Cutting, joining and copying ----------------------------------------
    void shrink(Raster2D& target, const MatrixDouble& positions) const;
    void shrink(Raster2D& target, const MatrixDouble& positions, int unused) const;
    void extractArea(Raster2D& target, int firstRow, int firstCol, int nRows, int nCols) const;
    void extractArea(Raster2D& target, const MatrixDouble& corners) const;
    void extractAreaByCoordinates(Raster2D& target, double x, double y, double width, double height) const;
    void extractAreaToMatrix(MatrixDouble& target, int firstRow, int firstCol, int nRows, int nCols) const;
    void extractTight(Raster2D& target) const;
    void joinTotal(Raster2D& full) const;
    void copyValuesTo(Raster2D& target) const;
    void copyTo(Raster2D& target) const;

    // ---- Georeference ---------------------------------------------------------
    void getScaledOrigin(MatrixDouble& result) const;
    void shiftToAbsolute(const Raster2D& c);

    // ---- Recoding and combining ----------------------------------------------
    double translateValue(int value, const MatrixDouble& oldCodes, const MatrixDouble& newCodes) const;
    void recode(const Raster2D& source, const MatrixDouble& oldCodes, const MatrixDouble& newCodes);
    void translateLuse(const Raster2D& landUse, const MatrixDouble& activityTable, const MatrixDouble& cropTable);
    void subtractElementwise(const Raster2D& a, const Raster2D& b);
    void addElementwise(const Raster2D& a, const Raster2D& b);
    void multiplyElementwise(const Raster2D& a, const Raster2D& b);
    void divideElementwise(const Raster2D& a, const Raster2D& b);
    void gisStruct_diff(const Raster2D& gs1, const Raster2D& gs2);
    void gisStruct_diffRelative(const Raster2D& gs1, const Raster2D& gs2);

    // ---- Comparing ------------------------------------------------------------
    bool compareHeaders(const Raster2D& other) const;
    bool checkHeader(const Raster2D& other) const;
    double sumOfDifferences(const Raster2D& other) const;
    bool isEqual(const Raster2D& other) const;

    // ---- Resolution -----------------------------------------------------------
    void rescale_C2f(const Raster2D& link, int rowShift, int colShift, Raster2D& target) const;
    int refine(const Raster2D& coarse, const MatrixDouble& key);
    double refineFrom(const Raster2D& coarse, const Raster2D& fineTemplate, const MatrixDouble& key);
    double expandPattern(const Raster2D& coarse, const Raster2D& mask, const MatrixDouble& pattern);
    void addPattern(const Raster2D& mask, const MatrixDouble& pattern);

    // ---- Prints and trivial operations ---------------------------------------
    void printAll() const;
    void printWithPrecision() const;
    void resetHeader() { reset(); }
    void doNothing() {}
    void noOperation() {}

    // ---- Plain accessors ------------------------------------------------------
    int getCols() const { return cols; }
    int getRows() const { return rows; }
    double getXllCorner() const { return xllCorner; }
    double getYllCorner() const { return yllCorner; }
    double getCellsize() const { return cellsize; }
    int getNoDataValue() const { return noDataValue; }
    int getContentId() const { return contentId; }
    std::string getContentString() const { return contentString; }
    void setXllCorner(double v) { xllCorner = v; }
    void setYllCorner(double v) { yllCorner = v; }
    void setCellsize(double v) { cellsize = v; }
    void setNoData(int v) { noDataValue = v; }
    void setContentId(int v) { contentId = v; }
    void setContentString(const std::string& s) { contentString = s; }
    const MatrixDouble& getValues() const { return values; }

private:
    void checkPlotSize() const;
    // Opens a binary grid for reading, reads its header into this raster
    // (resized, cells not read) and leaves the file after the header. The two
    // messages (with the file name) report a missing or unopenable file.
    FileHandle openBinaryGrid(const std::string& fileName, const char* missingMessage, const char* unopenedMessage,
                              bool withCells);
    // Announces (test flags 12, 34, 50) and reads the named content map.
    void readMapNamed(const std::string& name, int contentId, int catchment, std::optional<int> userContentId);
    void printExtractOf(int firstRow, int firstCol, int lastRow, int lastCol, bool fullPrecision) const;
    // Corner, cell size, no-data value and content id of other (not the label).
    void copyHeaderFields(const Raster2D& other);
    void readCellsFromFile(FILE* file);
    void elementwise(const Raster2D& a, const Raster2D& b, int op);
    void gisStructDiff(const Raster2D& gs1, const Raster2D& gs2, bool relative);
    bool blockOutOfRange(int firstRow, int firstCol, int nRows, int nCols) const;
    [[noreturn]] void extractRangeError(int firstRow, int firstCol, int nRows, int nCols, const Raster2D* target,
                                        const MatrixDouble* matrix) const;

    int cols = -1;
    int rows = -1;
    double xllCorner = -1.0;
    double yllCorner = -1.0;
    double cellsize = -1.0;
    int noDataValue = -1;
    int contentId = CONTENT_NOT_INIT;
    long double statCount = 0;
    long double statMin = 0;
    long double statMax = 0;
    long double statSum = 0;
    long double statSumSquares = 0;
    float statThreshold = -1.0f;
    MatrixDouble values;
    std::string contentString;
};
