#include "agents/other/agentL.h"

agentL::agentL(int AgentID, int catchment, int sector) : agent(AgentID, catchment, sector) { type = 0; }
