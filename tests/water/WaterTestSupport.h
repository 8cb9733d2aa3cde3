// Shared helpers of the water tests: small rasters and sector settings.
#pragma once

#include <initializer_list>

#include "utilities/Raster2D.h"
#include "water/WaterSettings.h"

namespace water_test {

constexpr double N = -9999;

// A raster from rows listed south first (row 0 first).
inline Raster2D makeRaster(std::initializer_list<std::initializer_list<double>> rowsSouthFirst, double xll = 0.0,
                           double yll = 0.0, double cell = 100.0, int noData = -9999) {
    const int nRows = static_cast<int>(rowsSouthFirst.size());
    const int nCols = static_cast<int>(rowsSouthFirst.begin()->size());
    Raster2D r(nRows, nCols, noData, xll, yll, cell);
    int i = 0;
    for (const auto& row : rowsSouthFirst) {
        int j = 0;
        for (double v : row) r.setValue(i, j++, v);
        ++i;
    }
    return r;
}

// Settings of a sector with irrigation, three inflows, two irrigation months,
// three soil types and 1 ha plots.
inline WaterSettings irrigatedSettings() {
    WaterSettings s;
    s.withIrrigation = 1;
    s.numInflows = 3;
    s.typen = 3;
    s.irrigationMonths = 2;
    s.plotSize = 1.0;
    s.plotEdgeLength = 100.0;
    s.noDataValue = -1;
    return s;
}

}  // namespace water_test
