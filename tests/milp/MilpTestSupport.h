// Shared set-up of the MILP template tests: a fresh output folder per test,
// the switches the MILP files depend on, and small file helpers.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "control/ErrorChannel.h"
#include "control/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "markets/LandMarketParameters.h"
#include "milp/SolverDriver.h"

namespace milptest {

inline std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
}

inline std::string dataFile(const std::string& name) {
    return std::string(TEVRA_TEST_DATA) + "/milp/" + name;
}

// Every switch that changes the layout of a MILP file, all off or all on.
inline void setMilpSwitches(bool on) {
    SettingsHandler& s = settings();
    s.setSpeclMdl(on ? 5 : 0);
    s.setPermcMdl(on ? 1 : 0);
    s.setCropgMdl(on ? 1 : 0);
    s.setTypen(2);
    s.setNumberNru(2);
    s.setWithIrrigation(on ? 1 : 0);
    s.setConsMdl(on ? 1 : 0);
    s.setYieldMdl(on ? 1 : 0);
    s.setProducerOrganization(on ? 1 : 0);
    s.setNumUserDefinedLandscapeParameters(on ? 1 : 0);
    s.setLandmMdl(on ? 2 : 0);
    setAssetsWithLand(on ? 1 : 0);
}

class MilpTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tevra_milp_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "out" / "test");
        settings().setOUTDIR(dir.string());
        settings().setSimulationName("s1");
        errorLogFirstWrite = 1;
        cropHandler.setCropSoil(std::make_unique<CropSoil>(2));
        cropGrowthHandler = &cropHandler;
        setMilpSwitches(false);
        // Settings the tests change, back to their defaults.
        for (int flag : {1, 34, 37, 82, 98}) settings().unsetTestFlag(flag);
        settings().setExportNonZeroOnly(false);
        settings().setSaveAllMilps(false);
        settings().setRoundingDigits(5);
        setDefaultSolver(2);
    }
    void TearDown() override {
        cropGrowthHandler = nullptr;
        std::filesystem::remove_all(dir);
    }
    std::string errorLog() const { return readText((dir / "s1.err").string()); }
    std::string testDir() const { return (dir / "out" / "test").string(); }

    std::filesystem::path dir;
    CropGrowthHandler cropHandler;
};

}  // namespace milptest
