// An irrigation sector of a catchment: a block of plot cells with its own
// landscape, its share of the catchment's inflows, the hydraulic parameters of
// its canals and the matrices and running totals that the monthly water
// distribution fills. Agents, plots, markets, user associations and the
// catchment ask the sector for its ids, seed, grid offsets, areas, inflow
// shares and cell contents.
#pragma once

#include <array>
#include <cstdio>
#include <iosfwd>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <memory>
#include "landscape/SectorLinks.h"
#include "landscape/ldscape.h"
#include "utilities/MatrixDouble.h"
#include "water/IrrigationMethod.h"
#include "water/WaterSettings.h"

class Raster2D;
class SettingsHandler;
class TimeHandler;
class SectorAgentList;
class scuenca;
class CropWater;
class CropPrecipitation;
class CropPotentialETr;
class CropFloodFactor;

class sector {
public:
    // Builds the record; the model pointers may be null. The sector attaches
    // itself to its catchment under its sector number (and detaches when
    // destroyed), so the catchment reaches its sectors without a global table.
    sector(const std::string& name, int catchmentID, scuenca* parentCatchment, int sectorNumber, CropWater* cropWater,
           CropPrecipitation* cropPrecipitation, CropPotentialETr* cropPotentialETr, CropFloodFactor* cropFloodFactor,
           const SettingsHandler& runSettings, const TimeHandler& calendar, const WaterSettings& settings);
    virtual ~sector();
    sector(const sector&) = delete;
    sector& operator=(const sector&) = delete;

    // ---- Identity and simple values ---------------------------------------
    void setNumberOfAgents(int n) { numberOfAgents = n; }
    int getNumberOfAgents() const { return numberOfAgents; }
    void setHectares(double x) { hectares = x; }
    double getHectares() const { return hectares; }
    void setNonIrrigatedHectares(double x) { nonIrrigatedHectares = x; }
    double getNonIrrigatedHectares() const { return nonIrrigatedHectares; }
    // Stored negative: -s for s > 0, -2502 for 0, s itself when negative.
    void setSectorSeed(int s);
    int getSectorSeed() const { return sectorSeed; }
    int getSectorNumber() const { return sectorNumber; }
    int getCatchmentID() const { return catchmentID; }
    int getGisId() const { return GISID; }
    int getId() const { return GISID; }
    void setGisId(int id) { GISID = id; }
    // The index (from 0, every value of the region file counted) of the
    // sector line's GIS ID in the region file: messages name its line.
    void setGisIdValueInRegionFile(int index) { gisIdValueInRegionFile = index; }
    int getGisIdValueInRegionFile() const { return gisIdValueInRegionFile; }
    void setId(int id) { GISID = id; }
    std::string getName() const { return secName; }
    void setSpareIndex(int n) { spareIndex = n; }
    scuenca* getParentCatchment() const { return parentCatchment; }
    // The catchment is going away before the sector: forget it.
    void detachFromCatchment() { parentCatchment = nullptr; }

    // ---- Water parameters and monthly values --------------------------------
    double getReUseCoefficient() const { return U_j; }
    void setReUseCoefficient(double x) { U_j = x; }
    double getWaterSystemEfficiency() const { return w_eff; }
    void setWaterSystemEfficiency(double x) { w_eff = x; }
    double getCanalEfficiency() const { return canalEfficiency; }
    void setCanalEfficiency(double x) { canalEfficiency = x; }
    void setB_j(double x) { b_j = x; }
    void setG_j(double x) { g_j = x; }
    double getB_j() const { return b_j; }
    double getG_j() const { return g_j; }
    double getExt_j() const { return Ext_j; }
    void setExt_j(double x) { Ext_j = x; }
    double getEta_j() const { return eta_j; }
    void setEta_j(double x) { eta_j = x; }
    double getSectorLosses() const { return sectorLosses; }
    void setDerr_j(double x) { Derr_j = x; }
    void setEsc_j(double x) { Esc_j = x; }
    double getSatisfiedDemand() const { return D_sat_j; }
    double getDemandTotal() const { return demandTotal; }
    MatrixDouble& getIrrigationWaterDemands() { return irrigationWaterDemands; }
    const MatrixDouble& getIrrigationWaterDemands() const { return irrigationWaterDemands; }
    MatrixDouble& getEffectivePrecipitationMatrix() { return effectivePrecipitation; }
    MatrixDouble& getPotentialETrMatrix() { return potentialEvapotranspiration; }
    MatrixDouble& getFloodFactorMatrix() { return floodFactor; }
    const MatrixDouble& getEffectivePrecipitationMatrix() const { return effectivePrecipitation; }
    const MatrixDouble& getPotentialETrMatrix() const { return potentialEvapotranspiration; }
    double getMonthlyDeliveredRights(int month) const { return monthlyDeliveredRights.getValue(0, month); }

    // ---- Climate values per crop-water activity and irrigation month ----------
    // Columns of the month (the calendar's model month) from the climate
    // series through the crop-water model: actual values, and averages for
    // the start of the agents' water expectations. Without a crop-water model
    // the sector has no activities and nothing is computed.
    void initializePotentialEvapotranspiration(const TimeHandler& calendar);
    void initializeEffectivePrecipitation(const TimeHandler& calendar);
    void initializeFloodFactor(const TimeHandler& calendar);
    void initializePotentialEvapotranspirationFromAverage(const TimeHandler& calendar);
    void initializeEffectivePrecipitationFromAverage(const TimeHandler& calendar);
    // The month's irrigation demand per activity from the two climate columns.
    void computeCropIrrigationDemandsOfMonth(const TimeHandler& calendar);
    // Entry i of values into row i of the month's column, for every activity.
    void initializePotentialETrColumn(int month, const MatrixDouble& values);
    void initializeEffectivePrecipitationColumn(int month, const MatrixDouble& values);
    double getPotentialETrAt(int activity, int month) const {
        return potentialEvapotranspiration.getValue(activity, month);
    }
    double getEffectivePrecipitationAt(int activity, int month) const {
        return effectivePrecipitation.getValue(activity, month);
    }
    // Entry i of values into row i of the month's demand column.
    void setIrrigationWaterDemandColumn(int month, const MatrixDouble& values);
    double getIrrigationWaterDemandAt(int activity, int month) const {
        return irrigationWaterDemands.getValue(activity, month);
    }
    // Values of the climate series for the sector in the calendar's model
    // month: actual (of the calendar year) and average. Without the series
    // (no crop-water model) the value is 0.
    double getActualPrecipitation(const TimeHandler& calendar, const char* caller = "") const;
    double getActualPotentialETr(const TimeHandler& calendar) const;
    double getActualFloodFactor(const TimeHandler& calendar) const;
    double getAveragePrecipitation(const TimeHandler& calendar) const;
    double getAveragePotentialETr(const TimeHandler& calendar) const;
    double getAverageFloodFactor(const TimeHandler& calendar) const;
    double getAveragePrecipitationNow() const;
    int getNumberOfCropWaterActivities() const;

    // ---- Monthly water distribution to the sector's agents -------------------
    // (SectorWater.cpp) A month index is the irrigation month within the
    // period, from 0. Start of the sector's month: hectares per method, the
    // month values and totals to 0; in the last irrigation month the
    // delivered rights of the period are cleared.
    void initializeNirtMonth(const TimeHandler& calendar);
    void initializeNirtMonth();
    void resetMonthTotals();
    void addIrrigatedAreaOfMethod(int method, double hectares);
    void computeAreaShareOfIrrigationMethods();
    double getAreaShareOfMethod(int method) const { return areaShareOfMethods.getValue(0, method); }
    double getIrrigatedAreaOfMethod(int method) const { return methoden_j.getValue(0, method); }
    // One agent's supply of month m from its net inflow N_i, its share of
    // the return flows reaching the sector (plus its area share of `extra`,
    // water being redistributed) and its rented water WPa_i; writes Ext_i,
    // S_i and the agent's share of `extra` into redistributed; returns the
    // satisfied part of its demand D_i.
    double computeAgentsIrrigationWaterSupplyPerMonth(int m, std::span<const double> D_i, std::span<const double> N_i,
                                                      std::span<double> Ext_i, std::span<double> S_i, double area,
                                                      double extra, std::span<const double> WPa_i,
                                                      std::span<double> redistributed);
    // The agent's external supply before the water-system efficiency;
    // `share` receives its area share of `extra`.
    double computeAgentExtShare(int m, double area, double extra, double& share);
    double getAgentExtShare(int m, double area);
    void addUnusedWater(double x) { Ueb_j += x; }
    double getUnusedWater() const { return Ueb_j; }
    double takeUnusedWater(double x);
    void resetUnusedWater() { Ueb_j = 0.0; }
    void addSatisfiedDemand(double x) { D_sat_j += x; }
    void addCanalTerm(double x) { canalTermTotal += x; }
    double getCanalTermTotal() const { return canalTermTotal; }
    double takeCanalTerm(double x);
    void resetCanalTermTotal() { canalTermTotal = 0.0; }
    void addSupplyTotal(double x) { supplyTotal += x; }
    double getSupplyTotal() const { return supplyTotal; }
    double takeSupplyTotal(double x) { return supplyTotal -= x; }
    void resetSupplyTotal() { supplyTotal = 0.0; }
    void addDemandTotal(double x) { demandTotal += x; }
    double takeDemandTotal(double x) { return demandTotal -= x; }
    void resetDemandTotal() { demandTotal = 0.0; }
    // x times the quantity the source delivers into the sector in month m
    // (after the canal factor); -1 with the message in the error buffer when
    // the sector does not receive the source.
    double getDeliveredQuantityFromSource(int sourceId, int month, double x) const;
    void addMonthlyDeliveredRights(int month, double x);
    void resetMonthlyDeliveredRights() { monthlyDeliveredRights.fill(0.0); }
    void computeMonthlyDeliveredRights(int month);

    // ---- Return flows and losses (SectorWater.cpp) ---------------------------
    void compute_B_G();
    // compute_B_G, then the re-use coefficient U_j of the month.
    virtual double computeInternalReturnFlowCoefficients();
    double computeExt_j();
    double computeL_j();
    double computeSectorLosses();
    double computeOutflowCoefficient() const;
    void computeDerr_j();
    void computeEsc_j();
    void sendReturnFlowsToDownstreamSectors();
    double getSurfaceRoutingColumnSum() const;
    double getSubsurfaceRoutingColumnSum() const;
    double getB_jMonth() const { return B_j; }
    double getG_jMonth() const { return G_j; }
    double getL_j() const { return L_j; }
    double getLossRatio() const { return lossRatio; }
    double getDerr_j() const { return Derr_j; }
    double getEsc_j() const { return Esc_j; }

    // ---- Reports and the monthly water row (SectorReports.cpp) ----------------
    // The sector's water row of the month into the output writer's water
    // file (or the given file); unusedWater is the unused water before its
    // redistribution.
    void writeMonthlyWaterToStream(int month, double unusedWater);
    void writeMonthlyWaterToStream(int month) { writeMonthlyWaterToStream(month, -1.0); }
    void writeMonthlyWaterToStream(std::FILE* file, int month, double unusedWater) const;
    virtual void printReport() const;
    void writeReport(std::ostream& out) const;
    // The sector's map of a content (of a month, -1 for none) as an ASCII
    // grid in the output's test folder; needs spatial output switched on.
    void writeSectorMap(int content) const;
    void writeSectorMapOfMonth(int content, int month) const;

    // ---- Inflow shares --------------------------------------------------------
    // Shares and canal capacities per inflow index (vectors of at least the
    // region file's number of inflows); the ids become the indices.
    void setInflows(const MatrixDouble& shares, const MatrixDouble& capacities);
    // The inflow ids from column 0 of the catchment's inflow table, one row
    // per inflow of the region file.
    void setInflowIds(const MatrixDouble& inflowTable);
    // numInflows = the indices among the region file's inflows whose share is not -1.
    void countInflows();
    int getNumberOfInflows() const { return numInflows; }
    // No bounds check beyond the container's: index 0..numInflows-1.
    int getInflowIdAt(int i) const { return zuflussID[static_cast<std::size_t>(i)]; }
    double getInflowShareAt(int i) const { return totalSectorShares[static_cast<std::size_t>(i)]; }
    double getMaxQuantInflowAt(int i) const { return maxQuantInflow[static_cast<std::size_t>(i)]; }

    // ---- Irrigation methods ----------------------------------------------------
    // Takes the catchment's table with this sector's canal factor (by the
    // canal model type: 0 the canal efficiency, 1 and 2 one, 3 and 4 halfway
    // between the efficiency and one) and the canal beta share.
    void assignIrrigationMethods(const IrrigationMethod& methods);
    const IrrigationMethodSector& getIrrigationMethods() const { return irrigationMethods; }
    // Plant availability of method i.
    double getIrrigationMethodValue(int i) const { return irrigationMethods.getPlantAvailability(i); }
    // Heading and the sector's method tables, into a new file or appended.
    void writeIrrigationMethods(const std::string& fileName, bool newFile) const;

    // ---- Grid position --------------------------------------------------------
    double getXllCorner() const { return xllCorner; }
    double getYllCorner() const { return yllCorner; }
    void setXllCorner(double x);
    void setYllCorner(double y);
    void setRowOffset(int row) { rowOffset = row; }
    void setColumnOffset(int column) { columnOffset = column; }
    int getRowOffset() const { return rowOffset; }
    int getColumnOffset() const { return columnOffset; }
    int toLocalColumn(int c) const { return c - columnOffset; }
    int toLocalRow(int r) const { return r - rowOffset; }
    int toGlobalColumn(int c) const { return c + columnOffset; }
    int toGlobalRow(int r) const { return r + rowOffset; }

    // ---- Landscape set-up ------------------------------------------------------
    // The grid gets the raster's size and keeps cells only where it has data.
    void createGridFromSectorMap(int content, const Raster2D& sectorMap);
    void loadContentFromMap(int content, const Raster2D& raster, int index);
    void setAreasFromPropertyMap(const Raster2D& raster);
    void incrementCountAt(int type) { ++plotsPerType[static_cast<std::size_t>(type)]; }
    int getCountAt(int type) const { return plotsPerType[static_cast<std::size_t>(type)]; }
    const ldscape& getLandscape() const { return landscape; }
    ldscape& getLandscape() { return landscape; }
    // Deletes the grid, forgets the model pointers and, with HYDRO_MDL 2,
    // releases the coupling values.
    void releaseLandscape();

    // ---- Forwarding to the landscape ------------------------------------------
    int getLandscapeRows() const { return landscape.getRows(); }
    int getLandscapeCols() const { return landscape.getCols(); }
    double getLandscapeValue(int row, int column, int content) const;
    double getMonthlyValueInCell(int row, int column, int month, int content) const;
    double getSlopeLengthInCell(int row, int column) const;
    double getSlopeErodibilityInCell(int row, int column) const;
    double getUserDefinedValueInCell(int row, int column, int index) const;
    void setValueInCell(int row, int column, int content, double value);
    void setMonthlyValueInCell(int row, int column, int month, int content, double value);
    void readContentIntoMatrix(MatrixDouble& matrix, int content) const;
    void readMonthlyContentIntoMatrix(MatrixDouble& matrix, int month, int content) const;
    // Once the user association has applied the existing rental contracts,
    // the landscape splits its parcel groups by user.
    void updateParcelGroupsForExistingRentals() { landscape.updateParcelGroupsForExistingRentals(); }
    void setSoilNutrientsOfCell(int row, int column, const std::array<double, 5>& nutrients);
    std::vector<int> getCellsWithinRadius(int row, int column, int radius, int content) const;
    void printLandscapeGrid() const { landscape.printGrid(); }
    void printLandscapeAll() const { landscape.printOnScreenAll(); }
    void printParcelGroupsOfCell(int row, int column) const { landscape.printParcelGroupsOfCell(row, column); }
    void setPropertyOfCell(int row, int column, int id);
    void setUserMapIdOfCell(int row, int column, int id);
    void setMapColorOfCell(int row, int column, int colour);
    void setUserMapIdColorAndDistanceOfCell(int row, int column, int id, int colour, double distance);

    // ---- Coupling values and rasters -------------------------------------------
    double getCouplingValue(int content) const;
    void setCouplingValueFromRaster(int content, const Raster2D& raster);
    void setCouplingValue(int content, double value);
    double getLandscapeOrCouplingValue(int row, int column, int content) const;
    double getMonthlyLandscapeOrCouplingValue(int row, int column, int month, int content) const;
    void setValueFromRaster(int content, const Raster2D& raster);
    void setContentFromRaster(int content, const Raster2D& raster);
    void fillRasterWithContent(int content, Raster2D& raster, bool landscapeValuesOnly) const;
    void fillRasterWithContent(int content, Raster2D& raster) const { fillRasterWithContent(content, raster, false); }
    void fillRasterWithMonthlyContent(int content, Raster2D& raster, int month) const;
    void exportContentToRaster(int content, Raster2D& raster) const;
    void exportContentToRaster(int content, Raster2D& raster, int) const { exportContentToRaster(content, raster); }

    // ---- Agents ------------------------------------------------------------------
    // The forms without a list use the agent list of the sector's catchment in
    // the run's shared-object table.
    // The landowner, the other-farms agent (LANDM_MDL 1) and one farm
    // household per farmstead of the register, in this order.
    void createAgentsInSector();
    void createAgentsInSector(SectorAgentList& list);
    // Second set-up step of the sector's agents, after all exist.
    void initializeAgentsAfterCreation();
    void initializeAgentsAfterCreation(SectorAgentList& list);
    // Content 6 of every owned cell = the map colour of its owner (each owner
    // looked up once).
    void setMapColorsFromAgents();
    void setMapColorsFromAgents(SectorAgentList& list);
    // On screen: the farmstead cells (1) of the grid, then the map colour of
    // every cell's agent (landowner or farm household), found by the cell's
    // owner map id as the colouring of the cells finds it.
    void printFarmsteadAndParcelMaps() const;
    void printFarmsteadAndParcelMaps(SectorAgentList& list) const;
    void deleteAgentsOfSector();
    void deleteAgentsOfSector(SectorAgentList& list);

    // ---- Maps and listings --------------------------------------------------------
    // Writes the cells' colours (content 6) into "<OUTDIR>/out/<stub><period+1><suffix>.map".
    void writeMaps(const std::string& suffix) const;
    void printSectorInfo() const;
    // The header of a listing of the sector's inflows in the current month.
    std::string getInflowTableHeader() const;
    // Hectares irrigated by each method in the month.
    void printIrrigatedAreaByMethod() const;

private:
    int placeholderEntries() const { return settings.landmMdl == 1 ? 2 : 1; }
    int couplingIndex(int content) const;
    // The content of register entry `entry` that a new farm household takes;
    // a farmstead cell without a value stops the run naming the map, the
    // cell and the farm.
    int farmsteadValue(int entry, int content) const;
    // The file a content's map came from (the raster's name), or a
    // description of the content when none is known.
    std::string mapFileOf(int content) const;

protected:
    WaterSettings settings;
    // The run's settings the record does not hold: trace switches, output
    // folders, the canal model and the spatial switches.
    const SettingsHandler& runSettings;
    // The run's calendar: its model month and period are the sector's.
    const TimeHandler& calendar;

private:
    // Identity and place
    std::string secName;
    int catchmentID;
    int sectorNumber;
    int GISID = 0;
    int gisIdValueInRegionFile = -1;
    int sectorSeed = 0;
    scuenca* parentCatchment;  // not owned
    double xllCorner = 0.0;
    double yllCorner = 0.0;
    int columnOffset = 0;
    int rowOffset = 0;
    // What the landscape asks of the sector and its agents; set when the
    // agents are initialised. Declared before the landscape, which holds a
    // pointer to it.
    std::unique_ptr<SectorLinks> agentLinks;
    ldscape landscape;
    int spareIndex = -1;

    // Land
    double hectares = 0.0;
    double nonIrrigatedHectares = 0.0;
    int numberOfAgents = 0;
    std::vector<int> plotsPerType;
    // The file of each content's map as loaded, for the stops it causes.
    std::map<int, std::string> mapFiles;

    // Water rights and inflows (empty unless irrigation is on with inflows)
    int numInflows = 0;
    std::vector<int> zuflussID;
    std::vector<double> totalSectorShares;
    std::vector<double> maxQuantInflow;
    double canalEfficiency = 1.0;
    double w_eff = 0.0;
    double U_j = 0.0;
    double b_j = 1.0;
    double g_j = 1.0;

    // Models (not owned) and climate matrices
    CropWater* cropWater;
    CropPrecipitation* cropPrecipitation;
    CropPotentialETr* cropPotentialETr;
    CropFloodFactor* cropFloodFactor;
    MatrixDouble irrigationWaterDemands;
    MatrixDouble effectivePrecipitation;
    MatrixDouble potentialEvapotranspiration;
    MatrixDouble floodFactor;

    // Irrigation methods and monthly water
    IrrigationMethodSector irrigationMethods;
    MatrixDouble methoden_j;
    MatrixDouble areaShareOfMethods;
    MatrixDouble monthlyDeliveredRights;
    double Ext_j = 0.0;
    double B_j = 0.0;
    double G_j = 0.0;
    double L_j = 0.0;
    double eta_j = 0.0;
    double sectorLosses = 0.0;
    double lossRatio = 1.0;
    double D_sat_j = 0.0;
    double Derr_j = 0.0;
    double Esc_j = 0.0;
    double Ueb_j = 0.0;
    double canalTermTotal = 0.0;
    double supplyTotal = 0.0;
    double demandTotal = 0.0;
    // One value per coupling content: content c at c - 25 (26..46), and
    // content 23, which has no place of its own there, at index 0.
    MatrixDouble couplingValues;
};

// A sector with four subsystem values (a sector type the region still
// accepts from the region file).
class ssector : public sector {
public:
    ssector(const std::string& name, int catchmentID, scuenca* parentCatchment, int sectorNumber, CropWater* cropWater,
            CropPrecipitation* cropPrecipitation, CropPotentialETr* cropPotentialETr, CropFloodFactor* cropFloodFactor,
            double s1, double s2, double s3, double s4, const SettingsHandler& runSettings, const TimeHandler& calendar,
            const WaterSettings& settings);

    double getS1() const { return s1; }
    double getS2() const { return s2; }
    double getS3() const { return s3; }
    double getS4() const { return s4; }
    // U_j from the four subsystem values instead of 1 / (1 + b_j B_j).
    double computeInternalReturnFlowCoefficients() override;
    void printReport() const override;

private:
    double s1;
    double s2;
    double s3;
    double s4;
};
