// The other-farms agent's yields after harvest with the soil-nutrient model:
// the model run per NRU on its plots, the yields into its actual-yield table
// and the production into the output column that both NRUs share. The soil
// file gives, on soil type 0 with its initial state, 2500 (stover 2600) for
// crop activity 0.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "agents/OtherFarmsTestSupport.h"
#include "crops/CropSoil.h"
#include "crops/TwoSoilTypesSoilFile.h"
#include "milp/MilpSwitches.h"
#include "milp/TspcCropActivities.h"
#include "utilities/TimeHandler.h"

using testsupport::fatalMessageOf;

namespace {

class OtherFarmsSoilYieldTest : public otherfarmstest::OtherFarmsTest {
protected:
    void SetUp() override {
        setMilpSwitches(true);
        setTspcCropActivityCount(2);
        templ = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 2, 0);
        templ->LP_readInputFromFile(testsupport::dataPath("milp/otherSoil.milp"), 2);
        setMilpSwitches(false);
        s().setCropgMdl(1);
        s().setNumberNru(2);
        s().setTypeNruAssign(1);
        s().setPlotSize(1.0);
        soil = std::make_unique<CropSoil>(
            s(), [this] { return templ.get(); }, []() -> std::FILE* { return nullptr; });
        const std::string file = (dir / "Soils.dat").string();
        testsupport::writeFile(file, croptest::kTwoSoilTypesSoilFile);
        soil->readInputFromFile(file);
    }
    // Plots of the soil types (NRU n holding soil type n), which start from
    // their soil type's initial state when the agent sets up its NRUs; then
    // the plan.
    std::unique_ptr<agentO> agentWithPlan(const std::vector<int>& soils, const std::vector<double>& plan) {
        OtherFarmsWorld world;
        world.milpTemplate = templ.get();
        world.cropSoil = soil.get();
        world.yieldTableRows = 2;
        auto o = other(world);
        for (int t : soils) {
            tevraPlotCell::Options options = tevraPlotCell::optionsFromSettings(settings());
            options.links = &sector;
            plots.push_back(std::make_unique<tevraPlotCell>(static_cast<int>(plots.size()), t, 1, 2, options));
            tevraPlotCell& p = *plots.back();
            p.setSoilType(t);
            p.setNRU(-1);
            o->addPlot(&p);
        }
        o->initializeNRUs();
        for (int c = 0; c < static_cast<int>(plan.size()); ++c)
            o->setActivityLevel(c, plan[static_cast<std::size_t>(c)]);
        return o;
    }

    std::unique_ptr<mpPrbl> templ;
    std::unique_ptr<CropSoil> soil;
};

}  // namespace

TEST_F(OtherFarmsSoilYieldTest, YieldsPerNruAndProductionInTheSharedOutputColumn) {
    // Activity 0 on 2 ha of NRU 0 (4 plots of soil 0) and 1.5 ha of NRU 1
    // (one plot of soil 1); 99 planned in the output column.
    auto o = agentWithPlan({0, 0, 0, 0, 1}, {2.0, 1.5, 99.0, 0.0});
    ASSERT_EQ(o->getParcelList().getMainTypeInNRU(1), 1);
    o->makePlantYields();
    EXPECT_EQ(o->getActualYield(0, 0, 0), 2500.0);
    EXPECT_EQ(o->getActualYield(0, 0, 1), 2600.0);
    // The threshold of the basic data is -1 here: the zero-labour activity at
    // 0 ha takes part too, with its own yield and no production.
    EXPECT_EQ(o->getActualYield(1, 0, 0), 5000.0);
    const double y1 = o->getActualYield(0, 1, 0);
    EXPECT_GT(y1, 0.0);
    // Both NRUs keep their production: 2 x 2500 + 1.5 x y1 (the column is
    // cleared once, before the first NRU adds to it).
    EXPECT_DOUBLE_EQ(o->getSolutionForActivity(2), 2.0 * 2500.0 + 1.5 * y1);
    // The season's state is on every plot of NRU 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(plots[static_cast<std::size_t>(i)]->getSoilProcess()->state[soilstate::SON1], 1006.5);

    // An NRU with planned activities but no plots stops the run.
    auto noSoil1 = agentWithPlan({0, 0}, {2.0, 1.5, 0.0, 0.0});
    EXPECT_EQ(fatalMessageOf([&] { noSoil1->makePlantYields(); }), "Error: agent[3] without hectares in NRU[1]\n");
}

// With MINUMFANG 1 an activity counts as grown when its level is above 1 by
// more than the solution tolerance: a level a unit in the last place above
// 1 is not selected, as an exact 1 is not.
TEST_F(OtherFarmsSoilYieldTest, AnActivityWithinTheToleranceAboveMinumfangIsNotSelected) {
    s().setMinumfang(1.0);
    struct Case {
        double level;
        bool selected;
    };
    for (const Case& c : {Case{1.0, false}, Case{1.0 + std::ldexp(1.0, -52), false}, Case{1.0 + 1e-6, true}}) {
        SCOPED_TRACE(c.level);
        auto o = agentWithPlan({0, 0, 0, 0, 1}, {c.level, 1.5, 99.0, 0.0});
        o->makePlantYields();
        EXPECT_EQ(o->getActualYield(0, 0, 0) == 2500.0, c.selected);
        EXPECT_EQ(o->getActualYield(1, 0, 0) == 5000.0, false);  // at 0 ha, below MINUMFANG
    }
    s().setMinumfang(-1.0);
}
