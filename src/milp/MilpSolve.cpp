// What the solve dispatch of the MILP template and the engines share: the
// inspection switch, the names of the dumps, the refusal of solver codes
// without an engine and the warning of an unwritten MPS file.
#include "milp/MilpSolve.h"

#include <string>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

namespace {

constexpr int kProcessNumber = 0;

}  // namespace

bool isMilpSavedForInspection(const SettingsHandler& runSettings, int farmstead) {
    return (runSettings.getDbgInfos() > 0 && runSettings.isMilpToSave(farmstead)) || runSettings.getSaveAllMilps();
}

std::string milpTestFileName(const SettingsHandler& runSettings, int period, int farmstead,
                             const std::string& problemName, const char* suffix) {
    return formatText("%s/out/test/%s%d_%d%sMIP%d%s", runSettings.getOUTDIR().c_str(),
                      runSettings.getSimulationName().c_str(), period, farmstead, problemName.c_str(), kProcessNumber,
                      suffix);
}

void refuseMilpSolver(const char* operation, int solver) {
    if (solver == 0)
        fail("Error in <AgentMipProblem::%s>: The OSL library is not supported by this tevra build\n", operation);
    if (solver == 3)
        fail("Error in <AgentMipProblem::%s>: The CPLEX library is not supported by this tevra build\n", operation);
    fail("Error in <AgentMipProblem::%s>: The chosen solver is not supported by this tevra build\n", operation);
}

void warnMpsNotWritten(const char* fileName) {
    const std::string reason = systemReasonLine();
    warn("Error when writing %s\n%s", fileName, reason.c_str());
}
