#!/usr/bin/env python3
"""The README's recipe for the reason of failed runs ("Many runs"), taken
from the README as printed, shows both the message of the stop and the file
behind it: run on the logs of three runs of the example valley laid out as
the recipe expects (runs/seed<n>/valley.err), one stopped by a value that
cannot be read, one by a result file that cannot be written, one by a
missing calendar (a stop shown on the screen before the log has an entry)
and one completed, it prints the three failed runs with their message and
file, and nothing of the completed one.

    python3 tests/scripts/failed-run-recipe-test.py TEVRA_BINARY
"""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
README = ROOT / "README.md"
VALLEY = ROOT / "examples" / "valley"


def recipe():
    """The indented command of the README that reads runs/seed*/valley.err
    for "Exit program", without its indentation."""
    lines = README.read_text().splitlines()
    for i, line in enumerate(lines):
        if line.startswith("    ") and "Exit program" in line and "awk" in "".join(lines[max(0, i - 4):i + 1]):
            start = i
            while start > 0 and lines[start - 1].startswith("    "):
                start -= 1
            end = i
            while end + 1 < len(lines) and lines[end + 1].startswith("    "):
                end += 1
            return "\n".join(l[4:] for l in lines[start:end + 1])
    return None


def run(tevra, indir, out, extra=()):
    args = [tevra, "-Nvalley", "-I" + str(indir), "-O" + str(out), "-c" + str(VALLEY / "solver" / "cbc.opt")]
    return subprocess.run(args + list(extra), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=300).returncode


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    tevra = sys.argv[1]
    command = recipe()
    if command is None:
        print("FAIL: the README has no awk recipe for the logs' \"Exit program\" entries")
        return 1
    failures = []
    with tempfile.TemporaryDirectory(prefix="failed-run-recipe-") as tmp:
        tmp = Path(tmp)
        runs = tmp / "runs"
        runs.mkdir()
        # A word where the market file's second value stands.
        damaged = tmp / "damaged"
        shutil.copytree(VALLEY, damaged)
        market = damaged / "input" / "dat" / "valleyMarket0.dat"
        values = market.read_text().split("\n")
        values[1] = "abc" + values[1][len(values[1].split()[0]):]
        market.write_text("\n".join(values))
        if run(tevra, damaged, runs / "seed1") != 1:
            failures.append("the damaged market file did not stop the run")
        # A folder in place of the household panel of period 2.
        (runs / "seed2" / "out" / "valleyp02.out").mkdir(parents=True)
        intact = tmp / "valley"
        shutil.copytree(VALLEY, intact)
        if run(tevra, intact, runs / "seed2") != 1:
            failures.append("the folder in place of a result file did not stop the run")
        if run(tevra, intact, runs / "seed3", ["-Y1"]) != 0:
            failures.append("the run of one period did not complete")
        # No calendar: a stop shown on the screen before any entry of the log.
        uncalendared = tmp / "uncalendared"
        shutil.copytree(VALLEY, uncalendared)
        (uncalendared / "input" / "dat" / "valleyTimeHandler.dat").unlink()
        if run(tevra, uncalendared, runs / "seed4") != 1:
            failures.append("the missing calendar did not stop the run")
        result = subprocess.run(["bash", "-c", command], cwd=tmp, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True, timeout=60)
        shown = result.stdout
        parts = shown.split("== ")
        for seed, words in (("seed1", ["Read failed in", "valleyMarket0.dat, line 2",
                                       "Error when reading: endogenousPrices", "Exit program"]),
                            ("seed2", ["Error when writing", "valleyp02.out", "Is a directory", "Exit program"]),
                            ("seed4", ["valleyTimeHandler.dat> does not exist!", "No such file or directory",
                                       "Exit program"])):
            part = [p for p in parts if p.startswith("runs/%s/valley.err" % seed)]
            if len(part) != 1:
                failures.append("the recipe shows the failed run %s %d times" % (seed, len(part)))
                continue
            missing = [w for w in words if w not in part[0]]
            if missing:
                failures.append("the recipe's lines for %s lack %s" % (seed, missing))
        if "seed3" in shown:
            failures.append("the recipe shows the completed run")
        if result.returncode != 0:
            failures.append("the recipe ended with status %d" % result.returncode)
    for f in failures:
        print("FAIL: " + f)
    if failures:
        print("the recipe:\n%s\nshowed:\n%s" % (command, shown))
        return 1
    print("ok: the recipe shows the message and the file of a failed read, a failed write and a screen stop")
    return 0


if __name__ == "__main__":
    sys.exit(main())
