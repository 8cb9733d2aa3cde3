// The farm household's MILP vectors beyond the stage solves: shadow prices
// by perturbation of the right-hand side, the objective row and the
// forced-solution table of a period, and the expected yields and water
// demands that go into the working matrix.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/FormatText.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropMorva.h"
#include "crops/CropWater.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"

// ---- shadow prices ----------------------------------------------------------

// The saved prices are never written after construction: every price goes
// back to 0.
void agentF::restoreShadowPrices() { milp.restoreShadowPrices(); }

namespace {
// One complete preliminary run of a stage (0 investment, 1 production, 2
// consumption, 3 marketing); any other code runs nothing and gives 0.
double runStageForShadowPrice(agentF& f, int stage) {
    // These codes are not the Stage values of runStage in agentFPlanning.cpp: here 2 is
    // consumption and 3 marketing, there 2 is marketing and 3 consumption. The argument 0 means
    // that no plan is made, so the template is asked not to read the solution back.
    switch (stage) {
        case 0: return f.investPlanAndKeepObjective(0);
        case 1: return f.producPlanAndKeepObjective(0);
        case 2: return f.consumPlanAndKeepObjective(0);
        case 3: return f.marketPlanAndKeepObjective(0);
        default: return 0.0;
    }
}
}  // namespace

void agentF::computeShadowPrices(int stage, int firstRow, int count) {
    std::vector<double>& varsRHS = milp.varsRHS();
    std::vector<double>& shadowPrice = milp.shadowPrice();
    if (count > 0) {
        const int rows = static_cast<int>(varsRHS.size());
        // The last row touched is firstRow + count - 1, so with 40 rows a block of 10 starting at
        // row 30 passes and a block of 11 does not. The test comes before the first solve, when no
        // right-hand side has been raised yet.
        if (firstRow < 0 || firstRow + count > rows) {
            fail("Error in <agentF::computeShadowPrices>: rows [%d] to [%d] outside the %d rows of agent[%d]\n",
                            firstRow, firstRow + count - 1, rows, FarmsteadID);
        }
    }
    const double base = runStageForShadowPrice(*this, stage);
    // Recorded before the perturbed runs start, so the objective handed over is that of the
    // unchanged household.
    setObjectiveOfLastSolve(base);
    for (int i = 0; i < count; ++i) {
        const auto t = static_cast<std::size_t>(firstRow + i);
        const double saved = varsRHS[t];
        varsRHS[t] = saved + 1.0;
        const double value = runStageForShadowPrice(*this, stage);
        double d = value - base;
        // Differences smaller than one millionth count as solver noise and become 0, so they
        // neither appear as prices nor trigger the message about negative prices. A larger
        // negative difference is logged but still stored as it is.
        if (d > -1e-6 && d < 1e-6) d = 0.0;
        if (d < 0.0) {
            setErrorMessage("Info for agentF[%d]: Negative shadow price of %f\n", FarmsteadID, d);
            logMessage();
        }
        shadowPrice[t] = d;
        // Put back before the next row is raised; otherwise the increases would add up and later
        // prices would measure several rows at once.
        varsRHS[t] = saved;
    }
}

void agentF::computeLandShadowPrices(int stage) { computeShadowPrices(stage, getFirstLandRow(), getNumberOfLandClasses()); }

void agentF::computeWaterShadowPrices(int stage) {
    // Without irrigation the call returns quietly and leaves the stored prices as they are.
    // Otherwise the block has one row per irrigation month of the calendar.
    if (runSettings.getWithIrrigation() == 0) return;
    computeShadowPrices(stage, getFirstWaterRow(), services.runCalendar().getNumIrrigationMonths());
}

// ---- objective row and forced solution -----------------------------------

void agentF::copyOrigObjCoefficientsToZrow() { milp.copyOrigObjCoefficientsToZrow(); }

// Prepares the household's objective row and its forced-solution table, both of which runStage
// later hands to the solver. Expected prices go into the leading columns and the template's
// original coefficients into the remaining agent columns; the attribute terms come last.
void agentF::updateAgentZRow() {
    const bool trace = runSettings.getTestFlag(TestFlag::VerboseDebugging) != 0;
    if (trace) {
        std::printf("test 50 --> Start function  <void agentF::updateAgentZRow(void)>\n\n");
        std::printf("\n\n--------------------------------------------------------\n");
        std::printf("\t  Agent[%d][%d]: updateAgentZRow", getAgentID(), getCatchmentID());
        std::printf("\n\n\n");
        std::printf("Updating bprod\n");
    }
    const mpPrbl& t = milp.milpTemplate();
    std::vector<double>& zrow = milp.zrow();
    MatrixDouble& forcedSolution = milp.forcedSolution();
    const std::vector<double>& varsRHS = milp.varsRHS();
    const markt* market = services.market(milp.market());
    const int commodities = market != nullptr ? market->getNumCommodities() : 0;
    // Column i belongs to commodity i, and the smallest of the three sizes keeps the loop inside
    // both vectors. With 12 commodities but 10 expected prices, columns 0 to 9 are written here.
    // Without a market the count is 0 and no price is written.
    const int prices = std::min({commodities, static_cast<int>(erw_preise.size()), static_cast<int>(zrow.size())});
    for (int i = 0; i < prices; ++i) {
        const double p = erw_preise[static_cast<std::size_t>(i)];
        zrow[static_cast<std::size_t>(i)] = TypeOfExpectations == 2 ? round1(5, p) : p;
    }
    if (trace) std::printf("2nd time: Updating bprod\n");
    const int agentColumns = std::min(t.getNumNonZeroCols(), static_cast<int>(zrow.size()));
    // Starts after the commodity columns, not after the last price written, so this loop puts no
    // template coefficient into a commodity column.
    for (int j = std::max(commodities, 0); j < agentColumns; ++j)
        zrow[static_cast<std::size_t>(j)] = t.getOrigZrowValue(j);
    copyOrigObjCoefficientsToZrow();

    // The dump shows the row as it stands at this point, before the attribute terms at the end of
    // the method are written.
    if (runSettings.getSaveAllMilps()) {
        if (trace) std::printf("Write MTX\n");
        const std::string name = formatText("%s/out/test/%d_%d_%dZRow.tst", runSettings.getOUTDIR().c_str(), services.runCalendar().getCurrentModelPeriod(),
                                            getCatchmentID(), getAgentID());
        std::FILE* out = openWrittenFile(name, "w");
        if (out == nullptr) {
            failWriting("Error when writing %s\n", name.c_str());
        }
        std::fprintf(out, "\nAgent[%d]: Objective function\n", getAgentID());
        for (double z : zrow) std::fprintf(out, "%f\n", z);
        closeWrittenFile(out, name);
    }

    // Forced solution: labour, cash and one row per NRU, rebuilt in place;
    // herd rows of earlier periods are dropped so that only the herd held
    // now can be forced.
    if (trace) std::printf("Collect data for forced solution\n");
    const int cropg = runSettings.getCropgMdl();
    // NRU rows are used with crop models 1 and 3; with another model K is 0 and the table is cut
    // back to the labour and cash rows.
    const int K = (cropg == 1 || cropg == 3) ? std::max(runSettings.getNumberNru(), 0) : 0;
    // The table is set up afresh in period 0 or when it is too short or has the wrong width. It
    // then holds -1 throughout, which an NRU skipped below keeps. A longer table is cut from the
    // end: with K = 3 and 8 rows left over, rows 7, 6 and 5 go and rows 0 to 4 stay.
    if (services.runCalendar().getCurrentModelPeriod() == 0 || forcedSolution.getRows() < K + 2 || forcedSolution.getCols() != 3) {
        forcedSolution.allocate(K + 2, 3);
        for (int r = 0; r < K + 2; ++r)
            for (int c = 0; c < 3; ++c) forcedSolution.setValue(r, c, -1.0);
    } else if (forcedSolution.getRows() > K + 2) {
        while (forcedSolution.getRows() > K + 2) forcedSolution.deleteRow(forcedSolution.getRows() - 1);
    }
    if (trace) std::printf("  forcing... labor resources\n");
    // The three columns are the LP row, the LP column and the value to force, in the order of the
    // heading printed further down.
    forcedSolution.setValue(0, 0, t.getRowLaborCapacity());
    forcedSolution.setValue(0, 1, t.getTLabOff().col0);
    forcedSolution.setValue(0, 2, accounts.getOnFarmLabor());
    if (trace) std::printf("  forcing... cash resources\n");
    forcedSolution.setValue(1, 0, t.getRowLiquidityCapacity());
    forcedSolution.setValue(1, 1, t.getCashOff().col0);
    forcedSolution.setValue(1, 2, accounts.getLiquidMeans());
    const int firstLand = getFirstLandRow();
    for (int n = 0; n < K; ++n) {
        if (trace) std::printf("  forcing... land resources - nru: %d\n", n);
        const int c = getLpColumnOfZeroLaborActivity(n);
        if (c == -1) continue;
        const int row = firstLand + n;
        if (row < 0 || row >= static_cast<int>(varsRHS.size())) {
            fail("Error in <agentF::updateAgentZRow>: land row [%d] of NRU %d outside the %d rows of "
                            "agent[%d]\n",
                            row, n, static_cast<int>(varsRHS.size()), FarmsteadID);
        }
        // Labour and cash occupy rows 0 and 1, so NRU 3 sits in row 5. The value is the current
        // right-hand side of the NRU's land row, so varsRHS must be up to date before this method
        // is called.
        forcedSolution.setValue(2 + n, 0, row);
        forcedSolution.setValue(2 + n, 1, c);
        forcedSolution.setValue(2 + n, 2, varsRHS[static_cast<std::size_t>(row)]);
    }
    if (runSettings.getLivstMdl() == 1) {
        if (trace) std::printf("FORCED solution lifestock\n");
        // Has to follow the trimming above, which would otherwise cut the herd rows off again.
        herd.makeHerdSummary(forcedSolution);
    }
    if (runSettings.getTestFlag(TestFlag::ForcedSolutionsOnScreen)) {
        std::printf("Agent[%d][%d]: list of entries for forced solution\n", getAgentID(), getCatchmentID());
        std::printf("rowLP  -  colLP  -  value\n");
        forcedSolution.printMatrix();
    }
    // Done last so that the price and template loops above cannot overwrite the attribute terms.
    if (runSettings.getSpeclMdl() == 5) {
        copyAgentAttributesIntoZrow();
        if (runSettings.getNumUserDefinedLandscapeParameters() > 0) updateAttributeDependentObjectiveCoefficients();
    }
    if (trace) std::printf("test 50 --> DONE <void agentF::updateAgentZRow(void)>\n\n");
}


// ---- expected yields and water demands -------------------------------------

void agentF::copyExpectedYieldsIntoMILP() {
    // The crop model decides the source: 2 reads the crop-water activities, 3 goes to the external
    // model and 1 to the soil-based activities per NRU. With another model, or without the
    // handler, the matrix stays as it is.
    const int cropg = runSettings.getCropgMdl();
    const CropGrowthHandler* crops = services.cropGrowth();
    if (crops == nullptr) return;
    if (cropg == 2) {
        const CropWater* water = crops->getCropWater();
        if (water == nullptr) return;
        mpPrbl& t = milp.milpTemplate();
        for (int i = 0; i < water->getNumberOfActivities(); ++i) {
            const InfoHydro* info = water->getPointerToInfoOnActivityCropHydrology(i);
            const int type = info->getCropIrrigationType();
            if (type != 1 && type != 5) continue;
            if (static_cast<std::size_t>(i) >= expCropWaterYields.size()) continue;  // no expectation formed yet
            // Yields enter with a minus sign, so an expected yield of 4.2 becomes the coefficient
            // -4.2 in the yield row. The water demands in copyExpectedWaterDemandsIntoMILP keep
            // their sign.
            t.putValueInMatrix(info->getYieldRow(), info->getLpColumn(), -expCropWaterYields[static_cast<std::size_t>(i)]);
        }
        return;
    }
    if (cropg == 3) {
        copyExpectedExternalYieldsIntoMILP();
        return;
    }
    if (cropg != 1) return;
    const CropSoil* soil = crops->getCropSoil();
    if (soil == nullptr) return;
    mpPrbl& t = milp.milpTemplate();
    const int nrus = std::max(runSettings.getNumberNru(), 0);
    const int activities = soil->getNumberOfCropActivities();
    for (int n = 0; n < nrus; ++n) {
        for (int a = 0; a < activities; ++a) {
            const int type = t.getTspcTypCr(a, n);
            if (type == 2 || type == -1) continue;
            // The first index is the activity and the second the NRU. The outer size must be
            // tested before the inner vector is touched, and a pair outside either size is passed
            // over.
            if (static_cast<std::size_t>(a) >= expYlds.size() ||
                static_cast<std::size_t>(n) >= expYlds[static_cast<std::size_t>(a)].size())
                continue;
            const auto [y, s] = expYlds[static_cast<std::size_t>(a)][static_cast<std::size_t>(n)];
            // A yield of exactly -1 is a marker: the pair is skipped, stover included, and its
            // coefficients stay untouched. Without this test the yield row would receive +1.
            if (y == -1.0) continue;
            const int column = t.getTspcColLP(a, n);
            const int yieldRow = t.getTspcRoYLD(a, n);
            const int stoverRow = t.getTspcRoYSM(a, n);
            // The two rows are handled independently: a negative index means that there is no row
            // to write, and the other coefficient is still set.
            if (yieldRow >= 0) t.putValueInMatrix(yieldRow, column, -y);
            if (stoverRow >= 0) t.putValueInMatrix(stoverRow, column, -s);
        }
    }
}

// The external crop model: per NRU the crop activities of the NRU's main
// soil type, position by position, with the NRU record of that position.
void agentF::copyExpectedExternalYieldsIntoMILP() {
    const CropGrowthHandler* crops = services.cropGrowth();
    const CropMorva* external = crops != nullptr ? crops->getCropMorva() : nullptr;
    if (external == nullptr) return;
    mpPrbl& t = milp.milpTemplate();
    const int nrus = std::max(runSettings.getNumberNru(), 0);
    const int positions = external->getMaxCropActivitiesPerSoilType();
    for (int n = 0; n < nrus; ++n) {
        const int soil = parcelList.getMainTypeInNRU(n);
        for (int a = 0; a < positions; ++a) {
            // The index k addresses the external model's activity list and serves to read the crop
            // type, whereas expYlds and the NRU record go by the position a. The two must not be
            // exchanged. A result of -1 means that this soil type has nothing at that position.
            const int k = external->getArrayIndexOfNthActivityOfSoilType(a, soil);
            if (k == -1) continue;
            const int type = external->getInfoOnCropActivity(k).getCropType();
            // Type 4 is left out here in addition to types 2 and -1, which the soil-based branch
            // skips as well.
            if (type == 2 || type == 4 || type == -1) continue;
            if (static_cast<std::size_t>(a) >= expYlds.size() ||
                static_cast<std::size_t>(n) >= expYlds[static_cast<std::size_t>(a)].size())
                continue;  // no expectation formed yet
            const auto [y, s] = expYlds[static_cast<std::size_t>(a)][static_cast<std::size_t>(n)];
            if (y == -1.0) continue;
            const InfoMorvaNRUs record = external->getInfoOnNruActivity(a, n);
            if (record.getCropYieldRow() >= 0) t.putValueInMatrix(record.getCropYieldRow(), record.getLpColumn(), -y);
            if (record.getStoverYieldRow() >= 0)
                t.putValueInMatrix(record.getStoverYieldRow(), record.getLpColumn(), -s);
        }
    }
}

void agentF::copyExpectedWaterDemandsIntoMILP() {
    // A call without irrigation is an error here, in contrast to computeWaterShadowPrices, which
    // simply returns.
    if (runSettings.getWithIrrigation() == 0) {
        fail("Error in <agentF::copyExpectedWaterDemandsIntoMILP>\nIrrigation module is not switched on\n");
    }
    // Without a crop-water model there are no expected demands to write.
    const CropGrowthHandler* crops = services.cropGrowth();
    const CropWater* water = crops != nullptr && runSettings.getCropgMdl() == 2 ? crops->getCropWater() : nullptr;
    if (water == nullptr) return;
    mpPrbl& t = milp.milpTemplate();
    const int firstWaterRow = getFirstWaterRow();
    const int months = water->getNumberOfStressMonths();
    const std::size_t activities = std::min(static_cast<std::size_t>(water->getNumberOfActivities()),
                                            expCropWaterIrrDmds.size());
    for (std::size_t i = 0; i < activities; ++i) {
        const int column = water->getLpColumnOfActivity(static_cast<int>(i));
        const std::vector<double>& demands = expCropWaterIrrDmds[i];
        // Month m belongs to row firstWaterRow + m, so with a first water row of 20 the third
        // month goes to row 22. A demand vector shorter than the number of stress months leaves
        // the later coefficients unchanged.
        for (int m = 0; m < months && m < static_cast<int>(demands.size()); ++m)
            t.putValueInMatrix(firstWaterRow + m, column, demands[static_cast<std::size_t>(m)]);
    }
}
