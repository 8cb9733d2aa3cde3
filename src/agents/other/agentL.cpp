/*
 * Runs a landowner that holds plots together with the assets and water rights attached to them. An
 * incoming plot raises the plot counts, brings its assets into the landowner's inventory and adds
 * its rights to the rights table. The monthly step turns that table into net inflows through the
 * sector's links, and the expected water is formed from these inflows and divided over the plots
 * when they are offered for rent. The links must therefore be in place before deliveries are
 * fetched or assets are taken over from other agents.
 */
#include "agents/other/agentL.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "agents/other/WaterRightsTable.h"
#include "base/ErrorChannel.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "landscape/SectorLinks.h"
#include "utilities/TimeHandler.h"

namespace {
void listHeading(const agent& owner, int k) {
    // An index of -1 stands for the whole inventory, other values for a single entry.
    if (k == -1)
        std::printf("Assets of agent[%d][%d]:\n", owner.getAgentID(), owner.getCatchmentID());
    else
        std::printf("Asset %d of agent[%d][%d]:\n", k, owner.getAgentID(), owner.getCatchmentID());
}

void fileHeading(const agent& owner, std::FILE* file) {
    std::fprintf(file, "Assets of landowner agent[%d][%d] with farmstead[%d]:\n", owner.getAgentID(),
                 owner.getCatchmentID(), owner.getFarmsteadID());
}

void missingEntry(const agent& /*owner*/, int k) {
    fail("Error: Land owner agent has no object[%d] in inventory\n", k);
}
}  // namespace

// The landowner's registry: a status keeps up to 4 characters, the inventory
// grows one entry at a time, a refused entry is a logged warning (index -1),
// every removed entry is freed and the listings flush standard output line
// by line.
const AssetRegistryStyle landownerAssetStyle = {
    .statusLength = 4,
    .refusedEntryStopsRun = false,
    .traceWithHeading = false,
    .flushListings = true,
    .listHeading = listHeading,
    .fileHeading = fileHeading,
    .missingEntry = missingEntry,
};

agentL::agentL(int AgentID, int catchment, int sector, const SettingsHandler& runSettings, const TimeHandler& calendar,
               SectorLinks* links)
    : agent(AgentID, catchment, sector, runSettings),
      parzellen(static_cast<std::size_t>(runSettings.getTypen() > 0 ? runSettings.getTypen() : 0), 0),
      parcelList(runSettings, this),
      assets(landownerAssetStyle, *this, runSettings, parcelList, 1),
      sectorLinks(links) {
    type = 0;
    // The monthly series are sized here only with irrigation. The monthly methods index them
    // without a check of their own, so they depend on this step.
    if (runSettings.getWithIrrigation()) {
        irrigationMonths = calendar.getNumIrrigationMonths();
        const auto months = static_cast<std::size_t>(irrigationMonths > 0 ? irrigationMonths : 0);
        for (auto* v : {&erw_N_i, &N_i, &erw_Ext_i, &Ext_i, &WPa_i}) v->assign(months, 0.0);
        if (months > 0) {
            // A value of -1.0 in month 0 marks that no expectation has been formed yet;
            // makeWaterSupplyExpectation tests for it.
            erw_N_i[0] = -1.0;
            erw_Ext_i[0] = -1.0;
        }
    }
}

agentL::~agentL() = default;

// The sector's links are set when the sector takes its agents over, before
// any step of a period.
SectorLinks& agentL::links() const { return *requiredLink(sectorLinks, "the landowner", "the links to its sector"); }

// ---- Plots --------------------------------------------------------------------

void agentL::addPlot(tevraPlotCell* plot) {
    parcelList.addOwnedPlot(plot);
    // The plot count and the tally by soil type must change together with the parcel list, or
    // checkNumberOfPlots reports a mismatch. The soil type is used as an index, so it has to lie
    // below the number of types the tally was sized for.
    ++numberOfPlots;
    ++parzellen[static_cast<std::size_t>(plot->getSoilType())];
}

// Returns 0 when the parcel list and the separately kept count agree and 1 when they differ, so a
// nonzero result means an inconsistency.
int agentL::checkNumberOfPlots() const {
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        std::printf("\nAgent[%d][%d] with %d plots\n", getAgentID(), getCatchmentID(), numberOfPlots);
        std::fflush(stdout);
        parcelList.printAllPlots();
    }
    return parcelList.getNumberOfPlots() == numberOfPlots ? 0 : 1;
}

void agentL::receivePlotAsNewOwnerAndUser(tevraPlotCell* plot, const PlotWaterRights* plotWaterRights,
                                          std::vector<double>* monthlyWater) {
    receivePlot(plot, plotWaterRights, monthlyWater, true);
}

// A mere user passes no monthly series, so the rights are added to the table but no delivered
// water is credited to a caller.
void agentL::receivePlotAsNewUser(tevraPlotCell* plot, const PlotWaterRights* plotWaterRights) {
    receivePlot(plot, plotWaterRights, nullptr, false);
}

// Shared path of both ways to receive a plot; asOwner decides how the parcel list books it and
// whether the monthly water is raised. Counts and assets are handled before the rights, so they
// are updated even for a plot that brings no rights.
void agentL::receivePlot(tevraPlotCell* plot, const PlotWaterRights* plotWaterRights, std::vector<double>* monthlyWater,
                         bool asOwner) {
    if (asOwner)
        parcelList.addOwnedPlot(plot);
    else
        parcelList.addPlotAsUser(plot);
    ++numberOfPlots;
    ++parzellen[static_cast<std::size_t>(plot->getSoilType())];
    if (plot->getNumberOfAssets() > 0) takeOverAttachedAssets(plot);
    if (plotWaterRights == nullptr) return;
    for (const auto& [inflowID, share] : *plotWaterRights) {
        // A share of -1.0 marks an unused entry of the record, as written by
        // copyWaterRightsTablePerPlot.
        if (share == -1.0) continue;
        addWaterRight(inflowID, share);
        // The caller's series is raised in place, and its length decides which months are fetched.
        // A month holding 10 with a delivery of 3 for this right becomes 13.
        if (asOwner && monthlyWater != nullptr)
            for (std::size_t m = 0; m < monthlyWater->size(); ++m)
                (*monthlyWater)[m] += links().getDeliveredQuantityFromSource(inflowID, static_cast<int>(m), share);
    }
}

// Moves each asset on the plot into the landowner's inventory. An asset that is already the
// landowner's gets its entry reset; one of another agent is copied, released there and booked
// here, with compensation where it is due. In both cases the plot's records are then pointed to
// the landowner.
void agentL::takeOverAttachedAssets(tevraPlotCell* plot) {
    const int me = getAgentID();
    for (const AttachedAsset& asset : plot->copyAssetListFrom()) {
        const int ownerID = asset.ownerAgentId;
        const int k = asset.ownerInventoryId;
        // The index stays as it is when the asset already belongs to the landowner, and is
        // replaced only by a new booking.
        int newIndex = k;
        if (ownerID == me) {
            // An entry with status "o" keeps it; any other status is reset to a blank.
            if (assets.at(k).status != "o") assets.setStatus(k, " ");
            if (runSettings.getTestFlag(TestFlag::RentalMarketOnScreen))
                std::printf("Asset returned with plot %d, %d to owner %d\n", plot->getCol(), plot->getRow(),
                            getFarmsteadID());
        } else {
            agent* previous = links().getAgentByID(ownerID);
            // Casting a null pointer yields null again, so an empty holder alone does not tell an
            // unknown agent from one without an inventory. The checks below separate the two cases
            // before the holder is used.
            auto* holder = dynamic_cast<PlotHolder*>(previous);
            if (previous != nullptr && holder == nullptr && previous->getAgentType() == 1) {
                fail("Dynamic_cast to agentF failed in receivePlotRentedIn\n");
            }
            if (previous == nullptr) {
                fail(
                    "Error: landowner agent[%d][%d] receives plot %d, %d with asset of type %d whose owner agent[%d] "
                    "is not in the catchment's agent list\n",
                    me, getCatchmentID(), plot->getCol(), plot->getRow(), asset.objectId, ownerID);
            }
            if (holder == nullptr) {
                fail(
                    "Error: landowner agent[%d][%d] receives plot %d, %d with asset of type %d whose owner agent[%d] "
                    "keeps no asset inventory\n",
                    me, getCatchmentID(), plot->getCol(), plot->getRow(), asset.objectId, ownerID);
            }
            // The entry is copied before its holder releases it, because both the new booking and
            // the compensation still need its values.
            const assetInventoryEntry copy = holder->copyAssetEntryOf(k);
            holder->releaseAssetEntry(k);
            newIndex = inventarizeAsset(" ", copy.objectID, copy.Age, copy.plotCol, copy.plotRow, copy.PP, copy.n,
                                        copy.self, copy.i);
            if (newIndex < 0) {
                // A refused booking would leave -1 in the plot's asset record.
                fail(
                    "Error: landowner agent[%d][%d] cannot book asset of type %d (inventory entry %d of agent[%d]) "
                    "received with plot %d, %d\n",
                    me, getCatchmentID(), copy.objectID, k, ownerID, plot->getCol(), plot->getRow());
            }
            if (runSettings.getTestFlag(TestFlag::RentalMarketOnScreen) ||
                runSettings.getTestFlag(TestFlag::PlotAssetsOnScreen))
                std::printf("Asset of type %d received with plot %d, %d by agent %d from agent %d\n", copy.objectID,
                            plot->getCol(), plot->getRow(), getFarmsteadID(), previous->getFarmsteadID());
            // Compensation is considered only for a previous owner of agent type 1, and is paid
            // only if that owner returns terms for the object.
            if (previous->getAgentType() == 1) {
                int lifeSpan = 0;
                double shareResaleValue = 0.0;
                double compensationShare = 0.0;
                if (holder->getReturnTermsOfObject(copy.objectID, lifeSpan, shareResaleValue, compensationShare)) {
                    // The factor falls to 0 once the asset has reached its
                    // lifespan and stays 0 for older assets (never negative).
                    const int spans = lifeSpan > 0 ? copy.Age / lifeSpan : 0;
                    // The division above is between integers: with a lifespan of 10, age 9 gives 0
                    // spans and factor 1, age 10 gives 1 span and factor 0. A lifespan of 0 also
                    // leaves the factor at 1.
                    const double factor = spans >= 1 ? 0.0 : 1.0;
                    // For example, a price of 1000, 2 units, a resale share of 0.5 and a
                    // compensation share of 0.4 give 1000 * 2 * 0.5 * 0.4 = 400.
                    const double compensation = factor * copy.PP * copy.n * shareResaleValue * compensationShare;
                    links().transferPaymentToAgent(ownerID, previous->getCatchmentID(), compensation, 1);
                }
            }
        }
        // The old pair of agent and inventory index is passed along with the new one. User and
        // owner records are both updated, so that neither keeps pointing to an entry the previous
        // holder has released.
        plot->setAssetUser(ownerID, k, me, newIndex);
        plot->setAssetOwner(ownerID, k, me, newIndex);
    }
    std::fflush(stdout);
}

void agentL::releaseRentedAssets(tevraPlotCell* plot) {
    // The agent id is compared first, because the index refers to this inventory only if the user
    // is this landowner. Of those entries, just the ones with status "r" are removed.
    for (const auto& [agentId, index] : plot->getAttachedAssetUsers())
        if (agentId == getAgentID() && assets.at(index).status == "r") deinventarizeAsset(index, 0);
}

// ---- Water ------------------------------------------------------------------------

void agentL::addWaterRight(int inflowID, double amount) { addToWaterRightsTable(waterRights, inflowID, amount); }

// Divides by the number of plots, so the landowner must hold at least one; offerParcelsForRent
// returns early otherwise.
void agentL::copyWaterRightsPerPlot(PlotWaterRights& record) const {
    copyWaterRightsTablePerPlot(waterRights, numberOfPlots, record);
}

// A withdrawal is booked as a negative addition, so the inflow keeps its row: 6.0 less a plot's
// 1.5 leaves 4.5. Unused entries must be skipped, or their -1.0 would be added as a share.
void agentL::removeWaterRightsOfPlot(const PlotWaterRights& record) {
    for (const auto& [inflowID, share] : record)
        if (share != -1.0) addWaterRight(inflowID, -share);
}

void agentL::printWaterRights() const {
    std::printf("Section[%d][%d] AgentL[%d]\nwater rights: ", getCatchmentID(), getSectorID(), getAgentID());
    for (int r = 0; r < waterRights.getRows(); ++r) {
        for (int c = 0; c < waterRights.getCols(); ++c) std::printf("%f ", waterRights.getValue(r, c));
        std::printf("\n");
    }
    std::printf("\n");
    std::fflush(stdout);
}

double agentL::receiveNetInflows(int month, int addToSector) {
    // This is a reference into the series, so the sum and the later efficiency factor act directly
    // on the stored month, and the returned value equals it.
    auto& net = N_i[static_cast<std::size_t>(month)];
    net = 0.0;
    for (int r = 0; r < waterRights.getRows(); ++r) {
        const int inflowID = static_cast<int>(waterRights.getValue(r, 0));
        if (inflowID == -1) continue;
        const double d = links().getDeliveredQuantityFromSource(inflowID, month, waterRights.getValue(r, 1));
        // Here -1.0 reports a failed delivery. The rights are printed first, so that the table
        // stands in the output ahead of the error message.
        if (d == -1.0) {
            printWaterRights();
            fail("Error: Agent[%d] of sector[%d][%d] does not receive N_i\n", getAgentID(), getCatchmentID(),
                 getSectorID());
        }
        net += d;
    }
    // The sector is given the sum before the efficiency factor, so this has to precede the
    // multiplication below.
    if (addToSector != 0) links().addMonthlyDeliveredRights(month, net);
    net *= links().getWaterSystemEfficiency();
    return net;
}

// The landowner satisfies no plant water demand, whatever the month; it still reports a zero to
// the sector.
double agentL::computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(int /*month*/) {
    links().addSatisfiedDemand(0.0);
    return 0.0;
}

void agentL::makeWaterSupplyExpectation() {
    if (irrigationMonths <= 0) return;
    // As long as month 0 carries the starting mark, the expectation is derived from the sector's
    // coefficients. That pass overwrites the mark, and later calls take over the inflows held for
    // each month instead.
    if (erw_N_i[0] == -1.0 || erw_Ext_i[0] == -1.0) {
        const double r = links().getReUseCoefficient();
        const double w = links().getWaterSystemEfficiency();
        for (int m = 0; m < irrigationMonths; ++m) {
            // The 0 keeps this trial computation out of the sector's delivered rights; N_i is
            // still refreshed and is read right after.
            receiveNetInflows(m, 0);
            const auto i = static_cast<std::size_t>(m);
            erw_N_i[i] = N_i[i] * w;
            // This uses the value assigned just above, so the order matters. A re-use coefficient
            // of 1 makes the expected external inflow zero.
            erw_Ext_i[i] = (r - 1.0) * w * erw_N_i[i];
        }
        return;
    }
    for (int m = 0; m < irrigationMonths; ++m) {
        receiveNetInflows(m, 0);
        const auto i = static_cast<std::size_t>(m);
        erw_N_i[i] = N_i[i];
        erw_Ext_i[i] = Ext_i[i];
        WPa_i[i] = 0.0;
    }
}

void agentL::offerParcelsForRent() {
    // Besides having nothing to offer, a landowner without plots would cause a division by zero
    // further down.
    if (numberOfPlots == 0) return;
    std::vector<double> waterPerPlot(static_cast<std::size_t>(irrigationMonths > 0 ? irrigationMonths : 0), 0.0);
    // One entry per inflow, preset to the unused pair; a negative inflow count is treated as zero.
    // Without irrigation the parcels are offered with these unused rights and no water.
    PlotWaterRights rightsPerPlot(static_cast<std::size_t>(std::max(runSettings.getNumInflows(), 0)), {-1, -1.0});
    if (runSettings.getWithIrrigation()) {
        makeWaterSupplyExpectation();
        // Every plot is given the same part of the expected water: 40 net and 8 external over 12
        // plots make 4 each.
        for (std::size_t m = 0; m < waterPerPlot.size(); ++m)
            waterPerPlot[m] = (erw_N_i[m] + erw_Ext_i[m]) / numberOfPlots;
        copyWaterRightsPerPlot(rightsPerPlot);
    }
    parcelList.offerLandownerParcels(waterPerPlot, rightsPerPlot);
}

// ---- Asset registry -------------------------------------------------------------------

int agentL::getLifespanOfInvestmentObject(int objectID) const {
    if (!lifespanOf) {
        fail(
            "Error: landowner agent[%d][%d] has no investment-object catalogue to look up the lifespan of "
            "object[%d]\n",
            getAgentID(), getCatchmentID(), objectID);
    }
    const int span = lifespanOf(objectID);
    // A negative lifespan means the catalogue does not know the object, while 0 is accepted.
    if (span < 0) {
        fail("Error: Agent[%d] cannot find lifespan for investment object[%d]\n", getAgentID(), objectID);
    }
    return span;
}

// Adds a year to each asset outside the spin-up and removes those that reach their lifespan: with
// a lifespan of 10, an asset of age 9 turns 10 and is removed in the same call.
void agentL::ageAssets() {
    if (runSettings.getSpinUpActive()) return;
    for (int k = 0; k < assets.size(); ++k) {
        assetInventoryEntry& e = assets.entries()[static_cast<std::size_t>(k)];
        // Entries with a negative age are neither aged nor looked up in the catalogue.
        if (e.Age < 0) continue;
        // With asset dynamics switched off the age stands still, but the comparison with the
        // lifespan is still made.
        if (!runSettings.getDynamicsOffAssets()) ++e.Age;
        if (getLifespanOfInvestmentObject(e.objectID) == e.Age) deinventarizeAsset(k, 1);
    }
}

// ---- Outputs ----------------------------------------------------------------------------

void agentL::writeAgentIdColumns(std::FILE* file) const {
    // The order matches the identity columns of the farm household's deficit rows; -1 fills the
    // six columns from farmstead to type of expectations, which the landowner leaves without a
    // value.
    const int values[11] = {getAgentID(), getCatchmentID(), getSectorID(), -1, -1, -1, -1, -1,
                            -1,           colorInMaps,      numberOfPlots};
    for (int v : values) std::fprintf(file, "%10d\t", v);
}

void agentL::writeAgtWaterData(int month, std::FILE* wAg, const TimeHandler& calendar) const {
    if (wAg == nullptr) return;
    std::fprintf(wAg, "%10d\t%10d\t%10d\t", 21, calendar.getCurrentModelPeriod(), month);
    writeAgentIdColumns(wAg);
    const auto m = static_cast<std::size_t>(month);
    // The first two values are -1.0 fillers; the others are the month's expected and actual
    // inflows, net before external, and WPa_i. The month must lie within the series sized in the
    // constructor.
    std::fprintf(wAg, "%f\t%f\t%f\t%f\t%f\t%f\t%f", -1.0, -1.0, erw_N_i[m], N_i[m], erw_Ext_i[m], Ext_i[m], WPa_i[m]);
    std::fprintf(wAg, "\n");
}
