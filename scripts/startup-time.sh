#!/usr/bin/env bash
# Times the valley example's set-up alone against a whole 20-period run.
#
#   bash scripts/startup-time.sh [RUNS]      # default 5 counted runs each, after one warm-up
#
# Set-up alone is the run with test flag 72, which ends once the agents and
# the landscape are set up. The 20-period run works on a temporary copy of
# the example whose time file covers 20 periods (April 2020 to March 2040)
# and whose market holds 21 price rounds (one more than the periods: the last
# period's plans look one round ahead); the example itself is left as it is.
# Both runs use the example's solver options files, as scripts/run-example.sh
# does. Prints the median wall-clock and processor (user + system) seconds of
# each and the set-up's share of the 20-period run; the binary is build/tevra
# (TEVRA_BIN chooses another).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="$(realpath -m "${TEVRA_BIN:-$ROOT/build/tevra}")"
RUNS="${1:-5}"
if [ ! -x "$BIN" ]; then
    echo "No tevra binary at $BIN: build first (scripts/build.sh build) or set TEVRA_BIN." >&2
    exit 2
fi
case "$RUNS" in
    '' | *[!0-9]* | 0) echo "RUNS must be a positive whole number, not '$RUNS'." >&2; exit 2 ;;
esac

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cp -r "$ROOT/examples/valley" "$WORK/valley"
DAT="$WORK/valley/input/dat"
printf '2020\t4\t1\n2040\t3\t31\n\n20\n\n4\n9\n6\n\n1\n' >"$DAT/valleyTimeHandler.dat"
# The market file's first line holds the rounds and the commodities, the
# third the one commodity's price path: continued by 10 a round.
awk 'NR == 1 { print 21, $2; next }
     NR == 3 { for (r = 0; r < 21; ++r) printf "%.1f%s", 100 + 10 * r, (r < 20 ? " " : "\n"); next }
     { print }' "$ROOT/examples/valley/input/dat/valleyMarket0.dat" >"$DAT/valleyMarket0.dat"

ARGS=(-Nvalley -I"$WORK/valley" -O"$WORK/out" -c"$WORK/valley/solver/cbc.opt" -s"$WORK/valley/solver/symphony.opt")
mkdir -p "$WORK/out"
cd "$WORK/out"
python3 - "$RUNS" "$BIN" "${ARGS[@]}" <<'EOF'
import os
import statistics
import subprocess
import sys
import time

runs = int(sys.argv[1])
command = sys.argv[2:]


def timed(args, expect):
    """Wall-clock and processor seconds of one run, which must end as expected."""
    before = os.times()
    start = time.perf_counter()
    done = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, errors="replace")
    wall = time.perf_counter() - start
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    if done.returncode != 0 or expect not in done.stdout:
        sys.exit("The run %s ended with status %d without '%s'; its last lines:\n%s"
                 % (" ".join(args), done.returncode, expect, "\n".join(done.stdout.splitlines()[-8:])))
    return wall, cpu


def measure(args, expect):
    timed(args, expect)  # warm-up: file cache, dynamic loading
    samples = [timed(args, expect) for _ in range(runs)]
    return statistics.median(w for w, _ in samples), statistics.median(c for _, c in samples)


setup = measure(command + ["-T72"], "Agent population and landscape initialized")
whole = measure(command, "completed")
print(f"valley example, median of {runs} runs     wall s    cpu s")
print(f"set-up alone (-T72)                    {setup[0]:7.3f}  {setup[1]:7.3f}")
print(f"20-period run                          {whole[0]:7.3f}  {whole[1]:7.3f}")
print(f"set-up's share of the 20-period run    {100 * setup[0] / whole[0]:6.1f}%  {100 * setup[1] / whole[1]:6.1f}%")
EOF
