// The engine arrays of a template: row bounds, column bounds and objective as
// an engine takes them, and the check of every number before a load.
#include "milp/MilpPreparedProblem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/NumberText.h"
#include "utilities/NumericHelpers.h"

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Equal to the last bit (so 0.0 and -0.0, which round differently, differ).
bool sameValue(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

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

[[noreturn]] void failRounding(const RoundingFailure& failure, int farmstead, int index, const std::string& fileName,
                               bool column) {
    fail(
        "Error for agent[%d] in <copyModel>\n%s[%d] of %f is too large for round1\n%s: the %s of %s %d is %s; "
        "values handed to a solver are rounded only up to 1e9\nCheck the inputs that set it\n",
        farmstead, failure.what, index, failure.value, fileName.c_str(),
        column                   ? "objective coefficient"
        : failure.what == kUpper ? "upper bound"
        : failure.what == kLower ? "lower bound"
                                 : "right-hand side",
        column ? "column" : "row", index, shortestText(failure.value).c_str());
}

}  // namespace

void MilpPreparedProblem::allocate(int nrows, int ncols) {
    drlo.assign(at(nrows), -1.0);
    drup.assign(at(nrows), -1.0);
    dclo.assign(at(ncols), -1.0);
    dcup.assign(at(ncols), -1.0);
    dobj.assign(at(ncols), -1.0);
    priorities.assign(at(ncols), 0);
}

void MilpPreparedProblem::fill(double x) {
    std::fill(dobj.begin(), dobj.end(), x);
    std::fill(drlo.begin(), drlo.end(), x);
    std::fill(drup.begin(), drup.end(), x);
    std::fill(dclo.begin(), dclo.end(), x);
    std::fill(dcup.begin(), dcup.end(), x);
    numDropR = 0;
    numDropC = 0;
}

void MilpPreparedProblem::release() {
    drlo.clear();
    drup.clear();
    dclo.clear();
    dcup.clear();
    dobj.clear();
}

void MilpPreparedProblem::prepareRowBounds(const MilpModel& model, const MilpWorkingCopy& working, int solver,
                                           double infinity, int digits, int farmstead, const std::string& fileName) {
    const int nrows = model.nrows;
    PreparedRows& cache = preparedRows[at(solver)];
    if (cache.version != working.originalVersion() || cache.digits != digits) {
        cache.lo.resize(at(nrows));
        cache.up.resize(at(nrows));
        cache.ok.resize(at(nrows));
        for (int r = 0; r < nrows; ++r) {
            const std::size_t i = at(r);
            RoundingFailure failure;
            cache.ok[i] = rowBounds(model.etyp_p[i], model.rng_p[i], model.rhs[i], infinity, digits, cache.lo[i],
                                    cache.up[i], failure)
                              ? 1
                              : 0;
        }
        cache.version = working.originalVersion();
        cache.digits = digits;
    }
    for (int r = 0; r < nrows; ++r) {
        const std::size_t i = at(r);
        if (cache.ok[i] != 0 && sameValue(working.rhs[i], model.rhs[i])) {
            drlo[i] = cache.lo[i];
            drup[i] = cache.up[i];
            continue;
        }
        RoundingFailure failure;
        if (!rowBounds(model.etyp_p[i], model.rng_p[i], working.rhs[i], infinity, digits, drlo[i], drup[i], failure)) {
            failRounding(failure, farmstead, r, fileName, false);
        }
    }
}

void MilpPreparedProblem::prepareColumnBounds(const MilpModel& model, const MilpWorkingCopy& working, int agentId,
                                              int catchmentId) {
    // The working bounds as they are: a bound meaning none keeps its mark
    // (1e30) here and in the dumps; the engines get their infinity for it
    // only when the problem is handed to them (EngineColumnBounds.h).
    dclo = working.lowerBounds;
    dcup = working.upperBounds;
    for (int c = 0; c < model.ncols; ++c) {
        const std::size_t i = at(c);
        if (model.lowerBounds[i] > dclo[i]) {
            warn(
                "Warning agent[%d][%d]: bounds on activity[%d] might be inconsistent\ncolLow: "
                "%30.17E\ncolUpp: %30.17E\n",
                agentId, catchmentId, c, dclo[i], dcup[i]);
        }
    }
}

void MilpPreparedProblem::prepareObjective(const MilpModel& model, const MilpWorkingCopy& working, int digits,
                                           int farmstead, const std::string& fileName) {
    for (int c = 0; c < model.ncols; ++c) {
        const std::size_t i = at(c);
        if (working.preparedObjectiveOk(i) && sameValue(working.obj[i], model.obj[i])) {
            dobj[i] = working.preparedObjective(i);
            continue;
        }
        dobj[i] = working.obj[i];
        RoundingFailure failure;
        if (!roundBound(dobj[i], "Objective function constraint", digits, failure))
            failRounding(failure, farmstead, c, fileName, true);
    }
}

namespace {
// The engines take finite data only, and read magnitudes from 1e20 on (the
// SYMPHONY infinity; Clp asserts on objective coefficients from 1e25) as
// infinite or fail on them.
constexpr double kLargestEngineNumber = MilpPreparedProblem::kLargestEngineNumber;

bool usableByEngine(double v) { return std::isfinite(v) && std::fabs(v) < kLargestEngineNumber; }

bool columnUsable(const double* elements, CoinBigIndex first, CoinBigIndex end) {
    bool usable = true;
    for (CoinBigIndex k = first; k < end; ++k) usable &= std::fabs(elements[k]) < kLargestEngineNumber;
    return usable;
}

// A bound that is not "no bound": a lower one above -1e20, an upper one
// below 1e20.
bool closedLower(double lo) { return lo > -kLargestEngineNumber; }
bool closedUpper(double up) { return up < kLargestEngineNumber; }
}  // namespace

// Every coefficient, objective entry and row bound handed to an engine is a
// finite number below 1e20 in magnitude; the only exceptions are the open
// row bounds set to the engine's infinity on purpose. Column bounds are
// finite; from 1e20 up (a lower bound from -1e20 down) they mean "no bound",
// as the templates' 1e30 marks do, and only on that side: a lower bound of
// 1e20 or more, an upper bound of -1e20 or less, or a lower bound above its
// upper bound by more than the engines' tolerance has no solution the
// engines can find and makes Clp abort or fault. A closed bound of an
// integer column lies within the whole numbers a double holds one by one
// (Cbc's probing aborts on one beyond them). A number that is not is named
// with its place, and the run stops.
void MilpPreparedProblem::checkNumbersForEngine(const CoinPackedMatrix& matrix, int nrows, int ncols, double infinity,
                                                int farmstead, const std::string& fileName,
                                                std::span<const sos> integerSets,
                                                const std::vector<int>* columns) const {
    const auto refuseBecause = [&](const std::string& place, double v, const std::string& reason) {
        fail("Error for agent[%d] before loading the MILP of %s: %s is %.15g; %s\nCheck the inputs that set it\n",
             farmstead, fileName.c_str(), place.c_str(), v, reason.c_str());
    };
    const auto refuse = [&](const std::string& place, double v) {
        refuseBecause(place, v,
                      formatText("a solver takes only finite numbers below %g in magnitude", kLargestEngineNumber));
    };
    const CoinBigIndex* starts = matrix.getVectorStarts();
    const int* lengths = matrix.getVectorLengths();
    const int* indices = matrix.getIndices();
    const double* elements = matrix.getElements();
    const bool byColumn = matrix.isColOrdered();
    // Only the columns named may hold an unusable element; should one hold
    // one, every column is looked at, so that the first in order is named.
    bool onlyNamed = columns != nullptr && byColumn;
    for (std::size_t i = 0; onlyNamed && i < columns->size(); ++i) {
        const int j = (*columns)[i];
        onlyNamed = columnUsable(elements, starts[j], starts[j] + lengths[j]);
    }
    for (int j = 0; !onlyNamed && j < matrix.getMajorDim(); ++j) {
        const CoinBigIndex end = starts[j] + lengths[j];
        for (CoinBigIndex k = starts[j]; k < end; ++k) {
            if (usableByEngine(elements[k])) continue;
            refuse(formatText("the coefficient in row %d, column %d", byColumn ? indices[k] : j,
                              byColumn ? j : indices[k]),
                   elements[k]);
        }
    }
    // One pass without branches over the vectors; the pass that names the
    // first number refused runs only when one is.
    // (The comparisons are taken as 0 or 1 and combined bitwise, so that
    // every one is evaluated without a branch.)
    const auto bit = [](bool b) { return static_cast<unsigned>(b); };
    unsigned allUsable = 1;
    constexpr double kLargestFinite = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < at(ncols); ++i) {
        allUsable &= bit(std::fabs(dobj[i]) < kLargestEngineNumber) & bit(std::fabs(dclo[i]) <= kLargestFinite) &
                     bit(std::fabs(dcup[i]) <= kLargestFinite) & bit(dclo[i] < kLargestEngineNumber) &
                     bit(dcup[i] > -kLargestEngineNumber) & bit(dclo[i] - dcup[i] <= kBoundCrossingTolerance);
    }
    for (const sos& set : integerSets) {
        const std::size_t i = at(set.getColumn(0));
        allUsable &= (bit(!closedLower(dclo[i])) | bit(std::fabs(dclo[i]) <= kLargestIntegerBound)) &
                     (bit(!closedUpper(dcup[i])) | bit(std::fabs(dcup[i]) <= kLargestIntegerBound));
    }
    for (std::size_t i = 0; i < at(nrows); ++i) {
        allUsable &= (bit(drlo[i] == -infinity) | bit(std::fabs(drlo[i]) < kLargestEngineNumber)) &
                     (bit(drup[i] == infinity) | bit(std::fabs(drup[i]) < kLargestEngineNumber));
    }
    if (allUsable != 0) return;
    for (int c = 0; c < ncols; ++c) {
        const std::size_t i = at(c);
        if (!usableByEngine(dobj[i])) refuse(formatText("the objective coefficient of column %d", c), dobj[i]);
        if (!std::isfinite(dclo[i])) refuse(formatText("the lower bound of column %d", c), dclo[i]);
        if (!std::isfinite(dcup[i])) refuse(formatText("the upper bound of column %d", c), dcup[i]);
        if (!(dclo[i] < kLargestEngineNumber)) {
            refuseBecause(formatText("the lower bound of column %d", c), dclo[i],
                          formatText("a solver takes a column's lower bound only below %g (%g or less: no bound)",
                                     kLargestEngineNumber, -kLargestEngineNumber));
        }
        if (!(dcup[i] > -kLargestEngineNumber)) {
            refuseBecause(formatText("the upper bound of column %d", c), dcup[i],
                          formatText("a solver takes a column's upper bound only above %g (%g or more: no bound)",
                                     -kLargestEngineNumber, kLargestEngineNumber));
        }
        if (dclo[i] - dcup[i] > kBoundCrossingTolerance) {
            refuseBecause(formatText("the lower bound of column %d", c), dclo[i],
                          formatText("it lies above the column's upper bound of %.15g by more than the solvers' "
                                     "tolerance of %g",
                                     dcup[i], kBoundCrossingTolerance));
        }
    }
    for (const sos& set : integerSets) {
        const int c = set.getColumn(0);
        const std::size_t i = at(c);
        const std::string reason = formatText(
            "a solver takes a bound of an integer column only up to %.0f in magnitude (a lower bound of %g or less, "
            "an upper bound of %g or more: no bound)",
            kLargestIntegerBound, -kLargestEngineNumber, kLargestEngineNumber);
        if (closedLower(dclo[i]) && std::fabs(dclo[i]) > kLargestIntegerBound)
            refuseBecause(formatText("the lower bound of integer column %d", c), dclo[i], reason);
        if (closedUpper(dcup[i]) && std::fabs(dcup[i]) > kLargestIntegerBound)
            refuseBecause(formatText("the upper bound of integer column %d", c), dcup[i], reason);
    }
    for (int r = 0; r < nrows; ++r) {
        const std::size_t i = at(r);
        if (drlo[i] != -infinity && !usableByEngine(drlo[i]))
            refuse(formatText("the lower bound of row %d", r), drlo[i]);
        if (drup[i] != infinity && !usableByEngine(drup[i]))
            refuse(formatText("the upper bound of row %d", r), drup[i]);
    }
}
