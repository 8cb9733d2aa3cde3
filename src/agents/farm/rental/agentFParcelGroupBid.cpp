// The farm household in the parcel-group market (land-market mode 4): its
// willingness to pay for a parcel group, valued with its own planning
// problem without and with the group, and its side of groups rented in,
// handed back and sold.
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "kernel/RentalMarketAgents.h"
#include "kernel/WorldLookup.h"
#include "milp/mpPrbl.h"

namespace {
// Width of the band around 0 that counts as numerical noise: a gain inside it becomes 0, and one
// below it draws a warning.
constexpr double kTiny = 1e-6;

// The objective of the stage's problem solved once more; false when the
// solve failed and the objective is a forced solution's.
bool solveStage(agentF& f, int stage, double& objective) {
    // The solve status doubles as the failure signal. It is set to 0 before the solve, and a value
    // still 0 afterwards means success. The earlier status is then put back, so a successful trial
    // solve leaves no trace in it; after a failure the new status stays for others to read.
    const int before = f.getLastLpSolved();
    f.milpLink().setLastLpSolved(0);
    switch (stage) {
        case 0: objective = f.investPlanAndKeepObjective(0); break;
        case 1: objective = f.producPlanAndKeepObjective(0); break;
        case 2: objective = f.consumPlanAndKeepObjective(0); break;
        case 3: objective = f.marketPlanAndKeepObjective(0); break;
        // An unlisted stage runs no solve; it yields 0 and counts as solved, because the status
        // stays 0.
        default: objective = 0.0; break;
    }
    const bool solved = f.getLastLpSolved() == 0;
    if (solved) f.milpLink().setLastLpSolved(before);
    return solved;
}
}  // namespace

// Values the group as the difference between two solves of the same stage, one with the
// household's present capacities and one with the group's land, assets and free capacities added.
// The baseline is kept and reused until its known flag is cleared. A result of -1 reports a failed
// solve, while 0 means that the group is worth nothing to the household. All changes to right-hand
// sides must go through raise, or they would outlast the bid.
double agentF::decideOnBidForParcelGroup(parcelGroup* group, int stage) {
    const int classes = getNumberOfLandClasses();
    const int first = getFirstLandRow();
    // Decides how land rows are indexed below: by NRU for crop models 1 and 3 unless the NRU
    // assignment type is 1, otherwise by soil type.
    const bool byNru =
        (runSettings.getCropgMdl() == 1 || runSettings.getCropgMdl() == 3) && runSettings.getTypeNruAssign() != 1;
    if (!rental.isBaselineTargetValueKnown()) {
        std::printf("\n %08d\tAgent calculates baseline target value for land market\n", FarmsteadID);
        double baseline = 0.0;
        // Leaving here is possible without restoring anything, since no right-hand side has been
        // raised yet. The baseline stays unknown, so the next call tries it again.
        if (!solveStage(*this, stage, baseline)) return -1.0;
        rental.setBaselineTargetValue(baseline);
        rental.setBaselineTargetValueKnown(true);
    }

    // Every right-hand side the group changes, with the value it had.
    std::vector<std::pair<int, double>> saved;
    // A row may be raised repeatedly. Row 5 at 10, raised by 2 and then by 3, leaves the records
    // 10 and 12; undoing them from the back sets 12 and finally 10.
    auto raise = [&](int row, double add) {
        saved.emplace_back(row, getRHS(row));
        setRHS(row, getRHS(row) + add);
    };
    const std::vector<int> count = group->countPlotsPerSoilType();
    const auto plotsOfType = [&](int t) {
        return t >= 0 && static_cast<std::size_t>(t) < count.size() ? count[static_cast<std::size_t>(t)] : 0;
    };
    // Land: the number of plots is added, not their area.
    if (!byNru) {
        for (int t = 0; t < classes; ++t) raise(first + t, plotsOfType(t));
    } else {
        // Several soil types may share an NRU; their plots then add up in one row through repeated
        // raises.
        for (int s = 0; s < static_cast<int>(count.size()); ++s)
            if (plotsOfType(s) != 0) raise(first + parcelList.getLastNRUOfSoilType(s), plotsOfType(s));
    }

    // Capacities of the assets attached to the group.
    const int rows = getNumberOfRows();
    for (const auto& [userAgentId, userInventoryId] : collectParcelGroupAssets(*group)) {
        if (userAgentId < 0) {
            printParcelGroupAssets(*group);
            fail(
                "Error in <agentF::decideOnBidForParcelGroup>: Asset attached to parcel group %d has invalid "
                "userAgentId [%d]\n",
                group->getId(), userAgentId);
        }
        const RentalMarketAgents* list = services.world().rentalMarketAgents(getCatchmentID());
        agent* user = list != nullptr ? list->getAgentByID(userAgentId) : nullptr;
        // An asset whose user can't be found, or whose user is neither of type 0 nor of type 1,
        // adds no capacity to the valuation.
        if (user == nullptr || (user->getAgentType() != 0 && user->getAgentType() != 1)) continue;
        if (user->getAgentType() == 1 && dynamic_cast<agentF*>(user) == nullptr)
            fail("Error: 'decideOnBidForParcelGroup' dynamic_cast to agentF failed\n");
        if (user->getAgentType() == 0 && dynamic_cast<agentL*>(user) == nullptr)
            fail("Error: 'decideOnBidForParcelGroup' dynamic_cast to agentF failed\n");
        // The inventory number counts in the user's inventory, so object and units are asked of
        // the user; the capacity data of that object then come from this household's own
        // investment objects.
        const int objectID = user->getAssetObjectID(userInventoryId);
        const double units = user->getAssetUnits(userInventoryId);
        const investmentObject& object = record(findInvestmentObject(objectID));
        const int row = object.LpCapacity;
        const double add = object.RhsValue == 0.0 ? 0.0 : object.RhsValue * units;
        // A row of -1 marks an object without a capacity row; rows beyond the problem are skipped
        // as well.
        if (row != -1 && row < rows) raise(row, add);
    }

    // Free plot capacity of the group, and its land in the remaining-duration rows.
    const mpPrbl& t = milp.milpTemplate();
    for (int j = 0; j < t.getNumberPlotCapacitiesToLP(); ++j)
        if (t.getPlotCapacityWithRented(j) != 0)
            raise(t.getPlotCapacityRow(j),
                  getParcelGroupFreeCapacity(*group, t.getPlotCapacityLayer(j), t.getPlotCapacityWithRented(j)));
    for (int j = 0; j < t.getNumberRemDurationConstraints(); ++j) {
        // A constraint asking for a longer duration than the bid offers gets no land from the
        // group: at a bid of 5 years a minimum of 5 counts, a minimum of 10 doesn't.
        if (t.getRemDurationMinDuration(j) > getBidDuration()) continue;
        const int landClass = t.getRemDurationSoilTypeOrNru(j);
        int plots = 0;
        if (!byNru) {
            plots = plotsOfType(landClass);
        } else {
            for (int s = 0; s < static_cast<int>(count.size()); ++s)
                if (parcelList.getLastNRUOfSoilType(s) == landClass) plots += plotsOfType(s);
        }
        raise(t.getRemDurationRow(j), plots);
    }

    std::printf("\n %08d\tAgent calculates WTP for parcel group %d\n", FarmsteadID, group->getId());
    double value = 0.0;
    // The result is checked only after the restore below, so that a failed solve also leaves the
    // original right-hand sides behind.
    const bool solved = solveStage(*this, stage, value);
    // Back to the values before the bid, the first recorded value of a row last.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) setRHS(it->first, it->second);
    if (!solved) return -1.0;

    double gain = value - rental.getBaselineTargetValue();
    if (gain < -kTiny) {
        warn("Info for agentF[%d]: Negative shadow price of %f\n", FarmsteadID, gain);
    }
    if (runSettings.getDistCosts() > 0.0) {
        const auto [meanCol, meanRow] = group->getCentroid();
        // The centroid is cut to whole cells before the distance is taken. From a farmstead at 10,
        // 10 a centroid of 13.7, 14.2 becomes 13, 14 and the distance 5; at a distance cost of 2
        // the gain falls by 10.
        const int cx = static_cast<int>(meanCol);
        const int cy = static_cast<int>(meanRow);
        const float dx = static_cast<float>(getFarmsteadX() - cx);
        const float dy = static_cast<float>(getFarmsteadY() - cy);
        const float d = std::sqrt(dx * dx + dy * dy);
        gain -= runSettings.getDistCosts() * static_cast<double>(d);
    }
    if (gain > -kTiny && gain < kTiny) gain = 0.0;
    return FarmRentalPosition::parcelGroupBidOfGain(gain, group->updateTypicalRent());
}

// ---- Groups rented in, handed back and sold ------------------------------------------

void agentF::releaseRentedPlot(tevraPlotCell* plot) {
    // Rented assets are handed back while the plot is still in the parcel list; then the plot
    // leaves the list, and dropPlot follows for its soil type.
    returnRentedAssetsOfPlots(plot);
    parcelList.takeOutPlot(plot);
    dropPlot(plot->getSoilType(), nullptr);
}

void agentF::givePermanentCropPlotAway(tevraPlotCell* plot) {
    removeWaterRightsOfPlot(nullptr);
    const double units = getAssetUnitsOfClass(plot->getSoilType(), 1);
    // Takes away one plot's worth of units, or the odd remainder if there is one. With plot size
    // 2, 7.5 units lose 1.5 and 8 units lose 2, because a remainder under 0.1 counts as whole
    // plots.
    const double rest = std::fmod(units, runSettings.getPlotSize());
    disinvestAssetUnits(plot->getSoilType(), std::fabs(rest) < 0.1 ? runSettings.getPlotSize() : rest);
}

void agentF::exitWithFarmsteadSold() {
    // An exit decision already taken keeps its code; -11 is set just for a household that had
    // none.
    if (ExitDecision == 0) ExitDecision = -11;
}

void agentF::recountPlots() {
    updatePlotsPerType();
    updatePlotsByCropModel();
}
