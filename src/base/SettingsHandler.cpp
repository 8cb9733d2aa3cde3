#include "base/SettingsHandler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"

// ---------------------------------------------------------------------------
// Solver-mode record

bool OslModeSettings::openSolvingLog(const std::string& prefix) {
    const std::string path = prefix + "solving.log";
    std::FILE* f = openWrittenFile(path, "w");
    if (f == nullptr) {
        std::printf("Error when trying to create %s\n", path.c_str());
        std::printf("No logging of milp solving performed");
        logging = false;
        return false;
    }
    std::fprintf(f,
                 "FstId\tMilpId\tAttempt\tLogMsg\trtcod\tStateSol\tNumIter\tNumNodes\tNumSol\tObjVal\t"
                 "BestEst\tBestPoss\tTicks\n");
    std::fflush(f);
    logFile.reset(f);
    logFileName = path;
    logging = true;
    return true;
}

void OslModeSettings::flushLog() {
    if (logging && logFile) flushWrittenFile(logFile.get(), logFileName);
}

void OslModeSettings::startClock() { startTicks = static_cast<std::int64_t>(std::clock()); }

double OslModeSettings::elapsedTicks() const {
    if (startTicks < 0) return -1.0;
    return static_cast<double>(static_cast<std::int64_t>(std::clock()) - startTicks);
}

void OslModeSettings::logSolvingAttempt(int firstId, int milpId, int attempt, const char* message,
                                        int returnCode, double objectiveValue, double bestEstimate,
                                        double bestPossible, int solutionState, int iterations,
                                        int nodes, int solutions) {
    if (!logging || !logFile) return;
    std::fprintf(logFile.get(), "%d\t%d\t%d\t%s\t%d\t%d\t%d\t%d\t%d\t%f\t%f\t%f\t%f\n", firstId,
                 milpId, attempt, message, returnCode, solutionState, iterations, nodes, solutions,
                 objectiveValue, bestEstimate, bestPossible, elapsedTicks());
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

double SettingsHandler::getPlotEdgeLength() const { return std::sqrt(switchValues.PLOTSIZE * 10000.0); }

namespace {
// Whether id is among the first `count` entries of the list (count clamped to
// the list's length).
bool containsWithin(const std::vector<int>& list, int count, int id) {
    const auto n = static_cast<std::size_t>(std::clamp<int>(count, 0, static_cast<int>(list.size())));
    return std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n), id) !=
           list.begin() + static_cast<std::ptrdiff_t>(n);
}
}  // namespace

bool SettingsHandler::isMilpToSave(int id) const {
    // The list holds the ids negated.
    return diag.DBG_INFOS > 0 && id != INT_MIN && containsWithin(diag.SAVE_MILP, diag.NUM_MILPS, -id);
}

bool SettingsHandler::isMilpInSaveList(int id) const {
    return diag.DBG_INFOS > 0 && containsWithin(diag.SAVE_MILP, diag.NUM_MILPS, id);
}

bool SettingsHandler::isBlacklistedAgentF(int id) const {
    return containsWithin(switchValues.BLACKLIST_AGENTF, switchValues.NUM_BLACKLIST_AGENTF, id);
}

bool SettingsHandler::isWhitelistedAgentF(int id) const {
    return containsWithin(switchValues.WHITELIST_AGENTF, switchValues.NUM_WHITELIST_AGENTF, id);
}

OslModeSettings& SettingsHandler::getOslModeSettings(int mode) {
    if (mode < 0 || mode >= NUM_OSL_MODES) {
        fail("\nError: Requested settings for undefined OSL mode %d\n", mode);
    }
    return milpNumbers.oslModes[static_cast<std::size_t>(mode)];
}

namespace {
[[noreturn]] void refuseUndefinedOslModeChange(int mode) {
    fail("\nError: Requested to change settings for undefined OSL mode %d\n", mode);
}
}  // namespace

void SettingsHandler::setOslModeLimit1(int mode, int value) {
    if (mode < 0 || mode >= NUM_OSL_MODES) refuseUndefinedOslModeChange(mode);
    OslModeSettings& m = milpNumbers.oslModes[static_cast<std::size_t>(mode)];
    m.limit1 = value;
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

void SettingsHandler::setInputDirectory(const std::string& d) {
    dirNames.inputDirectory = d;
    dirNames.tempDirectory = d + "/" + "temp";
    dirNames.inputDataDirectory = d + "/input";
}

void SettingsHandler::setOutputDirectory(const std::string& d) {
    dirNames.outputDirectory = d;
    dirNames.runOutputDirectory = d + "/out";
}

namespace {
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

void SettingsHandler::SpatialExport_setTrue(int n) {
    if (n >= NUM_SPATIAL_EXPORT_FLAGS) {
        fail("Error in <SpatialExport_setTrue()>\nCannot set test flags higher then %d\n",
             NUM_SPATIAL_EXPORT_FLAGS);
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

void SettingsHandler::printActiveSpatialExportFlags() const {
    std::printf(" -------------------\n");
    std::printf("   Printing all active export flags to screen: \n");
    for (int i = 0; i < NUM_SPATIAL_EXPORT_FLAGS; ++i) {
        if (diag.spatialExportFlags[static_cast<std::size_t>(i)] != 0) {
            std::printf("     Spatial Export Flag: %d\t true\n", i);
        }
    }
}

void SettingsHandler::pauseAtCheckpoint(int checkpoint) const {
    if (getTestFlag(TestFlag::ProgressDots)) return;
    if (getTestFlag(TestFlag::WaitForUser)) {
        std::printf("HIT RETURN TO CONTINUE          (-T%d)\n", checkpoint);
        waitForKey();
    }
}

std::string SettingsHandler::getTestFilename(const std::string& stem, int n) const {
    std::string name = dirNames.inputDirectory + "/" + "out" + "/test" + "/" + dirNames.simulationName + stem;
    if (n != -1) name += std::to_string(n);
    return name + ".tst";
}

// ---------------------------------------------------------------------------
// The one instance and the free accessors

SettingsHandler& settings() {
    RunContext* context = findCurrentRunContext();
    // Without settings there are no names for the exit listing or the log.
    if (context == nullptr) fail(Stop::StderrAtOnce, "Error: the run's settings are used before any are registered\n");
    if (context->registeredSettings != nullptr) return *context->registeredSettings;
    return ownSettings(*context);
}

SettingsHandler& ownSettings(RunContext& context) { return context.part<SettingsHandler>(RunContext::Part::Settings); }

int getRoleInCoupling() { return settings().getRoleInCoupling(); }
int getNumSubcatch() { return settings().getNumSubcatch(); }
int getNumSectors() { return settings().getNumSectors(); }
int getNwAnzahl() { return settings().getNwAnzahl(); }
int getSegAnzahl() { return settings().getSegAnzahl(); }
int getPopAnzahl() { return settings().getPopAnzahl(); }
int getCluAnzahl() { return settings().getCluAnzahl(); }
int getMaxloop() { return settings().getMaxloop(); }
int getProducerOrganization() { return settings().getProducerOrganization(); }
int getNumMarkets() { return settings().getNumMarkets(); }
double getShareDemandMet() { return settings().getShareDemandMet(); }
void setShareDemandMet(double v) { settings().setShareDemandMet(v); }
int getNoDataValue() { return settings().getNoDataValue(); }
int getNumInflows() { return settings().getNumInflows(); }
void setNumInflows(int n) { settings().setNumInflows(n); }
int getWaterRightsLotteryType() { return settings().getWaterRightsLotteryType(); }
void setWaterRightsLotteryType(int t) { settings().setWaterRightsLotteryType(t); }
int getMaxinvest() { return settings().getMaxinvest(); }
int getHoechstalter() { return settings().getHoechstalter(); }
int getMindestalter() { return settings().getMindestalter(); }
int getKomm() { return settings().getKomm(); }
int getKumm() { return settings().getKumm(); }
int getSymAnzahl() { return settings().getSymAnzahl(); }
double getMarge() { return settings().getMarge(); }
double getMinumfang() { return settings().getMinumfang(); }
double getOverlap() { return settings().getOverlap(); }
double getReserve() { return settings().getReserve(); }
double getWaehrung() { return settings().getWaehrung(); }
double getLambda() { return settings().getLambda(); }
int getConsMdl() { return settings().getConsMdl(); }
int getCropgMdl() { return settings().getCropgMdl(); }
int getHydroMdl() { return settings().getHydroMdl(); }
int getLivstMdl() { return settings().getLivstMdl(); }
int getPermcMdl() { return settings().getPermcMdl(); }
int getLandmMdl() { return settings().getLandmMdl(); }
int getInputLt2() { return settings().getInputLt2(); }
int getSpeclMdl() { return settings().getSpeclMdl(); }
int getYieldMdl() { return settings().getYieldMdl(); }
int getSubvrMdl() { return settings().getSubvrMdl(); }
unsigned int getPolicyMdl() { return settings().getPolicyMdl(); }
int getWithIrrigation() { return settings().getWithIrrigation(); }
int getDemographyMdl() { return settings().getDemographyMdl(); }
int getDemographyFormat2() { return settings().getDemographyFormat2(); }
int getExoYieldexp() { return settings().getExoYieldexp(); }
double getPlotSize() { return settings().getPlotSize(); }
double getPlotEdgeLength() { return settings().getPlotEdgeLength(); }
double getDistCosts() { return settings().getDistCosts(); }
int getTypen() { return settings().getTypen(); }
int getNumberNru() { return settings().getNumberNru(); }
int getTypeNruAssign() { return settings().getTypeNruAssign(); }
int getNumUserDefinedLandscapeParameters() { return settings().getNumUserDefinedLandscapeParameters(); }
int getDbgInfos() { return settings().getDbgInfos(); }
int getNumberSpinUpRounds() { return settings().getNumberSpinUpRounds(); }
void setNumberSpinUpRounds(int n) { settings().setNumberSpinUpRounds(n); }
int getSpinUpActive() { return settings().getSpinUpActive(); }
void setSpinUpActive(int v) { settings().setSpinUpActive(v); }
int getDynamicsOffEquity() { return settings().getDynamicsOffEquity(); }
int getDynamicsOffHouseholds() { return settings().getDynamicsOffHouseholds(); }
int getDynamicsOffLivestock() { return settings().getDynamicsOffLivestock(); }
int getDynamicsOffAssets() { return settings().getDynamicsOffAssets(); }
int getDynamicsOffInvestment() { return settings().getDynamicsOffInvestment(); }
void setDynamicsOffInvestment(int v) { settings().setDynamicsOffInvestment(v); }
int getDelayOffInvestment() { return settings().getDelayOffInvestment(); }
void setDelayOffInvestment(int v) { settings().setDelayOffInvestment(v); }
int getDynamicsOffSoilProcesses() { return settings().getDynamicsOffSoilProcesses(); }
int getDynamicsOffInflows() { return settings().getDynamicsOffInflows(); }
void setDynamicsOffInflows(int v) { settings().setDynamicsOffInflows(v); }
double getMinObjv() { return settings().getMinObjv(); }
bool getSaveAllMilps() { return settings().getSaveAllMilps(); }
bool isMilpToSave(int id) { return settings().isMilpToSave(id); }
int getNumBlacklistAgentF() { return settings().getNumBlacklistAgentF(); }
bool isBlacklistedAgentF(int id) { return settings().isBlacklistedAgentF(id); }
int getNumWhitelistAgentF() { return settings().getNumWhitelistAgentF(); }
bool isWhitelistedAgentF(int id) { return settings().isWhitelistedAgentF(id); }
double getLpUpperBound() { return settings().getLpUpperBound(); }
int getRoundingDigits() { return settings().getRoundingDigits(); }
double getPrecisionFixedColumns() { return settings().getPrecisionFixedColumns(); }
int getSaveCouplingMaps() { return settings().getSaveCouplingMaps(); }
bool getExportNonZeroOnly() { return settings().getExportNonZeroOnly(); }
int getNumYears() { return settings().getNumYears(); }
int getSeed() { return settings().getSeed(); }
int getResetLastYear() { return settings().getResetLastYear(); }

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
const char* getEvapotranspirationFileOverride() {
    return settings().getEvapotranspirationFileOverride().c_str();
}
const char* getCanalModelFile() { return settings().getCanalModelFile().c_str(); }
const char* getLearningFile() { return settings().getLearningFile().c_str(); }
const char* getInactiveSectorsFile() { return settings().getInactiveSectorsFile().c_str(); }

bool getSpatialOn() { return settings().getSpatialOn(); }
void setSpatialOn(bool v) { settings().setSpatialOn(v); }
bool getSpatiallyAllocateOn() { return settings().getSpatiallyAllocateOn(); }
void setSpatiallyAllocateOn(bool v) { settings().setSpatiallyAllocateOn(v); }
int getCouplingOn() { return settings().getCouplingOn(); }
void setCouplingOn(int v) { settings().setCouplingOn(v); }
bool getExchangeMapsByFile() { return settings().getExchangeMapsByFile(); }
void setExchangeMapsByFile(bool v) { settings().setExchangeMapsByFile(v); }
void clearExchangeMapsByFile() { settings().clearExchangeMapsByFile(); }

int getCanalModelType() { return settings().getCanalModelType(); }
double getCanalBetaShare() { return settings().getCanalBetaShare(); }
double getCanalLossFactor() { return settings().getCanalLossFactor(); }
double getCanalDistributionLambda() { return settings().getCanalDistributionLambda(); }
double getSurplusWaterFactor() { return settings().getSurplusWaterFactor(); }

bool getTestFlag(int n) { return settings().getTestFlag(n); }
bool testFlag(int n) { return settings().getTestFlag(n); }
void setTestFlag(int n) { settings().setTestFlag(n); }
void unsetTestFlag(int n) { settings().unsetTestFlag(n); }

bool getSpatialExportFlag(int n) { return settings().getSpatialExportFlag(n); }
void setSpatialExportFlag(int n) { settings().SpatialExport_setTrue(n); }
int getNumSpatialExportFlags() { return settings().getNumSpatialExportFlags(); }
void printActiveSpatialExportFlags() { settings().printActiveSpatialExportFlags(); }

void pauseAtCheckpoint(int checkpoint) { settings().pauseAtCheckpoint(checkpoint); }
void waitAtCheckpoint() { settings().pauseAtCheckpoint(-1); }


std::string getContentName(int contentId) { return settings().getContentName(contentId); }
std::string getContentNameCopy(int contentId) { return settings().getContentNameOf(contentId); }
std::string getContentNameCopy2(int contentId) { return settings().getContentNameOf2(contentId); }
std::string fullTevraFilename(int fileType, int content, int i1, int i2, int i3, int i4, int i5,
                              int i6) {
    return settings().getFullTevraFilename(fileType, content, i1, i2, i3, i4, i5, i6);
}
std::string getTdtConfigFilename(int a, int b) { return settings().getTdtConfigFilename(a, b); }

bool isMasterProcess() { return true; }
