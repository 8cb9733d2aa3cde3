// The zero-labour (fallow) activity of a soil type or NRU of an agent that
// plans crops on its own plots (farm household, other-farms agent), looked
// up in the agent's crop-growth model: 1 crop-soil, 2 crop-water,
// 3 external. The agents differ only in what they do for the other models
// and in how they fetch a model (fetching stops the run when the agent has
// none); a model is fetched only when the look-up needs it.
#pragma once

#include <functional>

class CropMorva;
class CropSoil;
class CropWater;
class p_liste;

struct CropGrowthModels {
    std::function<const CropSoil&()> soil;
    std::function<const CropWater&()> water;
    std::function<const CropMorva&()> external;
};

// The identifier of the fallow activity of `key` (not -1) under model 1, 2
// or 3; -1 under model 1 when the NRU has no main soil type.
int zeroLaborActivityId(int model, int key, const p_liste& parcels, const CropGrowthModels& models);

// The LP column of the fallow activity of `key` (not -1) under model 1, 2 or
// 3; under model 1 tspcColumn gives it from the NRU's main soil type (-1 when
// the NRU has none).
int zeroLaborLpColumn(int model, int key, const p_liste& parcels, const CropGrowthModels& models,
                      const std::function<int(int soilType)>& tspcColumn);

// The priority group of the fallow activity of `key` (not -1) under the
// external crop model.
int zeroLaborPriority(int key, const CropMorva& external);
