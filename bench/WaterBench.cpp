// Cutting a catchment of 200 sectors on a 1,000 x 1,000 grid into the
// sectors' maps: the whole set-up from the grid files (key and six content
// grids read, located and cut), and one catchment grid sent into every
// sector's cells. Each grid is walked once to place its cells; the work per
// sector is its own cells, so the cost per cell stays flat with the number
// of sectors.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/RunContext.h"
#include "base/SettingsHandler.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

namespace {

constexpr int kSize = 1000;

// Sector GIS id of a cell: a 20 x 10 layout of 50 x 100 blocks (ids 1..200),
// with every seventh row of a block shifted to the next block so that the
// sectors are not rectangles, and a no-data border.
int gisIdAt(int r, int c, int sectorsAcross) {
    if (r == 0 || c == 0) return -9999;
    const int blockRows = kSize / 20;
    const int blockCols = kSize / sectorsAcross;
    int br = r / blockRows;
    int bc = c / blockCols;
    if (r % 7 == 0 && bc + 1 < sectorsAcross) ++bc;
    return br * sectorsAcross + bc + 1;
}

// Writes the grid under a name of this process's own and then renames it, so
// that a benchmark running beside this one never reads a half-written grid.
void writeGrid(const std::filesystem::path& file, int sectorsAcross, int content) {
    const std::filesystem::path partial = file.string() + ".partial." + std::to_string(::getpid());
    FILE* f = std::fopen(partial.c_str(), "w");
    if (f == nullptr) return;
    std::fprintf(f, "ncols %d\nnrows %d\nxllcorner 0\nyllcorner 0\ncellsize 100\nNODATA_value -9999\n", kSize, kSize);
    std::string line;
    for (int r = kSize - 1; r >= 0; --r) {
        line.clear();
        for (int c = 0; c < kSize; ++c) {
            const int id = gisIdAt(r, c, sectorsAcross);
            // The farm map gives each cell of a sector a farmstead ID of its
            // own (a farmstead stands on one cell); the other contents repeat
            // their values over the grid.
            const int v = content == 9   ? id
                          : id < 0       ? -9999
                          : content == 0 ? r * kSize + c + 1
                                         : (r * 3 + c + content) % 97;
            line += std::to_string(v);
            line += ' ';
        }
        line += '\n';
        std::fputs(line.c_str(), f);
    }
    std::fclose(f);
    std::filesystem::rename(partial, file);
}

struct Scenario {
    std::filesystem::path dir;
    int sectorsAcross;
    int sectors;
};

Scenario prepare(int sectors) {
    Scenario s{std::filesystem::temp_directory_path() / ("tevra_water_bench_" + std::to_string(sectors)), sectors / 20,
               sectors};
    const auto gis = s.dir / "input" / "gis";
    std::filesystem::create_directories(gis);
    const char* names[] = {"Sector", "Farm", "Clu", "Netw", "Pop", "Prop", "Soil"};
    const int contents[] = {9, 0, 3, 4, 5, 1, 2};
    for (int k = 0; k < 7; ++k) {
        const auto file = gis / (std::string("CatchMap00") + names[k] + ".txt");
        if (!std::filesystem::exists(file)) writeGrid(file, s.sectorsAcross, contents[k]);
    }
    // The benchmark's own run, current from here on.
    static RunContext benchRun;
    settings().setINDIR(s.dir.string());
    settings().setOUTDIR(s.dir.string());
    settings().setPlotSize(1.0);
    settings().setTypen(97);
    return s;
}

struct Built {
    std::unique_ptr<scuenca> catchment;
    std::vector<std::unique_ptr<sector>> sectors;
};

Built buildCatchment(const Scenario& s) {
    Built b;
    b.catchment = std::make_unique<scuenca>(0, settings(), globalTimeHandler);
    for (int i = 0; i < s.sectors; ++i) {
        b.catchment->addSector();
        b.sectors.push_back(std::make_unique<sector>("S", 0, b.catchment.get(), i, nullptr, nullptr, nullptr, nullptr,
                                                     settings(), globalTimeHandler,
                                                     WaterSettings::fromRun(settings(), globalTimeHandler)));
        b.sectors.back()->setGisId(i + 1);
    }
    return b;
}

// The whole set-up: the key and six content grids read, every sector located
// and given its cut of each grid.
void BM_ReadAndCutCatchment(benchmark::State& state) {
    const Scenario s = prepare(static_cast<int>(state.range(0)));
    const std::string key = fullTevraFilename(0, 9, 0, -1, -1, -1, -1, -1);
    for (auto _ : state) {
        Built b = buildCatchment(s);
        b.catchment->readSectorKey(key);
        b.catchment->readAndExtractSectorMapsFromCatchMaps();
        benchmark::DoNotOptimize(b.sectors.back()->getHectares());
    }
    state.counters["cells/s"] = benchmark::Counter(7.0 * kSize * kSize, benchmark::Counter::kIsIterationInvariantRate);
}

// One catchment-wide grid into every sector's cells (located and cut).
void BM_SendGridToSectors(benchmark::State& state) {
    const Scenario s = prepare(static_cast<int>(state.range(0)));
    Built b = buildCatchment(s);
    b.catchment->readSectorKey(fullTevraFilename(0, 9, 0, -1, -1, -1, -1, -1));
    b.catchment->readAndExtractSectorMapsFromCatchMaps();
    const Raster2D grid(fullTevraFilename(0, 4, 0, -1, -1, -1, -1, -1));
    for (auto _ : state) b.catchment->writeSectorMaps(grid, 100, true);
    state.counters["cells/s"] = benchmark::Counter(1.0 * kSize * kSize, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_ReadAndCutCatchment)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SendGridToSectors)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
