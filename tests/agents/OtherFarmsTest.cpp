// The other-farms agent: construction by crop-growth model, plots and water
// rights, and its production plan on the small other-farms MILP of
// tests/data/milp (otherPlan.milp: wheat and maize on soil type 0, wheat on
// soil type 1, a labour row).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agents/OtherFarmsTestSupport.h"
#include "agents/other/agentO.h"
#include "base/FormatText.h"
#include "crops/CropMorva.h"
#include "crops/CropSoil.h"
#include "crops/TwoSoilTypesSoilFile.h"
#include "landscape/LandscapeTestSupport.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "utilities/TimeHandler.h"

using testsupport::capturedStdout;
using testsupport::fatalMessageOf;
using testsupport::readFile;

using otherfarmstest::OtherFarmsTest;

// The agent reads the crop model and irrigation settings in its constructor, so each case sets
// them before calling other(). Which tables exist and how large they are is fixed from then on;
// changing a setting later would not resize an agent already built.
TEST_F(OtherFarmsTest, ConstructionSizesItsTablesByTheCropGrowthModel) {
    struct Case {
        int model;
        int irrigation;
        bool yieldTables, monthlyWater;
        int cropWaterRows, priorityRows;
    };
    const Case cases[] = {
        {0, 1, false, false, 0, 0},  // no crop model: no tables at all
        {1, 0, true, false, 0, 0},   // soil model: yield tables per crop and NRU
        {2, 0, false, false, 4, 0},  // crop-water model without irrigation
        {2, 1, false, true, 4, 3},   // with irrigation: monthly arrays and priority groups
        {3, 0, true, false, 0, 0},   // external model
    };
    // The four sizes differ from one another, so a constructor that mixed up two of them would
    // fail a row or column check: 4 activities by 2 months for the water tables, 3 priority
    // groups, 5 yield rows.
    OtherFarmsWorld world;
    world.yieldTableRows = 5;
    world.cropWaterActivities = 4;
    world.waterStressMonths = 2;
    world.irrigationPriorityGroups = 3;
    for (const Case& c : cases) {
        // The trace number joins both settings, so a failure under 21 means model 2 with
        // irrigation 1.
        SCOPED_TRACE(c.model * 10 + c.irrigation);
        s().setCropgMdl(c.model);
        s().setWithIrrigation(c.irrigation);
        auto o = other(world);
        EXPECT_EQ(o->getAgentType(), 2);
        EXPECT_EQ(o->getFarmsteadID(), -1);
        EXPECT_EQ(o->getColorInMaps(), 1);
        EXPECT_EQ(o->getTypeOfExpectations(), 0);
        EXPECT_EQ(o->hasYieldTables(), c.yieldTables);
        EXPECT_EQ(o->hasMonthlyWaterArrays(), c.monthlyWater);
        EXPECT_EQ(o->getExpCropWaterYields().getRows(), c.cropWaterRows);
        EXPECT_EQ(o->getExpCropWaterIrrDmds().getCols(), c.cropWaterRows > 0 ? 2 : 0);
        EXPECT_EQ(o->getIrrigationDemandByIPG().getRows(), c.priorityRows);
        EXPECT_FALSE(o->hasCropMixes());
        if (c.yieldTables) {
            // This reads the last valid entry in each direction: row 4 of 5, NRU 2 of 3, and index
            // 1, which holds the stover beside the yield at index 0. The value -1 marks an entry
            // that has not been formed yet.
            EXPECT_EQ(o->getExpectedYield(4, 2, 1), -1.0);
            EXPECT_EQ(o->getActualYield(0, 0, 0), -1.0);
        }
        if (c.cropWaterRows > 0) {
            EXPECT_EQ(o->getExpCropWaterYields().getValue(3, 0), -1.0);
            EXPECT_EQ(o->getActCropWaterYields().getValue(0, 0), -1.0);
            EXPECT_EQ(o->getExpCropWaterIrrDmds().getValue(3, 1), -1.0);
        }
        if (c.monthlyWater) {
            // Reading the last irrigation month shows that the array covers the whole season.
            // Monthly inflows start at 0, unlike the yield tables, which start at -1.
            EXPECT_EQ(o->getNetInflow(calendar.getNumIrrigationMonths() - 1), 0.0);
            EXPECT_EQ(o->getIrrigationDemandByIPG().getCols(), calendar.getNumIrrigationMonths());
        }
    }
}

// Crop mixes exist when spatial allocation is on or when SUBVR_MDL is 4. Their number follows the
// crop model in force at construction: two soil types without a model, three NRUs with the soil
// model.
TEST_F(OtherFarmsTest, CropMixesPerSoilTypeOrNruAndMarketsAndPrices) {
    s().setSpatiallyAllocateOn(true);
    EXPECT_EQ(other()->getNumberOfCropMixes(), 2);  // one per soil type
    s().setCropgMdl(1);
    auto byNru = other();
    ASSERT_EQ(byNru->getNumberOfCropMixes(), 3);  // one per NRU
    // With the soil model the soil type field of a mix carries the NRU index. The value 2 shows
    // this, because the fixture has just the soil types 0 and 1.
    EXPECT_EQ(byNru->getCropMix(2).getSoilType(), 2);
    s().setSpatiallyAllocateOn(false);
    s().setSubvrMdl(4);
    // The crop model is still 1 here, so the mixes are again counted per NRU although spatial
    // allocation is off.
    EXPECT_EQ(other()->getNumberOfCropMixes(), 3);
    s().setSubvrMdl(0);
    EXPECT_FALSE(other()->hasCropMixes());

    // Prices: entry 0 marks that no expectation has been formed.
    markt market(0, MarketSettings::fromRun(settings()), settings(), globalTimeHandler);
    OtherFarmsWorld world;
    world.market = &market;
    // The number of commodities comes from the run settings and may be zero, in which case there
    // is no entry 0 to read.
    if (market.getNumCommodities() > 0) {
        EXPECT_EQ(other(world)->getExpectedPrice(0), -1.0);
    }
    EXPECT_EQ(other()->getNumberOfCommodities(), 0);

    // The constructor itself stops for two markets, so this check comes last; any agent built
    // after it in this test would stop as well.
    s().setNumMarkets(2);
    EXPECT_EQ(fatalMessageOf([&] { other(); }),
              "Error in <agentO::agentO>\nClass not yet implemented for 2 regional markets\n");
}

// Three ways of gaining a plot are compared. All of them raise the total, but the stored count per
// soil type leaves out a plot that is merely used, while countPlotsOfSoilType includes it. Code
// needing all farmed plots of a type must therefore not rely on getNumberOfPlotsOfType.
TEST_F(OtherFarmsTest, PlotsCountedAsOwnedOrUsed) {
    auto o = other();
    o->addPlot(plot(0, 0, 1));
    o->receivePlotAsNewUser(plot(0, 1, 1), nullptr);
    std::vector<double> water(4, 0.0);
    o->receivePlotAsNewOwnerAndUser(plot(0, 2, 0), nullptr, &water);
    EXPECT_EQ(o->getNumberOfPlots(), 3);
    EXPECT_EQ(o->getNumberOfPlotsOfType(1), 1);  // the used plot is not counted by soil type
    EXPECT_EQ(o->getNumberOfPlotsOfType(0), 1);
    EXPECT_EQ(o->countPlotsOfSoilType(1), 2);
    // Taking over as owner writes the agent's number, 3, into the plot itself, so the plot and the
    // parcel list agree on who owns it.
    EXPECT_EQ(o->getParcelList().findPlot(0, 2)->getOwner(), 3);
    // The result true signals a mismatch. Three plots against a count of 3 give false, and a count
    // forced to 4 gives true. The count is then set back, because the adjusted numbers below start
    // from it.
    EXPECT_FALSE(o->checkNumberOfPlots());
    o->setNumberOfPlots(4);
    EXPECT_TRUE(o->checkNumberOfPlots());
    o->setNumberOfPlots(3);

    // Adjusted for the plots of soil type 0 only with SPECL_MDL 3.
    EXPECT_EQ(o->getNumberOfPlotsAdjusted(), 3);
    s().setSpeclMdl(3);
    EXPECT_EQ(o->getNumberOfPlotsAdjusted(), 2);

    const char* assetError =
        "Error in <agentO::receivePlotAsNewOwnerAndUser>: attachedAssets not yet implemnted for agentO\n";
    // The fourth argument attaches one asset to the plot. Both ways of receiving a plot refuse it
    // with the same text.
    EXPECT_EQ(fatalMessageOf([&] { o->receivePlotAsNewUser(plot(2, 0, 0, 1), nullptr); }), assetError);
    EXPECT_EQ(fatalMessageOf([&] { o->receivePlotAsNewOwnerAndUser(plot(2, 1, 0, 1), nullptr, &water); }), assetError);
}

TEST_F(OtherFarmsTest, WaterRightsComeWithPlotsAndAreKeptOncePerInflow) {
    auto o = other();
    sector.inflows = 2;
    // Each pair holds an inflow number and the water it delivers per share. A plot's rights below
    // are pairs of an inflow number and a share.
    sector.inflowPerShare = {{5, 10.0}, {6, 1.0}};
    const PlotWaterRights rights{{5, -1.0}, {6, 0.3}};
    std::vector<double> water(3, 0.0);
    o->receivePlotAsNewOwnerAndUser(plot(0, 0, 0), &rights, &water);
    // The share of -1 for inflow 5 means no right and is skipped, so the table has one row: inflow
    // 6 in column 0 and its share 0.3 in column 1.
    EXPECT_EQ(o->getWaterRights().getRows(), 1);
    EXPECT_DOUBLE_EQ(o->getWaterRights().getValue(0, 1), 0.3);
    EXPECT_DOUBLE_EQ(water[2], 0.3 * 3);  // delivered per share x (month + 1)
    // The second plot has a right to the same inflow, so its share is added to the existing row,
    // 0.3 + 0.3 = 0.6, and no second row appears.
    o->receivePlotAsNewUser(plot(0, 1, 0), &rights);
    EXPECT_DOUBLE_EQ(o->getWaterRights().getValue(0, 1), 0.6);
    EXPECT_DOUBLE_EQ(water[2], 0.9);  // a used plot brings no monthly water

    // A free row before the last is reused; a free last row is not.
    o->addWaterRight(7, 1.0);
    // Writing -1 into column 0 marks a row as free. The table now holds inflows 6 and 7; freeing
    // the last row and adding 8 appends a third row. Freeing row 0 and adding 9 then fills row 0,
    // and the table stays at three rows.
    MatrixDouble& table = const_cast<MatrixDouble&>(o->getWaterRights());
    table.setValue(1, 0, -1.0);
    o->addWaterRight(8, 0.5);
    EXPECT_EQ(o->getWaterRights().getRows(), 3);
    table.setValue(0, 0, -1.0);
    o->addWaterRight(9, 0.25);
    EXPECT_EQ(o->getWaterRights().getRows(), 3);
    EXPECT_EQ(o->getWaterRights().getValue(0, 0), 9.0);

    // Per plot and back: removing a plot's share leaves the inflow in place.
    agentO split(4, 0, 0, -1, 0, {}, settings(), calendar, &sector);
    split.addWaterRight(5, 2.0);
    for (int c = 0; c < 4; ++c) split.addPlot(plot(3, c, 0));
    // The vector is given two entries although the agent has one right. The 2.0 shares spread over
    // four plots give 0.5 each, and the surplus entry is overwritten with -1 so that the receiver
    // skips it.
    PlotWaterRights perPlot(2, {0, 0.0});
    split.copyWaterRightsPerPlot(perPlot);
    EXPECT_EQ(perPlot, (PlotWaterRights{{5, 0.5}, {-1, -1.0}}));
    // Taking away all 2.0 shares leaves the row with inflow 5 and share 0. It does not become a
    // free row, so the inflow is still printed.
    split.removeWaterRightsOfPlot({{5, 2.0}});
    EXPECT_EQ(split.getWaterRights().getValue(0, 0), 5.0);
    EXPECT_EQ(split.getWaterRights().getValue(0, 1), 0.0);
    EXPECT_EQ(capturedStdout([&] { split.printWaterRights(); }),
              "------------------WATER RIGHTS Section[0][0] Agent[4]:\n 5.000000 0.000000 \n");
}

// The order matters: plots first, then updateStartPeriodRHS to turn them into land limits, then
// producPlan, which copies the agent's data into the shared template, solves it and reads the
// solution back. Without the middle step the solver would not see the agent's land.
TEST_F(OtherFarmsTest, ProductionPlanSolvedOnItsLandAndReadBack) {
    auto t = otherTemplate();
    OtherFarmsWorld world;
    world.milpTemplate = t.get();
    auto o = other(world);
    givePlots(*o, 8, 3);
    // The agent keeps the two land rows as its own. The labour row belongs to the template and is
    // not counted here.
    EXPECT_EQ(o->getNumberOfRows(), 2);
    EXPECT_EQ(o->getNumberOfColumns(), 3);
    o->updateStartPeriodRHS();
    EXPECT_EQ(o->getRHS(0), 8.0);
    EXPECT_EQ(o->getRHS(1), 3.0);

    // Solving twice must give the same plan. It shows that the first solve leaves nothing behind
    // in the template and that the engine's model is released after each run; only the problem
    // name counts on.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        double objective = 0.0;
        const std::string out = capturedStdout([&] { objective = o->producPlan(); });
        EXPECT_NE(out.find("\n 00000003                Agent makes production plan for next period\n"),
                  std::string::npos);
        // The objective is 5 ha x 300 + 3 ha x 500 on soil type 0, plus 3 ha x 200 on soil type 1,
        // which makes 3600. Maize earns more per hectare, but the labour row holds it at 3 ha.
        EXPECT_NEAR(objective, 3600.0, 1e-6);
        EXPECT_NEAR(o->getObjValueProduction(), 3600.0, 1e-6);
        EXPECT_NEAR(o->getSolutionForActivity(0), 5.0, 1e-6);
        EXPECT_NEAR(o->getSolutionForActivity(1), 3.0, 1e-6);
        EXPECT_NEAR(o->getSolutionForActivity(2), 3.0, 1e-6);
        EXPECT_NEAR(o->getLHS(0), 8.0, 1e-6);
        EXPECT_EQ(t->getProblemName(), formatText("OtherFarms%d", n));  // counted per agent
        EXPECT_EQ(o->getFailedMilpStage(), 0);
        EXPECT_FALSE(t->getEngine(mpPrbl::getDefaultSolver())->isModelLoaded());
    }

    // A second agent with less land: nothing of the first stays in the template.
    auto small = std::make_unique<agentO>(9, 1, 3, -1, 0, world, settings(), calendar, &sector);
    givePlots(*small, 2, 0);
    small->updateStartPeriodRHS();
    capturedStdout([&] { small->producPlan(); });
    // With 2 ha, labour does not bind and all the land goes to maize, 2 x 500 = 1000. The problem
    // name starts again at 1 because the counter belongs to the agent, not to the template.
    EXPECT_NEAR(small->getObjValueProduction(), 300.0 * 0 + 500.0 * 2, 1e-6);
    EXPECT_EQ(t->getProblemName(), "OtherFarms1");

    // An agent without plots still solves, on zero land.
    auto none = std::make_unique<agentO>(10, 1, 4, -1, 0, world, settings(), calendar, &sector);
    none->updateStartPeriodRHS();
    capturedStdout([&] { none->producPlan(); });
    EXPECT_NEAR(none->getObjValueProduction(), 0.0, 1e-6);

    const std::string path = (dir / "solution.txt").string();
    o->writeSolutionToFile(path);
    // The expected text is built from the agent's own values, since the solver may return 5 with a
    // tiny deviation that 17 decimals would show.
    EXPECT_EQ(readFile(path),
              "Target value: \t0.000000\n" + formatText("%30.17E\n%30.17E\n%30.17E\n", o->getSolutionForActivity(0),
                                                        o->getSolutionForActivity(1), o->getSolutionForActivity(2)));
    // The folder is not created on demand: a path that cannot be opened stops the run with the
    // system's error text.
    EXPECT_EQ(fatalMessageOf([&] { o->writeSolutionToFile((dir / "no" / "such.txt").string()); }),
              "Error when writing " + (dir / "no" / "such.txt").string() + "\nNo such file or directory\n");
}

TEST_F(OtherFarmsTest, RightHandSidesByNruSavedAndCleared) {
    auto t = otherTemplate();
    OtherFarmsWorld world;
    world.milpTemplate = t.get();
    auto o = other(world);
    givePlots(*o, 2, 1);

    // Negative and tiny values are cleared; negative ones are logged.
    o->setRHS(0, -2.5);
    o->setRHS(1, 5e-7);
    o->resetNegativeRHS();
    EXPECT_EQ(o->getRHS(0), 0.0);
    EXPECT_EQ(o->getRHS(1), 0.0);
    EXPECT_NE(logText().find("Warning agent[3]: found negative value of -2.500000 in RHS\nSet varsRHS[0] to zero\n"),
              std::string::npos);
    EXPECT_EQ(logText().find("varsRHS[1]"), std::string::npos);

    // All MILPs saved: the right-hand sides go to the StartRHS file.
    s().setSaveAllMilps(true);
    // The right-hand sides are rebuilt from the plots before they are saved, so the file shows 2
    // and 1 and not the zeros left by resetNegativeRHS.
    o->updateStartPeriodRHS();
    const auto file = dir / "out" / "test" / formatText("t%d_3StartRHS.tst", calendar.getCurrentModelPeriod());
    EXPECT_EQ(readFile(file.string()), "\n\nAgent[3]: RHS variables\n2.000000\n1.000000\n");
    s().setSaveAllMilps(false);
    // Removing the folder makes the next save fail. The stop leaves the switch on, which is why it
    // is turned off again afterwards.
    std::filesystem::remove_all(dir / "out");
    EXPECT_EQ(fatalMessageOf([&] {
                  s().setSaveAllMilps(true);
                  o->updateStartPeriodRHS();
              }),
              "Error when writing " + file.string() + "\nNo such file or directory\n");
    s().setSaveAllMilps(false);
}

// Entry k of cropWaterColumns belongs to row k of the yield table and names the matrix column, the
// matrix row and the irrigation type. Yields enter with a minus sign, so 7.5 becomes -7.5. An
// entry of type 0 is skipped; otherwise its yield of 9 would put -9 into column 0.
TEST_F(OtherFarmsTest, CropWaterYieldsAndWaterDemandsEnterTheMatrix) {
    s().setCropgMdl(2);
    auto t = otherTemplate();
    OtherFarmsWorld world;
    world.milpTemplate = t.get();
    world.cropWaterActivities = 3;
    world.waterStressMonths = 1;
    // Maize irrigated (type 1), wheat on soil 1 of type 5, wheat on soil 0 rainfed.
    world.cropWaterColumns = {{1, 2, 1}, {2, 2, 5}, {0, 2, 0}};
    auto o = other(world);
    o->getExpCropWaterYields().setValue(0, 0, 7.5);  // activity 1 keeps -1
    o->getExpCropWaterYields().setValue(2, 0, 9.0);
    o->copyLpDataInProductionMode(0);
    EXPECT_EQ(t->getValueInMatrix(2, 1), -7.5);
    EXPECT_EQ(t->getValueInMatrix(2, 2), 1.0);  // an expected yield of -1 enters negated
    EXPECT_EQ(t->getValueInMatrix(2, 0), 1.0);  // the rainfed activity keeps the template's value
}

TEST_F(OtherFarmsTest, CropWaterYieldExpectationsByForm) {
    s().setCropgMdl(2);
    s().initLambdas(0.25);
    struct Case {
        int form;
        int spinUp;
        double expected;  // from 8 expected, 4 actual
    };
    // Starting from 8 expected and 4 actual, form 0 keeps 8 except during spin-up, when it takes
    // the actual 4, and form 1 takes 4. Forms 2 and 3 learn a quarter of the gap: 8 + 0.25 x (4 -
    // 8) = 7.
    const Case cases[] = {{0, 0, 8.0}, {0, 1, 4.0}, {1, 0, 4.0}, {2, 0, 7.0}, {3, 0, 7.0}};
    OtherFarmsWorld world;
    world.cropWaterActivities = 2;
    world.cropWaterStartYields = {8.0, 6.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form * 10 + c.spinUp);
        s().setSpinUpActive(c.spinUp);
        auto o = other(world);
        o->setTypeOfExpectations(c.form);
        // This call has to come before the actual yield is set, because it copies the start values
        // into both tables and would overwrite the 4.0.
        o->makeYieldExpectationsCropWat();  // the first call takes the start values
        EXPECT_EQ(o->getExpCropWaterYields().getValue(1, 0), 6.0);
        EXPECT_EQ(o->getActCropWaterYields().getValue(1, 0), 6.0);
        o->getActCropWaterYields().setValue(0, 0, 4.0);
        o->makeYieldExpectationsCropWat();
        EXPECT_DOUBLE_EQ(o->getExpCropWaterYields().getValue(0, 0), c.expected);
    }
    s().setSpinUpActive(0);
    auto o = other(world);
    // Form 4 is unknown, but the first call still passes since it just takes the start values. The
    // form is first examined on the second call.
    o->setTypeOfExpectations(4);
    o->makeYieldExpectationsCropWat();
    EXPECT_EQ(fatalMessageOf([&] { o->makeYieldExpectationsCropWat(); }),
              "Error Agent[3][1]: Yield expectations failed for CropWat\n");
}

TEST_F(OtherFarmsTest, SoilAndExternalModelYieldsByMainSoilTypeOfEachNru) {
    s().initLambdas(0.5);
    // The soil model's expectations: activity 1 yields 4900 (stover 5000)
    // on soil type 1.
    CropSoil soil(
        s(), [] { return static_cast<mpPrbl*>(nullptr); }, []() -> std::FILE* { return nullptr; });
    testsupport::writeFile((dir / "Soils.dat").string(), croptest::kTwoSoilTypesSoilFile);
    soil.readInputFromFile((dir / "Soils.dat").string());
    // The external model knows one activity on soil type 0 and two on soil
    // type 1, the second yielding 5 (stover 0.5).
    testsupport::writeFile((dir / "CropExt.dat").string(),
                           "2 3 1\n10 0 1 0 -1 7 0.7\n20 1 1 0 -1 3 0.3\n21 1 1 0 -1 5 0.5\n"
                           "0 5 6\n1 5 6\n2 5 6\n3 5 6\n4 5 6\n5 5 6\n");
    CropMorva external(s(), calendar);
    external.readInputFromFile((dir / "CropExt.dat").string());
    OtherFarmsWorld world;
    world.yieldTableRows = 2;
    world.cropSoil = &soil;
    world.cropMorva = &external;
    for (int model : {1, 3}) {
        SCOPED_TRACE(model);
        s().setCropgMdl(model);
        auto o = other(world);
        givePlots(*o, 2, 3);
        // The NRUs are formed from the plots, so the agent needs its plots first. Yields are then
        // looked up by the main soil type of each NRU, which is why the loop below searches for
        // the NRU numbers and does not assume them.
        o->initializeNRUs();
        int nruOfType0 = -1;
        int nruOfType1 = -1;
        for (int n = 0; n < getNumberNru(); ++n) {
            if (o->getParcelList().getMainTypeInNRU(n) == 0) nruOfType0 = n;
            if (o->getParcelList().getMainTypeInNRU(n) == 1) nruOfType1 = n;
        }
        ASSERT_GE(nruOfType0, 0);
        ASSERT_GE(nruOfType1, 0);
        o->setTypeOfExpectations(2);
        if (model == 1) {
            o->makeYieldExpectationsTspc();
            EXPECT_EQ(o->getExpectedYield(1, nruOfType1, 0), 4900.0);
            EXPECT_EQ(o->getActualYield(1, nruOfType1, 1), 5000.0);
            EXPECT_EQ(o->getExpectedYield(0, nruOfType0, 0), 2500.0);
            // The gap is 5100 - 4900 = 200, and half of it gives 4900 + 100 = 5000. That this
            // equals the stover value above is a coincidence.
            o->setActualYield(1, nruOfType1, 0, 5100.0);
            o->makeYieldExpectationsTspc();  // learns half the gap
            EXPECT_EQ(o->getExpectedYield(1, nruOfType1, 0), 5000.0);
            o->setTypeOfExpectations(7);
            EXPECT_EQ(fatalMessageOf([&] { o->makeYieldExpectationsTspc(); }),
                      "Error Agent[3][1]: Yield expectations failed for TSPC\n");
        } else {
            o->makeYieldExpectationsExternal();
            EXPECT_EQ(o->getExpectedYield(1, nruOfType1, 0), 5.0);
            EXPECT_EQ(o->getActualYield(1, nruOfType1, 1), 0.5);
            EXPECT_EQ(o->getExpectedYield(0, nruOfType0, 0), 7.0);
            // Soil type 0 has one activity in the external file, so activity 1 finds no entry
            // there and keeps the -1 of an unformed yield.
            EXPECT_EQ(o->getExpectedYield(1, nruOfType0, 0), -1.0);  // unknown to the model
        }
    }
    // Without its model the agent stops at the first look-up.
    s().setCropgMdl(1);
    // A missing soil model does not stop construction, only the first use of it.
    world.cropSoil = nullptr;
    auto none = other(world);
    EXPECT_EQ(fatalMessageOf([&] { none->makeYieldExpectationsTspc(); }),
              "Error agent[3]: crop-growth model[1] has no soil-nutrient model\n");
}

TEST_F(OtherFarmsTest, NetInflowsAndWaterExpectations) {
    s().setCropgMdl(2);
    s().setWithIrrigation(1);
    s().initLambdas(0.5);
    OtherFarmsWorld world;
    world.cropWaterActivities = 2;
    world.waterStressMonths = calendar.getNumIrrigationMonths();
    auto o = other(world);
    sector.inflowPerShare = {{5, 10.0}};
    sector.efficiency = 0.5;
    EXPECT_EQ(o->receiveNetInflows(0, 1), 0.0);  // no water rights
    EXPECT_EQ(sector.deliveredRights[0], 0.0);
    o->addWaterRight(5, 2.0);
    // Inflow 6 is unknown to the fake sector, so looking it up would stop the run as inflow 7 does
    // at the end of this test. The zero share prevents that.
    o->addWaterRight(6, 0.0);                     // a share of 0 is not looked up
    // For month 1 this is 10 x 2 x 2 = 40 of delivered rights, and the efficiency of 0.5 leaves 20
    // for the agent.
    EXPECT_EQ(o->receiveNetInflows(1, 1), 20.0);  // 10 x 2 x (month + 1), times efficiency
    EXPECT_EQ(sector.deliveredRights[1], 40.0);   // added before the efficiency
    EXPECT_EQ(o->getNetInflow(1), 20.0);

    // Above the LP bound: set to zero and logged.
    s().setLpUpperBound(10.0);
    EXPECT_EQ(o->receiveNetInflows(1, 0), 0.0);
    EXPECT_NE(logText().find("Debug agent[3] in <receiveNetInflows>\nN_i[1] of 20.000000 exceeded range[10.000000]\n"
                             "Set value to zero\n"),
              std::string::npos);
    s().setLpUpperBound(99999.0);

    // Naive: last actual values; adaptive: half the gap; purchases cleared.
    o->receiveNetInflows(1, 0);
    o->setSupply(1, 4.0);
    o->setWaterPurchased(1, 3.0);
    o->makeWaterSupplyExpectation();
    EXPECT_EQ(o->getExpectedNetInflow(1), 20.0);
    EXPECT_EQ(o->getExpectedSupply(1), 4.0);
    EXPECT_EQ(o->getWaterPurchased(1), 0.0);
    o->setTypeOfExpectations(2);
    o->setSupply(1, -8.0);
    o->makeWaterSupplyExpectation();
    EXPECT_EQ(o->getExpectedSupply(1), 0.0);  // 4 + 0.5 x (-12) < 0: cleared
    EXPECT_NE(logText().find("Error agent[3] in <makeWaterSupplyExpectationInMonth>\nerw_Ext_i[1] of -2.000000"),
              std::string::npos);

    // Demand per hectare: the sector's value the first time, then by form.
    for (int a = 0; a < 2; ++a)
        for (int m = 0; m < calendar.getNumIrrigationMonths(); ++m)
            sector.irrigationDemands.setValue(a, m, 100.0 * a + m);
    // The form is already 2, yet the first call takes the sector's 102 in full because no demand
    // has been formed. The second call learns half the gap to 0: 102 + 0.5 x (0 - 102) = 51.
    o->makeWaterDemandExpectation();
    EXPECT_EQ(o->getExpCropWaterIrrDmds().getValue(1, 2), 102.0);
    sector.irrigationDemands.fill(0.0);
    o->makeWaterDemandExpectation();
    EXPECT_EQ(o->getExpCropWaterIrrDmds().getValue(1, 2), 51.0);

    o->addWaterRight(7, 1.0);
    std::string message;
    // The inner call catches the stop and the outer one collects what was printed before it, as
    // the text naming the agent goes to standard output.
    const std::string out = capturedStdout([&] { message = fatalMessageOf([&] { o->receiveNetInflows(0, 0); }); });
    EXPECT_NE(out.find("Error: agent[3] in sector[1][2]\n"), std::string::npos);
}

// An other-farms agent whose sector never handed it its links: the first step
// that reads the sector stops naming the link.
TEST_F(OtherFarmsTest, UnsetSectorLinksStopTheFirstStepThatReadsTheSector) {
    s().setCropgMdl(2);
    s().setWithIrrigation(1);
    OtherFarmsWorld world;
    world.cropWaterActivities = 2;
    world.waterStressMonths = calendar.getNumIrrigationMonths();
    // The constructor is called without the last argument, the sector. Adding a water right still
    // works; receiving water needs the sector's inflow per share and its efficiency.
    agentO unlinked(3, 1, 2, -1, 0, world, settings(), calendar);
    unlinked.addWaterRight(5, 2.0);
    EXPECT_EQ(testsupport::fatalMessageOf([&] { unlinked.receiveNetInflows(1, 1); }),
              "Error: the other-farms agent needs the links to its sector, which was never set up\n");
}

TEST_F(OtherFarmsTest, AgentsWaterFileLine) {
    s().setCropgMdl(2);
    s().setWithIrrigation(1);
    OtherFarmsWorld world;
    world.cropWaterActivities = 1;
    world.waterStressMonths = calendar.getNumIrrigationMonths();
    auto o = other(world);
    o->addPlot(plot(0, 0, 0));
    const std::string path = (dir / "wAg.txt").string();
    std::FILE* f = std::fopen(path.c_str(), "w");
    o->writeAgtWaterData(0, f);
    // Closing the stream writes out its buffer; reading the file earlier could find it empty. The
    // whole line is compared, so a change in column order, width or number of decimals shows up
    // here.
    std::fclose(f);
    EXPECT_EQ(readFile(path),
              formatText("%10d\t%10d\t%10d\t", 21, calendar.getCurrentModelPeriod(), 0) +
                  formatText("%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t", 3, 1, 2, -9999,
                             -9999, -9999, -9999, -9999, 0, -9999, 1) +
                  "0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t-9999.990000\t0.000000\t1.000000\t"
                  "-1.000000\t\n");
    EXPECT_EQ(fatalMessageOf([&] { o->writeAgtWaterData(0, nullptr); }),
              "Error: 'writeAgtWaterData' without stream for writing\nCall program with flag -T2 so that stream will "
              "be openend\n");
}

// With irrigation on, updateStartPeriodRHS also fills water rows. The agent's rows are 0 and 1, so
// a water row 2 would lie past the end of its right-hand sides and the run stops before writing
// there. Without irrigation the same template passes.
TEST_F(OtherFarmsTest, WaterRowsOutsideTheAgentRowsStopTheRun) {
    s().setCropgMdl(2);
    s().setWithIrrigation(1);
    auto t = otherTemplate();  // water rows from row 2 on: the labour row, not an agent row
    OtherFarmsWorld world;
    world.milpTemplate = t.get();
    auto o = other(world);
    EXPECT_EQ(fatalMessageOf([&] { o->updateStartPeriodRHS(); }),
              "Error: agentO[3]: water row 2 outside the 2 agent rows of its MILP template\n");
}
