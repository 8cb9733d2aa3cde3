// An open C file that is closed when its owner goes (nothing for no file).
#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>

#include <string>

// Input files are registered while they are open (openInputFile), so that a
// fatal stop during their reading can name the file in the error log.
void registerInputFile(std::FILE* file, const std::string& path);
void unregisterInputFile(std::FILE* file);

struct FileCloser {
    void operator()(std::FILE* f) const {
        unregisterInputFile(f);
        std::fclose(f);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// What the program reads from one file is bounded, far above any real
// input, so that a device or an endless pipe given as a file cannot flood
// memory: an input file (tables, grids, MILPs, series) holds at most 1 GiB,
// a solver options file at most 1 MiB, and a reader that holds a whole line
// (the options files, typed tables, line tables) takes lines of at most
// 65,536 characters.
inline constexpr long long kMaxInputFileBytes = 1LL << 30;
inline constexpr long long kMaxOptionsFileBytes = 1LL << 20;
inline constexpr std::size_t kMaxLineLength = std::size_t{1} << 16;

// How an input file is looked at when it is opened. A text file that
// begins with a UTF-16 byte-order mark is refused naming its encoding; one
// without the mark that holds a 0 byte beside each of its first characters
// is taken, the values it yields are read, and a value that cannot be read
// names the encoding (its first values may read: "0\n" in UTF-16 reads as
// 0). A text read line by line (the solver options files) is refused in
// UTF-16 with or without the mark. A binary file is not looked at.
enum class InputKind { Text, Lines, Binary };

// The sign that the first bytes of a text show UTF-16 ("it begins with a
// UTF-16 byte-order mark", "every other byte is 0"); nullptr when they do not.
const char* utf16Sign(const unsigned char* bytes, std::size_t count);

// Opens the file for reading and registers it; empty when it cannot be
// opened. A character or block device is refused, and so is a file of more
// than maxBytes bytes (both stop the run naming the file and the bound); a
// pipe is read whole at once (up to the bound) and handed on as a file of
// known size that can be read more than once. A text file in UTF-16 stops
// the run naming its encoding as `kind` says.
FileHandle openInputFile(const std::string& path, long long maxBytes = kMaxInputFileBytes,
                         InputKind kind = InputKind::Text);

// The name an open input file was registered under; empty when it is not
// registered.
std::string inputFileName(std::FILE* file);
