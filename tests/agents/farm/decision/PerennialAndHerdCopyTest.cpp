// Plantations and the herd in the farm household's copy modes, on a small
// template (tests/data/farm/perennialTemplate.dat) read with the permanent-crop
// model and without crop model: the investment soil right-hand side, the
// perennial the segment offers, the existing plantation over its remaining
// life and in its current year, animals bought at purchase age and the herd's
// expected and actual coefficients and right-hand sides, with the messages of
// missing rows and columns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "landscape/tevraPlotCell.h"
#include "population/PermanentCropSource.h"
#include "population/s_liste.h"
#include "population/segment.h"
#include "utilities/FinancialHelpers.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

// Planning figures of the perennials for the segment's registry.
class RegistryFigures : public PermanentCropSource {
public:
    bool hasObjectId(int objectID) const override { return objectID == kVineyard; }
    int getIndexOfObjectId(int objectID) const override { return objectID == kVineyard ? 0 : -1; }
    int getNumberOfLaborConstraints() const override { return 1; }
    int getNumberOfMachineryConstraints() const override { return 1; }
    double getRemainingValue(int, int, double) const override { return 0.8; }
    double getTotalValue12(int, int, double) const override { return 40.0; }
    double getValueOverRemainingLife13(int, int, double) const override { return 30.0; }
    double getValueOverRemainingLife14(int, int, double) const override { return 10.0; }
    double getValueOverRemainingLife15(int, int, int, double) const override { return 3.5; }
    double getMachineryValueOverRemainingLife(int, int, int, double) const override { return 2.5; }
    double findBreakEvenAge(int, double, double) const override { return 0.0; }
    void getYieldPotentialAndPrice(int, double& yieldPotential, double& price) const override {
        yieldPotential = 0.0;
        price = 0.0;
    }
    static constexpr int kVineyard = 300;
};

constexpr int kHerdType = 50;
// Rows and columns of the template (see tests/data/farm/README.md).
constexpr int kLiquidity = 2, kCash = 3, kInternalCash = 5, kAboveSoilRow = 6, kSoilRow = 7, kPerennialLabour = 8,
              kPerennialMachinery = 9, kYieldRow = 10;
constexpr int kPlanting = 2, kPlantation = 3, kPurchase = 4, kHerd = 5;

class PerennialAndHerdCopyTest : public FarmTest {
protected:
    void SetUp() override {
        data.typen = 1;
        data.nru = 1;
        data.livst = 1;
        if (!tspc.empty()) {
            data.cropg = 1;
            data.typeNruAssign = 1;
        }
        FarmTest::SetUp();
        s().setPermcMdl(1);
        if (tspc.empty()) {
            loadTemplate(testsupport::dataPath("farm/perennialTemplate.dat"));
        } else {
            // The soil-nutrient model's two crop activities name the
            // template's perennial columns.
            cropHandler.setCropSoil(std::make_unique<CropSoil>(settings(), 2));
            cropGrowthHandler = &cropHandler;
            loadTemplateWithCropActivities(tspc);
        }
        loadLivestock(readFile(testsupport::dataPath("farm/livestockCopy.dat")));

        // The plantation's age profiles: yield level, first and second cost.
        TestPerennials& crops = usePerennials();
        crops.labourLevels = 1;
        crops.machineryLevels = 1;
        crops.crops.push_back({RegistryFigures::kVineyard, {0.2, 0.6, 1.0}, {5, 6, 7}, {1, 1, 1}, {}});

        investmentObject vineyard = makeObject(RegistryFigures::kVineyard, 3, kPlanting + 1, -1, 0);
        vineyard.LpYieldRow = kYieldRow;
        catalogue.push_back(vineyard);
        investmentObject cattle = makeObject(kHerdType, 2, kHerd, -1);
        cattle.purPrice = 600.0;
        cattle.shareEC = 0.5;
        cattle.divisible = 1;
        catalogue.push_back(cattle);

        // The household's own rate mixes to 0, so that expected values are
        // plain averages over the remaining ages.
        rateLC = 0.0;
        shareEC = 0.0;
    }

    void loadTemplate(const std::string& path) {
        templates.resize(2);
        templates[1].resize(1);
        auto t = std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0);
        t->LP_readInputFromFile(path, 1);
        t->resetToOrigMatrix();
        templates[1][0] = std::move(t);
    }
    // The template with one of its index lines replaced.
    void loadTemplateWithLine(int line, const std::string& text) {
        std::string file = readFile(testsupport::dataPath("farm/perennialTemplate.dat"));
        std::size_t at = 0;
        for (int k = 0; k < line; ++k) at = file.find('\n', at) + 1;
        file.replace(at, file.find('\n', at) - at, text);
        const std::string path = (dir / "variant.dat").string();
        testsupport::writeFile(path, file);
        loadTemplate(path);
    }
    // The template read with the crop model's tables (after the fine-tune
    // entries): crop activity records, stover columns and manure column.
    void loadTemplateWithCropActivities(const std::string& tables) {
        std::string file = readFile(testsupport::dataPath("farm/perennialTemplate.dat"));
        std::size_t at = 0;
        for (int k = 0; k < 40; ++k) at = file.find('\n', at) + 1;
        file.insert(at, tables);
        const std::string path = (dir / "withCropModel.dat").string();
        testsupport::writeFile(path, file);
        loadTemplate(path);
    }
    void loadLivestock(const std::string& text) {
        const std::string path = (dir / "livestock.dat").string();
        testsupport::writeFile(path, text);
        auto types = std::make_unique<lsfarm>(
            settings(), [] { return 1; }, [] { return 1; }, 1);
        types->readInputFromFile(path);
        livestock = std::move(types);
    }

    // The network of the vineyard with one segment whose investment bound
    // for soil 0 is `bound`.
    segment& segmentWithBound(double bound) {
        NetworkSetup setup;
        setup.typen = 1;
        setup.permcMdl = 1;
        setup.numRoundsOfFirstMarket = [] { return 4; };
        setup.permanentCrops = [this] { return &figures; };
        network = std::make_unique<s_liste>(settings(), globalTimeHandler, 0, setup);
        const std::string networkFile = (dir / "network.dat").string();
        testsupport::writeFile(networkFile, "1\n300 -1 3 1\n200.0 3 0 0.5\n3 -1 10 0.0\n0 0.4 0.06\nVineyard\n");
        network->readInputFromFile(networkFile);
        const std::string segmentFile = (dir / "segment.dat").string();
        testsupport::writeFile(segmentFile,
                               "0.3\n12.5\n0.08 0.1 0.04 0.4\n0 0 0\n0\n" + std::to_string(bound) + " 0\n");
        network->addSegment(segmentFile);
        return *network->getSegment(0);
    }

    // Six plots of soil 0, two hectares of vineyard aged 1 (unless
    // `withVineyard` is false), animals of type 50: two of age 0 and one of
    // age 1.
    std::unique_ptr<agentF> farm(bool withSegment = true, bool withVineyard = true) {
        auto f = household();
        if (withSegment) f->setSegment(&segmentWithBound(2.0));
        for (int k = 0; k < 6; ++k) {
            cells.push_back(std::make_unique<tevraPlotCell>(k, 0, 0, 0));
            cells.back()->setSoilType(0);
            f->insertPlot(cells.back().get());
        }
        if (!tspc.empty()) f->getParcelList().initializeNRUs({6});
        if (withVineyard)
            f->addAssetToInventory("x", RegistryFigures::kVineyard, 1, -1, -1, 200.0, 2.0, 1.0, 0.0, 0.0, 0, -1);
        f->rebuildPermanentCropRegistry();
        f->addLivestockUnit(kHerdType, 0);
        f->addLivestockUnit(kHerdType, 1);
        f->addLivestockUnit(kHerdType, 0);
        return f;
    }
    mpPrbl& plan() { return *templates[1][0]; }
    double at(int r, int c) { return plan().getValueInMatrix(r, c); }

    // With a crop model: its crop activity tables (none: no crop model).
    std::string tspc;
    RegistryFigures figures;
    std::unique_ptr<s_liste> network;
    std::vector<std::unique_ptr<tevraPlotCell>> cells;
};

TEST_F(PerennialAndHerdCopyTest, InvestmentModeWritesPlantingThePlantationBuyingAnimalsAndTheHerd) {
    auto f = farm();
    f->copyLPdataInvMode(0);
    const AvailablePermanentCrops& offer = network->getSegment(0)->getRegistryOfAvailablePermanentCrops()[0];

    // Six hectares, two planted, in units of the segment's bound of 2.
    EXPECT_DOUBLE_EQ(plan().getRhsValue(kSoilRow), 2.0);

    // Planting the vineyard: every figure of the segment's registry.
    EXPECT_DOUBLE_EQ(at(kAboveSoilRow, kPlanting), 0.0);  // the original 9 is gone
    EXPECT_DOUBLE_EQ(at(kYieldRow, kPlanting), -0.8);
    EXPECT_NEAR(plan().getObjCoefficient(kPlanting), -offer.investmentCosts, 1e-9);
    EXPECT_DOUBLE_EQ(at(kLiquidity, kPlanting), 80.0);  // equity 0.4 x 200
    EXPECT_NEAR(at(kCash, kPlanting), offer.cashDemandAverage, 1e-9);
    EXPECT_NEAR(at(kCash + 1, kPlanting), -offer.cashDemandAverage, 1e-9);
    EXPECT_DOUBLE_EQ(at(kInternalCash, kPlanting), 0.0);  // the original 9 is gone
    EXPECT_DOUBLE_EQ(at(kPerennialLabour, kPlanting), 3.5);
    EXPECT_DOUBLE_EQ(at(kPerennialMachinery, kPlanting), 2.5);

    // The plantation over its remaining life (the test profiles' annuity
    // markers at age 1 and rate 0).
    EXPECT_DOUBLE_EQ(at(kYieldRow, kPlantation), -1001.0);
    EXPECT_DOUBLE_EQ(plan().getObjCoefficient(kPlantation), -5001.0);
    EXPECT_DOUBLE_EQ(at(kCash, kPlantation), 2001.0);
    EXPECT_DOUBLE_EQ(at(kCash + 1, kPlantation), -2001.0);
    EXPECT_DOUBLE_EQ(at(kInternalCash, kPlantation), 0.0);  // only with the consumption model
    EXPECT_DOUBLE_EQ(at(kPerennialLabour, kPlantation), 101.0);
    EXPECT_DOUBLE_EQ(at(kPerennialMachinery, kPlantation), 201.0);

    // An animal bought at age 0: averages over ages 0 and 1, into the
    // columns one to the left of the type's.
    const double debtAnnuity = annuityFactor(2, 0.06) * 300.0;
    const double annual = 0.5 / 2 * 600.0 + debtAnnuity;
    const double equityInterest = averageCapitalFactor(2, 0.04) * 300.0;
    EXPECT_DOUBLE_EQ(at(12, kPurchase), -35.0);  // product
    EXPECT_DOUBLE_EQ(at(14, kPurchase), -4.0);   // internal product
    EXPECT_DOUBLE_EQ(at(kLiquidity, kPurchase), 300.0);
    EXPECT_NEAR(at(kCash, kPurchase), equityInterest + 70.0, 1e-5);
    EXPECT_DOUBLE_EQ(at(kCash + 1, kPurchase), -70.0);
    EXPECT_DOUBLE_EQ(at(17, kPurchase), 0.3);     // land
    EXPECT_DOUBLE_EQ(at(18, kPurchase), 7.0);     // labour
    EXPECT_DOUBLE_EQ(at(19, kPurchase), -450.0);  // live weight, the original 7 is gone
    EXPECT_NEAR(plan().getObjCoefficient(kPurchase), -(annual + 70.0), 1e-5);

    // The herd: two animals of age 0 and one of age 1, each valued over its
    // remaining ages.
    EXPECT_NEAR(at(21, kHerd), -(2 * 1.5 + 2) / 3.0, 1e-5);  // offspring
    EXPECT_NEAR(at(12, kHerd), -(2 * 35.0 + 40) / 3, 1e-5);
    EXPECT_NEAR(at(14, kHerd), -(2 * 4.0 + 5) / 3, 1e-5);
    EXPECT_NEAR(at(15, kHerd), (2 * 70.0 + 80) / 3, 1e-5);
    EXPECT_NEAR(at(16, kHerd), -(2 * 70.0 + 80) / 3, 1e-5);
    EXPECT_NEAR(at(17, kHerd), (2 * 0.3 + 0.4) / 3, 1e-5);
    EXPECT_NEAR(at(18, kHerd), (2 * 7.0 + 8) / 3, 1e-5);
    EXPECT_NEAR(at(19, kHerd), -(2 * 450.0 + 500) / 3, 1e-5);
    EXPECT_NEAR(plan().getObjCoefficient(kHerd), -(2 * 70.0 + 80) / 3, 1e-5);
    // Nothing one row further down in the investment problem.
    for (int r : {13, 20, 22}) EXPECT_DOUBLE_EQ(at(r, kHerd), 0.0) << r;
}

TEST_F(PerennialAndHerdCopyTest, ProductionModeWritesThisYearsPlantationAndTheHerdWithItsRightHandSides) {
    auto f = farm();
    f->copyLPdataPrdMode(0);

    // The plantation's current year: yield level 0.6, the rest of its
    // remaining-life yield one row down; costs of age 1.
    EXPECT_DOUBLE_EQ(at(kYieldRow, kPlantation), -0.6);
    EXPECT_DOUBLE_EQ(at(kYieldRow + 1, kPlantation), -(1001.0 - 0.6));
    EXPECT_DOUBLE_EQ(at(kCash, kPlantation), 6.0);
    EXPECT_DOUBLE_EQ(at(kCash + 1, kPlantation), -6.0);
    EXPECT_DOUBLE_EQ(at(kPerennialLabour, kPlantation), 11.0);
    EXPECT_DOUBLE_EQ(at(kPerennialMachinery, kPlantation), 21.0);
    // Its objective: minus the costs of age 1 on both cost profiles (6 + 1).
    EXPECT_DOUBLE_EQ(plan().getObjCoefficient(kPlantation), -7.0);

    // The investment columns of planting and buying are empty.
    for (int r = 0; r < plan().getNumRows(); ++r) {
        EXPECT_DOUBLE_EQ(at(r, kPlanting), 0.0) << r;
        EXPECT_DOUBLE_EQ(at(r, kPurchase), 0.0) << r;
    }

    // This year's coefficients of the herd (ages 0, 0, 1) ...
    EXPECT_NEAR(at(12, kHerd), -(2 * 30.0 + 40) / 3, 1e-5);
    EXPECT_NEAR(at(14, kHerd), -(2 * 3.0 + 5) / 3, 1e-5);
    EXPECT_NEAR(at(15, kHerd), (2 * 60.0 + 80) / 3, 1e-5);
    EXPECT_NEAR(at(16, kHerd), -(2 * 60.0 + 80) / 3, 1e-5);
    EXPECT_NEAR(at(17, kHerd), (2 * 0.2 + 0.4) / 3, 1e-5);
    EXPECT_NEAR(at(18, kHerd), (2 * 6.0 + 8) / 3, 1e-5);
    EXPECT_NEAR(plan().getObjCoefficient(kHerd), -(2 * 60.0 + 80) / 3, 1e-5);
    EXPECT_DOUBLE_EQ(at(19, kHerd), 0.0);  // no live weight of this year
    // ... and the expected ones one row down.
    EXPECT_NEAR(at(22, kHerd), -(2 * 1.5 + 2) / 3.0, 1e-5);
    EXPECT_NEAR(at(13, kHerd), -(2 * 35.0 + 40) / 3, 1e-5);
    EXPECT_NEAR(at(20, kHerd), -(2 * 450.0 + 500) / 3, 1e-5);

    // The herd's rows: all units, then units by age, in the template and in
    // the household's right-hand sides.
    const double units[] = {3.0, 2.0, 1.0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(plan().getRhsValue(23 + k), units[k]) << k;
        EXPECT_DOUBLE_EQ(f->getRHS(23 + k), units[k]) << k;
    }
}

// The investment problem must see the animals the household holds: the herd
// row is an equality (kept plus sold = held), so without its right-hand side
// the plan could keep no animal and would buy as if it had none. Animals the
// plan buys join the herd when the purchase is booked, and only then reach
// the herd rows, once.
TEST_F(PerennialAndHerdCopyTest, TheInvestmentProblemHoldsTheHerdAndABookedPurchaseJoinsItOnce) {
    auto f = farm();  // three animals: two of age 0, one of age 1
    const double before[] = {f->getRHS(23), f->getRHS(24), f->getRHS(25)};
    f->copyLPdataInvMode(0);
    const double held[] = {3.0, 2.0, 1.0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(plan().getRhsValue(23 + k), held[k]) << k;
        // The household's own right-hand sides are the production copy's.
        EXPECT_DOUBLE_EQ(f->getRHS(23 + k), before[k]) << k;
    }

    // The plan buys two animals (purchase age 0); the booking adds them.
    catalogue[1].RhsValue = 0.0;  // a purchase supplies no capacity row
    f->setLiquidMeans(1e6);
    f->milpLink().varsRHS().at(kLiquidity) = 1e6;  // the investment problem's liquidity
    f->milpLink().umf().at(kPurchase) = 2.0;
    f->implementInvestmentPlan();
    ASSERT_EQ(f->getHerd().getNumUnits(), 5);
    const double withPurchase[] = {5.0, 4.0, 1.0};
    f->copyLPdataPrdMode(0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(plan().getRhsValue(23 + k), withPurchase[k]) << k;
        EXPECT_DOUBLE_EQ(f->getRHS(23 + k), withPurchase[k]) << k;
    }
    // The next investment problem starts from the same herd, not from the
    // herd plus the purchase again.
    f->copyLPdataInvMode(0);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(plan().getRhsValue(23 + k), withPurchase[k]) << k;
}

// The accounts value the period's plan at the household's objective row, so
// this year's costs of the plantations and of the herd kept must stand there
// as in the template, whichever problem the production copy underlies. In
// the period of planting, the booking has already put the young plantation's
// costs into the row: the production copy must not count them twice.
TEST_F(PerennialAndHerdCopyTest, ThisYearsPlantationAndHerdCostsReachTheAccountsInEveryProductionCopy) {
    // One commodity (wheat, column 0); the plantation and the herd kept are
    // expenditures (type 5), the other columns pay nothing.
    writeData("Market0.dat", "3 1\n0\n100 110 120\n0\n11\n1 0 0 5 0 5 0 0 0 0 0\n0\n1\n0 100 110 120\n0.5 20 0.8\n");
    markets.push_back(std::make_unique<markt>(0, MarketSettings{0, 0, 0, 1.0}, settings(), globalTimeHandler));
    markets.back()->readInputFromFile((datDir() / "s1Market0.dat").string());

    const double herdCost = 66.66667;  // (2 x 60 + 80) / 3 at the template's five decimals
    struct Copy {
        const char* name;
        void (*run)(agentF&);
    };
    const Copy copies[] = {
        {"production", [](agentF& f) { f.copyLPdataPrdMode(0); }},
        {"marketing", [](agentF& f) { f.copyLPdataMarkMode(0, 1); }},
        {"consumption", [](agentF& f) { f.copyLPdataConsMode(0, 1); }},
    };
    for (const Copy& copy : copies) {
        auto f = farm();  // two hectares of vineyard aged 1, three animals
        copy.run(*f);
        const std::vector<double>& z = f->milpLink().zrow();
        EXPECT_DOUBLE_EQ(plan().getObjCoefficient(kPlantation), -7.0) << copy.name;
        EXPECT_DOUBLE_EQ(z.at(kPlantation), -7.0) << copy.name;
        EXPECT_DOUBLE_EQ(plan().getObjCoefficient(kHerd), -herdCost) << copy.name;
        EXPECT_DOUBLE_EQ(z.at(kHerd), -herdCost) << copy.name;

        // The plan keeps the plantation and the three animals.
        f->milpLink().umf().at(kPlantation) = 2.0;
        f->milpLink().umf().at(kHerd) = 3.0;
        f->computeTotalGrossMargin(0, nullptr);
        EXPECT_NEAR(f->getTotalGrossMargin(), -(2.0 * 7.0 + 3.0 * herdCost), 1e-9) << copy.name;
    }

    // Planted this period: the booking of two hectares sets the row to the
    // costs of age 0 (5 + 1), the production copy keeps them once.
    catalogue[0].LpCapacity = kYieldRow + 1;  // the booking adds the hectares to a capacity row
    auto f = farm(true, false);
    f->setLiquidMeans(1e6);
    f->milpLink().umf().at(kPlanting) = 2.0;
    f->implementInvestmentPlan();
    ASSERT_EQ(f->getAssetUnitsOfClass(0, 1), 2.0);
    EXPECT_DOUBLE_EQ(f->milpLink().zrow().at(kPlantation), -6.0);
    f->copyLPdataPrdMode(0);
    EXPECT_DOUBLE_EQ(plan().getObjCoefficient(kPlantation), -6.0);
    EXPECT_DOUBLE_EQ(f->milpLink().zrow().at(kPlantation), -6.0);
    f->milpLink().umf().at(kPlantation) = 2.0;
    f->milpLink().umf().at(kHerd) = 0.0;
    f->computeTotalGrossMargin(0, nullptr);
    EXPECT_NEAR(f->getTotalGrossMargin(), -12.0, 1e-9);
}

TEST_F(PerennialAndHerdCopyTest, TheHerdsRightHandSidesAreSavedWithTheHouseholdsMilp) {
    // The basic data with the debug block: farmstead 7's MILPs are saved.
    std::string text = data.text();
    const std::size_t debug = text.rfind("0\n0\n");
    text.replace(debug, 2, "1\n0 0 0 0 0 0 0 0 0 0.0 1 -7\n");
    writeData("BData.dat", text);
    s().readBasicData();
    s().setPermcMdl(1);
    auto f = farm();
    f->copyLPdataPrdMode(0);
    // The matrix file in its sized form: rows and columns, then the rows.
    EXPECT_EQ(readFile(dir / "run" / "out" / "test" / "s10_7LivestockRHS0.tst"), "3\t2\n\n23\t3\n24\t2\n25\t1\n");
}

TEST_F(PerennialAndHerdCopyTest, WithTheConsumptionModelPlantationsFillTheInternalCashRow) {
    s().setConsMdl(1);
    auto f = farm();  // the registry takes the second cost profile
    f->copyPlantations(true);
    EXPECT_DOUBLE_EQ(at(kInternalCash, kPlantation), 3001.0);
    f->copyPlantations(false);
    EXPECT_DOUBLE_EQ(at(kInternalCash, kPlantation), 1.0);
}

TEST_F(PerennialAndHerdCopyTest, TheInvestmentSoilRowBoundsTheUnplantedAreaAndClosesBelowTheMinimum) {
    {
        auto f = farm();
        f->addAssetToInventory("x", RegistryFigures::kVineyard, 2, -1, -1, 200.0, 0.5, 1.0, 0.0, 0.0, 0, -1);
        f->rebuildPermanentCropRegistry();
        f->copyLPdataInvMode(0);
        EXPECT_DOUBLE_EQ(plan().getRhsValue(kSoilRow), 1.75);  // (6 - 2.5) / 2
    }
    {
        auto f = farm();
        f->addAssetToInventory("x", RegistryFigures::kVineyard, 2, -1, -1, 200.0, 3.0, 1.0, 0.0, 0.0, 0, -1);
        f->copyLPdataInvMode(0);
        EXPECT_DOUBLE_EQ(plan().getRhsValue(kSoilRow), 0.0);  // (6 - 5) / 2 below MINUMFANG 1
        // The planting column is written all the same.
        EXPECT_DOUBLE_EQ(at(kYieldRow, kPlanting), -0.8);
    }
}

TEST_F(PerennialAndHerdCopyTest, AHouseholdWithoutPlantationsOrAnimalsLeavesTheirColumnsAsTheOriginalHasThem) {
    auto f = household();
    f->setSegment(&segmentWithBound(2.0));
    f->copyLPdataPrdMode(0);
    EXPECT_DOUBLE_EQ(at(kYieldRow, kPlantation), 9.0);
    EXPECT_DOUBLE_EQ(at(12, kHerd), 7.0);
    EXPECT_DOUBLE_EQ(at(15, kHerd), 7.0);
    f->copyLPdataInvMode(0);
    EXPECT_DOUBLE_EQ(at(kYieldRow, kPlantation), 9.0);
    EXPECT_DOUBLE_EQ(at(12, kHerd), 7.0);
    // No plots: the investment soil row keeps its right-hand side.
    EXPECT_DOUBLE_EQ(plan().getRhsValue(kSoilRow), 0.0);
}

TEST_F(PerennialAndHerdCopyTest, MissingDataOfThePermanentCropsStopsTheCopy) {
    auto noSegment = farm(false);
    EXPECT_EQ(fatalMessageOf([&] { noSegment->copyLPdataInvMode(0); }), "Error1: Segment[0] not found in network[0]\n");

    auto bound = household();
    bound->setSegment(&segmentWithBound(0.5));
    tevraPlotCell plot(0, 0, 0, 0);
    plot.setSoilType(0);
    bound->insertPlot(&plot);
    EXPECT_EQ(fatalMessageOf([&] { bound->copyLPdataInvMode(0); }),
              "Error: Agent[7] with invalid bound for investment in soil[0]\nCheck input file of segment[0][0]\n");

    auto noRegistry = household();  // no plots: only the registry is asked for
    EXPECT_EQ(fatalMessageOf([&] { noRegistry->copyLPdataInvMode(0); }),
              "Error in <agentF::copyInvPCropsRHS>\nCannot get pointer to registry of available permanent crops\nThe "
              "registry holds the investment objects of (no segment) that " +
                  settings().getFullTevraFilename(4, 1102, -1, -1, -1, -1, -1, -1) + " lists, and is empty\n");

    s().setNumberNru(2);
    auto nrus = farm();
    EXPECT_EQ(fatalMessageOf([&] { nrus->copyLPdataInvMode(0); }),
              "Error found in permanent crop module\nDynamic assignment of soil types is only implemented for one "
              "NRU\nCheck input for basic data, Milp, and pCrops\n");
}

TEST_F(PerennialAndHerdCopyTest, APerennialCapacityRowThatIsNotDefinedStopsInBothModes) {
    struct Case {
        const char* rows;  // perennial labour and machinery rows of the template
        const char* kind;
    };
    for (const Case& c : {Case{"-1 9", "labor"}, Case{"8 -1", "machinery"}}) {
        loadTemplateWithLine(5, c.rows);
        const std::string message = std::string(
                                        "Error when attempting to include perennial crops in MILP\nCapacity "
                                        "index for ") +
                                    c.kind + " has not been defined\nCheck MILP input file\n";
        auto f = farm();
        EXPECT_EQ(fatalMessageOf([&] { f->copyLPdataInvMode(0); }), message) << c.kind;
        EXPECT_EQ(fatalMessageOf([&] { f->copyLPdataPrdMode(0); }), message) << c.kind;
        // Row 0 and the rows below were not written.
        EXPECT_DOUBLE_EQ(at(0, kPlantation), 0.0);
        EXPECT_DOUBLE_EQ(at(0, kPlanting), 0.0);
    }
}

TEST_F(PerennialAndHerdCopyTest, ATemplateWithoutLiquidityRowStopsPlantationsAndPurchases) {
    loadTemplateWithLine(4, "-1");
    auto f = farm();
    EXPECT_EQ(fatalMessageOf([&] { f->copyLPdataPrdMode(0); }),
              "Invalid value returned in agentF::getCapCshInternal\nCheck capacity index in Lp input file\n");
    s().setPermcMdl(0);
    catalogue.erase(catalogue.begin());  // no vineyard: only the purchase needs the row
    auto g = household();
    EXPECT_EQ(fatalMessageOf([&] { g->copyLPdataInvMode(0); }),
              "Error: Agent[7] cannot retrieve 'CashRow' for livestock[50]\n");
}

TEST_F(PerennialAndHerdCopyTest, LivestockRowsAndColumnsThatAreNotDefinedStopTheCopy) {
    const std::string file = readFile(testsupport::dataPath("farm/livestockCopy.dat"));
    struct Case {
        const char* line;  // the line of the type replaced
        const char* with;
        bool investment;
        const char* message;
    };
    const Case cases[] = {
        {"21 5  1 2", "-1 5  1 2", true, "Error: Agent[7]cannot retrieve 'OffsRow' for livestock[50]\n"},
        {"21 5  1 2", "-1 5  1 2", false, "Error: Agent[7] cannot retrieve 'OffsRow' for livestock[50]\n"},
        {"21 5  1 2", "21 -1  1 2", true, "Error: Agent[7] cannot retrieve 'OffsCol' for livestock[50]\n"},
        {"19 5  400 500", "-1 5  400 500", true, "Error: Agent[7] cannot retrieve 'WeightRow' for livestock[50]\n"},
        {"19 5  400 500", "19 -1  400 500", false, "Error: Agent[7] cannot retrieve 'WeightCol' for livestock[50]\n"},
        {"15 5  60 80", "-1 5  60 80", true, "Error: Agent[7] cannot retrieve 'CashRow' for livestock[50]\n"},
        {"15 5  60 80", "15 -1  60 80", true, "Error: Agent[7] cannot retrieve 'CashCol' for livestock[50]\n"},
    };
    s().setPermcMdl(0);
    catalogue.erase(catalogue.begin());
    for (const Case& c : cases) {
        std::string text = file;
        text.replace(text.find(c.line), std::string(c.line).size(), c.with);
        loadLivestock(text);
        auto f = household();
        for (int age : {0, 1}) f->addLivestockUnit(kHerdType, age);
        if (c.investment)
            EXPECT_EQ(fatalMessageOf([&] { f->copyLPdataInvMode(0); }), c.message) << c.with;
        else
            EXPECT_EQ(fatalMessageOf([&] { f->copyLPdataPrdMode(0); }), c.message) << c.with;
    }
}

// With the soil-nutrient model the yields are factors of the expected yields
// of the columns' crop activities (activity 0 the planting, 1 the plantation).
class PerennialCopyWithCropModelTest : public PerennialAndHerdCopyTest {
protected:
    PerennialCopyWithCropModelTest() { tspc = "2 -1 2 -1 -1\n3 -1 2 -1 -1\n6\n6\n"; }
};

TEST_F(PerennialCopyWithCropModelTest, YieldsAreTheExpectedYieldsTimesTheFactors) {
    auto f = farm();
    f->setExpectedYield(0, 0, 4.0, 0.0);
    f->setExpectedYield(1, 0, 5.0, 0.0);
    f->copyLPdataInvMode(0);
    EXPECT_NEAR(plan().getRhsValue(kSoilRow), 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(at(kYieldRow, kPlanting), -(4.0 * 0.8));
    EXPECT_DOUBLE_EQ(at(kYieldRow, kPlantation), -(5.0 * 1001.0));
    f->copyLPdataPrdMode(0);
    EXPECT_DOUBLE_EQ(at(kYieldRow, kPlantation), -(5.0 * 0.6));
    EXPECT_DOUBLE_EQ(at(kYieldRow + 1, kPlantation), -(5.0 * 0.4));  // the yield still to come
}

TEST_F(PerennialCopyWithCropModelTest, AnOfferedCropWithoutExpectedYieldKeepsOnlyItsSoilRowEntry) {
    auto f = farm();
    f->setExpectedYield(1, 0, 5.0, 0.0);  // the planting's activity keeps -1
    f->copyLPdataInvMode(0);
    EXPECT_DOUBLE_EQ(at(kAboveSoilRow, kPlanting), 0.0);
    EXPECT_DOUBLE_EQ(at(kInternalCash, kPlanting), 9.0);
    EXPECT_DOUBLE_EQ(at(kYieldRow, kPlanting), 0.0);
    EXPECT_DOUBLE_EQ(at(kLiquidity, kPlanting), 0.0);
    EXPECT_DOUBLE_EQ(at(kPerennialLabour, kPlanting), 0.0);
    EXPECT_DOUBLE_EQ(plan().getObjCoefficient(kPlanting), 0.0);
}

TEST_F(PerennialCopyWithCropModelTest, PlantationAtFullYieldGetsNothingBelowItsYieldRow) {
    TestPerennials& crops = static_cast<TestPerennials&>(*perennials);
    crops.crops[0].row0 = {0.2, 1.0, 1.0};
    auto f = farm();
    f->setExpectedYield(1, 0, 5.0, 0.0);
    f->copyLPdataPrdMode(0);
    EXPECT_DOUBLE_EQ(at(kYieldRow, kPlantation), -5.0);
    EXPECT_DOUBLE_EQ(at(kYieldRow + 1, kPlantation), 0.0);
}

class PerennialCopyWithoutCropActivitiesTest : public PerennialAndHerdCopyTest {
protected:
    PerennialCopyWithoutCropActivitiesTest() { tspc = "6 -1 2 -1 -1\n8 -1 2 -1 -1\n6\n6\n"; }
};

TEST_F(PerennialCopyWithoutCropActivitiesTest, ColumnsWithoutCropActivityStopTheCopy) {
    auto f = farm();
    EXPECT_EQ(fatalMessageOf([&] { f->copyLPdataInvMode(0); }), "Error: agent[7] cannot find crop activ for LPcol 2\n");
    EXPECT_EQ(fatalMessageOf([&] { f->copyLPdataPrdMode(0); }),
              "Error: agent[7] cannot find crop activity for LPcol 3\n");
}

}  // namespace
}  // namespace farmtest
