// classInputTable: a table of typed columns (integer, double, string) addressed
// by row and absolute column or by row and column name.
//
// Numeric cells (Double and Integer columns) live in a dense matrix, text cells
// in a table of strings; the KEY matrix maps every column to its type code
// (column 0) and to its internal column in that storage (column 1).
//
// File format (read by readInputFromFile, written by writeToFile):
//   line 1      N, the number of header lines that follow (at least 2)
//   N-2 lines   free text, skipped
//   NAMES line  one name per column (stored upper case)
//   TYPES line  one token per column; its first letter d/D, i/I or s/S
//   data lines  one token per column
#pragma once

#include <cstdio>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "utilities/MatrixDouble.h"

enum DataType {
    typeEMPTY = 0,
    typeDOUBLE = 1,
    typeSTRING = 2,
    typeINTEGER = 3,
    typeVALUE = 4,
    typeMAX = 5,
};

std::string dataTypeName(int code);
void printDataType();
std::string toUpperCase(const std::string& s);

// A column named once for repeated access (a loop over the rows): the table
// resolves the name to its index on the first use and takes the index after.
// One TableColumn serves one table.
class TableColumn {
public:
    explicit TableColumn(std::string columnName) : name(std::move(columnName)) {}

private:
    friend class classInputTable;
    std::string name;
    int index = -1;  // -1: not yet resolved
};

class classInputTable {
public:
    // Largest table the reader accepts.
    static constexpr int MAX_ROWS = 2000;
    static constexpr int MAX_COLS = 200;

    classInputTable();
    classInputTable(const classInputTable& other) { copy(other); }
    classInputTable& operator=(const classInputTable& other) {
        if (this != &other) copy(other);
        return *this;
    }
    ~classInputTable() = default;

    // ---- lifetime and filling ---------------------------------------------------
    void reset();
    void deallocate();
    void resetCounts();
    void copy(const classInputTable& other);
    void allocate(int rows, int cols, const MatrixDouble& types, const std::vector<std::string>& names);
    void copyStr(std::vector<std::vector<std::string>>& s) const;
    void copyStr(std::vector<std::string>& s) const;
    void rebuildKey();

    // ---- reading ------------------------------------------------------------------
    void readInputFromStream(FILE* in);
    void readInputFromFile(const std::string& tableName);
    void readTypedTable(const std::string& fileName);

    // ---- counts and accessors -----------------------------------------------------
    int countColumnsOfType(int code) const;
    int getNumValueCols() const { return values.cols(); }
    int getRows() const { return numRows; }
    int getCols() const { return numCols; }
    int getNumStringCols() const { return numStrings; }
    int getColType(int c) const { return static_cast<int>(KEY.getValue(c, 0)); }
    int getInternalCol(int c) const { return static_cast<int>(KEY.getValue(c, 1)); }
    void setRows(int n) { numRows = n; }
    void setCols(int n) { numCols = n; }
    void getValueMatrix(MatrixDouble& m) const { m = values; }
    void getKeyMatrix(MatrixDouble& m) const { m = KEY; }

    // ---- lookups by name ------------------------------------------------------------
    int findAbsColumnByName(const std::string& name) const;
    int getVarType(const std::string& name) const;
    int getInternalColByVarname(const std::string& name) const;
    std::string getVariableName(int cAbs) const;

    // ---- typed getters ----------------------------------------------------------------
    int getIntValue(int r, int c) const;
    double getDoubleValue(int r, int c) const;
    std::string getStringValue(int r, int c) const;
    int getIntValue(int r, const std::string& name) const;
    double getDoubleValue(int r, const std::string& name) const;
    std::string getStringValue(int r, const std::string& name) const;
    // The same through a column named once (see TableColumn): the name is
    // looked up on the first use only, with the same stop when it is missing.
    int getIntValue(int r, TableColumn& column) const;
    double getDoubleValue(int r, TableColumn& column) const;
    std::string getStringValue(int r, TableColumn& column) const;

    // ---- column copies -------------------------------------------------------------------
    int getValueColumn(int cAbs, MatrixDouble& target) const;
    int getValueColumn(const std::string& name, MatrixDouble& target) const;
    int getStringColumn(int cAbs, std::vector<std::string>& target) const;
    int getStringColumn(const std::string& name, std::vector<std::string>& target) const;
    int getCol(int cAbs, MatrixDouble& target, int targetCol) const;
    void findColumnByName(int first, int last, MatrixDouble& key, MatrixDouble& target) const;
    void getMatrixWithStartString(const std::string& prefix, MatrixDouble& key, MatrixDouble& target) const;

    // ---- value search ---------------------------------------------------------------------
    int findAllRowsWithVal(int cAbs, MatrixDouble& result, double x) const;
    int findAllRowsWithVal(const std::string& varNm, MatrixDouble& result, double val) const;
    int findAllRowsWithVal(int cAbs, MatrixDouble& result, int x) const;
    int findAllRowsWithVal(const std::string& varNm, MatrixDouble& result, int x) const;

    // ---- checks ------------------------------------------------------------------------------
    bool isValueType(int code) const { return isValueType(code, true); }
    bool isValueType(int code, bool warn) const;
    bool isTypeConsistent(int requested, int columnCode, const std::string& label) const;
    void checkRange(int r, int cAbs, const std::string& label) const;

    // ---- setters ------------------------------------------------------------------------------
    void setValue(int r, int cAbs, double value);
    void setString(int r, int cAbs, const std::string& str);

    // ---- writers ------------------------------------------------------------------------------
    void writeTable(std::ostream& out) const;
    void writeToFile(const std::string& configFile) const;
    void writeFilteredToFile(const std::string& fileName, const std::string& filterName, double filterValue) const;
    void writeNames(std::ostream& out) const;
    void writeTypes(std::ostream& out) const;
    void writeRow(std::ostream& out, int r) const;
    void writeCell(std::ostream& out, int r, int cAbs) const;

    // ---- printers ------------------------------------------------------------------------------
    void printSummary() const;
    void printStrings() const;
    void printCell(int r, int cAbs) const;
    void printRow(int r) const;
    void printColumn(int cAbs) const;
    void printColumn(const std::string& name) const;
    void printNames() const;
    void printTypes() const;

private:
    int columnByName(const std::string& name, const char* caller) const;
    // Stops the run when column c of the given code cannot serve the requested
    // kind of cell (it would read another column's storage).
    void typeMismatch(int c, int code, const char* requested, bool fatal) const;
    [[noreturn]] void cannotOpenForWriting(const std::string& name) const;
    // Enters column c's type code in KEY and, for a value or string column,
    // its place among the columns of its storage, counting it.
    void keyColumn(int c, int code);

    bool firstUse = true;
    int numCols = 0;
    int numRows = 0;
    int numStrings = 0;
    int numDoubles = 0;
    int numInts = 0;
    std::vector<std::string> varNames;
    // Columns by upper-case name, in column order (a name may repeat; the
    // last column of a name is the one found). Rebuilt with varNames.
    std::unordered_map<std::string, std::vector<int>> columnsByName;
    void indexColumnNames();
    // The column of a TableColumn, looked up on its first use.
    int resolve(TableColumn& column, const char* caller) const;
    std::vector<std::vector<std::string>> strings;
    MatrixDouble values;
    MatrixDouble KEY;
    // The file the table was read from, for messages (empty otherwise).
    std::string sourceName;
};

// Background-irrigation table: rows of a typed table with fixed columns
// (ID, name, method, origin, PhiStart, PhiStop, startMonth, StartDay,
// StartAmount, Unit, EndMonth, EndDay, EndAmount, Frequency) written as lines;
// rowList column 0 holds table row indices (-1: not found).
void writeBackgroundIrrigationRows(const classInputTable& table, const MatrixDouble& rowList, std::ostream& out);
void appendBackgroundIrrigationTable(const classInputTable& table, const MatrixDouble& rowList,
                                     const std::string& fileName);
void writeBackgroundIrrigationTable(const classInputTable& table, const MatrixDouble& rowList,
                                    const std::string& fileName);
