// The solve dispatch of the MILP template: solving with an engine or
// applying a forced solution, the objective value, releasing the engine's
// model and the MPS input and output through the engines.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/ErrorChannel.h"
#include "base/NumberText.h"
#include "base/SettingsHandler.h"
#include "milp/MilpEngine.h"
#include "milp/MilpSolve.h"
#include "milp/SolverDriver.h"
#include "milp/mpPrbl.h"
#include "utilities/FileHelpers.h"
#include "utilities/MatrixDouble.h"
#include "utilities/TimeHandler.h"

namespace {

// This goes only into the log lines and the name of the failed-problem dump; the solve itself does
// not depend on it.
constexpr int kProcessNumber = 0;
// The engine's read-back and the snapping of integer columns share this value, so changing it
// moves both together.
constexpr double kReadBackTolerance = 1e-6;

}  // namespace

// The farmstead both decides whether anything is saved and becomes part of the three file names.
// solve calls this only after the engine has reported Solved and optSolution has run.
void writeSavedMilpResults(mpPrbl& problem, const SettingsHandler& runSettings, int period, int farmstead) {
    if (!isMilpSavedForInspection(runSettings, farmstead)) return;
    const std::string& name = problem.getProblemName();
    problem.writePrimsIntoFile(milpTestFileName(runSettings, period, farmstead, name, ".pri"));
    problem.writeDualsIntoFile(milpTestFileName(runSettings, period, farmstead, name, ".dua"));
    problem.writeObjIntoFile(milpTestFileName(runSettings, period, farmstead, name, ".obj"));
}

// An unknown solver number or an engine without context ends the call before any counter changes.
// After that the engine solves the prepared template and one of two paths follows: a solved
// problem is read back, logged and snapped, while a failed one is dumped, counted and then either
// replaced by the forced solution or returned as NoSolution. The positional overloads end up here
// too, so a change to this order reaches every entry point in this file.
MilpSolveResult mpPrbl::solve(int solver, const MilpSolveRequest& request) {
    MilpSolveResult result;
    const int farmstead = request.farmstead;
    // A request without a solution record gives a null pointer here, which is why the snapping
    // below tests it even when readSolution is set.
    double* columnValues = request.solution != nullptr ? request.solution->columnValues : nullptr;
    const MilpEngineKind* kind = SolverDriver::engineKind(solver);
    if (kind == nullptr) refuseMilpSolver("solveModel", solver);
    MilpEngine* engine = getEngine(solver);
    if (engine == nullptr) {
        fail("%s", kind->missingContext);
    }
    const MilpStatus code = engine->solveModel(preparedView(), request.agentId, request.catchmentId, farmstead);
    // This is set before the outcome is looked at, so after a failed solve getObjValue also turns
    // to this engine.
    usedSolver = solver;
    if (code == MilpStatus::Solved) {
        result.objective = engine->optSolution(preparedView(), kReadBackTolerance, request.agentId, request.catchmentId,
                                               farmstead, request.readSolution, request.readDuals, columnValues,
                                               request.rowActivities, request.shadowPrices);
        writeSavedMilpResults(*this, runSettings, calendar.getCurrentModelPeriod(), farmstead);
        // Snapping changes the column values only. The objective was taken from the engine before
        // and is not recomputed, so it can differ slightly from the sum over the rounded columns.
        if (request.readSolution && columnValues != nullptr) snapIntegerColumns(columnValues, kReadBackTolerance);
        std::string line = kind->solutionPrefix;
        line += " solution for agent ";
        appendInt(line, farmstead, 0);
        line += ": ";
        appendFixed(line, result.objective, 0, 6);
        line += '\n';
        writeLine(stdout, line);
    } else {
        // Status codes start at -1, so adding 1 turns them into table indexes: code -1 reads entry
        // 0 and code 1 reads entry 2. A null entry means that nothing is printed for that status.
        const char* line = kind->statusLines[static_cast<std::size_t>(static_cast<int>(code) + 1)];
        if (line != nullptr) std::printf("%s\n", line);
        // The flag switches the dump off, so by default the engine writes the problem it failed
        // on. The template's own dump further down has a separate flag, and either one can be
        // suppressed alone.
        if (!runSettings.getTestFlag(TestFlag::NoSaveOfLoadedMips)) {
            engine->writeFailedProblem(
                formatText("%s/out/test/%s_%d_%d%sMIP%d_FailedSymphony", runSettings.getOUTDIR().c_str(),
                           runSettings.getSimulationName().c_str(), calendar.getCurrentModelPeriod(), farmstead,
                           problemName.c_str(), kProcessNumber));
        }
    }

    // Failed solves count as well; only calls stopped before the engine ran are left out.
    ++numberOfLpsSolved;

    if (code != MilpStatus::Solved) {
        if (!runSettings.getTestFlag(TestFlag::NoSaveOfPreloadedMips)) {
            const std::string name = preLoadedDumpName(farmstead, "_FailedPreLoaded");
            writeSolverProblemToFile(name, true);
            warn("Error when solving MILP\nSaved pre-loaded model to %s\n", name.c_str());
        }
        // A failure is critical only if the caller wanted the solution back.
        if (request.readSolution) ++numberOfCriticalFailures;
        ++numberOfForcedSolutions;
    }
    // The output writer reports the run's counts from the driver's record.

    if (code != MilpStatus::Solved) {
        // The stop comes after the dumps and the counters, so the files needed to study the
        // failure already exist when the run ends.
        if (runSettings.getTestFlag(TestFlag::StopOnSolveFailure)) {
            fail("Aborting on first solver error as requested by the -T84 flag\n");
        }
        if (request.allowForced) {
            warn("Period[%d]: setting Milp[%s] of agentF[%d] to forced solution (Process %d)\n",
                 calendar.getCurrentModelPeriod(), problemName.c_str(), farmstead, kProcessNumber);
            result.status = MilpSolveStatus::ForcedSolution;
            // The forced objective replaces the result's objective, and the ForcedSolution status
            // is what tells the caller that the numbers do not come from an engine.
            result.objective =
                applyForcedSolution(request.agentId, request.catchmentId, request.readSolution, request.solution,
                                    request.rowActivities, request.shadowPrices, request.rhs, request.forcedSolution);
        } else {
            result.status = MilpSolveStatus::NoSolution;
            result.objective = 0.0;
        }
    } else if (result.objective < runSettings.getMinObjv()) {
        // A low objective is only reported. The problem is dumped for inspection, and the result
        // goes back to the caller with its objective unchanged.
        const std::string name = preLoadedDumpName(farmstead, "_LowTarget");
        warn("Info: Agent[%d] has low objective value [%f]\nSaved pre-loaded model to %s\n", farmstead,
             result.objective, name.c_str());
        writeSolverProblemToFile(name, true);
    }
    return result;
}

MilpSolveResult mpPrbl::solveWithDefaultSolver(const MilpSolveRequest& request) {
    return solve(getDefaultSolver(), request);
}

namespace {
// The status is written only when the solve did not end as Solved. A caller must therefore set
// *status beforehand, or it can't tell success from a value left over from an earlier call.
double positionalSolve(mpPrbl& problem, int solver, const MilpSolveRequest& request, int* status) {
    const MilpSolveResult result = problem.solve(solver, request);
    if (result.status != MilpSolveStatus::Solved) *status = static_cast<int>(result.status);
    return result.objective;
}
}  // namespace

double mpPrbl::solveModel(int solver, int agentId, int catchmentId, int farmstead, bool readSolution, bool readDuals,
                          int* status, MilpSolutionRecord* solution, double* rowActivities, double* shadowPrices,
                          const double* rhs, const MatrixDouble* forcedSolution, bool allowForced) {
    // The values are matched to the request by position. Several neighbours share a type, such as
    // the three ids or rowActivities and shadowPrices, so a swapped pair would still compile and
    // go unnoticed.
    return positionalSolve(*this, solver,
                           {agentId, catchmentId, farmstead, readSolution, readDuals, solution, rowActivities,
                            shadowPrices, rhs, forcedSolution, allowForced},
                           status);
}

void mpPrbl::snapIntegerColumns(double* columnValues, double tolerance) const {
    for (const sos& set : model_.integerSets) {
        // Only the first column of each set is looked at, and getColumn stops the run for a set
        // that has none.
        const int c = set.getColumn(0);
        if (c < 0 || c >= model_.ncols) continue;
        double& v = columnValues[c];
        // Rounding -0.0000004 gives -0.0, and adding 0.0 turns that into plain 0.0, so no "-0"
        // shows up in printed values.
        const double whole = std::round(v) + 0.0;  // no negative zero
        if (std::fabs(v - whole) < tolerance) v = whole;
    }
}

double mpPrbl::solveWithDefaultSolver(int agentId, int catchmentId, int farmstead, bool readSolution, bool readDuals,
                                      int* status, MilpSolutionRecord* solution, double* rowActivities,
                                      double* shadowPrices, const double* rhs, const MatrixDouble* forcedSolution,
                                      bool allowForced) {
    return solveModel(getDefaultSolver(), agentId, catchmentId, farmstead, readSolution, readDuals, status, solution,
                      rowActivities, shadowPrices, rhs, forcedSolution, allowForced);
}

// Without readSolution nothing is touched and the objective is 0. With it, solution and
// rowActivities must point to arrays of at least ncols and nnrows entries, and rhs is needed as
// soon as an entry names a valid row. The shadow prices are left as the caller passed them.
double mpPrbl::applyForcedSolution(int /*agentId*/, int /*catchmentId*/, bool readSolution,
                                   MilpSolutionRecord* solution, double* rowActivities, double* /*shadowPrices*/,
                                   const double* rhs, const MatrixDouble* forcedSolution) {
    const int ncols = model_.ncols;
    const int nnrows = model_.nnrows;
    if (!readSolution) return 0.0;
    // Both arrays are zeroed before the table is tested for null, so a problem without a forced
    // table ends with an all-zero plan and not with values of an earlier solve.
    for (int c = 0; c < ncols; ++c) solution->columnValues[c] = 0.0;
    for (int r = 0; r < nnrows; ++r) rowActivities[r] = 0.0;
    double objective = 0.0;
    if (forcedSolution == nullptr) return objective;
    // Each table row holds a problem row, a column and a value. The entry (2, 5, 3.0) with an
    // objective coefficient of 10 in column 5 sets that column to 3, adds 30 to the objective and
    // sets the activity of row 2 to rhs[2].
    for (int i = 0; i < forcedSolution->rows(); ++i) {
        const int row = static_cast<int>(forcedSolution->getValue(i, 0));
        const int column = static_cast<int>(forcedSolution->getValue(i, 1));
        const double value = forcedSolution->getValue(i, 2);
        // Column -1 marks an unused entry; indexes outside the agent's arrays
        // would write past them and are passed over as well.
        if (column < 0 || column >= ncols) continue;
        solution->columnValues[column] = value;
        objective += solution->objective[column] * value;
        // A row outside the problem, such as -1, does not drop the entry: its column and objective
        // share are already set and only the activity is skipped.
        if (row >= 0 && row < nnrows) rowActivities[row] = rhs[row];  // the forced row counts as used
    }
    return objective;
}

// The value is read live from the engine that solved last, so it must be fetched before
// releaseSolverModel. If that engine holds no model, a message goes to stderr and 0.0 is returned,
// which a caller can't tell from a true objective of zero.
double mpPrbl::getObjValue() {
    if (usedSolver == 1) {
        MilpEngine* engine = getEngine(1);
        if (engine != nullptr && engine->isModelLoaded()) return engine->getObjValue();
    }
    if (usedSolver == 2) {
        MilpEngine* engine = getEngine(2);
        if (engine != nullptr && engine->isModelLoaded()) return engine->getObjValue();
    }
    std::fprintf(stderr, "Error in <AgentMipProblem::getObjValue>:No model loaded and solved\n");
    return 0.0;
}

void mpPrbl::releaseSolverModel() {
    // Both engines are asked, not just usedSolver, because a model may be loaded in either of
    // them.
    for (int solver : {1, 2}) {
        MilpEngine* engine = getEngine(solver);
        if (engine != nullptr && engine->isModelLoaded()) engine->releaseModel();
    }
}

void mpPrbl::saveMilpMPS(const char* fileName) {
    bool saved = false;
    for (int solver : {1, 2}) {
        MilpEngine* engine = getEngine(solver);
        if (engine != nullptr && engine->isModelLoaded()) {
            engine->saveMps(fileName);
            saved = true;
        }
    }
    // Having no loaded model is only a warning: no file is written and the run goes on.
    if (!saved) {
        warn("Error in <AgentMipProblem::saveMilpMPS>:No model loaded\n");
    }
}

void mpPrbl::LP_readMilpMPS(int solver, const std::string& /*fileName*/) {
    // The cases need no break because fail does not return.
    switch (solver) {
        case 0:
            fail(
                "Error in <AgentMipProblem::LP_readMilpMPS>: The OSL library is not supported by this tevra "
                "build\n");
        case 1: fail("Error in <AgentMipProblem::LP_readMilpMPS>: Not yet supported for the SYMPHONY solver\n");
        case 2: fail("Error in <AgentMipProblem::LP_readMilpMPS>: Not yet supported for the CBC solver\n");
        case 3:
            fail(
                "Error in <AgentMipProblem::LP_readMilpMPS>: The CPLEX library is not supported by this "
                "tevra "
                "build\n");
        case 4: fail("Error in <AgentMipProblem::LP_readMilpMPS>: Invalid solver specified\n");
        default: return;
    }
}

void mpPrbl::readMilpMPSWithDefaultSolver(const std::string& fileName) { LP_readMilpMPS(getDefaultSolver(), fileName); }
