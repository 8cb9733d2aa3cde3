// The other-farms agent with the crop-water model and irrigation: the
// crop-water data of its plan, its demand and supply of an irrigation
// month, the sharing of its water over its priority groups, its irrigation
// efficiency, the yields after harvest from the season's water stress and
// its crop-water output files. The plan is the other-farms MILP's
// (columns 0 to 2); the numbers are worked out by hand in the comments.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "agents/OtherFarmsTestSupport.h"
#include "base/FormatText.h"
#include "crops/CropWater.h"
#include "utilities/NumericHelpers.h"
#include "water/IrrigationMethod.h"

using testsupport::capturedStdout;
using testsupport::fatalMessageOf;
using testsupport::readFile;

namespace {

// A sector with crop-water tables of three activities over the calendar's
// irrigation months, the same value in every month.
class CropWaterSector : public landscapetest::FakeSector {
public:
    MatrixDouble demand, etr, rain, flood;
    std::map<int, double> areaByMethod;
    std::vector<double> plantShare{0.8, 0.6};
    double supplyArea = -1.0, supplyExtra = -1.0;

    void fill(int months) {
        const auto table = [months](MatrixDouble& m, std::vector<double> values) {
            m.resizeAndFill(static_cast<int>(values.size()), months, 0.0);
            for (int a = 0; a < m.getRows(); ++a)
                for (int k = 0; k < months; ++k) m.setValue(a, k, values[static_cast<std::size_t>(a)]);
        };
        table(demand, {2.0, 0.0, 4.0});
        table(etr, {10.0, 8.0, 6.0});
        table(rain, {4.0, 8.0, 3.0});
        flood.resizeAndFill(1, months, 0.0);
    }
    int getSectorGisId() const override { return 77; }
    const MatrixDouble* getIrrigationWaterDemands() const override { return &demand; }
    const MatrixDouble* getEffectivePrecipitationMatrix() const override { return &rain; }
    const MatrixDouble* getGrossWaterDemandMatrix() const override { return &etr; }
    const MatrixDouble* getFloodFactorMatrix() const override { return &flood; }
    double getActualPrecipitation(const TimeHandler&) const override { return 12.5; }
    double getIrrigationMethodValue(int k) const override { return plantShare.at(static_cast<std::size_t>(k)); }
    void addIrrigatedAreaOfMethod(int k, double hectares) override { areaByMethod[k] += hectares; }
    // Satisfies 15 of the demand, with an external supply of -3 (out of range)
    // and a total supply of 30.
    double computeAgentsIrrigationWaterSupplyPerMonth(int month, std::span<const double>, std::span<const double>,
                                                      std::span<double> ext, std::span<double> supply, double area,
                                                      double extra, std::span<const double>,
                                                      std::span<double>) override {
        supplyArea = area;
        supplyExtra = extra;
        ext[static_cast<std::size_t>(month)] = -3.0;
        supply[static_cast<std::size_t>(month)] = 30.0;
        return 15.0;
    }
};

// Irrigation methods with the given plant availabilities.
class Methods : public IrrigationMethod {
public:
    explicit Methods(std::vector<double> shares) : IrrigationMethod(settings()) {
        for (double x : shares) {
            IrrigationMethodRecord r;
            r.plantAvailability = x;
            methods.push_back(r);
        }
        numberOfMethods = static_cast<int>(methods.size());
    }
};

class OtherFarmsHarvestTest : public otherfarmstest::OtherFarmsTest {
protected:
    void SetUp() override {
        s().setCropgMdl(2);
        s().setWithIrrigation(1);
        s().setIRRIGFACTOR(1, 2);  // factor 1
        months = calendar.getNumIrrigationMonths();
        waterSector.fill(months);
        templ = otherTemplate();
        water = cropWaterModel({1, -1, 2});
    }
    // Activities on columns 0 to 2: wheat on soil 0 irrigated with method 0
    // (group 0, ky 1, potential 1000), maize on soil 0 rainfed (potential
    // 2000), wheat on soil 1 with method 1 (group 1, ky 0.5, potential 3000);
    // two priority groups, two stress months.
    // Only the activities of the columns given (all three by default) enter
    // the model.
    std::unique_ptr<CropWater> cropWaterModel(const std::vector<int>& priceColumns,
                                              const std::vector<int>& columns = {0, 1, 2}) {
        const int group[] = {0, -1, 1}, method[] = {0, -1, 1}, soil[] = {0, 0, 1};
        const double ky[] = {1.0, 1.0, 0.5};
        std::string text = formatText("%d 2 2 1\n", static_cast<int>(columns.size()));
        for (const int a : columns) {
            text += formatText("%d %d 2 %d %d 1 %d 0 %f %d %d", a, priceColumns[static_cast<std::size_t>(a)], soil[a],
                               group[a], method[a], ky[a], 1000 * (a + 1), 900 * (a + 1));
            for (int m = 0; m < months; ++m) text += " 1.0";
            text += "\n";
        }
        const std::string file = (dir / "CropWat.dat").string();
        testsupport::writeFile(file, text);
        auto model = std::make_unique<CropWater>(s(), calendar, [this] { return templ.get(); });
        model->readInputFromFile(file);
        return model;
    }
    std::unique_ptr<agentO> agentWithPlan(const CropWater& model, const std::vector<double>& plan) {
        OtherFarmsWorld world;
        world.milpTemplate = templ.get();
        world.takeCropWaterModel(model);
        auto o = std::make_unique<agentO>(3, 1, 2, -1, 0, world, settings(), calendar, &waterSector);
        givePlots(*o, 8, 3);
        for (int c = 0; c < static_cast<int>(plan.size()); ++c)
            o->setActivityLevel(c, plan[static_cast<std::size_t>(c)]);
        o->setCropWaterStartYields();
        return o;
    }
    static std::vector<double> row(const MatrixDouble& m, int r) {
        std::vector<double> out;
        for (int c = 0; c < m.getCols(); ++c) out.push_back(m.getValue(r, c));
        return out;
    }
    static std::vector<double> withHarvest(std::vector<double> front) {
        front.resize(19, -1.0);
        front[18] = 1.0;
        return front;
    }

    int months = 0;
    CropWaterSector waterSector;
    std::unique_ptr<mpPrbl> templ;
    std::unique_ptr<CropWater> water;
};

}  // namespace

TEST_F(OtherFarmsHarvestTest, CropWaterDataOfThePlanAndTheMonthsDemandSupplyAndEfficiency) {
    auto o = agentWithPlan(*water, {5.0, 3.0, 3.0});
    o->createDataForCropWaterModule();
    const MatrixDouble& data = o->getCropWaterData();
    ASSERT_EQ(data.getRows(), 3);
    // activity, area, column, price column, yield row, group, model's column, plant share
    EXPECT_EQ(row(data, 0), withHarvest({0, 5, 0, 1, 2, 0, 0, 0.8}));
    EXPECT_EQ(row(data, 1), withHarvest({1, 3, 1, -1, 2, -1, 1, -1}));
    EXPECT_EQ(row(data, 2), withHarvest({2, 3, 2, 2, 2, 1, 2, 0.6}));
    // The outputs (price columns 1 and 2) are cleared for the harvest.
    EXPECT_EQ(
        (std::vector<double>{o->getSolutionForActivity(0), o->getSolutionForActivity(1), o->getSolutionForActivity(2)}),
        (std::vector<double>{5.0, 0.0, 0.0}));
    EXPECT_EQ(o->getMonthlyWaterRatios().getCols(), months);
    EXPECT_EQ(o->getIrrigationEfficiencyInMonth(), -1.0);

    const int m = calendar.getCurrentModelMonth();
    ASSERT_LT(m, 2);
    // Demand: 5 ha x 2 + 3 ha x 4 (the rainfed maize counts not); 5 ha of
    // method 0 and 3 ha of method 1 go to the sector.
    EXPECT_EQ(o->computeIrrigationDemandInMonth(m), 22.0);
    EXPECT_EQ(o->getIrrigatedAreaInMonth(), 8.0);
    EXPECT_EQ(waterSector.areaByMethod,
              (std::map<int, double>{
                  {0, 5.0}, {1, 3.0}, {2, 0.0}, {3, 0.0}, {4, 0.0}, {5, 0.0}, {6, 0.0}, {7, 0.0}, {8, 0.0}, {9, 0.0}}));

    // Supply: the sector computes it on 11 ha with the water handed on; the
    // external supply of -3 is out of range and set to 0.
    EXPECT_EQ(o->computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(m, 7.0), 15.0);
    EXPECT_EQ(waterSector.supplyArea, 11.0);
    EXPECT_EQ(waterSector.supplyExtra, 7.0);
    EXPECT_EQ(o->getSatisfiedDemand(m), 15.0);
    EXPECT_EQ(o->getTotalSupply(m), 30.0);
    EXPECT_EQ(o->getSupplyReceived(m), 0.0);
    EXPECT_NE(logText().find(formatText("Debug agent[3] in <computeIrrigWaterSupplyAndPlantWaterDemandSatisfied>\n"
                                        "Ext_i[%d] of -3.000000 exceeded range[",
                                        m)),
              std::string::npos);

    // Priority groups: group 0 needs 10 and gets it, group 1 needs 12 and
    // gets the 5 left.
    EXPECT_EQ(o->allocateMonthlyWaterToPriorityGroups(m), 15.0);
    EXPECT_EQ(o->getIrrigationAppliedInMonth(), 15.0);
    EXPECT_EQ(o->getIrrigationAppliedByActivity().getValue(0, m), 10.0);
    EXPECT_EQ(o->getIrrigationAppliedByActivity().getValue(1, m), 0.0);
    EXPECT_DOUBLE_EQ(o->getIrrigationAppliedByActivity().getValue(2, m), 5.0);
    EXPECT_DOUBLE_EQ(o->getSupplyShareByIPG().getValue(1, m), 5.0 / 12.0);
    // Efficiency: 0.8 x 10/15 + 0.6 x 5/15.
    EXPECT_DOUBLE_EQ(o->computeIrrigationEfficiencyInMonth(Methods({0.8, 0.6})), 0.8 * 10 / 15 + 0.6 * 5 / 15);
    EXPECT_DOUBLE_EQ(o->getIrrigationEfficiencyInMonth(), 0.8 * 10 / 15 + 0.6 * 5 / 15);

    // The agents' water line of the month.
    o->setNetInflow(m, 9.0);
    const auto wAg = dir / "wAg.out";
    {
        FileHandle f(std::fopen(wAg.string().c_str(), "w"));
        o->writeAgtWaterData(m, f.get());
    }
    EXPECT_EQ(readFile(wAg.string()).substr(0, 33), formatText("%10d\t%10d\t%10d\t", 21, 0, m));
    EXPECT_NE(readFile(wAg.string()).find("22.000000\t15.000000\t"), std::string::npos);
}

TEST_F(OtherFarmsHarvestTest, YieldsAfterHarvestFromTheSeasonsWaterStress) {
    auto o = agentWithPlan(*water, {5.0, 3.0, 3.0});
    o->createDataForCropWaterModule();
    const int m = calendar.getCurrentModelMonth();
    o->computeIrrigationDemandInMonth(m);
    o->computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(m, 0.0);
    o->allocateMonthlyWaterToPriorityGroups(m);

    s().setTestFlag(TestFlag::WriteAgentWaterData);
    s().setTestFlag(TestFlag::OutputHeaderLines);
    o->makePlantYields();
    const MatrixDouble& data = o->getCropWaterData();
    // Wheat 0: month with water k = (10 - (6 - 10/5 x 0.8)) / 10 = 0.56, the
    // other 0.4; k_r 0.48 and ky 1: 480 per ha on 5 ha = 2400, expected
    // 900 x 5 = 4500, loss 2100.
    EXPECT_NEAR(data.getValue(0, 15), 0.48, 1e-12);
    const std::vector<double> wheat0{0,   5,   0,    1,    2,    0,    0,    0.8,  0, 1000,
                                     900, 480, 5000, 4500, 2400, 0.48, 0.48, 2100, 1};
    for (int c = 0; c < 19; ++c) EXPECT_NEAR(data.getValue(0, c), wheat0[static_cast<std::size_t>(c)], 1e-9) << c;
    // Maize: rain covers its demand, k_r exactly 1: the potential 2000;
    // without price column nothing is added to the plan.
    EXPECT_EQ(data.getValue(1, 15), 1.0);
    EXPECT_EQ(data.getValue(1, 11), 2000.0);
    EXPECT_EQ(data.getValue(1, 14), 6000.0);
    // Wheat 1: k = (6 - (3 - 5/3 x 0.6)) / 6 = 2/3 and 0.5, k_r 7/12, ky
    // 0.5: factor 19/24, 2375 per ha, 7125 on 3 ha.
    EXPECT_NEAR(data.getValue(2, 16), 19.0 / 24.0, 1e-12);
    EXPECT_NEAR(data.getValue(2, 11), 2375.0, 1e-9);
    EXPECT_NEAR(data.getValue(2, 17), 2700.0 * 3 - 7125.0, 1e-9);
    // Production at the price columns, actual yields for next period's expectations.
    EXPECT_NEAR(o->getSolutionForActivity(1), 2400.0, 1e-9);
    EXPECT_NEAR(o->getSolutionForActivity(2), 7125.0, 1e-9);
    EXPECT_NEAR(o->getActCropWaterYields().getValue(0, 0), 480.0, 1e-9);
    EXPECT_EQ(o->getActCropWaterYields().getValue(1, 0), 2000.0);
    EXPECT_NEAR(o->getActCropWaterYields().getValue(2, 0), 2375.0, 1e-9);

    // The crop-water yields file: the header under -T82, one row per activity.
    const std::string yields = readFile((dir / "out" / "tCropWaterYields.out").string());
    EXPECT_EQ(yields.substr(0, 30), "  Period\tFarmsteadID\tAgentID\tC");
    EXPECT_NE(yields.find(formatText("  %10d\t%10d\t%10d\t%10d\t%10d\t%10d\t1.000000\t3.000000\t1.000000\t-1.000000\t",
                                     0, 3, 3, 1, 2, 77)),
              std::string::npos);

    // The crop-water data file of an agent whose MILP is saved.
    o->writeAllCropWaterDataToFile();
    const std::string all = readFile((dir / "out" / "test" / "p0_ca1_ag3_CropWaterData.tst").string());
    for (const char* part : {" FarmsteadID\t3\t\n AgentID\t3\t\n SectorID\t2\t\n SectorGisID\t77\t\n Period\t0\t\n",
                             "\n ------ Endowment with soils ------ \n SoilType_0\t SoilType_1\t\n8\t3\t\n",
                             "Actual precipitation\tSector_2\t12.5\t",
                             "\n ------ Plant irrigation demand (in [l/sec per ha], for each activity) ------ \n"
                             "CropWaterID\tIrrigationEfficiency\tMonths ...\n0\t0.8\t2\t",
                             "Irrigation water demand\ttotal\t"})
        EXPECT_NE(all.find(part), std::string::npos) << part;

    // The water-use row (not written by the system).
    o->writeWaterUseAndReturns();
    const std::string use = readFile((dir / "out" / "tWaterUseAndReturns1.out").string());
    EXPECT_EQ(use.rfind("  Period\tFarmsteadID\tAgentID\tCatchmentID\tSectorID\tSectorGisID\tTotalGrossMargin"
                        "\tIrrWaterDemand0\tIrrWaterDemand1\t",
                        0),
              0U);
    // Demand 22, supply 30, deficit 22 - 15 in the month.
    EXPECT_NE(use.find(formatText("\n  %10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10.4f", 0, 3, 3, 1, 2, 77, 0.0)),
              std::string::npos);
    EXPECT_NE(use.find(formatText("\t%10.4f", 7.0)), std::string::npos);

    // A spin-up round with one round still to run (the first of two) runs at
    // model period 0 like the second and the first regular period's plans:
    // its rows carry -1, the number its tables are named by, so that the
    // rows the rounds append stay apart.
    s().unsetTestFlag(TestFlag::OutputHeaderLines);
    s().setSpinUpActive(1);
    s().setNumberSpinUpRounds(1);
    o->writeCropWaterYields();
    o->writeWaterUseAndReturns();
    const std::string spinUpRow = formatText("  %10d\t%10d\t%10d\t%10d\t%10d\t%10d\t", -1, 3, 3, 1, 2, 77);
    const std::string yieldsAfter = readFile((dir / "out" / "tCropWaterYields.out").string());
    EXPECT_NE(yieldsAfter.find(spinUpRow + "1.000000\t3.000000\t"), std::string::npos) << yieldsAfter;
    const std::string useAfter = readFile((dir / "out" / "tWaterUseAndReturns1.out").string());
    EXPECT_NE(useAfter.find(spinUpRow), std::string::npos) << useAfter;
}

// Wheat on soil 0 (column 0, 5 ha) and wheat on soil 1 (column 2, 3 ha) are
// the model's only activities and sell into column 1, which the plan fills
// with their expected 900 x 5 + 2700 x 3 = 12600 and, beside them, what it
// sells of crops the crop-water model does not know. Only the crop-water
// rows' planned output leaves the column, for the harvest to add theirs. A
// plan that sold less than the rows grew leaves 0, logged once.
TEST_F(OtherFarmsHarvestTest, OnlyThePlannedOutputOfTheCropWaterRowsLeavesTheirSalesColumn) {
    auto model = cropWaterModel({1, -1, 1}, {0, 2});
    ASSERT_EQ(model->getNumberOfActivities(), 2);
    const struct {
        const char* name;
        double plannedSales;
        double beforeHarvest;
        bool logged;
    } cases[] = {
        {"other crops beside the crop-water rows", 12600.0 + 650.0, 650.0, false},
        {"crop-water rows alone", 12600.0, 0.0, false},
        {"a plan that sold less than it grew", 40.0, 0.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t logBefore = logText().size();
        auto o = agentWithPlan(*model, {5.0, c.plannedSales, 3.0});
        o->createDataForCropWaterModule();
        ASSERT_EQ(o->getCropWaterData().getRows(), 2);
        EXPECT_NEAR(o->getSolutionForActivity(1), c.beforeHarvest, kSolutionTolerance);
        const std::string log = logText().substr(logBefore);
        EXPECT_EQ(
            log.find("agent[3] in period[0]: price column(s) 1 held less than the planned output") != std::string::npos,
            c.logged)
            << log;
    }
}

TEST_F(OtherFarmsHarvestTest, NoCropWaterActivitiesAndWrongPriceColumns) {
    // A plan without crop-water activities leaves the table empty and the
    // outputs as they are.
    auto o = agentWithPlan(*water, {0.0, 0.0, 0.0});
    o->setActivityLevel(2, 42.0);
    o->setActivityLevel(2, 0.0);
    s().setTestFlag(TestFlag::WriteInputsBack);
    o->createDataForCropWaterModule();
    EXPECT_EQ(o->getCropWaterData().getRows(), 0);
    EXPECT_NE(logText().find("Info: Agent[3][1] with fstdID[-1] did not select crops\n"), std::string::npos);

    // An output column outside the plan.
    auto wrong = cropWaterModel({10, -1, 2});
    auto w = agentWithPlan(*wrong, {5.0, 0.0, 0.0});
    EXPECT_EQ(fatalMessageOf([&] { w->createDataForCropWaterModule(); }),
              "Error in <agentO::setOutputOfAllCropsToZero>\nFound price column 10\n");

    // Without a crop model the harvest changes nothing.
    auto none = agentWithPlan(*water, {5.0, 3.0, 3.0});
    s().setCropgMdl(0);
    none->makePlantYields();
    EXPECT_EQ(none->getSolutionForActivity(1), 3.0);

    // Under -T7 the two yield files are opened and closed; an unwritable
    // folder stops the run.
    s().setTestFlag(TestFlag::YieldsAroundEstimation);
    none->makePlantYields();
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "test" / "t0_beforeEstimatingCropYields3AgentO.tst"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "test" / "t0_afterEstimatingCropYields3AgentO.tst"));
    std::filesystem::remove_all(dir / "out" / "test");
    EXPECT_EQ(fatalMessageOf([&] { none->makePlantYields(); }),
              "Error when writing " + (dir / "out" / "test" / "t0_beforeEstimatingCropYields3AgentO.tst").string() +
                  "\nNo such file or directory\n");
}

TEST_F(OtherFarmsHarvestTest, CropMixValuesOfTheMonthsWaterAndYieldsReadBack) {
    s().setSpatiallyAllocateOn(true);
    auto o = agentWithPlan(*water, {5.0, 3.0, 3.0});
    o->createDataForCropWaterModule();
    const int m = calendar.getCurrentModelMonth();
    o->computeIrrigationDemandInMonth(m);
    o->computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(m, 0.0);
    o->allocateMonthlyWaterToPriorityGroups(m);  // group 0 gets all, group 1 5/12
    crpMixClass& soil0 = o->getCropMix(0);
    soil0.addCropActivity(0, 0, 0, 5.0);
    soil0.addCropActivity(1, 1, -1, 3.0);
    crpMixClass& soil1 = o->getCropMix(1);
    soil1.addCropActivity(2, 2, 1, 3.0);

    // 46: the group's share of its demand met (none for priority -1).
    o->assignToCropMixClassTemp_ByContentType(46, m);
    EXPECT_EQ(soil0.getTempValue(0), 1.0);
    EXPECT_EQ(soil0.getTempValue(1), 0.0);
    EXPECT_DOUBLE_EQ(soil1.getTempValue(0), 5.0 / 12.0);
    // Read back as actual crop-water yields.
    o->retrieveDataFromCropMixes(46);
    EXPECT_DOUBLE_EQ(o->getActCropWaterYields().getValue(2, 0), 5.0 / 12.0);
    EXPECT_EQ(o->getActCropWaterYields().getValue(1, 0), 0.0);
    o->getActCropWaterYields().setValue(0, 0, 7.0);
    o->processReceivedDataInCropMixes(46);
    EXPECT_EQ(o->getActCropWaterYields().getValue(0, 0), 1.0);

    // 47: potential ETr (factor 1) times the share: 10 x 1, 8 x 0, 6 x 5/12.
    o->assignToCropMixClassTemp_ByContentType(47, m);
    EXPECT_EQ(soil0.getTempValue(0), 10.0);
    EXPECT_EQ(soil0.getTempValue(1), 0.0);
    EXPECT_DOUBLE_EQ(soil1.getTempValue(0), 2.5);

    const std::string assignError = "Error in <assignToCropMixClassTemp_ByContentType>\n";
    EXPECT_EQ(fatalMessageOf([&] { o->assignToCropMixClassTemp_ByContentType(5, m); }), assignError);
    soil1.addCropActivity(0, 0, 0, 1.0);  // an activity of soil 0 in the crop mix of soil 1
    EXPECT_EQ(fatalMessageOf([&] { o->assignToCropMixClassTemp_ByContentType(46, m); }), assignError);
    EXPECT_NE(fatalMessageOf([&] {
                  o->interpretDataRetrieved(100, {});
              }).find("Error agent[3] in <interpretDataRetrieved>\nProcessing of '"),
              std::string::npos);
    EXPECT_NE(fatalMessageOf([&] {
                  o->processReceivedDataInCropMixes(47);
              }).find("Error agent[3] in <processReceivedDataInCropMixes>\nProcessing of '"),
              std::string::npos);
}
