// The SYMPHONY engine as a MILP template sees it: loads the template's
// prepared arrays, solves with the run's solving sequence (reloading the
// template's arrays between attempts), reads back into the agent's arrays and
// writes the result files of a saved MILP.
#include <OsiSymSolverInterface.hpp>

#include <memory>
#include <span>

#include "base/ErrorChannel.h"
#include "milp/MilpEngine.h"
#include "milp/MilpSolve.h"
#include "milp/SymphonyEngine.h"
#include "milp/mpPrbl.h"

namespace {

constexpr int PROCESS_NUMBER = 0;

class SymphonyMilpEngine final : public MilpEngine, public MilpSolvingEngine {
public:
    SymphonyMilpEngine() { engine.initSymphony(); }
    ~SymphonyMilpEngine() override { engine.deleteInterface(); }

    void loadModel(mpPrbl& problem, int /*agentId*/, int /*catchmentId*/, int /*farmstead*/,
                   int maximise) override {
        engine.loadModel(problem.getWorkingMatrix(), problem.getColLower(), problem.getColUpper(),
                         problem.getObjective(), problem.getRowLower(), problem.getRowUpper(),
                         maximise != 0);
        // The first column of every integer set is integer.
        for (int i = 0; i < problem.getNumIntegerSets(); ++i) {
            engine.markInteger(problem.getIntegerSet(i).getColumn(0));
        }
    }

    bool isModelLoaded() const override { return engine.isModelLoaded(); }
    void releaseModel() override { engine.releaseModel(); }

    void writePrimsIntoStream(FILE* file, int oneValuePerLine) override {
        engine.writePrims(file, oneValuePerLine != 0);
    }
    void writeDualsIntoStream(FILE* file, int oneValuePerLine) override {
        engine.writeDuals(file, oneValuePerLine != 0);
    }
    void writeObjIntoStream(FILE* file, int oneValuePerLine) override {
        engine.writeObj(file, oneValuePerLine != 0);
    }

    int solveModel(mpPrbl& problem, int agentId, int catchmentId, int farmstead) override {
        const SymphonySolveInfo info{farmstead, problem.getProblemName(),
                                     mpPrbl::getMilpLoadCount(), PROCESS_NUMBER};
        return engine.solve(info, symphonySolvingSequence(), [&](bool maximise) {
            loadModel(problem, agentId, catchmentId, farmstead, maximise ? 1 : 0);
        });
    }

    double optSolution(mpPrbl& problem, double tolerance, int /*agentId*/, int /*catchmentId*/,
                       int farmstead, int readPrimal, int readDuals, double* columnValues,
                       double* rowActivities, double* duals) override {
        if (!engine.isInitialized() || !engine.isModelLoaded() || problem.getUsedSolver() != 1) {
            setErrorMessage(
                "Error in optSolutionSymphony: 'no SYMPHONY context initialized or no model loaded "
                "or solved\n");
            exitWithError();
        }
        const auto ncols = static_cast<std::size_t>(problem.getNumCols());
        const auto nnrows = static_cast<std::size_t>(problem.getNumNonZeroRows());
        const double objective = engine.readBack(
            tolerance, readPrimal != 0, readDuals != 0,
            readPrimal != 0 ? std::span<double>(columnValues, ncols) : std::span<double>(),
            std::span<double>(rowActivities, nnrows),
            readDuals != 0 ? std::span<double>(duals, nnrows) : std::span<double>());
        writeSavedMilpResults(problem, farmstead);
        return objective;
    }

    double getObjValue() const override { return engine.getObjValue(); }

    // SYMPHONY's own writer would append "." to a name without extension.
    void saveMps(const char* fileName) const override {
        if (!engine.writeMpsExactly(fileName)) warnMpsNotWritten(fileName);
    }

    void writeFailedProblem(const std::string& baseName) const override {
        engine.writeMps(baseName, "mps", engine.interface()->getObjSense());
    }

private:
    SymphonyEngine engine;
};

}  // namespace

std::unique_ptr<MilpEngine> createSymphonyEngine() { return std::make_unique<SymphonyMilpEngine>(); }

void registerSymphonyEngine() { registerMilpEngine(1, createSymphonyEngine); }
