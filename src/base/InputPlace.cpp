// Where a value of an input file stands, and the one form of the line that
// says so.
#include "base/InputPlace.h"

#include "base/FormatText.h"

namespace {
constexpr std::size_t kShownCharacters = 40;

bool isBlank(int ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// Reads on from the read position to the start of a value: with target 0 or
// above the value of that index (counted from the position), else the first
// one that starts after `read` characters; then takes its text. `read` and
// the line count start where the position stands (the file's start for the
// callers below).
ValuePlace readToValue(std::FILE* file, long long target, long at) {
    long long lineEnds = 0;
    long long values = 0;
    bool inWord = false;
    bool lastWasLineEnd = true;
    long read = 0;
    int ch = EOF;
    for (;;) {
        ch = std::fgetc(file);
        if (ch == EOF) break;
        ++read;
        const bool blank = isBlank(ch);
        if (!blank && !inWord) {
            if (target >= 0 ? values == target : read > at) break;
            ++values;
        }
        inWord = !blank;
        if (ch == '\n') ++lineEnds;
        lastWasLineEnd = ch == '\n';
    }
    ValuePlace place;
    while (ch != EOF && !isBlank(ch) && place.text.size() < kShownCharacters) {
        place.text.push_back(static_cast<char>(ch));
        ch = std::fgetc(file);
    }
    // At the end of the file: the line its last text stands on.
    place.line = ch == EOF && place.text.empty() && lastWasLineEnd && lineEnds > 0 ? lineEnds : lineEnds + 1;
    return place;
}

// The number of values that start before `at`, read from the read position.
long long countValues(std::FILE* file, long at) {
    long long values = 0;
    bool inWord = false;
    for (long i = 0; i < at; ++i) {
        const int ch = std::fgetc(file);
        if (ch == EOF) break;
        if (!isBlank(ch) && !inWord) ++values;
        inWord = !isBlank(ch);
    }
    return values;
}
}  // namespace

std::optional<ValuePlace> locateValue(std::FILE* file, long at, long valuesBack) {
    const long position = file != nullptr ? std::ftell(file) : -1;
    if (position < 0 || std::fseek(file, 0, SEEK_SET) != 0) return std::nullopt;
    long long target = -1;
    if (valuesBack > 0 && at >= 0) {
        target = countValues(file, at) - valuesBack;
        std::fseek(file, 0, SEEK_SET);
    }
    std::optional<ValuePlace> place;
    if (target >= 0 || valuesBack <= 0 || at < 0) place = readToValue(file, target, at);
    std::clearerr(file);
    std::fseek(file, position, SEEK_SET);
    return place;
}

std::optional<ValuePlace> locateValueOfIndex(std::FILE* file, long long index) {
    if (file == nullptr || index < 0) return std::nullopt;
    ValuePlace place = readToValue(file, index, 0);
    if (place.text.empty()) return std::nullopt;
    return place;
}

std::string shownValueText(std::string_view text) {
    std::string shown;
    for (const char c : text.substr(0, kShownCharacters)) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f)
            shown.push_back(c);
        else
            shown += formatText("\\x%02X", static_cast<unsigned>(u));
    }
    return shown;
}

std::string readFailedLine(const std::string& fileName, long long line, std::string_view text, std::string_view atEnd) {
    std::string where = formatText("Read failed in %s, line %lld, at ", fileName.c_str(), line);
    if (text.empty()) {
        where += atEnd;
    } else {
        where += '"';
        where += shownValueText(text);
        where += '"';
    }
    where += '\n';
    return where;
}

std::string placeOfValueRead(std::FILE* file, const std::string& fileName, long valuesBack) {
    const long position = file != nullptr && valuesBack > 0 ? std::ftell(file) : -1;
    const std::optional<ValuePlace> place = position >= 0 ? locateValue(file, position, valuesBack) : std::nullopt;
    if (!place) return "Read failed in " + fileName + "\n";
    return readFailedLine(fileName, place->line, place->text);
}
