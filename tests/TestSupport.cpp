#include "TestSupport.h"

#include <fcntl.h>
#include <regex.h>
#include <stdio_ext.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

#include "base/Interruption.h"

namespace testsupport {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string replaceOnLine(const std::string& text, int line, const std::string& from, const std::string& to,
                          bool& replaced) {
    std::istringstream lines(text);
    std::string out;
    int number = 0;
    replaced = false;
    for (std::string current; std::getline(lines, current);) {
        if (++number == line) {
            const auto at = current.find(from);
            if (at != std::string::npos) {
                current.replace(at, from.size(), to);
                replaced = true;
            }
        }
        out += current + "\n";
    }
    return out;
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
        // End the capture even when the body throws (a stop of the run): a
        // capture left open aborts the next test that
        // captures in the same process.
        ::testing::internal::GetCapturedStdout();
        throw;
    }
    return ::testing::internal::GetCapturedStdout();
}

Outcome runCaptured(const std::function<void()>& body, const std::string& stdinFile) {
    Outcome outcome;
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    FileHandle capture(std::tmpfile());
    if (!capture) return outcome;
    // Standard output and error go to one file, so that their lines keep the
    // order in which they were written; standard input is empty.
    const int savedIn = ::dup(STDIN_FILENO);
    const int savedOut = ::dup(STDOUT_FILENO);
    const int savedErr = ::dup(STDERR_FILENO);
    ::dup2(::fileno(capture.get()), STDOUT_FILENO);
    ::dup2(::fileno(capture.get()), STDERR_FILENO);
    if (const int keys = ::open(stdinFile.c_str(), O_RDONLY); keys >= 0) {
        ::dup2(keys, STDIN_FILENO);
        ::close(keys);
    }
    // Input the standard input stream read ahead from its earlier file is
    // dropped, here and again after the body.
    __fpurge(stdin);
    std::clearerr(stdin);
    try {
        body();
        outcome.status = 0;
    } catch (const FatalError& stop) {
        // The rest of the stop as main runs it: exit listing, end of the
        // registered top object, status.
        outcome.stopped = true;
        outcome.status = endAfterStop(stop);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uncaught exception: %s\n", e.what());
        outcome.status = 128 + SIGABRT;
    } catch (...) {
        std::fprintf(stderr, "uncaught exception\n");
        outcome.status = 128 + SIGABRT;
    }
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    ::dup2(savedIn, STDIN_FILENO);
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedIn);
    ::close(savedOut);
    ::close(savedErr);
    __fpurge(stdin);
    std::clearerr(stdin);
    std::rewind(capture.get());
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, capture.get())) > 0) outcome.output.append(buffer, n);
    return outcome;
}

bool outputMatches(const std::string& output, const std::string& pattern) {
    regex_t compiled;
    if (::regcomp(&compiled, pattern.c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
        ADD_FAILURE() << "invalid pattern: " << pattern;
        return false;
    }
    const bool found = ::regexec(&compiled, output.c_str(), 0, nullptr, 0) == 0;
    ::regfree(&compiled);
    return found;
}

::testing::AssertionResult stopsWith(const std::function<void()>& body, int exitStatus, const std::string& pattern) {
    const Outcome outcome = runCaptured(body);
    if (!outcome.stopped) return ::testing::AssertionFailure() << "the run did not stop; output:\n" << outcome.output;
    if (outcome.status != exitStatus)
        return ::testing::AssertionFailure()
               << "status " << outcome.status << ", expected " << exitStatus << "; output:\n"
               << outcome.output;
    if (!outputMatches(outcome.output, pattern))
        return ::testing::AssertionFailure() << "no match of \"" << pattern << "\" in:\n" << outcome.output;
    return ::testing::AssertionSuccess();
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

RunState::RunState() : previousCwd(std::filesystem::current_path()) {
    // The error channel as at program start: no log open, the next log entry
    // starts a new log, no message pending, no top object to end.
    resetErrorChannel();
}

RunState::~RunState() {
    std::error_code ec;
    std::filesystem::current_path(previousCwd, ec);
    resetErrorChannel();
}

ProgramRun runProgram(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                      const std::filesystem::path& captureDir, const std::filesystem::path& stdinFile,
                      const std::function<void()>& inChild) {
    return runProgramNamed(TEVRA_BINARY, args, workDir, captureDir, stdinFile, inChild);
}

namespace {
// In a child process: standard input from `stdinFile`, standard output and
// error into the files (emptied); the child ends with status 127 when one
// cannot be opened.
void redirectInChild(const std::filesystem::path& stdinFile, const std::filesystem::path& outFile,
                     const std::filesystem::path& errFile) {
    const int in = open(stdinFile.c_str(), O_RDONLY);
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
}
}  // namespace

ProgramRun runProgramNamed(const std::string& programPath, const std::vector<std::string>& args,
                           const std::filesystem::path& workDir, const std::filesystem::path& captureDir,
                           const std::filesystem::path& stdinFile, const std::function<void()>& inChild) {
    const std::filesystem::path outFile = captureDir / "stdout.txt";
    const std::filesystem::path errFile = captureDir / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(workDir.c_str()) != 0) _exit(127);
        redirectInChild(stdinFile, outFile, errFile);
        if (inChild) inChild();
        std::vector<char*> argv;
        std::string program = programPath;
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int wstatus = 0;
    rusage usage{};
    wait4(pid, &wstatus, 0, &usage);
    ProgramRun r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = readFile(outFile);
    r.err = readFile(errFile);
    r.peakBytes = static_cast<long long>(usage.ru_maxrss) * 1024;  // Linux gives kilobytes
    return r;
}

namespace {
// A signal mask line of /proc/<pid>/status ("SigBlk:", "ShdPnd:") as bits.
unsigned long long statusMask(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stoull(line.substr(field.size()), nullptr, 16);
    }
    return 0;
}
constexpr unsigned long long signalBit(int number) { return 1ull << (number - 1); }

}  // namespace

int threadCount(pid_t pid) {
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", error);
    if (error) return 0;
    int count = 0;
    for (const auto& task : tasks) {
        (void)task;
        ++count;
    }
    return count;
}

namespace {
// The processor time a process has used so far, in clock ticks (user and
// system, /proc/<pid>/stat); -1 when it cannot be read.
long long cpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto end = text.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long user = 0, system = 0;
    // After the name: state (3) ... utime (14), stime (15).
    for (int k = 3; k <= 15 && fields >> field; ++k) {
        if (k == 14) user = std::stoll(field);
        if (k == 15) system = std::stoll(field);
    }
    return user + system;
}
}  // namespace

InterruptedSolve interruptSolve(const std::function<void()>& solve, const std::filesystem::path& captureDir,
                                const std::vector<int>& signals, std::chrono::milliseconds bound,
                                const std::function<void()>& inChild) {
    const std::filesystem::path outFile = captureDir / "stdout.txt";
    const std::filesystem::path errFile = captureDir / "stderr.txt";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        redirectInChild("/dev/null", outFile, errFile);
        if (inChild) inChild();
        installInterruptionHandlers();
        solve();
        std::fflush(nullptr);
        _exit(0);
    }
    InterruptedSolve r;
    int wstatus = 0;
    bool gone = false;
    const auto ended = [&] { return gone = gone || waitpid(pid, &wstatus, WNOHANG) == pid; };
    const auto waitUntil = [&](const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    };
    // Inside the library: the solve's start line is written (just before
    // the call) and the child has computed for a few clock ticks since it
    // was seen, far more than the steps between the line and the call take.
    waitUntil([&] { return ended() || readFile(outFile).find("Solving  started") != std::string::npos; },
              std::chrono::minutes(1));
    const long long ticksAtStart = cpuTicks(pid);
    waitUntil([&] { return ended() || cpuTicks(pid) >= ticksAtStart + 3; }, std::chrono::minutes(1));
    r.reachedSolve = !gone;
    r.threadsInSolve = threadCount(pid);
    r.livedOnUntilLast = !gone;
    for (std::size_t k = 0; k < signals.size() && !gone; ++k) {
        if (k + 1 == signals.size()) {
            kill(pid, signals[k]);
            waitUntil(ended, bound);
            break;
        }
        const unsigned long long bit = signalBit(signals[k]);
        const bool ignored = (statusMask(pid, "SigIgn:") & bit) != 0;
        kill(pid, signals[k]);
        // Taken: no longer pending for the process (another signal of the
        // same number would merge with a pending one). One that is ignored
        // may stay pending while the child holds it back.
        // A signal that is not ignored is taken once its handler has run,
        // which acknowledges it (a thread may have taken it off the pending
        // ones and not yet run the handler).
        if (!ignored) {
            waitUntil(
                [&] {
                    return ended() || ((statusMask(pid, "ShdPnd:") & bit) == 0 &&
                                       readFile(errFile).find("Interrupted by ") != std::string::npos);
                },
                std::chrono::seconds(10));
        }
        r.livedOnUntilLast = !ended();
    }
    if (gone) {
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    } else {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    r.out = readFile(outFile);
    r.err = readFile(errFile);
    return r;
}

::testing::AssertionResult endedAtOnceDuringSolve(const InterruptedSolve& r, int last, const std::string& log) {
    if (!r.reachedSolve) return ::testing::AssertionFailure() << "the solve did not start or ended\n" << r.out << r.err;
    if (!r.livedOnUntilLast)
        return ::testing::AssertionFailure() << "a signal before the last ended the child\n" << r.err;
    if (r.status != 128 + last) return ::testing::AssertionFailure() << "status " << r.status << "\n" << r.err;
    const char* name = last == SIGTERM ? "SIGTERM" : last == SIGINT ? "SIGINT" : "SIGHUP";
    const std::string message = std::string("Error: Run interrupted by ") + name + " (signal " + std::to_string(last) +
                                ") a second time; ended at once during a solve. The results are incomplete.\n";
    if (r.err.size() < message.size() || r.err.compare(r.err.size() - message.size(), message.size(), message) != 0) {
        return ::testing::AssertionFailure() << "standard error: " << r.err;
    }
    const std::string entry = "\n" + message + "Exit program\n\n" + std::string(50, '-') + "\n";
    if (log.size() < entry.size() || log.compare(log.size() - entry.size(), entry.size(), entry) != 0) {
        return ::testing::AssertionFailure() << "the log does not end in the entry: " << log;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
