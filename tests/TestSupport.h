// Helpers shared by every test suite: whole-file reading and writing, paths
// of the fixture files, a fresh temporary directory per test, captured
// output of a child process, fatal errors as exceptions, and a fresh run
// context (settings, calendar, random generator, solver driver, shared-object
// table, ...) for each test that uses run-wide state, so that the tests pass
// in any order and in one process.
#pragma once
#include <gtest/gtest.h>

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

// Path of a fixture file: tests/data/<relative>.
std::string dataPath(const std::string& relative);

// One run of the program as a separate process: its exit status (128 plus
// the signal when it was killed), standard output and standard error.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with `args` in `workDir`, standard input from `stdinFile`;
// standard output and error are captured in files of `captureDir`.
ProgramRun runProgram(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                      const std::filesystem::path& captureDir,
                      const std::filesystem::path& stdinFile = "/dev/null");

// A death-test pattern that matches the text literally.
std::string literalPattern(const std::string& text);

// The standard output printed while the body runs; an exception of the body
// ends the capture and passes on.
std::string capturedStdout(const std::function<void()>& body);

struct Outcome {
    int status = -1;     // exit status of the child; 0 when the body returned
    std::string output;  // standard output and standard error, interleaved
};

// Runs the body in a child process with standard output and error captured
// and standard input closed, so that the messages of fatal paths can be
// compared exactly.
Outcome runCaptured(const std::function<void()>& body);

// Runs the statement, expects a fatal error (with throwFatalError installed
// as the fatal exit handler) and returns its message.
template <typename F>
std::string fatalMessageOf(F&& statement) {
    try {
        statement();
    } catch (const FatalError& e) {
        return e.what();
    }
    ADD_FAILURE() << "expected a fatal error";
    return {};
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
    FatalExitHandler previousFatalExitHandler;
    int previousErrorLogFirstWrite;
    std::string previousErrorMessage;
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
