#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "base/Interruption.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"

using testsupport::fatalMessageOf;
using testsupport::readFile;

namespace {
// /dev/full takes every open and refuses every write with "No space left on
// device", like a full disk; the C library and the streams notice only when
// their buffer goes out, at the flush or the close.
const std::string kFull = "/dev/full";
const std::string kFullMessage = "Error when writing /dev/full: No space left on device\n";

class OutputFileTest : public testsupport::TempDirTest {
protected:
    OutputFileTest() : TempDirTest("tevra_outfile") {}
    void SetUp() override {
        settings().setOUTDIR(dir.string());
        settings().setSimulationName("s1");
    }
};
}  // namespace

TEST_F(OutputFileTest, AFailedWriteEndsTheRunAtTheCloseNamingFileAndReason) {
    // Every way a written file is let go: closed, reset, replaced, closed
    // through the free functions, and streams.
    const auto small = [](std::FILE* f) { std::fputs("a short table\n", f); };
    EXPECT_EQ(fatalMessageOf([&] {
                  OutputFile f(kFull, "w");
                  small(f.get());
                  f.close();
              }),
              kFullMessage);
    EXPECT_EQ(fatalMessageOf([&] {
                  OutputFile f(kFull, "a");
                  small(f.get());
                  f.reset();
              }),
              kFullMessage);
    EXPECT_EQ(fatalMessageOf([&] {
                  OutputFile f(kFull, "w");
                  small(f.get());
                  f = OutputFile((dir / "next.out").string(), "w");
              }),
              kFullMessage);
    EXPECT_EQ(fatalMessageOf([&] {
                  std::FILE* f = std::fopen(kFull.c_str(), "w");
                  small(f);
                  closeWrittenFile(f, kFull);
              }),
              kFullMessage);
    EXPECT_EQ(fatalMessageOf([&] {
                  FileHandle f(std::fopen(kFull.c_str(), "w"));
                  small(f.get());
                  closeWrittenFile(f, kFull);
              }),
              kFullMessage);
    EXPECT_EQ(fatalMessageOf([&] {
                  OutputStream out(kFull, std::ios::trunc);
                  out << "a short table\n";
                  out.close();
              }),
              kFullMessage);
    // A long table fails already while it is written; the flag stays until
    // the close reports it.
    EXPECT_EQ(fatalMessageOf([&] {
                  OutputFile f(kFull, "w");
                  for (int i = 0; i < 10000; ++i) std::fprintf(f.get(), "%d\t%f\n", i, i * 0.5);
                  f.close();
              }),
              kFullMessage);
    EXPECT_EQ(fatalMessageOf([&] {
                  OutputFile f(kFull, "w");
                  small(f.get());
                  f.flush();
              }),
              kFullMessage);
    // The failure is logged like every fatal error.
    EXPECT_NE(readFile(dir / "s1.err").find(kFullMessage), std::string::npos);
}

TEST_F(OutputFileTest, TheFirstFailedWriteGivesTheReasonAtTheClose) {
    // A long table fails while it is written, long before its close; other
    // files are opened and closed meanwhile (the system's last error is then
    // no longer the failed write's). The close still names the reason of the
    // write that failed, not a plain input/output error.
    const auto longTable = [](std::FILE* f) {
        for (int i = 0; i < 20000; ++i) std::fprintf(f, "%d\t%f\n", i, i * 0.5);
    };
    const auto meanwhile = [this] {
        OutputFile other((dir / "other.out").string(), "w");
        std::fputs("x\n", other.get());
        other.close();
        EXPECT_FALSE(std::fopen((dir / "none" / "such").string().c_str(), "r"));
    };
    EXPECT_EQ(fatalMessageOf([&] {
                  OutputFile f(kFull, "w");
                  longTable(f.get());
                  meanwhile();
                  f.close();
              }),
              kFullMessage);
    EXPECT_EQ(fatalMessageOf([&] {
                  FileHandle f(openWrittenFile(kFull, "a"));
                  longTable(f.get());
                  meanwhile();
                  closeWrittenFile(f, kFull);
              }),
              kFullMessage);
}

TEST_F(OutputFileTest, AFileThatCannotBeOpenedForWritingStopsWithTheSystemsReason) {
    struct Case {
        std::string path;
        const char* format;
        std::string reason;
    };
    std::filesystem::create_directories(dir / "folder");
    const Case cases[] = {
        {(dir / "missing" / "t.out").string(), "Error when writing %s\n", "No such file or directory"},
        {(dir / "folder").string(), "Error when writing to %s\n", "Is a directory"},
        {(dir / "s1.err" / "t.out").string(), "Error when writing binary grid %s\n", "Not a directory"},
    };
    setErrorMessage("Warning: first\n");
    logMessage();  // the log exists: the third path lies below a file
    for (const Case& c : cases) {
        const std::string message = fatalMessageOf([&] {
            const OutputFile f(c.path, "w");
            ASSERT_FALSE(f);
            failWriting(c.format, c.path.c_str());
        });
        char expected[512];
        std::snprintf(expected, sizeof expected, c.format, c.path.c_str());
        EXPECT_EQ(message, std::string(expected) + c.reason + "\n") << c.path;
    }
    // Without a system error there is no reason to add.
    errno = 0;
    EXPECT_EQ(fatalMessageOf([] { failWriting("Error when writing %s\n", "x"); }), "Error when writing x\n");
    EXPECT_NE(readFile(dir / "s1.err").find("Error when writing " + cases[0].path + "\nNo such file or directory\n"),
              std::string::npos);
}

TEST_F(OutputFileTest, WrittenFilesAreCompleteAfterTheCheckedClose) {
    const std::string table = (dir / "t.out").string();
    {
        OutputFile f(table, "w");
        ASSERT_TRUE(f);
        EXPECT_EQ(f.path(), table);
        std::fputs("x\t1\n", f.get());
    }
    {
        OutputFile f(table, "a");
        std::fputs("y\t2\n", f.get());
        f.close();
        f.close();  // closing twice does nothing
    }
    EXPECT_EQ(readFile(table), "x\t1\ny\t2\n");
    const std::string stream = (dir / "s.out").string();
    {
        OutputStream out(stream, std::ios::trunc);
        out << "z\t3\n";
    }
    EXPECT_EQ(readFile(stream), "z\t3\n");
    // A file that could not be opened is left to the caller's own message.
    const OutputFile none((dir / "no" / "such.out").string(), "w");
    EXPECT_FALSE(none);
    const OutputStream noStream((dir / "no" / "such.out").string());
    EXPECT_FALSE(noStream.is_open());
}

TEST_F(OutputFileTest, AnInterruptionStopsTheRunOnceAtTheNextCheck) {
    stopIfInterrupted("nowhere");  // no signal: nothing happens
    requestInterruption(SIGTERM);
    EXPECT_EQ(fatalMessageOf([] { stopIfInterrupted("before period 3"); }),
              "Error: Run interrupted by SIGTERM (signal 15); stopped before period 3. The results are "
              "incomplete.\n");
    stopIfInterrupted("again");  // the stop is under way: no second one
    requestInterruption(SIGINT);
    EXPECT_EQ(fatalMessageOf([] { stopIfInterrupted("between the production plans"); }),
              "Error: Run interrupted by SIGINT (signal 2); stopped between the production plans. The results "
              "are incomplete.\n");
    requestInterruption(0);
    EXPECT_EQ(interruptionSignal(), 0);
}
