/*
 * Keeps the agents in a map sorted by chain position and mirrors that order in the agents' own
 * next pointers, so callers can either walk the chain or look an agent up. The create methods
 * number a new agent and pass it to addAgent; indexAgent files it in the lookups for its type, and
 * unlink takes the same entries out again. Several finders share one cursor, which a hit leaves on
 * or just behind the agent found, so find-next calls and sector walks depend on the call before
 * them. The per-agent steps further down walk the chain or the farm-household map and leave the
 * work to the agents. A search without a hit returns null or an empty record, or ends in fail(),
 * which does not return.
 */
#include "region/b_liste.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "agents/other/agentO.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropMorva.h"
#include "crops/CropSoil.h"
#include "crops/CropWater.h"
#include "landscape/tevraPlotCell.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "utilities/TimeHandler.h"

b_liste::b_liste(int catchment, const NetworkLists& networks, const PopulationLists& populations,
                 const FarmServices& services, const TimeHandler& calendar, const SettingsHandler& runSettings,
                 const GlobalPointers& world)
    : catchmentIndex(catchment),
      banzahl_NW(static_cast<std::size_t>(runSettings.getNwAnzahl() > 0 ? runSettings.getNwAnzahl() : 0), 0),
      networkLists(networks),
      populationLists(populations),
      farmServices(services),
      calendar(calendar),
      runSettings(runSettings),
      world(world) {
    // The households of the list read the list's calendar.
    farmServices.calendar = &calendar;
}

// The list owns the agents in its chain. Their deletion still reads runSettings, which is one
// reason the settings must outlive the list.
b_liste::~b_liste() { deleteAllAgents(); }

// ----------------------------------------------------------------- types

agentF* b_liste::asFarmHousehold(agent* a) const {
    // The type code alone is not trusted: a wrong class behind the code stops the run here, so
    // callers use the result without a null test.
    auto* f = dynamic_cast<agentF*>(a);
    if (f == nullptr) {
        fail("Error: 'b_liste' dynamic_cast to agentF failed\n");
    }
    return f;
}

agentL* b_liste::asLandowner(agent* a) const {
    auto* l = dynamic_cast<agentL*>(a);
    if (l == nullptr) {
        fail("Error: 'b_liste' dynamic_cast to agentL failed\n");
    }
    return l;
}

agentO* b_liste::asOtherFarms(agent* a) const {
    auto* o = dynamic_cast<agentO*>(a);
    if (o == nullptr) {
        fail("Error: 'b_liste' dynamic_cast to agentO failed\n");
    }
    return o;
}

// A landowner has map id 0 only when seen from its own catchment and sector. One in catchment 2,
// sector 5 gives 0 for (2, 5) but -1 for (2, 6), so the answer depends on who asks. Types 1 and 2
// give their farmstead ID whatever the arguments.
int b_liste::mapIdOf(const agent* a, int catchment, int sector) const {
    switch (a->getAgentType()) {
        case 0: return a->getCatchmentID() == catchment && a->getSectorID() == sector ? 0 : -1;
        case 1:
        case 2: return a->getFarmsteadID();
        default: return -1;
    }
}

// ------------------------------------------------------- chain and index

void b_liste::indexAgent(agent* a) {
    // A farm household must be one before the list changes.
    const int type = a->getAgentType();
    agentF* household = type == 1 ? asFarmHousehold(a) : nullptr;
    // The holders index stores household pointers and chain positions. A newcomer can shift those
    // positions, so the index is dropped here and again in unlink.
    holdersIndexed = false;
    holdersByObject.clear();
    // A sector gets its rank when its first agent arrives, not from its ID: if sector 5 arrives
    // before sector 2, they get ranks 0 and 1 and sector 5 stands first in the chain.
    auto group = sectorGroups.find(a->getSectorID());
    if (group == sectorGroups.end())
        group = sectorGroups.emplace(a->getSectorID(), SectorGroup{nextSectorRank++, 0}).first;
    ++group->second.count;
    // The arrival number is negated so that the newest of equal agents sorts first: the first
    // insertion gets -1, the second -2, and -2 is the smaller key. It also keeps keys unique when
    // sector and AgentID repeat.
    const ChainKey key{group->second.rank, a->getAgentID(), -(++nextArrival)};
    auto it = chain.emplace(key, a).first;
    // The key is kept per agent because unlink and the searches behind the cursor must find the
    // exact chain position, which sector and AgentID alone do not give.
    keyOf.emplace(a, key);
    addTo(byAgentID, a->getAgentID(), key, a);
    if (type == 0) {
        landowners.emplace(key, a);
        addTo(landownersBySector, a->getSectorID(), key, a);
    } else if (type == 1) {
        farmHouseholds.emplace(key, household);
        addTo(byFstID, a->getFarmsteadID(), key, a);
        addTo(byMapId, a->getFarmsteadID(), key, a);
        // A household whose network lies outside the counters is listed but not counted. unlink
        // applies the same test, so the counts stay balanced only while the network ID is
        // unchanged between the two calls.
        const int network = household->getNetworkID();
        if (network >= 0 && network < static_cast<int>(banzahl_NW.size()))
            ++banzahl_NW[static_cast<std::size_t>(network)];
    } else if (type == 2) {
        addTo(byMapId, a->getFarmsteadID(), key, a);
        addTo(otherFarmsBySector, a->getSectorID(), key, a);
    }

    // The neighbours in the map give the new links: the agent points to the one after it, and the
    // one before points to the agent. An agent that sorts to the front becomes Firstbetrieb
    // instead. Walks through getNext rely on these links agreeing with the map order.
    auto after = std::next(it);
    a->setNext(after == chain.end() ? nullptr : after->second);
    if (it == chain.begin())
        Firstbetrieb = a;
    else
        std::prev(it)->second->setNext(a);
}

void b_liste::addTo(std::unordered_map<int, KeySet>& index, int id, const ChainKey& key, agent* a) {
    // Inserting at the lower bound keeps the set in chain order, so firstOf can take the front
    // entry as the first match in the chain without comparing keys. A missing id gets a new empty
    // set here.
    KeySet& set = index[id];
    auto pos = std::lower_bound(set.begin(), set.end(), key,
                                [](const KeySet::value_type& e, const ChainKey& k) { return e.first < k; });
    set.insert(pos, {key, a});
}

void b_liste::eraseFrom(std::unordered_map<int, KeySet>& index, int id, const ChainKey& key) {
    auto found = index.find(id);
    if (found == index.end()) return;
    KeySet& set = found->second;
    for (auto it = set.begin(); it != set.end(); ++it) {
        // ChainKey defines only the less-than operator, so equality is tested field by field. The
        // arrival number tells apart agents that share sector and AgentID.
        if (it->first.sectorRank == key.sectorRank && it->first.agentID == key.agentID &&
            it->first.arrival == key.arrival) {
            set.erase(it);
            break;
        }
    }
    // An emptied set is removed together with its id, so ids of departed agents do not pile up in
    // the index.
    if (set.empty()) index.erase(found);
}

// Takes the agent out of the chain and the lookups but neither deletes it nor clears its next
// pointer; deleteAgentFromList still reads that pointer afterwards. The cursor is left alone, so
// the caller must reset it if it may stand on this agent. An agent that is not in the list makes
// keyOf.at throw.
agent* b_liste::unlink(agent* a) {
    holdersIndexed = false;
    holdersByObject.clear();
    const ChainKey key = keyOf.at(a);
    auto it = chain.find(key);
    agent* successor = a->getNext();
    if (it == chain.begin())
        Firstbetrieb = successor;
    else
        std::prev(it)->second->setNext(successor);
    chain.erase(it);
    keyOf.erase(a);
    // The entries are found again through the agent's present IDs, so AgentID, sector and
    // farmstead ID must be the ones it had when it was indexed. With a changed ID the old entry
    // would stay behind and point to an agent that has left.
    eraseFrom(byAgentID, a->getAgentID(), key);
    const int type = a->getAgentType();
    if (type == 0) {
        landowners.erase(key);
        eraseFrom(landownersBySector, a->getSectorID(), key);
    } else if (type == 1) {
        // The household pointer was checked when the agent entered the list, so it is taken from
        // the map instead of being cast again.
        const agentF* household = farmHouseholds.extract(key).mapped();
        eraseFrom(byFstID, a->getFarmsteadID(), key);
        eraseFrom(byMapId, a->getFarmsteadID(), key);
        const int network = household->getNetworkID();
        if (network >= 0 && network < static_cast<int>(banzahl_NW.size()))
            --banzahl_NW[static_cast<std::size_t>(network)];
    } else if (type == 2) {
        eraseFrom(byMapId, a->getFarmsteadID(), key);
        eraseFrom(otherFarmsBySector, a->getSectorID(), key);
    }
    auto group = sectorGroups.find(a->getSectorID());
    // When the last agent of a sector leaves, its rank is given up. If the sector gets agents
    // again later, they form a new group at the end of the chain, not at the old place.
    if (--group->second.count == 0) sectorGroups.erase(group);

    --numberOfAgents;
    return a;
}

agent* b_liste::firstOf(const std::unordered_map<int, KeySet>& index, int key) const {
    auto found = index.find(key);
    if (found == index.end() || found->second.empty()) return nullptr;
    return found->second.begin()->second;
}

agent* b_liste::firstWithID(int AgentID) const { return firstOf(byAgentID, AgentID); }

// -------------------------------------------------------------- creation

void b_liste::createAgentL(int catchment, int sector) {
    // The number is used up only after the constructor has succeeded, so a failed creation leaves
    // no gap. lastAgentNumber starts at -1, which gives the first agent the ID 0.
    auto landowner = std::make_unique<agentL>(lastAgentNumber + 1, catchment, sector, runSettings, calendar);
    // The landowner ages its assets by the lifespans of the first network's
    // catalogue, asked when it ages them (the networks are read by then).
    landowner->setLifespanLookup([&networks = networkLists](int objectID) {
        // Answers -1 when there is no first network or the object is not in its catalogue, so the
        // landowner must be able to take -1 as a lifespan.
        if (networks.empty() || !networks.front()) return -1;
        const s_liste& first = *networks.front();
        const int index = first.findObjectIndex(objectID);
        return index < 0 ? -1 : first.getInvestmentObjects()[static_cast<std::size_t>(index)].lifeSpan;
    });
    ++lastAgentNumber;
    addAgent(landowner.release());
}

void b_liste::createAgentO(int catchment, int sector, int mapId) {
    OtherFarmsWorld world;
    const auto* templates = farmServices.milpTemplates;
    // The template is the first entry of the third group. If the group is missing or empty, no
    // template is set here, and the water-row check below is then skipped.
    if (templates != nullptr && templates->size() > 2 && !(*templates)[2].empty())
        world.milpTemplate = (*templates)[2][0].get();
    world.market = farmServices.market(0);
    const CropGrowthHandler* crops = farmServices.cropGrowth();
    if (crops != nullptr) {
        world.cropSoil = crops->getCropSoil();
        world.cropWater = crops->getCropWater();
        world.cropMorva = crops->getCropMorva();
    }
    // The yield tables: one row per crop activity of the soil model or per
    // NRU entry of the external crop model.
    if (runSettings.getCropgMdl() == 1 && crops != nullptr && crops->getCropSoil() != nullptr)
        world.yieldTableRows = crops->getCropSoil()->getNumberOfCropActivities();
    if (runSettings.getCropgMdl() == 3 && crops != nullptr && crops->getCropMorva() != nullptr)
        world.yieldTableRows = std::max(crops->getCropMorva()->getMaxCropActivitiesPerSoilType(), 0);
    // This model is not reduced to a row count like the other two; the world takes what it needs
    // from the model object itself.
    if (runSettings.getCropgMdl() == 2 && crops != nullptr && crops->getCropWater() != nullptr)
        world.takeCropWaterModel(*crops->getCropWater());
    // With irrigation the agent's plan takes the expected water of each
    // irrigation month as the right-hand side of one water row of its
    // template: a template without those rows is refused here, at set-up.
    if (runSettings.getWithIrrigation() && world.milpTemplate != nullptr) {
        const int months = calendar.getNumIrrigationMonths();
        const int rowWater = world.milpTemplate->getRowWater();
        const int rows = world.milpTemplate->getNumNonZeroRows();
        // The water rows must end within the template's rows. With the first water row 10 and 12
        // months, rows 10 to 21 are needed: 22 rows are enough, 21 are refused. A negative row
        // number means the template names no water row.
        if (months > 0 && (rowWater < 0 || rowWater + months > rows))
            fail(
                "Error: agentO[%d]: its MILP template %s has no water rows for the %d irrigation months "
                "(first water row %d, %d agent rows); irrigation (IRRIGATION in the basic data) needs them\n",
                lastAgentNumber + 1, world.milpTemplate->getInputFileName().c_str(), months, rowWater, rows);
    }
    auto other =
        std::make_unique<agentO>(lastAgentNumber + 1, catchment, sector, mapId, 0, world, runSettings, calendar);
    ++lastAgentNumber;
    addAgent(other.release());
}

void b_liste::createAgentF(int catchment, int sector, int population, int clusterID, int network, int FstID,
                           tevraPlotCell* farmsteadCell) {
    const int AgentID = lastAgentNumber + 1;
    // Checked before the household is built, because its segment is read from this network just
    // below. Both an index out of range and an empty slot in the list are refused.
    if (network < 0 || network >= static_cast<int>(networkLists.size()) ||
        !networkLists[static_cast<std::size_t>(network)]) {
        fail("Error: network[%d] of agentF[%d][%d] not found\n", network, AgentID, catchment);
    }
    const int segment = networkLists[static_cast<std::size_t>(network)]->getLastSegmentId();
    // A household without a farmstead cell gets the position (-1, -1); otherwise the pair is
    // column first, then row.
    const std::pair<int, int> position = farmsteadCell != nullptr
                                             ? std::make_pair(farmsteadCell->getCol(), farmsteadCell->getRow())
                                             : std::make_pair(-1, -1);
    auto household = std::make_unique<agentF>(AgentID, catchment, sector, population, clusterID, network, FstID,
                                              segment, -1, position, farmServices, runSettings);
    ++lastAgentNumber;
    addAgent(household.release());

    // The origin stays null when the population index is out of range, its slot is empty or the
    // population has no such cluster, and all three cases end in the same error. The household is
    // already in the list by then; the cluster's count goes up only once the cluster is found.
    cluster* origin = nullptr;
    if (population >= 0 && population < static_cast<int>(populationLists.size()) &&
        populationLists[static_cast<std::size_t>(population)])
        origin = populationLists[static_cast<std::size_t>(population)]->getCluster(clusterID);
    if (origin == nullptr) {
        fail("Error: cluster[%d][%d] of agentF[%d][%d]) not found\n ", population, clusterID, AgentID, catchment);
    }
    origin->countGeneratedAgent();
}

void b_liste::deleteAgent(agent* a) { delete a; }

// From here on the list owns the agent. indexAgent does not touch numberOfAgents, so the count is
// raised here and lowered in unlink or deleteAllAgents.
void b_liste::addAgent(agent* x) {
    std::unique_ptr<agent> owned(x);
    indexAgent(owned.release());
    ++numberOfAgents;
}

// ---------------------------------------------------------------- finders

agent* b_liste::getFirstAgentInSector(int sector) {
    cursor = nullptr;
    auto group = sectorGroups.find(sector);
    if (group == sectorGroups.end()) return nullptr;
    // The smallest possible AgentID and arrival make a key in front of the whole sector, so the
    // lower bound is its first agent. The iterator needs no end test, because a sector group
    // exists only while it has at least one agent.
    auto it = chain.lower_bound(ChainKey{group->second.rank, INT_MIN, LLONG_MIN});
    cursor = it->second;
    return cursor;
}

agent* b_liste::getAgentLOfSector(int sector) {
    // Only the sector is compared, not the catchment. If the sector has several landowners, the
    // first in the chain is returned; the cursor does not move.
    agent* landowner = firstOf(landownersBySector, sector);
    if (landowner == nullptr) {
        fail("Error: AgentL in sector[%d][X] could not be found\n", sector);
    }
    return landowner;
}

agent* b_liste::getAgentOOfSector(int sector) {
    agent* other = firstOf(otherFarmsBySector, sector);
    if (other == nullptr) {
        fail("Error: AgentO in sector[%d][X] could not be found\n", sector);
    }
    return other;
}

// Continues the walk begun by getFirstAgentInSector. A sector's agents stand together, so the
// first agent of another sector ends the walk. The cursor then stays on the last agent of the
// sector, and a repeated call returns null again.
agent* b_liste::getNextAgentInSector(int sector) {
    if (Firstbetrieb == nullptr || cursor == nullptr) return nullptr;
    agent* following = cursor->getNext();
    if (following == nullptr || following->getSectorID() != sector) return nullptr;
    cursor = following;
    return cursor;
}

agent* b_liste::getAgentByID(int AgentID) const { return firstWithID(AgentID); }

agent* b_liste::takeAgentOutOfList(int AgentID) {
    agent* a = firstWithID(AgentID);
    if (a == nullptr) {
        fail("Error: Agent[%d] not taken out of list\n", AgentID);
    }
    unlink(a);
    // The cursor could stand on the agent that leaves, so it is cleared; a walk in progress has to
    // start again. The agent's own next pointer is cleared too, so that it no longer leads into
    // the chain.
    cursor = nullptr;
    a->setNext(nullptr);
    return a;
}

void b_liste::deleteAgentFromList(int AgentID) {
    agent* a = firstWithID(AgentID);
    if (a == nullptr) {
        fail("Error: Agent[%d] not deleted from list\n", AgentID);
    }
    // The cursor moves to the successor before the agent is deleted. deleteAgentsOfSector relies
    // on this to go on without a new search.
    cursor = unlink(a)->getNext();
    deleteAgent(a);
}

void b_liste::getSectorAndCatchmentOfAgent(int AgentID, int& sector, int& catchment) const {
    const agent* a = firstWithID(AgentID);
    if (a == nullptr) {
        warn("Warning: In list[%d] there is no agent[%d]\n", catchmentIndex, AgentID);
        sector = -1;
        catchment = -1;
        return;
    }
    sector = a->getSectorID();
    catchment = a->getCatchmentID();
}

int b_liste::getColorOfAgent(int AgentID) const {
    agent* a = firstWithID(AgentID);
    int color = -1;
    if (a != nullptr) {
        switch (a->getAgentType()) {
            case 0: color = asLandowner(a)->getMapColor(); break;
            case 1: color = asFarmHousehold(a)->getColorInMaps(); break;
            case 2: color = asOtherFarms(a)->getMapColor(); break;
            default: break;
        }
    }
    // The value -1 stands for no such agent, an unknown type and an agent whose own colour is -1
    // alike; all of them end in the same error.
    if (color == -1) {
        fail("Error: color of agent[%d] not found\n", AgentID);
    }
    return color;
}

// Tries the agent under the cursor first, which makes lookups in chain order cheap, then the
// index. Both ways leave the cursor behind the hit, so with two neighbours of the same farmstead
// ID a second call returns the second one. A miss returns null and clears the cursor.
agentF* b_liste::getFarmHouseholdByFstID(int FstID) {
    if (cursor != nullptr && cursor->getAgentType() == 1 && asFarmHousehold(cursor)->getFstID() == FstID) {
        agentF* found = asFarmHousehold(cursor);
        cursor = cursor->getNext();
        return found;
    }
    cursor = nullptr;
    agent* found = firstOf(byFstID, FstID);
    if (found == nullptr) return nullptr;
    cursor = found->getNext();
    return asFarmHousehold(found);
}

void b_liste::inconsistentSearch(const char* which, int m, int c, int s, const agent* found) const {
    fail(
        "%s in <b_liste::searchAgent>: inconsistent IDs ...\nSearching for agentMapID[%d], catchmID[%d], "
        "sectorID[%d]\nFound 'agent' agentMapID[%d], catchmID[%d], sectorID[%d]\n%s",
        which, m, c, s, mapIdOf(found, c, s), found->getCatchmentID(), found->getSectorID(),
        sectorsOfSearch(c, s, found->getCatchmentID(), found->getSectorID()).c_str());
}

agent* b_liste::searchAgent(int m, int c, int s) {
    if (cursor != nullptr) {
        // An agent under the cursor with the right map id but another sector or catchment is an
        // error, not a miss: the search does not look further for a better match.
        if (mapIdOf(cursor, c, s) == m) {
            if (cursor->getCatchmentID() != c || cursor->getSectorID() != s)
                inconsistentSearch("Error1", m, c, s, cursor);
            agent* found = cursor;
            cursor = cursor->getNext();
            return found;
        }
        cursor = nullptr;
    }
    agent* found = nullptr;
    if (m == -1) {
        // Map id -1: a farm agent with that number, or a landowner of
        // another sector or catchment; the first of them in the chain.
        found = firstOf(byMapId, m);
        for (const auto& [key, landowner] : landowners) {
            // Both candidates are compared by chain position. The walk stops as soon as the farm
            // agent found stands before the next landowner, because no later landowner can then be
            // first.
            if (found != nullptr && keyOf.at(found) < key) break;
            // A landowner picked here differs from the wanted sector or catchment by definition,
            // so the test further down always ends in the Error2 message. A search for -1 thus
            // returns an agent only if a matching farm agent stands before the first such
            // landowner.
            if (landowner->getCatchmentID() != c || landowner->getSectorID() != s) {
                found = landowner;
                break;
            }
        }
    } else {
        const KeySet::value_type* best = nullptr;
        auto byMap = byMapId.find(m);
        if (byMap != byMapId.end() && !byMap->second.empty()) best = &*byMap->second.begin();
        // Map id 0 can belong to a farm agent or to the sector's landowner. Landowners are not in
        // byMapId, so the first one of the right catchment is compared with the farm agent by key,
        // and the earlier in the chain wins.
        if (m == 0) {
            auto owners = landownersBySector.find(s);
            if (owners != landownersBySector.end()) {
                for (const auto& entry : owners->second) {
                    if (entry.second->getCatchmentID() != c) continue;
                    if (best == nullptr || entry.first < best->first) best = &entry;
                    break;
                }
            }
        }
        if (best != nullptr) found = best->second;
    }
    if (found == nullptr) return nullptr;
    if (found->getCatchmentID() != c || found->getSectorID() != s) inconsistentSearch("Error2", m, c, s, found);
    cursor = found->getNext();
    return found;
}

// With a getKumm() value other than 0 every asset entry counts, otherwise only entries whose age
// is not negative.
bool b_liste::assetCounts(const agent* a, int entry) const {
    return runSettings.getKumm() != 0 || a->getAssetAge(entry) >= 0;
}

// Works for a cursor on an agent of any type, because farm households carry the same keys as in
// the chain: the upper bound is the next household after that position. The cursor must not be
// null.
b_liste::HouseholdChain::const_iterator b_liste::farmHouseholdsBehindCursor() const {
    return farmHouseholds.upper_bound(keyOf.at(cursor));
}

ObjectShadowValue b_liste::searchUserOfObject(HouseholdChain::const_iterator from, int network, int objectCode) {
    for (; from != farmHouseholds.end(); ++from) {
        agentF* household = from->second;
        if (household->getNetworkID() != network) continue;
        const int n = household->getNumberOfAssets();
        for (int i = 0; i < n; ++i) {
            if (household->getAssetObjectID(i) == objectCode && assetCounts(household, i)) {
                // The cursor stays on the holder, and findNextUserOfObject starts behind it. A
                // household that holds the object in several entries is therefore returned once
                // only. When no holder is left, the cursor becomes null and further calls return
                // an empty record.
                cursor = household;
                return household->getShadowValueOfObject(objectCode);
            }
        }
    }
    cursor = nullptr;
    return ObjectShadowValue{};
}

ObjectShadowValue b_liste::findFirstUserOfObject(int network, int objectCode) {
    cursor = Firstbetrieb;
    return searchUserOfObject(farmHouseholds.begin(), network, objectCode);
}

ObjectShadowValue b_liste::findNextUserOfObject(int network, int objectCode) {
    if (cursor == nullptr) return ObjectShadowValue{};
    return searchUserOfObject(farmHouseholdsBehindCursor(), network, objectCode);
}

ObjectShadowValue b_liste::searchUserOfInnovation(HouseholdChain::const_iterator from, int network, int innovation,
                                                  const char* missingTable) {
    ObjectShadowValue result;
    for (; from != farmHouseholds.end(); ++from) {
        agentF* household = from->second;
        if (household->getNetworkID() != network) continue;
        const std::vector<MatrixDouble>* table = nullptr;
        if (network >= 0 && network < static_cast<int>(networkLists.size()) &&
            networkLists[static_cast<std::size_t>(network)]) {
            const std::vector<MatrixDouble>& ids =
                networkLists[static_cast<std::size_t>(network)]->getObjectIdsPerInnovation();
            if (!ids.empty()) table = &ids;
        }
        // The missing table is noticed only when a household of the network is reached, so a
        // network without households gives an empty record and no error.
        if (table == nullptr) {
            fail("%s", missingTable);
        }
        bool counted = false;
        // An innovation outside the table is no error: it has no objects, so no household counts
        // as its user.
        if (innovation >= 0 && innovation < static_cast<int>(table->size())) {
            const int n = household->getNumberOfAssets();
            const MatrixDouble& codes = (*table)[static_cast<std::size_t>(innovation)];
            for (int r = 0; r < codes.rows(); ++r) {
                const int code = static_cast<int>(codes.getValue(r, 0));
                for (int i = 0; i < n; ++i) {
                    if (household->getAssetObjectID(i) != code || !assetCounts(household, i)) continue;
                    cursor = household;
                    const ObjectShadowValue record = household->getShadowValueOfObject(code);
                    // The first matching asset entry gives the whole record, later ones add only
                    // their shadow value. Entries worth 5 and 3 give a record with the first one's
                    // other fields and the value 8. The sum runs over entries, so an object held
                    // twice is added twice.
                    if (!counted)
                        result = record;
                    else
                        result.shadowValue += record.shadowValue;
                    counted = true;
                }
            }
        }
        if (counted) return result;
    }
    cursor = nullptr;
    return result;
}

ObjectShadowValue b_liste::findFirstUserOfInnovation(int network, int innovation) {
    cursor = Firstbetrieb;
    return searchUserOfInnovation(
        farmHouseholds.begin(), network, innovation,
        "Error in <b_liste::findFirstUserOfInnovation>\nCannot retrieve pointer to 'objectIdsPerInnovation'\n");
}

ObjectShadowValue b_liste::findNextUserOfInnovation(int network, int innovation) {
    if (cursor == nullptr) return ObjectShadowValue{};
    return searchUserOfInnovation(
        farmHouseholdsBehindCursor(), network, innovation,
        "Error in <b_liste::findNextUserOfInnovation>\nCannot retrieve pointer to 'objectIdsPerInnovation'");
}

// Mode 0 adds up planned solutions, mode 1 the incomes of farm households. The sums are added to
// what quantities already holds, so the caller must clear it for a fresh total.
int b_liste::aggregateLandUse(int mode, std::vector<double>& quantities, int firstColumn) {
    cursor = Firstbetrieb;
    int reported = 0;
    // Each agent writes its own slice, which is then added to the list's sum.
    std::vector<double> slice(quantities.size(), 0.0);
    const auto addSlice = [&]() {
        for (std::size_t i = 0; i < quantities.size(); ++i) quantities[i] += slice[i];
    };
    for (agent* a = Firstbetrieb; a != nullptr; a = a->getNext()) {
        if (a->getAgentType() == 1 && a->getActive() == 1) {
            agentF* household = asFarmHousehold(a);
            std::fill(slice.begin(), slice.end(), 0.0);
            bool positive = false;
            if (mode == 0) {
                // A household whose plan does not cover the whole range is left out and not
                // counted: with firstColumn 10 and 5 quantities, its solution needs at least 15
                // entries.
                if (firstColumn < 0 ||
                    static_cast<std::size_t>(firstColumn) + slice.size() > household->milpLink().umf().size())
                    continue;
                positive = household->writeSolutionIntoMatrix(slice, firstColumn);
            } else if (mode == 1 && !slice.empty()) {
                positive = household->writeIncomeIntoMatrix(slice);
            }
            addSlice();
            if (positive) ++reported;
        } else if (a->getAgentType() == 2 && mode == 0) {
            const agentO* other = asOtherFarms(a);
            bool positive = false;
            for (std::size_t i = 0; i < quantities.size(); ++i) {
                const int column = firstColumn + static_cast<int>(i);
                // Unlike for farm households, a range that runs past the plan is cut here: columns
                // outside it are skipped one by one and the rest still count. The active flag is
                // not asked for these agents.
                if (column < 0 || column >= other->getNumberOfColumns()) continue;
                const double v = other->getSolutionForActivity(column);
                quantities[i] += v;
                positive = positive || v > 0.0;
            }
            if (positive) ++reported;
        }
    }
    return reported;
}

int b_liste::getNumberOfFarmHouseholdsInNetwork(int network) const {
    if (network < 0 || network >= static_cast<int>(banzahl_NW.size())) return 0;
    return banzahl_NW[static_cast<std::size_t>(network)];
}

agent* b_liste::getSecondAgent() const { return Firstbetrieb->getNext(); }

void b_liste::deleteAllAgents() {
    // The destructor also runs this method, so the trace is held back while stopUnwinding()
    // reports true.
    const bool trace = runSettings.getTestFlag(TestFlag::VerboseDebugging) && !stopUnwinding();
    while (Firstbetrieb != nullptr) {
        agent* first = Firstbetrieb;
        if (trace) std::printf(" De-allocating Firstbetrieb: %d\n", first->getAgentID());
        // The successor is read before the deletion, since it is stored in the agent itself.
        Firstbetrieb = first->getNext();
        if (trace)
            std::printf("  .... Now Firstbetrieb: %d\n", Firstbetrieb != nullptr ? Firstbetrieb->getAgentID() : -1);
        delete first;
        --numberOfAgents;
    }
    // The maps still hold pointers to the deleted agents, so they are emptied before anything can
    // search them. lastAgentNumber is kept, and agents created later do not reuse old IDs.
    chain.clear();
    keyOf.clear();
    holdersByObject.clear();
    holdersIndexed = false;
    sectorGroups.clear();
    byAgentID.clear();
    byFstID.clear();
    byMapId.clear();
    landownersBySector.clear();
    otherFarmsBySector.clear();
    farmHouseholds.clear();
    landowners.clear();
    if (numberOfAgents != 0) {
        warn("Warnung: Liste wurde nicht richtig geloescht\n");
    }
    cursor = nullptr;
}

// ----------------------------------------------- lists, forwarding, maps

int b_liste::deleteAgentsOfSector(int sector) {
    agent* first = getFirstAgentInSector(sector);
    if (first == nullptr) return 0;
    // Each deletion leaves the cursor on the successor, and the sector's agents stand together, so
    // the loop ends at the first agent of another sector or at the end of the chain.
    deleteAgentFromList(first->getAgentID());
    while (cursor != nullptr && cursor->getSectorID() == sector) deleteAgentFromList(cursor->getAgentID());
    return 0;
}

void b_liste::applyBlackAndWhiteLists() {
    const int numBlack = runSettings.getNumBlacklistAgentF();
    const int numWhite = runSettings.getNumWhitelistAgentF();
    if (numBlack == 0 && numWhite == 0) return;
    forEachFarmHousehold([&](agentF& household) {
        const int f = household.getFstID();
        const bool black = numBlack >= 1 && runSettings.isBlacklistedAgentF(f);
        const bool white = numWhite >= 1 && runSettings.isWhitelistedAgentF(f);
        if (black && white) {
            fail("Error: agentF[%d] is both black- and whitelisted\n", f);
        }
        // A household is switched off if it is blacklisted, or if a whitelist exists and it is not
        // on it: with only farm 7 whitelisted, all others become inactive. Nothing is switched
        // back on here.
        if (black || (numWhite > 0 && !white)) household.setActive(0);
    });
}

void b_liste::forwardToNetworkList(int network, int segment) {
    // The checked access throws for a network outside the list; a negative number turns into a
    // huge index and is caught the same way.
    networkLists.at(static_cast<std::size_t>(network))->countPlanningError(segment);
}

void b_liste::printAgentScreenOutput(agent* a) const {
    if (a == nullptr) {
        warn("Warning: No agent found for screen print\n");
        return;
    }
    std::printf("\n\n\n");
    std::printf("-------------------------------------------------------------\n");
    std::printf("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\n");
    std::printf("     START OUTPUT FOR AGENT :                       %d\n", a->getAgentID());
    std::printf("-------------------------------------------------------------\n");
    if (a->getAgentType() == 0) {
        asLandowner(a)->printWaterRights();
        std::printf(" This was landowner agent, not farm agent\n");
    } else if (a->getAgentType() == 1) {
        agentF* household = asFarmHousehold(a);
        household->printWaterRights();
        household->printPlotList();
        if (runSettings.getSpatiallyAllocateOn()) {
            std::printf("Spatial allocation of crops\n");
            household->printPlotsBySoilType();
            if (runSettings.getWithIrrigation()) household->printWaterRightsOfPlots();
        }
    }
    std::printf(" XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\n\n\n");
}

void b_liste::printList() const {
    std::printf("List containing %d household agents:\n", numberOfAgents);
    int inNetworks = 0;
    for (std::size_t n = 0; n < banzahl_NW.size(); ++n) {
        std::printf(" %d household agents in network[%d]\n", banzahl_NW[n], static_cast<int>(n));
        inNetworks += banzahl_NW[n];
    }
    // Virtual are all agents not counted in a network: with 10 agents and 8 in the network
    // counters, 2 are reported. Landowners and other-farms agents fall into this group.
    std::printf(" (plus %d 'virtual' agents)\n", numberOfAgents - inNetworks);
    for (agent* a = Firstbetrieb; a != nullptr; a = a->getNext()) printAgentScreenOutput(a);
    std::printf("Ende der Liste\n");
}

void b_liste::updateLandUseMap() {
    const int subvr = runSettings.getSubvrMdl();
    // With sub-model 3 or 4 only the crop mixes are rebuilt, and the steps that write to parcels
    // are left out.
    const bool toParcels = subvr != 3 && subvr != 4;
    for (agent* a = Firstbetrieb; a != nullptr; a = a->getNext()) {
        if (a->getAgentType() == 1 && a->getActive() == 1) {
            agentF* household = asFarmHousehold(a);
            // The old mixes and parcel contents must go before the new mix is made, and the
            // parcels are filled from that mix, so these calls keep their order. Inactive farm
            // households are passed over and keep their old contents.
            household->clearCropMixesAndParcels();
            household->makeCropMixFromProductionSolution();
            if (toParcels) {
                household->assignCropActivitiesToParcels();
                household->addIrrigationOfParcelsToSectors(22);
            }
        } else if (a->getAgentType() == 2) {
            agentO* other = asOtherFarms(a);
            other->clearCropMixesAndParcels();
            other->allocateCropMix();
            if (toParcels) {
                other->assignCropsToParcels();
                other->writeParcelContentToSectorMap(22);
            }
        }
    }
}

void b_liste::updateIrrigationMapByParcels(int content, int month) {
    const bool trace = runSettings.getTestFlag(TestFlag::CellAllocationOutputs);
    for (agent* a = Firstbetrieb; a != nullptr; a = a->getNext()) {
        if (trace)
            std::printf("    ... updating irrigation map spatially: AgentID: %d,  Sec: %d\n", a->getAgentID(),
                        a->getSectorID());
        if (a->getAgentType() != 1 || a->getActive() != 1) continue;
        agentF* household = asFarmHousehold(a);
        // The detailed dump is limited to a sample: content 47, months after the second and every
        // tenth AgentID, so agent 20 is printed and agent 21 is not. It comes before the
        // assignment to show the state the assignment starts from.
        if (content == 47 && trace && month > 2 && household->getAgentID() % 10 == 0) {
            household->printIrrigationData();
            household->printPlotsBySoilType();
            std::printf("BEFORE assign water to appropriate parcels \n");
            runSettings.pauseAtCheckpoint(3);
        }
        household->assignToCropMixClassTemp_ByContentType(content, month);
        household->transferCropMixToParcels(content, month);
    }
}

// Acts only for hydrology model 2 or 3. Model 2 passes both numbers on, in reverse order; model 3
// uses only b.
void b_liste::transferCropMixesToParcels(int a, int b) {
    const int hydro = runSettings.getHydroMdl();
    if (hydro != 2 && hydro != 3) return;
    forEachActiveFarmHousehold([&](agentF& household) {
        if (hydro == 2)
            household.transferCropMixToParcelsB(b, a);
        else
            household.transferCropMixToParcelsC(b);
    });
}

void b_liste::processReceivedDataInCropMixes(int a) {
    forEachActiveFarmHousehold([a](agentF& household) { household.processReceivedDataInCropMixes(a); });
}

void b_liste::setCropMixFlags(unsigned char flag) {
    forEachActiveFarmHousehold([flag](agentF& household) { household.setCropMixFlags(flag); });
}

// ------------------------------------------ set-up checks of the herds

int b_liste::saveLivestockImageOfAgent(int FstID) {
    agentF* farm = getFarmHouseholdByFstID(FstID);
    if (farm == nullptr) return 1;
    farm->writeLivestockImage();
    return 0;
}

int b_liste::clearLivestockOfAgent(int FstID) {
    agentF* farm = getFarmHouseholdByFstID(FstID);
    if (farm == nullptr) return 1;
    farm->deleteLivestock();
    return 0;
}

int b_liste::restoreLivestockOfAgent(int FstID) {
    agentF* farm = getFarmHouseholdByFstID(FstID);
    if (farm == nullptr) return 1;
    farm->restoreLivestockList();
    return 0;
}

// ------------------------------------------------- steps of a period
