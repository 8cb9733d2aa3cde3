#include "base/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/FormatText.h"

namespace {

void appendPadded(std::string& line, const char* first, const char* last, int width) {
    const auto length = static_cast<int>(last - first);
    if (width > length) line.append(static_cast<std::size_t>(width - length), ' ');
    line.append(first, last);
}

}  // namespace

void appendFixed(std::string& line, double value, int width, int precision) {
    char text[400];
    if (!std::isfinite(value)) {
        const int length = std::snprintf(text, sizeof text, "%*.*f", width, precision, value);
        if (length > 0) line.append(text, static_cast<std::size_t>(length));
        return;
    }
    // A finite double has at most 309 digits before the point; longer
    // fractions than the buffer holds are left to the C library.
    if (precision < 0 || precision > 60) {
        line += formatText("%*.*f", width, precision, value);
        return;
    }
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    appendPadded(line, text, r.ptr, width);
}

void appendInt(std::string& line, int value, int width) {
    char text[16];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    appendPadded(line, text, r.ptr, width);
}

void writeLine(std::FILE* file, std::string& line) {
    std::fwrite(line.data(), 1, line.size(), file);
    line.clear();
}
