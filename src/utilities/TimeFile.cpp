// The time file: the calendar's dates, period count, irrigation season and
// hemisphere as eleven integers; read into a calendar and written back.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

namespace {

int readInt(std::FILE* file, const char* label) {
    int value = 0;
    checkScanResult(scanInt(file, value), label);
    return value;
}

}  // namespace

void TimeHandler::readTimeHandler(const std::string& filename) {
    name = filename;
    if (!fileExists(filename)) {
        std::cout << " ---------------------------" << '\n'
                  << " ERROR IN FUNCTION < TimeHandler::readTimeHandler>: " << '\n'
                  << '\n'
                  << " File <" << name << "> does not exist!" << '\n'
                  << '\n'
                  << "HIT RETURN TO QUIT" << '\n';
        waitForKey();
        exitProgram();
    }
    FileHandle file(std::fopen(filename.c_str(), "r"));
    setNumVarsRead(0);
    if (!file) {
        std::cout << "-----------------------------" << '\n'
                  << " Start Fkt <vTimeHandler::readTimeHandler(string filename)> " << '\n'
                  << "Error when opening file: " << name << '\n';
        // Ends the process at once, without the exit listing or the error log.
        std::cout.flush();
        std::exit(1);
    }
    currentModelPeriod = 0;
    currentModelMonth = 0;
    startYear = readInt(file.get(), "Absolute Start Year");
    startMonth = readInt(file.get(), "Absolute Start Month");
    startDay = readInt(file.get(), "Absolute Start Day");
    stopYear = readInt(file.get(), "Absolute Stop Year");
    stopMonth = readInt(file.get(), "Absolute Stop Month");
    stopDay = readInt(file.get(), "Absolute Stop Day");
    numPeriods = readInt(file.get(), "Maximum Number of Periods Modeled");
    irrigationStartMonth = readInt(file.get(), "Irrigation Start Month");
    irrigationStopMonth = readInt(file.get(), "Irrigation Stop Month");
    numIrrigationMonths = readInt(file.get(), "Maximum Number of Irrigation Months");
    northernHemisphere = readInt(file.get(), "Is Northern Hemisphere") != 0;
    file.reset();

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
        numPeriods = computed < numPeriods ? computed : numPeriods;
        std::cout << numPeriods << " > " << '\n'
                  << '\n'
                  << " HIT RETURN TO CONTINUE" << '\n';
        if (getTestFlag(TestFlag::ProgressDots) == 0) waitForKey();
    }
}

void TimeHandler::writeToFile(const std::string& filename) const {
    fileExists(filename);
    std::ofstream out(filename, std::ios::out | std::ios::trunc);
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
