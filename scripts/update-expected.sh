#!/usr/bin/env bash
# Rewrites the expected side of the command-line scenario tests from the
# current build (review the diff before committing). Each case keeps only what
# differs from what it inherits from its parent (tests/data/cli/README.md).
# Optional argument: case names as a pattern, e.g. 'example*', or a gtest
# filter, e.g. 'Cli/ScenarioTest.MatchesExpectedOutput/example*'.
# Afterwards every case runs once, so that a case which inherits something
# just rewritten and no longer matches it shows at once.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
FILTER="${1:-*}"
case "$FILTER" in
    *.*|*/*) ;;
    *) FILTER="Cli/ScenarioTest.MatchesExpectedOutput/$FILTER" ;;
esac
bash "$ROOT/scripts/build.sh" "$ROOT/build"
TEVRA_UPDATE_EXPECTED=1 "$ROOT/build/tests/tevra_tests" --gtest_filter="$FILTER" </dev/null >/dev/null
"$ROOT/build/tests/tevra_tests" --gtest_filter='Cli/ScenarioTest.*' --gtest_brief=1 </dev/null || true
git -C "$ROOT" status --short tests/data/cli
