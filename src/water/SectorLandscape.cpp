// The sector's landscape: grid set-up from the cut catchment maps, contents
// and areas, forwarding to the cells, coupling values and raster exports.
#include <cmath>
#include <iostream>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/Raster2D.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

using std::cout;
using std::endl;

namespace {
// The no-data value is an int and is widened to double for an exact comparison, so a map value
// counts as missing only if it equals that number exactly.
bool isNoData(const Raster2D& raster, double v) { return v == static_cast<double>(raster.getNoDataValue()); }

// Contents that a plot cell keeps as an int (ids, classes, codes); the
// others (distance, soil values, coupling values, user-defined ones) stay
// real numbers.
bool isWholeNumberContent(int content) {
    switch (content) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 8:
        case 9:
        case 22:
        case 101: return true;
        // A content that is not listed skips the range check of checkIntContentValue. A new
        // content that cells keep as an int therefore has to be added above.
        default: return false;
    }
}

// A map value meant for an int content is truncated toward zero when the
// cell takes it (1.5 is 1), so it must fit an int; otherwise the run stops
// naming the map, the cell (column and row of the catchment map) and the
// value.
void checkIntContentValue(const SettingsHandler& runSettings, const sector& s, const Raster2D& raster, int content,
                          int r, int c, double v) {
    if (!isWholeNumberContent(content)) return;
    // The bounds lie one beyond the int range on each side because the fraction is cut off:
    // 2147483647.9 becomes 2147483647 and -2147483648.5 becomes -2147483648, so both still fit.
    // NaN and infinities do not pass.
    if (std::isfinite(v) && v > -2147483649.0 && v < 2147483648.0) return;
    fail("Error in map %s (%s): the value %.15g in cell (column %d, row %d) is not a number that fits an integer\n",
         raster.getContentString().c_str(), runSettings.getContentName(content).c_str(), v, s.toGlobalColumn(c),
         s.toGlobalRow(r));
}
}  // namespace

// The corner is kept twice, here and in the landscape. Both must change together, since the raster
// headers written by this class use the sector's copy.
void sector::setXllCorner(double x) {
    xllCorner = x;
    landscape.setXll(x);
}

void sector::setYllCorner(double y) {
    yllCorner = y;
    landscape.setYll(y);
}

// ---- Grid set-up --------------------------------------------------------------------

void sector::createGridFromSectorMap(int, const Raster2D& sectorMap) {
    // An existing grid is dropped first, so the method can be called again with another map.
    if (landscape.isAllocated()) landscape.deleteGrid();
    landscape.allocateGrid(sectorMap.getRows(), sectorMap.getCols());
    if (runSettings.getTestFlag(TestFlag::SectorConstruction)) {
        sectorMap.printHeader();
        cout << "This was the <Sector Map>" << endl;
        runSettings.pauseAtCheckpoint(25);
    }
    // Cells outside the sector are removed from the grid. Later loops rely on this:
    // loadContentFromMap skips cells whose pointer is null, and setContentFromRaster skips those
    // that are not initialized. The grid must therefore exist before maps are loaded.
    for (int r = 0; r < sectorMap.getRows(); ++r)
        for (int c = 0; c < sectorMap.getCols(); ++c)
            if (isNoData(sectorMap, sectorMap.getValue(r, c))) landscape.deleteCell(r, c);
}

// Copies one map into the cells. Row and column are used unchanged for both grid and raster, so
// the raster must be cut to the same extent as the sector map. Contents 0 and 1 do more than fill
// cells: the first rebuilds the farmstead list, the second sets the sector's areas.
void sector::loadContentFromMap(int content, const Raster2D& raster, int index) {
    if (content == 0) {
        landscape.clearFarmsteadCells();
        landscape.reserveFarmsteadCells(1000);
        // The list starts with placeholder entries at (-1, -1), ahead of the real farmsteads. The
        // agent count at the end of this method subtracts the same number again.
        for (int k = 0; k < placeholderEntries(); ++k) landscape.addFarmsteadCell(-1, -1);
    }
    if (content == 1) setAreasFromPropertyMap(raster);
    // Remembered before the loop, because the error for a negative value looks up the map's name
    // through mapFileOf.
    mapFiles[content] = raster.getContentString();
    for (int r = 0; r < landscape.getRows(); ++r)
        for (int c = 0; c < landscape.getCols(); ++c) {
            tevraPlotCell* cell = landscape.getCell(r, c);
            if (cell == nullptr) continue;
            const double v = raster.getValue(r, c);
            // Missing data is stored as -1. This test has to precede the one for negative values:
            // with a no-data value of -9999, a cell of -9999 becomes -1, while a cell of -3 stops
            // the run.
            if (isNoData(raster, v)) {
                landscape.setValueInCell(r, c, content, index, -1.0);
                continue;
            }
            // Content 102 is the one content allowed to hold negative values here.
            if (v < 0 && content != 102) {
                fail(
                    "Grid (%d - %d): unexpected small value\nContent: %s\nValue: %f\n%s: the value %.15g in cell "
                    "(column %d, row %d) is negative and not the map's no-data value %d\n",
                    r, c, runSettings.getContentName(content).c_str(), v, mapFileOf(content).c_str(), v,
                    toGlobalColumn(c), toGlobalRow(r), raster.getNoDataValue());
            }
            checkIntContentValue(runSettings, *this, raster, content, r, c, v);
            if (content == 0) {
                // The farmstead list takes the column first and then the row, the opposite of the
                // cell methods.
                landscape.addFarmsteadCell(c, r);
                cell->setStatusFarmstead();
            }
            landscape.setValueInCell(r, c, content, index, v);
        }
    // Runs after each map, not only after content 0; the list is unchanged by other contents, so
    // the number stays the same. With 2 placeholders and 12 entries the result is 10. The lower
    // limit of 0 covers maps loaded while the list is still empty.
    numberOfAgents = std::max(0, landscape.getNumberOfFarmsteadCells() - placeholderEntries());
}

// Gives an error message something to name even if no map was recorded for the content or its
// recorded name is empty.
std::string sector::mapFileOf(int content) const {
    const auto known = mapFiles.find(content);
    if (known != mapFiles.end() && !known->second.empty()) return known->second;
    return "the map of content " + runSettings.getContentName(content);
}

// Turns cell counts into hectares. It counts the cells of the raster and not those of the grid, so
// the map must already be cut to the sector.
void sector::setAreasFromPropertyMap(const Raster2D& raster) {
    int withData = 0;
    int zeros = 0;
    for (int r = 0; r < raster.getRows(); ++r)
        for (int c = 0; c < raster.getCols(); ++c) {
            const double v = raster.getValue(r, c);
            if (isNoData(raster, v)) continue;
            ++withData;
            if (v == 0.0) ++zeros;
        }
    // Only under this setting does a property of 0 mean land that is not irrigated. With 10 data
    // cells, 4 of them zero, and a plot size of 0.5, the areas are 3.0 irrigable and 2.0 not
    // irrigated; under other settings the same map gives 5.0 and 0.0.
    if (settings.speclMdl == 3) {
        nonIrrigatedHectares = zeros * settings.plotSize;
        hectares = (withData - zeros) * settings.plotSize;
    } else {
        hectares = withData * settings.plotSize;
        nonIrrigatedHectares = 0.0;
    }
}

void sector::releaseLandscape() {
    landscape.deleteGrid();
    // The pointers are cleared without deleting what they point to. Afterwards the climate getters
    // return 0.0 and the month methods return early, because the number of activities is then 0.
    cropWater = nullptr;
    cropPrecipitation = nullptr;
    cropPotentialETr = nullptr;
    cropFloodFactor = nullptr;
    // Under other settings of hydroMdl the coupling values outlive the grid and can still be read.
    if (settings.hydroMdl == 2) couplingValues.clear();
}

// ---- Forwarding to the landscape ------------------------------------------------------

double sector::getLandscapeValue(int row, int column, int content) const {
    return landscape.getValueInCell(row, column, content);
}

// The landscape expects the content before the month, while this interface takes the month first.
// Both are ints, so the compiler would not notice a mix-up.
double sector::getMonthlyValueInCell(int row, int column, int month, int content) const {
    return landscape.getMonthlyValueInCell(row, column, content, month);
}

double sector::getSlopeLengthInCell(int row, int column) const { return landscape.getValueInCell(row, column, 16); }

double sector::getSlopeErodibilityInCell(int row, int column) const {
    return landscape.getValueInCell(row, column, 17);
}

double sector::getUserDefinedValueInCell(int row, int column, int index) const {
    return landscape.getUserDefinedValueInCell(row, column, index);
}

void sector::setValueInCell(int row, int column, int content, double value) {
    // The -1 fills the index argument, for which loadContentFromMap passes its caller's value.
    landscape.setValueInCell(row, column, content, -1, value);
}

void sector::setMonthlyValueInCell(int row, int column, int month, int content, double value) {
    landscape.setMonthlyValueInCell(row, column, content, month, value);
}

void sector::readContentIntoMatrix(MatrixDouble& matrix, int content) const {
    landscape.fillMatrixWithContent(matrix, content);
}

void sector::readMonthlyContentIntoMatrix(MatrixDouble& matrix, int month, int content) const {
    // Content and month change places here too.
    landscape.fillMatrixWithMonthlyContent(matrix, content, month);
}

void sector::setSoilNutrientsOfCell(int row, int column, const std::array<double, 5>& nutrients) {
    landscape.setSoilNutrientsOfCell(row, column, nutrients);
}

std::vector<int> sector::getCellsWithinRadius(int row, int column, int radius, int content) const {
    return landscape.getCellsWithinRadius(row, column, radius, content);
}

// The property is more than a label: the fill methods below leave out cells whose property is -1,
// so storing -1 takes a cell out of those rasters.
void sector::setPropertyOfCell(int row, int column, int id) { landscape.setValueInCell(row, column, 1, -1, id); }

void sector::setUserMapIdOfCell(int row, int column, int id) { landscape.setValueInCell(row, column, 8, -1, id); }

void sector::setMapColorOfCell(int row, int column, int colour) {
    landscape.setValueInCell(row, column, 6, -1, colour);
}

// Writes the same contents 8 and 6 as the two setters above, plus the distance as content 7, which
// stays a real number.
void sector::setUserMapIdColorAndDistanceOfCell(int row, int column, int id, int colour, double distance) {
    landscape.setValueInCell(row, column, 8, -1, id);
    landscape.setValueInCell(row, column, 6, -1, colour);
    landscape.setValueInCell(row, column, 7, -1, distance);
}

// ---- Coupling values ----------------------------------------------------------------------

int sector::couplingIndex(int content) const { return content == 23 ? 0 : content - 25; }

double sector::getCouplingValue(int content) const {
    if (content == 23 || (content >= 26 && content <= 34)) return couplingValues.getValue(couplingIndex(content), 0);
    // Content 24 has no row of its own; it is computed from the current members on each call, so
    // it cannot be set from a raster.
    if (content == 24) return B_j * b_j + 1.0;
    fail("Error: code not implemented for content type\n");
}

void sector::setCouplingValueFromRaster(int content, const Raster2D& raster) {
    if (content == 23 || (content >= 26 && content <= 34)) {
        // A sector holds a single number per coupling content, so the raster is reduced to its
        // mean and the spatial pattern is lost.
        couplingValues.setValue(couplingIndex(content), 0, raster.mean());
        return;
    }
    fail("Error when requesting to write value to sector\n");
}

void sector::setCouplingValue(int content, double value) {
    if (content - 25 > 21) {
        const char* bar = " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!";
        cout << bar << endl;
        cout << "ERROR when requesting coupling value in cell." << endl;
        cout << "   Minimum content allowed: " << 26 << endl;
        cout << "   Maximum content allowed: " << 46 << endl;
        cout << endl;
        cout << "          Content received: " << content << endl;
        cout << bar << endl;
    }
    couplingValues.setValue(couplingIndex(content), 0, value);
}

// For coupling contents the row and column do not matter: each cell of the sector reports the same
// number.
double sector::getLandscapeOrCouplingValue(int row, int column, int content) const {
    if (runSettings.isWasimExport(content)) return getCouplingValue(content);
    return getLandscapeValue(row, column, content);
}

// Coupling values have no monthly dimension here, so the month is ignored along with the cell
// position.
double sector::getMonthlyLandscapeOrCouplingValue(int row, int column, int month, int content) const {
    if (runSettings.isWasimExport(content)) return getCouplingValue(content);
    return getMonthlyValueInCell(row, column, month, content);
}

// ---- Rasters ------------------------------------------------------------------------------

void sector::setValueFromRaster(int content, const Raster2D& raster) {
    // Must choose by the same test as getLandscapeOrCouplingValue, so that a content is read back
    // from the place it was written to.
    if (runSettings.isWasimExport(content))
        setCouplingValueFromRaster(content, raster);
    else
        setContentFromRaster(content, raster);
}

// Like loadContentFromMap, but it changes cell values only: areas, farmstead list, agent count and
// recorded map names stay as they were. A negative value stops the run for content 102 as well.
void sector::setContentFromRaster(int content, const Raster2D& raster) {
    for (int r = 0; r < landscape.getRows(); ++r)
        for (int c = 0; c < landscape.getCols(); ++c) {
            if (!landscape.isCellInitialized(r, c)) continue;
            const double v = raster.getValue(r, c);
            if (isNoData(raster, v)) {
                landscape.setValueInCell(r, c, content, -1, -1.0);
                continue;
            }
            if (v < 0) {
                fail(
                    "Error: unexpected small value\nMap %s (%s): the value %.15g in cell (column %d, row %d) is "
                    "negative and not the map's no-data value %d\n",
                    raster.getContentString().c_str(), runSettings.getContentName(content).c_str(), v,
                    toGlobalColumn(c), toGlobalRow(r), raster.getNoDataValue());
            }
            checkIntContentValue(runSettings, *this, raster, content, r, c, v);
            landscape.setValueInCell(r, c, content, -1, v);
        }
}

namespace {
// Sizes the raster to the landscape, with the sector's corner, the plot edge
// as cell size and the settings' no-data value in every cell.
void prepareSectorRaster(Raster2D& raster, int rows, int cols, double xll, double yll, double edge, int noData) {
    raster.initHeader(rows, cols, noData, xll, yll, edge);
    // Comes after the header, which supplies the size and the no-data value. Cells skipped by the
    // fill methods keep this value.
    raster.setAllEmpty();
}
}  // namespace

// Builds the raster from scratch, whatever it held before. With landscapeValuesOnly set, coupling
// contents are read from the cells too, instead of from the sector's single value.
void sector::fillRasterWithContent(int content, Raster2D& raster, bool landscapeValuesOnly) const {
    prepareSectorRaster(raster, landscape.getRows(), landscape.getCols(), getXllCorner(), getYllCorner(),
                        settings.plotEdgeLength, settings.noDataValue);
    const bool traceSectorKey = runSettings.getTestFlag(TestFlag::SectorMapsFromWaterRights);
    for (int r = 0; r < landscape.getRows(); ++r)
        for (int c = 0; c < landscape.getCols(); ++c) {
            // A property of -1 is what loadContentFromMap stores for missing data, so such cells
            // stay empty in the output.
            if (landscape.getValueInCell(r, c, 1) == -1.0) continue;
            double v;
            // Content 9 normally shows this sector's number in each written cell. Only with the
            // test flag is the value stored in the cells shown instead.
            if (content == 9)
                v = traceSectorKey ? landscape.getValueInCell(r, c, 9) : sectorNumber;
            else if (content == 1141)
                v = -1.0;
            else if (landscapeValuesOnly)
                v = getLandscapeValue(r, c, content);
            else
                v = getLandscapeOrCouplingValue(r, c, content);
            raster.setValue(r, c, v);
        }
}

void sector::fillRasterWithMonthlyContent(int content, Raster2D& raster, int month) const {
    prepareSectorRaster(raster, landscape.getRows(), landscape.getCols(), getXllCorner(), getYllCorner(),
                        settings.plotEdgeLength, settings.noDataValue);
    for (int r = 0; r < landscape.getRows(); ++r)
        for (int c = 0; c < landscape.getCols(); ++c) {
            if (landscape.getValueInCell(r, c, 1) == -1.0) continue;
            raster.setValue(r, c, getMonthlyLandscapeOrCouplingValue(r, c, month, content));
        }
}

void sector::exportContentToRaster(int content, Raster2D& raster) const {
    // Uses -1 as the no-data value, not the one from the settings, and leaves writing the cells to
    // the landscape.
    raster.initHeader(landscape.getRows(), landscape.getCols(), -1, xllCorner, yllCorner, settings.plotEdgeLength);
    landscape.exportContentToRaster(content, raster);
}

// ---- Map file -------------------------------------------------------------------------------

void sector::writeMaps(const std::string& suffix) const {
    // The period is raised by one for the file name and the heading, so period 0 appears as 01 in
    // the name.
    const int period = calendar.getCurrentModelPeriod() + 1;
    // An int needs at most 11 characters plus the terminator, so 16 are enough for any period.
    char periodText[16];
    std::snprintf(periodText, sizeof periodText, "%02d", period);
    const std::string name =
        runSettings.getOutputDirectory() + "/out/" + getSimulationName() + periodText + suffix + ".map";
    FILE* file = openWrittenFile(name, "w");
    if (file == nullptr) {
        failWriting("Error when writing %s\n", name.c_str());
    }
    std::fprintf(file, "Period[%d] - Farm plots - Sector[%d][%d]\n\nRows:\t%d\nCols:\t%d\n\n", period, catchmentID,
                 sectorNumber, landscape.getRows(), landscape.getCols());
    // Content 6 is the colour that setMapColorOfCell stores.
    landscape.writeContentToFile(file, 6);
    closeWrittenFile(file, name);
}
