// Interruption of a run by SIGTERM or SIGINT: the signal only sets a flag,
// and the run stops at the next safe point (between periods, between the
// households' decisions), logs that it was interrupted and ends with status
// 1, so that it is never taken for a completed run. A second signal ends the
// process at once.
#pragma once

// Installs the handlers (the program's main does; tests need not).
void installInterruptionHandlers();

// The number of the signal that asked for the stop, 0 when none did.
int interruptionSignal();

// Ends the run through the error channel when a signal asked for it; `where`
// completes "stopped ..." in the message.
void stopIfInterrupted(const char* where);

// Sets the flag as a signal would (for tests).
void requestInterruption(int signalNumber);
