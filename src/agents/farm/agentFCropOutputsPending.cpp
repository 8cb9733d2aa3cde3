// The yield table and crop-water writers that the harvest step calls under
// its test flags. The result tables and the crop-water outputs of the farm
// household give them their file layouts; until those land they write
// nothing.
#include <cstdio>

#include "agents/farm/agentF.h"

void agentF::writeAllCropWaterDataToFile() {}
void agentF::appendCropWaterYields() {}
