// The records of the plot rental market: an offer or bid for one plot
// (`gebot`), the ordered auction list of a sector that owns such records
// (`a_liste`), the price record an agent fills when it values a plot
// (`p_gebot`), the statistics record per soil type and irrigation month
// (`p_daten`) and the offer of a whole parcel group with its bids
// (`parcelGroupOffer`).
#pragma once
#include <cstdio>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "control/RandomNumbers.h"
#include "landscape/SectorLinks.h"

class parcelGroup;

// States of an offer or bid while no deal exists, held in its partner
// catchment.
enum RentalRecordState : int {
    kRecordOpen = -1,
    kRecordTriedThisRound = -2,
    kRecordFailedForOffer = -3,
    kRecordToRemove = -4,
    kRecordWithdrawn = -5,
};

class gebot {
public:
    // distance: -1 a farm household's offer, -2 the landowner's, else the
    // bidder's largest profitable distance.
    gebot(int col, int row, int soilType, int agentId, int agentCatchment, double distance,
          std::vector<double> waterPerMonth, PlotWaterRights waterRights);
    ~gebot() = default;

    int getFlag() const { return flag; }
    int getCol() const { return col; }
    int getRow() const { return row; }
    int getSoilType() const { return soilType; }
    int getAgentId() const { return agentId; }
    int getAgentCatchment() const { return agentCatchment; }
    const std::vector<double>& getWaterPerMonth() const { return waterPerMonth; }
    double getWaterOfMonth(int month) const { return waterPerMonth.at(static_cast<std::size_t>(month)); }
    double getDistance() const { return distance; }
    int getPartnerId() const { return partnerId; }
    int getPartnerCatchment() const { return partnerCatchment; }
    double getPrice() const { return price; }
    const PlotWaterRights& getWaterRights() const { return waterRights; }
    void setFlag(int f) { flag = f; }
    void setPartner(int id, int catchment) {
        partnerId = id;
        partnerCatchment = catchment;
    }
    void setPrice(double p) { price = p; }
    void print() const;
    void print(std::FILE* file) const;

private:
    int col;
    int row;
    int soilType;
    int agentId;
    int agentCatchment;
    std::vector<double> waterPerMonth;
    double distance;
    double price = -1.0;
    PlotWaterRights waterRights;
    int partnerId = -1;
    int partnerCatchment = -1;
    int flag = 0;
};

// Land value, water value and the water price of each irrigation month of
// one plot; -1 in both values means no valuation.
struct p_gebot {
    explicit p_gebot(int numMonths) : waterPrice(static_cast<std::size_t>(numMonths > 0 ? numMonths : 0), 0.0) {}
    double landValue = 0.0;
    double waterValue = 0.0;
    std::vector<double> waterPrice;
    void clear() {
        landValue = 0.0;
        waterValue = 0.0;
        for (double& w : waterPrice) w = 0.0;
    }
};

// One value per soil type and one per irrigation month.
struct p_daten {
    p_daten() = default;
    p_daten(int numTypes, int numMonths)
        : perSoil(static_cast<std::size_t>(numTypes > 0 ? numTypes : 0), 0.0),
          perMonth(static_cast<std::size_t>(numMonths > 0 ? numMonths : 0), 0.0) {}
    std::vector<double> perSoil;
    std::vector<double> perMonth;
    void zero() {
        for (double& v : perSoil) v = 0.0;
        for (double& v : perMonth) v = 0.0;
    }
};

// The auction list of a sector. It keeps its records in one order, chosen
// at insertion: by (soil type, row, column) or by (soil type, key); a new
// record goes before the records equal to it. Beside the order an index
// finds each record and the records of an agent without walking the list.
class a_liste {
    struct Key {
        int soil;
        long long a;
        long long b;
        bool operator<(const Key& o) const {
            if (soil != o.soil) return soil < o.soil;
            if (a != o.a) return a < o.a;
            return b < o.b;
        }
    };
    using Chain = std::multimap<Key, std::unique_ptr<gebot>>;

public:
    // findBestBid breaks ties with a draw from the given stream.
    a_liste(int sectorIndex, int catchmentIndex, RandomStream random)
        : sectorIndex(sectorIndex), catchmentIndex(catchmentIndex), random(random) {}
    ~a_liste() = default;
    a_liste(const a_liste&) = delete;
    a_liste& operator=(const a_liste&) = delete;

    void deleteRecord(gebot* record);
    void insertByPosition(std::unique_ptr<gebot> record);
    void insertByKey(std::unique_ptr<gebot> record);
    int getCount() const { return static_cast<int>(chain.size()); }
    int getSpareValue() const { return -1; }
    gebot* getHead() const { return chain.empty() ? nullptr : chain.begin()->second.get(); }
    gebot* firstOfSoilType(int soil);
    gebot* nextOfSoilType(int soil);
    gebot* findByAgent(int agentId, int soil) const;
    double largestOpenDistance(int soil) const;
    void reopenFailedBids(int soil);
    // The open bid of the soil type with the largest surplus (distance
    // minus the distance to the plot) within maxDistance of (row, col);
    // draws one chance in two between equal surpluses.
    gebot* findBestBid(int soil, int row, int col, int rowMin, int rowMax, double maxDistance);
    void withdrawAgent(int agentId, int catchment);
    void deleteByPartnerCatchment(int value);
    // Takes the record out of the list and hands it to the caller.
    std::unique_ptr<gebot> unlink(gebot* record);
    void unlinkAndDelete(gebot* record);
    void printRecord(const gebot* record) const;
    void print() const;
    void printRecord(std::FILE* file, const gebot* record) const;
    void print(std::FILE* file) const;
    void deleteAll();

    // The records in list order (for walks that may delete as they go,
    // take a copy).
    std::vector<gebot*> records() const;
    std::vector<gebot*> recordsOfSoilType(int soil) const;

private:
    void insert(const Key& key, std::unique_ptr<gebot> record);
    Chain::iterator erase(Chain::iterator it);
    // Takes the record r at it out of the list and the index.
    Chain::iterator erase(Chain::iterator it, const gebot* r);
    Chain::iterator positionOf(const gebot* record) const;

    int sectorIndex;
    int catchmentIndex;
    RandomStream random;
    Chain chain;
    std::unordered_map<const gebot*, Chain::iterator> position;
    std::unordered_map<int, std::vector<const gebot*>> byAgent;
    bool hasCursor = false;
    Chain::iterator cursor;
};

// The offer of one parcel group with the bids collected for it.
class parcelGroupOffer {
public:
    parcelGroupOffer(parcelGroup* group, int ownerId, double reservePrice);
    int getSize() const;
    ~parcelGroupOffer() = default;
    parcelGroup* getParcelGroup() const { return group; }
    int getOwnerId() const { return ownerId; }
    double getReservePrice() const { return reservePrice; }
    void addBid(int agentId, double price);

    // (AgentID, price); (-1, 0) when there is no such bid.
    std::pair<int, double> getHighestBid();
    std::pair<int, double> getSecondHighestBid();
    bool sameOffer(const parcelGroupOffer& other) const { return offerId == other.offerId; }
    int getOfferId() const { return offerId; }
    static bool largerGroupFirst(const parcelGroupOffer& a, const parcelGroupOffer& b);
    static bool higherBidFirst(const std::pair<int, double>& a, const std::pair<int, double>& b);

private:
    void sortBids();

    parcelGroup* group;
    int ownerId;
    double reservePrice;
    std::vector<std::pair<int, double>> bids;
    bool bidsSorted = true;
    int offerId;
};
