#!/usr/bin/env python3
"""The sweep counts a refusal at set-up as clean only when the message the
run stopped with names the input file or the switch that causes it, or is a
message listed in scripts/sweep-expected-refusals.txt; a file named by an
earlier entry of the log, or on the screen before the stop, does not count.
Each case is a run's screen, error screen and log, and the outcome the sweep
must give it."""

import importlib.util
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
_loader = importlib.util.spec_from_file_location("sweep", ROOT / "scripts" / "sweep.py")
sweep = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(sweep)

HEADER = ("--------------------------------------------------\nTEVRA version 3\n\n"
          "Simulation:\t/in/valley\t/out/run\n\n")
EARLIER = "Period:0\n\nInfo: reading /in/valley/input/dat/valleyMarket0.dat\n\nPeriod:0\n\n"


def log(stop, earlier=EARLIER):
    return HEADER + earlier + stop + "\n\nExit program\n"


class ChangedRun:
    """A run of a scenario with a changed switch (a refusal counts as one)."""
    bdata = {"LANDM_MDL": 2}
    name = "valley:LANDM_MDL=2:-J1 -S1"
    scenario = "valley"
    label = "LANDM_MDL=2"
    extra = []


# (name, screen, error screen, log, outcome)
CASES = [
    ("the stop names the file",
     "", "", log("Error[-1] when reading /in/valley/input/dat/valleyMILP10.dat\n"
                 "Check input variable[52]\nError when reading: rows"), "refused"),
    ("the stop names the switch",
     "", "", log("Error: irrigation with the canal model (HYDRO_MDL 1) needs CROPG_MDL 2"),
     "refused"),
    ("a failed read of the file the log says was read",
     "", "", log("Error[0] when scanning input file\nCheck input variable[3]\nError when reading: x",
                 earlier=EARLIER.replace("\nPeriod:0", "\nThe stop came while reading /in/valley/"
                                         "input/dat/valleyRegion.dat (values read so far: 3).\n"
                                         "Period:0")),
     "refused"),
    ("another message after the log says which file was being read",
     "", "", log("Error: something went wrong",
                 earlier=EARLIER.replace("\nPeriod:0", "\nThe stop came while reading /in/valley/"
                                         "input/dat/valleyRegion.dat (values read so far: 3).\n"
                                         "Period:0")),
     "UNNAMED-REFUSAL"),
    ("a message specified for the stop",
     "", "", log("Error: Function <receivePlotRentedIn> not yet implemented for irrigation"),
     "refused"),
    ("a message naming neither", "", "", log("Error: something went wrong", earlier="Period:0\n\n"),
     "UNNAMED-REFUSAL"),
    ("a file named only by an earlier entry of the log",
     "", "", log("Error: something went wrong"), "UNNAMED-REFUSAL"),
    ("nothing logged, the screen names the file",
     "Error when reading /in/valley/input/dat/valleyLivest.dat\n", "", "", "refused"),
    ("nothing logged, the screen names nothing",
     "Reading valleyLivest.dat\nError: something went wrong\n", "", "", "refused"),
]
# (Without a log the whole screen is the message: what it printed before
# the stop cannot be told from the stop's own lines.)


def main():
    refusals = sweep.load_expected_stops(sweep.EXPECTED_REFUSALS)
    failures = 0
    for name, out, err, logged, expected in CASES:
        got, detail = sweep.classify(ChangedRun(), 1, out, err, logged, [], refusals)
        if got != expected:
            failures += 1
            print(f"FAILED {name}: {got} ({detail}), expected {expected}")
    # Every listed stop says which stop it is.
    with tempfile.TemporaryDirectory() as tmp:
        listed = Path(tmp) / "refusals.txt"
        listed.write_text("# comment\nError: a stop without a reason\n")
        try:
            sweep.load_expected_stops(listed)
            failures += 1
            print("FAILED a listed stop without a reason is accepted")
        except SystemExit as e:
            if "no reason" not in str(e):
                failures += 1
                print(f"FAILED a listed stop without a reason: {e}")
    print(f"{len(CASES) - failures} of {len(CASES)} cases pass, and a stop without a reason "
          f"is refused")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
