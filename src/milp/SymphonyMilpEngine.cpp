// The SYMPHONY engine as a MILP template sees it: loads the template's
// prepared arrays, solves with the run's solving sequence (reloading the
// template's arrays between attempts) and reads back into the agent's arrays.
#include <OsiSymSolverInterface.hpp>
#include <memory>
#include <span>
#include <vector>

#include "base/ErrorChannel.h"
#include "milp/MilpEngine.h"
#include "milp/MilpSolve.h"
#include "milp/SolverDriver.h"
#include "milp/SymphonyEngine.h"

namespace {

constexpr int PROCESS_NUMBER = 0;

class SymphonyMilpEngine final : public MilpEngineOn<SymphonyEngine> {
public:
    explicit SymphonyMilpEngine(SolverDriver& driver) : sequence(driver.symphonySequence()) { engine.initSymphony(); }
    ~SymphonyMilpEngine() override { engine.deleteInterface(); }

    void loadModel(const MilpPreparedView& problem, int /*agentId*/, int /*catchmentId*/, int /*farmstead*/,
                   bool maximise) override {
        // The first column of every integer set is integer.
        integerColumns.clear();
        for (const sos& set : problem.integerSets) integerColumns.push_back(set.getColumn(0));
        engine.loadModel(*problem.matrix, problem.colLower, problem.colUpper, problem.objective, problem.rowLower,
                         problem.rowUpper, maximise, integerColumns);
    }

    bool isModelLoaded() const override { return engine.isModelLoaded(); }
    void releaseModel() override { engine.releaseModel(); }

    MilpStatus solveModel(const MilpPreparedView& problem, int agentId, int catchmentId, int farmstead) override {
        const SymphonySolveInfo info{
            farmstead,      *problem.problemName,   problem.loadCount, PROCESS_NUMBER, problem.traceSolveFailures,
            problem.period, *problem.simulationName};
        return engine.solve(info, sequence,
                            [&](bool maximise) { loadModel(problem, agentId, catchmentId, farmstead, maximise); });
    }

    double optSolution(const MilpPreparedView& problem, double tolerance, int /*agentId*/, int /*catchmentId*/,
                       int /*farmstead*/, bool readPrimal, bool readDuals, double* columnValues, double* rowActivities,
                       double* duals) override {
        if (!engine.isInitialized() || !engine.isModelLoaded() || problem.usedSolver != SOLVER_SYMPHONY) {
            fail(
                "Error in optSolutionSymphony: 'no SYMPHONY context initialized or no model loaded "
                "or solved\n");
        }
        const auto ncols = static_cast<std::size_t>(problem.numCols);
        const auto nnrows = static_cast<std::size_t>(problem.numNonZeroRows);
        return engine.readBack(tolerance, readPrimal, readDuals,
                               readPrimal ? std::span<double>(columnValues, ncols) : std::span<double>(),
                               std::span<double>(rowActivities, nnrows),
                               readDuals ? std::span<double>(duals, nnrows) : std::span<double>());
    }

    double getObjValue() const override { return engine.getObjValue(); }

    // SYMPHONY's own writer would append "." to a name without extension.
    void saveMps(const char* fileName) const override {
        if (!engine.writeMpsExactly(fileName)) warnMpsNotWritten(fileName);
    }

    void writeFailedProblem(const std::string& baseName) const override {
        if (!engine.writeMps(baseName, "mps", engine.interface()->getObjSense()))
            warnMpsNotWritten((baseName + ".mps").c_str());
    }

private:
    const SymphonySolvingSequence& sequence;
    std::vector<int> integerColumns;  // reused from load to load
};

// Creating the engine creates the SYMPHONY interface.
std::unique_ptr<MilpEngine> createSymphonyEngine(SolverDriver& driver) {
    return std::make_unique<SymphonyMilpEngine>(driver);
}

}  // namespace

// Open row bounds and column bounds meaning none get 1e20, which SYMPHONY
// takes for infinity.
constinit const MilpEngineKind symphonyEngineKind{
    SOLVER_SYMPHONY,
    1e20,
    "Error in <AgentMipProblem::loadModel>: The SYMPHONY library does not support quadratic problems\n",
    "Error in <AgentMipProblem::solveModelSymphony>: Symphony context not initialized\n",
    "          \tSymphony",
    {"Problem status unknown", nullptr, "Problem is primal infeasible", "Problem is dual infeasible (unbounded)",
     "Problem status: stopped", "Problem has numerical difficulties"},
    createSymphonyEngine,
};
