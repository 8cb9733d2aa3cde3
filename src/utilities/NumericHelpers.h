// Small numeric helpers: rounding, minimum/maximum over values and arrays,
// signs, and the floating-point control word set once at start-up.
#pragma once

#include <string>

// x rounded to `digits` decimals: exactly the value that printing x with
// "%.*f" and reading the text back with "%lf" gives (a negative digit count
// means 6 decimals, as in the C library). Fatal when x > 1e9.
double round1(int digits, double x);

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
