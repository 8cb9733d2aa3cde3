// The agent list's valuations in the plot rental market, worked out by hand
// on the farm plan of tests/data/farm/copyTemplate.dat (max 400 w + 1500 v
// - 12 h; land w + v <= L, labour 10 w + 60 v - h <= 100, liquidity 200 w +
// 800 v + 10 h <= C): the owner's minimum rent and the bidder's maximum
// rent from the household's own re-solved plan, the sector averages of the
// round, and the household's bookings of a deal.
//
// With the labour row binding, h = 10 w + 60 v - 100 and the plan is
// max 280 w + 780 v + 1200 subject to w + v <= L and 300 w + 1400 v <=
// C + 1000. Both bind: v = (C + 1000 - 300 L) / 1100, w = L - v, so that
//   L = 10, C = 8000: v = 60/11, w = 50/11, objective 74000/11;
//   L = 9,  C = 8000: v = 63/11, w = 36/11, objective 72420/11;
//   L = 11, C = 8000: v = 57/11, w = 64/11, objective 75580/11;
//   L = 9,  C = 8100: v = 64/11, w = 35/11, objective 72920/11;
//   L = 11, C = 7950: v = 113/22, w = 129/22, objective 75330/11.
// The shadow price of land (one more hectare) is 1580/11.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RegionTestSupport.h"
#include "TestSupport.h"
#include "agents/farm/agentF.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropSoil.h"
#include "landscape/tevraPlotCell.h"
#include "markets/AgentUserAssociation.h"
#include "markets/LandAuctionRecords.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"
#include "water/WaterTestSupport.h"
#include "water/sector.h"

using regiontest::BasicData;
using regiontest::fatalMessageOf;

namespace {

constexpr double kPlan = 74000.0 / 11.0;
constexpr double kLandPrice = 1580.0 / 11.0;

class RentalValuationTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        // The plan's file has no land-market rows: the market's operations
        // are called directly, as the association calls them in mode 2.
        BasicData d;
        d.typen = 1;
        useBasicData(d);
        s().setPlotSize(1.0);
        s().setWithIrrigation(0);
        s().setDistCosts(2.0);
        globalTimeHandler.setTestDefaults();
        savedMinBid = getMinBidRelative();
        setMinBidRelative(0.5);
        // The run's shared objects as the region creates them: the farm
        // households' MILP template of market 0 read from its file, one
        // network and population, the sector's user association.
        cropHandler.setCropSoil(std::make_unique<CropSoil>(settings(), 2));
        cropGrowthHandler = &cropHandler;
        globalPointers.milpTemplates.resize(2);
        auto plan = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0);
        plan->LP_readInputFromFile(testsupport::dataPath("farm/copyTemplate.dat"), 1);
        plan->resetToOrigMatrix();
        globalPointers.milpTemplates[1].push_back(std::move(plan));
        // From here on the plot rental market of mode 2, without the
        // offers and auctions of the round.
        s().setLandmMdl(2);
        savedRentalActivity = getRentalActivity();
        setRentalActivity(0);
        globalPointers.networkLists.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0));
        globalPointers.populationLists.push_back(
            std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0));
        writeData("Clu0_0.dat", "0\n0 0\n0 0\n0\n");
        globalPointers.populationLists[0]->addCCluster((datDir() / "s1Clu0_0.dat").string());
        globalPointers.userAssociations.resize(1);
        globalPointers.userAssociations[0].push_back(std::make_unique<AgentUserAssociation>(
            -1, 0, 0, settings(), globalTimeHandler, worldLookup(), currentRandomStream()));
        association = globalPointers.userAssociations[0][0].get();
        list = std::make_unique<b_liste>(0, globalPointers.networkLists, globalPointers.populationLists,
                                         globalPointers.farmServices(), globalTimeHandler, settings(), globalPointers);
        association->setAgentLists([this](int c) -> RentalMarketAgents* { return c == 0 ? list.get() : nullptr; });
        list->createAgentL(0, 0);
        list->createAgentF(0, 0, 0, 0, 0, 11, nullptr);
        list->createAgentF(0, 0, 0, 0, 0, 12, nullptr);
        owner = list->getFarmHouseholdByFstID(11);
        bidder = list->getFarmHouseholdByFstID(12);
        for (agentF* f : {owner, bidder}) {
            generated(*f);
            startOfPeriod(*f);
        }
    }
    // The household generation gives each household its network's catalogue.
    static void generated(agentF& f) {
        f.setPtrToInvestmentObjects(&globalPointers.networkLists[0]->getInvestmentObjects());
    }
    void TearDown() override {
        list.reset();
        globalPointers.userAssociations.clear();
        globalPointers.milpTemplates.clear();
        globalPointers.networkLists.clear();
        globalPointers.populationLists.clear();
        cropGrowthHandler = nullptr;
        setMinBidRelative(savedMinBid);
        setRentalActivity(savedRentalActivity);
        RegionFixture::TearDown();
    }
    // The household's objective row and right-hand sides as the period's
    // expectations step leaves them: 10 ha, 100 h, 8000 money units.
    static void startOfPeriod(agentF& f) {
        f.updateAgentZRow();
        const double rhs[] = {10.0, 100.0, 8000.0, 0.0, 0.0};
        for (int r = 0; r < 5; ++r) f.setRHS(r, rhs[r]);
    }
    p_gebot record() const { return p_gebot(globalTimeHandler.getNumIrrigationMonths()); }

    CropGrowthHandler cropHandler{settings(), globalTimeHandler};
    double savedMinBid = 0.0;
    int savedRentalActivity = 0;
    AgentUserAssociation* association = nullptr;
    std::unique_ptr<b_liste> list;
    agentF* owner = nullptr;
    agentF* bidder = nullptr;
};

TEST_F(RentalValuationTest, TheRoundAveragesTheShadowPricesOfTheSectorsHouseholds) {
    list->agentsEngageOnLandMarkets(1);
    // Both households have the same plan: the sector's average land price
    // is the shadow price of one more hectare, the last plan the base.
    EXPECT_NEAR(association->getAverageShadowPriceLand(0), kLandPrice, 1e-6);
    EXPECT_NEAR(owner->getObjectiveOfLastSolve(), kPlan, 1e-6);
    EXPECT_DOUBLE_EQ(owner->getRHS(0), 10.0);
    // An inactive household is left out of the averages.
    bidder->setRHS(0, 11.0);  // its shadow price would be 1330/11
    bidder->setActive(0);
    list->agentsEngageOnLandMarkets(1);
    EXPECT_NEAR(association->getAverageShadowPriceLand(0), kLandPrice, 1e-6);
}

TEST_F(RentalValuationTest, EachSectorAveragesItsOwnHouseholds) {
    // Sector 1 of the catchment: its landowner, then a household with 40 ha,
    // on which land does not bind (shadow price 0).
    globalPointers.userAssociations[0].push_back(std::make_unique<AgentUserAssociation>(
        -1, 0, 1, settings(), globalTimeHandler, worldLookup(), currentRandomStream()));
    AgentUserAssociation* second = globalPointers.userAssociations[0][1].get();
    list->createAgentL(0, 1);
    list->createAgentF(0, 1, 0, 0, 0, 13, nullptr);
    agentF* roomy = list->getFarmHouseholdByFstID(13);
    generated(*roomy);
    startOfPeriod(*roomy);
    roomy->setRHS(0, 40.0);
    list->agentsEngageOnLandMarkets(1);
    EXPECT_NEAR(association->getAverageShadowPriceLand(0), kLandPrice, 1e-6);
    EXPECT_NEAR(second->getAverageShadowPriceLand(0), 0.0, 1e-6);
    EXPECT_NEAR(roomy->getObjectiveOfLastSolve(), 9600.0, 1e-6);  // 30 ha of wheat
}

TEST_F(RentalValuationTest, TheOwnersMinimumIsTheLossOfItsPlanWithoutThePlot) {
    owner->computeLandShadowPrices(1);  // as the round leaves it
    p_gebot offer = record();
    // The plot lies at the farmstead's distance 0 (row and column 1 from
    // the farmstead at -1, -1: ||−1| − 1| = 0): no transport cost.
    list->getSellerRentalOffer(offer, owner->getAgentID(), 0, 1, 1, {}, 1);
    // B - W = 74000/11 - 72420/11.
    EXPECT_NEAR(offer.landValue, 1580.0 / 11.0, 1e-6);
    EXPECT_DOUBLE_EQ(offer.waterValue, 0.0);
    EXPECT_DOUBLE_EQ(owner->getRHS(0), 10.0);  // the right-hand sides are back
    EXPECT_DOUBLE_EQ(owner->getRHS(2), 8000.0);
    EXPECT_NEAR(owner->getObjectiveOfLastSolve(), kPlan, 1e-6);

    // A second offer for the soil type comes from the store, without a solve.
    const int solves = owner->milpLink().milpFileNumber();
    p_gebot again = record();
    list->getSellerRentalOffer(again, owner->getAgentID(), 0, 4, 5, {}, 1);
    EXPECT_EQ(owner->milpLink().milpFileNumber(), solves);
    EXPECT_NEAR(again.landValue, 1580.0 / 11.0, 1e-6);

    // With a sector average of 100 the owner expects that rent: liquidity
    // 8100 in the plan without the plot, B - W = 74000/11 - 72920/11.
    association->resetMarketStatistics();
    association->addShadowPriceLand(0, 100.0);
    association->addShadowPriceCountLand(1);
    association->computeAverageShadowPrices();
    list->clearBidCopiesOfAgent(owner->getAgentID());
    list->getSellerRentalOffer(offer, owner->getAgentID(), 0, 1, 1, {}, 1);
    EXPECT_NEAR(offer.landValue, 1080.0 / 11.0, 1e-6);

    // The landowner asks the average times MINBID_RELATIVE per plot.
    p_gebot landowner = record();
    list->getSellerRentalOffer(landowner, list->getAgentLOfSector(0)->getAgentID(), 0, 1, 1, {}, 1);
    EXPECT_DOUBLE_EQ(landowner.landValue, 100.0 * 0.5);
    EXPECT_DOUBLE_EQ(landowner.waterValue, 0.0);
}

TEST_F(RentalValuationTest, AnOwnerThatLosesNothingAsksTheSectorMinimum) {
    // With 40 ha the land row does not bind (all 30 ha the liquidity allows
    // go to wheat): the plan loses nothing without the plot, so the owner
    // asks what the landowner asks, and stores it.
    owner->setRHS(0, 40.0);
    owner->computeLandShadowPrices(1);
    association->resetMarketStatistics();
    association->addShadowPriceLand(0, 100.0);
    association->addShadowPriceCountLand(1);
    association->computeAverageShadowPrices();
    p_gebot offer = record();
    list->getSellerRentalOffer(offer, owner->getAgentID(), 0, 1, 1, {}, 1);
    EXPECT_DOUBLE_EQ(offer.landValue, 50.0);
    double land = 0.0, water = 0.0;
    std::vector<double> monthly(static_cast<std::size_t>(globalTimeHandler.getNumIrrigationMonths()), 0.0);
    owner->retrieveBidCopy(0, land, water, monthly);
    EXPECT_DOUBLE_EQ(land, 50.0);
}

TEST_F(RentalValuationTest, TheBiddersMaximumIsTheGainOfItsPlanWithThePlotAndTheMinimumPaid) {
    bidder->computeLandShadowPrices(1);
    p_gebot bid = record();
    // Plot at (row 4, column 5): distance hypot(3, 4) = 5, transport cost
    // 5 x 2 x 1 = 10. Land 11, liquidity 7950: G = 75330/11 - 10 - 74000/11.
    list->getBuyerRentalBid(bid, bidder->getAgentID(), 0, 4, 5, 50.0, {}, 1);
    EXPECT_NEAR(bid.landValue, 1330.0 / 11.0 - 10.0, 1e-6);
    EXPECT_DOUBLE_EQ(bid.waterValue, 0.0);
    EXPECT_DOUBLE_EQ(bidder->getRHS(0), 10.0);
    EXPECT_DOUBLE_EQ(bidder->getRHS(2), 8000.0);

    // A minimum the liquidity cannot pay: no bid and no solve.
    const int solves = bidder->milpLink().milpFileNumber();
    list->getBuyerRentalBid(bid, bidder->getAgentID(), 0, 1, 1, 8000.0 * getMarge() + 1.0, {}, 1);
    EXPECT_EQ(bid.landValue, -1.0);
    EXPECT_EQ(bid.waterValue, -1.0);
    EXPECT_EQ(bidder->milpLink().milpFileNumber(), solves);
    EXPECT_EQ(fatalMessageOf([&] { list->getBuyerRentalBid(bid, bidder->getAgentID(), 0, 1, 1, -1.0, {}, 1); }),
              "Error: negative minimum bid\n");
}

TEST_F(RentalValuationTest, TheTenantsBookingAddsTheLandAndFloorsItsLiquidity) {
    bidder->setLiquidMeans(500.0);
    // Renting in for 120: one more hectare, the rent off the liquidity row
    // and off the liquid means.
    list->makeAgentUpdateItsRHS(bidder->getAgentID(), 0, 1, 1, {}, 120.0, 1, -1, -1, PlotWaterRights{});
    EXPECT_DOUBLE_EQ(bidder->getRHS(0), 11.0);
    EXPECT_DOUBLE_EQ(bidder->getRHS(2), 7880.0);
    EXPECT_DOUBLE_EQ(bidder->getLiquidMeans(), 380.0);
    // A rent above what is left floors both at 0.
    list->makeAgentUpdateItsRHS(bidder->getAgentID(), 0, 1, 1, {}, 7880.0 + 1e-7, 1, -1, -1, PlotWaterRights{});
    EXPECT_DOUBLE_EQ(bidder->getRHS(2), 0.0);
    EXPECT_DOUBLE_EQ(bidder->getLiquidMeans(), 0.0);
    // A tenant that names a tenant of its own stops the run.
    EXPECT_NE(fatalMessageOf([&] {
                  list->makeAgentUpdateItsRHS(bidder->getAgentID(), 0, 1, 1, {}, 5.0, 1, 3, 0, PlotWaterRights{});
              }).find("Error4 in <makeAgentUpdateItsRHS>"),
              std::string::npos);
}

TEST_F(RentalValuationTest, TheOwnersBookingFloorsItsLandRowAndClearsItsStoredOffers) {
    // A sector of the run: farmsteads 12 and 15 from the farmstead register,
    // household 12 owning the three cells of the lower row, 15 its own.
    WaterSettings settings;
    settings.typen = 1;
    settings.landmMdl = 2;
    settings.plotSize = 1.0;
    settings.plotEdgeLength = 100.0;
    using water_test::makeRaster;
    using water_test::N;
    sector sec("S", 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, ::settings(), globalTimeHandler, settings);
    sec.createGridFromSectorMap(9, makeRaster({{1, 1, 1}, {1, N, N}}));
    sec.loadContentFromMap(0, makeRaster({{0, 12, 0}, {15, N, N}}), -1);
    for (int content : {3, 4, 5}) sec.loadContentFromMap(content, makeRaster({{0, 0, 0}, {0, N, N}}), -1);
    sec.loadContentFromMap(2, makeRaster({{0, 0, 0}, {0, N, N}}), -1);
    sec.loadContentFromMap(1, makeRaster({{12, 12, 12}, {15, N, N}}), -1);
    list = std::make_unique<b_liste>(0, globalPointers.networkLists, globalPointers.populationLists,
                                     globalPointers.farmServices(), globalTimeHandler, ::settings(), globalPointers);
    sec.createAgentsInSector(*list);
    sec.initializeAgentsAfterCreation(*list);
    agentF* f = list->getFarmHouseholdByFstID(12);
    agentF* tenant = list->getFarmHouseholdByFstID(15);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->getParcelList().getNumberOfPlots(), 3);
    ASSERT_NE(tenant, nullptr);
    for (agentF* h : {f, tenant}) generated(*h);
    startOfPeriod(*f);
    f->setLiquidMeans(300.0);
    f->saveBidCopy(0, 40.0, 0.0,
                   std::vector<double>(static_cast<std::size_t>(globalTimeHandler.getNumIrrigationMonths()), 0.0));

    // Renting the plot at (0, 0) out for 120: one hectare less, the rent
    // received on the liquidity row and in the liquid means, the stored
    // offers gone, the plot the tenant's.
    list->makeAgentUpdateItsRHS(f->getAgentID(), 0, 0, 0, {}, -120.0, 1, tenant->getAgentID(), 0, PlotWaterRights{});
    EXPECT_DOUBLE_EQ(f->getRHS(0), 9.0);
    EXPECT_DOUBLE_EQ(f->getRHS(2), 8120.0);
    EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 420.0);
    double land = 0.0, water = 0.0;
    std::vector<double> monthly(static_cast<std::size_t>(globalTimeHandler.getNumIrrigationMonths()), 0.0);
    f->retrieveBidCopy(0, land, water, monthly);
    EXPECT_DOUBLE_EQ(land, -2.0);
    const tevraPlotCell* plot = sec.getLandscape().getCell(0, 0);
    EXPECT_EQ(plot->getUser(), tenant->getAgentID());

    // Less than 0.1 ha left on the land row after the next plot: 0.
    f->setRHS(0, 1.05);
    list->makeAgentUpdateItsRHS(f->getAgentID(), 0, 0, 2, {}, -80.0, 1, tenant->getAgentID(), 0, PlotWaterRights{});
    EXPECT_DOUBLE_EQ(f->getRHS(0), 0.0);
    EXPECT_DOUBLE_EQ(f->getRHS(2), 8200.0);
    // A household renting out without a tenant stops the run.
    EXPECT_NE(fatalMessageOf([&] {
                  list->makeAgentUpdateItsRHS(f->getAgentID(), 0, 0, 1, {}, -5.0, 1, -1, -1, PlotWaterRights{});
              }).find("Error3 in <makeAgentUpdateItsRHS>"),
              std::string::npos);
}

}  // namespace
