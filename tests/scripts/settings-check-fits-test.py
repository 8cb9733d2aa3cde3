#!/usr/bin/env python3
"""A settings row whose range check does not fit the row's type does not
compile: each case edits one row of a copy of the settings table and
compiles the basic-data reader against it. The table as it stands compiles
(so the copy is seen to be the one compiled), and each check kind given to a
row of another type stops the compilation with the row's name.

Usage: settings-check-fits-test.py <c++ compiler> <src directory>"""

import subprocess
import sys
import tempfile
from pathlib import Path

# (what, row key, the row's check as written, the check put in, the text the
# compiler must print; None: it compiles)
CASES = [
    ("the table as it stands", None, None, None, None),
    ("a bound above 0 on an int row", "NW_ANZAHL", "AnyValue", 'AboveZero("networks")',
     "the check of setting NW_ANZAHL does not fit its type int"),
    ("an upper bound on a double row", "PLOTSIZE", 'AboveZero("area of a plot in hectares")',
     'AtMost(10, "hectares")', "the check of setting PLOTSIZE does not fit its type double"),
    ("a count range on a double row", "PLOTSIZE", 'AboveZero("area of a plot in hectares")',
     'CountUpTo(10, "hectares")', "the check of setting PLOTSIZE does not fit its type double"),
    ("a count range on an unsigned row", "SPOLICY_MDL", "AnyValue", 'CountUpTo(3, "policies")',
     "the check of setting SPOLICY_MDL does not fit its type unsigned int"),
    ("a bound above 0 on an unsigned row", "SPOLICY_MDL", "AnyValue", 'AboveZero("policies")',
     "the check of setting SPOLICY_MDL does not fit its type unsigned int"),
]


def with_check(table: str, key: str, old: str, new: str) -> str:
    """The table with the check `old` of the row of `key` replaced by `new`."""
    start = table.index(f", {key}, ")
    end = table.index(old, start)
    # The row's check is its ninth column: the next few lines at most.
    if table[start:end].count("FILE(") or table[start:end].count("RUN("):
        raise SystemExit(f"the check {old!r} is not in the row of {key}")
    return table[:end] + new + table[end + len(old):]


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    compiler, src = sys.argv[1], Path(sys.argv[2]).resolve()
    table = (src / "base" / "SettingsTable.h").read_text()
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        copy = Path(tmp) / "base" / "SettingsTable.h"
        copy.parent.mkdir()
        for what, key, old, new, expected in CASES:
            copy.write_text(table if key is None else with_check(table, key, old, new))
            # The copy's folder comes first, so every include of the table
            # finds the copy.
            run = subprocess.run([compiler, "-std=c++20", "-fsyntax-only", "-I", tmp, "-I", str(src),
                                  str(src / "control" / "BasicData.cpp")],
                                 capture_output=True, text=True)
            if expected is None:
                ok = run.returncode == 0
                if not ok:
                    print(f"FAIL {what}: does not compile\n{run.stderr[:2000]}")
            else:
                ok = run.returncode != 0 and expected in run.stderr
                if not ok:
                    said = "compiles" if run.returncode == 0 else f"fails without {expected!r}"
                    print(f"FAIL {what}: {said}\n{run.stderr[:2000]}")
            if ok:
                print(f"ok   {what}")
            failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
