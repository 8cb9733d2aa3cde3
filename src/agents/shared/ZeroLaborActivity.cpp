/*
 * Finds the fallow activity through whichever crop-growth model the agent uses, each with its own
 * chain of look-ups from the key to the result. Models are fetched through callbacks inside the
 * branch that needs them, and any model number other than 1 or 2 takes the external branch.
 */
#include "agents/shared/ZeroLaborActivity.h"

#include "crops/CropMorva.h"
#include "crops/CropSoil.h"
#include "crops/CropWater.h"
#include "landscape/p_liste.h"

int zeroLaborActivityId(int model, int key, const p_liste& parcels, const CropGrowthModels& models) {
    switch (model) {
        case 1: {
            const int t = parcels.getMainTypeInNRU(key);
            // The type is tested before models.soil() is called, so an NRU without a main type
            // fetches no model.
            return t == -1 ? -1 : models.soil().getZeroLaborActivity(t);
        }
        case 2: {
            const CropWater& w = models.water();
            // Goes by way of the plan: key to LP column, then column to activity index.
            return w.getActivityIndexOfLpColumn(w.getLpColumnOfZeroLaborActivity(key));
        }
        default: {
            const CropMorva& m = models.external();
            return m.getInfoOnCropActivity(m.getMorvaArrayIndexForZeroLaborActivity(key)).getCropActivityId();
        }
    }
}

int zeroLaborLpColumn(int model, int key, const p_liste& parcels, const CropGrowthModels& models,
                      const std::function<int(int soilType)>& tspcColumn) {
    switch (model) {
        case 1: {
            const int t = parcels.getMainTypeInNRU(key);
            return t == -1 ? -1 : tspcColumn(t);
        }
        case 2: return models.water().getLpColumnOfZeroLaborActivity(key);
        default: {
            const CropMorva& m = models.external();
            // The column belongs to an activity on one NRU, so the key is needed twice: for the
            // internal index and for the record.
            return m.getInfoOnNruActivity(m.getMorvaInternalIndexForZeroLaborActivity(key), key).getLpColumn();
        }
    }
}

int zeroLaborPriority(int key, const CropMorva& external) {
    return external.getInfoOnCropActivity(external.getMorvaArrayIndexForZeroLaborActivity(key)).getPriorityGroup();
}
