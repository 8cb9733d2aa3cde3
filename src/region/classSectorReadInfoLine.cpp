/*
 * Reads one sector's description from the open region file into public fields and prints or writes
 * those fields out again. readLine takes six plain values and, with irrigation, the water values
 * after them; it keeps that choice in withIrrigation, by which print and writeLine decide whether
 * to go on to the water part. The lottery counts of the lines are also gathered into one lottery
 * type for the whole run, which later decides which water-rights files are opened.
 */
#include "region/classSectorReadInfoLine.h"

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

namespace {

// For counts of zero or more, the type sums up the lines read so far: -1 is not set yet, 0 means
// that none had lottery values, 1 that all had, 2 a mix. Counts of 0, 5 and 0 take it from -1 to
// 0, then to 2, where it stays because no branch leaves 2.
void updateLotteryType(SettingsHandler& runSettings, int numLotteryValues) {
    const int type = runSettings.getWaterRightsLotteryType();
    if (type == -1)
        runSettings.setWaterRightsLotteryType(numLotteryValues > 0 ? 1 : 0);
    else if ((type == 0 && numLotteryValues > 0) || (type == 1 && numLotteryValues == 0))
        runSettings.setWaterRightsLotteryType(2);
}
}  // namespace

bool classSectorReadInfoLine::readLine(std::FILE* file, bool irrigation, int numInflows, int valuesPerInflow) {
    const bool echo = runSettings.getTestFlag(TestFlag::WriteInputsBack);
    withIrrigation = irrigation;
    std::string name;
    name = scanCheckedWord(file, "Sector Name");
    // The name goes through a local variable so that an empty one leaves sectorName alone; by then
    // only withIrrigation has changed.
    if (name.empty()) return false;
    sectorName = name;
    if (echo) std::printf("  ... sectorName: %s\n", sectorName.c_str());
    active = scanCheckedInt(file, "Active") != 0;
    if (echo) std::printf("  ... active: %d\n", active ? 1 : 0);
    hasSubsector = scanCheckedInt(file, "Has Subsector") != 0;
    if (echo) std::printf("  ... hasSubsector: %d\n", hasSubsector ? 1 : 0);
    CatchmentID = scanCheckedInt(file, "Catchment ID");
    if (echo) std::printf("  ... CatchmentID: %d\n", CatchmentID);
    GISID = scanCheckedInt(file, "GIS ID");
    // The count already includes the GIS ID just scanned: with a count of 5 its index from 0 is 4.
    gisIdValue = getNumVarsRead() - 1;
    if (echo) std::printf("  ... GISID: %d\n", GISID);
    sectorSeed = scanCheckedInt(file, "Sector Seed");
    if (echo) std::printf("  ... sectorSeed: %d\n", sectorSeed);
    // No water value has been scanned yet, so the count itself, without the minus 1, is the index
    // of the next value.
    firstWaterValue = irrigation ? getNumVarsRead() : -1;
    // The object is reused, so the coefficients of an earlier line must not show through. The
    // vectors and the lottery count stay as they were, and the run's lottery type is not touched.
    if (!irrigation) {
        ReUseCoefficient = WaterSystemEfficiency = canalEfficiency = mergeB = mergeG = -1.0;
        return true;
    }
    if (echo) std::printf("  ... READING HYDRO DATA ... \n");
    ReUseCoefficient = scanCheckedDouble(file, "Reuse Coefficient");
    if (echo) std::printf("  ... ReUseCoefficient: %f\n", ReUseCoefficient);
    canalEfficiency = scanCheckedDouble(file, "Canal Efficiency");
    if (echo) std::printf("  ... CanalEfficiency: %f\n", canalEfficiency);
    WaterSystemEfficiency = scanCheckedDouble(file, "WaterSystemEfficiency");
    if (echo) std::printf("  ... WaterSystemEfficiency: %f\n", WaterSystemEfficiency);
    mergeB = scanCheckedDouble(file, "Merge B");
    if (echo) std::printf("  ... MergeB: %f\n", mergeB);
    mergeG = scanCheckedDouble(file, "Merge G");
    if (echo) std::printf("  ... MergeG: %f\n", mergeG);
    // Both vectors get their size and defaults before the loops below store into them.
    if (numInflows > 0) {
        canalCapacities.resizeAndFill(1, numInflows, 99999.0);
        inflowShares.resizeAndFill(1, numInflows, 0.0);
    } else {
        canalCapacities.clear();
        inflowShares.clear();
    }
    // The capacities come as a group before the first share. With 3 inflows, a valuesPerInflow of
    // 2 takes 3 capacities and then 3 shares; a value of 1 takes the 3 shares only.
    if (valuesPerInflow == 2) {
        for (int i = 0; i < numInflows; ++i) {
            canalCapacities.setValue(0, i, scanCheckedDouble(file, "Value"));
            if (echo) std::printf("  ... capacity %d : %f\n", i, canalCapacities.getValue(0, i));
        }
    }
    for (int i = 0; i < numInflows; ++i) {
        inflowShares.setValue(0, i, scanCheckedDouble(file, "Value"));
        if (echo) std::printf("  ... sector shares %d : %f\n", i, inflowShares.getValue(0, i));
    }
    numLotteryValues = scanCheckedInt(file, "Number Lottery Values");
    if (echo) std::printf("  ... numLotteryValues %d\n", numLotteryValues);
    updateLotteryType(runSettings, numLotteryValues);
    return true;
}

void classSectorReadInfoLine::print() const {
    std::printf(" Printing info for sector (classSectorReadInfoLine): \n");
    std::printf("    sectorName:           %s\n", sectorName.c_str());
    std::printf("    active:               %d\n", active ? 1 : 0);
    std::printf("    hasSubsector:         %d\n", hasSubsector ? 1 : 0);
    std::printf("    CatchmentID:          %d\n", CatchmentID);
    // readLine does not set this position, nor the routing and Strahler orders below; they show -1
    // until other code fills them in.
    std::printf("    positionInRegionFile: %d\n", positionInRegionFile);
    std::printf("    GISID:                %d\n", GISID);
    std::printf("    sectorSeed:           %d\n", sectorSeed);
    if (!withIrrigation) return;
    std::printf(" >----------- HYDRO info: \n");
    std::printf("    Routing Order:         %d\n", routingOrder);
    std::printf("    Strahler Order:        %d\n", strahlerOrder);
    std::printf("    ReUseCoefficient:      %f\n", ReUseCoefficient);
    std::printf("    WaterSystemEfficiency: %f\n", WaterSystemEfficiency);
    std::printf("    canalEfficiency:       %f\n", canalEfficiency);
    std::printf("    mergeB:                %f\n", mergeB);
    std::printf("    mergeG:                %f\n", mergeG);
    for (int i = 0; i < canalCapacities.cols(); ++i)
        std::printf("    canal capacity %d:      %f\n", i, canalCapacities.getValue(0, i));
    for (int i = 0; i < inflowShares.cols(); ++i)
        std::printf("    share %d:               %f\n", i, inflowShares.getValue(0, i));
    std::printf("    \t Number of lottery values expected in file: %d\n", numLotteryValues);
    std::printf("<----------- hydro\n");
}

// A tab follows each value, the last one too. With irrigation and 3 inflows the line has 6 + 5 + 3
// + 3 + 1 = 18 values, whether the capacities were read or are the default.
void classSectorReadInfoLine::writeLine(std::FILE* out) const {
    std::fprintf(out, "%s\t%d\t%d\t%d\t%d\t%d\t", sectorName.c_str(), active ? 1 : 0, hasSubsector ? 1 : 0, CatchmentID,
                 GISID, sectorSeed);
    if (withIrrigation) {
        std::fprintf(out, "%f\t%f\t%f\t%f\t%f\t", ReUseCoefficient, WaterSystemEfficiency, canalEfficiency, mergeB,
                     mergeG);
        for (int i = 0; i < canalCapacities.cols(); ++i) std::fprintf(out, "%f\t", canalCapacities.getValue(0, i));
        for (int i = 0; i < canalCapacities.cols() && i < inflowShares.cols(); ++i)
            std::fprintf(out, "%f\t", inflowShares.getValue(0, i));
        std::fprintf(out, "%d\t", numLotteryValues);
    }
    std::fprintf(out, "\n");
}

// The plain fields keep the last line's values; the next readLine with irrigation sizes the
// vectors again.
void classSectorReadInfoLine::clear() {
    canalCapacities.clear();
    inflowShares.clear();
}
