#include "agents/other/agentO.h"

agentO::agentO(int AgentID, int catchment, int sector, int id, int /*unused*/)
    : agent(AgentID, catchment, sector), mapId(id) {
    type = 2;
}
