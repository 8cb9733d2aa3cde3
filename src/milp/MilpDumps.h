// Text dumps of a template's parts for inspection, shared by the reader and
// the template's writers.
#pragma once
#include <CoinPackedMatrix.hpp>
#include <string>
#include <vector>

#include "base/OutputFile.h"
#include "milp/MilpLayout.h"
#include "utilities/MatrixDouble.h"

// Opens the file for writing; a failure stops the run.
OutputFile openMilpDumpForWriting(const std::string& path);
// The matrix as dense nrows x ncols.
void denseCopy(const CoinPackedMatrix& m, int nrows, int ncols, MatrixDouble& target);
// Objective, then per row the right-hand side and the coefficients; with
// headerLine a note on the layout first.
void writeMatrixCopy(const std::string& path, const CoinPackedMatrix& m, int nrows, int ncols,
                     const std::vector<double>& objective, const std::vector<double>& rhsValues, bool headerLine);
void writeTspcTable(const MilpLayout& layout, const std::string& path);
