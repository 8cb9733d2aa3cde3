#include "water/sector.h"

#include <cstdlib>

sector::sector(const std::string& name, int catchment, scuenca* parent, int number, CropWater*,
               CropPrecipitation*, CropPotentialETr*, CropFloodFactor*)
    : secName(name), catchmentID(catchment), parentCatchment(parent), sectorNumber(number) {}

void sector::setSectorSeed(int seed) { sectorSeed = seed == 0 ? -2502 : -std::abs(seed); }

void sector::setInflows(const MatrixDouble& shares, const MatrixDouble& capacities) {
    totalSectorShares.clear();
    maxQuantInflow.clear();
    for (int i = 0; i < shares.length(); ++i) totalSectorShares.push_back(shares.getValue(i));
    for (int i = 0; i < capacities.length(); ++i) maxQuantInflow.push_back(capacities.getValue(i));
}

ssector::ssector(const std::string& name, int catchment, scuenca* parent, int number, CropWater* w,
                 CropPrecipitation* p, CropPotentialETr* e, CropFloodFactor* f, double v1, double v2, double v3,
                 double v4)
    : sector(name, catchment, parent, number, w, p, e, f), subsystemValues{v1, v2, v3, v4} {}
