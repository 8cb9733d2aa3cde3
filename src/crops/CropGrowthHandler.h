// The program-wide crop growth handler and its sub-models. So far it holds
// what the MILP reader asks of it: the soil-nutrient model's number of crop
// activities.
#pragma once
#include <memory>

// The soil-nutrient (TSPC-type) crop model.
class CropSoil {
public:
    explicit CropSoil(int numberOfCropActivities) : numCropA(numberOfCropActivities) {}
    int getNumberOfCropActivities() const { return numCropA; }

private:
    int numCropA;
};

class CropGrowthHandler {
public:
    CropGrowthHandler() = default;
    CropGrowthHandler(const CropGrowthHandler&) = delete;
    CropGrowthHandler& operator=(const CropGrowthHandler&) = delete;
    // A handler that owned a soil-nutrient model takes its announcement back.
    ~CropGrowthHandler();

    // The sub-model of CROPG_MDL 1; nullptr when it does not exist. Setting
    // it announces its number of crop activities to the MILP file reader.
    CropSoil* getCropSoil() const { return cropSoil.get(); }
    void setCropSoil(std::unique_ptr<CropSoil> model);

private:
    std::unique_ptr<CropSoil> cropSoil;
};

// The one crop growth handler of the run (owned by the region's shared-object
// table); nullptr before it is created.
extern CropGrowthHandler* cropGrowthHandler;
