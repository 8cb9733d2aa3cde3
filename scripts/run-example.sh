#!/usr/bin/env bash
# Installs what building and running the program needs (scripts/setup.sh
# program), builds tevra and runs one scenario of examples/:
#   bash scripts/run-example.sh [name [option ...]]
# Without a name it runs the richest reference scenario. The scenario's
# options other than -I and -O come from examples/<name>/args (one per line);
# a scenario without that file runs with -N<name>. Its solver options files
# (examples/<name>/solver/cbc.opt, symphony.opt) are passed when present
# (scripts/example-args.sh builds the command line). The options after the
# name go to the run after all of these, each as one word, so they add to the
# scenario's own or, where the program takes the last one (-S, -O, -Y, ...),
# replace them: an ensemble is one loop over -S<seed> with one -O<folder> per
# run. The program refuses an option it does not know, and a second -N, as it
# always does.
# Results go to examples/output/<name>/, or to the folder of the last -O
# (the error log <stub>.err there, result tables in its out/ folder); the
# script makes that folder when it is missing.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/example-args.sh"
SCENARIO="${1:-irrigated}"
if [ $# -gt 0 ]; then shift; fi
case "$SCENARIO" in
    -*)
        echo "run-example.sh: the scenario's name comes first, then the options of the run:" \
            "bash scripts/run-example.sh NAME [OPTION ...] (got '$SCENARIO' first)" >&2
        exit 2
        ;;
esac
example_check "$SCENARIO" run-example.sh || exit 2
RUN_OPTIONS=("$@")
# The run's folder: the program takes the last -O it is given.
OUT="$ROOT/examples/output/$SCENARIO"
for arg in "${RUN_OPTIONS[@]+"${RUN_OPTIONS[@]}"}"; do
    case "$arg" in
        -O)
            echo "run-example.sh: -O without a folder (write -O<folder>, without a space)" >&2
            exit 2
            ;;
        -O*) OUT="${arg#-O}" ;;
    esac
done
# Only what the program needs: the tests and benchmarks, and the libraries
# they need, are not needed to run a scenario. The program is built in a
# folder of its own, build-example/: the tests' builds (scripts/test.sh:
# build/, build-asan/, build-forms/, build-fuzz/) stay as they are, also
# while their tests run.
BUILD="$ROOT/build-example"
bash "$ROOT/scripts/setup.sh" program
bash "$ROOT/scripts/build.sh" "$BUILD" --target tevra -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCH=OFF
mkdir -p -- "$OUT"
example_args "$SCENARIO" "$ROOT/examples/output/$SCENARIO"
"$BUILD/tevra" "${EXAMPLE_ARGS[@]}" "${RUN_OPTIONS[@]+"${RUN_OPTIONS[@]}"}" </dev/null
OUT="$(cd -- "$OUT" && pwd)"
echo
echo "Results of scenario '$SCENARIO' are in $OUT (tables in $OUT/out, log in $OUT/$EXAMPLE_STUB.err)."
