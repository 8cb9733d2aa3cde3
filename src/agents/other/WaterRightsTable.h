// The water-rights table of a landowner or other-farms agent: one row per
// inflow (inflow id, share); a row whose id is -1 is free for reuse, except the
// last one, which is never taken as a free row.
#pragma once

#include "landscape/SectorLinks.h"
#include "utilities/MatrixDouble.h"

// Adds a share to the inflow's row, taking a free row or a new one when the
// inflow has none.
void addToWaterRightsTable(MatrixDouble& table, int inflowID, double share);
// The rights that go with one of the agent's plots: each inflow's share
// divided by the number of plots; unused entries are (-1, -1.0).
void copyWaterRightsTablePerPlot(const MatrixDouble& table, int numberOfPlots, PlotWaterRights& record);
