#include "population/cluster.h"

#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

cluster::cluster(int popIdIn, int cluIdIn, std::string fileNameIn)
    : popId(popIdIn), cluId(cluIdIn), fileName(std::move(fileNameIn)) {}

// The chain is released one cluster at a time so that a long chain does not
// recurse through the destructors.
cluster::~cluster() {
    std::unique_ptr<cluster> rest = std::move(next);
    while (rest) rest = rest->takeNext();
}

void cluster::readInputFromFile() {
    setNumVarsRead(0);
    if (getTestFlag(1)) std::printf(" Test1  --> :  Reading cluster from file: %s\n", fileName.c_str());
    FileHandle in = openOrExit(fileName, "r");
    checkScanResult(std::fscanf(in.get(), "%d", &numberAgentsInCluster), "numberAgentsInCluster");
}

double cluster::getFixCost(double sizeMeasure, double area) const {
    if (fixCosts.rows() < 1) return 0.0;
    int row = 0;
    for (int r = fixCosts.rows() - 1; r >= 1; --r) {
        if (fixCosts.getValue(r, 0) < sizeMeasure) {
            row = r;
            break;
        }
    }
    const double cost = fixCosts.getValue(row, 1) + fixCosts.getValue(row, 2) * area;
    const double step = 1.0 / getWaehrung();
    return (cost > -step && cost < step) ? 0.0 : cost;
}

void cluster::clearLottery() { assetLottery.clear(); }

void cluster::printLottery() const {
    std::printf("Cluster[%d] - Lotto:\n", cluId);
    for (int r = 0; r < assetLottery.rows(); ++r) {
        for (int c = 0; c < assetLottery.cols(); ++c) std::printf("%f ", assetLottery.getValue(r, c));
        std::printf("\n");
    }
    std::printf("\n");
}

namespace {
FileHandle openForWriting(const std::string& path) {
    FileHandle out(std::fopen(path.c_str(), "w"));
    if (!out) {
        setErrorMessage("Error when writing %s\n", path.c_str());
        exitWithError();
    }
    return out;
}
}  // namespace

void cluster::writeLottery(const std::string& path) const {
    FileHandle out = openForWriting(path);
    assetLottery.write(out.get());
}

void cluster::writeAssetAssignments(const std::string& path) const {
    FileHandle out = openForWriting(path);
    std::fprintf(out.get(), "File containing asset assignments in cluster[%d][%d]\n", popId, cluId);
    distrib.write(out.get());
}
