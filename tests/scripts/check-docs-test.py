#!/usr/bin/env python3
"""The reference of outputs and inputs (docs/) matches the program, and the
checker finds a reference that does not: the real docs must pass, and each
case breaks one table of a copy on purpose and expects the checker to name
the fault.

  python3 tests/scripts/check-docs-test.py <tevra>
"""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CHECKER = ROOT / "scripts" / "check-docs.py"

# (what is broken, file, text replaced, replacement, words the report must hold)
CASES = [
    ("a header name misspelt", "outputs.md",
     "| 16 | `Cashflow` |", "| 16 | `CashFlow` |", ["valleyp01.out", "header written"]),
    ("two columns swapped", "outputs.md",
     "| 3 | `AgentType` | 0 landowner", "| 3 | `AgentID` | 0 landowner", ["AgentLookupTable", "header written"]),
    ("a column left out of a table with header", "outputs.md",
     "| 13 | `distanceNewUser` | distance of the plot", "", ["RentalMarketTransactions", "header written"]),
    ("a column left out of a table without header", "outputs.md",
     "| +23 | (none) `CanalEfficiency` | canal efficiency of the region file | share |\n", "",
     ["valleyw01.out", "data row has 42 fields, the documented columns make 41"]),
    ("an unnamed column added", "outputs.md",
     "| 25 | (no name) `permanentCropFactor` |",
     "| 25 | (no name) `extra` | extra |\n| 26 | (no name) `permanentCropFactor` |",
     ["CropWaterYields", "data row has 25 fields, the documented columns make 26"]),
    ("a repeated block of the wrong size", "outputs.md",
     "rows=^\\s*66\\t repeat=6 load=IPG_ByAgent -->", "rows=^\\s*66\\t repeat=5 load=IPG_ByAgent -->", ["IPG_ByAgent", "documented columns make"]),
    ("a numbered block named wrongly", "outputs.md",
     "| 4.. | `innov<j>` |", "| 4.. | `innovation<j>` |", ["valleyd01.out", "header written"]),
    ("a variant column the program never writes", "outputs.md",
     "| 26 | `RelativeRactorPayment` |", "| 26 | `RelativeFactorPayment` |",
     ["`RelativeFactorPayment` is written nowhere"]),
    ("a table without its check", "outputs.md",
     "<!-- check scenario=irrigated file=out/valleya01.out", "<!-- check scenario=irrigated file=out/valleyaa01.out",
     ["wrote no file out/valleyaa01.out"]),
    ("a loaded name the loaders do not give", "outputs.md",
     "| +1 | (none) `N_j` |", "| +1 | (none) `Nj` |", ["the loaders name the columns of w otherwise", "(none) Nj"]),
    ("a column without its loaded name", "outputs.md",
     "| 15 | (none) `PriorityGroup` |", "| 15 | (none) |",
     ["a column without the name the loaders give it"]),
    ("an identifier the loaders do not type as one", "outputs.md",
     "| 11 | `yieldRow` | MILP yield row | id |", "| 11 | `yieldRow` | MILP yield row | count |",
     ["scripts/tevra_tables.tsv marks yieldRow NAME=id in CropWaterYields, the docs give no unit id or code"]),
    ("a quantity documented as an identifier", "outputs.md",
     "| 8 | `areaPlanted` | area of the activity | ha |", "| 8 | `areaPlanted` | area of the activity | id |",
     ["the docs give areaPlanted the unit id or code, scripts/tevra_tables.tsv does not mark it NAME=id in "
      "CropWaterYields"]),
    ("a file named with a two-digit period where the program writes the number as it is", "outputs.md",
     "## `out/<stub><n>BusinessResults", "## `out/<stub><nn>BusinessResults",
     ["`out/<stub><nn>BusinessResultsOfProducerOrganization<i>.out` fits no file"]),
    ("a file name the run does not write", "outputs.md",
     "## `out/<stub>a<nn>.out`: segment table", "## `out/<stub>segments<nn>.out`: segment table",
     ["`out/<stub>segments<nn>.out` fits no file"]),
    ("an input field the reader does not read", "inputs.md",
     "| 25 | `PLOTSIZE` |", "| 25 | `PLOT_SIZE` |", ["`PLOT_SIZE` is not read by control/BasicData.cpp"]),
    ("an input field of another reader", "inputs.md",
     "| 1 | `Earliest year` |", "| 1 | `Number of Methods` |",
     ["`Number of Methods` is not read by water/DynamicRiverFlows.cpp"]),
    ("an input field the reader reads left out of its table", "inputs.md",
     "| | `user-defined characteristics (Demography)` | with user-defined characteristics: per characteristic and age "
     "| real |\n", "",
     ["c_liste.cpp reads `user-defined characteristics (Demography)`, which no table of that reader names"]),
    ("an input file the program does not name", "inputs.md",
     "File: `<stub>TimeHandler.dat`", "File: `<stub>TimeHandlr.dat`", ["`TimeHandlr`"]),
]


def run(tevra, docs, keep):
    result = subprocess.run([sys.executable, str(CHECKER), "--tevra", tevra, "--docs", str(docs), "--keep", keep],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=900)
    return result.returncode, result.stdout


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    tevra = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory(prefix="check-docs-test-") as tmp:
        keep = str(Path(tmp) / "runs")  # the scenarios run once for all cases
        status, report = run(tevra, ROOT / "docs", keep)
        if status != 0:
            print("FAIL: the docs do not match the program:\n" + report)
            failures += 1
        for what, name, old, new, expected in CASES:
            docs = Path(tmp) / "docs"
            if docs.exists():
                shutil.rmtree(docs)
            shutil.copytree(ROOT / "docs", docs)
            text = (docs / name).read_text()
            if text.count(old) != 1:
                print("FAIL: %s: the text to break is not in docs/%s once: %r" % (what, name, old))
                failures += 1
                continue
            (docs / name).write_text(text.replace(old, new))
            status, report = run(tevra, docs, keep)
            missing = [w for w in expected if w not in report]
            if status == 0 or missing:
                print("FAIL: %s: the checker %s\n%s" %
                      (what, "passed" if status == 0 else "did not say %s" % missing, report))
                failures += 1
            else:
                print("ok: %s" % what)
    print("%d failure(s)" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
