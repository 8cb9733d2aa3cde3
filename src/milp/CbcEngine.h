// The Cbc side of the MILP solver driver: the program-wide list of solving
// attempts (one Cbc command line each), the Cbc options file that fills it,
// and the engine that loads a prepared problem into a Clp interface under a
// CbcModel, runs the attempts through Cbc's command interpreter, classifies the
// outcome and reads the solution back.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "milp/MilpEngine.h"

class CbcModel;
class CbcSolverUsefulData;
class CoinPackedMatrix;
class OsiClpSolverInterface;

// One solving attempt: the argument vector handed to CbcMain1.
struct CbcSolvingAttempt {
    // Hand the branching priorities to the model before the attempt; cleared
    // by the token "!nopriorities".
    bool usePriorities = true;
    // "cbc", the tokens of the command line in order, then "-quit".
    std::vector<std::string> cbcArgumentArray;

    int argumentCount() const { return static_cast<int>(cbcArgumentArray.size()); }
};

// The attempt used when no options file gives any.
inline constexpr const char* kDefaultCbcSolvingAttempt = "-log 0  -slog 0  -solve -quit";

// The program-wide ordered list of attempts, shared by every template (the
// run's solver driver holds it).
std::vector<CbcSolvingAttempt>& cbcSolvingAttempts();

// Builds an attempt from one command line and appends it to the list (the
// program-wide one by default). An empty line is ignored; a line with neither
// "-branch" nor "-solv" stops the run.
void addCbcSolvingAttempt(std::vector<CbcSolvingAttempt>& attempts, const std::string& commandLine);
void addCbcSolvingAttempt(const std::string& commandLine);

// Drops every attempt (the last template releasing its storage does this).
void releaseCbcSolvingAttempts();

// Fills the attempt list from the named Cbc options file, or appends the
// default attempt when the name is empty.
void readCbcOptionsFile(const std::string& fileName);
// The same with the name given by option -c (setCbcOptionsFile).
void readCbcOptionsFile();

// Column of the problem that is integer, with its branching priority.
struct CbcIntegerColumn {
    int column = 0;
    int priority = 0;
};

// The problem as the template has prepared it for an engine. The engine keeps
// this view to rebuild the model between attempts, so the arrays must stay
// unchanged from the load until the solve has finished.
struct CbcProblemView {
    const CoinPackedMatrix* matrix = nullptr;  // column-ordered, nrows x ncols
    const double* colLower = nullptr;
    const double* colUpper = nullptr;
    const double* objective = nullptr;
    const double* rowLower = nullptr;
    const double* rowUpper = nullptr;
    int numCols = 0;
    int numRows = 0;
    int numNonZeroRows = 0;                        // rows 0..numNonZeroRows-1 are read back
    std::vector<CbcIntegerColumn> integerColumns;  // in integer-set order
};

class CbcEngine {
public:
    // Runs the attempts of the given list (the program-wide one by default).
    CbcEngine();
    explicit CbcEngine(std::vector<CbcSolvingAttempt>& attempts);
    ~CbcEngine();
    CbcEngine(const CbcEngine&) = delete;
    CbcEngine& operator=(const CbcEngine&) = delete;

    // Builds a new Clp interface and model from the problem; maximise sets the
    // objective sense to -1. A previous model is replaced.
    void load(CbcProblemView problem, bool maximise);

    // Runs every attempt in list order until one proves optimality and
    // returns the outcome (never Numerical). period and loadCount appear in
    // the start line; with traceFailures each failed attempt is reported.
    MilpStatus solve(int period, int loadCount, bool traceFailures);

    // Copies the solution of the last solve into the caller's arrays and
    // returns the objective value (in the problem's own sense). Column values
    // and duals below tolerance in magnitude become 0; row activities of the
    // first numNonZeroRows rows are copied unchanged. Null arrays from the
    // library stop the run.
    double readSolution(double tolerance, bool readPrimal, bool readDuals, double* columnValues, double* rowActivities,
                        double* duals) const;

    // Deletes interface and model when a model is loaded.
    void release();
    // release, then drops whatever is left.
    void deleteModel();

    bool hasModel() const { return cbcModel != nullptr; }
    bool isLoaded() const { return cbcModelLoaded; }
    double getObjValue() const;
    const CbcModel* model() const { return cbcModel.get(); }
    // The command interpreter's data of the last attempt (null before the
    // first solve).
    const CbcSolverUsefulData* interpreterData() const { return solverData.get(); }

    // Result writers: one value per line ("%30.17E") or tab-separated
    // ("%10.4f\t") in one line.
    void writePrimsIntoStream(FILE* file, bool oneValuePerLine) const;
    void writeDualsIntoStream(FILE* file, bool oneValuePerLine) const;
    void writeObjIntoStream(FILE* file, bool oneValuePerLine) const;

    // Writes the loaded problem as an uncompressed MPS file under exactly the
    // given name. Returns false when the file could not be written.
    bool writeMps(const char* fileName) const;

private:
    // Objective values this large come from bounds standing for infinity.
    static constexpr double kInfiniteObjectiveScale = 1e20;

    void buildModel();
    void warnOnInfiniteObjective() const;
    void restartInterpreter();

    std::vector<CbcSolvingAttempt>& attempts_;
    CbcProblemView problem;
    bool loadedMaximise = false;
    std::unique_ptr<OsiClpSolverInterface> clpInterface;
    std::unique_ptr<CbcModel> cbcModel;
    std::unique_ptr<CbcSolverUsefulData> solverData;
    bool cbcModelLoaded = false;
    // Priority of the k-th integer object of the model (integer columns in
    // increasing column order), as passInPriorities counts them.
    std::vector<int> objectPriorities;
    std::vector<int> columnPriority;  // scratch, one entry per column
    // The column bounds handed to Clp, a bound meaning none as its infinity
    // (EngineColumnBounds.h); reused from build to build.
    std::vector<double> engineColLower;
    std::vector<double> engineColUpper;
};
