// Liquidity sales of parcel groups and the EU CAP 2003 entitlements of a farm
// household, with the areas and values worked out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "agents/farm/accounts/Eucap2003Info.h"
#include "base/SettingsHandler.h"
#include "region/GlobalPointers.h"

namespace farmtest {
namespace {

using Booked = std::vector<std::pair<int, double>>;  // (object id, area) per inventory entry

class LiquiditySalesAndCapTest : public FarmTest {
protected:
    void SetUp() override {
        FarmTest::SetUp();
        addFarmTemplate(0);
        // Arable entitlements 200 (501), 300 (502), 400 (503); grassland 100
        // (601), 200 (602); set-aside 700. Columns: arable 0, grassland 1,
        // top-up 3.
        for (int id : {501, 502, 503, 601, 602, 700}) catalogue.push_back(makeObject(id, 10, -1, -1));
        cap.year = 2005;
        cap.basevalArable = 200;
        cap.basevalGrassland = 100;
        cap.shareSetaside = 0.1;
        cap.maxAreaNoSetaside = 15;
        cap.lpColArable = 0;
        cap.lpColGrassland = 1;
        cap.lpColTopup = 3;
        cap.objIdSetaside = 700;
        cap.arableEntitlements = {{200, 501}, {300, 502}, {400, 503}};
        cap.grasslandEntitlements = {{100, 601}, {200, 602}};
    }
    std::unique_ptr<agentF> capHousehold(double arable, double grassland) {
        FarmServices view = services();
        view.eucap2003 = &capPointer;
        auto f = std::make_unique<agentF>(3, 0, 0, 0, 0, 0, 7, 0, -1, std::make_pair(4, 5), view, settings());
        f->setPtrToInvestmentObjects(&catalogue);
        f->setSegmentParameters(segmentValues());
        f->milpLink().umf().at(0) = arable;
        f->milpLink().umf().at(1) = grassland;
        return f;
    }
    static Booked booked(const agentF& f) {
        Booked list;
        for (int k = 0; k < f.getNumberOfAssets(); ++k) {
            const assetInventoryEntry e = f.copyAsset(k);
            if (e.objectID != -1) list.emplace_back(e.objectID, e.n);
        }
        return list;
    }
    static void expectBooked(const Booked& actual, const Booked& expected, const std::string& label) {
        ASSERT_EQ(actual.size(), expected.size()) << label;
        for (std::size_t k = 0; k < actual.size(); ++k) {
            EXPECT_EQ(actual[k].first, expected[k].first) << label;
            EXPECT_NEAR(actual[k].second, expected[k].second, 1e-9) << label;
        }
    }
    std::string errorLog() const { return readFile(dir / "run" / "s1.err"); }

    GlobalPointers shared;
    Eucap2003Info cap{shared.farmServices(), settings()};
    Eucap2003Info* capPointer = &cap;
};

TEST_F(LiquiditySalesAndCapTest, ArableEntitlementsSplitBetweenTheValuesAround) {
    struct Case {
        double reference;  // per ha of 10 ha arable land: vA = 200 + reference / 10
        Booked booked;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {500, {{501, 5}, {502, 5}}, nullptr},  // 250: halfway between 200 and 300
        {1000, {{502, 10}}, nullptr},          // 300: exactly the second value, nothing of 501
        {-500,
         {{501, 10}},  // 150: below the list
         "Error in EUCAP2003: Calculated arable entitlement value 150.00 for agent [7] is lower than lowest value "
         "specified for any object 200.000000\nAssigned entitlement of lowest value instead\n"},
        {2500,
         {{503, 10}},  // 450: above the list
         "Error in EUCAP2003: Calculated arable entitlement value 450.00 for agent [7] is higher than highest "
         "value specified for any object 400.000000\nAssigned entitlement of highest value instead\n"},
    };
    for (const Case& c : cases) {
        cap.referenceAmounts.clear();
        cap.addReferenceAmount(7, c.reference);
        auto f = capHousehold(10, 0);
        f->allocateCAPEntitlements();
        expectBooked(booked(*f), c.booked, std::to_string(c.reference));
        if (c.warning != nullptr) {
            EXPECT_NE(errorLog().find(c.warning), std::string::npos) << c.reference;
        }
    }
}

TEST_F(LiquiditySalesAndCapTest, SetAsideAndGrasslandWithTheirOwnValues) {
    // 20 ha arable above 15: 2 ha set-aside, 18 ha arable; 10 ha grassland.
    // Reference 2 x 2800 / 2 = 2800 over 28 ha: 100 per ha, vA 300, vG 200.
    settings().setTestFlag(TestFlag::PlotAssetsOnScreen);
    auto f = capHousehold(20, 10);
    for (double topUp : {2000.0, 3600.0}) {
        f->milpLink().umf().at(3) = topUp;
        f->addCAPReferenceAmount();
    }
    EXPECT_DOUBLE_EQ(cap.getAverageReferenceAmount(7), 2800.0);
    const std::string out = testsupport::capturedStdout([&] { f->allocateCAPEntitlements(); });
    EXPECT_EQ(out,
              "Allocating EU CAP entitlements to agent 7\nArable: 18.000000 (300.000000)\nGrassland 10.000000 "
              "(200.000000)\nSet-aside 2.000000 (200.000000)\n");
    expectBooked(booked(*f), {{502, 18}, {602, 10}, {700, 2}}, "set-aside");
}

// An allocated entitlement is a grant: whatever its object costs to buy
// (price 25, 40 % own means, credit at 6 %), it enters the inventory at no
// book value, owned, without credit, moves no account, and the yearly
// update charges nothing on it.
TEST_F(LiquiditySalesAndCapTest, AnAllocatedEntitlementIsGrantedAtNoBookValue) {
    for (investmentObject& o : catalogue) o.purPrice = 25.0;
    cap.addReferenceAmount(7, 1000);  // 10 ha arable at 300: all of 502
    auto f = capHousehold(10, 0);
    f->setLiquidMeans(100.0);
    f->setEquityCapital(400.0);
    f->setDebtCapital(50.0);
    f->setTotalAssets(450.0);
    f->allocateCAPEntitlements();
    expectBooked(booked(*f), {{502, 10}}, "granted");
    const assetInventoryEntry e = f->copyAsset(0);
    EXPECT_EQ(e.PP, 0.0);
    EXPECT_EQ(e.self, 1.0);
    EXPECT_EQ(e.i, 0.0);
    EXPECT_EQ(f->getLiquidMeans(), 100.0);
    EXPECT_EQ(f->getEquityCapital(), 400.0);
    EXPECT_EQ(f->getDebtCapital(), 50.0);
    EXPECT_EQ(f->getTotalAssets(), 450.0);
    double interest = 0.0;
    EXPECT_EQ(f->updateAssetInventory(interest, 1), 0.0);
    EXPECT_EQ(interest, 0.0);
    EXPECT_EQ(f->getDepreciation(), 0.0);
    EXPECT_EQ(f->copyAsset(0).Age, 1);
}

TEST_F(LiquiditySalesAndCapTest, SetAsideFromTheThresholdOnWithinTheSolversNoise) {
    // The threshold is 15 ha and the set-aside share 0.1; reference 0, so
    // the arable value is 200 and the whole arable area books 501.
    struct Case {
        double arable;  // the solution's arable area
        Booked booked;
    };
    const std::vector<Case> cases = {
        // A solve that lands on the threshold may return it a few units in
        // the last place below: it reaches the threshold.
        {15.0 - 1e-12, {{501, 0.9 * (15.0 - 1e-12)}, {700, 0.1 * (15.0 - 1e-12)}}},
        {15.0, {{501, 13.5}, {700, 1.5}}},
        // Below it by more than the noise: no set-aside.
        {15.0 - 1e-6, {{501, 15.0 - 1e-6}}},
        {14.0, {{501, 14.0}}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        auto f = capHousehold(cases[k].arable, 0);
        f->allocateCAPEntitlements();
        expectBooked(booked(*f), cases[k].booked, "case " + std::to_string(k));
    }
}

TEST_F(LiquiditySalesAndCapTest, GrasslandAboveItsListWhateverTheArablePosition) {
    // 10 ha of each, reference 3000: 150 per ha, vA 350 (inside), vG 250 (above).
    cap.addReferenceAmount(7, 3000);
    auto f = capHousehold(10, 10);
    f->allocateCAPEntitlements();
    expectBooked(booked(*f), {{502, 5}, {503, 5}, {602, 10}}, "grassland above");
    EXPECT_NE(errorLog().find("Error in EUCAP2003: Calculated grassland entitlement value 250.00 for agent [7] is "
                              "higher than highest value specified for any object 200.000000\nAssigned "
                              "entitlement of highest value instead\n"),
              std::string::npos);
}

TEST_F(LiquiditySalesAndCapTest, NoLandAndNoReferenceBooksNothing) {
    auto f = capHousehold(0, 0);
    f->allocateCAPEntitlements();
    EXPECT_TRUE(booked(*f).empty());
}

TEST_F(LiquiditySalesAndCapTest, LiquiditySaleAsksTheParcelList) {
    settings().setTestFlag(TestFlag::RentalMarketOnScreen);
    auto f = capHousehold(0, 0);
    double received = -1.0;
    const std::string out = testsupport::capturedStdout([&] { received = f->sellParcelsForLiquidity(1234.5); });
    EXPECT_EQ(out, "Agent[7] tries to sell parcels to obtain liquidity (1234.50) \n");
    EXPECT_EQ(received, 0.0);  // a household without parcel groups sells nothing
}

}  // namespace
}  // namespace farmtest
