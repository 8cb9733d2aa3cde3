/*
 * Reads network files into a catalogue of investment objects and checks both the values kept and
 * the exact messages that stop a bad file. Reading comes first and covers lifetimes, replacement
 * objects, interest rates and the figures for objects attached to land; grouping the objects into
 * innovations is a second call with checks of its own. Tests either use a stored network file or
 * write a small one into the test directory. Two settings change what is read: special model 5
 * adds fields per object, and the global switch for assets with land brings in a second file. That
 * switch outlives a network, so the test that sets it also sets it back.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "PopulationTestSupport.h"
#include "base/LandMarketParameters.h"
#include "population/s_liste.h"
#include "utilities/TimeHandler.h"

using poptest::fixture;
using testsupport::fatalMessageOf;

namespace {
// The round count must not be 0, because initInnovations() stops on that. The special model
// decides how many values the reader expects per object, so it has to match the file a test reads.
NetworkSetup networkSetup(int speclMdl = 0) {
    NetworkSetup s;
    s.speclMdl = speclMdl;
    s.typen = 2;
    s.numRoundsOfFirstMarket = [] { return 4; };
    s.permanentCrops = [] { return nullptr; };  // no table of perennial crops
    return s;
}

class NetworkTest : public poptest::PopulationTestBase {
protected:
    // A network file of objects given as (objectID, innovationID, lifeSpan).
    std::string networkFile(const std::string& name, const std::vector<std::array<int, 3>>& objects) {
        // An object takes five lines: ID, innovation, type and divisibility; price, lifespan, soil
        // and minimum size; activity, capacity, yield row and right-hand side; innovativeness,
        // equity share and debt rate; the name. {1, -1, 5} thus gives "1 -1 1 0", then "10.0 5 0
        // 1.0" and three fixed lines. The fields of special model 5 are absent, so such a file
        // suits only a network without that model.
        std::string text = std::to_string(objects.size()) + "\n";
        for (const auto& o : objects) {
            text += std::to_string(o[0]) + " " + std::to_string(o[1]) + " 1 0\n10.0 " + std::to_string(o[2]) +
                    " 0 1.0\n1 2 3 0.0\n0 0.5 0.05\nobject\n";
        }
        return write(name, text);
    }
};
}  // namespace

TEST_F(NetworkTest, CatalogueIsReadWithWholeNamesAndDefaults) {
    s_liste net(settings(), globalTimeHandler, 0, networkSetup());
    net.readInputFromFile(fixture("network0.dat"));
    // A wrong count ends the test here, since the lines below index up to position 4.
    ASSERT_EQ(net.getNumInvestmentObjects(), 5);
    const auto& objects = net.getInvestmentObjects();
    // A name longer than 19 characters is kept whole and leaves nothing behind
    // for the next object.
    EXPECT_EQ(objects[0].name, "Tractor with a very long name indeed");
    EXPECT_EQ(objects[1].name, "Barn");
    EXPECT_EQ(objects[1].objectID, 101);
    EXPECT_EQ(objects[1].divisible, 1);
    EXPECT_DOUBLE_EQ(objects[1].purPrice, 500.0);
    EXPECT_EQ(objects[1].lifeSpan, 4);
    EXPECT_EQ(objects[1].soil, 1);
    EXPECT_DOUBLE_EQ(objects[1].minimumSize, 0.5);
    EXPECT_EQ(objects[1].LpActivity, 8);
    EXPECT_EQ(objects[1].LpCapacity, 9);
    EXPECT_EQ(objects[1].LpYieldRow, 10);
    EXPECT_DOUBLE_EQ(objects[1].RhsValue, 2.5);
    EXPECT_EQ(objects[1].innovativeness, 1);
    EXPECT_DOUBLE_EQ(objects[1].shareEC, 1.0);
    EXPECT_EQ(objects[4].name, "Drip kit");
    EXPECT_EQ(objects[4].innovationID, 7);
    // Without special model 5 the extra fields keep their defaults.
    EXPECT_EQ(objects[2].availableUntil, 1000);
    EXPECT_DOUBLE_EQ(objects[2].shareBookValueConsidered, 1.0);
    EXPECT_EQ(objects[2].firstDisinvestActivity, -1);
    EXPECT_EQ(objects[2].plotCapacitySlot, -1);
    // No object of this file has disinvestment activities, so the flag of the whole network is 0.
    EXPECT_EQ(net.hasDisinvestActivities(), 0);

    // Positions count from 0 in file order and are not IDs: object 103 sits at position 3.
    EXPECT_EQ(net.getIndexOfInvestmentObject(103), 3);
    EXPECT_EQ(net.getInnovationIdOfObject(104), 7);
    // An unknown ID is fatal in both lookups; no marker such as -1 comes back that a caller would
    // have to test for.
    EXPECT_EQ(fatalMessageOf([&] { net.getIndexOfInvestmentObject(99); }),
              "Error network[0] in <getIndexOfInvestmentObject>\nCannot find index of investment object[99]\n");
    EXPECT_EQ(fatalMessageOf([&] { net.getInnovationIdOfObject(99); }),
              "Error: innovationID not found for object[99] in network[0]\n");
}

TEST_F(NetworkTest, SpecialModelFiveReadsDisinvestmentFields) {
    s_liste net(settings(), globalTimeHandler, 1, networkSetup(5));
    net.readInputFromFile(fixture("network_disinvestment_fields.dat"));
    const investmentObject& o = net.getInvestmentObjects().at(0);
    EXPECT_EQ(o.availableUntil, 2030);
    EXPECT_DOUBLE_EQ(o.avgInflationRatePast, 0.02);
    EXPECT_EQ(o.maxAgeAtSimulationStart, 15);
    EXPECT_EQ(o.firstDisinvestActivity, 4);
    EXPECT_EQ(o.numDisinvestActivities, 2);
    EXPECT_DOUBLE_EQ(o.reducedResaleTopupPerYearOfAge, 0.01);
    EXPECT_EQ(o.zombieObject, 201);
    EXPECT_EQ(o.zombieObjectWhenDisinvest, 200);
    EXPECT_EQ(o.name, "Harvester");
    // One object with disinvestment activities is enough to set the flag of the network.
    EXPECT_EQ(net.hasDisinvestActivities(), 1);
    // The second object has no replacement, and -1 is the value that says so.
    EXPECT_EQ(net.getInvestmentObjects().at(1).zombieObject, -1);
}

TEST_F(NetworkTest, ReplacementObjectsAreObjectsOfTheNetwork) {
    // Objects 10, 11 and 12 with their two replacement objects (at the end of
    // life, when sold); each object takes 6 lines after the count, its
    // replacements on the fifth. A replacement may name a later object or the
    // object itself.
    struct Case {
        // Pair k belongs to object 10 + k: first the replacement at the end of life, then the one
        // when sold.
        std::array<std::array<int, 2>, 3> replacements;
        const char* refused;  // the lines that name the fields, "" for none
    };
    const Case cases[] = {
        {{{{-1, -1}, {-1, -1}, {-1, -1}}}, ""},
        {{{{12, 10}, {11, -1}, {-1, 10}}}, ""},
        {{{{0, 0}, {-1, -1}, {-1, -1}}},
         "the zombieObject (replacement object) of object 10 is 0, an ID that no object of the network has\n"
         "Read failed in @, line 6, at \"0\"\n"
         "the zombieObjectWhenDisinvest (replacement object) of object 10 is 0, an ID that no object of the network "
         "has\nRead failed in @, line 6, at \"0\"\n"},
        {{{{-1, -1}, {-1, -1}, {13, -2}}},
         "the zombieObject (replacement object) of object 12 is 13, an ID that no object of the network has\n"
         "Read failed in @, line 18, at \"13\"\n"
         "the zombieObjectWhenDisinvest (replacement object) of object 12 is -2, an ID that no object of the network "
         "has\nRead failed in @, line 18, at \"-2\"\n"},
        {{{{-1, -1}, {-1, 100}, {-1, -1}}},
         "the zombieObjectWhenDisinvest (replacement object) of object 11 is 100, an ID that no object of the "
         "network has\nRead failed in @, line 12, at \"100\"\n"},
    };
    for (const Case& c : cases) {
        std::string text = "3\n";
        for (int k = 0; k < 3; ++k) {
            text += std::to_string(10 + k) + " -1 1 0\n100.0 10 -1 1.0\n1 2 -1 1.0\n0 1.0 0.0\n";
            // The replacements are the last two values of the line that special model 5 adds
            // before the name.
            text += "1000 0.0 0 0 0.5 1.0 -1 0 0 0.0 0.0 " + std::to_string(c.replacements[k][0]) + " " +
                    std::to_string(c.replacements[k][1]) + "\nobject\n";
        }
        const std::string path = write("replacements.dat", text);
        // A new network for each case, because a refused read would leave a half-filled one
        // behind. Without special model 5 the reader would not expect the extra line.
        s_liste net(settings(), globalTimeHandler, 0, networkSetup(5));
        if (std::string(c.refused).empty()) {
            net.readInputFromFile(path);
            // The last value of the last object is compared: if a value had been skipped or read
            // twice on the way, the figures would have shifted by then.
            EXPECT_EQ(net.getInvestmentObjects().at(2).zombieObjectWhenDisinvest, c.replacements[2][1]);
            continue;
        }
        const std::string message = fatalMessageOf([&] { net.readInputFromFile(path); });
        std::string lines = c.refused;
        // Puts the real path in place of each '@', as the path is known only at run time. The
        // search starts again from the front after every replacement, so it needs a path without
        // an '@' to come to an end.
        for (std::size_t at = lines.find('@'); at != std::string::npos; at = lines.find('@'))
            lines.replace(at, 1, path);
        // One message collects all bad fields in file order, the two of the same object included,
        // and closes with the IDs that would have been accepted.
        EXPECT_EQ(message, "Error in network file " + path + ": a replacement object that does not exist\n" + lines +
                               "The network's objects are 10, 11 and 12; a replacement object is one of them, or -1 "
                               "for none\n")
            << text;
    }
}

TEST_F(NetworkTest, AnInterestRateBeyondTheMilpIsRefusedAtItsRead) {
    // One object of price 1000 and equity share 0.5: its credit of 500
    // bears the rate. Rates outside -1 to 1 whose figures stay within 1e9
    // are only warned of.
    struct Case {
        // Kept as text, because the message shows both forms: the number as printed (1e+07) and
        // the characters as they stand in the file (1e7).
        const char* rate;
        const char* refused;  // the figures named, "" for none
    };
    // The limit applies to the amounts, not to the rate. 1000 x 500 = 5e5 passes, while 1e7 x 500
    // = 5e9 exceeds 1e9. The sign does not matter for the size: -2147483649 x 500 = -1073741824500
    // is refused as well, although its debt service is at most 500. At 1e300 the interest is still
    // finite and the debt service is printed as inf.
    const Case cases[] = {
        {"0.05", ""},
        {"-3", ""},
        {"1000", ""},
        {"1e7",
         "1e+07: the credit of one unit (purchase price 1000 x (1 - equity share 0.5)) would bear a yearly "
         "interest of 5e+09 and a debt service of up to 5000000500"},
        {"-2147483649",
         "-2147483649: the credit of one unit (purchase price 1000 x (1 - equity share 0.5)) would "
         "bear a yearly interest of -1073741824500 and a debt service of up to 500"},
        {"1e300",
         "1e+300: the credit of one unit (purchase price 1000 x (1 - equity share 0.5)) would bear a yearly "
         "interest of 5e+302 and a debt service of up to inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::string path = write(
            "rates.dat", std::string("1\n7 -1 1 0\n1000.0 10 -1 1.0\n1 2 -1 1.0\n0 0.5 ") + c.rate + "\nobject\n");
        s_liste net(settings(), globalTimeHandler, 0, networkSetup());
        if (*c.refused == '\0') {
            net.readInputFromFile(path);
            // Exact equality is meant: a rate that is merely warned of is stored unchanged,
            // neither clipped nor replaced.
            EXPECT_EQ(net.getInvestmentObjects().at(0).rateDC, std::stod(c.rate));
            continue;
        }
        EXPECT_EQ(fatalMessageOf([&] { net.readInputFromFile(path); }),
                  "Error in network file " + path + ": the interest rate of debt (rateDC) of object 7 is " + c.refused +
                      ", and values written into a MILP are rounded only up to 1e9\nRead failed in " + path +
                      ", line 5, at \"" + c.rate + "\"\n");
    }
}

TEST_F(NetworkTest, EchoFileUnderTestFlagOne) {
    // The flag has to be set before the read, which is what writes the echo file. The 3 in the
    // file name is the number of the network.
    settings().setTestFlag(1);
    s_liste net(settings(), globalTimeHandler, 3, networkSetup());
    // Captures what the read prints under this flag, to keep it out of the test's own output.
    testsupport::capturedStdout([&] { net.readInputFromFile(fixture("network0.dat")); });
    const std::string echo = testsupport::readFile(dir / "out" / "test" / "Network3.tst");
    // rfind with position 0 can match only at the very start, so the comparison with 0 means
    // "begins with". Rows after the first object are left open.
    EXPECT_EQ(echo.rfind("numInvestmentObjects\t5\n\nObjID\t InnID\t typ\t div\t pp\t nn\t soil\t min\t col\t row\t "
                         "yrow\t rhs\t seg\t sEC\t rDC\t name\n100\t-1\t1\t0\t1000.000000\t10\t0\t1.000000\t5\t6\t7\t"
                         "0.000000\t0\t0.500000\t0.050000\tTractor with a very long name indeed\n",
                         0),
              0u);
}

TEST_F(NetworkTest, InnovationsGroupObjectsInCatalogueOrder) {
    s_liste net(settings(), globalTimeHandler, 2, networkSetup());
    net.readInputFromFile(fixture("network0.dat"));
    net.initInnovations();
    // Innovation IDs -1, -1, 3, 3, 7: index 0 holds both 3-objects, index 1 the 7-object.
    ASSERT_EQ(net.getNumInnovations(), 2);
    const auto& ids = net.getObjectIdsPerInnovation();
    // Each matrix has one row per object of its innovation, so the row count must hold before the
    // values are read.
    ASSERT_EQ(ids[0].rows(), 2);
    EXPECT_DOUBLE_EQ(ids[0].getValue(0, 0), 102);
    EXPECT_DOUBLE_EQ(ids[0].getValue(1, 0), 103);
    ASSERT_EQ(ids[1].rows(), 1);
    EXPECT_DOUBLE_EQ(ids[1].getValue(0, 0), 104);

    // A catalogue without objects is valid and yields 0 innovations, not a message.
    s_liste empty(settings(), globalTimeHandler, 4, networkSetup());
    empty.readInputFromFile(write("empty.dat", "0\n"));
    empty.initInnovations();
    EXPECT_EQ(empty.getNumInnovations(), 0);
    EXPECT_EQ(empty.getNumInvestmentObjects(), 0);
}

TEST_F(NetworkTest, InnovationIdsAreChecked) {
    // Each message names the network file and the object after its own text.
    struct Case {
        std::vector<std::array<int, 3>> objects;
        const char* message;
        const char* place;
    };
    // In the first case the innovation IDs run -1, 2, 1. Grouping relies on ascending IDs, so the
    // step from 2 down to 1 stops it; "object 2" is the position counted from 0, and 3 is the
    // object's ID. In the second case -2 lies below -1, the value for "no innovation".
    const Case cases[] = {
        {{{1, -1, 5}, {2, 2, 5}, {3, 1, 5}},
         "Error: investment objects of network[0] in wrong order\nObjects must be sorted with ascending innovation "
         "ID\nCheck network input file\n",
         ": object 2 of the file (objectID 3) has innovation ID 1 after 2\n"},
        {{{1, -2, 5}},
         "Error in network[0]: inconsistent innovation ID\nFound minimum value of -2; value cannot be smaller than "
         "-1\nCheck network input file\n",
         ": the smallest innovation ID of its objects is -2\n"},
    };
    for (const Case& c : cases) {
        s_liste net(settings(), globalTimeHandler, 0, networkSetup());
        const std::string file = networkFile("ids.dat", c.objects);
        // The read accepts these files. The innovation IDs are checked by initInnovations(), which
        // still names the file read before.
        net.readInputFromFile(file);
        EXPECT_EQ(fatalMessageOf([&] { net.initInnovations(); }), c.message + file + c.place);
    }
    s_liste large(settings(), globalTimeHandler, 0, networkSetup());
    // A large ID is only warned of: the text goes to the error log, and the innovation is still
    // counted.
    large.readInputFromFile(networkFile("large.dat", {{1, 10001, 5}}));
    testsupport::capturedStdout([&] { large.initInnovations(); });
    EXPECT_NE(errorLog().find("Warning for network[0]: inconvenient innovation ID\nFound maximum value of 10001"),
              std::string::npos);
    EXPECT_EQ(large.getNumInnovations(), 1);

    // The file itself is valid, with one object outside any innovation, so the round count of 0 is
    // what stops the call.
    NetworkSetup noRounds = networkSetup();
    noRounds.numRoundsOfFirstMarket = [] { return 0; };
    s_liste net(settings(), globalTimeHandler, 0, noRounds);
    net.readInputFromFile(networkFile("ok.dat", {{1, -1, 5}}));
    EXPECT_EQ(fatalMessageOf([&] { net.initInnovations(); }),
              "Error: Number of simulation runs is 0\nCheck market price input file\n");
}

TEST_F(NetworkTest, ObjectWithoutLifetimeOrValuesStopsTheRead) {
    s_liste net(settings(), globalTimeHandler, 0, networkSetup());
    // Object 1 with lifespan 5 passes and object 2 with 0 does not; a price could not be spread
    // over 0 years.
    const std::string path = networkFile("life.dat", {{1, -1, 5}, {2, -1, 0}});
    EXPECT_EQ(fatalMessageOf([&] { net.readInputFromFile(path); }),
              "Error Segment[" + path + "]: Object[2] with inconsistent life time\n");

    s_liste cut(settings(), globalTimeHandler, 0, networkSetup());
    // The file breaks off after two lines of four values, so the ninth value of the object is the
    // one reported as missing, with the group of fields it belongs to.
    const std::string shortPath = write("short.dat", "1\n7 -1 1 0\n10.0 5 0 1.0\n");
    EXPECT_EQ(testsupport::withoutReadFailedLine(fatalMessageOf([&] { cut.readInputFromFile(shortPath); })),
              "\nError[-1] when scanning input file\nCheck input variable[9]\nError when reading: investmentObject: "
              "LpActivity - LpCapacity - LpYieldRow - RhsValue\nBecause it reaches EOF.\n");
}

TEST_F(NetworkTest, AnnuityAndMatrixObjectIndices) {
    s_liste net(settings(), globalTimeHandler, 0, networkSetup());
    net.readInputFromFile(fixture("network0.dat"));
    // Object 101 (position 1): price 500, lifespan 4.
    EXPECT_DOUBLE_EQ(net.getAnnuityOfObject(1, 2.0, 0.0), 500.0 * 2.0 / 4);
    // With a quantity of 0 the result is 0 whatever the rate.
    EXPECT_DOUBLE_EQ(net.getAnnuityOfObject(1, 0.0, 0.05), 0.0);

    // Rows: MILP column in column 0, object ID (or -1) in column 2.
    MatrixDouble costs(4, 3);
    const double rows[4][3] = {{8, 0, -1}, {99, 0, -1}, {12, 0, -1}, {5, 0, 77}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) costs.setValue(r, c, rows[r][c]);
    // Each row is matched by its MILP column. Column 8 is the activity of object 101; 99 belongs
    // to no object, so its row keeps -1. Column 5 is the activity of object 100, but the last row
    // already carries 77 and is left alone. The result 3 equals the number of rows that hold an ID
    // afterwards: 101, 103 and 77.
    EXPECT_EQ(net.setObjectIndicesInMatrix(costs), 3);
    EXPECT_DOUBLE_EQ(costs.getValue(0, 2), 101);
    EXPECT_DOUBLE_EQ(costs.getValue(1, 2), -1);
    EXPECT_DOUBLE_EQ(costs.getValue(2, 2), 103);
    EXPECT_DOUBLE_EQ(costs.getValue(3, 2), 77);
}

TEST_F(NetworkTest, AttachedToLandObjectsAreFoundByTheirId) {
    // Starts at a value that no layer count can have, so the test can tell whether the network has
    // reported one.
    int layers = -1;
    NetworkSetup setup = networkSetup();
    setup.setNumPlotCapacityLayers = [&layers](int n) { layers = n; };
    const std::filesystem::path attached = dir / "input" / "dat" / "ptInvestmentsAttachedToLand.dat";
    std::filesystem::copy_file(fixture("attached.dat"), attached);
    // The network is made while LMASSETS_WITH_LAND is still 0 (the land-market
    // file is read after the networks exist); the switch counts when the
    // network reads its file.
    setAssetsWithLand(0);
    s_liste net(settings(), globalTimeHandler, 0, setup);
    s_liste without(settings(), globalTimeHandler, 1, setup);
    // The file of attached objects already lies in the input directory, but with the switch at 0
    // it has no effect: no layer count is reported, and object 104 keeps slot -1.
    without.readInputFromFile(fixture("network0.dat"));
    EXPECT_EQ(layers, -1);
    EXPECT_EQ(without.getInvestmentObjects()[4].plotCapacitySlot, -1);
    setAssetsWithLand(1);
    net.readInputFromFile(fixture("network0.dat"));
    EXPECT_EQ(layers, 3);
    // Object 104 sits at position 4, which equals neither its ID nor a row.
    const investmentObject& drip = net.getInvestmentObjects()[4];
    EXPECT_EQ(drip.plotCapacitySlot, 1);
    EXPECT_DOUBLE_EQ(drip.plotCapacityUsed, 0.25);
    EXPECT_EQ(drip.canBeAttachedToRentedPlot, 1);
    EXPECT_DOUBLE_EQ(drip.compensationIfPlotReturnedToOwner, 0.5);
    EXPECT_DOUBLE_EQ(net.getInvestmentObjects()[1].compensationIfPlotReturnedToOwner, 3.0);
    EXPECT_EQ(net.getInvestmentObjects()[1].plotCapacitySlot, 2);

    // The only row now names object 5, which the catalogue lacks. The message counts rows from 0
    // and gives the number of the network, here 2.
    testsupport::writeFile(attached, "3\n1\n5 1 0.25 1 0.5\n");
    s_liste unknown(settings(), globalTimeHandler, 2, setup);
    EXPECT_EQ(fatalMessageOf([&] { unknown.readInputFromFile(fixture("network0.dat")); }),
              "Error when reading InvestmentsAttachedToLand: ObjectID 5 in row 0 not found in network 2!\n");
    // The switch is global; left at 1, it would make later networks look for the file of attached
    // objects.
    setAssetsWithLand(0);
}
