#!/usr/bin/env python3
"""Checks the result tables of one run against identities that hold in every
scenario. It reads the tables the run wrote, its log, and the side files
that test flags make the program write:

  python3 scripts/check-outputs.py OUTDIR [OUTDIR ...]
  python3 scripts/check-outputs.py --help        prints this text

OUTDIR is the run's output directory (the one given with -O); the tables are
in its out/ folder. Prints one line per violation and exits 1 when there is
any; a run that did not complete is said to be incomplete (with why) and
exits 1 too, whatever its tables show; when all holds it prints one line
saying what it checked (and which rules it could not apply for want of a
side file). An OUTDIR without an out/
folder, or an unknown option, is refused with a line naming it and its
reason, and status 2, before anything is checked. Tolerances allow for the
tables' four decimals. Agents are numbered per catchment: an agent is its
catchment and its AgentID.

Side files (run with -T1 -T70; scripts/sweep.py --check does):
- out/test/Bdata.tst, the basic-data echo of test flag 1: the smallest
  amount of money 1/WAEHRUNG, HYDRO_MDL, LANDM_MDL, SPECL_MDL, PLOTSIZE and
  MINUMFANG;
- out/test/MILP<n>.tst and out/test/PriceData_M<m>.tst, the MILP and
  market echoes of test flag 1: the MILP's number of columns and agent
  columns and its short-term credit columns, and the market's types of
  payment by column;
- out/test/p<period>_ca<catchment>_ag<farmstead>_Income.tst, the income
  statements of test flag 70 (the period as the period's tables carry it:
  -1 and 0 for two spin-up rounds): the gross margin by payment type;
- out/test/<stub>_AssetInventory.tst, the asset inventory of test flag 70
  at every statement (docs/outputs.md): the rents paid ahead, the animals
  left since the last statement with their credit and the interest on it,
  the period's investment and credit, every entry with its price, units,
  age, lifespan, shares and rates, and the herd entries' book values, and
  the entries sold since the last statement that charged them (value,
  credit, proceeds).
The log, <stub>.err in OUTDIR, tells whether the run completed.

The rules, by table:
- every file under out/ (the tables, out/test/ and the files that are not
  tables): no NaN and no infinity, as a number of its own (inf, -inf, nan,
  -nan, INF, NaN, infinity: what printf writes), named with its file, line
  and value; words that hold the letters (information, Finance) are text;
- out/ itself: at least one file (an empty folder is no run's output);
- every table: in the tables with a period
  column (see PERIOD_TABLES) the period never goes back within the rows of
  one agent (or sector, segment), as it does when a run appends to the rows
  of an earlier run (the files that carry earlier runs' rows on purpose,
  docs/outputs.md, have no period column); no placeholder number
  (-999, -9999.99, -999999.99 and the like) where a quantity is written: the
  only placeholder the tables carry on purpose is the agents' water rows'
  column of -9999.99 (see ALLOWED_PLACEHOLDERS for the -1 markers);
- p and xp (the household panels, record 01): the accounts that cannot be
  negative are not; the income statement's fields agree
  with each other, and with the income test file the income is the cash
  flow less depreciation plus the in-kind earnings and the food produced;
  the age of the household head is -1 (no head) or an age; a farm in p is
  active and one in xp has a reason to leave; an active farm ends a regular
  period without negative liquid means; the equity moves by the period's
  cash flow less depreciation and withdrawals; the debt moves by the
  credit-financed investment less the principal paid, the principal never
  exceeds the debt at the period's start plus that credit, and a debt of 0
  stands only where that sum is 0 (in the first period the start is the
  income statement's, with the income test file; in rows with asset sales
  or plots given up, whose credit leaves unseen, the debt is at most the
  start plus the credit); the liquid means move by the cash
  flow less withdrawals, principal and liquid means used for investment,
  plus the rents charged, and by what land sold for liquidity adds to the
  equity too (in land-market modes 2 to 4 not for farms with rents or
  changed plots); with the consumption model the total consumption is the
  withdrawals and no extra consumption is booked; with the income test
  file, the statement starts from the liquid means, equity and debt of the
  previous period's panel and ends with the panel's equity and debt (unless
  land was sold after it), the panel's income, depreciation, withdrawals,
  savings and transport costs are the statement's, the statement's cash
  before transfers is the cash part of the margin less the fix costs, the
  panel's transport costs and rents and a long-term interest between 0 and
  the panel's interest paid, the statement moves the equity by its
  cash flow less depreciation and withdrawals or not at all, and with the
  consumption model the withdrawals are the cash flow less principal,
  savings beyond the start and liquid means used for investment;
- the asset inventory (with the income test files): at every statement the
  balance sheet equals the inventory it holds, valued by its own rules.
  EquityCapitalStart + DebtCapitalStart - LiqMeansStart of the income test
  file, less the rents paid ahead, plus the period's gross investments, is
  the sum of the entries' remaining values W (an asset: n PP (1 - s R(L, a,
  r) - (1 - s) R(L, a, i)) with R the share of an annuity repaid after a of
  L years; a herd entry: its book value; an entry rented in: the owner's)
  and what the animals left and the assets sold since the last statement
  stand for; DebtCapitalStart plus the period's credit is the sum of the
  entries' remaining credit D ((1 - s) n PP (1 - R(L, a, i)); a herd entry:
  its book credit) and the credit on those animals and assets sold; every
  statement has its inventory, and the inventory's investment and credit
  are the panel's.
  The tolerance is per entry: each printed field of the entry (units,
  price, own share, rate, deposit rate) may be half a unit of its sixth
  decimal off, times the slope of W and D in it; a book value half a unit;
  each figure of the income test file and of the records 01 and 03 half a
  unit;
  and the rounding of doubles (1e-9 of the amounts);
- u and k (the households' MILP solutions and rows): every farm of the
  panel has its rows, each of one length, with the panel's identity columns;
  no negative right-hand side;
- w (the sectors' monthly water, record 17): demand met within demand and
  within supply; the unused water is the supply not used, times one surplus
  factor for the whole run, at least the unused water shared out in the
  second pass, and 0 when there was none to share out (the factor is the
  -H option, which no table shows: with no surplus above 1 in the run only
  a month without surplus is known to leave none); the re-use
  coefficient, the field losses, the sector losses with their ratio and
  outflow coefficient, and the surface and lateral return flows as the
  sector computes them from the written coefficients, in every month with
  HYDRO_MDL 1 (echo) and never with any other; no negative demand, area,
  plots, unused water or area of an irrigation method; a canal efficiency
  in [0, 1];
- LandMarket (records 18): transactions and offers are counts; the share
  rented is the plot size times the deals over the sector's hectares (with
  the echo and the water rows exactly, otherwise one factor per sector), a
  period's shares add up to at most 1, and -1 marks every row of a sector
  without hectares; the lowest land price of the period's deals is positive
  and at most the highest, both 0 without deals;
- y (the soil model's rows): the clipped soil pools, yields, stover, nutrient
  removal and erosion not negative, the share of stover left at most 100
  per cent, the yield factors in [0, 1]; the entry's area above MINUMFANG
  (echo) and its weight n x area / NRU hectares / seasons;
- diffFinal (the final file): users of innovations are counts and areas
  are not negative; the exit tables start every segment with the same
  number of farms, no segment loses more farms than it had, and the
  voluntary and forced exits they count are the farms in the exit panels.

- the flows (with the income test files and the asset inventory), at
  every statement: the total gross margin is the plan's activities valued
  by their margins, the u table's solution against its objective row
  (which the statement set to the period's prices): the agent columns with
  a positive level (MILP echo), or with types of payment the columns of
  cash and in-kind earnings, food produced and production expenditures;
  the depreciation is the entries' charges of the year (an asset's annuity
  share of the year at the deposit rate on its own share and at its
  credit's rate on the rest, before the end of its lifespan; a herd
  entry's the same, at most its book value, and at the end of its
  lifespan the rest of its book value) plus, in a regular period, what the
  animals that left still stood for and what each entry sold stood for
  less what it fetched; the principal paid is the entries' repayments of
  the year (at most a herd entry's book credit, the rest at the end of its
  lifespan) plus, in a regular period, the credit on the animals left and
  on the entries sold; the long-term interest, the panel's interest paid
  less the short-term credit's interest of the u table, is the rate on
  what each entry on credit still owes (a herd entry: its book credit)
  plus the interest on the animals left; TotalAssetsStart and
  TotalAssetsEnd are EquityCapital + DebtCapital at the start and the end
  of every income test file; animals leave only a household whose previous
  statement listed herd entries (at its first statement: a run with the
  livestock model, LIVST_MDL 1 in the echo); two statements of one
  household under one period are named (the later replaced the earlier's
  income test file); a row with asset sales whose entries sold the
  inventory lists (record 03) is held to the equity, debt and liquid-means
  rules of every row, its proceeds (the asset sales) added to the liquid
  means, and its depreciation may be negative (a gain on a sale); rows
  with asset sales the inventory does not list are held to the bounds
  alone, as before. The tolerance is the printed precision of what each
  reads: half a unit of the fourth decimal of each solution value and
  objective coefficient (times the other) and of the panel's interest,
  half a unit of the sixth decimal of each inventory field (times its
  slope) and of each figure of the income test file, and the doubles'
  rounding;
- the run itself: the log's last entry (but a lost screen output's, which
  follows all others) is the completion entry "Simulation
  experiment[<stub> <indir>] completed" (no log, a stop with its "aborted"
  entry or a fatal entry, an end at once by -T76 or at a -T3 pause: the
  run is incomplete), and the periods from the first spin-up round (1 less
  the rounds of the echo) to the completion entry's have their panel.

Consistent lies that still pass the flow rules, and why:
- a plan that is itself wrong: a solution value or an objective
  coefficient changed in the u table and in the gross margin alike (the
  checker does not solve the MILP, nor read the prices' source);
- a gross margin whose columns no file names: without the MILP and market
  echoes (-T1), or with households of markets with different types of
  payment, or MILPs of one number of columns with different agent
  columns, the rule is not applied;
- an entry's own price, units, shares, rates or age changed in the
  inventory and in the books alike (the charges follow the entry as it
  stands; whether it is the object bought is not written);
- what the books hold beside the entries (the rents paid ahead, the
  animals left, the entries sold, their credit, interest and proceeds),
  which are the accounts' own figures: a value left or sold and its write-
  off moved together pass, but for an animal's where the last statement
  listed no herd;
- the transfers, fix and transport costs, rents and withdrawals moved
  together with the cash flow, equity and liquid means, which no file
  values independently (the cash rules hold them against each other, not
  against a source);
- the herd entries' book values and credit moved together with the
  depreciation and principal they bring (their charges stop at what an
  animal still stands for, which depends on its history, and no file
  shows that history);
- the short-term credit's interest shifted between the u table and the
  panel's interest paid together;
- a fault below the tolerance, and runs without -T70 (no flow rule).

The inventory rule cannot check: what the books hold beside the entries
(the rents paid ahead, the animals left), which are the accounts' own
figures; whether an entry's own price, units, shares and rates are right
(a fault booked alike into the entry and the books holds it); the herd
entries' book values (their charges stop at what an animal still stands
for, so they depend on its history, which no file shows); the liquid
means, which hold no entry (the flow rules check them); the stocks a
household ends its last statement with, and those of the run's last
period (no later statement starts from them); land the household owns,
which is not on the books; a fault below the tolerance; runs without -T70
(it says so).

Not checked, because the tables do not show what the rule needs: the
liquid means of farms that pay or receive rents in land-market modes 2 to 4
in the run's last period (the land-rent step moves them after the statement,
and what it moves is charged only in the next one, whose statement would
show where they start), both unused-water columns 0 in every month (the
surplus factor -H may be 0, and no table shows it), crop areas within the farm's land and sales
within harvest plus stock (which MILP column is a crop, a sale or a stock
is not written), herd balances (herd sizes are MILP columns of unknown
meaning), the sign of MILP solution values (a MILP file may give a column
a negative lower bound), the return flows each sector receives (only the
routing matrices' column sums are written, and their cells may have either
sign). The yields table's nutrient balances may have either sign.

A run with test flag 69 skips the farms' exit section, so its panels may
show negative liquid means; this checker assumes the flag is off.
"""

import math
import re
import signal
import sys
from pathlib import Path

TOL = 0.02          # two units of the last written decimal, for sums of a few terms
REL = 1e-6          # relative part of the tolerance for large amounts
COEF = 3e-4         # for formulas of coefficients written with four decimals

# A non-finite number as printf writes it (inf, -inf, nan, -nan, INF, NAN, and
# strtod's infinity), standing alone: neither a letter, a digit, '_', '.' nor
# a sign next to it, so that names and words with these letters are not
# taken for one.
NONFINITE = re.compile(r"(?<![\w.+-])[-+]?(?:nan|inf(?:inity)?)(?![\w.+-])", re.I)
NUMBER = re.compile(r"^[-+]?\d+(\.\d+)?$")

# Placeholders: numbers made of nines that mark "no value". They must never
# stand where a quantity is written.
PLACEHOLDERS = {-99.99, -999.0, -999.99, -9999.0, -9999.99, -99999.0, -99999.99,
                -999999.0, -999999.99}
# Markers that the tables carry on purpose, and where; each is checked by the
# rule of its field:
# - AgeHHead -1: a household without head (panel);
# - RelativeFactorPayments -1: opportunity costs too small to divide by
#   (panel);
# - outflow coefficient -1: a sector without surface or lateral return
#   (water rows);
# - share rented -1: a sector without irrigable hectares (land-market rows);
# - -9999.99 in the agents' water rows: a column kept free on purpose.
ALLOWED_PLACEHOLDERS = {"wAg": 20}   # field index (from 0) of the free column

# Exit codes of a farm that leaves (bankruptcy, voluntary exit, a household
# that died out or lost its labour, a failed succession, a lost farmstead).
EXIT_CODES = {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11}
# Of these, the voluntary ones; the network counts the others as forced.
VOLUNTARY = {-2, -8, -9, -10}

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
NON_NEGATIVE_P0 = ["DistanceCosts",
                   "WithdrawalsForConsumption", "FixCosts",
                   "Deposits", "Depreciation", "LiqMeansUsedForInvestment",
                   "PrincipalPaid", "DebtCapital", "GrossInvestments"]
# (The additional transport costs may be negative: a plot rented out
# takes its cost off, and a spin-up round keeps those of the contracts of
# set-up for the first regular period.)
NON_NEGATIVE_P1 = ["DistanceCosts", "Depreciation",
                   "MaleAdults", "FemaleAdults", "MaleChildren", "FemaleChildren",
                   "DebtCapital"]
# (With the consumption model the withdrawals are what the cash flow leaves
# after principal, savings and investment: they may be negative.)


class Report:
    def __init__(self):
        self.problems = []
        self.checked = {}       # what was checked -> number of rows or files
        self.skipped = set()    # rules the run's outputs could not feed
        self.unfinished = []    # why the run did not complete

    def add(self, where, text):
        self.problems.append(f"{where}: {text}")

    def count(self, what, n=1):
        self.checked[what] = self.checked.get(what, 0) + n

    def skip(self, rule):
        self.skipped.add(rule)

    def incomplete(self, why):
        self.unfinished.append(why)

    def failed(self):
        return bool(self.problems or self.unfinished)

    def summary(self, outdir):
        parts = ", ".join(f"{n} {what}" for what, n in self.checked.items() if n)
        line = f"{outdir}: all rules hold ({parts or 'no tables'})"
        if self.skipped:
            line += "; not checked: " + "; ".join(sorted(self.skipped))
        return line


def close(a, b, tol=TOL):
    return abs(a - b) <= tol + REL * max(abs(a), abs(b))


KIND = re.compile(r"^(xp|xu|xk|wAg|LandMarket|p|u|k|w|y)(-?\d+)\.out$")


def stub_prefixes(files):
    """The names' common part before the kind of table (the stub and any
    infix): what stands before the period's panel p<nn> whose u<nn> is also
    there, or before xp<nn> with its xu<nn>."""
    names = {p.name for p in files}
    found = set()
    for name in names:
        m = re.match(r"^(.*?)(x?)p(-?\d+)\.out$", name)
        if m and f"{m.group(1)}{m.group(2)}u{m.group(3)}.out" in names:
            found.add(m.group(1))
    return found


def kind_and_period(path, prefixes):
    """('p', 3) for <stub>p03.out, ('xp', -1) for <stub>xp-1.out; None for
    the tables without a period number and for other files."""
    for prefix in prefixes:
        if path.name.startswith(prefix):
            m = KIND.match(path.name[len(prefix):])
            if m:
                return m.group(1), int(m.group(2))
    return None


def read_echo(outdir):
    """The basic-data echo that test flag 1 writes (out/test/Bdata.tst): key
    and value lines. {} when the run did not write it."""
    path = Path(outdir) / "out" / "test" / "Bdata.tst"
    if not path.is_file():
        return {}
    values = {}
    for line in path.read_text(errors="replace").splitlines():
        key, _, value = line.partition("\t")
        try:
            values[key.strip()] = float(value)
        except ValueError:
            pass
    return values


INCOME_FILE = re.compile(r"^p(-?\d+)_ca(\d+)_ag(-?\d+)_Income\.tst$")
INCOME_HEAD = re.compile(r"^Agent\[(-?\d+)\]\[(\d+)\]: Assets before income statement")


def read_income_files(outdir):
    """The income statements that test flag 70 writes (out/test/p<period>_
    ca<catchment>_ag<farmstead>_Income.tst): {(period, catchment, AgentID):
    {key: value}}, the AgentID from the file's first line."""
    folder = Path(outdir) / "out" / "test"
    found = {}
    if not folder.is_dir():
        return found
    for path in folder.iterdir():
        m = INCOME_FILE.match(path.name)
        if not m:
            continue
        lines = path.read_text(errors="replace").splitlines()
        head = INCOME_HEAD.match(lines[0]) if lines else None
        if not head:
            continue
        values = {}
        for line in lines[1:]:
            key, _, value = line.partition("\t")
            try:
                values[key] = float(value)
            except ValueError:
                pass
        found[(int(m.group(1)), int(head.group(2)), int(head.group(1)))] = (path.name, values)
    return found


def table_files(outdir):
    out = Path(outdir) / "out"
    return sorted(p for p in out.iterdir() if p.is_file() and p.suffix in (".out", ".txt")
                  and not p.name.endswith("timings.out"))


def all_files(outdir):
    """Every file under out/, its subfolders included."""
    out = Path(outdir) / "out"
    return sorted(p for p in out.rglob("*") if p.is_file())


def check_finite(path, out, report):
    """Names every non-finite number of the file, by line (`out` is the out/
    folder, for the file's name under it)."""
    name = path.relative_to(out).as_posix()
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        report.add(name, f"cannot be read: {e.strerror or e}")
        return
    # Most files hold none of the letters: the search by line runs only
    # where one of them is.
    if not re.search(rb"[iInN]", data):
        return
    for n, line in enumerate(data.decode(errors="replace").splitlines(), 1):
        for m in NONFINITE.finditer(line):
            report.add(f"{name}:{n}", f"not a finite number: '{m.group(0)}'")


# Tables whose rows carry their period, by the end of the file name: the
# field (from 0) of the period and the fields that say whose row it is (the
# record code included where a table has two kinds of rows). Rows that are
# not all numbers (header lines) are skipped. The files that carry earlier
# runs' rows on purpose (the random numbers of -T8, the asset-lottery log)
# are not listed.
PERIOD_TABLES = [
    (re.compile(r"CropWaterYields\.out$"), 0, (3, 2)),
    (re.compile(r"WaterUseAndReturns\d+\.out$"), 0, (3, 2)),
    (re.compile(r"InnovationsInNetwork\d+\.out$"), 1, (0,)),
    (re.compile(r"_BySector_\w+\.txt$"), 2, ()),
    (re.compile(r"IPG_ByAgent\d+_\d+_\d+\.out$"), 1, (4, 3)),
]
# The same for the per-period tables, by kind.
PERIOD_KINDS = {"w": (5, (1, 2)), "wAg": (1, (4, 3)), "LandMarket": (3, (0, 1, 2))}


def check_periods(path, prefixes, report):
    kp = kind_and_period(path, prefixes)
    if kp and kp[0] in PERIOD_KINDS:
        field, owner = PERIOD_KINDS[kp[0]]
    else:
        for pattern, field, owner in PERIOD_TABLES:
            if pattern.search(path.name):
                break
        else:
            return
    last = {}
    for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        fields = line.split()
        vals = numbers(fields)
        if not vals or len(vals) <= max((field,) + owner):
            continue
        key = tuple(int(vals[i]) for i in owner)
        period = int(vals[field])
        if key in last and period < last[key][0]:
            whose = " ".join(str(k) for k in key)
            report.add(f"{path.name}:{n}", f"period {period} after period {last[key][0]} "
                                           f"(line {last[key][1]}) in the rows of {whose or 'the table'}: "
                                           f"rows of an earlier run?")
        last[key] = (period, n)


def check_placeholders(path, prefixes, report):
    kp = kind_and_period(path, prefixes)
    free = ALLOWED_PLACEHOLDERS.get(kp[0]) if kp else None
    for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        for i, f in enumerate(line.split()):
            if not NUMBER.match(f) or i == free:
                continue
            if float(f) in PLACEHOLDERS:
                report.add(f"{path.name}:{n}", f"placeholder {f} in field {i + 1}")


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


def agent_key(ident):
    """Agents are numbered per catchment's agent list: an agent is its
    catchment and its AgentID."""
    return int(ident["CatchmentID"]), int(ident["AgentID"])


def check_panels(files, echo, incomes, report, sold=frozenset()):
    """Rules of the household panel; `files` are (period, p table, xp table or
    None) in period order, `echo` the basic-data echo ({} without it),
    `incomes` the income test files, `sold` the statements (period,
    catchment, AgentID) whose asset inventory lists entries sold from the
    plan (record 03)."""
    rows = []       # per period: {agent: (line, identity, values, model)}
    for period, path, xpath in files:
        rows.append({agent_key(ident): (n, ident, v, model)
                     for n, ident, v, model in panel_rows(path)})
    if not incomes and any(r for r in rows):
        report.skip("income from the statement's earnings (out/test/p*_Income.tst, -T70)")
    steady = []     # equity rows that moved by the cash rule / did not move
    for i, (period, path, xpath) in enumerate(files):
        previous = rows[i - 1] if i > 0 else {}
        following = rows[i + 1] if i + 1 < len(rows) else None
        for agent, (n, ident, v, model) in rows[i].items():
            where = f"{path.name}:{n} agent {agent[1]} of catchment {agent[0]}"
            report.count("panel rows")
            sale = (period, agent[0], agent[1]) in sold
            check_panel_row(where, ident, v, model, report, sale)
            # The farms that decide to leave are taken out at the end of the
            # period and written into the exit panel; the panel of the period
            # holds only active farms.
            if v["ExitDecision"] != 0:
                report.add(where, f"ExitDecision {v['ExitDecision']} in the panel of active farms")
            # The exit section of the income statement sells land while the
            # liquid means are negative and declares the farm bankrupt when
            # that is not enough; rents later in the period are paid only
            # out of what is there. An active farm therefore ends a regular
            # period with liquid means of at least 0. (Spin-up rounds run no
            # exit section, and water payments between the agents may leave
            # liquid means below 0 there.)
            if period >= 1 and v["LiquidMeans"] < -TOL:
                report.add(where, f"LiquidMeans {v['LiquidMeans']} < 0 at the end of a regular period")
            income = incomes.get((period, agent[0], agent[1]))
            if income:
                before = previous.get(agent)
                check_statement_stocks(where, ident, v, before and before[1:3], income, report)
                check_income_file(where, v, model, income, report)
            if model == 0:
                before = previous.get(agent)
                after = following.get(agent) if following is not None else None
                check_income_statement(where, period, ident, v, before and before[1:3],
                                       after, following is None, echo, steady, report, sale)
                if before is None and income:
                    check_first_debt(where, period, ident, v, income, report, sale)

        if xpath is not None:
            for n, ident, v, model in panel_rows(xpath):
                where = f"{xpath.name}:{n} agent {int(ident['AgentID'])} of catchment " \
                        f"{int(ident['CatchmentID'])}"
                report.count("panel rows")
                check_panel_row(where, ident, v, model, report,
                                (period, int(ident["CatchmentID"]), int(ident["AgentID"])) in sold)
                if v["ExitDecision"] not in EXIT_CODES:
                    report.add(where, f"ExitDecision {v['ExitDecision']} of a farm that leaves")
    # Equity dynamics are switched on or off for the whole run: in regular
    # periods either every farm's equity follows the cash rule or none moves.
    moved = [s for s in steady if s[1] == "moved"]
    still = [s for s in steady if s[1] == "still"]
    if moved and still:
        for where, _, text in still:
            report.add(where, f"equity did not move while other farms' did; {text}")


def check_statement_stocks(where, ident, v, before, income, report):
    """The stocks of the income test file against the panel's. The period
    start copies the liquid means, equity and debt the previous period ended
    with, and the statement writes what it starts from; after its last
    figures only the exit section (land sold for liquidity adds to equity
    and liquid means, and the plot count falls) and the land-rent step (rents
    leave or reach the liquid means) move the stocks before the panel is
    written. So the statement starts from the previous period's panel and
    ends with the panel's equity and debt, unless land was sold."""
    name, f = income
    report.count("statement stocks")
    if before is not None:
        old = before[1]
        for key, start in (("LiquidMeans", "LiqMeansStart"), ("EquityCapital", "EquityCapitalStart"),
                           ("DebtCapital", "DebtCapitalStart")):
            if start in f and not close(f[start], old[key]):
                report.add(where, f"{start} {f[start]:.4f} of the income statement ({name}) is "
                                  f"not the {key} {old[key]} the previous period ended with")
    if "EquityCapitalEnd" not in f or "DebtCapitalEnd" not in f:
        return
    sold = ident["NumberOfPlots"] < f.get("NumPlotsEnd", ident["NumberOfPlots"])
    if not close(v["EquityCapital"], f["EquityCapitalEnd"]):
        if not sold:
            report.add(where, f"EquityCapital {v['EquityCapital']} is not the EquityCapitalEnd "
                              f"{f['EquityCapitalEnd']:.4f} of the income statement ({name}), "
                              f"and no land was sold after it")
    elif not close(v["DebtCapital"], f["DebtCapitalEnd"]):
        report.add(where, f"DebtCapital {v['DebtCapital']} is not the DebtCapitalEnd "
                          f"{f['DebtCapitalEnd']:.4f} of the income statement ({name})")


def check_income_file(where, v, model, income, report):
    """The panel's income against the statement's own figures in the income
    test file: the income starts from the gross margin and the cash flow
    from the cash part of it (the gross margin itself without payment types;
    the cash earnings less the production expenditures with them); both are
    then charged alike, except depreciation, which only the income bears.
    The panel writes the statement's income, depreciation and withdrawals;
    the statement moves the equity by the cash flow less depreciation and
    withdrawals, or not at all (spin-up rounds, equity dynamics off); and
    with the consumption model the withdrawals are what the cash flow leaves
    after the principal, the liquid means saved beyond the start and the
    liquid means used for investment."""
    name, f = income
    report.count("income statements")
    if "...inclTransfers" not in f:
        return
    cash = f["...inclTransfers"]
    gross = f.get("TotalGrossMargin", 0.0)
    start = f["InCashEarnings"] - f["ProdExpenditures"] if "InCashEarnings" in f else gross
    expected = cash - f.get("DepreciationOfAssets", v["Depreciation"]) + gross - start
    checks = [("Income", v["Income"], f.get("IncomeOfHH", v["Income"])),
              ("Depreciation", v["Depreciation"], f.get("DepreciationOfAssets", v["Depreciation"])),
              ("WithdrawalsForConsumption", v["WithdrawalsForConsumption"],
               f.get("WithdrawalsOfHH", v["WithdrawalsForConsumption"]))]
    if model == 0:
        checks = [("Income", v["Income"], expected), ("Cashflow", v["Cashflow"], cash),
                  ("TranspCosts", v["TranspCosts"], f.get("TranspCosts", v["TranspCosts"]))] + checks
    elif "SavingOfHH" in f:
        checks.append(("SavingOfHH", v["SavingOfHH"], f["SavingOfHH"]))
    for key, got, want in checks:
        if not close(got, want):
            report.add(where, f"{key} {got} is not {want:.4f} of the income statement ({name})")
            return
    # The row's cash account: the statement's cash before transfers is the
    # cash part of the margin less the fix costs, the row's transport costs,
    # the rents the row charges and the long-term interest, which is part of
    # the interest paid (with the interest of the short-term credit, which
    # the margin holds already): between 0 and the interest paid.
    if model == 0 and "NetCashSurplus" in f and "FixCosts" in f:
        interest = start - f["FixCosts"] - v["TranspCosts"] - v["RentalPayments"] - f["NetCashSurplus"]
        paid = v["InterestsPaid"]
        slack = TOL + REL * (abs(start) + abs(f["FixCosts"]) + abs(v["RentalPayments"]))
        if interest < -slack or interest > paid + slack:
            report.add(where, f"the cash before transfers {f['NetCashSurplus']:.4f} of the income "
                              f"statement ({name}) leaves {interest:.4f} of the cash earnings "
                              f"{start:.4f} less FixCosts {f['FixCosts']:.4f}, TranspCosts "
                              f"{v['TranspCosts']} and RentalPayments {v['RentalPayments']} for the "
                              f"long-term interest, outside [0, InterestsPaid {paid}]")
    keys = ("EquityCapitalStart", "EquityCapitalEnd", "DepreciationOfAssets", "WithdrawalsOfHH")
    if all(k in f for k in keys):
        moved = f["EquityCapitalEnd"] - f["EquityCapitalStart"]
        booked = cash - f["DepreciationOfAssets"] - f["WithdrawalsOfHH"]
        if not close(moved, booked) and not close(moved, 0.0):
            report.add(where, f"the income statement ({name}) moves the equity by {moved:.4f}; "
                              f"cash flow less depreciation and withdrawals is {booked:.4f}")
    if "SavingOfHH" in f and all(k in f for k in ("PrincipalPaid", "LiqMeansStart", "WithdrawalsOfHH")):
        left = cash - f["PrincipalPaid"] - (f["SavingOfHH"] - f["LiqMeansStart"]) - \
            f.get("LiqMeansUsedForInvestment", 0.0)
        if not close(f["WithdrawalsOfHH"], left):
            report.add(where, f"withdrawals {f['WithdrawalsOfHH']:.4f} of the income statement "
                              f"({name}) are not the cash flow less principal, savings beyond the "
                              f"start and liquid means used for investment ({left:.4f})")


def check_panel_row(where, ident, v, model, report, sale=False):
    if ident["NumberOfPlots"] < 0:
        report.add(where, f"NumberOfPlots {ident['NumberOfPlots']} < 0")
    for key in (NON_NEGATIVE_P0 if model == 0 else NON_NEGATIVE_P1):
        # (A sale that fetched more than the entry stood for takes its gain
        # off the depreciation, which the flow rules hold.)
        if key == "Depreciation" and sale:
            continue
        if v[key] < -TOL:
            report.add(where, f"{key} {v[key]} < 0")
    # The stage whose solve fell back to the forced solution last: none, or
    # investment, production, consumption, marketing.
    if v["LastLpSolved"] not in (0, 1, 2, 3, 4):
        report.add(where, f"LastLpSolved {v['LastLpSolved']:g} is not 0-4")
    if model == 1:
        report.count("consumption-model rows")
        # The consumption-model panel writes the withdrawals twice (as total
        # consumption and as withdrawals); extra consumption is never booked.
        if not close(v["TotalConsumption"], v["WithdrawalsForConsumption"]):
            report.add(where, f"TotalConsumption {v['TotalConsumption']} differs from "
                              f"WithdrawalsForConsumption {v['WithdrawalsForConsumption']}")
        if v["ExtraConsumption"] != 0:
            report.add(where, f"ExtraConsumption {v['ExtraConsumption']} is not 0")
        for key in ("MaleAdults", "FemaleAdults", "MaleChildren", "FemaleChildren"):
            if v[key] != int(v[key]):
                report.add(where, f"{key} {v[key]} is not a count")
    # (The transport costs of the row are what the statement charged: the
    # period's additional transport costs, which the statement used up and
    # the row does not show, less an idle share of them and of the distance
    # costs. They are checked against the income test file.)


def check_debt(where, start, v, ran, either, report, of="", removed=False):
    """The debt of one period: it grows by the period's credit (the
    credit-financed part of its investments and projects, gross investment
    less the liquid means used for it) and falls by the principal when the
    statement ran (not in spin-up rounds, nor with equity dynamics off;
    `either`: the equity rule cannot tell). The principal is what the
    period's inventory update charged on the credits the household owes,
    repayments of credits it settles included, so it never exceeds the debt
    at the period's start plus the period's credit; a loan's last instalment
    repays it to 0. The statement sets a debt below the smallest amount of
    money, 1/WAEHRUNG, to 0, negative results included; in sound books that
    clears no more than a rounding residue, so a debt of 0 after a payment
    stands only where the sum is 0 to the printed precision. `of` names the
    source of the start when it is not the previous panel. With `removed`,
    assets left the books in the period with credit the tables do not show
    (assets sold, perennials on plots given up): the debt can then only have
    fallen further, and is checked against the period's start plus its
    credit alone."""
    credit = v["GrossInvestments"] - v["LiqMeansUsedForInvestment"]
    principal = v["PrincipalPaid"]
    debt = v["DebtCapital"]
    if principal > start + credit and not close(principal, start + credit):
        report.add(where, f"PrincipalPaid {principal} exceeds the debt at the period's start "
                          f"{start:.4f}{of} plus the period's credit {credit:.4f}")
    if removed:
        if debt > start + credit and not close(debt, start + credit):
            report.add(where, f"DebtCapital {debt} exceeds the debt at the period's start {start}{of} "
                              f"plus the period's credit {credit:.4f}")
        return
    repaid = start + credit - principal
    expected = repaid if ran else start + credit
    if close(debt, expected) or (either and close(debt, repaid)):
        return
    report.add(where, f"DebtCapital {debt} is not the debt at the period's start {start}{of} "
                      f"plus credit {credit:.4f}" + (f" less principal {principal}" if ran else "") +
                      f" ({expected:.4f})")


def check_first_debt(where, period, ident, v, income, report, sale=False):
    """The debt rule of a row without a previous panel row (the run's first
    period, the first of a farm generated later): the income statement
    writes the debt the period started with, and whether it moved the
    equity tells whether it ran (rows with asset sales or plots given up
    are held to the bounds alone, as in the period-to-period rules)."""
    name, f = income
    keys = ("DebtCapitalStart", "EquityCapitalStart", "EquityCapitalEnd", "...inclTransfers",
            "DepreciationOfAssets", "WithdrawalsOfHH")
    if not all(k in f for k in keys):
        return
    report.count("first-period debts")
    if (abs(v["AssetSales"]) > TOL and not sale) or \
            ident["NumberOfPlots"] < f.get("NumPlotsStart", ident["NumberOfPlots"]):
        check_debt(where, f["DebtCapitalStart"], v, False, False, report,
                   of=f" (DebtCapitalStart of {name})", removed=True)
        return
    moved = f["EquityCapitalEnd"] - f["EquityCapitalStart"]
    follows = close(moved, f["...inclTransfers"] - f["DepreciationOfAssets"] - f["WithdrawalsOfHH"])
    unmoved = close(moved, 0.0)
    check_debt(where, f["DebtCapitalStart"], v, period >= 1 and follows and not unmoved,
               period >= 1 and follows and unmoved, report, of=f" (DebtCapitalStart of {name})")


def check_income_statement(where, period, ident, v, before, after, last, echo, steady, report, sale=False):
    """Rules of one household's income statement; `before` is its (identity,
    values) of the previous period or None, `after` its panel entry of the
    next period (None when it has none), `last` whether the period is the
    run's last, `sale` whether the statement's inventory lists the entries
    sold from the plan (their result and credit then reach the statement,
    and their proceeds, the asset sales, the liquid means)."""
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
    if before is None:
        return
    old_ident, old = before
    # Rows whose stocks also moved for reasons the panel does not show are
    # left out: assets sold from the MILP (booked as asset sales, with their
    # own equity and debt changes) and land given up for liquidity (the
    # plot count falls; the sale adds to equity, perennials on the plot
    # leave the books).
    if (abs(v["AssetSales"]) > TOL and not sale) or ident["NumberOfPlots"] < old_ident["NumberOfPlots"]:
        check_debt(where, old["DebtCapital"], v, False, False, report, removed=True)
        return
    report.count("period-to-period balances")
    change = v["EquityCapital"] - old["EquityCapital"]
    expected = v["Cashflow"] - v["Depreciation"] - v["WithdrawalsForConsumption"]
    text = (f"equity changed by {change:.4f}; cash flow less depreciation "
            f"and withdrawals is {expected:.4f}")
    # The equity moves by the cash flow less depreciation and withdrawals;
    # in spin-up rounds, and in every period when equity dynamics are off,
    # it does not move at all. Investment changes liquid means and debt,
    # not equity.
    follows, unmoved = close(change, expected), close(change, 0.0)
    # (The basic-data echo tells whether equity dynamics are on: without the
    # dynamics block, or with DYNAMICS_OFF_EQUITY 0, they are.)
    dynamics = None if not echo else \
        echo.get("DBG_INFOS", 0) <= 0 or echo.get("DYNAMICS_OFF_EQUITY", 0) == 0
    if period <= 0:
        if not unmoved:
            report.add(where, f"equity changed by {change:.4f} in a spin-up round")
    elif not follows and (not unmoved or dynamics):
        report.add(where, text + (" with equity dynamics on" if unmoved else ""))
    elif dynamics is False and not unmoved:
        report.add(where, f"equity changed by {change:.4f} with equity dynamics off")
    elif follows != unmoved:
        steady.append((where, "moved" if follows else "still", text))
    statement = period >= 1 and follows and not unmoved
    # (When the equity rule cannot tell whether the statement ran, because
    # the expected change is nil, either debt is right.)
    either = period >= 1 and follows and unmoved
    check_debt(where, old["DebtCapital"], v, statement, either, report)
    # The liquid means: investment and infrastructure projects take the
    # self-financed part (the liquid means used for investment); the
    # statement adds the cash flow less withdrawals and principal and gives
    # back the period's rent payments (charged to the cash flow, but paid
    # out of the liquid means when they fell due). What the change shows
    # beyond that is what the equity shows beyond its own rule (land sold
    # for liquidity adds to both). In land-market modes 2 to 4 the rents of
    # the land-rent step leave or reach the liquid means after the statement
    # and are charged in the next one: a farm that paid or received rent
    # this period or the next, or whose plots changed (a new contract), is
    # left out, and so is any such farm in the run's last period.
    if not statement:
        return
    rental_modes = echo.get("LANDM_MDL", 2) in (2, 3, 4)
    if rental_modes:
        renting = abs(v["RentalPayments"]) > TOL or \
            ident["NumberOfPlots"] != old_ident["NumberOfPlots"] or \
            (after is not None and (abs(after[2]["RentalPayments"]) > TOL or
                                    after[1]["NumberOfPlots"] != ident["NumberOfPlots"]))
        if renting or (after is None and not last):
            return
    # (Liquid means below the smallest amount of money are set to 0 when
    # the next period's right-hand sides are set; without the echo that
    # amount is not known, and a start below 0 counts as 0.)
    smallest = 1.0 / echo["WAEHRUNG"] if echo.get("WAEHRUNG", 0) > 0 else 0.0
    start = old["LiquidMeans"] if old["LiquidMeans"] >= smallest else 0.0
    liquid = v["LiquidMeans"] - start
    booked = v["Cashflow"] - v["WithdrawalsForConsumption"] - v["PrincipalPaid"] - \
        v["LiqMeansUsedForInvestment"] + v["RentalPayments"] + (v["AssetSales"] if sale else 0.0)
    beyond = change - (v["Cashflow"] - v["Depreciation"] - v["WithdrawalsForConsumption"])
    if not close(liquid - beyond, booked):
        report.add(where, f"LiquidMeans changed by {liquid:.4f}; cash flow less withdrawals, "
                          f"principal and liquid means used for investment, plus rents paid, "
                          f"is {booked:.4f}")


def rows_by_agent(path, codes):
    """{(catchment, AgentID): {code: (line number, values)}} of the rows with
    the given codes (their code, identity block A, then the values)."""
    rows = {}
    for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        fields = line.split()
        if not fields or fields[0] not in codes:
            continue
        vals = numbers(fields[1:])
        if vals is None or len(vals) < 13:
            continue
        rows.setdefault((int(vals[1]), int(vals[0])), {})[codes[fields[0]]] = (n, vals)
    return rows


U_CODES = {"02": "solution", "DecisionVariables": "solution",
           "03": "objective", "ObjectiveFunction": "objective"}
K_CODES = {"04": "rhs", "RHS": "rhs", "05": "lhs", "LHS": "lhs", "06": "shadow", "ShwPr": "shadow"}


def check_milp_tables(panel, u, k, report):
    """Every farm that writes a panel row writes its MILP's solution and
    objective row (u) and its right-hand sides, row activities and shadow
    prices (k) in the same step, each after the same identity columns, with
    one value per column or per row of its MILP."""
    agents = {agent_key(ident): (n, ident) for n, ident, _, _ in panel_rows(panel)}
    for path, codes, what in ((u, U_CODES, ("solution", "objective")),
                              (k, K_CODES, ("rhs", "lhs", "shadow"))):
        if path is None:
            if agents:
                report.add(panel.name, f"panel rows without their {'u' if codes is U_CODES else 'k'} table")
            continue
        rows = rows_by_agent(path, codes)
        for agent in sorted(set(agents) | set(rows)):
            where = f"{path.name} agent {agent[1]} of catchment {agent[0]}"
            report.count("MILP row sets")
            if agent not in agents:
                report.add(where, "rows of a farm without a panel row")
                continue
            if agent not in rows or set(rows[agent]) != set(what):
                got = sorted(rows.get(agent, {}))
                report.add(where, f"rows {got}, expected {list(what)}")
                continue
            ident = list(agents[agent][1].values())
            lengths = {len(rows[agent][w][1]) for w in what}
            if len(lengths) != 1:
                report.add(where, f"rows of different lengths {sorted(lengths)}")
            for w in what:
                n, vals = rows[agent][w]
                if vals[:13] != ident:
                    report.add(f"{path.name}:{n} agent {agent[1]} of catchment {agent[0]}",
                               "identity columns differ from the panel's")
            if codes is K_CODES:
                # The right-hand sides are rebuilt from the farm's state after
                # the harvest and every negative one is set to 0.
                n, vals = rows[agent]["rhs"]
                for i, x in enumerate(vals[13:]):
                    if x < -1e-4:
                        report.add(f"{path.name}:{n} agent {agent[1]} of catchment {agent[0]}",
                                   f"right-hand side of row {i} is {x} < 0")


def check_water(path, echo, report, hectares):
    """Rules of the sectors' water rows; fills `hectares` with each
    (catchment, sector)'s irrigable hectares for the land-market rules."""
    rows = []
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
        rows.append((n, vals, types))
        hectares[(int(vals[1]), int(vals[2]))] = vals[3]
    report.count("water rows", len(rows))
    surplus_factors = []
    any_return = False
    for n, vals, types in rows:
        where = f"{path.name}:{n} sector {int(vals[2])} month {int(vals[6])}"
        b = 7 + types
        hectares, plots = vals[3], vals[7:b]
        (delivered, ext, supply, demand, d_sat, unused, ueb, canal, derr, esc,
         B, G, L, b_j, g_j, loss, U, eta, ds, es, ejj, precip, canal_eff) = vals[b:b + 23]
        methods = vals[b + 23:b + 33]
        for name, x in [("hectares", hectares), ("demandTotal", demand),
                        ("D_sat_j", d_sat), ("Ueb_j", ueb), ("unused water", unused)] + \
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
        # Each agent's surplus over its demand, times the run's surplus water
        # factor, is the sector's unused water; summed, the surplus is the
        # supply less the demand met (the totals of the second pass, when
        # unused water was shared out again, are written alone).
        surplus = supply - d_sat
        # The unused water column is the sector's unused water after the
        # first pass; when there was any, it is shared out in a second pass
        # whose totals are the ones written, and a second pass only adds to
        # each agent's supply: the written unused water is at least the
        # first pass's, and without a second pass it is the first pass's.
        if unused > TOL and ueb < unused - TOL - REL * unused:
            report.add(where, f"unused water {ueb} after sharing out less than the "
                              f"{unused} shared out")
        if unused <= TOL and ueb > TOL:
            report.add(where, f"unused water {unused} before sharing out, {ueb} after: "
                              f"the totals of a month with nothing shared out are the first pass's")
        surplus_factors.append((where, ueb, surplus))
        # The re-use coefficient is 1 / (1 + b_j B_j) with B_j the
        # area-weighted surface return share of the irrigation methods; the
        # field losses are what return flows and efficiency leave of 1.
        if not close(U, 1.0 / (1.0 + b_j * B), COEF * (1 + b_j + B)):
            report.add(where, f"re-use coefficient U_j {U} is not 1 / (1 + {b_j} x {B})")
        if not close(L, 1.0 - B - G - eta, COEF):
            report.add(where, f"field losses L_j {L} are not 1 - B_j - G_j - eta_j "
                              f"({1.0 - B - G - eta:.4f})")
        # The sector losses: re-use less efficiency, less what returns on the
        # surface and under it to the sectors the routing reaches. The ratio
        # to the field losses (1 when these are nil) and the outflow
        # coefficient (per unit of return share, -1 without any) are written.
        X, Y = b_j * B, g_j * G
        losses = (U - eta) - ds * X - (X + Y) * es
        tol = COEF * (2 + ds + es + X + Y)
        if L > 1e-3 and not close(loss * L, losses, tol + 1e-4 * L):
            report.add(where, f"loss ratio {loss} x field losses {L} is not the sector losses "
                              f"{losses:.4f}")
        if X + Y > 1e-3 and not close(ejj * (X + Y), losses, tol + 1e-4 * (X + Y)):
            report.add(where, f"outflow coefficient {ejj} x return share {X + Y:.4f} is not the "
                              f"sector losses {losses:.4f}")
        # The return shares are the method shares' weighted mean: a month
        # without irrigated hectares has none.
        if sum(methods) == 0 and (B != 0 or G != 0):
            report.add(where, f"return shares B_j {B}, G_j {G} without irrigated hectares")
        if B == 0 and G == 0 and ejj != -1:
            report.add(where, f"outflow coefficient {ejj} without return shares (expected -1)")
        if derr != 0 or esc != 0 or ext != 0:
            any_return = True
        if not (-TOL <= canal_eff <= 1 + 1e-4):
            report.add(where, f"canal efficiency {canal_eff} outside [0, 1]")
    # One surplus water factor for the whole run (the -H option, which no
    # table shows), read off the month of the largest surplus; while no
    # month has a surplus of more than 1, the factor is not known, and only
    # a month without any surplus is known to leave no unused water.
    if surplus_factors:
        ref = max(surplus_factors, key=lambda s: s[2])
        factor = ref[1] / ref[2] if ref[2] > 1.0 else None
        for where, ueb, surplus in surplus_factors:
            if factor is None:
                if ueb > TOL and surplus < 1e-4:
                    report.add(where, f"unused water {ueb} without surplus supply ({surplus:.4f})")
            elif not close(ueb, factor * surplus, TOL + 1e-4 * surplus * (1 + factor)):
                report.add(where, f"unused water {ueb} is not {factor:.6f} x the surplus supply "
                                  f"{surplus:.4f} as at {ref[0]}")
    # The return flows are the satisfied demand times the surface (B_j b_j)
    # and lateral (G_j g_j) return shares, sent every month when the
    # hydrology routes return flows (HYDRO_MDL 1); with any other hydrology
    # none is ever sent, so none is received either. Without the basic-data
    # echo a return flow sent or received anywhere shows HYDRO_MDL 1.
    hydro = echo.get("HYDRO_MDL")
    if hydro is not None and hydro != 1:
        for n, vals, types in rows:
            b = 7 + types
            if vals[b + 1] != 0 or vals[b + 8] != 0 or vals[b + 9] != 0:
                report.add(f"{path.name}:{n} sector {int(vals[2])} month {int(vals[6])}",
                           f"return flows sent or received (Ext_j {vals[b + 1]}, Derr_j "
                           f"{vals[b + 8]}, Esc_j {vals[b + 9]}) with HYDRO_MDL {hydro:.0f}")
    elif hydro is None and not any_return and rows:
        report.skip("return flows of a run that sent none (HYDRO_MDL is in out/test/Bdata.tst, -T1)")
    if hydro == 1 or any_return:
        for n, vals, types in rows:
            where = f"{path.name}:{n} sector {int(vals[2])} month {int(vals[6])}"
            b = 7 + types
            d_sat, derr, esc, B, G, b_j, g_j = (vals[b + 4], vals[b + 8], vals[b + 9], vals[b + 10],
                                                vals[b + 11], vals[b + 13], vals[b + 14])
            for name, got, share in (("surface", derr, B * b_j), ("lateral", esc, G * g_j)):
                if not close(got, share * d_sat, TOL + 1e-4 * d_sat * (1 + share)):
                    report.add(where, f"{name} return flow {got} is not {share:.4f} x demand met "
                                      f"{d_sat}")


def check_land_market(paths, echo, hectares, report):
    """Rules of the land-market rows of every period; `hectares` holds the
    sectors' irrigable hectares from the water rows (empty without them)."""
    by_sector = {}      # (catchment, sector) -> [(where, period, soil, trans, share)]
    for path in paths:
        for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            fields = line.split()
            if not fields or fields[0] != "18":
                continue
            vals = numbers(fields)
            if vals is None or len(vals) != 11:
                report.add(f"{path.name}:{n}", "a land-market row that is not 11 numbers")
                continue
            report.count("land-market rows")
            where = f"{path.name}:{n} sector {int(vals[1])} of catchment {int(vals[2])} " \
                    f"soil {int(vals[4])}"
            trans, share, low, high, offers = vals[5], vals[6], vals[7], vals[8], vals[10]
            if trans < 0 or offers < 0 or trans != int(trans) or offers != int(offers):
                report.add(where, f"transactions {trans} or offers {offers} are not counts")
            # A deal's land price is at least the smallest amount; the lowest
            # price is taken from the first deal on, the highest rises with each.
            if low < 0 or high < 0 or low > high + TOL or (low == 0) != (high == 0) or \
                    (trans == 0) != (high == 0):
                report.add(where, f"land prices lowest {low}, highest {high} with {trans:.0f} deals")
            # A share of the sector's hectares, or -1 for a sector without
            # any (above 1 only when SPECL_MDL 3 leaves cells out of them).
            if share != -1 and (share < -TOL or (share > 1 + 1e-4 and echo.get("SPECL_MDL") != 3)):
                report.add(where, f"share rented {share} is neither a share nor -1")
            by_sector.setdefault((int(vals[2]), int(vals[1])), []).append(
                (where, int(vals[3]), trans, share))
    # The share rented is the plot size times the plots rented of the soil
    # type in the period (one per deal) over the sector's irrigable
    # hectares, or -1 for a sector of 0 hectares. Plot size and hectares
    # are fixed for the run, so a sector's shares are one factor times its
    # deals; with the basic-data echo and the water rows the factor is the
    # plot size over the hectares the water rows show.
    plot = echo.get("PLOTSIZE")
    for sector, rows in by_sector.items():
        marked = [r for r in rows if r[3] == -1]
        if marked:
            if len(marked) != len(rows) or (sector in hectares and hectares[sector] != 0):
                for where, _, _, share in rows:
                    if share != -1:
                        report.add(where, f"share rented {share} in a sector whose other rows "
                                          f"mark 0 hectares with -1")
                    elif sector in hectares and hectares[sector] != 0:
                        report.add(where, f"share rented -1 in a sector of "
                                          f"{hectares[sector]} hectares")
            continue
        if plot and sector in hectares and hectares[sector] > 0:
            factor, source = plot / hectares[sector], (f"plot size {plot} / "
                                                       f"{hectares[sector]} ha")
        else:
            # the factor most of the sector's rows with deals agree on
            dealt = [r for r in rows if r[2] > 0]
            if not dealt:
                factor, source = None, ""
            else:
                ref = max(dealt, key=lambda r: (sum(close(o[3], r[3] / r[2] * o[2], 1e-4 + 1e-4 * o[2])
                                                    for o in dealt), r[2]))
                factor, source = ref[3] / ref[2], f"as at {ref[0]}"
        for where, _, trans, share in rows:
            want = 0.0 if factor is None else factor * trans
            if not close(share, want, 1e-4 + 1e-4 * trans):
                report.add(where, f"share rented {share} with {trans:.0f} deals is not "
                                  f"{want:.4f} ({trans:.0f} x {source or 'no deal'})")
        # The plots rented lie in the sector, so a period's shares add up to
        # at most 1 (unless SPECL_MDL 3 leaves cells out of the hectares).
        if echo.get("SPECL_MDL", 0) != 3:
            for period in {r[1] for r in rows}:
                total = sum(r[3] for r in rows if r[1] == period)
                if total > 1 + 1e-4:
                    first = next(r[0] for r in rows if r[1] == period)
                    report.add(first, f"shares rented in period {period} add up to "
                                      f"{total:.4f} > 1")


# The soil model's row in the yields table: eight identity integers, then
# 31 fixed values and the fertilizer amounts twice (n each) before the
# season's results, and 68 values from there on.
Y_FIXED_BEFORE, Y_FROM_RESULTS = 31, 68
Y_RESULTS = ["SON", "NPR", "MIN", "RNM", "ATN", "KGC", "SOC", "KIS", "ORP", "NAV", "APH",
             "PAV", "KAV", "YLD", "YST", "YSM", "CRP", "RES", "STN", "STP", "STK", "GRN",
             "GRP", "GRK", "ERF", "ERO", "MER", "RTN", "NER", "PER", "KER", "CER", "RTS",
             "PRM", "PCO", "KIC"]
Y_FACTORS = ["labour factor", "nitrogen factor", "phosphorus factor", "potassium factor",
             "carbon factor", "acidity factor"]


def check_yields(path, echo, report):
    least = echo.get("MINUMFANG")
    if least is None:
        report.skip("crop areas above MINUMFANG (out/test/Bdata.tst, -T1)")
    for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        fields = line.split()
        if not fields:
            continue
        vals = numbers(fields)
        rest = len(fields) - 8 - Y_FIXED_BEFORE - Y_FROM_RESULTS
        if vals is None or rest < 0 or rest % 2:
            report.add(f"{path.name}:{n}", f"a yields row of {len(fields)} fields")
            continue
        where = f"{path.name}:{n} agent {int(vals[0])} of catchment {int(vals[1])} " \
                f"NRU {int(vals[4])} activity {int(vals[7])}"
        report.count("yield rows")
        b = 8 + Y_FIXED_BEFORE + rest
        # The soil pools, their availability, the grain and stover yields,
        # the stover left, nutrient removal, erosion and the nutrient pools
        # of the next season are each set to 0 when the formula gives less
        # (a negative grain yield stops the run); the share of stover left
        # is at most 100 per cent.
        for name, x in zip(Y_RESULTS, vals[b:b + len(Y_RESULTS)]):
            if x < -1e-6:
                report.add(where, f"{name} {x} < 0")
        if vals[b + Y_RESULTS.index("RES")] > 100 + 1e-6:
            report.add(where, f"RES {vals[b + Y_RESULTS.index('RES')]} above 100 per cent")
        # The six yield factors are bounded to [0, 1].
        f = b + len(Y_RESULTS) + 5 + 1 + 16
        for name, x in zip(Y_FACTORS, vals[f:f + 6]):
            if not -1e-6 <= x <= 1 + 1e-6:
                report.add(where, f"{name} {x} outside [0, 1]")
        # The row ends with the entry's weight w in the NRU's land-year
        # (after the five balances), ..., the stover demand left, the area Z,
        # the NRU's hectares and n: w = n Z / hectares / NumSeasn with n
        # NumSeasn or 1. An activity is an entry only when its area is
        # above MINUMFANG.
        w = vals[b + len(Y_RESULTS) + 5]
        area, size, seasons = vals[-3], vals[-2], vals[-1]
        if least is not None and not area > least:
            report.add(where, f"area {area} of a crop activity not above MINUMFANG {least}")
        if size <= 0 or seasons < 1 or seasons != int(seasons):
            report.add(where, f"NRU hectares {size} or season factor {seasons} impossible")
            continue
        if w <= 1e-6:
            ok = area * seasons / size <= 2e-6 * seasons
        else:
            k = seasons * area / size / w     # NumSeasn
            ok = round(k) >= 1 and (seasons == 1 or round(k) == seasons) and \
                abs(w * size * round(k) - seasons * area) <= 2e-6 * size * round(k) + 2e-6
        if not ok:
            report.add(where, f"weight {w} is not {seasons:.0f} x area {area} / {size} ha / "
                              f"seasons")


def final_blocks(path):
    """The blocks of the final file: [(title, [rows of numbers])]. Titles are
    the lines that are not rows of the matrix writer (whose every value has
    four decimals): 'Users', 'Area', 'TotalGM', 'ValueAdd', then the exit
    tables' codes 14, 14, 15 (or their labels with header lines)."""
    blocks = []
    for line in path.read_text(errors="replace").splitlines():
        fields = line.split()
        if not fields:
            continue
        if all("." in f for f in fields):
            vals = numbers(fields)
            if vals is not None and blocks:
                blocks[-1][1].append(vals)
            continue
        blocks.append((fields[0], []))
    return blocks


def check_final(path, exit_panels, report):
    """Rules of the final file; `exit_panels` are the run's xp tables."""
    blocks = final_blocks(path)
    exits = []          # per network: [planning errors, voluntary, forced]
    for title, rows in blocks:
        if title in ("Users", "Area"):
            # Row 0 holds the network's and innovations' IDs; each later row
            # counts the farms using an innovation, or their area, in a period.
            for r, row in enumerate(rows[1:], 1):
                for c, x in enumerate(row):
                    if x < -TOL or (title == "Users" and x != int(x)):
                        report.add(path.name, f"{title} row {r} column {c}: {x} is not a "
                                              f"{'count' if title == 'Users' else 'area'}")
        elif title in ("14", "15", "possible", "voluntary", "forced"):
            if title in ("14", "possible") and (not exits or len(exits[-1]) == 3):
                exits.append([])
            if not exits:
                report.add(path.name, f"exit table '{title}' out of order")
                return
            exits[-1].append(rows)
    for n, tables in enumerate(exits):
        if len(tables) != 3:
            report.add(path.name, f"network block {n}: {len(tables)} exit tables, expected 3")
            continue
        where = f"{path.name} exit tables of network block {n}"
        for name, rows in zip(("planning errors", "voluntary exits", "forced exits"), tables):
            for s_, row in enumerate(rows):
                for c, x in enumerate(row):
                    if x < 0 or x != int(x):
                        report.add(where, f"{name} segment {s_} column {c}: {x} is not a count")
        # Column 0 counts the segment's farms at generation, in all three
        # tables alike; every later column the period's events. A farm
        # leaves once, so no segment loses more farms than it started with.
        for s_, (pe, vo, fo) in enumerate(zip(*tables)):
            if not (pe[0] == vo[0] == fo[0]):
                report.add(where, f"segment {s_}: farms at generation {pe[0]}, {vo[0]}, {fo[0]} "
                                  f"differ between the tables")
            left = vo[0] - sum(vo[1:]) - sum(fo[1:])
            if left < 0:
                report.add(where, f"segment {s_}: {vo[0]} farms, {sum(vo[1:]) + sum(fo[1:])} exits")
    # Every farm that leaves is counted in its segment as a voluntary or a
    # forced exit and writes its row into the period's exit panel.
    if exits and all(len(t) == 3 for t in exits):
        counted = {"voluntary": sum(sum(row[1:]) for t in exits for row in t[1]),
                   "forced": sum(sum(row[1:]) for t in exits for row in t[2])}
        written = {"voluntary": 0, "forced": 0}
        for xp in exit_panels:
            for _, _, v, _ in panel_rows(xp):
                written["voluntary" if v["ExitDecision"] in VOLUNTARY else "forced"] += 1
        for kind in ("voluntary", "forced"):
            if counted[kind] != written[kind]:
                report.add(path.name, f"{counted[kind]:.0f} {kind} exits counted, "
                                      f"{written[kind]} in the exit panels")


INVENTORY_FILE = re.compile(r"^(.*)_AssetInventory\.tst$")
# Half a unit of the last decimal of the inventory and income test files
# (printf's %f: six decimals).
HALF_UNIT = 5e-7
# Relative rounding of the program's own sums of large amounts (doubles).
DOUBLE_REL = 1e-9


# The records of the inventory file and their number of values after the
# record code: 01 the books beside the entries, 02 an entry, 03 an asset
# sold since the last statement.
INVENTORY_RECORDS = {"01": 10, "02": 16, "03": 10}


def read_inventory(outdir):
    """The asset inventory that test flag 70 writes at every statement
    (out/test/<stub>_AssetInventory.tst): {(period, catchment, AgentID):
    {"line": first line, "books": values of record 01 or None, "entries":
    [(line, values of record 02)], "disposals": [(line, values of record
    03)]}}, the values after the four key fields; and the file's name (None
    without the file)."""
    folder = Path(outdir) / "out" / "test"
    paths = sorted(p for p in folder.glob("*_AssetInventory.tst")) if folder.is_dir() else []
    found = {}
    if not paths:
        return found, None
    path = paths[0]
    for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        fields = line.split()
        vals = numbers(fields[1:]) if fields else None
        if not fields or vals is None or fields[0] not in INVENTORY_RECORDS or \
                len(vals) != INVENTORY_RECORDS[fields[0]]:
            found.setdefault(None, []).append(n)
            continue
        key = (int(vals[0]), int(vals[1]), int(vals[2]))
        at = found.setdefault(key, {"line": n, "books": None, "entries": [], "disposals": [], "again": []})
        if fields[0] == "01":
            if at["books"] is not None:
                # A second statement under the same period: the rows of
                # both are here, but one income test file holds the later.
                at["again"].append(n)
                at["entries"] = []
                at["disposals"] = []
            at["books"] = vals[4:]
        elif fields[0] == "02":
            at["entries"].append((n, vals[4:]))
        else:
            at["disposals"].append((n, vals[4:]))
    return found, path.name


def repaid_share(lifespan, age, rate):
    """The share of an annuity loan of `lifespan` years at `rate` repaid
    after `age` years: what the inventory update has charged of a value by
    then (the principal parts of the annuity, which its depreciation of
    self-financed and its repayment of credit-financed value are)."""
    q = 1.0 + rate
    if age == 0:
        return 0.0
    if q <= 1.0:
        return (1.0 / lifespan - rate) * q ** age * age
    return (q ** age - 1.0) / (q ** lifespan - 1.0)


def entry_value(age, lifespan, n, price, own, rate, deposit):
    """The remaining value W and credit D of an entry valued by its rules:
    n units bought at `price` each `age` years ago, the share `own` paid
    from own means (depreciated at the deposit rate) and the rest on credit
    at `rate` (depreciated and repaid as the loan); 0 from the end of its
    lifespan on, where the update charges nothing more and removes it."""
    if age >= lifespan:
        return 0.0, 0.0
    value = n * price
    w = value * (1.0 - own * repaid_share(lifespan, age, deposit) -
                 (1.0 - own) * repaid_share(lifespan, age, rate))
    d = (1.0 - own) * value * (1.0 - repaid_share(lifespan, age, rate))
    return w, d


def entry_tolerance(age, lifespan, n, price, own, rate, deposit):
    """How far W and D can lie from what the entry's printed fields give:
    each of units, price, own share, rate and deposit rate may be half a
    unit of its last decimal off, and W and D move by that much times their
    slope in the field (taken from the values at the field's two ends)."""
    args = [n, price, own, rate, deposit]
    tol_w = tol_d = 0.0
    for k in range(len(args)):
        low, high = list(args), list(args)
        low[k] -= HALF_UNIT
        high[k] += HALF_UNIT
        w0, d0 = entry_value(age, lifespan, *low)
        w1, d1 = entry_value(age, lifespan, *high)
        tol_w += abs(w1 - w0) / 2
        tol_d += abs(d1 - d0) / 2
    return tol_w, tol_d


def check_inventory(inventory, name, incomes, panels, report):
    """The balance sheet against the asset inventory it holds, at every
    statement. From the statement's start stocks (income test file) the
    assets other than liquid means, less the rents that moved the liquid
    means before the period and that no statement had charged yet, plus the
    period's gross investments, are the entries' remaining values (herd
    entries: their book values) and what the animals that left since the
    last statement still stand for, and the assets sold since then; the
    debt at the start plus the period's credit is the entries' remaining
    credit and the credit still owed on those animals and assets. Entries
    rented in are the owner's. `panels` are the panel rows by (period,
    catchment, AgentID), whose investment and credit the inventory file's
    record 01 must repeat."""
    if name is None:
        if incomes:
            report.skip("the balance sheet against the asset inventory "
                        "(out/test/<stub>_AssetInventory.tst, -T70)")
        return
    for n in inventory.get(None, []):
        report.add(f"test/{name}:{n}", "not a row of the asset inventory (record 01 of 10 values, "
                                       "02 of 16 or 03 of 10 after the record)")
    for key, income in sorted(incomes.items()):
        if key not in inventory:
            report.add(f"test/{name}", f"no inventory of agent {key[2]} of catchment {key[1]} at the "
                                       f"statement of period {key[0]} ({income[0]})")
    for key in sorted(k for k in inventory if k is not None):
        at = inventory[key]
        where = f"test/{name}:{at['line']} period {key[0]} agent {key[2]} of catchment {key[1]}"
        if at["books"] is None:
            report.add(where, "entries without the record 01 of the books")
            continue
        for again in at["again"]:
            report.add(where, f"another statement of the same period at line {again}: the income test "
                              f"files of the two share one name, and the later replaced the earlier")
        if key not in incomes:
            report.add(where, "an inventory at a statement without its income test file")
            continue
        rents, herd_value, herd_credit, gross, credit, _ = at["books"]
        source, f = incomes[key]
        missing = [k for k in ("EquityCapitalStart", "DebtCapitalStart", "LiqMeansStart") if k not in f]
        if missing:
            report.add(where, f"the income test file {source} gives no {', '.join(missing)}")
            continue
        report.count("statements held against the inventory")
        panel = panels.get(key)
        if panel is not None and "GrossInvestments" in panel:
            for what, got, want in (("GrossInvestments", gross, panel["GrossInvestments"]),
                                    ("GrossInvestments less LiqMeansUsedForInvestment", credit,
                                     panel["GrossInvestments"] - panel["LiqMeansUsedForInvestment"])):
                if abs(got - want) > 2 * 5e-5 + HALF_UNIT:
                    report.add(where, f"the period's {what} {got:.6f} is not the panel's {want:.4f}")
        values = credits = 0.0
        tol_v = tol_c = 0.0
        for line, e in at["entries"]:
            _, _, kind, age, lifespan, units, price, own, rate, deposit, book_value, book_credit = e
            if kind == 2:
                continue
            if kind == 1:
                values += book_value
                credits += book_credit
                tol_v += HALF_UNIT
                tol_c += HALF_UNIT
                continue
            if kind != 0 or lifespan < 1 or age != int(age) or lifespan != int(lifespan):
                report.add(f"test/{name}:{line}", f"an entry of kind {kind:g}, age {age:g} and "
                                                  f"lifespan {lifespan:g}")
                continue
            w, d = entry_value(int(age), int(lifespan), units, price, own, rate, deposit)
            tw, td = entry_tolerance(int(age), int(lifespan), units, price, own, rate, deposit)
            values += w
            credits += d
            tol_v += tw
            tol_c += td
        # The entries sold since the last statement that charged them: the
        # start stocks still hold what they stood for and owed.
        sold_value = sum(d[3] for _, d in at["disposals"])
        sold_credit = sum(d[4] for _, d in at["disposals"])
        tol_v += HALF_UNIT * len(at["disposals"])
        tol_c += HALF_UNIT * len(at["disposals"])
        start = f["EquityCapitalStart"] + f["DebtCapitalStart"] - f["LiqMeansStart"]
        assets = start - rents + gross
        held = values + herd_value + sold_value
        # Three start stocks, the rents, the investment and the animals left,
        # each half a unit of the sixth decimal off; and the doubles' rounding
        # of the sums the program and this rule add up.
        size = abs(f["EquityCapitalStart"]) + abs(f["DebtCapitalStart"]) + abs(f["LiqMeansStart"])
        slack = tol_v + 6 * HALF_UNIT + DOUBLE_REL * (size + abs(held))
        if abs(assets - held) > slack:
            report.add(where, f"the balance sheet holds {assets:.4f} in assets (EquityCapitalStart "
                              f"{f['EquityCapitalStart']:.4f} + DebtCapitalStart "
                              f"{f['DebtCapitalStart']:.4f} - LiqMeansStart {f['LiqMeansStart']:.4f} "
                              f"of {source}, less rents paid ahead {rents:.4f}, plus gross "
                              f"investments {gross:.4f}); the inventory stands for {held:.4f} "
                              f"(entries {values:.4f}, animals left {herd_value:.4f}, assets sold "
                              f"{sold_value:.4f}): "
                              f"{assets - held:+.4f} that no entry stands for (tolerance {slack:.6f})")
        debt = f["DebtCapitalStart"] + credit
        owed = credits + herd_credit + sold_credit
        slack = tol_c + 3 * HALF_UNIT + DOUBLE_REL * (abs(debt) + abs(owed))
        if abs(debt - owed) > slack:
            report.add(where, f"the debt is {debt:.4f} (DebtCapitalStart {f['DebtCapitalStart']:.4f} "
                              f"of {source} plus the period's credit {credit:.4f}); the inventory "
                              f"owes {owed:.4f} (entries {credits:.4f}, animals left "
                              f"{herd_credit:.4f}, assets sold {sold_credit:.4f}): "
                              f"{debt - owed:+.4f} that no entry owes "
                              f"(tolerance {slack:.6f})")


# ---- The flows against what earned or charged them --------------------------------

# Half a unit of the last decimal of the result tables (four decimals).
TABLE_HALF_UNIT = 5e-5


def spread(fn, args, fields, half=HALF_UNIT):
    """How far fn(*args) (a number or a tuple of numbers) can lie from what
    the printed fields give: each field of `fields` (indices into args) may
    be half a unit of its last decimal off, and the result moves by that
    much times its slope in the field (from the values at the field's two
    ends)."""
    base = fn(*args)
    single = not isinstance(base, tuple)
    total = [0.0] * (1 if single else len(base))
    for k in fields:
        low, high = list(args), list(args)
        low[k] -= half
        high[k] += half
        a, b = fn(*low), fn(*high)
        if single:
            a, b = (a,), (b,)
        for j in range(len(total)):
            total[j] += abs(b[j] - a[j]) / 2
    return total[0] if single else tuple(total)


def charge_share(lifespan, age, rate):
    """The share of a value that the year of age `age` charges: the
    principal part of the annuity of `lifespan` years at `rate` in that year
    (the difference of the repaid shares, (1 + q)^a (A(L, q) - q) with A the
    annuity factor, 1/L for a rate of 0 or below)."""
    q = 1.0 + rate
    if q <= 1.0:
        return q ** age * (1.0 / lifespan - rate)
    qn = q ** lifespan
    return q ** age * (qn * rate / (qn - 1.0) - rate)


def entry_charges(kind, age, lifespan, n, price, own, rate, deposit, book_value, book_credit, accounting,
                  ages_herd):
    """The year's depreciation, principal and interest of one inventory
    entry as the statement charges them: an asset (kind 0) of a price other
    than 0 before the end of its lifespan is depreciated by the year's
    annuity share of its value at the deposit rate on its own share and at
    its credit's rate on the rest, and the part on credit (an own share
    below 1) repays that share and pays the rate on what it still owes; a
    herd entry (kind 1) is charged the same, but never more than it still
    stands for and owes, and pays the rate on its book credit; in a regular
    period (`accounting`) a herd entry that reaches the end of its lifespan
    (its age grows by one unless `ages_herd` is off) leaves with what it
    still stands for and owes after the year's charge. An entry rented in
    (kind 2) is its owner's."""
    if kind == 2:
        return 0.0, 0.0, 0.0
    value = n * price
    on_credit = own < 1.0
    depreciation = principal = interest = 0.0
    if price != 0.0 and (kind == 1 or age < lifespan):
        depreciation = value * (own * charge_share(lifespan, age, deposit) +
                                (1.0 - own) * charge_share(lifespan, age, rate))
        if on_credit:
            principal = value * (1.0 - own) * charge_share(lifespan, age, rate)
            interest = rate * (1.0 - own) * value * (1.0 - repaid_share(lifespan, age, rate))
    if kind == 1:
        if price != 0.0:
            depreciation = min(depreciation, max(book_value, 0.0))
            principal = min(principal, max(book_credit, 0.0)) if on_credit else 0.0
            interest = rate * max(book_credit, 0.0) if on_credit else 0.0
        if accounting and age + (1 if ages_herd else 0) >= lifespan:
            depreciation += max(book_value - depreciation, 0.0)
            principal += max(book_credit - principal, 0.0)
    return depreciation, principal, interest


def read_milp_layouts(outdir):
    """The MILP echoes of test flag 1 (out/test/MILP<n>.tst): per file its
    number of columns, of agent columns (the first ones, which the income
    statement values) and the short-term credit block (number of columns,
    first column; None when the echo has no column indices)."""
    folder = Path(outdir) / "out" / "test"
    layouts = []
    if not folder.is_dir():
        return layouts
    for path in sorted(folder.glob("MILP*.tst")):
        text = path.read_text(errors="replace")
        m = re.search(r"Basic LP info\n(-?\d+)\t(-?\d+)\t(-?\d+)\t(-?\d+)\t", text)
        if not m:
            continue
        credit = None
        c = re.search(r"Information on column indices in MILP-Matrix\n", text)
        if c:
            words = text[c.end():].split()
            consumption = bool(re.search(r"\nCONS_MDL\t1\b", (folder / "Bdata.tst").read_text(errors="replace"))) \
                if (folder / "Bdata.tst").is_file() else False
            k = 1 if consumption else 0
            try:
                count = int(words[k])
                credit = (count, int(words[k + 1]) if count > 0 else -1)
            except (IndexError, ValueError):
                credit = None
        layouts.append({"name": path.name, "columns": int(m.group(2)), "agent_columns": int(m.group(4)),
                        "credit": credit})
    return layouts


def read_payment_types(outdir):
    """The markets' types of payment by MILP column (the price echoes of
    test flag 1, out/test/PriceData_M<m>.tst): [] when no market has them,
    None when the markets differ (which market a household sells to no
    file shows) or no echo was written."""
    folder = Path(outdir) / "out" / "test"
    found = []
    for path in sorted(folder.glob("PriceData_M*.tst")) if folder.is_dir() else []:
        text = path.read_text(errors="replace")
        m = re.search(r"Number of payments\t(\d+)", text)
        if not m:
            return None
        types = []
        if int(m.group(1)) > 0:
            t = re.search(r"Type of payments\n([^\n]*)", text)
            types = [int(w) for w in t.group(1).split()] if t else None
        found.append(types)
    if not found or any(t != found[0] for t in found):
        return None
    return found[0]


def milp_rows_of(path):
    """{(catchment, AgentID): (solution, objective)} of a u table."""
    return {agent: (rows["solution"][1][13:], rows["objective"][1][13:])
            for agent, rows in rows_by_agent(path, U_CODES).items()
            if "solution" in rows and "objective" in rows}


def layout_of(layouts, columns):
    """The MILP layout of a household whose rows have `columns` values:
    the echo of that many columns, when all such echoes agree."""
    fits = [lay for lay in layouts if lay["columns"] == columns]
    if not fits or any((lay["agent_columns"], lay["credit"]) != (fits[0]["agent_columns"], fits[0]["credit"])
                       for lay in fits):
        return None
    return fits[0]


# Types of payment whose values make up the total gross margin: earnings in
# cash and in kind, the food the family consumes of its own produce, and the
# production expenditures (negative values).
MARGIN_TYPES = {1, 2, 4, 5}


def check_gross_margin(where, f, name, milp, layout, types, report):
    """The total gross margin of the income statement against the plan's
    activities valued by their margins: the u table's solution against its
    objective row, which the statement set to the period's actual prices.
    Without types of payment the statement sums the agent columns with a
    positive level; with them, the columns whose type is a cash or in-kind
    earning, food produced or a production expenditure."""
    if "TotalGrossMargin" not in f:
        return
    x, z = milp
    if types:
        cols = [c for c in range(min(len(x), len(types))) if types[c] in MARGIN_TYPES]
        value = sum(x[c] * z[c] for c in cols)
    else:
        cols = list(range(min(layout["agent_columns"], len(x))))
        value = sum(x[c] * z[c] for c in cols if x[c] > 0)
    report.count("gross margins held against the plan")
    slack = sum((abs(x[c]) + abs(z[c])) * TABLE_HALF_UNIT + TABLE_HALF_UNIT ** 2 for c in cols) + \
        HALF_UNIT + DOUBLE_REL * sum(abs(x[c] * z[c]) for c in cols)
    if abs(f["TotalGrossMargin"] - value) > slack:
        report.add(where, f"TotalGrossMargin {f['TotalGrossMargin']:.4f} of the income statement ({name}) is not "
                          f"the plan valued by its margins, {value:.4f} (the solution against the objective row "
                          f"of the u table): {f['TotalGrossMargin'] - value:+.4f} that no plan column earned "
                          f"(tolerance {slack:.6f})")


def check_total_assets(where, f, name, report):
    """The statement's total assets are its equity plus its debt, at its
    start and at its end."""
    for total, equity, debt in (("TotalAssetsStart", "EquityCapitalStart", "DebtCapitalStart"),
                                ("TotalAssetsEnd", "EquityCapitalEnd", "DebtCapitalEnd")):
        if not all(k in f for k in (total, equity, debt)):
            continue
        report.count("total assets")
        slack = 3 * HALF_UNIT + DOUBLE_REL * (abs(f[equity]) + abs(f[debt]))
        if abs(f[total] - f[equity] - f[debt]) > slack:
            report.add(where, f"{total} {f[total]:.6f} of the income statement ({name}) is not {equity} "
                              f"{f[equity]:.6f} + {debt} {f[debt]:.6f} "
                              f"({f[total] - f[equity] - f[debt]:+.6f})")


def check_statement_flows(inventory, name, incomes, panels, milps, layouts, types, echo, report):
    """Per statement, with the asset inventory it charged: its depreciation
    is the entries' charges of the year plus what the animals that left
    since the last statement still stood for (those leave the books with a
    regular statement, not in a spin-up round); its principal is the
    entries' repayments of the year plus the credit still owed on those
    animals; its long-term interest (the panel's interest paid less the
    interest of the short-term credit of the u table, which the plan
    charged) is the entries' interest of the year plus the interest on
    those animals. Animals leave only a household whose previous statement
    listed herd entries (at its first statement: a run with the livestock
    model). And the gross margin and the total assets of every statement
    (see check_gross_margin and check_total_assets)."""
    for key, (source, f) in sorted(incomes.items()):
        where = f"test/{source} period {key[0]} agent {key[2]} of catchment {key[1]}"
        check_total_assets(where, f, source, report)
        milp = milps.get(key)
        layout = layout_of(layouts, len(milp[0])) if milp else None
        if milp and layout and types is not None:
            check_gross_margin(where, f, source, milp, layout, types, report)
    if name is None:
        return
    if not layouts or types is None:
        report.skip("the gross margin against the plan (out/test/MILP<n>.tst and PriceData_M<m>.tst, -T1)")
    # (Without the echo the livestock model is not known.)
    herd_model = echo.get("LIVST_MDL", 1) == 1
    ages_herd = not (echo.get("DBG_INFOS", 0) > 0 and echo.get("DYNAMICS_OFF_LIVESTOCK", 0) != 0)
    previous = {}
    for key in sorted((k for k in inventory if k is not None), key=lambda k: (k[1], k[2], k[0])):
        at = inventory[key]
        at["herd"] = any(e[2] == 1 for _, e in at["entries"])
        if at["books"] is None or key not in incomes:
            continue
        source, f = incomes[key]
        where = f"test/{name}:{at['line']} period {key[0]} agent {key[2]} of catchment {key[1]}"
        _, herd_value, herd_credit, _, _, herd_interest = at["books"]
        agent = (key[1], key[2])
        before = previous.get(agent)
        previous[agent] = key
        if max(abs(herd_value), abs(herd_credit), abs(herd_interest)) > HALF_UNIT:
            if before is not None and not inventory[before]["herd"]:
                report.add(where, f"animals left since the last statement (value {herd_value:.6f}, credit "
                                  f"{herd_credit:.6f}), but that statement (period {before[0]}) listed no herd "
                                  f"entry")
            elif before is None and not herd_model:
                report.add(where, f"animals left before the first statement (value {herd_value:.6f}, credit "
                                  f"{herd_credit:.6f}) in a run without the livestock model")
        accounting = key[0] >= 1
        dep = prin = intr = 0.0
        tol_dep = tol_prin = tol_intr = 0.0
        for line, e in at["entries"]:
            _, _, kind, age, lifespan, units, price, own, rate, deposit, book_value, book_credit = e
            if kind not in (0, 1, 2) or lifespan < 1 or age != int(age) or lifespan != int(lifespan):
                continue   # (the inventory rule names it)
            args = [int(kind), int(age), int(lifespan), units, price, own, rate, deposit, book_value, book_credit,
                    accounting, ages_herd]
            d, p, i = entry_charges(*args)
            td, tp, ti = spread(entry_charges, args, range(3, 10))
            dep, prin, intr = dep + d, prin + p, intr + i
            tol_dep, tol_prin, tol_intr = tol_dep + td, tol_prin + tp, tol_intr + ti
        # What left the books since the last statement reaches a regular
        # one (a spin-up round keeps it for the first regular statement):
        # the animals' book value and credit, and of each entry sold from
        # the plan the result of the sale (what it stood for less what it
        # fetched) and the credit repaid from the proceeds.
        sold = [d for _, d in at["disposals"]]
        if accounting:
            dep += herd_value + sum(d[3] - d[5] for d in sold)
            prin += herd_credit + sum(d[4] for d in sold)
            intr += herd_interest
            tol_dep += 2 * HALF_UNIT * len(sold)
            tol_prin += HALF_UNIT * len(sold)
        report.count("statements' charges held against the inventory")
        for what, key_f, want, tol in (("DepreciationOfAssets", "DepreciationOfAssets", dep, tol_dep),
                                       ("PrincipalPaid", "PrincipalPaid", prin, tol_prin)):
            if key_f not in f:
                continue
            slack = tol + 3 * HALF_UNIT + DOUBLE_REL * (abs(want) + abs(f[key_f]))
            if abs(f[key_f] - want) > slack:
                left = " (spin-up round: what left stays on the books)" if not accounting else \
                    f" and the animals left {herd_value if what == 'DepreciationOfAssets' else herd_credit:.4f}" + \
                    (f" and the {len(sold)} sale(s) of entries" if sold else "")
                report.add(where, f"{what} {f[key_f]:.4f} of the income statement ({source}) is not the "
                                  f"inventory's charges of the year{left}, {want:.4f}: {f[key_f] - want:+.4f} "
                                  f"that no entry was charged (tolerance {slack:.6f})")
        panel = panels.get(key)
        milp = milps.get(key)
        layout = layout_of(layouts, len(milp[0])) if milp else None
        if panel is None or "InterestsPaid" not in panel or layout is None or layout["credit"] is None:
            continue
        x, z = milp
        count, first = layout["credit"]
        cols = [c for c in range(first, first + count) if 0 <= c < len(x)] if count > 0 else []
        short = -sum(x[c] * z[c] for c in cols)
        long_term = panel["InterestsPaid"] - short
        slack = tol_intr + TABLE_HALF_UNIT + sum((abs(x[c]) + abs(z[c])) * TABLE_HALF_UNIT for c in cols) + \
            2 * HALF_UNIT + DOUBLE_REL * (abs(intr) + abs(panel["InterestsPaid"]))
        report.count("long-term interest held against the inventory")
        if abs(long_term - intr) > slack:
            report.add(where, f"the long-term interest {long_term:.4f} (InterestsPaid {panel['InterestsPaid']} of "
                              f"the panel less {short:.4f} on the short-term credit of the u table) is not the "
                              f"inventory's interest of the year" +
                              (f" and that of the animals left {herd_interest:.4f}" if accounting else "") +
                              f", {intr:.4f}: {long_term - intr:+.4f} on no credit (tolerance {slack:.6f})")


# ---- Whether the run completed -------------------------------------------------------

LOG_ENTRY = re.compile(r"^Period:(-?\d+)[ \t]*$", re.M)
COMPLETED = re.compile(r"^Simulation experiment\[.*\] completed$")
SCREEN_LOST = "Warning: The screen output was lost"


def read_log(outdir, prefixes):
    """The run's log (<stub>.err in the output directory): its name and its
    entries as (period, message), or (None, None) without a log."""
    logs = sorted(Path(outdir).glob("*.err"))
    own = [p for p in logs if any(prefix.startswith(p.stem) for prefix in prefixes)]
    if own:
        logs = sorted(own, key=lambda p: -len(p.stem))
    if not logs:
        return None, None
    text = logs[0].read_text(errors="replace")
    marks = list(LOG_ENTRY.finditer(text))
    entries = [(int(m.group(1)), text[m.end():marks[k + 1].start() if k + 1 < len(marks) else len(text)].strip())
               for k, m in enumerate(marks)]
    return logs[0].name, entries


def check_completed(outdir, prefixes, periods, echo, report):
    """A run that did not complete is not passed, however well its tables
    agree: its log's last entry (but a lost screen output's, which follows
    all others) is the completion entry "Simulation experiment[<stub>
    <indir>] completed"; the periods from the first spin-up round (with the
    echo: 1 less the rounds; otherwise the first table's) to the
    completion entry's have their household panel."""
    name, entries = read_log(outdir, prefixes)
    if name is None:
        report.incomplete(f"no log (<stub>.err in {outdir}): a completed run writes one")
        return
    last = [e for e in entries if not e[1].startswith(SCREEN_LOST)]
    if not last or not COMPLETED.match(last[-1][1]):
        what = last[-1][1].strip().splitlines()[0] if last and last[-1][1].strip() else "none"
        at = f" (period {last[-1][0]})" if last else ""
        report.incomplete(f"the last entry of {name} is not the completion entry: '{what}'{at}")
        return
    end = last[-1][0]
    rounds = int(echo.get("NUMBER_SPIN_UP_ROUNDS", 0)) if echo.get("DBG_INFOS", 0) > 0 else 0
    start = 1 - rounds if echo else (min(periods) if periods else 1)
    missing = [t for t in range(start, end + 1) if t not in periods] if periods else []
    if missing:
        report.incomplete(f"{name} ends with period {end}, but the household panels of periods "
                          f"{', '.join(str(t) for t in missing)} are missing")


def check(outdir):
    report = Report()
    files = table_files(outdir)
    echo = read_echo(outdir)
    incomes = read_income_files(outdir)
    by_kind = {}
    prefixes = stub_prefixes(files)
    everything = all_files(outdir)
    if not everything:
        # A completed run writes at least its timings and its agent look-up
        # table here: an empty folder is no run's output, not a pass.
        report.add("out", "holds no file: no run's output to check (a completed run writes its tables, "
                          "the agent look-up table and the timings there)")
    for path in everything:
        check_finite(path, Path(outdir) / "out", report)
    report.count("files scanned for inf and nan", len(everything))
    for path in files:
        check_periods(path, prefixes, report)
        check_placeholders(path, prefixes, report)
        kp = kind_and_period(path, prefixes)
        if kp:
            by_kind.setdefault(kp[0], {})[kp[1]] = path
    report.count("tables", len(files))
    periods = sorted(by_kind.get("p", {}))
    inventory, inventory_name = read_inventory(outdir)
    check_panels([(t, by_kind["p"][t], by_kind.get("xp", {}).get(t)) for t in periods],
                 echo, incomes, report, frozenset(k for k, at in inventory.items() if k is not None and
                                                  at["disposals"]))
    statement_panels = {}
    for kind in ("p", "xp"):
        for t, path in by_kind.get(kind, {}).items():
            for _, ident, v, _ in panel_rows(path):
                statement_panels[(t, int(ident["CatchmentID"]), int(ident["AgentID"]))] = v
    check_inventory(inventory, inventory_name, incomes, statement_panels, report)
    milps = {}
    for kind in ("u", "xu"):
        for t, path in by_kind.get(kind, {}).items():
            for (c, a), rows in milp_rows_of(path).items():
                milps[(t, c, a)] = rows
    check_statement_flows(inventory, inventory_name, incomes, statement_panels, milps,
                          read_milp_layouts(outdir), read_payment_types(outdir), echo, report)
    check_completed(outdir, prefixes, set(periods), echo, report)
    for t in periods:
        check_milp_tables(by_kind["p"][t], by_kind.get("u", {}).get(t),
                          by_kind.get("k", {}).get(t), report)
    for t, xp in sorted(by_kind.get("xp", {}).items()):
        check_milp_tables(xp, by_kind.get("xu", {}).get(t), by_kind.get("xk", {}).get(t), report)
    hectares = {}
    for path in by_kind.get("w", {}).values():
        check_water(path, echo, report, hectares)
    check_land_market(list(by_kind.get("LandMarket", {}).values()), echo, hectares, report)
    for path in by_kind.get("y", {}).values():
        check_yields(path, echo, report)
    for path in files:
        if path.name in {f"{p}diffFinal.out" for p in prefixes}:
            check_final(path, list(by_kind.get("xp", {}).values()), report)
    if echo:
        report.count("with the basic-data echo", 1)
    return report


def refusal(arg):
    """Why the argument cannot be checked, or None."""
    if arg.startswith("-"):
        return "unknown option (the only option is --help)"
    folder = Path(arg)
    if not folder.exists():
        return "no such folder"
    if not folder.is_dir():
        return "not a folder"
    if not (folder / "out").is_dir():
        return (f"no folder {folder / 'out'} (give the folder the run was given with -O; "
                f"its tables are in its out/ folder)")
    return None


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    if any(a in ("-h", "--help") for a in argv[1:]):
        print(__doc__)
        return 0
    refused = [(a, refusal(a)) for a in argv[1:]]
    refused = [(a, why) for a, why in refused if why]
    for arg, why in refused:
        print(f"check-outputs.py: {arg}: {why}", file=sys.stderr)
    if refused:
        print("usage: python3 scripts/check-outputs.py OUTDIR [OUTDIR ...] (--help: the rules)",
              file=sys.stderr)
        return 2
    failed = False
    for outdir in argv[1:]:
        report = check(outdir)
        for p in report.problems:
            print(f"{outdir}: {p}")
        for why in report.unfinished:
            print(f"{outdir}: the run is incomplete: {why}")
        if report.unfinished:
            print(f"{outdir}: not all rules can hold for a run that did not complete: its tables were "
                  f"checked as far as they go")
        elif not report.problems:
            print(report.summary(outdir))
        failed |= report.failed()
    return 1 if failed else 0


if __name__ == "__main__":
    # Output piped into a program that stops reading (head, less) ends this
    # one quietly, as other command-line tools do, not with a traceback.
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    sys.exit(main(sys.argv))
