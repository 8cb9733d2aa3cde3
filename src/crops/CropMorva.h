// Coupling to an external crop model by exchange files: the crop activities
// the external model knows (read from the CropExt file), the MILP indices of
// every activity slot of every NRU, and the yields that the external model
// delivers once a period, from the period's yields file or as arrays.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "utilities/MatrixDouble.h"

class SettingsHandler;
class TimeHandler;

// One crop activity of the external model.
class InfoMorvaCrops {
public:
    int getCropActivityId() const { return cropActivityID; }
    int getSoilType() const { return soilType; }
    int getCropType() const { return cropType; }
    int getPriorityGroup() const { return priorityGroup; }
    int getOutputId() const { return outputID; }
    double getCropYield() const { return cropYield; }
    double getStoverYield() const { return stoverYield; }
    double getCropYieldExpectation() const { return cropYieldExpectation; }
    double getStoverYieldExpectation() const { return stoverYieldExpectation; }
    // Only the two yields have setters. Identifiers and yield expectations change through the read
    // methods alone, so new yields can be stored without touching the rest of the record.
    void setCropYield(double v) { cropYield = v; }
    void setStoverYield(double v) { stoverYield = v; }

    void print() const;
    void writeLine(std::FILE* out) const;
    void readFromFile(std::FILE* in);
    // One yields record after its ID: crop and stover yield.
    void readYields(std::FILE* in);
    void readYieldExpectations(std::FILE* in);
    void writeYields(std::FILE* out) const;

private:
    // Every field starts at -1, which marks a record that has not been filled yet. Zero would not
    // do for the yields, since a harvest of 0 is a possible result.
    int cropActivityID = -1;
    int soilType = -1;
    int cropType = -1;
    int priorityGroup = -1;
    int outputID = -1;
    double cropYield = -1.0;
    double stoverYield = -1.0;
    double cropYieldExpectation = -1.0;
    double stoverYieldExpectation = -1.0;
};

// The MILP indices of one activity slot in one NRU.
class InfoMorvaNRUs {
public:
    int getLpColumn() const { return columnInLP; }
    int getCropYieldRow() const { return cropYieldRowInLP; }
    int getStoverYieldRow() const { return stoverYieldRowInLP; }
    void print() const;
    void writeLine(std::FILE* out) const;
    void readFromFile(std::FILE* in);

private:
    // -1 is no valid index, so a slot that was never read cannot be confused with column or row 0.
    int columnInLP = -1;
    int cropYieldRowInLP = -1;
    int stoverYieldRowInLP = -1;
};

// Owns two tables: the activity records, addressed by one array index, and the MILP indices,
// addressed by slot and NRU. An array index is not an activity ID;
// getMorvaArrayIndexForCropActivityID() leads from the ID to the index that the getters expect.
class CropMorva {
public:
    // Keeps references to both arguments, so they must outlive this object.
    CropMorva(const SettingsHandler& settings, const TimeHandler& calendar);
    CropMorva(const CropMorva&) = delete;
    CropMorva& operator=(const CropMorva&) = delete;
    ~CropMorva() { clear(); }

    // The getters by index go through record() and pass one shared operation name, so that name
    // does not tell which getter was called.
    double getCropYieldOfActivity(int i) const { return record(i, "getInfoOnCropActivity").getCropYield(); }
    double getStoverYieldOfActivity(int i) const { return record(i, "getInfoOnCropActivity").getStoverYield(); }
    double getCropYieldExpectationOfActivity(int i) const {
        return record(i, "getInfoOnCropActivity").getCropYieldExpectation();
    }
    double getStoverYieldExpectationOfActivity(int i) const {
        return record(i, "getInfoOnCropActivity").getStoverYieldExpectation();
    }
    int getMaxCropActivitiesPerSoilType() const { return maxCropActivitiesPerSoilType; }
    int getNumberOfCropActivities() const { return numberOfCropActivities; }
    int getNumberOfSeasons() const { return numberOfSeasons; }
    int getMorvaArrayIndexForCropActivityID(int id) const;
    int getCropActivityIdAt(int i) const { return record(i, "getInfoOnCropActivity").getCropActivityId(); }
    int getMorvaCropActivityIdForCropAndSoilType(int k, int soilType) const;
    int getArrayIndexOfNthActivityOfSoilType(int k, int soilType) const;
    // Returns a copy, which stays as it was when later yields are set;
    // getPointerToInfoOnCropActivity() gives a view of the stored record instead.
    InfoMorvaCrops getInfoOnCropActivity(int i) const { return record(i, "getInfoOnCropActivity"); }
    bool findNruOfLpColumn(int column, int& k, int& n) const;
    InfoMorvaNRUs getInfoOnNruActivity(int k, int n) const { return entry(k, n, "getInfoOnNruActivity"); }
    int getMorvaInternalIndexForZeroLaborActivity(int soilType) const;
    int getMorvaArrayIndexForZeroLaborActivity(int soilType) const;
    int getFirstLpColumn() const;
    int getLastLpColumn() const;
    bool hasIncreasingLpColumns() const;
    void insertCropActivityLpColumnsAndActIDs(MatrixDouble& table) const;
    void readInputFromFile(const std::string& path);
    void writeToFile(const std::string& path) const;
    void print() const;
    void readCropYieldsFile(const std::string& path);
    void readCropYieldsFromStream(std::FILE* in);
    void writeCropYieldsToFile(const std::string& path) const;
    void setCropYields(int count, const int* activityIds, const double* cropYields, const double* stoverYields);
    void init();
    void clear();

    // Points into the vector, so the pointer becomes invalid once the table is cleared or
    // reallocated. Until then, later changes to the record show through it.
    const InfoMorvaCrops* getPointerToInfoOnCropActivity(int i) const { return &record(i, "getInfoOnCropActivity"); }
    const InfoMorvaNRUs* getPointerToInfoOnNruActivity(int k, int n) const {
        return &entry(k, n, "getPointerToInfoOnNruActivity");
    }

private:
    const InfoMorvaCrops& record(int i, const char* operation) const;
    // Writable access for the class itself, without a range check: i must lie between 0 and the
    // table size minus one. A negative i would turn into a huge unsigned index.
    InfoMorvaCrops& record(int i) { return cropActivities[static_cast<std::size_t>(i)]; }
    const InfoMorvaNRUs& entry(int k, int n, const char* operation) const;
    int numberOfNrus() const;

    const SettingsHandler& settings;
    const TimeHandler& calendar;
    int maxCropActivitiesPerSoilType = -1;
    int numberOfCropActivities = -1;
    int numberOfSeasons = -1;
    std::vector<InfoMorvaCrops> cropActivities;
    // With 4 slots per NRU, slot 1 of NRU 2 lies at 2 * 4 + 1 = 9. The slots of one NRU are
    // therefore adjacent, and changing the maximum alone would make the existing positions
    // meaningless.
    std::vector<InfoMorvaNRUs> lpIndicesForNRU;  // NRU-major: entry (k, n) at n * max + k
};
