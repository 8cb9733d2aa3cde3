// The Cbc engine as a MILP template sees it: loads the template's prepared
// arrays, solves with the run's solving attempts and reads back into the
// agent's arrays.
#include <limits>
#include <memory>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/CbcEngine.h"
#include "milp/MilpEngine.h"
#include "milp/MilpSolve.h"
#include "milp/SolverDriver.h"

namespace {

class CbcMilpEngine final : public MilpEngineOn<CbcEngine> {
public:
    explicit CbcMilpEngine(SolverDriver& driver) : MilpEngineOn(driver.cbcAttempts()) {}

    void loadModel(const MilpPreparedView& problem, int /*agentId*/, int /*catchmentId*/, int /*farmstead*/,
                   bool maximise) override {
        CbcProblemView view;
        view.matrix = problem.matrix;
        view.colLower = problem.colLower;
        view.colUpper = problem.colUpper;
        view.objective = problem.objective;
        view.rowLower = problem.rowLower;
        view.rowUpper = problem.rowUpper;
        view.numCols = problem.numCols;
        view.numRows = problem.numRows;
        view.numNonZeroRows = problem.numNonZeroRows;
        // The first column of every integer set is integer and carries the
        // set's branching priority.
        view.integerColumns.reserve(problem.integerSets.size());
        for (const sos& set : problem.integerSets) {
            const int column = set.getColumn(0);
            problem.priorities[static_cast<std::size_t>(column)] = set.getPriority();
            view.integerColumns.push_back({column, set.getPriority()});
        }
        engine.load(std::move(view), maximise);
    }

    bool isModelLoaded() const override { return engine.isLoaded(); }
    void releaseModel() override { engine.release(); }

    MilpStatus solveModel(const MilpPreparedView& problem, int /*agentId*/, int /*catchmentId*/,
                          int /*farmstead*/) override {
        return engine.solve(problem.period, problem.loadCount, problem.traceSolveFailures);
    }

    double optSolution(const MilpPreparedView& problem, double tolerance, int /*agentId*/, int /*catchmentId*/,
                       int /*farmstead*/, bool readPrimal, bool readDuals, double* columnValues, double* rowActivities,
                       double* duals) override {
        if (!engine.hasModel() || !engine.isLoaded() || problem.usedSolver != SOLVER_CBC) {
            fail("Error in optSolutionCbc: 'no Cbc context initialized or no model loaded or solved\n");
        }
        return engine.readSolution(tolerance, readPrimal, readDuals, columnValues, rowActivities, duals);
    }

    double getObjValue() const override { return engine.getObjValue(); }

    void saveMps(const char* fileName) const override {
        if (!engine.writeMps(fileName)) warnMpsNotWritten(fileName);
    }
};

std::unique_ptr<MilpEngine> createCbcEngine(SolverDriver& driver) { return std::make_unique<CbcMilpEngine>(driver); }

}  // namespace

// Open row bounds and column bounds meaning none get the library's own
// infinity, the largest finite double.
constinit const MilpEngineKind cbcEngineKind{
    SOLVER_CBC,
    std::numeric_limits<double>::max(),
    "Error in <AgentMipProblem::loadModel>: Quadratic problems have not been implemented for CBC yet\n",
    "Error in <AgentMipProblem::solveModelCbc>: Cbc context not initialized\n",
    "         \tCBC",
    {"Problem status: unknown", nullptr, "Problem status: primal infeasible",
     "Problem status: dual infeasible (unbounded)", "Problem status: stopped", nullptr},
    createCbcEngine,
};
