#!/usr/bin/env python3
"""The architecture figures come out right on a small made-up tree
(tests/data/architecture): the accessor calls that count and those that do
not, the folder include cycle, the largest class and function; and the
source check that tells a const global from a mutable one, on its own
(the library part needs a build, so the test leaves it out).
Exits 77 (skipped) after the other checks when ctags is not installed."""

import importlib.util
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve()
SCRIPT = HERE.parents[2] / "scripts" / "architecture-figures.py"
TREE = HERE.parents[1] / "data" / "architecture"

_loader = importlib.util.spec_from_file_location("architecture_figures", SCRIPT)
figures = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(figures)

failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


# The names the library gives its objects, and whether each is a static
# inside a function.
for symbol, name, local in (
        ("theSettings", "theSettings", False),
        ("mpPrbl::templateCount", "templateCount", False),
        ("(anonymous namespace)::lastField", "lastField", False),
        ("(anonymous namespace)::livestockTypesOf(FarmServices const&)::noTypes", "noTypes", True),
        ("emptyTable()::none", "none", True),
        ("SettingsHandler::getIrrigationMethodName[abi:cxx11](int)::kNames", "kNames", True)):
    check(f"short name of {symbol}", figures.short_name(symbol), name)
    check(f"{symbol} is function-local", figures.is_function_local(symbol), local)

# Const or mutable, as the definition in the source says.
field = [figures.read_code(TREE / "src" / "land" / "Field.cc")]
for name, local, expected in (
        ("fieldCount", False, False),
        ("kRule", False, True),         # lands in .bss, yet is const; the local of that name is not it
        ("kName", False, False),        # a pointer to const text can be pointed elsewhere
        ("kFixed", False, True),
        ("kLimit", False, True),
        ("sharedTable", False, False),  # a reference to a mutable object made at start-up
        ("lastField", False, False),
        ("none", True, True),
        ("calls", True, False),
        ("missing", False, None)):
    check(f"{name} defined const", figures.defined_const(name, field, local), expected)

# The run context's parts, typed and type-erased, and the stop paths, on
# small files of their own.
import tempfile
with tempfile.TemporaryDirectory() as tmp:
    base = Path(tmp) / "base"
    base.mkdir()
    (base / "RunContext.h").write_text(
        "struct A;\nclass RunContext {\n    RunPart<A> first;\n    RunPart< Clock > clock;\n"
        "    // RunPart<B> old;\n};\n")
    check("typed context parts", figures.context_parts(tmp), (2, 0))
    (base / "RunContext.h").write_text(
        "class RunContext {\n    enum class Part : int {\n        Settings,  // x\n        World,\n        Count\n"
        "    };\n    std::unique_ptr<void, void (*)(void*)> slots[2];\n};\n")
    check("type-erased context parts", figures.context_parts(tmp), (0, 2))
    (base / "Stops.cc").write_text(
        "[[noreturn]] void exitWithError();\nvoid logMessage() {}\n"
        "void f() {\n    setErrorMessage(\"x\");\n    exitWithError();\n    fail(Stop::Listed, \"y\");\n"
        "    obj.fail();\n    // fail(\"z\");\n    puts(\"fail(\");\n    logMessage();\n}\n"
        "enum class Stop { Logged, Listed };\n")
    calls, kinds, enums = figures.stop_paths(tmp)
    check("stop calls", (calls["fail"], calls["setErrorMessage"], calls["exitWithError"], calls["logMessage"]),
          (1, 1, 1, 1))
    check("stop kinds", (kinds, enums), (["Listed"], {"Stop": 2}))

# The whole script on the tree, without a build.
out = subprocess.run([sys.executable, str(SCRIPT), str(TREE), "--build", str(TREE / "no-build")],
                     capture_output=True, text=True, check=True).stdout
lines = {line[:2]: line for line in out.splitlines() if re.match(r"[a-f]\. ", line)}
check("a", lines.get("a.", "").split(":")[1].strip()[:12], "not measured")
# Counted: getTestFlag and getSeed in farm/Farm.cc, settings() there, INDIR() in
# market/Market.cc, ::settings() in util/Clock.cc. Not counted: app/, the
# forwarders, the settings class's own members, Herd's own getSeed, Clock's
# data member settings in its initialiser list, a comment, a string, a
# member call.
check("b", lines.get("b.", "").split(": ", 1)[1],
      "5 in 3 files, of which 1 test-flag checks (getTestFlag) in 1 files")
check("c", lines.get("c.", "").split(": ", 1)[1], "3 (farm, land, market); 1 mutual folder pairs")
# Folders that include downwards only form no cycle, however many there are.
check("c without a cycle", figures.include_cycle_figure({"app": {"farm", "base"}, "farm": {"base"}, "base": set()})[0],
      "0 (none); 0 mutual folder pairs")

# Places per setting, on two small settings codes: one with fields, getters,
# free forms and reader lines written out, one with a table row whose
# continuation line splits it. A Hidden row has no getter and is left out.
# By hand, CONS_MDL is named by field, getter, setter, free form, reader and
# echo (the comment not counted); the getter of PLOTSIZE written on three
# lines names it on two.
with tempfile.TemporaryDirectory() as tmp:
    by_hand = Path(tmp) / "by_hand"
    (by_hand / "base").mkdir(parents=True)
    (by_hand / "control").mkdir()
    (by_hand / "base" / "SettingsHandler.h").write_text(
        "struct Switches {\n    int CONS_MDL = -1;\n};\n"
        "class SettingsHandler {\n    int getConsMdl() const { return switchValues.CONS_MDL; }\n"
        "    void setConsMdl(int v) { switchValues.CONS_MDL = v; }\n"
        "    double getPlotSize() const {\n        return switchValues.PLOTSIZE;\n    }\n};\n"
        "// Free accessors\nint getConsMdl();\n")
    (by_hand / "control" / "BasicData.cpp").write_text(
        'switchValues.CONS_MDL = in.readInt("CONS_MDL");  // CONS_MDL\n'
        'writeInt("CONS_MDL", switchValues.CONS_MDL);\n')
    check("places by hand", figures.settings_places(by_hand),
          [("CONS_MDL", 6, 2), ("PLOTSIZE", 2, 1)])
    table = Path(tmp) / "table"
    (table / "base").mkdir(parents=True)
    (table / "base" / "SettingsTable.h").write_text(
        "// FILE(type, FIELD, Name, default, access, ...)\n"
        "#define TEVRA_SETTINGS(FILE, RUN) \\\n"
        "    FILE(int, CONS_MDL, ConsMdl, -1, GetSet, Models, \"CONS_MDL\", Echo, \\\n"
        "         AnyValue, nullptr) \\\n"
        "    FILE(int, OSL_TUNE, OslTune, 0, Hidden, Tuning, \"OSL_TUNE\", Echo, AnyValue, nullptr)\n")
    check("places from a table", figures.settings_places(table), [("CONS_MDL", 1, 1)])

if shutil.which("ctags") is None:
    print("\n".join(failures) or "figures without ctags right; ctags not installed, classes and functions not checked")
    sys.exit(1 if failures else 77)

d = lines.get("d.", "")
by_data = next((line for line in out.splitlines() if line.startswith("   by data members:")), "")
# Farm: two constructors (one deleted, not counted), plan, area, grow;
# plan and grow are defined in two files.
check("d by functions", d.split(": ", 1)[1].split(", ")[0], "Farm 4 (out-of-line definitions in 2 files)")
check("d by data", by_data.split(": ", 1)[1].split(", ")[:2], ["Market 4", "Farm 3"])
check("e", lines.get("e.", "").split(": ", 1)[1].split(", ")[:2],
      ["Market::clear 12 lines (market/Market.cc:5)", "Farm::plan 6 lines (farm/Farm.cc:4)"])

# Public data members of the farm components: a struct's members count, a
# class's private ones and those of a type nested in a component do not.
with tempfile.TemporaryDirectory() as tmp:
    (Path(tmp) / "Parts.h").write_text(
        "struct FarmAccounts {\n    double a = 0.0;\n    double b = 0.0;\n};\n"
        "class FarmWaterAccount {\npublic:\n    int months = 0;\n    struct Row {\n        int x;\n    };\n"
        "private:\n    double kept = 0.0;\n};\n"
        "class CropPlan {\n    int hidden = 0;\n};\n")
    check("i", figures.public_fields(figures.ctags_tags(Path(tmp))),
          {"FarmAccounts": 2, "FarmWaterAccount": 1, "FarmMilpLink": 0, "FarmRentalPosition": 0,
           "AssetRegistry": 0, "CropPlan": 0})

if failures:
    print("\n".join(failures))
    print(out)
    sys.exit(1)
print("figures right")
