/*
 * Holds one MILP template of the farm model as an original read from file, a working copy that an
 * agent changes, and the prepared arrays a solver engine is given. A read fills the original and
 * resets the working copy from it; setters then change one or the other, and loadModel checks the
 * prepared numbers and passes them to an engine created at first use. Matrix coefficients,
 * objective and right-hand sides are rounded on their way in, bounds are stored as given. A bad
 * row or column index ends the run, except for matrix elements, where it is passed over. Template
 * and load counts belong to the run context.
 */
#include "milp/mpPrbl.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/NumberText.h"
#include "base/RunContext.h"
#include "base/SettingsHandler.h"
#include "milp/MilpFileReader.h"
#include "milp/MilpSolve.h"
#include "milp/SolverDriver.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"

// The templates' counts of a run, kept in its run context.
struct MilpTemplateCounts {
    int templates = 0;
    // Starts at -1, so the first increment gives 0 and the count can serve as a number from zero.
    int milpLoads = -1;
    int rowBlockSizes[3] = {0, -1, -1};
};

namespace {
// Looks the counts up in the current run context at every call, so a reference taken from an
// accessor below belongs to the run that was current then.
MilpTemplateCounts& counts() { return currentRunContext().milpTemplates.made(); }
}  // namespace

int& mpPrblCounts::templates() { return counts().templates; }
int& mpPrblCounts::milpLoads() { return counts().milpLoads; }
int* mpPrblCounts::rowBlockSizes() { return counts().rowBlockSizes; }
// The template's solve counters are the run's solve counters.
int& mpPrblCounts::lpsSolved() { return milpSolveCounters.numberOfLpsSolved; }
int& mpPrblCounts::forcedSolutions() { return milpSolveCounters.numberOfForcedSolutions; }
int& mpPrblCounts::criticalFailures() { return milpSolveCounters.numberOfCriticalFailures; }

namespace {
// Test flag under which writes outside the matrix are reported.
constexpr int kFlagLogWritesOutsideMatrix = 37;

// A negative index would turn into a huge position here, so the index has to be checked before it
// is converted.
std::size_t at(int i) { return static_cast<std::size_t>(i); }
}  // namespace

mpPrbl::mpPrbl(const SettingsHandler& runSettingsIn, const TimeHandler& calendarIn, int agentTypeRowIn,
               int marketIndexIn, SolverDriver& driverIn)
    : runSettings(runSettingsIn),
      calendar(calendarIn),
      agentTypeRow(agentTypeRowIn),
      marketIndex(marketIndexIn),
      driver(driverIn) {
    // releaseTemplateData takes back both steps, the count and the notice to the driver, so
    // whatever is added here needs its counterpart there.
    ++templateCount;
    driver.templateCreated();
}

// Does nothing more when releaseTemplateData was already called, because dataReleased stops the
// second pass.
mpPrbl::~mpPrbl() { releaseTemplateData(); }

int mpPrbl::numberOfNrus() const { return runSettings.getNumberNru(); }

// ---------------------------------------------------------------------------
// index checks

void mpPrbl::checkRow(int r, const char* operation) const {
    // Valid rows run from 0 to nrows - 1: with 5 rows, row 5 already ends the run. The size is the
    // original's, and the working copy's accessors rely on it as well.
    if (r < 0 || r >= model_.nrows) {
        fail("Error in <mpPrbl::%s>: row index[%d] outside the MILP with %d rows\nThe MILP is that of %s\n", operation,
             r, model_.nrows, fileName.c_str());
    }
}

void mpPrbl::checkColumn(int c, const char* operation) const {
    if (c < 0 || c >= model_.ncols) {
        fail("Error in <mpPrbl::%s>: column index[%d] outside the MILP with %d columns\nThe MILP is that of %s\n",
             operation, c, model_.ncols, fileName.c_str());
    }
}

// Tells the caller whether to go on with a matrix element. Unlike checkRow and checkColumn it lets
// the run continue: the element is passed over, and a warning appears only under the test flag.
bool mpPrbl::insideMatrix(int r, int c, const char* operation) const {
    if (r >= 0 && r < model_.nrows && c >= 0 && c < model_.ncols) return true;
    if (runSettings.getTestFlag(kFlagLogWritesOutsideMatrix)) {
        warn(
            "Warning in <mpPrbl::%s>: element[%d][%d] outside the MILP of %d rows and %d columns "
            "is ignored\n",
            operation, r, c, model_.nrows, model_.ncols);
    }
    return false;
}

// Rounds a coefficient, objective or right-hand side value with round1 at precision 5. The other
// arguments only serve the message: index is a row for coefficients and right-hand sides but a
// column for the objective, and column is used for coefficients alone.
double mpPrbl::round5(double x, ValuePlace place, bool original, int index, int column) const {
    // round1 stops the run above this value; the template says first where
    // the value was to go.
    constexpr double kLargestRoundedValue = 1e9;
    if (x > kLargestRoundedValue) {
        std::string where;
        switch (place) {
            case ValuePlace::Coefficient:
                where = formatText("the coefficient in row %d, column %d", index, column);
                break;
            case ValuePlace::Objective: where = formatText("the objective coefficient of column %d", index); break;
            case ValuePlace::RightHandSide: where = formatText("the right-hand side of row %d", index); break;
        }
        fail(
            "Error: floating point too large for 'round1'\nprec[%d] y[%f]\n%s: %s%s is to be %s; values written "
            "into a MILP are rounded only up to 1e9\nCheck the inputs that set it\n",
            5, x, fileName.c_str(), where.c_str(), original ? " of the original" : "", shortestText(x).c_str());
    }
    return round1(5, x);
}

// ---------------------------------------------------------------------------
// MILP input file

void mpPrbl::checkMilpScan(int scanResult, const char* label) const { ::checkMilpScan(scanResult, label, fileName); }

// Replaces the whole template by the contents of a file. The old layout of the working matrix is
// dropped first, since it was made for the former original, and the prepared arrays are sized only
// after the new model has been moved in, because they take its row and column counts.
void mpPrbl::LP_readInputFromFile(const std::string& name, int kind) {
    working_.forgetLayout();
    fileName = name;
    MilpFileContents read = readMilpFile(runSettings, name, kind);
    model_ = std::move(read.model);
    layout_ = std::move(read.layout);
    prepared_.allocate(model_.nrows, model_.ncols);
    dataReleased = false;
    // After a read the first block spans all rows, and -1 marks the other two as not set.
    rowBlockSizes[0] = model_.nrows;
    rowBlockSizes[1] = -1;
    rowBlockSizes[2] = -1;
    // The working copy starts as the original, but with the column bounds
    // the file gives after the right-hand sides still unset (-1): agents
    // reset the working copy before every use.
    resetToOrigMatrix();
    working_.upperBounds.assign(static_cast<std::size_t>(model_.ncols), -1.0);
    working_.lowerBounds.assign(static_cast<std::size_t>(model_.ncols), -1.0);
    originalChanging();

    numberOfLpsSolved = 0;
    numberOfForcedSolutions = 0;
    numberOfCriticalFailures = 0;
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        std::printf(" Test1  --> :  Writing MILP to file: \n");
        // The kind becomes part of the file name: kind 2 is written to MILP2.tst under out/test of
        // the output folder.
        LP_writeInputIntoFile(runSettings.getOUTDIR() + "/out/test/MILP" + std::to_string(kind) + ".tst", kind);
    }
}

// ---------------------------------------------------------------------------
// row and column types

int mpPrbl::getEquationType(int r) const {
    checkRow(r, "getEquationType");
    return model_.etyp_p[at(r)];
}
double mpPrbl::getRange(int r) const {
    checkRow(r, "getRange");
    return model_.rng_p[at(r)];
}
int mpPrbl::getVariableType(int c) const {
    checkColumn(c, "getVariableType");
    return model_.vtyp_p[at(c)];
}

// ---------------------------------------------------------------------------
// allocation

void mpPrbl::allocateProblemArrays() {
    // The row and column counts in model_ must be set before this call, as the prepared arrays are
    // sized from them.
    model_.allocate();
    prepared_.allocate(model_.nrows, model_.ncols);
    dataReleased = false;
}

void mpPrbl::buildQuadraticArrays() { model_.buildQuadraticArrays(); }

// Gives every range and the prepared arrays the value x, and every variable and equation type the
// value a. The ranges and types are also brought to the current row and column counts.
void mpPrbl::initializeSolverArrays(int a, double x) {
    prepared_.fill(x);
    model_.rng_p.assign(at(model_.nrows), x);
    model_.vtyp_p.assign(at(model_.ncols), a);
    model_.etyp_p.assign(at(model_.nrows), a);
    originalChanging();
}

// Frees the template's data and both engines, at most once until a read or an allocation sets
// dataReleased back to false. Without that guard, an explicit release followed by the destructor
// would lower the template count twice and notify the driver twice.
void mpPrbl::releaseTemplateData() {
    if (dataReleased) return;
    dataReleased = true;
    closeUpdateLog();
    model_.release();
    working_.upperBounds.clear();
    working_.lowerBounds.clear();
    layout_.release();
    prepared_.release();
    symphonyEngine.reset();
    cbcEngine.reset();
    working_.forgetLayout();
    --templateCount;
    driver.templateReleased();
}

// ---------------------------------------------------------------------------
// single values

double mpPrbl::getValueInOrigMatrix(int r, int c) const {
    // An index outside the matrix reads as 0.0, the same answer as for an element that is not
    // stored, so a caller cannot tell the two apart.
    if (r < 0 || r >= model_.nrows || c < 0 || c >= model_.ncols) return 0.0;
    return model_.matrix.getCoefficient(r, c);
}

// The value is rounded first, so a value too large for the rounding stops the
// run wherever it was to be written.
void mpPrbl::putValueInOrigMatrix(int r, int c, double x) {
    const double v = round5(x, ValuePlace::Coefficient, true, r, c);
    // The range test stands before originalChanging, so a write that is passed over does not
    // announce a change of the original.
    if (!insideMatrix(r, c, "putValueInOrigMatrix")) return;
    originalChanging();
    model_.matrix.modifyCoefficient(r, c, v);
}

double mpPrbl::getOrigObjCoefficient(int c) const {
    checkColumn(c, "getOrigObjCoefficient");
    return model_.obj[at(c)];
}
void mpPrbl::setOrigObjCoefficient(int c, double x) {
    checkColumn(c, "setOrigObjCoefficient");
    // Setters of original values call originalChanging before they write; setters of the working
    // copy have no such call. A new setter for the original needs it too.
    originalChanging();
    model_.obj[at(c)] = round5(x, ValuePlace::Objective, true, c);
}
// Copies the whole objective without a size check, so the target needs room for all of its
// entries; the other copy methods work the same way.
void mpPrbl::copyOrigObjCoefficients(double* target) const { std::copy(model_.obj.begin(), model_.obj.end(), target); }
double mpPrbl::getOrigRhsValue(int r) const {
    checkRow(r, "getOrigRhsValue");
    return model_.rhs[at(r)];
}
void mpPrbl::setOrigRhsValue(int r, double x) {
    checkRow(r, "setOrigRhsValue");
    originalChanging();
    model_.rhs[at(r)] = round5(x, ValuePlace::RightHandSide, true, r);
}
void mpPrbl::copyOrigRhsValues(double* target) const { std::copy(model_.rhs.begin(), model_.rhs.end(), target); }
double mpPrbl::getObjCoefficient(int c) const {
    checkColumn(c, "getObjCoefficient");
    return working_.obj[at(c)];
}
void mpPrbl::setObjCoefficient(int c, double x) {
    checkColumn(c, "setObjCoefficient");
    working_.obj[at(c)] = round5(x, ValuePlace::Objective, false, c);
}
void mpPrbl::copyObjCoefficients(double* target) const { std::copy(working_.obj.begin(), working_.obj.end(), target); }
double mpPrbl::getRhsValue(int r) const {
    checkRow(r, "getRhsValue");
    return working_.rhs[at(r)];
}
void mpPrbl::setRhsValue(int r, double x) {
    checkRow(r, "setRhsValue");
    working_.rhs[at(r)] = round5(x, ValuePlace::RightHandSide, false, r);
    // The log receives the stored, rounded value and not the argument, so it agrees with what the
    // working copy holds.
    if (runSettings.getSaveAllMilps()) logRhsValue(r, working_.rhs[at(r)]);
}
void mpPrbl::copyRhsValues(double* target) const { std::copy(working_.rhs.begin(), working_.rhs.end(), target); }

// Bounds are stored without round5, so a value above 1e9, such as an infinite bound of 1e20, is
// accepted here while it would end the run as a right-hand side.
void mpPrbl::setUpperBound(int c, double x) {
    checkColumn(c, "setUpperBound");
    working_.upperBounds[at(c)] = x;
}
void mpPrbl::setOrigUpperBound(int c, double x) {
    checkColumn(c, "setOrigUpperBound");
    originalChanging();
    model_.upperBounds[at(c)] = x;
}
void mpPrbl::setLowerBound(int c, double x) {
    checkColumn(c, "setLowerBound");
    working_.lowerBounds[at(c)] = x;
}
void mpPrbl::setOrigLowerBound(int c, double x) {
    checkColumn(c, "setOrigLowerBound");
    originalChanging();
    model_.lowerBounds[at(c)] = x;
}
double mpPrbl::getUpperBound(int c) const {
    checkColumn(c, "getUpperBound");
    return working_.upperBounds[at(c)];
}
double mpPrbl::getLowerBound(int c) const {
    checkColumn(c, "getLowerBound");
    return working_.lowerBounds[at(c)];
}
double mpPrbl::getOrigUpperBound(int c) const {
    checkColumn(c, "getOrigUpperBound");
    return model_.upperBounds[at(c)];
}
double mpPrbl::getOrigLowerBound(int c) const {
    checkColumn(c, "getOrigLowerBound");
    return model_.lowerBounds[at(c)];
}

// One entry point for all numbers of the original, with negative indices as codes: column -1 is
// the right-hand side, row -1 the objective, row -2 the lower and row -3 the upper bound. So (4,
// -1) sets the right-hand side of row 4 and (-3, 7) the upper bound of column 7. Column -1 is
// tested first, so (-1, -1) goes to the right-hand side setter and fails its row check.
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

// Takes the same index codes as setValueInOrigMatrix but writes to the working copy, so the
// original keeps its values for the next reset.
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
    // The range excludes its end, and checking the two end columns covers all between them. An
    // empty range does nothing. values is indexed by column, not from the start of the range: from
    // 10 to 13 reads values[10] to values[12].
    if (from < to) {
        checkColumn(from, "setObjCoefficients");
        checkColumn(to - 1, "setObjCoefficients");
    }
    for (int c = from; c < to; ++c) working_.obj[at(c)] = round5(values[c], ValuePlace::Objective, false, c);
}

// Sets the four yes/no labor columns from the female (f) and male (m) adult labor. For f = 0 and m
// = 2 the female "no" and the male "yes" column become 1 and the other two 0. Zero labor for both,
// or a negative amount, ends the run.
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
    // The order of the columns must match that of the values below, as the loop pairs them by
    // position. Equal upper and lower bounds leave the solver no choice for the column.
    const int columns[4] = {layout_.actFemaY, layout_.actFemaN, layout_.actMaleY, layout_.actMaleN};
    const double values[4] = {femaY, femaN, maleY, maleN};
    for (int k = 0; k < 4; ++k) {
        setUpperBound(columns[k], values[k]);
        setLowerBound(columns[k], values[k]);
    }
}

// Fixes columns near the given values, with a margin p on both sides for values above 1e-6 to
// leave the solver some tolerance: 5 with p = 0.01 gives bounds 4.99 and 5.01. Smaller values are
// fixed exactly. The columns come from the layout without an index check, and values must be
// indexed by column.
void mpPrbl::fixColumnsInConsumptionMode(const double* values) {
    const double p = runSettings.getPrecisionFixedColumns();
    for (int c : layout_.fixedVarCons) {
        const double v = values[c];
        if (v > 1e-6) {
            working_.upperBounds[at(c)] = v + p;
            working_.lowerBounds[at(c)] = v - p;
        } else if (working_.lowerBounds[at(c)] == 0.0 && v < 0.0) {
            working_.upperBounds[at(c)] = 0.0;
            working_.lowerBounds[at(c)] = 0.0;
        } else {
            working_.upperBounds[at(c)] = v;
            working_.lowerBounds[at(c)] = v;
        }
    }
}

// Works like the consumption mode for another list of columns, but without its case for negative
// values: here -1e-9 is fixed as it is, whatever the lower bound was.
void mpPrbl::fixColumnsInMarketingMode(const double* values) {
    const double p = runSettings.getPrecisionFixedColumns();
    for (int c : layout_.fixedVarMark) {
        const double v = values[c];
        if (v > 1e-6) {
            working_.upperBounds[at(c)] = v + p;
            working_.lowerBounds[at(c)] = v - p;
        } else {
            working_.upperBounds[at(c)] = v;
            working_.lowerBounds[at(c)] = v;
        }
    }
}

void mpPrbl::setValuesInMatrix(int count, const int* rows, const int* columns, const double* values) {
    const bool log = runSettings.getSaveAllMilps();
    for (int k = 0; k < count; ++k) {
        // A negative row or column is skipped here; it is not taken as one of the codes that
        // setValueInMatrix understands.
        if (rows[k] >= 0 && columns[k] >= 0) putValueInMatrix(rows[k], columns[k], values[k]);
        if (log) logMatrixCoefficient(rows[k], columns[k], values[k]);
    }
}

// Accepts only a row of type 3 with range 0, so that x becomes the one value the row may take; any
// other row ends the run before its right-hand side changes.
void mpPrbl::setRhsOfEqualityConstraint(int r, double x) {
    checkRow(r, "setRhsOfEqualityConstraint");
    if (model_.etyp_p[at(r)] != 3 || model_.rng_p[at(r)] != 0.0) {
        fail(
            "Error:  constraint[%d] cannot be set EE\nCheck type and range of equation in MILP "
            "input file\n",
            r);
    }
    setRhsValue(r, x);
}

// Takes each right-hand side back from the prepared row bounds: the lower bound for rows of type
// 2, the upper bound for the others. The value goes to the caller's array and to the working copy
// directly, without rounding or logging. Rows from nnrows on are left as they were.
void mpPrbl::setRhsFromBounds(double* target) {
    for (int r = 0; r < model_.nnrows && r < model_.nrows; ++r) {
        const double v = model_.etyp_p[at(r)] == 2 ? prepared_.drlo[at(r)] : prepared_.drup[at(r)];
        target[r] = v;
        working_.rhs[at(r)] = v;
    }
}

void mpPrbl::applyFineTuneParameters() {
    for (const FineTuneParameter& p : layout_.fineTune) putValueInMatrix(p.row, p.column, p.value);
}

// Puts back the previous value stored with each parameter, overwriting whatever was written to
// these elements since applyFineTuneParameters.
void mpPrbl::removeFineTuneParameters() {
    for (const FineTuneParameter& p : layout_.fineTune) putValueInMatrix(p.row, p.column, p.previousValue);
}

// ---------------------------------------------------------------------------
// preparation and load

// The solver driver holds the choice and refuses numbers other than 1 and 2.
void mpPrbl::setDefaultSolver(int solver) { ::setDefaultSolver(solver); }

// The leading :: calls the driver's function; without it the method would call itself without end.
int mpPrbl::getDefaultSolver() { return ::getDefaultSolver(); }

// The default solver is asked for at each call, here and in loadModelWithDefaultSolver, so
// changing it between the copy and the load would use two different solvers.
void mpPrbl::copyModelWithDefaultSolver(int agentId, int catchmentId, int farmstead, const std::string& name) {
    copyModel(getDefaultSolver(), agentId, catchmentId, farmstead, name);
}

// Only looks up an engine: the result is null for an unknown number and also while no engine has
// been created for that solver. engineFor is the one that creates it.
MilpEngine* mpPrbl::getEngine(int solver) const {
    if (solver == 1) return symphonyEngine.get();
    if (solver == 2) return cbcEngine.get();
    return nullptr;
}

MilpEngine& mpPrbl::engineFor(int solver) {
    // Every number other than 1 selects the second slot, so the caller must have refused unknown
    // solvers before, as loadModel does.
    std::unique_ptr<MilpEngine>& slot = solver == 1 ? symphonyEngine : cbcEngine;
    if (!slot) {
        slot = driver.createEngine(solver);
        if (!slot) {
            fail("Error in <AgentMipProblem::loadModel>: No engine registered for solver[%d]\n", solver);
        }
    }
    return *slot;
}

// The suffix goes before the extension, which is .mpx when only nonzero rows are exported or the
// model has blocks, and .mip otherwise.
std::string mpPrbl::preLoadedDumpName(int farmstead, const char* suffix) const {
    std::string stem = suffix;
    stem += (runSettings.getExportNonZeroOnly() || model_.noBlocks != 0) ? ".mpx" : ".mip";
    return milpTestFileName(runSettings, calendar.getCurrentModelPeriod(), farmstead, problemName, stem.c_str());
}

// Hands the problem to the solver's engine. The optional dump comes first, so the problem is on
// disk even when a later check ends the run. The solver number, the quadratic request and the
// numbers are then checked before the engine sees any data.
void mpPrbl::loadModel(int solver, int agentId, int catchmentId, int farmstead, bool maximise, bool quadratic,
                       bool noDump) {
    ++milpLoadCount;
    if (!noDump && isMilpSavedForInspection(runSettings, farmstead)) {
        closeUpdateLog();
        const std::string path = preLoadedDumpName(farmstead, "");
        writeSolverProblemToFile(path, true);
        warn(
            "          \t    Info: Debugging MILP of agent[%d][%d] with farmstead[%d]\n          \t"
            "    Saved pre-loaded problem to\n          \t    %s",
            catchmentId, agentId, farmstead, path.c_str());
    }
    const MilpEngineKind* kind = SolverDriver::engineKind(solver);
    if (kind == nullptr) refuseMilpSolver("loadModel", solver);
    if (quadratic) {
        fail("%s", kind->quadraticRefusal);
    }
    // The check needs the chosen engine's own infinity, 1e20 for SYMPHONY, which is why it follows
    // the lookup of the engine kind.
    const CoinPackedMatrix& matrix = working_.matrix();
    prepared_.checkNumbersForEngine(matrix, model_.nrows, model_.ncols, kind->infinity, farmstead, fileName,
                                    model_.integerSets,
                                    working_.columnsBeyondOriginalBelow(MilpPreparedProblem::kLargestEngineNumber));
    engineFor(solver).loadModel(preparedView(), agentId, catchmentId, farmstead, maximise);
}

void mpPrbl::loadModelWithDefaultSolver(int agentId, int catchmentId, int farmstead, bool maximise, bool quadratic,
                                        bool noDump) {
    loadModel(getDefaultSolver(), agentId, catchmentId, farmstead, maximise, quadratic, noDump);
}
