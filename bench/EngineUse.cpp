/*
 * Wraps each solver engine that the run's driver makes in a forwarding engine that adds to
 * process-wide tallies before passing a load or solve on. A benchmark installs the wrappers first,
 * takes a copy of the tallies before its measured work, and hands that copy back at the end for
 * comparison. A mismatch marks the benchmark with an error and sets a flag, which main reads after
 * the benchmarks have run to choose the exit status.
 */
#include "EngineUse.h"

#include <memory>

#include "milp/MilpEngine.h"
#include "milp/SolverDriver.h"

namespace {

// Nothing resets these tallies, so they run on from one benchmark to the next; only the difference
// between two readings says what one benchmark did.
EngineUse counted;
bool checkFailed = false;

// An engine of the driver, its loads and solves counted under its code.
class CountedEngine : public MilpEngine {
public:
    // Takes ownership of the wrapped engine. The code indexes the three-element tallies unchecked,
    // so it must lie between 0 and 2.
    CountedEngine(std::unique_ptr<MilpEngine> engine, int code) : engine(std::move(engine)), code(code) {}

    void loadModel(const MilpPreparedView& problem, int agentId, int catchmentId, int farmstead,
                   bool maximise) override {
        // Counted before the call, so a load that fails inside the engine still counts as an
        // attempt.
        ++counted.loads[static_cast<std::size_t>(code)];
        engine->loadModel(problem, agentId, catchmentId, farmstead, maximise);
    }
    bool isModelLoaded() const override { return engine->isModelLoaded(); }
    void releaseModel() override { engine->releaseModel(); }
    MilpStatus solveModel(const MilpPreparedView& problem, int agentId, int catchmentId, int farmstead) override {
        ++counted.solves[static_cast<std::size_t>(code)];
        return engine->solveModel(problem, agentId, catchmentId, farmstead);
    }
    // Forwarded without counting, so that reading a solution back leaves the number of solves as
    // solveModel made it.
    double optSolution(const MilpPreparedView& problem, double tolerance, int agentId, int catchmentId, int farmstead,
                       bool readPrimal, bool readDuals, double* columnValues, double* rowActivities,
                       double* duals) override {
        return engine->optSolution(problem, tolerance, agentId, catchmentId, farmstead, readPrimal, readDuals,
                                   columnValues, rowActivities, duals);
    }
    double getObjValue() const override { return engine->getObjValue(); }
    void saveMps(const char* fileName) const override { engine->saveMps(fileName); }
    void writeFailedProblem(const std::string& baseName) const override { engine->writeFailedProblem(baseName); }
    void writePrimsIntoStream(FILE* file, bool oneValuePerLine) override {
        engine->writePrimsIntoStream(file, oneValuePerLine);
    }
    void writeDualsIntoStream(FILE* file, bool oneValuePerLine) override {
        engine->writeDualsIntoStream(file, oneValuePerLine);
    }
    void writeObjIntoStream(FILE* file, bool oneValuePerLine) override {
        engine->writeObjIntoStream(file, oneValuePerLine);
    }

private:
    std::unique_ptr<MilpEngine> engine;
    int code;
};

std::unique_ptr<MilpEngine> countedSymphony(SolverDriver& driver) {
    return std::make_unique<CountedEngine>(symphonyEngineKind.create(driver), SOLVER_SYMPHONY);
}
std::unique_ptr<MilpEngine> countedCbc(SolverDriver& driver) {
    return std::make_unique<CountedEngine>(cbcEngineKind.create(driver), SOLVER_CBC);
}

const char* engineName(int code) { return code == SOLVER_SYMPHONY ? "SYMPHONY" : "Cbc"; }

}  // namespace

void countEngineUse() {
    solverDriver().setEngineFactory(SOLVER_SYMPHONY, countedSymphony);
    solverDriver().setEngineFactory(SOLVER_CBC, countedCbc);
}

// Returns a copy, which stays fixed as a starting point while the tallies go on.
EngineUse engineUse() { return counted; }

bool checkEngineUse(benchmark::State& state, int solver, const EngineUse& before, long solves) {
    const int other = solver == SOLVER_SYMPHONY ? SOLVER_CBC : SOLVER_SYMPHONY;
    const auto since = [&](const std::array<long, 3>& now, const std::array<long, 3>& then, int code) {
        return now[static_cast<std::size_t>(code)] - then[static_cast<std::size_t>(code)];
    };
    // With 4 solves in the earlier copy and 7 now, the benchmark itself made 3.
    const long loads = since(counted.loads, before.loads, solver);
    const long solved = since(counted.solves, before.solves, solver);
    const long otherLoads = since(counted.loads, before.loads, other);
    const long otherSolves = since(counted.solves, before.solves, other);
    state.counters["engine_solves"] = static_cast<double>(solved);
    // The solve count must match exactly, but loads need only be above zero, since timing loops
    // may load many more problems than they solve.
    if (loads > 0 && otherLoads == 0 && otherSolves == 0 && solved == solves) return true;
    const std::string message = std::string("the benchmark names ") + engineName(solver) + " but " +
                                engineName(solver) + " loaded " + std::to_string(loads) + " and solved " +
                                std::to_string(solved) + " problems (expected " + std::to_string(solves) + "), " +
                                engineName(other) + " loaded " + std::to_string(otherLoads) + " and solved " +
                                std::to_string(otherSolves);
    failBenchmarkCheck(state, message);
    return false;
}

// SkipWithError does not leave the calling function, and the flag stays set even if later
// benchmarks pass.
void failBenchmarkCheck(benchmark::State& state, const std::string& message) {
    state.SkipWithError(message.c_str());
    checkFailed = true;
}

bool aBenchmarkCheckFailed() { return checkFailed; }
