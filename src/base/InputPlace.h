// Where a value of an input file stands, for the line of a message that says
// where a read failed or a value was refused: the scan check's stop, the
// readers that refuse a value they have read already (an index outside its
// table, a count below 0) and the line-by-line readers. Every such line has
// one form, "Read failed in <file>, line <l>, at "<text>"", with the text
// shown as shownValueText shows it.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// A value's line in its file (from 1) and its text, at most 40 characters
// (empty: the end of the file, on its last line).
struct ValuePlace {
    long long line = 0;
    std::string text;
};

// Finds a value by reading the file from its start once, for a message only
// (the read position is kept): with valuesBack above 0 the valuesBack-th
// value before the position `at` (1: the one that ends last before it),
// else the first value that starts at or after `at` (the end of the file
// when none does). Nothing when the file cannot be read again (a position
// that is not known) or fewer than valuesBack values stand before `at`.
std::optional<ValuePlace> locateValue(std::FILE* file, long at, long valuesBack);

// The value of the given index (from 0, counting every white-space separated
// word from the file's start); nothing when the file ends before it. Reads
// from the read position on, which is left where the value ends.
std::optional<ValuePlace> locateValueOfIndex(std::FILE* file, long long index);

// A value's text as a message shows it: printable characters as they are,
// any other byte (a carriage return, a byte of another encoding) as \xNN,
// the first 40 characters only.
std::string shownValueText(std::string_view text);

// The line that says where: "Read failed in <file>, line <l>, at "<text>"",
// or "... at <atEnd>" when the text is empty (no value stands there); it
// ends with a line end.
std::string readFailedLine(const std::string& fileName, long long line, std::string_view text,
                           std::string_view atEnd = "the end of the file");

// A line of its own that says where the value valuesBack values before the
// read position of `file` stands (1: the value read last), as readFailedLine
// forms it; "Read failed in <file>" alone for 0, or for a file that cannot
// be read again.
std::string placeOfValueRead(std::FILE* file, const std::string& fileName, long valuesBack);

// The line that says where the read the reader helpers refused last stands
// (their note, or else the read position of the input file opened last), as
// the scan check's message ends with it; empty when no input file is open.
// For a reader whose stop after a failed scan has a message of its own.
std::string placeOfRefusedRead();
