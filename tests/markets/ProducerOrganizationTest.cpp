// The producer organisation: its input file, memberships, the members'
// contributions, its production plan, the member prices handed to the first
// market and the business results.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MarketTestSupport.h"
#include "markets/AgentProducerOrganization.h"
#include "population/s_liste.h"
#include "utilities/TimeHandler.h"

using markettest::basicSwitches;
using markettest::fatalMessageOf;
using markettest::MarketTest;
using markettest::readFile;
using markettest::writeFile;

namespace {

// Organisation 7 with membership object 900 and two services: service 0
// (row 0, household column 2, payment column 1, quantity column 0) and
// service 1 (row 1, household column 3, payment column 1, quantity column 2).
const std::string kOrganization = "7\n1\n900\n2\n0 2 1 0\n1 3 1 2\n";

// Holds the organisation's plan, a first market and the households' plans. A period runs in a
// fixed order: households apply, contributions are collected, member prices are computed and
// copied to the market, and the results are written. Each step uses what the one before it left in
// the organisation.
class ProducerOrganizationTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        mpPrbl::setDefaultSolver(2);
        milptest::setMilpSwitches(false);
        milp = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 3, 0);
        milp->LP_readInputFromFile(markettest::marketFile("prodOrg.milp"), 3);
        market = readMarket("exogenous.dat", basicSwitches());
    }

    // An organisation read from the text; the households are the column
    // values of `plans` by farmstead id.
    std::unique_ptr<AgentProducerOrganization> organization(const std::string& text = kOrganization) {
        // The pointers and the lambda refer to members of the fixture, so the organisation must
        // not outlive the test. Changes a test makes to milp, market or plans after this call
        // still reach it.
        ProducerOrganizationServices services;
        services.milpTemplate = milp.get();
        services.firstMarket = market.get();
        services.networks = &networks;
        // Column 0 of the table names the household column to read, column 1 takes the amount.
        // Household 11 has 5 and -2 in columns 2 and 3, so service 0 gets 5 and the entry of
        // service 1 is left as it was. False tells the organisation that the household is gone.
        services.contributionOfMember = [this](int fstID, MatrixDouble& table) {
            auto it = plans.find(fstID);
            if (it == plans.end()) return false;
            for (int i = 0; i < table.rows(); ++i) {  // as the household does: positive values only
                const double v = it->second.at(static_cast<std::size_t>(table.getValue(i, 0)));
                if (v > 0.0) table.setValue(i, 1, v);
            }
            return true;
        };
        auto po = std::make_unique<AgentProducerOrganization>(0, 0, settings(), services);
        const std::string path = temp.file("ProducerOrganization0.dat");
        writeFile(path, text);
        po->readInputFileProducerOrganization(path);
        return po;
    }
    std::string errorLog() const { return readFile(dir / "s1.err"); }
    std::string results(int period) const {
        return readFile(dir / "out" / ("s1" + std::to_string(period) + "BusinessResultsOfProducerOrganization0.out"));
    }

    std::unique_ptr<mpPrbl> milp;
    std::unique_ptr<markt> market;
    std::vector<std::unique_ptr<s_liste>> networks;
    std::map<int, std::vector<double>> plans{{11, {0, 0, 5, -2}}, {12, {0, 0, 3, 0}}};
};

}  // namespace

TEST_F(ProducerOrganizationTest, PlansForItsMembersAndPaysThemThroughTheMarket) {
    // Set before the organisation is made, since the copy of the input is written while the file
    // is read.
    settings().setTestFlag(TestFlag::WriteInputsBack);
    settings().setTestFlag(TestFlag::ProducerOrganisationsOnScreen);
    auto po = organization();
    EXPECT_EQ(readFile(testFile("s1ProducerOrganization0.tst")),
              "organization ID\t0\nnumber membership types\t1\n900\n\nnumber member services\t2\n0\t2\t1\t0\n"
              "1\t3\t1\t2\n\n");
    int index = -1;
    EXPECT_EQ(po->isMembershipType(900, index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(po->isMembershipType(901, index), 0);

    // Applying twice lists a household once; 13 has left the simulation.
    const std::string screen = testsupport::capturedStdout([&] {
        // Each application returns 1, even the repeated one and that of household 13, which has no
        // plan. Whether a household still exists is noticed only when contributions are collected.
        for (int fst : {11, 12, 11, 13}) EXPECT_EQ(po->applyForMembership(fst, 900), 1);
    });
    EXPECT_EQ(screen, "Info: AgentF[11] re-applies for membership in producer organization[0]\n");
    EXPECT_EQ(po->getMembers(), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(po->getNumberOfMembers(), 3);

    po->collectContributionsFromMembers();
    EXPECT_EQ(readFile(testFile("0MembersOfProducerOrganization0.tst")), "11\n12\n13\n");
    EXPECT_EQ(readFile(testFile("0InventoryOfProducerOrganization0.tst")),
              "11\t5.000000\t0.000000\n12\t3.000000\t0.000000\n-9999\t0.000000\t0.000000\n");
    EXPECT_NE(errorLog().find("Info for <collectContributionsFromMembers>\nAgent with farmstead ID[13] not found, "
                              "contribution will be set to zero\n"),
              std::string::npos);

    // The contributions add up to the right-hand sides, 5 + 3 = 8 for service 0 and 0 for service
    // 1. After the solve a member price is the service's payment column divided by its quantity
    // column; the result row below shows 48 and 8, hence 6. The quantity of service 1 is 0, so it
    // gets the code -1 instead of a price.
    std::string out = testsupport::capturedStdout([&] { EXPECT_EQ(po->computeMemberPrices(), 2); });
    EXPECT_NE(out.find(" 00000000                Producer organization makes production plan\n"), std::string::npos);
    EXPECT_NE(out.find("ProdOrg[0] return from production: 32.000000\nPeriod[0] Process Rank [0] MILP [1]\n"),
              std::string::npos);
    EXPECT_EQ(po->getRhs(), (std::vector<double>{8, 0}));
    EXPECT_NEAR(po->getTargetValue(), 32.0, 1e-6);
    EXPECT_NEAR(po->getMemberPrice(0), 6.0, 1e-9);
    EXPECT_EQ(po->getMemberPrice(1), -1.0);  // nothing delivered of service 1

    // Service 0 prices commodity 2 of the current round; service 1 leaves
    // commodity 3 alone.
    const double before3 = market->getPrice(0, 3);
    // The household column of a service is also its commodity index in the market. The returned 2
    // is not the number of prices changed: the -1 of service 1 is skipped.
    EXPECT_EQ(po->copyPricesForMembersIntoPricePaths(), 2);
    EXPECT_NEAR(market->getPrice(0, 2), 6.0, 1e-9);
    EXPECT_EQ(market->getPrice(0, 3), before3);

    po->writeBusinessResults();
    EXPECT_EQ(results(0),
              "0\t0\t6.000000\t-1.000000\t32.000000\t8.000000\t48.000000\t0.000000\t8.000000\t0.000000\t8.000000"
              "\t0.000000\n");
    // Writing the results also closes the period, so prices and inventory have to be used before
    // that call. A cleared price reads 0, unlike the -1 of a price that could not be formed.
    EXPECT_TRUE(po->getMemberInventory().empty());
    EXPECT_EQ(po->getMemberPrice(0), 0.0);
    EXPECT_TRUE(po->getMembers().empty());  // members apply again next period
}

TEST_F(ProducerOrganizationTest, WithoutMembersItStillPlansAndWritesItsRow) {
    settings().setTestFlag(TestFlag::OutputHeaderLines);
    auto po = organization();
    po->collectContributionsFromMembers();
    testsupport::capturedStdout([&] { po->computeMemberPrices(); });
    EXPECT_EQ(po->getRhs(), (std::vector<double>{0, 0}));
    // Without contributions the plan delivers nothing, and a quantity of 0 means no price rather
    // than a price of 0.
    EXPECT_EQ(po->getMemberPrice(0), -1.0);
    po->writeBusinessResults();
    EXPECT_EQ(results(0),
              "agentID\tcatchmID\tMemberPrice0\tMemberPrice1\tTargetValue\tColSolution0\tColSolution1\tColSolution2"
              "\tvalueLHS0\tvalueLHS1\tvalueRHS0\tvalueRHS1\n"
              "0\t0\t-1.000000\t-1.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000"
              "\t0.000000\n");
}

// A plan that cannot be solved takes the template's forced solution (every
// column 0 with the organisation's empty list): no member price is known,
// and the market's own prices stand; nothing of the last period carries over.
TEST_F(ProducerOrganizationTest, AFailedSolveTakesTheForcedSolutionAndHandsNoPriceToTheMarket) {
    auto po = organization();
    po->applyForMembership(11, 900);
    po->collectContributionsFromMembers();
    testsupport::capturedStdout([&] { po->computeMemberPrices(); });
    // The first period has to succeed, so that a 6 carried over into the failed one would be
    // noticed.
    ASSERT_NEAR(po->getMemberPrice(0), 6.0, 1e-9);
    po->writeBusinessResults();

    // Next period the plan cannot be solved (column 0 at least 1e6, far
    // beyond the first row's limit).
    milp->setOrigLowerBound(0, 1e6);
    // Writing the results emptied the member list, so the household has to apply again.
    po->applyForMembership(11, 900);
    po->collectContributionsFromMembers();
    testsupport::capturedStdout([&] { po->computeMemberPrices(); });
    EXPECT_NE(errorLog().find("Period[0]: setting Milp[ProdOrg2] of agentF[0] to forced solution (Process 0)\n"),
              std::string::npos);
    EXPECT_EQ(errorLog().find("Keeping"), std::string::npos);
    EXPECT_EQ(po->getTargetValue(), 0.0);
    EXPECT_EQ(po->getMemberPrice(0), -1.0);
    EXPECT_EQ(po->getMemberPrice(1), -1.0);
    // 99 is neither the 6 of the first period nor the code -1, so finding it after the copy shows
    // that the market was left alone.
    market->setPriceOfCurrentRound(2, 99.0);
    po->copyPricesForMembersIntoPricePaths();
    EXPECT_EQ(market->getPrice(0, 2), 99.0);
}

TEST_F(ProducerOrganizationTest, FailedFirstSolveHandsNoPriceToTheMarket) {
    milp->setOrigLowerBound(0, 1e6);  // far beyond the first row's limit: no plan
    auto po = organization();
    testsupport::capturedStdout([&] { po->computeMemberPrices(); });
    EXPECT_EQ(po->getMemberPrice(0), -1.0);
    const double before = market->getPrice(0, 2);
    po->copyPricesForMembersIntoPricePaths();
    EXPECT_EQ(market->getPrice(0, 2), before);
}

// With the switch off, writing the results empties the member list, as the first test shows. Here
// household 12 stays a member without applying again.
TEST_F(ProducerOrganizationTest, MembershipsCarryOverWhenAssetDynamicsAreOff) {
    settings().setDynamicsOffAssets(1);
    auto po = organization();
    po->applyForMembership(12, 900);
    testsupport::capturedStdout([&] {
        po->collectContributionsFromMembers();
        po->computeMemberPrices();
    });
    po->writeBusinessResults();
    EXPECT_EQ(po->getMembers(), (std::vector<int>{12}));
}

// A positive quantity gives payment over quantity, 10 / 4 = 2.5, and a payment of 0 gives a true
// price of 0. The negative results are codes: -1 for no quantity, -2 for a negative payment. The
// negative payment takes precedence, since quantity 0 with payment -3 gives -2.
TEST_F(ProducerOrganizationTest, PricesFromQuantityAndPayment) {
    struct Case {
        double quantity, payment, price;
    };
    for (const Case& c :
         {Case{4, 10, 2.5}, Case{4, 0, 0.0}, Case{0, 10, -1.0}, Case{0, 0, -1.0}, Case{4, -3, -2.0}, Case{0, -3, -2.0}})
        EXPECT_EQ(AgentProducerOrganization::memberPriceOf(c.quantity, c.payment), c.price)
            << c.quantity << " " << c.payment;
}

// Both tiny values become exactly 0, but only the negative one is reported. The warning prints six
// decimals, so -5e-7 reads -0.000000.
TEST_F(ProducerOrganizationTest, NegativeRightHandSidesAreZeroedWithAWarning) {
    auto po = organization();
    po->setRhs(0, -5e-7);
    po->setRhs(1, 3e-7);
    po->cleanRhs();
    EXPECT_EQ(po->getRhs(), (std::vector<double>{0, 0}));
    EXPECT_NE(errorLog().find("Warning ProOrg[0]: found negative value of -0.000000 in RHS\nSet varsRHS[0] to zero\n"),
              std::string::npos);
    EXPECT_EQ(errorLog().find("varsRHS[1]"), std::string::npos);
}

// Rows and columns of the organisation's own plan are checked against its size while reading; with
// 2 rows and 3 columns the highest valid indices are 1 and 2. The household column is only
// required not to be negative at that point. Its upper limit comes from the market and is checked
// when prices are copied.
TEST_F(ProducerOrganizationTest, EveryIndexOfTheFileIsChecked) {
    struct Case {
        std::string text, message;
    };
    const std::vector<Case> cases = {
        {"7\n1\n900\n1\n2 2 1 0\n",
         "Error ProdOrg[0]: serviceQuantityRowLpProdOrg[0] of service[0] is 2, outside the 2 non-zero rows of the "
         "organization's MILP\nCheck input file\n@FILE@: the serviceQuantityRowLpProdOrg of service 0 (counted from 0) "
         "is 2\nRead failed in @FILE@, line 5, at \"2\"\n"},
        {"7\n1\n900\n1\n0 2 3 0\n",
         "Error ProdOrg[0]: servicePriceColLpProdOrg[0] of service[0] is 3, outside the 3 columns of the "
         "organization's MILP\nCheck input file\n@FILE@: the servicePriceColLpProdOrg of service 0 (counted from 0) is "
         "3\nRead failed in @FILE@, line 5, at \"3\"\n"},
        {"7\n1\n900\n1\n0 2 1 -1\n",
         "Error ProdOrg[0]: serviceQuantityColProdOrg[0] of service[0] is -1, outside the 3 columns of the "
         "organization's MILP\nCheck input file\n@FILE@: the serviceQuantityColProdOrg of service 0 (counted from 0) "
         "is "
         "-1\nRead failed in @FILE@, line 5, at \"-1\"\n"},
        {"7\n1\n900\n1\n0 -4 1 0\n",
         "Error ProdOrg[0]: serviceQuantityColLpAgentF[0] of service[0] is -4, below 0\nCheck input file\n@FILE@: the "
         "serviceQuantityColLpAgentF of service 0 (counted from 0) is -4\nRead failed in @FILE@, line 5, at \"-4\"\n"},
        // The place of a refused value of the first of two services.
        {"7\n1\n900\n2\n0 2 7 0\n0 2 1 0\n",
         "Error ProdOrg[0]: servicePriceColLpProdOrg[0] of service[0] is 7, outside the 3 columns of the "
         "organization's MILP\nCheck input file\n@FILE@: the servicePriceColLpProdOrg of service 0 (counted from 0) is "
         "7\nRead failed in @FILE@, line 5, at \"7\"\n"},
        {"7\n1\n900\n1\n0 2 1\n",
         "\nError[-1] when scanning input file\nCheck input variable[7]\nError when reading: "
         "serviceQuantityColProdOrg[0]\n\nBecause it reaches EOF.\n"},
        {"7\nx\n",
         "\nError[0] when scanning input file\nCheck input variable[1]\nError when reading: number membership "
         "Types\n\n"},
    };
    for (const Case& c : cases) {
        // The count of values read lasts beyond one file and appears in the scan errors, so each
        // case starts it at 0. In the text that ends early seven values are read, and the missing
        // eighth is reported as variable 7.
        setNumVarsRead(0);
        const std::string message = fatalMessageOf([&] { organization(c.text); });
        std::string expected = c.message;
        for (auto at = expected.find("@FILE@"); at != std::string::npos; at = expected.find("@FILE@"))
            expected.replace(at, 6, temp.file("ProducerOrganization0.dat"));
        // The refusals of a value read name its place; the scan check's own
        // line is tested with the error channel.
        const bool placed = expected.find("Read failed in ") != std::string::npos;
        EXPECT_EQ(placed ? message : testsupport::withoutReadFailedLine(message), expected) << c.text;
    }
    // The counts themselves are refused, one negative and one far too large; neither text has
    // anything after its count.
    EXPECT_NE(fatalMessageOf([&] { organization("7\n-1\n"); }).find("number membership Types[-1]"), std::string::npos);
    EXPECT_NE(fatalMessageOf([&] { organization("7\n0\n1000000\n"); }).find("number member services[1000000]"),
              std::string::npos);
    // A service price for a commodity the market does not have.
    auto po = organization("7\n1\n900\n1\n0 60 1 0\n");
    // The fixture reads plans with at(), which throws past the end, so column 60 needs 61 entries.
    plans[11] = std::vector<double>(61, 0.0);
    plans[11][60] = 2;
    po->applyForMembership(11, 900);
    po->collectContributionsFromMembers();
    testsupport::capturedStdout([&] { po->computeMemberPrices(); });
    // Column 60 passed the reading and the planning. It fails only here, where it becomes a
    // commodity index and the market has just the commodities 0 to 5.
    EXPECT_EQ(fatalMessageOf([&] { po->copyPricesForMembersIntoPricePaths(); }),
              "Error ProdOrg[0]: serviceQuantityColLpAgentF[0] of service[0] is 60, outside the 6 commodities of the "
              "market\nCheck input file\n");
}

TEST_F(ProducerOrganizationTest, NetworksWithoutSegmentsAreReported) {
    settings().setNwAnzahl(1);
    // The network and the number of networks must be in place before organization() runs, because
    // the membership object is looked up while the file is read. A missing object is only logged
    // and does not stop the run.
    networks.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0));
    organization();
    EXPECT_NE(errorLog().find("Info: no membership symbolic object[900] found in network[0]\n"), std::string::npos);
}
