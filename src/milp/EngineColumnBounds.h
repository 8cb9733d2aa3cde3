// Column bounds as an engine takes them. The templates mark a column bound
// that means "no bound" with a large finite number (1e30, or any number from
// 1e20 on, on its own side); the problem keeps these numbers as they are, in
// the engine arrays and in the dumps, and only the copy handed to a solver
// library gets the library's own infinity there, as the open row bounds do.
// The libraries read other large numbers each in its own way (SYMPHONY gives
// a column with a lower bound of -1e30 that value; Clp's tolerances take
// 1e20 for a real bound), so both engines solve the same problem only with
// their own infinity.
#pragma once
#include <cstddef>
#include <limits>
#include <vector>

// From this magnitude on a finite column bound, on its own side, means "no
// bound" (SYMPHONY's infinity).
inline constexpr double kColumnNoBound = 1e20;

// Fills `engineLower` and `engineUpper` with the ncols bounds, every one that
// means "no bound" replaced by -infinity or +infinity. Any other number is
// copied as it is: the check before the load refuses what no engine takes,
// infinities and not-a-numbers included. The vectors keep their storage from
// load to load.
inline void engineColumnBounds(const double* lower, const double* upper, std::size_t ncols, double infinity,
                               std::vector<double>& engineLower, std::vector<double>& engineUpper) {
    constexpr double kLargestFinite = std::numeric_limits<double>::max();
    engineLower.resize(ncols);
    engineUpper.resize(ncols);
    for (std::size_t c = 0; c < ncols; ++c) {
        const double lo = lower[c];
        const double up = upper[c];
        engineLower[c] = lo <= -kColumnNoBound && lo >= -kLargestFinite ? -infinity : lo;
        engineUpper[c] = up >= kColumnNoBound && up <= kLargestFinite ? infinity : up;
    }
}
