// The hook between a MILP template and a solver engine. A template prepares
// its engine arrays (mpPrbl::copyModel) and then hands them to the engine of
// the chosen code through this interface (mpPrbl::loadModel). Each template
// owns at most one engine object per code; it is created on the first load
// with that code and deleted with the template's storage.
//
// The engines register a factory once at start-up:
//     registerMilpEngine(1, createSymphonyEngine);
//     registerMilpEngine(2, createCbcEngine);
// A load with a supported code whose engine was never registered stops the run.
#pragma once
#include <cstdio>
#include <memory>

class mpPrbl;

class MilpEngine {
public:
    virtual ~MilpEngine() = default;

    // Takes the template's prepared arrays: the compressed and rounded working
    // matrix (mpPrbl::getWorkingMatrix, column-ordered), the column bounds and
    // objective (getColLower, getColUpper, getObjective), the row bounds
    // (getRowLower, getRowUpper) and the integer columns of the integer sets.
    virtual void loadModel(mpPrbl& problem, int agentId, int catchmentId, int farmstead,
                           int maximise) = 0;
    virtual bool isModelLoaded() const = 0;
    // Releases the loaded model; the engine object itself stays.
    virtual void releaseModel() = 0;

    // Solution, row-price and objective writers of the engine.
    virtual void writePrimsIntoStream(FILE* file, int oneValuePerLine) = 0;
    virtual void writeDualsIntoStream(FILE* file, int oneValuePerLine) = 0;
    virtual void writeObjIntoStream(FILE* file, int oneValuePerLine) = 0;
};

using MilpEngineFactory = std::unique_ptr<MilpEngine> (*)();

// Installs (or, with nullptr, removes) the factory of an engine code (1 or 2).
void registerMilpEngine(int solver, MilpEngineFactory factory);
MilpEngineFactory getMilpEngineFactory(int solver);
