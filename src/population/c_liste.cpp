#include "population/c_liste.h"

#include <cstdio>

#include "base/ErrorChannel.h"
#include "utilities/FileHelpers.h"

void c_liste::readInputFromFile(const std::string& fileName) { openOrExit(fileName, "r"); }

void c_liste::addCCluster(const std::string& fileName) {
    openOrExit(fileName, "r");
    clusters.push_back(std::make_unique<cluster>(static_cast<int>(clusters.size())));
}

void c_liste::printClusterList() const {
    std::printf("List containing %d clusters:\n", static_cast<int>(clusters.size()));
    std::printf("End of list\n");
}

cluster* c_liste::getCluster(int id) const {
    for (const auto& c : clusters)
        if (c->getClusterID() == id) return c.get();
    return nullptr;
}

double c_liste::getFixCostOfCluster(int clusterId, double, double) const {
    if (getCluster(clusterId) == nullptr) {
        setErrorMessage("Error: cluster[%d] not found in population[%d]\n", clusterId, populationID);
        exitWithError();
    }
    return 0.0;
}
