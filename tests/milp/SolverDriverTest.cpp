#include <gtest/gtest.h>

#include "milp/SolverDriver.h"

TEST(SolverDriverTest, CbcIsTheDefaultUntilChanged) {
    EXPECT_EQ(getDefaultSolver(), SOLVER_CBC);
    setDefaultSolver(SOLVER_SYMPHONY);
    EXPECT_EQ(getDefaultSolver(), SOLVER_SYMPHONY);
    setDefaultSolver(SOLVER_CBC);
    EXPECT_EQ(defaultSolver, 2);
}

TEST(SolverDriverTest, UndefinedSolverStopsTheRun) {
    for (int solver : {0, 3, -1, 7}) {
        EXPECT_EXIT(setDefaultSolver(solver), ::testing::ExitedWithCode(1),
                    "Error in mpPrbl::setDefaultSolver\nSolver\\[" + std::to_string(solver) +
                        "\\] not defined for this executable\nCheck if you are correctly using "
                        "32bit or 64bit\n");
    }
}

TEST(SolverDriverTest, OptionFileNamesAreStoredUnchecked) {
    EXPECT_EQ(getSymphonyOptionsFile(), "");
    EXPECT_EQ(getCbcOptionsFile(), "");
    setSymphonyOptionsFile("no/such/sym.opt");
    setCbcOptionsFile("cbc.opt");
    EXPECT_EQ(getSymphonyOptionsFile(), "no/such/sym.opt");
    EXPECT_EQ(getCbcOptionsFile(), "cbc.opt");
    EXPECT_EQ(milpSolveCounters.numberOfLpsSolved, 0);
    EXPECT_EQ(milpSolveCounters.numberOfForcedSolutions, 0);
    EXPECT_EQ(milpSolveCounters.numberOfCriticalFailures, 0);
}
