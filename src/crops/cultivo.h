// The table of perennial crops.
#pragma once
#include <string>
#include <vector>

class cultivo {
public:
    virtual ~cultivo() = default;

    // Reads the perennial crops; with PERMC_MDL 0 nothing is read.
    void readInputFromFile(const std::string& fileName);

    // Whether the object is a perennial crop of the table, and its index
    // (-1 when absent).
    virtual bool hasObjectId(int objectID) const;
    virtual int getIndexOfObjectId(int objectID) const;
    // Fills the list with the object ids of the management alternatives of
    // the crop and returns their number; the LP column for switching to an
    // alternative (-1 when none).
    virtual int getManagementGroupLpColumn(int objectID, std::vector<int>& list) const;
    virtual int getManagementGroupOfObject(int objectID, int alternative) const;
    virtual int getNumberOfLaborConstraints() const;
    virtual int getNumberOfMachineryConstraints() const;

    // Age-profile values (table index, age); -1 for an invalid index or age.
    virtual double getAgeValue0(int index, int age) const;
    virtual double getAgeValue1(int index, int age) const;
    virtual double getAgeValue2(int index, int age) const;
    virtual double getAgeValueSum(int index, int age) const;
    virtual double getLaborDemandInLevel(int index, int age, int level) const;
    virtual double getMachineryDemandInLevel(int index, int age, int level) const;

    // Annuities over the remaining life at the rate; -1 when a value is -1.
    virtual double getRemainingValue(double rate, int index, int age) const;
    virtual double getValueOverRemainingLife13(double rate, int index, int age) const;
    virtual double getValueOverRemainingLife14(double rate, int index, int age) const;
    virtual double getTotalValue12(double rate, int index, int age) const;
    virtual double getValueOverRemainingLife15(double rate, int index, int age, int level) const;
    virtual double getMachineryValueOverRemainingLife(double rate, int index, int age, int level) const;
};
