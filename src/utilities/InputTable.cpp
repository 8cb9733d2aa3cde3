// classInputTable: data model, reader, lookups, checks, setters and writers.
#include "utilities/InputTable.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

using std::cout;
using std::endl;

namespace {

// Truncation toward zero; a number beyond the int range takes the nearest end
// of the range and NaN gives 0, so that the header count is always defined
// (the reader reports every count that does not equal the number read).
int truncateToIntRange(double v) {
    // NaN is caught first because both comparisons below are false for it, and casting it to int
    // would be undefined. The two range tests likewise keep the final cast defined. For example
    // 2.9 gives 2, -2.9 gives -2 and 1e12 gives the largest int.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// True when the whole token is a number (decimal or exponent notation).
bool parseNumber(const std::string& token, double& v) {
    // An empty token needs its own test: strtod would stop at its start, which is also its end,
    // and the comparison below would pass.
    if (token.empty()) return false;
    errno = 0;
    char* end = nullptr;
    v = std::strtod(token.c_str(), &end);
    // The number must use up the token, so "12" passes and "12x" fails. "1e999" and "nan" also
    // pass here, as infinity and NaN; the reader refuses them with its own finiteness test.
    return end == token.c_str() + token.size();
}

std::string valueTypeName(int code) {
    switch (code) {
        case 1: return "Double";
        case 2: return "String";
        case 3: return "Integer";
        case 4: return "AnyValue";
        default: cout << "   (nothing!) " << endl; return "";
    }
}

// Gives the one-letter code that writeTypes puts in the types line; the reader maps each of these
// letters back to the same type. Other types give an empty text.
const char* typeLetter(int code) {
    switch (code) {
        case typeINTEGER: return "i";
        case typeDOUBLE: return "d";
        case typeSTRING: return "s";
        default: return "";
    }
}

// Hands a copy of the table's content to a caller's container, which must
// come empty.
template <typename T>
void copyIntoEmpty(T& target, const T& source) {
    // Refusing a filled target keeps a caller from silently losing content it still holds. Both
    // copyStr overloads go through here.
    if (!target.empty()) {
        fail(Stop::KeyThenAtOnce,
             "Error in <void classInputTable::copyStr(string** s)>:\n"
             "   non-empty string passed, should be NULL!\n");
    }
    target = source;
}

}  // namespace

// ---- Free functions ----------------------------------------------------------------------

std::string dataTypeName(int code) {
    switch (code) {
        case typeEMPTY: return "Empty";
        case typeDOUBLE: return "Double";
        case typeSTRING: return "String";
        case typeINTEGER: return "Integer";
        case typeVALUE: return "Value (integer or double)";
        case typeMAX: return "Maximum delimiter";
        default: return "";
    }
}

// Prints the legend of type codes 0 to 4, which allocate shows before it stops on a code above
// that range.
void printDataType() {
    cout << " --------------------------------" << endl;
    cout << " enum type: DataType" << endl;
    cout << endl;
    for (int code = 0; code <= 4; ++code) cout << "\t" << code << "\t" << dataTypeName(code) << endl;
    cout << " --------------------------------" << endl;
}

// Converts only the ASCII letters a to z, whatever the locale; bytes of accented letters stay as
// they are. Column names and lookup requests both pass through here, which is what makes lookups
// ignore case.
std::string toUpperCase(const std::string& s) {
    std::string out = s;
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

// ---- Lifetime ------------------------------------------------------------------------------

classInputTable::classInputTable() { reset(); }

// Empties the table for new content. sourceName is left alone: readInputFromFile sets it before
// the reader calls reset, and the reader's messages still need it afterwards.
void classInputTable::reset() {
    deallocate();
    firstUse = false;
}

// Names, their index, both cell stores, KEY and the counts are cleared together, because each
// describes the same columns; clearing only some would leave lookups pointing at cells that are
// gone.
void classInputTable::deallocate() {
    strings.clear();
    varNames.clear();
    columnsByName.clear();
    values.deallocate();
    KEY.deallocate();
    resetCounts();
}

void classInputTable::resetCounts() {
    numCols = 0;
    numRows = 0;
    numStrings = 0;
    numDoubles = 0;
    numInts = 0;
}

// Makes this table a full copy of the other one. The name index is copied along with the names, so
// lookups work at once without calling indexColumnNames.
void classInputTable::copy(const classInputTable& other) {
    if (&other == this) return;  // resetting first would lose the content to copy
    reset();
    numCols = other.numCols;
    numRows = other.numRows;
    numStrings = other.numStrings;
    numDoubles = other.numDoubles;
    numInts = other.numInts;
    varNames = other.varNames;
    columnsByName = other.columnsByName;
    strings = other.strings;
    values = other.values;
    KEY = other.KEY;
    sourceName = other.sourceName;
}

void classInputTable::copyStr(std::vector<std::vector<std::string>>& s) const { copyIntoEmpty(s, strings); }

void classInputTable::copyStr(std::vector<std::string>& s) const { copyIntoEmpty(s, varNames); }

// Records column c in KEY: entry 0 is the type code, entry 1 the column's position in its store.
// Double and integer columns share one numbering because both live in `values`; text columns are
// numbered separately in `strings`. Types d, s, i, s give the positions 0, 0, 1, 1. KEY must
// already have a row c, and columns must come in ascending order.
void classInputTable::keyColumn(int c, int code) {
    KEY.setValue(c, 0, code);
    if (code == typeDOUBLE || code == typeINTEGER) {
        // The sum is taken before the counter goes up, so it is the zero-based index of the next
        // free numeric column.
        KEY.setValue(c, 1, numDoubles + numInts);
        ++(code == typeDOUBLE ? numDoubles : numInts);
    } else if (code == typeSTRING) {
        KEY.setValue(c, 1, numStrings);
        ++numStrings;
    }
}

// Cuts KEY down to one row per column, since the reader first sizes it for MAX_COLS columns.
// Afterwards the bounds of KEY match numCols.
void classInputTable::rebuildKey() {
    if (numCols <= 0) {
        KEY.deallocate();
        return;
    }
    // The old content is copied first, so the entries do not depend on what resize keeps.
    const MatrixDouble old = KEY;
    KEY.resize(numCols, 2);
    for (int c = 0; c < numCols; ++c) {
        KEY.setValue(c, 0, old.getValue(c, 0));
        KEY.setValue(c, 1, old.getValue(c, 1));
    }
}

// Sets up a table of given size without reading a file: numbers start at 0 and texts empty, to be
// filled by setValue and setString. `types` holds one type code per column, and `names` must have
// at least nCols entries; further names are ignored.
void classInputTable::allocate(int nRows, int nCols, const MatrixDouble& types, const std::vector<std::string>& names) {
    numRows = nRows;
    numCols = nCols;
    KEY.resizeAndFill(nCols, 2, 0.0);
    // The three counts must be 0 before the loop, because keyColumn uses them as the next free
    // position in each store.
    numDoubles = 0;
    numInts = 0;
    numStrings = 0;
    for (int c = 0; c < nCols; ++c) {
        const int code = static_cast<int>(types.getValue(c));
        if (code > 4) {
            cout << "-----------------------------------" << endl;
            cout << "Error when allocating classInputData:" << endl;
            cout << "Maximum data type allowed: " << 5 << endl;
            printDataType();
            fail(Stop::Listed);
        }
        if (getTestFlag(TestFlag::VerboseDebugging)) cout << " ... setting key value: typeOfCol = " << code;
        // Only double, integer and string columns get storage. For another accepted code the KEY
        // row holds the type while the position stays at the 0 filled in above.
        keyColumn(c, code);
    }
    if (getTestFlag(TestFlag::ExportSectorLandUse)) {
        cout << "Allocation vector: " << endl;
        types.printWithPrecision();
        cout << "KEY matrix: " << endl;
        KEY.printWithPrecision();
    }
    // Checked before the copy loop below, which indexes `names` without a bounds test of its own.
    if (names.size() < static_cast<std::size_t>(nCols)) {
        fail("Error when allocating classInputData: %zu names given for %d columns\n", names.size(), nCols);
    }
    varNames.assign(static_cast<std::size_t>(nCols), std::string());
    for (int c = 0; c < nCols; ++c) {
        varNames[static_cast<std::size_t>(c)] = toUpperCase(names[static_cast<std::size_t>(c)]);
        if (getTestFlag(TestFlag::ExportSectorLandUse)) cout << varNames[static_cast<std::size_t>(c)] << "\t";
    }
    // Must come after the names are complete, since the index is built from varNames and lookups
    // use nothing else.
    indexColumnNames();
    if (getTestFlag(TestFlag::ExportSectorLandUse)) cout << endl;
    // One inner vector per row, as wide as the number of text columns, so a cell is
    // strings[row][position from KEY]. A negative row count is taken as 0, because it would turn
    // into a huge size in the cast.
    strings.assign(static_cast<std::size_t>(nRows > 0 ? nRows : 0),
                   std::vector<std::string>(static_cast<std::size_t>(numStrings)));
    // A table of text columns only has no numeric column to size the matrix for, so this step is
    // left out.
    if (numDoubles + numInts > 0) values.resizeAndFill(nRows, numDoubles + numInts, 0.0);
}

// ---- Reader ----------------------------------------------------------------------------------

void classInputTable::readInputFromStream(FILE* in) {
    // Expected layout: a count n on the first line, n header lines of which the last two hold the
    // names and the types, then one data row per line. With n = 3 the first header line is
    // skipped, the second gives the names and the third the types. The types must be known before
    // the names and the data, as they fix the number of columns and where each cell goes.
    reset();
    double first = 0.0;
    first = scanCheckedDouble(in, "Header Line");
    std::string line;
    // Takes the rest of the count line. Without it that remainder would count as the first header
    // line, and names and types would each be taken from one line too early.
    readWholeLine(in, line, false);
    if (getTestFlag(TestFlag::TraceTableLines)) cout << "line: " << line << endl;

    const int n = truncateToIntRange(first);
    // A count with a fraction, such as 2.5, or one beyond the int range differs from its truncated
    // form and is reported here. When waitForKey returns, reading goes on with the truncated
    // count.
    if (first != static_cast<double>(n)) {
        cout << "Error when reading header line of formated table!" << endl;
        cout << "First line should contain one value, which should be an integer" << endl;
        cout << endl;
        cout << "Got: " << first << endl;
        waitForKey();
    }
    // With a count of 1 the loop below finds a types line but no names line; with 0 or less it
    // does not run at all. Names and types start empty, so what follows is still defined.
    if (n <= 1) {
        cout << "Error when reading header line of formated table!" << endl;
        cout << "First line should contain one value, which should be an integer" << endl;
        cout << endl;
        cout << " This value must be at least two, since the function expects a header line" << endl;
        cout << " with variable names, and one with variable data types" << endl;
        cout << "Got: " << first << endl;
        waitForKey();
    }

    std::string namesLine;
    std::string typesLine;
    // Counts every line taken from the file, skipped ones too, so that an error message gives the
    // line an editor shows, not the row of the table.
    long long lineNumber = 1;  // the count line, then each line read
    for (int j = 1; j <= n; ++j) {
        // At the end of the file the remaining header lines would all be
        // empty: the names and types stay empty, and a count far beyond the
        // file's lines does not spin.
        if (!readWholeLine(in, line, false)) break;
        ++lineNumber;
        // n - j is the number of header lines still to come: 1 means this line holds the names, 0
        // that it holds the types. For n = 2 these are the lines j = 1 and j = 2.
        if (n - j == 1) {
            namesLine = line;
            if (getTestFlag(TestFlag::TraceInputReading))
                cout << " NAMES header line: " << endl << "<" << line << ">" << endl;
        } else if (n - j == 0) {
            typesLine = line;
        } else if (getTestFlag(TestFlag::TraceInputReading)) {
            cout << " Skipping header line: " << endl << "<-<" << line << ">->" << endl;
        }
    }

    // TYPES line: one token per column, only its first letter counts.
    KEY.resizeAndFill(MAX_COLS, 2, 0.0);
    if (n >= 1) {
        if (getTestFlag(TestFlag::TraceInputReading))
            cout << " TYPES header line: " << endl << "<" << typesLine << ">" << endl;
        // The number of columns is known only once the tokens are used up, which is why KEY starts
        // with room for MAX_COLS columns and is cut to size by rebuildKey at the end.
        std::istringstream types(typesLine);
        std::string token;
        while (types >> token) {
            // This token ends the list of types; anything after it on the line is ignored and adds
            // no column.
            if (token == "tqprt") break;
            if (numCols >= MAX_COLS) {
                cout << "Error when reading formated table: more than " << MAX_COLS << " columns in the types line"
                     << endl;
                cout << " Got line: " << typesLine << endl;
                // Row MAX_COLS lies outside the KEY matrix, whose access check
                // then stops the run with its bounds report.
                KEY.setValue(numCols, 0, 0.0);
                fail(Stop::Listed);
            }
            // A token read by >> is never empty, so its first character exists. "d", "Double" and
            // "DBL" all make a double column.
            const char letter = token[0];
            if (letter == 'D' || letter == 'd') {
                keyColumn(numCols, typeDOUBLE);
            } else if (letter == 'I' || letter == 'i') {
                keyColumn(numCols, typeINTEGER);
            } else if (letter == 'S' || letter == 's') {
                keyColumn(numCols, typeSTRING);
            } else {
                cout << " Error when reading foramted table." << endl;
                cout << " Cannot interpret line type in column: " << numCols << endl;
                cout << " Got line: " << typesLine << endl;
                cout << " Problem with: " << token
                     << "  (ascii: " << static_cast<int>(static_cast<unsigned char>(letter)) << " )" << endl;
                cout << endl;
                cout << "Expecting as first letter: " << endl;
                cout << "    i, I: Integer value" << endl;
                cout << "    s, S: String" << endl;
                cout << "    d, D: Double value" << endl;
                waitForKey();
            }
            // Raised only after the KEY entry is set, so numCols is the index of the current
            // column during each pass and the column count after the loop. A column with an
            // unknown letter is counted too, which keeps the positions of the columns after it.
            ++numCols;
        }
        if (getTestFlag(TestFlag::TraceInputReading)) {
            cout << "Counted Data Types: " << numCols << endl;
            cout << "         NumDoubles: " << numDoubles << endl;
            cout << "         numInts: " << numInts << endl;
        }
    }

    // NAMES line; a column without a name of its own takes the last name read.
    varNames.assign(static_cast<std::size_t>(numCols), std::string());
    {
        std::istringstream names(namesLine);
        std::string token;
        std::string last;
        for (int k = 0; k < numCols; ++k) {
            // With four columns and the names line "id area" the names become ID, AREA, AREA,
            // AREA, and a lookup of "area" then finds the last of them, column 3. Names beyond the
            // number of columns are not read.
            if (names >> token) last = toUpperCase(token);
            varNames[static_cast<std::size_t>(k)] = last;
        }
    }
    indexColumnNames();

    // Data lines.
    const int numValueCols = numDoubles + numInts;
    // The number of rows is unknown until the file ends, so rows are gathered in growing
    // containers and the matrix is sized once afterwards.
    std::vector<std::vector<double>> numbers;
    std::vector<std::vector<std::string>> texts;
    // One buffer serves every line. Cells left over from a rejected line do no harm, because a row
    // is stored only after each of its columns has overwritten its own entry.
    std::vector<double> rowNumbers(static_cast<std::size_t>(numValueCols));
    std::vector<std::string> rowTexts(static_cast<std::size_t>(numStrings));
    // Type and position of each column are taken out of KEY once, so the loop over the cells works
    // with plain integers and needs no matrix access for them.
    std::vector<int> codes(static_cast<std::size_t>(numCols));
    std::vector<int> internal(static_cast<std::size_t>(numCols));
    for (int c = 0; c < numCols; ++c) {
        codes[static_cast<std::size_t>(c)] = static_cast<int>(KEY.getValue(c, 0));
        internal[static_cast<std::size_t>(c)] = static_cast<int>(KEY.getValue(c, 1));
    }
    while (readWholeLine(in, line, false)) {
        ++lineNumber;
        // The index this line's row will have if it is kept. Rejected lines do not advance it, so
        // rows stay numbered without gaps.
        const int r = static_cast<int>(numbers.size());
        if (getTestFlag(TestFlag::TraceInputReading)) cout << "Reading line: " << line << endl << endl;
        std::istringstream cells(line);
        bool good = true;
        std::string token;
        // Cells are taken in column order, one white-space separated token each, so a text cell
        // cannot contain a blank. Tokens after the last column are ignored.
        for (int c = 0; c < numCols && good; ++c) {
            const int code = codes[static_cast<std::size_t>(c)];
            const auto ic = static_cast<std::size_t>(internal[static_cast<std::size_t>(c)]);
            if (code == typeDOUBLE || code == typeINTEGER) {
                double v = 0.0;
                // A missing or non-numeric token rejects the whole line, which is then skipped.
                // Blank lines and remarks below the data usually leave the loop this way.
                if (!(cells >> token) || !parseNumber(token, v)) {
                    good = false;
                    break;
                }
                // Unlike a word that is no number, a value such as "nan" or "1e999" ends the run:
                // the line is clearly meant as data, and skipping it would drop a row unnoticed.
                if (!std::isfinite(v)) {
                    fail("Error in table %s: line %lld, column %s: the value %s is not a finite number\n",
                         sourceName.empty() ? "(no file)" : sourceName.c_str(), lineNumber,
                         varNames[static_cast<std::size_t>(c)].c_str(), token.c_str());
                }
                // Integer columns are stored as doubles too and are not truncated here: 2.5 in
                // such a column stays 2.5 in the matrix, and getIntValue returns 2 for it.
                rowNumbers[ic] = v;
                if (getTestFlag(TestFlag::VerboseDebugging)) cout << "   setting d: " << v << endl;
            } else if (code == typeSTRING) {
                if (!(cells >> token)) {
                    good = false;
                    break;
                }
                rowTexts[ic] = token;
                if (getTestFlag(TestFlag::VerboseDebugging)) cout << "   setting s: " << token << endl;
            } else {
                cout << "   (nothing!) " << endl;
            }
        }
        // The line is dropped as a whole, and a notice appears only with the trace flag set. A row
        // with too few cells therefore shows up as a smaller row count.
        if (!good) {
            if (getTestFlag(TestFlag::TraceInputReading)) {
                cout << "(bad line: <" << r << ">, skipped - ignore this warning if line is empty!)" << endl;
                cout << "Line: <" << line << ">" << endl;
            }
            continue;
        }
        // Tested only for complete rows, so blank lines after the last permitted row do not trip
        // the limit.
        if (r >= MAX_ROWS) {
            cout << "Error when reading formated table: more than " << MAX_ROWS << " data rows" << endl;
            // The format's row limit, reported by the bounds check of a table
            // of MAX_ROWS rows for the row that does not fit.
            MatrixDouble limit(MAX_ROWS, 1);
            limit.setValue(r, 0, 0.0);
            fail(Stop::Listed);
        }
        // Both containers grow together, also when the table has no text or no numeric columns, so
        // the same index means the same row in each.
        numbers.push_back(rowNumbers);
        texts.push_back(rowTexts);
    }

    numRows = static_cast<int>(numbers.size());
    // Taken over without copying; `texts` is not used after this. It has one entry per kept row,
    // which matches numRows.
    strings = std::move(texts);
    values.resize(numRows, numValueCols);  // no rows or no numeric column stops here
    for (int r = 0; r < numRows; ++r)
        for (int c = 0; c < numValueCols; ++c)
            values.setValue(r, c, numbers[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    if (getTestFlag(TestFlag::TraceInputReading)) values.printWithPrecision();
    // Comes last, when numCols is final. columnByName relies on the bounds of KEY to report a
    // column that does not exist.
    rebuildKey();
}

// Opens the named file and hands it to readInputFromStream. The file name has to be stored before
// reading starts, as the reader puts it into its messages; a table read straight from a stream
// shows "(no file)" there if no name was set before.
void classInputTable::readInputFromFile(const std::string& tableName) {
    if (getTestFlag(TestFlag::TraceRun)) cout << "Reading from file: InputTable < " << tableName << ">" << endl;
    fileExists(tableName);
    setNumVarsRead(0);
    sourceName = tableName;
    const FileHandle in = openInputFile(tableName);
    if (!in) {
        fail(Stop::KeyThenListed,
             "Error in <readInputFromFile(char* tableName) >: \n"
             " File <%s> cannot be opened - it may not exist!\n%sHIT RETURN TO QUIT\n",
             tableName.c_str(), systemReasonLine().c_str());
    }
    readInputFromStream(in.get());
}

void classInputTable::readTypedTable(const std::string& fileName) {
    cout << " -------------------------------------" << endl;
    cout << " READING Typed Table from file: " << fileName << endl;
    cout << " -------------------------------------" << endl;
    readInputFromFile(fileName);
}

// For typeVALUE the double and integer columns are added up, which equals the number of columns of
// the numeric matrix. An unknown code gives -1, so callers must not use the result as a size
// unchecked.
int classInputTable::countColumnsOfType(int code) const {
    switch (code) {
        case typeDOUBLE: return numDoubles;
        case typeSTRING: return numStrings;
        case typeINTEGER: return numInts;
        case typeVALUE: return numDoubles + numInts;
        default: cout << "   (nothing!) " << endl; return -1;
    }
}

// ---- Lookups ------------------------------------------------------------------------------

void classInputTable::indexColumnNames() {
    // Maps each name to all columns that bear it, in ascending order. It is rebuilt from nothing,
    // so it must be called again whenever varNames changes.
    columnsByName.clear();
    for (std::size_t c = 0; c < varNames.size(); ++c) columnsByName[varNames[c]].push_back(static_cast<int>(c));
}

// Returns the absolute column, counted over all types, or -1 when the name is missing. If several
// columns share a name the last one wins: for a name at columns 1 and 4 the result is 4. Callers
// that cannot go on without the column use columnByName instead.
int classInputTable::findAbsColumnByName(const std::string& name) const {
    // Names are stored upper case (reader and allocate), so only the request
    // needs converting.
    const std::string upper = toUpperCase(name);
    int found = -1;
    if (const auto it = columnsByName.find(upper); it != columnsByName.end()) {
        for (const int c : it->second) {
            // The indexes ascend, so the first one beyond the column count means that the rest lie
            // beyond it too.
            if (c >= numCols) break;  // the table's column count bounds the search
            found = c;
            if (getTestFlag(TestFlag::VerboseDebugging)) {
                cout << "Function <findAbsColumnByName>: searching: " << name << " (capitalized: " << upper << " )"
                     << endl;
                cout << "                                found:     " << c << " -> "
                     << varNames[static_cast<std::size_t>(c)] << endl;
            }
        }
    }
    if (found == -1 && getTestFlag(TestFlag::VerboseDebugging))
        cout << "Could not find variable name: " << name << endl;
    return found;
}

// Looks the name up on first use and keeps the index in the caller's TableColumn, so a loop over
// rows searches only once. The stored index is not checked against the table again: one
// TableColumn must serve one table, and must not be kept when that table is read anew with other
// columns.
int classInputTable::resolve(TableColumn& column, const char* caller) const {
    if (column.index < 0) column.index = columnByName(column.name, caller);
    return column.index;
}

// The lookup for columns that must exist: it returns a valid index or stops the run, so callers
// need no test of their own. `caller` only names the requesting function in the message.
int classInputTable::columnByName(const std::string& name, const char* caller) const {
    const int c = findAbsColumnByName(name);
    if (c < 0) {
        cout << "Error in function <" << caller << ">:" << endl;
        cout << "   No column named <" << name << "> in the table." << endl;
        // Column -1 lies outside the KEY matrix, whose access check then stops
        // the run with its bounds report.
        (void)KEY.getValue(c, 0);
        fail(Stop::Listed);
    }
    return c;
}

int classInputTable::getVarType(const std::string& name) const {
    return getColType(columnByName(name, "classInputTable::getVarType"));
}

// Gives the position within the column's own store, not the absolute column. The result fits the
// numeric matrix or the text cells depending on the type, so it must not be passed to functions
// that expect an absolute column.
int classInputTable::getInternalColByVarname(const std::string& name) const {
    const int c = columnByName(name, "classInputTable::getInternalColByVarname");
    if (getTestFlag(TestFlag::SpatialAllocationOnScreen)) {
        cout << "Function : <getInternalColByVarname> " << endl;
        cout << "    VarName (requested)  : " << name << endl;
        cout << "    VarName (capitalized): " << toUpperCase(name) << endl;
        cout << "    Absolute column      : " << c << endl;
    }
    return getInternalCol(c);
}

std::string classInputTable::getVariableName(int cAbs) const {
    // Only the column is of interest, and row 0 stands in for the row. As a result a table without
    // rows is refused here as well. The column copies and the value search use the same test.
    checkRange(0, cAbs, "classInputTable::getVariableName");
    return varNames[static_cast<std::size_t>(cAbs)];
}

// ---- Typed getters ------------------------------------------------------------------------

void classInputTable::typeMismatch(int c, int code, const char* requested, bool fatal) const {
    // The getters report every type mismatch, but only some are fatal. A mix of integer and double
    // is harmless, as both are cells of the numeric matrix; a mix of text and number has no cell
    // to read.
    if (!fatal) return;
    fail(Stop::KeyThenListed, "   Column <%s> of type %s holds no %s cells.\nHIT RETURN TO QUIT\n",
         varNames[static_cast<std::size_t>(c)].c_str(), dataTypeName(code).c_str(), requested);
}

// Reads a numeric cell as an int, cutting any fraction toward zero. An integer column is read
// silently, a double column after a notice, and any other type stops the run.
int classInputTable::getIntValue(int r, int c) const {
    checkRange(r, c, "classInputTable::getIntValue");
    const int code = getColType(c);
    if (code != typeINTEGER) {
        cout << "Error: KEY contains data type: " << code << endl;
        cout << "                      Column :  " << c << endl;
        cout << "                     varName :  " << varNames[static_cast<std::size_t>(c)] << endl;
        cout << "                    Requested: Integer" << endl;
        cout << endl;
        typeMismatch(c, code, "numeric", code != typeDOUBLE);
    }
    const double v = values.getValue(r, getInternalCol(c));
    // The bounds lie one beyond the int range on each side and are excluded, because the cast
    // truncates: 2147483647.9 still fits as 2147483647, while 2147483648 does not. Written as a
    // negated test, it also refuses NaN.
    if (!(v > -2147483649.0 && v < 2147483648.0)) {
        fail("Error in table %s: row %d, column %s: the value %.15g does not fit an integer\n",
             sourceName.empty() ? "(no file)" : sourceName.c_str(), r, varNames[static_cast<std::size_t>(c)].c_str(),
             v);
    }
    return static_cast<int>(v);
}

double classInputTable::getDoubleValue(int r, int c) const {
    checkRange(r, c, "classInputTable::getDoubleValue");
    const int code = getColType(c);
    if (code != typeDOUBLE) {
        cout << "Error: KEY contains data type: " << code << endl;
        cout << "        Requested: Double; " << endl;
        cout << endl;
        // An integer column passes with the notice above, since its cells are stored as doubles
        // anyway; other types stop here.
        typeMismatch(c, code, "numeric", code != typeINTEGER);
    }
    return values.getValue(r, getInternalCol(c));
}

std::string classInputTable::getStringValue(int r, int c) const {
    checkRange(r, c, "classInputTable::getStringValue");
    const int code = getColType(c);
    if (code != typeSTRING) {
        cout << "Error: KEY contains data type: " << code << endl;
        cout << "        Requested: STring" << endl;
        cout << endl;
        typeMismatch(c, code, "text", true);
    }
    // The plain vector access has no bounds test; it relies on checkRange for the row and on the
    // type test for the position, which would otherwise count numeric columns.
    return strings[static_cast<std::size_t>(r)][static_cast<std::size_t>(getInternalCol(c))];
}

int classInputTable::getIntValue(int r, const std::string& name) const {
    return getIntValue(r, columnByName(name, "classInputTable::getIntValue"));
}

double classInputTable::getDoubleValue(int r, const std::string& name) const {
    return getDoubleValue(r, columnByName(name, "classInputTable::getDoubleValue"));
}

std::string classInputTable::getStringValue(int r, const std::string& name) const {
    return getStringValue(r, columnByName(name, "classInputTable::getStringValue"));
}

// This overload and the two after it resolve the column once and keep the index in `column`. They
// suit loops over many rows, where the overloads with a name search again for each cell.
int classInputTable::getIntValue(int r, TableColumn& column) const {
    return getIntValue(r, resolve(column, "classInputTable::getIntValue"));
}

double classInputTable::getDoubleValue(int r, TableColumn& column) const {
    return getDoubleValue(r, resolve(column, "classInputTable::getDoubleValue"));
}

std::string classInputTable::getStringValue(int r, TableColumn& column) const {
    return getStringValue(r, resolve(column, "classInputTable::getStringValue"));
}

// ---- Column copies ------------------------------------------------------------------------

int classInputTable::getValueColumn(int cAbs, MatrixDouble& target) const {
    checkRange(0, cAbs, "classInputTable::getValueColumn");
    const int code = getColType(cAbs);
    // The warning of isValueType is switched off because the message below names the column and
    // stops the run.
    if (!isValueType(code, false)) {
        fail(Stop::KeyThenListed,
             "ERROR: Expecting value content in table, found string content in column: %d\n\n"
             "HIT RETURN TO QUIT\n",
             cAbs);
    }
    const int ic = getInternalCol(cAbs);
    // The target is sized here, one row per table row and one column, so its earlier size does not
    // matter. getCol, by contrast, fills a matrix the caller has already sized.
    target.resize(numRows, 1);
    for (int r = 0; r < numRows; ++r) target.setValue(r, 0, values.getValue(r, ic));
    return code;
}

int classInputTable::getValueColumn(const std::string& name, MatrixDouble& target) const {
    return getValueColumn(columnByName(name, "classInputTable::getValueColumn"), target);
}

int classInputTable::getStringColumn(int cAbs, std::vector<std::string>& target) const {
    checkRange(0, cAbs, "classInputTable::getStringColumn");
    const int code = getColType(cAbs);
    if (code != typeSTRING) {
        fail(Stop::KeyThenListed, "ERROR: Expecting string, found value content in column: %d\n\nHIT RETURN TO QUIT\n",
             cAbs);
    }
    const auto ic = static_cast<std::size_t>(getInternalCol(cAbs));
    // Replaces whatever the target held, with one entry per table row.
    target.assign(static_cast<std::size_t>(numRows), std::string());
    for (int r = 0; r < numRows; ++r) target[static_cast<std::size_t>(r)] = strings[static_cast<std::size_t>(r)][ic];
    return code;
}

int classInputTable::getStringColumn(const std::string& name, std::vector<std::string>& target) const {
    return getStringColumn(columnByName(name, "classInputTable::getStringColumn"), target);
}

// Copies a numeric column into column targetCol of an existing matrix and returns the type code.
// The matrix must already have as many rows as the table. targetCol is not tested here but passed
// on to setValue as it is.
int classInputTable::getCol(int cAbs, MatrixDouble& target, int targetCol) const {
    if (getTestFlag(TestFlag::WriteInputsBack)) cout << "here" << endl;
    if (target.rows() != numRows || cAbs >= numCols || cAbs < 0) {
        cout << "Error in function: <classInputTable::getCol>" << endl;
        cout << "Attempt to copy full column into pre-existing matrix" << endl;
        cout << "but dimensions miss-match. " << endl;
        cout << endl;
        cout << "Size of matrix: ";
        target.printSize();
        fail(Stop::KeyThenListed, "Size of InputDataTable: \n Rows: %d ... cols: %d\n", numRows, numCols);
    }
    const int code = getColType(cAbs);
    if (!isValueType(code)) {
        // A column without numeric cells has nothing to copy.
        typeMismatch(cAbs, code, "numeric", true);
    }
    const int ic = getInternalCol(cAbs);
    for (int r = 0; r < numRows; ++r) target.setValue(r, targetCol, values.getValue(r, ic));
    return code;
}

// Collects the columns whose names are whole numbers from first to last, such as years. `target`
// gets one column per number found, and `key` tells for each its number (row 0) and its absolute
// column (row 1). If 1 to 3 are asked for and "2" is missing, target has two columns and row 0 of
// key holds 1 and 3.
void classInputTable::findColumnByName(int first, int last, MatrixDouble& key, MatrixDouble& target) const {
    std::vector<std::pair<int, int>> found;
    for (int number = first; number <= last; ++number) {
        if (getTestFlag(TestFlag::VerboseDebugging)) cout << " Column with names  < " << number << " >";
        const int c = findAbsColumnByName(std::to_string(number));
        if (c < 0) {
            cout << "Did not find column named: " << number << endl;
            continue;
        }
        if (getTestFlag(TestFlag::VerboseDebugging)) {
            cout << " has column  < " << c << " >" << endl;
            printColumn(c);
        }
        // Only hits are kept, in ascending order of the number, so index i means the same column
        // in `key` and in `target` below.
        found.emplace_back(number, c);
    }
    const int k = static_cast<int>(found.size());
    target.resize(numRows, k);  // no column found stops here
    key.resize(2, k);
    MatrixDouble column;
    for (int i = 0; i < k; ++i) {
        getValueColumn(found[static_cast<std::size_t>(i)].second, column);
        for (int r = 0; r < numRows; ++r) target.setValue(r, i, column.getValue(r, 0));
        key.setValue(0, i, found[static_cast<std::size_t>(i)].first);
        key.setValue(1, i, found[static_cast<std::size_t>(i)].second);
    }
}

void classInputTable::getMatrixWithStartString(const std::string& prefix, MatrixDouble& key,
                                               MatrixDouble& target) const {
    // Counts the first unbroken run of columns named prefix0 to prefix101. A gap before the run is
    // passed over, a gap after it ends the search: with P2, P3 and P5 the count is 2 and P5 is
    // left out.
    int count = 0;
    for (int j = 0; j <= 101; ++j) {
        if (findAbsColumnByName(prefix + std::to_string(j)) >= 0)
            ++count;
        else if (count > 0)
            break;
    }
    cout << "Found " << count << " column entries starting with <" << prefix << ">" << endl;
    cout << " ---------------------------------------" << endl;
    cout << endl;
    if (count == 0) {
        cout << " -----------------------------------" << endl;
        cout << " Warning in function: <getMatrixWithStartString>." << endl;
        cout << "    Searching columns which start with <" << prefix << ">" << endl;
        cout << endl;
        cout << " Could not find any!" << endl;
        cout << " -----------------------------------" << endl;
        // Returns with `key` and `target` as the caller passed them, so a caller must be ready to
        // find them unchanged when no column matches.
        return;
    }
    key.resize(2, count);
    int i = 0;
    // Needs no upper limit for j: the names are tried in the same order as in the count above, so
    // the same columns turn up and i reaches count.
    for (int j = 0; i < count; ++j) {
        const int c = findAbsColumnByName(prefix + std::to_string(j));
        if (c < 0) continue;
        key.setValue(0, i, j);
        key.setValue(1, i, c);
        ++i;
    }
    // Sized before the copies because getCol insists on a matrix with numRows rows. It then
    // overwrites the -1 in every row.
    target.resizeAndFill(numRows, count, -1.0);
    for (int k = 0; k < count; ++k) getCol(static_cast<int>(key.getValue(1, k)), target, k);
}

// ---- Value search ----------------------------------------------------------------------------

int classInputTable::findAllRowsWithVal(int cAbs, MatrixDouble& result, double x) const {
    // Lists the rows whose cell equals x. `result` has one line per hit, with the row in column 0
    // and the value in column 1. Without a hit it is a single cell holding -1 and the return value
    // is 0; writeBackgroundIrrigationRows recognises this -1.
    checkRange(0, cAbs, "classInputTable::findAllRowsWithVal");
    cout << "  Function: <findAllRowsWithVal> " << endl;
    cout << "       Searching value <" << x << "> in absolute row <" << cAbs << "> with name <"
         << varNames[static_cast<std::size_t>(cAbs)] << ">" << endl;
    const int code = getColType(cAbs);
    if (!isValueType(code)) typeMismatch(cAbs, code, "numeric", true);
    const int ic = getInternalCol(cAbs);
    int count = 0;
    // A first pass counts the hits so that `result` can be sized exactly; the second pass must use
    // the same comparison to fill it. The comparison is exact, so a computed value such as 0.1 +
    // 0.2 does not match a cell read as 0.3.
    for (int r = 0; r < numRows; ++r)
        if (values.getValue(r, ic) == x) ++count;
    if (count == 0) {
        cout << "   ERROR: Could not find value <" << x << "> in MatrixDouble!" << endl;
        cout << "       VarName: " << varNames[static_cast<std::size_t>(cAbs)] << endl;
        printColumn(cAbs);
        result.resize(1, 1);
        result.setValue(0, 0, -1);
        return 0;
    }
    result.resize(count, 2);
    int k = 0;
    for (int r = 0; r < numRows; ++r)
        if (values.getValue(r, ic) == x) {
            result.setValue(k, 0, r);
            result.setValue(k, 1, x);
            ++k;
        }
    return count;
}

int classInputTable::findAllRowsWithVal(const std::string& varNm, MatrixDouble& result, double val) const {
    const int cAbs = findAbsColumnByName(varNm);
    cout << " Function <findAllRowsWithVal> - " << endl;
    cout << "       varNm: " << varNm << endl;
    cout << "       val  : " << val << endl;
    cout << "       cAbs : " << cAbs << endl;
    cout << "   vn(cAbs) : " << (cAbs >= 0 ? varNames[static_cast<std::size_t>(cAbs)] : "") << endl;
    // Called only for its effect: the lookup has already failed, and columnByName prints the
    // missing name and stops the run before the index -1 is used.
    if (cAbs < 0) columnByName(varNm, "classInputTable::findAllRowsWithVal");
    return findAllRowsWithVal(cAbs, result, val);
}

// An int converts to a double without loss, so whole numbers in the table are matched exactly.
int classInputTable::findAllRowsWithVal(int cAbs, MatrixDouble& result, int x) const {
    return findAllRowsWithVal(cAbs, result, static_cast<double>(x));
}

int classInputTable::findAllRowsWithVal(const std::string& varNm, MatrixDouble& result, int x) const {
    return findAllRowsWithVal(varNm, result, static_cast<double>(x));
}

// ---- Checks ---------------------------------------------------------------------------------

bool classInputTable::isValueType(int code, bool warn) const {
    // Accepts only the two types that have numeric cells. typeVALUE does not count, although
    // isTypeConsistent treats it as numeric.
    const bool ok = code == typeDOUBLE || code == typeINTEGER;
    if (!ok && warn) {
        cout << "  ----------------------------" << endl;
        cout << "  Unexpected data type. Requested: integer / double. Found:" << code << " (" << valueTypeName(code)
             << " )" << endl;
        cout << endl;
        cout << "  Check data type row in input file" << endl;
        cout << "  (maybe an 's' instead of a 'i' or 'd' in a column with numbers?)" << endl;
        waitForKey();
    }
    return ok;
}

// Tells whether data of type `requested` may go into a column of type columnCode. Double, integer
// and value are interchangeable, text goes only with text, and nothing fits typeMAX. A mismatch is
// only printed; whether it ends the run is up to the caller.
bool classInputTable::isTypeConsistent(int requested, int columnCode, const std::string& label) const {
    bool ok = false;
    switch (columnCode) {
        case typeEMPTY: ok = requested == typeEMPTY; break;
        case typeDOUBLE:
        case typeINTEGER:
        case typeVALUE: ok = requested == typeDOUBLE || requested == typeINTEGER || requested == typeVALUE; break;
        case typeSTRING: ok = requested == typeSTRING; break;
        case typeMAX: ok = false; break;
        default: ok = requested == columnCode; break;
    }
    if (ok) return true;
    if (columnCode == typeEMPTY) cout << "(Warning: Data type is non-empty, expecting empty!)" << endl;
    if (columnCode == typeMAX) cout << "Warning: Data type <typeMAX>== " << typeMAX << " only used internally!" << endl;
    cout << "-------------------------------------" << endl;
    cout << " Warning: Data type is non-consistent in Function <" << label << ">" << endl;
    cout << "     Expecting: " << columnCode << " \t== " << dataTypeName(columnCode) << endl;
    cout << "           Got: " << requested << " \t== " << dataTypeName(requested) << endl;
    return false;
}

// Valid rows are 0 to numRows - 1 and valid columns 0 to numCols - 1; anything else stops the run.
// If both are wrong only the column is reported. Accesses to varNames and `strings` elsewhere
// depend on this test, as vectors do not check an index themselves.
void classInputTable::checkRange(int r, int cAbs, const std::string& label) const {
    const bool colBad = cAbs < 0 || cAbs >= numCols;
    const bool rowBad = r < 0 || r >= numRows;
    if (!colBad && !rowBad) return;
    cout << "Error in function <:" << label << ">" << endl;
    if (colBad) {
        cout << "   Column requested out of range." << endl;
        cout << "   Requested:  " << cAbs << endl;
        cout << "   Maximum Column: " << numCols << endl;
    } else {
        cout << "   Row requested out of range." << endl;
        cout << "   Requested:  " << r << endl;
        cout << "   Maximum Column: " << numRows << endl;
    }
    fail(Stop::KeyThenListed, "\nHIT RETURN TO QUIT \n");
}

// ---- Setters ---------------------------------------------------------------------------------

void classInputTable::setValue(int r, int cAbs, double value) {
    if (getTestFlag(TestFlag::VerboseDebugging)) cout << "    .... Checking dimensions" << endl;
    checkRange(r, cAbs, "classInputTable::setValue");
    if (getTestFlag(TestFlag::VerboseDebugging)) cout << "    .... Requesting content of inputTable cell" << endl;
    const int ic = getInternalCol(cAbs);
    const int code = getColType(cAbs);
    if (getTestFlag(TestFlag::VerboseDebugging)) cout << "    .... Checking consistency;" << endl;
    const std::string label =
        formatText("classInputTable::setValue(int r  = %d, int cAbs = %d, double value = %f)", r, cAbs, value);
    // typeVALUE as the requested type lets both integer and double columns pass, while a text
    // column stops the run.
    if (!isTypeConsistent(typeVALUE, code, label)) fail(Stop::KeyThenListed, "HIT RETURN TO QUIT\n");
    if (code == typeINTEGER) {
        // Keeps integer columns set this way whole, by cutting toward zero: 2.7 becomes 2 and -2.7
        // becomes -2. Since this changes the caller's value, it is announced first; a value that
        // is already whole passes silently.
        const double truncated = std::trunc(value);
        if (truncated != value) {
            cout << "(warning when setting InputDataTable: " << endl;
            cout << "    Casting double value " << value << " to integer:  " << truncated << endl;
            cout << "      [row: " << r << "][" << cAbs << " ], name: " << varNames[static_cast<std::size_t>(cAbs)]
                 << endl;
            cout << "    HIT RETURN" << endl;
            waitForKey();
        }
        value = truncated;
    } else if (code != typeDOUBLE) {
        // A Value column has no numeric cell of its own to hold the value.
        typeMismatch(cAbs, code, "numeric", true);
    }
    values.setValue(r, ic, value);
}

void classInputTable::setString(int r, int cAbs, const std::string& str) {
    if (getTestFlag(TestFlag::VerboseDebugging)) cout << "    .... Checking dimensions" << endl;
    checkRange(r, cAbs, "classInputTable::setString");
    if (getTestFlag(TestFlag::VerboseDebugging)) cout << "    .... Requesting content of inputTable cell" << endl;
    const int ic = getInternalCol(cAbs);
    const int code = getColType(cAbs);
    if (getTestFlag(TestFlag::VerboseDebugging)) cout << "    .... Checking consistentcy;" << endl;
    // Text may go only into a text column. For a numeric column the position from KEY would count
    // columns of the other store.
    if (!isTypeConsistent(typeSTRING, code, "classInputTable::setString(int r, int cAbs, string str)"))
        fail(Stop::KeyThenListed, "HIT RETURN TO QUIT\n");
    strings[static_cast<std::size_t>(r)][static_cast<std::size_t>(ic)] = str;
}

// ---- Writers ---------------------------------------------------------------------------------

void classInputTable::writeNames(std::ostream& out) const {
    // The tab goes before each name but the first, so the line has no trailing tab. Names appear
    // in upper case, as they are stored.
    for (int c = 0; c < numCols; ++c) {
        if (c > 0) out << "\t";
        out << varNames[static_cast<std::size_t>(c)];
    }
    out << "\n";
}

void classInputTable::writeTypes(std::ostream& out) const {
    for (int c = 0; c < numCols; ++c) {
        if (c > 0) out << "\t";
        out << typeLetter(getColType(c));
    }
    out << "\n";
}

// Picks the store by the column's type and writes the bare cell; separators are the callers' task.
// Numbers take the precision set on the stream, so a file may hold fewer digits than the table.
void classInputTable::writeCell(std::ostream& out, int r, int cAbs) const {
    const int code = getColType(cAbs);
    if (code == typeDOUBLE || code == typeINTEGER) {
        out << values.getValue(r, getInternalCol(cAbs));
    } else if (code == typeSTRING) {
        out << strings[static_cast<std::size_t>(r)][static_cast<std::size_t>(getInternalCol(cAbs))];
    } else {
        cout << "   (nothing!) " << endl;
    }
}

void classInputTable::writeRow(std::ostream& out, int r) const {
    for (int c = 0; c < numCols; ++c) {
        writeCell(out, r, c);
        // Each cell is followed by a tab, the last one too. This does not disturb reading back,
        // because the reader splits at any white space.
        out << "\t";
    }
    out << "\n";
}

void classInputTable::writeTable(std::ostream& out) const {
    // The leading 2 announces two header lines, names and types, just as readInputFromStream
    // expects, so a written table can be read again. For that each text cell must be a single
    // non-empty word, as a blank or an empty text would shift the cells after it.
    out << "2\n";
    writeNames(out);
    writeTypes(out);
    for (int r = 0; r < numRows; ++r) writeRow(out, r);
}

void classInputTable::cannotOpenForWriting(const std::string& name) const {
    fail(Stop::KeyThenListed,
         "Error in <writeToFile(char* configFile) 1 >: \n"
         " File <%s> cannot be opened - it may be in use!\n%sHIT RETURN TO QUIT\n",
         name.c_str(), systemReasonLine().c_str());
}

void classInputTable::writeToFile(const std::string& configFile) const {
    // An existing file of this name is emptied as soon as it is opened.
    OutputStream out(configFile, std::ios::out | std::ios::trunc);
    if (!out) cannotOpenForWriting(configFile);
    writeTable(out);
}

void classInputTable::writeFilteredToFile(const std::string& fileName, const std::string& filterName,
                                          double filterValue) const {
    OutputStream out(fileName, std::ios::out | std::ios::trunc);
    if (!out) cannotOpenForWriting(fileName);
    out << "2\n";
    writeNames(out);
    writeTypes(out);
    const int filterCol = columnByName(filterName, "classInputTable::writeFilteredToFile");
    // The filter removes rows: those whose value equals filterValue are left out and all others
    // are written. With filterValue 2 and cells 1, 2, 3 the rows with 1 and 3 remain. The filter
    // column must be numeric.
    for (int r = 0; r < numRows; ++r)
        if (!(getDoubleValue(r, filterCol) == filterValue)) writeRow(out, r);
}

// ---- Printers --------------------------------------------------------------------------------

void classInputTable::printCell(int r, int cAbs) const { writeCell(cout, r, cAbs); }

void classInputTable::printRow(int r) const {
    for (int c = 0; c < numCols; ++c) {
        printCell(r, c);
        cout << "\t";
    }
    cout << endl;
}

// Prints one column under its name. There is no range test here, so callers pass an index they
// have already checked or looked up.
void classInputTable::printColumn(int cAbs) const {
    cout << " ------------------------" << endl;
    cout << " Var:\t" << varNames[static_cast<std::size_t>(cAbs)] << endl;
    for (int r = 0; r < numRows; ++r) {
        cout << "\t";
        printCell(r, cAbs);
        cout << endl;
    }
}

void classInputTable::printColumn(const std::string& name) const {
    printColumn(columnByName(name, "classInputTable::printColumn"));
}

void classInputTable::printNames() const { writeNames(cout); }

void classInputTable::printTypes() const { writeTypes(cout); }

void classInputTable::printStrings() const {
    cout << "STRINGS " << endl;
    cout << " -------------------" << endl;
    // Shows the text cells only, ordered by their position among the text columns, so the columns
    // here do not line up with the absolute ones.
    for (const auto& row : strings) {
        for (const auto& s : row) cout << s << "\t";
        cout << endl;
    }
}

void classInputTable::printSummary() const {
    cout << "Columns: " << numCols << endl;
    cout << "Rows: " << numRows << endl;
    cout << "Integer columns: " << numInts << endl;
    cout << "Double columns : " << numDoubles << endl;
    cout << "Total Values   : " << numDoubles + numInts << endl;
    cout << "String columns : " << numStrings << endl;
    for (const auto& n : varNames) cout << n << "\t";
    cout << endl;
    for (int c = 0; c < numCols; ++c) {
        const int code = getColType(c);
        cout << (code == typeSTRING    ? "s"
                 : code == typeINTEGER ? "int"
                 : code == typeDOUBLE  ? "d"
                                       : "nothing!")
             << "\t";
    }
    cout << endl;
    printStrings();
    // A table that has not been filled has no numeric matrix to print.
    if (values.rows() > 0) values.printMatrix();
}

// ---- Background-irrigation table ----------------------------------------------------------

void writeBackgroundIrrigationRows(const classInputTable& table, const MatrixDouble& rowList, std::ostream& out) {
    // Each name is looked up once, when a row first needs it.
    TableColumn method_("method"), id("ID"), name("name"), origin("origin"), phiStart("PhiStart"), phiStop("PhiStop"),
        unit_("Unit"), startMonth("startMonth"), startDay("StartDay"), startAmount("StartAmount"), endMonth("EndMonth"),
        endDay("EndDay"), endAmount("EndAmount"), frequency("Frequency");
    // Column 0 of rowList holds table rows in the form findAllRowsWithVal delivers. Rows are
    // written in the order of that list, and a row listed twice is written twice.
    for (int k = 0; k < rowList.rows(); ++k) {
        const int r = static_cast<int>(rowList.getValue(k, 0));
        // The marker for a search without a hit. It must be caught before the getters, whose range
        // check would stop the run on row -1; having no background irrigation is a permitted case.
        if (r == -1) {
            cout << " -------------------------_" << endl;
            cout << "  value (probably month) not found in background irrigation table!" << endl;
            cout << "  Could be that there is no background irrigation. Check files or accept." << endl;
            cout << "  (workaround: Add <zero irrigation column> for this method in this month " << endl;
            rowList.printWithPrecision();
            cout << " -------------------------_" << endl;
            continue;
        }
        const int method = table.getIntValue(r, method_);
        // Rows of method 1 are left out without a notice. Methods 0 and 2 are written below, and
        // any other number is reported and skipped.
        if (method == 1) continue;
        if (method != 0 && method != 2) {
            cout << "Cannot understand irrigation table method: " << method << endl;
            waitForKey();
            continue;
        }
        // These six fields are common to both kinds of row. The third is a code of the output
        // format, not the table's own number: method 0 is written as 1 and method 2 as 2.
        out << table.getIntValue(r, id) << "\t" << table.getStringValue(r, name) << "\t" << (method == 0 ? 1 : 2)
            << "\t" << table.getIntValue(r, origin) << "\t" << table.getDoubleValue(r, phiStart) << "\t"
            << table.getDoubleValue(r, phiStop);
        // A method 0 row ends with a single 0 in place of the schedule. The schedule columns are
        // looked up only further down, so a table without any method 2 row need not contain them.
        if (method == 0) {
            out << "\t" << 0 << "\n";
            continue;
        }
        // The same unit is written after the start amount and after the end amount, so the table
        // needs just one unit column for both.
        const std::string unit = table.getStringValue(r, unit_);
        out << "\t"
            << " starting from "
            << "\t" << table.getIntValue(r, startMonth) << "\t" << table.getIntValue(r, startDay) << "\t"
            << " with "
            << "\t" << table.getDoubleValue(r, startAmount) << "\t" << unit << "\t"
            << " to "
            << "\t" << table.getIntValue(r, endMonth) << "\t" << table.getIntValue(r, endDay) << "\t"
            << " with "
            << "\t" << table.getDoubleValue(r, endAmount) << "\t" << unit << "\t"
            << " every "
            << "\t" << table.getIntValue(r, frequency) << "\n";
    }
}

namespace {
void writeBackgroundIrrigationFile(const classInputTable& table, const MatrixDouble& rowList,
                                   const std::string& fileName, bool append) {
    // Appending keeps what the file holds and adds the rows at its end; otherwise the old content
    // is dropped on opening.
    OutputStream out(fileName, append ? std::ios::out | std::ios::app : std::ios::out | std::ios::trunc);
    // A file that cannot be opened does not stop the run here, unlike in writeToFile: the user is
    // told, and the rows are not written.
    if (!out) {
        fileExists(fileName, true);
        cout << "     Cannot open file! " << endl;
        waitForKey();
        return;
    }
    writeBackgroundIrrigationRows(table, rowList, out);
}
}  // namespace

void appendBackgroundIrrigationTable(const classInputTable& table, const MatrixDouble& rowList,
                                     const std::string& fileName) {
    // Adds to the file if it can be opened for reading and starts a new one otherwise, so repeated
    // calls gather the rows of several lists in one file.
    writeBackgroundIrrigationFile(table, rowList, fileName, fileExists(fileName, false));
}

void writeBackgroundIrrigationTable(const classInputTable& table, const MatrixDouble& rowList,
                                    const std::string& fileName) {
    // Starts the file afresh on each call, so only the rows of the last call remain in it.
    writeBackgroundIrrigationFile(table, rowList, fileName, false);
}
