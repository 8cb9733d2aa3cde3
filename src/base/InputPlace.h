// Where a refused value of an input file stands, for the message of a reader
// that refuses a value it has read already (an index outside its table, a
// count below 0).
#pragma once
#include <cstdio>
#include <string>

// A line of its own: "In <file>, line N, at "<text>"" for the value
// valuesBack values before the read position of `file` (1: the value read
// last), found by reading the file from its start once, for the message (the
// read position is kept); "In <file>" alone for 0, or for a file that cannot
// be read again.
std::string placeOfValueRead(std::FILE* file, const std::string& fileName, long valuesBack);
