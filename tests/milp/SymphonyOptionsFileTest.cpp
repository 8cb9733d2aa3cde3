/*
 * Turns short SYMPHONY options texts into solving sequences and checks the outcome. A text is
 * written to a file in a temporary folder and read into a SymphonySolvingSequence, whose lists of
 * settings (indexed by stage) and three stop flags are then compared with what the text asked for.
 * Texts that must be refused are run expecting an exit with status 1 and a message that names the
 * file, and for a bad line also its number and the field at fault. One test drives the SYMPHONY
 * library itself, to show the conversions the reader guards against.
 */
#include <gtest/gtest.h>

#include <OsiSymSolverInterface.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "TestSupport.h"
#include "base/FileHandle.h"
#include "base/SettingsHandler.h"
#include "milp/SolverDriver.h"
#include "milp/SymphonyEngine.h"
#include "milp/SymphonyOptionsFile.h"

namespace {
using testsupport::literalPattern;
using Kind = SymphonySetting::Kind;

// Fresh settings and solving sequence per test.
class SymphonyOptionsFileTest : public testsupport::TempDirTest {
protected:
    SymphonyOptionsFileTest() : TempDirTest("tevra_symopt") {}
    // Makes the test's own folder the output directory, because the error log `_.err` is looked
    // for there afterwards.
    void SetUp() override { settings().setOUTDIR(dir.string()); }

    // The file name is fixed, so a second call in the same test replaces the text of the first. A
    // loop over cases therefore has to read one text before it writes the next, and tests can
    // build the path for an expected message without calling this.
    std::string write(const std::string& text) {
        const std::string path = (dir / "symphony.opt").string();
        testsupport::writeFile(path, text);
        return path;
    }
};

// One setting as a test expects it. A single double serves both kinds, since a double holds every
// 32-bit int exactly and the cast back in expectStage loses nothing.
struct Expected {
    std::string name;
    Kind kind;
    double value;
};

// Compares one stage entry by entry, so order counts as well as content. The size is asserted
// first because the loop indexes the stage's list by the length of the expected one. A failed
// ASSERT leaves this helper only; the calling test goes on with its next check.
void expectStage(const SymphonySolvingSequence& seq, int stage, const std::vector<Expected>& want) {
    const auto& list = seq.stages[static_cast<std::size_t>(stage)];
    ASSERT_EQ(list.size(), want.size()) << "stage " << stage;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(list[i].name, want[i].name) << "stage " << stage << " entry " << i;
        EXPECT_EQ(list[i].kind, want[i].kind) << "stage " << stage << " entry " << i;
        // A setting has an integer and a double field, and its kind tells which one holds the
        // value. The other field is not compared.
        if (want[i].kind == Kind::Integer) {
            EXPECT_EQ(list[i].intValue, static_cast<int>(want[i].value));
        } else {
            EXPECT_DOUBLE_EQ(list[i].doubleValue, want[i].value);
        }
    }
}
}  // namespace

// Returning to a stage appends to its list instead of starting it anew. tevra_failed appears twice
// here, so stage 1 ends up with gap_limit from the first visit and cuts from the second, and
// granularity joins verbosity in stage 0 after tevra_start.
TEST_F(SymphonyOptionsFileTest, StageKeywordsCollectParametersInFileOrder) {
    SymphonySolvingSequence seq;
    // Mixed in with the settings are the forms the reader passes over: a comment line, an empty
    // line, a line of blanks and a tab, leading white space, a colon with words after a keyword,
    // and extra fields after a value.
    readSymphonyOptionsFile(write("// settings for every stage\n"
                                  "int verbosity 1\n"
                                  "\n"
                                  " \t \n"
                                  "tevra_failed\n"
                                  "double gap_limit 2.5 ignored fields\n"
                                  "  \ttevra_second_failed: only the keyword counts\n"
                                  "int node_limit +3\t// words after the value are a comment\n"
                                  "tevra_reached_limit\n"
                                  "double time_limit 1e2\n"
                                  "tevra_failed\n"
                                  "\t int cuts\t7\n"
                                  "tevra_start\n"
                                  "tevra_stop\n"
                                  "double granularity -0.5\n"),
                            seq);
    // verbosity stands before the first keyword and still lands in stage 0, so reading begins in
    // the start stage.
    expectStage(seq, 0, {{"verbosity", Kind::Integer, 1}, {"granularity", Kind::Double, -0.5}});
    expectStage(seq, 1, {{"gap_limit", Kind::Double, 2.5}, {"cuts", Kind::Integer, 7}});
    // The explicit plus sign is accepted, and the tab ends the value: "+3" is read as 3.
    expectStage(seq, 2, {{"node_limit", Kind::Integer, 3}});
    expectStage(seq, 3, {{"time_limit", Kind::Double, 100}});
    // tevra_stop in the start stage changes nothing; the file clears all stops.
    EXPECT_FALSE(seq.stopFailed);
    EXPECT_FALSE(seq.stopSecondFailed);
    EXPECT_FALSE(seq.stopReachedLimit);
}

TEST_F(SymphonyOptionsFileTest, ParametersSymphonyDoesNotHaveAreWarnedOfOnceAtTheRead) {
    // SYMPHONY refuses a name it does not have without a word, in every
    // solve: the read says it once, on standard error and in the log, naming
    // the file, the line and the name; the line is kept (the library passes
    // over it) and the run goes on.
    SymphonySolvingSequence seq;
    // Capturing has to begin before the read, since the warnings are printed while the file is
    // being read and not when the settings are applied.
    testing::internal::CaptureStderr();
    const std::string file = write(
        "int verbosty -2\n"
        "int verbosity -2\n"
        "tevra_failed\n"
        "double gap_limti 0.01\n"
        "double gap_limit 0.01\n"
        "tevra_second_failed\n"
        "int foo_param 3\n"
        "double time_limit 60\n"
        "int problem_name 5\n"
        "double tm_exe 2.5\n");
    readSymphonyOptionsFile(file, seq);
    const std::string err = testing::internal::GetCapturedStderr();
    // The log is closed before it is read back, so that text still held in a buffer has reached
    // the file.
    closeErrorLog();
    const auto warning = [&](int line, const char* kind, const char* name) {
        return "Warning: SYMPHONY options file " + file + ", line " + std::to_string(line) + ": SYMPHONY has no " +
               kind + " parameter '" + name + "', so the line is not applied\n";
    };
    // A text parameter that takes a number takes it as its text.
    const std::string asText = "Warning: SYMPHONY options file " + file +
                               ", line 10: SYMPHONY's 'tm_exe' is a text parameter: the library takes the number as "
                               "the text '2.500000000000000000000000000000'\n";
    // The whole of standard error is compared, which proves two things at once: a misspelled name
    // is reported a single time, and the correct names verbosity, gap_limit and time_limit cause
    // no output. An empty line follows every warning.
    EXPECT_EQ(err, warning(1, "integer", "verbosty") + "\n" + warning(4, "double", "gap_limti") + "\n" +
                       warning(7, "integer", "foo_param") + "\n" + warning(9, "integer", "problem_name") + "\n" +
                       asText + "\n");
    // The log is searched and not compared whole, so other entries in it do not disturb the test.
    const std::string log = testsupport::readFile(dir / "_.err");
    for (const std::string& w : {warning(1, "integer", "verbosty"), warning(4, "double", "gap_limti"),
                                 warning(7, "integer", "foo_param"), asText})
        EXPECT_NE(log.find(w), std::string::npos) << log;
    // The misspelled line stays in the list in its place, so a warning does not shift or drop
    // settings.
    expectStage(seq, SYMPHONY_STAGE_START, {{"verbosty", Kind::Integer, -2}, {"verbosity", Kind::Integer, -2}});
}

TEST_F(SymphonyOptionsFileTest, StopKeywordForbidsOnlyTheCurrentStage) {
    // A text with the three flags it must leave behind, in the order failed, second failed,
    // reached limit.
    struct Case {
        const char* text;
        bool stopFailed, stopSecondFailed, stopReachedLimit;
    };
    // In the fourth text the first tevra_stop shares a line with a stage keyword, where it is
    // passed over as trailing text; the one on the next line sets the flag. The start stage has no
    // flag, so the last text leaves all three false.
    const Case cases[] = {
        {"// nothing but a comment\n", false, false, false},
        {"tevra_failed\ntevra_stop\n", true, false, false},
        {"tevra_second_failed\ntevra_stop\n", false, true, false},
        {"tevra_reached_limit:\ttevra_stop\ntevra_stop\n", false, false, true},
        {"tevra_start\ntevra_stop\n", false, false, false},
    };
    for (const Case& c : cases) {
        // A new sequence for every case keeps a flag set by one text from showing up in the next.
        SymphonySolvingSequence seq;
        readSymphonyOptionsFile(write(c.text), seq);
        EXPECT_EQ(seq.stopFailed, c.stopFailed) << c.text;
        EXPECT_EQ(seq.stopSecondFailed, c.stopSecondFailed) << c.text;
        EXPECT_EQ(seq.stopReachedLimit, c.stopReachedLimit) << c.text;
        // A stop keyword changes a flag and adds no setting, so the lists stay empty.
        for (const auto& list : seq.stages) EXPECT_TRUE(list.empty()) << c.text;
    }
}

// Both lines are long but below the bound of 65536 characters per line, so they must be read and
// not refused. The first has 20016 characters, most of them one ignored word.
TEST_F(SymphonyOptionsFileTest, VeryLongLineIsReadWhole) {
    SymphonySolvingSequence seq;
    readSymphonyOptionsFile(write("int verbosity 1 " + std::string(20000, 'x') + "\n" + "double gap_limit 0." +
                                  std::string(5000, '5') + "\n"),
                            seq);
    // Exactly two settings means the tail of the first line was not mistaken for a line of its
    // own.
    ASSERT_EQ(seq.stages[0].size(), 2u);
    EXPECT_EQ(seq.stages[0][0].intValue, 1);
    // 0.555... with 5000 fives differs from 5/9 by far less than a double can tell apart. A value
    // cut off after a few digits would fail here.
    EXPECT_DOUBLE_EQ(seq.stages[0][1].doubleValue, 5.0 / 9.0);
}

TEST_F(SymphonyOptionsFileTest, MalformedLinesStopTheRunWithTheirMessageAndPlace) {
    // Each message is followed by the line that names the file, the line of
    // the file and the field refused (none: the end of the line).
    struct Case {
        std::string text;
        std::string message;
        // The field as the message quotes it, which is not always the field as written: a control
        // character appears as an escape such as \x01, and an overlong name is cut to its first 40
        // characters.
        std::string field;
    };
    // Added when the word is a valid number but not in integer form, such as 5.0 or 5e-9. A word
    // like 5abc gets the plain message without it.
    const std::string kWhole = " (an integer parameter takes a whole number, without a point or an exponent)\n";
    const std::string kComma = " (a decimal comma? write the number with a decimal point)\n";
    // Covers numbers split by a blank, such as "1 000", which would otherwise be read silently as
    // 1. A later field that does not begin like a number, such as "ignored", is still passed over.
    const std::string kOneWord =
        ", which begins like a number: a value is one word (a field after it is ignored only when it does not "
        "begin like a number)\n";
    // The blank after a type word decides which message appears: "int " with a blank lacks a name,
    // while "int" alone or followed by a tab is an invalid line. Size is refused at two points:
    // 1e999 does not fit a double and counts as no value, whereas 1e300 fits but exceeds the 1e100
    // bound. A name of 65 characters is the shortest that is too long.
    const Case cases[] = {
        {"int \n", "Found nothing where name of integer parameter expected\n", ""},
        {"int verbosity\n", "Found nothing where integer parameter value expected\n", ""},
        {"int verbosity   \t\n", "Found nothing where integer parameter value expected\n", ""},
        {"int verbosity abc\n", "Found 'abc' where integer parameter value expected\n", "abc"},
        {"int verbosity 99999999999\n", "Found '99999999999' where integer parameter value expected\n", "99999999999"},
        {"double \n", "Found nothing where name of double parameter expected\n", ""},
        {"double gap_limit\n", "Found nothing where double parameter value expected\n", ""},
        {"double gap_limit x1\n", "Found 'x1' where double parameter value expected\n", "x1"},
        {"double gap_limit nan\n", "Found 'nan' where double parameter value expected\n", "nan"},
        {"double gap_limit 1e999\n", "Found '1e999' where double parameter value expected\n", "1e999"},
        // A value is its whole word, never the number at its start.
        {"int verbosity 5abc\n", "Found '5abc' where integer parameter value expected\n", "5abc"},
        {"int verbosity 0x10\n", "Found '0x10' where integer parameter value expected\n", "0x10"},
        {"int verbosity 5e-9\n", "Found '5e-9' where integer parameter value expected" + kWhole, "5e-9"},
        {"int verbosity 5.0\n", "Found '5.0' where integer parameter value expected" + kWhole, "5.0"},
        {"int verbosity 1,5\n", "Found '1,5' where integer parameter value expected" + kComma, "1,5"},
        {"double gap_limit 0,01\n", "Found '0,01' where double parameter value expected" + kComma, "0,01"},
        {"double gap_limit 0.01%\n",
         "Found '0.01%' where double parameter value expected (a percent sign? write the number alone)\n", "0.01%"},
        {"double gap_limit 1e\n", "Found '1e' where double parameter value expected\n", "1e"},
        {"double gap_limit 0.5\x01\n", "Found '0.5\\x01' where double parameter value expected\n", "0.5\\x01"},
        // A field after the value that begins like a number belongs to it.
        {"int verbosity 5 -2\n", "the integer parameter value 5 is followed by '-2'" + kOneWord, "-2"},
        {"double gap_limit 0 ,01\n", "the double parameter value 0 is followed by ',01'" + kOneWord, ",01"},
        {"double time_limit 1 000\n", "the double parameter value 1 is followed by '000'" + kOneWord, "000"},
        {"double time_limit 60 .5 s\n", "the double parameter value 60 is followed by '.5'" + kOneWord, ".5"},
        // SYMPHONY writes name and value into a buffer of its own: what would
        // overrun it is refused at the read.
        {"double gap_limit 1e300\n",
         "the double parameter value 1e300 is beyond what SYMPHONY takes (a magnitude below 1e100)\n", "1e300"},
        {"double time_limit -1.7976931348623157e308\n",
         "the double parameter value -1.7976931348623157e308 is beyond what SYMPHONY takes (a magnitude below "
         "1e100)\n",
         "-1.7976931348623157e308"},
        {"int " + std::string(65, 'v') + " 1\n",
         "the parameter name is 65 characters long; SYMPHONY takes names of at most 64 characters\n",
         std::string(40, 'v')},
        {"double " + std::string(300, 'g') + " 0.5\n",
         "the parameter name is 300 characters long; SYMPHONY takes names of at most 64 characters\n",
         std::string(40, 'g')},
        {"int\tverbosity 1\n", "Invalid line:\nint\tverbosity 1\n", "int"},
        // A type word alone, as docs/inputs.md says.
        {"int\n", "Invalid line:\nint\n", "int"},
        {"double\n", "Invalid line:\ndouble\n", "double"},
        {"integer verbosity 1\n", "Invalid line:\ninteger verbosity 1\n", "integer"},
        {"  / not a comment\n", "Invalid line:\n  / not a comment\n", "/"},
        {"TEVRA_start\n", "Invalid line:\nTEVRA_start\n", "TEVRA_start"},
        {"tevra_begin: x\n", "Unknown tevra option: tevra_begin\n", "tevra_begin"},
        {"tevra_\n", "Unknown tevra option: tevra_\n", "tevra_"},
    };
    for (const Case& c : cases) {
        // The third line, after a comment and a blank line.
        const std::string path = write("// header\n\n" + c.text + "tevra_failed\n");
        // An empty field stands for a line that ended too early; the message then points to the
        // end of the line and quotes nothing.
        const std::string at = c.field.empty() ? "the end of the line" : "\"" + c.field + "\"";
        SymphonySolvingSequence seq;
        EXPECT_STOPS(readSymphonyOptionsFile(path, seq), 1,
                     literalPattern(std::string("Error in symphony options file: ") + c.message + "Read failed in " +
                                    path + ", line 3, at " + at + "\n"))
            << c.text;
    }
    // A carriage return left on a keyword is shown, and the file's line ends named.
    const std::string path = write("tevra_start\r\nint verbosity 1\r\ntevra_stop\r\ntevra_reached\r\n");
    SymphonySolvingSequence seq;
    EXPECT_STOPS(
        readSymphonyOptionsFile(path, seq), 1,
        literalPattern("Error in symphony options file: Unknown tevra option: tevra_start\r\nRead failed in " + path +
                       ", line 1, at \"tevra_start\\x0D\"\nThe file has Windows line ends (carriage "
                       "returns): save it with Unix line ends.\n"));
}

// With 60000 characters the line stays under the limit of 65536, so it is refused for its content
// and not for its length. The pattern asks for ten of the letters, which leaves open how much of
// the line is quoted.
TEST_F(SymphonyOptionsFileTest, VeryLongInvalidLineIsQuotedWithinTheMessage) {
    const std::string path = write("tevra_start\n" + std::string(60000, 'q') + "\n");
    SymphonySolvingSequence seq;
    EXPECT_STOPS(readSymphonyOptionsFile(path, seq), 1,
                 literalPattern("Error in symphony options file: Invalid line:\nqqqqqqqqqq"));
}

TEST_F(SymphonyOptionsFileTest, FloodsAreRefusedNamingTheFileAndTheBound) {
    // The path that write() will produce, built beforehand because the expected messages name it.
    const std::string path = (dir / "symphony.opt").string();
    SymphonySolvingSequence seq;
    EXPECT_STOPS(readSymphonyOptionsFile(write("int verbosity " + std::string(70000, '1') + "\n"), seq), 1,
                 literalPattern("Error: a line of " + path +
                                " is longer than 65536 characters, the most the program takes in one line\n"));
    // This device never reaches an end, so it has to be refused for what it is; reading on until
    // the end of the input would not return.
    EXPECT_STOPS(readSymphonyOptionsFile("/dev/zero", seq), 1,
                 literalPattern("Error: /dev/zero is a device, not a file: an input file must be a regular file or a "
                                "pipe of at most 1048576 bytes\n"));
    // A line has 16 bytes, so 65536 lines make exactly 1048576. The loop condition uses <= and
    // adds one more line, giving 1048592 bytes, just past the bound. The lines are valid, so size
    // is the sole reason to refuse the file.
    std::string many;
    while (many.size() <= static_cast<std::size_t>(kMaxOptionsFileBytes)) many += "int verbosity 1\n";
    EXPECT_STOPS(readSymphonyOptionsFile(write(many), seq), 1,
                 literalPattern("Error: the input file " + path +
                                " is larger than 1048576 bytes, the most the program reads from it\n"));
    // The length 8 is given explicitly because the text contains zero bytes. Built from the
    // literal alone, the string would end at the first zero and hold just the two bytes of the
    // mark.
    EXPECT_STOPS(readSymphonyOptionsFile(write(std::string("\xFE\xFF\0i\0n\0t", 8)), seq), 1,
                 literalPattern("Error: the input file " + path +
                                " is UTF-16 text (it begins with a UTF-16 byte-order mark): save it as plain text "
                                "(ASCII or UTF-8).\n"));
}

TEST_F(SymphonyOptionsFileTest, FileThatCannotBeReadStopsTheRunWithTheSystemsReason) {
    // A directory opens like a file and reads as empty: it is told as a file
    // that is not there is.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{(dir / "nowhere.opt").string(), "No such file or directory"}, {dir.string(), "Is a directory"}};
    // The message ends with the system's own text for the error, so the two paths share the first
    // line and differ in the second.
    for (const auto& c : cases) {
        SymphonySolvingSequence seq;
        EXPECT_STOPS(readSymphonyOptionsFile(c.path, seq), 1,
                     literalPattern("Error: Could not open specified symphony options file: " + c.path + "\n" +
                                    c.reason + "\n"));
    }
}

TEST_F(SymphonyOptionsFileTest, RunWideReaderUsesTheNameGivenWithOptionS) {
    // A reference to the sequence shared by the whole run, so the effect of the reader called
    // without arguments is visible through it. The first checks rely on no options file having
    // been read into it yet.
    SymphonySolvingSequence& seq = symphonySolvingSequence();
    readSymphonyOptionsFile();  // no name given: nothing changes
    EXPECT_TRUE(seq.stopFailed && seq.stopSecondFailed && seq.stopReachedLimit);
    EXPECT_TRUE(getSymphonyOptionsFile().empty());

    // The file replaces the defaults and does not add to them: all three stops are set before the
    // read, and afterwards the one the file names is left. gap_limit follows tevra_stop and still
    // goes to stage 2, so a stop does not end its stage.
    setSymphonyOptionsFile(write("tevra_second_failed\ntevra_stop\ndouble gap_limit 1\n"));
    readSymphonyOptionsFile();
    EXPECT_FALSE(seq.stopFailed);
    EXPECT_TRUE(seq.stopSecondFailed);
    EXPECT_FALSE(seq.stopReachedLimit);
    expectStage(seq, 2, {{"gap_limit", Kind::Double, 1}});
}

TEST_F(SymphonyOptionsFileTest, SettingsThatCrashSymphonyOrNeverEndAreRefusedWithTheRangeThatWorks) {
    // The library takes each of these lines and then crashes, loops for
    // ever or asks for more memory than a machine has at the first solve:
    // the read refuses the value, naming the range this program takes.
    struct Case {
        // The line to be refused, without a line end, since the loop adds a trailing comment to
        // it.
        std::string text;
        std::string name;
        // The accepted range in the words of the message, not a value the test computes with.
        std::string taken;
        std::string field;
    };
    const std::string anyButZero = "any whole number but 0";
    // Names with a TM_ or LP_ prefix are held to a range as well, and so are values given with the
    // type word double: "double prep_level 2147483647" is refused like "int prep_level 3". Several
    // values lie one step outside their range, such as 3 where 2 is the most, or 16 and -1 around
    // 0 to 15.
    const Case cases[] = {
        {"int warm_start 1", "warm_start", "0 only", "1"},
        {"int TM_warm_start -1", "TM_warm_start", "0 only", "-1"},
        {"int max_cp_num 2147483647", "max_cp_num", "1 only", "2147483647"},
        {"int max_cp_num 0", "max_cp_num", "1 only", "0"},
        {"int max_cp_num -1", "max_cp_num", "1 only", "-1"},
        {"int TM_max_cp_num 2", "TM_max_cp_num", "1 only", "2"},
        {"int max_active_nodes 0", "max_active_nodes", anyButZero, "0"},
        {"double TM_max_active_nodes 0", "TM_max_active_nodes", anyButZero, "0"},
        {"int prep_level 3", "prep_level", "at most 2", "3"},
        {"double prep_level 2147483647", "prep_level", "at most 2", "2147483647"},
        {"int colgen_in_first_phase 16", "colgen_in_first_phase", "0 to 15", "16"},
        {"int TM_colgen_in_first_phase -1", "TM_colgen_in_first_phase", "0 to 15", "-1"},
        {"int branch_on_cuts 1", "branch_on_cuts", "0 only", "1"},
        {"int select_candidates_default 9", "select_candidates_default", "10 only", "9"},
        {"int LP_shall_we_branch_default 0", "LP_shall_we_branch_default", anyButZero, "0"},
        {"int max_cut_num_per_iter_root -1", "max_cut_num_per_iter_root", "0 or more", "-1"},
        {"int LP_max_cut_num_per_iter -2147483648", "LP_max_cut_num_per_iter", "0 or more", "-2147483648"},
        {"int cut_pool_check_frequency 0", "cut_pool_check_frequency", anyButZero, "0"},
        {"int LP_generate_cgl_clique_cuts_freq 0", "LP_generate_cgl_clique_cuts_freq", anyButZero, "0"},
        {"int ds_frequency 0", "ds_frequency", anyButZero, "0"},
        {"int tailoff_gap_backsteps 1000001", "tailoff_gap_backsteps", "at most 1000000", "1000001"},
        {"int LP_tailoff_obj_backsteps 2147483647", "LP_tailoff_obj_backsteps", "at most 1000000", "2147483647"},
        // A parameter that takes a word ends the process on a number.
        {"int compare_candidates_default_str 1", "compare_candidates_default_str", "a word (no number)", "1"},
        {"double TM_colgen_in_second_phase_str 0.5", "TM_colgen_in_second_phase_str", "a word (no number)", "0.5"},
    };
    // The setting is placed in the failed stage, which shows that ranges are checked there too and
    // not just for the first solve.
    for (const Case& c : cases) {
        const std::string path = write("// header\ntevra_failed\n" + c.text + " // the comment\n");
        SymphonySolvingSequence seq;
        // The leading ^ allows nothing before the message. The part "[^\n]+" accepts whatever
        // reason is given after the colon, provided it is not empty and stays on one line.
        EXPECT_STOPS(readSymphonyOptionsFile(path, seq), 1,
                     "^" +
                         literalPattern("Error in symphony options file: SYMPHONY's parameter " + c.name + " takes " +
                                        c.taken + " in this program; " + c.field + " is refused: ") +
                         "[^\n]+\n" + literalPattern("Read failed in " + path + ", line 3, at \"" + c.field + "\"\n"))
            << c.text;
    }
    // The edges of each range are read, and the library has each name.
    SymphonySolvingSequence seq;
    // Seventeen lines at the edges, such as 0 and 15 for colgen_in_first_phase. Silence on
    // standard error shows that the library knows every name used, so the refusals above are not
    // about misspelled ones.
    testing::internal::CaptureStderr();
    readSymphonyOptionsFile(write("int warm_start 0\nint max_cp_num 1\nint max_active_nodes -1\n"
                                  "int max_active_nodes 1\nint prep_level 2\nint prep_level -1\n"
                                  "int colgen_in_first_phase 0\nint colgen_in_first_phase 15\nint branch_on_cuts 0\n"
                                  "int max_cut_num_per_iter 0\nint cut_pool_check_frequency -1\n"
                                  "int generate_cgl_clique_cuts_freq 1\ndouble ds_frequency 2\n"
                                  "int tailoff_gap_backsteps 1000000\nint tailoff_obj_backsteps -2147483648\n"
                                  "int select_candidates_default 10\nint shall_we_branch_default -1\n"),
                            seq);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Names that occur twice, such as max_active_nodes with -1 and 1, are kept as separate
    // entries; nothing is merged.
    EXPECT_EQ(seq.stages[SYMPHONY_STAGE_START].size(), 17u);
}

TEST_F(SymphonyOptionsFileTest, ADoubleValueForAnIntegerParameterIsReadOnlyWhenTheLibraryTakesItAsItIs) {
    // SYMPHONY sets a parameter by its name whatever the kind of the value:
    // an integer for a double parameter is that number, a double for an
    // integer parameter is cut toward zero (5.7 as 5) and wraps beyond the
    // range of an int (3e9 as -1294967296). A whole number is applied as it
    // is; any other is refused.
    SymphonyEngine library;
    library.initSymphony();
    // The fields are name, kind, integer value and double value, and the kind picks the one that
    // is used. Both settings deliberately use the kind that does not match the parameter.
    ASSERT_EQ(library.applySettings({{"verbosity", Kind::Double, 0, 5.0}, {"gap_limit", Kind::Integer, 7, 0.0}}), 0);
    int verbosity = 0;
    double gapLimit = 0.0;
    // The type of the variable passed in selects whether an integer or a double parameter is asked
    // for, so verbosity needs an int and gap_limit a double.
    ASSERT_TRUE(library.interface()->getSymParam(std::string("verbosity"), verbosity));
    ASSERT_TRUE(library.interface()->getSymParam(std::string("gap_limit"), gapLimit));
    EXPECT_EQ(verbosity, 5);
    EXPECT_DOUBLE_EQ(gapLimit, 7.0);
    // Applied directly, 5.7 goes through to the library; the refusal tested below happens in the
    // reader, not here.
    library.applySettings({{"verbosity", Kind::Double, 0, 5.7}});
    library.interface()->getSymParam(std::string("verbosity"), verbosity);
    EXPECT_EQ(verbosity, 5);

    SymphonySolvingSequence seq;
    testing::internal::CaptureStderr();
    // An exponent is no obstacle as long as the value is whole: -1e3 is read as -1000.
    readSymphonyOptionsFile(write("double verbosity 5\nint gap_limit 7\ndouble node_limit -1e3\n"), seq);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The kind stays as written in the file. verbosity remains a Double entry although the
    // parameter is an integer.
    expectStage(seq, SYMPHONY_STAGE_START,
                {{"verbosity", Kind::Double, 5}, {"gap_limit", Kind::Integer, 7}, {"node_limit", Kind::Double, -1000}});

    // Two values have a fraction and three are beyond an int. 3e9 would wrap to 3000000000 -
    // 4294967296 = -1294967296, and -2147483649 is one below the smallest int. 1e99 is below the
    // general bound of 1e100, so this check has to catch it.
    for (const char* value : {"5.7", "-0.5", "3e9", "-2147483649", "1e99"}) {
        // max_active_nodes and ds_frequency also refuse 0, which is what -0.5 would be cut to. The
        // message about whole numbers must still be the one given.
        for (const char* name : {"verbosity", "max_active_nodes", "ds_frequency"}) {
            const std::string path = write(std::string("double ") + name + " " + value + "\n");
            EXPECT_STOPS(readSymphonyOptionsFile(path, seq), 1,
                         "^" +
                             literalPattern(std::string("Error in symphony options file: SYMPHONY's ") + name +
                                            " is an integer parameter: the library cuts a double value for it to a "
                                            "whole number and wraps one beyond -2147483648 to 2147483647 around, so "
                                            "it would not take " +
                                            value + " as it is (give a whole number within that range)\n") +
                             literalPattern("Read failed in " + path + ", line 1, at \"" + value + "\"\n"))
                << name << " " << value;
        }
    }
}
