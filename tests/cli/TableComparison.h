// Comparison of two runs' result tables, number by number: two printed
// numbers agree when they differ by at most one unit of the last printed
// decimal (of the coarser of the two texts), so that two values that are the
// same up to rounding noise agree; -0 agrees with 0. A number printed without
// decimals (an identifier, a count) and every text field must be equal.
// Fields are the line's words, split at tabs and spaces, so that the padding
// of a field does not count.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// One difference between two runs' tables. `line` and `field` count from 1;
// `field` 0 stands for the whole line (one text has fewer lines), `line` 0
// for the whole file (written by one run only).
struct TableDifference {
    std::string file;
    int line = 0;
    int field = 0;
    std::string first;
    std::string second;
};

// "<file> line <n> field <k>: <first> | <second>" and the like, for the
// failure messages.
std::string describe(const TableDifference& difference);

// Whether two fields agree: numbers by the last-decimal rule, anything else
// as the same text.
bool fieldsAgree(const std::string& first, const std::string& second);

// The differences between two texts of the table `file`.
std::vector<TableDifference> compareTable(const std::string& file, const std::string& first, const std::string& second);

// The differences between two runs' tables (file name -> content): every
// file that only one run wrote and every difference of the files both wrote.
std::vector<TableDifference> compareTables(const std::map<std::string, std::string>& first,
                                           const std::map<std::string, std::string>& second);

}  // namespace testsupport
