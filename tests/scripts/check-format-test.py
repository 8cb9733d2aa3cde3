#!/usr/bin/env python3
"""The layout check finds what it is meant to find: in a small git repository
whose .clang-format came in with a badly laid out file, the old lines pass,
a changed line laid out wrongly fails (committed or not, in a file of its own
or in the old one), and the same change laid out well passes."""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CHECK = ROOT / "scripts" / "check-format.py"

OLD = "int   oldLayout( int a ){return a;}\n"
# (name, files written after the configuration's commit, commit them?, text the check must print; None: it passes)
CASES = [
    ("the old lines are not checked", {}, False, None),
    ("a new file laid out wrongly", {"b.cpp": "int  b=1;\n"}, False, "+int b = 1;"),
    ("the same, committed", {"b.cpp": "int  b=1;\n"}, True, "+int b = 1;"),
    ("a new file laid out well", {"b.cpp": "int b = 1;\n"}, False, None),
    ("a changed line in the old file", {"a.cpp": OLD + "int  c=2;\n"}, False, "+int c = 2;"),
    ("a changed line in the old file laid out well", {"a.cpp": OLD + "int c = 2;\n"}, True, None),
    ("a header", {"a.h": "#pragma once\nstruct  S{int x;};\n"}, False, "+struct S {"),
    ("other files are not C++", {"notes.txt": "int  b=1;\n"}, False, None),
]


def git(repo, *args):
    subprocess.run(["git", "-C", str(repo), *args], check=True, capture_output=True,
                   env={"GIT_AUTHOR_NAME": "t", "GIT_AUTHOR_EMAIL": "t@t", "GIT_COMMITTER_NAME": "t",
                        "GIT_COMMITTER_EMAIL": "t@t", "PATH": "/usr/bin:/bin", "HOME": str(repo)})


def main():
    if shutil.which("clang-format-14") is None or shutil.which("git") is None:
        print("skipped: no clang-format-14 or git")
        return 77
    failures = 0
    for name, files, commit, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            repo = Path(tmp)
            git(repo, "init", "-q")
            (repo / "a.cpp").write_text(OLD)
            git(repo, "add", "a.cpp")
            git(repo, "commit", "-q", "-m", "old code")
            shutil.copy(ROOT / ".clang-format", repo / ".clang-format")
            git(repo, "add", ".clang-format")
            git(repo, "commit", "-q", "-m", "layout")
            for path, text in files.items():
                (repo / path).write_text(text)
                git(repo, "add", path)
            if commit and files:
                git(repo, "commit", "-q", "-m", "change")
            run = subprocess.run([sys.executable, str(CHECK), str(repo)], capture_output=True, text=True)
            out = run.stdout + run.stderr
            if expected is None:
                ok = run.returncode == 0
            else:
                ok = run.returncode == 1 and expected in out
            if not ok:
                failures += 1
                print(f"FAIL {name}: status {run.returncode}, expected {expected!r}\n{out}")
            else:
                print(f"ok   {name}")
    # The base can be given; a base not in the history is an error, not a pass.
    with tempfile.TemporaryDirectory() as tmp:
        repo = Path(tmp)
        git(repo, "init", "-q")
        shutil.copy(ROOT / ".clang-format", repo / ".clang-format")
        git(repo, "add", ".clang-format")
        git(repo, "commit", "-q", "-m", "layout")
        run = subprocess.run([sys.executable, str(CHECK), "--base", "0123abcd", str(repo)],
                             capture_output=True, text=True)
        if run.returncode != 1 or "not in this clone's history" not in run.stderr:
            failures += 1
            print(f"FAIL an unknown base: status {run.returncode}\n{run.stdout}{run.stderr}")
        else:
            print("ok   an unknown base is an error")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
