// One asset registry keeps the inventories of the farm household and of the
// landowner. Each agent, made as a run makes it, keeps its own listing texts
// and messages, the characters of a status it keeps, the growth of its
// inventory, what a refused entry does and what a removal leaves behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agents/farm/FarmTestSupport.h"
#include "agents/other/agentL.h"
#include "base/FileHandle.h"
#include "base/SettingsHandler.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"

namespace farmtest {
namespace {

class AssetRegistryTest : public FarmTest {
protected:
    void SetUp() override {
        data.maxinvest = 4;
        FarmTest::SetUp();
        catalogue = {makeObject(3, 10, 7, -1)};  // lifespan 10
        farm = household();
        agents = std::make_unique<b_liste>(0, networks, populations, services(), globalTimeHandler, settings(),
                                           globalPointers);
        agents->createAgentL(0, 2);
        owner = dynamic_cast<agentL*>(agents->getAgentLOfSector(2));
        ASSERT_NE(owner, nullptr);
    }
    std::string fileListing(const agent& a) {
        const std::string path = (dir / "assets.txt").string();
        {
            FileHandle file(std::fopen(path.c_str(), "w"));
            a.printAssetsWithFarmstead(file.get());
        }
        return readFile(path);
    }

    std::unique_ptr<agentF> farm;
    std::unique_ptr<b_liste> agents;
    agentL* owner = nullptr;
};

// The agent's own booking operation: status, objectID, units, self-financed
// share and plot column (row 9 with a column, none without; not attached);
// returns the inventory index.
using Booking = std::function<int(const std::string& status, int objectID, double n, double self, int plotCol)>;

struct Parameterisation {
    std::string agentKind;
    agent* registryOwner;
    Booking book;
    std::function<void(int k)> remove;
    std::function<void(int k)> print;
    std::string keptStatus;  // of "abcde"
    int entriesAfterFirst;   // the inventory's size after one entry
    std::string listing;     // printAssets(-1) with that entry
    std::string fileHeading;
    std::string removedStatus;  // an object of lifespan 10 after removal
    std::string refused;        // fatal message; empty: refused with -1
    std::string missingEntry;   // removal outside the inventory
    std::string attachedTrace;  // test flag 44: booking an entry on a plot
};

TEST_F(AssetRegistryTest, EachAgentKeepsItsOwnTextsAndRules) {
    const std::string line0 =
        "abc No[  0] ID[  3] Age[ 2] n[    1.00] self[1.0000] i[0.0000] PP[  100.00] plot[-1, -1]\n";
    const std::string free = " ID[ -1] Age[-1] n[    0.00] self[0.0000] i[0.0000] PP[    0.00] plot[-1, -1]\n";
    const std::vector<Parameterisation> cases = {
        {"farm household", farm.get(),
         [&](const std::string& s, int id, double n, double self, int col) {
             return farm->addAssetToInventory(s, id, 2, col, col < 0 ? -1 : 9, 100.0, n, self, 0.0, 0.0, 0, -1);
         },
         [&](int k) { farm->deinventarizeAsset(k, 0, 0); }, [&](int k) { farm->printAssets(k); }, "abc", 4,
         "Assets of farm agent 7 [3]:\n" + line0 + "- No[  1]" + free + "- No[  2]" + free + "- No[  3]" + free +
             "End of inventory\n",
         "Assets of agent[3][0] with farmstead[7]:\n", "o",
         "Warnung: Nicht inventarisierbares Investitionsobjekt\nCode: 3  Anzahl: 0.000000\n",
         "Error: Agent[7] has no object[4] in inventory\n",
         "Inventarizing attached asset with inventoryID 1\nAsset 1 of farm agent 7 [3]:\n"
         "x No[  1] ID[  3] Age[ 2] n[    1.00] self[1.0000] i[0.0000] PP[  100.00] plot[8, 9]\n"},
        {"landowner", owner,
         [&](const std::string& s, int id, double n, double self, int col) {
             return owner->inventarizeAsset(s, id, 2, col, col < 0 ? -1 : 9, 100.0, n, self, 0.0);
         },
         [&](int k) { owner->deinventarizeAsset(k, 0); }, [&](int k) { owner->printAssets(k); }, "abcd", 1,
         "Assets of agent[0][0]:\n" + line0 + "End of inventory\n",
         "Assets of landowner agent[0][0] with farmstead[0]:\n", "-", "",
         "Error: Land owner agent has no object[4] in inventory\n",
         "Inventarizing attached asset with inventoryID 1\n"
         "x No[  1] ID[  3] Age[ 2] n[    1.00] self[1.0000] i[0.0000] PP[  100.00] plot[8, 9]\n"},
    };
    for (const Parameterisation& c : cases) {
        SCOPED_TRACE(c.agentKind);
        agent& a = *c.registryOwner;
        ASSERT_EQ(c.book("abcde", 3, 1.0, 1.0, -1), 0);
        EXPECT_EQ(static_cast<assetInventoryEntry*>(a.getAsset(0))->status, c.keptStatus);
        a.setAssetStatus(0, "abcde");
        EXPECT_EQ(static_cast<assetInventoryEntry*>(a.getAsset(0))->status, c.keptStatus);
        EXPECT_EQ(a.getNumberOfAssets(), c.entriesAfterFirst);

        // Three-character status so that both listings show the same line.
        a.setAssetStatus(0, "abc");
        EXPECT_EQ(testsupport::capturedStdout([&] { c.print(-1); }), c.listing);
        EXPECT_EQ(fileListing(a).rfind(c.fileHeading + "abc No[  0] ID[  3]", 0), 0u);

        if (c.refused.empty()) {
            EXPECT_EQ(c.book(" ", 3, 0.0, 1.0, -1), -1);
        } else {
            EXPECT_EQ(fatalMessageOf([&] { c.book(" ", 3, 0.0, 1.0, -1); }), c.refused);
        }
        EXPECT_EQ(a.getNumberOfInventarizedAssets(), 1);
        EXPECT_EQ(fatalMessageOf([&] { c.remove(4); }), c.missingEntry);
        EXPECT_EQ(fatalMessageOf([&] { a.getAssetAge(4); }),
                  "Error Agent[" + std::to_string(a.getAgentID()) + "][0]: Access overrun in 'binv'\n");

        s().setTestFlag(TestFlag::PlotAssetsOnScreen);
        EXPECT_EQ(testsupport::capturedStdout([&] { EXPECT_EQ(c.book("x", 3, 1.0, 1.0, 8), 1); }), c.attachedTrace);
        s().unsetTestFlag(TestFlag::PlotAssetsOnScreen);

        c.remove(0);
        EXPECT_EQ(static_cast<assetInventoryEntry*>(a.getAsset(0))->status, c.removedStatus);
        EXPECT_EQ(a.getNumberOfInventarizedAssets(), 1);
    }
}

}  // namespace
}  // namespace farmtest
