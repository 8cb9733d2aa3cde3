/*
 * Keeps the solver settings, counters and engine factories of a run in one SolverState, which each
 * accessor fetches anew from the current run context. Callers therefore get the state of whichever
 * context is current at the time of the call. The driver inside that state makes engines through a
 * table indexed by solver code, and drops the shared Cbc attempts when its last template is
 * released.
 */
#include "milp/SolverDriver.h"

#include "base/ErrorChannel.h"
#include "milp/SolverOutOfMemory.h"

// The solver state of a run, kept in its run context.
struct SolverState {
    int defaultSolver = SOLVER_CBC;
    std::string symphonyOptionsFileName;
    std::string cbcOptionsFileName;
    MilpSolveCounters counters;
    SolverDriver driver;
    bool outOfMemoryWarned = false;
};

namespace {
SolverState& state() { return currentRunContext().solver.made(); }
}  // namespace

int& currentDefaultSolver() { return state().defaultSolver; }
MilpSolveCounters& currentMilpSolveCounters() { return state().counters; }

void warnSolverOutOfMemory() {
    if (state().outOfMemoryWarned) return;
    // Set before the warning goes out; the flag belongs to the run's state, so another run context
    // gives its own warning.
    state().outOfMemoryWarned = true;
    warn(
        "Warning: The solver ran out of memory: a solve failed for lack of storage. A failed solve counts as not "
        "solved (the household takes its forced solution) and the run goes on; with -T84 the first failed solve "
        "stops the run.\n");
}

void setDefaultSolver(int solver) {
    if (solver != SOLVER_SYMPHONY && solver != SOLVER_CBC) {
        fail("Error in mpPrbl::setDefaultSolver\nSolver[%d] not defined for this executable\n%s", solver,
             kSolverEnginesLine);
    }
    // Writes through the header's ContextNumber, which is built on currentDefaultSolver, and not
    // to a variable of this file.
    defaultSolver = solver;
}

int getDefaultSolver() { return defaultSolver; }

void setSymphonyOptionsFile(const std::string& fileName) { state().symphonyOptionsFileName = fileName; }
const std::string& getSymphonyOptionsFile() { return state().symphonyOptionsFileName; }
void setCbcOptionsFile(const std::string& fileName) { state().cbcOptionsFileName = fileName; }
const std::string& getCbcOptionsFile() { return state().cbcOptionsFileName; }

SolverDriver::SolverDriver() {
    factories_[SOLVER_SYMPHONY] = symphonyEngineKind.create;
    factories_[SOLVER_CBC] = cbcEngineKind.create;
}

const MilpEngineKind* SolverDriver::engineKind(int solver) {
    if (solver == SOLVER_SYMPHONY) return &symphonyEngineKind;
    if (solver == SOLVER_CBC) return &cbcEngineKind;
    return nullptr;
}

std::unique_ptr<MilpEngine> SolverDriver::createEngine(int solver) {
    if (solver != SOLVER_SYMPHONY && solver != SOLVER_CBC) return nullptr;
    // The code is itself the index: the table has three slots, of which 1 and 2 are filled and 0
    // stays null.
    const MilpEngineFactory factory = factories_[static_cast<std::size_t>(solver)];
    return factory != nullptr ? factory(*this) : nullptr;
}

void SolverDriver::setEngineFactory(int solver, MilpEngineFactory factory) {
    if (solver == SOLVER_SYMPHONY || solver == SOLVER_CBC) factories_[static_cast<std::size_t>(solver)] = factory;
}

void SolverDriver::templateReleased() {
    // Each call must match one templateCreated. With two live templates the first release takes
    // the count from 2 to 1 and keeps the attempts, the second takes it to 0 and clears them.
    --liveTemplates_;
    if (liveTemplates_ == 0) cbcAttempts_.clear();
}

SolverDriver& solverDriver() { return state().driver; }

// The program-wide Cbc attempts and SYMPHONY sequence are the run's solver driver's.
std::vector<CbcSolvingAttempt>& cbcSolvingAttempts() { return solverDriver().cbcAttempts(); }
SymphonySolvingSequence& symphonySolvingSequence() { return solverDriver().symphonySequence(); }
void readCbcOptionsFile() { readCbcOptionsFile(getCbcOptionsFile()); }
