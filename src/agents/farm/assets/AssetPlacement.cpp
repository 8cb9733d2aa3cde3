// Assets that occupy capacity on plots, spread over the household's plots
// with free capacity.
#include <string>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "landscape/tevraPlotCell.h"

void agentF::placeAssetOnPlots(const std::string& status, int objectID, double PP, double n, double self, double i,
                               int Age, int layer, double capacityPerUnit, int canBeAttachedToRentedPlot) {
    double remaining = n;
    while (remaining > 1e-6) {
        const auto [rest, plot] =
            parcelList.getRemainingAssetDemand(remaining, layer, capacityPerUnit, canBeAttachedToRentedPlot);
        if (plot == nullptr || remaining - rest <= 0.0)
            fail(
                "Error when assigning asset of type %d to agent %d [%d]: No plot with sufficient capacity!\n"
                "(Remaining size of investment good: %.4f)\n",
                objectID, FarmsteadID, getAgentID(), rest);
        addAssetToInventory(status, objectID, Age, plot->getCol(), plot->getRow(), PP, remaining - rest, self, i,
                            capacityPerUnit, 1, layer);
        remaining = rest;
    }
}
