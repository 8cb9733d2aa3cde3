// What a parcel list asks of the user association of a plot's sector when it
// rents plots out or in: offers and bids posted to the sector's plot market,
// the hand-over of a plot to its tenant and back to its owner, rent payments
// and the rows of the transactions file. The user association implements it,
// so that the parcel lists do not depend on the markets.
#pragma once
#include <vector>

#include "kernel/PlotWaterRights.h"

class tevraPlotCell;

class PlotRentalDesk {
public:
    virtual ~PlotRentalDesk() = default;
    // distance: -1 a farm household's offer, -2 the landowner's, else the
    // bidder's largest profitable distance.
    virtual void postRentOutOffer(int col, int row, int soilType, int agentId, int agentCatchment, double distance,
                                  std::vector<double> waterPerMonth, PlotWaterRights waterRights) = 0;
    virtual void postRentInBid(int col, int row, int soilType, int agentId, int agentCatchment, double distance,
                               std::vector<double> waterPerMonth, PlotWaterRights waterRights) = 0;
    virtual void transferParcelToUser(int AgentID, int catchment, tevraPlotCell* plot,
                                      const PlotWaterRights* rights) = 0;
    virtual double transferParcelToOwner(int AgentID, int catchment, tevraPlotCell* plot,
                                         const PlotWaterRights* rights) = 0;
    virtual void transferPaymentToAgent(int AgentID, int catchment, int kind, double amount) = 0;
    virtual void writeTransaction(const tevraPlotCell& plot, int formerOwner, int formerUser, int type, int formerYears,
                                  double payment) = 0;
};
