// Water rights of a sector through its user association: the registry read
// from the actual-rights file (shares adding up, one entry per inflow, the
// next block's ids handed back), the look-up and setting of shares, the
// lottery block and its draws, and both assignments to the agents with their
// test-file lines and errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "markets/AgentUserAssociation.h"
#include "utilities/TimeHandler.h"
#include "water/WaterSettings.h"
#include "water/sector.h"

using testsupport::fatalMessageOf;

namespace {

// An agent that records the rights it receives; its net inflow of a month is
// the sum of its shares times (month + 1).
struct FakeAgent {
    // Rights add up per inflow id, so one agent used in several assignments keeps what it got
    // before; an exact value in the map therefore also shows that no earlier call left something
    // behind.
    std::map<int, double> rights;
    // The two callbacks capture this agent by pointer, so the agent must stay at its address and
    // outlive the holder. Tests declare the agents as locals before the vector of holders for that
    // reason.
    WaterRightsHolder holder(int type, int fst, int plots) {
        WaterRightsHolder h;
        h.agentType = type;
        h.farmsteadId = fst;
        h.plots = plots;
        h.addWaterRight = [this](int id, double share) { rights[id] += share; };
        // With a single share of 0.25 this gives 0.25 for month 0 and 0.5 for month 1. The factor
        // makes the two monthly columns of a test-file line differ, so a swapped month would show.
        h.receiveNetInflows = [this](int month) {
            double sum = 0.0;
            for (const auto& r : rights) sum += r.second;
            return sum * (month + 1);
        };
        return h;
    }
};

// Each test gets a new fixture, and with it an association whose registry is not yet sized. Cases
// that need a second registry build their own association, since entries read earlier would still
// count against the expected members.
class UserAssociationWaterRightsTest : public testsupport::TempDirTest {
protected:
    UserAssociationWaterRightsTest() : TempDirTest("tevra_uawater", true) {}
    void SetUp() override {
        s().setOUTDIR(dir.string());
        s().setSimulationName("Stub");
        // Inflow and month counts are given twice, here and in the WaterSettings of makeSector;
        // the two places must agree, because the sector works from its own WaterSettings while the
        // association is built on these settings.
        s().setNumInflows(3);
        s().setPlotSize(1.0);
        globalTimeHandler.setTestDefaults();
        globalTimeHandler.setNumIrrigationMonths(2);
        std::filesystem::create_directories(dir / "out" / "test");
    }

    // Sector (2, 5) with the given agents, hectares and shares of inflows 0..2.
    std::unique_ptr<sector> makeSector(int agents, double hectares, const std::vector<double>& shares) {
        WaterSettings ws;
        ws.withIrrigation = 1;
        ws.numInflows = 3;
        ws.irrigationMonths = 2;
        ws.typen = 1;
        ws.plotSize = 1.0;
        auto sec = std::make_unique<sector>("S", 2, nullptr, 5, nullptr, nullptr, nullptr, nullptr, settings(),
                                            globalTimeHandler, ws);
        // One row per inflow in a single column. The loop below reads three shares without a
        // bounds check, so callers must pass at least three.
        MatrixDouble sh(3, 1);
        MatrixDouble caps(3, 1);
        for (int i = 0; i < 3; ++i) sh.setValue(i, 0, shares[static_cast<std::size_t>(i)]);
        sec->setInflows(sh, caps);
        sec->setNumberOfAgents(agents);
        sec->setHectares(hectares);
        return sec;
    }

    // Writes the text to the temporary directory and opens it for reading. The handle stays owned
    // by files, so a test must not close the returned pointer itself; test output files, opened
    // directly with fopen, are closed by the tests.
    FILE* open(const std::string& name, const std::string& text) {
        testsupport::writeFile(dir / name, text);
        files.emplace_back(std::fopen((dir / name).string().c_str(), "r"));
        return files.back().get();
    }

    // Catchment 2, sector 5, the ids used in the data and messages below. As a member it is
    // constructed before SetUp runs, so the settings made there come after its construction.
    AgentUserAssociation association{-1, 2, 5, settings(), globalTimeHandler, worldLookup(), currentRandomStream()};
    std::vector<FileHandle> files;
};

}  // namespace

TEST_F(UserAssociationWaterRightsTest, RegistryFromActualDataAndItsLookUps) {
    // Three entries for a block with two farmsteads: fewer farmsteads than entries is accepted,
    // while one too many stops the run, as the next test shows.
    association.setNumRegistryEntries(3);
    association.createWaterRightsRegistry();
    // Farmstead 11 twice for inflow 1 (adding up), then inflow 2; farmstead
    // 12; then the block of the next sector.
    FILE* f = open("rights.dat", "11 1 0.25\n2 5 11 1 0.25\n2 5 11 2 0.1\n2 5 12 2 0.3\n2 6 30 0 1.0\n");
    int c = 0;
    int sct = 0;
    // The text starts at the farmstead because the caller has already consumed the leading "2 5".
    // After each share the reader takes the next pair of ids and goes on while it still names this
    // sector; here it stops at "2 6" and hands that pair back through c and sct.
    association.readWaterRightsRegistry(f, c, sct);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(sct, 6);
    const auto& reg = association.getWaterRightsRegistry();
    EXPECT_EQ(reg[0].farmsteadId, 11);
    // Slots fill in the order in which inflows first appear: 1, then 2, with -1 marking the unused
    // third. The repeated record for inflow 1 takes no second slot; its share is added, 0.25 +
    // 0.25 = 0.5.
    EXPECT_EQ(reg[0].inflowIds.getValue(0, 0), 1.0);
    EXPECT_EQ(reg[0].inflowIds.getValue(1, 0), 2.0);
    EXPECT_EQ(reg[0].inflowIds.getValue(2, 0), -1.0);
    EXPECT_DOUBLE_EQ(association.getWaterRightForAgent(11, 1), 0.5);
    EXPECT_DOUBLE_EQ(association.getWaterRightForAgent(12, 2), 0.3);
    // Looking up is lenient: a known farmstead without that inflow and an unknown farmstead both
    // give 0. Setting is strict, as the last check shows: it replaces the share of an existing
    // entry (0.3 becomes 0.7) and stops the run where there is none.
    EXPECT_EQ(association.getWaterRightForAgent(12, 1), 0.0);
    EXPECT_EQ(association.getWaterRightForAgent(99, 1), 0.0);
    association.setWaterRightForAgent(12, 2, 0.7);
    EXPECT_DOUBLE_EQ(association.getWaterRightForAgent(12, 2), 0.7);
    EXPECT_EQ(fatalMessageOf([&] { association.setWaterRightForAgent(12, 0, 1.0); }),
              "Error: AgentUserAssociation::setWaterRightForAgent()\nCannot find agent with farmstead[12] and "
              "inflow[0] in user registry[2][5]\n");
}

TEST_F(UserAssociationWaterRightsTest, RegistryEndsAtEndOfFileAndRefusesTooManyFarmsteads) {
    association.setNumRegistryEntries(1);
    association.createWaterRightsRegistry();
    int c = 0;
    int sct = 0;
    // The file ends after a complete record, which is a normal end: both ids come back as -1,
    // telling the caller that no further block follows.
    association.readWaterRightsRegistry(open("end.dat", "11 1 0.25\n"), c, sct);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(sct, -1);

    AgentUserAssociation other(-1, 2, 5, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    other.setNumRegistryEntries(1);
    other.createWaterRightsRegistry();
    EXPECT_EQ(
        fatalMessageOf([&] { other.readWaterRightsRegistry(open("many.dat", "11 1 0.2\n2 5 12 1 0.3\n"), c, sct); }),
        "Error: Inconsistent data when reading 'waterRightsRegistry'\nCatchment 2, sector 5\nFound 2 entries for "
        "agents, expected 1 members\nCheck input file for user associations\nThe water-rights file, line 2: farm 12 "
        "is the farm number 2 with water rights in sector 5 of catchment 2, which has 1 members\n");
    AgentUserAssociation third(-1, 2, 5, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    third.setNumRegistryEntries(1);
    third.createWaterRightsRegistry();
    EXPECT_EQ(fatalMessageOf([&] { third.readWaterRightsRegistry(open("bad.dat", "11 1 0.2\nx"), c, sct); }),
              "Error when reading water right from file: -1\nThe water-rights file, line 2: the value after the water "
              "right of farm 11 in inflow 1 is not a catchment ID (a whole number)\n");
    AgentUserAssociation fourth(-1, 2, 5, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    fourth.setNumRegistryEntries(1);
    fourth.createWaterRightsRegistry();
    // Here the end of file falls inside a record, after the farmstead and inflow but before the
    // share, so it is an error and not the end of the data.
    EXPECT_EQ(fatalMessageOf([&] { fourth.readWaterRightsRegistry(open("short.dat", "11 1"), c, sct); }),
              "\nError[-1] when scanning input file\nCheck input variable[2]\nError when reading: share_\nBecause it "
              "reaches EOF.\n");
}

TEST_F(UserAssociationWaterRightsTest, ActualDataGoesToTheAgentsWithATestLine) {
    auto sec = makeSector(2, 5.0, {0.5, 0.5, 0.5});
    FakeAgent a;
    FakeAgent b;
    std::vector<WaterRightsHolder> holders{a.holder(1, 11, 3), b.holder(1, 12, 2)};
    FILE* f = open("rights.dat", "11 1 0.25\n2 5 12 0 0.5\n2 5 99 2 0.4\n");
    FILE* test = std::fopen((dir / "assign.tst").string().c_str(), "w");
    // These stand for the ids a caller has read ahead of the block, which is why the file text
    // again begins with a farmstead. The plots of the two agents, 3 and 2, make up the sector's 5
    // hectares.
    int c = 2;
    int sct = 5;
    s().setNumInflows(3);
    // farmstead 99 belongs to no agent; with only two records it is refused.
    EXPECT_FALSE(
        fatalMessageOf([&] { association.assignWaterRightsPerActualData(f, test, c, sct, *sec, holders); }).empty());
    std::fclose(test);

    // A new association, as the stopped call may have left records in the first one. Its registry
    // is not sized here: unlike the direct reads above, the assignment does this itself.
    AgentUserAssociation fresh(-1, 2, 5, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    f = open("rights2.dat", "11 1 0.25\n2 5 12 0 0.5\n");
    test = std::fopen((dir / "assign2.tst").string().c_str(), "w");
    fresh.assignWaterRightsPerActualData(f, test, c, sct, *sec, holders);
    std::fclose(test);
    // The same two agents were in the refused call. Since shares add up, exactly 0.25 and 0.5 also
    // prove that the refused call had handed out nothing.
    EXPECT_EQ(a.rights, (std::map<int, double>{{1, 0.25}}));
    EXPECT_EQ(b.rights, (std::map<int, double>{{0, 0.5}}));
    EXPECT_EQ(c, -1);
    // Columns: catchment, sector, farmstead, hectares, then for each inflow the share followed by
    // the inflow id, then the net inflow of each month. Farmstead 11 has 0.25 of inflow 1, hence
    // 0.25 and 0.5 at the end.
    EXPECT_EQ(testsupport::readFile(dir / "assign2.tst"),
              "\n2\t5\t11\t3.000000\t0.000000\t0\t0.250000\t1\t0.000000\t2\t0.250000\t0.500000\t"
              "\n2\t5\t12\t2.000000\t0.500000\t0\t0.000000\t1\t0.000000\t2\t0.500000\t1.000000\t");
}

TEST_F(UserAssociationWaterRightsTest, LotteryBlockIsReadAndChecked) {
    association.setNumLotteryValues(4);
    association.setNumRegistryEntries(2);
    association.createWaterRightsRegistry();
    // A row holds catchment, sector, inflow id and then as many values as setNumLotteryValues
    // announced, four here. Unused places must be filled, hence the trailing "0 0", or the next
    // row would be read out of step.
    association.readLotteryDataFromStream(
        open("lottery.dat", "2 5 7 50 0.5 100 2\n2 5 8 100 1 0 0\n2 5 9 100 1 0 0\n"));
    EXPECT_EQ(association.getLotteryTable().getValue(0, 3), 2.0);
    // Reading the lottery also enters the inflow ids of the rows into the registry: the third
    // row's id 9 is found in the third slot of the second entry.
    EXPECT_EQ(association.getWaterRightsRegistry()[1].inflowIds.getValue(2, 0), 9.0);

    AgentUserAssociation other(-1, 2, 5, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    other.setNumLotteryValues(2);
    other.setNumRegistryEntries(1);
    other.createWaterRightsRegistry();
    EXPECT_EQ(fatalMessageOf([&] { other.readLotteryDataFromStream(open("wrong.dat", "2 4 7 100 1\n")); }),
              "\nError: AgentUserAssociation::readLotteryDataFromStream()\nInconsistent data when reading "
              "'WaterRightsLottery'\nExpected water lottery[2][5], found data for catchment[2][4]\nCheck input file "
              "for user associations\nThe water-rights file, line 1: lottery row 0 of the sector carries catchment 2 "
              "and sector 4\n");
}

TEST_F(UserAssociationWaterRightsTest, RandomAssignmentSharesTheSectorsInflowsByHectares) {
    // Factor 1 always: every agent gets its hectares' even share; the last
    // gets what is left.
    auto sec = makeSector(3, 6.0, {0.6, 0.3, 0.0});
    association.setNumLotteryValues(2);
    FakeAgent a;
    FakeAgent b;
    FakeAgent c;
    std::vector<WaterRightsHolder> holders{a.holder(1, 11, 3), b.holder(1, 12, 1), c.holder(1, 13, 2)};
    FILE* test = std::fopen((dir / "random.tst").string().c_str(), "w");
    // Of 6 hectares the agents hold 3, 1 and 2, so with factor 1 the first two get 3/6 and 1/6 and
    // the last the remaining 2/6. The sector's shares of 0.6 and 0.3 do not enter these fractions.
    association.assignWaterRightsPerRandomData(open("lot.dat", "2 5 0 100 1\n2 5 1 100 1\n2 5 2 100 1\n"), test, *sec,
                                               holders);
    // Closing flushes the buffered lines; the file is read back below.
    std::fclose(test);
    // Rights are fractions of the sector's share; a share of 0 gives 0.
    EXPECT_DOUBLE_EQ(a.rights[0], 0.5);
    EXPECT_DOUBLE_EQ(b.rights[1], 1.0 / 6.0);
    EXPECT_DOUBLE_EQ(c.rights[0], 1.0 / 3.0);
    EXPECT_EQ(c.rights[2], 0.0);
    // The registry must hold the same right as was handed to the agent, while the lottery table is
    // emptied once the assignment is done.
    EXPECT_DOUBLE_EQ(association.getWaterRightForAgent(13, 1), 1.0 / 3.0);
    EXPECT_EQ(association.getLotteryTable().length(), 0);
    const std::string lines = testsupport::readFile(dir / "random.tst");
    // Searching backwards from position 0 tests for a prefix, so just the first agent's line is
    // compared. Its shares 0.5, 0.5 and 0 sum to 1, giving 1 and 2 for the two months.
    EXPECT_EQ(lines.rfind("\n2\t5\t11\t3.000000\t0.500000\t0\t0.500000\t1\t0.000000\t2\t1.000000\t2.000000\t", 0), 0u)
        << lines;
}

TEST_F(UserAssociationWaterRightsTest, RandomAssignmentWithoutClassesAndItsErrors) {
    // One lottery value per inflow: no classes, every draw 0 (a draw is made
    // all the same); the last agent gets the whole share.
    auto sec = makeSector(2, 4.0, {0.8, 0.4, 0.2});
    association.setNumLotteryValues(1);
    FakeAgent a;
    FakeAgent b;
    std::vector<WaterRightsHolder> holders{a.holder(1, 11, 2), b.holder(1, 12, 2)};
    setRandomState(-7);
    // The null test file means that no test lines are written. The first agent's draw of 0 leaves
    // everything to the second, so its right is 1.0 even where the sector's own share is 0.2.
    association.assignWaterRightsPerRandomData(open("one.dat", "2 5 0 1\n2 5 1 1\n2 5 2 1\n"), nullptr, *sec, holders);
    EXPECT_EQ(a.rights[0], 0.0);
    EXPECT_DOUBLE_EQ(b.rights[0], 1.0);
    EXPECT_DOUBLE_EQ(b.rights[2], 1.0);

    // Hectares of the agents that do not add up to the sector's.
    AgentUserAssociation other(-1, 2, 5, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    other.setNumLotteryValues(1);
    FakeAgent c;
    FakeAgent d;
    // The agents hold 1 + 2 = 3 of the sector's 4 hectares; the remainder of 1 in the message is
    // this difference, found even though the draws themselves are 0.
    std::vector<WaterRightsHolder> short_{c.holder(1, 11, 1), d.holder(1, 12, 2)};
    EXPECT_EQ(fatalMessageOf([&] {
                  other.assignWaterRightsPerRandomData(open("two.dat", "2 5 0 1\n2 5 1 1\n2 5 2 1\n"), nullptr, *sec,
                                                       short_);
              }),
              "Error: AgentUserAssociation::assignWaterRightsPerRandomData()\nAgentUserAssociation[2][5]: water "
              "rights assignment went wrong\nRights should be assigned to 4.000000 Ha., but remainder is 1.000000\n");

    // A sector without hectares: logged, no division by zero.
    auto dry = makeSector(1, 0.0, {0.5, 0.5, 0.5});
    AgentUserAssociation third(-1, 2, 5, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    third.setNumLotteryValues(1);
    FakeAgent e;
    std::vector<WaterRightsHolder> one{e.holder(1, 11, 0)};
    // With a single agent, the first is also the last and takes the whole right without a division
    // by the 0 hectares. The run goes on, and the notice lands in Stub.err, named after the
    // simulation name from SetUp.
    third.assignWaterRightsPerRandomData(open("three.dat", "2 5 0 1\n2 5 1 1\n2 5 2 1\n"), nullptr, *dry, one);
    EXPECT_DOUBLE_EQ(e.rights[1], 1.0);
    EXPECT_NE(testsupport::readFile(dir / "Stub.err")
                  .find("Info: AgentUserAssociation::assignWaterRightsPerRandomData()\nSector[2][5] was assigned "
                        "0.000000 irrigable hectares\n"),
              std::string::npos);
}
