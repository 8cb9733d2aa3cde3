#!/usr/bin/env bash
# Sets the machine up, builds tevra and runs the bundled example scenario.
# Results go to examples/output/<scenario>/ (error log <scenario>.err there,
# result tables in its out/ folder).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SCENARIO="${1:-empty}"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
OUT="$ROOT/examples/output/$SCENARIO"
mkdir -p "$OUT"
"$ROOT/build/tevra" -N"$SCENARIO" -I"$ROOT/examples/$SCENARIO" -O"$OUT" </dev/null
echo
echo "Results of scenario '$SCENARIO' are in $OUT (tables in $OUT/out, log in $OUT/$SCENARIO.err)."
