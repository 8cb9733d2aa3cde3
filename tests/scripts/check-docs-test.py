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
    ("a row of the farm MILP left out of its legend", "outputs.md",
     "| row 9 | row 15 | no coefficients", "| - | - | no coefficients",
     ["the file of `valley` has 11 rows, the legend gives 10, without [9]",
      "the file of `irrigated` has 17 rows, the legend gives 16, without [15]"]),
    ("a row of the farm MILP given twice", "outputs.md",
     "| - | rows 2 to 7 | water", "| - | rows 2 to 8 | water",
     ["the file of `irrigated` has 17 rows, the legend gives 18, twice [8]"]),
    ("a row of the farm MILP of the wrong kind", "outputs.md",
     "| row 7 | row 13 | liquidity: the costs of the crops and of the tractor work hired, deposits, less credit; "
     "the equity of investments | money | <= |",
     "| row 7 | row 13 | liquidity: the costs of the crops and of the tractor work hired, deposits, less credit; "
     "the equity of investments | money | >= |",
     ["`valley` row 7: documented >=, the file makes it <=", "`irrigated` row 13: documented >="]),
    ("an integer column of the farm MILP documented as continuous", "outputs.md",
     "| tractors | integer | 0 to 2 |", "| tractors | continuous | 0 to 2 |",
     ["`valley` column 10: documented continuous, the file makes it integer"]),
    ("a bound of the farm MILP that the file does not give", "outputs.md",
     "| tractors | integer | 0 to 2 |", "| tractors | integer | 0 to 3 |",
     ["`valley` column 10: bounds documented '0 to 3', the file gives 0 to 2"]),
    ("a fixed right-hand side of the farm MILP documented as the household's", "outputs.md",
     "| money | <= | 1e8 |\n| row 9 |", "| money | <= | the household's cash |\n| row 9 |",
     ["`valley` row 8: right-hand side documented \"the household's cash\", the file fixes 1e+08"]),
    ("a column of the farm MILP past its last", "outputs.md",
     "| column 12 | column 12 |", "| column 13 | column 12 |",
     ["`valley` has no column 13", "the file of `valley` has 13 columns, the legend gives 13, without [12]"]),
    ("a template legend held against the run of another template", "outputs.md",
     "valleyMILP10.dat:dry irrigated=", "valleyMILP10.dat:irrigated irrigated=",
     ["valleyk01.out of irrigated writes 14 values a household, the file of `valley` has 8 non-zero rows"]),
    ("a template the legend cannot read as a farm MILP without its switches", "outputs.md",
     "valley=examples/valley/input/dat/valleyMILP10.dat", "valley=examples/parcel_groups/input/dat/valleyMILP10.dat",
     ["template valley:", "holds 1 values after its last table"]),
    ("an example said to share a template it does not", "outputs.md",
     "| `valley`, `dry`, `other_farms` | the `valley` file |",
     "| `valley`, `dry`, `other_farms`, `succession` | the `valley` file |",
     ["the valleyMILP10.dat of succession is not the `valley` file", "example succession stands 2 times"]),
    ("an example said to have a template of its own that it shares", "outputs.md",
     "| `irrigated`, `spin_up` | the `irrigated` file |",
     "| `irrigated` | the `irrigated` file |\n| `spin_up` | its own, 17 rows and 13 columns |",
     ["the valleyMILP10.dat of spin_up is the `irrigated` file, not its own"]),
    ("a template of the wrong size", "outputs.md",
     "| `soil_nutrients` | its own, 13 rows and 16 columns:", "| `soil_nutrients` | its own, 13 rows and 15 columns:",
     ["soil_nutrients has 13 rows and 16 columns, documented 13 and 15"]),
    ("an example left out of the list of templates", "outputs.md",
     "| `perennials_livestock` | its own, 30 rows and 31 columns: orchards and herds (its README) |\n", "",
     ["example perennials_livestock stands 0 times in the list of templates"]),
    ("the first period's file named by the number of the next", "outputs.md",
     "`rental_market: out/valleyLandMarket00.out`", "`rental_market: out/valleyLandMarket01.out`",
     ["`out/valleyLandMarket01.out` fits no file of a run of one period (-Y1) of rental_market"]),
    ("a period's file named by its own period where the program names it by the one before", "outputs.md",
     "`irrigated -T78: out/test/valley_0_1Investment4MIP.mps`", "`irrigated -T78: out/test/valley_1_1Investment4MIP.mps`",
     ["`out/test/valley_1_1Investment4MIP.mps` fits no file of a run of one period (-Y1) of irrigated -T78"]),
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
