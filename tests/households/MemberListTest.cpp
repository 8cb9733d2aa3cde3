/*
 * Checks how a household's member list orders its chain, numbers members, finds heads, successors
 * and partners, and sums labour, nutrition and lifetime figures. The fixture loads two populations
 * before each test, and setup() wraps them in callbacks, so a list reaches populations, labour
 * spans and nutrients through the fixture. The demography model given to setup() decides which
 * rules and output columns apply, while the population argument of later calls picks the data.
 * Tests that read labour totals first call initHead or initLabourMatrices, after any change to the
 * span and nutrient counts.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../population/PopulationTestSupport.h"
#include "households/hh_list.h"
#include "population/c_liste.h"
#include "utilities/TimeHandler.h"

using poptest::fixture;
using testsupport::fatalMessageOf;

namespace {
// A basic-model population of two careers living 70 years: career 1 fertile
// (sex 0), career 2 not (sex 1); one labour span and group, capacity 0.5
// below age 15 and 1 from then on; one nutrient. School age 6, adult age 18.
std::string longLifePopulation(double nutrientOfCareer2 = 1.0) {
    // Writes one value per age from 0 to 69, separated by blanks, and ends the line. The 70 here
    // has to agree with the lifetime in each career's header line below.
    auto row = [](const std::function<double(int)>& value) {
        std::string s;
        for (int age = 0; age < 70; ++age) s += std::to_string(value(age)) + " ";
        return s + "\n";
    };
    auto capacity = [](int age) { return age >= 15 ? 1.0 : 0.5; };
    std::string text = "2\n1\n6\n18\n";
    // A career block is its number and lifetime followed by five rows. The fourth row makes career
    // 1 fertile from age 20 to 39, and the fifth is the nutrient need, 2.0 at every age.
    text += "1 70\n" + row([](int) { return 0.0; }) + row(capacity) + row([](int) { return 0.01; }) +
            row([](int age) { return age >= 20 && age < 40 ? 0.1 : 0.0; }) + row([](int) { return 2.0; });
    // Only the nutrient row varies between callers, which lets a test build a population whose
    // career 2 needs nothing.
    text += "2 70\n" + row([](int) { return 0.0; }) + row(capacity) + row([](int) { return 0.01; }) +
            row([](int) { return 0.0; }) + row([nutrientOfCareer2](int) { return nutrientOfCareer2; });
    return text;
}

class MemberListTest : public poptest::PopulationTestBase {
protected:
    void SetUp() override {
        PopulationTestBase::SetUp();
        // Base setup runs first, then both populations are filled, so a list built in a test body
        // finds them complete.
        full.readInputFromFile(fixture("full_pop.dat"));
        basic.readInputFromFile(write("long.dat", longLifePopulation()));
    }
    // Population 0 is the full fixture (two labour spans), population 1 the
    // long-lived basic one (one span); every market has one nutrient.
    HouseholdSetup setup(int demographyModel) {
        HouseholdSetup s;
        s.demographyModel = demographyModel;
        // Any ID other than 0 and 1 yields null, which the test for an unknown population relies
        // on.
        s.population = [this](int popID) -> const c_liste* {
            if (popID == 0) return &full;
            if (popID == 1) return &basic;
            return nullptr;
        };
        // Both callbacks read the fixture's fields when called, not when setup() runs, so a test
        // may change the counts at any point before the list asks for them.
        s.numLabourSpans = [this](int) { return labourSpans; };
        s.numNutrients = [this](int) { return nutrients; };
        return s;
    }
    // Follows the members' own next pointers and so reports the chain order, not the order of
    // adding.
    static std::vector<int> ids(const hh_list& list) {
        std::vector<int> v;
        for (const hhmember* m = list.getFirstMember(); m; m = m->getNext()) v.push_back(m->getMemberId());
        return v;
    }

    // Lists receive plain pointers to these two objects. The fixture outlives the lists, which are
    // local to the test bodies.
    c_liste full{settings(), globalTimeHandler, currentRandomStream(), 0, poptest::fullSetup()};
    c_liste basic{settings(), globalTimeHandler, currentRandomStream(), 1, poptest::basicSetup()};
    int labourSpans = 2;
    int nutrients = 1;
};
}  // namespace

TEST_F(MemberListTest, MembersAreOrderedBySexThenDescendingAgeAndFoundByTheirId) {
    hh_list list(settings(), 7, setup(0));
    list.addMember(40, 0, 0, 1);
    list.addMember(12, 1, 0, 2);
    list.addMember(40, 0, 0, 1);  // goes in front of the member of equal age
    list.addMember(65, 1, 0, 2);
    // IDs count from 0 in order of adding. Sex 0 comes first with the two members aged 40, the
    // newer one (2) in front of 0, then sex 1 with ages 65 (3) and 12 (1).
    EXPECT_EQ(ids(list), (std::vector<int>{2, 0, 3, 1}));
    EXPECT_EQ(list.getNumMembers(), 4);
    EXPECT_EQ(list.getLastMemberId(), 3);
    EXPECT_EQ(list.getFirstMember()->getMemberId(), 2);
    EXPECT_EQ(list.getLastMember()->getMemberId(), 1);
    // These two land at the outer ends of the chain: 70 with sex 0 becomes the first member, 5
    // with sex 1 the last.
    list.addMember(70, 0, 0, 1);
    list.addMember(5, 1, 0, 2);
    EXPECT_EQ(ids(list), (std::vector<int>{4, 2, 0, 3, 1, 5}));

    hhmember* child = list.getMemberById(1);
    ASSERT_NE(child, nullptr);
    child->incrementAge();
    EXPECT_EQ(child->getAge(), 13);
    EXPECT_EQ(list.getMemberById(9), nullptr);

    // Removal unlinks the member and hands it back; IDs are not reused.
    std::unique_ptr<hhmember> removed = list.removeMember(list.getMemberById(0));
    EXPECT_EQ(removed->getMemberId(), 0);
    // The link is cleared on removal, so the detached member no longer leads into the chain.
    EXPECT_EQ(removed->getNext(), nullptr);
    EXPECT_EQ(ids(list), (std::vector<int>{4, 2, 3, 1, 5}));
    EXPECT_EQ(list.getMemberById(0), nullptr);
    // The member still exists because the unique_ptr owns it, but it is no longer in this chain,
    // and a second removal is fatal rather than ignored.
    EXPECT_EQ(fatalMessageOf([&] { list.removeMember(removed.get()); }),
              "Error in household[7]: HHmember[0] not taken out of list\n");
    list.deleteMember(std::move(removed));
    // The returned owners are discarded, so both members are destroyed at once. They are the first
    // and last of the chain, which covers relinking at either end.
    list.removeMember(list.getMemberById(4));
    list.removeMember(list.getMemberById(5));
    EXPECT_EQ(ids(list), (std::vector<int>{2, 3, 1}));
    // IDs 0 to 5 have been given out, so the next is 6 although three of them are free again.
    EXPECT_EQ(list.addMember(30, 0, 0, 1)->getMemberId(), 6);
    EXPECT_EQ(list.getNumMembers(), 4);
}

TEST_F(MemberListTest, WalksBySexMoveTheCursor) {
    hh_list list(settings(), 7, setup(0));
    for (int age : {40, 10}) list.addMember(age, 0, 0, 1);
    for (int age : {60, 30, 5}) list.addMember(age, 1, 0, 2);
    std::vector<int> ages;
    // The next and previous calls take only the sex, so the position lives in the list. A walk has
    // to begin with the first or last call, and two walks over one list cannot be interleaved.
    for (hhmember* m = list.getFirstMemberOfSex(1); m; m = list.getNextMemberOfSex(1)) ages.push_back(m->getAge());
    EXPECT_EQ(ages, (std::vector<int>{60, 30, 5}));
    ages.clear();
    for (hhmember* m = list.getLastMemberOfSex(0); m; m = list.getPreviousMemberOfSex(0)) ages.push_back(m->getAge());
    EXPECT_EQ(ages, (std::vector<int>{10, 40}));
    EXPECT_EQ(list.getFirstMemberOfSex(2), nullptr);
    // Ages 60, 30 and 5 are present and both limits are hit exactly, yet the count is 2, so just
    // one of the limits is inclusive.
    EXPECT_EQ(list.countMembersBySexAndAge(1, 5, 60), 2);
    EXPECT_EQ(list.countMembersBySexAndAge(0, 0, 1000), 2);
}

// Full fixture priorities: career 1 always 1, career 2 0 (-1 at age 4),
// career 3 -1, -1, 2, 6000, 6000.
TEST_F(MemberListTest, CandidateForHeadDependsOnTheReason) {
    struct Case {
        std::vector<std::array<int, 3>> members;  // career, age, sex
        // Reasons 1 and 2 reject priority 6000, while 0 and 3 accept it. Reason 3 also falls back
        // to the first member when nobody qualifies, and 5 finds no one.
        int reason;
        int candidate;  // member ID, -1 for none
    };
    const Case cases[] = {
        {{{3, 3, 1}, {2, 4, 1}}, 1, -1},  // 6000 does not qualify for retirement
        {{{3, 3, 1}, {2, 4, 1}}, 2, -1},
        {{{3, 3, 1}, {2, 4, 1}}, 0, 0},  // but for a head who is gone
        {{{3, 3, 1}, {2, 4, 1}}, 3, 0},
        {{{2, 4, 1}, {3, 0, 1}}, 3, 0},  // nobody qualifies: the first member
        {{{2, 4, 1}, {3, 0, 1}}, 0, -1},
        {{{1, 1, 0}, {1, 3, 0}, {2, 2, 1}}, 1, 2},  // lowest priority wins
        {{{1, 1, 0}, {1, 3, 0}}, 1, 1},             // equal priorities: the older
        {{{1, 1, 0}}, 5, -1},                       // other reasons accept nobody
    };
    // Each case gets a fresh list, so a member's ID equals its position in the braces. In the
    // seventh case the priorities are 1, 1 and 0, and ID 2 wins.
    for (const Case& c : cases) {
        hh_list list(settings(), 7, setup(1));
        for (const auto& m : c.members) list.addMember(m[1], m[2], 0, m[0]);
        const hhmember* found = list.findCandidateForHead(0, c.reason);
        EXPECT_EQ(found ? found->getMemberId() : -1, c.candidate) << "reason " << c.reason;
    }

    // The head is never its own successor.
    hh_list list(settings(), 7, setup(1));
    // Career 2 at age 2 has priority 0, better than the 1 of the other member. Without the
    // exclusion of the head, the search would return the head itself.
    hhmember* head = list.addMember(2, 1, 0, 2);
    list.addMember(3, 0, 0, 1);
    list.setHead(head);
    EXPECT_EQ(head->isHead(), 1);
    EXPECT_EQ(list.findCandidateForHead(0, 1)->getMemberId(), 1);
    EXPECT_EQ(list.getAgeOfSuccessor(0), 3);
    // The successor is looked up by the same search, so the mark lands on member 1 and stays apart
    // from the head's own mark.
    list.setUserMarkOfSuccessor(0, 2.5);
    list.setUserMarkOfHead(1.5);
    EXPECT_DOUBLE_EQ(list.getUserMarkOfSuccessor(0), 2.5);
    EXPECT_DOUBLE_EQ(list.getUserMarkOfHead(), 1.5);
    list.setHead(list.getMemberById(1));
    // Appointing a new head also clears the flag of the old one, which keeps a single head in the
    // household.
    EXPECT_EQ(head->isHead(), 0);
    EXPECT_EQ(list.getAgeOfHead(), 3);
}

TEST_F(MemberListTest, FutureCandidateAndYearsUntilOne) {
    hh_list list(settings(), 7, setup(1));
    // An empty list is no error here: the years come back as -1 and the candidate as null.
    EXPECT_EQ(list.getYearsUntilCandidateForHead(0, 1), -1);
    EXPECT_EQ(list.findFutureCandidateForHead(0, 1), nullptr);
    // Head of career 1 aged 1: three years to its retirement or death. The
    // member of career 3 aged 0 becomes eligible at age 2.
    list.setHead(list.addMember(1, 0, 0, 1));
    // Career 3 has priority -1 at ages 0 and 1 and 2 at age 2, so the wait is two years, within
    // the head's three. Reason 3 gives -1 for the same household.
    const hhmember* young = list.addMember(0, 1, 0, 3);
    EXPECT_EQ(list.findCandidateForHead(0, 1), nullptr);
    EXPECT_EQ(list.getYearsUntilCandidateForHead(0, 1), 2);
    EXPECT_EQ(list.getYearsUntilCandidateForHead(0, 0), 2);
    EXPECT_EQ(list.getYearsUntilCandidateForHead(0, 3), -1);
    EXPECT_EQ(list.findFutureCandidateForHead(0, 1), young);
}

TEST_F(MemberListTest, MarkedMembersArePairedByAge) {
    hh_list list(settings(), 7, setup(1));
    hhmember* older = list.addMemberWithMark(50, 0, 0, 1, 1);
    hhmember* younger = list.addMemberWithMark(30, 0, 0, 1, 1);
    hhmember* woman = list.addMemberWithMark(45, 1, 0, 2, 1);
    hhmember* unmarked = list.addMember(48, 1, 0, 2);
    list.matchPartners();
    // The woman of 45 goes to the man of 50, five years away, not to the one of 30, fifteen years
    // away. The unmarked woman of 48 would be closer still but takes no part.
    EXPECT_EQ(woman->getPartner(), older);
    EXPECT_EQ(older->getPartner(), woman);
    EXPECT_FALSE(younger->hasPartner());
    EXPECT_FALSE(unmarked->hasPartner());

    // Queues of equal length pair in chain order.
    hh_list even(settings(), 8, setup(1));
    hhmember* a1 = even.addMemberWithMark(60, 0, 0, 1, 1);
    hhmember* a2 = even.addMemberWithMark(20, 0, 0, 1, 1);
    hhmember* b1 = even.addMemberWithMark(21, 1, 0, 2, 1);
    hhmember* b2 = even.addMemberWithMark(19, 1, 0, 2, 1);
    even.matchPartners();
    // The chain gives 60, 20 for sex 0 and 21, 19 for sex 1, so the pairs are 60 with 21 and 20
    // with 19, whatever the age gap.
    EXPECT_EQ(a1->getPartner(), b1);
    EXPECT_EQ(a2->getPartner(), b2);
}

TEST_F(MemberListTest, BasicModelHeadAgeGroupsAndLabour) {
    // Population 1 has a single labour span, so the count has to be lowered before the list uses
    // it.
    labourSpans = 1;
    hh_list list(settings(), 7, setup(0));
    for (const auto& m : std::vector<std::array<int, 2>>{{40, 0}, {12, 1}, {7, 0}, {65, 1}, {3, 1}}) {
        list.addMember(m[0], m[1], 0, m[1] == 0 ? 1 : 2);
    }
    list.initHead(1, 1, 0);
    EXPECT_EQ(list.getFirstMemberOfSex(1)->isHead(), 1);
    // In the basic model the flag is set on a member, here the one aged 65, but the list records
    // no head, so the age of the head is -1.
    EXPECT_EQ(list.getHead(), nullptr);
    EXPECT_EQ(list.getAgeOfHead(), -1);
    // With adult age 18, the members aged 40 and 65 are adults and 12, 7 and 3 children. Of these,
    // 3 is below school age 6, which leaves two.
    EXPECT_EQ(list.getNumAdults(), 2);
    EXPECT_EQ(list.getNumChildren(), 3);
    EXPECT_EQ(list.getNumSchoolAge(), 2);
    EXPECT_EQ(list.getNumLabRows(), 1);
    EXPECT_EQ(list.getNumLabGrps(), 1);
    // Children count too: the addends belong to ages 40, 12, 7, 65 and 3. The adult totals below
    // leave out the three halves.
    EXPECT_DOUBLE_EQ(list.getActTotLabForce(1), 1.0 + 0.5 + 0.5 + 1.0 + 0.5);
    EXPECT_DOUBLE_EQ(list.getTotLabCapAdults(1), 2.0);
    EXPECT_DOUBLE_EQ(list.getTotLabCapAdultsSex0(1), 1.0);
    EXPECT_DOUBLE_EQ(list.getTotLabCapAdultsSex1(1), 1.0);
    // Two members of career 1 need 2.0 each and three of career 2 need 1.0 each, 7.0 in total.
    EXPECT_DOUBLE_EQ(list.getActNtrReq(0), 2.0 * 2 + 1.0 * 3);
    EXPECT_GT(list.getExpNtrReq(0), 0.0);
    // Not derived from ages, since nobody in this population lives beyond 70 years.
    EXPECT_EQ(list.getExpectedLifetime(), 1000);
}

TEST_F(MemberListTest, ExpectedLabourSumsOverGroups) {
    hh_list list(settings(), 7, setup(1));
    list.addMember(0, 0, 0, 1);
    // The matrices have to be set up before any of the expected sums can be read.
    list.initLabourMatrices(0, 0);
    // Career 1 at age 0: groups 0, 1, 2 receive 0.6, 1.8 and 1.2 over both spans.
    EXPECT_NEAR(list.getExpTotLabForce(0), 3.6, 1e-12);
    EXPECT_NEAR(list.getExpLabCapGroup0(0), 0.6, 1e-12);
    EXPECT_NEAR(list.getExpLabCapGroup2(0), 1.2, 1e-12);
    // Adds groups 0 and 2 only, 0.6 + 1.2. Group 1 happens to hold 1.8 as well, so this value
    // alone would not show a mix-up of the groups.
    EXPECT_NEAR(list.getExpLabCapSum02(0), 1.8, 1e-12);
    // Span 0, group 1: of the group's 1.8, the remaining 0.4 falls in the other span.
    EXPECT_NEAR(list.getExpLabCap(0, 1), 1.4, 1e-12);
    list.makeActLabCapHH(0);
    EXPECT_DOUBLE_EQ(list.getActLabCap(0, 0), 1.0);
}

TEST_F(MemberListTest, FullModelTotalsAndExpectedLifetime) {
    hh_list list(settings(), 7, setup(1));
    hhmember* head = list.addMember(1, 0, 0, 1);
    list.addMember(0, 1, 0, 2);
    list.setHead(head);
    list.initLabourMatrices(0, 0);
    list.updateAgeGroups(0, 0);
    // Each household total has one addend per member.
    EXPECT_DOUBLE_EQ(list.getMinConsHH(), 100.0 + 150.0);
    EXPECT_DOUBLE_EQ(list.sumOpportunityWages(0), 10.0 + 20.0);
    EXPECT_DOUBLE_EQ(list.sumUserDefinedCharacteristic(0, 0), 0.5 + 1.5);
    // Head: likely retirement at 2, so 1 year; the successor of career 2 aged
    // 0 retires likely at 3 and dies at 3 at the latest: 3 years.
    EXPECT_EQ(list.getExpectedLifetime(), 3);
}

TEST_F(MemberListTest, EmptyHouseholdAndUnsetMatrices) {
    // With no spans and no nutrients the matrices have no entries, which is the state the totals
    // below must cope with.
    labourSpans = 0;
    nutrients = 0;
    hh_list list(settings(), 9, setup(0));
    // Output is captured to keep the console quiet, and the message is then looked up in the error
    // log. An empty household is only logged, and the run goes on.
    testsupport::capturedStdout([&] { EXPECT_FALSE(list.hasMembers()); });
    EXPECT_NE(errorLog().find("Debug: No hhmembers in household[9]\n"), std::string::npos);
    testsupport::capturedStdout([&] { list.initHead(1, 0, 0); });
    EXPECT_NE(errorLog().find("Warning: No hhmembers in household[9]\n"), std::string::npos);
    EXPECT_EQ(list.getNumAdults(), 0);
    EXPECT_EQ(list.getNumChildren(), 0);
    EXPECT_EQ(list.getNumSchoolAge(), 0);
    // Starts at -1 so that the 0.0 below can only come from the call.
    double force = -1.0;
    testsupport::capturedStdout([&] { force = list.getActTotLabForce(1); });
    EXPECT_DOUBLE_EQ(force, 0.0);
    EXPECT_NE(errorLog().find("Debug: hh_list::getActTotLabForce()\nWork-around for predefined land use\n"),
              std::string::npos);
}

TEST_F(MemberListTest, NutritionOfZeroStopsTheRun) {
    c_liste hungry(settings(), globalTimeHandler, currentRandomStream(), 1, poptest::basicSetup());
    hungry.readInputFromFile(write("zero.dat", longLifePopulation(0.0)));
    HouseholdSetup s = setup(0);
    // The lambda refers to the local population for every ID, so that object must outlive the
    // list. It is declared first and therefore destroyed last.
    s.population = [&hungry](int) { return &hungry; };
    hh_list list(settings(), 7, s);
    list.addMember(30, 1, 0, 2);
    list.initLabourMatrices(1, 0);
    std::string message;
    // The outer capture returns the console text, so the fatal message is carried out through a
    // variable. Career 2 needs 0.0 here, and a requirement of zero is treated as fatal.
    testsupport::capturedStdout([&] { message = fatalMessageOf([&] { list.makeActNtrReqHH(1); }); });
    EXPECT_EQ(message, "Error household[7]: 'actNtrReqHH'[0] has entry of [0.000000]\n");
    hh_list unknown(settings(), 8, setup(0));
    unknown.addMember(1, 0, 0, 1);
    // The callback returns null for population 4, and the list reports this before using it.
    EXPECT_EQ(fatalMessageOf([&] { unknown.makeMinConsHH(4); }), "Error in household[8]: population[4] not found\n");
}

TEST_F(MemberListTest, MemberLinesDependOnTheDemographyModel) {
    struct Case {
        int model;
        const char* lines;
        const char* printed;
    };
    // Model 1 writes household, member, age, sex, head flag, career, partner ID and user mark.
    // Model 0 omits the last two, and model 2 writes one empty line per member and prints none.
    // Member 1 leads in both outputs because sex 0 comes first in the chain.
    const Case cases[] = {
        {1, "7\t1\t3\t0\t1\t1\t0\t2.500000e+00\n7\t0\t2\t1\t0\t2\t1\t0.000000e+00\n",
         "List of household[7] with 2 members:\nHHmember[ 1] of Household[7]: Age   3 Sex 0 Head 1 Crr   1 Partner  "
         "0\nHHmember[ 0] of Household[7]: Age   2 Sex 1 Head 0 Crr   2 Partner  1\nEnd of list\n"},
        {0, "7\t1\t3\t0\t1\t1\n7\t0\t2\t1\t0\t2\n",
         "List of household[7] with 2 members:\nHHmember[ 1] of Household[7]: Age   3 Sex 0 Head 1 Crr 1\nHHmember[ "
         "0] of Household[7]: Age   2 Sex 1 Head 0 Crr 2\nEnd of list\n"},
        {2, "\n\n", "List of household[7] with 2 members:\nEnd of list\n"},
    };
    for (const Case& c : cases) {
        hh_list list(settings(), 7, setup(c.model));
        hhmember* b = list.addMember(2, 1, 0, 2);
        hhmember* a = list.addMember(3, 0, 0, 1);
        a->setPartner(b);
        b->setPartner(a);
        list.setHead(a);
        a->setUserMarkValue(2.5);
        const std::string path = (dir / "members.txt").string();
        std::FILE* out = std::fopen(path.c_str(), "w");
        list.writeListOfHHmembersToStream(out);
        // Closing flushes the buffered lines, without which the comparison could read an
        // incomplete file.
        std::fclose(out);
        EXPECT_EQ(testsupport::readFile(path), c.lines) << "model " << c.model;
        EXPECT_EQ(testsupport::capturedStdout([&] { list.printList(); }), c.printed) << "model " << c.model;
        EXPECT_EQ(fatalMessageOf([&] { list.writeListOfHHmembersToStream(nullptr); }),
                  "Error in <hh_list::writeListOfHHmembersToStream>\nStream not open for writing\n");
    }
}
