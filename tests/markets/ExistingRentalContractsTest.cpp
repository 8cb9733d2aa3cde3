// The existing rental contracts of a sector's user association: the sector's
// block of the contracts file with its echo and messages, the registry's size
// limit, the refusal with irrigation, and the contracts handed to the agent
// list in registry order with their rents starting the mode-4 average rents.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "markets/AgentUserAssociation.h"
#include "utilities/TimeHandler.h"

using testsupport::fatalMessageOf;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

class ExistingRentalContractsTest : public testsupport::TempDirTest {
protected:
    ExistingRentalContractsTest() : TempDirTest("tevra_contracts") {}
    void SetUp() override {
        s().setOUTDIR(dir.string());
        s().setSimulationName("Stub");
        s().setTypen(2);
        s().setPlotSize(0.5);
        landMarketParameters.EXISTING_CONTRACTS = 3;
        landMarketParameters.standardLandRent = {100.0, 200.0};
        std::filesystem::create_directories(dir / "out" / "test");
    }
    void TearDown() override { landMarketParameters = LandMarketParameters{}; }

    // Applies the association's block from the text, which starts after the
    // block's catchment and sector; returns the pending pair. The agent list
    // answers each contract with the soil type soilOf(user).
    std::pair<int, int> apply(AgentUserAssociation& a, const std::string& text) {
        const std::string path = temp.file("contracts.dat");
        writeFile(path, text);
        FileHandle f(std::fopen(path.c_str(), "r"));
        AgentUserAssociation::ExistingContractLinks links;
        links.apply = [this](const LandRentalContract& r, int c, int k) {
            calls.push_back({r.user, r.mapRow, r.mapColumn, r.payment, r.duration, c, k});
            return r.user % 10 == 9 ? -1 : r.user % 2;
        };
        links.updateParcelGroups = [this] { ++groupUpdates; };
        a.setExistingContractLinks(links);
        int c = 0;
        int k = 1;
        a.applyExistingRentalContracts(f.get(), c, k);
        return {c, k};
    }
    struct Call {
        int user, row, col;
        double payment;
        int duration, catchment, sector;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    int groupUpdates = 0;
};

// Two contracts of sector 1, then the block of sector 3.
const std::string kBlock =
    "12 4 5 300 3\n"
    "0 1 13 4 6 120.5 2\n"
    "0 3 14 7 7 50 1\n";

TEST_F(ExistingRentalContractsTest, ContractsOfTheBlockGoToTheAgentListInFileOrder) {
    s().setTestFlag(TestFlag::WriteInputsBack);
    AgentUserAssociation a(-1, 0, 1, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    std::pair<int, int> next;
    const std::string out = testsupport::capturedStdout([&] { next = apply(a, kBlock); });
    EXPECT_EQ(next, std::make_pair(0, 3));
    EXPECT_NE(out.find("Stopped scanning\nFound record for new sector"), std::string::npos) << out;
    EXPECT_EQ(calls, (std::vector<Call>{{12, 4, 5, 300.0, 3, 0, 1}, {13, 4, 6, 120.5, 2, 0, 1}}));
    EXPECT_EQ(groupUpdates, 1);
    EXPECT_EQ(readFile(dir / "out" / "test" / "ExistingRentalContracts0_1.tst"),
              "\n0\t1\t12\t4\t5\t300.000000\t3\n0\t1\t13\t4\t6\t120.500000\t2");
    // Outside mode 4 the association keeps no rent sums, and the contracts
    // add nothing to them (an addition would stop the run).
}

// In mode 4 every applied contract adds its rent and one plot to its soil
// type; a contract the agent list ignores (-1) adds nothing. Soil type 0
// starts from 300 / 0.5 ha; soil type 1, never rented, keeps its standard rent.
TEST_F(ExistingRentalContractsTest, AppliedContractsStartTheAverageRentsOfModeFour) {
    s().setLandmMdl(4);
    AgentUserAssociation a(-1, 0, 1, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    EXPECT_EQ(apply(a, "12 4 5 300 3\n0 1 19 4 6 999 2\n"), std::make_pair(-1, -1));
    EXPECT_EQ(calls.size(), 2U);
    EXPECT_DOUBLE_EQ(a.getRentPaid(0), 300.0);
    EXPECT_DOUBLE_EQ(a.getRentedArea(0), 1.0);
    EXPECT_DOUBLE_EQ(a.getRentPaid(1), 0.0);
    EXPECT_DOUBLE_EQ(a.getExpectedRent(0), 600.0);
    EXPECT_DOUBLE_EQ(a.getExpectedRent(1), 200.0);
}

TEST_F(ExistingRentalContractsTest, BlocksThatCannotBeReadStopTheRun) {
    const struct {
        const char* name;
        int registrySize;
        std::string text;
        std::string message;
    } cases[] = {
        {"more records than the registry holds", 1, kBlock,
         "Error: Cannot make entry in registry of existing rental contracts\nIncrease start value of 1 in basic data "
         "input file\n"},
        {"a missing value", 3, "12 4 x",
         "\nError[0] when scanning input file\nCheck input variable[2]\nError when reading: mapColIdx_\n"},
        {"the end of the file inside a record", 3, "12 4 5 300",
         "\nError[-1] when scanning input file\nCheck input variable[4]\nError when reading: duration_\nBecause it "
         "reaches EOF.\n"},
        {"no next catchment", 3, "12 4 5 300 3\nx", "Error when reading existing rental contracts from file: -1\n"},
        {"a next catchment with a separator glued to it", 3, "12 4 5 300 3\n2;",
         "Error when reading existing rental contracts from file: -1\nThe value 2; is not a number: \";\" follows 2 "
         "with no blank between them (a separator? Values are separated by blanks, tabs or line ends).\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        landMarketParameters.EXISTING_CONTRACTS = c.registrySize;
        AgentUserAssociation a(-1, 0, 1, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
        EXPECT_EQ(fatalMessageOf([&] { apply(a, c.text); }), c.message);
        EXPECT_TRUE(calls.empty());
    }
}

// A failed read under test flag 1 first writes the contracts read so far.
TEST_F(ExistingRentalContractsTest, AFailedReadEchoesTheContractsReadSoFar) {
    s().setTestFlag(TestFlag::WriteInputsBack);
    AgentUserAssociation a(-1, 0, 1, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    testsupport::capturedStdout([&] { fatalMessageOf([&] { apply(a, "12 4 5 300 3\n0 1 13 4"); }); });
    EXPECT_EQ(readFile(dir / "out" / "test" / "ExistingRentalContracts0_1.tst"), "\n0\t1\t12\t4\t5\t300.000000\t3");
}

TEST_F(ExistingRentalContractsTest, IrrigationIsRefused) {
    s().setWithIrrigation(1);
    AgentUserAssociation a(-1, 0, 1, settings(), globalTimeHandler, worldLookup(), currentRandomStream());
    EXPECT_EQ(
        fatalMessageOf([&] { apply(a, kBlock); }),
        "Error in <readExistingRentalContractsFromStream>\nFunction not yet implemented for rental contracts with "
        "irrigation water\n");
    EXPECT_TRUE(calls.empty());
}

}  // namespace
