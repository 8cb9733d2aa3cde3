/*
 * Keeps the members of one household and derives labour, nutrition, consumption and planning
 * figures from them. A map owns the members by ID, while a doubly linked chain keeps them ordered
 * by sex and, within a sex, from old to young; counts, pairing and the walks by sex rely on that
 * order. Figures come from walking the chain and asking the population's tables by career and age.
 * Stored results such as minConsHH, the matrices and the age groups do not follow changes by
 * themselves: initLabourMatrices sizes the matrices first, and the make and update methods refill
 * them.
 */
#include "households/hh_list.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "base/ErrorChannel.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "population/c_liste.h"

// Only the demography model comes from the settings. The look-ups for population, labour spans and
// nutrients are not set here, and the methods that need them ask for them through requiredLink.
HouseholdSetup HouseholdSetup::fromSettings(const SettingsHandler& runSettings) {
    HouseholdSetup s;
    s.demographyModel = runSettings.getDemographyMdl();
    return s;
}

hh_list::hh_list(const SettingsHandler& runSettingsIn, int householdIdIn)
    : hh_list(runSettingsIn, householdIdIn, HouseholdSetup::fromSettings(runSettingsIn)) {}

hh_list::hh_list(const SettingsHandler& runSettingsIn, int householdIdIn, HouseholdSetup setupIn)
    : runSettings(runSettingsIn), householdId(householdIdIn), setup(std::move(setupIn)) {}

hh_list::~hh_list() { deleteAllMembers(); }

const c_liste& hh_list::population(int popID) const {
    // An ID without a population ends in fail. The return below dereferences the pointer and so
    // relies on fail not coming back.
    const c_liste* pop = requiredLink(setup.population, "the member list", "the population look-up")(popID);
    if (!pop) {
        fail("Error in household[%d]: population[%d] not found\n", householdId, popID);
    }
    return *pop;
}

// ---------------------------------------------------------------------------
// Members, chain and head
// ---------------------------------------------------------------------------

hhmember* hh_list::addMember(int age, int sex, int headFlag, int career) {
    // The new ID is one above the last one given. Removing members does not lower the counter, so
    // an ID in the event lines keeps meaning the same member. The counter moves on only after the
    // member has been built.
    auto member = std::make_unique<hhmember>(householdId, lastMemberId + 1, age, sex, headFlag, career);
    lastMemberId += 1;
    return insertMember(std::move(member));
}

// The mark is what matchPartners later looks at: members with a mark other than 0 are up for
// pairing. It has no influence on the place in the chain.
hhmember* hh_list::addMemberWithMark(int age, int sex, int headFlag, int career, int mark) {
    hhmember* member = addMember(age, sex, headFlag, career);
    member->setMarriedMark(mark);
    return member;
}

// Finds the first member that must stand behind the new one and links it in front of that member.
// With a chain of sex 0 aged 60 and 30 and sex 1 aged 62 and 30, a new member of sex 1 aged 30
// passes the first three and lands ahead of the last, so among equal ages the newest stands first.
hhmember* hh_list::insertMember(std::unique_ptr<hhmember> owned) {
    hhmember* m = owned.get();
    // The map takes ownership; the chain, the head and the cursor hold plain pointers into it.
    members[m->getMemberId()] = std::move(owned);
    if (!first) {
        first = last = m;
        m->setNext(nullptr);
        m->setPrevious(nullptr);
        numMembers = 1;
        return m;
    }
    const int s = m->getSex();
    const int a = m->getAge();
    hhmember* stop = first;
    // A sex below that of the first member belongs at the very front, so stop stays on first. The
    // step count keeps both loops within the length of the chain.
    if (s >= first->getSex()) {
        int steps = 0;
        while (stop && stop->getSex() < s && steps < numMembers) {
            stop = stop->getNext();
            ++steps;
        }
        while (stop && stop->getSex() == s && stop->getAge() > a && steps < numMembers) {
            stop = stop->getNext();
            ++steps;
        }
    }
    // No member has to stand behind the new one, so it becomes the new end of the chain.
    if (!stop) {
        m->setPrevious(last);
        m->setNext(nullptr);
        last->setNext(m);
        last = m;
    } else {
        hhmember* before = stop->getPrevious();
        m->setPrevious(before);
        m->setNext(stop);
        stop->setPrevious(m);
        // Without a predecessor the new member is the front of the chain, and first has to follow.
        if (before) {
            before->setNext(m);
        } else {
            first = m;
        }
    }
    numMembers += 1;
    return m;
}

// Takes the member out of chain and map and hands its ownership to the caller. The head and
// partner links are left as they are, so clearing them is up to the caller.
std::unique_ptr<hhmember> hh_list::removeMember(hhmember* member) {
    const int id = member ? member->getMemberId() : -1;
    const auto it = members.find(id);
    // The pointer must be the very object stored under its ID; null, or a member of another
    // household that happens to have the same ID, ends in fail before any link is changed.
    if (it == members.end() || it->second.get() != member) {
        fail("Error in household[%d]: HHmember[%d] not taken out of list\n", householdId, id);
    }
    hhmember* before = member->getPrevious();
    hhmember* after = member->getNext();
    if (before) {
        before->setNext(after);
    } else {
        first = after;
    }
    if (after) {
        after->setPrevious(before);
    } else {
        last = before;
    }
    numMembers -= 1;
    // The cursor might stand on the removed member. A walk by sex that was under way ends here and
    // has to be started again.
    cursor = nullptr;
    member->setNext(nullptr);
    member->setPrevious(nullptr);
    // Moved out before the erase, which would otherwise destroy the member together with its map
    // entry.
    std::unique_ptr<hhmember> owned = std::move(it->second);
    members.erase(it);
    return owned;
}

void hh_list::deleteAllMembers() {
    while (first) {
        hhmember* m = first;
        // The chain moves on before the erase, because erasing the map entry destroys m.
        first = m->getNext();
        members.erase(m->getMemberId());
        numMembers -= 1;
    }
    last = nullptr;
    members.clear();
    // Each step took one off the count, so a remainder means that chain and count had drifted
    // apart.
    if (numMembers != 0) {
        warn("Warning: List not fully deleted\n");
    }
    cursor = nullptr;
    // Set directly and not through setHead, which would write into the old head although it has
    // just been destroyed.
    head = nullptr;
    actLabCapHH.clear();
    expLabCapHH.clear();
    actNtrReqHH.clear();
    expNtrReqHH.clear();
}

bool hh_list::hasMembers() const {
    if (numMembers >= 1) return true;
    warn("Debug: No hhmembers in household[%d]\n", householdId);
    return false;
}

// Keeps the flag in the member and the pointer in the list in step. The old flag is cleared before
// the new one is set, so passing the present head again leaves it flagged; null leaves the
// household without a head. The old head must still exist when this is called.
void hh_list::setHead(hhmember* member) {
    if (head) head->setHead(0);
    if (member) member->setHead(1);
    head = member;
}

hhmember* hh_list::getMemberById(int memberId) const {
    const auto it = members.find(memberId);
    return it == members.end() ? nullptr : it->second.get();
}

// Pairs the marked members of the two sexes: the members of the shorter queue
// in turn take the member of the other sex closest in age; with equal
// lengths they pair in chain order.
void hh_list::matchPartners() {
    std::deque<hhmember*> a;
    std::deque<hhmember*> b;
    for (hhmember* m = first; m; m = m->getNext()) {
        // The queues take over the chain order, so each of them runs from old to young.
        if (m->getMarriedMark() == 0) continue;
        if (m->getSex() == 0) a.push_back(m);
        if (m->getSex() == 1) b.push_back(m);
    }
    if (a.empty() || b.empty()) return;
    auto pairShorter = [](std::deque<hhmember*>& shorter, std::deque<hhmember*>& longer) {
        while (!shorter.empty()) {
            hhmember* s = shorter.front();
            // Larger than any difference between real ages, so the first one looked at is
            // accepted. The strict comparison keeps the earlier one on a tie: for a member aged
            // 40, candidates aged 43 and 37 both differ by 3, and the 43-year-old is chosen.
            int best = 1000;
            auto chosen = longer.end();
            for (auto it = longer.begin(); it != longer.end(); ++it) {
                const int difference = std::abs((*it)->getAge() - s->getAge());
                if (difference < best) {
                    best = difference;
                    chosen = it;
                }
            }
            if (chosen == longer.end()) break;
            s->setPartner(*chosen);
            (*chosen)->setPartner(s);
            // A chosen partner leaves the longer queue, so nobody is paired twice. Whoever remains
            // there at the end stays without a partner.
            longer.erase(chosen);
            shorter.pop_front();
        }
    };
    // The shorter queue does the choosing, so each of its members finds someone left to choose.
    if (a.size() > b.size()) {
        pairShorter(b, a);
    } else if (b.size() > a.size()) {
        pairShorter(a, b);
    } else {
        // Equal queues pair from the front: ages 50 and 30 meet 48 and 25 as 50 with 48 and 30
        // with 25.
        while (!a.empty()) {
            a.front()->setPartner(b.front());
            b.front()->setPartner(a.front());
            a.pop_front();
            b.pop_front();
        }
    }
}

// The smallest priority value wins, a negative one rules a member out, and on a tie the member
// earlier in the chain is kept. A retirement also asks for a value below 5000. With values of 6000
// and 7000 a retirement finds nobody, whereas a household whose head is gone gets the member with
// 6000. An unknown reason gives null.
hhmember* hh_list::findCandidateForHead(int popID, int reason) const {
    double best = 10000000.0;
    hhmember* candidate = nullptr;
    const bool retirement = reason == SUCCESSION_VOLUNTARY_RETIREMENT || reason == SUCCESSION_FORCED_RETIREMENT;
    const bool anyPriority = reason == SUCCESSION_HEAD_GONE || reason == SUCCESSION_INITIAL_HEAD;
    if (retirement || anyPriority) {
        const c_liste& pop = population(popID);
        for (hhmember* m = first; m; m = m->getNext()) {
            if (m->isHead() != 0) continue;
            const double p = pop.getPriorityToBecomeHead(m->getCareer(), m->getAge());
            const bool qualifies = p >= 0.0 && p < best && (anyPriority || p < 5000.0);
            if (qualifies) {
                best = p;
                candidate = m;
            }
        }
    }
    // A first head is needed even if nobody has a usable priority, so the front of the chain steps
    // in; an empty household still gives null.
    if (reason == SUCCESSION_INITIAL_HEAD && !candidate) return first;
    return candidate;
}

namespace {
int horizonOf(const c_liste& pop, int career) { return std::min(pop.getRetirementAge(career), pop.getMaxAge(career)); }

// The same limits as in findCandidateForHead, for a priority at a later age. The choice of an
// initial head has no later year to wait for and never qualifies.
bool qualifiesLater(double p, int reason) {
    if (p < 0.0) return false;
    if (reason == SUCCESSION_VOLUNTARY_RETIREMENT || reason == SUCCESSION_FORCED_RETIREMENT) return p < 5000.0;
    return reason == SUCCESSION_HEAD_GONE;
}
}  // namespace

// Looks for the member, other than the head and the present candidate, who qualifies soonest. The
// career is held fixed while the age moves on, so a member aged 14 whose priority first qualifies
// at 18 counts with year 4, if the scan reaches that far.
hhmember* hh_list::findFutureCandidateForHead(int popID, int reason) const {
    if (!head) return nullptr;
    const c_liste& pop = population(popID);
    const int H = std::max(0, horizonOf(pop, head->getCareer()) - head->getAge());
    const hhmember* current = findCandidateForHead(popID, reason);
    hhmember* future = nullptr;
    int bestYear = -1;
    for (hhmember* m = first; m; m = m->getNext()) {
        if (m->isHead() != 0 || m == current) continue;
        const int c = m->getCareer();
        const int a = m->getAge();
        const int years = std::max(0, std::min(H, horizonOf(pop, c)) - a);
        for (int i = 0; i < years; ++i) {
            if (!qualifiesLater(pop.getPriorityToBecomeHead(c, a + i), reason)) continue;
            // The strict comparison keeps the member earlier in the chain when two qualify in the
            // same year.
            if (bestYear < 0 || i < bestYear) {
                bestYear = i;
                future = m;
            }
            // Later years of the same member cannot improve on its first qualifying one.
            break;
        }
    }
    return future;
}

// The same scan as in findFutureCandidateForHead, but the present candidate is not left out, so
// someone who qualifies today can give 0. Without a head or a qualifying member the answer is -1.
int hh_list::getYearsUntilCandidateForHead(int popID, int reason) const {
    if (!head) return -1;
    const c_liste& pop = population(popID);
    const int H = std::max(0, horizonOf(pop, head->getCareer()) - head->getAge());
    int bestYear = -1;
    for (hhmember* m = first; m; m = m->getNext()) {
        if (m->isHead() != 0) continue;
        const int c = m->getCareer();
        const int a = m->getAge();
        const int years = std::max(0, std::min(H, horizonOf(pop, c)) - a);
        for (int i = 0; i < years; ++i) {
            if (!qualifiesLater(pop.getPriorityToBecomeHead(c, a + i), reason)) continue;
            if (bestYear < 0 || i < bestYear) bestYear = i;
            break;
        }
    }
    return bestYear;
}

int hh_list::getAgeOfSuccessor(int popID) const {
    const hhmember* s = findCandidateForHead(popID, SUCCESSION_VOLUNTARY_RETIREMENT);
    // An age of 0 also stands for having no successor.
    return s ? s->getAge() : 0;
}

void hh_list::initHead(int popID, int sex, int market) {
    hasMembers();
    // The chain order makes this the oldest member of the wanted sex. If there is none, the front
    // of the chain is taken instead.
    hhmember* m = getFirstMemberOfSex(sex);
    if (!m) m = first;
    if (m) {
        m->setHead(1);
    } else {
        warn("Warning: No hhmembers in household[%d]\n", householdId);
    }
    // The matrices have to be sized before updateAgeGroups, which fills the nutrition vectors
    // created here.
    initLabourMatrices(popID, market);
    updateAgeGroups(popID, market);
}

// ---------------------------------------------------------------------------
// Labour and nutrition
// ---------------------------------------------------------------------------

void hh_list::initLabourMatrices(int popID, int market) {
    numLabRows = requiredLink(setup.numLabourSpans, "the member list", "the labour spans of its market")(market);
    numLabGrps = population(popID).getNumLabGrps();
    // A household without labour spans or groups keeps empty matrices; its
    // labour force counts as 0.
    if (numLabRows > 0 && numLabGrps > 0) {
        // The -1.0 marks entries not yet computed; the make methods replace it by 0 before they
        // add anything up.
        actLabCapHH.resizeAndFill(numLabRows, numLabGrps, -1.0);
        expLabCapHH.resizeAndFill(numLabRows, numLabGrps, -1.0);
    } else {
        actLabCapHH.clear();
        expLabCapHH.clear();
    }
    const int nutrients =
        requiredLink(setup.numNutrients, "the member list", "the food nutrients of its market")(market);
    // With no nutrients the vectors are left untouched, and updateAgeGroups asks the same question
    // before it fills them.
    if (nutrients > 0) {
        actNtrReqHH.resizeAndFill(nutrients, 1, -1.0);
        expNtrReqHH.resizeAndFill(nutrients, 1, -1.0);
    }
}

void hh_list::makeActLabCapHH(int popID) {
    const c_liste& pop = population(popID);
    // Each member adds its share to what is already there, so without the reset the previous
    // result or the initial -1.0 would be counted in.
    actLabCapHH.fill(0.0);
    for (const hhmember* m = first; m; m = m->getNext()) {
        pop.addActLabCap(actLabCapHH, m->getCareer(), m->getAge());
        if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
            std::printf("test50 --> household[%d] member[%d]: actual labour capacity\n", householdId, m->getMemberId());
            actLabCapHH.write(stdout);
        }
    }
}

void hh_list::makeExpLabCapHH(int popID) {
    const c_liste& pop = population(popID);
    expLabCapHH.fill(0.0);
    for (const hhmember* m = first; m; m = m->getNext()) {
        pop.addExpLabCap(expLabCapHH, m->getCareer(), m->getAge(), 0.0);
        if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
            std::printf("test50 --> household[%d] member[%d]: expected labour capacity\n", householdId,
                        m->getMemberId());
            expLabCapHH.write(stdout);
        }
    }
}

double hh_list::getActTotLabForce(int popID) {
    const int groups = population(popID).getNumLabGrps();
    // Tested before the matrix is refilled: an empty one has no columns to add up, and the labour
    // force counts as 0.
    if (actLabCapHH.cols() < 1) {
        warn("Debug: hh_list::getActTotLabForce()\nWork-around for predefined land use\n");
        return 0.0;
    }
    makeActLabCapHH(popID);
    double sum = 0.0;
    for (int g = 0; g < groups; ++g) sum += actLabCapHH.sumCol(g);
    return sum;
}

// A negative sex stands for both sexes. Members count from the adult age on, that age included.
// The sum comes straight from the population's tables and leaves the labour matrices alone.
double hh_list::sumLabCapAdults(int popID, int sex) const {
    const c_liste& pop = population(popID);
    double sum = 0.0;
    for (const hhmember* m = first; m; m = m->getNext()) {
        if (m->getAge() < pop.getAdultAge()) continue;
        if (sex >= 0 && m->getSex() != sex) continue;
        sum += pop.getTotalLabCap(m->getCareer(), m->getAge());
    }
    return sum;
}

double hh_list::getTotLabCapAdults(int popID) const { return sumLabCapAdults(popID, -1); }
double hh_list::getTotLabCapAdultsSex0(int popID) const { return sumLabCapAdults(popID, 0); }
double hh_list::getTotLabCapAdultsSex1(int popID) const { return sumLabCapAdults(popID, 1); }

// Each of these queries rebuilds expLabCapHH, so the answer fits the present members and ages, at
// the price of a full walk per call.
double hh_list::expColumnSum(int popID, int group) {
    makeExpLabCapHH(popID);
    return expLabCapHH.sumCol(group);
}

double hh_list::getExpTotLabForce(int popID) {
    const int groups = population(popID).getNumLabGrps();
    makeExpLabCapHH(popID);
    double sum = 0.0;
    for (int g = 0; g < groups; ++g) sum += expLabCapHH.sumCol(g);
    return sum;
}

double hh_list::getExpLabCapSum02(int popID) {
    makeExpLabCapHH(popID);
    return expLabCapHH.sumCol(0) + expLabCapHH.sumCol(2);
}

double hh_list::getExpLabCapGroup2(int popID) { return expColumnSum(popID, 2); }
double hh_list::getExpLabCapGroup0(int popID) { return expColumnSum(popID, 0); }

// Every requirement has to be above 0. A household without members keeps its zeros and is stopped
// here as soon as the vector has a row, while an empty vector passes. The list is printed before
// fail so that the members behind the value can be seen.
void hh_list::checkNutrition(const MatrixDouble& vector, const char* name) const {
    for (int r = 0; r < vector.rows(); ++r) {
        const double value = vector.getValue(r, 0);
        if (value <= 0.0) {
            printList();
            fail("Error household[%d]: '%s'[%d] has entry of [%f]\n", householdId, name, r, value);
        }
    }
}

void hh_list::makeActNtrReqHH(int popID) {
    const c_liste& pop = population(popID);
    actNtrReqHH.fill(0.0);
    for (const hhmember* m = first; m; m = m->getNext()) pop.addActNtrReq(actNtrReqHH, m->getCareer(), m->getAge());
    checkNutrition(actNtrReqHH, "actNtrReqHH");
}

void hh_list::makeExpNtrReqHH(int popID) {
    const c_liste& pop = population(popID);
    expNtrReqHH.fill(0.0);
    for (const hhmember* m = first; m; m = m->getNext()) {
        pop.addExpNtrReq(expNtrReqHH, m->getCareer(), m->getAge(), 0.0);
    }
    checkNutrition(expNtrReqHH, "expNtrReqHH");
}

// ---------------------------------------------------------------------------
// Consumption, lifetime and user values
// ---------------------------------------------------------------------------

double hh_list::sumOverMembers(const std::function<double(const hhmember&)>& value) const {
    // An empty household gives 0.
    double sum = 0.0;
    for (const hhmember* m = first; m; m = m->getNext()) sum += value(*m);
    return sum;
}

void hh_list::makeMinConsHH(int popID) {
    // minConsHH is stored and not refreshed by itself. It has to be made again after a change of
    // members, ages or careers, as the succession does before its economic check.
    const c_liste& pop = population(popID);
    minConsHH =
        sumOverMembers([&pop](const hhmember& m) { return pop.getMinimumConsumption(m.getCareer(), m.getAge()); });
}

double hh_list::sumOpportunityWages(int popID) const {
    const c_liste& pop = population(popID);
    return sumOverMembers([&pop](const hhmember& m) { return pop.getOpportunityWage(m.getCareer(), m.getAge()); });
}

double hh_list::sumUserDefinedCharacteristic(int popID, int k) const {
    const c_liste& pop = population(popID);
    return sumOverMembers(
        [&pop, k](const hhmember& m) { return pop.getUserDefinedCharacteristic(k, m.getCareer(), m.getAge()); });
}

namespace {
// The result is negative once a member is past the limit: with likely retirement at 65 and a
// maximum age of 90, age 58 gives 7 and age 70 gives -5. Callers have to keep that from becoming a
// horizon.
int remainingYears(const c_liste& pop, const hhmember& m) {
    return std::min(pop.getAgeOfLikelyRetirement(m.getCareer()), pop.getMaxAge(m.getCareer())) - m.getAge();
}
}  // namespace

// Starts from 1000 years and lets the head's remaining years replace that under horizon model 1.
// Setting 1 adds the present successor, a higher setting also the future one. With 7 years for the
// head and 35 for the successor the result is 35.
void hh_list::updateExpectedLifetime(int popID) {
    const c_liste& pop = population(popID);
    expectedLifetime = 1000;
    if (pop.getInvestmentHorizonModel() == 1 && head) {
        expectedLifetime = std::max(0, remainingYears(pop, *head));
    }
    if (pop.getInvestmentHorizonWhoIsIn() > 0) {
        if (const hhmember* s = findCandidateForHead(popID, SUCCESSION_VOLUNTARY_RETIREMENT)) {
            // The maximum means that a successor can lengthen the horizon but never shorten it,
            // which also takes care of negative years.
            expectedLifetime = std::max(expectedLifetime, remainingYears(pop, *s));
        }
    }
    if (pop.getInvestmentHorizonWhoIsIn() > 1) {
        if (const hhmember* f = findFutureCandidateForHead(popID, SUCCESSION_VOLUNTARY_RETIREMENT)) {
            expectedLifetime = std::max(expectedLifetime, remainingYears(pop, *f));
        }
    }
    if (runSettings.getTestFlag(TestFlag::HouseholdUpdatesOnScreen)) {
        std::printf(" \nUpdated expected remaining lifetime for household [%d]:\t%d\n", householdId, expectedLifetime);
    }
}

void hh_list::setUserMarkOfHead(double value) {
    if (head) head->setUserMarkValue(value);
}

// The successor is searched anew on each call. A value set here is found again by
// getUserMarkOfSuccessor as long as members, ages and careers still lead to the same choice;
// without a successor nothing is stored.
void hh_list::setUserMarkOfSuccessor(int popID, double value) {
    if (hhmember* s = findCandidateForHead(popID, SUCCESSION_VOLUNTARY_RETIREMENT)) s->setUserMarkValue(value);
}

double hh_list::getUserMarkOfSuccessor(int popID) const {
    const hhmember* s = findCandidateForHead(popID, SUCCESSION_VOLUNTARY_RETIREMENT);
    return s ? s->getUserMarkValue() : 0.0;
}

// ---------------------------------------------------------------------------
// Counts, walks and age groups
// ---------------------------------------------------------------------------

int hh_list::countMembersBySexAndAge(int sex, int lower, int upper) const {
    int count = 0;
    for (const hhmember* m = first; m; m = m->getNext()) {
        // The chain is sorted by sex, so nothing behind this point can match. The age range
        // includes lower and excludes upper, which lets neighbouring ranges share a limit without
        // counting anyone twice.
        if (m->getSex() > sex) break;
        if (m->getSex() == sex && m->getAge() >= lower && m->getAge() < upper) ++count;
    }
    return count;
}

// Starts a walk with the oldest member of the sex. The list has a single cursor for all walks, so
// two of them cannot be nested, and any removal ends the one under way.
hhmember* hh_list::getFirstMemberOfSex(int sex) {
    cursor = first;
    for (hhmember* m = first; m; m = m->getNext()) {
        if (m->getSex() == sex) {
            cursor = m;
            return m;
        }
    }
    return nullptr;
}

hhmember* hh_list::getNextMemberOfSex(int sex) {
    hhmember* after = cursor ? cursor->getNext() : nullptr;
    // Members of one sex stand side by side, so the first neighbour of the other sex ends the
    // walk. The cursor then stays on the last member returned.
    if (after && after->getSex() == sex) {
        cursor = after;
        return after;
    }
    return nullptr;
}

// Starts the walk in the opposite direction, from the youngest member of the sex, to be continued
// with getPreviousMemberOfSex.
hhmember* hh_list::getLastMemberOfSex(int sex) {
    cursor = last;
    for (hhmember* m = last; m; m = m->getPrevious()) {
        if (m->getSex() == sex) {
            cursor = m;
            return m;
        }
    }
    return nullptr;
}

hhmember* hh_list::getPreviousMemberOfSex(int sex) {
    hhmember* before = cursor ? cursor->getPrevious() : nullptr;
    if (before && before->getSex() == sex) {
        cursor = before;
        return before;
    }
    return nullptr;
}

void hh_list::updateAgeGroups(int popID, int market) {
    const c_liste& pop = population(popID);
    const int A = pop.getAdultAge();
    const int S = pop.getSchoolAge();
    // The 1000 serves as an open upper end. With adult age 18 and school age 6, a member aged 18
    // is an adult, one aged 10 counts as a child and as of school age, and one aged 4 only as a
    // child.
    numAdults = countMembersBySexAndAge(0, A, 1000) + countMembersBySexAndAge(1, A, 1000);
    numChildren = countMembersBySexAndAge(0, 0, A) + countMembersBySexAndAge(1, 0, A);
    numSchoolAge = countMembersBySexAndAge(0, S, A) + countMembersBySexAndAge(1, S, A);
    if (runSettings.getTestFlag(TestFlag::Livestock)) {
        std::printf(" --- Age updated: adults[%d] child[%d] school[%d] ---\n", numAdults, numChildren, numSchoolAge);
        printList();
    }
    if (requiredLink(setup.numNutrients, "the member list", "the food nutrients of its market")(market) > 0) {
        makeActNtrReqHH(popID);
        makeExpNtrReqHH(popID);
    }
    // Minimum consumption and remaining lifetime are kept up to date here for the full demography
    // model alone, the one whose succession check reads minConsHH.
    if (setup.demographyModel == 1) {
        makeMinConsHH(popID);
        updateExpectedLifetime(popID);
    }
}

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

void hh_list::printMember(const hhmember* member) const {
    if (!member) {
        warn("Warning: No corresponding household member found\n");
        return;
    }
    member->print(setup.demographyModel);
}

void hh_list::printList() const {
    std::printf("List of household[%d] with %d members:\n", householdId, numMembers);
    for (const hhmember* m = first; m; m = m->getNext()) printMember(m);
    std::printf("End of list\n");
}

void hh_list::writeMember(std::FILE* out, const hhmember* member) const {
    if (!member) {
        warn("Warning: No corresponding household member found\n");
        return;
    }
    member->writeLine(out, setup.demographyModel);
}

void hh_list::writeListOfHHmembersToStream(std::FILE* out) const {
    // A missing stream ends in fail before the first line; an open one gets the members in chain
    // order, one writeMember call each.
    if (!out) {
        fail("Error in <hh_list::writeListOfHHmembersToStream>\nStream not open for writing\n");
    }
    for (const hhmember* m = first; m; m = m->getNext()) writeMember(out, m);
}
