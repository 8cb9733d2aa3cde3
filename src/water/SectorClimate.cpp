// Climate values of a sector: the values of the precipitation, potential
// evapotranspiration and flood-factor series for the sector, the month's
// columns of potential ETr and effective precipitation per crop-water
// activity, and the month's irrigation demand per activity computed from
// them by the crop-water model.
#include <iostream>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "crops/ClimateSeries.h"
#include "crops/CropWater.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

using std::cout;
using std::endl;

// Zero stands for a sector without a crop-water model. The month methods below test this count
// before they dereference cropWater, so this check is also their null guard.
int sector::getNumberOfCropWaterActivities() const {
    return cropWater != nullptr ? cropWater->getNumberOfActivities() : 0;
}

namespace {
// The trace of a series value (test flag 31): actual values name the
// calendar year, averages only the month.
void traceActual(const SettingsHandler& runSettings, const char* label, const TimeHandler& c, double v) {
    // The flag is tested here, so the getters can call the trace after each lookup without a
    // condition of their own.
    if (!runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen)) return;
    cout << label << " (year: real/internal) month: " << c.getYear() << " - " << c.getMonth() << "/"
         << c.getCurrentModelMonth() << ": val = " << v << endl;
}

// No year is printed, because the average lookups pass only the model month to the series.
void traceAverage(const SettingsHandler& runSettings, const char* label, const TimeHandler& c, double v) {
    if (!runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen)) return;
    cout << label << " (internal) month: " << c.getMonth() << "/" << c.getCurrentModelMonth() << ": val = " << v
         << endl;
}

void tracePrecipitationMonth(const SettingsHandler& runSettings) {
    if (!runSettings.getTestFlag(TestFlag::TraceInputReading)) return;
    cout << "     In Actual Precipitation file, assuming RELATIVE MODEL MONTH" << endl;
    cout << "       (First entry in file corresponds to first entry in input file!" << endl;
}
}  // namespace

// The unnamed second argument is ignored: a caller may pass a label, as the monthly water file
// does, without changing the result. The series is asked with the calendar year together with the
// model month, not the calendar month. A sector without a precipitation series gets 0.0, which a
// caller cannot tell from a dry month.
double sector::getActualPrecipitation(const TimeHandler& c, const char*) const {
    tracePrecipitationMonth(runSettings);
    const double v = cropPrecipitation != nullptr
                         ? cropPrecipitation->getValueOfCroppingYear(c.getYear(), c.getCurrentModelMonth(), catchmentID,
                                                                     sectorNumber)
                         : 0.0;
    traceActual(runSettings, "      Got actual precipitation for ", c, v);
    return v;
}

// Works like getActualPrecipitation on the potential ETr series. A missing series gives 0.0, and
// initializePotentialEvapotranspiration hands that on to the crop-water model as an ordinary
// value.
double sector::getActualPotentialETr(const TimeHandler& c) const {
    const double v = cropPotentialETr != nullptr ? cropPotentialETr->getValueOfCroppingYear(
                                                       c.getYear(), c.getCurrentModelMonth(), catchmentID, sectorNumber)
                                                 : 0.0;
    traceActual(runSettings, "      Got potential ETr for ", c, v);
    return v;
}

// A missing series also gives 0.0 here, so initializeFloodFactor then stores 0.0 for the month
// rather than keeping the old entry.
double sector::getActualFloodFactor(const TimeHandler& c) const {
    const double v = cropFloodFactor != nullptr ? cropFloodFactor->getValueOfCroppingYear(
                                                      c.getYear(), c.getCurrentModelMonth(), catchmentID, sectorNumber)
                                                : 0.0;
    traceActual(runSettings, "      Got flood fcator for ", c, v);
    return v;
}

// The average depends only on the model month, the catchment and the sector; the year held by the
// calendar plays no part. A missing series gives 0.0, as in the getters of actual values.
double sector::getAveragePrecipitation(const TimeHandler& c) const {
    tracePrecipitationMonth(runSettings);
    const double v = cropPrecipitation != nullptr
                         ? cropPrecipitation->getAverageValue(c.getCurrentModelMonth(), catchmentID, sectorNumber)
                         : 0.0;
    traceAverage(runSettings, "      Got average precipitation for ", c, v);
    return v;
}

double sector::getAveragePotentialETr(const TimeHandler& c) const {
    const double v = cropPotentialETr != nullptr
                         ? cropPotentialETr->getAverageValue(c.getCurrentModelMonth(), catchmentID, sectorNumber)
                         : 0.0;
    traceAverage(runSettings, "      Got average potential ETr for ", c, v);
    return v;
}

double sector::getAverageFloodFactor(const TimeHandler& c) const {
    const double v = cropFloodFactor != nullptr
                         ? cropFloodFactor->getAverageValue(c.getCurrentModelMonth(), catchmentID, sectorNumber)
                         : 0.0;
    traceAverage(runSettings, "      Got average flood factor for ", c, v);
    return v;
}

// Uses the sector's own calendar, whereas the other getters take the calendar from their caller.
double sector::getAveragePrecipitationNow() const { return getAveragePrecipitation(calendar); }

// ---- Month columns -------------------------------------------------------------------

namespace {
// Copies one value per activity into a single month column and leaves the other months as they
// are. The loop runs over the rows of the target matrix, so values must hold at least that many
// entries; a target without rows is left alone. The label ends with an open bracket, which the
// trace line completes with the row and the month.
void setColumn(const SettingsHandler& runSettings, MatrixDouble& matrix, int month, const MatrixDouble& values,
               const char* label) {
    const bool trace = runSettings.getTestFlag(TestFlag::CanalRoutingDetails);
    for (int i = 0; i < matrix.rows(); ++i) {
        const double v = values.getValue(i);
        matrix.setValue(i, month, v);
        if (trace) cout << label << i << "][" << month << " ]: " << v << endl;
    }
}

// Builds the name of a test file from the stem, an id, the period and the month: stem
// CropPotentialETr with id 3, period 0 and month 5 gives out/test/CropPotentialETr3_0_5.tst below
// the output directory.
std::string climateTestFile(const SettingsHandler& runSettings, const char* stem, int first, const TimeHandler& c,
                            int month) {
    return formatText("%s/out/test/%s%d_%d_%d.tst", runSettings.getOutputDirectory().c_str(), stem, first,
                      c.getCurrentModelPeriod(), month);
}
}  // namespace

// The matrix filled here is an input of both the effective rainfall and the irrigation demand, so
// this column has to be set before either is computed for the month.
void sector::initializePotentialETrColumn(int month, const MatrixDouble& values) {
    setColumn(runSettings, potentialEvapotranspiration, month, values, " xxxx Set potential ETr in [");
}

void sector::initializeEffectivePrecipitationColumn(int month, const MatrixDouble& values) {
    setColumn(runSettings, effectivePrecipitation, month, values, " xxxx Set effective precipitation in [");
}

void sector::setIrrigationWaterDemandColumn(int month, const MatrixDouble& values) {
    setColumn(runSettings, irrigationWaterDemands, month, values, " xxxx Set irrigation water demand in [");
}

// First of three steps for a month: potential ETr, then effective precipitation, then irrigation
// demand. Each later step reads the matrices written by the earlier ones, so another order would
// compute with stale or unset columns.
void sector::initializePotentialEvapotranspiration(const TimeHandler& c) {
    if (getNumberOfCropWaterActivities() == 0) return;
    const double e = getActualPotentialETr(c);
    const int month = c.getCurrentModelMonth();
    const bool files = runSettings.getTestFlag(TestFlag::CheckCropWater);
    if (files)
        cout << "Local ... SEC[" << sectorNumber << "], Month [" << month << "] Initializing potential ETr: " << e
             << endl;
    MatrixDouble values;
    cropWater->computeCropWaterDemand(month, e, values);
    // Writes only the values of this month, before they are copied into the column.
    if (files) values.writeTableToFile(climateTestFile(runSettings, "CropPotentialETr", catchmentID, c, month));
    initializePotentialETrColumn(month, values);
}

// Second step of the month. The rainfall value alone is not enough: the model also gets the
// potential ETr matrix, whose column for this month must already be filled.
void sector::initializeEffectivePrecipitation(const TimeHandler& c) {
    if (getNumberOfCropWaterActivities() == 0) return;
    const double p = getActualPrecipitation(c);
    const int month = c.getCurrentModelMonth();
    const bool files = runSettings.getTestFlag(TestFlag::CheckCropWater);
    if (files)
        cout << "Local ... SEC[" << sectorNumber << "], Month [" << month << "] Initializing precip: " << p << endl;
    MatrixDouble values;
    cropWater->computeEffectiveRainfallOfActivities(month, p, potentialEvapotranspiration, values);
    if (files)
        values.writeTableToFile(climateTestFile(runSettings, "CropEffectivePrecipitation", catchmentID, c, month));
    initializeEffectivePrecipitationColumn(month, values);
}

void sector::initializeFloodFactor(const TimeHandler& c) {
    // A matrix without rows means that no flood factors are kept, and the series is then not even
    // asked.
    if (floodFactor.rows() == 0) return;
    // Here the month is the row and the column is fixed at 0, the reverse of the activity
    // matrices, where the month is the column.
    floodFactor.setValue(c.getCurrentModelMonth(), 0, getActualFloodFactor(c));
}

// Fills the same column as initializePotentialEvapotranspiration, but from the series average, so
// whichever of the two runs last for a month decides what later steps see.
void sector::initializePotentialEvapotranspirationFromAverage(const TimeHandler& c) {
    if (getNumberOfCropWaterActivities() == 0) return;
    const int month = c.getCurrentModelMonth();
    MatrixDouble values;
    cropWater->computeCropWaterDemand(month, getAveragePotentialETr(c), values);
    initializePotentialETrColumn(month, values);
}

// Counterpart for rainfall, with the same dependence on a potential ETr column that is already
// set. It overwrites the month's column written from actual values.
void sector::initializeEffectivePrecipitationFromAverage(const TimeHandler& c) {
    if (getNumberOfCropWaterActivities() == 0) return;
    const int month = c.getCurrentModelMonth();
    MatrixDouble values;
    cropWater->computeEffectiveRainfallOfActivities(month, getAveragePrecipitation(c), potentialEvapotranspiration,
                                                    values);
    initializeEffectivePrecipitationColumn(month, values);
}

// Last step of the month. It reads the effective precipitation and potential ETr matrices and
// takes no series value itself, so it works equally on columns from actual values or from
// averages.
void sector::computeCropIrrigationDemandsOfMonth(const TimeHandler& c) {
    if (getNumberOfCropWaterActivities() == 0) return;
    const int month = c.getCurrentModelMonth();
    if (runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen))
        cout << "    ... and computing irrigation water demands for crops this month. " << endl;
    const std::vector<double> plantShares = irrigationMethods.getPlantAvailabilities();
    MatrixDouble values;
    cropWater->computeCropIrrigationDemand(month, sectorNumber, plantShares, effectivePrecipitation,
                                           potentialEvapotranspiration, values);
    setIrrigationWaterDemandColumn(month, values);
    // Unlike the test files of the two earlier steps, this one holds the whole demand matrix with
    // its other months, and its name carries the sector number instead of the catchment.
    if (runSettings.getTestFlag(TestFlag::CheckCropWater))
        irrigationWaterDemands.writeTableToFile(
            climateTestFile(runSettings, "Sek_irrigationWaterDemands", sectorNumber, c, month));
}
