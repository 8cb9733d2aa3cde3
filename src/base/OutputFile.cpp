#include "base/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/ResultTable.h"
#include "base/RunContext.h"
#include "base/WrittenRecord.h"

// The result tables of the run: those its writers extend (openRunTable)
// once started, and the lines each table written so far holds, so that a
// table opened again for appending goes on counting its lines.
struct StartedRunTables {
    std::set<std::string> paths;
    std::map<std::string, long> lines;
};

namespace {
// The descriptor under a file opened by openWrittenFile, the reason of its
// first failed write and, for a result table, the check of its numbers.
struct WriteTarget {
    int fd = -1;
    int firstError = 0;
    const std::FILE* file = nullptr;
    std::unique_ptr<NonFiniteScan> scan;
};

using WriteTargets = std::unordered_map<const std::FILE*, std::unique_ptr<WriteTarget>>;

// The targets of the open written files by their C file; an entry goes when
// its file is closed, checked or not. The table owns them for as long as the
// process lives: a stop that ends the process where it stands (a failed
// close in a destructor) leaves the files of the frames below open, and the
// C library writes out their last buffers at the very end, after the
// program's static objects are gone, so the table is never destroyed.
WriteTargets& writeTargets() {
    union Lasting {
        WriteTargets targets;
        Lasting() : targets() {}
        ~Lasting() {}
    };
    static Lasting lasting;
    return lasting.targets;
}

ssize_t writeToTarget(void* cookie, const char* data, std::size_t size) {
    auto* target = static_cast<WriteTarget*>(cookie);
    if (target->scan) target->scan->feed(data, size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(target->fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (target->firstError == 0) target->firstError = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int seekTarget(void* cookie, off64_t* offset, int whence) {
    const off64_t at = ::lseek64(static_cast<WriteTarget*>(cookie)->fd, *offset, whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
}

int closeTarget(void* cookie) {
    // The target goes with its C file.
    const auto* target = static_cast<WriteTarget*>(cookie);
    const int result = ::close(target->fd);
    const std::FILE* const file = target->file;
    writeTargets().erase(file);
    return result;
}

// The reason of the first failed write of a file opened by openWrittenFile
// (0: none failed, or another file).
int firstWriteError(const std::FILE* file) {
    const auto it = writeTargets().find(file);
    return it != writeTargets().end() ? it->second->firstError : 0;
}

// The reason of a failure seen only through the file's error state: the
// first failed write's when it is known, else the last system error when
// there is one, else a plain input/output error.
int reasonOrIoError() { return errno != 0 ? errno : EIO; }

// The lines of a result table written so far in this run (0: none, or no
// run).
long linesWritten(const std::string& path) {
    const RunContext* context = findCurrentRunContext();
    const StartedRunTables* tables = context != nullptr ? context->runTables.get() : nullptr;
    if (tables == nullptr) return 0;
    const auto it = tables->lines.find(path);
    return it != tables->lines.end() ? it->second : 0;
}

// The message on a number that is not finite in a result table written so
// far (empty: none, or no result table); at its close (`closing`) its last
// line is checked too, and its lines are kept for the next time it is opened
// for appending.
std::string nonFiniteFinding(const std::FILE* file, bool closing) {
    const auto it = writeTargets().find(file);
    if (it == writeTargets().end() || !it->second->scan) return {};
    NonFiniteScan& scan = *it->second->scan;
    if (!closing) return scan.finding();
    scan.finish();
    std::string finding = scan.finding();
    if (RunContext* context = findCurrentRunContext()) context->runTables.made().lines[scan.table()] = scan.lines();
    return finding;
}
int reasonOrIoError(const std::FILE* file) {
    if (const int first = firstWriteError(file); first != 0) return first;
    return reasonOrIoError();
}
}  // namespace

void failOnWriteError(const std::string& path, int errorNumber) {
    fail("Error when writing %s: %s\n", path.c_str(), std::strerror(errorNumber));
}

void failWriting(const char* format, ...) {
    const int reason = errno;
    va_list args;
    va_start(args, format);
    std::string text = formatTextV(format, args);
    va_end(args);
    if (reason != 0) {
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += std::strerror(reason);
        text += '\n';
    }
    fail("%s", text.c_str());
}

namespace {
// openWrittenFile, with the check of a result table's numbers when `rows`
// is given.
std::FILE* openTarget(const std::string& path, const char* mode, const ResultRows* rows) {
    const std::string m(mode);
    const bool plain = m.find_first_not_of("wab") != std::string::npos || m.empty() || (m[0] != 'w' && m[0] != 'a');
    if (plain) {
        std::FILE* file = std::fopen(path.c_str(), mode);
        if (file != nullptr && m.find_first_of("wa") != std::string::npos) noteWrittenFile(path, ::fileno(file));
        return file;
    }
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (m[0] == 'a' ? O_APPEND : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return nullptr;
    auto target = std::make_unique<WriteTarget>();
    target->fd = fd;
    if (rows != nullptr)
        target->scan = std::make_unique<NonFiniteScan>(path, *rows, m[0] == 'a' ? linesWritten(path) : 0);
    const cookie_io_functions_t functions{nullptr, &writeToTarget, &seekTarget, &closeTarget};
    std::FILE* file = ::fopencookie(target.get(), m[0] == 'a' ? "a" : "w", functions);
    if (file == nullptr) {
        const int reason = errno;
        ::close(fd);
        errno = reason;
        return nullptr;
    }
    target->file = file;
    writeTargets()[file] = std::move(target);
    noteWrittenFile(path, fd);
    return file;
}
}  // namespace

std::FILE* openWrittenFile(const std::string& path, const char* mode) { return openTarget(path, mode, nullptr); }

std::FILE* openWrittenFile(const std::string& path, const char* mode, const ResultRows& rows) {
    return openTarget(path, mode, &rows);
}

void closeWrittenFile(std::FILE* file, const std::string& path) {
    if (file == nullptr) return;
    int reason = 0;
    if (std::ferror(file) != 0) reason = reasonOrIoError(file);
    errno = 0;
    if (std::fflush(file) != 0 && reason == 0) reason = reasonOrIoError(file);
    if (std::ferror(file) != 0 && reason == 0) reason = reasonOrIoError(file);
    const std::string finding = nonFiniteFinding(file, true);
    errno = 0;
    if (std::fclose(file) != 0 && reason == 0) reason = reasonOrIoError();
    if (reason != 0) failOnWriteError(path, reason);
    if (!finding.empty()) fail("%s", finding.c_str());
}

void closeWrittenFile(FileHandle& file, const std::string& path) { closeWrittenFile(file.release(), path); }

void flushWrittenFile(std::FILE* file, const std::string& path) {
    if (file == nullptr) return;
    int reason = 0;
    if (std::ferror(file) != 0) reason = reasonOrIoError(file);
    errno = 0;
    if (std::fflush(file) != 0 && reason == 0) reason = reasonOrIoError(file);
    if (reason != 0) failOnWriteError(path, reason);
    if (const std::string finding = nonFiniteFinding(file, false); !finding.empty()) fail("%s", finding.c_str());
}

OutputFile::OutputFile(const std::string& path, const char* mode) : handle(openWrittenFile(path, mode)), name(path) {}

OutputFile::OutputFile(const std::string& path, const char* mode, const ResultRows& rows)
    : handle(openWrittenFile(path, mode, rows)), name(path) {}

OutputFile::OutputFile(OutputFile&& other) noexcept : handle(std::move(other.handle)), name(std::move(other.name)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) {
    if (this != &other) {
        close();
        handle = std::move(other.handle);
        name = std::move(other.name);
    }
    return *this;
}

OutputFile::~OutputFile() {
    // While a stop unwinds the stack the file is let go without a check: the
    // run is ending already, and a second stop cannot be raised.
    if (std::uncaught_exceptions() > 0) {
        handle.reset();
        return;
    }
    // A failed close here cannot unwind out of the destructor: its stop
    // ends the run from here.
    try {
        close();
    } catch (const FatalError& stop) {
        endRunInPlace(stop);
    }
}

void OutputFile::close() { closeWrittenFile(handle, name); }

void OutputFile::flush() {
    if (!handle) return;
    if (std::ferror(handle.get()) == 0 && std::fflush(handle.get()) == 0) return;
    // The failure is reported once: the close reports it and lets the file go.
    close();
}

OutputStream::OutputStream(const std::string& path, std::ios::openmode mode)
    : std::ofstream(path, mode | std::ios::out), name(path) {
    if (is_open()) noteWrittenFile(path, -1);
}

OutputStream::~OutputStream() {
    if (std::uncaught_exceptions() > 0) {
        std::ofstream::close();
        return;
    }
    try {
        close();
    } catch (const FatalError& stop) {
        endRunInPlace(stop);
    }
}

void OutputStream::close() { closeWrittenStream(*this, name); }

void closeWrittenStream(std::ofstream& out, const std::string& path) {
    if (!out.is_open()) return;
    int reason = 0;
    if (out.bad()) reason = reasonOrIoError();
    errno = 0;
    out.flush();
    if (out.bad() && reason == 0) reason = reasonOrIoError();
    out.clear();
    errno = 0;
    out.std::ofstream::close();
    if (out.fail() && reason == 0) reason = reasonOrIoError();
    if (reason != 0) failOnWriteError(path, reason);
}

OutputFile openRunTable(const std::string& path, const ResultRows& rows) {
    const bool started = !currentRunContext().runTables.made().paths.insert(path).second;
    OutputFile file(path, started ? "a" : "w", rows);
    if (!file) failWriting("Error when writing to %s\n", path.c_str());
    return file;
}
