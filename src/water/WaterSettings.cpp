#include "water/WaterSettings.h"

#include "base/SettingsHandler.h"
#include "utilities/TimeHandler.h"

WaterSettings WaterSettings::fromRun() {
    WaterSettings s;
    s.withIrrigation = getWithIrrigation();
    s.numInflows = getNumInflows();
    s.cropgMdl = getCropgMdl();
    s.subvrMdl = getSubvrMdl();
    s.landmMdl = getLandmMdl();
    s.speclMdl = getSpeclMdl();
    s.hydroMdl = getHydroMdl();
    s.typen = getTypen();
    s.numUserDefined = getNumUserDefinedLandscapeParameters();
    s.irrigationMonths = getNumIrrigationMonths();
    s.plotSize = getPlotSize();
    s.plotEdgeLength = getPlotEdgeLength();
    s.noDataValue = getNoDataValue();
    return s;
}
