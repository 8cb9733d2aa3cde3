// The working tables of one farm household's asset generation from its
// survey cluster, shared by the general rules and those of special model 1.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "base/ErrorChannel.h"
#include "population/cluster.h"

// The working tables of one household's asset generation.
struct ccluster::AssetWork {
    // Per soil type: initial and remaining hectares.
    std::vector<double> initialByType;
    std::vector<double> remainingByType;
    double initialTotal = 0.0;
    double remainingTotal = 0.0;
    // Units to be blocked on the plots of each soil type.
    std::vector<double> blockedAreaByType;
    // Per irrigation month: expected supply left, demand of one unit.
    std::vector<double> wSupply;
    std::vector<double> wDemand;
    // The log file of test flag 68 (null otherwise).
    std::FILE* log = nullptr;
    // Special model 1.
    double irrigationTechnologyIndicator = 0.0;
    int machineryT2Count = 0;
    int basicImplementsCount = 0;
    double hiringMachineryT2Bound = 0.0;
    double peakLaborBound = 0.0;

    // Land of a soil type is taken from the type and from the total.
    void useLand(int soil, double hectares) {
        remainingTotal -= hectares;
        remainingByType.at(static_cast<std::size_t>(soil)) -= hectares;
    }
};

// A soil type that indexes the per-type tables (of `soilTypes` types); objects
// that need land of a type but name none (-1) or an unknown one stop the run,
// naming the network file that gives the object's soil type.
inline void checkSoilIndex(int soil, int soilTypes, int objectID, int fstID, const std::string& networkFile) {
    if (soil < 0 || soil >= soilTypes)
        fail(
            "Error for agent[%d]: object[%d] needs land of a soil type but has soil type[%d]\nCheck network file\n%s: "
            "object %d has soil type %d; the soil types are 0 to %d\n",
            fstID, objectID, soil, networkFile.c_str(), objectID, soil, soilTypes - 1);
}
