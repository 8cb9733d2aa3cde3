#!/usr/bin/env bash
# Sets the machine up, builds, and runs all tests: once in a normal build and
# once built with AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes
# every input reader briefly on its saved corpus (two minutes in all).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$ROOT/build" && ctest --output-on-failure -j "$(nproc)" </dev/null)
bash "$ROOT/scripts/build.sh" "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTEVRA_SANITIZE=ON -DTEVRA_BUILD_BENCH=OFF
(cd "$ROOT/build-asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$(nproc)" </dev/null)
FUZZ_TOTAL_SECONDS=120 bash "$ROOT/scripts/fuzz.sh"
