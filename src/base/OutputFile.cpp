#include "base/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

#include "base/ErrorChannel.h"

namespace {
// The reason of a failure seen only through the file's error state: the
// last system error when there is one, else a plain input/output error.
int reasonOrIoError() { return errno != 0 ? errno : EIO; }
}  // namespace

void failOnWriteError(const std::string& path, int errorNumber) {
    fail("Error when writing %s: %s\n", path.c_str(), std::strerror(errorNumber));
}

void closeWrittenFile(std::FILE* file, const std::string& path) {
    if (file == nullptr) return;
    int reason = 0;
    if (std::ferror(file) != 0) reason = reasonOrIoError();
    errno = 0;
    if (std::fflush(file) != 0 && reason == 0) reason = reasonOrIoError();
    if (std::ferror(file) != 0 && reason == 0) reason = reasonOrIoError();
    errno = 0;
    if (std::fclose(file) != 0 && reason == 0) reason = reasonOrIoError();
    if (reason != 0) failOnWriteError(path, reason);
}

void closeWrittenFile(FileHandle& file, const std::string& path) { closeWrittenFile(file.release(), path); }

void flushWrittenFile(std::FILE* file, const std::string& path) {
    if (file == nullptr) return;
    int reason = 0;
    if (std::ferror(file) != 0) reason = reasonOrIoError();
    errno = 0;
    if (std::fflush(file) != 0 && reason == 0) reason = reasonOrIoError();
    if (reason != 0) failOnWriteError(path, reason);
}

OutputFile::OutputFile(const std::string& path, const char* mode)
    : handle(std::fopen(path.c_str(), mode)), name(path) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle(std::move(other.handle)), name(std::move(other.name)) {}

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
    : std::ofstream(path, mode | std::ios::out), name(path) {}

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
