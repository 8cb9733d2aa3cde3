#!/usr/bin/env python3
"""The table checker finds what it is meant to find: each case writes a
small output folder, one table changed to break one rule, and expects the
checker to name that rule (and to pass the unchanged folder)."""

import subprocess
import sys
import tempfile
from pathlib import Path

CHECKER = Path(__file__).resolve().parents[2] / "scripts" / "check-outputs.py"

IDENT = "\t".join(f"{x:10d}" for x in (1, 0, 0, 3, 0, 0, 0, 0, 0, 24, 0, 0, 3))


def panel(equity, cashflow=1000.0, income=900.0, depreciation=100.0, withdrawals=300.0,
          debt=0.0, age=45):
    # the 28 values of the default consumption model, in the panel's order
    v = [5000.0, cashflow, income, 0.0, equity, 0.0, 0.0, 2550.0, 0.0, 0.0, 0.0, 0.0,
         withdrawals, 800.0, 0, 3, 0.0, 0.0, 0.0, depreciation, 0.0, 0.0, debt, 30, age,
         0.0, 0.0, 0.0]
    return "01\t" + IDENT + "\t" + "\t".join(str(x) for x in v) + "\n"


def water(demand=10.0, met=8.0, supply=12.0, reuse=0.8):
    head = [17, 0, 0, 6.0, 2, 1, 0, 5, 1]           # 2 soil types
    mid = [6600.0, 0.0, supply, demand, met, 2.0, 2.0, 0.0, 0.0, 0.0,
           0.1, 0.1, 0.0, 0.5, 0.4, 0.0, reuse, 0.9, 0.0, 0.0, 0.0, 10.0, 0.9]
    methods = [1.0] + [0.0] * 9
    return "\t".join(str(x) for x in head + mid + methods) + "\t\n"


def write(folder, tables):
    out = folder / "out"
    out.mkdir(parents=True)
    for name, text in tables.items():
        (out / name).write_text(text)


GOOD = {"sp01.out": panel(10000.0), "sp02.out": panel(10600.0), "sw01.out": water()}

CASES = [
    ("unchanged", {}, None),
    ("not a number", {"sp02.out": panel(10600.0).replace("800.0", "nan")}, "not a number"),
    ("negative debt", {"sp01.out": panel(10000.0, debt=-5.0)}, "DebtCapital"),
    ("head's age", {"sp01.out": panel(10000.0, age=-3)}, "AgeHHead"),
    ("equity jump", {"sp02.out": panel(12000.0)}, "equity changed"),
    ("income above cash flow", {"sp01.out": panel(10000.0, income=-50.0)}, "Income"),
    ("demand met above demand", {"sw01.out": water(demand=5.0, met=8.0)}, "exceeds demand"),
    ("demand met above supply", {"sw01.out": water(supply=6.0)}, "exceeds supply"),
    ("re-use coefficient", {"sw01.out": water(reuse=0.0)}, "re-use coefficient"),
]


def main():
    failures = 0
    for name, change, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            write(Path(tmp), {**GOOD, **change})
            res = subprocess.run([sys.executable, str(CHECKER), tmp],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            ok = (res.returncode == 0 and not res.stdout) if expected is None else \
                 (res.returncode == 1 and expected in res.stdout)
            if not ok:
                failures += 1
                print(f"FAILED {name}: status {res.returncode}\n{res.stdout}")
    print(f"{len(CASES) - failures} of {len(CASES)} cases pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
