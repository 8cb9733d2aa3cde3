// The landowner's side of a new rental contract.
#include "agents/other/agentL.h"
#include "base/ErrorChannel.h"

// The plot's new tenant now uses it, so the total and the count of its soil type fall together.
// The soilType passed in must be the plot's own, because parzellen is indexed with it.
void agentL::rentOutPlot(int row, int col, const PlotWaterRights* rights, int years, double rent, int renterID,
                         int renterCatchment, int soilType) {
    parcelList.rentOutPlot(row, col, rights, years, rent, renterID, renterCatchment);
    --numberOfPlots;
    --parzellen.at(static_cast<std::size_t>(soilType));
    // Compares the lowered counts with the plot data at once, so that a mismatch stops at this
    // contract.
    if (const int code = checkNumberOfPlots(); code != 0)
        fail("Error in <b_liste::makeAgentUpdateItsRHS>\nAgent[%d] has inconsistent plot data structures[%d]\n",
             getAgentID(), code);
}
