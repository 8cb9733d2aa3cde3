/*
 * Loads a MILP into an OsiSymSolverInterface, solves it with retries and reads the result back.
 * The library is always handed a minimisation: a maximised objective is negated on loading, and
 * objectiveNegated_ makes the later reads turn the sign back. An interface must be made by
 * initSymphony before loadModel, and a model loaded before solve. When an attempt fails, solve
 * picks the next stage of the sequence, releases the model and has the caller load it again. The
 * loaded matrix is only pointed to, so it has to live until the model is released.
 */
#include "milp/SymphonyEngine.h"

#include <CoinError.hpp>
#include <CoinPackedMatrix.hpp>
#include <OsiSymSolverInterface.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <iterator>
#include <new>

#include "base/ErrorChannel.h"
#include "base/Interruption.h"
#include "base/SettingsHandler.h"
#include "milp/EngineColumnBounds.h"
#include "milp/OsiMpsWriter.h"
#include "milp/SolutionReadBack.h"
#include "milp/SolveStartLine.h"
#include "milp/SolverOutOfMemory.h"
#include "utilities/FileHelpers.h"
#include "utilities/NumericHelpers.h"

namespace {
// Objective values of this size only come from "infinite" bounds.
constexpr double INFINITE_OBJECTIVE_SCALE = 1e20;
// With this test flag every solve writes its problem and prints its retries.
constexpr int MAX_ATTEMPTS = 4;

// How an attempt that ended without an optimum is classified: the first
// outcome whose test holds decides the retry reason, whether a limit was
// reached, and the status code when no retry follows.
struct FailureOutcome {
    bool (*test)(const OsiSymSolverInterface&);  // null: always holds
    const char* reason;
    bool limit;
    MilpStatus code;
};

// The order decides, because several tests may hold at once. The entry without a test must stay
// last: it ends the search for every attempt, and solve also takes it by position for a solution
// at infinity.
const FailureOutcome FAILURE_OUTCOMES[] = {
    {[](const OsiSymSolverInterface& s) { return s.isProvenPrimalInfeasible(); }, "primal infeasibility", false,
     MilpStatus::PrimalInfeasible},
    {[](const OsiSymSolverInterface& s) { return s.isAbandoned(); }, "numerical complexities", false,
     MilpStatus::Numerical},
    {[](const OsiSymSolverInterface& s) { return s.isTimeLimitReached(); }, "time limit reached", true,
     MilpStatus::Stopped},
    {[](const OsiSymSolverInterface& s) { return s.isIterationLimitReached(); }, "iteration limit reached", true,
     MilpStatus::Stopped},
    {[](const OsiSymSolverInterface& s) { return s.isPrimalObjectiveLimitReached(); }, "primal objective limit reached",
     true, MilpStatus::Stopped},
    {[](const OsiSymSolverInterface& s) { return s.isDualObjectiveLimitReached(); }, "dual objective limit reached",
     true, MilpStatus::Stopped},
    {nullptr, "unknown (maybe unbounded?)", false, MilpStatus::Unknown},
};
// What SYMPHONY's presolve takes for a fixed column (bound distance) and how
// far a bound may lie beyond an integer and still round to it.
constexpr double PRESOLVE_FIXED_DISTANCE = 1e-8;
constexpr double PRESOLVE_ROUNDING_TOLERANCE = 5e-7;
// SYMPHONY's preprocessing from level 3 on (its default among them) returns,
// for a problem whose columns are fixed to a plan within +-5e-7 (the
// marketing and consumption problems), a point that misses the optimum and
// breaks a row by 5e-6 while calling it optimal: a sales column at the lower
// edge of its band, 23549.49995 where the optimum is 23549.5, which Cbc and
// SYMPHONY at levels -1 to 2 find. Level 2 is set before every attempt; a
// stage of the options file may still set another.
constexpr int PREPROCESSING_LEVEL = 2;

struct RoundedBounds {
    double lower;
    double upper;
};

RoundedBounds roundedInwards(double lower, double upper) {
    return {std::ceil(lower - PRESOLVE_ROUNDING_TOLERANCE), std::floor(upper + PRESOLVE_ROUNDING_TOLERANCE)};
}

// True for columns whose rounded range lies within -1 to 1 and spans at most 1, so 0 to 1 and -1
// to 0 pass while -1 to 1 does not. A crossed range passes too: 0.3 to 0.7 rounds to lower 1,
// upper 0, a span of -1.
bool presolveTakesForBinary(double lower, double upper) {
    if (!(upper - lower > PRESOLVE_FIXED_DISTANCE)) return false;
    const RoundedBounds r = roundedInwards(lower, upper);
    return r.lower >= -1.0 && r.upper <= 1.0 && r.upper - r.lower <= 1.0;
}

// The empty binary columns' fixes, appended to `fixes`, when every binary
// column of the problem is empty (findSymphonyPresolveFixes).
void addEmptyBinaryFixes(const int* lengths, const double* colLower, const double* colUpper,
                         const double* minimisedObjective, std::span<const int> integerColumns,
                         std::vector<SymphonyColumnFix>& fixes) {
    // The first pass only decides. Nothing may be appended before it has seen all integer columns,
    // since one binary column with elements means no fixes at all.
    bool anyBinary = false;
    for (const int c : integerColumns) {
        if (!presolveTakesForBinary(colLower[c], colUpper[c])) continue;
        if (lengths[c] > 0) return;  // a binary column with elements: no division by zero
        anyBinary = true;
    }
    if (!anyBinary) return;
    for (const int c : integerColumns) {
        if (!presolveTakesForBinary(colLower[c], colUpper[c])) continue;
        const RoundedBounds r = roundedInwards(colLower[c], colUpper[c]);
        // No integer fits. The crossed bounds are handed on as they are, which keeps the column
        // infeasible instead of giving it a value, and std::clamp below must not get a lower limit
        // above the upper one.
        if (r.lower > r.upper) {
            fixes.push_back({c, r.lower, r.upper});
            continue;
        }
        // An empty column touches no row, so its cost alone decides: the lower end for a positive
        // cost, the upper end for a negative one, and for zero cost the value nearest 0. With
        // bounds 0 to 1 and cost -4 the column is fixed at 1.
        const double cost = minimisedObjective[c];
        const double value = cost > 0.0 ? r.lower : cost < 0.0 ? r.upper : std::clamp(0.0, r.lower, r.upper);
        fixes.push_back({c, value, value});
    }
}

bool emptyWithoutCostOrLowerBound(int c, const int* lengths, const double* colLower, const double* minimisedObjective,
                                  double noBound) {
    return lengths[c] == 0 && minimisedObjective[c] == 0.0 && colLower[c] <= -noBound;
}
}  // namespace

// Collects bounds that settle certain empty columns before SYMPHONY's presolve sees them. The list
// starts with the columns free below, in ascending order, and the binary ones follow. The
// objective has to be the minimised one, because the sign of a cost selects the end at which a
// binary column is fixed.
void findSymphonyPresolveFixes(const CoinPackedMatrix& matrix, const double* colLower, const double* colUpper,
                               const double* minimisedObjective, std::span<const int> integerColumns, double noBound,
                               std::vector<SymphonyColumnFix>& fixes) {
    fixes.clear();
    const int* lengths = matrix.getVectorLengths();
    // Empty columns without cost or lower bound, in column order; an integer
    // one gets its upper bound rounded down to a whole number below.
    const int ncols = matrix.getNumCols();
    for (int c = 0; c < ncols; ++c) {
        if (!emptyWithoutCostOrLowerBound(c, lengths, colLower, minimisedObjective, noBound)) continue;
        // Neither a row nor the objective depends on the column, so its upper bound serves as the
        // value, or 0 where there is no upper bound.
        const double value = colUpper[c] < noBound ? colUpper[c] : 0.0;
        fixes.push_back({c, value, value});
    }
    // Marks the end of the sorted part, which the binary search below relies on; the binary fixes
    // appended later would break that order.
    const auto freeEnd = static_cast<std::ptrdiff_t>(fixes.size());
    for (const int c : integerColumns) {
        if (freeEnd == 0 || !emptyWithoutCostOrLowerBound(c, lengths, colLower, minimisedObjective, noBound)) continue;
        // The search finds the column's own entry, because the loop above added one under the same
        // condition.
        const auto fix = std::lower_bound(fixes.begin(), fixes.begin() + freeEnd, c,
                                          [](const SymphonyColumnFix& f, int column) { return f.column < column; });
        // Rounding down keeps the value integer and within the upper bound but for the tolerance:
        // 7.4 becomes 7, and 6.9999998 becomes 7 rather than 6.
        fix->lower = fix->upper = std::floor(fix->upper + PRESOLVE_ROUNDING_TOLERANCE);
    }
    addEmptyBinaryFixes(lengths, colLower, colUpper, minimisedObjective, integerColumns, fixes);
}

// Gives the stage for the next attempt, or -1 for no retry. A reached limit leads to the limit
// stage from any stage, even from that stage itself, so only the cap on attempts in solve ends a
// series of limits. Other failures go from the start to the failed stage, from there or from the
// limit stage to the second failed stage, and then stop. The sequence's stop flags cut each of
// these steps off.
int whatIfSymphonyFailed(const SymphonySolvingSequence& sequence, int stage, bool limitReached) {
    if (stage < 0) return -1;
    if (limitReached) return sequence.stopReachedLimit ? -1 : SYMPHONY_STAGE_REACHED_LIMIT;
    if (stage > SYMPHONY_STAGE_REACHED_LIMIT) {
        fail("Error in <mpPrbl::whatIfSymphonyFailed>Invalid SYMPHONY solving stage! \n");
    }
    if (stage == SYMPHONY_STAGE_START) return sequence.stopFailed ? -1 : SYMPHONY_STAGE_FAILED;
    if (stage == SYMPHONY_STAGE_FAILED || stage == SYMPHONY_STAGE_REACHED_LIMIT) {
        return sequence.stopSecondFailed ? -1 : SYMPHONY_STAGE_SECOND_FAILED;
    }
    return -1;
}

void printSymphonyUserSettings(const SymphonySolvingSequence& sequence, int stage) {
    std::printf("\n\t\t\t Info on current settings for Symphony:\n");
    // at() throws for a stage outside the sequence's list instead of reading past it.
    const auto& settings = sequence.stages.at(static_cast<std::size_t>(stage));
    if (settings.empty()) {
        std::printf("\t\t\t Default Symphony settings used\n");
    } else {
        for (const SymphonySetting& s : settings) {
            if (s.kind == SymphonySetting::Kind::Double) {
                std::printf("\t\t\t %s\t%10.10g\n", s.name.c_str(), s.doubleValue);
            } else {
                std::printf("\t\t\t %s\t%20d\n", s.name.c_str(), s.intValue);
            }
        }
    }
    std::printf("\n");
}

SymphonyEngine::SymphonyEngine() = default;

SymphonyEngine::~SymphonyEngine() = default;

void SymphonyEngine::initSymphony() {
    // The old interface and all that describes its model go first, so that a failed construction
    // leaves no flag or matrix pointer behind.
    interface_.reset();
    modelLoaded_ = false;
    loadedMatrix_ = nullptr;
    objectiveNegated_ = false;
    try {
        interface_ = std::make_unique<OsiSymSolverInterface>();
    } catch (const std::exception&) {
        interface_.reset();
    } catch (const CoinError&) {
        // CoinError is not derived from std::exception and needs its own handler. Both handlers
        // leave a null interface, which the check below turns into the one error message.
        interface_.reset();
    }
    if (interface_ == nullptr || interface_->getSymphonyEnvironment() == nullptr) {
        fail("Error in <AgentMipProblem::initSymphony>: Cannot create environment\n");
    }
}

void SymphonyEngine::deleteInterface() {
    // releaseModel works on the interface, so it has to come before the interface is destroyed.
    if (modelLoaded_) releaseModel();
    interface_.reset();
}

void SymphonyEngine::loadModel(const CoinPackedMatrix& matrix, const double* colLower, const double* colUpper,
                               const double* objective, const double* rowLower, const double* rowUpper, bool maximise,
                               std::span<const int> integerColumns) {
    if (interface_ == nullptr) {
        fail("Error in <AgentMipProblem::loadModelSymphony>: Symphony context not initialized\n");
    }
    const double* handedObjective = objective;
    // The flag is only switched on here; releaseModel switches it off. A maximised model must
    // therefore be released before a minimised one is loaded, or the later reads would turn the
    // sign wrongly.
    if (maximise) {
        objectiveNegated_ = true;
        const auto ncols = static_cast<std::size_t>(matrix.getNumCols());
        try {
            negatedObjective_.resize(ncols);
        } catch (const std::bad_alloc&) {
            fail("Error in loadModelSymphony: could not allocate dobj_p2\n");
        }
        // Maximising 3x + 2y becomes minimising -3x - 2y, which has the same solution and the
        // opposite objective value.
        for (std::size_t c = 0; c < ncols; ++c) negatedObjective_[c] = -objective[c];
        handedObjective = negatedObjective_.data();
    }
    // The translated bounds stay in members because stoppedAtInfinity compares the solution with
    // them after the solve.
    engineColumnBounds(colLower, colUpper, static_cast<std::size_t>(matrix.getNumCols()), interface_->getInfinity(),
                       engineColLower_, engineColUpper_);
    interface_->loadProblem(matrix, engineColLower_.data(), engineColUpper_.data(), handedObjective, rowLower,
                            rowUpper);
    modelLoaded_ = true;
    // Only the address is kept; computeRowActivities reads the matrix through it after the solve.
    loadedMatrix_ = &matrix;
    for (const int c : integerColumns) interface_->setInteger(c);
    // Works on the caller's bounds, with the caller's mark for a missing bound, but on the
    // objective as handed to the library.
    findSymphonyPresolveFixes(matrix, colLower, colUpper, handedObjective, integerColumns, kColumnNoBound,
                              presolveFixes_);
    if (presolveFixes_.empty()) return;
    // Counts the loads that needed fixes, not the columns fixed.
    ++presolveFixCount_;
    // The fixes go to the interface alone; engineColLower_ and engineColUpper_ keep the bounds
    // from before them.
    for (const SymphonyColumnFix& f : presolveFixes_) interface_->setColBounds(f.column, f.lower, f.upper);
}

// Checked before the library is asked. The comparison is strict and fails for NaN, so a NaN value
// is refused as well.
bool SymphonyEngine::takesParameter(const std::string& name, double value) {
    return name.size() <= MAX_PARAMETER_NAME_LENGTH && std::fabs(value) < MAX_PARAMETER_MAGNITUDE;
}

bool SymphonyEngine::setIntParameter(const std::string& name, int value) {
    return takesParameter(name, value) && interface_->setSymParam(name, value);
}

bool SymphonyEngine::setDoubleParameter(const std::string& name, double value) {
    return takesParameter(name, value) && interface_->setSymParam(name, value);
}

bool SymphonyEngine::setStringParameter(const std::string& name, const std::string& value) {
    // SYMPHONY copies string values into fixed buffers; a long value would
    // end the process, so it is cut to a length the library takes.
    return interface_->setSymParam(name, value.substr(0, MAX_PROBLEM_NAME_LENGTH));
}

// A refused setting does not stop the ones after it. The number refused is returned for callers
// that care; solve passes over it.
int SymphonyEngine::applySettings(const std::vector<SymphonySetting>& settings) {
    int refused = 0;
    for (const SymphonySetting& s : settings) {
        const bool accepted = s.kind == SymphonySetting::Kind::Double ? setDoubleParameter(s.name, s.doubleValue)
                                                                      : setIntParameter(s.name, s.intValue);
        if (!accepted) ++refused;
    }
    return refused;
}

// Looks only at sides without a bound, since a finite bound already keeps the column away from
// infinity. Negating the value lets the lower side use the same test as the upper one. Without a
// solution array the answer is false.
bool SymphonyEngine::stoppedAtInfinity() const {
    const double* x = interface_->getColSolution();
    if (x == nullptr) return false;
    const double infinity = interface_->getInfinity();
    for (std::size_t c = 0, n = engineColUpper_.size(); c < n; ++c) {
        if (engineColUpper_[c] >= infinity && !fallsShortOf(x[c], infinity)) return true;
        if (engineColLower_[c] <= -infinity && !fallsShortOf(-x[c], infinity)) return true;
    }
    return false;
}

void SymphonyEngine::warnOnInfiniteObjective() const {
    const double value = interface_->getObjValue();
    // Only warns and leaves the status alone. The size is tested on the library's value, while the
    // message shows the value in the caller's direction.
    if (std::fabs(value) >= INFINITE_OBJECTIVE_SCALE) {
        warn(
            "Warning: solveModelSymphony found objective value %g at the scale of infinite bounds, "
            "problem may be unbounded\n",
            objectiveNegated_ ? -value : value);
    }
}

// Each round of the loop is one attempt: set the parameters, run the branch and bound, then judge
// the outcome. A proven optimum, an accepted gap or a failure without a further stage returns;
// otherwise the model is released, reloaded and solved in the next stage. The reload callback must
// load a model again through loadModel, because the next round stops the run when none is loaded.
MilpStatus SymphonyEngine::solve(const SymphonySolveInfo& info, const SymphonySolvingSequence& sequence,
                                 const Reload& reload) {
    int stage = SYMPHONY_STAGE_START;
    int attempts = 0;
    for (;;) {
        // Needed because the limit stage can follow itself; after four attempts the outcome is
        // reported as unknown.
        if (attempts >= MAX_ATTEMPTS) return MilpStatus::Unknown;
        ++attempts;
        std::string reason = "unknown";
        bool failedWithException = false;

        if (interface_ == nullptr) {
            fail("Error in <AgentMipProblem::solveModelSymphony>: Symphony context not initialized\n");
        }
        if (!modelLoaded_) {
            fail("Error in <AgentMipProblem::solveModelSymphony>: No model loaded\n");
        }

        // Refused parameters are passed over like unknown ones; the stage's
        // list may still override what is set here (the preprocessing level:
        // PREPROCESSING_LEVEL).
        interface_->setSymParam(OsiSymVerbosity, -2);
        setIntParameter("prep_level", PREPROCESSING_LEVEL);
        if (info.traceFailures) {
            setStringParameter("problem_name",
                               formatText("%s_%d_%d%sMIP_Symphony%d", info.simulationName.c_str(), info.period,
                                          info.farmstead, info.problemName.c_str(), info.processNumber));
            setIntParameter("write_mps", 1);
            setIntParameter("write_lp", 1);
        }
        // Applied after the fixed parameters, because the last value set for a parameter is the
        // one that counts.
        applySettings(sequence.stages.at(static_cast<std::size_t>(stage)));

        printSolveStartLine(info.period, info.loadCount);
        // The start line is not flushed by its printer, so this brings it out before a solve that
        // may take long.
        std::fflush(stdout);

        try {
            // Lives just as long as the library call: when that call throws, the object is
            // destroyed before a handler below runs.
            const SolveUnderWay solving;
            interface_->branchAndBound();
        } catch (const CoinError& e) {
            std::printf("Symphony error: %s in %s::%s\n", e.message().c_str(), e.className().c_str(),
                        e.methodName().c_str());
            std::fflush(stdout);
            std::fprintf(stderr, "Symphony error: %s in %s::%s\n", e.message().c_str(), e.className().c_str(),
                         e.methodName().c_str());
            failedWithException = true;
            reason = e.message();
        } catch (const std::bad_alloc&) {
            std::printf("Unspecified Symphony error \n");
            // A storage failure is retried like the other exceptions; it only adds the warning,
            // which appears once per run.
            warnSolverOutOfMemory();
            failedWithException = true;
        } catch (...) {
            std::printf("Unspecified Symphony error \n");
            failedWithException = true;
        }

        int nextStage = -1;
        // An optimum (or the target gap) with a column at SYMPHONY's
        // infinity on an open side is no plan: the problem is unbounded
        // (stoppedAtInfinity), and the attempt fails with the unknown outcome.
        const bool ended = !failedWithException && (interface_->isProvenOptimal() || interface_->isTargetGapReached());
        // After an exception ended is false, so neither the status nor the solution of the
        // broken-off solve is read.
        const bool atInfinity = ended && stoppedAtInfinity();
        // A proven optimum is taken before the gap is looked at, so a solve that reports both
        // returns without the gap warning.
        if (ended && !atInfinity && interface_->isProvenOptimal()) {
            warnOnInfiniteObjective();
            return MilpStatus::Solved;
        }
        if (failedWithException) {
            nextStage = whatIfSymphonyFailed(sequence, stage, false);
            // An attempt that threw is not classified through the table, since the interface's
            // status may not describe it.
            if (nextStage <= 0) return MilpStatus::Unknown;
        } else if (atInfinity) {
            const FailureOutcome& unknown = FAILURE_OUTCOMES[std::size(FAILURE_OUTCOMES) - 1];
            nextStage = whatIfSymphonyFailed(sequence, stage, unknown.limit);
            if (nextStage <= 0) return unknown.code;
            reason = unknown.reason;
        } else if (interface_->isTargetGapReached()) {
            // Asked from the library, because a setting of the stage may have changed the limit.
            // The solution counts as solved although it is not proven optimal.
            double gapLimit = 0.0;
            interface_->getSymParam(std::string("gap_limit"), gapLimit);
            warn("Warning: solveModelSymphony reached target gap of %f, solution not proven optimal\n", gapLimit);
            warnOnInfiniteObjective();
            return MilpStatus::Solved;
        } else {
            // Classified by the first test that holds.
            for (const FailureOutcome& o : FAILURE_OUTCOMES) {
                // An entry without a test matches here, so the loop always ends in a return or a
                // break with nextStage set.
                if (o.test != nullptr && !o.test(*interface_)) continue;
                nextStage = whatIfSymphonyFailed(sequence, stage, o.limit);
                if (nextStage <= 0) return o.code;
                reason = o.reason;
                break;
            }
        }

        // Retry in the next stage from a freshly loaded model.
        if (info.traceFailures) {
            printSymphonyUserSettings(sequence, nextStage);
            std::printf("          \tSymphony failed in stage %d\n", nextStage);
            std::printf("          \tdue to %s\n", reason.c_str());
            std::printf("          \tSymphony tries again, stage %d\n", nextStage);
            printSymphonyUserSettings(sequence, nextStage);
        }
        stage = nextStage;
        // Saved first, because releaseModel clears the flag and the reload needs the direction of
        // the model just dropped.
        const bool maximise = objectiveNegated_;
        releaseModel();
        reload(maximise);
    }
}

// Checks for an interface and a loaded model only; whether a solve has succeeded is for the caller
// to know.
void SymphonyEngine::requireLoaded() const {
    if (interface_ == nullptr || !modelLoaded_) {
        fail(
            "Error in optSolutionSymphony: 'no SYMPHONY context initialized or no model loaded or "
            "solved\n");
    }
}

double SymphonyEngine::readBack(double tolerance, bool readPrimal, bool readDuals, std::span<double> colValues,
                                std::span<double> rowActivities, std::span<double> duals) const {
    static constexpr SolutionReadBackMessages kMessages{"Error in optSolutionSymphony: 'getColSolution' failed\n",
                                                        "Error in optSolutionSymphony: 'getRowActivity' failed\n",
                                                        "Error: 'ekk_rowduals' failed\n"};
    requireLoaded();
    // The library's arrays, the row activities computed here.
    struct Source {
        // A local class may use the private members its enclosing method can use, which lets this
        // adaptor reach interface_ and computeRowActivities.
        const SymphonyEngine& engine;
        const double* getColSolution() const { return engine.interface_->getColSolution(); }
        const double* getRowActivity() const { return engine.computeRowActivities(); }
        const double* getRowPrice() const { return engine.interface_->getRowPrice(); }
    };
    copySolution(Source{*this}, kMessages, tolerance, readPrimal, readDuals, colValues, rowActivities, duals);
    return getObjValue();
}

// Multiplies the loaded matrix by the solution, column by column: a column at 2 with element 3 in
// row 1 adds 6 to that row. Without a column-ordered matrix or a solution the library's own
// activities are returned. The result points into rowActivity_ and holds until the next call.
const double* SymphonyEngine::computeRowActivities() const {
    const CoinPackedMatrix* m = loadedMatrix_;
    const double* x = interface_->getColSolution();
    if (m == nullptr || !m->isColOrdered() || x == nullptr) return interface_->getRowActivity();
    rowActivity_.assign(static_cast<std::size_t>(m->getNumRows()), 0.0);
    const CoinBigIndex* starts = m->getVectorStarts();
    const int* lengths = m->getVectorLengths();
    const int* rows = m->getIndices();
    const double* elements = m->getElements();
    for (int c = 0; c < m->getNumCols(); ++c) {
        const double value = x[c];
        if (value == 0.0) continue;
        // The end comes from the column's length and not from the next start, since a
        // CoinPackedMatrix may have gaps between its columns.
        for (CoinBigIndex k = starts[c], end = starts[c] + lengths[c]; k < end; ++k)
            rowActivity_[static_cast<std::size_t>(rows[k])] += elements[k] * value;
    }
    return rowActivity_.data();
}

double SymphonyEngine::getObjValue() const {
    const double value = interface_->getObjValue();
    return objectiveNegated_ ? -value : value;
}

// Keeps the interface for the next load and may be called when no model is loaded. The negation
// flag goes with the model, so the objective value has to be read before this.
void SymphonyEngine::releaseModel() {
    if (interface_ != nullptr) interface_->reset();
    loadedMatrix_ = nullptr;
    if (modelLoaded_) {
        modelLoaded_ = false;
        objectiveNegated_ = false;
    }
}

bool SymphonyEngine::writeMps(const std::string& fileName, const char* extension, double objSense) const {
    // Cleared so that a false result is not paired with an errno left by an earlier call.
    errno = 0;
    try {
        interface_->writeMps(fileName.c_str(), extension, objSense);
        return true;
    } catch (const CoinError&) {
        return false;
    }
}

bool SymphonyEngine::writeMpsExactly(const std::string& fileName) const {
    return writeUncompressedMps(*interface_, fileName.c_str());
}

void SymphonyEngine::writePrimsIntoStream(std::FILE* file, bool oneValuePerLine) const {
    // The objective value comes first in either layout, even when no solution follows. The long
    // format prints 18 significant digits, enough to read the same double back.
    std::fprintf(file, oneValuePerLine ? "Target value: \t%f\n" : "%f\t", getObjValue());
    const double* solution = interface_->getColSolution();
    if (solution == nullptr) return;  // nothing stored after a failed solve
    const int ncols = interface_->getNumCols();
    for (int c = 0; c < ncols; ++c) {
        std::fprintf(file, oneValuePerLine ? "%30.17E\n" : "%10.4f\t", solution[c]);
    }
}

void SymphonyEngine::writeDualsIntoStream(std::FILE* file, bool oneValuePerLine) const {
    const double* prices = interface_->getRowPrice();
    const int nrows = interface_->getNumRows();
    if (prices != nullptr) {
        for (int r = 0; r < nrows; ++r) {
            // The prices are written as the library holds them, without the change of sign and the
            // cut to zero that readBack applies.
            std::fprintf(file, oneValuePerLine ? "%30.17E\n" : "%10.4f\t", prices[r]);
        }
    }
    if (!oneValuePerLine) std::fprintf(file, "\n");
}

void SymphonyEngine::writeObjIntoStream(std::FILE* file, bool oneValuePerLine) const {
    const double* objective = interface_->getObjCoefficients();
    const int ncols = interface_->getNumCols();
    if (objective == nullptr) return;
    // Turns the stored costs back into the caller's direction: a maximised cost of 3 is held as -3
    // and written as 3.
    const double sign = objectiveNegated_ ? -1.0 : 1.0;
    for (int c = 0; c < ncols; ++c) {
        std::fprintf(file, oneValuePerLine ? "%30.17E\n" : "%10.4f\t", sign * objective[c]);
    }
}
