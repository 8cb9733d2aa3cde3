// Interruption of a run by SIGTERM, SIGINT or SIGHUP (SIGHUP not when it was
// ignored at the start, as under nohup): the first signal sets a flag and is
// acknowledged at once on standard error ("Interrupted by <signal> (signal
// <n>): the run stops at its next safe point; a second signal ends it at
// once."); the run stops at the next safe point (between periods, between
// the households' decisions), logs that it was interrupted and ends with
// status 1, so that it is never taken for a completed run. A second signal
// ends the process at once, wherever it stands, by that signal's default
// action (status 128 plus its number): "Error: Run interrupted by <signal>
// (signal <n>) a second time; ended at once <where>. The results are
// incomplete." goes to standard error and as the last entry of the error log
// (started when there is none yet), and the run's lock file is removed;
// <where> is "during a solve", "while the run was stopping" (the stop after
// the first signal under way) or "outside a solve".
//
// The process stays single-threaded: the signals are taken by the handlers
// in whichever thread they reach (the main one, or one a library started),
// and what the end at once writes is made beforehand, so that the handler
// formats and allocates nothing. Once the handlers are installed, the solver
// libraries cannot replace them: the program's own signal and sigaction
// answer their calls for the stop signals without changing the process's
// actions, so that no library's SIGINT handler ever runs (SYMPHONY's asks on
// the terminal what to do; Clp's ends a solve early).
#pragma once
#include <csignal>
#include <string>

// Installs the handlers (the program's main does; tests need not). SIGPIPE
// and SIGXFSZ are caught as well, so that a write to a closed pipe or beyond
// the file-size limit fails (and is reported) instead of ending the process.
void installInterruptionHandlers();

// The number of the signal that asked for the stop, 0 when none did.
int interruptionSignal();

// A safe point: ends the run through the error channel when a signal asked
// for it; `where` completes "stopped ..." in the message.
void stopIfInterrupted(const char* where);

// Sets the flag as a signal would (for tests).
void requestInterruption(int signalNumber);

// Makes the log's entry of an end at once anew when the log's place, its
// start or the period changed since it was made (the error channel calls it
// after an entry and at a key wait, the calendar at a new period, the run
// lock once taken, the safe points and every solve before it). Nothing
// without the handlers.
void refreshPreparedEnd();

// The run's lock file, removed by an end at once (empty: none).
void setLockFileRemovedAtEndBySignal(const std::string& path);

// A solver library's call: every C file's buffer is flushed first, so that
// an end at once during the call leaves each file with all it was given so
// far, the log's entry is made current, and an end at once says "during a
// solve".
class SolveUnderWay {
public:
    SolveUnderWay();
    ~SolveUnderWay();
    SolveUnderWay(const SolveUnderWay&) = delete;
    SolveUnderWay& operator=(const SolveUnderWay&) = delete;

private:
    int placeBefore;
};
