#include "utilities/NumericHelpers.h"
#include <climits>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"

namespace {

// The widest fixed text of a finite double: sign, 309 integer digits, point.
constexpr int kMaxIntegerChars = 1 + 309 + 1;

double parseFixed(const char* first, const char* last) {
    double value = 0.0;
    std::from_chars(first, last, value, std::chars_format::fixed);
    return value;
}

// The powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxFastDigits = 22;
// 2^52: below it every integer and every half-integer is a double.
constexpr double kTwoPow52 = 4503599627370496.0;

// The common case without any text, exact by construction; false when the
// value needs the text route below.
//
// Let P = x * 10^d (exact) and p its rounded double product, |p| < 2^52.
// Rounding to the nearest double is monotone and leaves every half-integer h
// of that range unchanged, so p < h implies P < h and p > h implies P > h.
// Hence, unless p is itself a half-integer, P lies strictly between the same
// two half-integers as p, and the integer n nearest to p is the decimal
// rounding of the exact value: the digits that "%.*f" prints are those of n.
// Reading that text gives the double nearest to n / 10^d; n and 10^d are
// exact doubles, so the one correctly rounded division n / 10^d is that same
// double. A half-integer p (an exact binary tie, or a product rounded onto
// a half) is left to the text route, which sees the exact value.
// This relies on the default round-to-nearest mode, on doubles evaluated in
// double precision (not in x87 extended registers) and on arithmetic that the
// compiler does not reassociate.
bool roundToDecimalsFast(int digits, double x, double& result) {
#if FLT_EVAL_METHOD == 0 && !defined(__FAST_MATH__)
    if (digits > kMaxFastDigits) return false;
    const double scale = kExactPowersOfTen[digits];
    const double p = std::fabs(x * scale);  // NaN and infinity fail the next test
    if (!(p < kTwoPow52)) return false;
    // Adding 2^52 leaves a sum whose last bit weighs 1, so the sum rounds p to
    // the nearest integer (ties to even); the subtraction is exact.
    const double n = (p + kTwoPow52) - kTwoPow52;
    if (std::fabs(p - n) == 0.5) return false;  // p - n is exact
    // The sign of x also for zero: a negative value that rounds to 0 prints
    // as "-0.000..." and reads back as -0.0.
    result = std::copysign(n, x) / scale;
    return true;
#else
    (void)digits;
    (void)x;
    (void)result;
    return false;
#endif
}

// Decimal rounding of the exact binary value, as "%.*f" printing followed by
// "%lf" reading does it: the exact shortcut above where it applies, else the
// (correctly rounded) to_chars/from_chars.
double roundToDecimals(int digits, double x) {
    if (digits < 0) digits = 6;  // the C library's meaning of a negative precision
    double fast = 0.0;
    if (roundToDecimalsFast(digits, x, fast)) return fast;
    if (!std::isfinite(x)) return x;
    if (digits >= kExactFractionDigits) return x;
    char small[64];
    const std::to_chars_result r = std::to_chars(small, small + sizeof small, x, std::chars_format::fixed, digits);
    if (r.ec == std::errc()) return parseFixed(small, r.ptr);
    // Huge magnitude or many digits: the exact width bound fits on the heap.
    const std::size_t size = static_cast<std::size_t>(kMaxIntegerChars + digits + 1);
    const std::unique_ptr<char[]> big(new char[size]);
    const std::to_chars_result r2 = std::to_chars(big.get(), big.get() + size, x, std::chars_format::fixed, digits);
    return parseFixed(big.get(), r2.ptr);
}

}  // namespace

double round1(int digits, double x) {
    if (x > 1e9) {
        fail("Error: floating point too large for 'round1'\nprec[%d] y[%f]\n", digits, x);
    }
    return roundToDecimals(digits, x);
}

int roundToPrecision(double* p) { return roundToPrecision(getRoundingDigits(), p); }

int roundToPrecision(int digits, double* p) {
    if (*p > 1e9) return 1;
    *p = roundToDecimals(digits, *p);
    return 0;
}

double round2(double step, double x) {
    const double q = x / step + 0.5;
    // The truncation below is defined only for quotients inside the int range;
    // NaN fails the test as well.
    if (!(q <= 2147483647.0 && q > -2147483649.0)) {
        fail("Error: floating point too large for 'round2'\nnk[%f] x[%f]\n", step, x);
    }
    return step * static_cast<int>(q);
}

double roundDownToMultiple(double a, double b) {
    const double r = std::fmod(a, b);
    if (-1e-6 < r && r < 1e-6) return a;
    if (-1e-6 < r - b && r - b < 1e-6) return a;
    const double result = a - r;
    if (-1e-6 < result && result < 1e-6) return 0.0;
    return result;
}

void setFpuControlWord(int word) {
#if defined(__x86_64__) || defined(__i386__)
    const fpu_control_t cw = static_cast<fpu_control_t>(word & 0xFFFF);
    _FPU_SETCW(cw);
#else
    (void)word;
#endif
}

int maxInt(int a, int b) { return a > b ? a : b; }
int minInt(int a, int b) { return a < b ? a : b; }
double maxDouble(double a, double b) { return a > b ? a : b; }
double minDouble(double a, double b) { return a < b ? a : b; }

// The running minimum starts at 999999.9 and the running maximum at -99999.9,
// so neither result passes its sentinel once two or more values are given.
double minOfArray(const double* v, int n) {
    if (n <= 0) return -1.0;
    if (n == 1) return v[0];
    double m = 999999.9;
    for (int i = 0; i < n; ++i) {
        if (v[i] < m) m = v[i];
    }
    return m;
}

double maxOfArray(const double* v, int n) {
    if (n <= 0) return -1.0;
    if (n == 1) return v[0];
    double m = -99999.9;
    for (int i = 0; i < n; ++i) {
        if (v[i] > m) m = v[i];
    }
    return m;
}

int argMinPositive(const double* v, int n) {
    if (n <= 0) return -1;
    if (n == 1) return 0;
    double best = 999999.9;
    int index = 0;
    for (int i = 0; i < n; ++i) {
        if (best > v[i] && v[i] > 0) {
            best = v[i];
            index = i;
        }
    }
    return index;
}

int argMax(const double* v, int n) {
    if (n <= 0) return -1;
    if (n == 1) return 0;
    double best = -99999.9;
    int index = 0;
    for (int i = 0; i < n; ++i) {
        if (v[i] > best) {
            best = v[i];
            index = i;
        }
    }
    return index;
}

double sumArray(const double* v, int n) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += v[i];
    return sum;
}

int floorMod(int a, int b) {
    if (b == 0) return a;  // outside the domain; kept free of undefined behaviour
    const long long q = static_cast<long long>(std::floor(static_cast<double>(a) / static_cast<double>(b)));
    return static_cast<int>(static_cast<long long>(a) - static_cast<long long>(b) * q);
}

int sign(double x) { return x < 0 ? -1 : 1; }

double signedMaxAbs(double a, double b) {
    double m = std::fabs(a);
    if (std::fabs(b) > std::fabs(a)) m = std::fabs(b);
    return sign(a) == -1 ? -m : m;
}

bool isWholeInt(double v) {
    return v >= static_cast<double>(INT_MIN) && v <= static_cast<double>(INT_MAX) && v == std::trunc(v);
}

int intFromFileValue(double v, const std::string& where, int row, int column) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) {
        fail("Error in %s: the value %.15g in row %d, column %d does not fit an integer\n", where.c_str(), v, row,
             column);
    }
    return static_cast<int>(v);
}
