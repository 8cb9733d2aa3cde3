// The catchment agent list at 100, 1,000 and 10,000 agents: creating the
// agents sector by sector, finding each by AgentID, farmstead ID and map id
// in shuffled order (so the cursor does not help), and deleting them all as
// exits in shuffled order. The time per agent should stay flat.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "base/RunContext.h"
#include "base/SettingsHandler.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/TableLinks.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"

namespace {

constexpr int kAgentsPerSector = 100;

void writeText(const std::string& path, const char* text) {
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}

// One network and one population with one cluster, as the list's farm
// households need them.
struct SharedObjects {
    // The process's own folder: benchmarks may run side by side.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tevra_bench_agent_list_" + std::to_string(::getpid()));
    GlobalPointers table;
    SharedObjects() {
        std::filesystem::create_directories(dir / "input" / "dat");
        // A cluster file that announces no households.
        const std::string cluster = (dir / "input" / "dat" / "benchClu.dat").string();
        writeText(cluster, "0\n0 0\n0 0\n0\n");
        // The benchmark's own settings, registered as the run's, from a basic
        // data file of one network and one population.
        writeText((dir / "input" / "dat" / "benchBData.dat").string(),
                  "1 749 1 0 1 1 10 0.8 0 1\n0 0 0 0 0 0 0 0 0 0 0 0\n1.0 0.1 2 2 0\n"
                  "10 65 18 1 1 0.5 0.1 1.0 0.0 0.0 1 1.0\n0\n0\n");
        static RunContext benchRun;  // the benchmark's own run, current from here on
        SettingsHandler& benchSettings = ownSettings(benchRun);
        benchSettings.setInputDirectory(dir.string());
        benchSettings.setOutputDirectory(dir.string());
        benchSettings.setSimulationName("bench");
        benchSettings.readBasicData();
        // Linked to the table as the region links its networks and populations.
        table.networkLists.push_back(std::make_unique<s_liste>(
            settings(), globalTimeHandler, 0, networkSetupFromTable(table, settings(), globalTimeHandler)));
        table.populationLists.push_back(std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(),
                                                                  0, populationSetupFromTable(table, settings())));
        table.populationLists[0]->addCCluster(cluster);
    }
    ~SharedObjects() {
        table.clear();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// Fills the list: every sector a landowner, then its households.
void fill(b_liste& list, int n) {
    for (int created = 0, sector = 0; created < n; ++sector) {
        list.createAgentL(0, sector);
        ++created;
        for (int k = 1; k < kAgentsPerSector && created < n; ++k, ++created)
            list.createAgentF(0, sector, 0, 0, 0, sector * kAgentsPerSector + k, nullptr);
    }
}

std::vector<int> shuffled(int n) {
    std::vector<int> ids(static_cast<std::size_t>(n));
    std::iota(ids.begin(), ids.end(), 0);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(3));
    return ids;
}

void BM_CreateAgents(benchmark::State& state) {
    SharedObjects shared;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        b_liste list(0, shared.table.networkLists, shared.table.populationLists, shared.table.farmServices(),
                     globalTimeHandler, settings(), globalPointers);
        fill(list, n);
        benchmark::DoNotOptimize(list.getNumberOfAgents());
        state.PauseTiming();
        list.deleteAllAgents();
        state.ResumeTiming();
    }
    state.counters["ns_per_agent"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FindAgents(benchmark::State& state) {
    SharedObjects shared;
    const int n = static_cast<int>(state.range(0));
    b_liste list(0, shared.table.networkLists, shared.table.populationLists, shared.table.farmServices(),
                 globalTimeHandler, settings(), globalPointers);
    fill(list, n);
    std::vector<agent*> agents;
    for (agent* a = list.getFirstAgent(); a != nullptr; a = a->getNext()) agents.push_back(a);
    const std::vector<int> order = shuffled(n);
    for (auto _ : state) {
        for (int i : order) {
            const agent* a = agents[static_cast<std::size_t>(i)];
            benchmark::DoNotOptimize(list.getAgentByID(a->getAgentID()));
            if (a->getAgentType() == 1) {
                benchmark::DoNotOptimize(list.getFarmHouseholdByFstID(a->getFarmsteadID()));
                benchmark::DoNotOptimize(list.searchAgent(a->getFarmsteadID(), 0, a->getSectorID()));
            }
        }
    }
    state.counters["ns_per_agent"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DeleteExits(benchmark::State& state) {
    SharedObjects shared;
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> order = shuffled(n);
    for (auto _ : state) {
        state.PauseTiming();
        b_liste list(0, shared.table.networkLists, shared.table.populationLists, shared.table.farmServices(),
                     globalTimeHandler, settings(), globalPointers);
        fill(list, n);
        state.ResumeTiming();
        for (int id : order) list.deleteAgentFromList(id);
        benchmark::DoNotOptimize(list.getNumberOfAgents());
    }
    state.counters["ns_per_agent"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_CreateAgents)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FindAgents)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DeleteExits)->Arg(100)->Arg(1000)->Arg(10000);
