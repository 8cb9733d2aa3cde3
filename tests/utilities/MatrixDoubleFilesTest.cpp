// Text file forms of MatrixDouble: writers against golden files, reading each
// form back, the scan check, and the failures of named files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "MatrixTestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/MatrixDouble.h"
#include "utilities/MemoryLimit.h"

using namespace matrix_test;

namespace {
// The values are picked so that each text form loses something different: 0.1 has no exact binary
// form, 1e-5 vanishes at four decimals, and 1234567 has one digit more than the six that streams
// print by default.
MatrixDouble sample() { return makeMatrix({{1, -2.5, 1234567}, {0.1, 0, 1e-5}}); }

// Runs a FILE* writer into a temporary file and returns the text.
template <class F>
std::string writtenBy(const TempDir& dir, F writer) {
    // One file name serves all calls. Mode "w" empties it first, so a shorter text never keeps the
    // tail of an earlier, longer one.
    const std::string fn = dir.file("out.txt");
    FILE* f = std::fopen(fn.c_str(), "w");
    writer(f);
    // The close has to come before the read, since text still held in the stdio buffer would be
    // missing from the returned string.
    std::fclose(f);
    return readFile(fn);
}

// Returns void because ASSERT_NE leaves the enclosing function with a plain return, which gtest
// allows only in void functions. When the open fails the reader is not run, but the calling test
// carries on.
template <class F>
void readFrom(const std::string& fn, F reader) {
    FILE* f = std::fopen(fn.c_str(), "r");
    ASSERT_NE(f, nullptr) << fn;
    reader(f);
    std::fclose(f);
}

// Gives each test a directory of its own and points the global settings at it, so that the output
// and error log of one test do not meet those of another. Tests write their inputs there as well,
// and take only the golden and sample files from dataPath.
class MatrixFiles : public testsupport::FreshRunTest {
protected:
    void SetUp() override {
        // errorLog() looks for mx.err directly in this directory, so the output directory and the
        // simulation name must both be set before any code under test writes to the log. A test
        // that moves OUTDIR has to set it back before it relies on errorLog().
        settings().setOUTDIR(dir.path().string());
        settings().setSimulationName("mx");
        // The number in "Check input variable[n]" comes from this running count, which lives
        // outside the matrix objects. The positions expected below hold only if counting starts at
        // 0.
        setNumVarsRead(0);
        errorLogFirstWrite = 1;
    }
    // Reads the file anew on each call, so messages logged since the previous call are included.
    std::string errorLog() const { return readFile(dir.path() / "mx.err"); }
    TempDir dir;
};
}  // namespace

// Each row pairs a golden file with a function that produces the text. writeTransposed and
// writeTransposedCopy share one golden file, which binds the two to identical bytes.
TEST_F(MatrixFiles, WritersMatchGoldenFiles) {
    const MatrixDouble m = sample();
    struct Case {
        const char* golden;
        // The lambdas have different types, and std::function lets them stand in one table. They
        // hold references to m and to the fixture, and run only in the loop below.
        std::function<std::string()> produce;
    };
    const Case cases[] = {
        {"matrix_plain.txt",
         [&] {
             m.writeTableToFile(dir.file("plain.txt"));
             return readFile(dir.file("plain.txt"));
         }},
        {"matrix_exact.txt", [&] { return writtenBy(dir, [&](FILE* f) { m.writeExact(f); }); }},
        {"matrix_transposed.txt", [&] { return writtenBy(dir, [&](FILE* f) { m.writeTransposed(f); }); }},
        {"matrix_transposed.txt", [&] { return writtenBy(dir, [&](FILE* f) { m.writeTransposedCopy(f); }); }},
        {"matrix_sparse_triplets.txt", [&] { return writtenBy(dir, [&](FILE* f) { m.writeSparse(f); }); }},
        {"matrix_sized.txt",
         [&] {
             m.writeToFile(dir.file("sized.txt"));
             return readFile(dir.file("sized.txt"));
         }},
        {"matrix_sparse_block.txt",
         [&] {
             // With 0 as a second argument the same method writes the sparse block instead of the
             // sized table. The reading test passes 0 to readSparse for this form too, so that
             // cells left out come back as zero.
             m.writeToFile(dir.file("sparse.txt"), 0);
             return readFile(dir.file("sparse.txt"));
         }},
    };
    // Whole strings are compared, so tabs, padding and the final line break count as much as the
    // digits.
    for (const Case& c : cases) EXPECT_EQ(c.produce(), readFile(dataPath(c.golden))) << c.golden;
    // writeTransposedToFile: the plain table of the transpose plus the empty line.
    m.writeTransposedToFile(dir.file("t.txt"));
    EXPECT_EQ(readFile(dir.file("t.txt")), readFile(dataPath("matrix_transposed.txt")) + "\n");
}

// Reads the stored golden files rather than text written a moment ago, so a writer and a reader
// that changed in the same wrong way would still be noticed. The expected matrices include the
// loss of precision of each form.
TEST_F(MatrixFiles, EachFormReadsBack) {
    const MatrixDouble m = sample();
    MatrixDouble plain;
    plain.readInputFromFile(dataPath("matrix_plain.txt"), 2, 3);
    // At four decimals 1e-5 is printed as 0.0000 and returns as 0, while 1234567 returns whole
    // because fixed notation keeps all digits before the point.
    EXPECT_EQ(cellsOf(plain), cellsOf(makeMatrix({{1, -2.5, 1234567}, {0.1, 0, 0}})));  // 4 decimals

    // readFromFile is given no size, so the matrix must have its two rows and three columns
    // beforehand. readWithSize below starts from an empty matrix and takes the size from the file.
    MatrixDouble exact(2, 3);
    exact.readFromFile(dataPath("matrix_exact.txt"));
    EXPECT_EQ(cellsOf(exact), cellsOf(m));

    MatrixDouble sized;
    sized.readWithSize(dataPath("matrix_sized.txt"));
    // Six significant digits turn 1234567 into 1.23457e+06, which is 1234570. 1e-5 survives here
    // because significant digits are kept, not decimals.
    EXPECT_EQ(cellsOf(sized), cellsOf(makeMatrix({{1, -2.5, 1234570}, {0.1, 0, 1e-5}})));  // six digits

    MatrixDouble sparse;
    sparse.readSparse(dataPath("matrix_sparse_block.txt"), 0);
    EXPECT_EQ(cellsOf(sparse), cellsOf(makeMatrix({{1, -2.5, 1234570}, {0.1, 0, 1e-5}})));

    // Any word in place of the keywords; fill elsewhere; indices truncated; later triplets win.
    MatrixDouble other;
    // A fill of -9 shows that cells without a triplet take the value passed in; with 0 they could
    // not be told from cells that were merely cleared.
    other.readSparse(dataPath("matrix_sparse_read.txt").c_str(), -9);
    EXPECT_EQ(cellsOf(other), cellsOf(makeMatrix({{-9, 4}, {-9, -9}, {7, -9}})));

    MatrixDouble header;
    header.readWithHeader(dataPath("matrix_header.txt"));
    EXPECT_EQ(cellsOf(header), cellsOf(makeMatrix({{1, 2}, {3, 4}})));

    MatrixDouble table(3, 3);
    table.readFromTranslationMatrix(dataPath("matrix_translation.txt").c_str());
    EXPECT_EQ(cellsOf(table), cellsOf(makeMatrix({{1, 10, 20}, {2, 11, 21}, {3, 12, 22}})));

    MatrixDouble ints(2, 2);
    writeFile(dir.file("ints.txt"), "1 2\n-3 4\n");
    ints.readIntsFromFile(dir.file("ints.txt"));
    EXPECT_EQ(cellsOf(ints), cellsOf(makeMatrix({{1, 2}, {-3, 4}})));

    MatrixDouble vec;
    writeFile(dir.file("vec.txt"), "5 6\n7");
    // The count of 3 decides how much is read, not the line structure: 5 and 6 stand on one line
    // and 7 on the next, and all three land in a single row.
    vec.readInputVector(dir.file("vec.txt").c_str(), 3);
    EXPECT_EQ(cellsOf(vec), cellsOf(makeMatrix({{5, 6, 7}})));
}

TEST_F(MatrixFiles, ExactFormRestoresEveryBit) {
    // The fixed seed repeats the same values from run to run, so a failing cell can be looked at
    // again.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    // Powers from -300 to 300 stay well inside the range of a double, roughly 1e-90 to 1e90 for
    // the scale factor, so no random cell overflows or becomes subnormal. The limits of the range
    // are set by hand below.
    std::uniform_int_distribution<int> exponent(-300, 300);
    MatrixDouble m(40, 25);
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.cols(); ++c) m.setValue(r, c, std::ldexp(mantissa(rng), exponent(rng)));
    m.setValue(0, 0, 0.1);
    // Negative zero equals 0.0 under ==, so a lost sign would show only in the byte comparison at
    // the end.
    m.setValue(0, 1, -0.0);
    m.setValue(0, 2, 4.9406564584124654e-324);  // smallest subnormal
    // The largest finite double: a decimal text rounded up too far would read back as infinity.
    m.setValue(0, 3, 1.7976931348623157e308);
    const std::string fn = dir.file("exact.txt");
    FILE* f = std::fopen(fn.c_str(), "w");
    m.writeExact(f);
    std::fclose(f);
    MatrixDouble back(40, 25);
    back.readFromFile(fn);
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.cols(); ++c) {
            const double a = m.getValue(r, c);
            const double b = back.getValue(r, c);
            // Compares the bytes, not the values, because == would accept 0.0 in place of -0.0.
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << r << ", " << c;
        }
    // Pins the layout of a cell: 30 characters, right-aligned, then a tab, which makes 31.
    // Seventeen digits after the point give 18 significant ones, and 17 are enough to identify any
    // double.
    EXPECT_EQ(readFile(fn).substr(0, 31), "       1.00000000000000006E-01\t");
}

TEST_F(MatrixFiles, RowAndColumnWriters) {
    // Three rows and two columns, so that swapped indices change the text. 1234567 is there to
    // bring out the six-digit rounding of the stream writers.
    const MatrixDouble m = makeMatrix({{1.5, 2}, {3, 4.25}, {1234567, -1}});
    struct Case {
        const char* name;
        std::function<void(FILE*)> write;
        std::string text;
    };
    // The FILE* writers differ in their formats: writeRow uses six decimals without padding, the
    // row part and line use width 15 with four decimals, and the column ones width 15 with two. A
    // Part form ends in a tab so that more can follow on the line; a Line form has a line break in
    // place of that last tab.
    const Case cases[] = {
        {"writeRow FILE", [&](FILE* f) { m.writeRow(f, 0); }, "1.500000\t2.000000\n"},
        {"writeRowPart", [&](FILE* f) { m.writeRowPart(f, 0); }, "         1.5000\t         2.0000\t"},
        {"writeRowLine FILE", [&](FILE* f) { m.writeRowLine(f, 0); }, "         1.5000\t         2.0000\n"},
        {"writeColPart", [&](FILE* f) { m.writeColPart(f, 1); }, "           2.00\t           4.25\t          -1.00\t"},
        {"writeColLine", [&](FILE* f) { m.writeColLine(f, 1); }, "           2.00\t           4.25\t          -1.00\n"},
        {"write",
         [&](FILE* f) {
             // Unlike writeRowLine, this writer puts a tab after the last value as well and then
             // the line break.
             makeMatrix({{1, 2, 3}}).write(f);
         },
         "         1.0000\t         2.0000\t         3.0000\t\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(writtenBy(dir, c.write), c.text) << c.name;

    struct StreamCase {
        const char* name;
        std::function<void(std::ostream&)> write;
        std::string text;
    };
    // The stream writers leave the number format to the stream, so a fresh stream prints 1234567
    // as 1.23457e+06 and -1 without decimals.
    const StreamCase streamCases[] = {
        {"writeRow", [&](std::ostream& o) { m.writeRow(o, 2); }, "1.23457e+06\t-1\n"},
        {"writeRowLine", [&](std::ostream& o) { m.writeRowLine(o, 1); }, "3\t4.25\n"},
        {"writeRowPart", [&](std::ostream& o) { m.writeRowPart(o, 1); }, "3\t4.25\t"},
        {"writeCol", [&](std::ostream& o) { m.writeCol(1, o); }, "2 4.25 -1\n"},
        {"writeColAsRow", [&](std::ostream& o) { m.writeColAsRow(o, 0); }, "1.5\t3\t1.23457e+06\t\n"},
        {"writeTransposed",
         [&](std::ostream& o) {
             // Each output line holds one column of the matrix, with a tab in front of each value
             // instead of after it.
             makeMatrix({{1, 2}, {3, 4}}).writeTransposed(o);
         },
         "\t1\t3\n\t2\t4\n"},
        {"writeVector row",
         [&](std::ostream& o) {
             makeMatrix({{1, 2, 3}}).writeVector(o);
         },
         "1\t2\t3\n"},
        {"writeVector column",
         [&](std::ostream& o) {
             // Only the first row is written: the column of 1 and 2 gives just the 1.
             makeMatrix({{1}, {2}}).writeVector(o);
         },
         "1\n"},
        {"writeNonEmptyCells",
         [&](std::ostream& o) {
             // The argument is the value that counts as empty. The two cells that differ from -9
             // come out as row, column and value, with indices from 0.
             makeMatrix({{-9, 2}, {3, -9}}).writeNonEmptyCells(o, -9);
         },
         "0\t1\t2\n1\t0\t3\n"},
        {"writeWithSize",
         [&](std::ostream& o) {
             makeMatrix({{0.5, 1}, {1234567, 0.000012}}).writeWithSize(o);
         },
         "2\t2\n\n0.5\t1\n1.23457e+06\t1.2e-05\n"},
    };
    for (const StreamCase& c : streamCases) {
        // A new stream for each case keeps the text and any format flags of one writer away from
        // the next.
        std::ostringstream out;
        c.write(out);
        EXPECT_EQ(out.str(), c.text) << c.name;
    }
    // A writer outside the matrix stops with the read message.
    const auto outcome = runCaptured([&] {
        std::ostringstream out;
        // The matrix has columns 0 and 1, so asking for column 2 fails at its first access, row 0,
        // and the message names [0, 2].
        makeMatrix({{1, 2}, {3, 4}, {5, 6}}).writeCol(2, out);
    });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find("Passed: [0, 2] (NOTE"), std::string::npos);
}

TEST_F(MatrixFiles, AppendingAndTableHeader) {
    const MatrixDouble m = makeMatrix({{1, 2.5}, {3, 4}});
    const std::string fn = dir.file("append.txt");
    // Four appends go to the same file through four different calls. The final text shows that
    // each adds its line after the earlier ones, and that both types of file name argument behave
    // alike.
    m.appendRowToFile(0, fn);
    m.appendRowToFile(0, fn.c_str());
    makeMatrix({{7, 8}}).appendRowToFile(fn);
    // The column is laid out as one line with a blank between the values, where the row forms use
    // a tab.
    m.appendColToFileAsRow(1, fn);
    EXPECT_EQ(readFile(fn), "1\t2.5\n1\t2.5\n7\t8\n2.5 4\n");

    const MatrixDouble pos = makeMatrix({{0, 1, 5}, {2, 3, 6.5}});
    // The probe file goes under the output directory, never into the working directory.
    const std::filesystem::path outDir = dir.path() / "results";
    std::filesystem::create_directories(outDir);
    settings().setOUTDIR(outDir.string());
    const auto outcome = runCaptured([&] { pos.makeTableHeader(dir.file("head.txt")); });
    EXPECT_EQ(outcome.status, 0);
    // Each column of the matrix becomes one line: column 0 holds 0 and 2, which gives "0 2", and
    // the third gives "5 6.5".
    EXPECT_EQ(readFile(dir.file("head.txt")), "0 2\n1 3\n5 6.5\n");
    EXPECT_EQ(readFile(outDir / "text.tst"), "test_ofstream\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "text.tst"));
    settings().setOUTDIR(dir.path().string());
    // Two columns: the message, then the third column stops the run.
    const auto narrow = runCaptured([&] { makeMatrix({{0, 1}}).makeTableHeader(dir.file("h2.txt")); });
    EXPECT_EQ(narrow.status, 1);
    // rfind with position 0 matches only at the very start, so the comparison with 0 means that
    // the output begins with this text.
    EXPECT_EQ(narrow.output.rfind("  Error in function <void MatrixDouble::makeTableHeader(string fn)>: \n"
                                  "  Function expects position MatrixDouble!\n\n",
                                  0),
              0u);
    // The lines of the two existing columns are already in the file when the access to the third
    // one ends the run.
    EXPECT_EQ(readFile(dir.file("h2.txt")), "0\n1\n");
}

TEST_F(MatrixFiles, BlockReadersOnAnOpenFile) {
    // Values spread over lines read like a tidy block; the file stands after the block.
    writeFile(dir.file("spread.txt"), "1\n2 3\n\n4 5 6 tail");
    MatrixDouble m(2, 3);
    readFrom(dir.file("spread.txt"), [&](FILE* f) {
        m.readValues(f);
        // Seven characters plus the terminating zero fill the buffer, which is why the scan is
        // limited to %7s.
        char word[8] = {};
        // readValues must stop directly after the sixth number, so that a caller can go on reading
        // whatever follows the block in the same file.
        EXPECT_EQ(std::fscanf(f, "%7s", word), 1);
        EXPECT_STREQ(word, "tail");
    });
    EXPECT_EQ(cellsOf(m), cellsOf(makeMatrix({{1, 2, 3}, {4, 5, 6}})));

    // readValuesChecked fills the top-left block and reports a short file with 1.
    writeFile(dir.file("checked.txt"), "1 2 3 4");
    MatrixDouble big(3, 3);
    // The 9 marks cells outside the block; they must still hold it after a two by two read into a
    // three by three matrix.
    big.fill(9.0);
    readFrom(dir.file("checked.txt"), [&](FILE* f) { EXPECT_EQ(big.readValuesChecked(f, 2, 2), 0); });
    EXPECT_EQ(cellsOf(big), cellsOf(makeMatrix({{1, 2, 9}, {3, 4, 9}, {9, 9, 9}})));
    writeFile(dir.file("short.txt"), "1 x");
    // Here a failed scan is reported to the caller and the run goes on, unlike the readers that
    // end the program through the scan check. The 1 is stored in the first cell before x fails at
    // the second.
    readFrom(dir.file("short.txt"), [&](FILE* f) { EXPECT_EQ(big.readValuesChecked(f, 2, 2), 1); });
    EXPECT_EQ(big.getValue(0, 1), 2);  // the cell of the failed scan keeps its value
}

// A header of more than 50 lines: one key press after each of the lines 51 on.
TEST_F(MatrixFiles, LongHeaderWaitsForAKeyPerLineBeyondFifty) {
    // The first line gives one row, two columns and 60 header lines. The words after the numbers
    // belong to that same line and are skipped with it.
    std::string text = "1 2 60 rest of the first line\n";
    for (int i = 1; i <= 60; ++i) text += "header line " + std::to_string(i) + "\n";
    writeFile(dir.file("long.txt"), text + "5 6\n");
    writeFile(dir.file("keys.txt"), "abcdefghijkl");
    // The key presses come from stdin, so it is put on a file of twelve characters. Sixty header
    // lines less the first fifty leave ten presses, a to j, and k is the next character. ASSERT
    // ends the test if the reopening fails, before a read could wait at a real keyboard.
    ASSERT_NE(std::freopen(dir.file("keys.txt").c_str(), "r", stdin), nullptr);
    MatrixDouble m;
    m.readWithHeader(dir.file("long.txt"));
    EXPECT_EQ(cellsOf(m), cellsOf(makeMatrix({{5, 6}})));
    EXPECT_EQ(std::getchar(), 'k');  // ten characters taken
}

// The scan check names the label and the position of the failing value.
TEST_F(MatrixFiles, ScanCheckNamesTheValue) {
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const std::string&)> read;
        std::string message;
    };
    // Positions count from 0 and include the size numbers. In "2 2, 1 2, 3" the sizes are 0 and 1
    // and the values 2 to 4, so the missing one is 5. The number in Error[...] is -1 at the end of
    // the file and 0 when the text does not match, and the EOF line follows only the former. In
    // the sparse form the keywords count too, which puts the column count at 5.
    const Case cases[] = {
        {"block ends early", "2 2\n\n1 2\n3", [](const std::string& fn) { MatrixDouble().readWithSize(fn); },
         "\nError[-1] when scanning input file\nCheck input variable[5]\nError when reading: reading matrix "
         "double\nBecause it reaches EOF.\n"},
        {"not a number", "2 2\n1 2\nx 4", [](const std::string& fn) { MatrixDouble().readWithSize(fn); },
         "\nError[0] when scanning input file\nCheck input variable[4]\nError when reading: reading matrix double\n"},
        {"size missing", "2", [](const std::string& fn) { MatrixDouble().readWithSize(fn); },
         "Check input variable[1]\nError when reading: Column\nBecause it reaches EOF.\n"},
        {"header count", "2 2 x", [](const std::string& fn) { MatrixDouble().readWithHeader(fn); },
         "Check input variable[2]\nError when reading: Number of  Header\n"},
        {"sparse count", "RowsSparse x", [](const std::string& fn) { MatrixDouble().readSparse(fn, 0); },
         "Check input variable[1]\nError when reading: rSPARSE\n"},
        {"translation word missing", "1 2",
         [](const std::string& fn) { MatrixDouble(1, 2).readFromTranslationMatrix(fn.c_str()); },
         "Check input variable[2]\nError when reading: Dummy\nBecause it reaches EOF.\n"},
        {"translation value", "1 x name",
         [](const std::string& fn) { MatrixDouble(1, 2).readFromTranslationMatrix(fn.c_str()); },
         "Check input variable[1]\nError when reading: Value\n"},
        {"caller's label", "1",
         [](const std::string& fn) {
             FILE* f = std::fopen(fn.c_str(), "r");
             setNumVarsRead(0);  // the caller counts the values of its file from 0
             // The label passed in stands in the message where "reading matrix double" would
             // otherwise be. The 1 is value 0, so the missing value is number 1.
             MatrixDouble(1, 2).readValues(f, "Prices");
         },
         "Check input variable[1]\nError when reading: Prices\nBecause it reaches EOF.\n"},
        {"ints end early", "1 2 3", [](const std::string& fn) { MatrixDouble(2, 2).readIntsFromFile(fn); },
         "Error when reading: reading matrix int\nBecause it reaches EOF.\n"},
        // whole numbers beyond the int range are unreadable, not wrapped (4294967298 would be 2)
        {"size beyond int", "4294967298 2\n1 2\n3 4", [](const std::string& fn) { MatrixDouble().readWithSize(fn); },
         "\nError[0] when scanning input file\nCheck input variable[0]\nError when reading: Row\n"},
        {"sparse size beyond int", "RowsSparse 1 RowsOrig 2 ColsOrig 4294967298\n0 0 1",
         [](const std::string& fn) { MatrixDouble().readSparse(fn, 0); },
         "Check input variable[5]\nError when reading: Column\n"},
    };
    for (const Case& c : cases) {
        writeFile(dir.file("bad.txt"), c.text);
        const auto outcome = runCaptured([&] { c.read(dir.file("bad.txt")); });
        EXPECT_EQ(outcome.status, 1) << c.name;
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << c.name << "\n" << outcome.output;
        // The log is checked from "Error when reading" onward only. Each message in the table has
        // to contain these words, or substr would throw.
        const std::string tail = c.message.substr(c.message.find("Error when reading"));
        EXPECT_NE(errorLog().find(tail), std::string::npos) << c.name;
    }
}

// A header that promises more values than the file holds stops the run with
// the scan check's end-of-file message at the first missing value, small files
// and absurd sizes alike (the latter without allocating for them).
TEST_F(MatrixFiles, HeaderLargerThanFileIsAClearError) {
    struct Case {
        std::string text;
        std::function<void(const std::string&)> read;
        int position;  // ordinal of the first missing value
    };
    // Each reader starts on a new, empty matrix, so nothing carries over from one case to the
    // next.
    auto withSize = [](const std::string& fn) { MatrixDouble().readWithSize(fn); };
    auto withHeader = [](const std::string& fn) { MatrixDouble().readWithHeader(fn); };
    auto sparse = [](const std::string& fn) { MatrixDouble().readSparse(fn, 0); };
    // The position is the count of items before the gap. With a header, three numbers and the
    // values 1, 2, 3 take 0 to 5, so 6 is missing; the header text itself is not counted. The
    // sparse form has six items before its triplets and one triplet takes 6 to 8, so 9 is missing.
    // For 2000000000 squared, the bytes needed are about 3.2e19, more than 64 bits can count.
    const Case cases[] = {
        {"2 2 1\nany text\n1 2\n3\n", withHeader, 6},
        {"RowsSparse\t2\nRowsOrig\t3\nColsOrig\t3\n0\t1\t2\n", sparse, 9},
        {"3000 4000\n\n1 2 3\n", withSize, 5},
        {"2000000000 2000000000\n1\n", withSize, 3},
        {"50000 50000 0\n1 2\n", withHeader, 5},
        {"RowsSparse 1000000 RowsOrig 2 ColsOrig 2\n0 0 1\n", sparse, 9},
        // Triplets missing under a dense size beyond any memory: the triplets
        // are checked first, so the message is the missing value's.
        {"RowsSparse 2 RowsOrig 2000000000 ColsOrig 2000000000\n0 0 1\n", sparse, 9},
    };
    for (const Case& c : cases) {
        writeFile(dir.file("big.txt"), c.text);
        const auto outcome = runCaptured([&] { c.read(dir.file("big.txt")); });
        EXPECT_EQ(outcome.status, 1) << c.text;
        EXPECT_NE(outcome.output.find("\nError[-1] when scanning input file\nCheck input variable[" +
                                      std::to_string(c.position) +
                                      "]\nError when reading: reading matrix double\nBecause it reaches EOF.\n"),
                  std::string::npos)
            << c.text << "\n"
            << outcome.output;
    }
    // The warning for very large sizes comes first.
    writeFile(dir.file("big.txt"), cases[2].text);
    // The size 3000 by 4000 is reported as probably wrong, yet reading goes on until the missing
    // value is found.
    const auto outcome = runCaptured([&] { MatrixDouble().readWithSize(dir.file("big.txt")); });
    EXPECT_NE(outcome.output.find("Probably error when reading file!\n rows: 3000\n cols: 4000\n"), std::string::npos);
    // Values in the least room they can take, a character and a blank each,
    // fit their header.
    writeFile(dir.file("tight.txt"), "2 2\n1 2\n3 4");
    MatrixDouble tight;
    tight.readWithSize(dir.file("tight.txt"));
    EXPECT_EQ(cellsOf(tight), cellsOf(makeMatrix({{1, 2}, {3, 4}})));
    // Values packed without blanks are one word, which is no number: it is
    // refused whole, not read as the numbers its signs start.
    writeFile(dir.file("packed.txt"), "2 2\n1-2-3-4");
    EXPECT_EQ(
        testsupport::fatalMessageOf([&] { MatrixDouble().readWithSize(dir.file("packed.txt")); }),
        "\nError[0] when scanning input file\nCheck input variable[2]\nError when reading: reading matrix double\n"
        "The value 1-2-3-4 is not a number: \"-2-3-4\" follows 1 with no blank between them.\n" +
            testsupport::readFailedLine(dir.file("packed.txt"), 2, "1-2-3-4"));
}

// A dense size that no memory holds stops with the allocation's own message
// before anything is allocated, whether a file or a caller asks for it; a
// size that fits is still allocated and filled.
TEST_F(MatrixFiles, DenseSizeBeyondMemoryStopsBeforeAllocating) {
    struct Case {
        const char* name;
        std::function<void()> body;
    };
    // Sizes from 8 TB to 16 PB: beyond any memory, yet within what the
    // allocator would be asked for (a sanitizer build aborts on such a request).
    writeFile(dir.file("sparse.txt"), "RowsSparse 1 RowsOrig 2000000000 ColsOrig 1000000\n0 0 1\n");
    const Case cases[] = {
        {"sparse block", [&] { MatrixDouble().readSparse(dir.file("sparse.txt"), 0); }},
        {"sized constructor", [] { MatrixDouble(1000000000, 1000); }},
        {"resize and fill", [] { MatrixDouble().resizeAndFill(100000000, 100000, 1.0); }},
    };
    for (const Case& c : cases) {
        const auto outcome = runCaptured(c.body);
        EXPECT_EQ(outcome.status, 1) << c.name;
        // The message has to open the output, so nothing may be printed before it.
        EXPECT_EQ(outcome.output.rfind("Error: Not enough memory\n\nEXITING ...\n", 0), 0u) << c.name << "\n"
                                                                                            << outcome.output;
    }
    MatrixDouble fits;
    fits.resizeAndFill(3000, 3000, 2.0);  // 72 MB: above the size granted without asking
    // Reading the last cell shows that the fill reached the end of the block.
    EXPECT_EQ(fits.getValue(2999, 2999), 2.0);
}

// The memory granted follows a finite address-space limit of the process.
TEST(MemoryLimit, AddressSpaceLimitBoundsWhatIsGranted) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own mappings need an unlimited address space";
#else
    // The limit is lowered for the body only and put back afterwards.
    rlimit before{};
    getrlimit(RLIMIT_AS, &before);
    const auto outcome = runCaptured([] {
        const std::size_t mb = std::size_t{1} << 20;
        // The first number in statm is the size of the process's address space in pages, the same
        // quantity that RLIMIT_AS bounds.
        std::ifstream statm("/proc/self/statm");
        unsigned long long pages = 0;
        statm >> pages;
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        // Leaves 256 MB above what is already mapped. Only the soft limit changes, so it can be
        // raised again without privileges as long as it stays under the hard limit.
        limit.rlim_cur = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + 256 * mb;
        setrlimit(RLIMIT_AS, &limit);
        // Expected to print "1 0 1": at most 256 MB are available, 512 MB do not fit, and 100
        // items of 1 MB do.
        std::printf("%d %d %d\n", availableMemoryBytes() <= 256 * mb ? 1 : 0,
                    fitsInAvailableMemory(512 * mb, 1) ? 1 : 0, fitsInAvailableMemory(100, mb) ? 1 : 0);
        // 10000 by 10000 cells of 8 bytes exceed the 256 MB left, so the constructor has to end
        // the run with the memory message.
        MatrixDouble(10000, 10000);  // 800 MB
    });
    setrlimit(RLIMIT_AS, &before);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output.rfind("1 0 1\nError: Not enough memory\n", 0), 0u) << outcome.output;
#endif
}

TEST_F(MatrixFiles, MissingAndUnwritableFiles) {
    const std::string missing = dir.file("nope.txt");
    // readWithSize: the message, then the matrix is left empty (not stale) and the log says so.
    MatrixDouble m = makeMatrix({{1, 2}});
    const auto soft = runCaptured([&] {
        m.readWithSize(missing);
        // The row count is printed inside the body and checked in the captured output, which also
        // proves that readWithSize returned.
        std::printf("rows after: %d\n", m.rows());
    });
    EXPECT_EQ(soft.status, 0);
    EXPECT_EQ(soft.output.rfind("Warning: " + missing + " not found\n\n Cannot find file: " + missing +
                                    "\n HIT RETURN to quit function \n",
                                0),
              0u)
        << soft.output;
    EXPECT_NE(soft.output.find("rows after: 0\n"), std::string::npos);
    EXPECT_NE(errorLog().find("Warning: matrix file <" + missing + "> not found"), std::string::npos);

    struct Case {
        const char* name;
        std::function<void()> body;
        std::string message;
    };
    // These calls all end the run with status 1, whereas readWithSize above returns. Where the
    // expected message is just the file name, the wording around it is left open.
    const Case cases[] = {
        {"readInputFromFile", [&] { MatrixDouble().readInputFromFile(missing, 2, 2); },
         "Error in <readInputFromFile(char* fn, z, s) 1 >: File <" + missing +
             "> cannot be opened - it may not exist!\n\nHIT RETURN TO QUIT\n"},
        {"readFromTranslationMatrix", [&] { MatrixDouble(1, 1).readFromTranslationMatrix(missing.c_str()); },
         "Error in <readFromTranslationMatrix(char* fn) 2 >: File <" + missing +
             "> cannot be opened - it \t\t\tmay not exist!\nHIT RETURN TO QUIT\n"},
        {"readFromFile", [&] { MatrixDouble(1, 1).readFromFile(missing); }, missing},
        {"readWithHeader", [&] { MatrixDouble().readWithHeader(missing); }, missing},
        {"readSparse", [&] { MatrixDouble().readSparse(missing, 0); }, missing},
        {"translation without file", [] { MatrixDouble(1, 1).readFromTranslationMatrix(static_cast<FILE*>(nullptr)); },
         "Error in <MatrixDouble::readFromTranslationMatrix(int z, int s, ifstream& in)>: \nFehler beim oeffnen "
         "der Translation Matrix\n"},
        {"writeTableToFile", [&] { MatrixDouble(1, 1).writeTableToFile(dir.file("no/dir/x.txt")); },
         "Error when writing " + dir.file("no/dir/x.txt") + "\n"},
        {"ints not integer",
         [&] {
             // The file is there and opens, so it is the x, which is no integer, that brings up
             // the message.
             writeFile(dir.file("i.txt"), "1 x");
             MatrixDouble(1, 2).readIntsFromFile(dir.file("i.txt"));
         },
         " ERROR WHEN READING INPUT\n"},
        {"readValuesChecked too large", [] { MatrixDouble(1, 1).readValuesChecked(stdin, 2, 2); },
         "Fehler2: Matrixdimension nicht korrekt\nUebergabe einer unzulaessigen Zeilen- und Spaltenzahl\n"
         "Matrix hat die Dimension[1, 1], Uebergabe[2, 2]\n"},
    };
    for (const Case& c : cases) {
        // Set before each case so that all of them meet the error log in the same state, whatever
        // the case before has logged.
        errorLogFirstWrite = 1;
        const auto outcome = runCaptured(c.body);
        EXPECT_EQ(outcome.status, 1) << c.name;
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << c.name << "\n" << outcome.output;
    }
    // The fatal named-file failures reach the error log.
    errorLogFirstWrite = 1;
    // The captured result is dropped, because only the entry in the log matters here.
    runCaptured([&] { MatrixDouble().readWithHeader(missing); });
    EXPECT_NE(errorLog().find("cannot be opened"), std::string::npos);

    // Writers that cannot open their file say so and go on.
    const std::string bad = dir.file("no/dir/y.txt");
    // Three writers in a row get the same unusable path, and "went on" appears only if each of
    // them returns.
    const auto writers = runCaptured([&] {
        MatrixDouble w = makeMatrix({{1}});
        w.writeToFile(bad);
        w.appendRowToFile(0, bad);
        w.print(bad, "label", 0, false);
        std::printf("went on\n");
    });
    EXPECT_EQ(writers.status, 0);
    EXPECT_NE(writers.output.find("\t\tError in <void MatrixDouble::writeToFile(ofstream& out)>:\n"
                                  " \t\tFile has not been opened (stream).\n"),
              std::string::npos);
    EXPECT_NE(writers.output.find("    PROBLEM OPENING STREAM: <" + bad + ">\n"), std::string::npos);
    EXPECT_NE(writers.output.find("went on\n"), std::string::npos);
    EXPECT_NE(errorLog().find("cannot open file <" + bad + "> for writing"), std::string::npos);
}

// The plain table and the triplet list on small matrices whose text is known.
TEST_F(MatrixFiles, PlainTableAndTripletListOnSmallMatrices) {
    const MatrixDouble m = makeMatrix({{1, 2, 3}, {4, 5, 6}});
    const std::string plain =
        "         1.0000\t         2.0000\t         3.0000\t\n"
        "         4.0000\t         5.0000\t         6.0000\t\n";
    EXPECT_EQ(writtenBy(dir, [&](FILE* f) { m.write(f); }), plain);
    m.writeTableToFile(dir.file("table.txt"));
    // writeTableToFile gives the same rows as write and adds one empty line after them.
    EXPECT_EQ(readFile(dir.file("table.txt")), plain + "\n");

    struct Case {
        const char* name;
        MatrixDouble matrix;
        std::string text;
    };
    // Zero cells are left out, and -0.0 is among them because it compares equal to 0. NAN compares
    // unequal to everything, so it is written, padded to the same width of 30 as a number.
    const Case cases[] = {
        {"zeros", makeMatrix({{0, 0}, {0, 0}}), ""},
        {"negative zero", makeMatrix({{-0.0, 2}}), "0\t1\t       2.00000000000000000E+00\n"},
        {"not a number", makeMatrix({{0, NAN}}), "0\t1\t                           NAN\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(writtenBy(dir, [&](FILE* f) { c.matrix.writeSparse(f); }), c.text) << c.name;
    }
}

TEST_F(MatrixFiles, AppendingColumnToFileThatCannotBeOpenedGoesOn) {
    // The directories in this path do not exist, so opening fails whatever rights the user has.
    const std::string bad = dir.file("no/dir/col.txt");
    const auto outcome = runCaptured([&] {
        makeMatrix({{1, 2}}).appendColToFileAsRow(0, bad);
        std::printf("went on\n");
    });
    EXPECT_EQ(outcome.status, 0);
    // The general warning about the file comes first and the message of the method itself follows;
    // the order is fixed because the start of the output is compared.
    EXPECT_EQ(outcome.output.rfind("Warning: " + bad +
                                       " not found\n\n"
                                       "      ERROR;: Cannot execute function: <appendColToFileAsRow(.. string)>\n"
                                       "     Cannot open file! \n",
                                   0),
              0u)
        << outcome.output;
    EXPECT_NE(outcome.output.find("went on\n"), std::string::npos);
}
