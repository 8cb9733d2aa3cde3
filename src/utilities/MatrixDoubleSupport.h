// Helpers shared by the MatrixDouble source files only: stopping the run after
// a printed message, the value tests on truncated cells and small file
// helpers. Not for use outside the MatrixDouble implementation, except the
// fit check of a header, which the ASCII grid reader shares. Key presses
// are awaited with the error channel's waitForKey().
#pragma once

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace matrix_detail {

// Truncation toward zero as a value test: equal to (int) cell within the int
// range and defined for every double (NaN never equals anything).
inline bool truncEquals(double cell, double x) { return std::trunc(cell) == x; }

// Truncation toward zero to an int, range-checked: NaN and values beyond the
// int range give INT_MIN or INT_MAX, which every index check rejects.
inline int truncToInt(double v) {
    if (std::isnan(v)) return INT_MIN;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// The size line that printSize shows ("Size of Matrix: [ rows, cols].").
std::string sizeLine(int rows, int cols);

// True when only white space remains before the end of the file.
bool onlyWhiteSpaceLeft(FILE* in);

// Guards a reader against allocating for a header that promises more values
// than a regular file can hold (each value needs at least one character and,
// after the first, one more for a separator, sign or point). Such a file is
// not allocated for: its values are scanned with the scan check under the
// reader's label, which stops the run at the first missing value with the
// same message the block reader itself would give.
void checkValuesFitInFile(FILE* in, long long values, const char* label);

// After a printed message: waits for a key, then ends the run through the
// error log with a message naming the file that could not be read.
[[noreturn]] void stopUnreadable(const std::string& fn, const char* where, int reason);

// Reports, in the error log, a file that a writer could not open.
void reportUnwritable(const std::string& fn, const char* where, int reason);

}  // namespace matrix_detail
