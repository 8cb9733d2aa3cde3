// The template's original kept current from period to period: base cost
// data handed to the market, changing coefficients, production costs,
// future prices, the consumption module's prices and the cost followers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MilpTestSupport.h"
#include "milp/MilpMarketLink.h"
#include "milp/mpPrbl.h"
#include "utilities/TimeHandler.h"

using milptest::MilpTest;

namespace {
// A market that hands out a given cost table and records what it is asked.
class StubMarket final : public MilpMarketLink {
public:
    int count = 0;
    std::vector<std::vector<double>> costs;
    int futureColumn = 4;       // the future price set: 100 + round on this column
    double futureBase = 100.0;  // column, objective, first row, type, second row
    mutable std::vector<std::string> calls;

    int getNumberProductionCosts() const override { return count; }
    void collectBaseProductionCosts(int row, const mpPrbl&) override {
        calls.push_back("collect " + std::to_string(row));
    }
    void retrieveAbsoluteCosts(MatrixDouble& table, int round) const override {
        calls.push_back("absolute " + std::to_string(round));
        table.resizeAndFill(static_cast<int>(costs.size()), 5, -1.0);
        for (std::size_t i = 0; i < costs.size(); ++i)
            for (int c = 0; c < 5; ++c) table.setValue(static_cast<int>(i), c, costs[i][static_cast<std::size_t>(c)]);
    }
    void retrieveRelativeCosts(MatrixDouble& table, int round) const override {
        calls.push_back("relative " + std::to_string(round));
        table.resizeAndFill(static_cast<int>(costs.size()), 3, -1.0);
        for (std::size_t i = 0; i < costs.size(); ++i) table.setValue(static_cast<int>(i), 0, costs[i][0]);
    }
    void setFuturePricesInMilp(mpPrbl& milp, int round) const override {
        calls.push_back("future " + std::to_string(round));
        milp.setOrigObjCoefficient(futureColumn, futureBase + round);
    }
    void insertPMatP(mpPrbl&, int round) const override { calls.push_back("pMatP " + std::to_string(round)); }
};

using Calls = std::vector<std::string>;

class MilpPriceUpdateTest : public MilpTest {
protected:
    void SetUp() override { MilpTest::SetUp(); }
    // tests/data/markets/farmCosts.dat: liquidity row 1; changing coefficients
    // period 1: RHS of row 3 = 50; period 2: objective of column 6 = -7.5 and
    // coefficient (2, 6) = 1.25.
    std::unique_ptr<mpPrbl> readTemplate(int agentTypeRow = 1) {
        auto p = std::make_unique<mpPrbl>(settings(), globalTimeHandler, agentTypeRow, 0);
        p->LP_readInputFromFile(testsupport::dataPath("markets/farmCosts.dat"), 1);
        return p;
    }
};
}  // namespace

TEST_F(MilpPriceUpdateTest, BaseCostDataGoToAReadMarketOnly) {
    const auto p = readTemplate();
    StubMarket market;
    market.count = -1;
    EXPECT_EQ(testsupport::fatalMessageOf([&] { p->sendCostDataToMarketHandler(market); }),
              "Error in <mpPrbl::sendCostDataToMarketHandler>\n'MarketTradablesHandler' has not yet read input "
              "data\n");
    market.count = 0;
    p->sendCostDataToMarketHandler(market);
    EXPECT_EQ(market.calls, Calls{});
    market.count = 2;
    p->sendCostDataToMarketHandler(market);
    EXPECT_EQ(market.calls, Calls{"collect 1"});
}

TEST_F(MilpPriceUpdateTest, CostItemsByTypeAndConsumptionModel) {
    // Objective cost 10, liquidity cost 4, second cost 2 on column 5; a type-1
    // item on column 0 and a type-2 item on column 7.
    const std::vector<std::vector<double>> costs = {{5, 10, 4, 0, 2}, {0, 8, 8, 1, 8}, {7, 3, 9, 2, 9}};
    for (const int cons : {0, 1}) {
        const auto p = readTemplate();  // read with every switch off
        settings().setConsMdl(cons);
        StubMarket market;
        market.count = 3;
        market.costs = costs;
        p->updateOrigMatrix(market);
        EXPECT_EQ(p->getOrigObjCoefficient(5), -10) << cons;
        EXPECT_EQ(p->getValueInOrigMatrix(1, 5), 4) << cons;
        EXPECT_EQ(p->getValueInOrigMatrix(2, 5), 2) << cons;
        // The row after those two gets objective minus liquidity cost only
        // with the advanced consumption model.
        EXPECT_EQ(p->getValueInOrigMatrix(3, 5), cons == 1 ? 6 : 0) << cons;
        // Type 1 changes nothing; type 2 only the objective.
        EXPECT_EQ(p->getOrigObjCoefficient(0), 10) << cons;
        EXPECT_EQ(p->getValueInOrigMatrix(1, 0), 0) << cons;
        EXPECT_EQ(p->getValueInOrigMatrix(2, 0), 4) << cons;
        EXPECT_EQ(p->getOrigObjCoefficient(7), -3) << cons;
        EXPECT_EQ(p->getValueInOrigMatrix(1, 7), 0) << cons;
        EXPECT_EQ(market.calls, (Calls{"absolute 1", "relative 1", "future 1"})) << cons;
        EXPECT_EQ(p->getOrigObjCoefficient(4), 101) << cons;
    }

    settings().setConsMdl(0);
    const auto p = readTemplate();
    StubMarket market;
    market.count = 2;
    market.costs = {{5, 1, 1, 0, 1}, {6, 1, 1, 4, 1}};
    EXPECT_EQ(testsupport::fatalMessageOf([&] { p->updateOrigMatrix(market); }),
              "Error in mpPrbl::updateOrigMatrix\nType[4] not defined for changing production costs\nCheck market "
              "input file for cost item[1]\n");
}

TEST_F(MilpPriceUpdateTest, ChangingCoefficientsApplyInTheirPeriodOnly) {
    StubMarket market;
    // Period 0 prepares round 1: the RHS entry of period 1.
    auto p = readTemplate();
    p->updateOrigMatrix(market);
    EXPECT_EQ(p->getOrigRhsValue(3), 50);
    EXPECT_EQ(p->getOrigObjCoefficient(6), -2);
    EXPECT_EQ(p->getValueInOrigMatrix(2, 6), 1);

    // Period 1 prepares round 2: the two entries of period 2, not the earlier one.
    globalTimeHandler.nextPeriod();
    p = readTemplate();
    p->updateOrigMatrix(market);
    EXPECT_EQ(p->getOrigRhsValue(3), 100);
    EXPECT_EQ(p->getOrigObjCoefficient(6), -7.5);
    EXPECT_EQ(p->getValueInOrigMatrix(2, 6), 1.25);

    // A later reset of the working copy starts from the updated values.
    p->putValueInMatrix(2, 6, 99);
    p->resetToOrigMatrix();
    EXPECT_EQ(p->getObjCoefficient(6), -7.5);
    EXPECT_EQ(p->getValueInMatrix(2, 6), 1.25);
    EXPECT_EQ(p->getObjCoefficient(4), 102);  // future price of round 2

    // Period 2 prepares round 3: nothing of the table is left.
    globalTimeHandler.nextPeriod();
    p = readTemplate();
    p->updateOrigMatrix(market);
    EXPECT_EQ(p->getOrigObjCoefficient(6), -2);
    EXPECT_EQ(p->getOrigRhsValue(3), 100);
}

TEST_F(MilpPriceUpdateTest, ProducerOrganisationTemplateOnlyTakesItsChangingCoefficients) {
    globalTimeHandler.nextPeriod();
    const auto p = readTemplate(3);
    StubMarket market;
    market.count = 1;
    market.costs = {{5, 10, 4, 0, 2}};
    setTestFlag(91);
    p->updateOrigMatrix(market);
    EXPECT_EQ(market.calls, Calls{});
    EXPECT_EQ(p->getOrigObjCoefficient(6), -7.5);
    EXPECT_EQ(p->getOrigObjCoefficient(5), -1);
    EXPECT_EQ(p->getOrigObjCoefficient(4), 50);
    EXPECT_TRUE(
        std::filesystem::exists(testDir() + "/1_updatedMILP30_" + std::to_string(mpPrbl::getMilpLoadCount()) + ".tst"));
}

TEST_F(MilpPriceUpdateTest, CostFollowersGetTheRelativeCostsInOrder) {
    const auto p = readTemplate();
    StubMarket market;
    market.count = 2;
    market.costs = {{5, 1, 1, 1, 1}, {7, 1, 1, 1, 1}};
    Calls order;
    MilpCostFollowers followers;
    for (int n = 0; n < 2; ++n)
        followers.setObjectIndicesInMatrix.push_back([&order, n](MatrixDouble& table) {
            order.push_back("network " + std::to_string(n) + " rows " + std::to_string(table.rows()));
            table.setValue(n, 2, 40 + n);
            return 1;
        });
    followers.updateProductionCosts = [&order](MatrixDouble& table) {
        order.push_back("perennials object " + std::to_string(static_cast<int>(table.getValue(1, 2))));
    };
    followers.updateAvailablePermanentCrops.push_back([&order] { order.push_back("crops 0"); });
    followers.updateAvailablePermanentCrops.push_back(nullptr);  // an empty entry is skipped

    setTestFlag(1);
    testing::internal::CaptureStdout();
    p->updateOrigMatrix(market, followers);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(order, (Calls{"network 0 rows 2", "network 1 rows 2", "perennials object 41", "crops 0"}));
    for (const char* line :
         {"Updating original MILP matrix[1][0]\n", "Updated production costs in original LP matrix\n",
          "NW[1]: found 1 object IDs with changing production costs\n",
          "Saved indices to file 'NW1_lpIndicesAndRelativeCosts1_M0.tst'\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    EXPECT_TRUE(std::filesystem::exists(testDir() + "/ogMilpMatrixforPeriod1_M0.tst"));
    EXPECT_TRUE(std::filesystem::exists(testDir() + "/NW0_lpIndicesAndRelativeCosts1_M0.tst"));
}

TEST_F(MilpPriceUpdateTest, ActualPricesWithTheAdvancedConsumptionModelOnly) {
    globalTimeHandler.nextPeriod();
    const auto p = readTemplate();
    StubMarket market;
    settings().setConsMdl(0);
    p->updateWithActualPrices(market);
    EXPECT_EQ(market.calls, Calls{});
    settings().setConsMdl(1);
    settings().setSaveAllMilps(true);
    p->updateWithActualPrices(market);
    EXPECT_EQ(market.calls, Calls{"pMatP 1"});
    EXPECT_TRUE(std::filesystem::exists(testDir() + "/1_updatedMILPwithActualPrices" +
                                        std::to_string(mpPrbl::getMilpLoadCount()) + "_M0.tst"));
}

// The farm plan of tests/data/milp/farmPlan.milp solved before and after an
// update that lowers the vegetables' price to 100: the next solve plans
// with the updated original (only wheat, 10 ha, 4000).
class MilpPriceUpdateSolveTest : public milptest::FarmSolveTest {
protected:
    MilpPriceUpdateSolveTest() : FarmSolveTest("tevra_update_solve", false) {}
};

TEST_F(MilpPriceUpdateSolveTest, NextSolveUsesTheUpdatedOriginal) {
    mpPrbl t(settings(), globalTimeHandler, 1, 0);
    t.LP_readInputFromFile(milptest::dataFile("farmPlan.milp"), 3);
    milptest::FarmArrays a({{0, 0, 6}});  // not used: no forced solution allowed
    int status = 0;
    auto solve = [&] {
        t.resetToOrigMatrix();
        prepareAndLoad(t);
        testing::internal::CaptureStdout();
        const double objective = solveFarm(t, a, &status, 1, 0, 0);
        testing::internal::GetCapturedStdout();
        t.releaseSolverModel();
        return objective;
    };
    EXPECT_NEAR(solve(), milptest::kFarmOptimum, 1e-6);

    StubMarket market;
    market.futureColumn = 1;
    market.futureBase = 99.0;  // 99 + round 1
    t.updateOrigMatrix(market);
    EXPECT_NEAR(solve(), 4000, 1e-6);
    EXPECT_NEAR(a.umf[0], 10, 1e-6);
    EXPECT_NEAR(a.umf[1], 0, 1e-6);
    EXPECT_EQ(status, 0);
}
