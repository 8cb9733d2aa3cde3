// The other-farms agent of a sector: the farms outside the modelled farm
// households, planning with its own MILP.
#pragma once
#include <cstdio>

#include "region/agent.h"

class agentO : public agent {
public:
    agentO(int AgentID, int catchment, int sector, int mapId, int unused);

    int getFarmsteadID() const override { return mapId; }
    int getMapId() const { return mapId; }
    int getMapColor() const { return mapColor; }

    // Crop mixes and parcels on the maps.
    void clearCropMixesAndParcels() {}
    void allocateCropMix() {}
    void assignCropsToParcels() {}
    void addIrrigationOfParcelsToSectors(int /*content*/) {}
    // Its production solution by activity (nothing yet).
    void printProductionSolutionByActivity(std::FILE* /*file*/) const {}

private:
    int mapId;
    int mapColor = 1;
};
