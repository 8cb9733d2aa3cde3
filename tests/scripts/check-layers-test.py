#!/usr/bin/env python3
"""The layer check finds what it is meant to find: each case writes a small
src/ tree with one fault (or with something the rules let pass) and expects
the check to name the fault (or to pass the tree); the folder measurement
names the folders that include each other."""

import subprocess
import sys
import tempfile
from pathlib import Path

CHECK = Path(__file__).resolve().parents[2] / "scripts" / "check-layers.py"

# A world that holds: the landscape includes the kernel and the crops, the
# region the markets; a markets header declares a class that a markets file
# defines.
BASE = {
    "kernel/agent.h": "#pragma once\nclass agent {\npublic:\n    void print() const;\n};\n",
    "kernel/agent.cpp": '#include "kernel/agent.h"\n\nvoid agent::print() const {}\n',
    "crops/Crop.h": "#pragma once\nstruct Crop {\n    int id;\n};\n",
    "landscape/Plot.h": '#pragma once\n#include "crops/Crop.h"\n#include "kernel/agent.h"\n',
    "markets/Market.h": "#pragma once\nclass Market {\npublic:\n    Market();\n    double price(int good) const;\n};\n",
    "markets/Market.cpp": '#include "markets/Market.h"\n\nMarket::Market() = default;\n\n'
                          'double Market::price(int good) const { return good; }\n',
    "region/Region.cpp": '#include "markets/Market.h"\n\nint regionPrice() { return static_cast<int>(Market().price(1)); }\n',
}

# (name, files changed or added, text the check must print; None: it passes)
CASES = [
    ("a tree that holds passes", {}, None),
    ("an include of a higher layer",
     {"crops/Crop.h": '#pragma once\n#include "landscape/Plot.h"\nstruct Crop {\n    int id;\n};\n'},
     "crops/Crop.h:2: includes landscape/Plot.h, a higher layer"),
    ("a folder without a layer", {"weather/Rain.h": "#pragma once\n"},
     "folder src/weather/ has no layer"),
    ("a member function defined outside its class's folder",
     {"region/MarketExtras.cpp": '#include "markets/Market.h"\n\nconst char* label() { return "x"; }\n\n'
                                 'double Market::price(int good) const { return good + 1; }\n'},
     "region/MarketExtras.cpp:5: defines Market::price, a member of a class declared in src/markets/"),
    ("a constructor defined outside its class's folder",
     {"region/MarketExtras.cpp": '#include "markets/Market.h"\n\nMarket::Market() {}\n'},
     "region/MarketExtras.cpp:3: defines Market::Market"),
    ("a call of a static member in a definition of the own folder is no definition",
     {"region/Region.cpp": '#include "markets/Market.h"\n\nint regionPrice() {\n'
                           '    return static_cast<int>(Market().price(1));\n}\n'
                           'static const double firstPrice = Market().price(2);\n'},
     None),
    ("the settings class may be defined where the allow list says",
     {"base/SettingsHandler.h": "#pragma once\nclass SettingsHandler {\npublic:\n    void readBasicData();\n};\n",
      "control/BasicData.cpp": '#include "base/SettingsHandler.h"\n\nvoid SettingsHandler::readBasicData() {}\n'},
     None),
    ("but nowhere else",
     {"base/SettingsHandler.h": "#pragma once\nclass SettingsHandler {\npublic:\n    void readBasicData();\n};\n",
      "milp/BasicData.cpp": '#include "base/SettingsHandler.h"\n\nvoid SettingsHandler::readBasicData() {}\n'},
     "milp/BasicData.cpp:3: defines SettingsHandler::readBasicData"),
    ("an include loop between modules",
     {"markets/Bid.h": '#pragma once\n#include "markets/Offer.h"\n',
      "markets/Offer.h": '#pragma once\n#include "markets/Bid.h"\n'},
     "include loop: markets/Bid -> markets/Offer -> markets/Bid"),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = root / "src" / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def run(root, *options):
    return subprocess.run([sys.executable, str(CHECK), *options, str(root)], capture_output=True, text=True)


def main():
    failures = []
    for name, change, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            write_tree(root, {**BASE, **change})
            result = run(root)
            if expected is None and result.returncode != 0:
                failures.append(f"{name}: expected to pass, got\n{result.stdout}")
            elif expected is not None and (result.returncode != 1 or expected not in result.stdout):
                failures.append(f"{name}: expected '{expected}', got (status {result.returncode})\n{result.stdout}")
    # The measurement: markets and region include each other.
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        write_tree(root, {**BASE, "markets/Round.cpp": '#include "region/Region.h"\n',
                          "region/Region.h": "#pragma once\n"})
        out = run(root, "--folders").stdout
        for expected in ("markets -> region: 1 UP", "Mutual folder pairs: 1", "markets <-> region",
                         "2: markets region", "World folders in one include cycle: 2 of 5"):
            if expected not in out:
                failures.append(f"--folders: expected '{expected}' in\n{out}")
    for f in failures:
        print(f)
    print(f"{len(failures)} failure(s)" if failures else "the layer check finds what it should")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
