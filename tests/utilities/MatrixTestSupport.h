// Test support for MatrixDouble and the other foundation types: matrices
// from rows of values, their cells, fixture paths, and a temporary working
// directory (the shared helpers come from TestSupport.h).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "utilities/MatrixDouble.h"

namespace matrix_test {

using testsupport::Outcome;
using testsupport::readFile;
using testsupport::runCaptured;
using testsupport::writeFile;

// Builds a matrix from rows of values.
MatrixDouble makeMatrix(std::initializer_list<std::initializer_list<double>> rows);
std::vector<std::vector<double>> cellsOf(const MatrixDouble& m);

std::string dataPath(const std::string& name);  // tests/data/utilities/<name>

// A fresh temporary directory, removed at the end of the test; also the
// working directory while the object lives.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("tevra_matrix", true) {}
};

}  // namespace matrix_test
