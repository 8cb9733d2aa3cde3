// Files the run writes (result tables, maps, logs of the run, debug files):
// a write that fails (a full disk, a quota, an I/O error) must not pass
// unnoticed. The C library and the streams report such failures late, at a
// flush or at the close, so every written file is closed through a check
// that ends the run with the file's name and the system's reason,
// "Error when writing <name>: <reason>", status 1.
#pragma once
#include <cstdio>
#include <fstream>
#include <string>

#include "base/FileHandle.h"

struct ResultRows;

// Ends the run (logged, status 1) naming the file and the reason errorNumber
// gives.
[[noreturn]] void failOnWriteError(const std::string& path, int errorNumber);

// Ends the run (logged, status 1) after a file could not be opened for
// writing: the caller's message, then on its own line the system's reason
// for the failed open (errno as it stands at the call, so call it right
// after the open; no line when errno is 0).
[[noreturn]] void failWriting(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens a file for writing ("w", "a", with or without "b") so that the
// reason of the first write that fails is kept for the checked close: the
// error flag of a C file says only that a write failed, and errno is long
// overwritten when the file is closed. Other modes open plainly. nullptr
// (errno set) when the file cannot be opened.
std::FILE* openWrittenFile(const std::string& path, const char* mode);
// The same for a result table whose rows are `rows` (base/ResultTable.h):
// its checked close (and flush) also ends the run when it holds a number
// that is not finite.
std::FILE* openWrittenFile(const std::string& path, const char* mode, const ResultRows& rows);

// Flushes and closes a written C file (nothing for none) and ends the run
// when any write to it, the flush or the close failed.
void closeWrittenFile(std::FILE* file, const std::string& path);
// The same for an owned file; the handle is empty afterwards.
void closeWrittenFile(FileHandle& file, const std::string& path);
// Flushes the file and ends the run when a write so far failed; the file
// stays open.
void flushWrittenFile(std::FILE* file, const std::string& path);

// An open written C file with its name. It is closed through the check when
// it is reset, replaced or goes out of scope, so a failed write ends the run
// wherever the file is let go.
class OutputFile {
public:
    OutputFile() = default;
    // Opens path in mode; an open that fails leaves the object empty (the
    // caller reports it with its own message).
    OutputFile(const std::string& path, const char* mode);
    // The same for a result table whose rows are `rows`.
    OutputFile(const std::string& path, const char* mode, const ResultRows& rows);
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Closes through the check, except while a stop unwinds the stack.
    ~OutputFile();

    std::FILE* get() const { return handle.get(); }
    explicit operator bool() const { return static_cast<bool>(handle); }
    const std::string& path() const { return name; }
    // Closes the file through the check (nothing when none is open).
    void close();
    void reset() { close(); }
    // Flushes the file; a failed write so far ends the run (the file is
    // closed then).
    void flush();

private:
    FileHandle handle;
    std::string name;
};

// An output stream whose flush and close are checked when it is closed or
// goes out of scope; usable wherever an std::ofstream is.
class OutputStream : public std::ofstream {
public:
    explicit OutputStream(const std::string& path, std::ios::openmode mode = std::ios::out);
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;
    ~OutputStream() override;
    // Closes the stream through the check (nothing when it is not open).
    void close();
    const std::string& path() const { return name; }

private:
    std::string name;
};

// Opens a result table that the run's writers extend one write after
// another (base/ResultTable.h): for writing (emptied) at the run's first open
// of `path`, for appending afterwards. An open that fails stops the run:
// "Error when writing to <path>" and the system's reason.
OutputFile openRunTable(const std::string& path, const ResultRows& rows);

// Closes a written stream through the check.
void closeWrittenStream(std::ofstream& out, const std::string& path);
