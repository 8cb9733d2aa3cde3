#!/usr/bin/env bash
# Prints, per example scenario, the share of the run spent inside the solver
# libraries (Cbc, Clp, Osi, CoinUtils, Cgl, SYMPHONY), counted in executed
# instructions under valgrind's callgrind (repeatable, whatever else the
# machine is doing; hardware counters are not available everywhere).
#
#   bash scripts/solver-share.sh [SCENARIO ...]   # default: every examples/<name>
#
# Two figures per scenario:
#   inside   everything executed from the calls into the libraries on, the C
#            and C++ runtime work they ask for (allocation, copies) included;
#   own code the instructions of the libraries' own code alone.
# The rest is split into the program's own code and the runtime (libc,
# libstdc++, the dynamic loader) called from it or from the libraries.
# The scenario runs as scripts/run-example.sh runs it (its options from
# examples/<name>/args and its solver options files when it has them, see
# scripts/example-args.sh), in a temporary output directory; the binary is
# build/tevra (TEVRA_BIN chooses another, e.g. a Release build).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/example-args.sh"
BIN="$(realpath -m "${TEVRA_BIN:-$ROOT/build/tevra}")"
if [ ! -x "$BIN" ]; then
    echo "No tevra binary at $BIN: build first (scripts/build.sh build) or set TEVRA_BIN." >&2
    exit 2
fi
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)." >&2; exit 2; }

if [ "$#" -gt 0 ]; then
    SCENARIOS=("$@")
else
    SCENARIOS=()
    while IFS= read -r name; do SCENARIOS+=("$name"); done < <(example_names)
fi

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

printf '%-22s %8s %8s %14s %10s %10s %16s\n' scenario inside "own code" "program code" runtime other "instructions"
for SCENARIO in "${SCENARIOS[@]}"; do
    example_check "$SCENARIO" solver-share.sh || exit 2
    OUT="$WORK/$SCENARIO"
    mkdir -p "$OUT"
    example_args "$SCENARIO" "$OUT"
    PROFILE="$WORK/$SCENARIO.callgrind"
    if ! (cd "$OUT" && valgrind --tool=callgrind --callgrind-out-file="$PROFILE" \
              "$BIN" "${EXAMPLE_ARGS[@]}" </dev/null >"$WORK/$SCENARIO.stdout" 2>"$WORK/$SCENARIO.stderr"); then
        echo "The run of $SCENARIO failed; its last lines:" >&2
        tail -5 "$WORK/$SCENARIO.stdout" "$WORK/$SCENARIO.stderr" >&2
        exit 1
    fi
    python3 - "$SCENARIO" "$PROFILE" "$BIN" <<'EOF'
import re
import sys

scenario, profile, binary = sys.argv[1:4]
SOLVER = re.compile(r"/lib(Cbc|Clp|Osi|CoinUtils|Cgl|Sym)[^/]*\.so")
RUNTIME = re.compile(r"/(libc|libm|libstdc\+\+|libgcc_s|ld-linux[^/]*)\.so")

names = {}  # (kind, id) -> object name, for callgrind's name compression


def object_name(value):
    # "(7) /path" defines id 7, "(7)" refers to it, a bare name has no id.
    m = re.match(r"\((\d+)\)\s*(.*)", value)
    if not m:
        return value
    if m.group(2):
        names[m.group(1)] = m.group(2)
    return names.get(m.group(1), "?")


def is_solver(obj):
    return obj is not None and SOLVER.search(obj) is not None


own = {}            # self cost per object
inside = 0          # inclusive cost of calls from outside into the libraries
total = 0
current = None      # object of the function whose lines follow
called = None       # object of the next call's target (cob=), else current
in_call = False
with open(profile, encoding="utf-8", errors="replace") as f:
    for line in f:
        if line.startswith("ob="):
            current = object_name(line[3:].strip())
        elif line.startswith("cob="):
            called = object_name(line[4:].strip())
        elif line.startswith("calls="):
            in_call = True
        elif line.startswith(("summary:", "totals:")):
            total = max(total, int(line.split()[1]))
        elif line[:1].isdigit() or line[:1] in "+-*":
            fields = line.split()
            cost = int(fields[1]) if len(fields) > 1 else 0
            if in_call:
                target = called if called is not None else current
                if is_solver(target) and not is_solver(current):
                    inside += cost
                in_call = False
                called = None
            else:
                own[current] = own.get(current, 0) + cost

if total == 0:
    total = sum(own.values())
library = sum(c for o, c in own.items() if is_solver(o))
program = sum(c for o, c in own.items() if o == binary)
runtime = sum(c for o, c in own.items() if o is not None and RUNTIME.search(o))
other = total - library - program - runtime
pct = lambda c: 100.0 * c / total if total else 0.0
print(f"{scenario:<22} {pct(inside):7.1f}% {pct(library):7.1f}% {pct(program):13.1f}% "
      f"{pct(runtime):9.1f}% {pct(other):9.1f}% {total:16,d}")
EOF
done
echo "inside: from the calls into the solver libraries on (their runtime work included); own code, program code, runtime, other: each object's own instructions."
