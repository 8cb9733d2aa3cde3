// What a caller hands to a template's solve and what it gets back.
#pragma once

#include "milp/MilpSolutionRecord.h"

class MatrixDouble;

struct MilpSolveRequest {
    int agentId = 0;
    int catchmentId = 0;
    int farmstead = 0;
    bool readSolution = true;                      // copy the column values and row activities back
    bool readDuals = false;                        // copy the negated row prices back
    MilpSolutionRecord* solution = nullptr;        // the agent's column values and objective coefficients
    double* rowActivities = nullptr;               // one per agent-specific row (nnrows)
    double* shadowPrices = nullptr;                // one per agent-specific row
    const double* rhs = nullptr;                   // the agent's right-hand sides: a forced row counts as used up to it
    const MatrixDouble* forcedSolution = nullptr;  // rows of (row, column, value); may be absent
    bool allowForced = false;                      // a failed solve takes the forced solution instead of objective 0
};

enum class MilpSolveStatus : int {
    Solved = 0,
    ForcedSolution = 1,  // the engine failed; the forced solution was applied
    NoSolution = 2,      // the engine failed; objective 0
};

struct MilpSolveResult {
    double objective = 0.0;
    MilpSolveStatus status = MilpSolveStatus::Solved;
};
