// The run's settings: command line, basic-data file, auxiliary files,
// directories, test and export flags, solver tuning. One instance per run,
// owned by the run context and reached through theSettings and the free
// accessors at the end of this header.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/FileHandle.h"
#include "base/RunContext.h"
#include "base/RunNames.h"
#include "base/SpatialExports.h"
#include "base/TestFlags.h"

// One solver-mode record of the tuning block. Seven exist (modes 0 to 6);
// only mode 4 is filled from the basic-data file. The record owns its
// solving log and closes it when it ends.
struct OslModeSettings {
    std::string logFileName;
    FileHandle logFile;
    std::int64_t startTicks = -1;
    bool changed = false;
    bool logging = false;
    int limit1 = 9999999;
    int limit2 = 9999999;
    int maxAttempts = 2;               // M4_ATTEMPTS
    int lpPresolve = 1;                // M4_LP_PRESOLVE
    int lpPresolveOnFail = 1;          // M4_LP_PRESOLVE_ONFAIL
    int scale = 1;                     // M4_SCALE
    int scaleOnFail = 1;               // M4_SCALE_ONFAIL
    int crash = 1;                     // M4_CRASH
    int crashOnFail = 1;               // M4_CRASH_ONFAIL
    int crashMode = 1;                 // M4_CRASHMODE
    int intPresolve = 2;               // M4_I_PRESOLVE
    int intPresolveOnFail = 1;         // M4_I_PRESOLVE_ONFAIL
    int intStrategy = 1;               // M4_I_STRATEGY
    int heuristicPasses = 1;           // M4_I_HEURPASS
    int intThreshold = -1;             // M4_ITHRESH
    int nodeThreshold = -1;            // M4_NTHRESH
    int solutionThreshold = -1;        // M4_STHRESH
    double acceptDiff = 0.0;           // M4_I_ACCEPT_DIFF
    double acceptRelDiff = 0.0;        // M4_I_ACCEPT_RELDIFF
    int continueOnFail = 1;            // M4_CONT_ONFAIL
    int mode3OnFail = 0;               // M4_MODE3_ONFAIL
    int intPresolveAddRows = 0;        // M4_I_PRE_ADDROWS

    // Opens "<prefix>solving.log" (the prefix holds the output directory and
    // the simulation name) and writes
    // its header; false (and logging off) when it cannot be created.
    bool openSolvingLog(const std::string& prefix);
    bool isLogging() const { return logging; }
    void flushLog();
    void startClock();
    void resetClock() { startTicks = -1; }
    double elapsedTicks() const;
    void logSolvingAttempt(int firstId, int milpId, int attempt, const char* message, int returnCode,
                           double objectiveValue, double bestEstimate, double bestPossible,
                           int solutionState, int iterations, int nodes, int solutions);
    void print() const;
};

// Sizes of the settings' fixed tables.
constexpr int kNumTestFlags = 100;
constexpr int kNumSpatialExportFlags = 105;
constexpr int kNumOslModes = 7;
constexpr int kNumIrrigationFactorTypes = 7;

// Directories and names of the run: the scenario name, the main directories
// and those derived from them, and the file names that options may set.
struct DirectoriesAndNames {
    std::string simulationName = "_";
    std::string inputDirectory = "./";
    std::string outputDirectory = "./";
    std::string xmlDirectory = "./TdtConfig";
    std::string tempDirectory = "./";
    std::string inputDataDirectory = "./input";
    std::string runOutputDirectory = "./out";
    std::string gisDirectory;
    std::string gisFolder = "gis";
    std::string catchmentMapName = "CatchMap0";
    std::string soilContentName = "Soil";
    std::string outputNameInfix = "None";
    std::string marketFileOverride = "None";
    std::string precipitationFileOverride = "None";
    std::string evapotranspirationFileOverride = "None";
    std::string canalModelFile;
    std::string learningFile;
    std::string inactiveSectorsFile = "notAssigned";
    std::string dynamicsFile;
};

// The numbers of the MILP solving: largest coefficient, rounding digits,
// precision of fixed columns, solver sequence and the solver-mode records.
struct MilpNumbers {
    double lpUpperBound = 99999.0;
    int roundingDigits = 5;
    double precisionFixedColumns = 5e-7;
    int SLV_SEQUENCE = 4;
    int OSL_TUNE = 0;
    double MAX_TIME = 0.0;
    int MAX_ITER = 0;
    int MAX_NODE = 0;
    std::array<OslModeSettings, kNumOslModes> oslModes{};
};

// Test flags, spatial export flags and the list of MILPs saved for
// inspection (with their debug switch).
struct Diagnostics {
    std::array<int, kNumTestFlags> testFlags{};
    std::array<int, kNumSpatialExportFlags> spatialExportFlags{};
    int DBG_INFOS = 0;
    int NUM_MILPS = 0;
    std::vector<int> SAVE_MILP;
    bool saveAllMilps = false;
};

// The basic-data values, model switches and run options; basic-data values
// carry their file keys as names.
struct Switches {
    int roleInCoupling = 2;
    int NUM_SUBCATCH = -1;
    int NUM_SECTORS = -1;
    int NW_ANZAHL = -1;
    int SEG_ANZAHL = -1;
    int POP_ANZAHL = -1;
    int CLU_ANZAHL = -1;
    int MAXLOOP = -1;
    double SHARE_DEMAND_MET = -1.0;
    int sectorNoDataValue = -1;
    int PRODUCER_ORGANIZATION = -1;
    int NUM_MARKETS = -1;
    int numInflows = 0;
    int waterRightsLotteryType = -1;
    int MAXINVEST = -1;
    int HOECHSTALTER = -1;
    int MINDESTALTER = -1;
    int KOMM = -1;
    int KUMM = -1;
    double MARGE = -1.0;
    double MINUMFANG = -1.0;
    double OVERLAP = -1.0;
    double RESERVE = -1.0;
    int SYM_ANZAHL = -1;
    double WAEHRUNG = -1.0;
    double LAMBDA = 0.5;
    int CONS_MDL = -1;
    int CROPG_MDL = 0;
    int HYDRO_MDL = 0;
    int LIVST_MDL = -1;
    int PERMC_MDL = -1;
    int LANDM_MDL = -1;
    int INPUT_LT2 = -1;
    int SPECL_MDL = -1;
    int YIELD_MDL = -1;
    int SUBVR_MDL = -1;
    unsigned int SPOLICY_MDL = 0;
    int WITH_IRRIGATION = 0;
    int demographyMdl = 0;
    int demographyFormat2 = 0;
    int EXO_YIELDEXP = 0;
    double PLOTSIZE = -1.0;
    double DIST_COSTS = -1.0;
    int TYPEN = 1;
    int NUMBER_NRU = 0;
    int TYPE_NRU_ASSIGN = 0;
    int NUMBER_USER_DEFINED_LANDSCAPE_PARAMETERS = 0;
    int NUMBER_SPIN_UP_ROUNDS = 0;
    int spinUpActive = 0;
    int DYNAMICS_OFF_EQUITY = 0;
    int DYNAMICS_OFF_HOUSEHOLDS = 0;
    int DYNAMICS_OFF_LIVESTOCK = 0;
    int DYNAMICS_OFF_ASSETS = 0;
    int DYNAMICS_OFF_INVESTMENT = 0;
    int DELAY_OFF_INVESTMENT = 0;
    int DYNAMICS_OFF_SOIL_PROCESSES = 0;
    int DYNAMICS_OFF_INFLOWS = 0;
    double MIN_OBJV = 0.0;
    int agentListsEnabled = 0;
    int NUM_BLACKLIST_AGENTF = 0;
    std::vector<int> BLACKLIST_AGENTF;
    int NUM_WHITELIST_AGENTF = 0;
    std::vector<int> WHITELIST_AGENTF;
    int saveCouplingMaps = 0;
    bool exportNonZeroOnly = false;
    bool SPATIAL_ON = true;
    bool SPATIALLY_ALLOCATE_ON = false;
    int couplingOn = 0;
    int seed = -2502;
    int resetLastYear = -1;
    int numYears = 999;
    int canalModelType = 0;
    double canalBetaShare = 0.0;
    double canalLossFactor = 1.0;
    double canalDistributionLambda = 1.0;
    bool exchangeMapsByFile = true;
    double surplusWaterFactor = 1.0;
};

// The learning parameters (lambdas), empty until they are initialised.
struct LearningParameters {
    std::vector<double> values;
};

// Irrigation factors by factor type 0 to 6 with the conversion ids they come
// from. They hold the default conversions from construction on (type 4 has
// none: conversion id 0, the catalogue's "unknown", -1).
struct IrrigationFactorSlots {
    std::array<double, kNumIrrigationFactorTypes> factors{
        8.64, 1000.0, 0.003858024691358025, 1.0, -1.0, 0.03333333333333333, 0.03333333333333333};
    std::array<int, kNumIrrigationFactorTypes> conversionIds{4, 5, 11, 1, 0, 12, 12};
};

// The run's settings: the records above with the getters and setters of
// their values and the operations on them.
class SettingsHandler {
public:
    static constexpr int NUM_TEST_FLAGS = kNumTestFlags;
    static constexpr int NUM_SPATIAL_EXPORT_FLAGS = kNumSpatialExportFlags;
    static constexpr int NUM_OSL_MODES = kNumOslModes;
    static constexpr int NUM_IRRIGATION_FACTOR_TYPES = kNumIrrigationFactorTypes;
    static constexpr int MAX_CATCHMENTS = 10;
    static constexpr int MAX_SECTORS_PER_CATCHMENT = 749;

    SettingsHandler();

    // --- the records, for units that take them at construction ---
    const DirectoriesAndNames& directoriesAndNames() const { return dirNames; }
    const Switches& switches() const { return switchValues; }
    const MilpNumbers& milpNumberRecord() const { return milpNumbers; }
    const Diagnostics& diagnostics() const { return diag; }

    // --- counts and values kept by readers ---
    int getRoleInCoupling() const { return switchValues.roleInCoupling; }
    void setRoleInCoupling(int couplingType);  // coupling-files module

    int getNumSubcatch() const { return switchValues.NUM_SUBCATCH; }
    int getNumSectors() const { return switchValues.NUM_SECTORS; }
    int getNwAnzahl() const { return switchValues.NW_ANZAHL; }
    int getSegAnzahl() const { return switchValues.SEG_ANZAHL; }
    int getPopAnzahl() const { return switchValues.POP_ANZAHL; }
    int getCluAnzahl() const { return switchValues.CLU_ANZAHL; }
    int getMaxloop() const { return switchValues.MAXLOOP; }
    void setMaxloop(int v) { switchValues.MAXLOOP = v; }
    double getShareDemandMet() const { return switchValues.SHARE_DEMAND_MET; }
    void setShareDemandMet(double v) { switchValues.SHARE_DEMAND_MET = v; }
    int getNoDataValue() const { return switchValues.sectorNoDataValue; }
    int getProducerOrganization() const { return switchValues.PRODUCER_ORGANIZATION; }
    int getNumMarkets() const { return switchValues.NUM_MARKETS; }
    void setNumMarkets(int v) { switchValues.NUM_MARKETS = v; }
    int getNumInflows() const { return switchValues.numInflows; }
    void setNumInflows(int n) { switchValues.numInflows = n; }
    int getWaterRightsLotteryType() const { return switchValues.waterRightsLotteryType; }
    void setWaterRightsLotteryType(int t) { switchValues.waterRightsLotteryType = t; }

    int getMaxinvest() const { return switchValues.MAXINVEST; }
    int getHoechstalter() const { return switchValues.HOECHSTALTER; }
    int getMindestalter() const { return switchValues.MINDESTALTER; }
    int getKomm() const { return switchValues.KOMM; }
    int getKumm() const { return switchValues.KUMM; }
    double getMarge() const { return switchValues.MARGE; }
    double getMinumfang() const { return switchValues.MINUMFANG; }
    double getOverlap() const { return switchValues.OVERLAP; }
    double getReserve() const { return switchValues.RESERVE; }
    int getSymAnzahl() const { return switchValues.SYM_ANZAHL; }
    double getWaehrung() const { return switchValues.WAEHRUNG; }
    double getLambda() const { return switchValues.LAMBDA; }

    // --- model switches ---
    int getConsMdl() const { return switchValues.CONS_MDL; }
    int getCropgMdl() const { return switchValues.CROPG_MDL; }
    void setCropgMdl(int v) { switchValues.CROPG_MDL = v; }
    int getHydroMdl() const { return switchValues.HYDRO_MDL; }
    void setHydroMdl(int v) { switchValues.HYDRO_MDL = v; }
    // Switches the MILP input files depend on, settable without a basic-data
    // file (templates built by tests and benchmarks).
    void setConsMdl(int v) { switchValues.CONS_MDL = v; }
    void setPermcMdl(int v) { switchValues.PERMC_MDL = v; }
    void setLandmMdl(int v) { switchValues.LANDM_MDL = v; }
    void setSpeclMdl(int v) { switchValues.SPECL_MDL = v; }
    void setYieldMdl(int v) { switchValues.YIELD_MDL = v; }
    void setWithIrrigation(int v) { switchValues.WITH_IRRIGATION = v; }
    void setTypen(int v) { switchValues.TYPEN = v; }
    void setNumberNru(int v) { switchValues.NUMBER_NRU = v; }
    void setNumUserDefinedLandscapeParameters(int v) {
        switchValues.NUMBER_USER_DEFINED_LANDSCAPE_PARAMETERS = v;
    }
    void setProducerOrganization(int v) { switchValues.PRODUCER_ORGANIZATION = v; }
    void setNwAnzahl(int v) { switchValues.NW_ANZAHL = v; }
    void setDynamicsOffAssets(int v) { switchValues.DYNAMICS_OFF_ASSETS = v; }
    void setDbgInfos(int v) { diag.DBG_INFOS = v; }
    int getLivstMdl() const { return switchValues.LIVST_MDL; }
    int getPermcMdl() const { return switchValues.PERMC_MDL; }
    int getLandmMdl() const { return switchValues.LANDM_MDL; }
    int getInputLt2() const { return switchValues.INPUT_LT2; }
    void setInputLt2(int v) { switchValues.INPUT_LT2 = v; }
    int getSpeclMdl() const { return switchValues.SPECL_MDL; }
    int getYieldMdl() const { return switchValues.YIELD_MDL; }
    int getSubvrMdl() const { return switchValues.SUBVR_MDL; }
    void setSubvrMdl(int v) { switchValues.SUBVR_MDL = v; }
    unsigned int getPolicyMdl() const { return switchValues.SPOLICY_MDL; }
    int getWithIrrigation() const { return switchValues.WITH_IRRIGATION; }
    int getDemographyMdl() const { return switchValues.demographyMdl; }
    void setDemographyMdl(int v) { switchValues.demographyMdl = v; }
    void setPolicyMdl(unsigned int v) { switchValues.SPOLICY_MDL = v; }
    void setLivstMdl(int v) { switchValues.LIVST_MDL = v; }
    int getDemographyFormat2() const { return switchValues.demographyFormat2; }
    int getExoYieldexp() const { return switchValues.EXO_YIELDEXP; }

    // --- landscape values ---
    double getPlotSize() const { return switchValues.PLOTSIZE; }
    void setPlotSize(double v) { switchValues.PLOTSIZE = v; }
    double getPlotEdgeLength() const;
    double getDistCosts() const { return switchValues.DIST_COSTS; }
    int getTypen() const { return switchValues.TYPEN; }
    int getNumberNru() const { return switchValues.NUMBER_NRU; }
    int getTypeNruAssign() const { return switchValues.TYPE_NRU_ASSIGN; }
    void setTypeNruAssign(int v) { switchValues.TYPE_NRU_ASSIGN = v; }
    void setDistCosts(double v) { switchValues.DIST_COSTS = v; }
    int getNumUserDefinedLandscapeParameters() const {
        return switchValues.NUMBER_USER_DEFINED_LANDSCAPE_PARAMETERS;
    }

    // --- dynamics block ---
    int getDbgInfos() const { return diag.DBG_INFOS; }
    int getNumberSpinUpRounds() const { return switchValues.NUMBER_SPIN_UP_ROUNDS; }
    void setNumberSpinUpRounds(int n) { switchValues.NUMBER_SPIN_UP_ROUNDS = n; }
    int getSpinUpActive() const { return switchValues.spinUpActive; }
    void setSpinUpActive(int v) { switchValues.spinUpActive = v; }
    int getDynamicsOffEquity() const { return switchValues.DYNAMICS_OFF_EQUITY; }
    int getDynamicsOffHouseholds() const { return switchValues.DYNAMICS_OFF_HOUSEHOLDS; }
    int getDynamicsOffLivestock() const { return switchValues.DYNAMICS_OFF_LIVESTOCK; }
    int getDynamicsOffAssets() const { return switchValues.DYNAMICS_OFF_ASSETS; }
    int getDynamicsOffInvestment() const { return switchValues.DYNAMICS_OFF_INVESTMENT; }
    void setDynamicsOffInvestment(int v) { switchValues.DYNAMICS_OFF_INVESTMENT = v; }
    void setDynamicsOffEquity(int v) { switchValues.DYNAMICS_OFF_EQUITY = v; }
    void setDynamicsOffHouseholds(int v) { switchValues.DYNAMICS_OFF_HOUSEHOLDS = v; }
    void setDynamicsOffLivestock(int v) { switchValues.DYNAMICS_OFF_LIVESTOCK = v; }
    int getDelayOffInvestment() const { return switchValues.DELAY_OFF_INVESTMENT; }
    void setDelayOffInvestment(int v) { switchValues.DELAY_OFF_INVESTMENT = v; }
    int getDynamicsOffSoilProcesses() const { return switchValues.DYNAMICS_OFF_SOIL_PROCESSES; }
    int getDynamicsOffInflows() const { return switchValues.DYNAMICS_OFF_INFLOWS; }
    void setDynamicsOffInflows(int v) { switchValues.DYNAMICS_OFF_INFLOWS = v; }
    double getMinObjv() const { return switchValues.MIN_OBJV; }

    // --- MILP save list ---
    bool getSaveAllMilps() const { return diag.saveAllMilps; }
    void setSaveAllMilps(bool v) { diag.saveAllMilps = v; }
    bool isMilpToSave(int id) const;
    bool isMilpInSaveList(int id) const;

    // --- farm-agent lists (option -b) ---
    void setAgentListsEnabled(int v) { switchValues.agentListsEnabled = v; }
    int getAgentListsEnabled() const { return switchValues.agentListsEnabled; }
    int getNumBlacklistAgentF() const { return switchValues.NUM_BLACKLIST_AGENTF; }
    bool isBlacklistedAgentF(int id) const;
    int getNumWhitelistAgentF() const { return switchValues.NUM_WHITELIST_AGENTF; }
    bool isWhitelistedAgentF(int id) const;

    // --- solver tuning block ---
    int getSolveSequence() const { return milpNumbers.SLV_SEQUENCE; }
    OslModeSettings& getOslModeSettings(int mode);
    void setOslModeLimit1(int mode, int value);
    void setOslModeLimit2(int mode, int value);
    bool isOslModeChanged(int mode) const;

    // --- MILP numbers ---
    double getLpUpperBound() const { return milpNumbers.lpUpperBound; }
    void setLpUpperBound(double v) { milpNumbers.lpUpperBound = v; }
    int getRoundingDigits() const { return milpNumbers.roundingDigits; }
    void setRoundingDigits(int d) { milpNumbers.roundingDigits = d; }
    double getPrecisionFixedColumns() const { return milpNumbers.precisionFixedColumns; }
    void setPrecisionFixedColumns(double v) { milpNumbers.precisionFixedColumns = v; }

    // --- output switches ---
    int getSaveCouplingMaps() const { return switchValues.saveCouplingMaps; }
    void setSaveCouplingMaps(int v) { switchValues.saveCouplingMaps = v; }
    bool getExportNonZeroOnly() const { return switchValues.exportNonZeroOnly; }
    void setExportNonZeroOnly(bool v) { switchValues.exportNonZeroOnly = v; }

    // --- run length and random numbers ---
    int getNumYears() const { return switchValues.numYears; }
    void setNumYears(int n) { switchValues.numYears = n; }
    int getSeed() const { return switchValues.seed; }
    void setSeed(int s);  // random-number module
    int getResetLastYear() const { return switchValues.resetLastYear; }

    // --- scenario and directories ---
    const std::string& getSimulationName() const { return dirNames.simulationName; }
    void setSimulationName(const std::string& s) { dirNames.simulationName = s; }
    const std::string& getInputDirectory() const { return dirNames.inputDirectory; }
    void setInputDirectory(const std::string& d);
    const std::string& getOutputDirectory() const { return dirNames.outputDirectory; }
    void setOutputDirectory(const std::string& d);
    const std::string& getXmlDirectory() const { return dirNames.xmlDirectory; }
    void setXmlDirectory(const std::string& d) { dirNames.xmlDirectory = d; }
    const std::string& getTempDirectory() const { return dirNames.tempDirectory; }
    void setTempDirectory(const std::string& d) { dirNames.tempDirectory = d; }
    const std::string& getInputDataDirectory() const { return dirNames.inputDataDirectory; }
    void setInputDataDirectory(const std::string& d) { dirNames.inputDataDirectory = d; }
    const std::string& getRunOutputDirectory() const { return dirNames.runOutputDirectory; }
    void setRunOutputDirectory(const std::string& d) { dirNames.runOutputDirectory = d; }
    const std::string& getGisDirectory() const { return dirNames.gisDirectory; }
    void setGisDirectory(const std::string& d) { dirNames.gisDirectory = d; }
    const std::string& getGisFolder() const { return dirNames.gisFolder; }
    void setGisFolder(const std::string& d) { dirNames.gisFolder = d; }
    const std::string& getCatchmentMapName() const { return dirNames.catchmentMapName; }
    const std::string& getSoilContentName() const { return dirNames.soilContentName; }
    void setSoilContentName(const std::string& s) { dirNames.soilContentName = s; }
    // Short names of the three main directories (the input and output
    // setters derive the dependent directories).
    const std::string& getINDIR() const { return dirNames.inputDirectory; }
    const std::string& getOUTDIR() const { return dirNames.outputDirectory; }
    const std::string& getXMLDIR() const { return dirNames.xmlDirectory; }
    void setINDIR(const std::string& d) { setInputDirectory(d); }
    void setOUTDIR(const std::string& d) { setOutputDirectory(d); }
    void setXMLDIR(const std::string& d) { setXmlDirectory(d); }

    // --- file-name options ---
    const std::string& getOutputNameInfix() const { return dirNames.outputNameInfix; }
    void setOutputNameInfix(const std::string& s) { dirNames.outputNameInfix = s; }
    const std::string& getMarketFileOverride() const { return dirNames.marketFileOverride; }
    void setMarketFileOverride(const std::string& s) { dirNames.marketFileOverride = s; }
    const std::string& getPrecipitationFileOverride() const { return dirNames.precipitationFileOverride; }
    void setPrecipitationFileOverride(const std::string& s) { dirNames.precipitationFileOverride = s; }
    const std::string& getEvapotranspirationFileOverride() const {
        return dirNames.evapotranspirationFileOverride;
    }
    void setEvapotranspirationFileOverride(const std::string& s) {
        dirNames.evapotranspirationFileOverride = s;
    }
    const std::string& getCanalModelFile() const { return dirNames.canalModelFile; }
    void setCanalModelFile(const std::string& s) { dirNames.canalModelFile = s; }
    const std::string& getLearningFile() const { return dirNames.learningFile; }
    void setLearningFile(const std::string& s) { dirNames.learningFile = s; }
    const std::string& getInactiveSectorsFile() const { return dirNames.inactiveSectorsFile; }
    void setInactiveSectorsFile(const std::string& s) { dirNames.inactiveSectorsFile = s; }
    const std::string& getDynamicsFile() const { return dirNames.dynamicsFile; }
    void setDynamicsFile(const std::string& s) { dirNames.dynamicsFile = s; }

    // --- coupling ---
    bool getSpatialOn() const { return switchValues.SPATIAL_ON; }
    void setSpatialOn(bool v) { switchValues.SPATIAL_ON = v; }
    bool getSpatiallyAllocateOn() const { return switchValues.SPATIALLY_ALLOCATE_ON; }
    void setSpatiallyAllocateOn(bool v) { switchValues.SPATIALLY_ALLOCATE_ON = v; }
    int getCouplingOn() const { return switchValues.couplingOn; }
    void setCouplingOn(int v) { switchValues.couplingOn = v; }
    bool getExchangeMapsByFile() const { return switchValues.exchangeMapsByFile; }
    void setExchangeMapsByFile(bool v) { switchValues.exchangeMapsByFile = v; }
    void clearExchangeMapsByFile() { switchValues.exchangeMapsByFile = false; }

    // --- canal model ---
    int getCanalModelType() const { return switchValues.canalModelType; }
    double getCanalBetaShare() const { return switchValues.canalBetaShare; }
    void setCanalBetaShare(double v) { switchValues.canalBetaShare = v; }
    double getCanalLossFactor() const { return switchValues.canalLossFactor; }
    void setCanalLossFactor(double v) { switchValues.canalLossFactor = v; }
    double getCanalDistributionLambda() const { return switchValues.canalDistributionLambda; }
    void setCanalDistributionLambda(double v) { switchValues.canalDistributionLambda = v; }
    double getSurplusWaterFactor() const { return switchValues.surplusWaterFactor; }
    void setSurplusWaterFactor(double v) { switchValues.surplusWaterFactor = v; }

    // --- test flags (0 to 99); other numbers are a fatal error ---
    bool getTestFlag(int n) const;
    void setTestFlag(int n);
    void unsetTestFlag(int n);
    bool getTestFlag(TestFlag flag) const { return getTestFlag(testFlagNumber(flag)); }
    void setTestFlag(TestFlag flag) { setTestFlag(testFlagNumber(flag)); }
    void unsetTestFlag(TestFlag flag) { unsetTestFlag(testFlagNumber(flag)); }
    int getNumTestFlags() const { return NUM_TEST_FLAGS; }

    // --- spatial export flags (0 to 104); other numbers are a fatal error ---
    bool getSpatialExportFlag(int n) const;
    void SpatialExport_setTrue(int n);
    void SpatialExport_setFalse(int n);
    bool getSpatialExportFlag(SpatialExport e) const { return getSpatialExportFlag(spatialExportNumber(e)); }
    void SpatialExport_setTrue(SpatialExport e) { SpatialExport_setTrue(spatialExportNumber(e)); }
    int getNumSpatialExportFlags() const { return NUM_SPATIAL_EXPORT_FLAGS; }
    void printActiveSpatialExportFlags() const;

    // --- checkpoints and calendar ---
    void pauseAtCheckpoint(int checkpoint) const;
    std::string getTestFilename(const std::string& stem, int n) const;

    // --- content names and file names (FileNames.cpp) ---
    std::string getContentName(int contentId) const;
    std::string getContentNameOf(int contentId) const { return getContentName(contentId); }
    std::string getContentNameOf2(int contentId) const { return getContentName(contentId); }
    std::string getFullTevraFilename(int fileType, int content, int i1, int i2, int i3, int i4,
                                     int i5, int i6) const;
    static std::string getGisLayerName(int layerType);
    static int getGisLayerTypeOfContent(int contentId);
    static int getContentOfGisLayerType(int layerType);
    std::string getTdtConfigFilename(int a, int b) const;
    std::string getCouplingConfigFilename(int role) const;
    static std::string getIrrigationMethodName(int id);
    static void printIrrigationMethods();

    // --- basic-data file (BasicData.cpp) ---
    void readBasicData();
    void writeBasicData(const std::string& path) const;

    // --- command line (defined with the command-line parser) ---
    void parseCommandLine(int argc, char** argv, int defaultsSet);
    void printUsage() const;
    void printTestFlagHelp() const;
    void printSpatialExportList() const;
    void printSpatialExportEntry(int n) const;
    bool isSpatialExportPossible(int n) const;
    bool isSpatialExportDefined(int n) const;
    bool isHydrologyGridExport(int n) const;
    bool isCropWaterExport(int n) const;
    bool isWasimExport(int n) const;

    // --- learning, canal-model and dynamics files (defined with their readers) ---
    void initLambdas(double lambda);
    double getLearningParameter(int index) const;
    void setLearningParameter(int index, double value);
    void readLearningFile();
    std::string printLearningParameters() const;
    void writeLearningParameters(const std::string& fileName) const;
    void setCANAL_MODEL(int type);
    void setDefaultCanalModel();
    void readCanalModelFile(const std::string& fileName);
    std::string printCanalModel() const;
    void readDynamicsFile(const std::string& fileName);
    void readDynamicsSwitches(std::FILE* file);
    std::string printDynamicsSwitches() const;
    void writeDynamicsSwitches(const std::string& fileName) const;

    // --- irrigation factors (defined with their reader) ---
    void setIRRIGFACTOR(int conversionId, int type);
    double IRRIGFACTOR(int type) const;
    int getIrrigationConversionID_fromConversionType(int type) const;
    std::string getIrrigationFactorDescription(int type) const;
    static double getConversionFactor(int conversionId);
    static std::string getConversionDescription(int conversionId);
    void setDefaultIrrigationFactors();
    void printIrrigationFactorHelp() const;
    void printIrrigationFactors() const;
    int readIrrigationFactors(const std::string& fileName);

private:
    // The settings' records; each value has one name, in its record.
    DirectoriesAndNames dirNames;
    Switches switchValues;
    MilpNumbers milpNumbers;
    Diagnostics diag;
    LearningParameters learning;
    IrrigationFactorSlots irrigation;
};

// The settings the run reads are the current run context's own, unless
// other settings are registered in their place through theSettings (nullptr:
// the context's own again). settings() answers them; without a run context
// the run stops with a message: no instance is ever made outside a context.
inline constexpr ContextRegistration<SettingsHandler, &RunContext::registeredSettings> theSettings{};
SettingsHandler& settings();
// The given context's own settings, made on first use.
SettingsHandler& ownSettings(RunContext& context);

// Free accessors; each forwards to settings().
int getRoleInCoupling();
void setRoleInCoupling(int couplingType);  // defined with the coupling-files module
int getNumSubcatch();
int getNumSectors();
int getNwAnzahl();
int getSegAnzahl();
int getPopAnzahl();
int getCluAnzahl();
int getMaxloop();
int getProducerOrganization();
int getNumMarkets();
double getShareDemandMet();
void setShareDemandMet(double v);
int getNoDataValue();
int getNumInflows();
void setNumInflows(int n);
int getWaterRightsLotteryType();
void setWaterRightsLotteryType(int t);
int getMaxinvest();
int getHoechstalter();
int getMindestalter();
int getKomm();
int getKumm();
int getSymAnzahl();
double getMarge();
double getMinumfang();
double getOverlap();
double getReserve();
double getWaehrung();
double getLambda();
int getConsMdl();
int getCropgMdl();
int getHydroMdl();
int getLivstMdl();
int getPermcMdl();
int getLandmMdl();
int getInputLt2();
int getSpeclMdl();
int getYieldMdl();
int getSubvrMdl();
unsigned int getPolicyMdl();
int getWithIrrigation();
int getDemographyMdl();
int getDemographyFormat2();
int getExoYieldexp();
double getPlotSize();
double getPlotEdgeLength();
double getDistCosts();
int getTypen();
int getNumberNru();
int getTypeNruAssign();
int getNumUserDefinedLandscapeParameters();
int getDbgInfos();
int getNumberSpinUpRounds();
void setNumberSpinUpRounds(int n);
int getSpinUpActive();
void setSpinUpActive(int v);
int getDynamicsOffEquity();
int getDynamicsOffHouseholds();
int getDynamicsOffLivestock();
int getDynamicsOffAssets();
int getDynamicsOffInvestment();
void setDynamicsOffInvestment(int v);
int getDelayOffInvestment();
void setDelayOffInvestment(int v);
int getDynamicsOffSoilProcesses();
int getDynamicsOffInflows();
void setDynamicsOffInflows(int v);
double getMinObjv();
bool getSaveAllMilps();
bool isMilpToSave(int id);
int getNumBlacklistAgentF();
bool isBlacklistedAgentF(int id);
int getNumWhitelistAgentF();
bool isWhitelistedAgentF(int id);
double getLpUpperBound();
int getRoundingDigits();
double getPrecisionFixedColumns();
int getSaveCouplingMaps();
bool getExportNonZeroOnly();
int getNumYears();
int getSeed();
int getResetLastYear();

// Directory and name texts; the pointers stay valid until the text changes.
const char* INDIR();
const char* OUTDIR();
const char* XMLDIR();
const char* getInputDataDirectory();
const char* getRunOutputDirectory();
const char* getGisFolder();
const char* getCatchmentMapName();
const char* getOutputNameInfix();
const char* getMarketFileOverride();
const char* getPrecipitationFileOverride();
const char* getEvapotranspirationFileOverride();
const char* getCanalModelFile();
const char* getLearningFile();
const char* getInactiveSectorsFile();
double getLearningParameter(int index);  // defined with the learning-file reader

bool getSpatialOn();
void setSpatialOn(bool v);
bool getSpatiallyAllocateOn();
void setSpatiallyAllocateOn(bool v);
int getCouplingOn();
void setCouplingOn(int v);
bool getExchangeMapsByFile();
void setExchangeMapsByFile(bool v);
void clearExchangeMapsByFile();

int getCanalModelType();
double getCanalBetaShare();
double getCanalLossFactor();
double getCanalDistributionLambda();
double getSurplusWaterFactor();

double getIrrigFactor(int type);  // defined with the irrigation factors

bool getTestFlag(int n);
bool testFlag(int n);  // the same query as getTestFlag
void setTestFlag(int n);
void unsetTestFlag(int n);
inline bool getTestFlag(TestFlag flag) { return getTestFlag(testFlagNumber(flag)); }
inline bool testFlag(TestFlag flag) { return testFlag(testFlagNumber(flag)); }
inline void setTestFlag(TestFlag flag) { setTestFlag(testFlagNumber(flag)); }
inline void unsetTestFlag(TestFlag flag) { unsetTestFlag(testFlagNumber(flag)); }

bool getSpatialExportFlag(int n);
void setSpatialExportFlag(int n);
inline bool getSpatialExportFlag(SpatialExport e) { return getSpatialExportFlag(spatialExportNumber(e)); }
inline void setSpatialExportFlag(SpatialExport e) { setSpatialExportFlag(spatialExportNumber(e)); }
int getNumSpatialExportFlags();
void printActiveSpatialExportFlags();

void pauseAtCheckpoint(int checkpoint);
void waitAtCheckpoint();


std::string getContentName(int contentId);
std::string getContentNameCopy(int contentId);
std::string getContentNameCopy2(int contentId);
std::string fullTevraFilename(int fileType, int content, int i1, int i2, int i3, int i4, int i5,
                              int i6);
std::string getTdtConfigFilename(int a, int b);

bool isMasterProcess();

// Free forms of the command-line queries (defined with the command-line parser).
void printSpatialExportList();
bool isSpatialExportPossible(int n);
bool isSpatialExportDefined(int n);
bool isHydrologyGridExport(int n);
bool isCropWaterExport(int n);
bool isWasimExport(int n);
