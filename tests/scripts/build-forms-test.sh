#!/usr/bin/env bash
# scripts/build-forms.sh builds the program alone in each form with warnings
# as errors, tries every form and fails naming the one that did not compile.
# It runs from a copy of scripts/ whose build.sh is a stand-in that records
# its arguments and fails for the compiler named in FAIL_COMPILER.
#   bash tests/scripts/build-forms-test.sh REPOSITORY
set -euo pipefail
REPO="$(cd "$1" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/root"
cp -r "$REPO/scripts" "$WORK/root/scripts"
S="$WORK/root/scripts"
cat >"$S/build.sh" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$CALLS"
case " $* " in *"-DCMAKE_CXX_COMPILER=${FAIL_COMPILER:-none} "*)
    echo "main.cpp:1: error: a warning made an error"; exit 2 ;;
esac
FAKE
fail() { echo "FAIL: $1" >&2; cat "$2" >&2; exit 1; }

CALLS="$WORK/calls-pass.txt" bash "$S/build-forms.sh" "$WORK/pass" >"$WORK/pass.txt" 2>&1 ||
    fail "every form compiles, yet the script fails" "$WORK/pass.txt"
calls="$WORK/calls-pass.txt"
for form in "Debug -DCMAKE_CXX_COMPILER=g++" "Release -DCMAKE_CXX_COMPILER=g++" "Release -DCMAKE_CXX_COMPILER=clang++-14"; do
    grep -q -- "--target tevra -DCMAKE_BUILD_TYPE=$form -DTEVRA_WARNINGS_AS_ERRORS=ON" "$calls" ||
        fail "no build of the program alone as $form with warnings as errors" "$calls"
done
[ "$(grep -c . "$calls")" = 3 ] || fail "not three builds" "$calls"

set +e
CALLS="$WORK/calls-fail.txt" FAIL_COMPILER=clang++-14 bash "$S/build-forms.sh" "$WORK/fail" >"$WORK/fail.txt" 2>&1
status=$?
set -e
[ "$status" = 1 ] || fail "a form that does not compile ends with status $status" "$WORK/fail.txt"
grep -q '^clang-release: FAILED' "$WORK/fail.txt" || fail "the failed form is not named" "$WORK/fail.txt"
grep -q 'error: a warning made an error' "$WORK/fail.txt" || fail "the compiler's message is not shown" "$WORK/fail.txt"
grep -q '^gcc-release: ok' "$WORK/fail.txt" || fail "the other forms are not reported" "$WORK/fail.txt"

set +e
CALLS="$WORK/calls-first.txt" FAIL_COMPILER=g++ bash "$S/build-forms.sh" "$WORK/first" >"$WORK/first.txt" 2>&1
status=$?
set -e
[ "$status" = 1 ] || fail "failed g++ forms end with status $status" "$WORK/first.txt"
[ "$(grep -c . "$WORK/calls-first.txt")" = 3 ] || fail "a failed form stops the later ones" "$WORK/first.txt"
grep -q 'did not compile: gcc-debug gcc-release$' "$WORK/first.txt" || fail "the failed forms are not listed" "$WORK/first.txt"
echo "build-forms.sh: three forms of the program alone with warnings as errors; a form that fails is named and fails the script"
