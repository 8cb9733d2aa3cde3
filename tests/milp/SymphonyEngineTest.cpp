#include <gtest/gtest.h>

#include <CoinPackedMatrix.hpp>
#include <OsiSymSolverInterface.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/SymphonyEngine.h"
#include "utilities/NumericHelpers.h"

using testsupport::readFile;

namespace {
// SYMPHONY's infinity (the library's SYM_INFINITY, its interface's getInfinity()).
constexpr double kSymphonyInfinity = 1e20;

// A prepared problem as the template hands it over.
struct Problem {
    CoinPackedMatrix matrix{true, 0, 0};
    std::vector<double> colLower, colUpper, objective, rowLower, rowUpper;
    std::vector<int> integers;

    void load(SymphonyEngine& engine, bool maximise) const {
        engine.loadModel(matrix, colLower.data(), colUpper.data(), objective.data(), rowLower.data(), rowUpper.data(),
                         maximise, integers);
    }
};

// max 5x + 4y  s.t. 6x + 4y <= 24, x + 2y <= 6, x, y >= 0 integer.
// The relaxation ends at (3, 1.5) with 21; the integer optimum is (4, 0) with 20.
Problem smallMilp() {
    Problem p;
    p.matrix.setDimensions(2, 0);
    const int rows[] = {0, 1};
    const double x[] = {6, 1}, y[] = {4, 2};
    p.matrix.appendCol(2, rows, x);
    p.matrix.appendCol(2, rows, y);
    p.colLower = {0, 0};
    p.colUpper = {1e31, 1e31};
    p.objective = {5, 4};
    p.rowLower = {-1e20, -1e20};
    p.rowUpper = {24, 6};
    p.integers = {0, 1};
    return p;
}

// The small MILP with x + y >= 100 added: infeasible.
Problem infeasibleMilp() {
    Problem p = smallMilp();
    const int cols[] = {0, 1};
    const double ones[] = {1, 1};
    p.matrix.appendRow(2, cols, ones);
    p.rowLower.push_back(100);
    p.rowUpper.push_back(1e20);
    return p;
}

// max x + y, x and y in [0, bound], under one row x - y with the given
// sides (SYMPHONY's infinity for an open side).
Problem unboundedLp(double bound, double rowLower = -1e20, double rowUpper = 1e20) {
    Problem p;
    p.matrix.setDimensions(1, 0);
    const int rows[] = {0};
    const double one[] = {1}, minusOne[] = {-1};
    p.matrix.appendCol(1, rows, one);
    p.matrix.appendCol(1, rows, minusOne);
    p.colLower = {0, 0};
    p.colUpper = {bound, bound};
    p.objective = {1, 1};
    p.rowLower = {rowLower};
    p.rowUpper = {rowUpper};
    return p;
}

// The same problem turned over: max -x - y, x and y in [-bound, 0].
Problem unboundedBelowLp(double bound, double rowLower = -1e20, double rowUpper = 1e20) {
    Problem p = unboundedLp(bound, rowLower, rowUpper);
    p.colLower = {-bound, -bound};
    p.colUpper = {0, 0};
    p.objective = {-1, -1};
    return p;
}

// A 20-column multi-dimensional knapsack that SYMPHONY does not close at the
// root, so a gap limit of a few per cent ends the search early.
Problem knapsack() {
    constexpr int n = 20, m = 5;
    Problem p;
    p.matrix.setDimensions(m, 0);
    std::vector<double> capacity(m, 0.0);
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % 1000;
    };
    for (int j = 0; j < n; ++j) {
        std::vector<int> rows;
        std::vector<double> weights;
        for (int i = 0; i < m; ++i) {
            const double w = 10.0 + next() % 90;
            rows.push_back(i);
            weights.push_back(w);
            capacity[i] += w / 2;
        }
        p.matrix.appendCol(m, rows.data(), weights.data());
        p.objective.push_back(20.0 + next() % 80);
        p.colLower.push_back(0);
        p.colUpper.push_back(1);
        p.integers.push_back(j);
    }
    p.rowLower.assign(m, -1e20);
    p.rowUpper = capacity;
    return p;
}

SymphonySetting intSetting(const char* name, int value) { return {name, SymphonySetting::Kind::Integer, value, 0.0}; }
SymphonySetting doubleSetting(const char* name, double value) {
    return {name, SymphonySetting::Kind::Double, 0, value};
}

// Every retry stage allowed, no settings.
SymphonySolvingSequence openSequence() {
    SymphonySolvingSequence seq;
    seq.stopFailed = seq.stopSecondFailed = seq.stopReachedLimit = false;
    return seq;
}

std::size_t countOf(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size())) {
        ++n;
    }
    return n;
}

// SYMPHONY writes its own problem files into the working directory: the
// test folder is entered.
class SymphonyEngineTest : public testsupport::TempDirTest {
protected:
    SymphonyEngineTest() : TempDirTest("tevra_sym", true) {}
    void SetUp() override {
        settings().setOUTDIR(dir.string());
        settings().setSimulationName("sym");
        engine.initSymphony();
    }
    void TearDown() override { engine.deleteInterface(); }

    // Loads the problem, solves with the sequence and counts the reloads.
    MilpStatus solve(const Problem& first, const Problem& retried, const SymphonySolvingSequence& seq,
                     std::string* output = nullptr) {
        first.load(engine, true);
        reloads = 0;
        if (output != nullptr) ::testing::internal::CaptureStdout();
        const MilpStatus code = engine.solve(info, seq, [&](bool maximise) {
            ++reloads;
            EXPECT_TRUE(maximise);
            retried.load(engine, maximise);
        });
        if (output != nullptr) *output = ::testing::internal::GetCapturedStdout();
        return code;
    }
    MilpStatus solve(const Problem& p, const SymphonySolvingSequence& seq, std::string* output = nullptr) {
        return solve(p, p, seq, output);
    }
    std::string errorLog() const { return readFile(dir / "sym.err"); }

    SymphonyEngine engine;
    SymphonySolveInfo info{3, "Production7", 12, 0, false, 0, "sym"};
    int reloads = 0;
};
}  // namespace

TEST(SymphonyStageMachine, NextStageFollowsStopFlags) {
    struct Case {
        bool stopFailed, stopSecond, stopLimit;
        int stage;
        bool limit;
        int next;
    };
    const Case cases[] = {
        {false, false, false, 0, false, 1},  {true, false, false, 0, false, -1},   {false, false, false, 1, false, 2},
        {false, false, false, 3, false, 2},  {false, true, false, 1, false, -1},   {false, true, false, 3, false, -1},
        {false, false, false, 2, false, -1}, {false, false, false, -1, false, -1}, {false, false, false, -1, true, -1},
        {false, false, false, 0, true, 3},   {false, false, false, 2, true, 3},    {false, false, false, 3, true, 3},
        {false, false, true, 0, true, -1},   {true, true, false, 3, true, 3},
    };
    for (const Case& c : cases) {
        SymphonySolvingSequence seq;
        seq.stopFailed = c.stopFailed;
        seq.stopSecondFailed = c.stopSecond;
        seq.stopReachedLimit = c.stopLimit;
        EXPECT_EQ(whatIfSymphonyFailed(seq, c.stage, c.limit), c.next) << "stage " << c.stage << " limit " << c.limit;
    }
    // At program start every retry stage is forbidden.
    EXPECT_EQ(whatIfSymphonyFailed(symphonySolvingSequence(), 0, false), -1);
    EXPECT_EQ(whatIfSymphonyFailed(symphonySolvingSequence(), 0, true), -1);
    EXPECT_STOPS(whatIfSymphonyFailed(openSequence(), 4, false), 1,
                 "Error in <mpPrbl::whatIfSymphonyFailed>Invalid SYMPHONY solving stage! ");
}

TEST(SymphonyStageMachine, PrintsStageSettings) {
    SymphonySolvingSequence seq;
    seq.stages[2] = {intSetting("verbosity", 1), doubleSetting("gap_limit", 0.25)};
    ::testing::internal::CaptureStdout();
    printSymphonyUserSettings(seq, 1);
    printSymphonyUserSettings(seq, 2);
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "\n\t\t\t Info on current settings for Symphony:\n"
              "\t\t\t Default Symphony settings used\n\n"
              "\n\t\t\t Info on current settings for Symphony:\n"
              "\t\t\t verbosity\t                   1\n"
              "\t\t\t gap_limit\t      0.25\n\n");
}

TEST_F(SymphonyEngineTest, SolvesMaximisationAndReadsSolutionBack) {
    const Problem p = smallMilp();
    std::string out;
    ASSERT_EQ(solve(p, SymphonySolvingSequence{}, &out), MilpStatus::Solved);
    EXPECT_EQ(out.rfind(" 00-00012\tSolving  started   ", 0), 0u) << out;
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(engine.isObjectiveNegated());

    std::vector<double> cols(2, -7), rows(2, -7), duals(2, -7);
    EXPECT_DOUBLE_EQ(engine.readBack(1e-6, true, true, cols, rows, duals), 20.0);
    EXPECT_DOUBLE_EQ(engine.getObjValue(), 20.0);
    EXPECT_DOUBLE_EQ(cols[0], 4.0);
    EXPECT_DOUBLE_EQ(cols[1], 0.0);
    EXPECT_DOUBLE_EQ(rows[0], 24.0);
    EXPECT_DOUBLE_EQ(rows[1], 4.0);
    // This SYMPHONY build reports zero row prices for MILPs.
    EXPECT_EQ(duals, (std::vector<double>{0.0, 0.0}));
}

TEST_F(SymphonyEngineTest, ReadBackZeroesSmallValuesButNotActivities) {
    // The loaded problem stays until its solution is read back.
    const Problem p = smallMilp();
    ASSERT_EQ(solve(p, SymphonySolvingSequence{}), MilpStatus::Solved);
    // Only the first row is copied back; activities are never zeroed.
    std::vector<double> cols(2, -7), rows(2, -7), duals(1, -7);
    EXPECT_DOUBLE_EQ(engine.readBack(5.0, true, false, cols, std::span(rows).first(1), duals), 20.0);
    EXPECT_EQ(cols, (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(rows, (std::vector<double>{24.0, -7.0}));
    EXPECT_EQ(duals, (std::vector<double>{-7.0}));

    std::vector<double> untouched(2, -7);
    engine.readBack(1e-6, false, false, untouched, rows, duals);
    EXPECT_EQ(untouched, (std::vector<double>{-7.0, -7.0}));
}

TEST_F(SymphonyEngineTest, ResultWritersGiveTheProblemsOwnSense) {
    ASSERT_EQ(solve(smallMilp(), SymphonySolvingSequence{}), MilpStatus::Solved);
    const std::filesystem::path path = dir / "results.txt";
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    engine.writePrimsIntoStream(f, true);
    engine.writeObjIntoStream(f, true);
    engine.writePrimsIntoStream(f, false);
    engine.writeObjIntoStream(f, false);
    engine.writeDualsIntoStream(f, false);
    std::fclose(f);
    char exact[64];
    std::string expected = "Target value: \t20.000000\n";
    for (const double v : {4.0, 0.0, 5.0, 4.0}) {
        std::snprintf(exact, sizeof exact, "%30.17E\n", v);
        expected += exact;
    }
    expected +=
        "20.000000\t    4.0000\t    0.0000\t    5.0000\t    4.0000\t"
        "    0.0000\t    0.0000\t\n";
    EXPECT_EQ(readFile(path), expected);
}

TEST_F(SymphonyEngineTest, FailedSolveRetriesThroughTheAllowedStages) {
    struct Case {
        const char* name;
        bool stopFailed, stopSecondFailed;
        int solves;
    };
    const Case cases[] = {
        {"no options file", true, true, 1},
        {"second stage stopped", false, true, 2},
        {"all stages", false, false, 3},
    };
    const Problem p = infeasibleMilp();
    for (const Case& c : cases) {
        SymphonySolvingSequence seq = openSequence();
        seq.stopFailed = c.stopFailed;
        seq.stopSecondFailed = c.stopSecondFailed;
        std::string out;
        EXPECT_EQ(solve(p, seq, &out), MilpStatus::PrimalInfeasible) << c.name;
        EXPECT_EQ(countOf(out, "Solving  started"), static_cast<std::size_t>(c.solves)) << c.name;
        EXPECT_EQ(reloads, c.solves - 1) << c.name;
        // Without -T84 the retries are silent.
        EXPECT_EQ(countOf(out, "Symphony failed"), 0u) << c.name;
        EXPECT_TRUE(engine.isModelLoaded()) << c.name;
        engine.releaseModel();
    }
}

TEST_F(SymphonyEngineTest, NoColumnSolutionAfterAFailedSolveStopsTheReadBack) {
    ASSERT_EQ(solve(infeasibleMilp(), SymphonySolvingSequence{}), MilpStatus::PrimalInfeasible);
    std::vector<double> cols(2), rows(3), duals(3);
    EXPECT_STOPS(engine.readBack(1e-6, true, false, cols, rows, duals), 1,
                 "Error in optSolutionSymphony: 'getColSolution' failed");
}

TEST_F(SymphonyEngineTest, RetryLinesAndProblemFilesUnderTestFlag84) {
    info.traceFailures = true;                 // test flag 84 of a run
    info.problemName = std::string(600, 'p');  // far beyond what SYMPHONY takes as a name
    SymphonySolvingSequence seq = openSequence();
    seq.stages[1] = {intSetting("verbosity", -2)};
    std::string out;
    EXPECT_EQ(solve(infeasibleMilp(), seq, &out), MilpStatus::PrimalInfeasible);
    const std::string defaults =
        "\n\t\t\t Info on current settings for Symphony:\n\t\t\t Default Symphony settings used\n\n";
    const std::string stage1 =
        "\n\t\t\t Info on current settings for Symphony:\n"
        "\t\t\t verbosity\t                  -2\n\n";
    EXPECT_NE(out.find(stage1 +
                       "          \tSymphony failed in stage 1\n"
                       "          \tdue to primal infeasibility\n"
                       "          \tSymphony tries again, stage 1\n" +
                       stage1),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(defaults +
                       "          \tSymphony failed in stage 2\n"
                       "          \tdue to primal infeasibility\n"
                       "          \tSymphony tries again, stage 2\n" +
                       defaults),
              std::string::npos)
        << out;
    EXPECT_EQ(countOf(out, "Solving  started"), 3u);
}

TEST_F(SymphonyEngineTest, LimitsRetryInTheReachedLimitStage) {
    // A time limit of 0 stops every attempt of the stages that set it.
    const SymphonySetting noTime = doubleSetting("time_limit", 0.0);
    {
        SymphonySolvingSequence seq = openSequence();
        seq.stages[0] = {noTime};
        seq.stages[3] = {noTime};
        std::string out;
        EXPECT_EQ(solve(smallMilp(), seq, &out), MilpStatus::Unknown);
        EXPECT_EQ(countOf(out, "Solving  started"), 4u);
        EXPECT_EQ(reloads, 4);  // the fourth failure still reloads
        engine.releaseModel();
    }
    {
        SymphonySolvingSequence seq = openSequence();
        seq.stopReachedLimit = true;
        seq.stages[0] = {noTime};
        std::string out;
        EXPECT_EQ(solve(smallMilp(), seq, &out), MilpStatus::Stopped);
        EXPECT_EQ(countOf(out, "Solving  started"), 1u);
        engine.releaseModel();
    }
    {
        // Time limit in the start stage, then infeasible in the limit stage:
        // the second-failed stage follows.
        info.traceFailures = true;  // test flag 84 of a run
        SymphonySolvingSequence seq = openSequence();
        seq.stages[0] = {noTime};
        std::string out;
        EXPECT_EQ(solve(smallMilp(), infeasibleMilp(), seq, &out), MilpStatus::PrimalInfeasible);
        EXPECT_NE(out.find("Symphony failed in stage 3\n          \tdue to time limit reached\n"), std::string::npos);
        EXPECT_NE(out.find("Symphony failed in stage 2\n          \tdue to primal infeasibility\n"), std::string::npos);
        EXPECT_EQ(countOf(out, "Solving  started"), 3u);
    }
}

TEST_F(SymphonyEngineTest, RetryStartsFromDefaultsAndTheNewStagesSettings) {
    SymphonySolvingSequence seq = openSequence();
    seq.stages[0] = {doubleSetting("time_limit", 0.0)};
    // The limit stage solves: the start stage's time limit is gone after the reload.
    EXPECT_EQ(solve(smallMilp(), seq), MilpStatus::Solved);
    EXPECT_EQ(reloads, 1);
    engine.releaseModel();
    double gap = 0;
    ASSERT_TRUE(engine.interface()->getSymParam(std::string("gap_limit"), gap));
    EXPECT_DOUBLE_EQ(gap, -1.0);
    EXPECT_FALSE(engine.isModelLoaded());
    EXPECT_FALSE(engine.isObjectiveNegated());
}

TEST_F(SymphonyEngineTest, StageSettingsComeAfterTheFixedVerbosity) {
    struct Case {
        std::vector<SymphonySetting> start;
        int verbosity;
    };
    const Case cases[] = {{{}, -2}, {{intSetting("verbosity", 1)}, 1}};
    for (const Case& c : cases) {
        SymphonySolvingSequence seq;
        seq.stages[0] = c.start;
        std::string out;  // SYMPHONY's own output with verbosity 1
        ASSERT_EQ(solve(smallMilp(), seq, &out), MilpStatus::Solved);
        int verbosity = 0;
        ASSERT_TRUE(engine.interface()->getSymParam(std::string("verbosity"), verbosity));
        EXPECT_EQ(verbosity, c.verbosity);
        engine.releaseModel();
    }
}

TEST_F(SymphonyEngineTest, TargetGapCountsAsSolvedWithAWarning) {
    SymphonySolvingSequence seq;
    seq.stages[0] = {doubleSetting("gap_limit", 5.0)};
    const Problem p = knapsack();
    ASSERT_EQ(solve(p, seq), MilpStatus::Solved);
    EXPECT_FALSE(engine.interface()->isProvenOptimal());
    EXPECT_NE(errorLog().find("Warning: solveModelSymphony reached target gap of 5.000000, solution not proven "
                              "optimal\n"),
              std::string::npos);
    std::vector<double> cols(20), rows(5), duals(5);
    EXPECT_GT(engine.readBack(1e-6, true, false, cols, rows, duals), 0.0);
}

// SYMPHONY hands its infinity (1e20) to its LP solver as a finite bound. So
// a problem unbounded in a column whose bound means none came back optimal,
// the column at 1e20 and the objective 2e20 (at preprocessing levels -1 to
// 2; at every level under a free row, or with the columns open below),
// and was taken for a plan; at the other levels the library finds the
// problem unbounded and sets no status flag. Every such outcome is now a
// failed attempt of unknown status, whatever level a stage sets, and the
// stages retry it as any failure. Bounds of 1e30 and 1e31 mean none as well
// and reach the library as its infinity.
TEST_F(SymphonyEngineTest, UnboundedProblems) {
    struct Rows {
        const char* name;
        double lower, upper;
    };
    const Rows rowCases[] = {{"x - y <= 5", -1e20, 5}, {"x - y >= -5", -5, 1e20}, {"free row", -1e20, 1e20}};
    // No level: the engine's own; then every level a stage may set.
    const std::optional<int> levels[] = {std::nullopt, -1, 0, 1, 2, 3, 5};
    for (const Rows& r : rowCases) {
        for (const double bound : {1e20, 1e30, 1e31}) {
            for (const bool below : {false, true}) {
                for (const std::optional<int>& level : levels) {
                    SCOPED_TRACE(testing::Message() << r.name << ", bound " << (below ? "-" : "") << bound << ", level "
                                                    << (level ? std::to_string(*level) : "unset"));
                    SymphonySolvingSequence seq;
                    if (level) seq.stages[0] = {intSetting("prep_level", *level)};
                    const Problem p =
                        below ? unboundedBelowLp(bound, r.lower, r.upper) : unboundedLp(bound, r.lower, r.upper);
                    std::string out;
                    EXPECT_EQ(solve(p, seq, &out), MilpStatus::Unknown);
                    EXPECT_EQ(countOf(out, "Solving  started"), 1u);
                    EXPECT_EQ(reloads, 0);
                    engine.releaseModel();
                }
            }
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "sym.err")) << errorLog();

    // With every stage open (and a level in each) the unknown outcome is
    // retried in the failed and the second-failed stage, then returned.
    info.traceFailures = true;  // test flag 84 of a run
    for (const int level : {0, 2}) {
        SymphonySolvingSequence seq = openSequence();
        for (auto& stage : seq.stages) stage = {intSetting("prep_level", level)};
        std::string out;
        EXPECT_EQ(solve(unboundedLp(1e30, -1e20, 5), seq, &out), MilpStatus::Unknown) << level;
        EXPECT_EQ(countOf(out, "Solving  started"), 3u) << level;
        EXPECT_EQ(reloads, 2) << level;
        EXPECT_NE(out.find("Symphony failed in stage 1\n          \tdue to unknown (maybe unbounded?)\n"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("Symphony failed in stage 2\n          \tdue to unknown (maybe unbounded?)\n"),
                  std::string::npos)
            << out;
        engine.releaseModel();
    }
}

// The search stopped at the target gap with a column at the library's
// infinity is no plan either: the knapsack with an empty column without cost
// whose lower bound is the infinity ends, at a gap limit of 5 per cent and
// not proven optimal, with that column there. The attempt fails with the
// unknown outcome, as an optimum there does; the gap's warning is not given.
TEST_F(SymphonyEngineTest, TargetGapWithAColumnAtInfinityIsNoPlan) {
    Problem p = knapsack();
    p.matrix.appendCol(0, nullptr, nullptr);
    p.colLower.push_back(kSymphonyInfinity);
    p.colUpper.push_back(1e30);
    p.objective.push_back(0);
    SymphonySolvingSequence seq;
    seq.stages[0] = {doubleSetting("gap_limit", 5.0)};
    EXPECT_EQ(solve(p, seq), MilpStatus::Unknown);
    ASSERT_TRUE(engine.interface()->isTargetGapReached());
    EXPECT_FALSE(engine.interface()->isProvenOptimal());
    EXPECT_FALSE(fallsShortOf(engine.interface()->getColSolution()[20], kSymphonyInfinity));
    EXPECT_FALSE(std::filesystem::exists(dir / "sym.err")) << errorLog();
}

// A column on an open side away from the infinity, or at a large closed
// bound, is an optimum as any other.
TEST_F(SymphonyEngineTest, OptimaOnOpenSidesAndAtLargeBoundsAreSolved) {
    struct Case {
        const char* name;
        Problem problem;
        double objective;
    };
    // y's bound closed at 3 (-3): the row holds x to 8 (-8), on its open side.
    Problem freeAbove = unboundedLp(1e30, -1e20, 5);
    freeAbove.colUpper[1] = 3;
    Problem freeBelow = unboundedBelowLp(1e30, -5, 1e20);
    freeBelow.colLower[1] = -3;
    const Case cases[] = {
        {"bounded at 1e6", unboundedLp(1e6, -1e20, 5), 2e6},
        {"bounded at 9.99e19", unboundedLp(9.99e19, -1e20, 5), 2 * 9.99e19},
        {"free above, held by the row", freeAbove, 11},
        {"free below, held by the row", freeBelow, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(solve(c.problem, SymphonySolvingSequence{}), MilpStatus::Solved);
        std::vector<double> cols(2), rows(1), duals(1);
        EXPECT_NEAR(engine.readBack(1e-6, true, false, cols, rows, duals), c.objective,
                    kSolutionTolerance * std::max(1.0, std::fabs(c.objective)));
        engine.releaseModel();
    }
}

// A column bound meaning none (finite, from 1e20 on, on its own side)
// reaches the library as SYMPHONY's infinity; any other bound as it is. The
// caller's arrays stay as they were.
TEST_F(SymphonyEngineTest, ColumnBoundsMeaningNoneReachTheLibraryAsItsInfinity) {
    const double dblMax = std::numeric_limits<double>::max();
    const double cases[][4] = {
        // lower, upper handed to the engine; lower, upper the library holds
        {-1e30, 1e30, -kSymphonyInfinity, kSymphonyInfinity},
        {-dblMax, dblMax, -kSymphonyInfinity, kSymphonyInfinity},
        {0, 1e31, 0, kSymphonyInfinity},
        {-1e20, 7.5, -kSymphonyInfinity, 7.5},
        {-5, 9.99e19, -5, 9.99e19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c[0] << ", " << c[1] << "]");
        Problem p = smallMilp();
        p.colLower[1] = c[0];
        p.colUpper[1] = c[1];
        p.load(engine, true);
        EXPECT_EQ(engine.interface()->getColLower()[1], c[2]);
        EXPECT_EQ(engine.interface()->getColUpper()[1], c[3]);
        EXPECT_EQ(engine.interface()->getColLower()[0], 0.0);
        EXPECT_EQ(p.colLower[1], c[0]);
        EXPECT_EQ(p.colUpper[1], c[1]);
        engine.releaseModel();
    }
}

// A household's marketing problem of the irrigated inputs (tests/data/cli's
// fixed-sales case, period 1): the sales column 0 and the crop column 2 are
// fixed to the plan within +-5e-7, the sales row (16) lets at most 30 units
// be sold per hectare of column 2, and row 1 holds column 2 to 3 ha. So the
// optimum sells 90 units, 23549.5. With its preprocessing at its default
// level the library answered 89.9999995 units, 23549.49995, with row 13
// broken by 5e-6; the engine sets a level that finds the optimum.
TEST_F(SymphonyEngineTest, ColumnsFixedWithinTheirPrecisionReachTheOptimum) {
    Problem p;
    p.matrix.setDimensions(17, 0);
    const std::vector<std::vector<std::pair<int, double>>> columns = {
        {{16, 1}},
        {{0, 1},
         {2, 0.32182},
         {3, 0.53737},
         {4, 0.68382},
         {5, 0.75876},
         {6, 0.60868},
         {7, 0.37905},
         {8, 0.03},
         {9, 0.02},
         {10, 1},
         {13, 300},
         {16, -40}},
        {{1, 1}, {8, 0.03}, {9, 0.02}, {10, 1}, {13, 300}, {16, -30}},
        {{1, 1},
         {2, 0.16632},
         {3, 0.30949},
         {4, 0.45588},
         {5, 0.45601},
         {6, 0.35542},
         {7, 0.2018},
         {8, 0.25},
         {9, 0.15},
         {11, 1},
         {13, 1500},
         {16, -150}},
        {{0, 1}, {8, 0.25}, {9, 0.15}, {11, 1}, {12, 1}, {13, 1500}, {16, -200}},
        {{10, -1}, {13, 150}},
        {{8, -1}},
        {{8, 1}},
        {{13, 1}},
        {{13, -1}},
        {},
        {},
        {},
    };
    for (const auto& column : columns) {
        std::vector<int> rows;
        std::vector<double> values;
        for (const auto& [row, value] : column) {
            rows.push_back(row);
            values.push_back(value);
        }
        p.matrix.appendCol(static_cast<int>(rows.size()), rows.data(), values.data());
    }
    constexpr double kPrecision = 5e-7;  // of columns fixed to the plan
    p.colLower = {90 - kPrecision, 0, 3 - kPrecision, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    p.colUpper = {90 + kPrecision, 0, 3 + kPrecision, 0, 0, 1e30, 1e30, 1e30, 1e30, 1e30, 2, 1e30, 1e30};
    p.objective = {100, -300, -300, -1500, -1500, -150, -9000, 4000, 0.03, -0.12, 0, 0, 0};
    p.rowLower.assign(17, -kSymphonyInfinity);
    p.rowUpper = {0, 3, 0.51326, 0.5637, 0.65145, 0.91077, 1.48071, 2.08693, 4, 2, 0, 0, 0, 10000, 1e8, 1e8, 0};
    p.integers = {10};
    ASSERT_EQ(solve(p, SymphonySolvingSequence{}), MilpStatus::Solved);
    std::vector<double> cols(13), rows(17), duals(17);
    EXPECT_NEAR(engine.readBack(1e-6, true, false, cols, rows, duals), 23549.5, kSolutionTolerance);
    EXPECT_NEAR(cols[0], 90.0, kSolutionTolerance);
    EXPECT_NEAR(cols[2], 3.0, kSolutionTolerance);
    for (int r = 0; r < 17; ++r)
        EXPECT_LE(rows[static_cast<std::size_t>(r)], p.rowUpper[static_cast<std::size_t>(r)] + kSolutionTolerance)
            << "row " << r;
}

TEST_F(SymphonyEngineTest, RefusedParametersArePassedOver) {
    const std::vector<SymphonySetting> settings = {intSetting("no_such_parameter", 1), doubleSetting("gap_limit", 0.0),
                                                   doubleSetting("also_unknown", 2.0)};
    smallMilp().load(engine, true);
    EXPECT_EQ(engine.applySettings(settings), 2);
    SymphonySolvingSequence seq;
    seq.stages[0] = settings;
    engine.releaseModel();
    EXPECT_EQ(solve(smallMilp(), seq), MilpStatus::Solved);
}

TEST_F(SymphonyEngineTest, ParametersThatWouldOverrunTheLibrarysBufferAreNotHandedOver) {
    // SYMPHONY formats "<name> <value>" into a buffer of its own (a 300-character
    // name or a value of 1e300 overran it under AddressSanitizer): such a
    // setting counts as refused, and the solve goes on without it.
    const std::vector<SymphonySetting> settings = {
        intSetting(std::string(300, 'v').c_str(), 1), doubleSetting("gap_limit", 1e300),
        doubleSetting("time_limit", -1.7976931348623157e308), doubleSetting("gap_limit", 1e99)};
    smallMilp().load(engine, true);
    EXPECT_EQ(engine.applySettings(settings), 3);
    engine.releaseModel();
    EXPECT_EQ(solve(smallMilp(), SymphonySolvingSequence{}), MilpStatus::Solved);
}

TEST_F(SymphonyEngineTest, ProblemWithoutMaximiseKeepsItsObjective) {
    const Problem p = smallMilp();
    p.load(engine, false);  // minimise 5x + 4y: optimum 0 at the origin
    EXPECT_FALSE(engine.isObjectiveNegated());
    EXPECT_EQ(engine.solve(info, SymphonySolvingSequence{}, [](bool) {}), MilpStatus::Solved);
    EXPECT_DOUBLE_EQ(engine.getObjValue(), 0.0);
}

TEST_F(SymphonyEngineTest, MissingInterfaceOrModelStopsTheRun) {
    const Problem p = smallMilp();
    EXPECT_STOPS(engine.solve(info, SymphonySolvingSequence{}, [](bool) {}), 1,
                 "Error in <AgentMipProblem::solveModelSymphony>: No model loaded");
    std::vector<double> v(2);
    EXPECT_STOPS(engine.readBack(1e-6, true, false, v, v, v), 1,
                 "Error in optSolutionSymphony: 'no SYMPHONY context initialized or no model loaded "
                 "or solved");
    engine.deleteInterface();
    EXPECT_FALSE(engine.isInitialized());
    EXPECT_STOPS(p.load(engine, true), 1,
                 "Error in <AgentMipProblem::loadModelSymphony>: Symphony context not initialized");
    EXPECT_STOPS(engine.solve(info, SymphonySolvingSequence{}, [](bool) {}), 1,
                 "Error in <AgentMipProblem::solveModelSymphony>: Symphony context not initialized");
}

namespace {
// The small MILP (x, y general integers with elements) and integer columns
// without any element, each with its bounds and cost (problem's own sense).
struct EmptyColumn {
    double lower, upper, cost;
};
Problem withEmptyIntegerColumns(Problem p, std::initializer_list<EmptyColumn> columns) {
    for (const EmptyColumn& c : columns) {
        p.matrix.appendCol(0, nullptr, nullptr);
        p.colLower.push_back(c.lower);
        p.colUpper.push_back(c.upper);
        p.objective.push_back(c.cost);
        p.integers.push_back(p.matrix.getNumCols() - 1);
    }
    return p;
}

// The small MILP's x and y as continuous columns: the only integer columns
// are the empty ones added.
Problem smallLp() {
    Problem p = smallMilp();
    p.integers.clear();
    return p;
}

// One integer column with the given bounds (and an element when filled) next
// to the small LP, loaded into SYMPHONY without any guard and solved: whether
// the process survives the library's presolve.
bool libraryAloneSurvives(double lower, double upper, bool filled) {
    Problem p = smallLp();
    const int row[] = {0};
    const double one[] = {1};
    p.matrix.appendCol(filled ? 1 : 0, row, one);
    p.colLower.push_back(lower);
    p.colUpper.push_back(upper);
    p.objective.push_back(1);
    OsiSymSolverInterface solver;
    solver.loadProblem(p.matrix, p.colLower.data(), p.colUpper.data(), p.objective.data(), p.rowLower.data(),
                       p.rowUpper.data());
    solver.setInteger(2);
    solver.setSymParam(OsiSymVerbosity, -2);
    solver.branchAndBound();
    return true;
}

bool endedAbnormally(int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); }
}  // namespace

// What SYMPHONY takes for a binary column, and that a problem whose binary
// columns are all empty kills the process in its presolve (the library
// alone, in a child process). Should a later library survive, these cases
// fail and the guard can go.
TEST(SymphonyPresolveFixes, LibraryDiesOnlyWhenEveryBinaryColumnIsEmpty) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        double lower, upper;
        bool binary;
    };
    const Case cases[] = {
        {0, 1, true},     {-1, 0, true},   {0.5, 1.5, true},       {0, 0.5, true}, {1e-5, 1, true},
        {1, 2, false},    {-1, 1, false},  {0, 5, false},          {0, 0, false},  {0, 1e30, false},
        {0, 1e-9, false}, {-2, -1, false}, {0, 1.99999999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.lower << ", " << c.upper << "]");
        std::vector<SymphonyColumnFix> fixes;
        const Problem p = withEmptyIntegerColumns(smallLp(), {{c.lower, c.upper, 1}});
        findSymphonyPresolveFixes(p.matrix, p.colLower.data(), p.colUpper.data(), p.objective.data(), p.integers,
                                  kSymphonyInfinity, fixes);
        EXPECT_EQ(fixes.size(), c.binary ? 1u : 0u);
        if (c.binary) {
            EXPECT_EXIT(std::exit(libraryAloneSurvives(c.lower, c.upper, false) ? 0 : 1), endedAbnormally, "");
        } else {
            EXPECT_EXIT(std::exit(libraryAloneSurvives(c.lower, c.upper, false) ? 0 : 1), ::testing::ExitedWithCode(0),
                        "");
        }
        // With an element the column never stops the library.
        EXPECT_EXIT(std::exit(libraryAloneSurvives(c.lower, c.upper, true) ? 0 : 1), ::testing::ExitedWithCode(0), "");
    }
}

TEST(SymphonyPresolveFixes, OnlyProblemsWithoutAnyFilledBinaryColumnAreTouched) {
    std::vector<SymphonyColumnFix> fixes{{9, 9, 9}};
    // Costs in minimisation form: positive takes the lower bound, negative
    // the upper, none the bound nearest to 0; no integer between the bounds
    // leaves them crossed.
    Problem p =
        withEmptyIntegerColumns(smallLp(), {{0, 1, 3}, {0, 1, -2}, {0, 1, 0}, {-1, 0, 0}, {0.2, 0.8, 1}, {0, 7, -1}});
    findSymphonyPresolveFixes(p.matrix, p.colLower.data(), p.colUpper.data(), p.objective.data(), p.integers,
                              kSymphonyInfinity, fixes);
    ASSERT_EQ(fixes.size(), 5u);
    const double expected[5][3] = {{2, 0, 0}, {3, 1, 1}, {4, 0, 0}, {5, 0, 0}, {6, 1, 0}};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(fixes[k].column, expected[k][0]);
        EXPECT_EQ(fixes[k].lower, expected[k][1]);
        EXPECT_EQ(fixes[k].upper, expected[k][2]);
    }
    // A binary column with an element: the library divides by its count, so
    // nothing is fixed, also not the empty ones.
    Problem filled = p;
    const int row[] = {1};
    const double one[] = {1};
    filled.matrix.appendCol(1, row, one);
    filled.colLower.push_back(0);
    filled.colUpper.push_back(1);
    filled.objective.push_back(1);
    filled.integers.push_back(filled.matrix.getNumCols() - 1);
    findSymphonyPresolveFixes(filled.matrix, filled.colLower.data(), filled.colUpper.data(), filled.objective.data(),
                              filled.integers, kSymphonyInfinity, fixes);
    EXPECT_TRUE(fixes.empty());
    // Only general integers and fixed columns: nothing to do.
    const Problem general = withEmptyIntegerColumns(smallMilp(), {{0, 5, 1}, {1, 1, 1}});
    findSymphonyPresolveFixes(general.matrix, general.colLower.data(), general.colUpper.data(),
                              general.objective.data(), general.integers, kSymphonyInfinity, fixes);
    EXPECT_TRUE(fixes.empty());
}

namespace {
// The small LP with one empty column appended (continuous or integer).
Problem withEmptyColumn(double lower, double upper, double cost, bool integer) {
    Problem p = smallLp();
    p.matrix.appendCol(0, nullptr, nullptr);
    p.colLower.push_back(lower);
    p.colUpper.push_back(upper);
    p.objective.push_back(cost);
    if (integer) p.integers.push_back(p.matrix.getNumCols() - 1);
    return p;
}

// An empty column and the value it is fixed at (none: left alone).
struct FreeColumnCase {
    double lower, upper, cost;
    bool integer;
    std::optional<double> fixedAt;
};
// Without cost and without lower bound (SYMPHONY's infinity or below): its
// upper bound, 0 when it has none, an integer's rounded down; any other
// empty column is left to the library.
const FreeColumnCase kFreeColumnCases[] = {
    {-1e20, 1e20, 0, false, 0.0},
    {-1e30, 1e30, 0, false, 0.0},
    {-1.7976931348623157e308, 1.7976931348623157e308, 0, false, 0.0},
    {-1e20, 5, 0, false, 5.0},
    {-1e20, -3.5, 0, false, -3.5},
    {-1e20, 1e20, 0, true, 0.0},
    {-1e20, 5.5, 0, true, 5.0},
    {-1e20, -3.2, 0, true, -4.0},
    {-1e20, 2.9999999, 0, true, 3.0},
    {-9.99e19, 1e20, 0, false, std::nullopt},
    {-5, 10, 0, false, std::nullopt},
    {0, 1e20, 0, false, std::nullopt},
    {-1e20, 1e20, 2, false, std::nullopt},
    {-1e20, 5, -2, false, std::nullopt},
};

std::ostream& operator<<(std::ostream& os, const FreeColumnCase& c) {
    return os << "[" << c.lower << ", " << c.upper << "] cost " << c.cost << (c.integer ? " integer" : "");
}
}  // namespace

TEST(SymphonyPresolveFixes, EmptyColumnWithoutCostOrLowerBoundIsFixedAtItsUpperBoundOrZero) {
    for (const FreeColumnCase& c : kFreeColumnCases) {
        SCOPED_TRACE(testing::Message() << c);
        const Problem p = withEmptyColumn(c.lower, c.upper, c.cost, c.integer);
        std::vector<SymphonyColumnFix> fixes{{9, 9, 9}};
        findSymphonyPresolveFixes(p.matrix, p.colLower.data(), p.colUpper.data(), p.objective.data(), p.integers,
                                  kSymphonyInfinity, fixes);
        if (!c.fixedAt) {
            EXPECT_TRUE(fixes.empty());
            continue;
        }
        ASSERT_EQ(fixes.size(), 1u);
        EXPECT_EQ(fixes[0].column, 2);
        EXPECT_EQ(fixes[0].lower, *c.fixedAt);
        EXPECT_EQ(fixes[0].upper, *c.fixedAt);
    }
    // Such columns and empty binaries of a problem whose binaries are all
    // empty: the free ones first, in column order, then the binaries.
    Problem p = withEmptyIntegerColumns(withEmptyColumn(-1e20, 1e20, 0, false), {{0, 1, 3}});
    p.matrix.appendCol(0, nullptr, nullptr);
    p.colLower.push_back(-1e20);
    p.colUpper.push_back(7.5);
    p.objective.push_back(0);
    p.integers.push_back(4);
    std::vector<SymphonyColumnFix> fixes;
    findSymphonyPresolveFixes(p.matrix, p.colLower.data(), p.colUpper.data(), p.objective.data(), p.integers,
                              kSymphonyInfinity, fixes);
    ASSERT_EQ(fixes.size(), 3u);
    const double expected[3][3] = {{2, 0, 0}, {4, 7, 7}, {3, 0, 0}};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(fixes[k].column, expected[k][0]) << k;
        EXPECT_EQ(fixes[k].lower, expected[k][1]) << k;
        EXPECT_EQ(fixes[k].upper, expected[k][2]) << k;
    }
}

// Solved by the engine, an empty column without cost or lower bound gets the
// value Cbc gives it (its upper bound, or 0), not the bound itself, which the
// library alone returns; the rest of the solution is the LP's.
TEST_F(SymphonyEngineTest, EmptyColumnWithoutLowerBoundGetsItsUpperBoundOrZero) {
    struct Case {
        double lower, upper;
        bool integer;
        double value;
    };
    // The last case has a closed lower bound: the library's own choice.
    const Case cases[] = {
        {-1e20, 1e20, false, 0}, {-1e20, 1e20, true, 0}, {-1e20, 5, false, 5},
        {-1e20, 5.5, true, 5},   {-5, 10, false, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.lower << ", " << c.upper << "]" << (c.integer ? " integer" : ""));
        // The engine reads the loaded matrix back after the solve: the problem lives as long.
        const Problem problem = withEmptyColumn(c.lower, c.upper, 0, c.integer);
        ASSERT_EQ(solve(problem, SymphonySolvingSequence{}), MilpStatus::Solved);
        std::vector<double> cols(3, -7), rows(2, -7), duals(2, -7);
        EXPECT_NEAR(engine.readBack(1e-6, true, false, cols, rows, duals), 21.0, kSolutionTolerance);
        EXPECT_NEAR(cols[0], 3.0, kSolutionTolerance);
        EXPECT_NEAR(cols[1], 1.5, kSolutionTolerance);
        EXPECT_NEAR(cols[2], c.value, kSolutionTolerance);
        engine.releaseModel();
    }
}

// A farm production problem's shape: the investment columns emptied. SYMPHONY
// solves it (before the guard the process died with SIGFPE), the empty
// binaries at their best values, the rest as the library finds it.
TEST_F(SymphonyEngineTest, ProblemWhoseBinaryColumnsAreAllEmptyIsSolved) {
    struct Case {
        Problem problem;
        double objective;
        std::vector<double> columns;
    };
    const Case cases[] = {
        // max 5x + 4y (integer) + 3a - 2b + 0c: (4, 0), a = 1, b = c = 0.
        {withEmptyIntegerColumns(smallMilp(), {{0, 1, 3}, {0, 1, -2}, {0, 1, 0}}), 23.0, {4, 0, 1, 0, 0}},
        // Continuous x, y: the relaxation's (3, 1.5) with 21, a = 1.
        {withEmptyIntegerColumns(smallLp(), {{0, 1, 3}, {0, 1, -2}}), 24.0, {3, 1.5, 1, 0}},
        // A general integer with elements beside the empty binaries.
        {withEmptyIntegerColumns(smallMilp(), {{0, 1, 0}, {0, 6, 1}}), 26.0, {4, 0, 0, 6}},
    };
    for (const Case& c : cases) {
        const long before = engine.presolveFixCount();
        ASSERT_EQ(solve(c.problem, SymphonySolvingSequence{}), MilpStatus::Solved);
        EXPECT_EQ(engine.presolveFixCount(), before + 1);
        std::vector<double> cols(c.columns.size(), -7), rows(2, -7), duals(2, -7);
        EXPECT_DOUBLE_EQ(engine.readBack(1e-6, true, false, cols, rows, duals), c.objective);
        for (std::size_t k = 0; k < cols.size(); ++k) EXPECT_NEAR(cols[k], c.columns[k], 1e-9) << k;
        engine.releaseModel();
    }
    // A problem with a filled binary column is loaded unchanged.
    Problem filled = knapsack();
    filled = withEmptyIntegerColumns(filled, {{0, 1, 5}});
    const long before = engine.presolveFixCount();
    filled.load(engine, true);
    EXPECT_EQ(engine.presolveFixCount(), before);
    EXPECT_EQ(engine.interface()->getColUpper()[20], 1.0);
    EXPECT_EQ(engine.interface()->getColLower()[20], 0.0);
}

// The engine sums the row activities itself (SYMPHONY's getRowActivity
// multiplies its whole matrix on every call): bit for bit the library's
// values, on problems with fractional, integer and empty columns.
TEST_F(SymphonyEngineTest, RowActivitiesAreTheLibrarysBitForBit) {
    const Problem problems[] = {smallMilp(), smallLp(), knapsack(),
                                withEmptyIntegerColumns(smallLp(), {{0, 1, 3}, {0, 5, -1}})};
    for (const Problem& p : problems) {
        ASSERT_EQ(solve(p, SymphonySolvingSequence{}), MilpStatus::Solved);
        const int rows = p.matrix.getNumRows();
        std::vector<double> cols(static_cast<std::size_t>(p.matrix.getNumCols())), activities(rows, -7), duals(rows);
        engine.readBack(1e-6, true, false, cols, activities, duals);
        const double* library = engine.interface()->getRowActivity();
        ASSERT_NE(library, nullptr);
        for (int r = 0; r < rows; ++r)
            EXPECT_EQ(std::memcmp(&activities[static_cast<std::size_t>(r)], &library[r], sizeof(double)), 0)
                << "row " << r << ": " << activities[static_cast<std::size_t>(r)] << " against " << library[r];
        engine.releaseModel();
    }
}

// The SYMPHONY options file takes some parameters only within a range:
// outside it the library crashes, or a solve never ends, on such problems as
// these. At each edge of each range the library still solves a MILP, one
// that needs branching, and proves an infeasible one, also one that only its
// integer column makes infeasible (2x = 1, where the preprocessing of a
// level above 2 crashes); an unbounded problem stays of unknown outcome.
TEST_F(SymphonyEngineTest, AtTheEdgesOfTheRangesTheOptionsFileTakesTheLibrarySolves) {
    Problem half;
    half.matrix.setDimensions(1, 0);
    const int row[] = {0};
    const double two[] = {2};
    half.matrix.appendCol(1, row, two);
    half.colLower = {0};
    half.colUpper = {10};
    half.objective = {1};
    half.rowLower = {1};
    half.rowUpper = {1};
    half.integers = {0};

    const Problem bag = knapsack();
    ASSERT_EQ(solve(bag, SymphonySolvingSequence{}), MilpStatus::Solved);
    const double bagOptimum = engine.getObjValue();
    engine.releaseModel();

    const SymphonySetting edges[] = {
        intSetting("warm_start", 0),
        intSetting("max_cp_num", 1),
        intSetting("max_active_nodes", -1),
        intSetting("max_active_nodes", 1),
        intSetting("max_active_nodes", 2147483647),
        intSetting("prep_level", 2),
        intSetting("prep_level", -2147483648),
        intSetting("colgen_in_first_phase", 0),
        intSetting("colgen_in_first_phase", 15),
        intSetting("select_candidates_default", 10),
        intSetting("shall_we_branch_default", 1),
        intSetting("shall_we_branch_default", -1),
        intSetting("branch_on_cuts", 0),
        intSetting("max_cut_num_per_iter_root", 0),
        intSetting("max_cut_num_per_iter", 0),
        intSetting("cut_pool_check_frequency", -1),
        intSetting("cut_pool_check_frequency", 1),
        intSetting("generate_cgl_clique_cuts_freq", 1),
        intSetting("ds_frequency", 1),
        intSetting("tailoff_gap_backsteps", 1000000),
        intSetting("tailoff_obj_backsteps", 1000000),
    };
    for (const SymphonySetting& edge : edges) {
        SCOPED_TRACE(edge.name + " " + std::to_string(edge.intValue));
        SymphonySolvingSequence seq;
        seq.stages[SYMPHONY_STAGE_START] = {edge};
        ASSERT_EQ(solve(smallMilp(), seq), MilpStatus::Solved);
        EXPECT_NEAR(engine.getObjValue(), 20.0, 1e-6);
        engine.releaseModel();
        ASSERT_EQ(solve(bag, seq), MilpStatus::Solved);
        EXPECT_NEAR(engine.getObjValue(), bagOptimum, 1e-6);
        engine.releaseModel();
        EXPECT_EQ(solve(infeasibleMilp(), seq), MilpStatus::PrimalInfeasible);
        engine.releaseModel();
        EXPECT_EQ(solve(half, seq), MilpStatus::PrimalInfeasible);
        engine.releaseModel();
        EXPECT_EQ(solve(unboundedLp(1e30, -1e20, 5), seq), MilpStatus::Unknown);
        engine.releaseModel();
    }
}
