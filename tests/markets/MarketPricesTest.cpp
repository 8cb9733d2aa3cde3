// Price paths, payments, future prices, changing production costs and the
// formation of endogenous prices.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "MarketTestSupport.h"

using markettest::advancedSwitches;
using markettest::basicSwitches;
using markettest::fatalMessageOf;
using markettest::MarketTest;
using markettest::readFile;

namespace {
using Rows = std::vector<std::vector<double>>;

Rows rowsOf(const MatrixDouble& m) {
    Rows rows(static_cast<std::size_t>(m.rows()));
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.cols(); ++c) rows[static_cast<std::size_t>(r)].push_back(m.getValue(r, c));
    return rows;
}

std::vector<double> pricesOfRound(const markt& m, int round) {
    std::vector<double> prices;
    for (int c = 0; c < m.getNumCommodities(); ++c) prices.push_back(m.getPrice(round, c));
    return prices;
}

// An endogenous market of four commodities whose last has price group 7.
const std::string kBadGroup =
    "2 4\n1\n0 0 0\n10 10\n7 7\n3 3\n1 1\n0 0\n0 0\n0 0\n0 0\n1 1 1\n4 1 1\n5 1 1\n7 1 1\n1\n1\n0\n"
    "0\n1\n1\n0\n0\n0.5 1 2\n";
}  // namespace

TEST_F(MarketTest, PricesOfEveryRoundAndIntoTheAgentsArrays) {
    const auto exo = readMarket("exogenous.dat", basicSwitches());
    EXPECT_EQ(pricesOfRound(*exo, 1), (std::vector<double>{11, 21, 1, 2, 3, 41}));
    EXPECT_THROW(exo->getPrice(4, 0), FatalError);          // beyond the last round
    EXPECT_THROW(exo->getReservationPrice(0), FatalError);  // exogenous: no reservation prices

    // The basic consumption model passes food purchases on like any price.
    std::vector<double> prices(6, -1.0);
    exo->insertPricePaths(prices, 3);
    EXPECT_EQ(prices, (std::vector<double>{13, 23, 1, 2, 3, 43}));

    // The advanced model gives food purchases (payment type 3) the price 0.
    const auto endo = readMarket("endogenous.dat", advancedSwitches(), 1);
    std::vector<double> longer(8, -1.0);
    endo->insertPricePaths(longer, 0);
    EXPECT_EQ(longer, (std::vector<double>{5, 10, 10, 0, 7, 3, 1, -1}));

    std::vector<double> tooShort(5);
    EXPECT_NE(fatalMessageOf([&] { exo->insertPricePaths(tooShort, 0); }).find("array of 5 prices for 6"),
              std::string::npos);
}

TEST_F(MarketTest, PaymentValuesHandOutTheFoodPurchasesFromTheFirstOn) {
    MatrixDouble m;
    // Type 3 at positions 2 and 5: the entries handed out are 2 and 3.
    readMarket("exogenous.dat", basicSwitches())->setPaymentValues(m, 1);
    EXPECT_EQ(rowsOf(m), (Rows{{2, 1}, {3, 2}}));
    readMarket("endogenous.dat", advancedSwitches())->setPaymentValues(m, 0);
    EXPECT_EQ(rowsOf(m), (Rows{{3, 100}}));
    // No food purchases: an empty table.
    readText("2 1\n0\n5 6\n0\n1\n1\n0\n0\n0.5 1 2\n", basicSwitches())->setPaymentValues(m, 1);
    EXPECT_EQ(m.rows(), 0);
}

TEST_F(MarketTest, FuturePricesGoIntoTheOriginalObjective) {
    const auto m = readMarket("exogenous.dat", basicSwitches());
    const auto p = readTemplate();
    m->setFuturePricesInMilp(*p, 2);
    EXPECT_EQ(p->getOrigObjCoefficient(4), 55.5);
    EXPECT_EQ(p->getObjCoefficient(4), 50);  // the working copy keeps the value as read
    EXPECT_THROW(m->setFuturePricesInMilp(*p, 4), FatalError);
}

TEST_F(MarketTest, ProductionCostsFromTheTemplatesBaseData) {
    const auto m = readMarket("exogenous.dat", basicSwitches());
    const auto p = readTemplate();
    m->collectBaseProductionCosts(p->getRowCash(), *p);

    MatrixDouble table;
    m->retrieveAbsoluteCosts(table, 2);
    // Activity 5 (type 0): objective 1, rows 2 and 0, factor 1.5; activity 7
    // (type 2): objective 3, factor 2; the type-1 items carry nothing.
    EXPECT_EQ(rowsOf(table), (Rows{{5, 1.5, 3, 0, 0}, {7, 6, 0, 2, 0}, {3, 0, 0, 1, 0}, {5, 0, 0, 1, 0}}));
    m->retrieveAbsoluteCosts(table, 0);  // a relative factor of 0 gives 0
    EXPECT_EQ(rowsOf(table)[0], (std::vector<double>{5, 0, 0, 0, 0}));

    m->retrieveRelativeCosts(table, 2);
    EXPECT_EQ(rowsOf(table), (Rows{{5, 1.5, -1}, {7, 2, -1}, {3, 0.5, -1}, {5, 9, -1}}));

    // Look-ups by activity use the first item of the activity and ignore the type.
    EXPECT_EQ(m->getAbsoluteObjectiveCost(5, 2), 1.5);
    EXPECT_EQ(m->getAbsoluteFirstRowCost(5, 2), 3);
    EXPECT_EQ(m->getAbsoluteSecondRowCost(3, 1), 0.5);
    EXPECT_EQ(m->getAbsoluteObjectiveCost(3, 2), -20);
    EXPECT_EQ(m->getRelativeCostFactor(5, 1), 1);
    EXPECT_EQ(m->getAbsoluteSecondRowCost(5, 2), 0.0);  // base value 0
    // Price of commodity 1 in round 2 (22) x 2 - objective cost of activity 7 (6) x 3.
    EXPECT_EQ(m->computeCostOfActivity(1, 2.0, 7, 3.0, 2), 26);

    const std::pair<std::string, std::string> missing[] = {
        {fatalMessageOf([&] { m->getAbsoluteObjectiveCost(6, 0); }), "Error1"},
        {fatalMessageOf([&] { m->getAbsoluteFirstRowCost(6, 0); }), "Error2"},
        {fatalMessageOf([&] { m->getRelativeCostFactor(6, 0); }), "Error2"},
        {fatalMessageOf([&] { m->getAbsoluteSecondRowCost(6, 0); }), "Error3"},
    };
    for (const auto& [message, number] : missing)
        EXPECT_EQ(message, number + ": MarketTradablesHandler cannot find LP activity[6]'\n");
    EXPECT_THROW(m->getRelativeCostFactor(5, 4), FatalError);
}

TEST_F(MarketTest, CostTablesWithoutItemsOrBaseDataOrWithUnknownType) {
    setTestFlag(1);
    testing::internal::CaptureStdout();
    // Without cost items the caller's table stays as it was and no file is written.
    const auto endo = readMarket("endogenous.dat", advancedSwitches());
    MatrixDouble table(2, 2);
    table.setAll(7.0);
    endo->retrieveAbsoluteCosts(table, 1);
    endo->retrieveRelativeCosts(table, 1);
    EXPECT_EQ(rowsOf(table), (Rows{{7, 7}, {7, 7}}));
    EXPECT_FALSE(std::filesystem::exists(testFile("lpIndicesAndAbsoluteCosts1_M0.tst")));

    // Before the template handed in its base data the market refuses.
    const auto exo = readMarket("exogenous.dat", basicSwitches(), 1);
    EXPECT_NE(fatalMessageOf([&] { exo->retrieveAbsoluteCosts(table, 1); }).find("no base production costs"),
              std::string::npos);

    // With items the tables are written per market, numbered with period + 1.
    const auto p = readTemplate();
    exo->collectBaseProductionCosts(p->getRowCash(), *p);
    exo->retrieveAbsoluteCosts(table, 1);
    exo->retrieveRelativeCosts(table, 1);
    EXPECT_TRUE(std::filesystem::exists(testFile("lpIndicesAndAbsoluteCosts1_M1.tst")));
    EXPECT_TRUE(std::filesystem::exists(testFile("lpIndicesAndRelativeCosts1_M1.tst")));

    const auto bad = readText("2 1\n0\n5 6\n1\n0 3 1 1\n1\n1\n0\n0\n0.5 1 2\n", basicSwitches());
    testing::internal::GetCapturedStdout();
    bad->collectBaseProductionCosts(p->getRowCash(), *p);
    EXPECT_EQ(fatalMessageOf([&] { bad->retrieveAbsoluteCosts(table, 1); }),
              "Error in markt::retrieveAbsoluteCosts\nType[3] not defined for changing production costs\nCheck "
              "market input file for cost item[0]\n");
}

TEST_F(MarketTest, EndogenousPricesFormedFromQuantitiesRoundByRound) {
    const auto m = readMarket("endogenous.dat", advancedSwitches());
    std::vector<double> quantities{9, 9, 9};
    int first = -1;
    m->initTradableQuantities(quantities, first);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(quantities, (std::vector<double>{0, 0}));

    // Reservation 10, flexibility -0.5, quantity 4: raw price 8. The group-1
    // commodity is held at its floor 9, the group-2 commodity stays below
    // its cap 9. The food category takes the raw prices (0.5 x 8 + 0.5 x 8)
    // x 0.5; own consumption follows tradable 1 (reference 1.9) x 2.
    toPeriod(1);
    m->formEndogenousPrices(2, {4, 4});
    EXPECT_EQ(pricesOfRound(*m, 1), (std::vector<double>{5, 9, 8, 4, 7, 16, 2}));
    EXPECT_EQ(rowsOf(m->getPMatP()), (Rows{{1, 2, 3}, {4, 7, -16}, {7, 8, 9}}));

    // Quantity 0: the raw price is the reservation price.
    toPeriod(2);
    m->formEndogenousPrices(0, {0, 0});
    EXPECT_EQ(pricesOfRound(*m, 2), (std::vector<double>{5, 10, 9, 5, 7, 20, 3}));
    EXPECT_EQ(rowsOf(m->getPMatP())[2], (std::vector<double>{5, 7, -20}));

    // Earlier rounds stay as formed; the quantities are kept per round.
    EXPECT_EQ(pricesOfRound(*m, 1), (std::vector<double>{5, 9, 8, 4, 7, 16, 2}));
    EXPECT_EQ(pricesOfRound(*m, 0), (std::vector<double>{5, 10, 10, 100, 7, 3, 1}));
    EXPECT_EQ(rowsOf(m->getTradedQuantities()), (Rows{{0, 4, 0}, {0, 4, 0}}));

    // A producer organisation's price overwrites the current round only.
    m->setPriceOfCurrentRound(2, 12.5);
    EXPECT_EQ(m->getPrice(2, 2), 12.5);
    EXPECT_EQ(m->getPrice(1, 2), 8);
}

TEST_F(MarketTest, FormationWithBasicConsumptionLeavesThePricePositionsAlone) {
    // Read with the basic model the consumption block is not read; the
    // formation must not need it.
    const auto m = readMarket("endogenous.dat", basicSwitches());
    toPeriod(1);
    m->formEndogenousPrices(2, {4, 4});
    EXPECT_EQ(pricesOfRound(*m, 1), (std::vector<double>{5, 9, 8, 4, 7, 16, 2}));
    EXPECT_EQ(m->getPMatP().rows(), 0);
}

// A market of one tradable and one own-consumption price has no food
// luxury: its prices form all the same. Reservation 10, flexibility -0.5,
// quantity 4: the tradable 8; own consumption follows it, x 2.
TEST_F(MarketTest, FormationWithoutFoodLuxuries) {
    const auto m = readText("2 2\n1\n0 0 0\n10 10\n20 20\n-0.5 -0.5\n0 0\n1 0 1\n5 0 2\n1\n1\n0\n0\n0\n0\n0\n0.5 1 2\n",
                            basicSwitches());
    toPeriod(1);
    m->formEndogenousPrices(1, {4});
    EXPECT_EQ(pricesOfRound(*m, 1), (std::vector<double>{8, 16}));
}

TEST_F(MarketTest, FormationFailures) {
    auto m = readText(kBadGroup, basicSwitches());
    EXPECT_EQ(fatalMessageOf([&] { m->formEndogenousPrices(0, {1}); }), "Error: inconsistent price group[7]\n");

    m = readMarket("endogenous.dat", advancedSwitches());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(fatalMessageOf([&] {
                  m->formEndogenousPrices(1, {nan, 0});
              }).find("quantity of tradable[0]"),
              std::string::npos);
    EXPECT_NE(fatalMessageOf([&] { m->formEndogenousPrices(1, {1}); }).find("1 quantities for 2 tradables"),
              std::string::npos);
    EXPECT_EQ(m->getTradedQuantities().getValue(0, 0), 0.0);  // nothing stored
    toPeriod(3);                                              // beyond the last round
    EXPECT_THROW(m->formEndogenousPrices(1, {1, 1}), FatalError);
}

TEST_F(MarketTest, PriceFormationFilesCarryPeriodAndMarketIndex) {
    setTestFlag(14);
    const auto first = readMarket("endogenous.dat", advancedSwitches(), 0);
    const auto second = readMarket("endogenous.dat", advancedSwitches(), 1);
    toPeriod(1);
    first->formEndogenousPrices(2, {4, 4});
    second->formEndogenousPrices(2, {0, 0});
    for (const char* name :
         {"questionnaire", "quantities_before", "pricePaths_before", "priceFlexibilities", "quantities_after",
          "pricesForTradables", "pricesForFoodCategories", "pricesOwnConsumption", "pricesPerFoodLuxuries",
          "pricePaths_after", "pMatP_before", "pMatP_after"})
        for (int market = 0; market < 2; ++market)
            EXPECT_TRUE(
                std::filesystem::exists(testFile("1_P_" + std::string(name) + "_M" + std::to_string(market) + ".tst")))
                << name << " " << market;
    EXPECT_EQ(readFile(testFile("1_P_pricesForTradables_M0.tst")), "         8.0000\t\n         8.0000\t\n\n");
    EXPECT_EQ(readFile(testFile("1_P_pricesForTradables_M1.tst")), "        10.0000\t\n        10.0000\t\n\n");

    std::vector<double> prices(7);
    first->insertPricePaths(prices, 1);
    EXPECT_TRUE(std::filesystem::exists(testFile("1_ins_PricePaths_M0.tst")));
}
