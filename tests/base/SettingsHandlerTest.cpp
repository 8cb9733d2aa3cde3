/*
 * Pins down the run-wide settings through two doors at once: the member functions of the current
 * settings object, reached by s(), and the free accessors that read whichever context is current.
 * Values are set through one door and read through the other, so a test fails if the two stop
 * sharing one object. Calls that must be refused end in a fatal error, whose text fatalMessageOf
 * hands back for comparison, so message wording is part of what is checked here. Some tests also
 * touch state of the whole process, namely standard input, captured standard output and the
 * working directory, so the order of steps in them matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "control/ControlTestSupport.h"
#include "control/RandomNumbers.h"
#include "utilities/TimeHandler.h"

using controltest::fatalMessageOf;
using controltest::readFile;
using controltest::writeFile;

namespace {
// Tests on this fixture use its s() for the settings under test and its dir as the folder for
// files they write.
class SettingsHandlerTest : public controltest::SettingsFixture {};

// One expected number; any arithmetic type of getter compares as a double.
struct NumberCase {
    // Both sides become doubles before they are compared with EXPECT_EQ, which is exact. That
    // holds for the integers here and for fractions such as 0.5 or 5e-7, as long as the getter
    // yields the same double as the literal. The table below turns bools into 1.0 or 0.0 and casts
    // the policy getter itself.
    template <typename A, typename E>
    NumberCase(const char* w, A a, E e) : what(w), actual(static_cast<double>(a)), expected(static_cast<double>(e)) {}
    // Names the getter in the failure message. The pointer is stored without a copy, so it has to
    // point to text that outlives the case, as string literals do.
    const char* what;
    double actual;
    double expected;
};
}  // namespace

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class SettingsDefaults : public testsupport::FreshRunTest {};
}  // namespace

// A changed default has to be changed in these tables too, since they compare exact values.
// Getters go through the free accessors where the table can use them and through the settings
// object otherwise.
TEST_F(SettingsDefaults, FreshObjectHoldsItsDefaults) {
    const SettingsHandler& fresh = s();
    struct TextCase {
        const char* what;
        // Held as a std::string so that the comparison with the expected literal goes by content;
        // two character pointers would be compared by address.
        std::string actual;
        const char* expected;
    };
    // The directory defaults are values of their own, not what the setters would derive. By the
    // rule tested further down, an output directory "./" would give ".//out" and an input
    // directory "./" would give ".//temp", while a fresh object holds "./out" and "./".
    const TextCase texts[] = {
        {"getSimulationName", getSimulationName(), "_"},
        {"INDIR", INDIR(), "./"},
        {"OUTDIR", OUTDIR(), "./"},
        {"getRunOutputDirectory", getRunOutputDirectory(), "./out"},
        {"getInputDataDirectory", getInputDataDirectory(), "./input"},
        {"getTempDirectory", fresh.getTempDirectory(), "./"},
        {"XMLDIR", XMLDIR(), "./TdtConfig"},
        {"getGisFolder", getGisFolder(), "gis"},
        {"getGisDirectory", fresh.getGisDirectory(), ""},
        {"getCatchmentMapName", getCatchmentMapName(), "CatchMap0"},
        {"getOutputNameInfix", getOutputNameInfix(), "None"},
        {"getMarketFileOverride", getMarketFileOverride(), "None"},
        {"getPrecipitationFileOverride", getPrecipitationFileOverride(), "None"},
        {"getEvapotranspirationFileOverride", getEvapotranspirationFileOverride(), "None"},
        {"getInactiveSectorsFile", getInactiveSectorsFile(), "notAssigned"},
        {"getSoilContentName", fresh.getSoilContentName(), "Soil"},
        {"getLearningFile", getLearningFile(), ""},
        {"getCanalModelFile", getCanalModelFile(), ""},
        {"getDynamicsFile", fresh.getDynamicsFile(), ""},
    };
    for (const TextCase& c : texts) EXPECT_EQ(c.actual, c.expected) << c.what;

    // The getters run while the array is built, before the first comparison, so one wrong default
    // does not keep the others from being reported.
    const NumberCase numbers[] = {
        {"getNumVarsRead", getNumVarsRead(), 0},
        {"getRoleInCoupling", getRoleInCoupling(), 2},
        {"getNumSubcatch", getNumSubcatch(), -1},
        {"getNumSectors", getNumSectors(), -1},
        {"getNwAnzahl", getNwAnzahl(), -1},
        {"getSegAnzahl", getSegAnzahl(), -1},
        {"getPopAnzahl", getPopAnzahl(), -1},
        {"getCluAnzahl", getCluAnzahl(), -1},
        {"getMaxloop", getMaxloop(), -1},
        {"getShareDemandMet", getShareDemandMet(), -1.0},
        {"getNoDataValue", getNoDataValue(), -1},
        {"getProducerOrganization", getProducerOrganization(), -1},
        {"getNumMarkets", getNumMarkets(), -1},
        {"getNumInflows", getNumInflows(), 0},
        {"getWaterRightsLotteryType", getWaterRightsLotteryType(), -1},
        {"getMaxinvest", getMaxinvest(), -1},
        {"getHoechstalter", getHoechstalter(), -1},
        {"getMindestalter", getMindestalter(), -1},
        {"getKomm", getKomm(), -1},
        {"getKumm", getKumm(), -1},
        {"getMarge", getMarge(), -1.0},
        {"getMinumfang", getMinumfang(), -1.0},
        {"getOverlap", getOverlap(), -1.0},
        {"getReserve", getReserve(), -1.0},
        {"getSymAnzahl", getSymAnzahl(), -1},
        {"getWaehrung", getWaehrung(), -1.0},
        {"getLambda", getLambda(), 0.5},
        {"getConsMdl", getConsMdl(), -1},
        {"getCropgMdl", getCropgMdl(), 0},
        {"getHydroMdl", getHydroMdl(), 0},
        {"getLivstMdl", getLivstMdl(), -1},
        {"getPermcMdl", getPermcMdl(), -1},
        {"getLandmMdl", getLandmMdl(), -1},
        {"getInputLt2", getInputLt2(), -1},
        {"getSpeclMdl", getSpeclMdl(), -1},
        {"getYieldMdl", getYieldMdl(), -1},
        {"getSubvrMdl", getSubvrMdl(), -1},
        {"getPolicyMdl", static_cast<double>(getPolicyMdl()), 0},
        {"getWithIrrigation", getWithIrrigation(), 0},
        {"getDemographyMdl", getDemographyMdl(), 0},
        {"getDemographyFormat2", getDemographyFormat2(), 0},
        {"getExoYieldexp", getExoYieldexp(), 0},
        {"getPlotSize", getPlotSize(), -1.0},
        {"getDistCosts", getDistCosts(), -1.0},
        {"getTypen", getTypen(), 1},
        {"getNumberNru", getNumberNru(), 0},
        {"getTypeNruAssign", getTypeNruAssign(), 0},
        {"getNumUserDefinedLandscapeParameters", getNumUserDefinedLandscapeParameters(), 0},
        {"getDbgInfos", getDbgInfos(), 0},
        {"getNumberSpinUpRounds", getNumberSpinUpRounds(), 0},
        {"getSpinUpActive", getSpinUpActive(), 0},
        {"getDynamicsOffEquity", getDynamicsOffEquity(), 0},
        {"getDynamicsOffHouseholds", getDynamicsOffHouseholds(), 0},
        {"getDynamicsOffLivestock", getDynamicsOffLivestock(), 0},
        {"getDynamicsOffAssets", getDynamicsOffAssets(), 0},
        {"getDynamicsOffInvestment", getDynamicsOffInvestment(), 0},
        {"getDelayOffInvestment", getDelayOffInvestment(), 0},
        {"getDynamicsOffSoilProcesses", getDynamicsOffSoilProcesses(), 0},
        {"getDynamicsOffInflows", getDynamicsOffInflows(), 0},
        {"getMinObjv", getMinObjv(), 0.0},
        {"getSaveAllMilps", getSaveAllMilps() ? 1.0 : 0.0, 0},
        {"getNumBlacklistAgentF", getNumBlacklistAgentF(), 0},
        {"getNumWhitelistAgentF", getNumWhitelistAgentF(), 0},
        {"getLpUpperBound", getLpUpperBound(), 99999.0},
        {"getRoundingDigits", getRoundingDigits(), 5},
        {"getPrecisionFixedColumns", getPrecisionFixedColumns(), 5e-7},
        {"getSolveSequence", fresh.getSolveSequence(), 4},
        {"getSaveCouplingMaps", getSaveCouplingMaps(), 0},
        {"getExportNonZeroOnly", getExportNonZeroOnly() ? 1.0 : 0.0, 0},
        {"getNumYears", getNumYears(), 999},
        {"getSeed", getSeed(), -2502},
        {"getRandomState", static_cast<double>(getRandomState()), -1},
        {"getResetLastYear", getResetLastYear(), -1},
        {"getSpatialOn", getSpatialOn() ? 1.0 : 0.0, 1},
        {"getSpatiallyAllocateOn", getSpatiallyAllocateOn() ? 1.0 : 0.0, 0},
        {"getCouplingOn", getCouplingOn(), 0},
        {"getExchangeMapsByFile", getExchangeMapsByFile() ? 1.0 : 0.0, 1},
        {"getCanalModelType", getCanalModelType(), 0},
        {"getCanalBetaShare", getCanalBetaShare(), 0.0},
        {"getCanalLossFactor", getCanalLossFactor(), 1.0},
        {"getCanalDistributionLambda", getCanalDistributionLambda(), 1.0},
        {"getSurplusWaterFactor", getSurplusWaterFactor(), 1.0},
        {"getNumTestFlags", fresh.getNumTestFlags(), 100},
        {"getNumSpatialExportFlags", getNumSpatialExportFlags(), 105},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, and the getter's name tells
    // which row failed.
    for (const NumberCase& c : numbers) EXPECT_EQ(c.actual, c.expected) << c.what;

    // The bounds are the flag counts checked in the table above, 100 and 105. The highest valid
    // numbers are therefore 99 and 104; asking for one more would end in a fatal error instead of
    // returning false.
    for (int n = 0; n < 100; ++n) EXPECT_FALSE(getTestFlag(n)) << n;
    for (int n = 0; n < 105; ++n) EXPECT_FALSE(getSpatialExportFlag(n)) << n;
    EXPECT_TRUE(isMasterProcess());
}

// The free accessors, settings() and theSettings are one path: the current
// context's own settings.
TEST_F(SettingsDefaults, FreeAccessorsReadTheCurrentContextsOwnSettings) {
    // Writes through the free function; the checks below then read the same name by other routes.
    settings().setSimulationName("own");
    // Addresses are compared, not contents: a copy with equal values would pass a comparison by
    // value and still drift apart at the next change.
    EXPECT_EQ(&settings(), &s());
    EXPECT_EQ(theSettings.get(), &s());
    EXPECT_STREQ(getSimulationName(), "own");
    {
        // Constructing the second state is enough to make it current; no separate call switches
        // over. Its end at the closing brace makes the first one current again.
        testsupport::RunState other;
        other.settings().setSimulationName("s7");
        EXPECT_EQ(theSettings.get(), &other.settings());
        EXPECT_STREQ(getSimulationName(), "s7");
    }
    // The pointer follows the current context back, and the name set before the block has survived
    // the "s7" written inside it.
    EXPECT_EQ(theSettings.get(), &s());
    EXPECT_STREQ(getSimulationName(), "own");
}

// A context made inside another starts with fresh settings of its own (and
// a fresh calendar and generator); when it goes, the outer one's are read
// again, unchanged.
TEST_F(SettingsDefaults, ANestedContextStartsFreshAndTheOuterOneComesBack) {
    // The outer context gets values that differ from the fresh ones ("outer" against "_", period 1
    // against 0, state -7 against -1). Otherwise an inner context that took over the outer state,
    // or an outer one that was reset, would go unnoticed.
    s().setSimulationName("outer");
    globalTimeHandler.setTestDefaults();
    globalTimeHandler.nextPeriod();
    setRandomState(-7);
    {
        RunContext inner;
        // s() still refers to the outer settings here, while settings() already follows the inner
        // context.
        EXPECT_NE(&settings(), &s());
        EXPECT_STREQ(getSimulationName(), "_");
        EXPECT_EQ(globalTimeHandler.getCurrentModelPeriod(), 0);
        EXPECT_EQ(getRandomState(), -1);
        // The inner context now changes the same three things. If any were shared, the checks
        // after the block would read "inner", period 2 or -9.
        settings().setSimulationName("inner");
        globalTimeHandler.nextPeriod();
        setRandomState(-9);
    }
    EXPECT_EQ(&settings(), &s());
    EXPECT_STREQ(getSimulationName(), "outer");
    // One step was made in the outer calendar before the block, and the step made inside does not
    // count here.
    EXPECT_EQ(globalTimeHandler.getCurrentModelPeriod(), 1);
    EXPECT_EQ(getRandomState(), -7);
}

TEST_F(SettingsHandlerTest, DirectorySettersDeriveTheDependentDirectories) {
    // The input directory determines the temp and input-data directories, the output directory the
    // run's output directory. Two different roots are used so that a value derived from the wrong
    // one shows up.
    s().setInputDirectory("/data/x");
    s().setOutputDirectory("/data/y");
    EXPECT_EQ(s().getTempDirectory(), "/data/x/temp");
    EXPECT_EQ(s().getInputDataDirectory(), "/data/x/input");
    EXPECT_EQ(s().getRunOutputDirectory(), "/data/y/out");
    EXPECT_STREQ(INDIR(), "/data/x");
    EXPECT_STREQ(OUTDIR(), "/data/y");
    // The other directory setters touch only their own field.
    s().setXmlDirectory("/cfg");
    // These three setters come after the derived values were checked, so the unchanged input-data
    // directory below shows that they leave it alone.
    s().setGisDirectory("/gis");
    s().setTempDirectory("/tmp2");
    EXPECT_STREQ(XMLDIR(), "/cfg");
    EXPECT_EQ(s().getGisDirectory(), "/gis");
    EXPECT_EQ(s().getInputDataDirectory(), "/data/x/input");
    // The test file lies below the input directory's "out/test", not below the output directory
    // "/data/y" and not below the temp directory just set. The number is appended to the stem:
    // "Stem" with 3 gives "_Stem3.tst".
    EXPECT_EQ(s().getTestFilename("Stem", 3), "/data/x/out/test/_Stem3.tst");
    // A number of -1 stands for no number and leaves the stem as it is.
    EXPECT_EQ(s().getTestFilename("Stem", -1), "/data/x/out/test/_Stem.tst");
}

TEST_F(SettingsHandlerTest, VeryLongDirectoriesAreKeptWhole) {
    // The name is 5001 characters long with its slash, more than a customary fixed path buffer of
    // 4096 would hold. It is handled as text; the test creates no such directory.
    const std::string longDir = "/" + std::string(5000, 'd');
    s().setInputDirectory(longDir);
    s().setOutputDirectory(longDir);
    EXPECT_EQ(std::string(INDIR()), longDir);
    // The suffix is appended after the 5001 characters, so a cut anywhere in the derived path
    // shows here as well.
    EXPECT_EQ(s().getRunOutputDirectory(), longDir + "/out");
}

TEST_F(SettingsHandlerTest, PlotEdgeLengthIsTheSideOfASquareCellInMetres) {
    // PLOTSIZE is only set by the basic-data reader; 0.25 ha gives 50 m.
    s().setInputDirectory(dir.string());
    // The reader looks for its file in "input/dat" below the input directory, so the folder and
    // the file have to be there before readBasicData is called.
    std::filesystem::create_directories(dir / "input" / "dat");
    writeFile(dir / "input" / "dat" / "_BData.dat",
              "1 1 0 0 0 0 0 0 0 0  0 0 0 0 0 0 0 0 0 0 0 0  0.25 0 1 0 0  0 0 0 0 0 0.5 0 0 0 0 0 0 0  0");
    const std::string path = (dir / "input" / "dat" / "_BData.dat").string();
    // Before the read, the place of PLOTSIZE is its file alone; after it,
    // the value's line.
    EXPECT_EQ(s().getPlotSizePlace(), "Read failed in " + path + "\n");
    s().readBasicData();
    EXPECT_DOUBLE_EQ(s().getPlotSize(), 0.25);
    // 0.25 ha are 2500 square metres, and the side of a square of that area is the root of 2500,
    // that is 50 m.
    EXPECT_DOUBLE_EQ(getPlotEdgeLength(), 50.0);
    EXPECT_EQ(s().getPlotSizePlace(), "Read failed in " + path + ", line 1, at \"0.25\"\n");
}

TEST_F(SettingsHandlerTest, TestFlagsSetClearAndRefuseNumbersOutsideTheirList) {
    // 0 and 99 are the two ends of the valid range; 50 stays untouched to show that setting one
    // flag does not spill over to others.
    setTestFlag(0);
    setTestFlag(99);
    EXPECT_TRUE(getTestFlag(0));
    EXPECT_TRUE(getTestFlag(99));
    EXPECT_FALSE(getTestFlag(50));
    // testFlag is the second name of the same query
    EXPECT_TRUE(testFlag(0));
    EXPECT_TRUE(testFlag(99));
    EXPECT_FALSE(testFlag(50));
    unsetTestFlag(99);
    EXPECT_FALSE(getTestFlag(99));
    EXPECT_FALSE(testFlag(99));
    // The named flag and the plain number address the same entry: ProgressDots is number 35, as
    // the query by number two lines on shows.
    setTestFlag(TestFlag::ProgressDots);
    EXPECT_TRUE(testFlag(TestFlag::ProgressDots));
    EXPECT_TRUE(testFlag(35));

    // Both limits are tried, one past the end and one below zero, through the queries as well as
    // through a setter, since reading outside the list must be refused too. The casts to void
    // discard results that are of no interest here.
    const std::function<void()> refused[] = {
        [] { setTestFlag(100); },       [] { setTestFlag(-1); },       [] { unsetTestFlag(100); },
        [] { (void)getTestFlag(100); }, [] { (void)getTestFlag(-1); }, [] { (void)testFlag(100); },
        [] { (void)testFlag(-1); },
    };
    for (const auto& call : refused) {
        const std::string msg = fatalMessageOf(call);
        // Only the subject and the range are looked for, so the rest of the wording may differ
        // between the calls.
        EXPECT_NE(msg.find("Test flag"), std::string::npos) << msg;
        EXPECT_NE(msg.find("0 to 99"), std::string::npos) << msg;
    }
}

TEST_F(SettingsHandlerTest, ExportFlagsAcceptZeroTo104AndRefuseOthers) {
    // The member function and the free function are used in turn to show that they work on the
    // same list of flags.
    s().SpatialExport_setTrue(104);
    setSpatialExportFlag(0);
    EXPECT_TRUE(getSpatialExportFlag(104));
    EXPECT_TRUE(getSpatialExportFlag(0));
    s().SpatialExport_setFalse(104);
    EXPECT_FALSE(getSpatialExportFlag(104));

    // With 105 flags the numbers run from 0 to 104, so 105 is the first one refused. This message
    // is compared whole; the cases below look only for its start and the offending number.
    EXPECT_EQ(fatalMessageOf([&] { s().SpatialExport_setTrue(105); }),
              "Error in <SpatialExport_setTrue()>\nCannot set test flags higher then 105\n");
    struct Case {
        std::function<void()> call;
        const char* fragment;
    };
    const Case cases[] = {
        {[&] { s().SpatialExport_setTrue(-1); }, "-1"},      {[&] { s().SpatialExport_setFalse(105); }, "105"},
        {[&] { s().SpatialExport_setFalse(-3); }, "-3"},     {[&] { (void)s().getSpatialExportFlag(105); }, "105"},
        {[&] { (void)s().getSpatialExportFlag(-1); }, "-1"},
    };
    for (const Case& c : cases) {
        const std::string msg = fatalMessageOf(c.call);
        // A search with rfind from position 0 can match only at the very beginning, so a result of
        // 0 means that the message starts with this text.
        EXPECT_EQ(msg.rfind("Error in <", 0), 0u) << msg;
        EXPECT_NE(msg.find(c.fragment), std::string::npos) << msg;
    }
}

TEST_F(SettingsHandlerTest, ActiveExportFlagsAreListed) {
    // With two flags set and the whole output compared, the test also shows that flags which are
    // off are not printed.
    s().SpatialExport_setTrue(3);
    s().SpatialExport_setTrue(104);
    ::testing::internal::CaptureStdout();
    printActiveSpatialExportFlags();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              " -------------------\n   Printing all active export flags to screen: \n"
              "     Spatial Export Flag: 3\t true\n     Spatial Export Flag: 104\t true\n");
}

namespace {
// Runs a checkpoint with standard input read from a file holding `input`;
// returns what it printed and what remained unread on standard input.
std::pair<std::string, std::string> runCheckpoint(const std::filesystem::path& inputFile, const std::string& input,
                                                  int checkpoint) {
    writeFile(inputFile, input);
    // The file has to be written before it is reopened as standard input. Reopening on each call
    // puts the reading position back to the start and clears an end of file left by the previous
    // call. Standard input stays redirected afterwards.
    EXPECT_NE(std::freopen(inputFile.c_str(), "r", stdin), nullptr);
    ::testing::internal::CaptureStdout();
    // -1 selects the function that takes no number; its printed text then shows "-T-1".
    if (checkpoint == -1) {
        waitAtCheckpoint();
    } else {
        pauseAtCheckpoint(checkpoint);
    }
    std::string printed = ::testing::internal::GetCapturedStdout();
    std::string rest;
    // What the checkpoint left unread shows how many characters it took. The variable is an int
    // because EOF must stay distinct from every character value.
    for (int c = std::getchar(); c != EOF; c = std::getchar()) rest.push_back(static_cast<char>(c));
    return {printed, rest};
}
}  // namespace

TEST_F(SettingsHandlerTest, CheckpointsWaitOnlyUnderFlag99WithoutFlag35) {
    const auto input = dir / "stdin.txt";
    struct Case {
        bool flag35;
        bool flag99;
        int checkpoint;
        const char* printed;
        const char* rest;
    };
    // Flag 99 switches the waiting on and flag 35 overrides it. A checkpoint that waits prints its
    // number and takes one character, so "ab" leaves "b"; one that does not wait prints nothing
    // and leaves "ab".
    const Case cases[] = {
        {false, false, 34, "", "ab"},
        {true, true, 34, "", "ab"},
        {true, false, 34, "", "ab"},
        {false, true, 34, "HIT RETURN TO CONTINUE          (-T34)\n", "b"},
        {false, true, -1, "HIT RETURN TO CONTINUE          (-T-1)\n", "b"},
    };
    for (const Case& c : cases) {
        // The flags live in the settings for the whole test, so both are cleared before a case
        // sets its own; otherwise flag 35 from the second case would still be on in the fourth.
        s().unsetTestFlag(35);
        s().unsetTestFlag(99);
        if (c.flag35) s().setTestFlag(35);
        if (c.flag99) s().setTestFlag(99);
        const auto [printed, rest] = runCheckpoint(input, "ab", c.checkpoint);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(rest, c.rest);
    }
    // End of input counts as "go on".
    s().setTestFlag(99);
    // Flag 35 is still off after the last case, so this checkpoint does wait. The first read
    // already meets the end of the input, and the call must return rather than go on asking.
    const auto [printed, rest] = runCheckpoint(input, "", 12);
    EXPECT_EQ(printed, "HIT RETURN TO CONTINUE          (-T12)\n");
    EXPECT_EQ(rest, "");
}

TEST_F(SettingsHandlerTest, ModeRecordsPrintTheirDefaults) {
    for (int mode = 0; mode < SettingsHandler::NUM_OSL_MODES; ++mode) {
        ::testing::internal::CaptureStdout();
        s().getOslModeSettings(mode).print();
        // Every mode starts with the same record, so one text serves for the whole loop. No log is
        // open here, so the output ends with the 0 for logging; with an open log a line naming the
        // file follows, as the solving-log test shows.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Max. number of attempts\t2\n"
                  "Limits on first attempts\n"
                  "max. integers\t-1\n"
                  "max. nodes\t-1\n"
                  "max. feasible solutions\t-1\n"
                  "Presolving of relaxed LP (EKKPRSL)\n"
                  "...from attempt\t1\n"
                  "...if previous attempt infeasible\t1\n"
                  "Scaling (EKKSCAL)\n"
                  "...from attempt\t1\n"
                  "...if previous attempt infeasible\t1\n"
                  "Crash to find feasible basis (EKKCRSH)\n"
                  "OSL crash mode\t1\n"
                  "...from attempt\t1\n"
                  "...if previous attempt infeasible\t1\n"
                  "Integer presolving (EKKMPRE)\n"
                  "OSL integer strategy (Istrategy bit mask)\t1\n"
                  "OSL number of heuristic passes\t1\n"
                  "Max rows to add for integer presolving\t0\n"
                  "...from attempt\t2\n"
                  "...if previous attempt infeasible\t1\n"
                  "Accept first attempt if\n"
                  "...difference to best estimated < \t0.000000\n"
                  "...or rel. difference to best estimated\t< 0.000000\n"
                  "Try again after infeasible attempt\t1\n"
                  "Continue in mode 3 if mode 4 failed\t0\n"
                  "Log solving process\t0\n")
            << "mode " << mode;
    }
}

TEST_F(SettingsHandlerTest, ModeRecordLimitsAndUndefinedModes) {
    EXPECT_FALSE(s().isOslModeChanged(2));
    // Setting a limit is what marks a mode as changed. The mark belongs to the single mode: 3 is
    // still unchanged after 2 has been given both limits.
    s().setOslModeLimit1(2, 17);
    s().setOslModeLimit2(2, 18);
    EXPECT_TRUE(s().isOslModeChanged(2));
    EXPECT_EQ(s().getOslModeSettings(2).limit1, 17);
    EXPECT_EQ(s().getOslModeSettings(2).limit2, 18);
    EXPECT_FALSE(s().isOslModeChanged(3));

    // Numbers outside the defined modes end the run on reading as well as on changing, with a
    // different message for each. The query for the changed mark, tried with 9 below, gives the
    // one for changes.
    EXPECT_EQ(fatalMessageOf([&] { s().getOslModeSettings(7); }),
              "\nError: Requested settings for undefined OSL mode 7\n");
    EXPECT_EQ(fatalMessageOf([&] { s().getOslModeSettings(-1); }),
              "\nError: Requested settings for undefined OSL mode -1\n");
    const std::function<void()> changes[] = {
        [&] { s().setOslModeLimit1(7, 1); },
        [&] { s().setOslModeLimit2(-1, 1); },
        [&] { (void)s().isOslModeChanged(9); },
    };
    for (const auto& call : changes) {
        EXPECT_EQ(fatalMessageOf(call).rfind("\nError: Requested to change settings for undefined OSL mode ", 0), 0u);
    }
}

TEST_F(SettingsHandlerTest, SolvingLogHoldsItsHeaderAndOneLinePerAttempt) {
    // The log is opened under a relative name, so the test moves into its own folder to keep the
    // file there. The working directory belongs to the whole process and is therefore remembered
    // and put back at the end.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    {
        // The record lives in a block of its own because its end closes the log; the file is read
        // after that, when its lines have been written out.
        OslModeSettings record;
        ASSERT_TRUE(record.openSolvingLog("s1"));
        EXPECT_TRUE(record.isLogging());
        // The arguments are not in the order of the columns: the three decimal values 1.5, 2.5 and
        // 3.5 come before 4, 5, 6 and 7 in the call but after them in the row. The last column,
        // Ticks, is -1.000000 because the clock of this record was never started.
        record.logSolvingAttempt(1, 2, 3, "msg", 0, 1.5, 2.5, 3.5, 4, 5, 6, 7);
        ::testing::internal::CaptureStdout();
        record.print();
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("Log solving process\t1\nLogfile s1solving.log\n"), std::string::npos);
    }  // ending the record closes the log
    const std::string log = readFile(dir / "s1solving.log");
    EXPECT_EQ(log,
              "FstId\tMilpId\tAttempt\tLogMsg\trtcod\tStateSol\tNumIter\tNumNodes\tNumSol\tObjVal\t"
              "BestEst\tBestPoss\tTicks\n"
              "1\t2\t3\tmsg\t0\t4\t5\t6\t7\t1.500000\t2.500000\t3.500000\t-1.000000\n");

    OslModeSettings broken;
    ::testing::internal::CaptureStdout();
    // The folder does not exist below the current one, so the log cannot be created. That is no
    // fatal error: the call returns false, prints a notice and leaves the record without logging.
    EXPECT_FALSE(broken.openSolvingLog("no/such/dir/s1"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Error when trying to create no/such/dir/s1solving.log\nNo logging of milp solving performed");
    EXPECT_FALSE(broken.isLogging());
    std::filesystem::current_path(previous);
}

TEST_F(SettingsHandlerTest, ElapsedTicksIsNegativeUntilTheClockStarts) {
    OslModeSettings record;
    // -1.0 marks a clock that is not running and cannot be mistaken for a measured time, which is
    // never below zero in the check that follows.
    EXPECT_EQ(record.elapsedTicks(), -1.0);
    record.startClock();
    // Zero has to be accepted, since no measurable time need pass between the start and this
    // query.
    EXPECT_GE(record.elapsedTicks(), 0.0);
    // A reset does not restart the count from zero; it returns the clock to the state before its
    // first start.
    record.resetClock();
    EXPECT_EQ(record.elapsedTicks(), -1.0);
}

TEST_F(SettingsHandlerTest, IrrigationMonthsAndPeriodComeFromTheCalendar) {
    // The number is set in the calendar alone, so the free accessor can return 5 only by asking
    // the calendar.
    globalTimeHandler.setNumIrrigationMonths(5);
    EXPECT_EQ(globalTimeHandler.getNumIrrigationMonths(), 5);
    EXPECT_EQ(getNumIrrigationMonths(), 5);
    // The two are compared with each other rather than with a fixed number, so the test does not
    // depend on the period in which the fixture leaves the calendar.
    EXPECT_EQ(getCurrentPeriod(), globalTimeHandler.getCurrentModelPeriod());
}
