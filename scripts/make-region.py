#!/usr/bin/env python3
"""Writes a generated region of several catchments, each of several sectors
full of farm households, built from the reference scenario valley:

  python3 scripts/make-region.py OUTDIR [--catchments 2] [--sectors 3]
                                        [--blocks-across 6] [--blocks-down 8]

OUTDIR gets the scenario (input/dat, input/gis) and its args file, as under
examples/. The scenario files that do not depend on the landscape (markets,
MILP, network, segment, population, cluster, calendar) are valley's; the
basic data count the catchments and sectors; the region file has one line
per sector; every catchment's maps are valley's block of four farms (4 x 3
plots, two soil types) repeated blocks-across x blocks-down times, the
blocks cut into sectors by columns. A farm keeps its three plots inside its
block, so every farm lies in one sector. Farmsteads are numbered 1, 2, ...
within each catchment, as the agent lists number their agents.

With the defaults: 2 catchments of 3 sectors, 192 farm households each.
"""

import argparse
import shutil
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
VALLEY = ROOT / "examples" / "valley" / "input"

# valley's block: farmstead ids, owners and soil types of its 4 x 3 plots
# (rows from the north, as the grid files write them)
BLOCK_FARM = [[1, -1, 2, -1], [-1, -1, -1, -1], [3, -1, -1, 4]]
BLOCK_OWNER = [[1, 1, 2, 2], [3, 1, 4, 2], [3, 3, 4, 4]]
BLOCK_SOIL = [[0, 0, 1, 1], [0, 1, 1, 0], [0, 0, 1, 1]]


def grid(rows, cellsize=100):
    head = (f"ncols {len(rows[0])}\nnrows {len(rows)}\nxllcorner 0\nyllcorner 0\n"
            f"cellsize {cellsize}\nNODATA_value -1\n")
    return head + "".join(" ".join(str(x) for x in row) + "\n" for row in rows)


def catchment_maps(sectors, across, down):
    """The catchment's maps {content name: rows}; farms 1, 2, ... block by
    block, row by row."""
    width, height = 4 * across, 3 * down
    farm = [[-1] * width for _ in range(height)]
    owner = [[0] * width for _ in range(height)]
    soil = [[0] * width for _ in range(height)]
    sector = [[0] * width for _ in range(height)]
    for by in range(down):
        for bx in range(across):
            first = (by * across + bx) * 4      # farms of the block: first + 1 .. first + 4
            gis = 1 + bx * sectors // across
            for r in range(3):
                for c in range(4):
                    y, x = 3 * by + r, 4 * bx + c
                    if BLOCK_FARM[r][c] > 0:
                        farm[y][x] = first + BLOCK_FARM[r][c]
                    owner[y][x] = first + BLOCK_OWNER[r][c]
                    soil[y][x] = BLOCK_SOIL[r][c]
                    sector[y][x] = gis
    zeros = [[0] * width for _ in range(height)]
    return {"Farm": farm, "Prop": owner, "Soil": soil, "Sector": sector,
            "Clu": zeros, "Netw": zeros, "Pop": zeros}


def make_region(outdir, catchments=2, sectors=3, across=6, down=8):
    if across < sectors:
        raise SystemExit("make-region: need at least one block column per sector")
    if not 1 <= catchments <= 10:
        raise SystemExit("make-region: 1 to 10 catchments")
    out = Path(outdir)
    dat, gis = out / "input" / "dat", out / "input" / "gis"
    dat.mkdir(parents=True, exist_ok=True)
    gis.mkdir(parents=True, exist_ok=True)
    for path in (VALLEY / "dat").iterdir():
        if path.name not in ("valleyBData.dat", "valleyRegion.dat", "valleyClu0_0.dat"):
            shutil.copyfile(path, dat / path.name)
    # basic data: the counts of catchments and of sectors per catchment lead
    tokens = (VALLEY / "dat" / "valleyBData.dat").read_text().split("\n")
    first = tokens[0].split()
    first[0], first[1] = str(catchments), str(sectors)
    tokens[0] = " ".join(first)
    (dat / "valleyBData.dat").write_text("\n".join(tokens))
    # one survey cluster generates every household: its first value is the
    # number of farms it stands for
    cluster = (VALLEY / "dat" / "valleyClu0_0.dat").read_text().split("\n")
    farms = catchments * across * down * 4
    cluster[0] = str(farms)
    (dat / "valleyClu0_0.dat").write_text("\n".join(cluster))
    lines = [f"c{c}s{g} 1 0 {c} {g} {17 + 6 * (c * sectors + g)}"
             for c in range(catchments) for g in range(1, sectors + 1)]
    (dat / "valleyRegion.dat").write_text(f"{len(lines)}\n" + "\n".join(lines) + "\n")
    for c in range(catchments):
        for name, rows in catchment_maps(sectors, across, down).items():
            (gis / f"CatchMap0{c}{name}.txt").write_text(grid(rows))
    (out / "args").write_text("-Nvalley\n")
    return farms


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("outdir")
    ap.add_argument("--catchments", type=int, default=2)
    ap.add_argument("--sectors", type=int, default=3, help="sectors per catchment")
    ap.add_argument("--blocks-across", type=int, default=6)
    ap.add_argument("--blocks-down", type=int, default=8)
    a = ap.parse_args()
    farms = make_region(a.outdir, a.catchments, a.sectors, a.blocks_across, a.blocks_down)
    print(f"{a.outdir}: {a.catchments} catchments of {a.sectors} sectors, {farms} farm households")


if __name__ == "__main__":
    main()
