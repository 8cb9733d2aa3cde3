// The farm household's side of its asset inventory: its listing texts, the
// rules that make its registry differ from the landowner's (a status keeps
// at most 3 characters, the inventory grows by MAXINVEST entries, a refused
// entry stops the run, removed assets are retired or freed by the lifespan
// of their object and their replacement is queued).
#include <cstdio>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"

namespace {
void listHeading(const agent& owner, int k) {
    if (k == -1)
        std::printf("Assets of farm agent %d [%d]:\n", owner.getFarmsteadID(), owner.getAgentID());
    else
        std::printf("Asset %d of farm agent %d [%d]:\n", k, owner.getFarmsteadID(), owner.getAgentID());
}

void fileHeading(const agent& owner, std::FILE* file) {
    std::fprintf(file, "Assets of agent[%d][%d] with farmstead[%d]:\n", owner.getAgentID(), owner.getCatchmentID(),
                 owner.getFarmsteadID());
}

void missingEntry(const agent& owner, int k) {
    fail("Error: Agent[%d] has no object[%d] in inventory\n", owner.getFarmsteadID(), k);
}
}  // namespace

const AssetRegistryStyle farmHouseholdAssetStyle = {
    .statusLength = 3,
    .refusedEntryStopsRun = true,
    .traceWithHeading = true,
    .flushListings = false,
    .listHeading = listHeading,
    .fileHeading = fileHeading,
    .missingEntry = missingEntry,
};

bool agentF::retiresOnRemoval(const assetInventoryEntry& e, int disinvest) {
    const investmentObject& o = record(findInvestmentObject(e.objectID));
    const bool rentedIn = e.status == "r";
    if (!rentedIn) {
        const int replacement = disinvest != 0 ? o.zombieObjectWhenDisinvest : o.zombieObject;
        if (replacement >= 0) deferredInvestments.emplace_back(replacement, e.n);
    }
    return !(o.lifeSpan == 1 || rentedIn);
}
