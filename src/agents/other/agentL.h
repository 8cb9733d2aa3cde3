// The landowner of a sector: holds the plots and water rights that no farm
// household owns.
#pragma once
#include "region/agent.h"

class agentL : public agent {
public:
    agentL(int AgentID, int catchment, int sector);

    int getFarmsteadID() const override { return 0; }
    int getMapColor() const { return mapColor; }
    void printWaterRights() const {}

private:
    int mapColor = 0;
};
