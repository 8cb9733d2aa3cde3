// Monthly climate series of the crop-water model: actual precipitation,
// potential evapotranspiration and flood factor. Each holds, per catchment
// and (when its files say so) per irrigation sector, one value per cropping
// year and irrigation month and one average per irrigation month, read from
// one file per catchment. The three series share their code here and differ
// only in their names and texts.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "utilities/MatrixDouble.h"

class SettingsHandler;
class TimeHandler;

// The names and texts by which the three series differ.
struct ClimateSeriesTexts {
    const char* className;         // for messages naming the operation
    const char* yearMissing;       // "Error: No ... data defined for cropping year that starts in %d\n"
    const char* pastLastYearLine;  // first line of the notice (empty: logged warning, no pause)
    const char* fileMissing;       // "... File does not exist %s\n"
    const char* catchmentOutOfRange;
    const char* inputTypeNotZero;
    const char* noMemoryActual;
    const char* noMemoryAverage;
    const char* mismatchSecondLine;
    const char* mismatchFourthLine;
    const char* copyStem;  // test copy after reading
    const char* copyNotice;
    const char* failStem;  // copy written when a scan fails
    const char* failNotice;
    const char* actualLabel;  // lookup trace
    const char* averageLabel;
    const char* lineEcho;
    const char* printValueFirstLine;
};

class ClimateSeries {
public:
    ClimateSeries(const ClimateSeriesTexts& texts, const SettingsHandler& settings, const TimeHandler& calendar);
    ClimateSeries(const ClimateSeries&) = delete;
    ClimateSeries& operator=(const ClimateSeries& other);
    virtual ~ClimateSeries();

    // Actual value of the cropping year in which the calendar year and the
    // model month fall; a year without data ends the run.
    double getValueOfCroppingYear(int year, int month, int catchment, int sector) const;
    // Actual value of a year index; an index past the last year gives the
    // last year's value after a notice.
    double getActualValue(int yearIndex, int month, int catchment, int sector) const;
    int getYearIndex(int year) const;
    void printValueOfCroppingYear(int year, int month, int catchment, int sector) const;
    void printValue(int yearIndex, int month, int catchment, int sector) const;
    double getAverageValue(int month, int catchment, int sector) const;
    void printToScreen() const;
    void writeToFile(const std::string& fileName, int catchment) const;
    void readHeader(std::FILE* file, int catchment);
    void readBlock(std::FILE* file, MatrixDouble& target, int rows, int sector, int kind, int catchment);
    void readFromFile(const std::string& fileName, int catchment);

    int getNumberOfYears() const { return numberOfYears; }
    int getNumberOfMonths() const { return numberOfMonths; }
    int getNumberOfCatchments() const { return numberOfCatchments; }
    int getNumberOfSectors() const { return numberOfSectors; }
    int getYear(int index) const { return static_cast<int>(years.getValue(index)); }
    int getInputType() const { return inputType; }
    bool isDataPerSector() const { return dataPerSector; }

    void initialize();
    void allocate(int catchments, int sectors, int years, int months);
    void copy(const ClimateSeries& other) { copyFrom(other); }
    void deallocate();
    void copyFrom(const ClimateSeries& other);

protected:
    // The tables of one catchment and sector (the guard of the lookups).
    const MatrixDouble& actualTable(int catchment, int sector) const;
    const MatrixDouble& averageTable(int catchment, int sector) const;

    const ClimateSeriesTexts& texts;
    const SettingsHandler& settings;
    const TimeHandler& calendar;

    int numberOfYears = 0;
    int numberOfMonths = 12;
    int numberOfCatchments = 0;
    int numberOfSectors = 0;
    int inputType = 0;
    bool dataPerSector = false;
    MatrixDouble years;
    std::vector<std::vector<MatrixDouble>> actual;   // [catchment][sector]
    std::vector<std::vector<MatrixDouble>> average;  // [catchment][sector]

private:
    void checkScanResultAndDump(int scanResult, const char* name, int catchment) const;
    int sectorIndex(int catchment, int sector) const;

    // The file that fixed the dimensions, and the year list it gave: later
    // files of the series must agree with them.
    std::string firstFile;
    std::vector<int> firstYears;
    std::string currentFile;
};

class CropPrecipitation : public ClimateSeries {
public:
    explicit CropPrecipitation(const SettingsHandler& settings, const TimeHandler& calendar);
    // A listing of one catchment (no part of the run calls it).
    void writeCatchmentTable(const std::string& fileName, int catchment) const;
};

class CropPotentialETr : public ClimateSeries {
public:
    explicit CropPotentialETr(const SettingsHandler& settings, const TimeHandler& calendar);
};

class CropFloodFactor : public ClimateSeries {
public:
    explicit CropFloodFactor(const SettingsHandler& settings, const TimeHandler& calendar);
};
