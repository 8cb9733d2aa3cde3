#!/usr/bin/env python3
"""Whole-program damage test: runs tevra on damaged copies of the reference
scenarios of examples/ and classifies every run.

Each input file of each scenario (input/ and solver/) is damaged in turn:
missing, empty, truncated, cut in the middle of a number, a number replaced
by -1, 0, 1e300, nan, a word, a huge integer, the int limits and the numbers
just beyond them (2147483647, 2147483648, -2147483649) or the largest double
and its negative, a number written with a decimal comma or with a semicolon
glued to it, a count one more or one less
than the records that follow, a number split in two, two numbers joined, a
line or a multi-line record deleted or duplicated, a wrong grid header, very
long lines and tokens, a line of 10^5 values or of 10^6 characters, Windows
line ends, a byte-order mark, UTF-16, NUL and binary bytes, the file replaced
by a device (/dev/zero) or by a pipe (FIFO) that a writer serves; and the
command line is damaged (values that cannot be meant, missing files, devices,
unknown options); every number of the MILP templates of two scenarios
(valley and irrigated) replaced in turn by +-1.7976931348623157e308, 1e200
and 1e25 (the MILP-template sweep, kinds milp-numberN-...; a sample leaves
it out unless --milp-sweep adds it whole); values are changed to ones that still read but cannot mean
what they say (a month 13, a share above 1, a negative price), or so that two
files contradict each other (a sector without cells on its map, a water right
of a farm that is no agent, a river year without a record); and the
environment of undamaged scenarios is damaged (a hangup, with and without
nohup's ignored SIGHUP; standard output into a pipe whose reader is gone;
limits of file size, descriptors and address space). Every run gets standard
input at its end, a time limit and its own
directory; its outcome is one of

  clean-error        status 1 with a fatal entry in the error log
  screen-stop        status 1, the message on the screen only (a stop whose
                     channel is the screen, or a key wait that ends the run)
  unchanged          status 0, result files byte for byte as undamaged
  changed-logged     status 0, changed results, a new entry in the error log
  changed-keywait    status 0, changed results, a key-wait prompt on the
                     screen that the undamaged run does not show
  changed-silent     status 0, changed results and nothing said (for review)
  crash              ended by a signal or with a status other than 0 and 1
  sanitizer          an AddressSanitizer / UndefinedBehaviorSanitizer report
  hang               still running at the time limit

The run fails (status 1) on crashes, sanitizer reports and hangs that are not
listed in the known-findings file; changed-silent runs are listed for review,
except those matched by the expected-changes file (scripts/damage-expected-
changes.txt): damages that leave a valid input whose other results are right,
so that a run lists only the changed-silent runs nobody has reviewed yet.

  python3 scripts/damage.py --tevra build/tevra                 # full set
  python3 scripts/damage.py --tevra build-asan/tevra --sample 150 --jobs 8
  python3 scripts/damage.py --tevra build/tevra --match milp-number   # the sweep alone
  python3 scripts/damage.py --list | head                       # the cases

Outcomes of every run go to --report (default damage-report.tsv).
"""

import argparse
import concurrent.futures
import fnmatch
import hashlib
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = os.path.join(ROOT, "examples")

NUMBER = re.compile(rb"(?<![\w.+-])[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?(?![\w.])")
NUMBER_REPLACEMENTS = [
    ("m1", b"-1"),
    ("zero", b"0"),
    ("1e300", b"1e300"),
    ("nan", b"nan"),
    ("word", b"abc"),
    ("hugeint", b"99999999999999999999"),
    # The int limits and just beyond them, and the largest double and its
    # negative: values that still read but that the arithmetic of a count,
    # an index or a sum may not hold.
    ("intmax", b"2147483647"),
    ("intmax-plus1", b"2147483648"),
    ("intmin-minus1", b"-2147483649"),
    ("dblmax", b"1.7976931348623157e308"),
    ("dblmax-neg", b"-1.7976931348623157e308"),
]
# A number with characters glued to it, as a user's locale or a slip makes
# it: a decimal comma (the point made a comma, ",5" added to a whole number)
# and a separator right after the number. Each is one word that is no
# number; a reader must refuse it, not read the number and blame the rest
# on the next value.
GLUED_REPLACEMENTS = [
    ("decimal-comma", lambda text: text.replace(b".", b",", 1) if b"." in text else text + b",5"),
    ("trailing-semicolon", lambda text: text + b";"),
]
# The MILP-template sweep: every number of the MILP template files of these
# scenarios replaced in turn by each of these values (numbers a solver takes
# as infinite or cannot take at all, put where a bound, a coefficient or a
# count was).
MILP_SWEEP_SCENARIOS = ("valley", "irrigated")
MILP_SWEEP_FILES = "input/dat/*MILP*.dat"
MILP_SWEEP_REPLACEMENTS = [
    ("dblmax", b"1.7976931348623157e308"),
    ("dblmax-neg", b"-1.7976931348623157e308"),
    ("1e200", b"1e200"),
    ("1e25", b"1e25"),
]
KEY_WAIT = re.compile(r"hit return|hit any key|press (?:any|a|the)? ?key|press return|press enter|return to continue",
                      re.IGNORECASE)
SANITIZER = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|"
                       r"ERROR: UndefinedBehaviorSanitizer|SUMMARY: (?:Address|UndefinedBehavior)Sanitizer")
NAN_IN_TABLE = re.compile(rb"(?<![A-Za-z_])(?:-?nan|-?inf)(?![A-Za-z_])", re.IGNORECASE)
GRID_KEYS = (b"ncols", b"nrows", b"xllcorner", b"yllcorner", b"cellsize", b"nodata_value")


# ----------------------------------------------------------------- scenarios

def read_args(name):
    path = os.path.join(EXAMPLES, name, "args")
    if not os.path.exists(path):
        return ["-N" + name]
    with open(path) as f:
        return [line.strip() for line in f if line.strip()]


def scenario_names():
    return sorted(n for n in os.listdir(EXAMPLES)
                  if os.path.isdir(os.path.join(EXAMPLES, n, "input")))


def input_files(name):
    """Files of the scenario that tevra reads, relative to its folder."""
    base = os.path.join(EXAMPLES, name)
    out = []
    for sub in ("input", "solver"):
        for dirpath, _, files in os.walk(os.path.join(base, sub)):
            for f in files:
                out.append(os.path.relpath(os.path.join(dirpath, f), base))
    return sorted(out)


def command_line(name, scenario_dir, out_dir):
    """tevra's arguments (without the program) for a scenario copied to
    scenario_dir, writing into out_dir (both relative to the run's folder)."""
    args = read_args(name) + ["-I" + scenario_dir, "-O" + out_dir]
    for opt, f in (("-c", "cbc.opt"), ("-s", "symphony.opt")):
        if os.path.exists(os.path.join(EXAMPLES, name, "solver", f)):
            args.append(opt + scenario_dir + "/solver/" + f)
    return args


# ------------------------------------------------------------------- damages

def spread(count, most):
    """Up to `most` indices of range(count): the first three and the rest
    spread evenly, the last included."""
    if count <= 0:
        return []
    picked = set(range(min(3, count)))
    rest = most - len(picked)
    if rest > 0 and count > 3:
        for k in range(rest):
            picked.add(3 + (count - 4) * k // max(1, rest - 1) if rest > 1 else count - 1)
    return sorted(i for i in picked if i < count)


def is_grid(data):
    return data.lstrip().lower().startswith(b"ncols")


def replace_number(data, match, new):
    return data[:match.start()] + new + data[match.end():]


WHOLE = re.compile(rb"^[-+]?\d+$")
# Stand-ins for the file itself: not content but what the path names.
DEVICE = "/dev/zero"
FIFO = object()


def count_candidates(data, numbers):
    """Numbers that count the records after them: whole numbers alone on
    their line, and the file's first number when it is whole; the first
    three of them (counts stand before what they count)."""
    out = []
    for i, m in enumerate(numbers):
        if not WHOLE.match(m.group(0)):
            continue
        start = data.rfind(b"\n", 0, m.start()) + 1
        end = data.find(b"\n", m.end())
        line = data[start:len(data) if end < 0 else end]
        if line.strip() == m.group(0) or i == 0:
            out.append(i)
        if len(out) == 3:
            break
    return out


def record_block(lines):
    """(first line, lines per record) of the first stretch of multi-line
    records: the smallest period of 2 to 8 lines over which the lines' shapes
    (how many words, which are numbers) repeat at least twice; None when the
    file has no such stretch."""
    def shape(line):
        return tuple(bool(NUMBER.fullmatch(w)) for w in line.split())
    shapes = [shape(l) for l in lines]
    for period in range(2, 9):
        for start in range(0, len(lines) - 2 * period + 1):
            block = shapes[start:start + period]
            if len(set(block)) < 2 or not all(block):
                continue
            if shapes[start + period:start + 2 * period] == block:
                return start, period
    return None


def file_damages(data, numbers_per_file=8, lines_per_file=5):
    """(kind, new content; None for a missing file, DEVICE or FIFO for a file
    replaced by one) for one file."""
    out = [("missing", None), ("empty", b""), ("device", DEVICE), ("fifo", FIFO)]
    if len(data) > 1:
        out.append(("truncated-half", data[:len(data) // 2]))
    first_end = data.find(b"\n")
    if 0 < first_end < len(data) - 1:
        out.append(("truncated-after-line-1", data[:first_end + 1]))
    if len(data) > 2 and data.endswith(b"\n"):
        out.append(("no-final-line-end", data[:-1]))
    numbers = list(NUMBER.finditer(data))
    for i in spread(len(numbers), numbers_per_file):
        for tag, new in NUMBER_REPLACEMENTS:
            out.append(("number%d-%s" % (i, tag), replace_number(data, numbers[i], new)))
        for tag, glue in GLUED_REPLACEMENTS:
            out.append(("number%d-%s" % (i, tag), replace_number(data, numbers[i], glue(numbers[i].group(0)))))
    for i in count_candidates(data, numbers):
        value = int(numbers[i].group(0))
        out.append(("count%d-plus1" % i, replace_number(data, numbers[i], str(value + 1).encode())))
        out.append(("count%d-minus1" % i, replace_number(data, numbers[i], str(value - 1).encode())))
    long_numbers = [m for m in numbers if len(m.group(0)) >= 2]
    for tag, m in (("mid", long_numbers[len(long_numbers) // 2] if long_numbers else None),
                   ("last", long_numbers[-1] if long_numbers else None)):
        if m is None:
            continue
        text = m.group(0)
        out.append(("split-number-%s" % tag, replace_number(data, m, text[:len(text) // 2] + b" " + text[len(text) // 2:])))
        out.append(("cut-in-number-%s" % tag, data[:m.start() + len(text) // 2]))
    joinable = [i for i in range(len(numbers) - 1)
                if data[numbers[i].end():numbers[i + 1].start()].strip(b" \t") == b""
                and numbers[i].end() < numbers[i + 1].start()]
    for tag, i in (("first", joinable[0] if joinable else None),
                   ("mid", joinable[len(joinable) // 2] if len(joinable) > 1 else None)):
        if i is not None:
            out.append(("joined-numbers-%s" % tag, data[:numbers[i].end()] + data[numbers[i + 1].start():]))
    if numbers:
        mid = numbers[len(numbers) // 2]
        out.append(("long-token", replace_number(data, mid, b"7" * 70000)))
        out.append(("long-word", replace_number(data, mid, b"x" * 70000)))
        out.append(("nul-in-number", replace_number(data, mid, mid.group(0)[:1] + b"\0" + mid.group(0)[1:])))
    lines = data.splitlines(keepends=True)
    for i in spread(len(lines), lines_per_file):
        out.append(("line%d-deleted" % i, b"".join(lines[:i] + lines[i + 1:])))
        out.append(("line%d-doubled" % i, b"".join(lines[:i + 1] + lines[i:])))
    block = record_block(lines)
    if block:
        first, period = block
        out.append(("record-dropped", b"".join(lines[:first] + lines[first + period:])))
        out.append(("record-doubled", b"".join(lines[:first + period] + lines[first:])))
    if lines:
        out.append(("long-line", lines[0].rstrip(b"\r\n") + b" " + b"0 " * 100000 + b"\n" + b"".join(lines[1:])))
        half = len(lines) // 2
        out.append(("line-of-1e5-values", b"".join(lines[:half]) + b"1 " * 100000 + b"\n" + b"".join(lines[half:])))
        body = data if data.endswith(b"\n") else data + b"\n"
        out.append(("line-of-1e6-chars", body + b"x" * 1000000 + b"\n"))
    out.append(("crlf", data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")))
    out.append(("bom", b"\xef\xbb\xbf" + data))
    out.append(("nul-bytes", data[:len(data) // 2] + b"\0\0\0\0" + data[len(data) // 2:]))
    out.append(("binary-bytes", data[:len(data) // 2] + bytes(range(256)) + data[len(data) // 2:]))
    out.append(("utf16", data.decode("latin-1").encode("utf-16")))
    out.append(("utf16-no-mark", data.decode("latin-1").encode("utf-16-le")))
    if is_grid(data):
        out.extend(grid_damages(data))
    return out


# Values that still read but cannot mean what they say, and files that
# contradict each other: per file (the end of its name) the kind, the line
# and word (from 0) of the value and the value put there; a callable value
# gets the file's lines (lists of words) and gives the value. A file whose
# line or word is missing gets no case of that kind.
MEANING_DAMAGES = [
    ("TimeHandler.dat", "meaning-start-month", 0, 1, "13"),
    ("TimeHandler.dat", "meaning-start-day", 0, 2, "32"),
    ("TimeHandler.dat", "meaning-stop-month", 1, 1, "0"),
    ("TimeHandler.dat", "meaning-stop-day", 1, 2, "0"),
    ("TimeHandler.dat", "meaning-irrigation-start-month", 5, 0, "0"),
    ("TimeHandler.dat", "meaning-irrigation-stop-month", 6, 0, "13"),
    ("BData.dat", "meaning-maxloop", 0, 6, "0"),
    ("BData.dat", "meaning-share-demand-met", 0, 7, "1.5"),
    ("BData.dat", "meaning-maximum-age", 3, 1, lambda lines: str(int(lines[3][2]) - 1)),
    ("BData.dat", "meaning-lambda", 3, 5, "1.5"),
    ("BData.dat", "meaning-reserve", 3, 9, "-50"),
    ("BData.dat", "meaning-distance-costs", 2, 1, "-0.1"),
    ("BData.dat", "meaning-currency", 3, 11, "0"),
    ("Region.dat", "meaning-canal-efficiency", 3, 7, "1.2"),
    ("Region.dat", "meaning-sector-water-right-share", 3, 11, "1.4"),
    ("ActualWaterRights0.dat", "meaning-farm-water-right-share", 0, 4, "1.6"),
    ("CropWat.dat", "meaning-crop-coefficient", 1, 11, "3.1"),
    ("Network0.dat", "meaning-purchase-price", 2, 0, "-60000"),
    ("Network0.dat", "meaning-object-equity-share", 4, 1, "1.3"),
    ("Network0.dat", "meaning-object-interest-rate", 4, 2, "1.5"),
    ("Segment0_0.dat", "meaning-network-threshold", 0, 0, "-0.1"),
    ("Segment0_0.dat", "meaning-interest-rate-long", 2, 0, "-1.5"),
    ("Segment0_0.dat", "meaning-interest-rate-short", 2, 1, "1.5"),
    ("Segment0_0.dat", "meaning-interest-rate-deposits", 2, 2, "1.5"),
    ("Segment0_0.dat", "meaning-segment-equity-share", 2, 3, "1.3"),
    ("Segment0_0.dat", "meaning-sunk-costs", 3, 1, "-5"),
    ("Clu0_0.dat", "meaning-sex-age-lottery-share", 2, 4, "150"),
    ("Clu0_0.dat", "meaning-asset-lottery-share", 5, 3, "150"),
    ("Clu0_0.dat", "meaning-fix-cost", -1, 0, "1 0 100 -5"),
    ("Pop0.dat", "meaning-probability-of-dying", 8, 0, "-0.01"),
    ("Market0.dat", "meaning-sales-price", 2, 0, "-100"),
    ("Market0.dat", "meaning-minimum-consumption", -1, 1, "-100"),
    ("NirtIrrigationMethods0.dat", "meaning-method-share", 1, 1, "-0.05"),
    ("NirtSurfaceRunoff0.dat", "meaning-routing-column", 2, 0, "1.3"),
    ("NirtLateralFlows0.dat", "meaning-routing-column", 2, 1, "1.5"),
    ("ExistingRentalContracts0.dat", "meaning-rent", 0, 5, "-150"),
    ("InfrastructureProjects0.dat", "meaning-project-cost", 1, 5, "-6000"),
    ("InfrastructureProjects0.dat", "meaning-project-share", 1, 6, "1.5"),
    ("PCrops.dat", "meaning-permanent-crop-price", 2, 0, "-1500"),
    ("Livest.dat", "meaning-livestock-price", 3, 1, "-400"),
    # A no-data value equal to the sector ID of the first cell: that sector
    # has no cell on the map.
    ("CatchMap00Sector.txt", "contradiction-sector-without-cells", 5, 1, lambda lines: lines[6][0]),
    ("ActualWaterRights0.dat", "contradiction-right-of-no-agent", 0, 2, "99"),
    # The second year given again as the first: the second replaces the
    # first, and the second year has no record.
    ("RiverFlows_FullTimeSeries0.dat", "contradiction-river-year-missing", 2, 1, lambda lines: lines[1][1]),
]


def milp_sweep(name, rel):
    """True when the file is a MILP template of a scenario of the sweep."""
    return name in MILP_SWEEP_SCENARIOS and fnmatch.fnmatchcase(rel, MILP_SWEEP_FILES)


def milp_sweep_damages(name, rel, data):
    """(kind, new content) of the MILP-template sweep for one file: every
    number of it replaced by each value of the sweep."""
    if not milp_sweep(name, rel):
        return []
    out = []
    for i, m in enumerate(NUMBER.finditer(data)):
        for tag, new in MILP_SWEEP_REPLACEMENTS:
            out.append(("milp-number%d-%s" % (i, tag), replace_number(data, m, new)))
    return out


def is_milp_sweep_case(case):
    return case[3].startswith("milp-number")


def meaning_damages(rel, data):
    """(kind, new content) of the values outside their meaning and the
    contradicting files for one file (rel: its path in the scenario)."""
    out = []
    text = data.decode("latin-1")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    words = [l.split() for l in lines]
    for suffix, kind, line, word, value in MEANING_DAMAGES:
        if not rel.endswith(suffix):
            continue
        i = line if line >= 0 else len(lines) + line
        if not 0 <= i < len(lines) or word >= len(words[i]):
            continue
        try:
            new_value = value(words) if callable(value) else value
        except (IndexError, ValueError):
            continue
        changed_words = list(words[i])
        changed_words[word] = new_value
        new_lines = list(lines)
        new_lines[i] = " ".join(changed_words)
        out.append((kind, ("\n".join(new_lines) + "\n").encode("latin-1")))
    return out


def grid_damages(data):
    lines = data.splitlines(keepends=True)
    header = {}
    for i, line in enumerate(lines[:6]):
        words = line.split()
        if len(words) >= 2 and words[0].lower() in GRID_KEYS:
            header[words[0].lower()] = (i, words[0], words[1])

    def with_value(key, value):
        i, word, _ = header[key]
        new = list(lines)
        new[i] = word + b" " + value + b"\n"
        return b"".join(new)

    out = []
    if b"ncols" in header:
        n = int(header[b"ncols"][2])
        out += [("grid-ncols-plus1", with_value(b"ncols", str(n + 1).encode())),
                ("grid-ncols-minus1", with_value(b"ncols", str(n - 1).encode())),
                ("grid-ncols-0", with_value(b"ncols", b"0")),
                ("grid-ncols-huge", with_value(b"ncols", b"2147483647"))]
    if b"nrows" in header:
        n = int(header[b"nrows"][2])
        out += [("grid-nrows-plus1", with_value(b"nrows", str(n + 1).encode())),
                ("grid-nrows-minus1", with_value(b"nrows", str(n - 1).encode())),
                ("grid-nrows-m1", with_value(b"nrows", b"-1"))]
    if b"cellsize" in header:
        out += [("grid-cellsize-50", with_value(b"cellsize", b"50")),
                ("grid-cellsize-0", with_value(b"cellsize", b"0"))]
    if b"xllcorner" in header:
        out.append(("grid-xllcorner-shifted", with_value(b"xllcorner", b"12345")))
    if b"nodata_value" in header:
        out.append(("grid-nodata-1", with_value(b"nodata_value", b"1")))
    if lines:
        first = lines[0].split()
        if first:
            out.append(("grid-key-misspelt", b"nclos" + lines[0][len(first[0]):] + b"".join(lines[1:])))
        out.append(("grid-header-line-deleted", b"".join(lines[1:])))
    return out


def option_damages(args, scenario_dir):
    """(kind, new argument list) for damaged command lines."""
    def replaced(letter, value):
        new = [a for a in args if not a.startswith("-" + letter)]
        return new + ["-" + letter + value]

    out = []
    for letter, values in (("Y", ["0", "-1", "nan", "99999999999"]),
                           ("S", ["-1", "abc"]),
                           ("R", ["-1", "99", "nan"]),
                           ("U", ["nan", "0", "-1", "inf", "1e300"]),
                           ("H", ["nan", "-1", "inf"]),
                           ("e", ["nan", "-1", "inf"]),
                           ("J", ["0", "1", "3", "-1"]),
                           ("T", ["100", "-1", "abc"]),
                           ("A", ["999", "-1", "nan"])):
        for v in values:
            out.append(("opt-%s%s" % (letter, v), replaced(letter, v)))
    out += [
        ("opt-c-directory", replaced("c", scenario_dir)),
        ("opt-c-missing", replaced("c", "nowhere/cbc.opt")),
        ("opt-s-directory", replaced("s", scenario_dir)),
        ("opt-s-missing", replaced("s", "nowhere/symphony.opt")),
        ("opt-c-device", replaced("c", DEVICE)),
        ("opt-s-device", replaced("s", DEVICE)),
        ("opt-E-device", args + ["-E" + DEVICE]),
        ("opt-E-missing", args + ["-Enowhere.txt"]),
        ("opt-C-missing", args + ["-Cnowhere.txt"]),
        ("opt-B-missing", args + ["-Bnowhere.txt"]),
        ("opt-Z-missing", args + ["-Znowhere.txt"]),
        ("opt-p-missing", args + ["-pnowhere.dat"]),
        ("opt-P-missing", args + ["-Pnowhere"]),
        ("opt-N-empty", replaced("N", "")),
        ("opt-N-other", replaced("N", "other")),
        ("opt-N-twice", args + [a for a in args if a.startswith("-N")]),
        ("opt-I-missing", [a for a in args if not a.startswith("-I")] + ["-Inowhere"]),
        ("opt-unknown", args + ["-Q1"]),
        ("opt-not-an-option", args + ["word"]),
        ("opt-long-value", args + ["-o" + "x" * 5000]),
        ("opt-infix-slash", args + ["-oa/b"]),
    ]
    return out


# ------------------------------------------------------- damaged environments

ENV = "env"  # the file part of an environment case: the scenario is undamaged
DESCRIPTOR_LIMITS = (5, 6, 7, 8)


def environment_damages():
    """The kinds of damaged environments, run on each scenario as it is."""
    return (["env-sighup", "env-sighup-ignored", "env-stdout-closed", "env-fsize", "env-memory"] +
            ["env-nofile%d" % n for n in DESCRIPTOR_LIMITS])


def set_limit(resource_id, value):
    """The set-up of a child that sets one limit (soft and hard)."""
    return lambda: resource.setrlimit(resource_id, (value, value))


def run_in_environment(kind, tevra, args, cwd, timeout, sanitized):
    """Runs tevra as run_tevra does, in the environment `kind` names: a
    SIGHUP at the pause after the first year (-T3), the same with SIGHUP
    ignored from the start (as under nohup), standard output into a pipe
    whose reader has gone, at most 2,000 bytes a file, a few descriptors, or
    an address space that fits the program but not its solves (searched
    upwards). The last two are not run on a sanitizer build (see main)."""
    if kind == "env-memory":
        # The first limit under which the run starts and completes; the
        # limits below it end the run before it reads its input.
        result = None
        for kib in range(20 << 10, 96 << 10, 512):
            result = run_tevra_with(tevra, args, cwd, timeout, set_limit(resource.RLIMIT_AS, kib << 10), sanitized)
            if result[0] == 0:
                break
        return result
    if kind == "env-fsize":
        return run_tevra_with(tevra, args, cwd, timeout, set_limit(resource.RLIMIT_FSIZE, 2000), sanitized)
    if kind.startswith("env-nofile"):
        count = int(kind[len("env-nofile"):])
        return run_tevra_with(tevra, args, cwd, timeout, set_limit(resource.RLIMIT_NOFILE, count), sanitized)
    if kind == "env-stdout-closed":
        reader, writer = os.pipe()
        os.close(reader)
        try:
            return run_tevra_with(tevra, args, cwd, timeout, None, sanitized, stdout=writer)
        finally:
            os.close(writer)
    if kind in ("env-sighup", "env-sighup-ignored"):
        return run_with_hangup(tevra, args, cwd, timeout, sanitized, kind == "env-sighup-ignored")
    raise KeyError(kind)


def run_tevra_with(tevra, args, cwd, timeout, preexec, sanitized, stdout=None):
    """run_tevra with a set-up of the child (a limit; after the memory limit
    of a plain build) and, when given, another standard output (the run's
    screen output is then not kept)."""
    def child():
        if not sanitized:
            limit_memory()
        if preexec:
            preexec()
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=0:allocator_may_return_null=1:abort_on_error=0"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1"
    start = time.time()
    with open(os.devnull, "rb") as stdin:
        # The sanitizer's build gets a session of its own and no memory limit
        # (its shadow memory would not fit under one).
        proc = subprocess.Popen([tevra] + args, cwd=cwd, stdin=stdin,
                                stdout=subprocess.PIPE if stdout is None else stdout, stderr=subprocess.PIPE,
                                env=env, preexec_fn=child if preexec or not sanitized else None,
                                start_new_session=sanitized)
        try:
            out, err = proc.communicate(timeout=timeout)
            status = proc.returncode
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            out, err = proc.communicate()
            status = None
    return status, (out or b"").decode("utf-8", "replace"), err.decode("utf-8", "replace"), time.time() - start


def run_with_hangup(tevra, args, cwd, timeout, sanitized, ignored):
    """The run pauses after its first year (-T3) with its input held open;
    then SIGHUP, and the input ends."""
    def child():
        if not sanitized:
            limit_memory()
        else:
            os.setsid()
        if ignored:
            signal.signal(signal.SIGHUP, signal.SIG_IGN)
    start = time.time()
    with tempfile.TemporaryFile() as out_file, tempfile.TemporaryFile() as err_file:
        proc = subprocess.Popen([tevra] + args + ["-T3"], cwd=cwd, stdin=subprocess.PIPE, stdout=out_file,
                                stderr=err_file, preexec_fn=child)
        status = None
        try:
            while time.time() - start < timeout and proc.poll() is None:
                out_file.seek(0)
                if b"press 'x' to exit" in out_file.read():
                    proc.send_signal(signal.SIGHUP)
                    break
                time.sleep(0.05)
            proc.stdin.close()
            status = proc.wait(timeout=max(1.0, timeout - (time.time() - start)))
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            status = None
        out_file.seek(0)
        err_file.seek(0)
        return (status, out_file.read().decode("utf-8", "replace"), err_file.read().decode("utf-8", "replace"),
                time.time() - start)


def all_cases(numbers_per_file=8, lines_per_file=5):
    """Every case as (id, scenario, file or None, kind); the content is made
    again when the case runs (make_case)."""
    cases = []
    for name in scenario_names():
        for rel in input_files(name):
            with open(os.path.join(EXAMPLES, name, rel), "rb") as f:
                data = f.read()
            for kind, _ in (file_damages(data, numbers_per_file, lines_per_file) + meaning_damages(rel, data) +
                            milp_sweep_damages(name, rel, data)):
                cases.append(("%s:%s:%s" % (name, rel, kind), name, rel, kind))
        for kind, _ in option_damages(command_line(name, "in", "out"), "in"):
            cases.append(("%s:cmdline:%s" % (name, kind), name, None, kind))
        for kind in environment_damages():
            cases.append(("%s:%s:%s" % (name, ENV, kind), name, ENV, kind))
    return cases


# ---------------------------------------------------------------------- runs

def copy_scenario(name, dest):
    src = os.path.join(EXAMPLES, name)
    os.makedirs(dest)
    for sub in ("input", "solver"):
        if os.path.isdir(os.path.join(src, sub)):
            shutil.copytree(os.path.join(src, sub), os.path.join(dest, sub))
    os.makedirs(os.path.join(dest, "temp"), exist_ok=True)


def limit_memory():
    os.setsid()
    gib = 8 << 30
    try:
        resource.setrlimit(resource.RLIMIT_AS, (gib, gib))
    except (ValueError, OSError):
        pass
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def run_tevra(tevra, args, cwd, timeout, sanitized):
    return run_tevra_with(tevra, args, cwd, timeout, None, sanitized)


def snapshot(out_dir):
    """Result files (name -> bytes) without the run's timings."""
    files = {}
    for dirpath, _, names in os.walk(out_dir):
        for n in names:
            if n.endswith("timings.out"):
                continue
            path = os.path.join(dirpath, n)
            try:
                with open(path, "rb") as f:
                    files[os.path.relpath(path, out_dir)] = f.read()
            except OSError:
                files[os.path.relpath(path, out_dir)] = b"<unreadable>"
    return files


def log_of(files):
    return b"".join(v for k, v in sorted(files.items()) if k.endswith(".err"))


def classify(status, out, err, files, baseline):
    if status is None:
        return "hang"
    if SANITIZER.search(err) or SANITIZER.search(out):
        return "sanitizer"
    if status < 0 or status not in (0, 1) or "terminate called" in err:
        return "crash"
    log = log_of(files)
    if status == 1:
        return "clean-error" if b"Exit program" in log else "screen-stop"
    results = {k: v for k, v in files.items() if not k.endswith(".err")}
    base_results = {k: v for k, v in baseline["files"].items() if not k.endswith(".err")}
    if results == base_results:
        return "unchanged"
    if log != log_of(baseline["files"]):
        return "changed-logged"
    if len(KEY_WAIT.findall(out)) > baseline["keywaits"]:
        return "changed-keywait"
    return "changed-silent"


class FifoServer:
    """A writer that serves a named pipe: each time a reader opens it, the
    content is written whole and the pipe closed, as often as the run opens
    the file."""

    def __init__(self, path, data):
        self.path, self.data = path, data
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while not self.stopping.is_set():
            try:
                fd = os.open(self.path, os.O_WRONLY)  # waits for a reader
            except OSError:
                return
            try:
                if not self.stopping.is_set():
                    view = memoryview(self.data)
                    while view:
                        view = view[os.write(fd, view):]
            except OSError:
                pass
            finally:
                os.close(fd)
            # Let the reader see the end of the content before a next
            # writer could join it.
            time.sleep(0.05)

    def stop(self):
        self.stopping.set()
        while self.thread.is_alive():
            try:
                fd = os.open(self.path, os.O_RDONLY | os.O_NONBLOCK)  # lets a waiting writer go
                os.close(fd)
            except OSError:
                pass
            self.thread.join(0.1)


def make_case(case, workdir):
    """Lays out the damaged scenario in workdir/in; returns tevra's args and
    the server of a pipe given as the file (None without)."""
    cid, name, rel, kind = case
    scen = os.path.join(workdir, "in")
    copy_scenario(name, scen)
    args = command_line(name, "in", "out")
    if rel == ENV:
        return args, None
    if rel is None:
        for k, new in option_damages(args, "in"):
            if k == kind:
                return new, None
        raise KeyError(cid)
    path = os.path.join(scen, rel)
    with open(path, "rb") as f:
        data = f.read()
    for k, new in file_damages(data, *CASE_SHAPE) + meaning_damages(rel, data) + milp_sweep_damages(name, rel, data):
        if k == kind:
            if new is None:
                os.remove(path)
            elif new is DEVICE:
                os.remove(path)
                os.symlink(DEVICE, path)
            elif new is FIFO:
                os.remove(path)
                os.mkfifo(path)
                return args, FifoServer(path, data)
            else:
                with open(path, "wb") as f:
                    f.write(new)
            return args, None
    raise KeyError(cid)


CASE_SHAPE = (8, 5)


def run_case(case, tevra, tmproot, timeout, sanitized, baselines):
    workdir = tempfile.mkdtemp(prefix="dmg", dir=tmproot)
    try:
        args, fifo = make_case(case, workdir)
        try:
            if case[2] == ENV:
                status, out, err, secs = run_in_environment(case[3], tevra, args, workdir, timeout, sanitized)
            else:
                status, out, err, secs = run_tevra(tevra, args, workdir, timeout, sanitized)
        finally:
            if fifo:
                fifo.stop()
        files = snapshot(os.path.join(workdir, "out"))
        outcome = classify(status, out, err, files, baselines[case[1]])
        nan = any(NAN_IN_TABLE.search(v) for k, v in files.items()
                  if not k.endswith(".err") and "/test/" not in k and not k.startswith("out/test"))
        detail = ""
        if outcome in ("crash", "sanitizer", "hang"):
            detail = first_report_line(err, out, status)
        elif outcome in ("clean-error", "screen-stop"):
            detail = last_words(err if err.strip() else out)
        return case[0], outcome, status, round(secs, 2), nan, detail
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def first_report_line(err, out, status):
    for text in (err, out):
        for line in text.splitlines():
            if SANITIZER.search(line) or "terminate called" in line or "what():" in line:
                return line.strip()[:300]
    frame = re.search(r"#\d+ 0x[0-9a-f]+ in (?!__)(\S+) (\S+)", err)
    tail = last_words(err if err.strip() else out)
    if status is not None and status < 0:
        return "signal %d: %s" % (-status, tail)
    return (frame.group(0) if frame else "") + " " + tail


def last_words(text):
    lines = [l.strip() for l in text.splitlines() if l.strip() and not l.startswith(("---", "EXITING",
             "SimName", "INDIR", "OUTDIR", "XMLDIR"))]
    return " / ".join(lines[-2:])[:300]


def make_baseline(name, tevra, tmproot, timeout, sanitized):
    workdir = tempfile.mkdtemp(prefix="base", dir=tmproot)
    try:
        copy_scenario(name, os.path.join(workdir, "in"))
        status, out, err, _ = run_tevra(tevra, command_line(name, "in", "out"), workdir, timeout, sanitized)
        if status != 0:
            sys.exit("damage.py: the undamaged scenario %s ends with status %s:\n%s" % (name, status, err[-2000:]))
        return {"files": snapshot(os.path.join(workdir, "out")), "keywaits": len(KEY_WAIT.findall(out))}
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def make_baselines(names, tevra, tmproot, timeout, sanitized, jobs):
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        runs = {n: pool.submit(make_baseline, n, tevra, tmproot, timeout, sanitized) for n in names}
        return {n: f.result() for n, f in runs.items()}


def kind_family(case):
    """The damage kind of a case without its numbers (number3-nan: numberN-nan)."""
    return re.sub(r"\d+", "N", case[3])


def sample(cases, count, every_kind=False, milp_sweep_whole=False):
    """A deterministic sample: the cases whose hashed ids come first; with
    every_kind also the first by that order of every damage kind that they
    do not include, so that each kind is run. The cases of the MILP-template
    sweep are not drawn: milp_sweep_whole adds every one of them."""
    swept = [c for c in cases if is_milp_sweep_case(c)]
    keyed = sorted((c for c in cases if not is_milp_sweep_case(c)),
                   key=lambda c: hashlib.sha256(c[0].encode()).hexdigest())
    chosen = keyed[:count]
    seen = {kind_family(c) for c in chosen}
    for c in keyed[count:] if every_kind else []:
        if kind_family(c) not in seen:
            seen.add(kind_family(c))
            chosen.append(c)
    return sorted(chosen + (swept if milp_sweep_whole else []))


def read_known(path):
    known = {}
    if path and os.path.exists(path):
        with open(path) as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    known[line.split()[0]] = line
    return known


def read_expected_changes(path):
    """(pattern, reason) pairs: a case-id pattern (shell wildcards), a tab and
    why the changed results of its runs are right."""
    out = []
    if path and os.path.exists(path):
        with open(path) as f:
            for line in f:
                line = line.rstrip("\n")
                if not line.strip() or line.lstrip().startswith("#"):
                    continue
                pattern, _, reason = line.partition("\t")
                out.append((pattern.strip(), reason.strip()))
    return out


def expected_change(case_id, expected):
    for pattern, reason in expected:
        if fnmatch.fnmatchcase(case_id, pattern):
            return reason
    return None


def unmatched_patterns(expected, case_ids):
    ids = set(case_ids)
    out = []
    for pattern, _ in expected:
        if any(ch in pattern for ch in "*?["):
            rx = re.compile(fnmatch.translate(pattern))
            if not any(rx.match(i) for i in ids):
                out.append(pattern)
        elif pattern not in ids:
            out.append(pattern)
    return out


OUTCOMES = ["clean-error", "screen-stop", "unchanged", "changed-logged", "changed-keywait",
            "changed-silent", "crash", "sanitizer", "hang"]
FAILING = ("crash", "sanitizer", "hang")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tevra", default=os.path.join(ROOT, "build", "tevra"))
    ap.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    ap.add_argument("--timeout", type=float, default=None,
                    help="seconds per run (default 60, 300 for a sanitizer build)")
    ap.add_argument("--sample", type=int, default=0, help="run only this many cases (deterministic)")
    ap.add_argument("--every-kind", action="store_true",
                    help="with --sample: add a case of every damage kind the sample lacks")
    ap.add_argument("--milp-sweep", action="store_true",
                    help="with --sample: also every case of the MILP-template sweep (every number of the MILP "
                         "templates of %s replaced by each of %s)"
                         % (" and ".join(MILP_SWEEP_SCENARIOS),
                            ", ".join(v.decode() for _, v in MILP_SWEEP_REPLACEMENTS)))
    ap.add_argument("--scenario", action="append", help="only these scenarios")
    ap.add_argument("--match", help="only cases whose id contains this text")
    ap.add_argument("--kind", action="append", help="only cases of these damage kinds (numbers written N, "
                    "as in numberN-nan)")
    ap.add_argument("--report", default="damage-report.tsv")
    ap.add_argument("--known", default=os.path.join(ROOT, "scripts", "damage-known.txt"),
                    help="file of case ids whose failing outcome is known (not counted as failures)")
    ap.add_argument("--expected-changes", default=os.path.join(ROOT, "scripts", "damage-expected-changes.txt"),
                    help="file of case-id patterns whose changed results without a log entry were reviewed "
                         "and are right (not listed for review)")
    ap.add_argument("--list", action="store_true", help="print the case ids and stop")
    ap.add_argument("--tmp", default="/dev/shm" if os.path.isdir("/dev/shm") else None)
    opts = ap.parse_args()

    cases = all_cases(*CASE_SHAPE)
    if opts.scenario:
        cases = [c for c in cases if c[1] in opts.scenario]
    if opts.match:
        cases = [c for c in cases if opts.match in c[0]]
    if opts.kind:
        cases = [c for c in cases if kind_family(c) in opts.kind]
    if opts.sample:
        cases = sample(cases, opts.sample, opts.every_kind, opts.milp_sweep)
    if opts.list:
        for c in cases:
            print(c[0])
        return 0
    tevra = os.path.abspath(opts.tevra)
    if not os.access(tevra, os.X_OK):
        sys.exit("damage.py: no program at %s" % tevra)
    sanitized = b"__asan_init" in open(tevra, "rb").read()
    if sanitized:
        # The address space of a sanitizer build cannot be limited, and
        # without descriptors its check of virtual calls (which probes memory
        # through a pipe) reports every such call.
        cases = [c for c in cases if c[3] != "env-memory" and not c[3].startswith("env-nofile")]
    timeout = opts.timeout or (300.0 if sanitized else 60.0)
    known = read_known(opts.known)
    expected = read_expected_changes(opts.expected_changes)

    tmproot = tempfile.mkdtemp(prefix="tevra-damage-", dir=opts.tmp)
    started = time.time()
    try:
        names = sorted({c[1] for c in cases})
        baselines = make_baselines(names, tevra, tmproot, timeout, sanitized, opts.jobs)
        print("damage.py: %d runs of %s (%s, %d at once, %gs limit)" %
              (len(cases), tevra, "sanitizer build" if sanitized else "plain build", opts.jobs, timeout),
              flush=True)
        results = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=opts.jobs) as pool:
            futures = [pool.submit(run_case, c, tevra, tmproot, timeout, sanitized, baselines) for c in cases]
            for n, fut in enumerate(concurrent.futures.as_completed(futures), 1):
                results.append(fut.result())
                if n % 500 == 0:
                    print("  %d/%d runs, %.0fs" % (n, len(cases), time.time() - started), flush=True)
    finally:
        shutil.rmtree(tmproot, ignore_errors=True)

    results.sort()
    with open(opts.report, "w") as f:
        f.write("case\toutcome\tstatus\tseconds\tnan_in_results\tdetail\n")
        for r in results:
            detail = r[5]
            if r[1] == "changed-silent":
                reason = expected_change(r[0], expected)
                detail = "reviewed: " + reason if reason and not r[4] else "for review"
            f.write("%s\t%s\t%s\t%s\t%s\t%s\n" % (r[0], r[1], r[2], r[3], "nan" if r[4] else "", detail))

    counts = {o: 0 for o in OUTCOMES}
    for r in results:
        counts[r[1]] += 1
    print("\noutcome            runs")
    for o in OUTCOMES:
        print("%-18s %5d" % (o, counts[o]))
    print("%-18s %5d" % ("total", len(results)))
    print("exit-0 runs with nan/inf in result tables: %d" % sum(1 for r in results if r[4] and r[2] == 0))
    print("%.0f s; every run in %s" % (time.time() - started, opts.report))

    silent = [r for r in results if r[1] == "changed-silent"]
    # A run with nan or inf in its tables is never taken as reviewed.
    reviewed = [r for r in silent if expected_change(r[0], expected) and not r[4]]
    unreviewed = [r for r in silent if r not in reviewed]
    if silent:
        print("\nchanged exit-0 runs without a log entry: %d reviewed as right (%s), %d for review"
              % (len(reviewed), os.path.basename(opts.expected_changes), len(unreviewed)))
    if unreviewed:
        print("\nchanged exit-0 runs without a log entry (for review):")
        for r in unreviewed:
            print("  " + r[0])
    stale = unmatched_patterns(expected, [c[0] for c in all_cases(*CASE_SHAPE)])
    if stale:
        print("\nlines of %s that match no case any more (review and remove them):"
              % os.path.basename(opts.expected_changes))
        for p in stale:
            print("  " + p)
    failing = [r for r in results if r[1] in FAILING]
    new = [r for r in failing if r[0] not in known]
    if failing:
        print("\ncrashes, sanitizer reports and hangs:")
        for r in failing:
            print("  %-9s %s%s  %s" % (r[1], r[0], "  (known)" if r[0] in known else "", r[5]))
    fixed = sorted(set(known) & {r[0] for r in results if r[1] not in FAILING})
    if fixed:
        print("\nknown findings that no longer fail (remove them from %s):" % opts.known)
        for k in fixed:
            print("  " + k)
    if new:
        print("\ndamage.py: %d runs crashed, hung or drew a sanitizer report" % len(new))
        return 1
    print("\ndamage.py: no new crash, sanitizer report or hang")
    return 0


if __name__ == "__main__":
    sys.exit(main())
