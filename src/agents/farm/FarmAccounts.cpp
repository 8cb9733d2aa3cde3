/*
 * Adds one year's depreciation, credit repayment and interest for an asset to running totals,
 * split by its self-financed share.
 */
#include "agents/farm/FarmAccounts.h"

#include <cmath>

#include "utilities/FinancialHelpers.h"

void FarmAccounts::chargeAssetOfYear(const assetInventoryEntry& e, int L, double r, double& principal,
                                     double& interest) {
    const int a = e.Age;
    const double s = e.self;
    const double i = e.i;
    const double V = e.PP * e.n;
    // The repayment part of an annuity grows by the factor 1 + i yearly: at 10 %, 100 at age 0
    // becomes 110 at age 1.
    const double creditRepayment = std::pow(1.0 + i, a) * (annuityFactor(L, i) - i);
    Depreciation += V * (s * std::pow(1.0 + r, a) * (annuityFactor(L, r) - r) + (1.0 - s) * creditRepayment);
    if (s < 1.0) {
        principal += V * (1.0 - s) * creditRepayment;
        if (a > 0)
            interest += i * remainingCapitalValue(L, a, V * (1.0 - s), i);
        else
            interest += (1.0 - s) * i * e.n * e.PP;
    }
}
