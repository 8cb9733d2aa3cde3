#include <gtest/gtest.h>

#include <CbcModel.hpp>
#include <CbcOrClpParam.hpp>
#include <CbcSolver.hpp>
#include <CoinPackedMatrix.hpp>
#include <OsiClpSolverInterface.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/SettingsHandler.h"
#include "milp/CbcEngine.h"
#include "milp/SolutionReadBack.h"

using testsupport::dataPath;
using testsupport::literalPattern;
using testsupport::readFile;

namespace {

std::vector<std::string> args(std::initializer_list<const char*> list) {
    return std::vector<std::string>(list.begin(), list.end());
}

// A small farm plan: wheat and vegetables (ha), a tractor (integer, 0..3)
// that adds 200 h of labour, hired labour (h).
//   max 400 w + 1500 v - 1000 t - 12 h
//   land     w +    v                 <= 10
//   labour 10 w + 60 v - 200 t -    h <= 100
//   cash  200 w + 800 v + 1500 t + 10 h <= 8000
// The LP relaxation buys 1.538 tractors for 9230.77; the integer plan buys
// one: w = 45/11, v = 65/11, t = 1, h = 1050/11, objective 91900/11.
struct FarmProblem {
    CoinPackedMatrix matrix{true, 0, 0};
    std::vector<double> colLower{0, 0, 0, 0};
    std::vector<double> colUpper{1e30, 1e30, 3, 1e30};
    std::vector<double> objective{400, 1500, -1000, -12};
    std::vector<double> rowLower{-COIN_DBL_MAX, -COIN_DBL_MAX, -COIN_DBL_MAX};
    std::vector<double> rowUpper{10, 100, 8000};
    std::vector<CbcIntegerColumn> integers{{2, 1}};

    FarmProblem() {
        const double a[3][4] = {{1, 1, 0, 0}, {10, 60, -200, -1}, {200, 800, 1500, 10}};
        matrix.setDimensions(3, 4);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                if (a[r][c] != 0) matrix.modifyCoefficient(r, c, a[r][c]);
    }
    CbcProblemView view(int numNonZeroRows = 3) const {
        CbcProblemView v;
        v.matrix = &matrix;
        v.colLower = colLower.data();
        v.colUpper = colUpper.data();
        v.objective = objective.data();
        v.rowLower = rowLower.data();
        v.rowUpper = rowUpper.data();
        v.numCols = 4;
        v.numRows = 3;
        v.numNonZeroRows = numNonZeroRows;
        v.integerColumns = integers;
        return v;
    }
};

constexpr double kFarmOptimum = 91900.0 / 11.0;

// Fresh settings (no flags) and no solving attempts left by other tests.
class CbcEngineTest : public testsupport::TempDirTest {
protected:
    CbcEngineTest() : TempDirTest("tevra_cbc") {}
    void SetUp() override {
        settings().setOUTDIR(dir.string());
        settings().setSimulationName("_");
    }
    std::filesystem::path writeOptions(const std::string& text) const {
        const std::filesystem::path p = dir / "cbc.opt";
        testsupport::writeFile(p, text);
        return p;
    }
    // Reading the text as the options file stops the run with status 1 and
    // "Error in cbc options file '<file>" followed by the tail.
    void expectRefused(const std::string& text, const std::string& tail, const std::string& name) const {
        const std::string file = writeOptions(text).string();
        EXPECT_STOPS(readCbcOptionsFile(file), 1, literalPattern("Error in cbc options file '" + file + tail)) << name;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Attempts and options file

TEST_F(CbcEngineTest, CommandLinesBecomeArgumentVectors) {
    addCbcSolvingAttempt(kDefaultCbcSolvingAttempt);
    addCbcSolvingAttempt("-branch !nopriorities");
    addCbcSolvingAttempt("");
    addCbcSolvingAttempt("\t-log 1\t-solve");
    const auto& attempts = cbcSolvingAttempts();
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_EQ(attempts[0].cbcArgumentArray, args({"cbc", "-log", "0", "-slog", "0", "-solve", "-quit", "-quit"}));
    EXPECT_EQ(attempts[0].argumentCount(), 8);
    EXPECT_TRUE(attempts[0].usePriorities);
    EXPECT_EQ(attempts[1].cbcArgumentArray, args({"cbc", "-branch", "-quit"}));
    EXPECT_FALSE(attempts[1].usePriorities);
    EXPECT_EQ(attempts[2].cbcArgumentArray, args({"cbc", "-log", "1", "-solve", "-quit"}));
    releaseCbcSolvingAttempts();
    EXPECT_TRUE(cbcSolvingAttempts().empty());
}

TEST_F(CbcEngineTest, CommandLineWithoutSolvingCommandIsFatal) {
    for (const char* line : {"-log 0", "-log 0 -solution x", "solve"}) {
        EXPECT_STOPS(addCbcSolvingAttempt(line), 1,
                     "Error in <addCbcSolvingAttempt>: command line does not contain any solving "
                     "command \\(needs either -solve or -branch\\)\nDon't forget the minuses!")
            << line;
    }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
// Leaves the process little more address space than it already uses.
void limitAddressSpace() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    rlimit limit;
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{64} << 20);
    limit.rlim_max = limit.rlim_cur;
    ::setrlimit(RLIMIT_AS, &limit);
}
}  // namespace

TEST_F(CbcEngineTest, ArgumentVectorThatCannotBeAllocatedIsFatal) {
    // A command line whose one long token cannot be copied once the address
    // space is nearly used up: the run stops through the error channel. The
    // limit holds for the whole process, so this case runs in a child of its
    // own, which finishes the stop as main does.
    EXPECT_EXIT(
        {
            try {
                const std::string line = "-solve " + std::string(std::size_t{256} << 20, 'x');
                limitAddressSpace();
                addCbcSolvingAttempt(line);
            } catch (const FatalError& stop) {
                endRunInPlace(stop);
            }
        },
        ::testing::ExitedWithCode(1), "Error: Failed to allocate memory for cbcArgumentArray");
}
#endif

TEST_F(CbcEngineTest, OptionsFileGroupsLinesIntoAttempts) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::vector<std::string>> expected;
    };
    const Case cases[] = {
        {"two lines, no #", "-log 0   \n  -solve\t\n", {args({"cbc", "-log", "0", "-solve", "-quit"})}},
        {"# first, then ## twice",
         "#\n-solve\n#\n#\n-branch\n",
         {args({"cbc", "-solve", "-quit"}), args({"cbc", "-branch", "-quit"})}},
        {"comments and blanks",
         "  // -log 0\n\n \t \n-solve // kept\n# rest ignored -x\n",
         {args({"cbc", "-solve", "//", "kept", "-quit"})}},
        {"only comments", "// nothing\n\n", {}},
        {"carriage returns", "-log 0\r\n\r\n-solve\r\n#\r\n", {args({"cbc", "-log", "0", "-solve", "-quit"})}},
        {"no final newline, long line",
         "-solve" + std::string(600, ' ') + "-log 3",
         {args({"cbc", "-solve", "-log", "3", "-quit"})}},
    };
    for (const Case& c : cases) {
        releaseCbcSolvingAttempts();
        readCbcOptionsFile(writeOptions(c.text).string());
        std::vector<std::vector<std::string>> got;
        for (const auto& a : cbcSolvingAttempts()) got.push_back(a.cbcArgumentArray);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(CbcEngineTest, OptionsFileWordsCbcDoesNotKnowAreWarnedOfOnceAtTheRead) {
    // Cbc itself passes over an unknown command in every solve, saying so on
    // the screen only: the read says it once, on standard error and in the
    // log, naming the file, the line and the word. Cbc's abbreviations, its
    // "=" form, negative values and words without "-" are taken in silence.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> warned;  // "line:word"
    };
    const Case cases[] = {
        {"a misspelt time limit", "-log 0 -slog 0 -secnds 60 -solve -quit\n", {"1:-secnds"}},
        {"in the second attempt", "-solve\n#\n// comment -secnds\n-log 0 -tiem 5\n-branch\n", {"4:-tiem"}},
        {"two dashes", "--seconds 60 -solve\n", {"1:--seconds"}},
        {"known words", "-SECONDS 60 -sec=5 -cutoff -1e9 -ratio 0.01 -cuts on -preprocess off -strong 5 -solve\n", {}},
        {"values across lines, commands without a dash, the program's own word",
         "-log\n0 !nopriorities -directory x seconds 5 solve -printMask -solve\n",
         {}},
        // Cbc takes a word without "-" where it expects a command as the
        // command of that name: one it does not know is passed over alike.
        {"words in a command's place after a command that takes no value",
         "-log 0 -solve 60 x.mps\n",
         {"1:60", "1:x.mps"}},
        {"a negative number where a command stands", "-log 0 -5 -solve\n", {"1:-5"}},
        {"stdin is no command of Cbc (as a reading command's value it is refused with the command)",
         "-log 0 stdin -solve\n",
         {"1:stdin"}},
        {"an abbreviation of several commands, its value said with it", "-log 0 -cu 5 -solve\n", {"1:-cu"}},
        {"after an unknown command, a word that is not a number is a command",
         "-log 0 -cutff nan -solve\n",
         {"1:-cutff", "1:nan"}},
        {"a byte of another encoding is shown escaped",
         "-log 0 -s\xE9"
         "conds 60 -solve\n",
         {"1:-s\\xE9conds"}},
        {"a carriage return inside a line", "-log\r0 -solve\n", {"1:-log\\x0D0"}},
    };
    for (const Case& c : cases) {
        testsupport::RunState run;  // a fresh log for this case
        settings().setOUTDIR(dir.string());
        settings().setSimulationName("_");
        std::filesystem::remove(dir / "_.err");
        const std::string file = writeOptions(c.text).string();
        testing::internal::CaptureStderr();
        readCbcOptionsFile(file);
        const std::string err = testing::internal::GetCapturedStderr();
        closeErrorLog();
        const std::string log =
            std::filesystem::exists(dir / "_.err") ? testsupport::readFile(dir / "_.err") : std::string();
        std::string expected;
        for (const std::string& w : c.warned) {
            const std::size_t colon = w.find(':');
            expected += "Warning: cbc options file '" + file + "', line " + w.substr(0, colon) +
                        ": Cbc has no command '" + w.substr(colon + 1) + "', so it is not applied in any solve\n\n";
        }
        EXPECT_EQ(err, expected) << c.name;
        for (const std::string& w : c.warned)
            EXPECT_NE(log.find("Cbc has no command '" + w.substr(w.find(':') + 1) + "'"), std::string::npos)
                << c.name << "\n"
                << log;
        if (c.warned.empty()) {
            EXPECT_EQ(log, "") << c.name;
        }
    }
}

// A word that makes Cbc read standard input would wait for keys no one types
// in a batch run, and a command that reads a file of its own would change the
// run's problem behind its inputs: the read stops naming the file, the line
// and the word. The same words as values, or later in the attempt without
// "-", stay Cbc's.
TEST_F(CbcEngineTest, OptionsFileWordsThatMakeCbcReadInputAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // after "Error in cbc options file '<file>', line "
    };
    const std::string keyboard =
        "makes Cbc read from standard input (the keyboard), and a batch run reads no commands "
        "from the keyboard\n";
    const std::string beside =
        "makes Cbc read input beside the run's own: an attempt solves the run's problem, and a batch run reads no "
        "commands from the keyboard\n";
    const Case cases[] = {
        {"a lone dash on its own line", "-log 0 -slog 0\n-\n-solve -quit\n", "2: the word '-' " + keyboard},
        {"two dashes", "-log 0 -- -solve\n", "1: the word '--' " + keyboard},
        {"in the second attempt", "-solve\n#\n-log 0 -solve -\n", "3: the word '-' " + keyboard},
        {"import", "-log 0 -import model.mps -solve\n",
         "1: the command '-import' (Cbc: \"Import model from mps file\") " + beside},
        {"import from standard input", "-log 0 -import=- -solve\n",
         "1: the command '-import=-' (Cbc: \"Import model from mps file\") " + beside},
        {"an abbreviation, another case", "-log 0 -RESTOREM m.bin -solve\n",
         "1: the command '-RESTOREM' (Cbc: \"Restore model from binary file\") " + beside},
        {"priorities", "-log 0 -priorityIn p.txt -solve\n",
         "1: the command '-priorityIn' (Cbc: \"Import priorities etc from file\") " + beside},
        {"a start solution", "-mipstart s.txt -solve\n",
         "1: the command '-mipstart' (Cbc: \"reads an initial feasible solution from file\") " + beside},
        {"commands of the environment", "-environment -solve\n",
         "1: the command '-environment' (Cbc: \"Read commands from environment\") " + beside},
        {"a first word without a dash", "// comment\nmodel.mps -solve\n",
         "2: the attempt begins with 'model.mps', which Cbc takes as the name of a model file to read in place of "
         "the run's problem; begin the attempt with a command such as -log\n"},
        {"first after the program's own word", "-solve\n#\n!nopriorities\nlog 0 -solve\n",
         "4: the attempt begins with 'log', which Cbc takes as the name of a model file to read in place of the "
         "run's problem; begin the attempt with a command such as -log\n"},
        // Cbc takes a later word without "-" as a command when it is not the
        // value of the command before it.
        {"import without a dash, with its file name", "-log 0 -slog 0 import tiny.mps -solve -quit\n",
         "1: the command 'import' (Cbc: \"Import model from mps file\") " + beside},
        {"import of standard input, on the next line", "-log 0\nimport /dev/stdin -solve\n",
         "2: the command 'import' (Cbc: \"Import model from mps file\") " + beside},
        {"stored cuts", "-log 0 readStored -solve\n",
         "1: the command 'readStored' (Cbc: \"Import stored cuts from file\") " + beside},
        {"a solution", "-log 0 restoreSolution -solve\n",
         "1: the command 'restoreSolution' (Cbc: \"reads solution from file\") " + beside},
        {"restore", "-log 0 restore -solve\n",
         "1: the command 'restore' (Cbc: \"Restore model from binary file\") " + beside},
        {"basisIn", "-log 0 basisIn -solve\n",
         "1: the command 'basisIn' (Cbc: \"Import basis from bas file\") " + beside},
        {"unitTest", "-log 0 unitTest -solve\n", "1: the command 'unitTest' (Cbc: \"Do unit test\") " + beside},
        {"netlib", "-log 0 netlib -solve\n",
         "1: the command 'netlib' (Cbc: \"Solve entire netlib test set\") " + beside},
        {"miplib", "-log 0 miplib -solve\n", "1: the command 'miplib' (Cbc: \"Do some of miplib test set\") " + beside},
        {"environment", "-log 0 environment -solve\n",
         "1: the command 'environment' (Cbc: \"Read commands from environment\") " + beside},
        {"after a value that is a command's name", "-log 0 -directory import restore -solve\n",
         "1: the command 'restore' (Cbc: \"Restore model from binary file\") " + beside},
    };
    for (const Case& c : cases) expectRefused(c.text, "', line " + c.message, c.name);
    releaseCbcSolvingAttempts();
    readCbcOptionsFile(writeOptions("!nopriorities -log\n0 -directory import -printMask x -solve\n").string());
    ASSERT_EQ(cbcSolvingAttempts().size(), 1u);
    EXPECT_EQ(cbcSolvingAttempts()[0].cbcArgumentArray,
              args({"cbc", "-log", "0", "-directory", "import", "-printMask", "x", "-solve", "-quit"}));
}

// Each value is checked as Cbc reads it, against the kind of its command and
// the range of Cbc's own parameter table, narrowed where a value inside the
// table crashed the library; the stop names the file, the value's line, the
// command, the value and the range.
TEST_F(CbcEngineTest, OptionsFileValuesOutsideWhatCbcTakesAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // after "Error in cbc options file '<file>', line "
    };
    const std::string cutoff =
        "the command '-cutoff' (Cbc: \"Bound on the objective value for all solutions\") takes a number from -1e+30 "
        "to 1e+30 (Cbc's own table takes -1.79769e+308 to 1.79769e+308, but on farm problems values beyond this range "
        "crashed the Cbc library), and ";
    const std::string integerTolerance =
        "the command '-integerTolerance' (Cbc: \"For a feasible solution no integer variable may be more than this "
        "away from an integer value\") takes a number from 1e-20 to 0.5, and ";
    const std::string log =
        "the command '-log' (Cbc: \"Level of detail in Coin branch and Cut output\") takes a whole number from -63 to "
        "63, and ";
    const std::string ratio =
        "the command '-ratio' (Cbc: \"Stop when gap between best possible and best known is less than this fraction "
        "of larger of two\") takes a number from 0 to 1.79769e+308, and ";
    const Case cases[] = {
        {"not a number", "-log 0 -cutoff nan -solve\n", "1: " + cutoff + "'nan' is not a number\n"},
        {"not a number after =", "-log 0 -cutoff=nan -solve\n",
         "1: the command '-cutoff=nan'" + cutoff.substr(std::string("the command '-cutoff'").size()) +
             "'nan' is not a number\n"},
        {"infinite", "-log 0 -cutoff -inf -solve\n", "1: " + cutoff + "'-inf' is not a number\n"},
        {"beyond what a double holds", "-log 0 -cutoff 1e999 -solve\n",
         "1: " + cutoff + "1e999 is outside that range\n"},
        {"inside the table, crashing the library", "-log 0 -cutoff 1e308 -solve\n",
         "1: " + cutoff + "1e308 is outside that range\n"},
        {"hexadecimal", "-log 0 -cutoff 0x10 -solve\n", "1: " + cutoff + "'0x10' is not a number\n"},
        {"tolerance not a number, value on the next line", "-log 0 -integerTolerance\nnan -solve\n",
         "2: " + integerTolerance + "'nan' is not a number\n"},
        {"tolerance beyond the table, an abbreviation", "-log 0 -integerT 0.6 -solve\n",
         "1: the command '-integerT' (Cbc: \"For a feasible solution no integer variable may be more than this away "
         "from an integer value\") takes a number from 1e-20 to 0.5, and 0.6 is outside that range\n"},
        {"primal tolerance inside the table, crashing the library", "-log 0 -primalTolerance 2147483648 -solve\n",
         "1: the command '-primalTolerance' (Cbc: \"For a feasible solution no primal infeasibility, i.e., constraint "
         "violation, may exceed this value\") takes a number from 1e-20 to 1 (Cbc's own table takes 1e-20 to "
         "1.79769e+308, but on farm problems values beyond this range crashed the Cbc library), and 2147483648 is "
         "outside that range\n"},
        {"threads inside the table, crashing the library", "-log 0 -threads -1 -solve\n",
         "1: the command '-threads' (Cbc: \"Number of threads to try and use\") takes a whole number from 0 to 100 "
         "(Cbc's own table takes -100 to 100000, but on farm problems values beyond this range crashed the Cbc "
         "library), and -1 is outside that range\n"},
        {"a count that took the library gigabytes", "-log 0 -maxSavedSolutions 2147483647 -solve\n",
         "1: the command '-maxSavedSolutions' (Cbc: \"Maximum number of solutions to save\") takes a whole number "
         "from 0 to 1000000 (Cbc's own table takes 0 to 2147483647, but on farm problems values beyond this range made "
         "the Cbc library take gigabytes of memory), and 2147483647 is outside that range\n"},
        {"trailing letters", "-log 5abc -solve\n", "1: " + log + "'5abc' is not a whole number\n"},
        {"a fraction for a whole number", "-log 1.5 -solve\n", "1: " + log + "'1.5' is not a whole number\n"},
        {"beyond an int", "-log 2147483648 -solve\n", "1: " + log + "2147483648 is outside that range\n"},
        {"beyond a long", "-log -99999999999999999999 -solve\n",
         "1: " + log + "-99999999999999999999 is outside that range\n"},
        {"a command word where the value belongs", "-log -solve\n", "1: " + log + "'-solve' is not a whole number\n"},
        {"a decimal comma", "-log 0 -ratio 0,01 -solve\n",
         "1: " + ratio + "'0,01' is not a number (a decimal comma?)\n"},
        {"a percent sign", "-log 0 -ratio 0.01% -solve\n", "1: " + ratio + "'0.01%' is not a number\n"},
        {"a byte of another encoding", "-log 0 -ratio 0.01\xA0 -solve\n",
         "1: " + ratio + "'0.01\\xA0' is not a number\n"},
        {"a keyword Cbc does not have", "-log 0 -cuts maybe -solve\n",
         "1: the command '-cuts' (Cbc: \"Switches all cut generators on or off\") takes one of off, on, root, "
         "ifmove, forceOn, and 'maybe' is none of them\n"},
        {"no value before the attempt ends", "-solve -log 0\n-seconds\n#\n-solve\n",
         "2: the command '-seconds' (Cbc: \"maximum seconds\") takes a value, and the attempt ends before one (Cbc "
         "would take the program's closing -quit for it)\n"},
        {"in the second attempt, without a dash", "-solve\n#\n-log 0\nthreads 100001 -solve\n",
         "4: the command 'threads' (Cbc: \"Number of threads to try and use\") takes a whole number from 0 to 100 "
         "(Cbc's own table takes -100 to 100000, but on farm problems values beyond this range crashed the Cbc "
         "library), and 100001 is outside that range\n"},
    };
    for (const Case& c : cases) expectRefused(c.text, "', line " + c.message, c.name);
    // The ends of each range, Cbc's number forms and keywords in any case and
    // abbreviation are taken as they are.
    releaseCbcSolvingAttempts();
    const std::string edges =
        "-log -63 -log=63 -cutoff 1e30 -cutoff -1e+30 -integerTolerance 0.5 -integerT 1e-20 -primalT 1E0 "
        "-threads 0 -threads +100 -seconds -1 -ratio .5 -cuts ON -preprocess OFF -nodeStrategy DEPTH -solve\n";
    readCbcOptionsFile(writeOptions(edges).string());
    ASSERT_EQ(cbcSolvingAttempts().size(), 1u);
    EXPECT_EQ(cbcSolvingAttempts()[0].argumentCount(), 30);
}

// Commands and keywords that abort the process or corrupt its memory inside
// the Cbc library on the program's problems are refused at the read.
TEST_F(CbcEngineTest, OptionsFileCommandsThatCrashCbcAreRefused) {
    struct Case {
        std::string text;
        std::string message;  // after "Error in cbc options file '<file>', line 1: "
    };
    const std::string crashes =
        "crashes the Cbc library (it aborts the process or corrupts its memory), so an "
        "attempt cannot use it\n";
    const Case cases[] = {
        {"-log 0 -eitherSimplex -solve\n",
         "the command '-eitherSimplex' (Cbc: \"Do dual or primal simplex algorithm\") " + crashes},
        {"-log 0 fakeBound 1e10 -solve\n",
         "the command 'fakeBound' (Cbc: \"All bounds <= this value - DEBUG\") " + crashes},
        {"-log 0 -doH -solve\n", "the command '-doH' (Cbc: \"Do heuristics before any preprocessing\") " + crashes},
        {"-log 0 -network -solve\n", "the command '-network' (Cbc: \"Tries to make network matrix\") " + crashes},
    };
    for (const Case& c : cases) expectRefused(c.text, "', line 1: " + c.message, c.text);
}

// What about the file explains a refused word is said with it, and bytes
// that are not printable are shown escaped.
TEST_F(CbcEngineTest, OptionsFileMistakesAreToldWithTheirCause) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // after the file's name
    };
    const std::string mark = "The file begins with a UTF-8 byte-order mark: save it without one.\n";
    const std::string modelFile =
        "which Cbc takes as the name of a model file to read in place of the run's problem; begin the attempt with a "
        "command such as -log\n";
    const std::string noSolve =
        "Error in <addCbcSolvingAttempt>: command line does not contain any solving command (needs either -solve or "
        "-branch)\nDon't forget the minuses!\nRead failed in ";
    const Case cases[] = {
        {"a byte-order mark before a comment", "\xEF\xBB\xBF// attempts\n-log 0 -solve\n",
         "', line 1: the attempt begins with '\\xEF\\xBB\\xBF//', " + modelFile + mark},
        {"a byte-order mark before a command", "\xEF\xBB\xBF-log 0 -solve\n",
         "', line 1: the attempt begins with '\\xEF\\xBB\\xBF-log', " + modelFile + mark},
        {"a byte-order mark, a refusal further on", "\xEF\xBB\xBF-log 0 -solve\n#\n-log 0 -cutoff nan -solve\n",
         "', line 1: the attempt begins with '\\xEF\\xBB\\xBF-log', " + modelFile + mark},
    };
    for (const Case& c : cases) expectRefused(c.text, c.message, c.name);
    // An attempt without a solving command: the message of the attempt list,
    // then where the attempt ends and its lines.
    const Case noSolving[] = {
        {"closed by #", "// two attempts\n-solve\n#\n-log 0\n-seconds 5\n#\n",
         ", line 5, at the end of the attempt of lines 4 to 5\n"},
        {"at the end of the file", "-solve\n#\n-log 0 !nopriorities\n// a comment\n",
         ", line 3, at the end of the attempt on line 3\n"},
    };
    for (const Case& c : noSolving) {
        const std::string file = writeOptions(c.text).string();
        EXPECT_STOPS(readCbcOptionsFile(file), 1, literalPattern(noSolve + file + c.message)) << c.name;
    }
}

TEST_F(CbcEngineTest, OptionsFileReplacesEarlierAttemptsAndDefaultWithoutName) {
    readCbcOptionsFile("");
    ASSERT_EQ(cbcSolvingAttempts().size(), 1u);
    EXPECT_EQ(cbcSolvingAttempts()[0].argumentCount(), 8);
    readCbcOptionsFile(dataPath("milp/cbcTwoAttempts.opt"));
    ASSERT_EQ(cbcSolvingAttempts().size(), 2u);
    EXPECT_EQ(cbcSolvingAttempts()[0].cbcArgumentArray, args({"cbc", "-log", "0", "-quit", "-solve", "-quit"}));
    EXPECT_EQ(cbcSolvingAttempts()[1].cbcArgumentArray, args({"cbc", "-log", "0", "-solve", "-quit"}));
}

TEST_F(CbcEngineTest, OptionsFileErrorsAreFatal) {
    // A directory opens like a file and reads as empty: it is told with the
    // system's reason, as a file that is not there.
    const struct {
        std::string path;
        const char* reason;
    } unopened[] = {{(dir / "missing.opt").string(), "No such file or directory"}, {dir.string(), "Is a directory"}};
    for (const auto& c : unopened)
        EXPECT_STOPS(
            readCbcOptionsFile(c.path), 1,
            literalPattern("Error: Could not open specified cbc options file: '" + c.path + "'\n" + c.reason + "\n"));
    const std::string logOnly = writeOptions("-log 0\n#\n-solve\n").string();
    EXPECT_STOPS(readCbcOptionsFile(logOnly), 1, "needs either -solve or -branch");
}

// A flood in the options file (a line or an attempt of a megabyte, a device,
// a file beyond the bound, UTF-16) stops the run naming the file and the
// bound, before Cbc's interpreter would go through it word by word on every
// solve; unknown short words still go to Cbc unchanged.
TEST_F(CbcEngineTest, OptionsFileFloodsAreRefusedNamingTheFileAndTheBound) {
    struct Case {
        const char* name;
        std::string text;  // empty: the file is `file`
        std::string file;
        std::string message;
    };
    const std::string opt = (dir / "cbc.opt").string();
    std::string megabyteLine;
    for (int i = 0; i < 500000; ++i) megabyteLine += "1 ";
    std::string manyLines;
    for (int i = 0; i < 40000; ++i) manyLines += "1\n";
    std::string bigFile;
    while (bigFile.size() <= static_cast<std::size_t>(kMaxOptionsFileBytes)) bigFile += "// a comment line\n";
    const Case cases[] = {
        {"a line of a megabyte", "-log 0\n" + megabyteLine + "-solve\n", "",
         "Error: a line of " + opt + " is longer than 65536 characters, the most the program takes in one line\n"},
        {"an attempt of many short lines", "-log\n" + manyLines + "-solve\n", "",
         "Error in cbc options file '" + opt +
             "', line 32767: the command lines of one attempt hold more than 65536 "
             "characters, the most the program takes in one command line\n"},
        {"a file beyond the bound", bigFile + "-solve\n", "",
         "Error: the input file " + opt + " is larger than 1048576 bytes, the most the program reads from it\n"},
        {"a device", "", "/dev/zero",
         "Error: /dev/zero is a device, not a file: an input file must be a regular file or a pipe of at most 1048576 "
         "bytes\n"},
        {"UTF-16", std::string("\xFF\xFE-\0s\0o\0l\0v\0e\0", 14), "",
         "Error: the input file " + opt +
             " is UTF-16 text (it begins with a UTF-16 byte-order mark): save it as plain "
             "text (ASCII or UTF-8).\n"},
    };
    for (const Case& c : cases) {
        const std::string file = c.file.empty() ? writeOptions(c.text).string() : c.file;
        EXPECT_STOPS(readCbcOptionsFile(file), 1, literalPattern(c.message)) << c.name;
    }
    releaseCbcSolvingAttempts();
    readCbcOptionsFile(writeOptions("-log 0 1 1 nonsense\n" + std::string(60000, ' ') + "-solve\n").string());
    ASSERT_EQ(cbcSolvingAttempts().size(), 1u);
    EXPECT_EQ(cbcSolvingAttempts()[0].cbcArgumentArray,
              args({"cbc", "-log", "0", "1", "1", "nonsense", "-solve", "-quit"}));
}

// ---------------------------------------------------------------------------
// Solving and reading back

TEST_F(CbcEngineTest, FarmPlanSolvesToIntegerOptimumNotRelaxation) {
    FarmProblem farm;
    {
        OsiClpSolverInterface relaxation;
        relaxation.loadProblem(farm.matrix, farm.colLower.data(), farm.colUpper.data(), farm.objective.data(),
                               farm.rowLower.data(), farm.rowUpper.data());
        relaxation.setObjSense(-1);
        relaxation.messageHandler()->setLogLevel(0);
        relaxation.initialSolve();
        EXPECT_NEAR(relaxation.getObjValue(), 120000.0 / 13.0, 1e-6);
    }
    CbcEngine engine;
    engine.load(farm.view(), true);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine.solve(3, 17, false), MilpStatus::Solved);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" 03-00017\tSolving  started   "), std::string::npos) << out;
    ASSERT_EQ(cbcSolvingAttempts().size(), 1u);  // the default attempt stays

    std::vector<double> cols(4, -9), rows(3, -9), duals(3, -9);
    EXPECT_NEAR(engine.readSolution(1e-6, true, true, cols.data(), rows.data(), duals.data()), kFarmOptimum, 1e-6);
    EXPECT_NEAR(engine.getObjValue(), kFarmOptimum, 1e-6);
    const double expectedCols[] = {45.0 / 11, 65.0 / 11, 1, 1050.0 / 11};
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(cols[c], expectedCols[c], 1e-6) << c;
    const double expectedRows[] = {10, 100, 8000};
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(rows[r], expectedRows[r], 1e-6) << r;
    EXPECT_LT(duals[0], 0.0);  // binding resource of a maximisation: negated row price
}

TEST_F(CbcEngineTest, ReadBackZeroesSmallValuesAndCopiesOnlyNonZeroRows) {
    FarmProblem farm;
    CbcEngine engine;
    engine.load(farm.view(2), true);
    ASSERT_EQ(engine.solve(0, 0, false), MilpStatus::Solved);
    std::vector<double> cols(4, -9), rows(3, -9), duals(3, -9);
    // A tolerance above 1 removes the tractor (1) but keeps the larger values.
    engine.readSolution(1.5, true, true, cols.data(), rows.data(), duals.data());
    EXPECT_EQ(cols[2], 0.0);
    EXPECT_NEAR(cols[1], 65.0 / 11, 1e-6);
    EXPECT_NEAR(rows[1], 100, 1e-6);
    EXPECT_EQ(rows[2], -9);
    EXPECT_EQ(duals[2], -9);
    // Without the primal and dual flags only the row activities are written.
    std::vector<double> cols2(4, -9), rows2(3, -9), duals2(3, -9);
    engine.readSolution(1e-6, false, false, cols2.data(), rows2.data(), duals2.data());
    EXPECT_EQ(cols2, std::vector<double>(4, -9));
    EXPECT_EQ(duals2, std::vector<double>(3, -9));
    EXPECT_NEAR(rows2[0], 10, 1e-6);
}

namespace {
// A solved problem's arrays as an engine's library object hands them out;
// an empty array stands for one the library does not have.
struct LibrarySolution {
    std::vector<double> columns, activities, prices;
    static const double* orNull(const std::vector<double>& v) { return v.empty() ? nullptr : v.data(); }
    const double* getColSolution() const { return orNull(columns); }
    const double* getRowActivity() const { return orNull(activities); }
    const double* getRowPrice() const { return orNull(prices); }
};
constexpr SolutionReadBackMessages kReadBackMessages{"no columns\n", "no activities\n", "no prices\n"};
}  // namespace

TEST_F(CbcEngineTest, ReadBackZeroesSmallColumnValuesAndDualsOnly) {
    // Three of four rows are copied back (the first nnrows); duals are the
    // negated row prices.
    const LibrarySolution library{{5e-7, -9.9e-7, 1e-6, 2.5}, {1e-9, -3e-7, 7, 8}, {-4e-7, 5e-7, -3, 9}};
    std::vector<double> cols(4, -9), rows(4, -9), duals(4, -9);
    copySolution(library, kReadBackMessages, 1e-6, true, true, std::span(cols), std::span(rows).first(3),
                 std::span(duals).first(3));
    EXPECT_EQ(cols, (std::vector<double>{0, 0, 1e-6, 2.5}));
    EXPECT_EQ(rows, (std::vector<double>{1e-9, -3e-7, 7, -9}));
    EXPECT_EQ(duals, (std::vector<double>{0, 0, 3, -9}));

    struct Missing {
        LibrarySolution library;
        const char* message;
    };
    const Missing missing[] = {
        {{{}, {1}, {1}}, "no columns"},
        {{{1}, {}, {1}}, "no activities"},
        {{{1}, {1}, {}}, "no prices"},
    };
    for (const Missing& m : missing) {
        std::vector<double> c(1), r(1), d(1);
        EXPECT_STOPS(
            copySolution(m.library, kReadBackMessages, 1e-6, true, true, std::span(c), std::span(r), std::span(d)), 1,
            m.message);
    }
}

TEST_F(CbcEngineTest, OutcomesAreClassified) {
    struct Case {
        const char* name;
        double landLower;  // 11 makes the land row infeasible
        double vegUpper;   // vegetables unbounded once all rows are open
        bool openRows;
        MilpStatus expected;
    };
    const Case cases[] = {
        {"optimal", -COIN_DBL_MAX, 1e30, false, MilpStatus::Solved},
        {"infeasible", 11, 1e30, false, MilpStatus::PrimalInfeasible},
        {"unbounded", -COIN_DBL_MAX, COIN_DBL_MAX, true, MilpStatus::DualInfeasible},
    };
    for (const Case& c : cases) {
        FarmProblem farm;
        farm.rowLower[0] = c.landLower;
        farm.colUpper[1] = c.vegUpper;
        if (c.openRows) farm.rowUpper.assign(3, COIN_DBL_MAX);
        CbcEngine engine;
        engine.load(farm.view(), true);
        EXPECT_EQ(engine.solve(0, 0, false), c.expected) << c.name;
    }
}

// A column bound meaning none (finite, from 1e20 on, on its own side)
// reaches Clp as its infinity, the largest double: Clp takes a bound below
// 1e27 for a real one (an unbounded plan with bounds of 1e20 was reported
// infeasible). Any other bound is handed as it is.
TEST_F(CbcEngineTest, ColumnBoundsMeaningNoneReachTheLibraryAsItsInfinity) {
    const double cases[][4] = {
        // lower, upper handed to the engine; lower, upper Clp holds
        {-1e20, 1e20, -COIN_DBL_MAX, COIN_DBL_MAX},
        {-1e25, 1e25, -COIN_DBL_MAX, COIN_DBL_MAX},
        {0, 1e30, 0, COIN_DBL_MAX},
        {-5, 9.99e19, -5, 9.99e19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c[0] << ", " << c[1] << "]");
        FarmProblem farm;
        farm.colLower[1] = c[0];
        farm.colUpper[1] = c[1];
        CbcEngine engine;
        engine.load(farm.view(), true);
        const OsiSolverInterface* solver = engine.model()->solver();
        EXPECT_EQ(solver->getColLower()[1], c[2]);
        EXPECT_EQ(solver->getColUpper()[1], c[3]);
        EXPECT_EQ(solver->getColUpper()[2], 3.0);
        EXPECT_EQ(farm.colUpper[1], c[1]);
    }
    // Vegetables unbounded once all rows are open, their upper bound 1e20:
    // unbounded, as with the library's own infinity.
    FarmProblem farm;
    farm.colUpper[1] = 1e20;
    farm.rowUpper.assign(3, COIN_DBL_MAX);
    CbcEngine engine;
    engine.load(farm.view(), true);
    EXPECT_EQ(engine.solve(0, 0, false), MilpStatus::DualInfeasible);
}

TEST_F(CbcEngineTest, PureLpSolves) {
    FarmProblem farm;
    farm.integers.clear();
    CbcEngine engine;
    engine.load(farm.view(), true);
    ASSERT_EQ(engine.solve(0, 0, false), MilpStatus::Solved);
    EXPECT_NEAR(engine.getObjValue(), 120000.0 / 13.0, 1e-6);
}

TEST_F(CbcEngineTest, FailedAttemptIsRetriedWithTheLoadedSense) {
    // The first attempt quits before solving; the model then reports
    // minimisation. The retry must still maximise.
    // The retry is announced only when failures are traced (test flag 84).
    readCbcOptionsFile(dataPath("milp/cbcTwoAttempts.opt"));
    for (int flag : {1, 0}) {
        FarmProblem farm;
        CbcEngine engine;
        engine.load(farm.view(), true);
        ::testing::internal::CaptureStdout();
        const MilpStatus status = engine.solve(0, 0, flag == 1);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, MilpStatus::Solved);
        EXPECT_NEAR(engine.getObjValue(), kFarmOptimum, 1e-6);
        EXPECT_EQ(out.find("          \tCbc failed \n          \tCbc will try again\n") != std::string::npos, flag == 1)
            << out;
        EXPECT_EQ(out.find("Cbc failed") != std::string::npos, flag == 1) << out;
    }
}

// What a parameter of the interpreter's table holds.
struct ParameterValue {
    std::string name;
    int whole;
    double real;
    int option;
    int fakeOption;
    std::string text;
    bool operator==(const ParameterValue&) const = default;
};

std::vector<ParameterValue> parameterValues(const CbcSolverUsefulData& data) {
    std::vector<ParameterValue> values;
    for (const CbcOrClpParam& p : data.parameters_) {
        int fake = 0;
        const int option = p.currentOptionAsInteger(fake);
        values.push_back({p.name(), p.intValue(), p.doubleValue(), option, fake, p.stringValue()});
    }
    return values;
}

// The table a new interpreter has after running the given command line on
// the farm problem (maximised).
std::vector<ParameterValue> freshTableAfter(const std::vector<std::string>& tokens) {
    FarmProblem farm;
    OsiClpSolverInterface clp;
    clp.loadProblem(farm.matrix, farm.colLower.data(), farm.colUpper.data(), farm.objective.data(),
                    farm.rowLower.data(), farm.rowUpper.data());
    clp.setObjSense(-1.0);
    clp.setInteger(2);
    CbcModel model(clp);
    CbcSolverUsefulData data;
    CbcMain0(model, data);
    std::vector<const char*> argv{"cbc"};
    for (const std::string& t : tokens) argv.push_back(t.c_str());
    ::testing::internal::CaptureStdout();
    CbcMain1(
        static_cast<int>(argv.size()), argv.data(), model, [](CbcModel*, int) { return 0; }, data);
    ::testing::internal::GetCapturedStdout();
    return parameterValues(data);
}

// Every attempt starts from the interpreter's defaults. The first attempt
// allows no branching node, which the farm problem needs (its relaxation
// buys 1.538 tractors): it stops without an optimum. The second attempt, and
// a later solve of the same engine, must not inherit that limit and solve
// to the integer optimum; the parameter table they end with equals that of a
// new interpreter that ran only their own command line.
TEST_F(CbcEngineTest, AttemptsAndSolvesStartFromTheInterpreterDefaults) {
    const std::string limited = "-log 0 -slog 0 -maxNodes 0 -cuts off -heuristicsOnOff off -solve -quit";
    const std::string plain = "-log 0 -slog 0 -solve -quit";
    std::vector<CbcSolvingAttempt> attempts;
    addCbcSolvingAttempt(attempts, limited);
    FarmProblem farm;
    CbcEngine engine(attempts);
    const auto tokensOf = [](const CbcSolvingAttempt& a) {
        return std::vector<std::string>(a.cbcArgumentArray.begin() + 1, a.cbcArgumentArray.end());
    };

    // The limited attempt alone does not solve.
    engine.load(farm.view(), true);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine.solve(0, 0, false), MilpStatus::Stopped);
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(engine.interpreterData(), nullptr);
    EXPECT_EQ(parameterValues(*engine.interpreterData()), freshTableAfter(tokensOf(attempts[0])));

    // The next solve: only the plain attempt.
    attempts.clear();
    addCbcSolvingAttempt(attempts, plain);
    engine.load(farm.view(), true);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine.solve(0, 1, true), MilpStatus::Solved);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Cbc failed"), std::string::npos) << out;
    EXPECT_NEAR(engine.getObjValue(), kFarmOptimum, 1e-6);
    const std::vector<ParameterValue> afterPlain = freshTableAfter(tokensOf(attempts[0]));
    EXPECT_EQ(parameterValues(*engine.interpreterData()), afterPlain);

    // Both attempts in one solve: the second follows the failed first.
    attempts.clear();
    addCbcSolvingAttempt(attempts, limited);
    addCbcSolvingAttempt(attempts, plain);
    engine.load(farm.view(), true);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine.solve(0, 2, true), MilpStatus::Solved);
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("          \tCbc failed \n          \tCbc will try again\n"), std::string::npos) << out;
    EXPECT_NEAR(engine.getObjValue(), kFarmOptimum, 1e-6);
    EXPECT_EQ(parameterValues(*engine.interpreterData()), afterPlain);
}

TEST_F(CbcEngineTest, TraceOfLastFailedAttemptDoesNotAnnounceRetry) {
    addCbcSolvingAttempt("-log 0 -quit -solve");
    FarmProblem farm;
    CbcEngine engine;
    engine.load(farm.view(), true);
    for (int flag : {0, 1}) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(engine.solve(0, 0, flag == 1), MilpStatus::Unknown);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("Cbc failed") != std::string::npos, flag == 1) << out;
        EXPECT_EQ(out.find("Cbc will try again"), std::string::npos) << out;
    }
}

TEST_F(CbcEngineTest, PrioritiesReachTheirColumns) {
    // Integer columns 3 and 1, given in that order: the k-th integer object of
    // the model is column 1 first, then column 3.
    FarmProblem farm;
    farm.colUpper[1] = 5;
    farm.colUpper[3] = 200;
    farm.integers = {{3, 7}, {1, 2}, {2, 4}};
    CbcEngine engine;
    engine.load(farm.view(), true);
    testing::internal::CaptureStdout();
    ASSERT_EQ(engine.solve(0, 0, false), MilpStatus::Solved);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Setting priorities for objects 0 to 2"), std::string::npos) << out;
    const CbcModel& model = *engine.model();
    ASSERT_EQ(model.numberObjects(), 3);
    EXPECT_EQ(model.priority(0), 2);
    EXPECT_EQ(model.priority(1), 4);
    EXPECT_EQ(model.priority(2), 7);
}

TEST_F(CbcEngineTest, NoPrioritiesAttemptLeavesDefaults) {
    addCbcSolvingAttempt("-log 0 -solve !nopriorities");
    FarmProblem farm;
    farm.integers = {{2, 9}};
    CbcEngine engine;
    engine.load(farm.view(), true);
    testing::internal::CaptureStdout();
    ASSERT_EQ(engine.solve(0, 0, false), MilpStatus::Solved);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Setting priorities"), std::string::npos);
    EXPECT_NE(engine.model()->priority(0), 9);
}

TEST_F(CbcEngineTest, SolveWithoutModelIsFatal) {
    CbcEngine engine;
    EXPECT_STOPS(engine.solve(0, 0, false), 1,
                 "Error in <AgentMipProblem::solveModelCbc>: Cbc context not initialized");
}

TEST_F(CbcEngineTest, ReleaseDropsTheModel) {
    FarmProblem farm;
    CbcEngine engine;
    engine.load(farm.view(), true);
    EXPECT_TRUE(engine.isLoaded());
    engine.release();
    EXPECT_FALSE(engine.isLoaded());
    EXPECT_FALSE(engine.hasModel());
    engine.load(farm.view(), true);
    engine.deleteModel();
    EXPECT_FALSE(engine.hasModel());
}

// ---------------------------------------------------------------------------
// Result writers and MPS

TEST_F(CbcEngineTest, ResultWritersInBothLayouts) {
    FarmProblem farm;
    farm.integers.clear();
    farm.colUpper[2] = 1;  // tractor fixed at its bound
    farm.colLower[2] = 1;
    farm.colUpper[3] = 0;  // no hired labour
    CbcEngine engine;
    engine.load(farm.view(), true);
    ASSERT_EQ(engine.solve(0, 0, false), MilpStatus::Solved);
    auto write = [&](void (CbcEngine::*writer)(FILE*, bool) const, bool perLine) {
        const std::filesystem::path p = dir / "out.txt";
        FILE* f = std::fopen(p.c_str(), "w");
        (engine.*writer)(f, perLine);
        std::fclose(f);
        return readFile(p);
    };
    // Land and labour are binding: 6 ha wheat, 4 ha vegetables; their row
    // prices are 180 and 22.
    const std::string perLine = write(&CbcEngine::writePrimsIntoStream, 1);
    ASSERT_EQ(perLine.rfind("Target value: \t7400.000000\n", 0), 0u) << perLine;
    std::istringstream lines(perLine.substr(perLine.find('\n') + 1));
    const double expected[] = {6, 4, 1, 0};
    for (double e : expected) {
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line.size(), 30u) << line;
        EXPECT_NEAR(std::stod(line), e, 1e-9);
    }
    EXPECT_EQ(write(&CbcEngine::writePrimsIntoStream, 0),
              "7400.000000\t    6.0000\t    4.0000\t    1.0000\t    0.0000\t");
    EXPECT_EQ(write(&CbcEngine::writeObjIntoStream, 0), "  400.0000\t 1500.0000\t-1000.0000\t  -12.0000\t");
    const std::string duals = write(&CbcEngine::writeDualsIntoStream, 0);
    EXPECT_EQ(duals.substr(0, 22), " -180.0000\t  -22.0000\t");
    EXPECT_EQ(duals.back(), '\n');
    EXPECT_EQ(std::count(duals.begin(), duals.end(), '\t'), 3);
    const std::string dualLines = write(&CbcEngine::writeDualsIntoStream, 1);
    EXPECT_EQ(std::count(dualLines.begin(), dualLines.end(), '\n'), 3);
}

TEST_F(CbcEngineTest, MpsIsWrittenUncompressedUnderExactName) {
    FarmProblem farm;
    CbcEngine engine;
    engine.load(farm.view(), true);
    const std::filesystem::path p = dir / "farm_Investment3MIP.mps";
    ASSERT_TRUE(engine.writeMps(p.c_str()));
    EXPECT_FALSE(std::filesystem::exists(p.string() + ".gz"));
    const std::string text = readFile(p);
    EXPECT_EQ(text.rfind("NAME", 0), 0u);
    EXPECT_NE(text.find("ENDATA"), std::string::npos);
    // The problem read back has the same rows, columns and integer column.
    OsiClpSolverInterface back;
    back.messageHandler()->setLogLevel(0);
    ASSERT_EQ(back.readMps(p.c_str(), ""), 0);
    EXPECT_EQ(back.getNumRows(), 3);
    EXPECT_EQ(back.getNumCols(), 4);
    EXPECT_TRUE(back.isInteger(2));
    EXPECT_FALSE(back.isInteger(0));
    EXPECT_DOUBLE_EQ(back.getObjCoefficients()[1], 1500);
}

TEST_F(CbcEngineTest, ObjectiveAtInfiniteScaleIsLoggedAsWarning) {
    struct Case {
        double vegetableLimit;
        bool warned;
    };
    // Vegetables bounded only by a huge column bound: the plan's value lands
    // at the scale of the bounds that stand for "no limit".
    const Case cases[] = {{1e30, false}, {1e17, true}};
    for (const Case& c : cases) {
        errorLogFirstWrite = 1;
        std::filesystem::remove(dir / "_.err");
        FarmProblem farm;
        if (c.warned) {
            farm.rowUpper.assign(3, COIN_DBL_MAX);
            farm.colUpper = {0, c.vegetableLimit, 0, 0};
        }
        CbcEngine engine;
        engine.load(farm.view(), true);
        ASSERT_EQ(engine.solve(0, 0, false), MilpStatus::Solved) << c.vegetableLimit;
        const std::string log = readFile(dir / "_.err");
        EXPECT_EQ(log.find("Warning: solveModelCbc found objective value ") != std::string::npos, c.warned)
            << c.vegetableLimit << log;
    }
}
