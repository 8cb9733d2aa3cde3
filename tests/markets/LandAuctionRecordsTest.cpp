// Offers and bids, the ordered auction list with its best-bid search, and
// the parcel-group offer with its bids.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "control/RandomNumbers.h"
#include "markets/LandAuctionRecords.h"

using testsupport::capturedStdout;
using testsupport::fatalMessageOf;

namespace {
class LandAuctionRecordsTest : public testsupport::FreshRunTest {};

std::unique_ptr<gebot> record(int agent, int soil, int row, int col, double distance = -1.0, int flag = 0) {
    auto r =
        std::make_unique<gebot>(col, row, soil, agent, 0, distance, std::vector<double>{0.0, 0.0}, PlotWaterRights{});
    r->setFlag(flag);
    return r;
}

std::vector<int> agentsInOrder(const a_liste& list) {
    std::vector<int> out;
    for (const gebot* r : list.records()) out.push_back(r->getAgentId());
    return out;
}
}  // namespace

TEST_F(LandAuctionRecordsTest, ListsKeepTheirOrderAndEqualRecordsGoFirst) {
    a_liste byPosition(3, 0, currentRandomStream());
    byPosition.insertByPosition(record(1, 1, 5, 5));
    EXPECT_EQ(byPosition.getHead()->getAgentId(), 1);  // into an empty list: the head
    byPosition.insertByPosition(record(2, 0, 9, 9));   // smaller soil type: the new head
    byPosition.insertByPosition(record(3, 1, 5, 2));
    byPosition.insertByPosition(record(4, 1, 5, 5));  // equal to agent 1: before it
    byPosition.insertByPosition(record(5, 1, 2, 8));
    EXPECT_EQ(agentsInOrder(byPosition), (std::vector<int>{2, 5, 3, 4, 1}));

    a_liste byKey(3, 0, currentRandomStream());
    byKey.insertByKey(record(1, 0, 0, 0, -1.0, 7));
    byKey.insertByKey(record(2, 0, 0, 0, -1.0, 3));
    byKey.insertByKey(record(3, 0, 0, 0, -1.0, 7));
    byKey.insertByKey(record(4, 1, 0, 0, -1.0, 0));
    EXPECT_EQ(agentsInOrder(byKey), (std::vector<int>{2, 3, 1, 4}));

    // Soil-type walks stop at the end of their soil type.
    EXPECT_EQ(byPosition.firstOfSoilType(0)->getAgentId(), 2);
    EXPECT_EQ(byPosition.nextOfSoilType(0), nullptr);
    EXPECT_EQ(byPosition.firstOfSoilType(2), nullptr);
    EXPECT_EQ(byPosition.findByAgent(4, 1)->getAgentId(), 4);
    EXPECT_EQ(byPosition.findByAgent(4, 0), nullptr);

    // Unlinking during a walk leaves the cursor on the record before.
    gebot* first = byPosition.firstOfSoilType(1);
    gebot* second = byPosition.nextOfSoilType(1);
    std::unique_ptr<gebot> taken = byPosition.unlink(second);
    EXPECT_EQ(taken->getAgentId(), 3);
    EXPECT_EQ(byPosition.nextOfSoilType(1)->getAgentId(), 4);
    EXPECT_EQ(first->getAgentId(), 5);
    EXPECT_EQ(byPosition.getCount(), 4);
    EXPECT_EQ(fatalMessageOf([&] { byPosition.unlink(taken.get()); }),
              "Error in auction list[3][0]: Bid(5, 2) with agent[-1][-1] was not deleted\n");
    EXPECT_EQ(fatalMessageOf([&] { byPosition.unlinkAndDelete(taken.get()); }),
              "Error in auction list[3][0]: Bid(5, 2) with flag[0] was not deleted\n");
}

TEST_F(LandAuctionRecordsTest, StatesWithdrawalsAndDistances) {
    a_liste list(0, 0, currentRandomStream());
    list.insertByPosition(record(1, 0, 0, 0, 4.0));
    list.insertByPosition(record(1, 1, 0, 0, 6.0));
    list.insertByPosition(record(2, 0, 1, 1, 9.0));
    list.insertByPosition(record(7, 0, 2, 2, -2.0));  // a landowner's offer
    EXPECT_DOUBLE_EQ(list.largestOpenDistance(0), 9.0);
    list.findByAgent(2, 0)->setPartner(-3, kRecordFailedForOffer);
    EXPECT_DOUBLE_EQ(list.largestOpenDistance(0), 4.0);
    list.reopenFailedBids(0);
    EXPECT_EQ(list.findByAgent(2, 0)->getPartnerCatchment(), kRecordOpen);
    EXPECT_EQ(list.findByAgent(2, 0)->getPartnerId(), -3);

    list.withdrawAgent(7, 0);  // the landowner's records stay
    list.withdrawAgent(1, 0);
    int withdrawn = 0;
    for (const gebot* r : list.records()) withdrawn += r->getPartnerCatchment() == kRecordWithdrawn ? 1 : 0;
    EXPECT_EQ(withdrawn, 2);
    list.deleteByPartnerCatchment(kRecordWithdrawn);
    EXPECT_EQ(agentsInOrder(list), (std::vector<int>{2, 7}));
    EXPECT_DOUBLE_EQ(list.largestOpenDistance(1), 0.0);

    const std::string out = capturedStdout([&] { list.print(); });
    EXPECT_EQ(out,
              "Sector[0][0] with 2 bids:\n"
              "Bid: agent[2][0] row[1] col[1] type[0] dist[9.000000] partn[-3][-1] flag[0]\n"
              "Bid: agent[7][0] row[2] col[2] type[0] dist[-2.000000] partn[-1][-1] flag[0]\n"
              "End of list\n");
    list.deleteAll();
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(list.getHead(), nullptr);
}

TEST_F(LandAuctionRecordsTest, BestBidBySurplusWithinReach) {
    // Offer at row 10, column 10; bids at the bidders' farmsteads.
    a_liste list(0, 0, currentRandomStream());
    list.insertByPosition(record(1, 0, 10, 13, 3.0));    // distance 3, surplus 0
    list.insertByPosition(record(2, 0, 10, 14, 4.5));    // distance 4, surplus 0.5
    list.insertByPosition(record(3, 0, 13, 14, 5.4));    // distance 5, surplus 0.4
    list.insertByPosition(record(4, 0, 10, 6, 3.0));     // distance 4, surplus -1: never chosen
    list.insertByPosition(record(5, 0, 30, 10, 100.0));  // beyond rowMax: the walk stops
    EXPECT_EQ(list.findBestBid(0, 10, 10, 5, 15, 4.0)->getAgentId(), 2);
    // At maxDistance 4 - 0.01 agent 2 is out of reach; agent 1 has surplus 0,
    // taken with one chance in two.
    int taken = 0;
    for (int i = 0; i < 200; ++i) taken += list.findBestBid(0, 10, 10, 5, 15, 3.99) != nullptr ? 1 : 0;
    EXPECT_GT(taken, 60);
    EXPECT_LT(taken, 140);
    // Nothing in reach.
    EXPECT_EQ(list.findBestBid(0, 10, 10, 5, 15, 1.0), nullptr);
    // A bid that is not open is skipped.
    list.findByAgent(2, 0)->setPartner(-1, kRecordToRemove);
    EXPECT_EQ(list.findBestBid(0, 10, 10, 5, 15, 5.0)->getAgentId(), 3);
}

TEST_F(LandAuctionRecordsTest, EqualSurplusesWinWithEqualChances) {
    // Two bids 2 cells either side of the offer, with the same surplus 3.
    int second = 0;
    a_liste pair(0, 0, currentRandomStream());
    pair.insertByPosition(record(1, 0, 0, 2, 5.0));
    pair.insertByPosition(record(2, 0, 0, 6, 5.0));
    for (int i = 0; i < 400; ++i) second += pair.findBestBid(0, 0, 4, -10, 10, 10.0)->getAgentId() == 2 ? 1 : 0;
    EXPECT_GT(second, 150);
    EXPECT_LT(second, 250);
}

TEST_F(LandAuctionRecordsTest, ParcelGroupOfferBids) {
    parcelGroupOffer a(nullptr, 4, 100.0);
    parcelGroupOffer b(nullptr, 4, 100.0);
    EXPECT_FALSE(a.sameOffer(b));
    EXPECT_TRUE(a.sameOffer(a));
    EXPECT_EQ(a.getSize(), 0);
    EXPECT_EQ(a.getHighestBid(), (std::pair<int, double>{-1, 0.0}));
    a.addBid(11, 50.0);
    EXPECT_EQ(a.getSecondHighestBid(), (std::pair<int, double>{-1, 0.0}));
    a.addBid(12, 80.0);
    a.addBid(13, 80.0);  // equal to agent 12: stays behind it
    EXPECT_EQ(a.getHighestBid(), (std::pair<int, double>{12, 80.0}));
    EXPECT_EQ(a.getSecondHighestBid(), (std::pair<int, double>{13, 80.0}));
}
