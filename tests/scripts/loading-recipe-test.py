"""The loading examples of docs/outputs.md ("Loading the tables"), the python
and the R block exactly as printed, run as the docs say, from a folder laid
out as the repository root (its scripts folder, and the irrigated reference
scenario's output where bash scripts/run-example.sh irrigated puts it,
examples/output/irrigated/), and load what they say: every row of u's record
02 and of w and p, with the names they use.

    python3 tests/scripts/loading-recipe-test.py REPOSITORY TEVRA_BINARY

Needs pandas (Debian's python3-pandas) and R (r-base-core); bash
scripts/setup.sh tests installs both: without them the test fails.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import analysis_tools

REPO = pathlib.Path(sys.argv[1]).resolve()
TEVRA = pathlib.Path(sys.argv[2]).resolve()
DOCS = REPO / "docs" / "outputs.md"


def block(language):
    """The first block of the language in the docs' section on loading the tables."""
    text = DOCS.read_text()
    section = text.split("\n## Loading the tables\n", 1)
    if len(section) < 2:
        sys.exit("FAIL: docs/outputs.md has no section 'Loading the tables'")
    found = re.search(r"^```" + language + r"\n(.*?)^```$", section[1].split("\n## ", 1)[0], re.S | re.M)
    if found is None:
        sys.exit(f"FAIL: the section 'Loading the tables' has no {language} block")
    return found.group(1)


def data_rows(path, first=None):
    return [line for line in path.read_text().splitlines()
            if line.strip() and (first is None or line.split("\t")[0].strip() == first)]


rscript = analysis_tools.require_pandas_and_r()

work = pathlib.Path(tempfile.mkdtemp(prefix="tevra-loading-"))
failures = []
try:
    source = work / "in"
    shutil.copytree(REPO / "examples" / "irrigated", source)
    args = [a for a in (source / "args").read_text().split() if a]
    run_dir = work / "examples" / "output" / "irrigated"
    run_dir.mkdir(parents=True)
    status = subprocess.run([str(TEVRA), *args, "-I" + str(source), "-O" + str(run_dir), "-Y1"],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT,
                            cwd=run_dir).returncode
    if status != 0:
        sys.exit(f"FAIL: irrigated ended with status {status}")
    (work / "scripts").symlink_to(REPO / "scripts")
    out = run_dir / "out"

    python = {}
    os.chdir(work)
    exec(compile(block("python"), "docs/outputs.md (Loading the tables, python)", "exec"), python)
    decisions, water = python["decisions"], python["water"]
    if len(decisions) != len(data_rows(out / "valleyu01.out", "02")) or decisions.columns[14] != "SolutionVector0":
        failures.append(f"python: u's record 02 loaded as {decisions.shape}, columns {list(decisions.columns[:16])}")
    if len(water) != len(data_rows(out / "valleyw01.out")) or "D_sat_j" not in water.columns:
        failures.append(f"python: w loaded as {water.shape}")

    script = work / "example.R"
    script.write_text(block("r") + '\ncat("ROWS", nrow(households), ncol(households), names(households)[17], "\\n")\n')
    r = subprocess.run([rscript, "--vanilla", str(script)], cwd=work, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    expected = f"ROWS {len(data_rows(out / 'valleyp01.out'))} 42 Income"
    if r.returncode != 0 or expected not in r.stdout:
        failures.append(f"R: status {r.returncode}, expected {expected!r}:\n{r.stdout}")
finally:
    os.chdir(REPO)
    shutil.rmtree(work, ignore_errors=True)

for f in failures:
    print("FAIL: " + f)
if failures:
    sys.exit(1)
print("docs/outputs.md's loading examples run as printed in python and R and load every row")
