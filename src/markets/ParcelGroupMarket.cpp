/*
 * Collects offers of parcel groups and works out who wins each and at what price. Adding an offer
 * only marks the list as unsorted; the sort waits until beginOffers is called. Results are
 * computed from the bids on request and leave the offer in place.
 */
#include "markets/ParcelGroupMarket.h"

#include <algorithm>

void parcelGroupMarket::addOffer(parcelGroup* group, int ownerId, double reservePrice) {
    offers.emplace_back(group, ownerId, reservePrice);
    // Adding to the deque invalidates iterators, so positions taken earlier must be fetched again
    // through beginOffers.
    sorted = false;
}

parcelGroupMarket::Position parcelGroupMarket::beginOffers() {
    if (!offers.empty() && !sorted) sortOffers();
    return offers.begin();
}

void parcelGroupMarket::sortOffers() {
    // Stable, so that groups of equal size keep the order in which they were
    // offered and runs repeat.
    std::stable_sort(offers.begin(), offers.end(), parcelGroupOffer::largerGroupFirst);
    sorted = true;
}

std::pair<int, double> parcelGroupMarket::auctionResultOf(const parcelGroupOffer& offer) {
    for (auto it = offers.begin(); it != offers.end(); ++it)
        if (it->sameOffer(offer)) return auctionResult(it);
    return {-1, 0.0};
}

std::pair<int, double> parcelGroupMarket::auctionResult(Position at) {
    const auto [winner, highest] = at->getHighestBid();
    if (winner == -1) return {-1, 0.0};
    const double reserve = at->getReservePrice();
    if (reserve > highest) return {-1, 0.0};
    const auto [second, secondPrice] = at->getSecondHighestBid();
    // Bids of 100 and 80 give 90; a single bid of 100 against a reserve of 60 gives 80.
    const double price = second == -1 ? (highest + reserve) / 2.0 : (highest + secondPrice) / 2.0;
    return {winner, price};
}
