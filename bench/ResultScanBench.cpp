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
// code, the agent and catchment IDs and 20 values.
std::string panelTable(int households) {
    std::string text = "DataType\tAgentID\tCatchmentID\tValues\n";
    char field[64];
    for (int h = 0; h < households; ++h) {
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

// The final file: a matrix per title, with a row per period of "%15.4f"
// values.
std::string finalTable(int matrices) {
    std::string text;
    char field[64];
    const char* const titles[] = {"Users", "Area", "TotalGM", "ValueAdd"};
    for (int m = 0; m < matrices; ++m) {
        std::snprintf(field, sizeof field, "%s\t%10d\n\n", titles[m % 4], m % 2);
        text += field;
        for (int row = 0; row < 6; ++row) {
            for (int c = 0; c < 4; ++c) {
                std::snprintf(field, sizeof field, "%15.4f\t", (m + row * c) * 2.5);
                text += field;
            }
            text += '\n';
        }
        text += '\n';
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
    scanTable(state, panelTable(static_cast<int>(state.range(0))), resultRows::householdPanels(1));
}
BENCHMARK(BM_NonFiniteScanPanel)->Arg(100)->Arg(10000);

void BM_NonFiniteScanYields(benchmark::State& state) {
    scanTable(state, yieldTable(static_cast<int>(state.range(0))), resultRows::soilYields(1));
}
BENCHMARK(BM_NonFiniteScanYields)->Arg(10)->Arg(1000);

void BM_NonFiniteScanFinal(benchmark::State& state) {
    scanTable(state, finalTable(static_cast<int>(state.range(0))), resultRows::finalFile());
}
BENCHMARK(BM_NonFiniteScanFinal)->Arg(8)->Arg(800);

}  // namespace
