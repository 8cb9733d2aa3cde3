// The water-rights registry of a user association: the first form that agent
// creation calls. It reads no rights yet; the actual-rights file is left at
// its end for the caller (no further block).
#include <cstdio>

#include "markets/AgentUserAssociation.h"

void AgentUserAssociation::assignWaterRightsPerActualData(std::FILE* /*file*/, std::FILE* /*testFile*/,
                                                          int& catchment, int& sector) {
    catchment = -1;
    sector = -1;
}

void AgentUserAssociation::assignWaterRightsPerRandomData(std::FILE* /*file*/, std::FILE* /*testFile*/) {}
