/*
 * Copies the run settings a sector works with, and the calendar's number of irrigation months,
 * into a plain struct by value, so a later change in either does not reach a WaterSettings taken
 * before it and fromRun must be called again.
 */
#include "water/WaterSettings.h"

#include "base/SettingsHandler.h"
#include "utilities/TimeHandler.h"

WaterSettings WaterSettings::fromRun(const SettingsHandler& runSettings, const TimeHandler& calendar) {
    WaterSettings s;
    s.withIrrigation = runSettings.getWithIrrigation();
    s.numInflows = runSettings.getNumInflows();
    s.cropgMdl = runSettings.getCropgMdl();
    s.subvrMdl = runSettings.getSubvrMdl();
    s.landmMdl = runSettings.getLandmMdl();
    s.speclMdl = runSettings.getSpeclMdl();
    s.hydroMdl = runSettings.getHydroMdl();
    s.typen = runSettings.getTypen();
    s.numUserDefined = runSettings.getNumUserDefinedLandscapeParameters();
    s.irrigationMonths = calendar.getNumIrrigationMonths();
    s.plotSize = runSettings.getPlotSize();
    s.plotEdgeLength = runSettings.getPlotEdgeLength();
    s.noDataValue = runSettings.getNoDataValue();
    return s;
}
