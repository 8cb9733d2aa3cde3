// The other-farms agent's crops on its plots: whole plots by priority, the
// leftovers largest first, fallow on what stays empty (the farm household's
// planting, shared), with the checks of the assignment, the rounding of the
// crop mixes to whole plots in coupled runs, and the plots' contents on the
// sector map.
#include <cstdio>

#include "agents/other/agentO.h"
#include "agents/shared/CropMixPlanting.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "landscape/tevraPlotCell.h"

void agentO::clearCropMixesAndParcels() {
    cropPlan.freeAll();
    parcelList.clearCropsOfPlots();
}

void agentO::assignCropsToParcels() {
    cropPlan.plantOnPlots(parcelList, getAgentID(), [this](int key) { return getActivityIdOfZeroLaborActivity(key); });
    if (runSettings.getTestFlag(TestFlag::CropMixCorrection))
        writeCropMixesToFile(testFileName("AgentCropMix_assigned.tst"));
    checkCropFlagsOfCropMixes(true);
    checkAllParcelsHaveCrop();
}

void agentO::checkRoundingLossOfSoil(int key, int mixIndex, double total) {
    cropPlan.checkRoundingLoss(mixIndex, key, total, runSettings.getPlotSize(), getAgentID(),
                               [this](int s, int k, double loss) { putRoundingLossToFallow(s, k, loss); });
}

void agentO::putRoundingLossToFallow(int key, int mixIndex, double loss) {
    if (runSettings.getTestFlag(TestFlag::CropMixCorrection)) {
        warn("Info: Agent[%d] lost %f ha by rounding to be put to fallow[%d]\n", getAgentID(), loss, key);
    }
    const int c = getLpColumnOfZeroLaborActivity(key);
    if (c < 0) return;
    const double area = cropPlan.addLossToFallow(mixIndex, c, loss, runSettings.getPlotSize(),
                                                 {[this, key] { return getActivityIdOfZeroLaborActivity(key); },
                                                  [this, key] { return getPriorityOfZeroLaborActivity(key); }});
    setActivityLevel(c, area);
}

void agentO::putEmptyParcelsToFallow() {
    for (int i = 0; i < cropPlan.size(); ++i) {
        const int key = cropPlan.mix(i).getSoilType();
        putEmptyParcelsOfSoilToFallow(key, i, getActivityIdOfZeroLaborActivity(key));
    }
}

void agentO::putEmptyParcelsOfSoilToFallow(int key, int mixIndex, int activityId) {
    putEmptyPlotsOfKeyToFallow(runSettings, parcelList, key, mixIndex, activityId, getAgentID());
}

void agentO::checkCropFlagsOfCropMixes(bool flag) const { cropPlan.checkHasCrop(flag); }

void agentO::checkAllParcelsHaveCrop() const {
    for (const tevraPlotCell* p = parcelList.getFirstPlot(); p != nullptr; p = p->getNextPlot())
        if (!p->get_hasCrop()) fail("Error: no crop assigned to parcel of agent[%d]\n", getAgentID());
}

void agentO::writeParcelContentToSectorMap(int content) {
    for (tevraPlotCell* p = parcelList.getFirstPlot(); p != nullptr; p = p->getNextPlot())
        warnOfPlotOutsideSector(*p, getCatchmentID(), getSectorID(), getAgentID());
    // Each plot is the cell of its own sector's landscape, so its content is
    // on that sector's map already.
    (void)content;
}

double agentO::getAverageParcelContent(int content) const { return parcelList.getAverageContent(content); }
