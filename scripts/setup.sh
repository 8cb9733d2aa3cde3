#!/usr/bin/env bash
# Installs from Debian's packages what is needed, and only what is missing.
# Safe to run again.
#
#   bash scripts/setup.sh [--dry-run] [program|tests]
#
#   program  what building and running the program needs: the compiler, CMake,
#            pkg-config and the Cbc and SYMPHONY libraries (scripts/run-example.sh)
#   tests    that, and what the tests, benchmarks and checks need besides:
#            GoogleTest, Google Benchmark, python3 with pandas (the test of the
#            loading recipes of docs/outputs.md), R (r-base-core: the test of
#            the table loaders scripts/tevra_tables.R), clang with libFuzzer
#            (scripts/fuzz.sh), gdal-bin (a test reads the exported maps back),
#            Universal Ctags (scripts/architecture-figures.py) and clang-format-14
#            (scripts/check-format.py); the default
#            (scripts/test.sh)
#
# Before it runs apt-get the script says which packages it installs and the
# exact commands; as a user other than root it runs them with sudo.
# --dry-run only says so. With SETUP_APT_LOG set, apt-get's output goes to
# that file instead of the screen.
set -euo pipefail
PROGRAM_PACKAGES=(g++ cmake make pkg-config coinor-libcbc-dev coinor-libsymphony-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev python3 python3-pandas r-base-core clang-14 libclang-rt-14-dev gdal-bin
               universal-ctags clang-format-14)
DRY_RUN=0
PROFILE=tests
for arg in "$@"; do
    case "$arg" in
        --dry-run) DRY_RUN=1 ;;
        program | tests) PROFILE="$arg" ;;
        *) echo "setup.sh: unknown argument '$arg' (usage: setup.sh [--dry-run] [program|tests])" >&2; exit 2 ;;
    esac
done
PACKAGES=("${PROGRAM_PACKAGES[@]}")
PURPOSE="building and running the program"
if [ "$PROFILE" = tests ]; then
    PACKAGES+=("${TEST_PACKAGES[@]}")
    PURPOSE="building the program and running its tests, benchmarks and checks"
fi
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
    echo "setup.sh: every package for $PURPOSE is installed."
    exit 0
fi
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
    if [ "$DRY_RUN" = 0 ] && ! command -v sudo >/dev/null; then
        echo "setup.sh: these packages are missing for $PURPOSE: ${missing[*]}" >&2
        echo "setup.sh: installing them needs root, and sudo is not installed: run this script as root." >&2
        exit 1
    fi
    SUDO=(sudo)
fi
echo "setup.sh: for $PURPOSE, installing ${missing[*]} with:"
echo "    ${SUDO[*]}${SUDO:+ }apt-get update"
echo "    ${SUDO[*]}${SUDO:+ }env DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}"
if [ "$DRY_RUN" = 1 ]; then
    echo "setup.sh: dry run, nothing installed."
    exit 0
fi
if [ -n "${SETUP_APT_LOG:-}" ]; then
    echo "setup.sh: apt-get's output goes to $SETUP_APT_LOG"
    exec 3>>"$SETUP_APT_LOG"
else
    exec 3>&1
fi
"${SUDO[@]}" apt-get update >&3 2>&1
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}" >&3 2>&1
echo "setup.sh: installed ${missing[*]}"
