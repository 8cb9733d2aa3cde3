// Capital recovery factor and remaining capital value, written out here so
// that the household's bookings are checked against the formulas themselves.
#pragma once

#include <cmath>

namespace farmtest {

inline double annuity(int n, double i) {
    const double qn = std::pow(1.0 + i, n);
    return qn * i / (qn - 1.0);
}
inline double remainingValue(int n, int a, double V, double i) {
    return V * (1.0 - (std::pow(1.0 + i, a) - 1.0) / (std::pow(1.0 + i, n) - 1.0));
}

}  // namespace farmtest
