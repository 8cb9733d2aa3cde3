// The user association's parcel-group market (land-market mode 4): the
// landowner's offers, the auction of each group among the farm households
// near it, and the contract of a group won.
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "kernel/WorldLookup.h"
#include "landscape/parcelGroup.h"
#include "markets/AgentUserAssociation.h"
#include "water/sector.h"

// Auctions the parcel groups offered in one sector and books the rents that result. Offers are
// queued first; the auction pass then visits them one by one, gathers bids from agents near the
// group's centre, removes the offer and signs a contract if there is a winner. A contract adds to
// the rent and area sums per soil type. The agent list, cell search and map position come from the
// links set here when present, otherwise from the world and its sector, so links must be set
// before the auctions run.
void AgentUserAssociation::setParcelGroupMarketLinks(ParcelGroupAgents* agents, CellsWithinRadius cells,
                                                     CatchmentPosition position) {
    groupAgents = agents;
    groupCells = std::move(cells);
    groupPosition = std::move(position);
}

// May return null when the world has no list for the catchment, so callers check before use.
ParcelGroupAgents* AgentUserAssociation::parcelGroupAgents() const {
    if (groupAgents != nullptr) return groupAgents;
    return world.parcelGroupAgents(catchmentIndex);
}

void AgentUserAssociation::addParcelGroupOffer(parcelGroup* group, int ownerId, double reservePrice) {
    if (groupMarket) groupMarket->addOffer(group, ownerId, reservePrice);
}

void AgentUserAssociation::facilitateParcelGroupMarket(int afterPlanning) {
    if (!groupMarket) return;
    const bool t42 = runSettings.getTestFlag(TestFlag::RentalMarketOnScreen);
    std::FILE* bids = t42 ? parcelGroupBidsFile() : nullptr;
    if (t42)
        std::printf("Starting land market auctions for sector [%d][%d]:\n\t%lu parcels groups offered\n",
                    catchmentIndex, sectorIndex, static_cast<unsigned long>(groupMarket->getNumberOfOffers()));
    ParcelGroupAgents* agents = parcelGroupAgents();
    const sector* sec = world.getSector(catchmentIndex, sectorIndex);
    const int radius = getBidMaxDistance();
    // The bidders are the farm households on the plots around the group, or,
    // with the distance counted from the plots used, the users of those plots.
    const int content = getCalcMaxDistanceFromPlot() != 0 ? 8 : 0;
    // The pass empties the market: each round ends by removing its offer, and the iterator that
    // returns leads to the next one.
    auto at = groupMarket->beginOffers();
    while (at != groupMarket->endOffers()) {
        parcelGroup* group = at->getParcelGroup();
        const int ownerId = at->getOwnerId();
        const auto [meanCol, meanRow] = group->getCentroid();
        // The centre is rounded to the nearest cell, halves away from zero: a mean column of 12.5
        // gives 13.
        const int col = static_cast<int>(std::lround(meanCol));
        const int row = static_cast<int>(std::lround(meanRow));
        if (t42) {
            // Used for output only; the search for bidders below keeps the sector's own column and
            // row.
            const auto [x, y] = groupPosition    ? groupPosition(col, row)
                                : sec != nullptr ? std::pair<int, int>{sec->toGlobalColumn(col), sec->toGlobalRow(row)}
                                                 : std::pair<int, int>{col, row};
            const auto size = static_cast<unsigned long>(group->getNumberOfPlots());
            std::printf(
                "\nCollecting bids for parcel group %d:\n\tSize:\t\t%lu\n\tCentroid:\t%d,%d\n\tReserve "
                "Price:\t%0.2f\n\n",
                group->getId(), size, x, y, at->getReservePrice());
            if (bids != nullptr)
                std::fprintf(bids,
                             "- ParcelGroup: %d\n  Size: %lu\n  CenterX: %d\n  CenterY: %d\n  ReservePrice: %0.2f\n",
                             group->getId(), size, x, y, at->getReservePrice());
        }
        // Row comes before column here, the reverse of the position call above.
        const std::vector<int> mapIds = groupCells       ? groupCells(row, col, radius, content)
                                        : sec != nullptr ? sec->getCellsWithinRadius(row, col, radius, content)
                                                         : std::vector<int>{};
        if (t42) {
            std::printf("%d potential bidders identified.\n", static_cast<int>(mapIds.size()));
            if (bids != nullptr) std::fprintf(bids, "  NumBidders: %d\n", static_cast<int>(mapIds.size()));
        }
        std::vector<std::pair<int, double>> listed;
        for (const int mapId : mapIds) {
            if (agents == nullptr) break;
            const ParcelGroupBid bid =
                agents->bidForParcelGroup(mapId, catchmentIndex, sectorIndex, ownerId, *group, afterPlanning);
            if (!bid.bids) continue;
            // The market stores the agent's id, which the contract later needs to find the tenant;
            // the farmstead id serves only the printed and written lists.
            groupMarket->addBidAt(at, bid.agentId, bid.value);
            if (t42) {
                std::printf("Agent %d bids %0.2f for parcel group %d\n\n", bid.farmsteadId, bid.value, group->getId());
                listed.emplace_back(bid.farmsteadId, bid.value);
            }
        }
        if (t42 && bids != nullptr) {
            std::fprintf(bids, "  Bids: \n");
            for (const auto& [farmstead, value] : listed)
                std::fprintf(bids, "    - Agent : %d\n      Bid : %0.2f\n", farmstead, value);
        }
        // Read before the offer is removed, because the iterator is replaced in the next step.
        // Owner and group were copied out at the start of the round for the same reason.
        const auto [winner, price] = groupMarket->auctionResult(at);
        at = groupMarket->removeOffer(at);
        if (agents != nullptr) agents->checkOwnerOfOffer(ownerId);
        if (winner != -1) {
            createRentalContractForParcelGroup(winner, group, price);
            if (t42 && bids != nullptr) std::fprintf(bids, "  RentedOut: 1\n");
        } else if (t42) {
            std::printf("Parcel group %d not rented out\n", group->getId());
            if (bids != nullptr) std::fprintf(bids, "  RentedOut: 0\n");
        }
    }
}

void AgentUserAssociation::createRentalContractForParcelGroup(int tenantId, parcelGroup* group, double price) {
    const int plots = group->getNumberOfPlots();
    // An empty group has no rent to share out, and the division by the plot count below would
    // fail.
    if (plots == 0) return;
    // The plots of the group, read before they change hands.
    std::vector<int> soilTypes;
    soilTypes.reserve(static_cast<std::size_t>(plots));
    for (auto p = group->beginPlots(); p != group->endPlots(); ++p) soilTypes.push_back((*p)->getSoilType());
    ParcelGroupAgents* agents = parcelGroupAgents();
    // A transfer the agent list refused leaves the group where it was: no rent is counted.
    if (agents == nullptr || !agents->transferParcelGroupRentedOut(group->getOwner(), tenantId, *group, price)) return;
    // The price covers the whole group and is split evenly. A price of 300 for four plots of soil
    // types 0, 0, 2 and 2 books 75 per plot, so types 0 and 2 each gain 150 in rent and 2 plots.
    for (const int t : soilTypes) {
        addRentPaid(t, price / plots);
        addRentedArea(t, 1.0);
    }
}

// Null unless openRentalMarketFiles has opened the bids file and it is still open. The association
// keeps ownership, so callers must not close it.
std::FILE* AgentUserAssociation::parcelGroupBidsFile() const { return bidsFile.get(); }
