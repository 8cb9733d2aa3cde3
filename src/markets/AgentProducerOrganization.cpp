#include "markets/AgentProducerOrganization.h"

AgentProducerOrganization::AgentProducerOrganization(int index, int /*value*/) : agent(index, -1, -9999) {}

void AgentProducerOrganization::collectContributionsFromMembers() {}
void AgentProducerOrganization::computeMemberPrices() {}
void AgentProducerOrganization::copyPricesForMembersIntoPricePaths() {}
void AgentProducerOrganization::writeBusinessResults() {}
