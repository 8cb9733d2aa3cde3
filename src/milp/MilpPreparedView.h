// The problem as a template hands it to an engine: the prepared arrays and
// the working matrix, seen where they lie (nothing is copied). The view is
// made for each load, solve and read-back, and the arrays stay unchanged
// from the load until the solve has finished.
#pragma once
#include <span>
#include <string>

#include "milp/sos.h"

class CoinPackedMatrix;

struct MilpPreparedView {
    const CoinPackedMatrix* matrix = nullptr;  // compressed and rounded, column-ordered, numRows x numCols
    const double* rowLower = nullptr;
    const double* rowUpper = nullptr;
    const double* colLower = nullptr;
    const double* colUpper = nullptr;
    const double* objective = nullptr;
    int numCols = 0;
    int numRows = 0;
    int numNonZeroRows = 0;  // rows 0..numNonZeroRows-1 are read back
    // The first column of every integer set is integer; an engine that takes
    // branching priorities records the set's priority at that column.
    std::span<const sos> integerSets;
    std::span<int> priorities;
    const std::string* problemName = nullptr;
    int usedSolver = 0;  // engine code of the template's last solve (4: none yet)
    // What the engines show of the run: the current period and the running
    // number of loads in the start line of a solve, the simulation name in
    // the names of SYMPHONY's problem files.
    int period = 0;
    int loadCount = 0;
    const std::string* simulationName = nullptr;
    // The engine reports its failed attempts (and SYMPHONY names and writes
    // their problems): test flag 84 of the run's settings.
    bool traceSolveFailures = false;
};
