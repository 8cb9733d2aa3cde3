// Shared set-up of the MILP tests: a fresh run-wide state and output folder
// per test, the switches the MILP files depend on, and the farm-plan
// template of tests/data/milp/farmPlan*.milp with a household's arrays for
// the solve tests of both engines.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "milp/MilpSolve.h"
#include "milp/MilpSwitches.h"
#include "milp/SolverDriver.h"
#include "milp/TspcCropActivities.h"
#include "milp/mpPrbl.h"
#include "utilities/MatrixDouble.h"
#include "utilities/TimeHandler.h"

namespace milptest {

using testsupport::readFile;
using testsupport::writeFile;

inline std::string dataFile(const std::string& name) { return testsupport::dataPath("milp/" + name); }

using ::setMilpSwitches;

// MILP template files: fresh settings (no flags, default rounding, Cbc as
// default solver), all switches off, a crop handler with two soil types.
class MilpTest : public testsupport::TempDirTest {
protected:
    MilpTest() : TempDirTest("tevra_milp") {}
    void SetUp() override {
        std::filesystem::create_directories(dir / "out" / "test");
        settings().setOUTDIR(dir.string());
        settings().setSimulationName("s1");
        setTspcCropActivityCount(2);
        setMilpSwitches(false);
    }
    void TearDown() override { setTspcCropActivityCount(-1); }
    std::string errorLog() const { return readFile(dir / "s1.err"); }
    std::string testDir() const { return (dir / "out" / "test").string(); }
};

// ---------------------------------------------------------------------------
// The farm plan of tests/data/milp/farmPlan.milp: 4 columns, 3 rows; its
// integer optimum and the agent that solves it.
constexpr double kFarmOptimum = 91900.0 / 11.0;
constexpr int kAgent = 4;
constexpr int kCatchment = 0;
constexpr int kFarmstead = 12;

// A farm household's arrays for the farm-plan template; the forced solution
// holds one entry (row, column, value) per line.
struct FarmArrays {
    explicit FarmArrays(std::initializer_list<std::array<double, 3>> forced)
        : forcedSolution(static_cast<int>(forced.size()), 3) {
        int r = 0;
        for (const auto& entry : forced) {
            for (int c = 0; c < 3; ++c) forcedSolution.setValue(r, c, entry[static_cast<std::size_t>(c)]);
            ++r;
        }
    }
    std::vector<double> umf = std::vector<double>(4, -9);
    std::vector<double> zrow{400, 1500, -1000, -12};
    std::vector<double> varsLHS = std::vector<double>(3, -9);
    std::vector<double> shadowPrices = std::vector<double>(3, -9);
    std::vector<double> varsRHS{10, 100, 8000};
    MatrixDouble forcedSolution;
    MilpSolutionRecord record{umf.data(), zrow.data()};
};

// The result files of a saved MILP (stem + .pri, .obj, .dua): the target
// value heads the priorities (five lines), the objective coefficients begin
// with objStart (one line per column), one dual per row.
inline void expectSavedResultFiles(const std::string& stem, double objective, const std::string& objStart) {
    const std::string pri = readFile(stem + ".pri");
    char head[64];
    std::snprintf(head, sizeof head, "Target value: \t%f\n", objective);
    EXPECT_EQ(pri.rfind(head, 0), 0u) << pri;
    EXPECT_EQ(std::count(pri.begin(), pri.end(), '\n'), 5);
    const std::string obj = readFile(stem + ".obj");
    EXPECT_EQ(obj.rfind(objStart, 0), 0u) << obj;
    EXPECT_EQ(std::count(obj.begin(), obj.end(), '\n'), 4);
    const std::string dua = readFile(stem + ".dua");
    EXPECT_EQ(std::count(dua.begin(), dua.end(), '\n'), 3);
}

// Solving the farm plan: output folder with a test folder, scenario "farm".
class FarmSolveTest : public testsupport::TempDirTest {
protected:
    FarmSolveTest(const std::string& prefix, bool enter) : TempDirTest(prefix, enter) {}
    void SetUp() override {
        std::filesystem::create_directories(dir / "out" / "test");
        settings().setOUTDIR(dir.string());
        settings().setSimulationName("farm");
    }

    // Reads the MILP file and resets the working copy.
    static std::unique_ptr<mpPrbl> readFarm(const std::string& file) {
        auto t = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 3, 0);
        t->LP_readInputFromFile(dataFile(file), 3);
        t->resetToOrigMatrix();
        return t;
    }
    // Prepares and loads the template into the default solver.
    static void prepareAndLoad(mpPrbl& t, const std::string& name = "Production7") {
        t.copyModelWithDefaultSolver(kAgent, kCatchment, kFarmstead, name);
        t.loadModelWithDefaultSolver(kAgent, kCatchment, kFarmstead, true, false, false);
    }
    static double solveFarm(mpPrbl& t, FarmArrays& a, int* status, bool readSolution, bool readDuals,
                            bool allowForced) {
        return t.solveWithDefaultSolver(kAgent, kCatchment, kFarmstead, readSolution, readDuals, status, &a.record,
                                        a.varsLHS.data(), a.shadowPrices.data(), a.varsRHS.data(), &a.forcedSolution,
                                        allowForced);
    }
    std::filesystem::path testFolderFile(const std::string& name) const { return dir / "out" / "test" / name; }
    std::string errorLog() const { return readFile(dir / "farm.err"); }
};

}  // namespace milptest
