// The per-solve path of a MILP template on a farm-sized problem: reset to the
// original, an agent's typical edits, preparation (compression, rounding, row
// bounds), load into each engine, and one solve of the same problem, so that
// the share of the template's own work can be read off.
//
// The template is made here: 500 rows, 1,500 columns, 5% non-zeros, 40
// integer columns. Loads and solves go through the template's own engines
// (SYMPHONY code 1, Cbc code 2) as a farm household's solve does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "base/SettingsHandler.h"
#include "milp/MilpSolve.h"
#include "milp/SymphonyEngine.h"
#include "milp/mpPrbl.h"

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
    f << "0 1\n2\n3\n";                       // labour, liquidity, soil, cash rows
    f << "0\n0\n0\n0\n0\n0\n";                // no credit, deposit or labour activities
    f << "4 4\n1\n10 11\n12 13\n";            // spans; adult-labour binaries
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
        problem = std::make_unique<mpPrbl>(1, 0);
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
    const MilpStatus status = engine->solveModel(*t.problem, 0, 0, 1);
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
    for (auto _ : state) {
        load(t, solver);
        state.PauseTiming();
        t.problem->releaseSolverModel();
        state.ResumeTiming();
    }
    state.SetLabel(solver == 1 ? "SYMPHONY" : "Cbc");
}
BENCHMARK(BM_Load)->Arg(1)->Arg(2);

// Reset, edits, preparation and load: the template's whole share of a solve.
void BM_WholePath(benchmark::State& state) {
    Template& t = farm();
    const int solver = static_cast<int>(state.range(0));
    for (auto _ : state) {
        prepare(t, solver);
        load(t, solver);
        t.problem->releaseSolverModel();
    }
    state.SetLabel(solver == 1 ? "SYMPHONY" : "Cbc");
}
BENCHMARK(BM_WholePath)->Arg(1)->Arg(2);

void BM_Solve(benchmark::State& state) {
    Template& t = farm();
    const int solver = static_cast<int>(state.range(0));
    prepare(t, solver);
    double objective = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        load(t, solver);
        state.ResumeTiming();
        objective = solve(t, solver);
        state.PauseTiming();
        t.problem->releaseSolverModel();
        state.ResumeTiming();
    }
    state.counters["objective"] = objective;
    state.SetLabel(solver == 1 ? "SYMPHONY" : "Cbc");
}
BENCHMARK(BM_Solve)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
