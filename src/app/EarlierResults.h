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
// files of test flags there, and the maps; of these only the files that
// carry the mark of a run of this stub (base/WrittenRecord.h). A name that
// is as well a file of another stub that has used the folder (its lock or
// agent look-up table stands there) stays. Then the run's own files are
// marked as they are opened. Nothing is removed or marked without the run's
// lock, or when the run writes no outputs (-T36). Logs how many were removed
// and by which run they were written, and which files named like the stub's
// stay for want of its mark; returns the count removed.
int removeEarlierResults(const SettingsHandler& settings);
