/*
 * Runs single yearly steps of a household and compares the result code, the event lines and the
 * member chain with what is expected. Careers are written out as a population file, read into a
 * c_liste, and handed to an hh_list through its setup; a stub economy supplies income and
 * solution. Random draws come from one shared stream, so tests that predict outcomes seed it,
 * record the draws, and seed it again just before the step. Probabilities are looked up at the age
 * after the birthday: a woman entered at 29 gives birth under the value for 30.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../population/PopulationTestSupport.h"
#include "base/TestFlags.h"
#include "control/RandomNumbers.h"
#include "households/hh_list.h"
#include "population/c_liste.h"
#include "utilities/TimeHandler.h"

namespace {

using AgeValue = std::function<double(int)>;

// One career of a test population: per-age tables and the six career
// switch rows (descendant, after marriage, partner, after becoming head,
// if the partner becomes head, after retirement).
struct CareerSpec {
    // The ID is what switch rows and members refer to. In these populations the careers are
    // numbered from 1 in file order, so the first number of a switch row is the chance of career
    // 1.
    int id;
    int lifeSpan;
    AgeValue dying, birth, marrying, leaving, retiring, priority;
    std::array<std::string, 6> switches;
};

// Writes careers in the order the population reader expects. The flag must agree with the setup
// that reads the text: without full demography, the rows for marrying, leaving, retiring, priority
// and consumption, the switch rows and the controls are left out.
std::string population(const std::vector<CareerSpec>& careers, bool full, const std::string& controls) {
    auto row = [](int life, const AgeValue& value) {
        std::string s;
        // One value per age from 0 to lifespan - 1. The conversion keeps six decimals, so 0.01
        // becomes 0.010000 and anything finer would be lost.
        for (int age = 0; age < life; ++age) s += std::to_string(value(age)) + " ";
        return s + "\n";
    };
    const AgeValue zero = [](int) { return 0.0; };
    const AgeValue one = [](int) { return 1.0; };
    std::string text = std::to_string(careers.size()) + "\n1\n6\n18\n";
    for (const CareerSpec& c : careers) {
        const int L = c.lifeSpan;
        text += std::to_string(c.id) + " " + std::to_string(L) + "\n";
        text += row(L, zero) + row(L, one) + row(L, c.dying) + row(L, c.birth);
        if (full) {
            text += row(L, c.marrying) + row(L, c.leaving) + row(L, c.retiring) + row(L, c.priority);
            // The same 100 at each age and for each career makes a household's minimum consumption
            // simply 100 per member.
            text += row(L, [](int) { return 100.0; });  // minimum consumption
        }
        text += row(L, one);  // nutrient requirement
        if (full) {
            for (const std::string& s : c.switches) text += s + "\n";
        }
    }
    if (full) text += controls;
    return text;
}

// The upper age is excluded, so at(30, 31, 1.0) makes an event certain at 30 and impossible at
// other ages.
AgeValue at(int from, int to, double value) {
    return [=](int age) { return age >= from && age < to ? value : 0.0; };
}
// The bound of 1000 lies far above the lifespans used here and so stands for no upper limit.
AgeValue from(int age0, double value) { return at(age0, 1000, value); }

// One labour span and one nutrient fit the single rows that population() writes; a higher count
// would make the reader look for more rows.
PopulationSetup fullPopulationSetup() {
    PopulationSetup s;
    s.fullDemography = true;
    s.numLabourSpans = [] { return 1; };
    s.numNutrients = [] { return 1; };
    return s;
}

// Full model: career 1 (women) dies at 75, marries at 25, gives birth at 30,
// leaves at 45; career 2 (men) dies at 75, marries at 25, leaves at 50,
// retires voluntarily from 60 and is forced to from 65; career 3 (retired
// men and sons) never qualifies for voluntary or forced succession. Career
// switches are certain, so that each draw's outcome is fixed.
std::string fullPopulation() {
    const AgeValue none = [](int) { return 0.0; };
    // Below 18 the priority is -1, in contrast to the positive values of adults.
    const AgeValue adultPriority10 = [](int age) { return age >= 18 ? 10.0 : -1.0; };
    const AgeValue adultPriority5 = [](int age) { return age >= 18 ? 5.0 : -1.0; };
    std::vector<CareerSpec> careers = {
        {1,
         80,
         from(75, 1.0),
         at(30, 31, 1.0),
         at(25, 26, 1.0),
         at(45, 46, 1.0),
         none,
         adultPriority10,
         {"1 0 0", "1 0 0", "0 1 0", "1 0 0", "1 0 0", "1 0 0"}},
        {2,
         80,
         from(75, 1.0),
         none,
         at(25, 26, 1.0),
         at(50, 51, 1.0),
         [](int age) { return age >= 65   ? 2.0
                              : age >= 60 ? 1.0
                                          : 0.0; },
         adultPriority5,
         {"0 1 0", "0 1 0", "1 0 0", "0 1 0", "0 1 0", "0 0 1"}},
        {3,
         80,
         none,
         none,
         none,
         none,
         none,
         [](int) { return 6000.0; },
         {"0 0 1", "0 0 1", "1 0 0", "0 0 1", "0 0 1", "0 0 1"}},
    };
    // Succession controls: reason 0 needs the minimum consumption, reason 1
    // the control column 3 chosen, reason 2 the minimum consumption and an
    // income of 500; no investment horizon, no household LP indices.
    return population(careers, true, "1.0 0 -1\n0 0 3 0\n1.0 500 -1\n0\n-1 -1 -1\n");
}

// Stands in for the household's economy: a fixed income and the same solution value for whatever
// column is asked. It notes the columns, so a test can tell which control activity was looked up
// and how often.
class RecordingEconomy : public HouseholdEconomy {
public:
    RecordingEconomy(double incomeIn, double solutionIn) : income(incomeIn), solution(solutionIn) {}
    double getIncome() const override { return income; }
    double getSolutionForActivity(int column) const override {
        columnsAsked.push_back(column);
        return solution;
    }
    double income;
    double solution;
    // Mutable because the interface's getter is const and yet has to record the call.
    mutable std::vector<int> columnsAsked;
};

// Sex is 0 for women and 1 for men. Partners must name each other, since each entry sets only its
// own side.
struct MemberSpec {
    int age, sex, career, head, partner;  // partner: index in the case's members, or -1
};

// The chain as "id:age:career:head:partner" entries.
std::string chain(const hh_list& list) {
    // Each entry ends in a space, so expected texts do too; an empty household gives an empty
    // text, and a member without a partner shows -1.
    std::string s;
    for (const hhmember* m = list.getFirstMember(); m; m = m->getNext()) {
        s += std::to_string(m->getMemberId()) + ":" + std::to_string(m->getAge()) + ":" +
             std::to_string(m->getCareer()) + ":" + std::to_string(m->isHead()) + ":" +
             std::to_string(m->hasPartner() ? m->getPartner()->getMemberId() : -1) + " ";
    }
    return s;
}

std::string readBack(std::FILE* f) {
    // The step leaves the position at the end of the file. Going back to the start is also what C
    // requires between writing and reading the same stream.
    std::rewind(f);
    std::string s;
    // The character is kept as an int until after the comparison, so that EOF stays distinct from
    // every byte value.
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) s += static_cast<char>(c);
    return s;
}

class HouseholdUpdateTest : public poptest::PopulationTestBase {
protected:
    void SetUp() override {
        PopulationTestBase::SetUp();
        // Each test starts from the same point of the random stream, whatever ran before it.
        resetRandomGenerator();
        setRandomState(-7);
    }
    void TearDown() override {
        // Flags outlive a single test, so they are cleared here even when a test stopped early.
        unsetTestFlag(TestFlag::WriteHouseholdEvents);
        unsetTestFlag(TestFlag::HouseholdUpdatesOnScreen);
        PopulationTestBase::TearDown();
    }
    // Model 1 is the full demography and 0 the basic one. The population is captured by reference
    // and must outlive the list; only population 0 exists, and other IDs give null.
    HouseholdSetup setup(int model, const c_liste& pop) {
        HouseholdSetup s;
        s.demographyModel = model;
        s.population = [&pop](int popID) -> const c_liste* { return popID == 0 ? &pop : nullptr; };
        s.numLabourSpans = [](int) { return 1; };
        s.numNutrients = [](int) { return 1; };
        return s;
    }
    static void fill(hh_list& list, const std::vector<MemberSpec>& members) {
        std::vector<hhmember*> added;
        for (const MemberSpec& m : members) {
            // Members join without the head flag, and the head is then named through setHead(),
            // which keeps the list's own head reference in step with the flag.
            added.push_back(list.addMember(m.age, m.sex, 0, m.career));
            if (m.head) list.setHead(added.back());
        }
        // Partners need a second pass, because the first member may name one that has not been
        // added yet.
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i].partner >= 0) added[i]->setPartner(added[static_cast<std::size_t>(members[i].partner)]);
        }
    }
};

// A household before the step and what must come out of it. Result 0 means it continues; the
// negative codes in the cases are -6 for no new head, -7 for a widow who fails the economic test,
// -8 for a forced retirement without a successor, and -9 for a successor who fails.
struct UpdateCase {
    const char* name;
    std::vector<MemberSpec> members;
    double income;
    double solution;
    int result;
    const char* events;
    const char* chainAfter;
};

}  // namespace

TEST_F(HouseholdUpdateTest, FullModelDeathsDeparturesMarriagesBirthsRetirementsAndSuccessions) {
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 0, fullPopulationSetup());
    pop.readInputFromFile(write("full.dat", fullPopulation()));
    // Each case isolates one event by choosing ages a year below its trigger, such as 74 for a
    // death at 75. In the expected chains women stand before men, and the older before the younger
    // within a sex. The incomes sit around the limits: 50 is below one member's consumption of
    // 100, and 400 is below the 500 of a forced succession. A failed forced succession returns the
    // headship but leaves the retired career 3, whereas a rolled-back voluntary one restores
    // career 2 as well.
    const std::vector<UpdateCase> cases = {
        {"married head dies, the widow succeeds",
         {{74, 1, 2, 1, 1}, {60, 0, 1, 0, 0}},
         1000,
         0,
         0,
         "5\t0\tdied\n5\t0\twidowed\n5\t1\tnew household head\t1\n",
         "1:61:1:1:-1 "},
        {"the only member dies",
         {{74, 1, 2, 1, -1}},
         1000,
         0,
         -6,
         "5\t0\tdied\n5\t-1\texits\tno new household head\n",
         ""},
        {"married head dies, the widow cannot live on the income",
         {{74, 1, 2, 1, 1}, {60, 0, 1, 0, 0}},
         50,
         0,
         -7,
         "5\t0\tdied\n5\t0\twidowed\n5\t-1\texits\teconomic check failed\n",
         "1:61:1:0:-1 "},
        {"a member leaves and takes the head along; the son succeeds",
         {{44, 0, 1, 0, 1}, {44, 1, 2, 1, 0}, {20, 1, 3, 0, -1}},
         1000,
         0,
         0,
         "5\t0\tleft\n5\t1\tleft\n5\t2\tnew household head\t3\n",
         "2:21:3:1:-1 "},
        {"a daughter marries; her partner appears",
         {{30, 1, 2, 1, -1}, {24, 0, 1, 0, -1}},
         1000,
         0,
         0,
         "5\t1\tfound parter\t2\t1\n5\t2\tappeared\t1\t2\t25\n",
         "1:25:1:0:2 0:31:2:1:-1 2:25:2:0:1 "},
        {"a mother gives birth; the newborn is visited at age 0 without a birth",
         {{29, 0, 1, 1, 1}, {29, 1, 2, 0, 0}},
         1000,
         0,
         0,
         "5\t0\tgives birth\t2\n5\t2\twas born\t0\t1\t0\n",
         "0:30:1:1:1 2:0:1:0:-1 1:30:2:0:0 "},
        {"a member who is not head retires",
         {{40, 0, 1, 1, -1}, {59, 1, 2, 0, -1}},
         1000,
         0,
         0,
         "5\t1\tretires\t3\t60\n",
         "0:41:1:1:-1 1:60:3:0:-1 "},
        {"forced retirement, the successor passes",
         {{64, 1, 2, 1, -1}, {40, 0, 1, 0, -1}},
         1000,
         0,
         0,
         "",
         "1:41:1:1:-1 0:65:3:0:-1 "},
        {"forced retirement, the successor fails the minimum income",
         {{64, 1, 2, 1, -1}, {40, 0, 1, 0, -1}},
         400,
         0,
         -9,
         "",
         "1:41:1:0:-1 0:65:3:1:-1 "},
        {"forced retirement, the only other member qualifies only when the head is gone",
         {{64, 1, 2, 1, -1}, {20, 1, 3, 0, -1}},
         1000,
         0,
         -8,
         "",
         "0:65:2:1:-1 1:21:3:0:-1 "},
        {"voluntary retirement, the control activity is chosen",
         {{59, 1, 2, 1, -1}, {40, 0, 1, 0, -1}},
         1000,
         5,
         0,
         "",
         "1:41:1:1:-1 0:60:3:0:-1 "},
        {"voluntary retirement rolled back: the control activity is not chosen",
         {{59, 1, 2, 1, -1}, {40, 0, 1, 0, -1}},
         1000,
         1e-7,
         0,
         "",
         "1:41:1:0:-1 0:60:2:1:-1 "},
        {"voluntary retirement without a candidate",
         {{59, 1, 2, 1, -1}, {20, 1, 3, 0, -1}},
         1000,
         5,
         0,
         "",
         "0:60:2:1:-1 1:21:3:0:-1 "},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        hh_list list(settings(), 5, setup(1, pop));
        // Filled anew for each case, since the step changes ages, careers and links in place.
        fill(list, c.members);
        RecordingEconomy economy(c.income, c.solution);
        std::FILE* events = std::tmpfile();
        ASSERT_NE(events, nullptr);
        EXPECT_EQ(list.updateHousehold(0, economy, events), c.result);
        EXPECT_EQ(readBack(events), c.events);
        std::fclose(events);
        EXPECT_EQ(chain(list), c.chainAfter);
        // The head reference agrees with the flags.
        int flagged = 0;
        for (const hhmember* m = list.getFirstMember(); m; m = m->getNext()) flagged += m->isHead();
        // After a death without a successor the old head is gone, and then neither a flag nor a
        // reference may remain.
        EXPECT_EQ(flagged, list.getHead() ? 1 : 0);
    }
}

// During the attempt the retiring head no longer counts as before, so undoing it has to restore
// the derived consumption along with career and headship.
TEST_F(HouseholdUpdateTest, RolledBackVoluntaryRetirementRestoresMinimumConsumption) {
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 0, fullPopulationSetup());
    pop.readInputFromFile(write("full.dat", fullPopulation()));
    hh_list list(settings(), 5, setup(1, pop));
    fill(list, {{59, 1, 2, 1, -1}, {40, 0, 1, 0, -1}});
    list.makeMinConsHH(0);
    RecordingEconomy economy(1000, 0.0);
    EXPECT_EQ(list.updateHousehold(0, economy, nullptr), 0);
    // Column 3 is the control column for voluntary succession. A solution of 0 means it was not
    // chosen, and it is asked exactly once.
    EXPECT_EQ(economy.columnsAsked, (std::vector<int>{3}));
    // Both members stay, so the total is again 2 * 100.
    EXPECT_DOUBLE_EQ(list.getMinConsHH(), 200.0);
    EXPECT_EQ(list.getHead()->getMemberId(), 0);
}

// A member with random probabilities: the outcome of every test follows
// the draws of the seed in the specified order, and the step takes exactly
// the draws the tests call for.
TEST_F(HouseholdUpdateTest, FullModelTakesItsDrawsInTheSpecifiedOrder) {
    // A probability of 0 takes no draw, so the places set to none do not shift the sequence.
    const AgeValue none = [](int) { return 0.0; };
    const AgeValue half = [](int) { return 0.5; };
    std::vector<CareerSpec> careers = {
        {1,
         80,
         half,
         at(20, 40, 0.5),
         half,
         none,
         none,
         [](int) { return 1.0; },
         {"0.5 0.5", "1 0", "0 1", "1 0", "1 0", "1 0"}},
        {2, 80, none, none, none, none, none, [](int) { return 1.0; }, {"0 1", "0 1", "1 0", "0 1", "0 1", "0 1"}},
    };
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 0, fullPopulationSetup());
    pop.readInputFromFile(write("half.dat", population(careers, true, "0 0 -1\n0 0 -1 0\n0 0 -1\n0\n-1 -1 -1\n")));

    for (int seed = -1; seed >= -40; --seed) {
        SCOPED_TRACE(seed);
        resetRandomGenerator();
        setRandomState(seed);
        std::vector<double> d;
        // The longest path takes seven draws: death, marriage, two careers, birth, the child's
        // career and the child's death. Twelve therefore always leave one to compare afterwards.
        for (int i = 0; i < 12; ++i) d.push_back(uniformRandom(getRandomState()));

        // Expected: the single woman (head) aged 30 -> 31.
        std::size_t k = 0;
        std::string events;
        int members = 1;
        // The index k mirrors the step: it advances exactly where a draw is taken. Events happen
        // when the draw is at most the probability, while the career choice below uses a strict
        // comparison.
        const bool dies = d[k++] <= 0.5;
        if (dies) {
            events = "1\t0\tdied\n1\t-1\texits\tno new household head\n";
            members = 0;
        } else {
            const bool marries = d[k++] <= 0.5;
            if (marries) {
                ++k;  // career after marriage
                ++k;  // career of the partner (career 2, which never dies)
                events += "1\t0\tfound parter\t1\t1\n1\t1\tappeared\t1\t2\t31\n";
                ++members;
            }
            const bool birth = d[k++] <= 0.5;
            if (birth) {
                // The descendant row is 0.5 and 0.5, so a draw of 0.3 gives career 1, a girl, and
                // 0.7 gives career 2, a boy.
                const int childCareer = d[k++] < 0.5 ? 1 : 2;
                // Only a child of career 1 is tested for death. For career 2 the left side is
                // false, and k stays put because no draw is taken.
                const bool childDies = childCareer == 1 && d[k++] <= 0.5;
                // IDs follow the order of arrival; a partner who appeared earlier in the same step
                // already holds ID 1.
                const int id = marries ? 2 : 1;
                // A child that dies at once leaves neither an event line nor a member behind.
                if (!childDies) {
                    events += "1\t0\tgives birth\t" + std::to_string(id) + "\n1\t" + std::to_string(id) +
                              "\twas born\t" + std::to_string(childCareer - 1) + "\t" + std::to_string(childCareer) +
                              "\t0\n";
                    ++members;
                }
            }
        }
        // Back to the recorded seed, so that the step meets the same numbers as the prediction
        // above.
        resetRandomGenerator();
        setRandomState(seed);
        hh_list list(settings(), 1, setup(1, pop));
        fill(list, {{30, 0, 1, 1, -1}});
        RecordingEconomy economy(0, 0);
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        const int result = list.updateHousehold(0, economy, file);
        EXPECT_EQ(readBack(file), events);
        std::fclose(file);
        // The woman lives alone at first, so her death leaves no one to become head.
        EXPECT_EQ(result, dies ? -6 : 0);
        EXPECT_EQ(list.getNumMembers(), members);
        // The next draw is the one after those the step was expected to take.
        EXPECT_EQ(uniformRandom(getRandomState()), d[k]);
    }
}

// Basic model, one member of a fertile career certain to give birth at 30:
// the sex of the child follows the third draw; whatever its place in the
// chain, the child ends the year aged 0.
TEST_F(HouseholdUpdateTest, BasicModelAgesDiesAndGivesBirthToDefaultCareers) {
    const AgeValue none = [](int) { return 0.0; };
    const AgeValue low = [](int) { return 0.01; };
    std::vector<CareerSpec> careers = {
        {1, 70, low, at(30, 31, 1.0), none, none, none, none, {}},
        {2, 70, low, none, none, none, none, none, {}},
    };
    PopulationSetup basic;
    basic.numLabourSpans = [] { return 1; };
    basic.numNutrients = [] { return 1; };
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 0, basic);
    pop.readInputFromFile(write("basic.dat", population(careers, false, "")));

    bool sawSex[2] = {false, false};
    for (int seed = -1; seed >= -60; --seed) {
        resetRandomGenerator();
        setRandomState(seed);
        std::vector<double> d;
        for (int i = 0; i < 6; ++i) d.push_back(uniformRandom(getRandomState()));
        // The first draw is the father's death test and the second his birth test. Seeds that
        // would end him are passed over, because the rest of the prediction assumes a birth.
        if (d[0] <= 0.01 || d[1] > 1.0) continue;  // the parent would die
        SCOPED_TRACE(seed);
        // The draw times 100 is cut to a whole number first, so 0.505 becomes 50 and still gives a
        // daughter, while 0.52 gives a son.
        const int childSex = static_cast<int>(100.0 * d[2]) > 50 ? 1 : 0;
        sawSex[childSex] = true;
        // A son lies behind his father and takes his death test at age 0.
        const std::size_t used = childSex == 1 ? 4 : 3;
        // A daughter is placed before her father, where the walk has already passed, so she takes
        // no test this year and the fourth draw stays unused.
        const bool sonDies = childSex == 1 && d[3] <= 0.01;

        resetRandomGenerator();
        setRandomState(seed);
        hh_list list(settings(), 3, setup(0, pop));
        list.addMember(29, 1, 1, 1);  // a father of the fertile career
        // He turns 70, his career's lifespan, and is removed outright; he is ID 1, which is why
        // the child gets ID 2.
        list.addMember(69, 1, 0, 2);  // dies at the lifespan without a draw
        RecordingEconomy economy(0, 0);
        EXPECT_EQ(list.updateHousehold(0, economy, nullptr), 0);
        if (sonDies) {
            EXPECT_EQ(chain(list), "0:30:1:1:-1 ");
        } else {
            EXPECT_EQ(chain(list), childSex == 1 ? "0:30:1:1:-1 2:0:2:0:-1 " : "2:0:1:0:-1 0:30:1:1:-1 ");
        }
        EXPECT_EQ(uniformRandom(getRandomState()), d[used]);
    }
    // Skipped seeds could otherwise leave one of the two branches untested without notice.
    EXPECT_TRUE(sawSex[0] && sawSex[1]);
}

TEST_F(HouseholdUpdateTest, BasicModelWithoutDefaultCareerStops) {
    const AgeValue none = [](int) { return 0.0; };
    // The only career has births, so it can serve as default for daughters but not for sons. With
    // death at probability 0, the first draw is the birth test and the second the sex.
    std::vector<CareerSpec> careers = {{1, 70, none, at(30, 31, 1.0), none, none, none, none, {}}};
    PopulationSetup basic;
    basic.numLabourSpans = [] { return 1; };
    basic.numNutrients = [] { return 1; };
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 0, basic);
    pop.readInputFromFile(write("onecareer.dat", population(careers, false, "")));
    // Find a seed whose sex draw gives a son: no career has zero fertility.
    for (int seed = -1;; --seed) {
        resetRandomGenerator();
        setRandomState(seed);
        // Passes over the birth draw to reach the one for the sex.
        uniformRandom(getRandomState());
        if (static_cast<int>(100.0 * uniformRandom(getRandomState())) <= 50) continue;
        resetRandomGenerator();
        setRandomState(seed);
        break;
    }
    hh_list list(settings(), 3, setup(0, pop));
    list.addMember(29, 0, 1, 1);
    RecordingEconomy economy(0, 0);
    const std::string message = testsupport::fatalMessageOf([&] { list.updateHousehold(0, economy, nullptr); });
    EXPECT_NE(message.find("Error in household[3]: no default career found for sex[1]"), std::string::npos);
}

// The same member would turn 75 and die under model 1. Under model 2 not even the age moves, and
// the step still returns 0.
TEST_F(HouseholdUpdateTest, OtherDemographyModelsLeaveTheHouseholdUnchanged) {
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 0, fullPopulationSetup());
    pop.readInputFromFile(write("full.dat", fullPopulation()));
    hh_list list(settings(), 5, setup(2, pop));
    fill(list, {{74, 1, 2, 1, -1}});
    RecordingEconomy economy(0, 0);
    EXPECT_EQ(list.updateHousehold(0, economy, nullptr), 0);
    EXPECT_EQ(chain(list), "0:74:2:1:-1 ");
}

TEST_F(HouseholdUpdateTest, EventsFileIsNamedByCatchmentAndPeriodAndOnlyOpenedUnderItsFlag) {
    EXPECT_FALSE(openHouseholdEventsFile(settings(), 2, 4));
    setTestFlag(TestFlag::WriteHouseholdEvents);
    {
        // The inner block ends the file's lifetime, so the text has been flushed and closed before
        // it is read back. The two numbers, 2 and 4, reappear in the file name.
        OutputFile file = openHouseholdEventsFile(settings(), 2, 4);
        ASSERT_TRUE(file);
        std::fputs("x\n", file.get());
    }
    EXPECT_EQ(testsupport::readFile(dir / "out" / "ptHouseholdEvents2_4.tst"), "x\n");
}
