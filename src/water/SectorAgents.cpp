// The sector's agents: their creation through the catchment's agent list
// from the farmstead register, their second set-up step, the colouring of the
// cells by their owners and their removal.
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "kernel/SectorAgentList.h"
#include "kernel/WorldLookup.h"
#include "kernel/agent.h"
#include "landscape/PlotHolder.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

namespace {
// Serves the overloads below that take no list; the others work on the list their caller passes.
SectorAgentList& agentListOf(int catchment) {
    SectorAgentList* list = worldLookup().sectorAgentList(catchment);
    if (list == nullptr) {
        fail("Error: catchment[%d] has no agent list\n", catchment);
    }
    return *list;
}

// The map colour of an agent by its type; no value for a type without one.
struct AgentColour {
    // Three outcomes are told apart: no agent (both flags false), an agent whose type has no
    // colour (only `found` true), and an agent with a colour (both true).
    bool found = false;
    bool hasColour = false;
    int colour = 0;
};

AgentColour colourOf(const agent* a) {
    static const char* const typeNames[] = {"agentL", "agentF", "agentO"};
    AgentColour result;
    if (a == nullptr) return result;
    result.found = true;
    const int type = a->getAgentType();
    // Has to come before `typeNames` is indexed, which has entries for types 0 to 2 only.
    if (type < 0 || type > 2) return result;
    // Landowners, farm households and other-farms agents all hold plots.
    const auto* holder = dynamic_cast<const PlotHolder*>(a);
    if (holder == nullptr) fail("Error: 'b_liste' dynamic_cast to %s failed\n", typeNames[type]);
    result.colour = holder->getColorInMaps();
    result.hasColour = true;
    return result;
}
}  // namespace

void sector::createAgentsInSector() { createAgentsInSector(agentListOf(catchmentID)); }

void sector::createAgentsInSector(SectorAgentList& list) {
    list.createAgentL(catchmentID, sectorNumber);
    if (settings.landmMdl == 1) list.createAgentO(catchmentID, sectorNumber, landscape.getFarmIdOfAgentCell(1));
    const int first = placeholderEntries();
    // The register's placeholder entries are skipped but not counted as agents: with 2
    // placeholders and 3 agents the loop takes entries 2, 3 and 4.
    for (int i = first; i < numberOfAgents + first; ++i) {
        const int farmId = landscape.getFarmIdOfAgentCell(i);
        const int population = farmsteadValue(i, 5);
        const int cluster = farmsteadValue(i, 3);
        const int network = farmsteadValue(i, 4);
        const auto [row, col] = landscape.getCellOfAgent(i);
        list.createAgentF(catchmentID, sectorNumber, population, cluster, network, farmId, landscape.getCell(row, col));
    }
}

int sector::farmsteadValue(int entry, int content) const {
    const auto [row, col] = landscape.getCellOfAgent(entry);
    // A value of -1 means the map has none at the farmstead, and the run stops with the map and
    // cell named. The row and column are tested first because a negative one cannot address a
    // cell.
    if (row >= 0 && col >= 0 && static_cast<int>(landscape.getValueInCell(row, col, content)) == -1) {
        fail(
            "Error in <sector::createAgentsInSector>\nCannot find data for agentID[%d] in grid\n%s: the farmstead "
            "of farm %d in cell (column %d, row %d) of the farm map %s has no value (%s) on this map\n",
            entry, mapFileOf(content).c_str(), landscape.getFarmIdOfAgentCell(entry), toGlobalColumn(col),
            toGlobalRow(row), mapFileOf(0).c_str(), runSettings.getContentName(content).c_str());
    }
    return landscape.getValueOfAgentCell(entry, content);
}

void sector::initializeAgentsAfterCreation() { initializeAgentsAfterCreation(agentListOf(catchmentID)); }

void sector::initializeAgentsAfterCreation(SectorAgentList& list) {
    std::unique_ptr<SectorLinks> links = list.makeSectorLinks(*this);
    // The landscape gets a plain pointer, while `agentLinks` becomes the owner in the next line.
    // Moving the unique_ptr does not move the object, so the pointer stays valid. Links from an
    // earlier call are destroyed only after the landscape has been given the new ones.
    landscape.setSectorLinks(links.get());
    agentLinks = std::move(links);
    landscape.createParcelGroupsOfAgents();
    const bool nruModel = settings.cropgMdl == 1 || settings.cropgMdl == 3;
    // The two flags are never both true: a `cropgMdl` of 1 or 3 rules out the soil index whatever
    // `numUserDefined` is, and with other values one user-defined entry is enough.
    const bool soilIndex = !nruModel && settings.numUserDefined >= 1;
    list.linkAgentsOfSector(sectorNumber, agentLinks.get(), nruModel, soilIndex);
}

void sector::setMapColorsFromAgents() { setMapColorsFromAgents(agentListOf(catchmentID)); }

void sector::setMapColorsFromAgents(SectorAgentList& list) {
    // Remembers the result for each map id, including a failed search, so the list is searched
    // once per id and not once per cell.
    std::unordered_map<int, AgentColour> byMapId;
    int colour = 0;
    for (int r = 0; r < landscape.getRows(); ++r)
        for (int c = 0; c < landscape.getCols(); ++c) {
            if (!landscape.isCellInitialized(r, c)) continue;
            const int m = static_cast<int>(landscape.getValueInCell(r, c, 1));
            // A cell with -1 names no owner; it is passed over without a warning and keeps its
            // content 6.
            if (m == -1) continue;
            auto known = byMapId.find(m);
            if (known == byMapId.end())
                known = byMapId.emplace(m, colourOf(list.searchAgent(m, catchmentID, sectorNumber))).first;
            const AgentColour& owner = known->second;
            // The warning comes for each such cell, since only the search result is remembered.
            // The cell's content 6 is left as it was.
            if (!owner.found) {
                warn(
                    "Info: Cell without agent in sector[%d][%d]\nCould not find 'agent' with "
                    "agentMapID[%d]\n",
                    catchmentID, sectorNumber, m);
                continue;
            }
            // An owner without a colour leaves `colour` unchanged, so its cell takes the colour
            // last used in row order, or 0 if there was none.
            if (owner.hasColour) colour = owner.colour;
            landscape.setValueInCell(r, c, 6, -1, colour);
        }
}

void sector::printFarmsteadAndParcelMaps() const { printFarmsteadAndParcelMaps(agentListOf(catchmentID)); }

void sector::printFarmsteadAndParcelMaps(SectorAgentList& list) const {
    std::printf("Period[%d] - Soilmap - Farmsteads - Sector[%d][%d]\n", calendar.getCurrentModelPeriod(), catchmentID,
                sectorNumber);
    for (int r = 0; r < landscape.getRows(); ++r) {
        for (int c = 0; c < landscape.getCols(); ++c)
            if (landscape.isCellInitialized(r, c))
                std::printf("%s", landscape.getValueInCell(r, c, 0) == 0.0 ? "0 " : "1 ");
        std::printf("\n");
    }
    std::printf("Soilmap - Parcels - Sector[%d][%d]\n", catchmentID, sectorNumber);
    // Carried from cell to cell and across rows; it stays 0 until the first landowner or farm
    // household is met.
    int colour = 0;
    for (int r = 0; r < landscape.getRows(); ++r) {
        for (int c = 0; c < landscape.getCols(); ++c) {
            if (!landscape.isCellInitialized(r, c)) continue;
            const int id = static_cast<int>(landscape.getValueInCell(r, c, 1));
            // Here an id without an agent stops the run, whereas `setMapColorsFromAgents` only
            // warns, so `a` is not null when its type is read.
            const agent* a = list.searchAgent(id, catchmentID, sectorNumber);
            if (a == nullptr)
                fail("Error: Agent[%d] in sector[%d][%d] not member of list\n", id, catchmentID, sectorNumber);
            // Landowners and farm households; the other-farms agent keeps the
            // colour of the cell before.
            if (a->getAgentType() == 0 || a->getAgentType() == 1)
                colour = dynamic_cast<const PlotHolder&>(*a).getColorInMaps();
            std::printf("%d ", colour);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

void sector::deleteAgentsOfSector() { deleteAgentsOfSector(agentListOf(catchmentID)); }

// The sector number is enough, because the list was already chosen by catchment.
void sector::deleteAgentsOfSector(SectorAgentList& list) { list.deleteAgentsOfSector(sectorNumber); }
