// Values by content type that pass between the farm household's crop
// activities, its plots and the maps: monthly irrigation values per crop
// activity onto the plots (the share of its priority group's demand met,
// content 46, and the irrigation height, content 47), values read from the
// plots (yields, content 100, or content 46) back into the household's
// yield tables, and the month's plant-share weighted water of its crop-water
// rows.
#include <algorithm>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "agents/shared/CropMixPlanting.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "crops/CropWater.h"
#include "landscape/SectorLinks.h"
#include "utilities/TimeHandler.h"
#include "water/IrrigationMethod.h"

void agentF::clearCropMixTemps() {
    cropPlan.clearTemps();
}

// Content 46 yields the supply share of the activity's priority group in that month; content 47
// yields the gross water demand times IRRIGFACTOR(2) times that share. Priority -1 means no group:
// the share table is not read and both contents come out as 0. Other contents fail at once.
double agentF::getActivityValueByContent(int content, int activity, int priority, int month) const {
    if (content != 46 && content != 47) fail("Error in <assignToCropMixClassTemp_ByContentType>\n");
    const auto shareOfGroup = [&]() { return waterAccount.getIpgSupplyShare().getValue(priority, month); };
    if (content == 46) return priority == -1 ? 0.0 : shareOfGroup();
    const MatrixDouble* demand = parcelList.getSectorLinks().getGrossWaterDemandMatrix();
    if (demand == nullptr) fail("Error: agent[%d] without the crop-water climate of its sector\n", FarmsteadID);
    double v = demand->getValue(activity, month) * runSettings.IRRIGFACTOR(2);
    const double share = priority == -1 ? 0.0 : shareOfGroup();
    // A share of -1 leaves the demand unscaled instead of turning it negative. With a scaled
    // demand of 80, a share of 0.5 gives 40, a share of -1 gives 80, and priority -1 (share 0)
    // gives 0.
    if (share != -1.0) v *= share;
    // Heights below 1e-6, negative ones included, are cut to exactly 0.
    return v < 1e-6 ? 0.0 : v;
}

// Clears the temporary values first, then stores one value per activity slot j of each mix. The
// mix index i must equal the soil type that the crop-water model gives the activity, otherwise the
// run stops.
void agentF::assignToCropMixClassTemp_ByContentType(int content, int month) {
    clearCropMixTemps();
    for (int i = 0; i < cropPlan.size(); ++i) {
        crpMixClass& mix = cropPlan.mix(i);
        for (int j = 0; j < mix.getNumberOfActivities(); ++j) {
            const int activity = mix.getCropActivity(j);
            mix.setValueInTemp_withCropIndex(content, j,
                                             getActivityValueByContent(content, activity, mix.getPriority(j), month));
            // The crop mixes are those of the crop-water model: one per soil type.
            if (cropWaterModel().getSoilTypeOfActivity(activity) != i)
                fail("Error in <assignToCropMixClassTemp_ByContentType>\n");
        }
    }
}

void agentF::transferCropMixToParcels(int content, int month) {
    cropPlan.writeValuesToPlots(parcelList, content, month);
}

void agentF::readMonthlyContentIntoCropMixes(int content, int month) {
    cropPlan.readMonthlyContent(parcelList, content, month);
}

void agentF::readContentIntoCropMixes(int content) {
    cropPlan.readContent(parcelList, content);
}

// Takes the temporary values of the mixes into the yield tables: content 46 goes to
// actCropWaterYields by crop activity, content 100 to actYlds by crop and NRU, both found through
// the mix slot.
void agentF::processReceivedDataInCropMixes(int content) {
    if (content != 46 && content != 100)
        fail("Error agent[%d] in <processReceivedDataInCropMixes>\nProcessing of '%s' not yet implemented\n",
             FarmsteadID, runSettings.getContentName(content).c_str());
    for (const auto& mix : cropPlan.all())
        for (int j = 0; j < mix->getNumberOfActivities(); ++j) {
            // A slot without area is passed over, so its table entry keeps the earlier value.
            if (mix->getArea(j) < 1e-6) continue;
            const double v = mix->getValueFromTemp_withCropIndex(content, j);
            if (content == 46) {
                const int a = mix->getCropActivity(j);
                if (a < 0) continue;
                // The table grows on demand and gaps are filled with -1, the mark for no value.
                // With 3 entries and activity 5 it grows to 6, and entries 3 and 4 hold -1.
                if (static_cast<std::size_t>(a) >= actCropWaterYields.size())
                    actCropWaterYields.resize(static_cast<std::size_t>(a) + 1, -1.0);
                actCropWaterYields[static_cast<std::size_t>(a)] = v;
                continue;
            }
            int crop = -1;
            int nru = -1;
            // The LP column leads back to the crop and NRU. Unlike the crop-water table, actYlds
            // is not grown here: pairs outside its size are skipped.
            if (!findNruOfLpColumn(mix->getLpColumn(j), crop, nru)) continue;
            if (crop < 0 || nru < 0 || static_cast<std::size_t>(crop) >= actYlds.size() ||
                static_cast<std::size_t>(nru) >= actYlds[static_cast<std::size_t>(crop)].size())
                continue;
            // Sets the yield alone; the second half of the pair, the stover yield, stays as it
            // was.
            actYlds[static_cast<std::size_t>(crop)][static_cast<std::size_t>(nru)].first = v;
        }
}

void agentF::interpretCropMixTemps(int content) {
    interpretDataRetrieved(content,
                           cropPlan.tempValuesByActivity(content, getNumberOfModelCropActivities()));
}

// The index in values is the crop activity. The shorter of the model's activity count and the
// vector bounds the loop, so a short vector leaves the remaining activities untouched.
void agentF::interpretDataRetrieved(int content, const std::vector<double>& values) {
    const int n = std::min(getNumberOfModelCropActivities(), static_cast<int>(values.size()));
    for (int i = 0; i < n; ++i) {
        if (content != 46)
            fail("Error in <agentF::interpretDataRetrieved>\nCannot interpret data %s\n", runSettings.getContentName(content).c_str());
        const double v = values[static_cast<std::size_t>(i)];
        // -1 stands for no value, so an activity without data keeps its earlier yield.
        if (v == -1.0) continue;
        if (static_cast<std::size_t>(i) >= actCropWaterYields.size())
            actCropWaterYields.resize(static_cast<std::size_t>(i) + 1, -1.0);
        actCropWaterYields[static_cast<std::size_t>(i)] = v;
    }
}
