// Writing a farm household into the shared template for its production
// problem, also the base of the marketing and consumption problems: the
// shared first steps, the adult-labour binaries, consumption, attributes,
// expected yields and water, and empty investment columns.
#include <cstdio>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "households/hh_list.h"
#include "milp/mpPrbl.h"

int agentF::copyLPdataPrdMode(int integerSets) {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
        std::printf("\n\n--------------------------------------------------------\n");
        std::printf("\t  Agent[%d]: copyLPdataPrdMode", FarmsteadID);
        std::printf("\n\n\n");
    }
    copyCommonLPdata();
    mpPrbl& t = milp.milpTemplate();

    copyPlantations(false);

    if (runSettings.getSpeclMdl() == 4) setSymbolicObjectsInLP();

    if (runSettings.getLivstMdl() == 1 && herd.getNumUnits() > 0) copyHerdPrdMode();

    if (getFixLabor() == 1) {
        if (getLabSpans() > 1) {
            fail("Error[%d]: fixing adult labor only implemented for 1 labor span\n", getLabSpans());
        }
        t.fixLaborBinaries(household.getTotLabCapAdultsSex0(PopulationID),
                           household.getTotLabCapAdultsSex1(PopulationID));
    }
    if (runSettings.getConsMdl() == 1) copyConsCoeff(household.getActNtrReq(0));
    copyAttributesYieldsAndWater();
    clearInvestmentColumns();
    return integerSets;
}
