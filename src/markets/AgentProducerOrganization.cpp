#include "markets/AgentProducerOrganization.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"

AgentProducerOrganization::AgentProducerOrganization(int index, int /*value*/) : agent(index, -1, -9999) {}

void AgentProducerOrganization::collectContributionsFromMembers() {}
void AgentProducerOrganization::computeMemberPrices() {}
void AgentProducerOrganization::copyPricesForMembersIntoPricePaths() {}
void AgentProducerOrganization::writeBusinessResults() {}

int AgentProducerOrganization::isMember(int objectID) const {
    return std::find(membershipTypes.begin(), membershipTypes.end(), objectID) != membershipTypes.end() ? 1 : 0;
}

int AgentProducerOrganization::applyForMembership(int FstID, int /*objectID*/) {
    if (memberIndex.count(FstID) != 0) {
        if (getTestFlag(TestFlag::ProducerOrganisationsOnScreen))
            std::printf("Info: AgentF[%d] re-applies for membership in producer organization[%d]\n", FstID,
                        getAgentID());
        return 1;
    }
    if (members.size() >= static_cast<std::size_t>(INT_MAX)) {
        fail("Error: producer organization[%d] cannot take more than %d members\n", getAgentID(), INT_MAX);
    }
    members.push_back(FstID);
    memberIndex.insert(FstID);
    return 1;
}
