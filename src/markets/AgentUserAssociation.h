// The water user association of one sector: its rental market, water rights
// and market statistics.
#pragma once
#include <cstdio>
#include <vector>

#include "region/agent.h"

class AgentUserAssociation : public agent {
public:
    AgentUserAssociation(int AgentID, int catchment, int sector);

    void setNumLotteryValues(int n) { numLotteryValues = n; }
    int getNumLotteryValues() const { return numLotteryValues; }

    // Read the sector's block of the open file and leave the catchment and
    // sector numbers of the next block (-1 at the end) in the two integers.
    void applyExistingRentalContracts(std::FILE* file, int& catchment, int& sector);
    void assignInfrastructureProjectsPerActualData(std::FILE* file, int& catchment, int& sector,
                                                   int numberOfProjects);

    // Water rights of the sector's agents: the sector's block of the open
    // actual-rights file (leaving the next block's catchment and sector, -1
    // at the end, in the two integers), or the lottery of the open random
    // rights file; rows of the assignment test file when it is open.
    void assignWaterRightsPerActualData(std::FILE* file, std::FILE* testFile, int& catchment, int& sector);
    void assignWaterRightsPerRandomData(std::FILE* file, std::FILE* testFile);
    // For every registered infrastructure project of the year whose
    // participants include the farmstead: its object, the participant's area
    // and cost share, self-financed share 1 and interest rate 0. Returns the
    // number of projects (none are registered yet).
    virtual int getInfrastructureProjectsOfAgent(int FstID, int year, std::vector<int>& objectIDs,
                                                 std::vector<double>& areas, std::vector<double>& costs,
                                                 std::vector<double>& selfShares, std::vector<double>& rates) const;
    // Appends the outcome of one project share to the catchment's project
    // file in the output folder.
    virtual void writeImplementationOfProjects(int FstID, int year, int objectID, int outcome, double area,
                                               double cost) const;

    void writeLandMarketStatistics() {}
    void writeWaterMarketStatistics() {}
    void clearRentalMarket() {}
    void openRentalMarketFiles() {}
    void closeRentalMarketFiles() {}

private:
    int numLotteryValues = 0;
};
