"""The table loaders (scripts/tevra_tables.py and scripts/tevra_tables.R) load
every output file of every reference scenario (each examples/<name> with an
args file), run as it is, with -T82, and with the flags that add tables
(-T2 -T6 -T22 -T68) without and with -T82: by record kind, every data row
once and in order, every column named, each value the number (or the code)
the program wrote (the final file's matrices: each row under its title); the
files that are not tables are refused with what they are. The two languages give the same names, the same values and the same
types, and the same messages. The identifiers and codes (the columns
scripts/tevra_tables.tsv marks NAME=id) are whole numbers (pandas Int64, R
integer), also where the program writes them with decimals (0.000000), and
no other column is Int64. Small changed copies show the errors: a -T82
header that names a column otherwise than the docs, a mixed table loaded
without a kind, an unknown kind, a row that fits no column list, a missing
file and a folder with a table's name; and an identifier column with a
value that is no whole number, which stays as read.

    python3 tests/scripts/tevra-tables-test.py REPOSITORY TEVRA_BINARY

Needs pandas (Debian's python3-pandas) and R (Debian's r-base-core); bash
scripts/setup.sh tests installs both; without either the test fails.
"""
import concurrent.futures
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
SCRIPTS = REPO / "scripts"
VARIANTS = {"plain": [], "T82": ["-T82"], "tables": ["-T2", "-T6", "-T22", "-T68"],
            "tables-T82": ["-T2", "-T6", "-T22", "-T68", "-T82"]}
# Without its header line, the producer organisation's row does not say how
# its columns divide into member prices, MILP columns and rows.
NEEDS_HEADER = "BusinessResultsOfProducerOrganization"
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


RSCRIPT = analysis_tools.require_pandas_and_r()
sys.path.insert(0, str(SCRIPTS))
import pandas as pd  # noqa: E402
import tevra_tables  # noqa: E402

# R loads every given file by kind and prints what it loaded, one item a line:
# "FILE", then per kind "KIND k", "NAMES ...", "ROW ..." (numbers with 17
# digits), or "ERROR message".
R_DUMP = r"""
source(file.path(commandArgs(TRUE)[1], "tevra_tables.R"))
show <- function(frame) {
  cat("NAMES", names(frame), sep = "\t"); cat("\n")
  cat("TYPES", vapply(frame, function(v) class(v)[1], ""), sep = "\t"); cat("\n")
  if (nrow(frame) == 0) return(invisible())
  cells <- lapply(frame, function(v) if (is.double(v)) sprintf("%.17g", v) else as.character(v))
  cat(paste("ROW", do.call(paste, c(cells, sep = "\t")), sep = "\t"), sep = "\n")
}
for (path in readLines(commandArgs(TRUE)[2])) {
  cat("FILE", path, "\n", sep = "\t")
  tryCatch({
    kinds <- tevra_records(path)
    for (kind in kinds) { cat("KIND", kind, "\n", sep = "\t"); show(tevra_load(path, kind)) }
    if (length(unique(vapply(tevra_table_of(path), tevra_kind, ""))) == 1) {
      cat("KIND", "", "\n", sep = "\t"); show(tevra_load(path))
    }
  }, error = function(e) cat("ERROR", conditionMessage(e), "\n", sep = "\t"))
}
"""


def is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def program_rows(path):
    """The program's data lines, as their fields: no empty lines, no header
    lines (a line whose second field is a name, or whose first ends with a
    colon), no empty field after a trailing tab."""
    rows = []
    for line in path.read_text(errors="replace").splitlines():
        if not line.strip():
            continue
        fields = [f.strip() for f in line.split("\t")]
        if len(fields) > 1 and fields[-1] == "":
            fields.pop()
        if fields[0].endswith(":") or (len(fields) > 1 and not is_number(fields[1])):
            continue
        rows.append(fields)
    return rows


FINAL_TITLES = {"Users": "Users", "Area": "Area", "TotalGM": "TotalGM", "ValueAdd": "ValueAdd",
                "possible planning errors in network:": "planningErrors",
                "voluntary exits in network:": "voluntaryExits", "forced exits in network:": "forcedExits",
                "15": "forcedExits"}


def final_rows(path):
    """The final file's matrix rows (every field a number with decimals),
    each as the kind of the matrix whose title stands above it, then its
    values. The title "14" is the planning errors' before the voluntary
    exits'."""
    rows, kind, fourteen = [], None, 0
    for line in path.read_text().splitlines():
        fields = [f.strip() for f in line.split("\t") if f.strip()]
        if not fields:
            continue
        if all("." in f and is_number(f) for f in fields):
            rows.append([kind] + fields)
        elif len(fields) == 2 and re.fullmatch(r"-?\d+", fields[1]):
            if fields[0] == "14":
                kind = ("planningErrors", "voluntaryExits")[fourteen % 2]
                fourteen += 1
            else:
                kind = FINAL_TITLES.get(fields[0])
        else:
            kind = None
    return rows


def _places(frame, lead):
    """The number of rows of each matrix of a kind (its place: the columns
    between the kind and the row's number)."""
    sizes = []
    previous = None
    for place in frame.iloc[:, 1:lead - 1].itertuples(index=False):
        if place != previous:
            sizes.append(0)
            previous = place
        sizes[-1] += 1
    return sizes


def run(scenario, variant, work):
    source = REPO / "examples" / scenario
    folder = work / scenario / variant
    folder.mkdir(parents=True)
    shutil.copytree(source, folder / "in")
    args = [a for a in (source / "args").read_text().split() if a]
    with open(folder / "screen.txt", "w") as screen:
        status = subprocess.run([str(TEVRA), *args, "-I" + str(folder / "in"), "-O" + str(folder),
                                 *VARIANTS[variant]], stdin=subprocess.DEVNULL, stdout=screen,
                                stderr=subprocess.STDOUT, cwd=folder, timeout=600).returncode
    if status != 0:
        fail(f"{scenario} {variant}: the run ended with status {status}")
    return folder / "out"


def output_files(out):
    return sorted(p for p in out.rglob("*") if p.is_file() and "test" not in p.relative_to(out).parts[:-1])


def same_value(loaded, written):
    if isinstance(loaded, str):
        return loaded == written
    return float(loaded) == float(written) or (loaded != loaded and written.lower().endswith("nan"))


def check_file(path, label):
    """Loads one file in Python, checks it against the program's text, and
    returns what it loaded: {kind: frame}, or the error's message."""
    try:
        kinds = tevra_tables.records(path)
        frames = {kind: tevra_tables.load(path, kind) for kind in kinds}
    except tevra_tables.TableError as e:
        message = str(e)
        if ": not a table: " in message:
            return message
        if NEEDS_HEADER in path.name and "-T82" not in label and "without its header line" in message:
            return message
        fail(f"{label} {path.name}: {message}")
        return message
    final = path.name.endswith("diffFinal.out")
    rows = final_rows(path) if final else program_rows(path)
    if not rows and kinds:
        fail(f"{label} {path.name}: kinds {kinds} in a file without data rows")
    coded = bool(tevra_tables._table_of(path)[0].code)
    loaded = 0
    for kind, frame in frames.items():
        mine = [r for r in rows if r[0] == kind] if coded else rows
        loaded += len(frame)
        names = list(frame.columns)
        if len(set(names)) != len(names) or not all(isinstance(n, str) and n for n in names):
            fail(f"{label} {path.name} {kind}: the columns are not all named once: {names}")
        if final and mine:
            # The kind, the matrix's place and the row's number come first.
            lead = frame.shape[1] - len(mine[0]) + 1
            if frame.iloc[:, lead - 1].tolist() != [n for size in _places(frame, lead) for n in range(size)]:
                fail(f"{label} {path.name} {kind}: the rows are not numbered 0, 1, ... in each matrix")
            frame = frame.iloc[:, [0] + list(range(lead, frame.shape[1]))]
            names = list(frame.columns)
        check_types(label, path, kind, frame)
        if frame.shape != (len(mine), len(mine[0]) if mine else 0):
            fail(f"{label} {path.name} {kind}: loaded {frame.shape}, the program wrote "
                 f"{len(mine)} rows of {len(mine[0]) if mine else 0} fields")
            continue
        for c, name in enumerate(names):
            column = frame[name].tolist()
            if c > 0 and frame[name].dtype == object:
                fail(f"{label} {path.name} {kind}: column {name} holds text")
            for r, value in enumerate(column):
                if not same_value(value, mine[r][c]):
                    fail(f"{label} {path.name} {kind}: row {r}, column {name}: loaded {value!r}, "
                         f"the program wrote {mine[r][c]!r}")
                    break
    if loaded != len(rows):
        fail(f"{label} {path.name}: loaded {loaded} rows of kinds {kinds}, the program wrote {len(rows)}")
    if len(frames) == 1 and len({r.kind for r in tevra_tables._table_of(path)}) == 1:
        alone = tevra_tables.load(path)
        if not alone.equals(next(iter(frames.values()))):
            fail(f"{label} {path.name}: loaded without a kind, the table differs from its one kind")
    return frames


def r_dump(files, work):
    listing = work / ("files-%d.txt" % abs(hash(tuple(files))))
    listing.write_text("".join(str(f) + "\n" for f in files))
    script = work / "dump.R"
    script.write_text(R_DUMP)
    result = subprocess.run([RSCRIPT, "--vanilla", str(script), str(SCRIPTS), str(listing)],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
    if result.returncode != 0:
        fail("R ended with status %d:\n%s" % (result.returncode, result.stdout[-3000:]))
        return {}
    dump, current, kind = {}, None, None
    for line in result.stdout.splitlines():
        fields = line.split("\t")
        if fields[0] == "FILE":
            current = fields[1]
            dump[current] = {}
        elif fields[0] == "ERROR":
            dump[current] = fields[1].strip()
        elif fields[0] == "KIND":
            kind = fields[1]
            dump[current][kind] = {"names": None, "rows": []}
        elif fields[0] == "NAMES":
            dump[current][kind]["names"] = fields[1:]
        elif fields[0] == "TYPES":
            dump[current][kind]["types"] = fields[1:]
        elif fields[0] == "ROW":
            dump[current][kind]["rows"].append(fields[1:])
    return dump


# Python's column types by R's name for them.
R_TYPES = {"Int64": "integer", "int64": "integer", "float64": "numeric", "object": "character"}


def identifier_names(path):
    """The columns of the file's table that scripts/tevra_tables.tsv marks
    as identifiers."""
    return {c.name for r in tevra_tables._table_of(path) for c in r.columns if c.identifier}


def check_types(label, path, kind, frame):
    """Identifier columns of whole numbers are Int64, and only they."""
    identifiers = identifier_names(path)
    for c, name in enumerate(frame.columns):
        column = frame[name]
        if c == 0 and tevra_tables._table_of(path)[0].code:
            continue
        whole = pd.api.types.is_numeric_dtype(column) and bool((column.dropna() % 1 == 0).all())
        if name in identifiers and whole and len(column) and column.dtype.name != "Int64":
            fail(f"{label} {path.name} {kind}: identifier column {name} of whole numbers loads as "
                 f"{column.dtype.name}")
        if name not in identifiers and column.dtype.name == "Int64":
            fail(f"{label} {path.name} {kind}: column {name} is no identifier but loads as Int64")


def compare_languages(label, path, python, r):
    name = f"{label} {path.name}"
    if isinstance(python, str) or isinstance(r, str):
        if python != r:
            fail(f"{name}: Python says {python!r}, R says {r!r}")
        return
    for kind, frame in python.items():
        for r_kind in ([kind, ""] if "" in r else [kind]):
            got = r.get(r_kind)
            if got is None:
                fail(f"{name}: R loaded no kind {kind}")
                continue
            if got["names"] != list(frame.columns) and not (len(frame.columns) == 0 and got["names"] == [""]):
                fail(f"{name} {kind}: R names the columns {got['names']}, Python {list(frame.columns)}")
                continue
            types = [R_TYPES.get(t.name, t.name) for t in frame.dtypes]
            if got.get("types", []) != types and len(frame.columns):
                fail(f"{name} {kind}: R's column types {got.get('types')}, Python's {types}")
            if len(got["rows"]) != len(frame):
                fail(f"{name} {kind}: R loaded {len(got['rows'])} rows, Python {len(frame)}")
                continue
            for i, row in enumerate(frame.itertuples(index=False)):
                for c, value in enumerate(row):
                    if not same_value(value, got["rows"][i][c]):
                        fail(f"{name} {kind}: row {i}, column {frame.columns[c]}: R {got['rows'][i][c]!r}, "
                             f"Python {value!r}")
                        break
    if set(k for k in r if k) != set(python):
        fail(f"{name}: R loaded kinds {sorted(k for k in r if k)}, Python {sorted(python)}")


def check_errors(work, irrigated):
    """Small changed copies of irrigated's tables and the message each must give."""
    headers, plain = irrigated["T82"], irrigated["plain"]
    fixture = work / "fixtures"
    fixture.mkdir()

    def folder_named(path):
        path.mkdir()
        return path

    def copy(source, name, change=None):
        text = source.read_text()
        if change is not None:
            old, new = change
            if old not in text:
                sys.exit(f"FAIL: fixture {name}: {old!r} is not in {source}")
            text = text.replace(old, new)
        target = fixture / name
        target.write_text(text)
        return target

    p = headers / "valleyp01.out"
    cases = [
        ("a misspelt header name", copy(p, "valleyp01.out", ("\tCashflow\t", "\tCashFlow\t")), None,
         ["valleyp01.out", "column 16 'CashFlow'", "'Cashflow'"]),
        ("a header with a column the docs lack", copy(headers / "valleyd01.out", "valleyd01.out",
                                                      ("\ttotal\tinnov1", "\ttotal\textra\tinnov1")), "numUsers",
         ["valleyd01.out", "'extra'"]),
        ("a mixed table without a kind", copy(headers / "valleyu01.out", "valleyu01.out"), None,
         ["valleyu01.out", "mixes record kinds DecisionVariables, ObjectiveFunction"]),
        ("an unknown kind", copy(plain / "valleyk01.out", "valleyk01.out"), "07",
         ["valleyk01.out", "no record kind '07'", "04 (RHS), 05 (LHS), 06 (ShwPr)"]),
        ("a row that fits no column list", copy(plain / "valleya01.out", "valleya01.out",
                                                ("\t         0\n", "\n")), None,
         ["valleya01.out", "has 6 fields, which fit no column list"]),
        ("a file that is no table", copy(plain / "valleytimings.out", "valleytimings.out"), None,
         ["valleytimings.out", "not a table"]),
        ("a missing file with a table's name", fixture / "missing" / "valleyp01.out", None,
         [str(fixture / "missing" / "valleyp01.out") + ": cannot read the file: No such file or directory"]),
        ("a folder with a table's name", folder_named(fixture / "valleyp02.out"), None,
         [str(fixture / "valleyp02.out") + ": cannot read the file: Is a directory"]),
    ]
    files = []
    for what, path, kind, words in cases:
        try:
            tevra_tables.load(path, kind)
            fail(f"{what}: Python loaded {path.name}")
            continue
        except tevra_tables.TableError as e:
            message = str(e)
        for word in words:
            if word not in message:
                fail(f"{what}: Python's message lacks {word!r}: {message}")
        files.append((what, path, kind, message))
    script = fixture / "errors.R"
    script.write_text('source(file.path(commandArgs(TRUE)[1], "tevra_tables.R"))\n' + "".join(
        'cat(tryCatch({tevra_load("%s"%s); "loaded"}, error = function(e) conditionMessage(e)), "\\n", sep = "")\n'
        % (path, "" if kind is None else ', "%s"' % kind) for _, path, kind, _ in files))
    result = subprocess.run([RSCRIPT, "--vanilla", str(script), str(SCRIPTS)], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    said = result.stdout.splitlines()
    for (what, path, _, message), r in zip(files, said + [""] * len(files)):
        if r != message:
            fail(f"{what}: R says {r!r}, Python {message!r}")

    # The crop-water activities, MILP columns and rows of the crop-water
    # yields, which the program writes as 0.000000, load as whole numbers; an
    # identifier column with a value that is no whole number stays as read
    # (the file's other identifiers are still whole numbers); in both
    # languages. (file, expected Python and R types and first values)
    crop_water = irrigated["tables"] / "valleyCropWaterYields.out"
    lines = crop_water.read_text().splitlines(keepends=True)
    fields = lines[0].split("\t")
    if fields[6] != "0.000000" or fields[8] != "1.000000":
        fail(f"the crop-water yields' first row has no identifiers written 0.000000 and 1.000000: {fields[:12]}")
    fields[6] = "0.500000"
    halved = fixture / "valleyCropWaterYields.out"
    halved.write_text("\t".join(fields) + "".join(lines[1:]))
    columns = ["CropWaterID", "lpColumn", "priceColumn", "yieldRow", "irrigationType", "areaPlanted"]
    type_cases = [(crop_water, ["Int64"] * 5 + ["float64"], ["0", "1", "0", "16", "1", "1.023427"]),
                  (halved, ["float64"] + ["Int64"] * 4 + ["float64"], ["0.5", "1", "0", "16", "1", "1.023427"])]
    script = fixture / "types.R"
    script.write_text('source(file.path(commandArgs(TRUE)[1], "tevra_tables.R"))\n'
                      'f <- tevra_load(commandArgs(TRUE)[2])[, strsplit(commandArgs(TRUE)[3], ",")[[1]]]\n'
                      'cat(vapply(f, function(v) class(v)[1], ""), vapply(f, function(v) format(v[1]), ""), "\\n")\n')
    for path, types, firsts in type_cases:
        frame = tevra_tables.load(path)[columns]
        got = ([t.name for t in frame.dtypes], [str(frame[c].iloc[0]) for c in columns])
        if got != (types, firsts):
            fail(f"{path}: Python loads {columns} as {got[0]}, first row {got[1]}; expected {types}, {firsts}")
        said = subprocess.run([RSCRIPT, "--vanilla", str(script), str(SCRIPTS), str(path), ",".join(columns)],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout.split()
        wanted = [R_TYPES[t] for t in types] + firsts
        if said != wanted:
            fail(f"{path}: R loads {columns} as {said}, expected {wanted}")

    # From the shell: a mixed table's kinds, a table, an error with status 1,
    # the usage with status 0 for --help and 2 without a file.
    u, p_plain = headers / "valleyu01.out", plain / "valleyp01.out"
    misspelt = fixture / "valleyp01.out"
    missing = fixture / "missing" / "valleyp01.out"
    for command in ([sys.executable, str(SCRIPTS / "tevra_tables.py")], [RSCRIPT, str(SCRIPTS / "tevra_tables.R")]):
        tool = pathlib.Path(command[-1]).name
        for args, status, words in (([u], 0, ["DecisionVariables\nObjectiveFunction"]),
                                    ([p_plain], 0, ["AgentID", "AssetSales"]),
                                    ([u, "ObjectiveFunction"], 0, ["ObjectiveFunction0"]),
                                    ([misspelt], 1, ["tevra_tables: ", "'CashFlow'"]),
                                    ([missing], 1, [f"tevra_tables: {missing}: cannot read the file: "
                                                    "No such file or directory"]),
                                    (["--help"], 0, ["tevra_tables.", " FILE [RECORD]"]),
                                    ([], 2, [" FILE [RECORD]"])):
            shown = subprocess.run(command + [str(a) for a in args], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
            if shown.returncode != status or not all(w in shown.stdout for w in words) or \
                    "Traceback" in shown.stdout or "Warning message" in shown.stdout:
                fail(f"{tool} {' '.join(pathlib.Path(str(a)).name for a in args)}: status {shown.returncode}, "
                     f"expected {status} and {words}:\n{shown.stdout[:500]}")
    # A table printed into a pipe whose reader has gone (`... | head -1` when
    # head ends first) ends without a traceback.
    read_end, write_end = os.pipe()
    os.close(read_end)
    shown = subprocess.run([sys.executable, str(SCRIPTS / "tevra_tables.py"), str(p_plain)], stdout=write_end,
                           stderr=subprocess.PIPE, text=True)
    os.close(write_end)
    if "Traceback" in shown.stderr or "BrokenPipeError" in shown.stderr:
        fail(f"tevra_tables.py into a closed pipe:\n{shown.stderr[:500]}")


def main():
    scenarios = sorted(p.parent.name for p in (REPO / "examples").glob("*/args"))
    if not scenarios:
        sys.exit("FAIL: no reference scenario (examples/*/args)")
    work = pathlib.Path(tempfile.mkdtemp(prefix="tevra-tables-"))
    try:
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            outs = {(s, v): pool.submit(run, s, v, work) for s in scenarios for v in VARIANTS}
            outs = {key: future.result() for key, future in outs.items()}
        files = {key: output_files(out) for key, out in outs.items()}
        python = {}
        for (scenario, variant), paths in files.items():
            if not paths:
                fail(f"{scenario} {variant}: no output file")
            for path in paths:
                python[path] = check_file(path, f"{scenario} {variant}")
        # A table loads with the same names and values with and without -T82
        # (the code column aside, which holds the label under -T82).
        for scenario in scenarios:
            for plain, named in (("plain", "T82"), ("tables", "tables-T82")):
                for path in files[(scenario, plain)]:
                    other = outs[(scenario, named)] / path.relative_to(outs[(scenario, plain)])
                    a, b = python.get(path), python.get(other)
                    if isinstance(a, dict) and isinstance(b, dict):
                        fa, fb = list(a.values()), list(b.values())
                        for x, y in zip(fa, fb):
                            if list(x.columns) != list(y.columns) or x.shape != y.shape or \
                                    not x.iloc[:, 1:].equals(y.iloc[:, 1:]):
                                fail(f"{scenario} {path.name}: loaded otherwise with -T82 "
                                     f"({list(x.columns)[:20]} / {list(y.columns)[:20]})")
        every = [p for paths in files.values() for p in paths]
        dump = r_dump(every, work)
        for (scenario, variant), paths in files.items():
            for path in paths:
                r = dump.get(str(path))
                if r is None:
                    fail(f"{scenario} {variant} {path.name}: R printed nothing")
                    continue
                compare_languages(f"{scenario} {variant}", path, python[path], r)
        check_errors(work, {"plain": outs[("irrigated", "plain")], "T82": outs[("irrigated", "T82")],
                            "tables": outs[("irrigated", "tables")]})
        kinds = sum(len(v) for v in python.values() if isinstance(v, dict))
        print(f"{len(every)} files of {len(scenarios)} scenarios in {len(VARIANTS)} forms, {kinds} kinds loaded")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{len(failures)} failure(s)")
        sys.exit(1)
    print("every table loads by kind in Python and R, with the same names and values")


if __name__ == "__main__":
    main()
