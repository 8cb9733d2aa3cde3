#!/usr/bin/env bash
# The scale table of bench/README.md: the synthetic region benchmark
# (BM_RegionPeriods) at each size and engine, each in a process of its own.
#
#   bash bench/scale.sh [HOUSEHOLDS ...]          # default: 100 1000 10000
#
# Environment: TEVRA_BENCH (the benchmark binary, default build/bench/tevra_bench),
# ENGINES (default "2 1": -J2 Cbc, -J1 SYMPHONY), TEVRA_BENCH_PERIODS (default 3),
# PROFILE=0 to leave out the sampling profile (it needs perf).
#
# One line per run: wall and CPU milliseconds per household-period, peak
# resident memory per household (KiB, the process's peak less what it held
# before the households were created, divided by their number), minor page
# faults per solve, solves per household-period, and the share of the CPU
# samples (perf, cpu-clock, DWARF call chains) counted two ways: "own" the
# samples taken in the solver libraries' own code (Cbc, Clp, Osi, CoinUtils,
# Cgl, SYMPHONY), "inside" every sample with a solver library anywhere on its
# call chain (their calls into the C library and the kernel work they cause,
# such as page faults, included). The profile is a second run of the same
# size; its timings are not used.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BENCH="$(realpath -m "${TEVRA_BENCH:-$ROOT/build/bench/tevra_bench}")"
[ -x "$BENCH" ] || { echo "No benchmark binary at $BENCH: build first (scripts/build.sh build)." >&2; exit 2; }
ENGINES="${ENGINES:-2 1}"
PROFILE="${PROFILE:-1}"
if [ "$PROFILE" != 0 ] && ! command -v perf >/dev/null; then
    echo "perf not found: the solver shares are left out (apt-get install linux-perf)." >&2
    PROFILE=0
fi
if [ "$#" -gt 0 ]; then SIZES=("$@"); else SIZES=(100 1000 10000); fi
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export TEVRA_BENCH_LARGE=1

printf '| engine | households | periods | wall ms / household-period | CPU ms / household-period | peak KiB / household | faults / solve | solves / household-period | solver share own | solver share inside |\n'
printf '| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |\n'
for ENGINE in $ENGINES; do
    for N in "${SIZES[@]}"; do
        FILTER="^BM_RegionPeriods/households:$N/solver:$ENGINE/"
        "$BENCH" --benchmark_filter="$FILTER" --benchmark_format=json >"$WORK/run.json" 2>"$WORK/run.err" || {
            echo "The benchmark failed ($FILTER):" >&2; tail -5 "$WORK/run.err" >&2; exit 1; }
        SHARES="- -"
        if [ "$PROFILE" != 0 ]; then
            # About 20,000 samples whatever the size.
            case "$N" in 100) FREQ=997 ;; 1000) FREQ=199 ;; *) FREQ=19 ;; esac
            [ "$ENGINE" = 1 ] && FREQ=$((FREQ * 4))
            perf record -q -F "$FREQ" -e cpu-clock --call-graph dwarf,8192 -o "$WORK/perf.data" -- \
                "$BENCH" --benchmark_filter="$FILTER" >/dev/null 2>&1
            SHARES="$(perf script -i "$WORK/perf.data" -F ip,sym,dso 2>/dev/null | python3 -c '
import re, sys
SOLVER = re.compile(r"/lib(Cbc|Clp|Osi|CoinUtils|Cgl|Sym)[^/]*\.so")
samples = own = inside = 0
frames = []
def flush():
    global samples, own, inside, frames
    if frames:
        samples += 1
        if SOLVER.search(frames[0]): own += 1
        if any(SOLVER.search(f) for f in frames): inside += 1
    frames = []
for line in sys.stdin:
    if line.strip():
        frames.append(line)
    else:
        flush()
flush()
print("%.1f%% %.1f%%" % (100.0 * own / max(samples, 1), 100.0 * inside / max(samples, 1)))
')"
            rm -f "$WORK/perf.data"
        fi
        python3 - "$WORK/run.json" "$ENGINE" "$N" $SHARES <<'PY'
import json, sys
path, engine, n, own, inside = sys.argv[1:6]
b = json.load(open(path))["benchmarks"][0]
name = {"2": "Cbc (-J2)", "1": "SYMPHONY (-J1)"}.get(engine, engine)
print("| %s | %s | %d | %.2f | %.2f | %.1f | %.2f | %.1f | %s | %s |" % (
    name, f"{int(n):,}", int(b["periods"]), b["wall_ms_per_household_period"], b["cpu_ms_per_household_period"],
    b["peak_kib_per_household"], b["faults_per_solve"], b["solves_per_household_period"], own, inside))
PY
    done
done
