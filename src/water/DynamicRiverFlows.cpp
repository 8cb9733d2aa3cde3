/*
 * Holds monthly river flows for a run of years and looks them up by river ID, year and month. The
 * data are one grid per year with a row per river and twelve month columns; yearList gives the
 * years of the grids and riverIDs the rivers of the rows, where -1 marks a free row.
 * loadRiverFlows reads the header, has allocateSeries size and reset the series, then stores the
 * records through setRiver_fullYear. Two further checks compare the loaded series with the run's
 * calendar. In a southern series the single-month methods use the grid of the year before for
 * months 6 to 11.
 */
#include "water/DynamicRiverFlows.h"

#include <iostream>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/MemoryLimit.h"
#include "utilities/TimeHandler.h"

// The file holds four integers and then rivers * years records of river ID, year and twelve flows.
// The records need no fixed order, since year and river are looked up for each; a repeated record
// overwrites the earlier one.
void DynamicRiverFlows::loadRiverFlows(const std::string& fileName) {
    fileExists(fileName);
    FileHandle file = openOrExit(fileName, "r");
    seriesFile = fileName;
    // Restarts the count of values read, from which the line number of a refused flow is worked
    // out below.
    setNumVarsRead(0);
    const bool trace = runSettings.getTestFlag(TestFlag::TraceInputReading);
    if (trace) std::cout << "  ---> Loading River Flows (DYNAMIC) from : " << fileName << std::endl;
    const int earliest = scanCheckedInt(file.get(), "Earliest year");
    const int years = scanCheckedInt(file.get(), "Number of years");
    const int rivers = scanCheckedInt(file.get(), "Number of rivers");
    const int northern = scanCheckedInt(file.get(), "Norhtern hemisphere");
    if (trace) {
        std::cout << "  ... Earliest year   : " << earliest << std::endl;
        std::cout << "  ... Number of years: " << years << std::endl;
        std::cout << "  ... Number of rivers: " << rivers << std::endl;
        std::cout << "  ... Norhtern hemisphere : " << northern << std::endl;
    }
    allocateSeries(earliest, years, rivers, northern != 0);
    // Keeps the number as written for the message: a flag of 2 becomes true in northernHemisphere
    // but is reported as 2.
    hemisphereFlagRead = northern;
    MatrixDouble flows(1, 12);
    // Multiplied as long long, because the product of two int counts can exceed the int range:
    // 50000 * 50000 is 2500000000.
    const long long records = static_cast<long long>(rivers) * years;
    for (long long k = 0; k < records; ++k) {
        const int riverId = scanCheckedInt(file.get(), "riverID");
        const int year = scanCheckedInt(file.get(), "yearID");
        flows.readValues(file.get(), "yearly river flows");
        const double bound = runSettings.getLpUpperBound();
        // The value index counts from 0. After the first record 4 + 2 + 12 = 18 values have been
        // read, so m = 0 is value 18 - 12 = 6, right behind the header, the river ID and the year.
        for (int m = 0; m < 12; ++m)
            if (waterBeyondBound(flows.getValue(0, m), bound))
                refuseWaterBeyondBound(
                    fileName, lineOfValue(fileName, getNumVarsRead() - 12 + m),
                    formatText("yearly river flows (inflow %d, year %d, flow %d of 12)", riverId, year, m + 1),
                    flows.getValue(0, m), bound);
        if (trace) {
            std::cout << "Reading river/year [ " << riverId << " / " << year << "] ... " << std::endl;
            flows.printAll();
        }
        setRiver_fullYear(riverId, year, flows);
        // Noted even if setRiver_fullYear found no place for the year; warnOfYearsWithoutRecord
        // leaves such years out.
        recordsRead.emplace(riverId, year);
    }
    if (trace) std::cout << "  <--- Loading River Flows (DYNAMIC) " << std::endl;
}

void DynamicRiverFlows::warnOfYearsWithoutRecord(const std::string& fileName, const TimeHandler& calendar) const {
    // The years the run looks up: each period's own year (its yearly
    // expectation), and the year of each of its irrigation months, which the
    // run's calendar walks month by month from the period's start month, so
    // that a month past December falls in the next year; a southern series
    // keeps irrigation months 6 to 11 in the year before.
    std::set<int> years;
    const int months = calendar.getNumIrrigationMonths();
    for (int p = 0; p < calendar.getTotalPeriods(); ++p) {
        const int periodYear = calendar.getStartYear() + p;
        years.insert(periodYear);
        for (int m = 0; m < months; ++m) {
            // With start month 10 the fourth month, m = 3, gives (10 - 1 + 3) / 12 = 1 and so
            // falls in the next year.
            const int year = periodYear + (calendar.getStartMonth() - 1 + m) / 12;
            years.insert(!northernHemisphere && m > 5 ? year - 1 : year);
        }
    }
    for (int i = 0; i < riverIDs.length(); ++i) {
        const int riverId = static_cast<int>(riverIDs.getValue(0, i));
        if (riverId == -1) continue;
        for (const int year : years) {
            // A year outside the series gets no warning here; getFlowForRiverAndYearAndMonth stops
            // the run when it is asked for one.
            if (yearIndex(year) < 0 || recordsRead.count({riverId, year}) != 0) continue;
            warn(
                "Warning: the river-flow series %s has no record for inflow %d in %d, a year that the calendar %s "
                "simulates: the run takes a flow of 0 in every month of %d for that inflow\n",
                fileName.c_str(), riverId, year, calendar.getName().c_str(), year);
        }
    }
}

void DynamicRiverFlows::refuseOtherHemisphere(const std::string& fileName, const TimeHandler& calendar) const {
    if (northernHemisphere == calendar.isNorthernHemisphere()) return;
    const auto hemisphere = [](bool northern) { return northern ? "northern" : "southern"; };
    // Where each flag stands: the fourth value of the series, the eleventh
    // of the time file (when the calendar was read from one).
    const auto onLine = [](const std::string& file, long long index) {
        const long long line = file.empty() ? 0 : lineOfValue(file, index);
        return line > 0 ? formatText(" on line %lld", line) : std::string();
    };
    const std::string timeFile = calendar.getName();
    fail(
        "Error: the river-flow series %s is of the %s hemisphere (its hemisphere flag %d%s), the calendar of the "
        "time file %s of the %s hemisphere (its Is Northern Hemisphere%s is %s)\nThe run looks up the flows of "
        "every month with the calendar's hemisphere: give the series the calendar's flag (0 southern, any other "
        "value northern)\n",
        fileName.c_str(), hemisphere(northernHemisphere), hemisphereFlagRead, onLine(fileName, 3).c_str(),
        timeFile.c_str(), hemisphere(calendar.isNorthernHemisphere()), onLine(timeFile, 10).c_str(),
        calendar.isNorthernHemisphere() ? "not 0" : "0");
}

// Writes a labelled listing, a different layout from the one loadRiverFlows takes. Row i of each
// year's grid belongs to entry i of the river IDs printed before the grids.
void DynamicRiverFlows::writeRiverFlows(const std::string& fileName) const {
    FILE* file = openWrittenFile(fileName, "w");
    if (file == nullptr) {
        failWriting("Error when writing %s\n", fileName.c_str());
    }
    std::fprintf(file, "  ... Earliest year   : %d \n", earliestYear);
    std::fprintf(file, "  ... Number of Years: %d \n", numberOfYears);
    std::fprintf(file, "  ... Number of rivers: %d \n", numberOfRivers);
    std::fprintf(file, "  ... Number of Months: %d \n", 12);
    std::fprintf(file, "  ... Northern hemisphere : %d \n\n", northernHemisphere ? 1 : 0);
    std::fprintf(file, "\n\n  RIVER-IDs\n");
    riverIDs.write(file);
    for (int i = 0; i < numberOfYears; ++i) {
        std::fprintf(file, "\n\n  YEAR : %d/%d \n", i, static_cast<int>(yearList.getValue(0, i)));
        yearGrids[static_cast<std::size_t>(i)].write(file);
    }
    closeWrittenFile(file, fileName);
}

void DynamicRiverFlows::allocateSeries(int earliest, int years, int rivers, bool northern) {
    // The whole series, before any of it is allocated: the header alone must
    // not make the process take more memory than it can have. (A count below
    // 1 stops in the matrix allocation below.)
    if (years > 0 && rivers > 0) {
        // Counts the doubles of the year grids, yearList and riverIDs: 10 years of 3 rivers need
        // 10 * (3 * 12 + 1) + 3 = 373. The factors are widened first so that the product is not
        // formed in int.
        const auto cells = static_cast<std::size_t>(years) * (static_cast<std::size_t>(rivers) * 12 + 1) +
                           static_cast<std::size_t>(rivers);
        if (!fitsInAvailableMemory(cells, sizeof(double))) {
            fail(
                "Error: not enough memory for grid\n%s: %d years of %d rivers (the header's number of years and "
                "number of rivers)\n",
                seriesName().c_str(), years, rivers);
        }
    }
    recordsRead.clear();
    earliestYear = earliest;
    numberOfYears = years;
    numberOfRivers = rivers;
    northernHemisphere = northern;
    yearList.resizeAndFill(1, years, 0.0);
    for (int i = 0; i < years; ++i) yearList.setValue(0, i, static_cast<double>(earliest) + i);
    // The -1 marks rows that riverIndexOrNew can still give away, so -1 cannot serve as a river
    // ID.
    riverIDs.resizeAndFill(1, rivers, -1.0);
    yearGrids.clear();
    yearGrids.resize(static_cast<std::size_t>(years));
    // The zeros are what a lookup returns for a known river that has no record for the year.
    for (MatrixDouble& grid : yearGrids) grid.resizeAndFill(rivers, 12, 0.0);
}

void DynamicRiverFlows::clearSeries() {
    releaseGrids();
    numberOfYears = 0;
    numberOfRivers = 0;
    northernHemisphere = true;
}

void DynamicRiverFlows::copyFrom(const DynamicRiverFlows& other) {
    numberOfYears = other.numberOfYears;
    numberOfRivers = other.numberOfRivers;
    northernHemisphere = other.northernHemisphere;
    // (An empty matrix is cleared rather than copied: the matrix copy refuses one.)
    if (other.yearList.length() == 0)
        yearList.clear();
    else
        yearList = other.yearList;
    if (other.riverIDs.length() == 0)
        riverIDs.clear();
    else
        riverIDs = other.riverIDs;
}

// Prints and returns; the setters that call it then leave the value out. A southern year is shown
// as a pair such as 2000 / 2001, since its grid also serves months 6 to 11 of the following year.
void DynamicRiverFlows::reportMissingYear(const char* function, int year) const {
    std::cout << function << std::endl;
    std::cout << "  ... Cannot find year: " << year;
    if (!northernHemisphere) std::cout << " / " << year + 1;
    std::cout << std::endl;
    std::cout << "  ... years of the series (" << yearList.rows() << " x " << yearList.cols() << "):";
    for (int i = 0; i < yearList.cols(); ++i) std::cout << " " << static_cast<int>(yearList.getValue(0, i));
    std::cout << std::endl;
}

std::string DynamicRiverFlows::seriesName() const {
    return seriesFile.empty() ? std::string("(no file read)") : seriesFile;
}

std::string DynamicRiverFlows::missingYearPlace(int year) const {
    // An empty series is handled apart because yearList then has no first and last entry to read.
    if (numberOfYears <= 0)
        return formatText("%s: the river-flow series holds no year; the run asks for the year %d\n",
                          seriesName().c_str(), year);
    return formatText(
        "%s: the river-flow series holds the years %d to %d (%d from its earliest year); the run asks "
        "for the year %d\n",
        seriesName().c_str(), static_cast<int>(yearList.getValue(0, 0)),
        static_cast<int>(yearList.getValue(0, numberOfYears - 1)), numberOfYears, year);
}

int DynamicRiverFlows::yearIndex(int year) const {
    for (int i = 0; i < numberOfYears; ++i)
        if (yearList.getValue(0, i) == static_cast<double>(year)) return i;
    return -1;
}

int DynamicRiverFlows::riverIndex(int riverId) const {
    for (int i = 0; i < numberOfRivers; ++i)
        if (static_cast<int>(riverIDs.getValue(0, i)) == riverId) return i;
    return -1;
}

// With the IDs (4, 9, -1), river 9 gives row 1 and river 12 takes row 2. A row once taken stands
// for that river in all years.
int DynamicRiverFlows::riverIndexOrNew(int riverId) {
    const int known = riverIndex(riverId);
    if (known >= 0) return known;
    const int free = riverIndex(-1);
    riverIDs.setValue(0, free, riverId);  // no free index left stops in the matrix check
    return free;
}

// Stores the twelve flows under the year as given, without the southern shift of
// setRiver_oneMonth. Columns 6 to 11 of a southern record for 2000 therefore answer requests for
// 2001.
void DynamicRiverFlows::setRiver_fullYear(int riverId, int year, const MatrixDouble& flows) {
    const int y = yearIndex(year);
    if (y < 0) {
        // The record has no place in the series: it is left out.
        reportMissingYear(" ERROR in function < setRiver_fullYear > : ", year);
        return;
    }
    // Looked up after the year has been checked, so a record that is dropped does not use up a
    // free river row.
    const int r = riverIndexOrNew(riverId);
    for (int m = 0; m < 12; ++m) yearGrids[static_cast<std::size_t>(y)].setValue(r, m, flows.getValue(m));
}

void DynamicRiverFlows::setRiver_oneMonth(int riverId, int year, int month, int flow) {
    // Months count from 0. In a southern series month 7 of 2001 goes into the grid of 2000;
    // getFlowForRiverAndYearAndMonth makes the same shift, so the two must be changed together.
    const int shifted = (!northernHemisphere && month > 5) ? year - 1 : year;
    const int y = yearIndex(shifted);
    if (y < 0) {
        reportMissingYear(" ERROR in function <setRiver_oneMonth>: ", shifted);
        return;
    }
    const int r = riverIndexOrNew(riverId);
    yearGrids[static_cast<std::size_t>(y)].setValue(r, month, static_cast<double>(flow));
}

// Gives the year's grid as stored, with no southern shift. Row i of the grid belongs to entry i of
// riverIds, and an ID of -1 there marks a row without a river.
void DynamicRiverFlows::getRiver_fullYear(int year, MatrixDouble& grid, MatrixDouble& riverIds) const {
    const int y = yearIndex(year);
    if (y < 0) {
        fail(
            "Error in <DynamicRiverFlows::getRiver_fullYear>\nCannot find year\nPassed: year: %d\nFound: "
            "year: %d\n%s",
            year, -1, missingYearPlace(year).c_str());
    }
    grid = yearGrids[static_cast<std::size_t>(y)];
    riverIds = riverIDs;
}

// The caller's hemisphere must agree with the series, as it decides which grid holds months 6 to
// 11; a mismatch stops the run instead of giving flows of the wrong year.
double DynamicRiverFlows::getFlowForRiverAndYearAndMonth(int riverId, int year, int month, bool northern) const {
    if (northern != northernHemisphere) {
        fail(
            "Error in <DynamicRiverFlows::getFlowForRiverAndYearAndMonth>\nInconsistent data with regards "
            "to hemisphere\nBase data is northern hemisphare (true ~ 1) %d\nRequest for northern "
            "hemisphare  (true ~ 1) %d\n%s: the series' hemisphere flag (the header's fourth value) says %s, the "
            "calendar %s\n",
            northernHemisphere ? 1 : 0, northern ? 1 : 0, seriesName().c_str(),
            northernHemisphere ? "northern" : "southern", northern ? "northern" : "southern");
    }
    const int shifted = (!northernHemisphere && month > 5) ? year - 1 : year;
    const int y = yearIndex(shifted);
    const int r = riverIndex(riverId);
    // An unknown river stops the run, whereas a known river without a record for the year gives 0.
    // If both year and river are missing, the message speaks of the year.
    if (y < 0 || r < 0) {
        const std::string place =
            y < 0 ? missingYearPlace(shifted)
                  : formatText("%s: the river-flow series has no record of river %d, an inflow of the catchment\n",
                               seriesName().c_str(), riverId);
        fail(
            "Error in <DynamicRiverFlows::getFlowForRiverAndYearAndMonth>\nCannot find year or "
            "river-ID\nPassed: river/year: %d\nFound: river/year: %d\n%s",
            riverId, y, place.c_str());
    }
    return yearGrids[static_cast<std::size_t>(y)].getValue(r, month);
}
