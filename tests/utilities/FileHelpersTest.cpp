/*
 * Runs the text, file, directory and number-scanning helpers on small inputs and compares return
 * values, printed text and what is left on disk or in the stream. The scanning tests share one
 * path: write the bytes to a file, open it, reset the run's count of values read, scan, then
 * compare the result, the value, the note and finally the next character in the stream. That
 * character comes last because taking it moves the read position. Besides the files, the helpers
 * share run-wide state: test flags, the count of values read, the failure note and the place of a
 * refused read. Checks that rely on such state set it first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

namespace fs = std::filesystem;

namespace {

// A fresh settings object per test (test flags set by one test must not
// reach another) and a private folder, named here as text.
class FileHelpersTest : public testsupport::TempDirTest {
protected:
    FileHelpersTest() : TempDirTest("tevra_files") {}
    // An ASSERT that fails in SetUp keeps the test body from running, so no test starts while
    // stdin could still wait for input. freopen acts on the whole process, not on this fixture
    // alone.
    void SetUp() override {
        // Waits for a key must never block a test.
        ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    }

    // A plain join with no check: the name may hold a subfolder, as in "out/keep.txt", which must
    // exist before a file can be written there.
    std::string path(const std::string& name) const { return dir + "/" + name; }
    // The temporary stream is destroyed at the end of the statement, so the file is closed and its
    // two bytes are written before a helper looks at it. A file that exists already is cut to this
    // content.
    void touch(const std::string& name) const { std::ofstream(path(name)) << "x\n"; }

    // Initialised from the base class's temp, which is complete by then because bases are
    // constructed before members.
    const std::string dir = temp.path().string();
};

// Takes its argument by value, so the caller's list keeps the order the helper gave it. Directory
// entries come in no promised order; the expected lists are therefore written in byte order, "C"
// before "Clu1_1.dat", and compared with a sorted copy.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class StringHelpers : public testsupport::FreshRunTest {};
}  // namespace

TEST_F(StringHelpers, NumbersAndCuts) {
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so
    // its negated literal would have a wider type.
    for (const int v : {0, 7, -42, 2147483647, -2147483647 - 1}) {
        EXPECT_EQ(intToString(v), std::to_string(v));
        EXPECT_EQ(intToStringStream(v), intToString(v));
    }
    struct DateCase {
        int a, b, c;
        const char* expected;
    };
    // The first number is padded with zeros to at least three digits and the other two to at least
    // two: 5, 7, 12 gives 005, 07, 12. Wider numbers are kept whole, so three times the largest
    // int yields 30 characters; a buffer sized for ordinary dates would not hold them.
    for (const DateCase& c : {DateCase{5, 7, 12, "0050712"}, DateCase{123, 4, 56, "1230456"},
                              DateCase{99, 10, 9, "0991009"}, DateCase{2024, 12, 31, "20241231"},
                              DateCase{2147483647, 2147483647, 2147483647, "214748364721474836472147483647"}}) {
        EXPECT_EQ(makeDateString(c.a, c.b, c.c), c.expected);
    }
    EXPECT_EQ(eraseFirstChars("abcdef", 2), "cdef");
    EXPECT_EQ(eraseFirstChars("abc", 0), "abc");
    EXPECT_EQ(eraseFirstChars("abc", 3), "");
    // A count beyond the length empties the text instead of failing.
    EXPECT_EQ(eraseFirstChars("abc", 10), "");
    // The second argument is a position from 0, not a length: in "scenario.dat" the dot stands at
    // 8, so 9 starts at the "d". A position past the end gives an empty text, where
    // std::string::substr would throw.
    EXPECT_EQ(copyTail("scenario.dat", 9), "dat");
    EXPECT_EQ(copyTail("abc", 5), "");
}

TEST_F(FileHelpersTest, FileExistsWarnsOnlyWhenAsked) {
    touch("present.dat");
    const std::string missing = path("missing.dat");

    testing::internal::CaptureStdout();
    // The warning is on by default, yet a file that is found prints nothing; with false as second
    // argument a missing one is silent too. Both calls share one capture, which must stay empty.
    EXPECT_TRUE(fileExists(path("present.dat")));
    EXPECT_FALSE(fileExists(missing, false));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    EXPECT_FALSE(fileExists(missing));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: " + missing + " not found\n\n");

    // A name far longer than any path buffer is handled like any other.
    const std::string longName = path(std::string(5000, 'n'));
    // The complete name has to come back in the warning, so a message cut at a fixed length fails
    // here as well as a crash.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(fileExists(longName, true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: " + longName + " not found\n\n");
}

TEST_F(FileHelpersTest, UnreadableFileDoesNotExist) {
    // Permission bits do not stop root, so the file would still open and the check below could not
    // hold.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    touch("locked.dat");
    fs::permissions(path("locked.dat"), fs::perms::none);
    // The file is on disk, but existence here means that the caller can read it.
    EXPECT_FALSE(fileExists(path("locked.dat"), false));
}

TEST_F(FileHelpersTest, NewOutputFileNeverOverwrites) {
    touch("old.out");
    std::ofstream out;
    testing::internal::CaptureStdout();
    // The refusal prints nothing and leaves the stream closed, so the same stream can be handed to
    // the next call. The one warning captured belongs to new.out, where "not found" is the good
    // outcome: the name is free.
    EXPECT_FALSE(openNewOutputFile(path("old.out"), out));
    EXPECT_FALSE(out.is_open());
    EXPECT_TRUE(openNewOutputFile(path("new.out"), out));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Warning: " + path("new.out") + " not found\n\n");
    out << "fresh\n";
    // Closing writes out the buffered text; without it the read below could find an empty file.
    out.close();

    std::ifstream in;
    // The stream starts in a failed state on purpose. If reopening did not clear it, the
    // extraction below would read nothing and word would stay empty.
    in.setstate(std::ios::failbit);
    ASSERT_TRUE(reopenInputFile(path("new.out"), in));
    std::string word;
    in >> word;
    EXPECT_EQ(word, "fresh");
    EXPECT_FALSE(reopenInputFile(path("none.out"), in));
}

TEST_F(FileHelpersTest, MakeDirectoryUsesMode0700AndReportsFailure) {
    const std::string sub = path("out");
    testing::internal::CaptureStdout();
    makeDirectory(sub);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    struct stat st {};
    ASSERT_EQ(stat(sub.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask 07777 keeps the permission bits along with set-user-ID, set-group-ID and sticky,
    // and drops the file type. The equality thus also rules out any access for group and others.
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // A file inside the folder shows that the second, failing call leaves the existing contents
    // alone.
    touch("out/keep.txt");
    testing::internal::CaptureStdout();
    // The folder exists now, so creation fails and is reported on stdout; the call returns
    // normally. The whole output is compared, so this text and the helper's message have to change
    // together. The path goes in as a C string here and as std::string above, so both kinds of
    // call must keep compiling.
    makeDirectory(sub.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " \t  fn:" + sub +
                                                          "\n   <-- Cannot create directory!\n"
                                                          " \t  File either exists, or permissions ar not correct!\n"
                                                          " \t  Attempting to set permissions to: 0700 \n");
    EXPECT_TRUE(fs::exists(path("out/keep.txt")));
    stat(sub.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(FileHelpersTest, MakeDirectoryAnnouncesUnderFlag50) {
    // The flag has to be set before the call: without it a successful creation is silent, as the
    // test above expects.
    settings().setTestFlag(50);
    testing::internal::CaptureStdout();
    makeDirectory(path("made"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " \t      ------------------------------\n                CREATED Directory:\n"
              " \t      fn: " +
                  path("made") + "\n \t      ------------------------------\n");
}

TEST_F(FileHelpersTest, IsDirectoryTellsDirectoriesFromOthers) {
    touch("file.txt");
    fs::create_directory(path("sub"));
    // The answer is the number 1 or 0, never negative: a plain file, a missing name and a name too
    // long for the file system all give 0, so a caller cannot tell these apart.
    EXPECT_EQ(isDirectory(dir), 1);
    EXPECT_EQ(isDirectory(path("sub").c_str()), 1);
    EXPECT_EQ(isDirectory(path("file.txt")), 0);
    EXPECT_EQ(isDirectory(path("missing")), 0);
    EXPECT_EQ(isDirectory(path(std::string(3000, 'd'))), 0);
}

TEST_F(FileHelpersTest, ListingsFilterByTypeAndPrefix) {
    // "Clu_dir" shares its start with three of the files, so a listing that ignored the type would
    // show. "C" is shorter than the prefix "Clu" and must not be taken for a match.
    for (const char* f : {"Clu1_1.dat", "Clu1_2.dat", "Clu2_1.dat", "Market1.dat", "C"}) touch(f);
    fs::create_directory(path("Clu_dir"));
    fs::create_directory(path("other_dir"));

    // Type 0 asks for files and type 1 for directories. The start is compared with the beginning
    // of the name, and an empty start matches every name of that type.
    struct Case {
        int type;
        const char* start;
        std::vector<std::string> expected;
    };
    // With type 1 and an empty start just the two created folders are expected, so the entries "."
    // and ".." must be left out of the result.
    const Case cases[] = {
        {0, "Clu", {"Clu1_1.dat", "Clu1_2.dat", "Clu2_1.dat"}},
        {0, "Clu1_", {"Clu1_1.dat", "Clu1_2.dat"}},
        {0, "", {"C", "Clu1_1.dat", "Clu1_2.dat", "Clu2_1.dat", "Market1.dat"}},
        {0, "Clu1_1.dat.long", {}},  // names shorter than the start never match
        {1, "", {"Clu_dir", "other_dir"}},
        {1, "Clu", {"Clu_dir"}},
    };
    // The row without a match makes the full listing print its warning. The capture swallows it,
    // and the call after the loop both discards the text and ends the capture, since only one can
    // be active at a time.
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " <" << c.start << ">");
        // The old entry must vanish: a listing replaces what the list holds and does not append to
        // it. That also goes for the row with no match, which leaves the list empty.
        std::vector<std::string> out{"stale"};
        const int n = getListOfAllDirectoriesStartingWith(c.type, dir, c.start, out);
        EXPECT_EQ(n, static_cast<int>(c.expected.size()));
        EXPECT_EQ(sorted(out), c.expected);
        // The narrower forms must agree with the general one for the same folder and start, so
        // their counts are compared with n, which has been checked against the expected list just
        // before.
        if (c.type == 0) {
            std::vector<std::string> files;
            EXPECT_EQ(listDirectoryStartingWith(dir, c.start, files), n);
            EXPECT_EQ(sorted(files), c.expected);
            EXPECT_EQ(countDirectoryEntriesStartingWith(dir, c.start), n);
            std::vector<std::string> viaFiles;
            EXPECT_EQ(getListOfAllFilesStartingWith(dir, c.start, viaFiles), n);
        } else {
            std::vector<std::string> subs;
            EXPECT_EQ(getListOfAllSubdirectoriesStartingWith(dir, c.start, subs), n);
            EXPECT_EQ(sorted(subs), c.expected);
        }
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(FileHelpersTest, ListingWithoutMatchWarnsOnlyInFullForm) {
    touch("a.dat");
    std::vector<std::string> out{"stale"};
    testing::internal::CaptureStdout();
    // No match is a result, not a failure: the count is 0 and the list is emptied. The warning
    // names the general listing function because the files-only call passes through its message.
    EXPECT_EQ(getListOfAllFilesStartingWith(dir, "zz", out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " ----------------------------------------\n"
              "  ( Warning in function <getListOfAllDirectoriesStartingWith>:\n"
              "  (    No directories with start  <zz>\n"
              "  (    in source directory        <" +
                  dir +
                  "> \n\n"
                  "  Return <NULL>\n"
                  " ----------------------------------------\n");

    // Filled again because the call above emptied the list; otherwise the check for an empty list
    // would prove nothing about this second form, which stays silent.
    out = {"stale"};
    testing::internal::CaptureStdout();
    EXPECT_EQ(listDirectoryStartingWith(dir, "zz", out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A folder that cannot be opened gives -1 and leaves the list as it was, unlike a search without a
// match, which gives 0 and clears it. Callers can therefore tell the two apart by the count, but
// must not take the list for a fresh result after -1.
TEST_F(FileHelpersTest, ListingOfMissingDirectoryFails) {
    const std::string missing = path("nowhere");
    std::vector<std::string> out{"kept"};
    testing::internal::CaptureStdout();
    EXPECT_EQ(getListOfAllDirectoriesStartingWith(0, missing, "", out), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CANNONT OPEN SOURCE DIRECTORY! ERROR?\n");
    EXPECT_EQ(out, std::vector<std::string>{"kept"});

    testing::internal::CaptureStdout();
    EXPECT_EQ(listDirectoryStartingWith(missing, "ab", out), -1);  // stdin at end: no hang
    const std::string printed = testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the very beginning, so a result of 0 means that the
    // output starts with this text. What follows is left open, apart from the prompt looked for
    // next.
    EXPECT_EQ(printed.rfind("Length of start string <ab>for recognizing directories: 2\n"
                            " ---------------------------------------\n"
                            " ... DIR pointing to NULL ... CANNONT OPEN SOURCE DIRECTORY! ERROR?\n"
                            "     directory name: " +
                                missing + "\n",
                            0),
              0u);
    EXPECT_NE(printed.find("Hit return to continue!\n"), std::string::npos);
    EXPECT_EQ(countDirectoryEntriesStartingWith(missing, ""), -1);
    EXPECT_EQ(out, std::vector<std::string>{"kept"});
}

TEST_F(FileHelpersTest, TraceOfFlag51ShowsStartLengthOnlyInFullListing) {
    touch("ab.dat");
    // The flag stays set for all three listings below, so the differences between their outputs
    // come from the form called and from the missing folder, not from the flag.
    settings().setTestFlag(51);
    const std::string startLine = "Length of start string <ab>for recognizing directories: 2\n";
    // Counts matches by searching again one character after the last hit, so overlapping ones
    // would count too. The start line is long enough for that not to matter here.
    auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    };
    std::vector<std::string> out;
    testing::internal::CaptureStdout();
    EXPECT_EQ(getListOfAllFilesStartingWith(dir, "ab", out), 1);
    const std::string full = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_EQ(listDirectoryStartingWith(dir, "ab", out), 1);
    const std::string files = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_EQ(listDirectoryStartingWith(path("nowhere"), "ab", out), -1);
    const std::string failed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(full.rfind(startLine, 0), 0u) << full;
    EXPECT_NE(full.find(" (Matching start!)"), std::string::npos) << full;
    // The files-only form traces each file but leaves out the start line and the match remark.
    // When it fails to open the folder, the start line appears after all, exactly once, as part of
    // the error report.
    EXPECT_EQ(count(files, startLine), 0) << files;
    EXPECT_NE(files.find(" --> Treating file:  "), std::string::npos) << files;
    EXPECT_EQ(files.find(" (Matching start!)"), std::string::npos) << files;
    EXPECT_EQ(count(failed, startLine), 1) << failed;
}

TEST_F(FileHelpersTest, ListingStopsAtUnknownType) {
    touch("a.dat");
    std::vector<std::string> out{"kept"};
    testing::internal::CaptureStdout();
    // An unknown type gives 0, like a search without a match, but the list is not cleared. The
    // prompt that follows finds stdin at its end and returns at once.
    EXPECT_EQ(getListOfAllDirectoriesStartingWith(7, dir, "", out), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "(warning - unknown type! Not returning anything!)\n HIT RETURN TO QUIT FUNCITON \n");
    EXPECT_EQ(out, std::vector<std::string>{"kept"});
}

TEST_F(FileHelpersTest, ListingKeepsAtMostAThousandNames) {
    // Five files more than the limit, so a listing that stops at 1000 differs from a complete one.
    // The return value is the number of names kept, not the number present, and no error marks the
    // cut.
    for (int i = 0; i < 1005; ++i) touch("f" + std::to_string(i));
    std::vector<std::string> out;
    EXPECT_EQ(listDirectoryStartingWith(dir, "f", out), 1000);
    EXPECT_EQ(out.size(), 1000u);
}

TEST_F(FileHelpersTest, DeleteFileReportsOutcome) {
    touch("gone.dat");
    // One capture spans the three calls, of which only the first finds the file. The text is
    // compared as a whole, so the order of the lines counts too.
    testing::internal::CaptureStdout();
    deleteFile(path("gone.dat"), true);
    deleteFile(path("gone.dat"), true);
    deleteFile(path("gone.dat"), false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " Deleted file: " + path("gone.dat") + "\n" + "Warning: " + path("gone.dat") + " not found\n\n" +
                  " Nothing deleted: file " + path("gone.dat") + " does not exist. \n");
    EXPECT_FALSE(fs::exists(path("gone.dat")));

    touch("quiet.dat");
    testing::internal::CaptureStdout();
    // With false a successful deletion prints nothing, so only the check on disk below shows that
    // it took place.
    deleteFile(path("quiet.dat"), false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(fs::exists(path("quiet.dat")));
}

TEST_F(FileHelpersTest, IntScanRefusesNumbersBeyondTheIntRange) {
    // Each text is scanned once; a refused number is consumed whole and leaves
    // the value untouched (7), like a failed "%d" scan.
    struct Case {
        const char* text;
        // As with fscanf: 1 for a value read, 0 for text that is refused, EOF when nothing but
        // blanks was left.
        int result;
        int value;
        // An int, not a char, so that EOF stays distinct from each byte value that fgetc can
        // return.
        int nextChar;  // the character left for the next read
    };
    // How much a refusal takes depends on the text. "1e300 5" is consumed up to the blank, so the
    // 5 is next; "abc" does not begin a number and stays in place; "-x" loses its sign and leaves
    // the x. At the limits, 2147483647 is read and 2147483648 refused.
    const Case cases[] = {
        {" \n 42 x", 1, 42, ' '},
        {"+7", 1, 7, EOF},
        {"-2147483648", 1, -2147483647 - 1, EOF},
        {"2147483647\n", 1, 2147483647, '\n'},
        {"2147483648", 0, 7, EOF},
        {"-2147483649", 0, 7, EOF},
        {"99999999999999999999999 5", 0, 7, ' '},
        // A fraction, an exponent or letters glued to the digits: the word is
        // refused whole, not read as its leading digits.
        {"12.5", 0, 7, EOF},
        {"1e300 5", 0, 7, ' '},
        {"3x\n", 0, 7, '\n'},
        {"abc", 0, 7, 'a'},
        {"-x", 0, 7, 'x'},
        {"  \n", EOF, 7, EOF},
        {"", EOF, 7, EOF},
    };
    for (const Case& c : cases) {
        std::ofstream(path("n.txt")) << c.text;
        FILE* f = std::fopen(path("n.txt").c_str(), "r");
        ASSERT_NE(f, nullptr);
        // Seven marks an untouched value. In the row "+7" the number read equals the marker, so
        // there only the result and the next character tell that the read worked.
        int value = 7;
        EXPECT_EQ(scanInt(f, value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(std::fgetc(f), c.nextChar) << c.text;
        std::fclose(f);
    }
}

TEST_F(FileHelpersTest, RefusedNumbersLeaveTheirReasonForTheScanCheck) {
    struct Case {
        const char* text;
        bool whole;  // read with scanInt, else with scanDouble
        int result;
        double value;  // 7 when untouched
        int nextChar;  // the character left for the next read
        const char* note;
    };
    // The note is empty when a read succeeds, even in a file with carriage returns: the hint about
    // line ends is added only to a refusal, as for "1.5\r\n". The refused "abc" gets no note
    // either. The byte-order mark and the digit 3 are separate literals because a hexadecimal
    // escape would otherwise take in the 3 as one more digit.
    const Case cases[] = {
        {"nan 1", false, 0, 7, ' ', "The value nan is not a finite number.\n"},
        {"-inf", false, 0, 7, EOF, "The value -inf is not a finite number.\n"},
        {"1e999\n", false, 0, 7, '\n', "The value 1e999 is not a finite number.\n"},
        {"1e300", false, 1, 1e300, EOF, ""},
        {"-2.5e-3 x", false, 1, -2.5e-3, ' ', ""},
        {"abc", false, 0, 7, 'a', ""},
        {"1e300", true, 0, 7, EOF, "The value 1e300 is not a whole number that fits an int.\n"},
        {"2147483648", true, 0, 7, EOF, "The value 2147483648 is not a whole number that fits an int.\n"},
        {"5\r\n6\r\nx\r\n", true, 1, 5, '\r', ""},
        {"\xEF\xBB\xBF"
         "3\n",
         true, 0, 7, 0xEF, "The file begins with a UTF-8 byte-order mark: save it without one.\n"},
        {"1.5\r\n", true, 0, 7, '\r',
         "The value 1.5 is not a whole number that fits an int.\nThe file has Windows line ends (carriage returns): "
         "save it with Unix line ends.\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(path("n.txt"), std::ios::binary) << c.text;
        FILE* f = std::fopen(path("n.txt").c_str(), "r");
        ASSERT_NE(f, nullptr);
        // Left over as if from an earlier read. The rows that expect an empty note prove that each
        // scan clears it, whether it succeeds or not.
        setScanFailureNote("stale");
        double value = 7;
        int whole = 7;
        const int result = c.whole ? scanInt(f, whole) : scanDouble(f, value);
        // One column of type double serves both readers, since a double holds each int exactly.
        if (c.whole) value = whole;
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(std::fgetc(f), c.nextChar) << c.text;
        EXPECT_EQ(getScanFailureNote(), c.note) << c.text;
        std::fclose(f);
    }
    // The scan check adds the note below its own message, counting as before.
    std::ofstream(path("n.txt")) << "4 nan";
    FILE* f = std::fopen(path("n.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    // The message quotes the number of values read so far, so the count must start from 0. After
    // the 4 has been read it is 1, which gives "variable[1]"; the 0 in "Error[0]" is the scan's
    // result.
    setNumVarsRead(0);
    EXPECT_EQ(scanCheckedDouble(f, "first"), 4.0);
    EXPECT_EQ(testsupport::fatalMessageOf([&] { scanCheckedDouble(f, "second"); }),
              "\nError[0] when scanning input file\nCheck input variable[1]\nError when reading: second\n"
              "The value nan is not a finite number.\n");
    std::fclose(f);
    // UTF-16 text without its byte-order mark: its first number has a 0
    // byte glued to it, and the refusal names the encoding.
    using namespace std::string_literals;
    // The suffix s turns the joined literals into a std::string of 8 bytes, zeros included; a C
    // string would end at the first zero. The literal is split before the 5 because "\05" would be
    // read as a single octal escape.
    std::ofstream(path("u.txt"), std::ios::binary) << "0\0\n\0"
                                                      "5\0\n\0"s;
    f = std::fopen(path("u.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    setNumVarsRead(0);
    // The zero byte is no blank, so it belongs to the word that starts with 0, and the message
    // shows it in escaped form. Nothing has been read since the reset, hence "variable[0]".
    EXPECT_EQ(testsupport::fatalMessageOf([&] { scanCheckedInt(f, "first"); }),
              "\nError[0] when scanning input file\nCheck input variable[0]\nError when reading: first\n"
              "The value 0\\x00 is not a number: \"\\x00\" follows 0 with no blank between them.\n"
              "The file is UTF-16 text (every other byte is 0): save it as plain text (ASCII or UTF-8).\n");
    std::fclose(f);
}

// A number is its whole word: characters glued to it make the word no
// number, refused as a whole with the word and a hint where one fits, and
// its tail is not left to be taken for (or blamed on) the next value.
TEST_F(FileHelpersTest, NumbersWithCharactersGluedToThemAreRefusedWhole) {
    // Selects the reader for a row. Int and Double are the plain scans, which return a result and
    // leave a note; Unsigned is a checked reader that throws on refusal.
    enum class Read { Int, Double, Unsigned };
    struct Case {
        Read read;
        const char* text;
        int result;
        double value;  // 7 when untouched
        int nextChar;  // the character left for the next read
        const char* note;
    };
    // A single comma gets the corrected number as a hint, "-1,5e3" becoming -1.5e3; "1,000,000"
    // has two, so no number is proposed. The number is the longest valid beginning, even for the
    // int reader: in "2.5x" the x follows 2.5, not 2. Set apart by a blank, "2.5 x" is refused for
    // its fraction instead. Tab, vertical tab and carriage return end a word just as a blank does.
    const Case cases[] = {
        {Read::Double, "0,8 0", 0, 7, ' ',
         "The value 0,8 is not a number: \",8\" follows 0 with no blank between them (a decimal comma? Numbers take "
         "a decimal point: 0.8).\n"},
        {Read::Double, "130,5\n140.0", 0, 7, '\n',
         "The value 130,5 is not a number: \",5\" follows 130 with no blank between them (a decimal comma? Numbers "
         "take a decimal point: 130.5).\n"},
        {Read::Double, "-1,5e3", 0, 7, EOF,
         "The value -1,5e3 is not a number: \",5e3\" follows -1 with no blank between them (a decimal comma? "
         "Numbers take a decimal point: -1.5e3).\n"},
        {Read::Double, "1,000,000", 0, 7, EOF,
         "The value 1,000,000 is not a number: \",000,000\" follows 1 with no blank between them (a decimal comma? "
         "Numbers take a decimal point).\n"},
        {Read::Double, "130x 1", 0, 7, ' ',
         "The value 130x is not a number: \"x\" follows 130 with no blank between them.\n"},
        {Read::Double, "130;\n", 0, 7, '\n',
         "The value 130; is not a number: \";\" follows 130 with no blank between them (a separator? Values are "
         "separated by blanks, tabs or line ends).\n"},
        {Read::Double, "130%", 0, 7, EOF,
         "The value 130% is not a number: \"%\" follows 130 with no blank between them.\n"},
        {Read::Double, "1e 2", 0, 7, ' ',
         "The value 1e is not a number: \"e\" follows 1 with no blank between them.\n"},
        {Read::Double, "1.5.3", 0, 7, EOF,
         "The value 1.5.3 is not a number: \".3\" follows 1.5 with no blank between them.\n"},
        {Read::Double, "7-3", 0, 7, EOF,
         "The value 7-3 is not a number: \"-3\" follows 7 with no blank between them.\n"},
        {Read::Double, "infx", 0, 7, EOF,
         "The value infx is not a number: \"x\" follows inf with no blank between them.\n"},
        {Read::Double, "2.5\t,", 1, 2.5, '\t', ""},
        {Read::Double, "-3e2\r\n", 1, -300, '\r', ""},
        {Read::Int, "6x5 1", 0, 7, ' ',
         "The value 6x5 is not a number: \"x5\" follows 6 with no blank between them.\n"},
        {Read::Int, "2,5\n", 0, 7, '\n',
         "The value 2,5 is not a number: \",5\" follows 2 with no blank between them (a decimal comma? Numbers take "
         "a decimal point: 2.5).\n"},
        {Read::Int, "7; 8", 0, 7, ' ',
         "The value 7; is not a number: \";\" follows 7 with no blank between them (a separator? Values are separated "
         "by blanks, tabs or line ends).\n"},
        {Read::Int, "130%", 0, 7, EOF,
         "The value 130% is not a number: \"%\" follows 130 with no blank between them.\n"},
        {Read::Int, "2.5x", 0, 7, EOF,
         "The value 2.5x is not a number: \"x\" follows 2.5 with no blank between them.\n"},
        {Read::Int, "2.5 x", 0, 7, ' ', "The value 2.5 is not a whole number that fits an int.\n"},
        {Read::Int, "-4\v", 1, -4, '\v', ""},
        {Read::Unsigned, "4,2", 0, 7, EOF,
         "The value 4,2 is not a number: \",2\" follows 4 with no blank between them (a decimal comma? Numbers take "
         "a decimal point: 4.2).\n"},
        {Read::Unsigned, "3;", 0, 7, EOF,
         "The value 3; is not a number: \";\" follows 3 with no blank between them (a separator? Values are "
         "separated by blanks, tabs or line ends).\n"},
        {Read::Unsigned, "1.5", 0, 7, EOF, "The value 1.5 is not a whole number from 0 to 4294967295.\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(path("n.txt"), std::ios::binary) << c.text;
        const FileHandle f = openInputFile(path("n.txt"));
        ASSERT_TRUE(f) << c.text;
        setNumVarsRead(0);
        double value = 7;
        // Stays 0 if the unsigned reader throws, since the line that sets it to 1 is then skipped.
        int result = 0;
        if (c.read == Read::Double) {
            result = scanDouble(f.get(), value);
        } else if (c.read == Read::Int) {
            int whole = 7;
            result = scanInt(f.get(), whole);
            value = whole;
        } else {
            // The checked reader stops the run: its note is the message's.
            std::string message;
            try {
                // The assignment happens only when the reader returns, so value keeps its 7 after
                // a stop. The capture keeps the printed error message out of the test's own
                // output.
                testsupport::capturedStdout([&] { value = scanCheckedUnsigned(f.get(), "u"); });
                result = 1;
            } catch (const FatalError& stop) {
                message = stop.what();
            }
            if (result == 0) {
                const std::string head = "Error when reading: u\n";
                // Only as many characters as the expected note has are compared, starting right
                // after the field's name. The line that says where the read failed follows the
                // note and is not part of this check.
                EXPECT_EQ(message.substr(message.find(head) + head.size(), std::strlen(c.note)), c.note) << c.text;
            }
        }
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(std::fgetc(f.get()), c.nextChar) << c.text;
        if (c.read != Read::Unsigned) {
            EXPECT_EQ(getScanFailureNote(), c.note) << c.text;
        }
    }
}

// The scan check's stop for such a word names the value that is refused,
// its whole word and where it stands, not the next field.
TEST_F(FileHelpersTest, ScanCheckNamesTheWordWithTheCharactersGluedToItsNumber) {
    const struct {
        const char* text;
        int valuesBefore;  // read before the refused one
        bool whole;        // the refused value is read as a whole number
        const char* message;
        const char* where;
    } cases[] = {
        {"1 0,8 0\n", 1, false,
         "The value 0,8 is not a number: \",8\" follows 0 with no blank between them (a decimal comma? Numbers take "
         "a decimal point: 0.8).\n",
         "line 1, at \"0,8\""},
        {"1\n130x 140.0\n", 1, false, "The value 130x is not a number: \"x\" follows 130 with no blank between them.\n",
         "line 2, at \"130x\""},
        {"10 1\n190.0;\n0\n", 2, false,
         "The value 190.0; is not a number: \";\" follows 190.0 with no blank between them (a separator? Values are "
         "separated by blanks, tabs or line ends).\n",
         "line 2, at \"190.0;\""},
        {"1 6x5 9\n", 1, true, "The value 6x5 is not a number: \"x5\" follows 6 with no blank between them.\n",
         "line 1, at \"6x5\""},
    };
    for (const auto& c : cases) {
        std::ofstream(path("in.txt")) << c.text;
        const FileHandle f = openInputFile(path("in.txt"));
        setNumVarsRead(0);
        for (int k = 0; k < c.valuesBefore; ++k) scanCheckedDouble(f.get(), "first");
        const std::string message = testsupport::fatalMessageOf([&] {
            if (c.whole)
                scanCheckedInt(f.get(), "second");
            else
                scanCheckedDouble(f.get(), "second");
        });
        // Header, note and place are joined into one text before the search, so they must follow
        // each other in this order with nothing between them.
        EXPECT_NE(message.find(std::string("Error when reading: second\n") + c.message + "Read failed in " +
                               path("in.txt") + ", " + c.where + "\n"),
                  std::string::npos)
            << c.text << ": " << message;
    }
}

TEST_F(FileHelpersTest, FileCanHoldCountsOneByteAValueFromThePosition) {
    std::ofstream(path("v.txt")) << "1 2 3 4";  // 7 bytes
    FILE* f = std::fopen(path("v.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(bytesLeftInFile(f), 7);
    // The test is an upper bound: a value takes at least one byte, so 7 bytes cannot hold 8
    // values. They pass for 7 although the file holds just four numbers, so a true answer does not
    // promise that the values are there.
    EXPECT_TRUE(fileCanHold(f, 7));
    EXPECT_FALSE(fileCanHold(f, 8));
    int value = 0;
    scanInt(f, value);
    // Reading the 1 takes one byte and leaves the blank after it, so 6 of the 7 remain. The count
    // runs from the read position, not from the start of the file.
    EXPECT_EQ(bytesLeftInFile(f), 6);
    EXPECT_FALSE(fileCanHold(f, 7));
    EXPECT_TRUE(fileCanHold(f, 0));
    std::fclose(f);
    // A pipe has no size: nothing can be refused on its account.
    FILE* p = popen("echo 1", "r");
    ASSERT_NE(p, nullptr);
    // Here -1 means that the size is unknown, not that nothing is left. fileCanHold must therefore
    // treat it apart: compared as a plain number it would refuse every count.
    EXPECT_EQ(bytesLeftInFile(p), -1);
    EXPECT_TRUE(fileCanHold(p, 1000000000LL));
    // A stream from popen has to be closed with pclose, which also waits for the child process.
    pclose(p);
}

// The reader of real numbers against the C library's own "%lf" scan on the
// same text: value after value until a read fails, the same result, the same
// value to the last bit, the same count of characters taken and the same
// read position afterwards (so the next read and a refusal's text start
// where they start after fscanf).
TEST_F(FileHelpersTest, RealReaderTakesAndRefusesWhatAPercentLfScanDoes) {
    // The texts carry no expected values: what is right comes from fscanf of the C library the
    // test runs with. A new text can be added without working out its result.
    const char* const texts[] = {
        "1e3",
        "  -2.5\n\n\t 7 ",
        "+0.125 3",
        "1.5abc",
        "abc",
        "",
        " \n\t ",
        "-",
        "+ 1",
        "-x",
        ".",
        "-.5",
        "5.",
        ".e3",
        "1e",
        "1e+",
        "1E-3",
        "1e+x",
        "1ee5",
        "1.2.3",
        "1e3.5",
        "00012",
        "-0",
        "+0.0e0",
        "0x",
        "0X",
        "0x1p3",
        "0x1P-2 8",
        "0x.8",
        "0x.",
        "0xg",
        "-0x",
        "0x1.8p1",
        "0xABCp",
        "0x1e",
        "0x1e+5",
        "0xfp+",
        "0x1p1.5",
        "0",
        "0e",
        "0.e1",
        "inf",
        "-INF",
        "Infinity",
        "infinit",
        "infinityx",
        "infx",
        "inx",
        "i",
        "nan",
        "NaN",
        "-nan",
        "nan(123)",
        "nan(",
        "na",
        "nx 5",
        "n",
        "+inf 2",
        "1e999",
        "-1e999",
        "1e-400",
        "4.9e-324",
        "2.2250738585072011e-308",
        "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797758720709633028641"
        "66928879109465555478519404026306574886715058206819089020007083836762738548458177115317644757302700698555713669"
        "59622842914819860834936475292719074168444365510704342711559699508093042880177904174497791",
        "0.1000000000000000055511151231257827021181583404541015624999999999999999",
        "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
        "3,5",
        "1_000",
        "\v\f\r9",
        "1\xA0",
        "7-3",
        "--1",
        "+-1",
        "1e--3",
    };
    for (const char* text : texts) {
        const std::string name = path("r.txt");
        std::ofstream(name, std::ios::binary) << text;
        // Two handles on one file, each with its own read position, so the two readers cannot
        // disturb each other.
        FILE* oracle = std::fopen(name.c_str(), "r");
        FILE* ours = std::fopen(name.c_str(), "r");
        ASSERT_NE(oracle, nullptr);
        ASSERT_NE(ours, nullptr);
        // Up to eight values are read from a text, which lets a second or third read start where
        // the first one ended. The loop ends at the first read that fails, once the position after
        // it has been compared.
        for (int k = 0; k < 8; ++k) {
            double expected = 7.0, read = 7.0;
            int expectedTaken = -1, taken = -1;
            // %n stores the characters taken so far, leading blanks included, and does not add to
            // the result: for "  -2.5" the result is 1 and the count 6. It is reached only if the
            // number before it was read, so after a failure the count is not compared.
            const int expectedResult = std::fscanf(oracle, "%lf%n", &expected, &expectedTaken);
            const int result = scanLikePercentLf(ours, read, taken);
            const std::string where = std::string("\"") + text + "\", value " + std::to_string(k);
            EXPECT_EQ(result, expectedResult) << where;
            // Compared as bits because == would accept 0 for -0 and would reject a NaN even
            // against itself. Both variables start at 7.0, so after a failed read this also checks
            // that the value was left alone.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected))
                << where << ": " << read << " against " << expected;
            if (expectedResult == 1) {
                EXPECT_EQ(taken, expectedTaken) << where;
            }
            EXPECT_EQ(std::ftell(ours), std::ftell(oracle)) << where;
            if (expectedResult != 1) break;
        }
        EXPECT_EQ(std::fgetc(ours), std::fgetc(oracle)) << text;
        std::fclose(oracle);
        std::fclose(ours);
    }
}

// After the scan check's message one line says where the read failed: the
// file as it was opened, the line (from 1) and the text of the value, or the
// end of the file. The reader helpers note the place only when they refuse a
// read; a reader that refuses a value it has read already names how many
// values back it stands; without a note the read position of the file
// opened last is taken. The message is whole on the screen, in the log and
// in the stop at every path length a file can be opened with.
TEST_F(FileHelpersTest, ScanFailureNamesTheFileTheLineAndTheValue) {
    enum class Read { Int, Double, Word, Unsigned };
    struct Case {
        const char* what;
        const char* text;
        Read read;
        int valuesBefore;  // read before the one that fails
        const char* where;
        bool deepFolder = false;  // the file in a folder whose path is near PATH_MAX
    };
    // Folders of 200 characters, nested until the file's path is some 3,900
    // characters long: more than the 800 bytes of the message buffer, less
    // than the 4,096 of PATH_MAX.
    std::string deep = dir;
    while (deep.size() < 3800) deep += "/" + std::string(200, 'd');
    // Each step adds 201 characters and the loop runs while the length is below 3800, so it ends
    // at 4000 at most. With "/in.txt" the path has no more than 4007 characters.
    fs::create_directories(deep);
    // Folder and simulation name decide where the error log goes: it is read back below as
    // scan.err in the test's own folder, so both have to be set before the first stop.
    settings().setOUTDIR(dir);
    settings().setSimulationName("scan");
    const Case cases[] = {
        {"a word for a whole number", "1 2\n3 abc 5\n", Read::Int, 3, "line 2, at \"abc\""},
        {"a fraction for a whole number", "1\n\n2.5 4\n", Read::Int, 1, "line 3, at \"2.5\""},
        {"a sign without digits", "0.5\t-x\n", Read::Double, 1, "line 1, at \"-x\""},
        {"a number that is not finite", "1\n2\n1e999\n", Read::Double, 2, "line 3, at \"1e999\""},
        {"a negative unsigned number", "7\n-1\n", Read::Unsigned, 1, "line 2, at \"-1\""},
        {"the end after a line end", "1 2\n", Read::Int, 2, "line 1, at the end of the file"},
        {"the end within a line", "1\n2 3", Read::Double, 3, "line 2, at the end of the file"},
        {"the end of words", "a\nb\n", Read::Word, 2, "line 2, at the end of the file"},
        {"an empty file", "", Read::Int, 0, "line 1, at the end of the file"},
        {"bytes that are not text", "1 \x01z\n", Read::Int, 1, "line 1, at \"\\x01z\""},
        {"a long word, cut", "1 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n", Read::Int, 1,
         "line 1, at \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\""},
        {"a word for a number, the path near PATH_MAX", "1 2\nthree\n", Read::Double, 2, "line 2, at \"three\"", true},
    };
    for (const Case& c : cases) {
        resetErrorChannel();  // each case starts a new log
        const std::string name = (c.deepFolder ? deep : dir) + "/in.txt";
        std::ofstream(name, std::ios::binary) << c.text;
        const FileHandle f = openInputFile(name);
        ASSERT_TRUE(f) << c.what;
        setNumVarsRead(0);
        // The same reader takes the good values and the one that fails, so the count in the
        // message grows by the same route as in a real run.
        const auto read = [&] {
            switch (c.read) {
                case Read::Int: scanCheckedInt(f.get(), "v"); break;
                case Read::Double: scanCheckedDouble(f.get(), "v"); break;
                case Read::Word: scanCheckedWord(f.get(), "v"); break;
                case Read::Unsigned: scanCheckedUnsigned(f.get(), "v"); break;
            }
        };
        for (int k = 0; k < c.valuesBefore; ++k) read();
        std::string message;
        // The inner handler keeps the text of the stop and throws it on, because runCaptured has
        // to see the exception to report the run as stopped.
        const testsupport::Outcome outcome = testsupport::runCaptured([&] {
            try {
                read();
            } catch (const FatalError& stop) {
                message = stop.what();
                throw;
            }
        });
        EXPECT_TRUE(outcome.stopped) << c.what;
        const std::string line = "Read failed in " + name + ", " + c.where + "\n";
        // The place must be the last line of the message, so the tail is compared. min keeps the
        // start from wrapping below zero when the message is shorter than the expected line.
        EXPECT_EQ(message.substr(message.size() - std::min(message.size(), line.size())), line)
            << c.what << ": " << message;
        EXPECT_NE(message.find("Check input variable[" + std::to_string(c.valuesBefore) + "]"), std::string::npos)
            << c.what;
        EXPECT_NE(outcome.output.find(line), std::string::npos) << c.what << ": " << outcome.output;
        const std::string log = testsupport::readFile(fs::path(dir) / "scan.err");
        // In the log the line is followed by an empty line and the closing words, so a message cut
        // short on its way to the file would not match, even with the path near PATH_MAX.
        EXPECT_NE(log.find(line + "\nExit program\n"), std::string::npos) << c.what << ": " << log;
    }
    // A value read and then refused by its reader (beyond the range it
    // takes), counted back from the read position.
    std::ofstream(path("in.txt")) << "5 99999999999\n7\n";
    {
        const FileHandle f = openInputFile(path("in.txt"));
        for (int k = 0; k < 3; ++k) scanCheckedDouble(f.get(), "v");
        noteRefusedValueRead(f.get(), 2);
        // checkScanResult gets only a result and a name; a result of 0 makes it stop. The place it
        // reports comes from the note left beforehand.
        const std::string message = testsupport::fatalMessageOf([&] { checkScanResult(0, "v"); });
        EXPECT_NE(message.find("Read failed in " + path("in.txt") + ", line 1, at \"99999999999\"\n"),
                  std::string::npos)
            << message;
    }
    // Without a note: the value at the read position of the file opened last.
    {
        const FileHandle f = openInputFile(path("in.txt"));
        scanCheckedDouble(f.get(), "v");
        scanCheckedDouble(f.get(), "v");
        const std::string message = testsupport::fatalMessageOf([&] { checkScanResult(0, "v"); });
        EXPECT_NE(message.find("Read failed in " + path("in.txt") + ", line 2, at \"7\"\n"), std::string::npos)
            << message;
    }
    // A read of another file starts without the place of a read refused in
    // the first one (still open, its refusal passed over by its reader): a
    // value the reader then refuses is named in the second file.
    std::ofstream(path("first.txt")) << "x\n";
    std::ofstream(path("second.txt")) << "4\n5\n";
    {
        // The order matters: second.txt is opened last, and a stop without a note takes its place
        // from the file opened last.
        const FileHandle first = openInputFile(path("first.txt"));
        const FileHandle second = openInputFile(path("second.txt"));
        int value = 0;
        EXPECT_EQ(scanInt(first.get(), value), 0);
        EXPECT_EQ(scanInt(second.get(), value), 1);
        const std::string message = testsupport::fatalMessageOf([&] { checkScanResult(0, "v"); });
        EXPECT_NE(message.find("Read failed in " + path("second.txt") + ", line 2, at \"5\"\n"), std::string::npos)
            << message;
    }
}
