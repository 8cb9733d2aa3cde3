/*
 * Solves small farm problems with SYMPHONY from start to end and checks how a solve that finds no
 * solution is handled. Options are read into the run-wide solving sequence first, then the problem
 * is loaded and solved, and the stages of that sequence decide how often it is tried. When the
 * attempts are used up, the agent gets a forced solution, or the run stops if test flag 84 is set.
 * The checks cover the printed trace, the returned values, the counters and the files saved for
 * the failed problem.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "MilpTestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/SolverDriver.h"
#include "milp/SymphonyEngine.h"
#include "milp/SymphonyOptionsFile.h"
#include "milp/mpPrbl.h"

using milptest::dataFile;
using milptest::readFile;

namespace {

// 6 ha wheat on the land row.
struct AgentArrays : milptest::FarmArrays {
    // The 6 returns in the results: a forced solution has 6 as the first entry of umf and an
    // objective of 400 * 6 = 2400.
    AgentArrays() : FarmArrays({{0, 0, 6}}) {}
};

// Solves with SYMPHONY, which writes its own problem files into the working
// directory: the test folder is entered.
class SymphonySolveTest : public milptest::FarmSolveTest {
protected:
    SymphonySolveTest() : FarmSolveTest("tevra_symsolve", true) {}
    void SetUp() override {
        FarmSolveTest::SetUp();
        // Chosen before a test loads its problem, since the setting belongs to the class and not
        // to one problem.
        mpPrbl::setDefaultSolver(1);
    }

    // Reads the MILP file and loads it into SYMPHONY as "Production7".
    static std::unique_ptr<mpPrbl> loadFarm(const char* file) {
        auto t = readFarm(file);
        prepareAndLoad(*t);
        return t;
    }
    static double solve(mpPrbl& t, AgentArrays& a, int* status, bool readDuals = false) {
        return solveFarm(t, a, status, true, readDuals, true);
    }
    std::filesystem::path testFile(const std::string& name) const { return testFolderFile(name); }
};

}  // namespace

TEST_F(SymphonySolveTest, InfeasibleFarmIsSavedAndEndsInTheForcedSolution) {
    readSymphonyOptionsFile(dataFile("symphonyAllStages.opt"), symphonySolvingSequence());
    auto t = loadFarm("farmPlanInfeasible.milp");
    AgentArrays a;
    int status = 0;
    ::testing::internal::CaptureStdout();
    const double objective = solve(*t, a, &status);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Three attempts: start, failed, second failed.
    std::size_t starts = 0;
    // Each search resumes one character after the last hit, so the loop ends once no further start
    // is found. The two blanks are part of the printed text.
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
    // Both counters go up once for the problem, not once for each of the three attempts.
    EXPECT_EQ(mpPrbl::numberOfForcedSolutions, 1);
    EXPECT_EQ(mpPrbl::numberOfCriticalFailures, 1);

    const std::filesystem::path mps = testFile("farm_0_12Production7MIP0_FailedSymphony.mps");
    ASSERT_TRUE(std::filesystem::exists(mps));
    // Searching backwards from position 0 can match at the very start alone, so this tests that
    // the file begins with NAME.
    EXPECT_EQ(readFile(mps).rfind("NAME", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(testFile("farm0_12Production7MIP0_FailedPreLoaded.mip")));
    EXPECT_NE(errorLog().find("Period[0]: setting Milp[Production7] of agentF[12] to forced "
                              "solution (Process 0)\n"),
              std::string::npos);
}

TEST_F(SymphonySolveTest, TestFlag84PrintsEveryStageThenAborts) {
    readSymphonyOptionsFile(dataFile("symphonyAllStages.opt"), symphonySolvingSequence());
    settings().setTestFlag(84);
    auto t = loadFarm("farmPlanInfeasible.milp");
    AgentArrays a;
    int status = 0;
    // Standard output is redirected into standard error, so that the trace and the closing abort
    // message can be matched as one text. The pattern follows the order of events: two failures
    // with a new try after each, then a third failure and the abort.
    EXPECT_STOPS(
        {
            ::dup2(2, 1);  // the trace goes to standard output
            solve(*t, a, &status);
        },
        1,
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

TEST_F(SymphonySolveTest, OptionsFileSettingsReachSymphony) {
    // A time limit of 0 in the start stage and no limit stage: the solve stops.
    const std::filesystem::path options = dir / "stop.opt";
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(options) << "double time_limit 0\ntevra_reached_limit\ntevra_stop\n";
    // The name has to be set before the read, which without one would change nothing.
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
    // Being stopped by the limit leads to the same forced objective as infeasibility, 2400,
    // because tevra_stop forbids another attempt.
    EXPECT_DOUBLE_EQ(objective, 400 * 6);
}
