// The agents of a sector as the run makes them (agent list's create
// functions, the sector's second set-up step) with the soil-nutrient and
// the external crop model: the start state of every plot, the other-farms
// agent's yields from the crop models and its harvest into an output column
// that is the activity's own column.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "WaterTestSupport.h"
#include "agents/farm/agentF.h"
#include "agents/other/agentO.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropMorva.h"
#include "crops/CropSoil.h"
#include "crops/TwoSoilTypesSoilFile.h"
#include "landscape/tevraPlotCell.h"
#include "milp/MilpSwitches.h"
#include "milp/TspcCropActivities.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

using water_test::makeRaster;
using water_test::N;

namespace {

class SectorCropModelAgentsTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        regiontest::BasicData d;
        d.typen = 2;
        d.nru = 2;
        d.typeNruAssign = 1;
        d.landm = 1;
        useBasicData(d);
        s().setPlotSize(1.0);
        table.networkLists.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0));
        table.populationLists.push_back(
            std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0));
        writeData("Clu0_0.dat", "0\n0 0\n0 0\n0\n");
        table.populationLists[0]->addCCluster((datDir() / "s1Clu0_0.dat").string());
        table.milpTemplates.resize(3);
    }
    void TearDown() override {
        cropGrowthHandler = nullptr;
        RegionFixture::TearDown();
    }

    // The other-farms template: a soil-model table in which activity 0 grows
    // in column 0 (NRU 0) and column 1 (NRU 1), producing into column 2, or,
    // with ownColumn, in NRU 1 into its own column 1.
    void useOtherFarmsTemplate(bool ownColumn) {
        std::string text = testsupport::readFile(testsupport::dataPath("milp/otherSoil.milp"));
        if (ownColumn) {
            const std::string entry = "1 2 1 1 2\n";
            text.replace(text.find(entry), entry.size(), "1 1 1 1 2\n");
        }
        writeData("Other.milp", text);
        setMilpSwitches(true);
        setTspcCropActivityCount(2);
        table.milpTemplates[2].clear();
        table.milpTemplates[2].push_back(std::make_unique<mpPrbl>(settings(), globalTimeHandler, 2, 0));
        table.milpTemplates[2][0]->LP_readInputFromFile((datDir() / "s1Other.milp").string(), 2);
        setMilpSwitches(false);
        s().setLandmMdl(1);
    }

    // The run's crop growth handler with the soil model of two soil types
    // that start differently.
    void useSoilModel() {
        s().setCropgMdl(1);
        auto soil = std::make_unique<CropSoil>(
            s(), [this] { return table.milpTemplates[2][0].get(); }, []() -> std::FILE* { return nullptr; });
        writeData("Soils.dat", croptest::kTwoDistinctSoilTypesSoilFile);
        soil->readInputFromFile((datDir() / "s1Soils.dat").string());
        handler = std::make_unique<CropGrowthHandler>(settings(), globalTimeHandler);
        handler->setCropSoil(std::move(soil));
        table.cropGrowthHandler = handler.get();
        cropGrowthHandler = handler.get();
    }

    // A 2 x 4 sector: households 12 and 14 farm the two left columns, the
    // other-farms agent the cells of no household (soil types 0 and 1 in
    // each of the right columns).
    void makeSector(int cropModel) {
        WaterSettings settings;
        settings.cropgMdl = cropModel;
        settings.landmMdl = 1;
        settings.typen = 2;
        settings.plotSize = 1.0;
        settings.plotEdgeLength = 100.0;
        settings.noDataValue = -1;
        sec = std::make_unique<sector>("S", 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, ::settings(),
                                       globalTimeHandler, settings);
        sec->createGridFromSectorMap(9, makeRaster({{1, 1, 1, 1}, {1, 1, 1, 1}}));
        sec->loadContentFromMap(0, makeRaster({{N, 12, N, N}, {14, N, N, N}}), -1);
        for (int content : {3, 4, 5}) sec->loadContentFromMap(content, makeRaster({{0, 0, 0, 0}, {0, 0, 0, 0}}), -1);
        sec->loadContentFromMap(2, makeRaster({{0, 1, 0, 1}, {1, 0, 1, 0}}), -1);
        list = std::make_unique<b_liste>(0, table.networkLists, table.populationLists, table.farmServices(),
                                         globalTimeHandler, ::settings(), globalPointers);
        sec->createAgentsInSector(*list);
        sec->loadContentFromMap(1, makeRaster({{12, 12, N, N}, {14, 14, N, N}}), -1);
        sec->initializeAgentsAfterCreation(*list);
    }

    agentO& otherFarms() {
        auto* o = dynamic_cast<agentO*>(list->getAgentOOfSector(0));
        EXPECT_NE(o, nullptr);
        return *o;
    }

    GlobalPointers table;
    std::unique_ptr<CropGrowthHandler> handler;
    std::unique_ptr<sector> sec;
    std::unique_ptr<b_liste> list;
};

}  // namespace

TEST_F(SectorCropModelAgentsTest, EveryPlotStartsFromItsSoilTypesInitialStateAndHistory) {
    useOtherFarmsTemplate(false);
    useSoilModel();
    makeSector(1);
    const CropSoil& soil = *handler->getCropSoil();
    int checked = 0;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) {
            const tevraPlotCell* p = sec->getLandscape().getCell(r, c);
            ASSERT_NE(p, nullptr);
            const int t = p->getSoilType();
            SCOPED_TRACE(testing::Message() << "plot " << r << "-" << c << " of soil type " << t);
            ASSERT_NE(p->getSoilProcess(), nullptr);
            ASSERT_EQ(p->getSoilProcess()->values.size(), 1u);  // one mineral fertiliser
            EXPECT_EQ(p->getSoilProcess()->state, soil.getInitPro(t).state);
            EXPECT_EQ(p->getSoilProcess()->values, soil.getInitPro(t).values);
            EXPECT_EQ(p->getHistory(), soil.getInitLuh(t));
            ++checked;
        }
    EXPECT_EQ(checked, 8);
    // The two soil types differ: soil type 1 starts with SON1 900 and STN 15.
    EXPECT_EQ(sec->getLandscape().getCell(0, 3)->getSoilProcess()->state[soilstate::SON1], 900.0);
    EXPECT_EQ(sec->getLandscape().getCell(0, 2)->getSoilProcess()->state[soilstate::SON1], 1000.0);
    EXPECT_EQ(sec->getLandscape().getCell(0, 3)->getHistory()[0], 15.0);
    EXPECT_EQ(otherFarms().getParcelList().getNumberOfPlots(), 4);
}

TEST_F(SectorCropModelAgentsTest, OtherFarmsTakeTheSoilModelsYieldsAndHarvestIntoTheActivitysOwnColumn) {
    useOtherFarmsTemplate(true);
    useSoilModel();
    makeSector(1);
    agentO& o = otherFarms();
    ASSERT_EQ(o.getParcelList().getMainTypeInNRU(1), 1);
    // Expectations: the soil model's yields of each NRU's main soil type.
    o.makeYieldExpectationsTspc();
    EXPECT_EQ(o.getExpectedYield(0, 0, 0), 2500.0);
    EXPECT_EQ(o.getExpectedYield(0, 1, 0), 2400.0);
    EXPECT_EQ(o.getExpectedYield(1, 1, 1), 5000.0);
    // Activity 0 on 1.5 ha of NRU 1, whose output column is its own column.
    o.setActivityLevel(1, 1.5);
    o.makePlantYields();
    const double y = o.getActualYield(0, 1, 0);
    EXPECT_GT(y, 0.0);
    EXPECT_NE(y, 2400.0);  // computed from the soil state, not the expectation
    EXPECT_DOUBLE_EQ(o.getSolutionForActivity(1), 1.5 * y);
}

TEST_F(SectorCropModelAgentsTest, OtherFarmsTakeTheExternalModelsYieldsAndHarvestThem) {
    useOtherFarmsTemplate(false);
    s().setCropgMdl(3);
    s().setSpatiallyAllocateOn(true);  // crop mixes per NRU
    handler = std::make_unique<CropGrowthHandler>(s(), globalTimeHandler);
    ASSERT_NE(handler->getCropMorva(), nullptr);
    // Soil type 0: one activity (7, stover 0.7); soil type 1: two (3 and 5).
    writeData("CropExt.dat",
              "2 3 1\n10 0 1 0 2 7 0.7\n20 1 1 0 2 3 0.3\n21 1 1 0 2 5 0.5\n0 5 6\n3 5 6\n3 5 6\n1 5 6\n");
    handler->getCropMorva()->readInputFromFile((datDir() / "s1CropExt.dat").string());
    table.cropGrowthHandler = handler.get();
    cropGrowthHandler = handler.get();
    makeSector(3);
    agentO& o = otherFarms();
    ASSERT_TRUE(o.hasYieldTables());
    o.makeYieldExpectationsExternal();
    EXPECT_EQ(o.getExpectedYield(0, 0, 0), 7.0);
    EXPECT_EQ(o.getExpectedYield(1, 1, 0), 5.0);
    EXPECT_EQ(o.getActualYield(1, 1, 1), 0.5);
    EXPECT_EQ(o.getExpectedYield(1, 0, 0), -1.0);  // no second activity on soil type 0
    // The plan grows activity 10 (column 0) on 2 ha of NRU 0 and activity 21
    // (column 1) on 1.5 ha of NRU 1; both produce into column 2.
    o.setActivityLevel(0, 2.0);
    o.setActivityLevel(1, 1.5);
    o.setActivityLevel(2, 99.0);
    o.allocateCropMix();
    o.makePlantYields();
    EXPECT_DOUBLE_EQ(o.getSolutionForActivity(2), 2.0 * 7.0 + 1.5 * 5.0);
    s().setSpatiallyAllocateOn(false);
}
