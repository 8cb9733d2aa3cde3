/*
 * Checks how TimeHandler reads a time file, reconciles the period count in it with the start and
 * stop years, and writes its values back. Sample files from the test data folder go through
 * readTimeHandler, and the outcome is compared through getters, the text of writeValues, captured
 * stdout and the .err log in the fixture's folder. Fatal ends are mostly taken as message strings
 * through fatalMessageOf. Standard input is shared by the process: set-up points it at /dev/null,
 * and the pause test redirects it to a file of its own to see how many characters were consumed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/SettingsHandler.h"
#include "control/ControlTestSupport.h"
#include "utilities/TimeHandler.h"

namespace {

const std::string kData = std::string(TEVRA_TEST_DATA) + "/utilities/";

// Fresh settings, a private output folder and fatal ends turned into
// exceptions, so the fatal paths of the reader run in-process.
class TimeFileTest : public controltest::SettingsFixture {
protected:
    // A fatal failure in here makes gtest skip the test body, so no test goes on with a stdin that
    // could wait for a key.
    void SetUp() override {
        controltest::SettingsFixture::SetUp();
        ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);  // pauses never block
    }

    // The error log of the run: the .err file in the output folder.
    std::string logText() const {
        // Takes the first .err file met. Directory order is unspecified, so this relies on the
        // folder holding a single log. Without a log the result is empty and a search in it simply
        // finds nothing.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".err") return controltest::readFile(entry.path());
        return {};
    }

    // Turns a calendar into one string for comparison. The order is that of the time file: start
    // date, stop date, periods, irrigation start, stop and count, hemisphere flag.
    static std::string values(const TimeHandler& th) {
        std::ostringstream out;
        th.writeValues(out);
        return out.str();
    }
};

}  // namespace

TEST_F(TimeFileTest, ReadsPeriodsAndReconcilesThemWithTheDates) {
    struct Case {
        const char* file;
        int periods;  // after reading
        bool warned;
        const char* written;  // the values as written back
    };
    // The smaller of the read and the computed period count wins. In the north the years 2000 to
    // 2010 give 2010 - 2000 = 10, so a read 12 drops to 10 while a read 8 stays 8, and both warn.
    // In the south both end years count: 2010 - 2000 + 1 = 11.
    const Case cases[] = {
        {"TimeFileSeason.dat", 10, false, "2000\t10\t1\n2010\t9\t30\n\n10\n\n10\n3\n6\n\n1\n"},
        {"TimeFileTooManyPeriods.dat", 10, true, "2000\t10\t1\n2010\t9\t30\n\n10\n\n10\n3\n6\n\n1\n"},
        {"TimeFileFewerPeriods.dat", 8, true, "2000\t10\t1\n2010\t9\t30\n\n8\n\n10\n3\n6\n\n1\n"},
        {"TimeFileCalendarYearSouth.dat", 11, false, "2000\t1\t1\n2010\t12\t31\n\n11\n\n4\n9\n6\n\n0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TimeHandler th;
        testing::internal::CaptureStdout();
        th.readTimeHandler(kData + c.file);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(th.getTotalPeriods(), c.periods);
        EXPECT_EQ(values(th), c.written);
        EXPECT_EQ(th.getName(), kData + c.file);
        // Reading also puts the calendar at its start, with both model counters at 0, so no
        // separate reset is needed before stepping.
        EXPECT_EQ(th.getMonth(), th.getStartMonth());
        EXPECT_EQ(th.getYear(), th.getStartYear());
        EXPECT_EQ(th.getCurrentModelPeriod(), 0);
        EXPECT_EQ(th.getCurrentModelMonth(), 0);
        // Any output counts as a warning here, so a consistent file has to be read without
        // printing a single character.
        EXPECT_EQ(printed.empty(), !c.warned) << printed;
    }
}

TEST_F(TimeFileTest, PeriodWarningTextAndPause) {
    TimeHandler th;
    testing::internal::CaptureStdout();
    th.readTimeHandler(kData + "TimeFileTooManyPeriods.dat");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "(Warning when reading time handle data)\n"
              "\n"
              "  Inconsistency in number of model periods. \n"
              "     Read: 12\n"
              " Computed: 10\n"
              "\n"
              " Using minimum of both:  <10 > \n"
              "\n"
              " HIT RETURN TO CONTINUE\n");
    // The log holds the inconsistency too, for a run with no one at the screen.
    EXPECT_NE(logText().find("Warning when reading time handle data (" + kData +
                             "TimeFileTooManyPeriods.dat): inconsistency in number of model periods: read 12, "
                             "computed 10; using the minimum of both: 10\n"),
              std::string::npos)
        << logText();
    EXPECT_EQ(th.getTotalPeriods(), 10);
    EXPECT_TRUE(th.isNorthernHemisphere());
    EXPECT_EQ(th.getIrrigationStartMonth(), 10);
    EXPECT_EQ(th.getIrrigationStopMonth(), 3);
    EXPECT_EQ(th.getNumIrrigationMonths(), 6);
    EXPECT_EQ(th.getStopDay(), 30);
}

// The period warning waits for one character, unless test flag 35 runs the
// program without pauses; a consistent file never waits.
TEST_F(TimeFileTest, PeriodWarningPausesUnlessTestFlag35) {
    struct Case {
        const char* file;
        bool flag35;
        const char* unread;  // what is left of the input "ab"
    };
    const Case cases[] = {
        {"TimeFileTooManyPeriods.dat", false, "b"},
        {"TimeFileTooManyPeriods.dat", true, "ab"},
        {"TimeFileSeason.dat", false, "ab"},
    };
    const auto input = dir / "keys.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.flag35 ? " -T35" : ""));
        controltest::writeFile(input, "ab");
        // Each round drains stdin to its end, so the input is written and opened afresh to offer
        // both characters again.
        ASSERT_NE(std::freopen(input.c_str(), "r", stdin), nullptr);
        // The settings outlive a round: without the unset branch the third case would inherit flag
        // 35 from the second and prove nothing about consistent files.
        if (c.flag35)
            s().setTestFlag(35);
        else
            s().unsetTestFlag(35);
        TimeHandler th;
        testing::internal::CaptureStdout();
        th.readTimeHandler(kData + c.file);
        testing::internal::GetCapturedStdout();
        std::string rest;
        // Reads on through the same C stream, so characters that stdio has buffered but not handed
        // out still count as unread. The int keeps EOF distinct from every character.
        for (int ch = std::getchar(); ch != EOF; ch = std::getchar()) rest.push_back(static_cast<char>(ch));
        EXPECT_EQ(rest, c.unread);
        // Leaving out the pause does not leave out the correction: the read 12 becomes 10 with and
        // without the flag.
        EXPECT_EQ(th.getTotalPeriods(), 10);
    }
}

TEST_F(TimeFileTest, WrittenFileReadsBackUnchanged) {
    TimeHandler th;
    testing::internal::CaptureStdout();
    th.readTimeHandler(kData + "TimeFileCalendarYearSouth.dat");
    const std::string fn = (dir / "TimeHandler.dat").string();
    th.writeToFile(fn);  // announces the new file
    // One capture spans the read and the write. The sample is consistent and prints nothing, so
    // the text is just the notice that the target did not exist yet.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: " + fn + " not found\n\n");

    std::ifstream in(fn);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), values(th));

    // A second handler reads the file, which shows that the reader accepts the layout the writer
    // produces, blank lines included.
    TimeHandler back;
    back.readTimeHandler(fn);
    EXPECT_EQ(values(back), values(th));
    EXPECT_FALSE(back.isNorthernHemisphere());

    th.writeToFile(fn);  // truncates, does not append
    // The first stream is already at its end, so a new one is opened. Appended output would show
    // the values twice.
    std::ifstream again(fn);
    std::stringstream text2;
    text2 << again.rdbuf();
    EXPECT_EQ(text2.str(), values(th));
}

TEST_F(TimeFileTest, MissingFileStopsTheRun) {
    TimeHandler th;
    const std::string missing = (dir / "NoSuchTimeHandler.dat").string();
    testing::internal::CaptureStdout();
    testsupport::fatalMessageOf([&] { th.readTimeHandler(missing); });
    const std::string printed = testing::internal::GetCapturedStdout();
    // rfind with position 0 is a test for the beginning only: whatever is printed after this text
    // is accepted.
    EXPECT_EQ(printed.rfind("Warning: " + missing +
                                " not found\n\n"
                                " ---------------------------\n"
                                " ERROR IN FUNCTION < TimeHandler::readTimeHandler>: \n\n"
                                " File <" +
                                missing +
                                "> does not exist!\n"
                                "No such file or directory\n\n"
                                "HIT RETURN TO QUIT\n"
                                "EXITING ...\n",
                            0),
              0u)
        << printed;
}

TEST_F(TimeFileTest, DirectoryInPlaceOfTheFileCannotBeOpenedAsOne) {
    // It opens like a file and reads as empty: the stop says what it is, not
    // that its first value is missing.
    TimeHandler th;
    const std::filesystem::path folder = std::filesystem::path(dir) / "TimeHandler.dat";
    std::filesystem::create_directory(folder);
    std::string message;
    // The outer call keeps the screen output out of the test log, while the fatal message leaves
    // both lambdas through the variable captured by reference.
    testsupport::capturedStdout(
        [&] { message = testsupport::fatalMessageOf([&] { th.readTimeHandler(folder.string()); }); });
    EXPECT_EQ(message,
              "-----------------------------\n Start Fkt <vTimeHandler::readTimeHandler(string filename)> \nError when "
              "opening file: " +
                  folder.string() + "\nIs a directory\n");
}

TEST_F(TimeFileTest, MissingFileEndsTheProcessWithStatus1) {
    TimeHandler th;
    EXPECT_STOPS(th.readTimeHandler((dir / "none.dat").string()), 1, "");
}

TEST_F(TimeFileTest, ShortOrMalformedFileNamesTheValue) {
    struct Case {
        const char* file;
        const char* message;
    };
    // The index counts the values from 0 in file order: dates 0 to 5, periods 6, irrigation 7 to
    // 9, hemisphere 10. So 4 is the stop month. The number after Error matches the results of
    // scanf: -1 at the end of the input, 0 for text that does not convert.
    const Case cases[] = {
        {"TimeFileShort.dat",
         "\nError[-1] when scanning input file\nCheck input variable[10]\n"
         "Error when reading: Is Northern Hemisphere\nBecause it reaches EOF.\n"},
        {"TimeFileBadMonth.dat",
         "\nError[0] when scanning input file\nCheck input variable[4]\n"
         "Error when reading: Absolute Stop Month\n"},
    };
    for (const Case& c : cases) {
        TimeHandler th;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(testsupport::withoutReadFailedLine(
                      controltest::fatalMessageOf([&] { th.readTimeHandler(kData + c.file); })),
                  c.message);
        // gtest allows one active capture per stream, so both are closed before the next round
        // opens them again.
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
    }
    // The error log names the value as well.
    EXPECT_NE(controltest::readFile(dir / (std::string(getSimulationName()) + ".err"))
                  .find("Error when reading: Absolute Stop Month"),
              std::string::npos);
}
