// Rounding of MILP coefficients: the to_chars/from_chars route against the
// print-and-read route it replaces.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "utilities/NumericHelpers.h"

namespace {

std::vector<double> coefficients() {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> dist(-5000.0, 5000.0);
    std::vector<double> v(4096);
    for (double& x : v) x = dist(rng);
    return v;
}

void BM_round1(benchmark::State& state) {
    const std::vector<double> v = coefficients();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(round1(5, v[i++ & 4095]));
    }
}
BENCHMARK(BM_round1);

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
