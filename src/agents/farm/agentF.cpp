#include "agents/farm/agentF.h"

#include "base/ErrorChannel.h"

agentF::agentF(int AgentID, int catchment, int sector, int population, int cluster, int network, int fstID,
               int segment, int /*unused*/, tevraPlotCell* cell)
    : agent(AgentID, catchment, sector),
      populationID(population),
      clusterID(cluster),
      networkID(network),
      FstID(fstID),
      segmentID(segment),
      farmsteadCell(cell),
      hhMembers(std::make_unique<hh_list>(fstID, HouseholdSetup::fromSettings())) {
    type = 1;
}

namespace {
[[noreturn]] void noSuchAsset(int fst, int i) {
    setErrorMessage("Error: agent[%d] has no asset entry[%d]\n", fst, i);
    exitWithError();
}
}  // namespace

int agentF::getAssetObjectID(int i) const { noSuchAsset(FstID, i); }
int agentF::getAssetAge(int i) const { noSuchAsset(FstID, i); }

ObjectShadowValue agentF::getShadowValueOfObject(int /*objectCode*/) const {
    ObjectShadowValue record;
    record.fstID = FstID;
    return record;
}
