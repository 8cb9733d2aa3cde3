#!/usr/bin/env python3
"""Virtual only where a derived type overrides: lists every member function
of a class under src/ that is declared virtual although no class derived
from it (under src/, tests/ or bench/) overrides it, a virtual destructor
of a class that nothing derives from, and every member function that
overrides a virtual one of a base class without saying `override` or
`final` (what g++'s -Wsuggest-override reports, here also for the classes
that a build leaves out).

    python3 scripts/check-virtuals.py ROOT [--kept FILE]

FILE (default ROOT/scripts/virtuals-kept.txt, when there is one) names, one
`Class::member` a line with its reason behind a '#', the virtual members of
base classes that stay virtual although no derived class overrides them in
C++ (the derived classes declare their own forms with other arguments); a
name there that is no virtual member of its class is reported too.

Members are matched by name, parameter types and const, as the class body
declares them (ctags, Universal Ctags). Exits 1 with one line per finding,
0 when there is none, 77 when ctags is not installed."""

import json
import re
import shutil
import subprocess
import sys
from pathlib import Path

BUILTIN_WORDS = {"int", "double", "float", "char", "bool", "long", "short", "unsigned", "signed", "void", "const",
                 "volatile", "wchar_t", "char8_t", "char16_t", "char32_t"}


def read_tags(folders):
    """ctags's tags of classes, structs and member functions of the
    folders' C++ files."""
    paths = [str(f) for f in folders if f.is_dir()]
    if not paths:
        return []
    out = subprocess.run(["ctags", "-R", "--sort=no", "--languages=C++", "--kinds-C++=+p", "--fields=+neKSZai",
                          "--fields-C++=+{properties}", "--output-format=json", "-f", "-", *paths],
                         capture_output=True, text=True, check=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def last_name(name):
    """The class's own name: without namespaces, outer classes and template
    arguments."""
    depth, plain = 0, ""
    for ch in name:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif depth == 0:
            plain += ch
    return plain.split("::")[-1].strip()


def split_top(text, sep):
    """Splits at `sep` outside brackets."""
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "<([{":
            depth += 1
        elif ch in ">)]}":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    parts.append(cur)
    return parts


def parameter_type(param):
    """One parameter's type: without its default and its name."""
    param = split_top(param, "=")[0].strip()
    param = re.sub(r"\[[^\]]*\]$", "[]", param)
    match = re.search(r"(?<=[\s*&>])([A-Za-z_]\w*)(\[\])?$", param)
    if match and match.group(1) not in BUILTIN_WORDS and param[:match.start()].strip():
        param = param[:match.start()] + (match.group(2) or "")
    return re.sub(r"\s+", "", param)


def member_key(tag):
    """(name, parameter types, const) of a member function."""
    signature = tag.get("signature", "()")
    close = signature.rfind(")")
    inner, after = signature[1:close], signature[close + 1:]
    params = [parameter_type(p) for p in split_top(inner, ",") if p.strip()]
    if params == ["void"]:
        params = []
    const = "const" in (tag.get("properties") or "").split(",") or re.search(r"\bconst\b", after) is not None
    return tag["name"], tuple(params), const


def loose(key):
    """(name, number of parameters, const)."""
    return key[0], len(key[1]), key[2]


def collect(tags):
    """Classes with their bases, and the member functions that class bodies
    declare (out-of-class definitions left out)."""
    bases, members = {}, {}
    for t in tags:
        if t.get("kind") in ("class", "struct"):
            name = last_name(t["name"])
            bases.setdefault(name, set()).update(last_name(b) for b in split_top(t.get("inherits", ""), ",")
                                                 if b.strip() and t.get("inherits"))
            members.setdefault(name, [])
    for t in tags:
        if t.get("kind") not in ("function", "prototype") or t.get("scopeKind") not in ("class", "struct"):
            continue
        owner = last_name(t["scope"])
        if re.search(r"\b" + re.escape(owner) + r"\s*(<[^>]*>)?\s*::\s*~?\s*" + re.escape(t["name"].lstrip("~")),
                     t.get("pattern", "")):
            continue  # a definition outside the class body
        props = set((t.get("properties") or "").split(","))
        members.setdefault(owner, []).append({
            "key": member_key(t), "path": t["path"], "line": t.get("line", 0),
            "virtual": "virtual" in props, "overrides": bool(props & {"override", "final"}),
            "destructor": t["name"].startswith("~"), "static": "static" in props})
        bases.setdefault(owner, set())
    return bases, members


def ancestors(cls, bases):
    seen, todo = [], list(bases.get(cls, ()))
    while todo:
        b = todo.pop()
        if b not in seen and b != cls:
            seen.append(b)
            todo.extend(bases.get(b, ()))
    return seen


def read_kept(path):
    """{Class::member: line number} of the kept list."""
    kept = {}
    if path is None or not path.is_file():
        return kept
    for number, line in enumerate(path.read_text().splitlines(), 1):
        name = line.split("#", 1)[0].strip()
        if name:
            kept[name] = number
    return kept


def findings(root, kept_file=None):
    root = Path(root)
    if kept_file is None:
        kept_file = root / "scripts" / "virtuals-kept.txt"
    kept = read_kept(kept_file)
    kept_seen = set()
    src = root / "src"
    tags = read_tags([src, root / "tests", root / "bench"])
    bases, members = collect(tags)
    derived = {}
    for cls in bases:
        for b in ancestors(cls, bases):
            derived.setdefault(b, set()).add(cls)
    declared = {cls: {m["key"] for m in ms} for cls, ms in members.items()}
    # A member marked override overrides something (the compiler sees to
    # it), whatever names its parameter types take there.
    overriding = {cls: {loose(m["key"]) for m in ms if m["overrides"]} for cls, ms in members.items()}
    virtual_keys = {cls: {m["key"] for m in ms if m["virtual"] or m["overrides"]} for cls, ms in members.items()}
    out = []
    for cls in sorted(members):
        for m in members[cls]:
            path = Path(m["path"])
            rel = path.relative_to(root) if path.is_absolute() else path
            where = f"{rel.as_posix()}:{m['line']}"
            name = m["key"][0]
            above = [b for b in ancestors(cls, bases) if m["key"] in virtual_keys.get(b, ())]
            if m["destructor"]:
                if m["virtual"] and not m["overrides"] and not derived.get(cls) and src in path.parents:
                    out.append(f"{where}: {cls}::{name} is virtual, but no class derives from {cls}")
                continue
            if above and not m["overrides"] and not m["static"]:
                out.append(f"{where}: {cls}::{name} overrides {above[0]}::{name} without override or final")
            elif m["virtual"] and not m["overrides"] and not above and src in path.parents:
                if f"{cls}::{name}" in kept:
                    kept_seen.add(f"{cls}::{name}")
                elif not any(m["key"] in declared.get(d, ()) or loose(m["key"]) in overriding.get(d, ())
                           for d in derived.get(cls, ())):
                    out.append(f"{where}: {cls}::{name} is virtual, but no class derived from {cls} overrides it")
    for name, number in kept.items():
        if name not in kept_seen:
            out.append(f"{kept_file}:{number}: {name} is no virtual member of a class under src/")
    return out


def main(argv):
    kept_file = None
    if len(argv) == 4 and argv[2] == "--kept":
        kept_file = Path(argv[3]).resolve()
        argv = argv[:2]
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    if shutil.which("ctags") is None:
        print("ctags (Universal Ctags) is not installed: check skipped")
        return 77
    root = Path(argv[1]).resolve()
    found = findings(root, kept_file)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} finding(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
