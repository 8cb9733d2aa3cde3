// Activity levels of the household's last solve as other parts of the
// system ask for them, the copy of those levels into a producer
// organisation's contribution table, and the household's links to the
// organisation that handles an object.
#include <cstdio>
#include <iostream>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "markets/AgentProducerOrganization.h"
#include "milp/mpPrbl.h"

// Passes activity checks, reads and writes on to the household's MILP link, adds the levels to a
// caller's matrix and searches the producer organizations for an object. The link tests the column
// ranges, so the forwarding methods here do not. Both searches go through the organizations by
// index, skip null entries and return the first nonzero answer, or 0 when there is none.
void agentF::checkActivityIndex(int col, const std::string& caller) const {
    milp.checkActivityIndex(col, caller.c_str());
}
double agentF::getActivityArea(int col) const { return milp.getActivityArea(col); }
double agentF::getSolutionForActivity(int col) const { return milp.getSolutionForActivity(col); }
void agentF::setSolutionForActivity(int col, double value) { milp.setSolutionForActivity(col, value); }

void agentF::addActivityAreasToObject(MatrixDouble& matrix, int column) const {
    const bool trace = runSettings.getTestFlag(TestFlag::ExportSectorLandUse);
    if (trace) std::cout << " Sector: " << getSectorID() << "  Agent: " << getAgentID() << std::endl;
    const int activities = getNumberOfNonZeroColumns();
    for (int k = 0; k < activities; ++k) {
        const double a = getActivityArea(k);
        // The threshold only keeps tiny areas out of the trace; an area of 0.000001 is still added
        // to the matrix.
        if (trace && a > 1e-5) std::cout << "       .. adding area " << a << " to activity " << k << std::endl;
        matrix.addValue(k, column, a);
    }
}

int agentF::findProducerOrganizationForProduct(int objectID) const {
    for (int i = 0; i < services.numberOfProducerOrganizations(); ++i) {
        const AgentProducerOrganization* po = services.producerOrganization(i);
        if (po == nullptr) continue;
        // The organization's own answer is handed back, not its index i.
        const int answer = po->isMember(objectID);
        if (answer != 0) return answer;
    }
    return 0;
}

int agentF::getProducerOrganizationMembership(int objectID) {
    for (int i = 0; i < services.numberOfProducerOrganizations(); ++i) {
        AgentProducerOrganization* po = services.producerOrganization(i);
        if (po == nullptr || po->isMember(objectID) == 0) continue;
        // A result of 0 does not end the search: if the first organization that handles the object
        // answers 0, the next one that handles it is tried, so index order sets the preference.
        const int answer = po->applyForMembership(FarmsteadID, objectID);
        if (answer != 0) return answer;
    }
    return 0;
}

void agentF::copySolutionToProducerOrganization(MatrixDouble& matrix) const {
    milp.copySolutionToProducerOrganization(matrix);
}
