#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "milp/SolverDriver.h"

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class SolverDriverTest : public testsupport::FreshRunTest {};
}  // namespace

TEST_F(SolverDriverTest, CbcIsTheDefaultUntilChanged) {
    // The value at program start, seen in a freshly started test process
    // (the "threadsafe" style re-executes the binary), whatever earlier tests
    // in this process chose.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(getDefaultSolver()), ::testing::ExitedWithCode(SOLVER_CBC), "");
    GTEST_FLAG_SET(death_test_style, style);
    setDefaultSolver(SOLVER_SYMPHONY);
    EXPECT_EQ(getDefaultSolver(), SOLVER_SYMPHONY);
    setDefaultSolver(SOLVER_CBC);
    EXPECT_EQ(defaultSolver, 2);
}

TEST_F(SolverDriverTest, UndefinedSolverStopsTheRun) {
    for (int solver : {0, 3, -1, 7}) {
        EXPECT_STOPS(setDefaultSolver(solver), 1,
                     "Error in mpPrbl::setDefaultSolver\nSolver\\[" + std::to_string(solver) +
                         "\\] not defined for this executable\n" + testsupport::literalPattern(kSolverEnginesLine));
    }
}

TEST_F(SolverDriverTest, OptionFileNamesAreStoredUnchecked) {
    setSymphonyOptionsFile("no/such/sym.opt");
    setCbcOptionsFile("cbc.opt");
    EXPECT_EQ(getSymphonyOptionsFile(), "no/such/sym.opt");
    EXPECT_EQ(getCbcOptionsFile(), "cbc.opt");
    // The counters start at zero (solves in earlier tests may have raised the
    // program-wide record, so a fresh record is checked).
    const MilpSolveCounters fresh;
    EXPECT_EQ(fresh.numberOfLpsSolved, 0);
    EXPECT_EQ(fresh.numberOfForcedSolutions, 0);
    EXPECT_EQ(fresh.numberOfCriticalFailures, 0);
    setSymphonyOptionsFile("");
    setCbcOptionsFile("");
}
