// Program-wide state of the solver driver: the default solver, the names of
// the solver option files and the solve counters.
#pragma once
#include <string>

// Solver numbers of the default-solver choice.
constexpr int SOLVER_SYMPHONY = 1;
constexpr int SOLVER_CBC = 2;

// The solver every solve uses unless told otherwise; Cbc until changed.
extern int defaultSolver;

// Selects 1 (SYMPHONY) or 2 (Cbc) for every later solve; any other number
// stops the run.
void setDefaultSolver(int solver);
int getDefaultSolver();

// Names of the solver option files, stored for the readers (not checked here).
void setSymphonyOptionsFile(const std::string& fileName);
const std::string& getSymphonyOptionsFile();
void setCbcOptionsFile(const std::string& fileName);
const std::string& getCbcOptionsFile();

// MILPs solved, forced solutions and critical solutions of the run.
struct MilpSolveCounters {
    int numberOfLpsSolved = 0;
    int numberOfForcedSolutions = 0;
    int numberOfCriticalFailures = 0;
};
extern MilpSolveCounters milpSolveCounters;
