#!/usr/bin/env python3
"""The check for virtual members finds what it is meant to find: each case
writes a small tree (src/, tests/) with one fault, or with something the
rule lets pass, and expects the check to name the fault or to pass the
tree. The override without `override` is also given to g++ with
-Wsuggest-override as an error, which must refuse it while the sound tree
compiles. Exits 77 (skipped) when ctags is not installed."""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

CHECK = Path(__file__).resolve().parents[2] / "scripts" / "check-virtuals.py"

AGENT = """#pragma once
#include <string>
class Lookup {};
class agent {
public:
    virtual ~agent() = default;
    virtual int getFarmsteadID() const { return -1; }
    virtual void take(const Lookup& l, int n = 0) {}
    virtual void inventarize(const std::string& name, int objectCode, double units,
                             double pricePaid) {}
    int getAgentID() const { return 0; }
%s};
"""

FARM = """#pragma once
#include "kernel/agent.h"
using FarmLookup = Lookup;
class Farm : public agent {
public:
    ~Farm() override = default;
    int getFarmsteadID() const %s{ return 1; }
    void take(const FarmLookup& lookup, int n) override {}
    void inventarize(const std::string& name, int objectCode, double units,
                     double pricePaid) final {}
%s};
"""

RECORD = """#pragma once
class Record {
public:
    %s~Record() = default;
    int size() const { return 0; }
};
"""


def tree(agent_extra="", farm_override="override ", farm_extra="", record_virtual="", extra=None):
    files = {
        "src/kernel/agent.h": AGENT % agent_extra,
        "src/agents/Farm.h": FARM % (farm_override, farm_extra),
        "src/markets/Record.h": RECORD % record_virtual,
    }
    files.update(extra or {})
    return files


FAKE_AGE = {"tests/kernel/AgentTest.cpp": '#include "kernel/agent.h"\n\nnamespace {\nclass FakeAgent : public agent {\n'
                                          'public:\n    int getAge() const override { return 3; }\n};\n}  // namespace\n'}
KEPT = {"scripts/virtuals-kept.txt": "# kept\nagent::printAssets  # the farm lists one entry or all\n"}

# (name, files, lines the check must print; [] it passes)
CASES = [
    ("a tree that holds passes", tree(), []),
    ("a planted needless virtual", tree(agent_extra="    virtual void print() const;\n"),
     ["src/kernel/agent.h:12: agent::print is virtual, but no class derived from agent overrides it"]),
    ("an override without override", tree(farm_override=""),
     ["src/agents/Farm.h:7: Farm::getFarmsteadID overrides agent::getFarmsteadID without override or final"]),
    ("an override marked virtual only", tree(farm_extra="    virtual void take(const Lookup& l, int n) {}\n"),
     ["src/agents/Farm.h:11: Farm::take overrides agent::take without override or final"]),
    ("a virtual destructor of a class nothing derives from", tree(record_virtual="virtual "),
     ["src/markets/Record.h:4: Record::~Record is virtual, but no class derives from Record"]),
    ("a virtual that a test's derived class overrides passes",
     tree(agent_extra="    virtual int getAge() const { return -1; }\n", extra=FAKE_AGE), []),
    ("an overload with other parameters overrides nothing",
     tree(agent_extra="    virtual void printAssets() const {}\n", farm_extra="    void printAssets(int k) const {}\n"),
     ["src/kernel/agent.h:12: agent::printAssets is virtual, but no class derived from agent overrides it"]),
    ("a member of the kept list stays virtual",
     tree(agent_extra="    virtual void printAssets() const {}\n", farm_extra="    void printAssets(int k) const {}\n",
          extra=KEPT), []),
    ("a kept member that is no virtual one", tree(extra=KEPT),
     ["scripts/virtuals-kept.txt:2: agent::printAssets is no virtual member of a class under src/"]),
]


def compile_errors(root):
    """g++'s verdict with -Wsuggest-override as an error on the farm header,
    or None without g++."""
    if shutil.which("g++") is None:
        return None
    result = subprocess.run(["g++", "-std=c++20", "-fsyntax-only", "-Wsuggest-override", "-Werror", "-x", "c++",
                             "-I", str(root / "src"), "-"], input='#include "agents/Farm.h"\n', capture_output=True,
                            text=True)
    return result.returncode, result.stderr


def main():
    if shutil.which("ctags") is None:
        print("ctags (Universal Ctags) is not installed: skipped")
        return 77
    failures = []
    for name, files, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            for rel, text in files.items():
                (root / rel).parent.mkdir(parents=True, exist_ok=True)
                (root / rel).write_text(text)
            result = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
            got = [line.replace(str(root) + "/", "") for line in result.stdout.splitlines()
                   if not line.endswith("finding(s)")]
            if got != expected or result.returncode != (1 if expected else 0):
                failures.append(f"{name}: exit {result.returncode}, printed {got!r}{result.stderr}, "
                                f"expected {expected!r}")
            verdict = compile_errors(root)
            if verdict is not None and name in ("a tree that holds passes", "an override without override"):
                refused = verdict[0] != 0 and "suggest-override" in verdict[1]
                if refused != (name != "a tree that holds passes"):
                    failures.append(f"{name}: g++ -Wsuggest-override -Werror gave {verdict!r}")
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(CASES) - len({f.split(':')[0] for f in failures})} of {len(CASES)} cases hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
