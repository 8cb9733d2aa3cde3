#include "markets/AgentUserAssociation.h"

AgentUserAssociation::AgentUserAssociation(int AgentID, int catchment, int sector)
    : agent(AgentID, catchment, sector) {}

// The records of a block are not read yet: the block ends the file.
void AgentUserAssociation::applyExistingRentalContracts(std::FILE*, int& catchment, int& sector) {
    catchment = -1;
    sector = -1;
}

void AgentUserAssociation::assignInfrastructureProjectsPerActualData(std::FILE*, int& catchment, int& sector,
                                                                     int) {
    catchment = -1;
    sector = -1;
}
