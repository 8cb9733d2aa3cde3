#include "milp/SolverDriver.h"

#include "base/ErrorChannel.h"

int defaultSolver = SOLVER_CBC;
MilpSolveCounters milpSolveCounters;

namespace {
std::string symphonyOptionsFileName;
std::string cbcOptionsFileName;
}  // namespace

void setDefaultSolver(int solver) {
    if (solver != SOLVER_SYMPHONY && solver != SOLVER_CBC) {
        setErrorMessage("Error in mpPrbl::setDefaultSolver\nSolver[%d] not defined for this "
                        "executable\nCheck if you are correctly using 32bit or 64bit\n",
                        solver);
        exitWithError();
    }
    defaultSolver = solver;
}

int getDefaultSolver() { return defaultSolver; }

void setSymphonyOptionsFile(const std::string& fileName) { symphonyOptionsFileName = fileName; }
const std::string& getSymphonyOptionsFile() { return symphonyOptionsFileName; }
void setCbcOptionsFile(const std::string& fileName) { cbcOptionsFileName = fileName; }
const std::string& getCbcOptionsFile() { return cbcOptionsFileName; }
