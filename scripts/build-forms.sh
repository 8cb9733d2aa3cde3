#!/usr/bin/env bash
# Builds the program (the target tevra only) in the forms a user may choose
# besides the tests' own builds, with warnings as errors, so that none of them
# stops on a warning: g++ Debug and Release, and clang++ (Release).
#
#   bash scripts/build-forms.sh [DIR]
#
# Each form is built in DIR/<form> (default: build-forms). Prints one line per
# form and ends with status 1 when any form did not compile, after trying
# every one; the compiler's output of a failed form is printed. TEVRA_JOBS
# sets the parallel jobs (default: the number of processors).
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DIR="${1:-$ROOT/build-forms}"
mkdir -p "$DIR"
DIR="$(cd "$DIR" && pwd)"
FORMS=(gcc-debug gcc-release clang-release)
failed=()
for form in "${FORMS[@]}"; do
    case "$form" in
        gcc-debug) options=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++) ;;
        gcc-release) options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++) ;;
        clang-release) options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++-14) ;;
    esac
    log="$DIR/$form.log"
    start=$SECONDS
    if bash "$ROOT/scripts/build.sh" "$DIR/$form" --target tevra "${options[@]}" -DTEVRA_WARNINGS_AS_ERRORS=ON \
            -DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCH=OFF >"$log" 2>&1 </dev/null; then
        echo "$form: ok ($((SECONDS - start))s)"
    else
        echo "$form: FAILED ($((SECONDS - start))s, log $log)"
        grep -E 'error|warning' "$log" | head -40 | sed 's/^/    /'
        failed+=("$form")
    fi
done
if ((${#failed[@]} > 0)); then
    echo "build-forms.sh: did not compile: ${failed[*]}"
    exit 1
fi
echo "build-forms.sh: every form compiled: ${FORMS[*]}"
