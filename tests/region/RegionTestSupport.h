// Shared fixture of the region tests: a fresh run-wide state, a scenario
// folder with its basic-data file (the counts and switches the tests vary),
// a private output folder, and fatal errors as FatalError exceptions.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace regiontest {

using testsupport::fatalMessageOf;
using testsupport::readFile;
using testsupport::writeFile;

// Values of the basic-data file that the tests vary; the rest is fixed.
struct BasicData {
    int catchments = 1;
    int networks = 1;
    int segments = 0;
    int populations = 1;
    int clusters = 1;
    int producerOrganizations = 0;
    int markets = 0;
    int cropg = 0;
    int livst = 0;
    int landm = 0;
    int inputLt2 = 0;
    int subvr = 0;
    int policy = 0;
    int irrigation = 0;
    int typen = 2;
    int nru = 3;
    int typeNruAssign = 0;
    int kumm = 0;
    double distCosts = 0.1;
    int maxinvest = 10;
    double minumfang = 1.0;
    double reserve = 0.0;  // reserve factor of the minimum consumption
    int symAnzahl = 1;
    double waehrung = 1.0;
    std::vector<int> savedMilps;  // farmsteads whose MILPs are saved (the dynamics block with DBG_INFOS 1)
    std::vector<int> blacklist;   // with a list, the basic data carries both lists (-b)
    std::vector<int> whitelist;
    bool lists = false;

    std::string text() const;
};

class RegionFixture : public testsupport::TempDirTest {
protected:
    RegionFixture() : TempDirTest("tevra_reg") {}
    void SetUp() override;

    // Writes the basic-data file and reads it into the run's settings.
    void useBasicData(const BasicData& data);
    std::filesystem::path datDir() const { return dir / "in" / "input" / "dat"; }
    std::filesystem::path gisDir() const { return dir / "in" / "input" / "gis"; }
    // A file of the scenario's input-data folder, named after the stub "s1".
    void writeData(const std::string& name, const std::string& text) const;
    // The sector map of every catchment below n.
    void writeSectorMaps(int n) const;
    // The irrigation inputs that the region file does not give: a static
    // inflow table of the given number of inflows (ids 0, 1, ...), and for
    // every catchment below n one irrigation method. Routing matrices are
    // left out (no water is routed between sectors).
    void writeIrrigationInputs(int n, int numInflows) const;
    // The text of the run's error log (empty when none was written).
    std::string errorLog() const;
};

}  // namespace regiontest
