// The loads and solves of each solver engine in this process. A benchmark
// that names an engine makes its run's solver driver count them (the
// driver's engines are wrapped, each load and solve counted by the engine's
// code before it is passed on) and checks at its end that they went to that
// engine and to no other; a check that fails marks the benchmark with an
// error and makes the process exit with status 1 (BenchMain.cpp), so that a
// smoke run or a script sees it.
#pragma once
#include <benchmark/benchmark.h>

#include <array>
#include <string>

struct EngineUse {
    std::array<long, 3> loads{};   // by engine code: 1 SYMPHONY, 2 Cbc
    std::array<long, 3> solves{};  // by engine code
};

// Makes the current run's solver driver count the loads and solves of the
// engines it makes from now on: call it before the run's templates load.
void countEngineUse();

// The loads and solves counted so far in this process.
EngineUse engineUse();

// Checks that the loads and solves since `before` went to the engine of
// code `solver` alone: no load or solve of the other engine, at least one
// load, and exactly `solves` solves of this engine (0 for a benchmark that
// only loads). Otherwise fails the benchmark (failBenchmarkCheck) with the
// counts and returns false. Sets the counter engine_solves.
bool checkEngineUse(benchmark::State& state, int solver, const EngineUse& before, long solves);

// Marks the benchmark with the error `message` and makes the process exit
// with status 1: for a check of what a benchmark measured.
void failBenchmarkCheck(benchmark::State& state, const std::string& message);

// Whether a check of this process failed.
bool aBenchmarkCheckFailed();
