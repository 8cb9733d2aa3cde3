// An engine whose answers a test writes: every solve succeeds, and the
// read-back hands out the column values of the script (0 for columns it
// does not name), row activities 0, duals 0 when asked for, and the
// script's objective (one per solve when a sequence is given). It stands
// for a solver library that returns a plan with the round-off the
// libraries leave, e.g. 0.99999999999999989 for an integer column at 1.
// Install it for a code with a ScriptedEngineScope; the scope puts the
// engine of the build back when it ends.
#pragma once
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "milp/MilpEngine.h"
#include "milp/SolverDriver.h"

namespace testengines {

struct EngineScript {
    std::map<int, double> columns;
    double objective = 0.0;
    // When given, the objective of the n-th solve (the last one after that).
    std::vector<double> objectives;
    int solves = 0;
    double currentObjective() const {
        if (objectives.empty()) return objective;
        const auto n = static_cast<std::size_t>(solves > 0 ? solves - 1 : 0);
        return objectives[std::min(n, objectives.size() - 1)];
    }
};

inline EngineScript& engineScript() {
    static EngineScript script;
    return script;
}

class ScriptedEngine : public MilpEngine {
public:
    void loadModel(const MilpPreparedView&, int, int, int, bool) override { loaded = true; }
    bool isModelLoaded() const override { return loaded; }
    void releaseModel() override { loaded = false; }
    MilpStatus solveModel(const MilpPreparedView&, int, int, int) override {
        ++engineScript().solves;
        return MilpStatus::Solved;
    }
    double optSolution(const MilpPreparedView& problem, double, int, int, int, bool readPrimal, bool readDuals,
                       double* columnValues, double* rowActivities, double* duals) override {
        const int columns = problem.numCols;
        const int rows = problem.numNonZeroRows;
        if (readPrimal)
            for (int c = 0; c < columns; ++c) {
                const auto it = engineScript().columns.find(c);
                columnValues[c] = it != engineScript().columns.end() ? it->second : 0.0;
            }
        for (int r = 0; r < rows; ++r) {
            if (rowActivities != nullptr) rowActivities[r] = 0.0;
            if (readDuals && duals != nullptr) duals[r] = 0.0;
        }
        return engineScript().currentObjective();
    }
    double getObjValue() const override { return engineScript().currentObjective(); }
    void saveMps(const char*) const override {}
    void writePrimsIntoStream(FILE*, bool) override {}
    void writeDualsIntoStream(FILE*, bool) override {}
    void writeObjIntoStream(FILE*, bool) override {}

private:
    bool loaded = false;
};

inline std::unique_ptr<MilpEngine> makeScriptedEngine(SolverDriver&) { return std::make_unique<ScriptedEngine>(); }

// Makes every engine of the code on the driver a scripted one from now on
// (templates that already hold an engine of the code keep it) and starts
// a fresh script.
class ScriptedEngineScope {
public:
    explicit ScriptedEngineScope(int code, SolverDriver& driver = solverDriver()) : code(code), driver(driver) {
        engineScript() = EngineScript{};
        driver.setEngineFactory(code, makeScriptedEngine);
    }
    ~ScriptedEngineScope() {
        driver.setEngineFactory(code, code == SOLVER_SYMPHONY ? symphonyEngineKind.create : cbcEngineKind.create);
        engineScript() = EngineScript{};
    }
    ScriptedEngineScope(const ScriptedEngineScope&) = delete;
    ScriptedEngineScope& operator=(const ScriptedEngineScope&) = delete;

private:
    int code;
    SolverDriver& driver;
};

}  // namespace testengines
