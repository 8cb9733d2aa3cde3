// The farm household's one-line queries of its MILP template: each reaches
// the template of farm households of the household's market and passes the
// answer on unchanged, so that no other code of the household needs to know
// which template it uses.
#include <cstdio>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "milp/mpPrbl.h"
#include "utilities/NumericHelpers.h"

// Fetches the template anew through farmTemplate() on each call and forwards queries and changes
// to it. A missing template ends in fail, which is relied on not to return, so the methods below
// use the reference without a test of their own. The setters write into the template object itself
// and not into a copy held by the household, so later reads through these methods go to the
// changed object. Being const and yet returning a modifiable reference, the lookup serves both the
// const queries and the setters.
mpPrbl& agentF::milpTemplate() const {
    mpPrbl* t = farmTemplate();
    if (t == nullptr) {
        fail("Error: agentF[%d] has no MILP template of market[%d]\n", FarmsteadID, marketAccess);
    }
    return *t;
}

// Accepts 0 to size - 1. The word in what is printed twice, the second time with an "s" added, so
// it has to be a singular noun: "column" with index 12 and size 12 reports column 12 as outside
// the household's 12 columns, while index 11 passes.
void agentF::checkVectorIndex(int index, std::size_t size, const char* what, const char* source) const {
    if (index < 0 || static_cast<std::size_t>(index) >= size) {
        fail("Error: agentF[%d]: %s %d from %s lies outside the household's %d %ss\n", FarmsteadID, what,
                        index, source, static_cast<int>(size), what);
    }
}

namespace {
// Fixes the order for the six range queries below: first is numA, second is col0. Swapping them
// would still compile, as both are int.
std::pair<int, int> asPair(const ActivityRange& r) { return {r.numA, r.col0}; }
}  // namespace

int agentF::getNumberOfNonZeroColumns() const { return milpTemplate().getNumNonZeroCols(); }
int agentF::getTotalNumberOfRows() const { return milpTemplate().getNumRows(); }
int agentF::getColRemainingCash() const { return milpTemplate().getColRemainingCash(); }
int agentF::getRowLiquidityCapacity() const { return milpTemplate().getRowLiquidityCapacity(); }
int agentF::getRowLaborCapacity() const { return milpTemplate().getRowLaborCapacity(); }
int agentF::getFirstWaterRow() const { return milpTemplate().getRowWater(); }
// Passes on a -1 as it is; a caller that uses the result as an index has to test for it, as
// getCapCshInternal does.
int agentF::getRowCash() const { return milpTemplate().getRowCash(); }

// Returns the row two below the cash row in the numbering, so a cash row of 5 gives 7. The -1 must
// be caught before the addition, because it would otherwise become 1 and look like a valid row.
int agentF::getCapCshInternal() const {
    const int row = milpTemplate().getRowCash();
    if (row == -1) {
        fail("Invalid value returned in agentF::getCapCshInternal\nCheck capacity index in Lp input file\n");
    }
    return row + 2;
}

int agentF::getRowPerennialLabor() const { return milpTemplate().getRowPerennialLabor(); }
int agentF::getRowPerennialMachinery() const { return milpTemplate().getRowPerennialMachinery(); }
int agentF::getRowInvestmentSoilConstraint(int soilType) const {
    return milpTemplate().getRowInvestmentSoilConstraint(soilType);
}
int agentF::getCshSpans() const { return milpTemplate().getCshSpans(); }
int agentF::getLabSpans() const { return milpTemplate().getLabSpans(); }
int agentF::getFixLabor() const { return milpTemplate().getFixLabor(); }
int agentF::getNtrDmdR() const { return milpTemplate().getNtrDmdR(); }
int agentF::getRowCashFlowFixCost() const { return milpTemplate().getRowCashFlowFixCost(); }
int agentF::getRowCashFlowMinCons() const { return milpTemplate().getRowCashFlowMinCons(); }
int agentF::getRowCashFlowCoefficients() const { return milpTemplate().getRowCashFlowCoefficients(); }
std::pair<int, int> agentF::getCashOnf() const { return asPair(milpTemplate().getCashOnf()); }
std::pair<int, int> agentF::getCashOff() const { return asPair(milpTemplate().getCashOff()); }
std::pair<int, int> agentF::getTLabOnf() const { return asPair(milpTemplate().getTLabOnf()); }
std::pair<int, int> agentF::getTLabOff() const { return asPair(milpTemplate().getTLabOff()); }
std::pair<int, int> agentF::getPLabOnf() const { return asPair(milpTemplate().getPLabOnf()); }
std::pair<int, int> agentF::getPLabOff() const { return asPair(milpTemplate().getPLabOff()); }
// Turns the template's yes or no into 1 or 0 for callers that work with an int.
int agentF::hasIntegerOrSosSets() const { return milpTemplate().hasIntegerOrSosSets() ? 1 : 0; }

// The answer comes back in activity and nru, which go to the template by reference. Nothing is
// assigned to them here, so a caller should read them only after a result of true.
bool agentF::findTspcActivityOfColumn(int column, int& activity, int& nru) const {
    return milpTemplate().findTspcActivityOfColumn(column, activity, nru);
}
int agentF::getTspcColLP(int a, int m) const { return milpTemplate().getTspcColLP(a, m); }
int agentF::getTspcColOp(int a, int m) const { return milpTemplate().getTspcColOp(a, m); }
int agentF::getTspcTypCr(int a, int m) const { return milpTemplate().getTspcTypCr(a, m); }
int agentF::getTspcRoYLD(int a, int m) const { return milpTemplate().getTspcRoYLD(a, m); }
int agentF::getTspcRoYSM(int a, int m) const { return milpTemplate().getTspcRoYSM(a, m); }
int agentF::getStoverColumn(int activity) const { return milpTemplate().getStoverColumn(activity); }
int agentF::getManureColumn() const { return milpTemplate().getManureColumn(); }

double agentF::getValueInOrigMatrix(int row, int col) const { return milpTemplate().getValueInOrigMatrix(row, col); }
void agentF::setObjCoefficient(int col, double value) { milpTemplate().setObjCoefficient(col, value); }
double agentF::getObjCoefficient(int col) const { return milpTemplate().getObjCoefficient(col); }
void agentF::setRhsValue(int row, double value) { milpTemplate().setRhsValue(row, value); }
double agentF::getRhsValue(int row) const { return milpTemplate().getRhsValue(row); }
// Unlike the other setters, this one passes the value through round1 first, so the bound stored
// can differ slightly from the value given.
void agentF::setUpperBound(int col, double value) { milpTemplate().setUpperBound(col, round1(5, value)); }
void agentF::setRhsOfEqualityConstraint(int row, double value) {
    milpTemplate().setRhsOfEqualityConstraint(row, value);
}
void agentF::fixLaborBinaries(double femaleAdultLabor, double maleAdultLabor) {
    milpTemplate().fixLaborBinaries(femaleAdultLabor, maleAdultLabor);
}
// The template receives a bare pointer without a length, so umf must already hold a solution with
// an entry for each column the template reads. The same holds for the consumption mode.
void agentF::fixColumnsInMarketingMode() { milpTemplate().fixColumnsInMarketingMode(umf.data()); }
void agentF::fixColumnsInConsumptionMode() { milpTemplate().fixColumnsInConsumptionMode(umf.data()); }
// One count, Elems, goes with three bare pointers. idxR, idxC and matEls must therefore each hold
// at least Elems entries and be filled in step with one another.
void agentF::setActualYieldCoefficientsInMatrix() {
    milpTemplate().setValuesInMatrix(Elems, idxR.data(), idxC.data(), matEls.data());
}
void agentF::applyFineTuneParameters() { milpTemplate().applyFineTuneParameters(); }
