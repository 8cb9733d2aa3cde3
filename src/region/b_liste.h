// The agent list of one catchment: creates and owns its agents, keeps them in
// one chain grouped by sector (ascending AgentID within a sector), finds them
// and runs every per-agent step. Beside the chain an index finds agents by
// AgentID, farmstead ID, map id and sector without walking the chain, and
// holds the farm households in chain order for the steps that visit only
// them.
#pragma once
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "agents/farm/agentF.h"
#include "kernel/ParcelGroupAgents.h"
#include "kernel/RentalMarketAgents.h"
#include "kernel/SectorAgentList.h"
#include "population/cluster.h"
#include "population/s_liste.h"
#include "utilities/MatrixDouble.h"

class agent;
class agentL;
class agentO;
class tevraPlotCell;
class s_liste;
class c_liste;
class scuenca;
class sector;
class TimeHandler;
class SettingsHandler;
struct GlobalPointers;

// What the agent list asks of the sector of its catchment when it generates
// its farm households: the sector's seed, and the water-system efficiency and
// re-use coefficient that turn an agent's net inflow into water reaching it,
// and its irrigation water demands (crop-water activities x irrigation
// months; null when the sector has none).
struct SectorFacts {
    int seed = 0;
    double waterSystemEfficiency = 1.0;
    double reUseCoefficient = 1.0;
    const MatrixDouble* irrigationWaterDemands = nullptr;
};

class b_liste : public NetworkHouseholds, public RentalMarketAgents, public ParcelGroupAgents, public SectorAgentList {
public:
    using SectorFactsLookup = std::function<SectorFacts(int catchment, int sector)>;

    using NetworkLists = std::vector<std::unique_ptr<s_liste>>;
    using PopulationLists = std::vector<std::unique_ptr<c_liste>>;
    // The list of catchment `catchmentIndex`, with the run's innovation
    // networks and populations (the lists of the shared-object table).
    // The farm households it creates read the shared objects through `services`.
    // The list and its steps read the given calendar and run settings, and
    // reach the catchments, sectors and user associations through the given
    // table of shared objects; all three must outlive it.
    b_liste(int catchmentIndex, const NetworkLists& networks, const PopulationLists& populations,
            const FarmServices& services, const TimeHandler& calendar, const SettingsHandler& runSettings,
            const GlobalPointers& world);
    virtual ~b_liste();
    b_liste(const b_liste&) = delete;
    b_liste& operator=(const b_liste&) = delete;

    // Chain, creation and finders.
    void createAgentL(int catchment, int sector) override;
    void createAgentF(int catchment, int sector, int population, int cluster, int network, int FstID,
                      tevraPlotCell* farmsteadCell) override;
    void createAgentO(int catchment, int sector, int mapId) override;
    void deleteAgent(agent* a);
    void addAgent(agent* x);
    agent* getFirstAgentInSector(int sector);
    agent* getAgentLOfSector(int sector) override;
    agent* getAgentOOfSector(int sector) override;
    agent* getNextAgentInSector(int sector);
    agent* getAgentByID(int AgentID) const override;
    // Unlinks the agent without deleting it; the caller becomes its owner.
    agent* takeAgentOutOfList(int AgentID);
    // Sector and catchment of the agent; both -1 (with a warning) when the
    // list has no such agent.
    void getSectorAndCatchmentOfAgent(int AgentID, int& sector, int& catchment) const;
    int getColorOfAgent(int AgentID) const;
    agentF* getFarmHouseholdByFstID(int FstID);
    agent* searchAgent(int agentMapId, int catchment, int sector) override;
    ObjectShadowValue findFirstUserOfObject(int network, int objectCode);
    ObjectShadowValue findNextUserOfObject(int network, int objectCode);
    ObjectShadowValue findFirstUserOfInnovation(int network, int innovation);
    ObjectShadowValue findNextUserOfInnovation(int network, int innovation);
    // Adds the agents' solution values from firstColumn on into quantities;
    // returns the number of agents that reported a value.
    int aggregateLandUse(int mode, std::vector<double>& quantities, int firstColumn);
    int getCatchmentIndex() const { return catchmentIndex; }
    void setCatchmentIndex(int c) { catchmentIndex = c; }
    int getNumberOfFarmHouseholdsInNetwork(int network) const;
    int getNumberOfAgents() const { return numberOfAgents; }
    int getLastAgentNumber() const { return lastAgentNumber; }
    void deleteAgentFromList(int AgentID);
    agent* getFirstAgent() const { return Firstbetrieb; }
    agent* getSecondAgent() const;
    void deleteAllAgents();

    // The farm households, in chain order. The step may remove the household
    // it is handed from the list (a farm exit), but no other agent.
    template <class Step>
    void forEachFarmHousehold(Step&& step) const {
        for (auto it = farmHouseholds.begin(); it != farmHouseholds.end();) {
            agentF& household = *it->second;
            ++it;  // before the step, which may take the household out
            step(household);
        }
    }
    // The farm households whose active flag is 1, likewise.
    template <class Step>
    void forEachActiveFarmHousehold(Step&& step) const {
        forEachFarmHousehold([&](agentF& household) {
            if (household.getActive() == 1) step(household);
        });
    }

    // Lists, forwarding and map updates.
    int deleteAgentsOfSector(int sector) override;
    // ---- The sector's side (SectorAgentLinks.cpp) ----
    // For the message of a search that found an agent of another sector: the
    // region file and the two sectors (names and GIS IDs), lines of their own.
    std::string sectorsOfSearch(int catchment, int sector, int foundCatchment, int foundSector) const;
    std::unique_ptr<SectorLinks> makeSectorLinks(sector& owner) override;
    void linkAgentsOfSector(int sector, SectorLinks* links, bool nruModel, bool soilIndex) override;
    void applyBlackAndWhiteLists();
    void forwardToNetworkList(int network, int segment);
    void printAgentScreenOutput(agent* a) const;
    void printList() const;
    void updateLandUseMap();

    // ---- Land use by sector and the monthly agent solutions (LandUse.cpp) ----
    int getListCatchmentIndex() const { return getCatchmentIndex(); }
    // The areas the active farm households of each of the catchment's
    // numberOfSectors sectors plan per MILP column (r rows), written as a
    // typed table; rows with sum 0 are left out.
    void aggregateLandUseBySector(int r, const std::vector<int>& columnIDs, const std::vector<std::string>& columnNames,
                                  const std::string& fileName, int numberOfSectors);
    void sumLandUseBySector(MatrixDouble& matrix);
    void writeLandUseBySectorTable(const MatrixDouble& matrix, const std::vector<int>& columnIDs,
                                   const std::vector<std::string>& columnNames, const std::string& fileName);
    void writeAgentSolutionsOfMonth();
    void writeIrrigationTraceHeader(std::FILE* file) const;
    void updateIrrigationMapByParcels(int content, int month);
    void transferCropMixesToParcels(int a, int b);
    void processReceivedDataInCropMixes(int a);
    void setCropMixFlags(unsigned char flag);

    // ---- Monthly irrigation (IrrigationRoutine.cpp) ----------------------
    // The catchment's month: sector by sector in chain order, the agents'
    // demands, net inflows, satisfied demands with one redistribution of
    // unused water, the applied water and efficiency, losses, return flows
    // downstream and the sector's water row. The first form takes the
    // list's catchment from the run's table.
    void nirtCoreRoutine(const TimeHandler& calendar);
    void nirtCoreRoutine(const TimeHandler& calendar, scuenca& catchment);
    // The steps on the agents of the sector run that starts with a; the two
    // that walk the whole run return the first agent after it (or null).
    agent* computeWaterDemandOfAgents(agent* a, int s, int m);
    void computeWaterSupplyOfAgents(agent* a, int s, int m);
    double computeSatisfiedDemandsOfAgents(agent* a, int s, int m, sector& sec, double extra);
    double sumIrrigationWaterOfAgents(agent* a, int s, int m);
    agent* computeEtaOfSector(agent* a, int s, double W, double& eta);
    // The priority-group deficits of the active farm households into the
    // list's file of the calendar date (with irrigation only).
    void saveIpgDeficitByAgent();

    // Steps of the set-up and of a period filled in by the agents' own
    // subsystems; they do nothing yet.
    // The sectors' facts for household generation (the region sets them;
    // without them every sector has seed 0 and factors 1).
    void setSectorFacts(SectorFactsLookup lookup) { sectorFacts = std::move(lookup); }
    void lotteryInitialEndowments();
    void initializeHouseholdsFromClusters();
    // The livestock types' lifespans agree with every segment's.
    void checkLivestockLifespans() const;
    GenerationFacts generationFacts(const SectorFacts& sector) const;
    // One line per agent of the chain: catchment, sector, type, AgentID, map
    // id and map colour.
    void writeAgentLookupRows(std::FILE* out) const;
    int saveLivestockImageOfAgent(int FstID);
    int clearLivestockOfAgent(int FstID);
    int restoreLivestockOfAgent(int FstID);
    // ---- The agents' steps of a period (AgentListPeriod.cpp) ----
    void agentsMakeNewExpectations();
    void agentsMakeNewPlanningDecisions();
    virtual void betriebsaufgabe_periode();
    // The exit step with the period's exit files given (null: missing).
    void closeDownExitingFarms(std::FILE* xp, std::FILE* xu, std::FILE* xk);
    // The farm households of a network and the holders of investment
    // objects, for the diffusion of innovations: the holders are read from
    // an index of the households' assets by object ID, built by
    // indexHoldersOfObjects from the assets held at the time of the call.
    void indexHoldersOfObjects() const;
    int countFarmHouseholdsOfNetwork(int networkId) const override;
    InnovationUsers findUsersOfObjects(int networkId, const std::vector<int>& objectIds) const override;
    std::vector<ObjectHolder> findHoldersOfObject(int networkId, int objectId) const override;
    void agentsEngageOnLandMarkets(int afterPlanning);
    // ---- Plot rental market (RentalMarket.cpp) ----
    void getSellerRentalOffer(p_gebot& offer, int ownerId, int soilType, int row, int col,
                              const std::vector<double>& water, int stage) override;
    void getBuyerRentalBid(p_gebot& bid, int bidderId, int soilType, int row, int col, double minimum,
                           const std::vector<double>& water, int stage) override;
    void clearBidCopiesOfAgent(int agentId) override;
    void restoreShadowPricesOfAgent(int agentId) override;
    void replanProductionOfAgent(int agentId, int flag) override;
    int makeAgentUpdateItsRHS(int agentId, int soilType, int row, int col, const std::vector<double>& water,
                              double rent, int stage, int tenantId, int tenantCatchment,
                              const PlotWaterRights& rights) override;
    double transferWaterWithRentedPlot(int agentId, double gross, int month) override;
    void receiveWaterWithRentedPlot(int agentId, int month, double net) override;
    // An existing contract read at set-up; the plot's soil type, or -1 when
    // the contract is ignored.
    int readExistingRentalContract(int user, int catchment, int sectorIndex, int row0, int col0, double rent, int years,
                                   const PlotWaterRights* rights) override;
    // The first year's rents of the contracts that existed at set-up, once
    // the households' finances are made: each tenant pays the rents of the
    // plots it holds under contract, each owner farm household receives them.
    void agentsPayFirstRentsOfExistingContracts();
    void agentsPayRents();
    // ---- Parcel-group market (ParcelGroupMarketRound.cpp) ----
    // Each sector's landowner offers its groups, the farm households clear
    // their baselines and the sector's association auctions the groups and
    // recomputes its average rents.
    void agentsEngageOnParcelGroupMarkets(int stage);
    bool transferParcelGroupRentedOut(int ownerId, int userId, parcelGroup& group, double rent) override;
    ParcelGroupBid bidForParcelGroup(int mapId, int catchment, int sector, int ownerId, parcelGroup& group,
                                     int stage) override;
    void checkOwnerOfOffer(int ownerId) override;
    void agentsHarvestCropsAndLivestock();
    void agentsMakeMarketingPlans();
    void agentsMakeConsumptionPlans();
    void einkommen_periode();
    void agentsArrangePaymentsOnLandMarkets();
    void writePlotLists(FILE* file) const;
    void writeAgentPanels(FILE* p, FILE* u) const;
    void writeRHSLHSShadowPrices(FILE* k) const;

private:
    // The banner both land markets print under the verbose trace.
    void printLandMarketBanner() const;
    // Position of an agent in the chain: sectors in the order their groups
    // entered the chain, then AgentID; agents of equal sector and AgentID
    // stand newest first.
    struct ChainKey {
        long long sectorRank;
        int agentID;
        long long arrival;  // decreasing with every insertion
        bool operator<(const ChainKey& o) const {
            if (sectorRank != o.sectorRank) return sectorRank < o.sectorRank;
            if (agentID != o.agentID) return agentID < o.agentID;
            return arrival < o.arrival;
        }
    };
    struct SectorGroup {
        long long rank;
        int count;
    };
    // The agents of one id in chain order; nearly always a single one.
    using KeySet = std::vector<std::pair<ChainKey, agent*>>;
    // The farm households, keyed by their place in the chain.
    using HouseholdChain = std::map<ChainKey, agentF*>;
    static void addTo(std::unordered_map<int, KeySet>& index, int id, const ChainKey& key, agent* a);
    static void eraseFrom(std::unordered_map<int, KeySet>& index, int id, const ChainKey& key);

    agentF* asFarmHousehold(agent* a) const;
    agentL* asLandowner(agent* a) const;
    agentO* asOtherFarms(agent* a) const;
    // Map id of an agent as the map-id search sees it.
    int mapIdOf(const agent* a, int catchment, int sector) const;
    void indexAgent(agent* a);
    // Takes the agent out of chain and index; returns it.
    agent* unlink(agent* a);
    agent* firstWithID(int AgentID) const;
    agent* firstOf(const std::unordered_map<int, KeySet>& index, int key) const;
    [[noreturn]] void inconsistentSearch(const char* which, int m, int c, int s, const agent* found) const;
    // The farm households behind the cursor, in chain order.
    HouseholdChain::const_iterator farmHouseholdsBehindCursor() const;
    ObjectShadowValue searchUserOfObject(HouseholdChain::const_iterator from, int network, int objectCode);
    // Per holding household (by chain position) its record for the objects.
    std::map<int, ObjectShadowValue> recordsOfHolders(int networkId, const std::vector<int>& objectIds) const;
    ObjectShadowValue searchUserOfInnovation(HouseholdChain::const_iterator from, int network, int innovation,
                                             const char* missingTable);
    bool assetCounts(const agent* a, int entry) const;

    SectorFacts factsOf(int catchment, int sector) const;
    void reseedFromSector(int catchment, int sector) const;

    int catchmentIndex;
    SectorFactsLookup sectorFacts;
    int numberOfAgents = 0;
    int lastAgentNumber = -1;
    std::vector<int> banzahl_NW;
    agent* Firstbetrieb = nullptr;
    agent* cursor = nullptr;
    const NetworkLists& networkLists;
    const PopulationLists& populationLists;
    FarmServices farmServices;
    const TimeHandler& calendar;
    const SettingsHandler& runSettings;
    const GlobalPointers& world;

    // The index beside the chain.
    std::map<ChainKey, agent*> chain;
    std::unordered_map<const agent*, ChainKey> keyOf;
    std::unordered_map<int, SectorGroup> sectorGroups;
    std::unordered_map<int, KeySet> byAgentID;
    std::unordered_map<int, KeySet> byFstID;  // farm households
    std::unordered_map<int, KeySet> byMapId;  // farm households and other-farms agents
    std::unordered_map<int, KeySet> landownersBySector;
    std::unordered_map<int, KeySet> otherFarmsBySector;
    // The farm households beside the chain, each checked to be one when it
    // entered the list; and the landowners (type code 0) in chain order.
    HouseholdChain farmHouseholds;
    std::map<ChainKey, agent*> landowners;
    long long nextSectorRank = 0;
    long long nextArrival = 0;

    // ---- The agents' steps of a period ----
    // The template's shadow-price stage, first row and count (-1, 0, 0
    // without a farm-household template of the first market).
    struct ShadowPriceRequest {
        int stage = -1;
        int firstRow = 0;
        int count = 0;
    };
    ShadowPriceRequest shadowPriceRequest() const;
    // A household holding an object: its place among the farm households in
    // chain order and the
    // number of its asset entries of the object that count.
    struct Holding {
        int position;
        agentF* household;
        int entries;
    };
    // (network, object ID) -> holders in chain order; rebuilt on the next
    // query once an agent has joined or left the list.
    mutable std::map<std::pair<int, int>, std::vector<Holding>> holdersByObject;
    mutable bool holdersIndexed = false;
    s_liste& networkOf(const agentF& household) const;
};
