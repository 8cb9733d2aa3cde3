// The run settings a sector works with, taken once when the sector is built
// (after the region file's front matter, so the inflow count is known).
#pragma once

class SettingsHandler;
class TimeHandler;

struct WaterSettings {
    int withIrrigation = 0;     // WITH_IRRIGATION
    int numInflows = 0;         // "Number Inflows" of the region file
    int cropgMdl = 0;           // CROPG_MDL
    int subvrMdl = 0;           // SUBVR_MDL
    int landmMdl = 0;           // LANDM_MDL
    int speclMdl = 0;           // SPECL_MDL
    int hydroMdl = 1;           // HYDRO_MDL
    int typen = 0;              // TYPEN, number of soil types
    int numUserDefined = 0;     // NUMBER_USER_DEFINED_LANDSCAPE_PARAMETERS
    int irrigationMonths = 0;   // irrigation months per period of the calendar
    double plotSize = 0.0;      // PLOTSIZE, hectares per plot cell
    double plotEdgeLength = 0;  // cell size of sector rasters
    int noDataValue = -1;       // no-data value of sector rasters

    // The values of the given run settings and calendar.
    static WaterSettings fromRun(const SettingsHandler& runSettings, const TimeHandler& calendar);
};
