#include "TestSupport.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>


namespace testsupport {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string dataPath(const std::string& relative) { return std::string(TEVRA_TEST_DATA) + "/" + relative; }

std::string literalPattern(const std::string& text) {
    std::string pattern;
    for (const char ch : text) {
        if (std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos) pattern += '\\';
        pattern += ch;
    }
    return pattern;
}

std::string capturedStdout(const std::function<void()>& body) {
    ::testing::internal::CaptureStdout();
    try {
        body();
    } catch (...) {
        // End the capture even when the body throws (a fatal error under
        // throwFatalError): a capture left open aborts the next test that
        // captures in the same process.
        ::testing::internal::GetCapturedStdout();
        throw;
    }
    return ::testing::internal::GetCapturedStdout();
}

Outcome runCaptured(const std::function<void()>& body) {
    Outcome outcome;
    std::fflush(nullptr);
    std::cout.flush();
    int fds[2];
    if (pipe(fds) != 0) return outcome;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[1]);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        // The child never returns into the test runner: a fatal error thrown
        // by the installed handler ends it with the status of a fatal end, and
        // any other exception ends it as an uncaught one would. Otherwise the
        // child would go on running the remaining tests of a one-process run
        // while the parent waits for the pipe to close.
        int status = 0;
        try {
            body();
        } catch (const FatalError&) {
            status = 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "uncaught exception: %s\n", e.what());
            status = 128 + SIGABRT;
        } catch (...) {
            std::fprintf(stderr, "uncaught exception\n");
            status = 128 + SIGABRT;
        }
        std::fflush(nullptr);
        std::cout.flush();
        std::cerr.flush();
        _exit(status);
    }
    close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) outcome.output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

namespace {
// The context of the tests that make none of their own (and of the child
// processes of their death tests): made before any test runs, it lives as
// long as the process.
[[maybe_unused]] const RunContext& baseContext = *new RunContext;
}  // namespace

TempDir::TempDir(const std::string& prefix, bool enter) {
    std::string name = prefix + "_" + std::to_string(::getpid());
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info(); info != nullptr) {
        name += std::string("_") + info->test_suite_name() + "_" + info->name();
    }
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (enter) {
        previousCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        entered = true;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    if (entered) std::filesystem::current_path(previousCwd, ec);
    std::filesystem::remove_all(dir, ec);
}

RunState::RunState()
    : previousCwd(std::filesystem::current_path()),
      previousFatalExitHandler(setFatalExitHandler(nullptr)),
      previousErrorLogFirstWrite(errorLogFirstWrite),
      previousErrorMessage(errorMessageBuffer) {
    // The error channel as at program start: no handler, the next log entry
    // starts a new log, no message pending.
    errorLogFirstWrite = 1;
    errorMessageBuffer[0] = '\0';
}

RunState::~RunState() {
    std::error_code ec;
    std::filesystem::current_path(previousCwd, ec);
    setFatalExitHandler(previousFatalExitHandler);
    errorLogFirstWrite = previousErrorLogFirstWrite;
    std::snprintf(errorMessageBuffer, sizeof errorMessageBuffer, "%s", previousErrorMessage.c_str());
}

ProgramRun runProgram(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                      const std::filesystem::path& captureDir, const std::filesystem::path& stdinFile) {
    const std::filesystem::path outFile = captureDir / "stdout.txt";
    const std::filesystem::path errFile = captureDir / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(workDir.c_str()) != 0) _exit(127);
        const int in = open(stdinFile.c_str(), O_RDONLY);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        std::string program = TEVRA_BINARY;
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ProgramRun r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = readFile(outFile);
    r.err = readFile(errFile);
    return r;
}

}  // namespace testsupport
