// Small numeric helpers: rounding, minimum/maximum over values and arrays,
// signs, and the floating-point control word set once at start-up.
#pragma once

#include <string>

// x rounded to `digits` decimals: exactly the value that printing x with
// "%.*f" and reading the text back with "%lf" gives (a negative digit count
// means 6 decimals, as in the C library). Fatal when x > 1e9.
double round1(int digits, double x);

// Any finite double is written exactly with this many decimals (the smallest
// subnormal, 2^-1074, has 1074 of them): rounding to more changes nothing.
inline constexpr int kExactFractionDigits = 1074;

// Rounds *p in place to the run's rounding digits (option -R). Returns 0 when
// done, 1 when *p is above 1e9 and was left alone.
int roundToPrecision(double* p);
// The same with the digits given, for callers that round many values.
int roundToPrecision(int digits, double* p);

// x rounded to a whole multiple of step (half up; negative quotients are
// truncated toward zero). Fatal when the quotient does not fit an int.
double round2(double step, double x);

// a cut down (toward zero) to a multiple of b, with a tolerance of 1e-6.
double roundDownToMultiple(double a, double b);

// The absolute tolerance with which a value that came out of a MILP solve is
// compared with a size threshold. The engines return a value that lies on a
// threshold as the threshold or a few units in the last place off it (1 may
// come back as 0.99999999999999989), and the decision must not hang on
// which. Far above that noise, far below any size a household plans with.
inline constexpr double kSolutionTolerance = 1e-9;

// A solution value x below `threshold` by more than the tolerance: too small.
constexpr bool fallsShortOf(double x, double threshold) { return threshold - x > kSolutionTolerance; }
// A solution value x above `threshold` by more than the tolerance; a value
// within the tolerance of it counts as equal.
constexpr bool exceedsThreshold(double x, double threshold) { return x - threshold > kSolutionTolerance; }
// The whole units in a solution value x >= 0 (x truncated toward zero), a
// value within the tolerance below a whole number counting as that number.
constexpr int wholeUnitsOf(double x) { return static_cast<int>(x + kSolutionTolerance); }

// Loads the low 16 bits of `word` into the x87 control register (x86 only;
// a no-op on other processors).
void setFpuControlWord(int word);

int maxInt(int a, int b);
int minInt(int a, int b);
double maxDouble(double a, double b);
double minDouble(double a, double b);

// Array helpers over v[0..n-1]; see the sentinels in the implementation.
double minOfArray(const double* v, int n);
double maxOfArray(const double* v, int n);
int argMinPositive(const double* v, int n);
int argMax(const double* v, int n);
double sumArray(const double* v, int n);

// a - b * floor(a / b): the result has the sign of b.
int floorMod(int a, int b);
// -1 when x < 0, else +1 (0, -0.0 and NaN give +1).
int sign(double x);
// The larger of |a| and |b|, with the sign of a.
double signedMaxAbs(double a, double b);
// True when v is a whole number that an int can hold (false for NaN and infinities).
bool isWholeInt(double v);

// A value read from a file (a grid cell, a table entry) that the program
// keeps as an int, truncated toward zero. A value that no int holds (beyond
// the int range, NaN or infinite) stops the run naming the value, `where`
// (the file or table) and the row and column it stands in.
int intFromFileValue(double v, const std::string& where, int row, int column);
