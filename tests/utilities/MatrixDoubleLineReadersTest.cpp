// Line readers, WaSiM statistics and the coupling stubs of MatrixDouble.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "MatrixTestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/MatrixDouble.h"

using namespace matrix_test;

namespace {
// Gives each test its own scratch directory and points the run-wide settings at it, so that files
// the tests write and the log the readers write land in the same place. Tests that expect the
// program to end go through runCaptured, which hands back exit status and printed text.
class MatrixLineReaders : public testsupport::FreshRunTest {
protected:
    // Output directory and simulation name together make up the log path: WaSimStatistics reads
    // mx.err in dir, so changing "mx" here breaks that lookup.
    void SetUp() override {
        settings().setOUTDIR(dir.path().string());
        settings().setSimulationName("mx");
        errorLogFirstWrite = 1;
    }
    // GoogleTest builds a new fixture object for each test, so one test never sees another's
    // files, even under the same name.
    TempDir dir;
};
}  // namespace

TEST_F(MatrixLineReaders, ReadAllLinesWithAndWithoutFinalLineEnd) {
    // The three texts hold the same numbers. The last adds leading blanks, a tab, empty lines and
    // trailing blank lines, none of which may add a row. Line breaks do not shape the result
    // either: 1 and 2 share a line but end up in separate rows.
    for (const char* text : {"1 2\n3\n", "1 2\n3", "  1\t2\n\n3  \n\n"}) {
        writeFile(dir.file("all.txt"), text);
        MatrixDouble m;
        EXPECT_EQ(m.readInputFromFile(dir.file("all.txt")), 3) << text;
        EXPECT_EQ(cellsOf(m), cellsOf(makeMatrix({{1}, {2}, {3}}))) << text;
    }
}

TEST_F(MatrixLineReaders, ReadLineTakesTheNextValuesAcrossLineBreaks) {
    writeFile(dir.file("line.txt"), "7 8\n9 10 11 12");
    MatrixDouble m = makeMatrix({{1, 2, 3}, {4, 5, 6}});
    FILE* f = std::fopen(dir.file("line.txt").c_str(), "r");
    // Takes 7 and 8 from the first line and 9 from the second, since a line break is only white
    // space here. The stream then stands before 10, so the next call must use the same FILE and
    // come second.
    m.readLine(f, 3);
    // No length is passed: the three columns the matrix already has decide that 10, 11 and 12 are
    // taken.
    m.readLineAuto(f);
    std::fclose(f);
    EXPECT_EQ(cellsOf(m), cellsOf(makeMatrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}})));

    // Four values are requested for a matrix of three columns. The call is expected to end the run
    // with status 1, so it must stay inside runCaptured.
    const auto wrong = runCaptured([&] {
        FILE* g = std::fopen(dir.file("line.txt").c_str(), "r");
        makeMatrix({{1, 2, 3}, {4, 5, 6}}).readLine(g, 4);
    });
    EXPECT_EQ(wrong.status, 1);
    // rfind with position 0 tries the start of the text only, so it works as a starts-with test: 0
    // means the output begins with the message, whatever follows it.
    EXPECT_EQ(wrong.output.rfind("ERROR: Trying to read new MatrixDouble line from file. Dimensions do not agree!\n"
                                 " Size of Matrix: [ 2, 3]\nRequested: 4\nHIT RETURN TO QUIT! \n",
                                 0),
              0u);
    // An empty matrix has no column count to take a length from. The message is expected without
    // any input being prepared; stdin only fills the parameter.
    const auto noCols = runCaptured([] { MatrixDouble().readLineAuto(stdin); });
    EXPECT_EQ(
        noCols.output.rfind(" IF READING INTO UN-INITIALIZED MATRIX, NEED TO GIVE LENGTH!\nHIT RETURN TO QUIT! \n", 0),
        0u);
}

TEST_F(MatrixLineReaders, RowsOfVaryingLength) {
    MatrixDouble m;
    const auto outcome = runCaptured([&] {
        MatrixDouble r;
        // The return value leaves the captured run as printed text, which is why "result 4" is
        // searched for below.
        std::printf("result %d\n", r.readDynamicFromFile(dataPath("matrix_rows_varying.txt")));
    });
    EXPECT_EQ(outcome.status, 0);
    // The first line fixes the width at 3. Row 1 brings 2 values and is reported, then filled with
    // -1 to 4, 5, -1; row 2 brings 4 and keeps three of them. Neither ends the run.
    EXPECT_NE(outcome.output.find("ERROR IN <int MatrixDouble::readMatDyn(ifstream& in)>\n  Row: 1\n"
                                  "     Expected cols: 3\n     Got          : 2\nTEMP: \n  0: "),
              std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find("  Row: 2\n     Expected cols: 3\n     Got          : 4\n"), std::string::npos);
    EXPECT_NE(outcome.output.find("Setting row to EMPT = -1 and filling row from (r, 0) on\n"), std::string::npos);
    EXPECT_NE(outcome.output.find("result 4\n"), std::string::npos);
    // The second read prints the same reports again; they are captured and dropped to keep the
    // test log short.
    testing::internal::CaptureStdout();
    EXPECT_EQ(m.readDynamicFromFile(dataPath("matrix_rows_varying.txt").c_str()), 4);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cellsOf(m), cellsOf(makeMatrix({{1, 2, 3}, {4, 5, -1}, {6, 7, 8}, {10, 11, 12}})));

    // Reading of the first line stops at the word x, so 7 is lost and the width becomes 1.
    writeFile(dir.file("word.txt"), "5 x 7\n-99999999.9987 1 2\n");
    MatrixDouble w;
    EXPECT_EQ(w.readDynamicFromFile(dir.file("word.txt")), 2);
    EXPECT_EQ(cellsOf(w), cellsOf(makeMatrix({{5}, {1}})));  // the marker is dropped, the rest cut to one column

    // A word that begins with a number and goes on without a blank is no
    // number: the run stops at it rather than end the line's values there.
    const struct {
        const char* text;
        int line;
        // The whole word up to the next blank or line end, so 1,5 and not just the part that
        // failed.
        const char* word;
        // The hint in brackets depends on the first character after the number: a comma and a
        // semicolon each have their own, other text such as x has none.
        const char* note;
    } glued[] = {
        {"5 1,5 7\n", 1, "1,5",
         "The value 1,5 is not a number: \",5\" follows 1 with no blank between them (a decimal comma? Numbers take a "
         "decimal point: 1.5).\n"},
        {"1 2\n3 4x\n", 2, "4x", "The value 4x is not a number: \"x\" follows 4 with no blank between them.\n"},
        {"1 2;\n", 1, "2;",
         "The value 2; is not a number: \";\" follows 2 with no blank between them (a separator? Values are separated "
         "by blanks, tabs or line ends).\n"},
    };
    for (const auto& c : glued) {
        writeFile(dir.file("glued.txt"), c.text);
        // Compares the whole message, put together from the fixed head, the note and the line
        // naming file, line and word. A change of wording in the reader needs the same change
        // here.
        EXPECT_EQ(testsupport::fatalMessageOf([&] { MatrixDouble().readDynamicFromFile(dir.file("glued.txt")); }),
                  std::string("Error in <MatrixDouble::readMatDyn>: a value of a line cannot be read\n") + c.note +
                      testsupport::readFailedLine(dir.file("glued.txt"), c.line, c.word))
            << c.text;
    }
}

TEST_F(MatrixLineReaders, RowFromStreamAndTriplets) {
    struct Case {
        std::string text;
        std::vector<double> expected;
    };
    // Each row is read with 3 columns. Semicolons, blanks and tabs separate values, and several in
    // a row count as one. 1.9 is cut to 1, and cells without a value hold 0. A line break in the
    // text shifts the result: "4\n5 6" gives 4, 6, 0.
    const Case cases[] = {
        {"7;8 9\t", {7, 8, 9}}, {"1.9 2 3 ", {1, 2, 3}}, {"4\n5 6", {4, 6, 0}}, {"-3;;  12", {-3, 12, 0}}};
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        MatrixDouble m;
        m.readRowFromStream(in, 3);
        // ASSERT rather than EXPECT, because the next line indexes row 0 and must not run on an
        // empty matrix.
        ASSERT_EQ(m.rows(), 1);
        EXPECT_EQ(cellsOf(m)[0], c.expected) << c.text;
    }
    writeFile(dir.file("trip.txt"), "0 1 2.5\n1 0 -4\n");
    const auto outcome = runCaptured([&] {
        MatrixDouble m(2, 2);
        FILE* f = std::fopen(dir.file("trip.txt").c_str(), "r");
        // Each line gives row, column and value, counted from 0: "0 1 2.5" sets cell (0, 1). The
        // call also echoes each triplet, which is why the expected output starts with two "Row:"
        // lines.
        m.readTriplets(f, 0);
        std::printf("%g %g\n", m.getValue(0, 1), m.getValue(1, 0));
    });
    EXPECT_EQ(outcome.output, "Row: 0Col: 1Val: 2.5\nRow: 1Col: 0Val: -4\n2.5 -4\n");
}

TEST_F(MatrixLineReaders, WaSimStatistics) {
    MatrixDouble m;
    // The six columns are the four leading ones, here 2010 1 1 24, plus the 2 asked for in the
    // second argument.
    m.readWaSimStatistics(dataPath("wasim_stats.txt"), 2, 3, false);
    ASSERT_EQ(m.rows(), 10);
    ASSERT_EQ(m.cols(), 6);
    EXPECT_EQ(cellsOf(m)[0], (std::vector<double>{2010, 1, 1, 24, 1.5, -1.25}));
    // The values follow the row, 1.5 in the first and 10.5 in the tenth, so a skipped or doubled
    // line would show.
    EXPECT_EQ(cellsOf(m)[9], (std::vector<double>{2010, 10, 1, 24, 10.5, -10.25}));

    // The call prints the line it found itself; the -1 after it is its return value, printed by
    // the lambda.
    const auto line =
        runCaptured([] { std::printf("%d\n", MatrixDouble().getWaSimAnalysisLine(dataPath("wasim_stats.txt"), 2)); });
    EXPECT_EQ(line.output, " Line of analysis: YY MM DD HH sub1 sub2\n-1\n");

    const std::string missing = dir.file("missing.stat");
    const auto gone = runCaptured([&] {
        // Starts with one row, so that "rows 0" proves the failed read emptied the matrix. With
        // true as last argument a missing file does not end the run; it leaves a note in the log.
        MatrixDouble old = makeMatrix({{1, 2}});
        old.readWaSimStatistics(missing, 2, 3, true);
        std::printf("rows %d, line %d\n", old.rows(), old.getWaSimAnalysisLine(missing, 1));
    });
    EXPECT_EQ(gone.status, 0);
    EXPECT_NE(gone.output.find("rows 0, line 0\n"), std::string::npos) << gone.output;
    EXPECT_NE(readFile(dir.path() / "mx.err").find("WaSiM statistics file <" + missing + "> not found"),
              std::string::npos);

    // The data line holds five values where four plus two are needed, so the end of the file comes
    // while a value is still due.
    writeFile(dir.file("cut.stat"), "h\n2010 1 1 24 1.5\n");
    const auto cut = runCaptured([&] { MatrixDouble().readWaSimStatistics(dir.file("cut.stat"), 2, 1, false); });
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.output.find("Error when reading: Value\nBecause it reaches EOF.\n"), std::string::npos);
}

TEST_F(MatrixLineReaders, CouplingStubsAnswerWithoutEffect) {
    const std::string config = dir.file("tdt.xml");
    // The file has to exist even though nothing is transferred: a missing one ends the run, as the
    // loop at the end of this test shows.
    writeFile(config, "<config/>");
    MatrixDouble m = makeMatrix({{3, 4}});
    m.sendViaTDT(config);
    EXPECT_EQ(cellsOf(m), cellsOf(makeMatrix({{3, 4}})));
    // Receiving replaces the 1 x 2 matrix by a single 0, whereas sending left it alone.
    m.receiveViaTDT(config);
    EXPECT_EQ(cellsOf(m), cellsOf(makeMatrix({{0}})));
    EXPECT_EQ(closeTdtCanal(config), "Utilities not compiled with DO_TDT");

    settings().setXMLDIR(dir.path().string());
    // The XML directory is set before this name is asked for, and the file is in place before the
    // two count calls.
    writeFile(getTdtConfigFilename(0, 0), "<config/>");
    sendActivityCountViaTDT(5, 0);
    // The 5 sent just before does not come back; the answer is 0.
    EXPECT_EQ(receiveActivityCountViaTDT(0), 0);

    for (bool sending : {true, false}) {
        const auto outcome = runCaptured([&] {
            MatrixDouble x(1, 1);
            if (sending)
                x.sendViaTDT(dir.file("none.xml"));
            else
                x.receiveViaTDT(dir.file("none.xml"));
        });
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(
            outcome.output.rfind("Warning: " + dir.file("none.xml") + " not found\n\nHIT RETURN TO QUIT\nEXITING", 0),
            0u)
            << outcome.output;
    }
}

TEST_F(MatrixLineReaders, NamedFilesThatCannotBeOpenedStop) {
    const std::string missing = dir.file("gone.txt");
    struct Case {
        const char* name;
        std::function<void()> body;
        std::string expected;
    };
    // The two expected texts differ only in the tabs before "may", and both name
    // readInputFromFile, so they cannot be merged into one constant.
    const Case cases[] = {
        {"readInputFromFile", [&] { MatrixDouble().readInputFromFile(missing); },
         "Warning: " + missing + " not found\n\nError in <readInputFromFile(char* configFile) 1 >: File <" + missing +
             "> cannot be opened - it may not exist!\nHIT RETURN TO QUIT\n"},
        {"readDynamicFromFile", [&] { MatrixDouble().readDynamicFromFile(missing); },
         "Warning: " + missing + " not found\n\nError in <readInputFromFile(char* configFile) 1 >: File <" + missing +
             "> cannot be opened - it \t\t\tmay not exist!\nHIT RETURN TO QUIT\n"},
    };
    for (const Case& c : cases) {
        const auto outcome = runCaptured(c.body);
        EXPECT_EQ(outcome.status, 1) << c.name;
        EXPECT_EQ(outcome.output.rfind(c.expected, 0), 0u) << c.name << "\n" << outcome.output;
    }
    // A file of white space only leaves the matrix as it was.
    writeFile(dir.file("blank.txt"), "  \n\t\n");
    MatrixDouble m = makeMatrix({{4}});
    FILE* f = std::fopen(dir.file("blank.txt").c_str(), "r");
    // The result 1 matches the one row the matrix already had, not the number of lines in the
    // file.
    EXPECT_EQ(m.readAllLines(f), 1);
    std::fclose(f);
    EXPECT_EQ(cellsOf(m), cellsOf(makeMatrix({{4}})));
}
