// The bookings of a farm household's accounts. Each keeps the order of its
// operations as written: the figures go to the outputs to the last digit.
#include "agents/farm/accounts/FarmAccounts.h"

#include <algorithm>
#include <cmath>

#include "kernel/assetInventoryEntry.h"
#include "utilities/FinancialHelpers.h"

// ---- The period ---------------------------------------------------------------------

void FarmAccounts::openPeriod() {
    // These copies must be taken before the period's first booking: bookWithdrawals and
    // withdrawalsFromRemainingCash measure the change of the liquid means from LiqMeansStart.
    LiqMeansStart = LiquidMeans;
    EquityCapitalStart = EquityCapital;
    DebtCapitalStart = DebtCapital;
    rentsPaidAheadAtStart = rentsPaidAhead;
    LiqMeansUsedForInvestment = 0.0;
    GrossInvestments = 0.0;
    AssetSales = 0.0;
}

// ---- Investments, project shares and sales ------------------------------------------

void FarmAccounts::financeInvestment(double p, double x, double e) {
    // Total assets grow only by the part on credit, because the part paid in cash merely swaps one
    // asset for another; equity stays as it is. With p = 100, x = 5 and e = 0.4 the liquid means
    // fall by 200, debt and total assets rise by 300 and gross investments by 500.
    LiquidMeans -= p * x * e;
    DebtCapital += p * x * (1.0 - e);
    TotalAssets += p * x * (1.0 - e);
    LiqMeansUsedForInvestment += p * x * e;
    GrossInvestments += p * x;
}

// Works like financeInvestment with one cost c and s as the share paid from liquid means: c = 1000
// and s = 0.25 take 250 in cash and add 750 of debt.
void FarmAccounts::bookProjectShare(double c, double s) {
    LiquidMeans -= c * s;
    DebtCapital += (1.0 - s) * c;
    TotalAssets += (1.0 - s) * c;
    LiqMeansUsedForInvestment += c * s;
    GrossInvestments += c;
}

void FarmAccounts::bookAssetSale(const AssetDisposal& sale) {
    // The credit is settled out of the proceeds and only the rest reaches the liquid means. For a
    // value of 800, a credit of 300 and proceeds of 700, the liquid means gain 400, debt falls by
    // 300 and equity by 100, the loss on the sale. The record is kept for writeOffDisposals, which
    // brings the sale into the statement.
    const double net = sale.proceeds - sale.credit;
    LiquidMeans += net;
    EquityCapital += net - (sale.value - sale.credit);
    DebtCapital -= sale.credit;
    AssetSales += sale.proceeds;
    disposalsLeft.push_back(sale);
}

void FarmAccounts::bookAssetRemoval(double equity, double debt) {
    EquityCapital -= equity;
    DebtCapital -= debt;
}

void FarmAccounts::bookLiquidityRaised(double amount) {
    LiquidMeans += amount;
    EquityCapital += amount;
}

void FarmAccounts::clearLiquidMeansNear0(double unit) {
    // Both bounds are strict, so an amount of exactly one unit, positive or negative, is kept.
    if (LiquidMeans > -unit && LiquidMeans < unit) LiquidMeans = 0.0;
}

void FarmAccounts::clearCapitalBelow(double unit) {
    if (std::fabs(EquityCapital) < unit) EquityCapital = 0.0;
    if (std::fabs(DebtCapital) < unit) DebtCapital = 0.0;
}

// ---- Depreciation and interest of the asset inventory -------------------------------

namespace {
// The year's depreciation, principal and interest of an asset entry of
// lifespan L at the deposit rate r (principal and interest only on the part
// on credit, s < 1).
struct YearCharge {
    double depreciation;
    double principal;
    double interest;
    bool onCredit;
};

// The year's interest on the credit still owed on an entry of the herd.
double herdInterestOfYear(const assetInventoryEntry& e) { return e.i * std::max(e.bookCredit, 0.0); }

// The yearly repayment starts from the annuity factor less the interest rate and grows by (1 + i)
// with each year of age. Depreciation applies this to both parts of the purchase value V, the own
// part at the deposit rate r and the credit part at i, so its credit part equals the principal.
YearCharge yearChargeOf(const assetInventoryEntry& e, int L, double r) {
    const int a = e.Age;
    const double s = e.self;
    const double i = e.i;
    const double V = e.PP * e.n;
    const double creditRepayment = std::pow(1.0 + i, a) * (annuityFactor(L, i) - i);
    YearCharge c{V * (s * std::pow(1.0 + r, a) * (annuityFactor(L, r) - r) + (1.0 - s) * creditRepayment), 0.0, 0.0,
                 s < 1.0};
    if (c.onCredit) {
        c.principal = V * (1.0 - s) * creditRepayment;
        // In the first year the whole credit is still owed, later only the remaining capital. For
        // PP = 200, n = 5, s = 0.4 and i = 0.05 the credit is 600 and the first interest 30.
        c.interest = a > 0 ? i * remainingCapitalValue(L, a, V * (1.0 - s), i) : (1.0 - s) * i * e.n * e.PP;
    }
    return c;
}
}  // namespace

void FarmAccounts::chargeAssetOfYear(const assetInventoryEntry& e, int L, double r, double& principal,
                                     double& interest) {
    const YearCharge c = yearChargeOf(e, L, r);
    Depreciation += c.depreciation;
    if (c.onCredit) {
        principal += c.principal;
        interest += c.interest;
    }
}

std::pair<double, double> FarmAccounts::chargeHerdEntryOfYear(const assetInventoryEntry& e, int L, double r,
                                                              double& principal, double& interest) {
    const YearCharge c = yearChargeOf(e, L, r);
    // The computed charge is capped by the book value still left, and a negative book value counts
    // as 0: a charge of 120 on a book value of 80 books 80. The principal is capped by the book
    // credit in the same way. The entry is const and keeps its values, so the pair returned tells
    // the caller what was booked.
    const double depreciation = std::min(c.depreciation, std::max(e.bookValue, 0.0));
    Depreciation += depreciation;
    double repaid = 0.0;
    if (c.onCredit) {
        repaid = std::min(c.principal, std::max(e.bookCredit, 0.0));
        principal += repaid;
        interest += herdInterestOfYear(e);
    }
    return {depreciation, repaid};
}

// The animal's remaining value and credit are only collected here and reach the statement through
// writeOffAnimalsLeft. A year's interest is added only for an animal held through the year.
void FarmAccounts::bookAnimalLeft(const assetInventoryEntry& e, bool heldThroughTheYear) {
    herdValueLeft += e.bookValue;
    herdCreditLeft += e.bookCredit;
    if (heldThroughTheYear) herdInterestLeft += herdInterestOfYear(e);
}

void FarmAccounts::writeOffAnimalsLeft(double& principal, double& interest) {
    Depreciation += herdValueLeft;
    principal += herdCreditLeft;
    interest += herdInterestLeft;
    // Resetting the totals keeps a second call from charging the same animals again.
    herdValueLeft = 0.0;
    herdCreditLeft = 0.0;
    herdInterestLeft = 0.0;
}

void FarmAccounts::writeOffDisposals(double& principal) {
    for (const AssetDisposal& sale : disposalsLeft) {
        // A loss raises depreciation and a gain lowers it: value 800 and proceeds 700 add 100. As
        // bookAssetSale has already changed equity and debt, the result (-100) and the credit are
        // also noted so that carryResultIntoCapital can take the double booking out again.
        Depreciation += sale.value - sale.proceeds;
        principal += sale.credit;
        disposalResultBooked += sale.proceeds - sale.value;
        disposalCreditSettled += sale.credit;
    }
    disposalsLeft.clear();
}

void FarmAccounts::writeOffAtEndOfLife(double value, double credit, double& principal) {
    Depreciation += std::max(value, 0.0);
    principal += std::max(credit, 0.0);
}

// ---- The income statement -----------------------------------------------------------

void FarmAccounts::openStatement() {
    InterestsPaid = PaymentToLand = ValueAdded = Cashflow = OnFarmCapital = 0.0;
    InCashEarnings = InKindEarnings = ApprAssets = Deposits = 0.0;
}

double FarmAccounts::closePlanValue(double foodConsProduced, double prodExpenditures) {
    // The margin counts in-kind earnings and food produced for own use, the cash flow only cash.
    // Cash earnings of 500, in-kind 100, food 50 and expenditures of 200 give a margin of 450 and
    // a cash flow of 300.
    const double totalGrossMargin = InCashEarnings + InKindEarnings + foodConsProduced - prodExpenditures;
    Cashflow = InCashEarnings - prodExpenditures;
    return totalGrossMargin;
}

void FarmAccounts::bookGrossMargin(double totalGrossMargin) {
    FactorPaymentBase = ApprAssets + totalGrossMargin;
    Income = totalGrossMargin;
}

void FarmAccounts::bookFactorActivity(FactorActivity kind, double x, double z) {
    // The sign of z carries the direction, a cost being negative: credit of 1000 at z = -0.05 adds
    // 50 both to the value added and to the interest paid.
    ValueAdded -= z * x;
    switch (kind) {
        case FactorActivity::CreditTaken:
            OnFarmCapital += x;
            InterestsPaid -= z * x;
            break;
        case FactorActivity::Deposit:
            OnFarmCapital -= x;
            Deposits += x;
            break;
        case FactorActivity::LabourIn: OnFarmLabor += x; break;
        case FactorActivity::LabourOut: OnFarmLabor -= x; break;
    }
}

void FarmAccounts::chargeFixAndTransportCosts(double fixCosts, double transportCosts) {
    Cashflow -= fixCosts + transportCosts;
    // Depreciation lowers income but not the cash flow, since no money leaves. It must be complete
    // before this step, as later additions would miss the income.
    Income -= fixCosts + transportCosts + Depreciation;
    TransportCostsCharged = transportCosts;
}

void FarmAccounts::bookFactorPayments(double familyLabour, double wage, double valueOfOwnLandAndWater, double r,
                                      double longTermInterest) {
    PaymentToLand -= familyLabour * wage;
    ValueAdded += Income;
    OnFarmCapital = EquityCapital + valueOfOwnLandAndWater + DebtCapital + OnFarmCapital;
    PaymentToLand -= EquityCapital * r;
    // PaymentToLand holds the wage and equity claims as negative amounts until this line adds the
    // income. From 0, with income 500, a wage claim of 200, an equity claim of 30 and interest of
    // 50, it becomes 220. The interest is deducted here, so chargeInterestAndRents, which takes it
    // out of Income, has to come afterwards.
    PaymentToLand = Income - longTermInterest + PaymentToLand;
    InterestsPaid += longTermInterest;
}

void FarmAccounts::chargeInterestAndRents(double longTermInterest) {
    // The rents are read from the running total, so this must happen before closeBookingsOfPeriod
    // sets it to 0.
    Cashflow -= longTermInterest + periodRentPayments;
    Income -= longTermInterest + periodRentPayments;
}

void FarmAccounts::bookIncomeTransfer(double transfer) {
    Cashflow += transfer;
    Income += transfer;
}

double FarmAccounts::limitWithdrawals(double wanted, double forCons, double unit) const {
    // With cash flow 300, liquid means 200, principal 100 and 450 wanted, -50 would remain; at
    // forCons = 0.8 the household takes 360. The reduced amount is not tested again.
    return Cashflow + LiquidMeans - PrincipalPaid - wanted < unit ? forCons * wanted : wanted;
}

double FarmAccounts::withdrawalsFromRemainingCash(double remainingCash) {
    SavingOfHH = remainingCash;
    // A cash flow of 500, principal 100, saving 350 against 300 at the start and 50 invested leave
    // 300 to withdraw.
    return Cashflow - PrincipalPaid - (SavingOfHH - LiqMeansStart) - LiqMeansUsedForInvestment;
}

double FarmAccounts::bookWithdrawals(double withdrawals, bool equityDynamics) {
    WithdrawalsForConsumption = withdrawals;
    if (!equityDynamics) return 0.0;
    // The rents are added back because the cash flow bears them although they were already paid
    // from the liquid means; without this they would count twice.
    LiquidMeans = LiquidMeans + Cashflow - WithdrawalsForConsumption - PrincipalPaid + periodRentPayments;
    // The credit of the assets sold was settled from their proceeds.
    if (disposalCreditSettled != 0.0) LiquidMeans += disposalCreditSettled;
    // The rents charged in this statement are no longer paid ahead. The period's total must still
    // be intact here, so the rents are closed only afterwards.
    rentsPaidAhead -= periodRentPayments;
    return LiquidMeans - LiqMeansStart;
}

void FarmAccounts::carryResultIntoCapital(bool equityDynamics, double unit) {
    EquityChange = Cashflow - Depreciation - WithdrawalsForConsumption;
    // The sale totals are taken and reset before the early return, so that a period without equity
    // dynamics does not pass them on to the next one.
    const double resultBooked = disposalResultBooked;
    const double creditSettled = disposalCreditSettled;
    disposalResultBooked = 0.0;
    disposalCreditSettled = 0.0;
    if (!equityDynamics) return;
    EquityCapital += EquityChange;
    DebtCapital -= PrincipalPaid;
    // The assets sold moved equity and debt when they were sold.
    if (resultBooked != 0.0) EquityCapital -= resultBooked;
    if (creditSettled != 0.0) DebtCapital += creditSettled;
    // This also catches a negative debt, and it comes before the sum so that total assets never
    // include one.
    if (DebtCapital < unit) DebtCapital = 0.0;
    TotalAssets = EquityCapital + DebtCapital;
}

bool FarmAccounts::rateFactorPayments(double sunkCosts, double opportunityCosts, double unit) {
    if (opportunityCosts > unit) {
        RelativeFactorPayments = (FactorPaymentBase - sunkCosts) / opportunityCosts;
        return true;
    }
    // The -1 only marks a missing ratio. A computed ratio can be -1 too, for example (100 - 200) /
    // 100, so callers should go by the returned bool.
    RelativeFactorPayments = -1.0;
    return false;
}

// ---- Rents between statements -------------------------------------------------------

void FarmAccounts::bookPlotRentedOut(double rent, double distanceCost) {
    periodRentPayments += rent;
    periodLandPayments -= rent;
    AdditionalTransportCosts -= distanceCost;
}

void FarmAccounts::bookPlotRentedIn(double rent, double distanceCost) {
    periodRentPayments += rent;
    AdditionalTransportCosts += distanceCost;
}

void FarmAccounts::payRents(double paid) {
    // The cash leaves now while the cash flow is charged only at the statement; rentsPaidAhead
    // holds the difference until bookWithdrawals takes it off.
    LiquidMeans -= paid;
    periodRentPayments += paid;
    rentsPaidAhead += paid;
}

void FarmAccounts::closeBookingsOfPeriod() {
    RentalPayments = periodRentPayments;
    periodRentPayments = 0.0;
    periodLandPayments = 0.0;
    AdditionalTransportCosts = 0.0;
}

void FarmAccounts::payRentOfNewContract(double rent, double unit) {
    const double means = LiquidMeans - rent;
    const double before = LiquidMeans;
    // A remainder below one unit, or a negative one, becomes 0, and only what really left the
    // liquid means counts as paid ahead: with 100 in hand and a rent of 130 that is 100.
    LiquidMeans = means < unit ? 0.0 : means;
    rentsPaidAhead += before - LiquidMeans;
}

void FarmAccounts::receiveRentalPayment(int kind, double amount) {
    LiquidMeans = LiquidMeans + amount;
    // The liquid means take the amount for any kind; a kind other than 0 or 1 gets no further
    // booking.
    if (kind == 0) {
        rentsPaidAhead -= amount;
        bookWaterPayment(-amount);
        bookLandPayment(amount);
    } else if (kind == 1) {
        bookPaymentReceived(amount);
    }
}

// ---- The start capital of a generated household -------------------------------------

void FarmAccounts::splitStartCapital(double leverage) {
    const double total = TotalAssets;
    // Leverage is debt per unit of equity and must not be -1. Assets of 900 at 0.5 split into
    // equity 600 and debt 300; liquid means of 100 then raise total assets to 1000 and equity to
    // 700. A second call would add the liquid means again.
    const double equity = total / (1.0 + leverage);
    EquityCapital = equity;
    DebtCapital = total - equity;
    TotalAssets = total + LiquidMeans;
    EquityCapital = equity + LiquidMeans;
}

void FarmAccounts::writeOffSinceBought(double value, double debt) {
    // Equity is not adjusted here: a value of 200 with a debt of 120 lowers assets less debt by 80
    // while EquityCapital keeps its figure.
    TotalAssets = TotalAssets - value;
    DebtCapital = DebtCapital - debt;
}

// ---- Values handed in ---------------------------------------------------------------

void FarmAccounts::setStartOfPeriodStocks(double liquidity, double equity, double debt) {
    // Only the reference values change, not the current stocks, so the next change reported by
    // bookWithdrawals is measured from the liquidity given here.
    LiqMeansStart = liquidity;
    EquityCapitalStart = equity;
    DebtCapitalStart = debt;
}
