// The four planning stages of a farm household (investment, production,
// marketing, consumption). A stage owns no MILP: it writes the household
// into the shared template of its type and market, loads it, solves it, lets
// the template write the solution back into the household's vectors and
// releases the solver model, so that the next household finds the template
// free. Also the wrappers that keep each stage's objective, the linear part
// of the objective, the voluntary-exit check and the override of single
// production columns by the crop models.
#include <cstdio>
#include <iostream>
#include <string>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "markets/markt.h"
#include "milp/MilpSolutionRecord.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "utilities/TimeHandler.h"

namespace {

// The values index kStages, so the order here and the order of the table must agree.
enum Stage { kInvestment = 0, kProduction = 1, kMarketing = 2, kConsumption = 3 };

struct StageText {
    const char* function;     // name in the traces of test flag 50
    const char* progress;     // progress line when the stage makes the plan
    const char* word;         // problem word
    // Filled with the output directory, simulation name, model period, FarmsteadID and MILP file
    // number, in that order; the placeholders must match in type and number.
    const char* mpsName;      // MPS file of test flag 78
    // Takes agent ID, catchment ID, the result as a double, period, process number and MILP file
    // number.
    const char* resultLine;   // result of test flag 1
    // Not the Stage value plus one throughout: marketing is stage 2 with code 4, and consumption
    // is stage 3 with code 3.
    int forcedCode;           // LastLpSolved after a forced solution
};

const StageText kStages[] = {
    {"investPlan", "\n %08d\tAgent makes investment plan for next period\n", "Investment",
     "%s/out/test/%s_%d_%dInvestment%dMIP.mps",
     "Agent[%d][%d] gross return from investment: %f\nPeriod[%d] Process Rank[%d] AgentMILP [%d]\n", 1},
    {"producPlan", "\n %08d\tAgent makes production plan for next period\n", "Production",
     "%s/out/test/%s_%d_%dProduction%dMIPOSL.mps",
     "Agent[%d][%d] expected return from production: %f\nPeriod[%d] Process Rank [%d] MILP [%d]\n", 2},
    {"marketPlan", "\n %08d\tAgent makes marketing decision\n", "Marketing", "%s/out/test/%s_%d_%dMarketing%dMIP.mps",
     "Agent[%d][%d] gross return from marketing: %f\nPeriod[%d] Process Rank [%d] MILP [%d]\n", 4},
    {"consumPlan", "\n %08d\tAgent makes consumption decision\n", "Consumption",
     "%s/out/test/%s_%d_%dConsumption%dMIP.mps",
     "Agent[%d][%d] gross return from consumption: %f\nPeriod[%d] Process Rank [%d] MILP [%d]\n", 3},
};

constexpr int kProcessNumber = 0;

// The stop after a solve that test flags ask for: `stopFlag` ends the run at
// once, `askFlag` asks first and ends it on "x".
void stopAfterSolveIfAsked(const SettingsHandler& runSettings, int stopFlag, int askFlag, const char* text,
                           const char* question) {
    // Called after the template has been released, so a stop here does not leave the household's
    // model loaded.
    if (runSettings.getTestFlag(stopFlag)) {
        std::cout << text << std::endl;
        endRunSuccessfully();
    }
    if (runSettings.getTestFlag(askFlag)) {
        std::cout << question << std::flush;
        if (waitForKey() == 'x') endRunSuccessfully();
    }
}

}  // namespace

// Common path of the four stages: copy the household's data, add the time-preference coefficients,
// load, solve, optionally save, release. The return value is the solver's objective. makesPlan 1
// makes the plan and reads the solution back; 0 is a preliminary run for the objective.
double agentF::runStage(int stage, int makesPlan) {
    const StageText& text = kStages[stage];
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        std::cout << "test50  --> START FUNCTION <void agentF::" << text.function << "()>" << std::endl << std::endl;
    double result = 0.0;

    if (stage == kInvestment) {
        // A skipped investment stage returns 0 before the template is touched, so there is nothing
        // to release. Shadow prices computed for the investment stage then come out as 0 as well,
        // since the base and the perturbed runs both give 0.
        if (runSettings.getTestFlag(TestFlag::ExogenousLandUse) || runSettings.getSpinUpActive() == 1 || runSettings.getDynamicsOffInvestment() == 1) return result;
        // Clears the code left by an earlier solve. The other stages do not reset it, so a code
        // set by a forced solution lasts until it is replaced.
        milp.setLastLpSolved(0);
    }
    if ((stage == kMarketing || stage == kConsumption) && runSettings.getTestFlag(TestFlag::AgentIncome)) {
        std::printf(stage == kMarketing ? "agentF::marketPlan[%d][%d]:\nLiq[%f] DC[%f] EC[%f] Ass[%f] (before)\n"
                                        : "agentF::consumPlan[%d][%d]:\nLiq[%f] DC[%f] EC[%f] Ass[%f] (before)\n",
                    getAgentID(), getCatchmentID(), accounts.getLiquidMeans(), accounts.getDebtCapital(),
                    accounts.getEquityCapital(), accounts.getTotalAssets());
    }

    mpPrbl& t = milp.milpTemplate();
    const int integerSets = hasIntegerOrSosSets();
    switch (stage) {
        case kInvestment: copyLPdataInvMode(integerSets); break;
        case kProduction: copyLPdataPrdMode(integerSets); break;
        case kMarketing: copyLPdataMarkMode(integerSets, makesPlan); break;
        default: copyLPdataConsMode(integerSets, makesPlan); break;
    }
    const markt* market = services.market(milp.market());
    const int penalties = market != nullptr ? market->getNumTimePenalties() : 0;
    // Placed between copying the stage data and loading the problem, so that the loaded problem
    // already contains these coefficients.
    if (penalties > 0) copyCoefficientsTimePreferenceOfMarketSales(penalties);

    if (makesPlan == 1) std::printf(text.progress, FarmsteadID);

    const bool preliminary = stage == kInvestment && makesPlan == 0;
    loadProblemIntoTemplate(preliminary ? "PreInv" : text.word);

    // Holds raw pointers into the household's vectors, as do the solver arguments below; none of
    // these vectors may be resized before the solve returns.
    MilpSolutionRecord solution{milp.umf().data(), milp.zrow().data()};
    const MilpSolveResult solved = t.solveWithDefaultSolver(
        {.agentId = getAgentID(), .catchmentId = getCatchmentID(), .farmstead = FarmsteadID,
         .readSolution = makesPlan == 1, .solution = &solution, .rowActivities = milp.varsLHS().data(),
         .shadowPrices = milp.shadowPrice().data(), .rhs = milp.varsRHS().data(),
         .forcedSolution = &milp.forcedSolution(),
         .allowForced = true});
    result = solved.objective;
    // Preliminary runs set this too, so after computeShadowPrices for marketing or consumption it
    // holds the objective of the last run, not of the base run.
    if (stage == kMarketing || stage == kConsumption) TotalGrossMargin = result;
    if (solved.status == MilpSolveStatus::ForcedSolution) milp.setLastLpSolved(text.forcedCode);

    // Saved before the release, while this household's problem is still in the template. A
    // preliminary investment run gets its own file name, so it does not overwrite the file of the
    // actual plan.
    if (runSettings.getTestFlag(TestFlag::SaveAllMips)) {
        const char* pattern = preliminary ? "%s/out/test/%s_%d_%dPreInv%dMIP.mps" : text.mpsName;
        const std::string name =
            formatText(pattern, runSettings.getOUTDIR().c_str(), runSettings.getSimulationName().c_str(), services.runCalendar().getCurrentModelPeriod(), FarmsteadID, milp.milpFileNumber());
        t.saveMilpMPS(name.c_str());
    }
    releaseTemplateModel();

    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf(text.resultLine, getAgentID(), getCatchmentID(), result, services.runCalendar().getCurrentModelPeriod(), kProcessNumber,
                    milp.milpFileNumber());

    if (stage == kInvestment)
        stopAfterSolveIfAsked(runSettings, 74, 75, "\n\nAgent solved farm investment MILP",
                              "\n\nAgent solved farm investment MILP\nPress 'x' to exit or any other key to continue");
    if (stage == kProduction)
        stopAfterSolveIfAsked(runSettings, 76, 77, "\n\nAgent solved farm production MILP",
                              "\n\nAgent solved farm production MILP\n\nPress 'x' to exit or any other key to continue");

    if (stage != kInvestment) {
        if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
            std::cout << "test50  --> DONE <void agentF::" << text.function << "()>" << std::endl << std::endl;
        // A progress mark for every tenth household.
        if (stage == kProduction && runSettings.getTestFlag(TestFlag::ProgressDots) && getAgentID() % 10 == 0) std::cout << "." << std::flush;
    }
    return result;
}

double agentF::investPlan(int makesPlan) { return runStage(kInvestment, makesPlan); }
double agentF::producPlan(int makesPlan) { return runStage(kProduction, makesPlan); }
double agentF::marketPlan(int makesPlan) { return runStage(kMarketing, makesPlan); }
double agentF::consumPlan(int makesPlan) { return runStage(kConsumption, makesPlan); }

// The member is set to 0 before the solve and therefore does not show the previous objective while
// the stage runs. It also stays 0 when runStage skips the investment. The three methods below
// follow the same pattern.
double agentF::investPlanAndKeepObjective(int makesPlan) {
    ObjValueInvestment = 0.0;
    ObjValueInvestment = investPlan(makesPlan);
    return ObjValueInvestment;
}

double agentF::producPlanAndKeepObjective(int makesPlan) {
    ObjValueProduction = 0.0;
    ObjValueProduction = producPlan(makesPlan);
    return ObjValueProduction;
}

double agentF::marketPlanAndKeepObjective(int makesPlan) {
    ObjValueMarketing = 0.0;
    ObjValueMarketing = marketPlan(makesPlan);
    return ObjValueMarketing;
}

double agentF::consumPlanAndKeepObjective(int makesPlan) {
    ObjValueConsumption = 0.0;
    ObjValueConsumption = consumPlan(makesPlan);
    return ObjValueConsumption;
}

double agentF::computeLinearObjectiveValue() const {
    double sum = 0.0;
    const int columns = getNumberOfColumns();
    for (int i = 0; i < columns; ++i) {
        const double v = milp.umf()[static_cast<std::size_t>(i)];
        // Values of zero or below are left out, including tiny negative ones from the solver.
        // Levels of 10 and 4 with coefficients 250 and -30 give 2500 - 120 = 2380; a level of
        // -0.000001 adds nothing.
        if (v > 0.0) sum += v * milp.zrow()[static_cast<std::size_t>(i)];
    }
    return sum;
}

// Reads the solution vector, so a solve that wrote the solution back must come first. Without an
// exit activity in the population the answer is false.
bool agentF::checkVoluntaryExitDecision() {
    const c_liste* population = services.population(PopulationID);
    const int activity = population != nullptr ? population->getActVoluntaryExit() : -1;
    if (activity < 0) return false;
    if (activity >= getNumberOfColumns()) {
        fail("Error: LP Activity ID [%d] for Voluntary Exit decision in population %d is out of bounds\n",
                        activity, PopulationID);
    }
    // The small threshold keeps rounding residue from counting as an exit. ExitDecision changes
    // just when the activity is in the solution; a false result leaves the earlier value standing.
    if (milp.umf()[static_cast<std::size_t>(activity)] > 1e-6) {
        ExitDecision = -2;
        return true;
    }
    return false;
}

// Overrides the solution of n columns, so both arrays need at least n entries. The result is 0
// unless run tracing is on and n is positive, in which case the method waits for a key and returns
// it.
int agentF::setSolutionValues(int n, const int* columns, const double* values) {
    const bool trace = runSettings.getTestFlag(TestFlag::TraceRun);
    for (int i = 0; i < n; ++i) {
        setSolutionForActivity(columns[i], values[i]);
        if (trace)
            std::cout << " Agent " << getAgentID() << " modifies production solution in column: " << columns[i]
                      << std::endl;
    }
    if (trace && n > 0) {
        std::cout << " HIT ReTURN " << std::endl;
        return waitForKey();
    }
    return 0;
}
