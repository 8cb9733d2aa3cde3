// Assets attached to a plot's capacity layers, and the same bookkeeping
// summed over the plots of a parcel group.
#include <cstdio>

#include "base/ErrorChannel.h"
#include "landscape/parcelGroup.h"
#include "landscape/tevraPlotCell.h"

// Returns 0 and changes nothing when the layer has too little room, otherwise 1. The attaching
// agent starts as both user and owner; setAssetUser and setAssetOwner separate the two roles
// later.
int tevraPlotCell::attachAsset(int agentId, int inventoryId, int objectId, int layer, double capUsed) {
    if (layer < 0 || layer >= static_cast<int>(capacityForAssets.size())) {
        fail("Error in <plot::attachAsset>: plotCapacitySlot %d of asset is out of bounds!\n", layer);
    }
    double& free = capacityForAssets[static_cast<std::size_t>(layer)];
    if (free < capUsed) return 0;
    free -= capUsed;
    // Snaps a tiny remainder to zero. Three assets of 0.3333333 on a full layer leave about
    // 0.0000001, which becomes 0.
    if (free < 1e-6) free = 0.0;
    AttachedAsset a;
    a.userAgentId = a.ownerAgentId = agentId;
    a.userInventoryId = a.ownerInventoryId = inventoryId;
    a.layer = layer;
    a.capUsed = capUsed;
    a.objectId = objectId;
    attachedAssets.push_back(a);
    return 1;
}

// The key is the user's pair, not the owner's, so after setAssetUser an asset is found only under
// its new user. An unknown pair ends the run.
void tevraPlotCell::detachAsset(int userAgentId, int userInventoryId) {
    for (auto it = attachedAssets.begin(); it != attachedAssets.end(); ++it) {
        if (it->userAgentId == userAgentId && it->userInventoryId == userInventoryId) {
            double& free = capacityForAssets[static_cast<std::size_t>(it->layer)];
            free += it->capUsed;
            // Counterpart of the rounding in attachAsset: giving back three times 0.3333333 from 0
            // yields 0.9999999, which becomes a full 1.0 again.
            if (free > 0.999999) free = 1.0;
            // The erase invalidates the iterator, so layer and capUsed are read before it and the
            // loop is left at once.
            attachedAssets.erase(it);
            return;
        }
    }
    fail(
        "Error in <plot::detachAsset>: asset with userAgentId %d and agentInventoryId %d not attached to plot %d, %d\n",
        userAgentId, userInventoryId, col, row);
}

// Only the plot's side is reset. The agents' inventory entries are not touched here.
void tevraPlotCell::clearAssets() {
    attachedAssets.clear();
    for (double& c : capacityForAssets) c = 1.0;
}

void tevraPlotCell::clearAssetsAndFreeLayer(int layer) {
    attachedAssets.clear();
    capacityForAssets[static_cast<std::size_t>(layer)] = 1.0;
}

std::vector<AttachedAsset> tevraPlotCell::getAttachedAssetsOfLayer(int layer) const {
    std::vector<AttachedAsset> out;
    for (const AttachedAsset& a : attachedAssets)
        if (a.layer == layer) out.push_back(a);
    return out;
}

// The pairs are the keys detachAsset expects. They are copies in order of attachment, so a caller
// can detach assets while walking through them.
std::vector<std::pair<int, int>> tevraPlotCell::getAttachedAssetUsers() const {
    std::vector<std::pair<int, int>> out;
    out.reserve(attachedAssets.size());
    for (const AttachedAsset& a : attachedAssets) out.emplace_back(a.userAgentId, a.userInventoryId);
    return out;
}

// The column order must match the header line written by printParcelGroupAssets.
void tevraPlotCell::printAssets() const {
    for (const AttachedAsset& a : attachedAssets)
        std::printf("%d\t%d\t%d\t%d\t%.4f\t%d\t%d\t%d\t%d\n", col, row, a.objectId, a.layer, a.capUsed, a.ownerAgentId,
                    a.ownerInventoryId, a.userAgentId, a.userInventoryId);
    std::fflush(stdout);
}

// Looks the asset up by its owner pair and changes the first match only. Without a match nothing
// happens, unlike detachAsset, which ends the run.
void tevraPlotCell::setAssetUser(int ownerAgentId, int ownerInventoryId, int userAgentId, int userInventoryId) {
    for (AttachedAsset& a : attachedAssets) {
        if (a.ownerAgentId == ownerAgentId && a.ownerInventoryId == ownerInventoryId) {
            a.userAgentId = userAgentId;
            a.userInventoryId = userInventoryId;
            return;
        }
    }
}

// The user pair stays as it is, so detachAsset still finds the asset, but later calls of
// setAssetUser must pass the new owner pair.
void tevraPlotCell::setAssetOwner(int ownerAgentId, int ownerInventoryId, int newOwnerAgentId,
                                  int newOwnerInventoryId) {
    for (AttachedAsset& a : attachedAssets) {
        if (a.ownerAgentId == ownerAgentId && a.ownerInventoryId == ownerInventoryId) {
            a.ownerAgentId = newOwnerAgentId;
            a.ownerInventoryId = newOwnerInventoryId;
            return;
        }
    }
}

std::vector<std::pair<int, int>> collectParcelGroupAssets(const parcelGroup& group) {
    std::vector<std::pair<int, int>> out;
    for (auto it = group.beginPlots(); it != group.endPlots(); ++it) {
        const auto users = (*it)->getAttachedAssetUsers();
        out.insert(out.end(), users.begin(), users.end());
    }
    return out;
}

void printParcelGroupAssets(const parcelGroup& group) {
    std::printf("Assets attached to parcel group %d:\n", group.getId());
    std::printf("x\ty\toid\tlayer\tcapUsed\townerAgentId\townerInventoryId\tuserAgentId\tuserInventoryId\n");
    std::fflush(stdout);
    for (auto it = group.beginPlots(); it != group.endPlots(); ++it) (*it)->printAssets();
}

// Plots of status 4 count only when includeRented is exactly 1. With free capacities 1.0, 0.4 and
// 1.0, the last on a status 4 plot, the sum is 1.4, or 2.4 with includeRented 1. An empty group
// gives 0.
double getParcelGroupFreeCapacity(const parcelGroup& group, int layer, int includeRented) {
    double sum = 0.0;
    for (auto it = group.beginPlots(); it != group.endPlots(); ++it) {
        if (includeRented != 1 && (*it)->getPlotStatus() == 4) continue;
        sum += (*it)->getFreeCapacity(layer);
    }
    return sum;
}
