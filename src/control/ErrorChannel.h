// The one channel for warnings and fatal errors: callers format their message
// into errorMessageBuffer, then call logMessage (run goes on) or
// exitWithError (run ends with status 1).
#pragma once
#include <cstddef>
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
void checkScanResult(int result, const char* name);
void setNumVarsRead(int count);

// Hook that ends the registered top object in place; set by the top object's
// module so that the error channel does not depend on it.
using TopObjectEnder = void (*)(tevra*);
void setTopObjectEnder(TopObjectEnder ender);
