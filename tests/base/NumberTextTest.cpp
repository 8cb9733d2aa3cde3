// The table writers' number conversions against the C library's printf: the
// same bytes for every width and precision the tables use, for rounding
// ties, negative zero, values that round to zero, huge and tiny values and
// the values that are not finite.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/NumberText.h"

namespace {

std::string printfFixed(double v, int width, int precision) {
    char text[512];
    std::snprintf(text, sizeof text, "%*.*f", width, precision, v);
    return text;
}

std::string fastFixed(double v, int width, int precision) {
    std::string line = "x";
    appendFixed(line, v, width, precision);
    return line.substr(1);
}

std::vector<double> specialValues() {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1.5, 2.5, 0.125, 0.375, 0.03125, -0.03125, 0.00005,
                                  -0.00005, 0.00004999, -0.00004999, 0.00015, 1e-300, -1e-300, 4.9e-324, 123456.78905,
                                  99999.99995, -99999.99995, 1e15, 1e22, 1e300, -1e300,
                                  std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), inf, -inf,
                                  nan, -nan, 9.76819, 43.03927, 100000000.0,
                                  // Around 2^63 and 2^64, where the integer conversion hands over to
                                  // the general one, and ties of the last bits of large values.
                                  9223372036854775808.0, 18446744073709549568.0, -18446744073709549568.0,
                                  18446744073709551616.0, 4503599627370495.5, 2251799813685247.25, 0.9999999999999999,
                                  std::numeric_limits<double>::min(), -std::numeric_limits<double>::denorm_min()};
    // Exact ties at every precision up to 6: k / 2^n.
    for (int n = 1; n <= 20; ++n)
        for (int k = -9; k <= 9; k += 2) values.push_back(std::ldexp(k, -n) + (k > 0 ? 3.0 : -3.0));
    return values;
}

TEST(NumberText, FixedMatchesPrintfOnSpecialValues) {
    for (const double v : specialValues())
        for (const int width : {0, 1, 5, 10, 15, 30})
            for (const int precision : {0, 1, 2, 4, 6, 10, 17, 19, 20, 25})
                EXPECT_EQ(fastFixed(v, width, precision), printfFixed(v, width, precision))
                    << "value " << v << " width " << width << " precision " << precision;
}

TEST(NumberText, FixedMatchesPrintfOnRandomValues) {
    std::mt19937_64 random(42);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<unsigned long long> bits;
    for (int i = 0; i < 200000; ++i) {
        double v = mantissa(random) * std::pow(10.0, exponent(random));
        if (i % 4 == 0) {
            // Any bit pattern, the non-finite ones included.
            const unsigned long long b = bits(random);
            std::memcpy(&v, &b, sizeof v);
        }
        if (i % 4 == 1) v = std::round(v * 1e4) / 1e4 + (i % 8 == 1 ? 0.00005 : -0.00005);
        ASSERT_EQ(fastFixed(v, 10, 4), printfFixed(v, 10, 4)) << "value " << v;
        ASSERT_EQ(fastFixed(v, 0, 6), printfFixed(v, 0, 6)) << "value " << v;
    }
}

// Every precision up to past the largest the integer conversion takes, over
// the whole range of magnitudes and on exact ties of binary fractions.
TEST(NumberText, FixedMatchesPrintfAtEveryPrecision) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<unsigned long long> bits;
    std::uniform_int_distribution<int> exponent(-80, 70);
    for (int i = 0; i < 100000; ++i) {
        double v = std::ldexp(static_cast<double>(bits(random) >> 11), exponent(random)) * (i % 2 == 0 ? 1.0 : -1.0);
        if (i % 3 == 0) v = std::ldexp(std::round(std::ldexp(v, 20)), -20);  // a tie at some precision
        const int precision = i % 22;
        ASSERT_EQ(fastFixed(v, 12, precision), printfFixed(v, 12, precision))
            << "value " << v << " precision " << precision;
    }
}

// Both integer forms: space-padded ("%*d") and zero-padded ("%0*d").
TEST(NumberText, IntMatchesPrintf) {
    for (const int v : {0, 1, -1, 9, 10, -10, 12345, 999999999, -999999999, INT_MAX, INT_MIN})
        for (const int width : {0, 1, 5, 10, 12}) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%*d", width, v);
            std::string line;
            appendInt(line, v, width);
            EXPECT_EQ(line, expected) << v << " width " << width;
            std::snprintf(expected, sizeof expected, "%0*d", width, v);
            line.clear();
            appendZeroPadded(line, v, width);
            EXPECT_EQ(line, expected) << v << " zero-padded to width " << width;
        }
}

TEST(NumberText, WriteLineWritesAndEmpties) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::string line = "\t";
    appendInt(line, 7, 3);
    appendFixed(line, -0.0, 8, 2);
    writeLine(file, line);
    EXPECT_TRUE(line.empty());
    std::rewind(file);
    char text[64] = {};
    ASSERT_NE(std::fgets(text, sizeof text, file), nullptr);
    EXPECT_STREQ(text, "\t  7   -0.00");
    std::fclose(file);
}

}  // namespace
