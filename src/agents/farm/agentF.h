// The farm household agent. So far it holds its identity (population,
// cluster, network, segment, farmstead) and the operations the agent lists
// forward to it; its decision model, state and accounts grow here.
#pragma once
#include <cstdio>
#include <memory>

#include "households/hh_list.h"
#include "region/agent.h"

class tevraPlotCell;

// What a farm household reports about one object it owns: its farmstead
// number (-1 when no owner was found), the row activity of the object's MILP
// row, shadow price times row activity, and the value added.
struct ObjectShadowValue {
    int fstID = -1;
    double rowActivity = 0.0;
    double shadowValue = 0.0;
    double valueAdded = 0.0;
};

class agentF : public agent {
public:
    agentF(int AgentID, int catchment, int sector, int population, int cluster, int network, int FstID,
           int segment, int unused, tevraPlotCell* farmsteadCell);

    int getFarmsteadID() const override { return FstID; }
    int getNetworkID() const { return networkID; }
    int getPopulationID() const { return populationID; }
    int getClusterID() const { return clusterID; }
    int getSegmentID() const { return segmentID; }
    int getFstID() const { return FstID; }
    int getColorInMaps() const { return colorInMaps; }
    tevraPlotCell* getFarmsteadCell() const { return farmsteadCell; }
    int getNumberOfPlots() const { return numberOfPlots; }
    void setNumberOfPlots(int n) { numberOfPlots = n; }
    // Plots of a soil type, and the expected net inflow of an irrigation
    // month (0 until the household holds land and water).
    int getNumberOfPlotsOfType(int /*type*/) const { return 0; }
    double getNetInflow(int /*month*/) const { return 0.0; }
    void setSegmentID(int id) { segmentID = id; }

    // The household's members, drawn from its survey cluster.
    hh_list& getHouseholdMembers() { return *hhMembers; }
    const hh_list& getHouseholdMembers() const { return *hhMembers; }
    void setNumberOfHHmembersAssigned(int n) { numberOfHHmembersAssigned = n; }
    int getNumberOfHHmembersAssigned() const { return numberOfHHmembersAssigned; }
    // One row per household member.
    void writeHouseholdMembers(std::FILE* out) const { hhMembers->writeListOfHHmembersToStream(out); }

    // The household's asset registry (empty so far).
    int getNumberOfAssets() const override { return 0; }
    int getAssetObjectID(int i) const override;
    int getAssetAge(int i) const override;
    virtual ObjectShadowValue getShadowValueOfObject(int objectCode) const;

    // Screen listings.
    void printWaterRights() const {}
    void printPlotList() const {}
    void printPlotsBySoilType() const {}
    void printWaterRightsOfPlots() const {}
    void printIrrigationData() const {}

    // Crop mixes and parcels on the maps.
    void clearCropMixesAndParcels() {}
    void makeCropMixFromProductionSolution() {}
    void assignCropActivitiesToParcels() {}
    void addIrrigationOfParcelsToSectors(int /*content*/) {}
    void assignToCropMixClassTemp_ByContentType(int /*content*/, int /*month*/) {}
    void transferCropMixToParcels(int /*content*/, int /*month*/) {}
    void transferCropMixToParcelsB(int /*a*/, int /*b*/) {}
    void transferCropMixToParcelsC(int /*a*/) {}
    void processReceivedDataInCropMixes(int /*a*/) {}
    void setCropMixFlags(unsigned char /*flag*/) {}

private:
    int populationID;
    int clusterID;
    int networkID;
    int FstID;
    int segmentID;
    int colorInMaps = 1;
    tevraPlotCell* farmsteadCell;
    int numberOfPlots = 0;
    int numberOfHHmembersAssigned = 0;
    std::unique_ptr<hh_list> hhMembers;
};
