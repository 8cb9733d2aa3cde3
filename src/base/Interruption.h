// Interruption of a run by SIGTERM, SIGINT or SIGHUP (SIGHUP not when it was
// ignored at the start, as under nohup): the signal only sets a flag,
// and the run stops at the next safe point (between periods, between the
// households' decisions), logs that it was interrupted and ends with status
// 1, so that it is never taken for a completed run. A second signal ends the
// process at once by its default action, also during a solve (see
// InterruptionsHeld).
#pragma once
#include <csignal>

// Installs the handlers (the program's main does; tests need not) and starts
// the one thread that waits for the stop signals held back during a solve.
// SIGPIPE and SIGXFSZ are caught as well, so that a write to a closed pipe or
// beyond the file-size limit fails (and is reported) instead of ending the
// process.
void installInterruptionHandlers();

// The number of the signal that asked for the stop, 0 when none did.
int interruptionSignal();

// Ends the run through the error channel when a signal asked for it; `where`
// completes "stopped ..." in the message.
void stopIfInterrupted(const char* where);

// Sets the flag as a signal would (for tests).
void requestInterruption(int signalNumber);

// Holds SIGTERM, SIGINT and SIGHUP back from the main thread while a solver
// library runs. The libraries install their own SIGINT handlers (which end a
// solve early, or ask on the terminal what to do) and put back the previous
// one without our settings; so no signal reaches their handlers during the
// call, and this run's handlers are put back afterwards. With the handlers
// installed, the watcher thread takes the signals meanwhile: the first is
// kept, the solve ends normally and the run stops at its next safe point; a
// second writes "Error: Run interrupted by <signal> (signal <n>) a second
// time; ended at once during a solve. ..." to standard error and as a fatal
// entry of the error log (both prepared here, before the call) and ends the
// process by the signal's default action. Every C file's buffer is flushed
// first, so that such an end leaves each file with all it was given so far.
class InterruptionsHeld {
public:
    InterruptionsHeld();
    ~InterruptionsHeld();
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

private:
    sigset_t previousMask;
};
