// Parameters of the land and water rental market, read from the scenario's
// land-market parameter file. So far: LMASSETS_WITH_LAND (above 0 the
// farm-household MILP file carries the plot-capacity table).
#pragma once

int getAssetsWithLand();
void setAssetsWithLand(int value);
