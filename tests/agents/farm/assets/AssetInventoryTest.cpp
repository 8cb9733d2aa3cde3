// The asset inventory: entries taken lowest free slot first, growth by
// MAXINVEST entries, removal that frees or retires an entry and queues its
// replacement, the accessors' bounds and the listings.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "base/FileHandle.h"
#include "base/SettingsHandler.h"
#include "landscape/tevraPlotCell.h"

namespace farmtest {
namespace {

// Drives one household through adding, removing, reading and listing assets, using a three-object
// catalogue and an inventory that starts with four slots. Entries go in through add() or
// addAssetToInventory(), whose returned slot index is the handle for later calls, and leave
// through deinventarizeAsset(). The object's lifespan and the entry's status decide what remains
// in the slot, and copyAsset() shows that. Calls that stop the run are checked by their message
// through fatalMessageOf().
class AssetInventoryTest : public FarmTest {
protected:
    void SetUp() override {
        // Set before the base SetUp(), because no useBasicData() call follows here to pass on a
        // later change.
        data.maxinvest = 4;
        FarmTest::SetUp();
        // 1: lifespan 1; 2: lifespan 10 with replacements 21 / 22; 3: lifespan 10.
        investmentObject one = makeObject(1, 1, 5, -1);
        investmentObject two = makeObject(2, 10, 6, -1);
        // The two replacement IDs differ so that a test can tell which one a removal queued.
        two.zombieObject = 21;
        two.zombieObjectWhenDisinvest = 22;
        catalogue = {one, two, makeObject(3, 10, 7, -1)};
        f = household();
    }
    // Books an entry of age 2 at price 100, wholly self-financed and tied to no plot, and returns
    // its slot index.
    int add(int objectID, double n = 1.0, const std::string& status = " ") {
        return f->addAssetToInventory(status, objectID, 2, -1, -1, 100.0, n, 1.0, 0.0, 0.0, 0, -1);
    }

    std::unique_ptr<agentF> f;
};

TEST_F(AssetInventoryTest, EntriesFillTheLowestFreeSlotAndTheInventoryGrowsByMaxinvest) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(add(3), k);
    EXPECT_EQ(f->getNumberOfAssets(), 4);
    EXPECT_EQ(add(3), 4);  // the fifth grows the inventory to twice MAXINVEST
    EXPECT_EQ(f->getNumberOfAssets(), 8);
    // Slots gained by growth start empty, marked by object ID -1.
    EXPECT_EQ(f->getAssetObjectID(7), -1);
    EXPECT_EQ(f->getNumberOfInventarizedAssets(), 5);

    const int k = add(1);  // lifespan 1: removal frees the slot
    EXPECT_EQ(k, 5);
    // Fills slot 6, so that freeing slot 5 leaves a gap below a used slot.
    add(1);
    f->deinventarizeAsset(k, 0, 0);
    EXPECT_EQ(f->getAssetObjectID(k), -1);
    EXPECT_EQ(f->copyAsset(k).status, "-");
    EXPECT_EQ(add(3), k);  // taken again before the end

    f->deinventarizeAsset(2, 0, 0);  // lifespan 10: retired, kept in place for good
    const assetInventoryEntry retired = f->copyAsset(2);
    EXPECT_EQ(retired.status, "o");
    // Retiring resets the age but keeps object ID and price.
    EXPECT_EQ(retired.Age, -1);
    EXPECT_EQ(retired.objectID, 3);
    EXPECT_EQ(retired.PP, 100.0);
    // Slots 0 to 6 are filled and slot 2 is retired, which leaves 6 entries that count.
    EXPECT_EQ(f->getNumberOfInventarizedAssets(), 6);
    // Slot 7 is the last empty one of 8, so the next entry makes the inventory grow by another 4,
    // to 12.
    EXPECT_EQ(add(3), 7);
    EXPECT_EQ(add(3), 8);  // the retired slot 2 is never taken
    EXPECT_EQ(f->getNumberOfAssets(), 12);
}

TEST_F(AssetInventoryTest, RemovalQueuesTheReplacementOfOwnAssetsOnly) {
    const int sold = add(2, 3.0);
    const int disinvested = add(2, 2.0);
    const int rented = add(2, 5.0, "r");
    // The second argument asks for follow-up work such as queuing a replacement; the third selects
    // which one, 0 for object 21 and 1 for object 22.
    f->deinventarizeAsset(sold, 1, 0);
    f->deinventarizeAsset(disinvested, 1, 1);
    f->deinventarizeAsset(rented, 1, 0);  // rented in: freed, no replacement
    // Each pair holds the replacement's object ID and the units of the removed entry, in order of
    // removal.
    EXPECT_EQ(f->getDeferredInvestments(), (std::deque<std::pair<int, double>>{{21, 3.0}, {22, 2.0}}));
    // Object 2 lives 10 years, so an own entry is retired, yet the rented one frees its slot.
    EXPECT_EQ(f->copyAsset(rented).status, "-");
    EXPECT_EQ(f->copyAsset(sold).status, "o");
}

TEST_F(AssetInventoryTest, AnAttachedAssetIsDetachedOnRemovalOnlyWhenAsked) {
    tevraPlotCell plot(8, 9, 0, 0);
    plot.setSoilType(0);
    f->insertPlot(&plot);
    const int kept = f->addAssetToInventory(" ", 3, 0, 8, 9, 50.0, 2.0, 0.5, 0.05, 0.25, 1, 0);
    const int detached = f->addAssetToInventory(" ", 3, 0, 8, 9, 50.0, 2.0, 0.5, 0.05, 0.125, 1, 0);
    f->addAssetToInventory(" ", 3, 0, 8, 9, 50.0, 1.0, 0.5, 0.05, 0.5, 0, 0);  // not attached
    EXPECT_EQ(plot.getNumberOfAssets(), 2);
    // The kept asset takes 2 x 0.25 = 0.5 and the other 2 x 0.125 = 0.25, leaving 0.25. The
    // unattached third entry takes nothing.
    EXPECT_DOUBLE_EQ(plot.getFreeCapacity(0), 1.0 - 0.5 - 0.25);  // capacity n x per unit
    EXPECT_EQ((std::vector<int>{f->copyAsset(kept).plotCol, f->copyAsset(kept).plotRow}), (std::vector<int>{8, 9}));

    // With this test flag set, a removal prints the entry, which the capture below picks up.
    s().setTestFlag(44);
    const std::string out = testsupport::capturedStdout([&] { f->deinventarizeAsset(kept, 0, 0); });
    // rfind() with position 0 matches only at the start, so later output is free to vary.
    EXPECT_EQ(out.rfind("Deinventarizing asset with inventoryID 0\nAsset 0 of farm agent 7 [3]:\n", 0), 0u) << out;
    // The entry loses its plot coordinates even when the plot keeps the asset.
    EXPECT_EQ((std::vector<int>{f->copyAsset(kept).plotCol, f->copyAsset(kept).plotRow}), (std::vector<int>{-1, -1}));
    EXPECT_EQ(plot.getNumberOfAssets(), 2);  // left on the plot
    f->deinventarizeAsset(detached, 1, 0);
    EXPECT_EQ(plot.getNumberOfAssets(), 1);
    EXPECT_EQ(plot.getAttachedAssets()[0].ownerInventoryId, kept);
}

TEST_F(AssetInventoryTest, EntriesThatCannotBeInventarizedStopTheRun) {
    struct Case {
        int objectID;
        double n, self;
        std::string message;
    };
    // Refused are a self-financed share outside 0 to 1, zero units and object ID -1.
    const std::vector<Case> cases = {
        {3, 1.0, 1.2, "Warnung: Nicht inventarisierbares Investitionsobjekt\nCode: 3  Anzahl: 1.000000\n"},
        {3, 1.0, -0.1, "Warnung: Nicht inventarisierbares Investitionsobjekt\nCode: 3  Anzahl: 1.000000\n"},
        {3, 0.0, 1.0, "Warnung: Nicht inventarisierbares Investitionsobjekt\nCode: 3  Anzahl: 0.000000\n"},
        {-1, 1.0, 1.0, "Warnung: Nicht inventarisierbares Investitionsobjekt\nCode: -1  Anzahl: 1.000000\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fatalMessageOf(
                      [&] { f->addAssetToInventory(" ", c.objectID, 0, -1, -1, 1.0, c.n, c.self, 0.0, 0.0, 0, -1); }),
                  c.message);
    // A refused entry leaves no trace in the inventory.
    EXPECT_EQ(f->getNumberOfInventarizedAssets(), 0);
}

TEST_F(AssetInventoryTest, AccessOutsideTheInventoryStopsTheRun) {
    const std::string overrun = "Error Agent[3][0]: Access overrun in 'binv'\n";
    // With four slots the valid indices are 0 to 3, so 4 is the first one past the end.
    const std::vector<std::function<void()>> calls = {
        [&] { f->getAssetObjectID(4); },     [&] { f->getAssetUnits(-1); },          [&] { f->setAssetAge(4, 1); },
        [&] { f->setAssetPricePaid(9, 1); }, [&] { f->getAssetInterestRate(4); },    [&] { f->copyAssetEntry(4); },
        [&] { f->setAssetStatus(4, "l"); },  [&] { f->getAssetSelfFinanceShare(4); }};
    for (const auto& call : calls) EXPECT_EQ(fatalMessageOf(call), overrun);
    EXPECT_EQ(fatalMessageOf([&] { f->deinventarizeAsset(4, 0, 0); }),
              "Error: Agent[7] has no object[4] in inventory\n");
    // Slot 0 is within bounds but empty, so the catalogue lookup fails on its object ID -1.
    EXPECT_EQ(fatalMessageOf([&] { f->deinventarizeAsset(0, 0, 0); }),
              "Error: Agent[7] cannot find investment object with objectID[-1]\n");
}

TEST_F(AssetInventoryTest, SettersAndCopyReachEveryField) {
    const int k = add(3);
    f->setAssetStatus(k, "l");
    f->setAssetPricePaid(k, 12.0);
    f->setAssetAge(k, 4);
    f->setAssetSelfFinanceShare(k, 0.25);
    f->setAssetInterestRate(k, 0.07);
    f->copyAssetEntry(k);
    // copyAssetEntry() fills the copy that is read here, so it has to run after the setters.
    const assetInventoryEntry& e = f->getCopiedAssetEntry();
    EXPECT_EQ(e.status, "l");
    EXPECT_EQ((std::vector<double>{e.PP, static_cast<double>(e.Age), e.self, e.i, e.n}),
              (std::vector<double>{12.0, 4.0, 0.25, 0.07, 1.0}));
    EXPECT_EQ(static_cast<assetInventoryEntry*>(f->getAsset(k))->status, "l");
}

TEST_F(AssetInventoryTest, Listings) {
    // Index -1 lists the whole inventory, empty slots included; a slot index prints that entry
    // alone.
    EXPECT_EQ(testsupport::capturedStdout([&] { f->printAssets(-1); }),
              "Assets of farm agent 7 [3]:\n"
              "- No[  0] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00] plot[-1, -1]\n"
              "- No[  1] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00] plot[-1, -1]\n"
              "- No[  2] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00] plot[-1, -1]\n"
              "- No[  3] ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00] plot[-1, -1]\n"
              "End of inventory\n");
    f->addAssetToInventory("x", 3, 1, -1, -1, 250.5, 2.0, 0.5, 0.05, 0.0, 0, -1);
    EXPECT_EQ(testsupport::capturedStdout([&] { f->printAssets(0); }),
              "Asset 0 of farm agent 7 [3]:\n"
              "x No[  0] ID[  3] Age[ 1] n[    2.00] self[0.5000] i[0.0500] PP[  250.50] plot[-1, -1]\n");
    const std::string path = (dir / "assets.txt").string();
    {
        // The inner block ends the handle's life before the file is read back, so that the output
        // is complete by then.
        FileHandle file(std::fopen(path.c_str(), "w"));
        f->printAssetsWithFarmstead(file.get());
    }
    const std::string text = readFile(path);
    // Unlike printAssets(), these rows have no plot column.
    EXPECT_EQ(text.rfind("Assets of agent[3][0] with farmstead[7]:\n"
                         "x No[  0] ID[  3] Age[ 1] n[    2.00] self[0.5000] i[0.0500] PP[  250.50]\n"
                         "- No[  1] ID[ -1]",
                         0),
              0u)
        << text;
    // 17 is the length of the closing line, its newline included.
    EXPECT_EQ(text.substr(text.size() - 17), "End of inventory\n");
}

}  // namespace
}  // namespace farmtest
