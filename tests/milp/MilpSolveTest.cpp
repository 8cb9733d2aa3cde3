#include <gtest/gtest.h>

#include <OsiClpSolverInterface.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "MilpTestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/CbcEngine.h"
#include "milp/MilpSolve.h"
#include "milp/SolverDriver.h"
#include "milp/mpPrbl.h"

using milptest::dataFile;
using milptest::kAgent;
using milptest::kCatchment;
using milptest::kFarmOptimum;
using milptest::kFarmstead;
using milptest::readFile;

namespace {

// 6 ha wheat on the land row, an unused entry, 2 ha vegetables on the cash row.
struct AgentArrays : milptest::FarmArrays {
    AgentArrays() : FarmArrays({{0, 0, 6}, {1, -1, 5}, {2, 1, 2}}) {}
};

// Solves with Cbc, the default solver.
class MilpSolveTest : public milptest::FarmSolveTest {
protected:
    MilpSolveTest() : FarmSolveTest("tevra_solve", false) {}
    void SetUp() override { FarmSolveTest::SetUp(); }

    // Reads the MILP file and resets the working copy (loaded into Cbc under
    // the name "Production7" by prepareAndLoad).
    static std::unique_ptr<mpPrbl> loadFarm(const char* file) { return readFarm(file); }
    static double solve(mpPrbl& t, AgentArrays& a, int* status, int readSolution = 1, int allowForced = 1) {
        return solveFarm(t, a, status, readSolution, 0, allowForced);
    }
    std::filesystem::path testFile(const std::string& suffix) const {
        return testFolderFile("farm0_12Production7MIP0" + suffix);
    }
};

}  // namespace

TEST_F(MilpSolveTest, FarmPlanSolvesByDefaultWithCbc) {
    ASSERT_EQ(mpPrbl::getDefaultSolver(), 2);
    auto t = loadFarm("farmPlan.milp");
    prepareAndLoad(*t);
    AgentArrays a;
    int status = 0;
    ::testing::internal::CaptureStdout();
    const double objective = solve(*t, a, &status);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NEAR(objective, kFarmOptimum, 1e-6);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("         \tCBC solution for agent 12: 8354.545455\n"), std::string::npos) << out;
    const double expectedCols[] = {45.0 / 11, 65.0 / 11, 1, 1050.0 / 11};
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.umf[c], expectedCols[c], 1e-6) << c;
    const double expectedRows[] = {10, 100, 8000};
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(a.varsLHS[r], expectedRows[r], 1e-6) << r;
    EXPECT_EQ(a.shadowPrices, std::vector<double>(3, -9));  // duals not asked for
    EXPECT_EQ(t->getUsedSolver(), 2);
    EXPECT_EQ(t->getPriorities()[2], 5);  // the integer set's priority at its column
    EXPECT_EQ(mpPrbl::numberOfLpsSolved, 1);
    EXPECT_EQ(mpPrbl::numberOfForcedSolutions, 0);
    EXPECT_EQ(mpPrbl::numberOfCriticalFailures, 0);
    EXPECT_FALSE(std::filesystem::exists(testFile("_FailedPreLoaded.mip")));
    EXPECT_FALSE(std::filesystem::exists(testFile(".pri")));  // MILP not marked for saving

    EXPECT_NEAR(t->getObjValue(), kFarmOptimum, 1e-6);
    t->releaseSolverModel();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(t->getObjValue(), 0.0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error in <AgentMipProblem::getObjValue>:No model loaded and solved\n");
}

TEST_F(MilpSolveTest, InfeasibleFarmFallsBackToForcedSolution) {
    auto t = loadFarm("farmPlanInfeasible.milp");
    prepareAndLoad(*t);
    AgentArrays a;
    int status = 0;
    ::testing::internal::CaptureStdout();
    const double objective = solve(*t, a, &status);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Problem status: primal infeasible\n"), std::string::npos) << out;
    EXPECT_EQ(status, 1);
    EXPECT_DOUBLE_EQ(objective, 400 * 6 + 1500 * 2);
    EXPECT_EQ(a.umf, (std::vector<double>{6, 2, 0, 0}));
    EXPECT_EQ(a.varsLHS, (std::vector<double>{10, 0, 8000}));  // forced rows count as used
    EXPECT_EQ(a.shadowPrices, std::vector<double>(3, -9));
    EXPECT_EQ(mpPrbl::numberOfLpsSolved, 1);
    EXPECT_EQ(mpPrbl::numberOfForcedSolutions, 1);
    EXPECT_EQ(mpPrbl::numberOfCriticalFailures, 1);
    EXPECT_EQ(milpSolveCounters.numberOfLpsSolved, 1);  // what the final output file prints
    EXPECT_EQ(milpSolveCounters.numberOfForcedSolutions, 1);
    EXPECT_EQ(milpSolveCounters.numberOfCriticalFailures, 1);

    const std::filesystem::path dump = testFile("_FailedPreLoaded.mip");
    EXPECT_TRUE(std::filesystem::exists(dump));
    EXPECT_EQ(readFile(dump).rfind("NumRows\tNumCols\n3\t4\n", 0), 0u);
    const std::string log = errorLog();
    EXPECT_NE(log.find("Error when solving MILP\nSaved pre-loaded model to " + dump.string() + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Period[0]: setting Milp[Production7] of agentF[12] to forced solution (Process 0)\n"),
              std::string::npos)
        << log;
}

TEST_F(MilpSolveTest, FailureVariantsCountAndForceAsAsked) {
    struct Case {
        const char* name;
        int readSolution;
        int allowForced;
        bool noDumps;  // -T93
        int expectedStatus;
        double expectedObjective;
        int expectedCritical;
    };
    const Case cases[] = {
        {"preliminary solve", 0, 1, false, 1, 0.0, 0},
        {"no forced solution allowed", 1, 0, false, 2, 0.0, 1},
        {"-T93 writes no dump", 1, 1, true, 1, 5400.0, 1},
    };
    for (const Case& c : cases) {
        if (c.noDumps) settings().setTestFlag(93);
        std::filesystem::remove_all(dir / "out" / "test");
        std::filesystem::create_directories(dir / "out" / "test");
        mpPrbl::numberOfForcedSolutions = 0;
        mpPrbl::numberOfCriticalFailures = 0;
        auto t = loadFarm("farmPlanInfeasible.milp");
        prepareAndLoad(*t);
        AgentArrays a;
        int status = 0;
        ::testing::internal::CaptureStdout();
        const double objective = solve(*t, a, &status, c.readSolution, c.allowForced);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, c.expectedStatus) << c.name;
        EXPECT_DOUBLE_EQ(objective, c.expectedObjective) << c.name;
        EXPECT_EQ(mpPrbl::numberOfForcedSolutions, 1) << c.name;
        EXPECT_EQ(mpPrbl::numberOfCriticalFailures, c.expectedCritical) << c.name;
        EXPECT_EQ(std::filesystem::exists(testFile("_FailedPreLoaded.mip")), !c.noDumps) << c.name;
        if (c.expectedStatus == 2 || c.readSolution == 0) {
            EXPECT_EQ(a.umf, std::vector<double>(4, -9)) << c.name;  // arrays untouched
        }
        t->releaseSolverModel();
    }
}

TEST_F(MilpSolveTest, OptionsFileAttemptsRunInOrderAndT84AbortsOnFirstFailure) {
    readCbcOptionsFile(dataFile("cbcTwoAttempts.opt"));
    ASSERT_EQ(cbcSolvingAttempts().size(), 2u);
    // A maximisation whose first attempt does not solve still ends maximised.
    // (The template stays alive: the last template to go releases the attempts.)
    auto farm = loadFarm("farmPlan.milp");
    {
        prepareAndLoad(*farm);
        AgentArrays a;
        int status = 0;
        ::testing::internal::CaptureStdout();
        EXPECT_NEAR(solve(*farm, a, &status), kFarmOptimum, 1e-6);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        farm->releaseSolverModel();
    }
    ASSERT_EQ(cbcSolvingAttempts().size(), 2u);
    settings().setTestFlag(84);
    auto t = loadFarm("farmPlanInfeasible.milp");
    prepareAndLoad(*t);
    AgentArrays a;
    int status = 0;
    EXPECT_EXIT(
        {
            ::dup2(2, 1);  // the trace goes to standard output
            solve(*t, a, &status);
        },
        ::testing::ExitedWithCode(1),
        "Cbc failed \n          \tCbc will try again\n(.|\n)*Cbc failed \nProblem status: primal "
        "infeasible\n(.|\n)*Aborting on first solver error as requested by the -T84 flag");
}

TEST_F(MilpSolveTest, LastTemplateReleasesTheSolvingAttempts) {
    auto first = loadFarm("farmPlan.milp");
    auto second = loadFarm("farmPlan.milp");
    readCbcOptionsFile(dataFile("cbcTwoAttempts.opt"));
    first.reset();
    EXPECT_EQ(cbcSolvingAttempts().size(), 2u);
    second.reset();
    EXPECT_TRUE(cbcSolvingAttempts().empty());
}

TEST_F(MilpSolveTest, SavedMilpGetsResultFilesAndLowTargetDump) {
    settings().setSaveAllMilps(true);
    auto t = loadFarm("farmPlan.milp");
    // Three tractors at 5000 each: the best plan loses money, below MIN_OBJV 0.
    t->setLowerBound(2, 3);
    t->setObjCoefficient(2, -5000);
    prepareAndLoad(*t);
    AgentArrays a;
    int status = 0;
    ::testing::internal::CaptureStdout();
    const double objective = solve(*t, a, &status);
    ::testing::internal::GetCapturedStdout();
    ASSERT_LT(objective, 0.0);
    EXPECT_EQ(status, 0);
    milptest::expectSavedResultFiles(testFile("").string(), objective, "       4.00000000000000000E+02\n");

    EXPECT_TRUE(std::filesystem::exists(testFile("_LowTarget.mip")));
    char info[160];
    std::snprintf(info, sizeof info, "Info: Agent[12] has low objective value [%f]\nSaved pre-loaded model to ",
                  objective);
    EXPECT_NE(errorLog().find(info), std::string::npos) << errorLog();
}

TEST_F(MilpSolveTest, SaveMilpMpsWritesPlainFileUnderGivenName) {
    auto t = loadFarm("farmPlan.milp");
    const std::filesystem::path mps = dir / "out" / "test" / "farm_0_12Investment3MIP.mps";
    t->saveMilpMPS(mps.c_str());
    EXPECT_FALSE(std::filesystem::exists(mps));
    EXPECT_NE(errorLog().find("Error in <AgentMipProblem::saveMilpMPS>:No model loaded\n"), std::string::npos);

    prepareAndLoad(*t);
    t->saveMilpMPS(mps.c_str());
    ASSERT_TRUE(std::filesystem::exists(mps));
    EXPECT_FALSE(std::filesystem::exists(mps.string() + ".gz"));
    const std::string text = readFile(mps);
    EXPECT_EQ(text.rfind("NAME", 0), 0u);
    EXPECT_NE(text.find(" UI BOUND "), std::string::npos);  // the tractor stays integer
}

TEST_F(MilpSolveTest, FirstColumnOfEachIntegerSetIsIntegerWithTheSetsPriority) {
    // farm_off.dat: integer sets {4, 7} with priority 5 and {6} with priority
    // 3, a special ordered set {0, 1}.
    milptest::setMilpSwitches(false);
    auto t = std::make_unique<mpPrbl>(1, 0);
    t->LP_readInputFromFile(dataFile("farm_off.dat"), 1);
    t->resetToOrigMatrix();
    prepareAndLoad(*t);
    const std::vector<int> priorities{0, 0, 0, 0, 5, 0, 3, 0};
    EXPECT_EQ(t->getPriorities(), priorities);
    const std::filesystem::path mps = testFolderFile("sets.mps");
    t->saveMilpMPS(mps.c_str());
    OsiClpSolverInterface loaded;
    loaded.messageHandler()->setLogLevel(0);
    ASSERT_EQ(loaded.readMps(mps.c_str(), ""), 0);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(loaded.isInteger(c), c == 4 || c == 6) << c;
}

TEST_F(MilpSolveTest, UnsupportedEnginesAndMpsReadingAreFatal) {
    auto t = loadFarm("farmPlan.milp");
    AgentArrays a;
    int status = 0;
    const struct {
        int solver;
        const char* message;
    } solves[] = {
        {0, "Error in <AgentMipProblem::solveModel>: The OSL library is not supported by this tevra build"},
        {3, "Error in <AgentMipProblem::solveModel>: The CPLEX library is not supported by this tevra build"},
        {7, "Error in <AgentMipProblem::solveModel>: The chosen solver is not supported by this tevra build"},
        {2, "Error in <AgentMipProblem::solveModelCbc>: Cbc context not initialized"},
    };
    for (const auto& c : solves) {
        EXPECT_EXIT(t->solveModel(c.solver, kAgent, kCatchment, kFarmstead, 1, 0, &status, &a.record,
                                  a.varsLHS.data(), a.shadowPrices.data(), a.varsRHS.data(), &a.forcedSolution,
                                  1),
                    ::testing::ExitedWithCode(1), c.message);
    }
    const char* reads[] = {
        "The OSL library is not supported by this tevra build",
        "Not yet supported for the SYMPHONY solver",
        "Not yet supported for the CBC solver",
        "The CPLEX library is not supported by this tevra build",
        "Invalid solver specified",
    };
    for (int solver = 0; solver < 5; ++solver) {
        EXPECT_EXIT(t->LP_readMilpMPS(solver, "x.mps"), ::testing::ExitedWithCode(1),
                    std::string("Error in <AgentMipProblem::LP_readMilpMPS>: ") + reads[solver]);
    }
    t->LP_readMilpMPS(5, "x.mps");  // other codes: no effect
}

TEST_F(MilpSolveTest, ForcedEntriesOutsideTheArraysArePassedOver) {
    auto t = loadFarm("farmPlan.milp");
    AgentArrays a;
    a.forcedSolution.setValue(0, 0, -1);  // row -1 for column 0
    a.forcedSolution.setValue(1, 1, 9);   // column beyond the template
    const double objective = t->applyForcedSolution(kAgent, kCatchment, 1, &a.record, a.varsLHS.data(),
                                                    a.shadowPrices.data(), a.varsRHS.data(), &a.forcedSolution);
    EXPECT_DOUBLE_EQ(objective, 400 * 6 + 1500 * 2);
    EXPECT_EQ(a.umf, (std::vector<double>{6, 2, 0, 0}));
    EXPECT_EQ(a.varsLHS, (std::vector<double>{0, 0, 8000}));
}

// A program that keeps a template in a function-level static and solves with
// it exits cleanly: the run's solver driver, which holds the solving
// attempts that the template's release empties, is made no later than the
// template and so goes after it. Each case runs in a fresh process, where
// nothing of the solver driver exists before the template.
TEST(MilpProgramExitTest, StaticTemplateIsReleasedBeforeTheSolverDriverAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int solver : {SOLVER_CBC, SOLVER_SYMPHONY}) {
        EXPECT_EXIT(
            {
                static std::unique_ptr<mpPrbl> kept = [] {
                    auto t = std::make_unique<mpPrbl>(3, 0);
                    t->LP_readInputFromFile(dataFile("farmPlan.milp"), 3);
                    return t;
                }();
                kept->resetToOrigMatrix();
                kept->copyModel(solver, kAgent, kCatchment, kFarmstead, "Production7");
                kept->loadModel(solver, kAgent, kCatchment, kFarmstead, true, false, true);
                const MilpStatus status =
                    kept->getEngine(solver)->solveModel(*kept, kAgent, kCatchment, kFarmstead);
                std::exit(status == MilpStatus::Solved ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "")
            << "solver " << solver;
    }
}
