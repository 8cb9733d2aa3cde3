/*
 * Answers questions about the run's settings and changes them: solver-mode records with their
 * solving log, plot size, MILP and agent lists, directories, test flags and spatial export flags.
 * The state lives in the records inside a SettingsHandler, which the current run context owns and
 * makes on first use. A free accessor goes through settings() to that instance and calls the
 * method of the same purpose, so nested contexts switch all of these answers at once. A context
 * must therefore exist before settings() is used. Mode and flag numbers are checked before they
 * index an array, and a number out of range ends in fail().
 */
#include "base/SettingsHandler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "base/ErrorChannel.h"
#include "base/InputPlace.h"
#include "base/OutputFile.h"

// ---------------------------------------------------------------------------
// Solver-mode record

bool OslModeSettings::openSolvingLog(const std::string& prefix) {
    // The prefix is joined as it stands, without a separator: "out/A_" gives "out/A_solving.log".
    const std::string path = prefix + "solving.log";
    std::FILE* f = openWrittenFile(path, "w");
    // A failed opening costs only the log, not the run. With logging off, flushLog and
    // logSolvingAttempt do nothing, so callers need not test the result before they solve.
    if (f == nullptr) {
        std::printf("Error when trying to create %s\n", path.c_str());
        std::printf("No logging of milp solving performed");
        logging = false;
        return false;
    }
    // These 13 columns must keep the order and number of the values that logSolvingAttempt writes;
    // a column added here needs its value there.
    std::fprintf(f,
                 "FstId\tMilpId\tAttempt\tLogMsg\trtcod\tStateSol\tNumIter\tNumNodes\tNumSol\tObjVal\t"
                 "BestEst\tBestPoss\tTicks\n");
    // Pushes the header out now, so the file is readable even if the run ends before the first
    // attempt is logged.
    std::fflush(f);
    // From here the record owns the file. Name and flag are set only after the opening has
    // succeeded, so a true flag goes with an open log.
    logFile.reset(f);
    logFileName = path;
    logging = true;
    return true;
}

void OslModeSettings::flushLog() {
    if (logging && logFile) flushWrittenFile(logFile.get(), logFileName);
}

// Keeps the std::clock reading as a 64-bit number, in clock ticks and not in seconds. A second
// call moves the starting point.
void OslModeSettings::startClock() { startTicks = static_cast<std::int64_t>(std::clock()); }

double OslModeSettings::elapsedTicks() const {
    // A negative start means the clock was not started or was reset; the log then shows -1 in its
    // Ticks column, which no real duration can be mistaken for.
    if (startTicks < 0) return -1.0;
    // The difference is taken in whole ticks before it becomes a double: a start at 1500 and a
    // reading of 4000 give 2500.0.
    return static_cast<double>(static_cast<std::int64_t>(std::clock()) - startTicks);
}

// Appends one row per attempt. The three objective values come before the state and the counts in
// the parameter list but after them in the row, so check both orders when changing either. The
// message goes to %s and must not be null; a tab in it would shift the columns.
void OslModeSettings::logSolvingAttempt(int firstId, int milpId, int attempt, const char* message, int returnCode,
                                        double objectiveValue, double bestEstimate, double bestPossible,
                                        int solutionState, int iterations, int nodes, int solutions) {
    if (!logging || !logFile) return;
    std::fprintf(logFile.get(), "%d\t%d\t%d\t%s\t%d\t%d\t%d\t%d\t%d\t%f\t%f\t%f\t%f\n", firstId, milpId, attempt,
                 message, returnCode, solutionState, iterations, nodes, solutions, objectiveValue, bestEstimate,
                 bestPossible, elapsedTicks());
    // Each row is flushed at once, so the attempts logged so far remain on file if a later solve
    // stops the run.
    flushWrittenFile(logFile.get(), logFileName);
}

void OslModeSettings::print() const {
    std::printf("Max. number of attempts\t%d\n", maxAttempts);
    std::printf("Limits on first attempts\n");
    std::printf("max. integers\t%d\n", intThreshold);
    std::printf("max. nodes\t%d\n", nodeThreshold);
    std::printf("max. feasible solutions\t%d\n", solutionThreshold);
    std::printf("Presolving of relaxed LP (EKKPRSL)\n");
    std::printf("...from attempt\t%d\n", lpPresolve);
    std::printf("...if previous attempt infeasible\t%d\n", lpPresolveOnFail);
    std::printf("Scaling (EKKSCAL)\n");
    std::printf("...from attempt\t%d\n", scale);
    std::printf("...if previous attempt infeasible\t%d\n", scaleOnFail);
    std::printf("Crash to find feasible basis (EKKCRSH)\n");
    std::printf("OSL crash mode\t%d\n", crashMode);
    std::printf("...from attempt\t%d\n", crash);
    std::printf("...if previous attempt infeasible\t%d\n", crashOnFail);
    std::printf("Integer presolving (EKKMPRE)\n");
    std::printf("OSL integer strategy (Istrategy bit mask)\t%d\n", intStrategy);
    std::printf("OSL number of heuristic passes\t%d\n", heuristicPasses);
    std::printf("Max rows to add for integer presolving\t%d\n", intPresolveAddRows);
    std::printf("...from attempt\t%d\n", intPresolve);
    std::printf("...if previous attempt infeasible\t%d\n", intPresolveOnFail);
    std::printf("Accept first attempt if\n");
    std::printf("...difference to best estimated < \t%f\n", acceptDiff);
    std::printf("...or rel. difference to best estimated\t< %f\n", acceptRelDiff);
    std::printf("Try again after infeasible attempt\t%d\n", continueOnFail);
    std::printf("Continue in mode 3 if mode 4 failed\t%d\n", mode3OnFail);
    std::printf("Log solving process\t%d\n", logging ? 1 : 0);
    if (logging) std::printf("Logfile %s\n", logFileName.c_str());
}

// ---------------------------------------------------------------------------
// Settings

SettingsHandler::SettingsHandler() = default;

// Takes the plot as a square and returns the root of its scaled area: PLOTSIZE 1 gives 100,
// PLOTSIZE 4 gives 200. A negative size would give NaN.
double SettingsHandler::getPlotEdgeLength() const { return std::sqrt(switchValues.PLOTSIZE * 10000.0); }
std::string SettingsHandler::getPlotSizePlace() const {
    if (!switchValues.plotSizePlace.empty()) return switchValues.plotSizePlace;
    return placeOfValueRead(nullptr, getFullTevraFilename(4, 1100, -1, -1, -1, -1, -1, -1), 0);
}

namespace {
// Whether id is among the first `count` entries of the list (count clamped to
// the list's length).
bool containsWithin(const std::vector<int>& list, int count, int id) {
    // Count and list are kept separately and may disagree, so the clamp keeps the search inside
    // the list. For {7, 8, 9}, count 2 looks at 7 and 8 only, count 5 looks at all three, and
    // count -1 at none.
    const auto n = static_cast<std::size_t>(std::clamp<int>(count, 0, static_cast<int>(list.size())));
    // A miss is the end of the searched part, not the end of the list; comparing with list.end()
    // would report a hit for every miss in a shortened search.
    return std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n), id) !=
           list.begin() + static_cast<std::ptrdiff_t>(n);
}
}  // namespace

// Id 12 is found through an entry -12. INT_MIN is ruled out before the negation, because its
// negative does not fit an int. With DBG_INFOS at 0 or below nothing is saved, whatever the list
// holds.
bool SettingsHandler::isMilpToSave(int id) const {
    // The list holds the ids negated.
    return switchValues.DBG_INFOS > 0 && id != INT_MIN && containsWithin(diag.SAVE_MILP, switchValues.NUM_MILPS, -id);
}

// Looks for the id as it is given, without turning its sign: for an entry -12 this is true for
// -12, while isMilpToSave is true for 12.
bool SettingsHandler::isMilpInSaveList(int id) const {
    return switchValues.DBG_INFOS > 0 && containsWithin(diag.SAVE_MILP, switchValues.NUM_MILPS, id);
}

// Only the first NUM_BLACKLIST_AGENTF entries count. The whitelist is not consulted, so an id on
// both lists is true in both queries and the caller decides which one wins.
bool SettingsHandler::isBlacklistedAgentF(int id) const {
    return containsWithin(switchValues.BLACKLIST_AGENTF, switchValues.NUM_BLACKLIST_AGENTF, id);
}

bool SettingsHandler::isWhitelistedAgentF(int id) const {
    return containsWithin(switchValues.WHITELIST_AGENTF, switchValues.NUM_WHITELIST_AGENTF, id);
}

// Hands out the record itself, not a copy. Writing a limit through the reference does not raise
// the record's changed mark as the two limit setters do.
OslModeSettings& SettingsHandler::getOslModeSettings(int mode) {
    if (mode < 0 || mode >= NUM_OSL_MODES) {
        fail("\nError: Requested settings for undefined OSL mode %d\n", mode);
    }
    return milpNumbers.oslModes[static_cast<std::size_t>(mode)];
}

namespace {
// Does not return, so its callers can index the array right after their range check.
[[noreturn]] void refuseUndefinedOslModeChange(int mode) {
    fail("\nError: Requested to change settings for undefined OSL mode %d\n", mode);
}
}  // namespace

void SettingsHandler::setOslModeLimit1(int mode, int value) {
    if (mode < 0 || mode >= NUM_OSL_MODES) refuseUndefinedOslModeChange(mode);
    OslModeSettings& m = milpNumbers.oslModes[static_cast<std::size_t>(mode)];
    m.limit1 = value;
    // Raised even when the new limit equals the old one: the mark says that a setter was called,
    // not that the value differs.
    m.changed = true;
}

void SettingsHandler::setOslModeLimit2(int mode, int value) {
    if (mode < 0 || mode >= NUM_OSL_MODES) refuseUndefinedOslModeChange(mode);
    OslModeSettings& m = milpNumbers.oslModes[static_cast<std::size_t>(mode)];
    m.limit2 = value;
    m.changed = true;
}

bool SettingsHandler::isOslModeChanged(int mode) const {
    if (mode < 0 || mode >= NUM_OSL_MODES) refuseUndefinedOslModeChange(mode);
    return milpNumbers.oslModes[static_cast<std::size_t>(mode)].changed;
}

// Also overwrites the temp and input data directories: "runs/a" gives "runs/a/temp" and
// "runs/a/input". A caller that wants other places for these must set them after this call, or its
// choice is lost.
void SettingsHandler::setInputDirectory(const std::string& d) {
    dirNames.inputDirectory = d;
    dirNames.tempDirectory = d + "/" + "temp";
    dirNames.inputDataDirectory = d + "/input";
}

// Replaces the run output directory too, "runs/a" giving "runs/a/out", so setRunOutputDirectory
// has to come later to take effect.
void SettingsHandler::setOutputDirectory(const std::string& d) {
    dirNames.outputDirectory = d;
    dirNames.runOutputDirectory = d + "/out";
}

namespace {
// The caller passes its own name for the message. Flag 100 is the first one refused at the upper
// end.
[[noreturn]] void refuseTestFlag(const char* routine, int n) {
    fail("Error in <%s()>\nTest flag %d does not exist; test flags run from 0 to %d\n", routine, n,
         SettingsHandler::NUM_TEST_FLAGS - 1);
}
}  // namespace

bool SettingsHandler::getTestFlag(int n) const {
    if (n < 0 || n >= NUM_TEST_FLAGS) refuseTestFlag("getTestFlag", n);
    return diag.testFlags[static_cast<std::size_t>(n)] != 0;
}

void SettingsHandler::setTestFlag(int n) {
    if (n < 0 || n >= NUM_TEST_FLAGS) refuseTestFlag("setTestFlag", n);
    diag.testFlags[static_cast<std::size_t>(n)] = 1;
}

void SettingsHandler::unsetTestFlag(int n) {
    if (n < 0 || n >= NUM_TEST_FLAGS) refuseTestFlag("unsetTestFlag", n);
    diag.testFlags[static_cast<std::size_t>(n)] = 0;
}

bool SettingsHandler::getSpatialExportFlag(int n) const {
    if (n < 0 || n >= NUM_SPATIAL_EXPORT_FLAGS) {
        fail(
            "Error in <getSpatialExportFlag()>\nExport flag %d does not exist; export flags run "
            "from 0 to %d\n",
            n, NUM_SPATIAL_EXPORT_FLAGS - 1);
    }
    return diag.spatialExportFlags[static_cast<std::size_t>(n)] != 0;
}

// Only raises the flag. Whether the export has a table entry or fits the run's model switches is a
// separate question, answered by isSpatialExportPossible.
void SettingsHandler::SpatialExport_setTrue(int n) {
    if (n >= NUM_SPATIAL_EXPORT_FLAGS) {
        fail("Error in <SpatialExport_setTrue()>\nCannot set test flags higher then %d\n", NUM_SPATIAL_EXPORT_FLAGS);
    }
    if (n < 0) {
        fail("Error in <SpatialExport_setTrue()>\nCannot set export flag %d below 0\n", n);
    }
    diag.spatialExportFlags[static_cast<std::size_t>(n)] = 1;
}

void SettingsHandler::SpatialExport_setFalse(int n) {
    if (n < 0 || n >= NUM_SPATIAL_EXPORT_FLAGS) {
        fail(
            "Error in <SpatialExport_setFalse()>\nCannot clear export flag %d; export flags run "
            "from 0 to %d\n",
            n, NUM_SPATIAL_EXPORT_FLAGS - 1);
    }
    diag.spatialExportFlags[static_cast<std::size_t>(n)] = 0;
}

// Goes through the flags in rising order; with none set, only the heading appears.
void SettingsHandler::printActiveSpatialExportFlags() const {
    std::printf(" -------------------\n");
    std::printf("   Printing all active export flags to screen: \n");
    for (int i = 0; i < NUM_SPATIAL_EXPORT_FLAGS; ++i) {
        if (diag.spatialExportFlags[static_cast<std::size_t>(i)] != 0) {
            std::printf("     Spatial Export Flag: %d\t true\n", i);
        }
    }
}

// The -T help: one line per test flag the help lists.
void SettingsHandler::printTestFlagHelp() const {
    std::printf("Output, control and debugging options that can be activated with the -T<#> flag \n\n");
    std::printf(
        "A useful set of flags for testing input files is: -T1 -T34; sometimes -T99 might be "
        "of help.\n");
    std::printf("Note that -T1 writes all input dat files to the /out/test folder as tst files\n");
    std::printf("(very useful when checking what the program actually reads from files)\n\n");
    for (const TestFlagEntry& entry : kTestFlagTable) {
        // An entry without a help line is still a flag of the table, but is left out of the list;
        // the null test also keeps a null text away from %s.
        if (entry.line != nullptr) std::printf("%2d\t%s\n", testFlagNumber(entry.flag), entry.line);
    }
    std::printf("\n");
}

// The kinds of the spatial exports (base/SpatialExports.h) and which of them
// the run's model switches make possible.
bool SettingsHandler::isSpatialExportPossible(int n) const {
    // The tests run from general to special: a number without an entry is refused first, then the
    // crop activity export is decided by its own switch alone, then the hydrology grids.
    const SpatialExportEntry* entry = findSpatialExport(n);
    if (entry == nullptr) return false;
    if (entry->exportNumber == SpatialExport::CropActivity) return switchValues.CROPG_MDL != 0;
    if (entry->hydrologyGrid) {
        // The hydrology model is asked before the kind of grid, so without model 1 or 2 no grid
        // export is possible. Sector-level is tested before crop-water: a sector-level entry
        // numbered 25 or 35 is refused, one numbered 30 is accepted, whatever CROPG_MDL says.
        if (switchValues.HYDRO_MDL != 1 && switchValues.HYDRO_MDL != 2) return false;
        // Sector-level layers exist only where a sector holds a value for
        // them (precipitation, re-use factor, soil moisture to groundwater
        // recharge); the later exchange layers have no source in this program.
        if (entry->sectorLevel) return n == 23 || n == 24 || (n >= 26 && n <= 34);
        // The agents' monthly irrigation values come from the crop-water model.
        if (entry->cropWater) return switchValues.CROPG_MDL == 2;
    }
    // Reached by entries that are not hydrology grids, and by grids that are neither sector-level
    // nor crop-water once the hydrology model is on.
    return true;
}

// A number without an entry is answered with false here and in the three queries below, whereas
// the flag methods stop the run for a number out of range.
bool SettingsHandler::isSpatialExportDefined(int n) const { return findSpatialExport(n) != nullptr; }

bool SettingsHandler::isHydrologyGridExport(int n) const {
    const SpatialExportEntry* entry = findSpatialExport(n);
    return entry != nullptr && entry->hydrologyGrid;
}

bool SettingsHandler::isCropWaterExport(int n) const {
    const SpatialExportEntry* entry = findSpatialExport(n);
    return entry != nullptr && entry->cropWater;
}

// Reads the entry's sectorLevel mark. It tells the kind of the export only; the run's switches
// play no part.
bool SettingsHandler::isWasimExport(int n) const {
    const SpatialExportEntry* entry = findSpatialExport(n);
    return entry != nullptr && entry->sectorLevel;
}

// Progress dots take precedence: with that flag set there is no pause, even if waiting is asked
// for. The checkpoint number only appears in the prompt and does not choose whether to wait.
void SettingsHandler::pauseAtCheckpoint(int checkpoint) const {
    if (getTestFlag(TestFlag::ProgressDots)) return;
    if (getTestFlag(TestFlag::WaitForUser)) {
        std::printf("HIT RETURN TO CONTINUE          (-T%d)\n", checkpoint);
        waitForKey();
    }
}

// Built on the input directory, so setOutputDirectory does not move these files. With input
// directory "run", scenario "A_" and stem "soil", n = 3 gives "run/out/test/A_soil3.tst" and n =
// -1 gives "run/out/test/A_soil.tst".
std::string SettingsHandler::getTestFilename(const std::string& stem, int n) const {
    std::string name = dirNames.inputDirectory + "/" + "out" + "/test" + "/" + dirNames.simulationName + stem;
    if (n != -1) name += std::to_string(n);
    return name + ".tst";
}

// ---------------------------------------------------------------------------
// The one instance and the free accessors

SettingsHandler& settings() {
    // Looked up on each call and not kept, because a nested context may have become the current
    // one since the last call.
    RunContext* context = findCurrentRunContext();
    // Without settings there are no names for the exit listing or the log.
    if (context == nullptr) fail(Stop::StderrAtOnce, "Error: the run's settings are used before any are registered\n");
    return ownSettings(*context);
}

// The type is complete here, as made() requires; the deleter stored with the object lets the
// context end it later.
SettingsHandler& ownSettings(RunContext& context) { return context.settings.made(); }

// Null means no context, so a caller can test for it instead of stopping the run. With a context,
// even this query makes the settings if they do not exist yet.
SettingsHandler* CurrentSettings::get() const {
    RunContext* context = findCurrentRunContext();
    return context != nullptr ? &ownSettings(*context) : nullptr;
}

// The table's access word is pasted onto TEVRA_FREE_DEFINED_ to choose what a row defines. A
// GetSetFree row named X gives getX and setX, a GetSet row only getX, and Member, MemberSet and
// Hidden rows nothing. These choices must match the TEVRA_FREE_ declarations in the header; a new
// access word needs an expansion in both places.
#define TEVRA_FREE_GETTER(type, name) \
    type get##name() { return settings().get##name(); }
#define TEVRA_FREE_DEFINED_Get(type, name) TEVRA_FREE_GETTER(type, name)
#define TEVRA_FREE_DEFINED_GetSet(type, name) TEVRA_FREE_GETTER(type, name)
#define TEVRA_FREE_DEFINED_GetSetFree(type, name) \
    TEVRA_FREE_GETTER(type, name) void set##name(type value) { settings().set##name(value); }
#define TEVRA_FREE_DEFINED_Member(type, name)
#define TEVRA_FREE_DEFINED_MemberSet(type, name)
#define TEVRA_FREE_DEFINED_Hidden(type, name)
#define TEVRA_SETTING_FREE_DEFINITION(type, field, name, initial, access, ...) TEVRA_FREE_DEFINED_##access(type, name)
TEVRA_SETTINGS(TEVRA_SETTING_FREE_DEFINITION, TEVRA_SETTING_FREE_DEFINITION)
#undef TEVRA_SETTING_FREE_DEFINITION
double getPlotEdgeLength() { return settings().getPlotEdgeLength(); }
bool isMilpToSave(int id) { return settings().isMilpToSave(id); }
bool isBlacklistedAgentF(int id) { return settings().isBlacklistedAgentF(id); }
bool isWhitelistedAgentF(int id) { return settings().isWhitelistedAgentF(id); }

// The pointers below lead into strings held by the settings, which works because the getters
// return references. They end with the context that was current at the call, so copy a text that
// must outlive it.
const char* getSimulationName() { return settings().getSimulationName().c_str(); }
const char* INDIR() { return settings().getInputDirectory().c_str(); }
const char* OUTDIR() { return settings().getOutputDirectory().c_str(); }
const char* XMLDIR() { return settings().getXmlDirectory().c_str(); }
const char* getINDIR() { return INDIR(); }
const char* getOUTDIR() { return OUTDIR(); }
const char* getXMLDIR() { return XMLDIR(); }
const char* getInputDataDirectory() { return settings().getInputDataDirectory().c_str(); }
const char* getRunOutputDirectory() { return settings().getRunOutputDirectory().c_str(); }
const char* getGisFolder() { return settings().getGisFolder().c_str(); }
const char* getCatchmentMapName() { return settings().getCatchmentMapName().c_str(); }
const char* getOutputNameInfix() { return settings().getOutputNameInfix().c_str(); }
const char* getMarketFileOverride() { return settings().getMarketFileOverride().c_str(); }
const char* getPrecipitationFileOverride() { return settings().getPrecipitationFileOverride().c_str(); }
const char* getEvapotranspirationFileOverride() { return settings().getEvapotranspirationFileOverride().c_str(); }
const char* getCanalModelFile() { return settings().getCanalModelFile().c_str(); }
const char* getLearningFile() { return settings().getLearningFile().c_str(); }
const char* getInactiveSectorsFile() { return settings().getInactiveSectorsFile().c_str(); }

void clearExchangeMapsByFile() { settings().clearExchangeMapsByFile(); }

bool getTestFlag(int n) { return settings().getTestFlag(n); }
bool testFlag(int n) { return settings().getTestFlag(n); }
void setTestFlag(int n) { settings().setTestFlag(n); }
void unsetTestFlag(int n) { settings().unsetTestFlag(n); }

bool getSpatialExportFlag(int n) { return settings().getSpatialExportFlag(n); }
void setSpatialExportFlag(int n) { settings().SpatialExport_setTrue(n); }
int getNumSpatialExportFlags() { return settings().getNumSpatialExportFlags(); }
void printActiveSpatialExportFlags() { settings().printActiveSpatialExportFlags(); }

bool isSpatialExportPossible(int n) { return settings().isSpatialExportPossible(n); }
bool isSpatialExportDefined(int n) { return settings().isSpatialExportDefined(n); }
bool isHydrologyGridExport(int n) { return settings().isHydrologyGridExport(n); }
bool isCropWaterExport(int n) { return settings().isCropWaterExport(n); }
bool isWasimExport(int n) { return settings().isWasimExport(n); }

void pauseAtCheckpoint(int checkpoint) { settings().pauseAtCheckpoint(checkpoint); }
void waitAtCheckpoint() { settings().pauseAtCheckpoint(-1); }

// These return strings of their own, so the results survive a later change of settings or context.
std::string getContentName(int contentId) { return settings().getContentName(contentId); }
std::string getContentNameCopy(int contentId) { return settings().getContentNameOf(contentId); }
std::string getContentNameCopy2(int contentId) { return settings().getContentNameOf2(contentId); }
std::string fullTevraFilename(int fileType, int content, int i1, int i2, int i3, int i4, int i5, int i6) {
    return settings().getFullTevraFilename(fileType, content, i1, i2, i3, i4, i5, i6);
}
std::string getTdtConfigFilename(int a, int b) { return settings().getTdtConfigFilename(a, b); }

// Needs no settings, so it can be asked before a run context exists.
bool isMasterProcess() { return true; }
