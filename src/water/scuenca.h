// A hydrological sub-catchment of the region: registers its irrigation
// sectors, holds the catchment-wide water tables (inflows, routing and
// return-flow matrices, yearly irrigation accounting), reads the catchment
// grids and cuts them into the sectors' maps.
#pragma once

#include <string>
#include <vector>

#include "utilities/MatrixDouble.h"
#include "utilities/Raster2D.h"
#include "water/DynamicRiverFlows.h"
#include "water/IrrigationMethod.h"

class sector;
class SettingsHandler;
class TimeHandler;

// The file of the static inflow table that the region reads for every
// catchment.
std::string staticInflowFileName(const SettingsHandler& settings);

class scuenca {
public:
    // A catchment holds at most this many sectors (indices 0..748).
    static constexpr int MAX_SECTORS = 749;

    // The catchment reads the month and period of the given calendar and
    // the given run settings, which must outlive it.
    scuenca(int catchmentNumber, SettingsHandler& runSettings, const TimeHandler& calendar);
    ~scuenca();
    scuenca(const scuenca&) = delete;
    scuenca& operator=(const scuenca&) = delete;

    // ---- Sectors ------------------------------------------------------------
    // Registers one more sector; the caller gives the new sector the index
    // getNumberOfSectors() - 1.
    void addSector();
    // Called by a sector when it is built or destroyed: the catchment's view
    // of its sector at that sector's number.
    void attachSector(sector& s);
    void detachSector(const sector& s);
    // The sector of an index, null when none exists there.
    sector* getSector(int index) const;
    // Sizes and zeroes the catchment matrices once all sectors are registered.
    void initializeEmptyCatchment();
    // Notes a sector line of this catchment that made no sector (inactive in
    // the region file or left out with -B), described for the messages that
    // say why a catchment table does not fit the sectors it holds.
    void noteLeftOutSector(const std::string& description);
    const std::vector<std::string>& getLeftOutSectors() const { return leftOutSectors; }

    // ---- Inflows --------------------------------------------------------------
    void setStaticInflowTable(const MatrixDouble& table);
    // The file of the static inflow table, for the stops it causes.
    std::string staticInflowFileName() const;
    // Installs a table (id, twelve monthly quantities per row) as N, scaled
    // by the inflow irrigation factor; the sectors take its ids.
    void setInflows(const MatrixDouble& table);
    void useStaticInflows();
    void setInflowsOfYearFromRiverFlows(int year, double a, const std::string& kind);
    bool setInflowOfMonth(int month, int inflowId, double value);
    void setMonthInflowsFromRiverFlows(const TimeHandler& calendar);
    void setMonthInflowsFromTable(const TimeHandler& calendar, const MatrixDouble& table);
    void copyInflowIds(MatrixDouble& target) const;
    double get_monatl_N(int inflowId, int month) const;
    void loadDynamicRiverFlows(const std::string& fileName);
    double getRiverFlow(int riverId, int year, int month, bool northernHemisphere) const;
    // Forwarded to the series only while it is loaded.
    void writeDynamicRiverFlows(const std::string& fileName) const;
    void setRiverFlowOfMonth(int riverId, int year, int month, int flow);
    void setRiverFlowsOfYear(int riverId, int year, const MatrixDouble& flows);
    bool getDynamicFlowsFlag() const { return dynamicFlowsLoaded; }
    const MatrixDouble& getInflowTable() const { return N; }
    const MatrixDouble& getStaticInflowTable() const { return staticInflows; }
    DynamicRiverFlows& getRiverFlows() { return riverFlows; }

    // ---- Yearly irrigation accounting ------------------------------------------
    void addIrrigation(int month, int sectorIndex, double amount);
    double getSectorIrrigationOfMonth(int month, int sectorIndex) const;
    double getCatchmentIrrigationOfMonth(int month) const;
    void resetYearlyIrrigation();
    double getTotalOverSectors() const;

    // ---- Accessors ----------------------------------------------------------------
    std::string getNumberAsString() const { return std::to_string(sc_nummer); }
    int getCatchmentNumber() const { return sc_nummer; }
    int getCatchmentId() const { return sc_nummer; }
    int getCatchmentIndex() const { return sc_nummer; }
    // The calendar the catchment and its sectors read.
    const TimeHandler& getCalendar() const { return calendar; }
    int getNumberOfSectors() const { return numberOfActualSectors; }
    const MatrixDouble& getSurfaceRouting() const { return d_jk; }
    const MatrixDouble& getSubsurfaceRouting() const { return e_jk; }
    const MatrixDouble& getSurfaceReturnFlows() const { return Derr; }
    const MatrixDouble& getLateralReturnFlows() const { return Esc; }

    // ---- Catchment grids and sector maps --------------------------------------------
    void readSectorKey(const std::string& fileName);
    const Raster2D& getSectorKey() const { return gisKey; }
    // Reads the catchment grids and gives every sector its cut of each.
    void readAndExtractSectorMapsFromCatchMaps();
    // Puts a catchment-wide grid into every sector's plot cells as a content.
    void writeSectorMaps(const Raster2D& catchmentGrid, int content, bool direct);
    void writeSectorMapOfContent(const Raster2D& catchmentGrid, int content);
    // A catchment-wide grid of one content (month k, or -1) from the sectors.
    void readGridDimensions(int content, Raster2D& fullGrid, int month, bool flag);
    void buildFullMapOfContent(int content, Raster2D& fullGrid);
    void computeContentStatisticsBySector(MatrixDouble& result, int content);

    // Reads the catchment's irrigation methods and gives every sector its
    // copy adapted to the sector's canals.
    void readIrrigationMethods();
    const IrrigationMethod& getIrrigationMethods() const { return catchmentIrrigationMethods; }

    // ---- Routing of return flows between sectors --------------------------------------
    // Reads the surface (d_jk) and lateral (e_jk) routing matrices; a missing
    // file leaves its matrix at zero (no water routed through it). A matrix
    // that is not sectors x sectors is refused, naming each such file and
    // the sectors left out of the catchment.
    void readRoutingMatrices();
    // A sector's surface or lateral return flow of the month (a second
    // report of the month replaces the first).
    void make_derr(int sectorIndex, double value);
    void make_esc(int sectorIndex, double value);
    void resetReturnFlows();
    // The sector's inflow of the month from the return flows reported so far.
    double get_Ext(int sectorIndex) const;
    double getSurfaceRoutingColumnSum(int sectorIndex) const;
    double getSubsurfaceRoutingColumnSum(int sectorIndex) const;

    // ---- Water outputs (CatchmentOutputs.cpp) ----------------------------------
    // Appends the month's row of each of the four by-sector files (delivered
    // rights, maximum deliverable water, demand, satisfied demand), starting
    // them in the first month of the first period (the first catchment
    // anew, the others after the rows already there).
    void writeBySectorFiles(const TimeHandler& calendar, const std::string& label, bool firstCatchment = true) const;
    // The month's irrigation, return flows between sectors and inflows, and
    // every sector's report, into the catchment's file of the month.
    void writeSectorIrrigation() const;
    void printFlowsBetweenSectors() const;
    void printInflows() const;
    // Screen listings of the catchment's structure: the routing and
    // return-flow matrices with N, every sector's report, both, and a
    // summary of counts and matrix sizes.
    void printMatrices() const;
    void printSectors() const;
    void printAll() const;
    void printIrrigationSummary() const;
    // The sector count and, with irrigation, the inflow count, the routing
    // matrices and N, into a file.
    void writeCatchmentStructure(const std::string& fileName) const;

    void cleanUp() {}

private:
    // Positions (row, column, value) of the key cells of each sector, from
    // one pass over the key grid: entry i for sector index i.
    std::vector<MatrixDouble> locateSectors() const;
    void reportMissingSector(int index) const;
    void refuseSectorsOffTheMap(const std::vector<MatrixDouble>& positions, const std::string& regionFile) const;
    // Stops when a catchment grid differs from the key grid in size, corner
    // or cell size, naming both files.
    void checkAgainstKey(const Raster2D& grid, const std::string& fileName) const;
    void readCatchmentGrid(Raster2D& grid, int content, int parameter) const;
    // Reads one routing matrix; the file's name goes into misfits when the
    // matrix read is not sectors x sectors.
    void readRoutingMatrix(MatrixDouble& matrix, int content, const char* readingLine, const char* readLine,
                           std::vector<std::string>& misfits);

    Raster2D gisKey;
    std::string gisKeyFile;
    // The run's settings; the catchment switches the map output on while it
    // writes its cut sector maps.
    SettingsHandler& runSettings;
    const TimeHandler& calendar;
    int sc_nummer;
    int numberOfActualSectors = 0;
    MatrixDouble d_jk;
    MatrixDouble e_jk;
    MatrixDouble irrigationBySectorAndMonth;
    MatrixDouble irrigationByMonth;
    IrrigationMethod catchmentIrrigationMethods;
    MatrixDouble N;
    MatrixDouble staticInflows;
    MatrixDouble Derr;
    MatrixDouble Esc;
    bool dynamicFlowsLoaded = false;
    DynamicRiverFlows riverFlows;
    std::vector<sector*> sectors;             // not owned; index = sector number
    std::vector<std::string> leftOutSectors;  // in region-file order
};
