/*
 * Checks the run-wide random number generator against known draws and states, together with the
 * lottery built on it. Seed and state are shared by the whole run: a negative state restarts the
 * sequence at the next draw, and each draw stores a new state that callers pass back in with
 * uniformRandom(getRandomState()). The lottery takes one draw, multiplies it by 100 and looks for
 * its class among cumulative upper bounds. Draw log and error log go to a temporary folder, where
 * the tests read them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"

using testsupport::readFile;

namespace {
// A fresh settings object and generator (the run-wide state is reset): no
// state from other tests.
class RandomNumbersTest : public testsupport::TempDirTest {
protected:
    RandomNumbersTest() : TempDirTest("tevra_rnd") {}
    void SetUp() override {
        settings().setOUTDIR(dir.string());
        settings().setSimulationName("rs");
    }

    // Re-seeds the generator the way callers do: a non-positive state, then draw.
    static double drawFromSeed(int seed) {
        // The state has to be stored before the draw, which gets it as its argument.
        setRandomState(seed);
        return uniformRandom(getRandomState());
    }
};
}  // namespace

TEST_F(RandomNumbersTest, DefaultSeedGivesKnownSequenceAndStates) {
    // Seed and state before anything has been set; this holds only because the fixture starts from
    // reset state.
    EXPECT_EQ(getSeed(), -2502);
    EXPECT_EQ(getRandomState(), -1);
    setRandomState(getSeed());
    // Draw and state are not proportional: the second state is more than three times the first,
    // while the draw only goes from 0.54 to 0.62. So both are checked.
    const double expectedDraws[] = {0.5390358504555355, 0.6195604277865777, 0.5499080934328531};
    const std::int64_t expectedStates[] = {196047588, 731897018, 206851510};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(uniformRandom(getRandomState()), expectedDraws[i]) << "draw " << i;
        EXPECT_EQ(getRandomState(), expectedStates[i]) << "draw " << i;
    }
}

TEST_F(RandomNumbersTest, SeedOptionNormalisesSign) {
    struct Case {
        int given;
        int stored;
    };
    // The stored seed is always negative here: 17 becomes -17, -17 stays, and 0 selects the
    // default -2502.
    for (const Case c : {Case{17, -17}, Case{-17, -17}, Case{0, -2502}, Case{1, -1}}) {
        settings().setSeed(c.given);
        EXPECT_EQ(getSeed(), c.stored) << "-S" << c.given;
    }
    // -S17 and -S-17 give the same sequence.
    settings().setSeed(17);
    const double a1 = drawFromSeed(getSeed());
    const double a2 = uniformRandom(getRandomState());
    settings().setSeed(-17);
    EXPECT_DOUBLE_EQ(drawFromSeed(getSeed()), a1);
    EXPECT_DOUBLE_EQ(uniformRandom(getRandomState()), a2);
    EXPECT_DOUBLE_EQ(a1, 0.8068967330301631);
    EXPECT_DOUBLE_EQ(a2, 0.9088477957569285);
}

TEST_F(RandomNumbersTest, PositiveStateOnFreshGeneratorStartsFromOne) {
    // Must be the first draw of the test. On an unseeded generator the 5 is not used as a seed:
    // the result equals that of seed -1.
    const double fromFive = uniformRandom(5);
    const std::int64_t stateFromFive = getRandomState();
    EXPECT_DOUBLE_EQ(drawFromSeed(-1), fromFive);
    EXPECT_EQ(getRandomState(), stateFromFive);
    EXPECT_DOUBLE_EQ(fromFive, 0.41599935685098144);
}

// The two extra draws move the generator on, so that the restart has something to undo.
TEST_F(RandomNumbersTest, ReseedingRestartsTheSequence) {
    const double first = drawFromSeed(-2502);
    uniformRandom(getRandomState());
    uniformRandom(getRandomState());
    EXPECT_DOUBLE_EQ(drawFromSeed(-2502), first);
}

// Each draw adds a line with the state after the draw and the draw itself with six decimals.
TEST_F(RandomNumbersTest, TestFlag8AppendsEveryDrawToLog) {
    std::filesystem::create_directories(dir / "out" / "test");
    const auto log = dir / "out" / "test" / "rs_RandomNumbers.tst";
    { std::ofstream(log) << "earlier run\n"; }  // the log is never emptied by a run
    settings().setTestFlag(8);
    drawFromSeed(-2502);
    uniformRandom(getRandomState());
    EXPECT_EQ(readFile(log), "earlier run\n196047588\t0.539036\n731897018\t0.619560\n");
}

TEST_F(RandomNumbersTest, TestFlag8WithoutTestFolderIsFatal) {
    settings().setTestFlag(8);
    EXPECT_STOPS(drawFromSeed(-2502), 1, "Error when writing .*/out/test/rs_RandomNumbers.tst");
}

// Seed -2 draws 34.23, which is above 30 but not above 70, so class 2 wins. With bounds 30, 30,
// 100 the same draw passes both 30s and takes class 3. The last bound may be below 100 as long as
// the draw stays under it: 89.79 fits under 90.
TEST_F(RandomNumbersTest, LotteryPicksClassFromCumulativeBounds) {
    // First draws of these seeds (times 100): -6: 28.48, -2: 34.23, -3: 89.79, -57: 97.06.
    struct Case {
        int seed;
        std::vector<double> upper;
        double expected;
    };
    const double values[] = {1, 2, 3};
    const Case cases[] = {
        {-6, {30, 70, 100}, 1},
        {-2, {30, 70, 100}, 2},
        {-3, {30, 70, 100}, 3},
        {-57, {30, 70, 100}, 3},
        {-3, {30, 70, 90}, 3},
        // A class whose bound is not above the previous one is never chosen.
        {-2, {30, 30, 100}, 3},
        {-6, {30, 30, 100}, 1},
    };
    for (const Case& c : cases) {
        setRandomState(c.seed);
        EXPECT_EQ(drawLottery(3, c.upper.data(), values), c.expected) << "seed " << c.seed;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "rs.err"));  // no warning on any of these
}

// A draw of 97.06 lies above the last bound 90, so no class fits. The run goes on with a warning
// and the value 0, which is none of the three class values.
TEST_F(RandomNumbersTest, LotteryBeyondLastBoundWarnsAndGivesZero) {
    const double upper[] = {30, 70, 90};
    const double values[] = {1, 2, 3};
    setRandomState(-57);  // draw 97.06
    EXPECT_EQ(drawLottery(3, upper, values), 0.0);
    EXPECT_NE(readFile(dir / "rs.err")
                  .find("Warning: Bad lottery input - highest upper bound is inconsistent\n"
                        "Check input file(s) with lottery data\n"),
              std::string::npos);
}

TEST_F(RandomNumbersTest, EmptyLotteryConsumesDrawWithoutWarning) {
    setRandomState(-2502);
    EXPECT_EQ(drawLottery(0, nullptr, nullptr), 0.0);
    // This is the first state after seed -2502, so exactly one draw was used up. With no classes
    // the arrays are not needed and may be null.
    EXPECT_EQ(getRandomState(), 196047588);
    EXPECT_FALSE(std::filesystem::exists(dir / "rs.err"));
}
