// The accounts of a farm household: its stocks (liquid means, equity and
// debt capital, total assets), their values at the start of the period, the
// period's totals and the figures of its income statement, with the
// bookkeeping steps that only touch the accounts.
#pragma once
#include <cmath>

#include "kernel/assetInventoryEntry.h"

struct FarmAccounts {
    // The start of a period: the stocks are kept as the period's start
    // values and the period's investment and sales totals begin at 0.
    void openPeriod() {
        LiqMeansStart = LiquidMeans;
        EquityCapitalStart = EquityCapital;
        DebtCapitalStart = DebtCapital;
        LiqMeansUsedForInvestment = 0.0;
        GrossInvestments = 0.0;
        AssetSales = 0.0;
    }
    // Buying x units at the price p each, the share e paid from liquid means
    // and the rest on credit.
    void financeInvestment(double p, double x, double e) {
        LiquidMeans -= p * x * e;
        DebtCapital += p * x * (1.0 - e);
        TotalAssets += p * x * (1.0 - e);
        LiqMeansUsedForInvestment += p * x * e;
        GrossInvestments += p * x;
    }
    // The year's charge of an asset entry of lifespan L, bought for PP x n,
    // Age years ago, the share self paid from own means (valued at the
    // deposit rate r) and the rest on credit at the entry's rate i: its
    // depreciation is added to Depreciation, the year's principal to
    // `principal` and the interest to `interest`.
    void chargeAssetOfYear(const assetInventoryEntry& e, int L, double r, double& principal, double& interest);
    // ---- The income statement --------------------------------------------------
    // The statement's figures of the period start at 0.
    void openStatement() {
        InterestsPaid = PaymentToLand = ValueAdded = Cashflow = OnFarmCapital = 0.0;
        InCashEarnings = InKindEarnings = ApprAssets = Deposits = 0.0;
    }
    // Withdrawals for consumption without the consumption model: the
    // household wants `wanted` out of what the period leaves after
    // depreciation and principal (availableForWithdrawals); when the cash
    // flow and the liquid means net of principal would keep less than one
    // currency unit `unit` after it, only the share forCons of it is taken.
    double availableForWithdrawals() const { return Cashflow - Depreciation - PrincipalPaid; }
    double limitWithdrawals(double wanted, double forCons, double unit) const {
        return Cashflow + LiquidMeans - PrincipalPaid - wanted < unit ? forCons * wanted : wanted;
    }
    // Withdrawals with the consumption model: the plan's remaining cash is
    // the household's saving; the withdrawals are the cash flow less
    // principal, the saving's growth over the liquid means at the start and
    // the liquid means used for investment.
    double withdrawalsFromRemainingCash(double remainingCash) {
        SavingOfHH = remainingCash;
        return Cashflow - PrincipalPaid - (SavingOfHH - LiqMeansStart) - LiqMeansUsedForInvestment;
    }
    // The withdrawals booked. With equity dynamics the liquid means take the
    // cash flow less withdrawals and principal; the period's rents, charged
    // to the cash flow, left the liquid means when they were paid and are
    // added back. Returns the change of the liquid means over the period
    // (0 without equity dynamics).
    double bookWithdrawals(double withdrawals, bool equityDynamics) {
        WithdrawalsForConsumption = withdrawals;
        if (!equityDynamics) return 0.0;
        LiquidMeans = LiquidMeans + Cashflow - WithdrawalsForConsumption - PrincipalPaid + periodRentPayments;
        return LiquidMeans - LiqMeansStart;
    }
    // The period's result carried into the capital: the equity change is
    // always computed; with equity dynamics it joins the equity, the
    // principal leaves the debt (a debt below one currency unit `unit`
    // becomes 0) and the total assets are their sum.
    void carryResultIntoCapital(bool equityDynamics, double unit) {
        EquityChange = Cashflow - Depreciation - WithdrawalsForConsumption;
        if (!equityDynamics) return;
        EquityCapital += EquityChange;
        DebtCapital -= PrincipalPaid;
        if (DebtCapital < unit) DebtCapital = 0.0;
        TotalAssets = EquityCapital + DebtCapital;
    }
    // ---- Rents between statements ----------------------------------------------
    // The owner's side of a new contract: the rent (negative when received)
    // joins the period's rents and leaves its land payments; the plot's
    // distance cost no longer falls on the owner.
    void bookPlotRentedOut(double rent, double distanceCost) {
        periodRentPayments += rent;
        periodLandPayments -= rent;
        AdditionalTransportCosts -= distanceCost;
    }
    // The tenant's side: the rent joins the period's rents, the plot's
    // distance cost the transport costs.
    void bookPlotRentedIn(double rent, double distanceCost) {
        periodRentPayments += rent;
        AdditionalTransportCosts += distanceCost;
    }
    // Rents paid in the land-rent step leave the liquid means and join the
    // period's rents.
    void payRents(double paid) {
        LiquidMeans -= paid;
        periodRentPayments += paid;
    }
    // The rents accumulated since the last statement become its rental
    // payments; the period's rent and land payments start again at 0.
    void closeRentsOfPeriod() {
        RentalPayments = periodRentPayments;
        periodRentPayments = 0.0;
        periodLandPayments = 0.0;
    }

    // Equity and debt of a magnitude below `unit` (one currency unit) become 0.
    void clearCapitalBelow(double unit) {
        if (std::fabs(EquityCapital) < unit) EquityCapital = 0.0;
        if (std::fabs(DebtCapital) < unit) DebtCapital = 0.0;
    }

    // The 35 accounts, in the household's order, all 0 at construction.
    double Depreciation = 0.0;
    double TotalAssets = 0.0;
    double OnFarmLabor = 0.0;
    double PaymentToLand = 0.0;
    double Cashflow = 0.0;
    double FactorPaymentBase = 0.0;
    double EquityCapital = 0.0;
    double Income = 0.0;
    double DistanceCosts = 0.0;
    double WithdrawalsForConsumption = 0.0;
    double DebtCapital = 0.0;
    double PrincipalPaid = 0.0;
    double irrigatedArea = 0.0;
    double OnFarmCapital = 0.0;
    double Deposits = 0.0;
    double LiquidMeans = 0.0;
    double LiqMeansStart = 0.0;
    double LiqMeansUsedForInvestment = 0.0;
    double GrossInvestments = 0.0;
    double AssetSales = 0.0;
    double EquityCapitalStart = 0.0;
    double DebtCapitalStart = 0.0;
    double EquityChange = 0.0;
    double periodRentPayments = 0.0;
    double RentalPayments = 0.0;
    double periodLandPayments = 0.0;
    double RelativeFactorPayments = 0.0;
    double ValueAdded = 0.0;
    double InterestsPaid = 0.0;
    double AdditionalTransportCosts = 0.0;
    double InCashEarnings = 0.0;
    double InKindEarnings = 0.0;
    double ApprAssets = 0.0;
    double SavingOfHH = 0.0;
    double ExtraConsumption = 0.0;
};
