// Planting the farm household's crop mixes on its own plots: whole plots by
// priority, then one more plot for the largest remainders while plots of
// their key are free, then fallow on every plot left empty.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

#include "agents/farm/agentF.h"
#include "agents/shared/CropMixPlanting.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"

void agentF::assignCropActivitiesToParcels() {
    cropPlan.plantOnPlots(parcelList, FarmsteadID, [this](int key) { return getActivityIdOfZeroLaborActivity(key); });

    if (runSettings.getTestFlag(TestFlag::CropMixCorrection)) {
        writeCropMixesToFile(cropMixTestFile("AgentCropMix_assigned.tst"));
        const std::string path = cropMixTestFile("AgentParcelList.tst");
        const OutputFile file(path, "w");
        if (!file) {
            failWriting("Error when writing %s\n", path.c_str());
        }
        for (const tevraPlotCell* p = parcelList.getFirstPlot(); p != nullptr; p = p->getNextPlot())
            p->printToFile(file.get());
        writeCropMixParcelsToFile(cropMixTestFile("AgentParcelList_assigned.tst"));
    }
    checkHasCropInCropMixes(true);
    checkEveryParcelHasCrop();
}

void agentF::putEmptyParcelsToFallow() {
    for (int i = 0; i < cropPlan.size(); ++i) {
        const int key = cropPlan.mix(i).getSoilType();
        putEmptyParcelsOfTypeToFallow(key, i, getActivityIdOfZeroLaborActivity(key));
    }
}

void agentF::putEmptyParcelsOfTypeToFallow(int key, int mixIndex, int activityId) {
    putEmptyPlotsOfKeyToFallow(runSettings, parcelList, key, mixIndex, activityId, FarmsteadID);
}

void agentF::checkHasCropInCropMixes(bool expected) const { cropPlan.checkHasCrop(expected); }

void agentF::checkEveryParcelHasCrop() const {
    for (const tevraPlotCell* p = parcelList.getFirstPlot(); p != nullptr; p = p->getNextPlot())
        if (!p->get_hasCrop()) {
            fail("Error: no crop assigned to parcel[%d][%d] of agent[%d]\n", p->getRow(), p->getCol(), FarmsteadID);
        }
}

void agentF::writeParcelContentToSectors(int content) {
    for (tevraPlotCell* p = parcelList.getFirstPlot(); p != nullptr; p = p->getNextPlot()) {
        warnOfPlotOutsideSector(*p, getCatchmentID(), getSectorID(), FarmsteadID);
        // The plot is the cell of its own sector's landscape, so the content
        // it holds is already on that sector's map.
        (void)content;
    }
}
