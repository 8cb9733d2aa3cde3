#!/usr/bin/env bash
# scripts/test.sh prints one line per stage, the failed tests in full, and
# ends with one summary line per stage, also when a stage fails or the run is
# interrupted; every build it makes treats warnings as errors, and a form of
# the program that does not compile fails the run. The script runs from a copy
# of the repository's scripts/ whose set-up, build, build-forms, damage and
# fuzz scripts are stand-ins, with a stand-in ctest on PATH that writes a
# JUnit file of two tests (one failing when asked).
#   bash tests/scripts/test-sh-summary.sh REPOSITORY
set -euo pipefail
REPO="$(cd "$1" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

mkdir -p "$WORK/root" "$WORK/bin"
cp -r "$REPO/scripts" "$WORK/root/scripts"
S="$WORK/root/scripts"
printf '#!/usr/bin/env bash\necho "setup.sh: every package for the tests is installed."\n' >"$S/setup.sh"
# The stand-in build records its options, the fuzz build its environment.
cat >"$S/build.sh" <<'FAKE'
#!/usr/bin/env bash
mkdir -p "$1"
echo "$*" >>"$TEVRA_TEST_LOGS/builds.txt"
echo built "$1"
FAKE
cat >"$S/build-forms.sh" <<'FAKE'
#!/usr/bin/env bash
if [ -n "${FAIL_FORM:-}" ]; then
    echo "clang-release: FAILED"
    echo "build-forms.sh: did not compile: clang-release"
    exit 1
fi
echo "build-forms.sh: every form compiled: gcc-debug gcc-release clang-release"
FAKE
cat >"$S/damage.py" <<'FAKE'
import sys
report = sys.argv[sys.argv.index("--report") + 1]
if "damage" in __import__("os").environ.get("SLOW", ""):
    __import__("time").sleep(30)
open(report, "w").write("file\toutcome\na\tclean\nb\tclean\nc\trefused\n")
FAKE
cat >"$S/fuzz.sh" <<'FAKE'
#!/usr/bin/env bash
echo "fuzz build TEVRA_WARNINGS_AS_ERRORS=${TEVRA_WARNINGS_AS_ERRORS:-}" >>"$TEVRA_TEST_LOGS/builds.txt"
echo "#123 Done 400 runs in 1 second(s)"
echo "#77 Done 250 runs in 1 second(s)"
FAKE
cat >"$WORK/bin/ctest" <<'FAKE'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do
    case "$1" in --output-junit) xml="$2"; shift ;; esac
    shift
done
if [ -n "${FAIL_TEST:-}" ]; then
    failure='<failure message="Failed"/><system-out>expected 4, got 5 in the broken case</system-out>'
    status=8
else
    failure='<system-out>ok</system-out>'
    status=0
fi
cat >"$xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="t" tests="2">
<testcase name="Passes" time="0.1" status="run"><system-out>fine</system-out></testcase>
<testcase name="Broken" time="0.2" status="$([ $status -eq 0 ] && echo run || echo fail)">$failure</testcase>
</testsuite>
XML
echo "ctest output"
exit $status
FAKE
chmod +x "$WORK/bin/"* "$S/"*.sh

fail() { echo "FAIL: $1" >&2; echo "---- output:" >&2; cat "$2" >&2; exit 1; }

# run NAME [ENV...]: runs test.sh with the environment given; its output in
# $WORK/NAME.txt, its status in $WORK/NAME.status.
run() {
    local name="$1"
    shift
    set +e
    env PATH="$WORK/bin:$PATH" TEVRA_TEST_LOGS="$WORK/logs-$name" TEVRA_JOBS=1 "$@" \
        bash "$S/test.sh" >"$WORK/$name.txt" 2>&1
    echo $? >"$WORK/$name.status"
    set -e
}

# The summary's lines, after "summary (...)": one per stage, in order.
summary_of() { sed -n '/^summary (/,$p' "$1" | sed -n 's/^  \([a-z-]*\) .*/\1/p' | tr '\n' ' '; }
STAGES="setup build tests build-forms build-asan tests-asan damage fuzz "

run pass
out="$WORK/pass.txt"
[ "$(cat "$WORK/pass.status")" = 0 ] || fail "a passing run ends with status $(cat "$WORK/pass.status")" "$out"
[ "$(summary_of "$out")" = "$STAGES" ] || fail "the summary has not one line per stage" "$out"
grep -q '^  tests  *2 tests: 2 passed, 0 failed, 0 skipped' "$out" || fail "no test counts" "$out"
grep -q '^  damage  *3 runs: 2 clean, 1 refused' "$out" || fail "no damage outcomes" "$out"
grep -q '^  fuzz  *2 targets, 650 executions, 0 failed' "$out" || fail "no fuzz figures" "$out"
[ "$(tail -1 "$out")" = "scripts/test.sh: every stage passed" ] || fail "no closing line" "$out"
if grep -q 'ctest output' "$out"; then fail "the tests' output is on the screen" "$out"; fi
builds="$WORK/logs-pass/builds.txt"
[ "$(grep -c . "$builds")" = 3 ] || fail "not three builds (plain, sanitizer, fuzz)" "$builds"
if grep -v -e '-DTEVRA_WARNINGS_AS_ERRORS=ON' -e 'TEVRA_WARNINGS_AS_ERRORS=ON$' "$builds"; then
    fail "a build of test.sh does not treat warnings as errors" "$builds"
fi
grep -q '^  build-forms  *build-forms.sh: every form compiled' "$out" || fail "no line for the forms" "$out"
# Its builds are in folders of their own, none of them run-example.sh's
# build-example/: an example may run while the tests run.
for folder in build build-asan; do
    [ "$(grep -c "^$WORK/root/$folder " "$builds")" = 1 ] || fail "no build in $folder/" "$builds"
done
if grep -q 'build-example' "$builds"; then fail "a build of test.sh is in run-example.sh's folder" "$builds"; fi

run form FAIL_FORM=1
out="$WORK/form.txt"
[ "$(cat "$WORK/form.status")" = 1 ] || fail "a form that does not compile does not fail the run" "$out"
grep -q '^build-forms  *FAILED' "$out" || fail "no FAILED line for the forms" "$out"
grep -q 'clang-release: FAILED' "$out" || fail "the failed form is not named" "$out"
grep -q '^  tests-asan  *2 tests: 2 passed' "$out" || fail "the stages after the forms did not run" "$out"
[ "$(tail -1 "$out")" = "scripts/test.sh: FAILED" ] || fail "no closing line" "$out"

run failing FAIL_TEST=1
out="$WORK/failing.txt"
[ "$(cat "$WORK/failing.status")" = 1 ] || fail "a failing test does not fail the run" "$out"
grep -q '^tests  *FAILED' "$out" || fail "no FAILED line for the stage" "$out"
grep -q 'expected 4, got 5 in the broken case' "$out" || fail "the failed test's output is not shown" "$out"
[ "$(summary_of "$out")" = "$STAGES" ] || fail "the summary has not one line per stage" "$out"
grep -q '^  tests  *2 tests: 1 passed, 1 failed' "$out" || fail "no failure count" "$out"
[ "$(tail -1 "$out")" = "scripts/test.sh: FAILED" ] || fail "no closing line" "$out"

# Interrupted in the damage stage: the stages before it are summed up, the
# damage stage says it was interrupted, the fuzz stage did not run.
set +e
env PATH="$WORK/bin:$PATH" TEVRA_TEST_LOGS="$WORK/logs-stopped" TEVRA_JOBS=1 SLOW=damage \
    bash "$S/test.sh" >"$WORK/stopped.txt" 2>&1 &
pid=$!
for _ in $(seq 100); do
    grep -q '^damage' "$WORK/stopped.txt" && break
    sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
status=$?
set -e
out="$WORK/stopped.txt"
[ "$status" = 130 ] || fail "an interrupted run ends with status $status" "$out"
[ "$(summary_of "$out")" = "$STAGES" ] || fail "the summary has not one line per stage" "$out"
grep -q '^  damage  *interrupted by SIGTERM' "$out" || fail "the interrupted stage is not named" "$out"
grep -q '^  fuzz  *not run' "$out" || fail "the stage not run is not named" "$out"
grep -q '^  tests  *2 tests: 2 passed' "$out" || fail "the stages before are not summed up" "$out"
[ "$(tail -1 "$out")" = "scripts/test.sh: interrupted" ] || fail "no closing line" "$out"
echo "test.sh: one line per stage, the failed test in full, a summary line per stage when all pass, when a test fails, when a form does not compile and when interrupted; warnings are errors in every build"
