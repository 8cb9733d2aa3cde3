// The table of perennial (permanent) crops: for every perennial its purchase
// price, life span and a per-age table of yield level, two cost rows and the
// labour and machinery demand per constraint; the same quantities as
// annuities over a plantation's remaining life; and the optional management
// groups that say which perennials can be switched into each other and
// through which MILP column.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/SettingsHandler.h"
#include "utilities/MatrixDouble.h"

// One perennial. Column a of the tables is age a; row 0 is the yield level,
// rows 1 and 2 the two cost rows, then one row per labour constraint and one
// per machinery constraint. baseAgeTable is the table as read; the cost rows
// of ageTable are recomputed from it every period.
struct PermanentCrop {
    int objectID = -1;
    double purchasePrice = 0.0;
    int lifeSpan = 0;
    MatrixDouble ageTable;
    MatrixDouble baseAgeTable;
};

// Management groups: per group the object IDs of its members in file order
// and a square matrix whose entry (j, k) is the MILP column that switches the
// group's j-th object into its k-th object.
class PermCropCultivationPractices {
public:
    explicit PermCropCultivationPractices(int numGroups);

    int getNumManagementGroups() const { return numManagementGroups; }
    // Appends the object to the group; a group out of range stops the run.
    void addObjectToGroup(int objectID, int group);
    // The first group holding the object, else -1.
    int getGroupOfObject(int objectID) const;
    // Appends the other members of the object's group; returns their number.
    int getSwitchingObjects(int objectID, std::vector<int>& objects) const;
    // The column switching `from` into `to`; -1 when `to` is not in the
    // group of `from`; `from` in no group stops the run.
    int getLpColumnForSwitchingObjects(int from, int to) const;
    // Group sizes and members, then every group's matrix of columns.
    void readFromFile(std::FILE* file);
    void writeToFile(std::FILE* file) const;
    void clear();

private:
    void ensureGroup(int group);

    int numManagementGroups;
    std::vector<std::vector<int>> objectIDsInGroup;
    std::vector<MatrixDouble> lpColumnsInGroup;
    std::unordered_map<int, int> groupOfObject;  // first group of each object
};

class TimeHandler;

class cultivo {
public:
    // The run's perennial-crops switch (PERMC_MDL; 0: no perennial crops)
    // and currency factor (1 / factor is the smallest amount of money); the
    // calendar's period names the echo of the updated costs.
    cultivo(const SettingsHandler& runSettings, const TimeHandler& calendar)
        : cultivo(runSettings, calendar, runSettings.getPermcMdl(), runSettings.getWaehrung()) {}
    cultivo(const SettingsHandler& runSettings, const TimeHandler& calendar, int permanentCropsSwitch,
            double currencyFactor)
        : runSettings(runSettings), calendar(calendar), permcMdl(permanentCropsSwitch), waehrung(currencyFactor) {}
    cultivo(const cultivo&) = delete;
    cultivo& operator=(const cultivo&) = delete;
    virtual ~cultivo() { clear(); }

    // Reads the perennial crops; with PERMC_MDL 0 nothing is read.
    void readInputFromFile(const std::string& fileName);
    // Writes the echo of the table.
    void writeToFile(const std::string& fileName) const;
    // Rescales the cost rows with the period's relative costs: one row per
    // cost item with its MILP column, its relative cost and the object ID
    // of its investment object (-1 for none).
    void updateProductionCosts(const MatrixDouble& relativeCosts);

    int getSwitchingObjects(int objectID, std::vector<int>& objects) const;
    int getLpColumnForSwitchingObjects(int from, int to) const;
    virtual int getIndexOfObjectId(int objectID) const;
    virtual bool hasObjectId(int objectID) const { return getIndexOfObjectId(objectID) != -1; }
    virtual int getNumberOfLaborConstraints() const { return numLaborConstraints; }
    virtual int getNumberOfMachineryConstraints() const { return numMachineryConstraints; }
    int getNumberOfCrops() const { return numberCrops; }

    // Annuities over the remaining life from age a at rate r; -1.0 when they
    // cannot be answered.
    double getAnnuityOfYieldLevel(double r, int i, int a) const;
    double getAnnuityOfCosts(double r, int i, int a) const;
    double getAnnuityOfFirstCost(double r, int i, int a) const;
    double getAnnuityOfSecondCost(double r, int i, int a) const;
    double getAnnuityOfLaborDemand(double r, int i, int a, int level) const;
    double getAnnuityOfMachineryDemand(double r, int i, int a, int level) const;

    // Values at age a; -1.0 for an unknown position or age.
    double getYieldLevel(int i, int a) const { return valueAt(i, 0, a); }
    double getCosts(int i, int a) const;
    double getFirstCost(int i, int a) const { return valueAt(i, 1, a); }
    double getSecondCost(int i, int a) const { return valueAt(i, 2, a); }
    virtual double getLaborDemandInLevel(int i, int a, int level) const;
    virtual double getMachineryDemandInLevel(int i, int a, int level) const;
    double getMaxYieldLevel(int i) const;
    // Largest yearly deficit over the leading loss-making years of a new
    // plantation at price p and yield y.
    double getLargestInitialDeficit(double p, double y, int i) const;

    void printTable() const;
    void clear();

    // The same questions under the names the farm households' investment
    // objects ask them (test doubles of the households override these).
    virtual int getManagementGroupLpColumn(int objectID, std::vector<int>& list) const {
        return getSwitchingObjects(objectID, list);
    }
    virtual int getManagementGroupOfObject(int objectID, int alternative) const {
        return getLpColumnForSwitchingObjects(objectID, alternative);
    }
    virtual double getAgeValue0(int i, int a) const { return getYieldLevel(i, a); }
    virtual double getAgeValue1(int i, int a) const { return getFirstCost(i, a); }
    virtual double getAgeValue2(int i, int a) const { return getSecondCost(i, a); }
    virtual double getAgeValueSum(int i, int a) const { return getCosts(i, a); }
    virtual double getRemainingValue(double r, int i, int a) const { return getAnnuityOfYieldLevel(r, i, a); }
    virtual double getValueOverRemainingLife13(double r, int i, int a) const { return getAnnuityOfFirstCost(r, i, a); }
    virtual double getValueOverRemainingLife14(double r, int i, int a) const { return getAnnuityOfSecondCost(r, i, a); }
    virtual double getTotalValue12(double r, int i, int a) const { return getAnnuityOfCosts(r, i, a); }
    virtual double getValueOverRemainingLife15(double r, int i, int a, int level) const {
        return getAnnuityOfLaborDemand(r, i, a, level);
    }
    virtual double getMachineryValueOverRemainingLife(double r, int i, int a, int level) const {
        return getAnnuityOfMachineryDemand(r, i, a, level);
    }

private:
    const PermanentCrop* cropAt(int i) const;
    double valueAt(int i, int row, int a) const;
    int laborRow(int i, int level) const;
    int machineryRow(int i, int level) const;
    double endOfYearAnnuity(double r, int i, int row, int a) const;
    double startOfYearAnnuity(double r, int i, int row, int a) const;
    void readCount(std::FILE* file, int& value, const char* label) const;

    const SettingsHandler& runSettings;
    const TimeHandler& calendar;
    int permcMdl;
    double waehrung;
    int numberCrops = 0;
    int numLaborConstraints = 1;
    int numMachineryConstraints = 1;
    std::unique_ptr<PermCropCultivationPractices> switchManagementInfo;
    std::vector<PermanentCrop> crops;
    std::unordered_map<int, int> indexOfObject;  // first position of each object ID
};
