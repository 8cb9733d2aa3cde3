// classInputTable: reading typed tables, lookups by name, typed getters and
// their checks, setters, whole and filtered writers.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "MatrixTestSupport.h"
#include "base/SettingsHandler.h"
#include "utilities/InputTable.h"

using matrix_test::cellsOf;
using matrix_test::makeMatrix;
using matrix_test::readFile;
using matrix_test::runCaptured;
using matrix_test::TempDir;

namespace {

// Drives classInputTable from a text file or from allocate, through lookups, getters and setters,
// to the writers, and compares cells, messages and written text with exact expectations. Stored
// sample tables come from the inputtable data folder; other inputs and the outputs go to a
// temporary folder owned by the fixture. Calls that may stop the program run through runCaptured
// in a child process, which hands back exit status and output. A change made to a table there does
// not reach the test's own table, so such calls print the values to be checked.
std::string data(const std::string& name) { return testsupport::dataPath("inputtable/" + name); }

// The text the writers produce for mixed.dat. The leading 2 is the number of header lines that
// follow, names and then types. Names come out in upper case, data rows end with a tab while
// header rows do not, and numbers keep six significant digits, so 1234567.891 becomes 1.23457e+06.
const char* const kMixedWritten =
    "2\nID\tNAME\tAREA\tAREA2\tID\ni\ts\td\td\ti\n"
    "1\tnorth\t12.5\t1e-05\t10\t\n"
    "2\tsouth\t7\t1.23457e+06\t20\t\n"
    "4\twest\t0.5\t2\t40\t\n";

class InputTableTest : public testsupport::FreshRunTest {
protected:
    // Points the output folder of the settings at the temporary folder before the test body runs;
    // tmp is a member, so it is already constructed here.
    void SetUp() override {
        settings().setOUTDIR(tmp.path().string());
        settings().setSimulationName("t");
    }
    TempDir tmp;
};

}  // namespace

TEST_F(InputTableTest, ReadsColumnsOfEachTypeAndSkipsBadLines) {
    classInputTable t;
    t.readInputFromFile(data("mixed.dat"));
    EXPECT_EQ(t.getCols(), 5);
    EXPECT_EQ(t.getRows(), 3);  // empty, short and non-numeric lines are skipped
    EXPECT_EQ(t.countColumnsOfType(typeINTEGER), 2);
    EXPECT_EQ(t.countColumnsOfType(typeDOUBLE), 2);
    EXPECT_EQ(t.countColumnsOfType(typeSTRING), 1);
    // Value columns are the integer and double ones together: 2 + 2 = 4, without the text column.
    EXPECT_EQ(t.getNumValueCols(), 4);
    MatrixDouble key;
    t.getKeyMatrix(key);
    // One row per table column: its type code (1 double, 2 string, 3 integer) and its index within
    // the storage for that kind. Integers and doubles share one numbering, so ID, AREA, AREA2 and
    // the second ID get 0, 1, 2, 3, while NAME starts the text storage at 0.
    EXPECT_EQ(cellsOf(key), (std::vector<std::vector<double>>{{3, 0}, {2, 0}, {1, 1}, {1, 2}, {3, 3}}));

    EXPECT_EQ(t.getStringValue(2, "name"), "west");
    EXPECT_DOUBLE_EQ(t.getDoubleValue(0, "Area"), 12.5);
    // The cell keeps its full precision in memory; the shortening to six digits happens on
    // writing.
    EXPECT_DOUBLE_EQ(t.getDoubleValue(1, 3), 1234567.891);
    EXPECT_EQ(t.getIntValue(2, "id"), 40);  // the last column named ID wins
    // An absolute index still reaches the first ID column, which the name lookup passes over.
    EXPECT_EQ(t.getIntValue(2, 0), 4);
}

// A number that is not finite stops the read naming file, line, column and
// value (it is not skipped like a bad line); an integer cell beyond the int
// range stops the read of that cell instead of wrapping.
TEST_F(InputTableTest, NonFiniteNumbersAndIntsOutOfRangeAreRefused) {
    const std::string path = tmp.path().string() + "/t.dat";
    testsupport::writeFile(path, "3\nfree text\nID AREA\ni d\n1 2.5\n2 nan\n");
    classInputTable t;
    EXPECT_EQ(testsupport::fatalMessageOf([&] { t.readInputFromFile(path); }),
              "Error in table " + path + ": line 6, column AREA: the value nan is not a finite number\n");
    testsupport::writeFile(path, "2\nID AREA\ni d\n1 2.5\n3e9 1\n-2147483648 1\n");
    classInputTable u;
    // The read itself accepts 3e9 in an integer column; the range check waits until getIntValue
    // asks for that cell, so the other rows stay usable.
    u.readInputFromFile(path);
    EXPECT_EQ(u.getIntValue(0, "id"), 1);
    // The smallest int is accepted. It is written as a difference because 2147483648 does not fit
    // an int, so its negation would not be an int constant.
    EXPECT_EQ(u.getIntValue(2, "id"), -2147483647 - 1);
    // This message counts data rows from 0, so row 1 is the second data line, unlike the file line
    // given when the read refuses a number.
    EXPECT_EQ(testsupport::fatalMessageOf([&] { u.getIntValue(1, "id"); }),
              "Error in table " + path + ": row 1, column ID: the value 3000000000 does not fit an integer\n");
}

TEST_F(InputTableTest, ColumnLookupIgnoresCaseAndTakesTheLastMatch) {
    classInputTable t;
    t.readInputFromFile(data("mixed.dat"));
    struct Case {
        const char* name;
        int column;
    };
    // The names in the table are ID, NAME, AREA, AREA2, ID. A whole name has to match, so area
    // finds 2 and not AREA2 at 3, and a miss gives -1 without stopping.
    const Case cases[] = {{"area", 2}, {"Area", 2}, {"AREA", 2}, {"area2", 3}, {"ID", 4}, {"id", 4}, {"nope", -1}};
    for (const Case& c : cases) EXPECT_EQ(t.findAbsColumnByName(c.name), c.column) << c.name;
    EXPECT_EQ(t.getVarType("name"), typeSTRING);
    // The internal index counts value columns alone: AREA2 is absolute column 3 but internal
    // column 2, because the text column NAME before it is stored elsewhere.
    EXPECT_EQ(t.getInternalColByVarname("area2"), 2);
    EXPECT_EQ(t.getVariableName(1), "NAME");

    // The plain lookup answers a miss with -1, but a getter given the same name ends the program
    // with status 1.
    const auto missing = runCaptured([&] { t.getIntValue(0, "nope"); });
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("No column named <nope>"), std::string::npos);
}

// A column named once finds the same cells as its name, on every row, after
// a copy of the table and for a table whose column count was lowered; a
// missing one stops like the name does.
TEST_F(InputTableTest, ColumnNamedOnceServesEveryRow) {
    classInputTable t;
    t.readInputFromFile(data("mixed.dat"));
    // A TableColumn is made from the name alone, without a table; the getters take it in place of
    // the name and, like the name, in any letter case.
    TableColumn id("id"), area("Area"), name("NAME");
    for (int r = 0; r < t.getRows(); ++r) {
        EXPECT_EQ(t.getIntValue(r, id), t.getIntValue(r, "ID")) << r;
        EXPECT_DOUBLE_EQ(t.getDoubleValue(r, area), t.getDoubleValue(r, "area")) << r;
        EXPECT_EQ(t.getStringValue(r, name), t.getStringValue(r, "name")) << r;
    }
    classInputTable copy;
    copy.copy(t);
    EXPECT_EQ(copy.findAbsColumnByName("area2"), 3);
    // Lowering the count from 5 to 4 leaves columns 0 to 3, so the lookup of id has to fall back
    // from column 4 to column 0. A position remembered from before the change would be wrong here.
    copy.setCols(4);  // the later column named ID is outside the table now
    EXPECT_EQ(copy.findAbsColumnByName("id"), 0);

    TableColumn nope("nope");
    const auto missing = runCaptured([&] { t.getIntValue(0, nope); });
    // The whole output is compared, so a change to the message on one of the two paths has to be
    // made on the other as well.
    const auto byName = runCaptured([&] { t.getIntValue(0, "nope"); });
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, byName.output);
}

TEST_F(InputTableTest, WholeTableRoundTripUnchanged) {
    classInputTable t;
    t.readInputFromFile(data("mixed.dat"));
    const std::string out = tmp.file("w.dat");
    t.writeToFile(out);
    EXPECT_EQ(readFile(out), kMixedWritten);

    // Rounding happens in the first write and must not go further: 1.23457e+06 is read back as
    // 1234570 and written as the same text again.
    classInputTable back;
    back.readInputFromFile(out);
    const std::string again = tmp.file("w2.dat");
    back.writeToFile(again);
    EXPECT_EQ(readFile(again), kMixedWritten);

    classInputTable copy;
    {
        // The source is destroyed at the end of this block, before the copy is written, so the
        // copy has to hold its own cells and names and not refer to those of the source.
        classInputTable source;
        source.readInputFromFile(out);
        copy.copy(source);
    }
    std::ostringstream text;
    copy.writeTable(text);
    EXPECT_EQ(text.str(), kMixedWritten);
}

TEST_F(InputTableTest, AllocatedTableFilledAndWrittenFiltered) {
    classInputTable t;
    // The arguments are rows, columns, a 1 x 4 matrix of type codes and the names; the names are
    // stored in upper case, as the written header shows.
    t.allocate(3, 4, makeMatrix({{3, 2, 1, 1}}), {"id", "name", "Sum", "s1"});
    MatrixDouble key;
    t.getKeyMatrix(key);
    EXPECT_EQ(cellsOf(key), (std::vector<std::vector<double>>{{3, 0}, {2, 0}, {1, 1}, {1, 2}}));
    // One non-zero sum in the middle row, so that the filter has to drop rows both before and
    // after the one it keeps.
    const double sums[] = {0.0, 2.5, 0.0};
    for (int r = 0; r < 3; ++r) {
        t.setValue(r, 0, r + 1);
        t.setString(r, 1, r == 1 ? "b" : "a");
        t.setValue(r, 2, sums[r]);
        t.setValue(r, 3, 1.0);
    }
    const std::string out = tmp.file("f.dat");
    // Rows whose SUM equals 0.0 are left out: rows 0 and 2 go, and the row with ID 2 and sum 2.5
    // stays. The filter column is found by name in any letter case.
    t.writeFilteredToFile(out, "sum", 0.0);
    EXPECT_EQ(readFile(out), "2\nID\tNAME\tSUM\tS1\ni\ts\td\td\n2\tb\t2.5\t1\t\n");
    // Now no row passes the filter. The same file is replaced, not extended, and still gets its
    // three header lines, so it remains a table with columns but no rows.
    t.setValue(1, 2, 0.0);
    t.writeFilteredToFile(out, "sum", 0.0);
    EXPECT_EQ(readFile(out), "2\nID\tNAME\tSUM\tS1\ni\ts\td\td\n");

    const auto fraction = runCaptured([&] {
        // A fraction set in an integer column is cut toward zero, so -2.5 becomes -2 and not -3,
        // and a notice goes to the output.
        t.setValue(0, 0, -2.5);
        std::printf("stored %d\n", t.getIntValue(0, 0));
    });
    EXPECT_NE(fraction.output.find("    Casting double value -2.5 to integer:  -2\n"), std::string::npos);
    EXPECT_NE(fraction.output.find("stored -2\n"), std::string::npos);
}

TEST_F(InputTableTest, TypeAndRangeChecksStop) {
    classInputTable t;
    t.readInputFromFile(data("mixed.dat"));
    struct Case {
        std::function<void()> call;
        const char* expected;
    };
    // The table has 3 rows and 5 columns, so row 3 and column 5 are the first indices beyond the
    // end, and -1 tests the lower side. Reading or writing text as a number, or a number as text,
    // stops, as does writing to a folder that does not exist.
    const Case cases[] = {
        {[&] { t.getDoubleValue(0, "name"); }, "Column <NAME> of type String holds no numeric cells"},
        {[&] { t.getIntValue(0, 1); }, "Column <NAME> of type String holds no numeric cells"},
        {[&] { t.getStringValue(0, "area"); }, "Column <AREA> of type Double holds no text cells"},
        {[&] { t.getStringValue(3, "name"); }, "   Row requested out of range.\n   Requested:  3"},
        {[&] { t.getDoubleValue(0, 5); }, "   Column requested out of range.\n   Requested:  5"},
        {[&] { t.setValue(3, 0, 1.0); }, "   Row requested out of range."},
        {[&] { t.setValue(0, -1, 1.0); }, "   Column requested out of range."},
        {[&] { t.setValue(0, 1, 1.0); },
         " Warning: Data type is non-consistent in Function "
         "<classInputTable::setValue(int r  = 0, int cAbs = 1, "
         "double value = 1.000000)>"},
        {[&] { t.setString(0, 2, "x"); },
         "     Expecting: 1 \t== Double\n           Got: 2 \t== "
         "String\nHIT RETURN TO QUIT"},
        {[&] { t.writeToFile(tmp.file("no/dir/x.dat")); }, "> cannot be opened - it may be in use!"},
    };
    for (const Case& c : cases) {
        // Each call gets a run of its own, since the first stop would otherwise keep the later
        // cases from being tried.
        const auto outcome = runCaptured(c.call);
        EXPECT_EQ(outcome.status, 1) << c.expected;
        EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << outcome.output;
    }
    // Integer and Double columns answer each other's getters after the notice.
    const auto crossed = runCaptured([&] {
        // The name id leads to the last ID column, of type 3, whose first cell is 10. The next
        // call asks for an integer from a Double column and gets 1234567.891 cut to 1234567.
        std::printf("value %g\n", t.getDoubleValue(0, "id"));
        std::printf("value %d\n", t.getIntValue(1, "area2"));
    });
    // Status 0 is the point: a mix-up between the two number types prints a notice and goes on,
    // while one between numbers and text stops.
    EXPECT_EQ(crossed.status, 0);
    EXPECT_NE(crossed.output.find("Error: KEY contains data type: 3\n        Requested: Double; \n\n"
                                  "value 10\n"),
              std::string::npos);
    EXPECT_NE(crossed.output.find("                    Requested: Integer\n\nvalue 1234567\n"), std::string::npos);
}

TEST_F(InputTableTest, MalformedHeadersAreReported) {
    struct Case {
        const char* file;
        int status;
        const char* expected;
    };
    // Status 0 marks faults that are reported while reading goes on; status 1 marks those that end
    // the program. A first line of 2.5 belongs to the former, while 1e+12 stops, although both get
    // the message about one integer value.
    const Case cases[] = {
        {"header_fraction.dat", 0,
         "Error when reading header line of formated table!\nFirst line should contain one value, "
         "which should be an integer\n\nGot: 2.5\n"},
        {"header_one.dat", 0,
         " This value must be at least two, since the function expects a "
         "header line\n with variable names, and one with variable data "
         "types\nGot: 1\n"},
        {"types.dat", 0, " Problem with: x  (ascii: 120 )\n"},
        {"only_strings.dat", 1, "Error: Matrix dimensions inconsistent"},
        {"no_rows.dat", 1, "Error: Matrix dimensions inconsistent"},
        // more header lines than the file holds: read to its end, not spun through
        {"header_count_huge.dat", 1, "Error: Matrix dimensions inconsistent"},
        {"header_count_beyond_int.dat", 1,
         "First line should contain one value, which should be an integer\n\nGot: 1e+12\n"},
    };
    for (const Case& c : cases) {
        const auto outcome = runCaptured([&] {
            classInputTable t;
            t.readInputFromFile(data(c.file));
            // Reached only if the read returns; for a file that stops the read, this line is
            // absent from the output.
            std::printf("cols %d rows %d\n", t.getCols(), t.getRows());
        });
        EXPECT_EQ(outcome.status, c.status) << c.file;
        EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << outcome.output;
    }
    const auto typed = runCaptured([] {
        classInputTable t;
        t.readInputFromFile(data("types.dat"));
        std::printf("types %d %d %d %d\n", t.getColType(0), t.getColType(1), t.getColType(2), t.getColType(3));
        std::printf("%s|%s|%s|%s\n", t.getVariableName(0).c_str(), t.getVariableName(1).c_str(),
                    t.getVariableName(2).c_str(), t.getVariableName(3).c_str());
        // Only the first three cells are read; the fourth column has type 0, Empty, the code left
        // when the type letter x is not understood.
        std::printf("%d %g %s\n", t.getIntValue(0, 0), t.getDoubleValue(0, 1), t.getStringValue(0, 2).c_str());
    });
    EXPECT_NE(typed.output.find("types 3 1 2 0\nA|B|B|B\n5 7.5 hello\n"), std::string::npos) << typed.output;

    const auto missing = runCaptured([] {
        classInputTable t;
        t.readInputFromFile("/nonexistent/table.dat");
    });
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find(" File </nonexistent/table.dat> cannot be opened - it may not "
                                  "exist!\nNo such file or directory\nHIT RETURN TO QUIT\n"),
              std::string::npos);
}

TEST_F(InputTableTest, ColumnCopiesAndValueSearch) {
    classInputTable t;
    t.allocate(3, 4, makeMatrix({{3, 1, 1, 1}}), {"k", "x0", "x1", "x3"});
    // The value 5 stands in column k of rows 0 and 2, so the search has to go on after its first
    // hit.
    const double rows[3][4] = {{5, 1, 2, 3}, {7, 4, 5, 6}, {5, 7, 8, 9}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) t.setValue(r, c, rows[r][c]);

    MatrixDouble result;
    // The return value is the number of hits, and the result has one line per hit with the row
    // index and the value: {0, 5} and {2, 5}.
    EXPECT_EQ(t.findAllRowsWithVal("k", result, 5), 2);
    EXPECT_EQ(cellsOf(result), (std::vector<std::vector<double>>{{0, 5}, {2, 5}}));
    EXPECT_EQ(t.findAllRowsWithVal(0, result, 6.0), 0);
    // After a miss the result is a 1 x 1 matrix holding -1, not an empty one. Code that takes row
    // numbers from it must check the returned count or the -1 first.
    EXPECT_EQ(cellsOf(result), (std::vector<std::vector<double>>{{-1}}));

    MatrixDouble key;
    MatrixDouble block;
    t.getMatrixWithStartString("x", key, block);
    // The first key row holds the numbers in the names, the second the absolute columns: x0 and x1
    // stand in columns 1 and 2. As x2 is absent, x3 is not taken.
    EXPECT_EQ(cellsOf(key), (std::vector<std::vector<double>>{{0, 1}, {1, 2}}));
    EXPECT_EQ(cellsOf(block), (std::vector<std::vector<double>>{{1, 2}, {4, 5}, {7, 8}}));

    MatrixDouble column;
    // Returns the type of the column and fills a one-column matrix with a row per table row; x3,
    // left out of the block above, is still found by its own name.
    EXPECT_EQ(t.getValueColumn("x3", column), typeDOUBLE);
    EXPECT_EQ(cellsOf(column), (std::vector<std::vector<double>>{{3}, {6}, {9}}));
}

TEST_F(InputTableTest, MissingColumnNameStopsInTheKeyAccessCheck) {
    classInputTable t;
    t.readInputFromFile(data("mixed.dat"));
    // Four callers share one way of failing, so a change to the lookup of a missing name shows in
    // each of them.
    const std::function<void()> calls[] = {
        [&] { t.getIntValue(0, "nope"); },
        [&] { t.getVarType("nope"); },
        [&] { t.getInternalColByVarname("nope"); },
        [&] {
            MatrixDouble result;
            t.findAllRowsWithVal("nope", result, 1.0);
        },
    };
    for (const auto& call : calls) {
        const auto outcome = runCaptured(call);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.output.find("No column named <nope>"), std::string::npos);
        // The -1 of the failed lookup is used as a row of the key matrix, which has one row per
        // table column and two entries in each, hence [5, 2]. The range check of that matrix is
        // what ends the program.
        EXPECT_NE(outcome.output.find("Matrix has dimensions[5, 2], Passed: [-1, 0]"), std::string::npos)
            << outcome.output;
    }
}

TEST_F(InputTableTest, CopyOfItselfKeepsTheTable) {
    classInputTable t;
    t.readInputFromFile(data("mixed.dat"));
    // A copy that emptied its target before reading the source would lose the data here, since
    // both are the same object.
    t.copy(t);
    std::ostringstream text;
    t.writeTable(text);
    EXPECT_EQ(text.str(), kMixedWritten);
}

TEST_F(InputTableTest, BackgroundIrrigationLinesByMethod) {
    classInputTable t;
    t.readInputFromFile(data("background_irrigation.dat"));
    // The expected lines differ in shape by method: this one ends after the seventh field, while
    // the method 2 line adds two amounts in mm, a span and an interval with words between them.
    const std::string method0 = "1\tcanal\t1\t3\t0.5\t0.8\t0\n";
    const std::string method2 =
        "3\tsouth\t2\t1\t0.25\t0.75\t starting from \t4\t15\t with \t20\tmm\t to \t9\t30\t"
        " with \t5.5\tmm\t every \t7\n";

    // Method 1 writes nothing; the others in list order.
    const std::string name = tmp.file("bg.txt");
    // The list is a one-column matrix of row indices into the table, taken in the order given: row
    // 2 comes first and row 0 last, and row 1 adds no text.
    writeBackgroundIrrigationTable(t, makeMatrix({{2}, {1}, {0}}), name);
    EXPECT_EQ(readFile(name), method2 + method0);
    // Appending keeps the two lines already there, while the write call after it replaces the
    // whole content.
    appendBackgroundIrrigationTable(t, makeMatrix({{0}}), name);
    EXPECT_EQ(readFile(name), method2 + method0 + method0);
    writeBackgroundIrrigationTable(t, makeMatrix({{0}}), name);
    EXPECT_EQ(readFile(name), method0);
    const std::string fresh = tmp.file("fresh.txt");
    // Appending to a file that does not exist yet creates it.
    appendBackgroundIrrigationTable(t, makeMatrix({{2}}), fresh);
    EXPECT_EQ(readFile(fresh), method2);

    // A row not found and an unknown method are reported; nothing is written.
    const auto reported = runCaptured([&] { writeBackgroundIrrigationTable(t, makeMatrix({{-1}, {3}, {0}}), name); });
    EXPECT_EQ(reported.status, 0);
    EXPECT_NE(reported.output.find(" -------------------------_\n"
                                   "  value (probably month) not found in background irrigation table!\n"
                                   "  Could be that there is no background irrigation. Check files or accept.\n"
                                   "  (workaround: Add <zero irrigation column> for this method in this month \n"),
              std::string::npos)
        << reported.output;
    EXPECT_NE(reported.output.find("Cannot understand irrigation table method: 3\n"), std::string::npos);
    // The file holds the line of row 0 alone, so the two reported entries add no text to it.
    EXPECT_EQ(readFile(name), method0);

    const std::string unwritable = tmp.file("no/dir/bg.txt");
    const auto cannot = runCaptured([&] {
        appendBackgroundIrrigationTable(t, makeMatrix({{0}}), unwritable);
        // Shows that the call returned: a file that cannot be opened gives a warning here, unlike
        // writeToFile, which stops with status 1.
        std::printf("went on\n");
    });
    EXPECT_EQ(cannot.status, 0);
    EXPECT_EQ(cannot.output, "Warning: " + unwritable + " not found\n\n     Cannot open file! \nwent on\n");
}

TEST_F(InputTableTest, FormatLimitsOfColumnsAndRowsStop) {
    // A single name but 201 type letters, one more than the 200 columns a table can have. Columns
    // count from 0, so the message refuses index 200.
    std::string wide = "2\nA\n";
    for (int c = 0; c < 201; ++c) wide += "d ";
    wide += "\n1\n";
    // One row more than the 2000 a table can have; the message refuses index 2000, which is the
    // 2001st row.
    std::string tall = "2\nA\ni\n";
    for (int r = 0; r < 2001; ++r) tall += std::to_string(r) + "\n";
    // Exactly 2000 rows, the largest number that is still accepted.
    std::string limit = "2\nA\ni\n";
    for (int r = 0; r < 2000; ++r) limit += std::to_string(r) + "\n";
    limit += "\n";  // an empty line after the last row is skipped, not a 2001st row

    struct Case {
        std::string text;
        int status;
        const char* expected;
    };
    const Case cases[] = {
        {wide, 1, "Matrix has dimensions[200, 2], Passed: [200, 0]"},
        {tall, 1, "Matrix has dimensions[2000, 1], Passed: [2000, 0]"},
        {limit, 0, "rows 2000\n"},
    };
    for (const Case& c : cases) {
        const std::string name = tmp.file("limit.dat");
        matrix_test::writeFile(name, c.text);
        const auto outcome = runCaptured([&] {
            classInputTable t;
            t.readInputFromFile(name);
            std::printf("rows %d\n", t.getRows());
        });
        EXPECT_EQ(outcome.status, c.status);
        // The output is cut to 2000 characters so that a failure stays readable.
        EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << outcome.output.substr(0, 2000);
    }
}

namespace {
// Writes the text into the test's folder and returns the file name.
std::string tableFile(const TempDir& dir, const std::string& name, const std::string& text) {
    matrix_test::writeFile(dir.file(name), text);
    return dir.file(name);
}
}  // namespace

TEST_F(InputTableTest, HeaderAndDataLineEdgeCases) {
    // N = 1: the report, a pause, the single header line is the TYPES line and
    // every name is empty.
    const auto one = runCaptured([] {
        classInputTable t;
        t.readInputFromFile(data("header_one.dat"));
        std::printf("cols %d rows %d names <%s><%s> values %d %g\n", t.getCols(), t.getRows(),
                    t.getVariableName(0).c_str(), t.getVariableName(1).c_str(), t.getIntValue(0, 0),
                    t.getDoubleValue(0, 1));
    });
    EXPECT_EQ(one.status, 0);
    EXPECT_NE(one.output.find("cols 2 rows 1 names <><> values 1 2\n"), std::string::npos) << one.output;

    // N = 2.5: the not-whole report, then the file is read with N = 2.
    const auto fraction = runCaptured([] {
        classInputTable t;
        t.readInputFromFile(data("header_fraction.dat"));
        std::printf("cols %d rows %d name %s\n", t.getCols(), t.getRows(), t.getVariableName(0).c_str());
    });
    // 2.5 is cut to 2 header lines, so the names line is found and A is stored.
    EXPECT_NE(fraction.output.find("cols 1 rows 2 name A\n"), std::string::npos) << fraction.output;

    // A first line that is no number stops in the scan check.
    const std::string noNumber = tableFile(tmp, "nonumber.dat", "x\nA\ni\n1\n");
    const auto bad = runCaptured([&] {
        classInputTable t;
        t.readInputFromFile(noNumber);
    });
    // Unlike 2.5, which is reported and used, text in place of the count ends the program.
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("Error when reading: Header Line\n"), std::string::npos) << bad.output;

    // With and without a line break after the last row: the same rows.
    for (const char* text : {"2\nid area\ni d\n1 2.5\n3 4.5\n", "2\nid area\ni d\n1 2.5\n3 4.5"}) {
        classInputTable t;
        t.readInputFromFile(tableFile(tmp, "end.dat", text));
        std::ostringstream out;
        t.writeTable(out);
        // The written form ends with a line break in both cases, whether or not the input did.
        EXPECT_EQ(out.str(), "2\nID\tAREA\ni\td\n1\t2.5\t\n3\t4.5\t\n") << text;
    }

    // Names area and Area are both stored as AREA; the lookup takes the last.
    classInputTable named;
    named.readInputFromFile(tableFile(tmp, "names.dat", "2\narea Area\nd d\n1 2\n"));
    EXPECT_EQ(named.getVariableName(0), "AREA");
    EXPECT_EQ(named.getVariableName(1), "AREA");
    EXPECT_EQ(named.findAbsColumnByName("area"), 1);

    // An Integer cell written 2.7 keeps 2.7; the integer getter truncates it.
    classInputTable ints;
    ints.readInputFromFile(tableFile(tmp, "ints.dat", "2\nn\ni\n2.7\n-2.7\n"));
    MatrixDouble column;
    EXPECT_EQ(ints.getValueColumn(0, column), typeINTEGER);
    // The copied column shows the stored values with their fractions, although its type is
    // integer; the cut toward zero belongs to the integer getter, which gives 2 and -2.
    EXPECT_EQ(cellsOf(column), (std::vector<std::vector<double>>{{2.7}, {-2.7}}));
    EXPECT_EQ(ints.getIntValue(0, 0), 2);
    EXPECT_EQ(ints.getIntValue(1, "n"), -2);

    // A data line of 5000 characters with its line break gives one row.
    const std::string longLine = "7" + std::string(4998, ' ') + "\n";
    classInputTable wide;
    wide.readInputFromFile(tableFile(tmp, "long.dat", "2\nn\ni\n" + longLine + "8\n"));
    // The digit, 4998 blanks and the line break make 1 + 4998 + 1 = 5000 characters. The 8 in row
    // 1 shows that reading went on properly at the line after it.
    EXPECT_EQ(wide.getRows(), 2);
    EXPECT_EQ(wide.getIntValue(1, 0), 8);
}

TEST_F(InputTableTest, AllocationCountsAndStringCopies) {
    const auto tooLarge = runCaptured([] {
        classInputTable t;
        // Type code 5 is refused; the list printed with the message gives 0 to 4 as the known
        // types.
        t.allocate(1, 2, makeMatrix({{1, 5}}), {"a", "b"});
    });
    EXPECT_EQ(tooLarge.status, 1);
    EXPECT_NE(tooLarge.output.find("-----------------------------------\nError when allocating classInputData:\n"
                                   "Maximum data type allowed: 5\n --------------------------------\n"
                                   " enum type: DataType\n\n\t0\tEmpty\n\t1\tDouble\n\t2\tString\n\t3\tInteger\n"
                                   "\t4\tValue (integer or double)\n --------------------------------\n"),
              std::string::npos)
        << tooLarge.output;
    // Fewer names than columns stops with a message instead of an uncaught
    // out-of-range exception.
    const auto fewNames = runCaptured([] {
        classInputTable t;
        t.allocate(1, 3, makeMatrix({{1, 1, 2}}), {"a", "b"});
    });
    EXPECT_EQ(fewNames.status, 1);
    EXPECT_NE(fewNames.output.find("Error when allocating classInputData: 2 names given for 3 columns\n"),
              std::string::npos)
        << fewNames.output;

    classInputTable t;
    t.allocate(2, 3, makeMatrix({{2, 1, 2}}), {"a", "b", "c"});
    EXPECT_EQ(t.countColumnsOfType(typeSTRING), 2);
    // typeVALUE stands for integer and double together, so the one double column is counted
    // although no column carries that code itself.
    EXPECT_EQ(t.countColumnsOfType(typeVALUE), 1);
    // No column has code 7; the answer is then -1 with a notice, not 0, which matters to code that
    // adds up such counts.
    const auto nothing = runCaptured([&] { std::printf("%d\n", t.countColumnsOfType(7)); });
    EXPECT_EQ(nothing.output, "   (nothing!) \n-1\n");

    std::vector<std::string> names;
    // The target must be empty, and it receives the names as stored, in upper case; a vector that
    // already holds something ends the program instead of being overwritten.
    t.copyStr(names);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
    const auto notEmpty = runCaptured([&] {
        std::vector<std::string> used{"x"};
        t.copyStr(used);
    });
    EXPECT_EQ(notEmpty.status, 1);
    EXPECT_EQ(notEmpty.output,
              "Error in <void classInputTable::copyStr(string** s)>:\n"
              "   non-empty string passed, should be NULL!\n");

    EXPECT_EQ(dataTypeName(typeVALUE), "Value (integer or double)");
    EXPECT_EQ(dataTypeName(typeMAX), "Maximum delimiter");
    // A code without a name gives an empty string and does not stop.
    EXPECT_EQ(dataTypeName(9), "");
    // Letters a to z are changed, while the digit, the underscore and the byte e9, which lies
    // outside ASCII, come through untouched.
    EXPECT_EQ(toUpperCase("aRea_2\xe9"), "AREA_2\xe9");
}

TEST_F(InputTableTest, SettersGettersAndLookupsOnTheirEdges) {
    classInputTable t;
    t.allocate(2, 3, makeMatrix({{3, 1, 2}}), {"n", "x", "s"});

    // Whole values go into an Integer column silently; fractions warn and are truncated.
    struct IntCase {
        double value;
        int stored;
        bool warns;
    };
    for (const IntCase& c : {IntCase{3.0, 3, false}, IntCase{2.5, 2, true}, IntCase{-2.5, -2, true}}) {
        // Setting and reading back have to share one run, since the value set in the child process
        // is gone when it ends.
        const auto outcome = runCaptured([&] {
            t.setValue(0, 0, c.value);
            std::printf("stored %d\n", t.getIntValue(0, 0));
        });
        EXPECT_EQ(outcome.output.find("Casting double value") != std::string::npos, c.warns) << c.value;
        EXPECT_NE(outcome.output.find("stored " + std::to_string(c.stored) + "\n"), std::string::npos)
            << outcome.output;
    }

    // A Double column holding 2.7 answers the integer getter with its block and 2.
    t.setValue(1, 1, 2.7);
    const auto crossed = runCaptured([&] { std::printf("value %d\n", t.getIntValue(1, "x")); });
    EXPECT_NE(crossed.output.find("Error: KEY contains data type: 1\n                      Column :  1\n"
                                  "                     varName :  X\n                    Requested: Integer\n\n"),
              std::string::npos)
        << crossed.output;
    EXPECT_NE(crossed.output.find("value 2\n"), std::string::npos);

    // A lookup that misses prints nothing without test flag 50.
    EXPECT_EQ(testsupport::capturedStdout([&] { EXPECT_EQ(t.findAbsColumnByName("nope"), -1); }), "");

    // A text with blanks is stored unchanged; written out it reads as several tokens.
    t.setString(0, 2, "two words");
    t.setString(1, 2, "one");
    t.setValue(0, 0, 3);  // the setter cases above ran in child processes
    t.setValue(1, 0, 4);
    t.setValue(0, 1, 1.5);
    EXPECT_EQ(t.getStringValue(0, "s"), "two words");
    const std::string out = tmp.file("blanks.dat");
    t.writeToFile(out);
    // Nothing marks where a text cell begins or ends apart from the tabs, and the blank inside the
    // first one is written as it is.
    EXPECT_EQ(readFile(out), "2\nN\tX\tS\ni\td\ts\n3\t1.5\ttwo words\t\n4\t2.7\tone\t\n");
    classInputTable back;
    back.readInputFromFile(out);
    // Reading splits at blanks as well as tabs, so the cell comes back as two. The text column is
    // the last, so the leftover word shifts no other value.
    EXPECT_EQ(back.getStringValue(0, 2), "two");
    EXPECT_EQ(back.getStringValue(1, 2), "one");

    // Failures of the column copies and the range check.
    struct Case {
        std::function<void()> call;
        std::string expected;
    };
    // The table has 2 rows and 3 columns: the prepared matrix with 3 rows does not match it, and
    // column 3 and row 2 are the first indices beyond the end. The column copies also stop when
    // asked for numbers from text or text from numbers.
    const Case cases[] = {
        {[&] {
             MatrixDouble m;
             t.getValueColumn(2, m);
         },
         "ERROR: Expecting value content in table, found string content in column: 2\n\nHIT RETURN TO QUIT\n"},
        {[&] {
             std::vector<std::string> texts;
             t.getStringColumn("x", texts);
         },
         "ERROR: Expecting string, found value content in column: 1\n\nHIT RETURN TO QUIT\n"},
        {[&] {
             MatrixDouble m(3, 1);
             t.getCol(0, m, 0);
         },
         "Error in function: <classInputTable::getCol>\nAttempt to copy full column into pre-existing matrix\n"
         "but dimensions miss-match. \n\nSize of matrix:          Size of Matrix: [ 3, 1].\n"
         "Size of InputDataTable: \n Rows: 2 ... cols: 3\n"},
        {[&] { t.getVariableName(3); },
         "Error in function <:classInputTable::getVariableName>\n   Column requested out of range.\n"
         "   Requested:  3\n   Maximum Column: 3\n\nHIT RETURN TO QUIT \n"},
        {[&] { t.setValue(2, 0, 1.0); },
         "   Row requested out of range.\n   Requested:  2\n   Maximum Column: 2\n\nHIT RETURN TO QUIT \n"},
    };
    for (const Case& c : cases) {
        const auto outcome = runCaptured(c.call);
        EXPECT_EQ(outcome.status, 1) << c.expected;
        EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << outcome.output;
    }
    // With false as the second argument the answer is the same, but no warning is printed and no
    // key is waited for.
    EXPECT_EQ(testsupport::capturedStdout([&] { EXPECT_FALSE(t.isValueType(typeSTRING, false)); }), "");
    // At the end of its input the wait returns at once, so the test does not hang. This call runs
    // in the test process itself, and stdin stays redirected afterwards.
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);  // the warning waits for a key
    EXPECT_EQ(testsupport::capturedStdout([&] { EXPECT_FALSE(t.isValueType(typeSTRING)); }),
              "  ----------------------------\n  Unexpected data type. Requested: integer / double. Found:2 "
              "(String )\n\n  Check data type row in input file\n"
              "  (maybe an 's' instead of a 'i' or 'd' in a column with numbers?)\n");
}

TEST_F(InputTableTest, ColumnsByPrefixStopAtTheFirstGap) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::vector<double>> key;  // empty: nothing found, targets unchanged
    };
    // The first key row gives the numbers in the names, the second the absolute columns. Numbering
    // may begin above 0: a, x1, x2 gives {1, 2} for both. In x0, x1, x3 the missing 2 ends the
    // search, so two columns are taken.
    const Case cases[] = {
        {{"x0", "x1", "x3"}, {{0, 1}, {0, 1}}},
        {{"a", "x1", "x2"}, {{1, 2}, {1, 2}}},
        {{"a", "b", "c"}, {}},
    };
    for (const Case& c : cases) {
        classInputTable t;
        t.allocate(1, 3, makeMatrix({{1, 1, 1}}), c.names);
        // The value tells which column it came from: columns 0, 1 and 2 hold 10, 11 and 12.
        for (int col = 0; col < 3; ++col) t.setValue(0, col, 10 + col);
        // Both targets start with 42, so the case without a match can show that they were left
        // alone and not emptied.
        MatrixDouble key = makeMatrix({{42}});
        MatrixDouble values = makeMatrix({{42}});
        // The prefix is given in upper case here and in lower case in the test of column copies;
        // both find the names, which are stored in upper case.
        const std::string printed = testsupport::capturedStdout([&] { t.getMatrixWithStartString("X", key, values); });
        if (c.key.empty()) {
            EXPECT_EQ(cellsOf(key), (std::vector<std::vector<double>>{{42}}));
            EXPECT_EQ(cellsOf(values), (std::vector<std::vector<double>>{{42}}));
            EXPECT_NE(printed.find(" Warning in function: <getMatrixWithStartString>.\n"
                                   "    Searching columns which start with <X>\n\n Could not find any!\n"),
                      std::string::npos)
                << printed;
        } else {
            EXPECT_EQ(cellsOf(key), c.key);
            std::vector<double> expected;
            // Turns the absolute columns of the second key row into the values set above: {1, 2}
            // gives 11 and 12.
            for (double col : c.key[1]) expected.push_back(10 + col);
            EXPECT_EQ(cellsOf(values), (std::vector<std::vector<double>>{expected}));
            // Searching backwards from position 0 can match only at the start, so the report has
            // to be the first thing printed.
            EXPECT_EQ(printed.rfind("Found 2 column entries starting with <X>\n", 0), 0u) << printed;
        }
    }
}
