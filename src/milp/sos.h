// One integer set or special ordered set of a MILP template: a list of columns
// with a type, a priority and two lists of reals. The first column of an
// integer set is an integer column of the problem and the set's priority is
// its branching priority; special ordered sets are kept and written only.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

class sos {
public:
    sos() = default;

    // Reads one set record: count, type, priority, then count columns, count
    // pseudo costs and count reference-row values (each scan checked). A
    // count that cannot be is refused naming fileName (the file's name) and
    // the count's place.
    void readFromFile(FILE* file, const std::string& fileName = {});
    void writeToFile(FILE* file) const;

    int getType() const { return type; }
    int getPriority() const { return prio; }
    int getCount() const { return count; }
    const int* getColumns() const { return col_p.data(); }
    const double* getPCosts() const { return dpco_p.data(); }
    const double* getRRows() const { return rrow_p.data(); }

    // Element getters; an index outside 0..count-1 stops the run.
    int getColumn(int i) const;
    double getPCost(int i) const;
    double getRRow(int i) const;

private:
    int count = 0;
    int type = -1;
    int prio = -1;
    std::vector<int> col_p;
    std::vector<double> dpco_p;
    std::vector<double> rrow_p;
};
