// The water user association of one sector: its rental market, water rights
// and market statistics.
#pragma once
#include <cstdio>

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

    void writeLandMarketStatistics() {}
    void writeWaterMarketStatistics() {}
    void clearRentalMarket() {}
    void openRentalMarketFiles() {}
    void closeRentalMarketFiles() {}

private:
    int numLotteryValues = 0;
};
