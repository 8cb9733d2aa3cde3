// The mark of the files a run writes into its results folder: which files
// the run's open functions mark, and what a later run reads back from a mark
// that may have been damaged (each part of its value).
#include "base/WrittenRecord.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <filesystem>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "base/OutputFile.h"
#include "base/RunContext.h"

namespace fs = std::filesystem;

namespace {
class WrittenRecordTest : public ::testing::Test {
protected:
    RunContext context;
    testsupport::TempDir temp{"tevra_written"};
    const fs::path folder = temp.path() / "out";
    void SetUp() override { fs::create_directories(folder / "test"); }
    static std::string markOf(const fs::path& path) {
        const std::optional<WrittenMark> mark = readWrittenMark(path.string());
        return mark ? mark->stub + "|" + mark->date : "none";
    }
};

TEST_F(WrittenRecordTest, TheFilesOpenedForWritingInTheFolderCarryTheRunsMark) {
    const auto write = [](const fs::path& path, const char* mode) {
        OutputFile file(path.string(), mode);
        ASSERT_TRUE(file) << path;
        std::fputs("1 2 3\n", file.get());
    };
    write(folder / "before.out", "w");  // before the marking starts
    startMarkingWrittenFiles(folder.string() + "/", "valley", "2026-05-04 13:02:41");
    write(folder / "valleyp01.out", "w");
    write(folder / "." / "valleyp02.out", "a");
    write(temp.path() / "out" / ".." / "out" / "valleyu01.out", "w");
    { OutputStream stream((folder / "valleyCatchMap00Farm_01.asc").string()); }
    write(folder / "test" / "valleyp01.out", "w");  // below the folder
    write(temp.path() / "valleyp01.out", "w");      // beside it
    testsupport::writeFile(folder / "notes.out", "mine\n");
    { OutputFile read((folder / "notes.out").string(), "r"); }  // read only
    const std::string mark = "valley|2026-05-04 13:02:41";
    EXPECT_EQ(markOf(folder / "valleyp01.out"), mark);
    EXPECT_EQ(markOf(folder / "valleyp02.out"), mark);
    EXPECT_EQ(markOf(folder / "valleyu01.out"), mark);
    EXPECT_EQ(markOf(folder / "valleyCatchMap00Farm_01.asc"), mark);
    EXPECT_EQ(markOf(folder / "before.out"), "none");
    EXPECT_EQ(markOf(folder / "test" / "valleyp01.out"), "none");
    EXPECT_EQ(markOf(temp.path() / "valleyp01.out"), "none");
    EXPECT_EQ(markOf(folder / "notes.out"), "none");

    // A file put in place of a marked one carries no mark, nor does a link
    // to a marked file.
    fs::remove(folder / "valleyp01.out");
    testsupport::writeFile(folder / "valleyp01.out", "mine\n");
    EXPECT_EQ(markOf(folder / "valleyp01.out"), "none");
    fs::create_symlink(folder / "valleyp02.out", folder / "valleyp03.out");
    EXPECT_EQ(markOf(folder / "valleyp03.out"), "none");
}

TEST_F(WrittenRecordTest, AMarkIsTheStubATabAndTheDateAndADamagedOneIsNone) {
    struct Case {
        std::string value;
        const char* read;  // "stub|date", or "none"
    };
    const Case cases[] = {
        {"valley\t2026-05-04 13:02:41", "valley|2026-05-04 13:02:41"},
        {"val ley\tsome day", "val ley|some day"},
        {"valley\t2026\t05", "none"},
        {"valley2026-05-04", "none"},
        {"\t2026-05-04 13:02:41", "none"},
        {"valley\t", "none"},
        {"\t", "none"},
        {"valley\n\t2026-05-04", "none"},
        {"valley\t2026-05-04\n", "none"},
        {"valley\t2026-05-04\r", "none"},
        {std::string("valley\t2026\0-05", 15), "none"},
        {std::string("val\0ley\t2026", 12), "none"},
        {std::string(2000, 'v') + "\t2026", "none"},  // longer than any mark a run sets
    };
    const fs::path file = folder / "valleyp01.out";
    testsupport::writeFile(file, "1 2 3\n");
    EXPECT_EQ(markOf(file), "none");  // no mark at all
    for (const Case& c : cases) {
        ASSERT_EQ(::setxattr(file.c_str(), kWrittenMark, c.value.data(), c.value.size(), 0), 0);
        EXPECT_EQ(markOf(file), c.read) << c.value;
    }
    ASSERT_EQ(::setxattr(file.c_str(), kWrittenMark, "", 0, 0), 0);
    EXPECT_EQ(markOf(file), "none");
    EXPECT_EQ(markOf(folder / "missing.out"), "none");
    EXPECT_EQ(markOf(folder / "test"), "none");  // a folder
}
}  // namespace
