// Printing, transfer logs and string forms of MatrixDouble.
#include <gtest/gtest.h>

#include <functional>

#include "MatrixTestSupport.h"
#include "base/SettingsHandler.h"
#include "utilities/MatrixDouble.h"

using testsupport::capturedStdout;
using namespace matrix_test;

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class MatrixPrint : public testsupport::FreshRunTest {};
}  // namespace

TEST_F(MatrixPrint, PrintedForms) {
    // Mixes whole numbers and fractions on purpose, since the formatted prints treat them
    // differently: 2 appears without decimals, while 1.5 is filled up with zeros to 1.50 or
    // 1.5000. Row 0 begins with a fraction and row 1 with a whole number.
    const MatrixDouble r = makeMatrix({{1.5, 2, 2.25}, {3, 0.5, -1}});
    struct Case {
        const char* name;
        // Held as a function so that the printing happens inside capturedStdout and not while the
        // table is built.
        std::function<void()> print;
        std::string text;
    };
    // The blank before the colon follows the first cell printed: a fraction gives "0 :", a whole
    // number "0:". So row 1 starts with "1 :" when printed from column 1, where 0.5 stands. The
    // range calls take first row, first column, last row, last column. Where a value is passed, it
    // names what to leave out: printCol(0, 3) prints only row 0, as row 1 holds 3 in that column,
    // and printCell(1, 2) reports 0.5 but not 2.
    const Case cases[] = {
        {"rowToString p=3", [&] { std::cout << r.rowToString(0, 0, 2, 3); }, "  0 : 1.500     2 2.25\n"},
        {"rowToString whole first", [&] { std::cout << r.rowToString(1); }, "  1:   3 0.50    -1\n"},
        {"printRow", [&] { r.printRow(1, 0, 1); }, "  1:     3 0.5000\n"},
        {"printRow all", [&] { r.printRow(0); }, "  0 : 1.5000     2 2.2500\n"},
        {"printRowsPrecision 4", [&] { r.printRowsPrecision(4); }, "  0 : 1.5000     2 2.25\n  1:   3 0.50    -1\n"},
        {"printWithPrecision", [&] { r.printWithPrecision(); }, "  0 : 1.50     2 2.25\n  1:   3 0.50    -1\n"},
        {"printDefault", [&] { r.printDefault(); }, "  0 : 1.50     2 2.25\n  1:   3 0.50    -1\n"},
        {"printRows first col", [&] { r.printRows(0, 0, 1, 0); }, "  0 : 1.50\n  1:   3\n"},
        {"printRowsF", [&] { r.printRowsF(1, 1, 1, 2); }, "  1 : 0.5000    -1\n"},
        {"printLastRow", [&] { r.printLastRow(); }, "  1:   3 0.50    -1\n"},
        {"printRowString", [&] { r.printRowString(0, 1, 2); }, "  0:   2 2.25\n"},
        {"printAll", [&] { r.printAll(); }, "1.500000 2.000000 2.250000 \n3.000000 0.500000 -1.000000 \n\n"},
        {"printMatrix empty", [] { MatrixDouble().printMatrix(); }, "\n"},
        {"printTabbed", [&] { r.printTabbed(0, 0); }, "1.5\t2\t2.25\t\n3\t0.5\t-1\t\n"},
        {"printSize", [&] { r.printSize(); }, "         Size of Matrix: [ 2, 3].\n"},
        {"printNonEqual", [&] { r.printNonEqual(2); },
         "\t\t0\t0\t1.5\n\t\t0\t2\t2.25\n\t\t1\t0\t3\n\t\t1\t1\t0.5\n\t\t1\t2\t-1\n"},
        {"printCol", [&] { r.printCol(2); }, "2.25 -1.00 \n"},
        {"printColF", [&] { r.printColF(1); }, "1\n2.000000 0.500000 \n"},
        {"printCellF", [&] { r.printCellF(1, 2); }, "-1.000000 "},
        {"printRowF", [&] { r.printRowF(1); }, "3.000000 0.500000 -1.000000 \n"},
        {"printCol with value", [&] { r.printCol(0, 3); }, "  0 : 1.50     2 2.25\n"},
        {"printCell", [&] { r.printCell(1, 2); },
         "Row:   1  Col:   1   Val: 0.5 ------------- \n  1:   3 0.50    -1\n"},
    };
    // The whole text is compared, blanks and line ends included, so even a change of column width
    // shows up here.
    for (const Case& c : cases) EXPECT_EQ(capturedStdout(c.print), c.text) << c.name;
}

TEST_F(MatrixPrint, TransferLogs) {
    TempDir dir;
    const std::string fn = dir.file("transfer.log");
    // Twenty rows exceed the ten that the log shows, while the twenty columns just fit, so only
    // rows are cut.
    MatrixDouble big(20, 20);
    big.fill(1.0);
    big.print(fn, "big", 1, true);
    std::string expected = " <-- big\t20\t20\n --------------------------\n(maximum first 10 rows, first 20 cols)\n";
    // Two tabs open the row and every value brings one of its own, which makes three before the
    // first 1.
    std::string row = "\t\t";
    for (int c = 0; c < 20; ++c) row += "\t1";
    // Ten of the twenty rows are expected; the header still gives the full size 20 x 20.
    for (int r = 0; r < 10; ++r) expected += row + "\n";
    expected += "\n =============================\n";
    EXPECT_EQ(readFile(fn), expected);

    // The calls add to the end of the file, as the five entries below show, so the earlier text
    // has to go first.
    std::filesystem::remove(fn);
    makeMatrix({{7}}).print(fn, "one", 1, true);
    makeMatrix({{1, 2}, {3, 4}}).print(fn, "small", 1, true);
    makeMatrix({{1, 2}}).print(fn, "vec", 1, true);
    makeMatrix({{1, 2}}).print(fn, "in", 0, true);
    makeMatrix({{1, 2}}).print(fn, "odd", 5, false);
    EXPECT_EQ(
        readFile(fn),
        " <-- one\t1\t1\t\t7\n"
        " <-- small\t2\t2\n --------------------------\n\t\t\t1\t2\n\t\t\t3\t4\n\n =============================\n"
        " <-- vec\t1\t2\n --------------------------\n\t1\t2\n =============================\n"
        " --> in\t1\t2\n"
        " ??? odd\t1\t2\n");

    std::filesystem::remove(fn);
    // Here 0 stands for reading and 1 for writing, and the value is added only for a matrix of one
    // cell.
    makeMatrix({{7}}).printTransfer(fn, "price", 0);
    makeMatrix({{1, 2}}).printTransfer(fn, "row", 1);
    // Only the text and a line end are written; the matrix content 1 does not appear.
    makeMatrix({{1}}).writeStringToFile(fn, "free text", 0);
    EXPECT_EQ(readFile(fn),
              " >>> Reading MatrixDouble   price\t1\t1\t(val:)\t7\n <<< Writing MatrixDouble   row\t1\t2\nfree text\n");
}

TEST_F(MatrixPrint, StringForms) {
    MatrixDouble v;
    v.fromString("abc");
    // One character code per row, closed by a 0, so three characters make four rows.
    EXPECT_EQ(cellsOf(v), (std::vector<std::vector<double>>{{97}, {98}, {99}, {0}}));
    EXPECT_EQ(v.toString(), "abc");
    // A row works as well as a column, and the closing 0 may be missing: 104 and 105 give "hi".
    EXPECT_EQ(makeMatrix({{104, 105}}).toString(), "hi");
    // The hex escape ends before t, which is no hex digit, so the string has three characters. The
    // byte e9 is 233, and as a signed char 233 - 256 = -23.
    v.fromString("\xe9t\xe9");
    EXPECT_EQ(v.getValue(0), -23);  // a byte above 127 gives a negative code
    EXPECT_EQ(v.toString(), "\xe9t\xe9");
    v.fromString("");
    EXPECT_EQ(v.toString(), "");

    MatrixDouble r = makeMatrix({{2.4, 2.5, 3.5, -1.5}});
    r.testStringConversion();
    // The values are changed in place. Halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes
    // 4 and -1.5 becomes -2.
    EXPECT_EQ(cellsOf(r), (std::vector<std::vector<double>>{{2, 2, 4, -2}}));
    settings().setTestFlag(10);
    MatrixDouble t = makeMatrix({{1.25, 3}});
    // Test flag 10 turns the report on. Only 1.25 gets a line; 3 is the same after conversion and
    // stays silent.
    EXPECT_EQ(capturedStdout([&] { t.testStringConversion(); }), "Double val: 1.25   as string: 1.250000 now: 1\n");
    // The flag lives in the run-wide settings, so it is cleared once the report has been checked.
    settings().unsetTestFlag(10);
}

TEST_F(MatrixPrint, FailureMessages) {
    // With two rows and two columns, index 2 is the first one out of range, which tests the bounds
    // exactly at their edge.
    const MatrixDouble m = makeMatrix({{1, 2}, {3, 4}});
    struct Case {
        const char* name;
        std::function<void()> body;
        std::string message;
    };
    // Shared by rowToString and printRow, which are both asked for columns 1 to 2 and must report
    // the same text.
    const std::string colRange =
        "ERROR WHEN PRINTING MATRIX ROW: Cols passed need to be within bounds. \n    Passed: \n"
        "          First col for printing: 1\n          Last  col for printing: 2\n   Dimensions of *THIS: \n"
        "                            Rows:  2\n                            Cols:  2\nEXITING";
    // Some entries hold the full message and others only a telling part of it. A last index past
    // the end is refused, and so is a reversed range: printRowsF(1, 0, 0, 0) asks for rows 1 to 0.
    // The first two numbers in the German texts are the matrix size, the rest is what was passed.
    const Case cases[] = {
        {"rowToString row", [&] { m.rowToString(2); },
         "Fehler: Matrixdimension nicht korrekt\nUebergabe einer unzulaessigen Zeilen- und Spaltenzahl\n"
         "Matrix hat die Dimension[2, 2], Uebergabe Zeile: [2]\nEXITING"},
        {"rowToString cols", [&] { m.rowToString(0, 1, 2, 2); }, colRange},
        {"printRow cols", [&] { m.printRow(0, 1, 2); }, colRange},
        {"printRows rows", [&] { m.printRows(0, 0, 2, 0); },
         "ERROR WHEN PRINTING MATRIX: Rows passed need to be within bounds. \n    Passed: \n"
         "          First row for printing: 0\n          Last  row for printing: 2\n   Dimensions of *THIS: \n"
         "                            Rows:  2\n                            Cols:  2\nEXITING"},
        {"printRowsF rows", [&] { m.printRowsF(1, 0, 0, 0); }, "First row for printing: 1\n"},
        {"printCol", [&] { m.printCol(2); },
         "Fehler: Matrixdimension nicht korrekt\nUebergabe einer unzulaessigen Spaltenzahl\n"
         "Matrix hat die Dimension[2, 2], Uebergabe[2]\nEXITING"},
        {"printColF", [&] { m.printColF(5); },
         "Uebergabe einer unzulaessigen Spaltenzahl\nMatrix hat die Dimension[2, 2], Uebergabe[5]\n"},
        {"printCol with value", [&] { m.printCol(2, 0.0); },
         "Uebergabe einer unzulaessigen Zeilen- und Spaltenzahl\nMatrix hat die Dimension[2, 2], Uebergabe Spalte: "
         "[2]\nEXITING"},
        {"printCell", [&] { m.printCell(2, 0.0); },
         "Uebergabe einer unzulaessigen Zeilen- und Spaltenzahl\nMatrix hat die Dimension[2, 2], "
         "Uebergabe[2]\nEXITING"},
        {"printCellF", [&] { m.printCellF(0, 2); },
         "Fehler3: Matrixdimension nicht korrekt\nMatrix hat die Dimension[2, 2], Uebergabe[0, 2]\nEXITING"},
        {"printRowF", [&] { m.printRowF(2); },
         "Fehler4: Matrixdimension nicht korrekt\nUebergabe einer unzulaessigen Zeilen- und Spaltenzahl\n"
         "Matrix hat die Dimension[2, 2], Uebergabe[2]\nEXITING"},
        {"toString not a vector", [&] { m.toString(); },
         " ACCESSING NON-VECTOR MATRIX WITH ONLY ONE POSITION. Ambiguous!\n"},
        {"testStringConversion above 1e9", [] { makeMatrix({{2e9}}).testStringConversion(); }, "EXITING"},
    };
    for (const Case& c : cases) {
        const auto outcome = runCaptured(c.body);
        EXPECT_EQ(outcome.status, 1) << c.name;
        // Searches anywhere in the output, as the entries need not start where the output starts.
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << c.name << "\n" << outcome.output;
    }
}
