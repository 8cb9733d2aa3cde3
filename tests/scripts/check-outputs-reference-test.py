#!/usr/bin/env python3
"""The table checker passes every example (each examples/<name> with an
input folder; one without an args file runs with -N<name>) run as it is
and with the test flags the tests run it with (-T1 -T70 for the checker's
side files, on Cbc and on SYMPHONY (-J1), -T82 for header lines, -T2 -T6
-T22 -T68 for the tables and reports those flags add, with and without
-T82), and fails a completed run into whose files a non-finite
number was put: inf into a return-flow report of -T2, -nan into the
basic-data echo of -T1, each named with its file, line and value; and fails
the policies run whose household 4 (AgentID 4) is given a debt of 0 in
period 2, while it still repays the credit of its share of an
infrastructure project, plain and with the side files.

Its rule of the balance sheet against the asset inventory finds stocks
that no inventory entry stands for, where the rules of the flows cannot
see them. Each case takes a scenario's run with -T1 -T70 and changes its
outputs to show one fault consistently (every flow the fault leaves
unchanged stays unchanged), then expects the checker to name each statement
the fault reaches with its amount, and no other rule to speak:

- sold cows: perennials_livestock's household 4 (AgentID 4) sells cows
  before the statement of period 1 that still stand for 949.06 in the
  books; the fault that keeps that value in the equity (out of the
  depreciation, income, value added and payment to land of period 1 in the
  panel and the income test file, in the equity from then on) leaves the
  flows balanced and the stocks 949.06 above the inventory from period 2;
- past inflation: succession with avgInflationRatePast 0.02 on lines 5 and
  10 of valleyNetwork0.dat, whose generated assets the vintage adjustment
  deflates; books that keep the difference to the undeflated price carry
  60000 x (1 - 1/1.02) + 4 x 150 x (1 - 1/1.02) = 1188.2353 of equity on
  AgentIDs 1 and 4, and 2 x 150 x (1 - 1/1.02^3) = 17.3033 of assets with
  half of it, 8.6517, on credit on AgentIDs 2 and 5, in every period;
- cow credit: perennials_livestock with the cow bought half on credit at 5
  per cent (line 5 of valleyNetwork0.dat `0 0.5 0.05`); inventory entries
  of bought cows made with self share 1 and rate 0 owe nothing, while the
  books carry the credit booked on each purchase (200 per cow).

Its rules of the flows find what no plan column earned and no entry was
charged, where the stock rules cannot see it: each lie is put consistently
into a copy of policies' run with -T1 -T70 (its stocks carried into the
later periods, so that the checker before these rules passes it), and the
checker must name it, with its amount, and nothing else: revenue of 1000
that no plan column earned, carried into equity and cash (AgentID 4,
period 3); 1000 of interest on no credit (AgentID 5, period 3); the last
period's depreciation 1000 short (AgentID 4) and its principal 1000 more
(AgentID 1); TotalAssetsEnd 1000 higher alone (AgentID 5, period 2); an
animal bought for 1000 and gone before the statement in a farm without
livestock (AgentID 2, period 3, whose last statement listed no herd).

A run that ends early is not passed: policies ended by -T76 (status 0)
and stopped by SIGTERM once its first period's panel is written.

A run whose plans buy a fraction of an animal must pass: perennials_livestock
with the integer set of the cow purchase column (13) taken out of
valleyMILP10.dat, whose investment plan of period 1 buys 1.086 cows for
AgentID 2; books that pay for the fraction (434.40 instead of 400) while
one cow joins the herd carry 0.086 x 400 = 34.40 that no entry stands for
from period 2 on.

A program that still has the fault shows it in its own outputs; the case
then expects the checker to name it there, with the same amounts (for the
cow credit: 200 per cow bought, never repaid). Otherwise the run must pass,
and the fault is put into its outputs as above.

Also: one entry's units changed by 0.01 and a statement's inventory rows
taken out are named.

    python3 tests/scripts/check-outputs-reference-test.py REPOSITORY TEVRA_BINARY
"""
import concurrent.futures
import importlib.util
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

REPO = pathlib.Path(sys.argv[1]).resolve()
TEVRA = pathlib.Path(sys.argv[2]).resolve()
CHECKER = REPO / "scripts" / "check-outputs.py"
FORMS = {"plain": [], "side-files": ["-T1", "-T70"], "side-files-J1": ["-T1", "-T70", "-J1"], "T82": ["-T82"],
         "tables": ["-T2", "-T6", "-T22", "-T68"], "tables-T82": ["-T2", "-T6", "-T22", "-T68", "-T82"]}
NUMBER = re.compile(r"(?<![\w.+-])\d+\.\d+(?![\w.+-])")
failures = []
# The panel layout is the checker's own.
_loader = importlib.util.spec_from_file_location("check_outputs", CHECKER)
CHECKS = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(CHECKS)


def run(scenario, form, work, edit=None, label=""):
    """Runs examples/<scenario> with the form's flags (a copy, changed by
    `edit`, when given; `label` names that copy); the output folder and the
    status."""
    source = REPO / "examples" / scenario
    folder = work / f"{scenario}-{form}{label}"
    if edit:
        shutil.copytree(source, work / f"{folder.name}-input")
        source = work / f"{folder.name}-input"
        edit(source)
    # (A scenario without an args file runs with -N<name>, as the scripts
    # run it.)
    args = [a for a in (source / "args").read_text().split() if a] if (source / "args").is_file() \
        else [f"-N{scenario}"]
    for option, name in (("-c", "cbc.opt"), ("-s", "symphony.opt")):
        if (source / "solver" / name).is_file():
            args.append(option + str(source / "solver" / name))
    status = subprocess.run([str(TEVRA), *args, f"-I{source}", f"-O{folder}", *FORMS[form]],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, cwd=work, timeout=600).returncode
    return folder, status


def check(folder):
    return subprocess.run([sys.executable, str(CHECKER), str(folder)], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)


def break_file(path, value):
    """Puts `value` in place of the first decimal number of the file; the
    line number (from 1) where it did."""
    lines = path.read_text().splitlines(keepends=True)
    for n, line in enumerate(lines):
        m = NUMBER.search(line)
        if m:
            lines[n] = line[:m.start()] + value + line[m.end():]
            path.write_text("".join(lines))
            return n + 1
    sys.exit(f"FAIL: no decimal number in {path}")


def set_panel_field(path, agent, field, value):
    """Writes `value` into the panel field `field` of the row of AgentID
    `agent` (record 01 of a p table without header lines); the row's line
    number (from 1)."""
    column = 1 + len(CHECKS.IDENTITY_A) + CHECKS.P0.index(field)
    lines = path.read_text().splitlines(keepends=True)
    for n, line in enumerate(lines):
        fields = line.rstrip("\n").split("\t")
        if fields[0] == "01" and int(fields[1]) == agent:
            fields[column] = value
            lines[n] = "\t".join(fields) + "\n"
            path.write_text("".join(lines))
            return n + 1
    sys.exit(f"FAIL: no panel row of agent {agent} in {path}")


# ---- The inventory rule's cases -----------------------------------------------------------

INVENTORY_LINE = re.compile(r"period (\d+) agent (\d+) of catchment (\d+): the (balance sheet|debt) .*: "
                            r"([+-]\d+\.\d+) that no entry (stands for|owes)")
# The rules of the flows against what earned or charged them: the gross
# margin, depreciation, principal, long-term interest and total assets of a
# statement, and animals left where the last statement listed no herd.
FLOW_LINE = re.compile(r"period (-?\d+) agent (\d+) of catchment \d+: (TotalGrossMargin|DepreciationOfAssets|"
                       r"PrincipalPaid|the long-term interest|TotalAssetsStart|TotalAssetsEnd|animals left)"
                       r".*?(?:([+-]\d+\.\d+)\)?(?: that no entry was charged| that no plan column earned| on no "
                       r"credit|$)|, but that statement)")
FLOW_RULES = {"TotalGrossMargin": "gross margin", "DepreciationOfAssets": "depreciation",
              "PrincipalPaid": "principal", "the long-term interest": "interest", "TotalAssetsStart": "total assets",
              "TotalAssetsEnd": "total assets", "animals left": "animals left"}
def checker_lines(folder):
    res = check(folder)
    return res.returncode, res.stdout.splitlines()


def run_side_files(scenario, work, edit, label):
    folder, status = run(scenario, "side-files", work, edit, label)
    if status != 0:
        sys.exit(f"FAIL: {scenario} ({label}): the run ended with status {status}")
    return folder


def inventory_findings(lines, flows=None):
    """{(period, AgentID, 'assets' or 'debt'): amount} of the inventory rule's
    lines, and the lines of any other rule; the flow rules' lines go into
    `flows` ({(period, AgentID, rule): amount or None}) when it is given."""
    found, others = {}, []
    for line in lines:
        m = INVENTORY_LINE.search(line)
        f = FLOW_LINE.search(line) if flows is not None else None
        if m:
            side = "assets" if m.group(4) == "balance sheet" else "debt"
            found[(int(m.group(1)), int(m.group(2)), side)] = float(m.group(5))
        elif f:
            flows[(int(f.group(1)), int(f.group(2)), FLOW_RULES[f.group(3)])] = \
                float(f.group(4)) if f.group(4) else None
        elif "all rules hold" not in line:
            others.append(line)
    return found, others


def expect(case, lines, wanted, at_least=False, flows=None):
    """The checker's lines name exactly the statements of `wanted`
    ({(period, AgentID, side): amount}) with their amounts (within 0.001;
    with `at_least` the amounts are lower bounds), the flow rules exactly
    those of `flows` ({(period, AgentID, rule): amount, or None where the
    rule names no amount}), and no other rule."""
    named = {}
    found, others = inventory_findings(lines, named)
    if others:
        failures.append(f"{case}: other rules speak:\n" + "\n".join(others[:10]))
    flows = flows or {}
    if set(named) != set(flows):
        failures.append(f"{case}: the flow rules name {sorted(named)}, expected {sorted(flows)}:\n" +
                        "\n".join(lines[:10]))
    for key, amount in flows.items():
        if amount is not None and named.get(key) is not None and abs(named[key] - amount) > 1e-3:
            failures.append(f"{case}: {key}: {named[key]:+.4f}, expected {amount:+.4f}")
    if set(found) != set(wanted):
        failures.append(f"{case}: the rule names {sorted(found)}, expected {sorted(wanted)}:\n" + "\n".join(lines[:10]))
        return
    for key, amount in wanted.items():
        got = found[key]
        if (got < amount - 1e-3) if at_least else abs(got - amount) > 1e-3:
            failures.append(f"{case}: {key}: {got:+.4f}, expected {'at least ' if at_least else ''}{amount:+.4f}")


def expect_pass(case, folder):
    status, lines = checker_lines(folder)
    if status != 0 or not any("all rules hold" in s for s in lines):
        failures.append(f"{case}: the run does not pass the checker (status {status}):\n" + "\n".join(lines[:10]))
        return False
    return True


# ---- Changing the outputs ---------------------------------------------------------------

def shift_panel(folder, period, agent, **shifts):
    """Adds to fields of AgentID `agent`'s row in the period's panel (p, or
    xp when it left)."""
    out = folder / "out"
    for kind in ("p", "xp"):
        path = out / f"valley{kind}{period:02d}.out"
        if not path.is_file():
            continue
        lines = path.read_text().splitlines(keepends=True)
        for n, line in enumerate(lines):
            fields = line.rstrip("\n").split("\t")
            if fields[0] != "01" or int(fields[1]) != agent:
                continue
            for field, amount in shifts.items():
                column = 1 + len(CHECKS.IDENTITY_A) + CHECKS.P0.index(field)
                fields[column] = f"{float(fields[column]) + amount:10.4f}"
            lines[n] = "\t".join(fields) + "\n"
            path.write_text("".join(lines))
            return
    sys.exit(f"FAIL: no panel row of AgentID {agent} in period {period}")


def income_files(folder, agent):
    """{period: path} of AgentID `agent`'s income test files."""
    found = {}
    for path in (folder / "out" / "test").glob("p*_ca0_ag*_Income.tst"):
        if path.read_text().startswith(f"Agent[{agent}][0]:"):
            found[int(path.name[1:].split("_")[0])] = path
    return found


def shift_income(path, **shifts):
    lines = path.read_text().splitlines(keepends=True)
    for n, line in enumerate(lines):
        key, _, value = line.rstrip("\n").partition("\t")
        if key in shifts:
            lines[n] = f"{key}\t{float(value) + shifts[key]:f}\n"
    path.write_text("".join(lines))


def inventory_rows(folder):
    path = next((folder / "out" / "test").glob("*_AssetInventory.tst"))
    return path, [line.split("\t") for line in path.read_text().splitlines()]


def write_rows(path, rows):
    path.write_text("".join("\t".join(r) + "\n" for r in rows))


def shift_stocks(folder, agent, equity=0.0, debt=0.0):
    """Equity and debt higher by the amounts in every panel row and
    income test file of AgentID `agent`, start and end alike: a fault on
    the books since set-up, which no flow shows."""
    for period, path in income_files(folder, agent).items():
        shift_income(path, EquityCapitalStart=equity, EquityCapitalEnd=equity, DebtCapitalStart=debt,
                     DebtCapitalEnd=debt, TotalAssetsStart=equity + debt, TotalAssetsEnd=equity + debt)
        shift_panel(folder, period, agent, EquityCapital=equity, DebtCapital=debt)
    return sorted(income_files(folder, agent))


# ---- The cases ------------------------------------------------------------------------

def sold_cows(folder):
    """perennials_livestock's run with the side files."""
    case = "sold cows"
    if not expect_pass(case, folder):
        return
    path, rows = inventory_rows(folder)
    left = next(float(r[6]) for r in rows if r[:4] == ["01", "1", "0", "4"])
    if abs(left - 949.06) > 0.005:
        failures.append(f"{case}: the cows sold before the statement of period 1 stand for {left}, not 949.06")
        return
    periods = sorted(income_files(folder, 4))
    shift_panel(folder, 1, 4, Depreciation=-left, Income=left, ValueAdded=left, PaymentToLand=left,
                EquityCapital=left)
    for period in periods:
        f = income_files(folder, 4)[period]
        if period == 1:
            shift_income(f, DepreciationOfAssets=-left, IncomeOfHH=left, EquityCapitalEnd=left,
                         TotalAssetsEnd=left)
        else:
            shift_income(f, EquityCapitalStart=left, TotalAssetsStart=left, EquityCapitalEnd=left,
                         TotalAssetsEnd=left)
            shift_panel(folder, period, 4, EquityCapital=left)
    _, lines = checker_lines(folder)
    # The statement of period 1 charged less than the cows that left stood
    # for: the depreciation rule names it there, the stock rule from then on.
    expect(case, lines, {(t, 4, "assets"): left for t in periods if t > 1},
           flows={(1, 4, "depreciation"): -left})


def past_inflation(work):
    case = "past inflation"

    def edit(source):
        path = source / "input" / "dat" / "valleyNetwork0.dat"
        lines = path.read_text().splitlines(keepends=True)
        for n in (4, 9):
            fields = lines[n].split()
            if len(fields) < 5 or fields[4] != "0.0":
                sys.exit(f"FAIL: {path}:{n + 1} is not a network object line with avgInflationRatePast 0.0")
            fields[4] = "0.02"
            lines[n] = " ".join(fields) + "\n"
        path.write_text("".join(lines))

    folder = run_side_files("succession", work, edit, "-past-inflation")
    tractor = 60000 * (1 - 1 / 1.02) + 4 * 150 * (1 - 1 / 1.02)
    storage = 2 * 150 * (1 - 1 / 1.02 ** 3)
    status, lines = checker_lines(folder)
    found, _ = inventory_findings(lines)
    if status != 0 and found:
        case += " (the program still keeps them: caught in its own outputs)"
        periods = {a: sorted(income_files(folder, a)) for a in (1, 2, 4, 5)}
    else:
        if not expect_pass(case, folder):
            return
        periods = {a: shift_stocks(folder, a, equity=tractor) for a in (1, 4)}
        periods.update({a: shift_stocks(folder, a, equity=storage / 2, debt=storage / 2) for a in (2, 5)})
        _, lines = checker_lines(folder)
    wanted = {(t, a, "assets"): tractor for a in (1, 4) for t in periods[a]}
    wanted.update({(t, a, side): storage if side == "assets" else storage / 2
                   for a in (2, 5) for t in periods[a] for side in ("assets", "debt")})
    expect(case, lines, wanted)


def cow_credit(work):
    case = "cow credit"

    def edit(source):
        path = source / "input" / "dat" / "valleyNetwork0.dat"
        lines = path.read_text().splitlines(keepends=True)
        if lines[4].split() != ["0", "1.0", "0.0"]:
            sys.exit(f"FAIL: {path}:5 is not the cow's line '0 1.0 0.0'")
        lines[4] = "0 0.5 0.05\n"
        path.write_text("".join(lines))

    folder = run_side_files("perennials_livestock", work, edit, "-cow-credit")
    path, rows = inventory_rows(folder)
    status, lines = checker_lines(folder)
    found, others = inventory_findings(lines)
    if status != 0 and found:
        # 200 of debt per cow bought, never repaid: AgentID 5 buys 3 cows a
        # period, and all households together owe 8000 more in period 5.
        case += " (the program still makes the entries without credit: caught in its own outputs)"
        if others or any(side != "debt" for _, _, side in found):
            failures.append(f"{case}: other rules or the assets speak:\n" + "\n".join(lines[:10]))
        for t in range(1, 6):
            if abs(found.get((t, 5, "debt"), 0.0) - 600 * t) > 1e-3:
                failures.append(f"{case}: period {t} AgentID 5: {found.get((t, 5, 'debt'))}, expected +{600 * t}")
        for (t, a, _), amount in found.items():
            earlier = found.get((t - 1, a, "debt"), 0.0)
            if abs(amount / 200 - round(amount / 200)) > 1e-5 or amount < earlier - 1e-3:
                failures.append(f"{case}: period {t} AgentID {a}: {amount:+.4f} is no sum of 200 per cow bought, "
                     f"never repaid (period {t - 1}: {earlier:+.4f})")
        total = sum(amount for (t, _, _), amount in found.items() if t == 5)
        if abs(total - 8000) > 1e-3:
            failures.append(f"{case}: {total:+.4f} of debt in period 5 that no entry owes, expected +8000")
        return
    if not expect_pass(case, folder):
        return
    # AgentID 5's herd is its own (self share 1): the entries that owe are
    # the cows it buys, 3 a period. Made as a program without the credit
    # makes them (self share 1, rate 0, nothing owed), while the books keep
    # the credit, they leave what the cows still owe on the books alone.
    owed = {}
    for r in rows:
        if r[0] == "02" and r[3] == "5" and r[7] == "1" and float(r[12]) == 0.5 and \
                float(r[13]) == 0.05 and float(r[16]) > 0:
            owed[int(r[1])] = owed.get(int(r[1]), 0.0) + float(r[16])
            r[12], r[13], r[16] = "1.000000", "0.000000", "0.000000"
    write_rows(path, rows)
    _, lines = checker_lines(folder)
    # The flows show it in the statement of every period: the principal and
    # the interest (5 per cent of what the cows owe) the books charged on a
    # credit that no entry has, and the depreciation, charged on half of
    # each cow at the credit's rate.
    named = {}
    inventory_findings(lines, named)
    flows = {(t, 5, "interest"): 0.05 * amount for t, amount in owed.items()}
    flows.update({(t, 5, "principal"): None for t in owed})
    flows.update({k: None for k in named if k[1] == 5 and k[2] == "depreciation"})
    expect(case, lines, {(t, 5, "debt"): amount for t, amount in owed.items()}, flows=flows)
    if sorted(owed) != [1, 2, 3, 4, 5] or abs(owed[1] - 600) > 1e-3:
        failures.append(f"{case}: AgentID 5's cows bought on credit owe {owed}, expected 600 (3 cows at "
                        f"200) at the statement of period 1 and some credit in every period")


# ---- Flows that nothing earned or charged -----------------------------------------------

def shift_statement(folder, agent, period, panel_shift, income_shift, carried=None):
    """Moves AgentID `agent`'s statement of `period` by the shifts (panel
    fields; keys of the income test file) and carries `carried`
    ({stock: amount} of EquityCapital, LiquidMeans, DebtCapital) into every
    later period's panel and into its statements' start and end."""
    files = income_files(folder, agent)
    shift_panel(folder, period, agent, **panel_shift)
    shift_income(files[period], **income_shift)
    carried = carried or {}
    total = carried.get("EquityCapital", 0.0) + carried.get("DebtCapital", 0.0)
    keys = {"EquityCapital": "EquityCapital", "LiquidMeans": "LiqMeans", "DebtCapital": "DebtCapital"}
    for t in sorted(files):
        if t <= period or not carried:
            continue
        shift_panel(folder, t, agent, **carried)
        shifts = {f"{keys[k]}{side}": amount for k, amount in carried.items() for side in ("Start", "End")}
        shift_income(files[t], TotalAssetsStart=total, TotalAssetsEnd=total, **shifts)


def revenue_from_nowhere(folder):
    """1000 of revenue that no plan column earned, carried into equity and
    cash: policies' AgentID 4 in period 3."""
    shift_statement(folder, 4, 3,
                    dict(TotalGrossMargin=1000, Cashflow=1000, Income=1000, ValueAdded=1000, PaymentToLand=1000,
                         EquityCapital=1000, LiquidMeans=1000),
                    {"TotalGrossMargin": 1000, "NetCashSurplus": 1000, "...inclTransfers": 1000,
                     "IncomeOfHH": 1000, "LiqMeansDelta": 1000, "LiqMeansEnd": 1000, "EquityCapitalEnd": 1000,
                     "TotalAssetsEnd": 1000},
                    carried=dict(EquityCapital=1000, LiquidMeans=1000))
    return {(3, 4, "gross margin"): 1000.0}


def interest_on_no_credit(folder):
    """1000 of long-term interest on no credit: policies' AgentID 5 in
    period 3 pays it out of its cash flow."""
    shift_statement(folder, 5, 3,
                    dict(InterestsPaid=1000, Cashflow=-1000, Income=-1000, PaymentToLand=-1000,
                         EquityCapital=-1000, LiquidMeans=-1000),
                    {"NetCashSurplus": -1000, "...inclTransfers": -1000, "IncomeOfHH": -1000,
                     "LiqMeansDelta": -1000, "LiqMeansEnd": -1000, "EquityCapitalEnd": -1000,
                     "TotalAssetsEnd": -1000},
                    carried=dict(EquityCapital=-1000, LiquidMeans=-1000))
    return {(3, 5, "interest"): 1000.0}


def depreciation_short(folder):
    """The last period's depreciation 1000 short: policies' AgentID 4 in
    period 5 (no later statement starts from its stocks)."""
    shift_statement(folder, 4, 5,
                    dict(Depreciation=-1000, Income=1000, ValueAdded=1000, PaymentToLand=1000,
                         EquityCapital=1000),
                    {"DepreciationOfAssets": -1000, "IncomeOfHH": 1000, "EquityCapitalEnd": 1000,
                     "TotalAssetsEnd": 1000})
    return {(5, 4, "depreciation"): -1000.0}


def principal_beyond(folder):
    """1000 more principal paid in the last period: policies' AgentID 1 in
    period 5, out of its liquid means, off its debt."""
    shift_statement(folder, 1, 5, dict(PrincipalPaid=1000, DebtCapital=-1000, LiquidMeans=-1000),
                    {"PrincipalPaid": 1000, "LiqMeansDelta": -1000, "LiqMeansEnd": -1000,
                     "DebtCapitalEnd": -1000, "TotalAssetsEnd": -1000})
    return {(5, 1, "principal"): 1000.0}


def total_assets_alone(folder):
    """TotalAssetsEnd 1000 higher, nothing else: policies' AgentID 5 in
    period 2."""
    shift_income(income_files(folder, 5)[2], TotalAssetsEnd=1000)
    return {(2, 5, "total assets"): None}


def animal_without_herd(folder):
    """An animal bought for 1000 from own means in period 3 and gone before
    the statement, which writes it off, in policies (no livestock): AgentID
    2, whose statement of period 2 listed no herd entry."""
    path, rows = inventory_rows(folder)
    for r in rows:
        if r[:4] == ["01", "3", "0", "2"]:
            r[6] = f"{float(r[6]) + 1000:f}"
            r[8] = f"{float(r[8]) + 1000:f}"
    write_rows(path, rows)
    shift_statement(folder, 2, 3,
                    dict(GrossInvestments=1000, LiqMeansUsedForInvestment=1000, Depreciation=1000, Income=-1000,
                         ValueAdded=-1000, PaymentToLand=-1000, EquityCapital=-1000, LiquidMeans=-1000),
                    {"DepreciationOfAssets": 1000, "LiqMeansUsedForInvestment": 1000, "IncomeOfHH": -1000,
                     "LiqMeansDelta": -1000, "LiqMeansEnd": -1000, "EquityCapitalEnd": -1000,
                     "TotalAssetsEnd": -1000},
                    carried=dict(EquityCapital=-1000, LiquidMeans=-1000))
    return {(3, 2, "animals left"): None}


FLOW_LIES = [revenue_from_nowhere, interest_on_no_credit, depreciation_short, principal_beyond,
             total_assets_alone, animal_without_herd]


def flow_lies(reference, work):
    """Each lie put consistently into a copy of policies' run with the side
    files: the checker of the stocks alone passes it; the flow rules name
    it, with its amount, and nothing else."""
    for lie in FLOW_LIES:
        folder = work / f"policies-{lie.__name__}"
        shutil.copytree(reference, folder)
        wanted = lie(folder)
        _, lines = checker_lines(folder)
        expect(lie.__name__.replace("_", " "), lines, {}, flows=wanted)


# ---- Runs that did not complete -----------------------------------------------------------

def incomplete_runs(work):
    """A run that ends early is no pass, however well its tables agree:
    policies ended by -T76 after its first production MILP (status 0, no
    completion entry) and stopped by SIGTERM once its first period's panel
    is written."""
    source = REPO / "examples" / "policies"
    args = [a for a in (source / "args").read_text().split() if a] + \
        [f"-c{source / 'solver' / 'cbc.opt'}", f"-I{source}", "-T1", "-T70"]
    cases = []
    folder = work / "policies-T76"
    ended = subprocess.run([str(TEVRA), *args, f"-O{folder}", "-T76"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, cwd=work, timeout=600)
    cases.append(("ended by -T76", folder, ended.returncode, 0, ended.stderr))
    folder = work / "policies-SIGTERM"
    proc = subprocess.Popen([str(TEVRA), *args, f"-O{folder}"], stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=work)
    panel = folder / "out" / "valleyp01.out"
    deadline = time.monotonic() + 300
    while proc.poll() is None and not panel.is_file() and time.monotonic() < deadline:
        time.sleep(0.001)
    proc.send_signal(signal.SIGTERM)
    cases.append(("stopped by SIGTERM", folder, proc.wait(timeout=600), None, ""))
    for case, folder, status, expected_status, said in cases:
        if expected_status is not None and status != expected_status:
            failures.append(f"policies {case}: the run ended with status {status}, expected {expected_status}:\n"
                            f"{said[-1500:]}")
        res = check(folder)
        lines = res.stdout.splitlines()
        if res.returncode == 0 or any("all rules hold" in x for x in lines) or \
                not any(": the run is incomplete: " in x for x in lines):
            failures.append(f"policies {case}: the checker does not say the run is incomplete (status "
                            f"{res.returncode}):\n" + "\n".join(lines[:10]))


def fractional_cow(work):
    """The plans may buy a fraction of a cow; the books take the whole cows
    that join the herd, and the run passes."""
    def edit(source):
        path = source / "input" / "dat" / "valleyMILP10.dat"
        text = path.read_text()
        sets = "\n13\n0\n1 1 5\n10\n0\n0\n1 1 5\n13\n0\n0\n1 1 5\n15\n"
        if text.count(sets) != 1:
            sys.exit(f"FAIL: {path}: no 13 integer sets starting with columns 10, 13 and 15")
        path.write_text(text.replace(sets, "\n12\n0\n1 1 5\n10\n0\n0\n1 1 5\n15\n"))

    expect_pass("fractional cow", run_side_files("perennials_livestock", work, edit, "-fractional-cow"))


def broken_inventory(folder):
    """One entry's units off by 0.01, one statement's rows taken out of
    policies' run with the side files."""
    if not expect_pass("policies", folder):
        return
    path, rows = inventory_rows(folder)
    tractor = next(n for n, r in enumerate(rows) if r[0] == "02" and r[1] == "2" and r[3] == "1" and
                   float(r[11]) == 60000)
    rows[tractor][10] = f"{float(rows[tractor][10]) + 0.01:f}"
    rows = [r for r in rows if r[1:4] != ["3", "0", "2"]]
    write_rows(path, rows)
    status, lines = checker_lines(folder)
    found, others = inventory_findings(lines)
    assets = found.get((2, 1, "assets"))
    if status != 1 or assets is None or assets > -100:
        failures.append(f"units of the tractor entry 0.01 higher: status {status}, expected the period 2 AgentID 1 "
             f"assets named below the inventory by 0.01 x 60000 less its depreciation:\n" + "\n".join(lines[:10]))
    if set(found) != {(2, 1, "assets")} or \
            not any("no inventory of agent 2 of catchment 0 at the statement of period 3" in s for s in others):
        failures.append("the rows of the statement of period 3 of AgentID 2 taken out: not named:\n" + "\n".join(lines[:10]))


def main():
    scenarios = sorted(p.parent.name for p in (REPO / "examples").glob("*/input"))
    if not scenarios:
        sys.exit("FAIL: no scenario (examples/*/input)")
    work = pathlib.Path(tempfile.mkdtemp(prefix="check-outputs-"))
    try:
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            runs = list(pool.map(lambda sf: (sf, *run(*sf, work)),
                                 [(s, f) for s in scenarios for f in FORMS]))
        folders = {}
        clean = {}
        for (scenario, form), folder, status in runs:
            folders[(scenario, form)] = folder
            if status != 0:
                failures.append(f"{scenario} {form}: the run ended with status {status}")
                continue
            res = check(folder)
            if res.returncode != 0 or "all rules hold" not in res.stdout:
                failures.append(f"{scenario} {form}: the checker says (status {res.returncode}):\n"
                                f"{res.stdout[:2000]}")
            elif (scenario, form) == ("policies", "side-files"):
                clean[scenario] = work / "policies-side-files-clean"
                shutil.copytree(folder, clean[scenario])
        # Outputs broken on purpose: the checker names the file, the line and
        # the value.
        broken = [(folders[("irrigated", "tables")], "valleyNirtSurfaceRunoff0_02_01.out", "inf"),
                  (folders[("irrigated", "side-files")], "test/Bdata.tst", "-nan")]
        for folder, name, value in broken:
            line = break_file(folder / "out" / name, value)
            res = check(folder)
            wanted = f"{folder}: {name}:{line}: not a finite number: '{value}'"
            if res.returncode != 1 or wanted not in res.stdout.splitlines():
                failures.append(f"{value} in {name}: status {res.returncode}, expected 1 with "
                                f"{wanted!r}:\n{res.stdout[:2000]}")
        # A debt set to 0 while the household repays it: the debt rule names
        # the row (with the side files the statement's stocks disagree too).
        for form in ("plain", "side-files"):
            folder = folders[("policies", form)]
            line = set_panel_field(folder / "out" / "valleyp02.out", 4, "DebtCapital", "    0.0000")
            res = check(folder)
            wanted = (f"{folder}: valleyp02.out:{line} agent 4 of catchment 0: DebtCapital 0.0 is not "
                      f"the debt at the period's start ")
            if res.returncode != 1 or not any(s.startswith(wanted) for s in res.stdout.splitlines()):
                failures.append(f"policies {form}, debt of household 4 set to 0 in period 2: status "
                                f"{res.returncode}, expected 1 with {wanted!r}...:\n{res.stdout[:2000]}")
        # Stocks that no inventory entry stands for.
        sold_cows(folders[("perennials_livestock", "side-files")])
        past_inflation(work)
        cow_credit(work)
        fractional_cow(work)
        broken_inventory(folders[("policies", "side-files-J1")])
        if "policies" in clean:
            flow_lies(clean["policies"], work)
        incomplete_runs(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f)
    print(f"{len(scenarios)} scenarios in {len(FORMS)} forms, {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
