// Test support for MatrixDouble: runs a piece of code in a child process with
// standard output and error captured and standard input closed, so that the
// printed messages of fatal paths can be compared exactly.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "utilities/MatrixDouble.h"

namespace matrix_test {

struct Outcome {
    int status = -1;     // exit status of the child; 0 when the code returned
    std::string output;  // standard output and standard error, interleaved
};

Outcome runCaptured(const std::function<void()>& body);

// Builds a matrix from rows of values.
MatrixDouble makeMatrix(std::initializer_list<std::initializer_list<double>> rows);
std::vector<std::vector<double>> cellsOf(const MatrixDouble& m);

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);
std::string dataPath(const std::string& name);  // tests/data/utilities/<name>

// A fresh temporary directory, removed at the end of the test; also the
// working directory while the fixture lives.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return dir; }
    std::string file(const std::string& name) const { return (dir / name).string(); }

private:
    std::filesystem::path dir;
    std::filesystem::path oldCwd;
};

}  // namespace matrix_test
