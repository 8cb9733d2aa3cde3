#!/usr/bin/env bash
# Runs scenarios of examples/ under valgrind memcheck with full leak checking:
#   bash scripts/valgrind-example.sh [scenario] [tevra options]   # one scenario (default: valley)
#   bash scripts/valgrind-example.sh --all                       # every scenario
# A scenario runs with the command line scripts/run-example.sh gives it (its
# args file and solver options files, see scripts/example-args.sh); further
# options (e.g. test flags) go to tevra. With --all the scenarios run side by
# side, at most TEVRA_VALGRIND_JOBS (default 4) at once, all under nice.
# Leaks of the solver libraries' own allocations are suppressed by library
# name (scripts/valgrind-solvers.supp); any other error or leak makes the run
# fail (exit status 1). Prints per scenario valgrind's ERROR SUMMARY, the
# leak lines and the wall time. Builds tevra first, as scripts/run-example.sh
# builds it (build-example/, the program alone), unless TEVRA_BINARY names a
# binary. Output goes to
# examples/output/<scenario>-valgrind/, valgrind's report to valgrind.log there.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/example-args.sh"
JOBS="${TEVRA_VALGRIND_JOBS:-4}"
case "$JOBS" in
    '' | *[!0-9]* | 0) echo "valgrind-example.sh: TEVRA_VALGRIND_JOBS must be a positive whole number, not '$JOBS'" >&2; exit 2 ;;
esac

ALL=0
if [ "${1:-}" = "--all" ]; then
    ALL=1
    shift
    if [ "$#" -gt 0 ]; then
        echo "valgrind-example.sh: --all takes no further options" >&2
        exit 2
    fi
    SCENARIOS=()
    while IFS= read -r name; do SCENARIOS+=("$name"); done < <(example_names)
else
    SCENARIOS=("${1:-valley}")
    shift $(( $# > 0 ? 1 : 0 ))
fi
for name in "${SCENARIOS[@]}"; do
    example_check "$name" valgrind-example.sh || exit 2
done

command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 2; }
if [ -z "${TEVRA_BINARY:-}" ]; then
    bash "$ROOT/scripts/setup.sh" program
    bash "$ROOT/scripts/build.sh" "$ROOT/build-example" --target tevra -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCH=OFF
    TEVRA_BINARY="$ROOT/build-example/tevra"
fi
TEVRA_BINARY="$(realpath -m "$TEVRA_BINARY")"
[ -x "$TEVRA_BINARY" ] || { echo "valgrind-example.sh: no tevra binary at $TEVRA_BINARY" >&2; exit 2; }

# run_one NAME [tevra options]: runs scenario NAME under memcheck and writes
# its summary (valgrind's summary lines, wall time, verdict) to summary.txt in
# its output folder; returns 1 when valgrind or tevra reported a failure.
run_one() {
    local name="$1"
    shift
    local out="$ROOT/examples/output/$name-valgrind" status=0 start end
    rm -rf "$out"
    mkdir -p "$out"
    example_args "$name" "$out"
    start=$(date +%s.%N)
    nice -n 10 valgrind --leak-check=full --error-exitcode=1 \
        --errors-for-leak-kinds=definite,indirect,possible \
        --show-leak-kinds=definite,indirect,possible --num-callers=30 \
        --suppressions="$ROOT/scripts/valgrind-solvers.supp" --log-file="$out/valgrind.log" \
        "$TEVRA_BINARY" "${EXAMPLE_ARGS[@]}" "$@" </dev/null >"$out/screen.txt" 2>&1 || status=$?
    end=$(date +%s.%N)
    {
        echo "== $name"
        grep -E 'ERROR SUMMARY|(definitely|indirectly|possibly) lost:|suppressed:' "$out/valgrind.log" \
            | sed -E 's/^==[0-9]+== +/   /' || true
        awk -v s="$start" -v e="$end" 'BEGIN { printf "   wall time: %.1f s\n", e - s }'
        if [ "$status" -ne 0 ]; then
            echo "   FAILED (exit status $status; see $out/valgrind.log and $out/screen.txt)"
        else
            echo "   clean"
        fi
    } >"$out/summary.txt"
    [ "$status" -eq 0 ]
}

if [ "$ALL" -eq 0 ]; then
    status=0
    run_one "${SCENARIOS[0]}" "$@" || status=1
    cat "$ROOT/examples/output/${SCENARIOS[0]}-valgrind/summary.txt"
    exit "$status"
fi

for name in "${SCENARIOS[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
    run_one "$name" &
done
wait || true
failed=()
for name in "${SCENARIOS[@]}"; do
    summary="$ROOT/examples/output/$name-valgrind/summary.txt"
    if [ -f "$summary" ]; then cat "$summary"; else echo "== $name"; echo "   FAILED (no summary)"; fi
    grep -q '^   clean$' "$summary" 2>/dev/null || failed+=("$name")
done
if [ "${#failed[@]}" -gt 0 ]; then
    echo "valgrind found errors or leaks in: ${failed[*]}" >&2
    exit 1
fi
echo "every scenario runs clean under valgrind memcheck"
