// The agent base class: identity and defaults, the derived type codes and
// farmstead numbers, and the operations a class does not implement.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "agents/other/agentO.h"
#include "kernel/agent.h"
#include "markets/AgentProducerOrganization.h"
#include "markets/AgentUserAssociation.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "utilities/TimeHandler.h"

using testsupport::fatalMessageOf;

namespace {

// Farm households need the basic data's counts (networks, populations,
// clusters, inventory size).
class AgentTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        // Has to follow the base setup and precede any household, whose constructor relies on
        // these counts.
        useBasicData(regiontest::BasicData{});
    }
};

TEST_F(AgentTest, FreshAgentAndItsPrintout) {
    agent a(4, 2, 7, settings());
    // Type, age, tag and farmstead start at -1, meaning not set, while the agent is active from
    // the beginning.
    EXPECT_EQ(a.getAgentType(), -1);
    EXPECT_EQ(a.getAge(), -1);
    EXPECT_EQ(a.getTag(), -1);
    EXPECT_EQ(a.getActive(), 1);
    EXPECT_EQ(a.getFarmsteadID(), -1);
    EXPECT_EQ(a.getNext(), nullptr);
    a.setAge(12);
    // The three different constructor numbers show up under their own labels, so swapped arguments
    // would be noticed.
    EXPECT_EQ(testsupport::capturedStdout([&] { a.print(); }),
              "Agent type  (basic = -1): -1\n                 AgentID: 4\n          SubcatchmentID: 2\n       "
              "         SectorID: 7\n            Age of agent: 12\n");
}

TEST_F(AgentTest, DerivedTypeCodesAndFarmsteadNumbers) {
    agentL landowner(0, 1, 2, settings(), globalTimeHandler);
    agentF household(1, 1, 2, 0, 0, 0, 57, 0, -1, {-1, -1}, globalPointers.farmServices(), settings());
    agentO others(2, 1, 2, 9, 0, OtherFarmsWorld{}, settings(), globalTimeHandler);
    AgentUserAssociation association(-1, 1, 2, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    AgentProducerOrganization organisation(3, 0, settings());
    EXPECT_EQ(landowner.getAgentType(), 0);
    EXPECT_EQ(household.getAgentType(), 1);
    EXPECT_EQ(others.getAgentType(), 2);
    // Associations and organisations have no type code of their own and report the -1 of the base
    // class. A type check cannot tell them from a plain agent.
    EXPECT_EQ(association.getAgentType(), -1);
    EXPECT_EQ(organisation.getAgentType(), -1);
    // No sector is passed to this constructor, and -9999 stands in its place.
    EXPECT_EQ(organisation.getSectorID(), -9999);
    // Landowners report 0, not the -1 of a plain agent, whereas the household and the other farm
    // return the numbers they were built with, 57 and 9.
    EXPECT_EQ(landowner.getFarmsteadID(), 0);
    EXPECT_EQ(household.getFarmsteadID(), 57);
    EXPECT_EQ(others.getFarmsteadID(), 9);
    EXPECT_EQ(landowner.getMapColor(), 0);
    EXPECT_EQ(others.getMapColor(), 1);
}

TEST_F(AgentTest, OperationsWithoutImplementationStopTheRun) {
    agentO others(2, 1, 2, 9, 0, OtherFarmsWorld{}, settings(), globalTimeHandler);
    const std::string assets =
        "Error: You are requesting asset information for agent type 2, for which an asset registry has not been "
        "defined (yet)!";
    // Wrapped in lambdas so that each call runs on its own under fatalMessageOf. The arguments
    // have no influence on the expected text.
    const std::vector<std::function<void()>> calls = {
        [&] { others.getNumberOfAssets(); }, [&] { others.getAssetObjectID(0); }, [&] { others.setAssetAge(0, 1); },
        [&] { others.inventarizeAsset("x", 1, 1, 1, 0, 0, 0, nullptr); },
        [&] { others.printAssetsWithFarmstead(nullptr); }};
    for (const auto& call : calls) EXPECT_EQ(fatalMessageOf(call), assets);
    agentF household(1, 1, 2, 0, 0, 0, 57, 0, -1, {-1, -1}, globalPointers.farmServices(), settings());
    // The message carries the type code of the calling object, 1 here and 2 above. For households
    // only this asset call and the MPI synchronisation are expected to stop the run.
    EXPECT_EQ(fatalMessageOf([&] { household.inventarizeAsset("x", 1, 1, 1, 0, 0, 0, nullptr); }),
              "Error: You are requesting asset information for agent type 1, for which an asset registry has not "
              "been defined (yet)!");
    EXPECT_EQ(fatalMessageOf([&] { household.synchronizeMPI(); }),
              "Error: You are requesting MPI synchronization for agent type 1, for which it has not been defined "
              "(yet)!");
}

}  // namespace
