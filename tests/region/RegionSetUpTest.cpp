// The region's set-up: the shared-object table, the order of the set-up
// steps, the first part of the input files, contracts and projects, the
// random generator's seeding and the destruction.
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <string>
#include <vector>

#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "crops/CropGrowthHandler.h"
#include "markets/AgentUserAssociation.h"
#include "milp/mpPrbl.h"
#include "population/c_liste.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "region/b_liste.h"
#include "region/region.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"

using regiontest::BasicData;
using regiontest::fatalMessageOf;
using regiontest::readFile;
using regiontest::writeFile;

namespace fs = std::filesystem;

namespace {

// Writes complete input data and leaves the creation of the region to each test, so that flags,
// settings and single files can be changed before the region sees them. A region local to a test
// is gone before the table, which is a member of the fixture.
class RegionSetUpTest : public regiontest::RegionFixture {
protected:
    // The least scenario of the data: a region file with one sector per
    // catchment, the sector maps, networks, segments, populations, clusters
    // and the farm-household MILP file of each market.
    void writeScenario(const BasicData& data) {
        // Writes the basic data and has the settings read it at once, so a test using
        // writeScenario needs no call of its own. The files written below are read only later, and
        // a test may still replace or remove them.
        useBasicData(data);
        // The first line counts the sector lines; the fourth field of each is its catchment. Two
        // catchments give "2", "sector0 1 0 0 1 1" and "sector1 1 0 1 1 1".
        std::string regionText = std::to_string(data.catchments) + "\n";
        for (int c = 0; c < data.catchments; ++c)
            regionText += "sector" + std::to_string(c) + " 1 0 " + std::to_string(c) + " 1 1\n";
        writeData("Region.dat", regionText);
        writeSectorMaps(data.catchments);
        // Land-market parameters of every mode (the reader takes what its mode needs).
        if (data.landm > 0) {
            // One rent per soil type closes the line after the eleven fixed values, so two soil
            // types append " 100 100".
            std::string rents;
            for (int t = 0; t < data.typen; ++t) rents += " 100";
            writeData("LandMarkets.dat", "1 0 0 0 5 3 5 0.5 1.2 0.8 3" + rents + "\n");
        }
        // Every network gets the same number of segments. The file name carries both indices, as
        // in Segment0_1.dat for the second segment of network 0.
        for (int n = 0; n < data.networks; ++n) {
            writeData("Network" + std::to_string(n) + ".dat", "0\n");
            for (int g = 0; g < data.segments; ++g)
                writeData("Segment" + std::to_string(n) + "_" + std::to_string(g) + ".dat", segmentText(data.typen));
        }
        for (int p = 0; p < data.populations; ++p) {
            writeData("Pop" + std::to_string(p) + ".dat", "0\n1\n6\n16\n");
            for (int k = 0; k < data.clusters; ++k)
                writeData("Clu" + std::to_string(p) + "_" + std::to_string(k) + ".dat", "0\n0 0\n0 0\n0\n");
        }
        for (int m = 0; m < data.markets; ++m) {
            // A market of one round without commodities, payments, costs,
            // penalties or future prices, with the basic consumption data.
            writeData("Market" + std::to_string(m) + ".dat", "1 0\n0\n0\n0\n0\n0\n0 0 0\n");
            // The first digit of the name is the row in the template table and the second the
            // market: MILP10.dat ends up in milpTemplates[1][0], MILP11.dat in
            // milpTemplates[1][1].
            writeData("MILP1" + std::to_string(m) + ".dat", readFile(testsupport::dataPath("milp/farm_off.dat")));
        }
    }
    // A segment without innovations: threshold, opportunity wage, rates,
    // transfers, no innovation rows, one shadow price per soil type.
    static std::string segmentText(int soilTypes) {
        std::string text = "0.1\n1.0\n0.08 0.1 0.03 0.4\n0 0 0\n0\n";
        // The number of prices has to follow the soil types of the basic data; two of them give "0
        // 0 ".
        for (int s = 0; s < soilTypes; ++s) text += "0 ";
        return text + "\n";
    }
    // Common starting point of the tests: each one changes only the counts it is about, and does
    // so before the data is written.
    static BasicData small() {
        BasicData d;
        d.nru = 2;
        return d;
    }

    GlobalPointers table;
    TimeHandler calendar;
};

// Separates the fixed sizes from those that follow the data. Catchments, sectors and associations
// get 10 rows although the data names 3 catchments, while the agent lists, markets, networks and
// populations have exactly the configured numbers.
TEST_F(RegionSetUpTest, SharedObjectTableHasItsFixedShape) {
    BasicData d = small();
    d.catchments = 3;
    d.markets = 2;
    d.networks = 2;
    d.populations = 2;
    d.producerOrganizations = 2;
    useBasicData(d);
    s().setTestFlag(1);
    region r(table, settings());
    const std::string out = testsupport::capturedStdout([&] { r.initGlobalPointers(globalTimeHandler); });
    EXPECT_EQ(table.markets.size(), 2U);
    ASSERT_EQ(table.milpTemplates.size(), 5U);
    // Five template rows exist whatever the data says; only their length follows the number of
    // markets.
    for (const auto& row : table.milpTemplates) EXPECT_EQ(row.size(), 2U);
    EXPECT_EQ(table.catchments.size(), 10U);
    EXPECT_EQ(table.sectors.size(), 10U);
    EXPECT_EQ(table.sectors[9].size(), 750U);
    EXPECT_EQ(table.userAssociations.size(), 10U);
    EXPECT_EQ(table.userAssociations[0].size(), 750U);
    EXPECT_EQ(table.betriebe.size(), 3U);
    EXPECT_EQ(table.betriebe[2]->getCatchmentIndex(), 2);
    EXPECT_EQ(table.networkLists.size(), 2U);
    EXPECT_EQ(table.populationLists.size(), 2U);
    ASSERT_EQ(table.producerOrganizations.size(), 2U);
    // The table reserves a slot per organisation but leaves it null; createProducerOrganizations
    // fills it later, so code walking the slots has to expect null.
    EXPECT_EQ(table.producerOrganizations[0], nullptr);
    EXPECT_NE(table.permanentCrops, nullptr);
    EXPECT_NE(table.livestockParameters, nullptr);
    EXPECT_EQ(table.cropGrowthHandler, nullptr);
    EXPECT_EQ(r.getCropGrowthHandler(), nullptr);
    EXPECT_NE(out.find("\nInfo: Crop growth without nutrient and water constraints\n"), std::string::npos);
    EXPECT_NE(out.find("Initializing pointers to 10 catchments and 750 sectors\n"), std::string::npos);
}

// The handler is reachable in three ways: through the region, the shared table and the global
// pointer. All must give the same object, and after the destruction the last two must be null
// instead of pointing to a dead handler.
TEST_F(RegionSetUpTest, CropGrowthHandlerIsSharedAndDestroyedWithTheRegion) {
    BasicData d = small();
    d.cropg = 2;
    useBasicData(d);
    {
        region r(table, settings());
        r.initGlobalPointers(globalTimeHandler);
        EXPECT_NE(r.getCropGrowthHandler(), nullptr);
        EXPECT_EQ(table.cropGrowthHandler, r.getCropGrowthHandler());
        EXPECT_EQ(cropGrowthHandler, r.getCropGrowthHandler());
        // Set only now, so that the flag cannot affect the set-up; the comparison below is exact
        // and allows no other output from destroyAll.
        s().setTestFlag(50);
        const std::string out = testsupport::capturedStdout([&] { r.destroyAll(); });
        EXPECT_EQ(out, "DESTRUCTION OF REGION SUCCESSFULLY.\n");
    }
    // The inner block has ended the region's life, so these checks cover the destructor that ran
    // after destroyAll as well.
    EXPECT_EQ(cropGrowthHandler, nullptr);
    EXPECT_EQ(table.cropGrowthHandler, nullptr);
    EXPECT_TRUE(table.catchments.empty());
    EXPECT_TRUE(table.betriebe.empty());
}

// Runs the whole set-up through initialize and reads the order of its steps from the printed
// output, then checks a few results that the output does not show.
TEST_F(RegionSetUpTest, SetUpStepsRunInTheirOrder) {
    BasicData d = small();
    d.markets = 1;
    d.segments = 1;
    writeScenario(d);
    s().setTestFlag(12);
    s().setTestFlag(35);  // no pauses
    s().setSeed(5);
    region r(table, settings());
    const std::string out = testsupport::capturedStdout([&] { r.initialize(calendar); });
    const std::vector<std::string> steps = {
        " Initialized all global pointers\n",
        "\n ----------------------------------------------\n <-- Finished: Reading first part of input files\n",
        "\n" + std::string(71, '-') + "\n     INITIALIZING SUBCATCHMENT FROM FILE: 0\n",
        "Completed reading gis files for catchment:0\n",
        " < Done reading second part of input files\n\n",
        " > Start creating and allocating agents now\n",
        "     Creating agents ...\n",
        "<-- Created all agents for all sectors\n",
        "\n       Initialization   0 -- MILP-Solver 0\n\n"};
    // Each search starts behind the previous hit, so a text that was printed too early counts as
    // missing, and a repeated text cannot serve two steps.
    std::size_t at = 0;
    for (const std::string& step : steps) {
        const std::size_t found = out.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << out;
        at = found + step.size();
    }
    EXPECT_NE(table.getSector(0, 0), nullptr);
    // The farm-household template of market 0 was loaded from MILP10.dat during initialize.
    EXPECT_EQ(table.milpTemplates[1][0]->getNumCols(), 8);

    // The generator was seeded with the run's seed and drew one number.
    const std::int64_t after = getRandomState();
    // Replays the expected course: from the seed, a single draw must lead to the state saved
    // above. An additional draw during the set-up would shift all later random numbers, and it
    // would show here.
    setRandomState(getSeed());
    (void)uniformRandom(getRandomState());
    EXPECT_EQ(getRandomState(), after);
}

// Two markets and two segments make repeated files visible in the trace. The table is initialised
// before the capture, since the reading step fills objects that initGlobalPointers creates.
TEST_F(RegionSetUpTest, FirstPartReadsItsFilesInOrderUnderTheirSwitches) {
    BasicData d = small();
    d.markets = 2;
    d.segments = 2;
    writeScenario(d);
    writeData("MILP11.dat", readFile(testsupport::dataPath("milp/farm_off.dat")));
    s().setTestFlag(34);
    s().setTestFlag(35);
    region r(table, settings());
    r.initGlobalPointers(globalTimeHandler);
    const std::string out = testsupport::capturedStdout([&] { r.readFirstPartOfInputFiles(); });
    const std::string dat = datDir().string() + "/";
    // The start line of MILP10.dat and the done line of MILP11.dat enclose the templates of both
    // markets, so the livestock message may come only after the last template.
    const std::vector<std::string> steps = {
        "Reading market file: " + dat + "s1Market0.dat\n",
        "Reading market file: " + dat + "s1Market1.dat\n",
        "Reading permanent crop file: " + dat + "s1PCrops.dat\n",
        "  test34 --> Start reading: " + dat + "s1MILP10.dat\n",
        "  test34 <-- DONE reading LP from " + dat + "s1MILP11.dat\n",
        "\nInfo: no livestock module defined\n",
        "  test34 --> Networks initialized\n",
        " test34 --> Opening file named <" + d.text().substr(0, 0) + dat + "s1Pop0.dat>\n",
        "  test34 --> Population data read\n Number of populations: 1\nList containing 1 clusters:\n"
        "Cluster[0] - Lotto:\n\nEnd of list\n"};
    std::size_t at = 0;
    for (const std::string& step : steps) {
        const std::size_t found = out.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << out;
        at = found + step.size();
    }
    // Segments are numbered from 0, so two of them give 1 as the last ID.
    EXPECT_EQ(table.networkLists[0]->getLastSegmentId(), 1);
}

TEST_F(RegionSetUpTest, MarketOverrideServesEveryMarket) {
    BasicData d = small();
    d.markets = 2;
    writeScenario(d);
    writeData("MILP11.dat", readFile(testsupport::dataPath("milp/farm_off.dat")));
    // Without its own file, market 1 can be read only through the override, so the first reading
    // proves that the override is used for it.
    fs::remove(datDir() / "s1Market1.dat");
    s().setMarketFileOverride((datDir() / "s1Market0.dat").string());
    region r(table, settings());
    r.initGlobalPointers(globalTimeHandler);
    r.readFirstPartOfInputFiles();  // market 1 reads the override instead of its own missing file
    // The value "None" switches the override off. The same region then reads again and stops at
    // the file of market 1, which was removed above.
    s().setMarketFileOverride("None");
    EXPECT_EQ(fatalMessageOf([&] { r.readFirstPartOfInputFiles(); }),
              "Error when opening " + (datDir() / "s1Market1.dat").string() + "\nNo such file or directory\n");
}

// One way to stop the reading of the first input files: the counts that shape the scenario, the
// file taken away and the message expected.
struct FirstPartFailure {
    // Becomes part of the test's name, so it must be unique and consist of letters, digits or
    // underscores.
    const char* name;
    int markets;
    int landm;
    int producerOrganizations;
    int segments;
    const char* missing;  // data file removed before reading, or ""
    const char* message;  // the fatal message; @DAT@ stands for the data folder
};

class FirstPartFailureTest : public RegionSetUpTest, public ::testing::WithParamInterface<FirstPartFailure> {};

// Writes a complete scenario, takes away at most one file and compares the whole fatal message, so
// a stop at any other place fails the test.
TEST_P(FirstPartFailureTest, StopsTheRunWithItsMessage) {
    const FirstPartFailure& c = GetParam();
    BasicData d = small();
    d.markets = c.markets;
    d.landm = c.landm;
    d.producerOrganizations = c.producerOrganizations;
    d.segments = c.segments;
    writeScenario(d);
    // These further templates of market 0 are written for every case, whether or not its reading
    // gets to them, so that their absence cannot be what stops the run.
    writeData("MILP20.dat", readFile(testsupport::dataPath("milp/other_off.dat")));
    writeData("MILP30.dat", readFile(testsupport::dataPath("milp/po.dat")));
    // An empty name would make the path the data folder itself, and removing a folder that is not
    // empty throws; hence the test.
    if (std::string(c.missing).size() > 0) fs::remove(datDir() / c.missing);
    region r(table, settings());
    r.initGlobalPointers(globalTimeHandler);
    std::string expected = c.message;
    const std::string tag = "@DAT@";
    // Replaces only the first placeholder, which is enough because no message holds more than one.
    // The real folder is known only at run time.
    if (auto pos = expected.find(tag); pos != std::string::npos) expected.replace(pos, tag.size(), datDir().string());
    std::string message;
    testsupport::capturedStdout([&] { message = fatalMessageOf([&] { r.readFirstPartOfInputFiles(); }); });
    EXPECT_EQ(message, expected);
}

// The segment case asks for two segments and removes the second, so the first is read before the
// run stops. The first case removes nothing: two markets together with landm 1 are enough to stop
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstPartFailureTest,
    ::testing::Values(FirstPartFailure{"otherFarmsWithTwoMarkets", 2, 1, 0, 0, "",
                                       "Error: multiple markets not yet implemented for other farm agents\n"},
                      FirstPartFailure{
                          "missingSegment", 1, 0, 0, 2, "s1Segment0_1.dat",
                          "Error: Cannot find input file\n@DAT@/s1Segment0_1.dat\nNo such file or directory\n"},
                      FirstPartFailure{"missingCluster", 1, 0, 0, 0, "s1Clu0_0.dat",
                                       "Error when opening @DAT@/s1Clu0_0.dat\nNo such file or directory\n"},
                      FirstPartFailure{"missingNetwork", 1, 0, 0, 0, "s1Network0.dat",
                                       "Error when opening @DAT@/s1Network0.dat\nNo such file or directory\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Under the flag, networks, segments and clusters are read from files with other stems. The usual
// three files are removed, so a successful reading can only have used the ExLu files.
TEST_F(RegionSetUpTest, ExogenousLandUseStemsUnderTestFlag69) {
    BasicData d = small();
    d.segments = 1;
    d.markets = 1;  // the network statistics take their length from the first market
    writeScenario(d);
    writeData("ExLuNet0.dat", "0\n");
    writeData("ExLuSeg0_0.dat", segmentText(d.typen));
    writeData("ExLuConstr0_0.dat", "0\n0 0\n0 0\n0\n");
    for (const char* name : {"s1Network0.dat", "s1Segment0_0.dat", "s1Clu0_0.dat"}) fs::remove(datDir() / name);
    s().setTestFlag(69);
    region r(table, settings());
    r.initGlobalPointers(globalTimeHandler);
    r.readFirstPartOfInputFiles();
    EXPECT_EQ(table.networkLists[0]->getLastSegmentId(), 0);
    EXPECT_NE(table.populationLists[0]->getCluster(0), nullptr);
}

// Contracts and projects: one file per catchment, blocks in increasing
// sector order.
class SectorBlocksTest : public RegionSetUpTest {
protected:
    // Replaces the region file of writeScenario by one with two sectors per catchment: three
    // catchments give six lines, with sectors 0 and 1 in each. Tests of the agent creation itself
    // pass false for withAgents and call that step under their own settings.
    void prepare(int catchments, int policy, bool withAgents = true) {
        BasicData d = small();
        d.catchments = catchments;
        d.policy = policy;
        writeScenario(d);
        std::string regionText = std::to_string(2 * catchments) + "\n";
        for (int c = 0; c < catchments; ++c)
            for (int k = 0; k < 2; ++k) regionText += "s 1 0 " + std::to_string(c) + " 1 1\n";
        writeData("Region.dat", regionText);
        // When called again within a test, the new region is built first and the old one destroyed
        // by the assignment, so initGlobalPointers fills the shared table only after the old
        // region is gone.
        r = std::make_unique<region>(table, settings());
        r->initGlobalPointers(globalTimeHandler);
        // The sectors come from this file and must be known before agents and associations can be
        // created for them.
        r->readRegionFile();
        if (withAgents) r->createAgentsAndWaterRights();
    }
    std::unique_ptr<region> r;
};

// Every association applies its own block's contracts, in file order; a
// sector without a block, or whose block comes after a later sector's, gets
// none and no message; a block the walk never reaches is reported.
TEST_F(SectorBlocksTest, ContractBlocksAreAppliedInSectorOrderAndTheRestReported) {
    landMarketParameters.EXISTING_CONTRACTS = 2;
    prepare(3, 0);
    std::vector<std::string> applied;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 2; ++k) {
            // Stands in for the real application of a contract: the callbacks only note what they
            // were called with, which makes the order of the calls comparable.
            AgentUserAssociation::ExistingContractLinks links;
            // The parameter r is the contract and hides the fixture's region of the same name.
            links.apply = [&applied](const LandRentalContract& r, int catchment, int sectorIndex) {
                applied.push_back(std::to_string(catchment) + "," + std::to_string(sectorIndex) + ": user " +
                                  std::to_string(r.user));
                return 0;
            };
            // The indices are copied, because the loop has moved on when finishInitialization
            // calls this; the list is held by reference and outlives that call.
            links.updateParcelGroups = [&applied, c, k] {
                applied.push_back("groups " + std::to_string(c) + "," + std::to_string(k));
            };
            table.getUserAssociation(c, k)->setExistingContractLinks(links);
        }
    writeData("ExistingRentalContracts0.dat", "-1 -1\n");
    writeData("ExistingRentalContracts1.dat", "1 1 11 0 0 5 3\n1 1 12 0 1 5 3\n");
    // The walk asks for sector 0 first but finds the block of sector 1, so sector 0 gets nothing.
    // Sector 1 then takes its line, and the block of sector 0 behind it is left over and reported.
    writeData("ExistingRentalContracts2.dat", "2 1 21 0 0 5 3\n2 0 22 0 0 5 3\n");
    r->finishInitialization();
    // The parcel groups are updated once after all contracts of an association, not after each:
    // "groups 1,1" follows users 11 and 12. Associations without contracts do not appear at all.
    EXPECT_EQ(applied,
              (std::vector<std::string>{"1,1: user 11", "1,1: user 12", "groups 1,1", "2,1: user 21", "groups 2,1"}));
    EXPECT_EQ(table.getUserAssociation(2, 0)->getNumberOfExistingContracts(), 0);
    const std::string log = errorLog();
    // A file that holds only the end marker, and a sector without a block, are normal and must
    // leave no warning.
    EXPECT_EQ(log.find("catchment[0]"), std::string::npos) << log;
    EXPECT_EQ(log.find("catchment[1]"), std::string::npos) << log;
    EXPECT_NE(log.find("Warning: the block of catchment[2] sector[0] in " +
                       (datDir() / "s1ExistingRentalContracts2.dat").string() + " was not applied"),
              std::string::npos)
        << log;
}

// A catchment or sector of -1 ends the records: followed by further records
// (which would be lost without a word) it stops the run naming the file, its
// line and the records after it, whether the region or an association reads
// it; at the end of the file it is the end.
TEST_F(SectorBlocksTest, AnEndMarkerFollowedByRecordsIsRefused) {
    const std::string contracts = (datDir() / "s1ExistingRentalContracts0.dat").string();
    const std::string projects = (datDir() / "s1InfrastructureProjects0.dat").string();
    // Builds the expected message, including the singular for one record: one record after the
    // marker gives "1 further record follows", two give "2 further records follow".
    const auto refusal = [](const std::string& file, int line, int catchment, int sector, int after) {
        return "Error in " + file + ", line " + std::to_string(line) + ": a record of catchment " +
               std::to_string(catchment) + ", sector " + std::to_string(sector) +
               " ends the records (-1 marks the end of the file), but " + std::to_string(after) + " further" +
               (after == 1 ? " record follows" : " records follow") +
               "\nCorrect its catchment and sector, or remove the records after it\n";
    };
    // One input file with its outcome; the flag chooses between the contracts file and the
    // projects file.
    struct Case {
        const char* what;
        bool projectsFile;
        const char* text;
        std::string message;  // empty: read to its end
    };
    const Case cases[] = {
        {"contract of catchment -1 between two", false, "0 0 11 0 0 5 3\n-1 1 12 0 1 5 3\n0 1 13 0 0 5 3\n",
         refusal(contracts, 2, -1, 1, 1)},
        {"contract of sector -1 first", false, "0 -1 11 0 0 5 3\n0 0 12 0 1 5 0\n\n0 1 13 0 0 5 3\n",
         refusal(contracts, 1, 0, -1, 2)},
        {"project of catchment -1 before the last", true,
         "4\n0 0 2018 11 40 6000 0.5 0\n-1 0 2022 11 20 3000 0.25 0\n0 1 2019 11 30 4500 0 0\n",
         refusal(projects, 3, -1, 0, 1)},
        {"contracts ended by -1 -1", false, "0 0 11 0 0 5 3\n-1 -1\n\n", ""},
        {"no contracts", false, "-1 -1\n", ""},
        {"projects ended by -1 -1", true, "4\n0 0 2004 90 1 10 0 0\n-1 -1\n", ""},
    };
    for (const Case& c : cases) {
        // Switches on only the reader of the file under test: contracts through the parameter,
        // projects through policy 2. A file left by an earlier case of the other kind is therefore
        // not read.
        landMarketParameters.EXISTING_CONTRACTS = c.projectsFile ? 0 : 2;
        prepare(1, c.projectsFile ? 2 : 0);
        // prepare has created new associations, so the links must be set again for every case.
        // They do nothing, since only the reading matters here.
        for (int k = 0; k < 2; ++k) {
            AgentUserAssociation::ExistingContractLinks links;
            links.apply = [](const LandRentalContract&, int, int) { return 0; };
            links.updateParcelGroups = [] {};
            table.getUserAssociation(0, k)->setExistingContractLinks(links);
        }
        writeData(c.projectsFile ? "InfrastructureProjects0.dat" : "ExistingRentalContracts0.dat", c.text);
        if (c.message.empty()) {
            EXPECT_NO_THROW(r->finishInitialization()) << c.what;
            continue;
        }
        std::string message;
        testsupport::capturedStdout([&] { message = fatalMessageOf([&] { r->finishInitialization(); }); });
        EXPECT_EQ(message, c.message) << c.what;
    }
}

TEST_F(SectorBlocksTest, ContractsAreNotReadWithoutTheParameter) {
    prepare(1, 0);
    r->finishInitialization();  // no contracts file exists: none is looked for
    // The same region and the same absent file now stop the run, which shows that the first call
    // passed because of the parameter.
    landMarketParameters.EXISTING_CONTRACTS = 1;
    std::string message;
    testsupport::capturedStdout([&] { message = fatalMessageOf([&] { r->finishInitialization(); }); });
    EXPECT_EQ(message, "Error when reading " + (datDir() / "s1ExistingRentalContracts0.dat").string() +
                           "\nNo such file or directory\n");
}

// Each file begins with the number of projects, and the last one read decides: catchment 1 sets 7
// over the 4 of catchment 0, although it holds no project.
TEST_F(SectorBlocksTest, EachProjectsFileSetsTheNumberOfProjects) {
    prepare(2, 2);
    writeData("InfrastructureProjects0.dat", "4\n0 0 2004 90 1 10 0 0\n");  // one project without participants
    writeData("InfrastructureProjects1.dat", "7\n-1 -1\n");
    r->finishInitialization();
    EXPECT_EQ(r->getNumInfrastructureProjects(), 7);
    // The file of catchment 0 is unchanged and is read again without complaint, so the stop comes
    // from the first value of catchment 1.
    writeData("InfrastructureProjects1.dat", "x\n");
    EXPECT_EQ(testsupport::withoutReadFailedLine(fatalMessageOf([&] { r->finishInitialization(); })),
              "\nError[0] when scanning input file\nCheck input variable[6]\nError when reading: "
              "numInfrastructureProjects\n");  // the count goes on from the six values of catchment 0's project
}

}  // namespace

// Sectors without lottery values take their rights from the catchment's
// actual-rights file, whose blocks must follow the sectors in order.
// Under test flag 39 every sector shows its report and landscape after its
// agents were created, with a pause after the grid and after the cells.
TEST_F(SectorBlocksTest, AgentCreationShowsEachSectorsLandscapeUnderTestFlag39) {
    // Leaves out the agents, because the landscapes are printed while they are created and the
    // flags have to be set before that.
    prepare(1, 0, false);
    s().setTestFlag(39);
    s().setTestFlag(99);  // the pauses announce themselves
    // Gives the pauses an end of file at once; otherwise they would wait for a key and the test
    // would hang.
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    const std::string printed = testsupport::capturedStdout([&] { r->createAgentsAndWaterRights(); });
    const std::string frame =
        " ---------------------------------------\n    Printing  landscapes ( only TestFun(99))\n"
        " ---------------------------------------\n";
    const std::string pause = "HIT RETURN TO CONTINUE          (-T39)\n";
    std::size_t sectors = 0, pauses = 0;
    // Each frame opens the landscape of one sector. Going on from at + 1 moves past the current
    // hit without skipping the next.
    for (std::size_t at = printed.find(frame); at != std::string::npos; at = printed.find(frame, at + 1)) {
        ++sectors;
        const std::size_t cells = printed.find("PRINTING ALL CELLS: \n", at);
        ASSERT_NE(cells, std::string::npos);
        EXPECT_NE(printed.find(pause, at), std::string::npos);
        // The first pause behind the frame must come before the cells, so it belongs to the grid.
        EXPECT_LT(printed.find(pause, at), cells);                 // the pause after the grid
        EXPECT_NE(printed.find(pause, cells), std::string::npos);  // and after the cells
    }
    for (std::size_t at = printed.find(pause); at != std::string::npos; at = printed.find(pause, at + 1)) ++pauses;
    EXPECT_EQ(sectors, 2u) << printed;
    // Two sectors with two pauses each; the total also rules out a pause anywhere else in the
    // output.
    EXPECT_EQ(pauses, 4u) << printed;
}

TEST_F(SectorBlocksTest, ActualWaterRightsFileMustMatchTheSectors) {
    const std::string name = (datDir() / "s1ActualWaterRights0.dat").string();
    struct Case {
        const char* text;  // nullptr: no file
        std::string message;
    };
    // The cases cover a missing file, an end marker where a block is needed, a block of sector 1
    // when sector 0 is due, and a text that is not a number, which fails at the very first value.
    const std::vector<Case> cases = {
        {nullptr, "Error: cannot find file: " + name + "\nNo such file or directory\n"},
        {"-1 -1\n",
         "Error  when reading file: " + name + "\n Read NaN from input file! Could be EXCEL hyperlink error!\n"},
        {"0 1\n",
         "Error: Reading water rights for sector[0][1] from file\nReceived rights for sector[0][0]\nCheck "
         "input file 'actualWaterRights.dat'\n"},
        {"x\n", "\nError[0] when scanning input file\nCheck input variable[0]\nError when reading: catchmID_\n"},
    };
    for (const Case& c : cases) {
        prepare(1, 0, false);
        // Set after prepare, which reads basic data with an irrigation entry of its own.
        settings().setWithIrrigation(1);
        setWaterRightsLotteryType(0);
        // Removes what an earlier case may have written, so the case without a file does not
        // depend on its place in the list.
        std::filesystem::remove(name);
        if (c.text != nullptr) writeData("ActualWaterRights0.dat", c.text);
        std::string message;
        testsupport::capturedStdout([&] { message = fatalMessageOf([&] { r->createAgentsAndWaterRights(); }); });
        EXPECT_EQ(testsupport::withoutReadFailedLine(message), c.message) << (c.text ? c.text : "no file");
        // Switched off again so that the next prepare starts without irrigation.
        settings().setWithIrrigation(0);
    }
    // The first sector reads its block: a right of a farmstead that the
    // sector (without farm households) cannot hold.
    prepare(1, 0, false);
    settings().setWithIrrigation(1);
    settings().setNumInflows(1);
    setWaterRightsLotteryType(0);
    // The line names catchment 0, sector 0 and farm 1. The block fits the sector, so the reading
    // gets past the order check and stops because one entry is found where the sector has 0
    // members.
    writeData("ActualWaterRights0.dat", "0 0 1 0 0.5\n");
    EXPECT_EQ(fatalMessageOf([&] { r->createAgentsAndWaterRights(); }),
              "Error: Inconsistent data when reading 'waterRightsRegistry'\nCatchment 0, sector 0\nFound 1 entries for "
              "agents, expected 0 members\nCheck input file for user associations\n" +
                  (datDir() / "s1ActualWaterRights0.dat").string() +
                  ", line 1: farm 1 is the farm number 1 with water rights in sector 0 of catchment 0, which has 0 "
                  "members\n");
    settings().setWithIrrigation(0);
}
