// One irrigation month of a catchment's agent list with 10, 100 and 749
// sectors (one landowner each): every sector starts its month, computes its
// coefficients, takes its inflow from the return flows of the sectors before
// it and reports its own. Each sector's inflow is one row of the routing
// matrices and its report one column, so a month costs one pass over them:
// the time per sector grows with the sector count, the time per matrix cell
// stays flat.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/RunContext.h"
#include "base/SettingsHandler.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

namespace {

struct Catchment {
    std::unique_ptr<scuenca> catchment;
    std::vector<std::unique_ptr<sector>> sectors;
    b_liste::NetworkLists networks;
    b_liste::PopulationLists populations;
    std::unique_ptr<b_liste> list;

    explicit Catchment(int n) {
        // The benchmark's own run, current from here on.
        static RunContext benchRun;
        settings().setWithIrrigation(1);
        settings().setHydroMdl(1);
        settings().setNumInflows(1);
        settings().setTestFlag(36);  // no water rows
        globalTimeHandler.setTestDefaults();
        catchment = std::make_unique<scuenca>(0, settings(), globalTimeHandler);
        for (int i = 0; i < n; ++i) {
            catchment->addSector();
            sectors.push_back(std::make_unique<sector>("S", 0, catchment.get(), i, nullptr, nullptr, nullptr, nullptr,
                                                       settings(), globalTimeHandler,
                                                       WaterSettings::fromRun(settings(), globalTimeHandler)));
            sectors.back()->setHectares(10.0);
        }
        catchment->initializeEmptyCatchment();
        list = std::make_unique<b_liste>(0, networks, populations, globalPointers.farmServices(), globalTimeHandler,
                                         settings(), globalPointers);
        // Each sector makes its landowner and links its agents to its water,
        // as the region's set-up has the sectors do.
        for (auto& s : sectors) s->createAgentsInSector(*list);
        for (auto& s : sectors) s->initializeAgentsAfterCreation(*list);
    }
};

void BM_IrrigationMonth(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Catchment c(n);
    for (auto _ : state) c.list->nirtCoreRoutine(globalTimeHandler, *c.catchment);
    state.counters["per_sector"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_cell"] = benchmark::Counter(
        static_cast<double>(n) * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_IrrigationMonth)->Arg(10)->Arg(100)->Arg(749)->Unit(benchmark::kMillisecond);
