// A farm-household template kept current by its market period after period:
// base costs handed in, production costs, future prices and changing
// coefficients of the next round, then the actual prices of the consumption
// module after price formation.
#include <gtest/gtest.h>

#include "MarketTestSupport.h"
#include "utilities/TimeHandler.h"

using markettest::advancedSwitches;
using markettest::basicSwitches;
using markettest::marketFile;
using markettest::MarketTest;

namespace {
// Market and template share the run's calendar, as in a run.
class MarketTemplateUpdateTest : public MarketTest {
protected:
    std::unique_ptr<markt> readRunMarket(const std::string& fixture, const MarketSettings& switches) {
        auto m = std::make_unique<markt>(0, switches, settings(), globalTimeHandler);
        m->readInputFromFile(marketFile(fixture));
        return m;
    }
};
}  // namespace

TEST_F(MarketTemplateUpdateTest, OriginalFollowsTheMarketsCostsAndFuturePrices) {
    const auto market = readRunMarket("exogenous.dat", basicSwitches());
    const auto p = readTemplate();
    p->sendCostDataToMarketHandler(*market);

    // Period 1 prepares round 2: activity 5 (type 0, factor 1.5) on its
    // objective and liquidity row, activity 7 (type 2, factor 2) on its
    // objective, the type-1 activity 3 untouched; the future price of
    // column 4 and the changing coefficients of period 2.
    globalTimeHandler.nextPeriod();
    p->updateOrigMatrix(*market);
    const std::pair<double, double> round2[] = {
        {p->getOrigObjCoefficient(5), -1.5}, {p->getValueInOrigMatrix(1, 5), 3},  {p->getValueInOrigMatrix(2, 5), 0},
        {p->getOrigObjCoefficient(7), -6},   {p->getOrigObjCoefficient(3), 40},   {p->getValueInOrigMatrix(2, 3), 1},
        {p->getOrigObjCoefficient(4), 55.5}, {p->getOrigObjCoefficient(6), -7.5}, {p->getValueInOrigMatrix(2, 6), 1.25},
        {p->getOrigRhsValue(3), 100},
    };
    for (std::size_t i = 0; i < std::size(round2); ++i) EXPECT_EQ(round2[i].first, round2[i].second) << i;

    // An agent's reset of the working copy starts from these values.
    p->setObjCoefficient(5, 123);
    p->resetToOrigMatrix();
    EXPECT_EQ(p->getObjCoefficient(5), -1.5);
    EXPECT_EQ(p->getValueInMatrix(1, 5), 3);
    EXPECT_EQ(p->getObjCoefficient(4), 55.5);

    // Period 2 prepares round 3: the factors of round 3 scale the same base
    // amounts again (not the values of round 2).
    globalTimeHandler.nextPeriod();
    p->updateOrigMatrix(*market);
    EXPECT_EQ(p->getOrigObjCoefficient(5), -1);
    EXPECT_EQ(p->getValueInOrigMatrix(1, 5), 2);
    EXPECT_EQ(p->getOrigObjCoefficient(7), -3);
    EXPECT_EQ(p->getOrigObjCoefficient(4), 60);
}

TEST_F(MarketTemplateUpdateTest, ActualPricesFormedByTheMarketReachTheOriginal) {
    const auto market = readRunMarket("endogenous.dat", advancedSwitches());
    const auto p = readTemplate();
    settings().setConsMdl(1);  // the template was read with every switch off
    globalTimeHandler.nextPeriod();
    market->formEndogenousPrices(2, {4, 4});
    p->updateWithActualPrices(*market);
    // The positions (1,3), (2,5), (2,3) take the food category 4, the luxury
    // 7 and the negated own-consumption price -16 of round 1.
    EXPECT_EQ(p->getValueInOrigMatrix(1, 3), 4);
    EXPECT_EQ(p->getValueInOrigMatrix(2, 5), 7);
    EXPECT_EQ(p->getValueInOrigMatrix(2, 3), -16);
    p->resetToOrigMatrix();
    EXPECT_EQ(p->getValueInMatrix(2, 3), -16);
}
