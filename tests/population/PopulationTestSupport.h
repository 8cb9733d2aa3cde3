// Shared set-up of the population, network and household tests: a fresh
// run-wide state with the output directory (and its out/test folder) in a
// private temporary directory, fatal errors as exceptions, and the setups of
// the two population fixtures.
#pragma once
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "population/c_liste.h"

namespace poptest {

// The basic demography model: one labour span, one food nutrient.
inline PopulationSetup basicSetup() {
    PopulationSetup s;
    s.numLabourSpans = [] { return 1; };
    s.numNutrients = [] { return 1; };
    return s;
}

// The full demography model with user-defined characteristics and special
// model 5: two labour spans, one food nutrient.
inline PopulationSetup fullSetup() {
    PopulationSetup s;
    s.fullDemography = true;
    s.userDefinedCharacteristics = true;
    s.speclMdl = 5;
    s.numLabourSpans = [] { return 2; };
    s.numNutrients = [] { return 1; };
    return s;
}

inline std::string fixture(const std::string& name) { return testsupport::dataPath("population/" + name); }

class PopulationTestBase : public testsupport::TempDirTest {
protected:
    PopulationTestBase() : TempDirTest("tevra_pop") {}
    void SetUp() override {
        settings().setOUTDIR(dir.string());
        settings().setINDIR(dir.string());
        settings().setSimulationName("pt");
        std::filesystem::create_directories(dir / "out" / "test");
        std::filesystem::create_directories(dir / "input" / "dat");
    }

    std::string write(const std::string& name, const std::string& text) const {
        const std::string path = (dir / name).string();
        testsupport::writeFile(path, text);
        return path;
    }
    std::string errorLog() const { return testsupport::readFile(dir / "pt.err"); }
};

}  // namespace poptest
