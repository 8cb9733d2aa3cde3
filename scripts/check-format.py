#!/usr/bin/env python3
"""Checks the layout of every C++ file of the tree against .clang-format.

The files checked are the C++ sources and headers of the checkout: in a git
checkout every file git tracks or would track (untracked files that are not
ignored count, so a new file is checked before it is committed); outside git
every such file under the root, build folders and hidden folders left out.

Exits 1 with the needed layout changes as a diff per file, and the command
that makes them; 0 when every file is laid out; 77 (skipped) when there is no
clang-format-14 to check with.

    python3 scripts/check-format.py [ROOT]
"""
import argparse
import difflib
import shutil
import subprocess
import sys
from pathlib import Path

SKIPPED = 77
EXTENSIONS = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx"}
CLANG_FORMAT = "clang-format-14"


def tree_files(root):
    """The C++ files of the tree, relative to the root, in a stable order."""
    if shutil.which("git") is not None:
        listed = subprocess.run(["git", "-C", str(root), "ls-files", "--cached", "--others", "--exclude-standard"],
                                capture_output=True, text=True)
        if listed.returncode == 0:
            names = sorted(set(listed.stdout.splitlines()))
            return [n for n in names if Path(n).suffix in EXTENSIONS and (root / n).is_file()]
    found = []
    for path in root.rglob("*"):
        rel = path.relative_to(root)
        if any(part.startswith(".") or part.startswith("build") for part in rel.parts[:-1]):
            continue
        if path.suffix in EXTENSIONS and path.is_file():
            found.append(rel.as_posix())
    return sorted(found)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=str(Path(__file__).resolve().parents[1]))
    args = parser.parse_args()
    root = Path(args.root).resolve()

    if not (root / ".clang-format").is_file():
        print(f"check-format: no .clang-format in {root}", file=sys.stderr)
        return 1
    binary = shutil.which(CLANG_FORMAT)
    if binary is None:
        print(f"check-format: skipped, {CLANG_FORMAT} is not installed (scripts/setup.sh installs it)")
        return SKIPPED

    files = tree_files(root)
    wrong = []
    for name in files:
        text = (root / name).read_text(encoding="utf-8", errors="surrogateescape")
        run = subprocess.run([binary, "--style=file", f"--assume-filename={root / name}"], input=text,
                             capture_output=True, text=True, cwd=root, errors="surrogateescape")
        if run.returncode != 0:
            print(f"check-format: {CLANG_FORMAT} failed on {name}:\n{run.stderr}", file=sys.stderr)
            return 1
        if run.stdout != text:
            wrong.append(name)
            sys.stdout.writelines(difflib.unified_diff(text.splitlines(keepends=True),
                                                       run.stdout.splitlines(keepends=True),
                                                       fromfile=f"a/{name}", tofile=f"b/{name}"))
    if wrong:
        print(f"check-format: {len(wrong)} of {len(files)} C++ files are not laid out as .clang-format says:",
              file=sys.stderr)
        for name in wrong:
            print(f"  {name}", file=sys.stderr)
        print(f"Lay them out with:  {CLANG_FORMAT} -i " + " ".join(wrong), file=sys.stderr)
        return 1
    print(f"check-format: all {len(files)} C++ files are laid out as .clang-format says")
    return 0


if __name__ == "__main__":
    sys.exit(main())
