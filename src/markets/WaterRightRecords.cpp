/*
 * Creates water-right records whose ids and shares start as equally long vectors of -1, prints one
 * parcel's record, and sets up or frees monthly arrays.
 */
#include "markets/WaterRightRecords.h"

#include <algorithm>
#include <cstdio>

#include "base/SettingsHandler.h"

w_rechte::w_rechte() : w_rechte(getNumInflows()) {}

w_rechte::w_rechte(int n)
    : zuf(static_cast<std::size_t>(std::max(n, 0)), -1), watershares(static_cast<std::size_t>(std::max(n, 0)), -1.0) {}

void waterLinkedToPlots::print() const {
    std::printf("Water right linked to parcel (%d, %d)\n", row, column);
    // The region's inflows, as far as the record holds entries.
    const int n = std::min(getNumInflows(), waterRights.size());
    for (int i = 0; i < n; ++i)
        std::printf("source[%d]\tshare[%f]\n", waterRights.zuf[static_cast<std::size_t>(i)],
                    waterRights.watershares[static_cast<std::size_t>(i)]);
}

int allocateWJahr(std::vector<double>& array, int n) {
    // A negative n gives an empty array, yet the caller still gets n itself back.
    array.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
    return n;
}

// Swapping with an empty temporary also gives up the capacity, which clear() may keep.
void freeWJahr(std::vector<double>& array) { std::vector<double>().swap(array); }
