#!/usr/bin/env python3
"""Prints six figures that say how the code is put together, each with the
method that measured it in one line:

  a. mutable globals and statics (from the compiled library, checked against src/)
  b. calls of the free settings accessors outside src/app
  c. folders of src/ that form one include cycle
  d. the largest classes by member functions and by data members
  e. the largest functions
  f. duplicate pairs in src/ (the `duplicates` tool)
  g. the parts of the run context: typed members and type-erased slots
  h. the ways to stop: calls of each stop operation in src/
  i. public data members of the farm household's components
  s. places per setting: the lines of the settings code that name one setting

Usage: architecture-figures.py [CHECKOUT] [--build DIR] [--list] [--top N]

CHECKOUT defaults to the checkout this script is in; DIR defaults to
CHECKOUT/build and must hold libtevra_core.a for figure a (without it the
figure is reported as not measured). --list names every mutable global and
static. ctags (Universal Ctags), objdump and duplicates are run as commands;
a figure whose command is missing is reported as not measured.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import importlib.util
from pathlib import Path

# The include-layer check, whose graph helpers serve here too.
_spec = importlib.util.spec_from_file_location(
    "check_layers", Path(__file__).resolve().parent / "check-layers.py")
LAYER_CHECK = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(LAYER_CHECK)

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


# --------------------------------------------------------------------------
# Reading sources

def source_files(src):
    """Every C++ source and header below src, in a fixed order."""
    return sorted(p for p in Path(src).rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())


def strip_comments_and_strings(text):
    """The text with comments and the contents of string and character
    literals blanked out; line breaks stay, so line numbers hold."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + "".join(ch if ch == "\n" else " " for ch in text[i + 2:j]))
            i = j
        elif c in "\"'":
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum():
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_code(path):
    return strip_comments_and_strings(Path(path).read_text(encoding="utf-8", errors="replace"))


# --------------------------------------------------------------------------
# a. Mutable globals and statics

# Symbols the compiler makes, not the program's own objects.
GENERATED = re.compile(r"guard variable|vtable for|typeinfo|VTT for|construction vtable|std::|DW\.ref|^\.")
SYMBOL_LINE = re.compile(r"^[0-9a-f]+ (?P<bind>.)(?P<flags>.{6}) (?P<section>\S+)\s+[0-9a-f]+ (?P<name>.+)$")


def library_objects(library):
    """(object file, source file, section, binding, name) of every data
    object in the library's .bss and .data sections (the read-only-after-
    start-up .data.rel.ro ones included; they are told apart later)."""
    listing = subprocess.run(["objdump", "-t", "-C", str(library)], capture_output=True, text=True, check=True).stdout
    member, source, found = None, None, []
    for line in listing.splitlines():
        if re.search(r":\s+file format ", line):
            member, source = line.split(":")[0], None
            continue
        m = SYMBOL_LINE.match(line)
        if not m:
            continue
        if " df " in line and "*ABS*" in line:
            source = m.group("name").strip()
            continue
        if m.group("flags")[-1] != "O":
            continue
        section = m.group("section")
        if not re.match(r"\.(bss|data)(\.|$)", section):
            continue
        name = m.group("name").strip()
        if name.startswith(".hidden "):
            name = name[len(".hidden "):]
        if GENERATED.search(name):
            continue
        found.append((member, source or member.removesuffix(".o"), section, m.group("bind"), name))
    return found


def short_name(symbol):
    """The object's own name: the last component of a qualified name, with
    any function parameters in the qualification skipped."""
    depth, parts, current = 0, [], ""
    for ch in symbol:
        if ch in "(<[":
            depth += 1
        elif ch in ")>]":
            depth -= 1
        if depth == 0 and ch == ":":
            if current:
                parts.append(current)
            current = ""
            continue
        current += ch
    parts.append(current)
    return re.sub(r"\[abi:\w+\]", "", parts[-1]).strip()


def is_function_local(symbol):
    """A static inside a function: its qualification holds a parameter list."""
    return ")::" in symbol.replace("(anonymous namespace)::", "")


def defined_const(name, code_texts, function_local=False):
    """Whether the definition of the object `name` in the given sources
    (comment-free texts) is const: True, False, or None when no definition
    is found. A pointer counts as const only when the pointer itself is
    (`const char* const p`); a reference counts as const when what it refers
    to is (a global `X& x = *new X` is the handle of mutable state)."""
    pattern = re.compile(r"^(?P<prefix>[ \t]*[A-Za-z_][\w:<>,\*&\s]*?)(?:\b\w+::)*\b" + re.escape(name) +
                         r"\s*(?:\[[^\]]*\]\s*)*(?:=|\{|\(|;)", re.M)
    verdicts = []
    for text in code_texts:
        for m in pattern.finditer(text):
            prefix = m.group("prefix")
            words = re.findall(r"\w+", prefix)
            if not words or words[-1] in ("return", "case", "else", "goto", "delete", "new", "throw", "using"):
                continue
            if function_local and "static" not in words:
                continue
            if not function_local and prefix[:1].isspace() and "static" not in words:
                continue  # a local variable, not a namespace-scope or member definition
            verdicts.append(type_is_const(prefix))
    if not verdicts:
        return None
    return all(verdicts)


def type_is_const(prefix):
    """Whether a declaration's type text (what precedes the name) makes the
    object itself const."""
    text = prefix
    while True:  # drop template arguments, which may hold a const of their own
        stripped = re.sub(r"<[^<>]*>", "", text)
        if stripped == text:
            break
        text = stripped
    if re.search(r"\bconstexpr\b", text):
        return True
    if "*" in text:
        return bool(re.search(r"\bconst\b", text[text.rindex("*"):]))
    return bool(re.search(r"\bconst\b", text))


def mutable_statics(root, library):
    """Each data object of the library with its verdict: 'mutable',
    'const in source', 'read-only section', or 'mutable (no definition found)'."""
    src = Path(root) / "src"
    files = source_files(src)
    by_basename = {}
    for f in files:
        by_basename.setdefault(f.name, []).append(f)
    cache = {}

    def code(f):
        if f not in cache:
            cache[f] = read_code(f)
        return cache[f]

    seen, result = set(), []
    for member, source, section, bind, name in library_objects(library):
        key = (member, name) if bind == "l" else name  # a local symbol is one per object file
        if key in seen:
            continue
        seen.add(key)
        if section.startswith(".data.rel.ro"):
            result.append((name, source, section, "read-only section"))
            continue
        local = is_function_local(name)
        own = [code(f) for f in by_basename.get(Path(source).name, [])]
        verdict = defined_const(short_name(name), own, local)
        if verdict is None:  # defined in a header or under another file name
            verdict = defined_const(short_name(name), [code(f) for f in files], local)
        if verdict is None:
            result.append((name, source, section, "mutable (no definition found)"))
        else:
            result.append((name, source, section, "const in source" if verdict else "mutable"))
    return result


# --------------------------------------------------------------------------
# b. Free accessor calls outside src/app

DECLARED = re.compile(r"^\s*(?:inline\s+)?[A-Za-z_][\w:<>\*&\s]*?\b(\w+)\s*\(")


def accessor_names(header):
    """The free functions declared in the settings header from the comment
    'Free accessors' to the end of the header, plus settings()."""
    lines = Path(header).read_text(encoding="utf-8", errors="replace").splitlines()
    start = next(i for i, line in enumerate(lines) if "Free accessors" in line)
    names = set()
    for line in lines[start + 1:]:
        if line.lstrip().startswith("//"):
            continue
        m = DECLARED.match(line)
        if m and m.group(1) not in ("if", "return", "while", "for", "switch"):
            names.add(m.group(1))
    names.add("settings")
    return names


KEYWORDS_BEFORE_CALL = {"return", "else", "do", "case", "throw", "co_return", "co_yield", "new", "delete", "sizeof"}
TYPE_PREFIX = re.compile(r"^(?:(?:inline|static|extern|constexpr|const|unsigned|signed|virtual|explicit)\s+)*"
                         r"[A-Za-z_][\w:]*(?:<[^;]*>)?[\s\*&]*$")


def class_members(tags):
    """Class name -> names of its member functions and data members (from
    ctags): inside the class, such a name is the member's."""
    members = {}
    for t in tags:
        if t.get("kind") in ("function", "prototype", "member") and t.get("scopeKind") in ("class", "struct"):
            members.setdefault(t["scope"].split("::")[-1], set()).add(t["name"])
    return members


def accessor_calls(text, names, members):
    """(line, name) of every call of a free accessor in one comment-free
    text. Not counted: member calls (after '.', '->' or 'X::'), declarations,
    the bodies of the accessors' own definitions (their forwarders), and
    unqualified calls inside a class's member functions when the class has a
    member of that name."""
    calls = []
    alternatives = "|".join(sorted(map(re.escape, names), key=len, reverse=True))
    call = re.compile(r"\b(" + alternatives + r")\s*\(")
    own_definition = re.compile(r"^(?P<type>[^(]*?)\b(?:" + alternatives + r")\s*\(")
    stack = []  # headers of the open braces
    last = 0     # start of the current statement
    line = 1
    events = [(m.start(), "call", m) for m in call.finditer(text)]
    events += [(i, ch, None) for i, ch in enumerate(text) if ch in "{};\n"]
    events.sort(key=lambda e: e[0])
    for pos, kind, m in events:
        if kind == "\n":
            line += 1
        elif kind == "{":
            stack.append(text[last:pos])
            last = pos + 1
        elif kind == "}":
            if stack:
                stack.pop()
            last = pos + 1
        elif kind == ";":
            last = pos + 1
        else:
            name = m.group(1)
            before = text[max(0, pos - 200):pos].rstrip()
            if before.endswith((".", "->")) or re.search(r"\w\s*::$", before):
                continue
            prefix = re.sub(r"^(?:(?:public|protected|private)\s*:(?!:)\s*)+", "", text[last:pos].strip())
            words = re.findall(r"\w+", prefix)
            if prefix and TYPE_PREFIX.match(prefix) and words[-1] not in KEYWORDS_BEFORE_CALL:
                continue  # a declaration or definition of the accessor
            if any(is_definition(own_definition.match(h.strip())) for h in stack):
                continue  # inside an accessor's own definition
            if not before.endswith("::"):  # '::name(' is the free function for sure
                # The class of a constructor's initialiser list, else of the
                # enclosing member function or class body.
                ctor = re.search(r"\b(\w+)::(\1)\s*\(.*\)\s*:(?!:)", prefix, re.S)
                owner = ctor.group(1) if ctor else enclosing_class(stack)
                if owner and name in members.get(owner, ()):
                    continue  # the class's own member of that name
            calls.append((line, name))
    return calls


def is_definition(match):
    """Whether a brace's header, matched as 'text name(', defines the function
    name: the text before the name is a type."""
    if not match:
        return False
    prefix = match.group("type").strip()
    return bool(prefix) and bool(TYPE_PREFIX.match(prefix)) and re.findall(r"\w+", prefix)[-1] not in KEYWORDS_BEFORE_CALL


def enclosing_class(stack):
    """The class whose member function or body the innermost braces belong to."""
    for header in reversed(stack):
        m = re.search(r"\b(\w+)::~?\w+\s*\(", header)
        if m:
            return m.group(1)
        m = re.search(r"\b(?:class|struct)\s+(\w+)", header)
        if m:
            return m.group(1)
    return None


def settings_accessor_figure(root, tags):
    src = Path(root) / "src"
    names = accessor_names(src / "base" / "SettingsHandler.h")
    members = class_members(tags)
    total, flags, files, flag_files = 0, 0, set(), set()
    for f in source_files(src):
        rel = f.relative_to(src).as_posix()
        if rel.startswith("app/"):
            continue
        for _, name in accessor_calls(read_code(f), names, members):
            total += 1
            files.add(rel)
            if name == "getTestFlag":
                flags += 1
                flag_files.add(rel)
    return len(names), total, len(files), flags, len(flag_files)


# --------------------------------------------------------------------------
# c. Folders in one include cycle

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


# The files that declare the settings and read, echo, print or parse them.
SETTINGS_CODE = ("base/SettingsTable.h", "base/SettingsHandler.h", "base/SettingsHandler.cpp",
                 "control/BasicData.cpp", "control/AuxiliaryFiles.cpp", "app/CommandLine.cpp")
# A getter written out by hand, or a row of the settings table.
GETTER_BY_HAND = re.compile(r"\bget(\w+)\(\) const \{ return (?:switchValues|diag|milpNumbers)\.(\w+); \}")
TABLE_ROW = re.compile(r"\b(?:FILE|RUN)\(\s*[\w ]+?,\s*(\w+),\s*(\w+),\s*[^,]+,\s*(\w+)")


def logical_lines(path):
    """The lines of a file without comments, a backslash-continued line
    (a macro row) joined into one."""
    text = read_code(path) if path.is_file() else ""
    return [line for line in text.replace("\\\n", " ").splitlines() if line.strip()]


def settings_places(src):
    """For every scalar setting with a getter: (field, places, files), the
    places being the logical lines of the settings code that name its
    field or its getter or setter."""
    settings = {}
    for path in (src / "base/SettingsHandler.h", src / "base/SettingsTable.h"):
        if not path.is_file():
            continue
        raw = re.sub(r"\s+", " ", read_code(path).replace("\\\n", " "))
        for name, field in GETTER_BY_HAND.findall(raw):
            settings[field] = name
        for field, name, access in TABLE_ROW.findall(raw):
            if access != "Hidden":
                settings[field] = name
    files = {rel: logical_lines(src / rel) for rel in SETTINGS_CODE}
    result = []
    for field, name in sorted(settings.items()):
        word = re.compile(r"\b(?:%s|get%s|set%s)\b" % (re.escape(field), re.escape(name), re.escape(name)))
        hits = {rel: sum(1 for line in lines if word.search(line)) for rel, lines in files.items()}
        result.append((field, sum(hits.values()), sum(1 for n in hits.values() if n)))
    return result


def places_figure(src):
    places = settings_places(src)
    if not places:
        return "no settings found"
    counts = sorted(n for _, n, _ in places)
    median = counts[len(counts) // 2]
    most = max(places, key=lambda p: (p[1], p[0]))
    cons = next((p for p in places if p[0] == "CONS_MDL"), None)
    text = (f"median {median}, most {most[1]} ({most[0]}), over {len(places)} settings; "
            f"{sum(n for _, n, _ in places)} places in all")
    if cons:
        text += f"; a model switch (CONS_MDL): {cons[1]} places in {cons[2]} files"
    return text


def folder_graph(src):
    """Top folder under src -> the top folders its files include from."""
    src = Path(src)
    graph = {}
    for f in source_files(src):
        rel = f.relative_to(src)
        if len(rel.parts) < 2:
            continue
        mine = rel.parts[0]
        graph.setdefault(mine, set())
        for target in INCLUDE.findall(f.read_text(encoding="utf-8", errors="replace")):
            for candidate in (src / target, f.parent / target):
                if candidate.is_file():
                    other = candidate.resolve().relative_to(src.resolve()).parts
                    if len(other) > 1 and other[0] != mine:
                        graph[mine].add(other[0])
                    break
    return graph


def strongly_connected(graph):
    """The strongly connected components of a graph: the layer check's."""
    nodes = set(graph) | {w for targets in graph.values() for w in targets}
    return LAYER_CHECK.strongly_connected(nodes, graph)


def mutual_pairs(graph):
    return sorted((a, b) for a in graph for b in graph[a] if a < b and a in graph.get(b, ()))


def include_cycle_figure(graph):
    """Figure c: the folders of the largest include cycle and the mutual pairs.
    A folder alone is no cycle (the graph has no edge from a folder to itself)."""
    components = sorted(strongly_connected(graph), key=lambda c: (-len(c), c))
    cycle = components[0] if components and len(components[0]) > 1 else []
    pairs = mutual_pairs(graph)
    return f"{len(cycle)} ({', '.join(cycle) or 'none'}); {len(pairs)} mutual folder pairs", pairs


# --------------------------------------------------------------------------
# d., e. Classes and functions (ctags)

def ctags_tags(src):
    out = subprocess.run(["ctags", "-R", "--sort=no", "--languages=C++", "--c++-kinds=+p",
                          "--fields=+neKSZa", "--output-format=json", "-f", "-", str(src)],
                         capture_output=True, text=True, check=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def class_sizes(tags):
    """(class, member functions, data members, files defining member
    functions out of the class body) for every class and struct. A member function counts once, where the
    class body declares it (a declaration with an out-of-line definition or
    an inline definition); deleted functions do not count."""
    bodies = {}
    for t in tags:
        if t.get("kind") in ("class", "struct") and "end" in t:
            scope = (t["scope"] + "::" if t.get("scope") and t.get("scopeKind") in ("class", "struct", "namespace")
                     else "") + t["name"]
            bodies[(scope, t["path"])] = (t["line"], t["end"])
    functions, data, files = {}, {}, {}
    for t in tags:
        scope = t.get("scope")
        if not scope or t.get("scopeKind") not in ("class", "struct"):
            continue
        kind = t.get("kind")
        body = bodies.get((scope, t["path"]))
        inside = body is not None and body[0] <= t["line"] <= body[1]
        if kind == "function" and not inside:
            files.setdefault(scope, set()).add(t["path"])
        if not inside:
            continue
        if kind in ("function", "prototype") and "= delete" not in t.get("pattern", ""):
            functions[scope] = functions.get(scope, 0) + 1
        elif kind == "member":
            data[scope] = data.get(scope, 0) + 1
    names = {s for s, _ in bodies}
    return [(s, functions.get(s, 0), data.get(s, 0), len(files.get(s, ()))) for s in sorted(names)]


def function_sizes(tags, src):
    """(lines, name, file:line) of every function with a body, from its
    tagged line to its closing brace."""
    sizes = []
    for t in tags:
        if t.get("kind") == "function" and "end" in t:
            name = (t["scope"] + "::" if t.get("scope") and t.get("scopeKind") in ("class", "struct") else "") + t["name"]
            where = f'{Path(t["path"]).relative_to(src).as_posix()}:{t["line"]}'
            sizes.append((t["end"] - t["line"] + 1, name, where))
    return sorted(sizes, key=lambda s: (-s[0], s[2]))



# --------------------------------------------------------------------------
# The run context and the stop paths

def context_parts(src):
    """(typed, erased): the RunContext members of type RunPart<T>, and the
    entries of a type-erased slot table (an enum Part whose slots hold void*)."""
    path = Path(src) / "base" / "RunContext.h"
    if not path.is_file():
        return 0, 0
    code = read_code(path)
    typed = len(re.findall(r"^\s*RunPart<\s*\w+\s*>\s+\w+\s*;", code, re.M))
    erased = 0
    table = re.search(r"enum\s+class\s+Part\b[^{]*\{([^}]*)\}", code)
    if table and "void" in code:
        erased = len([e for e in table.group(1).split(",") if e.strip() and e.strip() != "Count"])
    return typed, erased


STOP_OPERATIONS = ("fail", "warn", "setErrorMessage", "exitWithError", "exitProgram", "logMessage",
                   "endRunInPlace", "setTopObjectEnder", "endRunSuccessfully")


def stop_paths(src):
    """Calls in src/ of each stop operation (not definitions, comments or
    strings), the kinds of fail(Stop::X, ...) in use, and the members of the
    enums Stop and StopKind."""
    calls = {name: 0 for name in STOP_OPERATIONS}
    kinds = set()
    enums = {}
    for path in source_files(src):
        code = read_code(path)
        for name in STOP_OPERATIONS:
            for m in re.finditer(r"(?<![\w.>:])" + name + r"\s*\(", code):
                line_start = code.rfind("\n", 0, m.start()) + 1
                before = code[line_start:m.start()]
                if re.search(r"\b(void|int|bool)\s*(\[\[noreturn\]\]\s*)?$", before) or "[[noreturn]]" in before:
                    continue  # a declaration or definition
                calls[name] += 1
        kinds.update(re.findall(r"\bStop::(\w+)", code))
        for enum in ("Stop", "StopKind"):
            m = re.search(r"enum\s+class\s+" + enum + r"\s*\{([^}]*)\}", code)
            if m:
                enums[enum] = len([e for e in m.group(1).split(",") if e.strip()])
    return calls, sorted(kinds), enums

# --------------------------------------------------------------------------
# The farm household's components

FARM_COMPONENTS = ("FarmAccounts", "FarmWaterAccount", "FarmMilpLink", "FarmRentalPosition", "AssetRegistry",
                   "CropPlan")


def public_fields(tags, components=FARM_COMPONENTS):
    """{component: public data members}: member tags whose scope is the
    component itself (not a type nested in it) with public access (a
    struct's members are public unless marked otherwise)."""
    counts = {c: 0 for c in components}
    for t in tags:
        if t.get("kind") == "member" and t.get("scopeKind") in ("class", "struct") and t.get("scope") in counts \
                and t.get("access", "public") == "public":
            counts[t["scope"]] += 1
    return counts

# --------------------------------------------------------------------------

def main(argv=None):
    here = Path(__file__).resolve().parents[1]
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("checkout", nargs="?", default=str(here))
    parser.add_argument("--build", help="build folder holding libtevra_core.a (default: CHECKOUT/build)")
    parser.add_argument("--list", action="store_true", help="name every mutable global and static")
    parser.add_argument("--top", type=int, default=5, help="how many classes and functions to name (default 5)")
    args = parser.parse_args(argv)
    root = Path(args.checkout).resolve()
    src = root / "src"
    library = Path(args.build or root / "build") / "libtevra_core.a"
    have_ctags = shutil.which("ctags") is not None
    tags = ctags_tags(src) if have_ctags else []

    print(f"Architecture figures for {root}")
    # a.
    if shutil.which("objdump") and library.is_file():
        objects = mutable_statics(root, library)
        mutable = [o for o in objects if o[3].startswith("mutable")]
        print(f"a. mutable globals and statics: {len(mutable)} "
              f"(of {len(objects)} data objects in the library; {sum(o[3] == 'const in source' for o in objects)} "
              f"const in source, {sum(o[3] == 'read-only section' for o in objects)} in read-only sections)")
        print("   method: objdump -t -C of libtevra_core.a, objects in .bss/.data* without compiler-made "
              "symbols (guard variables, vtables, VTT, typeinfo, std::, DW.ref), one a name (a local one "
              "an object file); .data.rel.ro objects are read-only; the rest are looked up in src/ and "
              "dropped when their definition is const")
        if args.list:
            for name, source, section, verdict in sorted(objects, key=lambda o: (o[3], o[1], o[0])):
                print(f"   {verdict:30} {section:22} {source:28} {name}")
    else:
        print(f"a. mutable globals and statics: not measured (no {library} or no objdump)")

    # b.
    count, calls, files, flags, flag_files = settings_accessor_figure(root, tags)
    print(f"b. free accessor calls outside src/app: {calls} in {files} files, "
          f"of which {flags} test-flag checks (getTestFlag) in {flag_files} files")
    print(f"   method: the {count - 1} names declared in src/base/SettingsHandler.h from the comment 'Free "
          "accessors' to its end, plus settings(); every call in src/ outside app/ with comments and "
          "strings blanked, not after '.', '->' or 'X::', not a declaration, not in the accessors' own "
          "bodies, not a same-named member (function, data member initialised) inside its own class" +
          ("" if have_ctags else " (no ctags: member names not known)"))

    # c.
    figure, pairs = include_cycle_figure(folder_graph(src))
    print(f"c. folders in one include cycle: {figure}")
    print("   method: a graph of the folders directly under src/, an edge where a file of one includes "
          '("...") a file of another; its largest strongly connected component; pairs that include each other')
    if pairs:
        print("   pairs: " + ", ".join(f"{a}<->{b}" for a, b in pairs))

    # d., e.
    if have_ctags:
        classes = class_sizes(tags)
        by_functions = sorted(classes, key=lambda c: (-c[1], c[0]))[:args.top]
        by_data = sorted(classes, key=lambda c: (-c[2], c[0]))[:args.top]
        print("d. largest class by member functions: " +
              ", ".join(f"{c} {n} (out-of-line definitions in {k} files)" for c, n, _, k in by_functions))
        print("   by data members: " + ", ".join(f"{c} {d}" for c, _, d, _ in by_data))
        print("   method: ctags (--c++-kinds=+p): function and prototype tags inside the class body, "
              "once each, deleted ones not counted; data members: member tags inside the body")
        functions = function_sizes(tags, src)[:args.top]
        print("e. largest function: " + ", ".join(f"{name} {n} lines ({where})" for n, name, where in functions))
        print("   method: ctags function tags, lines from the tagged signature line to the closing brace (end field)")
    else:
        print("d. largest class: not measured (no ctags)")
        print("e. largest function: not measured (no ctags)")

    # f.
    if shutil.which("duplicates"):
        out = subprocess.run(["duplicates", "--repo", str(src), "--most", "200", "--seconds", "120"],
                             capture_output=True, text=True, cwd=root).stdout.splitlines()
        print(f"f. duplicate pairs in src/: {out[0] if out else 'no output'}")
        print("   method: duplicates --repo src --most 200 (its count line)")
    else:
        print("f. duplicate pairs in src/: not measured (no duplicates command)")

    # g.
    typed, erased = context_parts(src)
    print(f"g. run context parts: {typed} typed members, {erased} type-erased slots")
    print("   method: src/base/RunContext.h, members declared RunPart<T> name; entries of an enum class Part "
          "(without Count) whose slots hold void*")

    # h.
    calls, kinds, enums = stop_paths(src)
    print("h. stop paths: " + ", ".join(f"{name} {n}" for name, n in calls.items()) +
          f"; Stop kinds in use {len(kinds)} ({' '.join(kinds)}); enum members: " +
          ", ".join(f"{e} {n}" for e, n in sorted(enums.items())))
    print("   method: calls in src/ with comments and strings blanked, not after '.', '->' or '::', "
          "declarations and definitions left out; Stop::X names used; members of enum class Stop / StopKind")

    # i.
    if have_ctags:
        fields = public_fields(tags)
        print(f"i. public fields of the farm components: {sum(fields.values())} (" +
              ", ".join(f"{c} {n}" for c, n in fields.items()) + ")")
        print("   method: ctags member tags (--fields=+a) whose scope is the component itself, access public")
    else:
        print("i. public fields of the farm components: not measured (no ctags)")

    # s.
    print(f"s. places per setting: {places_figure(src)}")
    print("   method: every scalar setting with a getter (a getter written out in "
          "src/base/SettingsHandler.h, or a row of src/base/SettingsTable.h not marked Hidden); its places "
          "are the lines, comments blanked and macro rows joined, of " + ", ".join(SETTINGS_CODE) +
          " that name its field, getX or setX")
    return 0


if __name__ == "__main__":
    sys.exit(main())
