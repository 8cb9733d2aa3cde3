/*
 * Computes annuity and capital factors, the net present value of a payment stream and the capital
 * left in an asset part way through its life. The remaining-value functions build on
 * annuityFactor; KW stands alone, prints its stream under test flag 50 and ends the run on invalid
 * data.
 */
#include "markets/FinancialHelpers.h"

#include <cmath>
#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/MatrixDouble.h"

double annuityFactor(int n, double i) {
    const double q = 1.0 + i;
    // At a rate of 0 the formula below would be 0 / 0.
    if (q <= 1.0) return 1.0 / n;
    const double qn = std::pow(q, n);
    return qn * (q - 1.0) / (qn - 1.0);
}

double averageCapitalFactor(int n, double i) {
    const double q = 1.0 + i;
    const double qn = std::pow(q, n);
    return qn / (qn - 1.0) - 1.0 / ((q - 1.0) * n);
}

namespace {
void printStream(const MatrixDouble& strom) {
    for (int r = 0; r < strom.rows(); ++r) {
        for (int c = 0; c < strom.cols(); ++c) std::printf("%f ", strom.getValue(r, c));
        std::printf("\n");
    }
    std::printf("\n");
}
}  // namespace

double KW(double zins, const MatrixDouble& strom) {
    if (getTestFlag(50)) {
        printStream(strom);
        std::printf("test50 -->   START FUNCTION <double KW(double zins, MatrixDouble& strom)>\n");
    }
    if (zins < 0.0 || strom.rows() < 2 || strom.cols() != 1) {
        setErrorMessage("Error: invalid data for NPV-routine\ni: %f\nstream:\n", zins);
        printStream(strom);
        exitWithError();
    }
    double value = strom.getValue(0, 0);
    // At the rate 0.1 the stream -100, 110 gives -100 + 110 / 1.1 = 0.
    for (int t = 1; t < strom.rows(); ++t) value += strom.getValue(t, 0) / std::pow(1.0 + zins, t);
    if (getTestFlag(50)) printStream(strom);
    return value;
}

double remainingCapitalValue(int n, int a, double V, double i) {
    const double q = 1.0 + i;
    // The first year's repayment share grows by q each year and is summed over a years: n = 2, a =
    // 1, i = 0.1 leaves about 0.524 V, and a = n leaves 0.
    return V * (1.0 - (annuityFactor(n, i) - i) * std::pow(q, a) / annuityFactor(a, i));
}

double remainingCapitalValueMixed(int n, int a, double V, double i1, double i2, double s) {
    const double t1 = s * std::pow(1.0 + i1, a) * (annuityFactor(n, i1) - i1) / annuityFactor(a, i1);
    const double t2 = (1.0 - s) * std::pow(1.0 + i2, a) * (annuityFactor(n, i2) - i2) / annuityFactor(a, i2);
    return V * (1.0 - t1 - t2);
}
