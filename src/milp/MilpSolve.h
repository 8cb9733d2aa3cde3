// Solving a loaded MILP template and reading the result back: the types the
// solve dispatch of mpPrbl takes from its callers, and the solving side that
// every engine (code 1 SYMPHONY, code 2 Cbc) offers to that dispatch.
#pragma once

#include <memory>
#include <string>

class MilpEngine;
class mpPrbl;

// An agent's solution record: two parallel arrays over the template's
// columns, the column values the solve writes and the agent's own objective
// coefficients (used to value a forced solution).
struct MilpSolutionRecord {
    double* columnValues = nullptr;
    const double* objective = nullptr;
};

// Engine status codes handed to the solve dispatch.
enum MilpSolveStatus : int {
    MILP_STATUS_UNKNOWN = -1,
    MILP_STATUS_SOLVED = 0,
    MILP_STATUS_PRIMAL_INFEASIBLE = 1,
    MILP_STATUS_DUAL_INFEASIBLE = 2,
    MILP_STATUS_STOPPED = 3,
    MILP_STATUS_NUMERICAL = 4,
};

// The solving side of an engine. An engine object registered for a solver
// code (registerMilpEngine) implements MilpEngine for loading and releasing
// and this interface for the solve dispatch, which reaches it through
// mpPrbl::getEngine(code).
class MilpSolvingEngine {
public:
    virtual ~MilpSolvingEngine() = default;

    // Solves the loaded problem with the engine's own retries; returns a
    // MilpSolveStatus code.
    virtual int solveModel(mpPrbl& problem, int agentId, int catchmentId, int farmstead) = 0;

    // After status 0: copies column values (readPrimal), row activities of the
    // first nnrows rows and negated duals (readDuals) into the caller's
    // arrays, writes the result files of a saved MILP and returns the
    // objective in the problem's own sense.
    virtual double optSolution(mpPrbl& problem, double tolerance, int agentId, int catchmentId,
                               int farmstead, int readPrimal, int readDuals, double* columnValues,
                               double* rowActivities, double* duals) = 0;

    // Objective of the loaded and solved problem in the problem's own sense.
    virtual double getObjValue() const = 0;

    // Writes the loaded problem as MPS under exactly fileName.
    virtual void saveMps(const char* fileName) const = 0;

    // Engine-side dump of a failed problem (SYMPHONY writes its own MPS file
    // here); nothing by default.
    virtual void writeFailedProblem(const std::string& /*baseName*/) const {}
};

// Factory of the Cbc engine for registerMilpEngine(2, createCbcEngine).
std::unique_ptr<MilpEngine> createCbcEngine();
// Registers the Cbc engine for solver code 2 and lets the last template that
// releases its storage release the Cbc solving attempts. Called once at
// start-up.
void registerCbcEngine();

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
