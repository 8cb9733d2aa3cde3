#include "markets/AgentUserAssociation.h"

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/SettingsHandler.h"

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

int AgentUserAssociation::getInfrastructureProjectsOfAgent(int, int, std::vector<int>& objectIDs,
                                                           std::vector<double>& areas, std::vector<double>& costs,
                                                           std::vector<double>& selfShares,
                                                           std::vector<double>& rates) const {
    objectIDs.clear();
    areas.clear();
    costs.clear();
    selfShares.clear();
    rates.clear();
    return 0;
}

void AgentUserAssociation::writeImplementationOfProjects(int FstID, int year, int objectID, int outcome,
                                                         double area, double cost) const {
    const std::string name = std::string(OUTDIR()) + "/out/" + getSimulationName() + "ImplementationOfProjects" +
                             std::to_string(getCatchmentID()) + ".out";
    FileHandle file(std::fopen(name.c_str(), "a"));
    if (!file) {
        setErrorMessage("Error when appending to %s\n", name.c_str());
        exitWithError();
    }
    std::fprintf(file.get(), "%d\t%d\t%d\t%f\t%f\t%d\n", FstID, year, objectID, area, cost, outcome);
}
