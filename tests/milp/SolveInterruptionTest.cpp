// A solve that does not end, interrupted by stop signals in a child process
// that runs it as a run would: the first signal is kept for the run's next
// safe point, acknowledged at once, and the solve goes on; the second ends
// the process at once, by that signal, with its message on standard error
// and as the last entry of the error log, and every table written before the
// solve holds all its rows, on both engines, also with a library's thread
// beside the one that solves.
#include <gtest/gtest.h>

#include <CoinPackedMatrix.hpp>

#include <dlfcn.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/ResultTable.h"
#include "base/SettingsHandler.h"
#include "milp/CbcEngine.h"
#include "milp/SymphonyEngine.h"

using testsupport::readFile;

namespace {
// The bound on the end after the second signal: the promise is a second,
// the rest is room for a loaded machine.
constexpr std::chrono::milliseconds kEndBound{5000};

// Binary rows of 5 x 40 weights 0..99, each row at most half its weights'
// sum. As equalities (a market-split problem) branch and bound has no
// bound to cut with and searches for far longer than the test waits
// (minutes and more); as a multi-dimensional knapsack it is solved at once.
// Maximises the sum of the columns.
struct BinaryRows {
    static constexpr int kRows = 5, kCols = 40;
    CoinPackedMatrix matrix{true, 0, 0};
    std::vector<double> colLower, colUpper, objective, rowLower, rowUpper;
    std::vector<int> integers;

    explicit BinaryRows(bool split) {
        matrix.setDimensions(kRows, 0);
        std::vector<double> sums(kRows, 0.0);
        unsigned state = 20260101;
        for (int j = 0; j < kCols; ++j) {
            std::vector<int> rows;
            std::vector<double> weights;
            for (int i = 0; i < kRows; ++i) {
                state = state * 1103515245u + 12345u;
                const double w = (state >> 8) % 100;
                rows.push_back(i);
                weights.push_back(w);
                sums[i] += w;
            }
            matrix.appendCol(kRows, rows.data(), weights.data());
            colLower.push_back(0);
            colUpper.push_back(1);
            objective.push_back(1);
            integers.push_back(j);
        }
        for (const double sum : sums) {
            rowUpper.push_back(static_cast<double>(static_cast<long>(sum / 2)));
            rowLower.push_back(split ? rowUpper.back() : -1e30);
        }
    }
    // The problem that kept SYMPHONY in branch and bound for CPU minutes,
    // SIGTERM unanswered: the knapsack with an empty free integer column of
    // cost 1 added (unbounded), under gap_limit 5. Cbc reports such a
    // problem unbounded at once.
    void addFreeIntegerColumn() {
        matrix.appendCol(0, nullptr, nullptr);
        colLower.push_back(-1e30);
        colUpper.push_back(1e30);
        objective.push_back(1);
        integers.push_back(kCols);
    }
};

struct Case {
    std::vector<int> signals;    // the last ends the child
    bool logBefore;              // a warning entered before the solve; else an older run's log is in place
    bool nohup = false;          // SIGHUP ignored when the child starts: it stays ignored
    bool libraryThread = false;  // a library with an idle thread of its own is loaded first
};
const Case kCases[] = {
    {{SIGTERM, SIGTERM}, true},
    {{SIGINT, SIGINT}, false},
    {{SIGHUP, SIGTERM}, true},
    {{SIGHUP, SIGHUP, SIGTERM, SIGHUP, SIGINT}, true, true},
    // A signal may then be given to that thread rather than to the one that
    // solves.
    {{SIGTERM, SIGTERM}, true, false, true},
    {{SIGINT, SIGINT}, false, false, true},
    {{SIGHUP, SIGHUP, SIGINT, SIGTERM}, true, true, true},
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    os << "signals";
    for (const int number : c.signals) os << " " << number;
    return os << (c.nohup ? " under nohup" : "") << (c.libraryThread ? " with a library's thread" : "");
}

// The library with an idle thread of its own, loaded into the child.
void loadLibraryWithAThread() {
    ::setenv("TEVRA_PROBE_IDLE_THREAD", "1", 1);
    if (::dlopen(TEVRA_THREAD_PROBE, RTLD_NOW) == nullptr) std::abort();
}

const char* nameOf(int number) { return number == SIGTERM ? "SIGTERM" : number == SIGINT ? "SIGINT" : "SIGHUP"; }

class SolveInterruptionTest : public testsupport::TempDirTest {
protected:
    SolveInterruptionTest() : TempDirTest("tevra_int", true) {}
    void SetUp() override {
        settings().setOUTDIR(dir.string());
        settings().setSimulationName("int");
    }

    // What the child does before its solve: a table written and closed, a
    // second one open with rows still in the C library's buffer, and the
    // log's first entry or an older run's log.
    void beforeSolve(const Case& c) {
        OutputFile closed = openRunTable((dir / "closed.out").string(), resultRows::sectorWater());
        for (int row = 1; row <= 50; ++row) std::fprintf(closed.get(), "%d 1 2.5\n", row);
        closed.close();
        open = openRunTable((dir / "open.out").string(), resultRows::sectorWater());
        for (int row = 1; row <= 100; ++row) std::fprintf(open.get(), "%d 3 4.5\n", row);
        if (c.logBefore) {
            warn("Warning: before the solve\n");
        } else {
            testsupport::writeFile(dir / "int.err", "an older run's log\n");
        }
    }

    // The child's end at once, the log and the tables.
    void check(const Case& c, const testsupport::InterruptedSolve& r) const {
        const std::string log = readFile(dir / "int.err");
        EXPECT_TRUE(testsupport::endedAtOnceDuringSolve(r, c.signals.back(), log));
        // No thread but the library's beside the one that solves.
        EXPECT_EQ(r.threadsInSolve, c.libraryThread ? 2 : 1);
        // The first signal taken is acknowledged at once, once; the
        // libraries' own handlers never ran (SYMPHONY's asks on the terminal
        // what to do).
        int first = 0;
        for (const int number : c.signals) {
            if (!(c.nohup && number == SIGHUP)) {
                first = number;
                break;
            }
        }
        const std::string acknowledged = std::string("Interrupted by ") + nameOf(first) + " (signal " +
                                         std::to_string(first) +
                                         "): the run stops at its next safe point; a second signal ends it at once.\n";
        const std::size_t at = r.err.find(acknowledged);
        EXPECT_TRUE(at != std::string::npos && at == r.err.rfind("Interrupted by ")) << r.err;  // once
        EXPECT_EQ((r.out + r.err).find("[a/e/c]"), std::string::npos) << r.out;
        // The log starts with its heading once, the warning's entry first
        // when there was one, an older run's log replaced.
        EXPECT_EQ(log.rfind(std::string(50, '-') + "\nVeldmark University 160224\nTEVRA version 3.3.362.0\n", 0), 0u)
            << log;
        EXPECT_EQ(log.find("Veldmark University"), log.rfind("Veldmark University")) << log;
        EXPECT_EQ(log.find("an older run's log"), std::string::npos) << log;
        EXPECT_EQ(log.find("Period:0\n\nWarning: before the solve\n") != std::string::npos, c.logBefore) << log;
        std::string closedRows, openRows;
        for (int row = 1; row <= 50; ++row) closedRows += std::to_string(row) + " 1 2.5\n";
        for (int row = 1; row <= 100; ++row) openRows += std::to_string(row) + " 3 4.5\n";
        EXPECT_EQ(readFile(dir / "closed.out"), closedRows);
        EXPECT_EQ(readFile(dir / "open.out"), openRows);
    }

    OutputFile open;
};

// The two solves that do not end.
void symphonySolve() {
    BinaryRows p(false);
    p.addFreeIntegerColumn();
    SymphonyEngine engine;
    engine.initSymphony();
    engine.loadModel(p.matrix, p.colLower.data(), p.colUpper.data(), p.objective.data(), p.rowLower.data(),
                     p.rowUpper.data(), true, p.integers);
    SymphonySolvingSequence seq;
    seq.stages[0] = {{"gap_limit", SymphonySetting::Kind::Double, 0, 5.0}};
    engine.solve({0, "Production1", 1, 0, false, 0, "int"}, seq, [](bool) {});
}

void cbcSolve() {
    const BinaryRows p(true);
    CbcProblemView view;
    view.matrix = &p.matrix;
    view.colLower = p.colLower.data();
    view.colUpper = p.colUpper.data();
    view.objective = p.objective.data();
    view.rowLower = p.rowLower.data();
    view.rowUpper = p.rowUpper.data();
    view.numCols = BinaryRows::kCols;
    view.numRows = view.numNonZeroRows = BinaryRows::kRows;
    for (const int column : p.integers) view.integerColumns.push_back({column, 1});
    std::vector<CbcSolvingAttempt> attempts;
    CbcEngine engine(attempts);
    engine.load(view, true);
    engine.solve(1, 1, false);
}
}  // namespace

TEST_F(SolveInterruptionTest, SecondSignalEndsASolveThatDoesNotEndAtOnce) {
    for (const auto& [engine, solveOf] : {std::pair{"SYMPHONY", &symphonySolve}, std::pair{"Cbc", &cbcSolve}}) {
        void (*const solve)() = solveOf;
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << engine << ", " << c);
            const testsupport::InterruptedSolve r = testsupport::interruptSolve(
                [&] {
                    beforeSolve(c);
                    solve();
                },
                dir, c.signals, kEndBound,
                [&c] {
                    if (c.nohup) std::signal(SIGHUP, SIG_IGN);
                    if (c.libraryThread) loadLibraryWithAThread();
                });
            check(c, r);
        }
    }
}
