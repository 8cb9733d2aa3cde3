#include "base/ResultTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// "inf", "infinity" or "nan" with an optional sign, in any case: what the C
// library and the streams write for a value that is not finite.
bool isNonFinite(std::string_view w) {
    if (!w.empty() && (w.front() == '-' || w.front() == '+')) w.remove_prefix(1);
    const auto is = [w](const char* text) {
        const std::size_t n = std::strlen(text);
        if (w.size() != n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(w[i])) != text[i]) return false;
        return true;
    };
    return is("inf") || is("nan") || is("infinity");
}

bool isNumber(std::string_view w) {
    if (!w.empty() && (w.front() == '-' || w.front() == '+')) w.remove_prefix(1);
    if (!w.empty() && w.front() == '.') w.remove_prefix(1);
    return !w.empty() && std::isdigit(static_cast<unsigned char>(w.front())) != 0;
}

// A field that stands where a number stands.
bool isValue(std::string_view w) { return isNumber(w) || isNonFinite(w); }

void split(std::string_view text, std::vector<std::string_view>& words) {
    words.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
}

// The words of a line without letters as the final file's check needs
// them: the first and the last, and whether each is a number with decimals
// (a row of a matrix). Taken in one pass, without the list of words.
struct NumberWords {
    std::string_view first;
    std::string_view last;
    bool allWithDecimals = true;
};
NumberWords numberWords(std::string_view text) {
    NumberWords found;
    const char* c = text.data();
    const char* const end = c + text.size();
    while (c < end) {
        while (c < end && isBlank(*c)) ++c;
        if (c == end) break;
        const char* const start = c;
        bool decimals = false;
        for (; c < end && !isBlank(*c); ++c) decimals = decimals || *c == '.';
        const std::string_view word(start, static_cast<std::size_t>(c - start));
        if (found.first.empty()) found.first = word;
        found.last = word;
        found.allWithDecimals = found.allWithDecimals && decimals && isNumber(word);
    }
    return found;
}

// A number the matrices write with decimals ("%15.4f"), as the whole
// number it holds when it is one.
std::string wholeNumber(std::string_view w) {
    const std::string text(w);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v) || v != std::trunc(v) || std::fabs(v) > 1e15) return text;
    return std::to_string(static_cast<long long>(v));
}

// A letter of the tables' text (they are written in the C locale): A to Z,
// a to z.
bool isLetter(char c) { return static_cast<unsigned char>((static_cast<unsigned char>(c) | 0x20) - 'a') < 26; }

bool hasLetter(std::string_view text) { return std::any_of(text.begin(), text.end(), isLetter); }

// A letter that every way of writing a value that is not finite holds: i
// or n, in either case ("inf", "nan", "infinity").
bool isNonFiniteLetter(char c) {
    const auto lowered = static_cast<unsigned char>(static_cast<unsigned char>(c) | 0x20);
    return lowered == 'i' || lowered == 'n';
}

// The first byte in [p, end) that `wanted` takes, end when there is none;
// the line ends passed on the way are added to `lineEnds`, the last of them
// kept in `lastLineEnd`. `wanted` takes letters only (bytes above '@'), so
// that the bytes of numbers, blanks and line ends are passed over 16 a step
// where the processor has the vector instructions for it; `begin` is where
// the bytes start, for a last step that ends at `end`.
template <class Wanted>
const char* nextWanted(const char* begin, const char* p, const char* end, long& lineEndsPassed,
                       const char*& lastLineEndPassed, Wanted wanted) {
    long lineEnds = 0;
    const char* lastLineEnd = nullptr;
    // What the search passed, however it ends.
    struct Passed {
        long& lineEnds;
        const char*& lastLineEnd;
        long& lineEndsPassed;
        const char*& lastLineEndPassed;
        ~Passed() {
            lineEndsPassed += lineEnds;
            if (lastLineEnd != nullptr) lastLineEndPassed = lastLineEnd;
        }
    } passed{lineEnds, lastLineEnd, lineEndsPassed, lastLineEndPassed};
#if defined(__SSE2__)
    const auto marks = [](const char* at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Letters lie above '@' (as signed bytes; those from 0x80 are none).
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('@')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')))));
    };
    // The marked bytes in order: a line end is counted, a wanted byte ends
    // the search, another is passed.
    const auto firstWanted = [&](const char* at, unsigned bits) -> const char* {
        for (; bits != 0; bits &= bits - 1) {
            const char* const c = at + __builtin_ctz(bits);
            if (*c == '\n') {
                ++lineEnds;
                lastLineEnd = c;
            } else if (wanted(*c)) {
                return c;
            }
        }
        return nullptr;
    };
    for (; end - p >= 16; p += 16) {
        const unsigned bits = marks(p);
        if (bits == 0) continue;
        if (const char* found = firstWanted(p, bits)) return found;
    }
    if (p < end && end - begin >= 16) {
        // The last bytes, in a step that ends at the end.
        const auto rest = static_cast<unsigned>(end - p);
        const unsigned bits = marks(end - 16) >> (16 - rest);
        if (const char* found = firstWanted(p, bits)) return found;
        return end;
    }
#else
    (void)begin;
#endif
    for (; p < end; ++p) {
        if (*p == '\n') {
            ++lineEnds;
            lastLineEnd = p;
        } else if (wanted(*p)) {
            return p;
        }
    }
    return p;
}

// The first i, I, n or N in the bytes of one line from p, end when there is
// none: the words of a line with letters (labels, names) are looked at only
// where they hold one, 16 bytes a step where the processor can.
const char* nextNonFiniteLetter(std::string_view text, const char* p) {
    const char* const end = text.data() + text.size();
#if defined(__SSE2__)
    const auto found = [](const char* at) {
        const __m128i lowered =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), _mm_set1_epi8(0x20));
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(lowered, _mm_set1_epi8('i')), _mm_cmpeq_epi8(lowered, _mm_set1_epi8('n')))));
    };
    for (; end - p >= 32; p += 32) {
        const unsigned bits = found(p) | found(p + 16) << 16;
        if (bits != 0) return p + __builtin_ctz(bits);
    }
    for (; end - p >= 16; p += 16)
        if (const unsigned bits = found(p); bits != 0) return p + __builtin_ctz(bits);
    if (p < end && text.size() >= 16) {
        // The last bytes, in a step that ends at the end.
        const unsigned bits = found(end - 16) >> (16 - static_cast<unsigned>(end - p));
        return bits != 0 ? p + __builtin_ctz(bits) : end;
    }
#endif
    while (p < end && !isNonFiniteLetter(*p)) ++p;
    return p;
}

// The word (blank-separated, within its line) that holds the byte at `at`
// of [begin, end).
std::string_view wordAround(const char* begin, const char* end, const char* at) {
    const char* start = at;
    while (start > begin && !isBlank(start[-1]) && start[-1] != '\n') --start;
    const char* stop = at;
    while (stop < end && !isBlank(*stop) && *stop != '\n') ++stop;
    return {start, static_cast<std::size_t>(stop - start)};
}

// Whether a word of the line from `from` on is a value that is not finite.
bool holdsNonFinite(std::string_view text, const char* from) {
    const char* const end = text.data() + text.size();
    for (const char* p = nextNonFiniteLetter(text, from); p != end; p = nextNonFiniteLetter(text, p)) {
        const std::string_view w = wordAround(text.data(), end, p);
        if (isNonFinite(w)) return true;
        p = w.data() + w.size();
    }
    return false;
}

// The first two words of a line.
std::pair<std::string_view, std::string_view> firstTwoWords(std::string_view text) {
    std::string_view found[2];
    std::size_t i = 0;
    for (std::string_view& w : found) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        w = text.substr(start, i - start);
    }
    return {found[0], found[1]};
}

ResultRows ownedRows(const char* owner, int ownerField, const char* within, int withinField, int periodField,
                     int period) {
    ResultRows r;
    r.owner = owner;
    r.ownerField = ownerField;
    r.within = within;
    r.withinField = withinField;
    r.periodField = periodField;
    r.period = period;
    return r;
}

}  // namespace

namespace resultRows {
ResultRows householdPanels(int period) { return ownedRows("agent", 2, "catchment", 3, 0, period); }
ResultRows sectorWater() { return ownedRows("sector", 3, "catchment", 2, 6, 0); }
ResultRows innovations(int period) { return ownedRows("network", 2, nullptr, 0, 0, period); }
ResultRows segments(int period) { return ownedRows("segment", 3, "network", 2, 0, period); }
ResultRows soilYields(int period) {
    ResultRows r = ownedRows("agent", 1, "catchment", 2, 0, period);
    r.recordCodes = false;
    return r;
}
ResultRows landMarket() { return ownedRows("sector", 2, "catchment", 3, 4, 0); }
ResultRows deficitsByPriorityGroup() { return ownedRows("agent", 4, "catchment", 5, 2, 0); }
ResultRows waterBySector(int catchment) {
    ResultRows r = ownedRows(nullptr, 0, nullptr, 0, 3, 0);
    r.recordCodes = false;
    r.fixedOwner = "catchment " + std::to_string(catchment);
    // The header lists the sectors' GIS IDs after two names, before rows
    // that hold four fields ahead of the sectors' values.
    r.headerNamesFields = false;
    return r;
}
ResultRows householdWater() {
    ResultRows r = ownedRows("agent", 3, "catchment", 4, 1, 0);
    r.recordCodes = false;
    return r;
}
ResultRows assetInventory() { return ownedRows("agent", 4, "catchment", 3, 2, 0); }
ResultRows finalFile() {
    ResultRows r;
    r.finalBlocks = true;
    r.headerNamesFields = false;
    r.periodRowTitles = {"Users", "Area", "TotalGM", "ValueAdd"};
    return r;
}
}  // namespace resultRows

NonFiniteScan::NonFiniteScan(std::string table, ResultRows rowsIn, long linesBefore)
    : tableName(std::move(table)),
      rows(std::move(rowsIn)),
      lineNumber(linesBefore),
      linesAtStart(linesBefore),
      finalLinesReplayed(linesBefore) {}

void NonFiniteScan::feed(const char* data, std::size_t size) {
    if (!message.empty()) return;
    if (rows.finalBlocks) {
        finalText.append(data, size);
        scanFinal(false);
        return;
    }
    const char* const end = data + size;
    const char* lineStart = data;
    const char* p = data;
    while (p < end && message.empty()) {
        if (!lineHasLetter) {
            // Lines without letters hold numbers only, and are no headers:
            // they are counted.
            const char* lastLineEnd = nullptr;
            p = nextWanted(data, p, end, lineNumber, lastLineEnd, [](char c) { return isLetter(c); });
            if (lastLineEnd != nullptr) {
                line.clear();
                lineStart = lastLineEnd + 1;
            }
            if (p == end) break;
            lineHasLetter = true;
        }
        const auto* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (newline == nullptr) break;
        endLine(lineStart, newline);
        lineStart = p = newline + 1;
    }
    // The line goes on in the next bytes.
    if (message.empty() && lineStart != end) line.append(lineStart, end);
}

void NonFiniteScan::scanFinal(bool atEnd) {
    const char* const begin = finalText.data();
    const char* const end = begin + finalText.size();
    const char* p = begin + finalScanned;
    while (message.empty()) {
        const char* lastLineEnd = nullptr;
        p = nextWanted(begin, p, end, finalLineEnds, lastLineEnd, [](char c) { return isNonFiniteLetter(c); });
        if (p == end) break;
        const std::string_view w = wordAround(begin, end, p);
        const char* const wordEnd = w.data() + w.size();
        // A word at the end of the bytes so far may go on in the next ones.
        if (wordEnd == end && !atEnd) break;
        if (isNonFinite(w)) {
            const auto* newline =
                static_cast<const char*>(std::memchr(wordEnd, '\n', static_cast<std::size_t>(end - wordEnd)));
            if (newline == nullptr && !atEnd) break;
            replayFinal(newline != nullptr ? newline : end);
        }
        // The line ends the word stood before are counted on from its end.
        p = wordEnd;
    }
    finalScanned = static_cast<std::size_t>(p - begin);
}

void NonFiniteScan::replayFinal(const char* lineEnd) {
    const char* const begin = finalText.data();
    const char* const end = begin + finalText.size();
    // Another word of a line already checked.
    if (begin + finalReplayed > lineEnd) return;
    const long linesSoFar = lineNumber;
    lineNumber = finalLinesReplayed;
    const char* p = begin + finalReplayed;
    for (;;) {
        const auto* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* const stop = newline != nullptr ? newline : end;
        const std::string_view text(p, static_cast<std::size_t>(stop - p));
        checkLine(text, hasLetter(text));
        if (!message.empty()) return;
        p = stop == end ? end : stop + 1;
        if (stop >= lineEnd) break;
    }
    finalReplayed = static_cast<std::size_t>(p - begin);
    finalLinesReplayed = lineNumber;
    lineNumber = linesSoFar;
}

void NonFiniteScan::endLine(const char* start, const char* end) {
    if (line.empty()) {
        checkLine(std::string_view(start, static_cast<std::size_t>(end - start)), lineHasLetter);
    } else {
        line.append(start, end);
        checkLine(line, lineHasLetter);
    }
    line.clear();
    lineHasLetter = false;
}

void NonFiniteScan::finish() {
    if (rows.finalBlocks) {
        if (message.empty()) scanFinal(true);
        if (message.empty()) {
            // The lines of the final file: those ended, and a last one without its end.
            const bool lastLineOpen = !finalText.empty() && finalText.back() != '\n';
            lineNumber = linesAtStart + finalLineEnds + (lastLineOpen ? 1 : 0);
        }
        finalText.clear();
        finalText.shrink_to_fit();
        return;
    }
    if (!line.empty() && message.empty()) checkLine(line, hasLetter(line));
    line.clear();
    lineHasLetter = false;
}

std::string_view NonFiniteScan::word(std::size_t field) const {
    return field >= 1 && field <= words.size() ? words[field - 1] : std::string_view();
}

void NonFiniteScan::checkLine(std::string_view text, bool letters) {
    ++lineNumber;
    if (rows.finalBlocks) {
        checkBlockLine(text, letters);
        return;
    }
    // A value that is not finite is written in letters: a line without any
    // holds none (and is no header line).
    if (!letters) return;
    const auto [first, second] = firstTwoWords(text);
    if (first.empty()) return;
    if (!isValue(first) && (second.empty() || !isValue(second))) {
        header = std::string(text);
        return;
    }
    // The words of the line are taken one by one only when one of them is
    // not finite, to name its column. The first two are known.
    const char* from = text.data();
    if (!isNonFinite(first)) {
        from = first.data() + first.size();
        if (!second.empty() && !isNonFinite(second)) from = second.data() + second.size();
    }
    if (!holdsNonFinite(text, from)) return;
    split(text, words);
    for (std::size_t i = 0; i < words.size(); ++i)
        if (isNonFinite(words[i])) return report(i + 1);
}

void NonFiniteScan::checkBlockLine(std::string_view text, bool letters) {
    if (!letters) {
        checkNumberBlockLine(text);
        return;
    }
    split(text, words);
    if (words.empty()) return;
    // The matrices' values are written with decimals; a title is any other
    // line (a name or a code and a number).
    const bool matrixRow = std::all_of(words.begin(), words.end(), [](std::string_view w) {
        return isNonFinite(w) || (isNumber(w) && w.find('.') != std::string_view::npos);
    });
    if (!matrixRow) {
        blockTitle = std::string(words[0]);
        blockNetwork = std::string(words.back());
        blockRow = 0;
        return;
    }
    const bool periodRows =
        std::find(rows.periodRowTitles.begin(), rows.periodRowTitles.end(), blockTitle) != rows.periodRowTitles.end();
    if (periodRows && blockRow == 0) blockNetwork = wholeNumber(words[0]);
    for (std::size_t i = 0; i < words.size(); ++i)
        if (isNonFinite(words[i])) return report(i + 1);
    ++blockRow;
}

void NonFiniteScan::checkNumberBlockLine(std::string_view text) {
    const NumberWords found = numberWords(text);
    if (found.first.empty()) return;
    if (!found.allWithDecimals) {
        blockTitle = std::string(found.first);
        blockNetwork = std::string(found.last);
        blockRow = 0;
        return;
    }
    if (blockRow == 0 &&
        std::find(rows.periodRowTitles.begin(), rows.periodRowTitles.end(), blockTitle) != rows.periodRowTitles.end())
        blockNetwork = wholeNumber(found.first);
    ++blockRow;
}

std::string NonFiniteScan::columnName(std::size_t field) {
    if (!rows.headerNamesFields || header.empty()) return {};
    std::vector<std::string_view> names;
    split(header, names);
    return field <= names.size() ? " (" + std::string(names[field - 1]) + ")" : std::string();
}

void NonFiniteScan::report(std::size_t field) {
    const std::string value(word(field));
    const std::string at = " at line " + std::to_string(lineNumber);
    std::string record;
    std::string owner;
    std::string period;
    if (rows.finalBlocks) {
        record = "record " + blockTitle + at + " (row " + std::to_string(blockRow) + " of its matrix)";
        const bool periodRows = std::find(rows.periodRowTitles.begin(), rows.periodRowTitles.end(), blockTitle) !=
                                rows.periodRowTitles.end();
        if (periodRows) {
            owner = "network " + blockNetwork;
            period = std::to_string(blockRow);
        } else {
            owner = "segment " + std::to_string(blockRow) + " of network " + blockNetwork;
            period = std::to_string(static_cast<long>(field) - 1);
        }
    } else {
        record = rows.recordCodes ? "record " + std::string(word(1)) + at : "the row" + at;
        if (rows.owner != nullptr && !word(static_cast<std::size_t>(rows.ownerField)).empty()) {
            owner = std::string(rows.owner) + " " + std::string(word(static_cast<std::size_t>(rows.ownerField)));
            if (rows.within != nullptr && !word(static_cast<std::size_t>(rows.withinField)).empty())
                owner += " of " + std::string(rows.within) + " " +
                         std::string(word(static_cast<std::size_t>(rows.withinField)));
        } else {
            owner = rows.fixedOwner;
        }
        period = rows.periodField > 0 ? std::string(word(static_cast<std::size_t>(rows.periodField)))
                                      : std::to_string(rows.period);
    }
    message = "Error: a number that is not finite (" + value + ") in the result table " + tableName + ": " + record +
              ", column " + std::to_string(field) + columnName(field) + (owner.empty() ? "" : ", " + owner) +
              ", period " + period + "\n";
}
