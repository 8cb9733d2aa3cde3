#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "MilpTestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/MilpSolve.h"
#include "milp/SolverDriver.h"
#include "milp/SymphonyEngine.h"
#include "milp/SymphonyOptionsFile.h"
#include "milp/mpPrbl.h"

using milptest::dataFile;
using milptest::kAgent;
using milptest::kCatchment;
using milptest::kFarmOptimum;
using milptest::kFarmstead;
using milptest::readFile;

namespace {

// 6 ha wheat on the land row.
struct AgentArrays : milptest::FarmArrays {
    AgentArrays() : FarmArrays({{0, 0, 6}}) {}
};

// Solves with SYMPHONY, which writes its own problem files into the working
// directory: the test folder is entered.
class SymphonySolveTest : public milptest::FarmSolveTest {
protected:
    SymphonySolveTest() : FarmSolveTest("tevra_symsolve", true) {}
    void SetUp() override {
        FarmSolveTest::SetUp();
        mpPrbl::setDefaultSolver(1);
    }

    // Reads the MILP file and loads it into SYMPHONY as "Production7".
    static std::unique_ptr<mpPrbl> loadFarm(const char* file) {
        auto t = readFarm(file);
        prepareAndLoad(*t);
        return t;
    }
    static double solve(mpPrbl& t, AgentArrays& a, int* status, int readDuals = 0) {
        return solveFarm(t, a, status, 1, readDuals, 1);
    }
    std::filesystem::path testFile(const std::string& name) const { return testFolderFile(name); }
};

}  // namespace

TEST_F(SymphonySolveTest, FarmPlanSolvesWithSymphonyAndReadsBack) {
    auto t = loadFarm("farmPlan.milp");
    AgentArrays a;
    int status = 0;
    ::testing::internal::CaptureStdout();
    const double objective = solve(*t, a, &status, 1);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NEAR(objective, kFarmOptimum, 1e-6);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find(" 00-00000\tSolving  started   "), std::string::npos) << out;
    EXPECT_NE(out.find("          \tSymphony solution for agent 12: 8354.545455\n"),
              std::string::npos)
        << out;
    const double expectedCols[] = {45.0 / 11, 65.0 / 11, 1, 1050.0 / 11};
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.umf[c], expectedCols[c], 1e-6) << c;
    const double expectedRows[] = {10, 100, 8000};
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(a.varsLHS[r], expectedRows[r], 1e-6) << r;
    // Duals were asked for; this SYMPHONY build reports zero row prices.
    EXPECT_EQ(a.shadowPrices, std::vector<double>(3, 0.0));
    EXPECT_EQ(t->getUsedSolver(), 1);
    EXPECT_EQ(mpPrbl::numberOfLpsSolved, 1);
    EXPECT_EQ(mpPrbl::numberOfForcedSolutions, 0);
    EXPECT_FALSE(std::filesystem::exists(testFile("farm_0_12Production7MIP0_FailedSymphony.mps")));

    EXPECT_NEAR(t->getObjValue(), kFarmOptimum, 1e-6);
    t->releaseSolverModel();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(t->getObjValue(), 0.0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error in <AgentMipProblem::getObjValue>:No model loaded and solved\n");

    // The template serves the next agent from the released interface.
    prepareAndLoad(*t, "Production8");
    AgentArrays b;
    ::testing::internal::CaptureStdout();
    EXPECT_NEAR(solve(*t, b, &status), kFarmOptimum, 1e-6);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(" 00-00001\tSolving  started   "),
              std::string::npos);
    EXPECT_EQ(b.shadowPrices, std::vector<double>(3, -9));  // duals not asked for
}

TEST_F(SymphonySolveTest, InfeasibleFarmIsSavedAndEndsInTheForcedSolution) {
    readSymphonyOptionsFile(dataFile("symphonyAllStages.opt"),
                            symphonySolvingSequence());
    auto t = loadFarm("farmPlanInfeasible.milp");
    AgentArrays a;
    int status = 0;
    ::testing::internal::CaptureStdout();
    const double objective = solve(*t, a, &status);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Three attempts: start, failed, second failed.
    std::size_t starts = 0;
    for (std::size_t p = out.find("Solving  started"); p != std::string::npos;
         p = out.find("Solving  started", p + 1)) {
        ++starts;
    }
    EXPECT_EQ(starts, 3u) << out;
    EXPECT_EQ(out.find("Symphony failed"), std::string::npos);  // only under -T84
    EXPECT_NE(out.find("Problem is primal infeasible\n"), std::string::npos) << out;
    EXPECT_EQ(status, 1);
    EXPECT_DOUBLE_EQ(objective, 400 * 6);
    EXPECT_EQ(a.umf, (std::vector<double>{6, 0, 0, 0}));
    EXPECT_EQ(a.varsLHS, (std::vector<double>{10, 0, 0}));
    EXPECT_EQ(mpPrbl::numberOfForcedSolutions, 1);
    EXPECT_EQ(mpPrbl::numberOfCriticalFailures, 1);

    const std::filesystem::path mps = testFile("farm_0_12Production7MIP0_FailedSymphony.mps");
    ASSERT_TRUE(std::filesystem::exists(mps));
    EXPECT_EQ(readFile(mps).rfind("NAME", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(testFile("farm0_12Production7MIP0_FailedPreLoaded.mip")));
    EXPECT_NE(errorLog().find("Period[0]: setting Milp[Production7] of agentF[12] to forced "
                              "solution (Process 0)\n"),
              std::string::npos);
}

TEST_F(SymphonySolveTest, TestFlag94WritesNoSymphonyFile) {
    settings().setTestFlag(94);
    auto t = loadFarm("farmPlanInfeasible.milp");
    AgentArrays a;
    int status = 0;
    ::testing::internal::CaptureStdout();
    solve(*t, a, &status);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(std::filesystem::exists(testFile("farm_0_12Production7MIP0_FailedSymphony.mps")));
    EXPECT_TRUE(std::filesystem::exists(testFile("farm0_12Production7MIP0_FailedPreLoaded.mip")));
}

TEST_F(SymphonySolveTest, TestFlags93And94WriteNoFileButStillCountAndForce) {
    settings().setTestFlag(93);
    settings().setTestFlag(94);
    auto t = loadFarm("farmPlanInfeasible.milp");
    AgentArrays a;
    int status = 0;
    ::testing::internal::CaptureStdout();
    const double objective = solve(*t, a, &status);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    EXPECT_DOUBLE_EQ(objective, 400 * 6);
    EXPECT_EQ(mpPrbl::numberOfLpsSolved, 1);
    EXPECT_EQ(mpPrbl::numberOfForcedSolutions, 1);
    EXPECT_EQ(mpPrbl::numberOfCriticalFailures, 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out" / "test"));
    EXPECT_NE(errorLog().find("to forced solution (Process 0)\n"), std::string::npos);
    EXPECT_EQ(errorLog().find("Saved pre-loaded model"), std::string::npos);
}

TEST_F(SymphonySolveTest, TestFlag84PrintsEveryStageThenAborts) {
    readSymphonyOptionsFile(dataFile("symphonyAllStages.opt"),
                            symphonySolvingSequence());
    settings().setTestFlag(84);
    auto t = loadFarm("farmPlanInfeasible.milp");
    AgentArrays a;
    int status = 0;
    EXPECT_EXIT(
        {
            ::dup2(2, 1);  // the trace goes to standard output
            solve(*t, a, &status);
        },
        ::testing::ExitedWithCode(1),
        "Solving  started(.|\n)*"
        "\t\t\t gap_limit\t       0.5\n\n"
        "          \tSymphony failed in stage 1\n"
        "          \tdue to primal infeasibility\n"
        "          \tSymphony tries again, stage 1\n(.|\n)*"
        "Solving  started(.|\n)*"
        "\t\t\t verbosity\t                  -1\n\n"
        "          \tSymphony failed in stage 2\n"
        "          \tdue to primal infeasibility\n"
        "          \tSymphony tries again, stage 2\n(.|\n)*"
        "Solving  started(.|\n)*"
        "Problem is primal infeasible\n(.|\n)*"
        "Aborting on first solver error as requested by the -T84 flag");
    // The failed problem was saved before the run stopped.
    EXPECT_TRUE(std::filesystem::exists(testFile("farm_0_12Production7MIP0_FailedSymphony.mps")));
}

TEST_F(SymphonySolveTest, SavedMilpGetsSymphonyResultFiles) {
    settings().setSaveAllMilps(true);
    auto t = loadFarm("farmPlan.milp");
    AgentArrays a;
    int status = 0;
    ::testing::internal::CaptureStdout();
    const double objective = solve(*t, a, &status);
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0);
    // Objective coefficients in the problem's own (maximisation) sense.
    milptest::expectSavedResultFiles(testFile("farm0_12Production7MIP0").string(), objective,
                                     "       4.00000000000000000E+02\n       1.50000000000000000E+03\n");
}

TEST_F(SymphonySolveTest, SaveMilpMpsWritesTheLoadedProblemUnderTheGivenName) {
    auto t = loadFarm("farmPlan.milp");
    const std::filesystem::path mps = testFile("farm_0_12Investment3MIP.mps");
    t->saveMilpMPS(mps.c_str());
    EXPECT_FALSE(std::filesystem::exists(mps.string() + "."));
    const std::string text = readFile(mps);
    EXPECT_EQ(text.rfind("NAME", 0), 0u) << text;
    EXPECT_NE(text.find(" UI BOUND "), std::string::npos) << text;  // the tractor stays integer
}

TEST_F(SymphonySolveTest, ReadBackNeedsASymphonySolve) {
    auto t = loadFarm("farmPlan.milp");
    MilpEngine* engine = t->getEngine(1);
    ASSERT_NE(engine, nullptr);
    AgentArrays a;
    // Loaded but never solved: the template names no engine of a last solve.
    EXPECT_EXIT(engine->optSolution(*t, 1e-6, kAgent, kCatchment, kFarmstead, true, false, a.umf.data(),
                                    a.varsLHS.data(), a.shadowPrices.data()),
                ::testing::ExitedWithCode(1),
                "Error in optSolutionSymphony: 'no SYMPHONY context initialized or no model "
                "loaded or solved");
}

TEST_F(SymphonySolveTest, QuadraticProblemsCannotBeLoaded) {
    auto t = readFarm("farmPlan.milp");
    t->copyModelWithDefaultSolver(kAgent, kCatchment, kFarmstead, "Production7");
    EXPECT_EXIT(t->loadModelWithDefaultSolver(kAgent, kCatchment, kFarmstead, 1, 1, 0),
                ::testing::ExitedWithCode(1),
                "Error in <AgentMipProblem::loadModel>: The SYMPHONY library does not support "
                "quadratic problems");
}

TEST_F(SymphonySolveTest, OptionsFileSettingsReachSymphony) {
    // A time limit of 0 in the start stage and no limit stage: the solve stops.
    const std::filesystem::path options = dir / "stop.opt";
    std::ofstream(options) << "double time_limit 0\ntevra_reached_limit\ntevra_stop\n";
    setSymphonyOptionsFile(options.string());
    readSymphonyOptionsFile();
    auto t = loadFarm("farmPlan.milp");
    AgentArrays a;
    int status = 0;
    ::testing::internal::CaptureStdout();
    const double objective = solve(*t, a, &status);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Problem status: stopped\n"), std::string::npos) << out;
    EXPECT_EQ(status, 1);
    EXPECT_DOUBLE_EQ(objective, 400 * 6);
}
