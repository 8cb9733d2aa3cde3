// A producer organisation that plans with its own MILP for its members.
#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "region/agent.h"

class AgentProducerOrganization : public agent {
public:
    AgentProducerOrganization(int index, int value);

    // Reads the organisation's input file (nothing yet).
    void readInputFileProducerOrganization(const std::string& /*fileName*/) {}
    void beginPeriod() {}
    void clearServiceQuantities() {}

    void collectContributionsFromMembers();
    void computeMemberPrices();
    void copyPricesForMembersIntoPricePaths();
    void writeBusinessResults();

    // Membership: the object ids that make a household a member (the
    // symbolic objects of the organisation's input file) and the member
    // directory of farmstead ids.
    void addMembershipType(int objectID) { membershipTypes.push_back(objectID); }
    int isMember(int objectID) const;
    // Adds the farmstead to the member directory unless it is there; 1.
    int applyForMembership(int FstID, int objectID);
    const std::vector<int>& getMembers() const { return members; }

private:
    std::vector<int> membershipTypes;
    std::vector<int> members;  // in order of application
    std::unordered_set<int> memberIndex;
};
