// Writing the household into its template for the investment and the
// production problem, and the loading and release of the template around a
// solve.
//
// The two copy modes are placeholders that leave the template as it is;
// their full form writes the household's objective row, right-hand sides and
// coefficients into the working copy.
#include <string>

#include "agents/farm/agentF.h"
#include "base/FormatText.h"
#include "milp/mpPrbl.h"

int agentF::copyLPdataInvMode(int /*integerSets*/) { return 0; }

int agentF::copyLPdataPrdMode(int /*integerSets*/) { return 0; }

void agentF::loadProblemIntoTemplate(const char* stageWord) {
    mpPrbl& t = milpTemplate();
    ++milpFileNumber;
    const std::string name = formatText("%s%d", stageWord, milpFileNumber);
    t.copyModelWithDefaultSolver(getAgentID(), getCatchmentID(), FarmsteadID, name);
    t.loadModelWithDefaultSolver(getAgentID(), getCatchmentID(), FarmsteadID, true,
                                 t.getNumQuadraticVariables() > 0, false);
}

void agentF::releaseTemplateModel() { milpTemplate().releaseSolverModel(); }
