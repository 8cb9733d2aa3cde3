/*
 * Reads the crop-water activities of a farm model and turns monthly rainfall, evapotranspiration
 * and irrigation supply into yield factors. Reading comes first: it fills the activity records,
 * checks them against the calendar and the MILP, and builds the lookup from LP column to activity.
 * The monthly path then leads from crop water demand through effective rainfall and irrigation
 * demand to the sharing of water among priority groups. From these results come the satisfied
 * shares of demand, and finally the yield factors. The water methods share a crop table whose
 * columns are addressed by number, and the value -1 marks "none" throughout.
 */
#include "crops/CropWater.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/InputPlace.h"
#include "base/NumberText.h"
#include "base/OutputFile.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "milp/mpPrbl.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

// ---------------------------------------------------------------- InfoHydro

InfoHydro::InfoHydro(int totalIrrigationMonths) : totalMonths(totalIrrigationMonths) {
    monthlyKcValues.resizeAndFill(1, totalMonths, 0.0);
    reset();
}

// Differs from the other constructor in the two water-stress fields, which take the fill value.
// The kc table has to exist with one column per irrigation month before a value is set in it.
InfoHydro::InfoHydro(int totalIrrigationMonths, double fill) : totalMonths(totalIrrigationMonths) {
    monthlyKcValues.resizeAndFill(1, totalMonths, 0.0);
    reset(fill);
}

// Here -1 stands for "not set", but it is also the code of a rainfed activity. A record that was
// reset but not read therefore counts as one without irrigation.
void InfoHydro::reset() {
    columnInLP = -1;
    priceColumnInLP = -1;
    yieldRowInLP = -1;
    soilTypeID = -1;
    irrigationPriorityGroup = -1;
    irrigationMethod = -1;
    cropYieldPotential = -1.0;
    cropYieldStartValue = -1.0;
    monthlyKcValues.resizeAndFill(1, totalMonths, 0.0);
}

void InfoHydro::reset(double fill) {
    reset();
    formOfStressCoefficientKR = static_cast<int>(fill);
    waterStressCoefficientKY = fill;
}

double InfoHydro::getMonthlyKcValue(int month) const {
    // The months are counted from 0, so with 12 irrigation months the last valid one is 11.
    if (month >= totalMonths) {
        fail("Error in InfoHydro::getMonthlyKcValue: m >= MONATE()\n");
    }
    return monthlyKcValues.getValue(0, month);
}

namespace {
// The scan check of a value whose failed read says more than the value: the
// scan check's message, then the note.
void checkScanWithNote(int result, const char* label, const std::string& note) {
    // These are the results for a value that does not match and for the end of the file. The
    // message is first formatted and fetched as text, so that the note can be appended before the
    // run stops; other results go through the ordinary check.
    if (result == 0 || result == -1) {
        formatScanFailure(result, label);
        const std::string message = currentErrorMessage();
        fail("%s%s", message.c_str(), note.c_str());
    }
    checkScanResult(result, label);
}
}  // namespace

// Reads one record in the fixed order of the file. Damage that makes the record unusable stops the
// run from within, with the caller's note; a link, soil type or method out of range is printed and
// returned as false, and the caller then stops with the activity's number.
bool InfoHydro::readFromFile(std::FILE* in, int /*numberOfStressMonths*/, const SettingsHandler& settings,
                             const std::string& stopNote) {
    // Clears what an earlier read may have left. The two stress fields start at -9999 and are
    // overwritten when their values are read.
    reset(-9999.0);
    // Both test flags have to be set, because the echo prints several lines for each activity.
    const bool echo = settings.getTestFlag(TestFlag::TraceInputReading) && settings.getTestFlag(TestFlag::WaterDetails);
    auto readInt = [&](int& field, const char* label, const char* echoFormat) {
        checkScanWithNote(scanInt(in, field), label, stopNote);
        if (echo) std::printf(echoFormat, field);
    };
    auto readDouble = [&](double& field, const char* label, const char* echoFormat) {
        checkScanWithNote(scanDouble(in, field), label, stopNote);
        if (echo) std::printf(echoFormat, field);
    };
    readInt(columnInLP, "Column in LP", "     Column in LP   : %d \n");
    readInt(priceColumnInLP, "Price Column in LP", " priceColumn in LP  : %d \n");
    readInt(yieldRowInLP, "Yield Row in LP", "  Yield Row in LP   : %d \n");
    readInt(soilTypeID, "Soil Type ID", "     Soil type ID  : %d \n");
    readInt(irrigationPriorityGroup, "Irrigation Priority Group", "  Irrig Priority    : %d \n");
    readInt(cropIrrigationType, "Crop Irrigation Type", "  Crop Irrig type   : %d \n");
    readInt(irrigationMethod, "Irrigation Method", "  Irrig Method      : %d \n");
    // Checked as soon as the method is known. With irrigation switched off the water-stress step
    // ignores the supply, so an irrigated activity would be treated as a rainfed one.
    if (irrigationMethod >= 0 && settings.getWithIrrigation() == 0) {
        fail(
            "Error in CropWat: There is a cropping activity with an irrigation method > -1\nbut irrigation is "
            "switched off!\n%s",
            stopNote.c_str());
    }
    // Methods are -1 (rainfed) or an index into the sectors' method tables.
    if (irrigationMethod < -1) {
        fail(
            "Error in CropWat: irrigation method [%d] of the activity in LP column [%d] is below -1\n"
            "Valid methods: -1 (rainfed) and 0 to 9\n%s",
            irrigationMethod, columnInLP, stopNote.c_str());
    }
    readInt(formOfStressCoefficientKR, "Form Of Stress Coefficient KR", "  Seasonality       : %d \n");
    readDouble(waterStressCoefficientKY, "Water Stress Coefficient KY", "  YieldRedFact (ky) : %f \n");
    // The yields become coefficients of the farm households' MILP, whose
    // numbers lie within the largest absolute number of a MILP (option -U):
    // a yield beyond it would overflow the sums made with it later in the run
    // (the stop would then name neither the file nor the value).
    auto readYield = [&](double& field, const char* label, const char* echoFormat) {
        readDouble(field, label, echoFormat);
        const double bound = settings.getLpUpperBound();
        // Written as a test for being inside the range, so that a NaN, which fails both
        // comparisons, is refused as well.
        if (field >= -bound && field <= bound) return;
        fail(
            "Error in CropWat file %s, line %lld: %s of the activity in LP column [%d] is %s, beyond the largest "
            "number of a MILP; refused outside %s to %s (option -U)\n%s",
            inputFileName(in).c_str(), lineOfReadPosition(in), label, columnInLP, shortestText(field).c_str(),
            shortestText(-bound).c_str(), shortestText(bound).c_str(), stopNote.c_str());
    };
    readYield(cropYieldPotential, "Crop Yield Potential", "  Crop Yield Potential: %f \n");
    readYield(cropYieldStartValue, "Crop Yield Start Value", "  Crop Yield Start Value: %f \n");
    monthlyKcValues.resizeAndFill(1, totalMonths, 0.0);
    for (int m = 0; m < totalMonths; ++m) {
        double v = 0.0;
        checkScanWithNote(scanDouble(in, v), "monthly kc values", stopNote);
        // The coefficient times the month's evapotranspiration is the crop's
        // water demand, a coefficient of the MILP: beyond the largest number
        // of a MILP it is refused as a yield is.
        const double bound = settings.getLpUpperBound();
        // The negated form also refuses a NaN, which a test for being outside the range would let
        // through.
        if (!(v >= -bound && v <= bound)) {
            fail(
                "Error in CropWat file %s, line %lld: monthly kc values (crop coefficient of irrigation month %d) of "
                "the activity in LP column [%d] is %s, beyond the largest number of a MILP; refused outside %s to %s "
                "(option -U)\n%s",
                inputFileName(in).c_str(), lineOfReadPosition(in), m, columnInLP, shortestText(v).c_str(),
                shortestText(-bound).c_str(), shortestText(bound).c_str(), stopNote.c_str());
        }
        // A crop uses at most a few times the reference evapotranspiration:
        // a coefficient beyond is said once and used as read. The month is
        // counted from 0, as the output tables count irrigation months.
        if (v < 0.0 || v > 3.0)
            warnOutsideMeaning(inputFileName(in),
                               formatText("crop coefficient (Kc) of irrigation month %d of the activity in MILP "
                                          "column %d",
                                          m, columnInLP),
                               v, "0 to 3");
        monthlyKcValues.setValue(0, m, v);
    }
    if (echo) {
        std::printf("  Monthly Kc Values:\t");
        monthlyKcValues.printWithPrecision();
    }

    const int typen = settings.getTypen();
    // The column is used as an index when the lookup is built, where it is compared only with the
    // upper limit. This rejection of negative columns is what makes that comparison sufficient.
    if (columnInLP < 0) {
        std::printf(
            "Error: inconsistent entry in <InfoHydro::readFromFile>\n Negative Link into MILP ('colLP' ==  %d)\n",
            columnInLP);
        return false;
    }
    if (soilTypeID < 0 || soilTypeID >= typen) {
        std::printf(" --------------\n Error: inconsistent entry in <InfoHydro::readFromFile>\n");
        std::printf("   Soil type out of range. Minimum: 0. Maximum: %d (as defined in BasicData.dat)\n", typen);
        std::printf("   Read soil type: %d\n --------------\n", soilTypeID);
        return false;
    }
    // The upper limit matches the ten rows of the per-method areas in
    // `computeAgentIrrigationDemand`. Raising it here means enlarging that table and its check
    // too.
    if (irrigationMethod > 9) {
        std::printf(" --------------\n Error: inconsistent Irrigation Method ID in <InfoHydro::readFromFile>\n");
        std::printf("   Irrigation method out of range. Minimum: 0. Maximum: 9 (as defined in BasicData.dat)\n");
        std::printf("   Read irrigation method: %d\n --------------\n", irrigationMethod);
        return false;
    }
    return true;
}

void InfoHydro::print() const {
    std::printf(" InfoHydro: \n");
    std::printf("        Column in LP :   %d\n", columnInLP);
    std::printf("     Price col in LP :   %d\n", priceColumnInLP);
    std::printf("     Yield row in LP :   %d\n", yieldRowInLP);
    std::printf("           Soil type :   %d\n", soilTypeID);
    std::printf("Irrig Priority Group :   %d\n", irrigationPriorityGroup);
    std::printf("Crop Irrigation Type :   %d\n", cropIrrigationType);
    std::printf("   Irrigation Method :   %d\n", irrigationMethod);
    std::printf("     Water Stress KR :   %d\n", formOfStressCoefficientKR);
    std::printf("     Water Stress KY :   %f\n", waterStressCoefficientKY);
    std::printf("Crop Yield Potential :   %f\n", cropYieldPotential);
    std::printf("Crop Yield Start Val :   %f\n", cropYieldStartValue);
    std::fflush(stdout);
    monthlyKcValues.printWithPrecision();
}

// The fields go out in the order in which `readFromFile` takes them in. A field added to one of
// the two needs the same place in the other, and the count of 11 values per activity changes with
// it.
void InfoHydro::writeToStream(std::ostream& out) const {
    out << "\n";
    out << "columnInLP: \t" << columnInLP << "\n";
    out << "priceColumnInLP: \t" << priceColumnInLP << "\n";
    out << "yieldRowInLP: \t" << yieldRowInLP << "\n";
    out << "soilTypeID: \t" << soilTypeID << "\n";
    out << "irrigationPriorityGroup: \t" << irrigationPriorityGroup << "\n";
    out << "cropIrrigationType: \t" << cropIrrigationType << "\n";
    out << "irrigationMethod: \t" << irrigationMethod << "\n";
    out << "formOfStressCoefficientKR: \t" << formOfStressCoefficientKR << "\n";
    out << "waterStressCoefficientKY: \t" << waterStressCoefficientKY << "\n";
    out << "cropYieldPotential : \t" << cropYieldPotential << "\n";
    out << "cropYieldStartValue : \t" << cropYieldStartValue << "\n";
    out << "monthlyKcValues : \t";
    for (int m = 0; m < monthlyKcValues.cols(); ++m) out << monthlyKcValues.getValue(0, m) << "\t";
    out << "\n\n";
}

// ---------------------------------------------------------------- CropWater

CropWater::CropWater(const SettingsHandler& s, const TimeHandler& c, FarmTemplateSource source)
    : settings(s), calendar(c), farmTemplate(std::move(source)) {}

// The common bounds check behind both accessors and the table-driven computations. It stops the
// run for a negative index, one past the last activity, or a model that has read no activities.
const InfoHydro& CropWater::activityAt(int activity) const {
    if (activity < 0 || activity >= numberOfActivities || waterActivities.empty()) {
        fail(
            "Error in CropWater::getInfoOnActivityCropHydrology\narrayIndex too large or waterActivities not "
            "allocated properly.\nRequested: %d. Maximum size: %d",
            activity, numberOfActivities);
    }
    return waterActivities[static_cast<std::size_t>(activity)];
}

// Hands out a copy, which stays valid when the records are read anew.
InfoHydro CropWater::getInfoOnActivityCropHydrology(int activity) const { return activityAt(activity); }

// The pointer refers into the vector of records. Reading an input file again reassigns that
// vector, so the pointer must not be kept across a new read.
const InfoHydro* CropWater::getPointerToInfoOnActivityCropHydrology(int activity) const {
    return &activityAt(activity);
}

int CropWater::getLpColumnOfZeroLaborActivity(int soilType) const {
    return static_cast<int>(zeroLaborLpColumns.getValue(soilType));
}

// Takes the column as given and returns -1 for one that holds no crop-water activity. For a column
// that may lie outside the table, use the second variant.
int CropWater::getActivityIndexOfLpColumn(int lpColumn) const {
    return static_cast<int>(lpColumnLookup.getValue(lpColumn));
}

// Treats a column outside the table like one without an activity and returns -1 for both, so
// callers can ask about arbitrary columns.
int CropWater::getActivityIndexOfLpColumn2(int lpColumn) const {
    if (lpColumn < 0 || lpColumn >= lpColumnLookup.rows()) return -1;
    return static_cast<int>(lpColumnLookup.getValue(lpColumn));
}

int CropWater::getIrrigationTypeForLpColumn(int lpColumn) const {
    const int i = static_cast<int>(lpColumnLookup.getValue(lpColumn));
    // The lookup yields -1 for a column without a crop-water activity. That case stops the run
    // here, as it would otherwise become a huge index after the cast.
    if (i < 0 || i >= numberOfActivities) {
        fail(
            "Error in CropWater::getIrrigationTypeForLpColumn\nAttempting to access array with inconsistent "
            "index.\nRequested: %d. Maximum size: %d",
            i, numberOfActivities);
    }
    return waterActivities[static_cast<std::size_t>(i)].getCropIrrigationType();
}

// Compares each activity's column with that of its predecessor in file order. Columns 5, 6, 7 give
// 1, while 5, 7, 6 give 0 although they cover the same range. A single activity counts as
// consecutive, an empty model does not.
int CropWater::areCropActivitiesConsecutiveInLp() const {
    if (numberOfActivities < 1) return 0;
    for (int i = 1; i < numberOfActivities; ++i)
        if (waterActivities[static_cast<std::size_t>(i)].getLpColumn() !=
            waterActivities[static_cast<std::size_t>(i - 1)].getLpColumn() + 1)
            return 0;
    return 1;
}

std::string CropWater::testFile(const std::string& name) const { return settings.getOUTDIR() + "/out/test/" + name; }

// Each activity record holds 11 values and one Kc value per irrigation month
// of the calendar, so a calendar and a file that disagree on the months
// would shift every record after the first into the wrong fields. The values
// after the header are counted before any record is read (and before the
// records are allocated). The LP columns of the zero-labor activities end
// the file; a run that does not allocate crops spatially does not read them,
// and the file may hold them or not.
long long CropWater::checkValueCount(std::FILE* f, const std::string& fileName, int months) const {
    const long long held = countValuesLeft(f);
    if (held < 0) return held;  // not to be counted: the records' own checks apply
    const int zeroLabor = std::max(settings.getTypen(), 0);
    const bool zeroLaborRead = settings.getSpatiallyAllocateOn();
    const long long records = static_cast<long long>(numberOfActivities) * (11LL + months);
    // With 10 activities, 12 months and 3 soil types the records take 10 * 23 = 230 values and the
    // whole file 233. A count of 233 is accepted in any run, a count of 230 only when the
    // zero-labor columns are not read.
    if (held == records + zeroLabor || (!zeroLaborRead && held == records)) return held;
    std::string takes;
    if (zeroLaborRead)
        takes = formatText("and the LP columns of zero-labor activities of %d soil types take %lld", zeroLabor,
                           records + zeroLabor);
    else
        takes = formatText(
            "take %lld (%lld with the LP columns of zero-labor activities of %d soil types, which "
            "this run does not read)",
            records, records + zeroLabor, zeroLabor);
    fail(
        "Error when reading CropWat file %s\nIt holds %lld values after its header, where %d activities of 11 values "
        "and %d Kc values each %s\nEach activity holds one Kc value per irrigation month: the calendar %s has %d "
        "irrigation months\n",
        fileName.c_str(), held, numberOfActivities, months, takes.c_str(),
        settings.getFullTevraFilename(4, 1128, -1, -1, -1, -1, -1, -1).c_str(), months);
}

// A count that fits the calendar may fit another number of Kc values per
// activity too: read with the zero-labor columns where this reading has
// none, or without them where it has them. Then a record that fails may be
// one the calendar's months shifted, which the stops inside the records say.
std::string CropWater::otherReadingOfCount(long long held, int months) const {
    // Without soil types both readings would be the same, and without activities there is nothing
    // to divide by, so either case gives an empty note.
    const int zeroLabor = std::max(settings.getTypen(), 0);
    if (held < 0 || numberOfActivities <= 0 || zeroLabor == 0) return {};
    const long long records = static_cast<long long>(numberOfActivities) * (11LL + months);
    const bool readWithZeroLabor = held != records;
    // For example, 3 activities with 5 months and 3 soil types make 3 * 16 + 3 = 51 values. Read
    // without the zero-labor columns, 51 / 3 - 11 gives 6 Kc values per activity, so the count
    // alone cannot tell the two layouts apart.
    const long long otherRecords = readWithZeroLabor ? held : held - zeroLabor;
    if (otherRecords % numberOfActivities != 0) return {};
    // A calendar has 0 to 12 irrigation months.
    const long long otherMonths = otherRecords / numberOfActivities - 11;
    if (otherMonths < 0 || otherMonths > 12) return {};
    const std::string zeroLaborColumns =
        readWithZeroLabor ? std::string("without the LP columns of zero-labor activities")
                          : formatText("and the LP columns of zero-labor activities of %d soil types", zeroLabor);
    return formatText(
        "Its %lld values after the header fit %d activities of %lld Kc values each %s as well: the calendar's "
        "irrigation months (%d in %s) and the Kc values per activity may disagree\n",
        held, numberOfActivities, otherMonths, zeroLaborColumns.c_str(), months,
        settings.getFullTevraFilename(4, 1128, -1, -1, -1, -1, -1, -1).c_str());
}

// Explains why an activity found no place in the lookup: its column lies beyond the MILP, or an
// earlier activity holds it. The second message takes the holder from the lookup, so it must be
// called while that table still stands as the failed build left it.
std::string CropWater::leftOutActivityPlace(const std::string& fileName, int activity, int columns) const {
    if (activity < 0) return {};
    const int column = waterActivities[static_cast<std::size_t>(activity)].getLpColumn();
    if (column >= columns)
        return formatText("%s: activity %d (counted from 0) has the LP column %d; the MILP has %d columns\n",
                          fileName.c_str(), activity, column, columns);
    return formatText("%s: activity %d (counted from 0) has the LP column %d, which activity %d has already\n",
                      fileName.c_str(), activity, column, static_cast<int>(lpColumnLookup.getValue(column)));
}

void CropWater::readInputFromFile(const std::string& fileName) {
    const bool t34 = settings.getTestFlag(TestFlag::TraceInputReading);
    if (t34)
        std::printf(
            "\n    ----------------------------\n    test34 --> Reading crop-water data\n"
            "               Filename: %s\n\n",
            fileName.c_str());
    if (!fileExists(fileName)) {
        failOpening("Error when reading CropWat file\nCannot find file %s\n", fileName.c_str());
    }
    // The farm households' decision problem, into whose rows each activity's
    // expected yield is written and whose columns the activities take; asked
    // for before the file is read.
    const mpPrbl* const rowsOf = requiredLink(farmTemplate, "the crop-water model", "the farm-household template")();
    // The counter starts anew for this file, since the places named in later messages are worked
    // out from the number of values read.
    setNumVarsRead(0);
    FileHandle in = openInputFile(fileName);
    if (!in) {
        failOpening("Error when reading CropWat file\nCannot find file %s\n", fileName.c_str());
    }
    std::FILE* f = in.get();
    // Kept for the water computations, whose error messages name the input file long after it was
    // closed.
    sourceFile = fileName;
    numberOfActivities = scanCheckedInt(f, "Number of Water Activities");
    numberOfPriorityGroups = scanCheckedInt(f, "Number of Irrigation Priority Groups");
    numberOfStressMonths = scanCheckedInt(f, "Number of Water Months");
    if (t34) {
        std::printf("       Number of crop-water activities:  [ %d ] \n", numberOfActivities);
        std::printf("       Number of irrigation priority groups:  [ %d ] \n", numberOfPriorityGroups);
        std::printf("       Number of months with water stress:  [ %d ] \n", numberOfStressMonths);
        settings.pauseAtCheckpoint(34);
    }
    const int months = calendar.getTotalIrrigationMonths();
    // The stress months index the monthly demand and ratio tables, so there may not be more of
    // them than irrigation months. Zero is accepted for all three counts.
    if (numberOfActivities < 0 || numberOfPriorityGroups < 0 || numberOfStressMonths < 0 ||
        numberOfStressMonths > months) {
        // The first count refused: the three stand 3, 2 and 1 values back.
        const long back = numberOfActivities < 0 ? 3 : numberOfPriorityGroups < 0 ? 2 : 1;
        fail(
            "Error when reading CropWat file %s\nInconsistent counts: %d activities, %d priority groups, %d stress "
            "months (at most %d irrigation months)\n%s",
            fileName.c_str(), numberOfActivities, numberOfPriorityGroups, numberOfStressMonths, months,
            placeOfValueRead(f, fileName, back).c_str());
    }
    // The seasonal water-stress form reads months 2 to 7 of every activity's
    // water ratios, and the ratio tables have one column per irrigation
    // month: with fewer than 8 the first harvest of an activity stops the
    // run. Said before the run starts.
    if (settings.getSubvrMdl() == 1 && months < 8) {
        warn(
            "Warning: SUBVR_MDL 1 in the basic-data file %s reads the water ratios of irrigation months 2 to 7, "
            "but the calendar %s has %d irrigation months:\nthe first harvest of a crop-water activity of %s will "
            "stop the run\n",
            settings.getFullTevraFilename(4, 1100, -1, -1, -1, -1, -1, -1).c_str(),
            settings.getFullTevraFilename(4, 1128, -1, -1, -1, -1, -1, -1).c_str(), months, fileName.c_str());
    }
    equationEffectiveRainfall = scanCheckedInt(f, "Equation Effective Rainfall");
    // The six coefficients are in the file only for equation 0. Reading them for another equation
    // would take the first activity's values instead.
    if (equationEffectiveRainfall == 0) {
        effRainCoeffConstant = scanCheckedDouble(f, "Effective Rain Coeff Constant");
        effRainCoeffDemand = scanCheckedDouble(f, "Effective Rain Coeff Demand");
        effRainCoeffDemandSquared = scanCheckedDouble(f, "Effective Rain Coeff Demand Squared");
        effRainCoeffRain = scanCheckedDouble(f, "Effective Rain Coeff Rain");
        effRainCoeffRainSquared = scanCheckedDouble(f, "Effective Rain Coeff Rain Squared");
        effRainCoeffCross = scanCheckedDouble(f, "Effective Rain Coeff Cross");
    }
    // A stop inside the records or the zero-labor columns names the file,
    // the record and, where the count can be read another way, that reading.
    const std::string otherReading = otherReadingOfCount(checkValueCount(f, fileName, months), months);
    waterActivities.assign(static_cast<std::size_t>(numberOfActivities), InfoHydro(months));
    if (t34) std::printf("Start reading crop-water information\n");
    for (int i = 0; i < numberOfActivities; ++i) {
        if (t34) std::printf("%d: \t", i);
        InfoHydro& record = waterActivities[static_cast<std::size_t>(i)];
        const std::string stopNote =
            formatText("In activity %d (counted from 0) of CropWat file %s\n", i, fileName.c_str()) + otherReading;
        // Needed to find the yield row again in an error message. A record with 12 months has 23
        // values, so its third value lies 23 - 2 = 21 values back from the last one read, where
        // the last one itself counts as 1.
        const int valuesBeforeRecord = getNumVarsRead();
        if (!record.readFromFile(f, numberOfStressMonths, settings, stopNote)) {
            fail("Error when reading CropWat input file\n Activity %d with inconsistent data for %d months\n%s", i,
                 months, stopNote.c_str());
        }
        // A yield row outside the MILP would have the expected yield written
        // nowhere: the plans would go on with the yield of the file.
        if (rowsOf != nullptr && (record.getYieldRow() < 0 || record.getYieldRow() >= rowsOf->getNumRows())) {
            fail(
                "Error when reading CropWat file %s\nYield Row in LP[%d] of activity %d (counted from 0, MILP column "
                "%d) lies outside the MILP of %d rows\n%s%s",
                fileName.c_str(), record.getYieldRow(), i, record.getLpColumn(), rowsOf->getNumRows(),
                otherReading.c_str(),
                // The yield row is the record's third value.
                placeOfValueRead(f, fileName, getNumVarsRead() - valuesBeforeRecord - 2).c_str());
        }
        if (t34) {
            std::printf("Successfully read CropWat data for activitiy with running number: <%d>\n", i);
            std::printf(" -----------------------------\n\n");
            record.print();
        }
    }
    // When crops are not allocated spatially these trailing values stay unread, and the table
    // keeps whatever it held before. The later uses of the table in the reading and writing
    // methods therefore ask for the same setting.
    if (settings.getSpatiallyAllocateOn()) {
        const int typen = settings.getTypen();
        zeroLaborLpColumns.resizeAndFill(typen, 1, 0.0);
        const std::string stopNote =
            formatText("In the LP columns of zero-labor activities of CropWat file %s\n", fileName.c_str()) +
            otherReading;
        for (int t = 0; t < typen; ++t) {
            int column = 0;
            checkScanWithNote(scanInt(f, column), "LP indices for zero-labor activities", stopNote);
            zeroLaborLpColumns.setVectorValue(t, column);
        }
    }
    if (t34) {
        std::printf(" <----  Finished reading crop-water info\n\n");
        settings.pauseAtCheckpoint(34);
    }
    // The input is closed before the data are written back, so the two files are not open at the
    // same time.
    in.reset();
    if (settings.getTestFlag(TestFlag::WriteInputsBack)) writeToFile();

    // LP column -> activity index, from the farm households' decision problem.
    const mpPrbl* tpl = rowsOf;
    // Used as the size of the lookup, so a column at or beyond this number has no entry. With no
    // columns at all the table is cleared, and the loop below finds a place for none of the
    // activities.
    const int columns = tpl != nullptr ? tpl->getNumNonZeroCols() : 0;
    if (columns > 0)
        lpColumnLookup.resizeAndFill(columns, 1, -1.0);
    else
        lpColumnLookup.clear();
    int found = 0;
    int firstLeftOut = -1;
    for (int i = 0; i < numberOfActivities; ++i) {
        const int k = waterActivities[static_cast<std::size_t>(i)].getLpColumn();
        // The size is tested first because the table may not be read beyond its end. With columns
        // 5, 6 and 5 again, activities 0 and 1 get their entries, the third is left out, and
        // `found` ends at 2 instead of 3.
        if (k < columns && lpColumnLookup.getValue(k) == -1.0) {
            lpColumnLookup.setVectorValue(k, i);
            ++found;
        } else if (firstLeftOut < 0) {
            // Remembers the first activity without a place only; the error message below explains
            // that one.
            firstLeftOut = i;
        }
    }
    if (found != numberOfActivities) {
        const std::string errName =
            settings.getOUTDIR() + "/" + settings.getSimulationName() + "_waterActivityLookup.err";
        // The partly filled table is saved before the run stops, so that the user can see which
        // columns did get an activity. An empty table is not written.
        if (lpColumnLookup.rows() > 0) lpColumnLookup.writeTableToFile(errName);
        fail(
            "Error in <CropWater::readInputFromFile>\nCould not create consistent lookup table for LP columns\n - "
            "Found %d LP indices - Expected %d crop-water activites\nSaved incomplete crop-water IDs for LP to "
            "'waterActivityLookup.err'\nCheck CropWat and Matrix input files\n%s",
            found, numberOfActivities, leftOutActivityPlace(fileName, firstLeftOut, columns).c_str());
    }
    // Has to come after the lookup is complete, because the warning searches it for the zero-labor
    // columns.
    if (settings.getSpatiallyAllocateOn()) warnOfCroppedZeroLaborColumns(fileName);
}

// The plots a household leaves without a crop are given the zero-labor
// activity of their soil type, and the crop activity drawn on them is the
// crop-water activity of that column. A zero-labor column that holds a
// crop-water activity therefore draws the idle plots as that crop.
void CropWater::warnOfCroppedZeroLaborColumns(const std::string& fileName) const {
    for (int t = 0; t < zeroLaborLpColumns.rows(); ++t) {
        const int column = getLpColumnOfZeroLaborActivity(t);
        // The variant that tolerates any column is needed here, since the zero-labor columns are
        // stored as read and are not compared with the size of the MILP.
        const int activity = getActivityIndexOfLpColumn2(column);
        if (activity == -1) continue;
        warn(
            "Warning: the zero-labor column %d of soil type %d in the CropWat file %s is the LP column of crop-water "
            "activity %d:\nthe plots left without a crop get that activity, and the land-use map (cropAct) shows "
            "them as that crop\n",
            column, t, fileName.c_str(), activity);
    }
}

// Writes the data in the order of the input file: counts, rainfall equation with its coefficients,
// activity records, zero-labor columns. The two optional parts follow the same conditions as in
// reading.
void CropWater::writeToFile() const {
    const std::string name = settings.getFullTevraFilename(9, 1115, -1, -1, -1, -1, -1, -1);
    if (settings.getTestFlag(TestFlag::TraceInputReading) || settings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf("Saving crop-water data to file: %s\n", name.c_str());
    // An existing file of that name is replaced, not extended.
    OutputStream out(name, std::ios::trunc);
    if (!out) {
        failWriting("Error when writing %s\n", name.c_str());
    }
    out << numberOfActivities << "\n" << numberOfPriorityGroups << "\n" << numberOfStressMonths << "\n\n";
    out << equationEffectiveRainfall << "\n\n";
    if (equationEffectiveRainfall == 0)
        out << effRainCoeffConstant << "\t" << effRainCoeffDemand << "\t" << effRainCoeffDemandSquared << "\t"
            << effRainCoeffRain << "\t" << effRainCoeffRainSquared << "\t" << effRainCoeffCross << "\t\n";
    for (const InfoHydro& record : waterActivities) record.writeToStream(out);
    if (settings.getSpatiallyAllocateOn()) {
        out << "\n";
        for (int t = 0; t < zeroLaborLpColumns.rows(); ++t) out << zeroLaborLpColumns.getValue(t) << "\n";
    }
    // Closed explicitly, so the message and the checkpoint pause that follow come when the writing
    // is over.
    out.close();
    if (settings.getTestFlag(TestFlag::TraceInputReading)) {
        std::printf(" <----  Finished writing crop-water info\n\n");
        settings.pauseAtCheckpoint(34);
    }
}

// ------------------------------------------------------ water computations

double CropWater::computeEffectiveRainfall(double rainfall, double cropWaterDemand) const {
    const double r = rainfall;
    const double d = cropWaterDemand;
    // A quadratic form in rain and demand with a cross term. As a fitted curve it can leave the
    // range that makes sense, so its result is corrected below.
    if (equationEffectiveRainfall == 0) {
        double e = effRainCoeffConstant + effRainCoeffDemand * d + effRainCoeffDemandSquared * d * d +
                   effRainCoeffRain * r + effRainCoeffRainSquared * r * r + effRainCoeffCross * d * r;
        const bool t50 = settings.getTestFlag(TestFlag::VerboseDebugging);
        if (t50) std::printf("ActualRainfall:\t %f\nCrpWaterDemand:\t %f\nEffectRainfall:\t %f\n", r, d, e);
        bool corrected = false;
        // The corrections run in this order, so that the smaller of demand and rainfall ends up as
        // the limit. A raw value of 60 with a demand of 50 and a rainfall of 40 goes to 50 and
        // then to 40.
        if (e < 0.0) e = 0.0, corrected = true;
        if (e > d) e = d, corrected = true;
        if (e > r) e = r, corrected = true;
        if (corrected && t50) std::printf(".... corrected:\t %f\n", e);
        return e;
    }
    if (equationEffectiveRainfall == 1) {
        // USDA Soil Conservation Service method.
        if (r <= 250.0) return (125.0 - 0.2 * r) * r / 125.0;
        return 0.1 * r + 125.0;
    }
    // Any other equation number means that rainfall contributes nothing, and the crops depend on
    // irrigation alone.
    return 0.0;
}

// Fills one column for a single month, with one row per activity. The steps that follow read the
// demand from a table with a column for each month, so the result has to be placed in that month's
// column first.
void CropWater::computeCropWaterDemand(int month, double referenceEvapotranspiration, MatrixDouble& out) const {
    out.resizeAndFill(numberOfActivities, 1, 0.0);
    for (int i = 0; i < numberOfActivities; ++i)
        out.setVectorValue(
            i, waterActivities[static_cast<std::size_t>(i)].getMonthlyKcValue(month) * referenceEvapotranspiration);
}

// Expects the demand of this month to be present already, because equation 0 uses it both in the
// formula and as an upper limit.
void CropWater::computeEffectiveRainfallOfActivities(int month, double rainfall, const MatrixDouble& demand,
                                                     MatrixDouble& out) const {
    out.resizeAndFill(numberOfActivities, 1, 0.0);
    for (int i = 0; i < numberOfActivities; ++i)
        out.setVectorValue(i, computeEffectiveRainfall(rainfall, demand.getValue(i, month)));
}

void CropWater::computeCropIrrigationDemand(int month, int sectorNumber, std::span<const double> plantWaterAvailability,
                                            const MatrixDouble& effectiveRainfall, const MatrixDouble& demand,
                                            MatrixDouble& out) const {
    // All activities start at 0, and the rainfed ones, skipped below, keep it.
    out.resizeAndFill(numberOfActivities, 1, 0.0);
    const double f = settings.IRRIGFACTOR(2);
    for (int i = 0; i < numberOfActivities; ++i) {
        const int method = waterActivities[static_cast<std::size_t>(i)].getIrrigationMethod();
        if (method == -1) continue;
        if (method < 0 || static_cast<std::size_t>(method) >= plantWaterAvailability.size()) {
            fail("Error: CropWat with inconsistent irrigation method[%d]for water activity[%d]\n", method, i);
        }
        const double p = plantWaterAvailability[static_cast<std::size_t>(method)];
        // Checked before the division by the share. The message names the sector because the
        // shares come from the sector's irrigation methods, while the method itself comes from the
        // activity record.
        if (p == 0.0) {
            fail(
                "Error: CropWat receives zero plant share for [%d]\nCheck water activity[%d] in input file\n%s: "
                "water activity %d (counted from 0, LP column %d) takes irrigation method %d, whose share of plant "
                "availability in the irrigation methods of sector %d is 0\n",
                method, i, sourceFile.c_str(), i, waterActivities[static_cast<std::size_t>(i)].getLpColumn(), method,
                sectorNumber);
        }
        // The water to be delivered exceeds what the plant lacks, as part of it is lost. A demand
        // of 100 with 40 of effective rainfall and a share of 0.6 needs 60 / 0.6 = 100, which a
        // factor of 10 converts to 1,000. Rain beyond the demand gives 0, not a negative need.
        double d = (demand.getValue(i, month) - effectiveRainfall.getValue(i, month)) / p;
        if (d < 0.0) d = 0.0;
        if (d != 0.0) d *= f;
        out.setVectorValue(i, d);
    }
    if (settings.getTestFlag(TestFlag::CanalRoutingOnScreen)) std::printf("\n");
    if (settings.getTestFlag(TestFlag::CheckCropWater))
        out.writeTableToFile(testFile("CropWater_CropIrrigationWaterDemands" + std::to_string(sectorNumber) + "_" +
                                      std::to_string(calendar.getCurrentModelPeriod()) + "_" +
                                      std::to_string(calendar.getCurrentModelMonth()) + ".tst"));
}

// Adds up one agent's irrigation water over the rows of its crop table, where column 0 is the
// activity and column 1 the area. As a second result it gives the irrigated area per method.
// Rainfed rows count in neither.
double CropWater::computeAgentIrrigationDemand(int month, const MatrixDouble& table,
                                               const MatrixDouble& irrigationDemand, MatrixDouble& perMethod) const {
    // One row for each of the methods 0 to 9, cleared on every call, so the areas belong to this
    // agent and do not build up over several calls.
    perMethod.resizeAndFill(10, 1, 0.0);
    double total = 0.0;
    double area = 0.0;
    for (int r = 0; r < table.rows(); ++r) {
        const int a = static_cast<int>(table.getValue(r, 0));
        const int k = activityAt(a).getIrrigationMethod();
        if (k == -1) continue;
        if (k < 0 || k > 9) {
            fail("Error: CropWat with inconsistent irrigation method[%d]for water activity[%d]\n", k, r);
        }
        const double h = table.getValue(r, 1);
        area += h;
        perMethod.addVectorValue(k, h);
        // The demand is per hectare and indexed by activity, not by table row; two rows with the
        // same activity use the same demand with their own areas.
        total += h * irrigationDemand.getValue(a, month);
    }
    if (settings.getTestFlag(TestFlag::CanalRoutingOnScreen)) {
        std::printf(" -------------------------------------\n");
        std::printf("   Total irrigated hectares for agent : %f\n", area);
        std::printf("   Total irrigation water demand : %f\n\n", total);
        std::printf("   Added irrigation area per irrigation method: \n");
        std::fflush(stdout);
        perMethod.printWithPrecision();
        std::printf(" -------------------------------------\n");
    }
    return total;
}

// Works in three passes: add up the demand per priority group, serve the groups from the month's
// supply, then give each row its group's share. It returns the water handed out, which is less
// than the supply when the demand is smaller.
double CropWater::allocateWaterToPriorityGroups(int month, std::span<const double> supply,
                                                const MatrixDouble& irrigationDemand, const MatrixDouble& table,
                                                MatrixDouble& groupDemand, MatrixDouble& groupRatio,
                                                MatrixDouble& rowSupply) const {
    if (numberOfPriorityGroups == 0) {
        fail(
            "Error: CropWat does not contain irrigation priority groups\n%s: the number of irrigation priority "
            "groups (the header's second value) is 0\n",
            sourceFile.c_str());
    }
    if (month < 0 || static_cast<std::size_t>(month) >= supply.size()) {
        fail("Error in <CropWater::allocateWaterToPriorityGroups>\nNo supply for irrigation month[%d]\n", month);
    }
    double water = supply[static_cast<std::size_t>(month)];
    double allocated = 0.0;
    for (int r = 0; r < table.rows(); ++r) {
        const int g = static_cast<int>(table.getValue(r, 5));
        // Rows without a priority group take no part. Their entry in the supply table is not
        // written either, so it keeps the value the caller put there.
        if (g == -1) continue;
        const int a = static_cast<int>(table.getValue(r, 0));
        const double d = irrigationDemand.getValue(a, month);
        if (d != 0.0) {
            const double x = table.getValue(r, 1) * d;
            // Adds to what the table already holds. The caller has to pass the month's column
            // empty, otherwise an earlier demand would count again and lower the ratios.
            if (x != 0.0) groupDemand.addValue(g, month, x);
        }
    }
    if (settings.getTestFlag(TestFlag::CheckCropWater)) groupDemand.writeTableToFile(testFile("irrWaterDemandPG.tst"));
    // Group 0 is served first.
    for (int g = 0; g < numberOfPriorityGroups; ++g) {
        const double d = groupDemand.getValue(g, month);
        double ratio = 0.0;
        // A group without demand is marked with -1 to tell it apart from a group with demand that
        // gets no water, whose ratio is 0. It also avoids dividing by zero.
        if (d == 0.0) {
            ratio = -1.0;
        } else if (d > water) {
            // The first group that cannot be served in full takes all the rest. With a supply of
            // 100 and demands of 60, 80 and 20 the ratios are 1, 40 / 80 = 0.5 and 0.
            ratio = water / d;
            water = 0.0;
        } else {
            ratio = 1.0;
            water -= d;
        }
        groupRatio.setValue(g, month, ratio);
    }
    for (int r = 0; r < table.rows(); ++r) {
        const int g = static_cast<int>(table.getValue(r, 5));
        if (g == -1) continue;
        const int a = static_cast<int>(table.getValue(r, 0));
        double w = 0.0;
        const double ratio = groupRatio.getValue(g, month);
        // A group without demand or without water leaves its rows at 0, and the -1 marker must not
        // enter the multiplication.
        if (ratio != -1.0 && ratio > 0.0) {
            const double d = irrigationDemand.getValue(a, month);
            const double x = d != 0.0 ? table.getValue(r, 1) * d : 0.0;
            // All rows of a group are cut by the same ratio, so their shares add up to what the
            // group received.
            w = ratio * x;
            allocated += w;
        }
        rowSupply.setValue(r, month, w);
    }
    return allocated;
}

// Computes for each table row and stress month the satisfied share of the crop's water demand,
// from rainfall and the irrigation water allocated to the row. Months from the number of stress
// months on are not written here.
void CropWater::computeWaterStress(const MatrixDouble& table, const MatrixDouble& effectiveRainfall,
                                   const MatrixDouble& demand, const MatrixDouble& flood, const MatrixDouble& rowSupply,
                                   MatrixDouble& ratio) const {
    double c = 0.0;
    const bool irrigation = settings.getWithIrrigation() != 0;
    if (irrigation) {
        // The same factor that converted the irrigation demand into water volumes. It is divided
        // out below, so both places must use the same one.
        c = settings.IRRIGFACTOR(2);
        if (c == 0.0) {
            fail("Error: CropWat with invalid conversion factor\nDivision by zero\n");
        }
    }
    const bool floodCuts = settings.getSubvrMdl() == 2;
    for (int r = 0; r < table.rows(); ++r) {
        const int a = static_cast<int>(table.getValue(r, 0));
        for (int m = 0; m < numberOfStressMonths; ++m) {
            const double d = demand.getValue(a, m);
            // A month without demand has no satisfied share. The marker -1 keeps it out of the
            // averages later on and the division by the demand away from zero.
            if (d == 0.0) {
                ratio.setValue(r, m, -1.0);
                continue;
            }
            // Rain beyond the demand gives no credit; it leaves a deficit of 0 for this month and
            // does not carry over to the next.
            double deficit = std::max(0.0, d - effectiveRainfall.getValue(a, m));
            if (irrigation) {
                const double s = rowSupply.getValue(r, m);
                if (s > 0.0) {
                    const double h = table.getValue(r, 1);
                    if (h == 0.0) {
                        fail("Error: CropWat receives zero area planted\n");
                    }
                    // Turns the row's volume back into water per hectare in the unit of the
                    // demand, and column 7 is the part of it that counts. For a demand of 100 with
                    // 40 of rain, a supply of 2,000 on 4 hectares with factor 10 and 0.6 in column
                    // 7 gives 50 * 0.6 = 30. The deficit drops from 60 to 30 and the share becomes
                    // 0.7.
                    deficit -= (s / h / c) * table.getValue(r, 7);
                    deficit = std::max(0.0, deficit);
                }
            }
            double k = std::max(0.0, d - deficit) / d;
            if (floodCuts) {
                const double t = flood.getValue(m);
                // The cut grows with the flood value: none up to 1, a quarter at 1.5, half at 2
                // and everything from 2.5 on. The pieces meet at 2 and 2.5, so a change to one
                // formula has to keep the other in step.
                if (t > 1.0 && t <= 2.0)
                    k *= 1.0 - (t - 1.0) * 0.5;
                else if (t > 2.0 && t <= 2.5)
                    k *= 1.0 - (t - 1.5);
                else if (t > 2.5)
                    k = 0.0;
            }
            ratio.setValue(r, m, k);
        }
    }
}

// Reduces the monthly shares of each row to one stress value k_r and converts it into a yield
// factor. The results go into the same table: column 9 takes the potential yield, column 15 k_r
// and column 16 the factor.
void CropWater::computeYieldFactors(MatrixDouble& table, const MatrixDouble& ratio) const {
    if (settings.getTestFlag(TestFlag::CheckCropWater)) ratio.writeTableToFile(testFile("CropsMonthlyKr.tst"));
    const int model = settings.getSubvrMdl();
    const bool t50 = settings.getTestFlag(TestFlag::VerboseDebugging);
    for (int r = 0; r < table.rows(); ++r) {
        const int a = static_cast<int>(table.getValue(r, 0));
        const int lp = static_cast<int>(table.getValue(r, 2));
        const InfoHydro& activity = activityAt(a);
        const double ky = activity.getWaterStressCoefficientKY();
        double kr = 0.0;
        if (model == 1) {
            // Seasonal form: k_p from the two driest of months 2 to 5, k_v the
            // mean of months 6 and 7, k_a their weighted combination.
            std::array<double, 4> v{ratio.getValue(r, 2), ratio.getValue(r, 3), ratio.getValue(r, 4),
                                    ratio.getValue(r, 5)};
            // Sorting brings the months without demand, marked -1, to the front, followed by the
            // driest ones. The shares -1, 0.9, 0.4 and 0.6 become -1, 0.4, 0.6, 0.9, and k_p is
            // the mean of 0.4 and 0.6, which is 0.5.
            std::sort(v.begin(), v.end());
            double min1 = -1.0, min2 = -1.0, kp = -1.0, kv = -1.0, ka = -1.0;
            std::size_t i = 0;
            while (i < v.size() && v[i] == -1.0) ++i;
            // If none of the four months has a demand, k_p stays at -1. If just one has, that
            // month alone sets k_p.
            if (i < v.size()) {
                min1 = v[i];
                if (i + 1 < v.size()) {
                    min2 = v[i + 1];
                    kp = (min1 + min2) / 2.0;
                } else {
                    kp = min1;
                }
            }
            double sum = 0.0;
            int n = 0;
            for (int m = 6; m <= 7; ++m)
                if (ratio.getValue(r, m) != -1.0) sum += ratio.getValue(r, m), ++n;
            // With no demand in either month k_v stays at -1, which also avoids dividing by zero.
            if (n > 0) kv = sum / n;
            // The drier period counts twice: a k_p of 0.5 and a k_v of 0.8 give (1.0 + 0.8) / 3 =
            // 0.6. Without a value for both periods there is no combination, and k_a stays
            // invalid.
            if (kp != -1.0 && kv != -1.0) ka = (2.0 * std::min(kp, kv) + std::max(kp, kv)) / 3.0;
            if (t50) {
                std::printf("Sorted vector v1 = ( ");
                for (double x : v) std::printf("%f ", x);
                std::printf(")\n");
                std::printf("min1: %f\nmin2: %f\nk_p : %f\nk_v : %f\nk_a : %f\n", min1, min2, kp, kv, ka);
            }
            // The activity's form selects the period that counts: 0 for k_p, 1 for k_v, 2 for the
            // combination. An invalid value stops the run only if it is the one selected, so a
            // crop may lack demand in a period it does not use.
            switch (activity.getFormOfStressCoefficientKR()) {
                case 0:
                    if (kp == -1.0) {
                        fail("Error: CropWat with invalid k_p[%f] for LP column[%d]\n", kp, lp);
                    }
                    kr = kp;
                    break;
                case 1:
                    if (kv == -1.0) {
                        fail("Error: CropWat with invalid k_v[%f] for LP column[%d]\n", kv, lp);
                    }
                    kr = kv;
                    break;
                case 2:
                    if (ka == -1.0) {
                        fail("Error: CropWat with invalid k_a [%f] for LP column[%d]\n", ka, lp);
                    }
                    kr = ka;
                    break;
                default:
                    fail("Error: CropWat with invalid season [%d] in LP column[%d]\n",
                         activity.getFormOfStressCoefficientKR(), lp);
            }
        } else {
            // Mean satisfied share over the stress months with a demand (the
            // flood cuts of sub-model 2 are already in the ratios).
            double sum = 0.0;
            int n = 0;
            for (int m = 0; m < numberOfStressMonths; ++m) {
                const double x = ratio.getValue(r, m);
                if (x != -1.0) sum += x, ++n;
            }
            // No demand in any stress month means no water stress: the row gets the full potential
            // yield with both factors at 1. The jump to the next row also skips the division by n.
            if (n == 0) {
                table.setValue(r, 9, activity.getCropYieldPotential());
                table.setValue(r, 15, 1.0);
                table.setValue(r, 16, 1.0);
                continue;
            }
            // Months without demand do not count as satisfied; they are left out. Shares of 1, -1
            // and 0.5 give 1.5 / 2 = 0.75.
            kr = sum / n;
            if (t50) {
                std::printf(" test50 -->     \nWater Deficit Matrix: \n");
                std::fflush(stdout);
                ratio.printWithPrecision();
                std::printf("        k_aggr  : %f\n        colLP   : %d\n", kr, lp);
                settings.pauseAtCheckpoint(50);
            }
            // The shares are meant to lie within 0 and 1, and so must their mean. A value outside
            // points to a ratio table that was filled with something else.
            if (kr > 1.0 || kr < 0.0) {
                fail("Error: CropWat computes invalid k_r [%f]\n", kr);
            }
        }
        double factor = computeRelativeYield(ky, kr);
        // The activity's ky can push the computed factor below zero under heavy stress. A negative
        // yield has no meaning, so the factor becomes 0 after a warning that shows the two values
        // behind it.
        if (factor < 0.0) {
            warn(
                "Warning: CropWat yield factor %f of the activity in LP column[%d] (ky %f, k_r %f) is negative; "
                "set to 0\n",
                factor, lp, ky, kr);
            factor = 0.0;
        }
        // The potential is stored without the factor applied. Whoever reads the table has to
        // combine columns 9 and 16 to get the yield under water stress.
        table.setValue(r, 9, activity.getCropYieldPotential());
        table.setValue(r, 15, kr);
        table.setValue(r, 16, factor);
    }
}
