#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "base/SettingsHandler.h"
#include "control/ControlTestSupport.h"
#include "utilities/NumericHelpers.h"

namespace {

// The defining route: print with "%.*f", read back as "%lf" does.
double printAndRead(int digits, double x) {
    const int len = std::snprintf(nullptr, 0, "%.*f", digits, x);
    std::vector<char> text(static_cast<std::size_t>(len) + 1);
    std::snprintf(text.data(), text.size(), "%.*f", digits, x);
    double back = 0.0;
    std::sscanf(text.data(), "%lf", &back);
    return back;
}

bool sameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;  // also tells -0.0 from 0.0
}

}  // namespace

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class Round1 : public testsupport::FreshRunTest {};
}  // namespace

TEST_F(Round1, PartExamples) {
    struct Case {
        int digits;
        double x;
        double expected;
    };
    const Case cases[] = {
        {5, 0.123456789, 0.12346},  {2, 2.675, 2.67},                                // stored just below 2.675
        {2, 0.125, 0.12},                                                            // exact tie goes to the even digit
        {2, 0.375, 0.38},           {0, 2.5, 2.0},    {0, 3.5, 4.0}, {5, 1e9, 1e9},  // the limit itself passes
        {5, -5e12, -5e12},                                                           // negative values are never tested
        {-1, 0.12345678, 0.123457},                                                  // negative digit count: 6 decimals
        {3, -0.0004, -0.0},         {0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.digits << " " << c.x);
        EXPECT_TRUE(sameDouble(round1(c.digits, c.x), c.expected)) << round1(c.digits, c.x);
    }
}

// Fatal paths run in-process: the fixture turns the fatal end into an exception.
using Round1Fatal = controltest::SettingsFixture;

TEST_F(Round1Fatal, AboveLimitIsFatal) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(controltest::fatalMessageOf([] { round1(5, 1000000000.5); }),
              "Error: floating point too large for 'round1'\nprec[5] y[1000000000.500000]\n");
    EXPECT_EQ(controltest::fatalMessageOf([] { round1(2, std::numeric_limits<double>::infinity()); }),
              "Error: floating point too large for 'round1'\nprec[2] y[inf]\n");
    testing::internal::GetCapturedStdout();
    // The process itself ends with status 1 once no test handler is installed.
    EXPECT_STOPS(round1(5, 2e9), 1, "too large for 'round1'");
}

// Both routes must agree bit for bit on every kind of value and digit count,
// including exact binary ties, huge negative magnitudes (longer than any
// small buffer), subnormals and long digit counts.
TEST_F(Round1, MatchesPrintAndReadOnManyValues) {
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<int> digitDist(-3, 25);
    std::uniform_int_distribution<int> expDist(-30, 9);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<std::uint64_t> bits;
    std::uniform_int_distribution<int> tieNum(-100000, 100000);
    std::uniform_int_distribution<int> tieShift(1, 20);

    int checked = 0;
    auto check = [&](int digits, double x) {
        const double ours = round1(digits, x);
        const double ref = printAndRead(digits, x);
        ASSERT_TRUE(sameDouble(ours, ref))
            << "digits " << digits << " x " << std::hexfloat << x << " ours " << ours << " ref " << ref;
        ++checked;
    };

    for (int i = 0; i < 100000; ++i) {
        const int digits = digitDist(rng);
        // Decimal-looking values over many magnitudes, both signs.
        double x = mantissa(rng) * std::pow(10.0, expDist(rng));
        if (x > 1e9) x /= 10.0;
        check(digits, (i & 1) ? -x : x);
        // Exact binary ties: k / 2^m.
        check(digits, std::ldexp(static_cast<double>(tieNum(rng)), -tieShift(rng)));
        // Values a few units in the last place around a short decimal.
        const double near = std::round(mantissa(rng) * 1000.0) / 1000.0 + 0.0005;
        check(3, std::nextafter(near, (i & 2) ? 10.0 : 0.0));
        check(3, near);
    }
    for (int i = 0; i < 3000; ++i) {
        // Arbitrary bit patterns: subnormals, huge negatives, NaN, -inf.
        double x = 0.0;
        const std::uint64_t b = bits(rng);
        std::memcpy(&x, &b, sizeof x);
        if (x > 1e9) x = -x;
        check(digitDist(rng), x);
    }
    for (const int digits : {40, 64, 100, 330, 1073, 1074, 1100, 5000}) {
        for (const double x : {-1.7976931348623157e308, -1e300, -123.456, 4.9e-324, -2.2250738585072014e-308, 0.1,
                               1e-20, 999999999.99999}) {
            check(digits, x);
        }
    }
    EXPECT_GT(checked, 400000);
}

// The values where a shortcut through x * 10^digits could go wrong: products
// on or next to a half-integer (decimal half-way points and their neighbours
// a few units in the last place away), products near 2^52 where the spacing
// of doubles reaches one half, negatives that round to zero, and powers of
// ten. Each must come out bit for bit as printing and reading gives it.
TEST_F(Round1, MatchesPrintAndReadNearHalfwayPoints) {
    std::mt19937_64 rng(777);
    std::uniform_int_distribution<int> digitDist(0, 9);
    std::uniform_int_distribution<int> magnitude(0, 15);
    std::uniform_int_distribution<std::uint64_t> bits;

    int checked = 0;
    int productOnHalf = 0;  // x * 10^d rounded onto a half-integer
    auto check = [&](int digits, double x) {
        if (x > 1e9) return;  // beyond the limit of round1
        const double ours = round1(digits, x);
        const double ref = printAndRead(digits, x);
        ASSERT_TRUE(sameDouble(ours, ref))
            << "digits " << digits << " x " << std::hexfloat << x << " ours " << ours << " ref " << ref;
        const double p = std::fabs(x * std::pow(10.0, digits));
        if (p < 4503599627370496.0 && p - std::floor(p) == 0.5) ++productOnHalf;
        ++checked;
    };
    // x and its neighbours up to `ulps` steps away on both sides, both signs.
    auto checkAround = [&](int digits, double x, int ulps) {
        double up = x, down = x;
        for (int i = 0; i <= ulps; ++i) {
            for (const double v : {up, down}) {
                check(digits, v);
                check(digits, -v);
            }
            up = std::nextafter(up, HUGE_VAL);
            down = std::nextafter(down, -HUGE_VAL);
        }
    };

    for (int i = 0; i < 30000; ++i) {
        const int digits = digitDist(rng);
        // A decimal half-way point (m + 1/2) / 10^d with m of up to 15
        // digits, kept at or below 1e9.
        const int m10 = std::min(magnitude(rng), 9 + digits);
        const std::uint64_t limit = static_cast<std::uint64_t>(std::pow(10.0, m10));
        const std::uint64_t m = bits(rng) % limit;
        const double half = static_cast<double>(2 * m + 1) / (2.0 * std::pow(10.0, digits));
        checkAround(digits, half, 3);
    }
    // Products next to 2^52 and 2^51, where half-integers are the last ones
    // a double holds: the largest inputs of the shortcut and the first ones
    // beyond it (only the negative ones above 1e9).
    for (int digits = 0; digits <= 25; ++digits) {
        const double scale = std::pow(10.0, digits);
        for (const double edge : {4503599627370496.0, 2251799813685248.0}) {
            for (const double offset : {-1.5, -1.0, -0.5, 0.0, 0.5, 1.0}) {
                checkAround(digits, (edge + offset) / scale, 4);
            }
        }
    }
    // Negatives that round to zero must give -0.0, and the ones next to
    // -0.5 * 10^-d round away from it.
    for (int digits = -1; digits <= 25; ++digits) {
        const int d = digits < 0 ? 6 : digits;
        const double halfUnit = 0.5 / std::pow(10.0, d);
        for (const double x : {-0.0, -4.9e-324, -1e-300, -halfUnit * 0.999, -halfUnit, -std::nextafter(halfUnit, 0.0),
                               -std::nextafter(halfUnit, 1.0), -halfUnit * 1.5, -halfUnit * 2.5}) {
            check(digits, x);
        }
        EXPECT_TRUE(sameDouble(round1(digits, -halfUnit * 0.4), -0.0)) << digits;
    }
    // Powers of ten and their neighbours, for digit counts on both sides of
    // the largest power of ten that a double holds exactly (10^22).
    for (int e = -25; e <= 9; ++e) {
        const double power = std::pow(10.0, e);
        for (int digits = -1; digits <= 26; ++digits) checkAround(digits, power, 2);
    }
    EXPECT_GT(checked, 400000);
    // The data really reach the hard case, not only values far from a half.
    EXPECT_GT(productOnHalf, 10000);
}

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class RoundToPrecision : public testsupport::FreshRunTest {};
}  // namespace

TEST_F(RoundToPrecision, UsesRunDigitsAndSkipsLargeValues) {
    struct Case {
        int digits;
        double x;
        int result;
        double expected;
    };
    const Case cases[] = {
        {5, 0.123456789, 0, 0.12346},
        {2, 2.675, 0, 2.67},
        {0, 0.5, 0, 0.0},
        {-2, 1.23456789, 0, 1.234568},
        {3, 1e9, 0, 1e9},
        {3, 1e9 + 0.123, 1, 1e9 + 0.123},  // left alone, no message
        {3, -7e15 - 0.5, 0, -7e15 - 0.5},
    };
    testsupport::RunState run;  // the digits set here stay with this run
    for (const Case& c : cases) {
        settings().setRoundingDigits(c.digits);
        double v = c.x;
        EXPECT_EQ(roundToPrecision(&v), c.result);
        EXPECT_TRUE(sameDouble(v, c.expected)) << c.digits << " " << c.x << " -> " << v;
        EXPECT_TRUE(c.result == 1 || sameDouble(v, printAndRead(c.digits, c.x)));
    }
}

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class Round2 : public testsupport::FreshRunTest {};
}  // namespace

TEST_F(Round2, RoundsToSteps) {
    struct Case {
        double step, x, expected;
    };
    const Case cases[] = {
        {1, 2.5, 3},      {0.1, 0.04, 0}, {1, -2.4, -1}, {1, -1.2, 0}, {1e-5, 0.123456, 0.12346},
        {0.1, 2.26, 2.3}, {2, 7, 8},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(round2(c.step, c.x), c.expected) << c.step << " " << c.x;
    }
    EXPECT_DOUBLE_EQ(round2(1, 2147483646.0), 2147483646.0);
}

using Round2Fatal = controltest::SettingsFixture;

TEST_F(Round2Fatal, QuotientOutsideIntRangeIsFatal) {
    struct Case {
        double step, x;
        const char* message;
    };
    // Never an undefined conversion: NaN and quotients below the range stop too.
    const Case cases[] = {
        {1, 3e9, "Error: floating point too large for 'round2'\nnk[1.000000] x[3000000000.000000]\n"},
        {0, 1, "Error: floating point too large for 'round2'\nnk[0.000000] x[1.000000]\n"},
        {1, std::nan(""), "Error: floating point too large for 'round2'\nnk[1.000000] x[nan]\n"},
        {1, -3e9, "Error: floating point too large for 'round2'\nnk[1.000000] x[-3000000000.000000]\n"},
    };
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        EXPECT_EQ(controltest::fatalMessageOf([&] { round2(c.step, c.x); }), c.message);
    }
    testing::internal::GetCapturedStdout();
}

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class RoundDownToMultiple : public testsupport::FreshRunTest {};
}  // namespace

TEST_F(RoundDownToMultiple, CutsWithTolerance) {
    struct Case {
        double a, b, expected;
    };
    const Case cases[] = {
        {2.3, 1, 2},
        {2.9999995, 1, 2.9999995},  // just below a multiple: unchanged
        {3.0000004, 1, 3.0000004},  // just above: unchanged
        {0.5, 1, 0},
        {-2.3, 1, -2},  // toward zero for negative a
        {7.5, 2.5, 7.5},
        {8.0, 2.5, 7.5},
        {1e-7, 1, 1e-7},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(roundDownToMultiple(c.a, c.b), c.expected) << c.a << " " << c.b;
    }
    EXPECT_TRUE(sameDouble(roundDownToMultiple(0.5, 1), 0.0));
}

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class ArrayHelpers : public testsupport::FreshRunTest {};
}  // namespace

TEST_F(ArrayHelpers, SentinelsAndTies) {
    const std::vector<double> big{2e6, 3e6}, single{2e6}, negatives{-2e5, -3e5};
    EXPECT_DOUBLE_EQ(minOfArray(big.data(), 2), 999999.9);
    EXPECT_DOUBLE_EQ(minOfArray(single.data(), 1), 2e6);
    EXPECT_DOUBLE_EQ(maxOfArray(negatives.data(), 2), -99999.9);
    EXPECT_DOUBLE_EQ(maxOfArray(negatives.data(), 1), -2e5);
    EXPECT_DOUBLE_EQ(minOfArray(nullptr, 0), -1.0);
    EXPECT_DOUBLE_EQ(maxOfArray(nullptr, 0), -1.0);

    const std::vector<double> mixed{0, -1, 4, 2, 2}, noPositive{0, -1}, ties{1, 5, 5};
    EXPECT_EQ(argMinPositive(mixed.data(), 5), 3);
    EXPECT_EQ(argMinPositive(noPositive.data(), 2), 0);
    EXPECT_EQ(argMinPositive(noPositive.data(), 1), 0);
    EXPECT_EQ(argMinPositive(nullptr, 0), -1);
    EXPECT_EQ(argMax(ties.data(), 3), 1);
    EXPECT_EQ(argMax(negatives.data(), 2), 0);
    EXPECT_EQ(argMax(nullptr, 0), -1);

    EXPECT_DOUBLE_EQ(sumArray(mixed.data(), 5), 7.0);
    EXPECT_DOUBLE_EQ(sumArray(nullptr, 0), 0.0);
}

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class ScalarHelpers : public testsupport::FreshRunTest {};
}  // namespace

TEST_F(ScalarHelpers, MinMaxSignsAndFloorMod) {
    EXPECT_EQ(maxInt(3, -4), 3);
    EXPECT_EQ(minInt(3, -4), -4);
    EXPECT_DOUBLE_EQ(maxDouble(1.5, 2.5), 2.5);
    EXPECT_DOUBLE_EQ(minDouble(1.5, 2.5), 1.5);
    const double nan = std::nan("");
    EXPECT_DOUBLE_EQ(maxDouble(nan, 2.0), 2.0);  // unordered: the second argument
    EXPECT_DOUBLE_EQ(minDouble(nan, 2.0), 2.0);
    EXPECT_TRUE(std::isnan(maxDouble(2.0, nan)));

    struct ModCase {
        int a, b, expected;
    };
    for (const ModCase& c :
         {ModCase{-1, 12, 11}, ModCase{7, -3, -2}, ModCase{13, 12, 1}, ModCase{-12, 12, 0}, ModCase{5, 3, 2}}) {
        EXPECT_EQ(floorMod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
    }

    EXPECT_EQ(sign(-0.5), -1);
    EXPECT_EQ(sign(0.0), 1);
    EXPECT_EQ(sign(-0.0), 1);
    EXPECT_EQ(sign(nan), 1);
    EXPECT_DOUBLE_EQ(signedMaxAbs(-1, 3), -3);
    EXPECT_DOUBLE_EQ(signedMaxAbs(2, -7), 7);
    EXPECT_DOUBLE_EQ(signedMaxAbs(-5, 3), -5);
}

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class FpuControlWord : public testsupport::FreshRunTest {};
}  // namespace

TEST_F(FpuControlWord, SetsDoublePrecisionWord) {
    setFpuControlWord(0x027F);
    // Arithmetic still gives the usual double results afterwards.
    volatile double third = 1.0 / 3.0;
    EXPECT_DOUBLE_EQ(third * 3.0, 1.0);
    EXPECT_TRUE(sameDouble(round1(2, 2.675), 2.67));
}
