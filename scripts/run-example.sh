#!/usr/bin/env bash
# Installs what building and running the program needs (scripts/setup.sh
# program), builds tevra and runs one scenario of examples/:
#   bash scripts/run-example.sh [name]
# Without a name it runs the richest reference scenario. The scenario's
# options other than -I and -O come from examples/<name>/args (one per line);
# a scenario without that file runs with -N<name>. Its solver options files
# (examples/<name>/solver/cbc.opt, symphony.opt) are passed when present
# (scripts/example-args.sh builds the command line).
# Results go to examples/output/<name>/ (the error log <stub>.err there,
# result tables in its out/ folder).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/example-args.sh"
SCENARIO="${1:-irrigated}"
example_check "$SCENARIO" run-example.sh || exit 2
# Only what the program needs: the tests and benchmarks, and the libraries
# they need, are not needed to run a scenario.
bash "$ROOT/scripts/setup.sh" program
bash "$ROOT/scripts/build.sh" "$ROOT/build" --target tevra -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCH=OFF
OUT="$ROOT/examples/output/$SCENARIO"
mkdir -p "$OUT"
example_args "$SCENARIO" "$OUT"
"$ROOT/build/tevra" "${EXAMPLE_ARGS[@]}" </dev/null
echo
echo "Results of scenario '$SCENARIO' are in $OUT (tables in $OUT/out, log in $OUT/$EXAMPLE_STUB.err)."
