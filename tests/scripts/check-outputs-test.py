#!/usr/bin/env python3
"""The table checker finds what it is meant to find: each case writes a
small output folder, one table changed to break one rule (or to show a
value the rules must let pass), and expects the checker to name that rule
(or to pass the folder)."""

import importlib.util
import os
import subprocess
import sys
import tempfile
from pathlib import Path

CHECKER = Path(__file__).resolve().parents[2] / "scripts" / "check-outputs.py"

# The panel layouts are the checker's own, so that the two cannot drift apart.
_loader = importlib.util.spec_from_file_location("check_outputs", CHECKER)
_checker = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(_checker)
P0, P1 = _checker.P0, _checker.P1


def ident(agent=1, plots=3, catchment=0):
    return "\t".join(f"{x:10d}" for x in (agent, catchment, 0, 3, 0, 0, 0, 0, 0, 24, 0, 0, plots))


def panel(equity, agent=1, plots=3, catchment=0, **change):
    """A panel row of the default consumption model: cash flow 1000,
    depreciation 100, withdrawals 300, principal 50, so the equity grows by
    600 a period and the liquid means by 650 (800 at an equity of 10000).
    The margin 5000 less the transport costs -10 leaves 4010 above the cash
    flow: the long-term interest, within the 4010 of interest paid."""
    v = dict(TotalGrossMargin=5000.0, Cashflow=1000.0, Income=900.0, ValueAdded=0.0,
             EquityCapital=equity, PaymentToLand=0.0, RelativeFactorPayments=-1.0,
             OnFarmLabor=2550.0, OnFarmCapital=0.0, InterestsPaid=4010.0, DistanceCosts=40.0,
             AdditionalTransportCosts=0.0, WithdrawalsForConsumption=300.0,
             LiquidMeans=800.0 + (equity - 10000.0) / 600.0 * 650.0, ExitDecision=0, LastLpSolved=3, FixCosts=0.0,
             TranspCosts=-10.0, Deposits=0.0, Depreciation=100.0,
             LiqMeansUsedForInvestment=0.0, PrincipalPaid=50.0, DebtCapital=1000.0,
             ExpectedRemainingLifetime=30, AgeHHead=45, RentalPayments=0.0,
             GrossInvestments=0.0, AssetSales=0.0)
    v.update(change)
    return "01\t" + ident(agent, plots, catchment) + "\t" + "\t".join(str(v[k]) for k in P0) + "\n"


def panel1(**change):
    """A panel row of the consumption model."""
    v = {k: 0.0 for k in P1}
    v.update(Income=900.0, Depreciation=100.0, TotalConsumption=-20.0,
             WithdrawalsForConsumption=-20.0, EquityCapital=9000.0, LiquidMeans=50.0,
             MaleAdults=1, FemaleAdults=1, MaleChildren=2, ExitDecision=0, LastLpSolved=3)
    v.update(change)
    return "01\t" + ident() + "\t" + "\t".join(str(v[k]) for k in P1) + "\n"


def milp_rows(agent=1, plots=3, rhs=(4.0, 6.0, 0.0), columns=4, catchment=0, solution=None, objective=None):
    solution = solution or (1.0,) * columns
    objective = objective or (-2.5,) * columns
    u = (f"02\t{ident(agent, plots, catchment)}" + "".join(f"\t{x:.4f}" for x in solution) + "\n" +
         f"03\t{ident(agent, plots, catchment)}" + "".join(f"\t{x:.4f}" for x in objective) + "\n")
    k = "".join(f"{code}\t{ident(agent, plots, catchment)}\t" + "\t".join(str(x) for x in vals) +
                "\n"
                for code, vals in (("04", rhs), ("05", (4.0, 2.0, 0.0)), ("06", (7.0, 0.0, 0.0))))
    return u, k


def farm_period(n, equity=None, p_row=None, **change):
    """The p, u and k tables of period n for farm 1."""
    u, k = milp_rows()
    row = p_row if p_row is not None else panel(equity, **change)
    return {f"sp{n}.out": row, f"su{n}.out": u, f"sk{n}.out": k}


def milp_echo(columns=4, agent_columns=4, credit=(1, 3)):
    """The MILP echo of test flag 1: its sizes, and the column indices with
    the short-term credit block (`credit`: number of columns, first)."""
    blocks = [credit, (0, 0), (0, 0), (0, 0), (0, 0), (0, 0)]
    indices = "".join(f"{n}\t" + (f"{first}\t" if n > 0 else "") for n, first in blocks)
    return (f"MILP input\n\nBasic LP info\n3\t{columns}\t3\t{agent_columns}\t40.000000\n\nGE\t-1\tEE\t-1\n\n"
            f"Basic information for labor and cash\n2\t1\t\n\n\nInformation on row indices in MILP-Matrix\n0\t1\n\n"
            f"Information on column indices in MILP-Matrix\n{indices}\n1\t1\t0\t\n")


def prices(types=()):
    """The market echo of test flag 1 with its types of payment by column."""
    listed = f"Type of payments\n" + "".join(f"{t}\t" for t in types) + "\n" if types else ""
    return (f"NumRounds[10] NumCommodities[1] EndogeneousPrices[0]\n\n\nPrice paths\n100.0000\t\n\n"
            f"Number of payments\t{len(types)}\n{listed}\n\nNumber of changing production costs\t0\n")


def water(methods=(1.0,), **change):
    """A sector's water row, consistent: B 0.2, G 0.1, b 0.5, g 0.4,
    efficiency 0.6, routing column sums 0.3 and 0.1, demand met 8 of 10 with
    supply 12 and a surplus factor of 1."""
    B, G, b, g, eta, ds, es = 0.2, 0.1, 0.5, 0.4, 0.6, 0.3, 0.1
    U = 1 / (1 + b * B)
    X, Y = b * B, g * G
    losses = (U - eta) - ds * X - (X + Y) * es
    v = dict(delivered=6600.0, ext=0.0, supply=12.0, demand=10.0, met=8.0, unused=4.0,
             ueb=4.0, canal=0.0, derr=X * 8.0, esc=Y * 8.0, B=B, G=G, L=1 - B - G - eta,
             b=b, g=g, loss=losses / (1 - B - G - eta), U=U, eta=eta, ds=ds, es=es,
             ejj=losses / (X + Y), precip=10.0, canal_eff=0.9)
    v.update(change)
    head = ["17", "0", "0", "6.000000", "2", "1", "0", "5", "1"]      # 2 soil types
    mid = [f"{v[k]:.4f}" for k in ("delivered", "ext", "supply", "demand", "met", "unused",
                                   "ueb", "canal", "derr", "esc", "B", "G", "L", "b", "g",
                                   "loss", "U", "eta", "ds", "es", "ejj", "precip",
                                   "canal_eff")]
    methods = [f"{m:.4f}" for m in methods] + ["0.0000"] * (10 - len(methods))
    return "\t".join(head + mid + methods) + "\t\n"


def land_market(trans=1, share=None, low=3000.0, high=3700.0, offers=2, soil=0, period=1):
    """A land-market row of sector 0 (6 ha, plot size 1, see the water rows):
    each deal rents one plot, a share of 1/6."""
    share = trans / 6.0 if share is None else share
    return (f"18\t0\t0\t{period}\t{soil}\t{trans}\t{share:.4f}\t{low:.4f}\t{high:.4f}"
            f"\t9000.0000\t{offers}\n")


def agents_water():
    # code 21, period, month, block C (11), then D_i .. Ext_i, the free
    # column, WPa_i and the re-use coefficient
    return "\t".join(["21", "1", "0"] + ["1"] * 11 +
                     ["4.0", "3.0", "5.0", "5.0", "0.0", "0.0", "-9999.990000", "0.0",
                      "0.9"]) + "\t\n"


def final(users=(2.0, 2.0), start=(4.0, 4.0, 4.0), voluntary=(0.0, 0.0), forced=(0.0, 1.0)):
    """A final file of one network with one innovation, two periods and one
    segment of four farms: one forced exit in the second period."""
    def matrix(rows):
        return "".join("".join(f"{x:15.4f}\t" for x in row) + "\n" for row in rows)
    blocks = [("Users", [(0.0, 7.0), (4.0, 0.0), users]), ("Area", [(0.0, 7.0), (12.0, 0.0),
                                                                    (12.0, 5.0)]),
              ("TotalGM", [(0.0, 7.0), (900.0, 0.0), (-50.0, 0.0)]),
              ("ValueAdd", [(0.0, 7.0), (300.0, 0.0), (-80.0, 0.0)])]
    text = "".join(f"{t}\t{1:10d}\n\n" + matrix(rows) for t, rows in blocks) + "\n\n"
    text += f"14\t{0:10d}\n\n" + matrix([(start[0], 0.0, 0.0)])
    text += f"\n14\t{0:10d}\n\n" + matrix([(start[1],) + tuple(voluntary)])
    text += f"\n15\t{0:10d}\n\n" + matrix([(start[2],) + tuple(forced)]) + "\n\n"
    return text


def yields(fertilizers=1, area=2.0, **change):
    """A soil model's row: identity, 31 values, the fertilizer amounts twice,
    the season's 36 results, five balances, a weight, 16 parameters, six
    yield factors and four more values."""
    names = ["SON", "NPR", "MIN", "RNM", "ATN", "KGC", "SOC", "KIS", "ORP", "NAV", "APH",
             "PAV", "KAV", "YLD", "YST", "YSM", "CRP", "RES", "STN", "STP", "STK", "GRN",
             "GRP", "GRK", "ERF", "ERO", "MER", "RTN", "NER", "PER", "KER", "CER", "RTS",
             "PRM", "PCO", "KIC"]
    results = {k: 10.0 for k in names}
    results.update(RES=80.0)
    factors = [1.0, 0.46, 1.0, 1.0, 1.0, 1.0]
    for k, x in change.items():
        if k == "factor":
            factors[1] = x
        else:
            results[k] = x
    v = ([1, 0, 0, 3, 0, 0, 0, 0] + [0.5] * (31 + 2 * fertilizers) +
         [results[k] for k in names] + [-300.0, -60.0, -1000.0, -0.02, -9000.0, 1.0] +
         [0.5] * 16 + factors + [0.0, area, 2.0, 2.0])
    return "\t".join(f"{x:f}" if isinstance(x, float) else str(x) for x in v) + "\t\n"


def echo(**change):
    """The basic-data echo of test flag 1 (out/test/Bdata.tst), the values
    the rules read."""
    v = dict(CONS_MDL=0, HYDRO_MDL=1, LANDM_MDL=3, SPECL_MDL=0, WITH_IRRIGATION=1,
             PLOTSIZE=1.0, TYPEN=2, MINUMFANG=1.0, WAEHRUNG=1.0, DBG_INFOS=0)
    v.update(change)
    sep = "\n-------------------------------------------------------\n"
    return ("File:\t/x/out/test/Bdata.tst\n\nFri Dec 18 14:08:33 2026\n" + sep + sep +
            "".join(f"\n{k}\t{x:f}" if isinstance(x, float) else f"\n{k}\t{x}"
                    for k, x in v.items()))


def income(agent=1, payments=None, stocks=None, **change):
    """The income test file of test flag 70 for the panel row of period 2
    (cash flow 1000, depreciation 100); `payments` are the earnings by
    payment type when the market has them, `stocks` the stocks at the start
    and the end of the statement (see STOCKS) when it writes them."""
    v = {"TotalGrossMargin": 5000.0}
    if payments:
        v = dict(payments)
        v["TotalGrossMargin"] = (v["InCashEarnings"] + v["InKindEarnings"] +
                                 v["FoodConsProduced"] - v["ProdExpenditures"])
    v.update({"FixCosts": 0.0, "TranspCosts": -10.0, "Deposits": 0.0,
              "DepreciationOfAssets": 100.0, "LiqMeansUsedForInvestment": 0.0,
              "NetCashSurplus": 1000.0, "...inclTransfers": 1000.0,
              "IncomeOfHH": 900.0 if not payments else
              900.0 + v["InKindEarnings"] + v["FoodConsProduced"]})
    v.update(change)
    start = {k: x for k, x in (stocks or {}).items() if k.endswith("Start")}
    end = {k: x for k, x in (stocks or {}).items() if not k.endswith("Start")}
    total = start.get("EquityCapitalStart", 10000.0) + start.get("DebtCapitalStart", 1000.0)
    return (f"Agent[{agent}][0]: Assets before income statement\nTotalAssetsStart\t{total:f}\n" +
            "".join(f"{k}\t{x:f}\n" for k, x in start.items()) +
            f"Agent[3]: Receipts and payments from LP\n" +
            "".join(f"{k}\t{x:f}\n" for k, x in v.items()) +
            "".join(f"{k}\t{x:f}\n" if isinstance(x, float) else f"{k}\t{x}\n"
                    for k, x in end.items()))


def consumption_statement(panel_change=None, stocks=None, **change):
    """A consumption-model household's period 1 with its income test file:
    cash flow 1000, principal 50, liquid means 0 at the start and 970 saved,
    so the withdrawals are -20; the equity moves by 1000 - 100 + 20."""
    row = dict(SavingOfHH=970.0)
    row.update(panel_change or {})
    v = dict(WithdrawalsOfHH=-20.0, PrincipalPaid=50.0, SavingOfHH=970.0)
    v.update(change)
    st = dict(EquityCapitalStart=8080.0, DebtCapitalStart=0.0, LiqMeansStart=0.0,
              EquityCapitalEnd=9000.0, DebtCapitalEnd=0.0, NumPlotsEnd=3)
    st.update(stocks or {})
    return {**farm_period("01", p_row=panel1(**row)), **ONE_PERIOD,
            "test/p1_ca0_ag3_Income.tst": income(stocks=st, **v)}


# The stocks of farm 1 at the start of period 2 (its panel of period 1) and
# at the end of its statement (its panel of period 2).
STOCKS = dict(EquityCapitalStart=10000.0, DebtCapitalStart=1000.0, LiqMeansStart=800.0,
              NumPlotsStart=3, LiqMeansEnd=1450.0, EquityCapitalEnd=10600.0, DebtCapitalEnd=950.0,
              NumPlotsEnd=3)


def renting(p1_liquid=800.0, **change):
    """Farm 1 paying rent in land-market mode 3 in both periods (its liquid
    means move after the statement, so the panel alone cannot check them),
    with the income test file of period 2; `change` changes the panel of
    period 2."""
    v = dict(DebtCapital=950.0, LiquidMeans=1250.0, RentalPayments=200.0)
    v.update(change)
    plots = v.pop("plots", 3)
    u, k = milp_rows(plots=plots)
    return {"sp01.out": panel(10000.0, LiquidMeans=p1_liquid, RentalPayments=200.0),
            "sp02.out": panel(v.pop("equity", 10600.0), plots=plots, **v),
            "su02.out": u, "sk02.out": k, "test/Bdata.tst": echo(),
            "test/p2_ca0_ag3_Income.tst": income(stocks=dict(STOCKS, LiqMeansEnd=1450.0))}


def household_water(*rows):
    """Rows of the crop-water yields or water-use table: (period, AgentID)
    pairs of households of catchment 0."""
    return "".join(f"  {period:10d}\t{agent + 10:10d}\t{agent:10d}\t{0:10d}\t{0:10d}\t{42:10d}\t"
                   f"2.000000\t5.000000\n" for period, agent in rows)


def repaid(L, a, q):
    """The share of an annuity loan of L years at rate q repaid after a."""
    return ((1 + q) ** a - 1) / ((1 + q) ** L - 1)


# An entry of 1 unit, 2 years old, of lifespan 10, half on credit at 5 per
# cent (deposit rate 3 per cent), priced so that it owes the 1000 of debt
# that period 2's statement starts with (STOCKS); an entry bought this year
# from own means makes up the rest of the 10200 of assets other than liquid
# means (10000 + 1000 - 800).
CREDIT_PRICE = 1000.0 / 0.5 / (1 - repaid(10, 2, 0.05))
CREDIT_VALUE = CREDIT_PRICE * (1 - 0.5 * repaid(10, 2, 0.03) - 0.5 * repaid(10, 2, 0.05))
OWN_PRICE = 10200.0 - CREDIT_VALUE
# What the statement charges them in the year (the difference of the shares
# repaid after 1 and 0, 3 and 2 years): the own entry's depreciation at the
# deposit rate, the credit entry's half at each rate, and the principal of
# its half on credit; the interest is 5 per cent of the 1000 it owes.
OWN_CHARGE = OWN_PRICE * repaid(10, 1, 0.03)
CREDIT_PRINCIPAL = CREDIT_PRICE * 0.5 * (repaid(10, 3, 0.05) - repaid(10, 2, 0.05))
CREDIT_CHARGE = CREDIT_PRICE * 0.5 * (repaid(10, 3, 0.03) - repaid(10, 2, 0.03)) + CREDIT_PRINCIPAL


# An entry sold from the plan since the last statement (record 03): it
# stood for 300 and owed 100, and fetched 250; the credit entry then owes
# the other 900 of the start's debt (own share 0.55) and the own entry
# stands for the rest of the assets.
SOLD = "03\t2\t0\t1\t3\t4\t12\t1.000000\t300.000000\t100.000000\t250.000000\n"
SOLD_OWN_PRICE = 10200.0 - 300.0 - CREDIT_PRICE * (1 - 0.55 * repaid(10, 2, 0.03) - 0.45 * repaid(10, 2, 0.05))
SOLD_PRINCIPAL = CREDIT_PRICE * 0.45 * (repaid(10, 3, 0.05) - repaid(10, 2, 0.05))
SOLD_CHARGE = SOLD_OWN_PRICE * repaid(10, 1, 0.03) + SOLD_PRINCIPAL + \
    CREDIT_PRICE * 0.55 * (repaid(10, 3, 0.03) - repaid(10, 2, 0.03))


def inventory(own_price=OWN_PRICE, own_kind=0, share=0.5, extra="", period=2, books=(0.0, 0.0, 0.0),
              herd_interest=0.0):
    """The asset inventory of test flag 70 at period 2's statement of farm 1
    (AgentID 1, farmstead 3): record 01 (rents paid ahead, animals left,
    their credit, no investment, the interest on the animals left) and the
    two entries above."""
    key = f"{period}\t0\t1\t3"
    return (f"01\t{key}\t" + "\t".join(f"{x:f}" for x in books) +
            f"\t0.000000\t0.000000\t{herd_interest:f}\n" +
            f"02\t{key}\t0\t10\t{own_kind}\t0\t10\t1.000000\t{own_price:f}\t1.000000\t0.000000\t"
            f"0.030000\t{own_price:f}\t0.000000\n" +
            f"02\t{key}\t1\t11\t0\t2\t10\t1.000000\t{CREDIT_PRICE:f}\t{share:f}\t0.050000\t"
            f"0.030000\t{CREDIT_PRICE:f}\t0.000000\n" + extra)


def charged(depreciation=OWN_CHARGE + CREDIT_CHARGE, principal=CREDIT_PRINCIPAL, panel_change=None,
            inventory_text=None, **change):
    """Farm 1's period 2 charged what its inventory charges: the panel and
    the income test file with that depreciation and principal (equity,
    debt and liquid means moved by them), and the inventory (the two
    entries above unless given); `change` changes the income test file."""
    equity = 10000.0 + 1000.0 - depreciation - 300.0
    debt = 1000.0 - principal
    liquid = 800.0 + 1000.0 - 300.0 - principal
    row = dict(DebtCapital=debt, Depreciation=depreciation, Income=1000.0 - depreciation,
               PrincipalPaid=principal, LiquidMeans=liquid)
    row.update(panel_change or {})
    v = dict(DepreciationOfAssets=depreciation, IncomeOfHH=1000.0 - depreciation, WithdrawalsOfHH=300.0,
             PrincipalPaid=principal)
    v.update(change)
    stocks = dict(STOCKS, LiqMeansEnd=liquid, EquityCapitalEnd=equity, DebtCapitalEnd=debt)
    return {"sp02.out": panel(equity, **row), "test/p2_ca0_ag3_Income.tst": income(stocks=stocks, **v),
            "test/s_AssetInventory.tst": inventory() if inventory_text is None else inventory_text}


def write(folder, tables):
    """Writes the tables under out/ (a name starting with "../" into the
    output directory itself, as the log)."""
    out = folder / "out"
    (out / "test").mkdir(parents=True)
    for name, text in tables.items():
        if text is not None:
            (out / name).parent.mkdir(parents=True, exist_ok=True)
            (out / name).write_text(text)


def log(*entries, completed=2):
    """The run's log: its entries (period, message), then the completion
    entry at period `completed` (None: no completion entry)."""
    head = "TEVRA version 3.3\n\nSimulation:\t/x/in\t/x/outdir\n\n"
    body = "".join(f"Period:{t}\n\n{text}\n\n" for t, text in entries)
    if completed is not None:
        body += f"Period:{completed}\n\n\nSimulation experiment[s /x/in] completed\n\n"
    return head + body


ONE_PERIOD = {"sp02.out": None, "su02.out": None, "sk02.out": None, "../s.err": log(completed=1)}

GOOD = {**farm_period("01", 10000.0), **farm_period("02", 10600.0, DebtCapital=950.0),
        "sxp02.out": panel(5000.0, agent=2, ExitDecision=-1, LiquidMeans=-300.0),
        "sxu02.out": milp_rows(agent=2)[0], "sxk02.out": milp_rows(agent=2)[1],
        "sw01.out": water() + water(supply=20.0, ueb=12.0, unused=12.0),
        "swAg01.out": agents_water(),
        "sLandMarket00.out": land_market() + land_market(trans=0, low=0.0, high=0.0),
        "sdiffFinal.out": final(), "sy01.out": yields() + yields(fertilizers=0),
        "../s.err": log((0, "Info: scenario with basic consumption"))}

# The irrigated reference scenario's water table of period 2: in June
# (irrigation month 2) the lower valley (sector 1) is short of water, its
# demand met is its supply and nothing is left unused.
IRRIGATED_W02 = (Path(__file__).resolve().parents[1] / "data" / "cli" / "scenario_irrigated" /
                 "expected" / "files" / "out" / "valleyw02.out").read_text()


def irrigated_deficit_month(**change):
    """The reference water table with fields of the lower valley's June row
    replaced (field index from 0: 11 supply, 12 demand, 13 demand met, 14
    and 15 the unused water before and after redistribution)."""
    lines = IRRIGATED_W02.splitlines(keepends=True)
    for i, line in enumerate(lines):
        f = line.split("\t")
        if f[0].strip() == "17" and f[2].strip() == "1" and f[6].strip() == "2":
            for k, v in change.items():
                f[int(k[1:])] = f"{v:10.4f}"
            lines[i] = "\t".join(f)
            return "".join(lines)
    raise AssertionError("no June row of the lower valley in the reference water table")


# (name, tables changed, text the checker must print or None for a pass)
CASES = [
    ("unchanged", {}, None),
    # every table
    ("not a number", {"sp02.out": panel(10600.0, DebtCapital=950.0, LiquidMeans=float("nan"))},
     "sp02.out:1: not a finite number: 'nan'"),
    # every file under out/, tables or not, test/ and its subfolders too: each
    # form printf writes, as a number of its own
    ("inf in a test flag's file", {"test/p2_ca0_ag3_Income.tst": income(IncomeOfHH=float("inf"))},
     "test/p2_ca0_ag3_Income.tst:12: not a finite number: 'inf'"),
    ("-inf in a return-flow matrix", {"sNirtSurfaceRunoff0_01_3.out": "Sector1\tSector2\n0.5\t-inf\n"},
     "sNirtSurfaceRunoff0_01_3.out:2: not a finite number: '-inf'"),
    ("-nan in the timings", {"stimings.out": "total\t-nan\n"}, "stimings.out:1: not a finite number: '-nan'"),
    ("INF in a map", {"sLanduse_01.asc": "ncols 2\nnodata_value -9999\n1 INF\n"},
     "sLanduse_01.asc:3: not a finite number: 'INF'"),
    ("NaN in a subfolder of test/", {"test/lp/a.tst": "x = NaN;\n"}, "test/lp/a.tst:1: not a finite number: 'NaN'"),
    ("infinity after a colon", {"test/bounds.tst": "Lower bound[3]:infinity\n"},
     "test/bounds.tst:1: not a finite number: 'infinity'"),
    ("+inf and nan on one line", {"test/two.tst": "1.0 +inf 2.0 nan\n"}, "test/two.tst:1: not a finite number: 'nan'"),
    ("words with the letters", {"test/words.tst": "information Finance INFLOWS infoType Net_inflows_j "
                                                  "DBG_INFOS nanometre inf3 x.nan banana Info: 1.0\n"}, None),
    ("placeholder in a panel", {"sp01.out": panel(10000.0, FixCosts=-9999.99)}, "placeholder"),
    ("placeholder in a water row", {"sw01.out": water(precip=-999999.99)}, "placeholder"),
    # tables that carry the period: a run that appended to an earlier run's
    # rows goes back in time
    ("crop-water yields after an earlier run's",
     {"sCropWaterYields.out": household_water((1, 3), (2, 3), (1, 3), (2, 3), (3, 3))},
     "period 1 after period 2"),
    ("water use after an interrupted run's",
     {"sWaterUseAndReturns0.out": household_water((1, 3), (1, 4), (2, 3), (2, 4), (1, 3), (1, 4))},
     "period 1 after period 2"),
    ("innovations per segment after an earlier run's",
     {"sInnovationsInNetwork0.out": "0\t1\t5\t1\t1\t0.500000\n0\t2\t5\t1\t1\t0.500000\n"
                                    "1\t1\t5\t1\t1\t0.500000\n0\t1\t5\t1\t1\t0.500000\n"},
     "period 1 after period 2"),
    # household panel
    ("negative debt", {"sp01.out": panel(10000.0, DebtCapital=-5.0)}, "DebtCapital"),
    ("head's age", {"sp01.out": panel(10000.0, AgeHHead=-3)}, "AgeHHead"),
    ("income above cash flow", {"sp01.out": panel(10000.0, Income=-50.0)}, "Income"),
    ("exit code in the panel", {"sp02.out": panel(10600.0, DebtCapital=950.0, ExitDecision=-2)},
     "ExitDecision"),
    ("no exit code in the exit panel", {"sxp02.out": panel(5000.0, agent=2)}, "ExitDecision"),
    # the stage that fell back to the forced solution last: 0 (none) to 4
    # (marketing), in both panels
    ("marketing stage fell back last", {"sp01.out": panel(10000.0, LastLpSolved=4)}, None),
    ("marketing stage fell back last, exit panel",
     {"sxp02.out": panel(5000.0, agent=2, ExitDecision=-1, LiquidMeans=-300.0, LastLpSolved=4)}, None),
    ("no stage fell back", {"sp01.out": panel(10000.0, LastLpSolved=0)}, None),
    ("stage code beyond marketing", {"sp01.out": panel(10000.0, LastLpSolved=5)}, "LastLpSolved 5 is not 0-4"),
    ("negative stage code", {"sp01.out": panel(10000.0, LastLpSolved=-1)}, "LastLpSolved -1 is not 0-4"),
    ("negative liquid means", {"sp02.out": panel(10600.0, DebtCapital=950.0, LiquidMeans=-0.5)},
     "LiquidMeans"),
    # (liquid means below the smallest amount start the next period at 0)
    ("negative liquid means in a spin-up round",
     {**farm_period("00", 9400.0, LiquidMeans=-40.0, DebtCapital=1050.0),
      **farm_period("01", 10000.0, LiquidMeans=650.0),
      **farm_period("02", 10600.0, DebtCapital=950.0, LiquidMeans=1300.0)}, None),
    # (the panel's transport costs are what the statement charged, though
    # the statement used up the additional transport costs that the row shows)
    ("transport costs not the statement's",
     {"sp02.out": panel(10600.0, DebtCapital=950.0, TranspCosts=0.0),
      "test/p2_ca0_ag3_Income.tst": income()}, "TranspCosts 0.0 is not -10.0000"),
    ("transport costs of the statement beside used-up additional transport costs",
     {"sp02.out": panel(10600.0, DebtCapital=950.0, TranspCosts=7.0, AdditionalTransportCosts=0.0),
      "test/p2_ca0_ag3_Income.tst": income(TranspCosts=7.0, NetCashSurplus=983.0)}, None),
    # (a plot rented out takes its cost off the additional transport costs;
    # a spin-up round keeps those of the contracts of set-up in its rows)
    ("additional transport costs below 0",
     {"sp02.out": panel(10600.0, DebtCapital=950.0, AdditionalTransportCosts=-0.1)}, None),
    # (with the file's transport costs 0 too, the cash before transfers does
    # not close: 5000 - 0 - 1000 leaves 4000, more than the interest paid)
    ("transport costs 0 in the statement and the panel",
     {"sp02.out": panel(10600.0, DebtCapital=950.0, TranspCosts=0.0, InterestsPaid=3990.0),
      "test/p2_ca0_ag3_Income.tst": income(TranspCosts=0.0)}, "for the long-term interest"),
    ("cash before transfers above the margin less the row's costs",
     {"sp02.out": panel(10600.0, DebtCapital=950.0, RentalPayments=200.0, LiquidMeans=1250.0),
      "test/p2_ca0_ag3_Income.tst": income(NetCashSurplus=5000.0)}, "outside [0, InterestsPaid"),
    ("equity jump", {"sp02.out": panel(12000.0, DebtCapital=950.0)}, "equity changed"),
    ("equity jump with asset sales",
     {"sp02.out": panel(12000.0, DebtCapital=950.0, AssetSales=1400.0)}, None),
    ("equity moved in a spin-up round",
     {**farm_period("-1", 10000.0), **farm_period("00", 10600.0, DebtCapital=950.0),
      **farm_period("01", 10600.0), **farm_period("02", 11200.0, DebtCapital=950.0)},
     "spin-up round"),
    ("equity still for one farm only",
     {"sp02.out": panel(10600.0, DebtCapital=950.0) + panel(10000.0, agent=2),
      "sp01.out": panel(10000.0) + panel(10000.0, agent=2),
      "su01.out": milp_rows()[0] + milp_rows(agent=2)[0],
      "sk01.out": milp_rows()[1] + milp_rows(agent=2)[1],
      "su02.out": milp_rows()[0] + milp_rows(agent=2)[0],
      "sk02.out": milp_rows()[1] + milp_rows(agent=2)[1]},
     "did not move while"),
    # The balance sheet against the asset inventory of the statement.
    ("inventory the books hold", charged(), None),
    ("an asset entry 0.01 above the books",
     charged(inventory_text=inventory(own_price=OWN_PRICE + 0.01), depreciation=OWN_CHARGE + CREDIT_CHARGE +
             0.01 * repaid(10, 1, 0.03)),
     "-0.0100 that no entry stands for"),
    ("credit that no entry owes", charged(inventory_text=inventory(share=0.6), depreciation=OWN_CHARGE +
                                          CREDIT_CHARGE + 0.1 * CREDIT_PRICE * (repaid(10, 3, 0.03) -
                                                                                repaid(10, 2, 0.03))),
     "+200.0000 that no entry owes"),
    ("a herd entry at its book value, an entry rented in, animals left and rents paid ahead",
     charged(inventory_text=inventory(
         own_price=OWN_PRICE - 150.0, own_kind=1, books=(100.0, 50.0, 0.0),
         extra="02\t2\t0\t1\t3\t2\t12\t2\t3\t20\t4.000000\t900.000000\t1.000000\t0.000000\t"
               "0.030000\t3600.000000\t0.000000\n"),
         depreciation=(OWN_PRICE - 150.0) * repaid(10, 1, 0.03) + CREDIT_CHARGE + 50.0), None),
    ("a statement without its inventory", charged(inventory_text=inventory(period=1)),
     "no inventory of agent 1 of catchment 0 at the statement of period 2"),
    # The statement's charges against the inventory's: each entry's share of
    # the year, what the animals that left stood for and owed, and the
    # interest on their credit.
    ("depreciation 0.01 below the entries' charges",
     charged(depreciation=OWN_CHARGE + CREDIT_CHARGE - 0.01), "-0.0100 that no entry was charged"),
    ("principal 10 above the credit entry's",
     charged(principal=CREDIT_PRINCIPAL + 10.0), "PrincipalPaid"),
    ("animals left: their value depreciated",
     charged(inventory_text=inventory(books=(0.0, 70.0, 0.0), own_price=OWN_PRICE - 70.0),
             depreciation=(OWN_PRICE - 70.0) * repaid(10, 1, 0.03) + CREDIT_CHARGE + 70.0), None),
    ("animals left in a run without the livestock model",
     {**charged(inventory_text=inventory(books=(0.0, 70.0, 0.0), own_price=OWN_PRICE - 70.0),
                depreciation=(OWN_PRICE - 70.0) * repaid(10, 1, 0.03) + CREDIT_CHARGE + 70.0),
      "test/Bdata.tst": echo(LIVST_MDL=0)},
     "animals left before the first statement"),
    ("the animals left's value not depreciated",
     charged(inventory_text=inventory(books=(0.0, 70.0, 0.0), own_price=OWN_PRICE - 70.0),
             depreciation=(OWN_PRICE - 70.0) * repaid(10, 1, 0.03) + CREDIT_CHARGE),
     "-70.0000 that no entry was charged"),
    ("an entry sold: the loss depreciated, the credit repaid from the proceeds",
     charged(inventory_text=inventory(own_price=SOLD_OWN_PRICE, share=0.55, extra=SOLD),
             depreciation=SOLD_CHARGE + 300.0 - 250.0, principal=SOLD_PRINCIPAL + 100.0), None),
    ("an entry sold: the loss not depreciated",
     charged(inventory_text=inventory(own_price=SOLD_OWN_PRICE, share=0.55, extra=SOLD),
             depreciation=SOLD_CHARGE, principal=SOLD_PRINCIPAL + 100.0), "-50.0000 that no entry was charged"),
    ("an entry sold: the credit repaid from the proceeds not in the principal",
     charged(inventory_text=inventory(own_price=SOLD_OWN_PRICE, share=0.55, extra=SOLD),
             depreciation=SOLD_CHARGE + 50.0, principal=SOLD_PRINCIPAL), "-100.0000 that no entry was charged"),
    # (with the sales in the inventory, a row with asset sales is held to
    # the rules of every row: its proceeds reach the liquid means)
    ("an entry sold: the proceeds in the liquid means",
     charged(inventory_text=inventory(own_price=SOLD_OWN_PRICE, share=0.55, extra=SOLD),
             depreciation=SOLD_CHARGE + 50.0, principal=SOLD_PRINCIPAL + 100.0,
             panel_change=dict(AssetSales=250.0, LiquidMeans=1500.0 - SOLD_PRINCIPAL - 100.0 + 250.0)), None),
    ("an entry sold: the proceeds not in the liquid means",
     charged(inventory_text=inventory(own_price=SOLD_OWN_PRICE, share=0.55, extra=SOLD),
             depreciation=SOLD_CHARGE + 50.0, principal=SOLD_PRINCIPAL + 100.0,
             panel_change=dict(AssetSales=250.0)), "LiquidMeans changed"),
    ("an entry sold at a gain above the year's depreciation",
     charged(inventory_text=inventory(own_price=SOLD_OWN_PRICE, share=0.55, extra=SOLD.replace(
         "250.000000", "9000.000000")), depreciation=SOLD_CHARGE + 300.0 - 9000.0, principal=SOLD_PRINCIPAL + 100.0,
             panel_change=dict(AssetSales=9000.0, LiquidMeans=1500.0 - SOLD_PRINCIPAL - 100.0 + 9000.0)), None),
    ("an entry sold that the stocks do not hold",
     charged(inventory_text=inventory(share=0.55, extra=SOLD), depreciation=SOLD_CHARGE + 50.0,
             principal=SOLD_PRINCIPAL + 100.0), "that no entry stands for"),
    ("two statements of one period in the inventory",
     charged(inventory_text=inventory() + inventory()), "another statement of the same period at line 4"),
    # The gross margin is the plan valued by its margins (u table): the
    # agent columns with a positive level, or with types of payment the
    # earnings, food produced and production expenditures; the long-term
    # interest (the panel's less the short-term credit's of the u table) is
    # the rate on what the entries owe.
    ("gross margin the agent columns' value",
     {"su02.out": milp_rows(solution=(2500.0, 2500.0, 9.0, -3.0), objective=(1.0, 1.0, 100.0, 100.0))[0],
      "sp02.out": panel(10600.0, DebtCapital=950.0), "test/p2_ca0_ag3_Income.tst": income(),
      "test/MILP1.tst": milp_echo(agent_columns=2), "test/PriceData_M0.tst": prices()}, None),
    ("gross margin 1000 above the plan's",
     {"su02.out": milp_rows(solution=(2000.0, 2000.0, 0.0, -3.0), objective=(1.0, 1.0, 100.0, 100.0))[0],
      "sp02.out": panel(10600.0, DebtCapital=950.0), "test/p2_ca0_ag3_Income.tst": income(),
      "test/MILP1.tst": milp_echo(agent_columns=2), "test/PriceData_M0.tst": prices()},
     "+1000.0000 that no plan column earned"),
    ("gross margin of a column beyond the agent columns",
     {"su02.out": milp_rows(solution=(2500.0, 2500.0, 9.0, -3.0), objective=(1.0, 1.0, 100.0, 100.0))[0],
      "sp02.out": panel(10600.0, DebtCapital=950.0), "test/p2_ca0_ag3_Income.tst": income(),
      "test/MILP1.tst": milp_echo(agent_columns=4), "test/PriceData_M0.tst": prices()},
     "-900.0000 that no plan column earned"),
    ("gross margin by types of payment",
     {"su02.out": milp_rows(solution=(3000.0, 2.0, 9.0, 9.0), objective=(2.0, -500.0, 100.0, 100.0))[0],
      "sp02.out": panel(10600.0, DebtCapital=950.0), "test/p2_ca0_ag3_Income.tst": income(),
      "test/MILP1.tst": milp_echo(), "test/PriceData_M0.tst": prices((1, 5, 0, 7))}, None),
    ("gross margin with the types of payment's other columns",
     {"su02.out": milp_rows(solution=(3000.0, 2.0, 9.0, 9.0), objective=(2.0, -500.0, 100.0, 100.0))[0],
      "sp02.out": panel(10600.0, DebtCapital=950.0), "test/p2_ca0_ag3_Income.tst": income(),
      "test/MILP1.tst": milp_echo(), "test/PriceData_M0.tst": prices((1, 5, 1, 7))},
     "-900.0000 that no plan column earned"),
    ("long-term interest the credit entry's",
     {**charged(), "su02.out": milp_rows(solution=(1.0, 1.0, 1.0, 3960.0), objective=(0.0, 0.0, 0.0, -1.0))[0],
      "test/MILP1.tst": milp_echo()}, None),
    ("long-term interest 1000 on no credit",
     {**charged(panel_change=dict(InterestsPaid=5010.0)),
      "su02.out": milp_rows(solution=(1.0, 1.0, 1.0, 3960.0), objective=(0.0, 0.0, 0.0, -1.0))[0],
      "test/MILP1.tst": milp_echo()}, "+1000.0000 on no credit"),
    ("long-term interest without the short-term credit's",
     {**charged(), "su02.out": milp_rows(solution=(1.0, 1.0, 1.0, 3960.0), objective=(0.0, 0.0, 0.0, -1.0))[0],
      "test/MILP1.tst": milp_echo(credit=(1, 2))}, "+3960.0000 on no credit"),
    # total assets: equity plus debt
    ("total assets at the end 1000 above equity plus debt",
     charged(TotalAssetsEnd=10600.0 + 1000.0 - OWN_CHARGE - CREDIT_CHARGE + 100.0 + 1000.0 - CREDIT_PRINCIPAL),
     "TotalAssetsEnd"),
    ("total assets at the end, equity plus debt",
     charged(TotalAssetsEnd=10700.0 - OWN_CHARGE - CREDIT_CHARGE + 1000.0 - CREDIT_PRINCIPAL), None),
    ("debt not repaid", {"sp02.out": panel(10600.0, DebtCapital=1000.0)}, "DebtCapital"),
    ("debt fallen by more than the principal", {"sp02.out": panel(10600.0, DebtCapital=900.0)},
     "DebtCapital"),
    ("principal paid on no debt",
     {"sp01.out": panel(10000.0, DebtCapital=0.0), "sp02.out": panel(10600.0, DebtCapital=0.0)},
     "PrincipalPaid 50.0 exceeds the debt at the period's start 0.0000"),
    ("a last instalment repays the debt to 0",
     {"sp01.out": panel(10000.0, DebtCapital=50.0), "sp02.out": panel(10600.0, DebtCapital=0.0)},
     None),
    ("principal beyond the debt, the rest set to 0",
     {"sp01.out": panel(10000.0, DebtCapital=40.0), "sp02.out": panel(10600.0, DebtCapital=0.0),
      "test/Bdata.tst": echo()}, "PrincipalPaid 50.0 exceeds the debt at the period's start 40.0000"),
    # (rows with asset sales or plots given up: the credit of what left the
    # books is not shown, so the debt is held to the start plus the credit)
    ("debt grown in a row with an asset sale",
     {"sp02.out": panel(10100.0, DebtCapital=1200.0, AssetSales=-20.0)},
     "DebtCapital 1200.0 exceeds the debt at the period's start 1000.0"),
    ("principal beyond the debt in a row with plots given up",
     {"sp01.out": panel(10000.0, DebtCapital=10.0), "sp02.out": panel(10600.0, plots=2, DebtCapital=0.0),
      "su02.out": milp_rows(plots=2)[0], "sk02.out": milp_rows(plots=2)[1]},
     "PrincipalPaid 50.0 exceeds the debt at the period's start 10.0000"),
    # (the first period has no previous panel row: with the income test
    # file its start is the statement's)
    ("first period's debt from the statement's start",
     {"test/p1_ca0_ag3_Income.tst": income(WithdrawalsOfHH=300.0, PrincipalPaid=50.0, stocks=dict(
         EquityCapitalStart=9400.0, DebtCapitalStart=1050.0, LiqMeansStart=150.0,
         EquityCapitalEnd=10000.0, DebtCapitalEnd=1000.0, NumPlotsEnd=3))}, None),
    ("first period's principal on a credit that is no debt",
     {"sp01.out": panel(10000.0, DebtCapital=0.0), "sp02.out": panel(10600.0, DebtCapital=0.0),
      "test/p1_ca0_ag3_Income.tst": income(WithdrawalsOfHH=300.0, PrincipalPaid=50.0, stocks=dict(
          EquityCapitalStart=9400.0, DebtCapitalStart=0.0, LiqMeansStart=150.0,
          EquityCapitalEnd=10000.0, DebtCapitalEnd=0.0, NumPlotsEnd=3))},
     "sp01.out:1 agent 1 of catchment 0: PrincipalPaid 50.0 exceeds the debt at the period's start "
     "0.0000 (DebtCapitalStart of p1_ca0_ag3_Income.tst)"),
    ("no equity change expected, principal paid",
     {"sp02.out": panel(10000.0, DebtCapital=950.0, WithdrawalsForConsumption=900.0)}, None),
    ("negative asset sales", {"sp02.out": panel(10100.0, DebtCapital=700.0, AssetSales=-20.0)},
     None),
    ("debt grown by more than the credit",
     {"sp02.out": panel(10600.0, DebtCapital=1500.0, GrossInvestments=800.0,
                        LiqMeansUsedForInvestment=300.0)}, "DebtCapital"),
    ("debt grown by the credit",
     {"sp02.out": panel(10600.0, DebtCapital=1450.0, GrossInvestments=800.0,
                        LiqMeansUsedForInvestment=300.0, LiquidMeans=1150.0)}, None),
    ("consumption model", {**farm_period("01", p_row=panel1()), **ONE_PERIOD}, None),
    ("consumption model: total consumption",
     {**farm_period("01", p_row=panel1(TotalConsumption=280.0)), **ONE_PERIOD}, "TotalConsumption"),
    ("consumption model: extra consumption",
     {**farm_period("01", p_row=panel1(ExtraConsumption=5.0)), **ONE_PERIOD}, "ExtraConsumption"),
    ("consumption model with the income statement", consumption_statement(), None),
    ("consumption model: withdrawals not what the cash flow leaves",
     consumption_statement(panel_change=dict(SavingOfHH=900.0), SavingOfHH=900.0), "withdrawals"),
    ("consumption model: equity moved by another amount",
     consumption_statement(stocks=dict(EquityCapitalStart=8000.0)), "moves the equity"),
    ("consumption model: the panel's withdrawals not the statement's",
     consumption_statement(panel_change=dict(WithdrawalsForConsumption=-30.0,
                                             TotalConsumption=-30.0)),
     "WithdrawalsForConsumption"),
    ("consumption model: the panel's savings not the statement's",
     consumption_statement(panel_change=dict(SavingOfHH=960.0)), "SavingOfHH"),
    # MILP rows
    ("no k rows", {"sk02.out": ""}, "rows"),
    ("u rows of another farm", {"su02.out": milp_rows(agent=7)[0]}, "without a panel row"),
    ("u rows of another plot count", {"su02.out": milp_rows(plots=4)[0]}, "identity columns"),
    ("k rows of different lengths", {"sk01.out": milp_rows(rhs=(4.0, 6.0))[1]}, "lengths"),
    ("negative right-hand side", {"sk01.out": milp_rows(rhs=(4.0, -6.0, 0.0))[1]},
     "right-hand side"),
    # water rows
    ("demand met above demand", {"sw01.out": water(demand=5.0, met=8.0)}, "exceeds demand"),
    ("demand met above supply", {"sw01.out": water(supply=6.0, ueb=0.0)}, "exceeds supply"),
    ("unused water of another factor",
     {"sw01.out": water() + water(supply=20.0, ueb=6.0, unused=6.0)}, "surplus"),
    ("unused water of a small surplus at another factor",
     {"sw01.out": water() + water(supply=8.5, ueb=4.0, unused=4.0)}, "surplus"),
    ("unused water without a surplus", {"sw01.out": water(supply=8.0, ueb=0.5, unused=0.5)},
     "surplus"),
    ("unused water with a surplus factor of 2",
     {"sw01.out": water(ueb=8.0) + water(supply=20.0, ueb=24.0, unused=24.0)}, None),
    ("re-use coefficient", {"sw01.out": water(U=0.8)}, "re-use coefficient"),
    ("field losses", {"sw01.out": water(L=0.2)}, "field losses"),
    ("loss ratio", {"sw01.out": water(loss=2.0)}, "loss ratio"),
    ("outflow coefficient", {"sw01.out": water(ejj=1.5)}, "outflow coefficient"),
    ("outflow coefficient without return shares",
     {"sw01.out": water(B=0.0, G=0.0, U=1.0, L=0.4, loss=1.0, ejj=0.0, derr=0.0, esc=0.0)},
     "outflow coefficient"),
    ("return shares without irrigated hectares", {"sw01.out": water(methods=())},
     "without irrigated hectares"),
    ("surface return flow", {"sw01.out": water(derr=0.5)}, "surface return flow"),
    ("no return flows sent", {"sw01.out": water(derr=0.0, esc=0.0)}, None),
    ("canal efficiency", {"sw01.out": water(canal_eff=1.2)}, "canal efficiency"),
    # land market
    ("land prices reversed", {"sLandMarket00.out": land_market(low=3800.0)}, "land prices"),
    ("highest price without lowest", {"sLandMarket00.out": land_market(low=0.0)}, "land prices"),
    ("share rented", {"sLandMarket00.out": land_market(share=-0.5)}, "share rented"),
    ("shares of one sector's deals differ",
     {"sLandMarket00.out": land_market() + land_market(soil=1, share=0.3333)}, "share rented"),
    ("share without a deal", {"sLandMarket00.out": land_market(trans=0, low=0.0, high=0.0,
                                                               share=0.1667)}, "share rented"),
    ("shares of a period above 1", {"sLandMarket00.out": land_market(trans=6) +
                                    land_market(trans=6, soil=1)}, "add up to"),
    ("sector without hectares",
     {"sLandMarket00.out": land_market(share=-1.0) + land_market(trans=0, share=-1.0, low=0.0,
                                                                  high=0.0),
      "sw01.out": None}, None),
    # yields
    ("negative grain yield", {"sy01.out": yields(YLD=-1.0)}, "YLD"),
    ("negative erosion", {"sy01.out": yields(fertilizers=2, ERO=-0.5)}, "ERO"),
    ("stover left above 100 per cent", {"sy01.out": yields(RES=120.0)}, "RES"),
    ("yield factor above 1", {"sy01.out": yields(factor=1.2)}, "nitrogen factor"),
    ("yields row cut short", {"sy01.out": yields().rsplit("\t", 2)[0] + "\n"}, "fields"),
    # corruptions of real outputs the rules must catch, each with the value the
    # table may hold instead
    ("unused water set to 0", {"sw01.out": water(unused=0.0)}, "before sharing out"),
    ("no unused water: supply below demand",
     {"sw01.out": water(supply=7.0, met=7.0, unused=0.0, ueb=0.0, derr=0.7, esc=0.28)}, None),
    ("unused water above what was shared out", {"sw01.out": water(unused=5.0)},
     "less than the"),
    ("a deficit month's demand met set to its demand",
     {"sw01.out": water(supply=7.0, met=10.0, unused=0.0, ueb=0.0, derr=1.0, esc=0.4)},
     "exceeds supply"),
    ("a deficit month with supply left over and nothing unused",
     {"sw01.out": water() + water(supply=7.0, met=6.0, unused=0.0, ueb=0.0, derr=0.6, esc=0.24)},
     "surplus"),
    ("the irrigated scenario's water table of period 2", {"sw02.out": irrigated_deficit_month()}, None),
    ("its deficit month's demand met set to the demand",
     {"sw02.out": irrigated_deficit_month(f13=1.4990)}, "exceeds supply"),
    ("its deficit month's demand met below the supply",
     {"sw02.out": irrigated_deficit_month(f13=0.5)}, "surplus"),
    ("both return flows set to 0",
     {"sw01.out": water(derr=0.0, esc=0.0), "test/Bdata.tst": echo()}, "surface return flow"),
    ("no return flows without routing (HYDRO_MDL 2)",
     {"sw01.out": water(derr=0.0, esc=0.0), "test/Bdata.tst": echo(HYDRO_MDL=2)}, None),
    ("return flows sent with HYDRO_MDL 2", {"sw01.out": water(), "test/Bdata.tst": echo(HYDRO_MDL=2)},
     "with HYDRO_MDL 2"),
    ("debt set to 0", {"sp02.out": panel(10600.0, DebtCapital=0.0), "test/Bdata.tst": echo()},
     "DebtCapital 0.0"),
    # (the statement sets a debt below 1/WAEHRUNG to 0; sound books leave no
    # more than a rounding residue there, so half a currency unit is a fault)
    ("debt below the smallest amount set to 0",
     {"sp01.out": panel(10000.0, DebtCapital=50.5), "sp02.out": panel(10600.0, DebtCapital=0.0),
      "test/Bdata.tst": echo()}, "DebtCapital 0.0 is not the debt at the period's start 50.5"),
    ("debt set to 0 above the smallest amount of a finer currency",
     {"sp01.out": panel(10000.0, DebtCapital=50.5), "sp02.out": panel(10600.0, DebtCapital=0.0),
      "test/Bdata.tst": echo(WAEHRUNG=100.0)}, "DebtCapital 0.0"),
    ("liquid means + 500", {"sp02.out": panel(10600.0, DebtCapital=950.0, LiquidMeans=1950.0)},
     "LiquidMeans changed"),
    ("liquid means less the liquid means used for investment",
     {"sp02.out": panel(10600.0, DebtCapital=1450.0, GrossInvestments=800.0,
                        LiqMeansUsedForInvestment=300.0)}, "LiquidMeans changed"),
    ("liquid means and equity up by a plot sold for liquidity",
     {"sp02.out": panel(11100.0, DebtCapital=950.0, LiquidMeans=1950.0)}, "equity changed"),
    ("liquid means of a farm paying rent after the statement (land-market mode 3)",
     {"sp02.out": panel(10600.0, DebtCapital=950.0, LiquidMeans=1250.0, RentalPayments=200.0),
      "test/Bdata.tst": echo()}, None),
    ("liquid means of a farm paying rent without a land market",
     {"sp02.out": panel(10600.0, DebtCapital=950.0, LiquidMeans=1250.0, RentalPayments=200.0),
      "test/Bdata.tst": echo(LANDM_MDL=0)}, "LiquidMeans changed"),
    ("income + 1000", {"sp02.out": panel(10600.0, DebtCapital=950.0, Income=1900.0),
                       "test/p2_ca0_ag3_Income.tst": income()}, "of the income statement"),
    ("income with in-kind earnings and food produced",
     {"sp02.out": panel(10600.0, DebtCapital=950.0, Income=1600.0),
      "test/p2_ca0_ag3_Income.tst": income(payments=dict(
          InCashEarnings=4000.0, InKindEarnings=500.0, FoodPurchased=0.0, FoodConsProduced=200.0,
          ProdExpenditures=500.0, ApprAssets=0.0, Disutilities=0.0))}, None),
    # (the income test file shows the stocks the statement starts from and
    # ends with: the liquid means and debt of a renting farm are checked there)
    ("statement of a renting farm", renting(), None),
    ("liquid means + 500 of a renting farm", renting(p1_liquid=1300.0), "LiqMeansStart"),
    ("debt set to 0 of a farm renting out a plot", renting(DebtCapital=0.0, plots=2),
     "DebtCapitalEnd"),
    ("equity not the statement's", renting(equity=10700.0), "EquityCapitalEnd"),
    ("equity up by land sold for liquidity after the statement",
     renting(equity=11100.0, LiquidMeans=1750.0, plots=2), None),
    ("share rented 1.7", {"sLandMarket00.out": land_market(share=1.7)}, "share rented"),
    ("share rented 1.7 against plot size and hectares",
     {"sLandMarket00.out": land_market(share=1.7), "test/Bdata.tst": echo()}, "plot size"),
    ("equity frozen at its period-1 value", {"sp02.out": panel(10000.0, DebtCapital=950.0)},
     "DebtCapital"),
    ("equity frozen with equity dynamics on",
     {"sp02.out": panel(10000.0, DebtCapital=1000.0, LiquidMeans=800.0), "test/Bdata.tst": echo()},
     "with equity dynamics on"),
    ("equity still with equity dynamics off",
     {"sp02.out": panel(10000.0, DebtCapital=1000.0, LiquidMeans=800.0),
      "test/Bdata.tst": echo(DBG_INFOS=1, NUMBER_SPIN_UP_ROUNDS=0, DYNAMICS_OFF_EQUITY=1)}, None),
    ("equity moved with equity dynamics off",
     {"test/Bdata.tst": echo(DBG_INFOS=1, NUMBER_SPIN_UP_ROUNDS=0, DYNAMICS_OFF_EQUITY=1)},
     "with equity dynamics off"),
    ("an entry's area set to 0", {"sy01.out": yields(area=0.0) + yields(fertilizers=0)}, "weight"),
    ("an entry's area at MINUMFANG",
     {"sy01.out": yields(area=1.0, **{"factor": 0.46}), "test/Bdata.tst": echo()}, "MINUMFANG"),
    # agents are numbered per catchment: agent 1 of catchment 1 is another farm
    ("the same AgentID in two catchments",
     {"sp01.out": panel(10000.0) + panel(40000.0, catchment=1),
      "sp02.out": panel(10600.0, DebtCapital=950.0) + panel(40600.0, catchment=1, DebtCapital=950.0),
      "su01.out": milp_rows()[0] + milp_rows(catchment=1)[0],
      "sk01.out": milp_rows()[1] + milp_rows(catchment=1)[1],
      "su02.out": milp_rows()[0] + milp_rows(catchment=1)[0],
      "sk02.out": milp_rows()[1] + milp_rows(catchment=1)[1]}, None),
    ("u rows of the same AgentID in another catchment",
     {"su02.out": milp_rows(catchment=1)[0]}, "without a panel row"),
    # A run that did not complete is not passed: its log's last entry is not
    # the completion entry (or there is no log), or a period's panel is
    # missing.
    ("no log", {"../s.err": None}, "the run is incomplete: no log"),
    ("an empty log", {"../s.err": "TEVRA version 3.3\n"}, "is not the completion entry: 'none'"),
    ("stopped in a period, the end of run after it",
     {"../s.err": log((1, "Error: Agent[3] cannot find investment object with objectID[0]\nExit program\n"
                          "-------"), (1, "\nSimulation experiment[s /x/in] aborted"), completed=None)},
     "is not the completion entry: 'Simulation experiment[s /x/in] aborted' (period 1)"),
    ("stopped in a period, no end of run",
     {"../s.err": log((1, "Error: Agent[3] cannot find investment object with objectID[0]\nExit program"),
                      completed=None)},
     "is not the completion entry: 'Error: Agent[3] cannot find investment object with objectID[0]'"),
    ("ended at once in the first period", {"../s.err": log((0, "Info: scenario"), completed=None)},
     "is not the completion entry: 'Info: scenario' (period 0)"),
    ("completed, then the screen output lost",
     {"../s.err": log() + "Period:2\n\nWarning: The screen output was lost from some point on: standard output "
                          "could not be written.\n\n"}, None),
    ("stopped, then the screen output lost",
     {"../s.err": log((1, "Simulation experiment[s /x/in] aborted"), completed=None) +
      "Period:1\n\nWarning: The screen output was lost from some point on: standard error could not be "
      "written.\n\n"}, "is not the completion entry: 'Simulation experiment[s /x/in] aborted'"),
    ("completed, the last period's panel missing", {**ONE_PERIOD, "../s.err": log()},
     "ends with period 2, but the household panels of periods 2 are missing"),
    ("the spin-up rounds' panels missing",
     {"test/Bdata.tst": echo(DBG_INFOS=1, NUMBER_SPIN_UP_ROUNDS=2, DYNAMICS_OFF_EQUITY=0)},
     "the household panels of periods -1, 0 are missing"),
    # final file
    ("users not a count", {"sdiffFinal.out": final(users=(2.5, 2.0))}, "Users"),
    ("negative users", {"sdiffFinal.out": final(users=(-1.0, 2.0))}, "Users"),
    ("farms at generation differ", {"sdiffFinal.out": final(start=(4.0, 3.0, 4.0))},
     "farms at generation"),
    ("more exits than farms", {"sdiffFinal.out": final(voluntary=(3.0, 0.0), forced=(1.0, 1.0),
                                                       start=(4.0, 4.0, 4.0))}, "farms, 5.0 exits"),
    ("exit counted but not written", {"sdiffFinal.out": final(forced=(1.0, 1.0))},
     "forced exits counted"),
    ("exit written as voluntary, counted as forced",
     {"sxp02.out": panel(5000.0, agent=2, ExitDecision=-10)}, "voluntary exits counted"),
]


# The command line's bad paths: (arguments, status, words it prints, on stdout
# or stderr; a folder named "@" stands for the good fixture, "@/out" for a
# file there). None of them may end in a traceback.
ARGUMENTS = [
    (["--help"], 0, ["python3 scripts/check-outputs.py OUTDIR [OUTDIR ...]", "The rules, by table"]),
    (["-h"], 0, ["python3 scripts/check-outputs.py OUTDIR [OUTDIR ...]"]),
    ([], 2, ["python3 scripts/check-outputs.py OUTDIR [OUTDIR ...]"]),
    (["@/missing"], 2, ["check-outputs.py: @/missing: no such folder", "usage: "]),
    (["@", "@/missing"], 2, ["check-outputs.py: @/missing: no such folder"]),
    (["@/out/sp01.out"], 2, ["check-outputs.py: @/out/sp01.out: not a folder"]),
    (["@/out"], 2, ["check-outputs.py: @/out: no folder @/out/out (give the folder the run was given with -O"]),
    (["--verbose", "@"], 2, ["check-outputs.py: --verbose: unknown option (the only option is --help)"]),
]


def check_arguments(folder):
    failures = 0
    for args, status, words in ARGUMENTS:
        argv = [a.replace("@", str(folder)) for a in args]
        res = subprocess.run([sys.executable, str(CHECKER)] + argv, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True)
        said = res.stdout
        wanted = [w.replace("@", str(folder)) for w in words]
        if res.returncode != status or "Traceback" in said or not all(w in said for w in wanted):
            failures += 1
            print(f"FAILED check-outputs.py {' '.join(args)}: status {res.returncode}, expected {status} "
                  f"and {wanted}:\n{said[:800]}")
    print(f"{len(ARGUMENTS) - failures} of {len(ARGUMENTS)} command lines as expected")
    # An out/ folder without any file is no run's output: it fails.
    with tempfile.TemporaryDirectory() as empty:
        (Path(empty) / "out").mkdir()
        res = subprocess.run([sys.executable, str(CHECKER), empty], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True)
        if res.returncode != 1 or "out: holds no file" not in res.stdout:
            failures += 1
            print(f"FAILED check-outputs.py on an empty out/: status {res.returncode}\n{res.stdout[:800]}")
    # The help written into a pipe whose reader has gone, as in
    # `--help | head -1` when head ends first: no traceback.
    read_end, write_end = os.pipe()
    os.close(read_end)
    res = subprocess.run([sys.executable, str(CHECKER), "--help"], stdout=write_end, stderr=subprocess.PIPE,
                         text=True)
    os.close(write_end)
    if "Traceback" in res.stderr or "BrokenPipeError" in res.stderr:
        failures += 1
        print(f"FAILED check-outputs.py --help into a closed pipe:\n{res.stderr[:800]}")
    return failures


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        write(Path(tmp), GOOD)
        failures += check_arguments(Path(tmp))
    for name, change, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            write(Path(tmp), {**GOOD, **change})
            res = subprocess.run([sys.executable, str(CHECKER), tmp],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            # a pass says in one line what was checked
            ok = (res.returncode == 0 and res.stdout.count("\n") == 1 and
                  "all rules hold" in res.stdout) if expected is None else \
                 (res.returncode == 1 and expected in res.stdout)
            if not ok:
                failures += 1
                print(f"FAILED {name}: status {res.returncode}\n{res.stdout}")
    print(f"{len(CASES) - failures} of {len(CASES)} cases pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
