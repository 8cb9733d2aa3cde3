#include "utilities/FileHelpers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

#include "base/ErrorChannel.h"
#include "base/InputPlace.h"
#include "base/NumberText.h"
#include "base/NumberWord.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"

namespace {

constexpr std::size_t kMaxListedEntries = 1000;

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool startsWith(const std::string& name, const std::string& start) {
    return name.size() >= start.size() && name.compare(0, start.size(), start) == 0;
}

// A long-listing line for one path, made from its status (no shell).
void printLongListing(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        std::cout << path << ": " << std::strerror(errno) << '\n';
        return;
    }
    char mode[11] = "----------";
    if (S_ISDIR(st.st_mode)) mode[0] = 'd';
    if (S_ISLNK(st.st_mode)) mode[0] = 'l';
    const char letters[] = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) {
        if (st.st_mode & (0400 >> i)) mode[i + 1] = letters[i];
    }
    std::cout << mode << ' ' << st.st_nlink << ' ' << st.st_uid << ' ' << st.st_gid << ' ' << st.st_size << ' ' << path
              << '\n';
}

enum class ListStyle { Full, FilesOnly };

// Shared walk of the two listing functions. Returns the count, -1 on failure
// and -2 for an unknown entry type (the caller answers 0, list untouched).
int collectEntries(ListStyle style, int type, const std::string& dir, const std::string& start,
                   std::vector<std::string>& names) {
    const bool trace = getTestFlag(TestFlag::CanalRoutingDetails) != 0;
    const bool full = style == ListStyle::Full;
    const std::size_t n = start.size();
    // The file listing traces only the entries; it shows the start length
    // only when the directory cannot be opened, and then always.
    const auto printStartLength = [&] {
        std::cout << "Length of start string <" << start << ">for recognizing directories: " << n << '\n';
    };
    if (full && trace) printStartLength();
    DirHandle d(opendir(dir.c_str()));
    if (!d) {
        if (full) {
            std::cout << "CANNONT OPEN SOURCE DIRECTORY! ERROR?" << '\n';
        } else {
            printStartLength();
            std::cout << " ---------------------------------------" << '\n'
                      << " ... DIR pointing to NULL ... CANNONT OPEN SOURCE DIRECTORY! ERROR?" << '\n'
                      << "     directory name: " << dir << '\n';
            printLongListing(dir);
            std::cout << "Hit return to continue!" << '\n';
            waitForKey();
        }
        return -1;
    }
    struct stat dirStat {};
    if (stat(dir.c_str(), &dirStat) != 0) {
        std::cout << "NOT A DIRECTORY! ERROR?" << '\n' << '\n' << "HIT RETURN TO quit routine" << '\n';
        waitForKey();
        return -1;
    }
    names.clear();
    while (const dirent* entry = readdir(d.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            if (full && trace) std::cout << " (break: " << name << " )" << '\n';
            continue;
        }
        const std::string path = dir + "/" + name;
        if (trace) std::cout << " --> Treating file:  " << path;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) {
            if (trace) std::cout << '\n';
            std::cout << "Something strange.... current filename: " << path << '\n' << '\n';
            if (getTestFlag(TestFlag::ProgressDots) == 0) {
                std::cout << "HIT RETURN TO CONTINUE (file ignored)" << '\n';
                waitForKey();
            }
            continue;
        }
        if (trace) std::cout << " (st_mode: " << st.st_mode << ")";
        bool accepted = false;
        if (type == 0) {
            accepted = S_ISREG(st.st_mode);
        } else if (type == 1) {
            accepted = S_ISDIR(st.st_mode);
        } else {
            if (trace) std::cout << '\n';
            std::cout << "(warning - unknown type! Not returning anything!)" << '\n'
                      << " HIT RETURN TO QUIT FUNCITON " << '\n';
            waitForKey();
            return -2;
        }
        if (accepted && full && trace) std::cout << " (identified as proper file type)";
        const bool match = accepted && startsWith(name, start);
        if (match && full && trace) std::cout << " (Matching start!)";
        if (trace) std::cout << '\n';
        if (match && names.size() < kMaxListedEntries) names.push_back(name);
    }
    return static_cast<int>(names.size());
}

}  // namespace

void exitOnUnopenedFile(const std::string& path, int reason) {
    fail("Error when opening %s\n%s", path.c_str(), systemReasonLine(reason).c_str());
}

FileHandle openOrExit(const std::string& path, const char* mode) {
    FileHandle file(mode[0] == 'r' ? openInputFile(path) : FileHandle(openWrittenFile(path, mode)));
    if (!file) exitOnUnopenedFile(path);
    return file;
}

int scanWord(std::FILE* file, std::string& word) {
    word.clear();
    int ch = std::fgetc(file);
    while (ch != EOF && std::isspace(ch)) ch = std::fgetc(file);
    if (ch == EOF) {
        noteRefusedRead(file, std::ftell(file));
        return EOF;
    }
    while (ch != EOF && !std::isspace(ch)) {
        word.push_back(static_cast<char>(ch));
        ch = std::fgetc(file);
    }
    if (ch != EOF) std::ungetc(ch, file);
    return 1;
}

namespace {

// What about the file as a whole may explain a refused value: a UTF-8
// byte-order mark before its first value, or Windows line ends. Looks at the
// first 64 KiB and keeps the read position; nothing for a file whose
// position is not known (a pipe).
std::string fileTrouble(std::FILE* file) {
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_SET) != 0) return {};
    std::string head(65536, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fseek(file, position, SEEK_SET);
    std::string note;
    if (const char* sign = utf16Sign(reinterpret_cast<const unsigned char*>(head.data()), head.size()))
        note += std::string("The file is UTF-16 text (") + sign + "): save it as plain text (ASCII or UTF-8).\n";
    if (head.rfind("\xEF\xBB\xBF", 0) == 0)
        note += "The file begins with a UTF-8 byte-order mark: save it without one.\n";
    if (head.find('\r') != std::string::npos)
        note += "The file has Windows line ends (carriage returns): save it with Unix line ends.\n";
    return note;
}

// The text from `position` up to the next white space (at most 40
// characters); the read position is kept.
std::string textFrom(std::FILE* file, long position) {
    const long current = std::ftell(file);
    if (position < 0 || current < 0 || std::fseek(file, position, SEEK_SET) != 0) return {};
    std::string text;
    int ch = std::fgetc(file);
    while (ch != EOF && std::isspace(ch)) ch = std::fgetc(file);
    while (ch != EOF && !std::isspace(ch) && text.size() < 40) {
        text.push_back(static_cast<char>(ch));
        ch = std::fgetc(file);
    }
    std::fseek(file, current, SEEK_SET);
    return text;
}

// Moves the read position past the rest of the word that a refused number
// starts, so that its tail is not taken for the next value.
void skipRestOfWord(std::FILE* file) {
    int ch = std::fgetc(file);
    while (ch != EOF && !std::isspace(ch)) ch = std::fgetc(file);
    if (ch != EOF) std::ungetc(ch, file);
}

// The note on a word that begins with a number but goes on without a blank
// ("0,8", "130x"); a file whose position is not known (a pipe) has no text
// to show.
std::string gluedNote(const std::string& text) {
    if (text.empty())
        return "The value is not a number: other characters follow its number with no blank between them.\n";
    return gluedCharactersNote(text);
}

}  // namespace

int scanInt(std::FILE* file, int& value) {
    clearScanFailure();
    int ch = std::fgetc(file);
    while (ch != EOF && std::isspace(ch)) ch = std::fgetc(file);
    if (ch == EOF) {
        noteRefusedRead(file, std::ftell(file));
        return EOF;
    }
    // Characters of the number read so far (kept back ones not counted):
    // where the number starts is asked of the file only for a refused one.
    long taken = 1;
    const bool negative = ch == '-';
    if (ch == '-' || ch == '+') {
        ch = std::fgetc(file);
        ++taken;
    }
    if (ch == EOF || !std::isdigit(ch)) {
        if (ch != EOF) std::ungetc(ch, file);
        const long current = std::ftell(file);
        noteRefusedRead(file, current >= 0 ? current - (taken - 1) : -1);
        setScanFailureNote(fileTrouble(file));
        return 0;
    }
    // Accumulated as a negative number so that INT_MIN is reachable.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    long long magnitude = 0;
    bool tooLarge = false;
    while (ch != EOF && std::isdigit(ch)) {
        if (!tooLarge) {
            magnitude = magnitude * 10 + (ch - '0');
            tooLarge = magnitude > kLimit;
        }
        ch = std::fgetc(file);
        ++taken;
    }
    if (ch != EOF) std::ungetc(ch, file);
    --taken;  // the character after the digits, kept back or the end of file
    // Anything glued to the digits makes the word no whole number: a
    // fraction or an exponent ("1e300" is not 1 followed by "e300"), letters,
    // a decimal comma or a separator ("2,5" is not 2 followed by ",5").
    const bool glued = ch != EOF && !std::isspace(ch);
    if (tooLarge || glued || (!negative && magnitude == kLimit)) {
        const long current = std::ftell(file);
        noteRefusedRead(file, current >= 0 ? current - taken : -1);
        const std::string text = textFrom(file, current >= 0 ? current - taken : -1);
        skipRestOfWord(file);
        // A number that is not whole or too large for an int, or a word
        // that is no number at all.
        const std::string note = !glued || isNumberWord(text) ? "The value " + shownValueText(text) +
                                                                    " is not a whole number that fits an int.\n"
                                                              : gluedNote(text);
        setScanFailureNote(note + fileTrouble(file));
        return 0;
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return 1;
}

namespace {

// The file locked for the reads of one value, which then go without a lock
// each; counts the characters taken.
class LockedReader {
public:
    explicit LockedReader(std::FILE* file) : file(file) { flockfile(file); }
    ~LockedReader() { funlockfile(file); }
    LockedReader(const LockedReader&) = delete;
    LockedReader& operator=(const LockedReader&) = delete;

    int next() {
        const int ch = getc_unlocked(file);
        if (ch != EOF) ++taken;
        return ch;
    }
    void keepBack(int ch) {
        if (ch == EOF) return;
        std::ungetc(ch, file);
        --taken;
    }
    int taken = 0;

private:
    std::FILE* file;
};

int lowered(int ch) { return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch; }
bool isSpace(int ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
bool isDigit(int ch) { return ch >= '0' && ch <= '9'; }
bool isHexDigit(int ch) { return isDigit(ch) || (lowered(ch) >= 'a' && lowered(ch) <= 'f'); }

}  // namespace

namespace {

// The scan of scanLikePercentLf; with wholeWord given, also whether the
// number is its word as a whole: the characters gathered convert entirely
// and white space or the end of the file follows them.
int scanNumber(std::FILE* file, double& value, int& taken, bool* wholeWord) {
    // The characters of the number, as the C library's scan gathers them
    // before it converts them with strtod: white space, a sign, then "nan",
    // "inf" or "infinity" (any case), or decimal or "0x" hexadecimal digits
    // with one point and an exponent ('e' or 'p') with its own sign. The
    // character that ends the number is put back; one that breaks "nan" or
    // "inf" is not. The gathered text is converted as far as strtod takes
    // it ("1e" is 1), and refused when strtod takes nothing of it.
    LockedReader in(file);
    taken = 0;
    // A refused number leaves in `taken` the characters it took.
    struct TakenOnReturn {
        const LockedReader& in;
        int& taken;
        ~TakenOnReturn() { taken = in.taken; }
    } takenOnReturn{in, taken};
    int ch = in.next();
    while (ch != EOF && isSpace(ch)) ch = in.next();
    if (ch == EOF) return EOF;
    char small[64];
    std::string large;
    std::size_t size = 0;
    const auto add = [&](int c) {
        if (size < sizeof small - 1) {
            small[size++] = static_cast<char>(c);
            return;
        }
        if (large.empty()) large.assign(small, size);
        large.push_back(static_cast<char>(c));
        ++size;
    };
    const auto expect = [&](char wanted) {
        ch = in.next();
        if (ch == EOF || lowered(ch) != wanted) return false;
        add(ch);
        return true;
    };
    std::size_t sign = 0;
    if (ch == '-' || ch == '+') {
        add(ch);
        sign = 1;
        ch = in.next();
        if (ch == EOF) return 0;
    }
    if (lowered(ch) == 'n') {
        add(ch);
        if (!expect('a') || !expect('n')) return 0;
    } else if (lowered(ch) == 'i') {
        add(ch);
        if (!expect('n') || !expect('f')) return 0;
        ch = in.next();
        if (ch != EOF && lowered(ch) == 'i') {
            add(ch);
            for (const char wanted : {'n', 'i', 't', 'y'})
                if (!expect(wanted)) return 0;
        } else {
            in.keepBack(ch);
        }
    } else {
        bool hexadecimal = false;
        bool gotDigit = false;
        bool gotDot = false;
        bool gotExponent = false;
        char exponentMark = 'e';
        if (ch == '0') {
            add(ch);
            ch = in.next();
            if (lowered(ch) == 'x') {
                add(ch);
                hexadecimal = true;
                exponentMark = 'p';
                ch = in.next();
            } else {
                gotDigit = true;
            }
        }
        char last = size > 0 ? small[size - 1] : '\0';  // at most a sign and "0x" so far
        for (;; ch = in.next()) {
            if (ch == EOF) break;
            if (isDigit(ch) || (!gotExponent && hexadecimal && isHexDigit(ch))) {
                gotDigit = true;
            } else if (gotExponent && last == exponentMark && (ch == '-' || ch == '+')) {
            } else if (gotDigit && !gotExponent && lowered(ch) == exponentMark) {
                ch = exponentMark;
                gotExponent = gotDot = true;
            } else if (ch == '.' && !gotDot) {
                gotDot = true;
            } else {
                in.keepBack(ch);
                break;
            }
            add(ch);
            last = static_cast<char>(ch);
        }
        if (size == sign || (hexadecimal && size == 2 + sign)) return 0;
    }
    const char* text = size <= sizeof small - 1 ? small : large.c_str();
    if (size <= sizeof small - 1) small[size] = '\0';
    char* end = nullptr;
    const double read = std::strtod(text, &end);
    if (end == text) return 0;
    value = read;
    if (wholeWord != nullptr) {
        const int next = in.next();
        in.keepBack(next);
        *wholeWord = end == text + size && (next == EOF || isSpace(next));
    }
    return 1;
}

}  // namespace

int scanLikePercentLf(std::FILE* file, double& value, int& taken) { return scanNumber(file, value, taken, nullptr); }

int scanDouble(std::FILE* file, double& value) {
    clearScanFailure();
    double read = 0.0;
    // The characters the conversion took (white space before the number
    // included) give the number's position, which only a refused value
    // needs: no position is asked of the file for every value.
    int taken = 0;
    bool wholeWord = false;
    const int result = scanNumber(file, read, taken, &wholeWord);
    if (result == 1 && wholeWord && std::isfinite(read)) {
        value = read;
        return 1;
    }
    const long current = std::ftell(file);
    const long start = current >= 0 ? current - taken : -1;
    noteRefusedRead(file, start);
    if (result == 1) {
        // A number with characters glued to it ("0,8", "130x") is refused
        // whole: its tail is not left for the next value.
        std::string text = textFrom(file, start);
        skipRestOfWord(file);
        if (!wholeWord) {
            setScanFailureNote(gluedNote(text) + fileTrouble(file));
            return 0;
        }
        if (text.empty()) text = formatText("%g", read);
        setScanFailureNote("The value " + shownValueText(text) + " is not a finite number.\n" + fileTrouble(file));
        return 0;
    }
    if (result == 0) setScanFailureNote(fileTrouble(file));
    return result;
}

long long bytesLeftInFile(std::FILE* file) {
    struct stat st {};
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const long position = std::ftell(file);
    if (position < 0) return -1;
    const long long left = static_cast<long long>(st.st_size) - position;
    return left > 0 ? left : 0;
}

long long countValuesLeft(std::FILE* file) {
    const long start = std::ftell(file);
    if (start < 0) return -1;
    long long values = 0;
    bool inWord = false;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        for (std::size_t i = 0; i < got; ++i) {
            const bool space = std::isspace(static_cast<unsigned char>(buffer[i])) != 0;
            if (!space && !inWord) ++values;
            inWord = !space;
        }
    }
    std::clearerr(file);
    if (std::fseek(file, start, SEEK_SET) != 0) return -1;
    return values;
}

bool fileCanHold(std::FILE* file, long long values) {
    if (values <= 0) return true;
    const long long left = bytesLeftInFile(file);
    return left < 0 || values <= left;
}

void refuseBeyondArithmetic(const std::string& file, const char* field, long long value, long long low,
                            long long high) {
    if (value >= low && value <= high) return;
    const std::string range = low == std::numeric_limits<int>::min()
                                  ? "refused above " + std::to_string(high)
                                  : "refused outside " + std::to_string(low) + " to " + std::to_string(high);
    fail("Error in %s: %s is %lld, beyond what the program's arithmetic with it holds; %s\n", file.c_str(), field,
         value, range.c_str());
}

void refuseWaterBeyondBound(const std::string& file, long long line, const std::string& field, double value,
                            double bound) {
    const std::string where = line > 0 ? file + ", line " + std::to_string(line) : file;
    fail(
        "Error in %s: %s is %s, beyond what the water model's arithmetic holds; refused outside %s to %s (the "
        "largest number of a MILP, option -U)\n",
        where.c_str(), field.c_str(), shortestText(value).c_str(), shortestText(-bound).c_str(),
        shortestText(bound).c_str());
}

namespace {
long long countLineEnds(std::FILE* file, long end) {
    long long lines = 0;
    char block[65536];
    for (long left = end; left > 0;) {
        const std::size_t want = static_cast<std::size_t>(std::min<long>(left, static_cast<long>(sizeof block)));
        const std::size_t got = std::fread(block, 1, want, file);
        if (got == 0) break;
        for (std::size_t i = 0; i < got; ++i) lines += block[i] == '\n' ? 1 : 0;
        left -= static_cast<long>(got);
    }
    return lines;
}
}  // namespace

long long lineOfReadPosition(std::FILE* file) {
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_SET) != 0) return 0;
    const long long lines = countLineEnds(file, position);
    std::fseek(file, position, SEEK_SET);
    return lines + 1;
}

long long lineOfValue(const std::string& fileName, long long index) {
    // Only a regular file is opened again (a named pipe would wait for a
    // writer).
    std::error_code ec;
    if (index < 0 || !std::filesystem::is_regular_file(fileName, ec)) return 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "r"), &std::fclose);
    if (!file) return 0;
    const std::optional<ValuePlace> place = locateValueOfIndex(file.get(), index);
    return place ? place->line : 0;
}

void refuseAboveBound(const std::string& file, const std::string& field, double value, const char* what,
                      long long bound) {
    fail("Error in %s: %s is %.15g, more %s than the program takes; refused above %lld\n", file.c_str(), field.c_str(),
         value, what, bound);
}

std::string intToString(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

std::string intToStringStream(int value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string makeDateString(int a, int b, int c) {
    char text[64];
    int used = std::snprintf(text, sizeof text, a <= 9 ? "00%d" : (a <= 99 ? "0%d" : "%d"), a);
    for (const int v : {b, c}) {
        used += std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used), v <= 9 ? "0%d" : "%d", v);
    }
    return text;
}

std::string eraseFirstChars(const std::string& s, int n) {
    if (n <= 0) return s;
    if (static_cast<std::size_t>(n) >= s.size()) return std::string();
    return s.substr(static_cast<std::size_t>(n));
}

std::string copyTail(const std::string& source, int index) { return eraseFirstChars(source, index); }

bool fileExists(const std::string& fn, bool warn) {
    // A pipe is not opened: its writer would take the test for the reading.
    struct stat st {};
    const bool pipe = ::stat(fn.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    const bool readable = pipe ? ::access(fn.c_str(), R_OK) == 0 : static_cast<bool>(std::ifstream(fn));
    if (!readable) {
        // The reason of the failed open stays in errno for the caller's stop.
        // A file that exists may fail to open for want of resources (no
        // descriptor or memory left): the warning then adds the system's
        // reason on a line of its own.
        const int reason = errno;
        if (warn) {
            const bool resources = reason == EMFILE || reason == ENFILE || reason == ENOMEM;
            std::printf("Warning: %s not found\n%s\n", fn.c_str(), resources ? systemReasonLine(reason).c_str() : "");
        }
        errno = reason;
        return false;
    }
    return true;
}

bool fileExists(const std::string& fn) { return fileExists(fn, true); }

bool openNewOutputFile(const std::string& fn, std::ofstream& out) {
    if (fileExists(fn)) return false;
    if (out.is_open()) out.close();
    out.clear();
    out.open(fn, std::ios::out | std::ios::trunc);
    return out.is_open();
}

bool reopenInputFile(const std::string& fn, std::ifstream& in) {
    if (in.is_open()) in.close();
    in.clear();
    in.open(fn);
    return in.is_open();
}

int makeDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0) {
        const int reason = errno;
        std::cout << " \t  fn:" << path << '\n'
                  << "   <-- Cannot create directory!" << '\n'
                  << " \t  File either exists, or permissions ar not correct!" << '\n'
                  << " \t  Attempting to set permissions to: 0700 " << '\n';
        if (getTestFlag(TestFlag::TraceInputReading) != 0) {
            std::cout.flush();
            pauseAtCheckpoint(34);
        }
        return reason;
    }
    if (getTestFlag(TestFlag::VerboseDebugging) != 0) {
        std::cout << " \t      ------------------------------" << '\n'
                  << "                CREATED Directory:" << '\n'
                  << " \t      fn: " << path << '\n'
                  << " \t      ------------------------------" << '\n';
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
            std::cout << entry.path().filename().string() << '\n';
        }
    }
    return 0;
}

int makeDirectory(const char* path) { return makeDirectory(std::string(path)); }

int isDirectory(const std::string& path) {
    DirHandle d(opendir(path.c_str()));
    if (!d) return 0;
    struct stat st {};
    if (fstat(dirfd(d.get()), &st) == 0 && S_ISDIR(st.st_mode)) return 1;
    return 2;
}

int isDirectory(const char* path) { return isDirectory(std::string(path)); }

int getListOfAllDirectoriesStartingWith(int type, const std::string& dir, const std::string& start,
                                        std::vector<std::string>& out) {
    std::vector<std::string> names;
    const int count = collectEntries(ListStyle::Full, type, dir, start, names);
    if (count == -2) return 0;
    if (count < 0) return -1;
    if (count == 0) {
        std::cout << " ----------------------------------------" << '\n'
                  << "  ( Warning in function <getListOfAllDirectoriesStartingWith>:" << '\n'
                  << "  (    No directories with start  <" << start << ">" << '\n'
                  << "  (    in source directory        <" << dir << "> " << '\n'
                  << '\n'
                  << "  Return <NULL>" << '\n'
                  << " ----------------------------------------" << '\n';
        out.clear();
        return 0;
    }
    if (getTestFlag(TestFlag::CanalRoutingDetails) != 0) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::cout << '\t' << i << '\t' << names[i] << '\n';
        }
    }
    out = std::move(names);
    return count;
}

int getListOfAllFilesStartingWith(const std::string& dir, const std::string& start, std::vector<std::string>& out) {
    return getListOfAllDirectoriesStartingWith(0, dir, start, out);
}

int getListOfAllSubdirectoriesStartingWith(const std::string& dir, const std::string& start,
                                           std::vector<std::string>& out) {
    return getListOfAllDirectoriesStartingWith(1, dir, start, out);
}

int listDirectoryStartingWith(const std::string& dir, const std::string& start, std::vector<std::string>& out) {
    std::vector<std::string> names;
    const int count = collectEntries(ListStyle::FilesOnly, 0, dir, start, names);
    if (count < 0) return -1;
    out = std::move(names);
    return count;
}

int countDirectoryEntriesStartingWith(const std::string& dir, const std::string& start) {
    std::vector<std::string> names;
    return listDirectoryStartingWith(dir, start, names);
}

void deleteFile(const std::string& fn, bool report) {
    if (fileExists(fn, report)) {
        std::remove(fn.c_str());
        if (report) std::cout << " Deleted file: " << fn << '\n';
    } else if (report) {
        std::cout << " Nothing deleted: file " << fn << " does not exist. " << '\n';
    }
}

[[noreturn]] static void refuseLongLine(const std::string& fileName) {
    fail("Error: a line of %s is longer than %zu characters, the most the program takes in one line\n",
         fileName.empty() ? "the input file" : fileName.c_str(), kMaxLineLength);
}

bool readWholeLine(std::FILE* in, std::string& line, bool dropCarriageReturn) {
    return readWholeLine(in, line, dropCarriageReturn, inputFileName(in));
}

bool readWholeLine(std::FILE* in, std::string& line, bool dropCarriageReturn, const std::string& fileName) {
    line.clear();
    int ch = std::fgetc(in);
    if (ch == EOF) return false;
    while (ch != EOF && ch != '\n') {
        // A carriage return before the line end is not counted.
        if (line.size() > kMaxLineLength) refuseLongLine(fileName);
        line.push_back(static_cast<char>(ch));
        ch = std::fgetc(in);
    }
    if (line.size() > kMaxLineLength && !(line.size() == kMaxLineLength + 1 && line.back() == '\r'))
        refuseLongLine(fileName);
    if (dropCarriageReturn && !line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

int scanCheckedInt(std::FILE* file, const char* name) {
    int value = 0;
    checkScanResult(scanInt(file, value), name);
    return value;
}

unsigned int scanCheckedUnsigned(std::FILE* file, const char* name) {
    // Read as a whole number first: a sign or a value beyond the unsigned
    // range would otherwise wrap around ("-1" as 4294967295).
    clearScanFailure();
    const long start = std::ftell(file);
    long long read = 0;
    int result = std::fscanf(file, "%lld", &read);
    int next = EOF;
    if (result == 1) {
        next = std::fgetc(file);
        if (next != EOF) std::ungetc(next, file);
    }
    // Anything glued to the digits makes the word no whole number (see
    // scanInt).
    const bool glued = next != EOF && !std::isspace(next);
    if (result == 1 && (glued || read < 0 || read > static_cast<long long>(std::numeric_limits<unsigned int>::max()))) {
        skipRestOfWord(file);
        const std::string text = textFrom(file, start);
        setScanFailureNote(!glued || isNumberWord(text)
                               ? "The value " + shownValueText(text) + " is not a whole number from 0 to " +
                                     std::to_string(std::numeric_limits<unsigned int>::max()) + ".\n"
                               : gluedNote(text));
        result = 0;
    }
    if (result != 1) noteRefusedRead(file, start);
    checkScanResult(result, name);
    return static_cast<unsigned int>(read);
}

double scanCheckedDouble(std::FILE* file, const char* name) {
    double value = 0.0;
    checkScanResult(scanDouble(file, value), name);
    return value;
}

std::string scanCheckedWord(std::FILE* file, const char* name) {
    std::string word;
    checkScanResult(scanWord(file, word), name);
    return word;
}
