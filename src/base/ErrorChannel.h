// The one channel for warnings and fatal errors: callers format their message
// into errorMessageBuffer, then call logMessage (run goes on) or
// exitWithError (run ends with status 1).
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

class tevra;

constexpr std::size_t ERROR_MESSAGE_BUFFER_SIZE = 800;
extern char errorMessageBuffer[ERROR_MESSAGE_BUFFER_SIZE];
extern int errorLogFirstWrite;
extern tevra* theTopObject;

// Bounded formatting into errorMessageBuffer (cut to 799 characters).
void setErrorMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

[[noreturn]] void exitWithError();
void writeErrorFile(const char* message);
void logMessage();
[[noreturn]] void exitProgram();
// Check after one formatted read: counts the values read, and a failed or
// premature read ends the run naming the value and its position. Readers
// restart the count at the start of a file.
void checkScanResult(int result, const char* name);
int getNumVarsRead();
void setNumVarsRead(int count);

// Waits for one character on standard input; end of input counts as "go on",
// so a closed or empty input never blocks. Every key wait uses it.
void waitForKey();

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
