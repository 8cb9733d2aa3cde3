// The crop-water model: the crop-water activities of the region (one LP
// column of the farm households' decision problem each, whose yield depends
// on water) read from the CropWat file, and the monthly and seasonal water
// computations on them: crop water demand (Kc x ETo), effective rainfall,
// irrigation demand per hectare, an agent's demand and the sharing of its
// supply over its irrigation priority groups, and after the season the
// water-stress ratios and the yield factors 1 - (1 - k_r) x ky.
#pragma once
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "utilities/MatrixDouble.h"

class SettingsHandler;
class TimeHandler;
class mpPrbl;

// The farm-household decision-problem template of the first market, or
// nullptr while there is none.
using FarmTemplateSource = std::function<const mpPrbl*()>;

// One crop-water activity.
class InfoHydro {
public:
    explicit InfoHydro(int totalIrrigationMonths);
    InfoHydro(int totalIrrigationMonths, double fill);

    // Reads one record (the number of stress months is not used); false when
    // the record is inconsistent, after the diagnostic lines. A stop while
    // the record is read adds `stopNote` (where the record stands) after its
    // message.
    bool readFromFile(std::FILE* in, int numberOfStressMonths, const SettingsHandler& settings,
                      const std::string& stopNote);

    int getLpColumn() const { return columnInLP; }
    int getPriceColumn() const { return priceColumnInLP; }
    int getYieldRow() const { return yieldRowInLP; }
    int getSoilType() const { return soilTypeID; }
    int getIrrigationPriorityGroup() const { return irrigationPriorityGroup; }
    int getCropIrrigationType() const { return cropIrrigationType; }
    int getIrrigationMethod() const { return irrigationMethod; }
    int getFormOfStressCoefficientKR() const { return formOfStressCoefficientKR; }
    double getWaterStressCoefficientKY() const { return waterStressCoefficientKY; }
    double getCropYieldPotential() const { return cropYieldPotential; }
    double getCropYieldStartValue() const { return cropYieldStartValue; }
    double getMonthlyKcValue(int month) const;

    void print() const;
    void writeToStream(std::ostream& out) const;
    void reset();
    void reset(double fill);

private:
    int columnInLP = -1;
    int priceColumnInLP = -1;
    int yieldRowInLP = -1;
    int soilTypeID = -1;
    int irrigationPriorityGroup = -1;
    int cropIrrigationType = 0;
    int irrigationMethod = -1;
    int formOfStressCoefficientKR = 0;
    double waterStressCoefficientKY = 0.0;
    double cropYieldPotential = -1.0;
    double cropYieldStartValue = -1.0;
    MatrixDouble monthlyKcValues;
    int totalMonths;
};

class CropWater {
public:
    CropWater(const SettingsHandler& settings, const TimeHandler& calendar, FarmTemplateSource farmTemplate);
    CropWater(const CropWater&) = delete;
    CropWater& operator=(const CropWater&) = delete;
    ~CropWater() = default;

    // --- monthly and seasonal water computations ---
    double computeEffectiveRainfall(double rainfall, double cropWaterDemand) const;
    void computeCropWaterDemand(int month, double referenceEvapotranspiration, MatrixDouble& out) const;
    void computeEffectiveRainfallOfActivities(int month, double rainfall, const MatrixDouble& demand,
                                              MatrixDouble& out) const;
    // plantWaterAvailability: the plant water availability share of each
    // irrigation method of the sector, by method index.
    void computeCropIrrigationDemand(int month, int sectorNumber, std::span<const double> plantWaterAvailability,
                                     const MatrixDouble& effectiveRainfall, const MatrixDouble& demand,
                                     MatrixDouble& out) const;
    double computeAgentIrrigationDemand(int month, const MatrixDouble& cropWaterTable,
                                        const MatrixDouble& irrigationDemand, MatrixDouble& perMethod) const;
    double allocateWaterToPriorityGroups(int month, std::span<const double> supply,
                                         const MatrixDouble& irrigationDemand, const MatrixDouble& cropWaterTable,
                                         MatrixDouble& groupDemand, MatrixDouble& groupRatio,
                                         MatrixDouble& rowSupply) const;
    void computeWaterStress(const MatrixDouble& cropWaterTable, const MatrixDouble& effectiveRainfall,
                            const MatrixDouble& demand, const MatrixDouble& flood, const MatrixDouble& rowSupply,
                            MatrixDouble& ratio) const;
    void computeYieldFactors(MatrixDouble& cropWaterTable, const MatrixDouble& ratio) const;
    static double computeRelativeYield(double ky, double kr) { return 1.0 - (1.0 - kr) * ky; }

    // --- activities ---
    int getNumberOfActivities() const { return numberOfActivities; }
    int getNumberOfPriorityGroups() const { return numberOfPriorityGroups; }
    int getNumberOfStressMonths() const { return numberOfStressMonths; }
    int getLpColumnOfActivity(int activity) const { return activityAt(activity).getLpColumn(); }
    int getIrrigationTypeOfActivity(int activity) const { return activityAt(activity).getCropIrrigationType(); }
    int getLpColumnOfZeroLaborActivity(int soilType) const;
    int getActivityIndexOfLpColumn(int lpColumn) const;
    // The crop-water activity of an LP column; -1 for a column without one,
    // also for a column outside the look-up vector.
    int getActivityIndexOfLpColumn2(int lpColumn) const;
    int getIrrigationTypeForLpColumn(int lpColumn) const;
    int getSoilTypeOfActivity(int activity) const { return activityAt(activity).getSoilType(); }
    InfoHydro getInfoOnActivityCropHydrology(int activity) const;
    const InfoHydro* getPointerToInfoOnActivityCropHydrology(int activity) const;
    int getLpColumnOfFirstCropActivity() const { return activityAt(0).getLpColumn(); }
    int getLpColumnOfLastCropActivity() const { return activityAt(numberOfActivities - 1).getLpColumn(); }
    int areCropActivitiesConsecutiveInLp() const;

    void readInputFromFile(const std::string& fileName);
    void writeToFile() const;

private:
    const InfoHydro& activityAt(int activity) const;
    // Name of a test file in the output's test folder.
    std::string testFile(const std::string& name) const;
    // Stops the run when the values after the header are not what the
    // activity records and the zero-labor columns take; the values counted
    // (-1 when the file cannot be counted).
    long long checkValueCount(std::FILE* f, const std::string& fileName, int months) const;
    // The other number of Kc values per activity that the values counted
    // after the header fit, said for the stops inside the records; empty
    // when there is none.
    std::string otherReadingOfCount(long long held, int months) const;
    // The line after the look-up table's stop naming the first activity left
    // out of it (its LP column beyond the MILP's columns or taken already);
    // empty for none.
    std::string leftOutActivityPlace(const std::string& fileName, int activity, int columns) const;
    // Warns of every zero-labor column that holds a crop-water activity.
    void warnOfCroppedZeroLaborColumns(const std::string& fileName) const;

    const SettingsHandler& settings;
    const TimeHandler& calendar;
    FarmTemplateSource farmTemplate;

    // The file readInputFromFile read, for the stops its values cause later.
    std::string sourceFile;
    int numberOfActivities = 0;
    int numberOfPriorityGroups = 0;
    int numberOfStressMonths = 0;
    int equationEffectiveRainfall = 0;
    double effRainCoeffConstant = 0.0;
    double effRainCoeffDemand = 0.0;
    double effRainCoeffDemandSquared = 0.0;
    double effRainCoeffRain = 0.0;
    double effRainCoeffRainSquared = 0.0;
    double effRainCoeffCross = 0.0;
    std::vector<InfoHydro> waterActivities;
    MatrixDouble lpColumnLookup;
    MatrixDouble zeroLaborLpColumns;
};
