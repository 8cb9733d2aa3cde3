// Disinvestment activities of the farm household's assets, renting owned
// land out, plot-capacity and remaining-duration rows and the value of own
// land and water, on the small farm template (tests/data/farm/copyTemplate.dat:
// land row 0, labour row 1, liquidity row 2, cash rows 2 to 4; column 2 an
// investment activity, column 3 free for a disinvestment or rent-out
// activity).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "base/LandMarketParameters.h"
#include "landscape/tevraPlotCell.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

constexpr int kDisinvestColumn = 3;

// Annuity loan arithmetic as written in textbooks, to check the household's
// figures against: capital recovery factor, average capital factor and the
// value not yet repaid after a years.
double annuity(int n, double i) {
    const double q = 1.0 + i;
    return std::pow(q, n) * (q - 1.0) / (std::pow(q, n) - 1.0);
}
double remaining(int n, int a, double V, double i) {
    const double q = 1.0 + i;
    return V * (std::pow(q, n) - std::pow(q, a)) / (std::pow(q, n) - 1.0);
}

class DisinvestmentTest : public FarmTest {
protected:
    void SetUp() override {
        data.typen = 1;
        FarmTest::SetUp();
        addFarmTemplate(0, "farm/copyTemplate.dat", 1);
    }
    void TearDown() override {
        landMarketParameters = LandMarketParameters{};
        FarmTest::TearDown();
    }
    mpPrbl& plan() { return *templates[1][0]; }

    // A tractor of 200 h labour capacity that can be sold through column 3:
    // half its book value back, a top-up of 30 less 5 per year of age.
    static investmentObject tractor() {
        investmentObject o = makeObject(5, 10, 2, 1);
        o.purPrice = 1000.0;
        o.RhsValue = 200.0;
        o.firstDisinvestActivity = kDisinvestColumn;
        o.numDisinvestActivities = 1;
        o.shareResaleValue = 0.5;
        o.resaleTopup = 30.0;
        o.reducedResaleTopupPerYearOfAge = 5.0;
        return o;
    }
    std::unique_ptr<agentF> farm() {
        auto f = household();
        f->updateAgentZRow();
        const double rhs[] = {10.0, 1000.0, 8000.0, 1e6, 0.0};
        for (int r = 0; r < 5; ++r) f->setRHS(r, rhs[r]);
        return f;
    }
    // A household with two tractors of age 4 whose sale brings in a
    // replacement (object 6: price 100, all equity, 10 h labour capacity),
    // their disinvestment copied into the plan.
    std::unique_ptr<agentF> farmSellingTractorsWithReplacement(const char* name = nullptr) {
        investmentObject o = tractor();
        o.zombieObjectWhenDisinvest = 6;
        if (name != nullptr) o.name = name;
        catalogue.push_back(o);
        investmentObject replacement = makeObject(6, 5, 0, 1);
        replacement.purPrice = 100.0;
        replacement.shareEC = 1.0;
        replacement.RhsValue = 10.0;
        catalogue.push_back(replacement);
        auto f = farm();
        f->addAssetToInventory(" ", 5, 4, -1, -1, 1000.0, 2.0, 1.0, 0.0, 0.0, 0, -1);
        f->copyCoeffDisinvestmentMILP();
        return f;
    }
    // Setting and clearing the owned-land rows both stop the run: `row` (as
    // "Row [5]") is out of the household's rows.
    static void expectOwnedPlotRowsOutOfBounds(agentF& f, const std::string& row) {
        EXPECT_EQ(fatalMessageOf([&] { f.updateRHSOwnedPlots(); }),
                  "Error in <updateRHSOwnedPlots>: " + row + " for own plots out of bounds\n");
        EXPECT_EQ(fatalMessageOf([&] { f.clearRHSOwnedPlots(); }),
                  "Error in <clearRHSOwnedPlots>: " + row + " for own plots out of bounds\n");
    }
    // Replaces the population by the full fixture with its MILP indices of
    // the household set: owned-land rows from `firstRow`, rent-out columns
    // from `firstAct`, the voluntary-exit column and one user mark (whom,
    // column to mark, column to unmark); no income rows.
    void usePopulationWithOwnedPlots(int firstRow, int firstAct, int exitColumn = -1,
                                     const std::string& userMark = "0 -1 -1") {
        std::string text = readFile(testsupport::dataPath("population/full_pop.dat"));
        auto replace = [&](const std::string& from, const std::string& to) {
            const auto at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        };
        replace("\n40\n", "\n" + std::to_string(exitColumn) + "\n");
        replace("30 31 32", "-1 -1 -1");
        replace("33 34", std::to_string(firstRow) + " " + std::to_string(firstAct));
        replace("0 50 51", userMark);
        const std::string path = (dir / "pop.dat").string();
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
        PopulationSetup setup;
        setup.fullDemography = true;
        setup.userDefinedCharacteristics = true;
        setup.speclMdl = 5;
        setup.numLabourSpans = [] { return 2; };
        setup.numNutrients = [] { return 1; };
        populations[0] = std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0, setup);
        populations[0]->readInputFromFile(path);
    }
};

TEST_F(DisinvestmentTest, AssetsGetTheNetworksDisinvestmentActivitiesInInventoryOrder) {
    investmentObject o = tractor();
    o.firstDisinvestActivity = 2;
    o.numDisinvestActivities = 2;
    catalogue.push_back(o);
    auto f = farm();
    f->addAssetToInventory(" ", 5, 1, -1, -1, 1000.0, 1.0, 1.0, 0.0, 0.0, 0, -1);  // 0: column 2
    f->addAssetToInventory(" ", 5, 0, -1, -1, 1000.0, 1.0, 1.0, 0.0, 0.0, 0, -1);  // bought this year
    f->addAssetToInventory("r", 5, 3, -1, -1, 1000.0, 1.0, 1.0, 0.0, 0.0, 0, -1);  // rented in
    f->addAssetToInventory("l", 5, 3, -1, -1, 1000.0, 1.0, 1.0, 0.0, 0.0, 0, -1);  // lent out
    f->addAssetToInventory(" ", 5, 2, -1, -1, 1000.0, 1.0, 1.0, 0.0, 0.0, 0, -1);  // 4: column 3
    f->addAssetToInventory(" ", 5, 3, -1, -1, 1000.0, 1.0, 1.0, 0.0, 0.0, 0, -1);  // none left
    testing::internal::CaptureStderr();
    f->copyCoeffDisinvestmentMILP();
    const std::string log = testing::internal::GetCapturedStderr();
    const std::map<int, int> expected = {{2, 0}, {3, 4}};
    EXPECT_EQ(f->getDisinvestmentActivities(), expected);
    EXPECT_NE(log.find("Warning <copyCoeffDisinvestmentMILP>: Agent had more assets with objectID '5'  than "
                       "disinvestment activities for this objectID\n"),
              std::string::npos)
        << log;

    // Assets with land demand cannot be sold this way.
    catalogue[0].soil = 0;
    f->setPtrToInvestmentObjects(&catalogue);
    EXPECT_EQ(fatalMessageOf([&] { f->copyCoeffDisinvestmentMILP(); }),
              "Error in <copyCoeffDisinvestmentMILP> for objID 5:Disinvestment not implemented for assets with land "
              "demand (Soil > -1), such as perennials\n ");
}

// Worked out by hand for 2 tractors of age 4 (lifespan 10), bought at 1000
// each with 40 % own money and a 6 % loan, deposit rate 4 %:
// book value 0.6 x 1000 = 600, resale 0.5 x 600 + 30 - 4 x 5 = 310,
// loan left 600 x (1.06^10 - 1.06^4) / (1.06^10 - 1) = 400.86409,
// interest saved over years 4 to 9, discounted at 4 %: 79.43691,
// objective (310 - 600 + 79.43691) x 0.04 = -8.42252,
// interest on own money 0.5822736 x 1000 x 0.4 = 232.90944.
TEST_F(DisinvestmentTest, InvestmentModeWritesTheDisinvestmentActivityOfAnAsset) {
    catalogue.push_back(tractor());
    auto f = farm();
    f->addAssetToInventory(" ", 5, 4, -1, -1, 1000.0, 2.0, 0.4, 0.06, 0.0, 0, -1);
    f->copyCoeffDisinvestmentMILP();
    f->copyLPdataInvMode(0);
    mpPrbl& t = plan();
    EXPECT_DOUBLE_EQ(t.getUpperBound(kDisinvestColumn), 2.0);
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(1, kDisinvestColumn), 200.0);     // labour capacity given back
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(2, kDisinvestColumn), 90.86409);  // -(resale - loan left)
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(3, kDisinvestColumn), -232.90944);
    EXPECT_DOUBLE_EQ(t.getObjCoefficient(kDisinvestColumn), -8.42252);

    // Selling the whole entry at once: bound 1, every coefficient for 2 units.
    catalogue[0].disinvestCompletely = 1;
    f->copyLPdataInvMode(0);
    EXPECT_DOUBLE_EQ(t.getUpperBound(kDisinvestColumn), 1.0);
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(1, kDisinvestColumn), 400.0);
    EXPECT_DOUBLE_EQ(t.getValueInMatrix(3, kDisinvestColumn), -465.81889);

    // Without a cash-flow row the activities add no cash-flow pairs; an
    // activity beyond the template's columns stops the run.
    std::vector<flowEntry> pairs;
    f->copyDisinvestmentCoefficients(pairs);
    EXPECT_TRUE(pairs.empty());
    catalogue[0].firstDisinvestActivity = 4;
    f->copyCoeffDisinvestmentMILP();
    EXPECT_EQ(fatalMessageOf([&] { f->copyDisinvestmentCoefficients(pairs); }),
              "Error in <copyCoeffDisinvestmentMILP>: disinvestment activity [4] of objID 5 outside the 4 columns of "
              "the MILP\n");
}

// With a cash-flow row (row 4 here; the template read under special model
// 5) the activity's debt annuity goes into it: 0.1358680 x 600 = 81.52077.
TEST_F(DisinvestmentTest, TheDebtAnnuityOfASaleGoesIntoTheCashFlowRow) {
    std::string text = readFile(testsupport::dataPath("farm/copyTemplate.dat"));
    const std::string from = "5 4 5 4 50\n1 2\n";
    ASSERT_EQ(text.find(from), 0u);
    text.replace(0, from.size(), "5 4 5 4 50\n1 2\n4 -1 -1\n");
    text += "\n0\n";  // no agent attributes
    const std::string path = (dir / "cashFlow.dat").string();
    std::FILE* out = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), out);
    std::fclose(out);
    settings().setSpeclMdl(5);
    templates[1][0] = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0);
    templates[1][0]->LP_readInputFromFile(path, 1);
    templates[1][0]->resetToOrigMatrix();
    settings().setSpeclMdl(0);
    ASSERT_EQ(plan().getRowCashFlowCoefficients(), 4);

    catalogue.push_back(tractor());
    auto f = farm();
    f->addAssetToInventory(" ", 5, 4, -1, -1, 1000.0, 2.0, 0.4, 0.06, 0.0, 0, -1);
    f->copyCoeffDisinvestmentMILP();
    std::vector<flowEntry> pairs;
    f->copyDisinvestmentCoefficients(pairs);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].lpIndex, kDisinvestColumn);
    EXPECT_NEAR(pairs[0].value, -annuity(10, 0.06) * 600.0, 1e-9);
    f->copyLPdataInvMode(0);
    EXPECT_DOUBLE_EQ(plan().getValueInMatrix(4, kDisinvestColumn), 81.52077);
}

TEST_F(DisinvestmentTest, AFullySelfFinancedAssetSavesNoInterestAndOwesNothing) {
    catalogue.push_back(tractor());
    auto f = farm();
    f->addAssetToInventory(" ", 5, 4, -1, -1, 1000.0, 1.0, 1.0, 0.0, 0.0, 0, -1);
    f->copyCoeffDisinvestmentMILP();
    f->copyLPdataInvMode(0);
    EXPECT_DOUBLE_EQ(plan().getValueInMatrix(2, kDisinvestColumn), -310.0);
    EXPECT_DOUBLE_EQ(plan().getObjCoefficient(kDisinvestColumn), (310.0 - 600.0) * 0.04);
}

// The booking of the sales the plan chose: units sold, what stays in the
// inventory, the capacity given back and the accounts.
TEST_F(DisinvestmentTest, TheSalesThePlanChoseAreBooked) {
    struct Case {
        const char* what;
        double units;
        int divisible;
        int completely;
        double solution;
        double sold;
        double kept;  // 0: the entry leaves the inventory
    };
    const Case cases[] = {
        {"indivisible, 1.6 of 3 units sells 2", 3.0, 0, 0, 1.6, 2.0, 1.0},
        {"indivisible, 1.6 of 1.5 units sells them all", 1.5, 0, 0, 1.6, 1.5, 0.0},
        {"divisible, 0.7 of 3 units", 3.0, 1, 0, 0.7, 0.7, 2.3},
        {"all at once, 0.3 sells the whole entry", 4.0, 0, 1, 0.3, 4.0, 0.0},
        {"indivisible, 0.3 rounds to no unit: nothing sold, no top-up", 3.0, 0, 0, 0.3, 0.0, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        catalogue.assign(1, tractor());
        catalogue[0].divisible = c.divisible;
        catalogue[0].disinvestCompletely = c.completely;
        auto f = farm();
        f->setLiquidMeans(500.0);
        f->setEquityCapital(3000.0);
        f->setDebtCapital(2000.0);
        f->addAssetToInventory(" ", 5, 4, -1, -1, 1000.0, c.units, 0.4, 0.06, 0.0, 0, -1);
        f->copyCoeffDisinvestmentMILP();
        f->milpLink().umf().at(kDisinvestColumn) = c.solution;
        f->implementInvestmentPlan();

        const double x = c.sold;
        const double net =
            x > 0.0 ? 0.6 * 1000.0 * x * 0.5 + 30.0 - 20.0 - remaining(10, 4, 0.6 * x * 1000.0, 0.06) : 0.0;
        const double equity = remaining(10, 4, 0.4 * x * 1000.0, 0.04);
        EXPECT_NEAR(f->getLiquidMeans(), 500.0 + net, 1e-9);
        EXPECT_NEAR(f->getDebtCapital(), 2000.0 - remaining(10, 4, 0.6 * x * 1000.0, 0.06), 1e-9);
        EXPECT_NEAR(f->getEquityCapital(), 3000.0 + (x > 0.0 ? net - equity : 0.0), 1e-9);
        EXPECT_NEAR(f->getTotalAssets(), f->getEquityCapital() + f->getDebtCapital(), 1e-9);
        EXPECT_NEAR(f->getRHS(1), 1000.0 - 200.0 * x, 1e-9);  // labour capacity sold
        EXPECT_NEAR(f->getRHS(2), 8000.0 + net, 1e-5);        // proceeds are liquid means for investing
        if (c.kept > 0.0) {
            EXPECT_NEAR(f->getAssetUnits(0), c.kept, 1e-12);
            EXPECT_EQ(f->getNumberOfInventarizedAssets(), 1);
        } else {
            EXPECT_EQ(f->getNumberOfInventarizedAssets(), 0);
        }
    }
}

// The figure worked out for the first case above: 2 units sold for
// 0.6 x 1000 x 2 x 0.5 + 30 - 20 = 610, loan left 801.72818, net -191.72818.
TEST_F(DisinvestmentTest, TheNetProceedsOfASaleWorkedOutByHand) {
    investmentObject o = tractor();
    o.divisible = 0;
    catalogue.push_back(o);
    auto f = farm();
    f->addAssetToInventory(" ", 5, 4, -1, -1, 1000.0, 3.0, 0.4, 0.06, 0.0, 0, -1);
    f->copyCoeffDisinvestmentMILP();
    f->milpLink().umf().at(kDisinvestColumn) = 1.6;
    EXPECT_NEAR(f->implementDisinvestments(), -191.72818, 1e-5);
    EXPECT_NEAR(f->getDebtCapital(), -801.72818, 1e-5);

    // An object without capacity needs no capacity row; one with capacity
    // and a row outside the household's rows stops the run.
    catalogue[0].RhsValue = 0.0;
    catalogue[0].LpCapacity = -1;
    f->milpLink().umf().at(kDisinvestColumn) = 1.0;
    EXPECT_NEAR(f->implementDisinvestments(), 0.6 * 1000.0 * 0.5 + 10.0 - remaining(10, 4, 600.0, 0.06), 1e-9);
    EXPECT_EQ(f->getNumberOfInventarizedAssets(), 0);
    EXPECT_DOUBLE_EQ(f->implementDisinvestments(), 0.0);  // the sold entry is not sold again
    catalogue[0].RhsValue = 200.0;
    f->addAssetToInventory(" ", 5, 4, -1, -1, 1000.0, 3.0, 0.4, 0.06, 0.0, 0, -1);
    f->copyCoeffDisinvestmentMILP();
    EXPECT_EQ(fatalMessageOf([&] { f->implementDisinvestments(); }),
              "Error: agentF[7]: row -1 from the capacity row of a disinvested object lies outside the household's 5 "
              "rows\n");
}

// An animal of the herd sold through a disinvestment activity leaves the
// books with what its entry stands for in them: the resale value less that
// joins the equity, the credit still owed on it leaves the debt. A cow
// (the tractor's object as livestock type 80, price 900, bought or
// becoming productive at age 1) of age 1: bought, raised on the farm
// (booked in at 0), or generated half on credit at the set-up.
TEST_F(DisinvestmentTest, AnAnimalSoldLeavesTheBooksWithWhatItStandsFor) {
    useLivestock().types = {{80, {1, 900.0}}};
    investmentObject cow = tractor();
    cow.objectID = 80;
    catalogue.assign(1, cow);
    const double resale = (1.0 - 1.0 / 10) * 900.0 * 0.5 + 30.0 - 5.0;
    struct Case {
        const char* what;
        double value;   // in the books at age 1
        double credit;  // owed at age 1
    };
    const double r = rateSD;
    const Case cases[] = {
        {"bought", 900.0, 0.0},
        {"raised", 0.0, 0.0},
        {"generated half on credit", 0.5 * remaining(10, 1, 900.0, r) + 0.5 * remaining(10, 1, 900.0, 0.06),
         remaining(10, 1, 450.0, 0.06)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = farm();
        s().setLivstMdl(1);  // the herd of the plan's copy stays empty
        const std::string what = c.what;
        if (what == "bought") {
            f->addAssetToInventory(" ", 80, 1, -1, -1, 900.0, 1.0, 1.0, 0.0, 0.0, 0, -1);
        } else if (what == "raised") {
            f->addAssetToInventory("x", 80, 0, -1, -1, 0.0, 1.0, 1.0, 0.0, 0.0, 0, -1);
            double interest = 0.0;
            f->updateAssetInventory(interest, 1);  // productive at age 1, with its price
            ASSERT_EQ(f->getAssetPricePaid(0), 900.0);
        } else {
            f->addAssetToInventory(" ", 80, 1, -1, -1, 900.0, 1.0, 0.5, 0.06, 0.0, 0, -1);
            f->bookHerdAtSetUp();
        }
        f->setLiquidMeans(500.0);
        f->setDebtCapital(2000.0);
        f->setEquityCapital(3000.0);
        f->copyCoeffDisinvestmentMILP();
        f->milpLink().umf().at(kDisinvestColumn) = 1.0;
        EXPECT_NEAR(f->implementDisinvestments(), resale - c.credit, 1e-9);
        EXPECT_NEAR(f->getLiquidMeans(), 500.0 + resale - c.credit, 1e-9);
        EXPECT_NEAR(f->getDebtCapital(), 2000.0 - c.credit, 1e-9);
        EXPECT_NEAR(f->getEquityCapital(), 3000.0 + resale - c.value, 1e-9);
        EXPECT_EQ(f->getNumberOfInventarizedAssets(), 0);
        s().setLivstMdl(0);
    }
}

TEST_F(DisinvestmentTest, ASoldAssetsReplacementIsBoughtInTheSameBooking) {
    auto f = farmSellingTractorsWithReplacement();
    f->milpLink().umf().at(kDisinvestColumn) = 2.0;
    f->milpLink().umf().at(0) = 0.0;
    f->implementInvestmentPlan();
    EXPECT_TRUE(f->getDeferredInvestments().empty());
    ASSERT_EQ(f->getNumberOfInventarizedAssets(), 1);
    bool found = false;
    for (int k = 0; k < f->getNumberOfAssets(); ++k)
        found = found || (f->getAssetObjectID(k) == 6 && f->getAssetAge(k) == 0);
    EXPECT_TRUE(found);
    EXPECT_NEAR(f->getRHS(1), 1000.0 - 2 * 200.0 + 2 * 10.0, 1e-9);  // two replacements
}

// Owned land is rented out at the association's expected rent: by soil type
// times the plot size (here the standard land rent of land-market mode 1).
TEST_F(DisinvestmentTest, RentingOwnedLandOutEarnsTheExpectedRent) {
    usePopulationWithOwnedPlots(0, kDisinvestColumn);
    settings().setLandmMdl(1);
    landMarketParameters.standardLandRent = {120.0};
    settings().setPlotSize(0.5);
    auto f = farm();
    f->copyLPdataInvMode(0);
    EXPECT_DOUBLE_EQ(plan().getObjCoefficient(kDisinvestColumn), 60.0);  // 0.5 ha plots

    // Columns beyond the template.
    usePopulationWithOwnedPlots(0, 4);
    EXPECT_EQ(fatalMessageOf([&] { f->copyCoeffActRentOutOwnedPlots(); }),
              "Error in <copyCoeffActRentOutOwnedPlots>: First act [4] for own plots out of bounds\n");
    data.typen = 2;
    useBasicData(data);
    usePopulationWithOwnedPlots(0, kDisinvestColumn);
    EXPECT_EQ(fatalMessageOf([&] { f->copyCoeffActRentOutOwnedPlots(); }),
              "Error in <copyCoeffActRentOutOwnedPlots>: Activity [4] for own plots out of bounds\n");
}

TEST_F(DisinvestmentTest, OwnedLandRowsHoldTheOwnedPlotsAndAreClearedAfterTheBooking) {
    usePopulationWithOwnedPlots(4, -1);
    auto f = farm();
    f->setPlotsPerType(0, 3);
    f->updateRHSOwnedPlots();
    EXPECT_DOUBLE_EQ(f->getRHS(4), 3.0 * getPlotSize());
    f->clearRHSOwnedPlots();
    EXPECT_DOUBLE_EQ(f->getRHS(4), 0.0);
    usePopulationWithOwnedPlots(5, -1);
    expectOwnedPlotRowsOutOfBounds(*f, "First row [5]");
}

// The value of own land: plots x rent x plot size, capitalised at the
// deposit rate; with rental activity the sector's average shadow prices of
// land and water, less the water payments.
TEST_F(DisinvestmentTest, TheValueOfOwnLandAndWaterIsItsCapitalisedRent) {
    auto f = farm();
    f->setPlotsPerType(0, 3);
    settings().setLandmMdl(1);
    EXPECT_DOUBLE_EQ(f->estimateValueOfOwnLandAndWater(), 0.0);  // no rent known
    landMarketParameters.standardLandRent = {120.0};
    EXPECT_DOUBLE_EQ(f->estimateValueOfOwnLandAndWater(), 3 * 120.0 * getPlotSize() / 0.04);
    landMarketParameters.standardLandRent = {-5.0};
    EXPECT_EQ(fatalMessageOf([&] { f->estimateValueOfOwnLandAndWater(); }),
              "Error in <estimateValueOfOwnLandAndWater>\nReceived too small or negative shadow price[-5.000000]\n"
              "Check input file of segment[0][0]\n");

    // Rental activity: the average of the households' land shadow prices.
    settings().setLandmMdl(2);
    landMarketParameters.RENTAL_ACTIVITY = 1;
    associations[0][0] = std::make_unique<TestAssociation>();
    AgentUserAssociation& a = *associations[0][0];
    a.addShadowPriceLand(0, 100.0);
    a.addShadowPriceLand(0, 60.0);
    a.addShadowPriceCountLand(2);
    a.computeAverageShadowPrices();
    EXPECT_DOUBLE_EQ(a.getAverageShadowPriceLand(0), 80.0);
    EXPECT_DOUBLE_EQ(a.getExpectedRent(0), 80.0);
    f->setPeriodRentPayments(40.0);
    EXPECT_DOUBLE_EQ(f->estimateValueOfOwnLandAndWater(), (3 * 80.0 * getPlotSize() - 40.0) / 0.04);

    rateSD = 0.0;
    EXPECT_EQ(fatalMessageOf([&] { f->estimateValueOfOwnLandAndWater(); }),
              "Error: Agent[7] retrieves interest rate of 0.000000\nDivision by zero\nthe deposit rate rateSD of its "
              "segment[0][0] is 0: a value is capitalised at it\n");
}

// The user association's expected rent: the standard land rent without
// rental activity (modes 1 to 3), the average of the households' land shadow
// prices with it; in mode 4 the average rent, starting from the standard rent.
TEST_F(DisinvestmentTest, TheAssociationsExpectedRentAndAverageShadowPrices) {
    landMarketParameters.standardLandRent = {120.0};
    settings().setLandmMdl(1);
    EXPECT_DOUBLE_EQ(association().getExpectedRent(0), 120.0);
    EXPECT_DOUBLE_EQ(association().getExpectedRent(1), 0.0);  // a soil type without a standard rent
    settings().setLandmMdl(0);
    EXPECT_DOUBLE_EQ(association().getExpectedRent(0), 0.0);

    settings().setLandmMdl(2);
    landMarketParameters.RENTAL_ACTIVITY = 1;
    TestAssociation a;
    a.addShadowPriceLand(0, 100.0);
    a.addShadowPriceLand(0, 60.0);
    a.addShadowPriceCountLand(2);
    a.addShadowPriceCountWater(7);
    a.computeAverageShadowPrices();
    EXPECT_DOUBLE_EQ(a.getAverageShadowPriceLand(0), 80.0);
    EXPECT_DOUBLE_EQ(a.getExpectedRent(0), 80.0);
    EXPECT_EQ(a.getShadowPriceCountWater(), 7);
    a.resetMarketStatistics();
    EXPECT_DOUBLE_EQ(a.getAverageShadowPriceLand(0), 0.0);
    EXPECT_EQ(a.getShadowPriceCountLand(), 0);
    a.computeAverageShadowPrices();  // no household counted: nothing divided
    EXPECT_DOUBLE_EQ(a.getAverageShadowPriceLand(0), 0.0);

    settings().setLandmMdl(4);
    landMarketParameters.RENTAL_ACTIVITY = 0;
    TestAssociation parcelGroups;
    EXPECT_DOUBLE_EQ(parcelGroups.getExpectedRent(0), 120.0);
}

// An asset that sits on plots is spread over the plots with free capacity in
// its layer, one entry per plot.
TEST_F(DisinvestmentTest, ABoughtAssetIsSpreadOverThePlotsWithFreeCapacity) {
    investmentObject o = makeObject(8, 10, 2, 1);
    o.purPrice = 0.0;
    o.RhsValue = 0.0;
    o.divisible = 1;
    o.minimumSize = 0.0;
    o.plotCapacitySlot = 0;
    o.plotCapacityUsed = 1.0;
    catalogue.push_back(o);
    auto f = farm();
    std::vector<std::unique_ptr<tevraPlotCell>> cells;
    for (int row : {8, 7, 6}) {  // 3, 2 and 1 cells from the farmstead at (4, 5)
        cells.push_back(std::make_unique<tevraPlotCell>(4, row, 0, 0));
        cells.back()->setSoilType(0);
        f->insertPlot(cells.back().get());
    }
    f->addAssetToInventory(" ", 8, 3, 4, 6, 0.0, 0.5, 1.0, 0.0, 1.0, 1, 0);  // half the nearest plot is taken
    f->milpLink().umf().at(2) = 2.5;
    f->implementInvestmentPlan();
    // Each plot takes what its free capacity holds, in the parcel list's
    // search order: the half-used plot (row 6) half a unit, the others one.
    ASSERT_EQ(f->getNumberOfInventarizedAssets(), 4);
    double total = 0.0;
    for (int k = 1; k < 4; ++k) {
        const assetInventoryEntry e = f->copyAsset(k);
        EXPECT_DOUBLE_EQ(e.n, e.plotRow == 6 ? 0.5 : 1.0) << k;
        EXPECT_EQ(e.Age, 0);
        EXPECT_EQ(e.status, " ");
        total += e.n;
    }
    EXPECT_DOUBLE_EQ(total, 2.5);
    for (const auto& cell : cells) EXPECT_NEAR(cell->getFreeCapacity(0), 0.0, 1e-12);

    // No capacity left: the run stops naming the units that found no plot.
    EXPECT_EQ(fatalMessageOf([&] { f->placeAssetOnPlots(" ", 8, 0.0, 1.25, 1.0, 0.0, 0, 0, 1.0, 0); }),
              "Error when assigning asset of type 8 to agent 7 [3]: No plot with sufficient capacity!\n(Remaining size "
              "of investment good: 1.2500)\n");
}

// The template with a plot-capacity row (row 4: layer 0, rented plots
// counted) and a remaining-duration row (row 3: soil type 0, at least 2
// rental years left), read with assets on land and land-market mode 2.
TEST_F(DisinvestmentTest, PlotCapacityAndRemainingDurationRowsFollowThePlots) {
    setAssetsWithLand(1);
    settings().setLandmMdl(2);
    const std::string path = (dir / "capacities.dat").string();
    std::FILE* out = std::fopen(path.c_str(), "w");
    std::fputs((readFile(testsupport::dataPath("farm/copyTemplate.dat")) + "\n1\n4 0 1\n1\n0 2 3\n").c_str(), out);
    std::fclose(out);
    templates[1][0] = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0);
    templates[1][0]->LP_readInputFromFile(path, 1);
    templates[1][0]->resetToOrigMatrix();

    catalogue.push_back(tractor());
    auto f = farm();
    std::vector<std::unique_ptr<tevraPlotCell>> cells;
    for (int row : {8, 7, 6}) {
        cells.push_back(std::make_unique<tevraPlotCell>(4, row, 0, 0));
        cells.back()->setSoilType(0);
        f->insertPlot(cells.back().get());
    }
    cells[0]->setStatusRented(1);  // one year left: not enough for the duration row
    f->addAssetToInventory(" ", 5, 3, 4, 7, 0.0, 0.25, 1.0, 0.0, 1.0, 1, 0);
    f->updateStartPeriodRHS();
    EXPECT_DOUBLE_EQ(f->getRHS(4), 3.0 - 0.25);           // free capacity, the rented plot included
    EXPECT_DOUBLE_EQ(f->getRHS(3), 2.0 * getPlotSize());  // own plots and rentals of 2 years and more
    // The start of the period also assigns the disinvestment activities.
    EXPECT_EQ(f->getDisinvestmentActivities(), (std::map<int, int>{{kDisinvestColumn, 0}}));
    cells[0]->setRentalYears(2);
    f->updateRHSRemDurationConstraints();
    EXPECT_DOUBLE_EQ(f->getRHS(3), 3.0 * getPlotSize());
    setAssetsWithLand(0);
}

// The fatal messages of the copy modes, the booking and the land rows that
// the tests above do not reach, each with the set-up that leads to it.
TEST_F(DisinvestmentTest, MessagesOfTheCopyModesTheBookingAndTheLandRows) {
    // Adult-labour binaries with two labour spans.
    {
        std::string text = readFile(testsupport::dataPath("farm/copyTemplate.dat"));
        const std::string from = "0 0 0 0 0 0\n1 1\n0\n";
        ASSERT_NE(text.find(from), std::string::npos);
        text.replace(text.find(from), from.size(), "0 0 0 0 0 0\n2 1\n1\n0 1\n2 3\n");
        const std::string path = (dir / "twoSpans.dat").string();
        std::FILE* out = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), out);
        std::fclose(out);
        templates[1][0] = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0);
        templates[1][0]->LP_readInputFromFile(path, 1);
        templates[1][0]->resetToOrigMatrix();
        auto f = farm();
        EXPECT_EQ(fatalMessageOf([&] { f->copyLPdataInvMode(0); }),
                  "Error: fixing adult labor not yet implemented for 2 labor spans\n");
        EXPECT_EQ(fatalMessageOf([&] { f->copyLPdataPrdMode(0); }),
                  "Error[2]: fixing adult labor only implemented for 1 labor span\n");
        addFarmTemplate(0, "farm/copyTemplate.dat", 1);
    }
    // A capacity row outside the household's rows.
    {
        investmentObject o = tractor();
        o.purPrice = 0.0;
        o.LpCapacity = 7;
        catalogue.assign(1, o);
        auto f = farm();
        f->milpLink().umf().at(2) = 2.0;
        EXPECT_EQ(fatalMessageOf([&] { f->implementInvestmentPlan(); }),
                  "Error: RHS value[7] of object[5] outsidenon-zero rows[5]\nCheck basic data and network input "
                  "files\n");
        catalogue.clear();
    }
    // User marks of the population.
    struct Mark {
        const char* mark;
        const char* message;
    };
    const Mark marks[] = {
        {"0 50 -1", "Error for agent 7: Access overrun in 'bprod' (4)\nCheck 'lpColMark' (50) of userMark 0"},
        {"0 -1 51", "Error for agent 7: Access overrun in 'bprod' (cols: 4)\nCheck 'lpColUnmark' (51) of userMark 0"},
        {"2 -1 -1", "Error for agent 7: Invalid value 2 for whomToMark\nCheck 'whomToMark' of userMark 0"},
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.mark);
        usePopulationWithOwnedPlots(-1, -1, -1, m.mark);
        auto f = farm();
        EXPECT_EQ(fatalMessageOf([&] { f->implementInvestmentPlan(); }), m.message);
    }
    // The voluntary-exit column beyond the template.
    {
        usePopulationWithOwnedPlots(-1, -1, 4);
        auto f = farm();
        EXPECT_EQ(fatalMessageOf([&] { f->copyLPdataInvMode(0); }),
                  "Error in <copyCoeffVoluntaryExit>: Activity [4] for opportunity wage out of bounds\n");
    }
    // Owned-land rows of the second soil type beyond the household's rows.
    {
        data.typen = 2;
        useBasicData(data);
        usePopulationWithOwnedPlots(4, -1);
        auto f = farm();
        expectOwnedPlotRowsOutOfBounds(*f, "Row [5]");
    }
}

// A planned investment that cannot be brought within the liquidity before
// it falls below its minimum size is given up with a warning.
TEST_F(DisinvestmentTest, AnInvestmentReducedBelowItsMinimumSizeIsGivenUp) {
    investmentObject o = tractor();
    o.purPrice = 10.0;
    o.shareEC = 1.0;
    o.divisible = 0;
    o.minimumSize = 5.0;
    o.firstDisinvestActivity = -1;
    catalogue.push_back(o);
    auto f = farm();
    f->setRHS(2, 30.0);
    f->setLiquidMeans(30.0);
    f->milpLink().umf().at(2) = 12.0;
    testing::internal::CaptureStderr();
    f->implementInvestmentPlan();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Warning[2]: Agent[7]: Floating point problems when investing in object[5]\nReduced "
                       "investment size from 12.000000 to 0.000000"),
              std::string::npos)
        << log;
    EXPECT_DOUBLE_EQ(f->milpLink().umf().at(2), 0.0);
    EXPECT_DOUBLE_EQ(f->getRHS(2), 30.0);
    EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 30.0);
    EXPECT_EQ(f->getNumberOfInventarizedAssets(), 0);
}

// A replacement is bought for the units of an entry that reached the end of
// its life when they are above MINUMFANG (1 here). The units came from a
// booking of the engine's value: a unit in the last place above MINUMFANG
// is MINUMFANG itself, and the pair is dropped as an exact 1 is.
TEST_F(DisinvestmentTest, AReplacementWithinTheToleranceAboveMinumfangIsDropped) {
    struct Case {
        double units;
        bool bought;
    };
    for (const Case& c : {Case{1.0, false}, Case{1.0 + std::ldexp(1.0, -52), false}, Case{1.0 + 1e-6, true}}) {
        SCOPED_TRACE(c.units);
        investmentObject o = tractor();
        o.zombieObject = 6;
        investmentObject replacement = makeObject(6, 5, 0, 1);
        replacement.purPrice = 100.0;
        replacement.shareEC = 1.0;
        replacement.RhsValue = 10.0;
        catalogue = {o, replacement};
        auto f = farm();
        f->setLiquidMeans(8000.0);
        const int k = f->addAssetToInventory(" ", 5, 9, -1, -1, 1000.0, c.units, 1.0, 0.0, 0.0, 0, -1);
        f->deinventarizeAsset(k, 0, 0);
        ASSERT_EQ(f->getDeferredInvestments().size(), 1u);
        f->implementDeferredInvestments();
        EXPECT_TRUE(f->getDeferredInvestments().empty());
        ASSERT_EQ(f->getNumberOfInventarizedAssets(), c.bought ? 1 : 0);
        if (c.bought) {
            EXPECT_EQ(f->getAssetUnits(0), c.units);
        }
        EXPECT_DOUBLE_EQ(f->getRHS(1), 1000.0 + (c.bought ? 10.0 * c.units : 0.0));
        EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 8000.0 - (c.bought ? 100.0 * c.units : 0.0));
    }
}

// By NRU (crop models 1 and 3) the rent of the NRU's main soil type, or
// with TYPE_NRU_ASSIGN 2 the rents of its soil types weighted by their
// plots; no plot-size factor.
TEST_F(DisinvestmentTest, RentingOwnedLandOutByNruTakesTheRentOfItsSoilTypes) {
    data.cropg = 1;
    data.typen = 2;
    data.nru = 2;
    data.typeNruAssign = 1;
    useBasicData(data);
    settings().setLandmMdl(1);
    settings().setPlotSize(0.5);
    landMarketParameters.standardLandRent = {120.0, 80.0};
    usePopulationWithOwnedPlots(-1, 2);
    auto f = household();
    f->assignPlotsPerType();  // NRU k holds soil type k
    f->copyCoeffActRentOutOwnedPlots();
    EXPECT_DOUBLE_EQ(plan().getObjCoefficient(2), 120.0);
    EXPECT_DOUBLE_EQ(plan().getObjCoefficient(3), 80.0);
}

// The trace lines of the copy modes and the booking under their test flags.
TEST_F(DisinvestmentTest, TraceLinesOfTheCopyModesAndTheBooking) {
    auto f = farmSellingTractorsWithReplacement("tractor");
    for (int flag : {1, 44, 50, 70}) settings().setTestFlag(flag);
    const std::string copies = testsupport::capturedStdout([&] {
        f->copyLPdataInvMode(0);
        f->copyLPdataPrdMode(0);
    });
    f->milpLink().umf().at(kDisinvestColumn) = 2.0;
    f->milpLink().umf().at(0) = 0.0;
    const std::string booking = testsupport::capturedStdout([&] { f->implementInvestmentPlan(); });
    for (int flag : {1, 44, 50, 70}) settings().unsetTestFlag(flag);

    for (const char* line : {"\n\n--------------------------------------------------------\n\t  Agent[3][0]: "
                             "copyLPdataInvMode\n\n\n",
                             "AgentF[7] considers innovation[-1] with objectID[5] name tractor\n",
                             "\n\n--------------------------------------------------------\n\t  Agent[7]: "
                             "copyLPdataPrdMode\n\n\n"})
        EXPECT_NE(copies.find(line), std::string::npos) << line << "\n--- in ---\n" << copies;
    for (const char* line :
         {"Agent with fstID 7 implements previously deferred investment of 2.0000 units of "
          "objectID 6\n",
          "Agent[3][0]: Liq[", "Intermediate result 'invplan': ObjID[6] Activ.[0] Size[2.000000]\n",
          "\t  Agent[3][0]: check if investments\n\n\n", "test50  --> DONE <void agentF::investPlanMPI()>\n\n"})
        EXPECT_NE(booking.find(line), std::string::npos) << line << "\n--- in ---\n" << booking;
}

// Animals bought: only the whole animals of the plan are bought. Each joins
// the herd at the type's purchase age with its own inventory entry, and the
// accounts pay for, finance and book exactly these (price 50, equity share
// 0.4: 20 of own money and 30 of credit per animal), so that the books hold
// no value and no credit that no entry stands for. The plan's column is left
// at the animals bought.
TEST_F(DisinvestmentTest, BoughtAnimalsJoinTheHerdAndTheBooksTakeExactlyThem) {
    struct Case {
        const char* what;
        double planned;
        double liquidityRow;
        int animals;
    };
    const Case cases[] = {
        // 2.7 planned: 2 animals, 40 own money and 60 credit (not 54 and 81).
        {"a fraction of an animal planned", 2.7, 1e6, 2},
        {"a whole number less 1e-10 planned", 3.0 - 1e-10, 1e6, 3},
        // 35 of own money: 2 animals need 40; one animal less (not 0.1 less
        // at a time) leaves 15.
        {"own money for one animal only", 2.7, 35.0, 1},
        // Above MINUMFANG 0.5, yet no whole animal: nothing is booked.
        {"less than one animal planned", 0.7, 1e6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data.livst = 1;
        data.minumfang = 0.5;
        useBasicData(data);
        useLivestock().types[9] = {1, 50.0};
        investmentObject cow = makeObject(9, 8, 3, -1);  // booked in column 2, one below its activity
        cow.purPrice = 50.0;
        cow.RhsValue = 0.0;
        cow.divisible = 1;
        catalogue = {cow};
        auto f = household();
        const double rhs[] = {10.0, 1000.0, 8000.0, 1e6, 0.0};
        for (int r = 0; r < 5; ++r) f->setRHS(r, rhs[r]);
        f->setRHS(f->getRowLiquidityCapacity(), c.liquidityRow);
        f->setLiquidMeans(500.0);
        f->milpLink().umf().at(2) = c.planned;
        testsupport::capturedStdout([&] { f->implementInvestmentPlan(); });
        EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 500.0 - 20.0 * c.animals);
        EXPECT_DOUBLE_EQ(f->getDebtCapital(), 30.0 * c.animals);
        EXPECT_DOUBLE_EQ(f->getTotalAssets(), 30.0 * c.animals);
        EXPECT_DOUBLE_EQ(f->getGrossInvestments(), 50.0 * c.animals);
        EXPECT_DOUBLE_EQ(f->milpLink().varsRHS().at(static_cast<std::size_t>(f->getRowLiquidityCapacity())),
                         c.liquidityRow - 20.0 * c.animals);
        EXPECT_EQ(f->milpLink().umf().at(2), c.animals);
        EXPECT_EQ(f->getHerd().getNumUnits(), c.animals);
        EXPECT_EQ(f->getNumberOfInventarizedAssets(), c.animals);
        double value = 0.0;
        for (int k = 0; k < f->getNumberOfInventarizedAssets(); ++k) {
            EXPECT_EQ(f->getAssetObjectID(k), 9);
            EXPECT_EQ(f->getAssetAge(k), 1);
            EXPECT_DOUBLE_EQ(f->getAssetUnits(k), 1.0);
            value += f->getAssetUnits(k) * 50.0;
        }
        EXPECT_DOUBLE_EQ(value, f->getGrossInvestments());
    }
}

}  // namespace
}  // namespace farmtest
