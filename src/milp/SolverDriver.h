// The run's state of the solver driver, kept in the run context: the default
// solver, the names of the solver option files, the solve counters, and the
// run's solver driver, which owns what every template's engines share (the
// SYMPHONY solving sequence, the Cbc solving attempts) and makes the engines.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/RunContext.h"
#include "milp/CbcEngine.h"
#include "milp/MilpEngine.h"
#include "milp/SymphonyEngine.h"

// Solver numbers of the default-solver choice.
constexpr int SOLVER_SYMPHONY = 1;
constexpr int SOLVER_CBC = 2;

// The line that names the engines, for the refusals of another number.
inline constexpr const char* kSolverEnginesLine =
    "The solver engines of this executable are 1 (SYMPHONY, -J1) and 2 (Cbc, -J2, used without -J)\n";

// The solver every solve uses unless told otherwise; Cbc until changed.
int& currentDefaultSolver();
inline constexpr ContextNumber defaultSolver{&currentDefaultSolver};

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
// The current run context's counters. Their users read and set the fields
// (`milpSolveCounters.numberOfLpsSolved`), which a forwarding object cannot
// offer in C++; so the run-wide name stands for the current context's record.
MilpSolveCounters& currentMilpSolveCounters();
#define milpSolveCounters (currentMilpSolveCounters())

// The solver side of a run. Templates take it at construction and must not
// outlive it; the run's one (solverDriver()) belongs to the run context,
// which ends the world table, and so every template in it, first.
class SolverDriver {
public:
    SolverDriver();
    SolverDriver(const SolverDriver&) = delete;
    SolverDriver& operator=(const SolverDriver&) = delete;

    SymphonySolvingSequence& symphonySequence() { return symphonySequence_; }
    std::vector<CbcSolvingAttempt>& cbcAttempts() { return cbcAttempts_; }

    // What the template knows of the engine of a code (1 or 2); nullptr for
    // any other code.
    static const MilpEngineKind* engineKind(int solver);
    // A new engine of a code (1 or 2); nullptr when the code has none.
    std::unique_ptr<MilpEngine> createEngine(int solver);
    // Replaces the maker of a code's engines (nullptr: none); for tests.
    void setEngineFactory(int solver, MilpEngineFactory factory);

    // Live templates on this driver: when the last one releases its storage
    // the Cbc solving attempts are released.
    void templateCreated() { ++liveTemplates_; }
    void templateReleased();

private:
    SymphonySolvingSequence symphonySequence_;
    std::vector<CbcSolvingAttempt> cbcAttempts_;
    std::array<MilpEngineFactory, 3> factories_{};
    int liveTemplates_ = 0;
};

// The current run context's solver driver.
SolverDriver& solverDriver();
