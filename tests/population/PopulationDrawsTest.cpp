/*
 * Checks the random decisions and the lookups of a c_liste filled from full_pop.dat. Decisions are
 * tested on two sides, the answer and the number of random draws used up, since an extra or
 * missing draw would shift the decisions that follow it. To count draws, the generator is put on a
 * fixed seed, the call is made, and the next number is matched against the known start of the
 * sequence. Calls with invalid arguments must stop the run, and their message is compared as text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "PopulationTestSupport.h"
#include "control/RandomNumbers.h"
#include "population/c_liste.h"
#include "utilities/TimeHandler.h"

using poptest::fixture;
using testsupport::fatalMessageOf;

namespace {
// The first draws of the run's generator from the default seed.
constexpr double kDraws[] = {0.5390358504555355, 0.6195604277865777, 0.5499080934328531};
// The values in kDraws belong to this seed and the expected answers depend on them, so seed, draws
// and expectations must change together.
constexpr std::int64_t kSeed = -2502;

class PopulationDrawsTest : public poptest::PopulationTestBase {
protected:
    void SetUp() override {
        PopulationTestBase::SetUp();
        pop.readInputFromFile(fixture("full_pop.dat"));
    }
    // Runs the call from a fresh seed and returns how many draws it took.
    int drawsTakenBy(const std::function<void()>& call) const {
        setRandomState(kSeed);
        call();
        // The number that follows the call shows how far the sequence has moved: if it is
        // 0.6195604277865777, which is kDraws[1], the call took one draw.
        const double next = uniformRandom(getRandomState());
        for (int taken = 0; taken < 3; ++taken) {
            // Exact comparison of doubles works because the same seed yields the same bits. Three
            // known values can tell apart zero, one or two draws.
            if (next == kDraws[taken]) return taken;
        }
        ADD_FAILURE() << "the generator moved on by more than two draws";
        return -1;
    }

    c_liste pop{settings(), globalTimeHandler, currentRandomStream(), 0, poptest::fullSetup()};
};
}  // namespace

TEST_F(PopulationDrawsTest, EventTestsDrawOnlyWhenTheyMustAndDecideAgainstTheDraw) {
    struct Case {
        const char* what;
        std::function<int(const c_liste&)> call;
        int result;
        int draws;
    };
    // Career 1 has ages 0 to 4, so age 5 means death without a draw. Retirement answers 1 for a
    // drawn yes and 2 when forced: 1.5 still takes a draw, 1.6 does not.
    const Case cases[] = {
        {"death, probability 0", [](const c_liste& p) { return p.drawDeath(1, 0); }, 0, 0},
        {"birth, probability 0", [](const c_liste& p) { return p.drawBirth(1, 0); }, 0, 0},
        {"marriage, probability 0", [](const c_liste& p) { return p.drawMarriage(1, 0); }, 0, 0},
        {"leaving, probability 0", [](const c_liste& p) { return p.drawLeaving(1, 0); }, 0, 0},
        {"retirement, probability 0", [](const c_liste& p) { return p.drawRetirement(3, 0); }, 0, 0},
        {"death, probability 1.0", [](const c_liste& p) { return p.drawDeath(1, 4); }, 1, 1},
        {"death at the lifespan", [](const c_liste& p) { return p.drawDeath(1, 5); }, 1, 0},
        {"death of an unknown career", [](const c_liste& p) { return p.drawDeath(99, 0); }, 0, 0},
        {"birth of an unknown career", [](const c_liste& p) { return p.drawBirth(99, 0); }, 0, 0},
        {"birth 0.3 against 0.539", [](const c_liste& p) { return p.drawBirth(1, 1); }, 0, 1},
        {"death 0.5 against 0.539", [](const c_liste& p) { return p.drawDeath(2, 2); }, 0, 1},
        {"leaving 0.1 against 0.539", [](const c_liste& p) { return p.drawLeaving(3, 1); }, 0, 1},
        {"retirement 1.0", [](const c_liste& p) { return p.drawRetirement(1, 2); }, 1, 1},
        {"retirement 1.2", [](const c_liste& p) { return p.drawRetirement(2, 3); }, 1, 1},
        {"retirement 1.5", [](const c_liste& p) { return p.drawRetirement(1, 4); }, 1, 1},
        {"forced retirement 1.6", [](const c_liste& p) { return p.drawRetirement(2, 4); }, 2, 0},
    };
    for (const Case& c : cases) {
        int result = -1;
        EXPECT_EQ(drawsTakenBy([&] { result = c.call(pop); }), c.draws) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST_F(PopulationDrawsTest, SuccessiveDrawsFollowTheGeneratorsSequence) {
    // Birth 0.3 at age 1 and marriage 0.2 at age 2 of career 1, then death 0.5
    // of career 2 at age 2: draws 0.539, 0.620 and 0.550 decide "no" each.
    setRandomState(kSeed);
    EXPECT_EQ(pop.drawBirth(1, 1), 0);
    EXPECT_EQ(pop.drawMarriage(1, 2), 0);
    EXPECT_EQ(pop.drawDeath(2, 2), 0);
}

TEST_F(PopulationDrawsTest, CareerSwitchTakesOneDrawAndTheFirstSumAboveIt) {
    struct Case {
        // The reason comes first here, but drawCareerSwitch takes the career first.
        int reason, career, expected;
    };
    // The first draw is 0.53904: (0.54, 0, 0.46) gives the first career; with
    // (0.539, 0, 0.461) the sum 0.539 stays below it and the zero entry is
    // passed over, so the third career follows.
    const Case cases[] = {
        {SWITCH_DESCENDANT, 1, 1},         {SWITCH_AFTER_MARRIAGE, 1, 3}, {SWITCH_PARTNER, 1, 2},
        {SWITCH_AFTER_RETIREMENT, 1, 3},   {SWITCH_DESCENDANT, 2, 2},     {SWITCH_IF_PARTNER_BECOMES_HEAD, 2, 1},
        {SWITCH_AFTER_BECOMING_HEAD, 3, 3}};
    for (const Case& c : cases) {
        int result = -1;
        EXPECT_EQ(drawsTakenBy([&] { result = pop.drawCareerSwitch(c.career, c.reason); }), 1)
            << "reason " << c.reason << " career " << c.career;
        EXPECT_EQ(result, c.expected) << "reason " << c.reason << " career " << c.career;
    }
    // Seeded once for all six calls, so later answers depend on the draws before them and the
    // calls can't be reordered. The first one sees 0.539 and repeats its table row.
    setRandomState(kSeed);
    EXPECT_EQ(pop.drawCareerOfDescendant(1), 1);
    EXPECT_EQ(pop.drawCareerAfterMarriage(2), 2);
    EXPECT_EQ(pop.drawCareerOfPartner(2), 1);
    EXPECT_EQ(pop.drawCareerAfterBecomingHead(1), 1);
    EXPECT_EQ(pop.drawCareerIfPartnerBecomesHead(1), 2);
    EXPECT_EQ(pop.drawCareerAfterRetirement(2), 3);
}

TEST_F(PopulationDrawsTest, InvalidQuestionsStopTheRun) {
    // Age 5 is one past the last age of career 1: drawDeath answers it with death, but drawBirth
    // stops the run.
    EXPECT_EQ(fatalMessageOf([&] { pop.drawBirth(1, 5); }),
              "Error Pop[0][1]: age[5] inconsistent with life expectancy [5]\n");
    EXPECT_EQ(fatalMessageOf([&] { pop.drawCareerEvent(1, 0, 5); }), "Error: invalid career event 5\n");
    EXPECT_EQ(fatalMessageOf([&] { pop.drawCareerSwitch(1, 6); }), "Error: invalid career switch reason 6\n");
    // An unknown career stops the marriage question, unlike drawDeath and drawBirth, which answer
    // 0 for it.
    EXPECT_EQ(fatalMessageOf([&] { pop.drawMarriage(8, 0); }), "Error in Pop[0]: career[8] not found\n");
    EXPECT_EQ(fatalMessageOf([&] { pop.drawCareerAfterMarriage(8); }), "Error in Pop[0]: career[8] not found\n");
}

TEST_F(PopulationDrawsTest, DefaultCareersAndRetirementAges) {
    EXPECT_EQ(pop.getDefaultCareer(0), 1);
    // The argument is a sex. Careers 2 and 3 both have sex 1 in this fixture, and the earlier one
    // is the default; no career has sex 2, hence -1 below.
    EXPECT_EQ(pop.getDefaultCareer(1), 2);
    EXPECT_EQ(pop.getDefaultCareer(2), -1);
    c_liste basic(settings(), globalTimeHandler, currentRandomStream(), 1, poptest::basicSetup());
    basic.readInputFromFile(fixture("basic_pop.dat"));
    // The answer is the careerID, not the position, which would be 0 here.
    EXPECT_EQ(basic.getDefaultCareer(0), 10);
    EXPECT_EQ(basic.getDefaultCareer(1), 20);

    // Likely retirement: the first retiring probability of at least 0.5.
    EXPECT_EQ(pop.getAgeOfLikelyRetirement(1), 2);
    EXPECT_EQ(pop.getAgeOfLikelyRetirement(2), 3);
    EXPECT_EQ(pop.getAgeOfLikelyRetirement(3), 4);
}

TEST_F(PopulationDrawsTest, HouseholdConstraintsSuccessionAndMarks) {
    // Thresholds 5, 10, 20.
    struct Case {
        int lifetime, constraint;
    };
    // A lifetime must be above a threshold to reach it, and the index of the highest one reached
    // is returned: 20 is not above 20 and gives 1, and 5 exceeds none and gives -1.
    for (const Case c : {Case{25, 2}, Case{20, 1}, Case{6, 0}, Case{5, -1}}) {
        EXPECT_EQ(pop.findHhLifetimeConstraint(c.lifetime), c.constraint) << "lifetime " << c.lifetime;
    }
    EXPECT_EQ(fatalMessageOf([&] { pop.getRelMinConsSuccession(3); }),
              "Error: invalid reason for succession 3\nin <c_liste::getRelMinConsSuccession>");
    EXPECT_EQ(fatalMessageOf([&] { pop.getMinIncSuccession(-1); }),
              "Error: invalid reason for succession -1\nin <c_liste::getMinIncSuccession>");
    EXPECT_EQ(fatalMessageOf([&] { pop.getLPActivityIndexSuccession(3); }),
              "Error: invalid reason for succession 3\nin <c_liste::getLPActivityIndexSuccession>");
    // The fixture defines a single user mark, so index 1 is already one past the end.
    EXPECT_EQ(fatalMessageOf([&] { pop.getWhomToMark(1); }),
              "Error in <c_liste::getWhomToMark>\nIndex for userMark [1] out of bounds\n");
    EXPECT_EQ(fatalMessageOf([&] { pop.getLPColMark(-1); }),
              "Error in <c_liste::getLPColMark>\nIndex for userMark [-1] out of bounds\n");
    EXPECT_EQ(fatalMessageOf([&] { pop.getLPColUnmark(1); }),
              "Error in <c_liste::getLPColUnmark>\nIndex for userMark [1] out of bounds\n");
}
