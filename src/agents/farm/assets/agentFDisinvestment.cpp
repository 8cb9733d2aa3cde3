// Disinvestment: the network's disinvestment activities are assigned to the
// household's assets at the start of a period, the investment problem gets
// their bounds, resale values, saved interest and liquidity effects, and the
// sales the solved plan chose are booked into the inventory and accounts.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/mpPrbl.h"
#include "utilities/FinancialHelpers.h"
#include "utilities/NumericHelpers.h"

// A negative first activity marks an object that cannot be sold, and an empty catalogue gives
// false.
bool agentF::networkHasDisinvestActivities() const {
    const Catalogue& objects = objectCatalogue();
    return std::any_of(objects.begin(), objects.end(),
                       [](const investmentObject& o) { return o.firstDisinvestActivity >= 0; });
}

// Rebuilds the map from MILP column to inventory position k. copyDisinvestmentCoefficients and
// implementDisinvestments both walk this map, so it has to be filled first, and the positions must
// stay valid until the sales are booked.
void agentF::copyCoeffDisinvestmentMILP() {
    disinvestmentActivities.clear();
    for (int k = 0; k < assets.size(); ++k) {
        const assetInventoryEntry& e = assets.entries()[static_cast<std::size_t>(k)];
        // Free entries, assets in their first period (Age 0) and entries with status "r" or "l"
        // get no column, so the plan cannot sell them.
        if (e.objectID == -1 || e.Age <= 0 || e.status == "r" || e.status == "l") continue;
        const investmentObject& o = record(getInvestmentObjectIndex(e.objectID));
        const int f = o.firstDisinvestActivity;
        if (f < 0) continue;
        if (o.soil >= 0) {
            fail(
                "Error in <copyCoeffDisinvestmentMILP> for objID %d:Disinvestment not implemented for "
                "assets with land demand (Soil > -1), such as perennials\n ",
                e.objectID);
        }
        bool assigned = false;
        // Each entry takes the first column of its object's range that is still free; emplace
        // refuses a column already taken. With f = 40 and three activities, the first three
        // entries get columns 40, 41 and 42, and a fourth gets only the warning and stays
        // unsellable this period.
        for (int c = f; c < f + o.numDisinvestActivities; ++c) {
            if (disinvestmentActivities.emplace(c, k).second) {
                assigned = true;
                break;
            }
        }
        if (!assigned) {
            warn(
                "Warning <copyCoeffDisinvestmentMILP>: Agent had more assets with objectID '%d'  than "
                "disinvestment activities for this objectID\n",
                e.objectID);
        }
    }
}

// Writes one column per assigned entry, stated per unit of the column. Every amount below
// therefore scales with P, which covers either one unit of the asset or the whole entry.
void agentF::copyDisinvestmentCoefficients(std::vector<flowEntry>& cashFlowPairs) {
    mpPrbl& t = milp.milpTemplate();
    const int columns = t.getNumCols();
    const int rowCash = getRowCash();
    const bool withCashFlow = getRowCashFlowCoefficients() >= 0;
    const double rateSD = depositRate();
    for (const auto& [c, k] : disinvestmentActivities) {
        const assetInventoryEntry& e = assets.entries()[static_cast<std::size_t>(k)];
        if (e.objectID == -1 || e.Age <= 0) continue;
        if (c >= columns) {
            fail(
                "Error in <copyCoeffDisinvestmentMILP>: disinvestment activity [%d] of objID %d outside "
                "the %d columns of the MILP\n",
                c, e.objectID, columns);
        }
        const investmentObject& o = record(getInvestmentObjectIndex(e.objectID));
        const int a = e.Age;
        const int L = o.lifeSpan;
        const double s = e.self;
        const double i = e.i;
        double u = 1.0;
        double bound = e.n;
        // If the object can only be sold completely, one unit of the column stands for the whole
        // entry: an entry of 5 units gets u = 5 and the bound 1 instead of u = 1 and the bound 5.
        if (o.disinvestCompletely > 0) {
            u = e.n;
            bound = 1.0;
        }
        t.setUpperBound(c, round1(5, bound));
        // A sale uses up the capacity the asset supplies, so the plan cannot both sell it and work
        // with it.
        t.putValueInMatrix(o.LpCapacity, c, o.RhsValue * u);

        const double P = e.PP * u;
        // Straight-line value at age a: with a = 4, L = 10 and P = 1000 it is 600. The cast is
        // needed, as a / L in integers would give 0.
        const double book = (1.0 - static_cast<double>(a) / L) * P;
        // The top-up and its yearly reduction are not multiplied by u, so a complete sale earns
        // them once for the entry.
        const double resale = o.shareResaleValue * book + o.resaleTopup - a * o.reducedResaleTopupPerYearOfAge;
        const double debt = remainingCapitalValue(L, a, (1.0 - s) * P, i);
        double savedInterest = 0.0;
        // Needs at least one remaining year (a < L) and a borrowed part; otherwise no interest is
        // saved.
        if (s < 1.0 && L - a + 1 >= 2) {
            // Interest no longer paid on the remaining loan, year by year to
            // the end of the asset's life.
            disinvestmentStream.resizeAndFill(L - a + 1, 1, 0.0);
            for (int y = a; y < L; ++y)
                disinvestmentStream.setValue(y - a + 1, 0, remainingCapitalValue(L, y, (1.0 - s) * P, i) * i);
            savedInterest = KW(rateSD, disinvestmentStream);
        }
        // Taken as a yearly amount through the deposit rate. Resale 500, book value 600 considered
        // at a share of 0.5, saved interest 50 and a rate of 0.04 give (500 - 300 + 50) * 0.04 =
        // 10.
        t.setObjCoefficient(c, (resale - o.shareBookValueConsidered * book + savedInterest) * rateSD);
        // Negative coefficients make a sale free means instead of using them. Here it is the
        // resale value left after the loan is paid off, the same net amount that
        // implementDisinvestments returns.
        t.putValueInMatrix(rowCash - 1, c, -(resale - debt));
        t.putValueInMatrix(rowCash, c, -(averageCapitalFactor(L, rateSD) * P * s));
        // The annuity on the borrowed part falls away with the asset; the pair is handed over only
        // if the MILP has that row.
        if (withCashFlow) cashFlowPairs.emplace_back(c, -annuityFactor(L, i) * (1.0 - s) * P);
    }
}

// Returns the sum of resale minus debt over all sales; the caller adds it to the liquidity row.
// The result is negative when the debts exceed what the assets fetch.
double agentF::implementDisinvestments() {
    const double rateSD = depositRate();
    double proceeds = 0.0;
    for (const auto& [c, k] : disinvestmentActivities) {
        milp.checkVectorIndex(c, milp.umf().size(), "column", "the disinvestment activities");
        double x = milp.umf()[static_cast<std::size_t>(c)];
        if (x <= 1e-6) continue;
        assetInventoryEntry& e = assets.entries()[static_cast<std::size_t>(k)];
        if (e.objectID == -1 || e.Age < 0) continue;  // free or retired: nothing left to sell
        const investmentObject& o = record(getInvestmentObjectIndex(e.objectID));
        // Indivisible assets go in whole units, and rounding up must not sell more than the entry
        // holds.
        if (o.divisible == 0) x = std::min(e.n, round2(1.0, x));
        // The column of a complete sale counts entries, not units, so x becomes the entry's own
        // number of units.
        if (o.disinvestCompletely > 0) x = e.n;
        // A solution value that rounds to no whole unit sells nothing and
        // earns no resale top-up.
        if (x <= 0.0) continue;
        // Copied before the entry is reduced or taken out of the inventory, because the amounts
        // further down still need the values it had.
        const int objectID = e.objectID;
        const double PP = e.PP;
        const int a = e.Age;
        const int L = o.lifeSpan;
        const double s = e.self;
        const double i = e.i;
        // An animal of the herd leaves the books with the share sold of what
        // its entry still stands for in them.
        const bool animal = runSettings.getLivstMdl() == 1 && isLivestock(e.objectID);
        // Must be taken before e.n is reduced. Selling 4 of 10 units gives 0.4, so a book value of
        // 8000 gives up 3200 and keeps 4800.
        const double share = x / e.n;
        const double bookValue = e.bookValue * share;
        const double bookCredit = e.bookCredit * share;
        // A remainder below 1e-6 counts as nothing, so that no entry with a rounding residue stays
        // in the inventory.
        if (e.n - x >= 1e-6) {
            e.n -= x;
            e.bookValue -= bookValue;
            e.bookCredit -= bookCredit;
        } else {
            deinventarizeAsset(k, 1, 1);
        }

        // An object that supplies no capacity may have no capacity row.
        if (o.RhsValue != 0.0) {
            milp.checkVectorIndex(o.LpCapacity, milp.varsRHS().size(), "row",
                                  "the capacity row of a disinvested object", networkFileName());
            double& capacity = milp.varsRHS()[static_cast<std::size_t>(o.LpCapacity)];
            capacity = round1(5, capacity - o.RhsValue * x);
        }

        const double resale = (1.0 - static_cast<double>(a) / L) * PP * x * o.shareResaleValue + o.resaleTopup -
                              a * o.reducedResaleTopupPerYearOfAge;
        // Animals use the book values split off above; other assets have debt and equity
        // recomputed from price, age and rate, the equity at the deposit rate.
        const double debt = animal ? bookCredit : remainingCapitalValue(L, a, (1.0 - s) * x * PP, i);
        const double eq = animal ? bookValue - bookCredit : remainingCapitalValue(L, a, s * x * PP, rateSD);
        const double net = resale - debt;
        accounts.bookAssetSale({k, objectID, x, eq + debt, debt, resale});
        proceeds += net;
    }
    // Closes the sales once, after the loop, even when none was booked.
    accounts.closeAssetSales();
    return proceeds;
}
