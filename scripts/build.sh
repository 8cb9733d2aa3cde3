#!/usr/bin/env bash
# Configures and builds into the given directory:
#   bash scripts/build.sh DIR [--target NAME]... [cmake options...]
# Without --target everything is built (program, tests, benchmarks); with it
# only the named targets and what they need. The remaining arguments go to
# cmake's configure step. TEVRA_JOBS sets the build's parallel jobs (default:
# the number of processors).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DIR="$1"; shift
TARGETS=()
while [ $# -gt 1 ] && [ "$1" = "--target" ]; do
    TARGETS+=(--target "$2")
    shift 2
done
cmake -S "$ROOT" -B "$DIR" "$@" >/dev/null
cmake --build "$DIR" -j "${TEVRA_JOBS:-$(nproc)}" "${TARGETS[@]}"
