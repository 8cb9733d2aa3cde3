// The time file: the calendar's dates, period count, irrigation season and
// hemisphere as eleven integers; read into a calendar and written back.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

void TimeHandler::readTimeHandler(const std::string& filename) {
    name = filename;
    if (!fileExists(filename)) {
        fail(Stop::KeyThenListed,
             " ---------------------------\n ERROR IN FUNCTION < TimeHandler::readTimeHandler>: \n\n"
             " File <%s> does not exist!\n%s\nHIT RETURN TO QUIT\n",
             name.c_str(), systemReasonLine().c_str());
    }
    FileHandle file = openInputFile(filename);
    int reason = errno;
    setNumVarsRead(0);
    // A directory opens like a file but reads as empty: it is no time file.
    std::error_code notChecked;
    if (file && std::filesystem::is_directory(filename, notChecked)) {
        file.reset();
        reason = EISDIR;
    }
    if (!file) {
        // Ends the process at once, without the exit listing.
        fail(Stop::AtOnce,
             "-----------------------------\n Start Fkt <vTimeHandler::readTimeHandler(string filename)> \n"
             "Error when opening file: %s\n%s",
             name.c_str(), systemReasonLine(reason).c_str());
    }
    currentModelPeriod = 0;
    currentModelMonth = 0;
    startYear = scanCheckedInt(file.get(), "Absolute Start Year");
    startMonth = scanCheckedInt(file.get(), "Absolute Start Month");
    startDay = scanCheckedInt(file.get(), "Absolute Start Day");
    stopYear = scanCheckedInt(file.get(), "Absolute Stop Year");
    stopMonth = scanCheckedInt(file.get(), "Absolute Stop Month");
    stopDay = scanCheckedInt(file.get(), "Absolute Stop Day");
    numPeriods = scanCheckedInt(file.get(), "Maximum Number of Periods Modeled");
    irrigationStartMonth = scanCheckedInt(file.get(), "Irrigation Start Month");
    irrigationStopMonth = scanCheckedInt(file.get(), "Irrigation Stop Month");
    numIrrigationMonths = scanCheckedInt(file.get(), "Maximum Number of Irrigation Months");
    northernHemisphere = scanCheckedInt(file.get(), "Is Northern Hemisphere") != 0;
    file.reset();
    // The calendar adds and counts with its years, months and periods (a
    // period's months, the year after December, the irrigation season across
    // the year's end): a value beyond these bounds would overflow that
    // arithmetic, and stops the run. The days are only shown.
    constexpr int kCalendarBound = 1000000;
    const struct {
        const char* label;
        int value;
    } countedFields[] = {
        {"Absolute Start Year", startYear},
        {"Absolute Start Month", startMonth},
        {"Absolute Stop Year", stopYear},
        {"Absolute Stop Month", stopMonth},
        {"Maximum Number of Periods Modeled", numPeriods},
        {"Irrigation Start Month", irrigationStartMonth},
        {"Irrigation Stop Month", irrigationStopMonth},
        {"Maximum Number of Irrigation Months", numIrrigationMonths},
    };
    for (const auto& field : countedFields)
        refuseBeyondArithmetic(name, field.label, field.value, -kCalendarBound, kCalendarBound);
    // The calendar holds months 1 to 12 and days 1 to 31; a value outside is
    // taken as read (the month tables are guarded), and said once.
    const struct {
        const char* label;
        int value;
        int last;
    } calendarFields[] = {
        {"Absolute Start Month", startMonth, 12},
        {"Absolute Start Day", startDay, 31},
        {"Absolute Stop Month", stopMonth, 12},
        {"Absolute Stop Day", stopDay, 31},
        {"Irrigation Start Month", irrigationStartMonth, 12},
        {"Irrigation Stop Month", irrigationStopMonth, 12},
    };
    for (const auto& field : calendarFields)
        if (field.value < 1 || field.value > field.last)
            warnOutsideMeaning(name, field.label, field.value, field.last == 12 ? "1 to 12" : "1 to 31");

    currentMonth = startMonth;
    currentYear = startYear;

    // A run that ends in a later month than it starts covers one more year.
    const int computed = stopYear - startYear + (stopMonth - startMonth >= 0 ? 1 : 0);
    if (numPeriods != computed) {
        std::cout << "(Warning when reading time handle data)" << '\n'
                  << '\n'
                  << "  Inconsistency in number of model periods. " << '\n'
                  << "     Read: " << numPeriods << '\n'
                  << " Computed: " << computed << '\n'
                  << '\n'
                  << " Using minimum of both:  <";
        const int read = numPeriods;
        numPeriods = computed < numPeriods ? computed : numPeriods;
        // A batch run finds the inconsistency in the log too.
        warn(
            "Warning when reading time handle data (%s): inconsistency in number of model periods: read %d, "
            "computed %d; using the minimum of both: %d\n",
            name.c_str(), read, computed, numPeriods);
        std::cout << numPeriods << " > " << '\n' << '\n' << " HIT RETURN TO CONTINUE" << '\n';
        if (getTestFlag(TestFlag::ProgressDots) == 0) waitForKey();
    }
}

void TimeHandler::writeToFile(const std::string& filename) const {
    fileExists(filename);
    OutputStream out(filename, std::ios::out | std::ios::trunc);
    writeValues(out);
}

void TimeHandler::writeValues(std::ostream& out) const {
    out << startYear << '\t' << startMonth << '\t' << startDay << '\n'
        << stopYear << '\t' << stopMonth << '\t' << stopDay << "\n\n"
        << numPeriods << "\n\n"
        << irrigationStartMonth << '\n'
        << irrigationStopMonth << '\n'
        << numIrrigationMonths << "\n\n"
        << (northernHemisphere ? 1 : 0) << '\n';
}

std::string getMonthString(const TimeHandler& handler) { return intToString(handler.getMonth()); }

std::string getYearString(const TimeHandler& handler) { return intToString(handler.getYear()); }
