// SYMPHONY side of the MILP solver driver: the program-wide solving sequence
// (four stages with their parameter lists and three stop flags), the stage
// machine, and the engine that loads a prepared problem into an
// OsiSymSolverInterface, solves it with staged retries and reads the result back.
//
// The engine knows nothing about MILP templates: it takes the prepared arrays
// (column-ordered matrix, bounds, objective) and, for retries, a callback that
// loads the same problem again.
#pragma once
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "milp/MilpEngine.h"

class CoinPackedMatrix;
class OsiSymSolverInterface;

// One SYMPHONY parameter of a stage, handed over by name.
struct SymphonySetting {
    enum class Kind { Integer, Double };
    std::string name;
    Kind kind = Kind::Integer;
    int intValue = 0;
    double doubleValue = 0.0;
};

// Stages of the solving sequence.
enum SymphonyStage : int {
    SYMPHONY_STAGE_START = 0,
    SYMPHONY_STAGE_FAILED = 1,
    SYMPHONY_STAGE_SECOND_FAILED = 2,
    SYMPHONY_STAGE_REACHED_LIMIT = 3,
};

struct SymphonySolvingSequence {
    static constexpr int NUM_STAGES = 4;
    std::array<std::vector<SymphonySetting>, NUM_STAGES> stages;
    // A set flag forbids entering stage 1, 2 or 3 respectively.
    bool stopFailed = true;
    bool stopSecondFailed = true;
    bool stopReachedLimit = true;
};

// The one solving sequence of the run (the run's solver driver holds it);
// filled from the SYMPHONY options file.
SymphonySolvingSequence& symphonySolvingSequence();

// Next stage after a failure in `stage` (1, 2 or 3), or -1 to give up.
int whatIfSymphonyFailed(const SymphonySolvingSequence& sequence, int stage, bool limitReached);

// Lists the settings of a stage on standard output.
void printSymphonyUserSettings(const SymphonySolvingSequence& sequence, int stage);

// New bounds of an empty column before a SYMPHONY solve: fixed at its best
// value (lower == upper), or crossed when no integer lies between the bounds
// of an integer column.
struct SymphonyColumnFix {
    int column = 0;
    double lower = 0.0;
    double upper = 0.0;
};

// Fills `fixes` with the empty columns (no element in any row) that SYMPHONY
// would not take as they are; the problem goes to the library with these
// columns fixed and is otherwise unchanged. An empty column constrains
// nothing, so the value it takes follows from its own cost (in the
// minimisation form handed to SYMPHONY) and bounds. Two kinds, in this order:
//
// The bounds are the problem's own, before the library's infinity replaces
// the bounds meaning none (EngineColumnBounds.h): a bound of noBound or more
// in magnitude, on its own side, means none.
//
// Empty columns without cost whose lower bound is "no bound" (-noBound or
// less), in column order. The library gives such a column its lower bound,
// infinity or not, and returns that number (-1e20, -1e30, ...) as the
// column's value, where Cbc gives it its upper bound, or 0 when that is no
// bound either. Each is fixed at that value, an integer
// column at its upper bound rounded down to a whole number, so that both
// engines give the column the same value.
//
// Empty binary columns, when every binary column is empty. SYMPHONY 5.6's
// presolve (prep_initialize_mipinfo, reached from every solve whatever
// prep_level says) divides by the number of elements of the problem's binary
// columns: a problem that has binary columns, none of them with an element in
// any row, ends the whole process with SIGFPE. The library takes an integer
// column for binary when it is not fixed (its bounds more than 1e-8 apart) and
// its bounds, rounded inwards to integers, lie within -1 and 1 and at most 1
// apart ([0, 1], [-1, 0], [0.5, 1.5]; not [1, 2], [-1, 1], [0, 5]). A farm
// production problem has them routinely: its investment columns are emptied.
// For such a problem, and only for it, every empty binary column is fixed at
// the value it takes at any optimum: the lower rounded bound for a positive
// cost, the upper one for a negative cost, the one nearest to 0 for no cost.
// A column whose bounds hold no integer gets its rounded (crossed) bounds,
// which leaves the problem infeasible as it is.
void findSymphonyPresolveFixes(const CoinPackedMatrix& matrix, const double* colLower, const double* colUpper,
                               const double* minimisedObjective, std::span<const int> integerColumns, double noBound,
                               std::vector<SymphonyColumnFix>& fixes);

// What a solve prints and names files with.
struct SymphonySolveInfo {
    int farmstead = 0;
    std::string problemName;
    int loadCount = 0;      // running number of loads, shown in the start line
    int processNumber = 0;  // always 0 in this build
    // Failed attempts are reported, with their settings, and the problem is
    // named and written under the output folder (test flag 84).
    bool traceFailures = false;
    int period = 0;              // the run's current period, in the start line and the problem name
    std::string simulationName;  // the start of the problem name
};

class SymphonyEngine {
public:
    // Loads the same problem again, with the given maximise flag.
    using Reload = std::function<void(bool maximise)>;

    // The longest problem name handed to SYMPHONY; the library cannot take
    // much longer ones.
    static constexpr std::size_t MAX_PROBLEM_NAME_LENGTH = 200;
    // SYMPHONY writes a numeric parameter as "<name> <value>" (the value in
    // fixed notation) into a buffer of its own of about 230 characters: a
    // longer name or a double of a larger magnitude overruns it. The engine
    // hands over no parameter beyond these bounds; the options file's reader
    // refuses them.
    static constexpr std::size_t MAX_PARAMETER_NAME_LENGTH = 64;
    static constexpr double MAX_PARAMETER_MAGNITUDE = 1e100;
    static bool takesParameter(const std::string& name, double value);

    SymphonyEngine();
    ~SymphonyEngine();
    SymphonyEngine(const SymphonyEngine&) = delete;
    SymphonyEngine& operator=(const SymphonyEngine&) = delete;

    // Creates a new interface, replacing an existing one.
    void initSymphony();
    // Releases a loaded model and deletes the interface.
    void deleteInterface();

    bool isInitialized() const { return interface_ != nullptr; }
    bool isModelLoaded() const { return modelLoaded_; }
    bool isObjectiveNegated() const { return objectiveNegated_; }
    OsiSymSolverInterface* interface() const { return interface_.get(); }

    // Loads the problem and marks the integer columns; the matrix must stay
    // unchanged until the solution is read back (readBack computes the row
    // activities from it). With maximise the
    // objective is handed over negated (SYMPHONY minimises). The empty
    // columns the library would not take as they are (an empty column without
    // cost or lower bound; the empty binary columns of a problem that would
    // end the process in SYMPHONY's presolve) are fixed at their values
    // (findSymphonyPresolveFixes); every other column is loaded as it is,
    // a bound meaning none as SYMPHONY's infinity.
    void loadModel(const CoinPackedMatrix& matrix, const double* colLower, const double* colUpper,
                   const double* objective, const double* rowLower, const double* rowUpper, bool maximise,
                   std::span<const int> integerColumns);

    // Solves with staged retries: at most four attempts, each starting from
    // SYMPHONY's defaults, verbosity -2 and the stage's settings. Returns the
    // outcome (never DualInfeasible). An optimum or target gap with a column
    // at the library's infinity (stoppedAtInfinity) is a failed attempt of
    // unknown outcome, retried or returned as Unknown like any other.
    // `reload` is called after every failed attempt that is retried (the
    // model has been released by then).
    MilpStatus solve(const SymphonySolveInfo& info, const SymphonySolvingSequence& sequence, const Reload& reload);

    // Copies the solution into the caller's arrays: column values (with
    // readPrimal; magnitudes below the tolerance become 0), row activities of
    // the first rowActivities.size() rows, negated row prices as duals (with
    // readDuals; small ones 0). Returns the objective in the problem's own sense.
    // SYMPHONY's getRowActivity multiplies its whole matrix by the solution
    // on every call; the engine does the same sums, column by column in the
    // loaded matrix's order, so the activities are bit-identical, without the
    // library's copies.
    double readBack(double tolerance, bool readPrimal, bool readDuals, std::span<double> colValues,
                    std::span<double> rowActivities, std::span<double> duals) const;

    // How many loads had empty columns fixed (findSymphonyPresolveFixes).
    long presolveFixCount() const { return presolveFixCount_; }

    // Objective of the last solve in the problem's own sense.
    double getObjValue() const;

    // Resets the environment (all parameters back to the defaults) and
    // forgets the loaded model.
    void releaseModel();

    // Hands the settings over in order; returns how many SYMPHONY refused
    // (a refused setting is passed over like an unknown one).
    int applySettings(const std::vector<SymphonySetting>& settings);

    // The interface's own MPS writer: the name gets "." and the extension.
    // False when the file cannot be opened (errno says why).
    bool writeMps(const std::string& fileName, const char* extension, double objSense) const;
    // The problem as SYMPHONY holds it (minimisation form), uncompressed MPS
    // under exactly the given name; false when it cannot be written.
    bool writeMpsExactly(const std::string& fileName) const;
    // Objective value and column values of the last solve.
    void writePrimsIntoStream(std::FILE* file, bool oneValuePerLine) const;
    // Row prices as SYMPHONY reports them.
    void writeDualsIntoStream(std::FILE* file, bool oneValuePerLine) const;
    // Objective coefficients in the problem's own sense.
    void writeObjIntoStream(std::FILE* file, bool oneValuePerLine) const;

private:
    void requireLoaded() const;
    // Row activities of the loaded matrix at the stored column solution.
    const double* computeRowActivities() const;
    bool setIntParameter(const std::string& name, int value);
    bool setDoubleParameter(const std::string& name, double value);
    bool setStringParameter(const std::string& name, const std::string& value);
    // True when the stored solution has a column at SYMPHONY's infinity
    // (1e20, or beyond it) on a side its bound leaves open. The library hands
    // its infinity to its LP solver as a finite bound: a problem that is
    // unbounded in such a column is reported optimal (at preprocessing levels
    // up to 2; at the higher ones too for some problems, such as those
    // without a row of a finite side), the column at the bound and the
    // objective at that scale.
    bool stoppedAtInfinity() const;
    void warnOnInfiniteObjective() const;

    std::unique_ptr<OsiSymSolverInterface> interface_;
    bool modelLoaded_ = false;
    bool objectiveNegated_ = false;
    std::vector<double> negatedObjective_;            // reused from load to load
    std::vector<SymphonyColumnFix> presolveFixes_;    // reused from load to load
    std::vector<double> engineColLower_;              // reused from load to load
    std::vector<double> engineColUpper_;              // reused from load to load
    const CoinPackedMatrix* loadedMatrix_ = nullptr;  // the caller's, while loaded
    mutable std::vector<double> rowActivity_;         // reused from read back to read back
    long presolveFixCount_ = 0;
};
