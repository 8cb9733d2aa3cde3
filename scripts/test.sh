#!/usr/bin/env bash
# Sets the machine up, builds, and runs all tests: once in a normal build (the
# benchmarks' smoke runs among them) and once built with AddressSanitizer and
# UndefinedBehaviorSanitizer; builds the program in the other forms a user may
# choose (scripts/build-forms.sh: g++ Debug and Release, clang++); runs a
# sample of damaged scenarios and the MILP-template sweep on the sanitizer
# build; then fuzzes every input
# reader briefly on its saved corpus (two minutes in all). Every build treats
# compiler warnings as errors (TEVRA_WARNINGS_AS_ERRORS, off in a user's
# build).
#
# Prints one line per stage as it ends, every failed test with its output,
# and a summary line per stage at the end. The whole output of each stage is
# kept in build-logs/ (TEVRA_TEST_LOGS names another folder): setup.log,
# build.log, tests.log and tests.xml (every test's output), the same for the
# sanitizer build (build-asan.log, tests-asan.log, tests-asan.xml),
# build-forms.log (with build-forms/<form>.log),
# damage.log with build-asan/damage-report.tsv, and fuzz.log with
# build-fuzz/findings/<target>/log.txt. Ends with status 1 when any stage
# failed, after running every stage that does not need a failed one.
# TEVRA_JOBS sets the parallel jobs of the builds, tests and damage sample
# (default: the number of processors).
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
LOGS="${TEVRA_TEST_LOGS:-$ROOT/build-logs}"
mkdir -p "$LOGS"
LOGS="$(cd "$LOGS" && pwd)"
JOBS="${TEVRA_JOBS:-$(nproc)}"
# The stages in the order they run; the closing summary has a line for each.
STAGES=(setup build tests build-forms build-asan tests-asan damage fuzz)
declare -A SUMMARY=()
FAILED=0
START=$SECONDS
CURRENT=""      # the stage running, and its command's process and log
CHILD=""
CURRENT_LOG=""

# The closing summary: one line per stage, "not run" for a stage that never
# started.
print_summary() {
    local name
    echo
    echo "summary ($((SECONDS - START))s):"
    for name in "${STAGES[@]}"; do
        printf '  %-18s %s\n' "$name" "${SUMMARY[$name]:-not run}"
    done
}

# Interrupted (Ctrl-C, or a time limit's TERM): the running stage's command
# is stopped, and the summary says which stage was interrupted.
interrupted() {
    trap - INT TERM
    [ -n "$CHILD" ] && kill "$CHILD" 2>/dev/null && wait "$CHILD" 2>/dev/null
    echo "interrupted (SIG$1)"
    [ -n "$CURRENT" ] && summarise "$CURRENT" "interrupted by SIG$1 after $((SECONDS - STAGE_START))s (log $CURRENT_LOG)"
    print_summary
    echo "scripts/test.sh: interrupted"
    exit 130
}
trap 'interrupted INT' INT
trap 'interrupted TERM' TERM

# stage NAME LOG COMMAND...: runs the command with its output into LOG and
# prints one line. Returns the command's status. (The command runs in the
# background so that an interruption reaches the script at once.)
stage() {
    local name="$1" log="$2" status
    shift 2
    STAGE_START=$SECONDS
    CURRENT="$name" CURRENT_LOG="$log"
    printf '%-18s ' "$name"
    "$@" >"$log" 2>&1 </dev/null &
    CHILD=$!
    wait "$CHILD"
    status=$?
    CHILD="" CURRENT=""
    local began=$STAGE_START
    if [ $status -eq 0 ]; then
        printf 'ok (%ds)\n' $((SECONDS - began))
    else
        printf 'FAILED (%ds, status %d; log %s)\n' $((SECONDS - began)) $status "$log"
        FAILED=1
    fi
    return $status
}

# summarise NAME TEXT: the stage's line of the closing summary.
summarise() { SUMMARY[$1]="$2"; }

# tests NAME BUILD XML LOG [ENV...] [-- CTEST-OPTION...]: runs ctest in BUILD
# (with the variables ENV set and the options given) and prints the failed
# tests in full.
tests() {
    local name="$1" build="$2" xml="$3" log="$4"
    shift 4
    local variables=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        variables+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    rm -f "$xml"
    stage "$name" "$log" env ${variables[@]+"${variables[@]}"} ctest --test-dir "$build" -j "$JOBS" \
        --output-junit "$xml" "$@" </dev/null
    local status=$?
    local line
    if [ $status -ne 0 ]; then
        python3 "$ROOT/scripts/ctest-summary.py" "$xml" --failures | sed '$d'
    fi
    line="$(python3 "$ROOT/scripts/ctest-summary.py" "$xml" | tail -1)"
    [ $status -ne 0 ] && [ -z "$line" ] && line="ctest failed without results"
    summarise "$name" "$line (log $log)"
    return $status
}

# Setup: setup.sh's own lines (what it installs and how) on the screen, the
# package manager's output in the log.
echo "scripts/test.sh: one line per stage; every stage's whole output is in $LOGS"
printf '%-18s ' setup
STAGE_START=$SECONDS CURRENT=setup CURRENT_LOG="$LOGS/setup.log"
SETUP_APT_LOG="$LOGS/setup.log" bash "$ROOT/scripts/setup.sh" tests >"$LOGS/setup.out" 2>&1
status=$?
CURRENT=""
if [ $status -eq 0 ]; then
    echo ok
    summarise setup "$(tail -1 "$LOGS/setup.out")"
else
    echo "FAILED (status $status; log $LOGS/setup.log)"
    FAILED=1
    summarise setup "FAILED (log $LOGS/setup.log)"
fi
grep -v '^setup.sh: every package' "$LOGS/setup.out" | sed 's/^/    /'

# The plain build: program, tests and benchmarks.
if stage "build" "$LOGS/build.log" bash "$ROOT/scripts/build.sh" "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTEVRA_BUILD_TESTS=ON -DTEVRA_BUILD_BENCH=ON -DTEVRA_WARNINGS_AS_ERRORS=ON; then
    summarise build "ok (log $LOGS/build.log)"
    tests tests "$ROOT/build" "$LOGS/tests.xml" "$LOGS/tests.log"
else
    tail -20 "$LOGS/build.log" | sed 's/^/    /'
    summarise build "FAILED (log $LOGS/build.log)"
    summarise tests "not run: the build failed"
fi

# The program in the other forms a user may choose, warnings as errors.
if stage "build-forms" "$LOGS/build-forms.log" bash "$ROOT/scripts/build-forms.sh" "$ROOT/build-forms"; then
    summarise build-forms "$(tail -1 "$LOGS/build-forms.log") (log $LOGS/build-forms.log)"
else
    sed '$d' "$LOGS/build-forms.log" | sed 's/^/    /'
    summarise build-forms "FAILED: $(tail -1 "$LOGS/build-forms.log") (log $LOGS/build-forms.log)"
fi

# The sanitizer build, its tests and the damage sample.
if stage "build-asan" "$LOGS/build-asan.log" bash "$ROOT/scripts/build.sh" "$ROOT/build-asan" \
        -DCMAKE_BUILD_TYPE=Debug -DTEVRA_SANITIZE=ON -DTEVRA_BUILD_TESTS=ON -DTEVRA_BUILD_BENCH=OFF \
        -DTEVRA_WARNINGS_AS_ERRORS=ON; then
    summarise build-asan "ok (log $LOGS/build-asan.log)"
    # Every test once more, but those that would only repeat a check already
    # made: the checks of the source tree and of the scripts (label sources)
    # use nothing of the build and ran in the plain build's tests, and the
    # cases of DamageSample are the first 40 of the damage stage's sample
    # below, on this same program.
    tests tests-asan "$ROOT/build-asan" "$LOGS/tests-asan.xml" "$LOGS/tests-asan.log" \
        ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 -- -LE '^sources$' -E '^DamageSample$'
    # Whole-program damage test: a fixed sample of the damaged reference
    # scenarios on the sanitizer build, and the whole MILP-template sweep
    # (scripts/damage.py; its full set is one command too).
    REPORT="$ROOT/build-asan/damage-report.tsv"
    rm -f "$REPORT"
    if ! stage damage "$LOGS/damage.log" python3 "$ROOT/scripts/damage.py" --tevra "$ROOT/build-asan/tevra" \
            --sample "${DAMAGE_SAMPLE:-1500}" --every-kind --milp-sweep --jobs "$JOBS" --report "$REPORT"; then
        sed -n '/^crashes, sanitizer reports and hangs:/,$p;/^changed exit-0 runs without a log entry (for review):/,/^$/p' \
            "$LOGS/damage.log" | sed 's/^/    /'
    fi
    if [ -f "$REPORT" ]; then
        summarise damage "$(tail -n +2 "$REPORT" | cut -f2 | sort | uniq -c |
            awk '{ total += $1; line = line sep $1 " " $2; sep = ", " }
                 END { print total " runs: " line }') (log $LOGS/damage.log, report $REPORT)"
    else
        summarise damage "FAILED without a report (log $LOGS/damage.log)"
    fi
else
    tail -20 "$LOGS/build-asan.log" | sed 's/^/    /'
    summarise build-asan "FAILED (log $LOGS/build-asan.log)"
    summarise tests-asan "not run: the build failed"
    summarise damage "not run: the build failed"
fi

# Fuzzing every reader on its saved corpus.
stage fuzz "$LOGS/fuzz.log" env FUZZ_TOTAL_SECONDS=120 TEVRA_WARNINGS_AS_ERRORS=ON bash "$ROOT/scripts/fuzz.sh"
status=$?
fuzz_line="$(awk '/ Done [0-9]+ runs/ { targets++; runs += $3 }
                  / FAILED / { targets++; failed++ }
                  / has no seeds / { targets++; failed++ }
                  END { printf "%d targets, %d executions, %d failed", targets, runs, failed }' "$LOGS/fuzz.log")"
if [ $status -ne 0 ]; then
    # The failed targets, or the log's end when no target failed (the build).
    grep -E 'FAILED|has no seeds|fuzzing found' "$LOGS/fuzz.log" | sed 's/^/    /' ||
        tail -20 "$LOGS/fuzz.log" | sed 's/^/    /'
fi
summarise fuzz "$fuzz_line (log $LOGS/fuzz.log, findings in build-fuzz/findings/)"

print_summary
if [ $FAILED -ne 0 ]; then
    echo "scripts/test.sh: FAILED"
    exit 1
fi
echo "scripts/test.sh: every stage passed"
