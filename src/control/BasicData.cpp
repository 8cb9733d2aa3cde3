// The basic-data file: the scenario's counts, model switches, landscape and
// agent parameters and the optional dynamics, farm-agent list and solver
// tuning blocks, read value by value in a fixed order, and its echo file.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

namespace {

const char* const kSeparator = "\n-------------------------------------------------------\n";

// Names in the working directory, one per line, in name order.
void listWorkingDirectory() {
    std::error_code ec;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) std::printf("%s\n", name.c_str());
}

void printWorkingDirectory() {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    std::printf("%s\n", ec ? "" : cwd.string().c_str());
}

// Counts that later code uses to index arrays of fixed size.
void checkCount(const char* key, int value, int limit, const char* meaning) {
    if (value < 0 || value > limit) {
        fail(
            "Error in basic data file\n%s[%d] out of range: the number of %s must lie between 0 and "
            "%d\n",
            key, value, meaning, limit);
    }
}

class BasicDataScanner {
public:
    explicit BasicDataScanner(std::FILE* file) : file_(file) {}

    int readInt(const char* label) { return scanCheckedInt(file_, label); }
    unsigned int readUnsigned(const char* label) { return scanCheckedUnsigned(file_, label); }
    double readDouble(const char* label) { return scanCheckedDouble(file_, label); }
    void readList(std::vector<int>& list, int count, const char* label) {
        for (int i = 0; i < count; ++i) list.push_back(readInt(label));
    }

private:
    std::FILE* file_;
};

}  // namespace

void SettingsHandler::readBasicData() {
    const std::string path = getFullTevraFilename(4, 1100, -1, -1, -1, -1, -1, -1);
    setNumVarsRead(0);
    if (getTestFlag(TestFlag::WriteInputsBack))
        std::printf(" Test1  --> :  Reading basic data from file: %s\n", path.c_str());
    if (getTestFlag(TestFlag::TraceRun) || getTestFlag(TestFlag::TraceInputReading))
        std::printf("  ---> Start reading basicData %s\n", path.c_str());

    if (!fileExists(path, true)) {
        std::printf("   --> Content: \n");
        listWorkingDirectory();
        std::printf("     --------------------------------------\n");
        std::printf("     CANNOT LOCATE FILE: %s\n", path.c_str());
        std::printf("     --> Check input directory  (Argument -I###)\n");
        std::printf("     --> Check model name  (Argument -N###)\n");
        std::printf("\n");
        std::printf("      --> Current directory: \n");
        printWorkingDirectory();
        exitOnUnopenedFile(path);
    }
    FileHandle file = openOrExit(path, "r");
    BasicDataScanner in(file.get());

    switchValues.NUM_SUBCATCH = in.readInt("NUM_SUBCATCH");
    checkCount("NUM_SUBCATCH", switchValues.NUM_SUBCATCH, MAX_CATCHMENTS, "catchments");
    switchValues.NUM_SECTORS = in.readInt("NUM_SECTORS");
    checkCount("NUM_SECTORS", switchValues.NUM_SECTORS, MAX_SECTORS_PER_CATCHMENT, "sectors per catchment");
    switchValues.NW_ANZAHL = in.readInt("NW_ANZAHL");
    switchValues.SEG_ANZAHL = in.readInt("SEG_ANZAHL");
    switchValues.POP_ANZAHL = in.readInt("POP_ANZAHL");
    switchValues.CLU_ANZAHL = in.readInt("CLU_ANZAHL");
    switchValues.MAXLOOP = in.readInt("MAXLOOP");
    switchValues.SHARE_DEMAND_MET = in.readDouble("SHARE_DEMAND_MET");
    switchValues.PRODUCER_ORGANIZATION = in.readInt("PRODUCER_ORGANIZATION");
    switchValues.NUM_MARKETS = in.readInt("NUM_MARKETS");
    switchValues.CONS_MDL = in.readInt("CONS_MDL");
    setCropgMdl(in.readInt("tmpInt"));
    setHydroMdl(in.readInt("HYDRO_MDL"));
    switchValues.LIVST_MDL = in.readInt("LIVST_MDL");
    switchValues.PERMC_MDL = in.readInt("PERMC_MDL");
    switchValues.LANDM_MDL = in.readInt("LANDM_MDL");
    switchValues.INPUT_LT2 = in.readInt("INPUT_LT2");
    switchValues.SPECL_MDL = in.readInt("SPECL_MDL");
    switchValues.YIELD_MDL = in.readInt("YIELD_MDL");
    switchValues.SUBVR_MDL = in.readInt("SUBVR_MDL");
    switchValues.SPOLICY_MDL = in.readUnsigned("POLICY_MDL");
    switchValues.WITH_IRRIGATION = in.readInt("IRRIGATION");

    if (switchValues.SPECL_MDL == 5 || switchValues.SPECL_MDL == 6) {
        const int demographyFormat = in.readInt("DEMOGRAPHY_FORMAT");
        switchValues.demographyMdl = demographyFormat & 1;
        switchValues.demographyFormat2 = demographyFormat & 2;
        switchValues.EXO_YIELDEXP = in.readInt("EXO_YIELDEXP");
    }

    // The advanced consumption model plans with actual yields.
    if (switchValues.CONS_MDL == 1 && switchValues.YIELD_MDL == 0) {
        switchValues.YIELD_MDL = 1;
        if (getTestFlag(TestFlag::WriteInputsBack) && isMasterProcess()) {
            setErrorMessage(
                "Info: Found advanced consumption model with inconsistent yield switch\nSolving LP "
                "with actual yields must be switched on; changed value accordingly\n");
            logMessage();
        }
    }

    if (getTestFlag(TestFlag::TraceInputReading)) {
        std::printf(" ---------------------------------------------\n");
        std::printf("     MODEL SWITCHES    \n\n");
        std::printf("     cons_mdl        : %d\n", switchValues.CONS_MDL);
        std::printf("     cropg_mdl       : %d\n", switchValues.CROPG_MDL);
        std::printf("     hydro_mdl       : %d\n", switchValues.HYDRO_MDL);
        std::printf("     livst_mdl       : %d\n", switchValues.LIVST_MDL);
        std::printf("     permc_mdl       : %d\n", switchValues.PERMC_MDL);
        std::printf("     input_lt2       : %d\n", switchValues.INPUT_LT2);
        std::printf("     specl_mdl       : %d\n", switchValues.SPECL_MDL);
        std::printf("     yield_mdl       : %d\n", switchValues.YIELD_MDL);
        std::printf("     subvr_mdl       : %d\n", switchValues.SUBVR_MDL);
        std::printf("     policy_mdl      : %u\n", switchValues.SPOLICY_MDL);
        std::printf("     irrigation      : %d\n", switchValues.WITH_IRRIGATION);
        std::printf("     demography_mdl      : %d\n", switchValues.demographyMdl);
        std::printf("     exo_yieldexp      \t: %d\n", switchValues.EXO_YIELDEXP);
        std::printf(" ---------------------------------------------\n\n");
        pauseAtCheckpoint(34);
    }

    switchValues.PLOTSIZE = in.readDouble("PLOTSIZE");
    // The area of a plot: every area, the plot edge and the grid check
    // derive from it.
    if (!(switchValues.PLOTSIZE > 0.0)) {
        fail("Error in basic data file %s\nPLOTSIZE[%g] out of range: the area of a plot in hectares must be above 0\n",
             path.c_str(), switchValues.PLOTSIZE);
    }
    switchValues.DIST_COSTS = in.readDouble("DIST_COSTS");
    switchValues.TYPEN = in.readInt("TYPEN");
    switchValues.NUMBER_NRU = in.readInt("NUMBER_NRU");
    switchValues.TYPE_NRU_ASSIGN = in.readInt("TYPE_NRU_ASSIGN");
    if (switchValues.SPECL_MDL == 5) {
        switchValues.NUMBER_USER_DEFINED_LANDSCAPE_PARAMETERS =
            in.readInt("NUMBER_USER_DEFINED_LANDSCAPE_PARAMETERS");
    }
    if (getTestFlag(TestFlag::TraceInputReading)) {
        std::printf("     plotsize        : %g\n", switchValues.PLOTSIZE);
        std::printf("     distance costs  : %g\n", switchValues.DIST_COSTS);
        std::printf("     soil types      : %d\n", switchValues.TYPEN);
        std::printf("     NR units        : %d\n", switchValues.NUMBER_NRU);
        std::printf("     type NRU assign : %d\n", switchValues.TYPE_NRU_ASSIGN);
        std::printf("\n");
    }

    switchValues.MAXINVEST = in.readInt("MAXINVEST");
    switchValues.HOECHSTALTER = in.readInt("HOECHSTALTER");
    switchValues.MINDESTALTER = in.readInt("MINDESTALTER");
    switchValues.KOMM = in.readInt("KOMM");
    switchValues.KUMM = in.readInt("KUMM");
    switchValues.LAMBDA = in.readDouble("LAMBDA");
    switchValues.MARGE = in.readDouble("MARGE");
    switchValues.MINUMFANG = in.readDouble("MINUMFANG");
    switchValues.OVERLAP = in.readDouble("OVERLAP");
    switchValues.RESERVE = in.readDouble("RESERVE");
    switchValues.SYM_ANZAHL = in.readInt("SYM_ANZAHL");
    switchValues.WAEHRUNG = in.readDouble("WAEHRUNG");
    diag.DBG_INFOS = in.readInt("DBG_INFOS");

    if (diag.DBG_INFOS > 0) {
        switchValues.NUMBER_SPIN_UP_ROUNDS = in.readInt("NUMBER_SPIN_UP_ROUNDS");
        if (switchValues.NUMBER_SPIN_UP_ROUNDS > 0) switchValues.spinUpActive = 1;
        switchValues.DYNAMICS_OFF_EQUITY = in.readInt("DYNAMICS_OFF_EQUITY");
        switchValues.DYNAMICS_OFF_HOUSEHOLDS = in.readInt("DYNAMICS_OFF_HOUSEHOLDS");
        switchValues.DYNAMICS_OFF_LIVESTOCK = in.readInt("DYNAMICS_OFF_LIVESTOCK");
        switchValues.DYNAMICS_OFF_ASSETS = in.readInt("DYNAMICS_OFF_ASSETS");
        switchValues.DYNAMICS_OFF_INVESTMENT = in.readInt("DYNAMICS_OFF_INVESTMENT");
        switchValues.DELAY_OFF_INVESTMENT = in.readInt("DELAY_OFF_INVESTMENT");
        switchValues.DYNAMICS_OFF_SOIL_PROCESSES = in.readInt("DYNAMICS_OFF_SOIL_PROCESSES");
        switchValues.DYNAMICS_OFF_INFLOWS = in.readInt("DYNAMIC_OFF_INFLOWS");
        switchValues.MIN_OBJV = in.readDouble("MIN_OBJV");
        diag.NUM_MILPS = in.readInt("NUM_MILPS");
        if (diag.NUM_MILPS == -1) diag.saveAllMilps = true;
        if (diag.NUM_MILPS > 0) in.readList(diag.SAVE_MILP, diag.NUM_MILPS, "SAVE_MILP");
    }

    if (switchValues.agentListsEnabled != 0) {
        switchValues.NUM_BLACKLIST_AGENTF = in.readInt("NUM_BLACKLIST_AGENTF");
        if (switchValues.NUM_BLACKLIST_AGENTF > 0)
            in.readList(switchValues.BLACKLIST_AGENTF, switchValues.NUM_BLACKLIST_AGENTF, "BLACKLIST_AGENTF");
        switchValues.NUM_WHITELIST_AGENTF = in.readInt("NUM_WHITELIST_AGENTF");
        if (switchValues.NUM_WHITELIST_AGENTF > 0 && switchValues.NUM_BLACKLIST_AGENTF > 0) {
            fail(
                "Error: Cannot have both blacklist and whitelist of farm agents\nCheck basic data "
                "input file\n");
        }
        if (switchValues.NUM_WHITELIST_AGENTF > 0)
            in.readList(switchValues.WHITELIST_AGENTF, switchValues.NUM_WHITELIST_AGENTF, "WHITELIST_AGENTF");
    }

    milpNumbers.OSL_TUNE = in.readInt("OSL_TUNE");
    if (milpNumbers.OSL_TUNE > 0) {
        milpNumbers.MAX_TIME = in.readDouble("MAX_TIME");
        milpNumbers.MAX_ITER = in.readInt("MAX_ITER");
        milpNumbers.MAX_NODE = in.readInt("MAX_NODE");
        milpNumbers.SLV_SEQUENCE = in.readInt("SLV_SEQUENCE");
        if (getTestFlag(TestFlag::TraceInputReading)) {
            std::printf("     OSL-TUNING      : %d\n", milpNumbers.OSL_TUNE);
            std::printf("     MAXTIME         : %g\n", milpNumbers.MAX_TIME);
            std::printf("     max_iter        : %d\n", milpNumbers.MAX_ITER);
            std::printf("     max_node        : %d\n", milpNumbers.MAX_NODE);
            std::printf("     solve_sequence          : %d\n", milpNumbers.SLV_SEQUENCE);
        }
        if (milpNumbers.SLV_SEQUENCE == 4) {
            OslModeSettings& m = getOslModeSettings(4);
            m.maxAttempts = in.readInt("M4_ATTEMPTS");
            m.intThreshold = in.readInt("M4_ITHRESH");
            m.nodeThreshold = in.readInt("M4_NTHRESH");
            m.solutionThreshold = in.readInt("M4_STHRESH");
            m.lpPresolve = in.readInt("M4_LP_PRESOLVE");
            m.lpPresolveOnFail = in.readInt("M4_LP_PRESOLVE_ONFAIL");
            m.scale = in.readInt("M4_SCALE");
            m.scaleOnFail = in.readInt("M4_SCALE_ONFAIL");
            m.crashMode = in.readInt("M4_CRASHMODE");
            m.crash = in.readInt("M4_CRASH");
            m.crashOnFail = in.readInt("M4_CRASH_ONFAIL");
            m.intStrategy = in.readInt("M4_I_STRATEGY");
            m.heuristicPasses = in.readInt("M4_I_HEURPASS");
            m.intPresolveAddRows = in.readInt("M4_I_PRE_ADDROWS");
            m.intPresolve = in.readInt("M4_I_PRESOLVE");
            m.intPresolveOnFail = in.readInt("M4_I_PRESOLVE_ONFAIL");
            m.acceptDiff = in.readDouble("M4_I_ACCEPT_DIFF");
            m.acceptRelDiff = in.readDouble("M4_I_ACCEPT_RELDIFF");
            m.continueOnFail = in.readInt("M4_CONT_ONFAIL");
            m.mode3OnFail = in.readInt("M4_MODE3_ONFAIL");
            // The solving log goes under the output directory, not into the
            // working directory, so that runs side by side keep their own.
            if (in.readInt("M4_LOG") == 1)
                m.openSolvingLog(dirNames.outputDirectory.empty()
                                     ? dirNames.simulationName
                                     : dirNames.outputDirectory + "/" + dirNames.simulationName);
            if (getTestFlag(TestFlag::TraceInputReading)) {
                std::printf("Settings for mode 4:\n");
                m.print();
            }
        }
    }
    file.reset();

    if (getTestFlag(TestFlag::TraceRun) || getTestFlag(TestFlag::TraceInputReading)) {
        std::printf("\n  Finalized reading basic data! \n");
        pauseAtCheckpoint(12);
    }
    if (getTestFlag(TestFlag::WriteInputsBack)) {
        const std::string echoPath = dirNames.outputDirectory + "/out/test/Bdata.tst";
        std::printf("Writing basic data to file: %s\n", echoPath.c_str());
        writeBasicData(echoPath);
    }
}

void SettingsHandler::writeBasicData(const std::string& path) const {
    OutputFile file(path, "w");
    if (!file) {
        failWriting("Error when writing %s\n", path.c_str());
    }
    std::FILE* f = file.get();
    const std::time_t now = std::time(nullptr);
    std::fprintf(f, "File:\t%s\n", path.c_str());
    std::fprintf(f, "\n%s\n", std::ctime(&now));
    std::fputs(kSeparator, f);
    std::fputs(kSeparator, f);

    const auto writeInt = [f](const char* key, long long value) { std::fprintf(f, "\n%s\t%lld", key, value); };
    const auto writeReal = [f](const char* key, double value) { std::fprintf(f, "\n%s\t%f", key, value); };
    const auto writeList = [f](const char* key, const std::vector<int>& list, int count) {
        const int n = std::min<int>(count, static_cast<int>(list.size()));
        for (int i = 0; i < n; ++i) std::fprintf(f, "\n%s[%d]\t%d", key, i, list[static_cast<std::size_t>(i)]);
    };

    writeInt("NUM_SUBCATCH", switchValues.NUM_SUBCATCH);
    writeInt("NUM_SECTORS", switchValues.NUM_SECTORS);
    writeInt("NW_ANZAHL", switchValues.NW_ANZAHL);
    writeInt("SEG_ANZAHL", switchValues.SEG_ANZAHL);
    writeInt("POP_ANZAHL", switchValues.POP_ANZAHL);
    writeInt("CLU_ANZAHL", switchValues.CLU_ANZAHL);
    writeInt("MAXLOOP", switchValues.MAXLOOP);
    writeReal("SHARE_DEMAND_MET", switchValues.SHARE_DEMAND_MET);
    writeInt("PRODUCER_ORGANIZATION", switchValues.PRODUCER_ORGANIZATION);
    writeInt("NUM_MARKETS", switchValues.NUM_MARKETS);
    std::fputs(kSeparator, f);

    writeInt("CONS_MDL", switchValues.CONS_MDL);
    writeInt("CROPG_MDL", switchValues.CROPG_MDL);
    writeInt("HYDRO_MDL", switchValues.HYDRO_MDL);
    writeInt("LIVST_MDL", switchValues.LIVST_MDL);
    writeInt("PERMC_MDL", switchValues.PERMC_MDL);
    writeInt("LANDM_MDL", switchValues.LANDM_MDL);
    writeInt("INPUT_LT2", switchValues.INPUT_LT2);
    writeInt("SPECL_MDL", switchValues.SPECL_MDL);
    writeInt("YIELD_MDL", switchValues.YIELD_MDL);
    writeInt("SUBVR_MDL", switchValues.SUBVR_MDL);
    writeInt("SPOLICY_MDL", static_cast<int>(switchValues.SPOLICY_MDL));
    writeInt("WITH_IRRIGATION", switchValues.WITH_IRRIGATION);
    std::fputs(kSeparator, f);

    writeReal("PLOTSIZE", switchValues.PLOTSIZE);
    writeReal("DIST_COSTS", switchValues.DIST_COSTS);
    writeInt("TYPEN", switchValues.TYPEN);
    writeInt("NUMBER_NRU", switchValues.NUMBER_NRU);
    writeInt("TYPE_NRU_ASSIGN", switchValues.TYPE_NRU_ASSIGN);
    std::fputs(kSeparator, f);

    writeInt("MAXINVEST", switchValues.MAXINVEST);
    writeInt("HOECHSTALTER", switchValues.HOECHSTALTER);
    writeInt("MINDESTALTER", switchValues.MINDESTALTER);
    writeInt("KOMM", switchValues.KOMM);
    writeInt("KUMM", switchValues.KUMM);
    writeReal("MARGE", switchValues.MARGE);
    writeReal("LAMBDA", switchValues.LAMBDA);
    writeReal("MINUMFANG", switchValues.MINUMFANG);
    writeReal("OVERLAP", switchValues.OVERLAP);
    writeReal("RESERVE", switchValues.RESERVE);
    writeInt("SYM_ANZAHL", switchValues.SYM_ANZAHL);
    writeReal("WAEHRUNG", switchValues.WAEHRUNG);
    std::fputs(kSeparator, f);

    writeInt("DBG_INFOS", diag.DBG_INFOS);
    if (diag.DBG_INFOS > 0) {
        writeInt("NUMBER_SPIN_UP_ROUNDS", switchValues.NUMBER_SPIN_UP_ROUNDS);
        writeInt("DYNAMICS_OFF_EQUITY", switchValues.DYNAMICS_OFF_EQUITY);
        writeInt("DYNAMICS_OFF_HOUSEHOLDS", switchValues.DYNAMICS_OFF_HOUSEHOLDS);
        writeInt("DYNAMICS_OFF_LIVESTOCK", switchValues.DYNAMICS_OFF_LIVESTOCK);
        writeInt("DYNAMICS_OFF_ASSETS", switchValues.DYNAMICS_OFF_ASSETS);
        writeInt("DYNAMICS_OFF_INVESTMENT", switchValues.DYNAMICS_OFF_INVESTMENT);
        writeInt("DELAY_OFF_INVESTMENT", switchValues.DELAY_OFF_INVESTMENT);
        writeInt("DYNAMICS_OFF_SOIL_PROCESSES", switchValues.DYNAMICS_OFF_SOIL_PROCESSES);
        writeInt("DYNAMICS_OFF_INFLOWS", switchValues.DYNAMICS_OFF_INFLOWS);
        writeReal("MIN_OBJV", switchValues.MIN_OBJV);
        writeInt("NUM_MILPS", diag.NUM_MILPS);
        writeList("SAVE_MILP", diag.SAVE_MILP, diag.NUM_MILPS);
    }
    if (switchValues.agentListsEnabled != 0) {
        writeInt("NUM_BLACKLIST_AGENTF", switchValues.NUM_BLACKLIST_AGENTF);
        writeList("BLACKLIST_AGENTF", switchValues.BLACKLIST_AGENTF, switchValues.NUM_BLACKLIST_AGENTF);
        writeInt("NUM_WHITELIST_AGENTF", switchValues.NUM_WHITELIST_AGENTF);
        writeList("WHITELIST_AGENTF", switchValues.WHITELIST_AGENTF, switchValues.NUM_WHITELIST_AGENTF);
    }

    std::fprintf(f, "\n\nOSL_TUNE\t%d", milpNumbers.OSL_TUNE);
    if (milpNumbers.OSL_TUNE > 0) {
        std::fprintf(f, "\nMAX_TIME\t%f", milpNumbers.MAX_TIME);
        std::fprintf(f, "\nMAX_ITER\t%d ", milpNumbers.MAX_ITER);
        std::fprintf(f, "\nMAX_NODE\t%d ", milpNumbers.MAX_NODE);
        std::fprintf(f, "\nSLV_SEQUENCE\t%d ", milpNumbers.SLV_SEQUENCE);
        if (milpNumbers.SLV_SEQUENCE == 4) {
            const OslModeSettings& m = milpNumbers.oslModes[4];
            writeInt("M4_ATTEMPTS", m.maxAttempts);
            writeInt("M4_ITHRESH", m.intThreshold);
            writeInt("M4_NTHRESH", m.nodeThreshold);
            writeInt("M4_STHRESH", m.solutionThreshold);
            writeInt("M4_LP_PRESOLVE", m.lpPresolve);
            writeInt("M4_LP_PRESOLVE_ONFAIL", m.lpPresolveOnFail);
            writeInt("M4_SCALE", m.scale);
            writeInt("M4_SCALE_ONFAIL", m.scaleOnFail);
            writeInt("M4_CRASHMODE", m.crashMode);
            writeInt("M4_CRASH", m.crash);
            writeInt("M4_CRASH_ONFAIL", m.crashOnFail);
            writeInt("M4_I_STRATEGY", m.intStrategy);
            writeInt("M4_I_HEURPASS", m.heuristicPasses);
            writeInt("M4_I_PRE_ADDROWS", m.intPresolveAddRows);
            writeInt("M4_I_PRESOLVE", m.intPresolve);
            writeInt("M4_I_PRESOLVE_ONFAIL", m.intPresolveOnFail);
            writeReal("M4_I_ACCEPT_DIFF", m.acceptDiff);
            writeReal("M4_I_ACCEPT_RELDIFF", m.acceptRelDiff);
            writeInt("M4_CONT_ONFAIL", m.continueOnFail);
            writeInt("M4_MODE3_ONFAIL", m.mode3OnFail);
            writeInt("M4_LOG", m.isLogging() ? 1 : 0);
        }
    }
}
