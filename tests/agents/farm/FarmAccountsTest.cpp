// The accounts' share of the income statement, worked out by hand: the
// withdrawals for consumption (cut when the household would keep less than
// one currency unit, or taken from the plan's remaining cash), their
// booking into the liquid means with the period's rents added back, and the
// result carried into equity and debt, with and without equity dynamics;
// the rents booked between statements and closed by one.
#include <gtest/gtest.h>

#include "agents/farm/FarmAccounts.h"

namespace {

// Cash flow 100, depreciation 30, principal 20, liquid means 50 at the
// statement and 40 at the period start, rents 15 charged this period.
FarmAccounts periodEnd() {
    FarmAccounts a;
    a.Cashflow = 100.0;
    a.Depreciation = 30.0;
    a.PrincipalPaid = 20.0;
    a.LiquidMeans = 50.0;
    a.LiqMeansStart = 40.0;
    a.periodRentPayments = 15.0;
    a.EquityCapital = 500.0;
    a.DebtCapital = 200.0;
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
    a.LiqMeansUsedForInvestment = 5.0;
    // 100 - 20 - (70 - 40) - 5
    EXPECT_DOUBLE_EQ(a.withdrawalsFromRemainingCash(70.0), 45.0);
    EXPECT_DOUBLE_EQ(a.SavingOfHH, 70.0);
}

TEST(FarmAccountsTest, BookingWithdrawalsMovesLiquidMeansOnlyWithEquityDynamics) {
    FarmAccounts a = periodEnd();
    // 50 + 100 - 60 - 20 + 15: the rents charged to the cash flow were paid
    // from the liquid means already.
    EXPECT_DOUBLE_EQ(a.bookWithdrawals(60.0, true), 85.0 - 40.0);
    EXPECT_DOUBLE_EQ(a.LiquidMeans, 85.0);
    EXPECT_DOUBLE_EQ(a.WithdrawalsForConsumption, 60.0);

    FarmAccounts frozen = periodEnd();
    EXPECT_DOUBLE_EQ(frozen.bookWithdrawals(60.0, false), 0.0);
    EXPECT_DOUBLE_EQ(frozen.LiquidMeans, 50.0);
    EXPECT_DOUBLE_EQ(frozen.WithdrawalsForConsumption, 60.0);
}

TEST(FarmAccountsTest, TheResultJoinsEquityAndThePrincipalLeavesTheDebt) {
    FarmAccounts a = periodEnd();
    a.bookWithdrawals(60.0, true);
    a.carryResultIntoCapital(true, 1.0);
    EXPECT_DOUBLE_EQ(a.EquityChange, 100.0 - 30.0 - 60.0);
    EXPECT_DOUBLE_EQ(a.EquityCapital, 510.0);
    EXPECT_DOUBLE_EQ(a.DebtCapital, 180.0);
    EXPECT_DOUBLE_EQ(a.TotalAssets, 690.0);

    // A debt left below one unit is cleared.
    FarmAccounts paidOff = periodEnd();
    paidOff.DebtCapital = 20.5;
    paidOff.carryResultIntoCapital(true, 1.0);
    EXPECT_EQ(paidOff.DebtCapital, 0.0);
    EXPECT_DOUBLE_EQ(paidOff.TotalAssets, paidOff.EquityCapital);

    // Without equity dynamics only the equity change is known.
    FarmAccounts frozen = periodEnd();
    frozen.WithdrawalsForConsumption = 60.0;
    frozen.carryResultIntoCapital(false, 1.0);
    EXPECT_DOUBLE_EQ(frozen.EquityChange, 10.0);
    EXPECT_DOUBLE_EQ(frozen.EquityCapital, 500.0);
    EXPECT_DOUBLE_EQ(frozen.DebtCapital, 200.0);
    EXPECT_DOUBLE_EQ(frozen.TotalAssets, 0.0);
}

TEST(FarmAccountsTest, RentsBetweenStatementsAndTheirClosing) {
    FarmAccounts a = periodEnd();
    a.bookPlotRentedOut(-12.0, 3.0);  // 12 received by the owner
    EXPECT_DOUBLE_EQ(a.periodRentPayments, 3.0);
    EXPECT_DOUBLE_EQ(a.periodLandPayments, 12.0);
    EXPECT_DOUBLE_EQ(a.AdditionalTransportCosts, -3.0);
    a.bookPlotRentedIn(8.0, 2.0);
    EXPECT_DOUBLE_EQ(a.periodRentPayments, 11.0);
    EXPECT_DOUBLE_EQ(a.AdditionalTransportCosts, -1.0);
    a.payRents(4.0);
    EXPECT_DOUBLE_EQ(a.LiquidMeans, 46.0);
    EXPECT_DOUBLE_EQ(a.periodRentPayments, 15.0);

    a.closeRentsOfPeriod();
    EXPECT_DOUBLE_EQ(a.RentalPayments, 15.0);
    EXPECT_EQ(a.periodRentPayments, 0.0);
    EXPECT_EQ(a.periodLandPayments, 0.0);
}

}  // namespace
