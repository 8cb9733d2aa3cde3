// The parcel-group market of a sector: the price an auction reaches from the
// bids and the reserve price, the order of the offers, and the association's
// auction of the offered groups among the farm households near each group
// with the contract and the rent sums of a group won.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "landscape/parcelGroup.h"
#include "landscape/tevraPlotCell.h"
#include "markets/AgentUserAssociation.h"
#include "markets/ParcelGroupMarket.h"
#include "utilities/TimeHandler.h"

namespace {

using Result = std::pair<int, double>;

// The highest bid must reach the reserve, otherwise the result is agent -1 at 0. Two bids give
// their mean as the price, a single bid its mean with the reserve. Once there is a second bid the
// reserve only decides whether anyone wins, so the price can end below it: 80 and 100 against a
// reserve of 95 give (100 + 80) / 2 = 90.
TEST(ParcelGroupMarketTest, ThePriceLiesBetweenTheTwoHighestBidsOrTheOnlyBidAndTheReserve) {
    struct Case {
        const char* what;
        std::vector<Result> bids;  // (agent, bid) in order of arrival
        double reserve;
        Result expected;
    };
    const Case cases[] = {
        {"one bid above the reserve", {{3, 100.0}}, 60.0, {3, 80.0}},
        {"second bid pulls the price up to the reserve", {{3, 100.0}, {4, 90.0}}, 95.0, {3, 95.0}},
        {"only the highest bid meets the reserve", {{4, 80.0}, {3, 100.0}}, 95.0, {3, 90.0}},
        {"the highest bid below the reserve", {{3, 100.0}, {4, 90.0}}, 120.0, {-1, 0.0}},
        {"a highest bid equal to the reserve wins", {{3, 95.0}}, 95.0, {3, 95.0}},
        {"a bid of 0 is a bid", {{3, 0.0}}, 0.0, {3, 0.0}},
        {"below a negative reserve", {{3, 0.0}}, -10.0, {3, -5.0}},
        {"no bid", {}, -10.0, {-1, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parcelGroupMarket market(0, 1);
        market.addOffer(nullptr, 9, c.reserve);
        auto at = market.beginOffers();
        for (const auto& [agentId, price] : c.bids) market.addBidAt(at, agentId, price);
        // The pairs are compared with ==, so a new case needs a mean that a double holds exactly.
        EXPECT_EQ(market.auctionResult(at), c.expected);
        EXPECT_EQ(market.auctionResultOf(*at), c.expected);
    }
}

TEST(ParcelGroupMarketTest, OffersComeLargestFirstAndTheAuctionConsumesThem) {
    // Plots and groups are owned here and handed on as plain pointers. In this order of
    // declaration the market is destroyed first, then the groups, then the plots, so nothing is
    // left pointing at a destroyed object.
    std::vector<std::unique_ptr<tevraPlotCell>> plots;
    std::vector<std::unique_ptr<parcelGroup>> groups;
    for (int size : {1, 3, 2, 3}) {
        groups.push_back(std::make_unique<parcelGroup>(settings(), 0, 0, 0, 1, 0, 0.0));
        for (int k = 0; k < size; ++k) {
            // The group is pushed before its plots, so groups.size() runs from 1 to 4 and gives
            // each group a row of its own.
            plots.push_back(std::make_unique<tevraPlotCell>(k, static_cast<int>(groups.size()), 0, 1));
            groups.back()->addPlot(plots.back().get());
        }
    }
    parcelGroupMarket market(0, 1);
    for (const auto& g : groups) market.addOffer(g.get(), 0, 10.0);
    std::vector<parcelGroup*> order;
    for (auto it = market.beginOffers(); it != market.endOffers(); ++it) order.push_back(it->getParcelGroup());
    // Equal sizes keep the order in which they were offered.
    EXPECT_EQ(order, (std::vector<parcelGroup*>{groups[1].get(), groups[3].get(), groups[2].get(), groups[0].get()}));
    // The copy has to be taken before the removal; it serves below to ask for an offer the market
    // has given up.
    const parcelGroupOffer gone = *market.beginOffers();
    auto next = market.removeOffer(market.beginOffers());
    EXPECT_EQ(next->getParcelGroup(), groups[3].get());
    EXPECT_EQ(market.auctionResultOf(gone), (Result{-1, 0.0}));  // no longer held
    market.removeFirstOffer();
    market.clearOffers();  // nothing to clear: the auction empties the market
    // Of the four offers one went through removeOffer and one through removeFirstOffer;
    // clearOffers leaves the other two in place.
    EXPECT_EQ(market.getNumberOfOffers(), 2);
}

// ---- The association's auction ------------------------------------------------------

// Bidders with fixed bids by map id; each transfer is logged and the group
// taken over as the agent list would (owner id kept, user set).
class FakeBidders : public ParcelGroupAgents {
public:
    std::map<int, ParcelGroupBid> byMapId;
    std::vector<std::string> transfers;
    std::vector<int> ownersChecked;
    // Makes a transfer fail after it has been logged, so a test can tell a refused transfer from
    // one that was not tried.
    bool refuse = false;
    // An id without an entry and the owner of the group both get a default-constructed bid, which
    // the auction has to take as no bid.
    ParcelGroupBid bidForParcelGroup(int mapId, int, int, int ownerId, parcelGroup&, int stage) override {
        EXPECT_EQ(stage, 0);
        const auto it = byMapId.find(mapId);
        if (it == byMapId.end() || it->second.agentId == ownerId) return {};
        return it->second;
    }
    bool transferParcelGroupRentedOut(int ownerId, int userId, parcelGroup& group, double rent) override {
        transfers.push_back(std::to_string(group.getId()) + ": " + std::to_string(ownerId) + " -> " +
                            std::to_string(userId) + " at " + std::to_string(rent));
        if (refuse) return false;
        group.setUser(userId);
        return true;
    }
    void checkOwnerOfOffer(int ownerId) override { ownersChecked.push_back(ownerId); }
};

// The third field is the number shown on screen, so agent 5 appears there as Agent 105 while
// transfers use the 5.
ParcelGroupBid bidOf(int agentId, double value) { return {true, agentId, 100 + agentId, value}; }

class ParcelGroupAuctionTest : public testsupport::FreshRunTest {
protected:
    void SetUp() override {
        // The mode must be set before the association is built, because it decides at construction
        // whether there is a parcel-group market.
        s().setLandmMdl(4);
        s().setTypen(2);
        s().setPlotSize(0.5);
        landMarketParameters.standardLandRent = {200.0, 300.0};
        landMarketParameters.BID_MAXDISTANCE = 2;
        association = std::make_unique<AgentUserAssociation>(-1, 0, 1, settings(), globalTimeHandler, worldLookup(),
                                                             currentRandomStream());
        // The search logs its arguments and returns mapIds whatever the place. The last function
        // shifts column and row by different amounts, so a swap of the two would show in the
        // printed centroid.
        association->setParcelGroupMarketLinks(
            &bidders,
            [this](int row, int col, int radius, int content) {
                searches.push_back({row, col, radius, content});
                return mapIds;
            },
            [](int col, int row) {
                return std::pair<int, int>{col + 100, row + 200};
            });
    }
    // These parameters are global, so the values set by one test would otherwise reach the next.
    void TearDown() override { landMarketParameters = LandMarketParameters{}; }
    // A group of the landowner (AgentID 0) on the plots (col, row, soil).
    parcelGroup* group(const std::vector<std::vector<int>>& cells) {
        groups.push_back(std::make_unique<parcelGroup>(settings(), 0, 0, 0, 1, 0, 0.0));
        for (const auto& c : cells) {
            plots.push_back(std::make_unique<tevraPlotCell>(c[0], c[1], 0, 1));
            plots.back()->setSoilType(c[2]);
            groups.back()->addPlot(plots.back().get());
        }
        return groups.back().get();
    }
    FakeBidders bidders;
    std::vector<int> mapIds;
    std::vector<std::vector<int>> searches;
    std::vector<std::unique_ptr<tevraPlotCell>> plots;
    std::vector<std::unique_ptr<parcelGroup>> groups;
    // Declared last and so destroyed first, while the bidders and the vectors used by its links
    // still exist.
    std::unique_ptr<AgentUserAssociation> association;
};

TEST_F(ParcelGroupAuctionTest, AWonGroupIsRentedToTheHighestBidderAndEachPlotCarriesItsShareOfTheRent) {
    // A three-plot group (soils 0, 0, 1; centroid column 11/3, row 16/3 -> 4, 5) and a
    // one-plot group; bidders 5 and 6 near both, 5 bids higher.
    parcelGroup* three = group({{3, 5, 0}, {4, 5, 0}, {4, 6, 1}});
    parcelGroup* one = group({{9, 9, 1}});
    // The small group is offered first, so the order of the transfers below proves the sorting by
    // size.
    association->addParcelGroupOffer(one, 0, 10.0);
    association->addParcelGroupOffer(three, 0, 60.0);
    // Id 7 has no bid: it counts among the 3 potential bidders on screen but does not affect the
    // price.
    mapIds = {5, 6, 7};
    bidders.byMapId = {{5, bidOf(5, 120.0)}, {6, bidOf(6, 90.0)}};
    s().setTestFlag(TestFlag::RentalMarketOnScreen);
    const std::string out = testsupport::capturedStdout([&] { association->facilitateParcelGroupMarket(0); });

    // The larger group first; both go to agent 5 at the mean of 120 and 90.
    ASSERT_EQ(bidders.transfers.size(), 2u);
    EXPECT_EQ(bidders.transfers[0], std::to_string(three->getId()) + ": 0 -> 5 at 105.000000");
    EXPECT_EQ(bidders.transfers[1], std::to_string(one->getId()) + ": 0 -> 5 at 105.000000");
    EXPECT_EQ(searches[0], (std::vector<int>{5, 4, 2, 0}));  // centroid row 5.33 -> 5, column 3.67 -> 4
    EXPECT_EQ(bidders.ownersChecked, (std::vector<int>{0, 0}));
    EXPECT_EQ(association->getParcelGroupMarket()->getNumberOfOffers(), 0);
    // The three-plot group pays 35 a plot: two plots of soil 0, one of soil 1.
    EXPECT_DOUBLE_EQ(association->getRentPaid(0), 70.0);
    // The rented area counts plots and is not scaled by the plot size: two plots of 0.5 give 2.0.
    // The plot size enters only in the average rent below, 70 / (0.5 * 2) = 70.
    EXPECT_DOUBLE_EQ(association->getRentedArea(0), 2.0);
    EXPECT_DOUBLE_EQ(association->getRentPaid(1), 35.0 + 105.0);
    EXPECT_DOUBLE_EQ(association->getRentedArea(1), 2.0);
    association->computeAverageRentsFromParcelGroups();
    EXPECT_DOUBLE_EQ(association->getExpectedRent(0), 70.0 / (0.5 * 2));

    EXPECT_NE(out.find("Starting land market auctions for sector [0][1]:\n\t2 parcels groups offered\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nCollecting bids for parcel group " + std::to_string(three->getId()) +
                       ":\n\tSize:\t\t3\n\tCentroid:\t104,205\n\tReserve Price:\t60.00\n\n3 potential bidders "
                       "identified.\nAgent 105 bids 120.00 for parcel group " +
                       std::to_string(three->getId()) + "\n\nAgent 106 bids 90.00"),
              std::string::npos)
        << out;
}

TEST_F(ParcelGroupAuctionTest, GroupsWithoutABidAtTheReserveStayWithTheirOwner) {
    parcelGroup* g = group({{1, 1, 0}});
    association->addParcelGroupOffer(g, 0, 130.0);
    mapIds = {5, 0};
    // If the owner's 500 counted, it would clear the reserve of 130. Without it the one bid left
    // is 120, which falls short.
    bidders.byMapId = {{5, bidOf(5, 120.0)}, {0, bidOf(0, 500.0)}};  // the owner itself never bids
    s().setTestFlag(TestFlag::RentalMarketOnScreen);
    const std::string out = testsupport::capturedStdout([&] { association->facilitateParcelGroupMarket(0); });
    EXPECT_TRUE(bidders.transfers.empty());
    EXPECT_NE(out.find("Parcel group " + std::to_string(g->getId()) + " not rented out\n"), std::string::npos) << out;
    EXPECT_DOUBLE_EQ(association->getRentedArea(0), 0.0);
    EXPECT_DOUBLE_EQ(association->getExpectedRent(0), 200.0);  // never rented: the standard rent

    // A transfer the agent list refuses counts no rent.
    association->addParcelGroupOffer(g, 0, 10.0);
    bidders.refuse = true;
    testsupport::capturedStdout([&] { association->facilitateParcelGroupMarket(0); });
    // The one logged transfer shows that the 120 cleared the reserve of 10; the rent is booked
    // only if the transfer then reports success.
    EXPECT_EQ(bidders.transfers.size(), 1u);
    EXPECT_DOUBLE_EQ(association->getRentedArea(0), 0.0);

    // No offer: only the start line.
    const std::string empty = testsupport::capturedStdout([&] { association->facilitateParcelGroupMarket(0); });
    // The zero also shows that an auction drops its offers even when a group found no taker or its
    // transfer was refused.
    EXPECT_EQ(empty, "Starting land market auctions for sector [0][1]:\n\t0 parcels groups offered\n");
}

TEST_F(ParcelGroupAuctionTest, TheBiddersAreTheUsersOfThePlotsWhenTheDistanceCountsFromThePlots) {
    for (int fromPlot : {0, 1}) {
        landMarketParameters.LMCALC_MAXDISTANCE_FROM_PLOT = fromPlot;
        searches.clear();
        association->addParcelGroupOffer(group({{1, 1, 0}}), 0, 0.0);
        // With mapIds empty nobody bids, but the search still runs and its fourth argument tells
        // which map was asked.
        association->facilitateParcelGroupMarket(0);
        ASSERT_EQ(searches.size(), 1u);
        EXPECT_EQ(searches[0][3], fromPlot == 0 ? 0 : 8);  // farm map or user map
    }
}

TEST_F(ParcelGroupAuctionTest, AnEmptyGroupOnTheMarketStopsTheRun) {
    parcelGroup* g = group({});
    // Offering an empty group is accepted; the error comes when the auction asks for its centroid.
    association->addParcelGroupOffer(g, 0, 0.0);
    EXPECT_EQ(testsupport::fatalMessageOf([&] { association->facilitateParcelGroupMarket(0); }),
              "Error: Requesting centroid of empty parcel group " + std::to_string(g->getId()) + "\n");
}

TEST_F(ParcelGroupAuctionTest, OnlyModeFourHasAParcelGroupMarket) {
    s().setLandmMdl(3);
    // Built after the switch to mode 3. The fixture's association was built under mode 4 and keeps
    // its market, as the last check shows.
    AgentUserAssociation plots(-1, 0, 1, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    EXPECT_EQ(plots.getParcelGroupMarket(), nullptr);
    plots.addParcelGroupOffer(nullptr, 0, 1.0);  // ignored
    // No links were set on this association, so the call has to return before it needs one.
    plots.facilitateParcelGroupMarket(0);
    EXPECT_NE(association->getParcelGroupMarket(), nullptr);
}

}  // namespace
