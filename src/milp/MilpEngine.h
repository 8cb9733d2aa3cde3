// The hook between a MILP template and a solver engine. A template prepares
// its engine arrays (mpPrbl::copyModel) with what the engine of the chosen
// code knows (its infinity), hands them to that engine as a prepared view
// (mpPrbl::loadModel), and solves and reads back through it (mpPrbl::solve).
// The solver libraries' own types stay behind this interface. Each template
// owns at most one engine object per code; the run's solver driver
// (SolverDriver.h) makes it on the first load with that code, and it goes
// with the template's storage.
#pragma once
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "milp/MilpPreparedView.h"

class SolverDriver;

// Outcome of an engine's solve, the codes the solve dispatch acts on.
enum class MilpStatus : int {
    Unknown = -1,
    Solved = 0,  // optimal, or SYMPHONY's target gap reached
    PrimalInfeasible = 1,
    DualInfeasible = 2,  // unbounded
    Stopped = 3,         // a time, node, iteration, solution or objective limit
    Numerical = 4,       // numerical difficulties (SYMPHONY only)
};

class MilpEngine {
public:
    virtual ~MilpEngine() = default;

    // Takes the template's prepared arrays: the compressed and rounded working
    // matrix (column-ordered), the column bounds and objective, the row
    // bounds and the integer columns of the integer sets.
    virtual void loadModel(const MilpPreparedView& problem, int agentId, int catchmentId, int farmstead,
                           bool maximise) = 0;
    virtual bool isModelLoaded() const = 0;
    // Releases the loaded model; the engine object itself stays.
    virtual void releaseModel() = 0;

    // Solves the loaded problem with the engine's own retries.
    virtual MilpStatus solveModel(const MilpPreparedView& problem, int agentId, int catchmentId, int farmstead) = 0;

    // After a solved status of this engine (the view's usedSolver): copies
    // column values (readPrimal), row activities of the first nnrows rows and
    // negated duals (readDuals) into the caller's arrays and returns the
    // objective in the problem's own sense.
    virtual double optSolution(const MilpPreparedView& problem, double tolerance, int agentId, int catchmentId,
                               int farmstead, bool readPrimal, bool readDuals, double* columnValues,
                               double* rowActivities, double* duals) = 0;

    // Objective of the loaded and solved problem in the problem's own sense.
    virtual double getObjValue() const = 0;

    // Writes the loaded problem as MPS under exactly fileName.
    virtual void saveMps(const char* fileName) const = 0;

    // Engine-side dump of a failed problem (SYMPHONY writes its own MPS file
    // here); nothing by default.
    virtual void writeFailedProblem(const std::string& /*baseName*/) const {}

    // Solution, row-price and objective writers of the engine.
    virtual void writePrimsIntoStream(FILE* file, bool oneValuePerLine) = 0;
    virtual void writeDualsIntoStream(FILE* file, bool oneValuePerLine) = 0;
    virtual void writeObjIntoStream(FILE* file, bool oneValuePerLine) = 0;
};

// An engine built on a library-side engine object that has the result
// writers under the same names.
template <class LibraryEngine>
class MilpEngineOn : public MilpEngine {
public:
    template <class... Args>
    explicit MilpEngineOn(Args&&... args) : engine(std::forward<Args>(args)...) {}

    void writePrimsIntoStream(FILE* file, bool oneValuePerLine) override {
        engine.writePrimsIntoStream(file, oneValuePerLine);
    }
    void writeDualsIntoStream(FILE* file, bool oneValuePerLine) override {
        engine.writeDualsIntoStream(file, oneValuePerLine);
    }
    void writeObjIntoStream(FILE* file, bool oneValuePerLine) override {
        engine.writeObjIntoStream(file, oneValuePerLine);
    }

protected:
    LibraryEngine engine;
};

using MilpEngineFactory = std::unique_ptr<MilpEngine> (*)(SolverDriver& driver);

// What the template needs to know of an engine before and around it: its
// code, the infinity of its open bounds, the refusal of quadratic
// problems, and the texts of the solve dispatch. Each engine defines its own.
struct MilpEngineKind {
    int code;
    double infinity;
    const char* quadraticRefusal;  // the whole fatal message
    const char* missingContext;    // fatal message of a solve before any load
    const char* solutionPrefix;    // "<prefix> solution for agent %d: %f"
    // Line printed for each failed status from -1 to 4 (none where null).
    std::array<const char*, 6> statusLines;
    MilpEngineFactory create;
};

// The engines of this build (SymphonyMilpEngine.cpp, CbcMilpEngine.cpp).
extern const MilpEngineKind symphonyEngineKind;
extern const MilpEngineKind cbcEngineKind;
