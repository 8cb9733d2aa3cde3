// An innovation network: investment objects, segments and the yearly
// diffusion of innovations.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

class s_liste {
public:
    s_liste() = default;
    explicit s_liste(int network) : networkID(network) {}

    // Reads the network's investment objects; a file that cannot be opened
    // stops the run.
    void readInputFromFile(const std::string& fileName);
    // Creates a segment and reads its file.
    void addSegment(const std::string& fileName);
    void readPerennialBonus(const std::string& fileName);
    void initInnovations() {}
    void initExitStatistics() {}
    // The id of the network's last segment (-1 without segments).
    int getLastSegmentId() const { return numSegments - 1; }
    void countPlanningError(int /*segment*/) {}
    // One vector of object codes per innovation; null when the network has none.
    const std::vector<std::vector<int>>* getObjectIdsPerInnovation() const { return nullptr; }
    int getIndexOfInvestmentObject(int objectID) const;

    void updateAccessibilityOfInnovations();
    void writeInnovationTable(FILE* file) const;
    void writeSegmentTable(FILE* file) const;
    void writeNetworkStatistics(FILE* file) const;
    void writeExitStatistics(FILE* file) const;
    int getPerennialBonusAge() const { return perennialBonusAge; }
    int getPerennialBonusDuration() const { return perennialBonusDuration; }

private:
    int networkID = 0;
    int numSegments = 0;
    int perennialBonusAge = 0;
    int perennialBonusDuration = 0;
};
