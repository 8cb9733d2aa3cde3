// The consumption module's data of a market: the basic consumption function
// and the coefficients of the savings, food and food-items blocks and the
// price positions that the household's consumption stage puts into its MILP.
#include <cmath>
#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "markets/MarketFlags.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"

// The minimum is returned in full even when the amount does not cover it; only the part above it
// enters at the rate extCons. With minCons 100, extCons 0.6 and 3 persons, an amount of 500 gives
// 300 + 0.6 * 200 = 420, and an amount of 250 gives 300.
double markt::computeConsumption(double persons, double amount) const {
    const double minimum = persons * minCons;
    if (amount - minimum > 0) return minimum + extCons * (amount - minimum);
    return minimum;
}

double markt::computeSBlockValue(double h, double p) const {
    double v = 0.0;
    if (logit == 0) {
        if (sBeta == 0.0) {
            fail("Error: division by zero. Check value for 'sbeta'\n");
        }
        // In this branch v is the root of sBeta * v^2 + sAlfa * v + sGamm * h + sDelt = 0 that
        // adds the square root. The checks on sBeta and on the discriminant must come before the
        // root and the division.
        const double discriminant = sAlfa * sAlfa - 4.0 * sBeta * (sGamm * h + sDelt);
        if (discriminant < 0.0) {
            fail(
                "Error: savings value not defined for hhEgy[%f] in market %d\nsAlfa^2 - 4 sBeta (sGamm hhEgy + "
                "sDelt) is negative: %f\n",
                h, marketIndex, discriminant);
        }
        v = (std::sqrt(discriminant) - sAlfa) / (2.0 * sBeta);
    } else {
        if (!(p > 0.0 && p < 1.0) || pAlfa == 0.0) {
            fail(
                "Error: logit savings value not defined for draw[%f] and pAlfa[%f] in market %d\nThe draw must "
                "lie between 0 and 1 and pAlfa must not be 0\n",
                p, pAlfa, marketIndex);
        }
        // Solves p = 1 / (1 + exp(pAlfa * v + pGamm * h + pDelta)) for v. A draw of 0.5 makes the
        // logarithm 0, and draws of 0 or 1 would make it infinite.
        v = (-std::log(1.0 / (1.0 - p) - 1.0) - pGamm * h - pDelta) / pAlfa;
    }
    if (v < 1.0 / switches.waehrung) v = 0.0;
    return v;
}

// Walks along the segments, whose widths, not borders, stand in sVecS. Each coefficient is taken
// at the segment's midpoint: from lo = 100 with a width of 50 it is sAlfa + sBeta * 125. The walk
// starts at the quadratic savings value, or at 0 in logit mode.
void markt::fillSBlockCoefficients(double h, MatrixDouble& m) const {
    m.resizeAndFill(1, sNumS, -1.0);
    double lo = logit == 0 ? computeSBlockValue(h, 0.0) : 0.0;
    for (int i = 0; i < sNumS; ++i) {
        const double hi = lo + sVecS.getValue(0, i);
        m.setValue(0, i, sAlfa + sBeta * (lo + hi) / 2.0);
        lo = hi;
    }
}

namespace {
void checkLogArgument(double h) {
    // Written as a test for h > 0, so a NaN is refused together with zero and negative values.
    if (h > 0.0) return;
    fail("Error: log not defined for hhEgy[%f]'\n", h);
}
}  // namespace

// The coefficients go into m, while the term fGamm * h is handed back as the return value, so a
// caller needs both.
double markt::fillFBlockCoefficients(double h, MatrixDouble& m) const {
    m.resizeAndFill(1, fNumS, -1.0);
    checkLogArgument(h);
    const double logH = std::log(h);
    for (int k = 0; k < fNumS; ++k) m.setValue(0, k, (fBeta.getValue(0, k) - logH) * fAlfa);
    return fGamm * h;
}

void markt::fillIBlockCoefficients(int round, double h, MatrixDouble& a, MatrixDouble& b, MatrixDouble& c) const {
    a.resizeAndFill(iNumF, 1, -1.0);
    b.resizeAndFill(iNumF, 1, -1.0);
    c.resizeAndFill(iNumF, iNumS, -1.0);
    checkLogArgument(h);
    const double logH = std::log(h);
    for (int i = 0; i < iNumF; ++i) {
        a.setValue(i, 0, iDelta.getValue(0, i) * h);
        // Only iGamma and iBeta have a row per round; iDelta and iAlfa are the same in every
        // round. Unlike the other two tables, b does not depend on h.
        b.setValue(i, 0, iGamma.getValue(round, i));
        for (int j = 0; j < iNumS; ++j) c.setValue(i, j, (iBeta.getValue(round, j) - logH) * iAlfa.getValue(0, i));
    }
}

void markt::insertPMatP(mpPrbl& milp, int round) const {
    if (runSettings.getTestFlag(marketflags::kPriceFormation))
        pMatP.writeTableToFile(testFileName(formatText("%d_ins_pMatP", currentRound())));
    for (int g = 0; g < pNumG; ++g) {
        const auto k = static_cast<std::size_t>(g);
        // Position g ties pRows, pCols and the columns of pMatP together. formEndogenousPrices
        // fills those columns as food categories, luxuries, then own consumption, so the rows and
        // columns must be listed in the same order.
        milp.putValueInOrigMatrix(pRows[k], pCols[k], pMatP.getValue(round, g));
    }
}

int markt::getFoodCategoryRowOfFoodBuyingActivity(int column) const {
    const auto found = firstPositionOfColumn.find(column);
    // The map yields a position in pRows, not the row itself.
    if (found != firstPositionOfColumn.end()) return pRows[static_cast<std::size_t>(found->second)];
    fail("Error: No food category constraint found for food buying activity %d\n", column);
}

int markt::getLpColOfFoodBuyingAndConsumptionActivity(int k) const {
    if (k < 0 || k >= pNumG) {
        fail("Error in <getLpColOfFoodBuyingAndConsumptionActivity>: Index out of bounds %d\n", k);
    }
    return pCols[static_cast<std::size_t>(k)];
}

int markt::getCategoryRowOfFoodBuyingAndConsumptionActivity(int k) const {
    if (k < 0 || k >= pNumG) {
        fail("Error in <getCategoryRowOfFoodBuyingAndConsumptionActivity>: Index out of bounds %d\n", k);
    }
    return pRows[static_cast<std::size_t>(k)];
}
