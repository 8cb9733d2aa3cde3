// Writing the household into its template for the investment and the
// production problem, and the loading and release of the template around a
// solve.
// The copy modes themselves are in agentFCopyInvestment.cpp and
// agentFCopyProduction.cpp.
#include "agents/farm/agentF.h"

void agentF::loadProblemIntoTemplate(const char* stageWord) {
    milp.loadProblemIntoTemplate(stageWord, getAgentID(), getCatchmentID());
}

void agentF::releaseTemplateModel() { milp.releaseTemplateModel(); }
