// The irrigation sector: construction, seed and ids, inflow shares, the
// landscape built from a sector map, contents and areas, coupling values,
// raster exports and the map file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "WaterTestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

using testsupport::capturedStdout;
using testsupport::fatalMessageOf;
using water_test::irrigatedSettings;
using water_test::makeRaster;
using water_test::N;

namespace {

// Checks a single sector step by step, mostly without a catchment around it. A test builds the
// sector from a WaterSettings value, gives it a grid with a sector map and only then loads
// contents into the cells, since the grid decides which cells exist. Results are read back through
// getters, rasters, captured standard output or a written file. Errors that end the run are caught
// by the test support and compared by message or exit status. The run settings behind s() and the
// global time handler are shared state that sectors read besides their own WaterSettings.
class SectorTest : public testsupport::TempDirTest {
protected:
    SectorTest() : TempDirTest("tevra_sector", true) {}
    void SetUp() override {
        // Sends the files a sector writes into the temporary directory. The simulation name shows
        // up in expected texts below, such as Stub01Start.map and StubRegion.dat, so changing it
        // breaks those comparisons.
        s().setOUTDIR(dir.string());
        s().setSimulationName("Stub");
    }

    // Catchment id 0 and null pointers are enough for tests of one sector. The parameter hides the
    // global function of the same name, hence ::settings(). The returned sector is constructed
    // directly in the caller's variable, so no copy or move of it takes place.
    static sector makeSector(const WaterSettings& settings, scuenca* catchment = nullptr, int number = 0) {
        return sector("North", 0, catchment, number, nullptr, nullptr, nullptr, nullptr, ::settings(),
                      globalTimeHandler, settings);
    }
};

// Builds a matrix of one row, the form in which setInflows takes both the shares and the maximum
// quantities. The number of values sets the number of columns, which lets a test pass a row that
// is too short.
MatrixDouble row(std::initializer_list<double> values) {
    MatrixDouble m(1, static_cast<int>(values.size()));
    int j = 0;
    for (double v : values) m.setValue(0, j++, v);
    return m;
}

// Builds an inflow table with one row per inflow: the id in column 0 and twelve further columns
// for the months. Only the ids are filled in, because the tests using it look at nothing else.
MatrixDouble inflowTable(std::initializer_list<double> ids) {
    MatrixDouble m(static_cast<int>(ids.size()), 13);
    int i = 0;
    for (double id : ids) m.setValue(i++, 0, id);
    return m;
}

}  // namespace

TEST_F(SectorTest, ConstructionSizesWhatTheSettingsAskFor) {
    struct Case {
        const char* name;
        int withIrrigation;
        int numInflows;
        // Number of inflow entries the loop below may read. It is 0 for the dry region although
        // that case asks for three inflows, because without irrigation there are no entries to
        // check.
        std::size_t inflowEntries;
        int methodColumns;
        // Only its being above 0 matters here: it decides whether the delivered rights of a month
        // are queried at all.
        int monthColumns;
    };
    const Case cases[] = {
        {"dry region", 0, 3, 0, 0, 0},
        {"irrigation without inflows", 1, 0, 0, 10, 2},
        {"irrigation with three inflows", 1, 3, 3, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterSettings settings = irrigatedSettings();
        settings.withIrrigation = c.withIrrigation;
        settings.numInflows = c.numInflows;
        const sector sec("North", 2, nullptr, 5, nullptr, nullptr, nullptr, nullptr, ::settings(), globalTimeHandler,
                         settings);
        EXPECT_EQ(sec.getName(), "North");
        EXPECT_EQ(sec.getCatchmentID(), 2);
        EXPECT_EQ(sec.getSectorNumber(), 5);
        // The count stays 0 even where the settings give three inflows. The settings only size the
        // storage; setInflows sets the count.
        EXPECT_EQ(sec.getNumberOfInflows(), 0);
        EXPECT_EQ(sec.getHectares(), 0.0);
        EXPECT_EQ(sec.getNumberOfAgents(), 0);
        EXPECT_EQ(sec.toGlobalRow(0), 0);
        // An efficiency of 1 means no canal losses. The reuse coefficient of 0 is a "not yet
        // computed" value, and the agents' supply stops the run if it is still 0.
        EXPECT_EQ(sec.getCanalEfficiency(), 1.0);
        EXPECT_EQ(sec.getReUseCoefficient(), 0.0);
        for (int t = 0; t < 3; ++t) EXPECT_EQ(sec.getCountAt(t), 0);
        for (std::size_t i = 0; i < c.inflowEntries; ++i) {
            // Both -1 values mark an entry that is sized but not yet filled, which differs from a
            // real share of 0.
            EXPECT_EQ(sec.getInflowIdAt(static_cast<int>(i)), -1);
            EXPECT_EQ(sec.getInflowShareAt(static_cast<int>(i)), -1.0);
        }
        if (c.monthColumns > 0) {
            EXPECT_EQ(sec.getMonthlyDeliveredRights(1), 0.0);
        }
    }
}

TEST_F(SectorTest, IrrigatedSectorTracesItsZeroedWaterValues) {
    s().setTestFlag(31);
    // The constructor itself prints the trace, so building the sector and dropping it at once is
    // enough. The dry sector below prints nothing under the same flag because it has no water
    // values to set to zero.
    EXPECT_EQ(capturedStdout([] { const sector sec = makeSector(irrigatedSettings()); }), "Setting U_j to zero:\n");
    WaterSettings dry = irrigatedSettings();
    dry.withIrrigation = 0;
    EXPECT_EQ(capturedStdout([&] { const sector sec = makeSector(dry); }), "");
}

TEST_F(SectorTest, SeedIsStoredNegativeAndIdsShareOneField) {
    sector sec = makeSector(irrigatedSettings());
    // Three cases: 0 is replaced by the default -2502, a positive seed is negated (17 becomes
    // -17), and a negative seed is kept. The stored seed is therefore below zero in each of them.
    for (const auto& [given, stored] : {std::pair{0, -2502}, {17, -17}, {-5, -5}}) {
        sec.setSectorSeed(given);
        EXPECT_EQ(sec.getSectorSeed(), stored) << given;
    }
    // Both setters write the same field, so the later call wins whichever getter is used: 42 is
    // set as GIS id and read as id, then 43 the other way round.
    sec.setGisId(42);
    EXPECT_EQ(sec.getId(), 42);
    sec.setId(43);
    EXPECT_EQ(sec.getGisId(), 43);
}

TEST_F(SectorTest, InflowSharesAndIdsAreInstalledAndReadBack) {
    sector sec = makeSector(irrigatedSettings());
    // The first row holds the sector's shares and the second the maximum quantities. Until
    // setInflowIds is called, each inflow's id is simply its index: 0, 1, 2.
    sec.setInflows(row({0.5, 0, 0.25}), row({10, 20, 30}));
    EXPECT_EQ(sec.getNumberOfInflows(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sec.getInflowIdAt(i), i);
    EXPECT_EQ(sec.getInflowShareAt(0), 0.5);
    EXPECT_EQ(sec.getInflowShareAt(1), 0.0);
    EXPECT_EQ(sec.getInflowShareAt(2), 0.25);
    EXPECT_EQ(sec.getMaxQuantInflowAt(2), 30.0);

    // Ids come from column 0 as doubles and are cut to whole numbers, so 204.9 becomes 204 and is
    // not rounded to 205. The shares installed before stay as they are.
    sec.setInflowIds(inflowTable({101, 204.9, 307}));
    EXPECT_EQ(sec.getInflowIdAt(0), 101);
    EXPECT_EQ(sec.getInflowIdAt(1), 204);
    EXPECT_EQ(sec.getInflowIdAt(2), 307);
    EXPECT_EQ(sec.getInflowShareAt(2), 0.25);

    // The table must have one row per inflow of the sector. Two rows against three inflows stop
    // the run, and the message gives both counts and the region file that holds the expected one.
    EXPECT_EQ(fatalMessageOf([&] {
                  sec.setInflowIds(inflowTable({1, 2}));
              }),
              "Error: Sector[0][0] receives inconsistent info\nnumInflowsInSector[3] -- numInflowsInMatrix[2]\nThe "
              "inflow table has 2 inflows (rows); the region file .//input/dat/StubRegion.dat gives 3 (Number "
              "Inflows)\n");
}

TEST_F(SectorTest, InflowReportOnlyUnderItsTestFlag) {
    sector sec = makeSector(irrigatedSettings(), nullptr, 4);
    // The same call is made twice, first without the flag, to show that the report depends on the
    // flag alone and not on the data.
    EXPECT_EQ(capturedStdout([&] { sec.setInflows(row({0.5, 0, 0.25}), row({1, 1, 1})); }), "");
    s().setTestFlag(31);
    EXPECT_EQ(capturedStdout([&] {
                  // Each line holds the sector number, the index, the id and the share. Index and
                  // id agree here because no inflow table has been read, and the inflow with share
                  // 0 is still listed.
                  sec.setInflows(row({0.5, 0, 0.25}), row({1, 1, 1}));
              }),
              "INFLOWS INTO SECTOR [ 4]\nSector\tInflowIndex\tInflowID\tSectorShare\n4\t0\t0\t0.5\n4\t1\t1\t0\n"
              "4\t2\t2\t0.25\n");
}

TEST_F(SectorTest, CountInflowsSkipsEmptyShares) {
    sector sec = makeSector(irrigatedSettings());
    // The -1 in the middle is the same value an unfilled entry has. The recount leaves it out, so
    // three entries give a count of 2.
    sec.setInflows(row({0.5, -1, 0.25}), row({1, 1, 1}));
    sec.countInflows();
    EXPECT_EQ(sec.getNumberOfInflows(), 2);
}

TEST_F(SectorTest, ShortShareVectorStopsTheRun) {
    sector sec = makeSector(irrigatedSettings());
    // The settings give three inflows and the row has two shares. The run ends with status 1
    // instead of leaving the third share unset.
    EXPECT_EQ(testsupport::runCaptured([&] { sec.setInflows(row({0.5, 0.1}), row({1, 1, 1})); }).status, 1);
}

TEST_F(SectorTest, CoordinatesConvertBothWays) {
    sector sec = makeSector(irrigatedSettings());
    // Global position is local position plus offset. With offsets 3 and 7, global row 5 is local
    // row 2, global column 7 is local column 0, and local column 1 is global column 8.
    sec.setRowOffset(3);
    sec.setColumnOffset(7);
    EXPECT_EQ(sec.toLocalRow(5), 2);
    EXPECT_EQ(sec.toLocalColumn(7), 0);
    EXPECT_EQ(sec.toGlobalColumn(1), 8);
    // The range deliberately goes below the offsets, where local values turn negative. The
    // conversion must neither clamp nor check bounds, or the round trip would fail there.
    for (int r = -2; r < 12; ++r) {
        EXPECT_EQ(sec.toGlobalRow(sec.toLocalRow(r)), r);
        EXPECT_EQ(sec.toGlobalColumn(sec.toLocalColumn(r)), r);
    }
}

TEST_F(SectorTest, GridKeepsOnlyCellsWithDataAndMissingCellsBehaveAsSpecified) {
    sector sec = makeSector(irrigatedSettings());
    // The no-data corners (0,0) and (1,2) get no cell, yet the grid keeps its full size of 2 x 3.
    const Raster2D map = makeRaster({{N, 5, 5}, {5, 5, N}});
    sec.createGridFromSectorMap(9, map);
    EXPECT_EQ(sec.getLandscapeRows(), 2);
    EXPECT_EQ(sec.getLandscapeCols(), 3);
    EXPECT_FALSE(sec.getLandscape().isCellInitialized(0, 0));
    EXPECT_TRUE(sec.getLandscape().isCellInitialized(0, 1));
    // Reading from a missing cell yields -1 for plain and monthly contents alike, so callers can
    // run over the whole rectangle. Writing to one, as tried further down, stops the run.
    EXPECT_EQ(sec.getLandscapeValue(0, 0, 2), -1.0);
    EXPECT_EQ(sec.getMonthlyValueInCell(1, 2, 0, 46), -1.0);
    sec.setValueInCell(1, 1, 2, 2.0);
    EXPECT_EQ(sec.getLandscapeValue(1, 1, 2), 2.0);
    EXPECT_EQ(fatalMessageOf([&] { sec.setValueInCell(1, 2, 2, 1.0); }),
              "Error in <ldscape::setValueInCell>\nAssigning content: Soil\nCell (1 - 2) not initialized!\n");
    // A second sector map replaces the grid.
    sec.createGridFromSectorMap(9, makeRaster({{5}}));
    EXPECT_EQ(sec.getLandscapeRows(), 1);
    EXPECT_TRUE(sec.getLandscape().isCellInitialized(0, 0));
}

TEST_F(SectorTest, FarmsteadMapRegistersAgentsWhateverIsLoadedAfterIt) {
    // The land market setting changes how many reserved entries stand at the front of the agent
    // register, so the whole test runs for both values.
    for (int landMarket : {0, 1}) {
        SCOPED_TRACE(landMarket);
        WaterSettings settings = irrigatedSettings();
        settings.landmMdl = landMarket;
        sector sec = makeSector(settings);
        sec.createGridFromSectorMap(9, makeRaster({{1, 1, 1}, {1, 1, N}}));
        // Loading content 0 is what registers the agents. The three cells with data add three
        // agents, and each cell's value is the id of its farm.
        sec.loadContentFromMap(0, makeRaster({{N, 12, N}, {14, 15, N}}), -1);
        EXPECT_EQ(sec.getNumberOfAgents(), 3);
        const ldscape& land = sec.getLandscape();
        // The register is longer than the number of agents: 3 + 2 = 5 entries with the land market
        // and 3 + 1 = 4 without it. Code that walks the register must skip the reserved entries.
        EXPECT_EQ(land.getNumberOfFarmsteadCells(), 3 + (landMarket == 1 ? 2 : 1));
        EXPECT_EQ(land.getFarmIdOfAgentCell(0), 0);
        // Index of the first household in the register, just after the reserved entries.
        const int first = landMarket == 1 ? 2 : 1;
        if (landMarket == 1) {
            EXPECT_EQ(land.getFarmIdOfAgentCell(1), -1);
        }
        // Row-major order from the southern row: (0,1), (1,0), (1,1).
        EXPECT_EQ(land.getFarmIdOfAgentCell(first), 12);
        EXPECT_EQ(land.getFarmIdOfAgentCell(first + 1), 14);
        EXPECT_EQ(land.getFarmIdOfAgentCell(first + 2), 15);
        EXPECT_EQ(land.getCellOfAgent(first + 1), std::make_pair(1, 0));
        EXPECT_EQ(land.getCell(0, 1)->getPlotStatus(), 1);
        EXPECT_EQ(land.getCell(0, 0)->getPlotStatus(), 0);
        // This cell exists in the grid but has no farmstead, so its content 0 still holds -1.
        EXPECT_EQ(sec.getLandscapeValue(0, 0, 0), -1.0);
        // A cell of the register without population data stops agent creation.
        EXPECT_EQ(fatalMessageOf([&] { land.getValueOfAgentCell(first, 5); }),
                  "Error in <sector::createAgentsInSector>\nCannot find data for agentID[" + std::to_string(first) +
                      "] in grid\n");
        // Loading another content later must neither add agents nor shift the register. The value
        // of an agent is then read from its farmstead cell, while reserved entry 0 gives -1 and
        // does not stop the run.
        sec.loadContentFromMap(5, makeRaster({{3, 3, 3}, {3, 3, N}}), -1);
        EXPECT_EQ(sec.getNumberOfAgents(), 3);
        EXPECT_EQ(land.getValueOfAgentCell(first, 5), 3);
        EXPECT_EQ(land.getValueOfAgentCell(0, 5), -1);
    }
}

TEST_F(SectorTest, NegativeValuesAreRefusedExceptInUserDefinedContents) {
    s().setNumUserDefinedLandscapeParameters(2);
    sector sec = makeSector(irrigatedSettings());
    sec.createGridFromSectorMap(9, makeRaster({{1, 1}}));
    // Content 102 is read back under parameter index 1, and the -2.5 is accepted there. The
    // no-data cell and the untouched parameter 0 both read -1.
    sec.loadContentFromMap(102, makeRaster({{-2.5, N}}), 1);
    EXPECT_EQ(sec.getUserDefinedValueInCell(0, 0, 1), -2.5);
    EXPECT_EQ(sec.getUserDefinedValueInCell(0, 1, 1), -1.0);
    EXPECT_EQ(sec.getUserDefinedValueInCell(0, 1, 0), -1.0);
    // The stop names the map's file and the cell of the catchment map.
    Raster2D clusters = makeRaster({{2, -3}});
    clusters.setContentString("CatchMap00Clu.txt");
    // The offsets turn the local cell (0 - 1) into row 0 + 4 = 4 and column 1 + 7 = 8. The message
    // carries both positions, so the value can be found in the catchment map.
    sec.setRowOffset(4);
    sec.setColumnOffset(7);
    EXPECT_EQ(fatalMessageOf([&] { sec.loadContentFromMap(3, clusters, -1); }),
              "Grid (0 - 1): unexpected small value\nContent: Clu\nValue: -3.000000\nCatchMap00Clu.txt: the value -3 "
              "in cell (column 8, row 4) is negative and not the map's no-data value -9999\n");
}

TEST_F(SectorTest, AreasComeFromThePropertyMap) {
    // Ten data cells, two of them 0, plot size 0.5.
    const Raster2D property = makeRaster({{0, 1, 2, 3, N}, {4, 0, 5, 6, 7}, {8, N, N, N, N}});
    struct Case {
        int special;
        double hectares;
        double nonIrrigated;
    };
    // With special model 3 the two cells of property 0 count as non-irrigated: 8 x 0.5 = 4 ha and
    // 2 x 0.5 = 1 ha. With model 0 all ten cells count as the sector's hectares, 10 x 0.5 = 5.
    for (const Case& c : {Case{3, 4.0, 1.0}, Case{0, 5.0, 0.0}}) {
        SCOPED_TRACE(c.special);
        WaterSettings settings = irrigatedSettings();
        settings.speclMdl = c.special;
        settings.plotSize = 0.5;
        sector sec = makeSector(settings);
        sec.createGridFromSectorMap(9, property);
        sec.loadContentFromMap(1, property, -1);
        EXPECT_DOUBLE_EQ(sec.getHectares(), c.hectares);
        EXPECT_DOUBLE_EQ(sec.getNonIrrigatedHectares(), c.nonIrrigated);
    }
}

TEST_F(SectorTest, ContentsGoIntoRastersAndBackUnchanged) {
    sector sec = makeSector(irrigatedSettings(), nullptr, 6);
    sec.setXllCorner(300.0);
    sec.setYllCorner(500.0);
    const Raster2D map = makeRaster({{N, 1, 1}, {1, 1, N}}, 300.0, 500.0);
    sec.createGridFromSectorMap(9, map);
    sec.loadContentFromMap(1, makeRaster({{N, 4, 0}, {4, 4, N}}), -1);
    sec.loadContentFromMap(4, makeRaster({{N, 11, 12}, {13, 14, N}}), -1);

    Raster2D out;
    sec.fillRasterWithContent(4, out);
    EXPECT_EQ(out.getRows(), 2);
    EXPECT_EQ(out.getCols(), 3);
    EXPECT_EQ(out.getXllCorner(), 300.0);
    EXPECT_EQ(out.getYllCorner(), 500.0);
    EXPECT_EQ(out.getCellsize(), 100.0);
    // The exported raster uses -1 as its no-data value, not the -9999 of the maps read in. That
    // matches the -1 a missing cell reads as.
    EXPECT_EQ(out.getNoDataValue(), -1);
    const double expected[2][3] = {{-1, 11, 12}, {13, 14, -1}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(out.getValue(r, c), expected[r][c]) << r << "," << c;

    // The sector key content gives the sector number; content 1141 gives -1.
    sec.fillRasterWithContent(9, out, true);
    EXPECT_EQ(out.getValue(0, 1), 6.0);
    EXPECT_EQ(out.getValue(0, 0), -1.0);
    sec.fillRasterWithContent(1141, out);
    EXPECT_EQ(out.getValue(1, 1), -1.0);

    // Written back into another content, then exported: the same values.
    sec.fillRasterWithContent(4, out);
    // The -1 cells of the raster are its no-data cells and are passed over, so writing it back
    // does not run into the missing cells of the grid.
    sec.setContentFromRaster(3, out);
    Raster2D again;
    sec.fillRasterWithContent(3, again);
    EXPECT_TRUE(again.isEqual(out));
    sec.exportContentToRaster(3, again);
    EXPECT_EQ(again.getValue(0, 2), 12.0);
    EXPECT_EQ(again.getValue(0, 0), -1.0);
    EXPECT_EQ(again.getXllCorner(), 300.0);

    Raster2D negative = out;
    // With -1 declared as no-data, only another negative value such as -4 is an error. The message
    // names the no-data value of this raster, -1.
    negative.setValue(0, 1, -4.0);
    negative.setContentString("CatchMap00Clu.txt");
    EXPECT_EQ(fatalMessageOf([&] { sec.setContentFromRaster(3, negative); }),
              "Error: unexpected small value\nMap CatchMap00Clu.txt (Clu): the value -4 in cell (column 1, row 0) is "
              "negative and not the map's no-data value -1\n");

    // Monthly contents are stored per cell and month. Only cell (1,0) has a value in month 3, so
    // cell (1,1), which exists but was not set, and the missing cell (0,0) both export -1.
    sec.setMonthlyValueInCell(1, 0, 3, 46, 7.5);
    sec.fillRasterWithMonthlyContent(46, out, 3);
    EXPECT_EQ(out.getValue(1, 0), 7.5);
    EXPECT_EQ(out.getValue(1, 1), -1.0);
    EXPECT_EQ(out.getValue(0, 0), -1.0);
}

TEST_F(SectorTest, SingleCellSettersWriteTheirContents) {
    sector sec = makeSector(irrigatedSettings());
    sec.createGridFromSectorMap(9, makeRaster({{1, 1}}));
    sec.setPropertyOfCell(0, 0, 8);
    sec.setUserMapIdColorAndDistanceOfCell(0, 1, 9, 3, 2.5);
    sec.setMapColorOfCell(0, 0, 4);
    sec.setUserMapIdOfCell(0, 0, 5);
    EXPECT_EQ(sec.getLandscapeValue(0, 0, 1), 8.0);
    EXPECT_EQ(sec.getLandscapeValue(0, 0, 6), 4.0);
    EXPECT_EQ(sec.getLandscapeValue(0, 0, 8), 5.0);
    EXPECT_EQ(sec.getLandscapeValue(0, 1, 8), 9.0);
    EXPECT_EQ(sec.getLandscapeValue(0, 1, 6), 3.0);
    EXPECT_EQ(sec.getLandscapeValue(0, 1, 7), 2.5);
    MatrixDouble cells(2, 3);
    // Each row of the matrix is a request: row and column of a cell in the first two columns, the
    // result in the third. Row 0 asks for cell (0,0), row 1 for cell (0,1).
    cells.setValue(1, 1, 1);
    sec.readContentIntoMatrix(cells, 6);
    EXPECT_EQ(cells.getValue(0, 2), 4.0);
    EXPECT_EQ(cells.getValue(1, 2), 3.0);
    // The centre cell belongs to its own neighbourhood, so the user map ids of both cells are
    // returned.
    EXPECT_EQ(sec.getCellsWithinRadius(0, 0, 1, 8), (std::vector<int>{5, 9}));
}

TEST_F(SectorTest, CouplingValues) {
    sector sec = makeSector(irrigatedSettings());
    EXPECT_EQ(sec.getCouplingValue(24), 1.0);  // B_j x b_j + 1 with B_j still 0
    const Raster2D raster = makeRaster({{2, N}, {4, 6}});
    // The sector keeps one value for the whole raster, the mean of its data cells: (2 + 4 + 6) / 3
    // = 4. The no-data cell counts neither in the sum nor in the divisor.
    sec.setCouplingValueFromRaster(26, raster);
    sec.setCouplingValueFromRaster(23, makeRaster({{1, 3}}));
    EXPECT_EQ(sec.getCouplingValue(26), 4.0);
    EXPECT_EQ(sec.getCouplingValue(23), 2.0);
    EXPECT_EQ(sec.getCouplingValue(34), 0.0);
    sec.setValueFromRaster(34, raster);
    // Contents 34 and 26 are kept per sector and not per cell, so the combined getters answer with
    // the sector's value without needing a grid.
    EXPECT_EQ(sec.getLandscapeOrCouplingValue(0, 0, 34), 4.0);
    EXPECT_EQ(sec.getMonthlyLandscapeOrCouplingValue(0, 0, 2, 26), 4.0);
    sec.setCouplingValue(30, 8.0);
    EXPECT_EQ(sec.getCouplingValue(30), 8.0);
    EXPECT_EQ(fatalMessageOf([&] { sec.getCouplingValue(35); }), "Error: code not implemented for content type\n");
    // Content 24 is calculated from other values, as the first check shows. It can be read but not
    // written from a raster.
    EXPECT_EQ(fatalMessageOf([&] { sec.setCouplingValueFromRaster(24, raster); }),
              "Error when requesting to write value to sector\n");
}

TEST_F(SectorTest, CouplingValueOutOfRangePrintsItsBlockAndStops) {
    sector sec = makeSector(irrigatedSettings());
    // 47 is one above the highest content allowed, 46.
    const testsupport::Outcome outcome = testsupport::runCaptured([&] { sec.setCouplingValue(47, 1.0); });
    const std::string bar = " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n";
    EXPECT_EQ(outcome.status, 1);
    // A search from the end limited to position 0 tests whether the output starts with the block.
    // Whatever is printed after it is left open.
    EXPECT_EQ(outcome.output.rfind(bar +
                                       "ERROR when requesting coupling value in cell.\n   Minimum content allowed: 26\n"
                                       "   Maximum content allowed: 46\n\n          Content received: 47\n" +
                                       bar,
                                   0),
              0u)
        << outcome.output;
}

TEST_F(SectorTest, ReleasedLandscapeAndCouplingValues) {
    WaterSettings settings = irrigatedSettings();
    settings.hydroMdl = 2;
    sector sec = makeSector(settings);
    sec.createGridFromSectorMap(9, makeRaster({{1}}));
    sec.releaseLandscape();
    EXPECT_FALSE(sec.getLandscape().isAllocated());
    // After the release a cell reads like a missing one, -1. The coupling value below has no such
    // fallback and ends the run with status 1.
    EXPECT_EQ(sec.getLandscapeValue(0, 0, 2), -1.0);
    EXPECT_EQ(testsupport::runCaptured([&] { sec.getCouplingValue(26); }).status, 1);
}

TEST_F(SectorTest, MapFileCarriesPeriodAndColours) {
    // The writer does not create the folder itself; the second half of the test, with a missing
    // directory, shows the run stopping instead.
    std::filesystem::create_directories(dir / "out");
    sector sec("North", 1, nullptr, 2, nullptr, nullptr, nullptr, nullptr, ::settings(), globalTimeHandler,
               irrigatedSettings());
    sec.createGridFromSectorMap(9, makeRaster({{1, N}}));
    sec.setMapColorOfCell(0, 0, 3);
    sec.writeMaps("Start");
    // The body holds the colour content of each cell, 3 for the one that was set and -1 for the
    // cell without data.
    EXPECT_EQ(testsupport::readFile(dir / "out" / "Stub01Start.map"),
              "Period[1] - Farm plots - Sector[1][2]\n\nRows:\t1\nCols:\t2\n\n\n3\n-1\n");
    s().setOUTDIR((dir / "missing").string());
    EXPECT_EQ(fatalMessageOf([&] { sec.writeMaps("End"); }),
              "Error when writing " + (dir / "missing").string() + "/out/Stub01End.map\nNo such file or directory\n");
}

TEST_F(SectorTest, SubsectorKeepsItsFourValues) {
    // The four numbers stand between the pointers and the run settings. Four different values make
    // a swapped pair show up.
    const ssector sub("Sub", 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 1.5, 2.5, 3.5, 4.5, ::settings(),
                      globalTimeHandler, irrigatedSettings());
    EXPECT_EQ(sub.getS1(), 1.5);
    EXPECT_EQ(sub.getS2(), 2.5);
    EXPECT_EQ(sub.getS3(), 3.5);
    EXPECT_EQ(sub.getS4(), 4.5);
    EXPECT_EQ(sub.getName(), "Sub");
}

TEST_F(SectorTest, SectorsAttachToTheirCatchmentWhileTheyLive) {
    scuenca catchment(3, settings(), globalTimeHandler);
    // Each call adds an empty slot. A sector needs the slot of its number to exist, so two are
    // added before the sector with number 1 is built.
    catchment.addSector();
    catchment.addSector();
    {
        // The constructor enters the sector's address in its slot and its end clears it again. The
        // inner block ends the sector's life before the last check, and the catchment is declared
        // first so that it outlives the sector.
        const sector second("B", 3, &catchment, 1, nullptr, nullptr, nullptr, nullptr, ::settings(), globalTimeHandler,
                            irrigatedSettings());
        EXPECT_EQ(catchment.getSector(1), &second);
        EXPECT_EQ(catchment.getSector(0), nullptr);
    }
    EXPECT_EQ(catchment.getSector(1), nullptr);
}
