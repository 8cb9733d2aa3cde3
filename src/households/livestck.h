// One animal of a farm household's herd: its type and age, and its links in
// the herd's chain (the herd owns the units; the links do not).
#pragma once
#include <cstdio>

class livestck {
public:
    livestck(int householdId, int catchmentIndex, int unitId, int lsID, int age)
        : householdId(householdId), catchmentIndex(catchmentIndex), unitId(unitId), age(age), lsID(lsID) {}

    int getHouseholdId() const { return householdId; }
    int getCatchmentIndex() const { return catchmentIndex; }
    int getUnitId() const { return unitId; }
    int getAge() const { return age; }
    int incrementAge() { return ++age; }
    int getType() const { return lsID; }
    // "Livestck[unit] of Household[h][c]: Type t Age a" on standard output.
    void print() const;
    // The unit's line of the herd image.
    void writeLine(std::FILE* file) const;

    void setNext(livestck* unit) { next = unit; }
    void setPrevious(livestck* unit) { previous = unit; }
    livestck* getNext() const { return next; }
    livestck* getPrevious() const { return previous; }

private:
    int householdId;
    int catchmentIndex;
    int unitId;
    int age;
    int lsID;
    livestck* next = nullptr;
    livestck* previous = nullptr;
};

// Units of one type and age that the MILP sells.
struct livestockSale {
    int lsID = -1;
    int age = -1;
    int units = 0;
    void print() const { std::printf("%d\t%d\t%d\n", lsID, age, units); }
};
