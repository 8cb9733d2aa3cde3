/*
 * Stores an agent's identity, prints it, and gives the asset-registry operations a default that
 * ends the run. Those virtual calls lead to noAssetRegistry, which reports the agent's type
 * through fail, so a derived class that overrides some of them still stops at the others.
 */
#include "kernel/agent.h"

#include <cstdio>

#include "base/ErrorChannel.h"

// The settings are kept as a reference, so the caller's object must outlive the agent. The type
// stays -1 until a derived class sets it.
agent::agent(int id, int catchment, int sector, const SettingsHandler& runSettings)
    : runSettings(runSettings), AgentID(id), SubcatchmentID(catchment), SectorID(sector) {}

// Age prints as -1 until setAge has been called.
void agent::print() const {
    std::printf("Agent type  (basic = -1): %d\n", type);
    std::printf("                 AgentID: %d\n", AgentID);
    std::printf("          SubcatchmentID: %d\n", SubcatchmentID);
    std::printf("                SectorID: %d\n", SectorID);
    std::printf("            Age of agent: %d\n", age);
}

void agent::synchronizeMPI() {
    fail(
        "Error: You are requesting MPI synchronization for agent type %d, for which it has not been defined "
        "(yet)!",
        type);
}

void agent::noAssetRegistry() const {
    fail(
        "Error: You are requesting asset information for agent type %d, for which an asset registry has not "
        "been defined (yet)!",
        type);
}

// noAssetRegistry is declared [[noreturn]], which is why these non-void bodies need no return
// statement. If it ever returned, running off their end would be undefined behaviour.
int agent::getNumberOfAssets() const { noAssetRegistry(); }
int agent::getNumberOfInventarizedAssets() const { noAssetRegistry(); }
void* agent::getAsset(int) const { noAssetRegistry(); }
void agent::setAssetStatus(int, const std::string&) { noAssetRegistry(); }
int agent::getAssetObjectID(int) const { noAssetRegistry(); }
double agent::getAssetPricePaid(int) const { noAssetRegistry(); }
void agent::setAssetPricePaid(int, double) { noAssetRegistry(); }
double agent::getAssetUnits(int) const { noAssetRegistry(); }
int agent::getAssetAge(int) const { noAssetRegistry(); }
void agent::setAssetAge(int, int) { noAssetRegistry(); }
double agent::getAssetSelfFinanceShare(int) const { noAssetRegistry(); }
void agent::setAssetSelfFinanceShare(int, double) { noAssetRegistry(); }
double agent::getAssetInterestRate(int) const { noAssetRegistry(); }
void agent::setAssetInterestRate(int, double) { noAssetRegistry(); }
void agent::copyAssetEntry(int) { noAssetRegistry(); }
void agent::inventarizeAsset(const std::string&, int, double, double, int, double, double, void*) { noAssetRegistry(); }
void agent::deinventarizeAsset() { noAssetRegistry(); }
void agent::printAssets() const { noAssetRegistry(); }
void agent::printAssetsWithFarmstead(std::FILE*) const { noAssetRegistry(); }
