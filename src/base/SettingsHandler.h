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
#include "base/SettingsTable.h"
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
    // The values of the tuning block (for mode 4, from the basic-data file).
#define TEVRA_MODE4_FIELD(type, field, initial, key) type field = initial;
    TEVRA_MODE4_SETTINGS(TEVRA_MODE4_FIELD)
#undef TEVRA_MODE4_FIELD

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
                           double objectiveValue, double bestEstimate, double bestPossible, int solutionState,
                           int iterations, int nodes, int solutions);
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

// The solver-mode records of the tuning block.
struct MilpNumbers {
    std::array<OslModeSettings, kNumOslModes> oslModes{};
};

// Test flags, spatial export flags and the list of MILPs saved for
// inspection.
struct Diagnostics {
    std::array<int, kNumTestFlags> testFlags{};
    std::array<int, kNumSpatialExportFlags> spatialExportFlags{};
    std::vector<int> SAVE_MILP;
};

// Every scalar value of the settings table (SettingsTable.h), with its
// default, and the farm-agent lists that the basic-data file may carry.
struct Switches {
#define TEVRA_SETTING_FIELD(type, field, name, initial, ...) type field = initial;
    TEVRA_SETTINGS(TEVRA_SETTING_FIELD, TEVRA_SETTING_FIELD)
#undef TEVRA_SETTING_FIELD
    std::vector<int> BLACKLIST_AGENTF;
    std::vector<int> WHITELIST_AGENTF;
    // Where the basic-data file gave PLOTSIZE (its where-line, empty before
    // the file is read), for the set-up checks that compare it with a map.
    std::string plotSizePlace;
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

// The accessors the table's access column asks for (see SettingsTable.h).
#define TEVRA_GETTER_METHOD(type, field, name) \
    type get##name() const { return switchValues.field; }
#define TEVRA_SETTER_METHOD(type, field, name) \
    void set##name(type value) { switchValues.field = value; }
#define TEVRA_METHODS_Get(type, field, name) TEVRA_GETTER_METHOD(type, field, name)
#define TEVRA_METHODS_GetSet(type, field, name) \
    TEVRA_GETTER_METHOD(type, field, name) TEVRA_SETTER_METHOD(type, field, name)
#define TEVRA_METHODS_GetSetFree(type, field, name) TEVRA_METHODS_GetSet(type, field, name)
#define TEVRA_METHODS_Member(type, field, name) TEVRA_GETTER_METHOD(type, field, name)
#define TEVRA_METHODS_MemberSet(type, field, name) TEVRA_METHODS_GetSet(type, field, name)
#define TEVRA_METHODS_Hidden(type, field, name)
#define TEVRA_FREE_Get(type, field, name) type get##name();
#define TEVRA_FREE_GetSet(type, field, name) TEVRA_FREE_Get(type, field, name)
#define TEVRA_FREE_GetSetFree(type, field, name) TEVRA_FREE_Get(type, field, name) void set##name(type value);
#define TEVRA_FREE_Member(type, field, name)
#define TEVRA_FREE_MemberSet(type, field, name)
#define TEVRA_FREE_Hidden(type, field, name)

// The run's settings: the records above with the getters and setters of
// their values and the operations on them.
class SettingsHandler {
public:
    static constexpr int NUM_TEST_FLAGS = kNumTestFlags;
    static constexpr int NUM_SPATIAL_EXPORT_FLAGS = kNumSpatialExportFlags;
    static constexpr int NUM_OSL_MODES = kNumOslModes;
    static constexpr int NUM_IRRIGATION_FACTOR_TYPES = kNumIrrigationFactorTypes;
    static constexpr int MAX_CATCHMENTS = SettingsLimits::maxCatchments;
    static constexpr int MAX_SECTORS_PER_CATCHMENT = SettingsLimits::maxSectorsPerCatchment;

    SettingsHandler();

    // --- the records, for units that take them at construction ---
    const DirectoriesAndNames& directoriesAndNames() const { return dirNames; }
    const Switches& switches() const { return switchValues; }
    const MilpNumbers& milpNumberRecord() const { return milpNumbers; }
    const Diagnostics& diagnostics() const { return diag; }

    // --- the values of the settings table (SettingsTable.h): getName
    // and, where the table says so, setName ---
#define TEVRA_SETTING_METHODS(type, field, name, initial, access, ...) TEVRA_METHODS_##access(type, field, name)
    TEVRA_SETTINGS(TEVRA_SETTING_METHODS, TEVRA_SETTING_METHODS)
#undef TEVRA_SETTING_METHODS

    // --- what the table's accessors do not cover ---
    void setRoleInCoupling(int couplingType);  // coupling-files module
    double getPlotEdgeLength() const;
    // Where PLOTSIZE was read: "In <basic-data file>, line N, at ..." (the
    // file alone while it has not been read).
    std::string getPlotSizePlace() const;
    bool isMilpToSave(int id) const;
    bool isMilpInSaveList(int id) const;
    bool isBlacklistedAgentF(int id) const;
    bool isWhitelistedAgentF(int id) const;
    OslModeSettings& getOslModeSettings(int mode);
    void setOslModeLimit1(int mode, int value);
    void setOslModeLimit2(int mode, int value);
    bool isOslModeChanged(int mode) const;
    void setSeed(int s);  // random-number module
    void clearExchangeMapsByFile() { switchValues.exchangeMapsByFile = false; }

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
    const std::string& getEvapotranspirationFileOverride() const { return dirNames.evapotranspirationFileOverride; }
    void setEvapotranspirationFileOverride(const std::string& s) { dirNames.evapotranspirationFileOverride = s; }
    const std::string& getCanalModelFile() const { return dirNames.canalModelFile; }
    void setCanalModelFile(const std::string& s) { dirNames.canalModelFile = s; }
    const std::string& getLearningFile() const { return dirNames.learningFile; }
    void setLearningFile(const std::string& s) { dirNames.learningFile = s; }
    const std::string& getInactiveSectorsFile() const { return dirNames.inactiveSectorsFile; }
    void setInactiveSectorsFile(const std::string& s) { dirNames.inactiveSectorsFile = s; }
    const std::string& getDynamicsFile() const { return dirNames.dynamicsFile; }
    void setDynamicsFile(const std::string& s) { dirNames.dynamicsFile = s; }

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
    std::string getFullTevraFilename(int fileType, int content, int i1, int i2, int i3, int i4, int i5, int i6) const;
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

    // --- command line (defined with the command-line parser, app/) ---
    void parseCommandLine(int argc, char** argv, int defaultsSet);
    void printUsage() const;
    // --- the -T help; the spatial exports' list (FileNames.cpp, with the
    // content names) and kinds ---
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

// The settings the run reads are the current run context's own; a test that
// wants other settings makes its own context. theSettings and settings()
// answer them; without a run context settings() stops the run with a message
// and theSettings is null: no instance is ever made outside a context.
class CurrentSettings {
public:
    SettingsHandler* get() const;
    operator SettingsHandler*() const { return get(); }
    SettingsHandler* operator->() const { return get(); }
    SettingsHandler& operator*() const { return *get(); }
};
inline constexpr CurrentSettings theSettings{};
SettingsHandler& settings();
// The given context's own settings, made on first use.
SettingsHandler& ownSettings(RunContext& context);

// Free accessors; each forwards to settings(). The table's values have the
// free forms its access column asks for (Get, GetSet: getName; GetSetFree:
// setName as well).
#define TEVRA_SETTING_FREE(type, field, name, initial, access, ...) TEVRA_FREE_##access(type, field, name)
TEVRA_SETTINGS(TEVRA_SETTING_FREE, TEVRA_SETTING_FREE)
#undef TEVRA_SETTING_FREE
void setRoleInCoupling(int couplingType);  // defined with the coupling-files module
double getPlotEdgeLength();
bool isMilpToSave(int id);
bool isBlacklistedAgentF(int id);
bool isWhitelistedAgentF(int id);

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

void clearExchangeMapsByFile();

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
std::string fullTevraFilename(int fileType, int content, int i1, int i2, int i3, int i4, int i5, int i6);
std::string getTdtConfigFilename(int a, int b);
// The region file of the run (the coupling variant under its test flag): the
// sectors of every catchment, in their order. Its reader and every message
// that points to it take the name from here.
std::string regionFileName(const SettingsHandler& runSettings);

bool isMasterProcess();

// Free forms of the spatial exports' list and kinds.
void printSpatialExportList();
bool isSpatialExportPossible(int n);
bool isSpatialExportDefined(int n);
bool isHydrologyGridExport(int n);
bool isCropWaterExport(int n);
bool isWasimExport(int n);
