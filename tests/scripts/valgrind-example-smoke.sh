#!/usr/bin/env bash
# scripts/valgrind-example.sh on one scenario with the program given
# (TEVRA_BINARY): the run is clean under memcheck and the script prints its
# summary. It runs from a copy of scripts/ beside a copy of the scenario, so
# that its output (examples/output/) stays out of the checkout. Exits 77
# (skipped) when valgrind is not installed.
#   bash tests/scripts/valgrind-example-smoke.sh REPOSITORY TEVRA_BINARY SCENARIO [tevra options]
set -euo pipefail
REPO="$(cd "$1" && pwd)"
BINARY="$2"
SCENARIO="$3"
shift 3
command -v valgrind >/dev/null || { echo "valgrind is not installed: skipped"; exit 77; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/root/examples"
cp -r "$REPO/scripts" "$WORK/root/scripts"
cp -r "$REPO/examples/$SCENARIO" "$WORK/root/examples/$SCENARIO"

status=0
TEVRA_BINARY="$BINARY" bash "$WORK/root/scripts/valgrind-example.sh" "$SCENARIO" "$@" >"$WORK/out.txt" 2>&1 ||
    status=$?
cat "$WORK/out.txt"
report="$WORK/root/examples/output/$SCENARIO-valgrind"
if [ "$status" -ne 0 ]; then
    echo "FAIL: valgrind-example.sh ended with status $status; valgrind's report and the program's output:" >&2
    cat "$report/valgrind.log" "$report/screen.txt" >&2 2>/dev/null || true
    exit 1
fi
failed=0
grep -q "^== $SCENARIO\$" "$WORK/out.txt" || { echo "FAIL: no summary for $SCENARIO" >&2; failed=1; }
grep -q 'ERROR SUMMARY: 0 errors' "$WORK/out.txt" || { echo "FAIL: no clean ERROR SUMMARY line" >&2; failed=1; }
grep -q '^   clean$' "$WORK/out.txt" || { echo "FAIL: the run is not reported clean" >&2; failed=1; }
[ -s "$report/valgrind.log" ] || { echo "FAIL: no valgrind report in $report" >&2; failed=1; }
exit $failed
