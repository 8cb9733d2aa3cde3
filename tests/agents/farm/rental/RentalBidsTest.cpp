// The farm household's rent-out and rent-in decisions of a rental-market
// round, worked out by hand: its own land values (shadow prices by
// perturbation of its plan) against the sector's averages, with the
// rent-out markup, the rent-in markdown and the distance costs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "landscape/tevraPlotCell.h"
#include "markets/LandAuctionRecords.h"
#include "milp/ScriptedEngine.h"
#include "region/GlobalPointers.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

// The sector's user association with the round's average land values given
// by the test; it records the offers and bids posted to it.
class RecordingAssociation : public AgentUserAssociation {
public:
    RecordingAssociation()
        : AgentUserAssociation(-1, 0, 0, settings(), globalTimeHandler, worldLookup(), currentRandomStream()) {}
    std::vector<double> averageLand;
    struct Posted {
        int soilType;
        int col;
        int row;
        double distance;
    };
    std::vector<Posted> offers;
    std::vector<Posted> bids;
    double getAverageShadowPriceLand(int soilType) const override {
        return averageLand.at(static_cast<std::size_t>(soilType));
    }
    void addRentOutOffer(std::unique_ptr<gebot> offer) override {
        offers.push_back({offer->getSoilType(), offer->getCol(), offer->getRow(), offer->getDistance()});
    }
    void addRentInBid(std::unique_ptr<gebot> bid) override {
        bids.push_back({bid->getSoilType(), bid->getCol(), bid->getRow(), bid->getDistance()});
    }
};

class RentalBidsTest : public FarmTest {
protected:
    void SetUp() override {
        data.typen = 2;        // land rows 0 and 1 of the farm template
        data.distCosts = 0.1;  // per plot and cell of distance
        FarmTest::SetUp();
        addFarmTemplate(0, "farm/farmTemplate.dat", 1);  // read without the land market's tables
        settings().setLandmMdl(2);
        landMarketParameters.LM_NORENTOUT = 0;
        landMarketParameters.MARKUP_RENTOUT = 1.2;
        landMarketParameters.MARKDOWN_RENTIN = 0.8;
        landMarketParameters.BID_MAXDISTANCE = 10;
        auto association = std::make_unique<RecordingAssociation>();
        sectorAssociation = association.get();
        globalPointers.userAssociations.resize(1);
        globalPointers.userAssociations[0].push_back(std::move(association));
    }
    void TearDown() override {
        globalPointers.userAssociations.clear();
        landMarketParameters = LandMarketParameters{};
        FarmTest::TearDown();
    }
    // A household whose farmstead plot (column 4, row 5) is of soil type 1
    // and which owns two plots of soil type 0, three and four cells from the
    // farmstead; its plan is worth `landValues` more per plot of soil
    // type 0 and 1 (its shadow prices).
    std::unique_ptr<agentF> householdValuing(std::vector<double> landValues) {
        auto f = household();
        cells.push_back(std::make_unique<tevraPlotCell>(4, 5, 0, 0));
        cells.back()->setSoilType(1);
        cells.back()->setStatusFarmstead();
        f->insertPlot(cells.back().get());
        for (int row : {8, 9}) {
            cells.push_back(std::make_unique<tevraPlotCell>(4, row, 0, 0));
            cells.back()->setSoilType(0);
            f->insertPlot(cells.back().get());
        }
        testengines::ScriptedEngineScope scripted(mpPrbl::getDefaultSolver());
        testengines::engineScript().objectives = {1000.0, 1000.0 + landValues[0], 1000.0 + landValues[1]};
        testsupport::capturedStdout([&] { f->computeLandShadowPrices(1); });
        return f;
    }

    RecordingAssociation* sectorAssociation = nullptr;
    std::vector<std::unique_ptr<tevraPlotCell>> cells;
};

// Soil type 0: own value 100 against the sector's 150; the first free plot
// of the list is the farther one, 4 cells away (cost 0.4):
// 1.2 x (100 - 0.4) = 119.52 < 150, so it is offered, and no bid is made for the type. Soil type 1: its only plot is
// the farmstead, not to be offered; 0.8 x 300 = 240 > 200, so the household
// bids, up to a distance of (1.2 x 300 - 200) / (1 x 0.1) = 1600 cells.
TEST_F(RentalBidsTest, OwnLandValuesAgainstTheSectorsAverageWithMarkupAndMarkdown) {
    sectorAssociation->averageLand = {150.0, 200.0};
    auto f = householdValuing({100.0, 300.0});
    ASSERT_DOUBLE_EQ(f->getShadowPriceOfSoil(0), 100.0);
    ASSERT_DOUBLE_EQ(f->getShadowPriceOfSoil(1), 300.0);
    ASSERT_DOUBLE_EQ(cells[2]->getDistance(), 4.0);
    EXPECT_EQ(f->makeRentalBids(), 1);
    ASSERT_EQ(sectorAssociation->offers.size(), 1u);
    EXPECT_EQ(sectorAssociation->offers[0].soilType, 0);
    EXPECT_EQ(sectorAssociation->offers[0].row, 9);
    ASSERT_EQ(sectorAssociation->bids.size(), 1u);
    EXPECT_EQ(sectorAssociation->bids[0].soilType, 1);
    EXPECT_NEAR(sectorAssociation->bids[0].distance, 1600.0, 1e-9);
    EXPECT_EQ(sectorAssociation->bids[0].col, 4);  // from the farmstead
    EXPECT_EQ(sectorAssociation->bids[0].row, 5);
}

// The borders of the two tests and the switches that change them.
TEST_F(RentalBidsTest, NoOfferOrBidAtTheBordersAndTheSwitches) {
    struct Case {
        const char* what;
        std::vector<double> own;
        std::vector<double> average;
        int noRentOut;
        double distCosts;
        int offers;
        std::vector<double> bids;  // distances
    };
    const std::vector<Case> cases = {
        // 1.2 x (140 - 0.4) = 167.52 >= 150: kept; 0.8 x 140 = 112 <= 150: no bid.
        {"kept, no bid", {140.0, 0.0}, {150.0, 0.0}, 0, 0.1, 0, {}},
        // 0.8 x 250 = 200, not above 200: no bid.
        {"rent-in at the border", {140.0, 250.0}, {150.0, 200.0}, 0, 0.1, 0, {}},
        // Without rent-out the low own value asks for no bid either
        // (0.8 x 100 = 80 <= 150).
        {"no rent-out", {100.0, 0.0}, {150.0, 0.0}, 1, 0.1, 0, {}},
        // Without distance costs the bid carries the maximum distance.
        {"no distance costs", {100.0, 300.0}, {150.0, 200.0}, 0, 0.0, 1, {10.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sectorAssociation->offers.clear();
        sectorAssociation->bids.clear();
        sectorAssociation->averageLand = c.average;
        landMarketParameters.LM_NORENTOUT = c.noRentOut;
        data.distCosts = c.distCosts;
        useBasicData(data);
        settings().setLandmMdl(2);
        auto f = householdValuing(c.own);
        EXPECT_EQ(f->makeRentalBids(), c.offers > 0 || !c.bids.empty() ? 1 : 0);
        EXPECT_EQ(static_cast<int>(sectorAssociation->offers.size()), c.offers);
        std::vector<double> distances;
        for (const auto& b : sectorAssociation->bids) distances.push_back(b.distance);
        EXPECT_EQ(distances, c.bids);
    }
}

}  // namespace
}  // namespace farmtest
