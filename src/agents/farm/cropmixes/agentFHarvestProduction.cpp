// Production after harvest: the soil-nutrient model run per natural
// resource unit on the crop activities of the plan, its yields into the
// actual-yield table and either into the output columns of the solution or
// into the actual-yield coefficients of the marketing and consumption
// problems; and the crop-water model's production of every crop-water row.
#include <cstdio>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "agents/shared/CropWaterTable.h"
#include "agents/shared/SoilNutrientNru.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "crops/CropSoil.h"
#include "utilities/NumericHelpers.h"

namespace {

// One selected activity of an NRU with its permanent-crop registry row (-1:
// an annual crop).
struct SelectedActivity {
    // First index into actYlds; the NRU is the second and is given by the list that holds the
    // entry.
    int activity;
    int column;
    // Stays -1 until the NRU's season has been run, and is looked up only for entries with an
    // objectID.
    int registryRow;
    // Investment object of a permanent crop, or -1 for an annual one.
    int objectID;
    double area;  // the plan's level, read before any output column is cleared
};

}  // namespace

// Works in separate passes: collect the selected activities of all NRUs with their areas, clear
// the output columns, then run the season NRU by NRU and book its results. The passes must not be
// merged, because booking one NRU changes solution values that another may still have to read. The
// two files are used only under the YieldsAroundEstimation flag.
void agentF::computeSoilNutrientYieldsPerNRU(std::FILE* before, std::FILE* after) {
    const CropSoil& soil = cropSoilModel();
    const int activities = soil.getNumberOfCropActivities();
    // The NRUs the yield table was sized with.
    const int nrus = actYlds.empty() ? 0 : static_cast<int>(actYlds[0].size());
    const double minimum = runSettings.getMinumfang();
    // Chooses the target of the harvest: coefficients for the later problems if true, production
    // in the solution if false.
    const bool coefficients = runSettings.getYieldMdl() == 1;

    // A column of the template's table is checked before it indexes the solution.
    const auto column = [&](int c, const char* source) {
        milp.checkVectorIndex(c, milp.umf().size(), "column", source);
        return static_cast<std::size_t>(c);
    };
    // A column whose object is not perennial is treated like one without an object, that is, as an
    // annual crop.
    const auto permanentCropObject = [&](int c) {
        const int objectID = getObjectIDOfLpColumn(c);
        return objectID != -1 && isPerennial(objectID) ? objectID : -1;
    };

    // The selected activities of every NRU, in activity order: those whose
    // level is above MINUMFANG by more than the solution tolerance.
    std::vector<std::vector<SelectedActivity>> selected(static_cast<std::size_t>(nrus));
    int count = 0;
    for (int m = 0; m < nrus; ++m)
        for (int a = 0; a < activities && a < static_cast<int>(actYlds.size()); ++a) {
            const int c = getTspcColLP(a, m);
            if (c == -1) continue;  // the activity has no column in this NRU
            if (!exceedsThreshold(milp.umf()[column(c, "getTspcColLP")], minimum)) continue;
            const int objectID = permanentCropObject(c);
            selected[static_cast<std::size_t>(m)].push_back(
                {a, c, -1, objectID, milp.umf()[static_cast<std::size_t>(c)]});
            // Matches the append calls below, three for a permanent and two for an annual crop.
            // Four annual crops and one permanent crop give 4 * 2 + 3 = 11. The number only
            // reserves memory.
            count += objectID != -1 ? 3 : 2;
        }
    // Production goes into the output columns: each is cleared once, after
    // every area has been read (an output column may be an activity's own
    // column) and before any NRU adds to it, so that activities of several
    // NRUs that share a column all keep their production.
    if (!coefficients)
        for (int m = 0; m < nrus; ++m)
            for (const SelectedActivity& e : selected[static_cast<std::size_t>(m)])
                milp.umf()[column(getTspcColOp(e.activity, m), "getTspcColOp")] = 0.0;

    // The value -1 remains when production goes into the solution; in coefficient mode it becomes
    // 0 and append counts up from there.
    milp.actualYields().Elems = -1;
    milp.actualYields().idxR.clear();
    milp.actualYields().idxC.clear();
    milp.actualYields().matEls.clear();
    std::vector<int> colSol;
    std::vector<double> updSol;
    if (coefficients) {
        milp.actualYields().Elems = 0;
        milp.actualYields().idxR.reserve(static_cast<std::size_t>(count));
        milp.actualYields().idxC.reserve(static_cast<std::size_t>(count));
        milp.actualYields().matEls.reserve(static_cast<std::size_t>(count));
        colSol.reserve(static_cast<std::size_t>(nrus));
        updSol.reserve(static_cast<std::size_t>(nrus));
    }
    // Sole writer of the coefficient list, which keeps the three vectors and Elems at the same
    // length.
    const auto append = [&](int row, int col, double value) {
        milp.actualYields().idxR.push_back(row);
        milp.actualYields().idxC.push_back(col);
        milp.actualYields().matEls.push_back(value);
        ++milp.actualYields().Elems;
    };

    SoilNutrientAgent seasonAgent;
    seasonAgent.agentId = getAgentID();
    seasonAgent.catchment = getCatchmentID();
    seasonAgent.messageId = FarmsteadID;
    seasonAgent.sectorId = getSectorID();
    seasonAgent.modelAgentId = FarmsteadID;
    seasonAgent.numberOfPlots = NumberOfPlots;
    seasonAgent.plotsPerType = &plotsPerType;
    for (int m = 0; m < nrus; ++m) {
        std::vector<SelectedActivity>& entries = selected[static_cast<std::size_t>(m)];
        const int n = static_cast<int>(entries.size());
        // An NRU without selected activities is not simulated: its yields in actYlds and its
        // stover column stay as they are.
        if (n == 0) continue;
        std::vector<SoilNutrientActivity> activitiesOfNru;
        activitiesOfNru.reserve(static_cast<std::size_t>(n));
        for (const SelectedActivity& e : entries)
            activitiesOfNru.push_back({e.activity, e.column, getTspcColOp(e.activity, m), e.area});
        const int stoverColumn = getStoverColumn(m);
        // The stover level has to be read before the season, since the result overwrites the same
        // column afterwards. A stover column must exist, while a negative manure column simply
        // means an amount of 0.
        const double stover = milp.umf()[column(stoverColumn, "getStoverColumn")];
        const int manureColumn = getManureColumn();
        const double M = manureColumn >= 0 ? milp.umf()[column(manureColumn, "getManureColumn")] : 0.0;
        crpMixNRU cmNRU =
            runSoilNutrientSeasonOfNru(soil, parcelList, m, activitiesOfNru, stover, M, seasonAgent, runSettings);

        // The season's result vectors follow the order in which the activities were passed, so
        // position k means the same activity in cmNRU and in entries.
        for (int k = 0; k < n; ++k) {
            SelectedActivity& e = entries[static_cast<std::size_t>(k)];
            const auto K = static_cast<std::size_t>(k);
            const double y = cmNRU.yield[K];
            // The table takes the yield as the model gives it, without the registry factors of a
            // permanent crop; those enter only the production and the coefficients.
            actYlds[static_cast<std::size_t>(e.activity)][static_cast<std::size_t>(m)] = {y, cmNRU.stoverYield[K]};
            // A permanent crop in the plan must be backed by a plantation in the registry, as its
            // factors are read from that row. If there is none, the assets are printed and the run
            // ends with an error.
            if (e.objectID != -1) {
                e.registryRow = findRegistryRowOfObject(e.objectID);
                if (e.registryRow == -1) {
                    printAssets(-1);
                    fail(
                        "Error agent[%d]: Found %f in LP column[%d]\nwhich corresponds to investment "
                        "object[%d]\nAgent, "
                        "however, does not have this object in registry\n",
                        FarmsteadID, cmNRU.area[K], e.column, e.objectID);
                }
            }
            const std::vector<double>* registry =
                e.registryRow != -1 ? &dkult_reg[static_cast<std::size_t>(e.registryRow)] : nullptr;
            if (!coefficients) {
                const std::size_t out = column(cmNRU.outputColumn[K], "getTspcColOp");
                // Adds, because activities may share an output column. A yield of 4 on an area of
                // 2.5 gives 10 for an annual crop, and 8 for a permanent crop with a registry
                // factor of 0.8.
                milp.umf()[out] += registry != nullptr ? y * (*registry)[5] * cmNRU.area[K] : cmNRU.area[K] * y;
            } else {
                const int yieldRow = getTspcRoYLD(e.activity, m);
                const int stoverRow = getTspcRoYSM(e.activity, m);
                if (registry != nullptr) {
                    // Yields enter the matrix with a negative sign. With a yield of 4 and registry
                    // values [5] = 0.8 and [9] = 0.1, the yield row gets -3.2 and the row after it
                    // -0.4. The stover row is still written, with 0, so that no older coefficient
                    // remains in force there.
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
            milp.umf()[static_cast<std::size_t>(stoverColumn)] = cmNRU.stoverAmount;
        } else {
            // In coefficient mode the stover levels are gathered and set in one call after the
            // last NRU.
            colSol.push_back(stoverColumn);
            updSol.push_back(cmNRU.stoverAmount);
        }
    }

    // Skipped in production mode, where Elems is -1 and the stover is already in place, and also
    // when no activity was selected.
    if (milp.actualYields().Elems > 0) setSolutionValues(static_cast<int>(colSol.size()), colSol.data(), updSol.data());

    if (runSettings.getTestFlag(TestFlag::YieldsAroundEstimation)) writeYieldsBySoil(before);
    // Has to follow the loop over the NRUs, as the estimate starts from the actual yields entered
    // there.
    estimateYieldsOfMissingCrops();
    if (runSettings.getTestFlag(TestFlag::YieldsAroundEstimation)) writeYieldsBySoil(after);
}

// Books the harvest row by row from the crop-water data. makeCropWaterYields computes the stress
// and yield factors first and then calls this method. The indices are stored as doubles in the
// matrix and cast back to int.
void agentF::computeCropWaterProduction() {
    for (int i = 0; i < waterAccount.getCropWaterData().getRows(); ++i) {
        const int activity = static_cast<int>(waterAccount.getCropWaterData().getValue(i, 0));
        const int c = static_cast<int>(waterAccount.getCropWaterData().getValue(i, 2));
        const int p = static_cast<int>(waterAccount.getCropWaterData().getValue(i, 3));
        const int type = static_cast<int>(waterAccount.getCropWaterData().getValue(i, 6));
        const double kr = waterAccount.getCropWaterData().getValue(i, 15);

        // Costs come from the template's cash row for irrigation types 1 and 5, and from the
        // registry row of the plantation for types 2 and 6. Any other type is an error.
        double costs = 0.0;
        if (type == 1 || type == 5) {
            costs = getValueInOrigMatrix(getRowCash(), c);
        } else if (type == 2 || type == 6) {
            const int r = findRegistryRowOfLpColumn(c);
            if (r == -1)
                fail("Error: Agent[%d] cannot find crop-water data for colLP[%d] in 'dkult_reg'\n", FarmsteadID, c);
            costs = dkult_reg[static_cast<std::size_t>(r)].at(7);
        } else {
            fail("Error: Agent[%d] with non-valid irrigation type[%d] in LP column[%d]\n", FarmsteadID, type, c);
        }

        if (activity < 0 || static_cast<std::size_t>(activity) >= expCropWaterYields.size())
            fail("Error: Agent[%d] holds no expected yield of crop-water activity[%d]\n", FarmsteadID, activity);
        const CropWaterHarvest h = computeCropWaterHarvest(waterAccount.getCropWaterData(), i,
                                                           expCropWaterYields[static_cast<std::size_t>(activity)]);
        // Costs enter with a negative sign: costs of 300 are stored as -300.
        if (kr < 0.5) milp.zrow().at(static_cast<std::size_t>(c)) = -costs;
        // A negative index means that the row has no price column; its yield is still recorded
        // below. The harvest is added to what the column holds, and setOutputOfAllCropsToZero is
        // what takes the planned output out of these columns.
        if (p >= 0) {
            milp.checkVectorIndex(p, milp.umf().size(), "column", "price column of the crop-water data");
            milp.umf()[static_cast<std::size_t>(p)] += h.actualTotal;
        }
        // Grows the table on demand and marks the new entries with -1 as unknown. If several rows
        // have the same activity, the yield of the last one stays.
        if (static_cast<std::size_t>(activity) >= actCropWaterYields.size())
            actCropWaterYields.resize(static_cast<std::size_t>(activity) + 1, -1.0);
        actCropWaterYields[static_cast<std::size_t>(activity)] = h.actualYield;
        waterAccount.recordHarvest(i, h, costs);
    }
}
