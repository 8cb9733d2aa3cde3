// Parcel lists of 1,000 to 100,000 plots: the sector's landscape founds its
// parcel groups and hands every plot to the landowner (build), a farm
// household rents every plot and keeps it in its order by soil type and
// distance to its farmstead (grow), then gives every plot back (empty). The
// cost per plot stays flat when no step walks the chain.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "agents/other/agentL.h"
#include "base/RunContext.h"
#include "base/SettingsHandler.h"
#include "landscape/PlotHolder.h"
#include "landscape/SectorLinks.h"
#include "landscape/ldscape.h"
#include "landscape/p_liste.h"
#include "utilities/TimeHandler.h"

namespace {

// The landowner as the only agent of the sector.
class OneOwnerSector : public SectorLinks {
public:
    agent* owner = nullptr;
    agent* searchAgent(int mapId, int, int) override { return mapId == 0 ? owner : nullptr; }
    agent* getAgentByID(int id) override { return owner != nullptr && id == owner->getAgentID() ? owner : nullptr; }
};

// A farm household with its farmstead in the middle of the landscape.
class Tenant : public agent, public PlotHolder {
public:
    Tenant(int fx, int fy) : agent(1, 0, 0, settings()), farmX(fx), farmY(fy), parcels(settings(), this) { type = 1; }
    int getFarmsteadID() const override { return 1; }
    int getColorInMaps() const override { return 1; }
    double getDistanceToFarmstead(int x, int y) const override { return std::hypot(farmX - x, farmY - y); }
    void takeOwnedPlot(tevraPlotCell* plot) override { parcels.addOwnedPlot(plot); }
    void registerParcelGroup(parcelGroup*) override {}
    void unregisterParcelGroup(parcelGroup*) override {}
    assetInventoryEntry copyAssetEntryOf(int) const override { return {}; }
    void releaseAssetEntry(int) override {}

    int farmX, farmY;
    p_liste parcels;
};

void configure() {
    // The benchmark's own run, current from here on.
    static RunContext benchRun;
    SettingsHandler& s = settings();
    s.setTypen(4);
    s.setPlotSize(1.0);
    s.setLandmMdl(0);
    s.setCropgMdl(0);
    s.setWithIrrigation(0);
}

// One sector of the given number of plots, 100 columns wide, all owned by
// the landowner, soil types in patches.
struct Sector {
    explicit Sector(int plots) : rows(plots / 100), owner(0, 0, 0, settings(), calendar, &links), tenant(50, rows / 2) {
        links.owner = &owner;
        landscape.setSectorLinks(&links);
        landscape.allocateGrid(rows, cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                landscape.setValueInCell(r, c, 1, 0, 0);
                landscape.setValueInCell(r, c, 2, 0, (r / 7 + c / 13) % 4);
            }
    }
    // Build: the parcel groups are founded and every plot reaches the landowner.
    void build() { landscape.createParcelGroupsOfAgents(); }
    // Grow: the tenant rents every plot.
    void grow() {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                tenant.parcels.addRentedPlot(owner.getParcelList().takeOutPlot(landscape.getCell(r, c)));
    }
    // Empty: every plot leaves the tenant's list.
    void empty() {
        for (int r = rows - 1; r >= 0; --r)
            for (int c = 0; c < cols; ++c) tenant.parcels.takeOutPlot(landscape.getCell(r, c));
    }

    const int cols = 100;
    int rows;
    TimeHandler calendar;
    OneOwnerSector links;
    ldscape landscape{settings(), 0, 0};
    agentL owner;
    Tenant tenant;
};

void perPlot(benchmark::State& state) {
    state.counters["per_plot"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParcelListBuild(benchmark::State& state) {
    configure();
    for (auto _ : state) {
        state.PauseTiming();
        auto sector = std::make_unique<Sector>(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        sector->build();
        state.PauseTiming();
        sector.reset();
        state.ResumeTiming();
    }
    perPlot(state);
}

void BM_ParcelListGrow(benchmark::State& state) {
    configure();
    for (auto _ : state) {
        state.PauseTiming();
        auto sector = std::make_unique<Sector>(static_cast<int>(state.range(0)));
        sector->build();
        state.ResumeTiming();
        sector->grow();
        state.PauseTiming();
        sector.reset();
        state.ResumeTiming();
    }
    perPlot(state);
}

void BM_ParcelListEmpty(benchmark::State& state) {
    configure();
    for (auto _ : state) {
        state.PauseTiming();
        auto sector = std::make_unique<Sector>(static_cast<int>(state.range(0)));
        sector->build();
        sector->grow();
        state.ResumeTiming();
        sector->empty();
        state.PauseTiming();
        sector.reset();
        state.ResumeTiming();
    }
    perPlot(state);
}

BENCHMARK(BM_ParcelListBuild)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParcelListGrow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParcelListEmpty)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
