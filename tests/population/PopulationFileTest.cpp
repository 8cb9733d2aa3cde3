/*
 * Checks how c_liste reads a population file, in the basic and in the full model, and what it
 * derives from the values. Good fixtures are read and queried through the getters; broken inputs
 * are made by changing one value of the full fixture, cutting it short or writing a few lines by
 * hand. A read that fails is expected to stop the run with a message naming the file or the value,
 * and that text is compared. With test flag 1 the read also writes an echo file, which is read
 * back from the output directory.
 */
#include <gtest/gtest.h>

#include <string>

#include "PopulationTestSupport.h"
#include "population/c_liste.h"
#include "utilities/TimeHandler.h"

using poptest::fixture;
using testsupport::fatalMessageOf;

namespace {
// Holds no population of its own, because the tests need different setups, population numbers and
// test flags, the flag being set before the population is built.
class PopulationFileTest : public poptest::PopulationTestBase {};

// The full fixture with one value replaced: `from` must occur once.
std::string fullFixtureWith(const std::string& from, const std::string& to) {
    std::string text = testsupport::readFile(fixture("full_pop.dat"));
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The second search starts one character further on, so even an overlapping repeat is found.
    // With two matches it would be unclear which value of the file a test has changed.
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    // The checks above don't end the function. If the text was not found, replace throws
    // std::out_of_range for the position npos, so the test can't go on with an unchanged file.
    return text.replace(at, from.size(), to);
}
}  // namespace

TEST_F(PopulationFileTest, BasicModelReadsCareersAndKeepsDefaults) {
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 0, poptest::basicSetup());
    pop.readInputFromFile(fixture("basic_pop.dat"));
    ASSERT_EQ(pop.getNumCareers(), 2);
    EXPECT_EQ(pop.getNumLabGrps(), 1);
    EXPECT_EQ(pop.getSchoolAge(), 6);
    EXPECT_EQ(pop.getAdultAge(), 15);
    // getCareer takes the position in the file, whereas getLifeSpanOfCareer further down takes the
    // careerID, so position 1 and ID 20 mean the same career.
    const careerRecord& first = pop.getCareer(0);
    EXPECT_EQ(first.careerID, 10);
    EXPECT_EQ(first.lifeSpan, 3);
    EXPECT_DOUBLE_EQ(first.labourCapacity.getValue(0, 2), 6.0);
    EXPECT_DOUBLE_EQ(first.probGivingBirth.getValue(0, 1), 0.5);
    EXPECT_DOUBLE_EQ(first.nutrientRequirement.getValue(0, 2), 3.0);
    EXPECT_EQ(pop.getCareer(1).careerID, 20);
    EXPECT_DOUBLE_EQ(pop.getCareer(1).probDying.getValue(0, 2), 1.0);
    // Tables of the full model are not read in the basic model.
    EXPECT_EQ(first.probRetiring.rows(), 0);
    EXPECT_EQ(first.switchVectors[0].rows(), 0);
    // Succession and MILP settings keep their defaults.
    EXPECT_EQ(pop.getLpIndexRhsFixCost(), -1);
    EXPECT_EQ(pop.getLpIndexIncomeBalanceRow(), -1);
    EXPECT_EQ(pop.getLpIndexRhsMinCons(), -1);
    EXPECT_EQ(pop.usesHouseholdLpIndices(), 0);
    // This 2.0 is the default and does not come from the file; the full fixture sets 0.5 instead.
    EXPECT_DOUBLE_EQ(pop.getProbThresholdHouseholdLifetime(), 2.0);
    EXPECT_EQ(pop.getActVoluntaryExit(), -1);
    EXPECT_EQ(pop.getNumUserMarks(), 0);
    EXPECT_EQ(pop.getLifeSpanOfCareer(20), 3);
    // An unknown career gives -1 here, while getCareerIndex and getSexOfCareer stop the run for
    // one.
    EXPECT_EQ(pop.getLifeSpanOfCareer(99), -1);
}

TEST_F(PopulationFileTest, FullModelDerivesSexAndAgesAndReadsSuccessionBlock) {
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 2, poptest::fullSetup());
    pop.readInputFromFile(fixture("full_pop.dat"));
    ASSERT_EQ(pop.getNumCareers(), 3);
    EXPECT_EQ(pop.getNumUserDefinedCharacteristics(), 1);

    // Sex from fertility, maximum age from a dying probability of 1.0 (or the
    // last age), forced retirement only above 1.0 (1.0 itself does not count).
    struct Derived {
        int career, sex, maxAge, retirementAge;
    };
    // Career 1 has retiring values 0, 0, 1.0, 0.5, 1.5: the 1.0 at age 2 is passed over and the
    // 1.5 at age 4 is taken. Career 2 reaches 1.2 at age 3, which is its retirement age.
    for (const Derived d : {Derived{1, 0, 4, 4}, Derived{2, 1, 3, 3}, Derived{3, 1, 4, 4}}) {
        EXPECT_EQ(pop.getSexOfCareer(d.career), d.sex) << "career " << d.career;
        EXPECT_EQ(pop.getMaxAge(d.career), d.maxAge) << "career " << d.career;
        EXPECT_EQ(pop.getRetirementAge(d.career), d.retirementAge) << "career " << d.career;
    }
    EXPECT_DOUBLE_EQ(pop.getOpportunityWage(2, 1), 20.0);
    EXPECT_DOUBLE_EQ(pop.getMinimumConsumption(3, 0), 50.0);
    // The characteristic comes first here, then career and age, unlike the getters around it,
    // which start with the career.
    EXPECT_DOUBLE_EQ(pop.getUserDefinedCharacteristic(0, 2, 4), 1.5);
    EXPECT_DOUBLE_EQ(pop.getPriorityToBecomeHead(3, 2), 2.0);
    EXPECT_DOUBLE_EQ(pop.getPriorityToBecomeHead(3, 4), 6000.0);

    // The minimum rental sits between the values of reasons 1 and 2.
    EXPECT_DOUBLE_EQ(pop.getRelMinConsSuccession(0), 0.8);
    // The file gives reason 1 as "0.9 1100 13" and then 250, so the minimum rental has to be read
    // before the values of reason 2 or those would shift by one.
    EXPECT_DOUBLE_EQ(pop.getMinIncSuccession(1), 1100.0);
    EXPECT_EQ(pop.getLPActivityIndexSuccession(1), 13);
    EXPECT_DOUBLE_EQ(pop.getMinRentalSuccession(), 250.0);
    EXPECT_DOUBLE_EQ(pop.getRelMinConsSuccession(2), 1.0);
    EXPECT_EQ(pop.getLPActivityIndexSuccession(2), -1);
    EXPECT_EQ(pop.getActVoluntaryExit(), 40);

    EXPECT_EQ(pop.getInvestmentHorizonModel(), 1);
    EXPECT_DOUBLE_EQ(pop.getProbThresholdHouseholdLifetime(), 0.5);
    EXPECT_EQ(pop.getInvestmentHorizonWhoIsIn(), 2);
    EXPECT_EQ(pop.getNumHhLifetimeConstraints(), 3);
    EXPECT_EQ(pop.getLpRowOfHhLifetimeConstraint(1), 8);
    EXPECT_DOUBLE_EQ(pop.getRhsOfHhLifetimeConstraint(2), 300.0);
    EXPECT_EQ(pop.getInvestmentHorizonAffectsLifetimeInvestments(), 1);

    EXPECT_EQ(pop.getLpIndexIncomeBalanceRow(), 30);
    EXPECT_EQ(pop.getLpIndexRhsFixCost(), 31);
    EXPECT_EQ(pop.getLpIndexRhsMinCons(), 32);
    EXPECT_EQ(pop.getLpIndexFirstRowOwnedPlots(), 33);
    EXPECT_EQ(pop.getLpIndexFirstActOwnedPlots(), 34);
    EXPECT_EQ(pop.usesHouseholdLpIndices(), 1);
    // An assertion rather than an expectation, because the lookups below would stop the run if
    // there were no mark 0.
    ASSERT_EQ(pop.getNumUserMarks(), 1);
    EXPECT_EQ(pop.getWhomToMark(0), 0);
    EXPECT_EQ(pop.getLPColMark(0), 50);
    EXPECT_EQ(pop.getLPColUnmark(0), 51);
}

TEST_F(PopulationFileTest, EchoFileUnderTestFlagOne) {
    settings().setTestFlag(1);
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 2, poptest::fullSetup());
    // Only the echo file matters here; capturing keeps what the read prints out of the test's own
    // output.
    testsupport::capturedStdout([&] { pop.readInputFromFile(fixture("full_pop.dat")); });
    const std::string echo = testsupport::readFile(dir / "out" / "test" / "Pop_2.tst");
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the echo begins with the four header values.
    EXPECT_EQ(echo.rfind("3 careers in population [2]\n\n3 labGrps in population [2]\n\n6 schoolAge in population "
                         "[2]\n\n16 adultAge in population [2]\n\n",
                         0),
              0u);
    // A career: its heading, then its labour-group row in the plain table form.
    EXPECT_NE(echo.find("\n\nCar_ID: 1 N: 5\n         0.0000\t         0.0000\t         1.0000\t         1.0000\t"
                        "         2.0000\t\n"),
              std::string::npos);
    EXPECT_NE(echo.find("Succession control lpColControlActivity[1]:\t13\nSuccession control minRental[1]:\t250.0000\n"
                        "Succession control relMinCons[2]:\t1.0000\n"),
              std::string::npos);
    EXPECT_NE(echo.find("Investment horizon: constraint [2], RHS Value\t300.00\nInvestment horizon affects lifetime "
                        "investments\t1\nLP index of income balance row\t30\n"),
              std::string::npos);
    EXPECT_NE(echo.find("LP index of First Act Owned Plots \t34\n"), std::string::npos);
}

TEST_F(PopulationFileTest, SwitchVectorMustSumToOneWithinTolerance) {
    // The first switch vector of career 2 (array position 1) is "0.5 0.5 0".
    c_liste accepted(settings(), globalTimeHandler, currentRandomStream(), 0, poptest::fullSetup());
    // The sum is 0.9999995, off by 0.0000005, and passes. The rejected file below sums to
    // 0.9999989, off by 0.0000011, so the tolerance lies between the two.
    accepted.readInputFromFile(write("near.dat", fullFixtureWith("0.5 0.5 0\n", "0.5 0.4999995 0\n")));
    EXPECT_EQ(accepted.getNumCareers(), 3);

    c_liste rejected(settings(), globalTimeHandler, currentRandomStream(), 0, poptest::fullSetup());
    const std::string path = write("off.dat", fullFixtureWith("0.5 0.5 0\n", "0.5 0.4999989 0\n"));
    EXPECT_EQ(fatalMessageOf([&] { rejected.readInputFromFile(path); }),
              "Error in input file '" + path + "'\nInconsistent probabilities for career of descendants career[1]\n");

    c_liste retirement(settings(), globalTimeHandler, currentRandomStream(), 0, poptest::fullSetup());
    // The sum is 0.9. The message must name the retirement vector and position 0, showing that the
    // vectors are checked one by one and not only the first.
    const std::string path2 = write("ret.dat", fullFixtureWith("0.3 0 0.7\n", "0.3 0 0.6\n"));
    EXPECT_EQ(
        fatalMessageOf([&] { retirement.readInputFromFile(path2); }),
        "Error in input file '" + path2 + "'\nInconsistent probabilities for career after retirement career[0]\n");
}

TEST_F(PopulationFileTest, LabourGroupsAreTruncatedAndChecked) {
    // Career 1 reads groups "0 0 1 1 2" with three groups.
    c_liste truncated(settings(), globalTimeHandler, currentRandomStream(), 0, poptest::fullSetup());
    // Cutting off the fraction turns -0.5 into 0 and 1.9 into 1, so the groups are again 0 0 1 1
    // 2. Rounding down would give -1 for the first and the file would be refused.
    truncated.readInputFromFile(write("trunc.dat", fullFixtureWith("0 0 1 1 2\n", "-0.5 0 1.9 1 2\n")));
    EXPECT_EQ(truncated.getNumCareers(), 3);

    struct Case {
        const char* groups;
        int index;
    };
    // A value beyond the range of int is refused like any other group.
    for (const Case c : {Case{"0 0 1 1 3\n", 3}, Case{"0 0 1 1 5e27\n", 2147483647}, Case{"0 -1 1 1 2\n", -1}}) {
        c_liste rejected(settings(), globalTimeHandler, currentRandomStream(), 0, poptest::fullSetup());
        const std::string path = write("groups.dat", fullFixtureWith("0 0 1 1 2\n", c.groups));
        EXPECT_EQ(fatalMessageOf([&] { rejected.readInputFromFile(path); }),
                  "Error in input file '" + path + "'\nInconsistent number of labor groups[3] and group index[" +
                      std::to_string(c.index) + "] in career[0]\n")
            << c.groups;
    }
}

TEST_F(PopulationFileTest, LargeCountsAreReadRecordByRecord) {
    // Twenty million user marks announced, none given: the read ends at the end of
    // the file instead of allocating them first.
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 0, poptest::fullSetup());
    // Takes away the only mark record along with its count, so the failure must name mark 0, the
    // first record.
    const std::string path = write("marks.dat", fullFixtureWith("1\n0 50 51\n", "20000000\n"));
    const std::string message = fatalMessageOf([&] { pop.readInputFromFile(path); });
    EXPECT_NE(message.find("Error when reading: userMark 0, whomToMark\nBecause it reaches EOF.\n"), std::string::npos)
        << message;
}

TEST_F(PopulationFileTest, ReadFailuresNameTheValue) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The variable number counts from 0 over the values read: in the second case 2, 1, 6, 15, 10,
    // 3, 0, 0 are variables 0 to 7, so the x is number 8. Error -1 goes with the end of the file
    // and 0 with text that is not a number.
    const Case cases[] = {
        {"2\n1\n6\n",
         "\nError[-1] when scanning input file\nCheck input variable[3]\nError when reading: adult "
         "age\nBecause it reaches EOF.\n"},
        {"2\n1\n6\n15\n10 3\n0 0 x\n",
         "\nError[0] when scanning input file\nCheck input variable[8]\nError when "
         "reading: labor group (Demography)\n"},
        {"1\n1\n6\n15\n",
         "\nError[-1] when scanning input file\nCheck input variable[4]\nError when reading: "
         "careerID, lifeSpan of 1 st/nd/th career\nBecause it reaches EOF.\n"},
    };
    for (const Case& c : cases) {
        c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 0, poptest::basicSetup());
        const std::string path = write("broken.dat", c.text);
        EXPECT_EQ(testsupport::withoutReadFailedLine(fatalMessageOf([&] { pop.readInputFromFile(path); })), c.message)
            << c.text;
    }
    // Nothing in this test writes none.dat, so opening it fails before any value is read.
    c_liste missing(settings(), globalTimeHandler, currentRandomStream(), 0, poptest::basicSetup());
    EXPECT_EQ(fatalMessageOf([&] { missing.readInputFromFile((dir / "none.dat").string()); }),
              "Error when opening " + (dir / "none.dat").string() + "\nNo such file or directory\n");
}

// A career's tables are sized by its lifespan before their values are read:
// a lifespan above the bound stops the run naming the file, the career and
// the value; the bound itself is read.
TEST_F(PopulationFileTest, LifespanAboveTheBoundIsRefused) {
    // One career of the basic model: five tables of one value per age
    // (labour group, one labour span, dying, giving birth, one nutrient).
    const auto oneCareer = [](int lifeSpan, int valuesGiven) {
        std::string text = "1\n1\n6\n15\n7 " + std::to_string(lifeSpan) + "\n";
        // A line break starts each of the five tables: with three values given, the breaks fall at
        // i = 0, 3, 6, 9 and 12.
        for (int i = 0; i < 5 * valuesGiven; ++i) text += i % valuesGiven == 0 ? "\n0" : " 0";
        return text + "\n";
    };
    const std::string path = (dir / "long.dat").string();
    {
        c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 0, poptest::basicSetup());
        // Only three values per table are given for 1001 ages. If the lifespan were checked after
        // reading the tables, the run would stop at the end of the file with another message.
        write("long.dat", oneCareer(1001, 3));
        EXPECT_EQ(fatalMessageOf([&] { pop.readInputFromFile(path); }),
                  "Error in " + path +
                      ": the lifespan of career 1 (careerID 7) is 1001, more ages in one career than the program "
                      "takes; refused above 1000\n");
    }
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 0, poptest::basicSetup());
    // At the bound the file must be complete, 5 times 1000 values, because this one is read to its
    // end.
    write("long.dat", oneCareer(1000, 1000));
    pop.readInputFromFile(path);
    EXPECT_EQ(pop.getLifeSpanOfCareer(7), 1000);
    EXPECT_EQ(pop.getCareer(0).probDying.cols(), 1000);
}

TEST_F(PopulationFileTest, FailedReadWritesEchoFirstUnderTestFlagOne) {
    settings().setTestFlag(1);
    // The file ends inside the succession block: the careers read so far are
    // echoed before the run stops.
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 4, poptest::fullSetup());
    std::string text = testsupport::readFile(fixture("full_pop.dat"));
    // Cuts right before the record of reason 1, so relMinCons[0] is still there and relMinCons[1]
    // is the first value missing. If the text were not found, resize would throw.
    text.resize(text.find("0.9 1100 13 250"));
    const std::string path = write("short.dat", text);
    std::string message;
    testsupport::capturedStdout([&] { message = fatalMessageOf([&] { pop.readInputFromFile(path); }); });
    EXPECT_NE(message.find("Error when reading: Succession control relMinCons[1]\nBecause it reaches EOF.\n"),
              std::string::npos);
    const std::string echo = testsupport::readFile(dir / "out" / "test" / "Pop_4.tst");
    // Career 3 is the last career and relMinCons[0] comes just before the cut, so the echo has to
    // reach up to the point of failure.
    EXPECT_NE(echo.find("Car_ID: 3 N: 5\n"), std::string::npos);
    EXPECT_NE(echo.find("Succession control relMinCons[0]:\t0.8000\n"), std::string::npos);
}

TEST_F(PopulationFileTest, NegativeCareerCountIsRejected) {
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 3, poptest::basicSetup());
    // The other header values are valid and no careers follow, so the count itself must be
    // refused, before a read of careers could report the end of the file.
    const std::string path = write("neg.dat", "-1\n1\n6\n15\n");
    EXPECT_EQ(fatalMessageOf([&] { pop.readInputFromFile(path); }),
              "Error in input file '" + path + "'\nInvalid number of careers[-1] in population[3]\n");
}

TEST_F(PopulationFileTest, UnknownCareerStopsLookups) {
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 5, poptest::fullSetup());
    pop.readInputFromFile(fixture("full_pop.dat"));
    const std::string message = "Error in Pop[5]: career[9] not found\n";
    EXPECT_EQ(fatalMessageOf([&] { pop.getCareerIndex(9); }), message);
    EXPECT_EQ(fatalMessageOf([&] { pop.getSexOfCareer(9); }), message);
    EXPECT_EQ(fatalMessageOf([&] { pop.getPriorityToBecomeHead(9, 0); }), message);
    EXPECT_EQ(fatalMessageOf([&] { pop.getTotalLabCap(9, 0); }), message);
    // The career is looked up before the characteristic index is checked.
    EXPECT_EQ(fatalMessageOf([&] { pop.getUserDefinedCharacteristic(1, 9, 0); }), message);
    // With a known career the index check is reached: one characteristic is defined, so 0 is the
    // only valid index.
    EXPECT_EQ(fatalMessageOf([&] { pop.getUserDefinedCharacteristic(1, 1, 0); }),
              "Error in <c_liste::getUserDefinedCharacteristic> Index of user-defined household member characteristic "
              "'1' is out of bounds\nOnly 1 characteristics have been defined (C-style counting!)\n");
}

// Negative probabilities of retiring and negative minimum consumption are
// taken as read and said once each, naming the file, the career and the age.
TEST_F(PopulationFileTest, NegativeRetiringAndMinimumConsumptionAreWarnedOf) {
    std::string text = fullFixtureWith("0 0 1.0 0.5 1.5", "0 -0.2 1.0 0.5 1.5");
    const auto at = text.find("100 100 100 100 100");
    ASSERT_NE(at, std::string::npos);
    // The row is 19 characters long, five times 100 and four spaces, and is replaced whole. The -5
    // stands second, which is age 1, as the warning must say.
    text.replace(at, 19, "100 -5 100 100 100");
    const std::string path = (dir / "warned_pop.dat").string();
    testsupport::writeFile(path, text);
    c_liste pop(settings(), globalTimeHandler, currentRandomStream(), 2, poptest::fullSetup());
    const testsupport::Outcome o = testsupport::runCaptured([&] { pop.readInputFromFile(path); });
    // Both values only lead to warnings: the read has to finish, and the -5 is still returned
    // unchanged at the end.
    EXPECT_FALSE(o.stopped) << o.output;
    EXPECT_NE(o.output.find("Warning: probability of retiring (Demography), career 1, age 1 in " + path +
                            " is -0.2, outside its meaningful range 0 or more"),
              std::string::npos)
        << o.output;
    EXPECT_NE(o.output.find("Warning: minimum consumption (Demography), career 1, age 1 in " + path +
                            " is -5, outside its meaningful range 0 or more"),
              std::string::npos)
        << o.output;
    EXPECT_DOUBLE_EQ(pop.getMinimumConsumption(1, 1), -5.0);
}
