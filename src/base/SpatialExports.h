// The spatial exports (-A<#>): one table gives every export number that
// exists its name and its kind; -A? lists these entries (under their content
// names) and the export checks are answered from it.
#pragma once

// X(name, number, monthly hydrology grid, at sector level (WaSiM), crop-water export)
#define TEVRA_SPATIAL_EXPORTS(X)                           \
    X(Farm, 0, false, false, false)                        \
    X(Property, 1, false, false, false)                    \
    X(Soil, 2, false, false, false)                        \
    X(Cluster, 3, false, false, false)                     \
    X(Network, 4, false, false, false)                     \
    X(Population, 5, false, false, false)                  \
    X(MapColor, 6, false, false, false)                    \
    X(Distance, 7, false, false, false)                    \
    X(UserMapId, 8, false, false, false)                   \
    X(Sector, 9, false, false, false)                      \
    X(CropActivity, 22, false, false, true)                \
    X(Precipitation, 23, true, true, false)                \
    X(ReuseFactor, 24, true, true, false)                  \
    X(SoilMoisture, 26, true, true, false)                 \
    X(SoilMoisture05, 27, true, true, false)               \
    X(SoilMoisture1, 28, true, true, false)                \
    X(PotentialEvapotranspiration, 29, true, true, false)  \
    X(ActualEvapotranspiration, 30, true, true, false)     \
    X(SurfaceRunoff, 31, true, true, false)                \
    X(Percolation, 32, true, true, false)                  \
    X(Baseflow, 33, true, true, false)                     \
    X(GroundwaterRecharge, 34, true, true, false)          \
    X(IrrigationGrid, 35, true, true, false)               \
    X(LandUseGrid, 36, true, true, false)                  \
    X(LandUseWasim, 37, true, true, false)                 \
    X(EvapotranspirationDifference, 38, true, true, false) \
    X(FlowMatrix, 39, true, true, false)                   \
    X(Tanalys, 40, true, true, false)                      \
    X(DigitalElevationModel, 41, true, true, false)        \
    X(IrrigationQuantity, 42, true, true, false)           \
    X(InterceptionEvaporation, 43, true, true, false)      \
    X(ThroughfallToSoil, 44, true, true, false)            \
    X(EtrToEtpot, 46, true, false, true)                   \
    X(IrrigationHeight, 47, true, false, true)             \
    X(ParcelGroups, 103, false, false, false)              \
    X(RentalPayments, 104, false, false, false)

enum class SpatialExport : int {
#define TEVRA_SPATIAL_EXPORT_ENUMERATOR(name, number, grid, sectorLevel, cropWater) name = number,
    TEVRA_SPATIAL_EXPORTS(TEVRA_SPATIAL_EXPORT_ENUMERATOR)
#undef TEVRA_SPATIAL_EXPORT_ENUMERATOR
};

struct SpatialExportEntry {
    SpatialExport exportNumber;
    const char* name;
    bool hydrologyGrid;  // a monthly grid of the hydrological model
    bool sectorLevel;    // exported at sector level (WaSiM layers)
    bool cropWater;      // belongs to the crop-water module
};

// Every export that exists, in increasing order of its number.
inline constexpr SpatialExportEntry kSpatialExportTable[] = {
#define TEVRA_SPATIAL_EXPORT_ENTRY(name, number, grid, sectorLevel, cropWater) \
    {SpatialExport::name, #name, grid, sectorLevel, cropWater},
    TEVRA_SPATIAL_EXPORTS(TEVRA_SPATIAL_EXPORT_ENTRY)
#undef TEVRA_SPATIAL_EXPORT_ENTRY
};

constexpr int spatialExportNumber(SpatialExport e) { return static_cast<int>(e); }

// The table's entry of the number; nullptr for a number that is no export.
constexpr const SpatialExportEntry* findSpatialExport(int n) {
    for (const SpatialExportEntry& entry : kSpatialExportTable) {
        if (spatialExportNumber(entry.exportNumber) == n) return &entry;
    }
    return nullptr;
}
