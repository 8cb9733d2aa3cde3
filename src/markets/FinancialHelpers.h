// Free functions of investment calculus: annuity factor, average capital
// factor, net present value of a payment stream and the remaining capital
// value of an asset. They keep no state.
#pragma once

class MatrixDouble;

// Capital recovery factor q^n (q - 1) / (q^n - 1) with q = 1 + i; 1 / n when
// q <= 1.
double annuityFactor(int n, double i);
// q^n / (q^n - 1) - 1 / ((q - 1) n): the average share of the capital still
// owed over an annuity loan of n years.
double averageCapitalFactor(int n, double i);
// Net present value of a one-column stream of at least two values at the
// rate zins; the first value is not discounted. Invalid input stops the run.
double KW(double zins, const MatrixDouble& strom);
// The part of value V still tied up after a of n years at rate i.
double remainingCapitalValue(int n, int a, double V, double i);
// The same with the share s repaid at rate i1 and the rest at rate i2.
double remainingCapitalValueMixed(int n, int a, double V, double i1, double i2, double s);
