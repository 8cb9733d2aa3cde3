// An innovation network: investment objects, segments and the yearly
// diffusion of innovations.
#pragma once
#include <cstdio>

class s_liste {
public:
    s_liste();

    void updateAccessibilityOfInnovations();
    void writeInnovationTable(FILE* file) const;
    void writeSegmentTable(FILE* file) const;
    void writeNetworkStatistics(FILE* file) const;
    void writeExitStatistics(FILE* file) const;
    int getPerennialBonusAge() const { return perennialBonusAge; }
    int getPerennialBonusDuration() const { return perennialBonusDuration; }

private:
    int perennialBonusAge = 0;
    int perennialBonusDuration = 0;
};
