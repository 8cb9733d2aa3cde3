// The water rights that go with one plot when it changes hands.
#pragma once
#include <utility>
#include <vector>

// Water rights of one plot: per inflow of the sector (inflow ID, share);
// share -1 means none.
using PlotWaterRights = std::vector<std::pair<int, double>>;
