// Raster2D: header and ASCII grid reading and writing, plot-size check, cell
// access checks, shape and header copies.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "MatrixTestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/Raster2D.h"

using matrix_test::readFile;
using matrix_test::runCaptured;
using matrix_test::TempDir;
using matrix_test::writeFile;

namespace {

// Gives the raster code the settings it works with here: plot size, output directory and
// simulation name. GoogleTest builds a new fixture object for each test, so a file name such as
// a.asc can come back in several tests without meeting an older file.
class Raster2DCoreTest : public testsupport::FreshRunTest {
protected:
    void SetUp() override {
        // 0.09 hectares are 900 square metres, so the side is 30. The plot-size check compares
        // this side with CELLSIZE, which is why the grids here use 30 unless a mismatch is wanted.
        settings().setPlotSize(0.09);  // 30 m cells
        settings().setOUTDIR(tmp.path().string());
        settings().setSimulationName("r");
    }
    // Returns the full path of the file just written, ready for the Raster2D constructor. A second
    // call with the same name replaces the text, which the loop over malformed grids relies on.
    std::string grid(const std::string& name, const std::string& text) {
        writeFile(tmp.path() / name, text);
        return tmp.file(name);
    }
    TempDir tmp;
};

// Spelled exactly as the writer spells it, with tabs after the keywords and six decimals, because
// the round trip compares whole files. The six cells differ from one another, so a swapped row or
// column shows up.
const char* const kGrid3x2 =
    "NCOLS\t3\nNROWS\t2\nXLLCORNER\t100.000000\nYLLCORNER\t200.000000\nCELLSIZE\t30.000000\n"
    "NODATA_VALUE\t-9999\n1.000000 2.000000 3.000000\n4.000000 5.000000 6.000000\n";

}  // namespace

TEST_F(Raster2DCoreTest, AsciiGridReadsNorthernRowFirstAndWritesBackUnchanged) {
    const std::string in = grid("a.asc", kGrid3x2);
    Raster2D r(in);
    EXPECT_EQ(r.getCols(), 3);
    EXPECT_EQ(r.getRows(), 2);
    EXPECT_DOUBLE_EQ(r.getXllCorner(), 100.0);
    EXPECT_DOUBLE_EQ(r.getYllCorner(), 200.0);
    EXPECT_DOUBLE_EQ(r.getCellsize(), 30.0);
    EXPECT_EQ(r.getNoDataValue(), -9999);
    // Row 0 is the southern row although the file starts in the north: the first line of cells, 1
    // 2 3, becomes row 1, and the last value of the file, 6, lands in row 0, column 2.
    EXPECT_DOUBLE_EQ(r.getValue(1, 0), 1.0);
    EXPECT_DOUBLE_EQ(r.getValue(0, 2), 6.0);
    EXPECT_EQ(r.getContentString(), in);
    // Reading by file name sets the content string to that name but leaves the content id at its
    // initial value.
    EXPECT_EQ(r.getContentId(), Raster2D::CONTENT_NOT_INIT);

    const std::string out = tmp.file("b.asc");
    r.writeToFile(out);
    // A byte comparison also covers the row order: the writer has to turn the rows round again so
    // that row 1 comes out first.
    EXPECT_EQ(readFile(out), kGrid3x2);
    Raster2D back(out);
    EXPECT_EQ(back.getRows(), 2);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_EQ(back.getValue(row, col), r.getValue(row, col));
}

TEST_F(Raster2DCoreTest, HeaderWordsAndLineBreaksCarryNoMeaning) {
    // Any word before each value, values split over lines in any way.
    const std::string in = grid("a.asc",
                                "ncols 3 foo\n2\nxllcenter 100 YLLCORNER\n200 cellsize 30 "
                                "nodata_value\n-9999 1 2\n3 4\n5 6 7 8\n");
    // The header is taken by position as pairs of word and value, so "foo 2" supplies the row
    // count. After six pairs the cells follow: 1 2 3 fill row 1, 4 5 6 fill row 0, and 7 8 are
    // left over.
    Raster2D r(in);
    EXPECT_EQ(r.getRows(), 2);
    EXPECT_DOUBLE_EQ(r.getXllCorner(), 100.0);  // a centre is read as the corner
    EXPECT_DOUBLE_EQ(r.getValue(1, 0), 1.0);
    EXPECT_DOUBLE_EQ(r.getValue(0, 2), 6.0);  // values after the last one are not read
}

TEST_F(Raster2DCoreTest, GridWithoutColumnsReadsNoCellsWhateverItsRows) {
    // A zero-column header with two thousand million rows once walked every
    // row before finding nothing to read.
    const std::string in = grid("a.asc",
                                "NCOLS 0\nNROWS 2000000000\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\n"
                                "NODATA_VALUE -9999\n");
    // The only expectation is the column count. A loop over all 2000000000 rows would show as a
    // very long run, not as a failed check.
    Raster2D r(in);
    EXPECT_EQ(r.getCols(), 0);
}

TEST_F(Raster2DCoreTest, WholeNumberWrittenWithFractionDoesNotShiftCells) {
    const std::string in = grid("a.asc",
                                "NCOLS 2\nNROWS 1\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\n"
                                "NODATA_VALUE -9999.0\n7 8\n");
    Raster2D r(in);
    // The whole word -9999.0 has to be consumed as one value. If reading stopped at the point, the
    // remaining ".0" would be taken as the first cell and 7 would move to column 1.
    EXPECT_EQ(r.getNoDataValue(), -9999);
    EXPECT_DOUBLE_EQ(r.getValue(0, 0), 7.0);
    EXPECT_DOUBLE_EQ(r.getValue(0, 1), 8.0);
}

TEST_F(Raster2DCoreTest, MalformedHeadersAndCellsStopWithMessages) {
    struct Case {
        const char* text;
        // A fragment looked for anywhere in the output, so the temporary directory in front of
        // bad.asc need not be known.
        const char* expected;
    };
    const Case cases[] = {
        {"NCOLS 2\nNROWS 1\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\nNODATA_VALUE -9999.5\n7 8\n",
         "the value of NODATA_VALUE must be a whole number, got -9999.5"},
        {"NCOLS 2.5\nNROWS 1\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\nNODATA_VALUE -9999\n7 8\n",
         "the value of NCOLS must be a whole number, got 2.5"},
        {"NCOLS 2\nNROWS x\n", "Error when reading: Number of Rows\n"},
        // Fewer cells than the header asks for: the header and the rows are
        // held against each other, whether the file is too short for its
        // cells before they are read or ends while they are read.
        {"NCOLS 2\nNROWS 1\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\nNODATA_VALUE -9999\n7\n",
         "bad.asc: the header and the rows disagree: the header says ncols 2, but line 7 (row 1 of 1 from the north) "
         "holds 1 value\nThe rows hold 1 values in all, where ncols 2 x nrows 1 = 2\n"},
        {"NCOLS 3\nNROWS 2\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\nNODATA_VALUE -9999\n"
         "1000.000000 2000.000000 3000.000000\n\n4000.000000 5000.000000\n",
         "bad.asc: the header and the rows disagree: the header says ncols 3, but line 9 (row 2 of 2 from the north) "
         "holds 2 values\nThe rows hold 5 values in all, where ncols 3 x nrows 2 = 6\n"},
        {"NCOLS 2\nNROWS 3\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\nNODATA_VALUE -9999\n1 2\n3 4\n",
         "bad.asc: the header and the rows disagree: the header says nrows 3, but 2 lines of cells of ncols 2 values "
         "follow it\n"},
        {"NCOLS 2\nNROWS 1\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\nNODATA_VALUE -9999\n7 abc\n",
         "Error when reading: Matrix Value\n"},
        {"NCOLS 2\nNROWS 1\nXLLCORNER 0\n", "Error when reading: Dummy Line\nBecause it reaches EOF."},
    };
    for (const Case& c : cases) {
        const std::string in = grid("bad.asc", c.text);
        // The raster is built inside the lambda because the stop happens in the constructor;
        // runCaptured turns it into a status and the text printed so far.
        const auto outcome = runCaptured([&] { Raster2D r(in); });
        EXPECT_EQ(outcome.status, 1) << c.text;
        EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << outcome.output;
    }
}

TEST_F(Raster2DCoreTest, MissingGridWarnsThenStops) {
    const std::string name = tmp.file("missing.asc");
    const auto outcome = runCaptured([&] { Raster2D r(name); });
    EXPECT_EQ(outcome.status, 1);
    // Two separate messages are expected for one missing file, and both have to name its full
    // path.
    EXPECT_NE(outcome.output.find("Warning: " + name + " not found"), std::string::npos);
    EXPECT_NE(outcome.output.find("Error when opening " + name), std::string::npos);
}

TEST_F(Raster2DCoreTest, PlotSizeCheckWarnsAndWaitsButReadsOn) {
    const std::string ok = grid("ok.asc", kGrid3x2);
    const auto quiet = runCaptured([&] { Raster2D r(ok); });
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.output.find("Warning: when reading gis input"), std::string::npos);

    std::string text = kGrid3x2;
    // The 9 is the length of "30.000000", which occurs once in the grid, so CELLSIZE alone becomes
    // 25.
    text.replace(text.find("30.000000"), 9, "25");
    const std::string off = grid("off.asc", text);
    const auto warned = runCaptured([&] {
        Raster2D r(off);
        // Printing from inside the lambda carries the values out through the captured text. It
        // also shows that reading went on after the prompt, with the file's own cell size of 25
        // kept instead of the expected 30.
        std::printf("cell %g size %g\n", r.getValue(0, 2), r.getCellsize());
    });
    EXPECT_EQ(warned.status, 0);
    EXPECT_NE(warned.output.find("Warning: when reading gis input, cellsize <25mts> does not match \n"
                                 "with value in BData.dat <30>\nDifference: 5\nEPS: 0.0001\n"
                                 "RETURN TO CONTINUE!\n"),
              std::string::npos)
        << warned.output;
    EXPECT_NE(warned.output.find("cell 6 size 25"), std::string::npos);
}

TEST_F(Raster2DCoreTest, CellAccessOutsideTheMapStops) {
    // This two-argument constructor takes columns first, whereas the six-argument form used
    // further down takes rows first.
    Raster2D r(3, 2);  // 3 columns, 2 rows
    r.setValue(1, 2, 9.5);
    EXPECT_DOUBLE_EQ(r.getValue(1, 2), 9.5);  // north-eastern cell
    const auto above = runCaptured([&] { r.getValue(2, 0); });
    EXPECT_EQ(above.status, 1);
    // The "Maximum" figures are the numbers of rows and columns, not the highest indices: with 2
    // rows the valid ones are 0 and 1, so asking for row 2 is already outside.
    EXPECT_EQ(above.output,
              "Raster2D - requesting data OUT OF RANGE: \n   Requested: Row 2 ,  col: 0\n"
              "   Maximum: Row 2 ,  col: 3\n");
    const auto negative = runCaptured([&] { r.getValue(-1, 0); });
    EXPECT_EQ(negative.status, 1);
    EXPECT_NE(negative.output.find("Matrix dimension not correct"), std::string::npos);
    // Column 3 is the first one beyond 0 to 2. Writing is checked separately from reading, and its
    // message names the matrix method.
    const auto setOutside = runCaptured([&] { r.setValue(0, 3, 1.0); });
    EXPECT_EQ(setOutside.status, 1);
    EXPECT_NE(setOutside.output.find("MatrixDouble::setValue"), std::string::npos);
}

TEST_F(Raster2DCoreTest, ReadHeaderLeavesCellsEmpty) {
    const std::string in = grid("a.asc", kGrid3x2);
    Raster2D r;
    r.readHeader(in);
    // Unlike the full read, the header read does not take over the file name as content string. It
    // does size the 2 x 3 cells and fills them with the no-data value of the file.
    EXPECT_EQ(r.getContentString(), "noname");
    EXPECT_EQ(r.getRows(), 2);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_DOUBLE_EQ(r.getValue(row, col), -9999.0);
}

TEST_F(Raster2DCoreTest, StreamFormChecksKeywordsAndCells) {
    {
        std::istringstream in(kGrid3x2);
        Raster2D r(in);
        EXPECT_DOUBLE_EQ(r.getValue(1, 0), 1.0);
        EXPECT_EQ(r.getContentString(), "noname");
    }
    struct Case {
        std::string text;
        const char* message;
    };
    // This form throws std::runtime_error instead of stopping the run. In the first case "ncols"
    // passes and "Nrows" does not, as the error names NROWS. In the last case 1 2 3 fill row 1 and
    // 4 goes to row 0, so the x stands at column 1, row 0, reported as "1, 0".
    const Case cases[] = {
        {"ncols 3\nNrows 2\n", "Error in <Raster2D::readHeaderAllocate> when trying to read NROWS\n"},
        {"NCOLS 3\nNROWS 2\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\nNODATA_VALUE -9999.5\n",
         "Error in <Raster2D::readHeaderAllocate> when trying to read NODATA_VALUE\n"},
        {"NCOLS 3\nNROWS 2\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\nNODATA_VALUE -9999\n1 2 3 4 x",
         "Error in <Raster2D::readHeaderAllocate> when trying to read cell x,y: 1, 0\n"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        try {
            Raster2D r(in);
            // Without this line a constructor that accepted the bad text would let the case pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(Raster2DCoreTest, NoDataRecodingAndShapeRules) {
    Raster2D r(2, 1);  // no-data -1
    // -1.5 lies close to the no-data value -1 and would become -1 if cut to a whole number. It
    // must survive the recoding, which replaces exact matches.
    r.setValue(0, 0, -1.5);
    r.changeNoDataValue(-9999);
    EXPECT_DOUBLE_EQ(r.getValue(0, 0), -1.5);
    EXPECT_DOUBLE_EQ(r.getValue(0, 1), -9999.0);
    // setNoData changes the marker alone, whereas changeNoDataValue also rewrites the cells. The
    // cell keeps -9999, which no longer equals the marker -5.
    r.setNoData(-5);
    EXPECT_DOUBLE_EQ(r.getValue(0, 1), -9999.0);
    EXPECT_EQ(r.getNoDataValue(), -5);

    const auto zero = runCaptured([] {
        Raster2D z;
        z.resizeAndFill(0, 0, 1.0);
    });
    EXPECT_EQ(zero.status, 1);
    EXPECT_NE(zero.output.find("Matrix not assigned, cannot use setEmptyVal"), std::string::npos);

    Raster2D empty;
    // A default raster has -1 rows and columns and no cells; copying it must keep that state and
    // not try to allocate.
    Raster2D copy(empty);
    EXPECT_EQ(copy.getRows(), -1);
    EXPECT_EQ(copy.getCols(), -1);
}

TEST_F(Raster2DCoreTest, HeaderCopiesAndDeepCopies) {
    // The arguments are rows, columns, no-data value, x corner, y corner and cell size, so this
    // raster has 3 rows and 2 columns.
    Raster2D src(3, 2, -9999, 10.0, 20.0, 30.0);
    src.setValue(1, 1, 4.0);
    src.setContentId(2);
    src.setContentString("label");

    Raster2D target;
    // The copy runs from the object to the argument, the opposite direction of initFromGis below.
    src.copyHeaderFromThis(target);
    EXPECT_DOUBLE_EQ(target.getXllCorner(), 10.0);
    EXPECT_DOUBLE_EQ(target.getYllCorner(), 20.0);
    EXPECT_EQ(target.getContentId(), 2);

    Raster2D copy = src;
    EXPECT_EQ(copy.getContentString(), "label");
    EXPECT_DOUBLE_EQ(copy.getValue(1, 1), 4.0);
    copy.setValue(1, 1, 7.0);
    EXPECT_DOUBLE_EQ(src.getValue(1, 1), 4.0);
    const Raster2D& same = copy;
    // Source and target are one object here. An assignment that released its cells before copying
    // them would lose the 7.
    copy = same;  // self-assignment changes nothing
    EXPECT_DOUBLE_EQ(copy.getValue(1, 1), 7.0);

    Raster2D fresh;
    // Takes over shape, no-data value and content id, but not the cells or the label: the 4 at row
    // 1, column 1 comes out as -9999.
    fresh.initFromGis(src);
    EXPECT_EQ(fresh.getContentString(), "initFromGis");
    EXPECT_EQ(fresh.getContentId(), 2);
    EXPECT_EQ(fresh.getRows(), 3);
    EXPECT_DOUBLE_EQ(fresh.getValue(1, 1), -9999.0);
}

TEST_F(Raster2DCoreTest, WriterReportsFileThatCannotBeOpened) {
    Raster2D r(1, 1);
    // The directories in this path do not exist and the writer does not create them, so opening
    // fails.
    const std::string name = tmp.file("no/such/dir/x.asc");
    const auto outcome = runCaptured([&] { r.writeToFile(name); });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find("Cannot open or find output file " + name), std::string::npos);
}
