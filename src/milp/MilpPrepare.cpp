// The working matrix of a template and the preparation of the engine arrays.
//
// A template serves one agent after the other: reset, a few edits, prepare,
// load, solve. Copying and preparing the whole problem for every agent would
// cost more than the solver library's own load, so the template keeps the
// prepared form of its original beside it (rebuilt when the original or the
// rounding digits change) and the working matrix in step with it column by
// column: a reset refills only the columns the last agent touched, and a
// preparation rounds only what was edited since the reset. The results are
// those of preparing the whole working copy.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/SettingsHandler.h"
#include "milp/MilpSolve.h"
#include "milp/SolverDriver.h"
#include "milp/mpPrbl.h"
#include "utilities/NumericHelpers.h"

namespace {

constexpr double kDropThreshold = 1e-6;
// The library's spare-room setting of the working matrix.
constexpr double kExtraGap = 3.0;
// Room the working matrix keeps behind a column, as a share of its length
// (at least WorkingMatrix::kMinSpareRoom): agents add a few coefficients per
// column; a column that outgrows it is moved by the library.
constexpr double kSpareRoom = 1.0;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Equal to the last bit (so 0.0 and -0.0, which round differently, differ).
bool sameValue(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Where a row bound refused rounding: the start of its message and the value.
struct RoundingFailure {
    const char* what = nullptr;
    double value = 0.0;
};

constexpr const char* kUpper = "Upper bound on constraint";
constexpr const char* kLower = "Lower bound on constraint";

bool roundBound(double& v, const char* what, int digits, RoundingFailure& failure) {
    if (roundToPrecision(digits, &v) == 0) return true;
    failure = {what, v};
    return false;
}

// The engine's bounds of one row from its right-hand side, equation type and
// range; false with the failure when a rounding meets a value above 1e9.
bool rowBounds(int type, double range, double rhs, double infinity, int digits, double& lo, double& up,
               RoundingFailure& failure) {
    const double absRange = std::fabs(range);
    const bool open = absRange == 1e31 || absRange >= 9e19 || absRange >= infinity;
    lo = rhs;
    up = rhs;
    if (type == 1) {
        if (!roundBound(up, kUpper, digits, failure)) return false;
        if (open) {
            lo = -infinity;
        } else {
            lo = up - absRange;
            if (!roundBound(lo, kLower, digits, failure)) return false;
        }
    } else if (type == 2) {
        if (!roundBound(lo, kLower, digits, failure)) return false;
        if (open) {
            up = infinity;
        } else {
            up = lo + absRange;
            if (!roundBound(up, kUpper, digits, failure)) return false;
        }
    } else if (range == 0.0) {
        if (!roundBound(lo, "Constraint", digits, failure)) return false;
        up = lo;
    } else if (range > 0.0) {
        if (!roundBound(lo, kLower, digits, failure)) return false;
        up = lo + range;
        if (!roundBound(up, kUpper, digits, failure)) return false;
    } else {
        if (!roundBound(up, kUpper, digits, failure)) return false;
        lo = up + range;
        if (!roundBound(lo, kLower, digits, failure)) return false;
    }
    return true;
}

[[noreturn]] void failRounding(const RoundingFailure& failure, int farmstead, int index) {
    fail("Error for agent[%d] in <copyModel>\n%s[%d] of %f is too large for round1\n", farmstead,
         failure.what, index, failure.value);
}

// Visits every stored element of a column-ordered matrix, gaps skipped.
template <class F>
void forEachStoredElement(CoinPackedMatrix& m, F&& f) {
    const CoinBigIndex* starts = m.getVectorStarts();
    const int* lengths = m.getVectorLengths();
    double* elements = m.getMutableElements();
    const int major = m.getMajorDim();
    for (int j = 0; j < major; ++j) {
        const CoinBigIndex end = starts[j] + lengths[j];
        for (CoinBigIndex k = starts[j]; k < end; ++k) f(elements[k]);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// keeping the working matrix in step with the original

void mpPrbl::originalChanging() {
    // A column that still shows the original must keep the value it had.
    materializeWorkingMatrix();
    ++origVersion;
}

void mpPrbl::forgetWorkingMatrixLayout() {
    materializeWorkingMatrix();
    workingTracked = false;
    workingVersion = kNoVersion;
    columnTouched.clear();
    touchedColumns.clear();
    columnEdits.clear();
    ++origVersion;
}

void mpPrbl::markAllColumnsTouched() const {
    if (!workingTracked) return;
    touchedColumns.clear();
    for (int c = 0; c < ncols; ++c) {
        columnTouched[at(c)] = 1;
        touchedColumns.push_back(c);
    }
}

void mpPrbl::growWorkingMatrix() const {
    // The library moved the storage when a column outgrew its room; lay the
    // columns out again with room for their current and their original length.
    std::vector<CoinBigIndex> room(at(ncols));
    for (int c = 0; c < ncols; ++c) {
        const int origLength = static_cast<int>(preparedStarts[at(c) + 1] - preparedStarts[at(c)]);
        room[at(c)] = WorkingMatrix::roomFor(std::max(matrix.getVectorSize(c), origLength), kSpareRoom);
    }
    WorkingMatrix grown;
    grown.layOut(nrows, ncols, room, kExtraGap, [&](int c, int* indices, double* elements) {
        const CoinBigIndex first = matrix.getVectorFirst(c);
        const int length = matrix.getVectorSize(c);
        std::copy_n(matrix.getIndices() + first, length, indices);
        std::copy_n(matrix.getElements() + first, length, elements);
        return length;
    });
    matrix.swap(grown);
}

void mpPrbl::copyOriginalColumnInto(int c) const {
    const std::size_t first = static_cast<std::size_t>(preparedStarts[at(c)]);
    const int length = static_cast<int>(preparedStarts[at(c) + 1] - preparedStarts[at(c)]);
    if (matrix.columnCapacity(c) < length) growWorkingMatrix();
    std::copy_n(preparedRowsOfElements.data() + first, length, matrix.columnIndices(c));
    std::copy_n(originalElements.data() + first, length, matrix.columnElements(c));
    matrix.setColumnLength(c, length);
}

void mpPrbl::markColumnTouched(int c) const {
    if (!workingTracked || columnTouched[at(c)] != 0) return;
    columnTouched[at(c)] = 1;
    touchedColumns.push_back(c);
}

void mpPrbl::materializeWorkingMatrix() const {
    if (!workingTracked || !workingLazy) return;
    // Every column: the original, then the agent's edits in their order.
    for (int c = 0; c < ncols; ++c) {
        copyOriginalColumnInto(c);
        for (const ColumnEdit& edit : columnEdits[at(c)]) {
            if (edit.row == kClearedColumn)
                matrix.setColumnLength(c, 0);
            else
                matrix.modifyCoefficient(edit.row, c, edit.value);
        }
        columnEdits[at(c)].clear();
        markColumnTouched(c);
    }
    workingLazy = false;
}

int mpPrbl::fillPreparedOriginalColumn(int c, int* indices, double* elements) const {
    const std::size_t end = static_cast<std::size_t>(preparedStarts[at(c) + 1]);
    int n = 0;
    for (std::size_t k = static_cast<std::size_t>(preparedStarts[at(c)]); k < end; ++k) {
        if (std::fabs(originalElements[k]) < kDropThreshold) continue;
        indices[n] = preparedRowsOfElements[k];
        elements[n] = preparedElements[k];
        ++n;
    }
    return n;
}

void mpPrbl::refreshPreparedOriginal(int digits) {
    if (preparedVersion == origVersion && preparedDigits == digits) return;
    const bool hasColumns = origMatrix.getMajorDim() == ncols;
    preparedStarts.assign(at(ncols) + 1, 0);
    preparedRowsOfElements.clear();
    originalElements.clear();
    preparedElements.clear();
    const int* origIndices = origMatrix.getIndices();
    const double* origElements = origMatrix.getElements();
    for (int c = 0; hasColumns && c < ncols; ++c) {
        const CoinBigIndex first = origMatrix.getVectorFirst(c);
        const CoinBigIndex end = first + origMatrix.getVectorSize(c);
        for (CoinBigIndex k = first; k < end; ++k) {
            double v = origElements[k];
            preparedRowsOfElements.push_back(origIndices[k]);
            originalElements.push_back(v);
            roundToPrecision(digits, &v);  // a value above 1e9 stays as it is
            preparedElements.push_back(v);
        }
        preparedStarts[at(c) + 1] = static_cast<CoinBigIndex>(preparedElements.size());
    }
    preparedObj.resize(origObj.size());
    preparedObjOk.resize(origObj.size());
    for (std::size_t c = 0; c < origObj.size(); ++c) {
        double v = origObj[c];
        preparedObjOk[c] = roundToPrecision(digits, &v) == 0 ? 1 : 0;
        preparedObj[c] = v;
    }
    preparedVersion = origVersion;
    preparedDigits = digits;
}

void mpPrbl::layOutWorkingMatrix(int digits) {
    std::vector<CoinBigIndex> room(at(ncols));
    for (int c = 0; c < ncols; ++c) {
        room[at(c)] = WorkingMatrix::roomFor(
            static_cast<int>(preparedStarts[at(c) + 1] - preparedStarts[at(c)]), kSpareRoom);
    }
    matrix.layOut(nrows, ncols, room, kExtraGap, [&](int c, int* indices, double* elements) {
        return fillPreparedOriginalColumn(c, indices, elements);
    });
    columnTouched.assign(at(ncols), 0);
    touchedColumns.clear();
    columnEdits.assign(at(ncols), {});
    workingTracked = true;
    workingVersion = origVersion;
    workingDigits = digits;
}

void mpPrbl::resetToOrigMatrix() {
    const int digits = getRoundingDigits();
    if (!origMatrix.isColOrdered() || origMatrix.getMajorDim() != ncols) {
        // Not a matrix the reader made: a plain copy.
        forgetWorkingMatrixLayout();
        matrix.copyOf(origMatrix);
        matrix.setExtraGap(kExtraGap);
        matrix.setDimensions(nrows, ncols);
        obj = origObj;
        rhs = origRhs;
        upperBounds = origUpperBounds;
        lowerBounds = origLowerBounds;
        return;
    }
    refreshPreparedOriginal(digits);
    bool laidOut = workingTracked && workingVersion == origVersion && workingDigits == digits &&
                   matrix.getNumCols() == ncols && matrix.getNumRows() == nrows;
    if (laidOut) {
        // Only the touched columns differ from the prepared original.
        for (const int c : touchedColumns) {
            if (matrix.columnCapacity(c) < preparedStarts[at(c) + 1] - preparedStarts[at(c)]) {
                laidOut = false;
                break;
            }
            matrix.setColumnLength(
                c, fillPreparedOriginalColumn(c, matrix.columnIndices(c), matrix.columnElements(c)));
            columnTouched[at(c)] = 0;
            columnEdits[at(c)].clear();
        }
    }
    if (laidOut) {
        touchedColumns.clear();
    } else {
        layOutWorkingMatrix(digits);
    }
    workingLazy = true;
    obj = origObj;
    rhs = origRhs;
    upperBounds = origUpperBounds;
    lowerBounds = origLowerBounds;
}

// ---------------------------------------------------------------------------
// single coefficients of the working copy

double mpPrbl::getValueInMatrix(int r, int c) const {
    if (r < 0 || r >= nrows || c < 0 || c >= ncols) return 0.0;
    if (!workingTracked || !workingLazy) return matrix.getCoefficient(r, c);
    // The last edit of the element since the reset, else the original.
    const std::vector<ColumnEdit>& edits = columnEdits[at(c)];
    for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
        if (e->row == r) return e->value;
        if (e->row == kClearedColumn) return 0.0;
    }
    return origMatrix.getCoefficient(r, c);
}

void mpPrbl::putValueInMatrix(int r, int c, double x) {
    const double v = round5(x);
    if (!insideMatrix(r, c, "putValueInMatrix")) return;
    markColumnTouched(c);
    if (!workingTracked || !workingLazy) {
        matrix.modifyCoefficient(r, c, v);
        return;
    }
    // The matrix holds the prepared problem: the edit goes in prepared (a
    // value below 1e-6 is dropped, any other rounded to the digits and kept,
    // even when that gives 0), and the log keeps the working copy's value.
    columnEdits[at(c)].push_back({r, v});
    if (std::fabs(v) < kDropThreshold) {
        matrix.modifyCoefficient(r, c, 0.0);
    } else {
        double prepared = v;
        roundToPrecision(workingDigits, &prepared);  // a value above 1e9 stays as it is
        matrix.modifyCoefficient(r, c, prepared, true);
    }
}

void mpPrbl::clearColumnInMatrix(int c) {
    if (nrows == 0 || !insideMatrix(0, c, "clearColumnInMatrix")) return;
    if (!matrix.isColOrdered()) {
        // A plain row-ordered copy: only the rows that hold an element.
        for (int r = 0; r < nrows; ++r)
            if (matrix.getCoefficient(r, c) != 0.0) matrix.modifyCoefficient(r, c, 0.0);
        return;
    }
    markColumnTouched(c);
    if (workingTracked && workingLazy) {
        // Earlier edits of the column no longer matter; the marker stands for
        // them and for the original's elements.
        std::vector<ColumnEdit>& edits = columnEdits[at(c)];
        edits.clear();
        edits.push_back({kClearedColumn, 0.0});
    }
    matrix.setColumnLength(c, 0);
}

void mpPrbl::roundMatrixToPrecision() {
    materializeWorkingMatrix();
    const int digits = getRoundingDigits();
    forEachStoredElement(matrix, [digits](double& v) { roundToPrecision(digits, &v); });
    markAllColumnsTouched();
}

void mpPrbl::roundMatrixToStep() {
    materializeWorkingMatrix();
    forEachStoredElement(matrix, [](double& v) { v = round2(1e-5, v); });
    markAllColumnsTouched();
}

// ---------------------------------------------------------------------------
// preparation

void mpPrbl::prepareRowBounds(int solver, double infinity, int digits, int farmstead) {
    PreparedRows& cache = preparedRows[at(solver)];
    if (cache.version != origVersion || cache.digits != digits) {
        cache.lo.resize(at(nrows));
        cache.up.resize(at(nrows));
        cache.ok.resize(at(nrows));
        for (int r = 0; r < nrows; ++r) {
            const std::size_t i = at(r);
            RoundingFailure failure;
            cache.ok[i] = rowBounds(etyp_p[i], rng_p[i], origRhs[i], infinity, digits, cache.lo[i],
                                    cache.up[i], failure)
                              ? 1
                              : 0;
        }
        cache.version = origVersion;
        cache.digits = digits;
    }
    for (int r = 0; r < nrows; ++r) {
        const std::size_t i = at(r);
        if (cache.ok[i] != 0 && sameValue(rhs[i], origRhs[i])) {
            drlo[i] = cache.lo[i];
            drup[i] = cache.up[i];
            continue;
        }
        RoundingFailure failure;
        if (!rowBounds(etyp_p[i], rng_p[i], rhs[i], infinity, digits, drlo[i], drup[i], failure)) {
            failRounding(failure, farmstead, r);
        }
    }
}

void mpPrbl::prepareObjective(int digits, int farmstead) {
    for (int c = 0; c < ncols; ++c) {
        const std::size_t i = at(c);
        if (preparedObjOk[i] != 0 && sameValue(obj[i], origObj[i])) {
            dobj[i] = preparedObj[i];
            continue;
        }
        dobj[i] = obj[i];
        RoundingFailure failure;
        if (!roundBound(dobj[i], "Objective function constraint", digits, failure))
            failRounding(failure, farmstead, c);
    }
}

namespace {
// The engines take finite data only, and read magnitudes from 1e20 on (the
// SYMPHONY infinity; Clp asserts on objective coefficients from 1e25) as
// infinite or fail on them.
constexpr double kLargestEngineNumber = 1e20;

bool usableByEngine(double v) { return std::isfinite(v) && std::fabs(v) < kLargestEngineNumber; }
}  // namespace

// Every coefficient, objective entry and row bound handed to an engine is a
// finite number below 1e20 in magnitude; the only exceptions are the open
// row bounds set to the engine's infinity on purpose. Column bounds may be
// the templates' "no bound" marks (1e30 and the like) but must be finite.
// A number that is not is named with its place, and the run stops.
void mpPrbl::checkNumbersForEngine(double infinity, int farmstead) const {
    const auto refuse = [&](const std::string& place, double v) {
        fail("Error for agent[%d] before loading the MILP of %s: %s is %.15g; a solver takes only finite numbers "
             "below %g in magnitude\nCheck the inputs that set it\n",
             farmstead, fileName.c_str(), place.c_str(), v, kLargestEngineNumber);
    };
    const CoinBigIndex* starts = matrix.getVectorStarts();
    const int* lengths = matrix.getVectorLengths();
    const int* indices = matrix.getIndices();
    const double* elements = matrix.getElements();
    const bool byColumn = matrix.isColOrdered();
    for (int j = 0; j < matrix.getMajorDim(); ++j) {
        const CoinBigIndex end = starts[j] + lengths[j];
        for (CoinBigIndex k = starts[j]; k < end; ++k) {
            if (usableByEngine(elements[k])) continue;
            refuse(formatText("the coefficient in row %d, column %d", byColumn ? indices[k] : j, byColumn ? j : indices[k]),
                   elements[k]);
        }
    }
    for (int c = 0; c < ncols; ++c) {
        const std::size_t i = at(c);
        if (!usableByEngine(dobj[i])) refuse(formatText("the objective coefficient of column %d", c), dobj[i]);
        if (!std::isfinite(dclo[i])) refuse(formatText("the lower bound of column %d", c), dclo[i]);
        if (!std::isfinite(dcup[i])) refuse(formatText("the upper bound of column %d", c), dcup[i]);
    }
    for (int r = 0; r < nrows; ++r) {
        const std::size_t i = at(r);
        if (drlo[i] != -infinity && !usableByEngine(drlo[i])) refuse(formatText("the lower bound of row %d", r), drlo[i]);
        if (drup[i] != infinity && !usableByEngine(drup[i])) refuse(formatText("the upper bound of row %d", r), drup[i]);
    }
}

void mpPrbl::copyModel(int solver, int agentId, int catchmentId, int farmstead, const std::string& name) {
    problemName = name;
    const MilpEngineKind* kind = SolverDriver::engineKind(solver);
    if (kind == nullptr) refuseMilpSolver("copyModel", solver);
    const int digits = getRoundingDigits();
    refreshPreparedOriginal(digits);

    // Matrix: elements below 1e-6 are dropped, the others rounded. Right
    // after a reset the matrix already holds that (the untouched columns in
    // their prepared form, the edits prepared as they came).
    if (!(workingTracked && workingLazy && workingDigits == digits)) {
        materializeWorkingMatrix();
        matrix.removeSmallElements(kDropThreshold);
        forEachStoredElement(matrix, [digits](double& v) { roundToPrecision(digits, &v); });
        markAllColumnsTouched();
    }
    workingLazy = false;

    prepareRowBounds(solver, kind->infinity, digits, farmstead);

    dcup = upperBounds;
    dclo = lowerBounds;
    for (int c = 0; c < ncols; ++c) {
        const std::size_t i = at(c);
        if (origLowerBounds[i] > dclo[i]) {
            setErrorMessage(
                "Warning agent[%d][%d]: bounds on activity[%d] might be inconsistent\ncolLow: "
                "%30.17E\ncolUpp: %30.17E\n",
                agentId, catchmentId, c, dclo[i], dcup[i]);
            logMessage();
        }
    }
    prepareObjective(digits, farmstead);
    numDropR = 0;
    numDropC = 0;
}
