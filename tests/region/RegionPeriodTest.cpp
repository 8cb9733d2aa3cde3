// The region's steps of a period: agents counted after their expectations,
// producer organisations, the exit information, the user-association
// statistics and the yield import trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/SettingsHandler.h"
#include "control/ausgabe.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "region/b_liste.h"
#include "region/region.h"
#include "utilities/TimeHandler.h"

using regiontest::BasicData;

namespace {

// An agent list whose exit step removes a given number of agents.
class ExitingList : public b_liste {
public:
    // Hands the base list the parts of the shared table, so the table must have been filled by
    // initGlobalPointers before such a list is built.
    ExitingList(int catchment, GlobalPointers& shared, int exits)
        : b_liste(catchment, shared.networkLists, shared.populationLists, shared.farmServices(), globalTimeHandler,
                  settings(), globalPointers),
          exits(exits) {}
    // Takes the head of the list anew in each round, so no pointer to a deleted agent is kept. The
    // null test ends the loop when the list runs out before the requested exits are reached, as
    // with 0 agents and 1 exit.
    void betriebsaufgabe_periode() override {
        for (int k = 0; k < exits && getFirstAgent() != nullptr; ++k)
            deleteAgentFromList(getFirstAgent()->getAgentID());
    }

private:
    int exits;
};

class RegionPeriodTest : public regiontest::RegionFixture {
protected:
    // The basic data has to be read first, because initGlobalPointers takes the size of the table
    // from it, for instance one agent list per catchment.
    void start(const BasicData& d) {
        useBasicData(d);
        r.initGlobalPointers(globalTimeHandler);
    }
    // Needs start() before it, since the catchment's list must already exist in the table; a list
    // that was reset would be dereferenced as null.
    void fillList(int catchment, int agents) {
        for (int k = 0; k < agents; ++k)
            table.betriebe[static_cast<std::size_t>(catchment)]->createAgentL(catchment, k);
    }

    GlobalPointers table;
    // Declared after the table it is built from, so it is constructed later and destroyed earlier
    // than the table.
    region r{table, settings()};
    TimeHandler calendar;
};

TEST_F(RegionPeriodTest, AgentCountIncludesEveryListAndProducerOrganisation) {
    BasicData d;
    d.catchments = 3;
    d.producerOrganizations = 2;
    start(d);
    fillList(0, 2);
    fillList(2, 3);
    table.betriebe[1].reset();  // a catchment without agent list is skipped
    // Two agents of catchment 0 and three of catchment 2 give 5; the slots of the producer
    // organisations are still null and add nothing.
    EXPECT_EQ(r.agentsMakeNewExpectations(calendar), 5);
    for (int i = 0; i < 2; ++i) {
        writeData("ProducerOrganization" + std::to_string(i) + ".dat", "5\n0\n0\n");  // no services
        r.createProducerOrganizations(i, 0);
    }
    // Each created organisation counts as one more: 5 + 2 = 7.
    EXPECT_EQ(r.agentsMakeNewExpectations(calendar), 7);
    r.agentsMakeNewPlanningDecisions(calendar);
    ausgabe writer(settings());
    // The global writer points to a local object, so it is set back to null before the test ends
    // and the object goes.
    theOutputWriter = &writer;
    writer.openExitFiles();
    r.agentsExitingDecision(0);
    theOutputWriter = nullptr;
}

struct ExitCase {
    int agents;
    int exits;
    bool informs;
};

class ExitInformationTest : public RegionPeriodTest, public ::testing::WithParamInterface<ExitCase> {};

// With 5 agents, one exit leaves 4, exactly four fifths, and nothing is logged; two exits leave 3
// and the information appears. An empty list stays at 0 of 0 and is silent too.
TEST_P(ExitInformationTest, LogsWhenFewerThanFourFifthsRemain) {
    start(BasicData{});
    // Replaces the list that start() made and comes before fillList, so that the agents land in
    // the list that removes them.
    table.betriebe[0] = std::make_unique<ExitingList>(0, table, GetParam().exits);
    fillList(0, GetParam().agents);
    r.agentsExitingDecision(1);
    const std::string info = "Info from <region::agentsExitingDecision>\nBefore: number farm agents " +
                             std::to_string(GetParam().agents) + "\nAfter:  number farm agents " +
                             std::to_string(GetParam().agents - std::min(GetParam().exits, GetParam().agents)) + "\n";
    EXPECT_EQ(errorLog().find(info) != std::string::npos, GetParam().informs) << errorLog();
}

INSTANTIATE_TEST_SUITE_P(Rounds, ExitInformationTest,
                         ::testing::Values(ExitCase{5, 1, false}, ExitCase{5, 2, true}, ExitCase{0, 1, false},
                                           ExitCase{4, 4, true}));

TEST_F(RegionPeriodTest, UserAssociationStatisticsAreSkippedUnderTestFlag36) {
    start(BasicData{});
    ausgabe writer(settings());
    s().setTestFlag(36);
    auto files = [this] {
        int n = 0;
        // Adds 1 for a regular file and 0 otherwise, so the folder "test" that the fixture creates
        // under "out" is not counted.
        for (const auto& entry : std::filesystem::directory_iterator(dir / "run" / "out")) n += entry.is_regular_file();
        return n;
    };
    r.exportUserAssociationOutputs(writer);
    EXPECT_EQ(files(), 0);
    s().unsetTestFlag(36);
    r.exportUserAssociationOutputs(writer);
    EXPECT_EQ(files(), 1);  // the land-market file of the period
}

TEST_F(RegionPeriodTest, YieldImportTraceUnderTestFlag19) {
    BasicData d;
    d.cropg = 3;
    start(d);
    s().setTestFlag(19);
    EXPECT_EQ(testsupport::capturedStdout([&] { r.importYields(nullptr, 0, nullptr, nullptr, nullptr); }),
              "Importing 0 crop yields from file\n");
    // Twelve yields handed to an external model that knows no activities.
    std::string message;
    // The outer capture keeps what was printed before the stop, the inner call the fatal message
    // itself.
    const std::string out = testsupport::capturedStdout(
        [&] { message = regiontest::fatalMessageOf([&] { r.importYields(nullptr, 12, nullptr, nullptr, nullptr); }); });
    // Searching backwards from position 0 can match only at the very start, so this asks for a
    // prefix and lets further output follow.
    EXPECT_EQ(out.rfind("Importing 12 yields from external crop growth model\n", 0), 0u) << out;
    EXPECT_NE(message.find("Received data for 12 crop activities but expected -1"), std::string::npos) << message;
}

}  // namespace
