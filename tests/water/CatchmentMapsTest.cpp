// The catchment grids cut into sector maps, on a hand-made catchment of three
// sectors of odd shapes (one in two pieces) with no-data cells: each sector's
// rectangle, offsets, corner and cells; contents written back unchanged;
// catchment grids sent into the cells; and the set-up errors.
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WaterTestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

using testsupport::capturedStdout;
using testsupport::fatalMessageOf;

namespace fs = std::filesystem;

namespace {

class CatchmentMapsTest : public testsupport::TempDirTest {
protected:
    CatchmentMapsTest() : TempDirTest("tevra_catchmaps", true) {}
    void SetUp() override {
        s().setOUTDIR(dir.string());
        s().setSimulationName("Stub");
        s().setINDIR(testsupport::dataPath("water/catchment"));
        s().setPlotSize(1.0);
        s().setTypen(3);
    }

    // Catchment 0 with sectors of GIS ids 7, 12 and 3 in this order (indices
    // 0, 1, 2); gisIds lists the sectors to build, -1 leaving an index empty.
    void build(const std::vector<int>& gisIds = {7, 12, 3}) {
        catchment = std::make_unique<scuenca>(0, settings(), globalTimeHandler);
        for (int id : gisIds) {
            catchment->addSector();
            if (id < 0) continue;
            auto sec = std::make_unique<sector>("S", 0, catchment.get(), catchment->getNumberOfSectors() - 1, nullptr,
                                                nullptr, nullptr, nullptr, settings(), globalTimeHandler,
                                                WaterSettings::fromRun(settings(), globalTimeHandler));
            sec->setGisId(id);
            sectors.push_back(std::move(sec));
        }
    }

    void readMaps() {
        catchment->readSectorKey(fullTevraFilename(0, 9, 0, -1, -1, -1, -1, -1));
        catchment->readAndExtractSectorMapsFromCatchMaps();
    }

    static Raster2D catchmentGrid(const std::string& name) {
        return Raster2D(testsupport::dataPath("water/catchment/input/gis/CatchMap00" + name + ".txt"));
    }

    std::unique_ptr<scuenca> catchment;
    std::vector<std::unique_ptr<sector>> sectors;
};

// Every cell of the sector rectangle: present exactly where the key holds the
// sector's id, and then holding the catchment grid's value of its own
// catchment cell (no data giving -1).
void expectCutOf(const sector& sec, const Raster2D& key, const Raster2D& grid, int content) {
    for (int r = 0; r < sec.getLandscapeRows(); ++r)
        for (int c = 0; c < sec.getLandscapeCols(); ++c) {
            const int gr = sec.toGlobalRow(r);
            const int gc = sec.toGlobalColumn(c);
            const bool mine = static_cast<int>(key.getValue(gr, gc)) == sec.getGisId();
            ASSERT_EQ(sec.getLandscape().isCellInitialized(r, c), mine) << r << "," << c;
            if (!mine) continue;
            const double v = grid.getValue(gr, gc);
            const double expected = v == grid.getNoDataValue() ? -1.0 : v;
            EXPECT_EQ(sec.getLandscapeValue(r, c, content), expected)
                << "content " << content << " sector " << sec.getGisId() << " cell " << r << "," << c;
        }
}

}  // namespace

TEST_F(CatchmentMapsTest, EverySectorGetsItsRectangleOffsetsAndCells) {
    build();
    readMaps();
    struct Expected {
        int gisId;
        int rows, cols, rowOffset, colOffset;
        double xll, yll;
        int agents;
    };
    const Expected expected[] = {
        {7, 4, 2, 1, 0, 1000.0, 2100.0, 2},
        {12, 3, 3, 1, 1, 1100.0, 2100.0, 1},
        {3, 5, 3, 0, 3, 1300.0, 2000.0, 3},
    };
    const Raster2D key = catchmentGrid("Sector");
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        const sector& sec = *sectors[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.gisId);
        EXPECT_EQ(sec.getGisId(), e.gisId);
        EXPECT_EQ(sec.getLandscapeRows(), e.rows);
        EXPECT_EQ(sec.getLandscapeCols(), e.cols);
        EXPECT_EQ(sec.getRowOffset(), e.rowOffset);
        EXPECT_EQ(sec.getColumnOffset(), e.colOffset);
        EXPECT_EQ(sec.getXllCorner(), e.xll);
        EXPECT_EQ(sec.getYllCorner(), e.yll);
        EXPECT_EQ(sec.getLandscape().getXll(), e.xll);
        EXPECT_EQ(sec.getNumberOfAgents(), e.agents);
        for (const auto& [content, name] : std::vector<std::pair<int, std::string>>{
                 {0, "Farm"}, {1, "Prop"}, {2, "Soil"}, {3, "Clu"}, {4, "Netw"}, {5, "Pop"}}) {
            SCOPED_TRACE(name);
            expectCutOf(sec, key, catchmentGrid(name), content);
        }
        // The property map also becomes the user map.
        expectCutOf(sec, key, catchmentGrid("Prop"), 8);
    }
    // Hand-checked cells: sector 12's rectangle holds cells of sector 7 (local
    // 1, 0) and 3 (local 2, 2) that it does not own; sector 7 is in two pieces.
    EXPECT_FALSE(sectors[1]->getLandscape().isCellInitialized(1, 0));
    EXPECT_FALSE(sectors[1]->getLandscape().isCellInitialized(2, 2));
    EXPECT_EQ(sectors[1]->getLandscapeValue(1, 2, 4), 23.0);
    EXPECT_TRUE(sectors[0]->getLandscape().isCellInitialized(0, 0));
    EXPECT_FALSE(sectors[0]->getLandscape().isCellInitialized(0, 1));
    EXPECT_EQ(sectors[0]->getLandscapeValue(0, 0, 0), 12.0);
    // Hectares: the property cells with data (sector 3 has one without).
    EXPECT_EQ(sectors[0]->getHectares(), 5.0);
    EXPECT_EQ(sectors[2]->getHectares(), 6.0);
}

TEST_F(CatchmentMapsTest, ContentsWrittenBackIntoACatchmentGridAreUnchanged) {
    build();
    readMaps();
    const Raster2D key = catchmentGrid("Sector");
    for (int content : {2, 4}) {
        SCOPED_TRACE(content);
        const Raster2D source = catchmentGrid(content == 2 ? "Soil" : "Netw");
        Raster2D full;
        catchment->readGridDimensions(content, full, -1, true);
        EXPECT_EQ(full.getRows(), key.getRows());
        EXPECT_EQ(full.getCols(), key.getCols());
        EXPECT_EQ(full.getXllCorner(), key.getXllCorner());
        for (int r = 0; r < key.getRows(); ++r)
            for (int c = 0; c < key.getCols(); ++c) {
                // Cells without an owner in the property map are not exported.
                const bool owned = key.getValue(r, c) != key.getNoDataValue() && !(r == 3 && c == 3);
                EXPECT_EQ(full.getValue(r, c), owned ? source.getValue(r, c) : full.getNoDataValue()) << r << "," << c;
            }
    }
    Raster2D full;
    catchment->buildFullMapOfContent(9, full);
    EXPECT_EQ(full.getValue(0, 4), 2.0);  // a cell of sector index 2
}

TEST_F(CatchmentMapsTest, CatchmentGridGoesIntoTheCellsOfEverySector) {
    build();
    readMaps();
    Raster2D yields = catchmentGrid("Netw");
    yields.setContentString("yield grid");
    catchment->writeSectorMaps(yields, 100, true);
    const Raster2D key = catchmentGrid("Sector");
    for (const auto& sec : sectors) expectCutOf(*sec, key, yields, 100);
    // Through the exchange route: a coupling content goes to the coupling
    // values as the mean over the sector's cells, other contents to the cells.
    catchment->writeSectorMapOfContent(yields, 26);
    EXPECT_DOUBLE_EQ(sectors[1]->getCouplingValue(26), (32 + 22 + 23 + 11 + 12) / 5.0);
    catchment->writeSectorMapOfContent(yields, 7);
    expectCutOf(*sectors[2], key, yields, 7);
}

TEST_F(CatchmentMapsTest, StatisticsBySector) {
    build();
    readMaps();
    MatrixDouble result;
    catchment->computeContentStatisticsBySector(result, 2);
    ASSERT_EQ(result.rows(), 3);
    // Cells counted per distinct soil type over the owned cells of each sector.
    EXPECT_EQ(result.getValue(0, 1), 5.0);
    EXPECT_EQ(result.getValue(2, 1), 6.0);
    EXPECT_DOUBLE_EQ(result.getValue(0, 2), result.getValue(0, 1) / result.getValue(0, 0));
}

TEST_F(CatchmentMapsTest, UserDefinedGridsKeepNegativeValuesAndNutrientGridsNeedTheirModel) {
    s().setNumUserDefinedLandscapeParameters(1);
    build();
    readMaps();
    const Raster2D key = catchmentGrid("Sector");
    const Raster2D udef = catchmentGrid("Udef00");
    const sector& sec = *sectors[2];
    for (int r = 0; r < sec.getLandscapeRows(); ++r)
        for (int c = 0; c < sec.getLandscapeCols(); ++c) {
            if (!sec.getLandscape().isCellInitialized(r, c)) continue;
            EXPECT_EQ(sec.getUserDefinedValueInCell(r, c, 0), udef.getValue(sec.toGlobalRow(r), sec.toGlobalColumn(c)));
        }
    EXPECT_EQ(sec.getUserDefinedValueInCell(0, 1, 0), -4.0);

    // With the soil-nutrient model the nutrient grids are read: the fixture has none.
    s().setCropgMdl(1);
    sectors.clear();
    build();
    EXPECT_EQ(testsupport::runCaptured([&] { readMaps(); }).status, 1);
}

TEST_F(CatchmentMapsTest, MissingSectorsAreReportedAndSkipped) {
    build({7, -1, 3});
    std::string printed = capturedStdout([&] { readMaps(); });
    EXPECT_NE(printed.find("     Sector does not exist: [0][1]\n"), std::string::npos) << printed;
    EXPECT_EQ(sectors[1]->getLandscapeRows(), 5);
    Raster2D grid = catchmentGrid("Netw");
    printed = capturedStdout([&] { catchment->writeSectorMaps(grid, 100, true); });
    EXPECT_EQ(printed, "     Sector does not exist: [0][1]\n");
}

TEST_F(CatchmentMapsTest, TraceMessagesOfTheCut) {
    build();
    s().setTestFlag(12);
    const std::string printed = capturedStdout([&] { readMaps(); });
    for (const char* line :
         {"\n     Locating sectors in Catchment GIS map ...\n     CatchmentName: 0\n"
          "     Number of sectors in Catchment: 3\n",
          "0...  1...  2...  ",
          "\n -------------------------------------------------\n NOW FINISHED READING IN ALL MAPS AT "
          "CATCHMENT LEVEL\n -------------------------------------------------\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n---\n" << printed;
}

// Under test flag 39 every sector writes its farm, property and soil maps to
// its test files while the catchment grids are cut (each as far as the cut
// has come), the map output switched on only for those writes; the farm and
// the property map end with a pause.
TEST_F(CatchmentMapsTest, SectorMapTestFilesOfFarmsPropertiesAndSoilsUnderTestFlag39) {
    build();
    s().setTestFlag(39);
    s().setTestFlag(99);  // the pauses announce themselves
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    fs::create_directories(dir / "out" / "test");
    const std::string printed = capturedStdout([&] { readMaps(); });
    EXPECT_FALSE(getSpatiallyAllocateOn());
    std::size_t pauses = 0;
    const std::string pause = "HIT RETURN TO CONTINUE          (-T39)\n";
    for (std::size_t at = printed.find(pause); at != std::string::npos; at = printed.find(pause, at + 1)) ++pauses;
    EXPECT_EQ(pauses, 6u) << printed;
    EXPECT_NE(printed.find(" PROPERTY-ID GISSTRUCT <gisSectorCont>\n"), std::string::npos);
    const Raster2D key = catchmentGrid("Sector");
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        const std::vector<std::pair<int, std::string>> maps{{0, "Farm"}, {1, "Prop"}, {2, "Soil"}};
        for (const auto& [content, name] : maps) {
            // Set-up runs in period 0.
            const fs::path file = dir / "out" / "test" / ("SectorMap" + name + "_0_" + std::to_string(i) + "_P0.txt");
            SCOPED_TRACE(file.string());
            ASSERT_TRUE(fs::exists(file));
            const Raster2D written(file.string());
            const sector& sec = *sectors[i];
            ASSERT_EQ(written.getRows(), sec.getLandscapeRows());
            ASSERT_EQ(written.getCols(), sec.getLandscapeCols());
            EXPECT_EQ(written.getXllCorner(), sec.getXllCorner());
            const Raster2D grid = catchmentGrid(name);
            for (int r = 0; r < sec.getLandscapeRows(); ++r)
                for (int c = 0; c < sec.getLandscapeCols(); ++c) {
                    if (!sec.getLandscape().isCellInitialized(r, c)) continue;
                    const double v = grid.getValue(sec.toGlobalRow(r), sec.toGlobalColumn(c));
                    // Cells without data in the catchment grid hold -1, the no-data value.
                    // A map takes only cells with an owner (property): the farm map,
                    // written right after the farm grid and before the property grid,
                    // is empty.
                    const bool owned = sec.getLandscapeValue(r, c, 1) != -1.0;
                    const double expected = content == 0 || !owned || v == grid.getNoDataValue() ? -1.0 : v;
                    EXPECT_EQ(written.getValue(r, c), expected) << r << "," << c;
                }
        }
    }
}

TEST_F(CatchmentMapsTest, PositionListsGoToTheOutputFolderPerSector) {
    build();
    s().setTestFlag(41);
    capturedStdout([&] { readMaps(); });
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(fs::exists(dir / "out" / "test" / ("SECTORKEY_posmat_0_" + std::to_string(i) + ".tsv"))) << i;
    EXPECT_FALSE(fs::exists(dir / "SECTORKEY_posmat.tsv"));
}

TEST_F(CatchmentMapsTest, SetUpErrors) {
    build();
    // The key file is missing.
    const std::string missing = (dir / "none.txt").string();
    EXPECT_EQ(fatalMessageOf([&] { catchment->readSectorKey(missing); }),
              "Error: file " + missing + " not found\nNo such file or directory\n");

    // The key's cells do not match the plot size of the run.
    s().setPlotSize(0.5);
    const std::string keyFile = fullTevraFilename(0, 9, 0, -1, -1, -1, -1, -1);
    const std::string message = fatalMessageOf([&] { catchment->readSectorKey(keyFile); });
    EXPECT_EQ(
        message.rfind("Error: cell size 100 of the sector key " + keyFile + " does not match the plot size 0.5 ha", 0),
        0u)
        << message;
    s().setPlotSize(1.0);

    // A catchment grid whose corner differs from the key's: both files named.
    const fs::path copy = dir / "in";
    fs::create_directories(copy / "input");
    fs::copy(testsupport::dataPath("water/catchment/input/gis"), copy / "input" / "gis");
    const fs::path soil = copy / "input" / "gis" / "CatchMap00Soil.txt";
    std::string text = testsupport::readFile(soil);
    text.replace(text.find("xllcorner 1000"), 14, "xllcorner 1100");
    testsupport::writeFile(soil, text);
    s().setINDIR(copy.string());
    const std::string mismatch = fatalMessageOf([&] { readMaps(); });
    EXPECT_EQ(mismatch.rfind("Error: catchment grid " + soil.string() + " does not match the sector key " +
                                 (copy / "input" / "gis" / "CatchMap00Sector.txt").string() + "\n",
                             0),
              0u)
        << mismatch;

    // A sector whose GIS id is not on the key.
    s().setINDIR(testsupport::dataPath("water/catchment"));
    sectors.clear();
    build({7, 99});
    const testsupport::Outcome outcome = testsupport::runCaptured([&] { readMaps(); });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find("Error when looking for value: 99\n Value does not exist in matrix.\n"),
              std::string::npos)
        << outcome.output;
}

TEST_F(CatchmentMapsTest, AFarmsteadIdOnTwoCellsStopsTheCut) {
    // The farm map holds 11 and 33 on its first line of cells (row 4), 12 on
    // its fourth (row 1) and 32 on its last (row 0); one ID is written over
    // another, within a sector or across two.
    struct Case {
        const char* line;     // a line of cells of the map
        const char* written;  // the line as damaged
        const char* cells;    // the two cells named
    };
    const Case cases[] = {
        {"-9999 11 -9999 33 -9999 -9999", "-9999 11 -9999 11 -9999 -9999",
         "farmstead ID 11 stands on two cells, (column 1, row 4) on line 7 and (column 3, row 4) on line 7"},
        {"-9999 -9999 -9999 -9999 32 -9999", "-9999 -9999 -9999 -9999 12 -9999",
         "farmstead ID 12 stands on two cells, (column 0, row 1) on line 10 and (column 4, row 0) on line 11"},
    };
    for (const Case& c : cases) {
        const fs::path copy = dir / "in";
        fs::remove_all(copy);
        fs::create_directories(copy / "input");
        fs::copy(testsupport::dataPath("water/catchment/input/gis"), copy / "input" / "gis");
        const fs::path farm = copy / "input" / "gis" / "CatchMap00Farm.txt";
        std::string text = testsupport::readFile(farm);
        ASSERT_NE(text.find(c.line), std::string::npos) << c.line;
        text.replace(text.find(c.line), std::string(c.line).size(), c.written);
        testsupport::writeFile(farm, text);
        s().setINDIR(copy.string());
        sectors.clear();
        build();
        EXPECT_EQ(fatalMessageOf([&] { readMaps(); }),
                  "Error in map " + farm.string() + " (Farm): " + c.cells +
                      " (rows count from 0 at the map's southern edge, its last line); a farmstead is one cell, with "
                      "an ID that no other cell has\n");
    }
}

TEST_F(CatchmentMapsTest, MissingSoilGridStopsTheAssembly) {
    build();
    s().setINDIR((dir / "nowhere").string());
    Raster2D full;
    const std::string name = fullTevraFilename(0, 2, 0, -1, -1, -1, -1, -1);
    EXPECT_EQ(fatalMessageOf([&] { catchment->readGridDimensions(2, full, -1, false); }),
              "Error; file does not exist " + name + "\nNo such file or directory\n");
}

TEST_F(CatchmentMapsTest, TraceMessagesUnderTheirTestFlags) {
    const std::string key = fullTevraFilename(0, 9, 0, -1, -1, -1, -1, -1);
    const std::string soil = fullTevraFilename(0, 2, 0, -1, -1, -1, -1, -1);
    struct Case {
        int flag;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {34,
         {"\n ------------------------------------------\n      -> Initializing sector key from file: " + key + "\n\n",
          "     <-  DONE. Header: \n", " START FUNCTION: <void scuenca::readAndExtractSectorMapsFromCatchMaps()>\n",
          " DONE soilMap\n",
          " <---  Finished reading all files for sub catchments.\n\n  ---> Now extracting sectors! \n",
          " NOW FINISHED READING IN ALL MAPS AT CATCHMENT LEVEL\n",
          "\n    READING INFORMATION ON FULL TEVRA GRID DIMENSIONS FROM: <" + soil +
              ") SECTOR MAP!\n   TAKE CARE THAT FILE EXISTS.\n"}},
        {25,
         {"Catchment Name: 0 ... ID: 0\n", "     Number of sectors in Catchment: 3\n", "     HIT RETURN ! \n",
          "Sector DOES exist: [0][0]\n", "Sector DOES exist: [0][2]\n", "This was the <Sector Map>\n"}},
        {39,
         {" ------------------------------------- -------------------------------------\n"
          " PROPERTY-ID GISSTRUCT <gisSectorCont>\n"}},
    };
    fs::create_directories(dir / "out" / "test");  // the run's test folder (flag 39 writes sector maps)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        sectors.clear();
        build();
        s().setTestFlag(c.flag);
        const std::string printed = capturedStdout([&] {
            readMaps();
            Raster2D full;
            catchment->readGridDimensions(4, full, -1, false);
        });
        s().unsetTestFlag(c.flag);
        for (const std::string& line : c.lines) EXPECT_NE(printed.find(line), std::string::npos) << line;
    }
}
