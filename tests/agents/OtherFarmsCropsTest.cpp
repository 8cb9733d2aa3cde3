// The other-farms agent's crops: its production plan turned into crop mixes
// (with the rounding to whole plots of coupled runs) and the crop mixes put
// on its plots, on the other-farms MILP of tests/data/milp (columns: wheat
// and maize on soil type 0, wheat on soil type 1) with a crop-water model
// whose activities 0, 1 and 2 are these columns.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agents/OtherFarmsTestSupport.h"
#include "base/FormatText.h"
#include "crops/CropMorva.h"
#include "crops/CropWater.h"

using testsupport::capturedStdout;
using testsupport::fatalMessageOf;
using testsupport::readFile;

namespace {

class OtherFarmsCropsTest : public otherfarmstest::OtherFarmsTest {
protected:
    void SetUp() override {
        s().setCropgMdl(2);
        s().setSpatiallyAllocateOn(true);
        s().setPlotSize(1.0);
        templ = otherTemplate();
        // Three activities on columns 0 to 2 (soil types 0, 0, 1), two
        // priority groups, rainfed; the fallow columns are 1 (soil 0) and
        // 2 (soil 1).
        std::string text = "3 2 1 1\n";
        for (int a = 0; a < 3; ++a) {
            text += formatText("%d %d 2 %d %d 1 -1 0 1.0 %d %d", a, 10 + a, a == 2 ? 1 : 0, a % 2, 1000 * (a + 1),
                               900 * (a + 1));
            for (int m = 0; m < calendar.getTotalIrrigationMonths(); ++m) text += " 1.0";
            text += "\n";
        }
        text += "1 2\n";
        const std::string file = (dir / "CropWat.dat").string();
        testsupport::writeFile(file, text);
        water = std::make_unique<CropWater>(s(), calendar, [this] { return templ.get(); });
        water->readInputFromFile(file);
        world.milpTemplate = templ.get();
        world.cropWater = water.get();
    }
    std::unique_ptr<agentO> agentWithPlan(const std::vector<double>& plan, int plots0, int plots1) {
        auto o = other(world);
        givePlots(*o, plots0, plots1);
        for (int c = 0; c < static_cast<int>(plan.size()); ++c)
            o->setActivityLevel(c, plan[static_cast<std::size_t>(c)]);
        return o;
    }
    struct Entry {
        int activity, column, priority;
        double area, remaining;
        bool operator==(const Entry&) const = default;
    };
    static std::vector<Entry> entries(agentO& o, int mix) {
        std::vector<Entry> out;
        const crpMixClass& m = o.getCropMix(mix);
        for (int i = 0; i < m.getNumberOfActivities(); ++i)
            out.push_back(
                {m.getCropActivity(i), m.getLpColumn(i), m.getPriority(i), m.getArea(i), m.getRemainingArea(i)});
        return out;
    }
    // (content 22, content 101) of the plots of the soil type in list order.
    static std::vector<std::pair<int, int>> plotCrops(const agentO& o, int soil) {
        std::vector<std::pair<int, int>> out;
        for (const tevraPlotCell* p = o.getParcelList().getFirstPlot(); p != nullptr; p = p->getNextPlot())
            if (p->getSoilType() == soil)
                out.emplace_back(static_cast<int>(p->getByContent(22)), static_cast<int>(p->getByContent(101)));
        return out;
    }

    std::unique_ptr<mpPrbl> templ;
    std::unique_ptr<CropWater> water;
    OtherFarmsWorld world;
};

}  // namespace

TEST_F(OtherFarmsCropsTest, ThePlanBecomesCropMixesBySoilTypeInColumnOrder) {
    auto o = agentWithPlan({4.6, 3.3, 2.5}, 10, 3);
    EXPECT_EQ(o->getNumberOfCropActivities(), 3);
    o->allocateCropMix();
    // Every entry gets the crop-water model's number of priority groups (2).
    EXPECT_EQ(entries(*o, 0), (std::vector<Entry>{{0, 0, 2, 4.6, 4.6}, {1, 1, 2, 3.3, 3.3}}));
    EXPECT_EQ(entries(*o, 1), (std::vector<Entry>{{2, 2, 2, 2.5, 2.5}}));
    EXPECT_EQ(o->getCropMixIndexOfSoil(1), 1);
    EXPECT_EQ(fatalMessageOf([&] { o->getCropMixIndexOfSoil(5); }),
              "Error agent[3]: Cannot find soil type[5] in cropMix\n");

    // Columns at 0 are not selected.
    auto two = agentWithPlan({0.0, 0.0, 1.5}, 0, 2);
    two->allocateCropMix();
    EXPECT_TRUE(entries(*two, 0).empty());
    EXPECT_EQ(entries(*two, 1), (std::vector<Entry>{{2, 2, 2, 1.5, 1.5}}));

    // No crop at all: the crop mixes stay empty; the info line only under -T1.
    auto none = agentWithPlan({0.0, 0.0, 0.0}, 1, 1);
    none->allocateCropMix();
    EXPECT_EQ(logText().find("did not select any crops"), std::string::npos);
    s().setTestFlag(1);
    none->allocateCropMix();
    EXPECT_NE(logText().find("Info: Agent[3] did not select any crops\n"), std::string::npos);
    EXPECT_TRUE(entries(*none, 0).empty() && entries(*none, 1).empty());
}

TEST_F(OtherFarmsCropsTest, CropsGoOnWholePlotsThenLeftoversLargestFirstThenFallow) {
    // Soil 0: wheat 4.6 ha gets 4 plots and maize 3.3 ha 3; soil 1: wheat
    // 2.5 ha gets 2. Leftovers 0.6 (wheat 0), 0.5 (wheat 1), 0.3 (maize)
    // each get one more plot, largest first; the tenth plot of soil 0 goes
    // to the fallow activity of soil 0 (activity 1) with the crop mix index.
    auto o = agentWithPlan({4.6, 3.3, 2.5}, 10, 3);
    o->allocateCropMix();
    o->assignCropsToParcels();
    // Plots are taken from the end of the list.
    EXPECT_EQ(plotCrops(*o, 0), (std::vector<std::pair<int, int>>{
                                    {1, 0}, {1, 1}, {0, 0}, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(plotCrops(*o, 1), (std::vector<std::pair<int, int>>{{2, 0}, {2, 0}, {2, 0}}));
    const crpMixClass& mix = o->getCropMix(0);
    EXPECT_EQ(mix.getNumberOfParcels(0), 5);
    EXPECT_EQ(mix.getNumberOfParcels(1), 4);
    EXPECT_NEAR(mix.getRemainingArea(0), -0.4, 1e-9);
    EXPECT_NEAR(mix.getRemainingArea(1), -0.7, 1e-9);
    EXPECT_EQ(o->getCropMix(1).getNumberOfParcels(0), 3);

    // A second period starts from cleared crops and plots.
    o->clearCropMixesAndParcels();
    EXPECT_TRUE(entries(*o, 0).empty());
    EXPECT_EQ(fatalMessageOf([&] { o->checkAllParcelsHaveCrop(); }), "Error: no crop assigned to parcel of agent[3]\n");

    // Too little land: the leftover that finds no plot stays unplaced and
    // the soil's plots are all planted.
    auto tight = agentWithPlan({2.5, 0.0, 0.0}, 2, 1);
    tight->allocateCropMix();
    tight->assignCropsToParcels();
    EXPECT_EQ(plotCrops(*tight, 0), (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}}));
    EXPECT_NEAR(tight->getCropMix(0).getRemainingArea(0), 0.5, 1e-9);
    EXPECT_EQ(plotCrops(*tight, 1), (std::vector<std::pair<int, int>>{{2, 1}}));  // fallow of soil 1
}

TEST_F(OtherFarmsCropsTest, PlotValuesComeBackIntoTheCropMixesByMonthOrByPeriod) {
    // Soil 0: activity 0 on 3 plots, activity 1 on 2; soil 1: activity 2 on 2.
    auto o = agentWithPlan({3.0, 2.0, 2.0}, 5, 2);
    o->allocateCropMix();
    o->assignCropsToParcels();
    double next = 1.0;
    for (tevraPlotCell* cell = o->getParcelList().getFirstPlot(); cell != nullptr; cell = cell->getNextPlot()) {
        const tevraPlotCell* p = cell;
        const int activity = static_cast<int>(p->getByContent(22));
        cell->setByContent_monthly(46, 3, 10.0 * activity + next);  // a month's value
        cell->setByContent(100, 100.0 * (activity + 1) + next);     // the period's yield
        next += 1.0;
    }
    // Per entry the median of its plots' values of the month.
    o->transferCropMixToParcelsB(46, 3);
    std::vector<double> monthly;
    for (int mix = 0; mix < 2; ++mix)
        for (int i = 0; i < o->getCropMix(mix).getNumberOfActivities(); ++i)
            monthly.push_back(o->getCropMix(mix).getValueFromTemp_withCropIndex(46, i));
    // Plots are taken from the end of the list: activity 0 holds values 3, 4, 5
    // (+0), activity 1 values 1, 2 (+10), activity 2 values 6, 7 (+20).
    EXPECT_EQ(monthly, (std::vector<double>{4.0, 11.5, 26.5}));
    // Per entry the mean of its plots' yields of the period.
    o->transferCropMixToParcelsC(100, 0);
    EXPECT_EQ(o->getCropMix(0).getValueFromTemp_withCropIndex(100, 0), 104.0);
    EXPECT_EQ(o->getCropMix(0).getValueFromTemp_withCropIndex(100, 1), 201.5);
    EXPECT_EQ(o->getCropMix(1).getValueFromTemp_withCropIndex(100, 0), 306.5);

    // The listings of one entry and of the plots by soil type.
    const std::string entry = testsupport::capturedStdout([&] { o->printCropMixOfActivity(0, 1); });
    EXPECT_NE(entry.find("crA: 1\n        cropCnt:2\n     Class needed: 0\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("ProductionSolution of agent: <3>"), std::string::npos);
    EXPECT_NE(entry.find("OWNERSHP OF AGENT 3 a) BY SOIL TYPE\n"), std::string::npos);
    const std::string bySoil = testsupport::capturedStdout([&] { o->printPlotsBySoilType(); });
    EXPECT_NE(bySoil.find(" AgentID:                       3\n FarmsteadID:                   3\n"), std::string::npos)
        << bySoil;
    EXPECT_NE(bySoil.find("\t\tindx \tSoilCl\tnumHydro\n"), std::string::npos);
    EXPECT_NE(bySoil.find("Activity extend (ha):     3.00    2.00\n"), std::string::npos) << bySoil;
}

TEST_F(OtherFarmsCropsTest, EqualLeftoversBothCompeteForThePlotsLeft) {
    // Two leftovers of 0.5 ha on soil 0 and two free plots after the whole
    // plots: each leftover gets one (a table keyed by area would have kept
    // only the later one).
    auto o = agentWithPlan({1.5, 1.5, 0.0}, 4, 0);
    o->allocateCropMix();
    o->assignCropsToParcels();
    EXPECT_EQ(o->getCropMix(0).getNumberOfParcels(0), 2);
    EXPECT_EQ(o->getCropMix(0).getNumberOfParcels(1), 2);
}

TEST_F(OtherFarmsCropsTest, PriorityOrderAndPrioritiesOutsideTheRange) {
    // Entries of priority -1 go first; an entry of priority 12 gets no plot
    // and the soil's free plots go to fallow.
    auto o = agentWithPlan({}, 5, 0);
    crpMixClass& mix = o->getCropMix(0);
    mix.addCropActivity(7, 0, 0, 2.5);
    mix.addCropActivity(8, 0, -1, 2.4);
    mix.addCropActivity(9, 0, 12, 1.0);
    o->assignCropsToParcels();
    EXPECT_EQ(mix.getNumberOfParcels(0), 3);  // two whole plots and the largest leftover (0.5)
    EXPECT_EQ(mix.getNumberOfParcels(1), 2);  // its leftover (0.4) finds no plot
    EXPECT_EQ(mix.getNumberOfParcels(2), 0);
    // B (priority -1) took the last two plots of the list.
    EXPECT_EQ(plotCrops(*o, 0), (std::vector<std::pair<int, int>>{{7, 0}, {7, 0}, {7, 0}, {8, 1}, {8, 1}}));

    auto fallow = agentWithPlan({}, 2, 0);
    fallow->getCropMix(0).addCropActivity(9, 0, 12, 1.0);
    s().setTestFlag(17);
    fallow->assignCropsToParcels();
    EXPECT_EQ(plotCrops(*fallow, 0), (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}}));
    EXPECT_NE(logText().find("Info: Agent[3] has empty parcel to be put to fallow[0]\n"), std::string::npos);
    EXPECT_NE(readFile((dir / "out" / "test" /
                        formatText("t_%d_3AgentCropMix_assigned.tst", calendar.getCurrentModelPeriod()))
                           .string())
                  .find("soilID\tactID\tlpCol\tpriority\tarea\tremain\tparcels\n0\t9\t0\t12\t"),
              std::string::npos);
}

TEST_F(OtherFarmsCropsTest, CoupledRunsRoundToWholePlotsAndPutTheLossOnFallow) {
    s().setCouplingOn(1);
    s().setTestFlag(17);
    // Soil 0: wheat 2.4 and maize (the fallow column of soil 0) 1.7 become
    // 2 and 1; the loss of 1.1 ha goes to the maize entry (1 + 1.1 -> 2);
    // 0.1 ha is left as a minor loss. Soil 1: 2.9999995 is kept.
    auto o = agentWithPlan({2.4, 1.7, 2.9999995}, 5, 3);
    o->allocateCropMix();
    EXPECT_EQ(entries(*o, 0), (std::vector<Entry>{{0, 0, 2, 2.0, 2.0}, {1, 1, 2, 2.0, 2.0}}));
    EXPECT_EQ(entries(*o, 1), (std::vector<Entry>{{2, 2, 2, 2.9999995, 2.9999995}}));
    EXPECT_EQ(o->getSolutionForActivity(0), 2.0);
    EXPECT_EQ(o->getSolutionForActivity(1), 2.0);
    const std::string log = logText();
    EXPECT_NE(log.find("Info: Agent[3] lost 1.100000 ha by rounding to be put to fallow[0]\n"), std::string::npos);
    EXPECT_NE(log.find("Info: Agent[3] only minor loss of 0.100000 ha in soil[0]\n"), std::string::npos);
    EXPECT_NE(log.find("Info: Agent[3] without any rounding errors in soil[1]\n"), std::string::npos);
    for (const char* name :
         {"AgentCropMix_before.tst", "AgentSolution_before.tst", "AgentCropMix_after.tst", "AgentSolution_after.tst"})
        EXPECT_TRUE(std::filesystem::exists(dir / "out" / "test" /
                                            formatText("t_%d_3%s", calendar.getCurrentModelPeriod(), name)))
            << name;

    // Without its fallow entry the crop mix would need the fallow activity's
    // priority, which the crop-water model does not have.
    auto noFallow = agentWithPlan({}, 0, 0);
    noFallow->getCropMix(0).addCropActivity(0, 0, 2, 2.0);
    EXPECT_EQ(fatalMessageOf([&] { noFallow->putRoundingLossToFallow(0, 0, 1.4); }),
              "Error in agentO::getPriorityOfZeroLaborActivity\nFunction not yet implemented for crop-growth "
              "model[2]\n");
}

TEST_F(OtherFarmsCropsTest, FallowActivitiesAndSolutionValuesByColumn) {
    auto o = agentWithPlan({4.0, 0.0, 2.0}, 1, 1);
    EXPECT_EQ(o->getLpColumnOfZeroLaborActivity(0), 1);
    EXPECT_EQ(o->getActivityIdOfZeroLaborActivity(1), 2);
    for (int model : {0, 1, 2, 3}) {
        s().setCropgMdl(model);
        EXPECT_EQ(o->getLpColumnOfZeroLaborActivity(-1), -1);
        EXPECT_EQ(o->getPriorityOfZeroLaborActivity(-1), -1);
    }
    s().setCropgMdl(0);
    EXPECT_EQ(fatalMessageOf([&] { o->getLpColumnOfZeroLaborActivity(0); }),
              "Error in agentO::getLpColumnOfZeroLaborActivity\nFunction not yet implemented for crop-growth "
              "model[0]\n");
    EXPECT_EQ(fatalMessageOf([&] { o->getActivityIdOfZeroLaborActivity(0); }),
              "Error in agentO::getActivityIdOfZeroLaborActivity\nFunction not yet implemented for crop-growth "
              "model[0]\n");
    // Without a crop model every selected column has key -1, which no crop mix has.
    EXPECT_EQ(fatalMessageOf([&] { o->allocateCropMix(); }), "Error agent[3]: Cannot find soil type[-1] in cropMix\n");
    EXPECT_EQ(o->getNumberOfCropActivities(), 0);
    s().setCropgMdl(2);

    EXPECT_EQ(o->getActivityArea(2), 2.0);
    const char* tooHigh =
        "Error in <agentO::getActivityArea(lpCol)>\nActivityID requested too high\nActivities "
        "existing: 3 -- Requesting: %d\n";
    EXPECT_EQ(fatalMessageOf([&] { o->getActivityArea(-1); }), formatText(tooHigh, -1));
    EXPECT_EQ(fatalMessageOf([&] { o->getActivityArea(4); }), formatText(tooHigh, 4));
    // The number of activities itself passes the check but not the solution's size.
    EXPECT_EQ(fatalMessageOf([&] { o->getActivityArea(3); }), formatText(tooHigh, 3));

    MatrixDouble landUse(1, 2);
    landUse.setVectorValue(0, 1.0);
    EXPECT_TRUE(o->writeSolutionIntoMatrix(landUse, 1));
    EXPECT_EQ(landUse.getValue(0), 1.0);
    EXPECT_EQ(landUse.getValue(1), 2.0);
    MatrixDouble zero(1, 1);
    EXPECT_FALSE(o->writeSolutionIntoMatrix(zero, 1));

    std::map<int, double> areas;
    o->addActivityAreasToObject([&](int c, int index, double a) { areas[c] = a + 100 * index; }, 1);
    EXPECT_EQ(areas, (std::map<int, double>{{0, 104.0}, {1, 100.0}, {2, 102.0}}));
    EXPECT_EQ(o->getFirstWaterSource(), -1);
    o->addWaterRight(6, 0.5);
    EXPECT_EQ(o->getFirstWaterSource(), 6);
}

TEST_F(OtherFarmsCropsTest, AssignmentChecksAndPlotsOfAnotherSector) {
    auto o = agentWithPlan({1.0, 0.0, 0.0}, 1, 0);
    o->allocateCropMix();
    o->assignCropsToParcels();
    // A plot listed under an entry that lost its crop flag.
    o->getParcelList().getFirstPlot()->clearHasCrop();
    EXPECT_EQ(fatalMessageOf([&] { o->checkCropFlagsOfCropMixes(true); }),
              "Error: no parcel assigned to crop activity\n");

    // A plot of another sector: logged and a key awaited, the run goes on.
    auto stray = agentWithPlan({}, 0, 0);
    tevraPlotCell::Options elsewhere;
    elsewhere.links = &sector;
    plots.push_back(std::make_unique<tevraPlotCell>(9, 0, 0, 2, elsewhere));  // catchment 0
    plots.back()->setSoilType(0);
    stray->addPlot(plots.back().get());
    const std::string out = capturedStdout([&] { stray->writeParcelContentToSectorMap(22); });
    EXPECT_NE(out.find("INCONSISTENCY IN PARCEL NUMBERS!\nHIT RETURN 4 "), std::string::npos);
    EXPECT_NE(logText().find("INCONSISTENCY IN PARCEL NUMBERS!"), std::string::npos);
}

TEST_F(OtherFarmsCropsTest, ExternalModelYieldsAfterHarvest) {
    // One activity per soil type (10 on soil 0 with output column 2, 20 on
    // soil 1 without output); NRU n holds plan column n.
    s().setCropgMdl(3);
    const auto externalModel = [this](int output) {
        testsupport::writeFile(
            (dir / "CropExt.dat").string(),
            formatText("1 2 1\n10 0 1 0 %d 3000 4000\n20 1 1 0 -1 2000 2500\n0 5 6\n1 7 8\n2 9 10\n", output));
        auto m = std::make_unique<CropMorva>(s(), calendar);
        m->readInputFromFile((dir / "CropExt.dat").string());
        return m;
    };
    auto morva = externalModel(2);
    OtherFarmsWorld w;
    w.milpTemplate = templ.get();
    w.cropMorva = morva.get();
    w.yieldTableRows = 1;
    auto o = other(w);
    ASSERT_EQ(o->getNumberOfCropMixes(), 3);
    o->setActivityLevel(2, 99.0);
    o->getCropMix(0).addCropActivity(10, 0, 0, 2.0);
    o->getCropMix(1).addCropActivity(10, 1, 0, 5e-7);  // too small to reset, still produces
    o->getCropMix(2).addCropActivity(20, 2, 0, 3.0);   // no output column
    o->setActualYield(0, 0, 0, 1500.0);
    o->setActualYield(0, 1, 0, 1000.0);
    o->makePlantYields();
    // 1500 x 2 + 1000 x 5e-7 on the output column, cleared first.
    EXPECT_NEAR(o->getSolutionForActivity(2), 3000.0005, 1e-9);
    EXPECT_EQ(o->getActualYield(0, 0, 0), 1500.0);

    // Under -T16 the actual yields are the model's.
    s().setTestFlag(TestFlag::YieldsFromLookUpTable);
    o->makePlantYields();
    EXPECT_NEAR(o->getSolutionForActivity(2), 3000.0 * 2 + 3000.0 * 5e-7, 1e-9);
    EXPECT_EQ(o->getActualYield(0, 0, 0), 3000.0);
    EXPECT_EQ(o->getActualYield(0, 0, 1), 4000.0);

    // An output column outside the plan.
    auto outside = externalModel(7);
    w.cropMorva = outside.get();
    auto bad = other(w);
    bad->getCropMix(0).addCropActivity(10, 0, 0, 2.0);
    EXPECT_EQ(fatalMessageOf([&] { bad->makePlantYields(); }),
              "Error agent[3]: output column 7 of crop activity[10] outside the plan of 3 columns\n");
}
