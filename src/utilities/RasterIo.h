// Small reading and formatting aids shared by the raster and typed-table
// readers and writers.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace rasterio {

// Reads one white-space separated word of any length. Returns 1 when a word
// was read and EOF when the file ended before one, like a "%s" scan.
inline int scanWord(FILE* file, std::string& word) {
    word.clear();
    int ch = std::fgetc(file);
    while (ch != EOF && std::isspace(static_cast<unsigned char>(ch))) ch = std::fgetc(file);
    if (ch == EOF) return EOF;
    while (ch != EOF && !std::isspace(static_cast<unsigned char>(ch))) {
        word += static_cast<char>(ch);
        ch = std::fgetc(file);
    }
    if (ch != EOF) std::ungetc(ch, file);
    return 1;
}

// True when v is a whole number that an int can hold.
inline bool isWholeInt(double v) {
    return std::isfinite(v) && v == std::trunc(v) &&
           v >= static_cast<double>(std::numeric_limits<int>::min()) &&
           v <= static_cast<double>(std::numeric_limits<int>::max());
}

// printf-style formatting of one value into a string of whatever length it needs.
template <typename T>
std::string format(const char* fmt, T value) {
    const int n = std::snprintf(nullptr, 0, fmt, value);
    if (n <= 0) return std::string();
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), fmt, value);
    s.resize(static_cast<std::size_t>(n));
    return s;
}

}  // namespace rasterio
