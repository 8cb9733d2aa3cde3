"""Loads TEVRA's output tables into pandas DataFrames, one record kind at a
time, with the column names of docs/outputs.md.

    import sys; sys.path.insert(0, "scripts")
    from tevra_tables import records, load
    records("out/valleyu01.out")             # ['02', '03'], or the labels under -T82
    load("out/valleyp01.out")                # a table of one kind
    load("out/valleyu01.out", "02")          # one kind of a mixed table (code or label)

The names come from scripts/tevra_tables.tsv (which says how they are
written). A file written with -T82 has header lines; they must give the same
names, or loading stops with an error naming the file and the column. The
record-code column (DataType, infoType, ...) holds text (the code or the
label as the file writes it); every other column holds numbers. The
identifiers and codes (IDs, MILP columns and rows, exit codes: the columns
the table file marks NAME=id) are whole numbers of pandas' Int64 type, which
allows missing values, where every value of the column is a whole number
that fits R's integer (up to 2147483647 in size), also where the file writes
them as 0.000000; otherwise they stay as read, as R's loader does.

    python3 scripts/tevra_tables.py FILE [RECORD]   prints the kinds, or the table
    python3 scripts/tevra_tables.py --help          prints this text

A file that cannot be read stops loading with an error naming the file and
the reason ("cannot read the file: No such file or directory").
"""

import os
import re
import signal
import sys

try:
    import pandas as pd
except ImportError as missing:
    if __name__ != "__main__":
        raise
    sys.exit("tevra_tables: %s cannot import pandas (%s); Debian: python3-pandas, for /usr/bin/python3"
             % (sys.executable, missing))

NAMES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tevra_tables.tsv")


class TableError(ValueError):
    """A file that cannot be loaded as asked; the message names the file."""


# ---------------------------------------------------------------- the names

class Column:
    """One token of a record's column list."""

    def __init__(self, token):
        self.in_header = not token.startswith("-")
        self.identifier = token.endswith("=id")
        token = token.lstrip("-")
        if self.identifier:
            token = token[:-len("=id")]
        block = re.fullmatch(r"(.*)<(\w)>\*(\w+)(?::(\d+))?", token)
        if block is None:
            self.name, self.group, self.base, self.size = token, None, None, None
        else:
            self.name, self.group = block.group(1), block.group(2)
            self.base = block.group(3) if block.group(3) == "header" else int(block.group(3))
            self.size = int(block.group(4)) if block.group(4) else None

    @property
    def is_block(self):
        return self.group is not None

    def names(self, count, ids=None):
        if not self.is_block:
            return [self.name]
        numbers = ids if self.base == "header" else range(self.base, self.base + count)
        return [self.name + str(k) for k in numbers]


class Record:
    def __init__(self, table, pattern, header, code, label, columns):
        self.table, self.header, self.code, self.label = table, header, code, label
        self.pattern = re.compile(pattern)
        self.columns_text = columns
        self.columns = [] if table == "-" else [Column(t) for t in columns.split()]

    @property
    def kind(self):
        return self.code or self.table

    def answers_to(self, name):
        return name in (self.code, self.label) or (not self.code and name == self.table)

    def sizes(self, count, header_names=None):
        """The size of each block group for a row of `count` fields, from the
        header's names where the file has them; None when the row does not
        fit."""
        fixed = sum(1 for c in self.columns if not c.is_block)
        sizes = {c.group: c.size for c in self.columns if c.is_block and c.size is not None}
        free = [c for c in self.columns if c.is_block and c.size is None]
        groups = []
        for c in free:
            if c.group not in groups and c.group not in sizes:
                groups.append(c.group)
        if header_names is not None:
            for c in free:
                if c.group in sizes:
                    continue
                matching = sum(1 for n in header_names if re.fullmatch(re.escape(c.name) + r"\d+", n))
                if matching:
                    sizes[c.group] = matching
            groups = [g for g in groups if g not in sizes]
        left = count - fixed - sum(sizes[c.group] for c in self.columns if c.group in sizes)
        if not groups:
            return sizes if left == 0 else None
        if len(groups) > 1:
            return "ambiguous"
        per = sum(1 for c in free if c.group == groups[0])
        if left < 0 or left % per:
            return None
        sizes[groups[0]] = left // per
        return sizes

    def names(self, sizes, ids=None):
        out = []
        for c in self.columns:
            out += c.names(sizes.get(c.group, 0) if c.is_block else 1, ids)
        return out

    def identifiers(self, sizes, ids=None):
        """The names of the identifier columns among names(sizes, ids)."""
        out = set()
        for c in self.columns:
            if c.identifier:
                out.update(c.names(sizes.get(c.group, 0) if c.is_block else 1, ids))
        return out


def _read_names():
    records = []
    with open(NAMES_FILE) as f:
        lines = [line.rstrip("\n") for line in f if not line.startswith("#")]
    for line in lines[1:]:
        if not line.strip():
            continue
        fields = line.split("\t")
        records.append(Record(*fields[:6]))
    return records


_RECORDS = None


def _table_of(path):
    """The records of the table that the file's name belongs to."""
    global _RECORDS
    if _RECORDS is None:
        _RECORDS = _read_names()
    name = os.path.basename(path)
    for r in _RECORDS:
        if r.pattern.search(name):
            if r.table == "-":
                raise TableError("%s: not a table: %s" % (path, r.columns_text))
            return [s for s in _RECORDS if s.table == r.table]
    raise TableError("%s: no table of docs/outputs.md has this file name" % path)


def _describe(table):
    return ", ".join(r.code + (" (" + r.label + ")" if r.label else "") if r.code else r.table
                     for r in table)


# ---------------------------------------------------------------- the file

def _fields(line):
    fields = [f.strip() for f in line.split("\t")]
    # A row that ends with a tab (w, y, the Nirt files) has an empty last field.
    if len(fields) > 1 and fields[-1] == "":
        fields.pop()
    return fields


def _scan(path, table):
    """The data rows of the file, each with the header line above it: a list
    of (fields, header fields or None), and the sector IDs of a sectors file."""
    lines = _read_lines(path)
    style = table[0].header
    if style == "matrices":
        return _scan_matrices(path, table, lines), None
    firsts = {r.columns[0].name for r in table}
    rows, header, ids = [], None, None
    for number, line in enumerate(lines):
        if not line.strip():
            continue
        fields = _fields(line)
        if style == "sectors":
            if number == 0:
                ids = fields[2:]
                continue
            if number == 1 and fields[0] == "Reuse:":
                continue
        elif style == "named" and fields[0] in firsts:
            header = fields
            continue
        rows.append((fields, header))
    return rows, ids


def _read_lines(path):
    try:
        with open(path, errors="replace") as f:
            return f.read().splitlines()
    except OSError as e:
        raise TableError("%s: cannot read the file: %s" % (path, e.strerror or e)) from None


def _is_matrix_row(fields):
    # The matrices' values are all written with decimals; titles and text
    # lines have a word or a whole number first.
    return all("." in f and _is_number(f) for f in fields)


def _is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def _scan_matrices(path, table, lines):
    """The rows of the final file's matrices, each as fields: the kind, the
    matrix's place (network and KOMM, or network ID), the row's number in
    its matrix, then the row's values. The network matrices come first, four
    per network; the exit matrices follow, three per network."""
    network_kinds = [r.code for r in table if r.columns[1].name == "network"]
    exit_kinds = [r.code for r in table if r.columns[1].name != "network"]
    rows, current, networks, exits = [], None, -1, 0
    for line in lines:
        if not line.strip():
            continue
        fields = _fields(line)
        if _is_matrix_row(fields):
            if current is None:
                raise TableError("%s: values before the first matrix title" % path)
            kind, place, count = current
            rows.append(([kind] + place + [str(count)] + fields, None))
            current = (kind, place, count + 1)
            continue
        if len(fields) != 2 or not re.fullmatch(r"-?\d+", fields[1]):
            current = None  # a line of text
            continue
        if fields[0] in network_kinds:
            if fields[0] == network_kinds[0]:
                networks += 1
            current = (fields[0], [str(networks), fields[1]], 0)
        elif re.fullmatch(r"\d+|.* in network:", fields[0]):
            current = (exit_kinds[exits % len(exit_kinds)], [fields[1]], 0)
            exits += 1
        else:
            current = None
    return rows


def records(path):
    """The record kinds of the file's rows, in the order they first appear:
    codes, or the labels under -T82; the table's name for a table whose rows
    begin with data."""
    table = _table_of(path)
    rows, _ = _scan(path, table)
    return _kinds(table, rows)


def _kinds(table, rows):
    kinds = []
    for fields, _header in rows:
        kind = fields[0] if table[0].code else table[0].table
        if kind not in kinds:
            kinds.append(kind)
    return kinds


def load(path, record=None):
    """The rows of one record kind of the file as a DataFrame, named by the
    docs. `record` is a code or label; a table of one kind needs none."""
    table = _table_of(path)
    rows, ids = _scan(path, table)
    kinds = _kinds(table, rows)
    if record is None:
        if len(table) > 1 and len({r.kind for r in table}) > 1:
            raise TableError("%s: the table mixes record kinds %s; give one of them" %
                             (path, ", ".join(kinds) if kinds else _describe(table)))
        chosen = table
    else:
        chosen = [r for r in table if r.answers_to(str(record))]
        if not chosen:
            raise TableError("%s: no record kind '%s' in %s (its kinds: %s)" %
                             (path, record, table[0].table, _describe(table)))
    selected = [(f, h) for f, h in rows if not table[0].code or any(r.answers_to(f[0]) for r in chosen)]
    if not selected:
        names = [c.name for c in chosen[0].columns if not c.is_block]
        return pd.DataFrame(columns=names)
    names, identifiers, checked = None, set(), {}
    for fields, header in selected:
        key = (len(fields), tuple(header) if header else None)
        if key in checked:
            row_names, row_identifiers = checked[key]
        else:
            row_names, row_identifiers = _names_for(path, chosen, fields, header, ids)
            checked[key] = row_names, row_identifiers
        if names is None:
            names, identifiers = row_names, row_identifiers
        elif row_names != names:
            raise TableError("%s: rows of kind %s have different columns (%d and %d fields)" %
                             (path, fields[0], len(names), len(row_names)))
    code_column = bool(table[0].code)
    data = {}
    for k, name in enumerate(names):
        values = [fields[k] for fields, _ in selected]
        if k == 0 and code_column:
            data[name] = values
        else:
            data[name] = _whole(_numbers(values)) if name in identifiers else _numbers(values)
    return pd.DataFrame(data, columns=names)


def _names_for(path, chosen, fields, header, ids):
    """The names of a row of the given record kinds (variants of one kind are
    told apart by the row's length), checked against its header line."""
    fitting = []
    for r in chosen:
        header_names = header if (header is not None and r.header == "named") else None
        sizes = r.sizes(len(fields), header_names)
        if sizes == "ambiguous":
            raise TableError("%s: without its header line (a run with -T82 writes it) the file does not "
                             "say how its %d columns divide into %s" %
                             (path, len(fields), ", ".join(c.name + "..." for c in r.columns if c.is_block)))
        if sizes is not None:
            fitting.append((r, sizes))
    if not fitting:
        raise TableError("%s: a row of kind %s has %d fields, which fit no column list of the docs" %
                         (path, fields[0] if chosen[0].code else chosen[0].table, len(fields)))
    if header is not None and len(fitting) > 1:
        fitting = [(r, s) for r, s in fitting if header[-1] == r.names(s)[-1]] or fitting[:1]
    record, sizes = fitting[0]
    if record.header == "sectors" and ids is not None:
        sizes = dict(sizes)
        block = next(c for c in record.columns if c.is_block)
        if sizes.get(block.group) != len(ids):
            raise TableError("%s: the header names %d sectors, a row has %d values" %
                             (path, len(ids), sizes.get(block.group, 0)))
    names = record.names(sizes, ids)
    if header is not None and record.header == "named":
        _check_header(path, record, sizes, header, ids)
    return names, record.identifiers(sizes, ids)


def _check_header(path, record, sizes, header, ids):
    """Stops when a header line names the columns otherwise than the docs."""
    written = []
    last_block = None
    for c in record.columns:
        if not c.in_header:
            continue
        names = c.names(sizes.get(c.group, 0) if c.is_block else 1, ids)
        written.append((c, names))
        last_block = c if c.is_block else None
    expected = [n for _, ns in written for n in ns]
    given = list(header)
    if last_block is not None and len(given) and given[-1] in (last_block.name, last_block.name + "..."):
        before = [n for c, ns in written[:-1] for n in ns]
        if given[:-1] == before:
            return
    for k in range(max(len(expected), len(given))):
        have = given[k] if k < len(given) else None
        want = expected[k] if k < len(expected) else None
        if have == want:
            continue
        if want is None:
            raise TableError("%s: the header names a column '%s' (field %d) that the docs do not list" %
                             (path, have, k + 1))
        if have is None:
            raise TableError("%s: the header has no name for the docs' column '%s' (field %d)" %
                             (path, want, k + 1))
        raise TableError("%s: the header names column %d '%s', the docs name it '%s'" % (path, k + 1, have, want))


def _numbers(values):
    try:
        return pd.to_numeric(pd.Series(values), errors="raise")
    except (ValueError, TypeError):
        return values


# The largest whole number of R's integer type: an identifier column beyond
# it stays as read in both loaders.
INT_MAX = 2147483647


def _whole(column):
    """An identifier column as whole numbers (Int64: missing values stay
    missing) where every value present is a whole number up to INT_MAX in
    size; otherwise the column as read."""
    if not isinstance(column, pd.Series) or not pd.api.types.is_numeric_dtype(column):
        return column
    present = column.dropna()
    if ((present % 1 == 0) & (present.abs() <= INT_MAX)).all():
        return column.astype("Int64")
    return column


def main(argv):
    if len(argv) > 1 and argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0
    if len(argv) not in (2, 3):
        print(__doc__)
        return 2
    try:
        if len(argv) == 2 and len({r.kind for r in _table_of(argv[1])}) > 1:
            print("\n".join(records(argv[1])))
            return 0
        frame = load(argv[1], argv[2] if len(argv) == 3 else None)
    except TableError as e:
        print("tevra_tables: %s" % e, file=sys.stderr)
        return 1
    print(frame.to_string())
    return 0


if __name__ == "__main__":
    # Output piped into a program that stops reading (head, less) ends this
    # one quietly, as other command-line tools do, not with a traceback.
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    sys.exit(main(sys.argv))
