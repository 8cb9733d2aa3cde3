// Broken MILP files: each fault stops the run with status 1, its message on
// standard error and an entry in the error log.
#include <gtest/gtest.h>

#include <filesystem>

#include "MilpTestSupport.h"
#include "milp/mpPrbl.h"
#include "utilities/TimeHandler.h"

using milptest::dataFile;
using milptest::MilpTest;
using milptest::readFile;
using milptest::setMilpSwitches;
using milptest::writeFile;
using testsupport::literalPattern;

namespace {

// Whether this process holds a descriptor open on the file.
bool isOpen(const std::string& path) {
    // Resolves links and dots first, because the descriptor links compared below hold absolute,
    // resolved paths. The throwing overload is used, so the file must exist when this is called.
    const std::filesystem::path file = std::filesystem::canonical(path);
    std::error_code ec;
    // On Linux each entry here is a symbolic link named after a descriptor number, and its target
    // is the opened file.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // With the error code overload an entry that cannot be read gives an empty path, which
        // matches no file, instead of an exception that would end the test. Pipes and sockets have
        // targets such as "pipe:[123]" and do not match either.
        if (std::filesystem::read_symlink(entry.path(), ec) == file) return true;
    }
    return false;
}

// The text with the first line equal to oldLine replaced by newLine; with an
// empty newLine the text ends before that line.
std::string replaceLine(const std::string& text, const std::string& oldLine, const std::string& newLine) {
    // The newlines on both sides force a match on whole lines, so that "4" cannot hit the line "4
    // 7". oldLine may itself span several lines; the last of them must end in a newline in the
    // text, or it is not found.
    const std::string needle = "\n" + oldLine + "\n";
    // The extra newline in front lets the very first line match too. It also makes pos the index
    // in the unprefixed text at which the line starts: for "a\nb\nc\n" and "b" the match in the
    // prefixed string is at 2, and text[2] is the 'b'.
    const std::size_t pos = ("\n" + text).find(needle);
    if (pos == std::string::npos) {
        // A non-fatal failure, since a function that returns a value cannot use the fatal
        // assertions. The caller carries on with the unchanged text.
        ADD_FAILURE() << "line not found: " << oldLine;
        return text;
    }
    // Everything before the line stays, including the newline that ends the previous line, so a
    // reader meets the end of the file exactly where the removed line began.
    if (newLine.empty()) return text.substr(0, pos);
    // The needle is two characters longer than oldLine, but only the trailing newline has to be
    // skipped as well, hence the minus 1. With "a\nb\nc\n" and "b", the tail starts at 2 + 3 - 1 =
    // 4, which is "c\n".
    return text.substr(0, pos) + newLine + "\n" + text.substr(pos + needle.size() - 1);
}

// One edit to an intact data file and the message it must lead to. The strings are turned into
// std::string, so none of them may be null.
struct BrokenCase {
    // Name of the intact input file. It is only read; the edited text goes to a separate file.
    const char* base;
    // Must fit the base file: in the table farm_on.dat goes with true and farm_off.dat with false.
    bool switchesOn;
    // Only the first matching line is edited. To reach a later one, the entry quotes following
    // lines too: "2 1" alone hits the actMaleY/actMaleN line, while "2 1\n2 1 5" hits the later
    // line with the number of integer sets.
    const char* oldLine;
    const char* newLine;  // "" cuts the file before the line
    // An '@' stands for the path of the edited file, which is known only at run time. Just the
    // first one is filled in, so a message can hold no more than one.
    const char* message;  // literal part of the message
};

// The variable numbers in the messages count from 0: in "4 x 2 5 12.5" the unreadable value is the
// second, reported as variable[1]. Error[0] goes with an unreadable value, Error[-1] with the end
// of the file. farm_off.dat has 4 rows and 8 columns, so 4 and 8 are the smallest indexes outside
// it. The minimum value counts are products: 4 rows times 999999999 columns give 3999999996, and
// 999999999 integer sets at three values each give 2999999997. Both exceed a 32-bit int.
const BrokenCase kCases[] = {
    // scans by the reader itself, plain and at the end of the file
    {"farm_off.dat", false, "4 8 2 5 12.5", "4 x 2 5 12.5",
     "Error[0] when reading @\nCheck input variable[1]\nError when reading: Number of columns\n"},
    {"farm_off.dat", false, "0 1", "",
     "Error[-1] when reading @\nCheck input variable[5]\nError when reading: Row index labor "
     "capacity\nBecause it reaches EOF.\n"},
    {"farm_on.dat", true, "1 3 2", "",
     "Error when reading: remDurationConstraints[0]: soilType/NRU\nBecause it reaches EOF.\n"},
    // general scan check of the blocks and of the right-hand sides
    {"farm_off.dat", false, "0 1 1 0 0", "0 1 x 0 0",
     "Error[0] when scanning input file\nCheck input variable[43]\nError when reading: tmp_txt\n"},
    {"farm_off.dat", false, "0 0 5 0 2", "",
     "Error[-1] when scanning input file\nCheck input variable[51]\nError when reading: "
     "tmp_txt\nBecause it reaches EOF.\n"},
    {"farm_off.dat", false, "3 100", "3 x", "Error when reading: fixed, agent independent constraints(MILP)\n"},
    // sizes
    {"farm_off.dat", false, "4 8 2 5 12.5", "-1 8 2 5 12.5", "Error: Inconsistent matrix size\n"},
    // from the variable types on, values are counted anew
    {"farm_off.dat", false, "1 1 1 1 1 1 10 1e30", "1 1 x 1 1 1 10 1e30",
     "Error[0] when reading @\nCheck input variable[18]\nError when reading: upper bound for column 2\n"},
    {"farm_off.dat", false, "4 7", "4 x",
     "Error[0] when scanning input file\nCheck input variable[30]\nError when reading: col_p\n"},
    {"farm_off.dat", false, "3 0.001", "3 0.001 x",
     "Error[0] when reading @\nCheck input variable[53]\nError when reading: numberShadowPrices\n"},
    // blocks that do not cover the problem
    {"farm_off.dat", false, "0 5", "0 0", "Matrix block[0] of @ does not cover the problem"},
    {"farm_off.dat", false, "0 0", "1 0", "Matrix block[0] of @ does not cover the problem"},
    {"farm_on.dat", true, "3 0", "5 0", "Matrix block[0] of @ does not cover the problem"},
    // each block is sized and read before the next band is checked
    {"farm_off.dat", false, "0 5\n10 20 30 40 50\n1 2 0 0 1", "1 5\n10 20 30 40 50\n1 x 0 0 1",
     "Error when reading: tmp_txt\n"},
    {"farm_off.dat", false, "0 5", "1 5", "Matrix block[1] of @ does not cover the problem"},
    // references and index tables
    {"farm_on.dat", true, "4", "5", "Error: remaining cash activity[5]\nCheck MILP input file\n"},
    {"farm_off.dat", false, "3 4", "-1 4",
     "Error: inconsistent 'actFemaY'[-1] or 'actFemaN'[4]\nCheck MILP input file\n"},
    {"farm_off.dat", false, "2 1", "2 -1",
     "Error: inconsistent 'actMaleY'[2] or 'actMaleN'[-1]\nCheck MILP input file\n"},
    {"farm_off.dat", false, "3 100", "4 100", "RHS value[1] in row[4] outside the MILP of 4 rows"},
    {"farm_on.dat", true, "1 0 0\n0 2 0\n0 0 3", "1 0 0\n0 x 0\n0 0 3",
     "Error[0] when scanning input file\nCheck input variable[37]\nError when reading: quadratic "
     "coefficients (MILP)\n"},
    {"farm_off.dat", false, "1 2 9.5", "4 2 9.5",
     "Error: Fine-tune parameter[0] in cnstr[4]\nConstraint number 4 either smaller than zero or "
     "larger than number LP rows (cols if transposed)\nCheck MILP input file\n"},
    {"farm_off.dat", false, "1 2 9.5", "1 8 9.5",
     "Error: Fine-tune parameter[0] in activ[8]\nActivity number 8 either smaller than zero or "
     "larger than number of nonzero columns\nCheck MILP input file\n"},
    {"farm_on.dat", true, "3 6 2 3 3", "5 6 2 3 3", "Error: inconsistent MILP input\n'colLP' [5] 'NNCOL' [5]\n"},
    {"farm_on.dat", true, "4 4", "4 5", "Error: inconsistent stover MILP input\n'colLP' [5] 'NNCOL' [5]\n"},
    {"farm_off.dat", false, "4 7", "4 9", "integer set[0] holds column[9] outside the MILP"},
    {"farm_off.dat", false, "2 6 2 1.25", "1 6 2 1.25",
     "Error in <LP_readInputFromFile>: Found inconsistent value in input file\nCoefficient[2] for "
     "period[1], but previous value for period[2]\nCheck input file and sort values in ascending "
     "order\n"},
    {"farm_off.dat", false, "2 6 2 1.25", "2 8 2 1.25",
     "Coefficient[2] with column index [8] cannot be inserted into MILP\n"},
    {"farm_off.dat", false, "2 6 2 1.25", "2 6 4 1.25",
     "Coefficient[2] with row index [4] cannot be inserted into MILP\n"},
    {"farm_off.dat", false, "1 -1 3 50", "1 -1 1 50",
     "Warning in <LP_readInputFromFile>: Found 'non-zero' value in input file\nRHS[0] with row "
     "index [1] cannot be inserted into MILP\nCheck input file and especially number of "
     "'non-zero' rows"},
    {"farm_off.dat", false, "2 6 -1 -7.5", "2 4 -1 -7.5",
     "objValue[1] with column index [4] cannot be inserted into MILP in MILP\n"},
    {"farm_on.dat", true, "5 -1 6 -1", "5 -1 8 -1",
     "Attribute[0] with column index [8] cannot be inserted into MILP\n"},
    {"farm_on.dat", true, "6 2 -1 1", "6 2 -1 2", "Attribute[1] with row index [2] cannot be inserted into MILP\n"},
    {"farm_on.dat", true, "6 2 -1 1", "6 -1 -1 1",
     "Attribute [index: 1, attribute: 6] with inconsistent subattribute  [-1] cannot be inserted "
     "into MILP\n"},
    {"farm_on.dat", true, "1 0 1 7 3", "1 0 1 8 3",
     "landscapeAttribute[0] with column index [8] cannot be inserted into MILP\n"},
    {"farm_on.dat", true, "1 0 1 7 3", "1 0 1 7 4",
     "landscapeAttribute[0] with row index [4] cannot be inserted into MILP\n"},
    {"farm_on.dat", true, "2 1 0\n1\n1 3 2", "4 1 0\n1\n1 3 2",
     "plotCapacityConstraints[0] with row index [4] out of MILP bounds\n"},
    {"farm_on.dat", true, "1 3 2", "1 3 5", "remDurationConstraints[0] with row index [5] out of MILP bounds\n"},
    // integers beyond the int range are unreadable values, not wrapped ones
    {"farm_off.dat", false, "4 8 2 5 12.5", "4 99999999999 2 5 12.5",
     "Error[0] when reading @\nCheck input variable[1]\nError when reading: Number of columns\n"},
    {"farm_off.dat", false, "2 1\n2 1 5", "99999999999 1\n2 1 5",
     "Error[0] when reading @\nCheck input variable[24]\nError when reading: Number of integer "
     "sets\n"},
    {"farm_off.dat", false, "2 1 5", "-99999999999 1 5",
     "Error[0] when scanning input file\nCheck input variable[26]\nError when reading: numm\n"},
    {"farm_off.dat", false, "0 5", "0 1e12",
     "Error[0] when scanning input file\nCheck input variable[31]\nError when reading: info for "
     "tableau blocks (MILP)\n"},
    {"farm_off.dat", false, "3 100", "1e12 100",
     "Error[0] when scanning input file\nCheck input variable[76]\nError when reading: fixed, "
     "agent independent constraints(MILP)\n"},
    // sizes and counts the rest of the file cannot hold stop before allocating
    {"farm_off.dat", false, "4 8 2 5 12.5", "4 999999999 2 5 12.5",
     "Error: Number of rows[4] and Number of columns[999999999]: at least 3999999996 more values "
     "expected, more than the rest of @ can hold\nCheck MILP input file\n"},
    {"farm_off.dat", false, "4 8 2 5 12.5", "2000000000 8 2 5 12.5",
     "Error: Number of rows[2000000000] and Number of columns[8]: at least 16000000000 more "
     "values expected"},
    {"farm_off.dat", false, "2 0\n0 0\n0 5", "999999999 0\n0 0\n0 5",
     "Error: number of matrix blocks[999999999]: at least 1999999998 more values expected"},
    {"farm_off.dat", false, "2\n2 40.5", "999999999\n2 40.5",
     "Error: Number of agent-independent RHS values[999999999]: at least 1999999998 more values "
     "expected"},
    {"farm_off.dat", false, "2 1\n2 1 5", "999999999 1\n2 1 5",
     "Error: Number of integer sets[999999999]: at least 2999999997 more values expected, more "
     "than the rest of @ can hold\nCheck MILP input file\n"},
    {"farm_off.dat", false, "2 1\n2 1 5", "2 999999999\n2 1 5",
     "Error: Number of special ordered sets (SOS)[999999999]: at least 2999999997 more values "
     "expected"},
    {"farm_off.dat", false, "2 1 5", "999999999 1 5",
     "Error in <sos::readFromFile>: number of columns[999999999] in set needs more values than "
     "the rest of the file can hold\nCheck MILP input file\n"},
    // indexes whose sums would pass the int range
    {"farm_off.dat", false, "2 6\n0\n0", "2 2147483647\n0\n0",
     "Error: 2 activities from column[2147483647] ('first activity for temporary labor hiring') lie "
     "outside the MILP of 8 columns\nCheck MILP input file\n"},
    {"farm_on.dat", true, "2\n3\n1 2", "2147483647\n3\n1 2",
     "Error: index of first soil constraint[2147483647] outside the MILP of 4 rows\nCheck MILP "
     "input file\n"},
    // agent-specific rows and columns must lie in the problem
    {"farm_off.dat", false, "4 8 2 5 12.5", "4 8 5 5 12.5",
     "Error: Number of nonzero rows[5] or Number of nonzero columns[5] outside the MILP of 4 rows "
     "and 8 columns\nCheck MILP input file\n"},
    {"farm_off.dat", false, "4 8 2 5 12.5", "4 8 2 -1 12.5",
     "Error: Number of nonzero rows[2] or Number of nonzero columns[-1] outside the MILP"},
};
}  // namespace

TEST_F(MilpTest, BrokenFilesStopWithTheirMessage) {
    const std::string path = (dir / "broken.dat").string();
    for (const BrokenCase& c : kCases) {
        // Names the edit in every failure reported during this round, as the assertions are the
        // same lines for all entries.
        SCOPED_TRACE(std::string(c.base) + ": " + c.oldLine + " -> " + c.newLine);
        // The setting outlives a round, so it is made anew for each entry, before the problem
        // object is created and reads the file.
        setMilpSwitches(c.switchesOn);
        // Starts from the intact base file each time, so edits do not add up and the order of the
        // entries does not matter.
        writeFile(path, replaceLine(readFile(dataFile(c.base)), c.oldLine, c.newLine));
        std::string message = c.message;
        const std::size_t at = message.find('@');
        if (at != std::string::npos) message.replace(at, 1, path);
        // Keeps an entry of the previous round from satisfying the log checks below. Removing a
        // file that does not exist is no error, which covers the first round.
        std::filesystem::remove(dir / "s1.err");
        // The object is created inside the block, so each entry is read into a fresh one. The
        // messages contain brackets and parentheses, which are syntax in a regular expression,
        // hence the literal pattern.
        EXPECT_STOPS(
            {
                mpPrbl p(settings(), globalTimeHandler, 1, 0);
                p.LP_readInputFromFile(path, 1);
            },
            1, literalPattern(message));
        EXPECT_FALSE(isOpen(path));  // the stop closed the file it read
        const std::string log = errorLog();
        // The same text, with the path filled in, has to stand in the log word for word, line
        // breaks included.
        EXPECT_NE(log.find(message), std::string::npos) << log;
        EXPECT_NE(log.find("Exit program"), std::string::npos);
    }
}

TEST_F(MilpTest, SizesBelowOneStopAtTheMatrixAllocation) {
    // Apart from a row count of -1 (the reader's own "Inconsistent matrix
    // size"), a size below 1 is refused by the matrix container.
    struct Case {
        // Replaces the whole size line of po.dat, whose first two numbers are the rows and
        // columns.
        const char* sizes;
        // The dimensions tell which size was refused. A bad row count appears with the 3 columns,
        // as in [-2, 3 ], whereas a bad column count appears with a first dimension of 1 although
        // the file says 2 rows.
        const char* message;
    };
    const Case cases[] = {
        {"-2 3 0 0 100", "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[-2, 3 ]"},
        {"0 3 0 0 100", "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[0, 3 ]"},
        {"2 0 0 0 100", "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[1, 0 ]"},
        {"2 -1 0 0 100", "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[1, -1 ]"},
    };
    const std::string path = (dir / "sizes.dat").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizes);
        writeFile(path, replaceLine(readFile(dataFile("po.dat")), "2 3 0 0 100", c.sizes));
        // The matrix container reports on standard output.
        const testsupport::Outcome outcome = testsupport::runCaptured([&] {
            mpPrbl p(settings(), globalTimeHandler, 3, 0);
            p.LP_readInputFromFile(path, 3);
        });
        EXPECT_EQ(outcome.status, 1);
        // A plain substring search, so the brackets in the message need no escaping. The captured
        // output is printed if the text is absent.
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    }
}

TEST_F(MilpTest, MissingFileStops) {
    // This file is never written. isOpen cannot be used here, as resolving the path of a missing
    // file throws.
    const std::string path = (dir / "none.dat").string();
    EXPECT_STOPS(
        {
            mpPrbl p(settings(), globalTimeHandler, 1, 0);
            p.LP_readInputFromFile(path, 1);
        },
        1, literalPattern("Error: file does not exist " + path));
}

TEST_F(MilpTest, CaptionWordsOfBlocksAreReadOnlyUnderTestFlag98) {
    // Block 0 of farm_off with nine caption words before its objective part
    // and two before its matrix, block 1 likewise.
    std::string text = readFile(dataFile("farm_off.dat"));
    // One line becomes three: nine words, the objective values, then two words directly before the
    // matrix rows.
    text = replaceLine(text, "10 20 30 40 50", "a b c d e f g h i\n10 20 30 40 50\nj k");
    text = replaceLine(text, "-1 -2 -3", "a b c d e f g h i\n-1 -2 -3\nj k");
    const std::string path = (dir / "captions.dat").string();
    writeFile(path, text);
    // The flag has to be set before the file is read, and the same captioned file serves both
    // halves of the test.
    settings().setTestFlag(98);
    mpPrbl p(settings(), globalTimeHandler, 1, 0);
    p.LP_readInputFromFile(path, 1);
    // Row 3, column 7 is the last element of the 4 by 8 matrix, so a caption word wrongly taken
    // for a value, or the reverse, would have shifted or stopped the reading before it.
    EXPECT_EQ(p.getValueInOrigMatrix(3, 7), 1.0);
    // Block 0 has five objective values for columns 0 to 4, so column 5 takes the first value of
    // block 1, the -1 of "-1 -2 -3".
    EXPECT_EQ(p.getOrigObjCoefficient(5), -1.0);
    // The checks above are non-fatal, so this line is reached even when they fail. Without the
    // flag the first caption word is met where a number is expected, and reading stops.
    settings().unsetTestFlag(98);
    EXPECT_STOPS(
        {
            mpPrbl q(settings(), globalTimeHandler, 1, 0);
            q.LP_readInputFromFile(path, 1);
        },
        1, literalPattern("Error when reading: tmp_txt\n"));
}
