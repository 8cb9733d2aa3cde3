// String and file-system helpers: numbers as text, file and directory tests,
// directory creation (mode 0700), listings by name prefix, deleting files.
// Everything uses file-system calls; nothing runs a shell.
#pragma once
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/FileHandle.h"
#include "base/FormatText.h"

// Reads one white-space separated word of any length. Returns 1 when a word
// was read and EOF when the file ended before one, like a "%s" scan.
int scanWord(std::FILE* file, std::string& word);

// Reads one integer like a "%d" scan (white space, an optional sign, decimal
// digits) and returns 1, 0 or EOF like that scan. A number that does not fit
// an int is not stored and counts as a failed read (0) instead of wrapping.
// A number is the whole word: one written with a fraction or an exponent
// ("2.5", "1e300") or with any other character glued to its digits ("3x",
// "2,5", "7;") is refused as a whole (0, the word passed over) rather than
// read up to the first non-digit, so that its tail is not taken for the
// next value; a refused number leaves its reason for the scan check's
// message (setScanFailureNote).
int scanInt(std::FILE* file, int& value);

// Reads one real number like a "%lf" scan and returns 1, 0 or EOF like that
// scan; a number that is not finite ("nan", "inf", "1e999") is not stored
// and counts as a failed read (0), its text noted for the scan check. The
// number must be its whole word, as for scanInt: a decimal comma ("0,8"),
// a separator or letters glued to it ("130;", "5x", "1e") are refused as a
// whole. A word that does not begin with a number is left unread (0).
int scanDouble(std::FILE* file, double& value);

// Reads one real number exactly as fscanf(file, "%lf%n", &value, &taken)
// does in the C locale: the same characters taken and put back, the same
// value and the same result (1, 0 or EOF), without parsing a format for
// every value. `taken` (white space included) is set for a value read, and
// for a refused one to the characters it took before it was refused.
int scanLikePercentLf(std::FILE* file, double& value, int& taken);

// One value read from a text file with the scan check (checkScanResult):
// the value is counted, and a missing or unreadable value ends the run
// naming `name` and its position. Whole numbers read like scanInt, reals and
// unsigned numbers like a "%lf" / "%u" scan, words like scanWord.
int scanCheckedInt(std::FILE* file, const char* name);
unsigned int scanCheckedUnsigned(std::FILE* file, const char* name);
double scanCheckedDouble(std::FILE* file, const char* name);
std::string scanCheckedWord(std::FILE* file, const char* name);

// Bytes between the read position and the end of the file; -1 when the size
// is not known (not a regular file).
long long bytesLeftInFile(std::FILE* file);

// The values (words between white space) from the read position to the end
// of the file, the read position kept; -1 when the file cannot be moved
// back to it. For readers whose counts must match what a file holds.
long long countValuesLeft(std::FILE* file);

// False only when the rest of the file cannot hold `values` more values, as
// each takes at least one byte; a file of unknown size answers true. Readers
// use it to refuse counts and sizes before allocating with them.
bool fileCanHold(std::FILE* file, long long values);

// Stops the run when a value read (a count, a month, a year) lies outside
// low to high, the values that the program's arithmetic with it holds (a
// count that sizes a table with a header row, a month that is counted on):
// the message names the file, the field, the value and the range (with a
// low of INT_MIN only its top).
void refuseBeyondArithmetic(const std::string& file, const char* field, long long value, long long low, long long high);

// Water quantities read (flows, the shares and efficiencies that scale them)
// lie within -bound to bound, bound the largest absolute number of a MILP
// (option -U), the values the water model's arithmetic holds: beyond it the
// monthly sums and products of a run would overflow. The test is one
// comparison; the message is made only for a value refused.
inline bool waterBeyondBound(double value, double bound) { return !(value >= -bound && value <= bound); }
// Stops the run for such a value, naming the file, the line (from 1; 0: not
// known), the field (what the value is, with its record), the value as read
// and the range.
[[noreturn]] void refuseWaterBeyondBound(const std::string& file, long long line, const std::string& field,
                                         double value, double bound);
// The line (from 1) of the file on which the value just read ends: the
// count of line ends before the read position, plus 1; 0 when the position
// is not known (a pipe). Reads the file from its start and keeps the read
// position: for messages only.
long long lineOfReadPosition(std::FILE* file);
// The line (from 1) on which the file's value of the given index (from 0,
// counting every white-space separated word) stands; 0 when the file cannot
// be read or ends before it. For messages after a whole matrix was read.
long long lineOfValue(const std::string& fileName, long long index);

// A count read from a file, which sizes a table before the data it counts
// is read, lies above the bound the program sets for it far beyond any real
// input (a value that is not a number too). One comparison: callers make
// the message only for a value refused.
inline bool aboveBound(double value, long long bound) { return !(value <= static_cast<double>(bound)); }
// Stops the run for such a count: the message names the file, the field,
// the value as read, what the bound counts (`what`, e.g. "members of one
// household") and the bound. Values at or below the bound are left to the
// reader's own checks.
[[noreturn]] void refuseAboveBound(const std::string& file, const std::string& field, double value, const char* what,
                                   long long bound);

// Reads one line without its line end (and, when asked, without a carriage
// return before it). False when the input had already ended. A line longer
// than kMaxLineLength characters stops the run naming the file and the bound.
// The file's name for that message is the one it was registered under, or
// fileName.
bool readWholeLine(std::FILE* in, std::string& line, bool dropCarriageReturn = true);
bool readWholeLine(std::FILE* in, std::string& line, bool dropCarriageReturn, const std::string& fileName);

// Stops the run with "Error when opening <path>" and, on its own line, the
// system's reason for the failed open (errno at the call unless given).
[[noreturn]] void exitOnUnopenedFile(const std::string& path, int reason = errno);
// Opens the file in the given mode or stops the run as above.
FileHandle openOrExit(const std::string& path, const char* mode);

// Decimal text of the value ("%d" form and string-stream form; same text).
std::string intToString(int value);
std::string intToStringStream(int value);

// a zero-padded to at least 3 digits, then b and c each to at least 2
// (5, 7, 12 give "0050712").
std::string makeDateString(int a, int b, int c);

// s without its first n characters (empty when n >= length).
std::string eraseFirstChars(const std::string& s, int n);
// The characters of source from index on (empty when index is beyond it).
std::string copyTail(const std::string& source, int index);

// True when the file can be opened for reading; with warn set a missing file
// is announced with "Warning: <name> not found". When false, errno holds the
// reason of the failed open.
bool fileExists(const std::string& fn, bool warn);
bool fileExists(const std::string& fn);

// Opens `out` for writing only when no file named fn exists yet.
bool openNewOutputFile(const std::string& fn, std::ofstream& out);
// Clears the stream's state and opens fn for reading.
bool reopenInputFile(const std::string& fn, std::ifstream& in);

// Creates the directory with permissions 0700; failures are printed, and
// the system's reason is returned (0 when the directory was made), for the
// callers that cannot go on without it.
int makeDirectory(const std::string& path);
int makeDirectory(const char* path);

// 0: cannot be opened as a directory; 1: a directory; 2: opened but not one.
int isDirectory(const std::string& path);
int isDirectory(const char* path);

// Entries of `dir` whose names start with `start` ("." and ".." excluded), in
// directory order, at most 1000. type 0: regular files, 1: directories.
// Returns the count (names in `out`; `out` is cleared when nothing matched)
// or -1 when dir cannot be read (`out` untouched).
int getListOfAllDirectoriesStartingWith(int type, const std::string& dir, const std::string& start,
                                        std::vector<std::string>& out);
int getListOfAllFilesStartingWith(const std::string& dir, const std::string& start, std::vector<std::string>& out);
int getListOfAllSubdirectoriesStartingWith(const std::string& dir, const std::string& start,
                                           std::vector<std::string>& out);
// Regular files only, without the no-match warning; -1 on failure.
int listDirectoryStartingWith(const std::string& dir, const std::string& start, std::vector<std::string>& out);
int countDirectoryEntriesStartingWith(const std::string& dir, const std::string& start);

// Deletes the file when it exists; with report set the outcome is printed.
void deleteFile(const std::string& fn, bool report);
