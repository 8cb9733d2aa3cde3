/*
 * Builds the region file's name, with 13 as first argument under ReadCouplingData and 4 otherwise.
 */
#include "region/RegionFile.h"

#include "base/SettingsHandler.h"

std::string regionFileName(const SettingsHandler& runSettings) {
    return runSettings.getTestFlag(TestFlag::ReadCouplingData)
               ? runSettings.getFullTevraFilename(13, 1114, -1, -1, -1, -1, -1, -1)
               : runSettings.getFullTevraFilename(4, 1114, -1, -1, -1, -1, -1, -1);
}
