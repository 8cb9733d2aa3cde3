// The table of shared world objects of the run: created by the region at
// set-up and owned here until the region destroys them at the end of the run.
// The table belongs to the run context, which ends it (and what is left in
// it) before the solver state its MILP templates release into.
#pragma once
#include <memory>
#include <vector>

#include "agents/farm/FarmServices.h"
#include "control/RandomNumbers.h"
#include "kernel/WorldLookup.h"

class markt;
class cultivo;
class scuenca;
class sector;
class AgentProducerOrganization;
class AgentUserAssociation;
class b_liste;
class s_liste;
class c_liste;
class lsfarm;
class Eucap2003Info;
class CropGrowthHandler;
class mpPrbl;

// Fixed capacities of the catchment and sector tables.
constexpr int MAX_CATCHMENTS = 10;
constexpr int MAX_SECTOR_SLOTS = 750;
// Rows of the MILP template table: one per agent type code 0 to 4.
constexpr int NUM_AGENT_TYPE_ROWS = 5;

struct GlobalPointers : WorldLookup {
    GlobalPointers();
    ~GlobalPointers();
    GlobalPointers(const GlobalPointers&) = delete;
    GlobalPointers& operator=(const GlobalPointers&) = delete;

    // Releases every shared object in the fixed order of the region's
    // destruction.
    void clear();

    std::vector<std::unique_ptr<markt>> markets;
    std::unique_ptr<cultivo> permanentCrops;
    std::vector<std::unique_ptr<scuenca>> catchments;           // always 10
    std::vector<std::vector<std::unique_ptr<sector>>> sectors;  // 10 x 750, null until created
    std::vector<std::unique_ptr<AgentProducerOrganization>> producerOrganizations;
    std::vector<std::vector<std::unique_ptr<AgentUserAssociation>>> userAssociations;  // 10 x 750
    std::vector<std::unique_ptr<b_liste>> betriebe;  // one per catchment; may hold null
    std::vector<std::unique_ptr<s_liste>> networkLists;
    std::vector<std::unique_ptr<c_liste>> populationLists;
    std::unique_ptr<lsfarm> livestockParameters;
    CropGrowthHandler* cropGrowthHandler = nullptr;
    Eucap2003Info* eucap2003 =
        nullptr;  // the region's EU CAP 2003 record, or null                       // the region's handler, or null
    // Rows by agent type code 0..4, NUM_MARKETS templates each.
    std::vector<std::vector<std::unique_ptr<mpPrbl>>> milpTemplates;
    // The random stream of the run the table is made in; the region hands it
    // to the units it makes.
    RandomStream random;

    // The sector (c, s), or null when the slot is empty or outside the table.
    sector* getSector(int c, int s) const override;
    AgentUserAssociation* getUserAssociation(int c, int s) const override;
    // The agent list of catchment c, or null.
    RentalMarketAgents* rentalMarketAgents(int c) const override;
    ParcelGroupAgents* parcelGroupAgents(int c) const override;
    SectorAgentList* sectorAgentList(int c) const override;
    PlotRentalDesk* plotRentalDesk(int c, int s) const override;
    // The view of this table that farm households read.
    FarmServices farmServices() const;
};

// The current run context's table, made on first use.
GlobalPointers& currentWorldTable();
// The run-wide name of the table. Its users reach the table's entries
// (`globalPointers.markets`), which a forwarding object cannot offer in C++;
// so the name stands for the current context's table.
#define globalPointers (currentWorldTable())
