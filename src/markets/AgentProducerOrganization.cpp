/*
 * Runs the yearly business of a producer organization: it gathers what its members deliver, solves
 * a planning model with those quantities and turns the solution into prices for the members. The
 * input file must be read first, since the services it lists tie rows and columns of the
 * organization's model to columns of the member's model. In a period,
 * collectContributionsFromMembers fills the inventory, computeMemberPrices sums it into the
 * right-hand sides, solves and sets the prices, and copyPricesForMembersIntoPricePaths hands them
 * to the first market. writeBusinessResults closes the period, as it writes the results and then
 * clears inventory, prices and, as a rule, the membership. The solution arrays have the template's
 * size and are shared by all these steps.
 */
#include "markets/AgentProducerOrganization.h"

#include <climits>
#include <cstdio>
#include <iostream>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/InputPlace.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "control/ausgabe.h"
#include "markets/markt.h"
#include "milp/AgentRightHandSides.h"
#include "milp/mpPrbl.h"
#include "population/s_liste.h"
#include "population/segment.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

namespace {

constexpr int kProcessNumber = 0;
// Stands in the farmstead id of an inventory entry whose member could not be found.
constexpr int kNotFound = -9999;

// Opens an output file or stops the run.
OutputFile openForWriting(const std::string& path) {
    OutputFile f(path, "w");
    if (!f) failWriting("Error when writing %s\n", path.c_str());
    return f;
}

}  // namespace

// A missing template is accepted here and leaves the arrays empty. milpTemplate stops the run once
// the model is needed, and checkServiceIndices refuses any service before that, as no index fits
// an empty array.
AgentProducerOrganization::AgentProducerOrganization(int AgentID, int catchment, const SettingsHandler& runSettings,
                                                     ProducerOrganizationServices services_)
    : agent(AgentID, catchment, -9999, runSettings), services(std::move(services_)) {
    // The arrays are sized once from the template and reused every period.
    if (services.milpTemplate != nullptr) {
        const mpPrbl& t = *services.milpTemplate;
        // The row arrays cover only the template's non-zero rows, while the two column arrays
        // cover all columns. Service indices are checked against these sizes, so rows and columns
        // must not be mixed up.
        varsRHS.assign(static_cast<std::size_t>(t.getNumNonZeroRows()), 0.0);
        varsLHS.assign(static_cast<std::size_t>(t.getNumNonZeroRows()), 0.0);
        shadowPrices.assign(static_cast<std::size_t>(t.getNumNonZeroRows()), 0.0);
        umf.assign(static_cast<std::size_t>(t.getNumCols()), 0.0);
        objective.assign(static_cast<std::size_t>(t.getNumCols()), 0.0);
    }
}

AgentProducerOrganization::~AgentProducerOrganization() = default;

// The methods below reach the template through here, so that a missing one ends in a message with
// the agent's number instead of a null dereference.
mpPrbl& AgentProducerOrganization::milpTemplate() const {
    if (services.milpTemplate == nullptr)
        fail("Error ProdOrg[%d]: no MILP template of producer organizations (agent type %d, market %d)\n", getAgentID(),
             agentType, marketIndex);
    return *services.milpTemplate;
}

int AgentProducerOrganization::getNumNonZeroRows() const { return milpTemplate().getNumNonZeroRows(); }
int AgentProducerOrganization::getNumNonZeroCols() const { return milpTemplate().getNumNonZeroCols(); }
int AgentProducerOrganization::getNumRows() const { return milpTemplate().getNumRows(); }
int AgentProducerOrganization::getNumCols() const { return milpTemplate().getNumCols(); }

// ---------------------------------------------------------------------------
// Input file

void AgentProducerOrganization::checkServiceIndices(int j, const serviceActivity& s, std::FILE* f,
                                                    const std::string& path, long valuesAfter) const {
    // The rows index varsRHS (the template's non-zero rows), the organisation's
    // columns its solution; the household column must at least be a column.
    const int rows = static_cast<int>(varsRHS.size());
    // The sizes come from the arrays and not from the template, so the limits are exactly those of
    // the later accesses to varsRHS and umf.
    const int cols = static_cast<int>(umf.size());
    // The place of the service's value `field` (0 to 3 in the order of the
    // file), valuesAfter values standing after the service's last.
    const auto place = [&](long field) { return placeOfValueRead(f, path, valuesAfter + 4 - field); };
    // The count given to place runs backwards, with 1 for the last value read. With three
    // services, service 1 has 4 values after it, so its field 2 gives 4 + 4 - 2 = 6: that value
    // itself, field 3 and the four of service 2.
    auto refuse = [&](const char* label, int value, const char* what, int size, long field) {
        fail(
            "Error ProdOrg[%d]: %s[%d] of service[%d] is %d, outside the %d %s of the organization's MILP\n"
            "Check input file\n%s: the %s of service %d (counted from 0) is %d\n%s",
            getAgentID(), label, j, j, value, size, what, path.c_str(), label, j, value, place(field).c_str());
    };
    if (s.serviceQuantityRowLpProdOrg < 0 || s.serviceQuantityRowLpProdOrg >= rows)
        refuse("serviceQuantityRowLpProdOrg", s.serviceQuantityRowLpProdOrg, "non-zero rows", rows, 0);
    if (s.servicePriceColLpProdOrg < 0 || s.servicePriceColLpProdOrg >= cols)
        refuse("servicePriceColLpProdOrg", s.servicePriceColLpProdOrg, "columns", cols, 2);
    if (s.serviceQuantityColProdOrg < 0 || s.serviceQuantityColProdOrg >= cols)
        refuse("serviceQuantityColProdOrg", s.serviceQuantityColProdOrg, "columns", cols, 3);
    // Only the lower limit can be tested here, because the column belongs to the members' model.
    // The upper limit follows in copyPricesForMembersIntoPricePaths, where the same number serves
    // as commodity index of the market.
    if (s.serviceQuantityColLpAgentF < 0)
        fail(
            "Error ProdOrg[%d]: serviceQuantityColLpAgentF[%d] of service[%d] is %d, below 0\nCheck input file\n%s: "
            "the serviceQuantityColLpAgentF of service %d (counted from 0) is %d\n%s",
            getAgentID(), j, j, s.serviceQuantityColLpAgentF, path.c_str(), j, s.serviceQuantityColLpAgentF,
            place(1).c_str());
}

// Reads the organization id, the list of membership types and then four indices per service, in
// the order that checkServiceIndices assumes for its field numbers. A change of the file's order
// has to be made in both places.
void AgentProducerOrganization::readInputFileProducerOrganization(const std::string& path) {
    FileHandle file = openInputFile(path);
    if (!file) failOpening("Error when reading %s\n", path.c_str());
    std::FILE* f = file.get();
    // Every value passes the scan check; its label ends with a line break.
    organizationID = scanCheckedInt(f, "agent organization ID\n");
    const int m = scanCheckedInt(f, "number membership Types\n");
    // The count is tested before memory is reserved for it, so a mistyped huge number ends in a
    // message rather than in a huge allocation.
    if (m < 0 || !fileCanHold(f, m))
        fail("Error ProdOrg[%d]: number membership Types[%d] outside what the file holds\nCheck input file %s\n",
             getAgentID(), m, path.c_str());
    // Emptied first so that reading a file again replaces the types instead of adding to them.
    objectIdMembershipTypes.clear();
    objectIdMembershipTypes.reserve(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) objectIdMembershipTypes.push_back(scanCheckedInt(f, "symbolic object ID\n"));
    const int s = scanCheckedInt(f, "number member services\n");
    // Each service takes four values. The product is formed as long long because a count such as
    // 600000000 gives 2400000000, which is more than a 32-bit int holds.
    if (s < 0 || !fileCanHold(f, 4LL * s))
        fail("Error ProdOrg[%d]: number member services[%d] outside what the file holds\nCheck input file %s\n",
             getAgentID(), s, path.c_str());
    lpRelatedIndicesOfServices.assign(static_cast<std::size_t>(s), serviceActivity{});
    for (int j = 0; j < s; ++j) {
        serviceActivity& a = lpRelatedIndicesOfServices[static_cast<std::size_t>(j)];
        a.serviceQuantityRowLpProdOrg = scanCheckedInt(f, formatText("serviceQuantityRowLpProdOrg[%d]\n", j).c_str());
        a.serviceQuantityColLpAgentF = scanCheckedInt(f, formatText("serviceQuantityColLpAgentF[%d]\n", j).c_str());
        a.servicePriceColLpProdOrg = scanCheckedInt(f, formatText("servicePriceColLpProdOrg[%d]\n", j).c_str());
        a.serviceQuantityColProdOrg = scanCheckedInt(f, formatText("serviceQuantityColProdOrg[%d]\n", j).c_str());
    }
    // Checked while the file is open, for the place of a refused value.
    for (int j = 0; j < s; ++j)
        checkServiceIndices(j, lpRelatedIndicesOfServices[static_cast<std::size_t>(j)], f, path, 4L * (s - 1 - j));
    file.reset();
    // The echo is written after the indices have passed their checks, so it shows accepted input
    // only.
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        writeInputEcho(formatText("%s/out/test/%sProducerOrganization%d.tst", runSettings.getOUTDIR().c_str(),
                                  runSettings.getSimulationName().c_str(), getAgentID()));
    if (s > 0)
        memberPrices.resizeAndFill(s, 1, 0.0);  // a matrix has at least one row
    else
        memberPrices.clear();
    // Needs the membership types read above, so it cannot move to the start of the method.
    checkMembershipDuration();
}

// Writes the values as they are held in memory, with the four indices of a service on one line in
// the order of the input file, which allows a comparison with the input.
void AgentProducerOrganization::writeInputEcho(const std::string& path) const {
    OutputFile f = openForWriting(path);
    std::fprintf(f.get(), "%s\t%d\n", "organization ID", getAgentID());
    std::fprintf(f.get(), "%s\t%d\n", "number membership types", static_cast<int>(objectIdMembershipTypes.size()));
    for (int id : objectIdMembershipTypes) std::fprintf(f.get(), "%d\n", id);
    std::fprintf(f.get(), "\n");
    std::fprintf(f.get(), "%s\t%d\n", "number member services", static_cast<int>(lpRelatedIndicesOfServices.size()));
    for (const serviceActivity& s : lpRelatedIndicesOfServices)
        std::fprintf(f.get(), "%d\t%d\t%d\t%d\n", s.serviceQuantityRowLpProdOrg, s.serviceQuantityColLpAgentF,
                     s.servicePriceColLpProdOrg, s.serviceQuantityColProdOrg);
    std::fprintf(f.get(), "\n");
}

// Tests every membership type against every segment of every network and stops the run at the
// first lifespan other than one year. This suits the directory of members, which
// writeBusinessResults empties after a normal period.
void AgentProducerOrganization::checkMembershipDuration() const {
    // Without a list of networks there is nothing to compare with, so the check is left out
    // without a message.
    if (services.networks == nullptr) return;
    const int numNetworks = runSettings.getNwAnzahl();
    for (int objectID : objectIdMembershipTypes) {
        for (int n = 0; n < numNetworks; ++n) {
            // The settings may count more networks than the list holds; such an index, or an empty
            // entry, is treated like a network without segments.
            const s_liste* network = n < static_cast<int>(services.networks->size())
                                         ? (*services.networks)[static_cast<std::size_t>(n)].get()
                                         : nullptr;
            const segment* seg = network != nullptr ? network->getFirstSegment() : nullptr;
            // A network without segments is only reported, once per membership type, and the check
            // goes on with the next network.
            if (seg == nullptr) {
                warn("Info: no membership symbolic object[%d] found in network[%d]\n", objectID, n);
                continue;
            }
            for (; seg != nullptr; seg = seg->getNextSegment()) {
                const int lifespan = seg->getLifespanOfObject(objectID);
                if (lifespan != 1)
                    fail(
                        "Error in AgentProducerOrganization::checkMembershipDuration\nDuration of symbolic "
                        "object[%d] in segment[%d][%d] is %d yearsCheck input file, value must be set to one "
                        "year\nThe durations of the objects of network %d are the lifespans of %s\n",
                        objectID, seg->getSegmentId(), n, lifespan, n,
                        seg->getNetworkFileName().empty() ? "(no network file)" : seg->getNetworkFileName().c_str());
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Membership

int AgentProducerOrganization::isMembershipType(int objectID, int& index) const {
    // Returns 1 and the position of the first match. On 0 the index is left as the caller passed
    // it, so it may be used only after a result of 1.
    for (std::size_t i = 0; i < objectIdMembershipTypes.size(); ++i) {
        if (objectIdMembershipTypes[i] == objectID) {
            index = static_cast<int>(i);
            return 1;
        }
    }
    return 0;
}

// Returns 1 for a new applicant and for a repeated one alike, so the result does not tell whether
// the agent was already a member.
int AgentProducerOrganization::applyForMembership(int FstID, int /*objectID*/) {
    // The set answers the membership question quickly, while the vector keeps the order of
    // application. Without this test a second application would enter the agent twice and its
    // quantities would be summed twice.
    if (memberIndex.count(FstID) != 0) {
        if (runSettings.getTestFlag(TestFlag::ProducerOrganisationsOnScreen))
            std::printf("Info: AgentF[%d] re-applies for membership in producer organization[%d]\n", FstID,
                        getAgentID());
        return 1;
    }
    // Keeps the count within int, as numberOfMembers is one; tested before the push so that the
    // directory never grows past it.
    if (memberDirectory.size() >= static_cast<std::size_t>(INT_MAX))
        fail("Error: Too many members in producer organization\n");
    // Directory, index and count have to change together: the directory drives the collection, the
    // index the test for duplicates.
    memberDirectory.push_back(FstID);
    memberIndex.insert(FstID);
    numberOfMembers = static_cast<int>(memberDirectory.size());
    return 1;
}

// Empties all three records of membership but not the inventory, which holds the quantities
// already collected and is deleted separately.
void AgentProducerOrganization::terminateAllMemberships() {
    memberDirectory.clear();
    memberIndex.clear();
    numberOfMembers = 0;
    if (!memberDirectory.empty()) fail("Error in <terminateAllMemberships>\nMember directory was not cleared\n");
}

void AgentProducerOrganization::writeMembers(const std::string& path) const {
    OutputFile f = openForWriting(path);
    if (runSettings.getTestFlag(TestFlag::OutputHeaderLines)) std::fprintf(f.get(), "fstID\n");
    for (int id : memberDirectory) std::fprintf(f.get(), "%d\n", id);
}

void AgentProducerOrganization::writeMemberInventory(const std::string& path) const {
    OutputFile f = openForWriting(path);
    if (runSettings.getTestFlag(TestFlag::OutputHeaderLines)) {
        std::fprintf(f.get(), "fstID");
        for (std::size_t j = 0; j < lpRelatedIndicesOfServices.size(); ++j)
            std::fprintf(f.get(), "\t%s%d", "service", static_cast<int>(j));
        std::fprintf(f.get(), "\n");
    }
    // One line per member in the order of the directory. A member that was not found appears with
    // -9999 and zero quantities, so the number of lines still equals the number of members.
    for (const auto& c : memberInventory) {
        std::fprintf(f.get(), "%d", c->farmsteadID);
        for (int j = 0; j < c->quantities.rows(); ++j) std::fprintf(f.get(), "\t%f", c->quantities.getValue(j, 0));
        std::fprintf(f.get(), "\n");
    }
}

// ---------------------------------------------------------------------------
// Contributions and right-hand sides

void AgentProducerOrganization::createMemberInventory() {
    const int s = static_cast<int>(lpRelatedIndicesOfServices.size());
    // Earlier contributions are dropped before the new entries are made, so no quantity of a
    // former period can enter the sums.
    memberInventory.clear();
    memberInventory.reserve(static_cast<std::size_t>(numberOfMembers));
    // Depends on numberOfMembers being current; the collection sets it from the directory just
    // before the call. Entry k belongs to member k of the directory.
    for (int k = 0; k < numberOfMembers; ++k) {
        auto c = std::make_unique<AgentContribution>();
        // Without services the matrix stays unsized, since it cannot be made with zero rows.
        if (s > 0) c->quantities.resizeAndFill(s, 1, 0.0);
        memberInventory.push_back(std::move(c));
    }
}

// Asks each member for its quantities through the contributionOfMember service and stores them in
// the inventory, which sumContributionsIntoRhs reads later. Must run before computeMemberPrices in
// each period.
void AgentProducerOrganization::collectContributionsFromMembers() {
    const bool onScreen = runSettings.getTestFlag(TestFlag::ProducerOrganisationsOnScreen);
    const int period = getCurrentPeriod();
    if (onScreen)
        writeMembers(formatText("%s/out/test/%dMembersOfProducerOrganization%d.tst", runSettings.getOUTDIR().c_str(),
                                period, getAgentID()));
    // Returns before the inventory is rebuilt, so with no members it stays as the end of the last
    // period left it. The optional member list is written even then.
    if (memberDirectory.empty()) return;
    const int s = static_cast<int>(lpRelatedIndicesOfServices.size());
    // Two columns per service: column 0 tells the member which column of its own model is asked
    // for, and column 1 receives the quantity.
    MatrixDouble work;
    if (s > 0) work.resizeAndFill(s, 2, 0.0);
    for (int j = 0; j < s; ++j)
        work.setValue(j, 0, lpRelatedIndicesOfServices[static_cast<std::size_t>(j)].serviceQuantityColLpAgentF);
    numberOfMembers = static_cast<int>(memberDirectory.size());
    createMemberInventory();
    for (int k = 0; k < numberOfMembers; ++k) {
        const int fstID = memberDirectory[static_cast<std::size_t>(k)];
        AgentContribution& c = *memberInventory[static_cast<std::size_t>(k)];
        // Every member gets a fresh copy with column 1 at zero, so that a quantity one member
        // fails to fill in cannot be taken from the member before.
        MatrixDouble table(work);
        // An unset service is treated like an unknown member, so the run goes on with zero
        // contributions and a message for each member.
        const bool found = services.contributionOfMember && services.contributionOfMember(fstID, table);
        if (found) {
            c.farmsteadID = fstID;
            for (int j = 0; j < s; ++j) c.quantities.setValue(j, 0, table.getValue(j, 1));
        } else {
            warn(
                "Info for <collectContributionsFromMembers>\nAgent with farmstead ID[%d] not found, "
                "contribution will be set to zero\n",
                fstID);
            // The entry stays in place with zeros instead of being removed, which keeps inventory
            // and directory parallel and leaves the sums unchanged.
            c.farmsteadID = kNotFound;
            for (int j = 0; j < s; ++j) c.quantities.setValue(j, 0, 0.0);
        }
    }
    if (onScreen)
        writeMemberInventory(formatText("%s/out/test/%dInventoryOfProducerOrganization%d.tst",
                                        runSettings.getOUTDIR().c_str(), period, getAgentID()));
}

// Adds up each service over the members: quantities of 3, 0 and 4.5 give a right-hand side of 7.5.
// An empty inventory gives 0.
void AgentProducerOrganization::sumContributionsIntoRhs() {
    for (std::size_t j = 0; j < lpRelatedIndicesOfServices.size(); ++j) {
        double sum = 0.0;
        for (const auto& c : memberInventory) sum += c->quantities.getValue(static_cast<int>(j), 0);
        // The sum is assigned and not added to the row, so each service needs a row of its own.
        // Rows that no service names keep the value they had.
        varsRHS.at(static_cast<std::size_t>(lpRelatedIndicesOfServices[j].serviceQuantityRowLpProdOrg)) = sum;
    }
    cleanRhs();
}

// Hands over the whole vector, not just the service rows, so it comes after the last change to the
// right-hand sides.
void AgentProducerOrganization::cleanRhs() { zeroNegativeRightHandSides(varsRHS, "ProOrg", getAgentID()); }

void AgentProducerOrganization::clearServiceQuantities() {
    // Sets the values to zero but keeps the length, on which the limits of the service indices and
    // the transfer into the template rest.
    for (double& x : varsRHS) x = 0.0;
    cleanRhs();
}

// ---------------------------------------------------------------------------
// Production plan and member prices

void AgentProducerOrganization::setRhsInTemplate() {
    mpPrbl& t = milpTemplate();
    // The reset comes before the right-hand sides are set, so that they go into the restored
    // matrix and not into one changed by an earlier solve.
    t.resetToOrigMatrix();
    if (runSettings.getSaveAllMilps()) t.writeUpdateLog(getAgentID(), getCatchmentID());
    // Position i of varsRHS is row i among the template's non-zero rows, which is why the vector
    // was sized by that count.
    for (int i = 0; i < static_cast<int>(varsRHS.size()); ++i) t.setRhsValue(i, varsRHS[static_cast<std::size_t>(i)]);
}

void AgentProducerOrganization::loadIntoSolver() {
    mpPrbl& t = milpTemplate();
    // Counts the models loaded by this organization, so the first one is named ProdOrg1 and each
    // later solve gets a new name.
    ++milpCounter;
    const std::string name = formatText("ProdOrg%d", milpCounter);
    // The model is copied under its new name first and then loaded with the same agent, catchment
    // and organization ids.
    t.copyModelWithDefaultSolver(getAgentID(), getCatchmentID(), organizationID, name);
    t.loadModelWithDefaultSolver(getAgentID(), getCatchmentID(), organizationID, true, false, false);
}

void AgentProducerOrganization::releaseSolver() { milpTemplate().releaseSolverModel(); }

// Fills the template, loads it, solves it and releases it again. Only the objective value is
// returned; column values, row activities and shadow prices arrive in the member arrays.
double AgentProducerOrganization::makeProductionPlan() {
    mpPrbl& t = milpTemplate();
    setRhsInTemplate();
    std::printf(" %08d                Producer organization makes production plan\n", getAgentID());
    loadIntoSolver();
    // Holds bare pointers into umf and objective. Both vectors must therefore keep the size from
    // the constructor and must not be reallocated while the solver works.
    MilpSolutionRecord solution{umf.data(), objective.data()};
    const double result = t.solveWithDefaultSolver({.agentId = getAgentID(),
                                                    .catchmentId = getCatchmentID(),
                                                    .farmstead = getAgentID(),
                                                    .solution = &solution,
                                                    .rowActivities = varsLHS.data(),
                                                    .shadowPrices = shadowPrices.data(),
                                                    .rhs = varsRHS.data(),
                                                    .forcedSolution = &solverMatrix,
                                                    .allowForced = true})
                              .objective;
    // A failed solve is the template's business: it logs the forced solution
    // and sets the plan to it (every column 0 with the organisation's empty
    // solver matrix), so every service then gets the member price -1 and no
    // price reaches the market.
    const int period = getCurrentPeriod();
    // The model is saved while it is still loaded, so this has to stay ahead of releaseSolver.
    if (runSettings.getTestFlag(TestFlag::SaveAllMips))
        t.saveMilpMPS(formatText("./out/mps/ProdOrgMilp_%d_%d.mps", getAgentID(), period).c_str());
    releaseSolver();
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf("ProdOrg[%d] return from production: %f\nPeriod[%d] Process Rank [%d] MILP [%d]\n", getAgentID(),
                    result, period, kProcessNumber, milpCounter);
    // The two test stops stand after the release and after the report, so the solver model is
    // given back even when the run ends here.
    if (runSettings.getTestFlag(TestFlag::StopAfterFirstProductionMip)) {
        std::cout << "\n\nProdOrg solved production MILP" << std::flush;
        endRunSuccessfully();
    }
    if (runSettings.getTestFlag(TestFlag::AskAfterFirstProductionMip)) {
        std::cout << "\n\nProdOrg solved production MILP\n\nPress 'x' to exit or any other key to continue"
                  << std::flush;
        if (waitForKey() == 'x') endRunSuccessfully();
    }
    return result;
}

// Divides payment by quantity and uses negative numbers as signals. 500 paid for 100 units gives
// 5, and a payment of 0 for 100 units gives 0. A quantity of 0 gives -1 for "no price", and a
// negative payment gives -2. The last test overrides the others, so 0 units with a negative
// payment gives -2 as well.
double AgentProducerOrganization::memberPriceOf(double quantity, double payment) {
    double price = (quantity != 0.0 && payment > 0.0) ? payment / quantity : 0.0;
    if (quantity == 0.0) price = -1.0;
    if (payment < 0.0) price = -2.0;
    return price;
}

int AgentProducerOrganization::computeMemberPrices() {
    // The sums must be in varsRHS before the plan is made, because makeProductionPlan copies that
    // vector into the template.
    sumContributionsIntoRhs();
    targetValue = makeProductionPlan();
    const int s = static_cast<int>(lpRelatedIndicesOfServices.size());
    for (int j = 0; j < s; ++j) {
        const serviceActivity& a = lpRelatedIndicesOfServices[static_cast<std::size_t>(j)];
        // Quantity and payment are read from the solution that the solve has just written; both
        // column indices were checked against the size of umf when the file was read.
        const double q = umf[static_cast<std::size_t>(a.serviceQuantityColProdOrg)];
        const double p = umf[static_cast<std::size_t>(a.servicePriceColLpProdOrg)];
        const double price = memberPriceOf(q, p);
        memberPrices.setValue(j, 0, price);
    }
    return s;
}

// Passes the prices on to the market. The result is the number of services, including those for
// which no price was delivered.
int AgentProducerOrganization::copyPricesForMembersIntoPricePaths() {
    const int s = static_cast<int>(lpRelatedIndicesOfServices.size());
    for (int j = 0; j < s; ++j) {
        double price = memberPrices.getValue(j, 0);
        // The signals are assigned as literals, so comparing doubles for equality finds them. For
        // -1 the market is not touched and keeps the price it has.
        if (price == -1.0) continue;
        // A negative payment does not reach the market as a negative price; the members then get 0
        // for the service.
        if (price == -2.0) price = 0.0;
        // Tested inside the loop, so an organization whose services all have the signal -1 does
        // not need a market.
        if (services.firstMarket == nullptr) fail("Error ProdOrg[%d]: no market for the member prices\n", getAgentID());
        const int commodity = lpRelatedIndicesOfServices[static_cast<std::size_t>(j)].serviceQuantityColLpAgentF;
        // Here the member's column gets its upper limit: with 40 commodities the indices 0 to 39
        // are accepted and 40 stops the run.
        const int commodities = services.firstMarket->getPricePaths().rows();
        if (commodity >= commodities)
            fail(
                "Error ProdOrg[%d]: serviceQuantityColLpAgentF[%d] of service[%d] is %d, outside the %d "
                "commodities of the market\nCheck input file\n",
                getAgentID(), j, j, commodity, commodities);
        services.firstMarket->setPriceOfCurrentRound(commodity, price);
        // Reached only when a price was delivered, so with several markets the run stops at the
        // first such service, not at the start.
        if (runSettings.getNumMarkets() > 1)
            fail(
                "Error in <copyPricesForMembersIntoPricePaths>\nFunction not yet implemented for %d regional "
                "markets\n",
                runSettings.getNumMarkets());
    }
    return s;
}

// ---------------------------------------------------------------------------
// Business results

void AgentProducerOrganization::writeBusinessResultsFile(const std::string& path) const {
    // Writes one line for the organization. The header and the values go through the same groups
    // in the same order, so a new column has to be added to both parts at the same position.
    OutputFile f = openForWriting(path);
    const int s = static_cast<int>(lpRelatedIndicesOfServices.size());
    if (runSettings.getTestFlag(TestFlag::OutputHeaderLines)) {
        std::fprintf(f.get(), "agentID");
        std::fprintf(f.get(), "\t%s", "catchmID");
        for (int j = 0; j < s; ++j) std::fprintf(f.get(), "\t%s%d", "MemberPrice", j);
        std::fprintf(f.get(), "\t%s", "TargetValue");
        for (std::size_t i = 0; i < umf.size(); ++i)
            std::fprintf(f.get(), "\t%s%d", "ColSolution", static_cast<int>(i));
        for (std::size_t i = 0; i < varsLHS.size(); ++i)
            std::fprintf(f.get(), "\t%s%d", "valueLHS", static_cast<int>(i));
        for (std::size_t i = 0; i < varsRHS.size(); ++i)
            std::fprintf(f.get(), "\t%s%d", "valueRHS", static_cast<int>(i));
        std::fprintf(f.get(), "\n");
    }
    std::fprintf(f.get(), "%d", getAgentID());
    std::fprintf(f.get(), "\t%d", getCatchmentID());
    for (int j = 0; j < s; ++j) std::fprintf(f.get(), "\t%f", memberPrices.getValue(j, 0));
    std::fprintf(f.get(), "\t%f", targetValue);
    for (double x : umf) std::fprintf(f.get(), "\t%f", x);
    for (double x : varsLHS) std::fprintf(f.get(), "\t%f", x);
    for (double x : varsRHS) std::fprintf(f.get(), "\t%f", x);
    std::fprintf(f.get(), "\n");
}

// Closes the period. The file has to be written first, since the steps after it clear the member
// prices and the membership that belong to the same period.
void AgentProducerOrganization::writeBusinessResults() {
    // The file name counts periods without the spin-up rounds: period 5 after 3 rounds is written
    // as 2, and periods within the spin-up come out below or at zero depending on where the count
    // starts.
    writeBusinessResultsFile(
        businessResultsFileName(runSettings, std::to_string(getCurrentPeriod() - runSettings.getNumberSpinUpRounds()),
                                std::to_string(getAgentID())));
    deleteMemberInventory();
    // Back to 0 and not to the signal -1, so the prices must be computed again before they are
    // passed to the market.
    for (int j = 0; j < memberPrices.rows(); ++j) memberPrices.setValue(j, 0, 0.0);
    // Members stay on during the spin-up and when the asset dynamics are switched off; only if
    // neither applies do they have to apply anew.
    if (runSettings.getSpinUpActive() != 1 && runSettings.getDynamicsOffAssets() != 1) terminateAllMemberships();
}
