// One sector line of the region file: read, echoed, printed and handed to
// the region, which creates the sector from it. One object is reused for
// every line.
#pragma once
#include <cstdio>
#include <string>

#include "utilities/MatrixDouble.h"

class SettingsHandler;

class classSectorReadInfoLine {
public:
    // The line reads the run's switches and updates its water-rights lottery
    // type in the given settings.
    explicit classSectorReadInfoLine(SettingsHandler& runSettings) : runSettings(runSettings) {}

    // Reads one line; with irrigation the hydraulic values, valuesPerInflow 2
    // canal capacities (otherwise every capacity is 99999.0), numInflows
    // shares and the number of lottery values follow the six plain values.
    // False only when the name read is empty. Updates the run's water-rights
    // lottery type.
    bool readLine(std::FILE* file, bool withIrrigation, int numInflows, int valuesPerInflow);
    void print() const;
    void writeLine(std::FILE* out) const;
    // Releases the two vectors.
    void clear();

    std::string sectorName = "UNDEFINED";
    bool active = false;
    bool hasSubsector = false;
    int CatchmentID = 0;
    int positionInRegionFile = -1;
    int strahlerOrder = -1;
    int routingOrder = -1;
    int GISID = 0;
    // The index in the file (from 0, as the scan check counts values) of the
    // line's GIS ID, for a message that names its line.
    int gisIdValue = -1;
    int sectorSeed = 0;
    bool withIrrigation = false;
    // The index in the file (from 0, as the scan check counts values) of the
    // line's first water value, the re-use coefficient; -1 without irrigation.
    int firstWaterValue = -1;
    double ReUseCoefficient = -1.0;
    double WaterSystemEfficiency = -1.0;
    double canalEfficiency = -1.0;
    double mergeB = -1.0;
    double mergeG = -1.0;
    MatrixDouble canalCapacities;  // 1 x numInflows
    MatrixDouble inflowShares;     // 1 x numInflows
    int numLotteryValues = -1;

private:
    SettingsHandler& runSettings;
};
