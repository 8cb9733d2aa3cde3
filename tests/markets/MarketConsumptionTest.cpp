// The consumption module's data: basic consumption, savings, food and
// food-items blocks, and the price positions.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "MarketTestSupport.h"

using markettest::advancedSwitches;
using markettest::basicSwitches;
using markettest::fatalMessageOf;
using markettest::MarketTest;

namespace {
using Rows = std::vector<std::vector<double>>;

Rows rowsOf(const MatrixDouble& m) {
    Rows rows(static_cast<std::size_t>(m.rows()));
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.cols(); ++c) rows[static_cast<std::size_t>(r)].push_back(m.getValue(r, c));
    return rows;
}

void expectRowNear(const MatrixDouble& m, const std::vector<double>& expected) {
    ASSERT_EQ(m.rows(), 1);
    ASSERT_EQ(m.cols(), static_cast<int>(expected.size()));
    for (int i = 0; i < m.cols(); ++i) EXPECT_NEAR(m.getValue(0, i), expected[static_cast<std::size_t>(i)], 1e-12) << i;
}

// A small exogenous market followed by an advanced consumption block whose
// savings part has the form given (logit flag first).
std::string withSavings(const std::string& savings) {
    return "2 1\n0\n5 6\n0\n1\n1\n0\n0\n" + savings +
           "1 15 16 17 18\n2\n1\n0.5\n1 1 19 20 21 22 23 24\n1\n1\n1\n0.1\n0.1\n10\n1\n0\n0\n5 6\n3\n";
}
// Logit form: pAlfa 2, pGamm 0, pDelta 0; sAlfa 1, sBeta -0.01; segments 10 10 20.
const std::string kLogit = "1\n0.5 30 31\n4\n13 14 3\n10 10 20\n2 0 0\n1 -0.01 0 0\n";
// Quadratic form with sBeta 0.
const std::string kFlat = "0\n4\n10 11 12\n13 14 1\n5\n1 0 0 0\n";
}  // namespace

TEST_F(MarketTest, BasicConsumptionFunction) {
    const auto m = readMarket("exogenous.dat", basicSwitches());
    // minCons 20, extCons 0.5: three persons need 60; of 100 they spend 60 + 0.5 x 40.
    EXPECT_EQ(m->computeConsumption(3, 100), 80);
    EXPECT_EQ(m->computeConsumption(3, 50), 60);
    EXPECT_EQ(m->computeConsumption(3, 60), 60);
}

TEST_F(MarketTest, SavingsValueAndSegmentsWithoutLogit) {
    // sBeta v^2 + sAlfa v + sGamm h = 0 with sAlfa 1, sBeta -0.01, sGamm -1.
    const auto m = readMarket("endogenous.dat", advancedSwitches());
    EXPECT_NEAR(m->computeSBlockValue(16, 0), 20, 1e-9);
    EXPECT_EQ(m->computeSBlockValue(0, 0), 0.0);
    EXPECT_EQ(m->computeSBlockValue(-10, 0), 0.0);     // negative values become 0
    EXPECT_EQ(m->computeSBlockValue(0.4975, 0), 0.0);  // 0.5 is below one currency unit
    EXPECT_NEAR(readMarket("endogenous.dat", MarketSettings{1, 0, 0, 10.0})->computeSBlockValue(0.4975, 0), 0.5, 1e-9);
    // The segments start at the savings value: 20 to 30, 30 to 40, 40 to 60.
    MatrixDouble s;
    m->fillSBlockCoefficients(16, s);
    expectRowNear(s, {0.75, 0.65, 0.5});

    // Beyond h = 25 the quadratic has no root: the run stops instead of
    // handing on a value that is not a number.
    EXPECT_NE(fatalMessageOf([&] { m->computeSBlockValue(30, 0); }).find("savings value not defined"),
              std::string::npos);
    const auto flat = readText(withSavings(kFlat), advancedSwitches());
    EXPECT_EQ(fatalMessageOf([&] { flat->computeSBlockValue(1, 0); }),
              "Error: division by zero. Check value for 'sbeta'\n");
}

TEST_F(MarketTest, SavingsValueAndSegmentsWithLogit) {
    const auto m = readText(withSavings(kLogit), advancedSwitches());
    MatrixDouble s;
    m->fillSBlockCoefficients(16, s);
    expectRowNear(s, {0.95, 0.85, 0.7});  // segments from 0
    // v = -ln(p / (1 - p)) / 2: 0.693 at p 0.2, below one unit at WAEHRUNG 1.
    EXPECT_EQ(m->computeSBlockValue(16, 0.2), 0.0);
    const auto fine = readText(withSavings(kLogit), MarketSettings{1, 0, 0, 100.0});
    EXPECT_NEAR(fine->computeSBlockValue(16, 0.2), std::log(4.0) / 2, 1e-12);
    for (const double p : {0.0, 1.0})
        EXPECT_NE(fatalMessageOf([&] { m->computeSBlockValue(16, p); }).find("logit savings value not defined"),
                  std::string::npos)
            << p;
}

TEST_F(MarketTest, FoodAndFoodItemsBlocks) {
    const auto m = readMarket("endogenous.dat", advancedSwitches());
    const double e = std::exp(1.0);
    MatrixDouble f;
    // (fBeta - ln h) x fAlfa with fBeta 1 3, fAlfa 2; value fGamm x h.
    EXPECT_NEAR(m->fillFBlockCoefficients(e, f), 0.5 * e, 1e-12);
    expectRowNear(f, {0.0, 4.0});

    MatrixDouble a;
    MatrixDouble b;
    MatrixDouble c;
    m->fillIBlockCoefficients(1, e, a, b, c);
    ASSERT_EQ(a.rows(), 2);
    EXPECT_NEAR(a.getValue(0, 0), 10 * e, 1e-12);
    EXPECT_NEAR(a.getValue(1, 0), 20 * e, 1e-12);
    EXPECT_EQ(rowsOf(b), (Rows{{0.3}, {0.4}}));
    // (iBeta(round, j) - ln h) x iAlfa_i with iBeta of round 1 = 3 4, iAlfa 1 2.
    EXPECT_EQ(rowsOf(c), (Rows{{2, 3}, {4, 6}}));
    EXPECT_THROW(m->fillIBlockCoefficients(3, e, a, b, c), FatalError);

    for (const double h : {0.0, -1.0}) {
        const std::string message = fatalMessageOf([&] { m->fillFBlockCoefficients(h, f); });
        EXPECT_EQ(message, h == 0.0 ? "Error: log not defined for hhEgy[0.000000]'\n"
                                    : "Error: log not defined for hhEgy[-1.000000]'\n");
        EXPECT_EQ(fatalMessageOf([&] { m->fillIBlockCoefficients(0, h, a, b, c); }), message);
    }
}

TEST_F(MarketTest, PricePositionsIntoTheTemplateAndTheirLookUps) {
    const auto m = readMarket("endogenous.dat", advancedSwitches());
    EXPECT_EQ(m->getFoodCategoryRowOfFoodBuyingActivity(3), 1);  // the first of two positions
    EXPECT_EQ(m->getFoodCategoryRowOfFoodBuyingActivity(5), 2);
    EXPECT_EQ(fatalMessageOf([&] { m->getFoodCategoryRowOfFoodBuyingActivity(9); }),
              "Error: No food category constraint found for food buying activity 9\n");
    EXPECT_EQ(m->getLpColOfFoodBuyingAndConsumptionActivity(1), 5);
    EXPECT_EQ(m->getCategoryRowOfFoodBuyingAndConsumptionActivity(2), 2);
    for (const int k : {-1, 3}) {
        EXPECT_EQ(
            fatalMessageOf([&] { m->getLpColOfFoodBuyingAndConsumptionActivity(k); }),
            "Error in <getLpColOfFoodBuyingAndConsumptionActivity>: Index out of bounds " + std::to_string(k) + "\n");
        EXPECT_EQ(fatalMessageOf([&] { m->getCategoryRowOfFoodBuyingAndConsumptionActivity(k); }),
                  "Error in <getCategoryRowOfFoodBuyingAndConsumptionActivity>: Index out of bounds " +
                      std::to_string(k) + "\n");
    }

    setTestFlag(14);
    const auto p = readTemplate();
    m->insertPMatP(*p, 1);
    EXPECT_EQ(p->getValueInOrigMatrix(1, 3), 4);
    EXPECT_EQ(p->getValueInOrigMatrix(2, 5), 5);
    EXPECT_EQ(p->getValueInOrigMatrix(2, 3), 6);
    EXPECT_EQ(p->getValueInMatrix(2, 3), 1);  // the working copy keeps its value
    EXPECT_TRUE(std::filesystem::exists(testFile("0_ins_pMatP_M0.tst")));
    EXPECT_THROW(m->insertPMatP(*p, 3), FatalError);
}
