// What the household writes into its template for the marketing and the
// consumption problem, the coefficients of the advanced consumption module,
// the right-hand sides of fixed costs and minimum consumption, the
// discounting of delayed market sales and the emptying of the investment
// columns in the production problem.
#include <cmath>
#include <cstdio>
#include <iostream>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "utilities/TimeHandler.h"

namespace {

void printModeHeading(int agentId, int catchment, const char* mode) {
    std::cout << "\n\n--------------------------------------------------------\n" << std::endl;
    std::printf("\t  Agent[%d][%d]: %s", agentId, catchment, mode);
    std::cout << "\n\n\n" << std::endl;
}

[[noreturn]] void refusePaymentType(int type) {
    fail("Error in <agentF::copyConsCoeff>\ninconsistent type of payment[%d]\n", type);
}

// The coefficient that a column of the payment type gives the income-balance
// and cash-flow rows (types 1, 2, 4, 5: its objective coefficient); false
// when the type gives none.
bool balanceCoefficient(int type, double z, double& value) {
    // Types above 7 stop the run. The remaining types outside 1, 2, 4 and 5 return false and leave
    // value untouched, so callers must test the result before using it.
    if (type > 7) refusePaymentType(type);
    if (type == 1 || type == 2 || type == 4 || type == 5) {
        value = z;
        return true;
    }
    return false;
}

}  // namespace

// Builds the marketing problem on top of the production data: the production copy comes first,
// since the later steps change what it wrote, and the fine-tuning parameters come last. The result
// is that of the production copy.
int agentF::copyLPdataMarkMode(int integerSets, int makesPlan) {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) printModeHeading(getAgentID(), getCatchmentID(), "copyLPdataMarkMode");
    const int result = copyLPdataPrdMode(integerSets);
    if (makesPlan == 1) fixColumnsInMarketingMode();
    setActualYieldCoefficientsInMatrix();
    // With a yield model other than 1, planning leaves the stored yield coefficients empty once
    // the matrix step above has run. Yield model 1 keeps them.
    if (makesPlan == 1 && runSettings.getYieldMdl() != 1) milp.setActualYieldCoefficients({}, {}, {});
    applyFineTuneParameters();
    return result;
}

// Like the marketing mode, but current market prices go into the objective row before the
// production copy, and the payments into the matrix after it. Without a market both steps are left
// out.
int agentF::copyLPdataConsMode(int integerSets, int makesPlan) {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) printModeHeading(getAgentID(), getCatchmentID(), "copyLPdataConsMode");
    const markt* market = services.market(milp.market());
    if (market != nullptr) {
        const int commodities = market->getNumCommodities();
        // Commodity i belongs to LP column i, so the commodities must take up the first columns of
        // the problem.
        for (int i = 0; i < commodities; ++i) {
            milp.checkVectorIndex(i, milp.zrow().size(), "column", "the commodities of the market file");
            milp.zrow()[static_cast<std::size_t>(i)] = market->getPrice(services.runCalendar().getCurrentModelPeriod(), i);
        }
    }
    const int result = copyLPdataPrdMode(integerSets);
    if (makesPlan == 1) fixColumnsInConsumptionMode();
    setActualYieldCoefficientsInMatrix();
    // Unlike in the marketing mode, the stored coefficients are emptied whatever the yield model
    // is.
    if (makesPlan == 1) milp.setActualYieldCoefficients({}, {}, {});
    if (runSettings.getConsMdl() == 1 && market != nullptr) {
        MatrixDouble payments;
        market->setPaymentValues(payments, services.runCalendar().getCurrentModelPeriod());
        // Column 0 of payments holds the LP column and column 1 the amount, which enters the
        // internal cash row with its sign turned: 25 becomes -25.
        const int cashInternal = getCapCshInternal();
        for (int j = 0; j < payments.rows(); ++j)
            setValueInMatrix(cashInternal, static_cast<int>(payments.getValue(j, 0)), -payments.getValue(j, 1));
    }
    applyFineTuneParameters();
    return result;
}

// Fills the template's consumption part for a household income of hhEgy, block by block: payments,
// credit and deposits, savings, food against nonfood, food items and nutrient needs. Row and
// column positions come from the market, so the household must have one.
void agentF::copyConsCoeff(double hhEgy) {
    mpPrbl& t = milp.milpTemplate();
    const markt* market = services.market(milp.market());
    if (market == nullptr) {
        fail("Error: agentF[%d] has no market[%d]\n", FarmsteadID, milp.market());
    }
    const int incomeRow = market->getIncR();
    const int cashRow = t.getRowCash();
    const int cashInternal = getCapCshInternal();

    // Payments of the non-zero columns without the future-price columns.
    const int paidColumns = t.getNumNonZeroCols() - market->getNumberFuturePrices();
    for (int k = 0; k < paidColumns; ++k) {
        const int type = market->getTypeOfPayment(k);
        if (type > 7) refusePaymentType(type);
        const double z = t.getObjCoefficient(k);
        if (type == 1) {
            // Type 1 books the amount as income and, with its sign turned, in a cash row: outlays
            // in the ordinary one, receipts in the internal one. A z of -50 gives -50 and 50, a z
            // of 80 gives 80 and -80, and 0 writes nothing.
            if (z < 0.0) {
                t.putValueInMatrix(incomeRow, k, z);
                t.putValueInMatrix(cashRow, k, -z);
            } else if (z > 0.0) {
                t.putValueInMatrix(incomeRow, k, z);
                t.putValueInMatrix(cashInternal, k, -z);
            }
        } else if (type == 2 || type == 4 || type == 5) {
            // These types touch the income row and leave both cash rows alone.
            t.putValueInMatrix(incomeRow, k, z);
        } else if ((type == 6 || type == 7) && runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
            // Types 6 and 7 give no coefficient here. They stop the run only under this test flag;
            // otherwise the column is passed over.
            fail("Error in <agentF::copyConsCoeff>\nFound inconsistent payment type[%d] in lpColumn[%d]\n"
                            "Revise zero/nonzero columns in Milp input file\n",
                            type, k);
        }
    }

    // Short-term credit and deposits.
    const ActivityRange credit = t.getCashOnf();
    // A negative first column means there is no such block, and the loop does not start.
    for (int j = 0; credit.col0 >= 0 && j < credit.numA; ++j) {
        const int c = credit.col0 + j;
        milp.checkVectorIndex(c, milp.zrow().size(), "column", "the short-term credit columns of the MILP input file");
        // Principal plus interest: an objective value of -0.08 on a credit column gives a
        // coefficient of 1.08.
        t.putValueInMatrix(cashInternal, c, 1.0 - milp.zrow()[static_cast<std::size_t>(c)]);
    }
    const ActivityRange deposits = t.getCashOff();
    for (int j = 0; deposits.col0 >= 0 && j < deposits.numA; ++j) {
        const int c = deposits.col0 + j;
        milp.checkVectorIndex(c, milp.zrow().size(), "column", "the short-term deposit columns of the MILP input file");
        // Deposits enter with the opposite sign: an objective value of 0.03 gives -1.03.
        t.putValueInMatrix(cashInternal, c, -(1.0 + milp.zrow()[static_cast<std::size_t>(c)]));
    }

    // Savings part.
    MatrixDouble row;
    market->fillSBlockCoefficients(hhEgy, row);
    for (int l = 0; l < row.cols(); ++l) t.putValueInMatrix(market->getSRowS(), market->getSColS() + l, row.getValue(0, l));
    const bool logit = market->getLogit() != 0;
    // The random term takes part only with the logit form; the plain form is computed with 0.
    const double v = market->computeSBlockValue(hhEgy, logit ? logitRandom : 0.0);
    if (!logit) {
        t.putValueInMatrix(market->getSRowB(), market->getSColB(), v);
        // Without logit the same value serves as a matrix coefficient and as the upper bound of a
        // column, so the two must be changed together. The logit form writes a coefficient at its
        // own position and sets no bound.
        setUpperBound(market->getSColU(), v);
    } else {
        t.putValueInMatrix(market->getLRowB(), market->getLColB(), v);
    }

    // Food-nonfood part.
    const double f = market->fillFBlockCoefficients(hhEgy, row);
    // Model 2 leaves out the row of slope coefficients, but the value f is still written below.
    if (runSettings.getSpeclMdl() != 2)
        for (int l = 0; l < row.cols(); ++l)
            t.putValueInMatrix(market->getFNum2(), market->getFColS() + l, row.getValue(0, l));
    t.putValueInMatrix(market->getFRowH(), market->getFColH(), f);

    // Food items part.
    MatrixDouble a, b, s;
    market->fillIBlockCoefficients(services.runCalendar().getCurrentModelPeriod(), hhEgy, a, b, s);
    // The results a and b each run down a single column from their first row, while s fills a
    // whole block of rows and columns.
    for (int n = 0; n < a.rows(); ++n) t.putValueInMatrix(market->getIRowH() + n, market->getIColH(), a.getValue(n, 0));
    for (int n = 0; n < b.rows(); ++n) t.putValueInMatrix(market->getIRowP() + n, market->getIColP(), b.getValue(n, 0));
    for (int r = 0; r < s.rows(); ++r)
        for (int c = 0; c < s.cols(); ++c)
            t.putValueInMatrix(market->getIRowS() + r, market->getIColS() + c, s.getValue(r, c));

    // Nutrient requirements of the household.
    if (runSettings.getConsMdl() == 1) {
        // The nutrient needs go into consecutive rows from this one. Each is set in the template
        // and in varsRHS, so that both hold the same demand.
        const int first = t.getNtrDmdR();
        for (int n = 0; n < market->getNumNutrients(); ++n) {
            const double value = household.getActNtrReq(n);
            milp.checkVectorIndex(first + n, milp.varsRHS().size(), "row", "the nutrient demand rows of the MILP input file");
            t.setRhsOfEqualityConstraint(first + n, value);
            milp.varsRHS()[static_cast<std::size_t>(first + n)] = value;
        }
    }
}

// Does nothing without a population or when that population has no income-balance row. Without a
// market the payment type counts as 0, which gives no coefficient, so the row is left as it is.
void agentF::copyIncomeBalanceCoefficients() {
    const c_liste* population = services.population(PopulationID);
    const int row = population != nullptr ? population->getLpIndexIncomeBalanceRow() : -1;
    if (row < 0) return;
    mpPrbl& t = milp.milpTemplate();
    const markt* market = services.market(milp.market());
    for (int k = 0; k < t.getNumNonZeroCols(); ++k) {
        double value = 0.0;
        const int type = market != nullptr ? market->getTypeOfPayment(k) : 0;
        if (balanceCoefficient(type, t.getObjCoefficient(k), value)) t.putValueInMatrix(row, k, value);
    }
}

// Fills the cash-flow row in two steps: objective coefficients of the columns with payment types
// 1, 2, 4 and 5, then the entries of the list.
void agentF::copyCashFlowCoefficients(const std::vector<flowEntry>& list) {
    mpPrbl& t = milp.milpTemplate();
    const int row = t.getRowCashFlowCoefficients();
    if (row < 0) return;
    const markt* market = services.market(milp.market());
    for (int k = 0; k < t.getNumNonZeroCols(); ++k) {
        double value = 0.0;
        const int type = market != nullptr ? market->getTypeOfPayment(k) : 0;
        if (balanceCoefficient(type, t.getObjCoefficient(k), value)) t.putValueInMatrix(row, k, value);
    }
    // The listed flows follow the payment columns and enter with their sign turned: a value of 20
    // becomes -20.
    for (const flowEntry& e : list) t.putValueInMatrix(row, e.lpIndex, -e.value);
}

namespace {
// With demography model 1 the household supplies its own minimum; otherwise the market's figure is
// used, or 0 if there is no market.
double minimumConsumption(const SettingsHandler& runSettings, const hh_list& household, const markt* market) {
    if (runSettings.getDemographyMdl() == 1) return household.getMinConsHH();
    return market != nullptr ? market->getMinCons() : 0.0;
}
}  // namespace

// Writes fixed costs and minimum consumption into the rows named by the population. A negative row
// index, or no population, skips that part; an index beyond the right-hand side stops the run.
void agentF::updateRHSMinConsAndFixCost() {
    const c_liste* population = services.population(PopulationID);
    const int fixRow = population != nullptr ? population->getLpIndexRhsFixCost() : -1;
    const int rows = static_cast<int>(milp.varsRHS().size());
    if (fixRow >= 0) {
        if (fixRow >= rows) {
            fail("Error in <agentF::updateRHSMinConsAndFixCost>\nRow index [%d] for fix costs outside "
                            "nonzero constraints \n",
                            fixRow);
        }
        const double fix = computeFixCosts();
        const double transport = computeTransportCosts();
        double interest = 0.0;
        // Comes before the sum because interest and the accounts are read there.
        updateAssetInventory(interest, 0);
        milp.varsRHS()[static_cast<std::size_t>(fixRow)] =
            accounts.getDepreciation() + accounts.getPeriodRentPayments() + interest + transport + fix;
    }
    const int minRow = population != nullptr ? population->getLpIndexRhsMinCons() : -1;
    if (minRow >= 0 && runSettings.getConsMdl() == 0) {
        if (minRow >= rows) {
            fail("Error in <agentF::updateRHSMinConsAndFixCost>\nRow index [%d] for minimum consumption "
                            "outside nonzero constraints \n",
                            minRow);
        }
        const double value = minimumConsumption(runSettings, household, services.market(milp.market()));
        // When both share a row, consumption is added to the fixed costs just assigned: 300 and
        // 200 give 500. Since the fixed costs are assigned anew on each call, repeated calls do
        // not pile up. A row of its own is simply overwritten.
        if (minRow == fixRow)
            milp.varsRHS()[static_cast<std::size_t>(minRow)] += value;
        else
            milp.varsRHS()[static_cast<std::size_t>(minRow)] = value;
    }
}

// Does the same as updateRHSMinConsAndFixCost, but for the cash-flow rows that the template names,
// so a change to the cost sum belongs in both.
void agentF::updateRHSCashFlowRows() {
    const mpPrbl& t = milp.milpTemplate();
    const int fixRow = t.getRowCashFlowFixCost();
    if (fixRow >= 0) {
        milp.checkVectorIndex(fixRow, milp.varsRHS().size(), "row", "the cash-flow fix-cost row of the MILP input file");
        const double fix = computeFixCosts();
        const double transport = computeTransportCosts();
        double interest = 0.0;
        updateAssetInventory(interest, 0);
        milp.varsRHS()[static_cast<std::size_t>(fixRow)] =
            accounts.getDepreciation() + accounts.getPeriodRentPayments() + interest + transport + fix;
    }
    const int minRow = t.getRowCashFlowMinCons();
    if (minRow >= 0 && runSettings.getConsMdl() == 0) {
        milp.checkVectorIndex(minRow, milp.varsRHS().size(), "row", "the cash-flow minimum-consumption row of the MILP input file");
        const double value = minimumConsumption(runSettings, household, services.market(milp.market()));
        // The order matters for a shared row: fixed costs are assigned first, consumption is added
        // after.
        if (minRow == fixRow)
            milp.varsRHS()[static_cast<std::size_t>(minRow)] += value;
        else
            milp.varsRHS()[static_cast<std::size_t>(minRow)] = value;
    }
}

// Sets to 0 the same rows, under the same conditions, that updateRHSCashFlowRows fills. With
// another consumption model the minimum-consumption row is not touched.
void agentF::clearRHSCashFlowRows() {
    const mpPrbl& t = milp.milpTemplate();
    const int fixRow = t.getRowCashFlowFixCost();
    if (fixRow >= 0) {
        milp.checkVectorIndex(fixRow, milp.varsRHS().size(), "row", "the cash-flow fix-cost row of the MILP input file");
        milp.varsRHS()[static_cast<std::size_t>(fixRow)] = 0.0;
    }
    const int minRow = t.getRowCashFlowMinCons();
    if (minRow >= 0 && runSettings.getConsMdl() == 0) {
        milp.checkVectorIndex(minRow, milp.varsRHS().size(), "row", "the cash-flow minimum-consumption row of the MILP input file");
        milp.varsRHS()[static_cast<std::size_t>(minRow)] = 0.0;
    }
}

// Handles the first count penalty entries of the market. For each, the share of value lost by
// waiting goes into the matrix, and the objective value of the penalty column is passed with its
// sign turned to the linked activity. Indexes outside the template stop the run.
void agentF::copyCoefficientsTimePreferenceOfMarketSales(int count) {
    mpPrbl& t = milp.milpTemplate();
    const markt* market = services.market(milp.market());
    if (market == nullptr) return;
    const int rows = t.getNumRows();
    const int columns = t.getNumCols();
    auto refuse = [](const char* what, int value) {
        fail("Error in <agentF::copyCoefficientsTimePreferenceOfMarketSales>\nFound penalty %s %d\n", what,
                        value);
    };
    for (int k = 0; k < count; ++k) {
        const int row = market->getPenaltyLpRow(k);
        if (row < 0 || row >= rows) refuse("Lp row", row);
        const int column = market->getPenaltyLpCol(k);
        if (column < 0 || column >= columns) refuse("Lp col", column);
        const double d = market->getPenaltyDelay(k);
        // The discount lost over d periods: a preference of 0.1 and a delay of 2 give 1 - 1/1.21,
        // about 0.174. With no preference or no delay the penalty is 0.
        const double e = timePreference != 0.0 && d != 0.0 ? 1.0 - 1.0 / std::pow(1.0 + timePreference, d) : 0.0;
        t.putValueInMatrix(row, column, e);
        const int activity = market->getPenaltyLpActivity(k);
        if (activity < 0 || activity >= columns) refuse("activity", activity);
        // If the penalty column has an objective value of 12, the activity gets -12, so the
        // column's value must be in place before this call.
        t.setObjCoefficient(activity, -t.getObjCoefficient(column));
    }
}

// Covers the whole object catalogue, not just the objects the household owns.
void agentF::clearInvestmentColumns() {
    mpPrbl& t = milp.milpTemplate();
    const int activities = t.getNumNonZeroCols();
    for (const investmentObject& o : objectCatalogue()) {
        // The same column as the booking of the plan takes; its stored
        // elements are dropped (every row becomes 0).
        const int c = bookingColumnOfObject(o, activities, activities);
        t.clearColumnInMatrix(c);
    }
}
