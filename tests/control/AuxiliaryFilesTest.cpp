/*
 * Checks how the settings object reads, prints and writes back its small side files: learning
 * parameters, canal model and dynamics switches. The fixture points the settings at a temporary
 * output folder, each test lets a reader load a file from the test data, and the values are then
 * checked through getters, printed text or the written files. Readers keep their results in the
 * settings object, so a second read in the same test works on what the first one left. Expected
 * stops are given as regular expressions, which is why brackets are escaped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"

using testsupport::readFile;

namespace {
// Ends with a slash because the tests append bare file names to it.
const std::string kData = testsupport::dataPath("auxfiles/");

// A fresh settings object per test: no flags left by other tests.
class AuxiliaryFilesTest : public testsupport::TempDirTest {
protected:
    AuxiliaryFilesTest() : TempDirTest("tevra_aux") {}
    void SetUp() override {
        // The learning reader's echo goes into out/test below the output directory, so the folder
        // is there before any test sets the flag.
        std::filesystem::create_directories(dir / "out" / "test");
        settings().setOutputDirectory(dir.string());
        settings().setSimulationName("aux");
    }
};

// The position in `expected` is the parameter's index, which is also the position of its pair in
// the file.
struct LearningCase {
    const char* file;
    double expected[5];
};
}  // namespace

// The second file carries other words in front of its numbers, which shows that the position of a
// pair and not its word selects the parameter.
TEST_F(AuxiliaryFilesTest, LearningFileFillsParametersInFileOrder) {
    const LearningCase cases[] = {
        {"Lambda.txt", {0.1, 0.2, 0.35, 0.4, 0.55}},
        {"LambdaAnyWords.txt", {0.9, 0.8, 0.7, 0.6, 0.5}},  // the words are not checked
    };
    for (const LearningCase& c : cases) {
        // Overwrites what the previous case read before the next file is loaded.
        settings().initLambdas(0.5);
        settings().setLearningFile(kData + c.file);
        settings().readLearningFile();
        for (int i = 0; i < 5; ++i) {
            EXPECT_DOUBLE_EQ(settings().getLearningParameter(i), c.expected[i]) << c.file << " " << i;
        }
    }
}

// Valid indices run from 0 to 4. Reading at 5, the first one past the end, and setting at -1 must
// both stop the run instead of touching other memory.
TEST_F(AuxiliaryFilesTest, InitLambdasSetsAllFive) {
    settings().initLambdas(0.25);
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(settings().getLearningParameter(i), 0.25);
    settings().setLearningParameter(3, 0.75);
    EXPECT_DOUBLE_EQ(settings().getLearningParameter(3), 0.75);
    EXPECT_STOPS(settings().getLearningParameter(5), 1, "Learning parameter\\[5\\]");
    EXPECT_STOPS(settings().setLearningParameter(-1, 0.1), 1, "Learning parameter\\[-1\\]");
}

TEST_F(AuxiliaryFilesTest, LearningParametersPrintAndWriteBack) {
    settings().setLearningFile(kData + "Lambda.txt");
    settings().setTestFlag(1);  // echo into the test folder
    settings().readLearningFile();
    // One text serves three outputs: the returned string, the echo in the test folder and the file
    // written back, so a change of format must reach each of them.
    const std::string expected =
        " lambdaWaterSupply\t: 0.1\n lambdaWaterDemand\t: 0.2\n lambdaMarketPrices\t: 0.35\n"
        " lambdaYieldCropWat\t: 0.4\n lambdaYieldTspc\t: 0.55\n";
    EXPECT_EQ(settings().printLearningParameters(), expected);
    // The echo's name is the simulation name "aux" followed by Lambda.tst.
    EXPECT_EQ(readFile(dir / "out" / "test" / "auxLambda.tst"), expected);

    const auto written = dir / "written.txt";
    settings().writeLearningParameters(written.string());
    EXPECT_EQ(readFile(written), expected);
}

TEST_F(AuxiliaryFilesTest, LearningFileErrorsNameTheValue) {
    struct Case {
        std::string file;
        const char* message;
    };
    // The index in brackets counts from 0, and a pair takes two places, word first. Four complete
    // pairs fill 0 to 7, so the missing fifth word is variable 8; a bad number in the third pair
    // is variable 5.
    const Case cases[] = {
        {kData + "LambdaFourPairs.txt",
         "Check input variable\\[8\\]\nError when reading: tmp\nBecause it reaches EOF."},
        {kData + "LambdaBadNumber.txt",
         "Error\\[0\\] when scanning input file\nCheck input variable\\[5\\]\nError when reading: val\n"},
        {kData + "NoSuchFile.txt", "Error when opening .*NoSuchFile.txt"},
    };
    for (const Case& c : cases) {
        settings().setLearningFile(c.file);
        EXPECT_STOPS(settings().readLearningFile(), 1, c.message) << c.file;
    }
}

TEST_F(AuxiliaryFilesTest, CanalModelFileReadAndPrinted) {
    settings().readCanalModelFile(kData + "Canal.txt");
    EXPECT_EQ(settings().getCanalModelType(), 4);
    EXPECT_DOUBLE_EQ(settings().getCanalBetaShare(), 0.25);
    EXPECT_DOUBLE_EQ(settings().getCanalLossFactor(), 0.8);
    EXPECT_DOUBLE_EQ(settings().getCanalDistributionLambda(), 0.6);
    EXPECT_EQ(settings().printCanalModel(),
              "  >> Reading canal model from file.\n \n"
              " .... Canal Model Type:  4\n .... Canal beta share:  0.25\n"
              " .... Canal loss factor:  0.8\n .... Canal distribution Lambda:  0.6\n");
    EXPECT_EQ(getNumVarsRead(), 8);  // each word-number pair counts two

    // The four values read above differ from the four defaults, so each check below proves a real
    // reset.
    settings().setDefaultCanalModel();
    EXPECT_EQ(settings().getCanalModelType(), 0);
    EXPECT_DOUBLE_EQ(settings().getCanalBetaShare(), 0.0);
    EXPECT_DOUBLE_EQ(settings().getCanalLossFactor(), 1.0);
    EXPECT_DOUBLE_EQ(settings().getCanalDistributionLambda(), 1.0);
}

TEST_F(AuxiliaryFilesTest, CanalModelFileEchoUnderTestFlag34) {
    settings().setTestFlag(34);
    testing::internal::CaptureStdout();
    settings().readCanalModelFile(kData + "Canal.txt");
    const std::string out = testing::internal::GetCapturedStdout();
    // Searched for as a fragment, so that other output around the echo does not matter.
    EXPECT_NE(out.find("  ---> Start reading canal parameters " + kData +
                       "Canal.txt\n"
                       "   ... CanalModelType \t\t4\n   ... BetaShare \t0.25\n"
                       "   ... LossFactor \t0.8\n   ... DistributionLambda \t\t0.6\n"
                       "  <--- canal parameters \n"),
              std::string::npos)
        << out;
}

TEST_F(AuxiliaryFilesTest, CanalModelFileErrors) {
    struct Case {
        std::string file;
        const char* message;
    };
    // The count of values read is not reset by this reader: it goes on from 10.
    const Case cases[] = {
        {kData + "CanalType5.txt",
         "Error in <setCANAL_MODEL>\nCanalModelType\\[5\\] too high\n.*CanalType5\\.txt, line 1: the canal model "
         "type is 5; types 0 to 4 are known\n"},
        {kData + "CanalShort.txt",
         "Check input variable\\[14\\]\nError when reading: tmp, val\nBecause it reaches EOF."},
        {kData + "NoSuchCanal.txt", "Error when opening .*NoSuchCanal.txt\n"},
        // 4294967298 would wrap to the valid type 2
        {kData + "CanalTypeBeyondInt.txt", "Check input variable\\[10\\]\nError when reading: tmp, val_int\n"},
    };
    for (const Case& c : cases) {
        // Gives each case the same start. CanalShort.txt then fails at 14, which is 10 plus two
        // complete pairs of two values; the type beyond int fails in the first pair and still
        // reports 10.
        setNumVarsRead(10);
        EXPECT_STOPS(settings().readCanalModelFile(c.file), 1, c.message) << c.file;
    }
    // A negative type is refused with the same words as one above 4.
    EXPECT_STOPS(settings().setCANAL_MODEL(-1), 1, "CanalModelType\\[-1\\] too high");
}

TEST_F(AuxiliaryFilesTest, DynamicsSwitchesReadUntilFirstUnreadableValue) {
    // Collects the eight values in the order in which printDynamicsSwitches lists them; the sixth
    // is the delay, which may exceed 1.
    auto switches = [] {
        const SettingsHandler& s = settings();
        return std::vector<int>{s.getDynamicsOffEquity(),        s.getDynamicsOffHouseholds(),
                                s.getDynamicsOffLivestock(),     s.getDynamicsOffAssets(),
                                s.getDynamicsOffInvestment(),    s.getDelayOffInvestment(),
                                s.getDynamicsOffSoilProcesses(), s.getDynamicsOffInflows()};
    };
    // The three reads build on each other, so their order matters. The partial file replaces the
    // first three values and leaves the other five, turning 1 1 0 1 0 3 1 1 into 1 0 1 1 0 3 1 1.
    // The bad token ends the third read after its first value, without stopping the run.
    settings().readDynamicsFile(kData + "DynamicsFull.txt");
    EXPECT_EQ(switches(), (std::vector<int>{1, 1, 0, 1, 0, 3, 1, 1}));
    settings().readDynamicsFile(kData + "DynamicsPartial.txt");  // 1 0 1
    EXPECT_EQ(switches(), (std::vector<int>{1, 0, 1, 1, 0, 3, 1, 1}));
    settings().readDynamicsFile(kData + "DynamicsBadToken.txt");  // 1 x ...
    EXPECT_EQ(switches(), (std::vector<int>{1, 0, 1, 1, 0, 3, 1, 1}));
}

TEST_F(AuxiliaryFilesTest, DynamicsSwitchesPrintAndWriteBack) {
    settings().readDynamicsFile(kData + "DynamicsFull.txt");
    const std::string expected =
        "     dynamics_off_equity \t 1\n     dynamics_off_households \t 1\n"
        "     dynamics_off_livestock \t 0\n     dynamics_off_assets \t 1\n"
        "     dynamics_off_investment \t 0\n     delay_off_investment \t 3\n"
        "     dynamics_off_soil_processes 1\n     DYNAMIC_OFF_INFLOWS \t 1\n\n"
        " ------------------------------\n";
    EXPECT_EQ(settings().printDynamicsSwitches(), expected);

    const auto written = dir / "dyn.txt";
    // Under flag 34 writing also prints the file name and the switches, which the exact comparison
    // below covers.
    settings().setTestFlag(34);
    testing::internal::CaptureStdout();
    settings().writeDynamicsSwitches(written.string());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "<<<<< Wrote dynamic switches to file: \n\t" + written.string() + "\n" + expected +
                       " ----------------------- \n");

    // This object has not read DynamicsFull.txt, so the round trip runs through the file just
    // written.
    SettingsHandler fresh;
    fresh.readDynamicsFile(written.string());
    EXPECT_EQ(fresh.printDynamicsSwitches(), expected);
}

// A file that cannot be opened stops the run, unlike one that ends early or holds an unreadable
// value.
TEST_F(AuxiliaryFilesTest, MissingDynamicsFileStopsTheRun) {
    EXPECT_STOPS(settings().readDynamicsFile((dir / "none.txt").string()), 1, "Error when opening .*none.txt\n");
}

TEST_F(AuxiliaryFilesTest, RoleInCouplingFromCouplingType) {
    struct Case {
        int couplingType;
        int role;
    };
    // Types 3 and 0 share role 2, while 2 gives 1 and 1 gives 0. Each case has its own settings
    // object, so no role carries over.
    for (const Case c : {Case{3, 2}, Case{0, 2}, Case{2, 1}, Case{1, 0}}) {
        SettingsHandler s;
        s.setRoleInCoupling(c.couplingType);
        EXPECT_EQ(s.getRoleInCoupling(), c.role) << c.couplingType;
    }
}

// Without a file set, the getter returns this marker text and not an empty name.
TEST_F(AuxiliaryFilesTest, InactiveSectorsFileDefault) {
    EXPECT_EQ(settings().getInactiveSectorsFile(), "notAssigned");
}
