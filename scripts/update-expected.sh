#!/usr/bin/env bash
# Rewrites the expected output of the command-line scenario tests from the
# current build (review the diff before committing). Optional argument: a
# gtest filter on case names, e.g. 'Cli/ScenarioTest.MatchesExpectedOutput/example*'.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/build.sh" "$ROOT/build"
TEVRA_UPDATE_EXPECTED=1 "$ROOT/build/tests/tevra_tests" --gtest_filter="${1:-Cli/ScenarioTest.*}" </dev/null
git -C "$ROOT" status --short tests/data/cli
