// Solving a loaded MILP template and reading the result back: the helpers
// that the solve dispatch of mpPrbl and the engines share.
#pragma once

#include <string>

#include "milp/MilpSolutionRecord.h"

class SettingsHandler;

// True when the MILPs of this farmstead are saved for inspection (DBG_INFOS
// above 0 and the farmstead on the list, or all MILPs saved) in the run's
// settings.
bool isMilpSavedForInspection(const SettingsHandler& runSettings, int farmstead);

// "<OUTDIR>/out/test/<stub><period>_<farmstead><problemName>MIP<process><suffix>",
// the name of every dump of a template's problem, with the output directory
// and the simulation name of the run's settings.
std::string milpTestFileName(const SettingsHandler& runSettings, int period, int farmstead,
                             const std::string& problemName, const char* suffix);

// Stops the run for a solver code without an engine in this build: 0 (OSL)
// and 3 (CPLEX) with their own messages, any other with the general one.
[[noreturn]] void refuseMilpSolver(const char* operation, int solver);

// An engine's MPS file could not be written: a logged warning naming the file,
// with the system's reason (errno as it stands) on a line of its own; the run
// goes on.
void warnMpsNotWritten(const char* fileName);
