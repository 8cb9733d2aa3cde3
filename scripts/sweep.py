#!/usr/bin/env python3
"""Runs the reference scenarios under many combinations of model switches,
engines, seeds, map exports and test flags, and classifies every run.

Each run ends in one of these outcomes:
  completed        exit 0 with the completion line
  ended-early      a specified early end (see sweep-expected-stops.txt)
  refused          exit 1 during set-up, before the initialisation banner,
                   with a message that names the input file or the switch
                   that causes it, or with a message listed in
                   sweep-expected-refusals.txt (the one specified for that
                   stop), for a scenario with a changed switch
  UNNAMED-REFUSAL  exit 1 during set-up with any other message
  REFUSED          exit 1 during set-up for a scenario as it is (its own
                   switches, with a map export or a test flag): its inputs
                   cannot serve what the program offers, unless the message
                   is listed in sweep-expected-stops.txt
  specified-stop   exit 1 after set-up with a message listed in
                   sweep-expected-stops.txt
  FATAL            exit 1 after set-up with a message that is not listed
  SILENT           non-zero exit without any message
  CRASH            killed by a signal, "terminate called", an uncaught
                   exception, or a sanitizer report
  HANG             did not end within the time limit

The outcomes in capitals fail the sweep. With --check, every run also gets
-T1 -T70 (the side files the checker reads), every completed run's tables go
through scripts/check-outputs.py, and a failed identity fails the sweep.
Besides the scenarios of examples/, the sweep runs a region of two
catchments that scripts/make-region.py generates into the run's folder, and
farm households with the advanced consumption model (CONS_MDL 1) that
scripts/make-consumption.py derives from valley.

  python3 scripts/sweep.py --tevra build/tevra            # the whole sweep
  python3 scripts/sweep.py --tevra build/tevra --quick    # the CI subset
  python3 scripts/sweep.py --list                         # the runs, not run
"""

import argparse
import hashlib
import concurrent.futures
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
EXAMPLES = ROOT / "examples"
EXPECTED_STOPS = ROOT / "scripts" / "sweep-expected-stops.txt"
EXPECTED_REFUSALS = ROOT / "scripts" / "sweep-expected-refusals.txt"
CHECKER = ROOT / "scripts" / "check-outputs.py"
MAKE_REGION = ROOT / "scripts" / "make-region.py"
MAKE_CONSUMPTION = ROOT / "scripts" / "make-consumption.py"

# Regions the sweep generates itself (scripts/make-region.py): name ->
# (catchments, sectors per catchment, blocks across, blocks down; four farm
# households a block). Agents are numbered per catchment, so the same
# AgentIDs stand in both catchments.
GENERATED = {
    "two-catchments": (2, 3, 6, 8),         # 384 farm households
    "two-catchments-small": (2, 2, 2, 2),   # 32, for the CI subset
}

# Positions (0-based) of the model switches in the basic-data file: the file
# is a list of numbers read in a fixed order. They hold while SPECL_MDL is
# neither 5 nor 6; `positions` moves those behind the values that special
# models 5 and 6 add.
POS = {
    "PRODUCER_ORGANIZATION": 8, "CONS_MDL": 10, "CROPG_MDL": 11,
    "HYDRO_MDL": 12, "LIVST_MDL": 13, "PERMC_MDL": 14, "LANDM_MDL": 15,
    "SPECL_MDL": 17, "POLICY_MDL": 20, "IRRIGATION": 21, "DBG_INFOS": 39,
}


def positions(tokens):
    """The switch positions of one basic-data file: SPECL_MDL 5 and 6 add two
    values after the model switches (DEMOGRAPHY_FORMAT, EXO_YIELDEXP) and 5
    one more after the landscape values (the user-defined landscape
    parameters), so the switches behind them stand later."""
    pos = dict(POS)
    specl = int(tokens[POS["SPECL_MDL"]])
    added = (2 if specl in (5, 6) else 0) + (1 if specl == 5 else 0)
    pos["DBG_INFOS"] += added
    return pos


# Map exports that -A? lists.
EXPORT_IDS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 22, 23, 24, 26, 27, 28, 29, 30,
              31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 46, 47,
              103, 104]

# Test flags that write files or change what is printed, tried on their own.
TEST_FLAGS = [1, 2, 4, 5, 6, 7, 9, 11, 12, 14, 17, 22, 35, 39, 42, 43, 44,
              50, 60, 64, 65, 68, 70, 79, 82]

# Input files that a switch needs, borrowed from a reference scenario that
# has them when the scenario being changed has none: (switch, value) ->
# (donor scenario, file names). A file the scenario holds is never replaced.
DONORS = {
    ("LANDM_MDL", 1): ("other_farms", ["valleyLandMarkets.dat", "valleyMILP20.dat"]),
    ("LANDM_MDL", 2): ("rental_market", ["valleyLandMarkets.dat"]),
    ("LANDM_MDL", 3): ("rental_market", ["valleyLandMarkets.dat"]),
    ("LANDM_MDL", 4): ("parcel_groups", ["valleyLandMarkets.dat"]),
    ("CROPG_MDL", 1): ("soil_nutrients", ["valleySoils.dat", "valleyCropSimilarity.dat"]),
    ("CROPG_MDL", 2): ("irrigated", ["valleyCropWat.dat", "valleyCropSimilarity.dat",
                                     "valleyActualPrecipitation0.dat",
                                     "valleyPotentialEvapotranspiration0.dat"]),
    ("LIVST_MDL", 1): ("perennials_livestock", ["valleyLivest.dat"]),
    ("PERMC_MDL", 1): ("perennials_livestock", ["valleyPCrops.dat"]),
    ("PRODUCER_ORGANIZATION", 1): ("producer_organisation",
                                   ["valleyProducerOrganization0.dat", "valleyMILP30.dat"]),
    ("POLICY_MDL", 2): ("policies", ["valleyInfrastructureProjects0.dat"]),
    ("POLICY_MDL", 4): ("policies", ["valleyEUCAP2003.dat"]),
}

SEEDS = ["-S1", "-S7"]
ENGINES = ["-J1", "-J2"]


class Run:
    """One command line over one (possibly changed) scenario."""

    def __init__(self, scenario, label, bdata=None, extra=(), stdin=None, borrow=(),
                 generated=None):
        self.scenario = scenario
        self.generated = generated  # make-region.py's arguments, or None
        self.label = label
        self.bdata = bdata          # replaced basic-data values, or None
        self.borrow = list(borrow)  # (donor scenario, file name) to copy in when missing
        self.extra = list(extra)    # options added to the scenario's own
        self.stdin = stdin          # text fed on standard input, or None

    @property
    def name(self):
        return f"{self.scenario}:{self.label}:{' '.join(self.extra)}"


def scenario_names():
    return sorted(p.parent.name for p in EXAMPLES.glob("*/input"))


def scenario_args(name):
    """The scenario's own options, as scripts/example-args.sh reads them."""
    args = EXAMPLES / name / "args"
    if not args.exists():
        return [f"-N{name}"]
    return [l for l in args.read_text().splitlines() if l]


def bdata_file(name):
    files = list((EXAMPLES / name / "input" / "dat").glob("*BData.dat"))
    if len(files) != 1:
        raise SystemExit(f"sweep: {name} has {len(files)} basic-data files")
    return files[0]


def read_tokens(path):
    return path.read_text().split()


def with_spin_up(tokens, rounds):
    """Basic-data tokens with the dynamics block switched on and `rounds`
    spin-up rounds; a block already present keeps its other values."""
    t = list(tokens)
    dbg = positions(tokens)["DBG_INFOS"]
    if int(t[dbg]) > 0:
        t[dbg + 1] = str(rounds)
        return t
    # the block: rounds, six dynamics switches, the delay switch, the soil
    # and inflow switches, the minimum objective value and no MILP to save
    block = [str(rounds)] + ["0"] * 8 + ["0.0", "0"]
    t[dbg] = "1"
    return t[:dbg + 1] + block + t[dbg + 1:]


def switch_variants(name, tokens):
    """One-at-a-time changes of the model switches from the scenario's own."""
    variants = []
    pos = positions(tokens)

    def add(label, **changes):
        t = list(tokens)
        borrow = []
        for key, value in changes.items():
            t[pos[key]] = str(value)
            for (k, v), (donor, names) in DONORS.items():
                if k == key and (v == value or (key == "POLICY_MDL" and value & v)):
                    borrow += [(donor, n) for n in names]
        if t != tokens:
            variants.append((label, t, borrow))

    for v in range(5):
        add(f"LANDM_MDL={v}", LANDM_MDL=v)
    for v in range(4):
        add(f"CROPG_MDL={v}", CROPG_MDL=v)
    for irr in (0, 1):
        for hydro in (0, 1, 2):
            add(f"IRRIGATION={irr},HYDRO_MDL={hydro}", IRRIGATION=irr, HYDRO_MDL=hydro)
    for v in (0, 1):
        add(f"LIVST_MDL={v}", LIVST_MDL=v)
        add(f"PERMC_MDL={v}", PERMC_MDL=v)
        add(f"CONS_MDL={v}", CONS_MDL=v)
        add(f"PRODUCER_ORGANIZATION={v}", PRODUCER_ORGANIZATION=v)
    for v in (0, 1, 2, 4, 7):
        add(f"POLICY_MDL={v}", POLICY_MDL=v)
    variants.append(("spin-up=2", with_spin_up(tokens, 2), []))
    return variants


def all_runs(quick):
    runs = []
    for name in scenario_names():
        tokens = read_tokens(bdata_file(name))
        for engine in ENGINES:
            for seed in SEEDS:
                runs.append(Run(name, "base", extra=[engine, seed]))
        if quick:
            continue
        for label, t, borrow in switch_variants(name, tokens):
            for engine in ENGINES:
                for seed in SEEDS:
                    runs.append(Run(name, label, bdata=t, extra=[engine, seed], borrow=borrow))
        for flag in TEST_FLAGS:
            runs.append(Run(name, "flag", extra=["-J2", f"-T{flag}"]))
    # every map export on every scenario, so that a scenario whose inputs
    # cannot serve an export is found; the CI subset asks for one export of
    # each kind (a plain map, the land-use map of the crop models, a monthly
    # crop-water map)
    for name in scenario_names():
        ids = EXPORT_IDS if not quick else [0, 22, 47]
        for export in ids:
            runs.append(Run(name, "export", extra=["-J2", f"-A{export}"]))
    # a generated region of two catchments, each of several sectors
    name = "two-catchments-small" if quick else "two-catchments"
    for engine in ENGINES:
        runs.append(Run(name, "base", extra=[engine, "-S1"], generated=GENERATED[name]))
    # farm households with the advanced consumption model, generated from
    # valley by scripts/make-consumption.py (no reference scenario has its
    # inputs), so that the checker's consumption rules run on households
    for engine in ENGINES:
        runs.append(Run("consumption", "base", extra=[engine, "-S1"], generated="consumption"))
    # specified early ends
    runs.append(Run("valley", "early", extra=["-J2", "-Y2"]))
    runs.append(Run("valley", "early", extra=["-J2", "-Y0"]))
    runs.append(Run("valley", "early", extra=["-J2", "-T3"], stdin="\nx\n"))
    runs.append(Run("valley", "early", extra=["-J2", "-T76"]))
    return runs


class ExpectedStop:
    """A message the program is meant to stop (or end) with, why, and the
    runs it is expected for (a regular expression on the run's name, e.g.
    its changed switch; None: any run)."""

    def __init__(self, pattern, reason, runs=None):
        self.pattern = re.compile(pattern)
        self.reason = reason
        self.runs = re.compile(runs) if runs else None

    def matches(self, run, text):
        if self.runs is not None and (run is None or not self.runs.search(run.name)):
            return False
        return bool(self.pattern.search(text))


def load_expected_stops(path=EXPECTED_STOPS):
    """The lines of a stops file: a pattern, a tab, the reason, and
    optionally a tab and "runs: " with the pattern of the runs it is meant
    for."""
    stops = []
    for line in path.read_text().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        runs = None
        if len(fields) > 2 and fields[-1].startswith("runs: "):
            runs = fields.pop()[len("runs: "):]
        reason = "\t".join(fields[1:]).strip()
        if not reason:
            raise SystemExit(f"{path.name}: the line '{line}' gives no reason after a tab: "
                             f"say which stop it is")
        stops.append(ExpectedStop(fields[0], reason, runs))
    return stops


def prepare(run, workdir):
    """Copies the scenario when its basic data change; returns the command
    line without the program."""
    src = EXAMPLES / run.scenario
    indir = src
    if run.generated is not None:
        indir = workdir / "scenario"
        script, function = (MAKE_CONSUMPTION, "make_consumption") if run.generated == "consumption" \
            else (MAKE_REGION, "make_region")
        loader = importlib.util.spec_from_file_location(function, script)
        module = importlib.util.module_from_spec(loader)
        loader.loader.exec_module(module)
        args = () if run.generated == "consumption" else run.generated
        getattr(module, function)(indir, *args)
        src = indir
    if run.bdata is not None:
        indir = workdir / "scenario"
        shutil.copytree(src, indir, ignore=shutil.ignore_patterns("output", "temp"))
        bdata_file_in = next((indir / "input" / "dat").glob("*BData.dat"))
        bdata_file_in.write_text(" ".join(run.bdata) + "\n")
        for donor, fname in run.borrow:
            target = indir / "input" / "dat" / fname
            source = EXAMPLES / donor / "input" / "dat" / fname
            if not target.exists() and source.exists():
                shutil.copyfile(source, target)
    args = ["-Nvalley"] if run.generated is not None else scenario_args(run.scenario)
    args += [f"-I{indir}", f"-O{workdir / 'out'}"]
    for opt, fname in (("-c", "cbc.opt"), ("-s", "symphony.opt")):
        if (src / "solver" / fname).exists():
            args.append(f"{opt}{src / 'solver' / fname}")
    return args + run.extra


SANITIZER = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer")
CRASH_TEXT = re.compile(r"terminate called|uncaught exception|Segmentation fault|Aborted")


def last_message(text):
    """The last line that reads as an error: the one the run stopped with."""
    for line in reversed(text.splitlines()):
        if re.search(r"Error|ERROR|error|Cannot|cannot|not defined", line):
            return line.strip()
    lines = [l.strip() for l in text.splitlines() if l.strip()]
    return lines[-1] if lines else ""


# What names the cause of a refusal: an input file (a path or a file name with
# its extension), or a switch (a basic-data key such as LANDM_MDL or a
# command-line option such as -J2). The log's line saying which file was
# being read counts only for the message of a failed read (whose cause is a
# value of that file); any other message must name its cause itself.
FILE_NAMED = re.compile(r"[\w./@-]+\.(?:dat|txt|opt|tst|asc|out)\b")
SWITCH_NAMED = re.compile(r"\b(?:[A-Z]+_MDL|IRRIGATION|WITH_IRRIGATION|PRODUCER_ORGANIZATION|"
                          r"NUM_[A-Z_]+|DYNAMICS_OFF_[A-Z]+|TYPEN|NUMBER_NRU|"
                          r"TYPE_NRU_ASSIGN|PLOTSIZE)\b|(?<![\w-])-[A-Za-z]\d*\b")
READING = re.compile(r"^The stop came while reading (.*) \(values read so far: \d+\)\.$", re.M)
SCAN_FAILURE = re.compile(r"Error\[-?\d+\] when scanning input file\s*\nCheck input variable\[-?\d+\]"
                          r"\s*\nError when reading: ")


def error_text(out, err, log):
    """The run's error message: the log's last entry, the one the run
    stopped with (what follows the log's last period line; the entries
    before it, information on earlier steps, name other files) with the
    log's line saying which file was being read, and the error screen, or
    the whole screen when nothing was logged."""
    if log.strip():
        lines = [l for l in log.splitlines() if not l.startswith("Simulation:")]
        periods = [i for i, l in enumerate(lines) if re.match(r"^Period:-?\d+\s*$", l)]
        reading = [l for l in lines if READING.match(l)]
        if periods:
            lines = lines[periods[-1] + 1:]
        # (the line saying which file was being read comes before the
        # period line of a failed read's message)
        return "\n".join(reading[-1:] + [l for l in lines if not READING.match(l)]) + "\n" + err
    return err + "\n" + out


def refusal_names_its_cause(text, refusals):
    """(whether a refusal's message names a file or a switch or is listed,
    what it names)."""
    message = READING.sub("", text)
    m = FILE_NAMED.search(message) or SWITCH_NAMED.search(message)
    if m:
        return True, m.group(0)
    reading = READING.search(text)
    if reading and SCAN_FAILURE.search(message):
        return True, reading.group(1)
    for refusal in refusals:
        if refusal.pattern.search(message):
            return True, refusal.reason
    return False, ""


def classify(run, rc, out, err, log, stops, refusals=()):
    text = out + "\n" + err + "\n" + log
    if rc is None:
        return "HANG", ""
    if SANITIZER.search(err):
        return "CRASH", SANITIZER.search(err).group(0)
    if rc < 0 or rc >= 128 or CRASH_TEXT.search(err):
        return "CRASH", f"status {rc}"
    after_setup = "Initialization   0 --" in out or "Initialization  " in out
    if rc == 0:
        if re.search(r"^Simulation experiment\[.*\] completed", text, re.M):
            return "completed", ""
        for stop in stops:
            if stop.matches(run, text):
                return "ended-early", stop.reason
        return "ended-early?", last_message(text)
    message = last_message(out + "\n" + err)
    if not message and not log.strip():
        return "SILENT", f"status {rc}"
    if not after_setup:
        if run.bdata is None:
            for stop in stops:
                if stop.matches(run, text):
                    return "specified-stop", stop.reason
            return "REFUSED", message
        named, reason = refusal_names_its_cause(error_text(out, err, log), refusals)
        return ("refused", f"{message} [{reason}]") if named else ("UNNAMED-REFUSAL", message)
    for stop in stops:
        if stop.matches(run, text):
            return "specified-stop", stop.reason
    return "FATAL", message


VOLATILE_FILES = re.compile(r"timing|Timing")
CLOCK = re.compile(r"\b\d{1,2}:\d{2}:\d{2}\b|\b(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun) (?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\b[^\n]*"
                   r"|\b\d+(?:\.\d+)? ?(?:s|sec|seconds|ms)\b")


def digest_of(workdir, rc, out, err):
    """One line per output of a run: standard output, standard error, the exit
    status and every file the run wrote, each as a hash of its text with the
    run's own folder name and clock readings taken out."""
    def norm(data):
        text = data.replace(str(workdir).encode(), b"<run>").replace(str(ROOT).encode(), b"<checkout>")
        return CLOCK.sub("<clock>", text.decode("latin-1")).encode("latin-1")
    lines = [f"status {rc}",
             f"stdout {hashlib.sha256(norm(out.encode())).hexdigest()}",
             f"stderr {hashlib.sha256(norm(err.encode())).hexdigest()}"]
    for path in sorted(p for p in workdir.rglob("*") if p.is_file()):
        rel = path.relative_to(workdir).as_posix()
        if VOLATILE_FILES.search(rel):
            lines.append(f"{rel} (not compared)")
            continue
        lines.append(f"{rel} {hashlib.sha256(norm(path.read_bytes())).hexdigest()}")
    return lines


# With --check every run also writes the side files the checker's rules read:
# the basic-data echo (test flag 1) and the farms' income statements (test
# flag 70). Both only write files and print; the tables stay the same.
CHECK_FLAGS = ["-T1", "-T70"]


def execute(run, tevra, timeout, check, stops, keep, digest=False, refusals=()):
    workdir = Path(tempfile.mkdtemp(prefix="sweep-", dir=keep or None))
    try:
        args = prepare(run, workdir)
        if check and run.label != "early":   # (the early ends match their last words)
            args += [f for f in CHECK_FLAGS if f not in args]
        try:
            proc = subprocess.run([tevra] + args, input=(run.stdin or "").encode(),
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  timeout=timeout, cwd=workdir)
            rc, out, err = proc.returncode, proc.stdout.decode(errors="replace"), \
                proc.stderr.decode(errors="replace")
        except subprocess.TimeoutExpired:
            rc, out, err = None, "", ""
        logs = list((workdir / "out").glob("*.err"))
        log = logs[0].read_text(errors="replace") if logs else ""
        outcome, detail = classify(run, rc, out, err, log, stops, refusals)
        hashes = digest_of(workdir, rc, out, err) if digest else []
        if outcome == "completed" and check:
            res = subprocess.run([sys.executable, str(CHECKER), str(workdir / "out")],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if res.returncode != 0:
                outcome = "IDENTITY"
                detail = res.stdout.decode(errors="replace").strip().splitlines()[0]
        return run, outcome, detail, hashes
    finally:
        if not keep:
            shutil.rmtree(workdir, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tevra", default=str(ROOT / "build" / "tevra"))
    ap.add_argument("--quick", action="store_true", help="the CI subset")
    ap.add_argument("--list", action="store_true", help="print the runs only")
    ap.add_argument("--filter", default="", help="run only names containing this text")
    ap.add_argument("-j", "--jobs", type=int, default=min(6, os.cpu_count() or 1))
    ap.add_argument("--timeout", type=float, default=120.0)
    ap.add_argument("--check", action="store_true",
                    help="check every completed run's tables with check-outputs.py")
    ap.add_argument("--keep", default="", help="keep run folders under this directory")
    ap.add_argument("--details", action="store_true", help="list every run's outcome")
    ap.add_argument("--digest", default="",
                    help="write a hash of every run's outputs to this file, for comparing two builds")
    a = ap.parse_args()

    a.tevra = str(Path(a.tevra).resolve())
    runs = [r for r in all_runs(a.quick) if a.filter in r.name]
    if a.list:
        for r in runs:
            print(r.name)
        return 0
    stops = load_expected_stops()
    refusals = load_expected_stops(EXPECTED_REFUSALS)
    if a.keep:
        Path(a.keep).mkdir(parents=True, exist_ok=True)
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futures = [pool.submit(execute, r, a.tevra, a.timeout, a.check, stops, a.keep,
                               bool(a.digest), refusals)
                   for r in runs]
        for f in concurrent.futures.as_completed(futures):
            results.append(f.result())
    results.sort(key=lambda x: x[0].name)
    if a.digest:
        with open(a.digest, "w", encoding="utf-8") as f:
            for run, outcome, _, hashes in results:
                f.write(f"== {run.name} {outcome}\n")
                for line in hashes:
                    f.write(f"   {line}\n")

    failing = {"FATAL", "REFUSED", "SILENT", "CRASH", "HANG", "IDENTITY", "ended-early?", "UNNAMED-REFUSAL"}
    counts = {}
    for run, outcome, detail, _ in results:
        counts[outcome] = counts.get(outcome, 0) + 1
        if a.details or outcome in failing or outcome == "refused":
            print(f"{outcome:15s} {run.name}  {detail}")
    print()
    print(f"{'outcome':15s} runs")
    for outcome in sorted(counts):
        print(f"{outcome:15s} {counts[outcome]}")
    print(f"{'total':15s} {len(results)}")
    return 1 if any(o in failing for _, o, _, _ in results) else 0


if __name__ == "__main__":
    sys.exit(main())
