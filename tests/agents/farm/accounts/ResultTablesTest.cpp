// Result rows of a farm household: the performance, decision-variable and
// objective rows (p, u), the right-hand side, row activity and shadow price
// rows (k), with and without header lines; the expectation and water tables,
// the yields by soil, the agents' water row, the plot rows, the household
// members, the solution dump and the value of an owned object.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "base/FileHandle.h"
#include "base/SettingsHandler.h"
#include "landscape/tevraPlotCell.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

// Checks the text a farm household prints, row by row, against text the tests put together
// themselves. The fixture first supplies an object catalogue, a market and a farm template; a test
// then makes a household, sets some values on it and lets it write to a scratch file whose content
// comes back as a string. The expected rows are built from an identity block plus formatted
// numbers. Switches in the settings decide which columns and header lines appear, so a test must
// set them before the write they are meant for.
class ResultTablesTest : public FarmTest {
protected:
    void SetUp() override {
        FarmTest::SetUp();
        // The last argument, 4, is the capacity row that the shadow value test fills for object 3.
        catalogue = {makeObject(3, 10, 2, 4)};
        // The market has to be in the list before the next line, which reads the input through
        // markets.back().
        markets.push_back(std::make_unique<markt>(0, MarketSettings{0, 0, 0, 1.0}, settings(), globalTimeHandler));
        markets.back()->readInputFromFile(testsupport::dataPath("farm/incomeMarket.dat"));
        // The tests rely on the sizes and prices these inputs give: eight columns, five rows and
        // two actual prices, 100 and 50.
        addFarmTemplate(0, "farm/incomeTemplate.dat", 1);
    }
    // Writes with `body` into a scratch file and returns what it holds.
    template <typename F>
    std::string written(F&& body) {
        // The counter gives each call its own file. This matters when calls are nested: the outer
        // one has table1.out open while the inner one writes table2.out.
        const std::string name = (dir / ("table" + std::to_string(++tables) + ".out")).string();
        {
            // The inner scope ends the handle before readFile runs; text still waiting in the
            // stream's buffer would otherwise be missing from the result.
            FileHandle file(std::fopen(name.c_str(), "w"));
            body(file.get());
        }
        return readFile(name);
    }
    // Thirteen identity columns, each led by a tab, so a row code or label can stand directly in
    // front. The 7 is the farmstead id and 4, 5 its coordinates; the colour is asked from the
    // household instead of being fixed here.
    std::string blockA(const agentF& f, int plots = 0) const {
        return formatText("\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d", 3, 0, 0, 7,
                          0, 0, 0, 0, -1, f.getColorInMaps(), 4, 5, plots);
    }
    // Googletest builds a new fixture for each test, so the numbering starts again at 1 every
    // time.
    int tables = 0;
    // Each number gets a leading tab, width 10 and four decimals: 2.25 becomes a tab, four spaces
    // and 2.2500. An empty list gives an empty string.
    static std::string reals(const std::vector<double>& v) {
        std::string s;
        for (double x : v) s += formatText("\t%10.4f", x);
        return s;
    }
};

TEST_F(ResultTablesTest, PerformanceRowOfTheBasicConsumptionModel) {
    auto f = household();
    f->setEquityCapital(5000.5);
    f->setLiquidMeans(1000.25);
    f->setDebtCapital(800.0);
    f->setDistanceCosts(3.0);
    f->setExitDecision(-2);
    f->milpLink().setLastLpSolved(2);
    // Transport costs of plots taken over: no statement has charged them
    // yet, so the transport costs of the row are 0.
    f->setAdditionalTransportCosts(7.0);
    // The 7.0 shows up in the twelfth number, the additional transport costs, while the separate
    // transport cost column after the two integers stays 0. The 1000 and -1 are the remaining
    // lifetime and the age of the head for a household without members.
    const std::string row = "01" + blockA(*f) + reals({0, 0, 0, 0, 5000.5, 0, 0, 0, 0, 0, 3.0, 7.0, 0, 1000.25}) +
                            formatText("\t%10d\t%10d", -2, 2) + reals({0.0, 0.0, 0, 0, 0, 0, 800.0}) +
                            formatText("\t%d\t%d", 1000, -1) + reals({0, 0, 0}) + "\n";
    std::string u;
    // The panel writer needs both streams open at once, hence the nesting. The inner call returns
    // the decision and objective rows into u; the outer one returns the performance row.
    EXPECT_EQ(written([&](std::FILE* p) { u = written([&](std::FILE* uf) { f->writeAgentPanelRow(p, uf); }); }), row);
    EXPECT_EQ(u, "02" + blockA(*f) + reals(std::vector<double>(8, 0.0)) + "\n03" + blockA(*f) +
                     reals(std::vector<double>(8, 0.0)) + "\n");
}

TEST_F(ResultTablesTest, HeaderLinesNameEveryColumnOfTheConsumptionModelPanel) {
    s().setTestFlag(TestFlag::OutputHeaderLines);
    auto f = household();  // no members: all four member counts 0
    for (int c = 0; c < 8; ++c) f->milpLink().umf().at(c) = c + 0.5;
    const std::string h1 =
        "DataType\tAgentID\tCatchmentID\tSectorID\tFarmsteadID\tPopulationID\tClusterID\tNetworkID\tSegmentID\t"
        "TypeOfExpectations\tColorInMaps\tX-coordinate\tY-coordinate\tNumberOfPlots";
    // The consumption model is switched on for this one write only. It must be off again before
    // the later write, which expects the header of the basic model.
    s().setConsMdl(1);
    std::string u;
    const std::string p =
        written([&](std::FILE* pf) { u = written([&](std::FILE* uf) { f->writeAgentPanelRow(pf, uf); }); });
    s().setConsMdl(0);
    EXPECT_EQ(
        p, h1 +
               "\tHouseholdIncome\tNetCashEarningsFromMILP\tNetInKindEarningsFromMILP\tAppreciationOfDurableAssets\t"
               "DepreciationOfDurableAssets\tSavings\tExtraConsumption\tTotalConsumption\tValueAdded\tEquityCapital\t"
               "PaymentToLand\tRelativeRactorPayment\tOnFarmLabor\tOnFarmCapital\tInterestsPaid\tDistanceCosts\t"
               "AdditionalTransportCosts\tNumberOfMaleAdults\tNumberOfFemaleAdults\tNumberOfMaleChildren\t"
               "NumberOfFemaleChildren\tWithdrawalsForConsumption\tLiquidMeans\tMigrationDecision\t"
               "LastLpSolved(inv=1,prd=2,con=3)\tDebtCapital\nPerformance" +
               blockA(*f) + reals(std::vector<double>(17, 0.0)) + "\t0\t0\t0\t0" + reals({0, 0}) + "\t0\t0" +
               reals({0}) + "\n");
    // With header lines on, the numeric codes 02 and 03 give way to labels, and each of the two
    // rows gets a header of its own.
    EXPECT_EQ(u, h1 + "\tSolutionVector...\nDecisionVariables" + blockA(*f) +
                     reals({0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5}) + "\n" + h1 +
                     "\tObjectiveFunction\nObjectiveFunction" + blockA(*f) + reals(std::vector<double>(8, 0.0)) + "\n");

    // Same household, basic model: just the first line is compared, since the values of this row
    // have their own test.
    const std::string p0 =
        written([&](std::FILE* pf) { written([&](std::FILE* uf) { f->writeAgentPanelRow(pf, uf); }); });
    EXPECT_EQ(p0.substr(0, p0.find('\n')),
              h1 + "\tTotalGrossMargin\tCashflow\tIncome\tValueAdded\tEquityCapital\tPaymentToLand\t"
                   "RelativeFactorPayments\tOnFarmLabor\tOnFarmCapital\tInterestsPaid\tDistanceCosts\t"
                   "AdditionalTransportCosts\tWithdrawalsForConsumption\tLiquidMeans\tMigrationDecision\t"
                   "LastLpSolved(inv=1,prd=2,con=3)\tFixCosts\tTranspCosts\tDeposits\tDepreciation\t"
                   "LiqMeansUsedForInvestment\tPrincipalPaid\tDebtCapital\tExpectedRemainingLifetime\tAgeHHead\t"
                   "RentalPayments\tGrossInvestments\tAssetSales");
}

TEST_F(ResultTablesTest, RightHandSidesRowActivitiesAndShadowPrices) {
    auto f = household();
    for (int r = 0; r < 5; ++r) {
        f->setRHS(r, 10.0 * r);
        f->milpLink().varsLHS().at(r) = r + 0.25;
        // Negating the integer r keeps row 0 at plain 0; negating a double zero would print as
        // -0.0000 and miss the expected text.
        f->milpLink().shadowPrice().at(r) = -r;
    }
    const std::string rows = "04" + blockA(*f) + reals({0, 10, 20, 30, 40}) + "\n05" + blockA(*f) +
                             reals({0.25, 1.25, 2.25, 3.25, 4.25}) + "\n06" + blockA(*f) + reals({0, -1, -2, -3, -4}) +
                             "\n";
    EXPECT_EQ(written([&](std::FILE* k) { f->writeRHSLHSShadowPrices(k); }), rows);
    s().setTestFlag(TestFlag::OutputHeaderLines);
    const std::string labelled = written([&](std::FILE* k) { f->writeRHSLHSShadowPrices(k); });
    // The 6 extra characters are the line break, the label RHS, its tab and the first padding
    // blank of the agent id, which proves that the label replaces the code 04.
    EXPECT_EQ(labelled.substr(0, labelled.find('\n') + 6),
              "DataType\tagentID\tcatchmentID\tsectorID\tfarmsteadID\tpopulationID\tclusterID\tnetworkID\tsegmentID\t"
              "typeOfExpectations\tcolorInMaps\tx-coordinate\ty-coordinate\tnumberOfPlots\t    0\t    1\t    2\t    3\t"
              "    4\nRHS\t ");
}

TEST_F(ResultTablesTest, ExpectedAndActualPricesAndMonthlyWater) {
    auto f = household();
    // Both expected prices differ from the market's 100 and 50, so mixing up rows 01 and 02 would
    // fail the comparison.
    f->setExpectedPrice(0, 95.0);
    f->setExpectedPrice(1, 45.0);
    EXPECT_EQ(written([&](std::FILE* file) { f->writeExpectedPrices(file); }),
              "01" + blockA(*f) + reals({95, 45}) + "\n02" + blockA(*f) + reals({100, 50}) + "\n");
    s().setTestFlag(TestFlag::OutputHeaderLines);
    const std::string water = written([&](std::FILE* file) { f->writeWaterData(file); });
    const std::string h3 =
        "DataType\tagentID\tcatchmID\tsectorID\tfarmsteadID\tpopulationID\tclusterID\tnetworkID\tsegmentID\t"
        "expectations\tcolor\tfarmstead.x\tfarmstead.y\tnumberPlots";
    std::string expected = h3 + "\n";
    for (const char* label : {"exp_N_i", "N_i", "exp_Ext_i", "Ext_i", "Demand_i", "D_sat_i", "S_i", "L_i"})
        expected += label + blockA(*f) + "\n";  // the calendar has no irrigation months
    EXPECT_EQ(water, expected);
}

TEST_F(ResultTablesTest, YieldsBySoilAndCropWaterDataFollowTheCropModel) {
    auto f = household();
    // Without the crop model the yield table stays empty, whereas the crop water table leaves a
    // one-line notice.
    EXPECT_EQ(written([&](std::FILE* file) { f->writeYieldsBySoil(file); }), "");
    EXPECT_EQ(written([&](std::FILE* file) { f->writeCropWaterData(file); }), "cropWat switch not set\n");

    cropHandler.setCropSoil(std::make_unique<CropSoil>(settings(), 2));
    s().setCropgMdl(1);
    // A second household is made once the crop soil and the switch are in place; f was made
    // without them.
    auto g = household();
    g->setExpectedYield(1, 2, std::make_pair(6.5, 2.25));
    g->setActualYield(0, 0, {5.0, 1.0});
    const std::string table = written([&](std::FILE* file) { g->writeYieldsBySoil(file); });
    // Unlike blockA this has no coordinates or plot count, and it ends with the soil index.
    const auto blockB = [&](int s) {
        return formatText("\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d", 3, 0, 0, 7, 0, 0, 0, 0,
                          -1, 0, s);
    };
    std::string expected;
    for (const char* code : {"021", "022", "041", "042"})
        for (int s = 0; s < 3; ++s) {
            const std::string c = code;
            // A yield nobody set prints as -1. Crop 1 on soil 2 was given the pair 6.5 and 2.25,
            // so row 021 for soil 2 reads -1, 6.5 and row 022 reads -1, 2.25.
            double first = -1.0;
            double second = -1.0;
            if (c == "021" && s == 2) second = 6.5;
            if (c == "022" && s == 2) second = 2.25;
            if (c == "041" && s == 0) first = 5.0;
            if (c == "042" && s == 0) first = 1.0;
            expected += c + blockB(s) + reals({first, second}) + "\n";
        }
    EXPECT_EQ(table, expected);
}

TEST_F(ResultTablesTest, AgentsWaterRowPlotRowsMembersAndTheSolutionDump) {
    tevraPlotCell cell(6, 5, 0, 0);  // outlives the household that lists it
    auto f = household();
    EXPECT_EQ(
        fatalMessageOf([&] { f->writeAgtWaterData(0, nullptr); }),
        "Error: 'writeAgtWaterData' without stream for writing\nCall program with flag -T2 so that stream will be "
        "openend\n");
    // The tabs follow the numbers here instead of leading them, so blockA cannot be reused.
    const std::string identity = formatText("%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t", 3, 0,
                                            0, 7, 0, 0, 0, 0, -1, f->getColorInMaps(), 0);
    // The 2 passed as first argument comes back in the third column.
    EXPECT_EQ(written([&](std::FILE* file) { f->writeAgtWaterData(2, file); }),
              formatText("%10d\t%10d\t%10d\t", 21, 0, 2) + identity +
                  "0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t-9999.990000\t0.000000\t1.000000\t\n");

    cell.setSoilType(1);
    f->insertPlot(&cell);
    EXPECT_EQ(
        written([&](std::FILE* file) { f->printPlotsToFile(file); }),
        formatText("%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%"
                   "10d\t%f\n",
                   3, 0, 0, 7, 0, 0, 0, 0, -1, f->getColorInMaps(), 1, 0, 6, 5, 1, cell.getNRU(), 0, 2.0));

    f->addHouseholdMember(40, 1, 1, 0);
    s().setTestFlag(TestFlag::OutputHeaderLines);
    s().setDemographyMdl(1);
    const std::string members = written([&](std::FILE* file) { f->writeHouseholdMembers(file); });
    // The + 1 keeps the line break, so the check also covers where the header ends.
    EXPECT_EQ(members.substr(0, members.find('\n') + 1), "fstID\tpID\tage\tsex\thead\tcarr\tpartner\n");

    // 0.125 is a power of two and therefore exact in binary; its 17 printed decimals carry no
    // rounding digits.
    for (int c = 0; c < 8; ++c) f->milpLink().umf().at(c) = c == 3 ? 0.125 : 0.0;
    const std::string dump = (dir / "solution.txt").string();
    f->writeTargetValueAndSolution(dump);
    std::string expected = "Target value: \t0.000000\n";
    for (int c = 0; c < 8; ++c) expected += formatText("%30.17E\n", c == 3 ? 0.125 : 0.0);
    EXPECT_EQ(readFile(dump), expected);
    // The directory "missing" is not created, so opening the file fails and the message ends with
    // the system's own error text.
    const std::string bad = (dir / "missing" / "solution.txt").string();
    EXPECT_EQ(fatalMessageOf([&] { f->writeTargetValueAndSolution(bad); }),
              "Error when writing " + bad + "\nNo such file or directory\n");
}

TEST_F(ResultTablesTest, ValueOfAnOwnedObjectFromItsCapacityRow) {
    auto f = household();  // object 3 has its capacity in row 4
    f->milpLink().varsLHS().at(4) = 2.5;
    f->milpLink().shadowPrice().at(4) = 8.0;
    const ObjectShadowValue none = f->getShadowValueOfObject(3);
    // The extra parentheses keep the preprocessor from splitting the macro arguments at the commas
    // inside the braces. Activity and price are already set, but with a right-hand side of 0 all
    // three values are 0.
    EXPECT_EQ((std::vector<double>{none.rowActivity, none.shadowValue, none.valueAdded}),
              (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(none.fstID, 7);
    f->setRHS(4, 3.0);
    const ObjectShadowValue held = f->getShadowValueOfObject(3);
    // 20 is the row activity 2.5 times the shadow price 8; counting the full capacity of 3 would
    // give 24.
    EXPECT_EQ((std::vector<double>{held.rowActivity, held.shadowValue, held.valueAdded}),
              (std::vector<double>{2.5, 20.0, 0.0}));
}

}  // namespace
}  // namespace farmtest
