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

// Accepts columns from 0 up to one below the number of non-zero columns and reports anything else
// through fail, naming the caller. With 40 such columns, 39 passes while 40 and -1 are refused.
// The test has to come before the index is cast to size_t, because a negative value would turn
// into a huge one.
void agentF::checkActivityIndex(int col, const std::string& caller) const {
    const int activities = getNumberOfNonZeroColumns();
    if (col < 0 || col >= activities) {
        fail("Error in <%s>\nActivityID requested too high\nActivities existing: %d -- Requesting: %d\n",
                        caller.c_str(), activities, col);
    }
}

double agentF::getActivityArea(int col) const {
    checkActivityIndex(col, "agentF::getActivityArea(lpCol)");
    return umf[static_cast<std::size_t>(col)];
}

// Reads the same vector as getActivityArea under the same bound, but the message names only the
// column.
double agentF::getSolutionForActivity(int col) const {
    if (col < 0 || col >= getNumberOfNonZeroColumns()) {
        fail("Invalid LP column [%d] in <agentF::getSolutionForActivity> \n", col);
    }
    return umf[static_cast<std::size_t>(col)];
}

void agentF::setSolutionForActivity(int col, double value) {
    // The crop models name the column; a column outside the household's
    // solution would write past it.
    checkVectorIndex(col, umf.size(), "column", "the crop model's production solution");
    umf[static_cast<std::size_t>(col)] = value;
}

// Row k of the matrix stands for activity k, so the matrix needs a row for each non-zero column.
// The threshold of 1e-5 only keeps the trace short; smaller areas and zeros are still passed to
// addValue.
void agentF::addActivityAreasToObject(MatrixDouble& matrix, int column) const {
    const bool trace = getTestFlag(TestFlag::ExportSectorLandUse);
    if (trace) std::cout << " Sector: " << getSectorID() << "  Agent: " << getAgentID() << std::endl;
    const int activities = getNumberOfNonZeroColumns();
    for (int k = 0; k < activities; ++k) {
        const double a = getActivityArea(k);
        if (trace && a > 1e-5) std::cout << "       .. adding area " << a << " to activity " << k << std::endl;
        matrix.addValue(k, column, a);
    }
}

// Asks the organisations in index order and returns the first non-zero answer of isMember, or 0
// when none gives one. Nothing is applied for here, unlike in getProducerOrganizationMembership.
int agentF::findProducerOrganizationForProduct(int objectID) const {
    for (int i = 0; i < services.numberOfProducerOrganizations(); ++i) {
        const AgentProducerOrganization* po = services.producerOrganization(i);
        if (po == nullptr) continue;
        const int answer = po->isMember(objectID);
        if (answer != 0) return answer;
    }
    return 0;
}

int agentF::getProducerOrganizationMembership(int objectID) {
    for (int i = 0; i < services.numberOfProducerOrganizations(); ++i) {
        AgentProducerOrganization* po = services.producerOrganization(i);
        // Only an organisation that answers non-zero for the object is applied to. If the
        // application itself yields 0, the search goes on with the next organisation.
        if (po == nullptr || po->isMember(objectID) == 0) continue;
        const int answer = po->applyForMembership(FarmsteadID, objectID);
        if (answer != 0) return answer;
    }
    return 0;
}

// Column 0 of each row holds the LP column to look up and column 1 receives its level. A row with
// 12 in column 0 and umf[12] at 3.5 gets 3.5 in column 1.
void agentF::copySolutionToProducerOrganization(MatrixDouble& matrix) const {
    for (int i = 0; i < matrix.rows(); ++i) {
        const int c = static_cast<int>(matrix.getValue(i, 0));
        checkVectorIndex(c, umf.size(), "column", "the contribution table of a producer organization");
        const double level = umf[static_cast<std::size_t>(c)];
        // A level of zero or below writes nothing, so column 1 of that row keeps the value it had
        // before the call.
        if (level > 0.0) matrix.setValue(i, 1, level);
    }
}

