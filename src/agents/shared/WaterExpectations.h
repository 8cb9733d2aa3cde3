// Expectations that the farm household and the other-farms agent form alike:
// the forms of expectation applied to one value, and the bounds of a month's
// expected and actual water supply.
#pragma once

class SettingsHandler;

// The form of expectation applied to an expected value e with its actual
// value a: 0 keeps e, 1 takes a, 2 and 3 move e by lambda towards a; false
// for an unknown form.
bool applyExpectationForm(int form, double lambda, double& e, double a);

// The agent whose monthly water values are kept within the LP range, as the
// warning of a value set to 0 names it.
struct WaterHolder {
    const char* kind;  // "household", "other-farms agent"
    int agentId;
    int logId;  // the id its log entries give it (a household's farmstead)
    int catchment;
    int sector;
};

// The monthly water values kept within the LP range; each gets its own
// warning once per run.
enum class MonthlyWater { NetInflow, ExpectedNetInflow, ReturnFlowSupply, ExpectedReturnFlowSupply };
inline constexpr int kMonthlyWaterKinds = 4;

// A monthly water value outside [0, the LP upper bound] is logged by
// `format` (the holder's log id, month, value, bound) and set to 0. The
// first such value of each kind in a run is also warned of, naming the
// agent, its sector and the irrigation month (from 0, as the tables count).
void clampMonthlyWaterToLpRange(const SettingsHandler& runSettings, double& value, const WaterHolder& holder,
                                MonthlyWater what, int month, const char* format);

// The end of month m's water supply expectation of an agent: the expected
// return flows shown under test flag 51, then the expected and actual net
// supply and return flows kept within the LP range.
void boundWaterSupplyExpectation(const SettingsHandler& runSettings, const WaterHolder& holder, int m,
                                 double& expectedNet, double& net, double& expectedExternal, double& external);
