#!/usr/bin/env python3
"""Writes a generated region for whole-run measurements: the valley example's
farm MILP, population, network and market on a landscape of HOUSEHOLDS farm
households, 100 per sector, each on three cells (two of soil 0, one of
soil 1; the first cell is its farmstead), like the synthetic region of
BM_RegionPeriods.

    python3 bench/make-region.py HOUSEHOLDS DIR

DIR/input (dat and gis) and DIR/solver (the valley's options files) are
written; run it with
    tevra -Nvalley -IDIR -ODIR -YPERIODS -J1|-J2 -cDIR/solver/cbc.opt -sDIR/solver/symphony.opt
"""
import os
import shutil
import sys

PER_SECTOR = 100
PER_ROW = 10  # households per grid row, three cells each


def grid(path, rows, cols, values):
    with open(path, "w") as f:
        f.write(f"ncols {cols}\nnrows {rows}\nxllcorner 0\nyllcorner 0\ncellsize 100\nNODATA_value -1\n")
        for r in range(rows):
            f.write(" ".join(str(values(r, c)) for c in range(cols)) + "\n")


def main():
    if len(sys.argv) != 3 or not sys.argv[1].isdigit() or int(sys.argv[1]) < 1:
        sys.exit("usage: make-region.py HOUSEHOLDS DIR")
    households, out = int(sys.argv[1]), sys.argv[2]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "valley")
    dat, gis = os.path.join(out, "input", "dat"), os.path.join(out, "input", "gis")
    os.makedirs(dat, exist_ok=True)
    os.makedirs(gis, exist_ok=True)
    shutil.copytree(os.path.join(root, "solver"), os.path.join(out, "solver"), dirs_exist_ok=True)
    for name in os.listdir(os.path.join(root, "input", "dat")):
        shutil.copy(os.path.join(root, "input", "dat", name), dat)

    sectors = (households + PER_SECTOR - 1) // PER_SECTOR
    rows_per_sector = PER_SECTOR // PER_ROW
    rows, cols = sectors * rows_per_sector, 3 * PER_ROW

    def household(r, c):
        """The farmstead number (1..households) of a cell, or -1."""
        n = r * PER_ROW + c // 3 + 1
        return n if n <= households else -1

    def farmstead(r, c):
        return household(r, c) if c % 3 == 0 else -1

    def soil(r, c):
        return -1 if household(r, c) < 0 else (1 if c % 3 == 2 else 0)

    def sector(r, c):
        return r // rows_per_sector + 1 if household(r, c) > 0 else -1

    def zero(r, c):
        return 0 if household(r, c) > 0 else -1

    grid(os.path.join(gis, "CatchMap00Farm.txt"), rows, cols, farmstead)
    grid(os.path.join(gis, "CatchMap00Prop.txt"), rows, cols, household)
    grid(os.path.join(gis, "CatchMap00Soil.txt"), rows, cols, soil)
    grid(os.path.join(gis, "CatchMap00Sector.txt"), rows, cols, sector)
    for content in ("Clu", "Netw", "Pop"):
        grid(os.path.join(gis, f"CatchMap00{content}.txt"), rows, cols, zero)

    with open(os.path.join(dat, "valleyRegion.dat"), "w") as f:
        f.write(f"{sectors}\n")
        for s in range(sectors):
            f.write(f"sector{s + 1} 1 0 0 {s + 1} {17 + 6 * s}\n")
    # The cluster announces every household of the region.
    clu = os.path.join(dat, "valleyClu0_0.dat")
    with open(clu) as f:
        lines = f.read().split("\n")
    lines[0] = str(households)
    with open(clu, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
