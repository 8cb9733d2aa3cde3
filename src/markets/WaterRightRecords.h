// Small water records of the agents and plots: the water rights of an agent
// or a plot (one source id and one share per inflow of the region), a water
// right attached to one parcel, and the monthly water arrays with one value
// per irrigation month.
#pragma once
#include <vector>

class w_rechte {
public:
    // n entries (default: the region's number of inflows), all empty:
    // source -1 and share -1.
    w_rechte();
    explicit w_rechte(int n);
    ~w_rechte() = default;
    w_rechte(const w_rechte&) = default;
    w_rechte& operator=(const w_rechte&) = default;

    int size() const { return static_cast<int>(zuf.size()); }

    std::vector<int> zuf;             // source (inflow) ids; -1 marks an empty entry
    std::vector<double> watershares;  // shares; -1 marks an empty entry
};

class waterLinkedToPlots {
public:
    waterLinkedToPlots() : waterRights(0) {}
    waterLinkedToPlots(int row, int column, const w_rechte& rights) : row(row), column(column), waterRights(rights) {}
    ~waterLinkedToPlots() = default;
    waterLinkedToPlots(const waterLinkedToPlots&) = default;
    waterLinkedToPlots& operator=(const waterLinkedToPlots&) = default;

    // "Water right linked to parcel (row, column)" and one line per inflow.
    void print() const;

    int row = -1;
    int column = -1;
    w_rechte waterRights;
};

// A monthly array of n zeros in `array`; returns n.
int allocateWJahr(std::vector<double>& array, int n);
// Releases the array (empty afterwards).
void freeWJahr(std::vector<double>& array);
