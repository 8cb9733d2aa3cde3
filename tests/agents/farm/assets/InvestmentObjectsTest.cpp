// Investment objects and permanent crops: look-ups in the network's
// catalogue, perennial area per soil type, disinvestment by area with its
// capital bookings, and the registry of permanent crops.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "base/SettingsHandler.h"

namespace farmtest {
namespace {

using InvestmentObjectsTest = FarmTest;

// Object 2 is in the catalogue twice, with different lifespans, columns, rows and soil types, so a
// look-up by ID must return the earlier record (index 1, lifespan 8), while a look-up by column 9
// must still reach the later one at index 2.
TEST_F(InvestmentObjectsTest, LookUpsFindTheFirstRecordOrStopTheRun) {
    // With -1 in its lifespan, equity share and credit rate, object 4 is present but incomplete:
    // it can be found by ID, yet reading one of these values from it stops the run.
    investmentObject noRates = makeObject(4, -1, 8, -1);
    noRates.shareEC = -1;
    noRates.rateDC = -1;
    catalogue = {makeObject(1, 5, 5, -1), makeObject(2, 8, 6, 3, 1), makeObject(2, 9, 9, 4, 0), noRates};
    auto f = household();
    EXPECT_EQ(f->getInvestmentObjectIndex(2), 1);
    EXPECT_EQ(f->findInvestmentObject(4), 3);
    EXPECT_EQ(f->getInvestmentObject(2)->lifeSpan, 8);
    EXPECT_EQ(f->getInvestmentObjectIndexOfLpColumn(9), 2);
    EXPECT_EQ(f->getObjectIDOfLpColumn(6), 2);
    // An unknown column gives -1 here, whereas getInvestmentObjectIndexOfLpColumn stops the run
    // for the same column 77. Callers of this variant have to handle the -1 themselves.
    EXPECT_EQ(f->getObjectIDOfLpColumn(77), -1);
    EXPECT_EQ(f->getLpRowOfObject(2), 3);
    EXPECT_EQ(f->getSelfFinanceShareOfObject(2), 0.4);
    EXPECT_EQ(f->getCreditInterestRateOfObject(1), 0.06);
    EXPECT_EQ(f->getLifespanOfObject(2), 8);
    EXPECT_EQ(f->getSoilTypeOfObject(2), 1);
    EXPECT_EQ(f->getSoilTypeOfObject(99), -1);

    // The call is stored rather than made, because it has to run inside fatalMessageOf for its
    // message to be captured.
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    // A record holding -1 and a missing record can end alike: object 1 exists with row -1, object
    // 99 does not exist, and both report that no LpRow was found.
    const std::vector<Case> cases = {
        {[&] { f->getInvestmentObjectIndex(99); },
         "Error: Agent[7] cannot find investment object[99] in Investment object list for Network [0]\n"},
        {[&] { f->findInvestmentObject(99); }, "Error: Agent[7] cannot find investment object with objectID[99]\n"},
        {[&] { f->getInvestmentObjectIndexOfLpColumn(77); },
         "Error: Agent[7] cannot find investment object with LpCol[77]\n"},
        {[&] { f->getLpRowOfObject(1); }, "Error: Agent[7] cannot find LpRow for investment object[1]\n"},
        {[&] { f->getLpRowOfObject(99); }, "Error: Agent[7] cannot find LpRow for investment object[99]\n"},
        {[&] { f->getSelfFinanceShareOfObject(4); },
         "Error: Agent[7] cannot find 'self-finance share' for investment object[4]\n"},
        {[&] { f->getCreditInterestRateOfObject(4); },
         "Error: Agent[7] cannot find 'credit interest rate' for investment object[4]\n"},
        {[&] { f->getLifespanOfObject(4); }, "Error: Agent[7] cannot find lifespan for investment object[4]\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(fatalMessageOf(c.call), c.message);
    // Test flag 1 turns the quiet -1 for an object without soil type, expected above, into a stop.
    // It is set last so that the earlier check sees the flag off.
    s().setTestFlag(1);
    EXPECT_EQ(fatalMessageOf([&] { f->getSoilTypeOfObject(99); }),
              "Error Agent[7]: objekt[99] without consistent soil type\nCheck input file for network[0][0]\n");
}

// Sets up three perennial crops on soil type 1 (50 with its alternatives 51 and 52), one on soil
// type 0 (60), and object 70, which has soil type 1 but no entry in the crop table and so must not
// count as perennial.
class PermanentCropTest : public FarmTest {
protected:
    void SetUp() override {
        FarmTest::SetUp();
        TestPerennials& table = usePerennials();
        // Rows are linear in age, so the expected means can be worked out by hand. For the orchard
        // (10, 0.5, 2) at age 3 they hold 30, 3.5 and 6; ages run from 0 to 19, matching the
        // lifespan of 20.
        auto profile = [](double a0, double a1, double a2) {
            TestPerennials::Crop crop{0, {}, {}, {}, {}};
            for (int age = 0; age < 20; ++age) {
                crop.row0.push_back(a0 * age);
                crop.row1.push_back(a1 + age);
                crop.row2.push_back(a2 * age);
            }
            return crop;
        };
        TestPerennials::Crop orchard = profile(10, 0.5, 2);
        orchard.objectID = 50;
        // Each pair is an alternative's object ID and LP column. The registry takes the column
        // from here (30 for object 51), not the 11 of its catalogue record, but takes the yield
        // row from the catalogue.
        orchard.alternatives = {{51, 30}, {52, 31}};
        TestPerennials::Crop organic = profile(20, 1.5, 3);
        organic.objectID = 51;
        TestPerennials::Crop irrigated = profile(30, 2.5, 4);
        irrigated.objectID = 52;
        TestPerennials::Crop vineyard = profile(5, 0.0, 1);
        vineyard.objectID = 60;
        table.crops = {orchard, organic, irrigated, vineyard};
        // Kept so that a test can still change the table after set-up, such as its labour levels
        // or the age at which it fails.
        perennialTable = &table;

        investmentObject o50 = makeObject(50, 20, 10, -1, 1);
        o50.LpYieldRow = 200;
        investmentObject o51 = makeObject(51, 20, 11, -1, 1);
        o51.LpYieldRow = 201;
        investmentObject o52 = makeObject(52, 20, 12, -1, 1);
        o52.LpYieldRow = 202;
        catalogue = {o50, o51, o52, makeObject(60, 20, 13, -1, 0), makeObject(70, 20, 14, -1, 1)};
        f = household();
    }
    // Returns the inventory index, which the tests use to read or retire the entry later. PP is
    // the price per hectare, so the planting is worth PP times n, split into self as equity and
    // the rest as debt.
    int plant(int objectID, int age, double n, double PP = 1000.0, double self = 0.6, double i = 0.05) {
        return f->addAssetToInventory(" ", objectID, age, -1, -1, PP, n, self, i, 0.0, 0, -1);
    }
    // Value left of V after a of n years when it is paid off as an annuity at rate i: all of V at
    // a = 0, nothing at a = n. V = 800, i = 0.05, a = 1, n = 20 leaves about 775.81. The rate must
    // not be 0, which would divide by zero.
    static double remaining(int n, int a, double V, double i) {
        return V * (1.0 - (std::pow(1.0 + i, a) - 1.0) / (std::pow(1.0 + i, n) - 1.0));
    }

    TestPerennials* perennialTable = nullptr;
    std::unique_ptr<agentF> f;
};

// The areas are chosen so that an entry counted by mistake shows in the sum. The second argument
// decides whether plantings of age 0 count: 2.0 without them, 3.5 with them.
TEST_F(PermanentCropTest, AreaPerSoilTypeCountsPlantingsOfTheYearOnRequest) {
    plant(50, 0, 1.5);
    plant(50, 3, 2.0);
    plant(60, 3, 4.0);  // another soil type
    plant(70, 3, 8.0);  // not a perennial crop
    const int retired = plant(50, 4, 16.0);
    f->deinventarizeAsset(retired, 0, 0);
    EXPECT_EQ(f->getAssetUnitsOfClass(1, 0), 2.0);
    EXPECT_EQ(f->getAssetUnitsOfClass(1, 1), 3.5);
    EXPECT_EQ(f->getAssetUnitsOfClass(0, 1), 4.0);
    // n x (row 1 + row 2) over perennial entries up to the age: 1.5 x (0.5 + 0) + 2 x (3.5 + 6) + 4 x (3 + 3)
    EXPECT_DOUBLE_EQ(f->sumPermanentCropAgeValues(3), 1.5 * 0.5 + 2.0 * 9.5 + 4.0 * 6.0);
    // With the age limit at 2, both entries of age 3 drop out and only the new planting is left.
    EXPECT_DOUBLE_EQ(f->sumPermanentCropAgeValues(2), 1.5 * 0.5);
}

TEST_F(PermanentCropTest, RegistryAveragesTheEntriesOfAnObjectAndAddsItsAlternatives) {
    perennialTable->labourLevels = 1;
    perennialTable->machineryLevels = 1;
    // Two equal areas aged 2 and 6 give plain means: row 0 is (20 + 60) / 2 = 40, row 1 is (2.5 +
    // 6.5) / 2 = 4.5 and row 2 is (4 + 12) / 2 = 8, with the units added up to 2.
    plant(50, 2, 1.0);
    plant(50, 6, 1.0);
    f->rebuildPermanentCropRegistry();
    const auto& reg = f->getPermanentCropRegistry();
    // One row for the planted orchard and one for each of its two alternatives, although neither
    // of those is planted.
    ASSERT_EQ(reg.size(), 3u);
    // Blend of rateSD and rateLC weighted by the equity share. It is part of each expected
    // annuity, so using either rate alone would fail the comparison.
    const double rate = shareEC * rateSD + (1 - shareEC) * rateLC;
    // objectID, alternative flag, LP column, yield row, units, row-0, row 1 + 2, row 1, row 2 (off without
    // CONS_MDL 1), annuities of row 0, of rows 1 + 2, of row 1, of row 2 (off), labour, its annuity,
    // machinery, its annuity.
    const std::vector<double> orchard = {50,      0,   10,         200,         2,           40,
                                         4.5 + 8, 4.5, 0,          1004 + rate, 5004 + rate, 2004 + rate,
                                         0,       14,  104 + rate, 24,          204 + rate};
    // The alternative is valued with its own profile at the ages of the orchard entries: row 0 is
    // (40 + 120) / 2 = 80.
    const std::vector<double> organic = {51,       1,   30,         201,         2,           80,
                                         5.5 + 12, 5.5, 0,          1004 + rate, 5004 + rate, 2004 + rate,
                                         0,        14,  104 + rate, 24,          204 + rate};
    ASSERT_EQ(reg[0].size(), orchard.size());
    for (std::size_t c = 0; c < orchard.size(); ++c) {
        EXPECT_DOUBLE_EQ(reg[0][c], orchard[c]) << "column " << c;
        EXPECT_DOUBLE_EQ(reg[1][c], organic[c]) << "column " << c;
    }
    EXPECT_EQ((std::vector<double>{reg[2][0], reg[2][1], reg[2][2], reg[2][3]}), (std::vector<double>{52, 1, 31, 202}));
    EXPECT_EQ(f->findRegistryRowOfObject(51), 1);
    EXPECT_EQ(f->findRegistryRowOfLpColumn(31), 2);
    // Object 60 is in the catalogue and the crop table but not planted, so it has no row.
    EXPECT_EQ(f->findRegistryRowOfObject(60), -1);

    s().setConsMdl(1);  // the second cost profile and its annuity join
    f->rebuildPermanentCropRegistry();
    EXPECT_DOUBLE_EQ(f->getPermanentCropRegistry()[0][8], 8.0);
    EXPECT_DOUBLE_EQ(f->getPermanentCropRegistry()[0][12], 3004 + rate);
    EXPECT_EQ(f->getPermanentCropRegistry().size(), 3u);  // rebuilt, not added to
}

TEST_F(PermanentCropTest, InconsistentPerennialDataSaveTheRegistryAndStopTheRun) {
    // The entry of age 2 is read without error and the one of age 6 fails, so the registry already
    // holds a row for object 60 when it is saved.
    perennialTable->failingAge = 6;
    plant(60, 2, 1.0);
    plant(60, 6, 1.0);
    EXPECT_EQ(fatalMessageOf([&] { f->rebuildPermanentCropRegistry(); }),
              "Error#10: Agent[7] receives inconsistent pCrops data\nPermanent crop: objectID[60] age[6]\nAgent's "
              "registry of permanent crops saved to error file\nCheck object 60 in the perennial crops file " +
                  settings().getFullTevraFilename(4, 1102, -1, -1, -1, -1, -1, -1) + "\n");
    const std::string saved = readFile(dir / "run" / "AgentRegistryOfPermanentCrops.err");
    // rfind with position 0 tests for a prefix: the file must begin with the object ID of the
    // first row.
    EXPECT_EQ(saved.rfind("        60.0000\t", 0), 0u) << saved;
}

TEST_F(PermanentCropTest, DisinvestmentTakesTheYoungestPlantingsFirstAndReducesCapital) {
    f->setEquityCapital(10000.0);
    f->setDebtCapital(5000.0);
    const int old = plant(50, 5, 2.0, 1000.0, 0.6, 0.05);
    const int young = plant(50, 1, 2.0, 1000.0, 0.6, 0.05);
    plant(60, 0, 2.0);  // other soil type

    f->disinvestAssetUnits(1, 0.05);  // below 0.1 ha: nothing
    EXPECT_EQ(f->getAssetUnits(young), 2.0);

    // 3 ha take all 2 ha of the age 1 planting, which is retired with status "o", and 1 ha of the
    // age 5 planting, which stays with the other 1 ha.
    f->disinvestAssetUnits(1, 3.0);
    EXPECT_EQ(f->copyAsset(young).status, "o");
    EXPECT_EQ(f->getAssetUnits(old), 1.0);
    // Equity falls by the remaining value of the self-financed 60 %, run down at rateSD. Debt
    // falls by that of the other 40 % at the credit rate: 775.81 + 333.16, leaving about 3891.04.
    const double equity = 10000.0 - remaining(20, 1, 0.6 * 2 * 1000, rateSD) - remaining(20, 5, 0.6 * 1 * 1000, rateSD);
    const double debt = 5000.0 - remaining(20, 1, 0.4 * 2 * 1000, 0.05) - remaining(20, 5, 0.4 * 1 * 1000, 0.05);
    EXPECT_NEAR(f->getEquityCapital(), equity, 1e-9);
    EXPECT_NEAR(f->getDebtCapital(), debt, 1e-9);

    f->disinvestAssetUnits(1, 5.0);  // more than is planted: stops when none is left
    EXPECT_EQ(f->getAssetUnitsOfClass(1, 1), 0.0);
    EXPECT_EQ(f->getAssetUnitsOfClass(0, 1), 2.0);
}

TEST_F(PermanentCropTest, DisinvestmentOfThisYearsPlantingsAndCapitalBelowOneCurrencyUnit) {
    f->setEquityCapital(-5000.0);  // a large negative equity is kept
    f->setDebtCapital(400.5);
    // At age 0 nothing is paid off yet, so the full 600 of equity and 400 of debt are written off.
    plant(50, 0, 1.0, 1000.0, 0.6, 0.05);
    f->disinvestAssetUnits(1, 1.0);
    // -5600 is also less than 1, so the cut-off that clears the 0.5 of debt must not apply to
    // large negative amounts.
    EXPECT_DOUBLE_EQ(f->getEquityCapital(), -5600.0);
    EXPECT_DOUBLE_EQ(f->getDebtCapital(), 0.0);  // 0.5 left: below one currency unit
}

}  // namespace
}  // namespace farmtest
