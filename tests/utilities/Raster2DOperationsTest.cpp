// Raster2D: operations on whole maps with small maps of known results.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "MatrixTestSupport.h"
#include "TestSupport.h"
#include "base/SettingsHandler.h"
#include "utilities/Raster2D.h"

using matrix_test::cellsOf;
using matrix_test::makeMatrix;
using matrix_test::runCaptured;
using matrix_test::TempDir;

namespace {

// A raster from rows listed south first (row 0 first).
Raster2D makeRaster(std::initializer_list<std::initializer_list<double>> rowsSouthFirst, int noData = -9999,
                    double xll = 0.0, double yll = 0.0, double cell = 10.0) {
    // The number of columns comes from the first row, so the list needs at least one row, and rows
    // should all have the same length.
    const int nRows = static_cast<int>(rowsSouthFirst.size());
    const int nCols = static_cast<int>(rowsSouthFirst.begin()->size());
    Raster2D r(nRows, nCols, noData, xll, yll, cell);
    int i = 0;
    for (const auto& row : rowsSouthFirst) {
        int j = 0;
        for (double v : row) r.setValue(i, j++, v);
        ++i;
    }
    return r;
}

// Compares values only. Corner, cell size and content id are not part of the result, so tests that
// depend on them check them separately.
std::vector<std::vector<double>> cells(const Raster2D& r) { return cellsOf(r.getValues()); }

// No-data is stored as an ordinary cell value, so this constant can stand both in input maps and
// in expected results. It has to equal the noData default of makeRaster.
constexpr double N = -9999;

}  // namespace

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class Raster2DOperations : public testsupport::FreshRunTest {};
}  // namespace

// Takes a map apart sector by sector and puts it together again. Each part finds its way back
// through its own corner coordinates, so an error in the corner shift of shrink or in the offset
// of joinTotal would show up as misplaced cells.
TEST_F(Raster2DOperations, ShrinkAndJoinTotalRestoreTheCatchmentMap) {
    // A catchment map of two sectors (ids 1 and 2) and no-data around them.
    const Raster2D catchment =
        makeRaster({{N, 1, 1, N, N}, {N, 1, 2, 2, N}, {1, 1, 2, 2, 2}, {N, N, N, 2, N}}, -9999, 100.0, 200.0, 10.0);
    // The copy supplies the dimensions and header of the full map. Emptying it first makes sure
    // that whatever is found in it at the end was written by joinTotal.
    Raster2D joined = catchment;
    joined.setAllEmpty();
    for (double id : {1.0, 2.0}) {
        MatrixDouble positions;
        // findValue fills the list with one (row, col) pair per hit and returns the number of
        // hits: 5 cells for id 1 and 6 for id 2.
        const int n = catchment.findValue(positions, id);
        EXPECT_EQ(n, catchment.countEqual(id));
        Raster2D sector;
        catchment.shrink(sector, positions);
        // The bounding boxes overlap: sector 1 spans rows 0-2 and columns 0-2, which includes
        // cells (1, 2) and (2, 2) of sector 2. The count matches only if shrink copies the listed
        // positions and leaves the rest of the box as no-data.
        EXPECT_EQ(sector.countNonEmpty(), n);
        EXPECT_EQ(sector.getContentId(), Raster2D::CONTENT_NOT_INIT);
        sector.joinTotal(joined);
    }
    EXPECT_EQ(cells(joined), cells(catchment));
    EXPECT_TRUE(joined.isEqual(catchment));
}

TEST_F(Raster2DOperations, ShrinkGivesTheBoundingBoxWithShiftedCorner) {
    Raster2D map(5, 5, -9999, 100.0, 200.0, 10.0);
    map.setValue(1, 2, 7);
    map.setValue(3, 2, 8);
    map.setValue(2, 4, 9);
    // Positions are (row, col) pairs. They span rows 1-3 and columns 2-4, so the part is 3 x 3 and
    // its corner moves to x = 100 + 2 * 10 = 120 and y = 200 + 1 * 10 = 210.
    const MatrixDouble positions = makeMatrix({{1, 2}, {3, 2}, {2, 4}});
    Raster2D part;
    map.shrink(part, positions);
    EXPECT_EQ(part.getRows(), 3);
    EXPECT_EQ(part.getCols(), 3);
    EXPECT_DOUBLE_EQ(part.getXllCorner(), 120.0);
    EXPECT_DOUBLE_EQ(part.getYllCorner(), 210.0);
    // Cells are shifted by the smallest row and column: (1, 2) goes to (0, 0), (2, 4) to (1, 2)
    // and (3, 2) to (2, 0).
    EXPECT_EQ(cells(part), (std::vector<std::vector<double>>{{7, N, N}, {N, N, 9}, {8, N, N}}));

    // A part one cell north and two cells east of the full map's corner.
    Raster2D full(4, 5, -9999, 100.0, 200.0, 10.0);
    Raster2D small(1, 1, -9999, 120.0, 210.0, 10.0);
    small.setValue(0, 0, 3.0);
    // The target cell follows from the corner differences: row (210 - 200) / 10 = 1 and column
    // (120 - 100) / 10 = 2.
    small.joinTotal(full);
    EXPECT_DOUBLE_EQ(full.getValue(1, 2), 3.0);
    EXPECT_EQ(full.countNonEmpty(), 1);
}

TEST_F(Raster2DOperations, JoinAndExtractRefuseWhatDoesNotFit) {
    Raster2D full(2, 2, -9999, 0.0, 0.0, 10.0);
    // Same corner as the full map and small enough to fit, so the cell size is the only thing that
    // can be refused here.
    Raster2D other(1, 1, -9999, 0.0, 0.0, 5.0);
    const auto sizes = runCaptured([&] { other.joinTotal(full); });
    EXPECT_EQ(sizes.status, 1);
    EXPECT_NE(sizes.output.find("Error in <Raster2D::joinTotal()>\nBoth rasters need to have same "
                                "cell size"),
              std::string::npos);

    // Starts at row 1, column 1 of the full map and is two columns wide. The reported 3 is 1 + 2,
    // which exceeds the 2 columns available.
    Raster2D outside(1, 2, -9999, 10.0, 10.0, 10.0);
    const auto beyond = runCaptured([&] { outside.joinTotal(full); });
    EXPECT_EQ(beyond.status, 1);
    EXPECT_NE(beyond.output.find("   -> Max Col: 3\nSTRIKE RETURN TO QUIT"), std::string::npos);

    Raster2D target;
    // Two rows starting at row 1 end at row 2, but the full map has only rows 0 and 1.
    const auto extract = runCaptured([&] { full.extractArea(target, 1, 0, 2, 1); });
    EXPECT_EQ(extract.status, 1);
    EXPECT_NE(extract.output.find("   -> First Row: 1\n   -> Last Row: 2\n"), std::string::npos);
}

TEST_F(Raster2DOperations, ExtractAreaTightAndByCoordinates) {
    Raster2D map =
        makeRaster({{N, N, N, N, N}, {N, 1, 2, 3, N}, {N, 4, N, 6, N}, {N, N, N, N, N}}, -9999, 100.0, 200.0, 10.0);
    map.setContentId(5);
    Raster2D block;
    // The numbers are first row, first column, number of rows and number of columns, not a last
    // row and column. This takes rows 1-2 and columns 0-1, so only y moves, by one cell to 210.
    // Unlike shrink, the content id is carried over to the part.
    map.extractArea(block, 1, 0, 2, 2);
    EXPECT_DOUBLE_EQ(block.getXllCorner(), 100.0);
    EXPECT_DOUBLE_EQ(block.getYllCorner(), 210.0);
    EXPECT_EQ(block.getContentId(), 5);
    EXPECT_EQ(cells(block), (std::vector<std::vector<double>>{{N, 1}, {N, 4}}));

    EXPECT_FALSE(map.isTight());
    Raster2D tight;
    // Cuts off the empty border rows and columns, leaving rows 1-2 and columns 1-3. The no-data
    // cell inside that block stays. Repeating the call on a map that is already tight changes
    // nothing.
    map.extractTight(tight);
    EXPECT_EQ(cells(tight), (std::vector<std::vector<double>>{{1, 2, 3}, {4, N, 6}}));
    EXPECT_TRUE(tight.isTight());
    Raster2D again;
    tight.extractTight(again);
    EXPECT_EQ(cells(again), cells(tight));

    Raster2D byCoordinates;
    // x = 125 lies in the middle of column 2 and y = 210 on the lower edge of row 1. The start
    // falls into the cell that contains the point, and the extents of 20 by 10 then give two
    // columns and one row.
    map.extractAreaByCoordinates(byCoordinates, 100.0 + 2.5 * 10.0, 210.0, 20.0, 10.0);
    EXPECT_EQ(cells(byCoordinates), (std::vector<std::vector<double>>{{2, 3}}));

    MatrixDouble plain;
    // Same argument order as extractArea: one row from row 2, three columns from column 1. No-data
    // arrives in the plain matrix as its number.
    map.extractAreaToMatrix(plain, 2, 1, 1, 3);
    EXPECT_EQ(cellsOf(plain), (std::vector<std::vector<double>>{{4, N, 6}}));
}

TEST_F(Raster2DOperations, SearchesAndCounts) {
    const Raster2D map = makeRaster({{3.7, 3.0, N}, {2.999, 5.0, 3.0}}, -9999);
    // The hits are 3.7 and the two cells of 3.0, while 2.999 is cut to 2 and does not count.
    EXPECT_EQ(map.countEqual(3), 3);    // 3.7 is truncated to 3
    EXPECT_EQ(map.countAtLeast(3), 4);  // not 2.999, never no-data
    EXPECT_EQ(map.countNonEmpty(), 5);
    EXPECT_DOUBLE_EQ(map.sumValues(), 3.7 + 3.0 + 2.999 + 5.0 + 3.0);
    EXPECT_NEAR(map.mean(), (3.7 + 3.0 + 2.999 + 5.0 + 3.0) / 5, 1e-12);
    EXPECT_DOUBLE_EQ(map.getMax(), 5.0);
    EXPECT_DOUBLE_EQ(map.getMax_col(2), 3.0);

    MatrixDouble table;
    map.countDataValues(table);
    // One row per value with its count, in the order in which the values are first met, row by row
    // from the south. Values are not truncated here, so 3.7 and 3.0 remain separate entries.
    EXPECT_EQ(cellsOf(table), (std::vector<std::vector<double>>{{3.7, 1}, {3.0, 2}, {2.999, 1}, {5.0, 1}}));
    MatrixDouble distinct;
    map.distinctValues(distinct);
    EXPECT_EQ(cellsOf(distinct), (std::vector<std::vector<double>>{{3.7}, {3.0}, {2.999}, {5.0}}));

    MatrixDouble corners;
    map.findMinMax(corners);
    // These are index limits of the cells with data, not values: first the lowest and highest row,
    // then the lowest and highest column.
    EXPECT_EQ(cellsOf(corners), (std::vector<std::vector<double>>{{0, 1}, {0, 2}}));

    Raster2D marks;
    MatrixDouble positions;
    // The hit is marked with 1 in a raster that otherwise holds no-data, so its non-empty count
    // equals the number of hits.
    EXPECT_EQ(map.findCellsWithValue(marks, positions, 5.0), 1);
    EXPECT_DOUBLE_EQ(marks.getValue(1, 1), 1.0);
    EXPECT_EQ(marks.countNonEmpty(), 1);

    // The linear index runs along the rows: with 3 columns, 4 is row 1, column 1. Below, 7 is row
    // 2, column 1.
    EXPECT_DOUBLE_EQ(map.getValueByIndex(4), 5.0);
    Raster2D wide(3, 3);
    wide.setValueByIndex(7, 9.0);
    EXPECT_DOUBLE_EQ(wide.getValue(2, 1), 9.0);

    const Raster2D empty = makeRaster({{N, N}}, -9999);
    // Without data, mean prints a message and returns -1 instead of ending the run. Printing the
    // result inside the captured body puts it into the same output as the message.
    const auto noMean = runCaptured([&] { std::printf("%g\n", empty.mean()); });
    EXPECT_NE(noMean.output.find("Mean cannot be computed, no entries found in matrix"), std::string::npos);
    EXPECT_NE(noMean.output.find("\n-1\n"), std::string::npos);
}

TEST_F(Raster2DOperations, FindMaxNotTrueSkipsFlaggedRows) {
    const Raster2D column = makeRaster({{5}, {9}, {9}, {3}});
    // The flags form one row with an entry per raster row. Row 1 is flagged, so the equal maximum
    // in row 2 is found, and the result is its row index.
    EXPECT_EQ(column.findMaxNotTrue(0, makeMatrix({{0, 1, 0, 0}})), 2);
    // With all rows flagged the result is 0 as well, so a result of 0 alone does not tell a hit in
    // row 0 from no candidate at all.
    EXPECT_EQ(column.findMaxNotTrue(0, makeMatrix({{1, 1, 1, 1}})), 0);
    const auto wrong = runCaptured([&] { column.findMaxNotTrue(0, makeMatrix({{0, 0}})); });
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.output.find("Error in <Raster2D::findMaxNotTrue>\nInconsistent dimensions"), std::string::npos);
}

TEST_F(Raster2DOperations, RecodingAndLandUseTranslation) {
    const Raster2D source = makeRaster({{1, 2}, {N, 7}}, -9999);
    Raster2D recoded;
    // Old and new codes are paired by position, whether the list is a row or a column. Listing
    // -9999 makes no-data recodable, here to -1, while the unlisted 7 becomes no-data.
    recoded.recode(source, makeMatrix({{1, 2, -9999}}), makeMatrix({{10}, {20}, {-1}}));
    EXPECT_EQ(cells(recoded), (std::vector<std::vector<double>>{{10, 20}, {-1, N}}));
    Raster2D inPlace = source;
    // Source and target are the same object, so recode must not lose source values before it has
    // read them.
    inPlace.recode(inPlace, makeMatrix({{1, 2, -9999}}), makeMatrix({{10}, {20}, {-1}}));
    EXPECT_EQ(cells(inPlace), cells(recoded));

    const Raster2D landUse = makeRaster({{5, 6}, {N, 5}}, -9999);
    // Two lookups in a row: land use 5 in column 1 leads to the activity in column 2, and that
    // activity leads to the crop code in the second table. Both rows match 5, and the expected 8
    // shows that the later one, 51, decides. Land use 6 has no activity and becomes no-data.
    const MatrixDouble activities = makeMatrix({{0, 5, 50}, {0, 5, 51}});
    const MatrixDouble crops = makeMatrix({{50, 7}, {51, 8}});
    Raster2D wasim;
    wasim.translateLuse(landUse, activities, crops);
    EXPECT_EQ(cells(wasim), (std::vector<std::vector<double>>{{8, N}, {N, 8}}));
    Raster2D translatedInPlace = landUse;
    translatedInPlace.translateLuse(translatedInPlace, activities, crops);
    EXPECT_EQ(cells(translatedInPlace), cells(wasim));
}

TEST_F(Raster2DOperations, CellByCellCombinationsCarryNoData) {
    const Raster2D a = makeRaster({{6, 4, N}, {2, 8, 1}}, -9999);
    const Raster2D b = makeRaster({{3, N, 1}, {0, 2, 1e-7}}, -9999);
    struct Case {
        void (Raster2D::*op)(const Raster2D&, const Raster2D&);
        std::vector<std::vector<double>> expected;
    };
    // No-data in either operand gives no-data in the result. Division also gives no-data for a
    // divisor of 0 and for the tiny 1e-7, so 2 / 0 and 1 / 1e-7 both end as N, while 6 / 3 gives
    // 2.
    const Case cases[] = {
        {&Raster2D::subtractElementwise, {{3, N, N}, {2, 6, 1 - 1e-7}}},
        {&Raster2D::addElementwise, {{9, N, N}, {2, 10, 1 + 1e-7}}},
        {&Raster2D::multiplyElementwise, {{18, N, N}, {0, 16, 1e-7}}},
        {&Raster2D::divideElementwise, {{2, N, N}, {N, 4, N}}},
    };
    for (const Case& c : cases) {
        // Starts without dimensions, so each operation has to size its result from the operands.
        Raster2D result;
        (result.*c.op)(a, b);
        EXPECT_EQ(cells(result), c.expected);
    }

    Raster2D diff;
    diff.gisStruct_diff(a, b);
    EXPECT_EQ(cells(diff), (std::vector<std::vector<double>>{{3, N, N}, {2, 6, 1 - 1e-7}}));
    const Raster2D zeroFirst = makeRaster({{0, 4}}, -9999);
    const Raster2D second = makeRaster({{1, 2}}, -9999);
    Raster2D relative;
    // The difference is divided by the first raster: (4 - 2) / 4 = 0.5. Where the first raster is
    // 0 the result is no-data.
    relative.gisStruct_diffRelative(zeroFirst, second);
    EXPECT_EQ(cells(relative), (std::vector<std::vector<double>>{{N, 0.5}}));
    const auto sizes = runCaptured([&] { relative.gisStruct_diff(a, second); });
    EXPECT_EQ(sizes.status, 1);
    EXPECT_NE(sizes.output.find("Raster2D-dimensionen nicht identisch"), std::string::npos);
}

TEST_F(Raster2DOperations, ComparisonsReportDifferences) {
    const Raster2D a = makeRaster({{1, 2}}, -9999, 0, 0, 10);
    Raster2D b = a;
    EXPECT_TRUE(a.compareHeaders(b));
    EXPECT_TRUE(a.isEqual(b));
    b.setValue(0, 1, 2.5);
    // isEqual does more than return false: it prints the differing cell and the sum of
    // differences, here |2 - 2.5| = 0.5. The trailing 0 in the expected text is the returned
    // result.
    const auto printed = runCaptured([&] { std::printf("%d\n", a.isEqual(b) ? 1 : 0); });
    EXPECT_NE(printed.output.find("   Different: row 0   col: 1   ValOrig: 2   ValPassed: 2.5"), std::string::npos);
    EXPECT_NE(printed.output.find(" COMPARING FILES: Sum of differences is: 0.5\n0\n"), std::string::npos);
    // A shift of 1e-6 separates the two header checks: compareHeaders rejects it, checkHeader
    // tolerates it.
    b.setXllCorner(0.000001);
    EXPECT_FALSE(a.compareHeaders(b));
    EXPECT_TRUE(a.checkHeader(b));  // corners within 1e-5
    b.setCellsize(5);
    EXPECT_FALSE(a.checkHeader(b));
}

TEST_F(Raster2DOperations, RefinementPatternsAndRescaling) {
    const Raster2D coarse = makeRaster({{1, N}, {3, 4}}, -9999, 0, 0, 20);
    Raster2D fineTemplate(4, 4, -9999, 0.0, 0.0, 10.0);
    Raster2D fine;
    // Returns the ratio of the cell sizes, 20 / 10 = 2. Each coarse cell fills a 2 x 2 block of
    // the template, and a coarse no-data cell leaves its whole block as no-data.
    EXPECT_DOUBLE_EQ(fine.refineFrom(coarse, fineTemplate, makeMatrix({{0, 1}})), 2.0);
    EXPECT_EQ(cells(fine), (std::vector<std::vector<double>>{{1, 1, N, N}, {1, 1, N, N}, {3, 3, 4, 4}, {3, 3, 4, 4}}));

    Raster2D base(3, 4, -9999, 10.0, 20.0, 30.0);
    Raster2D mask(3, 4, -9999, 10.0, 20.0, 30.0);
    mask.setValue(2, 3, 1.0);
    Raster2D expanded;
    // Each cell is split into 2 x 2 by the pattern, so 3 x 4 cells of 30 become 6 x 8 cells of 15
    // with an unchanged corner. Only masked cells receive the pattern: (2, 3) covers rows 4-5 and
    // columns 6-7, and the last pattern value, 4, lands at (5, 7).
    EXPECT_DOUBLE_EQ(expanded.expandPattern(base, mask, makeMatrix({{1, 2}, {3, 4}})), 2.0);
    EXPECT_EQ(expanded.getRows(), 6);
    EXPECT_EQ(expanded.getCols(), 8);
    EXPECT_DOUBLE_EQ(expanded.getCellsize(), 15.0);
    EXPECT_DOUBLE_EQ(expanded.getXllCorner(), 10.0);
    EXPECT_DOUBLE_EQ(expanded.getValue(5, 7), 4.0);
    EXPECT_EQ(expanded.countNonEmpty(), 4);
    // Adds to the values already there under the same mask, so (5, 7) becomes 4 + 1 = 5.
    expanded.addPattern(mask, makeMatrix({{1, 1}, {1, 1}}));
    EXPECT_DOUBLE_EQ(expanded.getValue(5, 7), 5.0);

    // Coarse grid 2 x 2 of 20 m; fine link raster of 10 m naming coarse cells by
    // linear index in a grid of 2 columns.
    TempDir tmp;  // the link raster is written to the working directory
    // Link value 3 means row 3 / 2 = 1 and column 3 % 2 = 1, hence coarse value 4. A target cell
    // becomes no-data in two ways: the link itself is no-data, as at (1, 1), or it names an empty
    // coarse cell, as index 1 does.
    const Raster2D link = makeRaster({{0, 0, 1, 1}, {0, N, 1, 1}, {2, 2, 3, 3}, {2, 2, 3, 3}}, -9999, 0, 0, 10);
    Raster2D target;
    coarse.rescale_C2f(link, 0, 0, target);
    EXPECT_EQ(cells(target),
              (std::vector<std::vector<double>>{{1, 1, N, N}, {1, N, N, N}, {3, 3, 4, 4}, {3, 3, 4, 4}}));
    // 100 / 30 is not a whole number. The function reports this and returns, and the target stays
    // without data, which the line printed afterwards shows.
    const Raster2D wrongLink = makeRaster({{0}}, -9999, 0, 0, 30);
    const Raster2D coarse100 = makeRaster({{1}}, -9999, 0, 0, 100);
    Raster2D untouched;
    const auto notWhole = runCaptured([&] {
        coarse100.rescale_C2f(wrongLink, 0, 0, untouched);
        std::printf("empty %d\n", untouched.countNonEmpty());
    });
    EXPECT_NE(notWhole.output.find("Inconsistency in function <rescale_C2f>"), std::string::npos);
    EXPECT_NE(notWhole.output.find("empty 0\n"), std::string::npos);
}

TEST_F(Raster2DOperations, PositionListsScalingAndCopies) {
    Raster2D map = makeRaster({{1, 2, N}, {4, 5, 6}}, -9999);
    MatrixDouble values;
    // The values come back as a single row in the order of the position list, not in map order.
    map.getValuesAt(makeMatrix({{1, 2}, {0, 0}}), values);
    EXPECT_EQ(cellsOf(values), (std::vector<std::vector<double>>{{6, 1}}));
    // The third column of each entry is compared with the last argument: 3 differs from 9, so (0,
    // 0) is set to 0.5, while the entry with 9 leaves (0, 1) alone.
    map.setCellsUnless(makeMatrix({{0, 0, 3}, {0, 1, 9}}), 0.5, 9);
    EXPECT_DOUBLE_EQ(map.getValue(0, 0), 0.5);
    EXPECT_DOUBLE_EQ(map.getValue(0, 1), 2.0);
    // Triplets are row, column and value. Scaling afterwards doubles the data cells, for example
    // -2 to -4, but must leave no-data at -9999.
    map.setFromTriplets(makeMatrix({{1, 0, -2}}));
    map.scale(2.0);
    EXPECT_EQ(cells(map), (std::vector<std::vector<double>>{{1, 4, N}, {-4, 10, 12}}));
    EXPECT_EQ(map.zeroSmallValues(1.0), 1);

    Raster2D copy;
    map.copyTo(copy);
    EXPECT_EQ(cells(copy), cells(map));
    EXPECT_EQ(copy.getContentString(), "noname");
}

TEST_F(Raster2DOperations, TranslateValueBranches) {
    const Raster2D map = makeRaster({{1}}, -9999);
    const MatrixDouble oldCodes = makeMatrix({{1, 2}});
    struct Case {
        int value;
        MatrixDouble newCodes;
        std::string printed;  // the trace, then the result
    };
    // The position of the value in the old codes selects the new code, from a row or a column
    // alike. An unknown value gives position -1 and -9999, and a table with more than one row and
    // column gives 0. Neither ends the run, so the status stays 0.
    const Case cases[] = {
        {2, makeMatrix({{10, 20}}), "VALUE orig: 2     POS: 1     target: 20|20\n"},
        {2, makeMatrix({{10}, {20}}), "VALUE orig: 2     POS: 1     target: 20|20\n"},
        {5, makeMatrix({{10, 20}}),
         "COULD NOT FIND VALUE in vOrig!\nVALUE orig: 5     POS: -1     target: -9999|-9999\n"},
        {2, makeMatrix({{10, 20}, {30, 40}}),
         "The target vector is ambiguous!\n Dimensions: [2, 2].\n At least one should be <1>\n"
         "VALUE orig: 2     POS: 1     target: 0|0\n"},
    };
    for (const Case& c : cases) {
        const auto outcome = runCaptured([&] {
            const double v = map.translateValue(c.value, oldCodes, c.newCodes);
            std::printf("|%g\n", v);
        });
        EXPECT_EQ(outcome.status, 0);
        // The whole output is compared, so a change in the trace text breaks this test even if the
        // result is right.
        EXPECT_EQ(outcome.output, c.printed);
    }
}

TEST_F(Raster2DOperations, TightnessIndexReadsCopiesAndPrints) {
    struct Case {
        const char* name;
        Raster2D map;
        bool tight;
    };
    // A map is tight if its first and last row and its first and last column each hold some data.
    // The interior does not matter, so four filled corners are enough.
    const Case cases[] = {
        {"corners hold data", makeRaster({{1, N, 2}, {N, N, N}, {3, N, 4}}), true},
        {"column 0 empty", makeRaster({{N, 1, 2}, {N, 3, 4}}), false},
        {"top row empty", makeRaster({{1, 2}, {N, N}}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.map.isTight(), c.tight) << c.name;
    // The constructor with two arguments takes columns first, whereas the one with no-data, corner
    // and cell size takes rows first.
    const Raster2D noRows(3, 0);  // 3 columns, 0 rows: no cells
    EXPECT_EQ(noRows.getRows(), 0);
    bool tight = false;
    EXPECT_EQ(testsupport::capturedStdout([&] { tight = noRows.isTight(); }),
              "Requested <Raster2D::isTight()> to empty gis\n");
    EXPECT_TRUE(tight);

    const Raster2D three = makeRaster({{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
    EXPECT_DOUBLE_EQ(three.getValueByIndex(7), 7.0);  // cell (2, 1)

    Raster2D source = makeRaster({{1, 2, 3}, {4, 5, 6}}, -9999, 100.0, 200.0, 30.0);
    Raster2D copy;
    source.copyTo(copy);
    EXPECT_EQ(cells(copy), cells(source));
    EXPECT_DOUBLE_EQ(copy.getXllCorner(), 100.0);
    EXPECT_DOUBLE_EQ(copy.getYllCorner(), 200.0);
    EXPECT_DOUBLE_EQ(copy.getCellsize(), 30.0);

    // extractArea always reports the corrected header of the part.
    Raster2D part;
    // One row from row 1 and two columns from column 0, so the printed y is 200 + 1 * 30 = 230
    // while x stays at 100.
    const std::string printed = testsupport::capturedStdout([&] { source.extractArea(part, 1, 0, 1, 2); });
    EXPECT_NE(printed.find("Corrected, absolute header\n     HEADER:\n               Num Cols: 2\n"
                           "               Num Rows: 1\n               xcoord  : 100\n"
                           "               ycoord  : 230\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(cells(part), (std::vector<std::vector<double>>{{4, 5}}));
}

TEST_F(Raster2DOperations, FailuresOfMaximaAndShrink) {
    const Raster2D map = makeRaster({{1, 2}, {3, 4}});
    struct Case {
        const char* name;
        std::function<void()> body;
        std::string expected;
    };
    // An index above the count is caught by the function's own check, which names the count and
    // the index. An index equal to the count passes that check and is stopped at the cell access
    // instead, hence the different message for getMax_row(2).
    const Case cases[] = {
        {"getMax_row above rows", [&] { map.getMax_row(3); },
         "Error when accessing Raster2D row <Raster2D::getMax_row>:\nMatrix has only <2> rows, accessing <3>"},
        {"getMax_col above cols", [&] { map.getMax_col(3); },
         "Error when accessing Raster2D row <Raster2D::getMax_col>:\nMatrix has only <2> cols, accessing <3>"},
        {"getMax_row at the count", [&] { map.getMax_row(2); }, "Raster2D - requesting data OUT OF RANGE: \n"},
        {"shrink without positions",
         [&] {
             Raster2D target;
             map.shrink(target, MatrixDouble());
         },
         "Error in sector map. Cannot extract file for sector.\nCould be that sector has continuous numbering  0 1 "
         "2 3 4 \n but Region-File assigns different gisIDs\nThis function searches the SectorMap for the ID "
         "that is given in the region table!\n\n Probably error soon...\n"},
    };
    for (const Case& c : cases) {
        const auto outcome = runCaptured(c.body);
        EXPECT_EQ(outcome.status, 1) << c.name;
        EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << c.name << "\n" << outcome.output;
    }
    // A raster without a header: the warning, and the operation goes on.
    const auto warned = runCaptured([] {
        // Created without dimensions or header, unlike the target, which may be empty because
        // shrink fills it.
        const Raster2D never;
        Raster2D target;
        never.shrink(target, makeMatrix({{0, 0}}));
    });
    EXPECT_NE(warned.output.find("\n  Warning in function: < Raster2D::shrink>\n"
                                 "  Function executed on raster that was not initialized!\n\n"),
              std::string::npos)
        << warned.output;
}
