// An open C file that is closed when its owner goes (nothing for no file).
#pragma once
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

// Opens the file for reading and registers it; empty when it cannot be opened.
FileHandle openInputFile(const std::string& path);
