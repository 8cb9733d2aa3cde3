#!/usr/bin/env python3
"""Checks docs/glossary.md against the tree: every name in the first column of
its tables must stand, as a whole word, in the file of the row's last column
(a path from the tree's root). Exits 1 and lists every row whose name is gone
or whose file is missing, and every table row that does not have the form
| `name` | meaning | `file` |.

Usage: check-glossary.py [tree root]   (default: the project's root)"""

import re
import sys
from pathlib import Path

ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|(.+)\|\s*`([^`]+)`\s*\|\s*$")
# A table row that is neither a heading nor the line under it.
TABLE_ROW = re.compile(r"^\|(?!\s*Name\s*\|)(?!\s*-+\s*\|)")


def words_of(text: str) -> str:
    """The file's text with the escapes of string literals (\\t, \\n) made
    blanks, so that a keyword written inside a format string is a word."""
    return re.sub(r"\\[tn]", " ", text)


def check(root: Path) -> list:
    glossary = root / "docs" / "glossary.md"
    if not glossary.is_file():
        return [f"{glossary}: missing"]
    problems = []
    rows = 0
    texts = {}
    for number, line in enumerate(glossary.read_text(encoding="utf-8").splitlines(), 1):
        if not TABLE_ROW.match(line):
            continue
        m = ROW.match(line)
        if not m:
            problems.append(f"docs/glossary.md:{number}: not a row | `name` | meaning | `file` |")
            continue
        rows += 1
        name, meaning, file = m.group(1), m.group(2).strip(), m.group(3)
        if not meaning:
            problems.append(f"docs/glossary.md:{number}: {name} has no meaning")
        path = root / file
        if file not in texts:
            texts[file] = words_of(path.read_text(encoding="utf-8", errors="replace")) if path.is_file() else None
        if texts[file] is None:
            problems.append(f"docs/glossary.md:{number}: {name}: file {file} does not exist")
        elif not re.search(r"(?<![A-Za-z0-9_])" + re.escape(name) + r"(?![A-Za-z0-9_])", texts[file]):
            problems.append(f"docs/glossary.md:{number}: {name} no longer stands in {file}")
    if rows == 0:
        problems.append("docs/glossary.md: no names")
    return problems


def main() -> int:
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[1]
    problems = check(root.resolve())
    for p in problems:
        print(p)
    if problems:
        return 1
    print("every name of the glossary stands in its file")
    return 0


if __name__ == "__main__":
    sys.exit(main())
