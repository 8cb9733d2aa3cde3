#!/usr/bin/env bash
# Runs an example scenario (default: valley; further arguments are passed to
# tevra, e.g. test flags) under valgrind memcheck with full
# leak checking. Leaks of the solver libraries' own allocations are suppressed
# by library name (scripts/valgrind-solvers.supp); any other error or leak
# makes the run fail (exit status 1). Builds tevra into build/ first unless
# TEVRA_BINARY names a binary. Output goes to examples/output/<scenario>-valgrind/,
# valgrind's report to valgrind.log there.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SCENARIO="${1:-valley}"
shift $(( $# > 0 ? 1 : 0 ))
if [ -z "${TEVRA_BINARY:-}" ]; then
  bash "$ROOT/scripts/setup.sh"
  command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 2; }
  bash "$ROOT/scripts/build.sh" "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  TEVRA_BINARY="$ROOT/build/tevra"
fi
OUT="$ROOT/examples/output/$SCENARIO-valgrind"
rm -rf "$OUT"
mkdir -p "$OUT"
ARGS=(-N"$SCENARIO" -I"$ROOT/examples/$SCENARIO" -O"$OUT" "$@")
[ -f "$ROOT/examples/$SCENARIO/solver/cbc.opt" ] && ARGS+=(-c"$ROOT/examples/$SCENARIO/solver/cbc.opt")
[ -f "$ROOT/examples/$SCENARIO/solver/symphony.opt" ] && ARGS+=(-s"$ROOT/examples/$SCENARIO/solver/symphony.opt")
status=0
valgrind --leak-check=full --error-exitcode=1 --errors-for-leak-kinds=definite,indirect,possible \
  --show-leak-kinds=definite,indirect,possible --num-callers=30 \
  --suppressions="$ROOT/scripts/valgrind-solvers.supp" --log-file="$OUT/valgrind.log" \
  "$TEVRA_BINARY" "${ARGS[@]}" </dev/null >"$OUT/screen.txt" 2>&1 || status=$?
grep -E 'ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|suppressed:' "$OUT/valgrind.log" || true
if [ "$status" -ne 0 ]; then
  echo "valgrind found errors in scenario '$SCENARIO' (exit status $status; see $OUT/valgrind.log)" >&2
  exit 1
fi
echo "scenario '$SCENARIO' runs clean under valgrind memcheck (report: $OUT/valgrind.log)"
