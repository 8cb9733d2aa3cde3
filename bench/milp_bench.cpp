// The per-solve path of a MILP template on a farm-sized problem: reset to the
// original, an agent's typical edits, preparation (compression, rounding, row
// bounds), load into each engine, one solve of the same problem and the read
// back, so that the share of the template's own work can be read off.
// BM_PathAgainstLibraryLoad sets the driver's whole path (everything but the
// library's branch and bound) against the library's own load of the same
// arrays, which is where the path cannot go below.
//
// The template is made here: 500 rows, 1,500 columns, 5% non-zeros, 40
// integer columns. Loads and solves go through the template's own engines
// (SYMPHONY code 1, Cbc code 2) as a farm household's solve does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <CbcModel.hpp>
#include <CbcSolver.hpp>
#include <OsiClpSolverInterface.hpp>
#include <OsiSymSolverInterface.hpp>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "EngineUse.h"
#include "base/RunContext.h"
#include "base/SettingsHandler.h"
#include "milp/MilpSolve.h"
#include "milp/SymphonyEngine.h"
#include "milp/mpPrbl.h"
#include "utilities/TimeHandler.h"

namespace {
constexpr int kRows = 500;
constexpr int kCols = 1500;
constexpr int kAgentRows = 100;  // rows whose right-hand sides an agent sets
constexpr int kAgentCols = 300;  // columns whose objective an agent sets
constexpr int kIntegerColumns = 40;
constexpr double kDensity = 0.05;

// A farm-household MILP file (switches off) of the benchmark's size. All
// coefficients are positive and every row is an upper limit (or a lower limit
// of 0), so x = 0 is feasible and the bounds keep the problem finite.
std::string makeFarmFile() {
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> coef(0.1, 10.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::ostringstream f;
    f.precision(10);
    f << kRows << " " << kCols << " " << kAgentRows << " " << kAgentCols << " 5\n";
    f << "0 1\n2\n3\n";             // labour, liquidity, soil, cash rows
    f << "0\n0\n0\n0\n0\n0\n";      // no credit, deposit or labour activities
    f << "4 4\n1\n10 11\n12 13\n";  // spans; adult-labour binaries
    const int blocks = 3;
    f << blocks << " 0\n";
    const int width = kCols / blocks;
    for (int b = 0; b < blocks; ++b) f << "0 " << b * width << "\n";
    std::vector<double> rowSum(kRows, 0.0);
    for (int b = 0; b < blocks; ++b) {
        for (int c = 0; c < width; ++c) f << coef(gen) << " ";
        f << "\n";
        std::vector<std::vector<double>> block(kRows, std::vector<double>(width, 0.0));
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < width; ++c) {
                const double v = unit(gen) < kDensity ? coef(gen) : 0.0;
                f << v << " ";
                rowSum[r] += v;
            }
            f << "\n";
        }
    }
    f << kRows - kAgentRows << "\n";
    for (int r = kAgentRows; r < kRows; ++r) f << r << " " << rowSum[r] * 2.0 << "\n";
    f << "0\n";  // fine-tune parameters
    for (int r = 0; r < kRows; ++r) f << (r % 10 == 9 ? "2 1e31\n" : "1 1e31\n");
    for (int c = 0; c < kCols; ++c) f << "0 ";
    f << "\n";
    for (int c = 0; c < kCols; ++c) f << "0 ";
    f << "\n";
    for (int c = 0; c < kCols; ++c) f << (c < kIntegerColumns ? "10 " : "5 ");
    f << "\n" << kIntegerColumns << " 0\n";
    for (int i = 0; i < kIntegerColumns; ++i) f << "1 0 " << 1 + i % 3 << " " << i << " 0 0\n";
    f << "0\n0\n0\n";  // conversions, shadow prices, changing coefficients
    return f.str();
}

struct Template {
    std::filesystem::path dir;
    std::unique_ptr<mpPrbl> problem;
    std::vector<double> agentRhs, agentObj;

    Template() {
        dir = std::filesystem::temp_directory_path() / ("tevra_milp_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "out" / "test");
        // The benchmark's own run, current from here on; made before the
        // template, so that it outlives it.
        static RunContext benchRun;
        countEngineUse();
        settings().setOUTDIR(dir.string());
        SettingsHandler& s = settings();
        s.setSpeclMdl(0);
        s.setPermcMdl(0);
        s.setCropgMdl(0);
        s.setWithIrrigation(0);
        s.setConsMdl(0);
        s.setYieldMdl(0);
        s.setProducerOrganization(0);
        s.setLandmMdl(0);
        const std::string path = (dir / "farm.dat").string();
        std::ofstream(path) << makeFarmFile();
        problem = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0);
        problem->LP_readInputFromFile(path, 1);
        problem->resetToOrigMatrix();
        std::mt19937 gen(7);
        std::uniform_real_distribution<double> v(1.0, 100.0);
        for (int r = 0; r < kAgentRows; ++r) agentRhs.push_back(v(gen) * 10.0);
        for (int c = 0; c < kAgentCols; ++c) agentObj.push_back(v(gen));
    }
    ~Template() {
        problem.reset();
        std::filesystem::remove_all(dir);
    }

    // What a farm household writes after the reset: its right-hand sides and
    // objective, some coefficients (new and existing), labour binaries and a
    // few bounds.
    void agentEdits() {
        mpPrbl& p = *problem;
        for (int r = 0; r < kAgentRows; ++r) p.setRhsValue(r, agentRhs[r]);
        p.setObjCoefficients(agentObj.data(), 0, kAgentCols);
        for (int k = 0; k < 200; ++k) p.putValueInMatrix((k * 37) % kRows, (k * 101) % kCols, 0.5 + k * 0.01);
        p.fixLaborBinaries(1.0, 1.0);
        for (int c = 100; c < 140; ++c) p.setUpperBound(c, 3.0);
    }
};

Template& farm() {
    static Template t;
    return t;
}

void prepare(Template& t, int solver) {
    t.problem->resetToOrigMatrix();
    t.agentEdits();
    t.problem->copyModel(solver, 0, 0, 1, "Production1");
}

// Loads the prepared problem into the template's engine of the code,
// maximising, without dumps.
void load(Template& t, int solver) { t.problem->loadModel(solver, 0, 0, 1, 1, 0, 1); }

// Solves the loaded problem with the engine's own attempts and returns the
// objective (0 when the solve failed).
double solve(Template& t, int solver) {
    MilpEngine* engine = t.problem->getEngine(solver);
    const MilpStatus status = engine->solveModel(t.problem->preparedView(), 0, 0, 1);
    return status == MilpStatus::Solved ? engine->getObjValue() : 0.0;
}

void BM_ResetToOriginal(benchmark::State& state) {
    Template& t = farm();
    for (auto _ : state) {
        t.problem->resetToOrigMatrix();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ResetToOriginal);

void BM_AgentEdits(benchmark::State& state) {
    Template& t = farm();
    for (auto _ : state) {
        state.PauseTiming();
        t.problem->resetToOrigMatrix();
        state.ResumeTiming();
        t.agentEdits();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AgentEdits);

void BM_Prepare(benchmark::State& state) {
    Template& t = farm();
    const int solver = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        t.problem->resetToOrigMatrix();
        t.agentEdits();
        state.ResumeTiming();
        t.problem->copyModel(solver, 0, 0, 1, "Production1");
        benchmark::ClobberMemory();
    }
    state.SetLabel(solver == 1 ? "SYMPHONY bounds" : "Cbc bounds");
}
BENCHMARK(BM_Prepare)->Arg(1)->Arg(2);

void BM_Load(benchmark::State& state) {
    Template& t = farm();
    const int solver = static_cast<int>(state.range(0));
    prepare(t, solver);
    const EngineUse before = engineUse();
    for (auto _ : state) {
        load(t, solver);
        state.PauseTiming();
        t.problem->releaseSolverModel();
        state.ResumeTiming();
    }
    checkEngineUse(state, solver, before, 0);
    state.SetLabel(solver == 1 ? "SYMPHONY" : "Cbc");
}
BENCHMARK(BM_Load)->Arg(1)->Arg(2);

// Reset, edits, preparation and load: the template's whole share of a solve.
void BM_WholePath(benchmark::State& state) {
    Template& t = farm();
    const int solver = static_cast<int>(state.range(0));
    const EngineUse before = engineUse();
    for (auto _ : state) {
        prepare(t, solver);
        load(t, solver);
        t.problem->releaseSolverModel();
    }
    checkEngineUse(state, solver, before, 0);
    state.SetLabel(solver == 1 ? "SYMPHONY" : "Cbc");
}
BENCHMARK(BM_WholePath)->Arg(1)->Arg(2);

void BM_Solve(benchmark::State& state) {
    Template& t = farm();
    const int solver = static_cast<int>(state.range(0));
    prepare(t, solver);
    double objective = 0.0;
    const EngineUse before = engineUse();
    long solves = 0;
    for (auto _ : state) {
        ++solves;
        state.PauseTiming();
        load(t, solver);
        state.ResumeTiming();
        objective = solve(t, solver);
        state.PauseTiming();
        t.problem->releaseSolverModel();
        state.ResumeTiming();
    }
    checkEngineUse(state, solver, before, solves);
    state.counters["objective"] = objective;
    state.SetLabel(solver == 1 ? "SYMPHONY" : "Cbc");
}
BENCHMARK(BM_Solve)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
// The library's own load of the arrays the template prepared, and its release:
// what the engines do with them, without the template.
class LibraryLoad {
public:
    explicit LibraryLoad(const mpPrbl& p) : p(p) {
        for (int i = 0; i < p.getNumIntegerSets(); ++i) integerColumns.push_back(p.getIntegerSet(i).getColumn(0));
        negatedObjective.resize(static_cast<std::size_t>(p.getNumCols()));
    }
    void loadAndRelease(int solver) {
        const CoinPackedMatrix& m = p.getWorkingMatrix();
        if (solver == 1) {
            for (int c = 0; c < p.getNumCols(); ++c)
                negatedObjective[static_cast<std::size_t>(c)] = -p.getObjective()[c];
            symphony.loadProblem(m, p.getColLower(), p.getColUpper(), negatedObjective.data(), p.getRowLower(),
                                 p.getRowUpper());
            for (int c : integerColumns) symphony.setInteger(c);
            symphony.reset();
        } else {
            auto clp = std::make_unique<OsiClpSolverInterface>();
            clp->loadProblem(m, p.getColLower(), p.getColUpper(), p.getObjective(), p.getRowLower(), p.getRowUpper());
            clp->setObjSense(-1.0);
            for (int c : integerColumns) clp->setInteger(c);
            auto model = std::make_unique<CbcModel>(*clp);
            benchmark::DoNotOptimize(model.get());
        }
    }

private:
    const mpPrbl& p;
    std::vector<int> integerColumns;
    std::vector<double> negatedObjective;
    OsiSymSolverInterface symphony;
};

// Cbc's command interpreter as the engine starts it for every attempt: a
// fresh CbcSolverUsefulData, CbcMain0 on the loaded model and CbcMain1 with
// the default attempt's words up to its solve ("-log 0 -slog 0", then
// "-quit"): what an attempt costs before any branch and bound. The model is
// built from the template's arrays as the engine builds it.
class CbcInterpreterStart {
public:
    explicit CbcInterpreterStart(const mpPrbl& p) {
        clp.loadProblem(p.getWorkingMatrix(), p.getColLower(), p.getColUpper(), p.getObjective(), p.getRowLower(),
                        p.getRowUpper());
        clp.setObjSense(-1.0);
        for (int i = 0; i < p.getNumIntegerSets(); ++i) clp.setInteger(p.getIntegerSet(i).getColumn(0));
        model = std::make_unique<CbcModel>(clp);
    }
    void start() {
        CbcSolverUsefulData data;
        CbcMain0(*model, data);
        const char* words[] = {"cbc", "-log", "0", "-slog", "0", "-quit"};
        CbcMain1(
            6, words, *model, [](CbcModel*, int) { return 0; }, data);
    }

private:
    OsiClpSolverInterface clp;
    std::unique_ptr<CbcModel> model;
};

void BM_LibraryLoad(benchmark::State& state) {
    Template& t = farm();
    const int solver = static_cast<int>(state.range(0));
    prepare(t, solver);
    LibraryLoad library(*t.problem);
    for (auto _ : state) library.loadAndRelease(solver);
    state.SetLabel(solver == 1 ? "SYMPHONY" : "Cbc");
}
BENCHMARK(BM_LibraryLoad)->Arg(1)->Arg(2);

// The read back of a solved problem into an agent's arrays.
struct SolvedFarm {
    std::vector<double> columns, rows, duals;
    explicit SolvedFarm(Template& t, int solver) {
        prepare(t, solver);
        load(t, solver);
        // The solver's progress lines go nowhere.
        std::fflush(stdout);
        const int saved = ::dup(1);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        solve(t, solver);
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(devNull);
        ::close(saved);
        t.problem->setUsedSolver(solver);
        columns.resize(static_cast<std::size_t>(t.problem->getNumCols()));
        rows.resize(static_cast<std::size_t>(t.problem->getNumRows()));
        duals.resize(rows.size());
    }
    double readBack(Template& t, int solver) {
        return t.problem->getEngine(solver)->optSolution(t.problem->preparedView(), 1e-6, 0, 0, 1, true, false,
                                                         columns.data(), rows.data(), duals.data());
    }
};

void BM_ReadBack(benchmark::State& state) {
    Template& t = farm();
    const int solver = static_cast<int>(state.range(0));
    const EngineUse before = engineUse();
    SolvedFarm solved(t, solver);
    for (auto _ : state) benchmark::DoNotOptimize(solved.readBack(t, solver));
    t.problem->releaseSolverModel();
    checkEngineUse(state, solver, before, 1);
    state.SetLabel(solver == 1 ? "SYMPHONY" : "Cbc");
}
BENCHMARK(BM_ReadBack)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Median of the times of `repetitions` runs of f, in microseconds.
template <class F>
double medianMicroseconds(int repetitions, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + repetitions / 2, times.end());
    return times[static_cast<std::size_t>(repetitions / 2)];
}

// The driver's whole per-solve path without the branch and bound (reset,
// edits, preparation, load, read back, release) against the library's own
// load and release of the same arrays; medians of many runs, so that a busy
// machine disturbs the ratio little. The branch and bound itself is the
// library's (BM_Solve).
void BM_PathAgainstLibraryLoad(benchmark::State& state) {
    Template& t = farm();
    const int solver = static_cast<int>(state.range(0));
    constexpr int kRepetitions = 301;
    double path = 0, readBack = 0, library = 0, interpreterStart = 0;
    const EngineUse before = engineUse();
    long solves = 0;
    for (auto _ : state) {
        path = medianMicroseconds(kRepetitions, [&] {
            prepare(t, solver);
            load(t, solver);
            t.problem->releaseSolverModel();
        });
        SolvedFarm solved(t, solver);
        ++solves;
        readBack = medianMicroseconds(kRepetitions, [&] { solved.readBack(t, solver); });
        t.problem->releaseSolverModel();
        prepare(t, solver);
        LibraryLoad libraryLoad(*t.problem);
        library = medianMicroseconds(kRepetitions, [&] { libraryLoad.loadAndRelease(solver); });
        if (solver == 2) {
            CbcInterpreterStart interpreter(*t.problem);
            interpreterStart = medianMicroseconds(kRepetitions, [&] { interpreter.start(); });
        }
    }
    checkEngineUse(state, solver, before, solves);
    // The read back is shown apart as well (the library's column solution and
    // row prices; the engine sums SYMPHONY's row activities itself).
    state.counters["path_us"] = path + readBack;
    state.counters["read_back_us"] = readBack;
    state.counters["library_load_us"] = library;
    state.counters["ratio"] = (path + readBack) / library;
    state.counters["ratio_up_to_load"] = path / library;
    // What a user pays per attempt on top with Cbc: the command interpreter,
    // started anew for every attempt of the solving sequence.
    if (solver == 2) state.counters["cbc_interpreter_per_attempt_us"] = interpreterStart;
    state.SetLabel(solver == 1 ? "SYMPHONY" : "Cbc");
}
BENCHMARK(BM_PathAgainstLibraryLoad)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
