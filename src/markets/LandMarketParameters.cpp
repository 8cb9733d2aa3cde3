#include "markets/LandMarketParameters.h"

namespace {
int LMASSETS_WITH_LAND = 0;  // default when the file does not give it
}

int getAssetsWithLand() { return LMASSETS_WITH_LAND; }
void setAssetsWithLand(int value) { LMASSETS_WITH_LAND = value; }
