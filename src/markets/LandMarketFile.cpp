#include "markets/LandMarketFile.h"

void readLandMarketParameters() {}
