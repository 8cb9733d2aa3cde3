/*
 * Reads the farm-household MILP template under temporarily changed model switches and keeps it in
 * the fixture, so that repeated calls share one object.
 */
#include "crops/CropTestSupport.h"

#include "base/LandMarketParameters.h"
#include "milp/TspcCropActivities.h"
#include "utilities/TimeHandler.h"

namespace croptest {

const mpPrbl* CropTest::farmTemplate() {
    // Moving farm out, as addCropWaterHandler does, leaves it null, and a further call would read
    // the file again.
    if (!farm) {
        // The template's layout follows the model switches of the MILP tests.
        SettingsHandler& st = s();
        // Basic data may have set these four, for example cropg to 2, so they get their earlier
        // values back; the other switches end at fixed values.
        const int cropg = st.getCropgMdl(), typen = st.getTypen(), nru = st.getNumberNru();
        const int irrigation = st.getWithIrrigation();
        st.setSpeclMdl(5);
        st.setPermcMdl(1);
        st.setCropgMdl(1);
        st.setTypen(2);
        st.setNumberNru(2);
        st.setWithIrrigation(1);
        st.setConsMdl(1);
        st.setYieldMdl(1);
        st.setProducerOrganization(1);
        st.setNumUserDefinedLandscapeParameters(1);
        st.setLandmMdl(2);
        setAssetsWithLand(1);
        setTspcCropActivityCount(2);
        farm = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0);
        farm->LP_readInputFromFile(testsupport::dataPath("milp/farm_on.dat"), 1);
        setTspcCropActivityCount(-1);
        st.setSpeclMdl(0);
        st.setPermcMdl(0);
        st.setConsMdl(0);
        st.setYieldMdl(0);
        st.setProducerOrganization(0);
        st.setNumUserDefinedLandscapeParameters(0);
        st.setLandmMdl(0);
        setAssetsWithLand(0);
        st.setCropgMdl(cropg);
        st.setTypen(typen);
        st.setNumberNru(nru);
        st.setWithIrrigation(irrigation);
    }
    // The fixture keeps ownership; the pointer stays valid while the object lives, even after the
    // unique_ptr is moved.
    return farm.get();
}

}  // namespace croptest
