// The farm household in the parcel-group market on the small farm plan of
// tests/data/milp: its bid from the gain of its own MILP with the group's
// land (once the baseline of the round), and the agent list's booking of a
// group won, the group's rents, its return and its sale to the landowner.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FarmTestSupport.h"
#include "agents/other/agentL.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "landscape/parcelGroup.h"
#include "landscape/tevraPlotCell.h"
#include "region/b_liste.h"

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
    std::vector<std::string> payments;
    double getExpectedRent(int) override { return rent; }
    void addRentPaid(int t, double x) override { paid.at(static_cast<std::size_t>(t)) += x; }
    void addRentedArea(int t, double n) override { area.at(static_cast<std::size_t>(t)) += n; }
    void transferPaymentToAgent(int id, int, double amount, int kind) override {
        payments.push_back(std::to_string(id) + ":" + std::to_string(static_cast<int>(amount)) + ":" +
                           std::to_string(kind));
    }
    double transferParcelToOwner(int owner, int c, tevraPlotCell* plot, const PlotWaterRights& r) override {
        return list->returnParcelToOwner(owner, c, plot, r);
    }
    double priceOfPlotForLandowner(tevraPlotCell* plot, const PlotWaterRights&, agent*, double) override {
        list->getAgentLOfSector(0);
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
        setFatalExitHandler(throwFatalError);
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
        for (std::size_t r = 0; r < f->getRowVectorLength() && r < 5; ++r) f->setRHS(static_cast<int>(r), rhs[r]);
        return f;
    }
    mpPrbl& planOf() { return *templates[1][0]; }
    // A group of `owner` on the plots (col, row, soil).
    parcelGroup& group(int owner, const std::vector<std::vector<int>>& cells) {
        groups.push_back(std::make_unique<parcelGroup>(owner, owner, 0, 0, 0, 0.0, &links));
        for (const auto& c : cells) {
            plots.push_back(std::make_unique<tevraPlotCell>(c[0], c[1], 0, 0, PlotCellOptions{false, false, 0, false, 0, &links}));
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
    for (std::size_t r = 0; r < f->getRowVectorLength(); ++r) rows.push_back(f->getRHS(static_cast<int>(r)));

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
        if (c.distCosts == 0.0) EXPECT_NEAR(bid, c.expected * gain, 1e-6);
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

TEST_F(ParcelGroupBidTest, AnAssetWithoutAUserOnTheGroupStopsTheRun) {
    auto f = farm();
    parcelGroup& g = group(0, {{4, 5, 0}});
    ASSERT_EQ(plots.back()->attachAsset(-1, 0, 5, 0, 0.5), 1);
    const std::string message = fatalMessageOf([&] {
        testsupport::capturedStdout([&] { f->decideOnBidForParcelGroup(&g, 0); });
    });
    EXPECT_EQ(message, "Error in <agentF::decideOnBidForParcelGroup>: Asset attached to parcel group " +
                           std::to_string(g.getId()) + " has invalid userAgentId [-1]\n");
}

}  // namespace
}  // namespace farmtest
