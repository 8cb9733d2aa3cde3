// Solving the farm plan through the template with each engine: one test body
// per behaviour, run once for SYMPHONY and once for Cbc; what differs between
// the engines (their texts, their own files, their duals) is in the table of
// engines. The engines' own retry schemes are tested in MilpSolveTest (Cbc)
// and SymphonySolveTest.
#include <gtest/gtest.h>

#include <OsiClpSolverInterface.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "MilpTestSupport.h"
#include "ScriptedEngine.h"
#include "base/SettingsHandler.h"
#include "milp/MilpEngine.h"
#include "milp/SolverDriver.h"
#include "milp/SymphonyEngine.h"
#include "milp/SymphonyOptionsFile.h"
#include "milp/mpPrbl.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"

using milptest::dataFile;
using milptest::kAgent;
using milptest::kCatchment;
using milptest::kFarmOptimum;
using milptest::kFarmstead;
using milptest::readFile;

namespace {

struct Engine {
    int solver;
    const char* name;
    const char* solutionLine;
    const char* infeasibleLine;
    const char* unboundedLine;
    bool writesFailedProblem;              // SYMPHONY's own MPS file of a failed solve
    std::vector<double> duals;             // of the farm plan, when asked for
    int tractorPriority;                   // farm plan, after the load
    int crossedBoundsStatus;               // of a solve whose bounds cross within the tolerance
    std::vector<int> prioritiesOfFarmOff;  // after loading farm_off.dat
    const char* readBackRefusal;
    const char* quadraticRefusal;
};

const Engine kSymphony{
    SOLVER_SYMPHONY,
    "Symphony",
    "          \tSymphony solution for agent 12: 8354.545455\n",
    "Problem is primal infeasible\n",
    "Problem status unknown\n",
    true,
    {0, 0, 0},  // this SYMPHONY build reports zero row prices
    0,          // SYMPHONY takes no priorities
    0,          // solved with the column fixed between its bounds
    {0, 0, 0, 0, 0, 0, 0, 0},
    "Error in optSolutionSymphony: 'no SYMPHONY context initialized or no model loaded or solved",
    "Error in <AgentMipProblem::loadModel>: The SYMPHONY library does not support quadratic problems",
};

const Engine kCbc{
    SOLVER_CBC,
    "Cbc",
    "         \tCBC solution for agent 12: 8354.545455\n",
    "Problem status: primal infeasible\n",
    "Problem status: dual infeasible (unbounded)\n",
    false,
    {-1580.0 / 11, -182.0 / 11, -5.0 / 11},  // negated row prices of the LP with the tractor fixed
    5,                                       // the integer set's priority at its column
    1,                                       // its preprocessing fails the solve: the forced solution
    {0, 0, 0, 0, 5, 0, 3, 0},                // the sets' priorities at their first columns
    "Error in optSolutionCbc: 'no Cbc context initialized or no model loaded or solved",
    "Error in <AgentMipProblem::loadModel>: Quadratic problems have not been implemented for CBC yet",
};

// 6 ha wheat on the land row, an unused entry, 2 ha vegetables on the cash row.
struct AgentArrays : milptest::FarmArrays {
    AgentArrays() : FarmArrays({{0, 0, 6}, {1, -1, 5}, {2, 1, 2}}) {}
};

// SYMPHONY may write its own files into the working directory: the test
// folder is entered.
class SolveTest : public milptest::FarmSolveTest, public ::testing::WithParamInterface<Engine> {
protected:
    SolveTest() : FarmSolveTest("tevra_solve_each", true) {}
    void SetUp() override {
        FarmSolveTest::SetUp();
        mpPrbl::setDefaultSolver(GetParam().solver);
    }
    static double solve(mpPrbl& t, AgentArrays& a, int* status, bool readSolution = true, bool readDuals = false,
                        bool allowForced = true) {
        return solveFarm(t, a, status, readSolution, readDuals, allowForced);
    }
    std::filesystem::path testFile(const std::string& suffix) const {
        return testFolderFile("farm0_12Production7MIP0" + suffix);
    }
    std::filesystem::path engineFile() const { return testFolderFile("farm_0_12Production7MIP0_FailedSymphony.mps"); }

    // One agent's solve of a MILP file, with what it printed.
    struct Solved {
        std::unique_ptr<mpPrbl> t;
        AgentArrays a;
        int status = 0;
        double objective = 0.0;
        std::string out;
    };
    static Solved solveOnce(const char* file) {
        Solved s;
        s.t = readFarm(file);
        prepareAndLoad(*s.t);
        ::testing::internal::CaptureStdout();
        s.objective = solve(*s.t, s.a, &s.status);
        s.out = ::testing::internal::GetCapturedStdout();
        return s;
    }
};

}  // namespace

TEST_P(SolveTest, FarmPlanSolvesAndReadsBackForOneAgentAfterAnother) {
    const Engine& engine = GetParam();
    auto [t, a, status, objective, out] = solveOnce("farmPlan.milp");
    EXPECT_NEAR(objective, kFarmOptimum, 1e-6);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find(" 00-00000\tSolving  started   "), std::string::npos) << out;
    EXPECT_NE(out.find(engine.solutionLine), std::string::npos) << out;
    const double expectedCols[] = {45.0 / 11, 65.0 / 11, 1, 1050.0 / 11};
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.umf[c], expectedCols[c], 1e-6) << c;
    const double expectedRows[] = {10, 100, 8000};
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(a.varsLHS[r], expectedRows[r], 1e-6) << r;
    EXPECT_EQ(a.shadowPrices, std::vector<double>(3, -9));  // duals not asked for
    EXPECT_EQ(t->getUsedSolver(), engine.solver);
    EXPECT_EQ(t->getPriorities()[2], engine.tractorPriority);
    EXPECT_EQ(mpPrbl::numberOfLpsSolved, 1);
    EXPECT_EQ(mpPrbl::numberOfForcedSolutions, 0);
    EXPECT_EQ(mpPrbl::numberOfCriticalFailures, 0);
    EXPECT_FALSE(std::filesystem::exists(testFile("_FailedPreLoaded.mip")));
    EXPECT_FALSE(std::filesystem::exists(engineFile()));
    EXPECT_FALSE(std::filesystem::exists(testFile(".pri")));  // MILP not marked for saving

    EXPECT_NEAR(t->getObjValue(), kFarmOptimum, 1e-6);
    t->releaseSolverModel();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(t->getObjValue(), 0.0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error in <AgentMipProblem::getObjValue>:No model loaded and solved\n");

    // The template serves the next agent, who asks for the duals too.
    t->resetToOrigMatrix();
    prepareAndLoad(*t, "Production8");
    AgentArrays b;
    ::testing::internal::CaptureStdout();
    EXPECT_NEAR(solve(*t, b, &status, true, true), kFarmOptimum, 1e-6);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(" 00-00001\tSolving  started   "), std::string::npos);
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(b.shadowPrices[r], engine.duals[r], 1e-9) << r;
    EXPECT_EQ(mpPrbl::numberOfLpsSolved, 2);
}

TEST_P(SolveTest, InfeasibleFarmIsDumpedAndEndsInTheForcedSolution) {
    const Engine& engine = GetParam();
    const auto [t, a, status, objective, out] = solveOnce("farmPlanInfeasible.milp");
    EXPECT_NE(out.find(engine.infeasibleLine), std::string::npos) << out;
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
    EXPECT_EQ(std::filesystem::exists(engineFile()), engine.writesFailedProblem);
    if (engine.writesFailedProblem) {
        EXPECT_EQ(readFile(engineFile()).rfind("NAME", 0), 0u);
    }
    const std::string log = errorLog();
    EXPECT_NE(log.find("Error when solving MILP\nSaved pre-loaded model to " + dump.string() + "\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Period[0]: setting Milp[Production7] of agentF[12] to forced solution (Process 0)\n"),
              std::string::npos)
        << log;
}

TEST_P(SolveTest, FailedSolvesCountForceAndDumpAsAsked) {
    const Engine& engine = GetParam();
    struct Case {
        const char* name;
        bool readSolution;
        bool allowForced;
        bool noDumps;        // -T93
        bool noEngineFiles;  // -T94
        int expectedStatus;
        double expectedObjective;
        int expectedCritical;
    };
    const Case cases[] = {
        {"preliminary solve", false, true, false, false, 1, 0.0, 0},
        {"no forced solution allowed", true, false, false, false, 2, 0.0, 1},
        {"-T93 writes no dump", true, true, true, false, 1, 5400.0, 1},
        {"-T94 writes no engine file", true, true, false, true, 1, 5400.0, 1},
        {"-T93 and -T94 write no file", true, true, true, true, 1, 5400.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().unsetTestFlag(93);
        settings().unsetTestFlag(94);
        if (c.noDumps) settings().setTestFlag(93);
        if (c.noEngineFiles) settings().setTestFlag(94);
        std::filesystem::remove_all(dir / "out" / "test");
        std::filesystem::create_directories(dir / "out" / "test");
        std::filesystem::remove(dir / "farm.err");
        mpPrbl::numberOfLpsSolved = 0;
        mpPrbl::numberOfForcedSolutions = 0;
        mpPrbl::numberOfCriticalFailures = 0;
        auto t = readFarm("farmPlanInfeasible.milp");
        prepareAndLoad(*t);
        AgentArrays a;
        int status = 0;
        ::testing::internal::CaptureStdout();
        const double objective = solve(*t, a, &status, c.readSolution, false, c.allowForced);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, c.expectedStatus);
        EXPECT_DOUBLE_EQ(objective, c.expectedObjective);
        EXPECT_EQ(mpPrbl::numberOfLpsSolved, 1);
        EXPECT_EQ(mpPrbl::numberOfForcedSolutions, 1);
        EXPECT_EQ(mpPrbl::numberOfCriticalFailures, c.expectedCritical);
        EXPECT_EQ(std::filesystem::exists(testFile("_FailedPreLoaded.mip")), !c.noDumps);
        EXPECT_EQ(std::filesystem::exists(engineFile()), engine.writesFailedProblem && !c.noEngineFiles);
        if (c.noDumps && (c.noEngineFiles || !engine.writesFailedProblem)) {
            EXPECT_TRUE(std::filesystem::is_empty(dir / "out" / "test"));
        }
        const std::string log = errorLog();
        EXPECT_EQ(log.find("Saved pre-loaded model") == std::string::npos, c.noDumps) << log;
        EXPECT_EQ(log.find("to forced solution (Process 0)\n") != std::string::npos, c.allowForced) << log;
        if (c.expectedStatus == 2 || !c.readSolution) {
            EXPECT_EQ(a.umf, std::vector<double>(4, -9));  // arrays untouched
        }
        t->releaseSolverModel();
    }
}

// A farm plan that is unbounded in a column whose bound means none (1e30),
// every row with a finite side, fails the solve on both engines, whatever
// preprocessing level SYMPHONY's options file sets: Cbc calls it dual
// infeasible; SYMPHONY, which takes its infinity for a finite bound at
// levels up to 2 and came back "optimal" there, gives the unknown status
// after the stages the options file allows. The failure path follows as
// for any failed solve. The variants of the farm plan: hired labour sold
// (column 3 earns 12 and brings 10 cash an hour: unbounded above), the
// same turned over (column 3 free below), and the sold labour bounded.
TEST_P(SolveTest, UnboundedFarmFailsTheSolveOnBothEngines) {
    const Engine& engine = GetParam();
    struct Variant {
        const char* from;
        const char* to;
    };
    const std::vector<Variant> soldLabour = {{"400 1500 -1000 -12\n", "400 1500 -1000 12\n"},
                                             {"200 800 1500 10\n", "200 800 1500 -10\n"}};
    std::vector<Variant> freeBelow = {{"10 60 -200 -1\n", "10 60 -200 1\n"},
                                      {"0 0 0 0\n1e30 1e30 3 1e30", "0 0 0 -1e30\n1e30 1e30 3 0"}};
    std::vector<Variant> bounded = soldLabour;
    bounded.push_back({"1e30 1e30 3 1e30", "1e30 1e30 3 1e6"});
    auto inEveryStage = [](const char* line) {
        return std::string(line) + "tevra_failed\n" + line + "tevra_second_failed\n" + line + "tevra_reached_limit\n" +
               line;
    };
    struct Case {
        const char* name;
        const std::vector<Variant>& variant;
        std::string options;  // SYMPHONY options file; empty: none
        int symphonySolves;
        double objective;  // 5400: the forced solution
    };
    const Case cases[] = {
        {"unbounded, no options file", soldLabour, "", 1, 5400},
        {"unbounded, options file without a level", soldLabour, "// every stage allowed\n", 3, 5400},
        {"unbounded, level -1", soldLabour, inEveryStage("int prep_level -1\n"), 3, 5400},
        {"unbounded, level 0", soldLabour, inEveryStage("int prep_level 0\n"), 3, 5400},
        {"unbounded, level 1", soldLabour, inEveryStage("int prep_level 1\n"), 3, 5400},
        {"unbounded, level 2", soldLabour, inEveryStage("int prep_level 2\n"), 3, 5400},
        // Levels above 2 are refused when the options file is read (the
        // library's preprocessing crashes there on an infeasible problem).
        {"unbounded, level 0, retry stopped", soldLabour, "int prep_level 0\ntevra_failed\ntevra_stop\n", 1, 5400},
        {"free below, no options file", freeBelow, "", 1, 5400},
        {"free below, level 0", freeBelow, inEveryStage("int prep_level 0\n"), 3, 5400},
        {"bounded at 1e6", bounded, "", 1, 12015000},
        {"bounded at 1e6, level 0", bounded, inEveryStage("int prep_level 0\n"), 1, 12015000},
    };
    const std::string farm = readFile(dataFile("farmPlan.milp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "out" / "test");
        std::filesystem::create_directories(dir / "out" / "test");
        std::filesystem::remove(dir / "farm.err");
        mpPrbl::numberOfLpsSolved = 0;
        mpPrbl::numberOfForcedSolutions = 0;
        mpPrbl::numberOfCriticalFailures = 0;
        symphonySolvingSequence() = SymphonySolvingSequence{};
        if (!c.options.empty()) {
            const std::filesystem::path options = dir / "symphony.opt";
            milptest::writeFile(options, c.options);
            readSymphonyOptionsFile(options.string(), symphonySolvingSequence());
        }
        std::string text = farm;
        for (const Variant& v : c.variant) {
            ASSERT_NE(text.find(v.from), std::string::npos) << v.from;
            text.replace(text.find(v.from), std::string(v.from).size(), v.to);
        }
        const std::filesystem::path file = dir / "variant.milp";
        milptest::writeFile(file, text);
        auto t = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 3, 0);
        t->LP_readInputFromFile(file.string(), 3);
        t->resetToOrigMatrix();
        prepareAndLoad(*t);
        AgentArrays a;
        int status = 0;
        ::testing::internal::CaptureStdout();
        const double objective = solve(*t, a, &status);
        const std::string out = ::testing::internal::GetCapturedStdout();
        const bool failed = c.objective == 5400;
        EXPECT_NEAR(objective, c.objective, kSolutionTolerance * c.objective);
        EXPECT_EQ(status, failed ? 1 : 0);
        std::size_t starts = 0;
        for (std::size_t p = out.find("Solving  started"); p != std::string::npos;
             p = out.find("Solving  started", p + 1)) {
            ++starts;
        }
        EXPECT_EQ(starts, engine.solver == SOLVER_SYMPHONY ? static_cast<std::size_t>(c.symphonySolves) : 1u) << out;
        EXPECT_EQ(out.find(engine.unboundedLine) != std::string::npos, failed) << out;
        EXPECT_EQ(out.find(" solution for agent 12: ") == std::string::npos, failed) << out;
        EXPECT_EQ(mpPrbl::numberOfLpsSolved, 1);
        EXPECT_EQ(mpPrbl::numberOfForcedSolutions, failed ? 1 : 0);
        EXPECT_EQ(mpPrbl::numberOfCriticalFailures, failed ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(testFile("_FailedPreLoaded.mip")), failed);
        EXPECT_EQ(std::filesystem::exists(engineFile()), failed && engine.writesFailedProblem);
        const std::string log = failed ? errorLog() : std::string();
        if (failed) {
            EXPECT_EQ(a.umf, (std::vector<double>{6, 2, 0, 0}));
            EXPECT_NE(log.find("Error when solving MILP\nSaved pre-loaded model to "), std::string::npos) << log;
            EXPECT_NE(log.find("Period[0]: setting Milp[Production7] of agentF[12] to forced solution (Process 0)\n"),
                      std::string::npos)
                << log;
        } else {
            EXPECT_NEAR(a.umf[3], 1e6, kSolutionTolerance);
            EXPECT_NEAR(a.umf[1], 10, kSolutionTolerance);
        }
        t->releaseSolverModel();
    }
}

// The request form reports how the solve ended; the positional form sets the
// caller's status only when it failed (callers set it to 0 before).
TEST_P(SolveTest, SolveRequestGivesObjectiveAndStatus) {
    struct Case {
        const char* file;
        bool allowForced;
        MilpSolveStatus expectedStatus;
        double expectedObjective;
        int positionalStatus;  // after a positional solve that started with -1
    };
    const Case cases[] = {
        {"farmPlan.milp", true, MilpSolveStatus::Solved, kFarmOptimum, -1},
        {"farmPlanInfeasible.milp", true, MilpSolveStatus::ForcedSolution, 5400.0, 1},
        {"farmPlanInfeasible.milp", false, MilpSolveStatus::NoSolution, 0.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.allowForced ? " forced allowed" : " no forced solution"));
        auto t = readFarm(c.file);
        AgentArrays a;
        prepareAndLoad(*t);
        MilpSolveRequest request{.agentId = kAgent,
                                 .catchmentId = kCatchment,
                                 .farmstead = kFarmstead,
                                 .solution = &a.record,
                                 .rowActivities = a.varsLHS.data(),
                                 .shadowPrices = a.shadowPrices.data(),
                                 .rhs = a.varsRHS.data(),
                                 .forcedSolution = &a.forcedSolution,
                                 .allowForced = c.allowForced};
        ::testing::internal::CaptureStdout();
        const MilpSolveResult result = t->solveWithDefaultSolver(request);
        t->releaseSolverModel();
        prepareAndLoad(*t);
        int status = -1;
        const double positional = solve(*t, a, &status, true, false, c.allowForced);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(result.status, c.expectedStatus);
        EXPECT_NEAR(result.objective, c.expectedObjective, 1e-6);
        EXPECT_EQ(positional, result.objective);
        EXPECT_EQ(status, c.positionalStatus);
        t->releaseSolverModel();
    }
}

TEST_P(SolveTest, SavedMilpGetsResultFilesAndLowTargetDump) {
    settings().setSaveAllMilps(true);
    auto t = readFarm("farmPlan.milp");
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
    // Objective coefficients in the problem's own (maximisation) sense.
    milptest::expectSavedResultFiles(testFile("").string(), objective,
                                     "       4.00000000000000000E+02\n       1.50000000000000000E+03\n");

    EXPECT_TRUE(std::filesystem::exists(testFile("_LowTarget.mip")));
    char info[160];
    std::snprintf(info, sizeof info, "Info: Agent[12] has low objective value [%f]\nSaved pre-loaded model to ",
                  objective);
    EXPECT_NE(errorLog().find(info), std::string::npos) << errorLog();
}

TEST_P(SolveTest, SaveMilpMpsWritesTheLoadedProblemUnderTheGivenName) {
    auto t = readFarm("farmPlan.milp");
    const std::filesystem::path mps = testFolderFile("farm_0_12Investment3MIP.mps");
    t->saveMilpMPS(mps.c_str());
    EXPECT_FALSE(std::filesystem::exists(mps));
    EXPECT_NE(errorLog().find("Error in <AgentMipProblem::saveMilpMPS>:No model loaded\n"), std::string::npos);

    prepareAndLoad(*t);
    t->saveMilpMPS(mps.c_str());
    ASSERT_TRUE(std::filesystem::exists(mps));
    EXPECT_FALSE(std::filesystem::exists(mps.string() + ".gz"));
    EXPECT_FALSE(std::filesystem::exists(mps.string() + "."));
    const std::string text = readFile(mps);
    EXPECT_EQ(text.rfind("NAME", 0), 0u) << text;
    EXPECT_NE(text.find(" UI BOUND "), std::string::npos) << text;  // the tractor stays integer
}

TEST_P(SolveTest, SaveMilpMpsIntoAMissingFolderNamesTheFileAndGoesOn) {
    // The other-farms agent and the producer organisation save under
    // ./out/mps/ of the working folder, which a run does not make.
    auto t = readFarm("farmPlan.milp");
    prepareAndLoad(*t);
    const std::filesystem::path mps = testFolderFile("missing") / "mps" / "milp_1_0_0.mps";
    t->saveMilpMPS(mps.c_str());
    EXPECT_FALSE(std::filesystem::exists(mps));
    EXPECT_NE(errorLog().find("Error when writing " + mps.string() + "\nNo such file or directory\n"),
              std::string::npos)
        << errorLog();
}

TEST_P(SolveTest, FirstColumnOfEachIntegerSetIsInteger) {
    // farm_off.dat: integer sets {4, 7} with priority 5 and {6} with priority
    // 3, a special ordered set {0, 1}.
    milptest::setMilpSwitches(false);
    auto t = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0);
    t->LP_readInputFromFile(dataFile("farm_off.dat"), 1);
    t->resetToOrigMatrix();
    prepareAndLoad(*t);
    EXPECT_EQ(t->getPriorities(), GetParam().prioritiesOfFarmOff);
    const std::filesystem::path mps = testFolderFile("sets.mps");
    t->saveMilpMPS(mps.c_str());
    OsiClpSolverInterface loaded;
    loaded.messageHandler()->setLogLevel(0);
    ASSERT_EQ(loaded.readMps(mps.c_str(), ""), 0);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(loaded.isInteger(c), c == 4 || c == 6) << c;
}

TEST_P(SolveTest, ReadBackNeedsASolveWithTheEngine) {
    auto t = readFarm("farmPlan.milp");
    prepareAndLoad(*t);
    MilpEngine* engine = t->getEngine(GetParam().solver);
    ASSERT_NE(engine, nullptr);
    AgentArrays a;
    // Loaded but never solved: the template names no engine of a last solve.
    EXPECT_STOPS(engine->optSolution(t->preparedView(), 1e-6, kAgent, kCatchment, kFarmstead, true, false, a.umf.data(),
                                     a.varsLHS.data(), a.shadowPrices.data()),
                 1, GetParam().readBackRefusal);
}

TEST_P(SolveTest, QuadraticProblemsCannotBeLoaded) {
    auto t = readFarm("farmPlan.milp");
    t->copyModelWithDefaultSolver(kAgent, kCatchment, kFarmstead, "Production7");
    EXPECT_STOPS(t->loadModelWithDefaultSolver(kAgent, kCatchment, kFarmstead, true, true, false), 1,
                 GetParam().quadraticRefusal);
}

// The engines return integer columns with round-off (0.99999999999999989
// for 1): where the solution is read back, a column of the integer sets
// (the tractor, column 2) within 1e-6 of a whole number becomes that number;
// every other column keeps the value the engine gave, and so does an
// integer column farther from a whole number.
TEST_P(SolveTest, IntegerColumnsNearAWholeNumberAreReadBackAsThatNumber) {
    struct Case {
        double tractor;
        double expected;
    };
    const double below1 = std::nextafter(1.0, 0.0);
    const Case cases[] = {{below1, 1.0},     {2.9999999, 3.0},     {3.0000004, 3.0},
                          {-0.0000005, 0.0}, {2.999998, 2.999998}, {1.5, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tractor);
        testengines::ScriptedEngineScope scripted(GetParam().solver);
        testengines::engineScript().columns = {{0, below1}, {1, 2.9999999}, {2, c.tractor}, {3, 4.9999999}};
        auto t = readFarm("farmPlan.milp");
        prepareAndLoad(*t);
        AgentArrays a;
        int status = 0;
        ::testing::internal::CaptureStdout();
        solve(*t, a, &status);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(testengines::engineScript().solves, 1);
        EXPECT_EQ(a.umf, (std::vector<double>{below1, 2.9999999, c.expected, 4.9999999}));
    }
}

// A column bound that no engine takes on its closed side stops the run
// before the engine sees it, naming the column and the value, whether it
// came from the MILP file or from the agent; the open marks and a lower
// bound above the upper one within the engines' tolerance are loaded and
// solved. The farm plan's bounds: [0, 1e30] but the tractor's [0, 3]
// (column 2, the integer column).
TEST_P(SolveTest, ColumnBoundsNoEngineTakesStopBeforeTheLoad) {
    const double dblMax = std::numeric_limits<double>::max();
    struct Case {
        int column;
        double lower, upper;
        bool byAgent;         // set on the working copy, not in the file
        const char* refusal;  // a pattern; empty: loaded and solved
        double value;         // of the column in the plan, when solved
    };
    const Case cases[] = {
        {0, dblMax, 1e30, false,
         "the lower bound of column 0 is 1\\.79769313486232e\\+308; a solver takes a column's lower bound only below "
         "1e\\+20 \\(-1e\\+20 or less: no bound\\)\nCheck the inputs that set it",
         0},
        {1, 1e20, 1e30, false, "the lower bound of column 1 is 1e\\+20; a solver takes", 0},
        {3, 0, -1e25, false,
         "the upper bound of column 3 is -1e\\+25; a solver takes a column's upper bound only above -1e\\+20 "
         "\\(1e\\+20 or more: no bound\\)",
         0},
        {3, 0, -1e20, true, "the upper bound of column 3 is -1e\\+20; a solver takes", 0},
        {0, 5, 4, false,
         "the lower bound of column 0 is 5; it lies above the column's upper bound of 4 by more than the solvers' "
         "tolerance of 1e-07",
         0},
        {2, 3.0000002, 3, true,
         "the lower bound of column 2 is 3\\.0000002; it lies above the column's upper bound of 3", 0},
        {2, -1e17, 3, false,
         "the lower bound of integer column 2 is -1e\\+17; a solver takes a bound of an integer column only up to "
         "9007199254740992 in magnitude",
         0},
        {2, 0, 1e19, true, "the upper bound of integer column 2 is 1e\\+19; a solver takes a bound of an integer", 0},
        // Loaded: the lower bound within the tolerance above the upper one,
        // the open marks, and the largest closed bound of an integer column.
        {0, 4.00000005, 4, false, "", 4},
        {2, -1e30, 3, false, "", 1},
        {2, -dblMax, 9007199254740992.0, true, "", 1},
        {3, 0, 1e20, false, "", 1050.0 / 11},
        {3, 0, dblMax, true, "", 1050.0 / 11},
        {1, -1e20, 1e200, false, "", 65.0 / 11},
    };
    const std::string farm = readFile(dataFile("farmPlan.milp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " [" << c.lower << ", " << c.upper << "]"
                                        << (c.byAgent ? " by the agent" : " in the file"));
        std::unique_ptr<mpPrbl> t;
        if (c.byAgent) {
            t = readFarm("farmPlan.milp");
            t->setLowerBound(c.column, c.lower);
            t->setUpperBound(c.column, c.upper);
        } else {
            std::vector<double> lower{0, 0, 0, 0}, upper{1e30, 1e30, 3, 1e30};
            lower[static_cast<std::size_t>(c.column)] = c.lower;
            upper[static_cast<std::size_t>(c.column)] = c.upper;
            std::ostringstream bounds;
            bounds.precision(17);
            for (const double v : lower) bounds << v << " ";
            bounds << "\n";
            for (const double v : upper) bounds << v << " ";
            std::string text = farm;
            const std::string original = "0 0 0 0\n0 0 0 0\n1e30 1e30 3 1e30";
            ASSERT_NE(text.find(original), std::string::npos);
            text.replace(text.find(original), original.size(), "0 0 0 0\n" + bounds.str());
            const std::filesystem::path file = dir / "bounds.milp";
            milptest::writeFile(file, text);
            t = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 3, 0);
            t->LP_readInputFromFile(file.string(), 3);
            t->resetToOrigMatrix();
        }
        t->copyModelWithDefaultSolver(kAgent, kCatchment, kFarmstead, "Production7");
        if (*c.refusal != '\0') {
            EXPECT_STOPS(t->loadModelWithDefaultSolver(kAgent, kCatchment, kFarmstead, true, false, false), 1,
                         std::string("Error for agent\\[12\\] before loading the MILP of .*: ") + c.refusal);
            continue;
        }
        t->loadModelWithDefaultSolver(kAgent, kCatchment, kFarmstead, true, false, false);
        AgentArrays a;
        int status = 0;
        ::testing::internal::CaptureStdout();
        solve(*t, a, &status);
        ::testing::internal::GetCapturedStdout();
        if (c.lower > c.upper) {
            EXPECT_EQ(status, GetParam().crossedBoundsStatus);
            if (status != 0) continue;
        } else {
            EXPECT_EQ(status, 0);
        }
        // Within the engines' tolerance of the value (the column fixed
        // between crossed bounds takes either).
        EXPECT_NEAR(a.umf[static_cast<std::size_t>(c.column)], c.value, MilpPreparedProblem::kBoundCrossingTolerance);
        t->releaseSolverModel();
    }
}

// The farm plan's upper bounds of 1e30 on columns 0, 1 and 3 mean "no
// bound". The dump of the pre-loaded problem shows them as the template
// holds them (1e30, not the engine's infinity, which only the copy handed to
// the library holds: SymphonyEngineTest, CbcEngineTest); either engine then
// reaches the plan's optimum.
TEST_P(SolveTest, DumpShowsTheTemplatesColumnBoundsAndTheEngineSolves) {
    settings().setSaveAllMilps(true);
    auto t = readFarm("farmPlan.milp");
    prepareAndLoad(*t);
    std::string columns = "\nTypeVar\tLowBound\tUppBounds\n";
    for (const double upper : {1e30, 1e30, 3.0, 1e30}) {
        char line[96];  // variable type (0 for every column in the file), lower and upper bound
        std::snprintf(line, sizeof line, "\n0\t%30.17E\t%30.17E\t", 0.0, upper);
        columns += line;
    }
    const std::string dump = readFile(testFile(".mip"));
    EXPECT_NE(dump.find(columns + "\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("1.00000000000000002E+30"), std::string::npos);

    AgentArrays a;
    int status = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_NEAR(solve(*t, a, &status), kFarmOptimum, kSolutionTolerance);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    const double expectedCols[] = {45.0 / 11, 65.0 / 11, 1, 1050.0 / 11};
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.umf[static_cast<std::size_t>(c)], expectedCols[c], kSolutionTolerance);
    t->releaseSolverModel();
}

INSTANTIATE_TEST_SUITE_P(Engines, SolveTest, ::testing::Values(kSymphony, kCbc),
                         [](const ::testing::TestParamInfo<Engine>& info) { return std::string(info.param.name); });
