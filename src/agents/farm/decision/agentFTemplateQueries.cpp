// The farm household's one-line queries of its MILP template: each reaches,
// through the household's MILP link, the template of farm households of the
// household's market and passes the answer on unchanged.
#include <cstdio>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "milp/mpPrbl.h"
#include "utilities/NumericHelpers.h"

namespace {
// Fixes the order the six range getters below rely on: numA comes first and col0 second. Both are
// plain ints, so swapping them would compile without a complaint and mislead every reader of the
// pairs.
std::pair<int, int> asPair(const ActivityRange& r) { return {r.numA, r.col0}; }
}  // namespace

int agentF::getNumberOfNonZeroColumns() const { return milp.milpTemplate().getNumNonZeroCols(); }
int agentF::getTotalNumberOfRows() const { return milp.milpTemplate().getNumRows(); }
int agentF::getColRemainingCash() const { return milp.milpTemplate().getColRemainingCash(); }
int agentF::getRowLiquidityCapacity() const { return milp.milpTemplate().getRowLiquidityCapacity(); }
int agentF::getRowLaborCapacity() const { return milp.milpTemplate().getRowLaborCapacity(); }
// The row of the first irrigation month. getShadowPriceOfWater adds the month to it, so with a
// first row of 40 month 3 is read from row 43.
int agentF::getFirstWaterRow() const { return milp.milpTemplate().getRowWater(); }
// Passes a possible -1 on to the caller, whereas getCapCshInternal stops on it; whoever uses this
// value as an index has to test it first.
int agentF::getRowCash() const { return milp.milpTemplate().getRowCash(); }

// Derives its row from the cash row instead of asking the template for it, so it depends on the
// wanted row lying two places after the cash row in the LP input.
int agentF::getCapCshInternal() const {
    const int row = milp.milpTemplate().getRowCash();
    // The test has to precede the shift: a missing row, -1, would otherwise become 1, which looks
    // like a valid row index.
    if (row == -1) {
        fail("Invalid value returned in agentF::getCapCshInternal\nCheck capacity index in Lp input file\n");
    }
    // With the cash row at 7 the result is 9.
    return row + 2;
}

int agentF::getRowPerennialLabor() const { return milp.milpTemplate().getRowPerennialLabor(); }
int agentF::getRowPerennialMachinery() const { return milp.milpTemplate().getRowPerennialMachinery(); }
int agentF::getRowInvestmentSoilConstraint(int soilType) const {
    return milp.milpTemplate().getRowInvestmentSoilConstraint(soilType);
}
int agentF::getCshSpans() const { return milp.milpTemplate().getCshSpans(); }
int agentF::getLabSpans() const { return milp.milpTemplate().getLabSpans(); }
int agentF::getFixLabor() const { return milp.milpTemplate().getFixLabor(); }
int agentF::getNtrDmdR() const { return milp.milpTemplate().getNtrDmdR(); }
int agentF::getRowCashFlowFixCost() const { return milp.milpTemplate().getRowCashFlowFixCost(); }
int agentF::getRowCashFlowMinCons() const { return milp.milpTemplate().getRowCashFlowMinCons(); }
int agentF::getRowCashFlowCoefficients() const { return milp.milpTemplate().getRowCashFlowCoefficients(); }
// The template answers the cash and labor ranges as an ActivityRange; asPair turns each into a
// pair, so callers of the household don't need that type.
std::pair<int, int> agentF::getCashOnf() const { return asPair(milp.milpTemplate().getCashOnf()); }
std::pair<int, int> agentF::getCashOff() const { return asPair(milp.milpTemplate().getCashOff()); }
std::pair<int, int> agentF::getTLabOnf() const { return asPair(milp.milpTemplate().getTLabOnf()); }
std::pair<int, int> agentF::getTLabOff() const { return asPair(milp.milpTemplate().getTLabOff()); }
std::pair<int, int> agentF::getPLabOnf() const { return asPair(milp.milpTemplate().getPLabOnf()); }
std::pair<int, int> agentF::getPLabOff() const { return asPair(milp.milpTemplate().getPLabOff()); }
// Turns the template's bool into the 1 or 0 that the int interface promises.
int agentF::hasIntegerOrSosSets() const { return milp.milpTemplate().hasIntegerOrSosSets() ? 1 : 0; }

// Both references go straight to the template, so what it writes there reaches the caller; the
// returned bool tells whether the column was found.
bool agentF::findTspcActivityOfColumn(int column, int& activity, int& nru) const {
    return milp.milpTemplate().findTspcActivityOfColumn(column, activity, nru);
}
// In this group of queries the activity a comes before m. Both are ints, so exchanged arguments
// are not caught by the compiler.
int agentF::getTspcColLP(int a, int m) const { return milp.milpTemplate().getTspcColLP(a, m); }
int agentF::getTspcColOp(int a, int m) const { return milp.milpTemplate().getTspcColOp(a, m); }
int agentF::getTspcTypCr(int a, int m) const { return milp.milpTemplate().getTspcTypCr(a, m); }
int agentF::getTspcRoYLD(int a, int m) const { return milp.milpTemplate().getTspcRoYLD(a, m); }
int agentF::getTspcRoYSM(int a, int m) const { return milp.milpTemplate().getTspcRoYSM(a, m); }
int agentF::getStoverColumn(int activity) const { return milp.milpTemplate().getStoverColumn(activity); }
int agentF::getManureColumn() const { return milp.milpTemplate().getManureColumn(); }

double agentF::getValueInOrigMatrix(int row, int col) const {
    return milp.milpTemplate().getValueInOrigMatrix(row, col);
}
// The setters write to the template behind the link and not to a field of the household. A change
// meant for one trial solve therefore has to be undone by the code that made it.
void agentF::setObjCoefficient(int col, double value) { milp.milpTemplate().setObjCoefficient(col, value); }
double agentF::getObjCoefficient(int col) const { return milp.milpTemplate().getObjCoefficient(col); }
void agentF::setRhsValue(int row, double value) { milp.milpTemplate().setRhsValue(row, value); }
double agentF::getRhsValue(int row) const { return milp.milpTemplate().getRhsValue(row); }
// Unlike the other setters here, this one alters its value on the way: round1 is applied first, so
// a bound read back from the template can differ slightly from the one given.
void agentF::setUpperBound(int col, double value) { milp.milpTemplate().setUpperBound(col, round1(5, value)); }
void agentF::setRhsOfEqualityConstraint(int row, double value) {
    milp.milpTemplate().setRhsOfEqualityConstraint(row, value);
}
// Female labor comes first, male labor second; both are doubles, so the order is the caller's
// responsibility.
void agentF::fixLaborBinaries(double femaleAdultLabor, double maleAdultLabor) {
    milp.milpTemplate().fixLaborBinaries(femaleAdultLabor, maleAdultLabor);
}
// This call and the next two go to the MILP link itself, not to the template behind it, so their
// work is done at the level of the household's link. applyFineTuneParameters goes to the template
// again.
void agentF::fixColumnsInMarketingMode() { milp.fixColumnsInMarketingMode(); }
void agentF::fixColumnsInConsumptionMode() { milp.fixColumnsInConsumptionMode(); }
void agentF::setActualYieldCoefficientsInMatrix() { milp.setActualYieldCoefficientsInMatrix(); }
void agentF::applyFineTuneParameters() { milp.milpTemplate().applyFineTuneParameters(); }
