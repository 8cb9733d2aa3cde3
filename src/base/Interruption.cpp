#include "base/Interruption.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"

namespace {
std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal flag is set in a signal handler");
static_assert(std::atomic<bool>::is_always_lock_free, "the end's flag is set in a signal handler");
static_assert(std::atomic<const char*>::is_always_lock_free, "the lock's path is read in a signal handler");
bool stopping = false;  // the stop is under way: later checks let it finish
bool handlersInstalled = false;
// SIGHUP was ignored when the program started (a run under nohup): it stays
// ignored. Looked at once, before the first handlers are installed.
bool hangupIgnoredAtStart = false;

// The stop signals, in the order of the tables below.
constexpr int kStopSignals[3] = {SIGTERM, SIGINT, SIGHUP};
int stopSignalIndex(int signalNumber) {
    return signalNumber == SIGTERM ? 0 : signalNumber == SIGINT ? 1 : signalNumber == SIGHUP ? 2 : -1;
}
const char* signalName(int signalNumber) {
    switch (signalNumber) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

// Where the run stands when a second signal ends it at once.
enum Place : int { kOutsideSolve = 0, kInSolve = 1, kStopping = 2 };
constexpr const char* kPlaceText[3] = {"outside a solve", "during a solve", "while the run was stopping"};
std::atomic<int> place{kOutsideSolve};

// The C library's sigaction, past this program's own definition below
// (which takes the calls of the solver libraries). Found at the first call.
using SigactionFunction = int (*)(int, const struct sigaction*, struct sigaction*);
extern "C" int __sigaction(int, const struct sigaction*, struct sigaction*);
SigactionFunction systemSigaction() {
    static const SigactionFunction next = [] {
        void* const found = ::dlsym(RTLD_NEXT, "sigaction");
        return found != nullptr ? reinterpret_cast<SigactionFunction>(found) : &__sigaction;
    }();
    return next;
}

// Once the handlers are installed, the stop signals' actions are this
// program's alone: a library that sets or asks for one (both solver
// libraries set a SIGINT handler of their own during a solve, and SYMPHONY
// leaves its own in place after it) is answered with the action it set last,
// as if it had been set, and the process keeps this program's handler.
std::atomic<bool> guarding{false};
struct sigaction libraryView[3];

// What an end by a signal writes, made before the first handler is
// installed and never changed afterwards: the acknowledgement of the first
// signal and the message of the end at once, per signal (and per place).
// The log's entry is prepared in two buffers in turn (refreshPreparedEnd):
// the main thread fills the one not published and then publishes it, and
// leaves both alone once an end at once has begun (`ending`). Never
// destroyed: a signal may come while the program's static objects go.
struct EndTexts {
    std::string acknowledged[3];
    std::string endedAtOnce[3][3];  // [place][signal]
    PreparedLogEntry entries[2];
    std::string lockFile;
};
EndTexts& endTexts() {
    union Lasting {
        EndTexts texts;
        Lasting() : texts() {}
        ~Lasting() {}
    };
    static Lasting lasting;
    return lasting.texts;
}
std::atomic<int> publishedEntry{-1};  // -1: no entry (no log known, or none could be made)
std::atomic<bool> ending{false};
std::atomic<const char*> lockFileToRemove{nullptr};
// The thread that installed the handlers (main's), and the signals that
// another thread took and handed on to it: the first (only to wake it), a
// second (its end).
pid_t mainThread = 0;
std::atomic<int> firstHandedOn{0};
std::atomic<int> endHandedOn{0};
std::atomic<bool> acknowledged{false};  // the first signal's note is on the screen

// The main thread, about to change what an end at once may be reading, while
// a signal taken by another thread (one a library started) ends the process:
// it waits for that end.
void waitIfEnding() {
    if (!ending.load()) return;
    for (;;) ::pause();
}

// One write, so that the text stands whole; a short one is not retried (the
// process is ending, or the text is a note on the screen).
void writeAll(int fd, std::initializer_list<std::string_view> parts) {
    iovec vectors[3] = {};
    int count = 0;
    for (const std::string_view part : parts) {
        if (count == 3) break;
        vectors[count++] = {const_cast<char*>(part.data()), part.size()};
    }
    (void)::writev(fd, vectors, count);
}

// Ends the process by the signal's default action. Async-signal-safe.
[[noreturn]] void endBySignal(int signalNumber) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    systemSigaction()(signalNumber, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
    _exit(128 + signalNumber);  // not reached: the default action ends the process
}

// A second signal: its message (where the run stood) to standard error and
// as the log's last entry (starting the log when there is none yet), the
// run's lock file removed, then the end by the signal. Only what was made
// beforehand is read, and only system calls write: the main thread may be
// anywhere, in the C library's allocator or inside a stream.
[[noreturn]] void endAtOnce(int signalNumber) {
    if (ending.exchange(true)) {
        for (;;) ::pause();  // another thread ends the process
    }
    // The first signal's acknowledgement, when another thread is writing it
    // this moment, comes first on the screen.
    for (int tick = 0; tick < 20 && !acknowledged.load(); ++tick) {
        const timespec fiveMilliseconds{0, 5 * 1000 * 1000};
        ::nanosleep(&fiveMilliseconds, nullptr);
    }
    const EndTexts& texts = endTexts();
    const int at = place.load();
    const std::string& message = texts.endedAtOnce[at >= 0 && at < 3 ? at : 0][stopSignalIndex(signalNumber)];
    writeAll(STDERR_FILENO, {message});
    if (const int index = publishedEntry.load(); index >= 0) {
        const PreparedLogEntry& entry = texts.entries[index];
        if (!entry.path.empty()) {
            const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (entry.startsLog ? O_TRUNC : 0);
            const int fd = ::open(entry.path.c_str(), flags, 0666);
            if (fd >= 0) {
                writeAll(fd, {entry.head, message, entry.tail});
                ::close(fd);
            }
        }
    }
    if (const char* const lock = lockFileToRemove.load(); lock != nullptr) ::unlink(lock);
    endBySignal(signalNumber);
}

// The stop signals' handler, in whichever thread the signal reaches (the
// other stop signals are held back while it runs). The first signal is kept
// for the next safe point and acknowledged on the screen; a second ends the
// run at once. A thread that a library started hands either on to the main
// thread: the first, so that a key wait or a read from a pipe there returns
// and the run reaches its safe point; the end, so that the main thread
// writes nothing more while the end is written (it ends here itself when
// the main thread has not taken it within a second).
extern "C" void onStopSignal(int signalNumber) {
    const int savedErrno = errno;
    const bool inMainThread = ::gettid() == mainThread;
    if (inMainThread) {
        if (const int asked = endHandedOn.load(); asked != 0) endAtOnce(asked);
        int handedOn = signalNumber;
        if (firstHandedOn.compare_exchange_strong(handedOn, 0)) {
            errno = savedErrno;
            return;
        }
    }
    int none = 0;
    const bool first = pendingSignal.compare_exchange_strong(none, signalNumber);
    if (first) {
        writeAll(STDERR_FILENO, {endTexts().acknowledged[stopSignalIndex(signalNumber)]});
        acknowledged.store(true);
    }
    if (inMainThread || mainThread <= 0) {
        if (!first) endAtOnce(signalNumber);
        errno = savedErrno;
        return;
    }
    (first ? firstHandedOn : endHandedOn).store(signalNumber);
    ::tgkill(::getpid(), mainThread, signalNumber);
    if (first) {
        errno = savedErrno;
        return;
    }
    for (int tick = 0; tick < 100; ++tick) {
        const timespec tenMilliseconds{0, 10 * 1000 * 1000};
        ::nanosleep(&tenMilliseconds, nullptr);
    }
    endAtOnce(signalNumber);
}

void makeEndTexts() {
    EndTexts& texts = endTexts();
    for (const int signalNumber : kStopSignals) {
        const int k = stopSignalIndex(signalNumber);
        texts.acknowledged[k] = formatText(
            "Interrupted by %s (signal %d): the run stops at its next safe point; a second signal ends it at "
            "once.\n",
            signalName(signalNumber), signalNumber);
        for (int at = 0; at < 3; ++at) {
            texts.endedAtOnce[at][k] = formatText(
                "Error: Run interrupted by %s (signal %d) a second time; ended at once %s. The results are "
                "incomplete.\n",
                signalName(signalNumber), signalNumber, kPlaceText[at]);
        }
    }
}

// SIGPIPE and SIGXFSZ are caught and do nothing, so that the write that
// raised them fails instead (EPIPE, EFBIG) and is handled as every failed
// write: a screen that went away, a file beyond the size limit. A caught
// signal (unlike an ignored one) goes back to its default action in a
// program the process executes.
extern "C" void onFailedWrite(int) {}
}  // namespace

// The process's sigaction and signal: the stop signals' actions are kept
// from the libraries once the handlers are installed (see libraryView);
// every other call is the C library's.
extern "C" int sigaction(int signalNumber, const struct sigaction* action, struct sigaction* previous) noexcept {
    const int k = stopSignalIndex(signalNumber);
    if (k < 0 || !guarding.load(std::memory_order_relaxed)) return systemSigaction()(signalNumber, action, previous);
    const struct sigaction before = libraryView[k];
    if (action != nullptr) libraryView[k] = *action;
    if (previous != nullptr) *previous = before;
    return 0;
}

extern "C" sighandler_t signal(int signalNumber, sighandler_t handler) noexcept {
    // Clp calls it twice in every solve of a linear programme.
    if (const int k = stopSignalIndex(signalNumber); k >= 0 && guarding.load(std::memory_order_relaxed)) {
        const sighandler_t before = libraryView[k].sa_handler;
        libraryView[k].sa_handler = handler;
        libraryView[k].sa_flags = SA_RESTART;
        return before;
    }
    // The C library's signal: the handler stays, interrupted calls restart.
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    if (signalNumber > 0 && signalNumber < NSIG) sigaddset(&action.sa_mask, signalNumber);
    action.sa_flags = SA_RESTART;
    if (::sigaction(signalNumber, &action, &previous) != 0) return SIG_ERR;
    return previous.sa_handler;
}

void installInterruptionHandlers() {
    if (handlersInstalled) return;
    struct sigaction atStart {};
    hangupIgnoredAtStart = systemSigaction()(SIGHUP, nullptr, &atStart) == 0 && atStart.sa_handler == SIG_IGN;
    makeEndTexts();
    mainThread = ::gettid();
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kStopSignals) sigaddset(&action.sa_mask, signalNumber);
    // No SA_RESTART: a key wait returns (as at the end of input), so that
    // the run reaches its next safe point.
    action.sa_flags = 0;
    for (const int signalNumber : kStopSignals) {
        if (signalNumber == SIGHUP && hangupIgnoredAtStart) {
            libraryView[stopSignalIndex(signalNumber)] = atStart;
            continue;
        }
        systemSigaction()(signalNumber, &action, nullptr);
        libraryView[stopSignalIndex(signalNumber)] = action;
    }
    guarding = true;
    struct sigaction writeFailure {};
    writeFailure.sa_handler = onFailedWrite;
    sigemptyset(&writeFailure.sa_mask);
    writeFailure.sa_flags = SA_RESTART;
    systemSigaction()(SIGPIPE, &writeFailure, nullptr);
    systemSigaction()(SIGXFSZ, &writeFailure, nullptr);
    handlersInstalled = true;
    setLogEntryChangeHook(&refreshPreparedEnd);
    refreshPreparedEnd();
}

void refreshPreparedEnd() {
    if (!handlersInstalled) return;
    waitIfEnding();
    const int current = publishedEntry.load();
    EndTexts& texts = endTexts();
    if (current >= 0 && fatalLogEntryCurrent(texts.entries[current])) return;
    const int next = current == 0 ? 1 : 0;
    bool made = false;
    try {
        made = prepareFatalLogEntry(texts.entries[next]);
    } catch (const std::bad_alloc&) {
        made = false;
    }
    // An entry that cannot be made (no memory left) is left out: the end at
    // once then writes its message on the screen only.
    publishedEntry.store(made ? next : -1);
}

void setLockFileRemovedAtEndBySignal(const std::string& path) {
    lockFileToRemove.store(nullptr);
    waitIfEnding();
    EndTexts& texts = endTexts();
    try {
        texts.lockFile = path;
    } catch (const std::bad_alloc&) {
        return;
    }
    if (!path.empty()) lockFileToRemove.store(texts.lockFile.c_str());
}

SolveUnderWay::SolveUnderWay() : placeBefore(place.load()) {
    refreshPreparedEnd();
    // Rows written so far reach the files now: an end at once leaves what
    // the system holds for them, not what the C library still buffers.
    std::fflush(nullptr);
    if (placeBefore != kStopping) place.store(kInSolve);
}

SolveUnderWay::~SolveUnderWay() {
    if (place.load() == kInSolve) place.store(placeBefore);
}

int interruptionSignal() { return pendingSignal; }

void requestInterruption(int signalNumber) {
    pendingSignal = signalNumber;
    acknowledged = signalNumber != 0;
    stopping = false;
    place = kOutsideSolve;
}

void stopIfInterrupted(const char* where) {
    const int signalNumber = pendingSignal;
    if (signalNumber == 0 || stopping) {
        refreshPreparedEnd();  // a safe point: the period may have moved on
        return;
    }
    stopping = true;
    place = kStopping;
    fail("Error: Run interrupted by %s (signal %d); stopped %s. The results are incomplete.\n",
         signalName(signalNumber), signalNumber, where);
}
