// What the plot rental market of a sector asks of the agent list of a
// catchment: the owner's minimum and the bidder's maximum for a plot, the
// shadow prices and stored minimum offers of an agent, the booking of a deal
// on both sides, the one re-plan after the auction, and the monthly water of
// a rented plot. The catchment agent list implements it; the market reaches
// it by catchment index, so that the markets do not depend on the agents.
#pragma once
#include <vector>

#include "kernel/PlotWaterRights.h"

struct p_gebot;
class agent;

class RentalMarketAgents {
public:
    virtual ~RentalMarketAgents() = default;
    virtual void getSellerRentalOffer(p_gebot& offer, int ownerId, int soilType, int row, int col,
                                      const std::vector<double>& water, int stage) = 0;
    virtual void getBuyerRentalBid(p_gebot& bid, int bidderId, int soilType, int row, int col, double minimum,
                                   const std::vector<double>& water, int stage) = 0;
    virtual void clearBidCopiesOfAgent(int agentId) = 0;
    virtual void restoreShadowPricesOfAgent(int agentId) = 0;
    virtual void replanProductionOfAgent(int agentId, int flag) = 0;
    // Books one side of a deal (rent < 0: the owner receives it); returns
    // whether the agent posted new offers or bids.
    virtual int makeAgentUpdateItsRHS(int agentId, int soilType, int row, int col, const std::vector<double>& water,
                                      double rent, int stage, int tenantId, int tenantCatchment,
                                      const PlotWaterRights& rights) = 0;
    // The net volume the owner hands over with the plot in the month.
    virtual double transferWaterWithRentedPlot(int agentId, double gross, int month) = 0;
    virtual void receiveWaterWithRentedPlot(int agentId, int month, double net) = 0;
    // An existing contract read at set-up; the plot's soil type, or -1 when
    // the contract is ignored.
    virtual int readExistingRentalContract(int user, int catchment, int sectorIndex, int row0, int col0, double rent,
                                           int years, const PlotWaterRights* rights) = 0;
    // The agents of the list, for the user association's transfers and
    // payments: by AgentID, and the sector's landowner and other-farms agent
    // (none by default).
    virtual agent* getAgentByID(int /*AgentID*/) const { return nullptr; }
    virtual agent* getAgentLOfSector(int /*sector*/) { return nullptr; }
    virtual agent* getAgentOOfSector(int /*sector*/) { return nullptr; }
};
