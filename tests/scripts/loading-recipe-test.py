"""The pandas readers of docs/outputs.md ("Loading the tables"), taken from
the docs exactly as printed, load every row of the tables p, w (irrigated)
and y (soil_nutrients): as many rows as the program wrote, each row's values
those of the program's line, the columns of p named as the program's -T82
header names them and as the docs' table of p lists them.

    python3 tests/scripts/loading-recipe-test.py REPOSITORY TEVRA_BINARY

Needs pandas (Debian's python3-pandas; bash scripts/setup.sh tests installs
it): without it the test fails.
"""
import math
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

REPO = pathlib.Path(sys.argv[1]).resolve()
TEVRA = pathlib.Path(sys.argv[2]).resolve()
DOCS = REPO / "docs" / "outputs.md"
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def recipe():
    """The first python block of the docs' section on loading the tables."""
    text = DOCS.read_text()
    section = text.split("\n## Loading the tables\n", 1)
    if len(section) < 2:
        sys.exit("FAIL: docs/outputs.md has no section 'Loading the tables'")
    block = re.search(r"^```python\n(.*?)^```$", section[1].split("\n## ", 1)[0], re.S | re.M)
    if block is None:
        sys.exit("FAIL: the section 'Loading the tables' has no python block")
    return block.group(1)


def documented_names(table):
    """The backticked names of the first column table under the table's heading."""
    text = DOCS.read_text()
    start = text.index("\n## `out/<stub>" + table + "<nn>.out`") + 1
    names = []
    for line in text[start:].splitlines()[1:]:
        if line.startswith("## "):
            break
        m = re.match(r"\| \d+ \| `([^`]+)` \|", line)
        if m:
            names.append(m.group(1))
        elif names and not line.startswith("|"):
            break
    return names


def run(scenario, out, extra=()):
    """Runs a reference scenario for one period into `out`."""
    source = REPO / "examples" / scenario
    args = [a for a in (source / "args").read_text().split() if a]
    with open(out.parent / (out.name + ".screen"), "w") as screen:
        status = subprocess.run([str(TEVRA), *args, "-I" + str(source), "-O" + str(out), "-Y1", *extra],
                                stdin=subprocess.DEVNULL, stdout=screen, stderr=subprocess.STDOUT,
                                cwd=out.parent).returncode
    if status != 0:
        sys.exit(f"FAIL: {scenario} {' '.join(extra)} ended with status {status}")


def program_rows(path, first=None):
    """The program's own rows: the fields of each line, without the empty one
    after a trailing tab; only the lines whose first field is `first`."""
    rows = []
    for line in path.read_text().splitlines():
        fields = line.split("\t")
        if first is not None and fields[0].strip() != first:
            continue
        if fields and fields[-1] == "":
            fields = fields[:-1]
        rows.append([f.strip() for f in fields])
    return rows


def same_value(loaded, written):
    try:
        return math.isclose(float(loaded), float(written), rel_tol=1e-12, abs_tol=0.0)
    except (TypeError, ValueError):
        return str(loaded) == written


def check(name, table, rows, skip_first=False):
    """The table holds the program's rows, value for value."""
    if len(rows) == 0:
        fail(f"{name}: the program wrote no rows (nothing to check)")
        return
    if table.shape != (len(rows), len(rows[0])):
        fail(f"{name}: loaded {table.shape[0]} rows x {table.shape[1]} columns, "
             f"the program wrote {len(rows)} x {len(rows[0])}")
        return
    for r, row in enumerate(rows):
        for c in range(1 if skip_first else 0, len(row)):
            if not same_value(table.iat[r, c], row[c]):
                fail(f"{name}: row {r}, column {c}: loaded {table.iat[r, c]!r}, the program wrote {row[c]!r}")
                return


try:
    import pandas  # noqa: F401
except ImportError:
    sys.exit("FAIL: pandas is not installed for " + sys.executable +
             " (Debian: python3-pandas; bash scripts/setup.sh tests installs it)")

readers = {}
exec(compile(recipe(), "docs/outputs.md (Loading the tables)", "exec"), readers)
read_table, read_record = readers["read_table"], readers["read_record"]

work = pathlib.Path(tempfile.mkdtemp(prefix="tevra-loading-"))
try:
    run("irrigated", work / "plain")
    run("irrigated", work / "headers", ["-T82"])
    run("soil_nutrients", work / "soil")
    plain, headers, soil = work / "plain" / "out", work / "headers" / "out", work / "soil" / "out"

    # p without -T82, named by the docs; the same rows with -T82, named by
    # the program's header line.
    names = documented_names("p")
    header = program_rows(headers / "valleyp01.out", "DataType")[0]
    if names != header:
        sys.exit(f"FAIL: p: the docs name the columns {names}, the program's header {header}")
    p = read_table(plain / "valleyp01.out", names=names)
    check("p", p, program_rows(plain / "valleyp01.out"))
    if list(p.columns) != names:
        fail(f"p: columns {list(p.columns)}")
    records = read_record(headers / "valleyp01.out", "Performance")
    if list(records.columns) != header:
        fail(f"p under -T82: columns {list(records.columns)}, the program's header {header}")
    check("p under -T82", records, program_rows(headers / "valleyp01.out", "Performance"))
    check("p under -T82 against p", records, program_rows(plain / "valleyp01.out"), skip_first=True)
    # One record code of a table that mixes two kinds.
    check("u, record code 02", read_table(plain / "valleyu01.out", code="02"),
          program_rows(plain / "valleyu01.out", "02"))
    decisions = read_record(headers / "valleyu01.out", "DecisionVariables")
    check("u under -T82", decisions, program_rows(headers / "valleyu01.out", "DecisionVariables"))
    if list(decisions.columns[-2:]) != ["SolutionVector" + str(k) for k in (decisions.shape[1] - 16,
                                                                           decisions.shape[1] - 15)]:
        fail(f"u under -T82: the solution columns are named {list(decisions.columns[13:])}")

    # w and y: rows that end with a tab, no header line.
    check("w", read_table(plain / "valleyw01.out"), program_rows(plain / "valleyw01.out"))
    check("y", read_table(soil / "valleyy01.out"), program_rows(soil / "valleyy01.out"))
    # A table without rows.
    empty = read_table(plain / "valleyxp01.out", names=names)
    if empty.shape != (0, len(names)):
        fail(f"xp without rows: loaded {empty.shape}")
finally:
    shutil.rmtree(work, ignore_errors=True)

if failures:
    sys.exit(1)
print("docs/outputs.md's pandas readers load every row of p, u, w and y, with the program's column names")
