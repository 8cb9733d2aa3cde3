// MatrixDouble: the system's general container of numbers. A dense matrix of
// doubles used as matrix, vector (one row or one column), lookup table keyed
// by a column and translation table between codes.
//
// Every single-cell read and write checks its indices; a violation prints a
// message naming the operation, the dimensions and the cell requested, and
// stops the run. The operations are spread over several source files by
// family:
//   MatrixDouble.cpp             storage, allocation, single-cell access
//   MatrixDoubleShape.cpp        shape changes, copying, extraction, arithmetic
//   MatrixDoubleSearch.cpp       counting, searches, extremes, statistics, sorting
//   MatrixDoubleFiles.cpp        block readers and writers (text file forms)
//   MatrixDoublePrint.cpp        screen printing, transfer logs, string forms
//   MatrixDoubleLineReaders.cpp  line readers, WaSiM statistics, coupling stubs
#pragma once

#include <cstdio>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class MatrixDouble {
public:
    // ---- construction and release -------------------------------------
    MatrixDouble() = default;
    MatrixDouble(int rows, int cols);
    MatrixDouble(const MatrixDouble& other);
    MatrixDouble(MatrixDouble&& other) noexcept;
    MatrixDouble& operator=(MatrixDouble&& other) noexcept;
    ~MatrixDouble() = default;

    // Sets the empty state without releasing anything (storage is owned by a
    // std::vector, so nothing can be lost here).
    void initEmpty();

    // ---- allocation (discards old content; new cells hold 0) -------------
    void allocate(int rows, int cols);
    void resize(int rows, int cols);
    void resizeVector(int n);
    void resizeAndFill(int rows, int cols, double value);
    void resizeLike(const MatrixDouble& m);
    void deallocate();
    void clear();

    // ---- dimensions --------------------------------------------------------
    int rows() const { return nRows; }
    int cols() const { return nCols; }
    int getRows() const { return nRows; }
    int getCols() const { return nCols; }
    int length() const { return nRows > nCols ? nRows : nCols; }
    int minDimension() const { return nRows < nCols ? nRows : nCols; }
    bool isVector() const { return (nRows == 1 && nCols > 0) || (nRows > 0 && nCols == 1); }
    bool isVector1D() const { return isVector(); }

    // ---- single-cell access and arithmetic ------------------------------
    // The cell accessors are inline: tables are read and written cell by
    // cell in the agents' inner loops; a cell outside stops the run.
    double getValue(int z, int s) const { return wert_holen(z, s); }
    double wert_holen(int z, int s) const {
        if (!inside(z, s)) [[unlikely]]
            stopReadOutside(z, s);
        return cell(z, s);
    }
    double getValue(int i) const;
    void setValue(int r, int c, double val) {
        if (!inside(r, c)) [[unlikely]]
            stopCellOutside(
                "Error in <MatrixDouble::setValue(int r, int c, double val)>: \nMatrix dimension not "
                "correct\n",
                r, c);
        cell(r, c) = val;
    }
    void setValueAt(int r, int c, double val);
    void setVectorValue(int i, double val);
    void addValue(int z, int s, double wert) {
        if (!inside(z, s)) [[unlikely]]
            stopCellOutside(
                "Error in <MatrixDouble::addValue(int z, int s, double wert)>: \nMatrix dimension not "
                "correct\n",
                z, s);
        cell(z, s) += wert;
    }
    void incrementValue(int z, int s);
    void addVectorValue(int i, double wert);
    void divideValue(int z, int s, double wert);
    void divideVectorValue(int i, double wert);
    void wert_multiplizieren(int z, int s, double wert);
    void wert_dividieren(int z, int s, double wert);

    // ---- growing and shrinking (content kept; new cells hold 0) ----------
    void enlargeRows(int n);
    void enlargeCols(int n);
    void addRows(int n);
    void addCols(int n);
    void addRow();
    void addCol();
    void expand(int z, int s, double value);
    void deleteRow(int r);
    void deleteFirstRow();
    void deleteLastRow();
    void cutRow(int r);
    void cutCol(int c);
    int insertRowByValue(int col, double value);
    void appendRow(const MatrixDouble& v);
    void appendCol(const MatrixDouble& v);

    // ---- copying and assignment -----------------------------------------
    MatrixDouble& operator=(const MatrixDouble& m);
    void assign(const MatrixDouble& m);
    void setValues(const MatrixDouble& m);
    void copyFrom(const MatrixDouble& m);
    void copyTo(MatrixDouble& target) const;
    void transpose(MatrixDouble& target) const;

    // ---- filling and setting rows and columns ----------------------------
    void fill(double value);
    void fill(int value);
    void setAll(double value);
    void setCol(int col, double value);
    void setRow(int row, double value);
    void setRowFromVector(int row, const MatrixDouble& v);
    void setColFromVector(int col, const MatrixDouble& v);

    // ---- extracting into other matrices ---------------------------------
    void extractRow(int row, MatrixDouble& target) const;
    void extractCol(int col, MatrixDouble& target) const;
    void extractColsByKey(MatrixDouble& target, const MatrixDouble& key) const;
    void extractSubmatrixColKey(MatrixDouble& target, const MatrixDouble& colKey) const;
    int extractArea(MatrixDouble& target, int firstRow, int firstCol, int nRowsArea, int nColsArea) const;
    int extractArea(MatrixDouble& target, const MatrixDouble& corners) const;
    void mextract(const MatrixDouble& ACTIVE, MatrixDouble& target) const;

    // ---- copying rows and columns between matrices ------------------------
    void copyRow(int from, int to);
    void copyRowTo(int from, MatrixDouble& target, int to) const;
    void copyCol2Row(int oC, MatrixDouble& mTarg, int tR) const;
    void copyColTo(int oC, MatrixDouble& target, int tC) const;
    void copyToLargerMatrix(int row, int startCol, MatrixDouble& full) const;
    void copyOneRowToLargerMatrix(int row, int startCol, MatrixDouble& full) const;
    void copyToLargerMatrix(int startCol, MatrixDouble& fullVector) const;
    void copyOneColToLargerMatrix(int col, int startRow, MatrixDouble& full) const;

    // ---- arithmetic -------------------------------------------------------
    MatrixDouble& operator+=(const MatrixDouble& m);
    MatrixDouble& operator-=(const MatrixDouble& m);
    MatrixDouble& operator*=(const MatrixDouble& m);
    MatrixDouble& scale(double x);
    void multiplyScalar(double x);
    void multiplyElementwise(const MatrixDouble& a, const MatrixDouble& b);
    void multiplyElementwise(const MatrixDouble& a, const MatrixDouble& b, int emptyA, int emptyB);
    void addElementwise(const MatrixDouble& a, const MatrixDouble& b, int emptyA, int emptyB);
    void subtractElementwise(const MatrixDouble& a, const MatrixDouble& b, int emptyA, int emptyB);
    void divideElementwise(const MatrixDouble& a, const MatrixDouble& b, int emptyA, int emptyB);
    void addColValues(int pCol, int thisCol, const MatrixDouble& matPassed);
    void shiftPosMat(int dRow, int dCol);
    void addLookedUpValues(int valueCol, int targetCol, const MatrixDouble& lookup);
    int findRowWith4Keys(int k0, int k1, int k2, int k3) const;

    // ---- counting and position lists --------------------------------------
    int countEqual(double x) const;
    int countNotEqual(double x) const;
    int findValue(MatrixDouble& result, double x) const;
    int makeSparse(MatrixDouble& result, double empty) const;
    int toSparse(double x, MatrixDouble& result) const;
    int findCellsNotEqual(double a, double b, MatrixDouble& result) const;

    // ---- searches ---------------------------------------------------------
    int findRowWithValue(double x, int col) const;
    int findRowWithValue(int x, int col) const;
    int findIndexInVector(double x) const;
    int findIndexInVector(int x) const;
    int findfirstMatchInCol(int col, double x) const;
    int findFirstInCol(int col, double x) const;
    int findfirstMatchInRow(int row, double x) const;
    int findAllRowsWithValue(int col, double x, MatrixDouble& result) const;
    int findAllIndicesWithValue(double x, MatrixDouble& result) const;
    int findRowWith3Keys(const MatrixDouble& keys, int keyRow) const;

    // ---- largest and smallest values ---------------------------------------
    int getMax_row(int row) const;
    int findMax_col(int col) const;
    int findMax_col_nonempty(int col, double empty, int keyCol) const;
    int findMaxNotTrue(int col, const MatrixDouble& ISTRUE) const;
    double getMaxOfRow(int row) const;
    double getMaxOfCol(int col) const;
    double getMax() const;
    double getMin_row(int row) const;
    double getMin_row(int row, int skip) const;
    double getMin_col(int col) const;
    double getMin() const;
    double getMinIgnoring(int skip) const;
    void findMinMax(MatrixDouble& minmax, double nodata) const;

    // ---- sums and statistics -----------------------------------------------
    double sumRow(int row) const;
    double getRowSum(int row) const;
    double sumCol(int col) const;
    double getColSum(int col) const;
    double sumVector() const;
    double mean(double empty) const;
    double meanOfCol(int col, double empty) const;
    double medianOfCol(int col) const;
    void medianOfCols(MatrixDouble& result) const;
    double variance(int col, double mean) const;
    double standardDeviation(int col, double mean) const;
    double gini(int col) const;
    double meanSquaredDeviation(double mean) const;
    double rootMeanSquaredDeviation(double mean) const;

    // ---- distinct values ----------------------------------------------------
    void countValues(MatrixDouble& table, double first) const;
    void countValues(MatrixDouble& table) const;
    void distinctValues(MatrixDouble& target) const;
    void unique(int col, MatrixDouble& target) const;

    // ---- sorting --------------------------------------------------------------
    void sortColumns();
    void spalten_aufsteigend_sortieren(int z, int s);
    void sortByColInto(int col, MatrixDouble& order);
    void sortByCol(int col);
    void sortByColDebug(int col, MatrixDouble& order);
    static void swapValues(double& a, double& b);

    // ---- block readers ----------------------------------------------------------
    void readValues(FILE* in, const std::string& label);
    void readValues(FILE* in);
    int readValuesChecked(FILE* in, int rowsToRead, int colsToRead);
    void readInputFromFile(const char* fn, int z, int s);
    void readInputFromFile(const std::string& fn, int z, int s);
    void readInputVector(const char* fn, int n);
    void readFromFile(const std::string& fn);
    void readInts(FILE* in);
    void readIntsFromFile(const std::string& fn);
    void readWithSize(FILE* in);
    void readWithSize(const char* fn);
    void readWithSize(const std::string& fn);
    void readWithHeader(FILE* in);
    void readWithHeader(const char* fn);
    void readWithHeader(const std::string& fn);
    void readSparse(FILE* in, int fill);
    void readSparse(const char* fn, int fill);
    void readSparse(const std::string& fn, int fill);
    void readFromTranslationMatrix(FILE* in);
    void readFromTranslationMatrix(int z, int s, FILE* in);
    void readFromTranslationMatrix(const char* fn);

    // ---- block writers ---------------------------------------------------------
    void write(FILE* out) const;
    void writeExact(FILE* out) const;
    void writeTransposed(FILE* out) const;
    void writeTransposedCopy(FILE* out) const;
    void writeTableToFile(const char* fn) const;
    void writeTableToFile(const std::string& fn) const;
    void writeTransposedToFile(const std::string& fn) const;
    void writeTransposed(std::ostream& out) const;
    void writeSparse(FILE* out) const;
    void writeNonEmptyCells(std::ostream& out, int empty) const;
    void writeToFile(std::ofstream& out) const;
    void writeWithSize(std::ostream& out) const;
    void writeToFile(const char* filen) const;
    void writeToFile(const std::string& filen) const;
    void writeSparseBlock(std::ostream& out, int empty) const;
    void writeToFile(const char* filen, int empty) const;
    void writeToFile(const std::string& filen, int empty) const;

    // ---- writers of one row or one column ---------------------------------------
    void writeRow(std::ostream& out, int row) const;
    void writeRow(FILE* out, int row) const;
    void writeRowPart(FILE* out, int row) const;
    void writeRowLine(FILE* out, int row) const;
    void writeRowPart(std::ostream& out, int row) const;
    void writeRowLine(std::ostream& out, int row) const;
    void writeVector(std::ostream& out) const;
    void writeCol(int col, std::ostream& out) const;
    void writeColAsRow(std::ostream& out, int col) const;
    void writeColPart(FILE* out, int col) const;
    void writeColLine(FILE* out, int col) const;

    // ---- appending to a named file, table header ------------------------------
    void appendRowToFile(int row, const char* fn) const;
    void appendRowToFile(int row, const std::string& fn) const;
    void appendRowToFile(const char* fn) const;
    void appendRowToFile(const std::string& fn) const;
    void appendColToFileAsRow(int col, const char* fn) const;
    void appendColToFileAsRow(int col, const std::string& fn) const;
    void makeTableHeader(const char* fn) const;
    void makeTableHeader(const std::string& fn) const;

    // ---- printing -------------------------------------------------------------------
    void printAll() const;
    void printMatrix() const;
    void printWithPrecision() const;
    void printDefault() const;
    void printRowsPrecision(int p) const;
    void printTabbed() const;
    void printTabbed(int, int) const;
    void printSize() const;
    void printNonEqual(double x) const;
    std::string rowToString(int row, int first, int last, int p) const;
    std::string rowToString(int row) const;
    void printRowString(int row, int first, int last, int p) const;
    void printRowString(int row, int first, int last) const;
    void printRowPrecision(int row, int p) const;
    void printRowPrecision(int row) const;
    void printLastRow() const;
    void printRow(int row, int first, int last) const;
    void printRow(int row) const;
    void printRows(int firstRow, int firstCol, int lastRow, int lastCol, int p) const;
    void printRows(int firstRow, int firstCol, int lastRow, int lastCol) const;
    void printRowsF(int firstRow, int firstCol, int lastRow, int lastCol) const;
    void printRowF(int row) const;
    void printCol(int col) const;
    void printColF(int col) const;
    void printCellF(int row, int col) const;
    void printCol(int col, double x) const;
    void printCell(int col, double x) const;

    // ---- transfer logs and string forms -----------------------------------------
    void print(const std::string& fn, const char* label, int direction, bool details) const;
    void printTransfer(const std::string& fn, const char* label, int direction) const;
    void writeStringToFile(const std::string& fn, const char* text, int) const;
    std::string toString() const;
    void fromString(const std::string& s);
    void testStringConversion();

    // ---- line readers ---------------------------------------------------------------
    void readLine(FILE* in, int n);
    void readLineAuto(FILE* in);
    int readAllLines(FILE* in);
    int readInputFromFile(const char* configFile);
    int readInputFromFile(const std::string& configFile);
    int readMatDyn(FILE* in);
    int readDynamicFromFile(const char* configFile);
    int readDynamicFromFile(const std::string& configFile);
    void readRowFromStream(std::istream& in, int n);
    void readTriplets(FILE* in, int);

    // ---- WaSiM statistics ---------------------------------------------------------
    void readWaSimStatistics(const std::string& fn, int nValues, int nHeaderLines, bool flag);
    int getWaSimAnalysisLine(const std::string& fn, int n) const;

    // ---- library-based coupling (not part of this build: nothing is exchanged) ----
    void sendViaTDT(const char* config) const;
    void sendViaTDT(const std::string& config) const;
    void receiveViaTDT(const char* config);
    void receiveViaTDT(const std::string& config);

private:
    std::size_t offset(int r, int c) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(nCols) + static_cast<std::size_t>(c);
    }
    bool inside(int r, int c) const { return r >= 0 && r < nRows && c >= 0 && c < nCols; }
    double& cell(int r, int c) { return data[offset(r, c)]; }
    double cell(int r, int c) const { return data[offset(r, c)]; }
    // Stores the dimensions and zero-filled storage; reports a storage failure.
    void storeShape(int r, int c);
    // "rows, cols" as the access messages show the dimensions.
    std::string dimensions() const;
    [[noreturn]] void stopNotVector(bool describeEmpty) const;
    [[noreturn]] void stopAmbiguousTarget() const;
    [[noreturn]] void stopCellOutside(const char* firstPiece, int r, int c) const;
    [[noreturn]] void stopReadOutside(int z, int s) const;
    void checkPrintRow(int row) const;
    [[noreturn]] void stopAppendMismatch(const MatrixDouble& v, bool withExpecting) const;
    void writeStreamTable(std::ostream& out) const;
    // The stream table, through writeToFile(ofstream&) when out is a file.
    void writeTableTo(std::ostream& out) const;
    // Cell-by-cell combination of a and b into this matrix, carrying the empty
    // value through (shared by the elementwise operations).
    template <class Op>
    void combineCells(const MatrixDouble& a, const MatrixDouble& b, double emptyA, double emptyB, bool divisorCheck,
                      Op op);

    std::vector<double> data;  // row-major, rows x cols values
    int nRows = 0;
    int nCols = 0;
};

// A table of values just read from `file` (its last value the one read last;
// `valuesPerRow` values of the file per row of the table, the row's own ones
// last) whose values are written into a MILP: a value written into a MILP is
// rounded only up to 1e9, and the template stops above it naming only its
// own row or column. The first value beyond -1e9 to 1e9 stops the run here,
// naming the file, the value by `label(row, column)`, the value, `use` (what
// it is in the MILP) and where it stands; the read position is kept.
inline constexpr double kLargestMilpValue = 1e9;
void refuseBeyondMilpRounding(std::FILE* file, const std::string& fileName, const MatrixDouble& table, int valuesPerRow,
                              const std::function<std::string(int row, int column)>& label, const char* use);

// Coupling module of the library-based exchange (not compiled into this build).
std::string closeTdtCanal(const char* config);
std::string closeTdtCanal(const std::string& config);
void sendActivityCountViaTDT(int count, int index);
int receiveActivityCountViaTDT(int index);
