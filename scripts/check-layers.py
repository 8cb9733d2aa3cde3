#!/usr/bin/env python3
"""Checks that the includes under src/ run one way, from the ground up.

Every folder directly under src/ belongs to a layer; a file may include files
of its own layer or of a lower one, never of a higher one, and the includes
between files may not form a loop. Exits 1 and lists every offence otherwise.
A folder that is not in the table is an offence too, so that a new folder is
given its layer when it is created.
"""
import os
import re
import sys

# Folder under src/ -> layer, from the ground up.
LAYERS = {
    "base": 0,         # diagnostics, fatal exit, test and export flags, settings records
    "utilities": 1,    # strings, files, matrices, rasters, typed tables, calendar
    "control": 2,      # run services: output writer, file names, random numbers, auxiliary readers
    "milp": 3,         # MILP templates and solver driver
    "region": 4,       # the world
    "agents": 4,
    "landscape": 4,
    "crops": 4,
    "households": 4,
    "markets": 4,
    "water": 4,
    "population": 4,
    "app": 5,          # top object, command line, main
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def main():
    root = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."), "src")
    root = os.path.normpath(root)
    problems = []
    graph = {}
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            top = rel.split("/")[0]
            if "/" not in rel:
                problems.append(f"{rel}: file directly under src/ has no layer")
                continue
            if top not in LAYERS:
                problems.append(f"{rel}: folder src/{top}/ has no layer in scripts/check-layers.py")
                continue
            edges = graph.setdefault(rel, [])
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if not os.path.exists(os.path.join(root, target)):
                        local = os.path.normpath(os.path.join(os.path.dirname(rel), target)).replace(os.sep, "/")
                        if os.path.exists(os.path.join(root, local)):
                            target = local
                        else:
                            continue  # not a file of src/
                    edges.append(target)
                    ttop = target.split("/")[0]
                    if ttop not in LAYERS:
                        continue  # reported with the file itself
                    if LAYERS[ttop] > LAYERS[top]:
                        problems.append(
                            f"{rel}:{number}: includes {target}, a higher layer "
                            f"({top} is layer {LAYERS[top]}, {ttop} is layer {LAYERS[ttop]})")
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
