// The parcel list's side of the plot rental market: offers and bids of one
// plot handed to the user association of the agent's sector, plots rented
// out and returned through the association, and the rents of the period.
#include <cstdio>
#include <memory>

#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "kernel/PlotRentalDesk.h"
#include "kernel/WorldLookup.h"
#include "kernel/agent.h"
#include "landscape/PlotHolder.h"
#include "landscape/p_liste.h"
#include "landscape/tevraPlotCell.h"

namespace {
// Returns null for a missing agent as well as for a sector without a desk; the offering and
// bidding methods then post nothing.
PlotRentalDesk* associationOf(const agent* a) {
    return a == nullptr ? nullptr : worldLookup().plotRentalDesk(a->getCatchmentID(), a->getSectorID());
}
}  // namespace

// Offers the plot under the list's cursor, so the cursor must have been set beforehand. The offer
// carries the fixed value -1.0, where offerLandownerParcels passes -2.0.
void p_liste::offerPlotForRentOut(int soilType, const std::vector<double>& waterValues, const PlotWaterRights& rights) {
    if (cursor == nullptr) fail("Error in plot list[%d][%d]: no plot for rent-out\n", agentID(), catchmentID());
    PlotRentalDesk* assoc = associationOf(owningAgent);
    if (assoc == nullptr) return;
    assoc->postRentOutOffer(cursor->getCol(), cursor->getRow(), soilType, agentID(), catchmentID(), -1.0, waterValues,
                            rights);
}

// The bid names no particular plot: the position handed over is that of the farmstead, together
// with the soil type wanted and the value bid.
void p_liste::postRentInBid(int soilType, double bidValue, std::vector<double> waterValues,
                            const PlotWaterRights& rights) {
    // The vector is this method's own copy, so the caller's values stay as they are. The number of
    // entries is kept and only their content becomes -1.0.
    for (double& w : waterValues) w = -1.0;
    PlotRentalDesk* assoc = associationOf(owningAgent);
    if (assoc == nullptr) return;
    const int col = getFarmsteadCol();
    const int row = getFarmsteadRow();
    assoc->postRentInBid(col, row, soilType, agentID(), catchmentID(), bidValue, std::move(waterValues), rights);
}

// Posts one offer for each plot of the list, each with the plot's own soil type but with the same
// water values and rights.
void p_liste::offerLandownerParcels(const std::vector<double>& waterValues, const PlotWaterRights& rights) {
    const int sectorIdx = owningAgent != nullptr ? owningAgent->getSectorID() : -1;
    if (runSettings.getTestFlag(TestFlag::RentalMarketOnScreen)) {
        std::printf("Sector[%d][%d]: List of %d landowner parcels\n", sectorIdx, catchmentID(), numPlots);
        printAllPlots();
    }
    // Checked before the association is looked up, so an empty list is an error even where there
    // is no association to offer to.
    if (firstPlot == nullptr) fail("Error in plot list[%d][%d]: no plot for rent-out\n", agentID(), catchmentID());
    PlotRentalDesk* assoc = associationOf(owningAgent);
    if (assoc == nullptr) return;
    for (const tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot())
        assoc->postRentOutOffer(p->getCol(), p->getRow(), p->getSoilType(), agentID(), catchmentID(), -2.0, waterValues,
                                rights);
}

// ---- Rental contracts ------------------------------------------------------------------

namespace {
// Goes by the sector of the plot, not that of the agent. A contract cannot do without its
// association, so a missing one is an error here, whereas offers and bids are just dropped.
PlotRentalDesk& associationOfPlot(const tevraPlotCell& plot) {
    PlotRentalDesk* assoc = worldLookup().plotRentalDesk(plot.getCatchmentIdx(), plot.getSectorIdx());
    if (assoc == nullptr)
        fail("Error: sector[%d][%d] has no user association for its rental contracts\n", plot.getCatchmentIdx(),
             plot.getSectorIdx());
    return *assoc;
}
}  // namespace

// Looks the plot up by row and column, marks it as rented for the given years, takes it out of
// this list and passes it to the renter through the association of the plot's sector.
void p_liste::rentOutPlot(int row, int col, const PlotWaterRights* rights, int years, double rent, int renterID,
                          int renterCatchment) {
    tevraPlotCell* plot = findPlot(row, col);
    if (plot == nullptr) {
        const SectorLinks& l = links();
        fail("Error Agent[%d][%d]: Plot(%d - %d) not found\n", agentID(), catchmentID(), l.toGlobalColumn(col),
             l.toGlobalRow(row));
    }
    // Read before the transfer, because the transaction record needs the user from before the
    // contract.
    const int formerUser = plot->getUser();
    const int owner = plot->getOwnerId();
    plot->setStatusRented(years);
    plot->setRent(-rent);
    // The link to the next plot sits in the plot itself, so it has to leave this list before the
    // renter receives it.
    takeOutPlot(plot);
    PlotRentalDesk& assoc = associationOfPlot(*plot);
    assoc.transferParcelToUser(renterID, renterCatchment, plot, rights);
    assoc.writeTransaction(*plot, owner, formerUser, 1, 0, plot->getRent());
    ++numRentedOutPlots;
}

// Gives a rented-in plot back to its owner. The user, owner and contract years are noted before
// the plot is reset, as the transaction record at the end still needs them. The caller's list must
// belong to a farm household.
void p_liste::transferPlotIfRentedIn(tevraPlotCell* plot, const PlotWaterRights* rights) {
    if (plot == nullptr)
        fail("Error Agent[%d][%d]: Parcel not found for transfer to owner\n", agentID(), catchmentID());
    const int user = plot->getUser();
    const int owner = plot->getOwnerId();
    const int years = plot->getRentalYears();
    plot->setStatusFree();
    plot->setRent(0.0);
    // A free plot carries no contract years.
    plot->setRentalYears(0);
    if (owningAgent == nullptr || owningAgent->getAgentType() != 1)
        fail("Error in <p_liste::transferPlotIfRentedIn>: Renting in implemented only for farm households.");
    auto* household = dynamic_cast<PlotHolder*>(owningAgent);
    if (household == nullptr) fail("Error in <p_liste::transferPlotIfRentedIn>: Dynamic cast to agentF failed.");
    household->returnRentedAssetsOfPlots(plot);
    takeOutPlot(plot);
    PlotRentalDesk& assoc = associationOfPlot(*plot);
    assoc.transferParcelToOwner(owner, plot->getCatchmentIdx(), plot, rights);
    assoc.writeTransaction(*plot, owner, user, 0, years, plot->getRent());
}

// Works plot by plot in list order: takes a year off, pays the rent or ends the contract, and
// returns the remaining liquidity. With liquidity 500 and running contracts at 300, 300 and 100,
// the first is paid and leaves 200; the second fails and sets the liquidity to 0, so the third
// ends as well.
double p_liste::updateRentalContracts(double liquidity, const PlotWaterRights* rights) {
    const double eps = 1.0 / runSettings.getWaehrung();
    const bool trace = runSettings.getTestFlag(TestFlag::RentalMarketOnScreen);
    for (tevraPlotCell* p = firstPlot; p != nullptr;) {
        // Fetched in advance, because transferPlotIfRentedIn takes p out of this list and its link
        // may then lead elsewhere.
        tevraPlotCell* next = p->getNextPlot();
        if (p->getPlotStatus() == 4) {
            // A contract with one year left reaches 0 here, and the plot goes back without a
            // further rent.
            int years = p->getRentalYears() - 1;
            if (years < 0) fail("Error agent[%d][%d]: negative years of rental contract\n", agentID(), catchmentID());
            if (years > 0) {
                const double rent = p->getRent();
                if (liquidity - rent < eps) {
                    // Unpaid: the contract ends now and the liquid means are gone.
                    years = 0;
                    liquidity = 0.0;
                } else {
                    liquidity -= rent;
                    associationOfPlot(*p).transferPaymentToAgent(p->getOwnerId(), p->getCatchmentIdx(), 0, rent);
                }
            }
            if (years == 0) {
                // Kept for the trace, which is printed after the plot has changed hands.
                const int ownerId = p->getOwnerId();
                const int ownerCatchment = p->getCatchmentIdx();
                transferPlotIfRentedIn(p, rights);
                if (trace)
                    std::printf("Transferred parcel(%d %d) to owner[%d][%d]\n", p->getGlobalCol(), p->getGlobalRow(),
                                ownerId, ownerCatchment);
            } else {
                p->setRentalYears(years);
            }
        }
        p = next;
    }
    return liquidity;
}
