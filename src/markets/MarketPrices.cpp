// Prices, payments, future prices and changing production costs of a market,
// and the formation of endogenous prices from the agents' quantities.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "markets/MarketFlags.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"

namespace {
// A base value times a relative factor; 0 unless both are non-zero.
double scaled(double base, double factor) { return (base != 0.0 && factor != 0.0) ? base * factor : 0.0; }

// Gives a plain vector the shape of a table with one column, so that it can be written to a test
// file like the other tables.
MatrixDouble columnOf(const std::vector<double>& values) {
    MatrixDouble m;
    m.resizeAndFill(static_cast<int>(values.size()), 1, 0.0);
    for (std::size_t i = 0; i < values.size(); ++i) m.setVectorValue(static_cast<int>(i), values[i]);
    return m;
}
}  // namespace

// ---------------------------------------------------------------------------
// Prices

double markt::getPrice(int round, int commodity) const { return pricePaths.getValue(commodity, round); }

// Reads column 0 whatever the current round is, whereas formEndogenousPrices reads the column of
// its own round.
double markt::getReservationPrice(int commodity) const { return reservationPrices.getValue(commodity, 0); }

void markt::insertPricePaths(std::span<double> prices, int round) const {
    if (runSettings.getTestFlag(marketflags::kPriceFormation))
        pricePaths.writeTableToFile(testFileName(formatText("%d_ins_PricePaths", currentRound())));
    // The loop below writes numCommod entries, so a shorter span would be overrun. A longer one is
    // accepted and keeps its surplus entries as they were.
    if (static_cast<int>(prices.size()) < numCommod) {
        fail("Error in <markt::insertPricePaths>: array of %d prices for %d commodities\n",
             static_cast<int>(prices.size()), numCommod);
    }
    // With consMdl 1, commodities with payment type 3 get a price of 0 here; setPaymentValues
    // hands out the prices of the block that begins at firstType3Payment.
    const bool advanced = switches.consMdl == 1;
    for (int k = 0; k < numCommod; ++k)
        prices[static_cast<std::size_t>(k)] = (advanced && getTypeOfPayment(k) == 3) ? 0.0 : getPrice(round, k);
}

void markt::setPriceOfCurrentRound(int commodity, double price) {
    pricePaths.setValue(commodity, currentRound(), price);
}

// ---------------------------------------------------------------------------
// Payments and future prices

int markt::getTypeOfPayment(int k) const {
    // An index outside the payments answers 0 instead of stopping the run, so insertPricePaths can
    // ask for each commodity, even when there are fewer payments than commodities.
    if (k < 0 || k >= numberPayments || k >= static_cast<int>(typePayment.size())) return 0;
    return typePayment[static_cast<std::size_t>(k)];
}

void markt::getPaymentIndices(int& count, int& first) const {
    count = numType3Payments;
    first = firstType3Payment;
}

void markt::setPaymentValues(MatrixDouble& m, int round) const {
    // A market without food purchases hands out an empty table.
    if (numType3Payments == 0) {
        m.clear();
        return;
    }
    m.resizeAndFill(numType3Payments, 2, 0.0);
    for (int j = 0; j < numType3Payments; ++j) {
        // The payments are taken as one unbroken run of commodities. With firstType3Payment 12 and
        // three payments, the rows carry commodities 12, 13 and 14, each beside its price in the
        // given round.
        const int commodity = firstType3Payment + j;
        m.setValue(j, 0, commodity);
        m.setValue(j, 1, getPrice(round, commodity));
    }
}

void markt::setFuturePricesInMilp(mpPrbl& milp, int round) const {
    // Position k in futurePriceColumns and row k in futurePrices belong to the same item, so the
    // two must keep the same order.
    for (int k = 0; k < static_cast<int>(futurePriceColumns.size()); ++k)
        milp.setOrigObjCoefficient(futurePriceColumns[static_cast<std::size_t>(k)], futurePrices.getValue(k, round));
}

// ---------------------------------------------------------------------------
// Changing production costs

void markt::collectBaseProductionCosts(int row, const mpPrbl& milp) {
    // The values are appended, so cost item i is found at position i only if the three vectors
    // were empty before the call. The second coefficient comes from the row directly below the
    // given one.
    for (int i = 0; i < numberProductionCosts; ++i) {
        const int a = activityIndexInLp[static_cast<std::size_t>(i)];
        // Costs stand in the objective with a negative sign and are kept here as positive amounts:
        // a coefficient of -50 is stored as 50.
        baseObjectiveCosts.push_back(-milp.getOrigObjCoefficient(a));
        baseCoefficientsFirstRow.push_back(milp.getValueInOrigMatrix(row, a));
        baseCoefficientsSecondRow.push_back(milp.getValueInOrigMatrix(row + 1, a));
    }
}

int markt::findProductionCostItem(int activity) const {
    const auto found = firstItemOfActivity.find(activity);
    // The -1 lets a caller ask whether an activity has a cost item without stopping the run;
    // costItemOf turns it into an error.
    return found == firstItemOfActivity.end() ? -1 : found->second;
}

void markt::checkBaseCosts(std::size_t item, const char* operation) const {
    // collectBaseProductionCosts extends all three base vectors together, so the size of one
    // answers for the other two.
    if (item < baseObjectiveCosts.size()) return;
    fail(
        "Error in <%s>: market %d has no base production costs for cost item[%d]\nThe MILP template of the "
        "market has not handed in its cost data\n",
        operation, marketIndex, static_cast<int>(item));
}

void markt::retrieveAbsoluteCosts(MatrixDouble& table, int round) const {
    // Without cost items the table is left as the caller passed it, neither cleared nor resized.
    if (numberProductionCosts < 1) return;
    table.resizeAndFill(numberProductionCosts, 5, -1.0);
    for (int i = 0; i < numberProductionCosts; ++i) {
        const auto item = static_cast<std::size_t>(i);
        checkBaseCosts(item, "markt::retrieveAbsoluteCosts");
        const int type = typeOfProductionCost[item];
        const double factor = relativeCosts.getValue(i, round);
        double objective = 0.0;
        double first = 0.0;
        double second = 0.0;
        // The type decides which base values are scaled: 0 takes the objective and both rows, 2
        // the objective only, and 1 leaves all three at 0. For type 2 with a base cost of 200 and
        // a factor of 1.1 the objective becomes 220 and both row values stay 0.
        switch (type) {
            case 0:
                objective = scaled(baseObjectiveCosts[item], factor);
                first = scaled(baseCoefficientsFirstRow[item], factor);
                second = scaled(baseCoefficientsSecondRow[item], factor);
                break;
            case 1: break;
            case 2: objective = scaled(baseObjectiveCosts[item], factor); break;
            default:
                fail(
                    "Error in markt::retrieveAbsoluteCosts\nType[%d] not defined for changing production "
                    "costs\nCheck market input file for cost item[%d]\n",
                    type, i);
        }
        table.setValue(i, 0, activityIndexInLp[item]);
        table.setValue(i, 1, objective);
        table.setValue(i, 2, first);
        // The type stands between the two row coefficients, in column 3, and the second row's
        // value follows in column 4. Readers of the table depend on this order.
        table.setValue(i, 3, type);
        table.setValue(i, 4, second);
    }
    if (runSettings.getTestFlag(marketflags::kEcho))
        table.writeTableToFile(testFileName(formatText("lpIndicesAndAbsoluteCosts%d", currentRound() + 1)));
}

void markt::retrieveRelativeCosts(MatrixDouble& table, int round) const {
    if (numberProductionCosts < 1) return;
    table.resizeAndFill(numberProductionCosts, 3, -1.0);
    for (int i = 0; i < numberProductionCosts; ++i) {
        table.setValue(i, 0, activityIndexInLp[static_cast<std::size_t>(i)]);
        table.setValue(i, 1, relativeCosts.getValue(i, round));
    }
    if (runSettings.getTestFlag(marketflags::kEcho))
        table.writeTableToFile(testFileName(formatText("lpIndicesAndRelativeCosts%d", currentRound() + 1)));
}

// errorNumber only labels the message, so that the calling getter can be told from the output.
int markt::costItemOf(int activity, const char* errorNumber) const {
    const int item = findProductionCostItem(activity);
    if (item < 0) {
        fail("%s: MarketTradablesHandler cannot find LP activity[%d]'\n", errorNumber, activity);
    }
    return item;
}

double markt::getAbsoluteObjectiveCost(int activity, int round) const {
    const int i = costItemOf(activity, "Error1");
    checkBaseCosts(static_cast<std::size_t>(i), "markt::getAbsoluteObjectiveCost");
    // A factor of 0 gives a cost of 0, as does a base cost of 0.
    return scaled(baseObjectiveCosts[static_cast<std::size_t>(i)], relativeCosts.getValue(i, round));
}

double markt::getAbsoluteFirstRowCost(int activity, int round) const {
    const int i = costItemOf(activity, "Error2");
    checkBaseCosts(static_cast<std::size_t>(i), "markt::getAbsoluteFirstRowCost");
    return scaled(baseCoefficientsFirstRow[static_cast<std::size_t>(i)], relativeCosts.getValue(i, round));
}

double markt::getAbsoluteSecondRowCost(int activity, int round) const {
    const int i = costItemOf(activity, "Error3");
    checkBaseCosts(static_cast<std::size_t>(i), "markt::getAbsoluteSecondRowCost");
    return scaled(baseCoefficientsSecondRow[static_cast<std::size_t>(i)], relativeCosts.getValue(i, round));
}

// Needs only the relative table, so unlike the absolute getters it does not require the base costs
// to have been collected.
double markt::getRelativeCostFactor(int activity, int round) const {
    const int i = costItemOf(activity, "Error2");
    return relativeCosts.getValue(i, round);
}

double markt::computeCostOfActivity(int priceCommodity, double q1, int costActivity, double q2, int round) const {
    // The result is revenue minus cost. With a price of 2, q1 of 500, an absolute cost of 300 and
    // q2 of 2 it is 1000 - 600 = 400.
    return getPrice(round, priceCommodity) * q1 - getAbsoluteObjectiveCost(costActivity, round) * q2;
}

// ---------------------------------------------------------------------------
// Endogenous price formation

void markt::initTradableQuantities(std::vector<double>& quantities, int& firstColumn) const {
    firstColumn = LpColumnFirstTradablePrice;
    // The vector gets exactly the length that formEndogenousPrices demands. The maximum keeps a
    // negative count from turning into a huge unsigned size.
    quantities.assign(static_cast<std::size_t>(std::max(numTradables, 0)), 0.0);
}

void markt::stopFormation(const char* what, int index, double value) const {
    fail(
        "Error in <markt::formEndogenousPrices>: %s[%d] of market %d in round %d is %f\nCheck reservation "
        "prices, price flexibilities and quantities\n",
        what, index, marketIndex, currentRound(), value);
}

// Works in a fixed order: store the quantities, derive raw tradable prices, build category and
// own-consumption prices from them, then calibrate and bound everything commodity by commodity.
// The results land in the current round's column of pricePaths and, with consMdl 1, in its row of
// pMatP.
void markt::formEndogenousPrices(int, const std::vector<double>& quantities) {
    const int p = currentRound();
    const int L = LpColumnFirstTradablePrice;
    const bool files = runSettings.getTestFlag(marketflags::kPriceFormation);
    auto dump = [&](const MatrixDouble& m, const char* name) {
        if (files) m.writeTableToFile(testFileName(formatText("%d_P_%s", p, name)));
    };
    // Written out before any check, so the file shows what was received even if the run stops
    // right after.
    const MatrixDouble received = columnOf(quantities);
    dump(received, "questionnaire");
    dump(tradedQuantities, "quantities_before");
    dump(pricePaths, "pricePaths_before");
    dump(priceFlexibilities, "priceFlexibilities");

    if (static_cast<int>(quantities.size()) != numTradables) {
        fail("Error in <markt::formEndogenousPrices>: %d quantities for %d tradables of market %d\n",
             static_cast<int>(quantities.size()), numTradables, marketIndex);
    }
    for (int i = 0; i < numTradables; ++i) {
        const double q = quantities[static_cast<std::size_t>(i)];
        // Stops before the value is stored, because a NaN or infinite quantity would spread into
        // tradedQuantities and the prices.
        if (!std::isfinite(q)) stopFormation("quantity of tradable", i, q);
        tradedQuantities.setValue(i, p, q);
    }
    dump(tradedQuantities, "quantities_after");

    // Raw prices of the tradables from a linear inverse demand.
    MatrixDouble t(numTradables, 1);
    for (int i = 0; i < numTradables; ++i) {
        const double q = quantities[static_cast<std::size_t>(i)];
        const double r = reservationPrices.getValue(L + i, p);
        const double s = priceFlexibilities.getValue(L + i, p);
        // Tradable i is commodity L + i. A reservation price of 10, a flexibility of -0.02 and a
        // quantity of 100 give 10 - 2 = 8; with no quantity or no flexibility the reservation
        // price stands.
        t.setVectorValue(i, (s == 0.0 || q == 0.0) ? r : r + s * q);
    }
    dump(t, "pricesForTradables");

    // Food categories: weighted sums of the raw tradable prices.
    MatrixDouble f(numberFoodCategories, 1);
    // Uses the tradable prices before calibration and bounds, so this must run before the
    // commodity loop overwrites t. Weights of 0.25 and 0.75 on prices of 8 and 4 give 2 + 3 = 5.
    for (int j = 0; j < numberFoodCategories; ++j) {
        double sum = 0.0;
        for (int i = 0; i < numTradables; ++i) {
            const double w = priceWeights.getValue(i, j);
            if (w != 0.0) sum += w * t.getValue(i);
        }
        f.setVectorValue(j, sum);
    }
    dump(f, "pricesForFoodCategories");

    // Own consumption follows the tradable it refers to.
    MatrixDouble o(numOwnConsumptionPrices, 1);
    for (int k = 0; k < numOwnConsumptionPrices; ++k)
        o.setVectorValue(k, t.getValue(static_cast<int>(referencePriceIds.getValue(k))));
    dump(o, "pricesOwnConsumption");

    // A market may have no food luxury: then there are no luxury prices.
    MatrixDouble u;
    if (numFoodLuxuries > 0) u.resizeAndFill(numFoodLuxuries, 1, 0.0);

    // These counters move on only when a commodity of their kind is met, so each kind must appear
    // among the commodities in the order of its own table. Groups 1 and 2 share the tradable
    // counter.
    int tradable = 0;
    int category = 0;
    int luxury = 0;
    int own = 0;
    for (int c = 0; c < numCommod; ++c) {
        const double reservation = reservationPrices.getValue(c, p);
        // The bound is a share of the reservation price. It acts as a floor in groups 1 and 5 and
        // as a ceiling in groups 2 and 3. With a share of 0.8 and a reservation price of 10 the
        // bound is 8: a calibrated price of 6 rises to 8 in group 1, and one of 9 falls to 8 in
        // group 2.
        const double bound = minimumPrices.getValue(c) * reservation;
        const double a = priceCalibrationFactors.getValue(c);
        const int group = priceGroup[static_cast<std::size_t>(c)];
        double price = 0.0;
        switch (group) {
            case 0: price = reservation; break;
            case 1:
                price = t.getValue(tradable) * a;
                if (bound > price) price = bound;
                t.setVectorValue(tradable++, price);
                break;
            case 2:
                price = t.getValue(tradable) * a;
                if (price > bound) price = bound;
                t.setVectorValue(tradable++, price);
                break;
            case 3:
                price = f.getValue(category) * a;
                if (price > bound) price = bound;
                // Writing the final price back matters because pMatP is filled from f, u and o
                // after the loop, not from pricePaths.
                f.setVectorValue(category++, price);
                break;
            case 4:
                // Luxuries take the reservation price as it is, with neither calibration factor
                // nor bound.
                price = reservation;
                u.setVectorValue(luxury++, price);
                break;
            case 5:
                price = o.getValue(own) * a;
                if (bound > price) price = bound;
                o.setVectorValue(own++, price);
                break;
            default: fail("Error: inconsistent price group[%d]\n", group);
        }
        if (!std::isfinite(price)) stopFormation("price of commodity", c, price);
        pricePaths.setValue(c, p, price);
    }
    dump(u, "pricesPerFoodLuxuries");
    dump(pricePaths, "pricePaths_after");
    dump(pMatP, "pMatP_before");

    // The columns run on through the three blocks: two categories, one luxury and two
    // own-consumption prices fill columns 0-1, 2 and 3-4. Own consumption enters with its sign
    // reversed. insertPMatP reads the row by the same positions.
    if (switches.consMdl == 1) {
        int col = 0;
        for (int j = 0; j < numberFoodCategories; ++j) pMatP.setValue(p, col++, f.getValue(j));
        for (int j = 0; j < numFoodLuxuries; ++j) pMatP.setValue(p, col++, u.getValue(j));
        for (int j = 0; j < numOwnConsumptionPrices; ++j) pMatP.setValue(p, col++, -o.getValue(j));
    }
    dump(pMatP, "pMatP_after");
}
