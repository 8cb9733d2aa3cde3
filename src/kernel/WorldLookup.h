// What the world folders below the region look up in the run's table of
// shared objects: a sector, its user association, and the agent list of a
// catchment as the rental market, the parcel-group market and the sectors see
// it. The region's table implements it; the markets, the landscape, the water
// and the agents reach the table through it, so that they need no include of
// the region.
#pragma once

class sector;
class AgentUserAssociation;
class RentalMarketAgents;
class ParcelGroupAgents;
class SectorAgentList;
class PlotRentalDesk;

class WorldLookup {
public:
    virtual ~WorldLookup() = default;
    // Each answer is null when the slot is empty or outside the table.
    virtual sector* getSector(int c, int s) const = 0;
    virtual AgentUserAssociation* getUserAssociation(int c, int s) const = 0;
    virtual RentalMarketAgents* rentalMarketAgents(int c) const = 0;
    virtual ParcelGroupAgents* parcelGroupAgents(int c) const = 0;
    virtual SectorAgentList* sectorAgentList(int c) const = 0;
    // The user association of sector (c, s) as the parcel lists see it.
    virtual PlotRentalDesk* plotRentalDesk(int c, int s) const = 0;
};

// The run's table of shared objects, seen from below the region.
WorldLookup& worldLookup();
