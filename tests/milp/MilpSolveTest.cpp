#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "MilpTestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/CbcEngine.h"
#include "milp/SolverDriver.h"
#include "milp/mpPrbl.h"
#include "utilities/TimeHandler.h"

using milptest::dataFile;
using milptest::kAgent;
using milptest::kCatchment;
using milptest::kFarmOptimum;
using milptest::kFarmstead;

namespace {

// 6 ha wheat on the land row, an unused entry, 2 ha vegetables on the cash row.
struct AgentArrays : milptest::FarmArrays {
    AgentArrays() : FarmArrays({{0, 0, 6}, {1, -1, 5}, {2, 1, 2}}) {}
};

// Solves with Cbc, the default solver.
class MilpSolveTest : public milptest::FarmSolveTest {
protected:
    MilpSolveTest() : FarmSolveTest("tevra_solve", false) {}

    // Reads the MILP file and resets the working copy (loaded into Cbc under
    // the name "Production7" by prepareAndLoad).
    static std::unique_ptr<mpPrbl> loadFarm(const char* file) { return readFarm(file); }
    static double solve(mpPrbl& t, AgentArrays& a, int* status, bool readSolution = true, bool allowForced = true) {
        return solveFarm(t, a, status, readSolution, 0, allowForced);
    }
};

}  // namespace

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
    EXPECT_STOPS(
        {
            ::dup2(2, 1);  // the trace goes to standard output
            solve(*t, a, &status);
        },
        1,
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
        EXPECT_STOPS(t->solveModel(c.solver, kAgent, kCatchment, kFarmstead, 1, 0, &status, &a.record, a.varsLHS.data(),
                                   a.shadowPrices.data(), a.varsRHS.data(), &a.forcedSolution, 1),
                     1, c.message);
    }
    const char* reads[] = {
        "The OSL library is not supported by this tevra build",
        "Not yet supported for the SYMPHONY solver",
        "Not yet supported for the CBC solver",
        "The CPLEX library is not supported by this tevra build",
        "Invalid solver specified",
    };
    for (int solver = 0; solver < 5; ++solver) {
        EXPECT_STOPS(t->LP_readMilpMPS(solver, "x.mps"), 1,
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
                    auto t = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 3, 0);
                    t->LP_readInputFromFile(dataFile("farmPlan.milp"), 3);
                    return t;
                }();
                kept->resetToOrigMatrix();
                kept->copyModel(solver, kAgent, kCatchment, kFarmstead, "Production7");
                kept->loadModel(solver, kAgent, kCatchment, kFarmstead, true, false, true);
                const MilpStatus status =
                    kept->getEngine(solver)->solveModel(kept->preparedView(), kAgent, kCatchment, kFarmstead);
                std::exit(status == MilpStatus::Solved ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "")
            << "solver " << solver;
    }
}
