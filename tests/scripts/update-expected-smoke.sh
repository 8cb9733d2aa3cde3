#!/usr/bin/env bash
# scripts/update-expected.sh on one case of a scratch copy of tests/data/cli
# (TEVRA_CLI_CASES), with the case's own expected side removed first: the
# script writes it back exactly as stored (so the stored files are what the
# program writes today), the other cases of the copy stay as they were, and
# the checkout's cases are not touched.
#   bash tests/scripts/update-expected-smoke.sh REPOSITORY TEVRA_TESTS_BINARY [CASE]
set -euo pipefail
REPO="$(cd "$1" && pwd)"
TESTS="$2"
CASE="${3:-example_stop_year}"
CASES="$REPO/tests/data/cli"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# A digest of every file of a folder, by relative path.
digest() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum | sha256sum); }

[ -d "$CASES/$CASE/expected" ] || { echo "FAIL: no case $CASE with an expected side in $CASES" >&2; exit 1; }
before="$(digest "$CASES")"
cp -r "$CASES" "$WORK/cli"
rm -rf "$WORK/cli/$CASE/expected"

status=0
TEVRA_CLI_CASES="$WORK/cli" TEVRA_TESTS_BINARY="$TESTS" bash "$REPO/scripts/update-expected.sh" "$CASE" \
    >"$WORK/out.txt" 2>&1 || status=$?
cat "$WORK/out.txt"
if [ "$status" -ne 0 ]; then
    echo "FAIL: update-expected.sh ended with status $status" >&2
    exit 1
fi
failed=0
if ! diff -r "$CASES" "$WORK/cli" >"$WORK/diff.txt"; then
    echo "FAIL: the rewritten case differs from the stored one (or another case changed):" >&2
    cat "$WORK/diff.txt" >&2
    failed=1
fi
if [ "$(digest "$CASES")" != "$before" ]; then
    echo "FAIL: update-expected.sh changed the checkout's tests/data/cli" >&2
    failed=1
fi
exit $failed
