/*
 * Checks how the place of an already read value is worded for an error message. The first two
 * tests write a small file, read part of it with fscanf, then ask placeOfValueRead about a value
 * counted backwards from the read position. The last test calls the text helpers directly, without
 * a file, to pin down cutting, escaping and the wording that stands in for a quoted value.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "base/InputPlace.h"

namespace {
using FileCloser = int (*)(std::FILE*);

// The where-line of a refused value that was read: the one form of the scan
// check's line, with the file, the line, the value's whole text (escaped)
// and the read position kept for the reader.
TEST(InputPlaceTest, TheRefusedValueIsNamedInTheScanChecksForm) {
    const testsupport::TempDir temp("tevra_place");
    const std::string name = temp.file("values.dat");
    const struct {
        const char* label;
        std::string text;
        int reads;  // words read before the place is asked for
        // 1 means the value read last, 2 the one before it; 0, or a count beyond the values read,
        // yields just the file name, with no line or text.
        long valuesBack;
        std::string place;
    } cases[] = {
        {"the value read last", "1 2\n3\n", 3, 1, testsupport::readFailedLine(name, 2, "3")},
        {"two values back, on the line before", "1 2\n3\n", 3, 2, testsupport::readFailedLine(name, 1, "2")},
        {"a blank line between", "1\n\n  -4 5", 2, 1, testsupport::readFailedLine(name, 3, "-4")},
        {"bytes that are not printable", "1\n7\x01\xC3 2", 2, 1,
         "Read failed in " + name + ", line 2, at \"7\\x01\\xC3\"\n"},
        {"a long word is cut to 40 characters", "1 " + std::string(60, 'z'), 2, 1,
         testsupport::readFailedLine(name, 1, std::string(40, 'z'))},
        {"no value back", "1 2", 2, 0, "Read failed in " + name + "\n"},
        {"more values back than were read", "1 2", 2, 3, "Read failed in " + name + "\n"},
    };
    for (const auto& c : cases) {
        testsupport::writeFile(name, c.text);
        // Closes at the end of each round, also when an ASSERT returns early, so the next case
        // rewrites the same file with no stream open on it.
        const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.c_str(), "r"), &std::fclose);
        ASSERT_NE(file, nullptr);
        for (int i = 0; i < c.reads; ++i) {
            // A suppressed conversion is not counted, so 0 is success here; running out of words
            // would give EOF.
            ASSERT_EQ(std::fscanf(file.get(), "%*s"), 0) << c.label;
        }
        const long position = std::ftell(file.get());
        ASSERT_GT(position, 0) << c.label;
        EXPECT_EQ(placeOfValueRead(file.get(), name, c.valuesBack), c.place) << c.label;
        // The lookup must leave the stream where it was, or a caller's next read would start
        // elsewhere.
        EXPECT_EQ(std::ftell(file.get()), position) << c.label;
    }
}

TEST(InputPlaceTest, ANumberReadShowsTheWholeWordItStartsAndTheLineItStandsOn) {
    const testsupport::TempDir temp("tevra_place");
    const std::string name = temp.file("numbers.dat");
    testsupport::writeFile(name, "5\n\n12ab 3\n");
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.c_str(), "r"), &std::fclose);
    ASSERT_NE(file, nullptr);
    int first = 0;
    int second = 0;
    // %d takes 12 and stops before "ab", so the position is inside the word, yet the whole "12ab"
    // is expected.
    ASSERT_EQ(std::fscanf(file.get(), "%d %d", &first, &second), 2);
    EXPECT_EQ(placeOfValueRead(file.get(), name, 1), testsupport::readFailedLine(name, 3, "12ab"));
    EXPECT_EQ(placeOfValueRead(file.get(), name, 2), testsupport::readFailedLine(name, 1, "5"));
}

TEST(InputPlaceTest, AShownTextIsCutToFortyCharactersAndEscaped) {
    const std::string long60(60, 'x');
    EXPECT_EQ(shownValueText(long60), std::string(40, 'x'));
    EXPECT_EQ(shownValueText("a\rb\t\x7f"), "a\\x0Db\\x09\\x7F");
    EXPECT_EQ(readFailedLine("f.txt", 4, {}, "the end of the line"),
              "Read failed in f.txt, line 4, at the end of the line\n");
    EXPECT_EQ(readFailedLine("f.txt", 4, std::string(50, 'y')),
              "Read failed in f.txt, line 4, at \"" + std::string(40, 'y') + "\"\n");
}
}  // namespace
