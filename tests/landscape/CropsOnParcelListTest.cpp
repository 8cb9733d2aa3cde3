// Crops on the parcel list: plots blocked for permanent crops next to the
// farmstead, crop activities planted on free plots by soil type or NRU.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/SettingsHandler.h"
#include "landscape/LandscapeTestSupport.h"
#include "landscape/p_liste.h"

using landscapetest::FakeFarm;

namespace {
class CropsOnParcelListTest : public landscapetest::LandscapeTest {
protected:
    void SetUp() override {
        LandscapeTest::SetUp();
        s().setPlotSize(1.0);
    }

    tevraPlotCell* plot(int col, int soil, double distance, int nru = 0) {
        plots.push_back(std::make_unique<tevraPlotCell>(col, 0, 0, 0));
        tevraPlotCell* p = plots.back().get();
        p->setSoilType(soil);
        p->setNRU(nru);
        p->setDistance(distance);
        farm.parcels.insertPlot(p);
        return p;
    }
    // Status of the plots of soil type 1 at distances 9, 5, 3 and 0.
    std::vector<int> statuses() const {
        std::vector<int> out;
        for (const tevraPlotCell* p : soil1) out.push_back(p->getPlotStatus());
        return out;
    }
    void soilTypeOneWithFarmstead() {
        for (double d : {9.0, 5.0, 3.0, 0.0}) soil1.push_back(plot(static_cast<int>(soil1.size()), 1, d));
        soil1.back()->setStatusFarmstead();
    }

    FakeFarm farm{5, 3, 0, 0};
    std::vector<std::unique_ptr<tevraPlotCell>> plots;
    std::vector<tevraPlotCell*> soil1;
};
}  // namespace

TEST_F(CropsOnParcelListTest, PermanentCropsTakeThePlotsNearestTheFarmstead) {
    soilTypeOneWithFarmstead();
    plot(10, 0, 4);  // another soil type stays out of it
    p_liste& list = farm.parcels;
    struct Case {
        double area;
        double left;
        std::vector<int> status;  // distances 9, 5, 3, 0
    };
    const std::vector<Case> cases{
        {2.5, 0.0, {0, 2, 2, 2}},   // 2.5 - 3 plots < 0.1
        {3.05, 0.0, {0, 2, 2, 2}},  // 0.05 left is dropped
        {5.0, 1.0, {2, 2, 2, 2}},
        {0.05, 0.0, {0, 0, 0, 1}},  // only frees: the farmstead is back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        EXPECT_DOUBLE_EQ(list.assignPermanentCropArea(1, c.area), c.left);
        EXPECT_EQ(statuses(), c.status);
    }
    EXPECT_EQ(list.blockPlotsForPermanentCrops(1, "perennials", 4.0, 1.0), 1);
    EXPECT_EQ(list.blockPlotsForPermanentCrops(1, "perennials", 2.0, 0.5), 0);
    EXPECT_EQ(list.freePlotsFromPermanentCrops(1, 2.5, 2.5), 0);
    EXPECT_EQ(statuses(), (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(plots.back()->getPlotStatus(), 0);
}

TEST_F(CropsOnParcelListTest, ARentedPlotKeepsItsStatusWhenFreedButIsBlockedWhenNearest) {
    soilTypeOneWithFarmstead();
    p_liste& list = farm.parcels;
    soil1[2]->setStatusRented(3);          // distance 3
    list.assignPermanentCropArea(1, 1.0);  // the farmstead plot only
    EXPECT_EQ(statuses(), (std::vector<int>{0, 0, 4, 2}));
    list.assignPermanentCropArea(1, 0.0);
    EXPECT_EQ(statuses(), (std::vector<int>{0, 0, 4, 1}));
    list.assignPermanentCropArea(1, 2.0);
    EXPECT_EQ(statuses(), (std::vector<int>{0, 0, 2, 2}));
}

TEST_F(CropsOnParcelListTest, PlantingWalksBackFromTheLastPlotOfTheKey) {
    // Soil types 0 and 1; NRUs cross them.
    tevraPlotCell* a = plot(0, 0, 2, 1);
    tevraPlotCell* b = plot(1, 0, 1, 0);
    tevraPlotCell* c = plot(2, 1, 5, 1);
    tevraPlotCell* d = plot(3, 1, 0, 0);
    p_liste& list = farm.parcels;
    struct Case {
        int model;
        std::vector<tevraPlotCell*> order;  // planted with key 1 until none is left
    };
    for (const Case& k : std::vector<Case>{{1, {c, a}}, {3, {c, a}}, {0, {d, c}}, {2, {d, c}}}) {
        SCOPED_TRACE(k.model);
        s().setCropgMdl(k.model);
        list.clearCropsOfPlots();
        std::vector<tevraPlotCell*> planted;
        for (int i = 0; i < 3; ++i) {
            tevraPlotCell* p = list.plantOnFreePlotOfType(40 + i, 1, i);
            if (p == nullptr) break;
            planted.push_back(p);
        }
        EXPECT_EQ(planted, k.order);
        EXPECT_EQ(planted[1]->getByContent(22), 41);
        EXPECT_EQ(planted[1]->getByContent(101), 1);
        EXPECT_TRUE(planted[1]->get_hasCrop());
    }
    // Any key: the remaining plots from the back of the chain.
    list.clearCropsOfPlots();
    d->setHasCrop();
    EXPECT_EQ(list.plantOnLastFreePlot(7, 0), c);
    EXPECT_EQ(list.plantOnLastFreePlot(7, 0), b);
    EXPECT_EQ(list.plantOnLastFreePlot(7, 0), a);
    EXPECT_EQ(list.plantOnLastFreePlot(7, 0), nullptr);
    EXPECT_DOUBLE_EQ(list.getAverageContent(22), 7.0 * 3 / 4 + d->getByContent(22) / 4);
}
