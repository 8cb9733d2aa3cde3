#!/usr/bin/env python3
"""Writes a scenario of farm households with the advanced consumption model
(CONS_MDL 1), derived from the reference scenario valley.

    python3 scripts/make-consumption.py OUTDIR

The consumption model needs three inputs that fit each other, besides the
switch in the basic data:
  - the market file lists a payment type for every MILP column and ends with
    the consumption block (income row, savings, food/non-food and food-item
    blocks, the food price positions and the number of nutrients);
  - the farm MILP has the remaining-cash activity, the internal cash row two
    rows below the cash row, and the nutrient demand rows among the rows that
    take the household's right-hand sides;
  - the population gives every career its nutrient requirement by age.

Valley's MILP (11 rows, 13 columns) becomes one of 15 rows and 17 columns:

  rows 0-7   valley's rows 0-7 (land, labour, balances, liquidity)
  row 8      nutrient demand (equality; right-hand side: the household's
             requirement)
  row 9      cash row (valley's row 8, with the cash costs of type-1 columns)
  row 10     valley's row 9
  row 11     internal cash row (equality to 0): sales and off-farm wages come
             in, cash costs go out, credit is paid back with interest,
             deposits come back with interest, food is bought, and the
             remaining cash takes the rest
  row 12     valley's row 10 (the commodity balance)
  row 13     income row (open: at most 1e8)
  row 14     the cells of the savings, food/non-food and food-item blocks
  columns 0-12  valley's columns
  column 13  remaining cash (the household's saving)
  column 14  food bought and eaten (1 per unit of nutrient, its price in the
             internal cash row and, negated, in the objective)
  column 15  the block cells' column, fixed at 0: the demand-system blocks
             are written in every copy, but do not shape the plan
  column 16  the savings block's bounded column
"""

import shutil
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
VALLEY = ROOT / "examples" / "valley"

CONS_MDL_POS = 10      # position of CONS_MDL in the basic-data file
FOOD_PRICE = 0.2       # price of one unit of the nutrient
ROUNDS = 10            # rounds of valley's market


def fmt(v):
    return repr(v) if isinstance(v, float) else str(v)


def line(values):
    return " ".join(fmt(v) for v in values) + "\n"


def milp(valley_text):
    t = valley_text.split()
    pos = 0

    def take(n=1):
        nonlocal pos
        v = t[pos:pos + n]
        pos += n
        return v

    nrows, ncols, nnrows, nncols = (int(x) for x in take(4))
    pfill = take()[0]
    if (nrows, ncols, nnrows, nncols) != (11, 13, 8, 13):
        raise SystemExit("make-consumption: valley's MILP is not the one this script knows")
    capLab, capLiq = take(2)
    rowSoil = take()[0]
    rowCash = int(take()[0])
    assert rowCash == 8
    # credit, deposits, temporary labour hiring and selling (count, first
    # column each), permanent labour hiring and selling (none)
    rest_d = take(10)
    assert rest_d[-2:] == ["0", "0"]
    spans = take(2)
    fixLabor = take()[0]
    assert fixLabor == "0"
    numBlocks, transposed = take(2)
    assert numBlocks == "1" and transposed == "0"
    take(2)                    # block info: first row, first column
    obj = [float(x) for x in take(ncols)]
    A = [[float(x) for x in take(ncols)] for _ in range(nrows)]
    anzahlK = int(take()[0])
    rhs = [take(2) for _ in range(anzahlK)]
    numFine = take()[0]
    assert numFine == "0"
    rows = [take(2) for _ in range(nrows)]
    vtyp = take(ncols)
    lower = take(ncols)
    upper = take(ncols)
    sets = t[pos:]

    NR, NC = 15, 17
    old_to_new = {r: r for r in range(8)}
    old_to_new.update({8: 9, 9: 10, 10: 12})
    M = [[0.0] * NC for _ in range(NR)]
    for r in range(nrows):
        M[old_to_new[r]][:ncols] = A[r]
    NUTRIENT, CASH, INTERNAL, INCOME, BLOCKS = 8, 9, 11, 13, 14
    REMAINING, FOOD, CELLS, BOUNDED = 13, 14, 15, 16
    M[NUTRIENT][FOOD] = 1.0
    M[INTERNAL][REMAINING] = 1.0
    # the cash costs of the production and hiring activities are paid from
    # the same cash (the payment types put them into the cash row only)
    for c in range(1, 7):
        M[INTERNAL][c] = -obj[c]
    M[INTERNAL][FOOD] = FOOD_PRICE
    objective = obj + [0.0, -FOOD_PRICE, 0.0, 0.0]

    types = {r: rows[r] for r in range(nrows)}
    row_types = [None] * NR
    for r in range(nrows):
        row_types[old_to_new[r]] = types[r]
    row_types[NUTRIENT] = ["3", "0"]
    row_types[INTERNAL] = ["3", "0"]
    row_types[INCOME] = ["1", "1e31"]
    row_types[BLOCKS] = ["1", "1e31"]
    new_rhs = [[str(old_to_new[int(float(r))]), v] for r, v in rhs] + [[str(INCOME), "1e8"]]

    out = []
    out.append(line([NR, NC, 9, NC, pfill]))
    out.append(line([capLab, capLiq]))
    out.append(line([rowSoil]))
    out.append(line([CASH]))
    out.append(line([REMAINING]))            # remaining cash activity
    out.append(line(rest_d))
    out.append(line(spans))
    out.append(line([fixLabor]))
    out.append(line([1, 0]))
    out.append(line([0, 0]))
    out.append(line(objective))
    for r in range(NR):
        out.append(line(M[r]))
    out.append(line([len(new_rhs)]))
    for r, v in new_rhs:
        out.append(line([r, v]))
    out.append(line([NUTRIENT]))             # first nutrient demand row
    # The consumption model solves with actual yields (YIELD_MDL 1): the
    # columns fixed to the production plan in consumption mode are the
    # production, hiring and off-farm activities and the binary one.
    out.append(line([1 if c in (1, 2, 3, 4, 5, 6, 7, 10) else 0 for c in range(NC)]))
    out.append(line([numFine]))
    for r in range(NR):
        out.append(line(row_types[r]))
    out.append(line(vtyp + ["0"] * 4))
    out.append(line(lower + ["0", "0", "0", "0"]))
    out.append(line(upper + ["1e30", "1e30", "0", "1e30"]))
    out.append(line(sets))
    payment_types = [1] * 8 + [0] * (NC - 8)  # sales, costs and wages: type 1
    return "".join(out), NC, payment_types


def market(valley_text, ncols, payment_types):
    t = valley_text.split()
    rounds, commodities = int(t[0]), int(t[1])
    if (rounds, commodities, t[2]) != (ROUNDS, 1, "0"):
        raise SystemExit("make-consumption: valley's market is not the one this script knows")
    prices = t[3:3 + rounds]
    out = [line([rounds, commodities]), line([0]), line(prices)]
    out.append(line([0]))                                     # changing production costs
    out.append(line([ncols] + payment_types))                 # a payment type per column
    out.append(line([0]))                                     # time penalties
    out.append(line([0]))                                     # future prices
    out.append(line([0]))                                     # logit
    out.append(line([13]))                                    # income row
    out.append(line([16, 14, 15]))                            # sColU, sRowB, sColB
    out.append(line([14, 15, 1]))                             # sRowS, sColS, sNumS
    out.append(line([1000.0]))                                # sVecS
    out.append(line([1.0, -0.01, 0.0, 0.0]))                  # sAlfa, sBeta, sGamm, sDelt
    out.append(line([1, 14, 15, 14, 15]))                     # fNumS, row, fColS, fRowH, fColH
    out.append(line([1.0]))                                   # fAlfa
    out.append(line([1.0]))                                   # fBeta
    out.append(line([1.0]))                                   # fGamm
    out.append(line([1, 1, 14, 15, 14, 15, 14, 15]))          # iNumF, iNumS, rows and columns
    out.append(line([1.0]))                                   # iAlfa
    out.append("".join(line([1.0]) for _ in range(rounds)))   # iBeta
    out.append("".join(line([1.0]) for _ in range(rounds)))   # iGamma
    out.append(line([1.0]))                                   # iDelta
    out.append(line([1]))                                     # pNumG
    out.append(line([11]))                                    # pRows: the internal cash row
    out.append(line([14]))                                    # pCols: the food column
    out.append("".join(line([FOOD_PRICE]) for _ in range(rounds)))  # pMatP
    out.append(line([1]))                                     # numNtr
    return "".join(out)


def population(valley_text):
    lines = valley_text.splitlines()
    careers = int(lines[0].split()[0])
    labour_spans = 2
    # careers start at line 4: id and life span, labour group, the labour
    # spans' capacities, dying and birth probabilities; the nutrient
    # requirement follows the birth probabilities
    out = lines[:4]
    i = 4
    for _ in range(careers):
        span = int(lines[i].split()[1])
        block = lines[i:i + 4 + labour_spans]
        out += block
        out.append(" ".join("2000" if age < 14 else "3000" for age in range(span)))
        i += 4 + labour_spans
    out += lines[i:]
    return "\n".join(out) + "\n"


def make_consumption(outdir):
    outdir = Path(outdir)
    shutil.copytree(VALLEY, outdir, ignore=shutil.ignore_patterns("output", "temp"))
    dat = outdir / "input" / "dat"
    bdata = dat / "valleyBData.dat"
    tokens = bdata.read_text().split()
    tokens[CONS_MDL_POS] = "1"
    bdata.write_text(" ".join(tokens) + "\n")
    text, ncols, types = milp((dat / "valleyMILP10.dat").read_text())
    (dat / "valleyMILP10.dat").write_text(text)
    (dat / "valleyMarket0.dat").write_text(market((dat / "valleyMarket0.dat").read_text(), ncols, types))
    (dat / "valleyPop0.dat").write_text(population((dat / "valleyPop0.dat").read_text()))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    make_consumption(sys.argv[1])
