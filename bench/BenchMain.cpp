// The benchmarks' main: Google Benchmark's own, but the process exits with
// status 1 when a check of what a benchmark measured failed (EngineUse.h),
// so that, for instance, a benchmark that ran on the wrong engine fails its
// smoke run and the scripts that run it.
#include <benchmark/benchmark.h>

#include "EngineUse.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return aBenchmarkCheckFailed() ? 1 : 0;
}
