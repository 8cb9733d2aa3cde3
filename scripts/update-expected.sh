#!/usr/bin/env bash
# Rewrites the expected side of the command-line scenario tests from the
# current build (review the diff before committing). Each case keeps only what
# differs from what it inherits from its parent (tests/data/cli/README.md).
# Optional argument: case names as a pattern, e.g. 'example*', or a gtest
# filter, e.g. 'Cli/ScenarioTest.MatchesExpectedOutput/example*'.
# Afterwards every case runs once, so that a case which inherits something
# just rewritten and no longer matches it shows at once.
# Builds into build/ first unless TEVRA_TESTS_BINARY names the test binary
# (tevra_tests). With TEVRA_CLI_CASES naming a folder of cases (a copy of
# tests/data/cli, say) that folder is rewritten and run instead, and the
# checkout is left alone.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
FILTER="${1:-*}"
case "$FILTER" in
    *.*|*/*) ;;
    *) FILTER="Cli/ScenarioTest.MatchesExpectedOutput/$FILTER" ;;
esac
TESTS="${TEVRA_TESTS_BINARY:-}"
if [ -z "$TESTS" ]; then
    bash "$ROOT/scripts/build.sh" "$ROOT/build"
    TESTS="$ROOT/build/tests/tevra_tests"
fi
[ -x "$TESTS" ] || { echo "update-expected.sh: no test binary at $TESTS" >&2; exit 2; }
TEVRA_UPDATE_EXPECTED=1 "$TESTS" --gtest_filter="$FILTER" </dev/null >/dev/null
"$TESTS" --gtest_filter='Cli/ScenarioTest.*' --gtest_brief=1 </dev/null || true
if [ -z "${TEVRA_CLI_CASES:-}" ]; then
    git -C "$ROOT" status --short tests/data/cli
fi
