/*
 * Stores assets in a vector whose positions serve as the inventory IDs, and keeps the unused
 * positions in an ordered set. Booking draws a position from that set, growing the vector when the
 * set is empty, then fills the entry and may attach it to a plot. Removal either resets the entry
 * and returns its position to the set, or marks it retired and withholds the position. IDs
 * therefore stay valid while the vector grows, but references to entries do not.
 */
#include "agents/shared/AssetRegistry.h"

#include <climits>
#include <cstdio>
#include <utility>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "kernel/agent.h"
#include "landscape/p_liste.h"

AssetRegistry::AssetRegistry(const AssetRegistryStyle& style, const agent& owner, const SettingsHandler& runSettings,
                             p_liste& plots, int growthStep, RemovalRule retires)
    : style(style),
      owner(owner),
      runSettings(runSettings),
      plots(plots),
      growthStep(growthStep),
      retires(std::move(retires)) {}

assetInventoryEntry& AssetRegistry::at(int k) {
    // Reuses the range check of the const version. Casting const away is legitimate because this
    // overload is only reached on a non-const registry.
    return const_cast<assetInventoryEntry&>(static_cast<const AssetRegistry*>(this)->at(k));
}

const assetInventoryEntry& AssetRegistry::at(int k) const {
    if (k < 0 || k >= size()) {
        fail("Error Agent[%d][%d]: Access overrun in 'binv'\n", owner.getAgentID(), owner.getCatchmentID());
    }
    return binv[static_cast<std::size_t>(k)];
}

void AssetRegistry::grow() {
    const int oldSize = size();
    // Compares by subtraction, since oldSize + growthStep could itself overflow int before being
    // tested.
    if (oldSize > INT_MAX - growthStep) fail("Error: binvest got too big\n");
    binv.resize(static_cast<std::size_t>(oldSize + growthStep));
    // The new indices are higher than those already in the set, so the end position is the right
    // hint for the insertion.
    for (int k = oldSize; k < oldSize + growthStep; ++k) freeEntries.insert(freeEntries.end(), k);
}

int AssetRegistry::add(const std::string& status, int objectID, int Age, int plotX, int plotY, double PP, double n,
                       double self, double i, const AssetAttachment& where) {
    // The farm household refuses units of 0 or below; the landowner takes
    // only units above 0 (so it also refuses a count that is not a number).
    const bool unitsRefused = style.refusedEntryStopsRun ? n <= 0.0 : !(n > 0.0);
    if (objectID == -1 || unitsRefused || self < 0.0 || self > 1.0) {
        if (style.refusedEntryStopsRun) {
            fail("Warnung: Nicht inventarisierbares Investitionsobjekt\nCode: %d  Anzahl: %f\n", objectID, n);
        }
        warn("Warnung: Nicht inventarisierbares Investitionsobjekt\nCode: %d  Anzahl: %f\n", objectID, n);
        return -1;
    }
    if (freeEntries.empty()) grow();
    const int k = *freeEntries.begin();
    freeEntries.erase(freeEntries.begin());

    // Taken only after grow(), because the resize may move the entries and leave an earlier
    // reference dangling.
    assetInventoryEntry& e = binv[static_cast<std::size_t>(k)];
    e.status = status.substr(0, style.statusLength);
    e.objectID = objectID;
    e.n = n;
    e.PP = PP;
    e.Age = Age;
    e.self = self;
    e.i = i;
    e.plotCol = plotX;
    e.plotRow = plotY;
    // What a purchase books: the price paid, the credit part owed.
    e.bookValue = PP * n;
    // With PP 200, n 3 and self 0.4 the book value is 600 and the credit 0.6 * 600 = 360.
    e.bookCredit = (1.0 - self) * PP * n;

    if (plotX >= 0 && where.attach != 0 && where.layer >= 0)
        plots.attachAssetToPlot(owner.getAgentID(), k, plotX, plotY, objectID, n * where.capacityPerUnit, where.layer);
    ++numInventarizedAssets;
    if (plotX >= 0) trace("Inventarizing attached asset with inventoryID %d\n", k);
    return k;
}

void AssetRegistry::remove(int k, int detachFromPlot, int disinvest) {
    if (k < 0 || k >= size()) style.missingEntry(owner, k);
    assetInventoryEntry& e = binv[static_cast<std::size_t>(k)];
    // The rule sees the entry still unchanged. A retired entry keeps its objectID and amounts, and
    // its index does not enter freeEntries, so no later booking overwrites it.
    if (retires && retires(e, disinvest)) {
        e.status.assign(1, 'o');
        e.Age = -1;
    } else {
        // A freed entry keeps its plot until the plot has been dealt with.
        const int col = e.plotCol;
        const int row = e.plotRow;
        e = assetInventoryEntry{};
        e.plotCol = col;
        e.plotRow = row;
        freeEntries.insert(k);
    }
    if (e.plotCol >= 0) {
        trace("Deinventarizing asset with inventoryID %d\n", k);
        // Needs the plot coordinates, which is why they are cleared only afterwards.
        if (detachFromPlot != 0) plots.detachAssetFromPlot(k, e.plotCol, e.plotRow);
    }
    e.plotCol = -1;
    e.plotRow = -1;
    // Retired entries leave the count too, so it can be lower than the number of occupied
    // positions.
    --numInventarizedAssets;
}

void AssetRegistry::trace(const char* what, int k) const {
    if (!runSettings.getTestFlag(TestFlag::PlotAssetsOnScreen)) return;
    std::printf(what, k);
    if (style.traceWithHeading)
        print(k);
    else
        printLine(k);
}

void AssetRegistry::printLine(int k) const {
    const assetInventoryEntry& e = binv[static_cast<std::size_t>(k)];
    std::printf("%s No[%3d] ID[%3d] Age[%2d] n[%8.2f] self[%.4f] i[%.4f] PP[%8.2f] plot[%d, %d]\n", e.status.c_str(), k,
                e.objectID, e.Age, e.n, e.self, e.i, e.PP, e.plotCol, e.plotRow);
    if (style.flushListings) std::fflush(stdout);
}

void AssetRegistry::print(int k) const {
    // Called only for its range check; the returned entry is not used.
    if (k != -1) at(k);
    style.listHeading(owner, k);
    const int first = k == -1 ? 0 : k;
    // For an empty inventory last becomes -1 and the loop does not run.
    const int last = k == -1 ? size() - 1 : k;
    for (int j = first; j <= last; ++j) printLine(j);
    if (k == -1) std::printf("End of inventory\n");
    if (style.flushListings) std::fflush(stdout);
}

void AssetRegistry::printWithFarmstead(std::FILE* file) const {
    style.fileHeading(owner, file);
    for (int j = 0; j < size(); ++j) {
        const assetInventoryEntry& e = binv[static_cast<std::size_t>(j)];
        std::fprintf(file, "%s No[%3d] ID[%3d] Age[%2d] n[%8.2f] self[%.4f] i[%.4f] PP[%8.2f]\n", e.status.c_str(), j,
                     e.objectID, e.Age, e.n, e.self, e.i, e.PP);
    }
    std::fprintf(file, "End of inventory\n");
}
