// A producer organisation: a collective agent that collects services
// (quantities of products) from its member farm households, plans its own
// production with a MILP of its own and pays its members a price per
// service. The member prices go into the first market's price paths, so the
// households meet them in their next plans. Memberships last one period.
#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "kernel/agent.h"
#include "utilities/MatrixDouble.h"

class mpPrbl;
class markt;
class s_liste;

// The LP indices of one service.
struct serviceActivity {
    ~serviceActivity() = default;
    int serviceQuantityRowLpProdOrg = -1;  // row of the organisation's MILP: quantity of all members (RHS)
    int serviceQuantityColLpAgentF = -1;   // column of the household MILP; also the commodity priced
    int servicePriceColLpProdOrg = -1;     // column of the organisation's MILP: total payment
    int serviceQuantityColProdOrg = -1;    // column of the organisation's MILP: quantity
};

// One member's contribution of the current period.
struct AgentContribution {
    ~AgentContribution() = default;
    int farmsteadID = -1;     // -9999: the member was not found
    MatrixDouble quantities;  // one entry per service
};

// What the organisation uses of the world. The region fills it; tests give
// their own.
struct ProducerOrganizationServices {
    // The MILP template of agent type 3 and market 0 (read before the
    // organisation is created).
    mpPrbl* milpTemplate = nullptr;
    // The first market, which receives the member prices.
    markt* firstMarket = nullptr;
    // The innovation networks, for the lifespan check of membership objects.
    const std::vector<std::unique_ptr<s_liste>>* networks = nullptr;
    // Finds the farm household with the farmstead id (agent lists in
    // catchment order, first hit) and lets it write its contribution into
    // column 1 of the table (column 0: its LP columns); false when no
    // household has the id.
    std::function<bool(int farmsteadID, MatrixDouble& table)> contributionOfMember;
};

class AgentProducerOrganization : public agent {
public:
    AgentProducerOrganization(int AgentID, int catchment, const SettingsHandler& runSettings,
                              ProducerOrganizationServices services = {});
    ~AgentProducerOrganization() override;
    AgentProducerOrganization(const AgentProducerOrganization&) = delete;
    AgentProducerOrganization& operator=(const AgentProducerOrganization&) = delete;

    int getNumberOfMembers() const { return numberOfMembers; }
    // Whether the object is one of the membership types (1) or not (0); the
    // index of the type in `index` when it is.
    int isMembershipType(int objectID, int& index) const;
    int isMember(int objectID) const {
        int index = -1;
        return isMembershipType(objectID, index);
    }
    void readInputFileProducerOrganization(const std::string& path);
    void writeInputEcho(const std::string& path) const;
    void writeMembers(const std::string& path) const;
    void writeMemberInventory(const std::string& path) const;
    void writeBusinessResultsFile(const std::string& path) const;

    // Adds the farmstead to the member directory unless it is there; 1.
    int applyForMembership(int FstID, int objectID);
    void terminateAllMemberships();
    void checkMembershipDuration() const;
    void collectContributionsFromMembers();
    void createMemberInventory();
    void deleteMemberInventory() { memberInventory.clear(); }
    int computeMemberPrices();
    int copyPricesForMembersIntoPricePaths();
    void writeBusinessResults();
    double makeProductionPlan();

    int getNumNonZeroRows() const;
    int getNumNonZeroCols() const;
    int getNumRows() const;
    int getNumCols() const;
    double getReservedValue() const { return reservedValue; }
    void beginPeriod() {}
    void clearServiceQuantities();
    void sumContributionsIntoRhs();
    void cleanRhs();
    void setRhsInTemplate();
    void loadIntoSolver();
    void releaseSolver();

    // Read access for the callers and tests.
    int getOrganizationID() const { return organizationID; }
    const std::vector<int>& getMembers() const { return memberDirectory; }
    const std::vector<int>& getMembershipTypes() const { return objectIdMembershipTypes; }
    const std::vector<serviceActivity>& getServices() const { return lpRelatedIndicesOfServices; }
    const std::vector<std::unique_ptr<AgentContribution>>& getMemberInventory() const { return memberInventory; }
    double getMemberPrice(int service) const { return memberPrices.getValue(service, 0); }
    double getTargetValue() const { return targetValue; }
    const std::vector<double>& getRhs() const { return varsRHS; }
    const std::vector<double>& getColumnValues() const { return umf; }
    void setRhs(int row, double x) { varsRHS.at(static_cast<std::size_t>(row)) = x; }
    // Adds a membership type as the file would (households in tests).
    void addMembershipType(int objectID) { objectIdMembershipTypes.push_back(objectID); }

    // The price of a service from the plan's quantity q and total payment p:
    // p / q, -1 when nothing was delivered, -2 for a negative payment.
    static double memberPriceOf(double quantity, double payment);

private:
    mpPrbl& milpTemplate() const;
    // `path`: the organisation's input file, which the stops name.
    // Refuses service j's indices outside the organisation's MILP, naming
    // the value's place in `f` (valuesAfter values after the service's last).
    void checkServiceIndices(int j, const serviceActivity& s, std::FILE* f, const std::string& path,
                             long valuesAfter) const;

    ProducerOrganizationServices services;
    int organizationID = -1;
    int marketIndex = 0;
    int agentType = 3;
    int numberOfMembers = 0;
    std::vector<int> memberDirectory;     // in order of application
    std::unordered_set<int> memberIndex;  // the directory's ids, for the re-application test
    std::vector<int> objectIdMembershipTypes;
    std::vector<serviceActivity> lpRelatedIndicesOfServices;
    std::vector<std::unique_ptr<AgentContribution>> memberInventory;
    MatrixDouble memberPrices;
    double targetValue = 0.0;
    int milpCounter = 0;
    std::vector<double> varsRHS;
    std::vector<double> varsLHS;
    std::vector<double> shadowPrices;
    MatrixDouble solverMatrix;
    std::vector<double> umf;
    std::vector<double> objective;  // zero objective record for the solve call
    double reservedValue = 0.0;
};
