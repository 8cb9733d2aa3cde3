#include "utilities/FinancialHelpers.h"

#include <cmath>
#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/MatrixDouble.h"

namespace {
void checkLifetime(int n, const char* operation) {
    if (n >= 1) return;
    fail("Error in <%s>: lifetime of %d years; at least one year is needed\n", operation, n);
}

// Share of the value repaid after a of n years at rate i: the closed form of
// (annuityFactor(n, i) - i) q^a / annuityFactor(a, i), which is 0 at age 0
// and, for a rate of 0 or below (annuity 1 / n), (1 / n - i) q^a a.
double repaidShare(int n, int a, double i) {
    checkLifetime(n, "remainingCapitalValue");
    const double q = 1.0 + i;
    if (a == 0) return 0.0;
    if (q <= 1.0) return (1.0 / n - i) * std::pow(q, a) * a;
    return (std::pow(q, a) - 1.0) / (std::pow(q, n) - 1.0);
}

void printStream(const MatrixDouble& strom) {
    for (int r = 0; r < strom.rows(); ++r) {
        for (int c = 0; c < strom.cols(); ++c) std::printf("%f ", strom.getValue(r, c));
        std::printf("\n");
    }
    std::printf("\n");
}
}  // namespace

double annuityFactor(int n, double i) {
    checkLifetime(n, "annuityFactor");
    const double q = 1.0 + i;
    if (q <= 1.0) return 1.0 / n;
    const double qn = std::pow(q, n);
    return qn * (q - 1.0) / (qn - 1.0);
}

double averageCapitalFactor(int n, double i) {
    checkLifetime(n, "averageCapitalFactor");
    const double q = 1.0 + i;
    const double qn = std::pow(q, n);
    if (i == 0.0 || qn == 1.0) return (n + 1.0) / (2.0 * n);
    return qn / (qn - 1.0) - 1.0 / ((q - 1.0) * n);
}

double KW(double zins, const MatrixDouble& strom) {
    const bool trace = getTestFlag(TestFlag::VerboseDebugging);
    if (trace) {
        printStream(strom);
        std::printf("test50 -->   START FUNCTION <double KW(double zins, MatrixDouble& strom)>\n");
    }
    if (zins < 0.0 || strom.rows() < 2 || strom.cols() != 1) {
        // The stream on the screen, then the message (which names it).
        printStream(strom);
        fail("Error: invalid data for NPV-routine\ni: %f\nstream:\n", zins);
    }
    double value = strom.getValue(0, 0);
    const double q = 1.0 + zins;
    if (q == 1.0) {
        // pow(1, t) is exactly 1: the discounted sum is the plain one.
        for (int t = 1; t < strom.rows(); ++t) value += strom.getValue(t, 0);
    } else {
        for (int t = 1; t < strom.rows(); ++t) value += strom.getValue(t, 0) / std::pow(q, t);
    }
    if (trace) printStream(strom);
    return value;
}

double remainingCapitalValue(int n, int a, double V, double i) { return V * (1.0 - repaidShare(n, a, i)); }

double remainingCapitalValueMixed(int n, int a, double V, double i1, double i2, double s) {
    return V * (1.0 - s * repaidShare(n, a, i1) - (1.0 - s) * repaidShare(n, a, i2));
}
