// The farm household's MILP vectors and copy modes on a small farm template
// (tests/data/farm/copyTemplate.dat): objective row and forced solution,
// the investment problem with an investment object's capital needs and
// annual costs, the production problem with emptied investment columns, and
// shadow prices by perturbation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "agents/farm/FarmTestSupport.h"
#include "crops/CropGrowthHandler.h"
#include "milp/ScriptedEngine.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

constexpr int kInvestmentColumn = 2;

class CopyModesTest : public FarmTest {
protected:
    void SetUp() override {
        data.typen = 1;  // one land row (row 0) below the labour row
        FarmTest::SetUp();
        addFarmTemplate(0, "farm/copyTemplate.dat", 1);
    }
    mpPrbl& plan() { return *templates[1][0]; }

    // A tractor: 1500 money units, 40 % equity at the deposit rate (4 %),
    // the rest a 6 % loan over 10 years; it adds 200 h of labour.
    static investmentObject tractor() {
        investmentObject o = makeObject(5, 10, kInvestmentColumn, 1);
        o.purPrice = 1500.0;
        o.RhsValue = 200.0;
        o.divisible = 1;
        return o;
    }
    // A household with 10 ha, 100 h and 8000 money units, its objective row
    // the template's.
    std::unique_ptr<agentF> farm() {
        auto f = household();
        f->updateAgentZRow();
        const double rhs[] = {10.0, 100.0, 8000.0, 0.0, 0.0};
        for (int r = 0; r < 5; ++r) f->setRHS(r, rhs[r]);
        return f;
    }
    // A household that buys animals: 1000 h of labour, 500 money units.
    std::unique_ptr<agentF> stockFarm() {
        auto f = household();
        const double rhs[] = {10.0, 1000.0, 8000.0, 1e6, 0.0};
        for (int r = 0; r < 5; ++r) f->setRHS(r, rhs[r]);
        f->setLiquidMeans(500.0);
        return f;
    }
};

// Worked out by hand: annuity factor (10 years, 6 %) 0.1358680, debt
// annuity 900 x 0.1358680 = 122.28116, annual cost 1500 x 0.4 / 10 +
// 122.28116 = 182.28116; average capital factor (10 years, 4 %) 0.5822736,
// interest on equity 600 x 0.5822736 = 349.36416.
TEST_F(CopyModesTest, InvestmentModeWritesTheObjectsCostsCapacityAndTheHouseholdsVectors) {
    catalogue.push_back(tractor());
    auto f = farm();
    f->copyLPdataInvMode(0);
    mpPrbl& t = plan();
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(1, kInvestmentColumn), -200.0);  // labour capacity
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(2, kInvestmentColumn), 600.0);   // equity from liquid means
    EXPECT_NEAR(t.getValueInMatrix(3, kInvestmentColumn), 349.36416, 1e-9);
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(4, kInvestmentColumn), 0.0);  // the original 7 is gone
    EXPECT_NEAR(t.getObjCoefficient(kInvestmentColumn), -182.28116, 1e-9);
    // Objective of the other agent columns from the household's row, the
    // right-hand sides from its vector.
    const double objective[] = {400.0, 1500.0, 0.0, -12.0};
    for (int c : {0, 1, 3}) EXPECT_DOUBLE_EQ(t.getObjCoefficient(c), objective[c]) << c;
    const double rhs[] = {10.0, 100.0, 8000.0, 0.0, 0.0};
    for (int r = 0; r < 5; ++r) EXPECT_DOUBLE_EQ(t.getRhsValue(r), rhs[r]) << r;
    // The original keeps its own values.
    EXPECT_DOUBLE_EQ(t.getValueInOrigMatrix(4, kInvestmentColumn), 7.0);
}

TEST_F(CopyModesTest, ObjectsTheHouseholdCannotBuyLeaveTheColumnAsTheOriginalHasIt) {
    struct Case {
        const char* what;
        void (*change)(investmentObject&);
    };
    const Case cases[] = {
        {"innovation not accessible", [](investmentObject& o) { o.innovationID = 3; }},
        {"no longer available", [](investmentObject& o) { o.availableUntil = 0; }},
        {"indivisible beyond liquid means",
         [](investmentObject& o) {
             o.divisible = 0;
             o.purPrice = 30000.0;  // equity 12000 > 8000
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        catalogue.assign(1, tractor());
        c.change(catalogue[0]);
        auto f = farm();
        f->copyLPdataInvMode(0);
        for (int r = 0; r < 5; ++r)
            EXPECT_DOUBLE_EQ(plan().getValueInMatrix(r, kInvestmentColumn),
                             plan().getValueInOrigMatrix(r, kInvestmentColumn));
        EXPECT_DOUBLE_EQ(plan().getObjCoefficient(kInvestmentColumn), 0.0);
    }
}

TEST_F(CopyModesTest, AnObjectWithoutPriceCostsNothing) {
    investmentObject o = tractor();
    o.purPrice = 0.0;
    catalogue.push_back(o);
    auto f = farm();
    f->copyLPdataInvMode(0);
    EXPECT_DOUBLE_EQ(plan().getValueInMatrix(1, kInvestmentColumn), -200.0);
    EXPECT_DOUBLE_EQ(plan().getValueInMatrix(2, kInvestmentColumn), 0.0);
    EXPECT_DOUBLE_EQ(plan().getValueInMatrix(3, kInvestmentColumn), 0.0);
    EXPECT_DOUBLE_EQ(plan().getObjCoefficient(kInvestmentColumn), 0.0);
}

TEST_F(CopyModesTest, AnInvestmentColumnBeyondTheAgentColumnsStopsTheRun) {
    investmentObject o = tractor();
    o.LpActivity = 5;  // nncols is 4
    catalogue.push_back(o);
    auto f = farm();
    EXPECT_EQ(fatalMessageOf([&] { f->copyLPdataInvMode(0); }),
              "Error for agent[3][0]: Access overrun in 'bprod'\nCheck 'capacity' of object[5] in 'investmatrix' and "
              "'NNCOLS'[4] in 'bdata.dat'\n");
}

TEST_F(CopyModesTest, ProductionModeEmptiesTheInvestmentColumnsAfterAnInvestmentCopy) {
    catalogue.push_back(tractor());
    auto f = farm();
    f->copyLPdataInvMode(0);
    f->setRHS(0, 12.0);
    f->copyLPdataPrdMode(0);
    mpPrbl& t = plan();
    for (int r = 0; r < 5; ++r) EXPECT_DOUBLE_EQ(t.getValueInMatrix(r, kInvestmentColumn), 0.0) << r;
    EXPECT_DOUBLE_EQ(t.getObjCoefficient(kInvestmentColumn), 0.0);  // from the household's row
    EXPECT_DOUBLE_EQ(t.getRhsValue(0), 12.0);
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(2, 1), 800.0);  // production columns untouched
}

TEST_F(CopyModesTest, TheShadowPriceOfLandIsTheObjectiveGainOfOneMoreHectare) {
    auto f = farm();
    const double base = f->producPlanAndKeepObjective(0);
    f->setRHS(0, 11.0);
    const double more = f->producPlanAndKeepObjective(0);
    f->setRHS(0, 10.0);
    ASSERT_GT(more, base);

    f->computeLandShadowPrices(1);
    EXPECT_NEAR(f->getShadowPrice(0), more - base, 1e-6);
    EXPECT_NEAR(f->getObjectiveOfLastSolve(), base, 1e-6);
    EXPECT_DOUBLE_EQ(f->getRHS(0), 10.0);  // the right-hand side is back
    EXPECT_DOUBLE_EQ(f->getRHS(1), 100.0);

    // An unknown stage solves nothing: base and prices 0, right-hand sides
    // changed and restored.
    f->computeShadowPrices(5, 0, 2);
    EXPECT_DOUBLE_EQ(f->getObjectiveOfLastSolve(), 0.0);
    EXPECT_DOUBLE_EQ(f->getShadowPrice(0), 0.0);
    EXPECT_DOUBLE_EQ(f->getRHS(0), 10.0);

    f->computeLandShadowPrices(1);
    f->restoreShadowPrices();
    EXPECT_DOUBLE_EQ(f->getShadowPrice(0), 0.0);
}

TEST_F(CopyModesTest, ShadowPricesOutsideTheHouseholdsRowsStopTheRun) {
    auto f = farm();
    EXPECT_EQ(fatalMessageOf([&] { f->computeShadowPrices(1, 4, 2); }),
              "Error in <agentF::computeShadowPrices>: rows [4] to [5] outside the 5 rows of agent[7]\n");
}

TEST_F(CopyModesTest, TheForcedSolutionHoldsLabourAndCashAndIsRebuiltEachPeriod) {
    auto f = household();
    f->setLiquidMeans(250.0);
    f->updateAgentZRow();
    MatrixDouble& table = f->milpLink().forcedSolution();
    ASSERT_EQ(table.getRows(), 2);                 // no NRU rows without the soil-nutrient models
    EXPECT_DOUBLE_EQ(table.getValue(0, 0), 1.0);   // labour row
    EXPECT_DOUBLE_EQ(table.getValue(0, 1), -1.0);  // no labour-selling activity
    EXPECT_DOUBLE_EQ(table.getValue(1, 0), 2.0);   // liquidity row
    EXPECT_DOUBLE_EQ(table.getValue(1, 2), 250.0);
    // Rows appended behind the fixed rows (the herd of a period) do not
    // outlive the next period's rebuild.
    table.addRow();
    globalTimeHandler.nextPeriod();
    ASSERT_EQ(getCurrentPeriod(), 1);
    f->setLiquidMeans(75.0);
    f->updateAgentZRow();
    EXPECT_EQ(f->milpLink().forcedSolution().getRows(), 2);
    EXPECT_DOUBLE_EQ(f->milpLink().forcedSolution().getValue(1, 2), 75.0);
    globalTimeHandler.reset();
}

TEST_F(CopyModesTest, WaterDemandsNeedTheIrrigationModule) {
    auto f = farm();
    EXPECT_EQ(fatalMessageOf([&] { f->copyExpectedWaterDemandsIntoMILP(); }),
              "Error in <agentF::copyExpectedWaterDemandsIntoMILP>\nIrrigation module is not switched on\n");
}

TEST_F(CopyModesTest, StartOfPeriodRebuildsLiquidityLandAndAssetCapacities) {
    catalogue.push_back(tractor());
    auto f = farm();
    f->setPlotsPerType(0, 3);
    f->setLiquidMeans(1000.0);
    f->addAssetToInventory("-", 5, 0, -1, -1, 1500.0, 2.0, 0.4, 0.06, 200.0, 0, 0);
    f->addAssetToInventory("-", 5, 1, -1, -1, 1500.0, 3.0, 0.4, 0.06, 200.0, 0, 0);
    f->addAssetToInventory("l", 5, 1, -1, -1, 1500.0, 4.0, 0.4, 0.06, 200.0, 0, 0);  // let out with its plot
    f->setRHS(4, 9.0);                                                               // cleared first
    f->updateStartPeriodRHS();
    EXPECT_DOUBLE_EQ(f->getRHS(0), 3.0);     // 3 plots of 1 ha
    EXPECT_DOUBLE_EQ(f->getRHS(1), 1000.0);  // 2 + 3 tractors of 200 h; none of the one let out
    EXPECT_DOUBLE_EQ(f->getRHS(2), 1000.0);  // liquid means, no minimum consumption without a market
    EXPECT_DOUBLE_EQ(f->getRHS(4), 0.0);

    // Without liquid means the row is 0 and so are the household's means;
    // after the harvest the same happens outside land-market modes 2 and 3.
    for (const bool start : {true, false}) {
        SCOPED_TRACE(start ? "start" : "end");
        f->setLiquidMeans(-50.0);
        testing::internal::CaptureStderr();
        if (start)
            f->updateStartPeriodRHS();
        else
            f->updateEndOfPeriodRHS();
        testing::internal::GetCapturedStderr();
        EXPECT_DOUBLE_EQ(f->getRHS(2), 0.0);
        EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 0.0);
    }
}

// With its MILPs saved, the household writes at the start of every period
// its right-hand sides, then its permanent-crop registry and its assets;
// without perennials the registry file is empty. A household whose MILPs
// are not saved writes none of them.
TEST_F(CopyModesTest, SavedMilpsShowTheStartOfThePeriodWithThePerennialRegistry) {
    data.savedMilps = {7};
    useBasicData(data);
    TestPerennials& table = usePerennials();
    table.crops = {TestPerennials::Crop{50, {0.5, 0.5, 0.5}, {10, 11, 12}, {1, 2, 3}, {}}};
    investmentObject orchardObject = makeObject(50, 20, 3, -1, 0);
    orchardObject.RhsValue = 0.0;
    catalogue = {tractor(), orchardObject};
    const auto file = [&](int fst, const char* what) {
        return dir / "run" / "out" / "test" / ("s10_" + std::to_string(fst) + what + ".tst");
    };
    auto plain = farm();
    plain->addAssetToInventory(" ", 5, 0, -1, -1, 1500.0, 2.0, 0.4, 0.06, 200.0, 0, 0);
    plain->updateStartPeriodRHS();
    EXPECT_NE(readFile(file(7, "StartRHS")).find("Agent[7]: RHS variables\n"), std::string::npos);
    EXPECT_EQ(readFile(file(7, "StartPerennials")), "");
    EXPECT_EQ(readFile(file(7, "StartAssets")).rfind("Assets of agent[3][0] with farmstead[7]:\n", 0), 0u);

    // An orchard of age 2: one registry row, object 50 first.
    auto orchard = farm();
    orchard->addAssetToInventory(" ", 50, 2, -1, -1, 800.0, 1.5, 1.0, 0.0, 0.0, 0, -1);
    orchard->updateStartPeriodRHS();
    const std::string registry = readFile(file(7, "StartPerennials"));
    EXPECT_EQ(std::count(registry.begin(), registry.end(), '\n'), 1) << registry;
    EXPECT_EQ(std::stod(registry), 50.0) << registry;

    auto unsaved = household(8);
    unsaved->updateStartPeriodRHS();
    for (const char* what : {"StartRHS", "StartPerennials", "StartAssets"})
        EXPECT_FALSE(std::filesystem::exists(file(8, what))) << what;
}

// The reserve for the minimum consumption of the family (20 per person in
// the market, reserve factor 2) comes off the liquidity row at the start of
// the period unless it would leave less than one currency unit; then the
// row keeps the whole liquid means. After the harvest no reserve is taken.
TEST_F(CopyModesTest, TheStartOfThePeriodKeepsAReserveForTheFamilysMinimumConsumption) {
    data.reserve = 2.0;
    useBasicData(data);
    markets.push_back(std::make_unique<markt>(0, MarketSettings{0, 0, 0, 1.0}, settings(), globalTimeHandler));
    markets.back()->readInputFromFile(testsupport::dataPath("farm/incomeMarket.dat"));
    struct Case {
        int persons;
        double row;
    };
    for (const Case& c : {Case{0, 1000.0}, Case{15, 400.0}, Case{24, 40.0}, Case{25, 1000.0}, Case{30, 1000.0}}) {
        SCOPED_TRACE(c.persons);
        auto f = farm();
        f->setNumberOfFamilyMembers(c.persons);
        f->setLiquidMeans(1000.0);
        f->updateStartPeriodRHS();
        EXPECT_DOUBLE_EQ(f->getRHS(2), c.row);
        EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 1000.0);
        f->updateEndOfPeriodRHS();
        EXPECT_DOUBLE_EQ(f->getRHS(2), 1000.0);
    }
}

// Land-market modes 2 and 3 keep a household's negative liquid means after
// the harvest (the land market settles them); the liquidity row is cleared
// with the negative-value warning. Other modes set the means to 0.
TEST_F(CopyModesTest, AfterTheHarvestModes2And3KeepNegativeLiquidMeans) {
    for (const int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        settings().setLandmMdl(mode);
        auto f = farm();
        f->setLiquidMeans(-50.0);
        testing::internal::CaptureStderr();
        f->updateEndOfPeriodRHS();
        testing::internal::GetCapturedStderr();
        const bool keeps = mode == 2 || mode == 3;
        EXPECT_DOUBLE_EQ(f->getLiquidMeans(), keeps ? -50.0 : 0.0);
        EXPECT_DOUBLE_EQ(f->getRHS(2), 0.0);
        const std::string log = errorLog();
        EXPECT_EQ(log.find("Warning agent[7]: found negative value of -50.000000 in RHS\nSet varsRHS[2] to zero\n") !=
                      std::string::npos,
                  keeps)
            << log;
        if (keeps) {
            EXPECT_NE(log.find("Info: agent[7] with limited liquidity[-50.000000] in RHS(end), period 0\n"),
                      std::string::npos)
                << log;
        }
        std::filesystem::remove(dir / "run" / "s1.err");
    }
    settings().setLandmMdl(0);
}

// With irrigation the water rows follow the land row, one per irrigation
// month: at the start of the period they hold the expected net inflow plus
// the expected external supply, after the harvest the month's supply.
TEST_F(CopyModesTest, WaterRowsHoldTheExpectedSupplyThenTheSupplyOfTheMonth) {
    s().setWithIrrigation(1);
    globalTimeHandler.setNumIrrigationMonths(2);
    // The small farm plan with two water rows (1, 2) after the land row:
    // labour row 3, liquidity row 4, cash row 5.
    const std::string path = (dir / "waterTemplate.dat").string();
    testsupport::writeFile(path,
                           "7 4 7 4 50\n3 4\n0\n5\n0 0 0 0 0 0\n1 1\n0\n1 0\n0 0\n400 1500 0 -12\n"
                           "1 1 0 0\n0 0 0 0\n0 0 0 0\n10 60 0 -1\n200 800 0 10\n0 0 0 0\n0 0 7 0\n0\n0\n"
                           "1 1e31\n1 1e31\n1 1e31\n1 1e31\n1 1e31\n1 1e31\n1 1e31\n0 0 0 0\n0 0 0 0\n"
                           "1e30 1e30 3 1e30\n0 0\n0\n0\n0\n");
    templates[1][0] = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0);
    templates[1][0]->LP_readInputFromFile(path, 1);
    templates[1][0]->resetToOrigMatrix();
    ASSERT_EQ(plan().getRowWater(), 1);
    s().setCropgMdl(2);  // the household's monthly water comes with the crop-water model
    auto f = household();
    f->setLiquidMeans(1000.0);
    f->setPlotsPerType(0, 3);
    for (int m = 0; m < 2; ++m) {
        f->monthlyWater(agentF::WaterArray::ExpectedNet).at(static_cast<std::size_t>(m)) = 10.0 * (m + 1);
        f->monthlyWater(agentF::WaterArray::ExpectedExt).at(static_cast<std::size_t>(m)) = 0.5 * (m + 1);
        f->monthlyWater(agentF::WaterArray::Supply).at(static_cast<std::size_t>(m)) = 7.0 * (m + 1);
    }
    f->updateStartPeriodRHS();
    EXPECT_EQ((std::vector<double>{f->getRHS(0), f->getRHS(1), f->getRHS(2), f->getRHS(4)}),
              (std::vector<double>{3.0, 10.5, 21.0, 1000.0}));
    f->updateEndOfPeriodRHS();
    EXPECT_EQ((std::vector<double>{f->getRHS(0), f->getRHS(1), f->getRHS(2), f->getRHS(4)}),
              (std::vector<double>{3.0, 7.0, 14.0, 1000.0}));
    s().setWithIrrigation(0);
    s().setCropgMdl(0);
}

TEST_F(CopyModesTest, NegativeAndTinyRightHandSidesAreCleared) {
    auto f = farm();
    f->setRHS(0, -5e-7);
    f->setRHS(1, -3.0);
    f->setRHS(2, 5e-7);
    f->resetNegativeRHS();
    for (int r = 0; r < 3; ++r) EXPECT_DOUBLE_EQ(f->getRHS(r), 0.0) << r;
    EXPECT_DOUBLE_EQ(f->getRHS(3), 0.0);
}

TEST_F(CopyModesTest, AnAssetOutsideTheCatalogueStopsTheCapacityUpdate) {
    catalogue.push_back(tractor());
    auto f = farm();
    f->addAssetToInventory("-", 5, 0, -1, -1, 1500.0, 2.0, 0.4, 0.06, 200.0, 0, 0);
    catalogue[0].objectID = 6;
    f->setPtrToInvestmentObjects(&catalogue);
    EXPECT_EQ(fatalMessageOf([&] { f->inv_leistungen(); }),
              "Error: Agent[7] cannot find investment object with objectID[5]\n");
}

TEST_F(CopyModesTest, TheInvestmentTheSolverChoosesIsBookedWithItsCosts) {
    catalogue.push_back(tractor());
    auto f = farm();
    f->setRHS(3, 1e6);  // interest on equity does not bind
    f->setLiquidMeans(8000.0);
    f->investPlan(1);
    const double x = f->milpLink().umf().at(kInvestmentColumn);
    ASSERT_GT(x, 0.0);
    f->implementInvestmentPlan();
    EXPECT_DOUBLE_EQ(f->milpLink().umf().at(kInvestmentColumn), x);
    EXPECT_NEAR(f->getLiquidMeans(), 8000.0 - 600.0 * x, 1e-6);
    EXPECT_NEAR(f->getDebtCapital(), 900.0 * x, 1e-6);
    EXPECT_NEAR(f->getGrossInvestments(), 1500.0 * x, 1e-6);
    EXPECT_NEAR(f->getRHS(2), 8000.0 - 600.0 * x, 1e-5);  // liquidity left for later stages
    EXPECT_NEAR(f->getRHS(1), 100.0 + 200.0 * x, 1e-5);   // labour capacity of the tractors
    ASSERT_EQ(f->getNumberOfInventarizedAssets(), 1);
    EXPECT_DOUBLE_EQ(f->getAssetUnits(0), x);
    EXPECT_EQ(f->getAssetObjectID(0), 5);
}

// The solver libraries return an integer column at 1 as the double just
// below 1 (and 3 as 2.9999999): read back as whole numbers, the tractor the
// plan chose is booked although its minimum size is 1, and three animals
// are bought, not two. The booking column 2 is the template's integer set.
TEST_F(CopyModesTest, AWholeInvestmentTheEngineReturnsWithRoundOffIsBookedWhole) {
    std::string text = readFile(testsupport::dataPath("farm/copyTemplate.dat"));
    const std::string noSets = "1e30 1e30 3 1e30\n0 0\n";
    ASSERT_NE(text.find(noSets), std::string::npos);
    text.replace(text.find(noSets), noSets.size(), "1e30 1e30 3 1e30\n1 0\n1 1 5\n2\n0\n0\n");
    const std::string path = (dir / "integerInvestment.dat").string();
    testsupport::writeFile(path, text);
    templates[1][0] = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0);
    templates[1][0]->LP_readInputFromFile(path, 1);
    templates[1][0]->resetToOrigMatrix();
    ASSERT_EQ(plan().getNumIntegerSets(), 1);

    investmentObject o = tractor();
    o.minimumSize = 1.0;  // as MINUMFANG
    o.divisible = 0;
    catalogue.push_back(o);
    {
        testengines::ScriptedEngineScope scripted(mpPrbl::getDefaultSolver());
        testengines::engineScript().columns = {{kInvestmentColumn, std::nextafter(1.0, 0.0)}};
        auto f = farm();
        f->setLiquidMeans(8000.0);
        testsupport::capturedStdout([&] { f->investPlan(1); });
        EXPECT_EQ(f->milpLink().umf().at(kInvestmentColumn), 1.0);
        f->implementInvestmentPlan();
        EXPECT_EQ(f->milpLink().umf().at(kInvestmentColumn), 1.0);
        ASSERT_EQ(f->getNumberOfInventarizedAssets(), 1);
        EXPECT_EQ(f->getAssetUnits(0), 1.0);
        EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 8000.0 - 600.0);
        EXPECT_DOUBLE_EQ(f->getRHS(1), 100.0 + 200.0);
    }

    // An animal type bought in the same column (one below its activity).
    data.livst = 1;
    useBasicData(data);
    useLivestock().types[9] = {1, 50.0};
    investmentObject cow = makeObject(9, 8, kInvestmentColumn + 1, -1);
    cow.purPrice = 50.0;
    cow.RhsValue = 0.0;
    catalogue = {cow};
    testengines::ScriptedEngineScope scripted(mpPrbl::getDefaultSolver());
    testengines::engineScript().columns = {{kInvestmentColumn, 2.9999999}};
    templates[1][0] = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0);
    templates[1][0]->LP_readInputFromFile(path, 1);
    templates[1][0]->resetToOrigMatrix();
    auto f = stockFarm();
    testsupport::capturedStdout([&] { f->investPlan(1); });
    f->implementInvestmentPlan();
    EXPECT_EQ(f->getHerd().getNumUnits(), 3);
    EXPECT_EQ(f->getNumberOfInventarizedAssets(), 3);
    EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 500.0 - 50.0 * 3.0 * 0.4);
}

// A continuous investment column that lies on the minimum sizes comes back
// from the engines as 1 or a unit or two in the last place off it. Less than
// the solution tolerance below MINUMFANG or the object's minimum size it is
// booked as that minimum; above it, as returned; clearly below, not at all.
TEST_F(CopyModesTest, ASizeOnTheMinimumIsBookedWhicheverSideOfItTheEngineReturns) {
    const double below = 1.0 - std::ldexp(1.0, -52);
    const double above = 1.0 + std::ldexp(1.0, -52);
    struct Case {
        const char* what;
        double minumfang, minimumSize, x, booked;
    };
    for (const Case& c : {
             Case{"a unit below both minimums", 1.0, 1.0, below, 1.0},
             Case{"a unit above both minimums", 1.0, 1.0, above, above},
             Case{"exactly on both minimums", 1.0, 1.0, 1.0, 1.0},
             Case{"a unit below MINUMFANG", 1.0, 0.0, below, 1.0},
             Case{"a unit below the minimum size", -1.0, 1.0, below, 1.0},
             Case{"a unit below the larger minimum size", 1.0, 2.0, 2.0 - std::ldexp(1.0, -51), 2.0},
             Case{"clearly below both minimums", 1.0, 1.0, 1.0 - 1e-6, 0.0},
             Case{"just beyond the tolerance below MINUMFANG", 1.0, 0.0, 1.0 - 2e-9, 0.0},
             Case{"just beyond the tolerance below the minimum size", -1.0, 1.0, 1.0 - 2e-9, 0.0},
             Case{"nothing planned", -1.0, 0.0, 0.0, 0.0},
         }) {
        SCOPED_TRACE(c.what);
        data.minumfang = c.minumfang;
        useBasicData(data);
        catalogue = {tractor()};
        catalogue[0].minimumSize = c.minimumSize;
        testengines::ScriptedEngineScope scripted(mpPrbl::getDefaultSolver());
        testengines::engineScript().columns = {{kInvestmentColumn, c.x}};
        auto f = farm();
        f->setLiquidMeans(8000.0);
        testsupport::capturedStdout([&] { f->investPlan(1); });
        ASSERT_EQ(f->milpLink().umf().at(kInvestmentColumn), c.x);
        f->implementInvestmentPlan();
        EXPECT_EQ(f->milpLink().umf().at(kInvestmentColumn), c.booked);
        EXPECT_EQ(f->getNumberOfInventarizedAssets(), c.booked > 0.0 ? 1 : 0);
        if (c.booked > 0.0 && f->getNumberOfInventarizedAssets() == 1) {
            EXPECT_EQ(f->getAssetUnits(0), c.booked);
        }
        EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 8000.0 - 600.0 * c.booked);
        EXPECT_DOUBLE_EQ(f->getRHS(1), 100.0 + 200.0 * c.booked);
    }
}

// The liquidity reduction of a whole-unit object: 2 as the engine returns it
// (just below) falls by one unit to the double just below 1, which is the
// minimum size and is booked as 1; a size that falls clearly below the
// minimum is given up.
TEST_F(CopyModesTest, AReductionThatEndsOnTheMinimumBooksTheMinimum) {
    struct Case {
        double x;
        double booked;
        const char* log;
    };
    for (const Case& c : {
             Case{2.0 - std::ldexp(1.0, -51), 1.0,
                  "Info[1]: Agent[7]: Floating point problems when investing in object[5]\nReduced investment "
                  "size from 2.000000 to 1.000000"},
             Case{2.0 - 1e-6, 0.0,
                  "Warning[2]: Agent[7]: Floating point problems when investing in object[5]\nReduced "
                  "investment size from 1.999999 to 0.000000"},
         }) {
        SCOPED_TRACE(c.x);
        investmentObject o = tractor();
        o.purPrice = 10.0;
        o.shareEC = 1.0;
        o.divisible = 0;
        o.minimumSize = 1.0;
        catalogue = {o};
        testengines::ScriptedEngineScope scripted(mpPrbl::getDefaultSolver());
        testengines::engineScript().columns = {{kInvestmentColumn, c.x}};
        auto f = farm();
        f->setRHS(2, 15.0);  // own money for one unit, not for two
        f->setLiquidMeans(500.0);
        testsupport::capturedStdout([&] { f->investPlan(1); });
        testing::internal::CaptureStderr();
        f->implementInvestmentPlan();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        EXPECT_EQ(f->milpLink().umf().at(kInvestmentColumn), c.booked);
        EXPECT_EQ(f->getNumberOfInventarizedAssets(), c.booked > 0.0 ? 1 : 0);
        EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 500.0 - 10.0 * c.booked);
        EXPECT_DOUBLE_EQ(f->getRHS(2), 15.0 - 10.0 * c.booked);
    }
}

// Animals bought through a continuous column that the engine returns a unit
// below 1: one animal joins the herd and the accounts pay for one, whether
// the minimums raise the size to 1 or leave it as returned.
TEST_F(CopyModesTest, AnAnimalTheEngineReturnsJustBelowOneIsBoughtAndPaidOnce) {
    const double below = 1.0 - std::ldexp(1.0, -52);
    struct Case {
        double minimum;  // MINUMFANG and the minimum size
        double paid;     // units the accounts pay for
    };
    for (const Case& c : {Case{1.0, 1.0}, Case{0.0, below}}) {
        SCOPED_TRACE(c.minimum);
        data.livst = 1;
        data.minumfang = c.minimum;
        useBasicData(data);
        useLivestock().types[9] = {1, 50.0};
        investmentObject cow = makeObject(9, 8, kInvestmentColumn + 1, -1);  // booked one below its activity
        cow.purPrice = 50.0;
        cow.RhsValue = 0.0;
        cow.minimumSize = c.minimum;
        catalogue = {cow};
        testengines::ScriptedEngineScope scripted(mpPrbl::getDefaultSolver());
        testengines::engineScript().columns = {{kInvestmentColumn, below}};
        auto f = stockFarm();
        testsupport::capturedStdout([&] { f->investPlan(1); });
        f->implementInvestmentPlan();
        EXPECT_EQ(f->getHerd().getNumUnits(), 1);
        ASSERT_EQ(f->getNumberOfInventarizedAssets(), 1);
        EXPECT_EQ(f->getAssetUnits(0), 1.0);
        EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 500.0 - 50.0 * c.paid * 0.4);
        EXPECT_DOUBLE_EQ(f->getDebtCapital(), 50.0 * c.paid * 0.6);
    }
}

// Under test flag 35 the booking marks its progress with a comma on
// standard error when the integer part of AgentID / 20 equals AgentID / 10,
// which holds for AgentID 0 only.
TEST_F(CopyModesTest, TheBookingsProgressMarkUnderTestFlag35) {
    s().setTestFlag(35);
    for (const int id : {0, 3, 10, 20}) {
        SCOPED_TRACE(id);
        auto f = std::make_unique<agentF>(id, 0, 0, 0, 0, 0, 7, 0, -1, std::make_pair(4, 5), services(), settings());
        f->setPtrToInvestmentObjects(&catalogue);
        f->setSegmentParameters(segmentValues());
        testing::internal::CaptureStderr();
        f->implementInvestmentPlan();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), id == 0 ? "," : "");
    }
    s().unsetTestFlag(35);
}

TEST_F(CopyModesTest, APlannedInvestmentBeyondTheLiquidityIsReducedStepByStep) {
    ASSERT_GE(getMaxloop(), 4);
    investmentObject o = tractor();
    o.purPrice = 10.0;
    o.shareEC = 1.0;
    o.divisible = 0;
    o.minimumSize = 1.0;
    catalogue.push_back(o);
    auto f = farm();
    f->setRHS(2, 100.0);
    f->setLiquidMeans(500.0);
    f->milpLink().umf().at(kInvestmentColumn) = 12.0;
    testing::internal::CaptureStderr();
    f->implementInvestmentPlan();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_DOUBLE_EQ(f->milpLink().umf().at(kInvestmentColumn), 9.0);
    EXPECT_DOUBLE_EQ(f->getRHS(2), 10.0);
    EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 410.0);
    EXPECT_DOUBLE_EQ(f->getDebtCapital(), 0.0);
    EXPECT_DOUBLE_EQ(f->getRHS(1), 100.0 + 9.0 * 200.0);
    EXPECT_NE(log.find("Info[1]: Agent[7]: Floating point problems when investing in object[5]\nReduced investment "
                       "size from 12.000000 to 9.000000"),
              std::string::npos)
        << log;

    // Below the minimum size nothing is booked.
    auto g = farm();
    g->milpLink().umf().at(kInvestmentColumn) = 0.5;
    g->implementInvestmentPlan();
    EXPECT_DOUBLE_EQ(g->milpLink().umf().at(kInvestmentColumn), 0.0);
    EXPECT_EQ(g->getNumberOfInventarizedAssets(), 0);
    EXPECT_DOUBLE_EQ(g->getRHS(2), 8000.0);
}

// The external crop model: per NRU the crop entries of its main soil type.
// Two soil types, one NRU each; soil type 0 has a crop (entry 0) and a crop
// of type 2 (entry 1, no yield entry), soil type 1 one crop.
class ExternalCropModelCopyTest : public FarmTest {
protected:
    void SetUp() override {
        data.cropg = 3;
        data.typen = 2;
        data.nru = 2;
        data.typeNruAssign = 1;
        FarmTest::SetUp();
        addFarmTemplate(0, "farm/copyTemplate.dat", 1);
        writeData("morva.dat",
                  "2 3 1\n"
                  "10 0 1 0 0 1.0 0.5\n11 0 2 0 0 1.0 0.5\n20 1 1 0 0 1.0 0.5\n"
                  "0 3 4\n1 3 -1\n"    // NRU 0: entry 0 in column 0, entry 1 in column 1
                  "1 4 -1\n0 4 3\n");  // NRU 1: entry 0 in column 1 without a stover row
        external = std::make_unique<CropGrowthHandler>(settings(), globalTimeHandler);
        external->getCropMorva()->readInputFromFile((datDir() / "s1morva.dat").string());
        handler = external.get();
    }
    mpPrbl& plan() { return *templates[1][0]; }
    std::unique_ptr<CropGrowthHandler> external;
};

TEST_F(ExternalCropModelCopyTest, ExpectedYieldsGoIntoTheRowsOfTheNrusCropEntries) {
    auto f = household();
    f->assignPlotsPerType();
    f->setExpectedYield(0, 0, {2.345678, 0.5});
    f->setExpectedYield(1, 0, {9.0, 9.0});   // a crop of type 2
    f->setExpectedYield(0, 1, {-1.0, 7.0});  // no expectation yet
    f->copyLPdataPrdMode(0);
    mpPrbl& t = plan();
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(3, 0), -2.34568);  // rounded to 5 decimals
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(4, 0), -0.5);
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(3, 1), 0.0);
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(4, 1), 0.0);

    f->setExpectedYield(0, 1, {1.5, 7.0});
    f->copyLPdataInvMode(0);
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(4, 1), -1.5);
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(3, 0), -2.34568);
}

}  // namespace
}  // namespace farmtest
