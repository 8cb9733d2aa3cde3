#!/usr/bin/env python3
"""Checks that the includes under src/ run one way, from the ground up.

Every folder directly under src/ belongs to a layer; a file may include files
of its own layer or of a lower one, never of a higher one, and the includes
between files may not form a loop. A member function is defined in the folder
that declares its class. Exits 1 and lists every offence otherwise. A folder
that is not in the table is an offence too, so that a new folder is given its
layer when it is created.

With --folders it prints the include graph between the folders instead: every
edge with its number of include lines, the groups of folders that reach each
other (strongly connected components) and the pairs that include each other.
"""
import os
import re
import sys

# Folder under src/ -> layer, from the ground up. Every world folder has a
# layer of its own, so that an include from one world folder into another
# shows which one stands on the other:
#   kernel      the agent base class and the narrow interfaces through which a
#               lower folder reaches the agents, the agent lists and the world
#               table without including them (world look-up, the agent list
#               as the rental market, the parcel-group market and a sector see
#               it, the user association as a parcel list sees it);
#   crops       the crop models and their soil records need nothing of the
#               world but the kernel;
#   landscape   plots, parcels and crop mixes ask the crop models for yields;
#   population  populations, clusters and networks stand on their own; a
#               cluster fills the farm household it generates through a view
#               of its own (population/ClusterHousehold.h) that the agent list
#               hands it;
#   households  members and herds ask their population for the demographic
#               probabilities;
#   water       sectors own their landscape, read the crop-water model and
#               create their agents through the kernel's agent-list interface;
#   markets     the markets, the rental market and the collective agents read
#               the sectors, their plots and parcel groups and the networks;
#   agents      the farm household and the other agents use all of the above;
#   region      the region and the catchment agent lists create the agents,
#               own the world table and run the period.
LAYERS = {
    "base": 0,         # diagnostics, fatal exit, test and export flags, settings records
    "utilities": 1,    # strings, files, matrices, rasters, typed tables, calendar, financial calculus
    "control": 2,      # run services: output writer, file names, random numbers, auxiliary readers
    "milp": 3,         # MILP templates and solver driver
    "kernel": 4,       # agent base class, narrow interfaces, world look-up
    "crops": 5,
    "landscape": 6,
    "population": 7,
    "households": 8,
    "water": 9,
    "markets": 10,
    "agents": 11,
    "region": 12,
    "app": 13,         # top object, command line, main
}
WORLD = ("kernel", "crops", "landscape", "population", "households", "water", "markets", "agents", "region")

# Member functions defined outside the folder of their class: class -> the
# folders that may define some of its members, with the reason. Each of these
# definitions needs a layer above the class's own.
MEMBERS_ELSEWHERE = {
    "SettingsHandler": {
        # The readers of the basic-data, learning, canal, dynamics and
        # irrigation-factor files and the file-name builder use the file
        # helpers of utilities; the seed is handed to the random generator.
        "control": "the settings' file readers need utilities and the random generator",
        # The command-line parser checks solver options and the calendar; the
        # usage text comes from the option records that parse.
        "app": "the command-line parser needs the solver driver and the calendar",
    },
    "ausgabe": {
        # The per-period and final sweeps walk the world table and the agent
        # lists, which sit above the output writer.
        "app": "the output sweeps walk the region's agent lists",
    },
}

# Includes that still run upwards, each with the reason it is not yet broken
# (file under src/ -> {included file: reason}). An entry that no longer
# matches an include is reported, so that the list only shrinks.
UPWARD_PENDING = {
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CLASS = re.compile(r'^\s*(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)\b(?:\s+final)?\s*(?::[^;{]*)?(?:\{|$)')
# A definition at file level: not indented, the qualified name of a member
# function, and nothing before it but the return type.
DEFINITION = re.compile(r'^([A-Za-z_][\w:<>,\s\*&]*?\s+[\*&]*|)((?:[A-Za-z_]\w*::)+)(~?[A-Za-z_]\w*|operator\s*\S+?)\s*\(')


def sources(root):
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                path = os.path.join(folder, name)
                yield path, os.path.relpath(path, root).replace(os.sep, "/")


def resolve(root, rel, target):
    """The include target as a path under src/, or None when it is not a file of src/."""
    if os.path.exists(os.path.join(root, target)):
        return target
    local = os.path.normpath(os.path.join(os.path.dirname(rel), target)).replace(os.sep, "/")
    return local if os.path.exists(os.path.join(root, local)) else None


def includes(root):
    """(file, line number, target) of every include of a file of src/."""
    for path, rel in sources(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if m:
                    target = resolve(root, rel, m.group(1))
                    if target is not None:
                        yield rel, number, target


def strongly_connected(nodes, edges):
    """Tarjan's components of the graph, each sorted, in a stable order."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            result.append(sorted(component))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return sorted(result, key=lambda c: (-len(c), c))


def folder_report(root):
    counts = {}
    for rel, _, target in includes(root):
        a, b = rel.split("/")[0], target.split("/")[0]
        if "/" in rel and a != b:
            counts[(a, b)] = counts.get((a, b), 0) + 1
    folders = sorted({f for edge in counts for f in edge}, key=lambda f: (LAYERS.get(f, 99), f))
    edges = {}
    print("Includes between folders (from -> to: include lines):")
    for (a, b), n in sorted(counts.items(), key=lambda e: (LAYERS.get(e[0][0], 99), e[0][0], LAYERS.get(e[0][1], 99), e[0][1])):
        up = " UP" if LAYERS.get(b, 99) > LAYERS.get(a, 99) else ""
        print(f"  {a} -> {b}: {n}{up}")
        edges.setdefault(a, set()).add(b)
    cycles = [c for c in strongly_connected(folders, edges) if len(c) > 1]
    print("Folders in one include cycle:")
    for c in cycles:
        print(f"  {len(c)}: {' '.join(c)}")
    if not cycles:
        print("  none")
    pairs = sorted((a, b) for (a, b) in counts if a < b and (b, a) in counts)
    print(f"Mutual folder pairs: {len(pairs)}")
    for a, b in pairs:
        print(f"  {a} <-> {b}")
    in_cycle = {f for c in cycles for f in c if f in WORLD}
    print(f"World folders in one include cycle: {len(in_cycle)} of {len([f for f in WORLD if os.path.isdir(os.path.join(root, f))])}")
    return 0


def class_folders(root):
    """Class name -> folders under src/ whose headers define it."""
    found = {}
    for path, rel in sources(root):
        if not rel.endswith((".h", ".hpp")) or "/" not in rel:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                m = CLASS.match(line)
                if m:
                    found.setdefault(m.group(1), set()).add(rel.split("/")[0])
    return found


def member_problems(root, own_tree):
    problems = []
    classes = class_folders(root)
    used = set()
    for path, rel in sources(root):
        if not rel.endswith((".cpp", ".cc")) or "/" not in rel:
            continue
        top = rel.split("/")[0]
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                if line[:1].isspace() or line.startswith(("#", "//", "return", "}")):
                    continue
                m = DEFINITION.match(line)
                if not m or "=" in m.group(1):
                    continue
                name = m.group(2).split("::")[0]
                homes = classes.get(name)
                if not homes or top in homes:
                    continue
                if top in MEMBERS_ELSEWHERE.get(name, {}):
                    used.add((name, top))
                    continue
                problems.append(f"{rel}:{number}: defines {name}::{m.group(3)}, a member of a class "
                                f"declared in {', '.join(sorted('src/' + h + '/' for h in homes))}")
    for name, folders in MEMBERS_ELSEWHERE.items():
        for folder in folders:
            if own_tree and (name, folder) not in used:
                problems.append(f"scripts/check-layers.py: members of {name} are allowed in src/{folder}/ "
                                f"but none is defined there")
    return problems


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = os.path.join(args[0] if args else os.path.join(os.path.dirname(__file__), ".."), "src")
    root = os.path.normpath(root)
    # The allow lists describe this project's tree; an entry that no longer
    # matches it is reported there only (not for another tree checked).
    own_tree = os.path.samefile(root, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src"))
    if "--folders" in sys.argv[1:]:
        return folder_report(root)
    problems = []
    graph = {}
    for path, rel in sources(root):
        top = rel.split("/")[0]
        if "/" not in rel:
            problems.append(f"{rel}: file directly under src/ has no layer")
        elif top not in LAYERS:
            problems.append(f"{rel}: folder src/{top}/ has no layer in scripts/check-layers.py")
        else:
            graph.setdefault(rel, [])
    pending = set()
    for rel, number, target in includes(root):
        if rel not in graph:
            continue
        graph[rel].append(target)
        top, ttop = rel.split("/")[0], target.split("/")[0]
        if ttop not in LAYERS:
            continue  # reported with the file itself
        if target in UPWARD_PENDING.get(rel, {}):
            pending.add((rel, target))
            continue
        if LAYERS[ttop] > LAYERS[top]:
            problems.append(
                f"{rel}:{number}: includes {target}, a higher layer "
                f"({top} is layer {LAYERS[top]}, {ttop} is layer {LAYERS[ttop]})")
    for rel, targets in UPWARD_PENDING.items():
        for target in targets:
            if own_tree and (rel, target) not in pending:
                problems.append(f"scripts/check-layers.py: {rel} no longer includes {target}; drop it from UPWARD_PENDING")
    problems += member_problems(root, own_tree)
    # Include loops between modules: a header and the source file of the same
    # name form one module, so that a.cpp -> b.h and b.cpp -> a.h is a loop.
    modules = {}
    for node, targets in graph.items():
        mine = os.path.splitext(node)[0]
        for t in targets:
            other = os.path.splitext(t)[0]
            if other != mine:
                modules.setdefault(mine, set()).add(other)
    graph = {node: sorted(targets) for node, targets in modules.items()}

    # Depth-first search over the module graph.
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in graph.get(node, []):
            if state.get(nxt) == 1:
                loop = stack[stack.index(nxt):] + [nxt]
                problems.append("include loop: " + " -> ".join(loop))
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = 2

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in state:
            visit(node)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layering problem(s)")
        return 1
    print("layers hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
