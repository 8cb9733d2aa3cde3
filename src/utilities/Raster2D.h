#pragma once
// Placeholder until the raster map lands.
class Raster2D {
public:
    void reset() {}
    double getValue(int, int) const { return 0; }
};
