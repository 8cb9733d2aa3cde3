#!/usr/bin/env bash
# The program's configuration needs no test library: with GoogleTest and
# Google Benchmark made unfindable, CMake configures the program alone
# (-DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCH=OFF, as scripts/run-example.sh
# configures it), and with the tests or benchmarks asked for it stops naming
# the package and the option that leaves them out.
#   bash tests/scripts/program-configures-without-test-libraries.sh REPOSITORY
set -euo pipefail
REPO="$(cd "$1" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
NO_TEST_LIBRARIES=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
status=0

if ! cmake -S "$REPO" -B "$WORK/program" "${NO_TEST_LIBRARIES[@]}" -DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCH=OFF \
        >"$WORK/program.log" 2>&1; then
    cat "$WORK/program.log"
    echo "FAIL: the program alone does not configure without the test libraries" >&2
    status=1
fi
check_stop() {  # name, expected words, cmake options...
    local name="$1" expected="$2"
    shift 2
    if cmake -S "$REPO" -B "$WORK/$name" "${NO_TEST_LIBRARIES[@]}" "$@" >"$WORK/$name.log" 2>&1; then
        echo "FAIL: $name: configured without its library" >&2
        status=1
    elif ! grep -q -- "$expected" "$WORK/$name.log"; then
        cat "$WORK/$name.log"
        echo "FAIL: $name: the stop does not name '$expected'" >&2
        status=1
    fi
}
check_stop tests "-DTEVRA_BUILD_TESTS=OFF" -DTEVRA_BUILD_TESTS=ON -DTEVRA_BUILD_BENCH=OFF
check_stop bench "-DTEVRA_BUILD_BENCH=OFF" -DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCH=ON
exit $status
