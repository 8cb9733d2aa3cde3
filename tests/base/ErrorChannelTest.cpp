#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/SettingsHandler.h"
#include "control/ControlTestSupport.h"

using testsupport::readFile;

namespace {
class ErrorChannelTest : public testsupport::TempDirTest {
protected:
    ErrorChannelTest() : TempDirTest("tevra_err") {}
    void SetUp() override {
        settings().setOUTDIR(dir.string());
        settings().setSimulationName("s1");
    }
};
}  // namespace

TEST_F(ErrorChannelTest, WarningThenFatalShareOneLogWithOneHeader) {
    setErrorMessage("Warning: first");
    logMessage();
    setErrorMessage("Error: second");
    EXPECT_STOPS(exitWithError(), 1, "Error: second");
    const std::string log = readFile(dir / "s1.err");
    const std::string dashes(50, '-');
    EXPECT_EQ(log.rfind(dashes + "\nVeldmark University 160224\nTEVRA version 3.3.362.0\n\n", 0), 0u);
    EXPECT_NE(log.find("Period:0\n\nWarning: first\n"), std::string::npos);
    EXPECT_NE(log.find("Period:0\n\nError: second\nExit program\n\n" + dashes + "\n"), std::string::npos);
    EXPECT_EQ(log.find("Veldmark", 60), std::string::npos);
}

TEST_F(ErrorChannelTest, ScanCheckNamesPositionAndValue) {
    struct Case {
        int result;
        const char* expected;
    };
    const Case cases[] = {
        {0, "Error\\[0\\] when scanning input file\nCheck input variable\\[3\\]\nError when reading: y\n"},
        {-1, "Check input variable\\[3\\]\nError when reading: y\nBecause it reaches EOF.\n"},
    };
    for (const Case& c : cases) {
        setNumVarsRead(0);
        checkScanResult(1, "a");
        checkScanResult(1, "b");
        checkScanResult(1, "c");
        EXPECT_EQ(getNumVarsRead(), 3);
        EXPECT_STOPS(checkScanResult(c.result, "y"), 1, c.expected);
    }
    checkScanResult(-2, "ignored");  // other negative results pass silently
}

TEST_F(ErrorChannelTest, LongMessageIsCutWithoutOverflow) {
    const std::string longText(5000, 'x');
    setErrorMessage("%s", longText.c_str());
    EXPECT_EQ(std::string(errorMessageBuffer).size(), ERROR_MESSAGE_BUFFER_SIZE - 1);
    EXPECT_EQ(currentErrorMessage(), longText);
}

namespace {
class ErrorChannelInProcessTest : public controltest::SettingsFixture {};

// A top object as the channel sees it, counting its ends; its end can raise
// a stop of its own (a final file that cannot be written).
class CountingTopObject : public TopObject {
public:
    void endAfterFatalStop() override {
        ++ends;
        if (failWhileEnding) fail("Error: the end failed\n");
    }
    int ends = 0;
    bool failWhileEnding = false;
};
}  // namespace

TEST_F(ErrorChannelInProcessTest, FatalPathPrintsTheExitListingThenRunsTheFinalStep) {
    s().setSimulationName("s1");
    s().setInputDirectory(".");
    s().setXmlDirectory("cfg");
    setErrorMessage("Error: stop here");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const std::string msg = controltest::fatalMessageOf([] { exitWithError(); });
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(msg, "Error: stop here");
    EXPECT_EQ(err, "Error: stop here\n");
    const std::string dashes(73, '-');
    EXPECT_EQ(out, "EXITING ...\n" + dashes + "\nSimName:  s1\nINDIR():  . true: 0\nOUTDIR(): " + dir.string() +
                       " true: " + std::to_string(std::strcmp(dir.c_str(), ".")) + "\nXMLDIR(): cfg\n" + dashes + "\n");
    // The log is the stub's .err file in the output directory.
    const std::string log = controltest::readFile(dir / "s1.err");
    EXPECT_NE(log.find("Simulation:\t.\t" + dir.string() + "\n\nPeriod:0\n\nError: stop here\nExit program\n\n" +
                       std::string(50, '-') + "\n"),
              std::string::npos)
        << log;
}

TEST_F(ErrorChannelInProcessTest, FatalErrorAsFirstWriteGivesHeaderEntryAndClosingLines) {
    s().setSimulationName("first");
    s().setInputDirectory("in");
    setErrorMessage("Error: at once");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    (void)controltest::fatalMessageOf([] { exitWithError(); });
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    const std::string dashes(50, '-');
    EXPECT_EQ(controltest::readFile(dir / "first.err"),
              dashes + "\nVeldmark University 160224\nTEVRA version 3.3.362.0\n\nSimulation:\tin\t" + dir.string() +
                  "\n\nPeriod:0\n\nError: at once\nExit program\n\n" + dashes + "\n");
    EXPECT_EQ(errorLogFirstWrite, 0);
}

TEST_F(ErrorChannelInProcessTest, AStopWithTheListingEndsTheRegisteredTopObjectOnce) {
    const struct {
        const char* label;
        std::function<void()> stop;
        int ends;
    } cases[] = {
        {"exitProgram", [] { exitProgram(); }, 1},
        {"exitWithError", [] { exitWithError(); }, 1},
        {"fail", [] { fail("Error: here\n"); }, 1},
        {"fail(Stop::Listed)", [] { fail(Stop::Listed, "Error: here\n"); }, 1},
        {"fail(Stop::AtOnce)", [] { fail(Stop::AtOnce, "Error: here\n"); }, 0},
        {"fail(Stop::StderrAtOnce)", [] { fail(Stop::StderrAtOnce, "Error: here\n"); }, 0},
        {"endRunSuccessfully", [] { endRunSuccessfully(); }, 0},
    };
    for (const auto& c : cases) {
        CountingTopObject top;
        theTopObject = &top;
        // The second stop finds the object unregistered by the first.
        const testsupport::Outcome first = testsupport::runCaptured(c.stop);
        const testsupport::Outcome second = testsupport::runCaptured(c.stop);
        EXPECT_EQ(top.ends, c.ends) << c.label;
        EXPECT_EQ(theTopObject == nullptr, c.ends == 1) << c.label;
        EXPECT_EQ(first.status, std::string(c.label) == "endRunSuccessfully" ? 0 : 1) << c.label;
        EXPECT_EQ(first.output.find("EXITING ...") != std::string::npos, c.ends == 1) << c.label << first.output;
        EXPECT_EQ(second.status, first.status) << c.label;
        theTopObject = nullptr;
    }
    // A stop raised while the object ends is finished in its turn (its own
    // listing), without a second end.
    CountingTopObject failing;
    failing.failWhileEnding = true;
    theTopObject = &failing;
    const testsupport::Outcome outcome = testsupport::runCaptured([] { exitProgram(); });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(failing.ends, 1);
    EXPECT_EQ(theTopObject, nullptr);
    const std::size_t listing = outcome.output.find("EXITING ...");
    const std::size_t failed = outcome.output.find("Error: the end failed\n");
    ASSERT_NE(failed, std::string::npos) << outcome.output;
    EXPECT_LT(listing, failed);
    EXPECT_NE(outcome.output.find("EXITING ...", failed), std::string::npos) << outcome.output;
}

TEST_F(ErrorChannelInProcessTest, FailAndWarnGiveTheBytesOfTheBufferAndItsOperation) {
    // fail and warn are the specified pairs in one call: the message formatted
    // into errorMessageBuffer (cut to its size), then exitWithError or
    // logMessage. Screen, log and status are the same byte for byte.
    const std::string longText(2000, 'y');
    const struct {
        const char* label;
        std::function<void()> pair;
        std::function<void()> single;
    } cases[] = {
        {"fatal",
         [] {
             setErrorMessage("Error: in <%s>\nvalue[%d]\n", "f", 7);
             exitWithError();
         },
         [] { fail("Error: in <%s>\nvalue[%d]\n", "f", 7); }},
        {"fatal, long",
         [&] {
             setErrorMessage("Error: %s\n", longText.c_str());
             exitWithError();
         },
         [&] { fail("Error: %s\n", longText.c_str()); }},
        {"warning",
         [] {
             setErrorMessage("Warning: agent[%d]\n", 3);
             logMessage();
         },
         [] { warn("Warning: agent[%d]\n", 3); }},
        {"warning, long",
         [&] {
             setErrorMessage("Info: %s", longText.c_str());
             logMessage();
         },
         [&] { warn("Info: %s", longText.c_str()); }},
    };
    s().setSimulationName("same");
    for (const auto& c : cases) {
        std::string logs[2];
        testsupport::Outcome outcomes[2];
        const std::function<void()>* bodies[] = {&c.pair, &c.single};
        for (int i = 0; i < 2; ++i) {
            resetErrorChannel();  // each run starts a new log
            outcomes[i] = testsupport::runCaptured(*bodies[i]);
            logs[i] = readFile(dir / "same.err");
        }
        EXPECT_EQ(outcomes[1].stopped, outcomes[0].stopped) << c.label;
        EXPECT_EQ(outcomes[1].status, outcomes[0].status) << c.label;
        EXPECT_EQ(outcomes[1].output, outcomes[0].output) << c.label;
        EXPECT_EQ(logs[1], logs[0]) << c.label;
        EXPECT_NE(logs[0].find("Period:0\n"), std::string::npos) << c.label;
    }
    EXPECT_EQ(std::string(errorMessageBuffer).size(), ERROR_MESSAGE_BUFFER_SIZE - 1);
}

// A message longer than the buffer (an input path near PATH_MAX) is whole on
// the screen, in the log and in the stop, whichever way it goes through the
// channel; a caller that writes the buffer itself afterwards replaces it.
TEST_F(ErrorChannelInProcessTest, LongMessagesAreWholeOnTheScreenInTheLogAndInTheStop) {
    const std::string longText = "Error: " + std::string(3000, 'z') + " END\n";
    const char* const text = longText.c_str();
    const struct {
        const char* label;
        std::function<void()> body;
        bool logged;
        std::string shown;
    } cases[] = {
        {"fail", [&] { fail("%s", text); }, true, longText},
        {"failOpening",
         [&] {
             errno = ENOENT;
             failOpening("%s", text);
         },
         true, longText + std::strerror(ENOENT) + "\n"},
        {"setErrorMessage, exitWithError",
         [&] {
             setErrorMessage("%s", text);
             exitWithError();
         },
         true, longText},
        {"warn", [&] { warn("%s", text); }, true, longText},
        {"fail(Stop::Listed)", [&] { fail(Stop::Listed, "%s", text); }, false, longText},
        {"fail(Stop::StderrAtOnce)", [&] { fail(Stop::StderrAtOnce, "%s", text); }, false, longText},
        {"failOnScreenAndLogged", [&] { failOnScreenAndLogged(Stop::AtOnce, longText); }, true, longText},
        {"the buffer written after a long message",
         [&] {
             setErrorMessage("%s", text);
             std::snprintf(errorMessageBuffer, sizeof errorMessageBuffer, "Error: written directly\n");
             exitWithError();
         },
         true, "Error: written directly\n"},
    };
    s().setSimulationName("long");
    for (const auto& c : cases) {
        resetErrorChannel();
        std::filesystem::remove(dir / "long.err");
        std::string stopMessage;
        const testsupport::Outcome outcome = testsupport::runCaptured([&] {
            try {
                c.body();
            } catch (const FatalError& stop) {
                stopMessage = stop.what();
                throw;
            }
        });
        EXPECT_NE(outcome.output.find(c.shown), std::string::npos) << c.label;
        if (outcome.stopped) {
            EXPECT_EQ(stopMessage, c.shown) << c.label;
        }
        const std::string log = std::filesystem::exists(dir / "long.err") ? readFile(dir / "long.err") : "";
        EXPECT_EQ(log.find("\n" + c.shown) != std::string::npos, c.logged) << c.label << log.size();
        EXPECT_EQ(currentErrorMessage(), c.shown) << c.label;
    }
}

TEST_F(ErrorChannelInProcessTest, SecondRunReplacesTheLogAtItsFirstWrite) {
    s().setSimulationName("s2");
    controltest::writeFile(dir / "s2.err", "old content of an earlier run\n");
    setErrorMessage("Warning: fresh");
    ::testing::internal::CaptureStderr();
    logMessage();
    ::testing::internal::GetCapturedStderr();
    const std::string log = controltest::readFile(dir / "s2.err");
    EXPECT_EQ(log.find("old content"), std::string::npos);
    EXPECT_EQ(log.rfind(std::string(50, '-') + "\nVeldmark University 160224\n", 0), 0u);
}

TEST_F(ErrorChannelInProcessTest, WarningThatCannotBeLoggedIsReportedAndTheRunGoesOn) {
    s().setOutputDirectory((dir / "no" / "such").string());
    s().setSimulationName("s3");
    setErrorMessage("Warning: lost");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    logMessage();
    const std::string out = ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "Error when writing " + (dir / "no" / "such").string() + "/s3.err\n");
    EXPECT_EQ(errorLogFirstWrite, 1);  // nothing was written yet
}

TEST_F(ErrorChannelInProcessTest, ALogEntryThatCannotBeWrittenIsReportedLikeALogThatCannotBeOpened) {
    // The log on a full device (/dev/full takes the open and refuses every
    // write): each entry that is lost says so on standard output, warnings
    // and the fatal entry alike, and the run goes on after a warning.
    s().setOutputDirectory(dir.string());
    s().setSimulationName("full");
    const std::string log = (dir / "full.err").string();
    std::filesystem::create_symlink("/dev/full", log);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    warn("Warning: first");
    warn("Warning: second");
    setErrorMessage("Error: last");
    const std::string msg = controltest::fatalMessageOf([] { exitWithError(); });
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(msg, "Error: last");
    EXPECT_EQ(err, "Warning: first\nWarning: second\nError: last\n");
    const std::string lost = "Error when writing " + log + "\n";
    EXPECT_EQ(out.find(lost + lost + lost), 0u) << out;
    EXPECT_EQ(out.find(lost, 3 * lost.size()), std::string::npos) << out;

    // A writable log again: entries go on, without a report.
    std::filesystem::remove(log);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    warn("Warning: third");
    closeErrorLog();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(log), "Period:0\n\nWarning: third\n");
}

TEST_F(ErrorChannelInProcessTest, KeyWaitTakesOneCharacterAndEndOfInputAsGoOn) {
    const auto input = dir / "keys.txt";
    controltest::writeFile(input, "xy");
    ASSERT_NE(std::freopen(input.c_str(), "r", stdin), nullptr);
    waitForKey();
    EXPECT_EQ(std::getchar(), 'y');
    waitForKey();  // at end of input: returns at once
    EXPECT_EQ(std::getchar(), EOF);
}

namespace {
class ErrorChannelExit : public testsupport::FreshRunTest {};
}  // namespace

TEST_F(ErrorChannelExit, ExitProgramEndsTheRunWithStatus1AndTheListing) {
    EXPECT_STOPS(exitProgram(), 1, "^EXITING \\.\\.\\.\n");
}

// Each way of stopping shows the message on its own channel, writes the log
// only where it says so, prints the exit listing only where it says so, and
// carries the message in the stop.
TEST_F(ErrorChannelInProcessTest, EachWayOfStoppingKeepsItsChannel) {
    struct Case {
        Stop how;
        bool onStdout;
        bool onStderr;
        bool listing;
        bool logged;
    };
    const Case cases[] = {
        {Stop::Logged, false, true, true, true},
        {Stop::Listed, true, false, true, false},
        {Stop::AtOnce, true, false, false, false},
        {Stop::StderrAtOnce, false, true, false, false},
    };
    s().setOutputDirectory(dir.string());
    s().setSimulationName("ways");
    for (const Case& c : cases) {
        const int how = static_cast<int>(c.how);
        std::filesystem::remove(dir / "ways.err");
        errorLogFirstWrite = 1;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const std::string msg = controltest::fatalMessageOf([&] { fail(c.how, "Error: way %d\n", how); });
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string text = "Error: way " + std::to_string(how) + "\n";
        EXPECT_EQ(msg, text) << how;
        EXPECT_EQ(out.find(text) != std::string::npos, c.onStdout) << how << out;
        EXPECT_EQ(err.find(text) != std::string::npos, c.onStderr) << how << err;
        EXPECT_EQ(out.find("EXITING ...") != std::string::npos, c.listing) << how << out;
        EXPECT_EQ(std::filesystem::exists(dir / "ways.err"), c.logged) << how;
    }
}

// A stop while an input file is open for reading names that file and the
// values read in the log: a screen-only stop gets a fatal entry of its own
// (with its message when it was formatted, else a pointer to the screen); a
// logged stop gets an entry before its own unless its message names the
// file. Once the file is closed, screen-only stops leave the log alone.
TEST_F(ErrorChannelInProcessTest, StopsDuringReadingNameTheFileInTheLog) {
    s().setOutputDirectory(dir.string());
    s().setSimulationName("reading");
    const std::string input = (dir / "input.dat").string();
    controltest::writeFile(input, "1 2 3\n");
    const std::string where = "The stop came while reading " + input + " (values read so far: 2).";
    struct Case {
        std::function<void()> stop;
        std::string entry;  // expected at the end of the log, "" for no log
    };
    const std::string dashes(50, '-');
    const Case cases[] = {
        {[] { fail(Stop::Listed, "Error: shown only\n"); },
         "Period:0\n\nError: shown only\n" + where + "\nExit program\n\n" + dashes + "\n"},
        {[] { fail(Stop::AtOnce, "Error: at once"); },
         "Period:0\n\nError: at once\n" + where + "\nExit program\n\n" + dashes + "\n"},
        {[] { fail(Stop::Listed); }, "Period:0\n\nThe reason for the stop is shown on the screen.\n" + where +
                                         "\nExit program\n\n" + dashes + "\n"},
        {[] { fail("Error: logged\n"); },
         "Period:0\n\n" + where + "\nPeriod:0\n\nError: logged\n\nExit program\n\n" + dashes + "\n"},
        {[input] { fail("Error in %s\n", input.c_str()); }, "Simulation:\t" + std::string(getINDIR()) + "\t" +
                                                                dir.string() + "\n\nPeriod:0\n\nError in " + input +
                                                                "\n\nExit program\n\n" + dashes + "\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir / "reading.err");
        errorLogFirstWrite = 1;
        FileHandle file = openInputFile(input);
        ASSERT_TRUE(file);
        setNumVarsRead(2);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        controltest::fatalMessageOf(c.stop);
        ::testing::internal::GetCapturedStdout();
        ::testing::internal::GetCapturedStderr();
        const std::string log = controltest::readFile(dir / "reading.err");
        ASSERT_GE(log.size(), c.entry.size()) << log;
        EXPECT_EQ(log.substr(log.size() - c.entry.size()), c.entry) << log;
    }
    // No file open: a screen-only stop writes no log.
    std::filesystem::remove(dir / "reading.err");
    errorLogFirstWrite = 1;
    ::testing::internal::CaptureStdout();
    controltest::fatalMessageOf([] { fail(Stop::Listed, "Error: no file\n"); });
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(std::filesystem::exists(dir / "reading.err"));
}

// A stop shown on the screen and logged (the matrix access checks, which can
// fire anywhere in a run) puts its message on standard output and into the
// log, with the file being read when there is one, and then ends as its way
// says.
TEST_F(ErrorChannelInProcessTest, ScreenStopsThatMustBeLoggedReachTheLog) {
    s().setOutputDirectory(dir.string());
    s().setSimulationName("both");
    const std::string input = (dir / "input.dat").string();
    controltest::writeFile(input, "1 2 3\n");
    const std::string dashes(50, '-');
    for (const bool reading : {false, true}) {
        std::filesystem::remove(dir / "both.err");
        errorLogFirstWrite = 1;
        FileHandle file;
        if (reading) {
            file = openInputFile(input);
            ASSERT_TRUE(file);
            setNumVarsRead(2);
        }
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const std::string msg =
            controltest::fatalMessageOf([] { failOnScreenAndLogged(Stop::Listed, "Error: shown and logged\n"); });
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(msg, "Error: shown and logged\n");
        EXPECT_EQ(out.rfind("Error: shown and logged\nEXITING ...\n", 0), 0u) << out;
        EXPECT_EQ(err, "");
        const std::string where =
            reading ? "The stop came while reading " + input + " (values read so far: 2).\n" : "\n";
        const std::string entry = "Period:0\n\nError: shown and logged\n" + where + "Exit program\n\n" + dashes + "\n";
        const std::string log = controltest::readFile(dir / "both.err");
        ASSERT_GE(log.size(), entry.size()) << log;
        EXPECT_EQ(log.substr(log.size() - entry.size()), entry) << log;
        // one entry only: the end of the stop does not log it a second time
        EXPECT_EQ(log.find("shown and logged"), log.rfind("shown and logged")) << log;
    }
}

// What the channel keeps of a run and of a stop ends with them: a run that
// logs its screen stops does not make the next run log them (before its own
// command line names the log's place), a stop logged already does not keep
// the next stop out of the log, and reading the message changes nothing.
TEST_F(ErrorChannelInProcessTest, RunAndStopStateDoesNotOutliveItsRunOrStop) {
    s().setSimulationName("state");
    const std::filesystem::path log = dir / "state.err";
    setScreenStopsLogged(true);
    {
        // The next run in the same process (its context made as the top
        // object makes it), with the same log's place.
        RunContext next;
        ownSettings(next).setOutputDirectory(dir.string());
        ownSettings(next).setSimulationName("state");
        std::filesystem::remove(log);
        errorLogFirstWrite = 1;
        testsupport::capturedStdout([] { controltest::fatalMessageOf([] { fail(Stop::Listed); }); });
        EXPECT_FALSE(std::filesystem::exists(log)) << controltest::readFile(log);
    }
    // A stop that ends the run as completed after its logged message, then a
    // stop shown on the screen only while a file is read: the second has its
    // entry too.
    const std::string input = (dir / "input.dat").string();
    controltest::writeFile(input, "1 2 3\n");
    std::filesystem::remove(log);
    errorLogFirstWrite = 1;
    testsupport::capturedStdout([] {
        try {
            failOnScreenAndLogged(Stop::Completed, "Info: done early\n");
        } catch (const FatalError&) {
        }
    });
    {
        FileHandle file = openInputFile(input);
        ASSERT_TRUE(file);
        testsupport::capturedStdout([] { controltest::fatalMessageOf([] { fail(Stop::Listed); }); });
    }
    const std::string entries = controltest::readFile(log);
    EXPECT_NE(entries.find("The reason for the stop is shown on the screen.\nThe stop came while reading " + input),
              std::string::npos)
        << entries;

    // The message as it stands, read twice around a caller's own writes
    // into the buffer: a read leaves the channel's whole message in place.
    const std::string longText(2000, 'y');
    setErrorMessage("%s", longText.c_str());
    std::snprintf(errorMessageBuffer, sizeof errorMessageBuffer, "Error: written directly\n");
    EXPECT_EQ(currentErrorMessage(), "Error: written directly\n");
    std::snprintf(errorMessageBuffer, sizeof errorMessageBuffer, "%s", longText.c_str());
    EXPECT_EQ(currentErrorMessage(), longText);
}

// The key-waiting ways read one key (end of input: go on), then end with
// status 1, with or without the listing.
TEST_F(ErrorChannelInProcessTest, KeyWaitingWaysEndTheProcess) {
    s().setOutputDirectory(dir.string());
    for (const Stop how : {Stop::KeyThenListed, Stop::KeyThenAtOnce}) {
        const testsupport::Outcome outcome = testsupport::runCaptured([how] { fail(how, "HIT RETURN TO QUIT\n"); });
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.output.rfind("HIT RETURN TO QUIT\n", 0), 0u) << outcome.output;
        EXPECT_EQ(outcome.output.find("EXITING ...") != std::string::npos, how == Stop::KeyThenListed)
            << outcome.output;
    }
}

// The log stays open between entries, and every entry is on disk at once: a
// process that dies right after logging loses nothing. The file is read while
// the log is still open.
TEST_F(ErrorChannelInProcessTest, LoggedEntrySurvivesASuddenEnd) {
    s().setOutputDirectory(dir.string());
    s().setSimulationName("sudden");
    ::testing::internal::CaptureStderr();
    warn("Warning: first");
    warn("Warning: second");
    ::testing::internal::GetCapturedStderr();
    const std::string log = readFile(dir / "sudden.err");
    EXPECT_NE(log.find("Warning: first\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Warning: second\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Veldmark", 60), std::string::npos);  // one header
}

// A log removed from outside during the run is written again under its name,
// appended without a second header, as when each entry opened the file.
TEST_F(ErrorChannelInProcessTest, RemovedLogIsWrittenAgain) {
    s().setOutputDirectory(dir.string());
    s().setSimulationName("removed");
    setErrorMessage("Warning: before");
    logMessage();
    std::filesystem::remove(dir / "removed.err");
    setErrorMessage("Warning: after");
    logMessage();
    const std::string log = readFile(dir / "removed.err");
    EXPECT_EQ(log, "Period:0\n\nWarning: after\n");
}

// A fault that escapes the run (an exception of the program, not one of its
// stops) ends the run as a fatal error with a message naming it; the stops
// themselves pass through unchanged.
TEST_F(ErrorChannelTest, AnExceptionLeavingTheRunIsReportedThroughTheFatalExit) {
    EXPECT_EQ(runReportingFaults([] { return 7; }), 7);
    EXPECT_EQ(testsupport::fatalMessageOf(
                  [] { runReportingFaults([]() -> int { throw std::out_of_range("vector::_M_range_check"); }); }),
              "Error: the run stopped on an internal fault: vector::_M_range_check\n");
    EXPECT_EQ(testsupport::fatalMessageOf([] { runReportingFaults([]() -> int { throw std::bad_alloc(); }); }),
              "Error: Not enough memory to continue the run\n");
    EXPECT_EQ(testsupport::fatalMessageOf([] { runReportingFaults([]() -> int { throw 3; }); }),
              "Error: the run stopped on an internal fault\n");
    EXPECT_EQ(testsupport::fatalMessageOf([] { runReportingFaults([]() -> int { fail("Error: its own\n"); }); }),
              "Error: its own\n");
    // The run then ends with status 1 and the message.
    EXPECT_STOPS(runReportingFaults([]() -> int { throw std::out_of_range("at"); }), 1, "internal fault: at");
}
