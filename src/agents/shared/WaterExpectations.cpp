#include "agents/shared/WaterExpectations.h"

#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"

bool applyExpectationForm(int form, double lambda, double& e, double a) {
    switch (form) {
        case 0: return true;
        case 1: e = a; return true;
        case 2:
        case 3: e += lambda * (a - e); return true;
        default: return false;
    }
}

void clampMonthlyWaterToLpRange(const SettingsHandler& runSettings, double& value, int agentId, int month,
                                const char* format) {
    const double bound = runSettings.getLpUpperBound();
    if (value < 0.0 || value > bound) {
        warn(format, agentId, month, value, bound);
        value = 0.0;
    }
}

void boundWaterSupplyExpectation(const SettingsHandler& runSettings, int agentId, int m, double& expectedNet,
                                 double& net, double& expectedExternal, double& external) {
    if (runSettings.getTestFlag(TestFlag::CanalRoutingDetails)) {
        std::printf("\n-----------------------------");
        std::printf("\n    test51 --> erw_Ext_i for month[%d]\n", m);
        std::printf("[%f]\t", expectedExternal);
    }
    clampMonthlyWaterToLpRange(runSettings, expectedNet, agentId, m,
                               "Debug agent[%d] in <makeWaterSupplyExpectationInMonth>\nerw_N_i[%d] of %f exceeded "
                               "range[%f]\nSet value to zero\n");
    clampMonthlyWaterToLpRange(runSettings, net, agentId, m,
                               "Debug agent[%d] in <makeWaterSupplyExpectationInMonth>\nN_i[%d] of %f exceeded "
                               "range[%f]\nSet value to zero\n");
    clampMonthlyWaterToLpRange(runSettings, expectedExternal, agentId, m,
                               "Error agent[%d] in <makeWaterSupplyExpectationInMonth>\nerw_Ext_i[%d] of %f exceeded "
                               "range[%f]\nSet value to zero\n");
    clampMonthlyWaterToLpRange(runSettings, external, agentId, m,
                               "Error agent[%d] in <makeWaterSupplyExpectationInMonth>\nExt_i[%d] of %f exceeded "
                               "range[%f]\nSet value to zero\n");
}
