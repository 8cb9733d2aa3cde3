// The farm household in the parcel-group market on the small farm plan of
// tests/data/milp: its bid from the gain of its own MILP with the group's
// land (once the baseline of the round), and the agent list's booking of a
// group won, the group's rents, its return and its sale to the landowner.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "agents/other/agentL.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "landscape/parcelGroup.h"
#include "landscape/tevraPlotCell.h"
#include "milp/ScriptedEngine.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

// Links of the test's plots: a fixed expected rent per hectare, and the
// association's rent sums.
class RentLinks : public SectorLinks {
public:
    double rent = 0.0;
    std::vector<double> paid = std::vector<double>(2, 0.0);
    std::vector<double> area = std::vector<double>(2, 0.0);
    b_liste* list = nullptr;
    AgentUserAssociation* association = nullptr;
    std::vector<std::string> payments;
    std::vector<std::pair<int, double>> offers;  // (owner, reserve price)
    double getExpectedRent(int) override { return rent; }
    void addParcelGroupOffer(parcelGroup*, int ownerId, double reserve) override {
        offers.emplace_back(ownerId, reserve);
    }
    void addRentPaid(int t, double x) override { paid.at(static_cast<std::size_t>(t)) += x; }
    void addRentedArea(int t, double n) override { area.at(static_cast<std::size_t>(t)) += n; }
    void transferPaymentToAgent(int id, int, double amount, int kind) override {
        payments.push_back(std::to_string(id) + ":" + std::to_string(static_cast<int>(amount)) + ":" +
                           std::to_string(kind));
    }
    double transferParcelToOwner(int owner, int c, tevraPlotCell* plot, const PlotWaterRights& r) override {
        return association->transferParcelToOwner(owner, c, plot, r.empty() ? nullptr : &r);
    }
    int failingColumn = -1;
    double priceOfPlotForLandowner(tevraPlotCell* plot, const PlotWaterRights&, agent*, double) override {
        if (plot->getCol() == failingColumn) return -1.0;
        dynamic_cast<agentL*>(list->getAgentLOfSector(0))->receivePlotAsNewOwnerAndUser(plot, nullptr, nullptr);
        return 100.0 + plot->getCol();
    }
    int getLandownerId() override { return list->getAgentLOfSector(0)->getAgentID(); }
};

class ParcelGroupBidTest : public FarmTest {
protected:
    void SetUp() override {
        data.landm = 4;
        data.typen = 1;  // one land row (row 0)
        data.distCosts = 0.0;
        FarmTest::SetUp();
        addFarmTemplate(0, "farm/parcelGroupTemplate.dat", 1);
        globalTimeHandler.setTestDefaults();
        landMarketParameters.LMBID_PRICE_COEFF = 0.5;
        landMarketParameters.LMBID_PROB_OTHERS = 0.0;
        landMarketParameters.BID_DURATION = 3;
    }
    void TearDown() override {
        landMarketParameters = LandMarketParameters{};
        FarmTest::TearDown();
    }
    std::unique_ptr<agentF> farm(int fst = 7) {
        auto f = household(fst);
        f->updateAgentZRow();
        // 10 ha of land (row 0), 100 h of labour, 8000 of liquidity.
        const double rhs[] = {10.0, 100.0, 8000.0, 8000.0, 0.0};
        for (std::size_t r = 0; r < f->milpLink().varsRHS().size() && r < 5; ++r)
            f->setRHS(static_cast<int>(r), rhs[r]);
        return f;
    }
    mpPrbl& planOf() { return *templates[1][0]; }
    // A group of `owner` on the plots (col, row, soil).
    parcelGroup& group(int owner, const std::vector<std::vector<int>>& cells) {
        groups.push_back(std::make_unique<parcelGroup>(settings(), owner, owner, 0, 0, 0, 0.0, &links));
        for (const auto& c : cells) {
            plots.push_back(
                std::make_unique<tevraPlotCell>(c[0], c[1], 0, 0, PlotCellOptions{false, false, 0, false, 0, &links}));
            plots.back()->setSoilType(c[2]);
            groups.back()->addPlot(plots.back().get());
        }
        return *groups.back();
    }
    // The objective of the plan with `extra` ha more land.
    double objectiveWithLand(agentF& f, double extra) {
        const int row = f.getFirstLandRow();
        const double before = f.getRHS(row);
        f.setRHS(row, before + extra);
        testing::internal::CaptureStdout();
        const double value = f.investPlanAndKeepObjective(0);
        testing::internal::GetCapturedStdout();
        f.setRHS(row, before);
        return value;
    }
    RentLinks links;
    std::vector<std::unique_ptr<tevraPlotCell>> plots;
    std::vector<std::unique_ptr<parcelGroup>> groups;
};

TEST_F(ParcelGroupBidTest, TheBidSharesTheGainOverTheBaselineOfTheRound) {
    auto f = farm();
    const double baselineValue = objectiveWithLand(*f, 0.0);
    const double gain = objectiveWithLand(*f, 1.0) - baselineValue;
    ASSERT_GT(gain, 1.0);
    parcelGroup& one = group(0, {{4, 5, 0}});
    std::vector<double> rows;
    for (std::size_t r = 0; r < f->milpLink().varsRHS().size(); ++r) rows.push_back(f->getRHS(static_cast<int>(r)));

    testing::internal::CaptureStdout();
    const double first = f->decideOnBidForParcelGroup(&one, 0);
    const double second = f->decideOnBidForParcelGroup(&one, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(first, 0.5 * gain, 1e-6);
    EXPECT_NEAR(second, first, 1e-9);
    EXPECT_TRUE(f->isBaselineTargetValueKnown());
    EXPECT_NEAR(f->getObjectiveOfLastSolve(), baselineValue, 1e-6);
    // One baseline for the round, a valuation for every bid.
    const std::string baseline = "\n 00000007\tAgent calculates baseline target value for land market\n";
    const std::string wtp = "\n 00000007\tAgent calculates WTP for parcel group " + std::to_string(one.getId()) + "\n";
    EXPECT_EQ(out.find(baseline), out.rfind(baseline));
    EXPECT_NE(out.find(baseline), std::string::npos);
    EXPECT_NE(out.find(wtp), out.rfind(wtp));
    // The right-hand sides are as before the bids.
    for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(f->getRHS(static_cast<int>(r)), rows[r]) << r;
    // A plot of a soil type outside the land classes adds no land.
    parcelGroup& other = group(0, {{4, 5, 1}});
    testing::internal::CaptureStdout();
    f->decideOnBidForParcelGroup(&other, 0);
    testing::internal::GetCapturedStdout();
    for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(f->getRHS(static_cast<int>(r)), rows[r]) << r;
}

TEST_F(ParcelGroupBidTest, TheSellersShareAboveTheTypicalRentAndTheDistanceCostComeOff) {
    auto f = farm();
    const double gain = objectiveWithLand(*f, 1.0) - objectiveWithLand(*f, 0.0);
    // Farmstead at column 4, row 5; the plot at column 7, row 9 lies 5 cells away.
    struct Case {
        const char* what;
        double share, others, typicalShare, distCosts;  // typical rent as a share of the gain
        double expected;                                // as a multiple of the gain, distance cost apart
    };
    const Case cases[] = {
        {"others 0: the share of the gain", 0.5, 0.0, 0.3, 0.0, 0.5},
        {"a share above the typical rent is shared again", 0.5, 0.4, 0.3, 0.0, 0.5 - (0.5 - 0.3) * 0.4},
        {"a share below the typical rent is kept", 0.5, 0.4, 0.6, 0.0, 0.5},
        {"distance cost of 5 cells", 1.0, 0.0, 0.0, 2.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        landMarketParameters.LMBID_PRICE_COEFF = c.share;
        landMarketParameters.LMBID_PROB_OTHERS = c.others;
        s().setDistCosts(c.distCosts);
        s().setPlotSize(1.0);
        links.rent = c.typicalShare * gain;  // one plot of 1 ha
        parcelGroup& g = group(0, {{7, 9, 0}});
        f->setBaselineTargetValueKnown(0);
        testing::internal::CaptureStdout();
        const double bid = f->decideOnBidForParcelGroup(&g, 0);
        testing::internal::GetCapturedStdout();
        const double net = gain - c.distCosts * 5.0;
        const double share = c.share * net;
        const double typical = c.typicalShare * gain;
        const double expected = c.others == 0.0 || share <= typical ? share : share - (share - typical) * c.others;
        EXPECT_NEAR(bid, expected, 1e-6);
        if (c.distCosts == 0.0) {
            EXPECT_NEAR(bid, c.expected * gain, 1e-6);
        }
    }
}

TEST_F(ParcelGroupBidTest, AGainBelowTheToleranceOrAFailedSolveIsNoBid) {
    // A group of no land gains nothing: bid 0.
    auto f = farm();
    parcelGroup& g = group(0, {{4, 5, 0}});
    landMarketParameters.LMBID_PRICE_COEFF = 0.0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(f->decideOnBidForParcelGroup(&g, 0), 0.0);
    EXPECT_EQ(f->decideOnBidForParcelGroup(&g, 7), 0.0);  // an unknown stage values 0 against 0
    testing::internal::GetCapturedStdout();

    // No plan spends less than nothing: the solve fails.
    auto failing = farm(8);
    failing->setRHS(2, -100.0);
    testing::internal::CaptureStdout();
    EXPECT_LT(failing->decideOnBidForParcelGroup(&g, 0), 0.0);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(failing->isBaselineTargetValueKnown());
    EXPECT_EQ(failing->getLastLpSolved(), 1);
}

// A plan that is worth less with the group's land than the round's
// baseline: the loss is logged as a negative shadow price and no bid is
// made; a loss within the tolerance is no bid without a message.
TEST_F(ParcelGroupBidTest, ALossOverTheBaselineIsLoggedAndNoBid) {
    testengines::ScriptedEngineScope scripted(mpPrbl::getDefaultSolver());
    testengines::engineScript().objectives = {500.0, 480.0, 499.9999995};
    auto f = farm();
    parcelGroup& g = group(0, {{4, 5, 0}});
    testing::internal::CaptureStdout();
    EXPECT_EQ(f->decideOnBidForParcelGroup(&g, 0), 0.0);  // baseline 500, then 480
    EXPECT_EQ(f->decideOnBidForParcelGroup(&g, 0), 0.0);  // 5e-7 below the baseline
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testengines::engineScript().solves, 3);
    const std::string log = errorLog();
    EXPECT_NE(log.find("Info for agentF[7]: Negative shadow price of -20.000000\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Negative shadow price"), log.rfind("Negative shadow price")) << log;
}

TEST_F(ParcelGroupBidTest, AnAssetWithoutAUserOnTheGroupStopsTheRun) {
    auto f = farm();
    parcelGroup& g = group(0, {{4, 5, 0}});
    ASSERT_EQ(plots.back()->attachAsset(-1, 0, 5, 0, 0.5), 1);
    std::string message;
    testsupport::capturedStdout([&] { message = fatalMessageOf([&] { f->decideOnBidForParcelGroup(&g, 0); }); });
    EXPECT_EQ(message, "Error in <agentF::decideOnBidForParcelGroup>: Asset attached to parcel group " +
                           std::to_string(g.getId()) + " has invalid userAgentId [-1]\n");
}

}  // namespace
}  // namespace farmtest

// ---- The agent list's booking, the rents and the sale of groups -----------------------

namespace farmtest {
namespace {

class ParcelGroupTransferTest : public ParcelGroupBidTest {
protected:
    void SetUp() override {
        ParcelGroupBidTest::SetUp();
        s().setPlotSize(1.0);
        networks.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0));
        list = std::make_unique<b_liste>(0, networks, populations, services(), globalTimeHandler, settings(),
                                         globalPointers);
        list->createAgentL(0, 0);
        links.list = list.get();
        // The sector's user association hands plots to tenants and back.
        globalPointers.userAssociations.resize(1);
        globalPointers.userAssociations[0].push_back(std::make_unique<AgentUserAssociation>(
            -1, 0, 0, settings(), globalTimeHandler, worldLookup(), currentRandomStream()));
        links.association = globalPointers.userAssociations[0][0].get();
        links.association->setAgentLists(
            [this](int c) -> RentalMarketAgents* { return c == 0 ? list.get() : nullptr; });
        landowner = dynamic_cast<agentL*>(list->getAgentLOfSector(0));
        tenant = farm().release();
        list->addAgent(tenant);
        owner = new agentF(4, 0, 0, 0, 0, 0, 12, 0, -1, std::make_pair(1, 8), services(), settings());
        list->addAgent(owner);
    }
    void TearDown() override {
        globalPointers.userAssociations.clear();
        ParcelGroupBidTest::TearDown();
    }
    // The landowner's group of three plots in row 1.
    parcelGroup& landownersGroup() {
        parcelGroup& g = group(landowner->getAgentID(), {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}});
        for (auto p = g.beginPlots(); p != g.endPlots(); ++p) landowner->addPlot(*p);
        return g;
    }
    // A group the farm household `owner` owns (plots given as in `group`).
    parcelGroup& householdsGroup(const std::vector<std::vector<int>>& cells, bool farmstead = false) {
        parcelGroup& g = group(owner->getAgentID(), cells);
        for (auto p = g.beginPlots(); p != g.endPlots(); ++p) {
            if (farmstead) (*p)->setStatusFarmstead();
            owner->getParcelList().addOwnedPlot(*p);
        }
        owner->updatePlotsPerType();
        return g;
    }
    std::unique_ptr<b_liste> list;
    agentL* landowner = nullptr;
    agentF* tenant = nullptr;
    agentF* owner = nullptr;
};

TEST_F(ParcelGroupTransferTest, AWonGroupMovesPlotByPlotWithAThirdOfTheRentEach) {
    parcelGroup& g = landownersGroup();
    ASSERT_TRUE(landowner->getParcelList().isParcelGroupRegistered(&g));
    const int landownerPlots = landowner->getNumberOfPlots();
    tenant->setLiquidMeans(100.0);
    tenant->setRHS(2, 50.0);  // liquidity row
    s().setTestFlag(TestFlag::RentalMarketOnScreen);
    bool done = false;
    const std::string out = testsupport::capturedStdout(
        [&] { done = list->transferParcelGroupRentedOut(landowner->getAgentID(), tenant->getAgentID(), g, 90.0); });
    ASSERT_TRUE(done);
    EXPECT_NE(out.find("\nParcel group " + std::to_string(g.getId()) +
                       " rented out to agent 7\n\tRent parcel group:\t90.00\n\tRent per parcel:\t30.00\n\tContract "
                       "duration:\t3\n"),
              std::string::npos)
        << out;
    for (auto p = g.beginPlots(); p != g.endPlots(); ++p) {
        EXPECT_EQ((*p)->getPlotStatus(), 4);
        EXPECT_EQ((*p)->getRentalYears(), 3);
        EXPECT_DOUBLE_EQ((*p)->getRent(), 30.0);
    }
    EXPECT_EQ(g.getUser(), tenant->getAgentID());
    EXPECT_EQ(g.getDuration(), 3);
    EXPECT_DOUBLE_EQ(g.getRent(), 90.0);
    EXPECT_FALSE(landowner->getParcelList().isParcelGroupRegistered(&g));
    EXPECT_TRUE(tenant->getParcelList().isParcelGroupRegistered(&g));
    EXPECT_EQ(landowner->getNumberOfPlots(), landownerPlots - 3);
    EXPECT_EQ(landowner->getParcelList().getNumberOfRentedOutPlots(), 3);
    EXPECT_EQ(tenant->getParcelList().getNumberOfPlots(), 3);
    // The tenant's land grows by a plot each; its liquidity row falls by 30
    // a plot and stops at 0, its liquid means too.
    EXPECT_DOUBLE_EQ(tenant->getRHS(0), 13.0);
    EXPECT_DOUBLE_EQ(tenant->getRHS(2), 0.0);
    EXPECT_DOUBLE_EQ(tenant->getLiquidMeans(), 10.0);
    EXPECT_FALSE(tenant->isBaselineTargetValueKnown());

    // The next rent cannot be paid: the group goes back whole, and the
    // association's sums lose its plots and rent.
    const std::string back = testsupport::capturedStdout([&] { tenant->payRentsAndUpdateRentalContracts(); });
    EXPECT_NE(
        back.find("Agent 7 returns parcel group " + std::to_string(g.getId()) + " to owner (lack of liquidity).\n"),
        std::string::npos)
        << back;
    EXPECT_DOUBLE_EQ(tenant->getLiquidMeans(), 0.0);
    EXPECT_EQ(tenant->getParcelList().getNumberOfPlots(), 0);
    EXPECT_FALSE(tenant->getParcelList().isParcelGroupRegistered(&g));
    EXPECT_TRUE(landowner->getParcelList().isParcelGroupRegistered(&g));
    EXPECT_EQ(landowner->getNumberOfPlots(), landownerPlots);
    EXPECT_EQ(landowner->getParcelList().getNumberOfRentedOutPlots(), 0);
    EXPECT_DOUBLE_EQ(links.paid[0], -90.0);
    EXPECT_DOUBLE_EQ(links.area[0], -3.0);
    EXPECT_EQ(g.getDuration(), 0);
    EXPECT_EQ(g.getUser(), landowner->getAgentID());
    for (auto p = g.beginPlots(); p != g.endPlots(); ++p) EXPECT_EQ((*p)->getPlotStatus(), 0);
}

TEST_F(ParcelGroupTransferTest, TheRoundOffersTheLandownersGroupsAndPreparesTheHouseholds) {
    links.rent = 100.0;
    parcelGroup& g = landownersGroup();
    group(landowner->getAgentID(), {});  // registered nowhere: never offered
    tenant->setBaselineTargetValueKnown(1);
    list->agentsEngageOnParcelGroupMarkets(0);
    // Reserve price: LMRPRICE_COEFF 0.5 x 3 plots x 1 ha x 100.
    EXPECT_EQ(links.offers, (std::vector<std::pair<int, double>>{{landowner->getAgentID(), 150.0}}));
    EXPECT_FALSE(tenant->isBaselineTargetValueKnown());
    EXPECT_TRUE(landowner->getParcelList().isParcelGroupRegistered(&g));

    // A list without agents only warns; one that does not start with a
    // landowner stops the run.
    b_liste empty(0, networks, populations, services(), globalTimeHandler, settings(), globalPointers);
    empty.agentsEngageOnParcelGroupMarkets(0);
    EXPECT_NE(errorLog().find("Warning: Number of agent lists is inconsistent\nCheck basic input data and adjust "
                              "'NUM_CATCHMENTS'\n"),
              std::string::npos);
    b_liste headless(0, networks, populations, services(), globalTimeHandler, settings(), globalPointers);
    headless.addAgent(farm(21).release());
    EXPECT_EQ(fatalMessageOf([&] { headless.agentsEngageOnParcelGroupMarkets(0); }),
              "Error: 'b_liste' dynamic_cast to agentL failed\n");
}

TEST_F(ParcelGroupTransferTest, AssetsOnTheGroupAddTheirCapacityForTheBidOnly) {
    // The landowner's object 5 (200 money units of liquidity per unit, row 2)
    // stands twice on the group; the bidder's catalogue knows the object.
    catalogue.push_back(makeObject(5, 10, 2, 2));
    catalogue.back().RhsValue = 200.0;
    auto* bidder = new agentF(5, 0, 0, 0, 0, 0, 15, 0, -1, std::make_pair(1, 1), services(), settings());
    bidder->setPtrToInvestmentObjects(&catalogue);
    bidder->setSegmentParameters(segmentValues());
    bidder->updateAgentZRow();
    const double rhs[] = {10.0, 100.0, 8000.0, 8000.0, 0.0};
    for (int r = 0; r < 5; ++r) bidder->setRHS(r, rhs[r]);
    list->addAgent(bidder);
    // The bids look the assets' users up in the run's agent lists.
    globalPointers.betriebe.push_back(std::move(list));
    b_liste* agents = globalPointers.betriebe[0].get();
    parcelGroup& bare = group(landowner->getAgentID(), {{5, 1, 0}});
    parcelGroup& equipped = group(landowner->getAgentID(), {{6, 1, 0}});
    tevraPlotCell* plot = plots.back().get();
    for (int k = 0; k < 2; ++k) {
        const int entry = landowner->inventarizeAsset(" ", 5, 2, 6, 1, 100.0, 1.0, 1.0, 0.0);
        ASSERT_GE(entry, 0);
        ASSERT_EQ(plot->attachAsset(landowner->getAgentID(), entry, 5, 0, 0.25), 1);
    }
    double withoutAssets = 0.0, withAssets = 0.0;
    testsupport::capturedStdout([&] {
        withoutAssets = bidder->decideOnBidForParcelGroup(&bare, 0);
        withAssets = bidder->decideOnBidForParcelGroup(&equipped, 0);
    });
    // 400 more of liquidity let the household grow more vegetables.
    EXPECT_GT(withAssets, withoutAssets + 1.0);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(bidder->getRHS(r), rhs[r]) << r;
    globalPointers.betriebe.clear();
    (void)agents;
}

// An agent that calls itself a landowner without being one.
class Impostor : public agent {
public:
    Impostor(int id, int kind, int farmstead) : agent(id, 0, 0, settings()), farmstead(farmstead) { type = kind; }
    int getFarmsteadID() const override { return farmstead; }
    int farmstead;
};

TEST_F(ParcelGroupTransferTest, EveryFailedStepOfTheMarketStopsTheRun) {
    parcelGroup& g = landownersGroup();
    list->addAgent(new Impostor(9, 0, 19));
    // A rented-in group whose contract has already run out.
    parcelGroup& stale = householdsGroup({{6, 6, 0}});
    stale.setOwner(landowner->getAgentID());
    stale.setDuration(0);
    // The landowner's price for a plot in column 9 fails.
    parcelGroup& unsold = householdsGroup({{9, 6, 0}});
    links.failingColumn = 9;
    const struct {
        const char* what;
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {"an owner that is no landowner", [&] { list->checkOwnerOfOffer(9); },
         "Error: 'facilitateParcelGroupMarket' dynamic_cast to agentL failed\n"},
        {"negative years of a rented group",
         [&] { owner->getParcelList().processRentalPaymentsOfParcelGroups({}, 50.0); },
         "Error agent 12: negative years of rental contract\n"},
        {"the landowner handing a rented group back",
         [&] { landowner->getParcelList().transferParcelGroupToOwner(&g, {}); },
         "Error in <p_liste::transferPlotIfRentedIn>: Renting in implemented only for farm households."},
        {"a plot the landowner does not take",
         [&] { owner->getParcelList().transferParcelGroupToAgentL(&unsold, 0.04); },
         "Error in <transferParcelGroupToAgentL>\nAgent failed to transfer parcel\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(fatalMessageOf(c.call), c.message) << c.what;
    // A bidder that is the owner, or inactive, makes no bid; nor does a map id of nobody.
    EXPECT_FALSE(list->bidForParcelGroup(7, 0, 0, tenant->getAgentID(), g, 0).bids);
    owner->setActive(0);
    EXPECT_FALSE(list->bidForParcelGroup(12, 0, 0, 0, g, 0).bids);
    EXPECT_FALSE(list->bidForParcelGroup(77, 0, 0, 0, g, 0).bids);
}

TEST_F(ParcelGroupTransferTest, RentsArePaidToTheOwnerUntilTheContractEnds) {
    parcelGroup& g = landownersGroup();
    ASSERT_TRUE(list->transferParcelGroupRentedOut(landowner->getAgentID(), tenant->getAgentID(), g, 90.0));
    tenant->setLiquidMeans(1000.0);
    tenant->payRentsAndUpdateRentalContracts();  // 3 -> 2 years
    tenant->payRentsAndUpdateRentalContracts();  // 2 -> 1 year
    EXPECT_EQ(links.payments, (std::vector<std::string>{"0:90:0", "0:90:0"}));
    EXPECT_DOUBLE_EQ(tenant->getLiquidMeans(), 820.0);
    EXPECT_EQ(g.getDuration(), 1);
    EXPECT_EQ(tenant->getParcelList().getNumberOfPlots(), 3);
    tenant->payRentsAndUpdateRentalContracts();  // the last year ends without a payment
    EXPECT_EQ(links.payments.size(), 2u);
    EXPECT_EQ(tenant->getParcelList().getNumberOfPlots(), 0);
    EXPECT_DOUBLE_EQ(tenant->getLiquidMeans(), 820.0);
}

TEST_F(ParcelGroupTransferTest, AGroupThatCannotChangeHandsIsNotBooked) {
    parcelGroup& g = landownersGroup();
    const int unknown = 99;
    EXPECT_EQ(fatalMessageOf([&] { list->transferParcelGroupRentedOut(unknown, tenant->getAgentID(), g, 9.0); }),
              "Error in <transferParcelGroupRentedOut>: Owner agent[99]  cannot be found in agent list\n");
    EXPECT_EQ(fatalMessageOf([&] { list->transferParcelGroupRentedOut(landowner->getAgentID(), unknown, g, 9.0); }),
              "Error in <transferParcelGroupRentedOut>: User agent[99]  cannot be found in agent list\n");
    // An owner that has left hands nothing over, and the tenant pays nothing.
    parcelGroup& left = householdsGroup({{5, 5, 0}});
    owner->setActive(0);
    tenant->setLiquidMeans(100.0);
    EXPECT_FALSE(list->transferParcelGroupRentedOut(owner->getAgentID(), tenant->getAgentID(), left, 9.0));
    EXPECT_DOUBLE_EQ(tenant->getLiquidMeans(), 100.0);
    EXPECT_EQ(tenant->getParcelList().getNumberOfPlots(), 0);
    EXPECT_EQ(left.getDuration(), 0);
    EXPECT_NE(errorLog().find("not rented out to agent[3]"), std::string::npos) << errorLog();
}

TEST_F(ParcelGroupTransferTest, ASaleForLiquidityStopsAtTheTargetOrAfterTheFarmstead) {
    parcelGroup& field = householdsGroup({{6, 6, 0}});
    parcelGroup& yard = householdsGroup({{1, 8, 0}}, true);
    // The target is reached with the field (price 106): the farmstead stays.
    EXPECT_DOUBLE_EQ(owner->getParcelList().sellParcelGroup(50.0, 0.04), 106.0);
    EXPECT_EQ(owner->getNumberOfPlots(), 1);
    EXPECT_EQ(field.getOwner(), landowner->getAgentID());
    EXPECT_EQ(field.getUser(), -1);
    EXPECT_TRUE(landowner->getParcelList().isParcelGroupRegistered(&field));
    EXPECT_EQ(owner->getExitDecision(), 0);
    // A group under contract is never sold.
    parcelGroup& let = householdsGroup({{7, 7, 0}});
    let.setDuration(2);
    // Selling the farmstead ends the sale and the farm: exit decision -11.
    EXPECT_DOUBLE_EQ(owner->getParcelList().sellParcelGroup(1e6, 0.04), 101.0);
    EXPECT_EQ(yard.getOwner(), landowner->getAgentID());
    EXPECT_EQ(owner->getExitDecision(), -11);
    EXPECT_TRUE(owner->getParcelList().isParcelGroupRegistered(&let));
    // The landowner cannot sell groups this way.
    EXPECT_EQ(fatalMessageOf([&] { landowner->getParcelList().transferParcelGroupToAgentL(&field, 0.04); }),
              "Error: Function <transferParcelGroupToAgentL> called from agent that is not of farm household type!\n");
}

TEST_F(ParcelGroupTransferTest, AtExitEveryOwnedGroupGoesToTheLandownerAndRentedGroupsBackToTheirOwner) {
    parcelGroup& rented = landownersGroup();
    ASSERT_TRUE(list->transferParcelGroupRentedOut(landowner->getAgentID(), owner->getAgentID(), rented, 30.0));
    householdsGroup({{6, 6, 0}, {6, 7, 0}});
    householdsGroup({{1, 8, 0}}, true);
    ASSERT_EQ(owner->getParcelList().getNumberOfParcelGroups(), 3);
    const double total = owner->getParcelList().releaseAllParcelGroups(0.04);
    EXPECT_DOUBLE_EQ(total, 106.0 + 106.0 + 101.0);
    EXPECT_EQ(owner->getParcelList().getNumberOfPlots(), 0);
    EXPECT_EQ(owner->getParcelList().getNumberOfParcelGroups(), 0);
    EXPECT_EQ(rented.getOwner(), landowner->getAgentID());
    EXPECT_EQ(rented.getDuration(), 0);
    EXPECT_EQ(owner->getExitDecision(), -11);
    EXPECT_EQ(landowner->getParcelList().getNumberOfRentedOutPlots(), 0);
}

}  // namespace
}  // namespace farmtest
