// Infrastructure projects of a farm household, and one household walked
// through a period's bookings with every balance checked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "base/FileHandle.h"
#include "base/SettingsHandler.h"
#include "landscape/tevraPlotCell.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

class InfrastructureProjectsTest : public FarmTest {
protected:
    void SetUp() override {
        data.minumfang = 0.0;
        FarmTest::SetUp();
        TestPerennials& table = usePerennials();
        table.crops = {TestPerennials::Crop{50, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 0, 0, 0}, {}}};
        catalogue = {makeObject(90, 20, 5, -1), makeObject(50, 20, 6, -1, 1)};
        // A period in the third calendar year of the run: projects of the
        // start year and earlier were booked at set-up.
        globalTimeHandler.get().setStartYear(2020);
        globalTimeHandler.get().setYear(2022);
        year = globalTimeHandler.getYear();
        f = household();
    }
    void project(int objectID, double area, double cost, int inYear = -1) {
        association().projects.push_back({inYear == -1 ? year : inYear, objectID, area, cost, {3, 7}});
    }
    // Plots of soil type t owned by the household.
    void plots(int t, int n) {
        for (int k = 0; k < n; ++k) {
            cells.push_back(std::make_unique<tevraPlotCell>(static_cast<int>(cells.size()), 0, 0, 0));
            cells.back()->setSoilType(t);
            f->insertPlot(cells.back().get());
        }
    }
    std::string projectFile() const { return readFile(dir / "run" / "out" / "s1ImplementationOfProjects0.out"); }
    static std::string line(int year, int objectID, double area, double cost, int outcome) {
        char text[128];
        std::snprintf(text, sizeof text, "7\t%d\t%d\t%f\t%f\t%d\n", year, objectID, area, cost, outcome);
        return text;
    }

    int year = 0;
    std::unique_ptr<agentF> f;
    std::vector<std::unique_ptr<tevraPlotCell>> cells;
};

TEST_F(InfrastructureProjectsTest, AProjectNeedsLiquidityOfItsCostPlusOneCurrencyUnit) {
    struct Case {
        double liquidity;
        int outcome;
    };
    for (const Case& c : {Case{101.0, 0}, Case{100.99, 1}}) {
        association().projects.clear();
        f = household();
        f->setLiquidMeans(c.liquidity);
        project(90, 2.0, 100.0);
        f->implementInfrastructureProjects();
        EXPECT_EQ(f->getNumberOfInventarizedAssets(), c.outcome == 0 ? 1 : 0);
        EXPECT_DOUBLE_EQ(f->getLiquidMeans(), c.outcome == 0 ? c.liquidity - 100.0 : c.liquidity);
    }
    EXPECT_EQ(projectFile(), line(year, 90, 2.0, 100.0, 0) + line(year, 90, 2.0, 100.0, 1));
}

TEST_F(InfrastructureProjectsTest, ProjectsOfTheYearAreCheckedOneAfterTheOther) {
    f->setLiquidMeans(150.0);
    f->setDebtCapital(40.0);
    project(90, 2.0, 100.0);
    project(90, 1.0, 30.0, year + 1);  // another year: not this period's
    project(90, 4.0, 100.0);           // the first left 50
    project(90, 3.0, 0.0);             // without cost: booked, no account moves
    f->implementInfrastructureProjects();
    EXPECT_EQ(projectFile(),
              line(year, 90, 2.0, 100.0, 0) + line(year, 90, 4.0, 100.0, 1) + line(year, 90, 3.0, 0.0, 0));
    EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 50.0);
    EXPECT_DOUBLE_EQ(f->getDebtCapital(), 40.0);  // self-financed share 1: no credit
    EXPECT_DOUBLE_EQ(f->getTotalAssets(), 0.0);
    EXPECT_DOUBLE_EQ(f->getGrossInvestments(), 100.0);
    EXPECT_DOUBLE_EQ(f->getLiqMeansUsedForInvestment(), 100.0);
    const assetInventoryEntry share = f->copyAsset(0);
    EXPECT_EQ(share.status, " ");
    EXPECT_EQ((std::vector<double>{static_cast<double>(share.objectID), static_cast<double>(share.Age), share.n,
                                   share.PP * share.n, share.self, share.i}),
              (std::vector<double>{90, 0, 2.0, 100.0, 1.0, 0.0}));
    EXPECT_EQ(f->getAssetPricePaid(1), 0.0);
    EXPECT_EQ(f->getAssetUnits(1), 3.0);
}

// Projects of the start year became assets at set-up: a period whose
// calendar still shows the start year (the second period, before its time
// step) hands none of them out again and reports nothing.
TEST_F(InfrastructureProjectsTest, AProjectOfTheStartYearIsNotHandedOutInAPeriod) {
    globalTimeHandler.get().setYear(2020);
    f->setLiquidMeans(1000.0);
    project(90, 2.0, 100.0, 2020);
    project(90, 2.0, 100.0, 2019);
    f->implementInfrastructureProjects();
    EXPECT_EQ(f->getNumberOfInventarizedAssets(), 0);
    EXPECT_EQ(f->getLiquidMeans(), 1000.0);
    EXPECT_EQ(projectFile(), "");
}

TEST_F(InfrastructureProjectsTest, APerennialProjectNeedsFreeLandOfItsSoilType) {
    f->setLiquidMeans(10000.0);
    f->addAssetToInventory(" ", 50, 2, -1, -1, 10.0, 1.5, 1.0, 0.0, 0.0, 0, -1);  // 1.5 ha planted
    project(50, 3.0, 100.0);
    f->implementInfrastructureProjects();  // no plots of soil type 1
    plots(1, 4);
    plots(0, 2);
    f->implementInfrastructureProjects();  // 4 ha - 1.5 ha = 2.5 ha free, 3 ha asked
    association().projects.clear();
    project(50, 2.5, 100.0);
    f->implementInfrastructureProjects();  // fits exactly with MINUMFANG 0
    EXPECT_EQ(projectFile(),
              line(year, 50, 3.0, 100.0, 2) + line(year, 50, 3.0, 100.0, 3) + line(year, 50, 2.5, 100.0, 0));
    EXPECT_DOUBLE_EQ(f->getAssetUnitsOfClass(1, 1), 4.0);
    EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 9900.0);
}

// A project read by the sector's user association: cost 600, public share
// 0.25, area 12, three shares (farmstead 7 holds one): the household pays
// 150 for 4 ha. The inventory keeps the price per hectare, so that the
// asset's value, price times units, is the cost of the share (not four
// times it) and so is the base of its depreciation.
TEST_F(InfrastructureProjectsTest, AnAssociationsProjectIsWorthTheCostOfTheShare) {
    auto real = std::make_unique<AgentUserAssociation>(-1, 0, 0, settings(), globalTimeHandler, worldLookup(),
                                                       currentRandomStream());
    const std::string path = (dir / "projects.dat").string();
    testsupport::writeFile(path, std::to_string(year) + " 90 12 600 0.25 3 7 8 9\n");
    {
        FileHandle in(std::fopen(path.c_str(), "r"));
        int c = 0;
        int k = 0;
        real->assignInfrastructureProjectsPerActualData(in.get(), c, k, 1, {});
    }
    associations[0][0] = std::move(real);
    f = household();
    f->setLiquidMeans(1000.0);
    f->implementInfrastructureProjects();
    ASSERT_EQ(f->getNumberOfInventarizedAssets(), 1);
    const assetInventoryEntry share = f->copyAsset(0);
    EXPECT_EQ(share.n, 4.0);
    EXPECT_DOUBLE_EQ(share.PP * share.n, 150.0);
    EXPECT_DOUBLE_EQ(f->getLiquidMeans(), 850.0);
    double interest = 0.0;
    f->updateAssetInventory(interest, 1);
    const double r = rateSD;
    EXPECT_NEAR(f->getDepreciation(), 150.0 * (std::pow(1 + r, 20) * r / (std::pow(1 + r, 20) - 1) - r), 1e-9);
}

// A share of a project implemented before the run is booked with what is
// left of it after its years in service, as the household generation books
// its assets: the credit still to repay is debt, the rest of the remaining
// value equity. Over the rest of its lifespan the inventory update then
// depreciates exactly that value and repays exactly that debt, and the
// entry leaves; one as old as its lifespan holds nothing and is charged
// nothing. A project of a regular period is paid from the liquid means
// (self-financed, no credit): its cost moves from the liquid means into the
// asset and is depreciated in the same way.
TEST_F(InfrastructureProjectsTest, AProjectShareHoldsWhatTheInventoryUpdateRunsDown) {
    rateSD = 0.03;
    auto financed = [](int objectID, int lifespan) {
        investmentObject o = makeObject(objectID, lifespan, 5, -1);
        o.shareEC = 0.5;
        o.rateDC = 0.05;
        return o;
    };
    catalogue.push_back(financed(11, 20));
    catalogue.push_back(financed(13, 1));
    struct Case {
        const char* what;
        int objectID;
        int age;  // -1: a project of the current period
        double units;
        double value;
        // Balance-sheet changes of the booking.
        double assets;
        double debt;
        double equity;
        double liquid;
        double firstPrincipal;  // of the first inventory update
        int updates;            // until the entry leaves
    };
    const Case cases[] = {
        {"a share one year in service (policies, sector 1)", 11, 1, 30.0, 4500.0, 4348.2188, 2181.9542, 2166.2647, 0.0,
         71.4481, 19},
        {"a share two years in service (policies, sector 0)", 11, 2, 20.0, 1500.0, 1396.8411, 703.5020, 693.3391, 0.0,
         25.0068, 18},
        {"a share of the start year", 11, 0, 10.0, 1000.0, 1000.0, 500.0, 500.0, 0.0, 15.1213, 20},
        {"a share as old as its lifespan", 13, 1, 2.0, 300.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1},
        {"a project of a regular period", 90, -1, 2.0, 100.0, 0.0, 0.0, 0.0, -100.0, 0.0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        association().projects.clear();
        f = household();
        f->setLiquidMeans(1000.0);
        f->setEquityCapital(800.0);
        f->setDebtCapital(200.0);
        f->setTotalAssets(1000.0);
        if (c.age >= 0) {
            f->bookPastProjectShare(c.objectID, c.age, c.units, c.value);
        } else {
            project(c.objectID, c.units, c.value);
            f->implementInfrastructureProjects();
        }
        ASSERT_EQ(f->getNumberOfInventarizedAssets(), 1);
        const double assets = f->getTotalAssets() - 1000.0;
        const double debt = f->getDebtCapital() - 200.0;
        const double liquid = f->getLiquidMeans() - 1000.0;
        EXPECT_NEAR(assets, c.assets, 1e-4);
        EXPECT_NEAR(debt, c.debt, 1e-4);
        EXPECT_NEAR(f->getEquityCapital() - 800.0, c.equity, 1e-4);
        EXPECT_NEAR(liquid, c.liquid, 1e-9);

        double depreciation = 0.0;
        double principal = 0.0;
        int updates = 0;
        while (f->getNumberOfInventarizedAssets() > 0 && updates < 40) {
            double interest = 0.0;
            const double paid = f->updateAssetInventory(interest, 1);
            if (updates == 0) {
                EXPECT_NEAR(paid, c.firstPrincipal, 1e-4);
            }
            principal += paid;
            depreciation += f->getDepreciation();
            ++updates;
        }
        EXPECT_EQ(updates, c.updates);
        EXPECT_NEAR(principal, debt, 1e-6);
        EXPECT_NEAR(depreciation, assets - liquid, 1e-6);
    }
}

TEST_F(InfrastructureProjectsTest, ProjectFileThatCannotBeOpenedStopsTheRun) {
    std::filesystem::create_directories(dir / "run" / "out" / "s1ImplementationOfProjects0.out");
    f->setLiquidMeans(1000.0);
    project(90, 1.0, 10.0);
    EXPECT_EQ(fatalMessageOf([&] { f->implementInfrastructureProjects(); }),
              "Error when appending to " + (dir / "run").string() + "/out/s1ImplementationOfProjects0.out\n");
}

// One household through the bookings of a period: a project bought, the
// yearly inventory update, and perennial area disinvested. Each step moves
// exactly the balances its booking names; the write-off of the disinvested
// area leaves equity and debt without passing through the liquid means.
TEST_F(InfrastructureProjectsTest, APeriodsBookingsMoveEveryBalanceAsBooked) {
    f->setLiquidMeans(10000.0);
    f->setEquityCapital(8000.0);
    f->setDebtCapital(2000.0);
    f->setTotalAssets(10000.0);
    plots(1, 3);
    const int orchard = f->addAssetToInventory("x", 50, 3, -1, -1, 2000.0, 1.0, 0.5, 0.05, 0.0, 0, -1);
    auto balances = [&] {
        return std::vector<double>{f->getLiquidMeans(), f->getEquityCapital(),    f->getDebtCapital(),
                                   f->getTotalAssets(), f->getGrossInvestments(), f->getLiqMeansUsedForInvestment()};
    };

    project(90, 2.0, 1200.0);
    f->implementInfrastructureProjects();
    EXPECT_EQ(balances(), (std::vector<double>{8800.0, 8000.0, 2000.0, 10000.0, 1200.0, 1200.0}));

    double interest = 0.0;
    const double principal = f->updateAssetInventory(interest, 1);
    const double r = rateSD;
    auto annuity = [](int n, double i) { return std::pow(1 + i, n) * i / (std::pow(1 + i, n) - 1); };
    const double orchardCredit = 1000.0 * std::pow(1.05, 3) * (annuity(20, 0.05) - 0.05);
    EXPECT_NEAR(f->getDepreciation(),
                1200.0 * (annuity(20, r) - r) + 1000.0 * std::pow(1 + r, 3) * (annuity(20, r) - r) + orchardCredit,
                1e-9);
    EXPECT_NEAR(principal, orchardCredit, 1e-9);
    EXPECT_NEAR(interest, 0.05 * 1000.0 * (1 - (std::pow(1.05, 3) - 1) / (std::pow(1.05, 20) - 1)), 1e-9);
    EXPECT_EQ(balances(), (std::vector<double>{8800.0, 8000.0, 2000.0, 10000.0, 1200.0, 1200.0}));
    EXPECT_EQ(f->getAssetAge(orchard), 4);

    f->disinvestAssetUnits(1, 1.0);
    auto remaining = [](double V, double i) { return V * (1 - (std::pow(1 + i, 4) - 1) / (std::pow(1 + i, 20) - 1)); };
    const std::vector<double> after = balances();
    EXPECT_EQ(after[0], 8800.0);
    EXPECT_NEAR(after[1], 8000.0 - remaining(1000.0, r), 1e-9);
    EXPECT_NEAR(after[2], 2000.0 - remaining(1000.0, 0.05), 1e-9);
    EXPECT_EQ((std::vector<double>{after[3], after[4], after[5]}), (std::vector<double>{10000.0, 1200.0, 1200.0}));
    EXPECT_EQ(f->copyAsset(orchard).status, "o");
}

}  // namespace
}  // namespace farmtest
