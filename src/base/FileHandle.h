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

// A text file is refused when it is UTF-16 encoded; a binary one is not
// looked at.
enum class InputKind { Text, Binary };

// Opens the file for reading and registers it; empty when it cannot be
// opened. A character or block device is refused, and so is a file of more
// than maxBytes bytes (both stop the run naming the file and the bound); a
// pipe is read whole at once (up to the bound) and handed on as a file of
// known size that can be read more than once. A text file in UTF-16 stops
// the run naming its encoding.
FileHandle openInputFile(const std::string& path, long long maxBytes = kMaxInputFileBytes,
                         InputKind kind = InputKind::Text);

// The name an open input file was registered under; empty when it is not
// registered.
std::string inputFileName(std::FILE* file);
