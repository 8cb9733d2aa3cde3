// Expectations of a farm household: prices by the four forms of expectation
// (and the first form during spin-up), irrigation water supply with the
// sector's efficiency and re-use, values outside the MILP's range, and the
// yields of the soil-nutrient model learning from the last harvest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "landscape/SectorLinks.h"
#include "landscape/tevraPlotCell.h"
#include "utilities/MatrixDouble.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

// A sector with its water-system efficiency and re-use coefficient.
class WaterSector : public SectorLinks {
public:
    WaterSector(double efficiency, double reUse) : efficiency(efficiency), reUse(reUse) {}
    double getWaterSystemEfficiency() const override { return efficiency; }
    double getReUseCoefficient() const override { return reUse; }

private:
    double efficiency;
    double reUse;
};

class ExpectationsTest : public FarmTest {
protected:
    void SetUp() override {
        FarmTest::SetUp();
        globalTimeHandler.reset();
        s().initLambdas(0.5);
        // Prices 100, 110, 120, 130 of the one commodity in periods 0 to 3.
        const std::string path = (dir / "market.dat").string();
        testsupport::writeFile(path, "4 1\n0\n100.0 110.0 120.0 130.0\n0\n0\n0\n0\n0.0 100.0 0.0\n");
        markets.push_back(std::make_unique<markt>(0, MarketSettings{0, 0, 0, 1.0}, settings(), globalTimeHandler));
        markets.back()->readInputFromFile(path);
    }
    void TearDown() override {
        globalTimeHandler.reset();
        FarmTest::TearDown();
    }
    // A household with irrigation months and one plot in the sector.
    std::unique_ptr<agentF> irrigatedHousehold(SectorLinks& sector, int form) {
        s().setWithIrrigation(1);
        s().setCropgMdl(2);
        globalTimeHandler.setNumIrrigationMonths(2);
        auto f = household();
        PlotCellOptions options;
        options.links = &sector;
        plot = std::make_unique<tevraPlotCell>(0, 0, 0, 0, options);
        plot->setSoilType(0);
        f->insertPlot(plot.get());
        f->setTypeOfExpectations(form);
        return f;
    }
    std::unique_ptr<tevraPlotCell> plot;
};

struct PriceCase {
    const char* name;
    int form;
    bool spinUp;
    std::vector<double> expected;  // after the steps of periods 0, 1 and 2
};

class PriceExpectationTest : public ExpectationsTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PriceExpectationTest, FollowsTheFormPeriodByPeriod) {
    const PriceCase& c = GetParam();
    auto f = household();
    f->setTypeOfExpectations(c.form);
    s().setSpinUpActive(c.spinUp ? 1 : 0);
    for (std::size_t t = 0; t < c.expected.size(); ++t) {
        f->makePriceExpectation();
        EXPECT_DOUBLE_EQ(f->getExpectedPrices()[0], c.expected[t]) << "period " << t;
        globalTimeHandler.nextPeriod();
    }
    s().setSpinUpActive(0);
}

INSTANTIATE_TEST_SUITE_P(Forms, PriceExpectationTest,
                         ::testing::Values(PriceCase{"static", 0, false, {100.0, 100.0, 100.0}},
                                           PriceCase{"lastPrice", 1, false, {100.0, 110.0, 120.0}},
                                           // 100, then 100 + 0.5 (110 - 100), then 105 + 0.5 (120 - 105)
                                           PriceCase{"adaptive", 2, false, {100.0, 105.0, 112.5}},
                                           PriceCase{"nextPeriod", 3, false, {110.0, 120.0, 130.0}},
                                           PriceCase{"adaptiveInSpinUp", 2, true, {100.0, 110.0, 120.0}}),
                         [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

// The expected prices head the objective row of the household's MILP, the
// template's coefficients follow; with adaptive expectations (form 2) the
// price is rounded to 5 decimals: prices 1 and 1.4691356 give
// 1 + 0.5 x 0.4691356 = 1.2345678, which enters as 1.23457. Any other form
// enters unrounded.
TEST_F(ExpectationsTest, ExpectedPricesEnterTheObjectiveRowRoundedForAdaptiveExpectations) {
    const std::string path = (dir / "market2.dat").string();
    testsupport::writeFile(path, "2 1\n0\n1.0 1.4691356\n0\n0\n0\n0\n0.0 100.0 0.0\n");
    markets.clear();
    markets.push_back(std::make_unique<markt>(0, MarketSettings{0, 0, 0, 1.0}, settings(), globalTimeHandler));
    markets.back()->readInputFromFile(path);
    addFarmTemplate(0);  // objective 400 1500 -1000 -12
    struct Case {
        int form;
        double price;
    };
    for (const Case& c : {Case{2, 1.23457}, Case{1, 1.4691356}, Case{0, 1.0}}) {
        SCOPED_TRACE(c.form);
        globalTimeHandler.reset();
        auto f = household();
        f->setTypeOfExpectations(c.form);
        f->makePriceExpectation();
        globalTimeHandler.nextPeriod();
        f->makePriceExpectation();
        f->updateAgentZRow();
        EXPECT_EQ(f->milpLink().zrow().at(0), c.price);
        EXPECT_EQ(
            (std::vector<double>{f->milpLink().zrow().at(1), f->milpLink().zrow().at(2), f->milpLink().zrow().at(3)}),
            (std::vector<double>{1500.0, -1000.0, -12.0}));
    }
}

TEST_F(ExpectationsTest, AnUnknownFormStopsEveryRule) {
    auto f = household();
    f->setTypeOfExpectations(4);
    EXPECT_EQ(fatalMessageOf([&] { f->makePriceExpectation(); }),
              "Error agent[7]: inconsistent form of price expectation\n");

    WaterSector sector(1.0, 1.0);
    auto irrigated = irrigatedHousehold(sector, 4);
    irrigated->makeWaterSupplyExpectation();  // the first one forms the table
    EXPECT_EQ(fatalMessageOf([&] { irrigated->makeWaterSupplyExpectationInMonth(1); }),
              "Error: Agent[7] with inconsistent water supply expectations\n");
}

TEST_F(ExpectationsTest, WaterSupplyStartsFromTheSectorsEfficiencyAndLearnsAfter) {
    WaterSector sector(0.8, 1.5);
    auto f = irrigatedHousehold(sector, 2);
    f->setReceivedWaterOfMonth(0, 100.0, 10.0);
    f->setReceivedWaterOfMonth(1, 50.0, 0.0);
    f->setWaterPurchasedInMonth(0, 7.0);
    f->makeWaterSupplyExpectation();
    // First: net inflow times efficiency, return flows (r - 1) w of it.
    EXPECT_DOUBLE_EQ(f->getExpectedNetInflow(0), 80.0);
    EXPECT_DOUBLE_EQ(f->getExpectedReturnFlowSupply(0), 0.5 * 0.8 * 80.0);
    EXPECT_DOUBLE_EQ(f->getExpectedNetInflow(1), 40.0);
    EXPECT_DOUBLE_EQ(f->getWaterPurchasedInMonth(0), 7.0);  // kept by the first expectation

    f->setReceivedWaterOfMonth(0, 120.0, 40.0);
    f->makeWaterSupplyExpectation();
    EXPECT_DOUBLE_EQ(f->getExpectedNetInflow(0), 100.0);        // 80 + 0.5 (120 - 80)
    EXPECT_DOUBLE_EQ(f->getExpectedReturnFlowSupply(0), 36.0);  // 32 + 0.5 (40 - 32)
    EXPECT_DOUBLE_EQ(f->getWaterPurchasedInMonth(0), 0.0);      // a new period of rentals

    // The last value, for the forms 0 and 1.
    f->setTypeOfExpectations(0);
    f->makeWaterSupplyExpectation();
    EXPECT_DOUBLE_EQ(f->getExpectedNetInflow(0), 120.0);
    EXPECT_DOUBLE_EQ(f->getExpectedReturnFlowSupply(0), 40.0);
}

TEST_F(ExpectationsTest, AnExpectedNetInflowOfZeroIsFormedOnceNotEveryPeriod) {
    WaterSector sector(0.5, 1.0);
    auto f = irrigatedHousehold(sector, 1);
    f->setReceivedWaterOfMonth(0, 0.0, 0.0);
    f->makeWaterSupplyExpectation();
    EXPECT_DOUBLE_EQ(f->getExpectedNetInflow(0), 0.0);
    // Formed: the next step follows the actual value instead of taking the
    // efficiency again.
    f->setReceivedWaterOfMonth(0, 30.0, 0.0);
    f->makeWaterSupplyExpectation();
    EXPECT_DOUBLE_EQ(f->getExpectedNetInflow(0), 30.0);
}

TEST_F(ExpectationsTest, WaterOutsideTheMilpRangeIsSetToZeroAndLogged) {
    WaterSector sector(1.0, 1.0);
    auto f = irrigatedHousehold(sector, 1);
    f->setReceivedWaterOfMonth(0, 100000.0, 0.0);
    f->makeWaterSupplyExpectationInMonth(0);
    EXPECT_DOUBLE_EQ(f->getExpectedNetInflow(0), 0.0);
    EXPECT_DOUBLE_EQ(f->getNetInflow(0), 0.0);
    const std::string log = errorLog();
    EXPECT_NE(log.find("Debug agent[7] in <makeWaterSupplyExpectationInMonth>\nerw_N_i[0] of 100000.000000 exceeded "
                       "range[99999.000000]\nSet value to zero\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Debug agent[7] in <makeWaterSupplyExpectationInMonth>\nN_i[0] of 100000.000000 exceeded "
                       "range[99999.000000]\nSet value to zero\n"),
              std::string::npos)
        << log;
}

TEST_F(ExpectationsTest, CropWaterYieldsAndDemandsStartFromTheModelAndTheSector) {
    // Two crop-water activities (yield start values 7000 and 5500) over
    // six stress months; the catchment's climate series.
    data.cropg = 2;
    useBasicData(data);
    writeData("CropWat.dat",
              "2 1 6 1\n1 10 1 0 -1 0 -1 0 1 8000 7000 1 1 1 1 1 1\n2 11 2 1 -1 0 -1 0 1 6000 5500 1 1 1 1 1 1\n");
    for (const char* stem : {"ActualPrecipitation", "PotentialEvapotranspiration", "FloodFactor"})
        writeData(std::string(stem) + "0.dat", "0 0 1\n2000 1 2 3 4 5 6\n-9999 1 2 3 4 5 6\n");
    writeData("CropSimilarity.dat", "0\n");
    TimeHandler calendar;
    calendar.setTestDefaults();               // six irrigation months
    const mpPrbl& plan = addFarmTemplate(0);  // LP columns 1 and 2 of the activities
    CropGrowthHandler crops(s(), calendar);
    crops.setFarmTemplateSource([&plan] { return &plan; });
    crops.readInputFiles();
    handler = &crops;
    auto f = household();
    f->setTypeOfExpectations(2);

    f->makeYieldExpectationsCropWat();
    EXPECT_EQ(f->getExpectedCropWaterYields(), (std::vector<double>{7000.0, 5500.0}));
    f->setActualCropWaterYield(0, 8000.0);
    f->makeYieldExpectationsCropWat();  // the actual value was the start value for activity 1
    EXPECT_EQ(f->getExpectedCropWaterYields(), (std::vector<double>{7500.0, 5500.0}));

    // Demands per hectare of the sector by activity (rows) and month.
    MatrixDouble demands(2, 6);
    demands.setValue(0, 1, 40.0);
    demands.setValue(1, 1, 10.0);
    f->makeWaterDemandExpectationInMonth(1, demands);
    EXPECT_DOUBLE_EQ(f->getExpectedCropWaterDemands()[0][1], 40.0);
    EXPECT_DOUBLE_EQ(f->getExpectedCropWaterDemands()[1][1], 10.0);
    EXPECT_DOUBLE_EQ(f->getExpectedCropWaterDemands()[0][0], -1.0);  // month 0 not formed yet
    demands.setValue(0, 1, 60.0);
    f->makeWaterDemandExpectationInMonth(1, demands);
    EXPECT_DOUBLE_EQ(f->getExpectedCropWaterDemands()[0][1], 50.0);
    EXPECT_DOUBLE_EQ(f->getExpectedCropWaterDemands()[1][1], 10.0);
    EXPECT_EQ(fatalMessageOf([&] { f->makeWaterDemandExpectationInMonth(6, demands); }),
              "Error in <agentF::makeWaterDemandExpectationInMonth>: irrigation month[6] beyond the 6 stress months "
              "of the crop-water model\n");
    handler = &cropHandler;
}

TEST_F(ExpectationsTest, SoilModelYieldsLearnFromTheLastHarvest) {
    s().setCropgMdl(1);
    addFarmTemplate(0);  // gives the handler a soil model of two crop activities
    auto f = household();
    f->setTypeOfExpectations(2);
    // The first step forms the tables; NRUs without a main soil type keep
    // their values.
    f->makeYieldExpectationsTSPC();
    f->setExpectedYield(1, 0, std::make_pair(4.0, 2.0));
    f->setActualYield(1, 0, std::make_pair(6.0, 1.0));
    f->makeYieldExpectationsTSPC();
    EXPECT_EQ(f->getExpectedYields()[1][0], std::make_pair(5.0, 1.5));
    f->setTypeOfExpectations(1);
    f->makeYieldExpectationsTSPC();
    EXPECT_EQ(f->getExpectedYields()[1][0], std::make_pair(6.0, 1.0));
    f->setTypeOfExpectations(0);
    f->setActualYield(1, 0, std::make_pair(9.0, 9.0));
    f->makeYieldExpectationsTSPC();
    EXPECT_EQ(f->getExpectedYields()[1][0], std::make_pair(6.0, 1.0));
    f->setTypeOfExpectations(7);
    EXPECT_EQ(fatalMessageOf([&] { f->makeYieldExpectationsTSPC(); }),
              "Error Agent[3][0]: Yield expectations failed for TSPC\n");
}

}  // namespace
}  // namespace farmtest
