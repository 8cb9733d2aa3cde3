/*
 * Checks ldscape as a bare grid: a test allocates rows and columns, writes contents by row, column
 * and content number, deletes some cells, then compares what reads, file and raster output or a
 * stop give back. A deleted cell reads as -1, while a write to it stops.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "landscape/LandscapeTestSupport.h"
#include "landscape/ldscape.h"
#include "utilities/Raster2D.h"

using testsupport::fatalMessageOf;

namespace {
class LandscapeGridTest : public landscapetest::LandscapeTest {};
}  // namespace

TEST_F(LandscapeGridTest, CellsWithinARadiusGiveEachPositiveValueOnce) {
    ldscape one(settings(), 0, 0);
    one.allocateGrid(1, 1);
    one.setValueInCell(0, 0, 8, 0, 4);
    EXPECT_EQ(one.getCellsWithinRadius(0, 0, 5, 8), (std::vector<int>{4}));

    ldscape grid(settings(), 0, 0);
    grid.allocateGrid(3, 3);
    // The centre holds 2. Read row by row, radius 1 meets 2, 3, 2, 0, 3; the repeats and the 0
    // drop out, which leaves 2 and 3 in the order they were first met.
    const int users[3][3] = {{9, 2, 7}, {3, 2, 0}, {8, 3, -1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) grid.setValueInCell(r, c, 8, 0, users[r][c]);
    // Radius 1 around the centre: the centre and its four edge neighbours.
    EXPECT_EQ(grid.getCellsWithinRadius(1, 1, 1, 8), (std::vector<int>{2, 3}));
    // Without (0, 1) the 2 is first met at the centre, after the 3 at (1, 0).
    grid.deleteCell(0, 1);
    EXPECT_EQ(grid.getCellsWithinRadius(1, 1, 1, 8), (std::vector<int>{3, 2}));
    // A radius beyond the grid takes the whole grid, up to the largest int.
    for (const int radius : {3, 1000, 2147483647}) {
        // The largest int plus a centre row of 1 overflows int, so the search window has to be cut
        // to the grid without forming that sum.
        EXPECT_EQ(grid.getCellsWithinRadius(1, 1, radius, 8), (std::vector<int>{9, 7, 3, 2, 8})) << radius;
        EXPECT_EQ(grid.getCellsWithinRadius(2, 2, radius, 8), (std::vector<int>{9, 7, 3, 2, 8})) << radius;
    }
}

TEST_F(LandscapeGridTest, MissingCellsReadAsMinusOneAndTheCheckedReadLeavesAWarning) {
    ldscape grid(settings(), 1, 2);
    grid.allocateGrid(2, 2);
    grid.deleteCell(1, 1);
    EXPECT_FALSE(grid.isCellInitialized(1, 1));
    EXPECT_EQ(grid.getValueInCell(1, 1, 2), -1.0);
    EXPECT_EQ(logText(), "");
    const std::string out =
        testsupport::capturedStdout([&] { EXPECT_EQ(grid.getValueInCellChecked(1, 1, 2, 0), -1.0); });
    EXPECT_EQ(out, "Error when accessing grid. Cell not initialized!\n");
    EXPECT_NE(logText().find("cell (1 - 1) not initialized"), std::string::npos);
    EXPECT_EQ(fatalMessageOf([&] { grid.setValueInCell(1, 1, 2, 0, 3.0); }),
              "Error in <ldscape::setValueInCell>\nAssigning content: " + getContentName(2) +
                  "\nCell (1 - 1) not initialized!\n");
    EXPECT_EQ(fatalMessageOf([&] { grid.getUserDefinedValueInCell(1, 1, 0); }),
              "Error in <ldscape::getUserDefinedValueInCell>\nRetrieving user defined content with index: 0\nCell (1 "
              "- 1) not initialized!\n");
}

TEST_F(LandscapeGridTest, FilesAndRastersCarryOneContentOfEveryCell) {
    ldscape grid(settings(), 0, 0);
    grid.allocateGrid(2, 2);
    grid.setValueInCell(0, 1, 2, 0, 3.7);
    grid.deleteCell(1, 0);
    const std::string name = (dir / "soil.txt").string();
    std::FILE* f = std::fopen(name.c_str(), "w");
    grid.writeContentToFile(f, 2);
    std::fclose(f);
    // Row order: (0, 0) unset, (0, 1) with 3.7 cut to 3, (1, 0) deleted, (1, 1) unset. Unset and
    // deleted cells look alike in the file.
    EXPECT_EQ(testsupport::readFile(name), "\n-1\n3\n-1\n-1\n");

    s().setPlotSize(2.5);
    Raster2D raster;
    grid.exportContentToRaster(2, raster);
    EXPECT_EQ(raster.getRows(), 2);
    EXPECT_EQ(raster.getCols(), 2);
    EXPECT_EQ(raster.getContentId(), 2);
    EXPECT_EQ(raster.getValue(0, 1), 3.0);
}

TEST_F(LandscapeGridTest, FarmsteadRegisterAnswersForPlaceholdersAndCells) {
    ldscape grid(settings(), 0, 0);
    grid.allocateGrid(2, 3);
    grid.setValueInCell(1, 2, 0, 0, 42);
    grid.setValueInCell(1, 2, 5, 0, 3);
    grid.addFarmsteadCell(-1, -1);
    grid.addFarmsteadCell(-1, -1);
    // The column comes first here: (2, 1) is the cell at row 1, column 2 filled above. The order
    // of these calls gives the agent index, so the two placeholders take 0 and 1.
    grid.addFarmsteadCell(2, 1);
    EXPECT_EQ(grid.getFarmIdOfAgentCell(0), 0);
    EXPECT_EQ(grid.getFarmIdOfAgentCell(1), -1);
    EXPECT_EQ(grid.getFarmIdOfAgentCell(2), 42);
    EXPECT_EQ(grid.getValueOfAgentCell(0, 5), -1);
    EXPECT_EQ(grid.getValueOfAgentCell(2, 5), 3);
    EXPECT_EQ(grid.getCellOfAgent(2), std::make_pair(1, 2));
    // Content 3 was not set in this cell. A placeholder answers -1, but a real cell without the
    // value stops.
    EXPECT_EQ(fatalMessageOf([&] { grid.getValueOfAgentCell(2, 3); }),
              "Error in <sector::createAgentsInSector>\nCannot find data for agentID[2] in grid\n");
}

TEST_F(LandscapeGridTest, LinksGivenAfterTheGridReachEveryCell) {
    landscapetest::FakeSector sector;
    ldscape grid(settings(), 0, 0);
    grid.allocateGrid(1, 2);
    // The cells exist already, so the links have to be passed on to them; FakeSector adds 100 to
    // column 1 and 200 to row 0.
    grid.setSectorLinks(&sector);
    EXPECT_EQ(grid.getCell(0, 1)->getGlobalCol(), 101);
    EXPECT_EQ(grid.getCell(0, 1)->getGlobalRow(), 200);
}
