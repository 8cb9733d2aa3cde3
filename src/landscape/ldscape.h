// The grid of plot cells of one irrigation sector, with the register of its
// farmstead cells and the parcel groups formed on it. The sector owns the
// landscape and gives it its links (map positions, plot counts, agents of
// the catchment, user association).
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "landscape/tevraPlotCell.h"
#include "utilities/MatrixDouble.h"

class Raster2D;
class agent;
class parcelGroup;
class SectorLinks;
class SettingsHandler;

class ldscape {
public:
    ldscape(const SettingsHandler& runSettings, int catchmentIdx, int sectorIdx);
    ~ldscape();
    ldscape(const ldscape&) = delete;
    ldscape& operator=(const ldscape&) = delete;

    // ---- Grid -------------------------------------------------------------
    // Creates every cell of a rows x cols grid; the cells take the soil
    // record and user-defined values that the run's settings ask for.
    void allocateGrid(int rows, int cols);
    void deleteGrid();
    void deleteCell(int row, int col);
    bool isAllocated() const { return allocated != 0; }
    int getRows() const { return rows; }
    int getCols() const { return cols; }
    int getNumRows() const { return rows; }
    int getNumCols() const { return cols; }
    bool isCellInitialized(int row, int col) const { return cellAt(row, col) != nullptr; }
    tevraPlotCell* getCell(int row, int col) const { return cellAt(row, col); }

    double getXll() const { return xll; }
    double getYll() const { return yll; }
    void setXll(double x) { xll = x; }
    void setYll(double y) { yll = y; }

    // The sector's services; without links map positions are not shifted,
    // plots are not counted and no agent is found.
    void setSectorLinks(SectorLinks* links);
    SectorLinks& getSectorLinks() const;
    int getCatchmentIdx() const { return catchmentIdx; }
    int getSectorIdx() const { return sectorIdx; }

    // ---- Contents by position ----------------------------------------------
    // Content 102 writes user-defined value number index; a missing cell
    // stops the run.
    void setValueInCell(int row, int col, int content, int index, double value);
    // -1 for a missing cell, without a message.
    double getValueInCell(int row, int col, int content) const;
    double getValueInCellChecked(int row, int col, int content, int quiet) const;
    double getUserDefinedValueInCell(int row, int col, int index) const;
    void setMonthlyValueInCell(int row, int col, int content, int month, double value);
    double getMonthlyValueInCell(int row, int col, int content, int month) const;
    // Column 2 of every (row, column, value) row receives the content.
    void fillMatrixWithContent(MatrixDouble& matrix, int content) const;
    void fillMatrixWithMonthlyContent(MatrixDouble& matrix, int content, int month) const;
    void setSoilNutrientsOfCell(int row, int col, const std::array<double, 5>& nutrients);
    // N, P, K, A, C, SL and Se of the record.
    void setSoilPropertiesOfCell(int row, int col, const soilC& record);
    soilC* getSoilPropertiesOfCell(int row, int col) const { return cellAt(row, col)->getSoilProperties(); }
    int getCellMarker(int row, int col) const { return cellAt(row, col)->getMarker(); }
    void setCellMarker(int row, int col, int value) { cellAt(row, col)->setMarker(value); }
    // Distinct positive values of a content within a Euclidean radius.
    std::vector<int> getCellsWithinRadius(int row, int col, int radius, int content) const;

    // ---- Exports and print-outs ----------------------------------------------
    void exportContentToRaster(int content, Raster2D& raster) const;
    void writeContentToFile(FILE* file, int content) const;
    void printOnScreenAll() const;
    void printGrid() const;
    void printParcelGroupsOfCell(int row, int col) const;
    void printCell(int row, int col) const { cellAt(row, col)->printOnScreen(); }

    // ---- Parcel groups -------------------------------------------------------
    void addParcelGroup(std::unique_ptr<parcelGroup> group);
    // The group at that position of the list must be empty.
    void deleteEmptyParcelGroup(int position);
    void addCellToParcelGroup(int row, int col, parcelGroup* group, agent& a);
    parcelGroup* newParcelGroup(int row, int col, agent& a);
    parcelGroup* getParcelGroupOfCell(int row, int col) const;
    // Splits every group by user and removes the groups left empty.
    void updateParcelGroupsForExistingRentals();
    // Founds and grows the groups of every owned cell, once after all agents
    // of the sector exist.
    void createParcelGroupsOfAgents();
    void growParcelGroup(int row, int col, agent& a, bool checkSoil);
    int getNumberOfParcelGroups() const { return static_cast<int>(parcelGroups.size()); }
    parcelGroup* getParcelGroup(int position) const { return parcelGroups[static_cast<std::size_t>(position)].get(); }

    // ---- Farmstead register (entry number = farmstead number) ---------------
    void reserveFarmsteadCells(int n) { farmsteadCells.reserve(static_cast<std::size_t>(n)); }
    void addFarmsteadCell(int col, int row) { farmsteadCells.emplace_back(col, row); }
    void clearFarmsteadCells() { farmsteadCells.clear(); }
    int getNumberOfFarmsteadCells() const { return static_cast<int>(farmsteadCells.size()); }
    // 0 for entry 0; -1 for a placeholder; else the farm-map value there.
    int getFarmIdOfAgentCell(int number) const;
    // -1 for entry 0; else the content there (-1 there stops the run).
    int getValueOfAgentCell(int number, int content) const;
    // (row, column) of a register entry.
    std::pair<int, int> getCellOfAgent(int number) const;

private:
    tevraPlotCell* cellAt(int row, int col) const {
        if (grid.empty()) return nullptr;
        return grid[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col)]
            .get();
    }
    tevraPlotCell& existingCell(int row, int col, int content) const;
    void checkSoilTypeOfOwnedCell(const tevraPlotCell& cell) const;
    void writeParcelGroupTable(const char* stage) const;
    const std::pair<int, int>& farmsteadEntry(int number) const;

    const SettingsHandler& runSettings;
    int rows = -1;
    int cols = -1;
    int allocated = 0;
    double xll = 0.0;
    double yll = 0.0;
    int catchmentIdx;
    int sectorIdx;
    std::vector<std::pair<int, int>> farmsteadCells;         // (column, row)
    std::vector<std::unique_ptr<parcelGroup>> parcelGroups;  // in order of creation
    std::vector<std::unique_ptr<tevraPlotCell>> grid;        // row-major; null where a cell was deleted
    SectorLinks* links = nullptr;
};
