// The asset inventory that the farm household and the landowner keep alike:
// entries taken lowest free slot first, removed (freed, or retired for good
// where the owner's rule says so), attached to and detached from the owner's
// plots, listed on screen and into a file. What differs between the two
// owners (listing headings, messages, how many characters of a status are
// kept, growth, what a refused entry does, the end of an entry's use) is
// given by the owner as an AssetRegistryStyle and a removal rule.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "kernel/assetInventoryEntry.h"

class agent;
class p_liste;
class SettingsHandler;

// The owner's texts and rules. The texts come as functions so that every
// message keeps its own arguments; each receives the owner.
struct AssetRegistryStyle {
    // Characters of a status text that an entry keeps.
    std::size_t statusLength;
    // An entry that cannot be booked stops the run (true), or is logged as a
    // warning and refused with the index -1 (false).
    bool refusedEntryStopsRun;
    // The traces of attached assets (test flag 44) list the entry under its
    // heading (true) or its line alone (false).
    bool traceWithHeading;
    // Standard output is flushed after every listed entry line and at the
    // end of a listing.
    bool flushListings;
    // Heading of the screen listing: the whole inventory for k = -1, else
    // entry k.
    void (*listHeading)(const agent& owner, int k);
    // Heading of the file listing.
    void (*fileHeading)(const agent& owner, std::FILE* file);
    // Removal of an entry outside the inventory; stops the run.
    void (*missingEntry)(const agent& owner, int k);
};

// How a new entry sits on its plot: attached through the owner's parcel list
// with capacity n x capacityPerUnit in layer when attach is not 0 and the
// layer is 0 or above.
struct AssetAttachment {
    double capacityPerUnit = 0.0;
    int attach = 0;
    int layer = -1;
};

class AssetRegistry {
public:
    // Decides at removal whether the entry is retired (kept in place as "o")
    // rather than freed; it may queue what replaces the entry. Called with
    // the entry before it changes and the caller's disinvest flag.
    using RemovalRule = std::function<bool(const assetInventoryEntry& entry, int disinvest)>;

    // growthStep entries are added whenever no entry is free; the inventory
    // starts empty. Without a removal rule every removed entry is freed.
    // The run's settings switch the traces on.
    AssetRegistry(const AssetRegistryStyle& style, const agent& owner, const SettingsHandler& runSettings,
                  p_liste& plots, int growthStep, RemovalRule retires = {});
    AssetRegistry(const AssetRegistry&) = delete;
    AssetRegistry& operator=(const AssetRegistry&) = delete;

    int size() const { return static_cast<int>(binv.size()); }
    int inventarized() const { return numInventarizedAssets; }
    // Entry k; an index outside the inventory stops the run.
    assetInventoryEntry& at(int k);
    const assetInventoryEntry& at(int k) const;
    // Every entry, free ones included, by index.
    std::span<assetInventoryEntry> entries() { return binv; }
    std::span<const assetInventoryEntry> entries() const { return binv; }

    void setStatus(int k, const std::string& status) { at(k).status = status.substr(0, style.statusLength); }
    // Keeps a copy of every field of entry k.
    void copyEntry(int k) { copiedEntry = at(k); }
    const assetInventoryEntry& copied() const { return copiedEntry; }

    // Adds growthStep free entries.
    void grow();
    // Books an entry into the lowest free slot and returns its index; a
    // refused entry (objectID -1, no units, self-financed share outside 0 to
    // 1) goes as the style says.
    int add(const std::string& status, int objectID, int Age, int plotX, int plotY, double PP, double n, double self,
            double i, const AssetAttachment& where = {});
    // Frees or retires entry k; an attached asset loses its plot, and is
    // detached from it when detachFromPlot is not 0.
    void remove(int k, int detachFromPlot, int disinvest = 0);

    // Screen listing of entry k, or of all entries for k = -1.
    void print(int k) const;
    void printWithFarmstead(std::FILE* file) const;

private:
    void printLine(int k) const;
    void trace(const char* what, int k) const;

    const AssetRegistryStyle style;
    const agent& owner;
    const SettingsHandler& runSettings;
    p_liste& plots;
    int growthStep;
    RemovalRule retires;
    std::vector<assetInventoryEntry> binv;
    // Free entries, lowest first.
    std::set<int> freeEntries;
    int numInventarizedAssets = 0;
    assetInventoryEntry copiedEntry;
};
