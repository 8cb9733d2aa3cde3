// The farm household's rental position on its own: the rules that turn its
// values of a plot and the sector's averages into an offer, a bid and the
// bid's largest distance, and a parcel group's gain into a bid, at and
// around their boundaries; and a missing stored offer deleted.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "TestSupport.h"
#include "agents/farm/rental/FarmRentalPosition.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"

namespace {

class FarmRentalPositionTest : public testsupport::FreshRunTest {
protected:
    void SetUp() override {
        landMarketParameters.MARKUP_RENTOUT = 1.25;
        landMarketParameters.MARKDOWN_RENTIN = 0.8;
        landMarketParameters.BID_MAXDISTANCE = 7;
    }
    void TearDown() override { landMarketParameters = LandMarketParameters{}; }

    static FarmRentalPosition::PlotValues values(double qB, double QB) {
        FarmRentalPosition::PlotValues v;
        v.qB = qB;
        v.QB = QB;
        return v;
    }
};

TEST_F(FarmRentalPositionTest, OffersWhenTheMarkedUpOwnValueNetOfDistanceStaysBelowTheSectors) {
    struct Case {
        double qB, QB, cost;
        bool offers;
    } cases[] = {
        {80.0, 100.0, 0.0, false},  // 1.25 x 80 = 100: equal is not below
        {79.0, 100.0, 0.0, true},
        {90.0, 100.0, 10.0, false},  // 1.25 x 80 = 100 again, after the cost
        {90.0, 100.0, 11.0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FarmRentalPosition::offersPlotForRent(values(c.qB, c.QB), c.cost), c.offers)
            << "qB " << c.qB << " QB " << c.QB << " cost " << c.cost;
}

TEST_F(FarmRentalPositionTest, BidsOnlyWhenTheMarkedDownOwnValueExceedsTheSectors) {
    struct Case {
        double qB, QB;
        bool bids;
    } cases[] = {
        {125.0, 100.0, false},  // 0.8 x 125 = 100: equal is no bid
        {126.0, 100.0, true},
        {100.0, 100.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FarmRentalPosition::bidsForPlot(values(c.qB, c.QB)), c.bids) << "qB " << c.qB << " QB " << c.QB;
    // An undefined own value is not "at most the sector's": the household bids.
    EXPECT_TRUE(FarmRentalPosition::bidsForPlot(values(std::numeric_limits<double>::quiet_NaN(), 100.0)));
}

TEST_F(FarmRentalPositionTest, WaterMonthsAddToTheOwnAndTheSectorsValues) {
    FarmRentalPosition::PlotValues v = values(100.0, 100.0);
    v.addWaterMonth(2.0, 3.0, 5.0, 7.0);  // wm, a, A, own
    v.addWaterMonth(1.0, 1.0, 1.0, 1.0);
    EXPECT_DOUBLE_EQ(v.vq, 2.0 * 7.0 + 1.0);
    EXPECT_DOUBLE_EQ(v.zq, 3.0 * 7.0 + 1.0);
    EXPECT_DOUBLE_EQ(v.vQ, 5.0 * 2.0 + 1.0);
    EXPECT_DOUBLE_EQ(v.zQ, 5.0 * 3.0 + 1.0);
    // The rent-in test counts the sector's expected water, not the own.
    EXPECT_FALSE(FarmRentalPosition::bidsForPlot(v));  // 0.8 x 122 < 116
}

TEST_F(FarmRentalPositionTest, BidDistanceUsesTheRentOutMarkupOverTheDistanceCostOfAPlot) {
    const FarmRentalPosition::PlotValues v = values(100.0, 100.0);
    // Without distance costs or plot size: the land-market default.
    EXPECT_DOUBLE_EQ(FarmRentalPosition::bidMaxDistance(v, 2.0, 0.0), 7.0);
    EXPECT_DOUBLE_EQ(FarmRentalPosition::bidMaxDistance(v, 0.0, 0.5), 7.0);
    // (1.25 x 100 - 100) / (2 x 0.5)
    EXPECT_DOUBLE_EQ(FarmRentalPosition::bidMaxDistance(v, 2.0, 0.5), 25.0);
}

TEST_F(FarmRentalPositionTest, AParcelGroupBidIsTheShareOfTheGainLoweredTowardsTheTypicalRent) {
    landMarketParameters.LMBID_PRICE_COEFF = 0.5;
    landMarketParameters.LMBID_PROB_OTHERS = 0.25;
    struct Case {
        double gain, typicalRent, bid;
    } cases[] = {
        {200.0, 60.0, 100.0 - 40.0 * 0.25},  // share 100 above the typical rent
        {200.0, 100.0, 100.0},               // share at the typical rent: kept
        {200.0, 150.0, 100.0},               // below it: kept
        {1.0e-6, 0.0, 0.0},                  // about 0
        {-10.0, 0.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FarmRentalPosition::parcelGroupBidOfGain(c.gain, c.typicalRent), c.bid) << c.gain;
    // Without other bidders the share is the bid.
    landMarketParameters.LMBID_PROB_OTHERS = 0.0;
    EXPECT_DOUBLE_EQ(FarmRentalPosition::parcelGroupBidOfGain(200.0, 60.0), 100.0);
}

TEST_F(FarmRentalPositionTest, DeletingAMissingCopyStopsOnlyUnderTestFlagOne) {
    FarmRentalPosition position{settings()};
    const std::vector<double> monthly{1.0, 2.0};
    position.saveBidCopy(3, 30.0, 3.0, monthly);
    position.deleteBidCopy(9, 4, 1);  // nothing happens
    double land = 0.0, water = 0.0;
    std::vector<double> back(2, -1.0);
    position.retrieveBidCopy(3, land, water, back);
    EXPECT_EQ(land, 30.0);
    EXPECT_EQ(back, monthly);
    s().setTestFlag(1);
    EXPECT_EQ(
        testsupport::fatalMessageOf([&] { testsupport::capturedStdout([&] { position.deleteBidCopy(9, 4, 1); }); }),
        "Error: agent[4][1] cannot delete copy of minimum bid[9]\nCheck entries in 'for_bak'\n");
}

}  // namespace
