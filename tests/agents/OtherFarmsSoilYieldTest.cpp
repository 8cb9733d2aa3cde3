// The other-farms agent's yields after harvest with the soil-nutrient model:
// the model run per NRU on its plots, the yields into its actual-yield table
// and the production into the output column that both NRUs share. The soil
// file gives, on soil type 0 with its initial state, 2500 (stover 2600) for
// crop activity 0.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agents/OtherFarmsTestSupport.h"
#include "crops/CropSoil.h"
#include "milp/MilpSwitches.h"
#include "milp/TspcCropActivities.h"

using testsupport::fatalMessageOf;

namespace {

// One crop, two crop activities (labour 1 with 100 of the one mineral
// fertiliser, and the zero-labour activity), two soil types, two seasons.
const char* const kSoilFile =
    "1 2 1 1 2\n"
    "0 0.1\n1 1.2\n100 400\n1 1\n0.5 0.5\n"
    "50\n20\n10\n0\n0\n"
    "2\n1\n2\n40\n"
    "5000 0.5 1 0 0 0 0 0 0 1 0 0 0 0 1 100\n2 50 20 4 5 10 1 10 0 1\n0\n0\n"
    "1000 10 5 0 100 0 0 20000 0 1 6 0\n1000 10 5 0 100 0 0 20000 0 1 6 0\n"
    "20 0 0 100 0 0 0 0 0\n20 0 0 100 0 0 0 0 0\n"
    "2500 2600 5000 5100\n2400 2500 4900 5000\n"
    "7 0 1 100 8 0 0 0\n7 0 1 100 8 0 0 0\n"
    "1 0.6\n0 0.4\n";

class OtherFarmsSoilYieldTest : public otherfarmstest::OtherFarmsTest {
protected:
    void SetUp() override {
        setMilpSwitches(true);
        setTspcCropActivityCount(2);
        templ = std::make_unique<mpPrbl>(2, 0);
        templ->LP_readInputFromFile(testsupport::dataPath("milp/otherSoil.milp"), 2);
        setMilpSwitches(false);
        s().setCropgMdl(1);
        s().setNumberNru(2);
        s().setTypeNruAssign(1);
        s().setPlotSize(1.0);
        soil = std::make_unique<CropSoil>(s(), [this] { return templ.get(); }, []() -> std::FILE* { return nullptr; });
        const std::string file = (dir / "Soils.dat").string();
        testsupport::writeFile(file, kSoilFile);
        soil->readInputFromFile(file);
    }
    // Plots of the soil types (NRU n holding soil type n), each with the
    // initial soil state of soil type 0; then the plan.
    std::unique_ptr<agentO> agentWithPlan(const std::vector<int>& soils, const std::vector<double>& plan) {
        OtherFarmsWorld world;
        world.milpTemplate = templ.get();
        world.cropSoil = soil.get();
        world.yieldTableRows = 2;
        auto o = other(world);
        for (int t : soils) {
            tevraPlotCell::Options options;
            options.links = &sector;
            options.withSoilRecord = true;
            options.withSoilProcess = true;
            options.soilProcessLength = 1;
            plots.push_back(std::make_unique<tevraPlotCell>(static_cast<int>(plots.size()), t, 1, 2, options));
            tevraPlotCell& p = *plots.back();
            p.setSoilType(t);
            p.setNRU(-1);
            p.setSoilProcessState(soil->getInitPro(0));
            p.setHistory(soil->getInitLuh(0));
            o->addPlot(&p);
        }
        o->initializeNRUs();
        for (int c = 0; c < static_cast<int>(plan.size()); ++c) o->setActivityLevel(c, plan[static_cast<std::size_t>(c)]);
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
