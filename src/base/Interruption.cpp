#include "base/Interruption.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"

namespace {
std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal flag is set in a signal handler");
bool stopping = false;  // the stop is under way: later checks let it finish
bool handlersInstalled = false;
bool watching = false;  // the watcher thread runs (watcherRunning)
// SIGHUP was ignored when the program started (a run under nohup): it stays
// ignored. Looked at once, before the first handlers are installed.
bool hangupIgnoredAtStart = false;

const char* signalName(int signalNumber) {
    switch (signalNumber) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

// Ends the process by the signal's default action, as a second signal does.
// Async-signal-safe; the signal may be blocked in the calling thread.
[[noreturn]] void endBySignal(int signalNumber) {
    std::signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signalNumber);
    _exit(128 + signalNumber);  // not reached: the default action ends the process
}

extern "C" void onInterruption(int signalNumber) {
    int none = 0;
    // Asked twice: the default action ends the process now.
    if (!pendingSignal.compare_exchange_strong(none, signalNumber)) endBySignal(signalNumber);
}

// The stop signals as one set; the watcher's leaves out a SIGHUP ignored at
// the start (a blocked signal is kept pending even when it is ignored, and
// the one waited for would count).
sigset_t stopSignals(bool withIgnoredHangup) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    if (withIgnoredHangup || !hangupIgnoredAtStart) sigaddset(&set, SIGHUP);
    return set;
}

// The end of the run at once during a solve, made ready beforehand so that
// the watcher writes it without formatting or allocating while the main
// thread may hold the C library's locks: the message for standard error
// (made once) and the log's entry (before each solve: the log's place, the
// period). The main thread prepares it and the watcher reads it under the
// lock; the watcher never lets the lock go once it ends the process.
struct EndDuringSolve {
    std::mutex lock;
    bool solveUnderWay = false;
    PreparedLogEntry entry;
    std::string message[3];  // per signal: SIGTERM, SIGINT, SIGHUP
};
// Never destroyed: the watcher may take a signal while the program's static
// objects go at its end.
EndDuringSolve& endDuringSolve() {
    union Lasting {
        EndDuringSolve end;
        Lasting() : end() {}
        ~Lasting() {}
    };
    static Lasting lasting;
    return lasting.end;
}

int signalIndex(int signalNumber) { return signalNumber == SIGTERM ? 0 : signalNumber == SIGINT ? 1 : 2; }

// One write, so that the entry stands whole; a short one is not retried
// (the process is ending).
void writeAll(int fd, std::initializer_list<std::string_view> parts) {
    iovec vectors[3] = {};
    int count = 0;
    for (const std::string_view part : parts) {
        if (count == 3) break;
        vectors[count++] = {const_cast<char*>(part.data()), part.size()};
    }
    (void)::writev(fd, vectors, count);
}

// A second signal taken by the watcher: during a solve the prepared message
// goes to standard error and the log's entry is written, then the process
// ends by the signal.
[[noreturn]] void endAtOnce(int signalNumber) {
    EndDuringSolve& end = endDuringSolve();
    end.lock.lock();  // kept: the main thread prepares no other end meanwhile
    if (end.solveUnderWay) {
        const std::string& message = end.message[signalIndex(signalNumber)];
        writeAll(STDERR_FILENO, {message});
        if (!end.entry.path.empty()) {
            const int flags = O_WRONLY | O_CREAT | O_APPEND | (end.entry.startsLog ? O_TRUNC : 0);
            const int fd = ::open(end.entry.path.c_str(), flags, 0666);
            if (fd >= 0) {
                writeAll(fd, {end.entry.head, message, end.entry.tail});
                ::close(fd);
            }
        }
    }
    endBySignal(signalNumber);
}

// Set when the program ends: the watcher's next signal (its own, from
// ~SignalWatcher) ends it.
std::atomic<bool> watcherEnds{false};

// The stop signals that come while the main thread holds them back (during a
// solve) reach this thread: the kernel gives a signal sent to the process to
// its main thread when that does not block it, and to a thread waiting for
// it otherwise. The first is kept for the next safe point as the handler
// keeps it; a second ends the run at once.
extern "C" void* watchHeldSignals(void*) {
    const sigset_t set = stopSignals(false);
    for (;;) {
        int signalNumber = 0;
        if (sigwait(&set, &signalNumber) != 0) continue;
        if (watcherEnds) return nullptr;
        int none = 0;
        if (!pendingSignal.compare_exchange_strong(none, signalNumber)) endAtOnce(signalNumber);
    }
}

// The watcher thread, started once with the stop signals blocked in it (it
// takes them by waiting only) and a small stack (it formats nothing), and
// ended and joined when the program ends, so that it leaves nothing behind.
// When it cannot be started (no memory left), signals during a solve take
// effect when the solve has ended, as the hold alone lets them.
class SignalWatcher {
public:
    SignalWatcher() {
        EndDuringSolve& end = endDuringSolve();
        for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
            end.message[signalIndex(signalNumber)] = formatText(
                "Error: Run interrupted by %s (signal %d) a second time; ended at once during a solve. The "
                "results are incomplete.\n",
                signalName(signalNumber), signalNumber);
        }
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) return;
        pthread_attr_setstacksize(&attributes, kStackBytes);
        const sigset_t set = stopSignals(true);
        sigset_t previous;
        pthread_sigmask(SIG_BLOCK, &set, &previous);
        running = pthread_create(&thread, &attributes, watchHeldSignals, nullptr) == 0;
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        pthread_attr_destroy(&attributes);
    }
    ~SignalWatcher() {
        if (!running) return;
        watcherEnds = true;
        pthread_kill(thread, SIGTERM);
        pthread_join(thread, nullptr);
    }
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;
    bool isRunning() const { return running; }

private:
    static constexpr std::size_t kStackBytes = 256 * 1024;
    pthread_t thread{};
    bool running = false;
};

// Whether the watcher takes the signals held back during a solve.
bool watcherRunning() {
    static const SignalWatcher watcher;
    return watcher.isRunning();
}

// SIGPIPE and SIGXFSZ are caught and do nothing, so that the write that
// raised them fails instead (EPIPE, EFBIG) and is handled as every failed
// write: a screen that went away, a file beyond the size limit. A caught
// signal (unlike an ignored one) goes back to its default action in a
// program the process executes.
extern "C" void onFailedWrite(int) {}
}  // namespace

void installInterruptionHandlers() {
    if (!handlersInstalled) {
        struct sigaction atStart {};
        hangupIgnoredAtStart = sigaction(SIGHUP, nullptr, &atStart) == 0 && atStart.sa_handler == SIG_IGN;
    }
    struct sigaction action {};
    action.sa_handler = onInterruption;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a key wait returns (as at the end of input), so that
    // the run reaches its next safe point.
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    if (!hangupIgnoredAtStart) sigaction(SIGHUP, &action, nullptr);
    struct sigaction writeFailure {};
    writeFailure.sa_handler = onFailedWrite;
    sigemptyset(&writeFailure.sa_mask);
    writeFailure.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &writeFailure, nullptr);
    sigaction(SIGXFSZ, &writeFailure, nullptr);
    watching = watcherRunning();
    handlersInstalled = true;
}

InterruptionsHeld::InterruptionsHeld() {
    if (watching) {
        // An entry that cannot be prepared (no memory left) is left out:
        // a second signal then ends the process as outside a solve.
        EndDuringSolve& end = endDuringSolve();
        const std::lock_guard<std::mutex> guard(end.lock);
        try {
            end.solveUnderWay = prepareFatalLogEntry(end.entry);
        } catch (const std::bad_alloc&) {
            end.solveUnderWay = false;
        }
    }
    // Rows written so far reach the files now: an end at once leaves what
    // the system holds for them, not what the C library still buffers.
    std::fflush(nullptr);
    const sigset_t held = stopSignals(true);
    pthread_sigmask(SIG_BLOCK, &held, &previousMask);
}

InterruptionsHeld::~InterruptionsHeld() {
    if (watching) {
        EndDuringSolve& end = endDuringSolve();
        const std::lock_guard<std::mutex> guard(end.lock);
        end.solveUnderWay = false;
    }
    if (handlersInstalled) installInterruptionHandlers();
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
}

int interruptionSignal() { return pendingSignal; }

void requestInterruption(int signalNumber) {
    pendingSignal = signalNumber;
    stopping = false;
}

void stopIfInterrupted(const char* where) {
    const int signalNumber = pendingSignal;
    if (signalNumber == 0 || stopping) return;
    stopping = true;
    fail("Error: Run interrupted by %s (signal %d); stopped %s. The results are incomplete.\n",
         signalName(signalNumber), signalNumber, where);
}
