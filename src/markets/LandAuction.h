// The plot rental market of one sector (`bwmarkt`), held by the sector's
// water user association in land-market modes 2 and 3: it collects rent-out
// offers and rent-in bids and auctions plots soil type by soil type in
// rounds, asking the agent lists for the owners' minimum and the bidders'
// maximum rents, books the deals, re-plans the agents once after the
// auction, moves the water of rented plots month by month and keeps the
// period's prices and quantities.
#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "kernel/RentalMarketAgents.h"
#include "markets/LandAuctionRecords.h"

class SettingsHandler;
class TimeHandler;

class bwmarkt {
public:
    // The agent list of a catchment; the number of the sector's plots of a
    // soil type.
    using AgentsLookup = std::function<RentalMarketAgents*(int catchment)>;
    using PlotCount = std::function<int(int soilType)>;

    // The calendar gives the period that names the trace dumps; the run
    // settings the trace switch, the money unit and the output folder.
    bwmarkt(int sectorIndex, int catchmentIndex, int numSoilTypes, int numMonths, AgentsLookup agents,
            PlotCount plotsOfType, const SettingsHandler& runSettings, const TimeHandler& calendar,
            RandomStream random);
    ~bwmarkt() = default;
    bwmarkt(const bwmarkt&) = delete;
    bwmarkt& operator=(const bwmarkt&) = delete;

    int getTransactions(int soil) const { return trans.at(static_cast<std::size_t>(soil)); }
    int getNumberOfOffers(int soil) const { return numOffers.at(static_cast<std::size_t>(soil)); }
    double getMinLandPrice(int soil) const { return minPreis.perSoil.at(static_cast<std::size_t>(soil)); }
    double getMinWaterPrice(int m) const { return minPreis.perMonth.at(static_cast<std::size_t>(m)); }
    double getMaxLandPrice(int soil) const { return maxPreis.perSoil.at(static_cast<std::size_t>(soil)); }
    double getMaxWaterPrice(int m) const { return maxPreis.perMonth.at(static_cast<std::size_t>(m)); }
    double getRentedPlots(int soil) const { return menge.perSoil.at(static_cast<std::size_t>(soil)); }
    double getTransferredWater(int m) const { return menge.perMonth.at(static_cast<std::size_t>(m)); }
    int drawRandomKey(int soil) const;
    void addRentOutOffer(std::unique_ptr<gebot> offer);
    void addRentInBid(std::unique_ptr<gebot> bid);
    double computeMaximumDistance(int soil);
    int getLowestRow(int soil, int row) const;
    int getHighestRow(int soil, int row) const;
    bool hasOffersAndBids(int soil);
    void auctionSoilType(int soil, int afterPlanning);
    void matchOffer(gebot* offer, int afterPlanning);
    void removeClosedRecords();
    int executeTransactions(int soil, int afterPlanning);
    void finishAuction(int afterPlanning);
    void transferWaterOfMonth(int month);
    void reset();
    void printLists() const;
    void printListsToFile(std::FILE* file) const;
    void printStatistics() const;

    // The whole auction of the sector (the association's auctionLandAndWater);
    // `maps` is called with "Start" before the first pass and with "End"
    // after the auction.
    void auction(int afterPlanning, const std::function<void(const char* tag)>& maps = {});

    const a_liste& getRentOutList() const { return rentOut; }
    const a_liste& getRentInList() const { return rentIn; }
    const a_liste& getTransactionList() const { return transactions; }

private:
    RentalMarketAgents& agentsOf(int catchment) const;
    void writeDump(int soil, int counter) const;

    int sectorIndex;
    int catchmentIndex;
    int numSoilTypes;
    int numMonths;
    AgentsLookup agents;
    PlotCount plotsOfType;
    const SettingsHandler& runSettings;
    const TimeHandler& calendar;
    RandomStream random;
    std::vector<int> trans;
    std::vector<double> maxEntf;
    std::vector<int> numOffers;
    p_daten minPreis;
    p_daten maxPreis;
    p_daten menge;
    a_liste rentOut;
    a_liste rentIn;
    a_liste transactions;
};
