// Values by content type that pass between the farm household's crop
// activities, its plots and the maps: monthly irrigation values per crop
// activity onto the plots, and values read from the plots (yields) back
// into the household's yield tables.
#include <string>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"

void agentF::clearCropMixTemps() {
    for (auto& mix : cropMixAgent) mix->clearTemp();
}

double agentF::getActivityValueByContent(int content, int /*activity*/, int priority, int /*month*/) const {
    if (content != 46 && content != 47) {
        fail("Error in <assignToCropMixClassTemp_ByContentType>\n");
    }
    // Entries without irrigation priority group receive no water.
    if (priority == -1) return 0.0;
    fail(
        "Error in <assignToCropMixClassTemp_ByContentType>\nagent[%d] holds no irrigation shares of priority group "
        "[%d] in this build\n",
        FarmsteadID, priority);
}

void agentF::assignToCropMixClassTemp_ByContentType(int content, int month) {
    clearCropMixTemps();
    for (auto& mix : cropMixAgent)
        for (int j = 0; j < mix->getNumberOfActivities(); ++j)
            mix->setValueInTemp_withCropIndex(
                content, j, getActivityValueByContent(content, mix->getCropActivity(j), mix->getPriority(j), month));
}

void agentF::transferCropMixToParcels(int content, int month) {
    for (const auto& mix : cropMixAgent) parcelList.writeCropMixValuesToMap(*mix, content, month);
}

void agentF::readMonthlyContentIntoCropMixes(int content, int month) {
    for (auto& mix : cropMixAgent) parcelList.readMonthlyContentIntoCropMix(*mix, content, month);
}

void agentF::readContentIntoCropMixes(int content) {
    for (auto& mix : cropMixAgent) parcelList.readContentIntoCropMix(*mix, content);
}

void agentF::processReceivedDataInCropMixes(int content) {
    if (content != 100) {
        fail("Error agent[%d] in <processReceivedDataInCropMixes>\nProcessing of '%s' not yet implemented\n",
                        FarmsteadID, getContentName(content).c_str());
    }
    for (const auto& mix : cropMixAgent)
        for (int j = 0; j < mix->getNumberOfActivities(); ++j) {
            if (mix->getArea(j) < 1e-6) continue;
            const double v = mix->getValueFromTemp_withCropIndex(content, j);
            int crop = -1;
            int nru = -1;
            if (!findNruOfLpColumn(mix->getLpColumn(j), crop, nru)) continue;
            if (crop < 0 || nru < 0 || static_cast<std::size_t>(crop) >= actYlds.size() ||
                static_cast<std::size_t>(nru) >= actYlds[static_cast<std::size_t>(crop)].size())
                continue;
            actYlds[static_cast<std::size_t>(crop)][static_cast<std::size_t>(nru)].first = v;
        }
}
