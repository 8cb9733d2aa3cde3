/*
 * Moves an expected value towards an actual one, and keeps a month's four water values between 0
 * and the LP upper bound of the settings. The values are passed by reference and changed in place.
 * A value out of range passes through the log, then through a warning whose once-only flags live
 * in the run context, and only then becomes 0.
 */
#include "agents/shared/WaterExpectations.h"

#include <array>
#include <cstdio>
#include <string>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/NumberText.h"
#include "base/RunContext.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"

// An unknown form returns false and leaves e as it was; form 0 leaves it too but returns true, so
// the caller has to look at the result to tell them apart.
bool applyExpectationForm(int form, double lambda, double& e, double a) {
    switch (form) {
        case 0: return true;
        case 1: e = a; return true;
        case 2:
        // With e = 10, a = 20 and lambda = 0.3 the new e is 10 + 0.3 * 10 = 13. A lambda of 0
        // keeps e and a lambda of 1 takes a.
        case 3: e += lambda * (a - e); return true;
        default: return false;
    }
}

// The kinds of monthly water value already warned of in the run.
struct WaterRangeWarnings {
    // Indexed by the value of MonthlyWater, so a new kind also needs a higher kMonthlyWaterKinds
    // and a name in waterName.
    std::array<bool, kMonthlyWaterKinds> given{};
};

namespace {
const char* waterName(MonthlyWater what) {
    switch (what) {
        case MonthlyWater::NetInflow: return "net inflow";
        case MonthlyWater::ExpectedNetInflow: return "expected net inflow";
        case MonthlyWater::ReturnFlowSupply: return "return-flow supply";
        case MonthlyWater::ExpectedReturnFlowSupply: return "expected return-flow supply";
    }
    return "water value";
}

void warnOnceOfWaterSetToZero(const WaterHolder& holder, MonthlyWater what, int month, double value, double bound) {
    bool& given = currentRunContext().waterRange.made().given[static_cast<std::size_t>(what)];
    if (given) return;
    given = true;
    // The farmstead is added only when the log knows the agent by another id, so that the reader
    // can match this warning with the log entries.
    const std::string agent = holder.logId != holder.agentId
                                  ? formatText("%s %d (farmstead %d)", holder.kind, holder.agentId, holder.logId)
                                  : formatText("%s %d", holder.kind, holder.agentId);
    warn(
        "Warning: the %s of %s in sector %d of catchment %d, irrigation month %d, is %s, outside 0 to %s (the "
        "largest number of a MILP, option -U): the run set it to 0. This warning is given once per run for the %s; "
        "the log's entries \"exceeded range\" list every value set to 0\n",
        waterName(what), agent.c_str(), holder.sector, holder.catchment, month, shortestText(value).c_str(),
        shortestText(bound).c_str(), waterName(what));
}
}  // namespace

void clampMonthlyWaterToLpRange(const SettingsHandler& runSettings, double& value, const WaterHolder& holder,
                                MonthlyWater what, int month, const char* format) {
    const double bound = runSettings.getLpUpperBound();
    // Both ends of the range are allowed. A value above the bound is not cut down to it: with a
    // bound of 1000, 1000 stays, while 1000.5 and -0.1 both become 0.
    if (value < 0.0 || value > bound) {
        // The format must take two ints and two doubles in this order. Both messages print the
        // value, so they come before it is overwritten.
        warn(format, holder.logId, month, value, bound);
        warnOnceOfWaterSetToZero(holder, what, month, value, bound);
        value = 0.0;
    }
}

void boundWaterSupplyExpectation(const SettingsHandler& runSettings, const WaterHolder& holder, int m,
                                 double& expectedNet, double& net, double& expectedExternal, double& external) {
    // Printed ahead of the range checks, so the output shows the expected return flow as it came
    // in, even if it is set to 0 below.
    if (runSettings.getTestFlag(TestFlag::CanalRoutingDetails)) {
        std::printf("\n-----------------------------");
        std::printf("\n    test51 --> erw_Ext_i for month[%d]\n", m);
        std::printf("[%f]\t", expectedExternal);
    }
    clampMonthlyWaterToLpRange(runSettings, expectedNet, holder, MonthlyWater::ExpectedNetInflow, m,
                               "Debug agent[%d] in <makeWaterSupplyExpectationInMonth>\nerw_N_i[%d] of %f exceeded "
                               "range[%f]\nSet value to zero\n");
    clampMonthlyWaterToLpRange(runSettings, net, holder, MonthlyWater::NetInflow, m,
                               "Debug agent[%d] in <makeWaterSupplyExpectationInMonth>\nN_i[%d] of %f exceeded "
                               "range[%f]\nSet value to zero\n");
    clampMonthlyWaterToLpRange(runSettings, expectedExternal, holder, MonthlyWater::ExpectedReturnFlowSupply, m,
                               "Error agent[%d] in <makeWaterSupplyExpectationInMonth>\nerw_Ext_i[%d] of %f exceeded "
                               "range[%f]\nSet value to zero\n");
    clampMonthlyWaterToLpRange(runSettings, external, holder, MonthlyWater::ReturnFlowSupply, m,
                               "Error agent[%d] in <makeWaterSupplyExpectationInMonth>\nExt_i[%d] of %f exceeded "
                               "range[%f]\nSet value to zero\n");
}
