#include "base/NumberText.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/FormatText.h"

namespace {

// One append to the line for the padding and the text together, so that a
// value costs one copy into the line.
void appendPadded(std::string& line, const char* first, const char* last, int width) {
    const auto length = static_cast<int>(last - first);
    char padded[64];
    if (width > length && width <= static_cast<int>(sizeof padded)) {
        const auto spaces = static_cast<std::size_t>(width - length);
        std::memset(padded, ' ', spaces);
        std::memcpy(padded + spaces, first, static_cast<std::size_t>(length));
        line.append(padded, static_cast<std::size_t>(width));
        return;
    }
    if (width > length) line.append(static_cast<std::size_t>(width - length), ' ');
    line.append(first, static_cast<std::size_t>(length));
}

__extension__ using Unsigned128 = unsigned __int128;

constexpr int kMaxExactPrecision = 19;  // 10^19 still fits in 64 bits

constexpr std::uint64_t powerOfTen(int n) {
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The digits of a finite value below 2^64 in magnitude with a precision up
// to 19, in integer arithmetic: the double is m * 2^e exactly, so value *
// 10^precision is m * 10^precision * 2^e, which 128 bits hold before the
// shift by e; the bits shifted out decide the rounding, to nearest with
// ties to even, as the C library rounds in the default rounding mode.
// Returns false, writing nothing, for a value outside that range.
bool appendFixedExactly(std::string& line, double value, int width, int precision) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int exponent = (biased == 0 ? 1 : biased) - 1075;
    if (exponent > 11 || precision < 0 || precision > kMaxExactPrecision) return false;  // 2^64 or more
    static constexpr auto kPowers = [] {
        std::array<std::uint64_t, kMaxExactPrecision + 1> p{};
        for (int n = 0; n <= kMaxExactPrecision; ++n) p[static_cast<std::size_t>(n)] = powerOfTen(n);
        return p;
    }();
    const std::uint64_t scale = kPowers[static_cast<std::size_t>(precision)];
    const Unsigned128 product = static_cast<Unsigned128>(mantissa) * scale;
    Unsigned128 scaled = 0;
    if (exponent >= 0) {
        scaled = product << exponent;
    } else if (exponent > -128) {
        const int shift = -exponent;
        scaled = product >> shift;
        const Unsigned128 rest = product & ((static_cast<Unsigned128>(1) << shift) - 1);
        const Unsigned128 half = static_cast<Unsigned128>(1) << (shift - 1);
        if (rest > half || (rest == half && (scaled & 1) != 0)) ++scaled;
    }  // else below 2^-11 once shifted: rounds to zero
    // Most values fit 64 bits once scaled, where the division is the
    // processor's own rather than the 128-bit routine.
    std::uint64_t whole = 0;
    std::uint64_t decimals = 0;
    if ((scaled >> 64) == 0) {
        const auto narrow = static_cast<std::uint64_t>(scaled);
        whole = narrow / scale;
        decimals = narrow % scale;
    } else {
        whole = static_cast<std::uint64_t>(scaled / scale);
        decimals = static_cast<std::uint64_t>(scaled % scale);
    }

    char text[48];
    char* end = text;
    if (negative) *end++ = '-';
    end = std::to_chars(end, text + sizeof text, whole).ptr;
    if (precision > 0) {
        *end++ = '.';
        char* const last = end + precision;
        for (char* d = last; d != end; decimals /= 10) *--d = static_cast<char>('0' + decimals % 10);
        end = last;
    }
    appendPadded(line, text, end, width);
    return true;
}

}  // namespace

void appendFixed(std::string& line, double value, int width, int precision) {
    char text[400];
    if (!std::isfinite(value)) {
        const int length = std::snprintf(text, sizeof text, "%*.*f", width, precision, value);
        if (length > 0) line.append(text, static_cast<std::size_t>(length));
        return;
    }
    if (appendFixedExactly(line, value, width, precision)) return;
    // A finite double has at most 309 digits before the point; longer
    // fractions than the buffer holds are left to the C library.
    if (precision < 0 || precision > 60) {
        line += formatText("%*.*f", width, precision, value);
        return;
    }
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    appendPadded(line, text, r.ptr, width);
}

std::string shortestText(double value) {
    if (std::isnan(value)) return "nan";
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

void appendInt(std::string& line, int value, int width) {
    char text[16];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    appendPadded(line, text, r.ptr, width);
}

void appendZeroPadded(std::string& line, int value, int width) {
    char text[16];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    char* digits = text;
    if (value < 0) {
        line += '-';
        ++digits;
        --width;
    }
    const auto length = static_cast<int>(r.ptr - digits);
    if (width > length) line.append(static_cast<std::size_t>(width - length), '0');
    line.append(digits, r.ptr);
}

void writeLine(std::FILE* file, std::string& line) {
    std::fwrite(line.data(), 1, line.size(), file);
    line.clear();
}
