/*
 * Keeps the offers and bids of a plot rental auction, and the bids made on whole parcel groups.
 * The list owns its records in one sorted multimap; insert and erase change that map together with
 * two lookups, by record address and by agent, so the other methods add and remove records through
 * them. Walks by soil type share a single cursor stored in the list, and findBestBid moves it too,
 * so two such walks cannot be nested. The partner catchment of a record doubles as its state while
 * no deal exists. A parcel-group offer sorts its bids only when the best or second best is asked
 * for.
 */
#include "markets/LandAuctionRecords.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/ErrorChannel.h"
#include "base/RunContext.h"
#include "control/RandomNumbers.h"
#include "landscape/parcelGroup.h"

// ---- gebot ------------------------------------------------------------------------------

gebot::gebot(int col, int row, int soilType, int agentId, int agentCatchment, double distance,
             std::vector<double> waterPerMonth, PlotWaterRights waterRights)
    : col(col),
      row(row),
      soilType(soilType),
      agentId(agentId),
      agentCatchment(agentCatchment),
      waterPerMonth(std::move(waterPerMonth)),
      distance(distance),
      waterRights(std::move(waterRights)) {}

namespace {
// Shared by both print overloads, so the placeholders must match their arguments in order and
// type; row stands before col here, the reverse of the constructor.
const char* const kBidLine = "Bid: agent[%d][%d] row[%d] col[%d] type[%d] dist[%f] partn[%d][%d] flag[%d]\n";
}  // namespace

void gebot::print() const {
    std::printf(kBidLine, agentId, agentCatchment, row, col, soilType, distance, partnerId, partnerCatchment, flag);
}

void gebot::print(std::FILE* file) const {
    std::fprintf(file, kBidLine, agentId, agentCatchment, row, col, soilType, distance, partnerId, partnerCatchment,
                 flag);
}

// ---- a_liste ----------------------------------------------------------------------------

void a_liste::insert(const Key& key, std::unique_ptr<gebot> record) {
    // Taken before the move below, which leaves record empty.
    gebot* r = record.get();
    // The hint at the first equal key puts the record before the equal ones.
    const auto it = chain.emplace_hint(chain.lower_bound(key), key, std::move(record));
    // Multimap iterators stay valid while other records come and go, so a stored one holds until
    // its own record is erased.
    position[r] = it;
    byAgent[r->getAgentId()].push_back(r);
}

void a_liste::insertByPosition(std::unique_ptr<gebot> record) {
    // The key is built in its own statement, before the record is moved away. Soil 2, row 5, col 7
    // sorts before soil 2, row 6, col 0.
    const Key key{record->getSoilType(), record->getRow(), record->getCol()};
    insert(key, std::move(record));
}

void a_liste::insertByKey(std::unique_ptr<gebot> record) {
    // The flag is copied into the key, so a later setFlag does not move the record. With the last
    // part fixed at 0, records of equal soil type and flag tie, and the newest stands first.
    const Key key{record->getSoilType(), record->getFlag(), 0};
    insert(key, std::move(record));
}

a_liste::Chain::iterator a_liste::positionOf(const gebot* record) const {
    // Gives the end of the chain for a pointer that is not in the list. The cast is needed because
    // end() of a const map is a const_iterator, while the index stores plain iterators.
    const auto p = position.find(record);
    return p == position.end() ? const_cast<Chain&>(chain).end() : p->second;
}

a_liste::Chain::iterator a_liste::erase(Chain::iterator it) { return erase(it, it->second.get()); }

// The record comes as a separate pointer because unlink has already moved it out of the map, which
// leaves it->second null. It must still be alive here, as its agent id is read.
a_liste::Chain::iterator a_liste::erase(Chain::iterator it, const gebot* r) {
    position.erase(r);
    auto& mine = byAgent[r->getAgentId()];
    mine.erase(std::find(mine.begin(), mine.end(), r));
    // An agent without records has no entry, so findByAgent and withdrawAgent can stop at a failed
    // lookup. The reference mine is dead after this.
    if (mine.empty()) byAgent.erase(r->getAgentId());
    // The cursor moves to the record before (none at the head).
    if (hasCursor && cursor == it) {
        // Stepping back lets a running walk continue after a deletion: with A, B, C and the cursor
        // on B, deleting B puts it on A, and the next step reaches C. At the head there is nothing
        // to step back to, so the next call starts afresh from the first record.
        if (it == chain.begin())
            hasCursor = false;
        else
            cursor = std::prev(it);
    }
    return chain.erase(it);
}

// A record that is not in the list is ignored, whereas unlinkAndDelete reports it as an error.
void a_liste::deleteRecord(gebot* record) {
    const auto it = positionOf(record);
    if (it != chain.end()) erase(it);
}

gebot* a_liste::firstOfSoilType(int soil) {
    // The smallest possible row and column parts make the bound land on the first record of the
    // soil type, whatever its key.
    const auto it = chain.lower_bound(Key{soil, LLONG_MIN, LLONG_MIN});
    if (it == chain.end() || it->first.soil != soil) {
        hasCursor = false;
        return nullptr;
    }
    cursor = it;
    hasCursor = true;
    return it->second.get();
}

// Callers stop at the first null. Once the end of the chain is reached the cursor is dropped, and
// another call would begin the walk again.
gebot* a_liste::nextOfSoilType(int soil) {
    if (!hasCursor) return firstOfSoilType(soil);
    ++cursor;
    if (cursor == chain.end()) {
        hasCursor = false;
        return nullptr;
    }
    return cursor->second->getSoilType() == soil ? cursor->second.get() : nullptr;
}

// The agent's records are indexed in order of arrival, not in list order, so the smallest key is
// looked for first. Among equal keys the chain decides: of two records of one agent with the same
// key, the one inserted later stands first and is returned.
gebot* a_liste::findByAgent(int agentId, int soil) const {
    const auto mine = byAgent.find(agentId);
    if (mine == byAgent.end()) return nullptr;
    // The first in list order: the smallest key, and among equal keys the
    // first of the equal range that is the agent's.
    const gebot* best = nullptr;
    Key bestKey{};
    for (const gebot* r : mine->second) {
        if (r->getSoilType() != soil) continue;
        const Key& k = position.at(r)->first;
        if (best == nullptr || k < bestKey) {
            best = r;
            bestKey = k;
        }
    }
    if (best == nullptr) return nullptr;
    for (auto [it, end] = chain.equal_range(bestKey); it != end; ++it)
        if (it->second->getAgentId() == agentId && it->second->getSoilType() == soil) return it->second.get();
    return nullptr;
}

std::vector<gebot*> a_liste::records() const {
    std::vector<gebot*> out;
    out.reserve(chain.size());
    for (const auto& [key, r] : chain) out.push_back(r.get());
    return out;
}

// Walks with its own iterator and leaves the shared cursor alone, unlike firstOfSoilType.
std::vector<gebot*> a_liste::recordsOfSoilType(int soil) const {
    std::vector<gebot*> out;
    for (auto it = chain.lower_bound(Key{soil, LLONG_MIN, LLONG_MIN}); it != chain.end() && it->first.soil == soil;
         ++it)
        out.push_back(it->second.get());
    return out;
}

double a_liste::largestOpenDistance(int soil) const {
    // Starting at 0 keeps offers out, since their distance is -1 or -2; the result is 0 when no
    // open bid has a positive distance.
    double largest = 0.0;
    for (auto it = chain.lower_bound(Key{soil, LLONG_MIN, LLONG_MIN}); it != chain.end() && it->first.soil == soil;
         ++it)
        if (it->second->getPartnerCatchment() == kRecordOpen && it->second->getDistance() > largest)
            largest = it->second->getDistance();
    return largest;
}

void a_liste::reopenFailedBids(int soil) {
    for (auto it = chain.lower_bound(Key{soil, LLONG_MIN, LLONG_MIN}); it != chain.end() && it->first.soil == soil;
         ++it)
        if (it->second->getPartnerCatchment() == kRecordFailedForOffer)
            it->second->setPartner(it->second->getPartnerId(), kRecordOpen);
}

// Needs a list filled by insertByPosition, because leaving the loop at rowMax relies on ascending
// rows. It also moves the shared cursor.
gebot* a_liste::findBestBid(int soil, int row, int col, int rowMin, int rowMax, double maxDistance) {
    static const double kUpper[2] = {50.0, 100.0};
    static const double kValues[2] = {1.0, 0.0};
    double bestSurplus = 0.0;
    int bestAgent = -1;
    bool found = false;
    for (gebot* r = firstOfSoilType(soil); r != nullptr; r = nextOfSoilType(soil)) {
        if (r->getRow() > rowMax) break;
        if (r->getRow() < rowMin || r->getPartnerCatchment() != kRecordOpen) continue;
        const double d = std::hypot(static_cast<double>(r->getRow() - row), static_cast<double>(r->getCol() - col));
        // A bid at row 3, column 4 with distance 12 lies 5 from a plot at (0, 0), so its surplus
        // is 7. Negative surpluses fall out below, as the best starts at 0.
        const double surplus = r->getDistance() - d;
        if (d > maxDistance || surplus < bestSurplus) continue;
        // The draw is made only on a tie, so the random numbers used depend on the ties met and on
        // the order of the walk.
        if (surplus > bestSurplus || random.lottery(2, kUpper, kValues) == 1.0) {
            bestSurplus = surplus;
            bestAgent = r->getAgentId();
            found = true;
        }
    }
    return found ? findByAgent(bestAgent, soil) : nullptr;
}

// Two passes, so that a landowner's offer found late leaves the earlier records untouched. The
// records are only marked and stay in the list until something deletes them.
void a_liste::withdrawAgent(int agentId, int catchment) {
    const auto mine = byAgent.find(agentId);
    if (mine == byAgent.end()) return;
    // The landowner's offers (distance -2) stay: an agent with such a record
    // keeps all of its records.
    for (const gebot* r : mine->second)
        if (r->getAgentCatchment() == catchment && r->getDistance() == -2.0) return;
    for (const gebot* r : mine->second)
        if (r->getAgentCatchment() == catchment) const_cast<gebot*>(r)->setPartner(-1, kRecordWithdrawn);
}

void a_liste::deleteByPartnerCatchment(int value) {
    // erase returns the following record, so the loop steps forward itself only when it keeps one.
    for (auto it = chain.begin(); it != chain.end();) {
        if (it->second->getPartnerCatchment() == value)
            it = erase(it);
        else
            ++it;
    }
}

std::unique_ptr<gebot> a_liste::unlink(gebot* record) {
    const auto it = positionOf(record);
    if (it == chain.end())
        fail("Error in auction list[%d][%d]: Bid(%d, %d) with agent[%d][%d] was not deleted\n", sectorIndex,
             catchmentIndex, record->getRow(), record->getCol(), record->getPartnerId(), record->getPartnerCatchment());
    // The map entry remains with an empty pointer, and out keeps the record alive while erase
    // reads its agent id.
    std::unique_ptr<gebot> out = std::move(it->second);
    erase(it, out.get());
    return out;
}

void a_liste::unlinkAndDelete(gebot* record) {
    const auto it = positionOf(record);
    if (it == chain.end())
        fail("Error in auction list[%d][%d]: Bid(%d, %d) with flag[%d] was not deleted\n", sectorIndex, catchmentIndex,
             record->getRow(), record->getCol(), record->getFlag());
    erase(it);
}

void a_liste::printRecord(const gebot* record) const {
    if (record == nullptr) {
        warn("Warning: did not find any bid\n");
        return;
    }
    record->print();
}

void a_liste::print() const {
    std::printf("Sector[%d][%d] with %d bids:\n", sectorIndex, catchmentIndex, getCount());
    for (const auto& [key, r] : chain) printRecord(r.get());
    std::printf("End of list\n");
}

void a_liste::printRecord(std::FILE* file, const gebot* record) const {
    if (record == nullptr) {
        std::fprintf(file, "Warning: did not find any bid\n");
        return;
    }
    record->print(file);
}

void a_liste::print(std::FILE* file) const {
    std::fprintf(file, "Sector[%d][%d] with %d bids:\n", sectorIndex, catchmentIndex, getCount());
    for (const auto& [key, r] : chain) printRecord(file, r.get());
    std::fprintf(file, "End of list\n");
}

// Goes through erase so that both lookups empty along with the chain.
void a_liste::deleteAll() {
    while (!chain.empty()) erase(chain.begin());
    if (getCount() != 0) {
        warn("Warning: List not fully deleted\n");
    }
    hasCursor = false;
}

// ---- parcelGroupOffer -------------------------------------------------------------------

// The parcel-group offer id counter of a run, kept in its run context.
struct ParcelGroupOfferIds {
    int next = 0;
};

namespace {
// Counts up from 0 within a run. A copied offer keeps its id, so sameOffer holds between an offer
// and its copies.
int nextOfferId() { return currentRunContext().landAuction.made().next++; }
}  // namespace

parcelGroupOffer::parcelGroupOffer(parcelGroup* group, int ownerId, double reservePrice)
    : group(group), ownerId(ownerId), reservePrice(reservePrice), offerId(nextOfferId()) {}

int parcelGroupOffer::getSize() const { return group == nullptr ? 0 : group->getNumberOfPlots(); }

void parcelGroupOffer::addBid(int agentId, double price) {
    bids.emplace_back(agentId, price);
    bidsSorted = false;
}

void parcelGroupOffer::sortBids() {
    if (bidsSorted) return;
    // Stable, so that equal bids keep their order of arrival and runs repeat.
    std::stable_sort(bids.begin(), bids.end(), higherBidFirst);
    bidsSorted = true;
}

// With bids (7, 120), (3, 150) and (9, 150) added in that order, this gives (3, 150) and
// getSecondHighestBid gives (9, 150).
std::pair<int, double> parcelGroupOffer::getHighestBid() {
    sortBids();
    return bids.empty() ? std::pair<int, double>{-1, 0.0} : bids[0];
}

std::pair<int, double> parcelGroupOffer::getSecondHighestBid() {
    sortBids();
    return bids.size() < 2 ? std::pair<int, double>{-1, 0.0} : bids[1];
}

bool parcelGroupOffer::largerGroupFirst(const parcelGroupOffer& a, const parcelGroupOffer& b) {
    return a.getSize() > b.getSize();
}

// Must stay a strict comparison, as the sort requires; with >= equal prices would each come before
// the other.
bool parcelGroupOffer::higherBidFirst(const std::pair<int, double>& a, const std::pair<int, double>& b) {
    return a.second > b.second;
}
