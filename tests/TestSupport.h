// Helpers shared by every test suite: whole-file reading and writing, paths
// of the fixture files, a fresh temporary directory per test, captured
// output of a child process, fatal errors as exceptions, and a fresh run
// context (settings, calendar, random generator, solver driver, shared-object
// table, ...) for each test that uses run-wide state, so that the tests pass
// in any order and in one process.
#pragma once
#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/RunContext.h"
#include "base/SettingsHandler.h"

namespace testsupport {

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);
// `text` with the first `from` on line `line` (counted from 1) replaced by
// `to`, every line ending in a line feed; `replaced` says whether that line
// held `from` (a one-value change of an input file).
std::string replaceOnLine(const std::string& text, int line, const std::string& from, const std::string& to,
                          bool& replaced);

// Path of a fixture file: tests/data/<relative>.
std::string dataPath(const std::string& relative);

// One run of the program as a separate process: its exit status (128 plus
// the signal when it was killed), standard output and standard error.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
    long long peakBytes = 0;  // the process's peak resident size, as the kernel measured it
};

// Runs the program with `args` in `workDir`, standard input from `stdinFile`;
// standard output and error are captured in files of `captureDir`.
// `inChild`, when given, runs in the child just before the program starts
// (limits, environment).
ProgramRun runProgram(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                      const std::filesystem::path& captureDir, const std::filesystem::path& stdinFile = "/dev/null",
                      const std::function<void()>& inChild = {});
// The same with another program than the one under test (a reference build).
ProgramRun runProgramNamed(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& workDir, const std::filesystem::path& captureDir,
                           const std::filesystem::path& stdinFile = "/dev/null",
                           const std::function<void()>& inChild = {});

// What became of a child process whose solve stop signals interrupted
// (interruptSolve).
struct InterruptedSolve {
    bool reachedSolve = false;      // inside the solver library: start line printed, computing since
    int threadsInSolve = 0;         // the child's threads inside the library
    bool livedOnUntilLast = false;  // the child went on after each signal before the last
    int status = -1;                // exit status, 128 plus the signal; -1: not ended in time (then killed)
    std::string out;
    std::string err;
};

// The number of threads of a live process (0 when it is gone).
int threadCount(pid_t pid);

// Runs `solve` in a child process with the run's handling of stop signals
// installed as main installs it (after `inChild`, when given: a signal
// setting of the parent), standard output and error in files of
// `captureDir`. Once the child is inside the solver library, sends the
// signals one after another, each once the child has taken the one before
// (at once after one the child ignores); then waits at most `bound`
// after the last (and at most a minute for the solve to start) for the
// child to end.
InterruptedSolve interruptSolve(const std::function<void()>& solve, const std::filesystem::path& captureDir,
                                const std::vector<int>& signals, std::chrono::milliseconds bound,
                                const std::function<void()>& inChild = {});

// Whether the child went on after each signal before the last and was
// ended at once by the last, `last`, during the solve: by that signal, with
// the message of such an end at the end of its standard error and as the
// last entry of the error log `log`.
::testing::AssertionResult endedAtOnceDuringSolve(const InterruptedSolve& r, int last, const std::string& log);

// A pattern that matches the text literally.
std::string literalPattern(const std::string& text);

// The standard output printed while the body runs; an exception of the body
// ends the capture and passes on.
std::string capturedStdout(const std::function<void()>& body);

struct Outcome {
    bool stopped = false;  // the body stopped the run (rather than returned)
    int status = -1;       // exit status of the stop; 0 when the body returned
    std::string output;    // standard output and standard error, interleaved
};

// Runs the body in this process with standard output and error captured in
// one file and standard input read from `stdinFile` (empty by default), so that the messages of fatal paths can
// be compared exactly (`stdinFile` stands for the keys typed). A stop of the body is finished as main finishes it
// (exit listing, end of the registered top object) and gives the status; any
// other exception gives 128 + SIGABRT, as an uncaught one would.
Outcome runCaptured(const std::function<void()>& body, const std::string& stdinFile = "/dev/null");

// Whether the output contains a match of the (POSIX extended) pattern.
bool outputMatches(const std::string& output, const std::string& pattern);

// Whether the body stops the run with the exit status and an output
// (standard output and error) that matches the (POSIX extended) pattern;
// run in this process by runCaptured.
::testing::AssertionResult stopsWith(const std::function<void()>& body, int exitStatus, const std::string& pattern);
#define EXPECT_STOPS(statement, exitStatus, pattern) \
    EXPECT_TRUE(::testsupport::stopsWith([&] { statement; }, exitStatus, pattern))

// Runs the statement, expects a stop and returns its message. The stop is
// finished as main finishes it (exit listing, end of the registered top
// object).
template <typename F>
std::string fatalMessageOf(F&& statement) {
    try {
        statement();
    } catch (const FatalError& e) {
        endAfterStop(e);
        return e.what();
    }
    ADD_FAILURE() << "expected a fatal error";
    return {};
}

// The last line of a scan error's message: where the read failed, the file,
// the line (from 1) and the text of the value (none: the end of the file).
inline std::string readFailedLine(const std::string& file, int line, const std::string& token = {}) {
    return "Read failed in " + file + ", line " + std::to_string(line) + ", at " +
           (token.empty() ? std::string("the end of the file") : "\"" + token + "\"") + "\n";
}

// The message without the scan check's line on where the read failed: for
// the tests of a reader's own messages (the line itself is tested with the
// error channel and in the scenario cases).
inline std::string withoutReadFailedLine(std::string message) {
    const std::size_t at = message.find("Read failed in ");
    if (at == std::string::npos || (at > 0 && message[at - 1] != '\n')) return message;
    const std::size_t end = message.find('\n', at);
    return message.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
}

// A fresh, empty temporary directory named after the running test and the
// process, removed again at the end. With enter = true it is also the working
// directory while the object lives.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "tevra", bool enter = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return dir; }
    std::string file(const std::string& name) const { return (dir / name).string(); }

private:
    std::filesystem::path dir;
    std::filesystem::path previousCwd;
    bool entered = false;
};

// For the lifetime of the object: a fresh run context, current until the
// object goes (the previous one is current again after it), and the error
// channel as at program start (no fatal exit handler, a new log, no message
// pending). At the end the working directory and the error channel are
// restored.
class RunState {
public:
    RunState();
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    SettingsHandler& settings() { return ownSettings(context); }
    RunContext& runContext() { return context; }

private:
    std::filesystem::path previousCwd;
    RunContext context;
};

// Fixture of tests that use run-wide state but no files.
class FreshRunTest : public ::testing::Test {
protected:
    SettingsHandler& s() { return runState.settings(); }

    RunState runState;
};

// Fixture with a fresh run-wide state and a private temporary directory
// `dir`, entered as working directory on request. Error-log and output
// settings are left to the suite.
class TempDirTest : public FreshRunTest {
protected:
    explicit TempDirTest(const std::string& prefix = "tevra", bool enter = false) : temp(prefix, enter) {}

    TempDir temp;
    const std::filesystem::path& dir = temp.path();
};

}  // namespace testsupport
