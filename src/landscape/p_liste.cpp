/*
 * Links an agent's plots into a sorted chain and keeps two maps beside it, one from sort key to
 * the first plot with that key and one from map position to plot. The add methods set the owner or
 * user and go through insertPlot, and the methods that give plots up go through takeOutPlot, so
 * chain, maps and plot count change together. Walks over one soil type share a single cursor: a
 * getFirst or getLast call sets it, getNext and getPrevious move it, and other methods may reset
 * it. A hand-over asks the sector first, then unlinks the plot and returns the price.
 */
#include "landscape/p_liste.h"

#include <iostream>
#include <limits>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "kernel/agent.h"
#include "landscape/SectorLinks.h"
#include "utilities/FileHelpers.h"

p_liste::p_liste(const SettingsHandler& runSettingsIn, agent* owner) : runSettings(runSettingsIn), owningAgent(owner) {
    init();
}

p_liste::~p_liste() { destroy(); }

void p_liste::init() {
    numPlots = 0;
    numRentedOutPlots = 0;
    MainTypeInNRU.clear();
    NumPlotsInNRU.clear();
    avgSlNRU.clear();
    avgSeNRU.clear();
    firstPlot = lastPlot = cursor = nullptr;
}

// Forgets the plots without deleting them or touching their own next and previous pointers.
void p_liste::destroy() {
    NumPlotsInNRU.clear();
    MainTypeInNRU.clear();
    avgSlNRU.clear();
    avgSeNRU.clear();
    firstPlot = lastPlot = cursor = nullptr;
    numPlots = 0;
    firstOfKey.clear();
    plotAt.clear();
}

// A list built without an owner answers -1 for its ids instead of dereferencing the null pointer.
int p_liste::agentID() const { return owningAgent ? owningAgent->getAgentID() : -1; }
int p_liste::catchmentID() const { return owningAgent ? owningAgent->getCatchmentID() : -1; }
int p_liste::farmsteadID() const { return owningAgent ? owningAgent->getFarmsteadID() : -1; }

// ---- Adding and removing plots ------------------------------------------------

void p_liste::addOwnedPlot(tevraPlotCell* plot) {
    // A cell without data on the soil map has no soil type (-1); an owned
    // plot needs one, and the counts by soil type are indexed by it.
    if (plot->getSoilType() < 0) {
        fail(
            "Error in soil map %s: plot in cell (column %d, row %d; rows count from 0 at the map's southern edge, its "
            "last line) of agent %d has no soil type (the cell holds no data)\n",
            runSettings.getFullTevraFilename(0, 2, plot->getCatchmentIdx(), -1, -1, -1, -1, -1).c_str(),
            plot->getGlobalCol(), plot->getGlobalRow(), farmsteadID());
    }
    // Valid soil types run from 0 to getTypen() - 1: with 5 types, a plot of type 4 passes and one
    // of type 5 ends the run.
    if (plot->getSoilType() >= runSettings.getTypen()) {
        // The cell's row counts from 0 at the map's southern edge (its last
        // line of cells), as the catchment grid does.
        fail(
            "Error: for plot[%d,%d] of agent %d \nSoil type %d greater than %d = indicated number of soil types (%d) "
            "- 1\n%s: the soil type %d in cell (column %d, row %d; rows count from 0 at the map's southern edge, its "
            "last line) is not below the number of soil types (TYPEN %d of the basic data)\n",
            plot->getCol(), plot->getRow(), farmsteadID(), plot->getSoilType(), runSettings.getTypen() - 1,
            runSettings.getTypen(),
            runSettings.getFullTevraFilename(0, 2, plot->getCatchmentIdx(), -1, -1, -1, -1, -1).c_str(),
            plot->getSoilType(), plot->getGlobalCol(), plot->getGlobalRow(), runSettings.getTypen());
    }
    // The owner is dereferenced here, so adding plots needs a list built with an agent, although
    // the id methods accept a null owner.
    plot->assignToOwner(*owningAgent);
    insertPlot(plot);
}

void p_liste::addRentedPlot(tevraPlotCell* plot) {
    plot->assignToUser(*owningAgent);
    insertPlot(plot);
}

void p_liste::addPlotAsUser(tevraPlotCell* plot) {
    plot->setUserAgent(*owningAgent);
    insertPlot(plot);
}

// The plot must not stand in another chain when it comes here: it carries just one pair of chain
// pointers, and both are overwritten.
void p_liste::insertPlot(tevraPlotCell* plot) {
    // The new plot goes before the first plot whose order key is not smaller
    // (a later plot of equal key stands first), or at the end.
    const OrderKey key = orderKeyOf(plot);
    // Distance is negated in the key, so far plots sort first. With plots of soil type 2 at
    // distances 5 and 3 the keys are (2,-5) and (2,-3); a new plot at distance 4 has (2,-4), finds
    // (2,-3) and is linked between the two.
    const auto next = firstOfKey.lower_bound(key);
    tevraPlotCell* before = next == firstOfKey.end() ? nullptr : next->second;
    // Without a key at or above the new one the plot becomes the tail, and in an empty list the
    // head as well.
    if (before == nullptr) {
        plot->setPreviousPlot(lastPlot);
        plot->setNextPlot(nullptr);
        if (lastPlot != nullptr) lastPlot->setNextPlot(plot);
        lastPlot = plot;
        if (firstPlot == nullptr) firstPlot = plot;
    } else {
        tevraPlotCell* prev = before->getPreviousPlot();
        plot->setPreviousPlot(prev);
        plot->setNextPlot(before);
        before->setPreviousPlot(plot);
        if (prev != nullptr)
            prev->setNextPlot(plot);
        else
            firstPlot = plot;
    }
    // A new key gets its entry here; for an existing key the new plot now stands ahead of its
    // equals, so the entry has to move to it.
    firstOfKey[key] = plot;
    // The key is kept on the plot so that takeOutPlot finds the same map entry even if the plot's
    // soil type or distance has changed since.
    plot->chainKey = key;
    plotAt[positionKey(plot->getRow(), plot->getCol())] = plot;
    // The planting cursors hold their own lists of plots in chain order, which a change of the
    // chain makes stale.
    plantingCursors.clear();
    ++numPlots;
    // The registry is a set ordered by group id, so further plots of a group already registered
    // add nothing.
    if (runSettings.getLandmMdl() == 4 && plot->getParcelGroup() != nullptr)
        registerParcelGroup(plot->getParcelGroup());
}

// Unlinks the plot that this list holds at the given plot's row and column and returns it with
// both chain pointers null. A position the list does not hold ends the run. The cursor is dropped
// too, so a soil type walk cannot go on after a removal and has to be started again.
tevraPlotCell* p_liste::takeOutPlot(tevraPlotCell* plot) {
    const auto at = plotAt.find(positionKey(plot->getRow(), plot->getCol()));
    if (at == plotAt.end()) {
        SectorLinks& l = plot->getSectorLinks();
        fail("Error in parcel list[%d][%d]: parcel[%d][%d] not taken out\n", agentID(), catchmentID(),
             l.toGlobalColumn(plot->getCol()), l.toGlobalRow(plot->getRow()));
    }
    tevraPlotCell* p = at->second;
    plotAt.erase(at);
    plantingCursors.clear();
    const OrderKey key = p->chainKey;
    const auto first = firstOfKey.find(key);
    // If the plot led its key, the lead passes to the next plot of equal key, or the entry is
    // erased. This has to come before the plot's next pointer is cleared below. With two plots of
    // key (1,-2), taking out the first moves the entry and taking out the second erases it.
    if (first != firstOfKey.end() && first->second == p) {
        tevraPlotCell* next = p->getNextPlot();
        if (next != nullptr && next->chainKey == key)
            first->second = next;
        else
            firstOfKey.erase(first);
    }
    tevraPlotCell* prev = p->getPreviousPlot();
    tevraPlotCell* next = p->getNextPlot();
    if (prev != nullptr)
        prev->setNextPlot(next);
    else
        firstPlot = next;
    if (next != nullptr)
        next->setPreviousPlot(prev);
    else
        lastPlot = prev;
    --numPlots;
    cursor = nullptr;
    p->setNextPlot(nullptr);
    p->setPreviousPlot(nullptr);
    return p;
}

// ---- Queries -------------------------------------------------------------------

int p_liste::checkSoilTypeOfFarmstead() const {
    if (lastPlot == nullptr) {
        fail("Error in <checkSoilTypeOfFarmstead>\nCould not find last parcel of agent[%d][%d]\n", agentID(),
             catchmentID());
    }
    // Only the tail of the chain is examined, so the result is also -1 when plots of a higher soil
    // type follow the farmstead.
    return lastPlot->getDistance() == 0.0 ? lastPlot->getSoilType() : -1;
}

// The counts and searches tell plots apart by status: 4 is treated as rented, 2 as permanent crop
// and 0 as free.
int p_liste::countRentedPlots() const {
    int n = 0;
    for (const tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot())
        if (p->getPlotStatus() == 4) ++n;
    return n;
}

int p_liste::countRentedPlotsOfSoilType(int t) const {
    int n = 0;
    for (const tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot())
        if (p->getPlotStatus() == 4 && p->getSoilType() == t) ++n;
    return n;
}

int p_liste::countPermanentCropPlotsOfSoilType(int t) const {
    int n = 0;
    for (const tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot())
        if (p->getPlotStatus() == 2 && p->getSoilType() == t) ++n;
    return n;
}

int p_liste::countPlotsOfSoilType(int t, int withRented) const {
    // Starts at the first plot of the type instead of the head of the chain.
    const auto start = firstOfKey.lower_bound({t, -std::numeric_limits<double>::infinity()});
    int n = 0;
    for (const tevraPlotCell* p = start == firstOfKey.end() ? nullptr : start->second; p != nullptr;
         p = p->getNextPlot()) {
        // Soil types ascend along the chain, so the first higher one ends the count. This also
        // gives 0 when type t is missing and the walk starts in a higher type.
        if (p->getSoilType() > t) break;
        if (p->getSoilType() == t && (p->getPlotStatus() != 4 || withRented != 0)) ++n;
    }
    return n;
}

// Leaves the cursor on the plot at distance 0, which makes repeated calls quick, but also means
// that asking for the farmstead's column or row during a soil type walk moves that walk. Without
// such a plot the list is printed and the run ends.
tevraPlotCell* p_liste::farmsteadPlot(const char* message) {
    if (cursor != nullptr && cursor->getDistance() == 0.0) return cursor;
    for (tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) {
        if (p->getDistance() == 0.0) {
            cursor = p;
            return p;
        }
    }
    printAllPlots();
    fail(message, agentID(), catchmentID());
}

int p_liste::getFarmsteadCol() { return farmsteadPlot("Error in plto list[%d][%d]: no farmstead found\n")->getCol(); }
int p_liste::getFarmsteadRow() { return farmsteadPlot("Error in plot list[%d][%d]: no farmstead found\n")->getRow(); }

// Null means that the position is not in this list; the asset methods turn that into an error.
tevraPlotCell* p_liste::findPlot(int row, int col) const {
    const auto at = plotAt.find(positionKey(row, col));
    return at == plotAt.end() ? nullptr : at->second;
}

// Starts a walk at the plot of the type farthest from the farmstead. Minus infinity sorts ahead of
// every finite distance key, so the search lands on the first plot of type t, or on a higher type
// if t has none. In that case the result is null and the cursor stays at the head of the chain.
tevraPlotCell* p_liste::getFirstPlotOfSoilType(int t) {
    cursor = firstPlot;
    if (firstPlot == nullptr) return nullptr;
    const auto start = firstOfKey.lower_bound({t, -std::numeric_limits<double>::infinity()});
    if (start == firstOfKey.end() || start->second->getSoilType() != t) return nullptr;
    cursor = start->second;
    return cursor;
}

// The cursor moves only on success; after a null result it still stands on the last plot reached.
tevraPlotCell* p_liste::getNextPlotOfSoilType(int t) {
    if (cursor == nullptr) return nullptr;
    tevraPlotCell* next = cursor->getNextPlot();
    if (next == nullptr || next->getSoilType() != t) return nullptr;
    cursor = next;
    return next;
}

tevraPlotCell* p_liste::getLastPlotOfSoilType(int t) {
    cursor = lastPlot;
    if (lastPlot == nullptr) return nullptr;
    // The plot before the first plot of any higher soil type.
    const auto above = firstOfKey.lower_bound({t + 1, -std::numeric_limits<double>::infinity()});
    // For a chain of types 0, 0, 2: t = 0 finds the plot of type 2 and steps back to the second 0;
    // t = 1 finds the same plot, steps back to a 0 and gives null; t = 2 finds nothing above and
    // takes the tail.
    tevraPlotCell* candidate = above == firstOfKey.end() ? lastPlot : above->second->getPreviousPlot();
    if (candidate == nullptr || candidate->getSoilType() != t) return nullptr;
    cursor = candidate;
    return candidate;
}

tevraPlotCell* p_liste::getPreviousPlotOfSoilType(int t) {
    if (cursor == nullptr) return nullptr;
    tevraPlotCell* prev = cursor->getPreviousPlot();
    if (prev == nullptr || prev->getSoilType() != t) return nullptr;
    cursor = prev;
    return prev;
}

// Distance falls along the chain, so this is the free plot of the type farthest from the
// farmstead. The cursor is left on it.
tevraPlotCell* p_liste::getFirstFreePlotOfSoilType(int t) {
    for (tevraPlotCell* p = getFirstPlotOfSoilType(t); p != nullptr; p = getNextPlotOfSoilType(t))
        if (p->getPlotStatus() == 0) return p;
    return nullptr;
}

// -1.0 means that no plot is free, which keeps it apart from a cost of 0 for a plot at distance 0.
double p_liste::getDistanceCostOfFirstFreePlot(int t) {
    const tevraPlotCell* p = getFirstFreePlotOfSoilType(t);
    return p == nullptr ? -1.0 : p->getDistance() * runSettings.getDistCosts();
}

double p_liste::getTotalDistanceCost() {
    double sum = 0.0;
    for (const tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) sum += p->getDistance();
    // Ends a walk in progress: getNext and getPrevious answer null until the cursor is set again.
    cursor = nullptr;
    return sum * runSettings.getDistCosts();
}

double p_liste::getAreaOfSoilType(int key, int minYears) const {
    if (firstPlot == nullptr) return 0.0;
    // Decides whether key is compared with an NRU or with a soil type; the caller has to pass the
    // kind that fits these settings.
    const bool byNru =
        (runSettings.getCropgMdl() == 1 || runSettings.getCropgMdl() == 3) && runSettings.getTypeNruAssign() != 1;
    double area = 0.0;
    for (const tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) {
        const int plotKey = byNru ? getLastNRUOfSoilType(p->getSoilType()) : p->getSoilType();
        if (plotKey != key) continue;
        // With minYears 3 a rented plot with 2 rental years is left out, while plots of another
        // status count whatever their years. Two counted plots of size 2.5 give 5.0.
        if (p->getPlotStatus() != 4 || p->getRentalYears() >= minYears) area += runSettings.getPlotSize();
    }
    return area;
}

double p_liste::getPlotValueFromSector(const tevraPlotCell* plot, int key) const {
    // Key -2 is answered by the plot itself and needs no lookup in the sector.
    if (key == -2) return plot->getDistanceToFarmstead();
    return plot->getSectorLinks().getUserDefinedValueInCell(plot->getRow(), plot->getCol(), key);
}

// ---- Parcel groups -----------------------------------------------------------------

void p_liste::registerParcelGroup(parcelGroup* group) { parcelGroupList.insert(group); }

// An unknown group draws a warning and the run goes on. The set compares ids through the pointer,
// so the group must still exist when it is unregistered.
void p_liste::unregisterParcelGroup(parcelGroup* group) {
    if (parcelGroupList.erase(group) == 0) {
        warn(
            "Warning <unregisterParcelGroup>: Could not remove parcelGroup [%d] from parcelGroupList of agent (FstID "
            "%d)\n",
            group->getId(), farmsteadID());
    }
}

bool p_liste::isParcelGroupRegistered(const parcelGroup* group) const {
    return parcelGroupList.count(const_cast<parcelGroup*>(group)) != 0;
}

// ---- Assets on plots ------------------------------------------------------------------

double p_liste::getFreeCapacityOfLayer(int layer, int withRented) const {
    double sum = 0.0;
    for (const tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) {
        // Rented plots take part only for the value 1, whereas countPlotsOfSoilType includes them
        // for any nonzero value.
        if (p->getPlotStatus() == 4 && withRented != 1) continue;
        sum += p->getFreeCapacity(layer);
    }
    return sum;
}

// Picks one plot and tells how much demand its free capacity would leave. Nothing is attached
// here, so asking again without attaching gives the same plot. The backward walk tries the highest
// soil type first and, within a type, the nearest plot. Null with the demand unchanged means that
// no plot has room.
std::pair<double, tevraPlotCell*> p_liste::getRemainingAssetDemand(double demand, int layer, double divisor,
                                                                   int withRented) const {
    for (tevraPlotCell* p = lastPlot; p != nullptr; p = p->getPreviousPlot()) {
        if (p->getPlotStatus() == 4 && withRented != 1) continue;
        const double free = p->getFreeCapacity(layer);
        if (free > 0.0) {
            // The divisor must not be 0. Demand 10 with free capacity 6 and divisor 2 leaves 7;
            // demand 2 would leave -1, which is cut to 0 like rounding rests below 1e-6.
            double remaining = demand - free / divisor;
            if (remaining < 1e-6) remaining = 0.0;
            return {remaining, p};
        }
    }
    return {demand, nullptr};
}

namespace {
[[noreturn]] void plotNotInList(const char* operation, int col, int row) {
    fail("Error in <p_liste::%s>: Plot %d, %d does not exist\n", operation, col, row);
}
}  // namespace

int p_liste::attachAssetToPlot(int agentId, int inventoryId, int col, int row, int objectId, double capacity,
                               int layer) {
    // The asset methods receive column before row, but findPlot takes row first; mixing them up
    // would reach another plot or none.
    tevraPlotCell* p = findPlot(row, col);
    if (p == nullptr) plotNotInList("attachAssetToPlot", col, row);
    return p->attachAsset(agentId, inventoryId, objectId, layer, capacity);
}

void p_liste::detachAssetFromPlot(int inventoryId, int col, int row) {
    tevraPlotCell* p = findPlot(row, col);
    if (p == nullptr) plotNotInList("detachAssetFromPlot", col, row);
    p->detachAsset(agentID(), inventoryId);
}

void p_liste::setAssetUserOnPlot(int col, int row, int a, int b, int c) {
    tevraPlotCell* p = findPlot(row, col);
    if (p == nullptr) plotNotInList("setAssetUserOnPlot", col, row);
    // The list's own agent id goes in as the third argument, between b and c.
    p->setAssetUser(a, b, agentID(), c);
}

void p_liste::setAssetOwnerOnPlot(int col, int row, int a, int b, int c) {
    tevraPlotCell* p = findPlot(row, col);
    if (p == nullptr) plotNotInList("setAssetOwnerOnPlot", col, row);
    p->setAssetOwner(a, b, agentID(), c);
}

// ---- Print-outs ----------------------------------------------------------------------

void p_liste::printPlot(const tevraPlotCell* plot) const {
    if (plot == nullptr) {
        warn("Warning: plot not found\n");
        return;
    }
    plot->printShort();
}

void p_liste::printAllPlots() const {
    for (const tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) printPlot(p);
    std::cout << "End of list" << std::endl;
}

// Writes one line per plot: the caller's identity values, the plot's place in the chain counted
// from 0, then its own data. The bound 11 in the signature is not enforced by the language, so the
// caller must supply that many values.
void p_liste::writePlotTable(std::FILE* file, const int id[11]) const {
    int index = 0;
    for (const tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot(), ++index) {
        std::fprintf(
            file,
            "%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%"
            "f\n",
            id[0], id[1], id[2], id[3], id[4], id[5], id[6], id[7], id[8], id[9], id[10], index, p->getGlobalCol(),
            p->getGlobalRow(), p->getSoilType(), p->getNRU(), p->getPlotStatus(), p->getDistance());
    }
}

void p_liste::writePlotsToStream(std::ostream& out) const {
    for (const tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) p->printToStream(out);
}

void p_liste::writePlotsToFile(std::FILE* file) const {
    for (const tevraPlotCell* p = firstPlot; p != nullptr; p = p->getNextPlot()) p->printToFile(file);
}

void p_liste::writePlotsToStreamReverse(std::ostream& out) const {
    for (const tevraPlotCell* p = lastPlot; p != nullptr; p = p->getPreviousPlot()) p->printToStream(out);
}

// ---- Handing plots over ---------------------------------------------------------------

double p_liste::returnPlotToLandowner(tevraPlotCell* plot, const PlotWaterRights& rights, double x) {
    if (plot == nullptr) return -1.0;
    SectorLinks& l = plot->getSectorLinks();
    // A plot the association would refuse stays in the list (taken out, it
    // would belong to no list).
    if (!l.takesPlotsGivenUp()) return -1.0;
    // The plot leaves this chain before the sector prices it, because its single pair of chain
    // pointers cannot serve two lists.
    takeOutPlot(plot);
    return l.priceOfPlotForLandowner(plot, rights, nullptr, x);
}

// A null from the search is passed on and comes back as -1.
double p_liste::returnFreePlotOfSoilTypeToLandowner(int t, const PlotWaterRights& rights, double x) {
    return returnPlotToLandowner(getFirstFreePlotOfSoilType(t), rights, x);
}

double p_liste::returnPermanentCropPlotOfSoilTypeToLandowner(int t, const PlotWaterRights& rights, double x) {
    // The farmstead, at distance 0, is passed over. Returning at once matters, since takeOutPlot
    // clears the cursor that this loop walks with.
    for (tevraPlotCell* p = getFirstPlotOfSoilType(t); p != nullptr; p = getNextPlotOfSoilType(t))
        if (p->getPlotStatus() == 2 && p->getDistance() != 0.0) return returnPlotToLandowner(p, rights, x);
    return -1.0;
}

// The message needs two integer placeholders, filled with agent id and catchment id. The second
// plot of the chain is described after it, if there is one.
void p_liste::failWithNextPlot(const char* message) const {
    std::string text = formatText(message, agentID(), catchmentID());
    text += firstPlot == nullptr || firstPlot->getNextPlot() == nullptr ? std::string()
                                                                        : firstPlot->getNextPlot()->printToString();
    // Passing the text through "%s" keeps a percent sign in the plot's description from being read
    // as a format.
    fail("%s", text.c_str());
}

// The farmstead has to go last: the list must hold exactly one plot, at distance 0, or the run
// ends. A refusal by the sector still returns -1.
double p_liste::sellFarmstead(const PlotWaterRights& rights, double x) {
    if (firstPlot == nullptr) {
        fail("Error: Agent[%d][%d] cannot sell farmstead\n", agentID(), catchmentID());
    }
    if (firstPlot->getDistance() != 0.0) {
        fail("Error: Agent[%d][%d] first parcel is not farmstead\n", agentID(), catchmentID());
    }
    if (numPlots != 1)
        failWithNextPlot(
            "Error: Agent[%d][%d] sells farmstead but has still other plots \nDetails of next parcel in list\n");
    return returnPlotToLandowner(firstPlot, rights, x);
}

// Takes the same course as returnPlotToLandowner but lets the sector price the plot for the other
// farms.
double p_liste::transferPlotToAssociation(tevraPlotCell* plot, const PlotWaterRights& rights, double x) {
    if (plot == nullptr) return -1.0;
    SectorLinks& l = plot->getSectorLinks();
    if (!l.takesPlotsGivenUp()) return -1.0;
    takeOutPlot(plot);
    return l.priceOfPlotForOtherFarms(plot, rights, x);
}

double p_liste::transferFreePlotOfSoilType(int t, const PlotWaterRights& rights, double x) {
    return transferPlotToAssociation(getFirstFreePlotOfSoilType(t), rights, x);
}

// Takes the first plot of the type whatever its status, so the farmstead, which sorts last, goes
// only when its type has no other plot.
double p_liste::transferPlotOfSoilType(int t, const PlotWaterRights& rights, double x) {
    return transferPlotToAssociation(getFirstPlotOfSoilType(t), rights, x);
}

double p_liste::transferFarmstead(const PlotWaterRights& rights, double x) {
    if (firstPlot == nullptr) {
        fail("Error: Agent[%d][%d] cannot transfer farmstead\n", agentID(), catchmentID());
    }
    if (numPlots != 1)
        failWithNextPlot(
            "Error: Agent[%d][%d] transfers farmstead but has still plots \nDetails of next plot in list\n");
    return transferPlotToAssociation(firstPlot, rights, x);
}
