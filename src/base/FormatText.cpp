/*
 * Formats in two passes: one measures the text, the other fills a string of that size.
 */
#include "base/FormatText.h"

#include <cstdio>

std::string formatTextV(const char* format, va_list args) {
    va_list again;
    // The measuring pass uses up args, so the second needs a copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    // The extra 1 is for the terminating 0; a negative length (an error) yields empty text.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatTextV(format, args);
    va_end(args);
    return text;
}
