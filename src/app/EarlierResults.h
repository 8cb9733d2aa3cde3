// A run into an output folder that an earlier run of the same scenario stub
// has used: before the run writes its first table, the earlier run's period
// tables and maps there are removed, so that the folder holds no table of a
// period (or a map) that this run does not write: a shorter run would leave
// them beside its own, and a loader read them as current. The run then
// writes its own, as a run into a fresh folder does.
#pragma once

class SettingsHandler;

// Removes, in "<outdir>/out" itself and only there, the regular files whose
// names the writers build for this stub (and -o text): the period tables,
// the producer organisations' period results, the monthly and per-period
// files of test flags there, and the maps. A name that is
// as well a file of another stub that has used the folder (its lock or agent
// look-up table stands there) stays. Nothing is removed without the run's
// lock, or when the run writes no outputs (-T36). Logs how many were removed
// (nothing when none) and returns the count.
int removeEarlierResults(const SettingsHandler& settings);
