// The income statement of a farm household: every line of a small plan's
// statement against a hand computation, the income test file, the margin
// without payment types, equity dynamics switched off, debt below one
// currency unit, the withdrawals and their refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "agents/farm/LoanFormulas.h"
#include "base/FileHandle.h"
#include "base/SettingsHandler.h"
#include "landscape/SectorLinks.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

class IncomeStatementTest : public FarmTest {
protected:
    void SetUp() override {
        FarmTest::SetUp();
        catalogue = {makeObject(3, 10, 5, -1)};
        useMarket("farm/incomeMarket.dat");
        addFarmTemplate(0, "farm/incomeTemplate.dat", 1);
    }
    void useMarket(const std::string& file) {
        markets.clear();
        markets.push_back(std::make_unique<markt>(0, MarketSettings{0, 0, 0, 1.0}, settings(), globalTimeHandler));
        markets.back()->readInputFromFile(file.front() == '/' ? file : testsupport::dataPath(file));
    }
    // The planned household of the hand computation: solution, objective
    // row, stocks, rents, transport costs and two financed assets.
    std::unique_ptr<agentF> plannedHousehold() {
        auto f = household();
        const double solution[8] = {2, 1, 3, 10, 100, 50, 20, 5};
        const double objective[8] = {0, 0, 30, -12, -0.1, 0.04, 8, 9};
        for (int c = 0; c < 8; ++c) {
            f->milpLink().umf().at(c) = solution[c];
            f->milpLink().zrow().at(c) = objective[c];
        }
        f->setNumberOfFamilyMembers(3);
        f->setLiquidMeans(1000.0);
        f->setEquityCapital(5000.0);
        f->setDebtCapital(800.0);
        f->setStartOfPeriodStocks(900.0, 4800.0, 900.0);
        f->setPeriodRentPayments(15.0);
        f->setPeriodLandPayments(4.0);
        f->setAdditionalTransportCosts(7.0);
        f->setOnFarmLabor(40.0);
        f->addAssetToInventory(" ", 3, 0, -1, -1, 1000.0, 1.0, 1.0, 0.0, 0.0, 0, -1);
        f->addAssetToInventory(" ", 3, 2, -1, -1, 500.0, 1.0, 0.5, 0.06, 0.0, 0, -1);
        return f;
    }
    std::string incomeFile(int fstID = 7) const {
        return (dir / "run" / "out" / "test" / ("p0_ca0_ag" + std::to_string(fstID) + "_Income.tst")).string();
    }

    // The hand computation of the planned household's statement.
    const double r = 0.04;
    const double depreciation =
        1000.0 * (annuity(10, r) - r) + 500.0 * (0.5 * std::pow(1 + r, 2) * (annuity(10, r) - r) +
                                                 0.5 * std::pow(1.06, 2) * (annuity(10, 0.06) - 0.06));
    const double principal = 250.0 * std::pow(1.06, 2) * (annuity(10, 0.06) - 0.06);
    const double longTermInterest = 0.06 * remainingValue(10, 2, 250.0, 0.06);
};

TEST_F(IncomeStatementTest, EveryLineOfTheStatementAgainstAHandComputation) {
    auto f = plannedHousehold();
    const int ageBefore = f->getAge();
    s().setTestFlag(TestFlag::AgentIncome);
    testsupport::capturedStdout([&] { f->makeIncomeStatement(); });

    // Margin at the period's prices (100 and 50) by payment type:
    // cash 200, in kind 50, appreciation 90, expenditures 120 (-12 x 10),
    // nothing for type 0, food purchased 2, own food 160, disutilities 45.
    EXPECT_EQ(f->milpLink().zrow().at(0), 100.0);
    EXPECT_EQ(f->milpLink().zrow().at(1), 50.0);
    EXPECT_DOUBLE_EQ(f->getInCashEarnings(), 200.0);
    EXPECT_DOUBLE_EQ(f->getInKindEarnings(), 50.0);
    EXPECT_DOUBLE_EQ(f->getApprAssets(), 90.0);
    EXPECT_DOUBLE_EQ(f->getTotalGrossMargin(), 200.0 + 50.0 + 160.0 - 120.0);
    EXPECT_DOUBLE_EQ(f->getFactorPaymentBase(), 290.0 + 90.0);

    // Factor markets: credit 100 at -0.1, deposits 50 at 0.04, labour hired
    // 10, temporary labour sold 20, permanent labour sold 5.
    EXPECT_DOUBLE_EQ(f->getDeposits(), 50.0);
    EXPECT_DOUBLE_EQ(f->getOnFarmLabor(), 40.0 + 10.0 - 20.0 - 5.0);
    EXPECT_DOUBLE_EQ(f->getInterestsPaid(), 10.0 + longTermInterest);
    EXPECT_DOUBLE_EQ(f->getOnFarmCapital(), 5000.0 + 0.0 + 800.0 + 100.0 - 50.0);

    // Costs: fix costs 0 (the cluster has none), transport costs the 7 of
    // plots taken over (no land row in use), depreciation and interest.
    EXPECT_NEAR(f->getDepreciation(), depreciation, 1e-9);
    EXPECT_NEAR(f->getPrincipalPaid(), principal, 1e-9);
    const double cashflow = 80.0 - 7.0 - longTermInterest - 15.0;
    const double income = 290.0 - 7.0 - depreciation - longTermInterest - 15.0;
    EXPECT_NEAR(f->getCashflow(), cashflow, 1e-9);
    EXPECT_NEAR(f->getIncome(), income, 1e-9);
    // Factor-market columns: -(-0.1 x 100 + 0.04 x 50 - 12 x 10 + 8 x 20 + 9 x 5) = -77.
    const double valueAdded = -77.0 + (290.0 - 7.0 - depreciation);
    EXPECT_NEAR(f->getValueAdded(), valueAdded, 1e-9);
    // No family labour (no labour capacities), equity at the deposit rate.
    EXPECT_NEAR(f->getPaymentToLand(), (290.0 - 7.0 - depreciation) - longTermInterest - 5000.0 * r, 1e-9);

    // Withdrawals of three persons: 3 x 20, the expenditure is negative.
    EXPECT_DOUBLE_EQ(f->getWithdrawalsForConsumption(), 60.0);
    const double liquidity = 1000.0 + cashflow - 60.0 - principal + 15.0;
    EXPECT_NEAR(f->getLiquidMeans(), liquidity, 1e-9);
    const double equityChange = cashflow - depreciation - 60.0;
    EXPECT_NEAR(f->getEquityChange(), equityChange, 1e-9);
    EXPECT_NEAR(f->getEquityCapital(), 5000.0 + equityChange, 1e-9);
    EXPECT_NEAR(f->getDebtCapital(), 800.0 - principal, 1e-9);
    EXPECT_NEAR(f->getTotalAssets(), 5000.0 + equityChange + 800.0 - principal, 1e-9);
    EXPECT_EQ(f->getRentalPayments(), 15.0);
    EXPECT_EQ(f->getPeriodRentPayments(), 0.0);
    EXPECT_EQ(f->getPeriodLandPayments(), 0.0);
    EXPECT_EQ(f->getAdditionalTransportCosts(), 0.0);
    EXPECT_EQ(f->getPostponePermanentCropInvestment(), 0);
    EXPECT_EQ(f->getAge(), ageBefore + 1);

    // Relative factor payment: opportunity costs of equity, the segment's
    // wage and the two other persons' minimum consumption.
    const double opportunity = (5000.0 + equityChange) * r + f->getOpportunityWage() + 2 * 20.0;
    EXPECT_NEAR(f->getRelativeFactorPayments(), 380.0 / opportunity, 1e-9);
    EXPECT_EQ(f->getExitDecision(), 0);

    const auto line = [](const char* key, double v) { return std::string(key) + "\t" + formatText("%f", v) + "\n"; };
    const auto whole = [](const char* key, int v) { return std::string(key) + "\t" + std::to_string(v) + "\n"; };
    const std::string expected =
        "Agent[3][0]: Assets before income statement\n" + line("TotalAssetsStart", 5700.0) +
        line("EquityCapitalStart", 4800.0) + line("DebtCapitalStart", 900.0) + line("LiqMeansStart", 900.0) +
        whole("NumPlotsStart", 0) + "Agent[7]: Receipts and payments from LP\n" + line("TotalGrossMargin", 290.0) +
        line("InCashEarnings", 200.0) + line("InKindEarnings", 50.0) + line("FoodPurchased", -2.0) +
        line("FoodConsProduced", 160.0) + line("ProdExpenditures", 120.0) + line("ApprAssets", 90.0) +
        line("Disutilities", -45.0) + line("FixCosts", 0.0) + line("TranspCosts", 7.0) + line("Deposits", 50.0) +
        line("DepreciationOfAssets", depreciation) + line("LiqMeansUsedForInvestment", 0.0) +
        line("NetCashSurplus", cashflow) + line("...inclTransfers", cashflow) + line("IncomeOfHH", income) +
        line("WithdrawalsOfHH", 60.0) + line("PrincipalPaid", principal) + line("LiqMeansDelta", liquidity - 900.0) +
        line("LiqMeansEnd", liquidity) + line("TotalAssetsEnd", f->getTotalAssets()) +
        line("EquityCapitalEnd", f->getEquityCapital()) + line("DebtCapitalEnd", f->getDebtCapital()) +
        whole("NumPlotsEnd", 0) + line("RelFactPaymEnd", f->getRelativeFactorPayments()) + whole("ExitDecision", 0);
    EXPECT_EQ(readFile(incomeFile()), expected);
}

// The panel row written after the statement shows the transport costs the
// statement charged (the 7 of plots taken over), though the statement used
// the additional transport costs up and a plot rented in after it (the
// land-rent step) brings 3 for the next statement; its cash flow, income,
// fix costs and rents are the statement's too.
// Animals that leave the herd before the statement: the same planned
// household with and without them. A generated animal stands in the books
// at the value of its age (the price less what the deposit rate, and the
// credit's rate for the part on credit, have depreciated over its years)
// with the credit still owed at that age; sold, it leaves them with both:
// the value is written off with the period's depreciation (the equity
// falls by it) and the credit is repaid with the principal, out of the
// liquid means. The withdrawals follow the depreciation and principal, so
// the differences are taken beside theirs.
TEST_F(IncomeStatementTest, AnimalsSoldLeaveTheBooksWithTheirValueAndCredit) {
    data.livst = 1;
    useBasicData(data);
    useLivestock().types = {{80, {1, 900.0}}};
    catalogue.push_back(makeObject(80, 4, 7, -1));
    const int L = 4;
    const auto value = [&](int a, double self, double i) {
        return self * remainingValue(L, a, 900.0, r) + (self < 1 ? (1 - self) * remainingValue(L, a, 900.0, i) : 0.0);
    };
    struct Animal {
        int age;
        double self;
        double i;
    };
    struct Case {
        const char* what;
        std::vector<Animal> herd;
        double value;
        double credit;
    };
    const Case cases[] = {
        {"a self-financed herd sold out", {{1, 1.0, 0.0}, {3, 1.0, 0.0}}, value(1, 1.0, 0.0) + value(3, 1.0, 0.0), 0.0},
        {"an animal half on credit", {{2, 0.5, 0.05}}, value(2, 0.5, 0.05), remainingValue(L, 2, 450.0, 0.05)},
        {"a calf of the set-up, booked at its price", {{0, 0.5, 0.05}}, 900.0, 450.0},
    };
    for (const Case& c : cases) {
        auto without = plannedHousehold();
        without->makeIncomeStatement();
        auto f = plannedHousehold();
        for (const Animal& a : c.herd)
            f->addAssetToInventory(" ", 80, a.age, -1, -1, 900.0, 1.0, a.self, a.i, 0.0, 0, -1);
        f->bookHerdAtSetUp();
        for (const Animal& a : c.herd)
            f->removeSoldLivestockFromInventory({{80, a.age, 1}}, agentF::SaleTime::StartOfPeriod);
        f->makeIncomeStatement();
        const double withdrawn = f->getWithdrawalsForConsumption() - without->getWithdrawalsForConsumption();
        EXPECT_NEAR(f->getDepreciation() - without->getDepreciation(), c.value, 1e-9) << c.what;
        EXPECT_NEAR(f->getPrincipalPaid() - without->getPrincipalPaid(), c.credit, 1e-9) << c.what;
        EXPECT_NEAR(f->getEquityCapital() - without->getEquityCapital(), -c.value - withdrawn, 1e-9) << c.what;
        EXPECT_NEAR(f->getDebtCapital() - without->getDebtCapital(), -c.credit, 1e-9) << c.what;
        EXPECT_NEAR(f->getLiquidMeans() - without->getLiquidMeans(), -c.credit - withdrawn, 1e-9) << c.what;
        EXPECT_NEAR(f->getInterestsPaid(), without->getInterestsPaid(), 1e-9) << c.what;  // no more interest
        // The next statement has nothing left of them.
        auto next = [](agentF& h) {
            h.makeIncomeStatement();
            return std::pair{h.getDepreciation(), h.getPrincipalPaid()};
        };
        const auto [depreciation, principal] = next(*f);
        const auto [alone, alonePrincipal] = next(*without);
        EXPECT_NEAR(depreciation, alone, 1e-9) << c.what;
        EXPECT_NEAR(principal, alonePrincipal, 1e-9) << c.what;
    }
}

// A cow bought half on credit (price 400, credit 200 at 5 %, bought at its
// purchase age 1, life 3 years) through the investment booking, beside the
// planned household without it. Its credit is repaid by the annuity of its
// age, A(3, 5 %) - 5 % = 0.3172086 of 200 grown by 1.05 a year of age, and
// bears 5 % on what is still owed; what the charges from its purchase age on
// leave is settled when it leaves:
//   statement 1, age 1: principal 200 x 1.05 x 0.3172086 = 66.61380, interest
//     0.05 x 200 = 10, owed after it 133.38620;
//   statement 2, age 2: principal 200 x 1.05^2 x 0.3172086 = 69.94449,
//     interest 0.05 x 133.38620 = 6.66931; it reaches the end of its life and
//     the 63.44171 still owed are settled: principal 133.38620 in all;
//   sold at the start of period 2 instead: the 133.38620 owed are settled in
//     statement 2, without interest; sold at the end of period 2, held
//     through its year: settled, with the year's interest 6.66931.
// The principal of its stay adds up to the 200 booked in, and the plans of
// each period (the fixed costs of the planning update) charge the interest
// of the credit owed when they are made.
TEST_F(IncomeStatementTest, ACowBoughtOnCreditIsRepaidAndBearsInterestOverItsStay) {
    data.livst = 1;
    useBasicData(data);
    useLivestock().types = {{80, {1, 400.0}}};
    investmentObject cow = makeObject(80, 3, 7, -1);
    cow.purPrice = 400.0;
    cow.shareEC = 0.5;
    cow.rateDC = 0.05;
    cow.RhsValue = 0.0;
    catalogue.push_back(cow);
    const int cowIndex = static_cast<int>(catalogue.size()) - 1;
    struct Statement {
        double principal;
        double interest;
        double owed;  // DebtCapital beside the household without the cow
    };
    struct Case {
        const char* what;
        std::optional<agentF::SaleTime> soldInPeriod2;
        Statement statements[2];
    };
    const Statement first = {66.61380, 10.0, 133.38620};
    const Case cases[] = {
        {"kept to the end of its life", std::nullopt, {first, {133.38620, 6.66931, 0.0}}},
        {"sold at the start of period 2", agentF::SaleTime::StartOfPeriod, {first, {133.38620, 0.0, 0.0}}},
        {"sold at the end of period 2", agentF::SaleTime::EndOfPeriod, {first, {133.38620, 6.66931, 0.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto without = plannedHousehold();
        auto f = plannedHousehold();
        f->milpLink().varsRHS().at(static_cast<std::size_t>(f->getRowLiquidityCapacity())) = 1e6;
        std::vector<double> areas;
        int flag = 0;
        ASSERT_EQ(f->implementInvestmentInObject(cowIndex, 1.0, areas, flag), 1.0);
        EXPECT_NEAR(f->getDebtCapital() - without->getDebtCapital(), 200.0, 1e-9);
        ASSERT_EQ(f->getHerd().getNumUnits(), 1);
        double principal = 0.0;
        double depreciation = 0.0;
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE(s + 1);
            // The period's plans are made while the cow is held: their fixed
            // costs carry its interest of the year.
            double planned = 0.0;
            double plannedAlone = 0.0;
            f->updateAssetInventory(planned, 0);
            without->updateAssetInventory(plannedAlone, 0);
            EXPECT_NEAR(planned - plannedAlone, s == 0 ? 10.0 : 6.66931, 1e-5);
            if (s == 1 && c.soldInPeriod2) f->removeSoldLivestockFromInventory({{80, 2, 1}}, *c.soldInPeriod2);
            f->makeIncomeStatement();
            without->makeIncomeStatement();
            const Statement& e = c.statements[s];
            const double paid = f->getPrincipalPaid() - without->getPrincipalPaid();
            const double interest = f->getInterestsPaid() - without->getInterestsPaid();
            EXPECT_NEAR(paid, e.principal, 1e-5);
            EXPECT_NEAR(interest, e.interest, 1e-5);
            EXPECT_NEAR(f->getDebtCapital() - without->getDebtCapital(), e.owed, 1e-5);
            principal += paid;
            depreciation += f->getDepreciation() - without->getDepreciation();
        }
        EXPECT_NEAR(principal, 200.0, 1e-9);
        EXPECT_NEAR(depreciation, 400.0, 1e-9);  // and its value, as booked in
        EXPECT_EQ(f->getNumberOfInventarizedAssets(), without->getNumberOfInventarizedAssets());
    }
}

TEST_F(IncomeStatementTest, ThePanelRowShowsTheTransportCostsTheStatementCharged) {
    auto f = plannedHousehold();
    testsupport::capturedStdout([&] { f->makeIncomeStatement(); });
    EXPECT_EQ(f->getAdditionalTransportCosts(), 0.0);
    f->setAdditionalTransportCosts(3.0);
    const std::string p = (dir / "p.out").string();
    const std::string u = (dir / "u.out").string();
    {
        FileHandle pf(std::fopen(p.c_str(), "w"));
        FileHandle uf(std::fopen(u.c_str(), "w"));
        f->writeAgentPanelRow(pf.get(), uf.get());
    }
    std::vector<std::string> fields;
    std::string row = readFile(p), field;
    for (std::istringstream in(row); std::getline(in, field, '\t');) fields.push_back(field);
    // After the code and the 13 identity columns: 2 Cashflow, 3 Income,
    // 12 AdditionalTransportCosts, 17 FixCosts, 18 TranspCosts, 26 RentalPayments.
    ASSERT_EQ(fields.size(), 1U + 13U + 28U) << row;
    const auto value = [&](int k) { return std::stod(fields.at(13U + static_cast<std::size_t>(k))); };
    EXPECT_NEAR(value(2), 80.0 - 7.0 - longTermInterest - 15.0, 1e-4);
    EXPECT_NEAR(value(3), 290.0 - 7.0 - depreciation - longTermInterest - 15.0, 1e-4);
    EXPECT_EQ(value(12), 3.0);
    EXPECT_EQ(value(17), 0.0);
    EXPECT_EQ(value(18), 7.0);
    EXPECT_EQ(value(26), 15.0);
    // The cash flow closes with the fix and transport costs of the row: the
    // cash earnings less the expenditures, 200 - 120, less these, the
    // long-term interest and the rents.
    EXPECT_NEAR(value(2), 80.0 - value(17) - value(18) - longTermInterest - value(26), 1e-4);
}

TEST_F(IncomeStatementTest, WithoutPaymentTypesOnlyPositiveValuesOfTheAgentColumnsCount) {
    writeData("NoPayments.dat", "3 2\n0\n100 110 120\n50 55 60\n0\n0\n0\n0\n0.5 20 0.8\n");
    useMarket((datDir() / "s1NoPayments.dat").string());
    auto f = plannedHousehold();
    f->milpLink().umf().at(1) = -1.0;  // a negative value of a counted column is left out
    f->computeTotalGrossMargin(0, nullptr);
    // 100 x 2 + 30 x 3 + 0.04 x 50 + 8 x 20 + 9 x 5; -12 x 10 and -0.1 x 100 also count.
    const double margin = 200.0 + 90.0 - 120.0 - 10.0 + 2.0 + 160.0 + 45.0;
    EXPECT_DOUBLE_EQ(f->getTotalGrossMargin(), margin);
    EXPECT_DOUBLE_EQ(f->getCashflow(), margin);
    EXPECT_EQ(f->getInCashEarnings(), 0.0);
}

TEST_F(IncomeStatementTest, APaymentTypeOutsideTheKnownOnesStops) {
    writeData("BadPayment.dat", "3 2\n0\n100 110 120\n50 55 60\n0\n2\n1 8\n0\n0\n0.5 20 0.8\n");
    useMarket((datDir() / "s1BadPayment.dat").string());
    auto f = plannedHousehold();
    EXPECT_EQ(fatalMessageOf([&] { f->computeTotalGrossMargin(0, nullptr); }),
              "Error in <agentF::computeTotalGrossMargin>\ninconsistent type of payment[8]\n");
}

TEST_F(IncomeStatementTest, StocksStayWithEquityDynamicsOffOrInSpinUpButFlowsAreComputed) {
    for (const bool spinUp : {false, true}) {
        s().setDynamicsOffEquity(spinUp ? 0 : 1);
        s().setSpinUpActive(spinUp ? 1 : 0);
        auto f = plannedHousehold();
        const int ageBefore = f->getAge();
        f->makeIncomeStatement();
        EXPECT_EQ(f->getLiquidMeans(), 1000.0) << spinUp;
        EXPECT_EQ(f->getEquityCapital(), 5000.0) << spinUp;
        EXPECT_EQ(f->getDebtCapital(), 800.0) << spinUp;
        EXPECT_NEAR(f->getCashflow(), 80.0 - 7.0 - longTermInterest - 15.0, 1e-9) << spinUp;
        EXPECT_EQ(f->getWithdrawalsForConsumption(), 60.0) << spinUp;
        EXPECT_EQ(f->getAge(), spinUp ? ageBefore : ageBefore + 1);
        // The rents and transport costs booked before the statement are
        // shown and charged; a spin-up round keeps them for the next
        // statement (they are those of the contracts of set-up, paid once,
        // before the rounds).
        EXPECT_EQ(f->getRentalPayments(), 15.0) << spinUp;
        EXPECT_EQ(f->getPeriodRentPayments(), spinUp ? 15.0 : 0.0) << spinUp;
        EXPECT_EQ(f->getPeriodLandPayments(), spinUp ? 4.0 : 0.0) << spinUp;
        EXPECT_EQ(f->getAdditionalTransportCosts(), spinUp ? 7.0 : 0.0) << spinUp;
    }
}

// The first regular statement after a spin-up round charges what was
// booked before the round (the rents and transport costs of the contracts of
// set-up) as a run without spin-up rounds does in its first period.
TEST_F(IncomeStatementTest, ASpinUpRoundLeavesTheRentsAndTransportCostsOfSetUpToTheFirstPeriod) {
    auto direct = plannedHousehold();
    direct->makeIncomeStatement();
    s().setSpinUpActive(1);
    auto f = plannedHousehold();
    f->makeIncomeStatement();
    s().setSpinUpActive(0);
    f->makeIncomeStatement();
    EXPECT_NEAR(f->getCashflow(), 80.0 - 7.0 - longTermInterest - 15.0, 1e-9);
    EXPECT_NEAR(f->getCashflow(), direct->getCashflow(), 1e-9);
    EXPECT_NEAR(f->getIncome(), direct->getIncome(), 1e-9);
    EXPECT_NEAR(f->getLiquidMeans(), direct->getLiquidMeans(), 1e-9);
    EXPECT_EQ(f->getRentalPayments(), 15.0);
    EXPECT_EQ(f->getPeriodRentPayments(), 0.0);
    EXPECT_EQ(f->getAdditionalTransportCosts(), 0.0);
}

// Every spin-up round replays model period 0: its statement carries the
// period its tables carry (the model period less the rounds still to run),
// so that the income test file and the asset inventory of each round stay
// apart from those of the next.
TEST_F(IncomeStatementTest, EachSpinUpRoundKeepsAStatementOfItsOwn) {
    s().setTestFlag(TestFlag::AgentIncome);
    s().setSpinUpActive(1);
    const std::filesystem::path test = dir / "run" / "out" / "test";
    const std::string inventoryFile = (test / (s().getSimulationName() + "_AssetInventory.tst")).string();
    std::vector<std::string> statements;
    for (const int left : {1, 0}) {
        s().setNumberSpinUpRounds(left);
        auto f = plannedHousehold();
        f->setLiquidMeans(1000.0 + left);
        testsupport::capturedStdout([&] { f->makeIncomeStatement(); });
        statements.push_back(readFile((test / ("p" + std::to_string(-left) + "_ca0_ag7_Income.tst")).string()));
    }
    s().setSpinUpActive(0);
    EXPECT_NE(statements[0].find(formatText("LiqMeansEnd\t%f", 1001.0)), std::string::npos) << statements[0];
    EXPECT_NE(statements[1].find(formatText("LiqMeansEnd\t%f", 1000.0)), std::string::npos) << statements[1];
    // The inventory's record 01 of each round: period, catchment, AgentID
    // and farmstead first.
    const std::string rows = readFile(inventoryFile);
    EXPECT_NE(rows.find("01\t-1\t0\t"), std::string::npos) << rows;
    EXPECT_NE(rows.find("\n01\t0\t0\t"), std::string::npos) << rows;
}

TEST_F(IncomeStatementTest, DebtBelowOneCurrencyUnitIsClearedAndNoLiquidityPostponesPerennials) {
    s().setDynamicsOffEquity(0);
    for (const double debtAfter : {0.5, -3.0}) {
        auto f = plannedHousehold();
        f->setDebtCapital(principal + debtAfter);
        // Liquidity that the statement brings to exactly 0; without cash the
        // household withdraws the market's share 0.8 of its consumption.
        const double cashflow = 80.0 - 7.0 - longTermInterest - 15.0;
        f->setLiquidMeans(-(cashflow - 0.8 * 60.0 - principal + 15.0));
        f->setLiqMeansUsedForInvestment(0.0);
        testsupport::capturedStdout([&] { f->makeIncomeStatement(); });
        EXPECT_EQ(f->getDebtCapital(), 0.0) << debtAfter;
        EXPECT_NEAR(f->getLiquidMeans(), 0.0, 1e-9);
        EXPECT_EQ(f->getPostponePermanentCropInvestment(), 1);
    }
}

TEST_F(IncomeStatementTest, WithdrawalsOfTheConsumptionRulesAndTheReducedShareWithoutCash) {
    auto f = plannedHousehold();
    f->makeIncomeStatement();
    const double cashflow = f->getCashflow();
    const double available = cashflow - depreciation - principal;
    // Basic demography model: three persons' consumption of the expenditure.
    EXPECT_DOUBLE_EQ(f->computeWithdrawalsForConsumption(), markets[0]->computeConsumption(3, available));
    // Not enough cash: the market's share of it (0.8).
    f->setLiquidMeans(-cashflow + principal);
    EXPECT_DOUBLE_EQ(f->computeWithdrawalsForConsumption(), 0.8 * 60.0);
    // Full demography model: the household's minimum consumption (0, no
    // members) and half of the surplus above it.
    f->setLiquidMeans(1000.0);
    s().setDemographyMdl(1);
    EXPECT_DOUBLE_EQ(f->computeWithdrawalsForConsumption(), available > 0 ? 0.5 * available : 0.0);
    s().setDemographyMdl(7);
    EXPECT_EQ(f->computeWithdrawalsForConsumption(), 0.0);
}

TEST_F(IncomeStatementTest, TheIncomeFileThatCannotBeWrittenAndTheCapReformStop) {
    auto f = plannedHousehold();
    s().setTestFlag(TestFlag::AgentIncome);
    std::filesystem::remove_all(dir / "run" / "out" / "test");
    EXPECT_EQ(fatalMessageOf([&] { f->makeIncomeStatement(); }),
              "Error when writing " + incomeFile() + "\nNo such file or directory\n");
    std::filesystem::create_directories(dir / "run" / "out" / "test");
    s().setPolicyMdl(4);
    auto g = plannedHousehold();
    testsupport::capturedStdout([&] {
        EXPECT_EQ(fatalMessageOf([&] { g->makeIncomeStatement(); }),
                  "Error: agent[3][0]: no EU CAP 2003 data\n");  // the reform asks for the region's record
    });
}

TEST_F(IncomeStatementTest, IncomeTransfersFollowThePerennialsUpToTheNetworksBonusAge) {
    TestPerennials& crops = usePerennials();
    crops.crops = {{50, {0, 0, 0}, {1, 2, 3}, {10, 20, 30}, {}}};
    catalogue.push_back(makeObject(50, 20, 6, -1));
    networks.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0));
    incomeTransfer = 0.5;
    const double base = 80.0 - 7.0 - longTermInterest - 15.0;
    struct Case {
        const char* bonus;  // bonus age, bonus duration
        double units;
        double transfer;
    };
    // The statement ages the plantation first: two units of age 2 are worth
    // 2 x (3 + 30), half of it transferred; beyond the bonus age, after the
    // bonus duration or not above one currency unit nothing is paid.
    const Case cases[] = {
        {"2\n3\n", 2.0, 33.0}, {"1\n3\n", 2.0, 0.0}, {"2\n-1\n", 2.0, 0.0}, {"2\n3\n", 1.0 / 33, 0.0}};
    for (const Case& c : cases) {
        writeData("Bonus.dat", c.bonus);
        networks[0]->readPerennialBonus((datDir() / "s1Bonus.dat").string());
        auto f = plannedHousehold();
        f->addAssetToInventory(" ", 50, 1, -1, -1, 0.0, c.units, 1.0, 0.0, 0.0, 0, -1);
        f->makeIncomeStatement();
        EXPECT_NEAR(f->getCashflow(), base + c.transfer, 1e-9) << c.bonus << c.units;
        EXPECT_NEAR(f->getIncome(), 290.0 - 7.0 - depreciation - longTermInterest - 15.0 + c.transfer, 1e-9);
    }
}

TEST_F(IncomeStatementTest, WithTheConsumptionModelWithdrawalsComeFromTheRemainingCash) {
    s().setConsMdl(1);
    addFarmTemplate(0, "farm/incomeTemplateCons.dat", 1);
    auto f = plannedHousehold();  // column 2, the remaining cash, holds 3
    f->milpLink().umf().at(2) = -40.0;
    f->setLiqMeansUsedForInvestment(5.0);
    s().setTestFlag(TestFlag::AgentIncome);
    testsupport::capturedStdout([&] { f->makeIncomeStatement(); });
    // The remaining cash column is valued at 30 x -40 as appreciation.
    const double cashflow = 80.0 - 7.0 - longTermInterest - 15.0;
    EXPECT_EQ(f->getSavingOfHH(), -40.0);
    const double withdrawals = cashflow - principal - (-40.0 - 900.0) - 5.0;
    EXPECT_NEAR(f->getWithdrawalsForConsumption(), withdrawals, 1e-9);
    const double liquidity = 1000.0 + cashflow - withdrawals - principal + 15.0;
    EXPECT_NEAR(f->getLiquidMeans(), liquidity, 1e-9);
    const std::string log = errorLog();
    EXPECT_NE(log.find("Info: Agent[7] with negative liquidity\n"), std::string::npos);
    EXPECT_NE(log.find(formatText("Debug: Agent[7] with differences in liquidity statement\nChange of liquidity "
                                  "(milp):\t%f\nChange of liquidity (comp):\t%f\n",
                                  -40.0 - 900.0, liquidity - 900.0)),
              std::string::npos);
    EXPECT_NE(readFile(incomeFile()).find(formatText("SavingOfHH\t%f\nWithdrawalsOfHH", -40.0)), std::string::npos);
    s().setConsMdl(0);
}

TEST_F(IncomeStatementTest, TracesOfLiquidityAndPostponedPerennials) {
    auto f = plannedHousehold();
    const double cashflow = 80.0 - 7.0 - longTermInterest - 15.0;
    f->setLiquidMeans(-(cashflow - 0.8 * 60.0 - principal + 15.0) - 0.5);
    s().setTestFlag(TestFlag::WriteInputsBack);
    const std::string out = testsupport::capturedStdout([&] { f->makeIncomeStatement(); });
    // Reported before the exit rules set a liquidity within one currency unit to 0.
    EXPECT_NE(out.find("\nAgent[7] with zero or negative liquidity[-0.500000] NumPlots[0] relPaym(before)[0.000000]\n"
                       "\nAgent[7]: Postpone investing in permanent crops\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(f->getPostponePermanentCropInvestment(), 1);
    EXPECT_EQ(f->getLiquidMeans(), 0.0);
}

TEST_F(IncomeStatementTest, TheWaterUseOfThePeriodIsAppendedUnderItsFlag) {
    const std::filesystem::path file = dir / "run" / "out" / "s1WaterUseAndReturns0.out";
    plannedHousehold()->makeIncomeStatement();
    EXPECT_FALSE(std::filesystem::exists(file));
    s().setTestFlag(TestFlag::WriteAgentWaterData);
    // The water file names the household's sector: a sector without figures.
    SectorLinks sector;
    auto household = plannedHousehold();
    household->setSectorLinks(&sector);
    household->makeIncomeStatement();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(readFile(file).find("7"), std::string::npos);  // the household's row
}

}  // namespace
}  // namespace farmtest
