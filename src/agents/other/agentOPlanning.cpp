// The production plan of the other-farms agent: its right-hand sides for the
// period, its yields and water demands written into the shared template of
// agent type 2, the solve under the name "OtherFarms<n>" and the solution
// read back into its own vectors. The template is reset from its original
// before every agent's data go in, so nothing of one agent's problem
// survives into the next one's.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "agents/other/agentO.h"
#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "crops/CropMorva.h"
#include "milp/AgentRightHandSides.h"
#include "milp/MilpSolutionRecord.h"
#include "milp/mpPrbl.h"

namespace {
constexpr int kProcessNumber = 0;
const char* const kSeparator = "\n\n--------------------------------------------------------\n";
}  // namespace

// Prepares the right-hand sides that producPlan later copies into the template, so it has to run
// first in the period. Rows that get no value here stay at zero.
void agentO::updateStartPeriodRHS() {
    const bool trace = runSettings.getTestFlag(TestFlag::VerboseDebugging);
    if (trace) {
        std::printf("test 50 --> in Function <void agentO::updateStartPeriodRHS(void)>");
        std::printf("%s", kSeparator);
        std::printf("\t  Agent[%d]: updateStartPeriodRHS", getAgentID());
        std::printf("\n\n\n");
    }
    // Without this the endowments of the previous period would survive in rows that are not set
    // again below.
    std::fill(varsRHS.begin(), varsRHS.end(), 0.0);
    if (trace) std::printf("Cleared varRHS\n");

    const mpPrbl& t = milpTemplate();
    const int rRow = t.getRowFirstSoilConstraint();
    const double plotSize = runSettings.getPlotSize();
    const int model = runSettings.getCropgMdl();
    // The crop model decides what a soil row stands for. With models 0 and 2 there is one per soil
    // type, with 1 and 3 one per NRU; both sets begin at the template's first soil row.
    if (model == 0 || model == 2) {
        for (int i = 0; i < static_cast<int>(parzellen.size()); ++i) {
            const int n = parzellen[static_cast<std::size_t>(i)];
            // The endowment is in hectares: 12 plots of 0.5 ha give 6.0. A count below one gives
            // exactly 0.0.
            setRHS(rRow + i, n >= 1 ? n * plotSize : 0.0);
            if (trace) std::printf("Updated endowments soil types ... varsRHS[rRow + i]  %f\n", getRHS(rRow + i));
        }
    }
    if (model == 1 || model == 3) {
        for (int k = 0; k < runSettings.getNumberNru(); ++k) {
            const int n = parcelList.getNumPlotsInNRU(k);
            setRHS(rRow + k, n >= 1 ? n * plotSize : 0.0);
        }
        if (trace) std::printf("Updated endowments for TSPC and Morva\n");
    }
    if (runSettings.getWithIrrigation()) {
        // The expected water exists only with the crop-water model; without
        // it the water rows get no supply.
        const int rowWater = t.getRowWater();
        // The second limit ends the loop at once when the expected water vector is empty. It
        // checks only erw_N_i, so erw_Ext_i must be at least as long.
        for (int m = 0; m < irrigationMonths && m < static_cast<int>(erw_N_i.size()); ++m) {
            // The row is checked against the agent's row count before it is written, and the check
            // is made for each month because the first water row can be valid while a later one is
            // not.
            if (rowWater < 0 || rowWater + m >= getNumberOfRows())
                fail("Error: agentO[%d]: water row %d outside the %d agent rows of its MILP template\n", getAgentID(),
                     rowWater + m, getNumberOfRows());
            // Both expected amounts of the month go into one row as a common limit: 40 and 25 give
            // 65.
            setRHS(rowWater + m, erw_Ext_i[static_cast<std::size_t>(m)] + erw_N_i[static_cast<std::size_t>(m)]);
        }
    }
    // The file is written before negative values are reset, so it shows the right-hand sides as
    // they were computed.
    if (runSettings.isMilpToSave(getAgentID()) || runSettings.getSaveAllMilps()) {
        const std::string path =
            formatText("%s/out/test/%s%d_%dStartRHS.tst", runSettings.getOUTDIR().c_str(),
                       runSettings.getSimulationName().c_str(), calendar.getCurrentModelPeriod(), getAgentID());
        std::FILE* f = openWrittenFile(path, "w");
        if (f == nullptr) failWriting("Error when writing %s\n", path.c_str());
        std::fprintf(f, "\n\nAgent[%d]: RHS variables\n", getAgentID());
        for (double x : varsRHS) std::fprintf(f, "%f\n", x);
        closeWrittenFile(f, path);
    }
    // Comes last so that it covers the soil rows and the water rows alike.
    resetNegativeRHS();
    if (trace) std::printf("test 50 --> DONE <void agentO::updateStartPeriodRHS(void)>\n");
}

void agentO::resetNegativeRHS() { zeroNegativeRightHandSides(varsRHS, "agent", getAgentID()); }

// Runs one solve from start to end: data into the template, model into the solver, solution into
// the agent's vectors, solver model released. The objective value is returned and also kept in
// objValueProduction.
double agentO::producPlan() {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        std::cout << "test50  --> START FUNCTION <void agentO::producPlan()>" << std::endl << std::endl;
    mpPrbl& t = milpTemplate();
    // Must come before the load below, which hands the template's current contents to the solver.
    copyLpDataInProductionMode(t.hasIntegerOrSosSets() ? 1 : 0);
    std::printf("\n %08d                Agent makes production plan for next period\n", getAgentID());
    loadProblemIntoTemplate();

    // The solver side gets bare pointers into the agent's vectors and writes the solution there.
    // The vectors must already have the size of the template's problem, and must not be resized
    // until the solve has returned.
    MilpSolutionRecord solution{umf.data(), zrow.data()};
    const MilpSolveResult solved = t.solveWithDefaultSolver({.agentId = getAgentID(),
                                                             .catchmentId = getCatchmentID(),
                                                             .farmstead = getAgentID(),
                                                             .solution = &solution,
                                                             .rowActivities = varsLHS.data(),
                                                             .shadowPrices = shadowPrices.data(),
                                                             .rhs = varsRHS.data(),
                                                             .forcedSolution = &forcedSolution,
                                                             .allowForced = true});
    const double result = solved.objective;
    // A forced solution is accepted as a result, but it leaves a mark on the agent so that the
    // stage can be recognized afterwards.
    if (solved.status == MilpSolveStatus::ForcedSolution) failedMilpStage = 2;
    // The problem is saved ahead of the release below, while the solver model is still loaded. The
    // path starts at the working directory, not at the configured output directory.
    if (runSettings.getTestFlag(TestFlag::SaveAllMips)) {
        const std::string name =
            formatText("./out/mps/milp_%d_%d_%d.mps", getAgentID(), getCatchmentID(), calendar.getCurrentModelPeriod());
        t.saveMilpMPS(name.c_str());
    }
    releaseSolverModel();
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf("Agent[%d][%d] expected return from production: %f\nPeriod[%d] Process Rank [%d] MILP [%d]\n",
                    getAgentID(), getCatchmentID(), result, calendar.getCurrentModelPeriod(), kProcessNumber,
                    milpLoadCounter);
    if (runSettings.getTestFlag(TestFlag::StopAfterFirstProductionMip)) {
        std::cout << "\n\nAgent solved farm production MILP" << std::endl;
        endRunSuccessfully();
    }
    if (runSettings.getTestFlag(TestFlag::AskAfterFirstProductionMip)) {
        std::cout << "\n\nAgent solved farm production MILP\n\nPress 'x' to exit or any other key to continue"
                  << std::flush;
        if (waitForKey() == 'x') endRunSuccessfully();
    }
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        std::cout << "test50  --> DONE <void agentO::producPlan()>" << std::endl << std::endl;
    if (runSettings.getTestFlag(TestFlag::ProgressDots) &&
        static_cast<double>(getAgentID() / 20) == getAgentID() / 10.0)
        std::cerr << ".";
    objValueProduction = result;
    return result;
}

// The order matters: the reset comes first because it would wipe out anything written earlier,
// then come the right-hand sides, yields and water demands. The argument is only passed through as
// the return value.
int agentO::copyLpDataInProductionMode(int hasIntegers) {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
        std::printf("%s", kSeparator);
        std::printf("\t  Agent[%d]: copyLpDataInProductionMode", getAgentID());
        std::printf("\n\n\n");
    }
    mpPrbl& t = milpTemplate();
    t.resetToOrigMatrix();
    if (runSettings.getSaveAllMilps()) t.writeUpdateLog(getAgentID(), getCatchmentID());
    // All agent rows are copied, zeros included, so a row without endowment really gets zero as
    // its limit.
    for (int i = 0; i < static_cast<int>(varsRHS.size()); ++i) t.setRhsValue(i, varsRHS[static_cast<std::size_t>(i)]);
    copyLPdataPrdMode();
    // Water demands are left out when land use is given from outside, even if the run has
    // irrigation.
    if (runSettings.getWithIrrigation() && !runSettings.getTestFlag(TestFlag::ExogenousLandUse))
        copyExpectedWaterDemandsIntoMILP();
    return hasIntegers;
}

// Overwrites the yield coefficients with the agent's expectations. Yields enter the matrix with a
// negative sign, so an expected 6.2 is stored as -6.2. Entries that are skipped keep the
// template's coefficient.
void agentO::copyLPdataPrdMode() {
    mpPrbl& t = milpTemplate();
    switch (runSettings.getCropgMdl()) {
        case 1:
            for (int i = 0; i < runSettings.getNumberNru(); ++i) {
                for (int j = 0; j < static_cast<int>(expYlds.size()); ++j) {
                    const int cropType = t.getTspcTypCr(j, i);
                    if (cropType == 2 || cropType == -1) continue;
                    const double yield = getExpectedYield(j, i, 0);
                    // The value -1.0 marks an entry without an expected yield. It is tested before
                    // the sign is turned, as it would otherwise enter the matrix as a yield of 1.
                    if (yield == -1.0) continue;
                    const int column = t.getTspcColLP(j, i);
                    t.setValueInMatrix(t.getTspcRoYLD(j, i), column, -yield);
                    t.setValueInMatrix(t.getTspcRoYSM(j, i), column, -getExpectedYield(j, i, 1));
                }
            }
            break;
        case 2:
            for (int k = 0; k < static_cast<int>(cropWaterColumns.size()); ++k) {
                const CropWaterColumn& c = cropWaterColumns[static_cast<std::size_t>(k)];
                // plannedYieldOfCropWaterRow repeats this selection to find out which coefficients
                // were replaced, so the two have to be changed together.
                if (c.irrigationType != 1 && c.irrigationType != 5) continue;
                t.setValueInMatrix(c.yieldRow, c.lpColumn, -expCropWaterYields.getValue(k, 0));
            }
            break;
        case 3: {
            // Per NRU the crop activities of its main soil type, entry by
            // entry, with the model's NRU record of that entry.
            const CropMorva& external = externalCropModel();
            for (int l = 0; l < runSettings.getNumberNru(); ++l) {
                // The main soil type stands for the whole NRU here, even if some of its plots are
                // of another type.
                const int soilType = parcelList.getMainTypeInNRU(l);
                for (int m = 0; m < static_cast<int>(expYlds.size()); ++m) {
                    // Here m counts the activities within one soil type, so the same m can lead to
                    // different activities on two NRUs. A result of -1 means this soil type has no
                    // such entry.
                    const int index = external.getArrayIndexOfNthActivityOfSoilType(m, soilType);
                    if (index == -1) continue;
                    const int cropType = external.getInfoOnCropActivity(index).getCropType();
                    if (cropType == 2 || cropType == -1 || cropType == 4) continue;
                    const InfoMorvaNRUs record = external.getInfoOnNruActivity(m, l);
                    const double yield = getExpectedYield(m, l, 0);
                    if (yield == -1.0) continue;
                    // A negative row means that the product has no yield row. Crop and stover are
                    // tested separately, so one can be written without the other.
                    if (record.getCropYieldRow() >= 0)
                        t.setValueInMatrix(record.getCropYieldRow(), record.getLpColumn(), -yield);
                    if (record.getStoverYieldRow() >= 0)
                        t.setValueInMatrix(record.getStoverYieldRow(), record.getLpColumn(),
                                           -getExpectedYield(m, l, 1));
                }
            }
            break;
        }
        default: break;
    }
}

// Puts the expected demand of each activity into the water rows, one row per month, counted from
// the same first row that updateStartPeriodRHS gives the supply. With a first water row of 40,
// month index 2 goes to row 42. Demands stay positive, unlike yields, because they use up the
// row's limit.
void agentO::copyExpectedWaterDemandsIntoMILP() {
    mpPrbl& t = milpTemplate();
    const int rowWater = t.getRowWater();
    // The demand table and the column list are matched by position, so the loop ends with the
    // shorter of the two.
    for (int i = 0; i < expCropWaterIrrDmds.getRows() && i < static_cast<int>(cropWaterColumns.size()); ++i)
        for (int j = 0; j < expCropWaterIrrDmds.getCols(); ++j)
            t.setValueInMatrix(rowWater + j, cropWaterColumns[static_cast<std::size_t>(i)].lpColumn,
                               expCropWaterIrrDmds.getValue(i, j));
}

// The counter is raised before the name is formed, so each load by this agent gets a new number.
// The copy under that name comes first, then the load into the solver.
void agentO::loadProblemIntoTemplate() {
    mpPrbl& t = milpTemplate();
    ++milpLoadCounter;
    const std::string name = formatText("OtherFarms%d", milpLoadCounter);
    t.copyModelWithDefaultSolver(getAgentID(), getCatchmentID(), getAgentID(), name);
    t.loadModelWithDefaultSolver(getAgentID(), getCatchmentID(), getAgentID(), true, false, false);
}

void agentO::releaseSolverModel() { milpTemplate().releaseSolverModel(); }

void agentO::writeSolutionToFile(const std::string& path) const {
    std::FILE* f = openWrittenFile(path, "w");
    if (f == nullptr) failWriting("Error when writing %s\n", path.c_str());
    std::fprintf(f, "Target value: \t%f\n", targetValue);
    // Seventeen decimals in exponent form are enough to read back exactly the same double.
    for (double x : umf) std::fprintf(f, "%30.17E\n", x);
    closeWrittenFile(f, path);
}

// Recomputes the objective from the levels and their coefficients, counting positive levels only.
// Levels 2, 0 and -1 with coefficients 100, 50 and 30 give 200. The coefficient vector must be at
// least as long as the plan.
double agentO::computeLinearObjectiveValue() const {
    double sum = 0.0;
    for (std::size_t i = 0; i < umf.size(); ++i)
        if (umf[i] > 0.0) sum += umf[i] * zrow[i];
    return sum;
}
