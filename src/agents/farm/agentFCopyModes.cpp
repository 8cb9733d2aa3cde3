// Writing the household into its template for the investment and the
// production problem, and the loading and release of the template around a
// solve.
// The copy modes themselves are in agentFCopyInvestment.cpp and
// agentFCopyProduction.cpp.
#include <string>

#include "agents/farm/agentF.h"
#include "base/FormatText.h"
#include "milp/mpPrbl.h"

void agentF::loadProblemIntoTemplate(const char* stageWord) {
    mpPrbl& t = milpTemplate();
    ++milpFileNumber;
    const std::string name = formatText("%s%d", stageWord, milpFileNumber);
    t.copyModelWithDefaultSolver(getAgentID(), getCatchmentID(), FarmsteadID, name);
    t.loadModelWithDefaultSolver(getAgentID(), getCatchmentID(), FarmsteadID, true,
                                 t.getNumQuadraticVariables() > 0, false);
}

void agentF::releaseTemplateModel() { milpTemplate().releaseSolverModel(); }
