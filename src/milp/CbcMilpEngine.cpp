// The Cbc engine as a MILP template sees it: loads the template's prepared
// arrays, solves with the run's solving attempts, reads back into the agent's
// arrays and writes the result files of a saved MILP.
#include <limits>
#include <memory>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/CbcEngine.h"
#include "milp/MilpEngine.h"
#include "milp/MilpSolve.h"
#include "milp/SolverDriver.h"
#include "milp/mpPrbl.h"
#include "utilities/TimeHandler.h"

namespace {

class CbcMilpEngine final : public MilpEngineOn<CbcEngine> {
public:
    explicit CbcMilpEngine(SolverDriver& driver) : MilpEngineOn(driver.cbcAttempts()) {}

    void loadModel(mpPrbl& problem, int /*agentId*/, int /*catchmentId*/, int /*farmstead*/,
                   bool maximise) override {
        CbcProblemView view;
        view.matrix = &problem.getWorkingMatrix();
        view.colLower = problem.getColLower();
        view.colUpper = problem.getColUpper();
        view.objective = problem.getObjective();
        view.rowLower = problem.getRowLower();
        view.rowUpper = problem.getRowUpper();
        view.numCols = problem.getNumCols();
        view.numRows = problem.getNumRows();
        view.numNonZeroRows = problem.getNumNonZeroRows();
        // The first column of every integer set is integer and carries the
        // set's branching priority.
        std::vector<int>& priorities = problem.getPriorities();
        view.integerColumns.reserve(static_cast<std::size_t>(problem.getNumIntegerSets()));
        for (int i = 0; i < problem.getNumIntegerSets(); ++i) {
            const sos& set = problem.getIntegerSet(i);
            const int column = set.getColumn(0);
            priorities[static_cast<std::size_t>(column)] = set.getPriority();
            view.integerColumns.push_back({column, set.getPriority()});
        }
        engine.load(std::move(view), maximise);
    }

    bool isModelLoaded() const override { return engine.isLoaded(); }
    void releaseModel() override { engine.release(); }

    MilpStatus solveModel(mpPrbl& /*problem*/, int /*agentId*/, int /*catchmentId*/,
                          int /*farmstead*/) override {
        return engine.solve(getCurrentPeriod(), mpPrbl::getMilpLoadCount());
    }

    double optSolution(mpPrbl& problem, double tolerance, int /*agentId*/, int /*catchmentId*/, int farmstead,
                       bool readPrimal, bool readDuals, double* columnValues, double* rowActivities,
                       double* duals) override {
        if (!engine.hasModel() || !engine.isLoaded() || problem.getUsedSolver() != SOLVER_CBC) {
            fail("Error in optSolutionCbc: 'no Cbc context initialized or no model loaded or solved\n");
        }
        const double objective =
            engine.readSolution(tolerance, readPrimal, readDuals, columnValues, rowActivities, duals);
        writeSavedMilpResults(problem, farmstead);
        return objective;
    }

    double getObjValue() const override { return engine.getObjValue(); }

    void saveMps(const char* fileName) const override {
        if (!engine.writeMps(fileName)) warnMpsNotWritten(fileName);
    }

};

std::unique_ptr<MilpEngine> createCbcEngine(SolverDriver& driver) {
    return std::make_unique<CbcMilpEngine>(driver);
}

}  // namespace

// Open row bounds get the library's own infinity, the largest finite double.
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
