// One farm household on a farm-sized template: the time per copy of its
// investment and production problem into the shared template (reset,
// objective, right-hand sides, 60 investment objects with their costs, 20
// disinvestment activities of its assets; the production copy empties the 60
// investment columns), and the whole stage (copy, preparation, load) beside
// the solver's branch and bound of the same problem. BM_EmptyInvestmentColumns
// sets the template's dropping of a column's elements against writing 0
// into every row of the column.
//
// The template: 500 rows, 1,500 columns, 5 % non-zeros, 100 household rows
// and 300 household columns, 40 integer columns. Solves use Cbc.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "EngineUse.h"
#include "agents/farm/FarmServices.h"
#include "agents/farm/agentF.h"
#include "base/RunContext.h"
#include "base/SettingsHandler.h"
#include "milp/MilpEngine.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "region/GlobalPointers.h"
#include "utilities/TimeHandler.h"

namespace {
constexpr int kRows = 500;
constexpr int kCols = 1500;
constexpr int kAgentRows = 100;
constexpr int kAgentCols = 300;
constexpr int kIntegerColumns = 40;
constexpr double kDensity = 0.05;
constexpr int kObjects = 60;
constexpr int kFirstObjectColumn = 200;
constexpr int kAssets = 20;
constexpr int kFirstDisinvestColumn = kFirstObjectColumn + kObjects;
constexpr int kSolver = 2;  // Cbc

// A farm-household MILP file with labour row 0, liquidity row 1, land row 2
// and cash rows 2 to 4; every row an upper limit on positive coefficients,
// so that doing nothing is feasible.
std::string makeFarmFile() {
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> coef(0.1, 10.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::ostringstream f;
    f.precision(10);
    f << kRows << " " << kCols << " " << kAgentRows << " " << kAgentCols << " 5\n";
    f << "0 1\n2\n3\n";
    f << "0\n0\n0\n0\n0\n0\n";
    f << "1 1\n0\n";    // one labour span, one cash span, no adult-labour binaries
    f << "1 0\n0 0\n";  // one block
    for (int c = 0; c < kCols; ++c) f << coef(gen) << " ";
    f << "\n";
    std::vector<double> rowSum(kRows, 0.0);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const double v = unit(gen) < kDensity ? coef(gen) : 0.0;
            f << v << " ";
            rowSum[static_cast<std::size_t>(r)] += v;
        }
        f << "\n";
    }
    f << kRows - kAgentRows << "\n";
    for (int r = kAgentRows; r < kRows; ++r) f << r << " " << rowSum[static_cast<std::size_t>(r)] * 2.0 << "\n";
    f << "0\n";
    for (int r = 0; r < kRows; ++r) f << "1 1e31\n";
    for (int c = 0; c < kCols; ++c) f << "0 ";
    f << "\n";
    for (int c = 0; c < kCols; ++c) f << "0 ";
    f << "\n";
    for (int c = 0; c < kCols; ++c) f << (c < kIntegerColumns ? "10 " : "5 ");
    f << "\n" << kIntegerColumns << " 0\n";
    for (int i = 0; i < kIntegerColumns; ++i) f << "1 0 " << 1 + i % 3 << " " << i << " 0 0\n";
    f << "0\n0\n0\n";
    return f.str();
}

// The basic data a household needs: one catchment, network, population and
// cluster, no crop, livestock or land-market models.
constexpr const char* kBasicData =
    "1 749 1 0 1 1 10 0.8 0 0\n"
    "0 0 0 0 0 0 0 0 0 0 0 0\n"
    "1.0 0.1 1 0 0\n"
    "10 65 18 1 0 0.5 0.1 1 0.0 0.0 1 1\n"
    "0\n0\n";

struct Farm {
    // The benchmark's own run, current from here on; its settings.
    RunContext run;
    SettingsHandler& settingsOfRun = ownSettings(run);
    std::filesystem::path dir;
    // The run's table of shared objects, holding the farm template and the
    // population as the region's set-up holds them.
    GlobalPointers table;
    std::vector<investmentObject> catalogue;
    double rateLC = 0.08, rateSC = 0.1, rateSD = 0.04, shareEC = 0.5;
    double incomeTransfer = 0.0, sunkCosts = 0.0, migrationPull = 0.0, oppWage = 12.5;
    std::unique_ptr<agentF> household;

    Farm() {
        dir = std::filesystem::temp_directory_path() / ("tevra_copy_bench_" + std::to_string(::getpid()));
        const std::filesystem::path dat = dir / "in" / "input" / "dat";
        std::filesystem::create_directories(dat);
        std::filesystem::create_directories(dir / "run" / "out" / "test");
        SettingsHandler& s = settings();
        s.setInputDirectory((dir / "in").string());
        s.setOutputDirectory((dir / "run").string());
        s.setSimulationName("s1");
        std::ofstream(dat / "s1BData.dat") << kBasicData;
        s.readBasicData();
        std::ofstream(dat / "s1Clu0_0.dat") << "0\n0 0\n0 0\n0\n";
        countEngineUse();
        mpPrbl::setDefaultSolver(kSolver);

        const std::string path = (dir / "farm.dat").string();
        std::ofstream(path) << makeFarmFile();
        auto& templates = table.milpTemplates;
        templates.resize(2);
        templates[1].push_back(std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0));
        templates[1][0]->LP_readInputFromFile(path, 1);
        templates[1][0]->resetToOrigMatrix();
        table.populationLists.push_back(
            std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0));
        table.populationLists[0]->addCCluster((dat / "s1Clu0_0.dat").string());

        // Machines and buildings: each adds capacity to one of the household
        // rows 4 to 63; the first 20 can be sold again.
        for (int k = 0; k < kObjects; ++k) {
            investmentObject o;
            o.objectID = k;
            o.name = "object" + std::to_string(k);
            o.lifeSpan = 10 + k % 15;
            o.LpActivity = kFirstObjectColumn + k;
            o.LpCapacity = 4 + k;
            o.purPrice = 1000.0 + 50.0 * k;
            o.shareEC = 0.4;
            o.rateDC = 0.06;
            o.RhsValue = 5.0 + k % 7;
            o.divisible = k % 2;
            o.soil = -1;
            o.availableUntil = 1000;
            if (k < kAssets) {
                o.firstDisinvestActivity = kFirstDisinvestColumn + k;
                o.numDisinvestActivities = 1;
                o.shareResaleValue = 0.5;
                o.resaleTopup = 20.0;
                o.reducedResaleTopupPerYearOfAge = 1.0;
            }
            catalogue.push_back(o);
        }

        // The view an agent list gives its households: the table's links and
        // the list's calendar.
        FarmServices view = table.farmServices();
        view.calendar = &globalTimeHandler.get();
        household = std::make_unique<agentF>(0, 0, 0, 0, 0, 0, 1, 0, -1, std::make_pair(0, 0), view, settings());
        household->setPtrToInvestmentObjects(&catalogue);
        SegmentParameterPointers p;
        p.rateLC = &rateLC;
        p.rateSC = &rateSC;
        p.rateSD = &rateSD;
        p.shareEC = &shareEC;
        p.incomeTransfer = &incomeTransfer;
        p.sunkCosts = &sunkCosts;
        p.migrationPull = &migrationPull;
        p.OppWage = &oppWage;
        household->setSegmentParameters(p);
        household->updateAgentZRow();
        for (int r = 0; r < kAgentRows; ++r) household->setRHS(r, 500.0 + r);
        household->setRHS(1, 50000.0);
        for (int k = 0; k < kAssets; ++k)
            household->addAssetToInventory(" ", k, 3, -1, -1, 1000.0, 2.0, 0.4, 0.06, 0.0, 0, -1);
        household->copyCoeffDisinvestmentMILP();
    }
    ~Farm() {
        household.reset();
        table.clear();
        std::filesystem::remove_all(dir);
    }
    mpPrbl& plan() { return *table.milpTemplates[1][0]; }
};

Farm& farm() {
    static Farm f;
    return f;
}

// The solver's progress lines go nowhere while f runs.
template <class F>
void quietly(F&& f) {
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, 1);
    f();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(devNull);
    ::close(saved);
}

void BM_CopyInvestmentMode(benchmark::State& state) {
    Farm& f = farm();
    for (auto _ : state) {
        f.household->copyLPdataInvMode(0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyInvestmentMode)->Unit(benchmark::kMicrosecond);

void BM_CopyProductionMode(benchmark::State& state) {
    Farm& f = farm();
    for (auto _ : state) {
        f.household->copyLPdataPrdMode(0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyProductionMode)->Unit(benchmark::kMicrosecond);

// Emptying the 60 investment columns after an investment copy: dropping
// their elements (what the production copy does) or writing 0 into every
// row of each.
void BM_EmptyInvestmentColumns(benchmark::State& state) {
    Farm& f = farm();
    const bool dropping = state.range(0) == 1;
    mpPrbl& t = f.plan();
    for (auto _ : state) {
        state.PauseTiming();
        f.household->copyLPdataInvMode(0);
        state.ResumeTiming();
        for (int k = 0; k < kObjects; ++k) {
            const int c = kFirstObjectColumn + k;
            if (dropping) {
                t.clearColumnInMatrix(c);
            } else {
                for (int r = 0; r < t.getNumRows(); ++r) t.putValueInMatrix(r, c, 0.0);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel(dropping ? "drop the elements" : "0 into every row");
}
BENCHMARK(BM_EmptyInvestmentColumns)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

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

// Our own part of a stage (copy, preparation, load and release) beside the
// solver's branch and bound of the loaded problem; medians of many runs.
void BM_StageOwnTimeAndSolve(benchmark::State& state) {
    Farm& f = farm();
    const bool investment = state.range(0) == 1;
    agentF& h = *f.household;
    mpPrbl& t = f.plan();
    auto copy = [&] {
        if (investment)
            h.copyLPdataInvMode(0);
        else
            h.copyLPdataPrdMode(0);
    };
    // A smoke run (TEVRA_BENCH_SMOKE, as CTest runs it) stages and solves once.
    const bool smoke = std::getenv("TEVRA_BENCH_SMOKE") != nullptr;
    const int repetitions = smoke ? 1 : 101;
    const int solveRepetitions = smoke ? 1 : 3;
    double own = 0.0, solver = 0.0, objective = 0.0;
    const EngineUse before = engineUse();
    for (auto _ : state) {
        own = medianMicroseconds(repetitions, [&] {
            copy();
            h.loadProblemIntoTemplate(investment ? "Investment" : "Production");
            h.releaseTemplateModel();
        });
        // Each solve gets a freshly loaded problem; only the solve is timed.
        std::vector<double> solves;
        quietly([&] {
            for (int i = 0; i < solveRepetitions; ++i) {
                copy();
                h.loadProblemIntoTemplate(investment ? "Investment" : "Production");
                MilpEngine* engine = t.getEngine(kSolver);
                const auto start = std::chrono::steady_clock::now();
                const MilpStatus status = engine->solveModel(t.preparedView(), 0, 0, 1);
                solves.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
                objective = status == MilpStatus::Solved ? engine->getObjValue() : 0.0;
                h.releaseTemplateModel();
            }
        });
        const auto middle = solves.begin() + static_cast<std::ptrdiff_t>(solves.size() / 2);
        std::nth_element(solves.begin(), middle, solves.end());
        solver = *middle;
    }
    checkEngineUse(state, kSolver, before, solveRepetitions);
    state.counters["own_us"] = own;
    state.counters["solver_us"] = solver;
    state.counters["objective"] = objective;
    state.SetLabel(investment ? "investment problem" : "production problem");
}
BENCHMARK(BM_StageOwnTimeAndSolve)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
