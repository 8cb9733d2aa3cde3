// The agent list of a catchment: chain order, AgentIDs, finders with their
// cursor, removal, network counts, black- and whitelists and the listings.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "agents/other/agentO.h"
#include "base/SettingsHandler.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "region/b_liste.h"
#include "utilities/TimeHandler.h"

using regiontest::BasicData;
using regiontest::fatalMessageOf;

namespace {

// A farm household with a few assets (object code, age) and a fixed shadow
// value per object.
class HouseholdWithAssets : public agentF {
public:
    HouseholdWithAssets(int id, int sector, int network, int fst, std::vector<std::pair<int, int>> assets)
        : agentF(id, 0, sector, 0, 0, network, fst, 0, -1, {-1, -1}, globalPointers.farmServices(), settings()),
          assets(std::move(assets)) {}
    int getNumberOfAssets() const override { return static_cast<int>(assets.size()); }
    int getAssetObjectID(int i) const override { return assets.at(static_cast<std::size_t>(i)).first; }
    int getAssetAge(int i) const override { return assets.at(static_cast<std::size_t>(i)).second; }
    ObjectShadowValue getShadowValueOfObject(int objectCode) const override {
        return ObjectShadowValue{getFstID(), 1.0, 10.0 * objectCode, 0.0};
    }

private:
    std::vector<std::pair<int, int>> assets;
};

class AgentListTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        useBasicData(data);
        makeTable();
    }
    void makeTable() {
        for (int n = 0; n < 3; ++n)
            table.networkLists.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, n));
        table.populationLists.push_back(
            std::make_unique<c_liste>(settings(), globalTimeHandler, currentRandomStream(), 0));
        writeData("Clu0_0.dat", "0\n0 0\n0 0\n0\n");
        table.populationLists[0]->addCCluster((datDir() / "s1Clu0_0.dat").string());
        list = std::make_unique<b_liste>(0, table.networkLists, table.populationLists, table.farmServices(),
                                         globalTimeHandler, settings(), globalPointers);
    }
    std::vector<int> chain() const {
        std::vector<int> ids;
        for (agent* a = list->getFirstAgent(); a != nullptr; a = a->getNext()) ids.push_back(a->getAgentID());
        EXPECT_EQ(static_cast<int>(ids.size()), list->getNumberOfAgents());
        return ids;
    }
    void household(int sector, int fst, int network = 0) { list->createAgentF(0, sector, 0, 0, network, fst, nullptr); }

    BasicData data = [] {
        BasicData d;
        d.networks = 3;
        return d;
    }();
    GlobalPointers table;
    std::unique_ptr<b_liste> list;
};

TEST_F(AgentListTest, ChainGroupsBySectorAndNeverReusesAgentIDs) {
    list->createAgentL(0, 0);  // 0
    list->createAgentL(0, 1);  // 1
    household(0, 10);          // 2
    household(1, 11);          // 3
    household(0, 12);          // 4
    EXPECT_EQ(chain(), (std::vector<int>{0, 2, 4, 1, 3}));
    list->deleteAgentFromList(3);
    household(1, 13);  // 5: the number of the removed agent is not handed out again
    EXPECT_EQ(chain(), (std::vector<int>{0, 2, 4, 1, 5}));
    EXPECT_EQ(list->getLastAgentNumber(), 5);
    EXPECT_EQ(table.populationLists[0]->getCluster(0)->getNumberAgentsGenerated(), 4);

    // An agent taken out and added again returns to its place; a sector
    // whose group emptied enters again at the end of the chain.
    agent* moved = list->takeAgentOutOfList(2);
    EXPECT_EQ(moved->getNext(), nullptr);
    EXPECT_EQ(chain(), (std::vector<int>{0, 4, 1, 5}));
    list->addAgent(moved);
    EXPECT_EQ(chain(), (std::vector<int>{0, 2, 4, 1, 5}));
    list->deleteAgentsOfSector(0);
    EXPECT_EQ(chain(), (std::vector<int>{1, 5}));
    list->createAgentL(0, 0);
    EXPECT_EQ(chain(), (std::vector<int>{1, 5, 6}));
}

// Random creations, removals and moves: the chain always stands exactly as
// the walk of the insertion rule puts it (skip other sectors, then the
// sector's lower AgentIDs, insert before the agent reached).
TEST_F(AgentListTest, ChainFollowsTheInsertionWalkUnderRandomChanges) {
    std::vector<std::pair<int, int>> model;  // (sector, AgentID) in chain order
    std::vector<agent*> outside;
    auto insert = [&model](int sector, int id) {
        std::size_t pos = 0;
        while (pos < model.size() && model[pos].first != sector) ++pos;
        while (pos < model.size() && model[pos].first == sector && model[pos].second < id) ++pos;
        model.insert(model.begin() + static_cast<long>(pos), {sector, id});
    };
    std::mt19937 draw(7);
    for (int step = 0; step < 400; ++step) {
        const int op = static_cast<int>(draw() % 6);
        if (op <= 2 || model.empty()) {
            const int sector = static_cast<int>(draw() % 5);
            insert(sector, list->getLastAgentNumber() + 1);
            list->createAgentL(0, sector);
        } else if (op == 3) {
            const auto victim = model[draw() % model.size()];
            list->deleteAgentFromList(victim.second);
            model.erase(std::find(model.begin(), model.end(), victim));
        } else if (op == 4) {
            const auto victim = model[draw() % model.size()];
            outside.push_back(list->takeAgentOutOfList(victim.second));
            model.erase(std::find(model.begin(), model.end(), victim));
        } else if (!outside.empty()) {
            agent* back = outside.back();
            outside.pop_back();
            insert(back->getSectorID(), back->getAgentID());
            list->addAgent(back);
        }
        std::vector<int> expected;
        for (const auto& entry : model) expected.push_back(entry.second);
        ASSERT_EQ(chain(), expected) << "after step " << step;
    }
    for (agent* a : outside) delete a;
}

// The walks over the farm households hand them out exactly as the chain
// holds them (the farm households of the chain, in its order), and each
// sector's landowner and other-farms agent is the first of its kind in the
// sector's part of the chain, through creations in random sectors, moves
// between lists, removals, changes of the active flag, and walks that take
// households out as they pass them (as the exit step does).
TEST_F(AgentListTest, KindsOfAgentsFollowTheChainThroughEveryChange) {
    auto walked = [&](bool activeOnly) {
        std::vector<int> ids;
        const auto note = [&ids](agentF& f) { ids.push_back(f.getAgentID()); };
        if (activeOnly)
            list->forEachActiveFarmHousehold(note);
        else
            list->forEachFarmHousehold(note);
        return ids;
    };
    auto inChain = [&](bool activeOnly) {
        std::vector<int> ids;
        for (agent* a = list->getFirstAgent(); a != nullptr; a = a->getNext())
            if (a->getAgentType() == 1 && (!activeOnly || a->getActive() == 1)) ids.push_back(a->getAgentID());
        return ids;
    };
    auto randomHousehold = [&](std::mt19937& draw) -> agentF* {
        std::vector<agentF*> all;
        list->forEachFarmHousehold([&all](agentF& f) { all.push_back(&f); });
        return all.empty() ? nullptr : all[draw() % all.size()];
    };
    std::vector<agent*> outside;
    std::mt19937 draw(11);
    int exited = 0;
    for (int step = 0; step < 300; ++step) {
        const int sector = static_cast<int>(draw() % 4);
        const int op = static_cast<int>(draw() % 9);
        if (op == 0 || list->getFirstAgent() == nullptr) {
            list->createAgentL(0, sector);
        } else if (op == 1) {
            list->createAgentO(0, sector, 1);
        } else if (op <= 3) {
            household(sector, 100 + step, static_cast<int>(draw() % 3));
        } else if (op == 4) {
            list->deleteAgentFromList(chain()[draw() % chain().size()]);
        } else if (op == 5) {
            outside.push_back(list->takeAgentOutOfList(chain()[draw() % chain().size()]));
        } else if (op == 6 && !outside.empty()) {
            list->addAgent(outside.back());
            outside.pop_back();
        } else if (op == 7) {
            if (agentF* f = randomHousehold(draw)) f->setActive(1 - f->getActive());
        } else if (op == 8) {
            // Every household is still handed out, neighbours of one that
            // left included.
            const std::vector<int> before = inChain(false);
            std::vector<int> visited;
            list->forEachFarmHousehold([&](agentF& f) {
                visited.push_back(f.getAgentID());
                if (draw() % 2 == 0) {
                    list->deleteAgentFromList(f.getAgentID());
                    ++exited;
                }
            });
            ASSERT_EQ(visited, before) << "after step " << step;
        }
        ASSERT_EQ(walked(false), inChain(false)) << "after step " << step;
        ASSERT_EQ(walked(true), inChain(true)) << "after step " << step;
        for (int s = 0; s < 4; ++s) {
            const agent* owner = nullptr;
            const agent* other = nullptr;
            for (const agent* a = list->getFirstAgent(); a != nullptr; a = a->getNext()) {
                if (a->getSectorID() != s) continue;
                if (a->getAgentType() == 0 && owner == nullptr) owner = a;
                if (a->getAgentType() == 2 && other == nullptr) other = a;
            }
            if (owner != nullptr)
                ASSERT_EQ(list->getAgentLOfSector(s), owner) << "after step " << step;
            else
                ASSERT_FALSE(fatalMessageOf([&] { list->getAgentLOfSector(s); }).empty());
            if (other != nullptr)
                ASSERT_EQ(list->getAgentOOfSector(s), other) << "after step " << step;
            else
                ASSERT_FALSE(fatalMessageOf([&] { list->getAgentOOfSector(s); }).empty());
        }
    }
    EXPECT_GT(exited, 0);
    for (agent* a : outside) delete a;
}

namespace {
// What a search that found an agent of another sector adds to its message:
// the region file and the two sectors (none is made in these lists).
std::string sectorsOfSearch(const SettingsHandler& runSettings) {
    return regionFileName(runSettings) +
           ": sector[1] of catchment 0 is not made, sector[0] of catchment 0 is not made\nCheck the sectors of the "
           "region file against the sector map\n";
}
}  // namespace

// Map id -1 names a farm agent with that number or a landowner of another
// sector: the search finds whichever comes first in the chain.
TEST_F(AgentListTest, SearchForMapIdMinusOneTakesTheFirstInTheChain) {
    list->createAgentL(0, 0);  // 0
    household(0, -1);          // 1
    list->createAgentL(0, 1);  // 2
    EXPECT_EQ(list->searchAgent(-1, 0, 0)->getAgentID(), 1);
    // In sector 1 the landowner of sector 0 stands first, and is no agent of sector 1.
    EXPECT_EQ(fatalMessageOf([&] { list->searchAgent(-1, 0, 1); }),
              "Error2 in <b_liste::searchAgent>: inconsistent IDs ...\nSearching for agentMapID[-1], catchmID[0], "
              "sectorID[1]\nFound 'agent' agentMapID[-1], catchmID[0], sectorID[0]\n" +
                  sectorsOfSearch(settings()));
}

TEST_F(AgentListTest, SectorWalkAndCollectiveAgentsOfASector) {
    list->createAgentL(0, 0);
    list->createAgentO(0, 0, 1);
    household(0, 2);
    list->createAgentL(0, 1);
    EXPECT_EQ(list->getFirstAgentInSector(3), nullptr);
    agent* a = list->getFirstAgentInSector(0);
    std::vector<int> walked;
    for (; a != nullptr; a = list->getNextAgentInSector(0)) walked.push_back(a->getAgentID());
    EXPECT_EQ(walked, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list->getAgentLOfSector(1)->getAgentID(), 3);
    EXPECT_EQ(list->getAgentOOfSector(0)->getAgentID(), 1);
    EXPECT_EQ(fatalMessageOf([&] { list->getAgentLOfSector(4); }),
              "Error: AgentL in sector[4][X] could not be found\n");
    EXPECT_EQ(fatalMessageOf([&] { list->getAgentOOfSector(1); }),
              "Error: AgentO in sector[1][X] could not be found\n");
    EXPECT_EQ(list->getSecondAgent()->getAgentID(), 1);
}

TEST_F(AgentListTest, FindersByAgentIDFarmsteadAndMapId) {
    list->createAgentL(0, 0);     // 0
    list->createAgentO(0, 0, 1);  // 1, map id 1
    household(0, 7);              // 2
    household(0, 8);              // 3
    list->createAgentL(0, 1);     // 4
    household(1, 9);              // 5
    EXPECT_EQ(list->getAgentByID(5)->getSectorID(), 1);
    EXPECT_EQ(list->getAgentByID(42), nullptr);

    // A pass in chain order finds each household from the cursor.
    EXPECT_EQ(list->getFarmHouseholdByFstID(7)->getAgentID(), 2);
    EXPECT_EQ(list->getFarmHouseholdByFstID(8)->getAgentID(), 3);
    EXPECT_EQ(list->getFarmHouseholdByFstID(9)->getAgentID(), 5);
    EXPECT_EQ(list->getFarmHouseholdByFstID(7)->getAgentID(), 2);
    EXPECT_EQ(list->getFarmHouseholdByFstID(1), nullptr);  // the other-farms agent is no household

    // Map ids: the landowner is 0 in its own sector, the other-farms agent
    // its map id, a household its farmstead.
    EXPECT_EQ(list->searchAgent(0, 0, 1)->getAgentID(), 4);
    EXPECT_EQ(list->searchAgent(9, 0, 1)->getAgentID(), 5);
    EXPECT_EQ(list->searchAgent(1, 0, 0)->getAgentID(), 1);
    EXPECT_EQ(list->searchAgent(7, 0, 0)->getAgentID(), 2);
    EXPECT_EQ(list->searchAgent(8, 0, 0)->getAgentID(), 3);  // from the cursor
    EXPECT_EQ(list->searchAgent(0, 0, 0)->getAgentID(), 0);
    EXPECT_EQ(list->searchAgent(55, 0, 0), nullptr);

    int sector = 0, catchment = 0;
    list->getSectorAndCatchmentOfAgent(5, sector, catchment);
    EXPECT_EQ(sector, 1);
    EXPECT_EQ(catchment, 0);
    list->getSectorAndCatchmentOfAgent(77, sector, catchment);
    EXPECT_EQ(sector, -1);
    EXPECT_EQ(catchment, -1);
    EXPECT_NE(errorLog().find("Warning: In list[0] there is no agent[77]\n"), std::string::npos);

    EXPECT_EQ(list->getColorOfAgent(0), 0);
    EXPECT_EQ(list->getColorOfAgent(1), 1);
    EXPECT_EQ(fatalMessageOf([&] { list->getColorOfAgent(77); }), "Error: color of agent[77] not found\n");
}

TEST_F(AgentListTest, SearchByMapIdStopsOnAgentsOfAnotherSector) {
    household(0, 7);  // 0
    household(1, 7);  // 1: the same farmstead number in another sector
    const std::string error2 =
        "Error2 in <b_liste::searchAgent>: inconsistent IDs ...\nSearching for agentMapID[7], catchmID[0], "
        "sectorID[1]\nFound 'agent' agentMapID[7], catchmID[0], sectorID[0]\n" +
        sectorsOfSearch(settings());
    EXPECT_EQ(fatalMessageOf([&] { list->searchAgent(7, 0, 1); }), error2);
    // With the cursor on the household of sector 0 the check names Error1.
    ASSERT_EQ(list->getFarmHouseholdByFstID(7)->getAgentID(), 0);
    list->getFirstAgentInSector(0);
    const std::string error1 =
        "Error1 in <b_liste::searchAgent>: inconsistent IDs ...\nSearching for agentMapID[7], catchmID[0], "
        "sectorID[1]\nFound 'agent' agentMapID[7], catchmID[0], sectorID[0]\n" +
        sectorsOfSearch(settings());
    EXPECT_EQ(fatalMessageOf([&] { list->searchAgent(7, 0, 1); }), error1);
}

TEST_F(AgentListTest, RemovalKeepsTheNetworkCountsAndNamesUnknownAgents) {
    list->createAgentL(0, 0);
    household(0, 1, 2);
    household(0, 2, 1);
    household(0, 3, 2);
    list->createAgentO(0, 0, 4);
    EXPECT_EQ(list->getNumberOfFarmHouseholdsInNetwork(2), 2);
    list->deleteAgentFromList(1);
    EXPECT_EQ(list->getNumberOfFarmHouseholdsInNetwork(2), 1);
    EXPECT_EQ(list->deleteAgentsOfSector(3), 0);
    EXPECT_EQ(list->getNumberOfAgents(), 4);
    EXPECT_EQ(list->deleteAgentsOfSector(0), 0);
    EXPECT_EQ(list->getNumberOfAgents(), 0);
    EXPECT_EQ(list->getFirstAgent(), nullptr);
    EXPECT_EQ(list->getNumberOfFarmHouseholdsInNetwork(1), 0);
    EXPECT_EQ(list->getNumberOfFarmHouseholdsInNetwork(2), 0);
    EXPECT_EQ(fatalMessageOf([&] { list->deleteAgentFromList(1); }), "Error: Agent[1] not deleted from list\n");
    EXPECT_EQ(fatalMessageOf([&] { list->takeAgentOutOfList(1); }), "Error: Agent[1] not taken out of list\n");
}

TEST_F(AgentListTest, UnknownClusterOrNetworkOfANewHouseholdStopsTheRun) {
    // Population and cluster outside the basic data's counts: the household's
    // own checks stop its construction.
    EXPECT_EQ(fatalMessageOf([&] { list->createAgentF(0, 0, 0, 5, 0, 1, nullptr); }),
              "Error: Agent with FstID 1 in sector[0][0] with inconsistent cluster ID[5]\nCheck number of cluster in "
              "'bdata' and GIS input\n");
    EXPECT_EQ(fatalMessageOf([&] { list->createAgentF(0, 0, 3, 0, 0, 1, nullptr); }),
              "Error: Agent with FstID 1 in sector[0][0] with inconsistent population ID[3]\nCheck number of "
              "populations in 'bdata' and GIS input\n");
    EXPECT_EQ(fatalMessageOf([&] { list->createAgentF(0, 0, 0, 0, 9, 1, nullptr); }),
              "Error: network[9] of agentF[0][0] not found\n");
}

TEST_F(AgentListTest, TypeCodeOfAnotherClassStopsTheRun) {
    class Impostor : public agent {
    public:
        Impostor() : agent(0, 0, 0, settings()) { type = 1; }
    };
    EXPECT_EQ(fatalMessageOf([&] { list->addAgent(new Impostor); }),
              "Error: 'b_liste' dynamic_cast to agentF failed\n");
}

TEST_F(AgentListTest, OwnersOfObjectsAndInnovations) {
    // Agents 0..3: planned asset (age -1) of object 5, an owner of object 5
    // in another network, an owner of 5, and an owner of 5 and 6.
    list->addAgent(new HouseholdWithAssets(0, 0, 0, 100, {{5, -1}}));
    list->addAgent(new HouseholdWithAssets(1, 0, 1, 101, {{5, 2}}));
    list->addAgent(new HouseholdWithAssets(2, 0, 0, 102, {{5, 0}}));
    list->addAgent(new HouseholdWithAssets(3, 0, 0, 103, {{6, 1}, {5, 4}}));
    std::vector<int> owners;
    for (ObjectShadowValue r = list->findFirstUserOfObject(0, 5); r.fstID != -1; r = list->findNextUserOfObject(0, 5))
        owners.push_back(r.fstID);
    EXPECT_EQ(owners, (std::vector<int>{102, 103}));
    EXPECT_EQ(list->findNextUserOfObject(0, 5).fstID, -1);  // cursor ran off the chain

    // Planned assets count when KUMM is set.
    BasicData withKumm = data;
    withKumm.kumm = 1;
    useBasicData(withKumm);
    EXPECT_EQ(list->findFirstUserOfObject(0, 5).fstID, 100);

    // The network has no innovation table yet.
    EXPECT_EQ(fatalMessageOf([&] { list->findFirstUserOfInnovation(0, 0); }),
              "Error in <b_liste::findFirstUserOfInnovation>\nCannot retrieve pointer to 'objectIdsPerInnovation'\n");
}

struct ListCase {
    const char* name;
    std::vector<int> blacklist;
    std::vector<int> whitelist;
    std::vector<int> activeAfter;  // farmsteads 5, 7, 9 in this order
};

class BlackAndWhiteListTest : public AgentListTest, public ::testing::WithParamInterface<ListCase> {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        data.lists = true;
        data.blacklist = GetParam().blacklist;
        data.whitelist = GetParam().whitelist;
        useBasicData(data);
        makeTable();
    }
};

TEST_P(BlackAndWhiteListTest, SetsListedHouseholdsInactive) {
    list->createAgentL(0, 0);
    household(0, 5);
    household(0, 7);
    household(0, 9);
    list->applyBlackAndWhiteLists();
    std::vector<int> active;
    for (agent* a = list->getFirstAgent()->getNext(); a != nullptr; a = a->getNext()) active.push_back(a->getActive());
    EXPECT_EQ(active, GetParam().activeAfter);
    EXPECT_EQ(list->getFirstAgent()->getActive(), 1);  // the landowner is never listed
}

INSTANTIATE_TEST_SUITE_P(Lists, BlackAndWhiteListTest,
                         ::testing::Values(ListCase{"none", {}, {}, {1, 1, 1}}, ListCase{"black", {7}, {}, {1, 0, 1}},
                                           ListCase{"white", {}, {5, 9}, {1, 0, 1}},
                                           ListCase{"whiteUnknown", {}, {11}, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AgentListTest, ListingCountsAgentsOutsideTheNetworks) {
    list->createAgentL(0, 0);
    household(0, 1, 0);
    household(0, 2, 1);
    household(0, 3, 1);
    household(0, 4, 0);
    const std::string out = testsupport::capturedStdout([&] { list->printList(); });
    EXPECT_EQ(out.rfind("List containing 5 household agents:\n 2 household agents in network[0]\n 2 household "
                        "agents in network[1]\n 0 household agents in network[2]\n (plus 1 'virtual' agents)\n",
                        0),
              0U)
        << out;
    EXPECT_NE(out.find(" This was landowner agent, not farm agent\n"), std::string::npos);
    EXPECT_NE(out.find("     START OUTPUT FOR AGENT :                       4\n"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 15), "Ende der Liste\n");
    list->printAgentScreenOutput(nullptr);
    EXPECT_NE(errorLog().find("Warning: No agent found for screen print\n"), std::string::npos);
}

TEST_F(AgentListTest, IrrigationMapTraceNamesEveryAgentUnderTestFlag28) {
    list->createAgentL(0, 0);
    household(0, 1);
    list->createAgentL(0, 1);
    s().setTestFlag(28);
    s().setTestFlag(35);  // no pauses
    const std::string out = testsupport::capturedStdout([&] { list->updateIrrigationMapByParcels(47, 1); });
    EXPECT_EQ(out,
              "    ... updating irrigation map spatially: AgentID: 0,  Sec: 0\n"
              "    ... updating irrigation map spatially: AgentID: 1,  Sec: 0\n"
              "    ... updating irrigation map spatially: AgentID: 2,  Sec: 1\n");
    // From the third month on, every tenth household also shows its data first.
    list->deleteAgentFromList(0);
    list->deleteAgentFromList(1);
    list->deleteAgentFromList(2);
    for (int k = 0; k < 8; ++k) household(0, 10 + k);  // AgentIDs 3 to 10
    const std::string later = testsupport::capturedStdout([&] { list->updateIrrigationMapByParcels(47, 3); });
    // Its plots by soil type come between its line and the pause.
    const std::size_t line = later.find("AgentID: 10,  Sec: 0\n");
    const std::size_t plots = later.find(" AgentID:                       10\n FarmsteadID:                   17\n");
    const std::size_t before = later.find("BEFORE assign water to appropriate parcels \n");
    EXPECT_NE(line, std::string::npos) << later;
    EXPECT_LT(line, plots) << later;
    EXPECT_LT(plots, before) << later;
    EXPECT_NE(before, std::string::npos);
    EXPECT_EQ(later.find("BEFORE"), later.rfind("BEFORE"));
}

TEST_F(AgentListTest, DeletingAllAgentsTracesEachUnderTestFlag50) {
    list->createAgentL(0, 0);
    household(0, 1);
    s().setTestFlag(50);
    const std::string out = testsupport::capturedStdout([&] { list->deleteAllAgents(); });
    EXPECT_EQ(out,
              " De-allocating Firstbetrieb: 0\n  .... Now Firstbetrieb: 1\n De-allocating Firstbetrieb: 1\n  .... "
              "Now Firstbetrieb: -1\n");
    EXPECT_EQ(list->getNumberOfAgents(), 0);
    EXPECT_EQ(list->getLastAgentNumber(), 1);
    household(0, 2);
    EXPECT_EQ(list->getFirstAgent()->getAgentID(), 2);
}

}  // namespace

// The set-up's herd-image check through the list: the household is found by
// its farmstead, its herd written, emptied and read back with the same
// animals; a farmstead of no household of the list answers 1.
TEST_F(AgentListTest, HerdImageOfAHouseholdIsSavedClearedAndRestored) {
    std::filesystem::create_directories(dir / "run" / "out" / "image");
    household(0, 10);
    household(0, 11);
    agentF* farm = list->getFarmHouseholdByFstID(10);
    farm->addLivestockUnit(3, 4);
    farm->addLivestockUnit(3, 1);
    farm->addLivestockUnit(5, 0);
    auto herdOf = [](const agentF& f) {
        std::vector<std::vector<int>> units;
        for (const livestck* u = f.getHerd().getFirstUnit(); u != nullptr; u = u->getNext())
            units.push_back({u->getUnitId(), u->getType(), u->getAge()});
        return units;
    };
    const auto before = herdOf(*farm);

    EXPECT_EQ(list->saveLivestockImageOfAgent(10), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "run" / "out" / "image" / "s1_Agent10_LivestockList.img"));
    EXPECT_EQ(list->clearLivestockOfAgent(10), 0);
    EXPECT_EQ(farm->getHerd().getNumUnits(), 0);
    EXPECT_EQ(list->restoreLivestockOfAgent(10), 0);
    EXPECT_EQ(herdOf(*farm), before);

    for (int answer :
         {list->saveLivestockImageOfAgent(99), list->clearLivestockOfAgent(99), list->restoreLivestockOfAgent(99)})
        EXPECT_EQ(answer, 1);
}
