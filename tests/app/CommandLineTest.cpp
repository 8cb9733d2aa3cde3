/*
 * Checks how the words of a command line become settings, and what the program says and does when
 * a word is bad. Most tests hand their words to parse, which builds an argv for parseCommandLine,
 * and then read back the settings, the solver choice, the folders made or the captured text. parse
 * works on whatever settings() returns at that moment, so a loop that needs a clean start declares
 * a RunState first and reads the result from it before it goes out of scope. Words that end the
 * run go through EXPECT_STOPS or runCaptured, which give the exit status. The CommandLineTexts
 * tests parse nothing: they compare printed help word for word and check which map exports are
 * possible under which model switches.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/CommandLine.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/SolverDriver.h"
#include "utilities/TimeHandler.h"

namespace fs = std::filesystem;
using testsupport::literalPattern;

namespace {
// Ends in a slash, so a file name can be appended to it directly.
const std::string kData = testsupport::dataPath("auxfiles/");

// Runs the second pass on the words (the program name is added).
void parse(const std::vector<std::string>& words) {
    // Owns the characters that argv points at, so it must outlive the call of parseCommandLine.
    // The strings are copies, which also makes them writable, as the char* of an argv requires.
    std::vector<std::string> storage{"tevra"};
    storage.insert(storage.end(), words.begin(), words.end());
    // The pointers are taken only once storage has its final size: adding a word later could move
    // the strings and leave argv pointing at freed memory.
    std::vector<char*> argv;
    for (std::string& w : storage) argv.push_back(w.data());
    // As in main, argv ends with a null pointer that argc does not count: for the single word
    // -Ndemo, argc is 2 and argv has three entries.
    argv.push_back(nullptr);
    // settings() is asked here and not passed in. The tests that read run.settings() afterwards
    // depend on this being the object of their RunState.
    settings().parseCommandLine(static_cast<int>(storage.size()), argv.data(), 0);
}

// The parse reads one character before it ends on a bad word; never block.
void parseWithoutStdin(const std::vector<std::string>& words) {
    // Reading from /dev/null gives end of file at once, so the wait for a key returns immediately.
    // If the redirection fails the process aborts, since going on could hang on a terminal.
    // Nothing here restores stdin afterwards.
    if (std::freopen("/dev/null", "r", stdin) == nullptr) std::abort();
    parse(words);
}

// True only for an existing directory whose permission bits are exactly 0700: a folder with 0755,
// or a plain file with 0700, gives false. stat follows symbolic links, so a link to such a
// directory counts as well.
bool isPrivateDirectory(const fs::path& p) {
    struct stat st {};
    // The order matters: the fields of st mean something only after stat returned 0. The mask 0777
    // leaves out the setgid and sticky bits, so a bit inherited from the parent folder does not
    // spoil the comparison.
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700;
}

// Each test runs in a fresh working directory, since the defaults are
// relative, with fresh settings, calendar and solver choice: nothing carries
// over between tests.
class CommandLineTest : public testsupport::TempDirTest {
protected:
    CommandLineTest() : TempDirTest("tevra_cmd", true) {}
    // Only joins the name to the test's directory; nothing is created on disk, so a test can use
    // it for folders that parse has to make.
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

// The help texts and export queries, on fresh settings as well.
class CommandLineTexts : public CommandLineTest {};
}  // namespace

TEST_F(CommandLineTest, ScenarioAloneKeepsDefaultsAndCreatesOutputFolders) {
    parse({"-Ndemo"});
    const SettingsHandler& s = settings();
    EXPECT_EQ(s.getSimulationName(), "demo");
    EXPECT_EQ(s.getInputDirectory(), "./");
    EXPECT_EQ(s.getOutputDirectory(), "./");
    // Without -I the two default file names stay as they are, with no directory in front. The next
    // test shows the prefix that -I adds.
    EXPECT_EQ(s.getLearningFile(), "input/Lambda_Default.txt");
    EXPECT_EQ(s.getCanalModelFile(), "input/Canal_Default.txt");
    EXPECT_EQ(s.getDynamicsFile(), "");
    // This word stands for "no file given"; it goes together with test flag 29 being off, which
    // the next line checks. Either -B or -T29 changes both.
    EXPECT_EQ(s.getInactiveSectorsFile(), "notAssigned");
    EXPECT_FALSE(s.getTestFlag(29));
    EXPECT_DOUBLE_EQ(s.getSurplusWaterFactor(), 1.0);
    EXPECT_EQ(globalTimeHandler.getStopYear(), 9999);
    EXPECT_EQ(getDefaultSolver(), SOLVER_CBC);
    // The output directory is "./" and the test runs inside dir, so the folders appear directly
    // below dir.
    EXPECT_TRUE(isPrivateDirectory(dir / "out"));
    EXPECT_TRUE(isPrivateDirectory(dir / "out" / "test"));
}

// -I and -O each fill in the other directory when it is not given: -I alone also sets the output,
// -O alone also sets the input. When both are given, each keeps its own value in either order. The
// learning and canal files are different, because for them the order of the words counts.
TEST_F(CommandLineTest, InputAndOutputDirectoriesDeriveEachOther) {
    struct Case {
        std::vector<std::string> words;
        std::string input;
        std::string output;
        std::string learning;
        std::string canal;
    };
    const std::string in = path("in");
    const std::string out = path("outdir");
    // -I puts its directory in front of the file names known when it is read. With -Ealpha.txt
    // before -I the result is in/alpha.txt; with -E after -I the name stays alpha.txt. -O alone
    // adds no prefix, although it sets the input directory too. A second -I prefixes the names
    // again, which gives in/in/input/Lambda_Default.txt in the last case, with in standing for the
    // full path.
    const Case cases[] = {
        {{"-Ndemo", "-I" + in}, in, in, in + "/input/Lambda_Default.txt", in + "/input/Canal_Default.txt"},
        {{"-Ndemo", "-O" + out, "-I" + in}, in, out, in + "/input/Lambda_Default.txt", in + "/input/Canal_Default.txt"},
        {{"-Ndemo", "-I" + in, "-O" + out}, in, out, in + "/input/Lambda_Default.txt", in + "/input/Canal_Default.txt"},
        {{"-Ndemo", "-O" + out}, out, out, "input/Lambda_Default.txt", "input/Canal_Default.txt"},
        {{"-Ndemo", "-Ealpha.txt", "-Cbeta.txt", "-I" + in}, in, in, in + "/alpha.txt", in + "/beta.txt"},
        {{"-Ndemo", "-I" + in, "-Ealpha.txt", "-Cbeta.txt"}, in, in, "alpha.txt", "beta.txt"},
        {{"-Ndemo", "-I" + in, "-I" + in},
         in,
         in,
         in + "/" + in + "/input/Lambda_Default.txt",
         in + "/" + in + "/input/Canal_Default.txt"},
    };
    for (const Case& c : cases) {
        testsupport::RunState run;  // a fresh run for this case
        // Refers into run, so it is valid only until the end of this pass of the loop.
        SettingsHandler& fresh = run.settings();
        parse(c.words);
        // words[1] labels a failure; every case has at least two words, and a new one must keep to
        // that, or the index runs past the end.
        EXPECT_EQ(fresh.getInputDirectory(), c.input) << c.words[1];
        EXPECT_EQ(fresh.getOutputDirectory(), c.output) << c.words[1];
        // The temp and input folders hang below the input directory, while the out folder hangs
        // below the output directory. The case with separate -I and -O values tells the two apart.
        EXPECT_EQ(fresh.getTempDirectory(), c.input + "/temp") << c.words[1];
        EXPECT_EQ(fresh.getInputDataDirectory(), c.input + "/input") << c.words[1];
        EXPECT_EQ(fresh.getRunOutputDirectory(), c.output + "/out") << c.words[1];
        EXPECT_EQ(fresh.getLearningFile(), c.learning) << c.words[1];
        EXPECT_EQ(fresh.getCanalModelFile(), c.canal) << c.words[1];
        // The cases use the same two directories, and these are not emptied in between. From the
        // second case on, parse therefore also meets folders that exist already, and must accept
        // them.
        EXPECT_TRUE(isPrivateDirectory(fs::path(c.output) / "out" / "test")) << c.words[1];
        EXPECT_TRUE(isPrivateDirectory(fs::path(c.input) / "temp")) << c.words[1];
    }
}

// Gives one option at a time next to -Ndemo and asks a small function whether the setting arrived.
// The single parse after the loop then checks what happens when options are repeated.
TEST_F(CommandLineTest, EveryOptionIsAppliedInOrder) {
    struct Case {
        std::string word;
        // A std::function and not a plain function pointer, because the check for -Z captures the
        // path it compares with.
        std::function<bool(const SettingsHandler&)> holds;
    };
    // A real file is needed here, since -Z opens its file while parsing; a missing one stops the
    // run, as BadOptionsStopTheRunNamingTheOption shows.
    const std::string dyn = kData + "DynamicsFull.txt";
    // The letter is one character and its case matters: -R3 sets the rounding digits, but -ret.dat
    // is option -r with the value et.dat. In the same way -P and -p, and -S and -s, are different
    // options. The seed is stored negated, so -S17 reads back as -17. The solver choice and the
    // solver option files are not read from the settings object, hence the checks that ignore
    // their parameter.
    const Case cases[] = {
        {"-b", [](const SettingsHandler& s) { return s.getAgentListsEnabled() == 1; }},
        {"-D", [](const SettingsHandler& s) { return s.getSaveCouplingMaps() == 1; }},
        {"-e0.001", [](const SettingsHandler& s) { return s.getPrecisionFixedColumns() == 0.001; }},
        {"-Ggisdir", [](const SettingsHandler& s) { return s.getGisDirectory() == "gisdir"; }},
        {"-H1.5", [](const SettingsHandler& s) { return s.getSurplusWaterFactor() == 1.5; }},
        {"-M", [](const SettingsHandler& s) { return s.getExportNonZeroOnly(); }},
        {"-oRun2", [](const SettingsHandler& s) { return s.getOutputNameInfix() == "Run2"; }},
        {"-Pgis2", [](const SettingsHandler& s) { return s.getGisFolder() == "gis2"; }},
        {"-pmarket.dat", [](const SettingsHandler& s) { return s.getMarketFileOverride() == "market.dat"; }},
        {"-qprec.dat", [](const SettingsHandler& s) { return s.getPrecipitationFileOverride() == "prec.dat"; }},
        {"-R3", [](const SettingsHandler& s) { return s.getRoundingDigits() == 3; }},
        {"-ret.dat", [](const SettingsHandler& s) { return s.getEvapotranspirationFileOverride() == "et.dat"; }},
        {"-S17", [](const SettingsHandler& s) { return s.getSeed() == -17; }},
        {"-T5", [](const SettingsHandler& s) { return s.getTestFlag(5); }},
        {"-tSoilType", [](const SettingsHandler& s) { return s.getContentName(2) == "SoilType"; }},
        {"-U500.5", [](const SettingsHandler& s) { return s.getLpUpperBound() == 500.5; }},
        {"-Xxmldir", [](const SettingsHandler& s) { return s.getXmlDirectory() == "xmldir"; }},
        {"-Y3", [](const SettingsHandler& s) { return s.getNumYears() == 3; }},
        {"-A7",
         [](const SettingsHandler& s) {
             // -A sets the flag of the export and also switches the spatial parts on. The
             // allocation switch is the telling one: the listing in ListingsUnderTestFlag34, made
             // without -A, shows SPATIAL_ON as 1 but SPATIALLY_ALLOCATE_ON as 0.
             return s.getSpatialExportFlag(7) && s.getSpatialOn() && s.getSpatiallyAllocateOn();
         }},
        {"-A", [](const SettingsHandler& s) { return s.getSpatialExportFlag(0); }},
        {"-J1", [](const SettingsHandler&) { return getDefaultSolver() == SOLVER_SYMPHONY; }},
        {"-ssym.opt", [](const SettingsHandler&) { return getSymphonyOptionsFile() == "sym.opt"; }},
        {"-ccbc.opt", [](const SettingsHandler&) { return getCbcOptionsFile() == "cbc.opt"; }},
        {"-Z" + dyn,
         [dyn](const SettingsHandler& s) {
             // Besides the name, two switches are compared, which ties this case to the contents
             // of DynamicsFull.txt: whoever edits that data file has to keep these values in step.
             return s.getDynamicsFile() == dyn && s.getDelayOffInvestment() == 3 && s.getDynamicsOffHouseholds() == 1;
         }},
    };
    for (const Case& c : cases) {
        testsupport::RunState run;  // a fresh run for this case
        SettingsHandler& fresh = run.settings();
        // Puts Cbc back before each parse, so that SYMPHONY in the -J1 case can come only from its
        // own option and does not reach the cases after it.
        setDefaultSolver(SOLVER_CBC);
        parse({"-Ndemo", c.word});
        EXPECT_TRUE(c.holds(fresh)) << c.word;
    }
    // Given twice, the later value wins; -S0 means the default seed.
    parse({"-Ndemo", "-Y3", "-Y5", "-S4", "-S0", "-Nother"});
    EXPECT_EQ(settings().getNumYears(), 5);
    // -S4 alone would be stored as -4. The -S0 after it does not store 0 but brings back the
    // default, which is negative like the other seeds made from positive numbers.
    EXPECT_EQ(settings().getSeed(), -2502);
    EXPECT_EQ(settings().getSimulationName(), "other");
}

// Test flag 29 and the file of inactive sectors belong together: -B names the file and switches
// the flag on, and -T29 switches the flag on and builds a file name itself.
TEST_F(CommandLineTest, InactiveSectorsFileAndTestFlag29) {
    struct Case {
        std::vector<std::string> words;
        std::string file;
    };
    // The built name is the input directory "./", then "/input/dat/", the scenario name demo and
    // "InactiveSectors0.dat"; the first two make the double slash. In the last case -T29 comes
    // after -B, and the built name replaces sectors.dat.
    const Case cases[] = {
        {{"-Ndemo", "-Bsectors.dat"}, "sectors.dat"},
        {{"-Ndemo", "-T29"}, ".//input/dat/demoInactiveSectors0.dat"},
        {{"-Ndemo", "-Bsectors.dat", "-T29"}, ".//input/dat/demoInactiveSectors0.dat"},
    };
    for (const Case& c : cases) {
        testsupport::RunState run;  // a fresh run for this case
        SettingsHandler& fresh = run.settings();
        parse(c.words);
        EXPECT_EQ(fresh.getInactiveSectorsFile(), c.file) << c.words[1];
        // Holds for the case with -B alone too, where no word mentions the flag.
        EXPECT_TRUE(fresh.getTestFlag(29)) << c.words[1];
    }
}

// -K is no option and would end the run with status 1. Status 0 therefore shows that the help word
// ended the run before -K was looked at.
TEST_F(CommandLineTest, HelpFormsEndWithStatusZero) {
    for (const char* word : {"-?", "-v", "-A?", "-T?"}) {
        EXPECT_STOPS(parse({"-Ndemo", word, "-K"}), 0, "") << word;
    }
}

// Each case must end with status 1 and a message that names the option. The messages show the
// order of the checks: first whether the text is a number at all, then, for reals, whether it is
// finite, and last whether the value lies in the range of the option.
TEST_F(CommandLineTest, BadOptionsStopTheRunNamingTheOption) {
    // Plain text, not a pattern: its parentheses and dots mean something in a regular expression,
    // so it goes through literalPattern where it is used.
    const std::string kEngines =
        "The solver engines of this executable are 1 (SYMPHONY, -J1) and 2 (Cbc, -J2, used without -J)\n";
    // Takes the number as text, because the message repeats what was typed and some cases, such as
    // 99999999999999999999, fit no integer type.
    const auto kExportRange = [](const std::string& n) {
        return "Error: Option -A" + n + ": export number " + n +
               " out of range: the export numbers run from 0 to 104 (-A? lists the exports)\n";
    };
    // The limit 1074 comes from the smallest positive double, 2 to the power of -1074, which has
    // exactly 1074 decimals when written out.
    const auto kRoundingRange = [](const std::string& n) {
        return "Error: Option -R" + n +
               ": the rounding digits run from 0 to 1074 (the decimals a double can have; the default is 5)\n";
    };
    const auto kSeedRange = [](const std::string& n) {
        return "Error: Option -S" + n + ": the seed is a whole number from -2147483648 to 2147483647\n";
    };
    struct Case {
        std::vector<std::string> words;
        // A regular expression to be found in the output: a leading ^ ties it to the start, and
        // fixed text is escaped by literalPattern or by hand, as in \\(0 to 99\\). An empty one
        // asks nothing of the text, so only the status counts.
        std::string message;
    };
    // Neighbouring cases differ in the check that refuses them. -Sx is not a number, but -S1.5 and
    // -S5e3 are numbers that are not whole, so they get the range message. -R4. is refused as no
    // number. -Y99999999999 is told that a number is expected, while -T99999999999 is told the
    // range. -e1e999 is well formed but too large for a double, so it counts as not finite, like
    // inf. For ranges, the cases take the first value outside: 105 and -1 for -A, 1075 and -1 for
    // -R, 2147483648 and -2147483649 for -S.
    const Case cases[] = {
        {{}, ""},
        {{"-N", "s1"}, ""},
        {{"-Ndemo", "-K"}, ""},
        // A solver number that is no engine, 0 and 3 (libraries this build
        // does not have) as any other: one refusal, naming the engines.
        {{"-Ndemo", "-J4"},
         "^Error: Undefined solver chosen in command line option -J\n" + literalPattern(kEngines) + "$"},
        {{"-Ndemo", "-J-1"},
         "^Error: Undefined solver chosen in command line option -J\n" + literalPattern(kEngines) + "$"},
        {{"-Ndemo", "-J0"},
         "^Error: Undefined solver chosen in command line option -J\n" + literalPattern(kEngines) + "$"},
        {{"-Ndemo", "-J3"},
         "^Error: Undefined solver chosen in command line option -J\n" + literalPattern(kEngines) + "$"},
        // An export number outside the range says the export numbers (not
        // the settings' test flags); beyond a long long as well.
        {{"-Ndemo", "-A105"}, "^" + literalPattern(kExportRange("105"))},
        {{"-Ndemo", "-A-1"}, "^" + literalPattern(kExportRange("-1"))},
        {{"-Ndemo", "-A99999999999999999999"}, "^" + literalPattern(kExportRange("99999999999999999999"))},
        {{"-Ndemo", "-T99999999999"},
         literalPattern("Error: Option -T99999999999: test flag 99999999999 out of range (0 to 99)")},
        // Rounding digits: below 0 the C library would keep 6 decimals,
        // above 1074 nothing changes; beyond an int they are out of range too.
        {{"-Ndemo", "-R-3"}, "^" + literalPattern(kRoundingRange("-3"))},
        {{"-Ndemo", "-R-1"}, "^" + literalPattern(kRoundingRange("-1"))},
        {{"-Ndemo", "-R1075"}, "^" + literalPattern(kRoundingRange("1075"))},
        {{"-Ndemo", "-R9999999999"}, "^" + literalPattern(kRoundingRange("9999999999"))},
        // A seed is a whole number of an int: beyond that range, or with a
        // fraction, the range is told.
        {{"-Ndemo", "-S99999999999"}, "^" + literalPattern(kSeedRange("99999999999"))},
        {{"-Ndemo", "-S2147483648"}, "^" + literalPattern(kSeedRange("2147483648"))},
        {{"-Ndemo", "-S-2147483649"}, "^" + literalPattern(kSeedRange("-2147483649"))},
        {{"-Ndemo", "-S99999999999999999999"}, "^" + literalPattern(kSeedRange("99999999999999999999"))},
        {{"-Ndemo", "-S1.5"}, "^" + literalPattern(kSeedRange("1.5"))},
        {{"-Ndemo", "-S5e3"}, "^" + literalPattern(kSeedRange("5e3"))},
        {{"-Ndemo", "-T100"}, "Error: Option -T100: test flag 100 out of range \\(0 to 99\\)"},
        {{"-Ndemo", "-T-1"}, "Error: Option -T-1: test flag -1 out of range \\(0 to 99\\)"},
        {{"-Ndemo", "-Tabc"}, "Error: Option -T expects a number, received 'abc'"},
        {{"-Ndemo", "-T"}, "Error: Option -T expects a number, received ''"},
        {{"-Ndemo", "-Sx"}, "Error: Option -S expects a number, received 'x'"},
        {{"-Ndemo", "-Ax"}, "Error: Option -A expects a number, received 'x'"},
        {{"-Ndemo", "-Jx"}, "Error: Option -J expects a number, received 'x'"},
        {{"-Ndemo", "-R"}, "Error: Option -R expects a number, received ''"},
        {{"-Ndemo", "-Yall"}, "Error: Option -Y expects a number, received 'all'"},
        {{"-Ndemo", "-Y99999999999"}, "Error: Option -Y expects a number, received '99999999999'"},
        {{"-Ndemo", "-Uhigh"}, "Error: Option -U expects a number, received 'high'"},
        {{"-Ndemo", "-e.x"}, "Error: Option -e expects a number, received '.x'"},
        {{"-Ndemo", "-H"}, "Error: Option -H expects a number, received ''"},
        {{"-Ndemo", "-Zmissing.dyn"}, "Error when opening missing.dyn\n"},
        // A number followed by other characters is a typo, not the number:
        // every numeric option refuses it.
        {{"-Ndemo", "-Y2x"}, literalPattern("Error: Option -Y expects a number, received '2x'\n")},
        {{"-Ndemo", "-S2x"}, literalPattern("Error: Option -S expects a number, received '2x'\n")},
        {{"-Ndemo", "-T3x"}, literalPattern("Error: Option -T expects a number, received '3x'\n")},
        {{"-Ndemo", "-A0x"}, literalPattern("Error: Option -A expects a number, received '0x'\n")},
        {{"-Ndemo", "-J1x"}, literalPattern("Error: Option -J expects a number, received '1x'\n")},
        {{"-Ndemo", "-R4."}, literalPattern("Error: Option -R expects a number, received '4.'\n")},
        {{"-Ndemo", "-S5,"}, literalPattern("Error: Option -S expects a number, received '5,'\n")},
        {{"-Ndemo", "-U1e3x"}, literalPattern("Error: Option -U expects a number, received '1e3x'\n")},
        {{"-Ndemo", "-H1.5x"}, literalPattern("Error: Option -H expects a number, received '1.5x'\n")},
        {{"-Ndemo", "-e0.1 "}, literalPattern("Error: Option -e expects a number, received '0.1 '\n")},
        // Values that no run can mean: non-finite reals, and those whose
        // results would be wrong (crossed bounds, negative surplus water,
        // every water amount cut to zero, no period at all).
        {{"-Ndemo", "-Unan"}, literalPattern("Error: Option -U expects a finite number, received 'nan'\n")},
        {{"-Ndemo", "-Uinf"}, literalPattern("Error: Option -U expects a finite number, received 'inf'\n")},
        {{"-Ndemo", "-Hnan"}, literalPattern("Error: Option -H expects a finite number, received 'nan'\n")},
        {{"-Ndemo", "-H-inf"}, literalPattern("Error: Option -H expects a finite number, received '-inf'\n")},
        {{"-Ndemo", "-enan"}, literalPattern("Error: Option -e expects a finite number, received 'nan'\n")},
        {{"-Ndemo", "-e1e999"}, literalPattern("Error: Option -e expects a finite number, received '1e999'\n")},
        {{"-Ndemo", "-U0"},
         literalPattern("Error: Option -U0: the largest absolute number in a MILP must be above 0\n")},
        {{"-Ndemo", "-U-5"},
         literalPattern("Error: Option -U-5: the largest absolute number in a MILP must be above 0\n")},
        {{"-Ndemo", "-H-1"}, literalPattern("Error: Option -H-1: the surplus water factor must not be negative\n")},
        {{"-Ndemo", "-e-1"},
         literalPattern("Error: Option -e-1: the precision of fixed columns must not be negative\n")},
        {{"-Ndemo", "-Y-1"}, literalPattern("Error: Option -Y-1: the number of years must not be negative\n")},
    };
    for (const Case& c : cases) {
        // The variant without stdin is needed because a refused word waits for a key before the
        // run ends. The label tests for an empty list first, since back() on an empty vector is
        // undefined and the first case has no words.
        EXPECT_STOPS(parseWithoutStdin(c.words), 1, c.message) << (c.words.empty() ? "(none)" : c.words.back());
    }
}

// The counterpart of the refusals above: values right at the limits that must be accepted, and
// stored as given and not replaced by a default.
TEST_F(CommandLineTest, EdgeValuesThatMeanSomethingAreKept) {
    // -Y0 stops after the set-up; no surplus water and exact fixing are
    // meaningful; -R0 rounds to whole numbers and -R1074 keeps every
    // decimal a double has.
    parse({"-Ndemo", "-Y0", "-H0", "-e0", "-U1e-3", "-R0"});
    EXPECT_EQ(s().getNumYears(), 0);
    // Exact comparison is right here: 0 has an exact double, and 1e-3 below is the same decimal
    // text read into the same double.
    EXPECT_EQ(s().getSurplusWaterFactor(), 0.0);
    EXPECT_EQ(s().getPrecisionFixedColumns(), 0.0);
    EXPECT_EQ(s().getLpUpperBound(), 1e-3);
    EXPECT_EQ(s().getRoundingDigits(), 0);
    // Parses again into the same settings, without a new RunState; the new -R1074 has to replace
    // the 0 checked just above.
    parse({"-Ndemo", "-R1074"});
    EXPECT_EQ(s().getRoundingDigits(), 1074);
    // The ends of the seed's range are seeds (a positive one is negated).
    parse({"-Ndemo", "-S-2147483648"});
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
    // have a wider type. This seed is stored as it is: it is negative already, and its positive
    // counterpart is not an int.
    EXPECT_EQ(s().getSeed(), -2147483647 - 1);
    parse({"-Ndemo", "-S2147483647"});
    // The largest positive seed is negated to -2147483647, which still fits, so both ends of the
    // range can be stored.
    EXPECT_EQ(s().getSeed(), -2147483647);
}

// Calls refuseBadArgumentWord directly, with the index of the bad word, and not through parse. The
// same reason text is then looked for in the screen output and in the log file, each with its own
// ending.
TEST_F(CommandLineTest, BadWordIsRefusedSayingWhyOnTheScreenAndInTheLog) {
    // A word that does not begin with "-" stands where an option is
    // expected. The word before it says why: an option that takes a value
    // but came without one (a blank between them), or an option with a text
    // value (a path with blanks, not quoted). The reason is logged as well;
    // the key prompt is for the screen only.
    struct Case {
        std::vector<std::string> words;  // the bad word is the first without "-"
        std::string hint;
    };
    // The word before the bad one picks the hint. A bare option that takes a value, as in -S 5,
    // gets the "without a blank" hint, even -A, which is valid alone. A text option that has a
    // value already gets the quoting hint, which joins the following words up to the next one with
    // a dash: -Isp, ace/in, put/val and ley are joined, -Y1 is not. With s1 as the first word
    // there is no option before it, so there is no hint.
    const Case cases[] = {
        {{"s1"}, ""},
        {{"-Nx", "-S", "5"}, "The value of option -S must follow the option without a blank: -S5, not -S 5\n"},
        {{"-N", "s1"}, "The value of option -N must follow the option without a blank: -Ns1, not -N s1\n"},
        {{"-Nx", "-I", "in"}, "The value of option -I must follow the option without a blank: -Iin, not -I in\n"},
        {{"-Nx", "-A", "22"}, "The value of option -A must follow the option without a blank: -A22, not -A 22\n"},
        {{"-Nx", "-Isp", "ace/in", "put/val", "ley", "-Y1"},
         "If it belongs to the value of option -I: a path or name with blanks is quoted, so that it stays one word: "
         "\"-Isp ace/in put/val ley\"\n"},
        {{"-Nmy", "run"},
         "If it belongs to the value of option -N: a path or name with blanks is quoted, so that it stays one word: "
         "\"-Nmy run\"\n"},
        {{"-Nx", "-S4", "5"}, ""},  // a number has no blanks
        {{"-Nx", "-M", "5"}, ""},   // an option without a value
        {{"-Nx", "-K", "5"}, ""},   // no option at all
    };
    for (const Case& c : cases) {
        std::vector<std::string> storage{"tevra"};
        storage.insert(storage.end(), c.words.begin(), c.words.end());
        std::vector<char*> argv;
        for (std::string& w : storage) argv.push_back(w.data());
        // Starts behind the program name and walks to the first word without a dash; for -Nx, -S,
        // 5 that is index 3. The walk has no other end, so every case must contain such a word.
        int index = 1;
        while (storage[static_cast<std::size_t>(index)][0] == '-') ++index;
        const std::string& word = storage[static_cast<std::size_t>(index)];
        // Removed before the new run starts, so that the log read below holds only what this case
        // wrote. For the first case there may be no file yet; fs::remove then just returns false.
        fs::remove("_.err");
        testsupport::RunState run;  // a fresh log for this case
        const testsupport::Outcome o = testsupport::runCaptured(
            [&] { refuseBadArgumentWord(static_cast<int>(storage.size()), argv.data(), index, Stop::Listed); });
        // Kept apart from the lines around it because screen and log must show the same reason.
        // The hint is its last part and may be empty.
        const std::string reason = "Error during handling of executable arguments!\n RECEIVED: " + word +
                                   "\nThe word '" + word +
                                   "' stands where an option is expected: every word of the command line is an "
                                   "option, a '-' and its letter (-? lists them)\n" +
                                   c.hint;
        // On the screen the reason stands between a dashed line and the key prompt, with no empty
        // line before the prompt.
        const std::string block = "-----------------------------\n" + reason + "HIT RETURN TO EXIT PROGRAM\nEXITING";
        EXPECT_EQ(o.status, 1) << word;
        EXPECT_NE(o.output.find(block), std::string::npos) << word << "\n" << o.output;
        // No earlier error exists in these runs, so the output must not carry an empty reference
        // to a first one.
        EXPECT_EQ(o.output.find("(first: )"), std::string::npos) << word;
        // rfind with start position 0 can match only at the very beginning, so a result of 0 means
        // "starts with".
        EXPECT_EQ(o.output.rfind("\n\n------", 0), 0u);  // the usage text comes first
        const std::string log = testsupport::readFile("_.err");
        // In the log the reason is followed directly by the exit line, which leaves no place for
        // the key prompt between them.
        EXPECT_NE(log.find("\n" + reason + "\nExit program"), std::string::npos) << word << "\n" << log;
    }
}

TEST_F(CommandLineTest, ExportNumberWithoutExportIsTakenWithAWarning) {
    // 25 lies inside the range but no export has it (-A? lists none): the
    // run goes on, warned that it makes no map; a defined export and -A
    // alone (export 0) are taken in silence.
    struct Case {
        std::string word;
        // The flag that must be set afterwards; for -A alone it is 0.
        int number;
        std::string warning;
    };
    const Case cases[] = {
        {"-A25", 25,
         "Warning: Option -A25: no map export has the number 25, so it makes no map (-A? lists the exports)\n"},
        {"-A45", 45,
         "Warning: Option -A45: no map export has the number 45, so it makes no map (-A? lists the exports)\n"},
        {"-A22", 22, ""},
        {"-A", 0, ""},
    };
    for (const Case& c : cases) {
        testsupport::RunState run;  // a fresh run for this case
        // Secures the premise of the first case: if 25 ever became a real export, the expected
        // warning would be pointless. It stands before the capture starts, because a failed ASSERT
        // leaves the function and would leave stderr captured.
        ASSERT_FALSE(run.settings().isSpatialExportDefined(25));
        testing::internal::CaptureStderr();
        parse({"-Ndemo", c.word});
        const std::string err = testing::internal::GetCapturedStderr();
        // The warning arrives with one more newline than its own text has. Where none is expected,
        // stderr must be completely empty.
        EXPECT_EQ(err, c.warning.empty() ? "" : c.warning + "\n") << c.word;
        // Holds for 25 and 45 as well: the warning does not drop the request, the flag is set all
        // the same.
        EXPECT_TRUE(run.settings().getSpatialExportFlag(c.number)) << c.word;
    }
}

TEST_F(CommandLineTest, ListingsUnderTestFlag34) {
    const std::string in = path("in");
    // The folders are made beforehand, because parse announces the ones it creates on stdout (see
    // MissingFoldersAreAnnouncedAndCreated) and those lines would mix with the listing.
    fs::create_directories(in + "/out/test");
    fs::create_directories(in + "/temp");
    testing::internal::CaptureStdout();
    // -T34 stands after -I, and still the listing begins with the lines about the input directory.
    parse({"-Ndemo", "-I" + in, "-T34", "-T5", "-Y7", "-S3"});
    const std::string out = testing::internal::GetCapturedStdout();
    // Compared as a whole, blanks included, so a changed or added line in the listing needs the
    // same change here. The values follow from the words: the output directory is the input
    // directory because -O is missing, -S3 shows as -3, and of the test flags only the two that
    // were set, 5 and 34, are listed.
    const std::string expected = " SET INPUT DIRECTORY: \n ....> " + in +
                                 "\n Other filenames, may be default: \n\n"
                                 " Canal model default (only relevant if found!)> \n ....> " +
                                 in +
                                 "/input/Canal_Default.txt\n\n"
                                 " Learning default (only relevant if found!)> \n ....> " +
                                 in +
                                 "/input/Lambda_Default.txt\n\n"
                                 " ----------------------------------------------- \n\n"
                                 " DONE PROCESSING INPUT ARGUMENTS \n"
                                 " ----------------------------------------------- \n"
                                 "     INPUT ARGUMENTS  \n\n"
                                 "     input_dir       : " +
                                 in +
                                 "\n"
                                 "     output_dir      : " +
                                 in +
                                 "\n"
                                 "     TeVra outputs   : " +
                                 in +
                                 "/out\n"
                                 "     temp_dir        : " +
                                 in +
                                 "/temp\n"
                                 "     xml_dir         : ./TdtConfig\n"
                                 "     gis_dir         : \n"
                                 "     SimulationName  : demo\n\n"
                                 "     Seed            : -3\n\n"
                                 "     SPATIAL_ON                           : 1\n"
                                 "     SPATIALLY_ALLOCATE_ON                : 0\n"
                                 "                Number of years : 7\n"
                                 "\n -------------------- \n"
                                 "     TEST FUNCTIONS \n\n"
                                 "     Test5           : TRUE  \n"
                                 "     Test34          : TRUE  \n";
    EXPECT_EQ(out, expected);
}

// -O names a directory that does not exist yet, so parse has to make it together with the folders
// inside it, parents first.
TEST_F(CommandLineTest, MissingFoldersAreAnnouncedAndCreated) {
    const std::string out = path("new");
    testing::internal::CaptureStdout();
    parse({"-Ndemo", "-O" + out});
    const std::string text = testing::internal::GetCapturedStdout();
    // Three folders are announced, in the order of their creation. The temp folder, checked below,
    // is created without a line of its own.
    EXPECT_EQ(text, "Attempting to create output directory: " + out + "\nCreating directory: " + out +
                        "/out\nCreating directory: " + out + "/out/test\n");
    EXPECT_TRUE(isPrivateDirectory(out));
    EXPECT_TRUE(isPrivateDirectory(out + "/out/test"));
    // The temp folder belongs to the input directory. It lies below the new directory because -O
    // alone sets the input directory as well.
    EXPECT_TRUE(isPrivateDirectory(out + "/temp"));
}

#if defined(__x86_64__) || defined(__i386__)
// The x87 control word holds the precision and rounding used by x87 arithmetic, so a fixed value
// after parsing keeps such results from depending on what was set before. The instruction exists
// on x86 only, hence the condition around the test.
TEST_F(CommandLineTest, FloatingPointControlWordIsFixed) {
    unsigned short cw = 0;
    parse({"-Ndemo"});
    // Stores the register in memory; it is 16 bits wide, which is why cw is an unsigned short. It
    // has to come after parse, whose effect it reads.
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    EXPECT_EQ(cw, 0x27F);
}
#endif

TEST_F(CommandLineTexts, UsageText) {
    testing::internal::CaptureStdout();
    settings().printUsage();
    // The neighbouring literals join into one string that must match to the last blank, tab and
    // newline. A new option or a changed default therefore has to be entered here too.
    const std::string expected =
        "\n\n-------------------------------------------------------------------------\n"
        "  Usage for loading from .dat input files:     -N<scenario stub> [Options] ... \n"
        "\n  Options:\n\n"
        "    Help:\n"
        "    -?            Prints this usage information and exits\n"
        "    -v            Prints version information and exits\n"
        "    -T?           Prints further control and debugging options\n"
        "    -A?           Prints spatial output options\n\n"
        "    Inputs:\n"
        "    -I<indir>     Set directory of inputs (default: './')\n"
        "                     At this position, TEVRA looks for a folder 'input/'\n"
        "    -P<gisdir>    Set directory for GIS input (default: 'gis/)\n"
        "                     TEVRA looks for the folder < gisdir> in '<indir>/input/'\n\n"
        "    Outputs:\n"
        "    -O<outdir>    Set directory of outputs (default:'./')\n"
        "                     At this position, TEVRA looks for a folder 'out/'\n"
        "    -A<#>         Request spatial output\n"
        "                     Run TEVRA with -A? for list of possible options for -A<#> \n"
        "    -M            Export only non-zero values in agent MIPs (.mpx)\n"
        "    -T<#>         More options for specific screen and file outputs\n"
        "                     Run TEVRA with -T? for list of possible options for -T<#> \n\n"
        "    Control/Override model behavior:\n"
        "    -B<filename>  File containing sectors to be ignored \n"
        "    -C<filename>  File with canal model parameters for the NIRT model\n"
        "    -E<filename>  File with learning parameters (lambda, forecast) \n"
        "\t -e<#.#>\t\t\tPrecision +/- for columns fixed in consumption/marketing mode \n"
        "    -H<#.#>       Surplus water factor for NIRT model\n"
        "    -R<#>         Rounding, number of digits\n"
        "    -S<#>         Seed value for random generator\n"
        "    -U<#>         Upper bound, largest absolute number in LP\n"
        "    -Y<#>         Stop simulation after <#> years\n"
        "    -Z<filename>  File to override switches for dynamics\n\n"
        "    -T<#>         includes more options for specific model control\n"
        "                     Run TEVRA with -T? for a list of possible options for -T<#> \n\n"
        "    Options for MIP solver control:\n"
        "    -J<#>         Choose solver\n"
        "                  (Osl not supported by this executable)\n"
        "                  1: Symphony\n"
        "                  2: Cbc (default: used without -J)\n"
        "    -s<filename>  File with options for the SYMPHONY solver\n"
        "    -c<filename>  File with options for the CBC solver\n\n"
        "    Note: This executable does not support TDT coupling\n\n\n\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

// Takes the printed text apart in three pieces: a fixed head, one line for each flag, and an empty
// line at the end. The flag numbers are read back from the lines and compared as a list.
TEST_F(CommandLineTexts, TestFlagList) {
    testing::internal::CaptureStdout();
    settings().printTestFlagHelp();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string head =
        "Output, control and debugging options that can be activated with the -T<#> flag \n\n"
        "A useful set of flags for testing input files is: -T1 -T34; sometimes -T99 might be of help.\n"
        "Note that -T1 writes all input dat files to the /out/test folder as tst files\n"
        "(very useful when checking what the program actually reads from files)\n\n";
    ASSERT_EQ(out.rfind(head, 0), 0u) << out;
    // Ensures that there are two characters behind the head, so that the substr calls below stay
    // in range and the length of body, a subtraction of unsigned sizes, cannot wrap around.
    ASSERT_GE(out.size(), head.size() + 2);
    EXPECT_EQ(out.substr(out.size() - 2), "\n\n");

    // One line per flag, numbers right-aligned in two characters, increasing.
    const std::string body = out.substr(head.size(), out.size() - head.size() - 1);
    // Filled in the order of printing, so that comparing it with the sorted list checks the order
    // and finds duplicates as well.
    std::vector<int> flags;
    std::size_t pos = 0;
    while (pos < body.size()) {
        // body drops only the last of the two closing newlines, so its last flag line still ends
        // with one and is found like the others.
        const std::size_t end = body.find('\n', pos);
        const std::string line = body.substr(pos, end - pos);
        // Must hold before line[2] is read; more than three characters also means that some text
        // follows the tab.
        ASSERT_GT(line.size(), 3u);
        ASSERT_EQ(line[2], '\t') << line;
        // stoi skips leading blanks, so the right-aligned " 1" gives 1.
        flags.push_back(std::stoi(line.substr(0, 2)));
        pos = end + 1;
    }
    // The gaps, such as 20, 23 and 24, are part of the expectation: those numbers must have no
    // line in the help.
    const std::vector<int> expectedFlags = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                            21, 22, 25, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 41, 42, 43, 44,
                                            50, 51, 52, 53, 56, 57, 60, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75,
                                            76, 77, 78, 79, 80, 81, 82, 83, 84, 89, 90, 91, 92, 93, 94, 98, 99};
    // Checked apart from the contents, so that a failure shows at once whether a flag was added or
    // lost.
    EXPECT_EQ(flags.size(), 74u);
    EXPECT_EQ(flags, expectedFlags);
    // Spot checks of the wording; the loop above looked only at the numbers and the tab.
    for (const char* line :
         {" 1\tWrite all input files back to  /Out/Test folder\n", " 3\tWait for user input at end of year\n",
          "34\tRead input data - reading out all Dat and Gis files\n",
          "35\tPrints a dot on screen after each 20th agent\n", "36\tSuppress all outputs\n",
          "99\tInterrupts model run and waits for user input\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line;
    }
}

TEST_F(CommandLineTexts, SpatialExportList) {
    // Export 2 is printed under the name of the soil content, which can be changed. A name unlike
    // any default shows that the list takes it from the settings.
    settings().setSoilContentName("Boden");
    testing::internal::CaptureStdout();
    settings().printSpatialExportList();
    const std::string out = testing::internal::GetCapturedStdout();
    std::string expected = "\nSpatial exports available with the -A flag:\n";
    // Pairs of number and name, in the order of printing. The numbers are text because they are
    // only pasted into the expected lines.
    const char* const plain[][2] = {{"0", "Farm"},      {"1", "Prop"},   {"2", "Boden"},    {"3", "Clu"},
                                    {"4", "Netw"},      {"5", "Pop"},    {"6", "MapColor"}, {"7", "Distance"},
                                    {"8", "UserMapID"}, {"9", "Sector"}, {"22", "cropAct"}};
    // Makes lines such as "   -A2 -> Boden ... \n". The first operand must be a std::string, since
    // two char pointers cannot be added.
    for (const auto& e : plain) expected += std::string("   -A") + e[0] + " -> " + e[1] + " ... \n";
    // 25 is left out between 24 and 26: it has no export, which is why -A25 draws the warning
    // tested above.
    const char* const sectorLevel[][2] = {{"23", "Precip"},
                                          {"24", "ReuseFactor"},
                                          {"26", "SoilMoisture"},
                                          {"27", "SoilMoist05"},
                                          {"28", "SoilMoist1"},
                                          {"29", "ETpot"},
                                          {"30", "ETreal"},
                                          {"31", "SurfaceRunoff"},
                                          {"32", "Percolation"},
                                          {"33", "Baseflow"},
                                          {"34", "GroundwaterRecharge"},
                                          {"35", "IrrigGrid"},
                                          {"36", "LUGrid"},
                                          {"37", "LUwasim"},
                                          {"38", "ETdiff"},
                                          {"39", "FlowMat"},
                                          {"40", "tanalys"},
                                          {"41", "digitElevMod"},
                                          {"42", "IrrigQuant"},
                                          {"43", "InterceptionEvaporation"},
                                          {"44", "ThroughfallToSoil"}};
    // Gives for the first pair "   -A23 -> Precip ... monthly  at sector level \n", with two
    // blanks after monthly.
    for (const auto& e : sectorLevel) {
        expected += std::string("   -A") + e[0] + " -> " + e[1] + " ... monthly  at sector level \n";
    }
    // 46 and 47 are monthly too but lack the words "at sector level", so they do not fit the loop
    // above. 45 is skipped, like 25.
    expected += "   -A46 -> EtrToEtpot ... monthly  \n";
    expected += "   -A47 -> IrrigHightMm ... monthly  \n";
    expected += "   -A103 -> ParcelGroups ... \n";
    expected += "   -A104 -> RentalPayments ... \n";
    EXPECT_EQ(out, expected);

    testing::internal::CaptureStderr();
    // A number without an export, asked for singly, gives a note on stderr and not a line of the
    // list on stdout.
    settings().printSpatialExportEntry(10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Info: spatial export of 10  -- internal --  is not possible\n");
}

// Checks two things for every number: the group it belongs to, which is fixed, and whether it can
// be made, which depends on the crop and hydrology switches.
TEST_F(CommandLineTexts, ExportClassification) {
    // Both ends of a range count, so {103, 104} covers two numbers.
    auto inRange = [](int n, std::initializer_list<std::pair<int, int>> ranges) {
        for (auto [lo, hi] : ranges) {
            if (n >= lo && n <= hi) return true;
        }
        return false;
    };
    SettingsHandler& s = settings();
    // Goes one step beyond each end of the valid range 0 to 104; -1 and 105 must be in no group
    // and never possible.
    for (int n = -1; n <= 105; ++n) {
        const bool always = inRange(n, {{0, 9}, {103, 104}});
        const bool hydro = inRange(n, {{23, 24}, {26, 44}, {46, 47}});
        // From the second number on, the settings still carry the switches of the previous pass,
        // so these four checks also show that the groups do not depend on the switches.
        EXPECT_EQ(s.isSpatialExportDefined(n), always || n == 22 || hydro) << n;
        // The hydrology group is the WaSiM group plus 46 and 47. These two also belong to the
        // crop-water group, so the groups overlap.
        EXPECT_EQ(s.isHydrologyGridExport(n), hydro) << n;
        EXPECT_EQ(s.isCropWaterExport(n), n == 22 || n == 46 || n == 47) << n;
        EXPECT_EQ(s.isWasimExport(n), inRange(n, {{23, 24}, {26, 44}})) << n;
        struct Switches {
            int cropg;
            // A model number, not to be confused with the bool of the same name above, which tells
            // whether n is a hydrology export.
            int hydro;
        };
        // The sector-level layers 35 to 44 have no source in this program, and
        // the agents' irrigation maps (46, 47) need the crop-water model.
        const bool sectorValue = inRange(n, {{23, 24}, {26, 34}});
        // The pairs separate the conditions. 22 needs any crop model, so it fails only where the
        // first value is 0. 23 needs hydrology 1 or 2, so it fails for {0, 0}, {2, 0} and {3, 3}.
        // 46 needs that and crop model 2, so of the seven pairs only {2, 1} allows it; {3, 2} has
        // the hydrology but the wrong crop model.
        for (const Switches sw : {Switches{0, 0}, Switches{2, 0}, Switches{0, 1}, Switches{0, 2}, Switches{3, 3},
                                  Switches{2, 1}, Switches{3, 2}}) {
            // isSpatialExportPossible takes only the number, so the switches must be set in the
            // current settings before it is called.
            s.setCropgMdl(sw.cropg);
            s.setHydroMdl(sw.hydro);
            // Being nonzero is not enough here, unlike the crop switch for export 22: the value 3
            // does not count as hydrology.
            const bool withHydrology = sw.hydro == 1 || sw.hydro == 2;
            const bool expected = always || (n == 22 && sw.cropg != 0) || (sectorValue && withHydrology) ||
                                  ((n == 46 || n == 47) && withHydrology && sw.cropg == 2);
            EXPECT_EQ(isSpatialExportPossible(n), expected) << n << " cropg " << sw.cropg << " hydro " << sw.hydro;
        }
    }
}
