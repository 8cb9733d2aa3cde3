// The member list of one farm household: a chain of members ordered by sex
// and descending age, the household head and partners, the choice of a
// successor, and the household totals the farm household's decision problems
// need (labour capacity, nutrition, minimum consumption, opportunity wages,
// user-defined characteristics, age groups, expected remaining lifetime).
#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <unordered_map>

#include "base/OutputFile.h"
#include "households/hhmember.h"
#include "utilities/MatrixDouble.h"

class c_liste;
class SettingsHandler;

// What a member list takes from the run's settings and from other world
// objects: the demography model, the population of a population index, and
// per market the labour spans of the farm-household MILP template and the
// number of food nutrients. The run's set-up gives all three; one left unset
// ends the run at its first use.
struct HouseholdSetup {
    int demographyModel = 0;  // 0 basic, 1 full
    std::function<const c_liste*(int popID)> population;
    std::function<int(int market)> numLabourSpans;
    std::function<int(int market)> numNutrients;

    // The demography model from the run's settings; the functions are unset.
    static HouseholdSetup fromSettings(const SettingsHandler& runSettings);
};

// Succession reasons of findCandidateForHead.
enum SuccessionReason {
    SUCCESSION_HEAD_GONE = 0,
    SUCCESSION_VOLUNTARY_RETIREMENT = 1,
    SUCCESSION_FORCED_RETIREMENT = 2,
    SUCCESSION_INITIAL_HEAD = 3
};

// What the yearly household update reads of its farm household: the income
// of the period and the value of a column in its last MILP solution.
class HouseholdEconomy {
public:
    virtual ~HouseholdEconomy() = default;
    virtual double getIncome() const = 0;
    virtual double getSolutionForActivity(int column) const = 0;
};

// Results of updateHousehold.
enum HouseholdUpdateResult {
    HOUSEHOLD_CONTINUES = 0,
    HEAD_GONE_NO_CANDIDATE = -6,
    HEAD_GONE_ECONOMIC_CHECK_FAILED = -7,
    FORCED_RETIREMENT_NO_CANDIDATE = -8,
    FORCED_RETIREMENT_ECONOMIC_CHECK_FAILED = -9
};

// The household events file of a catchment and period, opened for writing
// under the test flag for household events; none without the flag.
OutputFile openHouseholdEventsFile(const SettingsHandler& runSettings, int catchment, int period);

class hh_list {
public:
    hh_list(const SettingsHandler& runSettings, int householdId);
    hh_list(const SettingsHandler& runSettings, int householdId, HouseholdSetup setup);
    ~hh_list();
    hh_list(const hh_list&) = delete;
    hh_list& operator=(const hh_list&) = delete;

    hhmember* addMember(int age, int sex, int head, int career);
    hhmember* addMemberWithMark(int age, int sex, int head, int career, int mark);
    void matchPartners();
    bool hasMembers() const;
    hhmember* findCandidateForHead(int popID, int reason) const;
    hhmember* findFutureCandidateForHead(int popID, int reason) const;
    int getYearsUntilCandidateForHead(int popID, int reason) const;
    void setHead(hhmember* member);
    hhmember* getHead() const { return head; }
    int getAgeOfHead() const { return head ? head->getAge() : -1; }
    int getAgeOfSuccessor(int popID) const;
    void initHead(int popID, int sex, int market);
    void deleteMember(std::unique_ptr<hhmember> member) const { member.reset(); }
    hhmember* insertMember(std::unique_ptr<hhmember> member);

    // ---- labour and nutrition ----
    int getNumLabRows() const { return numLabRows; }
    int getNumLabGrps() const { return numLabGrps; }
    void makeActLabCapHH(int popID);
    void makeExpLabCapHH(int popID);
    double getActLabCap(int row, int group) const { return actLabCapHH.getValue(row, group); }
    double getExpLabCap(int row, int group) const { return expLabCapHH.getValue(row, group); }
    double getActTotLabForce(int popID);
    double getTotLabCapAdults(int popID) const;
    double getTotLabCapAdultsSex0(int popID) const;
    double getTotLabCapAdultsSex1(int popID) const;
    double getExpTotLabForce(int popID);
    double getExpLabCapSum02(int popID);
    double getExpLabCapGroup2(int popID);
    double getExpLabCapGroup0(int popID);
    void makeActNtrReqHH(int popID);
    void makeExpNtrReqHH(int popID);
    double getActNtrReq(int nutrient) const { return actNtrReqHH.getValue(nutrient, 0); }
    double getExpNtrReq(int nutrient) const { return expNtrReqHH.getValue(nutrient, 0); }

    // ---- consumption, lifetime, user values ----
    void makeMinConsHH(int popID);
    double getMinConsHH() const { return minConsHH; }
    void updateExpectedLifetime(int popID);
    int getExpectedLifetime() const { return expectedLifetime; }
    double sumOpportunityWages(int popID) const;
    void setUserMarkOfHead(double value);
    double getUserMarkOfHead() const { return head ? head->getUserMarkValue() : 0.0; }
    void setUserMarkOfSuccessor(int popID, double value);
    double getUserMarkOfSuccessor(int popID) const;
    double sumUserDefinedCharacteristic(int popID, int k) const;

    // ---- counts and walks ----
    int getNumMembers() const { return numMembers; }
    int getNumAdults() const { return numAdults; }
    int getNumChildren() const { return numChildren; }
    int getNumSchoolAge() const { return numSchoolAge; }
    int countMembersBySexAndAge(int sex, int lower, int upper) const;
    int getLastMemberId() const { return lastMemberId; }
    hhmember* getMemberById(int memberId) const;
    hhmember* getFirstMemberOfSex(int sex);
    hhmember* getNextMemberOfSex(int sex);
    hhmember* getLastMemberOfSex(int sex);
    hhmember* getPreviousMemberOfSex(int sex);
    hhmember* getFirstMember() const { return first; }
    hhmember* getLastMember() const { return last; }

    // The yearly demography step; events is the household events file or none.
    int updateHousehold(int popID, const HouseholdEconomy& economy, std::FILE* events);

    void initLabourMatrices(int popID, int market);
    void updateAgeGroups(int popID, int market);
    std::unique_ptr<hhmember> removeMember(hhmember* member);
    void printMember(const hhmember* member) const;
    void printList() const;
    void writeMember(std::FILE* out, const hhmember* member) const;
    void writeListOfHHmembersToStream(std::FILE* out) const;
    void deleteAllMembers();

private:
    const c_liste& population(int popID) const;
    double sumOverMembers(const std::function<double(const hhmember&)>& value) const;
    double sumLabCapAdults(int popID, int sex) const;
    double expColumnSum(int popID, int group);
    void checkNutrition(const MatrixDouble& vector, const char* name) const;
    void updateBasicDemography(const c_liste& pop);
    int updateFullDemography(int popID, const c_liste& pop, const HouseholdEconomy& economy, std::FILE* events);
    bool removeDeadAndLeaving(const c_liste& pop, std::FILE* events);
    void marry(const c_liste& pop, std::FILE* events);
    void giveBirth(const c_liste& pop, std::FILE* events);
    void retireMembers(const c_liste& pop, std::FILE* events);
    int succeed(int popID, const c_liste& pop, bool headGone, double income, const HouseholdEconomy& economy,
                std::FILE* events);
    bool passesEconomicCheck(const c_liste& pop, int reason, double income, const HouseholdEconomy& economy) const;
    void removeAndDelete(hhmember* member);

    const SettingsHandler& runSettings;
    int householdId;
    HouseholdSetup setup;
    int numMembers = 0;
    int numAdults = 0;
    int numChildren = 0;
    int numSchoolAge = 0;
    int lastMemberId = -1;
    int numLabRows = -1;
    int numLabGrps = -1;
    MatrixDouble actLabCapHH;
    MatrixDouble expLabCapHH;
    MatrixDouble actNtrReqHH;
    MatrixDouble expNtrReqHH;
    hhmember* first = nullptr;
    hhmember* last = nullptr;
    hhmember* cursor = nullptr;
    hhmember* head = nullptr;
    double minConsHH = 0.0;
    int expectedLifetime = 1000;
    // The members, owned here by member ID; the chain links them in order.
    std::unordered_map<int, std::unique_ptr<hhmember>> members;
};
