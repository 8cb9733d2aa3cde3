#!/usr/bin/env bash
# Sets the machine up, builds, and runs all tests: once in a normal build and
# once built with AddressSanitizer and UndefinedBehaviorSanitizer; runs a
# sample of damaged scenarios on the sanitizer build; then fuzzes every input
# reader briefly on its saved corpus (two minutes in all).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$ROOT/build" && ctest --output-on-failure -j "$(nproc)" </dev/null)
bash "$ROOT/scripts/build.sh" "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTEVRA_SANITIZE=ON -DTEVRA_BUILD_BENCH=OFF
(cd "$ROOT/build-asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$(nproc)" </dev/null)
# Whole-program damage test: a fixed sample of the damaged reference scenarios
# on the sanitizer build (scripts/damage.py; its full set is one command too).
python3 "$ROOT/scripts/damage.py" --tevra "$ROOT/build-asan/tevra" --sample "${DAMAGE_SAMPLE:-1500}" --every-kind \
    --jobs "$(nproc)" --report "$ROOT/build-asan/damage-report.tsv"
FUZZ_TOTAL_SECONDS=120 bash "$ROOT/scripts/fuzz.sh"
