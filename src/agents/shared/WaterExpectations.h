// Expectations that the farm household and the other-farms agent form alike:
// the forms of expectation applied to one value, and the bounds of a month's
// expected and actual water supply.
#pragma once

class SettingsHandler;

// The form of expectation applied to an expected value e with its actual
// value a: 0 keeps e, 1 takes a, 2 and 3 move e by lambda towards a; false
// for an unknown form.
bool applyExpectationForm(int form, double lambda, double& e, double a);

// A monthly water value outside [0, the LP upper bound] is logged by
// `format` (agent, month, value, bound) and set to 0.
void clampMonthlyWaterToLpRange(const SettingsHandler& runSettings, double& value, int agentId, int month,
                                const char* format);

// The end of month m's water supply expectation of an agent: the expected
// return flows shown under test flag 51, then the expected and actual net
// supply and return flows kept within the LP range.
void boundWaterSupplyExpectation(const SettingsHandler& runSettings, int agentId, int m, double& expectedNet,
                                 double& net, double& expectedExternal, double& external);
