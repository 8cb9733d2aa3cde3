// Small reading and formatting aids shared by the raster and typed-table
// readers and writers.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace rasterio {

// True when v is a whole number that an int can hold.
inline bool isWholeInt(double v) {
    return std::isfinite(v) && v == std::trunc(v) &&
           v >= static_cast<double>(std::numeric_limits<int>::min()) &&
           v <= static_cast<double>(std::numeric_limits<int>::max());
}

}  // namespace rasterio
