/*
 * Checks that warnings and fatal errors end up in one log file, that a failed read is reported
 * with its position, and that long messages are cut. The tests share run-wide settings, a message
 * buffer and a first-write flag, so SetUp resets the settings and the flag. Fatal calls run in a
 * child process: its log file stays on disk for the parent to read, but the parent's memory is
 * unchanged.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <filesystem>

#include "control/ErrorChannel.h"
#include "control/SettingsHandler.h"

namespace {
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ErrorChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tevra_err_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        settings().setOUTDIR(dir.string());
        settings().setSimulationName("s1");
        settings().setNumVarsRead(0);
        errorLogFirstWrite = 1;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};
}  // namespace

TEST_F(ErrorChannelTest, WarningThenFatalShareOneLogWithOneHeader) {
    setErrorMessage("Warning: first");
    logMessage();
    setErrorMessage("Error: second");
    EXPECT_EXIT(exitWithError(), ::testing::ExitedWithCode(1), "Error: second");
    const std::string log = readFile((dir / "s1.err").string());
    const std::string dashes(50, '-');
    EXPECT_EQ(log.rfind(dashes + "\nVeldmark University 160224\nTEVRA version 3.3.362.0\n\n", 0), 0u);
    EXPECT_NE(log.find("Period:0\n\nWarning: first\n"), std::string::npos);
    EXPECT_NE(log.find("Period:0\n\nError: second\nExit program\n\n" + dashes + "\n"),
              std::string::npos);
    // The header's 50 dashes and newline put the name at offset 51, so a search from 60 skips it
    // and would find a second header.
    EXPECT_EQ(log.find("Veldmark", 60), std::string::npos);
}

TEST_F(ErrorChannelTest, ScanCheckNamesPositionAndValue) {
    struct Case {
        int result;
        const char* expected;
    };
    const Case cases[] = {
        {0, "Error\\[0\\] when scanning input file\nCheck input variable\\[3\\]\nError when reading: y\n"},
        {-1, "Check input variable\\[3\\]\nError when reading: y\nBecause it reaches EOF.\n"},
    };
    for (const Case& c : cases) {
        // The reported position is the number of earlier checks, so each case starts at 0 and
        // passes three before the one that fails at 3.
        settings().setNumVarsRead(0);
        checkScanResult(1, "a");
        checkScanResult(1, "b");
        checkScanResult(1, "c");
        EXPECT_EQ(settings().getNumVarsRead(), 3);
        EXPECT_EXIT(checkScanResult(c.result, "y"), ::testing::ExitedWithCode(1), c.expected);
    }
    checkScanResult(-2, "ignored");  // other negative results pass silently
}

TEST_F(ErrorChannelTest, LongMessageIsCutWithoutOverflow) {
    const std::string longText(5000, 'x');
    setErrorMessage("%s", longText.c_str());
    // The last place in the buffer holds the terminating null.
    EXPECT_EQ(std::string(errorMessageBuffer).size(), ERROR_MESSAGE_BUFFER_SIZE - 1);
}
