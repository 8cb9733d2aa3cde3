#!/usr/bin/env bash
# scripts/run-example.sh installs and builds what the program needs and
# nothing else before it runs a scenario. The scripts run from a copy of the
# repository's scripts/ with stand-ins on PATH: dpkg-query finds no package
# installed, apt-get and sudo only record their arguments (and sudo runs the
# command it is given), id says the user is not root, and cmake only records
# its arguments (its build step leaves a stand-in program that records its own).
# Checked: the packages installed are the program's and none of the tests',
# the script says what it installs and how before apt-get runs, the
# configuration leaves out the tests and benchmarks and one build step builds
# the program alone in build-example/, and the scenario runs.
#   bash tests/scripts/run-example-builds-program-only.sh REPOSITORY
set -euo pipefail
REPO="$(cd "$1" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

mkdir -p "$WORK/root/examples/demo/input" "$WORK/bin"
cp -r "$REPO/scripts" "$WORK/root/scripts"
cat >"$WORK/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$CMAKE_LOG"
if [ "$1" = "--build" ]; then
    mkdir -p "$2"
    printf '#!/usr/bin/env bash\necho "$*" >>"%s"\n' "$PROGRAM_LOG" >"$2/tevra"
    chmod +x "$2/tevra"
fi
FAKE
printf '#!/usr/bin/env bash\nexit 1\n' >"$WORK/bin/dpkg-query"
printf '#!/usr/bin/env bash\necho "apt-get $*" >>"$STEPS_LOG"\necho "apt-get $*"\n' >"$WORK/bin/apt-get"
printf '#!/usr/bin/env bash\necho "sudo $*" >>"$STEPS_LOG"\nexec "$@"\n' >"$WORK/bin/sudo"
printf '#!/usr/bin/env bash\n[ "$1" = -u ] && { echo 1000; exit 0; }\nexec /usr/bin/id "$@"\n' >"$WORK/bin/id"
chmod +x "$WORK/bin/"*
export CMAKE_LOG="$WORK/cmake.log" PROGRAM_LOG="$WORK/program.log" STEPS_LOG="$WORK/steps.log"

PATH="$WORK/bin:$PATH" bash "$WORK/root/scripts/run-example.sh" demo >"$WORK/out.txt" 2>&1 || {
    cat "$WORK/out.txt"
    echo "FAIL: run-example.sh ended with an error" >&2
    exit 1
}
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# What was installed, and what was said before.
install_line="$(grep -- '^apt-get .*install' "$STEPS_LOG" || true)"
[ -n "$install_line" ] || fail "no apt-get install step: $(cat "$STEPS_LOG")"
installed=" $(echo "$install_line" | sed 's/^apt-get.* -y //') "
for p in g++ cmake make pkg-config coinor-libcbc-dev coinor-libsymphony-dev; do
    case "$installed" in *" $p "*) ;; *) fail "the program's package $p is not installed: $install_line" ;; esac
done
for p in libgtest-dev libgmock-dev libbenchmark-dev r-base-core clang-14 libclang-rt-14-dev gdal-bin universal-ctags; do
    case "$installed" in *" $p "*) fail "a package the program does not need is installed: $p" ;; esac
done
grep -q '^sudo apt-get update' "$STEPS_LOG" || fail "apt-get is not run with sudo for a user other than root: $(cat "$STEPS_LOG")"
said="$(grep -n 'installing .* with:' "$WORK/out.txt" | head -1 | cut -d: -f1)"
ran="$(grep -n '^apt-get ' "$WORK/out.txt" | head -1 | cut -d: -f1)"
if [ -z "$said" ] || [ -z "$ran" ] || [ "$said" -ge "$ran" ]; then
    fail "the packages and commands are not announced before apt-get runs:"
    cat "$WORK/out.txt" >&2
fi
grep -q "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y" "$WORK/out.txt" ||
    fail "the announcement does not show the install command with sudo"

# What was configured and built.
configure="$(grep -v -- '^--build ' "$CMAKE_LOG" || true)"
case "$configure" in
    *-DTEVRA_BUILD_TESTS=OFF*-DTEVRA_BUILD_BENCH=OFF* | *-DTEVRA_BUILD_BENCH=OFF*-DTEVRA_BUILD_TESTS=OFF*) ;;
    *) fail "the configuration does not leave out the tests and benchmarks: cmake $configure" ;;
esac
# The build folder is its own, none that scripts/test.sh builds in (build/,
# build-asan/, build-forms/, build-fuzz/): an example may run while the
# tests run.
case "$configure" in
    "-S $WORK/root -B $WORK/root/build-example "*) ;;
    *) fail "the configuration is not in build-example/: cmake $configure" ;;
esac
grep -q -- "^--build $WORK/root/build-example " "$CMAKE_LOG" || fail "the build is not in build-example/: $(cat "$CMAKE_LOG")"
builds="$(grep -c -- '^--build ' "$CMAKE_LOG" || true)"
if [ "$builds" != 1 ]; then
    fail "expected one build step, cmake was called with:"
    cat "$CMAKE_LOG" >&2
fi
while read -r line; do
    case "$line" in
        --build*)
            targets="$(echo "$line" | { grep -o -- '--target [^ ]*' || true; } | tr '\n' ' ')"
            [ "$targets" = "--target tevra " ] || fail "the build step builds more than the program: cmake $line"
            ;;
    esac
done <"$CMAKE_LOG"
if ! grep -q -- "-Ndemo -I$WORK/root/examples/demo -O$WORK/root/examples/output/demo" "$PROGRAM_LOG"; then
    fail "the scenario did not run as expected:"
    cat "$PROGRAM_LOG" >&2
fi
exit $status
