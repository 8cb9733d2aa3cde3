// The farm household in the plot rental market: its own values of land and
// water, its offers and bids (valued by its rental position), the plots it
// rents out, rents in and gets back, the rents it pays, and the monthly
// water bought with rented plots.
#include <algorithm>
#include <cstdio>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "kernel/RentalMarketAgents.h"
#include "kernel/WorldLookup.h"
#include "markets/AgentUserAssociation.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

namespace {
// An index outside the vector, negative ones included, reads as 0, so a month without an entry
// adds nothing to a sum.
double valueAt(const std::vector<double>& v, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0.0;
}
}  // namespace

double agentF::getShadowPriceOfSoil(int t) const {
    // Land classes occupy consecutive rows from the first land row: with that row at 12, class 3
    // is valued by the shadow price of row 15.
    const double value = getShadowPrice(getFirstLandRow() + t);
    if (runSettings.getTestFlag(TestFlag::RentalMarketOnScreen)) std::printf("soil[%d]: %f\n", t, value);
    return value;
}

double agentF::getShadowPriceOfWater(int m) const {
    // Returns before the water row is asked for, so runs without irrigation don't depend on the
    // template having one.
    if (runSettings.getWithIrrigation() == 0) return 0.0;
    return getShadowPrice(getFirstWaterRow() + m);
}

double agentF::getExpectedWaterSupply(int m) const {
    if (runSettings.getWithIrrigation() == 0) return 0.0;
    // Expected supply is the sum of two monthly accounts; 30 and 12 give 42, and an account too
    // short for the month counts as 0.
    return valueAt(waterAccount.monthly(FarmWaterAccount::Array::ExpectedNet), m) +
           valueAt(waterAccount.monthly(FarmWaterAccount::Array::ExpectedExt), m);
}

double agentF::getWaterPurchased(int m) const {
    return valueAt(waterAccount.monthly(FarmWaterAccount::Array::Rented), m);
}

void agentF::setWaterPurchased(int m, double x) { waterAccount.setWaterPurchased(m, x); }

void agentF::rentOutPlot(int row, int col, const PlotWaterRights* rights, int years, double rent, int renterID,
                         int renterCatchment, int soilType) {
    // The distance cost takes column before row, the reverse of this method's own parameters and
    // of the parcel list's call below.
    accounts.bookPlotRentedOut(rent, getDistanceCostOfPlot(col, row));
    parcelList.rentOutPlot(row, col, rights, years, rent, renterID, renterCatchment);
    --NumberOfPlots;
    // The plot leaves the household's count as soon as it is rented out. The at() call throws for
    // a soil type outside the vector instead of writing beside it.
    setPlotsPerTypeAndUpdateNRUs(soilType, plotsPerType.at(static_cast<std::size_t>(soilType)) - 1, nullptr);
    // Placed after the list, the total and the count per type have all been changed, since a check
    // in between would see them half updated.
    if (const int code = checkPlotStructures(); code != 0)
        fail("Error in <b_liste::makeAgentUpdateItsRHS>\nAgent[%d] has inconsistent plot data structures[%d]\n",
             getAgentID(), code);
}

void agentF::payRentsAndUpdateRentalContracts() {
    // Declared outside the branch because rights points to it and is used further down; without
    // irrigation rights stays null.
    PlotWaterRights record;
    const PlotWaterRights* rights = nullptr;
    if (runSettings.getWithIrrigation() != 0) {
        record = waterRightsRecordForPlots();
        rights = &record;
    }
    const double liquidity = accounts.getLiquidMeans();
    // Taken before the contracts are processed, because that step can remove plots; the comparison
    // at the end needs the old number.
    const int plotsBefore = parcelList.getNumberOfPlots();
    // Parcel groups (mode 4) pay per group; the plot market per contract.
    const double left = runSettings.getLandmMdl() == 4 ? parcelList.processRentalPaymentsOfParcelGroups(
                                                             rights ? *rights : PlotWaterRights{}, liquidity)
                                                       : parcelList.updateRentalContracts(liquidity, rights);
    // The parcel list returns the money left, not the amount paid: 1000 before and 940 left mean
    // 60 paid. Differences under one unit of 1 / getWaehrung(), for example under 0.01 at a value
    // of 100, count as no payment.
    double paid = liquidity - left;
    if (paid < 1.0 / runSettings.getWaehrung()) paid = 0.0;
    if (paid > 0.0) accounts.payRents(paid);
    updatePlotsPerType();
    // Plots whose contract ended have gone back to their owners: the NRUs
    // are regrouped over the plots the household still holds, as when it
    // rents a plot out, so that none counts a plot that is gone.
    if (parcelList.getNumberOfPlots() < plotsBefore) updatePlotsByCropModel();
}

namespace {
// The agent of the household's catchment with that AgentID (the owner named
// in a plot's asset record).
agent* assetOwner(const agentF& f, const WorldLookup& world, int agentId, const tevraPlotCell& plot,
                  const agentF::AgentLookup& agents) {
    const RentalMarketAgents* list = world.rentalMarketAgents(f.getCatchmentID());
    // A lookup passed by the caller takes precedence over the market's agent list. A missing agent
    // and one that is no PlotHolder both end in fail, which is why the callers can use their own
    // cast to PlotHolder without testing it.
    agent* a = agents ? agents(agentId) : list != nullptr ? list->getAgentByID(agentId) : nullptr;
    if (a == nullptr || dynamic_cast<PlotHolder*>(a) == nullptr)
        fail("Error: owner[%d] of an asset on plot %d, %d cannot be found in agent list\n", agentId, plot.getCol(),
             plot.getRow());
    return a;
}
}  // namespace

// Adds the plot to the list and counters, books the rent and then settles the attached assets. An
// asset of another agent stays that agent's property: its entry is marked "l" there, and a copy
// marked "r" enters this inventory. Accordingly only the user on the plot changes, whereas
// returnPlotRentedIn changes the owner too.
void agentF::receivePlotRentedIn(tevraPlotCell* plot, const PlotWaterRights* /*waterRights*/,
                                 const AgentLookup& agents) {
    parcelList.addRentedPlot(plot);
    ++NumberOfPlots;
    ++plotsPerType.at(static_cast<std::size_t>(plot->getSoilType()));
    if (const int code = checkPlotStructures(); code != 0)
        fail("Error in <b_liste::receivePlotRentedIn>\nAgent[%d] has inconsistent plot data structures[%d]\n",
             getAgentID(), code);
    accounts.bookPlotRentedIn(plot->getRent(), getDistanceCostOfPlot(plot->getCol(), plot->getRow()));
    const bool t42 = runSettings.getTestFlag(TestFlag::RentalMarketOnScreen);
    for (const AttachedAsset& a : plot->getAttachedAssets()) {
        const int o = a.ownerAgentId;
        const int k = a.ownerInventoryId;
        // An own asset keeps its inventory number; a rented one gets the number of the entry added
        // below.
        int u = k;
        if (o == getAgentID()) {
            // An entry with status "o" keeps it; any other status is reset to blank now that the
            // household uses the asset again.
            if (copyAssetEntryOf(k).status != "o") setAssetStatus(k, " ");
            if (t42)
                std::printf("Agent %d rents plot %d, %d with own asset\n", getFarmsteadID(), plot->getCol(),
                            plot->getRow());
        } else {
            agent* owner = assetOwner(*this, services.world(), o, *plot, agents);
            const assetInventoryEntry c = dynamic_cast<PlotHolder*>(owner)->copyAssetEntryOf(k);
            owner->setAssetStatus(k, "l");
            u = addAssetToInventory("r", c.objectID, c.Age, c.plotCol, c.plotRow, c.PP, c.n, c.self, c.i, 0, 0, -1);
            if (t42)
                std::printf("Asset of type %d rented with plot %d, %d to agent %d by agent %d\n", c.objectID, c.plotCol,
                            c.plotRow, getFarmsteadID(), owner->getFarmsteadID());
        }
        // The plot finds the asset by its owner and the owner's entry number, and gets this
        // household with entry u as the user.
        plot->setAssetUser(o, k, getAgentID(), u);
    }
    // With irrigation switched on, a rented plot ends in this failure, which is why the water
    // rights parameter stays unnamed.
    if (runSettings.getWithIrrigation() != 0)
        fail("Error: Function <receivePlotRentedIn> not yet implemented for irrigation\n");
}

// Takes a plot back into the household's own use. Own assets become usable again, and assets
// installed by somebody else move into this inventory for good, with compensation where the
// installer is a farm household. Water rights return with the plot.
void agentF::returnPlotRentedIn(tevraPlotCell* plot, const PlotWaterRights* waterRights, const AgentLookup& agents) {
    parcelList.addPlotAsUser(plot);
    ++NumberOfPlots;
    ++plotsPerType.at(static_cast<std::size_t>(plot->getSoilType()));
    for (const AttachedAsset& a : plot->getAttachedAssets()) {
        const int o = a.ownerAgentId;
        const int k = a.ownerInventoryId;
        int u = k;
        if (o == getAgentID()) {
            if (copyAssetEntryOf(k).status != "o") setAssetStatus(k, " ");
            if (runSettings.getTestFlag(TestFlag::RentalMarketOnScreen))
                std::printf("Asset returned with plot %d, %d to owner %d\n", plot->getCol(), plot->getRow(),
                            getFarmsteadID());
        } else {
            // An asset the tenant installed passes to the owner.
            agent* installer = assetOwner(*this, services.world(), o, *plot, agents);
            // Copied by value before the installer's entry is removed, since the new entry and the
            // compensation are both built from it.
            const assetInventoryEntry c = dynamic_cast<PlotHolder*>(installer)->copyAssetEntryOf(k);
            // Stays null for an installer that is not of type 1; such an agent gives up the entry
            // through releaseAssetEntry and receives no compensation.
            auto* household = installer->getAgentType() == 1 ? dynamic_cast<agentF*>(installer) : nullptr;
            if (installer->getAgentType() == 1 && household == nullptr)
                fail("Dynamic_cast to agentF failed in receivePlotRentedIn\n");
            if (household != nullptr)
                household->deinventarizeAsset(k, 0, 1);
            else
                dynamic_cast<PlotHolder*>(installer)->releaseAssetEntry(k);
            u = addAssetToInventory(" ", c.objectID, c.Age, c.plotCol, c.plotRow, c.PP, c.n, c.self, c.i, 0, 0, -1);
            if (runSettings.getTestFlag(TestFlag::RentalMarketOnScreen) ||
                runSettings.getTestFlag(TestFlag::PlotAssetsOnScreen))
                std::printf("Asset of type %d received with plot %d, %d by agent %d from agent %d\n", c.objectID,
                            c.plotCol, c.plotRow, getFarmsteadID(), installer->getFarmsteadID());
            const investmentObject* record =
                household != nullptr ? household->getInvestmentObject(c.objectID) : nullptr;
            // Also keeps a lifespan of 0 out of the division below.
            if (record != nullptr && record->lifeSpan > 0) {
                // The age share is held at 1, so an asset past its lifespan
                // does not charge the installer.
                const double age = std::min(1.0, static_cast<double>(c.Age) / record->lifeSpan);
                // Pays for the unused part of the lifespan. At age 5 of 20 the unused share is
                // 0.75; with n 2, PP 1000, a resale share of 0.5 and a compensation factor of 0.8
                // this gives 0.75 * 2 * 1000 * 0.5 * 0.8 = 600.
                const double compensation =
                    (1.0 - age) * c.n * c.PP * record->shareResaleValue * record->compensationIfPlotReturnedToOwner;
                // The sector's user association pays it (to the sector's
                // landowner should the installer have left).
                if (AgentUserAssociation* assoc =
                        services.world().getUserAssociation(getCatchmentID(), getSectorID())) {
                    assoc->transferPaymentToAgent(household->getAgentID(), household->getCatchmentID(), 1,
                                                  compensation);
                } else {
                    // Without a user association the installer is credited directly, so the
                    // compensation isn't lost.
                    household->receiveRentalPayment(1, compensation);
                }
            }
        }
        // Both calls name the asset by its old owner and entry number, so the user has to be set
        // before the owner is replaced.
        plot->setAssetUser(o, k, getAgentID(), u);
        plot->setAssetOwner(o, k, getAgentID(), u);
    }
    // A null pointer means that no rights come with the plot; a share of -1 marks an entry that
    // carries none and is passed over.
    if (waterRights != nullptr)
        for (const auto& [source, share] : *waterRights)
            if (share != -1.0) addWaterRight(source, share);
}

void agentF::takeBackRentedPlot(tevraPlotCell* plot, const PlotWaterRights* rights, bool rentedOutByThisAgent,
                                const AgentLookup& agents) {
    // The count of plots rented out falls just when this household had let the plot itself; the
    // rest of the return is the same in both cases.
    if (rentedOutByThisAgent) parcelList.decrementRentedOutPlots();
    returnPlotRentedIn(plot, rights, agents);
}

void agentF::receiveRentalPayment(int kind, double amount) { accounts.receiveRentalPayment(kind, amount); }

void agentF::returnRentedAssetsOfPlots(tevraPlotCell* plot) {
    // Removes what the household merely rented with the plot. Its own assets there have another
    // status and stay in the inventory, and entries used by other agents are not touched.
    for (const auto& [user, inventory] : plot->getAttachedAssetUsers())
        if (user == getAgentID() && copyAssetEntryOf(inventory).status == "r") deinventarizeAsset(inventory, 0, 1);
}

// ---- Rental decisions -------------------------------------------------------------------

int agentF::makeRentalBids() {
    const bool t42 = runSettings.getTestFlag(TestFlag::RentalMarketOnScreen);
    const int months = services.runCalendar().getNumIrrigationMonths();
    // A negative month count would turn into a huge size in the cast, so it is taken as 0.
    std::vector<double> w(static_cast<std::size_t>(months > 0 ? months : 0), 0.0);
    PlotWaterRights r;
    if (t42)
        std::printf("\n\nAgent[%d][%d] with fstID[%d] considers making rental bids ...\n", getAgentID(), getSectorID(),
                    getFarmsteadID());
    AgentUserAssociation* assoc = services.world().getUserAssociation(getCatchmentID(), getSectorID());
    const sector* sec = services.world().getSector(getCatchmentID(), getSectorID());
    // Without the association there are no sector averages to compare with, so nothing is
    // submitted. A missing sector is tolerated; it merely switches off the test for empty classes
    // below.
    if (assoc == nullptr) return 0;
    // Lives across the whole loop: the water sums are filled once, while the land values are
    // replaced for each class.
    FarmRentalPosition::PlotValues v;
    int submitted = 0;
    bool waterDone = false;
    const double plotSize = runSettings.getPlotSize();
    // Each class ends in an offer, a bid or neither, but not in both, because a successful offer
    // moves on to the next class.
    for (int t = 0; t < getNumberOfLandClasses(); ++t) {
        if (sec != nullptr && t < runSettings.getTypen() && sec->getCountAt(t) == 0) continue;
        if (!waterDone && runSettings.getWithIrrigation() != 0) {
            // Water values don't depend on the class. A second pass would add the months again,
            // since addWaterMonth accumulates.
            waterDone = true;
            for (int m = 0; m < months; ++m) {
                // Supply is spread evenly over the plots, so 1200 on 4 plots is 300 each; a
                // household without plots gets 0 instead of a division by zero.
                const double wm = NumberOfPlots > 0
                                      ? (valueAt(waterAccount.monthly(FarmWaterAccount::Array::ExpectedNet), m) +
                                         valueAt(waterAccount.monthly(FarmWaterAccount::Array::ExpectedExt), m)) /
                                            NumberOfPlots
                                      : 0.0;
                const double a = assoc->getAverageExpectedWaterSupply(m);
                const double A = assoc->getAverageShadowPriceWater(m);
                const double own = getShadowPriceOfWater(m);
                w[static_cast<std::size_t>(m)] = wm;
                v.addWaterMonth(wm, a, A, own);
            }
            if (t42) std::printf("\nvq_W: %10.4f\nzq_W: %10.4f\nvQ_W: %10.4f\nzQ_W: %10.4f\n", v.vq, v.zq, v.vQ, v.zQ);
            r = waterRightsRecordForPlots();
        }
        // Shadow prices are scaled to a whole plot, so that they compare with the distance cost of
        // a plot: a price of 50 at plot size 2 gives 100.
        v.qB = plotSize * getShadowPriceOfSoil(t);
        v.QB = plotSize * assoc->getAverageShadowPriceLand(t);
        if (t42) std::printf("q_B[%d]: %10.4f\nQ_B[%d]: %10.4f\n", t, v.qB, t, v.QB);
        // When renting out is ruled out the class goes straight to the bid test.
        if (getNoRentOut() == 0) {
            if (t < static_cast<int>(plotsPerType.size()) && plotsPerType[static_cast<std::size_t>(t)] == 0) {
                if (t42) std::printf("rent-out: FALSE - no plots");
            } else {
                const double cost = parcelList.getDistanceCostOfFirstFreePlot(t);
                if (t42) {
                    std::printf("TransCost: %10.4f", cost);
                    if (cost == -1.0) std::printf(" - no free plot\nrent-out: FALSE");
                    std::printf("\n");
                }
                // A cost of -1 means that no free plot was found; it has to be excluded before the
                // comparison, which would otherwise treat it as a real cost.
                if (cost != -1.0 && FarmRentalPosition::offersPlotForRent(v, cost)) {
                    // The search above left the cursor on the plot offered.
                    parcelList.getFirstFreePlotOfSoilType(t);
                    parcelList.offerPlotForRentOut(t, w, r);
                    submitted = 1;
                    if (t42) std::printf("rent-out: TRUE\nrent-in: FALSE\n");
                    continue;
                }
                if (t42) std::printf("rent-out: FALSE\n");
            }
        }
        // Reached also by classes whose offer failed, so a household can seek more land of a class
        // in which it already holds plots.
        if (!FarmRentalPosition::bidsForPlot(v)) {
            if (t42) std::printf("rent-in: FALSE\n");
            continue;
        }
        parcelList.postRentInBid(t, FarmRentalPosition::bidMaxDistance(v, plotSize, runSettings.getDistCosts()), w, r);
        // A flag and not a count: the method returns 1 however many classes were offered or bid
        // for.
        submitted = 1;
        if (t42) std::printf("rent-in: TRUE\n");
    }
    if (t42) std::printf(submitted != 0 ? "TRUE: Agent submitted bids\n" : "FALSE: Agent did not submit bids\n");
    return submitted;
}
