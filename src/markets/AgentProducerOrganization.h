// A producer organisation that plans with its own MILP for its members.
#pragma once
#include <string>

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
};
