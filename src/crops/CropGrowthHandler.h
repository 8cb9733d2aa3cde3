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

class CropWater;
class CropPrecipitation;
class CropPotentialETr;
class CropFloodFactor;

class CropGrowthHandler {
public:
    CropGrowthHandler() = default;
    CropGrowthHandler(const CropGrowthHandler&) = delete;
    CropGrowthHandler& operator=(const CropGrowthHandler&) = delete;
    // A handler that owned a soil-nutrient model takes its announcement back.
    ~CropGrowthHandler();

    // Reads the files of the crop model chosen by CROPG_MDL (nothing yet).
    void readInputFiles() {}
    CropWater* getCropWater() const { return nullptr; }
    CropPrecipitation* getCropPrecipitation() const { return nullptr; }
    CropPotentialETr* getCropPotentialETr() const { return nullptr; }
    CropFloodFactor* getCropFloodFactor() const { return nullptr; }
    // Yields of the external crop model (nothing yet).
    void readCropYieldsFromFile(void* /*yields*/, int /*count*/, void* /*a*/, void* /*b*/, void* /*c*/) {}

    // The sub-model of CROPG_MDL 1; nullptr when it does not exist. Setting
    // it announces its number of crop activities to the MILP file reader.
    CropSoil* getCropSoil() const { return cropSoil.get(); }
    void setCropSoil(std::unique_ptr<CropSoil> model);

private:
    std::unique_ptr<CropSoil> cropSoil;
};

// The one crop growth handler of the run (owned by the region, entry
// `cropGrowthHandler` of its shared-object table); nullptr when there is none.
extern CropGrowthHandler* cropGrowthHandler;
