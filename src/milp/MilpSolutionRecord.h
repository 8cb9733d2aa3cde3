// The record the solve dispatch of mpPrbl takes from its callers.
#pragma once

// An agent's solution record: two parallel arrays over the template's
// columns, the column values the solve writes and the agent's own objective
// coefficients (used to value a forced solution).
struct MilpSolutionRecord {
    double* columnValues = nullptr;
    const double* objective = nullptr;
};
