// Rounding of MILP coefficients: round1 against the to_chars/from_chars text
// route (its fallback, and the whole of it before the arithmetic shortcut)
// and against the print-and-read route that defines the result.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <vector>

#include "utilities/NumericHelpers.h"

namespace {

// Arbitrary doubles of a typical coefficient range.
std::vector<double> coefficients() {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> dist(-5000.0, 5000.0);
    std::vector<double> v(4096);
    for (double& x : v) x = dist(rng);
    return v;
}

// Values read from input tables: a few decimals, already close to a short
// decimal text.
std::vector<double> shortDecimals() {
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> cents(-500000, 500000);
    std::vector<double> v(4096);
    for (double& x : v) x = cents(rng) / 100.0;
    return v;
}

double textRoute(int digits, double x) {
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, digits);
    double back = 0.0;
    std::from_chars(text, r.ptr, back, std::chars_format::fixed);
    return back;
}

template <std::vector<double> (*Values)()>
void BM_round1(benchmark::State& state) {
    const std::vector<double> v = Values();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(round1(5, v[i++ & 4095]));
    }
}
BENCHMARK(BM_round1<coefficients>);
BENCHMARK(BM_round1<shortDecimals>);

template <std::vector<double> (*Values)()>
void BM_textRoute(benchmark::State& state) {
    const std::vector<double> v = Values();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(textRoute(5, v[i++ & 4095]));
    }
}
BENCHMARK(BM_textRoute<coefficients>);
BENCHMARK(BM_textRoute<shortDecimals>);

void BM_printAndRead(benchmark::State& state) {
    const std::vector<double> v = coefficients();
    std::size_t i = 0;
    char text[64];
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "%.*f", 5, v[i++ & 4095]);
        double back = 0.0;
        std::sscanf(text, "%lf", &back);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_printAndRead);

}  // namespace
