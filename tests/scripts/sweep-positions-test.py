#!/usr/bin/env python3
"""The sweep finds the switches of a basic-data file where the program reads
them: special models 5 and 6 add DEMOGRAPHY_FORMAT and EXO_YIELDEXP after the
model switches, 5 also the number of user-defined landscape parameters after
the landscape values, so the debug switch (and the dynamics block that the
spin-up variant writes behind it) stands 3 or 2 values later. Each case is a
basic-data file, the index of its debug switch counted by hand from
docs/inputs.md, and what the spin-up variant must make of it."""

import importlib.util
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
_loader = importlib.util.spec_from_file_location("sweep", ROOT / "scripts" / "sweep.py")
sweep = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(sweep)

VALLEY = (ROOT / "examples" / "valley" / "input" / "dat" / "valleyBData.dat").read_text().split()
SUCCESSION = (ROOT / "examples" / "succession" / "input" / "dat" / "valleyBData.dat").read_text().split()
# Special model 6: the two demography values, no user-defined landscape
# parameters (the value after TYPE_NRU_ASSIGN, index 29 in the file of 5).
SPECIAL6 = SUCCESSION[:17] + ["6"] + SUCCESSION[18:29] + SUCCESSION[30:]

# (name, tokens, index of DBG_INFOS: 10 counts, 12 model switches, the
# values of the special model, 5 landscape values, 12 parameters)
CASES = [
    ("basic data without special model", VALLEY, 10 + 12 + 5 + 12),
    ("special model 5", SUCCESSION, 10 + 12 + 2 + 5 + 1 + 12),
    ("special model 6", SPECIAL6, 10 + 12 + 2 + 5 + 12),
]

failures = 0
for name, tokens, dbg in CASES:
    got = sweep.positions(tokens)["DBG_INFOS"]
    spun = sweep.with_spin_up(tokens, 2)
    problems = []
    if got != dbg:
        problems.append(f"debug switch at {got}, expected {dbg}")
    if tokens[dbg] != "0":
        problems.append(f"the file's value at {dbg} is {tokens[dbg]}, not its debug switch 0")
    if spun[dbg:dbg + 2] != ["1", "2"] or spun[:dbg] != tokens[:dbg] or spun[dbg + 12:] != tokens[dbg + 1:]:
        problems.append(f"the spin-up variant does not switch the block on at {dbg} with 2 rounds")
    if problems:
        failures += 1
        print(f"FAIL {name}: " + "; ".join(problems))
    else:
        print(f"ok   {name}")
sys.exit(1 if failures else 0)
