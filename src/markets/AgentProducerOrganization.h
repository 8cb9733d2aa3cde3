// A producer organisation that plans with its own MILP for its members.
#pragma once

class AgentProducerOrganization {
public:
    AgentProducerOrganization();

    void collectContributionsFromMembers();
    void computeMemberPrices();
    void copyPricesForMembersIntoPricePaths();
    void writeBusinessResults();
};
