// What the parcel-group market of a sector asks of the agent list of its
// catchment: the bid of the agent that a map id names, the transfer of a won
// group from its owner to its tenant, and the check of an offer's owner. The
// catchment agent list implements it, so that the markets do not depend on
// the agents.
#pragma once

class parcelGroup;

// The answer of one potential bidder.
struct ParcelGroupBid {
    bool bids = false;  // an active farm household of the sector other than the owner, with a bid
    int agentId = -1;   // AgentID of the bidder
    int farmsteadId = -1;
    double value = 0.0;  // the bid, 0 or above
};

class ParcelGroupAgents {
public:
    virtual ~ParcelGroupAgents() = default;
    // The agent with map id mapId in the catchment and sector is asked for
    // its bid for the group, unless it is the offer's owner, not an active
    // farm household, or its valuation failed (no bid then).
    virtual ParcelGroupBid bidForParcelGroup(int mapId, int catchment, int sector, int ownerId, parcelGroup& group,
                                             int stage) = 0;
    // The owner hands the group to the user at the total rent; false when
    // the group could not change hands (it stays with its owner).
    virtual bool transferParcelGroupRentedOut(int ownerId, int userId, parcelGroup& group, double rent) = 0;
    // An owner listed with the landowner type must be a landowner.
    virtual void checkOwnerOfOffer(int ownerId) = 0;
};
