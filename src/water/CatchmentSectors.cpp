// The catchment's work with its sectors: their registration, the inflow ids
// they take from each inflow table, their demand totals, the sector key, the
// cutting of every catchment grid into the sectors' maps, catchment grids
// sent into the sectors' cells and catchment-wide grids assembled from the
// sectors.
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <unordered_map>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/NumberText.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/NumericHelpers.h"
#include "water/scuenca.h"
#include "water/sector.h"

using std::cout;
using std::endl;

namespace {
// A copy that also takes an empty table (the matrix copy refuses one).
void copyTable(MatrixDouble& target, const MatrixDouble& table) {
    if (table.rows() == 0 || table.cols() == 0)
        target.clear();
    else
        target = table;
}

// Cells of a (row, column, value) position list as the grid-cut helpers expect.
MatrixDouble toPositionMatrix(const std::vector<int>& cells, int gisId) {
    // The list is flat, two ints per cell: {4, 7, 4, 8} with gisId 5 becomes the rows (4, 7, 5)
    // and (4, 8, 5).
    const int n = static_cast<int>(cells.size() / 2);
    MatrixDouble positions;
    // Without cells the matrix has no rows, which is how refuseSectorsOffTheMap finds a sector
    // that is not on the map.
    if (n == 0) return positions;
    positions.resizeAndFill(n, 3, 0.0);
    for (int k = 0; k < n; ++k) {
        positions.setValue(k, 0, cells[2 * static_cast<std::size_t>(k)]);
        positions.setValue(k, 1, cells[2 * static_cast<std::size_t>(k) + 1]);
        positions.setValue(k, 2, gisId);
    }
    return positions;
}

// Needs at least one row, because the search starts from row 0. In the cutting loop
// refuseSectorsOffTheMap has already stopped the run for a sector without cells.
int smallestInColumn(const MatrixDouble& positions, int col) {
    int smallest = static_cast<int>(positions.getValue(0, col));
    for (int k = 1; k < positions.rows(); ++k)
        smallest = std::min(smallest, static_cast<int>(positions.getValue(k, col)));
    return smallest;
}

// Each farmstead is one cell of the farm map under an ID of its own: a
// household is made for every cell, so an ID on two cells would make two
// households of one farm (one in each sector, the farm of another ID left
// out). The first ID met a second time, in file order (northern row first),
// stops the run, naming both cells. A value that is no farmstead ID (no data,
// negative, not an integer) is left to the checks of the cut.
void refuseRepeatedFarmsteads(const Raster2D& farm, const std::string& fileName) {
    std::unordered_map<int, std::pair<int, int>> firstCell;  // ID -> (row, column)
    // Row 0 is the southern edge but the file starts in the north, so the row is turned round.
    // With 3 rows and 5 columns, cell (2, 0) is value 12, counted from 0, and cell (0, 4) is value
    // 12 + 2 * 5 + 4 = 26.
    const auto lineOf = [&](int r, int c) {
        // The six header lines hold twelve words; the cells follow row by row.
        return lineOfValue(fileName, 12 + static_cast<long long>(farm.getRows() - 1 - r) * farm.getCols() + c);
    };
    for (int r = farm.getRows() - 1; r >= 0; --r)
        for (int c = 0; c < farm.getCols(); ++c) {
            const double v = farm.getValue(r, c);
            // The range test is negated so that NaN, which fails both comparisons, is skipped too.
            // The limit is 2 to the power 31, so what passes fits an int in the cast below.
            if (v == static_cast<double>(farm.getNoDataValue()) || !(v >= 0.0 && v < 2147483648.0)) continue;
            const int id = static_cast<int>(v);
            // try_emplace leaves an existing entry alone, so known still points at the first cell
            // of the ID when added is false.
            const auto [known, added] = firstCell.try_emplace(id, r, c);
            if (added) continue;
            const auto [r0, c0] = known->second;
            fail(
                "Error in map %s (Farm): farmstead ID %d stands on two cells, (column %d, row %d) on line %lld and "
                "(column %d, row %d) on line %lld (rows count from 0 at the map's southern edge, its last line); a "
                "farmstead is one cell, with an ID that no other cell has\n",
                fileName.c_str(), id, c0, r0, lineOf(r0, c0), c, r, lineOf(r, c));
        }
}

// The catchment grids read for the cut, with the content and parameter
// index each is handed over with.
struct CatchmentGrid {
    int content;
    // Parameter number from 0 for the user-defined grids, -1 for a grid without one.
    int index;
    Raster2D grid;
};
}  // namespace

// ---- Sectors -------------------------------------------------------------------------

scuenca::~scuenca() {
    cleanUp();
    // Sectors that outlive their catchment must not reach back into it.
    for (sector* s : sectors)
        if (s != nullptr) s->detachFromCatchment();
}

// The sector number is the slot, and the list grows with null gaps: sector 3 in an empty list gets
// three nulls before it. A second sector with the same number takes over the slot. The number must
// not be negative, as the unsigned cast would turn it into a huge index.
void scuenca::attachSector(sector& s) {
    const auto index = static_cast<std::size_t>(s.getSectorNumber());
    if (sectors.size() <= index) sectors.resize(index + 1, nullptr);
    sectors[index] = &s;
}

// Clears the slot only if it still holds this very sector, so a sector whose number was taken over
// cannot remove its successor. The slot is set to null and not erased, which keeps the indices of
// the other sectors.
void scuenca::detachSector(const sector& s) {
    const auto index = static_cast<std::size_t>(s.getSectorNumber());
    if (index < sectors.size() && sectors[index] == &s) sectors[index] = nullptr;
}

// N keeps a scaled copy while the sectors get the table as passed in. Since N is refilled from the
// table first, repeated calls do not multiply the factor up.
void scuenca::setInflows(const MatrixDouble& table) {
    copyTable(N, table);
    const double f = runSettings.IRRIGFACTOR(1);
    // Column 0 is left unscaled: with a factor of 0.5 the row (7, 10, 20) becomes (7, 5, 10).
    for (int r = 0; r < N.rows(); ++r)
        for (int c = 1; c < N.cols(); ++c) N.setValue(r, c, N.getValue(r, c) * f);
    for (int i = 0; i < numberOfActualSectors; ++i)
        if (sector* s = getSector(i)) s->setInflowIds(table);
}

double scuenca::getTotalOverSectors() const {
    double total = 0.0;
    for (int i = 0; i < numberOfActualSectors; ++i)
        if (const sector* s = getSector(i)) total += s->getDemandTotal();
    return total;
}

// ---- Sector key -----------------------------------------------------------------------

void scuenca::readSectorKey(const std::string& fileName) {
    // Has to run before checkAgainstKey, locateSectors and the cutting, which compare with gisKey
    // or walk its cells.
    if (runSettings.getTestFlag(TestFlag::TraceInputReading)) {
        cout << endl;
        cout << " ------------------------------------------" << endl;
        cout << "      -> Initializing sector key from file: " << fileName << endl;
        cout << endl;
    }
    if (!fileExists(fileName)) {
        failOpening("Error: file %s not found\n", fileName.c_str());
    }
    gisKey.initializeFromFile(fileName);
    gisKeyFile = fileName;
    const double edge = runSettings.getPlotEdgeLength();
    // With an edge of 100 m a cellsize of 100.00005 passes and 100.001 stops the run. The message
    // also gives the cell in hectares: an edge of 50 m is 50 * 50 / 10000 = 0.25 ha.
    if (std::fabs(gisKey.getCellsize() - edge) > 0.0001) {
        // Either file can hold the mistake: each is named with its value.
        const double cellSize = gisKey.getCellsize();
        const double plotSize = runSettings.getPlotSize();
        fail(
            "Error: cell size %s of the sector key %s does not match the plot size %s ha of the basic "
            "data (cell edge %g)\n"
            "%s: the header's cellsize is %s m, a cell of %g ha\n"
            "the basic data's PLOTSIZE is %s ha, a cell edge of %g m; the two must agree within 0.0001 m\n%s",
            shortestText(cellSize).c_str(), fileName.c_str(), shortestText(plotSize).c_str(), edge, fileName.c_str(),
            shortestText(cellSize).c_str(), cellSize * cellSize / 10000.0, shortestText(plotSize).c_str(), edge,
            runSettings.getPlotSizePlace().c_str());
    }
    if (runSettings.getTestFlag(TestFlag::TraceInputReading)) {
        cout << "     <-  DONE. Header: " << endl;
        gisKey.printHeader();
    }
}

// The five header values are compared exactly, without the tolerance that readSectorKey allows,
// because row and column numbers found in gisKey are used directly in the other grids. A grid
// shifted by one cell would otherwise give a sector the values of neighbouring cells.
void scuenca::checkAgainstKey(const Raster2D& grid, const std::string& fileName) const {
    if (grid.getCols() == gisKey.getCols() && grid.getRows() == gisKey.getRows() &&
        grid.getXllCorner() == gisKey.getXllCorner() && grid.getYllCorner() == gisKey.getYllCorner() &&
        grid.getCellsize() == gisKey.getCellsize())
        return;
    fail(
        "Error: catchment grid %s does not match the sector key %s\n"
        "columns %d / %d, rows %d / %d, corner (%f, %f) / (%f, %f), cell size %f / %f\n",
        fileName.c_str(), gisKeyFile.c_str(), grid.getCols(), gisKey.getCols(), grid.getRows(), gisKey.getRows(),
        grid.getXllCorner(), grid.getYllCorner(), gisKey.getXllCorner(), gisKey.getYllCorner(), grid.getCellsize(),
        gisKey.getCellsize());
}

// A negative parameter means the content has no parameter number and selects the shorter overload.
void scuenca::readCatchmentGrid(Raster2D& grid, int content, int parameter) const {
    if (parameter < 0)
        grid.readMapByContent(content, sc_nummer);
    else
        grid.readMapByContent(content, sc_nummer, parameter);
    checkAgainstKey(grid, grid.getContentString());
}

// Gives one position matrix per sector index from a single walk over the key. If sectors 0 and 4
// both have GIS ID 5 and the key holds 5 at (2, 3) and (2, 4), the cells are gathered under index
// 0 and both sectors get the same two rows. A missing sector, or one whose ID is not on the key,
// gets a matrix without rows.
std::vector<MatrixDouble> scuenca::locateSectors() const {
    const auto n = static_cast<std::size_t>(numberOfActualSectors);
    // GIS id -> the sector indices listed under it (normally one).
    std::unordered_map<int, std::vector<int>> byGisId;
    for (std::size_t i = 0; i < n; ++i)
        if (const sector* s = getSector(static_cast<int>(i))) byGisId[s->getGisId()].push_back(static_cast<int>(i));
    std::vector<std::vector<int>> cells(n);
    for (int r = 0; r < gisKey.getRows(); ++r)
        for (int c = 0; c < gisKey.getCols(); ++c) {
            // The no-data value is looked up like other values, so a sector with that number as
            // its GIS ID collects the cells of no data.
            const auto found = byGisId.find(intFromFileValue(gisKey.getValue(r, c), gisKey.getContentString(), r, c));
            if (found == byGisId.end()) continue;
            std::vector<int>& list = cells[static_cast<std::size_t>(found->second.front())];
            list.push_back(r);
            list.push_back(c);
        }
    std::vector<MatrixDouble> positions(n);
    for (const auto& [gisId, indices] : byGisId)
        for (int i : indices)
            positions[static_cast<std::size_t>(i)] =
                toPositionMatrix(cells[static_cast<std::size_t>(indices.front())], gisId);
    return positions;
}

// Prints a notice and returns, so the callers have to skip the index themselves.
void scuenca::reportMissingSector(int index) const {
    cout << "     Sector does not exist: [" << sc_nummer << "][" << index << "]" << endl;
    if (runSettings.getTestFlag(TestFlag::SectorConstruction)) {
        cout << "     HIT RETURN" << endl;
        waitForKey();
    }
}

// A sector whose GIS ID no cell of the sector map holds has no place on the
// map to cut its landscape from: the run cannot go on with it. Every such
// sector line is named, with the IDs the map holds, before anything is cut.
void scuenca::refuseSectorsOffTheMap(const std::vector<MatrixDouble>& positions, const std::string& regionFile) const {
    // The positions must come from locateSectors, whose result is indexed by sector number like
    // the loop here.
    std::string lines;
    for (int i = 0; i < numberOfActualSectors; ++i) {
        const sector* s = getSector(i);
        if (s == nullptr || positions[static_cast<std::size_t>(i)].rows() > 0) continue;
        cout << "Error when looking for value: " << s->getGisId() << endl;
        cout << " Value does not exist in matrix." << endl;
        lines += formatText("Error in %s, line %lld: the GIS ID %d of sector %s is on no cell of the sector map %s\n",
                            regionFile.c_str(), lineOfValue(regionFile, s->getGisIdValueInRegionFile()), s->getGisId(),
                            s->getName().c_str(), gisKeyFile.c_str());
    }
    if (lines.empty()) return;
    // The set drops repeats and sorts: cells holding 7, 3 and 7 are listed as "3, 7". No-data
    // cells are left out, as the message gives that value separately.
    std::set<int> ids;
    for (int r = 0; r < gisKey.getRows(); ++r)
        for (int c = 0; c < gisKey.getCols(); ++c)
            if (gisKey.getValue(r, c) != gisKey.getNoDataValue())
                ids.insert(intFromFileValue(gisKey.getValue(r, c), gisKey.getContentString(), r, c));
    std::string held;
    for (int id : ids) held += (held.empty() ? "" : ", ") + std::to_string(id);
    fail(
        "%sThe map's sectors have the GIS IDs %s (no data: %s). Give each sector line the GIS ID of its cells on "
        "the map, or make the line inactive (its second value 0).\n",
        lines.c_str(), held.empty() ? "(none)" : held.c_str(), shortestText(gisKey.getNoDataValue()).c_str());
}

// ---- Reading and cutting ------------------------------------------------------------------

void scuenca::readAndExtractSectorMapsFromCatchMaps() {
    // Works in three stages: read and check the catchment grids, locate the sectors on gisKey,
    // then cut the grids to each sector's cells and load the cuts. A grid that does not match the
    // key therefore stops the run before a sector is filled.
    const int c = sc_nummer;
    const int n = numberOfActualSectors;
    const bool trace =
        runSettings.getTestFlag(TestFlag::TraceInputReading) || runSettings.getTestFlag(TestFlag::VerboseDebugging);
    if (trace) cout << " START FUNCTION: <void scuenca::readAndExtractSectorMapsFromCatchMaps()>" << endl;
    if (runSettings.getTestFlag(TestFlag::SectorConstruction))
        cout << "Catchment Name: " << getNumberAsString() << " ... ID: " << c << endl;

    // The grids in the order they are read; handed over in another order below.
    std::vector<std::unique_ptr<CatchmentGrid>> grids;
    // The returned reference stays valid while further grids are added, because the vector holds
    // pointers and its growth moves those and not the grids. Storing CatchmentGrid by value would
    // leave farm and the others dangling after a reallocation.
    auto read = [&](int content, int index) -> const CatchmentGrid& {
        grids.push_back(std::make_unique<CatchmentGrid>(CatchmentGrid{content, index, Raster2D()}));
        readCatchmentGrid(grids.back()->grid, content, index < 0 ? -1 : index);
        return *grids.back();
    };
    const CatchmentGrid& farm = read(0, -1);
    // Checked straight after the farm map is read, so that a repeated ID stops the run before the
    // other grids are loaded.
    refuseRepeatedFarmsteads(farm.grid, farm.grid.getContentString());
    const CatchmentGrid& cluster = read(3, -1);
    const CatchmentGrid& network = read(4, -1);
    const CatchmentGrid& population = read(5, -1);
    const CatchmentGrid& property = read(1, -1);
    const CatchmentGrid& soil = read(2, -1);
    if (trace) cout << " DONE soilMap" << endl;
    std::vector<const CatchmentGrid*> nutrients;
    if (runSettings.getCropgMdl() == 1) {
        if (trace) cout << "Starting reading files for crop model TSPC ...." << endl << endl;
        // Contents 11 to 17 are seven grids, read for crop model 1. Otherwise the list stays empty
        // and the loop over it further down does nothing.
        for (int content = 11; content <= 17; ++content) nutrients.push_back(&read(content, -1));
    }
    std::vector<const CatchmentGrid*> userDefined;
    // These grids share content 102 and are told apart by the index p.
    for (int p = 0; p < runSettings.getNumUserDefinedLandscapeParameters(); ++p) userDefined.push_back(&read(102, p));

    if (trace) {
        cout << " <---  Finished reading all files for sub catchments." << endl;
        cout << endl;
        cout << "  ---> Now extracting sectors! " << endl;
    }
    if (runSettings.getTestFlag(TestFlag::TraceRun) || runSettings.getTestFlag(TestFlag::SectorConstruction)) {
        cout << endl;
        cout << "     Locating sectors in Catchment GIS map ..." << endl;
        cout << "     CatchmentName: " << getNumberAsString() << endl;
        cout << "     Number of sectors in Catchment: " << n << endl;
    }
    if (runSettings.getTestFlag(TestFlag::SectorConstruction)) {
        cout << "     HIT RETURN ! " << endl;
        runSettings.pauseAtCheckpoint(25);
    }

    const std::vector<MatrixDouble> positions = locateSectors();
    const std::string regionFile = regionFileName(runSettings);
    // Must come before the loop, which reads row 0 of each sector's matrix in smallestInColumn.
    refuseSectorsOffTheMap(positions, regionFile);
    for (int i = 0; i < n; ++i) {
        sector* s = getSector(i);
        if (s == nullptr) {
            reportMissingSector(i);
            continue;
        }
        if (runSettings.getTestFlag(TestFlag::SectorConstruction))
            cout << "Sector DOES exist: [" << c << "][" << i << "]" << endl;
        if (runSettings.getTestFlag(TestFlag::TraceRun)) cout << i << "...  " << std::flush;
        const MatrixDouble& posMat = positions[static_cast<std::size_t>(i)];
        // A sector whose GIS ID is the map's no-data value takes the cells of
        // no data: it holds no plot, as the region file and the map
        // contradict each other. The run goes on with the empty sector.
        if (s->getGisId() == gisKey.getNoDataValue()) {
            warn(
                "Warning: sector %s (GIS ID %d) of the region file %s has no cell on the sector map %s (its GIS "
                "ID is the map's no-data value): the sector holds no plot, and no farm of it becomes an agent\n",
                s->getName().c_str(), s->getGisId(), regionFile.c_str(), gisKeyFile.c_str());
        }
        Raster2D sectorKey;
        if (runSettings.getTestFlag(TestFlag::DebugMapShrinking)) {
            cout << "test41 --> Testing: Shrink GIS for sc_nummer: " << c << endl;
            cout << "gisSectorKey (target): " << endl;
            sectorKey.printHeader();
            cout << "Parcels in sector key: " << sectorKey.countNonEmpty() << endl;
            cout << "secKey (key): ";
            posMat.printSize();
            cout << "gisKey (key): " << endl;
            gisKey.printHeader();
            cout << "Parcels in gisKey: " << gisKey.countNonEmpty() << endl;
        }
        // Cuts the key itself with the same positions as the grids below; the result supplies the
        // sector's corner coordinates and its grid.
        gisKey.shrink(sectorKey, posMat);
        if (runSettings.getTestFlag(TestFlag::DebugMapShrinking)) {
            cout << "Size of sector key: ";
            posMat.printSize();
            // One file per sector, beside the run's other test files.
            const std::string dir = runSettings.getRunOutputDirectory() + "/test";
            std::filesystem::create_directories(dir);
            posMat.writeToFile(dir + "/SECTORKEY_posmat_" + std::to_string(c) + "_" + std::to_string(i) + ".tsv");
            // Column 2 holds the GIS ID in every row, so the first row is enough for the count.
            const double firstValue = posMat.getValue(0, 2);
            cout << " -----------------------" << endl;
            cout << "AFTER SHRINK" << endl;
            cout << "  gisKey of catchment [" << c << "]  : ----------------" << endl;
            gisKey.printHeader();
            cout << "Sector cells in  gisKey[ " << c << " ] with val = " << firstValue << " : " << endl;
            cout << " counting ...   " << gisKey.countEqual(firstValue) << endl;
            cout << "Parcels in sector key: " << sectorKey.countNonEmpty() << endl;
            cout << " gisSectorKey  : ----------------" << endl;
            sectorKey.printHeader();
            cout << "Parcels in gisKey: " << gisKey.countNonEmpty() << endl;
        }
        s->setYllCorner(sectorKey.getYllCorner());
        s->setXllCorner(sectorKey.getXllCorner());
        // The offsets are the sector's lowest row and column on the catchment grid. Cells (4, 7)
        // and (5, 6) give row offset 4 and column offset 6, so the column has to be searched and
        // cannot be taken from the first cell.
        s->setRowOffset(smallestInColumn(posMat, 0));
        s->setColumnOffset(smallestInColumn(posMat, 1));
        s->createGridFromSectorMap(9, sectorKey);

        Raster2D cut;
        // The calls share one buffer: cut holds the grid just handed over until the next call
        // replaces it. Content string and parameter index are passed along from the catchment
        // grid, so the cut stays tied to its source.
        auto handOver = [&](const CatchmentGrid& g, int asContent) {
            g.grid.shrink(cut, posMat);
            cut.setContentString(g.grid.getContentString());
            s->loadContentFromMap(asContent, cut, g.index);
        };
        // Under test flag 39 the sector's map of a content goes to its test
        // file for inspection, with the map output switched on for the write.
        const bool inspect = runSettings.getTestFlag(TestFlag::CutSectorMaps);
        // The output switch belongs to the shared run settings, so its old value is saved and put
        // back; leaving it on would carry over into the rest of the run.
        auto writeInspectionMap = [&](int content) {
            const bool spatialOutput = runSettings.getSpatiallyAllocateOn();
            runSettings.setSpatiallyAllocateOn(true);
            s->writeSectorMap(content);
            runSettings.setSpatiallyAllocateOn(spatialOutput);
        };
        handOver(farm, 0);
        if (inspect) {
            writeInspectionMap(0);
            runSettings.pauseAtCheckpoint(39);
        }
        handOver(soil, 2);
        handOver(property, 1);
        if (inspect) {
            const char* line = " ------------------------------------- -------------------------------------";
            cout << line << endl;
            cout << " PROPERTY-ID GISSTRUCT <gisSectorCont>" << endl;
            cout << line << endl;
            cut.printWithPrecision();
            writeInspectionMap(1);
            runSettings.pauseAtCheckpoint(39);
        }
        // Content 8 is loaded from what the last handOver left in cut, the property grid. Another
        // handOver placed between the two would load content 8 from a different map.
        s->loadContentFromMap(8, cut, -1);
        handOver(cluster, 3);
        handOver(network, 4);
        handOver(population, 5);
        for (const CatchmentGrid* g : nutrients) handOver(*g, g->content);
        for (const CatchmentGrid* g : userDefined) handOver(*g, 102);
        if (inspect) writeInspectionMap(2);
    }
    if (runSettings.getTestFlag(TestFlag::TraceRun) || runSettings.getTestFlag(TestFlag::TraceInputReading)) {
        const char* line = " -------------------------------------------------";
        cout << endl;
        cout << line << endl;
        cout << " NOW FINISHED READING IN ALL MAPS AT CATCHMENT LEVEL" << endl;
        cout << line << endl;
    }
}

// ---- Catchment grids into the sectors' cells ------------------------------------------------

void scuenca::writeSectorMaps(const Raster2D& catchmentGrid, int content, bool direct) {
    // The grid is checked first, as its cells are addressed by positions taken from the key. The
    // sectors are located again at each call, so the cuts follow the key and the GIS IDs as they
    // stand now.
    checkAgainstKey(catchmentGrid, catchmentGrid.getContentString());
    const std::vector<MatrixDouble> positions = locateSectors();
    Raster2D cut;
    for (int i = 0; i < numberOfActualSectors; ++i) {
        sector* s = getSector(i);
        if (s == nullptr) {
            reportMissingSector(i);
            continue;
        }
        catchmentGrid.shrink(cut, positions[static_cast<std::size_t>(i)]);
        cut.setContentString(catchmentGrid.getContentString());
        if (direct)
            s->setContentFromRaster(content, cut);
        else
            s->setValueFromRaster(content, cut);
    }
}

// Contents 23 and 26 to 34 go through setValueFromRaster, the rest through setContentFromRaster:
// content 30 takes the first way, 25 the second.
void scuenca::writeSectorMapOfContent(const Raster2D& catchmentGrid, int content) {
    const bool exchange = content == 23 || (content >= 26 && content <= 34);
    writeSectorMaps(catchmentGrid, content, !exchange);
}

// ---- Catchment-wide grids from the sectors ------------------------------------------------------

void scuenca::readGridDimensions(int content, Raster2D& fullGrid, int month, bool flag) {
    // Does more than read dimensions: the file gives the full grid its header, which must be in
    // place first, and then each sector's part is joined into it. A month of -1 asks for the
    // content with flag; another month asks for the monthly content, where flag plays no part.
    const std::string name = runSettings.getFullTevraFilename(0, 2, sc_nummer, -1, -1, -1, -1, -1);
    if (runSettings.getTestFlag(TestFlag::TraceInputReading)) {
        cout << endl;
        cout << "    READING INFORMATION ON FULL TEVRA GRID DIMENSIONS FROM: <" << name << ") SECTOR MAP!" << endl;
        cout << "   TAKE CARE THAT FILE EXISTS." << endl;
    }
    if (!fileExists(name)) {
        failOpening("Error; file does not exist %s\n", name.c_str());
    }
    fullGrid.readHeader(name);
    Raster2D part;
    for (int i = 0; i < numberOfActualSectors; ++i) {
        const sector* s = getSector(i);
        if (s == nullptr) continue;
        if (month == -1)
            s->fillRasterWithContent(content, part, flag);
        else
            s->fillRasterWithMonthlyContent(content, part, month);
        part.joinTotal(fullGrid);
    }
}

void scuenca::buildFullMapOfContent(int content, Raster2D& fullGrid) {
    readGridDimensions(content, fullGrid, -1, false);
}

// The five columns are the number of distinct values, the sum of their counts, the mean count, and
// the standard deviation and Gini value of the counts. Counts of 2 and 6 give 2 distinct values, a
// total of 8 and a mean of 4.
void scuenca::computeContentStatisticsBySector(MatrixDouble& result, int content) {
    result.resizeAndFill(numberOfActualSectors, 5, -1.0);
    Raster2D part;
    MatrixDouble counts;
    for (int i = 0; i < numberOfActualSectors; ++i) {
        const sector* s = getSector(i);
        if (s == nullptr) continue;
        s->fillRasterWithContent(content, part, false);
        part.countDataValues(counts);
        const int distinct = counts.rows();
        // A sector without data keeps -1 throughout its row, as a missing sector does, and the
        // divisions by distinct below cannot be by zero.
        if (distinct == 0) continue;
        const double total = counts.sumCol(1);
        result.setValue(i, 0, distinct);
        result.setValue(i, 1, total);
        result.setValue(i, 2, total / distinct);
        result.setValue(i, 3, counts.standardDeviation(1, total / distinct));
        result.setValue(i, 4, counts.gini(1));
    }
}
