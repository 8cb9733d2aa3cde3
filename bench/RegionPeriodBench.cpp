// A synthetic region's period: N farm households of one catchment (100 per
// sector, each with a landowner) on the valley example's small farm MILP run
// through the agent list's steps of a period (expectations, the planning
// walks with the investment and production solves and the shadow prices of
// the two land rows, harvest, consumption, income statements, exits). The
// counter time_per_household_period should stay flat from 100 to 10,000
// households; most of it is spent in the households' solves. The 10,000
// households take minutes, so they run only on request:
// TEVRA_BENCH_LARGE=1 build/bench/tevra_bench --benchmark_filter=BM_RegionPeriods
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineUse.h"
#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/RunContext.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "landscape/tevraPlotCell.h"
#include "markets/AgentUserAssociation.h"
#include "markets/markt.h"
#include "milp/SolverDriver.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "population/segment.h"
#include "region/GlobalPointers.h"
#include "region/TableLinks.h"
#include "region/b_liste.h"
#include "utilities/AllocatorTuning.h"
#include "utilities/TimeHandler.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHouseholdsPerSector = 100;
constexpr int kPeriods = 3;
// Sectors enough for the largest region (10,000 households).
constexpr int kMaxSectors = 100;

// Periods of a run: 3, or TEVRA_BENCH_PERIODS.
int periodsOfRun() {
    const char* text = std::getenv("TEVRA_BENCH_PERIODS");
    const int periods = text != nullptr ? std::atoi(text) : kPeriods;
    return periods > 0 ? periods : kPeriods;
}

// The market's price path: a round more than the periods (the prices of
// round p + 1 are read in period p), at least ten, rising by 10 a round.
std::string marketFile() {
    const int rounds = std::max(10, periodsOfRun() + 1);
    std::string prices;
    for (int r = 0; r < rounds; ++r) {
        if (r > 0) prices += ' ';
        prices += std::to_string(100 + 10 * r);
        prices += ".0";
    }
    return std::to_string(rounds) + " 1\n0\n" + prices + "\n0\n0\n0\n0\n0.0 100.0 0.0\n";
}

// The valley example's farm MILP: two land rows, two labour spans, the
// tractor, storage and drip capacities, liquidity, the cash rows and the
// produce balance; wheat and vegetables on two soil types, custom work,
// hired and sold labour, deposits and credit, three investment columns.
const char* const kFarmMilp =
    "11 13 8 13 40\n2 7\n0\n8\n1 9\n1 8\n1 6\n1 7\n0\n0\n2 1\n0\n1\n0\n0 0\n"
    "0 -300 -300 -1500 -1500 -150 -9000 4000 0.03 -0.12 0 0 0\n"
    "0 1 0 0 1 0 0 0 0 0 0 0 0\n"
    "0 0 1 1 0 0 0 0 0 0 0 0 0\n"
    "0 0.03 0.03 0.25 0.25 0 -1 1 0 0 0 0 0\n"
    "0 0.02 0.02 0.15 0.15 0 0 0 0 0 0 0 0\n"
    "0 1 1 0 0 -1 0 0 0 0 0 0 0\n"
    "0 0 0 1 1 0 0 0 0 0 0 0 0\n"
    "0 0 0 0 1 0 0 0 0 0 0 0 0\n"
    "0 300 300 1500 1500 150 0 0 1 -1 0 0 0\n"
    "0 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "0 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "1 -40 -30 -150 -200 0 0 0 0 0 0 0 0\n"
    "2\n8 1e8\n9 1e8\n0\n"
    "1 1e31\n1 1e31\n1 1e31\n1 1e31\n1 1e31\n1 1e31\n1 1e31\n1 1e31\n1 1e31\n1 1e31\n1 1e31\n"
    "0 0 0 0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "1e30 1e30 1e30 1e30 1e30 1e30 1e30 1e30 1e30 1e30 2 1e30 1e30\n"
    "1\n0\n1 1 5\n10\n0\n0\n0\n2\n0 0\n0\n";

void writeText(const fs::path& path, const std::string& text) {
    if (std::FILE* f = std::fopen(path.string().c_str(), "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

// A run of its own (its settings, random generator and solver driver, made
// first, so that everything below belongs to it as a run's objects belong to
// the run), the engine of code `solver` for every solve, the farm template,
// the market, one network and one population, as the valley example has
// them, held in a table of shared objects as the region's set-up holds them.
struct SyntheticRegion {
    RunContext run;
    fs::path dir = fs::temp_directory_path() / ("tevra_bench_region_" + std::to_string(::getpid()));
    GlobalPointers table;

    explicit SyntheticRegion(int solver) {
        countEngineUse();
        mpPrbl::setDefaultSolver(solver);
        fs::create_directories(dir / "input" / "dat");
        fs::create_directories(dir / "out" / "test");
        const fs::path dat = dir / "input" / "dat";
        writeText(dat / "benchBData.dat",
                  "1 749 1 0 1 1 10 0.8 0 1\n0 0 0 0 0 0 0 0 0 0 0 0\n1.0 0.1 2 2 0\n"
                  "10 65 18 1 1 0.5 0.1 1.0 0.0 0.0 1 1.0\n0\n0\n");
        writeText(dat / "benchMILP.dat", kFarmMilp);
        writeText(dat / "benchMarket.dat", marketFile());
        writeText(dat / "benchClu.dat", "0\n0 0\n0 0\n0\n");
        SettingsHandler& s = settings();
        s.setInputDirectory(dir.string());
        s.setOutputDirectory(dir.string());
        s.setSimulationName("bench");
        s.readBasicData();
        s.initLambdas(0.5);
        table.markets.push_back(
            std::make_unique<markt>(0, MarketSettings{0, 0, 0, 1.0}, settings(), globalTimeHandler));
        table.markets[0]->readInputFromFile((dat / "benchMarket.dat").string());
        table.milpTemplates.resize(NUM_AGENT_TYPE_ROWS);
        table.milpTemplates[1].push_back(std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0));
        table.milpTemplates[1][0]->LP_readInputFromFile((dat / "benchMILP.dat").string(), 1);
        table.userAssociations.resize(1);
        for (int sector = 0; sector < kMaxSectors; ++sector)
            table.userAssociations[0].push_back(std::make_unique<AgentUserAssociation>(
                -1, 0, sector, settings(), globalTimeHandler, table, table.random));
        // A network without investment objects with the valley's segment
        // (its rates and threshold, and no innovation row, as the network has
        // no innovation), and the valley's population (careers with their
        // labour capacities over two labour spans); both linked to the table
        // as the region links them.
        writeText(dat / "benchNetwork.dat", "0\n");
        writeText(dat / "benchSegment0_0.dat", "0.1\n8.0\n0.08 0.12 0.03 0.3\n0 0 0\n0\n0 0\n");
        const fs::path valley = fs::path(TEVRA_EXAMPLES_DIR) / "valley" / "input" / "dat";
        table.networkLists.push_back(std::make_unique<s_liste>(
            settings(), globalTimeHandler, 0, networkSetupFromTable(table, settings(), globalTimeHandler)));
        table.networkLists[0]->readInputFromFile((dat / "benchNetwork.dat").string());
        table.networkLists[0]->addSegment((dat / "benchSegment0_0.dat").string());
        table.networkLists[0]->initInnovations();
        table.networkLists[0]->initExitStatistics();
        table.populationLists.push_back(std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(),
                                                                  0, populationSetupFromTable(table, settings())));
        table.populationLists[0]->readInputFromFile((valley / "valleyPop0.dat").string());
        table.populationLists[0]->addCCluster((dat / "benchClu.dat").string());
    }
    ~SyntheticRegion() {
        table.clear();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

// n households, each with two plots of soil type 0 and one of soil type 1
// (the cells kept in `plots`), two members, 5,000 of liquid means and
// adaptive price expectations. Each household is linked to its network's
// investment objects and its segment's rates as the households generated
// from the clusters are.
void fill(b_liste& list, const s_liste& network, int n, std::vector<std::unique_ptr<tevraPlotCell>>& plots) {
    for (int created = 0, sector = 0; created < n; ++sector) {
        list.createAgentL(0, sector);
        for (int k = 0; k < kHouseholdsPerSector && created < n; ++k, ++created)
            list.createAgentF(0, sector, 0, 0, 0, sector * kHouseholdsPerSector + k + 1, nullptr);
    }
    for (agent* a = list.getFirstAgent(); a != nullptr; a = a->getNext()) {
        if (a->getAgentType() != 1) continue;
        auto* f = static_cast<agentF*>(a);
        f->setPtrToInvestmentObjects(&network.getInvestmentObjects());
        const segment* found = network.getSegment(f->getSegmentID());
        if (found == nullptr) fail("Error: Segment[%d] not part of network[0]\n", f->getSegmentID());
        f->setSegmentParameters(SegmentParameterPointers::of(*found));
        f->setTypeOfExpectations(2);
        f->setLiquidMeans(5000.0);
        // A couple in their forties: labour in both spans.
        f->addHouseholdMember(42, 0, 1, 0);
        f->addHouseholdMember(40, 1, 0, 1);
        f->initializeHouseholdHead(0);
        for (int soil : {0, 0, 1}) {
            plots.push_back(std::make_unique<tevraPlotCell>(static_cast<int>(plots.size()), 0, 0, f->getSectorID()));
            plots.back()->setSoilType(soil);
            f->insertPlot(plots.back().get());
        }
    }
}

// The exit files of the leaving farms' last rows (discarded).
void runPeriod(b_liste& list, std::FILE* exitRows) {
    list.agentsMakeNewExpectations();
    list.agentsMakeNewPlanningDecisions();
    list.agentsHarvestCropsAndLivestock();
    list.agentsMakeConsumptionPlans();
    list.einkommen_periode();
    list.closeDownExitingFarms(exitRows, exitRows, exitRows);
}

// Whether this process has set the allocator's thresholds (as main does).
bool& allocatorTuned() {
    static bool tuned = false;
    return tuned;
}
void tuneAllocatorOnce() {
    if (allocatorTuned()) return;
    tuneAllocatorForRepeatedSolves();
    allocatorTuned() = true;
}

// Resident memory of the process now, in KiB.
long residentKiB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// What one run of the region's periods cost and what it computed.
struct RunFigures {
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;  // user + system
    long minorFaults = 0;
    long solves = 0;
    long residentBeforeKiB = 0;  // before the households were created
    long residentAfterKiB = 0;   // after they were deleted again
    std::uint64_t digest = 0;    // the households' results, bit for bit
};

// FNV-1a over the bits of the values.
void mix(std::uint64_t& digest, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int byte = 0; byte < 8; ++byte) {
        digest ^= (bits >> (8 * byte)) & 0xffu;
        digest *= 1099511628211ull;
    }
}

// Creates n households, runs the periods (timed with the process's own
// accounting) and deletes them. The stages' progress lines go to /dev/null
// (TEVRA_BENCH_VERBOSE keeps them, to see why a run stops).
RunFigures runRegion(SyntheticRegion& region, int n, int periods) {
    RunFigures figures;
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (std::getenv("TEVRA_BENCH_VERBOSE") == nullptr) ::dup2(devNull, 1);
    std::FILE* exitRows = std::fopen("/dev/null", "w");
    globalTimeHandler.reset();
    // Every run draws the same random numbers.
    resetRandomGenerator();
    figures.residentBeforeKiB = residentKiB();
    {
        b_liste list(0, region.table.networkLists, region.table.populationLists, region.table.farmServices(),
                     globalTimeHandler, settings(), region.table);
        std::vector<std::unique_ptr<tevraPlotCell>> plots;
        fill(list, *region.table.networkLists[0], n, plots);
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        const long solvesBefore = milpSolveCounters.numberOfLpsSolved;
        const auto wallStart = std::chrono::steady_clock::now();
        for (int p = 0; p < periods; ++p) {
            runPeriod(list, exitRows);
            globalTimeHandler.nextPeriod();
        }
        figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        figures.cpuSeconds =
            seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
        figures.minorFaults = after.ru_minflt - before.ru_minflt;
        figures.solves = milpSolveCounters.numberOfLpsSolved - solvesBefore;
        figures.digest = 14695981039346656037ull;
        for (agent* a = list.getFirstAgent(); a != nullptr; a = a->getNext()) {
            if (a->getAgentType() != 1) continue;
            const auto* f = static_cast<const agentF*>(a);
            for (double v :
                 {f->getLiquidMeans(), f->getEquityCapital(), f->getObjValueProduction(), f->getIncomeOfHousehold()})
                mix(figures.digest, v);
        }
        benchmark::DoNotOptimize(list.getNumberOfAgents());
        list.deleteAllAgents();
    }
    figures.residentAfterKiB = residentKiB();
    std::fclose(exitRows);
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(devNull);
    globalTimeHandler.reset();
    return figures;
}

void reportRun(benchmark::State& state, const RunFigures& f, int n, int periods, const char* prefix) {
    const double householdPeriods = static_cast<double>(n) * periods;
    const std::string p = prefix;
    state.counters[p + "wall_ms_per_household_period"] = 1e3 * f.wallSeconds / householdPeriods;
    state.counters[p + "cpu_ms_per_household_period"] = 1e3 * f.cpuSeconds / householdPeriods;
    state.counters[p + "faults_per_solve"] =
        f.solves > 0 ? static_cast<double>(f.minorFaults) / static_cast<double>(f.solves) : 0.0;
    state.counters[p + "solves_per_household_period"] = static_cast<double>(f.solves) / householdPeriods;
}

// Arguments: households, solver (2 Cbc, 1 SYMPHONY, as option -J). The
// allocator is tuned as the program's main tunes it. Besides the time per
// household-period (the benchmark's own CPU column) the counters give wall
// and CPU time per household-period, minor page faults per solve, solves
// per household-period and the peak resident memory of the process (run one
// size per process for that figure, as bench/scale.sh does:
// `--benchmark_filter=BM_RegionPeriods/households:1000/solver:2`).
void BM_RegionPeriods(benchmark::State& state) {
    tuneAllocatorOnce();
    const int n = static_cast<int>(state.range(0));
    const int solver = static_cast<int>(state.range(1));
    SyntheticRegion region(solver);
    const int periods = periodsOfRun();
    RunFigures figures;
    const EngineUse before = engineUse();
    for (auto _ : state) {
        figures = runRegion(region, n, periods);
        state.SetIterationTime(figures.wallSeconds);
    }
    if (!checkEngineUse(state, solver, before, figures.solves)) return;
    reportRun(state, figures, n, periods, "");
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
    state.counters["peak_kib_per_household"] =
        static_cast<double>(usage.ru_maxrss - figures.residentBeforeKiB) / static_cast<double>(n);
    state.counters["periods"] = periods;
    // Seconds of CPU per household-period (shown with an SI prefix, m = ms).
    state.counters["time_per_household_period"] = figures.cpuSeconds / (static_cast<double>(n) * periods);
}

// The allocator's thresholds, off and on, in one process: the region runs
// with the C library's defaults, then main's tuning is applied and the same
// region runs again. Counters per half (untuned_, tuned_): wall and CPU time
// per household-period and page faults per solve; reduction_percent is the
// fall of the wall time per household-period, identical is 1 when both
// halves computed bit-identical results, kept_kib the resident memory the
// tuned process keeps after its households are gone, beyond what the untuned
// one kept. The untuned half needs a process in which nothing tuned the
// allocator before: run one size and engine per process
// (--benchmark_filter=BM_AllocatorTuning/households:1000/solver:2/).
void BM_AllocatorTuning(benchmark::State& state) {
    if (allocatorTuned()) {
        state.SkipWithError("the allocator is tuned already: run one BM_AllocatorTuning size and engine per process");
        for (auto _ : state) {
        }
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const int solver = static_cast<int>(state.range(1));
    const int periods = periodsOfRun();
    RunFigures untuned, tuned;
    const EngineUse before = engineUse();
    for (auto _ : state) {
        // A fresh run and region (market, templates, populations, random
        // generator) for each half.
        {
            SyntheticRegion region(solver);
            untuned = runRegion(region, n, periods);
        }
        tuneAllocatorOnce();
        SyntheticRegion region(solver);
        tuned = runRegion(region, n, periods);
    }
    if (!checkEngineUse(state, solver, before, untuned.solves + tuned.solves)) return;
    reportRun(state, untuned, n, periods, "untuned_");
    reportRun(state, tuned, n, periods, "tuned_");
    state.counters["reduction_percent"] = 100.0 * (1.0 - tuned.wallSeconds / untuned.wallSeconds);
    state.counters["identical"] = untuned.digest == tuned.digest ? 1 : 0;
    if (untuned.digest != tuned.digest)
        failBenchmarkCheck(state, "the halves with and without the thresholds computed different results");
    state.counters["kept_kib"] = static_cast<double>(tuned.residentAfterKiB - untuned.residentAfterKiB);
}

}  // namespace

BENCHMARK(BM_RegionPeriods)
    ->ArgNames({"households", "solver"})
    ->Args({100, 2})
    ->Args({1000, 2})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_AllocatorTuning)
    ->ArgNames({"households", "solver"})
    ->Args({100, 2})
    ->Args({1000, 2})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 10,000 households (a hundred sectors), registered only when
// TEVRA_BENCH_LARGE is set, so that a plain run of the benchmarks stays short.
namespace {
const bool kLargeRegistered = [] {
    if (std::getenv("TEVRA_BENCH_LARGE") != nullptr) {
        benchmark::RegisterBenchmark("BM_RegionPeriods", BM_RegionPeriods)
            ->ArgNames({"households", "solver"})
            ->Args({10000, 2})
            ->Args({10000, 1})
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return true;
}();
}  // namespace
