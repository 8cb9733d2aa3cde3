// Reading the market file: every section and switch, its failures and the echo.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MarketTestSupport.h"

using markettest::advancedSwitches;
using markettest::basicSwitches;
using markettest::fatalMessageOf;
using markettest::MarketTest;
using markettest::readFile;

namespace {
// Head of a small exogenous market (2 rounds, 1 commodity priced 5 and 6, no
// cost items, one payment of type 1, no penalties, no future prices), ready
// for the consumption block.
const std::string kSmallHead = "2 1\n0\n5 6\n0\n1\n1\n0\n0\n";

// A consumption block of the advanced model with the logit form.
const std::string kLogitBlock =
    "1\n0.5 30 31\n4\n13 14 3\n10 10 20\n2 0 0\n1 -0.01 0 0\n"
    "1 15 16 17 18\n2\n1\n0.5\n1 1 19 20 21 22 23 24\n1\n1\n1\n0.1\n0.1\n10\n1\n0\n0\n5 6\n3\n";
}  // namespace

// A market that was built but never read. The cost item count starts at -1, so an unread market
// differs from one whose file lists zero items, which reports 0. LP positions also start at -1,
// because 0 is a valid row or column.
TEST_F(MarketTest, FreshMarketIsEmptyAndUnread) {
    const markt m(3, basicSwitches(), settings(), calendar);
    EXPECT_EQ(m.getMarketIndex(), 3);
    EXPECT_EQ(m.getNumRounds(), 0);
    EXPECT_EQ(m.getNumCommodities(), 0);
    EXPECT_EQ(m.getNumberProductionCosts(), -1);
    EXPECT_EQ(m.getEndogenousPrices(), 0);
    // With no payments held, the look-up answers 0 instead of stopping the run.
    EXPECT_EQ(m.getTypeOfPayment(0), 0);
    EXPECT_EQ(m.getSColU(), -1);
    EXPECT_EQ(m.getLRowB(), -1);
    EXPECT_EQ(m.getPricePaths().rows(), 0);
}

// Reads the file with the basic switches and checks each section in file order: counts, prices,
// cost items, payments, penalties, future prices, consumption. A value read once too often or too
// seldom would shift everything after it, so the late sections also guard the earlier ones.
TEST_F(MarketTest, ExogenousMarketReadsEverySection) {
    const auto m = readMarket("exogenous.dat", basicSwitches());
    EXPECT_EQ(m->getNumRounds(), 4);
    EXPECT_EQ(m->getNumCommodities(), 6);
    EXPECT_EQ(m->getEndogenousPrices(), 0);
    EXPECT_EQ(m->getPrice(0, 0), 10);
    EXPECT_EQ(m->getPrice(3, 1), 23);
    EXPECT_EQ(m->getPrice(2, 5), 42);

    EXPECT_EQ(m->getNumberProductionCosts(), 4);
    EXPECT_EQ(m->findProductionCostItem(7), 1);
    EXPECT_EQ(m->findProductionCostItem(5), 0);  // the first of two items on activity 5
    EXPECT_EQ(m->findProductionCostItem(6), -1);

    EXPECT_EQ(m->getNumberPayments(), 6);
    // The market has six payments, but eight positions are asked for. The 0 at position 3 is a
    // type from the file; the zeros at positions 6 and 7 are the answer for a position past the
    // end, as for -1 below.
    const std::vector<int> types = {1, 2, 3, 0, 5, 3, 0, 0};
    for (int k = 0; k < static_cast<int>(types.size()); ++k) EXPECT_EQ(m->getTypeOfPayment(k), types[k]) << k;
    EXPECT_EQ(m->getTypeOfPayment(-1), 0);
    // Both start at -1, a value the call must replace, so an output left unset fails the checks.
    int count = -1;
    int first = -1;
    m->getPaymentIndices(count, first);
    // Only payments of type 3 are counted. They stand at positions 2 and 5, which gives count 2
    // and first position 2.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, 2);

    ASSERT_EQ(m->getNumTimePenalties(), 2);
    EXPECT_EQ(m->getPenaltyLpRow(0), 2);
    EXPECT_EQ(m->getPenaltyLpCol(0), 3);
    EXPECT_EQ(m->getPenaltyLpActivity(0), 4);
    EXPECT_EQ(m->getPenaltyDelay(0), 1.5);
    EXPECT_EQ(m->getPenaltyLpRow(1), 1);
    EXPECT_EQ(m->getPenaltyLpActivity(1), 2);
    EXPECT_EQ(m->getPenaltyDelay(1), 0.0);

    EXPECT_EQ(m->getNumberFuturePrices(), 1);
    EXPECT_EQ(m->getExtCons(), 0.5);
    EXPECT_EQ(m->getMinCons(), 20);
    EXPECT_EQ(m->getForCons(), 1);
    // The sum by section: 3 for the counts and the price flag, 4 x 6 = 24 prices, 1 + 4 x (2 + 4)
    // = 25 for cost items, 1 + 6 = 7 for payments, 1 + 2 x 4 = 9 for penalties, 1 + 1 + 4 = 6 for
    // future prices and 3 for consumption, together 77.
    EXPECT_EQ(getNumVarsRead(), 77);  // every value of the file counted
}

TEST_F(MarketTest, ExampleMarketForAScenarioWithBasicConsumption) {
    const auto m = readMarket("example.dat", basicSwitches());
    EXPECT_EQ(m->getNumRounds(), 10);
    EXPECT_EQ(m->getNumCommodities(), 4);
    // Rounds count from 0, so round 9 is the last of the ten.
    EXPECT_EQ(m->getPrice(9, 1), 1580);
    EXPECT_EQ(m->getTypeOfPayment(3), 5);
    EXPECT_EQ(m->getNumberProductionCosts(), 0);
    EXPECT_EQ(m->getMinCons(), 300);
}

// With price flag 1 the file gives reservation prices and price groups instead of finished price
// paths. Only round 0 can be filled while reading; the later rounds are filled by
// formEndogenousPrices.
TEST_F(MarketTest, EndogenousMarketCountsPriceGroupsAndStartsAtReservationPrices) {
    const auto m = readMarket("endogenous.dat", advancedSwitches());
    EXPECT_EQ(m->getEndogenousPrices(), 1);
    // Price groups 1 and 2 are the tradables, here commodities 1 and 2. Commodities of the other
    // groups do not count.
    EXPECT_EQ(m->getNumTradables(), 2);
    const std::vector<int> groups = {0, 1, 2, 3, 4, 5, 0};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(m->getPriceGroup(c), groups[c]) << c;
    EXPECT_EQ(m->getReservationPrice(3), 100);
    // Round 0 holds the reservation prices, later rounds 0 until formed.
    const std::vector<double> round0 = {5, 10, 10, 100, 7, 3, 1};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(m->getPrice(0, c), round0[c]) << c;
        EXPECT_EQ(m->getPrice(1, c), 0.0) << c;
    }
    // One row for each tradable and one column for each of the three rounds, not one row for each
    // of the seven commodities.
    EXPECT_EQ(m->getTradedQuantities().rows(), 2);
    EXPECT_EQ(m->getTradedQuantities().cols(), 3);
    EXPECT_EQ(m->getNumberProductionCosts(), 0);
    EXPECT_EQ(m->getNumberFuturePrices(), 0);
}

// Almost every position in the block has its own number, so two fields read in the wrong order
// show up as a wrong value and not as a chance match.
TEST_F(MarketTest, AdvancedConsumptionBlockWithoutLogit) {
    const auto m = readMarket("endogenous.dat", advancedSwitches());
    EXPECT_EQ(m->getLogit(), 0);
    EXPECT_EQ(m->getIncR(), 4);
    // Without logit the bounded-column triple follows the income row.
    EXPECT_EQ(m->getSColU(), 10);
    EXPECT_EQ(m->getSRowB(), 11);
    EXPECT_EQ(m->getSColB(), 12);
    EXPECT_EQ(m->getSRowS(), 13);
    EXPECT_EQ(m->getSColS(), 14);
    EXPECT_EQ(m->getSNumS(), 3);
    // The logit row and column are not in the file when the flag is 0, so they keep their unread
    // value -1.
    EXPECT_EQ(m->getLRowB(), -1);
    EXPECT_EQ(m->getLColB(), -1);
    EXPECT_EQ(m->getFNumS(), 2);
    EXPECT_EQ(m->getFNum2(), 15);
    EXPECT_EQ(m->getFColS(), 16);
    EXPECT_EQ(m->getFRowH(), 17);
    EXPECT_EQ(m->getFColH(), 18);
    // The food-items getters in their own order.
    const std::vector<int> items = {m->getINumF(), m->getINumS(), m->getIRowS(), m->getIColS(),
                                    m->getIRowP(), m->getIColP(), m->getIRowH(), m->getIColH()};
    // The H pair holds 19 and 20, the P pair 21 and 22 and the S pair 23 and 24, while the list
    // above asks for S first. Keep the expected numbers in the order of the getters.
    EXPECT_EQ(items, (std::vector<int>{2, 2, 23, 24, 21, 22, 19, 20}));
    EXPECT_EQ(m->getNumFoodBuyingActivities(), 3);
    // Row and column count from 0: this is the second value of the third row, 7 8 9.
    EXPECT_EQ(m->getPMatP().getValue(2, 1), 8);
    EXPECT_EQ(m->getNumNutrients(), 2);
}

// The counterpart of the test above. Flag 1 is followed by 0.5 30 31, then the income row 4, then
// directly 13 14 3. Reading the bounded-column triple here as well would take 13 14 3 for it and
// shift the rest of the block.
TEST_F(MarketTest, AdvancedConsumptionBlockWithLogit) {
    const auto m = readText(kSmallHead + kLogitBlock, advancedSwitches());
    EXPECT_EQ(m->getLogit(), 1);
    EXPECT_EQ(m->getMinExpenditurePerMJ(), 0.5);
    EXPECT_EQ(m->getLRowB(), 30);
    EXPECT_EQ(m->getLColB(), 31);
    EXPECT_EQ(m->getIncR(), 4);
    // With logit the bounded-column triple is not in the file.
    EXPECT_EQ(m->getSColU(), -1);
    EXPECT_EQ(m->getSRowB(), -1);
    EXPECT_EQ(m->getSColB(), -1);
    EXPECT_EQ(m->getSRowS(), 13);
    EXPECT_EQ(m->getSNumS(), 3);
    EXPECT_EQ(m->getFNum2(), 15);
    EXPECT_EQ(m->getNumFoodBuyingActivities(), 1);
    EXPECT_EQ(m->getNumNutrients(), 3);
}

// A skipped section must consume no values. The checks on the consumption numbers 0.5 1 2 at the
// end of the text prove this, since a value too many taken earlier would move them.
TEST_F(MarketTest, SectionsThatAreSkipped) {
    // An exogenous market without commodities reads no price block.
    auto m = readText("3 0\n0\n0\n0\n0\n0\n0.5 1 2\n", basicSwitches());
    EXPECT_EQ(m->getNumCommodities(), 0);
    EXPECT_EQ(m->getPricePaths().rows(), 0);
    EXPECT_EQ(m->getExtCons(), 0.5);

    // A price flag other than 0 and 1 reads neither price block.
    m = readText("2 2\n2\n0\n0\n0\n0\n0.5 1 2\n", basicSwitches());
    EXPECT_EQ(m->getEndogenousPrices(), 2);
    EXPECT_EQ(m->getPricePaths().rows(), 0);
    EXPECT_EQ(m->getMinCons(), 1);

    // A consumption switch other than 0 and 1 reads no consumption block;
    // what follows is ignored.
    m = readText(kSmallHead + "anything", MarketSettings{2, 0, 0, 1.0});
    // The defaults of a market whose consumption block was not read. The word "anything" would
    // fail a scan for a number, so passing also shows that reading ended before it.
    EXPECT_EQ(m->getExtCons(), 0.0);
    EXPECT_EQ(m->getLogit(), 0);

    // Zero payments with the basic model and no perennials or livestock
    // are accepted.
    m = readText("1 1\n0\n5\n0\n0\n0\n0\n0.5 1 2\n", basicSwitches());
    EXPECT_EQ(m->getNumberPayments(), 0);
}

// Input variables count from 0: the 3 is variable 0 and the "+" stands where variable 1 is
// expected. Both counts share one label, so only the index tells which of them failed.
TEST_F(MarketTest, TwoCountsUnderOneLabelAreCheckedEachOnItsOwn) {
    // The "+" fails the second count: the read stops there instead of going
    // on with the count at its default.
    EXPECT_EQ(testsupport::withoutReadFailedLine(
                  fatalMessageOf([&] { readText("3 + 0\n0\n0\n0\n0\n0.5 1 2\n", basicSwitches()); })),
              "\nError[0] when scanning input file\nCheck input variable[1]\nError when reading: NumRounds "
              "NumCommodities\n");
}

// Each text ends at the value that makes the read stop. Error[0] reports input that is not a
// number, Error[-1] the end of the file. In the first case two counts, the flag and three prices
// are variables 0 to 5, so the missing fourth price is variable 6.
TEST_F(MarketTest, FailuresStopTheReadWithTheirMessages) {
    struct Case {
        const char* name;
        std::string text;
        // The first three values are CONS_MDL, PERMC_MDL and LIVST_MDL, in the order in which the
        // messages name them. The same text can be valid under one set and fatal under another, as
        // with zero payments.
        MarketSettings switches;
        std::string message;
    };
    const std::string eof = "Because it reaches EOF.\n";
    const Case cases[] = {
        {"end of file in the price block", "2 2\n0\n1 2 3\n", basicSwitches(),
         "\nError[-1] when scanning input file\nCheck input variable[6]\nError when reading: sales prices "
         "(Market)\n" +
             eof},
        {"word instead of a count", "2 1\nx\n", basicSwitches(),
         "\nError[0] when scanning input file\nCheck input variable[2]\nError when reading: endogenousPrices\n"},
        {"payment type missing", "2 1\n0\n5 6\n0\n2\n1\n", basicSwitches(),
         "\nError[-1] when scanning input file\nCheck input variable[8]\nError when reading: typePayment 1\n" + eof},
        {"zero payments with livestock", "2 1\n0\n5 6\n0\n0\n", MarketSettings{0, 0, 1, 1.0},
         "Error: number of earnings set to zero in market input file\nWorks only with basic consumption and "
         "without permament crops and livestock\n@FILE@, line 5: numberPayments is 0 under CONS_MDL 0, PERMC_MDL 0 "
         "and LIVST_MDL 1\n"},
        {"zero payments with the advanced model", "2 1\n0\n5 6\n0\n0\n", advancedSwitches(),
         "Error: number of earnings set to zero in market input file\nWorks only with basic consumption and "
         "without permament crops and livestock\n@FILE@, line 5: numberPayments is 0 under CONS_MDL 1, PERMC_MDL 0 "
         "and LIVST_MDL 0\n"},
        {"zero future prices with perennial crops", kSmallHead, MarketSettings{0, 1, 0, 1.0},
         "Error: number of future prices set to zero in market input file\nWorks only without permament crops "
         "and livestock\n@FILE@, line @LINE@: the number of future prices is 0 under PERMC_MDL 1 and LIVST_MDL 0\n"},
        {"more price positions than commodities",
         kSmallHead + "0\n4\n10 11 12\n13 14 1\n1\n1 -1 0 0\n"
                      "1 15 16 17 18\n2\n1\n0.5\n"
                      "1 1 19 20 21 22 23 24\n1\n1 1\n1 1\n1\n2\n",
         advancedSwitches(),
         "Error: inconsistent market inputfile\nNumber of consumption goods 2\n@FILE@, line @LINE@: pNumG is 2; the "
         "market has 1 commodities\n"},
    };
    for (const Case& c : cases) {
        const std::string message = fatalMessageOf([&] { readText(c.text, c.switches); });
        // The place names the market file and the line of the count: the
        // last line of the text.
        std::string expected = c.message;
        // The directory is known only at run time, so the table holds placeholders. Messages
        // without one pass through unchanged.
        if (const auto at = expected.find("@FILE@"); at != std::string::npos)
            expected.replace(at, 6, temp.file("market.dat"));
        const auto lines = std::count(c.text.begin(), c.text.end(), '\n');
        if (const auto at = expected.find("@LINE@"); at != std::string::npos)
            expected.replace(at, 6, std::to_string(lines));
        EXPECT_EQ(testsupport::withoutReadFailedLine(message), expected) << c.name;
    }
    const std::string missing = temp.file("none.dat");
    // Built directly, because the path must name a file that this test never writes.
    markt m(0, basicSwitches(), settings(), calendar);
    EXPECT_EQ(fatalMessageOf([&] { m.readInputFromFile(missing); }),
              "Error when opening " + missing + "\nNo such file or directory\n");
}

// The counts announce 2000000000 x 1000 prices, while the file goes on with two. The read has to
// compare the announced size with what is left of the file before it reserves memory; otherwise a
// mistyped count would end in a failed allocation without a useful message.
TEST_F(MarketTest, CountsThatTheFileCannotHoldStopBeforeAllocating) {
    const std::string message = fatalMessageOf([&] { readText("2000000000 1000\n0\n1 2\n", basicSwitches()); });
    EXPECT_NE(message.find("more than the rest of"), std::string::npos) << message;
    EXPECT_NE(message.find("sales prices (Market)"), std::string::npos) << message;
}

TEST_F(MarketTest, EchoUnderTestFlagOneCarriesTheMarketIndex) {
    setTestFlag(1);
    // Only one capture of standard output can be active at a time, so it is ended below before the
    // files are checked.
    testing::internal::CaptureStdout();
    readMarket("exogenous.dat", basicSwitches(), 0);
    readMarket("endogenous.dat", advancedSwitches(), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Test1  --> :  Writing market to file: " + testFile("PriceData_M1.tst")), std::string::npos);

    const std::string exogenous = readFile(testFile("PriceData_M0.tst"));
    // rfind with start position 0 can match only at the beginning, so this checks how the echo
    // starts without searching the rest.
    EXPECT_EQ(exogenous.rfind("NumRounds[4] NumCommodities[6] EndogeneousPrices[0]\n\n\nPrice paths\n", 0), 0u);
    for (const char* part :
         {"\nNumber of payments\t6\nType of payments\n1\t2\t3\t0\t5\t3\t",
          "\n\nNumber of changing production costs\t4\n\nProductionCost[0]\t5\t0\t         0.0000\t         "
          "1.0000\t         1.5000\t         1.0000\t\n",
          "\n\nNumber of time preference penalties\t2\n\n2\t3\t4\t1.500000\n1\t0\t2\t0.000000\n",
          "\n\nFuture prices:\t1\n4\t        50.0000\t",
          "\n\nInput data for consumption module\n0.500000\n20.000000\n1.000000\n"})
        EXPECT_NE(exogenous.find(part), std::string::npos) << part;

    const std::string endogenous = readFile(testFile("PriceData_M1.tst"));
    // The savings numbers appear in the order of the getters from getSColU to getSNumS. The price
    // indices are read column by column: row 1 with activity 3, row 2 with activity 5, row 2 with
    // activity 3.
    for (const char* part :
         {"LpColumnFirstTradablePrice\t1\nLpColumnFirstFoodCategoryPrice\t8\nLpColumnFirstOwnConsumptionPrice\t9\n"
          "\n\nAlpha coefficients\n",
          "\nPrice groups, minimum prices and calibration factors\n0\t1.000000\t1.000000\n1\t0.900000\t1.000000\n",
          "\nPrice weights for 2 tradable prices\n", "\nReference price IDs\n         1.9000\t\n\n",
          "\nIncome transfer row:\n4\n\n\nSavings part:\n10\n11\n12\n13\n14\n3\n",
          "\n\nFood-nonfood part:\n2\n15\n16\n17\n18\n2.000000\n\n",
          "\n\nPrice indices:\n3\n\n1\t2\t2\t\n3\t5\t3\t\n\n", "Number of food nutrients\n2\n"})
        EXPECT_NE(endogenous.find(part), std::string::npos) << part;
}

// Three payments are announced and two are given, so the scan for typePayment 2, the third, fails.
// The echo is written before the run stops and shows the announced count 3 with the two types read
// so far, which helps to find the place in the file.
TEST_F(MarketTest, FailedScanUnderTestFlagOneEchoesThePartlyReadMarket) {
    setTestFlag(1);
    testing::internal::CaptureStdout();
    const std::string message = fatalMessageOf([&] { readText("2 1\n0\n5 6\n0\n3\n1 2\n", basicSwitches()); });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(message.find("typePayment 2"), std::string::npos) << message;
    EXPECT_NE(out.find(" Test1  --> :  Writing price data to file: "), std::string::npos);
    const std::string echo = readFile(testFile("PriceData_M0.tst"));
    EXPECT_NE(echo.find("\nNumber of payments\t3\nType of payments\n1\t2\t"), std::string::npos) << echo;
}

// Negative reservation and minimum prices are taken as read and said once
// each, naming the file, the commodity and the round.
TEST_F(MarketTest, NegativeReservationAndMinimumPricesAreWarnedOf) {
    std::string text = readFile(markettest::marketFile("endogenous.dat"));
    // The line breaks around each pattern tie it to a whole line. The first edit makes the round 1
    // reservation price of commodity 0 negative; the second changes its line of price group,
    // minimum price and calibration factor.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\n5 5 5\n", "\n5 -5 5\n"},
                                   std::pair<std::string, std::string>{"\n0 1 1\n", "\n0 -1 1\n"}}) {
        const auto at = text.find(from);
        // Must be an assertion that ends the test, because replace throws when it is given npos as
        // its position.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    std::unique_ptr<markt> m;
    const testsupport::Outcome o = testsupport::runCaptured([&] { m = readText(text, advancedSwitches()); });
    // A negative price is reported but does not end the read, unlike the failures tested above.
    EXPECT_FALSE(o.stopped) << o.output;
    EXPECT_NE(o.output.find("Warning: reservation price of commodity 0, round 1 in "), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("market.dat is -5, outside its meaningful range 0 or more"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("Warning: minimum price of commodity 0 in "), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("market.dat is -1, outside its meaningful range 0 or more"), std::string::npos) << o.output;
}
