// The monthly flows of a catchment's rivers over a run of calendar years.
// Held by every catchment; empty unless the catchment's series is loaded.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "utilities/MatrixDouble.h"

class SettingsHandler;
class TimeHandler;

class DynamicRiverFlows {
public:
    // The run settings give the reader's trace switch.
    explicit DynamicRiverFlows(const SettingsHandler& runSettings) : runSettings(runSettings) {}

    // Reads the catchment's series file: earliest year, number of years,
    // number of rivers, hemisphere flag, then per river and year a record of
    // river id, year and twelve flows.
    void loadRiverFlows(const std::string& fileName);
    // One warning for every river of the file and every year of the series
    // that the calendar's periods take but the file gives no record for:
    // the year keeps the flows it was allocated with (0 in every month).
    void warnOfYearsWithoutRecord(const std::string& fileName, const TimeHandler& calendar) const;
    // A series is looked up with the calendar's hemisphere in every month: a
    // series of the other hemisphere stops the run at set-up, naming both
    // files with their flags.
    void refuseOtherHemisphere(const std::string& fileName, const TimeHandler& calendar) const;
    // Writes the series as a listing (not readable by loadRiverFlows).
    void writeRiverFlows(const std::string& fileName) const;

    // Header values, the year list, free river ids (-1) and one grid of
    // numberOfRivers x 12 flows per year.
    void allocateSeries(int earliestYear, int numberOfYears, int numberOfRivers, bool northernHemisphere);
    // The twelve flows of a river in a year (the year itself, no shift).
    void setRiver_fullYear(int riverId, int year, const MatrixDouble& flows);
    // One flow; a southern series keeps months 6 to 11 in the year before.
    void setRiver_oneMonth(int riverId, int year, int month, int flow);
    // Copies the grid of the year and the river-id list.
    void getRiver_fullYear(int year, MatrixDouble& grid, MatrixDouble& riverIds) const;
    double getFlowForRiverAndYearAndMonth(int riverId, int year, int month, bool northernHemisphere) const;
    // Deletes the grids, then sets the counts to 0 (the earliest year stays).
    void clearSeries();
    void releaseGrids() { yearGrids.clear(); }
    // Drops the grids without deleting them; with owned grids both forms
    // leave the series without grids.
    void forgetGrids() { yearGrids.clear(); }
    // The counts, hemisphere flag, year list and river ids of another series
    // (not its earliest year, not its grids).
    void copyFrom(const DynamicRiverFlows& other);

    int getNumberOfRivers() const { return numberOfRivers; }
    int getNumberOfYears() const { return numberOfYears; }
    bool isNorthernHemisphere() const { return northernHemisphere; }
    int getEarliestYear() const { return earliestYear; }
    const MatrixDouble& getYearList() const { return yearList; }
    const MatrixDouble& getRiverIds() const { return riverIDs; }
    // The file loadRiverFlows read; "(no file read)" for a series set up otherwise.
    std::string getFileName() const { return seriesName(); }

private:
    int yearIndex(int year) const;
    int riverIndex(int riverId) const;
    int riverIndexOrNew(int riverId);
    // The lines printed when a record names a year outside the series.
    void reportMissingYear(const char* function, int year) const;
    // The file the series was read from, for the stops that it causes.
    std::string seriesName() const;
    // The line added to a stop for a year outside the series: the file, the
    // years it holds and the year asked for.
    std::string missingYearPlace(int year) const;

    const SettingsHandler& runSettings;
    int earliestYear = 0;
    int numberOfYears = 0;
    int numberOfRivers = 0;
    bool northernHemisphere = true;
    MatrixDouble yearList;
    MatrixDouble riverIDs;
    std::vector<MatrixDouble> yearGrids;
    // The file loadRiverFlows read (empty: none).
    std::string seriesFile;
    int hemisphereFlagRead = 1;  // the file's flag as written
    // The (river id, year) records the file gave.
    std::set<std::pair<int, int>> recordsRead;
};
