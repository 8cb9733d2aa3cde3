#include "crops/CropGrowthHandler.h"

#include "milp/TspcCropActivities.h"

CropGrowthHandler* cropGrowthHandler = nullptr;

CropGrowthHandler::~CropGrowthHandler() {
    if (cropSoil) setTspcCropActivityCount(-1);
}

void CropGrowthHandler::setCropSoil(std::unique_ptr<CropSoil> model) {
    cropSoil = std::move(model);
    setTspcCropActivityCount(cropSoil ? cropSoil->getNumberOfCropActivities() : -1);
}
