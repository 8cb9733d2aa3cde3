// Solving a loaded MILP template and reading the result back: the types the
// solve dispatch of mpPrbl takes from its callers, and the helpers that the
// dispatch and the engines share.
#pragma once

#include <string>

class mpPrbl;

// An agent's solution record: two parallel arrays over the template's
// columns, the column values the solve writes and the agent's own objective
// coefficients (used to value a forced solution).
struct MilpSolutionRecord {
    double* columnValues = nullptr;
    const double* objective = nullptr;
};

// True when the MILPs of this farmstead are saved for inspection (DBG_INFOS
// above 0 and the farmstead on the list, or all MILPs saved).
bool isMilpSavedForInspection(int farmstead);

// "<OUTDIR>/out/test/<stub><period>_<farmstead><problemName>MIP<process><suffix>",
// the name of every dump of a template's problem.
std::string milpTestFileName(int farmstead, const std::string& problemName, const char* suffix);

// After an engine's read-back: when the farmstead's MILPs are saved for
// inspection, writes the solution, row-price and objective files (".pri",
// ".dua", ".obj") through the template's writers.
void writeSavedMilpResults(mpPrbl& problem, int farmstead);

// Stops the run for a solver code without an engine in this build: 0 (OSL)
// and 3 (CPLEX) with their own messages, any other with the general one.
[[noreturn]] void refuseMilpSolver(const char* operation, int solver);

// An engine's MPS file could not be written: a logged warning, the run goes on.
void warnMpsNotWritten(const char* fileName);
