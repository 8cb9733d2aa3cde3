#include "base/Interruption.h"

#include <csignal>
#include <cstring>

#include "base/ErrorChannel.h"

namespace {
volatile std::sig_atomic_t pendingSignal = 0;
bool stopping = false;  // the stop is under way: later checks let it finish
bool handlersInstalled = false;
// SIGHUP was ignored when the program started (a run under nohup): it stays
// ignored. Looked at once, before the first handlers are installed.
bool hangupIgnoredAtStart = false;

extern "C" void onInterruption(int signalNumber) {
    if (pendingSignal != 0) {
        // Asked twice: the default action ends the process now.
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    pendingSignal = signalNumber;
}

const char* signalName(int signalNumber) {
    switch (signalNumber) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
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
    handlersInstalled = true;
}

InterruptionsHeld::InterruptionsHeld() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGHUP);
    sigprocmask(SIG_BLOCK, &held, &previousMask);
}

InterruptionsHeld::~InterruptionsHeld() {
    if (handlersInstalled) installInterruptionHandlers();
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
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
