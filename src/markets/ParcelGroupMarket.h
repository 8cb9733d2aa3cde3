// The parcel-group market of one sector (land-market mode 4): the offers of
// whole parcel groups with the bids collected for each, and the price an
// auction of one offer reaches.
#pragma once
#include <deque>
#include <utility>

#include "markets/LandAuctionRecords.h"

class parcelGroup;

class parcelGroupMarket {
public:
    using Offers = std::deque<parcelGroupOffer>;
    using Position = Offers::iterator;

    parcelGroupMarket(int catchmentIndex, int sectorIndex) : catchmentIndex(catchmentIndex), sectorIndex(sectorIndex) {}
    ~parcelGroupMarket() = default;

    void addOffer(parcelGroup* group, int ownerId, double reservePrice);
    // The first offer; the offers are sorted first (largest groups first)
    // when they are not.
    Position beginOffers();
    Position endOffers() { return offers.end(); }
    int getNumberOfOffers() const { return static_cast<int>(offers.size()); }
    void addBidAt(Position at, int agentId, double price) { at->addBid(agentId, price); }
    void addBidTo(parcelGroupOffer& offer, int agentId, double price) { offer.addBid(agentId, price); }
    // The result of the offer held by the market with the same offer id;
    // (-1, 0.0) when the market holds none.
    std::pair<int, double> auctionResultOf(const parcelGroupOffer& offer);
    // (AgentID of the winner, price) or (-1, 0.0) when the group is not
    // rented: no bid, or the highest bid below the reserve price. The price
    // lies halfway between the two highest bids, or between the only bid and
    // the reserve price.
    std::pair<int, double> auctionResult(Position at);
    void sortOffers();
    // The auction consumes the offers: nothing is left to clear.
    void clearOffers() {}
    Position removeOffer(Position at) { return offers.erase(at); }
    void removeFirstOffer() {
        if (!offers.empty()) offers.pop_front();
    }

    int getCatchmentIndex() const { return catchmentIndex; }
    int getSectorIndex() const { return sectorIndex; }

private:
    int catchmentIndex;
    int sectorIndex;
    Offers offers;
    bool sorted = true;
};
