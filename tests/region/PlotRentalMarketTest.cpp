// The plot rental market of a sector: offers matched with bids at the
// owners' minimum and bidders' maximum rents, deals booked on both sides,
// the re-plan after the auction and the water of rented plots; the agent
// list's water transfer and the farm household's stored minimum offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "RegionTestSupport.h"
#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "base/LandMarketParameters.h"
#include "landscape/tevraPlotCell.h"
#include "markets/AgentUserAssociation.h"
#include "markets/LandAuction.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"

using regiontest::BasicData;
using regiontest::fatalMessageOf;

namespace {

// Agents with fixed valuations: the minimum of each owner and the maximum
// of each bidder (land value; water value 0), and a log of every call.
class FakeAgents : public RentalMarketAgents {
public:
    std::map<int, double> minimum;      // owner -> land value (missing: no valuation)
    std::map<int, double> maximum;      // bidder -> land value (missing: no bid)
    std::map<int, int> postsAfterDeal;  // agent -> what makeAgentUpdateItsRHS returns
    std::vector<std::string> calls;
    std::map<int, double> water;  // agent -> water it holds in month 0

    void getSellerRentalOffer(p_gebot& offer, int ownerId, int, int, int, const std::vector<double>&, int) override {
        const auto it = minimum.find(ownerId);
        offer.landValue = it == minimum.end() ? -1.0 : it->second;
        offer.waterValue = it == minimum.end() ? -1.0 : 0.0;
        if (!offer.waterPrice.empty()) offer.waterPrice[0] = 2.0;
    }
    void getBuyerRentalBid(p_gebot& bid, int bidderId, int, int, int, double, const std::vector<double>&,
                           int) override {
        const auto it = maximum.find(bidderId);
        bid.landValue = it == maximum.end() ? -1.0 : it->second;
        bid.waterValue = it == maximum.end() ? -1.0 : 0.0;
        if (!bid.waterPrice.empty()) bid.waterPrice[0] = 4.0;
    }
    void clearBidCopiesOfAgent(int id) override { calls.push_back("clear " + std::to_string(id)); }
    void restoreShadowPricesOfAgent(int id) override { calls.push_back("restore " + std::to_string(id)); }
    void replanProductionOfAgent(int id, int flag) override {
        calls.push_back("replan " + std::to_string(id) + " " + std::to_string(flag));
    }
    int makeAgentUpdateItsRHS(int id, int soil, int row, int col, const std::vector<double>&, double rent, int stage,
                              int tenant, int tenantCatchment, const PlotWaterRights&) override {
        char line[160];
        std::snprintf(line, sizeof line, "book %d soil %d at %d,%d rent %.2f stage %d tenant %d,%d", id, soil, row, col,
                      rent, stage, tenant, tenantCatchment);
        calls.emplace_back(line);
        const auto it = postsAfterDeal.find(id);
        return it == postsAfterDeal.end() ? 0 : it->second;
    }
    double transferWaterWithRentedPlot(int id, double gross, int) override {
        const double net = gross / 2.0;
        water[id] -= net;
        return net;
    }
    void receiveWaterWithRentedPlot(int id, int, double net) override { water[id] += net; }
    int readExistingRentalContract(int, int, int, int, int, double, int, const PlotWaterRights*) override {
        ADD_FAILURE() << "no existing rental contract is read here";
        return -1;
    }

    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
};

class PlotRentalMarketTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        BasicData d;
        d.landm = 2;
        d.typen = 2;
        useBasicData(d);
        globalTimeHandler.setTestDefaults();
        setLoopsRentOut(5);
        setLoopsRentIn(5);
        setBidMaxDistance(10);
        setBidDuration(3);
    }
    std::unique_ptr<bwmarkt> market(int plotsPerType = 4) {
        return std::make_unique<bwmarkt>(
            0, 0, 2, 6, [this](int) -> RentalMarketAgents* { return &agents; },
            [plotsPerType](int) { return plotsPerType; }, settings(), globalTimeHandler, currentRandomStream());
    }
    static std::unique_ptr<gebot> offer(int owner, int row, int col, double distance = -1.0, int soil = 0) {
        return std::make_unique<gebot>(col, row, soil, owner, 0, distance, std::vector<double>(6, 10.0),
                                       PlotWaterRights{});
    }
    static std::unique_ptr<gebot> bid(int bidder, int row, int col, double distance, int soil = 0) {
        return std::make_unique<gebot>(col, row, soil, bidder, 0, distance, std::vector<double>(6, -1.0),
                                       PlotWaterRights{});
    }
    FakeAgents agents;
};
}  // namespace

TEST_F(PlotRentalMarketTest, OffersMeetTheBestBidsAtTheMidpointAndEachAgentIsReplannedOnce) {
    auto m = market();
    // The landowner (1) offers two plots, a household (2) one; households 3
    // and 4 bid, 3 nearer to the plots than 4.
    m->addRentOutOffer(offer(1, 5, 5, -2.0));
    m->addRentOutOffer(offer(1, 5, 6, -2.0));
    m->addRentOutOffer(offer(2, 6, 5));
    m->addRentInBid(bid(3, 5, 7, 6.0));
    m->addRentInBid(bid(4, 9, 9, 8.0));
    EXPECT_EQ(m->getNumberOfOffers(0), 3);
    agents.minimum = {{1, 100.0}, {2, 150.0}};
    agents.maximum = {{3, 200.0}, {4, 300.0}};
    agents.postsAfterDeal = {{1, 1}};  // the landowner's offers stay; households post nothing new
    m->auction(1);

    // Each bidder wins one plot; the household's own offer finds no tenant
    // after both bidders have theirs.
    EXPECT_EQ(m->getTransactions(0), 2);
    EXPECT_DOUBLE_EQ(m->getRentedPlots(0), 2.0);
    const std::vector<gebot*> deals = m->getTransactionList().records();
    ASSERT_EQ(deals.size(), 2U);
    std::map<int, double> priceOf;
    for (const gebot* t : deals) {
        EXPECT_EQ(t->getFlag(), 4);
        priceOf[t->getPartnerId()] = t->getPrice();
    }
    // Prices at the midpoints of each tenant's maximum and the owner's minimum.
    ASSERT_EQ(priceOf.size(), 2U);
    for (const auto& [tenant, price] : priceOf) {
        EXPECT_TRUE(price == (agents.maximum[tenant] + 100.0) / 2.0 || price == (agents.maximum[tenant] + 150.0) / 2.0)
            << tenant << " " << price;
    }
    // Land price statistics per hectare (plot size 1) and water prices of the deals.
    EXPECT_GT(m->getMaxLandPrice(0), 0.0);
    EXPECT_LE(m->getMinLandPrice(0), m->getMaxLandPrice(0));
    EXPECT_DOUBLE_EQ(m->getMaxWaterPrice(0), 3.0);
    EXPECT_DOUBLE_EQ(m->getMinWaterPrice(0), 3.0);
    // Both sides booked: the owner with minus the price and the tenant, the
    // tenant with the price and no tenant.
    const auto bookings = agents.callsStartingWith("book ");
    ASSERT_EQ(bookings.size(), 4U);
    EXPECT_NE(bookings[0].find("tenant " + std::to_string(deals[0]->getPartnerId()) + ",0"), std::string::npos);
    EXPECT_NE(bookings[1].find("tenant -1,-1"), std::string::npos);
    EXPECT_NE(bookings[0].find("rent -"), std::string::npos);
    // The lists are empty after the auction; every agent with a deal is
    // re-planned once, with the stage's flag.
    EXPECT_EQ(m->getRentOutList().getCount(), 0);
    EXPECT_EQ(m->getRentInList().getCount(), 0);
    auto replans = agents.callsStartingWith("replan ");
    std::sort(replans.begin(), replans.end());
    for (std::size_t i = 1; i < replans.size(); ++i) EXPECT_NE(replans[i], replans[i - 1]);
    EXPECT_GE(replans.size(), 3U);  // the landowner, tenants 3 and 4
    // Water moves with the rented plots, month by month.
    m->transferWaterOfMonth(0);
    EXPECT_DOUBLE_EQ(m->getTransferredWater(0), 20.0);
    EXPECT_DOUBLE_EQ(agents.water[3] + agents.water[4], 10.0);
    m->reset();
    EXPECT_EQ(m->getTransactions(0), 0);
    EXPECT_EQ(m->getTransactionList().getCount(), 0);
}

TEST_F(PlotRentalMarketTest, ADealNeedsMoreThanOneMoneyStepOfSurplus) {
    struct Case {
        const char* name;
        double minimum;
        double maximum;
        int deals;
        double price;
    };
    const Case cases[] = {
        {"surplus of exactly one step", 100.0, 101.0, 0, 0.0},
        {"surplus above one step", 100.0, 101.5, 1, 100.75},
        {"midpoint below one step is raised to it", -10.0, 9.5, 1, 1.0},
        {"a bidder without maximum", 100.0, -1.0, 0, 0.0},
    };
    for (const Case& c : cases) {
        agents = FakeAgents{};
        auto m = market();
        m->addRentOutOffer(offer(1, 5, 5, -2.0));
        m->addRentInBid(bid(3, 5, 6, 5.0));
        agents.minimum = {{1, c.minimum}};
        if (c.maximum != -1.0) agents.maximum = {{3, c.maximum}};
        m->auction(0);
        EXPECT_EQ(m->getTransactions(0), c.deals) << c.name;
        if (c.deals == 1) {
            EXPECT_DOUBLE_EQ(m->getTransactionList().getHead()->getPrice(), c.price) << c.name;
        }
        // Mode 3 (before planning) re-plans no one.
        for (const auto& r : agents.callsStartingWith("replan ")) EXPECT_EQ(r.back(), '0') << c.name;
    }
}

TEST_F(PlotRentalMarketTest, TheMapsHookRunsBeforeTheFirstDealAndAfterTheReplans) {
    auto m = market();
    m->addRentOutOffer(offer(1, 5, 5, -2.0));
    m->addRentInBid(bid(3, 5, 6, 5.0));
    agents.minimum = {{1, 10.0}};
    agents.maximum = {{3, 50.0}};
    std::vector<std::string> seen;
    m->auction(1, [&](const char* tag) {
        seen.push_back(std::string(tag) + " after " + std::to_string(agents.calls.size()) + " calls");
    });
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0], "Start after 0 calls");
    EXPECT_EQ(seen[1], "End after " + std::to_string(agents.calls.size()) + " calls");
    EXPECT_FALSE(agents.callsStartingWith("replan").empty());
}

TEST_F(PlotRentalMarketTest, OffersWithoutBidsInReachOrRoundsAreWithdrawn) {
    // No bid examined at all: every offer withdrawn at its first round, its
    // agent's shadow prices restored.
    setLoopsRentOut(0);
    auto m = market();
    m->addRentOutOffer(offer(2, 5, 5));
    m->addRentInBid(bid(3, 5, 6, 5.0));
    agents.minimum = {{2, 1.0}};
    agents.maximum = {{3, 50.0}};
    m->auction(1);
    EXPECT_EQ(m->getTransactions(0), 0);
    EXPECT_EQ(agents.callsStartingWith("restore 2").size(), 1U);
    EXPECT_EQ(m->getRentOutList().getCount(), 0);

    // A bid whose distance is below 1 makes its soil type inactive before
    // any offer is examined.
    setLoopsRentOut(5);
    agents = FakeAgents{};
    auto n = market();
    n->addRentOutOffer(offer(2, 5, 5));
    n->addRentInBid(bid(3, 5, 5, 0.5));
    agents.minimum = {{2, 1.0}};
    agents.maximum = {{3, 50.0}};
    n->auction(1);
    EXPECT_EQ(n->getTransactions(0), 0);
    EXPECT_TRUE(agents.callsStartingWith("book").empty());

    // A sector without plots of the soil type never opens it.
    agents = FakeAgents{};
    auto empty = market(0);
    empty->addRentOutOffer(offer(2, 5, 5));
    empty->addRentInBid(bid(3, 5, 6, 5.0));
    agents.minimum = {{2, 1.0}};
    agents.maximum = {{3, 50.0}};
    empty->auction(1);
    EXPECT_EQ(empty->getTransactions(0), 0);
}

TEST_F(PlotRentalMarketTest, DealsStopBeforeBookingWithIrrigation) {
    BasicData d;
    d.landm = 3;
    d.irrigation = 1;
    useBasicData(d);
    globalTimeHandler.setTestDefaults();
    auto m = market();
    m->addRentOutOffer(offer(1, 5, 5, -2.0));
    m->addRentInBid(bid(3, 5, 6, 5.0));
    agents.minimum = {{1, 1.0}};
    agents.maximum = {{3, 50.0}};
    EXPECT_EQ(fatalMessageOf([&] { m->auction(0); }),
              "Error: Function <receivePlotRentedIn> not yet implemented for irrigation\n");
    EXPECT_TRUE(agents.callsStartingWith("book").empty());
}

// ---- The agent list's water transfer and the household's stored offers ------------------

namespace {
class RentalAgentListTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        BasicData d;
        d.landm = 2;
        useBasicData(d);
        globalTimeHandler.setTestDefaults();
        table.networkLists.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0));
        table.populationLists.push_back(
            std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0));
        list = std::make_unique<b_liste>(0, table.networkLists, table.populationLists, table.farmServices(),
                                         globalTimeHandler, settings(), globalPointers);
        list->createAgentL(0, 0);
        household = new agentF(1, 0, 0, 0, 0, 0, 11, 0, -1, {-1, -1}, table.farmServices(), settings());
        list->addAgent(household);
        idle = new agentF(2, 0, 0, 0, 0, 0, 12, 0, -1, {-1, -1}, table.farmServices(), settings());
        list->addAgent(idle);
        idle->setActive(0);
        // The sector's user association moves plots and payments between
        // the agents of this list.
        globalPointers.userAssociations.resize(1);
        globalPointers.userAssociations[0].push_back(std::make_unique<AgentUserAssociation>(
            -1, 0, 0, settings(), globalTimeHandler, worldLookup(), currentRandomStream()));
        association = globalPointers.userAssociations[0][0].get();
        association->setAgentLists([this](int c) -> RentalMarketAgents* { return c == 0 ? list.get() : nullptr; });
    }
    void TearDown() override {
        globalPointers.userAssociations.clear();
        RegionFixture::TearDown();
    }
    GlobalPointers table;
    AgentUserAssociation* association = nullptr;
    // Plots and catalogue outlive the agents that hold them.
    std::vector<std::unique_ptr<tevraPlotCell>> plots;
    agentF::Catalogue catalogue;
    std::unique_ptr<b_liste> list;
    agentF* household = nullptr;
    agentF* idle = nullptr;
};
}  // namespace

TEST_F(RentalAgentListTest, WaterMovesWithARentedPlotWithinTheGiversMeans) {
    household->setNetInflow(2, 30.0);
    household->setWaterPurchased(2, 5.0);
    // Enough water: the gross volume moves.
    EXPECT_DOUBLE_EQ(list->transferWaterWithRentedPlot(1, 20.0, 2), 20.0);
    EXPECT_DOUBLE_EQ(household->getWaterPurchased(2), -15.0);
    // Net inflow 30 below 50 - (-15): only a + b = 15 moves.
    EXPECT_DOUBLE_EQ(list->transferWaterWithRentedPlot(1, 50.0, 2), 15.0);
    EXPECT_DOUBLE_EQ(household->getWaterPurchased(2), -30.0);
    // A volume of 0 or less moves nothing.
    EXPECT_DOUBLE_EQ(list->transferWaterWithRentedPlot(1, -3.0, 2), 0.0);
    // An inactive household neither gives nor receives.
    EXPECT_DOUBLE_EQ(list->transferWaterWithRentedPlot(2, 20.0, 2), 0.0);
    list->receiveWaterWithRentedPlot(2, 2, 7.0);
    EXPECT_DOUBLE_EQ(idle->getWaterPurchased(2), 0.0);
    // The tenant books what arrives; the landowner gives within its own water.
    list->receiveWaterWithRentedPlot(1, 2, 7.0);
    EXPECT_DOUBLE_EQ(household->getWaterPurchased(2), -23.0);
    EXPECT_DOUBLE_EQ(list->transferWaterWithRentedPlot(0, 20.0, 2), 0.0);
    EXPECT_EQ(fatalMessageOf([&] { list->transferWaterWithRentedPlot(9, 1.0, 0); }),
              "Error: Agent[9] in auction list cannot be found in agent list\n");
}

TEST_F(RentalAgentListTest, StoredMinimumOffersReuseFreedRowsBeforeTheLast) {
    agentF& f = *household;
    const std::vector<double> monthly(6, 1.5);
    f.saveBidCopy(1, 10.0, 1.0, monthly);
    f.saveBidCopy(2, 20.0, 2.0, monthly);
    f.saveBidCopy(3, 30.0, 3.0, monthly);
    f.deleteBidCopy(1);
    f.saveBidCopy(4, 40.0, 4.0, monthly);  // reuses the first row
    EXPECT_EQ(f.getNumberOfBidCopies(), 3);
    f.deleteBidCopy(3);
    f.saveBidCopy(5, 50.0, 5.0, monthly);  // the freed last row is not reused
    EXPECT_EQ(f.getNumberOfBidCopies(), 4);
    double land = 0.0, water = 0.0;
    std::vector<double> back(6, 0.0);
    f.retrieveBidCopy(4, land, water, back);
    EXPECT_DOUBLE_EQ(land, 40.0);
    EXPECT_DOUBLE_EQ(back[5], 1.5);
    f.retrieveBidCopy(7, land, water, back);  // never stored
    EXPECT_DOUBLE_EQ(land, -2.0);
    EXPECT_DOUBLE_EQ(water, 0.0);
    EXPECT_DOUBLE_EQ(back[0], 0.0);
    f.deleteBidCopy(7);  // without test flag 1 nothing happens
    s().setTestFlag(1);
    EXPECT_EQ(fatalMessageOf([&] { testsupport::capturedStdout([&] { f.deleteBidCopy(7); }); }),
              "Error: agent[1][0] cannot delete copy of minimum bid[7]\nCheck entries in 'for_bak'\n");
    // The agent list clears them for an active household only.
    list->clearBidCopiesOfAgent(1);
    f.retrieveBidCopy(2, land, water, back);
    EXPECT_DOUBLE_EQ(land, -2.0);
}

TEST_F(RentalAgentListTest, RentsArePaidUntilLiquidityRunsOutAndEveryAmountIsAccountedFor) {
    // Household 1 rents two plots in for 80 a period each with 3 years left:
    // one from the landowner (0), one from household 2. Its liquid means of
    // 100 pay the first rent in chain order; the second contract ends for
    // lack of liquidity and the 20 left are lost.
    auto* owner = new agentF(3, 0, 0, 0, 0, 0, 13, 0, -1, {-1, -1}, table.farmServices(), settings());
    list->addAgent(owner);
    agent* landowner = list->getFirstAgent();
    for (int col : {1, 2}) {
        plots.push_back(std::make_unique<tevraPlotCell>(col, 0, 0, 0));
        plots.back()->setSoilType(0);
    }
    plots[0]->assignToOwner(*landowner);
    plots[1]->assignToOwner(*owner);
    for (auto& p : plots) {
        p->setStatusRented(3);
        p->setRent(80.0);
        household->getParcelList().addRentedPlot(p.get());
    }
    household->setNumberOfPlots(2);
    household->setPlotsPerType(0, 2);
    owner->getParcelList().incrementRentedOutPlots();
    household->setLiquidMeans(100.0);
    owner->setLiquidMeans(10.0);
    const double before = household->getLiquidMeans() + owner->getLiquidMeans();

    list->agentsArrangePaymentsOnLandMarkets();

    const tevraPlotCell* first = household->getParcelList().getFirstPlot();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(household->getParcelList().getNumberOfPlots(), 1);
    EXPECT_EQ(first->getRentalYears(), 2);
    EXPECT_DOUBLE_EQ(household->getLiquidMeans(), 0.0);
    // The rent paid and the 20 lost with the unpaid contract are booked as
    // the period's rent payments.
    EXPECT_DOUBLE_EQ(household->getPeriodRentPayments(), 100.0);
    const bool paidToHousehold = first->getOwnerId() == owner->getAgentID();
    // The landowner's payments received hold what was paid to it.
    const double paidToLandowner = dynamic_cast<agentL*>(landowner)->getPaymentsReceived();
    EXPECT_DOUBLE_EQ(paidToLandowner, paidToHousehold ? 0.0 : 80.0);
    const double lost = 20.0;
    EXPECT_DOUBLE_EQ(owner->getLiquidMeans(), paidToHousehold ? 90.0 : 10.0);
    // A rent received is booked as a negative water payment and a land payment.
    EXPECT_DOUBLE_EQ(owner->getPeriodRentPayments(), paidToHousehold ? -80.0 : 0.0);
    EXPECT_DOUBLE_EQ(household->getLiquidMeans() + owner->getLiquidMeans() + paidToLandowner + lost, before);
    // The returned plot is free and back with its owner.
    const tevraPlotCell* returned = paidToHousehold ? plots[0].get() : plots[1].get();
    EXPECT_EQ(returned->getPlotStatus(), 0);
    EXPECT_DOUBLE_EQ(returned->getRent(), 0.0);
    if (!paidToHousehold) {
        EXPECT_EQ(owner->getParcelList().getNumberOfRentedOutPlots(), 0);
    }
    // Two years left: one more rent, then the last year runs out and the
    // plot goes back unpaid.
    household->setLiquidMeans(500.0);
    list->agentsPayRents();
    EXPECT_EQ(household->getParcelList().getNumberOfPlots(), 1);
    EXPECT_DOUBLE_EQ(household->getLiquidMeans(), 420.0);
    list->agentsPayRents();
    EXPECT_EQ(household->getParcelList().getNumberOfPlots(), 0);
    EXPECT_DOUBLE_EQ(household->getLiquidMeans(), 420.0);
}

TEST_F(RentalAgentListTest, ARentedPlotTakesItsAttachedAssetsAlongAndBringsThemBack) {
    setBidDuration(1);
    // The tenant's catalogue knows the landowner's object.
    catalogue.resize(1);
    catalogue[0].objectID = 5;
    catalogue[0].lifeSpan = 10;
    household->setPtrToInvestmentObjects(&catalogue);
    auto* landowner = dynamic_cast<agentL*>(list->getFirstAgent());
    ASSERT_NE(landowner, nullptr);
    plots.push_back(std::make_unique<tevraPlotCell>(4, 3, 0, 0));
    tevraPlotCell* plot = plots.back().get();
    plot->setSoilType(0);
    landowner->addPlot(plot);
    const int k = landowner->inventarizeAsset(" ", 5, 2, 4, 3, 100.0, 1.0, 1.0, 0.0);
    ASSERT_GE(k, 0);
    ASSERT_EQ(plot->attachAsset(landowner->getAgentID(), k, 5, 0, 0.5), 1);

    // The landowner's side of a deal: the plot moves to the tenant with a
    // contract of BID_DURATION years and the rent.
    EXPECT_EQ(list->makeAgentUpdateItsRHS(0, 0, 3, 4, std::vector<double>(6, 0.0), -50.0, 1, 1, 0, {}), 1);
    EXPECT_EQ(landowner->getParcelList().getNumberOfPlots(), 0);
    EXPECT_EQ(landowner->getParcelList().getNumberOfRentedOutPlots(), 1);
    EXPECT_EQ(household->getParcelList().getNumberOfPlots(), 1);
    EXPECT_EQ(plot->getPlotStatus(), 4);
    EXPECT_EQ(plot->getRentalYears(), 1);
    EXPECT_DOUBLE_EQ(plot->getRent(), 50.0);
    EXPECT_DOUBLE_EQ(household->getPeriodRentPayments(), 50.0);
    // The tenant holds a rented copy of the landowner's asset, unattached;
    // the landowner's entry is lent out.
    EXPECT_EQ(landowner->getAssetName(k), "l");
    int copy = -1;
    for (int i = 0; i < household->getNumberOfAssets(); ++i)
        if (household->copyAssetEntryOf(i).status == "r") copy = i;
    ASSERT_GE(copy, 0);
    EXPECT_EQ(household->copyAssetEntryOf(copy).objectID, 5);
    EXPECT_DOUBLE_EQ(household->copyAssetEntryOf(copy).PP, 100.0);
    const auto users = plot->getAttachedAssetUsers();
    ASSERT_EQ(users.size(), 1U);
    EXPECT_EQ(users[0], (std::pair<int, int>{household->getAgentID(), copy}));

    // The last year runs out: the plot goes back, the rented copy is freed.
    household->setLiquidMeans(1000.0);
    list->agentsPayRents();
    EXPECT_EQ(household->getParcelList().getNumberOfPlots(), 0);
    EXPECT_NE(household->copyAssetEntryOf(copy).status, "r");
    EXPECT_EQ(landowner->getParcelList().getNumberOfPlots(), 1);
    EXPECT_EQ(landowner->getParcelList().getNumberOfRentedOutPlots(), 0);
    EXPECT_EQ(plot->getPlotStatus(), 0);
    EXPECT_DOUBLE_EQ(household->getLiquidMeans(), 1000.0);
}

TEST_F(RentalAgentListTest, BookingsAndValuationsThatCannotBeMadeStopTheRun) {
    const std::vector<double> w(6, 0.0);
    const struct {
        const char* name;
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {"landowner paying", [&] { list->makeAgentUpdateItsRHS(0, 0, 0, 0, w, 5.0, 1, 1, 0, {}); },
         "Error2 in <makeAgentUpdateItsRHS>\nLandowner cannot make rental payment[5.000000]\nProbably some floating "
         "point problem\n"},
        {"landowner without tenant", [&] { list->makeAgentUpdateItsRHS(0, 0, 0, 0, w, -5.0, 1, -1, 0, {}); },
         "Error1 in <makeAgentUpdateItsRHS>\nLandowner cannot make rental payment[-5.000000]\nProbably some floating "
         "point problem\n"},
        {"household renting out without tenant",
         [&] { list->makeAgentUpdateItsRHS(1, 0, 0, 0, w, -5.0, 1, -1, -1, {}); },
         "Error3 in <makeAgentUpdateItsRHS>\nAgent[11] renting-out cannot make rental payment[-5.000000]\nProbably "
         "some floating point problem\n"},
        {"household renting in with a tenant", [&] { list->makeAgentUpdateItsRHS(1, 0, 0, 0, w, 5.0, 1, 2, 0, {}); },
         "Error4 in <makeAgentUpdateItsRHS>\nAgent[11] renting-in cannot make rental payment[5.000000]\nProbably "
         "some floating point problem\n"},
        {"unknown agent", [&] { list->makeAgentUpdateItsRHS(9, 0, 0, 0, w, 5.0, 1, -1, -1, {}); },
         "Error: Agent[9] in auction list cannot be found in agent list\n"},
        {"unknown owner",
         [&] {
             p_gebot offer(6);
             list->getSellerRentalOffer(offer, 9, 0, 0, 0, w, 1);
         },
         "Error: Agent[9] in auction list cannot be found in agent list\n"},
        {"negative minimum",
         [&] {
             p_gebot bid(6);
             list->getBuyerRentalBid(bid, 1, 0, 0, 0, -1.0, w, 1);
         },
         "Error: negative minimum bid\n"},
        {"landowner bidding",
         [&] {
             p_gebot bid(6);
             list->getBuyerRentalBid(bid, 0, 0, 0, 0, 1.0, w, 1);
         },
         "Error: 'b_liste' dynamic_cast to agentF failed\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(fatalMessageOf(c.call), c.message) << c.name;
    // An inactive household books nothing.
    EXPECT_EQ(list->makeAgentUpdateItsRHS(2, 0, 0, 0, w, 5.0, 1, -1, -1, {}), 0);
}
