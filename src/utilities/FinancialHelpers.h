// Investment calculus: annuity and average capital factors, the net present
// value of a payment stream and the remaining capital value of an asset.
// Rates are fractions (0.05 is five per cent); years are whole numbers.
#pragma once

class MatrixDouble;

// Capital recovery factor q^n (q - 1) / (q^n - 1), q = 1 + i; 1 / n for a
// rate of 0 or below. A lifetime below one year stops the run.
double annuityFactor(int n, double i);

// Average share of the initial capital still owed over an annuity loan of n
// years: q^n / (q^n - 1) - 1 / ((q - 1) n); at a rate that makes q^n equal 1
// its limit (n + 1) / (2 n).
double averageCapitalFactor(int n, double i);

// Net present value of the payment stream (a column of at least two values)
// at the rate zins; the first value is not discounted. A negative rate or a
// stream that is not such a column stops the run.
double KW(double zins, const MatrixDouble& strom);

// Value V of an asset with lifetime n after a years not yet repaid by an
// annuity at rate i.
double remainingCapitalValue(int n, int a, double V, double i);

// As remainingCapitalValue, with the share s of the value repaid at rate i1
// and the rest at rate i2.
double remainingCapitalValueMixed(int n, int a, double V, double i1, double i2, double s);
