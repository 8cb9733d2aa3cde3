// The check of a result table's numbers (NonFiniteScan) over typical
// tables, fed as the C library hands a written file's bytes over: in
// buffers of 4,096 bytes. Each run checks that the whole table was scanned
// (its lines counted) and that it holds no finding; the counter
// bytes_scanned gives the size of the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/ResultTable.h"

namespace {

// A household panel (p, u, k): a header line, then per household a record
// code, the agent and catchment IDs and 20 values. `labelled`: the rows start
// with a label instead of the code (as under the header flag; some labels
// hold the letters i and n).
std::string panelTable(int households, bool labelled) {
    std::string text = "DataType\tAgentID\tCatchmentID\tValues\n";
    const char* const labels[] = {"Performance", "Income", "Investment", "Liquidity"};
    char field[64];
    for (int h = 0; h < households; ++h) {
        if (labelled)
            std::snprintf(field, sizeof field, "%s\t%10d\t%10d", labels[h % 4], h, h % 3);
        else
            std::snprintf(field, sizeof field, "%02d\t%10d\t%10d", h % 40, h, h % 3);
        text += field;
        for (int v = 0; v < 20; ++v) {
            std::snprintf(field, sizeof field, "\t%10.4f", (h * 31 + v * 7) % 1000 * 1.25);
            text += field;
        }
        text += '\n';
    }
    return text;
}

// The soil model's yield rows (y): long rows of "%f" values.
std::string yieldTable(int rows) {
    std::string text;
    char field[64];
    for (int r = 0; r < rows; ++r) {
        std::snprintf(field, sizeof field, "%d\t%d\t%d", r, r % 3, r % 5);
        text += field;
        for (int v = 0; v < 100; ++v) {
            std::snprintf(field, sizeof field, "\t%f", (r * 13 + v) % 5000 * 0.37);
            text += field;
        }
        text += '\n';
    }
    return text;
}

// The final file: the four matrices with a row per period (row 0 the IDs)
// and two columns of "%15.4f\t" values, then per innovation a matrix titled
// by its code and network with a row per segment and a column per period.
std::string finalTable(int innovations) {
    std::string text;
    char field[64];
    const char* const titles[] = {"Users", "Area", "TotalGM", "ValueAdd"};
    for (const char* title : titles) {
        std::snprintf(field, sizeof field, "%s\t%10d\n\n", title, 1);
        text += field;
        for (int period = 0; period < 11; ++period) {
            std::snprintf(field, sizeof field, "%15.4f\t%15.4f\t\n", period * 1.5, 0.0);
            text += field;
        }
    }
    text += "\n\n";
    for (int i = 0; i < innovations; ++i) {
        std::snprintf(field, sizeof field, "%d\t%10d\n\n", 14 + i % 20, 0);
        text += field;
        for (int segment = 0; segment < 2; ++segment) {
            for (int period = 0; period < 11; ++period) {
                std::snprintf(field, sizeof field, "%15.4f\t", (i + segment * period) * 0.25);
                text += field;
            }
            text += "\n\n";
        }
    }
    return text;
}

void scanTable(benchmark::State& state, const std::string& text, const ResultRows& rows) {
    const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    constexpr std::size_t kBuffer = 4096;
    for (auto _ : state) {
        NonFiniteScan scan("table.out", rows);
        for (std::size_t at = 0; at < text.size(); at += kBuffer)
            scan.feed(text.data() + at, std::min(kBuffer, text.size() - at));
        scan.finish();
        if (scan.lines() != lines || !scan.finding().empty()) {
            state.SkipWithError("the scan did not pass the whole table");
            return;
        }
        benchmark::DoNotOptimize(scan.lines());
    }
    state.counters["bytes_scanned"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_NonFiniteScanPanel(benchmark::State& state) {
    scanTable(state, panelTable(static_cast<int>(state.range(0)), false), resultRows::householdPanels(1));
}
BENCHMARK(BM_NonFiniteScanPanel)->Arg(100)->Arg(10000);

void BM_NonFiniteScanLabelled(benchmark::State& state) {
    scanTable(state, panelTable(static_cast<int>(state.range(0)), true), resultRows::householdPanels(1));
}
BENCHMARK(BM_NonFiniteScanLabelled)->Arg(100)->Arg(10000);

void BM_NonFiniteScanYields(benchmark::State& state) {
    scanTable(state, yieldTable(static_cast<int>(state.range(0))), resultRows::soilYields(1));
}
BENCHMARK(BM_NonFiniteScanYields)->Arg(10)->Arg(1000);

void BM_NonFiniteScanFinal(benchmark::State& state) {
    scanTable(state, finalTable(static_cast<int>(state.range(0))), resultRows::finalFile());
}
BENCHMARK(BM_NonFiniteScanFinal)->Arg(4)->Arg(400);

}  // namespace
