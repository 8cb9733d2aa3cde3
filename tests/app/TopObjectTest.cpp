// The top object in-process: start-up from a small input tree, the number of
// periods with -Y, spin-up rounds and the numbers of the files they write,
// the investment delay, the coupling switches at start-up, a second top
// object, and the end of run after a fatal error in a period.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/tevra.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "control/ControlTestSupport.h"
#include "milp/SolverDriver.h"
#include "region/GlobalPointers.h"
#include "utilities/TimeHandler.h"

namespace fs = std::filesystem;
using controltest::fatalMessageOf;
using controltest::readFile;
using controltest::writeFile;

namespace {

// Values of a basic-data file that the tests vary; the rest is fixed.
struct BasicData {
    int networks = 0;
    int cropg = 0;
    int hydro = 0;
    int landm = 0;
    int subvr = 0;
    int spinUpRounds = -1;  // -1: no dynamics block (DBG_INFOS 0)
    int delayOffInvestment = 0;

    std::string text() const {
        std::string t = "1 0 " + std::to_string(networks) + " 0 0 0 10 0.8 0 0\n";
        t += "0 " + std::to_string(cropg) + " " + std::to_string(hydro) + " 0 0 " + std::to_string(landm) + " 0 0 0 " +
             std::to_string(subvr) + " 0 0\n";
        t += "1.0 0.1 1 1 0\n";
        t += "10 65 18 1 1 0.5 0.1 1.0 0.0 0.0 1 1.0\n";
        if (spinUpRounds < 0) {
            t += "0\n";
        } else {
            t += "1\n" + std::to_string(spinUpRounds) + " 0 0 0 0 0 " + std::to_string(delayOffInvestment) +
                 " 0 0 0.0 0\n";
        }
        t += "0\n";
        return t;
    }
};

// Three periods from April 2020, irrigation April to September.
const char* const kTimeFile = "2020\t4\t1\n2023\t3\t31\n\n3\n\n4\n9\n6\n\n1\n";

class TopObjectTest : public controltest::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        fs::create_directories(dir / "in" / "input" / "dat");
        fs::create_directories(dir / "in" / "input" / "gis");
    }
    void TearDown() override {
        if (top != nullptr) end();
    }

    void writeInput(const BasicData& data) const {
        writeFile(dir / "in" / "input" / "dat" / "s1BData.dat", data.text());
        writeFile(dir / "in" / "input" / "dat" / "s1TimeHandler.dat", kTimeFile);
        // One sector in the one catchment, with its sector map.
        writeFile(dir / "in" / "input" / "dat" / "s1Region.dat", "1\nsector0 1 0 0 1 7\n");
        // Land-market parameters with the market switched off.
        if (data.landm > 0)
            writeFile(dir / "in" / "input" / "dat" / "s1LandMarkets.dat", "1 0 0 0 5 3 5 0.5 1.2 0.8 3 100\n");
        // Its catchment grids: one plot cell of 1 ha, no farmstead.
        const std::string header = "ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 100\nNODATA_value -1\n";
        const fs::path gis = dir / "in" / "input" / "gis";
        writeFile(gis / "CatchMap00Sector.txt", header + "1\n");
        for (const char* content : {"Farm", "Clu", "Netw", "Pop"})
            writeFile(gis / ("CatchMap00" + std::string(content) + ".txt"), header + "-1\n");
        for (const char* content : {"Prop", "Soil"})
            writeFile(gis / ("CatchMap00" + std::string(content) + ".txt"), header + "0\n");
        if (data.cropg == 2) {
            // The crop-water model without activities, and one year of
            // climate data for the catchment (six irrigation months).
            writeFile(dir / "in" / "input" / "dat" / "s1CropWat.dat", "0 1 6 1\n");
            writeFile(dir / "in" / "input" / "dat" / "s1CropSimilarity.dat", "0\n");
            for (const char* series : {"s1ActualPrecipitation0.dat", "s1PotentialEvapotranspiration0.dat"})
                writeFile(dir / "in" / "input" / "dat" / series, "0 0 1\n2020 1 2 3 4 5 6\n-9999 1 2 3 4 5 6\n");
        }
    }

    std::vector<std::string> arguments(const std::vector<std::string>& extra) const {
        std::vector<std::string> args{"tevra", "-Ns1", "-I" + (dir / "in").string(), "-O" + (dir / "run").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    // Constructs the top object as main does. After a fatal stop its end of
    // run has run already (the stop's end, as in main), and releasing it
    // does not run it again.
    tevra* start(const std::vector<std::string>& extra = {}, std::unique_ptr<tevra>* into = nullptr) {
        std::vector<std::string> args = arguments(extra);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::unique_ptr<tevra>& slot = into != nullptr ? *into : top;
        testing::internal::CaptureStdout();
        try {
            slot = std::make_unique<tevra>(static_cast<int>(args.size()), argv.data());
        } catch (...) {
            startOutput = testing::internal::GetCapturedStdout();
            throw;
        }
        startOutput = testing::internal::GetCapturedStdout();
        return slot.get();
    }

    // Ends the top object as leaving main does.
    void end() {
        testing::internal::CaptureStdout();
        top.reset();
        testing::internal::GetCapturedStdout();
    }

    int run(int period) {
        testing::internal::CaptureStdout();
        const int r = top->runPeriod(period);
        testing::internal::GetCapturedStdout();
        return r;
    }

    fs::path outDir() const { return dir / "run" / "out"; }

    std::set<std::string> resultFiles() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(outDir()))
            if (entry.is_regular_file()) names.insert(entry.path().filename().string());
        return names;
    }

    std::unique_ptr<tevra> top;
    std::string startOutput;
};

TEST_F(TopObjectTest, NumberOfPeriodsIsTheSmallerOfCalendarAndYears) {
    // What the run then does is told at set-up through the error channel
    // (logged), where -Y0 simulates no period or -Y asks for more than the
    // calendar's 3 periods; "" for nothing told.
    const struct {
        std::vector<std::string> options;
        int periods;
        const char* told;
    } cases[] = {
        {{}, 3, ""},
        {{"-Y2"}, 2, ""},
        {{"-Y3"}, 3, ""},
        {{"-Y5"},
         3,
         "Warning: -Y5 asks for 5 years, but the time file @ gives 3 periods (from 4/2020 to 3/2023): the "
         "run simulates 3\n"},
        {{"-Y999"}, 3, "Warning: -Y999 asks for 999 years, but the time file @ gives 3 periods"},
        {{"-Y0"},
         0,
         "Warning: -Y0: the run simulates none of the 3 periods of the time file @; it ends after the "
         "set-up\n"},
    };
    writeInput(BasicData{});
    for (const auto& c : cases) {
        start(c.options);
        SCOPED_TRACE(c.options.empty() ? "no -Y" : c.options[0]);
        const std::string log = readFile(dir / "run" / "s1.err");
        if (*c.told == '\0') {
            EXPECT_EQ(log.find("-Y"), std::string::npos) << log;
        } else {
            std::string told = c.told;
            told.replace(told.find('@'), 1, globalTimeHandler.getName());
            EXPECT_NE(log.find(told), std::string::npos) << log;
        }
        EXPECT_EQ(top->getNumberOfPeriods(), c.periods) << (c.options.empty() ? "no -Y" : c.options[0]);
        EXPECT_EQ(top->getNumberOfSpinUpRounds(), 0);
        EXPECT_EQ(theTopObject, top.get());
        end();
        EXPECT_EQ(theTopObject, nullptr);
    }
}

TEST_F(TopObjectTest, StartUpPublishesTheMembersAndReportsTheScenario) {
    writeInput(BasicData{});
    start();
    EXPECT_EQ(top->getSimulationName(), "s1");
    EXPECT_EQ(top->getInputDirectory(), (dir / "in").string());
    EXPECT_EQ(top->getOutputDirectory(), (dir / "run").string());
    EXPECT_EQ(top->getProcessNumber(), 0);
    EXPECT_EQ(theRegion, top->getRegion());
    EXPECT_EQ(globalPointers.betriebe.size(), 1U);
    const std::string dashes(73, '-');
    EXPECT_NE(startOutput.find("\n\n" + dashes + "\n\n  Scenario name   : s1\n  Input directory : " +
                               (dir / "in").string() + "\n\n" + dashes + "\n\n"),
              std::string::npos)
        << startOutput;
    EXPECT_EQ(globalTimeHandler.getTotalPeriods(), 3);
}

TEST_F(TopObjectTest, LoopStopsAtTheYearsGivenAndAtTheCalendarsEnd) {
    writeInput(BasicData{});
    start({"-Y2"});
    EXPECT_EQ(run(0), 0);
    EXPECT_EQ(run(1), 1);  // raised to 2 by the time step: the -Y period
    EXPECT_NE(readFile(dir / "run" / "s1.err").find("\nInfo: simulation stopped in period[2]\n"), std::string::npos);
    end();

    start();
    EXPECT_EQ(run(0), 0);
    EXPECT_EQ(run(1), 0);
    EXPECT_EQ(run(2), 0);
    EXPECT_EQ(globalTimeHandler.getCurrentModelPeriod(), 3);
    EXPECT_EQ(run(3), 1);  // the period index equals the calendar's number of periods
}

// Two spin-up rounds replay the first period and number their files -1 and
// 00; the land market runs from the first regular period on, with the
// period index itself as its number.
TEST_F(TopObjectTest, SpinUpRoundsNumberTheirFilesAndSkipTheLandMarket) {
    BasicData data;
    data.landm = 3;
    data.spinUpRounds = 2;
    writeInput(data);
    start();
    ASSERT_EQ(top->getNumberOfSpinUpRounds(), 2);
    EXPECT_EQ(settings().getSpinUpActive(), 1);

    const auto filesOf = [](const std::string& number, const std::string& innovationNumber,
                            const std::string& landMarketNumber) {
        std::set<std::string> names{"s1d" + innovationNumber + ".out"};
        for (const char* kind : {"a", "p", "u", "k", "w", "xp", "xu", "xk"})
            names.insert("s1" + std::string(kind) + number + ".out");
        if (!landMarketNumber.empty()) names.insert("s1LandMarket" + landMarketNumber + ".out");
        return names;
    };
    const struct {
        int index;
        std::set<std::string> newFiles;
        int modelPeriodAfter;
        int roundsAfter;
        int spinUpActiveAfter;
        int yearAfter;  // the water months of every round and of the first period lie in 2020
    } steps[] = {
        {-2, filesOf("-1", "-1", ""), 0, 1, 1, 2020},
        {-1, filesOf("00", "00", ""), 0, 0, 1, 2020},
        {0, filesOf("01", "01", "00"), 1, 0, 0, 2020},
        {1, filesOf("02", "02", "01"), 2, 0, 0, 2021},
    };
    std::set<std::string> before = resultFiles();
    for (const auto& step : steps) {
        EXPECT_EQ(run(step.index), 0) << step.index;
        std::set<std::string> now = resultFiles();
        std::set<std::string> added;
        for (const auto& f : now)
            if (before.count(f) == 0) added.insert(f);
        EXPECT_EQ(added, step.newFiles) << "period index " << step.index;
        EXPECT_EQ(globalTimeHandler.getCurrentModelPeriod(), step.modelPeriodAfter) << step.index;
        EXPECT_EQ(settings().getNumberSpinUpRounds(), step.roundsAfter) << step.index;
        EXPECT_EQ(settings().getSpinUpActive(), step.spinUpActiveAfter) << step.index;
        EXPECT_EQ(globalTimeHandler.getYear(), step.yearAfter) << step.index;
        EXPECT_EQ(globalTimeHandler.getMonth(), 9) << step.index;
        before = now;
    }
}

TEST_F(TopObjectTest, InvestmentDelayTurnsTheDynamicsOffFromItsLastTimeStep) {
    BasicData data;
    data.spinUpRounds = 0;
    data.delayOffInvestment = 3;
    writeInput(data);
    start();
    const struct {
        int delayAfter;
        int dynamicsOffAfter;
    } expected[] = {{2, 0}, {1, 0}, {1, 1}};
    for (int i = 0; i < 3; ++i) {
        run(i);
        EXPECT_EQ(settings().getDelayOffInvestment(), expected[i].delayAfter) << "time step " << i + 1;
        EXPECT_EQ(settings().getDynamicsOffInvestment(), expected[i].dynamicsOffAfter) << "time step " << i + 1;
    }
}

// Hydrology switch 3 runs only when maps are exchanged through files; the
// spatial switches are set unless the sub-variant exchanges the maps itself.
TEST_F(TopObjectTest, CouplingSwitchesAtStartUp) {
    const struct {
        int hydro;
        int subvr;
        std::vector<std::string> options;
        bool refused;
        bool allocate;
        int coupling;
    } cases[] = {
        {0, 0, {}, false, false, 0},      {3, 3, {}, false, false, 0},      {3, 4, {}, false, false, 0},
        {3, 0, {"-T13"}, false, true, 1}, {3, 1, {"-T16"}, false, true, 1}, {3, 0, {}, true, false, 0},
        {3, 2, {"-T12"}, true, false, 0},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "run");
        BasicData data;
        data.hydro = c.hydro;
        data.subvr = c.subvr;
        writeInput(data);
        const std::string label = "hydro " + std::to_string(c.hydro) + ", sub-variant " + std::to_string(c.subvr);
        if (c.refused) {
            const std::string message = fatalMessageOf([&] { start(c.options); });
            EXPECT_NE(message.find("Hydrology model switch 3"), std::string::npos) << label << ": " << message;
            EXPECT_NE(message.find("not supported"), std::string::npos) << label;
            EXPECT_EQ(theTopObject, nullptr) << label;
            // Nothing of the period loop or of the end of run was written.
            EXPECT_FALSE(fs::exists(outDir() / "s1diffFinal.out")) << label;
            top.reset();
            globalPointers.clear();
            continue;
        }
        start(c.options);
        EXPECT_TRUE(settings().getExchangeMapsByFile()) << label;
        EXPECT_EQ(settings().getSpatiallyAllocateOn(), c.allocate) << label;
        EXPECT_EQ(settings().getCouplingOn(), c.coupling) << label;
        EXPECT_EQ(settings().getSpatialExportFlag(22), c.allocate) << label;
        EXPECT_EQ(run(0), 0) << label;
        end();
    }
}

// The canal model is set up only with the hydrology switch 1 or 2: from the
// -C file when it exists, else from the defaults; with any other switch the
// file is not looked at and the settings keep their own defaults.
TEST_F(TopObjectTest, CanalModelOnlyWithTheCanalHydrology) {
    const std::string canalFile = std::string(TEVRA_TEST_DATA) + "/auxfiles/Canal.txt";  // 4 0.25 0.8 0.6
    const struct {
        int hydro;
        int cropg;
        bool withFile;
        int type;
        double beta, loss, lambda;
    } cases[] = {
        {0, 0, true, 0, 0.0, 1.0, 1.0},  {0, 2, true, 0, 0.0, 1.0, 1.0},  {1, 0, false, 0, 0.0, 1.0, 1.0},
        {1, 0, true, 4, 0.25, 0.8, 0.6}, {2, 2, true, 4, 0.25, 0.8, 0.6}, {2, 2, false, 0, 0.0, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        BasicData data;
        data.hydro = c.hydro;
        data.cropg = c.cropg;
        writeInput(data);
        const std::string label = "hydro " + std::to_string(c.hydro) + (c.withFile ? " with -C" : " without -C");
        start(c.withFile ? std::vector<std::string>{"-C" + canalFile} : std::vector<std::string>{});
        EXPECT_EQ(settings().getCanalModelType(), c.type) << label;
        EXPECT_DOUBLE_EQ(settings().getCanalBetaShare(), c.beta) << label;
        EXPECT_DOUBLE_EQ(settings().getCanalLossFactor(), c.loss) << label;
        EXPECT_DOUBLE_EQ(settings().getCanalDistributionLambda(), c.lambda) << label;
        EXPECT_DOUBLE_EQ(getIrrigFactor(2), 0.003858024691358025) << label;
        end();
    }
}

// The five learning parameters start from the basic-data value LAMBDA (0.5
// here) and are overwritten by the -E file only when that file exists.
TEST_F(TopObjectTest, LearningParametersFromLambdaAndTheLearningFile) {
    const std::string auxData = std::string(TEVRA_TEST_DATA) + "/auxfiles/";
    const struct {
        std::vector<std::string> options;
        double expected[5];
    } cases[] = {
        {{}, {0.5, 0.5, 0.5, 0.5, 0.5}},
        {{"-E" + auxData + "Lambda.txt"}, {0.1, 0.2, 0.35, 0.4, 0.55}},
        {{"-E" + auxData + "NoSuchLambda.txt"}, {0.5, 0.5, 0.5, 0.5, 0.5}},
    };
    writeInput(BasicData{});
    for (const auto& c : cases) {
        start(c.options);
        for (int i = 0; i < 5; ++i)
            EXPECT_DOUBLE_EQ(settings().getLearningParameter(i), c.expected[i])
                << (c.options.empty() ? "no -E" : c.options[0]) << ", parameter " << i;
        end();
    }
}

// With the crop-water model the default irrigation factors are set first,
// then the canal model file is looked for (test flag 51 traces every factor
// set, test flag 34 the canal model); without it no factor is set.
TEST_F(TopObjectTest, IrrigationFactorDefaultsComeBeforeTheCanalModel) {
    const struct {
        int hydro;
        int cropg;
        bool factorsSet;
        bool canalChecked;
    } cases[] = {
        {1, 2, true, true},
        {2, 2, true, true},
        {1, 0, false, true},
        {0, 2, false, false},
    };
    for (const auto& c : cases) {
        BasicData data;
        data.hydro = c.hydro;
        data.cropg = c.cropg;
        writeInput(data);
        const std::string label = "hydro " + std::to_string(c.hydro) + ", crop growth " + std::to_string(c.cropg);
        start({"-T51", "-T34"});
        end();
        const std::size_t factors = startOutput.find(" Setting Inflow Units ... TYPE: 0\n");
        const std::size_t canal = startOutput.find("  ---> Checking canal model:\n       Filename <");
        EXPECT_EQ(factors != std::string::npos, c.factorsSet) << label;
        EXPECT_EQ(canal != std::string::npos, c.canalChecked) << label;
        if (c.factorsSet && c.canalChecked) {
            EXPECT_LT(factors, canal) << label;
            // All six defaults, in their order, before the canal model.
            EXPECT_LT(startOutput.find(" Setting Inflow Units ... TYPE: 5\n"), canal) << label;
            EXPECT_LT(startOutput.find(" Setting Inflow Units ... TYPE: 6\n"),
                      startOutput.find(" Setting Inflow Units ... TYPE: 5\n"))
                << label;
        }
    }
}

// The water step moves the calendar through the irrigation months (six,
// April to September): with the routing, with the crop-water allocation, or
// alone; with the hydrology switch 2 or 3 and the crop-water model it stays
// in the period's first month, and so does the calendar year.
TEST_F(TopObjectTest, WaterStepMovesTheCalendarThroughTheIrrigationMonths) {
    const struct {
        int hydro;
        int cropg;
        int subvr;
        int monthAfter;
    } cases[] = {
        {0, 0, 0, 9}, {1, 0, 0, 9}, {1, 2, 0, 9}, {0, 2, 0, 9}, {2, 0, 0, 9}, {2, 2, 0, 4}, {3, 2, 3, 4}, {3, 0, 3, 9},
    };
    for (const auto& c : cases) {
        BasicData data;
        data.hydro = c.hydro;
        data.cropg = c.cropg;
        data.subvr = c.subvr;
        writeInput(data);
        const std::string label = "hydro " + std::to_string(c.hydro) + ", crop growth " + std::to_string(c.cropg);
        start();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(run(i), 0) << label;
            EXPECT_EQ(globalTimeHandler.getMonth(), c.monthAfter) << label << ", period " << i;
            // A period that never left its first month does not owe the
            // calendar a year at the next time step.
            EXPECT_EQ(globalTimeHandler.getYear(), c.monthAfter == 4 ? 2020 : 2020 + i) << label << ", period " << i;
            EXPECT_EQ(globalTimeHandler.getCurrentModelPeriod(), i + 1) << label;
        }
        end();
    }
}

TEST_F(TopObjectTest, SecondTopObjectIsFatalAndEndsTheFirst) {
    writeInput(BasicData{});
    start();
    std::unique_ptr<tevra> second;
    const std::string message = fatalMessageOf([&] { start({}, &second); });
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(startOutput.find("Error: Double initialization of tevra object!\n"), std::string::npos);
    // The registered (first) object was ended by the fatal stop: final file
    // and closing entry, which says that the run was aborted.
    top.reset();
    EXPECT_EQ(theTopObject, nullptr);
    EXPECT_TRUE(fs::exists(outDir() / "s1diffFinal.out"));
    const std::string log = readFile(dir / "run" / "s1.err");
    EXPECT_NE(log.find("\nSimulation experiment[s1 " + (dir / "in").string() + "] aborted\n"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("completed"), std::string::npos) << log;
    (void)message;
}

TEST_F(TopObjectTest, FatalErrorInAPeriodEndsTheRunOnceWithTheFinalFile) {
    writeInput(BasicData{});
    start();
    EXPECT_EQ(run(0), 0);
    fs::create_directories(outDir() / "s1xu02.out");
    testing::internal::CaptureStdout();
    const std::string message = fatalMessageOf([&] { top->runPeriod(1); });
    testing::internal::GetCapturedStdout();
    top.reset();  // ended by the fatal stop; released here without a second end
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(theTopObject, nullptr);
    EXPECT_TRUE(fs::exists(outDir() / "s1diffFinal.out"));
    EXPECT_FALSE(fs::exists(outDir() / "s1timings.out"));
    const std::string log = readFile(dir / "run" / "s1.err");
    const std::string closing = "\nSimulation experiment[s1 " + (dir / "in").string() + "] aborted\n";
    ASSERT_NE(log.find(closing), std::string::npos) << log;
    EXPECT_EQ(log.find(closing), log.rfind(closing)) << "the end of run ran twice:\n" << log;
    const std::string fatal =
        "Error when writing " + (outDir() / "s1xu02.out").string() + "\nIs a directory\n\nExit program\n";
    ASSERT_NE(log.find(fatal), std::string::npos) << log;
    EXPECT_LT(log.find(fatal), log.find(closing));
}

TEST_F(TopObjectTest, NormalEndWritesTheFinalFileAndTheCompletionEntry) {
    writeInput(BasicData{});
    start();
    for (int i = 0; i < 3; ++i) run(i);
    end();
    EXPECT_TRUE(fs::exists(outDir() / "s1diffFinal.out"));
    const std::string log = readFile(dir / "run" / "s1.err");
    EXPECT_NE(log.find("Period:3\n\n\nSimulation experiment[s1 " + (dir / "in").string() + "] completed\n"),
              std::string::npos)
        << log;
}

TEST_F(TopObjectTest, NoRegularOutputsUnderTestFlag36) {
    writeInput(BasicData{});
    start({"-T36", "-Y1"});
    EXPECT_EQ(run(0), 1);  // the stop at the -Y period is unchanged
    end();
    // Only the exit files and the set-up's agent look-up table are written;
    // the end of run still logs completion.
    EXPECT_EQ(resultFiles(),
              (std::set<std::string>{"s1AgentLookupTable.out", "s1xp01.out", "s1xu01.out", "s1xk01.out"}));
    EXPECT_NE(readFile(dir / "run" / "s1.err").find("] completed\n"), std::string::npos);
    EXPECT_NE(readFile(dir / "run" / "s1.err").find("Info: simulation stopped in period[1]\n"), std::string::npos);
}

}  // namespace
