// Production after harvest: the soil-nutrient model run per natural
// resource unit on the crop activities of the plan, its yields into the
// actual-yield table and either into the output columns of the solution or
// into the actual-yield coefficients of the marketing and consumption
// problems; and the crop-water model's production of every crop-water row.
#include <cstdio>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "crops/CropSoil.h"

namespace {

// One selected activity of an NRU with its permanent-crop registry row (-1:
// an annual crop).
struct SelectedActivity {
    int activity;
    // LP column of the activity in this NRU; the solution value there is its area.
    int column;
    // Stays -1 until the soil model has run for the NRU, and is then looked up for permanent
    // crops.
    int registryRow;
    // Investment object behind the column, or -1 if the column has none or the object is not
    // perennial.
    int objectID;
};

}  // namespace

// Works in three passes: pick the activities with area in each NRU, run the soil model per NRU on
// a crpMixNRU filled from them, then store the yields. With yield model 1 the yields become matrix
// coefficients in idxR, idxC and matEls; otherwise production is added to the output columns of
// umf. Estimates for missing crops follow once the NRUs are done.
void agentF::computeSoilNutrientYieldsPerNRU(std::FILE* before, std::FILE* after) {
    const CropSoil& soil = cropSoilModel();
    const int activities = soil.getNumberOfCropActivities();
    const int fertilisers = soil.getNumberOfMineralFertilizers();
    // The NRUs the yield table was sized with.
    const int nrus = actYlds.empty() ? 0 : static_cast<int>(actYlds[0].size());
    const double minimum = getMinumfang();
    const bool coefficients = getYieldMdl() == 1;
    const double plotSize = getPlotSize();

    // A column of the template's table is checked before it indexes the solution.
    const auto column = [&](int c, const char* source) {
        checkVectorIndex(c, umf.size(), "column", source);
        return static_cast<std::size_t>(c);
    };
    // Gives the object's ID for a perennial and -1 for an annual crop; the later steps branch on
    // this.
    const auto permanentCropObject = [&](int c) {
        const int objectID = getObjectIDOfLpColumn(c);
        return objectID != -1 && isPerennial(objectID) ? objectID : -1;
    };

    // The selected activities of every NRU, in activity order.
    std::vector<std::vector<SelectedActivity>> selected(static_cast<std::size_t>(nrus));
    int count = 0;
    for (int m = 0; m < nrus; ++m)
        for (int a = 0; a < activities && a < static_cast<int>(actYlds.size()); ++a) {
            const int c = getTspcColLP(a, m);
            if (c == -1) continue;  // the activity has no column in this NRU
            // Written as a negated comparison so that a solution value that is not a number is
            // skipped too, along with areas at or below the minimum.
            if (!(umf[column(c, "getTspcColLP")] > minimum)) continue;
            const int objectID = permanentCropObject(c);
            selected[static_cast<std::size_t>(m)].push_back({a, c, -1, objectID});
            // Counts the matrix elements appended later: three for a permanent crop (two yield
            // rows and stover), two for an annual one. Two annual crops and one permanent crop
            // give 7, which sizes the reserve calls below.
            count += objectID != -1 ? 3 : 2;
            // Production goes into the output columns: each is cleared once,
            // before any NRU adds to it, so that activities of several NRUs
            // that share a column all keep their production.
            if (!coefficients) umf[column(getTspcColOp(a, m), "getTspcColOp")] = 0.0;
        }

    // -1 marks a run without coefficients; yield model 1 restarts the counter at 0. The lists are
    // emptied in both cases, so no elements of an earlier call survive.
    Elems = -1;
    idxR.clear();
    idxC.clear();
    matEls.clear();
    std::vector<int> colSol;
    std::vector<double> updSol;
    if (coefficients) {
        Elems = 0;
        idxR.reserve(static_cast<std::size_t>(count));
        idxC.reserve(static_cast<std::size_t>(count));
        matEls.reserve(static_cast<std::size_t>(count));
        colSol.reserve(static_cast<std::size_t>(nrus));
        updSol.reserve(static_cast<std::size_t>(nrus));
    }
    // Keeps the three lists parallel and Elems equal to their length; elements should be added
    // through this helper alone.
    const auto append = [&](int row, int col, double value) {
        idxR.push_back(row);
        idxC.push_back(col);
        matEls.push_back(value);
        ++Elems;
    };

    for (int m = 0; m < nrus; ++m) {
        std::vector<SelectedActivity>& entries = selected[static_cast<std::size_t>(m)];
        const int n = static_cast<int>(entries.size());
        // An NRU without selected activities is left out entirely: the checks on soil type and
        // hectares do not apply to it, and its entries in actYlds are not written here.
        if (n == 0) continue;
        crpMixNRU cmNRU(n, fertilisers);
        const int t = parcelList.getMainTypeInNRU(m);
        if (t == -1) fail("Error: agent[%d] has no soil type in NRU[%d]\n", FarmsteadID, m);
        cmNRU.nru = m;
        cmNRU.soilType = t;
        // Plots times plot size: 12 plots of 0.5 give 6 hectares. An NRU with selected crops but
        // no land stops the run.
        cmNRU.hectares = parcelList.getNumPlotsInNRU(m) * plotSize;
        if (cmNRU.hectares == 0.0) fail("Error: agent[%d] without hectares in NRU[%d]\n", FarmsteadID, m);
        cmNRU.avgSl = parcelList.getAvgSlNRU(m);
        cmNRU.avgSe = parcelList.getAvgSeNRU(m);

        for (int k = 0; k < n; ++k) {
            const SelectedActivity& e = entries[static_cast<std::size_t>(k)];
            const auto K = static_cast<std::size_t>(k);
            cmNRU.activityIndex[K] = e.activity;
            cmNRU.cropInputCode[K] = soil.getCraInpInt3(e.activity, t);
            cmNRU.lpColumn[K] = e.column;
            cmNRU.outputColumn[K] = getTspcColOp(e.activity, m);
            // The column was checked against umf when the activity was selected, so it is used
            // here without another check.
            cmNRU.area[K] = umf[static_cast<std::size_t>(e.column)];
            cmNRU.labour[K] = soil.getCraInpLabor(e.activity, t);
            for (int f = 0; f < fertilisers; ++f)
                cmNRU.fertiliser[K][static_cast<std::size_t>(f)] = soil.getCraInpValue(e.activity, t, f);
            cmNRU.yield[K] = 0.0;
            cmNRU.stoverYield[K] = 0.0;
        }
        const int stoverColumn = getStoverColumn(m);
        cmNRU.stoverAmount = umf[column(stoverColumn, "getStoverColumn")];

        // The farm's total area is the divisor for manure below, so a farm without plots or with
        // plot size 0 stops here.
        if (NumberOfPlots == 0 || plotSize == 0.0)
            fail("Error agent[%d][%d]: division by zero\n%d plots of size [%f]\n", getAgentID(), getCatchmentID(),
                 NumberOfPlots, plotSize);
        cmNRU.manurePerHectare = 0.0;
        const int manureColumn = getManureColumn();
        const double M = manureColumn >= 0 ? umf[column(manureColumn, "getManureColumn")] : 0.0;
        // Without a manure column, or with no manure in the solution, the rate stays 0.
        if (M > 0.0) {
            const int assign = getTypeNruAssign();
            if (assign == 0 || assign == 2) {
                // Spreads the manure evenly over the farm: an amount of 30 on 10 plots of 1.5
                // hectares gives 2 per hectare.
                cmNRU.manurePerHectare = M / (NumberOfPlots * plotSize);
            } else if (assign == 1) {
                // H sums the hectares of the plot types whose integer table entry is not 0. The
                // mean rate on that land is then scaled by the table value of this NRU: 30 on 10
                // hectares with a value of 1.5 gives 4.5. With H at 0 the rate stays 0, which also
                // avoids the division.
                double H = 0.0;
                for (std::size_t s = 0; s < plotsPerType.size(); ++s)
                    if (soil.getTableEntryInt(static_cast<int>(s)) != 0 && plotsPerType[s] != 0)
                        H += plotsPerType[s] * plotSize;
                if (H > 0.0 && M / H > 0.0) cmNRU.manurePerHectare = M / H * soil.getTableEntryValue(m);
            }
        }
        cmNRU.soilProcess = parcelList.getSoilProcessOfNRU(m);
        cmNRU.history = parcelList.getHistoryOfNRU(m);

        // Needs the crop inputs, stover, manure, soil process and history set above; the yields
        // and the stover amount are read from cmNRU afterwards.
        parcelList.computeSoilDynamicsOfNRU(getSectorID(), FarmsteadID, m, cmNRU, &soil);

        for (int k = 0; k < n; ++k) {
            SelectedActivity& e = entries[static_cast<std::size_t>(k)];
            const auto K = static_cast<std::size_t>(k);
            const double y = cmNRU.yield[K];
            // Both modes record the yield and stover yield here, before permanent crops are scaled
            // by their registry factors.
            actYlds[static_cast<std::size_t>(e.activity)][static_cast<std::size_t>(m)] = {y, cmNRU.stoverYield[K]};
            if (e.objectID != -1) {
                // A permanent crop in the solution must have a registry row, because its yield
                // factors come from there. If none is found, the assets are printed before the run
                // stops.
                e.registryRow = findRegistryRowOfObject(e.objectID);
                if (e.registryRow == -1) {
                    printAssets(-1);
                    fail("Error agent[%d]: Found %f in LP column[%d]\nwhich corresponds to investment object[%d]\nAgent, "
                         "however, does not have this object in registry\n",
                         FarmsteadID, cmNRU.area[K], e.column, e.objectID);
                }
            }
            const std::vector<double>* registry =
                e.registryRow != -1 ? &dkult_reg[static_cast<std::size_t>(e.registryRow)] : nullptr;
            if (!coefficients) {
                const std::size_t out = column(cmNRU.outputColumn[K], "getTspcColOp");
                // Adds to the column cleared during selection, so NRUs sharing it sum up. A yield
                // of 4 on 3 hectares adds 12 for an annual crop, and 6 for a permanent crop whose
                // registry entry 5 is 0.5.
                umf[out] += registry != nullptr ? y * (*registry)[5] * cmNRU.area[K] : cmNRU.area[K] * y;
            } else {
                const int yieldRow = getTspcRoYLD(e.activity, m);
                const int stoverRow = getTspcRoYSM(e.activity, m);
                if (registry != nullptr) {
                    // A permanent crop fills two adjacent rows: entry 5 scales the yield row and
                    // entry 9 the row after it. Yields enter with a negative sign, and its stover
                    // coefficient is 0.
                    append(yieldRow + 1, e.column, -y * (*registry)[9]);
                    append(yieldRow, e.column, -y * (*registry)[5]);
                    append(stoverRow, e.column, 0.0);
                } else {
                    append(yieldRow, e.column, -y);
                    append(stoverRow, e.column, -cmNRU.stoverYield[K]);
                }
            }
        }
        if (!coefficients) {
            umf[static_cast<std::size_t>(stoverColumn)] = cmNRU.stoverAmount;
        } else {
            // The new stover amounts are collected and handed to the solution in one call after
            // the loop.
            colSol.push_back(stoverColumn);
            updSol.push_back(cmNRU.stoverAmount);
        }
    }

    // Elems is above 0 only with yield model 1 and at least one selected activity, so the other
    // mode, which wrote to umf directly, passes by.
    if (Elems > 0) setSolutionValues(static_cast<int>(colSol.size()), colSol.data(), updSol.data());

    // The two outputs bracket the estimation, so they show the table without and with the
    // filled-in crops. Neither file pointer is used unless the test flag is set.
    if (getTestFlag(TestFlag::YieldsAroundEstimation)) writeYieldsBySoil(before);
    estimateYieldsOfMissingCrops();
    if (getTestFlag(TestFlag::YieldsAroundEstimation)) writeYieldsBySoil(after);
}

// Goes through the crop-water rows, derives costs, yields and production for each, books
// production on the price column and writes the results back into the same row. The yield factors
// kr and reduction must already be in columns 15 and 16.
void agentF::computeCropWaterProduction() {
    for (int i = 0; i < cropWaterData.getRows(); ++i) {
        const int activity = static_cast<int>(cropWaterData.getValue(i, 0));
        const double area = cropWaterData.getValue(i, 1);
        const int c = static_cast<int>(cropWaterData.getValue(i, 2));
        const int p = static_cast<int>(cropWaterData.getValue(i, 3));
        const int type = static_cast<int>(cropWaterData.getValue(i, 6));
        const double kr = cropWaterData.getValue(i, 15);
        const double reduction = cropWaterData.getValue(i, 16);
        const double F = cropWaterData.getValue(i, 18);

        double costs = 0.0;
        // Irrigation types 1 and 5 take their costs from the cash row of the original matrix,
        // types 2 and 6 from entry 7 of the registry row belonging to the LP column. Other types
        // stop the run.
        if (type == 1 || type == 5) {
            costs = getValueInOrigMatrix(getRowCash(), c);
        } else if (type == 2 || type == 6) {
            const int r = findRegistryRowOfLpColumn(c);
            if (r == -1) fail("Error: Agent[%d] cannot find crop-water data for colLP[%d] in 'dkult_reg'\n", FarmsteadID, c);
            costs = dkult_reg[static_cast<std::size_t>(r)].at(7);
        } else {
            fail("Error: Agent[%d] with non-valid irrigation type[%d] in LP column[%d]\n", FarmsteadID, type, c);
        }

        const double potential = cropWaterData.getValue(i, 9);
        if (activity < 0 || static_cast<std::size_t>(activity) >= expCropWaterYields.size())
            fail("Error: Agent[%d] holds no expected yield of crop-water activity[%d]\n", FarmsteadID, activity);
        const double expected = expCropWaterYields[static_cast<std::size_t>(activity)];
        const double potentialTotal = potential * area * F;
        const double expectedTotal = expected * area * F;

        // When kr is under 0.5, the column's objective value is replaced by its costs with a
        // negative sign.
        if (kr < 0.5) setZrowValue(c, -costs);
        double actual = 0.0;
        double actualTotal = 0.0;
        // The comparison is exact: only a kr of 1 gives the full potential, any other value
        // applies the reduction. A potential of 10 with reduction 0.7, area 2 and F 1 gives a
        // yield of 7 and a production of 14.
        if (kr == 1.0) {
            actual = potential;
            actualTotal = potentialTotal;
        } else {
            actual = potential * reduction;
            actualTotal = actual * F * area;
        }
        // Measured against expected, not potential, production: expected 16 and actual 14 give 2.
        // It turns negative when the harvest beats the expectation.
        const double loss = expectedTotal - actualTotal;
        // A negative p means there is no price column. Production is added, so rows with the same
        // price column accumulate there.
        if (p >= 0) {
            checkVectorIndex(p, umf.size(), "column", "price column of the crop-water data");
            umf[static_cast<std::size_t>(p)] += actualTotal;
        }

        if (static_cast<std::size_t>(activity) >= actCropWaterYields.size())
            actCropWaterYields.resize(static_cast<std::size_t>(activity) + 1, -1.0);
        // Holds one yield per activity: if several rows carry the same activity, the last one
        // stands.
        actCropWaterYields[static_cast<std::size_t>(activity)] = actual;
        cropWaterData.setValue(i, 8, costs);
        cropWaterData.setValue(i, 10, expected);
        cropWaterData.setValue(i, 11, actual);
        cropWaterData.setValue(i, 12, potentialTotal);
        cropWaterData.setValue(i, 13, expectedTotal);
        cropWaterData.setValue(i, 14, actualTotal);
        cropWaterData.setValue(i, 15, kr);
        cropWaterData.setValue(i, 16, reduction);
        cropWaterData.setValue(i, 17, loss);
    }
}
