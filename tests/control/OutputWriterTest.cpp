// The output writer: names and numbers of the per-period and final files,
// which files open under which switches, the final file with and without
// header lines, the end-of-period lines, files that cannot be opened, and
// the small text helpers of the writer's module.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "control/ausgabe.h"
#include "milp/SolverDriver.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"

namespace fs = std::filesystem;
using controltest::fatalMessageOf;
using controltest::readFile;

namespace {

// Fixture for the writer's files. Each test gets a simulation named s1 and an empty folder out.
// The writer sees changes made through s() at its next call, so a test can switch flags without
// building a new writer.
class OutputWriterTest : public controltest::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        s().setSimulationName("s1");
        // filesInOut walks this folder, and directory_iterator throws if the folder is missing, so
        // it has to exist before anything is written.
        fs::create_directories(dir / "out");
        // The calendar is a global that other tests also move, so it is put back to known values
        // here.
        globalTimeHandler.setTestDefaults();
        globalTimeHandler.reset();
    }

    // Full path as a string, the form in which the writer returns its names.
    std::string out(const std::string& file) const { return (dir / "out" / file).string(); }

    // Names of the files in the folder out.
    std::set<std::string> filesInOut() const {
        // Directory order is unspecified; a sorted set can be compared directly with the expected
        // names.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "out")) names.insert(entry.path().filename().string());
        return names;
    }

    // Makes the named result file impossible to open for writing.
    void block(const std::string& file) const { fs::create_directories(dir / "out" / file); }

    // Moves the calendar to the given model period (from period 0).
    static void toModelPeriod(int period) {
        // The reset makes the target absolute: toModelPeriod(2) ends in period 2 wherever the
        // calendar stood before.
        globalTimeHandler.reset();
        for (int i = 0; i < period; ++i) globalTimeHandler.nextPeriod();
    }

    // Appends networks with ids 0 to n-1 to the global list. Ids restart at 0 in each call, so
    // call it once per test to keep them distinct.
    static void addNetworks(int n) {
        for (int i = 0; i < n; ++i)
            globalPointers.networkLists.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, i));
    }

    // Built with the fixture object, before SetUp runs. The name s1 still takes effect because the
    // writer reads the name from the settings when it needs it.
    ausgabe writer{settings()};
};

// ------------------------------------------------------------ file names

struct NameCase {
    // "None" stands for no infix: the name then goes straight from s1 to the kind.
    const char* infix;
    const char* kind;
    int number;
    // Name without the folder; out() adds the path.
    const char* file;
};

// The name is simulation name, infix, kind, number and ".out". The number is padded with zeros to
// at least two places and never cut: 1 gives 01, 100 stays 100, and -12 takes three places.
TEST_F(OutputWriterTest, PeriodFileNamesByInfixKindAndNumber) {
    const NameCase cases[] = {
        {"None", "d", 1, "s1d01.out"},
        {"None", "wAg", 12, "s1wAg12.out"},
        {"None", "LandMarket", 0, "s1LandMarket00.out"},
        {"None", "a", -1, "s1a-1.out"},  // spin-up rounds: the sign takes one of the two places
        {"None", "xk", -12, "s1xk-12.out"},
        {"None", "p", 100, "s1p100.out"},
        {"X", "d", 1, "s1Xd01.out"},
        {"X", "LandMarket", 0, "s1XLandMarket00.out"},
    };
    for (const auto& c : cases) {
        s().setOutputNameInfix(c.infix);
        EXPECT_EQ(writer.periodFileName(c.kind, c.number), out(c.file)) << c.infix << " " << c.kind;
    }
}

// The final file carries no number, since there is one per run. The infix goes between s1 and
// diffFinal, as in the period files.
TEST_F(OutputWriterTest, FinalFileNameWithAndWithoutInfix) {
    EXPECT_EQ(writer.finalFileName(), out("s1diffFinal.out"));
    s().setOutputNameInfix("X");
    EXPECT_EQ(writer.finalFileName(), out("s1XdiffFinal.out"));
}

// The number is the model period minus the spin-up rounds still to run; the
// innovation table, written before the time step, adds one.
struct NumberCase {
    int modelPeriod;
    int roundsToRun;
    // Number as text in the name of the d file: model period - rounds + 1.
    const char* innovation;
    // Number as text for the remaining kinds: model period - rounds.
    const char* others;
};

// Period 0 with 2 rounds to run gives 0 - 2 = -2, so the water file is s1w-2.out, while the
// innovation table adds one and becomes s1d-1.out. With 1 round left the table is already at 00
// and the others are at -1.
TEST_F(OutputWriterTest, FileNumbersFollowModelPeriodAndSpinUpRounds) {
    const NumberCase cases[] = {
        {0, 2, "-1", "-2"},
        {0, 1, "00", "-1"},
        {0, 0, "01", "00"},
        {2, 0, "03", "02"},
    };
    for (const auto& c : cases) {
        // The folder is compared as a whole below, so files of the previous case must go first.
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        toModelPeriod(c.modelPeriod);
        s().setNumberSpinUpRounds(c.roundsToRun);
        // Spin-up counts as active only while rounds remain, which keeps the two settings
        // consistent.
        s().setSpinUpActive(c.roundsToRun > 0 ? 1 : 0);
        // Without crop growth switch 1 there would be no y file, and without test flag 2 no wAg
        // file; both are in the expected set.
        s().setCropgMdl(1);
        s().setTestFlag(2);

        writer.writeInnovationTables();
        writer.openWaterFiles();
        writer.closeWaterFiles();
        writer.openLandMarketFile();
        writer.closeLandMarketFile();
        writer.openYieldFile();
        writer.closeYieldFile();
        writer.openExitFiles();
        writer.closeExitFiles();
        writer.writePlotLists();
        // printEndOfPeriod writes tables as well as console lines. Only the files matter here, so
        // the text is captured and dropped.
        testing::internal::CaptureStdout();
        writer.printEndOfPeriod();
        testing::internal::GetCapturedStdout();

        // One innovation file and twelve others. The comparison is for equality, so an unexpected
        // extra file fails the test just as a missing one does.
        std::set<std::string> wanted{std::string("s1d") + c.innovation + ".out"};
        for (const char* kind : {"w", "wAg", "LandMarket", "y", "xp", "xu", "xk", "l", "a", "p", "u", "k"})
            wanted.insert(std::string("s1") + kind + c.others + ".out");
        EXPECT_EQ(filesInOut(), wanted) << "model period " << c.modelPeriod << ", rounds " << c.roundsToRun;
    }
}

// ---------------------------------------------------- switches and handles

TEST_F(OutputWriterTest, SharedFilesAreNullWhileClosed) {
    // The handles are fetched through functions, not stored as pointers, because the same list is
    // asked three times: before opening, while open and after closing.
    const std::vector<std::function<FILE*()>> getters = {
        [&] { return writer.getFileXp(); },         [&] { return writer.getFileXu(); },
        [&] { return writer.getFileXk(); },         [&] { return writer.getFileY(); },
        [&] { return writer.getFileW(); },          [&] { return writer.getFileWAg(); },
        [&] { return writer.getFileLandMarket(); },
    };
    for (const auto& get : getters) EXPECT_EQ(get(), nullptr);

    // Crop growth switch 3 and test flag 50 are the second values that open the yield and agent
    // water files; without such values two of the getters would stay null.
    s().setCropgMdl(3);
    s().setTestFlag(50);
    writer.openExitFiles();
    writer.openYieldFile();
    writer.openWaterFiles();
    writer.openLandMarketFile();
    for (const auto& get : getters) EXPECT_NE(get(), nullptr);

    writer.closeExitFiles();
    writer.closeYieldFile();
    writer.closeWaterFiles();
    writer.closeLandMarketFile();
    // Closing must also reset the handle to null. Otherwise a caller that tests for null would
    // write through a pointer to a closed file.
    for (const auto& get : getters) EXPECT_EQ(get(), nullptr);
    // Closing twice is harmless.
    writer.closeWaterFiles();
    writer.closeExitFiles();
}

// Both the handle and the file on disk are checked: for switches 0, 2 and 4 not even an empty file
// may appear. closeYieldFile is then called with nothing open and has to accept that.
TEST_F(OutputWriterTest, YieldFileOnlyWithCropGrowthSwitchOneOrThree) {
    for (const int cropg : {0, 1, 2, 3, 4}) {
        s().setCropgMdl(cropg);
        writer.openYieldFile();
        EXPECT_EQ(writer.getFileY() != nullptr, cropg == 1 || cropg == 3) << "crop growth switch " << cropg;
        EXPECT_EQ(fs::exists(out("s1y00.out")), cropg == 1 || cropg == 3) << "crop growth switch " << cropg;
        writer.closeYieldFile();
        // A file left by switch 1 would make the check for switch 2 fail. Where no file was made,
        // fs::remove just returns false.
        fs::remove(out("s1y00.out"));
    }
}

// The flag decides only about the wAg file; the plain water file opens in all four cases.
TEST_F(OutputWriterTest, AgentWaterFileOnlyUnderTestFlagTwoOrFifty) {
    const struct {
        // 0 means that neither of the two flags is set; 3 stands for a flag that has no effect
        // here.
        int flag;
        bool agentWater;
    } cases[] = {{0, false}, {2, true}, {50, true}, {3, false}};
    for (const auto& c : cases) {
        // Both flags are cleared first, so that the flag of the previous case cannot decide this
        // one.
        s().unsetTestFlag(2);
        s().unsetTestFlag(50);
        if (c.flag != 0) s().setTestFlag(c.flag);
        writer.openWaterFiles();
        EXPECT_NE(writer.getFileW(), nullptr);
        EXPECT_EQ(writer.getFileWAg() != nullptr, c.agentWater) << "test flag " << c.flag;
        writer.closeWaterFiles();
        EXPECT_EQ(fs::exists(out("s1wAg00.out")), c.agentWater) << "test flag " << c.flag;
        fs::remove(out("s1wAg00.out"));
    }
}

TEST_F(OutputWriterTest, RowsWrittenThroughTheHandlesReachTheFiles) {
    writer.openExitFiles();
    std::fputs("exit row\n", writer.getFileXp());
    // Rows may sit in the stream's buffer until the file is closed, so the files are read back
    // only after closing.
    writer.closeExitFiles();
    writer.openWaterFiles();
    std::fputs("water row\n", writer.getFileW());
    writer.closeWaterFiles();
    EXPECT_EQ(readFile(out("s1xp00.out")), "exit row\n");
    EXPECT_EQ(readFile(out("s1w00.out")), "water row\n");
    // A later open of the same period replaces the file.
    writer.openWaterFiles();
    writer.closeWaterFiles();
    EXPECT_EQ(readFile(out("s1w00.out")), "");
}

// ------------------------------------------------------------ final file

const char* const kStatisticsTitles =
    "Users\t        -1\n\nArea\t        -1\n\nTotalGM\t        -1\n\nValueAdd\t        -1\n\n";

// Builds the three exit titles of one network. With header lines they are words; without them they
// are the numbers 14, 14 and 15, so the first two look the same. Each title is followed by a tab,
// the network id right-aligned in ten places and a blank line.
std::string exitTitles(int networkId, bool header) {
    // Sixteen characters are enough for any 32-bit id: tab, at most eleven places, two line ends
    // and the closing zero make fifteen.
    char id[16];
    std::snprintf(id, sizeof id, "\t%10d\n\n", networkId);
    return std::string(header ? "possible planning errors in network:" : "14") + id +
           (header ? "\nvoluntary exits in network:" : "\n14") + id + (header ? "\nforced exits in network:" : "\n15") +
           id;
}

// Two networks show the order of the blocks: the statistics of both networks come first, then the
// exit titles of both, not network by network.
TEST_F(OutputWriterTest, FinalFileWithoutHeaderHoldsOnlyTheNetworkBlocks) {
    addNetworks(2);
    writer.writeFinalOutput();
    // Per network: statistics and a line-end pair; then per network: exit
    // statistics and a line-end pair. The networks' tables are empty here, so
    // their blocks hold only the titles (KOMM keeps the settings' default -1).
    std::string expected;
    // The std::string is needed: two plain character pointers cannot be joined with +.
    for (int n = 0; n < 2; ++n) expected += kStatisticsTitles + std::string("\n\n");
    for (int n = 0; n < 2; ++n) expected += exitTitles(n, false) + "\n\n";
    EXPECT_EQ(readFile(out("s1diffFinal.out")), expected);
}

// The file is created even when there is nothing to put in it; with no header flag and no networks
// its length is zero.
TEST_F(OutputWriterTest, FinalFileWithoutNetworksIsEmpty) {
    writer.writeFinalOutput();
    EXPECT_TRUE(fs::exists(out("s1diffFinal.out")));
    EXPECT_EQ(readFile(out("s1diffFinal.out")), "");
}

// Expected header from the parameter line on. P_ABS shows MARKDOWN_RENTIN and P_ZUS shows
// MARKUP_RENTOUT, with four decimals in ten places. The values 0.25, 0.125 and 1.5 and the solver
// counts 17, 2 and 1 are fixed here, so each caller must set exactly these before writing.
std::string expectedHeaderAfterDate(const std::string& perennialBonus) {
    // OVERLAP keeps the settings' default -1 (no basic-data file read here).
    return "OVERLAP\t   -1.0000\tMINBID_RELATIVE\t    0.2500\tP_ABS\t    0.1250\tP_ZUS\t    "
           "1.5000\tB_ALTER\t" +
           perennialBonus +
           "\n\n"
           "In der Zeile vor jeder Matrix steht 'Art der Information' 'Art der Kommunikation'\n"
           "In den Matrizen stehen die 'a_kosten' aller Innovationen in der ersten Zeile, dann "
           "zeilenweise die jeweiligen Anwenderwerte ueber alle Perioden\n"
           "In der ersten Spalte stehen Summen dieser Werte ueber alle Netzwerk- bzw. "
           "Segmentbetriebe\n\n"
           "Anzahl LP:\t17\tAnzahl Zwangslsg:\t2\tAnzahl kritisch:\t1\n\n";
}

// Written once between the statistics and the exit blocks, only with header lines, and also when
// there are no networks.
const char* const kExitExplanation =
    "Ausserdem Daten zu Planungsfehlern und Betriebsaufgaben, und zwar zeilenweise fuer jedes "
    "Segment ueber alle Perioden.\n In der ersten Spalte steht zusaetzlich die Anzahl der "
    "Segmentsbetriebe in der Startperiode\n\n";

// Splits off "File:" and the date lines; returns the rest of the file.
std::string checkFileAndDateLines(const std::string& text, const std::string& name) {
    const std::string fileLine = "File:\t" + name + "\n";
    EXPECT_EQ(text.substr(0, fileLine.size()), fileLine);
    // The date line holds the current time, so only its form can be checked: day name, month name,
    // day padded with a blank, time and year, with an empty line before and after.
    static const std::regex date(R"(\n(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}\n\n)");
    std::smatch m;
    // substr throws if the start lies past the end. The min lets a text that is too short fail as
    // a normal expectation instead.
    const std::string rest = text.substr(std::min(fileLine.size(), text.size()));
    // match_continuous ties the match to the start of the rest, so a date further down does not
    // count. The match refers into rest, which therefore has to be a named string that outlives
    // it.
    EXPECT_TRUE(std::regex_search(rest, m, date, std::regex_constants::match_continuous)) << rest;
    // Without a match the whole rest is returned, so the caller's comparison fails too and shows
    // the text.
    return m.empty() ? rest : rest.substr(static_cast<std::size_t>(m.length(0)));
}

// Test flag 82 turns on the header lines. The whole file is checked in order: file name, date,
// parameters and solver counts, statistics, explanation, exit titles in words.
TEST_F(OutputWriterTest, FinalFileHeaderUnderTestFlag82) {
    s().setTestFlag(82);
    addNetworks(1);
    // These values have exact binary forms and at most three decimals, so printing them with four
    // involves no rounding.
    landMarketParameters.MINBID_RELATIVE = 0.25;
    landMarketParameters.MARKDOWN_RENTIN = 0.125;
    landMarketParameters.MARKUP_RENTOUT = 1.5;
    milpSolveCounters = MilpSolveCounters{17, 2, 1};
    writer.writeFinalOutput();

    const std::string rest = checkFileAndDateLines(readFile(out("s1diffFinal.out")), out("s1diffFinal.out"));
    EXPECT_EQ(rest, expectedHeaderAfterDate("         0\tB_DAUER\t         0") + kStatisticsTitles + "\n\n" +
                        kExitExplanation + exitTitles(0, true) + "\n\n");
}

// With an empty network list the header and the explanation are still written, and B_ALTER and
// B_DAUER both print 0. The infix must show in the File: line as well as in the file's name.
TEST_F(OutputWriterTest, FinalFileHeaderWithoutNetworksShowsNoPerennialBonus) {
    s().setTestFlag(82);
    s().setOutputNameInfix("X");
    landMarketParameters.MINBID_RELATIVE = 0.25;
    landMarketParameters.MARKDOWN_RENTIN = 0.125;
    landMarketParameters.MARKUP_RENTOUT = 1.5;
    milpSolveCounters = MilpSolveCounters{17, 2, 1};
    writer.writeFinalOutput();

    const std::string rest = checkFileAndDateLines(readFile(out("s1XdiffFinal.out")), out("s1XdiffFinal.out"));
    EXPECT_EQ(rest, expectedHeaderAfterDate("         0\tB_DAUER\t         0") + kExitExplanation);
}

// ------------------------------------------------------ end-of-period lines

TEST_F(OutputWriterTest, EndOfPeriodLinesForRegularPeriodsAndSpinUpRounds) {
    milpSolveCounters.numberOfLpsSolved = 7;
    toModelPeriod(1);
    // Month and year come from the calendar itself, so the expected text does not depend on its
    // test defaults. The period is right-aligned in three places.
    const std::string regular = "\n       End of period   1 -- MILP-Solver 7\n\n       Absolute model time: (" +
                                std::to_string(globalTimeHandler.getMonth()) + ") " +
                                std::to_string(globalTimeHandler.getYear()) + "\n";
    const std::string block = "\n\n" + std::string(56, '-') + "\n\n";

    testing::internal::CaptureStdout();
    writer.printEndOfPeriod();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), regular);

    // Flag 50 adds the framed line after the regular text and does not replace it.
    s().setTestFlag(50);
    testing::internal::CaptureStdout();
    writer.printEndOfPeriod();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), regular + block + "\t  END OF PERIOD   1" + block);

    s().unsetTestFlag(50);
    // During spin-up the line shows the rounds still to run, here 2, in place of the period, and
    // the line with the absolute model time is left out.
    s().setSpinUpActive(1);
    s().setNumberSpinUpRounds(2);
    testing::internal::CaptureStdout();
    writer.printEndOfPeriod();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n       Spin-up rounds   2 -- MILP-Solver 7\n\n");
    // The tables are written in both cases.
    EXPECT_TRUE(fs::exists(out("s1a01.out")));
    // Model period 1 minus 2 rounds gives -1, so the spin-up tables get their own files and do not
    // overwrite s1a01.out.
    EXPECT_TRUE(fs::exists(out("s1a-1.out")));
    EXPECT_TRUE(fs::exists(out("s1k-1.out")));
}

// ------------------------------------------------ files that cannot be opened

struct BlockedCase {
    // Name of the file whose place is taken by a folder.
    const char* blocked;
    const char* message;  // %s: the file's path
    // Takes the writer as an argument, so that each case can run on a new one.
    std::function<void(ausgabe&)> action;
};

// Opening a folder for writing fails for any user, which makes this a steadier test than taking
// away write permission. Each message must name the exact file, and the words differ for the
// segment tables.
TEST_F(OutputWriterTest, FileThatCannotBeOpenedIsFatalAndNamed) {
    const BlockedCase cases[] = {
        {"s1d01.out", "Error when writing %s\n", [](ausgabe& w) { w.writeInnovationTables(); }},
        {"s1a00.out", "Error when writing von %s\n", [](ausgabe& w) { w.writeSegmentTables(); }},
        {"s1l00.out", "Error when writing %s\n", [](ausgabe& w) { w.writePlotListsViaSlot(); }},
        {"s1u00.out", "Error when writing %s\n", [](ausgabe& w) { w.writeAgentPanels(); }},
        {"s1k00.out", "Error when writing %s\n", [](ausgabe& w) { w.writeAgentPanels(); }},
        {"s1k00.out", "Error when writing %s\n", [](ausgabe& w) { w.printEndOfPeriod(); }},
        {"s1w00.out", "Error when writing %s\n", [](ausgabe& w) { w.openWaterFiles(); }},
        {"s1wAg00.out", "Error when writing %s\n", [](ausgabe& w) { w.openWaterFiles(); }},
        {"s1LandMarket00.out", "Error when writing %s\n", [](ausgabe& w) { w.openLandMarketFile(); }},
        {"s1xu00.out", "Error when writing %s\n", [](ausgabe& w) { w.openExitFiles(); }},
        {"s1y00.out", "Error when writing %s\n", [](ausgabe& w) { w.openYieldFile(); }},
        {"s1diffFinal.out", "Error when writing %s\n", [](ausgabe& w) { w.writeFinalOutput(); }},
    };
    // These switches make the writer try the y and wAg files at all; without them those two cases
    // would end with no error.
    s().setCropgMdl(1);
    s().setTestFlag(50);
    for (const auto& c : cases) {
        // Also removes the folder that blocked the previous case. block() then creates out again,
        // since create_directories makes the parents too.
        fs::remove_all(dir / "out");
        block(c.blocked);
        // A new writer for each case, so that no handle left over from a failed open is carried
        // into the next one.
        ausgabe fresh(settings());
        char expected[512];
        std::snprintf(expected, sizeof expected, c.message, out(c.blocked).c_str());
        testing::internal::CaptureStdout();
        // fatalMessageOf hands back the text of the fatal error, so control returns here and the
        // capture can be ended before the check.
        const std::string message = fatalMessageOf([&] { c.action(fresh); });
        testing::internal::GetCapturedStdout();
        // A folder stands where the file should go: the system's reason follows.
        EXPECT_EQ(message, std::string(expected) + "Is a directory\n") << c.blocked;
    }
    // Every fatal error also reached the log.
    EXPECT_NE(readFile(dir / "s1.err").find("Error when writing von " + out("s1a00.out")), std::string::npos);
}

// ------------------------------------------------------------ text helpers

TEST(OutputWriterTextHelpers, SplitFirstWord) {
    // Blanks before the word are dropped, but those after it stay in the rest: "  alpha  beta
    // gamma" leaves "  beta gamma". If there is no word, as in "   ", the rest is the text
    // unchanged.
    const struct {
        const char* text;
        const char* word;
        const char* rest;
    } cases[] = {
        {"alpha beta", "alpha", " beta"},
        {"  alpha  beta gamma", "alpha", "  beta gamma"},
        {"\tone\ttwo\n", "one", "\ttwo\n"},
        {"alpha", "alpha", ""},
        {"", "", ""},
        {"   ", "", "   "},
    };
    for (const auto& c : cases) {
        // A value that no case expects, to show that the rest is overwritten even when it comes
        // out empty.
        std::string rest = "old";
        EXPECT_EQ(splitFirstWord(c.text, rest), c.word) << '"' << c.text << '"';
        EXPECT_EQ(rest, c.rest) << '"' << c.text << '"';
    }
}

// Works like splitFirstWord, but the text itself becomes the rest, so repeated calls walk through
// it word by word. An empty text gives an empty word and no error.
TEST(OutputWriterTextHelpers, TakeFirstWordLeavesTheRest) {
    std::string text = " int  verbosity 3";
    EXPECT_EQ(takeFirstWord(text), "int");
    EXPECT_EQ(text, "  verbosity 3");
    EXPECT_EQ(takeFirstWord(text), "verbosity");
    EXPECT_EQ(takeFirstWord(text), "3");
    EXPECT_EQ(text, "");
    EXPECT_EQ(takeFirstWord(text), "");
}

// Each run of other characters before a digit becomes one blank, also at the start, and a run at
// the end is dropped. So "12--345x" gives "12 345", while "a1b22c333" gives " 1 22 333" with a
// leading blank.
TEST(OutputWriterTextHelpers, ExtractDigitGroups) {
    const struct {
        const char* text;
        const char* digits;
    } cases[] = {
        {"", ""},
        {"abc", ""},
        {"2024", "2024"},
        {"a1b22c333", " 1 22 333"},
        {"12--345x", "12 345"},
        {"Period 3, month 11", " 3 11"},
    };
    for (const auto& c : cases) EXPECT_EQ(extractDigitGroups(c.text), c.digits) << '"' << c.text << '"';
}

// The case functions change their argument and also return the result, so both are checked.
// Digits, blanks and the hyphen stay as they are.
TEST(OutputWriterTextHelpers, DifferenceAndCase) {
    EXPECT_EQ(difference(5, 3), 2);
    EXPECT_EQ(difference(3, 5), -2);
    std::string text = "Tevra 3b-x";
    EXPECT_EQ(upperCaseInPlace(text), "TEVRA 3B-X");
    EXPECT_EQ(text, "TEVRA 3B-X");
    EXPECT_EQ(lowerCaseInPlace(text), "tevra 3b-x");
    EXPECT_EQ(text, "tevra 3b-x");
}

// Runs expectKeyword on a real file, because it reads from an open FILE*.
class ExpectKeywordTest : public controltest::SettingsFixture {
protected:
    // Runs expectKeyword on a file with the given content.
    void expect(const std::string& content, const char* keyword) {
        const fs::path file = dir / "options.txt";
        controltest::writeFile(file, content);
        FILE* f = std::fopen(file.c_str(), "r");
        // ASSERT_NE leaves the function with a plain return, which is why this helper has to be
        // void.
        ASSERT_NE(f, nullptr);
        // Closes the file on both ways out, as expectKeyword throws when the keyword is wrong.
        struct Closer {
            FILE* f;
            ~Closer() { std::fclose(f); }
        } closer{f};
        testing::internal::CaptureStdout();
        // GoogleTest allows only one stdout capture at a time, so it has to end on the error path
        // too, or the next CaptureStdout would abort. The error is thrown on for the caller to
        // check.
        try {
            expectKeyword(f, keyword, "options.txt", "Check the options file");
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        testing::internal::GetCapturedStdout();
    }
};

// Blanks before the keyword are skipped, and the text after it does not matter.
TEST_F(ExpectKeywordTest, MatchingKeywordReadsOn) {
    EXPECT_NO_THROW(expect("  tevra_start\nint verbosity 0\n", "tevra_start"));
}

// At the end of the file the word read is empty, so the message shows nothing after "but read".
TEST_F(ExpectKeywordTest, OtherWordOrEndOfFileIsFatal) {
    EXPECT_EQ(fatalMessageOf([&] { expect("tevra_stop", "tevra_start"); }),
              "Error when reading options.txt:\n Expected tevra_start, but read tevra_stop\n Check the options file\n");
    EXPECT_EQ(fatalMessageOf([&] { expect("", "tevra_start"); }),
              "Error when reading options.txt:\n Expected tevra_start, but read \n Check the options file\n");
    // A prefix of the keyword is not the keyword.
    EXPECT_EQ(fatalMessageOf([&] { expect("tevra", "tevra_start"); }),
              "Error when reading options.txt:\n Expected tevra_start, but read tevra\n Check the options file\n");
}

// The line end right after the 190 letters in the search text proves the cut; without it, an uncut
// word of 300 would match as well.
TEST_F(ExpectKeywordTest, OverlongWordIsCutAt190Characters) {
    const std::string longWord(300, 'w');
    const std::string message = fatalMessageOf([&] { expect(longWord, "tevra_start"); });
    EXPECT_NE(message.find("but read " + std::string(190, 'w') + "\n"), std::string::npos) << message;
}

}  // namespace
