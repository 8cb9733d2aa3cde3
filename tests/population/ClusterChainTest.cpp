/*
 * Checks how a c_liste keeps its clusters as a chain ordered by id: adding from files, inserting
 * ready-made clusters, lookup, deletion, printing and lottery output. Each test starts with an
 * empty population numbered 0 and fills it itself, so the expected ids follow from the order of
 * calls in that test. Failing calls run inside fatalMessageOf, which hands back the message for
 * comparison.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PopulationTestSupport.h"
#include "population/c_liste.h"
#include "utilities/TimeHandler.h"

using poptest::fixture;
using testsupport::fatalMessageOf;

namespace {
class ClusterChainTest : public poptest::PopulationTestBase {
protected:
    // Follows getNext from the first cluster until null, so the ids come in chain order and an
    // empty chain gives an empty vector.
    std::vector<int> chainIds() const {
        std::vector<int> ids;
        for (const cluster* c = pop.getFirstCluster(); c; c = c->getNext()) ids.push_back(c->getClusterId());
        return ids;
    }

    c_liste pop{settings(), globalTimeHandler, currentRandomStream(), 0, poptest::basicSetup()};
};
}  // namespace

TEST_F(ClusterChainTest, AddedClustersGetConsecutiveIdsAndCountTheirHouseholds) {
    pop.addCCluster(fixture("cluster_a.dat"));
    pop.addCCluster(fixture("cluster_b.dat"));
    pop.addCluster(fixture("cluster_a.dat"));
    EXPECT_EQ(chainIds(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(pop.getNumClusters(), 3);
    EXPECT_EQ(pop.getLastClusterId(), 2);
    // cluster_a.dat is loaded twice and counts both times: 3 + 4 + 3 = 10 households.
    EXPECT_EQ(pop.getNumAgentsInClusters(), 3 + 4 + 3);
    ASSERT_NE(pop.getCluster(1), nullptr);
    EXPECT_EQ(pop.getCluster(1)->getFileName(), fixture("cluster_b.dat"));
    EXPECT_EQ(pop.getCluster(1)->getNumberAgentsInCluster(), 4);
    EXPECT_EQ(pop.getCluster(7), nullptr);
    EXPECT_DOUBLE_EQ(pop.getFixCostOfCluster(1, 10.0, 2.0), 0.0);
    // An unknown id gives null from getCluster, but here it is fatal.
    EXPECT_EQ(fatalMessageOf([&] { pop.getFixCostOfCluster(7, 10.0, 2.0); }),
              "Error: cluster[7] not found in population[0]\n");

    pop.deleteClusterList();
    EXPECT_EQ(pop.getNumClusters(), 0);
    EXPECT_EQ(pop.getFirstCluster(), nullptr);
}

TEST_F(ClusterChainTest, InsertionKeepsAscendingIdsAndPutsEqualIdsBehind) {
    auto make = [](int id, const std::string& name) {
        return std::make_unique<ccluster>(settings(), globalTimeHandler, currentRandomStream(), 0, id, name);
    };
    pop.insertCluster(make(3, "three"));
    pop.insertCluster(make(1, "first one"));
    pop.insertCluster(make(5, "five"));
    // The second id 1 goes behind the first, so getCluster(1) below still finds "first one".
    pop.insertCluster(make(1, "second one"));
    pop.insertCluster(make(0, "zero"));
    EXPECT_EQ(chainIds(), (std::vector<int>{0, 1, 1, 3, 5}));
    EXPECT_EQ(pop.getNumClusters(), 5);
    EXPECT_EQ(pop.getCluster(1)->getFileName(), "first one");
}

TEST_F(ClusterChainTest, MissingClusterFileStopsTheRun) {
    const std::string path = (dir / "none.dat").string();
    EXPECT_EQ(fatalMessageOf([&] { pop.addCCluster(path); }),
              "Error when opening " + path + "\nNo such file or directory\n");
}

TEST_F(ClusterChainTest, PrintingNoClusterWarnsAndLotteryFilesSeparateTheIds) {
    testsupport::capturedStdout([&] { pop.printCluster(nullptr); });
    EXPECT_NE(errorLog().find("Warnung: Keinen entsprechenden Cluster gefunden\n"), std::string::npos);

    pop.addCCluster(fixture("cluster_a.dat"));
    pop.addCCluster(fixture("cluster_b.dat"));
    const std::string listing = testsupport::capturedStdout([&] { pop.printClusterList(); });
    // Searching backwards from position 0 can match only at the start, so this tests the listing's
    // prefix.
    EXPECT_EQ(listing.rfind("List containing 2 clusters:\nCluster[0] - Lotto:\n", 0), 0u);
    EXPECT_NE(listing.find("End of list\n"), std::string::npos);

    std::filesystem::create_directories(dir / "out");
    pop.writeClusterLotteries();
    // The number after the underscore is the cluster id, which keeps the files of clusters 0 and 1
    // apart.
    for (const char* name : {"pt0_0.lt1", "pt0_0.lt2", "pt0_1.lt1", "pt0_1.lt2"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / "out" / name)) << name;
    }
}
