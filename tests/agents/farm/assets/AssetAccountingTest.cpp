// Asset accounting of a farm household: depreciation, principal and interest
// of the inventory, ageing and the end of an asset's life, livestock that
// becomes productive, and the transport costs of idle land.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "agents/farm/LoanFormulas.h"
#include "base/SettingsHandler.h"

namespace farmtest {
namespace {

class AssetAccountingTest : public FarmTest {
protected:
    void SetUp() override {
        FarmTest::SetUp();
        catalogue = {makeObject(3, 10, 5, -1), makeObject(1, 1, 6, -1), makeObject(80, 6, 7, -1)};
    }
    int add(const std::string& status, int objectID, int age, double PP, double n, double self, double i) {
        return f->addAssetToInventory(status, objectID, age, -1, -1, PP, n, self, i, 0.0, 0, -1);
    }
    std::unique_ptr<agentF> f = nullptr;
};

TEST_F(AssetAccountingTest, DepreciationPrincipalAndInterestOfEachKindOfEntry) {
    f = household();
    const double r = rateSD;
    add(" ", 3, 3, 1000.0, 2.0, 1.0, 0.0);   // self-financed: depreciation only
    add(" ", 3, 0, 500.0, 1.0, 0.25, 0.06);  // new, with credit: interest on the whole credit
    add(" ", 3, 2, 500.0, 1.0, 0.25, 0.06);  // older: interest on the remaining credit
    add(" ", 3, 4, 0.0, 3.0, 0.5, 0.06);     // nothing paid
    add("r", 3, 4, 800.0, 1.0, 0.5, 0.06);   // rented in
    const double selfPart = annuity(10, r) - r;
    const double creditPart = annuity(10, 0.06) - 0.06;
    const double depreciation = 2000.0 * std::pow(1 + r, 3) * selfPart + 500.0 * (0.25 * selfPart + 0.75 * creditPart) +
                                500.0 * (0.25 * std::pow(1 + r, 2) * selfPart + 0.75 * std::pow(1.06, 2) * creditPart);
    const double principal = 375.0 * creditPart + 375.0 * std::pow(1.06, 2) * creditPart;
    const double interest = 0.75 * 0.06 * 500.0 + 0.06 * remainingValue(10, 2, 375.0, 0.06);

    double paid = 5.0;  // added to
    EXPECT_NEAR(f->updateAssetInventory(paid, 0), principal, 1e-9);
    EXPECT_NEAR(paid, 5.0 + interest, 1e-9);
    EXPECT_NEAR(f->getDepreciation(), depreciation, 1e-9);
    EXPECT_EQ(f->getAssetAge(0), 3);  // the partial update changes nothing

    paid = 0.0;
    EXPECT_NEAR(f->updateAssetInventory(paid, 1), principal, 1e-9);  // values before ageing
    EXPECT_NEAR(paid, interest, 1e-9);
    EXPECT_NEAR(f->getDepreciation(), depreciation, 1e-9);
    EXPECT_EQ((std::vector<int>{f->getAssetAge(0), f->getAssetAge(1), f->getAssetAge(2), f->getAssetAge(3),
                                f->getAssetAge(4)}),
              (std::vector<int>{4, 1, 3, 5, 5}));
}

TEST_F(AssetAccountingTest, EntriesLeaveWhenTheirAgeReachesOrPassesTheLifespan) {
    f = household();
    const int last = add(" ", 3, 9, 100.0, 1.0, 1.0, 0.0);
    const int beyond = add(" ", 3, 12, 0.0, 1.0, 1.0, 0.0);  // older than its lifespan (e.g. from the survey)
    const int yearly = add(" ", 1, 0, 10.0, 1.0, 1.0, 0.0);  // lifespan 1: freed
    const int young = add(" ", 3, 2, 100.0, 1.0, 1.0, 0.0);
    double interest = 0.0;
    f->updateAssetInventory(interest, 1);
    EXPECT_EQ(f->copyAsset(last).status, "o");
    EXPECT_EQ(f->copyAsset(beyond).status, "o");
    EXPECT_EQ(f->copyAsset(yearly).status, "-");
    EXPECT_EQ(f->getAssetAge(young), 3);
    EXPECT_EQ(f->getNumberOfInventarizedAssets(), 1);
    EXPECT_EQ(f->getDeferredInvestments().size(), 0u);
}

TEST_F(AssetAccountingTest, SpinUpRoundsNeitherAgeNorRemove) {
    f = household();
    add(" ", 3, 9, 100.0, 1.0, 1.0, 0.0);
    setSpinUpActive(1);
    double interest = 0.0;
    f->updateAssetInventory(interest, 1);
    EXPECT_EQ(f->getAssetAge(0), 9);
    EXPECT_GT(f->getDepreciation(), 0.0);
}

TEST_F(AssetAccountingTest, NewbornLivestockReceivesItsPriceAtThePurchaseAge) {
    data.livst = 1;
    useBasicData(data);
    useLivestock().types = {{80, {2, 900.0}}};
    f = household();
    const int calf = add("x", 80, 1, 0.0, 1.0, 1.0, 0.0);
    const int heifer = add("x", 80, 0, 0.0, 1.0, 1.0, 0.0);
    double interest = 0.0;
    f->updateAssetInventory(interest, 1);
    EXPECT_EQ(f->getDepreciation(), 0.0);  // no price yet when the update began
    EXPECT_EQ(f->copyAsset(calf).status, " ");
    EXPECT_EQ(f->getAssetPricePaid(calf), 900.0);
    EXPECT_EQ(f->getAssetAge(calf), 2);
    EXPECT_EQ(f->copyAsset(heifer).status, "x");
    EXPECT_EQ(f->getAssetPricePaid(heifer), 0.0);
    // Raised on the farm, it was booked in at 0: there is nothing to
    // depreciate once it has its price.
    f->updateAssetInventory(interest, 0);
    EXPECT_EQ(f->getDepreciation(), 0.0);
}

// Over an animal's stay the depreciation charged and the write-off when it
// leaves add up to what it was booked in for, and the principal to the
// credit it was booked in with: a bought animal (in at its purchase age,
// at the whole price, as the investment booking makes it), a generated one
// of the set-up (the value of its age) and a raised one (0), each kept to
// the end of its life of 6 years, the last one removed in the update of its
// last year.
TEST_F(AssetAccountingTest, AnAnimalsChargesOverItsStayAddUpToWhatItWasBookedInFor) {
    data.livst = 1;
    useBasicData(data);
    useLivestock().types = {{80, {2, 900.0}}};
    const double r = rateSD;
    struct Case {
        const char* what;
        bool generated;  // booked at set-up
        const char* status;
        int age;
        double PP;
        double self;
        double i;
        double value;   // booked in
        double credit;  // booked in
        int updates;    // to the end of its life
    };
    const Case cases[] = {
        {"bought at the purchase age", false, " ", 2, 900.0, 1.0, 0.0, 900.0, 0.0, 4},
        {"generated at age 3, half on credit", true, " ", 3, 900.0, 0.5, 0.05,
         0.5 * remainingValue(6, 3, 900.0, r) + 0.5 * remainingValue(6, 3, 900.0, 0.05),
         remainingValue(6, 3, 450.0, 0.05), 3},
        {"raised from a newborn", false, "x", 0, 0.0, 1.0, 0.0, 0.0, 0.0, 6},
    };
    for (const Case& c : cases) {
        f = household();
        const int k = add(c.status, 80, c.age, c.PP, 1.0, c.self, c.i);
        if (c.generated) f->bookHerdAtSetUp();
        double depreciation = 0.0;
        double principal = 0.0;
        double last = 0.0;
        for (int u = 0; u < c.updates; ++u) {
            double interest = 0.0;
            principal += f->updateAssetInventory(interest, 1);
            depreciation += f->getDepreciation();
            last = f->getDepreciation();
        }
        EXPECT_EQ(f->getNumberOfInventarizedAssets(), 0) << c.what;
        EXPECT_NEAR(depreciation, c.value, 1e-9) << c.what;
        EXPECT_NEAR(principal, c.credit, 1e-9) << c.what;
        if (c.age == 2) {
            // The bought animal: the charge of its last year and the part of
            // its price that the charges from its purchase age on leave.
            EXPECT_NEAR(last, 900.0 * std::pow(1 + r, 5) * (annuity(6, r) - r) + 900.0 - remainingValue(6, 2, 900.0, r),
                        1e-9);
        }
        EXPECT_EQ(f->copyAsset(k).status, "o") << c.what;
        // Nothing of it is left for the next update.
        double interest = 0.0;
        EXPECT_EQ(f->updateAssetInventory(interest, 1), 0.0) << c.what;
        EXPECT_EQ(f->getDepreciation(), 0.0) << c.what;
    }
}

TEST_F(AssetAccountingTest, TransportCostsShrinkWithIdleLand) {
    addFarmTemplate(0, "farm/farmTemplate.dat", 1);
    f = household();
    f->setAdditionalTransportCosts(100.0);
    f->setDistanceCosts(50.0);
    struct Case {
        double rhs0, rhs1, lhs0, lhs1, expected;
    };
    const std::vector<Case> cases = {
        {10, 10, 10, 10, 100.0},        // all land used
        {10, 10, 5, 10, 100.0 - 37.5},  // a quarter idle: (100 + 50) x 5 / 20 less
        {0, 0, 0, 0, 100.0},            // no land rows in use
        {0, 20, 3, 0, 100.0 - 150.0},   // rows without land are left out
    };
    for (const Case& c : cases) {
        f->setRHS(0, c.rhs0);
        f->setRHS(1, c.rhs1);
        f->milpLink().varsLHS().at(0) = c.lhs0;
        f->milpLink().varsLHS().at(1) = c.lhs1;
        EXPECT_DOUBLE_EQ(f->computeTransportCosts(), c.expected);
    }
    data.distCosts = 0.0;
    useBasicData(data);
    EXPECT_EQ(f->computeTransportCosts(), 0.0);
}

TEST_F(AssetAccountingTest, FixCostsComeFromTheHouseholdsCluster) {
    f = household();
    EXPECT_EQ(f->computeFixCosts(), 0.0);  // the population reads no cost data yet
    // A household whose population the run's list does not hold.
    const std::vector<std::unique_ptr<c_liste>> noPopulations;
    FarmServices elsewhere = services();
    elsewhere.populationLists = &noPopulations;
    auto stranger = std::make_unique<agentF>(4, 0, 0, 0, 0, 0, 9, 0, -1, std::make_pair(0, 0), elsewhere, settings());
    EXPECT_EQ(fatalMessageOf([&] { stranger->computeFixCosts(); }), "Error: agent[9]: population[0] not found\n");
}

}  // namespace
}  // namespace farmtest
