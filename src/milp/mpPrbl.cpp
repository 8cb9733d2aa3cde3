#include "milp/mpPrbl.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/MilpSolve.h"
#include "milp/SolverDriver.h"
#include "utilities/NumericHelpers.h"

int mpPrbl::templateCount = 0;
int mpPrbl::milpLoadCount = -1;
int mpPrbl::rowBlockSizes[3] = {0, -1, -1};
// The template's counters are the program-wide solve counters.
int& mpPrbl::numberOfLpsSolved = milpSolveCounters.numberOfLpsSolved;
int& mpPrbl::numberOfForcedSolutions = milpSolveCounters.numberOfForcedSolutions;
int& mpPrbl::numberOfCriticalFailures = milpSolveCounters.numberOfCriticalFailures;

namespace {
// Test flag under which writes outside the matrix are reported.
constexpr int kFlagLogWritesOutsideMatrix = 37;

std::size_t at(int i) { return static_cast<std::size_t>(i); }
}  // namespace

mpPrbl::mpPrbl(int agentTypeRowIn, int marketIndexIn, SolverDriver& driverIn)
    : agentTypeRow(agentTypeRowIn), marketIndex(marketIndexIn), driver(driverIn) {
    ++templateCount;
    driver.templateCreated();
}

mpPrbl::~mpPrbl() { releaseTemplateData(); }

// ---------------------------------------------------------------------------
// index checks

void mpPrbl::checkRow(int r, const char* operation) const {
    if (r < 0 || r >= nrows) {
        fail("Error in <mpPrbl::%s>: row index[%d] outside the MILP with %d rows\n", operation, r, nrows);
    }
}

void mpPrbl::checkColumn(int c, const char* operation) const {
    if (c < 0 || c >= ncols) {
        fail("Error in <mpPrbl::%s>: column index[%d] outside the MILP with %d columns\n", operation, c,
             ncols);
    }
}

bool mpPrbl::insideMatrix(int r, int c, const char* operation) const {
    if (r >= 0 && r < nrows && c >= 0 && c < ncols) return true;
    if (getTestFlag(kFlagLogWritesOutsideMatrix)) {
        setErrorMessage(
            "Warning in <mpPrbl::%s>: element[%d][%d] outside the MILP of %d rows and %d columns "
            "is ignored\n",
            operation, r, c, nrows, ncols);
        logMessage();
    }
    return false;
}

double mpPrbl::round5(double x) { return round1(5, x); }

// ---------------------------------------------------------------------------
// getters of the lists and tables

int mpPrbl::getRowInvestmentSoilConstraint(int i) const {
    if (i < 0 || i >= static_cast<int>(investmentSoilRows.size())) {
        fail(
            "Error in <mpPrbl::getRowInvestmentSoilConstraint>: index[%d] outside the %d "
            "investment soil rows\n",
            i, static_cast<int>(investmentSoilRows.size()));
    }
    return investmentSoilRows[at(i)];
}

int mpPrbl::getStoverColumn(int nru) const {
    if (nru < 0 || nru >= static_cast<int>(colStv.size())) {
        fail("Error in <mpPrbl::getStoverColumn>: NRU[%d] outside the %d stover columns\n", nru,
             static_cast<int>(colStv.size()));
    }
    return colStv[at(nru)];
}

const TspcActivity& mpPrbl::tspc(int activity, int nru) const {
    if (activity < 0 || activity >= numTspcActivities || nru < 0 || nru >= numTspcNrus) {
        fail(
            "Error in <mpPrbl::getTspc>: crop activity[%d] or NRU[%d] outside the TSPC table of "
            "%d activities and %d NRUs\n",
            activity, nru, numTspcActivities, numTspcNrus);
    }
    return actTSPC[at(activity * numTspcNrus + nru)];
}

namespace {
template <class T>
const T& tableEntry(const std::vector<T>& table, int i, const char* name) {
    if (i < 0 || i >= static_cast<int>(table.size())) {
        fail("Error in <mpPrbl>: entry[%d] outside the table '%s' of %d entries\n", i, name,
             static_cast<int>(table.size()));
    }
    return table[static_cast<std::size_t>(i)];
}
}  // namespace

const AgentAttributeToLP& mpPrbl::agentAttribute(int i) const {
    return tableEntry(agentAttributesToLP, i, "agentAttributesToLP");
}
const PlotCapacityConstraint& mpPrbl::plotCapacity(int i) const {
    return tableEntry(plotCapacityConstraints, i, "plotCapacityConstraints");
}
const RemDurationConstraint& mpPrbl::remDuration(int i) const {
    return tableEntry(remDurationConstraints, i, "remDurationConstraints");
}
const LandscapeAttributeToLP& mpPrbl::landscapeAttribute(int i) const {
    return tableEntry(landscapeAttributesToLP, i, "landscapeAttributesToLP");
}
const ChangingLpCoefficient& mpPrbl::getChangingLpCoefficient(int i) const {
    return tableEntry(changingLpCoefficients, i, "changingLpCoefficients");
}
const ConversionEE& mpPrbl::getConversionEE(int i) const {
    return tableEntry(conversionsEE, i, "conversionsEE");
}

int mpPrbl::getEquationType(int r) const {
    checkRow(r, "getEquationType");
    return etyp_p[at(r)];
}
double mpPrbl::getRange(int r) const {
    checkRow(r, "getRange");
    return rng_p[at(r)];
}
int mpPrbl::getVariableType(int c) const {
    checkColumn(c, "getVariableType");
    return vtyp_p[at(c)];
}

// ---------------------------------------------------------------------------
// allocation

void mpPrbl::allocateProblemArrays() {
    // -1 is the size of a file that gave none.
    if (nrows == -1 || ncols == -1) {
        fail("Error: Inconsistent matrix size\n");
    }
    // Any other size below 1 is refused by the matrix container with its
    // dimension message, before anything is sized with it.
    if (nrows < 1 || ncols < 1) {
        const MatrixDouble refused(nrows, ncols);  // stops the run
    }
    origMatrix = CoinPackedMatrix();
    origMatrix.setExtraGap(3.0);
    origMatrix.setDimensions(nrows, ncols);
    origObj.assign(at(ncols), 0.0);
    origRhs.assign(at(nrows), 0.0);
    drlo.assign(at(nrows), -1.0);
    drup.assign(at(nrows), -1.0);
    dclo.assign(at(ncols), -1.0);
    dcup.assign(at(ncols), -1.0);
    dobj.assign(at(ncols), -1.0);
    priorities.assign(at(ncols), 0);
    rng_p.assign(at(nrows), -1.0);
    vtyp_p.assign(at(ncols), -1);
    etyp_p.assign(at(nrows), -1);
    dataReleased = false;
}

void mpPrbl::buildQuadraticArrays() {
    const int nq = numQuadraticVariables;
    numQuadraticEntries = nq * nq;
    qrow_p.clear();
    qcol_p.clear();
    dqdg_p.clear();
    qrow_p.reserve(at(numQuadraticEntries));
    qcol_p.reserve(at(numQuadraticEntries));
    dqdg_p.reserve(at(numQuadraticEntries));
    for (int j = 0; j < nq; ++j) {
        for (int k = 0; k < nq; ++k) {
            qrow_p.push_back(quadraticColumns[at(j)]);
            qcol_p.push_back(quadraticColumns[at(k)]);
            dqdg_p.push_back(quadraticMatrix.getValue(j, k));
        }
    }
}

void mpPrbl::initializeSolverArrays(int a, double x) {
    std::fill(dobj.begin(), dobj.end(), x);
    std::fill(drlo.begin(), drlo.end(), x);
    std::fill(drup.begin(), drup.end(), x);
    std::fill(dclo.begin(), dclo.end(), x);
    std::fill(dcup.begin(), dcup.end(), x);
    rng_p.assign(at(nrows), x);
    vtyp_p.assign(at(ncols), a);
    etyp_p.assign(at(nrows), a);
    originalChanging();
    // No rows or columns are ever dropped, so the dropped lists stay empty.
    numDropR = 0;
    numDropC = 0;
}

void mpPrbl::releaseTemplateData() {
    if (dataReleased) return;
    dataReleased = true;
    closeUpdateLog();
    objRow.clear();
    origUpperBounds.clear();
    origLowerBounds.clear();
    upperBounds.clear();
    lowerBounds.clear();
    conversionsEE.clear();
    numberConversionEE = 0;
    changingLpCoefficients.clear();
    numberChangingLpCoefficients = 0;
    agentAttributesToLP.clear();
    numberAgentAttributesToLP = 0;
    landscapeAttributesToLP.clear();
    numberLandscapeAttributesToLP = 0;
    actTSPC.clear();
    tspcIndexNrus = -1;
    drlo.clear();
    drup.clear();
    dclo.clear();
    dcup.clear();
    dobj.clear();
    vtyp_p.clear();
    etyp_p.clear();
    rng_p.clear();
    qrow_p.clear();
    qcol_p.clear();
    dqdg_p.clear();
    quadraticColumns.clear();
    quadraticMatrix.clear();
    integerSets.clear();
    numIntegerSets = 0;
    sosSets.clear();
    numSos = 0;
    symphonyEngine.reset();
    cbcEngine.reset();
    forgetWorkingMatrixLayout();
    --templateCount;
    driver.templateReleased();
}

// ---------------------------------------------------------------------------
// single values

double mpPrbl::getValueInOrigMatrix(int r, int c) const {
    if (r < 0 || r >= nrows || c < 0 || c >= ncols) return 0.0;
    return origMatrix.getCoefficient(r, c);
}

// The value is rounded first, so a value too large for the rounding stops the
// run wherever it was to be written.
void mpPrbl::putValueInOrigMatrix(int r, int c, double x) {
    const double v = round5(x);
    if (!insideMatrix(r, c, "putValueInOrigMatrix")) return;
    originalChanging();
    origMatrix.modifyCoefficient(r, c, v);
}

double mpPrbl::getOrigObjCoefficient(int c) const {
    checkColumn(c, "getOrigObjCoefficient");
    return origObj[at(c)];
}
void mpPrbl::setOrigObjCoefficient(int c, double x) {
    checkColumn(c, "setOrigObjCoefficient");
    originalChanging();
    origObj[at(c)] = round5(x);
}
void mpPrbl::copyOrigObjCoefficients(double* target) const {
    std::copy(origObj.begin(), origObj.end(), target);
}
double mpPrbl::getOrigRhsValue(int r) const {
    checkRow(r, "getOrigRhsValue");
    return origRhs[at(r)];
}
void mpPrbl::setOrigRhsValue(int r, double x) {
    checkRow(r, "setOrigRhsValue");
    originalChanging();
    origRhs[at(r)] = round5(x);
}
void mpPrbl::copyOrigRhsValues(double* target) const {
    std::copy(origRhs.begin(), origRhs.end(), target);
}
double mpPrbl::getObjCoefficient(int c) const {
    checkColumn(c, "getObjCoefficient");
    return obj[at(c)];
}
void mpPrbl::setObjCoefficient(int c, double x) {
    checkColumn(c, "setObjCoefficient");
    obj[at(c)] = round5(x);
}
void mpPrbl::copyObjCoefficients(double* target) const { std::copy(obj.begin(), obj.end(), target); }
double mpPrbl::getRhsValue(int r) const {
    checkRow(r, "getRhsValue");
    return rhs[at(r)];
}
void mpPrbl::setRhsValue(int r, double x) {
    checkRow(r, "setRhsValue");
    rhs[at(r)] = round5(x);
    if (getSaveAllMilps()) logRhsValue(r, rhs[at(r)]);
}
void mpPrbl::copyRhsValues(double* target) const { std::copy(rhs.begin(), rhs.end(), target); }

void mpPrbl::setUpperBound(int c, double x) {
    checkColumn(c, "setUpperBound");
    upperBounds[at(c)] = x;
}
void mpPrbl::setOrigUpperBound(int c, double x) {
    checkColumn(c, "setOrigUpperBound");
    originalChanging();
    origUpperBounds[at(c)] = x;
}
void mpPrbl::setLowerBound(int c, double x) {
    checkColumn(c, "setLowerBound");
    lowerBounds[at(c)] = x;
}
void mpPrbl::setOrigLowerBound(int c, double x) {
    checkColumn(c, "setOrigLowerBound");
    originalChanging();
    origLowerBounds[at(c)] = x;
}
double mpPrbl::getUpperBound(int c) const {
    checkColumn(c, "getUpperBound");
    return upperBounds[at(c)];
}
double mpPrbl::getLowerBound(int c) const {
    checkColumn(c, "getLowerBound");
    return lowerBounds[at(c)];
}
double mpPrbl::getOrigUpperBound(int c) const {
    checkColumn(c, "getOrigUpperBound");
    return origUpperBounds[at(c)];
}
double mpPrbl::getOrigLowerBound(int c) const {
    checkColumn(c, "getOrigLowerBound");
    return origLowerBounds[at(c)];
}

void mpPrbl::setValueInOrigMatrix(int r, int c, double x) {
    if (r >= 0 && c >= 0)
        putValueInOrigMatrix(r, c, x);
    else if (c == -1)
        setOrigRhsValue(r, x);
    else if (r == -1)
        setOrigObjCoefficient(c, x);
    else if (r == -2)
        setOrigLowerBound(c, x);
    else if (r == -3)
        setOrigUpperBound(c, x);
    else {
        fail("Error: invalid column %d or row %d given to <setValueInOrigMatrix>\n", c, r);
    }
}

void mpPrbl::setValueInMatrix(int r, int c, double x) {
    if (r >= 0 && c >= 0)
        putValueInMatrix(r, c, x);
    else if (c == -1)
        setRhsValue(r, x);
    else if (r == -1)
        setObjCoefficient(c, x);
    else if (r == -2)
        setLowerBound(c, x);
    else if (r == -3)
        setUpperBound(c, x);
    else {
        fail("Error: invalid column '%d' or row '%d' given to <setValueInMatrix>\n", c, r);
    }
}

// ---------------------------------------------------------------------------
// bulk and mode operations

void mpPrbl::setObjCoefficients(const double* values, int from, int to) {
    if (from < to) {
        checkColumn(from, "setObjCoefficients");
        checkColumn(to - 1, "setObjCoefficients");
    }
    for (int c = from; c < to; ++c) obj[at(c)] = round5(values[c]);
}

void mpPrbl::fixLaborBinaries(double f, double m) {
    double femaY = 0, femaN = 0, maleY = 0, maleN = 0;
    if (f > 0 && m > 0) {
        femaY = 1;
        maleY = 1;
    } else if (f == 0 && m > 0) {
        femaN = 1;
        maleY = 1;
    } else if (f > 0 && m == 0) {
        femaY = 1;
        maleN = 1;
    } else {
        fail(
            "Error: Fixing of labor binaries failed\nAgent with zero adult labor\nCheck adult labor "
            "info in MILP input file\n");
    }
    const int columns[4] = {actFemaY, actFemaN, actMaleY, actMaleN};
    const double values[4] = {femaY, femaN, maleY, maleN};
    for (int k = 0; k < 4; ++k) {
        setUpperBound(columns[k], values[k]);
        setLowerBound(columns[k], values[k]);
    }
}

void mpPrbl::fixColumnsInConsumptionMode(const double* values) {
    const double p = getPrecisionFixedColumns();
    for (int c : fixedVarCons) {
        const double v = values[c];
        if (v > 1e-6) {
            upperBounds[at(c)] = v + p;
            lowerBounds[at(c)] = v - p;
        } else if (lowerBounds[at(c)] == 0.0 && v < 0.0) {
            upperBounds[at(c)] = 0.0;
            lowerBounds[at(c)] = 0.0;
        } else {
            upperBounds[at(c)] = v;
            lowerBounds[at(c)] = v;
        }
    }
}

void mpPrbl::fixColumnsInMarketingMode(const double* values) {
    const double p = getPrecisionFixedColumns();
    for (int c : fixedVarMark) {
        const double v = values[c];
        if (v > 1e-6) {
            upperBounds[at(c)] = v + p;
            lowerBounds[at(c)] = v - p;
        } else {
            upperBounds[at(c)] = v;
            lowerBounds[at(c)] = v;
        }
    }
}

void mpPrbl::setValuesInMatrix(int count, const int* rows, const int* columns,
                               const double* values) {
    const bool log = getSaveAllMilps();
    for (int k = 0; k < count; ++k) {
        if (rows[k] >= 0 && columns[k] >= 0) putValueInMatrix(rows[k], columns[k], values[k]);
        if (log) logMatrixCoefficient(rows[k], columns[k], values[k]);
    }
}

void mpPrbl::setRhsOfEqualityConstraint(int r, double x) {
    checkRow(r, "setRhsOfEqualityConstraint");
    if (etyp_p[at(r)] != 3 || rng_p[at(r)] != 0.0) {
        fail(
            "Error:  constraint[%d] cannot be set EE\nCheck type and range of equation in MILP "
            "input file\n",
            r);
    }
    setRhsValue(r, x);
}

void mpPrbl::setRhsFromBounds(double* target) {
    for (int r = 0; r < nnrows && r < nrows; ++r) {
        const double v = etyp_p[at(r)] == 2 ? drlo[at(r)] : drup[at(r)];
        target[r] = v;
        rhs[at(r)] = v;
    }
}

void mpPrbl::applyFineTuneParameters() {
    for (const FineTuneParameter& p : fineTune) putValueInMatrix(p.row, p.column, p.value);
}

void mpPrbl::removeFineTuneParameters() {
    for (const FineTuneParameter& p : fineTune) putValueInMatrix(p.row, p.column, p.previousValue);
}

bool mpPrbl::findTspcActivityOfColumn(int column, int& activity, int& nru) const {
    // The index holds, per MILP column, the last match of a search over the
    // activities and, inside, the NRUs (the highest activity, then the
    // highest NRU); it is built for the number of NRUs the settings give.
    const int nrus = numTspcNrus < getNumberNru() ? numTspcNrus : getNumberNru();
    if (tspcIndexNrus != nrus) {
        tspcIndex.clear();
        for (int a = 0; a < numTspcActivities; ++a) {
            for (int n = 0; n < nrus; ++n) {
                const int col = actTSPC[at(a * numTspcNrus + n)].colLP;
                if (col < 0) continue;
                if (at(col) >= tspcIndex.size()) tspcIndex.resize(at(col) + 1, {-1, -1});
                tspcIndex[at(col)] = {a, n};
            }
        }
        tspcIndexNrus = nrus;
    }
    if (column < 0 || at(column) >= tspcIndex.size() || tspcIndex[at(column)].first < 0) return false;
    activity = tspcIndex[at(column)].first;
    nru = tspcIndex[at(column)].second;
    return true;
}

// ---------------------------------------------------------------------------
// preparation and load

// The solver driver holds the choice and refuses numbers other than 1 and 2.
void mpPrbl::setDefaultSolver(int solver) { ::setDefaultSolver(solver); }

int mpPrbl::getDefaultSolver() { return ::getDefaultSolver(); }

void mpPrbl::copyModelWithDefaultSolver(int agentId, int catchmentId, int farmstead,
                                        const std::string& name) {
    copyModel(getDefaultSolver(), agentId, catchmentId, farmstead, name);
}

MilpEngine* mpPrbl::getEngine(int solver) const {
    if (solver == 1) return symphonyEngine.get();
    if (solver == 2) return cbcEngine.get();
    return nullptr;
}

MilpEngine& mpPrbl::engineFor(int solver) {
    std::unique_ptr<MilpEngine>& slot = solver == 1 ? symphonyEngine : cbcEngine;
    if (!slot) {
        slot = driver.createEngine(solver);
        if (!slot) {
            fail("Error in <AgentMipProblem::loadModel>: No engine registered for solver[%d]\n", solver);
        }
    }
    return *slot;
}

std::string mpPrbl::preLoadedDumpName(int farmstead, const char* suffix) const {
    std::string stem = suffix;
    stem += (getExportNonZeroOnly() || noBlocks != 0) ? ".mpx" : ".mip";
    return milpTestFileName(farmstead, problemName, stem.c_str());
}

void mpPrbl::loadModel(int solver, int agentId, int catchmentId, int farmstead, bool maximise, bool quadratic,
                       bool noDump) {
    ++milpLoadCount;
    if (!noDump && isMilpSavedForInspection(farmstead)) {
        closeUpdateLog();
        const std::string path = preLoadedDumpName(farmstead, "");
        writeSolverProblemToFile(path, true);
        setErrorMessage(
            "          \t    Info: Debugging MILP of agent[%d][%d] with farmstead[%d]\n          \t"
            "    Saved pre-loaded problem to\n          \t    %s",
            catchmentId, agentId, farmstead, path.c_str());
        logMessage();
    }
    const MilpEngineKind* kind = SolverDriver::engineKind(solver);
    if (kind == nullptr) refuseMilpSolver("loadModel", solver);
    if (quadratic) {
        fail("%s", kind->quadraticRefusal);
    }
    checkNumbersForEngine(kind->infinity, farmstead);
    engineFor(solver).loadModel(*this, agentId, catchmentId, farmstead, maximise);
}

void mpPrbl::loadModelWithDefaultSolver(int agentId, int catchmentId, int farmstead, bool maximise,
                                        bool quadratic, bool noDump) {
    loadModel(getDefaultSolver(), agentId, catchmentId, farmstead, maximise, quadratic, noDump);
}
