#include "base/Interruption.h"

#include <csignal>
#include <cstring>

#include "base/ErrorChannel.h"

namespace {
volatile std::sig_atomic_t pendingSignal = 0;
bool stopping = false;  // the stop is under way: later checks let it finish
bool handlersInstalled = false;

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
        default: return "a signal";
    }
}
}  // namespace

void installInterruptionHandlers() {
    struct sigaction action {};
    action.sa_handler = onInterruption;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a key wait returns (as at the end of input), so that
    // the run reaches its next safe point.
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    handlersInstalled = true;
}

InterruptionsHeld::InterruptionsHeld() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGINT);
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
