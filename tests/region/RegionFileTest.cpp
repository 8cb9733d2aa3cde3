// The region file: header, sector lines with and without the water values,
// inactive and deactivated lines, the catchment checks, the water-rights
// lottery type, the echo and the messages of every reader.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/SettingsHandler.h"
#include "markets/AgentUserAssociation.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "region/region.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

using regiontest::BasicData;
using regiontest::fatalMessageOf;
using regiontest::readFile;
using regiontest::writeFile;

namespace {

// Feeds small region files to the region reader and checks the sectors, water values, lottery
// type, echo and stop messages that come out. The tests hand read() a number of catchments, an
// irrigation switch and the text of the file; it writes the inputs to disk, builds a region on the
// fixture's table and runs the reader, and sectors() then lists what the table holds. fatalOf()
// takes the same path for inputs that must stop the run. Tests of a missing input file call the
// region directly, because read() would write that file.
class RegionFileTest : public regiontest::RegionFixture {
protected:
    // Reads the region file into a fresh table.
    void read(const BasicData& data, const std::string& regionText) {
        // The basic data come first: the number of catchments and the irrigation switch in them
        // decide how the region file is read and which further inputs are written below.
        useBasicData(data);
        writeData("Region.dat", regionText);
        writeSectorMaps(data.catchments);
        if (data.irrigation != 0) {
            // The front matter: number of sectors, then of inflows.
            std::istringstream front(regionText);
            // Both counts start at 0, so a text too short to hold them leads to inputs for no
            // inflows rather than for a random number of them.
            int numSectors = 0;
            int numInflows = 0;
            front >> numSectors >> numInflows;
            // A file that announces more inflows than a region has stops
            // before its inflows are read: no table for it.
            if (numInflows <= 1000) writeIrrigationInputs(data.catchments, numInflows);
            globalTimeHandler.setTestDefaults();
        }
        // The new region is built before the assignment destroys the one of an earlier read(). The
        // table is the same member throughout a test, so a test that reads twice works on one
        // table.
        theRegionUnderTest = std::make_unique<region>(table, settings());
        theRegionUnderTest->initGlobalPointers(globalTimeHandler);
        // Runs last: the files must be on disk and the global pointers set up before the reader
        // starts.
        theRegionUnderTest->readRegionFile();
    }
    // Returns the text of the fatal message that read() ends with. The files written for the
    // failed read stay on disk, so a test can replace one of them and try again.
    std::string fatalOf(const BasicData& data, const std::string& regionText) {
        return fatalMessageOf([&] { read(data, regionText); });
    }
    // (catchment, sector, GIS ID) of every sector of the table.
    std::vector<std::tuple<int, int, int>> sectors() const {
        // Goes through all MAX_CATCHMENTS slots, not just the catchments of the basic data, so a
        // sector filed under a wrong catchment shows up in the result too. Sectors come out
        // ordered by catchment and then by index within it.
        std::vector<std::tuple<int, int, int>> found;
        for (int c = 0; c < MAX_CATCHMENTS; ++c)
            for (int s = 0; s < table.catchments[static_cast<std::size_t>(c)]->getNumberOfSectors(); ++s) {
                const sector* sec = table.getSector(c, s);
                // EXPECT and not ASSERT, since the ASSERT macros of GoogleTest return without a
                // value and cannot be used in a function that returns one. The test therefore goes
                // on after a null sector, and the check before emplace_back keeps it from being
                // dereferenced.
                EXPECT_NE(sec, nullptr);
                EXPECT_NE(table.getUserAssociation(c, s), nullptr);
                if (sec != nullptr) found.emplace_back(c, s, sec->getGisId());
            }
        return found;
    }

    // Declared before theRegionUnderTest, so it is built before the region that works on it and
    // destroyed after it.
    GlobalPointers table;
    std::unique_ptr<region> theRegionUnderTest;
};

// Basic data with only these two fields set; irrigation 0 means sector lines without water values.
BasicData catchments(int n, int irrigation = 0) {
    BasicData d;
    d.catchments = n;
    d.irrigation = irrigation;
    return d;
}

// Without irrigation the header is the number of lines, inactive ones included, and a line holds
// name, active flag, subsector flag, catchment, GIS ID and seed. Here 4 lines give 3 sectors.
TEST_F(RegionFileTest, ActiveLinesBecomeSectorsInFileOrderPerCatchment) {
    read(catchments(2),
         "4\n"
         "north 1 0 1 40 5\n"
         "south 1 0 0 30 0\n"
         "gone 0 0 1 99 1\n"
         "east 1 0 1 10 -8\n");
    // The index counts the active lines of a catchment in file order: north and east become
    // sectors 0 and 1 of catchment 1, though south stands between them, and gone takes no index.
    EXPECT_EQ(sectors(), (std::vector<std::tuple<int, int, int>>{{0, 0, 30}, {1, 0, 40}, {1, 1, 10}}));
    EXPECT_EQ(table.getSector(1, 0)->getName(), "north");
    // Seeds end up negative: 5 becomes -5 and -8 stays as it is. A seed of 0 is replaced, for
    // south by -2502.
    EXPECT_EQ(table.getSector(1, 0)->getSectorSeed(), -5);
    EXPECT_EQ(table.getSector(0, 0)->getSectorSeed(), -2502);
    EXPECT_EQ(table.getSector(1, 1)->getSectorSeed(), -8);
    EXPECT_EQ(getNumInflows(), 0);
}

// With irrigation the header has three numbers: sector lines, inflows and values per inflow. After
// the seed a line goes on with re-use coefficient, canal efficiency, water-system efficiency, the
// B and G values, one share per inflow and the lottery value.
TEST_F(RegionFileTest, WaterValuesCapacitiesAndSharesPerInflow) {
    // valuesPerInflow 1: no capacities in the line, every one 99999.0.
    read(catchments(1, 1),
         "2\n2\n1\n"
         "a 1 0 0 1 3  0.2 0.9 0.8 0.5 0.4  0.25 0.75  0\n"
         "b 1 0 0 2 4  0.0 1.0 0.7 0.6 0.3  0.5 0.5  0\n");
    const sector& a = *table.getSector(0, 0);
    EXPECT_EQ(getNumInflows(), 2);
    EXPECT_DOUBLE_EQ(a.getReUseCoefficient(), 0.2);
    EXPECT_DOUBLE_EQ(a.getCanalEfficiency(), 0.9);
    EXPECT_DOUBLE_EQ(a.getWaterSystemEfficiency(), 0.8);
    EXPECT_DOUBLE_EQ(a.getB_j(), 0.5);
    EXPECT_DOUBLE_EQ(a.getG_j(), 0.4);
    EXPECT_DOUBLE_EQ(a.getInflowShareAt(1), 0.75);
    EXPECT_DOUBLE_EQ(a.getMaxQuantInflowAt(0), 99999.0);
    EXPECT_DOUBLE_EQ(a.getMaxQuantInflowAt(1), 99999.0);
    EXPECT_EQ(getWaterRightsLotteryType(), 0);
}

// With 2 values per inflow the numbers are grouped by kind, not by inflow: first the capacities of
// both inflows (100 200), then both shares (0.25 0.75). Pairs per inflow would be misread without
// a scan error, as all of them are plain numbers.
TEST_F(RegionFileTest, CapacitiesAreReadWithTwoValuesPerInflow) {
    read(catchments(1, 1), "1\n2\n2\na 1 0 0 1 3 0.2 0.9 0.8 0.5 0.4  100 200  0.25 0.75  4\n");
    const sector& a = *table.getSector(0, 0);
    EXPECT_DOUBLE_EQ(a.getMaxQuantInflowAt(0), 100.0);
    EXPECT_DOUBLE_EQ(a.getMaxQuantInflowAt(1), 200.0);
    EXPECT_DOUBLE_EQ(a.getInflowShareAt(0), 0.25);
    // The last number of the line is kept by the sector's user association, not by the sector. As
    // the only sector has a value other than 0, the lottery type of the region is 1.
    EXPECT_EQ(table.getUserAssociation(0, 0)->getNumLotteryValues(), 4);
    EXPECT_EQ(getWaterRightsLotteryType(), 1);
}

// One sector line is written for each entry of values; type is the lottery type expected for the
// whole region.
struct LotteryCase {
    const char* name;
    std::vector<int> values;
    int type;
};

class LotteryTypeTest : public RegionFileTest, public ::testing::WithParamInterface<LotteryCase> {};

// The type sums up all lines: 0 if every lottery value is 0, 1 if none is, 2 for a mixture. The
// mixture is tried with the 0 first and with the 0 last, so a type taken from the first or the
// last line alone would fail.
TEST_P(LotteryTypeTest, FollowsTheLinesLotteryValues) {
    std::string text = std::to_string(GetParam().values.size()) + "\n1\n1\n";
    for (int v : GetParam().values) text += "s 1 0 0 1 1 0 1 1 1 1 1 " + std::to_string(v) + "\n";
    read(catchments(1, 1), text);
    EXPECT_EQ(getWaterRightsLotteryType(), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Types, LotteryTypeTest,
                         ::testing::Values(LotteryCase{"none", {0, 0}, 0}, LotteryCase{"all", {2, 3}, 1},
                                           LotteryCase{"mixed", {0, 0, 3}, 2}, LotteryCase{"mixedFirst", {3, 0}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The region text must fit the irrigation switch, which decides whether the header has one number
// or three and whether the lines carry water values.
struct FailureCase {
    const char* name;
    int catchments;
    int irrigation;
    const char* region;
    const char* message;  // start of the fatal message
};

class RegionFileFailureTest : public RegionFileTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RegionFileFailureTest, StopsTheRunWithItsMessage) {
    const FailureCase& c = GetParam();
    const std::string message = fatalOf(catchments(c.catchments, c.irrigation), c.region);
    // Only the start is compared, so a case can give as much of the message as it wants to pin
    // down. A message shorter than the expected start fails as well, since substr then returns
    // less.
    EXPECT_EQ(message.substr(0, std::string(c.message).size()), c.message) << message;
}

// In the scan messages Error[-1] means the file ended and Error[0] that the text did not fit; the
// input variable is the number of values read before the stop. In fewerLines that is 1 for the
// header, 6 each for a and b and 2 for c, so 15. In missingValue 3 header values and 10 of the
// line make 13. The line with catchment 2 in catchmentOutOfRange is inactive, so inactive lines
// have their catchment checked too; with 2 catchments only 0 and 1 are valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionFileFailureTest,
    ::testing::Values(
        FailureCase{"onlyCatchmentZero", 2, 0, "2\na 1 0 0 1 1\nb 1 0 0 2 1\n",
                    "Error: inconsistent number of catchments/sectors\n"},
        FailureCase{"catchmentOutOfRange", 2, 0, "2\na 1 0 0 1 1\nb 0 0 2 2 1\n", "Error in "},
        FailureCase{"negativeReuse", 1, 1, "1\n1\n1\na 1 0 0 1 1 -0.1 1 1 1 1 1 0\n",
                    "Error in <initializeSectorFromAuxiliaryClass>\nReceived negative re-use coeffcient for "
                    "sector[0][0]\nCheck region input file\n"},
        FailureCase{"negativeEfficiency", 1, 1, "1\n1\n1\na 1 0 0 1 1 0.1 1 -1 1 1 1 0\n",
                    "Error in <initializeSectorFromAuxiliaryClass>\nReceived negative water-system efficiency for "
                    "sector[0][0]\nCheck region input file\n"},
        FailureCase{"missingValue", 1, 1, "1\n1\n1\na 1 0 0 1 1 0.1 1 1 1\n",
                    "\nError[-1] when scanning input file\nCheck input variable[13]\nError when reading: Merge G\n"},
        FailureCase{
            "fewerLines", 1, 0, "3\na 1 0 0 1 1\nb 1 0 0 1 1 c 1\n",
            "\nError[-1] when scanning input file\nCheck input variable[15]\nError when reading: Has Subsector\n"},
        FailureCase{"badActive", 1, 0, "1\na x 0 0 1 1\n",
                    "\nError[0] when scanning input file\nCheck input variable[2]\nError when reading: Active\n"},
        FailureCase{"hugeInflowCount", 1, 1, "1\n99999999\n1\na 1 0 0 1 1\n", "Error in "}),
    [](const auto& info) { return std::string(info.param.name); });

// The line ends after the seed, as there are no water values without irrigation; the re-use
// coefficient of the sector is then 0.0.
TEST_F(RegionFileTest, NegativeReuseIsAcceptedWithoutIrrigation) {
    read(catchments(1), "1\na 1 0 0 1 1\n");
    EXPECT_DOUBLE_EQ(table.getSector(0, 0)->getReUseCoefficient(), 0.0);
}

TEST_F(RegionFileTest, MissingRegionFileListsTheWorkingDirectory) {
    useBasicData(catchments(1));
    region r(table, settings());
    r.initGlobalPointers(globalTimeHandler);
    std::string message;
    // The inner call catches the fatal message, the outer one what is printed on the way to it, so
    // a single run gives both texts.
    const std::string out = testsupport::capturedStdout([&] { message = fatalMessageOf([&] { r.readRegionFile(); }); });
    const std::string name = (datDir() / "s1Region.dat").string();
    // The logged message names the file and the system's reason.
    EXPECT_EQ(message, "Error when reading region input file " + name + "\nNo such file or directory\n");
    // rfind with position 0 tests for a prefix. The directory listing that follows depends on
    // where the test runs and is left open.
    EXPECT_EQ(
        out.rfind(
            "Warning: " + name + " not found\n\nRegion input file not found: " + name + "\n\nCurrent directory: \n", 0),
        0U)
        << out;
}

// Does by hand what read() does, except for writing the sector maps.
TEST_F(RegionFileTest, MissingSectorMapStopsTheRun) {
    useBasicData(catchments(1));
    writeData("Region.dat", "1\na 1 0 0 1 1\n");
    region r(table, settings());
    r.initGlobalPointers(globalTimeHandler);
    EXPECT_EQ(
        fatalMessageOf([&] { r.readRegionFile(); }),
        "Error: file " + (gisDir() / "CatchMap00Sector.txt").string() + " not found\nNo such file or directory\n");
}

TEST_F(RegionFileTest, EchoUnderTestFlag1HoldsTheHeaderAndTheActiveLines) {
    s().setTestFlag(1);
    testsupport::capturedStdout([&] {
        read(catchments(1, 1), "2\n1\n2\na 1 0 0 7 3 0.2 0.9 0.8 0.5 0.4 100 0.25 2\nb 0 0 0 8 3 0 1 1 1 1 5 1 0\n");
    });
    EXPECT_EQ(readFile(dir / "run" / "out" / "test" / "s1Region.tst"),
              "2\n1\n1\n2\n"
              "a\t1\t0\t0\t7\t3\t0.200000\t0.800000\t0.900000\t0.500000\t0.400000\t100.000000\t0.250000\t2\t\n");
}

// The file holds a count and then that many GIS IDs. Sectors 4 and 7 are skipped although their
// lines are active, and sector 5 moves up to index 0.
TEST_F(RegionFileTest, SectorsListedInTheDeactivationFileAreSkippedUnderTestFlag29) {
    writeFile(dir / "off.txt", "2\n4\n7\n");
    s().setInactiveSectorsFile((dir / "off.txt").string());
    s().setTestFlag(29);
    read(catchments(1), "3\na 1 0 0 4 1\nb 1 0 0 5 1\nc 1 0 0 7 1\n");
    EXPECT_EQ(sectors(), (std::vector<std::tuple<int, int, int>>{{0, 0, 5}}));
}

// The three reads of this test share one table and differ only in the matrix files. The size asked
// for is the number of sectors made, here 1, not the 3 lines of the region file.
TEST_F(RegionFileTest, RoutingMatricesMustLeaveOutTheSectorLinesThatMadeNoSector) {
    // Line b is inactive in the region file and line c is left out with -B:
    // the catchment holds one sector, a.
    writeFile(dir / "off.txt", "1\n7\n");
    s().setInactiveSectorsFile((dir / "off.txt").string());
    s().setTestFlag(29);
    const std::string lines =
        "3\n1\n1\n"
        "a 1 0 0 4 3 0.2 0.9 0.8 0.5 0.4 0.25 0\n"
        "b 0 0 0 5 3 0.2 0.9 0.8 0.5 0.4 0.25 0\n"
        "c 1 0 0 7 3 0.2 0.9 0.8 0.5 0.4 0.25 0\n";
    const std::string surface = (datDir() / "s1NirtSurfaceRunoff0.dat").string();
    const std::string lateral = (datDir() / "s1NirtLateralFlows0.dat").string();
    // Matrices written for all three lines are refused while the region is set up.
    writeData("NirtSurfaceRunoff0.dat", "3 3\n0 0 0\n0.5 0 0\n0 0.5 0\n");
    writeData("NirtLateralFlows0.dat", "3 3\n0 0 0\n0 0 0\n0 0 0\n");
    EXPECT_EQ(fatalOf(catchments(1, 1), lines),
              "Error: the routing matrices of catchment[0] must be 1 x 1 (one row and one column per sector of the "
              "catchment, in the order of the region file):\n  " +
                  surface + " is 3 x 3\n  " + lateral +
                  " is 3 x 3\nSector lines of catchment[0] that made no sector (their rows and columns must not be "
                  "in the matrices): b (GIS ID 5, inactive in the region file), c (GIS ID 7, left out with -B)\n");
    // Only the lateral matrix is written for all three: only it is named.
    writeData("NirtSurfaceRunoff0.dat", "1 1\n0.5\n");
    const std::string message = fatalOf(catchments(1, 1), lines);
    EXPECT_EQ(message.find(surface), std::string::npos) << message;
    EXPECT_NE(message.find("  " + lateral + " is 3 x 3\n"), std::string::npos) << message;
    // Matrices of the one sector the catchment holds are read.
    writeData("NirtLateralFlows0.dat", "1 1\n0.25\n");
    // The earlier reads that stopped leave no extra sector behind: the table lists a alone. The
    // value 0.25 shows that the lateral flow matrix is the one kept as subsurface routing.
    testsupport::capturedStdout([&] { read(catchments(1, 1), lines); });
    EXPECT_EQ(sectors(), (std::vector<std::tuple<int, int, int>>{{0, 0, 4}}));
    EXPECT_DOUBLE_EQ(table.catchments[0]->getSubsurfaceRouting().getValue(0, 0), 0.25);
}

TEST_F(RegionFileTest, UnreadableDeactivationFileStopsTheRunNamingTheLineAndTheValue) {
    // Every stop names the file, the line and the text of the value, and the
    // count of values read is that of this file (the files read before it
    // leave their own count standing).
    s().setTestFlag(29);
    const std::string off = (dir / "off.txt").string();
    s().setInactiveSectorsFile(off);
    const std::string head = "Error in <readRegionDatFileAndInitSectors>\n";
    // Builds the expected scan report. before is the number of values already read; the count at
    // the head of the file is one of them, so GIS ID 2 fails with 2 values before it. A result of
    // -1 replaces the note with the end-of-file sentence, so the cases that reach the end pass an
    // empty note.
    const auto scan = [&](int result, int before, const std::string& label, const std::string& note, int line,
                          const std::string& token) {
        return "\nError[" + std::to_string(result) + "] when scanning input file\nCheck input variable[" +
               std::to_string(before) + "]\nError when reading: " + label + "\n" +
               (result == -1 ? "Because it reaches EOF.\n" : note) + testsupport::readFailedLine(off, line, token);
    };
    const std::string noCount = "Failed[0] when reading 'numSectorsToDeactivate'\n";
    const std::string noIds = "Failed when reading the 2 GIS IDs of " + off + "\n";
    // The texts "1" with and without a line end stop differently: with it the reader looks for GIS
    // ID 1 and meets the end of the file, without it the count itself is refused as more than the
    // values that follow.
    const struct {
        const char* text;
        std::string message;
    } cases[] = {
        {"", "Failed[-1] when reading 'numSectorsToDeactivate'\n" + scan(-1, 0, "numSectorsToDeactivate", "", 1, "")},
        {"two\n", noCount + scan(0, 0, "numSectorsToDeactivate", "", 1, "two")},
        {"2.5\n", noCount + scan(0, 0, "numSectorsToDeactivate",
                                 "The value 2.5 is not a whole number that fits an int.\n", 1, "2.5")},
        {"1\n", "Failed when reading the 1 GIS IDs of " + off + "\n" + scan(-1, 1, "GIS ID 1", "", 1, "")},
        {"2\n4\nseven\n", noIds + scan(0, 2, "GIS ID 2", "", 3, "seven")},
        {"2\n4\n", noIds + scan(-1, 2, "GIS ID 2", "", 2, "")},
        {"1", "numSectorsToDeactivate[1] exceeds the file " + off +
                  "\nThe count on line 1 is more than the 0 values after it (values read so far: 1)\n"},
        // A GIS ID is read as a number and must be a whole one: a fraction
        // is not cut to the sector of its whole part, and characters glued
        // to it are not passed over.
        {"2\n4\n1.5\n", "GIS ID 1.5 of " + off + " is not a whole number\n" +
                            scan(0, 2, "GIS ID 2", "The GIS ID is not a whole number.\n", 3, "1.5")},
        {"2\n2.9 4\n", "GIS ID 2.9 of " + off + " is not a whole number\n" +
                           scan(0, 1, "GIS ID 1", "The GIS ID is not a whole number.\n", 2, "2.9")},
        {"1\n2abc\n",
         "Failed when reading the 1 GIS IDs of " + off + "\n" +
             scan(0, 1, "GIS ID 1", "The value 2abc is not a number: \"abc\" follows 2 with no blank between them.\n",
                  2, "2abc")},
        {"2\n4,7\n", noIds + scan(0, 1, "GIS ID 1",
                                  "The value 4,7 is not a number: \",7\" follows 4 with no blank between them (a "
                                  "decimal comma? Numbers take a decimal point: 4.7).\n",
                                  2, "4,7")},
        {"2;\n4\n7\n", noCount + scan(0, 0, "numSectorsToDeactivate",
                                      "The value 2; is not a number: \";\" follows 2 with no blank between them (a "
                                      "separator? Values are separated by blanks, tabs or line ends).\n",
                                      1, "2;")},
        // A GIS ID beyond the range of an int is refused, not converted.
        {"2\n4\n04444444444\n",
         "GIS ID 4.44444e+09 of " + off + " is out of range\n" +
             scan(0, 2, "GIS ID 2", "The GIS ID is beyond the range of an int.\n", 3, "04444444444")},
    };
    // The region file is valid and the same in each round, so a stop can only come from the
    // deactivation file, which is rewritten every time.
    for (const auto& c : cases) {
        writeFile(dir / "off.txt", c.text);
        EXPECT_EQ(fatalOf(catchments(1), "1\na 1 0 0 4 1\n"), head + c.message) << c.text;
        // The log holds the message, and no count of another file.
        const std::string log = errorLog();
        EXPECT_NE(log.find(head + c.message), std::string::npos) << c.text << log;
        EXPECT_EQ(log.find("The stop came while reading"), std::string::npos) << c.text << log;
    }
}

TEST_F(RegionFileTest, SubsectorLineWarnsAndWaitsForAKey) {
    read(catchments(1), "1\na 1 1 0 4 1\n");
    // The 1 after the active flag makes the sector an ssector. The line is accepted with a warning
    // and the run goes on.
    EXPECT_NE(dynamic_cast<ssector*>(table.getSector(0, 0)), nullptr);
    EXPECT_NE(errorLog().find("Warning: SUBSECTOR TYPE NOT SUPPORTED ANY MORE. MIGHT CAUSE ERRORS.\n"),
              std::string::npos);
}

TEST_F(RegionFileTest, ListingUnderTestFlag34AndAnEmptyRegion) {
    s().setTestFlag(34);
    s().setTestFlag(35);  // no pauses
    const std::string out = testsupport::capturedStdout([&] { read(catchments(1), "1\nonly 1 0 0 4 1\n"); });
    EXPECT_NE(out.find("      Catchment-Name: 0\n      Number Sectors: 1\n     ...  Checking sek[0 ][ 0]: 1\n      "
                       "Sector:  [0 ][ 0] exists.\n      Total number of Sectors in all catchments: 1\n"),
              std::string::npos)
        << out;
    // Removes the sector of the first read, so that the second one starts from an empty table.
    // Flag 34 is still set, and the listing stops the run when there is no catchment.
    table.clear();
    std::string message;
    testsupport::capturedStdout([&] { message = fatalOf(catchments(0), "0\n"); });
    EXPECT_EQ(message, "Error: catchment is empty\n");
}

// The same empty region as in the test above, but without flag 34: reading it is no error and
// leaves no sectors.
TEST_F(RegionFileTest, EmptyRegionWithoutListingHasNoSectors) {
    read(catchments(0), "0\n");
    EXPECT_TRUE(sectors().empty());
}

}  // namespace
