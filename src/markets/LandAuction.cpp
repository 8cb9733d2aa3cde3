/*
 * Matches offers of plots with bids for them and turns the matches into booked deals. In each
 * pass, auction lets every active soil type fix its search distance, try its offers through
 * matchOffer and book the new deals, and only then deletes closed records; finishAuction empties
 * both lists and re-plans the agents. Until a deal is made, a record's partner catchment holds its
 * state and its partner id a negative count of failures; a deal overwrites both with the tenant.
 * The flag is a random key on an offer and the booking stage on a deal. Deals stay in the
 * transaction list for the water transfers until reset.
 */
#include "markets/LandAuction.h"

#include <cmath>
#include <set>
#include <string>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/LandMarketParameters.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "utilities/TimeHandler.h"

namespace {
bool trace(const SettingsHandler& runSettings) { return runSettings.getTestFlag(TestFlag::RentalMarketOnScreen); }
// The smallest step of money: a setting of 100 gives 0.01. matchOffer uses it as the gap a deal
// must exceed and as the floor of prices.
double eps(const SettingsHandler& runSettings) { return 1.0 / runSettings.getWaehrung(); }
// Changes only the state held in the partner catchment; the failure count in the partner id stays.
void setState(gebot& r, int state) { r.setPartner(r.getPartnerId(), state); }
}  // namespace

// The run settings and the calendar are kept as references and must outlive the market. The two
// lookups may be empty: a missing plot count is taken as 0 plots, while a missing agent lookup
// stops the run at the first request for an agent list.
bwmarkt::bwmarkt(int sectorIndex, int catchmentIndex, int numSoilTypes, int numMonths, AgentsLookup agents,
                 PlotCount plotsOfType, const SettingsHandler& runSettings, const TimeHandler& calendar,
                 RandomStream random)
    : sectorIndex(sectorIndex),
      catchmentIndex(catchmentIndex),
      numSoilTypes(numSoilTypes),
      numMonths(numMonths),
      agents(std::move(agents)),
      plotsOfType(std::move(plotsOfType)),
      runSettings(runSettings),
      calendar(calendar),
      random(random),
      trans(static_cast<std::size_t>(numSoilTypes), 0),
      maxEntf(static_cast<std::size_t>(numSoilTypes), 0.0),
      numOffers(static_cast<std::size_t>(numSoilTypes), 0),
      minPreis(numSoilTypes, numMonths),
      maxPreis(numSoilTypes, numMonths),
      menge(numSoilTypes, numMonths),
      rentOut(sectorIndex, catchmentIndex, random),
      rentIn(sectorIndex, catchmentIndex, random),
      transactions(sectorIndex, catchmentIndex, random) {}

RentalMarketAgents& bwmarkt::agentsOf(int catchment) const {
    RentalMarketAgents* a = agents ? agents(catchment) : nullptr;
    if (a == nullptr) fail("Error for 'b_liste': no agent list of catchment %d for the rental market\n", catchment);
    return *a;
}

int bwmarkt::drawRandomKey(int soil) const {
    const int plots = plotsOfType ? plotsOfType(soil) : 0;
    // The product is cut to a whole number: 40 plots and a draw of 0.73 give the key 29.
    return static_cast<int>(plots * random.draw());
}

void bwmarkt::addRentOutOffer(std::unique_ptr<gebot> offer) {
    const int soil = offer->getSoilType();
    numOffers.at(static_cast<std::size_t>(soil)) += 1;
    // The key must be set before the list takes the record over, as offer is empty after the move.
    // A deal later resets this flag to 0.
    offer->setFlag(drawRandomKey(soil));
    rentOut.insertByKey(std::move(offer));
}

void bwmarkt::addRentInBid(std::unique_ptr<gebot> bid) { rentIn.insertByPosition(std::move(bid)); }

// Stores the search distance that getLowestRow, getHighestRow and matchOffer read, so it has to
// run before each round of the soil type. The distance shrinks with the open bids but does not
// exceed the general limit.
double bwmarkt::computeMaximumDistance(int soil) {
    double& m = maxEntf.at(static_cast<std::size_t>(soil));
    m = std::fmin(static_cast<double>(getBidMaxDistance()), rentIn.largestOpenDistance(soil));
    if (trace(runSettings)) std::printf("Soil[%d] maximum distance: %f\n", soil, m);
    return m;
}

int bwmarkt::getLowestRow(int soil, int row) const {
    return row - static_cast<int>(std::ceil(maxEntf.at(static_cast<std::size_t>(soil))));
}

int bwmarkt::getHighestRow(int soil, int row) const {
    return row + static_cast<int>(std::ceil(maxEntf.at(static_cast<std::size_t>(soil))));
}

bool bwmarkt::hasOffersAndBids(int soil) {
    return rentOut.firstOfSoilType(soil) != nullptr && rentIn.firstOfSoilType(soil) != nullptr;
}

void bwmarkt::auctionSoilType(int soil, int afterPlanning) {
    // A deal takes its offer out of the list; the list's cursor then stands
    // on the record before it, so the walk goes on from there.
    for (gebot* o = rentOut.firstOfSoilType(soil); o != nullptr; o = rentOut.nextOfSoilType(soil)) {
        if (trace(runSettings))
            std::printf("\nNext bid: Type[%d] x[%d] y[%d] rent-out by agent[%d][%d]\n", soil, o->getCol(), o->getRow(),
                        o->getAgentId(), o->getAgentCatchment());
        matchOffer(o, afterPlanning);
    }
}

// Asks the owner for a minimum rent and then tries the best bids in reach, at most
// getLoopsRentOut() of them, until a maximum lies far enough above it. The offer ends as a deal in
// the transaction list, is marked for removal, or stays with one more failure counted.
void bwmarkt::matchOffer(gebot* o, int afterPlanning) {
    const int state = o->getPartnerCatchment();
    // A deal booked earlier in the same pass may have closed this offer, which stays in the list
    // until removeClosedRecords runs after the pass.
    if (state == kRecordWithdrawn || state == kRecordToRemove) {
        if (trace(runSettings)) std::printf("outdated bid: p_sc[%d]\n", state);
        return;
    }
    const int s = o->getSoilType();
    const int row = o->getRow();
    const int col = o->getCol();
    p_gebot seller(numMonths);
    agentsOf(o->getAgentCatchment())
        .getSellerRentalOffer(seller, o->getAgentId(), s, row, col, o->getWaterPerMonth(), afterPlanning);
    // The owner has no minimum only if both parts are -1; for a bidder below, one part of -1 is
    // enough to rule the bid out.
    if (seller.landValue == -1.0 && seller.waterValue == -1.0) {
        setState(*o, kRecordToRemove);
        return;
    }
    const double minBid = seller.landValue + seller.waterValue;
    if (trace(runSettings))
        std::printf("Agent[%d][%d]: minBid[%f] Type[%d]\n", o->getAgentId(), o->getAgentCatchment(), minBid, s);
    const int rowMin = getLowestRow(s, row);
    const int rowMax = getHighestRow(s, row);
    const double step = eps(runSettings);

    for (int k = 0; k < getLoopsRentOut(); ++k) {
        gebot* b = rentIn.findBestBid(s, row, col, rowMin, rowMax, maxEntf.at(static_cast<std::size_t>(s)));
        if (b == nullptr) break;
        p_gebot buyer(numMonths);
        agentsOf(b->getAgentCatchment())
            .getBuyerRentalBid(buyer, b->getAgentId(), s, row, col, minBid, o->getWaterPerMonth(), afterPlanning);
        const bool hasMaximum = buyer.landValue != -1.0 && buyer.waterValue != -1.0;
        double maxBid = 0.0;
        if (hasMaximum) {
            maxBid = buyer.landValue + buyer.waterValue;
            if (trace(runSettings))
                std::printf("Agent[%d][%d]: maxBid[%f] Type[%d]\n", b->getAgentId(), b->getAgentCatchment(), maxBid, s);
        }
        // The gap must be larger than one step, so a bidder who just meets the minimum gets no
        // deal. A minimum of 200 and a maximum of 260 give the middle, 230, as the rent.
        if (hasMaximum && maxBid - minBid > step) {
            const double price = std::fmax((maxBid + minBid) / 2.0, step);
            o->setPartner(b->getAgentId(), b->getAgentCatchment());
            o->setPrice(price);
            // Replaces the random key; 0 marks the deal as not yet booked, which is what
            // executeTransactions looks for.
            o->setFlag(0);
            trans.at(static_cast<std::size_t>(s)) += 1;
            menge.perSoil.at(static_cast<std::size_t>(s)) += 1.0;
            if (trace(runSettings)) std::printf("\nTransaction agreed");
            // The price statistics take the land part alone, per unit of plot size: land values of
            // 260 and 200 with a plot size of 20 give 11.5.
            const double p = std::fmax((buyer.landValue + seller.landValue) / 2.0 / runSettings.getPlotSize(), step);
            double& maxLand = maxPreis.perSoil.at(static_cast<std::size_t>(s));
            double& minLand = minPreis.perSoil.at(static_cast<std::size_t>(s));
            if (p > maxLand) maxLand = p;
            // A minimum of 0 means that no price has been recorded since the reset; without this
            // test the first price could never replace it.
            if (p < minLand || minLand == 0.0) minLand = p;
            for (int m = 0; m < numMonths; ++m) {
                const auto mi = static_cast<std::size_t>(m);
                const double w = (buyer.waterPrice[mi] + seller.waterPrice[mi]) / 2.0;
                const double raised = std::fmax(w, step);
                if (raised > maxPreis.perMonth[mi]) maxPreis.perMonth[mi] = raised;
                if (w < minPreis.perMonth[mi] || minPreis.perMonth[mi] == 0.0) minPreis.perMonth[mi] = w;
            }
            // The record itself moves to the transaction list, so the clean-up of the rent-out
            // list no longer reaches it. The bid is used up, and the bids that failed for this
            // offer are reopened for the next one.
            transactions.insertByPosition(rentOut.unlink(o));
            setState(*b, kRecordToRemove);
            rentIn.reopenFailedBids(s);
            return;
        }
        // Failures are counted downwards. With a limit of 3, a bid standing at 0 goes to -1, -2,
        // -3 and -4, and the next failure marks it for removal.
        const int failures = b->getPartnerId();
        if (-failures > getLoopsRentIn())
            setState(*b, kRecordToRemove);
        else
            b->setPartner(failures - 1, kRecordFailedForOffer);
    }
    // getLoopsRentOut() serves twice: as the number of bids tried per call and, here, as the limit
    // for the failed calls of the offer, counted in the same way as for bids.
    const int failures = o->getPartnerId();
    if (-failures > getLoopsRentOut())
        setState(*o, kRecordToRemove);
    else
        o->setPartner(failures - 1, kRecordTriedThisRound);
    rentIn.reopenFailedBids(s);
}

// Books the deals of the soil type that are still at flag 0. It returns 0 if there are none;
// otherwise the last deal decides, with the owner's result if that is not 0 and else the tenant's.
// On 0, auction takes the soil type out.
int bwmarkt::executeTransactions(int soil, int afterPlanning) {
    int result = 0;
    if (trace(runSettings)) {
        std::printf("\nType[%d]: Transactions so far - ", soil);
        transactions.print();
        std::printf("\n");
    }
    for (gebot* t : transactions.recordsOfSoilType(soil)) {
        if (t->getFlag() != 0) continue;
        // Tenants cannot take rented plots in with irrigation on: stop before
        // either side of the deal is booked.
        if (runSettings.getWithIrrigation() != 0)
            fail("Error: Function <receivePlotRentedIn> not yet implemented for irrigation\n");
        const int owner = t->getAgentId();
        const int ownerCatchment = t->getAgentCatchment();
        const int tenant = t->getPartnerId();
        const int tenantCatchment = t->getPartnerCatchment();
        // The booking changes the situation both sides bid from, so their other offers and bids
        // are withdrawn. With a distance of -2 the owner's records are left as they are, while the
        // tenant's are withdrawn in either case.
        if (t->getDistance() != -2.0) {
            rentOut.withdrawAgent(owner, ownerCatchment);
            rentIn.withdrawAgent(owner, ownerCatchment);
        }
        rentOut.withdrawAgent(tenant, tenantCatchment);
        rentIn.withdrawAgent(tenant, tenantCatchment);
        // The sign of the rent tells the sides apart: at 230 the owner is booked with -230 and the
        // tenant with 230. Only the owner's call names the partner; the tenant's passes -1 for
        // both ids.
        result =
            agentsOf(ownerCatchment)
                .makeAgentUpdateItsRHS(owner, soil, t->getRow(), t->getCol(), t->getWaterPerMonth(), -t->getPrice(),
                                       afterPlanning, tenant, tenantCatchment, t->getWaterRights());
        const int tenantResult =
            agentsOf(tenantCatchment)
                .makeAgentUpdateItsRHS(tenant, soil, t->getRow(), t->getCol(), t->getWaterPerMonth(), t->getPrice(),
                                       afterPlanning, -1, -1, t->getWaterRights());
        if (result == 0) result = tenantResult;
        t->setFlag(1);
    }
    return result;
}

// Deletes the records marked as withdrawn or to be removed and leaves all others for the next
// pass. Shadow prices are restored only for those to be removed, before the deletion, because the
// agent's id is read from the record.
void bwmarkt::removeClosedRecords() {
    for (a_liste* list : {&rentOut, &rentIn}) {
        for (gebot* r : list->records()) {
            const int state = r->getPartnerCatchment();
            if (state == kRecordToRemove) {
                agentsOf(r->getAgentCatchment()).restoreShadowPricesOfAgent(r->getAgentId());
                list->deleteRecord(r);
            } else if (state == kRecordWithdrawn) {
                list->deleteRecord(r);
            }
        }
    }
}

void bwmarkt::finishAuction(int afterPlanning) {
    for (gebot* r : rentOut.records()) {
        // Records still open are deleted without a call to their agent. For the others the shadow
        // prices are restored here, ahead of the re-planning below.
        if (r->getPartnerCatchment() != kRecordOpen) {
            RentalMarketAgents& a = agentsOf(r->getAgentCatchment());
            a.restoreShadowPricesOfAgent(r->getAgentId());
            a.clearBidCopiesOfAgent(r->getAgentId());
        }
        rentOut.deleteRecord(r);
    }
    for (gebot* r : rentIn.records()) {
        if (r->getPartnerCatchment() != kRecordOpen)
            agentsOf(r->getAgentCatchment()).restoreShadowPricesOfAgent(r->getAgentId());
        rentIn.deleteRecord(r);
    }
    // Each agent is re-planned once: an owner (tenant) already re-planned
    // turns the flag of its later deals from 1 or 3 (1 or 2) one step (two
    // steps) on.
    std::set<std::pair<int, int>> ownersDone;
    // Flag 1 re-plans both sides, 2 only the tenant, 3 only the owner and 4 neither. If X lets to
    // Y and then to Z, the second deal goes from 1 to 2 and only Z is re-planned; a second deal
    // between X and Y goes from 1 over 2 to 4.
    std::set<std::pair<int, int>> tenantsDone;
    for (gebot* t : transactions.records()) {
        const std::pair<int, int> owner{t->getAgentId(), t->getAgentCatchment()};
        const std::pair<int, int> tenant{t->getPartnerId(), t->getPartnerCatchment()};
        int flag = t->getFlag();
        if (flag == 0) fail("Error: found open market transaction in sector[%d][%d]\n", sectorIndex, catchmentIndex);
        if (flag == 4) continue;
        if (ownersDone.count(owner) != 0 && (flag == 1 || flag == 3)) flag += 1;
        if (tenantsDone.count(tenant) != 0 && (flag == 1 || flag == 2)) flag += 2;
        if (trace(runSettings))
            std::printf("Agent[%d][%d] renting-out to agent [%d][%d]\n", owner.first, owner.second, tenant.first,
                        tenant.second);
        if (flag == 1 || flag == 3) agentsOf(owner.second).replanProductionOfAgent(owner.first, afterPlanning);
        if (flag == 1 || flag == 2) agentsOf(tenant.second).replanProductionOfAgent(tenant.first, afterPlanning);
        if (flag != 4) {
            ownersDone.insert(owner);
            tenantsDone.insert(tenant);
        }
        // Deals stay in the list until reset, so 4 keeps a further call from re-planning for them
        // again.
        t->setFlag(4);
        if (trace(runSettings))
            std::printf("Agent[%d][%d] renting-out to agent [%d][%d]\n", owner.first, owner.second, tenant.first,
                        tenant.second);
    }
}

// Works on the deals in the transaction list, so it must run after the auction and before reset.
// The owner's side turns the gross amount into the net amount the tenant receives; the statistics
// count the gross amount.
void bwmarkt::transferWaterOfMonth(int month) {
    for (gebot* t : transactions.records()) {
        const double gross = t->getWaterOfMonth(month);
        const double net = agentsOf(t->getAgentCatchment()).transferWaterWithRentedPlot(t->getAgentId(), gross, month);
        agentsOf(t->getPartnerCatchment()).receiveWaterWithRentedPlot(t->getPartnerId(), month, net);
        menge.perMonth.at(static_cast<std::size_t>(month)) += gross;
    }
}

// Clears the deals and the figures of the period. The offer and bid lists are not touched here;
// finishAuction empties them.
void bwmarkt::reset() {
    transactions.deleteAll();
    for (int& v : trans) v = 0;
    for (double& v : maxEntf) v = 0.0;
    for (int& v : numOffers) v = 0;
    minPreis.zero();
    maxPreis.zero();
    menge.zero();
}

void bwmarkt::printLists() const {
    std::printf("\nList of agents attempting to rent-out");
    rentOut.print();
    std::printf("\nList of agents attempting to rent-in");
    rentIn.print();
    std::printf("\nList of transactions");
    transactions.print();
}

void bwmarkt::printListsToFile(std::FILE* file) const {
    std::fprintf(file, "\nList of agents attempting to rent-out\n");
    rentOut.print(file);
    std::fprintf(file, "\nList of agents attempting to rent-in\n");
    rentIn.print(file);
    std::fprintf(file, "\nList of transactions\n");
    transactions.print(file);
}

void bwmarkt::printStatistics() const {
    std::printf("\n[%d][%d]\tTransactions per soil type\n", sectorIndex, catchmentIndex);
    for (int s = 0; s < numSoilTypes; ++s) std::printf("soil[%d] - %d\n", s, trans[static_cast<std::size_t>(s)]);
    std::printf("\n[%d][%d]\tmin. and max. price per soil type\n", sectorIndex, catchmentIndex);
    for (int s = 0; s < numSoilTypes; ++s)
        std::printf("\t%10.4f\t%10.4f\n", minPreis.perSoil[static_cast<std::size_t>(s)],
                    maxPreis.perSoil[static_cast<std::size_t>(s)]);
    if (runSettings.getWithIrrigation() != 0) {
        std::printf("\n[%d][%d]\tmin. and max. price per monthly gross water\n", sectorIndex, catchmentIndex);
        for (int m = 0; m < numMonths; ++m)
            std::printf("\t%10.4f\t%10.4f\n", minPreis.perMonth[static_cast<std::size_t>(m)],
                        maxPreis.perMonth[static_cast<std::size_t>(m)]);
    }
    std::printf("\n");
}

void bwmarkt::writeDump(int soil, int counter) const {
    // The period in the name is one higher than the model period: period 0, catchment 1, sector 2,
    // soil type 3 and counter 4 end in P01_S0102_T3_R04.txt.
    const std::string path =
        formatText("%s/out/test/%sP%02d_S%02d%02d_T%d_R%02d.txt", runSettings.getOutputDirectory().c_str(),
                   runSettings.getSimulationName().c_str(), calendar.getCurrentModelPeriod() + 1, catchmentIndex,
                   sectorIndex, soil, counter);
    const OutputFile out(path, "w");
    if (!out) failOpening("Error when opening %s\n", path.c_str());
    printListsToFile(out.get());
    std::printf("\nInfo: Current auction data saved to file\n%s\n", path.c_str());
}

void bwmarkt::auction(int afterPlanning, const std::function<void(const char* tag)>& maps) {
    if (trace(runSettings)) {
        std::printf("Now auctioning land and water in sector: %d\n", sectorIndex);
        printLists();
    }
    int dumpCounter = 0;
    if (maps) maps("Start");
    std::vector<int> active(static_cast<std::size_t>(numSoilTypes), 0);
    for (int s = 0; s < numSoilTypes; ++s) {
        const int plots = plotsOfType ? plotsOfType(s) : 0;
        // A soil type takes part only if the sector has plots of it and both an offer and a bid
        // exist.
        active[static_cast<std::size_t>(s)] = plots != 0 && hasOffersAndBids(s) ? 1 : 0;
    }
    auto anyActive = [&active] {
        for (const int a : active)
            if (a != 0) return true;
        return false;
    };
    // A soil type stays active only after a round that booked a deal, and each deal takes an offer
    // out of the list, so the passes come to an end.
    while (anyActive()) {
        for (int s = 0; s < numSoilTypes; ++s) {
            int& isActive = active[static_cast<std::size_t>(s)];
            if (isActive == 0) continue;
            if (trace(runSettings)) writeDump(s, ++dumpCounter);
            if (computeMaximumDistance(s) < 1.0) {
                isActive = 0;
                continue;
            }
            if (trace(runSettings)) {
                std::printf("\nNew round for type[%d]\n", s);
                printLists();
            }
            auctionSoilType(s, afterPlanning);
            if (trace(runSettings)) {
                std::printf("End of round for type[%d]\n", s);
                printLists();
            }
            // Booking before the next soil type's turn lets that type's offers already show the
            // withdrawals caused by these deals.
            if (executeTransactions(s, afterPlanning) == 0) isActive = 0;
        }
        removeClosedRecords();
    }
    // Also runs if no soil type was ever active, so the offers and bids do not stay in the lists.
    finishAuction(afterPlanning);
    if (trace(runSettings)) {
        std::printf("\n\nLand market auctions completed");
        printLists();
        printStatistics();
    }
    if (maps) maps("End");
}
