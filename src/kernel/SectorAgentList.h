// What a sector asks of the agent list of its catchment: the creation of its
// agents from the farmstead register, the links its landscape and agents reach
// the world through, the second set-up step of its agents, the agent of a map
// id and the removal of its agents. The catchment agent list implements it,
// so that the sectors do not depend on the agents or the markets.
#pragma once
#include <memory>

class agent;
class sector;
class SectorLinks;
class tevraPlotCell;

class SectorAgentList {
public:
    virtual ~SectorAgentList() = default;
    virtual void createAgentL(int catchment, int sector) = 0;
    virtual void createAgentF(int catchment, int sector, int population, int cluster, int network, int FstID,
                              tevraPlotCell* farmsteadCell) = 0;
    virtual void createAgentO(int catchment, int sector, int mapId) = 0;
    // The links of the sector (map positions, water, its agents, its user
    // association) that its landscape and agents hold.
    virtual std::unique_ptr<SectorLinks> makeSectorLinks(sector& owner) = 0;
    // Every agent of the sector takes the links and prepares its plots: by
    // natural resource unit (nruModel) or by a soil-type index (soilIndex).
    virtual void linkAgentsOfSector(int sector, SectorLinks* links, bool nruModel, bool soilIndex) = 0;
    virtual agent* searchAgent(int agentMapId, int catchment, int sector) = 0;
    virtual int deleteAgentsOfSector(int sector) = 0;
};
