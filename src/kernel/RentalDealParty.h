// What the user association of a sector asks of an agent when it books the
// agent's side of a rental deal: a plot back with the agent that owns it,
// and a payment received (a rent or a compensation for assets). A farm
// household also takes plots as tenant; the landowner and the other-farms
// agent also take the plots that farm households give up. Each agent class
// implements the parts it plays, so that the markets do not depend on the
// agent classes.
#pragma once
#include <functional>
#include <vector>

#include "kernel/PlotWaterRights.h"

class agent;
class tevraPlotCell;

// The agents named in a plot's asset records, found by AgentID.
using RentalAgentLookup = std::function<agent*(int AgentID)>;

class RentalDealParty {
public:
    virtual ~RentalDealParty() = default;
    // The plot comes back from its tenant. rentedOutByThisAgent: the agent
    // is the one that rented it out, so its count of plots rented out
    // drops first.
    virtual void takeBackRentedPlot(tevraPlotCell* plot, const PlotWaterRights* rights, bool rentedOutByThisAgent,
                                    const RentalAgentLookup& agents) = 0;
    // Payment kind 0 a rent, 1 a compensation for assets.
    virtual void receiveRentalPayment(int kind, double amount) = 0;
};

// The tenant's side of a new contract (only farm households rent plots in).
class RentalTenant {
public:
    virtual ~RentalTenant() = default;
    virtual void receivePlotRentedIn(tevraPlotCell* plot, const PlotWaterRights* waterRights,
                                     const RentalAgentLookup& agents) = 0;
};

// The buyer of a plot a farm household gives up (the sector's landowner and
// other-farms agent): owner and user at once; the monthly water of the
// plot's rights is added into monthlyWater when it is given.
class PlotGivenUpBuyer {
public:
    virtual ~PlotGivenUpBuyer() = default;
    virtual void receivePlotAsNewOwnerAndUser(tevraPlotCell* plot, const PlotWaterRights* rights,
                                              std::vector<double>* monthlyWater) = 0;
};
