// Farm exit of a farm household: plots given up for liquidity (free plots
// first, from the last soil type down, then the farmstead), bankruptcy, the
// relative factor payment and voluntary exit, the hand-back of every plot,
// and the distance of a plot to the farmstead.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "landscape/tevraPlotCell.h"
#include "markets/WaterRightRecords.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

// The sector's side of a plot given up: the landowner's price per soil type
// and the positions handed back in order.
class TestLinks : public SectorLinks {
public:
    // Price by soil type. A type without an entry is priced at 0, so a test lists just the soil
    // types that are to bring money.
    std::map<int, double> price;
    std::vector<std::pair<int, int>> toLandowner;
    std::vector<std::pair<int, int>> toAssociation;

    // The offsets make global coordinates differ from the plot's own: the farmstead at column 4,
    // row 5 is reported as 104 and 205, so a message shows which of the two it printed.
    int toGlobalColumn(int column) const override { return column + 100; }
    int toGlobalRow(int row) const override { return row + 200; }
    // The position is recorded before the price is looked up, so a plot that fetches nothing still
    // appears in the list. The count check keeps the map from gaining an entry for an unpriced
    // soil type.
    double priceOfPlotForLandowner(tevraPlotCell* plot, const PlotWaterRights&, agent*, double) override {
        toLandowner.emplace_back(plot->getCol(), plot->getRow());
        return price.count(plot->getSoilType()) ? price[plot->getSoilType()] : 0.0;
    }
    // A flat price that differs from every landowner price used here: three plots handed over this
    // way add up to 4.5.
    double priceOfPlotForOtherFarms(tevraPlotCell* plot, const PlotWaterRights&, double) override {
        toAssociation.emplace_back(plot->getCol(), plot->getRow());
        return 1.5;
    }
};

using Positions = std::vector<std::pair<int, int>>;

// Farms are locals of the test bodies, while the links and plot cells belong to the fixture. The
// household works on raw pointers to these cells, so they have to outlive it, which this split
// ensures.
class FarmExitTest : public FarmTest {
protected:
    void SetUp() override {
        FarmTest::SetUp();
        markets.push_back(std::make_unique<markt>(0, MarketSettings{0, 0, 0, 1.0}, settings(), globalTimeHandler));
        markets.back()->readInputFromFile(testsupport::dataPath("farm/incomeMarket.dat"));
        addFarmTemplate(0, "farm/incomeTemplate.dat", 1);
    }
    // A household (farmstead at column 4, row 5) whose plan changes none of
    // its stocks, with its farmstead (soil 0) and plots (column, row, soil).
    std::unique_ptr<agentF> farm(double liquidity, const std::vector<std::array<int, 3>>& plots) {
        auto f = household();
        // Every plot made here points to the fixture's links, so whatever the household gives up
        // ends in their position lists and is paid from their price map.
        PlotCellOptions options;
        options.links = &links;
        // The cell lies on the household's own farmstead position. Soil type and status are set
        // before insertPlot, so the household takes the plot over in its final state.
        cells.push_back(std::make_unique<tevraPlotCell>(4, 5, 0, 0, options));
        cells.back()->setSoilType(0);
        cells.back()->setStatusFarmstead();
        f->insertPlot(cells.back().get());
        for (const auto& p : plots) {
            cells.push_back(std::make_unique<tevraPlotCell>(p[0], p[1], 0, 0, options));
            cells.back()->setSoilType(p[2]);
            f->insertPlot(cells.back().get());
        }
        // The stocks are set after the plots are inserted, so each test starts from exactly this
        // liquidity and from an equity of 1000, whatever the steps before did to them.
        f->setLiquidMeans(liquidity);
        f->setEquityCapital(1000.0);
        return f;
    }
    TestLinks links;
    // Held by pointer because the vector grows while households already refer to earlier cells;
    // the cells themselves stay where they are.
    std::vector<std::unique_ptr<tevraPlotCell>> cells;
};

// The search for cash goes on until liquidity is no longer negative, and then stops: the farmstead
// is not touched and the farm continues.
TEST_F(FarmExitTest, NegativeLiquidityIsCoveredByTheFirstPlotThatBringsMoney) {
    links.price = {{0, 300.0}, {1, 0.0}};
    auto f = farm(-200.0, {{4, 6, 0}, {5, 5, 1}, {6, 5, 1}});
    f->makeIncomeStatement();
    // Soil type 1 first, the farther plot first; both fetch nothing and are
    // still given up; the free plot of soil type 0 brings 300.
    EXPECT_EQ(links.toLandowner, (Positions{{6, 5}, {5, 5}, {4, 6}}));
    // -200 + 0 + 0 + 300. The sale raises equity by the same 300, from 1000 to 1300.
    EXPECT_EQ(f->getLiquidMeans(), 100.0);
    EXPECT_EQ(f->getEquityCapital(), 1300.0);
    EXPECT_EQ(f->getNumberOfPlots(), 1);
    // The one plot left is the farmstead, which has soil type 0. The household's counters and its
    // parcel list must agree after the sales.
    EXPECT_EQ((std::vector<int>{f->getPlotsPerType(0), f->getPlotsPerType(1)}), (std::vector<int>{1, 0}));
    EXPECT_EQ(f->getParcelList().getNumberOfPlots(), 1);
    EXPECT_EQ(f->getExitDecision(), 0);
    EXPECT_EQ(f->getRelativeFactorPayments(), 0.0);  // nothing earned against positive opportunity costs
}

TEST_F(FarmExitTest, AFarmWithOnlyItsFarmsteadGivesItUpAndGoesBankrupt) {
    links.price = {{0, 300.0}};  // what the farmstead fetches is not used
    auto f = farm(-50.0, {});
    s().setTestFlag(TestFlag::RentalMarketOnScreen);
    s().setTestFlag(TestFlag::WriteInputsBack);
    const std::string out = testsupport::capturedStdout([&] { f->makeIncomeStatement(); });
    // The farmstead is handed to the landowner, but its 300 is not booked. With it, liquidity
    // would be 250 and the farm would not count as bankrupt.
    EXPECT_EQ(links.toLandowner, (Positions{{4, 5}}));
    EXPECT_EQ(f->getLiquidMeans(), -50.0);
    EXPECT_EQ(f->getNumberOfPlots(), 0);
    EXPECT_EQ(f->getExitDecision(), -1);
    // Each text is looked for by itself, so their order in the trace is not tested. One line
    // reports NumPlots[1] and the bankruptcy line NumPlots[0], because the farmstead is given up
    // within the same statement.
    for (const char* text :
         {"\nAgent[7] with 1 parcels\n... (before redeployment of assets)\n",
          "\nAttempting to sell free parcels of soil type[1]\nNumber parcels[1]: 0\n"
          "Number rented-in[1]: 0\nNumber blocked[1]: 0\nNo free own parcels\n",
          "Number parcels[0]: 1\nNumber rented-in[0]: 0\nNumber blocked[0]: 0\nNo free parcel left\n",
          "\nAttempting to sell blocked parcels of soil type[0]\n", "No blocked parcel left\n",
          "Agent[7] sells farmstead\n", "\nAgent[7] with 0 parcels\n... (after redeployment of assets)\n",
          "\nAgent[7] went bankrupt\nLiquidity[-50.000000] NumPlots[0]\n",
          "\nAgent[7] with zero or negative liquidity[-50.000000] NumPlots[1] relPaym(before)[0.000000]\n"})
        EXPECT_NE(out.find(text), std::string::npos) << text;
}

TEST_F(FarmExitTest, WithoutPlotsOrWithoutSalesForCashTheFarmGoesBankruptAtOnce) {
    // No plots at all: there is nothing to sell, so negative liquidity leads straight to exit
    // decision -1.
    auto none = household();
    none->setLiquidMeans(-5.0);
    none->makeIncomeStatement();
    EXPECT_EQ(none->getExitDecision(), -1);

    // With sales for cash switched off, the prices of 300 below must have no effect, although one
    // sale would cover the missing 5. The switch is set back to 1 before the checks.
    landMarketParameters.LMSELLFORCASH = 0;
    links.price = {{0, 300.0}, {1, 300.0}};
    auto f = farm(-5.0, {{5, 5, 1}});
    f->makeIncomeStatement();
    landMarketParameters.LMSELLFORCASH = 1;
    EXPECT_EQ(f->getExitDecision(), -1);
    EXPECT_EQ(f->getLiquidMeans(), -5.0);  // abandoned plots bring no liquidity
    // Abandoning starts with the farmstead, whereas selling for liquidity leaves it to the end.
    // The order of this list therefore shows which of the two paths was taken.
    EXPECT_EQ(links.toLandowner, (Positions{{4, 5}, {5, 5}}));
    EXPECT_EQ(f->getNumberOfPlots(), 0);
    EXPECT_EQ(f->getParcelList().getNumberOfPlots(), 0);
}

TEST_F(FarmExitTest, InParcelGroupModeASaleThatBringsNothingEndsTheLoop) {
    // Land-market mode 4 sells parcel groups instead of plots; a household
    // without groups receives nothing and goes on to bankruptcy instead of
    // asking again and again. Its release of parcel groups finds no group to
    // give away, so the plot outside every group stays and stops the run.
    s().setLandmMdl(4);
    associations[0][0] = std::make_unique<TestAssociation>();  // as a run of mode 4 makes it
    // Both soil types have a price, so unchanged liquidity at the end shows that no single plot
    // was sold in this mode.
    links.price = {{0, 300.0}, {1, 300.0}};
    auto f = farm(-5.0, {{5, 5, 1}});
    s().setTestFlag(TestFlag::RentalMarketOnScreen);
    // The capture of the output encloses the capture of the fatal message, so the trace written
    // before the stop is kept as well.
    std::string message;
    const std::string out =
        testsupport::capturedStdout([&] { message = fatalMessageOf([&] { f->makeIncomeStatement(); }); });
    s().setLandmMdl(0);
    // Equal first and last positions mean that the text occurs at most once; they are also equal
    // when it is missing, which the next check rules out.
    EXPECT_EQ(out.find("Agent[7] tries to sell parcels to obtain liquidity (5.00) \n"),
              out.rfind("Agent[7] tries to sell parcels to obtain liquidity (5.00) \n"));  // asked once
    EXPECT_NE(out.find("Agent[7] tries to sell parcels to obtain liquidity (5.00) \n"), std::string::npos);
    EXPECT_NE(message.find("failed to abandon all parcels"), std::string::npos);
    EXPECT_EQ(f->getLiquidMeans(), -5.0);
}

// Exit decisions -2 and -11 are set beforehand and must both survive the statement, even though
// liquidity is still negative at the end and would otherwise give -1.
TEST_F(FarmExitTest, AFarmThatChoseToExitGivesUpEverythingAndOneThatLostItsFarmsteadIsNeverBankrupt) {
    links.price = {{1, 40.0}};
    auto leaving = farm(-100.0, {{5, 5, 1}});
    leaving->setExitDecision(-2);
    leaving->makeIncomeStatement();
    EXPECT_EQ(leaving->getExitDecision(), -2);
    EXPECT_EQ(leaving->getLiquidMeans(), -100.0);  // not searched for liquidity
    EXPECT_EQ(leaving->getNumberOfPlots(), 0);

    // Drops the positions of the first farm, so the list checked below belongs to the second one
    // alone.
    links.toLandowner.clear();
    auto lost = farm(-100.0, {{5, 5, 1}, {6, 5, 1}});
    lost->setExitDecision(-11);
    // A value the calculation would not give for a household without earnings, so finding it
    // unchanged shows that the payment was not computed anew.
    lost->setRelativeFactorPayments(0.25);
    lost->makeIncomeStatement();
    // -100 + 40 + 40 + 0: soil type 0 has no price here, so the farmstead adds nothing.
    EXPECT_EQ(lost->getLiquidMeans(), -20.0);  // two sales of 40, then the farmstead for nothing
    EXPECT_EQ(links.toLandowner, (Positions{{6, 5}, {5, 5}, {4, 5}}));
    EXPECT_EQ(lost->getExitDecision(), -11);
    EXPECT_EQ(lost->getRelativeFactorPayments(), 0.25);
}

TEST_F(FarmExitTest, RelativeFactorPaymentAgainstTheMigrationPull) {
    auto f = household();
    f->setEquityCapital(1000.0);
    f->setNumberOfFamilyMembers(3);
    // Opportunity costs (1000 + 500) x 0.04 + 12.5 + 2 x 20 = 112.5; no
    // factor payment base, no depreciation.
    EXPECT_EQ(f->computeRelativeFactorPayment(500.0), 0);
    // The capital term is 1500 x 0.04 = 60 and the wage terms are 12.5 + 40, which gives 112.5.
    // The numerator is 0, so a pull of 0.1 is enough to exceed the payment and turn the result to
    // 1.
    EXPECT_DOUBLE_EQ(f->getRelativeFactorPayments(), 0.0 / 112.5);
    migrationPull = 0.1;
    EXPECT_EQ(f->computeRelativeFactorPayment(500.0), 1);
    // Zero opportunity costs: -1, which any positive pull exceeds.
    f->setEquityCapital(0.0);
    // Every term of the opportunity costs has to vanish: equity and the argument are 0, and a
    // single family member together with a wage of 0 removes the rest.
    f->setNumberOfFamilyMembers(1);
    oppWage = 0.0;
    s().setTestFlag(TestFlag::WriteInputsBack);
    // The result is checked inside the capture, so one call yields both the return value and the
    // message.
    EXPECT_EQ(testsupport::capturedStdout([&] { EXPECT_EQ(f->computeRelativeFactorPayment(0.0), 1); }),
              "\nAgent[7]: zero opportunity costs\nrel. factor payment will be set to -1.000000\n");
    // A pull of 0 also lies above -1, yet the result is 0: without a positive pull the household
    // does not leave.
    migrationPull = 0.0;
    EXPECT_EQ(f->computeRelativeFactorPayment(0.0), 0);
}

// Liquidity is positive here, so neither a search for cash nor bankruptcy is involved. The factor
// payment of a plan that earns nothing lies below the pull of 0.5, and the plots go in the order
// of abandoning, farmstead first.
TEST_F(FarmExitTest, APullAboveTheFactorPaymentMakesTheFarmLeaveWithAllItsPlots) {
    migrationPull = 0.5;
    auto f = farm(10.0, {{5, 5, 1}});
    f->makeIncomeStatement();
    EXPECT_EQ(f->getExitDecision(), -2);
    EXPECT_EQ(f->getNumberOfPlots(), 0);
    EXPECT_EQ(links.toLandowner, (Positions{{4, 5}, {5, 5}}));
}

TEST_F(FarmExitTest, WithoutRentalActivityAPlotIsWorthItsCapitalisedRent) {
    links.price = {{1, 1.0}};
    association().rents = {{1, 8.0}};
    auto f = farm(-10.0, {{5, 5, 1}});
    // The landowner's price of 1 does not appear in the result: the rent of 8 times the plot size
    // is divided by the deposit rate. At a rate of 0.04, for example, that is 200 per unit of plot
    // size.
    EXPECT_DOUBLE_EQ(f->redeployAllAssets(nullptr), getPlotSize() * 8.0 / rateSD);

    auto g = farm(-10.0, {{6, 5, 1}});
    // A rate of 0 has no capitalised value, so the run must stop with a message instead of
    // dividing by it.
    rateSD = 0.0;
    EXPECT_EQ(fatalMessageOf([&] { g->redeployAllAssets(nullptr); }),
              "Error: Agent[7] retrieves interest rate of 0.000000\nDivision by zero\nthe deposit rate rateSD of its "
              "segment[0][0] is 0: a value is capitalised at it\n");
}

TEST_F(FarmExitTest, GivingUpTheFarmsteadWithOtherOwnPlotsLeftStopsUnderTheTrace) {
    auto f = farm(-10.0, {});
    // Made without links and put straight into the parcel list. The household's own counters do
    // not know it, so it is not offered for sale before the farmstead's turn, when the check finds
    // two own plots instead of one.
    cells.push_back(std::make_unique<tevraPlotCell>(3, 3, 0, 0));
    cells.back()->setSoilType(1);
    cells.back()->setStatusPermanentCrop();
    f->getParcelList().addOwnedPlot(cells.back().get());  // listed, but not counted by the household
    s().setTestFlag(TestFlag::RentalMarketOnScreen);
    // The message gives the farmstead in global coordinates: 4 + 100 and 5 + 200.
    testsupport::capturedStdout([&] {
        EXPECT_EQ(fatalMessageOf([&] { f->redeployAllAssets(nullptr); }),
                  "Error: Agent[7] sells wrong plot\nActual number of own plots: 2\nFstd_x: 104\nFstd_y: 205\n");
    });
}

TEST_F(FarmExitTest, AbandoningAllPlotsHandsThemBackOrStopsOnInconsistentCounts) {
    auto f = farm(0.0, {{5, 5, 1}, {4, 6, 0}});
    s().setLandmMdl(1);  // plots go to the association's other-farms agent
    // The farmstead and two plots at 1.5 each. The landowner is not asked in this mode.
    EXPECT_EQ(f->abandonAllAssets(nullptr), 4.5);
    EXPECT_EQ(links.toAssociation.size(), 3u);
    EXPECT_EQ(f->getNumberOfPlots(), 0);
    EXPECT_EQ((std::vector<int>{f->getPlotsPerType(0), f->getPlotsPerType(1)}), (std::vector<int>{0, 0}));

    s().setLandmMdl(0);
    auto g = farm(0.0, {{5, 5, 1}});
    // The counter now says 3 while the list holds 2. Handing back the whole list leaves the
    // counter above 0, which stops the run.
    g->setNumberOfPlots(3);
    std::string message;
    const std::string out =
        testsupport::capturedStdout([&] { message = fatalMessageOf([&] { g->abandonAllAssets(nullptr); }); });
    EXPECT_EQ(message, "Error agent[7]: cannot abandon all parcels\n");
    EXPECT_NE(out.find("\nAgent[7] with 3 parcels has 2 parcels in list\n"), std::string::npos);

    // A negative price reports a failed transfer and is fatal, unlike a price of 0, which is an
    // accepted sale that brings nothing.
    struct FailingLinks : TestLinks {
        double priceOfPlotForLandowner(tevraPlotCell*, const PlotWaterRights&, agent*, double) override { return -1.0; }
    } failing;
    // Built by hand because farm() would connect the farmstead to the fixture's links instead of
    // the failing ones.
    auto h = household();
    tevraPlotCell::Options options;
    options.links = &failing;
    cells.push_back(std::make_unique<tevraPlotCell>(4, 5, 0, 0, options));
    cells.back()->setSoilType(0);
    cells.back()->setStatusFarmstead();
    h->insertPlot(cells.back().get());
    EXPECT_EQ(fatalMessageOf([&] { h->abandonAllAssets(nullptr); }),
              "Error in <redeployAllAssets>\nAgent failed to transfer plot\n");
}

TEST_F(FarmExitTest, DistanceToTheFarmsteadAndItsCost) {
    auto f = household();  // farmstead at column 4, row 5
    // Three columns and four rows apart: the root of 9 + 16 is 5.
    EXPECT_DOUBLE_EQ(f->getDistanceToFarmstead(7, 9), 5.0);
    EXPECT_DOUBLE_EQ(f->getDistanceToFarmstead(-7, -9), 5.0);  // coordinates compared by magnitude
    EXPECT_DOUBLE_EQ(f->getDistanceCostOfPlot(7, 9), 5.0 * getPlotSize() * getDistCosts());
    // Inflow 0 is left as constructed, which is why -1 is expected in its place below.
    w_rechte rights(2);
    rights.zuf[1] = 4;
    rights.watershares[1] = 0.25;
    // The row comes first, then the column, unlike the column-first order of the distance calls
    // above.
    f->addWaterRightLinkedToPlot(2, 3, rights);
    rights.watershares[1] = 0.5;  // the household keeps its own copy
    ASSERT_EQ(f->getWaterRightsOfPlots().size(), 1u);
    const waterLinkedToPlots& linked = f->getWaterRightsOfPlots()[0];
    EXPECT_EQ((std::vector<int>{linked.row, linked.column}), (std::vector<int>{2, 3}));
    EXPECT_EQ(linked.waterRights.zuf, (std::vector<int>{-1, 4}));
    EXPECT_EQ(linked.waterRights.watershares, (std::vector<double>{-1.0, 0.25}));
}

TEST_F(FarmExitTest, ABlockedPlotTakesItsPermanentCropsAlong) {
    TestPerennials& crops = usePerennials();
    crops.crops = {{50, {0}, {0}, {0}, {}}};
    catalogue = {makeObject(50, 20, 6, -1, 1)};
    const double plot = getPlotSize();
    struct Case {
        double area;
        double left;
    };
    // The remainder beyond whole plots goes; with none (below 0.1), one plot's area.
    const Case cases[] = {{plot + 0.3, plot}, {2 * plot, plot}, {2 * plot + 0.05, plot + 0.05}};
    // Example with a plot size of 1: of 1.3 units the 0.3 beyond a whole plot goes and 1 stays; of
    // 2.05 units the remainder 0.05 is below 0.1, so a full 1 goes and 1.05 stays.
    for (const Case& c : cases) {
        links.toLandowner.clear();
        links.price = {{1, 250.0}};
        auto f = farm(-100.0, {});
        cells.push_back(std::make_unique<tevraPlotCell>(5, 5, 0, 0, [&] {
            PlotCellOptions o;
            o.links = &links;
            return o;
        }()));
        cells.back()->setSoilType(1);
        // This status makes the plot blocked: the sale passes it over among the free plots and
        // takes it in the later round for blocked ones, still before the farmstead.
        cells.back()->setStatusPermanentCrop();
        f->insertPlot(cells.back().get());
        f->addAssetToInventory(" ", 50, 3, -1, -1, 0.0, c.area, 1.0, 0.0, 0.0, 0, -1);
        s().setTestFlag(TestFlag::RentalMarketOnScreen);
        const std::string out = testsupport::capturedStdout([&] { EXPECT_EQ(f->redeployAllAssets(nullptr), 250.0); });
        // The trace is switched on again in each round after the farm is built, so it covers just
        // the sale.
        s().unsetTestFlag(TestFlag::RentalMarketOnScreen);
        EXPECT_EQ(links.toLandowner, (Positions{{5, 5}}));
        EXPECT_NEAR(f->getAssetUnitsOfClass(1, 1), c.left, 1e-9) << c.area;
        EXPECT_EQ(f->getNumberOfPlots(), 1);
        EXPECT_NE(out.find("\nAttempting to sell blocked parcels of soil type[1]\nNumber parcels[1]: 1\n"
                           "Number rented-in[1]: 0\nNumber blocked[1]: 1\nReceived 250.000000 when selling blocked "
                           "parcel[1]\n"),
                  std::string::npos)
            << out;
    }
}

TEST_F(FarmExitTest, TracesOfSalesFactorPaymentsAndAbandonedPlots) {
    links.price = {{1, 60.0}};
    auto f = farm(-10.0, {{5, 5, 1}});
    s().setTestFlag(TestFlag::RentalMarketOnScreen);
    s().setTestFlag(TestFlag::WriteInputsBack);
    const std::string out = testsupport::capturedStdout([&] { f->makeIncomeStatement(); });
    // -10 + 60: one sale is enough, so the farmstead remains for the abandoning below, which
    // starts from one parcel.
    EXPECT_EQ(f->getLiquidMeans(), 50.0);
    for (const char* text :
         {"Received 60.000000 when selling free parcel[1]\n", "\nAgent[7]: rel. factor payment 0.000000\n"})
        EXPECT_NE(out.find(text), std::string::npos) << text;

    const std::string abandoned = testsupport::capturedStdout([&] { f->abandonAllAssets(nullptr); });
    EXPECT_NE(abandoned.find("\nAgent[7] with 1 parcels\n... (before abandoning all assets)\n"), std::string::npos);
    EXPECT_NE(abandoned.find("\nAgent[7] with 0 parcels\n... (having sold one plot)\n"), std::string::npos);
}

TEST_F(FarmExitTest, PlotsGivenUpWithIrrigationTakeTheirShareOfTheWaterRights) {
    links.price = {{0, 300.0}, {1, 0.0}};
    // Four plots in all with the farmstead, so the share per plot is 0.8 / 4 = 0.2 of inflow 0 and
    // 0.4 / 4 = 0.1 of inflow 1.
    auto f = farm(-200.0, {{4, 6, 0}, {5, 5, 1}, {6, 5, 1}});
    f->addWaterRight(0, 0.8);
    f->addWaterRight(1, 0.4);
    s().setNumInflows(2);
    s().setWithIrrigation(1);
    f->makeIncomeStatement();
    s().setWithIrrigation(0);
    // Each of the three plots given up carries a fourth of the rights held
    // when the statement began.
    EXPECT_EQ(f->getNumberOfPlots(), 1);
    const MatrixDouble& rights = f->getWaterRights();
    ASSERT_EQ(rights.rows(), 2);
    // Column 1 holds the amount, column 0 the inflow, as the printout below shows. Taking a fourth
    // of what was left each time would end at 0.3375 instead of 0.2.
    EXPECT_NEAR(rights.getValue(0, 1), 0.8 - 3 * 0.2, 1e-12);
    EXPECT_NEAR(rights.getValue(1, 1), 0.4 - 3 * 0.1, 1e-12);

    const std::string expected =
        "------------------\nWATER RIGHTS Section[0][0] Agent[3]:\n 0.00\t0.20\t\n1.00\t0.10\t\n";
    // The comparison covers the beginning of the printout, as long as the expected text; what
    // follows is left open.
    EXPECT_EQ(testsupport::capturedStdout([&] { f->printWaterRights(); }).substr(0, expected.size()), expected);
}

}  // namespace
}  // namespace farmtest
