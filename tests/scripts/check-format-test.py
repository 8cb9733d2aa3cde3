#!/usr/bin/env python3
"""The layout check finds what it is meant to find: in a small tree with the
project's .clang-format, every C++ file is checked (old committed lines as
well as new and untracked files, headers too), the file and the needed change
are named, and files that are not C++ or that git ignores are not checked.
The same holds outside a git checkout, where build folders are left out."""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CHECK = ROOT / "scripts" / "check-format.py"

GOOD = "int goodLayout(int a) { return a; }\n"
BAD = "int   badLayout( int a ){return a;}\n"
# (name, files committed first, files written after, text the check must print; None: it passes)
CASES = [
    ("a tree laid out well", {"a.cpp": GOOD}, {}, None),
    ("an old committed file laid out wrongly", {"a.cpp": BAD}, {}, "a/a.cpp"),
    ("a new untracked file laid out wrongly", {"a.cpp": GOOD}, {"src/b.cpp": "int  b=1;\n"}, "+int b = 1;"),
    ("a changed line in an old file", {"a.cpp": GOOD}, {"a.cpp": GOOD + "int  c=2;\n"}, "+int c = 2;"),
    ("a header", {"a.cpp": GOOD}, {"a.h": "#pragma once\nstruct  S{int x;};\n"}, "+struct S {"),
    ("other files are not C++", {"a.cpp": GOOD}, {"notes.txt": "int  b=1;\n"}, None),
    ("files git ignores are not checked", {"a.cpp": GOOD, ".gitignore": "/build*/\n"},
     {"build/gen.cpp": "int  b=1;\n"}, None),
]

ENV = {"GIT_AUTHOR_NAME": "t", "GIT_AUTHOR_EMAIL": "t@t", "GIT_COMMITTER_NAME": "t",
       "GIT_COMMITTER_EMAIL": "t@t", "PATH": "/usr/bin:/bin"}


def git(repo, *args):
    subprocess.run(["git", "-C", str(repo), *args], check=True, capture_output=True,
                   env={**ENV, "HOME": str(repo)})


def write(repo, files):
    for path, text in files.items():
        (repo / path).parent.mkdir(parents=True, exist_ok=True)
        (repo / path).write_text(text)


def check(repo):
    run = subprocess.run([sys.executable, str(CHECK), str(repo)], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def verdict(name, status, out, expected):
    ok = status == 0 if expected is None else status == 1 and expected in out
    print(f"ok   {name}" if ok else f"FAIL {name}: status {status}, expected {expected!r}\n{out}")
    return 0 if ok else 1


def main():
    if shutil.which("clang-format-14") is None or shutil.which("git") is None:
        print("skipped: no clang-format-14 or git")
        return 77
    failures = 0
    for name, committed, later, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            repo = Path(tmp)
            git(repo, "init", "-q")
            shutil.copy(ROOT / ".clang-format", repo / ".clang-format")
            write(repo, committed)
            git(repo, "add", "-A")
            git(repo, "commit", "-q", "-m", "old code")
            write(repo, later)
            status, out = check(repo)
            failures += verdict(name, status, out, expected)
    # Outside git the tree is walked; build folders are left out.
    for name, files, expected in [
        ("outside git, a file laid out wrongly", {"src/a.cpp": BAD}, "a/src/a.cpp"),
        ("outside git, build folders are not checked", {"src/a.cpp": GOOD, "build-asan/x.cpp": BAD}, None),
    ]:
        with tempfile.TemporaryDirectory() as tmp:
            repo = Path(tmp)
            shutil.copy(ROOT / ".clang-format", repo / ".clang-format")
            write(repo, files)
            status, out = check(repo)
            failures += verdict(name, status, out, expected)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
