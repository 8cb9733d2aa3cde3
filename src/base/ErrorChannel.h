// The one channel for warnings and fatal errors. A fatal error is one call of
// fail(format, ...): the message goes to standard error and the error log,
// and the run ends with status 1 after the exit listing. Messages that the
// run shows on screen only keep their channel through fail(Stop, ...).
// Every stop shows and logs its message where it arises, then throws one
// FatalError carrying its Stop; main catches it once and finishes the run as
// the Stop says (endAfterStop): the exit listing, the end of the registered
// top object, the status. Warnings are one call of warn(format, ...); the run
// goes on. The buffer operations (setErrorMessage or errorMessageBuffer with
// exitWithError, logMessage, writeErrorFile, exitProgram) are the steps these
// calls take, and stay callable on their own. A message formatted by the
// channel is kept whole at any length (input paths run up to PATH_MAX);
// errorMessageBuffer is a fixed 800-byte copy of its start, and a message a
// caller writes into the buffer itself is cut to it.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "base/RunContext.h"

// The run's top object as the channel sees it. A fatal stop after its
// start-up ends it through this one operation (its end of run, which says
// that the run aborted), so that the channel does not depend on the layer
// the top object lives in.
class TopObject {
public:
    virtual void endAfterFatalStop() = 0;

protected:
    ~TopObject() = default;
};

constexpr std::size_t ERROR_MESSAGE_BUFFER_SIZE = 800;
// The start of the channel's message (its first 799 characters), for the
// callers that read or write a message there directly.
extern char errorMessageBuffer[ERROR_MESSAGE_BUFFER_SIZE];
extern int errorLogFirstWrite;
// The top object registered in the current run context (null: none).
inline constexpr ContextRegistration<TopObject, &RunContext::topObject> theTopObject{};

// Formats the channel's message, whole at any length (errorMessageBuffer
// gets its first 799 characters): the message of a caller that shows more (a
// dump of its data) between the message and exitWithError, or that keeps the
// message for a stop of its own.
void setErrorMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A warning or information: formats the message as setErrorMessage does,
// then logMessage.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The channel's message as it stands, whole: the one formatted last by the
// channel, or the text of errorMessageBuffer when a caller wrote the buffer
// itself after it. exitWithError, logMessage and the stops show and log it.
std::string currentErrorMessage();
// A value read that lies outside the values it can mean (a share above 1, a
// negative price): one warning naming the file, the value's label (what the
// value is, with its record), the value as read (the shortest text that
// reads back to it, not rounded) and its meaningful range. The run goes on
// with the value as read.
void warnOutsideMeaning(const std::string& file, const std::string& label, double value, const char* range);

// How a stop shows its message and how the run ends after it. The first
// three end with the exit listing, the end of the registered top object and
// status 1; the next three with status 1 and nothing more; Completed with
// status 0 and nothing more.
enum class Stop {
    Logged,         // standard error and the error log, then the exit listing
    Listed,         // standard output, then the exit listing
    KeyThenListed,  // standard output, a key wait, then the exit listing
    AtOnce,         // standard output, then the end without the exit listing
    KeyThenAtOnce,  // standard output, a key wait, then the end without the listing
    StderrAtOnce,   // standard error, then the end without the listing
    Completed,      // standard output, then the early, regular end (status 0)
};

// Whether a stop of this kind ends the run with the exit listing and the end
// of the registered top object.
constexpr bool endsWithListing(Stop how) {
    return how == Stop::Logged || how == Stop::Listed || how == Stop::KeyThenListed;
}

// Ends the run with the formatted message (Stop::Logged).
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Ends the run with the formatted message shown as `how` says. The message is
// printed as formatted (no line end added) and is also left as the channel's
// message, and the stop carries it.
[[noreturn]] void fail(Stop how, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The system's reason for errorNumber (by default errno as it stands: take
// it right after the call that failed) as a line of its own; empty for 0.
std::string systemReasonLine(int errorNumber);
std::string systemReasonLine();
// Ends the run as fail(format, ...) does after a file could not be opened:
// the message, then on its own line the system's reason (errno as it stands
// at the call, so call it right after the open; no line when errno is 0).
[[noreturn]] void failOpening(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the run as `how` says after what the caller has shown already (a
// message followed by a dump of the data it concerns).
[[noreturn]] void fail(Stop how);

// Ends the run with a message that is shown on standard output (as `how`
// says: with or without a key wait first) and also entered in the error log,
// so that a batch run finds in the log why it stopped: the stops of checks
// that can fire anywhere in a run, such as a matrix access outside the matrix.
// `screenOnly` follows the message on the screen and is not logged (the
// prompt before a key wait).
[[noreturn]] void failOnScreenAndLogged(Stop how, const std::string& message, const std::string& screenOnly = {});

// Whether a stop shown on the screen only is entered in the error log when
// no input file is being read (during the reading of one it always is):
// from the moment the command line has named the log's place on, so that a
// batch run finds every stop in its log; not before it (a run without
// arguments writes nothing), nor when that place belongs to another run.
void setScreenStopsLogged(bool logged);

// The channel's message (currentErrorMessage) to standard error and the
// error log, then the stop that leads to the exit listing.
[[noreturn]] void exitWithError();
void writeErrorFile(const char* message);
void logMessage();
// Stops the run; where it is caught, the exit listing (names and directories
// of the run, taken now), the end of the registered top object and status 1
// follow.
[[noreturn]] void exitProgram();
// Check after one formatted read: counts the values read, and a failed or
// premature read ends the run naming the value and its position. Readers
// restart the count at the start of a file.
void checkScanResult(int result, const char* name);
// The scan check's message for a failed read (result 0 or -1) of the value
// `name` as the channel's message, with the count of values read so far and,
// for result 0, the reader helpers' note on why the value was refused (see
// setScanFailureNote). Readers with a stop of their own use it.
void formatScanFailure(int result, const char* name);
// Note of the reader helpers on a read they refused although text was there
// (a number that is not finite, a whole number written with a fraction or an
// exponent, a file with Windows line ends or a byte-order mark): one or more
// lines added to the next scan failure's message. A successful read clears it.
void setScanFailureNote(const std::string& note);
const std::string& getScanFailureNote();
// Where the read that failed stood, for the line of the scan check's message
// that names the file, the line and the value's text: the reader helpers
// note it when they refuse a read (nothing is noted for a read that
// succeeds). `start` is a position of the file at or before the white space
// that precedes the refused value (at the end of the file for a read that
// found none). A reader that refuses a value it has read already (one
// outside the range it can take) notes the file and how many values back
// from the read position that value stands (1: the value just read).
// Without a note the scan check takes the read position of the input file
// opened last.
void noteRefusedRead(std::FILE* file, long start);
// The start of a read of the reader helpers: no note and no place of a
// refused read stand from an earlier one.
void clearScanFailure();
void noteRefusedValueRead(std::FILE* file, long valuesBack);
int getNumVarsRead();
void setNumVarsRead(int count);

// Waits for one character on standard input and returns it (EOF at the end
// of input, which counts as "go on", so a closed or empty input never
// blocks). Every key wait uses it.
int waitForKey();

// A stop of the run, carrying its kind. What the stop shows at its cause
// (the message on the screen, the error-log entry) is written before it is
// thrown, so that nothing run while the stack unwinds comes first; the rest
// of the end (endAfterStop) follows where it is caught, once, in main.
class FatalError : public std::runtime_error {
public:
    FatalError(const std::string& message, Stop kind, std::string exitListing = {});

    // The kind of the stop (exitProgram's, also at the end of exitWithError:
    // Listed); it says how the run ends.
    Stop kind() const { return stopKind; }
    // The exit status of the process.
    int status() const { return stopKind == Stop::Completed ? 0 : 1; }
    // The exit listing (names and directories of the run as they stood at
    // the stop); empty for the stops without one.
    const std::string& exitListing() const { return listing; }

private:
    Stop stopKind;
    std::string listing;
};

// Stops the run for status 0 after flushing every output: the early, regular
// ends (help and version texts, a stop the user asked for).
[[noreturn]] void endRunSuccessfully();

// The rest of a stop after it was caught: for a stop that ends with the
// listing, the exit listing, then the registered top object unregistered and
// ended (endAfterFatalStop; a stop raised while it ends is finished in its
// turn, and does not end it a second time); then every output flushed and
// the error log closed. Returns the exit status.
int endAfterStop(const FatalError& stop);

// True while a stop unwinds the stack. The destructors run on the way leave
// out their debugging traces: the run ends at the stop, and its screen shows
// the message and then the exit listing, with nothing in between.
bool stopUnwinding();

// Finishes a stop where the stack cannot unwind (a destructor: a written
// file whose checked close fails): endAfterStop, then the process ends with
// its status.
[[noreturn]] void endRunInPlace(const FatalError& stop);

// Runs body and returns its result. An exception that escapes it (a fault of
// the program, not one of its stops) becomes a fatal error naming it, so that
// none leaves the program unreported. A FatalError passes through unchanged.
int runReportingFaults(const std::function<int()>& body);

// Puts the channel back to its state at program start: no log written yet
// (the next entry starts a new file), an empty buffer, no input file
// registered, the scan count at 0. For tests, which run
// many runs in one process.
void resetErrorChannel();
// Closes the error log at the end of the run (the next entry would open it
// again); a close that fails is reported with "Error when writing" and the
// log's path on standard output. It calls logLostScreenOutput first.
void closeErrorLog();
// When a write to standard output or standard error failed during the run
// (the screen is a pipe that was closed), one warning says that the screen
// output was lost; the run's status is not changed by it.
void logLostScreenOutput();

// A fatal entry of the error log as it would be written now, for a writer
// that cannot format or open files through the C library (the end of the run
// at once from a second signal): the log's path (empty: the run has no log
// yet), whether the entry starts the file (it is emptied first and `head`
// holds the log's heading), the period it carries, and the bytes before and
// after the message. Nothing is written. False when the entry cannot be made
// (no memory left); bad_alloc may also come out of it.
struct PreparedLogEntry {
    std::string path;
    bool startsLog = false;
    int period = 0;
    std::string head;
    std::string tail;
};
bool prepareFatalLogEntry(PreparedLogEntry& entry);
// Whether a prepared entry is still the one prepareFatalLogEntry would make
// now (the log's path, its start and the period as they were).
bool fatalLogEntryCurrent(const PreparedLogEntry& entry);

// Source of the model period written with each error-log entry. The
// calendar's module installs it, so that the channel does not depend on the
// calendar; without one (no calendar in the program) entries show period 0,
// the period of a calendar that has not moved.
using ErrorLogPeriodSource = int (*)();
void setErrorLogPeriodSource(ErrorLogPeriodSource source);

// Called when a fatal entry written now may come out otherwise than before:
// the log started, an entry written (the period may have moved), the channel
// reset, a key wait begun. The handling of stop signals installs it, so that
// the entry of an end at once is made anew (prepareFatalLogEntry).
using LogEntryChangeHook = void (*)();
void setLogEntryChangeHook(LogEntryChangeHook hook);
