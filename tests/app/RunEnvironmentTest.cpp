// The program in a failing or busy environment, run as a batch job would run
// it: a full disk, a second run of the same scenario into the same output
// directory, an interruption by a signal, a screen that goes away and limits
// of the process (file size, descriptors, memory).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::readFile;

namespace {
const fs::path kValley = fs::path(TEVRA_TEST_DATA).parent_path().parent_path() / "examples" / "valley";
// The attribute that marks a file as written by a run.
const char* const kMark = "user.tevra.written";

// One run of tevra on the example `valley` writing into `out`, with its
// standard output and error in files beside the output directory. With
// holdInput set, standard input is a pipe that stays open (a key wait blocks
// until closeInput); otherwise it is /dev/null. The run gets no other
// descriptor of the test; inChild, when given, runs in the child just before
// the program starts (a process limit, a signal setting, another standard
// output).
class TevraRun {
public:
    // The screen goes to files named after `capture`, by default the output
    // directory itself.
    TevraRun(const fs::path& out, std::vector<std::string> extra, bool holdInput = false, const fs::path& capture = {},
             const std::function<void()>& inChild = {}, const fs::path& scenario = kValley,
             const std::string& stub = "valley")
        : outDir(out), captureBase(capture.empty() ? out : capture), logName(stub + ".err") {
        int pipeEnds[2] = {-1, -1};
        if (holdInput && ::pipe(pipeEnds) != 0) std::abort();
        const std::string stdoutFile = captureBase.string() + ".stdout";
        const std::string stderrFile = captureBase.string() + ".stderr";
        std::vector<std::string> args = {TEVRA_BINARY, "-N" + stub, "-I" + scenario.string(), "-O" + out.string(),
                                         "-c" + (scenario / "solver" / "cbc.opt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        pid = ::fork();
        if (pid == 0) {
            const int in = holdInput ? pipeEnds[0] : ::open("/dev/null", O_RDONLY);
            const int o = ::open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || o < 0 || e < 0) _exit(127);
            ::dup2(in, 0);
            ::dup2(o, 1);
            ::dup2(e, 2);
            if (holdInput) ::close(pipeEnds[1]);
            for (int fd = 3; fd < 1024; ++fd) ::close(fd);
            if (inChild) inChild();
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            _exit(127);
        }
        if (holdInput) {
            ::close(pipeEnds[0]);
            input = pipeEnds[1];
        }
    }
    ~TevraRun() {
        closeInput();
        if (pid > 0 && status == kRunning) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    TevraRun(const TevraRun&) = delete;
    TevraRun& operator=(const TevraRun&) = delete;

    // Waits until standard output holds the text; false after 60 s or when
    // the run ended first.
    bool waitForOutput(const std::string& text) {
        for (int i = 0; i < 6000; ++i) {
            if (out().find(text) != std::string::npos) return true;
            if (ended()) return out().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The exit status, 128 + n for signal n, or -1 when the run has not ended
    // within 120 s (it is then killed).
    int wait() {
        for (int i = 0; i < 12000 && !ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!ended()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            status = -1;
        }
        return status;
    }
    void signal(int number) const { ::kill(pid, number); }
    pid_t processId() const { return pid; }
    // Keys typed on the held input (each key wait takes one).
    void type(const std::string& keys) const {
        if (input < 0 || ::write(input, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::abort();
    }
    void closeInput() {
        if (input >= 0) ::close(input);
        input = -1;
    }
    std::string out() const { return fileText(captureBase.string() + ".stdout"); }
    std::string err() const { return fileText(captureBase.string() + ".stderr"); }
    std::string log() const { return fileText(outDir / logName); }

private:
    static constexpr int kRunning = -2;
    static std::string fileText(const fs::path& p) { return fs::exists(p) ? readFile(p) : std::string(); }
    bool ended() {
        if (status != kRunning) return true;
        int w = 0;
        if (::waitpid(pid, &w, WNOHANG) != pid) return false;
        status = WIFEXITED(w) ? WEXITSTATUS(w) : 128 + WTERMSIG(w);
        return true;
    }

    fs::path outDir;
    fs::path captureBase;
    std::string logName;
    pid_t pid = -1;
    int input = -1;
    int status = kRunning;
};

class RunEnvironmentTest : public ::testing::Test {
protected:
    testsupport::TempDir temp{"tevra_runenv"};
    const fs::path& dir = temp.path();
};

// The result files (below out/, not the debug files of out/test) of an
// undisturbed run, by name.
int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::set<std::string> resultFilesOfARun(const fs::path& out) {
    TevraRun run(out, {});
    EXPECT_EQ(run.wait(), 0) << run.out() << run.err();
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(out / "out"))
        if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    return names;
}
}  // namespace

TEST_F(RunEnvironmentTest, AFullDiskStopsTheRunNamingTheFileAndTheReason) {
    const std::set<std::string> all = resultFilesOfARun(dir / "reference");
    ASSERT_GT(all.size(), 40u);
    ASSERT_TRUE(all.count("valleydiffFinal.out") && all.count("valleyp05.out") && all.count("valleytimings.out"));
    // Every result file on a full disk (/dev/full refuses each write with
    // ENOSPC), then single files written at different stages: a table of the
    // set-up, the last period's table, the timings and the final file.
    const std::vector<std::set<std::string>> cases = {
        all, {"valleyAgentLookupTable.out"}, {"valleyp05.out"}, {"valleytimings.out"}, {"valleydiffFinal.out"}};
    int n = 0;
    for (const std::set<std::string>& full : cases) {
        const fs::path out = dir / ("full" + std::to_string(n++));
        fs::create_directories(out / "out" / "test");
        for (const std::string& name : full) fs::create_symlink("/dev/full", out / "out" / name);
        TevraRun run(out, {});
        const std::string first = full.size() == 1 ? *full.begin() : "valleyAgentLookupTable.out";
        EXPECT_EQ(run.wait(), 1) << first;
        EXPECT_NE(
            run.err().find("Error when writing " + (out / "out" / first).string() + ": No space left on device\n"),
            std::string::npos)
            << first << "\n"
            << run.err();
        EXPECT_NE(run.log().find("No space left on device"), std::string::npos) << first;
        EXPECT_EQ(run.log().find("completed"), std::string::npos) << first;
        // One file failed, and it is reported once: the end of run after the
        // stop does not write a final file that has failed already.
        if (full.size() == 1) {
            EXPECT_EQ(countOf(run.err(), "Error when writing"), 1) << first << "\n" << run.err();
            EXPECT_EQ(countOf(run.log(), "Error when writing"), 1) << first << "\n" << run.log();
        }
    }
}

TEST_F(RunEnvironmentTest, ALogOnAFullDiskIsReportedOnTheScreen) {
    // Only the log cannot be written: the run itself completes (status 0),
    // and the screen says that the log is incomplete.
    const fs::path out = dir / "fulllog";
    fs::create_directories(out / "out" / "test");
    fs::create_symlink("/dev/full", out / "valley.err");
    TevraRun run(out, {"-Y1"});
    EXPECT_EQ(run.wait(), 0) << run.err();
    const std::string report = "Error when writing " + (out / "valley.err").string() + "\n";
    EXPECT_NE(run.out().find(report), std::string::npos) << run.out();
    // The completion entry is the last entry that is lost.
    const std::string completed = "Simulation experiment[valley " + kValley.string() + "] completed\n";
    EXPECT_NE(run.err().find(completed), std::string::npos) << run.err();
    EXPECT_EQ(run.out().rfind(report), run.out().size() - report.size()) << run.out();
}

TEST_F(RunEnvironmentTest, AnOutputFolderThatCannotBeMadeStopsAtOnceWithTheSystemsReason) {
    // Each folder is said on the screen as it fails, and the run stops there,
    // before any input is read, naming the folder and the reason; the log
    // goes into the output directory when that one exists.
    fs::create_directories(dir / "blocked");
    testsupport::writeFile(dir / "plain", "a file\n");
    testsupport::writeFile(dir / "blocked" / "out", "a file in the way of the folder out\n");
    const struct {
        const char* name;
        fs::path out;
        fs::path folder;
        const char* reason;
        bool logged;
    } cases[] = {
        {"parent missing", dir / "missing" / "a", dir / "missing" / "a", "No such file or directory", false},
        {"under a file", dir / "plain" / "run", dir / "plain" / "run", "Not a directory", false},
        {"file in the way", dir / "blocked", dir / "blocked" / "out", "File exists", true},
    };
    for (const auto& c : cases) {
        TevraRun run(c.out, {}, false, dir / (std::string(c.name) + ".screen"));
        EXPECT_EQ(run.wait(), 1) << c.name;
        const std::string message =
            "Error: Cannot create the output folder " + c.folder.string() + "\n" + c.reason + "\n";
        EXPECT_EQ(run.err(), message + "\n") << c.name;
        EXPECT_NE(run.out().find("Cannot create directory"), std::string::npos) << c.name << run.out();
        EXPECT_EQ(run.out().find("Scenario name"), std::string::npos) << c.name << run.out();
        EXPECT_EQ(run.log().find(message) != std::string::npos, c.logged) << c.name << run.log();
    }
    // Without write permission in the parent. Root writes everywhere: a run
    // started as root runs as the user nobody (the stop comes before any
    // input is read), for whom the permissions hold.
    const fs::perms readAndSearch = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", readAndSearch);
    const bool root = ::geteuid() == 0;
    if (root) fs::permissions(dir, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
    TevraRun run(dir / "locked" / "run", {}, false, dir / "locked.screen", [root] {
        constexpr gid_t kNobody = 65534;
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) _exit(126);
    });
    const int status = run.wait();
    fs::permissions(dir / "locked", fs::perms::owner_all);
    if (root && status == 127) GTEST_SKIP() << "the user nobody cannot reach the program " << TEVRA_BINARY;
    EXPECT_EQ(status, 1);
    EXPECT_EQ(run.err(), "Error: Cannot create the output folder " + (dir / "locked" / "run").string() +
                             "\nPermission denied\n\n");
}

TEST_F(RunEnvironmentTest, ASecondRunOfTheStubIntoTheSameDirectoryIsRefusedWhileTheFirstRuns) {
    const fs::path out = dir / "shared";
    // The first run waits after its first year (-T3) for a key that does not
    // come while its input stays open.
    TevraRun first(out, {"-T3"}, true);
    ASSERT_TRUE(first.waitForOutput("press 'x' to exit")) << first.out() << first.err();
    const std::string logBefore = first.log();

    TevraRun second(out, {});
    EXPECT_EQ(second.wait(), 1);
    EXPECT_EQ(second.err(), "Error: Another run of scenario valley is writing into " + out.string() + " (it holds " +
                                (out / "out" / "valley.lock").string() +
                                ").\nWait until it has ended, or give this run another output directory (-O) or "
                                "scenario stub (-N).\n");
    EXPECT_EQ(first.log(), logBefore);  // the refused run leaves the first run's log alone

    // Another output directory is another lock.
    TevraRun elsewhere(dir / "elsewhere", {});
    EXPECT_EQ(elsewhere.wait(), 0) << elsewhere.err();

    first.closeInput();  // end of input: go on
    EXPECT_EQ(first.wait(), 0) << first.err();
    EXPECT_NE(first.log().find("completed"), std::string::npos);
    EXPECT_FALSE(fs::exists(out / "out" / "valley.lock"));
    TevraRun after(out, {});
    EXPECT_EQ(after.wait(), 0) << after.err();
}

// A lone "-" in the Cbc options file would make Cbc read its commands from
// standard input: with the input a pipe that stays open, the run waited for
// keys no one types. It stops at the read, naming the file, the line and the
// word.
TEST_F(RunEnvironmentTest, ADashInTheCbcOptionsFileStopsTheRunInsteadOfReadingTheKeyboard) {
    const fs::path scenario = dir / "valley";
    fs::copy(kValley, scenario, fs::copy_options::recursive);
    const fs::path options = scenario / "solver" / "cbc.opt";
    testsupport::writeFile(options, "// Cbc's defaults\n-log 0 -slog 0\n-\n-solve -quit\n");
    TevraRun run(dir / "run", {}, true, {}, {}, scenario);
    EXPECT_EQ(run.wait(), 1) << run.out() << run.err();  // -1: still waiting after 120 s
    EXPECT_NE(run.err().find("Error in cbc options file '" + options.string() +
                             "', line 3: the word '-' makes Cbc read from standard input (the keyboard), and a batch "
                             "run reads no commands from the keyboard\n"),
              std::string::npos)
        << run.err();
}

TEST_F(RunEnvironmentTest, TheLockOfARunThatWasKilledIsFree) {
    const fs::path out = dir / "killed";
    {
        TevraRun first(out, {"-T3"}, true);
        ASSERT_TRUE(first.waitForOutput("press 'x' to exit"));
        first.signal(SIGKILL);
        EXPECT_EQ(first.wait(), 128 + SIGKILL);
    }
    ASSERT_TRUE(fs::exists(out / "out" / "valley.lock"));  // left behind, but no longer held
    TevraRun next(out, {});
    EXPECT_EQ(next.wait(), 0) << next.err();
}

TEST_F(RunEnvironmentTest, AnInterruptedRunLogsItAndEndsWithoutSuccess) {
    // Both solver libraries set SIGINT handlers of their own during a solve
    // and put back the previous one in their way; the run's handling must
    // hold after their solves of the first period.
    struct Case {
        int number;
        std::string engine;
    };
    // SIGHUP (the terminal or the session closes) is taken as the others.
    for (const Case& c : {Case{SIGTERM, "-J2"}, Case{SIGINT, "-J2"}, Case{SIGINT, "-J1"}, Case{SIGTERM, "-J1"},
                          Case{SIGHUP, "-J2"}, Case{SIGHUP, "-J1"}}) {
        const int number = c.number;
        const fs::path out = dir / ("signal" + std::to_string(number) + c.engine);
        TevraRun run(out, {"-T3", c.engine}, true);
        ASSERT_TRUE(run.waitForOutput("press 'x' to exit"));
        run.signal(number);  // the key wait returns, the next period does not start
        EXPECT_EQ(run.wait(), 1) << number << c.engine;
        const std::string name = number == SIGTERM ? "SIGTERM" : (number == SIGINT ? "SIGINT" : "SIGHUP");
        const std::string message = "Error: Run interrupted by " + name + " (signal " + std::to_string(number) +
                                    "); stopped before period 2. The results are incomplete.\n";
        EXPECT_NE(run.err().find(message), std::string::npos) << run.err();
        EXPECT_NE(run.log().find(message), std::string::npos) << run.log();
        EXPECT_NE(run.log().find("aborted"), std::string::npos);
        EXPECT_EQ(run.log().find("completed"), std::string::npos);
        EXPECT_FALSE(fs::exists(out / "out" / "valleyp02.out"));
        EXPECT_FALSE(fs::exists(out / "out" / "valley.lock"));
    }
}

TEST_F(RunEnvironmentTest, AnInterruptionNamesThePeriodAsItsTablesAreNumbered) {
    // The stop at the first pause names the period that would have come next
    // by the number its tables would have had: the period before it wrote
    // its tables, the named one none.
    struct Case {
        std::string scenario;
        std::string named;
        std::string written;
        std::string notWritten;
    };
    const fs::path examples = kValley.parent_path();
    for (const Case& c : {Case{"valley", "period 2", "valleyp01.out", "valleyp02.out"},
                          Case{"spin_up", "period 0", "valleyp-1.out", "valleyp00.out"}}) {
        const fs::path out = dir / ("named-" + c.scenario);
        TevraRun run(out, {"-T3"}, true, {}, {}, examples / c.scenario);
        ASSERT_TRUE(run.waitForOutput("press 'x' to exit")) << c.scenario << run.out() << run.err();
        run.signal(SIGTERM);
        EXPECT_EQ(run.wait(), 1) << c.scenario;
        EXPECT_NE(run.log().find("; stopped before " + c.named + ". The results"), std::string::npos)
            << c.scenario << run.log();
        EXPECT_TRUE(fs::exists(out / "out" / c.written)) << c.scenario;
        EXPECT_FALSE(fs::exists(out / "out" / c.notWritten)) << c.scenario;
    }
}

TEST_F(RunEnvironmentTest, AHangupThatWasIgnoredAtTheStartStaysIgnored) {
    // A run under nohup: SIGHUP is ignored when the program starts, and the
    // run goes on to its end through a hangup.
    const fs::path out = dir / "nohup";
    TevraRun run(out, {"-T3"}, true, {}, [] { std::signal(SIGHUP, SIG_IGN); });
    ASSERT_TRUE(run.waitForOutput("press 'x' to exit")) << run.out() << run.err();
    run.signal(SIGHUP);
    run.closeInput();
    EXPECT_EQ(run.wait(), 0) << run.err();
    EXPECT_NE(run.log().find("completed"), std::string::npos) << run.log();
    EXPECT_EQ(run.log().find("interrupted"), std::string::npos) << run.log();
}

namespace {
const char* signalName(int number) { return number == SIGTERM ? "SIGTERM" : number == SIGINT ? "SIGINT" : "SIGHUP"; }

// The state letter of a live process (/proc/<pid>/stat; 'T': stopped).
char processState(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : '?';
}

// A signal mask line of /proc/<pid>/status ("ShdPnd:") as bits.
unsigned long long statusBits(pid_t pid, const std::string& field) {
    const std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find("\n" + field);
    return at == std::string::npos ? 0 : std::stoull(status.substr(at + 1 + field.size()), nullptr, 16);
}

bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 6000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Sends the signals to a run that is stopped (SIGSTOP) meanwhile, so that
// they reach it together when it goes on: two of one kind merge into one
// (the kernel keeps one pending signal of a kind), two kinds are taken one
// after the other.
void sendTogether(const TevraRun& run, const std::vector<int>& signals) {
    const pid_t pid = run.processId();
    run.signal(SIGSTOP);
    ASSERT_TRUE(waitFor([&] { return processState(pid) == 'T'; }));
    unsigned long long bits = 0;
    for (const int number : signals) {
        run.signal(number);
        bits |= 1ull << (number - 1);
    }
    ASSERT_TRUE(waitFor([&] { return (statusBits(pid, "ShdPnd:") & bits) == bits; }));
    run.signal(SIGCONT);
}

// The run's library: one with an idle thread of its own, preloaded (the
// sanitizers' runtime, which wants to come first, is told to let it).
void preloadLibraryWithAThread() {
    ::setenv("LD_PRELOAD", TEVRA_THREAD_PROBE, 1);
    ::setenv("TEVRA_PROBE_IDLE_THREAD", "1", 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS",
             ((asan != nullptr ? std::string(asan) + ":" : std::string()) + "verify_asan_link_order=0").c_str(), 1);
}

// The log's last entry: from its period line on.
std::string lastEntry(const std::string& log) {
    const auto at = log.rfind("Period:");
    return at == std::string::npos ? std::string() : log.substr(at);
}
}  // namespace

TEST_F(RunEnvironmentTest, SignalsThatArriveTogetherEndTheRunAsTheLogSays) {
    // Two signals of one kind merge into one: the run stops at its next safe
    // point with status 1, the log's last entry the end of run's "aborted".
    // Two kinds: the first is acknowledged, the second ends the run at once
    // outside a solve, at the pause after the first period or during the
    // set-up (reading the basic data from a pipe no one writes to, before
    // anything was logged: the end starts the log), by that signal, with its
    // message on standard error and as the log's last entry; the lock goes.
    // With a library's idle thread the signals may be taken by that thread,
    // the two kinds in either order.
    struct Case {
        std::vector<int> signals;
        std::string engine;
        bool setUp;
        bool libraryThread;
    };
    const fs::path scenario = dir / "blocked";
    fs::copy(kValley, scenario, fs::copy_options::recursive);
    const fs::path basicData = scenario / "input" / "dat" / "valleyBData.dat";
    fs::remove(basicData);
    ASSERT_EQ(::mkfifo(basicData.c_str(), 0600), 0);
    int k = 0;
    for (const Case& c : {Case{{SIGTERM, SIGTERM}, "-J1", false, false}, Case{{SIGINT, SIGINT}, "-J2", false, true},
                          Case{{SIGTERM, SIGINT}, "-J1", false, false}, Case{{SIGHUP, SIGTERM}, "-J2", false, false},
                          Case{{SIGINT, SIGTERM}, "-J2", false, true}, Case{{SIGTERM, SIGHUP}, "-J1", false, true},
                          Case{{SIGTERM, SIGINT}, "-J1", true, false}, Case{{SIGHUP, SIGINT}, "-J2", true, true}}) {
        SCOPED_TRACE(std::string(signalName(c.signals[0])) + " " + signalName(c.signals[1]) + " " + c.engine +
                     (c.setUp ? " in the set-up" : " at a pause") +
                     (c.libraryThread ? " with a library's thread" : ""));
        const fs::path out = dir / ("together" + std::to_string(++k));
        const std::function<void()> inChild = c.libraryThread ? preloadLibraryWithAThread : std::function<void()>();
        TevraRun run(out, {"-T3", c.engine}, true, {}, inChild, c.setUp ? scenario : kValley);
        int writer = -1;
        if (c.setUp) {
            // Open for writing once the run opened it for reading: the run
            // then waits for its first byte.
            ASSERT_TRUE(waitFor([&] { return (writer = ::open(basicData.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }));
        } else {
            ASSERT_TRUE(run.waitForOutput("press 'x' to exit")) << run.out() << run.err();
        }
        EXPECT_EQ(testsupport::threadCount(run.processId()), c.libraryThread ? 2 : 1);
        sendTogether(run, c.signals);
        const int status = run.wait();
        if (writer >= 0) ::close(writer);
        const std::string log = run.log();
        EXPECT_FALSE(fs::exists(out / "out" / "valley.lock"));
        const auto acknowledgement = [](int number) {
            return std::string("Interrupted by ") + signalName(number) + " (signal " + std::to_string(number) +
                   "): the run stops at its next safe point; a second signal ends it at once.\n";
        };
        if (c.signals[0] == c.signals[1]) {
            const int number = c.signals[0];
            EXPECT_EQ(status, 1) << run.err();
            EXPECT_EQ(countOf(run.err(), "Interrupted by "), 1) << run.err();
            EXPECT_NE(run.err().find(acknowledgement(number)), std::string::npos) << run.err();
            const std::string message = std::string("Error: Run interrupted by ") + signalName(number) + " (signal " +
                                        std::to_string(number) +
                                        "); stopped before period 2. The results are incomplete.\n";
            EXPECT_NE(run.err().find(message), std::string::npos) << run.err();
            EXPECT_NE(log.find(message), std::string::npos) << log;
            const std::string last = lastEntry(log);
            EXPECT_EQ(last.rfind("Period:1\n\n\nSimulation experiment[valley ", 0), 0u) << log;
            const auto aborted = last.find("] aborted\n");
            EXPECT_TRUE(aborted != std::string::npos && last.find_first_not_of('\n', aborted + 9) == std::string::npos)
                << log;
            continue;
        }
        // Without a library's thread the kernel gives the lower number first.
        const int second = status - 128;
        ASSERT_TRUE(second == c.signals[0] || second == c.signals[1]) << status << run.err();
        const int first = second == c.signals[0] ? c.signals[1] : c.signals[0];
        if (!c.libraryThread) {
            EXPECT_LT(first, second);
        }
        // A library's thread may take the second after the main thread has
        // gone on with the first to its stop.
        const bool stopping = run.err().find("ended at once while the run was stopping") != std::string::npos;
        if (stopping) {
            EXPECT_TRUE(c.libraryThread);
        }
        const std::string message = std::string("Error: Run interrupted by ") + signalName(second) + " (signal " +
                                    std::to_string(second) + ") a second time; ended at once " +
                                    (stopping ? "while the run was stopping" : "outside a solve") +
                                    ". The results are incomplete.\n";
        EXPECT_NE(run.err().find(acknowledgement(first)), std::string::npos) << run.err();
        EXPECT_EQ(countOf(run.err(), "Interrupted by "), 1) << run.err();
        EXPECT_TRUE(run.err().size() >= message.size() &&
                    run.err().compare(run.err().size() - message.size(), message.size(), message) == 0)
            << run.err();
        EXPECT_EQ(lastEntry(log), std::string("Period:") + (c.setUp ? "0" : "1") + "\n\n" + message +
                                      "Exit program\n\n" + std::string(50, '-') + "\n")
            << log;
        // In the set-up the end started the log: its heading, then the entry.
        if (c.setUp) {
            EXPECT_EQ(log.find("Period:"), log.rfind("Period:")) << log;
        }
        EXPECT_EQ(log.rfind(std::string(50, '-') + "\nVeldmark University 160224\n", 0), 0u) << log;
    }
}

TEST_F(RunEnvironmentTest, TheRunStartsNoThreadOfItsOwn) {
    // Every thread the process starts is written down by the preloaded
    // library (pthread_create): none in a whole run on either engine, with
    // signals ready to be taken. Seen from outside at each pause, the run has
    // one thread, and two beside a library that starts one of its own.
    for (const std::string engine : {"-J1", "-J2"}) {
        for (const bool libraryThread : {false, true}) {
            SCOPED_TRACE(engine + (libraryThread ? " with a library's thread" : ""));
            const fs::path out = dir / ("threads" + engine + (libraryThread ? "t" : ""));
            const fs::path threadLog = dir / ("threads" + engine + (libraryThread ? "t" : "") + ".log");
            TevraRun run(out, {"-T3", "-Y3", engine}, true, {}, [&] {
                preloadLibraryWithAThread();
                if (!libraryThread) ::unsetenv("TEVRA_PROBE_IDLE_THREAD");
                ::setenv("TEVRA_PROBE_THREAD_LOG", threadLog.c_str(), 1);
            });
            for (int period = 1; period <= 2; ++period) {
                ASSERT_TRUE(waitFor([&] { return countOf(run.out(), "press 'x' to exit") == period; }))
                    << run.out() << run.err();
                EXPECT_EQ(testsupport::threadCount(run.processId()), libraryThread ? 2 : 1);
                run.type("\n");
            }
            run.closeInput();
            EXPECT_EQ(run.wait(), 0) << run.err();
            EXPECT_FALSE(fs::exists(threadLog)) << readFile(threadLog);
        }
    }
}

namespace {
// The files below out/ of a run (not its timings, which differ from run to
// run), by name.
std::map<std::string, std::string> resultTables(const fs::path& out) {
    std::map<std::string, std::string> tables;
    for (const auto& entry : fs::recursive_directory_iterator(out / "out")) {
        const std::string name = entry.path().lexically_relative(out).string();
        if (entry.is_regular_file() && name.find("timings") == std::string::npos) tables[name] = readFile(entry.path());
    }
    return tables;
}

// The text with each date and time of day ("2026-05-04 13:02:41") as <date>.
std::string withDatesMarked(const std::string& text) {
    static const std::regex date("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
    return std::regex_replace(text, date, "<date>");
}

// Sets a limit of the process (soft and hard) in the child of a run.
std::function<void()> limited(int resource, rlim_t value) {
    return [resource, value] {
        const rlimit limit{value, value};
        if (::setrlimit(resource, &limit) != 0) _exit(126);
    };
}
}  // namespace

TEST_F(RunEnvironmentTest, AScreenThatGoesAwayLeavesTheRunComplete) {
    // Standard output (and in the second case standard error too) is a pipe
    // whose reader has gone before the first line: every screen write fails.
    // The run goes on to its end, its tables are those of an undisturbed
    // run, and the log says once that the screen output was lost.
    TevraRun reference(dir / "reference", {});
    ASSERT_EQ(reference.wait(), 0) << reference.err();
    const auto expected = resultTables(dir / "reference");
    struct Case {
        bool errorToo;
        const char* lost;
    };
    for (const Case& c : {Case{false, "standard output could"}, Case{true, "standard output and standard error"}}) {
        const fs::path out = dir / (c.errorToo ? "closed-both" : "closed-out");
        const bool errorToo = c.errorToo;
        TevraRun run(out, {}, false, {}, [errorToo] {
            int ends[2];
            if (::pipe(ends) != 0) _exit(126);
            ::close(ends[0]);  // the reader is gone
            ::dup2(ends[1], 1);
            if (errorToo) ::dup2(ends[1], 2);
            ::close(ends[1]);
        });
        EXPECT_EQ(run.wait(), 0) << c.lost << "\n" << run.err();
        const auto tables = resultTables(out);
        for (const auto& [name, text] : expected) EXPECT_TRUE(tables.count(name) && tables.at(name) == text) << name;
        EXPECT_EQ(tables.size(), expected.size()) << c.lost;
        const std::string log = run.log();
        EXPECT_EQ(countOf(log, "The screen output was lost"), 1) << log;
        EXPECT_NE(log.find(c.lost), std::string::npos) << log;
        EXPECT_NE(log.find("completed"), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(out / "out" / "valley.lock"));
    }
}

TEST_F(RunEnvironmentTest, AScreenThatGoesAwayBeforeAnEarlyEndIsTheLogsLastEntry) {
    // A stop during the set-up (a solver this build lacks) ends the run's
    // state before the log is closed, and an end at once (-T76) leaves no
    // log of its own: the loss of the screen is still logged, as the last
    // entry, and the run keeps its status.
    struct Case {
        const char* option;
        int status;
        const char* before;  // the entry before the loss; none when empty
    };
    for (const Case& c : {Case{"-J0", 1,
                               "Error: Undefined solver chosen in command line option -J\nThe solver engines of "
                               "this executable are 1 (SYMPHONY, -J1) and 2 (Cbc, -J2, used without -J)\n\nExit "
                               "program\n\n-----"},
                          Case{"-T76", 0, ""}}) {
        const fs::path out = dir / (std::string("closed") + c.option);
        fs::create_directories(out);  // -J0 is refused before -O makes the folder
        TevraRun run(out, {c.option}, false, {}, [] {
            int ends[2];
            if (::pipe(ends) != 0) _exit(126);
            ::close(ends[0]);
            ::dup2(ends[1], 1);
            ::close(ends[1]);
        });
        EXPECT_EQ(run.wait(), c.status) << c.option << "\n" << run.err();
        const std::string log = run.log();
        const std::string loss =
            "Period:0\n\nWarning: The screen output was lost from some point on: standard output could not be "
            "written. The result files and this log do not depend on it.\n\n";
        ASSERT_GE(log.size(), loss.size()) << c.option << "\n" << log;
        EXPECT_EQ(log.substr(log.size() - loss.size()), loss) << c.option << "\n" << log;
        EXPECT_EQ(countOf(log, "Period:"), c.before[0] != '\0' ? 2 : 1) << c.option << "\n" << log;
        if (c.before[0] != '\0') {
            EXPECT_NE(log.find(c.before), std::string::npos) << c.option << "\n" << log;
        }
    }
}

TEST_F(RunEnvironmentTest, ARunIntoTheFolderOfAnEarlierOrAnInterruptedRunWritesTheTablesOfAFreshRun) {
    // The irrigated scenario with -T6 writes the crop-water yields and water
    // use of every household and period into one table each. A second run
    // into the same folder, and a run after one interrupted half way (after
    // its third of five periods, as an interrupted run is to be rerun), leave
    // the tables of a fresh run.
    const fs::path irrigated = kValley.parent_path() / "irrigated";
    TevraRun fresh(dir / "fresh", {"-T6"}, false, {}, {}, irrigated);
    ASSERT_EQ(fresh.wait(), 0) << fresh.err();
    const auto expected = resultTables(dir / "fresh");
    ASSERT_TRUE(expected.count("out/valleyCropWaterYields.out") && expected.count("out/valleyWaterUseAndReturns0.out"));
    const auto sameTables = [&expected](const fs::path& out, const char* what) {
        const auto tables = resultTables(out);
        for (const auto& [name, text] : expected)
            EXPECT_TRUE(tables.count(name) && tables.at(name) == text) << what << ": " << name;
        EXPECT_EQ(tables.size(), expected.size()) << what;
    };

    for (int n = 0; n < 2; ++n) {
        TevraRun run(dir / "twice", {"-T6"}, false, {}, {}, irrigated);
        ASSERT_EQ(run.wait(), 0) << run.err();
    }
    sameTables(dir / "twice", "a second run");

    {
        TevraRun interrupted(dir / "interrupted", {"-T6", "-T3"}, true, {}, {}, irrigated);
        interrupted.type("\n\n");  // on after the first two periods
        ASSERT_TRUE(interrupted.waitForOutput("End of period: 3")) << interrupted.out() << interrupted.err();
        interrupted.signal(SIGTERM);
        ASSERT_EQ(interrupted.wait(), 1) << interrupted.err();
        ASSERT_FALSE(fs::exists(dir / "interrupted" / "out" / "valleyp04.out"));
    }
    TevraRun rerun(dir / "interrupted", {"-T6"}, false, {}, {}, irrigated);
    ASSERT_EQ(rerun.wait(), 0) << rerun.err();
    sameTables(dir / "interrupted", "a run after an interrupted one");
}

TEST_F(RunEnvironmentTest, AShorterRunIntoTheFolderOfALongerOneLeavesNoTableOfTheLongerOne) {
    // valley for five periods with the farm map (-A0), then for two (-Y2)
    // without it into the same folder: the folder then holds the tables of a
    // fresh two-period run, byte for byte, and the log says how many of the
    // first run's files went: 9 tables (a d k p u w xk xp xu) of 5 periods and
    // 5 maps. Files there that the program does not write for this stub
    // stay: a user's notes, names near a table's, another stub's and
    // another -o text's tables, a folder, the debug folder.
    TevraRun fresh(dir / "fresh", {"-Y2"});
    ASSERT_EQ(fresh.wait(), 0) << fresh.err();
    const auto expected = resultTables(dir / "fresh");
    const fs::path out = dir / "used";
    {
        TevraRun longer(out, {"-A0"});
        ASSERT_EQ(longer.wait(), 0) << longer.err();
    }
    ASSERT_TRUE(fs::exists(out / "out" / "valleyxk05.out") && fs::exists(out / "out" / "valleyCatchMap00Farm_05.asc"));
    std::vector<std::string> others = {"notes.txt",    "valleyp03.out.bak", "valleyp3.out",      "valleyp003.out",
                                       "otherp03.out", "valleyRUNp04.out",  "test/valleyp04.out"};
    const auto writeOthers = [&] {
        for (const std::string& name : others) testsupport::writeFile(out / "out" / name, "kept\n");
        fs::create_directories(out / "out" / "valleyp09.out");
    };
    const auto runShorter = [&](const std::string& removed) {
        TevraRun shorter(out, {"-Y2"});
        ASSERT_EQ(shorter.wait(), 0) << shorter.err();
        EXPECT_EQ(countOf(withDatesMarked(shorter.log()),
                          "Info: Removed " + removed +
                              " tables and maps written by the run of scenario valley of <date> in " +
                              (out / "out").string() + ", before this run writes its own\n"),
                  1)
            << shorter.log();
        for (const std::string& name : others) {
            EXPECT_EQ(readFile(out / "out" / name), "kept\n") << name;
            fs::remove(out / "out" / name);
        }
        EXPECT_TRUE(fs::is_directory(out / "out" / "valleyp09.out"));
        fs::remove(out / "out" / "valleyp09.out");
        const auto tables = resultTables(out);
        for (const auto& [name, text] : expected) EXPECT_TRUE(tables.count(name) && tables.at(name) == text) << name;
        for (const auto& entry : tables) EXPECT_TRUE(expected.count(entry.first)) << "left behind: " << entry.first;
    };
    writeOthers();
    runShorter("50");

    // A stub valleyx has run here too (its agent look-up table stands here):
    // its panel valleyxp07.out has the name of valley's exit panel of period
    // 7 and stays, as valley's exit tables do; valley's other 6 x 2 go.
    others.insert(others.end(), {"valleyxAgentLookupTable.out", "valleyxp07.out"});
    writeOthers();
    runShorter("12");

    // A run that writes no outputs (-T36) leaves the earlier tables alone.
    TevraRun silent(out, {"-Y1", "-T36"});
    ASSERT_EQ(silent.wait(), 0) << silent.err();
    EXPECT_TRUE(fs::exists(out / "out" / "valleyp02.out") && fs::exists(out / "out" / "valleyxp02.out"));
    EXPECT_EQ(silent.log().find("Info: Removed"), std::string::npos) << silent.log();
}

TEST_F(RunEnvironmentTest, ARerunRemovesOnlyWhatARunOfItsStubMarkedAsWritten) {
    // A run of two periods (-Y2) into a folder that holds files named like
    // valley's tables: it removes only the files that carry the mark of a
    // run of valley (the attribute user.tevra.written), and the log says
    // what it removed and what it kept. After it the folder holds the tables
    // of a fresh two-period run, the user's files as they were (a link still
    // a link) and, where nothing is known to be valley's, every earlier file
    // unchanged.
    TevraRun fresh(dir / "fresh", {"-Y2"});
    ASSERT_EQ(fresh.wait(), 0) << fresh.err();
    const auto twoPeriods = resultTables(dir / "fresh");
    const std::string notes = "my own notes\n";
    const auto linkTo = [&](const fs::path& out, const std::string& name) {
        const fs::path target = out.parent_path() / (out.filename().string() + "-" + name);
        testsupport::writeFile(target, notes);
        fs::create_symlink(target, out / "out" / name);
    };
    const auto replaceByNotes = [&](const fs::path& out, const std::string& name) {
        fs::remove(out / "out" / name);
        testsupport::writeFile(out / "out" / name, notes);
    };
    const std::string removed = "Info: Removed ";
    const std::string by = " tables and maps written by the run of scenario valley of <date> in <out>,";
    const std::string kept = "Info: Kept ";
    const std::string unmarked =
        " in <out> named like tables and maps of scenario valley that carry no mark of a run of "
        "valley (not written by one, or by a version of the program that marked none: ";
    struct Case {
        const char* what;
        const char* earlierStub;                           // runs five periods into the folder first ("": none)
        std::function<void(const fs::path& out)> before;   // before that run
        std::function<void(const fs::path& out)> prepare;  // the user's doing after it
        std::vector<std::string> usersFiles;               // below out/, each holding the notes (through a link or not)
        bool earlierFilesStay;                             // the earlier run's files not rewritten stay unchanged
        int reruns;
        std::vector<std::string> said;  // in the last rerun's log, <out> for the folder
    };
    const std::vector<Case> cases = {
        {"a first run into a folder with a user's files named like tables",
         "",
         {},
         [&](const fs::path& out) {
             fs::create_directories(out / "out");
             replaceByNotes(out, "valleyp07.out");
             replaceByNotes(out, "valleyp01.out");
         },
         {"valleyp07.out"},
         true,
         1,
         {kept + "2 files" + unmarked +
          "valleyp01.out and valleyp07.out); what this run does not write stays beside "
          "its own\n"}},
        {"a folder written before files were marked",
         "valley",
         {},
         [](const fs::path& out) {
             for (const auto& entry : fs::directory_iterator(out / "out")) ::removexattr(entry.path().c_str(), kMark);
         },
         {},
         true,
         1,
         {kept + "45 files" + unmarked + "valleya01.out, valleya02.out and 43 more)"}},
        {"a normal rerun", "valley", {}, {}, {}, false, 1, {removed + "45" + by}},
        {"a user's own file in place of a table the earlier run wrote",
         "valley",
         {},
         [&](const fs::path& out) { replaceByNotes(out, "valleyp04.out"); },
         {"valleyp04.out"},
         false,
         1,
         {removed + "44" + by, kept + "1 file" + unmarked + "valleyp04.out)"}},
        {"symbolic links named like tables",
         "valley",
         {},
         [&](const fs::path& out) {
             fs::remove(out / "out" / "valleyp05.out");
             linkTo(out, "valleyp05.out");
             linkTo(out, "valleyp07.out");
         },
         {"valleyp05.out", "valleyp07.out"},
         false,
         1,
         {removed + "44" + by, kept + "2 files" + unmarked + "valleyp05.out and valleyp07.out)"}},
        {"an out folder that is a symbolic link",
         "valley",
         [](const fs::path& out) {
             fs::create_directories(out.parent_path() / "elsewhere");
             fs::create_directories(out);
             fs::create_directory_symlink(out.parent_path() / "elsewhere", out / "out");
         },
         [&](const fs::path& out) { replaceByNotes(out, "valleyp07.out"); },
         {"valleyp07.out"},
         false,
         1,
         {removed + "45" + by, kept + "1 file" + unmarked + "valleyp07.out)"}},
        // valleyx's panel, production and exit tables valleyx{p,k,u}<nn> are
        // also valley's exit tables: valley's first run keeps them all and
        // writes over those of periods 1 and 2, which then carry its mark;
        // its second removes those with its own (18: 9 kinds of 2 periods),
        // and nothing else of valleyx's goes.
        {"another stub's files without its look-up table",
         "valleyx",
         {},
         [](const fs::path& out) { fs::remove(out / "out" / "valleyxAgentLookupTable.out"); },
         {},
         true,
         2,
         {removed + "18" + by, kept + "9 files" + unmarked + "valleyxk03.out, valleyxk04.out and 7 more)"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path out = dir / ("case" + std::to_string(n++));
        if (c.before) c.before(out);
        if (c.earlierStub[0] != '\0') {
            // valley's input with its files named for the stub.
            const std::string stub = c.earlierStub;
            fs::path scenario = kValley;
            if (stub != "valley") {
                scenario = dir / ("input-" + stub);
                fs::copy(kValley, scenario, fs::copy_options::recursive);
                for (const auto& entry : fs::directory_iterator(kValley / "input" / "dat"))
                    fs::rename(scenario / "input" / "dat" / entry.path().filename(),
                               scenario / "input" / "dat" / (stub + entry.path().filename().string().substr(6)));
            }
            TevraRun earlier(out, {}, false, {}, {}, scenario, stub);
            ASSERT_EQ(earlier.wait(), 0) << c.what << "\n" << earlier.err();
        }
        if (c.prepare) c.prepare(out);
        const auto earlierFiles = resultTables(out);
        std::set<std::string> links;
        for (const std::string& name : c.usersFiles)
            if (fs::is_symlink(out / "out" / name)) links.insert(name);
        std::string log;
        for (int i = 0; i < c.reruns; ++i) {
            TevraRun rerun(out, {"-Y2"});
            ASSERT_EQ(rerun.wait(), 0) << c.what << "\n" << rerun.err();
            log = withDatesMarked(rerun.log());
        }
        for (std::string line : c.said) {
            line.replace(line.find("<out>"), 5, (out / "out").string());
            EXPECT_EQ(countOf(log, line), 1) << c.what << ": " << line << "\n" << log;
        }
        for (const std::string& name : c.usersFiles) {
            EXPECT_EQ(readFile(out / "out" / name), notes) << c.what << ": " << name;
            EXPECT_EQ(fs::is_symlink(out / "out" / name), links.count(name) == 1) << c.what << ": " << name;
        }
        if (c.before) {
            EXPECT_TRUE(fs::is_symlink(out / "out")) << c.what;
        }
        const auto tables = resultTables(out);
        for (const auto& [name, text] : twoPeriods)
            EXPECT_TRUE(tables.count(name) && tables.at(name) == text) << c.what << ": " << name;
        for (const auto& [name, text] : earlierFiles) {
            const std::string inOut = name.substr(4);
            if (twoPeriods.count(name) ||
                std::find(c.usersFiles.begin(), c.usersFiles.end(), inOut) != c.usersFiles.end())
                continue;
            if (c.earlierFilesStay)
                EXPECT_TRUE(tables.count(name) && tables.at(name) == text) << c.what << ": " << name << " is gone";
            else
                EXPECT_EQ(tables.count(name), 0U) << c.what << ": " << name << " is left";
        }
    }
}

TEST_F(RunEnvironmentTest, AFileBeyondTheSizeLimitStopsTheRunNamingTheReason) {
    // Files may hold at most 2,000 bytes: the first longer table stops the
    // run as a full disk does, with the system's reason.
    const fs::path out = dir / "fsize";
    TevraRun run(out, {}, false, {}, limited(RLIMIT_FSIZE, 2000));
    EXPECT_EQ(run.wait(), 1) << run.err();
    const std::regex stop("Error when writing " + out.string() + "/out/[^ ]+: File too large\n");
    EXPECT_TRUE(std::regex_search(run.err(), stop)) << run.err();
    EXPECT_NE(run.log().find("File too large"), std::string::npos) << run.log();
    EXPECT_EQ(run.log().find("completed"), std::string::npos) << run.log();
    EXPECT_FALSE(fs::exists(out / "out" / "valley.lock"));
}

TEST_F(RunEnvironmentTest, AFailedWriteBesideOpenTablesEndsWithStatusOneAndLeavesNothingBehind) {
    // The u table of period 1 cannot be written while the p table beside it
    // is still open: the stop ends the process where it stands. The
    // sanitizer build checks the run for leaks here (the suite's runs skip
    // that check otherwise), which would end it with the checker's status.
    struct Case {
        const char* name;
        bool fullDisk;    // u01 on a full device
        rlim_t fileSize;  // else files of at most this size
        const char* reason;
    };
    const Case cases[] = {
        {"full disk", true, 0, "No space left on device"},
        {"file size limit", false, 2000, "File too large"},
    };
    const char* const sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string withLeakCheck =
        (sanitizerOptions != nullptr ? std::string(sanitizerOptions) + ":" : std::string()) + "detect_leaks=1";
    for (const Case& c : cases) {
        const fs::path out = dir / (c.fullDisk ? "full" : "fsize");
        fs::create_directories(out / "out" / "test");
        if (c.fullDisk) fs::create_symlink("/dev/full", out / "out" / "valleyu01.out");
        const rlim_t fileSize = c.fileSize;
        TevraRun run(out, {}, false, {}, [fileSize, withLeakCheck] {
            if (::setenv("ASAN_OPTIONS", withLeakCheck.c_str(), 1) != 0) _exit(126);
            if (fileSize > 0) limited(RLIMIT_FSIZE, fileSize)();
        });
        EXPECT_EQ(run.wait(), 1) << c.name << "\n" << run.err();
        const std::string stop = "Error when writing " + (out / "out" / "valleyu01.out").string() + ": " + c.reason;
        EXPECT_NE(run.err().find(stop), std::string::npos) << c.name << "\n" << run.err();
        EXPECT_EQ(run.err().find("LeakSanitizer"), std::string::npos) << c.name << "\n" << run.err();
    }
}

TEST_F(RunEnvironmentTest, TheProducerOrganisationsMpsFilesGoBelowTheWorkingFolderAndAFailedOneIsNamed) {
    // Under test flag 78 the producer organisation saves its problems under
    // ./out/mps/ of the working folder. Where that folder is missing each
    // save is warned of, naming its file and the system's reason, and the
    // run completes.
    const fs::path scenario = kValley.parent_path() / "producer_organisation";
    for (const bool folderMade : {false, true}) {
        const fs::path work = dir / (folderMade ? "with-folder" : "without-folder");
        fs::create_directories(folderMade ? work / "out" / "mps" : work);
        const std::string workText = work.string();
        TevraRun run(
            work / "run", {"-T43", "-T78"}, false, {},
            [workText] {
                if (::chdir(workText.c_str()) != 0) _exit(126);
            },
            scenario);
        EXPECT_EQ(run.wait(), 0) << run.err();
        EXPECT_NE(run.log().find("completed"), std::string::npos) << run.log();
        const std::string failed = "Error when writing ./out/mps/ProdOrgMilp_0_1.mps\nNo such file or directory\n";
        if (folderMade) {
            EXPECT_TRUE(fs::is_regular_file(work / "out" / "mps" / "ProdOrgMilp_0_1.mps"));
            EXPECT_EQ(run.err().find("Error when writing"), std::string::npos) << run.err();
        } else {
            EXPECT_NE(run.err().find(failed), std::string::npos) << run.err();
            EXPECT_NE(run.log().find(failed), std::string::npos) << run.log();
        }
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// Under the sanitizers the run cannot be tested without descriptors: the
// undefined-behaviour check of a virtual call probes memory through a pipe,
// and without a descriptor for it reports every such call as invalid.
TEST_F(RunEnvironmentTest, AFileThatCannotBeOpenedForWantOfDescriptorsNamesTheReason) {
    // With only a few descriptors, the first input or result file that
    // cannot be opened stops the run: its message is followed by the
    // system's reason. The scenario irrigated holds two input files open at
    // once while it reads its network. The look-up's "not found" of a file
    // that exists is followed by the reason too.
    const fs::path irrigated = kValley.parent_path() / "irrigated";
    const std::regex opening("(Error when opening|Error when writing|cannot be opened)[^\n]*\n([^\n]*)\n");
    const std::regex notFound("Warning: ([^\n]*) not found\n([^\n]*)\n");
    bool inputSeen = false;
    bool existingNotFoundSeen = false;
    for (const rlim_t descriptors : {5, 6, 7, 8}) {
        const fs::path out = dir / ("nofile" + std::to_string(descriptors));
        TevraRun run(out, {"-T35"}, false, {}, limited(RLIMIT_NOFILE, descriptors), irrigated);
        const int status = run.wait();
        if (status == 0) continue;  // enough for this scenario
        EXPECT_EQ(status, 1) << descriptors << "\n" << run.err();
        const std::string err = run.err();
        int stops = 0;
        for (auto it = std::sregex_iterator(err.begin(), err.end(), opening); it != std::sregex_iterator(); ++it) {
            ++stops;
            EXPECT_EQ((*it)[2].str(), "Too many open files") << descriptors << "\n" << err;
            if ((*it)[1].str() == "Error when opening") inputSeen = true;
        }
        EXPECT_GT(stops, 0) << descriptors << "\n" << err;
        const std::string screen = run.out();
        for (auto it = std::sregex_iterator(screen.begin(), screen.end(), notFound); it != std::sregex_iterator();
             ++it) {
            if (!fs::exists((*it)[1].str())) continue;
            existingNotFoundSeen = true;
            EXPECT_EQ((*it)[2].str(), "Too many open files") << descriptors << "\n" << screen;
        }
    }
    EXPECT_TRUE(inputSeen);
    EXPECT_TRUE(existingNotFoundSeen);
}
#endif

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(RunEnvironmentTest, MemoryThatRunsOutBeforeTheFirstPeriodIsSaidAndLogged) {
    // Address spaces from one that cannot start the program upwards to the
    // first under which the run completes: every run that started (its
    // screen names the scenario) and then stopped says that memory ran out,
    // on the screen and in its log. (Under AddressSanitizer the address
    // space cannot be limited.)
    int stopped = 0;
    for (rlim_t kib = 20 << 10; kib <= 96 << 10; kib += 128) {
        const fs::path out = dir / ("limit" + std::to_string(kib));
        TevraRun run(out, {}, false, {}, limited(RLIMIT_AS, kib << 10));
        const int status = run.wait();
        if (status == 0) break;
        if (run.out().find("Scenario name") == std::string::npos) continue;  // it did not start
        ++stopped;
        EXPECT_EQ(status, 1) << kib << "\n" << run.err();
        // The screen is both streams: a matrix that cannot be allocated says
        // so on standard output, a fault caught at the run's top on standard
        // error; where memory runs out moves with the layout of the process.
        const std::string screen = run.out() + run.err();
        EXPECT_NE(screen.find("Not enough memory"), std::string::npos) << kib << "\n" << screen;
        EXPECT_EQ(run.err().find("settings are used before"), std::string::npos) << kib << "\n" << run.err();
        EXPECT_NE(run.log().find("Not enough memory"), std::string::npos) << kib << "\n" << run.log();
        EXPECT_NE(run.log().find("Exit program"), std::string::npos) << kib << "\n" << run.log();
    }
    EXPECT_GT(stopped, 0) << "no address-space limit under which the run starts and then stops";
}

TEST_F(RunEnvironmentTest, ASolverOutOfMemoryIsWarnedOnceAndTheRunCompletes) {
    // An address space that holds the program and its tables but not the
    // solver's work space: the solves fail, each household takes its forced
    // solution, and the run ends completed with one warning that the solver
    // ran out of memory; -T84 makes the first failed solve fatal. The window
    // between a program that cannot start and one whose solves succeed is
    // narrow and depends on the libraries: the limit is searched upwards.
    // (Under AddressSanitizer the address space cannot be limited.)
    rlim_t limit = 0;
    for (rlim_t kib = 20 << 10; kib <= 96 << 10 && limit == 0; kib += 256) {
        const fs::path out = dir / ("search" + std::to_string(kib));
        TevraRun probe(out, {}, false, {}, limited(RLIMIT_AS, kib << 10));
        if (probe.wait() == 0 && probe.out().find("Unspecified Cbc error") != std::string::npos) limit = kib << 10;
        std::error_code ignored;
        fs::remove_all(out, ignored);
    }
    ASSERT_NE(limit, 0u) << "no address-space limit under which the solves fail";
    const std::string warning = "Warning: The solver ran out of memory";
    const fs::path out = dir / "memory";
    TevraRun run(out, {}, false, {}, limited(RLIMIT_AS, limit));
    EXPECT_EQ(run.wait(), 0) << run.err();
    EXPECT_NE(run.out().find("Unspecified Cbc error"), std::string::npos) << run.out();
    EXPECT_EQ(countOf(run.err(), warning), 1) << run.err();
    EXPECT_EQ(countOf(run.log(), warning), 1) << run.log();
    EXPECT_NE(run.log().find("completed"), std::string::npos) << run.log();

    const fs::path fatal = dir / "memory84";
    TevraRun stopped(fatal, {"-T84"}, false, {}, limited(RLIMIT_AS, limit));
    EXPECT_EQ(stopped.wait(), 1) << stopped.err();
    EXPECT_EQ(countOf(stopped.log(), warning), 1) << stopped.log();
    EXPECT_EQ(stopped.log().find("completed"), std::string::npos) << stopped.log();
}
#endif
