// Parameters of the 2003 reform of the EU common agricultural policy that
// farm households need for their entitlements, and the reference amounts the
// households register.
#pragma once
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "agents/farm/FarmServices.h"

class SettingsHandler;

class Eucap2003Info {
public:
    // The farm households' MILP templates and the networks check the file's
    // columns and object IDs.
    Eucap2003Info(FarmServices shared, const SettingsHandler& runSettings)
        : shared(std::move(shared)), runSettings(runSettings) {}

    void readFromFile(const std::string& fileName);
    void addReferenceAmount(int key, double amount);
    // Sum / count of the key; 0.0 for an unknown key.
    double getAverageReferenceAmount(int key) const;

    int year = 0;
    double basevalArable = 0.0;
    double basevalGrassland = 0.0;
    double shareSetaside = 0.0;
    double maxAreaNoSetaside = 0.0;
    int lpColArable = 0;
    int lpColGrassland = 0;
    int lpColTopup = 0;
    int objIdSetaside = 0;
    std::vector<std::pair<double, int>> arableEntitlements;     // (value, object ID) in file order
    std::vector<std::pair<double, int>> grasslandEntitlements;  // (value, object ID) in file order
    std::map<int, std::pair<int, double>> referenceAmounts;     // key -> (count, sum)

private:
    void readEntitlements(std::FILE* file, const std::string& fileName, const char* countLabel, const char* kind,
                          std::vector<std::pair<double, int>>& target);

    FarmServices shared;
    const SettingsHandler& runSettings;
};
