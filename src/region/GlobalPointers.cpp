/*
 * Gives access to the world objects of a run and takes them down again. The table owns markets,
 * agent lists, sectors and the like; its look-ups take a catchment index, some also a sector
 * index, and return plain pointers that the caller must not delete, or null for an index out of
 * range. The view made for the farms points into the table itself, so it must not outlive the
 * table. Destruction goes through the same clearing step that can be called by itself.
 */
#include "region/GlobalPointers.h"

#include "base/RunContext.h"
#include "crops/CropGrowthHandler.h"
#include "crops/cultivo.h"
#include "households/lsfarm.h"
#include "markets/AgentProducerOrganization.h"
#include "markets/AgentUserAssociation.h"
#include "markets/markt.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/b_liste.h"
#include "water/scuenca.h"
#include "water/sector.h"

GlobalPointers& currentWorldTable() { return currentRunContext().worldTable.made(); }

// A table belongs to the run it is made in and hands that run's random
// stream to the units made from it.
GlobalPointers::GlobalPointers() : random(currentRandomStream()) {}
GlobalPointers::~GlobalPointers() { clear(); }

namespace {
// Entries are destroyed one by one while the rows still stand. A destructor that looks into the
// table meanwhile finds null for those already gone, instead of a vector half taken apart.
template <typename T>
void clearTable(std::vector<std::vector<std::unique_ptr<T>>>& table) {
    for (auto& row : table)
        for (auto& entry : row) entry.reset();
    table.clear();
}
template <typename T>
void clearList(std::vector<std::unique_ptr<T>>& list) {
    for (auto& entry : list) entry.reset();
    list.clear();
}
}  // namespace

// The order of these calls fixes which objects still exist while others are destroyed, so check
// what the destructors use before moving one.
void GlobalPointers::clear() {
    clearList(markets);
    permanentCrops.reset();
    livestockParameters.reset();
    clearTable(milpTemplates);
    clearList(catchments);
    clearTable(sectors);
    clearList(producerOrganizations);
    clearTable(userAssociations);
    clearList(betriebe);
    clearList(networkLists);
    clearList(populationLists);
    cropGrowthHandler = nullptr;
}

sector* GlobalPointers::getSector(int c, int s) const {
    if (c < 0 || c >= static_cast<int>(sectors.size())) return nullptr;
    const auto& row = sectors[static_cast<std::size_t>(c)];
    // Checked against this catchment's own row, since rows may differ in length.
    if (s < 0 || s >= static_cast<int>(row.size())) return nullptr;
    return row[static_cast<std::size_t>(s)].get();
}

AgentUserAssociation* GlobalPointers::getUserAssociation(int c, int s) const {
    if (c < 0 || c >= static_cast<int>(userAssociations.size())) return nullptr;
    const auto& row = userAssociations[static_cast<std::size_t>(c)];
    if (s < 0 || s >= static_cast<int>(row.size())) return nullptr;
    return row[static_cast<std::size_t>(s)].get();
}

// This and the next two look-ups return the same agent list, each through a different interface.
RentalMarketAgents* GlobalPointers::rentalMarketAgents(int c) const {
    if (c < 0 || c >= static_cast<int>(betriebe.size())) return nullptr;
    return betriebe[static_cast<std::size_t>(c)].get();
}

ParcelGroupAgents* GlobalPointers::parcelGroupAgents(int c) const {
    if (c < 0 || c >= static_cast<int>(betriebe.size())) return nullptr;
    return betriebe[static_cast<std::size_t>(c)].get();
}

SectorAgentList* GlobalPointers::sectorAgentList(int c) const {
    if (c < 0 || c >= static_cast<int>(betriebe.size())) return nullptr;
    return betriebe[static_cast<std::size_t>(c)].get();
}

PlotRentalDesk* GlobalPointers::plotRentalDesk(int c, int s) const { return getUserAssociation(c, s); }

WorldLookup& worldLookup() { return globalPointers; }

FarmServices GlobalPointers::farmServices() const {
    FarmServices view;
    // Addresses of the containers are handed over, not copies, so markets added later are visible
    // through a view made earlier.
    view.markets = &markets;
    view.milpTemplates = &milpTemplates;
    view.permanentCrops = &permanentCrops;
    view.livestockParameters = &livestockParameters;
    view.populationLists = &populationLists;
    view.userAssociations = &userAssociations;
    view.cropGrowthHandler = &cropGrowthHandler;
    view.producerOrganizations = &producerOrganizations;
    view.networkLists = &networkLists;
    view.eucap2003 = &eucap2003;
    view.table = this;
    view.random = random;
    return view;
}
