#include "markets/AgentProducerOrganization.h"

AgentProducerOrganization::AgentProducerOrganization() = default;

void AgentProducerOrganization::collectContributionsFromMembers() {}
void AgentProducerOrganization::computeMemberPrices() {}
void AgentProducerOrganization::copyPricesForMembersIntoPricePaths() {}
void AgentProducerOrganization::writeBusinessResults() {}
