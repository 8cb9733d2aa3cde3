#!/usr/bin/env python3
"""Checks the reference of output tables and input files (docs/outputs.md,
docs/inputs.md) against what the program writes and reads.

  python3 scripts/check-docs.py --tevra build/tevra [--docs DIR] [--keep DIR]

Outputs. Every column table of docs/outputs.md stands under a comment

  <!-- check scenario=NAME file=GLOB [header=REGEX] [rows=REGEX] [repeat=N,..] -->

The checker runs each named reference scenario of examples/ once (its own
options, -T82 for the header lines and -T2 -T6 -T22 -T68 for the tables those
flags add) and, in every file of the run matching GLOB (under the output
directory, at least one):
- header=REGEX: every line matching REGEX is a header line; its names, in
  order, must be the names of the table's column "column (-T82 header)",
  leaving out the columns documented without a name ("(none)", "(no name)");
- rows=REGEX: every line matching REGEX (at least one) is a data row; its
  number of fields must be the number of documented columns;
- the first file name of the section's heading (`out/<stub>p<nn>.out`) must
  fit one of those files: <stub> the scenario's stub, <nn>, <pp> and <mm> a
  two-digit number (or a spin-up round's -1, -2, ...), any other <...> a
  whole number, [...] an optional part.
A table row whose "#" ends with ".." documents a block of columns repeated per
item: its name holds "<i>" (or another <...>) where the header writes the
item's number, and repeat= gives, in order, how many columns each such block
has in this scenario (without repeat= a header block takes one or more names
and the data rows are not counted).
A table under "<!-- check literals -->" documents a variant the reference
scenarios do not write: each of its names must stand in a string literal of
the program's sources (src/).

The numbering table stands under a comment "<!-- numbering -->": every
backticked "SCENARIO [FLAGS]: PATH" of its last column names a file (PATH a
glob under the output directory) that a run of one period (-Y1) of that
reference scenario with those flags must write, so that each name the table
gives period 1 is the name the program gives it.

Every check comment names with load=TABLE the table of scripts/tevra_tables.tsv
whose names the loaders give: the documented names (the last backticked name
of each column, after "(none)" where the header writes none) must be those of
one of the table's record lines, from the table's first column on, and every
record line must stand in a table of the docs. The columns that record line
marks NAME=id (which the loaders give whole numbers) must be those the docs
give the unit "id" or "code", but for the record-code column (the first of
a table whose rows begin with a code), which holds text. A comment "check names-only"
checks only that (a table whose files the header and row checks do not read).

Inputs. Every field table of docs/inputs.md stands under a comment

  <!-- check-input reader=SRCFILE[,SRCFILE..] -->

and the names in its column "name in messages" (backticked) must be string
literals of those reader files (the names a reader gives the values it scans,
which its error messages print), so that every documented field is one the
reader reads; each section's file name (the
backticked name after "File:") must have its stem in the sources. A comment
with the word `complete` also asks the reverse: every name the readers give a
value they scan (a string literal among the arguments of a call to scan...,
read... or snprintf, or in an array k...Labels) must stand in one of the
tables of those readers, so that no field the reader reads is left out.

The farm MILP of the reference scenarios. The legend of docs/outputs.md
under "<!-- milp-legend KEY=FILE[:SCENARIO] .. -->" gives every column and
row of each named template file, once each, with the kind the file gives it
(continuous or integer; <=, >=, = or ranged), a column's bounds and whether a
row's right-hand side is the household's or the value the file fixes; the
SCENARIO's run must write one value per column in u and one per household
row in k. The list under "<!-- milp-templates -->" says for every example
with an input/dat/valleyMILP10.dat whether it is one of those files (the same
bytes) or its own (and its size).

Exit status 0 when everything holds, 1 with one line per finding.
"""

import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
EXTRA_FLAGS = ["-T82", "-T2", "-T6", "-T22", "-T68"]


# ---------------------------------------------------------------- parsing

def parse_tables(text, marker):
    """Yields (comment attributes, table rows, line number) for every
    markdown table that follows a comment beginning with `marker`."""
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        m = re.match(r"\s*<!--\s*" + re.escape(marker) + r"\b(.*?)-->\s*$", lines[i])
        if not m:
            i += 1
            continue
        attrs = parse_attrs(m.group(1))
        start = i + 1
        i += 1
        while i < len(lines) and not lines[i].lstrip().startswith("|"):
            if lines[i].lstrip().startswith("<!--"):
                break
            i += 1
        rows = []
        while i < len(lines) and lines[i].lstrip().startswith("|"):
            cells = [c.strip() for c in lines[i].strip().strip("|").split("|")]
            rows.append(cells)
            i += 1
        yield attrs, rows, start


def parse_attrs(text):
    attrs = {}
    for m in re.finditer(r'(\w[\w-]*)(?:=("[^"]*"|\S+))?', text):
        value = m.group(2)
        if value is None:
            value = True
        elif value.startswith('"'):
            value = value[1:-1]
        attrs[m.group(1)] = value
    return attrs


def table_columns(rows, name_header):
    """The documented columns: (name or None, repeated) in order."""
    if len(rows) < 2:
        return None
    head = [c.lower() for c in rows[0]]
    try:
        name_at = next(k for k, c in enumerate(head) if c.startswith(name_header))
    except StopIteration:
        return None
    columns = []
    for cells in rows[2:]:
        if len(cells) <= name_at:
            continue
        number = cells[0]
        name_cell = cells[name_at]
        m = re.search(r"`([^`]+)`", name_cell)
        name = m.group(1) if m and not name_cell.startswith("(n") else None
        columns.append((name, number.endswith("..")))
    return columns


def loaded_columns(rows):
    """The names the loaders give the documented columns: the last backticked
    name of each cell (after "(none)" or "(no name)" when the header writes
    none, after "loaded as" when it differs from the header's), with whether
    the header names the column, and the number of the first column."""
    head = [c.lower() for c in rows[0]]
    name_at = next(k for k, c in enumerate(head) if c.startswith("column"))
    columns = []
    for cells in rows[2:]:
        names = re.findall(r"`([^`]+)`", cells[name_at])
        columns.append((names[-1] if names else None, not cells[name_at].startswith("(n")))
    first = re.match(r"\+?(\d+)", rows[2][0]) if len(rows) > 2 else None
    return columns, (int(first.group(1)) if first and not rows[2][0].startswith("+") else 1)


class RecordLine(list):
    """The columns of one record line of scripts/tevra_tables.tsv: [(name,
    named by the header), ...], blocks written NAME<>; `identifiers` says per
    column whether it is marked NAME=id, `coded` whether the rows begin with
    a record code."""

    def __init__(self, columns, identifiers, coded):
        super().__init__(columns)
        self.identifiers, self.coded = identifiers, coded


def loader_names(path):
    """The record lines of scripts/tevra_tables.tsv: {table: [RecordLine, ...]}."""
    tables = {}
    lines = [l for l in Path(path).read_text().splitlines() if l.strip() and not l.startswith("#")]
    for line in lines[1:]:
        fields = line.split("\t")
        if fields[0] == "-":
            continue
        tokens = fields[5].split()
        columns = [(re.sub(r"<\w>\*.*$", "<>", re.sub(r"=id$", "", t.lstrip("-"))), not t.startswith("-"))
                   for t in tokens]
        tables.setdefault(fields[0], []).append(
            RecordLine(columns, [t.endswith("=id") for t in tokens], fields[3] != ""))
    return tables


def documented_identifiers(rows, first, coded):
    """Per documented column whether the docs give it the unit id or code
    (the record-code column aside); None for a table without a unit column."""
    head = [c.lower() for c in rows[0]]
    unit_at = next((k for k, c in enumerate(head) if c.startswith("unit")), None)
    if unit_at is None:
        return None
    return [len(cells) > unit_at and cells[unit_at].strip() in ("id", "code") and not (coded and first + k == 1)
            for k, cells in enumerate(rows[2:])]


def check_identifiers(where, table, rows, first, record, findings):
    documented = documented_identifiers(rows, first, record.coded)
    if documented is None:
        return
    marked = record.identifiers[first - 1:]
    names = [n for n, _ in record[first - 1:]]
    unmarked = [n for n, d, m in zip(names, documented, marked) if d and not m]
    extra = [n for n, d, m in zip(names, documented, marked) if m and not d]
    if unmarked:
        findings.append("%s: the docs give %s the unit id or code, scripts/tevra_tables.tsv does not mark it "
                        "NAME=id in %s" % (where, ", ".join(unmarked), table))
    if extra:
        findings.append("%s: scripts/tevra_tables.tsv marks %s NAME=id in %s, the docs give no unit id or code" %
                        (where, ", ".join(extra), table))


def check_loader_names(where, table, rows, loaders, matched, findings):
    """The docs' table gives the names of one record line of the loaders'
    file for its table (from its first column on)."""
    if table not in loaders:
        findings.append("%s: load=%s is no table of scripts/tevra_tables.tsv" % (where, table))
        return
    columns, first = loaded_columns(rows)
    if any(name is None for name, _ in columns):
        findings.append("%s: a column without the name the loaders give it" % where)
        return
    documented = [(re.sub(r"<[^>]*>", "<>", n), h) for n, h in columns]
    for k, record in enumerate(loaders[table]):
        if record[first - 1:] == documented:
            check_identifiers(where, table, rows, first, record, findings)
            matched.add((table, k))
            for j, other in enumerate(loaders[table]):
                if other[first - 1:] == documented:
                    matched.add((table, j))
            return
    findings.append("%s: the loaders name the columns of %s otherwise (scripts/tevra_tables.tsv):\n"
                    "    documented  %s\n    loaders     %s" %
                    (where, table, [n if h else "(none) " + n for n, h in documented],
                     [[n if h else "(none) " + n for n, h in r[first - 1:]] for r in loaders[table]]))


def name_pattern(name):
    """A documented name as a regex for one header field: <...> stands for
    the item's number."""
    parts = re.split(r"<[^>]*>", name)
    return r"\d+".join(re.escape(p) for p in parts)


# ---------------------------------------------------------------- outputs

def example_args(name):
    directory = ROOT / "examples" / name
    args = []
    args_file = directory / "args"
    if args_file.exists():
        args = [line.strip() for line in args_file.read_text().splitlines() if line.strip()]
    else:
        args = ["-N" + name]
    for option, file in (("-c", "cbc.opt"), ("-s", "symphony.opt")):
        if (directory / "solver" / file).exists():
            args.append(option + str(directory / "solver" / file))
    return args


def run_scenario(tevra, name, workdir):
    """Runs a copy of the scenario (the run makes a temp/ folder in its input
    directory) and returns the output directory."""
    source = ROOT / "examples" / name
    copy = Path(workdir) / ("in-" + name)
    if not copy.exists():
        subprocess.run(["cp", "-r", str(source), str(copy)], check=True)
    out = Path(workdir) / ("out-" + name)
    if out.exists():
        return out
    out.mkdir()
    result = subprocess.run([tevra] + example_args(name) + ["-I" + str(copy), "-O" + str(out)] + EXTRA_FLAGS,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            timeout=300)
    if result.returncode != 0:
        raise RuntimeError("scenario %s ended with status %d" % (name, result.returncode))
    return out


def heading_above(lines, number):
    """The "## " heading above line `number` (1-based), or None."""
    for l in reversed(lines[:number - 1]):
        if l.startswith("## "):
            return l
    return None


def file_name_pattern(name, stub):
    """A file name of a heading as a regex: <stub> the scenario's stub, <nn>,
    <pp> and <mm> a two-digit number (or a spin-up round's -1, -2, ...), any
    other <...> a whole number; [...] an optional part."""
    regex = ""
    for part in re.split(r"(<[^>]*>|\[|\])", name):
        if part == "<stub>":
            regex += re.escape(stub)
        elif part in ("<nn>", "<pp>", "<mm>"):
            regex += r"(?:\d\d|-\d+)"
        elif part.startswith("<"):
            regex += r"-?\d+"
        elif part == "[":
            regex += "(?:"
        elif part == "]":
            regex += ")?"
        else:
            regex += re.escape(part)
    return regex


def check_file_names(where, heading, scenario, out, files, findings):
    """The first file name of the section's heading must fit a file the
    run wrote for the check."""
    names = re.findall(r"`([^`]+)`", heading or "")
    if not names:
        findings.append(where + ": no file name in the heading above the check comment")
        return
    stub = next((a[2:] for a in example_args(scenario) if a.startswith("-N")), scenario)
    regex = file_name_pattern(names[0], stub)
    written = [os.path.relpath(f, str(out)) for f in files]
    if not any(re.fullmatch(regex, w) for w in written):
        findings.append("%s: the heading's file name `%s` fits no file of the run (%s)" %
                        (where, names[0], ", ".join(written[:3])))


def check_outputs(doc, tevra, workdir, findings, names_file=ROOT / "scripts" / "tevra_tables.tsv"):
    text = doc.read_text()
    lines_of_doc = text.splitlines()
    literals = None
    loaders = loader_names(names_file)
    matched = set()
    for attrs, rows, line in parse_tables(text, "check"):
        where = "%s:%d" % (doc.name, line)
        columns = table_columns(rows, "column")
        if columns is None or not columns:
            findings.append(where + ": no column table under the check comment")
            continue
        if "load" in attrs:
            check_loader_names(where, attrs["load"], rows, loaders, matched, findings)
        else:
            findings.append(where + ": check comment without load= (the loaders' table of its names)")
        if attrs.get("literals"):
            if literals is None:
                literals = source_literals()
            for name, _ in columns:
                if name is None:
                    continue
                if not any(re.fullmatch(name_pattern(name), word) for word in literals):
                    findings.append("%s: column `%s` is written nowhere in src/" % (where, name))
            continue
        if attrs.get("names-only"):
            continue  # a table no reference run checks beyond the loaders' names
        scenario = attrs.get("scenario")
        pattern = attrs.get("file")
        if not scenario or not pattern:
            findings.append(where + ": check comment without scenario= and file=")
            continue
        out = run_scenario(tevra, scenario, workdir)
        files = sorted(glob.glob(str(out / pattern)))
        if not files:
            findings.append("%s: scenario %s wrote no file %s" % (where, scenario, pattern))
            continue
        check_file_names(where, heading_above(lines_of_doc, line), scenario, out, files, findings)
        repeat = [int(x) for x in str(attrs.get("repeat", "")).split(",") if x]
        # The files of the pattern together: each must hold what it holds in
        # the documented form, and together they must show the table.
        lines = []
        for path in files:
            lines += Path(path).read_text(errors="replace").splitlines()
        label = "%s (%s)" % (where, pattern)
        if "header" in attrs:
            check_headers(label, lines, attrs["header"], columns, findings)
        if "rows" in attrs:
            check_rows(label, lines, attrs["rows"], columns, repeat, findings)
    for table, records in sorted(loaders.items()):
        for k in range(len(records)):
            if (table, k) not in matched:
                findings.append("%s: record line %d of %s stands in no table of %s" %
                                (names_file.name, k + 1, table, doc.name))


def run_first_period(tevra, name, flags, workdir):
    """Runs a copy of the scenario for one period (-Y1) with the flags and
    returns the output directory."""
    copy = Path(workdir) / ("in-" + name)
    if not copy.exists():
        subprocess.run(["cp", "-r", str(ROOT / "examples" / name), str(copy)], check=True)
    out = Path(workdir) / ("one-period-" + name + "".join(flags))
    if out.exists():
        return out
    out.mkdir()
    result = subprocess.run([tevra] + example_args(name) + ["-I" + str(copy), "-O" + str(out), "-Y1"] + flags,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            timeout=300)
    if result.returncode != 0:
        raise RuntimeError("scenario %s -Y1 %s ended with status %d" % (name, " ".join(flags), result.returncode))
    return out


def check_numbering(doc, tevra, workdir, findings):
    """Each file the numbering table names for period 1 is written by a run
    of one period of its scenario."""
    checked = 0
    for _, rows, line in parse_tables(doc.read_text(), "numbering"):
        for cells in rows[2:]:
            for item in re.findall(r"`([^`]+)`", cells[-1]):
                m = re.fullmatch(r"(\w+)((?:\s+-\S+)*):\s*(\S+)", item)
                if not m:
                    findings.append("%s:%d: `%s` is not \"SCENARIO [FLAGS]: PATH\"" % (doc.name, line, item))
                    continue
                scenario, flags, path = m.group(1), m.group(2).split(), m.group(3)
                out = run_first_period(tevra, scenario, flags, workdir)
                checked += 1
                if not glob.glob(str(out / path)):
                    near = sorted(os.path.relpath(f, str(out)) for f in glob.glob(str(out / "out" / "*")))
                    findings.append("%s:%d: `%s` fits no file of a run of one period (-Y1) of %s %s (%s)" %
                                    (doc.name, line, path, scenario, " ".join(flags), ", ".join(near[:6])))
    if checked == 0:
        findings.append(doc.name + ": no numbering table with files (<!-- numbering -->)")


def fields_of(line):
    fields = [f.strip() for f in line.rstrip("\n").split("\t")]
    while fields and fields[-1] == "":
        fields.pop()
    return fields


def check_headers(label, lines, header, columns, findings):
    headers = [l for l in lines if re.search(header, l)]
    if not headers:
        findings.append("%s: no header line matching %s" % (label, header))
        return
    parts = []
    for name, repeated in columns:
        if name is None:
            continue
        p = name_pattern(name) + r"\t"
        parts.append("(?:%s)+" % p if repeated else p)
    regex = "".join(parts)
    for l in sorted(set(headers)):
        written = "\t".join(fields_of(l)) + "\t"
        if not re.fullmatch(regex, written):
            documented = [n for n, _ in columns if n is not None]
            findings.append("%s: header written  %s\n    documented      %s" %
                            (label, fields_of(l), documented))
            return


def check_rows(label, lines, rows, columns, repeat, findings):
    data = [l for l in lines if re.search(rows, l)]
    if not data:
        findings.append("%s: no data row matching %s" % (label, rows))
        return
    blocks = sum(1 for _, r in columns if r)
    if blocks != len(repeat):
        findings.append("%s: %d repeated blocks documented, repeat= gives %d sizes" % (label, blocks, len(repeat)))
        return
    expected = sum(1 for _, r in columns if not r) + sum(repeat)
    for l in data:
        n = len(fields_of(l))
        if n != expected:
            findings.append("%s: a data row has %d fields, the documented columns make %d" % (label, n, expected))
            return


def source_literals():
    """Every word of every string literal in src/ (split at tabs, blanks,
    line ends and format directives)."""
    words = set()
    for path in glob.glob(str(ROOT / "src" / "**" / "*.[ch]*"), recursive=True):
        text = Path(path).read_text(errors="replace")
        for m in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', text):
            for w in re.split(r"\\[tn]|%[-0-9.]*[a-z]+|\s+", m.group(1)):
                if w:
                    words.add(w)
    return words


# ---------------------------------------------------------------- inputs

def string_literals(path):
    text = Path(path).read_text(errors="replace")
    return [m.group(1) for m in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', text)]


def scan_labels(path):
    """The names a reader file gives the values it scans: the string literals
    among the arguments of each call to scan..., read... or snprintf, and those
    of the arrays named k...Labels."""
    text = Path(path).read_text(errors="replace")
    literal = r'"((?:[^"\\\n]|\\.)*)"'
    labels = []
    for m in re.finditer(r"\b(?:scan\w*|read\w*|snprintf)\s*\(", text):
        depth, i = 0, m.end() - 1
        while i < len(text):  # to the call's closing parenthesis
            if text[i] == "(":
                depth += 1
            elif text[i] == ")":
                depth -= 1
                if depth == 0:
                    break
            elif text[i] == '"':
                i += 1
                while i < len(text) and text[i] != '"':
                    i += 2 if text[i] == "\\" else 1
            i += 1
        labels += re.findall(literal, text[m.end():i])
    for m in re.finditer(r"k\w*Labels\s*\[[^\]]*\]\s*=\s*\{(.*?)\};", text, re.S):
        labels += re.findall(literal, m.group(1))
    return list(dict.fromkeys(labels))


def check_inputs(doc, findings):
    text = doc.read_text()
    all_literals = None
    documented = {}  # reader file -> every name its tables document
    complete = []  # (where, reader files) of the tables that list every field
    for attrs, rows, line in parse_tables(text, "check-input"):
        where = "%s:%d" % (doc.name, line)
        readers = [r for r in str(attrs.get("reader", "")).split(",") if r]
        if not readers:
            findings.append(where + ": check-input comment without reader=")
            continue
        literals = []
        for r in readers:
            path = ROOT / "src" / r
            if not path.exists():
                findings.append("%s: reader src/%s does not exist" % (where, r))
                continue
            literals += string_literals(path)
        columns = table_columns(rows, "name in messages")
        if columns is None:
            findings.append(where + ": no column \"name in messages\" under the check-input comment")
            continue
        for name, _ in columns:
            if name is None:
                continue
            if name not in literals and not any(l.rstrip("\\n") == name for l in literals):
                findings.append("%s: field `%s` is not read by %s" % (where, name, ", ".join(readers)))
        for r in readers:
            documented.setdefault(r, set()).update(name for name, _ in columns if name is not None)
        if attrs.get("complete"):
            complete.append((where, readers))
    for where, readers in complete:
        for r in readers:
            for label in scan_labels(ROOT / "src" / r):
                if label not in documented[r]:
                    findings.append("%s: src/%s reads `%s`, which no table of that reader names" % (where, r, label))
    # Every file a section names must be one the program builds a name for.
    if all_literals is None:
        all_literals = set()
        for path in glob.glob(str(ROOT / "src" / "**" / "*.cpp"), recursive=True):
            all_literals.update(string_literals(path))
    for line in re.findall(r"^Files?: (.*)$", text, re.M):
        for name in re.findall(r"`([^`]+)`", line):
            stem = re.sub(r"<[^>]*>|\.\w+$", " ", name.split("/")[-1]).split()
            for word in stem:
                if not any(word in l for l in all_literals):
                    findings.append("%s: file name part `%s` of `%s` is in no string of src/" %
                                    (doc.name, word, name))



# ---------------------------------------------------------------- farm MILP legend

def read_farm_template(path):
    """Reads a farm-household MILP file (kind 1) in the layout the program
    reads with the basic-data switches of the reference templates: no
    SPECL_MDL 5, permanent crops, consumption model, yield model, producer
    organisation, soil-nutrient table, assets with land or rental durations
    (with irrigation or without: the file is the same). Returns its sizes,
    references, dense matrix, objective, right-hand sides, row and column
    kinds; raises ValueError when the file does not fit that layout (it ends
    early, or values are left after its last table)."""
    tokens = Path(path).read_text().split()
    position = [0]

    def take(kind=float):
        if position[0] >= len(tokens):
            raise ValueError("%s ends after %d values" % (path, len(tokens)))
        token = tokens[position[0]]
        position[0] += 1
        try:
            return int(token) if kind is int else float(token)
        except ValueError:
            raise ValueError("%s: value %d (%r) is not a number" % (path, position[0], token)) from None

    t = {}
    t["nrows"], t["ncols"], t["nnrows"], t["nncols"] = take(int), take(int), take(int), take(int)
    take()  # percentage of the matrix filled
    t["capLab"], t["capLiq"], t["rowSoil"], t["rowCash"] = take(int), take(int), take(int), take(int)
    t["activities"] = {}
    for name in ("credit", "deposits", "labour hired", "labour sold", "permanent labour hired",
                 "permanent labour sold"):
        count = take(int)
        t["activities"][name] = (count, take(int) if count >= 1 else -1)
    t["labSpans"], t["cshSpans"] = take(int), take(int)
    if take(int) == 1:  # the adult-labour binaries
        for _ in range(4):
            take(int)
    nrows, ncols = t["nrows"], t["ncols"]
    if nrows < 1 or ncols < 1:
        raise ValueError("%s: %d rows and %d columns" % (path, nrows, ncols))
    blocks, transposed = take(int), take(int)
    starts = [(int(take()), int(take())) for _ in range(blocks)]
    matrix = [[-1.0] * ncols for _ in range(nrows)]
    objective = [-1.0] * ncols
    for b, (row0, col0) in enumerate(starts):
        if transposed:
            end = starts[b + 1][0] if b + 1 < blocks else nrows
            if b == 0:
                for c in range(ncols):
                    objective[c] = take()
            for c in range(ncols):
                for r in range(row0, end):
                    matrix[r][col0 + c] = take()
        else:
            end = starts[b + 1][1] if b + 1 < blocks else ncols
            for c in range(col0, end):
                objective[c] = take()
            for r in range(nrows):
                for c in range(col0, end):
                    matrix[row0 + r][c] = take()
    t["matrix"], t["objective"] = matrix, objective
    t["fixed_rhs"] = {}
    for _ in range(take(int)):
        row = int(take())
        t["fixed_rhs"][row] = take()
    for _ in range(take(int)):  # fine-tune coefficients
        take(int), take(int), take()
    rows = [(take(int), take()) for _ in range(nrows)]
    t["row_kinds"] = [row_kind(kind, span) for kind, span in rows]
    types = [take(int) for _ in range(ncols)]
    t["lower"] = [take() for _ in range(ncols)]
    t["upper"] = [take() for _ in range(ncols)]
    integer_sets, sos_sets = take(int), take(int)
    t["integer"] = set()
    for k in range(integer_sets + sos_sets):
        count = take(int)
        take(int), take(int)  # type, priority
        columns = [take(int) for _ in range(count)]
        for _ in range(2 * count):  # pseudo costs, reference-row values
            take()
        if k < integer_sets and columns:
            t["integer"].add(columns[0])  # the first column of an integer set is integer
    quadratic = sum(1 for v in types if v in (2, 3))
    if quadratic:
        take(int)
        for _ in range(quadratic * quadratic):
            take()
    for _ in range(take(int)):  # equality rows turned into ranges
        take(int), take()
    if take(int) > 0:  # shadow prices: stage and first row
        take(int), take(int)
    for _ in range(take(int)):  # coefficients that change by period
        take(int), take(int), take(int), take()
    if position[0] != len(tokens):
        raise ValueError("%s holds %d values after its last table: not a template of the layout this check reads"
                         % (path, len(tokens) - position[0]))
    return t


def row_kind(kind, span):
    """The sense of a row as the solver loading reads its type and range."""
    open_side = abs(span) >= 9e19
    if kind in (1, 2):
        if open_side:
            return "<=" if kind == 1 else ">="
        return "=" if span == 0 else "ranged"
    return "=" if span == 0 else "ranged"


def number_cell(text):
    """A number as the docs write it (1e8, 100000000, 0)."""
    try:
        return float(text.replace(" ", ""))
    except ValueError:
        return None


def legend_indices(cell):
    """('column' or 'row', [indices]) of a cell "column 4", "rows 2 to 7"
    or "-" (not in this template: (None, []))."""
    cell = cell.strip().strip("`")
    if cell in ("-", "—", ""):
        return None, []
    m = re.fullmatch(r"(column|row)s? (\d+)(?: to (\d+))?", cell)
    if not m:
        return "bad", []
    first = int(m.group(2))
    last = int(m.group(3)) if m.group(3) else first
    return m.group(1), list(range(first, last + 1))


def check_milp_legend(doc, findings, tevra=None, workdir=None):
    """The legend of the reference farm MILPs (docs/outputs.md) against the
    template files: under "<!-- milp-legend KEY=FILE[:SCENARIO] ... -->" a
    table whose first columns, headed by the backticked KEYs, give for each
    template the column or row an entry is ("column 0", "rows 2 to 7", "-"
    when the template has none), then "what it is", "unit", "kind"
    (continuous or integer for a column, <=, >=, = or ranged for a row) and
    "bounds or right-hand side" ("0 and up" or "L to U" for a column; for a
    row "the household's ..." when the household sets it, that is below the
    file's number of non-zero rows, else the fixed value of the file). Every
    column and row of each file must have one entry. With a SCENARIO the run
    of that reference scenario must write one solution value per column in
    `u` and one value per household row in `k`. Under "<!-- milp-templates
    KEY=FILE ... -->" a table gives per line the examples (backticked) and
    their template: "the `KEY` file" (the same bytes) or "its own, R rows and
    C columns" (another file of that size); every example with a
    valleyMILP10.dat must stand in it once."""
    text = doc.read_text()
    templates = {}
    for attrs, rows, line in parse_tables(text, "milp-legend"):
        where = "%s:%d" % (doc.name, line)
        keys = [k for k in attrs if isinstance(attrs[k], str)]
        parsed = {}
        for key in keys:
            file, _, scenario = attrs[key].partition(":")
            try:
                parsed[key] = (read_farm_template(ROOT / file), scenario)
            except (OSError, ValueError) as e:
                findings.append("%s: template %s: %s" % (where, key, e))
        templates.update({k: attrs[k].partition(":")[0] for k in keys})
        if len(parsed) != len(keys):
            continue
        head = [c.strip("`").split("`")[0] for c in rows[0]] if rows else []
        try:
            key_at = {key: next(i for i, c in enumerate(rows[0]) if "`%s`" % key in c) for key in keys}
            low = [c.lower() for c in rows[0]]
            kind_at = low.index("kind")
            bound_at = next(i for i, c in enumerate(low) if c.startswith("bounds"))
        except (StopIteration, ValueError):
            findings.append("%s: the legend's header does not name %s, kind and bounds (%s)" %
                            (where, ", ".join("`%s`" % k for k in keys), head))
            continue
        for key, (t, scenario) in parsed.items():
            seen = {"column": [], "row": []}
            for cells in rows[2:]:
                what, indices = legend_indices(cells[key_at[key]])
                if what == "bad":
                    findings.append("%s: `%s` entry %r is no column or row" % (where, key, cells[key_at[key]]))
                    continue
                if what is None:
                    continue
                size = t["ncols"] if what == "column" else t["nrows"]
                kind, bound = cells[kind_at].strip(), cells[bound_at].strip()
                for i in indices:
                    seen[what].append(i)
                    if i >= size:
                        findings.append("%s: `%s` has no %s %d (%d %ss)" % (where, key, what, i, size, what))
                        continue
                    label = "%s: `%s` %s %d" % (where, key, what, i)
                    if what == "column":
                        file_kind = "integer" if i in t["integer"] else "continuous"
                        if kind != file_kind:
                            findings.append("%s: documented %s, the file makes it %s" % (label, kind, file_kind))
                        lower, upper = t["lower"][i], t["upper"][i]
                        m = re.fullmatch(r"(\S+) (?:and up|to (\S+))", bound)
                        documented = (number_cell(m.group(1)), number_cell(m.group(2)) if m.group(2) else 1e30) \
                            if m else None
                        if documented is None or documented[0] != lower or \
                                (documented[1] != upper and min(documented[1], upper) < 1e30):
                            findings.append("%s: bounds documented %r, the file gives %g to %g" %
                                            (label, bound, lower, upper))
                    else:
                        if kind != t["row_kinds"][i]:
                            findings.append("%s: documented %s, the file makes it %s" % (label, kind, t["row_kinds"][i]))
                        if i < t["nnrows"]:
                            if not bound.startswith("the household's"):
                                findings.append("%s: a household row (below the file's %d non-zero rows) documented "
                                                "with right-hand side %r" % (label, t["nnrows"], bound))
                        elif number_cell(bound) != t["fixed_rhs"].get(i, 0.0):
                            findings.append("%s: right-hand side documented %r, the file fixes %g" %
                                            (label, bound, t["fixed_rhs"].get(i, 0.0)))
            for what, size in (("column", t["ncols"]), ("row", t["nrows"])):
                counted = sorted(seen[what])
                if counted != list(range(size)):
                    missing = sorted(set(range(size)) - set(counted))
                    twice = sorted({i for i in counted if counted.count(i) > 1})
                    findings.append("%s: the file of `%s` has %d %ss, the legend gives %d%s%s" %
                                    (where, key, size, what, len(counted),
                                     ", without %s" % missing if missing else "",
                                     ", twice %s" % twice if twice else ""))
            if scenario and tevra:
                check_legend_against_run(where, key, t, scenario, tevra, workdir, findings)
    for attrs, rows, line in parse_tables(text, "milp-templates"):
        check_template_list("%s:%d" % (doc.name, line), rows, templates, findings)


def check_legend_against_run(where, key, t, scenario, tevra, workdir, findings):
    """The run of the scenario writes one value per column of the template
    in the solution rows of `u` and one per household row in `k`."""
    out = run_scenario(tevra, scenario, workdir)
    stub = next((a[2:] for a in example_args(scenario) if a.startswith("-N")), scenario)
    for table, pattern, size, what in (("u", r"^\s*(02|DecisionVariables)\t", t["ncols"], "columns"),
                                       ("k", r"^\s*(04|05|06|RHS|LHS|ShwPr)\t", t["nnrows"], "non-zero rows")):
        path = out / "out" / ("%s%s01.out" % (stub, table))
        data = [l for l in path.read_text().splitlines() if re.search(pattern, l)] if path.exists() else []
        if not data:
            findings.append("%s: the run of %s wrote no rows into %s" % (where, scenario, path.name))
            continue
        for l in data:
            values = len(fields_of(l)) - 14
            if values != size:
                findings.append("%s: %s of %s writes %d values a household, the file of `%s` has %d %s" %
                                (where, path.name, scenario, values, key, size, what))
                break


def check_template_list(where, rows, templates, findings):
    files = {k: (ROOT / f).read_bytes() for k, f in templates.items() if (ROOT / f).exists()}
    listed = []
    for cells in rows[2:]:
        if len(cells) < 2:
            continue
        names = re.findall(r"`([^`]+)`", cells[0])
        listed += names
        claim = cells[1]
        same = re.match(r"the `([^`]+)` file", claim)
        own = re.match(r"its own, (\d+) rows and (\d+) columns", claim)
        for name in names:
            path = ROOT / "examples" / name / "input" / "dat" / "valleyMILP10.dat"
            if not path.exists():
                findings.append("%s: example %s has no input/dat/valleyMILP10.dat" % (where, name))
                continue
            content = path.read_bytes()
            if same:
                if same.group(1) not in files:
                    findings.append("%s: `%s` is no template of the legend" % (where, same.group(1)))
                elif content != files[same.group(1)]:
                    findings.append("%s: the valleyMILP10.dat of %s is not the `%s` file" % (where, name, same.group(1)))
            elif own:
                other = [k for k, v in files.items() if v == content]
                if other:
                    findings.append("%s: the valleyMILP10.dat of %s is the `%s` file, not its own" % (where, name, other[0]))
                tokens = content.decode(errors="replace").split()
                if tokens[:2] != [own.group(1), own.group(2)]:
                    findings.append("%s: the valleyMILP10.dat of %s has %s rows and %s columns, documented %s and %s" %
                                    (where, name, tokens[0], tokens[1], own.group(1), own.group(2)))
            else:
                findings.append("%s: %s: neither \"the `KEY` file\" nor \"its own, R rows and C columns\"" % (where, name))
    present = sorted(p.parts[-4] for p in (ROOT / "examples").glob("*/input/dat/valleyMILP10.dat"))
    for name in present:
        if listed.count(name) != 1:
            findings.append("%s: example %s stands %d times in the list of templates" % (where, name, listed.count(name)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tevra", default=str(ROOT / "build" / "tevra"))
    parser.add_argument("--docs", default=str(ROOT / "docs"))
    parser.add_argument("--keep", help="run the scenarios in this folder and keep it")
    args = parser.parse_args()
    docs = Path(args.docs)
    findings = []
    workdir = args.keep or tempfile.mkdtemp(prefix="check-docs-")
    os.makedirs(workdir, exist_ok=True)
    try:
        check_outputs(docs / "outputs.md", args.tevra, workdir, findings)
        check_numbering(docs / "outputs.md", args.tevra, workdir, findings)
        check_inputs(docs / "inputs.md", findings)
        check_milp_legend(docs / "outputs.md", findings, args.tevra, workdir)
    finally:
        if not args.keep:
            subprocess.run(["rm", "-rf", workdir])
    for f in findings:
        print(f)
    print("%d finding(s)" % len(findings))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
