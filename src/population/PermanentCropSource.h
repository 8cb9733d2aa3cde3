// What a network segment asks of the perennial crops (and, with the
// crop-water model, of the crop's yield potential and market price) when it
// keeps its registry of available permanent crops. The perennial crops table
// and the crop-water model implement it; tests give their own figures.
#pragma once

class PermanentCropSource {
public:
    virtual ~PermanentCropSource() = default;

    // Whether the investment object is a perennial crop, and its index in the
    // perennial table (-1 when absent).
    virtual bool hasObjectId(int objectID) const = 0;
    virtual int getIndexOfObjectId(int objectID) const = 0;
    virtual int getNumberOfLaborConstraints() const = 0;
    virtual int getNumberOfMachineryConstraints() const = 0;

    // Annuities over the remaining life from `age` at `rate`; -1 when no value
    // can be given: of the yield profile, of the whole cost profile (the sum of
    // the next two), of the first and of the second cost profile, of the
    // labour demand of a labour level and of the machinery demand of a
    // machinery level.
    virtual double getRemainingValue(int index, int age, double rate) const = 0;
    virtual double getTotalValue12(int index, int age, double rate) const = 0;
    virtual double getValueOverRemainingLife13(int index, int age, double rate) const = 0;
    virtual double getValueOverRemainingLife14(int index, int age, double rate) const = 0;
    virtual double getValueOverRemainingLife15(int index, int age, int level, double rate) const = 0;
    virtual double getMachineryValueOverRemainingLife(int index, int age, int level, double rate) const = 0;
    // The break-even value of the crop at a yield potential and a price.
    virtual double findBreakEvenAge(int index, double yieldPotential, double price) const = 0;

    // With the crop-water model: the yield potential of the crop of an MILP
    // column and its price, averaged over all markets for the current period.
    virtual void getYieldPotentialAndPrice(int lpActivity, double& yieldPotential, double& price) const = 0;
};
