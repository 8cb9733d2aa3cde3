// The sector's agents: their creation through the catchment's agent list
// from the farmstead register, their second set-up step, the colouring of the
// cells by their owners and their removal.
#include <unordered_map>

#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "agents/other/agentO.h"
#include "base/ErrorChannel.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "water/sector.h"

namespace {
b_liste& agentListOf(int catchment) {
    const auto index = static_cast<std::size_t>(catchment);
    b_liste* list = index < globalPointers.betriebe.size() ? globalPointers.betriebe[index].get() : nullptr;
    if (list == nullptr) {
        setErrorMessage("Error: catchment[%d] has no agent list\n", catchment);
        exitWithError();
    }
    return *list;
}

[[noreturn]] void castFailed(const char* type) {
    setErrorMessage("Error: 'b_liste' dynamic_cast to %s failed\n", type);
    exitWithError();
}

// The map colour of an agent by its type; no value for a type without one.
struct AgentColour {
    bool found = false;
    bool hasColour = false;
    int colour = 0;
};

AgentColour colourOf(const agent* a) {
    AgentColour result;
    if (a == nullptr) return result;
    result.found = true;
    switch (a->getAgentType()) {
        case 0: {
            const auto* landowner = dynamic_cast<const agentL*>(a);
            if (landowner == nullptr) castFailed("agentL");
            result.colour = landowner->getMapColor();
            break;
        }
        case 1: {
            const auto* household = dynamic_cast<const agentF*>(a);
            if (household == nullptr) castFailed("agentF");
            result.colour = household->getColorInMaps();
            break;
        }
        case 2: {
            const auto* other = dynamic_cast<const agentO*>(a);
            if (other == nullptr) castFailed("agentO");
            result.colour = other->getMapColor();
            break;
        }
        default: return result;
    }
    result.hasColour = true;
    return result;
}
}  // namespace

void sector::createAgentsInSector() { createAgentsInSector(agentListOf(catchmentID)); }

void sector::createAgentsInSector(b_liste& list) {
    list.createAgentL(catchmentID, sectorNumber);
    if (settings.landmMdl == 1) list.createAgentO(catchmentID, sectorNumber, landscape.getFarmIdOfAgentCell(1));
    const int first = placeholderEntries();
    for (int i = first; i < numberOfAgents + first; ++i) {
        const int farmId = landscape.getFarmIdOfAgentCell(i);
        const int population = landscape.getValueOfAgentCell(i, 5);
        const int cluster = landscape.getValueOfAgentCell(i, 3);
        const int network = landscape.getValueOfAgentCell(i, 4);
        const auto [row, col] = landscape.getCellOfAgent(i);
        list.createAgentF(catchmentID, sectorNumber, population, cluster, network, farmId,
                          landscape.getCell(row, col));
    }
}

void sector::initializeAgentsAfterCreation() { initializeAgentsAfterCreation(agentListOf(catchmentID)); }

void sector::initializeAgentsAfterCreation(b_liste& list) {
    // The parcel groups of all agents and the parcel lists' natural resource
    // units or soil-type index are built here once the landscape has parcel
    // groups and parcel lists; until then the walk checks the agents' classes.
    if (list.getFirstAgentInSector(sectorNumber) == nullptr) return;
    for (agent* a = list.getNextAgentInSector(sectorNumber); a != nullptr; a = list.getNextAgentInSector(sectorNumber)) {
        if (a->getAgentType() == 2 && dynamic_cast<agentO*>(a) == nullptr) castFailed("agentO");
        if (a->getAgentType() == 1 && dynamic_cast<agentF*>(a) == nullptr) castFailed("agentF");
    }
}

void sector::setMapColorsFromAgents() { setMapColorsFromAgents(agentListOf(catchmentID)); }

void sector::setMapColorsFromAgents(b_liste& list) {
    std::unordered_map<int, AgentColour> byMapId;
    int colour = 0;
    for (int r = 0; r < landscape.getRows(); ++r)
        for (int c = 0; c < landscape.getCols(); ++c) {
            if (!landscape.isCellInitialized(r, c)) continue;
            const int m = static_cast<int>(landscape.getValueInCell(r, c, 1));
            if (m == -1) continue;
            auto known = byMapId.find(m);
            if (known == byMapId.end())
                known = byMapId.emplace(m, colourOf(list.searchAgent(m, catchmentID, sectorNumber))).first;
            const AgentColour& owner = known->second;
            if (!owner.found) {
                setErrorMessage("Info: Cell without agent in sector[%d][%d]\nCould not find 'agent' with "
                                "agentMapID[%d]\n",
                                catchmentID, sectorNumber, m);
                logMessage();
                continue;
            }
            if (owner.hasColour) colour = owner.colour;
            landscape.setValueInCell(r, c, 6, -1, colour);
        }
}

void sector::deleteAgentsOfSector() { deleteAgentsOfSector(agentListOf(catchmentID)); }

void sector::deleteAgentsOfSector(b_liste& list) { list.deleteAgentsOfSector(sectorNumber); }
