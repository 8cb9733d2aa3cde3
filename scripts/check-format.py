#!/usr/bin/env python3
"""Checks the layout of the changed C++ lines against .clang-format.

The lines checked are those that differ between a base commit and the working
tree (committed or not). The base is, by default, the commit that brought
.clang-format in: every line written or changed since then must be laid out
as the configuration says, and older lines keep their layout until they are
touched. So the check means the same on a developer's branch and on a fresh
clone of main, where no "own" changes exist. --base REV checks against
another commit (for example the merge base of a branch).

Exits 1 with the needed layout changes as a diff, and the command that makes
them; 0 when every changed line is laid out; 77 (skipped) when there is no git
history or no clang-format-14 to check with.

    python3 scripts/check-format.py [--base REV] [ROOT]
"""
import argparse
import shutil
import subprocess
import sys
from pathlib import Path

SKIPPED = 77
EXTENSIONS = "c,cc,cpp,cxx,h,hh,hpp,hxx"
CLANG_FORMAT = "clang-format-14"


def git(root, *args):
    return subprocess.run(["git", "-C", str(root), *args], capture_output=True, text=True)


def base_commit(root):
    """The commit that added .clang-format (its oldest addition); HEAD when
    the file is not committed yet."""
    added = git(root, "log", "--diff-filter=A", "--format=%H", "--", ".clang-format")
    commits = added.stdout.split()
    return commits[-1] if added.returncode == 0 and commits else "HEAD"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=str(Path(__file__).resolve().parents[1]))
    parser.add_argument("--base", help="commit to compare with (default: the one that added .clang-format)")
    args = parser.parse_args()
    root = Path(args.root)

    if not (root / ".clang-format").is_file():
        print(f"check-format: no .clang-format in {root}", file=sys.stderr)
        return 1
    if shutil.which("git") is None or git(root, "rev-parse", "--git-dir").returncode != 0:
        print("check-format: skipped, not a git checkout (the changed lines are not known)")
        return SKIPPED
    binary = shutil.which(CLANG_FORMAT)
    if binary is None:
        print(f"check-format: skipped, {CLANG_FORMAT} is not installed (scripts/setup.sh installs it)")
        return SKIPPED

    base = args.base or base_commit(root)
    if git(root, "rev-parse", "--verify", "--quiet", base + "^{commit}").returncode != 0:
        print(f"check-format: the base commit {base} is not in this clone's history", file=sys.stderr)
        return 1
    result = subprocess.run(
        ["git", "clang-format-14", "--binary", binary, "--extensions", EXTENSIONS, "--diff", base],
        cwd=root, capture_output=True, text=True)
    if result.returncode != 0 and not result.stdout.startswith("diff"):
        print(f"check-format: git clang-format failed:\n{result.stdout}{result.stderr}", file=sys.stderr)
        return 1
    if result.stdout.startswith("diff"):
        short = git(root, "rev-parse", "--short", base).stdout.strip() or base
        print(result.stdout, end="" if result.stdout.endswith("\n") else "\n")
        print(f"check-format: the changed lines above (since {short}) are not laid out as .clang-format says.\n"
              f"Lay them out with:  git clang-format-14 -f --binary {CLANG_FORMAT} {short}", file=sys.stderr)
        return 1
    print(f"check-format: every line changed since {base[:12]} is laid out as .clang-format says")
    return 0


if __name__ == "__main__":
    sys.exit(main())
