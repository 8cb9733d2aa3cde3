// The yearly demography step of a member list: ageing, deaths, departures,
// marriages, births, retirements and the succession of the household head.
// Every walk takes the successor of a member only after the last change to
// that member's neighbourhood and never touches a member once it is removed;
// the random draws come in a fixed order, so one seed gives one history.
#include <cstdio>
#include <string>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "control/RandomNumbers.h"
#include "control/ausgabe.h"
#include "households/hh_list.h"
#include "population/c_liste.h"

namespace {

// Screen messages depend on this flag alone, while the event lines depend on a non-null stream, so
// either output can be on without the other.
bool narrative(const SettingsHandler& runSettings) {
    return runSettings.getTestFlag(TestFlag::HouseholdUpdatesOnScreen);
}

}  // namespace

// With the flag off the result is a default OutputFile and no name is built. The steps of the full
// update test their stream for null before each event line, so an update without events needs no
// further switch.
OutputFile openHouseholdEventsFile(const SettingsHandler& runSettings, int catchment, int period) {
    if (!runSettings.getTestFlag(TestFlag::WriteHouseholdEvents)) return OutputFile();
    const std::string name = householdEventsFileName(runSettings, std::to_string(catchment), std::to_string(period));
    OutputFile file(name, "w");
    // An unwritable file is reported at opening, since the event lines written later ignore what
    // fprintf returns.
    if (!file) {
        failWriting("Error when writing %s\n", name.c_str());
    }
    return file;
}

// Takes over the ownership that removeMember releases. removeMember resets the cursor but neither
// the head nor a partner's link, so callers clear those first; otherwise they would keep pointing
// at a deleted member.
void hh_list::removeAndDelete(hhmember* member) { deleteMember(removeMember(member)); }

int hh_list::updateHousehold(int popID, const HouseholdEconomy& economy, std::FILE* events) {
    // Any model other than 0 or 1 leaves the household as it is: nobody ages, nothing is drawn and
    // no population is looked up.
    if (setup.demographyModel != 0 && setup.demographyModel != 1) return HOUSEHOLD_CONTINUES;
    const c_liste& pop = population(popID);
    if (setup.demographyModel == 0) {
        updateBasicDemography(pop);
        // The basic model never closes a household; the answer is to continue even when the walk
        // has removed the head or the last member.
        return HOUSEHOLD_CONTINUES;
    }
    if (narrative(runSettings)) {
        std::printf(" \nUpdating household [%d] at end of period\n--- Household before update:---\n", householdId);
        printList();
        std::printf("\nEvents occurring:\n");
    }
    // The result is held until after the second printout, so the screen shows the household as the
    // caller will find it, also when the farm is to close.
    const int result = updateFullDemography(popID, pop, economy, events);
    if (narrative(runSettings)) {
        std::printf("\n --- Household after update: ---\n");
        printList();
        std::printf("\n");
    }
    return result;
}

// Basic model: one walk of ageing, deaths and births of default careers.
// A child takes its ordered place; behind the current member (the usual case)
// the walk reaches it and it ends the year aged 0 after its own tests. A
// child placed in front of the current member is not visited; it is aged to
// 0 after the walk, without tests (no draw is added), so that no member keeps
// the age -1 that the population's age-dependent tables cannot index.
void hh_list::updateBasicDemography(const c_liste& pop) {
    hhmember* m = first;
    while (m) {
        m->incrementAge();
        if (pop.drawDeath(m->getCareer(), m->getAge())) {
            // removeMember clears the links of m, so the successor has to be read before the
            // removal.
            hhmember* next = m->getNext();
            // Done while m still exists, because setHead clears the flag inside the old head
            // before it drops the pointer.
            if (head == m) setHead(nullptr);
            removeAndDelete(m);
            m = next;
            continue;
        }
        if (pop.drawBirth(m->getCareer(), m->getAge())) {
            const double u = pop.randomStream().draw();
            // The product is cut to a whole number before the comparison: u = 0.509 gives 50 and
            // sex 0, u = 0.515 gives 51 and sex 1. Sex 0 therefore covers the draws below 0.51.
            const int sex = static_cast<int>(100.0 * u) > 50 ? 1 : 0;
            const int career = pop.getDefaultCareer(sex);
            // A negative index means that the population has no default career for this sex. The
            // message names the missing kind of career, because a child cannot be aged or tested
            // without one.
            if (career < 0) {
                fail(
                    "Error in household[%d]: no default career found for sex[%d]\nIn the basic demography model, "
                    "TEVRA defines the default career\nby the given fertility information.\nIf fertility is zero "
                    "for all careers then birth dynamics are off.\nHowever, if any career has positive "
                    "fertility,\nthere should also be at least one career with zero fertility\nwhich is then the "
                    "default career for male household members.\n%s: none of its %d careers has %s\n",
                    householdId, sex, pop.getFileName().c_str(), pop.getNumCareers(),
                    sex == 0 ? "positive fertility (a probability of giving birth above 0 at some age)"
                             : "zero fertility (a probability of giving birth of 0 at every age)");
            }
            addMember(-1, sex, 0, career);
        }
        m = m->getNext();
    }
    for (hhmember* child = first; child; child = child->getNext()) {
        if (child->getAge() < 0) child->incrementAge();
    }
}

int hh_list::updateFullDemography(int popID, const c_liste& pop, const HouseholdEconomy& economy, std::FILE* events) {
    // Read once, before any event, so the succession at the end is judged by the income of the
    // household as it was when the update began.
    const double income = economy.getIncome();
    // The order matters: deaths and departures come first, so that only remaining members marry,
    // give birth or retire, and new partners and newborns are already in the list when retirement
    // and succession look at it. The loss of the head has to be carried along as a flag, because
    // the member itself is gone by the time succeed runs.
    const bool headGone = removeDeadAndLeaving(pop, events);
    marry(pop, events);
    giveBirth(pop, events);
    retireMembers(pop, events);
    return succeed(popID, pop, headGone, income, economy, events);
}

// Walk A. Returns whether the head died or left.
bool hh_list::removeDeadAndLeaving(const c_liste& pop, std::FILE* events) {
    bool headGone = false;
    hhmember* m = first;
    while (m) {
        // Ageing comes before both draws, so a member who was 64 is tested with the probabilities
        // of age 65. A member that dies takes no leaving draw.
        m->incrementAge();
        const int id = m->getMemberId();
        if (pop.drawDeath(m->getCareer(), m->getAge())) {
            if (narrative(runSettings)) std::printf("Household member[%d] dies\n", id);
            if (events) std::fprintf(events, "%d\t%d\tdied\n", householdId, id);
            if (m->isHead()) {
                headGone = true;
                setHead(nullptr);
            }
            // Both directions of the link are cut before m is deleted. A survivor that kept its
            // link would point at a deleted member and could not be considered by marry later in
            // the same update.
            if (hhmember* partner = m->getPartner()) {
                partner->setPartner(nullptr);
                m->setPartner(nullptr);
                if (events) std::fprintf(events, "%d\t%d\twidowed\n", householdId, id);
            }
            hhmember* next = m->getNext();
            removeAndDelete(m);
            m = next;
            continue;
        }
        if (pop.drawLeaving(m->getCareer(), m->getAge())) {
            if (narrative(runSettings)) std::printf("Household member[%d] leaves\n", id);
            if (events) std::fprintf(events, "%d\t%d\tleft\n", householdId, id);
            if (m->isHead()) {
                headGone = true;
                setHead(nullptr);
            }
            // The partner leaves without a draw of its own. Standing behind m it is neither aged
            // nor tested this year; standing ahead of m it has already passed both tests.
            if (hhmember* partner = m->getPartner()) {
                const int partnerId = partner->getMemberId();
                if (narrative(runSettings)) std::printf("and takes household member [%d] with them\n", partnerId);
                if (events) std::fprintf(events, "%d\t%d\tleft\n", householdId, partnerId);
                // Either of the two may be the head, so the loss has to be noticed on the
                // partner's side as well.
                if (partner->isHead()) {
                    headGone = true;
                    setHead(nullptr);
                }
                m->setPartner(nullptr);
                // The partner goes first, so the successor taken below is a
                // member that stays in the chain.
                removeAndDelete(partner);
            }
            hhmember* next = m->getNext();
            removeAndDelete(m);
            m = next;
            continue;
        }
        m = m->getNext();
    }
    return headGone;
}

// Walk B. A new partner takes its ordered place; it already has a partner
// when the walk reaches it.
void hh_list::marry(const c_liste& pop, std::FILE* events) {
    for (hhmember* m = first; m; m = m->getNext()) {
        // Members with a partner are passed over before drawMarriage is called, so they take no
        // part in this sequence of draws.
        if (m->hasPartner()) continue;
        if (!pop.drawMarriage(m->getCareer(), m->getAge())) continue;
        if (narrative(runSettings)) std::printf("Household member[%d] marries\n", m->getMemberId());
        // The member's own career changes first, because the partner's career is drawn from the
        // career after marriage and not from the one before it.
        m->setCareer(pop.drawCareerAfterMarriage(m->getCareer()));
        const int partnerCareer = pop.drawCareerOfPartner(m->getCareer());
        const int partnerSex = pop.getSexOfCareer(partnerCareer);
        // The deaths of walk A are over, so the newcomer takes its test for this year here, at the
        // age it will share with m. Testing before addMember means that no member ID is used up
        // and nothing has to be taken out of the chain again.
        if (pop.drawDeath(partnerCareer, m->getAge())) {
            if (narrative(runSettings)) std::printf("but partner dies in first year\n");
            continue;
        }
        hhmember* partner = addMember(m->getAge(), partnerSex, 0, partnerCareer);
        // The link is set on both sides, because removeDeadAndLeaving may reach either of the two
        // first and clears or follows the other through it.
        m->setPartner(partner);
        partner->setPartner(m);
        if (events) {
            std::fprintf(events, "%d\t%d\tfound parter\t%d\t%d\n", householdId, m->getMemberId(),
                         partner->getMemberId(), m->getCareer());
            std::fprintf(events, "%d\t%d\tappeared\t%d\t%d\t%d\n", householdId, partner->getMemberId(),
                         partner->getSex(), partner->getCareer(), partner->getAge());
        }
    }
}

// Walk C. A newborn placed ahead of the current member is reached by the
// walk and takes its own birth test at age 0.
void hh_list::giveBirth(const c_liste& pop, std::FILE* events) {
    for (hhmember* m = first; m; m = m->getNext()) {
        if (!pop.drawBirth(m->getCareer(), m->getAge())) continue;
        if (narrative(runSettings)) std::printf("Household member[%d] gives birth\n", m->getMemberId());
        // The sex follows from the drawn career. The basic model goes the other way: it draws the
        // sex and then takes the default career for it.
        const int childCareer = pop.drawCareerOfDescendant(m->getCareer());
        const int childSex = pop.getSexOfCareer(childCareer);
        // As with a new partner, the death test of the first year is taken before the child
        // becomes a member.
        if (pop.drawDeath(childCareer, 0)) {
            if (narrative(runSettings)) std::printf("but newborn dies in first year\n");
            continue;
        }
        // The age is 0 and not -1 as in the basic model: the ageing of this year was done in walk
        // A, and nothing here would raise it.
        hhmember* child = addMember(0, childSex, 0, childCareer);
        if (events) {
            std::fprintf(events, "%d\t%d\tgives birth\t%d\n", householdId, m->getMemberId(), child->getMemberId());
            std::fprintf(events, "%d\t%d\twas born\t%d\t%d\t%d\n", householdId, child->getMemberId(), child->getSex(),
                         child->getCareer(), 0);
        }
    }
}

// Walk D: members who are not head.
void hh_list::retireMembers(const c_liste& pop, std::FILE* events) {
    for (hhmember* m = first; m; m = m->getNext()) {
        // The head's retirement is decided in succeed, where a successor is needed. If the head
        // died or left, nobody carries the flag at this point, so a later successor takes this
        // draw as well.
        if (m->isHead()) continue;
        const int r = pop.drawRetirement(m->getCareer(), m->getAge());
        // Codes 1 and 2 have the same effect on these members; the difference between a voluntary
        // and a forced retirement counts for the head alone.
        if (r != 1 && r != 2) continue;
        if (narrative(runSettings)) std::printf("Household member[%d] retires\n", m->getMemberId());
        // The new career takes effect at once: the search for a new head that follows looks up
        // each priority with the career set here.
        m->setCareer(pop.drawCareerAfterRetirement(m->getCareer()));
        if (events) {
            std::fprintf(events, "%d\t%d\tretires\t%d\t%d\n", householdId, m->getMemberId(), m->getCareer(),
                         m->getAge());
        }
    }
}

// Judges a succession that has already been applied on trial. It reads minConsHH as stored, so
// callers run makeMinConsHH after the last change of a career and before this check.
bool hh_list::passesEconomicCheck(const c_liste& pop, int reason, double income,
                                  const HouseholdEconomy& economy) const {
    const int column = pop.getLPActivityIndexSuccession(reason);
    // A negative column means that no activity is tied to this reason. The -1.0 then merely fills
    // the printout, as the last test below also asks for a valid column.
    const double solution = column >= 0 ? economy.getSolutionForActivity(column) : -1.0;
    const double relMinCons = pop.getRelMinConsSuccession(reason);
    const double minInc = pop.getMinIncSuccession(reason);
    if (narrative(runSettings)) {
        std::printf(
            "Economic check:\nIncome\t%.2f\nMinConsHH\t%.2f\nRelMinCons\t%.2f\nMinInc\t%.2f\nSolution for LP "
            "Index[%d]\t%.4f\n",
            income, minConsHH, relMinCons, minInc, column, solution);
    }
    // Both floors have to be reached, and reaching one exactly is enough. With minConsHH 20000 and
    // a relative minimum of 0.5 the first floor is 10000: an income of 10000 passes it, 9999
    // fails.
    if (income < minConsHH * relMinCons) return false;
    if (income < minInc) return false;
    // A voluntary retirement also needs its activity in the solution; values up to 1e-6 count as
    // zero. The other reasons do not depend on the solution.
    if (reason == SUCCESSION_VOLUNTARY_RETIREMENT && column >= 0 && solution <= 1e-6) return false;
    return true;
}

// Walk E: a new head after the head died or left, or the head's retirement.
int hh_list::succeed(int popID, const c_liste& pop, bool headGone, double income, const HouseholdEconomy& economy,
                     std::FILE* events) {
    // The second condition also catches a household that entered the update without a head, so the
    // code below can rely on one.
    if (headGone || !head) {
        hhmember* candidate = findCandidateForHead(popID, SUCCESSION_HEAD_GONE);
        if (!candidate) {
            if (narrative(runSettings)) {
                std::printf(
                    "Household head died or left\nNo candidate member for new household head found\nFarm will be "
                    "closed down.\n");
            }
            // The -1 stands in the member column, since this event concerns the household and no
            // single member.
            if (events) std::fprintf(events, "%d\t-1\texits\tno new household head\n", householdId);
            return HEAD_GONE_NO_CANDIDATE;
        }
        setHead(candidate);
        // Careers change before the check because minimum consumption is summed over careers and
        // ages. The new head is drawn first and the partner second, which keeps the sequence of
        // random numbers fixed.
        candidate->setCareer(pop.drawCareerAfterBecomingHead(candidate->getCareer()));
        hhmember* partner = candidate->getPartner();
        if (partner) partner->setCareer(pop.drawCareerIfPartnerBecomesHead(partner->getCareer()));
        makeMinConsHH(popID);
        if (!passesEconomicCheck(pop, SUCCESSION_HEAD_GONE, income, economy)) {
            if (narrative(runSettings)) {
                std::printf(
                    "Household head died or left.\nSuccession failed for economic reasons.\nFarm will be closed "
                    "down.\n");
            }
            // The candidate loses the head's role again, so a household that closes for this
            // reason is left without a head.
            setHead(nullptr);
            if (events) std::fprintf(events, "%d\t-1\texits\teconomic check failed\n", householdId);
            return HEAD_GONE_ECONOMIC_CHECK_FAILED;
        }
        if (narrative(runSettings)) {
            std::printf("Household head died or left,\nNew household head: [%d]\n", candidate->getMemberId());
        }
        if (events) {
            std::fprintf(events, "%d\t%d\tnew household head\t%d\n", householdId, candidate->getMemberId(),
                         candidate->getCareer());
            if (partner) {
                std::fprintf(events, "%d\t%d\tnew spouse of household head\t%d\n", householdId, partner->getMemberId(),
                             partner->getCareer());
            }
        }
        // Returning here means that a new head takes no retirement draw in the year of its
        // succession.
        return HOUSEHOLD_CONTINUES;
    }

    // Kept in a variable of its own, because setHead moves the member pointer to the candidate
    // while the old head is still needed for its career, for messages and for going back.
    hhmember* oldHead = head;
    const int r = pop.drawRetirement(oldHead->getCareer(), oldHead->getAge());
    // A forced retirement cannot be put off: without a candidate, or with one that fails the
    // economic check, the farm closes. A voluntary one leaves the old head in charge in both
    // cases.
    if (r == 2) {
        hhmember* candidate = findCandidateForHead(popID, SUCCESSION_FORCED_RETIREMENT);
        if (!candidate) {
            if (narrative(runSettings)) {
                std::printf(
                    "Household head [%d] had to retire\nNo candidate member for household head found\nFarm will "
                    "be closed down.\n",
                    oldHead->getMemberId());
            }
            return FORCED_RETIREMENT_NO_CANDIDATE;
        }
        // setHead also takes the flag off the old head, so two members never carry it at the same
        // time here.
        setHead(candidate);
        oldHead->setCareer(pop.drawCareerAfterRetirement(oldHead->getCareer()));
        candidate->setCareer(pop.drawCareerAfterBecomingHead(candidate->getCareer()));
        if (hhmember* partner = candidate->getPartner()) {
            partner->setCareer(pop.drawCareerIfPartnerBecomesHead(partner->getCareer()));
        }
        makeMinConsHH(popID);
        if (!passesEconomicCheck(pop, SUCCESSION_FORCED_RETIREMENT, income, economy)) {
            if (narrative(runSettings)) {
                std::printf(
                    "Household head [%d] had to retire.\nSuccession failed for economic reasons.\nFarm will be "
                    "closed down.\n",
                    oldHead->getMemberId());
            }
            // The caller finds the former head in place next to the failure code.
            setHead(oldHead);
            return FORCED_RETIREMENT_ECONOMIC_CHECK_FAILED;
        }
        if (narrative(runSettings)) {
            std::printf("Household head [%d] had to retire.\nNew household head: [%d]\n", oldHead->getMemberId(),
                        candidate->getMemberId());
        }
        return HOUSEHOLD_CONTINUES;
    }
    if (r == 1) {
        hhmember* candidate = findCandidateForHead(popID, SUCCESSION_VOLUNTARY_RETIREMENT);
        if (!candidate) {
            if (narrative(runSettings)) {
                std::printf(
                    "Household head [%d] wants to retire,\nbut no candidate member for new household head found\n",
                    oldHead->getMemberId());
            }
            // The look-ahead only feeds the message; the head stays in charge whatever it answers.
            // No member qualified just now, so the answer is at least 1, or -1 when the look-ahead
            // finds nobody.
            const int years = getYearsUntilCandidateForHead(popID, SUCCESSION_VOLUNTARY_RETIREMENT);
            if (years >= 0 && narrative(runSettings)) {
                std::printf("Potential successor available in %d years,\nhousehold head postpones retirement\n", years);
            }
            return HOUSEHOLD_CONTINUES;
        }
        // The careers are noted before the first draw overwrites them, since this succession may
        // have to be undone. A candidate without a partner gets -1, which is never written back.
        hhmember* partner = candidate->getPartner();
        const int oldHeadCareer = oldHead->getCareer();
        const int oldCandidateCareer = candidate->getCareer();
        const int oldPartnerCareer = partner ? partner->getCareer() : -1;
        setHead(candidate);
        oldHead->setCareer(pop.drawCareerAfterRetirement(oldHead->getCareer()));
        candidate->setCareer(pop.drawCareerAfterBecomingHead(candidate->getCareer()));
        if (partner) partner->setCareer(pop.drawCareerIfPartnerBecomesHead(partner->getCareer()));
        makeMinConsHH(popID);
        if (!passesEconomicCheck(pop, SUCCESSION_VOLUNTARY_RETIREMENT, income, economy)) {
            // Undoes the trial completely as far as the household goes: head, three careers and
            // the minimum consumption derived from them. The random numbers drawn for the trial
            // stay used, so later draws continue behind them.
            setHead(oldHead);
            if (partner) partner->setCareer(oldPartnerCareer);
            candidate->setCareer(oldCandidateCareer);
            oldHead->setCareer(oldHeadCareer);
            makeMinConsHH(popID);
            if (narrative(runSettings)) {
                std::printf(
                    "Household head [%d] wanted to retire voluntarily,\nbut succession failed for economic "
                    "reasons.\n",
                    oldHead->getMemberId());
            }
            return HOUSEHOLD_CONTINUES;
        }
        if (narrative(runSettings)) {
            std::printf("Household head [%d] retired voluntarily.\nNew household head: [%d]\n", oldHead->getMemberId(),
                        candidate->getMemberId());
        }
    }
    // Reached when the head does not retire this year and after a voluntary succession that passed
    // the check.
    return HOUSEHOLD_CONTINUES;
}
