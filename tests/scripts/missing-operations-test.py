#!/usr/bin/env python3
"""The missing-operations list on a small made-up design folder and src/ tree:
an operation counts as built when its class, a base class or a free function
has it, or when src/ has it under the name its alias table gives; names that
src/ holds as data, plain words in backticks and the names it leaves out are
no operations; every other operation named as a call, in an interface list,
in an operation table, as Class::name or among a class's virtual operations
is listed with its section. The script also reads the repository's own src/
without failing."""

import subprocess
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SCRIPT = REPO / "scripts" / "missing-operations.py"

DESIGN = """\
# Overview

## Subsystems

1. Fields: `Field`, `Plot`.
2. Weather: `Sky`.

# 1.1: Fields

The `Field` keeps its plots; `forgotten` is a plain word here.

**Interfaces**

- `sow`(crop), `harvest`
- `plough`

**Notes**

| operation | what it does |
| --- | --- |
| `irrigate` | waters the field |
| `drain` | drains it |

`Field::fence(...)` is called at set-up.

# 1.2: Plots

`Plot::rent` and `area()` and `size()`.

# Section 2.1: Sky

The sky's virtual operations: `rain`, `shine`.
`writeWaterData()` and `testFlag()`.
"""

SOURCES = {
    "Land.h": "#pragma once\nclass Land {\npublic:\n    void harvest();\n};\n",
    "Field.h": '#pragma once\n#include "Land.h"\nclass Field : public Land {\npublic:\n'
               "    void sow(int crop);\n    void irrigate();\n};\n",
    "Plot.h": "#pragma once\nclass Plot {\npublic:\n    double area() const;\n    int size;\n};\n",
    "Sky.h": "#pragma once\nclass Sky {\npublic:\n    virtual ~Sky() = default;\n    virtual void rain();\n};\n",
    "Settings.h": "#pragma once\nbool getTestFlag(int flag);\n",
}

EXPECTED = """\
1.1\tField::fence
1.1\tdrain
1.1\tplough
1.2\tPlot::rent
2.1\tshine
5 operations missing
"""


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        design = Path(tmp) / "design"
        src = Path(tmp) / "src"
        design.mkdir()
        src.mkdir()
        (design / "design.md").write_text(DESIGN)
        for name, text in SOURCES.items():
            (src / name).write_text(text)
        run = subprocess.run([sys.executable, str(SCRIPT), str(design), str(src)],
                             capture_output=True, text=True)
        if run.returncode != 0 or run.stdout != EXPECTED:
            failures.append(f"on the made-up tree: status {run.returncode}, printed\n{run.stdout}{run.stderr}"
                            f"expected\n{EXPECTED}")
        run = subprocess.run([sys.executable, str(SCRIPT), str(design), str(REPO / "src")],
                             capture_output=True, text=True)
        if run.returncode != 0 or not run.stdout.endswith(" operations missing\n"):
            failures.append(f"on the repository's src/: status {run.returncode}\n{run.stdout[-2000:]}{run.stderr}")
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("missing-operations.py lists what the made-up tree lacks, and reads src/")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
