/*
 * Builds the grid of plot cells of one sector and answers reads and writes by row and column. The
 * cells lie in one row-major vector, and lookups test for an empty grid but not for positions
 * outside it, so callers must stay within rows and cols. A missing cell reads as -1 in the plain
 * getters, is skipped by monthly writes and stops the run in the other writes. The farmstead
 * register stores its positions as (column, row), the reverse of the order used by the cell
 * methods.
 */
#include "landscape/ldscape.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "base/ErrorChannel.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropSoil.h"
#include "kernel/agent.h"
#include "landscape/SectorLinks.h"
#include "landscape/parcelGroup.h"
#include "utilities/FileHelpers.h"
#include "utilities/Raster2D.h"
#include "utilities/TimeHandler.h"

using std::cout;
using std::endl;

ldscape::ldscape(const SettingsHandler& runSettings, int catchmentIdx, int sectorIdx)
    : runSettings(runSettings), catchmentIdx(catchmentIdx), sectorIdx(sectorIdx) {}

// The cells go before the parcel groups because a cell can point to its group; in the other order
// cells would briefly point to destroyed groups.
ldscape::~ldscape() {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging) && !stopUnwinding()) {
        cout << "SPATIAL_ON: " << runSettings.getSpatialOn() << endl;
        cout << "Deallocating landscape" << endl;
    }
    deleteGrid();
    parcelGroups.clear();
}

// Cells that already exist get the new links here; cells made later receive them through the
// options in allocateGrid. Links may thus be set before or after the grid is made.
void ldscape::setSectorLinks(SectorLinks* l) {
    links = l;
    for (auto& cell : grid)
        if (cell) cell->setSectorLinks(l);
}

SectorLinks& ldscape::getSectorLinks() const { return links ? *links : noSectorLinks(); }

void ldscape::allocateGrid(int nRows, int nCols) {
    // Drops the old cells first, so the resize below starts from an empty vector and every slot is
    // filled anew.
    deleteGrid();
    tevraPlotCell::Options options = tevraPlotCell::optionsFromSettings(runSettings);
    options.links = links;
    if (options.withSoilProcess) {
        // The soil-process state holds one value per mineral fertiliser of
        // the soil-nutrient model, which is read before any plot is made.
        const CropSoil* soil = cropGrowthHandler != nullptr ? cropGrowthHandler->getCropSoil() : nullptr;
        // The length taken below needs the soil model, so the crop data must be read before this
        // call whenever the soil process is switched on.
        if (soil == nullptr)
            fail("Error: sector[%d][%d] makes the plots of the soil-nutrient model before the model is read\n",
                 catchmentIdx, sectorIdx);
        options.soilProcessLength = soil->getNumberOfMineralFertilizers();
    }
    rows = nRows;
    cols = nCols;
    // Both factors are widened before multiplying: 50000 x 50000 is 2.5 billion, more than a
    // 32-bit int can hold.
    grid.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    // The slot is row * cols + column, so with 4 columns row 2, column 1 is slot 9. The cell's
    // constructor takes the column first.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)] =
                std::make_unique<tevraPlotCell>(c, r, catchmentIdx, sectorIdx, options);
    allocated = 1;
}

// rows and cols keep their last values; it is the empty vector that makes every later lookup
// return null.
void ldscape::deleteGrid() {
    grid.clear();
    grid.shrink_to_fit();
    allocated = 0;
}

// Only the slot's content goes. The slot stays as null, so the positions of all other cells still
// hold.
void ldscape::deleteCell(int row, int col) {
    if (grid.empty()) return;
    grid[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col)].reset();
}

// For callers that cannot go on without the cell. The content number serves the message alone, and
// the dereference below relies on fail not returning.
tevraPlotCell& ldscape::existingCell(int row, int col, int content) const {
    tevraPlotCell* cell = cellAt(row, col);
    if (cell == nullptr) {
        fail("Error in <ldscape::setValueInCell>\nAssigning content: %s\nCell (%d - %d) not initialized!\n",
             runSettings.getContentName(content).c_str(), row, col);
    }
    return *cell;
}

// The index counts for content 102 only and is ignored for the rest.
void ldscape::setValueInCell(int row, int col, int content, int index, double value) {
    tevraPlotCell& cell = existingCell(row, col, content);
    if (content == 102)
        cell.setUserDefinedContent(index, value);
    else
        cell.setByContent(content, value);
}

double ldscape::getValueInCell(int row, int col, int content) const {
    const tevraPlotCell* cell = cellAt(row, col);
    return cell == nullptr ? -1.0 : cell->getByContent(content);
}

// Missing cells give -1 either way; unless quiet is 1, a message, a warning and a wait for a key
// come first.
double ldscape::getValueInCellChecked(int row, int col, int content, int quiet) const {
    const tevraPlotCell* cell = cellAt(row, col);
    if (cell != nullptr) return cell->getByContent(content);
    if (quiet != 1) {
        cout << "Error when accessing grid. Cell not initialized!" << endl;
        warn("Warning: landscape[%d][%d]: cell (%d - %d) not initialized\n", catchmentIdx, sectorIdx, row, col);
        waitForKey();
    }
    return -1.0;
}

// Unlike getValueInCell, a missing cell stops the run here instead of giving -1.
double ldscape::getUserDefinedValueInCell(int row, int col, int index) const {
    const tevraPlotCell* cell = cellAt(row, col);
    if (cell == nullptr) {
        fail(
            "Error in <ldscape::getUserDefinedValueInCell>\nRetrieving user defined content with "
            "index: %d\nCell (%d - %d) not initialized!\n",
            index, row, col);
    }
    return cell->getUserDefinedContent(index);
}

// A missing cell is passed over silently, where setValueInCell would stop the run.
void ldscape::setMonthlyValueInCell(int row, int col, int content, int month, double value) {
    if (tevraPlotCell* cell = cellAt(row, col)) cell->setByContent_monthly(content, month, value);
}

double ldscape::getMonthlyValueInCell(int row, int col, int content, int month) const {
    const tevraPlotCell* cell = cellAt(row, col);
    return cell == nullptr ? -1.0 : cell->getByContent_monthly(content, month);
}

// Columns 0 and 1 must already hold row and column, and they are cut to integers. Rows that point
// to a missing cell receive -1.
void ldscape::fillMatrixWithContent(MatrixDouble& matrix, int content) const {
    for (int i = 0; i < matrix.rows(); ++i)
        matrix.setValue(
            i, 2,
            getValueInCell(static_cast<int>(matrix.getValue(i, 0)), static_cast<int>(matrix.getValue(i, 1)), content));
}

void ldscape::fillMatrixWithMonthlyContent(MatrixDouble& matrix, int content, int month) const {
    for (int i = 0; i < matrix.rows(); ++i)
        matrix.setValue(i, 2,
                        getMonthlyValueInCell(static_cast<int>(matrix.getValue(i, 0)),
                                              static_cast<int>(matrix.getValue(i, 1)), content, month));
}

void ldscape::setSoilNutrientsOfCell(int row, int col, const std::array<double, 5>& nutrients) {
    // The 11 only names the content in the message for a missing cell; it does not choose what is
    // written.
    existingCell(row, col, 11).setSoilNutrients(nutrients);
}

void ldscape::setSoilPropertiesOfCell(int row, int col, const soilC& record) {
    tevraPlotCell& cell = existingCell(row, col, 11);
    cell.setN(record.N);
    cell.setP(record.P);
    cell.setK(record.K);
    cell.setA(record.A);
    cell.setC(record.C);
    cell.setSL(record.SL);
    cell.setSe(record.Se);
}

std::vector<int> ldscape::getCellsWithinRadius(int row, int col, int radius, int content) const {
    std::vector<int> found;
    // The window is clipped to the grid in a wider type: a radius may be any
    // int (one beyond the grid takes the whole grid).
    const long long reach = radius;
    // With 10 rows, row 2 and radius 5 give rows 0 to 7. A negative radius leaves the first row
    // behind the last, so nothing is found.
    const int r0 = static_cast<int>(std::max(0LL, row - reach));
    const int r1 = static_cast<int>(std::min(rows - 1LL, row + reach));
    const int c0 = static_cast<int>(std::max(0LL, col - reach));
    const int c1 = static_cast<int>(std::min(cols - 1LL, col + reach));
    for (int i = r0; i <= r1; ++i)
        for (int j = c0; j <= c1; ++j) {
            // Distance is counted in cells between centres. Radius 1 takes the cell and its four
            // direct neighbours; a diagonal one lies at about 1.41 and falls out.
            const float d = std::sqrt(static_cast<float>((i - row) * (i - row) + (j - col) * (j - col)));
            if (d > static_cast<float>(radius)) continue;
            // Cutting to an integer drops values below 1 along with the -1 of missing cells. The
            // search through found keeps each value once, in the order first met row by row.
            const int v = static_cast<int>(getValueInCell(i, j, content));
            if (v > 0 && std::find(found.begin(), found.end(), v) == found.end()) found.push_back(v);
        }
    return found;
}

// A raster that already has a size keeps its header; an empty one takes the size, corner and plot
// size of this grid. Missing cells are not written, so they keep what the raster held.
void ldscape::exportContentToRaster(int content, Raster2D& raster) const {
    if (raster.getRows() < 1 || raster.getCols() < 1)
        raster.initHeader(rows, cols, -1, xll, yll, runSettings.getPlotSize());
    raster.setContentId(content);
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) raster.printHeader();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (const tevraPlotCell* cell = cellAt(r, c)) raster.setValue(r, c, cell->getByContent(content));
}

// Writes one integer per line, row by row and without positions. Missing cells must still write
// their -1, or every later value would shift: with 4 columns, value 9 counted from 0 belongs to
// row 2, column 1.
void ldscape::writeContentToFile(FILE* file, int content) const {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const tevraPlotCell* cell = cellAt(r, c);
            std::fprintf(file, "\n%d", cell == nullptr ? -1 : static_cast<int>(cell->getByContent(content)));
        }
    std::fprintf(file, "\n");
}

namespace {
void printSizeBlock(const SettingsHandler& runSettings, int rows, int cols) {
    if (!runSettings.getTestFlag(TestFlag::TraceInputReading)) return;
    cout << " Size of landscape: \n" << endl;
    cout << "     Rows: " << rows << endl;
    cout << "     Cols: " << cols << endl;
}
}  // namespace

void ldscape::printOnScreenAll() const {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        cout << " test50 --> START FUNCITON: <void ldscape::printOnScreenAll(void)>" << endl;
    printSizeBlock(runSettings, rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const tevraPlotCell* cell = cellAt(r, c);
            // Cells with farmstead id -1 are left out, as are missing ones.
            if (cell == nullptr || cell->getFarmsteadId() == -1) continue;
            cout << "--------------------------" << endl;
            cout << "grid[r: " << r << "][c: " << c << "]" << endl;
            cell->printOnScreen();
            cout << "--------------------------" << endl;
        }
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        cout << " test50 --> DONE: <void ldscape::printOnScreenAll(void)>" << endl;
}

void ldscape::printGrid() const {
    printSizeBlock(runSettings, rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const tevraPlotCell* cell = cellAt(r, c);
            // Limits the print-out to cells with a positive crop activity, content 22.
            if (cell == nullptr || cell->getByContent(22) <= 0) continue;
            cout << "--------------------------" << endl;
            cout << "grid[r: " << r << "][c: " << c << "]" << endl;
            cell->printOnScreen();
        }
}

void ldscape::printParcelGroupsOfCell(int row, int col) const {
    const tevraPlotCell* cell = cellAt(row, col);
    if (cell == nullptr) {
        std::printf("Cell %d, %d not initialized\n", row, col);
        return;
    }
    cell->printOnScreen();
    std::fflush(stdout);
    if (const parcelGroup* group = cell->getParcelGroup())
        std::printf("Address of parcel group %d of cell %d, %d: %p\n", group->getId(), row, col,
                    static_cast<const void*>(group));
    else
        std::printf("Address of parcel group of cell %d, %d: %p\n", row, col, static_cast<void*>(nullptr));
    std::fflush(stdout);
}

// Entry numbers start at 0 and must lie inside the register; anything else stops the run. The
// reference holds only until the register is changed.
const std::pair<int, int>& ldscape::farmsteadEntry(int number) const {
    if (number < 0 || number >= static_cast<int>(farmsteadCells.size())) {
        fail("Error in <sector::createAgentsInSector>\nCannot find data for agentID[%d] in grid\n", number);
    }
    return farmsteadCells[static_cast<std::size_t>(number)];
}

// Number 0 is answered before the register is read, so it works even on an empty register. A
// negative row or column marks a placeholder and gives -1.
int ldscape::getFarmIdOfAgentCell(int number) const {
    if (number == 0) return 0;
    const auto& [col, row] = farmsteadEntry(number);
    if (row < 0 || col < 0) return -1;
    return static_cast<int>(getValueInCell(row, col, 0));
}

// Here -1 counts as missing data: a placeholder, a missing cell or a stored -1 all stop the run.
// Number 0 alone returns -1 without that.
int ldscape::getValueOfAgentCell(int number, int content) const {
    if (number == 0) return -1;
    const auto& [col, row] = farmsteadEntry(number);
    const int v = (row < 0 || col < 0) ? -1 : static_cast<int>(getValueInCell(row, col, content));
    if (v == -1) {
        fail("Error in <sector::createAgentsInSector>\nCannot find data for agentID[%d] in grid\n", number);
    }
    return v;
}

// Swaps the stored order: an entry (7, 3), column 7 and row 3, comes back as (3, 7). Number 0 has
// no special case here and is looked up like the others.
std::pair<int, int> ldscape::getCellOfAgent(int number) const {
    const auto& [col, row] = farmsteadEntry(number);
    return {row, col};
}
