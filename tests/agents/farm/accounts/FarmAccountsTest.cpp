// The accounts' share of the income statement, worked out by hand: the
// withdrawals for consumption (cut when the household would keep less than
// one currency unit, or taken from the plan's remaining cash), their
// booking into the liquid means with the period's rents added back, and the
// result carried into equity and debt, with and without equity dynamics;
// the rents booked between statements and closed by one; the land markets'
// payments of a new contract (the tenant's clamped at one currency unit),
// the user association's payments by kind and a generated household's start
// capital.
#include <gtest/gtest.h>

#include "agents/farm/accounts/FarmAccounts.h"
#include "kernel/assetInventoryEntry.h"

namespace {

// Cash flow 100, depreciation 30, principal 20, liquid means 50 at the
// statement and 40 at the period start, rents 15 charged this period, made
// by the bookings a period makes: the household generation's capital, the
// period's opening, a plot rented in, a market payment, the plan's value and
// the inventory's charge (one self-paid entry of 300 over 10 years at a rate
// of 0: 30 a year).
FarmAccounts periodEnd() {
    FarmAccounts a;
    a.setLiquidMeans(40.0);
    a.setEquityCapital(500.0);
    a.setDebtCapital(200.0);
    a.openPeriod();
    a.bookPlotRentedIn(15.0, 0.0);
    a.setLiquidMeans(50.0);
    a.openStatement();
    a.openDepreciation();
    assetInventoryEntry entry;
    entry.objectID = 1;
    entry.n = 1.0;
    entry.PP = 300.0;
    entry.Age = 0;
    entry.self = 1.0;
    double principal = 0.0;
    double interest = 0.0;
    a.chargeAssetOfYear(entry, 10, 0.0, principal, interest);
    a.bookPrincipal(20.0);
    a.valuePlanWithoutPaymentTypes(100.0);
    return a;
}

TEST(FarmAccountsTest, WithdrawalsAreCutWhenLessThanOneUnitWouldRemain) {
    const FarmAccounts a = periodEnd();
    EXPECT_DOUBLE_EQ(a.availableForWithdrawals(), 50.0);
    // 100 + 50 - 20 = 130 left before the withdrawals.
    struct Case {
        double wanted;
        double taken;
    } cases[] = {
        {100.0, 100.0},  // 30 remain
        {129.0, 129.0},  // exactly one unit remains: not cut
        {129.5, 64.75},  // half a unit would remain: the share 0.5
        {200.0, 100.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(a.limitWithdrawals(c.wanted, 0.5, 1.0), c.taken) << c.wanted;
}

TEST(FarmAccountsTest, WithdrawalsFromThePlansRemainingCash) {
    FarmAccounts a = periodEnd();
    a.financeInvestment(1.0, 5.0, 1.0);  // 5 of liquid means used for investment
    // 100 - 20 - (70 - 40) - 5
    EXPECT_DOUBLE_EQ(a.withdrawalsFromRemainingCash(70.0), 45.0);
    EXPECT_DOUBLE_EQ(a.getSavingOfHH(), 70.0);
}

TEST(FarmAccountsTest, BookingWithdrawalsMovesLiquidMeansOnlyWithEquityDynamics) {
    FarmAccounts a = periodEnd();
    // 50 + 100 - 60 - 20 + 15: the rents charged to the cash flow were paid
    // from the liquid means already.
    EXPECT_DOUBLE_EQ(a.bookWithdrawals(60.0, true), 85.0 - 40.0);
    EXPECT_DOUBLE_EQ(a.getLiquidMeans(), 85.0);
    EXPECT_DOUBLE_EQ(a.getWithdrawalsForConsumption(), 60.0);

    FarmAccounts frozen = periodEnd();
    EXPECT_DOUBLE_EQ(frozen.bookWithdrawals(60.0, false), 0.0);
    EXPECT_DOUBLE_EQ(frozen.getLiquidMeans(), 50.0);
    EXPECT_DOUBLE_EQ(frozen.getWithdrawalsForConsumption(), 60.0);
}

TEST(FarmAccountsTest, TheResultJoinsEquityAndThePrincipalLeavesTheDebt) {
    FarmAccounts a = periodEnd();
    a.bookWithdrawals(60.0, true);
    a.carryResultIntoCapital(true, 1.0);
    EXPECT_DOUBLE_EQ(a.getEquityChange(), 100.0 - 30.0 - 60.0);
    EXPECT_DOUBLE_EQ(a.getEquityCapital(), 510.0);
    EXPECT_DOUBLE_EQ(a.getDebtCapital(), 180.0);
    EXPECT_DOUBLE_EQ(a.getTotalAssets(), 690.0);

    // A debt left below one unit is cleared.
    FarmAccounts paidOff = periodEnd();
    paidOff.setDebtCapital(20.5);
    paidOff.carryResultIntoCapital(true, 1.0);
    EXPECT_EQ(paidOff.getDebtCapital(), 0.0);
    EXPECT_DOUBLE_EQ(paidOff.getTotalAssets(), paidOff.getEquityCapital());

    // Without equity dynamics only the equity change is known.
    FarmAccounts frozen = periodEnd();
    frozen.bookWithdrawals(60.0, false);
    frozen.carryResultIntoCapital(false, 1.0);
    EXPECT_DOUBLE_EQ(frozen.getEquityChange(), 10.0);
    EXPECT_DOUBLE_EQ(frozen.getEquityCapital(), 500.0);
    EXPECT_DOUBLE_EQ(frozen.getDebtCapital(), 200.0);
    EXPECT_DOUBLE_EQ(frozen.getTotalAssets(), 0.0);
}

TEST(FarmAccountsTest, RentsBetweenStatementsAndTheirClosing) {
    FarmAccounts a = periodEnd();
    a.bookPlotRentedOut(-12.0, 3.0);  // 12 received by the owner
    EXPECT_DOUBLE_EQ(a.getPeriodRentPayments(), 3.0);
    EXPECT_DOUBLE_EQ(a.getPeriodLandPayments(), 12.0);
    EXPECT_DOUBLE_EQ(a.getAdditionalTransportCosts(), -3.0);
    a.bookPlotRentedIn(8.0, 2.0);
    EXPECT_DOUBLE_EQ(a.getPeriodRentPayments(), 11.0);
    EXPECT_DOUBLE_EQ(a.getAdditionalTransportCosts(), -1.0);
    a.payRents(4.0);
    EXPECT_DOUBLE_EQ(a.getLiquidMeans(), 46.0);
    EXPECT_DOUBLE_EQ(a.getPeriodRentPayments(), 15.0);

    a.closeBookingsOfPeriod();
    EXPECT_DOUBLE_EQ(a.getRentalPayments(), 15.0);
    EXPECT_EQ(a.getPeriodRentPayments(), 0.0);
    EXPECT_EQ(a.getPeriodLandPayments(), 0.0);
    EXPECT_EQ(a.getAdditionalTransportCosts(), 0.0);
}

TEST(FarmAccountsTest, TheLandMarketsPaymentsOfANewContract) {
    // The tenant pays from its liquid means; what stays below one currency
    // unit (here 1) becomes 0, a debt included. The owner collects the rent,
    // negative when received, without a floor.
    struct Case {
        double liquidMeans, rent, tenantAfter, ownerAfter;
    } cases[] = {
        {50.0, 20.0, 30.0, 70.0}, {20.5, 20.0, 0.0, 40.5}, {21.0, 20.0, 1.0, 41.0},
        {5.0, 20.0, 0.0, 25.0},   {-3.0, 0.0, 0.0, -3.0},
    };
    for (const Case& c : cases) {
        FarmAccounts tenant;
        tenant.setLiquidMeans(c.liquidMeans);
        tenant.payRentOfNewContract(c.rent, 1.0);
        EXPECT_EQ(tenant.getLiquidMeans(), c.tenantAfter) << c.liquidMeans << " " << c.rent;
        FarmAccounts owner;
        owner.setLiquidMeans(c.liquidMeans);
        owner.collectRentOfNewContract(-c.rent);
        EXPECT_EQ(owner.getLiquidMeans(), c.ownerAfter) << c.liquidMeans << " " << c.rent;
        // Neither touches the period's rents: those come with the plot.
        EXPECT_EQ(tenant.getPeriodRentPayments(), 0.0);
        EXPECT_EQ(owner.getPeriodLandPayments(), 0.0);
    }
}

TEST(FarmAccountsTest, APaymentOfTheUserAssociationIsBookedByItsKind) {
    struct Case {
        int kind;
        double rentPayments, landPayments, paymentsReceived;
    } cases[] = {{0, -30.0, 30.0, 0.0}, {1, 0.0, 0.0, 30.0}, {2, 0.0, 0.0, 0.0}};
    for (const Case& c : cases) {
        FarmAccounts a;
        a.setLiquidMeans(10.0);
        a.receiveRentalPayment(c.kind, 30.0);
        EXPECT_DOUBLE_EQ(a.getLiquidMeans(), 40.0) << c.kind;
        EXPECT_DOUBLE_EQ(a.getPeriodRentPayments(), c.rentPayments) << c.kind;
        EXPECT_DOUBLE_EQ(a.getPeriodLandPayments(), c.landPayments) << c.kind;
        EXPECT_DOUBLE_EQ(a.getAssetSales(), c.paymentsReceived) << c.kind;
    }
}

TEST(FarmAccountsTest, TheStartCapitalOfAGeneratedHousehold) {
    // Assets of 600 at a leverage of 0.5: equity 400, debt 200; the liquid
    // means of 100 join the total assets and the equity. An entry bought
    // years ago writes off 60 of value and 20 of debt; the equity is the rest.
    FarmAccounts a;
    a.addToLiquidMeans(100.0);
    a.bookAssetValue(450.0);
    a.bookAssetValue(150.0);
    a.splitStartCapital(0.5);
    EXPECT_DOUBLE_EQ(a.getEquityCapital(), 500.0);
    EXPECT_DOUBLE_EQ(a.getDebtCapital(), 200.0);
    EXPECT_DOUBLE_EQ(a.getTotalAssets(), 700.0);
    a.writeOffSinceBought(60.0, 20.0);
    EXPECT_DOUBLE_EQ(a.getTotalAssets(), 640.0);
    EXPECT_DOUBLE_EQ(a.getDebtCapital(), 180.0);
    a.closeStartCapital();
    EXPECT_DOUBLE_EQ(a.getEquityCapital(), 460.0);
    EXPECT_DOUBLE_EQ(a.getLiquidMeans(), 100.0);
}

TEST(FarmAccountsTest, InvestmentsAndProjectSharesSplitBetweenLiquidMeansAndCredit) {
    // Only the credit part raises the debt and the total assets; the whole
    // sum is a gross investment, the self-paid part liquid means used.
    struct Case {
        const char* what;
        bool project;
        double liquidMeans, debt, totalAssets, used, gross;
    } cases[] = {
        {"4 units at 25, 40 % self-paid", false, 960.0, 60.0, 60.0, 40.0, 100.0},
        {"a project share of 100, 40 % self-paid", true, 960.0, 60.0, 60.0, 40.0, 100.0},
    };
    for (const Case& c : cases) {
        FarmAccounts a;
        a.setLiquidMeans(1000.0);
        a.openPeriod();
        if (c.project)
            a.bookProjectShare(100.0, 0.4);
        else
            a.financeInvestment(25.0, 4.0, 0.4);
        EXPECT_DOUBLE_EQ(a.getLiquidMeans(), c.liquidMeans) << c.what;
        EXPECT_DOUBLE_EQ(a.getDebtCapital(), c.debt) << c.what;
        EXPECT_DOUBLE_EQ(a.getTotalAssets(), c.totalAssets) << c.what;
        EXPECT_DOUBLE_EQ(a.getLiqMeansUsedForInvestment(), c.used) << c.what;
        EXPECT_DOUBLE_EQ(a.getGrossInvestments(), c.gross) << c.what;
        // The next period's opening starts the totals again.
        a.openPeriod();
        EXPECT_EQ(a.getLiqMeansUsedForInvestment(), 0.0) << c.what;
        EXPECT_EQ(a.getGrossInvestments(), 0.0) << c.what;
        EXPECT_DOUBLE_EQ(a.getLiqMeansStart(), c.liquidMeans) << c.what;
    }
}

// An asset sold from the plan between the period's start (liquid means 100,
// equity 500, debt 200) and its statement: the sale settles the credit
// still on it from what it fetched and moves the stocks at once; the
// statement shows it in its flows (what it stood for less what it fetched
// written off with the year's depreciation of 30, the credit settled as
// principal) and then leaves the stocks where the flows put them, with
// withdrawals of 60 and a cash flow of 100: equity 500 + 100 - depreciation
// - 60, debt 200 - principal, liquid means 100 + 100 - 60 - principal + what
// the sale fetched. Without equity dynamics they stay where the sale put
// them.
TEST(FarmAccountsTest, AnAssetSoldReachesTheNextStatementsFlows) {
    struct Case {
        const char* what;
        double value, credit, proceeds;
        bool dynamics;
        double liquidAtSale, equityAtSale, debtAtSale;
        double depreciation, principal, liquidEnd, equityEnd, debtEnd;
    } cases[] = {
        {"a loss", 80.0, 30.0, 50.0, true, 120.0, 470.0, 170.0, 60.0, 30.0, 160.0, 480.0, 170.0},
        {"a gain", 80.0, 30.0, 95.0, true, 165.0, 515.0, 170.0, 15.0, 30.0, 205.0, 525.0, 170.0},
        {"no credit on it", 40.0, 0.0, 25.0, true, 125.0, 485.0, 200.0, 45.0, 0.0, 165.0, 495.0, 200.0},
        {"equity dynamics off", 80.0, 30.0, 50.0, false, 120.0, 470.0, 170.0, 60.0, 30.0, 120.0, 470.0, 170.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FarmAccounts a;
        a.setLiquidMeans(100.0);
        a.setEquityCapital(500.0);
        a.setDebtCapital(200.0);
        a.openPeriod();
        a.bookAssetSale({3, 10, 1.0, c.value, c.credit, c.proceeds});
        a.closeAssetSales();
        EXPECT_DOUBLE_EQ(a.getLiquidMeans(), c.liquidAtSale);
        EXPECT_DOUBLE_EQ(a.getEquityCapital(), c.equityAtSale);
        EXPECT_DOUBLE_EQ(a.getDebtCapital(), c.debtAtSale);
        EXPECT_DOUBLE_EQ(a.getTotalAssets(), c.equityAtSale + c.debtAtSale);
        EXPECT_DOUBLE_EQ(a.getAssetSales(), c.proceeds);
        ASSERT_EQ(a.getDisposalsLeft().size(), 1u);

        // The statement: a self-paid entry of 300 over 10 years at a rate of 0.
        a.openStatement();
        a.openDepreciation();
        assetInventoryEntry entry;
        entry.objectID = 1;
        entry.n = 1.0;
        entry.PP = 300.0;
        entry.self = 1.0;
        double principal = 0.0;
        double interest = 0.0;
        a.chargeAssetOfYear(entry, 10, 0.0, principal, interest);
        a.writeOffDisposals(principal);
        a.bookPrincipal(principal);
        a.valuePlanWithoutPaymentTypes(100.0);
        a.bookGrossMargin(100.0);
        a.chargeFixAndTransportCosts(0.0, 0.0);
        a.bookWithdrawals(60.0, c.dynamics);
        a.carryResultIntoCapital(c.dynamics, 1.0);
        EXPECT_DOUBLE_EQ(a.getDepreciation(), c.depreciation);
        EXPECT_DOUBLE_EQ(a.getPrincipalPaid(), c.principal);
        EXPECT_DOUBLE_EQ(a.getIncome(), 100.0 - c.depreciation);
        EXPECT_DOUBLE_EQ(a.getLiquidMeans(), c.liquidEnd);
        EXPECT_DOUBLE_EQ(a.getEquityCapital(), c.equityEnd);
        EXPECT_DOUBLE_EQ(a.getDebtCapital(), c.debtEnd);
        EXPECT_TRUE(a.getDisposalsLeft().empty());

        // The next statement shows the sale no more.
        a.openPeriod();
        a.openStatement();
        a.openDepreciation();
        principal = 0.0;
        a.writeOffDisposals(principal);
        a.bookPrincipal(principal);
        a.valuePlanWithoutPaymentTypes(0.0);
        a.bookWithdrawals(0.0, c.dynamics);
        a.carryResultIntoCapital(c.dynamics, 1.0);
        EXPECT_EQ(a.getDepreciation(), 0.0);
        EXPECT_EQ(a.getPrincipalPaid(), 0.0);
        EXPECT_DOUBLE_EQ(a.getLiquidMeans(), c.liquidEnd);
        EXPECT_DOUBLE_EQ(a.getEquityCapital(), c.equityEnd);
        EXPECT_DOUBLE_EQ(a.getDebtCapital(), c.debtEnd);
        EXPECT_EQ(a.getAssetSales(), 0.0);
    }
}

TEST(FarmAccountsTest, RemovalsOfAssetsLeaveTheCapital) {
    FarmAccounts a;
    a.setEquityCapital(509.5);
    a.setDebtCapital(170.25);
    a.setLiquidMeans(70.0);
    // Units taken out without proceeds; what is left below one unit is 0.
    a.bookAssetRemoval(509.5, 170.25);
    a.clearCapitalBelow(1.0);
    EXPECT_EQ(a.getEquityCapital(), 0.0);
    EXPECT_EQ(a.getDebtCapital(), 0.0);
    EXPECT_DOUBLE_EQ(a.getLiquidMeans(), 70.0);
}

TEST(FarmAccountsTest, LiquidMeansWithinOneUnitOfZeroAreCleared) {
    struct Case {
        double before, after;
    } cases[] = {{-1.0, -1.0}, {-0.999, 0.0}, {0.0, 0.0}, {0.5, 0.0}, {1.0, 1.0}, {-40.0, -40.0}};
    for (const Case& c : cases) {
        FarmAccounts a;
        a.setLiquidMeans(c.before);
        a.clearLiquidMeansNear0(1.0);
        EXPECT_EQ(a.getLiquidMeans(), c.after) << c.before;
    }
    // Land given up for cash adds the money to liquid means and equity.
    FarmAccounts a;
    a.setLiquidMeans(-40.0);
    a.setEquityCapital(100.0);
    a.bookLiquidityRaised(55.0);
    EXPECT_DOUBLE_EQ(a.getLiquidMeans(), 15.0);
    EXPECT_DOUBLE_EQ(a.getEquityCapital(), 155.0);
}

TEST(FarmAccountsTest, FactorMarketActivitiesMoveCapitalAndLabourOnTheFarm) {
    // Level 10 at the price z = -2: each costs 20 of the value added (z is
    // the activity's objective entry, negative for a cost).
    using Kind = FarmAccounts::FactorActivity;
    struct Case {
        Kind kind;
        double onFarmCapital, interestsPaid, deposits, onFarmLabor;
    } cases[] = {
        {Kind::CreditTaken, 10.0, 20.0, 0.0, 0.0},
        {Kind::Deposit, -10.0, 0.0, 10.0, 0.0},
        {Kind::LabourIn, 0.0, 0.0, 0.0, 10.0},
        {Kind::LabourOut, 0.0, 0.0, 0.0, -10.0},
    };
    for (const Case& c : cases) {
        FarmAccounts a;
        a.openStatement();
        a.bookFactorActivity(c.kind, 10.0, -2.0);
        const int k = static_cast<int>(c.kind);
        EXPECT_DOUBLE_EQ(a.getValueAdded(), 20.0) << k;
        EXPECT_DOUBLE_EQ(a.getOnFarmCapital(), c.onFarmCapital) << k;
        EXPECT_DOUBLE_EQ(a.getInterestsPaid(), c.interestsPaid) << k;
        EXPECT_DOUBLE_EQ(a.getDeposits(), c.deposits) << k;
        EXPECT_DOUBLE_EQ(a.getOnFarmLabor(), c.onFarmLabor) << k;
    }
}

TEST(FarmAccountsTest, TheStatementFromGrossMarginToIncome) {
    // Equity 1000, debt 400, own land and water 600, deposit rate 5 %,
    // rents 15, depreciation 30 (periodEnd), credit 50 taken at 6 %.
    FarmAccounts a = periodEnd();
    a.setEquityCapital(1000.0);
    a.setDebtCapital(400.0);
    a.bookAppreciation(8.0);
    a.bookGrossMargin(200.0);
    EXPECT_DOUBLE_EQ(a.getFactorPaymentBase(), 208.0);
    a.bookFactorActivity(FarmAccounts::FactorActivity::CreditTaken, 50.0, -0.06);
    a.chargeFixAndTransportCosts(12.0, 5.0);
    EXPECT_DOUBLE_EQ(a.getCashflow(), 100.0 - 17.0);
    EXPECT_DOUBLE_EQ(a.getIncome(), 200.0 - 17.0 - 30.0);
    EXPECT_EQ(a.getTransportCostsCharged(), 5.0);
    // Two family workers at a wage of 20, long-term interest 7.
    a.bookFactorPayments(2.0, 20.0, 600.0, 0.05, 7.0);
    EXPECT_DOUBLE_EQ(a.getValueAdded(), 3.0 + 153.0);
    EXPECT_DOUBLE_EQ(a.getOnFarmCapital(), 1000.0 + 600.0 + 400.0 + 50.0);
    EXPECT_DOUBLE_EQ(a.getPaymentToLand(), 153.0 - 7.0 - 40.0 - 50.0);
    EXPECT_DOUBLE_EQ(a.getInterestsPaid(), 3.0 + 7.0);
    a.chargeInterestAndRents(7.0);
    a.bookIncomeTransfer(4.0);
    EXPECT_DOUBLE_EQ(a.getCashflow(), 83.0 - 22.0 + 4.0);
    EXPECT_DOUBLE_EQ(a.getIncome(), 153.0 - 22.0 + 4.0);
}

TEST(FarmAccountsTest, TheRelativeFactorPaymentNeedsOpportunityCosts) {
    struct Case {
        double opportunityCosts;
        bool rated;
        double relative;
    } cases[] = {{50.0, true, (208.0 - 8.0) / 50.0}, {1.0, false, -1.0}, {0.0, false, -1.0}};
    for (const Case& c : cases) {
        FarmAccounts a;
        a.bookAppreciation(8.0);
        a.bookGrossMargin(200.0);
        EXPECT_EQ(a.rateFactorPayments(8.0, c.opportunityCosts, 1.0), c.rated) << c.opportunityCosts;
        EXPECT_DOUBLE_EQ(a.getRelativeFactorPayments(), c.relative) << c.opportunityCosts;
    }
}

TEST(FarmAccountsTest, ThePlanValuedByPaymentTypes) {
    FarmAccounts a;
    a.openStatement();
    a.bookCashEarning(120.0);
    a.bookCashEarning(30.0);
    a.bookInKindEarning(25.0);
    // Food produced for the household 10, production expenditures 60.
    EXPECT_DOUBLE_EQ(a.closePlanValue(10.0, 60.0), 150.0 + 25.0 + 10.0 - 60.0);
    EXPECT_DOUBLE_EQ(a.getCashflow(), 90.0);
    EXPECT_DOUBLE_EQ(a.getInCashEarnings(), 150.0);
    EXPECT_DOUBLE_EQ(a.getInKindEarnings(), 25.0);
}

}  // namespace
