// The one channel for warnings and fatal errors. A fatal error is one call of
// fail(format, ...): the message goes to standard error and the error log,
// and the run ends with status 1 after the exit listing. Messages that the
// run shows on screen only keep their channel through fail(Stop, ...).
// Warnings are formatted into errorMessageBuffer (setErrorMessage) and
// logged with logMessage; the run goes on.
#pragma once
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

#include "base/RunContext.h"

class tevra;

constexpr std::size_t ERROR_MESSAGE_BUFFER_SIZE = 800;
extern char errorMessageBuffer[ERROR_MESSAGE_BUFFER_SIZE];
extern int errorLogFirstWrite;
// The top object registered in the current run context (null: none).
inline constexpr ContextRegistration<tevra, &RunContext::topObject> theTopObject{};

// Bounded formatting into errorMessageBuffer (cut to 799 characters).
void setErrorMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// How a fatal message is shown and how the run ends after it. Every way ends
// through the fatal-exit handler (see setFatalExitHandler) with status 1.
enum class Stop {
    Logged,         // standard error and the error log, then the exit listing
    Listed,         // standard output, then the exit listing
    KeyThenListed,  // standard output, a key wait, then the exit listing
    AtOnce,         // standard output, then the end without the exit listing
    KeyThenAtOnce,  // standard output, a key wait, then the end without the listing
    StderrAtOnce,   // standard error, then the end without the listing
};

// Ends the run with the formatted message (Stop::Logged).
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Ends the run with the formatted message shown as `how` says. The message is
// printed as formatted (no line end added) and is also left in
// errorMessageBuffer (cut to its size) for the fatal-exit handler.
[[noreturn]] void fail(Stop how, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Ends the run as `how` says after what the caller has shown already (a
// message followed by a dump of the data it concerns).
[[noreturn]] void fail(Stop how);

// The message already in errorMessageBuffer to standard error and the error
// log, then the exit listing.
[[noreturn]] void exitWithError();
void writeErrorFile(const char* message);
void logMessage();
// The exit listing (names and directories of the run), the end of the
// registered top object, then the end of the run.
[[noreturn]] void exitProgram();
// Check after one formatted read: counts the values read, and a failed or
// premature read ends the run naming the value and its position. Readers
// restart the count at the start of a file.
void checkScanResult(int result, const char* name);
// The scan check's message for a failed read (result 0 or -1) of the value
// `name` into errorMessageBuffer, with the count of values read so far and,
// for result 0, the reader helpers' note on why the value was refused (see
// setScanFailureNote). Readers with a stop of their own use it.
void formatScanFailure(int result, const char* name);
// Note of the reader helpers on a read they refused although text was there
// (a number that is not finite, a whole number written with a fraction or an
// exponent, a file with Windows line ends or a byte-order mark): one or more
// lines added to the next scan failure's message. A successful read clears it.
void setScanFailureNote(const std::string& note);
const std::string& getScanFailureNote();
int getNumVarsRead();
void setNumVarsRead(int count);

// Waits for one character on standard input and returns it (EOF at the end
// of input, which counts as "go on", so a closed or empty input never
// blocks). Every key wait uses it.
int waitForKey();

// Ends the process with status 0 after flushing every output: the early,
// regular ends (help and version texts, a stop the user asked for).
[[noreturn]] void endRunSuccessfully();

// The final step of every fatal path. By default it ends the process with
// status 1. Tests may install a handler that throws (for example
// throwFatalError) to examine fatal paths in-process; a handler that returns
// is followed by the normal process end. Returns the previous handler.
using FatalExitHandler = void (*)();
FatalExitHandler setFatalExitHandler(FatalExitHandler handler);

// Thrown by throwFatalError; carries the text of errorMessageBuffer.
class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
[[noreturn]] void throwFatalError();

// Runs body and returns its result. An exception that escapes it (a fault of
// the program, not one of its fatal errors) ends the run through the fatal
// exit with a message naming it, so that none leaves the program unreported.
// A FatalError of a test's fatal-exit handler passes through unchanged.
int runReportingFaults(const std::function<int()>& body);

// Hook that ends the registered top object in place; set by the top object's
// module so that the error channel does not depend on it.
using TopObjectEnder = void (*)(tevra*);
void setTopObjectEnder(TopObjectEnder ender);

// Source of the model period written with each error-log entry. The
// calendar's module installs it, so that the channel does not depend on the
// calendar; without one (no calendar in the program) entries show period 0,
// the period of a calendar that has not moved.
using ErrorLogPeriodSource = int (*)();
void setErrorLogPeriodSource(ErrorLogPeriodSource source);
