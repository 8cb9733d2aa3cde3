// The parcel list's offers and bids in the plot rental market: records of
// one plot handed to the user association of the agent's sector.
#include <memory>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "landscape/p_liste.h"
#include "markets/AgentUserAssociation.h"
#include "markets/LandAuctionRecords.h"
#include "region/GlobalPointers.h"
#include "region/agent.h"

namespace {
AgentUserAssociation* associationOf(const agent* a) {
    return a == nullptr ? nullptr : globalPointers.getUserAssociation(a->getCatchmentID(), a->getSectorID());
}
}  // namespace

void p_liste::offerPlotForRentOut(int soilType, const std::vector<double>& waterValues,
                                  const PlotWaterRights& rights) {
    if (cursor == nullptr) fail("Error in plot list[%d][%d]: no plot for rent-out\n", agentID(), catchmentID());
    AgentUserAssociation* assoc = associationOf(owningAgent);
    if (assoc == nullptr) return;
    assoc->addRentOutOffer(std::make_unique<gebot>(cursor->getCol(), cursor->getRow(), soilType, agentID(),
                                                   catchmentID(), -1.0, waterValues, rights));
}

void p_liste::postRentInBid(int soilType, double bidValue, std::vector<double> waterValues,
                            const PlotWaterRights& rights) {
    for (double& w : waterValues) w = -1.0;
    AgentUserAssociation* assoc = associationOf(owningAgent);
    if (assoc == nullptr) return;
    const int col = getFarmsteadCol();
    const int row = getFarmsteadRow();
    assoc->addRentInBid(
        std::make_unique<gebot>(col, row, soilType, agentID(), catchmentID(), bidValue, std::move(waterValues), rights));
}

void p_liste::offerLandownerParcels(const std::vector<double>& waterValues, const PlotWaterRights& rights) {
    const int sectorIdx = owningAgent != nullptr ? owningAgent->getSectorID() : -1;
    if (getTestFlag(TestFlag::RentalMarketOnScreen)) {
        std::printf("Sector[%d][%d]: List of %d landowner parcels\n", sectorIdx, catchmentID(), numPlots);
        printAllPlots();
    }
    if (firstPlot == nullptr) fail("Error in plot list[%d][%d]: no plot for rent-out\n", agentID(), catchmentID());
    AgentUserAssociation* assoc = associationOf(owningAgent);
    if (assoc == nullptr) return;
    for (const tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot())
        assoc->addRentOutOffer(std::make_unique<gebot>(p->getCol(), p->getRow(), p->getSoilType(), agentID(),
                                                       catchmentID(), -2.0, waterValues, rights));
}
