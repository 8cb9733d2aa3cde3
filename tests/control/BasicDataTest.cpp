/*
 * Runs the basic data reader on small fixture files and checks the values it stores, how many
 * numbers it took, what it prints and logs, and the exact text with which it stops. The simulation
 * name selects the file, so it is set before reading. The file is a plain sequence of numbers in
 * which earlier values decide which optional blocks follow, so one number too many or too few
 * shifts everything after it; the checks of getNumVarsRead guard against that. Test flag 1 adds an
 * echo file and log entries, and flag 34 a listing on standard output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ControlTestSupport.h"
#include "base/SettingsHandler.h"

using controltest::fatalMessageOf;
using controltest::readFile;

namespace {
// The reader looks for its files in input/dat below this folder, as the paths in the expected
// messages show.
const std::string kDataDir = std::string(TEVRA_TEST_DATA) + "/control";
// Begins and ends with a line break. Echo entries bring their own break in front, so an empty line
// stands between a rule and the entry after it, and the echo ends without a final line break.
const std::string kSeparator = "\n-------------------------------------------------------\n";

// Adds the folder of the test data and access to the echo file to the common settings fixture.
class BasicDataTest : public controltest::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        s().setInputDirectory(kDataDir);
    }
    // Reads the fixture <stub>BData.dat of the test data.
    void read(const std::string& stub) {
        // The name comes first because the reader builds the file name from it.
        s().setSimulationName(stub);
        s().readBasicData();
    }
    // The name does not contain the simulation name, unlike that of the .err log. The folder
    // out/test is not created by the reader, so a test that sets flag 1 has to create it.
    std::string echoPath() const { return (dir / "out" / "test" / "Bdata.tst").string(); }
    // The echo without its first three lines (path, empty line, time stamp).
    std::string echoBody() const {
        // The time stamp changes from run to run, so the head is cut off before comparing. Each
        // round moves `pos` to the character after the next line break; after three rounds it is
        // the start of the fourth line. If a break is missing, npos + 1 wraps to 0 and the search
        // starts again at the top.
        const std::string echo = readFile(echoPath());
        std::size_t pos = 0;
        for (int line = 0; line < 3; ++line) pos = echo.find('\n', pos) + 1;
        return echo.substr(pos);
    }
};

// Echo of the first ten numbers, which the fixtures "plain" and "full" have in common. Real values
// appear with six decimals, so 0.75 is written as 0.750000. The next number, CONS_MDL, has index
// 10, counted from 0.
std::string sections1to4() {
    return kSeparator + kSeparator +
           "\nNUM_SUBCATCH\t2\nNUM_SECTORS\t5\nNW_ANZAHL\t3\nSEG_ANZAHL\t4\nPOP_ANZAHL\t1\nCLU_ANZAHL\t6"
           "\nMAXLOOP\t7\nSHARE_DEMAND_MET\t0.750000\nPRODUCER_ORGANIZATION\t0\nNUM_MARKETS\t8" +
           kSeparator;
}

// Echo of the 5 landscape and 12 agent values that follow the 12 model switches, again the same
// for "plain" and "full". MARGE comes before LAMBDA here, so keep the order when adding a value.
std::string landscapeAndAgents() {
    return "\nPLOTSIZE\t0.250000\nDIST_COSTS\t1.500000\nTYPEN\t3\nNUMBER_NRU\t2\nTYPE_NRU_ASSIGN\t1" + kSeparator +
           "\nMAXINVEST\t11\nHOECHSTALTER\t65\nMINDESTALTER\t18\nKOMM\t12\nKUMM\t13\nMARGE\t0.050000"
           "\nLAMBDA\t0.300000\nMINUMFANG\t2.500000\nOVERLAP\t0.100000\nRESERVE\t100.000000"
           "\nSYM_ANZAHL\t14\nWAEHRUNG\t1.200000" +
           kSeparator;
}
}  // namespace

TEST_F(BasicDataTest, PlainFileIsReadInOrderAndTheRestIsNeverLookedAt) {
    read("plain");  // 41 numbers, then a word that must not be read
    // The sum is 10 general values, 12 model switches, 5 landscape values, 12 agent values,
    // DBG_INFOS and OSL_TUNE. Both of the last two are 0, so no further block is due and reading
    // ends before the word.
    EXPECT_EQ(getNumVarsRead(), 41);
    struct Case {
        const char* what;
        double actual;
        double expected;
    };
    // Integers are widened to double so that one table can hold both kinds. Some rows are not
    // among the 41 numbers and check what stays in place when a block is absent: the demography
    // switch, EXO_YIELDEXP, the user-defined landscape parameters, the spin-up values and the
    // solving sequence 4.
    const Case cases[] = {
        {"NUM_SUBCATCH", double(getNumSubcatch()), 2},
        {"NUM_SECTORS", double(getNumSectors()), 5},
        {"NW_ANZAHL", double(getNwAnzahl()), 3},
        {"SEG_ANZAHL", double(getSegAnzahl()), 4},
        {"POP_ANZAHL", double(getPopAnzahl()), 1},
        {"CLU_ANZAHL", double(getCluAnzahl()), 6},
        {"MAXLOOP", double(getMaxloop()), 7},
        {"SHARE_DEMAND_MET", getShareDemandMet(), 0.75},
        {"PRODUCER_ORGANIZATION", double(getProducerOrganization()), 0},
        {"NUM_MARKETS", double(getNumMarkets()), 8},
        {"CONS_MDL", double(getConsMdl()), 1},
        {"CROPG_MDL", double(getCropgMdl()), 2},
        {"HYDRO_MDL", double(getHydroMdl()), 1},
        {"LIVST_MDL", double(getLivstMdl()), 0},
        {"PERMC_MDL", double(getPermcMdl()), 1},
        {"LANDM_MDL", double(getLandmMdl()), 3},
        {"INPUT_LT2", double(getInputLt2()), 0},
        {"SPECL_MDL", double(getSpeclMdl()), 0},
        {"YIELD_MDL (corrected)", double(getYieldMdl()), 1},
        {"SUBVR_MDL", double(getSubvrMdl()), 2},
        {"POLICY_MDL", double(getPolicyMdl()), 4},
        {"WITH_IRRIGATION", double(getWithIrrigation()), 1},
        {"demographyMdl", double(getDemographyMdl()), 0},
        {"EXO_YIELDEXP", double(getExoYieldexp()), 0},
        {"PLOTSIZE", getPlotSize(), 0.25},
        {"DIST_COSTS", getDistCosts(), 1.5},
        {"TYPEN", double(getTypen()), 3},
        {"NUMBER_NRU", double(getNumberNru()), 2},
        {"TYPE_NRU_ASSIGN", double(getTypeNruAssign()), 1},
        {"NUMBER_USER_DEFINED", double(getNumUserDefinedLandscapeParameters()), 0},
        {"MAXINVEST", double(getMaxinvest()), 11},
        {"HOECHSTALTER", double(getHoechstalter()), 65},
        {"MINDESTALTER", double(getMindestalter()), 18},
        {"KOMM", double(getKomm()), 12},
        {"KUMM", double(getKumm()), 13},
        {"LAMBDA", getLambda(), 0.3},
        {"MARGE", getMarge(), 0.05},
        {"MINUMFANG", getMinumfang(), 2.5},
        {"OVERLAP", getOverlap(), 0.1},
        {"RESERVE", getReserve(), 100},
        {"SYM_ANZAHL", double(getSymAnzahl()), 14},
        {"WAEHRUNG", getWaehrung(), 1.2},
        {"DBG_INFOS", double(getDbgInfos()), 0},
        {"NUMBER_SPIN_UP_ROUNDS", double(getNumberSpinUpRounds()), 0},
        {"spinUpActive", double(getSpinUpActive()), 0},
        {"SLV_SEQUENCE", double(s().getSolveSequence()), 4},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.actual, c.expected) << c.what;
    // Without test flag 1 the correction is silent: no log, no echo.
    EXPECT_FALSE(std::filesystem::exists(dir / "plain.err"));
    EXPECT_FALSE(std::filesystem::exists(echoPath()));
}

TEST_F(BasicDataTest, SpecialModelSwitchDecidesTheOptionalValues) {
    struct Case {
        const char* stub;
        int numbers;
        int demographyMdl;
        int demographyFormat2;
        int exoYieldexp;
        int userDefined;
    };
    // The totals follow from the 41 numbers of a plain file. "special5" has three more: the
    // demography number, EXO_YIELDEXP and the count of landscape parameters, which makes 44.
    // "special6" lacks the last one, which makes 43. A demography number of 3 sets both the model
    // (1) and the second format (2), while 2 sets the format alone.
    const Case cases[] = {
        {"special5", 44, 1, 2, 1, 4},  // format 3: bits 1 and 2
        {"special6", 43, 0, 2, 1, 0},  // format 2: bit 2 only; no landscape parameter count
    };
    for (const Case& c : cases) {
        // With a new run the count of numbers starts at 0 again, so the second case does not add
        // to the first.
        testsupport::RunState run;  // a fresh run for this case
        SettingsHandler& fresh = run.settings();
        fresh.setInputDirectory(kDataDir);
        fresh.setOutputDirectory(dir.string());
        fresh.setSimulationName(c.stub);
        fresh.readBasicData();
        EXPECT_EQ(getNumVarsRead(), c.numbers) << c.stub;
        EXPECT_EQ(fresh.getDemographyMdl(), c.demographyMdl) << c.stub;
        EXPECT_EQ(fresh.getDemographyFormat2(), c.demographyFormat2) << c.stub;
        EXPECT_EQ(fresh.getExoYieldexp(), c.exoYieldexp) << c.stub;
        EXPECT_EQ(fresh.getNumUserDefinedLandscapeParameters(), c.userDefined) << c.stub;
        // MAXINVEST and DBG_INFOS come after the optional values, so they would be wrong if the
        // reader had taken one too many or too few.
        EXPECT_EQ(fresh.getMaxinvest(), 11) << c.stub;
        EXPECT_EQ(fresh.getDbgInfos(), 0) << c.stub;
        // CONS_MDL 0 leaves the yield switch as read.
        EXPECT_EQ(fresh.getYieldMdl(), 0) << c.stub;
    }
}

TEST_F(BasicDataTest, AllOptionalBlocksAreReadIntoTheSettings) {
    // Kept so that the last line can restore it. The checks in between are EXPECT and not ASSERT,
    // because a check that leaves the test early would skip the restoring and later tests would
    // run in the wrong folder.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);  // the solving log lies in the output directory, here the working one
    // Must be set before reading: it decides whether the two agent lists are looked for at all.
    s().setAgentListsEnabled(1);
    read("full");
    // 40 numbers up to DBG_INFOS; 13 for the spin-up rounds, eight dynamics switches, MIN_OBJV,
    // the MILP count and its two entries; 4 for the blacklist count, its two entries and the
    // whitelist count; then OSL_TUNE, the 4 general tuning values and the 21 values of mode 4.
    // That makes 83.
    EXPECT_EQ(getNumVarsRead(), 40 + 13 + 4 + 1 + 4 + 21);
    EXPECT_EQ(getDbgInfos(), 1);
    EXPECT_EQ(getNumberSpinUpRounds(), 2);
    // Not a number of the file: it follows from the 2 spin-up rounds.
    EXPECT_EQ(getSpinUpActive(), 1);
    const int dynamics[] = {getDynamicsOffEquity(),        getDynamicsOffHouseholds(), getDynamicsOffLivestock(),
                            getDynamicsOffAssets(),        getDynamicsOffInvestment(), getDelayOffInvestment(),
                            getDynamicsOffSoilProcesses(), getDynamicsOffInflows()};
    const int expectedDynamics[] = {1, 0, 1, 0, 1, 3, 0, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(dynamics[i], expectedDynamics[i]) << i;
    EXPECT_DOUBLE_EQ(getMinObjv(), 0.5);
    EXPECT_FALSE(getSaveAllMilps());
    // The save list names MILPs by their negated ids.
    EXPECT_TRUE(isMilpToSave(12));
    EXPECT_TRUE(isMilpToSave(-7));
    EXPECT_FALSE(isMilpToSave(7));
    // This lookup takes an entry as it stands in the file, without changing the sign. The entries
    // are -12 and 7, so 7 is found and 12 is not.
    EXPECT_TRUE(s().isMilpInSaveList(7));
    EXPECT_FALSE(s().isMilpInSaveList(12));

    EXPECT_EQ(getNumBlacklistAgentF(), 2);
    EXPECT_TRUE(isBlacklistedAgentF(101));
    EXPECT_TRUE(isBlacklistedAgentF(102));
    EXPECT_FALSE(isBlacklistedAgentF(103));
    EXPECT_EQ(getNumWhitelistAgentF(), 0);
    EXPECT_FALSE(isWhitelistedAgentF(101));

    // SLV_SEQUENCE 4 is what brings in the mode 4 block, stored in record 4. Its 21 values are the
    // 18 integers below, the two accepted differences and the logging switch.
    const OslModeSettings& m = s().getOslModeSettings(4);
    // Same order as the M4_ entries of the echo, leaving out the two real values that stand there
    // between M4_I_PRESOLVE_ONFAIL and M4_CONT_ONFAIL.
    const int ints[] = {m.maxAttempts,       m.intThreshold,   m.nodeThreshold,   m.solutionThreshold,  m.lpPresolve,
                        m.lpPresolveOnFail,  m.scale,          m.scaleOnFail,     m.crashMode,          m.crash,
                        m.crashOnFail,       m.intStrategy,    m.heuristicPasses, m.intPresolveAddRows, m.intPresolve,
                        m.intPresolveOnFail, m.continueOnFail, m.mode3OnFail};
    const int expectedInts[] = {3, 10, 20, 30, 2, 1, 2, 1, 3, 2, 1, 5, 6, 7, 2, 1, 0, 1};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(ints[i], expectedInts[i]) << i;
    EXPECT_DOUBLE_EQ(m.acceptDiff, 0.01);
    EXPECT_DOUBLE_EQ(m.acceptRelDiff, 0.02);
    EXPECT_TRUE(m.isLogging());
    EXPECT_TRUE(std::filesystem::exists(dir / "fullsolving.log"));
    // The other records keep their defaults.
    EXPECT_EQ(s().getOslModeSettings(3).maxAttempts, 2);
    std::filesystem::current_path(previous);
}

TEST_F(BasicDataTest, SaveAllMilpsAndATuningBlockWithoutMode4) {
    read("allmilps");
    // After the 40 numbers up to DBG_INFOS come 11 for spin-up, dynamics, MIN_OBJV and a MILP
    // count without entries, then OSL_TUNE and the 4 general tuning values: 56 in total.
    EXPECT_EQ(getNumVarsRead(), 40 + 11 + 1 + 4);
    EXPECT_TRUE(getSaveAllMilps());
    // A MILP count of -1 switches on saving everything but adds nothing to the list, so
    // isMilpToSave still says no. A caller has to ask getSaveAllMilps as well.
    EXPECT_FALSE(isMilpToSave(1));
    EXPECT_EQ(getSpinUpActive(), 0);
    EXPECT_EQ(s().getSolveSequence(), 3);
    // The solving sequence 3 brings no mode 4 block, so record 4 keeps its defaults of 2 attempts
    // and threshold -1.
    EXPECT_EQ(s().getOslModeSettings(4).maxAttempts, 2);
    EXPECT_EQ(s().getOslModeSettings(4).intThreshold, -1);
}

TEST_F(BasicDataTest, WithoutOptionBTheListCountsAreNotRead) {
    // "full" without -b: the blacklist count 2 is taken as OSL_TUNE, then 101,
    // 102 and 0 as the tuning values, and 1 as SLV_SEQUENCE.
    read("full");
    EXPECT_EQ(getNumBlacklistAgentF(), 0);
    // A sequence of 1 asks for no mode 4 values, so the rest of the file stays unread and record 4
    // keeps its default of 2 attempts.
    EXPECT_EQ(s().getSolveSequence(), 1);
    EXPECT_EQ(s().getOslModeSettings(4).maxAttempts, 2);
}

TEST_F(BasicDataTest, FatalReadsNameTheValue) {
    struct Case {
        const char* stub;
        bool agentLists;
        std::string message;
    };
    // Indices count from 0: CONS_MDL is 10, CROPG_MDL 11 and WITH_IRRIGATION 21. Error[0] stands
    // for a word where a number is due, Error[-1] for the end of the file. "special6" has 43
    // numbers, enough without agent lists; with them its last number is taken as a blacklist count
    // of 0, and the whitelist count at index 43 is missing.
    const Case cases[] = {
        {"wordcropg", false,
         "\nError[0] when scanning input file\nCheck input variable[11]\nError when reading: tmpInt\n" +
             testsupport::readFailedLine(kDataDir + "/input/dat/wordcropgBData.dat", 2, "maize")},
        {"wordirrig", false,
         "\nError[0] when scanning input file\nCheck input variable[21]\nError when reading: IRRIGATION\n" +
             testsupport::readFailedLine(kDataDir + "/input/dat/wordirrigBData.dat", 2, "yes")},
        {"short", false,
         "\nError[-1] when scanning input file\nCheck input variable[10]\nError when reading: "
         "CONS_MDL\nBecause it reaches EOF.\n" +
             testsupport::readFailedLine(kDataDir + "/input/dat/shortBData.dat", 1)},
        {"special6", true,
         "\nError[-1] when scanning input file\nCheck input variable[43]\nError when reading: "
         "NUM_WHITELIST_AGENTF\nBecause it reaches EOF.\n" +
             testsupport::readFailedLine(kDataDir + "/input/dat/special6BData.dat", 6)},
        {"bothlists", true,
         "Error: Cannot have both blacklist and whitelist of farm agents\nCheck basic data input file\n" + kDataDir +
             "/input/dat/bothlistsBData.dat: NUM_BLACKLIST_AGENTF is 2 and NUM_WHITELIST_AGENTF is 1; at most one of "
             "them may be above 0\n"},
        {"elevencatchments", false,
         "Error in basic data file " + kDataDir +
             "/input/dat/elevencatchmentsBData.dat\nNUM_SUBCATCH[11] out of range: the number of catchments must "
             "lie between 0 and 10\n"},
        {"manysectors", false,
         "Error in basic data file " + kDataDir +
             "/input/dat/manysectorsBData.dat\nNUM_SECTORS[750] out of range: the number of sectors per catchment "
             "must lie between 0 and 749\n"},
    };
    for (const Case& c : cases) {
        // Each case stops in the middle of a file, so values and counts left by one must not reach
        // the next.
        testsupport::RunState run;  // a fresh run for this case
        SettingsHandler& fresh = run.settings();
        fresh.setInputDirectory(kDataDir);
        fresh.setOutputDirectory(dir.string());
        fresh.setSimulationName(c.stub);
        fresh.setAgentListsEnabled(c.agentLists ? 1 : 0);
        // The whole message is compared, not a pattern, so any change of wording or line breaks in
        // the reader shows up here.
        EXPECT_EQ(fatalMessageOf([&] { fresh.readBasicData(); }), c.message) << c.stub;
    }
}

// A bound above 0 on a real value: a plot of 0 hectares stops the reading
// right after the value, naming the file (the count ranges on int values
// are cases of FatalReadsNameTheValue).
TEST_F(BasicDataTest, APlotSizeOfZeroIsOutOfRange) {
    s().setSimulationName("zeroplotsize");
    // Asked for after the name is set, because the name is part of the path.
    const std::string path = s().getFullTevraFilename(4, 1100, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(fatalMessageOf([&] { s().readBasicData(); }),
              "Error in basic data file " + path +
                  "\nPLOTSIZE[0] out of range: the area of a plot in hectares must be above 0\n");
    // PLOTSIZE is the first number after the 10 general values and the 12 model switches. It is
    // counted although it is refused, since its range is checked after it was read.
    EXPECT_EQ(getNumVarsRead(), 10 + 12 + 1);
}

// The conflict is found when the whitelist count is read: the blacklist and
// its two entries are already in, no whitelist entry is read.
TEST_F(BasicDataTest, BothFarmAgentListsAreRefusedAfterTheBlacklistWasRead) {
    s().setAgentListsEnabled(1);
    (void)fatalMessageOf([&] { read("bothlists"); });
    // With DBG_INFOS 0 the lists follow directly on the first 40 numbers: the blacklist count, its
    // two entries and the whitelist count that causes the stop, 44 in total.
    EXPECT_EQ(getNumVarsRead(), 40 + 1 + 2 + 1);
    EXPECT_EQ(getNumBlacklistAgentF(), 2);
    EXPECT_TRUE(isBlacklistedAgentF(101));
    EXPECT_TRUE(isBlacklistedAgentF(102));
    EXPECT_FALSE(isWhitelistedAgentF(200));
}

TEST_F(BasicDataTest, MissingFileListsTheWorkingDirectoryThenStops) {
    const auto previous = std::filesystem::current_path();
    // The reader prints the content of the working directory, so the test moves to its own folder,
    // where it knows an entry to look for.
    std::filesystem::current_path(dir);
    controltest::writeFile(dir / "visible_entry.txt", "x");
    ::testing::internal::CaptureStdout();
    const std::string msg = fatalMessageOf([&] { read("missing"); });
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // Restored before the checks, so that a failing one cannot leave later tests in the temporary
    // folder.
    std::filesystem::current_path(previous);

    const std::string path = kDataDir + "/input/dat/missingBData.dat";
    // The fatal message holds just the path and the system's reason; the listing and the advice go
    // to standard output.
    EXPECT_EQ(msg, "Error when opening " + path + "\nNo such file or directory\n");
    const std::string expectedStart = "Warning: " + path + " not found\n\n   --> Content: \n";
    // rfind with position 0 can match at the very start alone, so this tests that the output
    // begins with the warning.
    EXPECT_EQ(printed.rfind(expectedStart, 0), 0u) << printed;
    // The line breaks on both sides make sure that the entry stands on a line of its own.
    EXPECT_NE(printed.find("\nvisible_entry.txt\n"), std::string::npos);
    // The path is made canonical because the temporary folder may be reached through a symbolic
    // link, while the program prints the resolved working directory.
    EXPECT_NE(printed.find("     --------------------------------------\n     CANNOT LOCATE FILE: " + path +
                           "\n     --> Check input directory  (Argument -I###)\n     --> Check model "
                           "name  (Argument -N###)\n\n      --> Current directory: \n" +
                           std::filesystem::canonical(dir).string() + "\n"),
              std::string::npos)
        << printed;
}

TEST_F(BasicDataTest, Flag1WritesTheEchoAndLogsTheCorrection) {
    // Flag 1 makes the reader write its echo here, and a missing folder would be fatal.
    std::filesystem::create_directories(dir / "out" / "test");
    s().setTestFlag(1);
    ::testing::internal::CaptureStdout();
    read("plain");
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(" Test1  --> :  Reading basic data from file: " + kDataDir + "/input/dat/plainBData.dat\n"),
              std::string::npos);
    EXPECT_NE(printed.find("Writing basic data to file: " + echoPath() + "\n"), std::string::npos);

    const std::string log = readFile(dir / "plain.err");
    // "plain" has CONS_MDL 1 with the yield switch off. The reader turns the switch on, and under
    // flag 1 it notes that in the log named after the simulation.
    EXPECT_NE(log.find("Period:0\n\nInfo: Found advanced consumption model with inconsistent yield "
                       "switch\nSolving LP with actual yields must be switched on; changed value "
                       "accordingly\n\n"),
              std::string::npos)
        << log;

    const std::string echo = readFile(echoPath());
    // Checks the path line and the empty line; the time stamp that follows differs from run to run
    // and is left out.
    EXPECT_EQ(echo.rfind("File:\t" + echoPath() + "\n\n", 0), 0u);
    // The echo shows YIELD_MDL as 1, so it is written from the corrected value and not from the
    // number in the file. The value that getPolicyMdl returns is labelled SPOLICY_MDL here. As the
    // agent lists are off, no line for them stands between DBG_INFOS and OSL_TUNE.
    EXPECT_EQ(echoBody(), "\n" + sections1to4() +
                              "\nCONS_MDL\t1\nCROPG_MDL\t2\nHYDRO_MDL\t1\nLIVST_MDL\t0\nPERMC_MDL\t1"
                              "\nLANDM_MDL\t3\nINPUT_LT2\t0\nSPECL_MDL\t0\nYIELD_MDL\t1\nSUBVR_MDL\t2"
                              "\nSPOLICY_MDL\t4\nWITH_IRRIGATION\t1" +
                              kSeparator + landscapeAndAgents() + "\nDBG_INFOS\t0\n\nOSL_TUNE\t0");
}

TEST_F(BasicDataTest, EchoOfAllBlocks) {
    const auto previous = std::filesystem::current_path();
    // "full" switches on the solving log, which is created in the working directory; the test
    // folder keeps it away from the source tree.
    std::filesystem::current_path(dir);
    std::filesystem::create_directories(dir / "out" / "test");
    s().setAgentListsEnabled(1);
    s().setTestFlag(1);
    ::testing::internal::CaptureStdout();
    read("full");
    ::testing::internal::GetCapturedStdout();
    std::filesystem::current_path(previous);
    // MILP entries are echoed with the sign they have in the file. MAX_ITER, MAX_NODE and
    // SLV_SEQUENCE are followed by a blank before the line break, which the exact comparison
    // needs. With CONS_MDL 0 the yield switch 1 is simply the value read.
    const std::string expected =
        "\n" + sections1to4() +
        "\nCONS_MDL\t0\nCROPG_MDL\t0\nHYDRO_MDL\t0\nLIVST_MDL\t0\nPERMC_MDL\t1\nLANDM_MDL\t3"
        "\nINPUT_LT2\t0\nSPECL_MDL\t0\nYIELD_MDL\t1\nSUBVR_MDL\t2\nSPOLICY_MDL\t4\nWITH_IRRIGATION\t1" +
        kSeparator + landscapeAndAgents() +
        "\nDBG_INFOS\t1\nNUMBER_SPIN_UP_ROUNDS\t2\nDYNAMICS_OFF_EQUITY\t1\nDYNAMICS_OFF_HOUSEHOLDS\t0"
        "\nDYNAMICS_OFF_LIVESTOCK\t1\nDYNAMICS_OFF_ASSETS\t0\nDYNAMICS_OFF_INVESTMENT\t1"
        "\nDELAY_OFF_INVESTMENT\t3\nDYNAMICS_OFF_SOIL_PROCESSES\t0\nDYNAMICS_OFF_INFLOWS\t1"
        "\nMIN_OBJV\t0.500000\nNUM_MILPS\t2\nSAVE_MILP[0]\t-12\nSAVE_MILP[1]\t7"
        "\nNUM_BLACKLIST_AGENTF\t2\nBLACKLIST_AGENTF[0]\t101\nBLACKLIST_AGENTF[1]\t102"
        "\nNUM_WHITELIST_AGENTF\t0"
        "\n\nOSL_TUNE\t1\nMAX_TIME\t60.500000\nMAX_ITER\t1000 \nMAX_NODE\t500 \nSLV_SEQUENCE\t4 "
        "\nM4_ATTEMPTS\t3\nM4_ITHRESH\t10\nM4_NTHRESH\t20\nM4_STHRESH\t30\nM4_LP_PRESOLVE\t2"
        "\nM4_LP_PRESOLVE_ONFAIL\t1\nM4_SCALE\t2\nM4_SCALE_ONFAIL\t1\nM4_CRASHMODE\t3\nM4_CRASH\t2"
        "\nM4_CRASH_ONFAIL\t1\nM4_I_STRATEGY\t5\nM4_I_HEURPASS\t6\nM4_I_PRE_ADDROWS\t7"
        "\nM4_I_PRESOLVE\t2\nM4_I_PRESOLVE_ONFAIL\t1\nM4_I_ACCEPT_DIFF\t0.010000"
        "\nM4_I_ACCEPT_RELDIFF\t0.020000\nM4_CONT_ONFAIL\t0\nM4_MODE3_ONFAIL\t1\nM4_LOG\t1";
    EXPECT_EQ(echoBody(), expected);
}

TEST_F(BasicDataTest, EchoThatCannotBeWrittenIsFatal) {
    s().setTestFlag(1);  // the folder out/test does not exist
    ::testing::internal::CaptureStdout();
    // Output is captured because flag 1 also announces the reading and writing on standard output;
    // what counts here is the returned message.
    const std::string msg = fatalMessageOf([&] { read("plain"); });
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(msg, "Error when writing " + echoPath() + "\nNo such file or directory\n");
}

TEST_F(BasicDataTest, Flag34ListsTheSwitches) {
    s().setTestFlag(34);
    ::testing::internal::CaptureStdout();
    // This fixture has a tuning block, so the listing includes the OSL part. The folder out/test
    // is not created, as flag 34 alone writes no echo file.
    read("allmilps");
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // Pieces of the listing, searched for one by one, so that text between them may change. Real
    // values are printed in short form here, 0.25 and not 0.250000 as in the echo.
    const char* const fragments[] = {
        " ---------------------------------------------\n     MODEL SWITCHES    \n\n     cons_mdl        : 0\n",
        "     yield_mdl       : 1\n",
        "     demography_mdl      : 0\n     exo_yieldexp      \t: 0\n "
        "---------------------------------------------\n\n",
        "     plotsize        : 0.25\n     distance costs  : 1.5\n     soil types      : 3\n"
        "     NR units        : 2\n     type NRU assign : 1\n\n",
        "     OSL-TUNING      : 1\n     MAXTIME         : 60.5\n     max_iter        : 1000\n"
        "     max_node        : 500\n     solve_sequence          : 3\n",
        "\n  Finalized reading basic data! \n",
    };
    for (const char* f : fragments) EXPECT_NE(printed.find(f), std::string::npos) << f << "\n---\n" << printed;
}

TEST_F(BasicDataTest, WhitelistAloneAndTheEchoOfItsBlocks) {
    std::filesystem::create_directories(dir / "out" / "test");
    s().setAgentListsEnabled(1);
    s().setTestFlag(1);
    ::testing::internal::CaptureStdout();
    read("whitelist");
    ::testing::internal::GetCapturedStdout();
    // 40 numbers up to DBG_INFOS; 11 for spin-up, dynamics, MIN_OBJV and the MILP count; 3 MILP
    // entries; a blacklist count of 0; the whitelist count with its two entries; and OSL_TUNE: 59
    // in total.
    EXPECT_EQ(getNumVarsRead(), 40 + 11 + 3 + 1 + 3 + 1);
    EXPECT_EQ(getSpinUpActive(), 0);  // zero spin-up rounds leave it off
    EXPECT_FALSE(getSaveAllMilps());
    const struct {
        int id;
        bool toSave;
    } saves[] = {{-4, true}, {-5, true}, {-6, true}, {4, false}, {-7, false}};
    // The entries 4, 5 and 6 select the ids -4, -5 and -6. Id 4 would need an entry -4, and -7 an
    // entry 7, so neither is saved.
    for (const auto& c : saves) EXPECT_EQ(isMilpToSave(c.id), c.toSave) << c.id;
    EXPECT_EQ(getNumBlacklistAgentF(), 0);
    EXPECT_EQ(getNumWhitelistAgentF(), 2);
    EXPECT_TRUE(isWhitelistedAgentF(31));
    EXPECT_TRUE(isWhitelistedAgentF(32));
    EXPECT_FALSE(isWhitelistedAgentF(0));
    const std::string body = echoBody();
    const std::string tail =
        "\nMIN_OBJV\t0.000000\nNUM_MILPS\t3\nSAVE_MILP[0]\t4\nSAVE_MILP[1]\t5\nSAVE_MILP[2]\t6"
        "\nNUM_BLACKLIST_AGENTF\t0\nNUM_WHITELIST_AGENTF\t2\nWHITELIST_AGENTF[0]\t31"
        "\nWHITELIST_AGENTF[1]\t32\n\nOSL_TUNE\t0";
    // Has to be an ASSERT: with a body shorter than the tail the unsigned subtraction below would
    // wrap to a huge position and substr would throw.
    ASSERT_GE(body.size(), tail.size());
    // Compares the end alone, where this fixture's own blocks stand.
    EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
}

TEST_F(BasicDataTest, EchoOfATuningBlockWithoutMode4EndsWithTheSolvingSequence) {
    std::filesystem::create_directories(dir / "out" / "test");
    s().setTestFlag(1);
    ::testing::internal::CaptureStdout();
    read("allmilps");
    ::testing::internal::GetCapturedStdout();
    const std::string body = echoBody();
    // A count of -1 is echoed without SAVE_MILP lines, and with the lists off OSL_TUNE follows at
    // once. The blank after the 3 belongs to the echo.
    const std::string tail =
        "\nNUM_MILPS\t-1\n\nOSL_TUNE\t1\nMAX_TIME\t60.500000\nMAX_ITER\t1000 \nMAX_NODE\t500 "
        "\nSLV_SEQUENCE\t3 ";
    ASSERT_GE(body.size(), tail.size());
    EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
}
