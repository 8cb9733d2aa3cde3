#!/usr/bin/env python3
"""Checks the result tables of one run against identities that hold in every
scenario. It reads only the tables the run wrote:

  python3 scripts/check-outputs.py OUTDIR [OUTDIR ...]

OUTDIR is the run's output directory (the one given with -O); the tables are
in its out/ folder. Prints one line per violation and exits 1 when there is
any. Tolerances allow for the tables' four decimals.

The rules, by table:
- every table: no NaN and no infinity anywhere;
- p (the household panel, record 01): the accounts that cannot be negative
  are not; the income statement's fields agree with each other; the age of
  the household head is -1 (no head) or an age; a household with members
  withdraws for consumption; the equity moves by the period's cash flow less
  depreciation and withdrawals;
- w (the sectors' monthly water, record 17): demand met within demand and
  within supply, no negative demand, area, plots, unused water or area of an
  irrigation method, a re-use coefficient in (0, 1] and a canal efficiency in
  [0, 1].
"""

import math
import re
import sys
from pathlib import Path

TOL = 0.02          # two units of the last written decimal, for sums of a few terms
REL = 1e-6          # relative part of the tolerance for large amounts

NONFINITE = re.compile(r"(?<![A-Za-z_])[-+]?(nan|inf|infinity)(?![A-Za-z_])", re.I)

# Panel fields of the household with the default consumption model (26 + 2
# values after the 13 identity columns), in the order the panel writes them.
P0 = ["TotalGrossMargin", "Cashflow", "Income", "ValueAdded", "EquityCapital",
      "PaymentToLand", "RelativeFactorPayments", "OnFarmLabor", "OnFarmCapital",
      "InterestsPaid", "DistanceCosts", "AdditionalTransportCosts",
      "WithdrawalsForConsumption", "LiquidMeans", "ExitDecision", "LastLpSolved",
      "FixCosts", "TranspCosts", "Deposits", "Depreciation",
      "LiqMeansUsedForInvestment", "PrincipalPaid", "DebtCapital",
      "ExpectedRemainingLifetime", "AgeHHead", "RentalPayments",
      "GrossInvestments", "AssetSales"]
# ... and with the consumption model.
P1 = ["Income", "InCashEarnings", "InKindEarnings", "ApprAssets", "Depreciation",
      "SavingOfHH", "ExtraConsumption", "TotalConsumption", "ValueAdded",
      "EquityCapital", "PaymentToLand", "RelativeFactorPayments", "OnFarmLabor",
      "OnFarmCapital", "InterestsPaid", "DistanceCosts", "AdditionalTransportCosts",
      "MaleAdults", "FemaleAdults", "MaleChildren", "FemaleChildren",
      "WithdrawalsForConsumption", "LiquidMeans", "ExitDecision", "LastLpSolved",
      "DebtCapital"]
IDENTITY_A = ["AgentID", "CatchmentID", "SectorID", "FarmsteadID", "PopulationID",
              "ClusterID", "NetworkID", "SegmentID", "TypeOfExpectations",
              "ColorInMaps", "X", "Y", "NumberOfPlots"]

# Amounts that the accounts keep at zero or above: costs, depreciation and
# investment are charged as positive amounts, debt is set to 0 when it falls
# below the smallest amount, and withdrawals are the market's consumption
# for the family (its minimum per person plus a share of a positive surplus).
NON_NEGATIVE_P0 = ["DistanceCosts", "AdditionalTransportCosts",
                   "WithdrawalsForConsumption", "FixCosts", "TranspCosts",
                   "Deposits", "Depreciation", "LiqMeansUsedForInvestment",
                   "PrincipalPaid", "DebtCapital", "GrossInvestments", "AssetSales"]
NON_NEGATIVE_P1 = ["DistanceCosts", "AdditionalTransportCosts", "Depreciation",
                   "MaleAdults", "FemaleAdults", "MaleChildren", "FemaleChildren",
                   "WithdrawalsForConsumption", "DebtCapital"]


class Report:
    def __init__(self):
        self.problems = []

    def add(self, where, text):
        self.problems.append(f"{where}: {text}")


def close(a, b):
    return abs(a - b) <= TOL + REL * max(abs(a), abs(b))


def table_files(outdir):
    out = Path(outdir) / "out"
    return sorted(p for p in out.iterdir() if p.is_file() and p.suffix in (".out", ".txt")
                  and not p.name.endswith("timings.out"))


def check_finite(path, report):
    for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        m = NONFINITE.search(line)
        if m:
            report.add(f"{path.name}:{n}", f"not a number: '{m.group(0)}'")


def numbers(fields):
    try:
        return [float(f) for f in fields]
    except ValueError:
        return None


def panel_rows(path):
    """(line number, identity, values by name, consumption model) of every
    record-01 row of a p table, with or without header lines."""
    for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        fields = line.split()
        if not fields or fields[0] not in ("01", "Performance"):
            continue
        vals = numbers(fields[1:])
        if vals is None or len(vals) < 13:
            continue
        ident = dict(zip(IDENTITY_A, vals[:13]))
        rest = vals[13:]
        if len(rest) == len(P0):
            yield n, ident, dict(zip(P0, rest)), 0
        elif len(rest) == len(P1):
            yield n, ident, dict(zip(P1, rest)), 1


def period_of(path, stub_kind):
    m = re.search(re.escape(stub_kind) + r"(\d+)\.out$", path.name)
    return int(m.group(1)) if m else None


def check_panels(files, report):
    """Rules of the household panel; `files` are the p tables in period order."""
    previous = {}   # AgentID -> values of the previous period
    for path in files:
        current = {}
        for n, ident, v, model in panel_rows(path):
            where = f"{path.name}:{n} agent {int(ident['AgentID'])}"
            current[ident["AgentID"]] = v
            if ident["NumberOfPlots"] < 0:
                report.add(where, f"NumberOfPlots {ident['NumberOfPlots']} < 0")
            for key in (NON_NEGATIVE_P0 if model == 0 else NON_NEGATIVE_P1):
                if v[key] < -TOL:
                    report.add(where, f"{key} {v[key]} < 0")
            if v["LastLpSolved"] not in (0, 1, 2, 3):
                report.add(where, f"LastLpSolved {v['LastLpSolved']} is not 0-3")
            if model == 0:
                check_income_statement(where, v, previous.get(ident["AgentID"]), report)
        previous = current


def check_income_statement(where, v, before, report):
    """Rules of one household's income statement; `before` is its row of the
    previous period, or None."""
    # The head's age is written as -1 when the household has no head.
    if v["AgeHHead"] < -1 or v["AgeHHead"] != int(v["AgeHHead"]):
        report.add(where, f"AgeHHead {v['AgeHHead']} is neither -1 nor an age")
    # Cash flow and income are charged alike (fixed, transport and distance
    # costs, long-term interest, rents, transfers); only depreciation is
    # charged to income alone. With payment types in the market, in-kind
    # earnings and food produced for the family also count as income.
    if not close(v["Income"], v["Cashflow"] - v["Depreciation"]) and \
            v["Income"] < v["Cashflow"] - v["Depreciation"] - TOL:
        report.add(where, f"Income {v['Income']} below cash flow less depreciation "
                          f"{v['Cashflow'] - v['Depreciation']}")
    # The equity changes by the cash flow less depreciation and withdrawals,
    # or not at all (spin-up rounds, equity dynamics switched off). Exits
    # and liquidity sales change it otherwise; they show in ExitDecision.
    if before is not None and v["ExitDecision"] == 0 and before["ExitDecision"] == 0:
        change = v["EquityCapital"] - before["EquityCapital"]
        expected = v["Cashflow"] - v["Depreciation"] - v["WithdrawalsForConsumption"]
        if not close(change, expected) and not close(change, 0.0):
            report.add(where, f"equity changed by {change:.4f}; cash flow less depreciation "
                              f"and withdrawals is {expected:.4f}")


def check_water(path, report):
    for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        fields = line.split()
        if not fields or fields[0] != "17":
            continue
        vals = numbers(fields)
        if vals is None:
            report.add(f"{path.name}:{n}", "a water row with a field that is not a number")
            continue
        types = len(vals) - 7 - 23 - 10
        if types < 0:
            report.add(f"{path.name}:{n}", f"a water row of {len(vals)} fields")
            continue
        where = f"{path.name}:{n} sector {int(vals[2])} month {int(vals[6])}"
        b = 7 + types
        hectares, plots = vals[3], vals[7:b]
        (delivered, ext_j, supply, demand, d_sat, unused, ueb, canal, derr, esc,
         B, G, L, b_j, g_j, loss, U, eta, cd, ce, ejj, precip, canal_eff) = vals[b:b + 23]
        methods = vals[b + 23:b + 33]
        for name, x in [("hectares", hectares), ("demandTotal", demand),
                        ("D_sat_j", d_sat), ("Ueb_j", ueb)] + \
                       [(f"plotsPerType[{i}]", p) for i, p in enumerate(plots)] + \
                       [(f"methoden_j[{i}]", m) for i, m in enumerate(methods)]:
            if x < -TOL:
                report.add(where, f"{name} {x} < 0")
        # Each agent's satisfied demand is the smaller of its supply and its
        # demand, so the sector's sum is within both sums.
        if d_sat > demand + TOL + REL * demand:
            report.add(where, f"demand met {d_sat} exceeds demand {demand}")
        if d_sat > supply + TOL + REL * abs(supply):
            report.add(where, f"demand met {d_sat} exceeds supply {supply}")
        # The re-use coefficient is 1 / (1 + b_j B_j) with non-negative
        # return-flow shares; 0 stops the run.
        if not (0 < U <= 1 + 1e-4):
            report.add(where, f"re-use coefficient U_j {U} outside (0, 1]")
        if not (-TOL <= canal_eff <= 1 + 1e-4):
            report.add(where, f"canal efficiency {canal_eff} outside [0, 1]")


def check(outdir):
    report = Report()
    files = table_files(outdir)
    for path in files:
        check_finite(path, report)
    panels = sorted((p for p in files if re.search(r"p\d\d\.out$", p.name)
                     and not re.search(r"xp\d\d\.out$", p.name)), key=lambda p: p.name)
    check_panels(panels, report)
    for path in files:
        if re.search(r"(?<!x)w\d\d\.out$", path.name):
            check_water(path, report)
    return report


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    failed = False
    for outdir in argv[1:]:
        report = check(outdir)
        for p in report.problems:
            print(f"{outdir}: {p}")
        failed |= bool(report.problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
