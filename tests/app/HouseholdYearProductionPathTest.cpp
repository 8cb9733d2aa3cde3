// The farm household's year on households the program generated: the top
// object sets up a reference scenario from its input files (the households
// come from the cluster files), and the periods run in-process through all
// their steps. A test changes an input file of its own copy of the scenario
// where the behaviour needs a switch the reference scenario leaves off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "agents/farm/agentF.h"
#include "app/tevra.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "control/ControlTestSupport.h"
#include "households/hh_list.h"
#include "milp/ScriptedEngine.h"
#include "milp/mpPrbl.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/MatrixDouble.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExamplesDir = fs::path(TEVRA_TEST_DATA).parent_path().parent_path() / "examples";

class HouseholdYearProductionPathTest : public controltest::InProcessRunFixture {
protected:
    // A copy of the example's folder and its command line (as
    // scripts/run-example.sh builds it) with this test's folders.
    void useExample(const std::string& name) {
        fs::copy(kExamplesDir / name, dir / "case", fs::copy_options::recursive);
        std::istringstream lines(testsupport::readFile(kExamplesDir / name / "args"));
        for (std::string line; std::getline(lines, line);)
            if (line.find_first_not_of(" \t\r") != std::string::npos) args.push_back(line);
        args.push_back("-I" + (dir / "case").string());
        args.push_back("-O" + (dir / "run").string());
    }
    fs::path input(const std::string& file) const { return dir / "case" / "input" / "dat" / file; }
    // Replaces `from` (which must occur once) in an input file of the copy.
    void editInput(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = testsupport::readFile(input(file));
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file;
        ASSERT_EQ(text.find(from, at + 1), std::string::npos) << file;
        text.replace(at, from.size(), to);
        testsupport::writeFile(input(file), text);
    }
    // Rewrites the lines of an input file of the copy: `edit` gets each
    // line's number (from 1) and text and returns its new text.
    template <typename Edit>
    void editLines(const std::string& file, Edit edit) {
        std::istringstream lines(testsupport::readFile(input(file)));
        std::string text;
        int number = 0;
        for (std::string line; std::getline(lines, line);) text += edit(++number, line) + "\n";
        testsupport::writeFile(input(file), text);
    }
    // The basic data's diagnostics block: the MILPs of household `fstID` saved.
    void saveMilpsOf(int fstID) {
        editInput("valleyBData.dat", "1 1.0\n0\n0\n",
                  "1 1.0\n1\n0 0 0 0 0 0 0 0 0 0.0 1 " + std::to_string(-fstID) + "\n0\n");
    }
    void start() { ASSERT_NO_THROW(startRun(args)) << errorMessageBuffer; }
    // A period; the notes on standard error of the saved MILPs are kept in
    // `errors` (shown when the period fails).
    void run(int period) {
        testing::internal::CaptureStderr();
        bool failed = false;
        try {
            runPeriod(period);
        } catch (...) {
            failed = true;
        }
        errors = testing::internal::GetCapturedStderr();
        ASSERT_FALSE(failed) << errorMessageBuffer << errors;
    }

    static agentF& household(int fstID) {
        agentF* f = globalPointers.betriebe.at(0)->getFarmHouseholdByFstID(fstID);
        if (f == nullptr) throw std::runtime_error("no household " + std::to_string(fstID));
        return *f;
    }
    static std::vector<agentF*> households() {
        std::vector<agentF*> all;
        for (agent* a = globalPointers.betriebe.at(0)->getFirstAgent(); a != nullptr; a = a->getNext())
            if (a->getAgentType() == 1) all.push_back(dynamic_cast<agentF*>(a));
        return all;
    }
    // A saved household's file of a period under the output folder's out/test.
    fs::path testFile(int period, int fstID, const std::string& what) const {
        const std::string name = "valley" + std::to_string(period) + "_" + std::to_string(fstID) + what + ".tst";
        return dir / "run" / "out" / "test" / name;
    }

    std::vector<std::string> args;
    std::string errors;
};

}  // namespace

// The orchard and herd example, with every MILP answered by an engine that
// returns the cow purchase column (LP column 13, the first column of the
// template's second integer set) at 2.9999999 and every other column at 0,
// as the solver libraries leave round-off on integer columns. The read-back
// makes it 3: each household buys three cows (object 1, bought at age 1, so
// of age 2 after the period's ageing), not two.
TEST_F(HouseholdYearProductionPathTest, AWholeNumberOfAnimalsReadBackWithRoundOffIsBoughtWhole) {
    useExample("perennials_livestock");
    start();
    // On the run's own solver driver: the top object's context holds it.
    testengines::ScriptedEngineScope scripted(mpPrbl::getDefaultSolver());
    testengines::engineScript().columns = {{13, 2.9999999}};
    const auto cowsOfAge = [](const agentF& f, int age) {
        int n = 0;
        for (int k = 0; k < f.getNumberOfAssets(); ++k)
            if (f.getAssetObjectID(k) == 1 && f.getAssetAge(k) == age) ++n;
        return n;
    };
    std::vector<int> oneYearOld;
    for (agentF* f : households()) oneYearOld.push_back(cowsOfAge(*f, 1));
    ASSERT_EQ(oneYearOld.size(), 4u);
    run(0);
    std::size_t i = 0;
    for (agentF* f : households()) {
        EXPECT_EQ(cowsOfAge(*f, 2) - oneYearOld[i++], 3) << "household " << f->getFarmsteadID();
    }
}

// The family drawn at generation is the household's persons in the exit
// rule: with the basic consumption model the opportunity costs of the farm
// hold the minimum consumption (100 in the market file) of every member
// but one. The segment's deposit rate is 0.03, its sunk-cost share 0.
TEST_F(HouseholdYearProductionPathTest, TheExitRuleCountsTheGeneratedFamily) {
    useExample("irrigated");
    start();
    ASSERT_EQ(getConsMdl(), 0);
    run(0);
    int larger = 0;
    for (agentF* f : households()) {
        SCOPED_TRACE("household " + std::to_string(f->getFarmsteadID()));
        const int n = f->getHousehold().getNumMembers();
        EXPECT_EQ(f->getNumberOfFamilyMembers(), n);
        if (n > 1) ++larger;
        f->computeRelativeFactorPayment(0.0);
        const double opportunityCosts =
            f->getEquityCapital() * 0.03 + f->getOpportunityWage() + 100.0 * std::max(n - 1, 0);
        EXPECT_NEAR(f->getRelativeFactorPayments(), f->getFactorPaymentBase() / opportunityCosts, 1e-9);
    }
    EXPECT_GT(larger, 0);
}

namespace {

// An inventory entry of a generated household as drawn: object, units and
// vintage.
struct DrawnEntry {
    int objectID;
    double units;
    int vintage;
};
// A household of the succession example as generated, with its books after
// set-up and its debt after the first period, worked out by hand.
struct GeneratedBooks {
    int agentID;
    std::vector<DrawnEntry> entries;
    double totalAssets;
    double debtCapital;
    double equityCapital;
    double debtAfterFirstPeriod;
};
struct PastInflationCase {
    const char* name;
    const char* written;  // avgInflationRatePast of the tractor and the storage, as in the file
    double rate;
    std::vector<GeneratedBooks> households;
};
void PrintTo(const PastInflationCase& c, std::ostream* os) { *os << c.name; }

class GeneratedBooksTest : public HouseholdYearProductionPathTest,
                           public testing::WithParamInterface<PastInflationCase> {};

}  // namespace

// The books of the succession example's generated households after set-up
// hold exactly the value and credit still tied up in their assets, at the
// price paid after past inflation. The network's objects: tractor 10
// (60000, lifespan 12, credit at 0.06), storage 11 (150, lifespan 20,
// credit at 0.05) and drip unit 12 (1200, lifespan 10, credit at 0.06, no
// past inflation in either case); the segment's deposit rate is 0.03. The
// draws give AgentID 1 liquidity 10000, leverage 0 (self share 1), a
// tractor, 4 storage units and a drip unit; AgentID 4 10000, leverage 0, a
// tractor and 4 storage units, all of vintage 1; AgentIDs 2 and 5 liquidity
// 5000 and 10000, leverage 1 (self share 0.5), 2 storage units of vintage
// 3. An entry of n units of vintage v at rate r was paid
// p = price / (1 + r)^v; with f(L, v, i) = ((1 + i)^v - 1) / ((1 + i)^L - 1)
// it holds the value p n (1 - s f(L, v, 0.03) - (1 - s) f(L, v, i)) and
// the credit (1 - s) p n (1 - f(L, v, i)); the total assets are the
// liquidity and the values, the debt the credits, the equity the rest.
// At 2 %: AgentID 1's tractor 58,823.53 x (1 - 0.03 / (1.03^12 - 1)) =
// 54,678.70, storage 588.24 x (1 - 0.03 / (1.03^20 - 1)) = 566.34, drip
// 1,095.32: 66,340.37 (1,188.23 less than the books held when the lower
// price did not reach them); AgentID 4 65,245.04; the storage units of
// AgentIDs 2 and 5 were paid 150 / 1.02^3 = 141.35 each, hold a value of
// 252.96 and a credit of 141.35 x (1 - (1.05^3 - 1) / (1.05^20 - 1)) =
// 127.87 (the books held 17.30 more assets and 8.65 more debt). The credit
// left after the first period is that at vintage 4: 122.92 (at rate 0:
// 130.45). No object can be bought (availableUntil 0).
TEST_P(GeneratedBooksTest, HoldTheValueAndCreditLeftAtThePricePaid) {
    const PastInflationCase& c = GetParam();
    useExample("succession");
    if (c.rate != 0.0) {
        editInput("valleyNetwork0.dat", "0 0.3 0.06  0 0.0 1 5", std::string("0 0.3 0.06  0 ") + c.written + " 1 5");
        editInput("valleyNetwork0.dat", "0 0.5 0.05  0 0.0 1 5", std::string("0 0.5 0.05  0 ") + c.written + " 1 5");
    }
    start();
    const auto listPrice = [&](int objectID, int vintage) {
        const double price = objectID == 10 ? 60000.0 : objectID == 11 ? 150.0 : 1200.0;
        return objectID == 12 ? price : price / std::pow(1.0 + c.rate, vintage);
    };
    const auto byAgentID = [](int id) {
        for (agentF* f : households())
            if (f->getAgentID() == id) return f;
        throw std::runtime_error("no household of AgentID " + std::to_string(id));
    };
    for (const GeneratedBooks& expected : c.households) {
        SCOPED_TRACE("AgentID " + std::to_string(expected.agentID));
        const agentF& f = *byAgentID(expected.agentID);
        std::size_t k = 0;
        for (const DrawnEntry& drawn : expected.entries) {
            const assetInventoryEntry e = f.copyAsset(static_cast<int>(k++));
            ASSERT_EQ(e.objectID, drawn.objectID);
            ASSERT_EQ(e.n, drawn.units);
            ASSERT_EQ(e.Age, drawn.vintage);
            EXPECT_NEAR(e.PP, listPrice(drawn.objectID, drawn.vintage), 1e-9);
        }
        EXPECT_NEAR(f.getTotalAssets(), expected.totalAssets, 1e-4);
        EXPECT_NEAR(f.getDebtCapital(), expected.debtCapital, 1e-4);
        EXPECT_NEAR(f.getEquityCapital(), expected.equityCapital, 1e-4);
    }
    run(0);
    for (const GeneratedBooks& expected : c.households)
        EXPECT_NEAR(byAgentID(expected.agentID)->getDebtCapital(), expected.debtAfterFirstPeriod, 1e-4)
            << "AgentID " << expected.agentID;
}

INSTANTIATE_TEST_SUITE_P(
    SuccessionExample, GeneratedBooksTest,
    testing::Values(PastInflationCase{"WithoutPastInflation",
                                      "0.0",
                                      0.0,
                                      {{1, {{10, 1, 1}, {11, 4, 1}, {12, 1, 1}}, 67445.2688, 0.0, 67445.2688, 0.0},
                                       {2, {{11, 2, 3}}, 5268.4445, 135.6990, 5132.7455, 130.4476},
                                       {4, {{10, 1, 1}, {11, 4, 1}}, 66349.9454, 0.0, 66349.9454, 0.0},
                                       {5, {{11, 2, 3}}, 10268.4445, 135.6990, 10132.7455, 130.4476}}},
                    PastInflationCase{"TwoPercentPastInflation",
                                      "0.02",
                                      0.02,
                                      {{1, {{10, 1, 1}, {11, 4, 1}, {12, 1, 1}}, 66340.3679, 0.0, 66340.3679, 0.0},
                                       {2, {{11, 2, 3}}, 5252.9613, 127.8722, 5125.0890, 122.9237},
                                       {4, {{10, 1, 1}, {11, 4, 1}}, 65245.0446, 0.0, 65245.0446, 0.0},
                                       {5, {{11, 2, 3}}, 10252.9613, 127.8722, 10125.0890, 122.9237}}}),
    [](const testing::TestParamInfo<PastInflationCase>& info) { return info.param.name; });

// The succession example with the tractor (object 10: 60,000, lifespan 12,
// credit at 0.08) for sale: its disinvestment activity is a new MILP column
// 13 (no objective entry, no row, bounds 0 and 1) that sells the whole
// entry at 0.8 of its linear book value, the storage and drip credits at
// 0.07 and 0.09, and every household drawing the leverage of the case.
// AgentIDs 1 and 4 sell their tractor (of age 1) in the first period:
// resale (1 - 1/12) x 60,000 x 0.8 = 44,000. With R(L, a, q) = ((1 + q)^a
// - 1) / ((1 + q)^L - 1), R(12, 1, 0.03) = 0.0704621 and R(12, 1, 0.08) =
// 0.0526950, the tractor stood in the books for 60,000 (s (1 - R(12, 1,
// 0.03)) + (1 - s) (1 - R(12, 1, 0.08))) and owed 60,000 (1 - s) (1 -
// R(12, 1, 0.08)): at the leverage 1.5 (s = 0.4) 56,411.89 and 34,102.98,
// self-financed (leverage 0) 55,772.27 and nothing. The sale's loss (what
// it stood for less the 44,000) is written off with the year's
// depreciation of the other entries and the credit settled from the
// proceeds is principal: the year's charges of AgentID 1's 4 storage units
// (600, lifespan 20) and drip unit (1,200, lifespan 10) at age 1,
// V (s 1.03 (A(L, 0.03) - 0.03) + (1 - s)(1 + i)(A(L, i) - i)) with the
// annuity factor A, are 113.38 of depreciation and 61.05 of principal at
// s = 0.4 (130.82 and 0 self-financed); AgentID 4's storage 18.60 and 9.40
// (23.00 and 0). The statement then moves the equity by its income less
// withdrawals, the debt by the principal and the liquid means by the cash
// flow less withdrawals and principal plus what the sale fetched.
namespace {
struct SoldTractor {
    int agentID;
    double value, credit, depreciation, principal;
};
struct TractorSaleCase {
    const char* name;
    const char* leverage;  // both stages of the cluster files' 'lev' lottery
    std::vector<SoldTractor> households;
};
void PrintTo(const TractorSaleCase& c, std::ostream* os) { *os << c.name; }
class TractorSaleTest : public HouseholdYearProductionPathTest, public testing::WithParamInterface<TractorSaleCase> {};
}  // namespace

TEST_P(TractorSaleTest, ReachesTheStatementsFlowsAndTheInventoryFile) {
    const TractorSaleCase& c = GetParam();
    useExample("succession");
    args.push_back("-T70");
    for (int k = 0; k < 4; ++k)
        editLines("valleyClu0_" + std::to_string(k) + ".dat", [&](int, const std::string& line) {
            return line.rfind("8 -5 0 ", 0) == 0 ? std::string("8 -5 0   50 ") + c.leverage + "  100 " + c.leverage
                                                 : line;
        });
    editLines("valleyNetwork0.dat", [](int number, const std::string& line) {
        switch (number) {
            case 5: return std::string("0 0.3 0.08 0 0.0 1 5 0.8 0.0 13 1 1 0.0 0.0 -1 -1");
            case 10: return std::string("0 0.5 0.07  0 0.0 1 5 0.0 1.0 -1 0 0 0.0 0.0 -1 -1");
            case 15: return std::string("1 0.4 0.09  0 0.0 1 5 0.0 1.0 -1 0 0 0.0 0.0 -1 -1");
            default: return line;
        }
    });
    editLines("valleyMILP10.dat", [](int number, const std::string& line) {
        if (number == 1) return std::string("12 14 9 14 40");
        if (number >= 17 && number <= 29) return line + " 0";
        if (number == 46 || number == 47) return line + " 0";
        if (number == 48) return line + " 1";
        return line;
    });
    start();
    const auto byAgentID = [](int id) -> const agentF& {
        for (const agentF* f : households())
            if (f->getAgentID() == id) return *f;
        throw std::runtime_error("no household of AgentID " + std::to_string(id));
    };
    struct Stocks {
        double liquid, equity, debt;
    };
    std::vector<Stocks> before;
    for (const SoldTractor& sold : c.households) {
        const agentF& f = byAgentID(sold.agentID);
        before.push_back({f.getLiquidMeans(), f.getEquityCapital(), f.getDebtCapital()});
    }
    run(0);
    const std::string inventory = testsupport::readFile(dir / "run" / "out" / "test" / "valley_AssetInventory.tst");
    for (std::size_t k = 0; k < c.households.size(); ++k) {
        const SoldTractor& sold = c.households[k];
        SCOPED_TRACE("AgentID " + std::to_string(sold.agentID));
        const agentF& f = byAgentID(sold.agentID);
        // (Two figures to the cent: 0.01.)
        EXPECT_NEAR(f.getAssetSales(), 44000.0, 0.005);
        EXPECT_NEAR(f.getDepreciation(), sold.depreciation + sold.value - 44000.0, 0.01);
        EXPECT_NEAR(f.getPrincipalPaid(), sold.principal + sold.credit, 0.01);
        const double income = f.getCashflow() - f.getDepreciation();
        EXPECT_NEAR(f.getIncome(), income, 1e-6);
        EXPECT_NEAR(f.getEquityCapital() - before[k].equity, income - f.getWithdrawalsForConsumption(), 1e-6);
        EXPECT_NEAR(before[k].debt - f.getDebtCapital(), f.getPrincipalPaid(), 1e-6);
        EXPECT_NEAR(f.getLiquidMeans() - before[k].liquid,
                    f.getCashflow() - f.getWithdrawalsForConsumption() - f.getPrincipalPaid() + f.getAssetSales(),
                    1e-6);
        // The inventory file's row of the sale: entry 0, object 10, one unit,
        // its value, its credit and what it fetched.
        std::istringstream rows(inventory);
        int found = 0;
        for (std::string row; std::getline(rows, row);) {
            std::istringstream fields(row);
            std::string code;
            int period = -1, catchment = -1, agentID = -1, fstID = -1, index = -1, objectID = -1;
            double units = 0.0, value = 0.0, credit = 0.0, proceeds = 0.0;
            fields >> code >> period >> catchment >> agentID >> fstID >> index >> objectID >> units >> value >>
                credit >> proceeds;
            if (code != "03" || agentID != sold.agentID) continue;
            ++found;
            EXPECT_EQ(period, 1);
            EXPECT_EQ(fstID, f.getFstID());
            EXPECT_EQ(index, 0);
            EXPECT_EQ(objectID, 10);
            EXPECT_EQ(units, 1.0);
            EXPECT_NEAR(value, sold.value, 0.005);
            EXPECT_NEAR(credit, sold.credit, 0.005);
            EXPECT_NEAR(proceeds, 44000.0, 0.005);
        }
        EXPECT_EQ(found, 1) << inventory;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SuccessionExample, TractorSaleTest,
    testing::Values(
        TractorSaleCase{
            "OnCredit", "1.5", {{1, 56411.89, 34102.98, 113.38, 61.05}, {4, 56411.89, 34102.98, 18.60, 9.40}}},
        TractorSaleCase{"SelfFinanced", "0", {{1, 55772.27, 0.0, 130.82, 0.0}, {4, 55772.27, 0.0, 23.00, 0.0}}}),
    [](const testing::TestParamInfo<TractorSaleCase>& info) { return info.param.name; });

// The policies example allocates its EU CAP entitlements (objects 20 to 23,
// lifespan 30) in the statement of period 4, and its network gives them no
// price. Granted, an entitlement costs the household nothing whatever
// buying one would cost: with a price of 10 per ha, also with half of it on
// credit at 4 %, every household's books and every figure of its panels
// are those of the example, as the reference run recorded them (the 4, 2, 3
// and 3 ha of AgentIDs 1, 2, 4 and 5 would otherwise stand in the
// inventory for 40, 20, 30 and 30 that the balance sheet does not hold, and
// charge AgentID 1 40 x (A(30, 0.03) - 0.03) = 0.84 of depreciation in
// period 5, or with the credit 0.80 of interest and 0.36 of principal).
namespace {
struct PricedEntitlementCase {
    const char* name;
    const char* financing;  // the objects' innovativeness, own share and rate
};
void PrintTo(const PricedEntitlementCase& c, std::ostream* os) { *os << c.name; }
class PricedEntitlementTest : public HouseholdYearProductionPathTest,
                              public testing::WithParamInterface<PricedEntitlementCase> {};
}  // namespace

TEST_P(PricedEntitlementTest, IsGrantedAndChangesNoFigureOfTheExample) {
    const PricedEntitlementCase& c = GetParam();
    useExample("policies");
    editLines("valleyNetwork0.dat", [&](int number, const std::string& line) {
        // The second and fourth line of each of the four entitlement records.
        if (number == 13 || number == 18 || number == 23 || number == 28) return std::string("10.0 30 -1 0.0");
        if (number == 15 || number == 20 || number == 25 || number == 30) return std::string(c.financing);
        return line;
    });
    start();
    for (int period = 0; period < 5; ++period) run(period);
    int granted = 0;
    for (const agentF* f : households()) {
        for (int k = 0; k < f->getNumberOfAssets(); ++k) {
            const assetInventoryEntry e = f->copyAsset(k);
            if (e.objectID < 20 || e.objectID > 23) continue;
            ++granted;
            EXPECT_EQ(e.PP, 0.0) << "AgentID " << f->getAgentID();
            EXPECT_EQ(e.self, 1.0) << "AgentID " << f->getAgentID();
            EXPECT_EQ(e.i, 0.0) << "AgentID " << f->getAgentID();
        }
    }
    EXPECT_GT(granted, 0);
    const fs::path recorded = fs::path(TEVRA_TEST_DATA) / "cli" / "scenario_policies" / "expected" / "files" / "out";
    for (int period = 1; period <= 5; ++period) {
        const std::string name = "valleyp0" + std::to_string(period) + ".out";
        EXPECT_EQ(testsupport::readFile(dir / "run" / "out" / name), testsupport::readFile(recorded / name)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(PoliciesExample, PricedEntitlementTest,
                         testing::Values(PricedEntitlementCase{"SelfFinanced", "0 1.0 0.0"},
                                         PricedEntitlementCase{"HalfOnCredit", "0 0.5 0.04"}),
                         [](const testing::TestParamInfo<PricedEntitlementCase>& info) { return info.param.name; });

// Irrigated example with a river of ample water in its first year (the
// first expectation comes from the static inflows, the water received from
// the series), first period: household 4 grows 3 ha of the second
// crop-water activity (LP column 3, sold through column 0) at its full
// yield of 160, and nothing else. Its sales are the harvest, 3 x 160 = 480,
// not the harvest added to the planned quantity; the gross margin worked
// out by hand: 480 x 110 (the price of the period) - 3 x 1500 (the
// activity's costs) + 3.25 x 4000 (column 7) + 5275 x 0.03 (the interest of
// column 8) = 61,458.25.
TEST_F(HouseholdYearProductionPathTest, AnIrrigatedHouseholdSellsWhatItHarvested) {
    useExample("irrigated");
    editInput("valleyNirtRiverFlows0.dat", "7 0.0020 0.0024 0.0030 0.0040 0.0060 0.0080 0.0090",
              "7 10 12 15 20 30 40 45");
    editInput("valleyRiverFlows_FullTimeSeries0.dat", "7 2020 0.0022 0.0026 0.0032 0.0042 0.0062 0.0082",
              "7 2020 11 13 16 21 31 41");
    start();
    run(0);
    agentF& f = household(4);
    const MatrixDouble& data = f.getCropWaterData();
    ASSERT_EQ(data.getRows(), 1);
    EXPECT_EQ(data.getValue(0, 2), 3.0);  // its LP column
    EXPECT_EQ(data.getValue(0, 3), 0.0);  // its sales column
    EXPECT_DOUBLE_EQ(data.getValue(0, 1), 3.0);
    EXPECT_DOUBLE_EQ(f.getActualCropWaterYields().at(1), 160.0);
    EXPECT_DOUBLE_EQ(f.milpLink().umf().at(0), 480.0);
    EXPECT_DOUBLE_EQ(f.milpLink().umf().at(3), 3.0);
    EXPECT_DOUBLE_EQ(f.milpLink().umf().at(7), 3.25);
    EXPECT_DOUBLE_EQ(f.milpLink().umf().at(8), 5275.0);
    EXPECT_DOUBLE_EQ(f.getTotalGrossMargin(), 61458.25);
}

// The irrigated example with its two irrigated crop-water activities only
// (the rain-fed columns are none) and a crop-similarity tree of one level
// that puts them into one cluster. The actual yield of an
// activity a household did not grow is its expected yield (40 and 150) times
// the ratio of actual to expected yield of the activity it grew (45 / 40 for
// the first, 160 / 150 for the second); without a grown activity of the
// cluster it is the expected yield. Period 1: household 1 grows both
// activities (45 and 160), household 3 only the first (45). Period 2:
// household 1 grows only the first, household 3 no crop-water activity.
TEST_F(HouseholdYearProductionPathTest, TheHarvestEstimatesTheCropsNotGrownThisPeriod) {
    useExample("irrigated");
    testsupport::writeFile(input("valleyCropWat.dat"),
                           "2 2 6 1\n"
                           "1 0 16 0 0 1 0 0 1.0 45 40 0.5 0.8 1.0 1.1 0.9 0.6\n"
                           "3 0 16 1 1 1 1 1 1.25 160 150 0.4 0.7 1.0 1.0 0.8 0.5\n");
    testsupport::writeFile(input("valleyCropSimilarity.dat"), "1\n0\n0\n");
    start();
    run(0);
    agentF& both = household(1);
    agentF& first = household(3);
    ASSERT_EQ(both.getCropWaterData().getRows(), 2);
    ASSERT_EQ(first.getCropWaterData().getRows(), 1);
    EXPECT_EQ(both.getActualCropWaterYields(), (std::vector<double>{45.0, 160.0}));
    EXPECT_EQ(first.getActualCropWaterYields(), (std::vector<double>{45.0, 150.0 * 45.0 / 40.0}));
    EXPECT_EQ(first.getExpectedCropWaterYields(), (std::vector<double>{40.0, 150.0}));

    run(1);
    // Household 1's second activity, grown last period at 160, gets the
    // estimate from this period's first activity.
    ASSERT_EQ(both.getCropWaterData().getRows(), 1);
    EXPECT_EQ(both.getCropWaterData().getValue(0, 0), 0.0);
    EXPECT_EQ(both.getActualCropWaterYields(), (std::vector<double>{45.0, 150.0 * 45.0 / 40.0}));
    // Household 3's plan has no crop-water activity: its harvest still
    // forgets last period's yields and estimates both from the expected.
    ASSERT_EQ(first.getCropWaterData().getRows(), 0);
    EXPECT_EQ(first.getExpectedCropWaterYields(), (std::vector<double>{40.0, 150.0}));
    EXPECT_EQ(first.getActualCropWaterYields(), (std::vector<double>{40.0, 150.0}));
}

// A household whose MILPs are saved writes its perennial registry of the
// start of the period beside its start assets in every period: empty for the
// irrigated example's household 4, which has no permanent crops.
TEST_F(HouseholdYearProductionPathTest, ASavedHouseholdWritesItsStartPerennialsEveryPeriod) {
    useExample("irrigated");
    saveMilpsOf(4);
    start();
    for (int p = 0; p < 2; ++p) {
        run(p);
        SCOPED_TRACE("period " + std::to_string(p));
        ASSERT_TRUE(fs::exists(testFile(p, 4, "StartAssets")));
        ASSERT_TRUE(fs::exists(testFile(p, 4, "StartPerennials")));
        EXPECT_EQ(fs::file_size(testFile(p, 4, "StartPerennials")), 0u);
    }
}

// The orchard example with the MILPs of all four households saved: the two
// households with soil-0 land (1 and 3) plant the orchard (object 301,
// plantation column 29, yield row 28) in the first period, the others none.
// Each leaves soil-0 land for the cows it holds and the 3 it buys: farmstead
// 1 (2 ha, 2 cows held at 0.00911 ha each) plants 2 - 2 x 0.00911 - 3 x 0.01
// = 1.95178 ha, farmstead 3 (3 ha, 4 cows held, 1 ha of a soil-0 crop) 3 - 1
// - 4 x 0.00911 - 3 x 0.01 = 1.93356 ha (the file has four decimals). Each period's file is there for every household;
// the second period's start lists the orchard of those who planted it, and is empty for those without permanent crops.
TEST_F(HouseholdYearProductionPathTest, TheStartPerennialsListTheOrchardPlantedLastPeriod) {
    useExample("perennials_livestock");
    editInput("valleyBData.dat", "1 1.0\n0\n0\n", "1 1.0\n1\n0 0 0 0 0 0 0 0 0 0.0 4 -1 -2 -3 -4\n0\n");
    start();
    for (int p = 0; p < 2; ++p) {
        run(p);
        for (int id : {1, 2, 3, 4}) {
            SCOPED_TRACE("period " + std::to_string(p) + ", household " + std::to_string(id));
            ASSERT_TRUE(fs::exists(testFile(p, id, "StartPerennials")));
            const std::string text = testsupport::readFile(testFile(p, id, "StartPerennials"));
            if (id == 2 || id == 4) {
                EXPECT_EQ(text, "");
            } else if (p == 1) {
                std::istringstream row(text);
                double object = 0.0, age = -1.0, column = 0.0, yieldRow = 0.0, area = 0.0;
                row >> object >> age >> column >> yieldRow >> area;
                EXPECT_EQ(object, 301.0);
                EXPECT_EQ(column, 29.0);
                EXPECT_EQ(yieldRow, 28.0);
                EXPECT_NEAR(area, id == 1 ? 1.9518 : 1.9336, 5e-5);
            }
        }
    }
}

// The MILP load counter of a generated household can be set between
// periods: the next period's saved problems count on from it. Agent 0 of a
// run is its first sector's landowner, so test flag 35 (in the irrigated
// example's arguments) prints no booking progress mark.
TEST_F(HouseholdYearProductionPathTest, TheMilpCounterCanBeSetBetweenPeriods) {
    useExample("irrigated");
    saveMilpsOf(4);
    start();
    run(0);
    agentF& f = household(4);
    EXPECT_EQ(f.milpLink().milpFileNumber(), 5);
    EXPECT_TRUE(fs::exists(dir / "run" / "out" / "test" / "valley0_4Production5MIP0.mip"));
    f.milpLink().setMilpFileNumber(40);
    run(1);
    EXPECT_EQ(errors.find(','), std::string::npos) << errors;
    EXPECT_TRUE(fs::exists(dir / "run" / "out" / "test" / "valley1_4PreInv41MIP0.mip"));
    EXPECT_TRUE(fs::exists(dir / "run" / "out" / "test" / "valley1_4Production45MIP0.mip"));
    EXPECT_EQ(f.milpLink().milpFileNumber(), 45);
}
