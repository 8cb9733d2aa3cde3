// Livestock in the farm household's copy modes: the coefficients of animals
// bought at purchase age, the herd's expected coefficients in the investment
// problem, its actual and expected coefficients in the production problem, and
// in both problems the right-hand sides of the herd rows (the animals held, in
// all and by age). The rows and columns of every livestock type
// come from the livestock types table; the coefficients from the herd.
#include <string>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "households/ls_list.h"
#include "households/lsfarm.h"
#include "milp/mpPrbl.h"
#include "population/investmentObject.h"
#include "utilities/MatrixDouble.h"
#include "utilities/TimeHandler.h"

namespace {

// The coefficient vectors of one livestock type, each set to 0 (a vector of
// no entries stays empty).
struct LivestockCoefficients {
    MatrixDouble offspring, products, internal, cash, land, labour, weight;

    LivestockCoefficients(const lsfarm& types, int cashSpans, int labourSpans, int soilTypes) {
        size(offspring, 1);
        size(products, types.getNumLsProds());
        size(internal, types.getNumLsInPrd());
        size(cash, cashSpans);
        size(land, soilTypes);
        size(labour, labourSpans);
        size(weight, 1);
    }
    static void size(MatrixDouble& m, int n) {
        if (n > 0)
            m.resizeAndFill(n, 1, 0.0);
        else
            m.clear();
    }
    void reset() {
        for (MatrixDouble* m : {&offspring, &products, &internal, &cash, &land, &labour, &weight})
            if (m->rows() > 0) m->fill(0.0);
    }
};

// A row or column of the livestock types table; -1 stops the run naming it.
int checked(int index, int farmstead, const char* name, int lsID) {
    if (index == -1) {
        fail("Error: Agent[%d] cannot retrieve '%s' for livestock[%d]\n", farmstead, name, lsID);
    }
    return index;
}

// entry (row + rowShift, column + columnShift) := x, the row looked up before
// the column.
void put(mpPrbl& t, int farmstead, int lsID, int row, const char* rowName, int column, const char* columnName, double x,
         int rowShift = 0, int columnShift = 0) {
    const int r = checked(row, farmstead, rowName, lsID);
    const int c = checked(column, farmstead, columnName, lsID);
    t.putValueInMatrix(r + rowShift, c + columnShift, x);
}

// The row and column of entry k of one coefficient block of a livestock type.
using BlockIndex = int (lsfarm::*)(int, int) const;

// Every non-zero entry x_k of a coefficient vector: entry (row_k + rowShift,
// column_k + columnShift) := sign * x_k, rows and columns from the block.
void putVector(mpPrbl& t, const lsfarm& types, int farmstead, int lsID, const MatrixDouble& v, BlockIndex row,
               const char* rowName, BlockIndex column, const char* columnName, double sign, int rowShift = 0,
               int columnShift = 0) {
    for (int k = 0; k < v.rows(); ++k) {
        const double x = v.getValue(k, 0);
        if (x == 0.0) continue;
        put(t, farmstead, lsID, (types.*row)(lsID, k), rowName, (types.*column)(lsID, k), columnName, sign * x,
            rowShift, columnShift);
    }
}

// The right-hand sides of the herd rows: per type held, the row above its
// first herd row with all its units, then one row per age with the units of
// that age (column 0 the row, column 1 the value).
MatrixDouble herdRightHandSides(ls_list& herd) {
    MatrixDouble unitsPerType;
    MatrixDouble rhs;
    herd.initHerd(unitsPerType, rhs);
    return rhs;
}

}  // namespace

void agentF::copyPurchasedLivestock(const investmentObject& o, double equity, double equityInterest, double annual) {
    const lsfarm& types = *services.livestockTypes();
    const int lsID = o.objectID;
    if (types.getPurchaseAge(lsID) >= types.getLifespan(lsID)) return;
    mpPrbl& t = milp.milpTemplate();
    const int cshSpans = getCshSpans();
    if (cshSpans < 1) {
        fail("Error: Agent[%d] can buy livestock[%d] but the MILP has no cash span\n", FarmsteadID, lsID);
    }
    LivestockCoefficients v(types, cshSpans, getLabSpans(), runSettings.getTypen());
    herd.getCoefficientsOfPurchasedLivestock(lsID, mixedRate(), v.products, v.internal, v.cash, v.land, v.labour,
                                             v.weight);
    const int fst = FarmsteadID;
    putVector(t, types, fst, lsID, v.products, &lsfarm::getLpRowOfProduct, "PrdRow", &lsfarm::getLpColOfProduct,
              "PrdCol", -1.0, 0, -1);
    putVector(t, types, fst, lsID, v.internal, &lsfarm::getLpRowOfInternalProduct, "IntRow",
              &lsfarm::getLpColOfInternalProduct, "IntCol", -1.0, 0, -1);
    double cashSum = 0.0;
    for (int k = 0; k < v.cash.rows(); ++k) cashSum += v.cash.getValue(k, 0);
    const int rowCash = checked(getRowCash(), fst, "CashRow", lsID);
    const int cc = checked(types.getLpColOfCashSpan(lsID, 0), fst, "CashCol", lsID);
    t.putValueInMatrix(rowCash - 1, cc - 1, equity);
    if (runSettings.getSpeclMdl() != 4) {
        t.putValueInMatrix(rowCash, cc - 1, equityInterest / cshSpans + cashSum);
        t.putValueInMatrix(rowCash + 1, cc - 1, -cashSum);
    }
    putVector(t, types, fst, lsID, v.land, &lsfarm::getLpRowOfLand, "LandRow", &lsfarm::getLpColOfLand, "LandCol", 1.0,
              0, -1);
    putVector(t, types, fst, lsID, v.labour, &lsfarm::getLpRowOfLaborSpan, "LaborRow", &lsfarm::getLpColOfLaborSpan,
              "LaborCol", 1.0, 0, -1);
    put(t, fst, lsID, types.getLpRowOfWeight(lsID), "WeightRow", types.getLpColOfWeight(lsID), "WeightCol",
        -v.weight.getValue(0, 0), 0, -1);
    t.setObjCoefficient(o.LpActivity - 1, -(annual + cashSum));
}

void agentF::copyHerdInvMode() {
    const lsfarm* table = services.livestockTypes();
    if (table == nullptr) return;
    const lsfarm& types = *table;
    mpPrbl& t = milp.milpTemplate();
    const int cshSpans = getCshSpans();
    const int labSpans = getLabSpans();
    const double rate = mixedRate();
    const bool cashEntries = runSettings.getSpeclMdl() != 4;
    const int fst = FarmsteadID;
    LivestockCoefficients v(types, cshSpans, labSpans, runSettings.getTypen());
    for (int i = 0; i < types.getNumTypes(); ++i) {
        const int lsID = types.getLsIdOfType(i);
        if (herd.countUnitsOfType(lsID) == 0) continue;
        v.reset();
        herd.makeExpLivestockCoefficients(cshSpans, labSpans, lsID, rate, v.offspring, v.products, v.internal, v.cash,
                                          v.land, v.labour, v.weight);
        const int offsRow = types.getLpRowOfOffspring(lsID);
        if (offsRow == -1) {
            fail("Error: Agent[%d]cannot retrieve 'OffsRow' for livestock[%d]\n", fst, lsID);
        }
        t.putValueInMatrix(offsRow, checked(types.getLpColOfOffspring(lsID), fst, "OffsCol", lsID),
                           -v.offspring.getValue(0, 0));
        putVector(t, types, fst, lsID, v.products, &lsfarm::getLpRowOfProduct, "PrdRow", &lsfarm::getLpColOfProduct,
                  "PrdCol", -1.0);
        putVector(t, types, fst, lsID, v.internal, &lsfarm::getLpRowOfInternalProduct, "IntRow",
                  &lsfarm::getLpColOfInternalProduct, "IntCol", -1.0);
        double cashSum = 0.0;
        for (int k = 0; k < v.cash.rows(); ++k) cashSum += v.cash.getValue(k, 0);
        const int cashRow = checked(types.getLpRowOfCashSpan(lsID, 0), fst, "CashRow", lsID);
        const int cashCol = checked(types.getLpColOfCashSpan(lsID, 0), fst, "CashCol", lsID);
        if (cashEntries) {
            t.putValueInMatrix(cashRow, cashCol, cashSum);
            t.putValueInMatrix(cashRow + 1, cashCol, -cashSum);
        }
        putVector(t, types, fst, lsID, v.land, &lsfarm::getLpRowOfLand, "LandRow", &lsfarm::getLpColOfLand, "LandCol",
                  1.0);
        putVector(t, types, fst, lsID, v.labour, &lsfarm::getLpRowOfLaborSpan, "LaborRow", &lsfarm::getLpColOfLaborSpan,
                  "LaborCol", 1.0);
        put(t, fst, lsID, types.getLpRowOfWeight(lsID), "WeightRow", types.getLpColOfWeight(lsID), "WeightCol",
            -v.weight.getValue(0, 0));
        if (cashSum != 0.0) t.setObjCoefficient(cashCol, -cashSum);
    }

    // The animals held bound the herd rows as in the production problem, so
    // that the plan keeps the herd it has and buys only the animals it wants
    // beyond it: without them the herd row (kept plus sold = held) would hold
    // no animal. The household's right-hand sides stay as they are; the
    // production copy sets them from the herd after the purchases are booked.
    const MatrixDouble lsRHS = herdRightHandSides(herd);
    for (int r = 0; r < lsRHS.rows(); ++r) t.setRhsValue(static_cast<int>(lsRHS.getValue(r, 0)), lsRHS.getValue(r, 1));
}

void agentF::copyHerdPrdMode() {
    const lsfarm* table = services.livestockTypes();
    if (table == nullptr) return;
    const lsfarm& types = *table;
    mpPrbl& t = milp.milpTemplate();
    const int cshSpans = getCshSpans();
    const int labSpans = getLabSpans();
    const bool cashEntries = runSettings.getSpeclMdl() != 4;
    const int fst = FarmsteadID;
    LivestockCoefficients v(types, cshSpans, labSpans, runSettings.getTypen());

    // This year's coefficients of the animals held.
    for (int i = 0; i < types.getNumTypes(); ++i) {
        const int lsID = types.getLsIdOfType(i);
        if (herd.countUnitsOfType(lsID) == 0) continue;
        v.reset();
        herd.makeActLivestockCoefficients(cshSpans, labSpans, lsID, v.products, v.internal, v.cash, v.land, v.labour,
                                          v.weight);
        putVector(t, types, fst, lsID, v.products, &lsfarm::getLpRowOfProduct, "PrdRow", &lsfarm::getLpColOfProduct,
                  "PrdCol", -1.0);
        putVector(t, types, fst, lsID, v.internal, &lsfarm::getLpRowOfInternalProduct, "IntRow",
                  &lsfarm::getLpColOfInternalProduct, "IntCol", -1.0);
        double cashSum = 0.0;
        for (int k = 0; k < v.cash.rows(); ++k) {
            const double x = v.cash.getValue(k, 0);
            if (x == 0.0) continue;
            const int row = checked(types.getLpRowOfCashSpan(lsID, k), fst, "CashRow", lsID);
            const int col = checked(types.getLpColOfCashSpan(lsID, k), fst, "CashCol", lsID);
            if (cashEntries) {
                t.putValueInMatrix(row, col, x);
                t.putValueInMatrix(row + 1, col, -x);
            }
            cashSum += x;
        }
        putVector(t, types, fst, lsID, v.land, &lsfarm::getLpRowOfLand, "LandRow", &lsfarm::getLpColOfLand, "LandCol",
                  1.0);
        putVector(t, types, fst, lsID, v.labour, &lsfarm::getLpRowOfLaborSpan, "LaborRow", &lsfarm::getLpColOfLaborSpan,
                  "LaborCol", 1.0);
        // The year's costs of the herd kept, for the plan and for the
        // accounts that value it.
        if (cashSum != 0.0)
            milp.setPlanObjectiveCoefficient(checked(types.getLpColOfCashSpan(lsID, 0), fst, "CashCol", lsID),
                                             -cashSum);
    }

    // Their expected coefficients over the rest of their life, one row down.
    const double rate = mixedRate();
    for (int i = 0; i < types.getNumTypes(); ++i) {
        const int lsID = types.getLsIdOfType(i);
        if (herd.countUnitsOfType(lsID) == 0) continue;
        v.reset();
        herd.makeExpLivestockCoefficients(cshSpans, labSpans, lsID, rate, v.offspring, v.products, v.internal, v.cash,
                                          v.land, v.labour, v.weight);
        put(t, fst, lsID, types.getLpRowOfOffspring(lsID), "OffsRow", types.getLpColOfOffspring(lsID), "OffsCol",
            -v.offspring.getValue(0, 0), 1, 0);
        putVector(t, types, fst, lsID, v.products, &lsfarm::getLpRowOfProduct, "PrdRow", &lsfarm::getLpColOfProduct,
                  "PrdCol", -1.0, 1, 0);
        put(t, fst, lsID, types.getLpRowOfWeight(lsID), "WeightRow", types.getLpColOfWeight(lsID), "WeightCol",
            -v.weight.getValue(0, 0), 1, 0);
    }

    // The herd's units by type and age bound its rows.
    const MatrixDouble lsRHS = herdRightHandSides(herd);
    if (runSettings.isMilpToSave(FarmsteadID))
        lsRHS.writeToFile(formatText("%s/out/test/%s%d_%dLivestockRHS%d.tst", runSettings.getOUTDIR().c_str(),
                                     runSettings.getSimulationName().c_str(),
                                     services.runCalendar().getCurrentModelPeriod(), FarmsteadID,
                                     milp.milpFileNumber()));
    for (int r = 0; r < lsRHS.rows(); ++r) {
        const int row = static_cast<int>(lsRHS.getValue(r, 0));
        const double x = lsRHS.getValue(r, 1);
        t.setRhsValue(row, x);
        milp.setRhsEntry(row, x, "herd");
    }
}
