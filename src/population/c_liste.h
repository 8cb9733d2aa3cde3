// A population of farm households and its survey clusters.
#pragma once
#include <memory>
#include <string>
#include <vector>

// A survey cluster from which farm households are generated.
class cluster {
public:
    explicit cluster(int id) : clusterID(id) {}
    int getClusterID() const { return clusterID; }
    void countGeneratedAgent() { ++numberAgentsGenerated; }
    int getNumberAgentsGenerated() const { return numberAgentsGenerated; }
    // Reads the cluster's actual per-farm data (nothing yet).
    void readAssetsFromFile() {}

private:
    int clusterID;
    int numberAgentsGenerated = 0;
};

class c_liste {
public:
    explicit c_liste(int population) : populationID(population) {}

    // Reads the population; a file that cannot be opened stops the run.
    void readInputFromFile(const std::string& fileName);
    // Creates a survey cluster from the file and appends it.
    void addCCluster(const std::string& fileName);
    void printClusterList() const;
    // The cluster with that ID, or none.
    cluster* getCluster(int id) const;
    void writeClusterLotteries() const {}
    // The fix cost of a cluster for a farm size and a second size value;
    // an unknown cluster stops the run. No cost data are read yet: 0.
    double getFixCostOfCluster(int clusterId, double size, double area) const;

private:
    int populationID;
    std::vector<std::unique_ptr<cluster>> clusters;
};
