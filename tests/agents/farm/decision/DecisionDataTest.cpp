// What a farm household writes into its template besides the copy modes:
// agent attributes (special model 5), the actual-yield coefficients and
// fixed columns of the marketing and consumption problems, the discounting
// of delayed market sales and the emptying of investment columns.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "agents/farm/FarmTestSupport.h"
#include "base/SettingsHandler.h"
#include "markets/markt.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

class DecisionDataTest : public FarmTest {
protected:
    mpPrbl& plan() { return *templates[1][0]; }
    // The exogenous market of the market tests: payment types 1 2 3 0 5 3;
    // penalty 0 at (row 2, column 3) for activity 4 with delay 1.5, penalty
    // 1 at (row 1, column 0) for activity 2 with delay 0.
    void useExogenousMarket() {
        markets.push_back(std::make_unique<markt>(0, MarketSettings{0, 0, 0, 1.0}, settings(), globalTimeHandler));
        markets.back()->readInputFromFile(testsupport::dataPath("markets/exogenous.dat"));
    }
};

// ---- agent attributes ----

TEST_F(DecisionDataTest, IncomeAttributesGoToRightHandSideObjectiveRowAndMatrix) {
    s().setSpeclMdl(5);
    addFarmTemplate(0, "farm/farmAttributes.dat", 1);
    ASSERT_EQ(plan().getNumberAgentAttributesToLP(), 4);
    auto f = household();
    f->setIncomeOfHousehold(321.5);
    f->milpLink().zrow().at(0) = 1.0;
    const double objective1 = plan().getObjCoefficient(1);

    f->copyAgentAttributesIntoMilp();
    EXPECT_EQ(plan().getRhsValue(2), 321.5);
    EXPECT_EQ(f->getRHS(2), 321.5);
    EXPECT_EQ(plan().getValueInMatrix(1, 0), 321.5);
    // The objective entry below the non-zero columns is the objective row's.
    EXPECT_EQ(plan().getObjCoefficient(1), objective1);
    EXPECT_EQ(f->milpLink().zrow().at(1), 0.0);

    f->copyAgentAttributesIntoZrow();
    EXPECT_EQ(f->milpLink().zrow().at(1), 321.5);
    EXPECT_EQ(f->milpLink().zrow().at(0), 1.0);
}

TEST_F(DecisionDataTest, AttributeValuesAndTheirRefusals) {
    addFarmTemplate(0, "farm/farmTemplate.dat", 1);
    auto f = household();
    f->setIncomeOfHousehold(-7.0);
    EXPECT_EQ(f->updateAgentAttributesInMatrix(3, 0, -1), -7.0);
    struct Case {
        int code;
        std::string message;
    };
    const Case cases[] = {
        {1,
         "Error in <updateAgentAttributesInMatrix>:Attribute Nr. 2\nAttribute type [1] 'Household head age' only "
         "available with advanced demography model.\n "},
        {2,
         "Error in <updateAgentAttributesInMatrix>:Attribute Nr. 2\nAttribute type [2] 'Successor age' only "
         "available with advanced demography model.\n "},
        {4,
         "Error in <updateAgentAttributesInMatrix>:Attribute Nr. 2\nAttribute type [4] 'Household head userMark' "
         "only available with advanced demography model.\n "},
        {5,
         "Error in <updateAgentAttributesInMatrix>:Attribute Nr. 2\nAttribute type [5] 'Potential successor "
         "userMark' only available with advanced demography model.\n "},
        {6,
         "Error in <updateAgentAttributesInMatrix>:Attribute Nr. 2\nAttribute type [6] 'User-defined "
         "characteristics' can only be used if activated by setting the second bit of DEMOGRAPHY to 1 (e.g. give "
         "a value of 2 or 3).\n "},
        {9, "Error in <updateAgentAttributesInMatrix>:Attribute Nr. 2\nNo attribute with code [9] defined.\n "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fatalMessageOf([&] { f->updateAgentAttributesInMatrix(c.code, 1, 0); }), c.message) << c.code;
}

// ---- marketing and consumption modes ----

TEST_F(DecisionDataTest, TheActualYieldListSurvivesOnlyWhereTheStageLeavesIt) {
    addFarmTemplate(0);
    struct Case {
        int consumption;
        int makesPlan;
        int yieldMdl;
        int elemsAfter;
    };
    const Case cases[] = {
        {0, 1, 0, 0}, {0, 1, 1, 1}, {0, 0, 0, 1},  // marketing
        {1, 1, 1, 0}, {1, 0, 0, 1},                // consumption
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.consumption << c.makesPlan << c.yieldMdl);
        s().setYieldMdl(c.yieldMdl);
        addFarmTemplate(0);
        auto f = household();
        f->milpLink().setActualYieldCoefficients({0, -1}, {1, 2}, {2.5, 9.0});
        if (c.consumption)
            f->copyLPdataConsMode(1, c.makesPlan);
        else
            f->copyLPdataMarkMode(1, c.makesPlan);
        EXPECT_EQ(plan().getValueInMatrix(0, 1), 2.5);
        EXPECT_EQ(plan().getValueInMatrix(0, 2), 0.0);  // negative row: skipped
        EXPECT_EQ(f->milpLink().actualYields().Elems, c.elemsAfter == 1 ? 2 : 0);
    }
}

TEST_F(DecisionDataTest, TimePreferenceDiscountsDelayedSales) {
    useExogenousMarket();
    addFarmTemplate(0, "markets/farmCosts.dat", 1);
    for (double rate : {0.0, 0.05}) {
        SCOPED_TRACE(rate);
        addFarmTemplate(0, "markets/farmCosts.dat", 1);
        auto f = household();
        f->setTimePreference(rate);
        f->copyCoefficientsTimePreferenceOfMarketSales(2);
        const double expected = rate == 0.0 ? 0.0 : 1.0 - 1.0 / std::pow(1.05, 1.5);
        EXPECT_NEAR(plan().getValueInMatrix(2, 3), expected, 1e-5);
        EXPECT_EQ(plan().getValueInMatrix(1, 0), 0.0);  // delay 0
        EXPECT_EQ(plan().getObjCoefficient(4), -plan().getObjCoefficient(3));
        EXPECT_EQ(plan().getObjCoefficient(2), -plan().getObjCoefficient(0));
    }
    // The farm plan has no column 4 for the first penalty's activity.
    addFarmTemplate(0);
    auto f = household();
    EXPECT_EQ(fatalMessageOf([&] { f->copyCoefficientsTimePreferenceOfMarketSales(1); }),
              "Error in <agentF::copyCoefficientsTimePreferenceOfMarketSales>\nFound penalty activity 4\n");
}

TEST_F(DecisionDataTest, InvestmentColumnsAreEmptiedOneBelowForPerennialsAndLivestock) {
    addFarmTemplate(0);
    usePerennials().crops = {TestPerennials::Crop{50, {0}, {0}, {0}, {}}};
    // A plain object on column 2 and a perennial whose activity is read one
    // column further: both clear the tractor column.
    catalogue = {makeObject(90, 10, 2, -1), makeObject(50, 10, 3, -1, 1)};
    auto f = household();
    f->clearInvestmentColumns();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(plan().getValueInMatrix(r, 2), 0.0) << r;
    EXPECT_EQ(plan().getValueInMatrix(1, 1), 60.0);
    EXPECT_EQ(plan().getValueInMatrix(2, 3), 10.0);

    catalogue = {makeObject(90, 10, 4, -1)};
    auto g = household();
    EXPECT_EQ(fatalMessageOf([&] { g->clearInvestmentColumns(); }),
              "Error for agent[3][0]: Access overrun in 'bprod'\nCheck 'activity' of object[90] in 'investmatrix' and "
              "'NNCOLS'[4] in 'bdata.dat'\n");
    catalogue = {makeObject(50, 10, 0, -1, 1)};
    auto h = household();
    EXPECT_EQ(fatalMessageOf([&] { h->clearInvestmentColumns(); }),
              "Error: Agent[7] receives inconsistent data from 'invest_matrix' of segment[0][0]\n'activity' of "
              "object[50] has value -1\n");
}

TEST_F(DecisionDataTest, AStageHandsTheMarketsPenaltiesToTheTemplate) {
    useExogenousMarket();
    addFarmTemplate(0);
    auto f = household();
    testing::internal::CaptureStdout();
    EXPECT_NE(fatalMessageOf([&] { f->producPlan(1); }).find("Found penalty activity 4"), std::string::npos);
    testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace farmtest

namespace farmtest {
namespace {

TEST_F(DecisionDataTest, CashFlowRowsTakeFixedCostsMinimumConsumptionAndPayments) {
    s().setSpeclMdl(5);
    useExogenousMarket();
    addFarmTemplate(0, "farm/farmCashFlow.dat", 1);
    ASSERT_EQ(plan().getRowCashFlowCoefficients(), 2);
    auto f = household();
    f->setPeriodRentPayments(12.0);
    const double fixCosts = f->computeFixCosts() + f->computeTransportCosts() + 12.0;

    // Fixed costs and minimum consumption (the market's 20) share row 1.
    f->updateRHSCashFlowRows();
    EXPECT_NEAR(f->getRHS(1), fixCosts + 20.0, 1e-9);
    f->clearRHSCashFlowRows();
    EXPECT_EQ(f->getRHS(1), 0.0);

    // Payment types 1, 2, 3 of the three columns: the objective coefficient
    // for types 1 and 2, nothing for type 3; a listed pair comes last.
    const double before = plan().getValueInMatrix(2, 2);
    f->copyCashFlowCoefficients({flowEntry(0, 4.0)});
    EXPECT_EQ(plan().getValueInMatrix(2, 0), -4.0);
    ASSERT_NE(plan().getObjCoefficient(1), 0.0);
    EXPECT_EQ(plan().getValueInMatrix(2, 1), plan().getObjCoefficient(1));
    EXPECT_EQ(plan().getValueInMatrix(2, 2), before);
}

// An animal sold in the period leaves the books with the next income
// statement (its value with the depreciation, its credit with the
// principal, and, sold at the end of the period, the year's interest on its
// credit). Plans made in between plan the coming year: their fixed costs
// are those of the herd still held, as if the animal had never been there,
// and they leave its write-off to the statement. Two cows of age 1 half on
// credit at 5 % (price 900, life 4), one of them sold, beside a household
// that holds only the other.
TEST_F(DecisionDataTest, TheFixedCostsOfThePlansTakeNoWriteOffOfAnimalsAlreadySold) {
    data.livst = 1;
    useBasicData(data);
    s().setSpeclMdl(5);
    useExogenousMarket();
    addFarmTemplate(0, "farm/farmCashFlow.dat", 1);
    useLivestock().types = {{80, {1, 900.0}}};
    catalogue = {makeObject(80, 4, 7, -1)};
    const auto cows = [&](int n) {
        auto f = household();
        for (int k = 0; k < n; ++k) f->addAssetToInventory(" ", 80, 1, -1, -1, 900.0, 1.0, 0.5, 0.05, 0.0, 0, -1);
        return f;
    };
    struct Case {
        const char* what;
        agentF::SaleTime when;
        double interest;  // of the sold cow, in the statement
    };
    const Case cases[] = {
        {"sold at the start of the period", agentF::SaleTime::StartOfPeriod, 0.0},
        {"sold at the end of the period", agentF::SaleTime::EndOfPeriod, 0.05 * 450.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = cows(2);
        f->removeSoldLivestockFromInventory({{80, 1, 1}}, c.when);
        auto alone = cows(1);

        f->updateRHSCashFlowRows();
        alone->updateRHSCashFlowRows();
        EXPECT_GT(alone->getRHS(1), 0.0);
        EXPECT_NEAR(f->getRHS(1), alone->getRHS(1), 1e-9);
        EXPECT_NEAR(f->getDepreciation(), alone->getDepreciation(), 1e-9);

        // The statement still writes the sold cow off.
        double interest = 0.0;
        double interestAlone = 0.0;
        const double principal = f->updateAssetInventory(interest, 1);
        const double principalAlone = alone->updateAssetInventory(interestAlone, 1);
        EXPECT_NEAR(f->getDepreciation() - alone->getDepreciation(), 900.0, 1e-9);
        EXPECT_NEAR(principal - principalAlone, 450.0, 1e-9);
        EXPECT_NEAR(interest - interestAlone, c.interest, 1e-9);
    }
}

}  // namespace
}  // namespace farmtest
