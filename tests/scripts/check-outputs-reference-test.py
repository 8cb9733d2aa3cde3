#!/usr/bin/env python3
"""The table checker passes every reference scenario (each examples/<name>
with an args file) run as it is and with the test flags the tests run it
with (-T1 -T70 for the checker's side files, on Cbc and on SYMPHONY
(-J1), -T82 for header lines,
-T2 -T6 -T22 -T68 for the tables and reports those flags add, with and
without -T82), and fails a completed run into whose files a non-finite
number was put: inf into a return-flow report of -T2, -nan into the
basic-data echo of -T1, each named with its file, line and value; and fails
the policies run whose household 4 (AgentID 4) is given a debt of 0 in
period 2, while it still repays the credit of its share of an
infrastructure project, plain and with the side files.

    python3 tests/scripts/check-outputs-reference-test.py REPOSITORY TEVRA_BINARY
"""
import concurrent.futures
import importlib.util
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

REPO = pathlib.Path(sys.argv[1]).resolve()
TEVRA = pathlib.Path(sys.argv[2]).resolve()
CHECKER = REPO / "scripts" / "check-outputs.py"
FORMS = {"plain": [], "side-files": ["-T1", "-T70"], "side-files-J1": ["-T1", "-T70", "-J1"], "T82": ["-T82"],
         "tables": ["-T2", "-T6", "-T22", "-T68"], "tables-T82": ["-T2", "-T6", "-T22", "-T68", "-T82"]}
NUMBER = re.compile(r"(?<![\w.+-])\d+\.\d+(?![\w.+-])")
# The panel layout is the checker's own.
_loader = importlib.util.spec_from_file_location("check_outputs", CHECKER)
CHECKS = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(CHECKS)


def run(scenario, form, work):
    source = REPO / "examples" / scenario
    folder = work / f"{scenario}-{form}"
    args = [a for a in (source / "args").read_text().split() if a]
    for option, name in (("-c", "cbc.opt"), ("-s", "symphony.opt")):
        if (source / "solver" / name).is_file():
            args.append(option + str(source / "solver" / name))
    status = subprocess.run([str(TEVRA), *args, f"-I{source}", f"-O{folder}", *FORMS[form]],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, cwd=work, timeout=600).returncode
    return folder, status


def check(folder):
    return subprocess.run([sys.executable, str(CHECKER), str(folder)], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)


def break_file(path, value):
    """Puts `value` in place of the first decimal number of the file; the
    line number (from 1) where it did."""
    lines = path.read_text().splitlines(keepends=True)
    for n, line in enumerate(lines):
        m = NUMBER.search(line)
        if m:
            lines[n] = line[:m.start()] + value + line[m.end():]
            path.write_text("".join(lines))
            return n + 1
    sys.exit(f"FAIL: no decimal number in {path}")


def set_panel_field(path, agent, field, value):
    """Writes `value` into the panel field `field` of the row of AgentID
    `agent` (record 01 of a p table without header lines); the row's line
    number (from 1)."""
    column = 1 + len(CHECKS.IDENTITY_A) + CHECKS.P0.index(field)
    lines = path.read_text().splitlines(keepends=True)
    for n, line in enumerate(lines):
        fields = line.rstrip("\n").split("\t")
        if fields[0] == "01" and int(fields[1]) == agent:
            fields[column] = value
            lines[n] = "\t".join(fields) + "\n"
            path.write_text("".join(lines))
            return n + 1
    sys.exit(f"FAIL: no panel row of agent {agent} in {path}")


def main():
    scenarios = sorted(p.parent.name for p in (REPO / "examples").glob("*/args"))
    if not scenarios:
        sys.exit("FAIL: no reference scenario (examples/*/args)")
    failures = []
    work = pathlib.Path(tempfile.mkdtemp(prefix="check-outputs-"))
    try:
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            runs = list(pool.map(lambda sf: (sf, *run(*sf, work)),
                                 [(s, f) for s in scenarios for f in FORMS]))
        folders = {}
        for (scenario, form), folder, status in runs:
            folders[(scenario, form)] = folder
            if status != 0:
                failures.append(f"{scenario} {form}: the run ended with status {status}")
                continue
            res = check(folder)
            if res.returncode != 0 or "all rules hold" not in res.stdout:
                failures.append(f"{scenario} {form}: the checker says (status {res.returncode}):\n"
                                f"{res.stdout[:2000]}")
        # Outputs broken on purpose: the checker names the file, the line and
        # the value.
        broken = [(folders[("irrigated", "tables")], "valleyNirtSurfaceRunoff0_02_01.out", "inf"),
                  (folders[("irrigated", "side-files")], "test/Bdata.tst", "-nan")]
        for folder, name, value in broken:
            line = break_file(folder / "out" / name, value)
            res = check(folder)
            wanted = f"{folder}: {name}:{line}: not a finite number: '{value}'"
            if res.returncode != 1 or wanted not in res.stdout.splitlines():
                failures.append(f"{value} in {name}: status {res.returncode}, expected 1 with "
                                f"{wanted!r}:\n{res.stdout[:2000]}")
        # A debt set to 0 while the household repays it: the debt rule names
        # the row (with the side files the statement's stocks disagree too).
        for form in ("plain", "side-files"):
            folder = folders[("policies", form)]
            line = set_panel_field(folder / "out" / "valleyp02.out", 4, "DebtCapital", "    0.0000")
            res = check(folder)
            wanted = (f"{folder}: valleyp02.out:{line} agent 4 of catchment 0: DebtCapital 0.0 is not "
                      f"the debt at the period's start ")
            if res.returncode != 1 or not any(s.startswith(wanted) for s in res.stdout.splitlines()):
                failures.append(f"policies {form}, debt of household 4 set to 0 in period 2: status "
                                f"{res.returncode}, expected 1 with {wanted!r}...:\n{res.stdout[:2000]}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f)
    print(f"{len(scenarios)} scenarios in {len(FORMS)} forms, {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
