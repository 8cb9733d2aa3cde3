// A survey cluster of a population: the group of similar farm households
// from which the population's farm households are generated. This first form
// holds what the population's cluster chain needs: identity, chain link, the
// number of households the cluster stands for, its lottery and record of
// generated households, and the farm fix costs.
#pragma once
#include <memory>
#include <string>

#include "utilities/MatrixDouble.h"

class cluster {
public:
    cluster(int popId, int cluId, std::string fileName);
    virtual ~cluster();
    cluster(const cluster&) = delete;
    cluster& operator=(const cluster&) = delete;

    // The next cluster of the population's chain (owned by this one).
    cluster* getNext() const { return next.get(); }
    void setNext(std::unique_ptr<cluster> c) { next = std::move(c); }
    std::unique_ptr<cluster> takeNext() { return std::move(next); }

    // Reads the cluster file; this first form reads the number of households.
    void readInputFromFile();
    int getClusterId() const { return cluId; }
    int getPopulationId() const { return popId; }
    const std::string& getFileName() const { return fileName; }
    int getNumberAgentsInCluster() const { return numberAgentsInCluster; }
    int getNumberAgentsGenerated() const { return numberAgentsGenerated; }
    // Counts one more farm household generated from the cluster.
    void countGeneratedAgent() { ++numberAgentsGenerated; }
    // Reads the cluster's actual per-farm data; this first form reads none.
    void readAssetsFromFile() {}
    // Fixed farm costs for a size measure and an area: column 1 + column 2 x
    // area of the size class; 0 without classes.
    double getFixCost(double sizeMeasure, double area) const;

    void clearLottery();
    void printLottery() const;
    void writeLottery(const std::string& path) const;
    void writeAssetAssignments(const std::string& path) const;

protected:
    int popId;
    int cluId;
    int numberAgentsInCluster = -1;
    int numberAgentsGenerated = 0;
    MatrixDouble assetLottery;
    MatrixDouble fixCosts;
    MatrixDouble distrib;
    std::string fileName;
    std::unique_ptr<cluster> next;
};

// The cluster that generates farm households; every cluster the region
// creates is one.
class ccluster : public cluster {
public:
    using cluster::cluster;
};
