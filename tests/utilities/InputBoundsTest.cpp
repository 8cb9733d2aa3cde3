// What the readers take from one input file: devices are refused, files and
// pipes beyond the bound are refused naming the file and the bound, a pipe
// reads like a file, UTF-16 text is refused naming its encoding, and lines
// of the readers that hold whole lines are bounded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "base/FileHandle.h"
#include "utilities/FileHelpers.h"

namespace {

using testsupport::literalPattern;

class InputBoundsTest : public testsupport::TempDirTest {
protected:
    InputBoundsTest() : TempDirTest("tevra_bounds") {}

    std::string path(const std::string& name) const { return (temp.path() / name).string(); }

    // A file of `size` bytes that takes no room on disk.
    std::string sparseFile(const std::string& name, long long size) const {
        const std::string p = path(name);
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
        return p;
    }

    // A named pipe whose writer, on a thread of its own, writes `text` once
    // and closes it.
    std::string pipeWriting(const std::string& name, const std::string& text) {
        const std::string p = path(name);
        EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
        writer = std::thread([p, text] {
            std::FILE* out = std::fopen(p.c_str(), "w");
            if (out == nullptr) return;
            std::fwrite(text.data(), 1, text.size(), out);
            std::fclose(out);
        });
        return p;
    }

    void TearDown() override {
        if (writer.joinable()) writer.join();
    }

    std::thread writer;
};

std::string readAll(std::FILE* f) {
    std::string text;
    for (int ch; (ch = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(ch));
    return text;
}

}  // namespace

TEST_F(InputBoundsTest, DevicesAndFilesBeyondTheBoundAreRefusedNamingTheFileAndTheBound) {
    struct Case {
        std::string file;
        long long bound;
        std::string message;
    };
    const std::string big = sparseFile("big.dat", kMaxInputFileBytes + 1);
    const std::string options = sparseFile("big.opt", kMaxOptionsFileBytes + 1);
    const Case cases[] = {
        {"/dev/zero", kMaxInputFileBytes,
         "Error: /dev/zero is a device, not a file: an input file must be a regular file or a pipe of at most "
         "1073741824 bytes\n"},
        {"/dev/full", kMaxOptionsFileBytes,
         "Error: /dev/full is a device, not a file: an input file must be a regular file or a pipe of at most "
         "1048576 bytes\n"},
        {big, kMaxInputFileBytes,
         "Error: the input file " + big + " is larger than 1073741824 bytes, the most the program reads from it\n"},
        {options, kMaxOptionsFileBytes,
         "Error: the input file " + options + " is larger than 1048576 bytes, the most the program reads from it\n"},
    };
    for (const Case& c : cases) EXPECT_STOPS(openInputFile(c.file, c.bound), 1, literalPattern(c.message)) << c.file;
    // At the bound the file is taken.
    const std::string atBound = sparseFile("at.opt", kMaxOptionsFileBytes);
    EXPECT_TRUE(openInputFile(atBound, kMaxOptionsFileBytes));
}

// The null device is the one device taken: it reads as an empty file, so
// that "-c/dev/null" says "no options"; its first value is missing.
TEST_F(InputBoundsTest, TheNullDeviceReadsAsAnEmptyFile) {
    for (const long long bound : {kMaxInputFileBytes, kMaxOptionsFileBytes}) {
        const FileHandle in = openInputFile("/dev/null", bound);
        ASSERT_TRUE(in) << bound;
        EXPECT_EQ(bytesLeftInFile(in.get()), 0);
        EXPECT_EQ(readAll(in.get()), "");
    }
    const FileHandle in = openInputFile("/dev/null");
    EXPECT_STOPS(scanCheckedInt(in.get(), "count"), 1, "count");
}

TEST_F(InputBoundsTest, APipeReadsLikeAFileOfKnownSize) {
    const std::string p = pipeWriting("pipe.dat", "3 4.5\nword\n");
    // The pipe is not opened by the test for its existence: its writer is
    // still waiting for the reader that follows.
    EXPECT_TRUE(fileExists(p, false));
    const FileHandle in = openInputFile(p);
    ASSERT_TRUE(in);
    EXPECT_EQ(bytesLeftInFile(in.get()), 11);
    EXPECT_EQ(scanCheckedInt(in.get(), "count"), 3);
    EXPECT_DOUBLE_EQ(scanCheckedDouble(in.get(), "value"), 4.5);
    // The read position can be set back, as the scan check's notes need.
    const long at = std::ftell(in.get());
    EXPECT_EQ(scanCheckedWord(in.get(), "word"), "word");
    ASSERT_EQ(std::fseek(in.get(), at, SEEK_SET), 0);
    EXPECT_EQ(readAll(in.get()), "\nword\n");
    EXPECT_EQ(inputFileName(in.get()), p);
}

TEST_F(InputBoundsTest, APipeBeyondTheBoundIsRefused) {
    const std::string p = pipeWriting("pipe.opt", std::string(static_cast<std::size_t>(kMaxOptionsFileBytes) + 1, '1'));
    EXPECT_STOPS(openInputFile(p, kMaxOptionsFileBytes), 1,
                 literalPattern("Error: the input file " + p +
                                " is larger than 1048576 bytes, the most the program reads from it\n"));
}

TEST_F(InputBoundsTest, AFileExistenceTestDoesNotWaitForThePipesWriter) {
    const std::string p = path("silent.dat");
    ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
    std::promise<bool> answer;
    std::future<bool> result = answer.get_future();
    std::thread test([&] { answer.set_value(fileExists(p, false)); });
    const bool answered = result.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!answered) {
        // Let a test that opened the pipe go on: a writer comes and goes.
        const int fd = ::open(p.c_str(), O_WRONLY);
        if (fd >= 0) ::close(fd);
    }
    test.join();
    EXPECT_TRUE(answered) << "fileExists waited for a writer of the pipe";
    EXPECT_TRUE(result.get());
}

TEST_F(InputBoundsTest, Utf16TextIsRefusedNamingItsEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* how;  // nullptr: the file is taken
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"little-endian with mark",
         "\xFF\xFE"
         "1\0 \0"
         "2\0"s,
         "it begins with a UTF-16 byte-order mark"},
        {"big-endian with mark",
         "\xFE\xFF"
         "\0"
         "1\0 \0"
         "2"s,
         "it begins with a UTF-16 byte-order mark"},
        {"little-endian without mark",
         "1\0 \0"
         "2\0\n\0"s,
         "every other byte is 0"},
        {"big-endian without mark",
         "\0"
         "1\0 \0"
         "2\0\n"s,
         "every other byte is 0"},
        {"plain text", "1 2\n", nullptr},
        {"UTF-8 with mark",
         "\xEF\xBB\xBF"
         "1 2\n",
         nullptr},
        {"a 0 byte later on", "12\0\0 3\n"s, nullptr},
        {"two bytes", "\xFF\xFE"s, "it begins with a UTF-16 byte-order mark"},
    };
    // A file read value by value is refused at once only with the mark:
    // without it the values that read are taken and the scan check names
    // the encoding at the first that does not. A file read line by line is
    // refused either way.
    const std::string mark = "it begins with a UTF-16 byte-order mark";
    for (const Case& c : cases) {
        for (const InputKind kind : {InputKind::Text, InputKind::Lines}) {
            const std::string p = path("table.dat");
            testsupport::writeFile(p, c.bytes);
            const bool refused = c.how != nullptr && (kind == InputKind::Lines || c.how == mark);
            const std::string label = std::string(c.name) + (kind == InputKind::Lines ? ", read by lines" : "");
            if (!refused) {
                const FileHandle in = openInputFile(p, kMaxInputFileBytes, kind);
                ASSERT_TRUE(in) << label;
                EXPECT_EQ(readAll(in.get()), c.bytes) << label;
            } else {
                EXPECT_STOPS(openInputFile(p, kMaxInputFileBytes, kind), 1,
                             literalPattern("Error: the input file " + p + " is UTF-16 text (" + c.how +
                                            "): save it as plain text (ASCII or UTF-8).\n"))
                    << label;
            }
        }
    }
    // A binary grid may begin with any bytes.
    testsupport::writeFile(path("grid.bin"), "\xFF\xFE\0\0"s);
    EXPECT_TRUE(openInputFile(path("grid.bin"), kMaxInputFileBytes, InputKind::Binary));
}

TEST_F(InputBoundsTest, LinesHeldWholeAreBoundedNamingTheFile) {
    const std::string longest(kMaxLineLength, 'x');
    const std::string p = path("lines.dat");
    testsupport::writeFile(p, longest + "\n" + longest + "\r\nlast");
    {
        const FileHandle in = openInputFile(p);
        std::string line;
        ASSERT_TRUE(readWholeLine(in.get(), line));
        EXPECT_EQ(line, longest);
        ASSERT_TRUE(readWholeLine(in.get(), line, false));
        EXPECT_EQ(line, longest + "\r");
        ASSERT_TRUE(readWholeLine(in.get(), line));
        EXPECT_EQ(line, "last");
        EXPECT_FALSE(readWholeLine(in.get(), line));
    }
    const std::string message =
        "Error: a line of " + p + " is longer than 65536 characters, the most the program takes in one line\n";
    for (const std::string& text : {longest + "x\n", "1\n" + longest + "xx", longest + "x\r\n"}) {
        testsupport::writeFile(p, text);
        const FileHandle in = openInputFile(p);
        std::string line;
        EXPECT_STOPS(while (readWholeLine(in.get(), line)){}, 1, literalPattern(message)) << text.size();
    }
}
