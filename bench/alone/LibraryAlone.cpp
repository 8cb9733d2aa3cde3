// The solver library alone on the problems of a run: loads every MPS file
// that a run saved under test flag 78 (in name order) and solves each with
// the library calls the program makes for one solve, nothing else.
//
//   tevra_library_alone symphony DIR
//   tevra_library_alone cbc DIR [Cbc command tokens]   (default: -log 0 -slog 0 -solve -quit)
//
// SYMPHONY: one interface for the whole run (as the program keeps one per
// template), verbosity -2, load, integer columns, branch and bound, the
// solution read back. Cbc: per problem a Clp interface, a CbcModel over it,
// the interpreter's fresh table (built once, assigned per problem), CbcMain0
// and CbcMain1 with the command tokens, the solution read back. The program saves Cbc's problems in their own
// (maximising) sense and SYMPHONY's negated, so Cbc's are maximised here.
//
// The files are read before the solving loop; the loop is the function
// solveAll, which callgrind can count alone (--toggle-collect='solveAll*').
// Prints the number of problems, how many were solved to optimality and the
// sum of their objective values in the program's sense (its "solution for
// agent" lines), so that a script can check that it solved the run's problems.
#include <CbcModel.hpp>
#include <CbcSolver.hpp>
#include <CoinFinite.hpp>
#include <CoinMpsIO.hpp>
#include <CoinPackedMatrix.hpp>
#include <CoinPackedVector.hpp>
#include <OsiClpSolverInterface.hpp>
#include <OsiSymSolverInterface.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Problem {
    CoinPackedMatrix matrix;
    std::vector<double> colLower, colUpper, objective, rowLower, rowUpper;
    std::vector<int> integerColumns;
};

struct Outcome {
    int solved = 0;
    double objectiveSum = 0.0;
};

std::vector<double> copyOf(const double* values, int n) { return std::vector<double>(values, values + n); }

// What the program hands an engine where the file has no bound. The MPS
// writer writes a bound from the engine's infinity on as none (Cbc's is the
// largest double, SYMPHONY's 1e20), and the reader gives none as the largest
// double. Columns: the template's "no bound" mark 1e30 (below Cbc's
// infinity, so only SYMPHONY's files lose it). Rows: the engine's own
// infinity, the largest double with Cbc (as read) and 1e20 with SYMPHONY.
constexpr double kColumnInfinity = 1e30;
constexpr double kSymphonyRowInfinity = 1e20;

// A problem as written: its columns by name ("C" and the column's index).
struct ReadProblem {
    CoinPackedMatrix matrix;
    std::vector<int> columnIndex;
    std::vector<double> colLower, colUpper, objective, rowLower, rowUpper;
    std::vector<char> integer;
};

bool readProblem(const std::string& fileName, ReadProblem& problem) {
    CoinMpsIO reader;
    reader.messageHandler()->setLogLevel(0);
    if (reader.readMps(fileName.c_str(), "") != 0) return false;
    const int ncols = reader.getNumCols();
    const int nrows = reader.getNumRows();
    problem.matrix = *reader.getMatrixByCol();
    for (int c = 0; c < ncols; ++c) {
        const char* name = reader.columnName(c);
        if (name == nullptr || name[0] != 'C') return false;
        problem.columnIndex.push_back(std::atoi(name + 1));
        problem.integer.push_back(reader.isInteger(c) ? 1 : 0);
    }
    problem.colLower = copyOf(reader.getColLower(), ncols);
    problem.colUpper = copyOf(reader.getColUpper(), ncols);
    problem.objective = copyOf(reader.getObjCoefficients(), ncols);
    problem.rowLower = copyOf(reader.getRowLower(), nrows);
    problem.rowUpper = copyOf(reader.getRowUpper(), nrows);
    return true;
}

// SYMPHONY's presolve takes an integer column for binary when its bounds,
// rounded inwards, lie in [-1, 1] and are apart; the program fixes such
// columns (each at the bound its cost prefers, 0 when free of cost) when
// none of them has an element, its guard against the library's presolve
// fault, and hands every other column with its own bounds.
constexpr double kFixedDistance = 1e-8;
constexpr double kRoundingTolerance = 5e-7;

bool takenForBinary(double lower, double upper) {
    if (!(upper - lower > kFixedDistance)) return false;
    const double l = std::ceil(lower - kRoundingTolerance);
    const double u = std::floor(upper + kRoundingTolerance);
    return l >= -1.0 && u <= 1.0 && u - l <= 1.0;
}

void fixAsTheProgramDoes(Problem& p) {
    const int* lengths = p.matrix.getVectorLengths();
    bool anyBinary = false;
    for (const int c : p.integerColumns) {
        const auto k = static_cast<std::size_t>(c);
        if (!takenForBinary(p.colLower[k], p.colUpper[k])) continue;
        if (lengths[c] > 0) return;
        anyBinary = true;
    }
    if (!anyBinary) return;
    for (const int c : p.integerColumns) {
        const auto k = static_cast<std::size_t>(c);
        if (!takenForBinary(p.colLower[k], p.colUpper[k])) continue;
        const double l = std::ceil(p.colLower[k] - kRoundingTolerance);
        const double u = std::floor(p.colUpper[k] + kRoundingTolerance);
        if (l > u) {
            p.colLower[k] = l;
            p.colUpper[k] = u;
            continue;
        }
        // The objective is maximised: SYMPHONY minimises its negation.
        const double cost = -p.objective[k];
        p.colLower[k] = p.colUpper[k] = cost > 0.0 ? l : cost < 0.0 ? u : std::clamp(0.0, l, u);
    }
}

// The MPS writer leaves out a column without elements and objective
// coefficient, so the problems are rebuilt with the columns of the run: as
// many as the highest index seen, a left-out column empty, integer when it
// is integer in any file. A left-out integer column gets the largest upper
// bound seen in the files (the template's bound, which the program hands
// over), a continuous one [0, 1e30], the template's; with SYMPHONY the program's fix of
// empty binary columns is then applied.
std::vector<Problem> rebuild(const std::vector<ReadProblem>& read, bool cbc) {
    int ncols = 0;
    for (const ReadProblem& r : read)
        for (const int c : r.columnIndex) ncols = std::max(ncols, c + 1);
    std::vector<char> integer(static_cast<std::size_t>(ncols), 0);
    std::vector<double> integerUpper(static_cast<std::size_t>(ncols), 0.0);
    for (const ReadProblem& r : read) {
        for (std::size_t k = 0; k < r.columnIndex.size(); ++k) {
            const auto c = static_cast<std::size_t>(r.columnIndex[k]);
            if (!r.integer[k]) continue;
            integer[c] = 1;
            integerUpper[c] = std::max(integerUpper[c], r.colUpper[k]);
        }
    }
    std::vector<Problem> problems(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const ReadProblem& r = read[i];
        Problem& p = problems[i];
        const auto n = static_cast<std::size_t>(ncols);
        p.colLower.assign(n, 0.0);
        p.colUpper.assign(n, COIN_DBL_MAX);
        p.objective.assign(n, 0.0);
        std::vector<char> present(n, 0);
        p.matrix = CoinPackedMatrix(true, 0, 0);
        p.matrix.setDimensions(r.matrix.getNumRows(), 0);
        for (int c = 0; c < ncols; ++c) {
            const auto it = std::find(r.columnIndex.begin(), r.columnIndex.end(), c);
            if (it == r.columnIndex.end()) {
                p.matrix.appendCol(CoinPackedVector());
                if (integer[static_cast<std::size_t>(c)]) {
                    p.colUpper[static_cast<std::size_t>(c)] = integerUpper[static_cast<std::size_t>(c)];
                }
                continue;
            }
            const auto k = static_cast<std::size_t>(it - r.columnIndex.begin());
            p.matrix.appendCol(r.matrix.getVector(static_cast<int>(k)));
            p.colLower[static_cast<std::size_t>(c)] = r.colLower[k];
            p.colUpper[static_cast<std::size_t>(c)] = r.colUpper[k];
            p.objective[static_cast<std::size_t>(c)] = r.objective[k];
        }
        for (int c = 0; c < ncols; ++c)
            if (integer[static_cast<std::size_t>(c)]) p.integerColumns.push_back(c);
        p.rowLower = r.rowLower;
        p.rowUpper = r.rowUpper;
        for (double& b : p.colUpper)
            if (b == COIN_DBL_MAX) b = kColumnInfinity;
        if (!cbc) {
            for (double& b : p.rowLower)
                if (b == -COIN_DBL_MAX) b = -kSymphonyRowInfinity;
            for (double& b : p.rowUpper)
                if (b == COIN_DBL_MAX) b = kSymphonyRowInfinity;
            fixAsTheProgramDoes(p);
        }
    }
    return problems;
}

int cbcCallback(CbcModel*, int) { return 0; }

__attribute__((noinline)) Outcome solveAll(const std::vector<Problem>& problems, bool cbc,
                                           const std::vector<std::string>& cbcTokens) {
    Outcome outcome;
    std::vector<double> solution, activity;
    if (!cbc) {
        OsiSymSolverInterface symphony;
        for (const Problem& p : problems) {
            symphony.setSymParam(OsiSymVerbosity, -2);
            symphony.loadProblem(p.matrix, p.colLower.data(), p.colUpper.data(), p.objective.data(), p.rowLower.data(),
                                 p.rowUpper.data());
            for (const int c : p.integerColumns) symphony.setInteger(c);
            symphony.branchAndBound();
            if (symphony.isProvenOptimal()) {
                solution.assign(symphony.getColSolution(), symphony.getColSolution() + symphony.getNumCols());
                activity.assign(symphony.getRowActivity(), symphony.getRowActivity() + symphony.getNumRows());
                ++outcome.solved;
                outcome.objectiveSum -= symphony.getObjValue();
            }
            // The program frees the problem after reading the solution back.
            symphony.reset();
        }
        return outcome;
    }
    std::vector<const char*> argv;
    argv.push_back("cbc");
    for (const std::string& token : cbcTokens) argv.push_back(token.c_str());
    // The interpreter's table as a new CbcSolverUsefulData holds it, built
    // once and assigned for every problem, as the program starts each attempt.
    const CbcSolverUsefulData fresh;
    CbcSolverUsefulData data(fresh);
    for (const Problem& p : problems) {
        OsiClpSolverInterface clp;
        clp.loadProblem(p.matrix, p.colLower.data(), p.colUpper.data(), p.objective.data(), p.rowLower.data(),
                        p.rowUpper.data());
        clp.setObjSense(-1.0);
        for (const int c : p.integerColumns) clp.setInteger(c);
        CbcModel model(clp);
        data = fresh;
        CbcMain0(model, data);
        CbcMain1(static_cast<int>(argv.size()), argv.data(), model, cbcCallback, data);
        if (!model.isProvenOptimal()) continue;
        solution.assign(model.getColSolution(), model.getColSolution() + model.getNumCols());
        activity.assign(model.getRowActivity(), model.getRowActivity() + model.getNumRows());
        ++outcome.solved;
        outcome.objectiveSum += model.getObjValue();
    }
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string usage = "usage: tevra_library_alone symphony|cbc DIR [Cbc command tokens]\n";
    if (argc < 3) {
        std::fputs(usage.c_str(), stderr);
        return 2;
    }
    const std::string engine = argv[1];
    if (engine != "symphony" && engine != "cbc") {
        std::fputs(usage.c_str(), stderr);
        return 2;
    }
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2], error)) {
        const std::string name = entry.path().string();
        if (entry.is_regular_file() && name.size() > 4 && name.compare(name.size() - 4, 4, ".mps") == 0)
            files.push_back(name);
    }
    if (error) {
        std::fprintf(stderr, "Cannot list %s: %s\n", argv[2], error.message().c_str());
        return 2;
    }
    std::sort(files.begin(), files.end());
    std::vector<ReadProblem> read(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!readProblem(files[i], read[i])) {
            std::fprintf(stderr, "Cannot read %s\n", files[i].c_str());
            return 1;
        }
    }
    const std::vector<Problem> problems = rebuild(read, engine == "cbc");
    read.clear();
    std::vector<std::string> tokens;
    for (int i = 3; i < argc; ++i) tokens.emplace_back(argv[i]);
    if (tokens.empty()) tokens = {"-log", "0", "-slog", "0", "-solve", "-quit"};
    const Outcome outcome = solveAll(problems, engine == "cbc", tokens);
    std::printf("problems %zu solved %d objective_sum %.6f\n", problems.size(), outcome.solved, outcome.objectiveSum);
    return 0;
}
