// The soil-to-NRU compatibility groups and the EU CAP 2003 record: reading,
// queries and every check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agents/farm/accounts/Eucap2003Info.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "milp/mpPrbl.h"
#include "population/s_liste.h"
#include "region/GlobalPointers.h"
#include "region/RegionTestSupport.h"
#include "region/region.h"
#include "utilities/TimeHandler.h"

using regiontest::BasicData;
using regiontest::fatalMessageOf;
using regiontest::readFile;

namespace {

// Fixture with two soil types and three NRUs, so a valid file opens with three NRU groups followed
// by two soil groups. Tests pass the text to read(), which writes it into the scenario folder and
// has the region parse it.
class SoilNruTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        BasicData d;
        d.typen = 2;
        d.nru = 3;
        useBasicData(d);
    }
    std::string file() const { return (datDir() / "s1SoilToNRU.dat").string(); }
    void read(const std::string& text) {
        writeData("SoilToNRU.dat", text);
        // The counter outlives a single read, and the expected messages quote it as "input
        // variable[n]". Starting from 0 makes n the zero-based place of the value in this file.
        setNumVarsRead(0);
        r.readDatFileSoilToNRU(file());
    }

    // Stands before r because members are built in declaration order and r is constructed with it.
    GlobalPointers table;
    region r{table, settings()};
};

TEST_F(SoilNruTest, GroupsOfSoilTypesAndNrus) {
    // NRUs 0 and 1 go to group 1 and NRU 2 to group 2; soil 0 then takes group 2 and soil 1 group
    // 1. The closing 1 is the assignment type, with which no grouping levels follow.
    read("1 1 2\n2 1\n1\n");
    EXPECT_EQ(r.getGroupForSoil(0), 2);
    EXPECT_EQ(r.getGroupForSoil(1), 1);
    EXPECT_EQ(r.countNrusOfGroup(1), 2);
    EXPECT_EQ(r.countNrusOfGroup(5), 0);
    std::vector<int> group1;
    // A lower bound may land on a later group or on the end, so the loop tests for the end before
    // it reads the key and stops at the first entry of another group.
    for (auto it = r.lowerBoundNruGroup(1); it != r.getNruGroups().end() && it->first == 1; ++it)
        group1.push_back(it->second);
    EXPECT_EQ(group1, (std::vector<int>{0, 1}));
    EXPECT_EQ(r.lowerBoundNruGroup(0)->first, 1);  // a group without NRUs: the next group's first entry
    EXPECT_EQ(r.lowerBoundNruGroup(3), r.getNruGroups().end());
    EXPECT_EQ(r.getTypeUserDefinedNruAssignment(), 1);
    EXPECT_EQ(r.getNumSoilNruGroupLevels(), 0);
    fatalMessageOf([&] { r.getSoilNruGrouping(0, 0); });  // the matrix is empty
    EXPECT_EQ(fatalMessageOf([&] { r.getGroupForSoil(2); }),
              "Error in <region::getGroupForSoil>\nNo valid compatibility group defined for soil type 2\n");
}

TEST_F(SoilNruTest, GroupingLevelsPerSoilType) {
    // Assignment type 0 is followed by the level count 2 and one row per soil type. The two cells
    // checked lie off the diagonal, so swapping soil and level would return 5 and 4 instead of 4
    // and 5.
    read("1 1 2\n2 1\n0\n2\n3 4\n5 6\n");
    EXPECT_EQ(r.getNumSoilNruGroupLevels(), 2);
    EXPECT_EQ(r.getSoilNruGrouping(0, 1), 4);
    EXPECT_EQ(r.getSoilNruGrouping(1, 0), 5);
}

// One refused input. The message may hold the placeholder @FILE@, since the path lies in a folder
// known only when the test runs.
struct SoilFailure {
    const char* name;
    const char* text;  // nullptr: no file
    const char* message;
};

class SoilNruFailureTest : public SoilNruTest, public ::testing::WithParamInterface<SoilFailure> {};

TEST_P(SoilNruFailureTest, StopsTheRunWithItsMessage) {
    const SoilFailure& c = GetParam();
    std::string expected = c.message;
    // Replaces only the first placeholder; 6 is the length of "@FILE@".
    if (auto pos = expected.find("@FILE@"); pos != std::string::npos) expected.replace(pos, 6, file());
    const std::string message = fatalMessageOf([&] {
        // A null text must not reach read(), whose std::string parameter cannot be built from a
        // null pointer. Calling the reader directly also leaves the file unwritten, as the
        // missing-file case needs.
        if (c.text != nullptr)
            read(c.text);
        else
            r.readDatFileSoilToNRU(file());
    });
    EXPECT_EQ(testsupport::withoutReadFailedLine(message), expected);
}

// In shortGrouping ten values are present, at places 0 to 9 (1 1 2, 2 1, 0, 2, 3 4, 5), so the one
// missing is variable 10: soil 1, level 1, both counted from zero. The case names become part of
// the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoilNruFailureTest,
    ::testing::Values(
        SoilFailure{"missingFile", nullptr, "Error when opening @FILE@\nNo such file or directory\n"},
        SoilFailure{"soilInGroupWithoutNru", "1 1 2\n3 1\n1\n",
                    "Error in <region::readDatFileSoilToNRU>\nSoil type 0 assigned to compatibility group 3\n, but "
                    "no NRU assigned to that group\n"},
        SoilFailure{"badNruGroup", "1 x 2\n",
                    "\nError[0] when scanning input file\nCheck input variable[1]\nError when reading: NRU "
                    "Compatibility Group, line 1\n"},
        SoilFailure{"shortGrouping", "1 1 2\n2 1\n0\n2\n3 4\n5\n",
                    "\nError[-1] when scanning input file\nCheck input variable[10]\nError when reading: "
                    "SoilNRUGrouping, line 1, column 1\nBecause it reaches EOF.\n"},
        SoilFailure{"badGrouping", "1 1 2\n2 1\n0\n2\n3 4\n5 y \n",
                    "\nError[0] when scanning input file\nCheck input variable[10]\nError when reading: "
                    "SoilNRUGrouping, line 1, column 1\n"},
        SoilFailure{"noLevels", "1 1 2\n2 1\n0\n0\n",
                    "Error in @FILE@\nnumSoilNRUGroupLevels[0] out of range for 2 soil types\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Fixture for the CAP record, with a farm template whose column count bounds the record's column
// numbers. The network list starts empty, so entitlements can name object ids that no network
// knows.
class EucapTest : public regiontest::RegionFixture {
protected:
    void SetUp() override {
        RegionFixture::SetUp();
        BasicData d;
        d.networks = 0;
        d.markets = 1;
        d.nru = 2;
        useBasicData(d);
        // Slot 1 must exist before the template is added to it below.
        table.milpTemplates.resize(2);
        table.milpTemplates[1].push_back(std::make_unique<mpPrbl>(settings(), globalTimeHandler, 1, 0));
        table.milpTemplates[1][0]->LP_readInputFromFile(testsupport::dataPath("milp/farm_off.dat"), 1);  // 8 columns
    }
    std::string file() const { return (datDir() / "s1EUCAP2003.dat").string(); }
    std::string read(const std::string& text) {
        writeData("EUCAP2003.dat", text);
        return fatalMessageOf([&] {
            info.readFromFile(file());
            // Reached only when the read was accepted. The empty message it throws makes read()
            // return "" for success, while a refusal returns its own text.
            throw FatalError("", Stop::AtOnce);
        });
    }

    GlobalPointers table;
    Eucap2003Info info{table.farmServices(), settings()};
};

// The first eight values of a record, ending in the arable, grassland and top-up columns. The
// trailing space keeps the 3 apart from the text that tests append; without it "42" would turn it
// into 342.
const char* const kHead = "2003 300.5 250.0 0.1 15.0 1 2 3 ";

TEST_F(EucapTest, ReadsTheRecordAndItsEntitlementsInFileOrder) {
    // After the set-aside id 42 comes the arable count 2 with its pairs (1.5, 7) and (2.5, 8),
    // then the grassland count 1 with (3.5, 9).
    EXPECT_EQ(read(std::string(kHead) + "42  2  1.5 7  2.5 8  1  3.5 9\n"), "");
    EXPECT_EQ(info.year, 2003);
    EXPECT_DOUBLE_EQ(info.basevalArable, 300.5);
    EXPECT_EQ(info.lpColTopup, 3);
    EXPECT_EQ(info.objIdSetaside, 42);
    EXPECT_EQ(info.arableEntitlements, (std::vector<std::pair<double, int>>{{1.5, 7}, {2.5, 8}}));
    EXPECT_EQ(info.grasslandEntitlements, (std::vector<std::pair<double, int>>{{3.5, 9}}));
}

// Key 5 gives (10 + 20) / 2 = 15; a key without amounts gives 0.
TEST_F(EucapTest, ReferenceAmountsAverageByKey) {
    info.addReferenceAmount(5, 10.0);
    info.addReferenceAmount(5, 20.0);
    EXPECT_DOUBLE_EQ(info.getAverageReferenceAmount(5), 15.0);
    EXPECT_DOUBLE_EQ(info.getAverageReferenceAmount(6), 0.0);
}

TEST_F(EucapTest, ChecksColumnsEntitlementsAndObjects) {
    const std::string f = file();
    // With 8 columns the valid numbers are 0 to 7, so 8 is the first one too high. Each of these
    // three records has a single bad column, which ties the message to its check.
    EXPECT_EQ(read("2003 1 1 0.1 1 8 2 3 42 1 1 7 1 1 9\n"), "Error in " + f + " : lpColArable out of bounds\n");
    EXPECT_EQ(read("2003 1 1 0.1 1 1 -1 3 42 1 1 7 1 1 9\n"), "Error in " + f + " : lpColGrassland out of bounds\n");
    EXPECT_EQ(read("2003 1 1 0.1 1 1 2 8 42 1 1 7 1 1 9\n"), "Error in " + f + " : lpColTopup out of bounds\n");
    EXPECT_EQ(read(std::string(kHead) + "42 0 1 3.5 9\n"),
              "Error in EUCAP2003: You should provide at least one entitlement for grassland and one for arable "
              "land\n");
    // The eight head values, 42, the count 1 and 1.5 fill places 0 to 10, so the x is variable 11.
    EXPECT_EQ(testsupport::withoutReadFailedLine(read(std::string(kHead) + "42 1 1.5 x\n")),
              "\nError[0] when scanning input file\nCheck input variable[11]\nError when reading: EUCAP2003, objId "
              "field, arable entitlements line 0\n");
    // The count itself is refused, rather than the read running on to the end of the file.
    EXPECT_EQ(read(std::string(kHead) + "42 500 1 7\n"),
              "Error in " + f + " : number of arable entitlements[500] exceeds the file\n");
    EXPECT_EQ(fatalMessageOf([&] { info.readFromFile(f + ".none"); }),
              "Error when opening " + f + ".none\nNo such file or directory\n");

    // Every network is asked for the entitlement's investment object.
    table.networkLists.push_back(std::make_unique<s_liste>(settings(), globalTimeHandler, 0));
    // The refusal names the file, the entitlement and the object's place.
    EXPECT_EQ(read(std::string(kHead) + "42 1 1.5 7 1 3.5 9\n"),
              "Error network[0] in <getIndexOfInvestmentObject>\nCannot find index of investment object[7]\n" + f +
                  ": the object of arable entitlement line 0 is no investment object of the network\nRead failed in " +
                  f + ", line 1, at \"7\"\n");
}

}  // namespace
