// Raster2D: binary float grid, sparse raster file, maps by content id and the
// fertiliser table.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include "MatrixTestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/Raster2D.h"

using matrix_test::cellsOf;
using matrix_test::makeMatrix;
using matrix_test::readFile;
using matrix_test::runCaptured;
using matrix_test::TempDir;
using matrix_test::writeFile;

namespace {

// Decodes little-endian 32-bit floats byte by byte, so the expectation about the file format does
// not depend on the byte order of the machine running the test. Up to three bytes left over at the
// end are dropped by the division; tests that care about the length check it themselves.
std::vector<float> floatsOf(const std::string& bytes) {
    std::vector<float> out(bytes.size() / 4);
    for (std::size_t k = 0; k < out.size(); ++k) {
        std::uint32_t bits = 0;
        // The cast to unsigned char comes first because a plain char may be negative. Widening
        // 0xFF as -1 would set all the higher bits and spoil the bytes already placed.
        for (int b = 0; b < 4; ++b)
            bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4 * k + b])) << (8 * b);
        // Copying the bits reinterprets them as a float without breaking the aliasing rules, which
        // a pointer cast would do.
        std::memcpy(&out[k], &bits, 4);
    }
    return out;
}

// The inverse of floatsOf, lowest byte first, used to build binary grids by hand. Each word gives
// four bytes, so a header of 12 words takes 48 bytes.
std::string bytesOf(const std::vector<float>& words) {
    std::string out;
    for (float f : words) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        for (int b = 0; b < 4; ++b) out += static_cast<char>((bits >> (8 * b)) & 0xFF);
    }
    return out;
}

// Input and output directories are the same temporary directory, so files written by a test are
// found by the readers that build their own path. The simulation name "sc" becomes the start of
// scFertiliser.dat.
class Raster2DFilesTest : public testsupport::FreshRunTest {
protected:
    void SetUp() override {
        settings().setPlotSize(0.09);
        settings().setOUTDIR(tmp.path().string());
        settings().setINDIR(tmp.path().string());
        settings().setSimulationName("sc");
    }
    // The worked example: 3 columns, 2 rows, made by the constructor.
    static Raster2D example() {
        // Columns come first in this constructor, and its no-data value is -1, so the -1 in row0
        // is an empty cell and not a measurement. The corners and the cell size stay at -1 too, as
        // the binary test shows.
        Raster2D r(3, 2);
        const double row0[] = {1, 2, -1};
        const double row1[] = {0, 4, 5};
        for (int c = 0; c < 3; ++c) {
            r.setValue(0, c, row0[c]);
            r.setValue(1, c, row1[c]);
        }
        return r;
    }
    TempDir tmp;
};

}  // namespace

TEST_F(Raster2DFilesTest, BinaryGridIsWrittenByteForByteAsSpecified) {
    Raster2D r = example();
    const std::string name = tmp.file("g.bin");
    r.saveBinaryGrid(name);
    const std::string bytes = readFile(name);
    // 12 header words and 3 x 2 cells make 18 words of 4 bytes, 72 in all.
    ASSERT_EQ(bytes.size(), 72u);
    const std::vector<float> w = floatsOf(bytes);
    // The first word is the number of columns and the second the number of rows, the reverse of
    // the row-first order used for cell access.
    EXPECT_EQ(w[0], 3.0f);
    EXPECT_EQ(w[1], 2.0f);
    EXPECT_EQ(w[2], -1.0f);
    EXPECT_EQ(w[3], -1.0f);
    EXPECT_EQ(w[4], -1.0f);
    // The raster's own marker was -1; saving writes -9999 here and in the empty cell.
    EXPECT_EQ(w[5], -9999.0f);
    // The zero at row 1, column 0 is left out of the statistics along with the no-data cell,
    // although it is written as an ordinary cell.
    EXPECT_EQ(w[6], 4.0f);   // count: 1, 2, 4, 5
    EXPECT_EQ(w[7], 1.0f);   // min
    EXPECT_EQ(w[8], 5.0f);   // max
    EXPECT_EQ(w[9], 12.0f);  // sum
    EXPECT_EQ(w[10], 3.0f);  // mean
    // The divisor is the count less one: the deviations from the mean 3 are -2, -1, 1 and 2, their
    // squares add up to 10, and 10 / 3 gives about 1.826 after the root.
    EXPECT_NEAR(w[11], std::sqrt(10.0 / 3.0), 1e-6);
    const std::vector<float> cellsWritten(w.begin() + 12, w.end());
    // Row 0 comes first in the binary file, while the ASCII grid starts with the highest row.
    EXPECT_EQ(cellsWritten, (std::vector<float>{1, 2, -9999, 0, 4, 5}));
    // Saving changes the raster in memory as well: both its marker and its empty cell are -9999
    // afterwards. Code that still compares with the old marker would miss the empty cells.
    EXPECT_EQ(r.getNoDataValue(), -9999);
    EXPECT_DOUBLE_EQ(r.getValue(0, 2), -9999.0);

    // A second save without a reset counts the values again.
    const std::string second = tmp.file("g2.bin");
    r.saveBinaryGrid(second);
    // The counter runs on from the first save, 4 + 4 = 8, so the statistics words of a later file
    // depend on earlier saves of the same object.
    EXPECT_EQ(floatsOf(readFile(second))[6], 8.0f);

    Raster2D back;
    back.readBinaryGrid(name);
    EXPECT_EQ(back.getRows(), 2);
    EXPECT_EQ(back.getCols(), 3);
    EXPECT_EQ(back.getNoDataValue(), -9999);
    EXPECT_EQ(cellsOf(back.getValues()), cellsOf(r.getValues()));
}

TEST_F(Raster2DFilesTest, BinaryStatisticsOfFewOrNoCountedValues) {
    struct Case {
        std::vector<double> cells;
        std::vector<float> stats;  // count, min, max, sum, mean, sd
    };
    // With nothing counted, count and sum are 0 and the other figures are -9999. One value gives
    // minimum, maximum and mean but no deviation. Two values, 2 and 6, still give -9999 as
    // deviation, although the mean of 4 is there.
    const Case cases[] = {
        {{0, -1}, {0, -9999, -9999, 0, -9999, -9999}},
        {{2, 0}, {1, 2, 2, 2, 2, -9999}},
        {{2, 6}, {2, 2, 6, 8, 4, -9999}},
    };
    for (const Case& c : cases) {
        // A new raster for each case, because the statistics add up over saves of one object.
        Raster2D r(2, 1);
        r.setValue(0, 0, c.cells[0]);
        r.setValue(0, 1, c.cells[1]);
        const std::string name = tmp.file("s.bin");
        r.saveBinaryGrid(name);
        const std::vector<float> w = floatsOf(readFile(name));
        // Words 6 to 11 hold the six statistics; the cells start at word 12.
        EXPECT_EQ(std::vector<float>(w.begin() + 6, w.begin() + 12), c.stats);
    }
}

TEST_F(Raster2DFilesTest, BinaryReaderTruncatesCellSizeAndChecksLength) {
    const std::string name = tmp.file("h.bin");
    // The words are 2 columns, 1 row, the corners 5 and 6, the cell size, the no-data value, six
    // statistics and two cells.
    writeFile(name, bytesOf({2, 1, 5, 6, 30.7f, -9999, 0, 0, 0, 0, 0, 0, 1.5f, 2.5f}));
    Raster2D r;
    r.readBinaryGrid(name);
    // The fraction is cut off, not rounded: 30.7 would round to 31.
    EXPECT_DOUBLE_EQ(r.getCellsize(), 30.0);
    EXPECT_DOUBLE_EQ(r.getValue(0, 1), 2.5);
    Raster2D header;
    header.readBinaryHeader(name);
    // The file holds 2.5 in this cell, but the header read fills the cells with the no-data value
    // and does not take them from the file.
    EXPECT_DOUBLE_EQ(header.getValue(0, 1), -9999.0);

    struct Case {
        std::string bytes;
        const char* message;
    };
    // The first file lacks one cell: 13 words are 52 bytes where 12 + 2 words need 56. The second
    // has 3 words, 12 bytes, and ends within the header, so no promised length can be worked out
    // and the message differs.
    const Case cases[] = {
        {bytesOf({2, 1, 5, 6, 30, -9999, 0, 0, 0, 0, 0, 0, 1.5f}), "the file holds 52 bytes, its header promises 56"},
        {bytesOf({2, 1, 5}), "shorter than the 48 bytes of its header"},
    };
    for (const Case& c : cases) {
        const std::string bad = tmp.file("short.bin");
        writeFile(bad, c.bytes);
        const auto outcome = runCaptured([&] {
            Raster2D x;
            x.readBinaryGrid(bad);
        });
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    }
    const auto missing = runCaptured([&] {
        Raster2D x;
        x.readBinaryGrid(tmp.file("none.bin"));
    });
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("File does not exist " + tmp.file("none.bin")), std::string::npos);
}

// Header words that the raster cannot take stop the read with a message
// before anything is sized: a no-data word beyond the int range, NaN or
// infinite, and a grid larger than memory in the header-only read (which
// fills every cell, so the file's length does not bound it).
TEST_F(Raster2DFilesTest, BinaryHeaderWordsBeyondWhatTheRasterTakesStop) {
    const float nan = std::nanf("");
    const float inf = HUGE_VALF;
    struct Case {
        std::vector<float> words;
        const char* message;
    };
    // Apart from the no-data word these files are complete 1 x 1 grids with one cell, so nothing
    // else can be the reason for the stop. The value -3e9 lies just outside an int, whose lowest
    // value is -2147483648.
    const Case cases[] = {
        {{1, 1, 0, 0, 30, 1e20f, 0, 0, 0, 0, 0, 0, 7}, "invalid no-data value 1e+20 in its header"},
        {{1, 1, 0, 0, 30, -3e9f, 0, 0, 0, 0, 0, 0, 7}, "invalid no-data value -3e+09 in its header"},
        {{1, 1, 0, 0, 30, nan, 0, 0, 0, 0, 0, 0, 7}, "invalid no-data value nan in its header"},
        {{1, 1, 0, 0, 30, -inf, 0, 0, 0, 0, 0, 0, 7}, "invalid no-data value -inf in its header"},
    };
    const std::string name = tmp.file("nodata.bin");
    for (const Case& c : cases) {
        writeFile(name, bytesOf(c.words));
        // Both readers must reject the word with the same message, so the same file goes through
        // the full read and the header-only read.
        for (const bool headerOnly : {false, true}) {
            const auto outcome = runCaptured([&] {
                Raster2D x;
                if (headerOnly)
                    x.readBinaryHeader(name);
                else
                    x.readBinaryGrid(name);
            });
            EXPECT_EQ(outcome.status, 1);
            EXPECT_NE(outcome.output.find("Error when reading binary grid " + name + ": " + c.message),
                      std::string::npos)
                << outcome.output;
        }
    }
    // The largest no-data values an int holds are taken as they are.
    writeFile(name, bytesOf({1, 1, 0, 0, 30, -2147483648.0f, 0, 0, 0, 0, 0, 0, 7}));
    Raster2D lowest;
    lowest.readBinaryGrid(name);
    // -2147483648 is minus 2 to the power of 31, which a float holds exactly, so the lowest int
    // arrives without rounding.
    EXPECT_EQ(lowest.getNoDataValue(), INT_MIN);

    // 1e8 rows and 1e8 columns fit an int one by one, but together they ask for 1e16 cells. The
    // file has its 48 header bytes and nothing more, which is enough for the header read, so the
    // memory check has to catch the size.
    writeFile(name, bytesOf({1e8f, 1e8f, 0, 0, 30, -9999, 0, 0, 0, 0, 0, 0}));
    const auto huge = runCaptured([&] { Raster2D().readBinaryHeader(name); });
    EXPECT_EQ(huge.status, 1);
    // Searching backwards from position 0 can match at the very start alone, so the message must
    // be the first thing printed.
    EXPECT_EQ(huge.output.rfind("Error: Not enough memory\n\nEXITING ...\n", 0), 0u) << huge.output;
}

// The sparse raster file sizes its grid from its header, which a short file
// can declare as large as it likes: beyond memory it stops before allocating.
TEST_F(Raster2DFilesTest, SparseRasterLargerThanMemoryStopsBeforeAllocating) {
    const std::string name = tmp.file("huge.sparse");
    // The file holds a single triplet, yet RowsOrig x ColsOrig asks for 1000000 x 1000000 = 1e12
    // cells. The size has to be judged from these numbers before any cell is set.
    writeFile(name,
              "NCOLS 1000000\nNROWS 1000000\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\n"
              "NODATA_VALUE -9999\nRowsSparse 1\nRowsOrig 1000000\nColsOrig 1000000\n0 0 1\n");
    const auto outcome = runCaptured([&] { Raster2D().readSparseFromFile(name); });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output.rfind("Error: Not enough memory\n\nEXITING ...\n", 0), 0u) << outcome.output;
}

TEST_F(Raster2DFilesTest, SparseRasterFileWrittenAndReadBack) {
    // Rows first in this constructor: 4 rows and 5 columns, as NROWS and NCOLS in the expected
    // text confirm.
    Raster2D r(4, 5, -9999, 10.0, 20.0, 30.0);
    r.setValue(2, 3, 7.5);
    std::ostringstream text;
    r.writeSparse(text);
    // After the usual header come the number of triplets and the full shape, then one line per
    // filled cell with row, column and value. Row and column count from 0, so "2 3 7.5" is the
    // cell set above.
    EXPECT_EQ(text.str(),
              "NCOLS\t5\nNROWS\t4\nXLLCORNER\t10.000000\nYLLCORNER\t20.000000\nCELLSIZE\t30.000000\n"
              "NODATA_VALUE\t-9999\nRowsSparse\t1\nRowsOrig\t4\nColsOrig\t5\n2\t3\t7.5\n");

    const std::string name = tmp.file("s.txt");
    r.writeSparse(name);
    Raster2D back;
    back.readSparseFromFile(name);
    EXPECT_EQ(back.getContentString(), name);
    // Comparing all cells also checks the empty ones, which are not in the file and have to be
    // filled in with the no-data value.
    EXPECT_EQ(cellsOf(back.getValues()), cellsOf(r.getValues()));
    EXPECT_DOUBLE_EQ(back.getXllCorner(), 10.0);

    Raster2D empty(2, 2, -9999, 0.0, 0.0, 30.0);
    // With no filled cell there is no triplet to write, and the writer stops instead of producing
    // a file with an empty block.
    const auto allEmpty = runCaptured([&] {
        std::ostringstream out;
        empty.writeSparse(out);
    });
    EXPECT_EQ(allEmpty.status, 1);
}

TEST_F(Raster2DFilesTest, SparseRasterCellsAreSizedByItsBlockAlone) {
    // The block gives the cells; the header's grid (here far too large to be
    // allocated) is never allocated on the way.
    const std::string name = tmp.file("wide.txt");
    writeFile(name,
              "NCOLS 2147483647\nNROWS 2147483647\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\n"
              "NODATA_VALUE -9999\nRowsSparse\t1\nRowsOrig\t2\nColsOrig\t3\n1\t2\t7.5\n");
    Raster2D r;
    r.readSparseFromFile(name);
    // The row count comes from the header while the cells follow the block, so after this read
    // getRows() gives 2147483647 for a matrix of 2 rows. Loops over such cells need the size of
    // getValues().
    EXPECT_EQ(r.getRows(), 2147483647);
    // The triplet "1 2 7.5" fills row 1, column 2, which is the last cell of the 2 x 3 block.
    EXPECT_EQ(cellsOf(r.getValues()), cellsOf(makeMatrix({{-9999, -9999, -9999}, {-9999, -9999, 7.5}})));
}

TEST_F(Raster2DFilesTest, MapReadByContentThroughFileNameBuilder) {
    // The test asks the same name builder that the reader goes through, so the file lies where
    // readMapByContent looks for it. The 2 and the 1 return as its arguments below, and the 1
    // appears as "01" in the name.
    const std::string name = fullTevraFilename(0, 2, 1, -1, -1, -1, -1, -1);
    EXPECT_NE(name.find("CatchMap01Soil.txt"), std::string::npos) << name;
    // The builder gives a path and nothing more; the directories have to exist before the file can
    // be written.
    std::filesystem::create_directories(std::filesystem::path(name).parent_path());
    writeFile(name, "NCOLS 2\nNROWS 1\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\nNODATA_VALUE -9999\n3 4\n");
    Raster2D r;
    r.readMapByContent(2, 1);
    EXPECT_DOUBLE_EQ(r.getValue(0, 1), 4.0);
    EXPECT_EQ(r.getContentString(), name);
    // The content argument 2 serves to find the file and is not stored as the raster's content id.
    EXPECT_EQ(r.getContentId(), Raster2D::CONTENT_NOT_INIT);

    // With a third argument the reader looks for another kind of file: the first number changes
    // from 0 to 15 and the 7 goes into the last place.
    const std::string user = fullTevraFilename(15, 2, 1, -1, -1, -1, -1, 7);
    writeFile(user, "NCOLS 1\nNROWS 1\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\nNODATA_VALUE -9999\n9\n");
    // The same object is read again: the 1 x 2 cells of the first map give way to the single cell
    // of this one.
    r.readMapByContent(2, 1, 7);
    EXPECT_DOUBLE_EQ(r.getValue(0, 0), 9.0);

    const auto missing = runCaptured([] {
        Raster2D x;
        // No file was written for the number 3, so the read has to stop and not fall back on map
        // 1.
        x.readMapByContent(2, 3);
    });
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("Error when opening"), std::string::npos);
}

TEST_F(Raster2DFilesTest, FertiliserTableReadAndItsMissingFileMessage) {
    const std::string name = tmp.file("input/dat/scFertiliser.dat");
    std::filesystem::create_directories(tmp.path() / "input" / "dat");
    // The first number is the count of rows. Each row has 17 values in four groups that start with
    // a day: 100 with four amounts, then 120, 130 and 140 with three each, which makes 5 + 4 + 4 +
    // 4.
    writeFile(name,
              "2\n100 1.5 2 3 4 120 5 6 7 130 8 9 10 140 11 12 13\n"
              "101 0 0 0 0 121 0 0 0 131 0 0 0 141 0 0 17.5\n");
    Raster2D table;
    table.readFertiliserFile();
    EXPECT_EQ(table.getRows(), 2);
    EXPECT_EQ(table.getCols(), 17);
    EXPECT_DOUBLE_EQ(table.getValue(1, 0), 101.0);
    EXPECT_DOUBLE_EQ(table.getValue(0, 1), 1.5);
    // The last column of the last row: if the reader skipped or doubled a value anywhere before
    // it, 17.5 would not arrive here.
    EXPECT_DOUBLE_EQ(table.getValue(1, 16), 17.5);

    // The row has its full 17 values, so the fraction in the day is the one thing to object to.
    // Amounts may have fractions, as 1.5 and 17.5 above do.
    writeFile(name, "1\n120.5 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n");
    const auto fraction = runCaptured([] {
        Raster2D t;
        t.readFertiliserFile();
    });
    EXPECT_EQ(fraction.status, 1);
    EXPECT_NE(fraction.output.find("Julian Day Manure must be a whole number, got 120.5"), std::string::npos);

    // The row ends after three values, so the message names the fourth one, ManureK.
    writeFile(name, "1\n120 1 2\n");
    const auto shortFile = runCaptured([] {
        Raster2D t;
        t.readFertiliserFile();
    });
    EXPECT_EQ(shortFile.status, 1) << shortFile.output;
    EXPECT_NE(shortFile.output.find("Error when reading: ManureK\nBecause it reaches EOF."), std::string::npos)
        << shortFile.output;

    // A row count far beyond the file is not allocated for (999999999 x 17
    // cells): the same scan message at the first value missing.
    writeFile(name, "999999999\n120 1 2\n");
    const auto hugeCount = runCaptured([] {
        Raster2D t;
        t.readFertiliserFile();
    });
    EXPECT_EQ(hugeCount.status, 1) << hugeCount.output;
    EXPECT_NE(hugeCount.output.find("Check input variable[4]\nError when reading: ManureK\nBecause it reaches EOF."),
              std::string::npos)
        << hugeCount.output;

    std::filesystem::remove(name);
    // A missing table does not stop the run: the status is 0 and the raster keeps the 1 x 1 shape
    // it had before the call. Callers therefore cannot tell from a normal return that a table was
    // read.
    const auto missing = runCaptured([&] {
        Raster2D t(1, 1);
        t.readFertiliserFile();
        std::printf("rows %d\n", t.getRows());
    });
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.output, "Unable to open file: " + tmp.path().string() +
                                  "/input/dat/scFertiliser.dat\nNo such file or directory\nrows 1\n");
}

TEST_F(Raster2DFilesTest, HeaderOnlyBinaryReadNeedsOnlyTheHeader) {
    // A file of the 48 header bytes alone: enough for the header read, too short
    // for the full read of its 2 x 3 cells.
    const std::string name = tmp.file("head.bin");
    // 3 columns and 2 rows in the first two words, then the rest of the header and no cells.
    writeFile(name, bytesOf({3, 2, 5, 6, 30, -9999, 0, 0, 0, 0, 0, 0}));
    Raster2D header;
    header.readBinaryHeader(name);
    EXPECT_EQ(header.getRows(), 2);
    EXPECT_EQ(header.getCols(), 3);
    EXPECT_DOUBLE_EQ(header.getXllCorner(), 5.0);
    EXPECT_EQ(header.getNoDataValue(), -9999);
    // All 2 x 3 cells exist but hold the no-data value, so none counts as filled.
    EXPECT_EQ(header.countNonEmpty(), 0);

    const auto full = runCaptured([&] {
        Raster2D x;
        x.readBinaryGrid(name);
    });
    EXPECT_EQ(full.status, 1);
    // The promise is 48 header bytes plus 6 cells of 4 bytes, 72 in all.
    EXPECT_NE(full.output.find("the file holds 48 bytes, its header promises 72"), std::string::npos) << full.output;

    const auto missing = runCaptured([&] {
        Raster2D x;
        x.readBinaryHeader(tmp.file("none.bin"));
    });
    EXPECT_EQ(missing.status, 1);
    // The header read words its missing-file message differently from the full read, with the name
    // in the middle, so the two need separate expectations.
    EXPECT_NE(missing.output.find("Error: File " + tmp.file("none.bin") + " does not exist"), std::string::npos);
}

TEST_F(Raster2DFilesTest, TransferLogReports) {
    Raster2D r(3, 3, -9999, 10.0, 20.0, 30.0);
    r.setValue(0, 0, 1);
    r.setValue(1, 2, 6.5);
    r.setValue(2, 1, 8);
    Raster2D big(10, 20, -9999, 0.0, 0.0, 30.0);  // 200 cells: range lines instead of cells
    big.setValue(2, 3, 1);
    big.setValue(4, 5, 1);
    Raster2D single(1, 1, -9999, 0.0, 0.0, 30.0);
    single.setValue(0, 0, 4.5);

    // All five reports go to one file and are compared together at the end, so each call has to
    // append to what stands there.
    const std::string log = tmp.file("transfer.log");
    // The third argument selects the arrow: 0 for a read, 1 for a write, and 7, which is neither,
    // gives question marks. The last argument asks for the content, but a read ignores it.
    r.print(log, "read", 0, true);  // a read: only the one-line report
    r.print(log, "small", 1, true);
    big.print(log, "big", 1, true);
    // A raster of one cell shows its value, 4.5, on the report line itself, even without the
    // content being asked for.
    single.print(log, "one", 1, false);
    r.print(log, "other", 7, false);
    const char* const header =
        " --------------------------\n"
        "Content of raster file: <notInit>      < exptp-val  1136 >\n\n";
    // Row 0 is on top in this listing, unlike in the ASCII grid: the 1 of cell 0,0 comes first and
    // the 8 of row 2 last. For the large raster the lines "2 4" and "3 5" are the first and last
    // row and column with data, from its cells 2,3 and 4,5.
    EXPECT_EQ(readFile(log), std::string(" --> read\t3\t3\n <-- small\t3\t3\n") + header +
                                 "\t\tncols        3\n\t\tnrows        3\n\t\txllcorner    10\n"
                                 "\t\tyllcorner    20\n\t\tcellsize     30\n\t\tNODATA_VALUE -9999\n"
                                 "\t1\t-9999\t-9999\n\t-9999\t-9999\t6.5\n\t-9999\t8\t-9999\n\n"
                                 " - - - - - - - -- - - - - - -- - - - - - -- \n"
                                 " <-- big\t10\t20\n" +
                                 header +
                                 "\t\tncols        20\n\t\tnrows        10\n\t\txllcorner    0\n"
                                 "\t\tyllcorner    0\n\t\tcellsize     30\n\t\tNODATA_VALUE -9999\n"
                                 "(Data values within the following range:\n2\t4\n3\t5\n"
                                 " - - - - - - - -- - - - - - -- - - - - - -- \n"
                                 " <-- one\t1\t1\t4.5\n"
                                 " ??? other\t3\t3\n");

    const std::string shortLog = tmp.file("short.log");
    const auto outcome = runCaptured([&] {
        r.printTransfer(shortLog, "written", 1);
        // The unknown code 2 prints a message on standard output, yet the report is still written
        // and the run goes on with status 0.
        r.printTransfer(shortLog, "odd", 2);
        // A raster without any cells can be reported too; its size and header values appear as -1.
        Raster2D never;
        never.printTransfer(shortLog, "never", 0);
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "STOP! SHOULD NOT OCCUR\n");
    const std::string rHeader =
        "NCOLS\t3\nNROWS\t3\nXLLCORNER\t10.000000\nYLLCORNER\t20.000000\nCELLSIZE\t30.000000\n"
        "NODATA_VALUE\t-9999\n -------------------\n";
    EXPECT_EQ(readFile(shortLog), " <<< Writing raster file   written\t3\t3\n" + rHeader + " ???? odd\t3\t3\n" +
                                      rHeader +
                                      " >>> Reading raster file   never\t-1\t-1\n"
                                      "NCOLS\t-1\nNROWS\t-1\nXLLCORNER\t-1.000000\nYLLCORNER\t-1.000000\n"
                                      "CELLSIZE\t-1.000000\nNODATA_VALUE\t-1\n -------------------\n");
}

TEST_F(Raster2DFilesTest, PrintedExtracts) {
    Raster2D r(3, 3, -9999, 10.0, 20.0, 30.0);
    r.setValue(1, 2, 6.5);
    r.setValue(0, 1, 2);
    // Shared by the four cases, as the header part describes the whole raster and not the extract.
    const std::string head =
        " --------------------------------------------\n"
        "      FULL MATRIX     HEADER:\n"
        "               Num Cols: 3\n               Num Rows: 3\n"
        "               xcoord  : 10\n               ycoord  : 20\n"
        "               cellsize: 30\n               noData  : -9999\n\n"
        "      EXTRACT OF MATRIX: \n";
    const std::string tail = "\n        Rows: 0   -   1\n        Cols: 1   -   2\n";
    // The corner matrix holds the first corner in column 0, the last in column 1.
    const MatrixDouble corners = matrix_test::makeMatrix({{0, 1}, {1, 2}});
    struct Case {
        std::function<void()> print;
        std::string expected;
    };
    // The two ways of naming the corners must print the same text. The precision form differs in
    // the numbers alone, with narrower columns and 6.50 in place of 6.5000.
    const Case cases[] = {
        {[&] { r.printExtract(0, 1, 1, 2); }, head + "  0:     2 -9999\n  1: -9999 6.5000\n" + tail},
        {[&] { r.printExtract(corners); }, head + "  0:     2 -9999\n  1: -9999 6.5000\n" + tail},
        {[&] { r.printExtractPrecision(0, 1, 1, 2); }, head + "  0:   2 -9999\n  1: -9999 6.50\n" + tail},
        {[&] { r.printExtractPrecision(corners); }, head + "  0:   2 -9999\n  1: -9999 6.50\n" + tail},
    };
    for (const Case& c : cases) {
        const auto outcome = runCaptured(c.print);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.output, c.expected);
    }
}

TEST_F(Raster2DFilesTest, AsciiGridConvertedToBinaryListsTheSouthernRowFirst) {
    // Northern row first in the ASCII grid; no-data -1 in the file.
    const std::string ascii = tmp.file("in.asc");
    // The cell size equals the side set by the plot size, so no mismatch warning gets into the
    // output, which is compared as a whole below. The -5 lies below the no-data value -1 and must
    // still be kept as data.
    writeFile(ascii,
              "NCOLS 3\nNROWS 2\nXLLCORNER 100\nYLLCORNER 200\nCELLSIZE 30\nNODATA_VALUE -1\n"
              "7 -1 0\n-5 2 3\n");
    const std::string binary = tmp.file("out.bin");
    Raster2D r;
    const auto outcome = runCaptured([&] {
        r.convertAsciiToBinary(ascii, binary);
        // The no-data value is printed after the conversion to show that the raster itself now
        // uses -9999, not just the file.
        std::printf("nodata %d\n", r.getNoDataValue());
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output,
              "    > ================================================ \n"
              "        Initializing Ascii raster template:  \n\t\t" +
                  ascii +
                  "\n"
                  "    < \n\n    >   Writing as binary, to: \n\t\t" +
                  binary +
                  "\n"
                  "     ================================================ \nnodata -9999\n");
    const std::vector<float> w = floatsOf(readFile(binary));
    ASSERT_EQ(w.size(), 18u);
    EXPECT_EQ(std::vector<float>(w.begin(), w.begin() + 6), (std::vector<float>{3, 2, 100, 200, 30, -9999}));
    // The read reset the statistics threshold to -1: only cells above 0 count.
    EXPECT_EQ(std::vector<float>(w.begin() + 6, w.begin() + 11), (std::vector<float>{3, 2, 7, 12, 4}));
    // The southern line -5 2 3 now leads, and the empty cell of the northern line has changed from
    // -1 to -9999.
    EXPECT_EQ(std::vector<float>(w.begin() + 12, w.end()), (std::vector<float>{-5, 2, 3, 7, -9999, 0}));
}

TEST_F(Raster2DFilesTest, FileFailuresAndCouplingStubs) {
    // A raster of no-data cells only: the empty triplet list stops the run.
    Raster2D empty(2, 2, -9999, 0.0, 0.0, 30.0);
    const std::string sparse = tmp.file("empty.txt");
    const auto allEmpty = runCaptured([&] { empty.writeSparse(sparse); });
    EXPECT_EQ(allEmpty.status, 1);
    // The triplet list would have 0 rows and 3 columns, one each for row, column and value, and an
    // allocation without rows is what stops the run.
    EXPECT_NE(allEmpty.output.find("Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[0, 3 ]\n"),
              std::string::npos)
        << allEmpty.output;
    {
        // In-process: the six header lines stand before the stop.
        ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
        std::ostringstream text;
        testing::internal::CaptureStdout();
        // In-process the stop appears as a FatalError that can be caught, which leaves the text
        // stream available for inspection afterwards.
        EXPECT_THROW(empty.writeSparse(text), FatalError);
        // Ends the capture begun above and drops the text; the message itself was checked before
        // through runCaptured.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(text.str(),
                  "NCOLS\t2\nNROWS\t2\nXLLCORNER\t0.000000\nYLLCORNER\t0.000000\n"
                  "CELLSIZE\t30.000000\nNODATA_VALUE\t-9999\n");
    }

    struct Case {
        const char* name;
        std::function<void()> body;
        std::string expected;
    };
    const std::string noDir = tmp.file("no/dir/x.bin");
    const std::string missing = tmp.file("missing.txt");
    const std::string tallGrid = tmp.file("tall.asc");
    // Two lines of three cells against 999999999 rows: the cell lines have to be counted before
    // memory is asked for, otherwise the run would end with a memory message or a very large
    // allocation.
    writeFile(tallGrid,
              "NCOLS 3\nNROWS 999999999\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 100\nNODATA_VALUE -9999\n"
              "1 2 3\n4 5 6\n");
    const Case cases[] = {
        {"binary grid cannot be created", [&] { Raster2D(1, 1).saveBinaryGrid(noDir); },
         "Cannot open or find output file " + noDir + ":\n"},
        {"sparse file missing", [&] { Raster2D().readSparseFromFile(missing); },
         "Error when opening " + missing + "\n"},
        // NROWS far beyond the cells of the file: no allocation of 999999999 x 3
        // cells, the header is held against the lines of cells first
        {"ascii grid rows beyond its cells", [&] { Raster2D().readFromFile(tallGrid); },
         "the header and the rows disagree: the header says nrows 999999999, but 2 lines of cells of ncols 3 values "
         "follow it\n"},
    };
    for (const Case& c : cases) {
        const auto outcome = runCaptured(c.body);
        EXPECT_EQ(outcome.status, 1) << c.name;
        EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << c.name << "\n" << outcome.output;
    }

    // The coupling is not part of this system: the raster only reports it.
    Raster2D r(1, 2, -9999, 0.0, 0.0, 30.0);
    r.setValue(0, 1, 5.0);
    const std::string config = tmp.file("none.xml");
    // Both calls return normally and leave the cell at 5. The missing configuration file gives a
    // warning and no stop, and it is reported once, ahead of the receive notice, although both
    // calls get the name.
    const auto received = runCaptured([&] {
        r.receiveViaTDT(config);
        r.sendViaTDT(config);
        std::printf("cell %g\n", r.getValue(0, 1));
    });
    EXPECT_EQ(received.status, 0);
    // The output is compared whole, so the spelling and spacing of the notices are part of the
    // expectation.
    EXPECT_EQ(received.output,
              "Warning: " + config +
                  " not found\n\n"
                  "      ---------------------------------------\n              IGNORING: RECEIVE-TDT\n"
                  "          <-- Comiler flag DO_TDT not set\n      ---------------------------------------\n"
                  "      ---------------------------------------\n                IGNORING send-Raster2D: \n"
                  "                Compiler flag DO_TDT not set!\n      ---------------------------------------\n"
                  "cell 5\n");
}

TEST_F(Raster2DFilesTest, FertiliserTableWithoutRows) {
    std::filesystem::create_directories(tmp.path() / "input" / "dat");
    // A count of 0 is a valid table: the reader must not ask for a first row, and it still reports
    // the 17 columns of the format.
    writeFile(tmp.path() / "input" / "dat" / "scFertiliser.dat", "0\n");
    Raster2D table;
    table.readFertiliserFile();
    EXPECT_EQ(table.getRows(), 0);
    EXPECT_EQ(table.getCols(), 17);
    EXPECT_EQ(table.getValues().rows(), 0);  // no cells
}
