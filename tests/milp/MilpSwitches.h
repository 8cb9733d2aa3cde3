// The model switches that change the layout of a MILP file, set all off or
// all on; shared by the MILP tests and the MILP targets of the fuzz harness.
#pragma once
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"

inline void setMilpSwitches(bool on) {
    SettingsHandler& s = settings();
    s.setSpeclMdl(on ? 5 : 0);
    s.setPermcMdl(on ? 1 : 0);
    s.setCropgMdl(on ? 1 : 0);
    s.setTypen(2);
    s.setNumberNru(2);
    s.setWithIrrigation(on ? 1 : 0);
    s.setConsMdl(on ? 1 : 0);
    s.setYieldMdl(on ? 1 : 0);
    s.setProducerOrganization(on ? 1 : 0);
    s.setNumUserDefinedLandscapeParameters(on ? 1 : 0);
    s.setLandmMdl(on ? 2 : 0);
    setAssetsWithLand(on ? 1 : 0);
}
