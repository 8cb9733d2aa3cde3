#include "crops/CropGrowthHandler.h"

CropGrowthHandler* cropGrowthHandler = nullptr;
