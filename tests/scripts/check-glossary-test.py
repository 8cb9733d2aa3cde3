#!/usr/bin/env python3
"""The glossary check finds what it is meant to find: each case writes a small
tree (a glossary and the files it names) with one fault, or with something
the rules let pass, and expects the check to name the fault (or to pass)."""

import subprocess
import sys
import tempfile
from pathlib import Path

CHECK = Path(__file__).resolve().parents[2] / "scripts" / "check-glossary.py"

GLOSSARY = """# Glossary

| Name | Meaning | File |
|---|---|---|
| `b_liste` | the agent list of one catchment | `src/region/b_liste.h` |
| `markt` | a market | `src/markets/markt.h` |
| `P_ABS` | a word of a heading | `src/app/Sweeps.cpp` |
"""

BASE = {
    "docs/glossary.md": GLOSSARY,
    "src/region/b_liste.h": "#pragma once\nclass b_liste {};\n",
    "src/markets/markt.h": "#pragma once\nclass markt {};\nclass bwmarkt {};\n",
    "src/app/Sweeps.cpp": 'const char* heading = "OVERLAP\\t%f\\tP_ABS\\t%f\\n";\n',
}

# (name, files changed, text the check must print; None: it passes)
CASES = [
    ("a glossary that holds passes", {}, None),
    ("a renamed class", {"src/region/b_liste.h": "#pragma once\nclass AgentList {};\n"},
     "docs/glossary.md:5: b_liste no longer stands in src/region/b_liste.h"),
    ("a name left only inside a longer one", {"src/markets/markt.h": "#pragma once\nclass bwmarkt {};\n"},
     "docs/glossary.md:6: markt no longer stands in src/markets/markt.h"),
    ("a keyword removed from a format string", {"src/app/Sweeps.cpp": 'const char* h = "OVERLAP\\t%f\\n";\n'},
     "docs/glossary.md:7: P_ABS no longer stands in src/app/Sweeps.cpp"),
    ("a file that was moved", {"src/region/b_liste.h": None},
     "docs/glossary.md:5: b_liste: file src/region/b_liste.h does not exist"),
    ("a row without its file", {"docs/glossary.md": GLOSSARY + "| `ccluster` | a survey cluster |\n"},
     "docs/glossary.md:8: not a row | `name` | meaning | `file` |"),
    ("a glossary without names", {"docs/glossary.md": "# Glossary\n"}, "docs/glossary.md: no names"),
]


def main() -> int:
    failures = 0
    for name, changes, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            files = dict(BASE)
            files.update(changes)
            for rel, text in files.items():
                if text is None:
                    continue
                path = root / rel
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            run = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
            if expected is None:
                ok = run.returncode == 0
            else:
                ok = run.returncode == 1 and expected in run.stdout.splitlines()
            print(("ok   " if ok else "FAIL ") + name)
            if not ok:
                print(run.stdout + run.stderr)
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
