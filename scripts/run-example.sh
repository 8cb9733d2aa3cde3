#!/usr/bin/env bash
# Sets the machine up, builds tevra and runs one scenario of examples/:
#   bash scripts/run-example.sh [name]
# Without a name it runs the richest reference scenario. The scenario's
# options other than -I and -O come from examples/<name>/args (one per line);
# a scenario without that file runs with -N<name>. Its solver options files
# (examples/<name>/solver/cbc.opt, symphony.opt) are passed when present.
# Results go to examples/output/<name>/ (the error log <stub>.err there,
# result tables in its out/ folder).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SCENARIO="${1:-irrigated}"
DIR="$ROOT/examples/$SCENARIO"
case "$SCENARIO" in
    ""|*/*|.*) echo "run-example.sh: '$SCENARIO' is not a scenario name" >&2; exit 2 ;;
esac
if [ ! -d "$DIR/input" ]; then
    echo "run-example.sh: no scenario '$SCENARIO' (examples/$SCENARIO/input is missing); the scenarios are:" >&2
    for d in "$ROOT"/examples/*/input; do basename "$(dirname "$d")"; done >&2
    exit 2
fi
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
OUT="$ROOT/examples/output/$SCENARIO"
mkdir -p "$OUT"
ARGS=()
if [ -f "$DIR/args" ]; then
    while IFS= read -r line || [ -n "$line" ]; do
        [ -n "$line" ] && ARGS+=("$line")
    done <"$DIR/args"
else
    ARGS+=(-N"$SCENARIO")
fi
ARGS+=(-I"$DIR" -O"$OUT")
# Solver options files of the scenario, when it has them.
[ -f "$DIR/solver/cbc.opt" ] && ARGS+=(-c"$DIR/solver/cbc.opt")
[ -f "$DIR/solver/symphony.opt" ] && ARGS+=(-s"$DIR/solver/symphony.opt")
"$ROOT/build/tevra" "${ARGS[@]}" </dev/null
STUB=""
for a in "${ARGS[@]}"; do
    case "$a" in -N*) STUB="${a#-N}" ;; esac
done
echo
echo "Results of scenario '$SCENARIO' are in $OUT (tables in $OUT/out, log in $OUT/$STUB.err)."
