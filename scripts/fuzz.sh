#!/usr/bin/env bash
# Builds the reader harness with clang and libFuzzer (build-fuzz/) and runs
# every target for the given number of seconds (default 5) on its saved
# corpus in fuzz/corpus/<target>/. New inputs found on the way go to a scratch
# corpus under /dev/shm; the saved corpus is left unchanged. Crash, leak and
# timeout reproducers land in build-fuzz/findings/<target>/.
# With FUZZ_TARGETS="a b" only those targets run; with FUZZ_TOTAL_SECONDS=n
# the n seconds are shared out among the targets (at least 1 second each).
# TEVRA_WARNINGS_AS_ERRORS=ON makes compiler warnings stop the build (as in
# scripts/test.sh).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_PER_TARGET="${1:-5}"
BUILD="$ROOT/build-fuzz"
bash "$ROOT/scripts/setup.sh"
CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DTEVRA_FUZZ=ON -DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCH=OFF \
  -DTEVRA_WARNINGS_AS_ERRORS="${TEVRA_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build "$BUILD" -j "${FUZZ_JOBS:-6}" --target tevra_fuzz >/dev/null
HARNESS="$BUILD/fuzz/tevra_fuzz"

targets="${FUZZ_TARGETS:-$(TEVRA_FUZZ_TARGET=list "$HARNESS")}"
if [ -n "${FUZZ_TOTAL_SECONDS:-}" ]; then
  count=$(wc -w <<<"$targets")
  SECONDS_PER_TARGET=$(( FUZZ_TOTAL_SECONDS / count > 0 ? FUZZ_TOTAL_SECONDS / count : 1 ))
fi
failed=()
for t in $targets; do
  corpus="$ROOT/fuzz/corpus/$t"
  if [ -z "$(ls -A "$corpus" 2>/dev/null)" ]; then
    echo "fuzz target $t has no seeds in fuzz/corpus/$t/" >&2
    failed+=("$t")
    continue
  fi
  scratch="$(mktemp -d /dev/shm/tevra-fuzz-corpus.XXXXXX)"
  findings="$BUILD/findings/$t"
  mkdir -p "$findings"
  printf '%-28s ' "$t"
  if TEVRA_FUZZ_TARGET="$t" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
       "$HARNESS" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
       -close_fd_mask=3 -artifact_prefix="$findings/" "$scratch" "$corpus" \
       </dev/null >"$findings/log.txt" 2>&1; then
    grep -o 'Done [0-9]* runs' "$findings/log.txt" | tail -1 || echo
  else
    echo "FAILED (see $findings/log.txt)"
    failed+=("$t")
  fi
  rm -rf "$scratch"
done
if ((${#failed[@]})); then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
