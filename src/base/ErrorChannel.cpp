#include "base/ErrorChannel.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include <sys/stat.h>

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/InputPlace.h"
#include "base/NumberText.h"
#include "base/RunNames.h"

char errorMessageBuffer[ERROR_MESSAGE_BUFFER_SIZE] = {};
int errorLogFirstWrite = 1;

// The scan check's state, kept in the run context: the values read since
// the reader last restarted the count, and why the reader helpers refused
// the last value (empty: no reason known).
struct InputScanState {
    int valuesRead = 0;
    std::string failureNote;
    // The read the reader helpers refused last (no file: none noted): the
    // position at or before the refused value, or, with valuesBack above 0,
    // the read position after it and how many values back it stands.
    std::FILE* refusedFile = nullptr;
    long refusedAt = -1;
    long valuesBack = 0;
};

// How the run's stops are logged, kept in the run context.
struct StopLogging {
    bool screenStopsLogged = false;
};

namespace {
ErrorLogPeriodSource errorLogPeriodSource = nullptr;
LogEntryChangeHook logEntryChangeHook = nullptr;
void logEntryChanged() {
    if (logEntryChangeHook != nullptr) logEntryChangeHook();
}
InputScanState& scan() { return currentRunContext().inputScan.made(); }

// What a stop has shown when it comes to its end: the caller's own reason on
// the screen, the channel's message on the screen, or its entry in the log.
enum class StopShown { ReasonOnScreen, MessageOnScreen, Logged };

// Input files open for reading, in the order they were opened. They are the
// process's open files: a file's closer takes it off wherever it is closed,
// also after the run that opened it ended.
std::vector<std::pair<std::FILE*, std::string>> openInputFiles;
// The loss of the screen output is in the log already. The screen is the
// process's, and the loss is found when the log closes, after the run's
// context went.
bool screenLossLogged = false;

// The channel's message as formatted, of any length; errorMessageBuffer
// holds its first characters for the callers that read or write the buffer
// itself. Both stand for the whole process, as the buffer does: a stop
// before the run's context is made, or after it went, has its message too.
std::string wholeMessage;

// Whether a stop shown on the screen only is logged also outside the reading
// of a file: a property of the run, set once its command line names the
// log's place (setScreenStopsLogged); without a run context, not.
bool screenStopsLogged() {
    const RunContext* const context = findCurrentRunContext();
    const StopLogging* const logging = context != nullptr ? context->stopLogging.get() : nullptr;
    return logging != nullptr && logging->screenStopsLogged;
}

void storeMessage(std::string text) {
    std::snprintf(errorMessageBuffer, sizeof errorMessageBuffer, "%s", text.c_str());
    wholeMessage = std::move(text);
}

void storeMessageV(const char* format, va_list args) { storeMessage(formatTextV(format, args)); }

// The file being read when the run stops (the one opened last of those
// still open) and the number of values the scan check counted in it.
std::string readingContext() {
    if (openInputFiles.empty()) return {};
    return formatText("The stop came while reading %s (values read so far: %d).", openInputFiles.back().second.c_str(),
                      scan().valuesRead);
}

const char* const kDashes50 = "--------------------------------------------------";
const char* const kDashes73 = "-------------------------------------------------------------------------";

// The error log stays open for the run; each entry is flushed, so nothing is
// lost if the process dies. The first entry (again after errorLogFirstWrite
// is set back to 1) starts a new file. Before each entry one status call
// checks that the open file is still the one under the current name (output
// directory and scenario name may change, the file may be removed or
// replaced from outside); if not, the entry goes to the file of that name,
// appended as before.
FileHandle errorLog;
std::string errorLogOpenPath;
dev_t errorLogDevice = 0;
ino_t errorLogInode = 0;

// The log of the run's output directory and scenario stub. A stop during the
// set-up ends the run's context with the top object, before the log is
// closed: the entries that follow (the lost screen) go to the log written
// last, and there is none when no entry was written.
std::string errorLogPath() {
    if (findCurrentRunContext() == nullptr) return errorLogFirstWrite == 1 ? std::string() : errorLogOpenPath;
    return std::string(getOUTDIR()) + "/" + getSimulationName() + ".err";
}

// The period an entry carries: the calendar's while the run's context stands,
// afterwards that of the entry before.
int lastEntryPeriod = 0;
int entryPeriod() {
    if (findCurrentRunContext() != nullptr && errorLogPeriodSource != nullptr) lastEntryPeriod = errorLogPeriodSource();
    return lastEntryPeriod;
}

bool isOpenErrorLog(const std::string& path) {
    if (!errorLog || path != errorLogOpenPath) return false;
    struct stat onDisk {};
    return ::stat(path.c_str(), &onDisk) == 0 && onDisk.st_dev == errorLogDevice && onDisk.st_ino == errorLogInode;
}

// Lets the open log go; a close that fails (what was written may not have
// reached the disk) is reported like a log that cannot be opened.
void releaseErrorLog() {
    if (!errorLog) return;
    if (std::fclose(errorLog.release()) != 0) std::printf("Error when writing %s\n", errorLogOpenPath.c_str());
}

// The open log for the current path, or nullptr when it cannot be opened.
FILE* openErrorLog() {
    const std::string path = errorLogPath();
    if (path.empty()) return nullptr;
    if (errorLogFirstWrite == 1 || !isOpenErrorLog(path)) {
        releaseErrorLog();
        errorLog.reset(std::fopen(path.c_str(), errorLogFirstWrite == 1 ? "w" : "a"));
        errorLogOpenPath = path;
        struct stat opened {};
        if (errorLog && ::fstat(::fileno(errorLog.get()), &opened) == 0) {
            errorLogDevice = opened.st_dev;
            errorLogInode = opened.st_ino;
        }
    }
    return errorLog.get();
}

enum class EntryWritten { Yes, NotOpened, Failed };

// The log's heading, at the start of its file.
void writeLogHeading(FILE* f) {
    std::fprintf(f, "%s\n", kDashes50);
    std::fprintf(f, "Veldmark University %d\n", 160224);
    std::fprintf(f, "TEVRA version %d.%d.%d.%d\n\n", 3, 3, 362, 0);
    std::fprintf(f, "Simulation:\t%s\t%s\n\n", getINDIR(), getOUTDIR());
}

// The start of an entry: the log's heading when the entry starts the file,
// then the period. Written straight to the file, so that an entry needs no
// memory of its own (the stop for lack of memory is logged as well).
void writeEntryHead(FILE* f) {
    if (errorLogFirstWrite == 1) writeLogHeading(f);
    std::fprintf(f, "Period:%d\n\n", entryPeriod());
}

// The end of a fatal entry, after its message.
void writeFatalEntryTail(FILE* f) { std::fprintf(f, "Exit program\n\n%s\n", kDashes50); }

// What `write` writes, into `text`; false when the memory stream cannot be
// made.
bool writtenText(void (*write)(FILE*), std::string& text) {
    char* data = nullptr;
    std::size_t size = 0;
    FILE* f = ::open_memstream(&data, &size);
    if (f == nullptr) return false;
    write(f);
    const bool closed = std::fclose(f) == 0;
    const std::unique_ptr<char, decltype(&std::free)> owned(data, &std::free);
    if (!closed || data == nullptr) return false;
    text.assign(data, size);
    return true;
}

// Writes one entry. An entry whose write fails (a full device, an I/O error)
// is reported on the screen like a log that cannot be opened, and the log is
// let go: the next entry opens it again.
EntryWritten writeEntry(const char* message, bool fatal) {
    FILE* f = openErrorLog();
    if (f == nullptr) return EntryWritten::NotOpened;
    if (errorLogFirstWrite == 1) {
        // The heading reaches the file before an end at once by a signal
        // may append to it; from then on that end appends.
        writeLogHeading(f);
        errorLogFirstWrite = 0;
        std::fflush(f);
        logEntryChanged();
    }
    writeEntryHead(f);
    std::fprintf(f, "%s\n", message);
    if (fatal) writeFatalEntryTail(f);
    const bool written = std::fflush(f) == 0 && std::ferror(f) == 0;
    logEntryChanged();  // the period may have moved since the last entry
    if (written) return EntryWritten::Yes;
    std::printf("Error when writing %s\n", errorLogOpenPath.c_str());
    errorLog.reset();  // the failure is reported already
    return EntryWritten::Failed;
}

}  // namespace

bool prepareFatalLogEntry(PreparedLogEntry& entry) {
    entry.path = errorLogPath();
    entry.startsLog = errorLogFirstWrite == 1;
    entry.period = entryPeriod();
    entry.head.clear();
    if (!entry.path.empty() && !writtenText(writeEntryHead, entry.head)) return false;
    return !entry.tail.empty() || writtenText(writeFatalEntryTail, entry.tail);
}

namespace {
// Whether the log's path (errorLogPath) is `path`, without making it: this
// check comes before every solve.
bool isErrorLogPath(const std::string& path) {
    if (findCurrentRunContext() == nullptr) return path == errorLogPath();
    const std::string_view outdir = getOUTDIR();
    const std::string_view stub = getSimulationName();
    const std::string_view rest(path);
    return rest.size() == outdir.size() + stub.size() + 5 && rest.substr(0, outdir.size()) == outdir &&
           rest[outdir.size()] == '/' && rest.substr(outdir.size() + 1, stub.size()) == stub &&
           rest.substr(outdir.size() + 1 + stub.size()) == ".err";
}
}  // namespace

bool fatalLogEntryCurrent(const PreparedLogEntry& entry) {
    return entry.startsLog == (errorLogFirstWrite == 1) && entry.period == entryPeriod() && isErrorLogPath(entry.path);
}

namespace {
// A stop shown on the screen only (not through exitWithError) gets a fatal
// entry in the log during the reading of an input file, and otherwise once
// the log's place is known: its message when it was formatted by the channel
// (else a note that the reason is on the screen), and the file being read
// and the position.
void logScreenOnlyStop(StopShown shown) {
    if (shown == StopShown::Logged) return;
    const std::string context = readingContext();
    if (context.empty() && !screenStopsLogged()) return;
    std::string text =
        shown == StopShown::MessageOnScreen ? currentErrorMessage() : "The reason for the stop is shown on the screen.";
    if (text.empty() || text.back() != '\n') text += '\n';
    writeEntry((text + context).c_str(), true);
}

// Stops the run for status 1 without the listing (how: one of the AtOnce
// kinds).
[[noreturn]] void endAtOnce(Stop how, StopShown shown) {
    logScreenOnlyStop(shown);
    std::fflush(nullptr);
    throw FatalError(currentErrorMessage(), how);
}

// The exit listing: the names and directories of the run. Without settings
// (they went with a top object whose construction failed) there are no
// names to list, and a stop for lack of memory may find none to build the
// listing with: the stop then goes on without it.
std::string exitListing() {
    if (findCurrentRunContext() == nullptr) return {};
    try {
        std::string text = formatText("EXITING ...\n%s\n", kDashes73);
        text += formatText("SimName:  %s\n", getSimulationName());
        text += formatText("INDIR():  %s true: %d\n", getINDIR(), std::strcmp(getINDIR(), ".") == 0 ? 0 : 1);
        text += formatText("OUTDIR(): %s true: %d\n", getOUTDIR(), std::strcmp(getOUTDIR(), ".") == 0 ? 0 : 1);
        text += formatText("XMLDIR(): %s\n", getXMLDIR());
        text += formatText("%s\n", kDashes73);
        return text;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// The stop that leads to the exit listing.
[[noreturn]] void exitProgramAfter(StopShown shown) {
    logScreenOnlyStop(shown);
    std::fflush(nullptr);
    throw FatalError(currentErrorMessage(), Stop::Listed, exitListing());
}

// Ends the run as `how` says, after what the stop has shown.
[[noreturn]] void stopAs(Stop how, StopShown shown) {
    switch (how) {
        case Stop::Logged: exitWithError();
        case Stop::Listed: exitProgramAfter(shown);
        case Stop::KeyThenListed: waitForKey(); exitProgramAfter(shown);
        case Stop::KeyThenAtOnce: waitForKey(); endAtOnce(how, shown);
        case Stop::AtOnce:
        case Stop::StderrAtOnce: endAtOnce(how, shown);
        case Stop::Completed: endRunSuccessfully();
    }
    endAtOnce(Stop::AtOnce, shown);
}
}  // namespace

void fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    storeMessageV(format, args);
    va_end(args);
    exitWithError();
}

std::string systemReasonLine(int errorNumber) {
    return errorNumber != 0 ? std::string(std::strerror(errorNumber)) + "\n" : std::string();
}

std::string systemReasonLine() { return systemReasonLine(errno); }

void failOpening(const char* format, ...) {
    const std::string reason = systemReasonLine();
    va_list args;
    va_start(args, format);
    std::string text = formatTextV(format, args);
    va_end(args);
    if (!reason.empty() && !text.empty() && text.back() != '\n') text += '\n';
    fail("%s", (text + reason).c_str());
}

void fail(Stop how) { stopAs(how, StopShown::ReasonOnScreen); }

void fail(Stop how, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatTextV(format, args);
    va_end(args);
    storeMessage(text);
    if (how == Stop::Logged) exitWithError();
    if (how == Stop::StderrAtOnce) {
        std::fflush(stdout);
        std::fputs(text.c_str(), stderr);
    } else {
        std::fputs(text.c_str(), stdout);
    }
    stopAs(how, StopShown::MessageOnScreen);
}

void failOnScreenAndLogged(Stop how, const std::string& message, const std::string& screenOnly) {
    storeMessage(message);
    std::fputs(message.c_str(), stdout);
    std::fputs(screenOnly.c_str(), stdout);
    std::fflush(stdout);
    std::string entry = message;
    if (entry.empty() || entry.back() != '\n') entry += '\n';
    entry += readingContext();
    writeEntry(entry.c_str(), true);
    stopAs(how, StopShown::Logged);
}

void setErrorMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    storeMessageV(format, args);
    va_end(args);
}

void warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    storeMessageV(format, args);
    va_end(args);
    logMessage();
}

std::string currentErrorMessage() {
    // A caller that wrote the buffer itself replaced the message.
    if (std::strncmp(errorMessageBuffer, wholeMessage.c_str(), sizeof errorMessageBuffer - 1) != 0)
        return errorMessageBuffer;
    return wholeMessage;
}

void warnOutsideMeaning(const std::string& file, const std::string& label, double value, const char* range) {
    warn("Warning: %s in %s is %s, outside its meaningful range %s; the run uses it as read\n", label.c_str(),
         file.c_str(), shortestText(value).c_str(), range);
}

void setErrorLogPeriodSource(ErrorLogPeriodSource source) { errorLogPeriodSource = source; }

void setLogEntryChangeHook(LogEntryChangeHook hook) { logEntryChangeHook = hook; }

void closeErrorLog() {
    logLostScreenOutput();
    releaseErrorLog();
}

void logLostScreenOutput() {
    // A write to the screen that failed (a closed pipe, a terminal gone)
    // leaves the stream's error flag set; the run went on without it.
    std::fflush(stdout);
    const bool lostOut = std::ferror(stdout) != 0;
    const bool lostErr = std::ferror(stderr) != 0;
    if (screenLossLogged || (!lostOut && !lostErr)) return;
    // Without a log to write to (a stop before the first entry, once the
    // run's context is gone) the loss is reported nowhere.
    if (errorLogPath().empty()) return;
    screenLossLogged = true;
    warn(
        "Warning: The screen output was lost from some point on: %s could not be written. The result files and "
        "this log do not depend on it.\n",
        lostOut && lostErr ? "standard output and standard error" : (lostOut ? "standard output" : "standard error"));
}

void setScreenStopsLogged(bool logged) { currentRunContext().stopLogging.made().screenStopsLogged = logged; }

void resetErrorChannel() {
    if (RunContext* const context = findCurrentRunContext(); context != nullptr) context->stopLogging.reset();
    errorMessageBuffer[0] = '\0';
    wholeMessage.clear();
    errorLogFirstWrite = 1;
    errorLog.reset();
    errorLogOpenPath.clear();
    openInputFiles.clear();
    scan() = InputScanState{};
    screenLossLogged = false;
    lastEntryPeriod = 0;
    logEntryChanged();
}

bool stopUnwinding() { return std::uncaught_exceptions() > 0; }

FatalError::FatalError(const std::string& message, Stop kind, std::string exitListing)
    : std::runtime_error(message), stopKind(kind), listing(std::move(exitListing)) {}

int endAfterStop(const FatalError& stop) {
    if (endsWithListing(stop.kind())) {
        std::fputs(stop.exitListing().c_str(), stdout);
        if (TopObject* const top = theTopObject; top != nullptr) {
            theTopObject = nullptr;  // a stop while it ends must not end it twice
            try {
                top->endAfterFatalStop();
            } catch (const FatalError& again) {
                return endAfterStop(again);
            }
        }
    }
    std::fflush(nullptr);
    closeErrorLog();
    return stop.status();
}

int runReportingFaults(const std::function<int()>& body) {
    try {
        return body();
    } catch (const FatalError&) {
        throw;
    } catch (const std::bad_alloc&) {
        fail("Error: Not enough memory to continue the run\n");
    } catch (const std::exception& e) {
        fail("Error: the run stopped on an internal fault: %s\n", e.what());
    } catch (...) {
        fail("Error: the run stopped on an internal fault\n");
    }
}

void endRunInPlace(const FatalError& stop) { std::exit(endAfterStop(stop)); }

int waitForKey() {
    std::fflush(stdout);
    logEntryChanged();  // a pause may last: a second signal's entry carries the period as it stands
    return std::getchar();
}

void endRunSuccessfully() {
    std::fflush(nullptr);
    throw FatalError("", Stop::Completed);
}

void writeErrorFile(const char* message) { writeEntry(message, true); }

void exitWithError() {
    const std::string message = currentErrorMessage();
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message.c_str());
    // The file being read, unless the message names it already.
    if (!openInputFiles.empty() && message.find(openInputFiles.back().second) == std::string::npos)
        writeEntry(readingContext().c_str(), false);
    writeErrorFile(message.c_str());
    exitProgramAfter(StopShown::Logged);
}

void logMessage() {
    const std::string message = currentErrorMessage();
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message.c_str());
    if (writeEntry(message.c_str(), false) == EntryWritten::NotOpened) {
        std::printf("Error when writing %s\n", errorLogPath().c_str());
    }
}

void exitProgram() { exitProgramAfter(StopShown::ReasonOnScreen); }

int getNumVarsRead() { return scan().valuesRead; }

void setNumVarsRead(int count) { scan().valuesRead = count; }

void setScanFailureNote(const std::string& note) { scan().failureNote = note; }

const std::string& getScanFailureNote() { return scan().failureNote; }

void noteRefusedRead(std::FILE* file, long start) {
    InputScanState& s = scan();
    s.refusedFile = file;
    s.refusedAt = start;
    s.valuesBack = 0;
}

void clearScanFailure() {
    InputScanState& s = scan();
    s.failureNote.clear();
    s.refusedFile = nullptr;
}

void noteRefusedValueRead(std::FILE* file, long valuesBack) {
    InputScanState& s = scan();
    s.refusedFile = file;
    s.refusedAt = file != nullptr ? std::ftell(file) : -1;
    s.valuesBack = valuesBack > 0 ? valuesBack : 1;
}

namespace {

// The line after the scan check's message that says where the read failed:
// the file, the line and the text of the value (the end of the file when
// there is none).
std::string refusedReadLine() {
    InputScanState& s = scan();
    std::FILE* file = s.refusedFile;
    long at = s.refusedAt;
    long valuesBack = s.valuesBack;
    s.refusedFile = nullptr;
    // A note for a file that is no longer open for reading says nothing.
    if (file != nullptr && inputFileName(file).empty()) file = nullptr;
    if (file == nullptr) {
        if (openInputFiles.empty()) return {};
        file = openInputFiles.back().first;
        at = std::ftell(file);
        valuesBack = 0;
    }
    const std::optional<ValuePlace> place = locateValue(file, at, valuesBack);
    if (!place) return {};
    return readFailedLine(inputFileName(file), place->line, place->text);
}

}  // namespace

std::string placeOfRefusedRead() { return refusedReadLine(); }

void formatScanFailure(int result, const char* name) {
    const std::string where = refusedReadLine();
    if (result == -1) {
        setErrorMessage(
            "\nError[%d] when scanning input file\nCheck input variable[%d]\nError when reading: "
            "%s\nBecause it reaches EOF.\n%s",
            result, scan().valuesRead, name, where.c_str());
    } else {
        setErrorMessage("\nError[%d] when scanning input file\nCheck input variable[%d]\nError when reading: %s\n%s%s",
                        result, scan().valuesRead, name, scan().failureNote.c_str(), where.c_str());
    }
    scan().failureNote.clear();
}

void checkScanResult(int result, const char* name) {
    if (result > 0) {
        InputScanState& s = scan();
        s.valuesRead += result;
        s.failureNote.clear();
        s.refusedFile = nullptr;
        return;
    }
    if (result == -1 || result == 0) {
        formatScanFailure(result, name);
        exitWithError();
    }
}

void registerInputFile(std::FILE* file, const std::string& path) {
    if (file == nullptr) return;
    unregisterInputFile(file);
    openInputFiles.emplace_back(file, path);
}

void unregisterInputFile(std::FILE* file) {
    if (findCurrentRunContext() != nullptr && scan().refusedFile == file) scan().refusedFile = nullptr;
    for (auto it = openInputFiles.rbegin(); it != openInputFiles.rend(); ++it) {
        if (it->first == file) {
            openInputFiles.erase(std::next(it).base());
            return;
        }
    }
}

std::string inputFileName(std::FILE* file) {
    for (auto it = openInputFiles.rbegin(); it != openInputFiles.rend(); ++it)
        if (it->first == file) return it->second;
    return {};
}
