#!/usr/bin/env bash
# The whole run against the solver library alone on the same problems, both
# engines side by side in one run: a generated region (bench/make-region.py,
# the synthetic region's form: 100 households per sector, three cells each)
# runs once with test flag 78, which saves every MILP it solves; then the
# whole run without the flag and the library alone on the saved MILPs
# (tevra_library_alone, only its solving loop counted) are measured.
#
#   bash bench/library-ratio.sh [HOUSEHOLDS [PERIODS]]     # default 100 3
#   bash bench/library-ratio.sh --smoke                    # 10 households, 1 period, CPU, no figures checked
#
# Options: --tevra BIN, --alone BIN (default build/tevra and
# build/bench/tevra_library_alone), --measure callgrind|cpu (default
# callgrind when valgrind is installed: executed instructions, which repeat
# exactly; cpu: user+system seconds, median of RUNS runs, default 5,
# alternating the two programs).
#
# One line per engine: solves, whole run, library alone, their ratio, and
# whether the library alone solved the same problems to the same objective
# values (the sum of the run's "solution for agent" values).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TEVRA="$ROOT/build/tevra"
ALONE="$ROOT/build/bench/tevra_library_alone"
MEASURE=""
SMOKE=0
POSITIONAL=()
while [ "$#" -gt 0 ]; do
    case "$1" in
        --tevra) TEVRA="$2"; shift 2 ;;
        --alone) ALONE="$2"; shift 2 ;;
        --measure) MEASURE="$2"; shift 2 ;;
        --smoke) SMOKE=1; shift ;;
        -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
        *) POSITIONAL+=("$1"); shift ;;
    esac
done
HOUSEHOLDS="${POSITIONAL[0]:-100}"
PERIODS="${POSITIONAL[1]:-3}"
RUNS="${RUNS:-5}"
if [ "$SMOKE" = 1 ]; then HOUSEHOLDS=10; PERIODS=1; MEASURE=cpu; RUNS=1; fi
if [ -z "$MEASURE" ]; then
    if command -v valgrind >/dev/null; then MEASURE=callgrind; else MEASURE=cpu; fi
fi
case "$MEASURE" in callgrind|cpu) ;; *) echo "--measure takes callgrind or cpu" >&2; exit 2 ;; esac
for bin in "$TEVRA" "$ALONE"; do
    [ -x "$bin" ] || { echo "No program at $bin: build first (cmake --build build)." >&2; exit 2; }
done
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
python3 "$ROOT/bench/make-region.py" "$HOUSEHOLDS" "$WORK/region"

# Instructions (callgrind) of a command; $1 names the output file, then an
# optional --toggle-collect pattern ("-" for none), then the command.
instructions() {
    local out="$1" toggle="$2"; shift 2
    local extra=()
    [ "$toggle" != - ] && extra=(--toggle-collect="$toggle")
    valgrind --tool=callgrind --callgrind-out-file="$out" "${extra[@]}" "$@" >/dev/null 2>&1
    awk '/^summary:|^totals:/ {print $2; exit}' "$out"
}

# User+system seconds of a command.
cpu_seconds() {
    local t="$WORK/time"
    /usr/bin/env time -f '%U %S' -o "$t" "$@" >/dev/null 2>&1 || return 1
    awk '{printf "%.4f\n", $1 + $2}' "$t"
}

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# 1234567 as 1,234,567.
commas() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }

printf '| engine | households | periods | solves | whole run (%s) | library alone (%s) | ratio | same problems |\n' \
    "$([ "$MEASURE" = callgrind ] && echo instructions || echo CPU s)" \
    "$([ "$MEASURE" = callgrind ] && echo instructions || echo CPU s)"
printf '| --- | --- | --- | --- | --- | --- | --- | --- |\n'
for ENGINE in 1 2; do
    NAME="SYMPHONY (-J1)"; KIND=symphony
    [ "$ENGINE" = 2 ] && { NAME="Cbc (-J2)"; KIND=cbc; }
    SAVED="$WORK/saved$ENGINE"
    rm -rf "$SAVED"; mkdir -p "$SAVED"
    opt=(-s"$WORK/region/solver/symphony.opt"); [ "$ENGINE" = 2 ] && opt=(-c"$WORK/region/solver/cbc.opt")
    (cd "$SAVED" && "$TEVRA" -Nvalley -I"$WORK/region" -O"$SAVED" -Y"$PERIODS" -J"$ENGINE" -T78 "${opt[@]}" \
        </dev/null >"$SAVED/stdout" 2>"$SAVED/stderr") || { echo "The run with -T78 failed:" >&2; tail -5 "$SAVED/stdout" >&2; exit 1; }
    SOLVES="$(grep -c 'solution for agent' "$SAVED/stdout" || true)"
    RUN_SUM="$(grep 'solution for agent' "$SAVED/stdout" | awk '{s += $NF} END {printf "%.2f", s}')"
    ALONE_OUT="$("$ALONE" "$KIND" "$SAVED/out/test")"
    ALONE_SUM="$(echo "$ALONE_OUT" | awk '{printf "%.2f", $6}')"
    ALONE_SOLVED="$(echo "$ALONE_OUT" | awk '{print $4}')"
    SAME=yes
    if [ "$ALONE_SOLVED" != "$SOLVES" ] || [ "$ALONE_SUM" != "$RUN_SUM" ]; then SAME="no ($ALONE_SOLVED solved, sum $ALONE_SUM against $SOLVES, $RUN_SUM)"; fi

    WHOLE_DIR="$WORK/whole$ENGINE"
    CMD=("$TEVRA" -Nvalley -I"$WORK/region" -O"$WHOLE_DIR" -Y"$PERIODS" -J"$ENGINE" "${opt[@]}")
    mkdir -p "$WHOLE_DIR"
    if [ "$MEASURE" = callgrind ]; then
        WHOLE="$(cd "$WHOLE_DIR" && instructions "$WORK/cg.whole" - "${CMD[@]}" </dev/null)"
        LIB="$(instructions "$WORK/cg.alone" '*solveAll*' "$ALONE" "$KIND" "$SAVED/out/test")"
        FMT_WHOLE="$(commas "$WHOLE")"; FMT_LIB="$(commas "$LIB")"
    else
        : >"$WORK/w"; : >"$WORK/l"
        for _ in $(seq "$RUNS"); do
            (cd "$WHOLE_DIR" && cpu_seconds "${CMD[@]}" </dev/null) >>"$WORK/w"
            cpu_seconds "$ALONE" "$KIND" "$SAVED/out/test" >>"$WORK/l"
        done
        WHOLE="$(median <"$WORK/w")"; LIB="$(median <"$WORK/l")"
        FMT_WHOLE="$WHOLE"; FMT_LIB="$LIB"
    fi
    RATIO="$(awk -v a="$WHOLE" -v b="$LIB" 'BEGIN {if (b > 0) printf "%.3fx", a / b; else print "-"}')"
    printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$NAME" "$HOUSEHOLDS" "$PERIODS" "$SOLVES" \
        "$FMT_WHOLE" "$FMT_LIB" "$RATIO" "$SAME"
    if [ "$SMOKE" = 1 ] && { [ "$SOLVES" = 0 ] || [ "$SAME" != yes ]; }; then
        echo "Smoke run: no solves, or the library alone did not solve the run's problems." >&2
        exit 1
    fi
done
