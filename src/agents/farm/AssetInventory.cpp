// The asset inventory of a farm household: entries added into the lowest free
// slot, removed (freed or retired for good), listed; the inventory grows by
// MAXINVEST entries at a time.
#include <cstdio>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"

// The bounds check lives in the const overload alone. Casting const away again is allowed because
// this overload runs on a non-const agent.
assetInventoryEntry& agentF::entryAt(int k) {
    return const_cast<assetInventoryEntry&>(static_cast<const agentF*>(this)->entryAt(k));
}

// Valid indices run from 0 to binv.size() - 1, and free and retired slots count as valid, so a
// caller may get an entry that holds no current asset.
const assetInventoryEntry& agentF::entryAt(int k) const {
    if (k < 0 || k >= static_cast<int>(binv.size())) {
        fail("Error Agent[%d][%d]: Access overrun in 'binv'\n", getAgentID(), getCatchmentID());
    }
    return binv[static_cast<std::size_t>(k)];
}

// The pointer leads into binv, so it must not be kept across an addition: growing the inventory
// can move the entries.
void* agentF::getAsset(int k) const { return const_cast<assetInventoryEntry*>(&entryAt(k)); }
// At most three characters are kept, so "rent" is stored as "ren". deinventarizeAsset compares the
// whole status with "r", and only that exact value counts as rented in.
void agentF::setAssetStatus(int k, const std::string& status) { entryAt(k).status = status.substr(0, 3); }
int agentF::getAssetObjectID(int k) const { return entryAt(k).objectID; }
double agentF::getAssetPricePaid(int k) const { return entryAt(k).PP; }
void agentF::setAssetPricePaid(int k, double x) { entryAt(k).PP = x; }
double agentF::getAssetUnits(int k) const { return entryAt(k).n; }
int agentF::getAssetAge(int k) const { return entryAt(k).Age; }
void agentF::setAssetAge(int k, int a) { entryAt(k).Age = a; }
double agentF::getAssetSelfFinanceShare(int k) const { return entryAt(k).self; }
void agentF::setAssetSelfFinanceShare(int k, double x) { entryAt(k).self = x; }
double agentF::getAssetInterestRate(int k) const { return entryAt(k).i; }
void agentF::setAssetInterestRate(int k, double x) { entryAt(k).i = x; }
void agentF::copyAssetEntry(int k) { copiedEntry = entryAt(k); }

void agentF::growAssetInventory() {
    const int oldSize = static_cast<int>(binv.size());
    const int step = getMaxinvest();
    binv.resize(static_cast<std::size_t>(oldSize + step));
    // The new indices are higher than those already in the set, which makes its end the right
    // insertion hint. With 10 old entries and a step of 5, slots 10 to 14 become free.
    for (int k = oldSize; k < oldSize + step; ++k) freeEntries.insert(freeEntries.end(), k);
}

// Returns the slot index, which stays the asset's inventory ID until it is removed. An object ID
// of -1, a quantity of zero or less, or a self-financed share outside 0 to 1 is refused before any
// slot is taken.
int agentF::addAssetToInventory(const std::string& status, int objectID, int Age, int plotX, int plotY, double PP,
                                double n, double self, double i, double capacityPerUnit, int attach, int layer) {
    if (objectID == -1 || n <= 0.0 || self < 0.0 || self > 1.0) {
        fail("Warnung: Nicht inventarisierbares Investitionsobjekt\nCode: %d  Anzahl: %f\n", objectID, n);
    }
    if (freeEntries.empty()) growAssetInventory();
    const int k = *freeEntries.begin();
    freeEntries.erase(freeEntries.begin());

    // The reference is taken after any growth, since resizing binv could leave an earlier one
    // dangling.
    assetInventoryEntry& e = binv[static_cast<std::size_t>(k)];
    e.status = status.substr(0, 3);
    e.objectID = objectID;
    e.n = n;
    e.PP = PP;
    e.Age = Age;
    e.self = self;
    e.i = i;
    e.plotCol = plotX;
    e.plotRow = plotY;

    // A negative plotX means the asset stands on no plot. Otherwise the parcel list gets the total
    // capacity, for example 2 units of 1.5 each as 3.0, provided attach is set and the layer is
    // not negative.
    if (plotX >= 0) {
        if (attach != 0 && layer >= 0)
            parcelList.attachAssetToPlot(getAgentID(), k, plotX, plotY, objectID, n * capacityPerUnit, layer);
        if (getTestFlag(TestFlag::PlotAssetsOnScreen)) {
            std::printf("Inventarizing attached asset with inventoryID %d\n", k);
            printAssets(k);
        }
    }
    ++numInventarizedAssets;
    return k;
}

// Slots of rented assets and of objects with a life span of 1 are cleared and can be reused.
// Others stay as retired entries with status "o" and age -1; their index never returns to
// freeEntries, so it is not given out again.
void agentF::deinventarizeAsset(int k, int detachFromPlot, int disinvest) {
    if (k < 0 || k >= static_cast<int>(binv.size())) {
        fail("Error: Agent[%d] has no object[%d] in inventory\n", FarmsteadID, k);
    }
    assetInventoryEntry& e = binv[static_cast<std::size_t>(k)];
    const investmentObject& o = record(findInvestmentObject(e.objectID));
    const bool rentedIn = e.status == "r";
    if (!rentedIn) {
        // The replacement is only queued here, with the same number of units, and a negative ID
        // means there is none. This must precede the reset below, which wipes e.n.
        const int replacement = disinvest != 0 ? o.zombieObjectWhenDisinvest : o.zombieObject;
        if (replacement >= 0) deferredInvestments.emplace_back(replacement, e.n);
    }
    if (o.lifeSpan == 1 || rentedIn) {
        // The plot position is carried over the reset because the detach call below still needs
        // it.
        const int col = e.plotCol;
        const int row = e.plotRow;
        e = assetInventoryEntry{};
        e.plotCol = col;
        e.plotRow = row;
        freeEntries.insert(k);
    } else {
        e.status.assign(1, 'o');
        e.Age = -1;
    }
    if (e.plotCol >= 0) {
        if (getTestFlag(TestFlag::PlotAssetsOnScreen)) {
            std::printf("Deinventarizing asset with inventoryID %d\n", k);
            printAssets(k);
        }
        if (detachFromPlot != 0) parcelList.detachAssetFromPlot(k, e.plotCol, e.plotRow);
    }
    // Cleared last, once the printout and the detachment have used the position.
    e.plotCol = -1;
    e.plotRow = -1;
    --numInventarizedAssets;
}

void agentF::printAssets(int k) const {
    if (k == -1)
        std::printf("Assets of farm agent %d [%d]:\n", FarmsteadID, getAgentID());
    else
        std::printf("Asset %d of farm agent %d [%d]:\n", k, FarmsteadID, getAgentID());
    // With k = -1 every slot is listed, free and retired ones included. An empty inventory gives
    // last = -1, so the loop does not run.
    const int first = k == -1 ? 0 : k;
    const int last = k == -1 ? static_cast<int>(binv.size()) - 1 : k;
    for (int j = first; j <= last; ++j) {
        const assetInventoryEntry& e = entryAt(j);
        std::printf("%s No[%3d] ID[%3d] Age[%2d] n[%8.2f] self[%.4f] i[%.4f] PP[%8.2f] plot[%d, %d]\n",
                    e.status.c_str(), j, e.objectID, e.Age, e.n, e.self, e.i, e.PP, e.plotCol, e.plotRow);
    }
    if (k == -1) std::printf("End of inventory\n");
}

void agentF::printAssetsWithFarmstead(std::FILE* file) const {
    std::fprintf(file, "Assets of agent[%d][%d] with farmstead[%d]:\n", getAgentID(), getCatchmentID(), FarmsteadID);
    for (std::size_t j = 0; j < binv.size(); ++j) {
        const assetInventoryEntry& e = binv[j];
        std::fprintf(file, "%s No[%3d] ID[%3d] Age[%2d] n[%8.2f] self[%.4f] i[%.4f] PP[%8.2f]\n", e.status.c_str(),
                     static_cast<int>(j), e.objectID, e.Age, e.n, e.self, e.i, e.PP);
    }
    std::fprintf(file, "End of inventory\n");
}
