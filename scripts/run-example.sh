#!/usr/bin/env bash
# Sets the machine up, builds tevra and runs the bundled example scenario.
# Results go to examples/output/<scenario>/ (error log <scenario>.err there,
# result tables in its out/ folder).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SCENARIO="${1:-valley}"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
OUT="$ROOT/examples/output/$SCENARIO"
mkdir -p "$OUT"
ARGS=(-N"$SCENARIO" -I"$ROOT/examples/$SCENARIO" -O"$OUT")
# Solver options files of the scenario, when it has them.
[ -f "$ROOT/examples/$SCENARIO/solver/cbc.opt" ] && ARGS+=(-c"$ROOT/examples/$SCENARIO/solver/cbc.opt")
[ -f "$ROOT/examples/$SCENARIO/solver/symphony.opt" ] && ARGS+=(-s"$ROOT/examples/$SCENARIO/solver/symphony.opt")
"$ROOT/build/tevra" "${ARGS[@]}" </dev/null
echo
echo "Results of scenario '$SCENARIO' are in $OUT (tables in $OUT/out, log in $OUT/$SCENARIO.err)."
