#include "milp/CbcEngine.h"

#include <CbcModel.hpp>
#include <CbcSolver.hpp>
#include <CoinError.hpp>
#include <CoinPackedMatrix.hpp>
#include <OsiClpSolverInterface.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <string_view>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/InputPlace.h"
#include "base/Interruption.h"
#include "base/SettingsHandler.h"
#include "milp/EngineColumnBounds.h"
#include "milp/OsiMpsWriter.h"
#include "milp/SolutionReadBack.h"
#include "milp/SolveStartLine.h"
#include "milp/SolverOutOfMemory.h"
#include "utilities/FileHelpers.h"

namespace {

// CbcMain1 crashes on problems without integer columns when given no
// callback; this one lets the interpreter carry on everywhere.
int continueCallback(CbcModel* /*model*/, int /*whereFrom*/) { return 0; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The program's own word of an attempt: it is not handed to Cbc.
constexpr std::string_view kNoPrioritiesWord = "!nopriorities";

// The words of a command line as Cbc gets them: the runs of characters
// between spaces and tabs (a carriage return inside a line stays in its
// word).
std::vector<std::string> cbcWordsOf(const std::string& commandLine) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < commandLine.size()) {
        while (pos < commandLine.size() && (commandLine[pos] == ' ' || commandLine[pos] == '\t')) ++pos;
        const std::size_t start = pos;
        while (pos < commandLine.size() && commandLine[pos] != ' ' && commandLine[pos] != '\t') ++pos;
        if (pos > start) words.push_back(commandLine.substr(start, pos - start));
    }
    return words;
}

}  // namespace

// ---------------------------------------------------------------------------
// Solving attempts

void addCbcSolvingAttempt(const std::string& commandLine) { addCbcSolvingAttempt(cbcSolvingAttempts(), commandLine); }

void addCbcSolvingAttempt(std::vector<CbcSolvingAttempt>& attempts, const std::string& commandLine) {
    if (commandLine.empty()) return;
    if (commandLine.find("-branch") == std::string::npos && commandLine.find("-solv") == std::string::npos) {
        fail(
            "Error in <addCbcSolvingAttempt>: command line does not contain any solving command "
            "(needs either -solve or -branch)\nDon't forget the minuses!\n");
    }
    try {
        CbcSolvingAttempt attempt;
        attempt.cbcArgumentArray.emplace_back("cbc");
        for (std::string& token : cbcWordsOf(commandLine)) {
            if (token == kNoPrioritiesWord) {
                attempt.usePriorities = false;
            } else {
                attempt.cbcArgumentArray.push_back(std::move(token));
            }
        }
        attempt.cbcArgumentArray.emplace_back("-quit");
        attempts.push_back(std::move(attempt));
    } catch (const std::bad_alloc&) {
        fail("Error: Failed to allocate memory for cbcArgumentArray\n");
    }
}

void releaseCbcSolvingAttempts() { cbcSolvingAttempts().clear(); }

// ---------------------------------------------------------------------------
// Options file: one attempt per block of command lines, closed by "#" or the
// end of the file; "//" starts a comment line.

namespace {
// Cbc formats each word of an attempt into a fixed buffer of its own: a word
// of this length or more overflows it. Unknown shorter words are Cbc's to
// judge (it takes prefixes of its commands).
constexpr std::size_t kLongestCbcWord = 199;

// A word of an attempt with the line of the file it stands on.
struct PlacedWord {
    std::string text;
    int line = 0;
};

// Where the attempt being read stands, and what about the file may explain
// a refused word (a byte-order mark before the first line: added to every
// refusal of the reader).
struct CbcOptionsPlace {
    std::string file;
    std::string fileTrouble;
};

[[noreturn]] void failInFile(const CbcOptionsPlace& place, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void failInFile(const CbcOptionsPlace& place, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatTextV(format, args);
    va_end(args);
    fail("Error in cbc options file '%s', line %d: %s%s", place.file.c_str(), line, text.c_str(),
         place.fileTrouble.c_str());
}

void refuseOverlongCbcWord(const CbcOptionsPlace& place, int lineNumber, const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        if (word.size() > kLongestCbcWord) {
            failInFile(place, lineNumber, "a word of %zu characters is longer than Cbc takes (at most %zu): %s...\n",
                       word.size(), kLongestCbcWord, shownValueText(word).c_str());
        }
    }
}

const CbcSolverUsefulData& freshInterpreterData();

// The commands of Cbc's table that read commands from standard input or the
// environment, or read a file of their own (a model, a basis, a solution,
// priorities, cuts, test sets) in place of or beside the run's problem.
bool readsOutsideTheRun(CbcOrClpParameterType type) {
    switch (type) {
        case CLP_PARAM_ACTION_STDIN:
        case CLP_PARAM_ACTION_ENVIRONMENT:
        case CLP_PARAM_ACTION_IMPORT:
        case CLP_PARAM_ACTION_RESTORE:
        case CLP_PARAM_ACTION_BASISIN:
        case CLP_PARAM_ACTION_DEBUG:
        case CLP_PARAM_ACTION_STOREDFILE:
        case CLP_PARAM_ACTION_PARAMETRICS:
        case CLP_PARAM_ACTION_RESTORESOL:
        case CLP_PARAM_ACTION_UNITTEST:
        case CLP_PARAM_ACTION_NETLIB_EITHER:
        case CLP_PARAM_ACTION_NETLIB_DUAL:
        case CLP_PARAM_ACTION_NETLIB_PRIMAL:
        case CLP_PARAM_ACTION_NETLIB_BARRIER:
        case CLP_PARAM_ACTION_NETLIB_TUNE:
        case CBC_PARAM_ACTION_MIPLIB:
        case CBC_PARAM_ACTION_PRIORITYIN:
        case CBC_PARAM_ACTION_MIPSTART: return true;
        default: return false;
    }
}

// The commands of Cbc's table that abort the process or corrupt its memory
// inside the library, with the commands around them as the program runs
// them: "eitherSimplex" always, "fakeBound" without a number after it, the
// heuristics before preprocessing on the farm problems, the network matrix
// on an unbounded problem (tried on the example scenarios' problems and on
// small infeasible and unbounded ones).
bool crashesTheLibrary(CbcOrClpParameterType type) {
    switch (type) {
        case CLP_PARAM_ACTION_EITHERSIMPLEX:
        case CLP_PARAM_ACTION_FAKEBOUND:
        case CBC_PARAM_ACTION_DOHEURISTIC:
        case CLP_PARAM_ACTION_NETWORK: return true;
        default: return false;
    }
}

// Keywords that abort the process or corrupt its memory inside the library
// on farm problems, or on small unbounded ones (each keyword of every
// command was tried on problems of the example scenarios and on small
// infeasible and unbounded problems).
struct CrashingKeyword {
    CbcOrClpParameterType type;
    std::string_view keyword;  // as Cbc's table writes it, without its "!"
};
constexpr CrashingKeyword kCrashingKeywords[] = {
    {CLP_PARAM_STR_DIRECTION, "zero"},
    {CLP_PARAM_STR_DUALPIVOT, "PEdantzig"},
    {CLP_PARAM_STR_PRIMALPIVOT, "sprint"},
    {CLP_PARAM_STR_PFI, "on"},
    {CBC_PARAM_STR_DW, "on"},
    {CBC_PARAM_STR_DW, "both"},
    {CBC_PARAM_STR_LOCALTREE, "on"},
    {CBC_PARAM_STR_RENS, "djbefore"},
};

// A keyword of Cbc's table written in full ("min!imize" is "minimize").
std::string fullKeyword(const std::string& keyword) {
    std::string full;
    for (const char c : keyword)
        if (c != '!') full += c;
    return full;
}

// The keyword of `command` that the value chooses crashes the library.
bool keywordCrashesTheLibrary(const CbcOrClpParam& command, const std::string& value) {
    const int chosen = command.parameterOption(value);
    const std::vector<std::string>& keywords = command.definedKeywords();
    if (chosen < 0 || chosen >= static_cast<int>(keywords.size())) return false;
    const std::string chosenKeyword = fullKeyword(keywords[static_cast<std::size_t>(chosen)]);
    return std::any_of(std::begin(kCrashingKeywords), std::end(kCrashingKeywords), [&](const CrashingKeyword& k) {
        return k.type == command.type() && k.keyword == chosenKeyword;
    });
}

// What a command takes after it, as Cbc's interpreter reads it: a number
// (double or whole), one of its keywords, a file name or other text, or
// nothing.
enum class CbcValueKind { None, Double, Integer, Keyword, Text };

CbcValueKind valueKindOf(CbcOrClpParameterType type) {
    const int code = static_cast<int>(type);
    if (code >= 1 && code <= 100) return CbcValueKind::Double;
    if (code >= 101 && code <= 200) return CbcValueKind::Integer;
    if (code >= 201 && code <= 400) return CbcValueKind::Keyword;
    switch (type) {
        case CLP_PARAM_ACTION_DIRECTORY:
        case CLP_PARAM_ACTION_DIRSAMPLE:
        case CLP_PARAM_ACTION_DIRNETLIB:
        case CBC_PARAM_ACTION_DIRMIPLIB:
        case CLP_PARAM_ACTION_EXPORT:
        case CLP_PARAM_ACTION_SAVE:
        case CLP_PARAM_ACTION_BASISOUT:
        case CLP_PARAM_ACTION_SOLUTION:
        case CLP_PARAM_ACTION_SAVESOL:
        case CLP_PARAM_ACTION_PRINTMASK:
        case CLP_PARAM_ACTION_CSVSTATISTICS:
        case CLP_PARAM_ACTION_GMPL_SOLUTION:
        case CLP_PARAM_ACTION_NEXTBESTSOLUTION: return CbcValueKind::Text;
        default: return CbcValueKind::None;
    }
}

// Ranges of the program's own, narrower than Cbc's table, for values that
// the table takes but that crashed the library (an assertion, a corrupted
// heap, a segmentation fault) or, for maxFactor and maxSavedSolutions, took
// seconds per solve or gigabytes. Found by running values of every numeric
// command with Cbc through the program on the example scenarios, and through
// the library alone on problems dumped from them and on small infeasible and
// unbounded problems: each range ends at the last value tried that ran
// clean. The bit-mask commands (specialOptions, moreSpecialOptions,
// mipOptions, more2MipOptions) keep to the values tried.
//
// The commands are named as Cbc's table names them: the table's codes of
// the later whole-number commands depend on how the library was configured.
struct ProgramRange {
    std::string_view command;
    double lower;
    double upper;
    const char* beyond = "crashed the Cbc library";  // what values beyond the range did
};
constexpr double kLargestDouble = 1.7976931348623157e308;
constexpr ProgramRange kProgramRanges[] = {
    {"cutoff", -1e30, 1e30},        // above 1e30: an assertion in probing cuts
    {"primalTolerance", 1e-20, 1},  // 2 to 1e9 aborted
    {"primalWeight", 1e-20, 1e30},  // 1e100 and above aborted
    // 0, negative and 1e30 aborted; from 1e15 the farms of one example were reported infeasible
    {"objectiveScale", 1e-20, 1e10, "crashed the Cbc library or made it report feasible problems infeasible"},
    {"rhsScale", 1e-20, 1e8},               // 0, -1 and 1e10 aborted
    {"tightenFactor", 2, kLargestDouble},   // 0.001 to 1 aborted
    {"reallyObjectiveScale", -1e20, 1e20},  // 1e30 and beyond aborted
    // 1e6: a second per solve, 1e9 aborted
    {"maxFactor", 1, 100000, "made each solve take a second or more, or crashed the Cbc library"},
    {"specialOptions", 0, 10000},            // 100000 aborted
    {"moreSpecialOptions", 0, 100},          // 1000 and 100000 aborted
    {"mipOptions", 0, 1000000},              // the largest int aborted
    {"more2MipOptions", 0, 2147483647},      // -1 faulted
    {"numberAnalyze", -100000, 2147483647},  // the lowest int aborted
    {"testOsi", -1, -1},                     // 0 and above aborted or faulted
    {"threads", 0, 100},                     // negative: out of memory, then a corrupted heap; 200 aborted
    {"strategy", 0, 1},                      // 2 aborted
    // 1e8: 1.5 GB, the largest int: killed
    {"maxSavedSolutions", 0, 1000000, "made the Cbc library take gigabytes of memory"},
    {"multipleRootPasses", 0, 100000000},  // the largest int aborted
};

std::string shownNumber(double value, bool integer) {
    return integer ? formatText("%.0f", value) : formatText("%g", value);
}

// The words of Cbc's keywords as a list, each in full.
std::string keywordList(const CbcOrClpParam& command) {
    std::string list;
    for (const std::string& keyword : command.definedKeywords()) {
        if (!list.empty()) list += ", ";
        list += fullKeyword(keyword);
    }
    return list;
}

// A number as Cbc reads it, but whole: digits with an optional sign,
// decimal point and exponent, and nothing else in the word (no hexadecimal,
// infinity or NaN). Sets `value`; false when the word is not such a number.
bool wholeDecimalNumber(const std::string& word, bool integer, double& value) {
    if (word.empty()) return false;
    const std::string_view allowed = integer ? "+-0123456789" : "+-.eE0123456789";
    if (word.find_first_not_of(allowed) != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    if (integer) {
        const long long whole = std::strtoll(word.c_str(), &end, 10);
        if (*end != '\0' || end == word.c_str()) return false;
        value = errno == ERANGE ? (whole < 0 ? -HUGE_VAL : HUGE_VAL) : static_cast<double>(whole);
        return true;
    }
    value = std::strtod(word.c_str(), &end);
    return *end == '\0' && end != word.c_str();
}

// A hint after a word that is not a number, where one fits.
std::string numberHint(const std::string& word, bool integer) {
    std::string dotted = word;
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    double ignored = 0;
    if (!integer && dotted != word && wholeDecimalNumber(dotted, false, ignored)) return " (a decimal comma?)";
    return "";
}

// Checks the value a command takes against the command's kind and range:
// Cbc's own table, narrowed where the library crashed inside it. A value
// Cbc cannot read, or one outside the range, stops the run naming the
// file, the value's line, the command, the value and the range.
void checkCbcValue(const CbcOptionsPlace& place, const PlacedWord& commandWord, const CbcOrClpParam& command,
                   CbcValueKind kind, const PlacedWord& value) {
    const std::string shownCommand = shownValueText(commandWord.text);
    const std::string shownValue = shownValueText(value.text);
    if (kind == CbcValueKind::Keyword) {
        if (keywordCrashesTheLibrary(command, value.text)) {
            failInFile(place, value.line,
                       "the command '%s' (Cbc: \"%s\") with '%s' crashes the Cbc library (it aborts the process or "
                       "corrupts its memory), so an attempt cannot use it\n",
                       shownCommand.c_str(), command.shortHelp().c_str(), shownValue.c_str());
        }
        if (command.parameterOption(value.text) != -1) return;
        failInFile(place, value.line, "the command '%s' (Cbc: \"%s\") takes one of %s, and '%s' is none of them\n",
                   shownCommand.c_str(), command.shortHelp().c_str(), keywordList(command).c_str(), shownValue.c_str());
    }
    const bool integer = kind == CbcValueKind::Integer;
    double lower = integer ? command.lowerIntValue() : command.lowerDoubleValue();
    double upper = integer ? command.upperIntValue() : command.upperDoubleValue();
    std::string tableNote;
    for (const ProgramRange& range : kProgramRanges) {
        if (range.command != command.name()) continue;
        tableNote = formatText(" (Cbc's own table takes %s to %s, but on farm problems values beyond this range %s)",
                               shownNumber(lower, integer).c_str(), shownNumber(upper, integer).c_str(), range.beyond);
        lower = range.lower;
        upper = range.upper;
    }
    const std::string rangeText = formatText("%s from %s to %s", integer ? "a whole number" : "a number",
                                             shownNumber(lower, integer).c_str(), shownNumber(upper, integer).c_str());
    double number = 0;
    if (!wholeDecimalNumber(value.text, integer, number)) {
        failInFile(place, value.line, "the command '%s' (Cbc: \"%s\") takes %s%s, and '%s' is not %s%s\n",
                   shownCommand.c_str(), command.shortHelp().c_str(), rangeText.c_str(), tableNote.c_str(),
                   shownValue.c_str(), integer ? "a whole number" : "a number",
                   numberHint(value.text, integer).c_str());
    }
    // A number beyond what a double (or a long) holds reads as infinite and
    // is outside every range.
    if (number >= lower && number <= upper) return;
    failInFile(place, value.line, "the command '%s' (Cbc: \"%s\") takes %s%s, and %s is outside that range\n",
               shownCommand.c_str(), command.shortHelp().c_str(), rangeText.c_str(), tableNote.c_str(),
               shownValue.c_str());
}

// The command of Cbc's table a command word names, as Cbc finds it: one "-"
// taken off, the text before a "=", case aside, the first command of which
// the text is at least the shortest form.
const CbcOrClpParam* cbcCommandNamed(const std::string& name) {
    for (const CbcOrClpParam& command : freshInterpreterData().parameters_)
        if (command.matches(name) == 1) return &command;
    return nullptr;
}

// Walks an attempt as Cbc's interpreter does: a command word, then the
// value it takes (a number, a keyword or a file name: the next word, or the
// text after a "=" in the same word), then the next command word, with or
// without "-". Every batch run hands each attempt to Cbc in every solve, so
// what Cbc would do wrong there is said at the read, naming the file and the
// line:
// - a word that makes Cbc read commands or a model from standard input (a
//   lone "-", "--"), a first word without "-" (Cbc reads it as a model file),
//   a command that reads input of its own beside the run's problem, and a
//   command that crashes the library stop the run;
// - a value that Cbc cannot read as the command's kind, or outside its range,
//   stops the run;
// - a command word that no command of Cbc matches is warned of once: Cbc
//   passes over it in every solve, saying so on the screen only.
void checkCbcAttempt(const CbcOptionsPlace& place, const std::vector<PlacedWord>& words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const PlacedWord& word = words[i];
        const std::string shown = shownValueText(word.text);
        if (word.text == "-" || word.text == "--") {
            failInFile(place, word.line,
                       "the word '%s' makes Cbc read from standard input (the keyboard), and a batch run reads no "
                       "commands from the keyboard\n",
                       shown.c_str());
        }
        const bool dashed = word.text[0] == '-';
        if (i == 0 && !dashed) {
            failInFile(place, word.line,
                       "the attempt begins with '%s', which Cbc takes as the name of a model file to read in place "
                       "of the run's problem; begin the attempt with a command such as -log\n",
                       shown.c_str());
        }
        const std::string body = dashed ? word.text.substr(1) : word.text;
        const std::size_t equals = body.find('=');
        const std::string name = body.substr(0, equals);
        if (name.empty()) continue;
        if (name.find('?') != std::string::npos) continue;  // a query lists, it sets nothing and takes no value
        const CbcOrClpParam* command = cbcCommandNamed(name);
        if (command == nullptr) {
            warn(
                "Warning: cbc options file '%s', line %d: Cbc has no command '%s', so it is not applied in any "
                "solve\n",
                place.file.c_str(), word.line, shown.c_str());
            // Cbc reads the word after it as a command again; a number there
            // is the value meant for the unknown command, said with it.
            double ignored = 0;
            if (i + 1 < words.size() && wholeDecimalNumber(words[i + 1].text, false, ignored)) ++i;
            continue;
        }
        if (readsOutsideTheRun(command->type())) {
            failInFile(place, word.line,
                       "the command '%s' (Cbc: \"%s\") makes Cbc read input beside the run's own: an attempt solves "
                       "the run's problem, and a batch run reads no commands from the keyboard\n",
                       shown.c_str(), command->shortHelp().c_str());
        }
        if (crashesTheLibrary(command->type())) {
            failInFile(place, word.line,
                       "the command '%s' (Cbc: \"%s\") crashes the Cbc library (it aborts the process or corrupts "
                       "its memory), so an attempt cannot use it\n",
                       shown.c_str(), command->shortHelp().c_str());
        }
        const CbcValueKind kind = valueKindOf(command->type());
        if (kind == CbcValueKind::None) continue;
        PlacedWord value;
        if (equals != std::string::npos && equals + 1 < body.size()) {
            value = PlacedWord{body.substr(equals + 1), word.line};
        } else if (i + 1 < words.size()) {
            value = words[++i];
        } else {
            failInFile(place, word.line,
                       "the command '%s' (Cbc: \"%s\") takes a value, and the attempt ends before one (Cbc would "
                       "take the program's closing -quit for it)\n",
                       shown.c_str(), command->shortHelp().c_str());
        }
        if (kind != CbcValueKind::Text) checkCbcValue(place, word, *command, kind, value);
    }
}
}  // namespace

void readCbcOptionsFile(const std::string& fileName) {
    if (fileName.empty()) {
        addCbcSolvingAttempt(kDefaultCbcSolvingAttempt);
        return;
    }
    releaseCbcSolvingAttempts();
    // A directory opens like a file but reads as empty: it is told as the
    // system tells it.
    FileHandle file = openInputFile(fileName, kMaxOptionsFileBytes, InputKind::Lines);
    int reason = errno;
    std::error_code notChecked;
    if (file && std::filesystem::is_directory(fileName, notChecked)) {
        file.reset();
        reason = EISDIR;
    }
    if (!file) {
        fail("Error: Could not open specified cbc options file: '%s'\n%s", fileName.c_str(),
             systemReasonLine(reason).c_str());
    }
    // The reader's messages name the file themselves; it counts no values
    // for the scan check, so a stop here adds no reading context to the log.
    unregisterInputFile(file.get());
    CbcOptionsPlace place{fileName, {}};
    std::string current;
    std::vector<PlacedWord> words;
    int firstLine = 0;
    int lineNumber = 0;
    int lastLine = 0;
    // A finished attempt is walked as Cbc walks it, then must hold a solving
    // command: the stop names the attempt's lines.
    const auto finishAttempt = [&]() {
        if (current.empty()) return;
        checkCbcAttempt(place, words);
        if (current.find("-branch") == std::string::npos && current.find("-solv") == std::string::npos) {
            const std::string attemptLines =
                firstLine == lastLine ? formatText("the end of the attempt on line %d", firstLine)
                                      : formatText("the end of the attempt of lines %d to %d", firstLine, lastLine);
            fail(
                "Error in <addCbcSolvingAttempt>: command line does not contain any solving command "
                "(needs either -solve or -branch)\nDon't forget the minuses!\n%s%s",
                readFailedLine(fileName, lastLine, {}, attemptLines).c_str(), place.fileTrouble.c_str());
        }
        addCbcSolvingAttempt(current);
        current.clear();
        words.clear();
    };
    std::string line;
    while (readWholeLine(file.get(), line, false, fileName)) {
        ++lineNumber;
        if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF"))
            place.fileTrouble = "The file begins with a UTF-8 byte-order mark: save it without one.\n";
        std::size_t last = line.size();
        while (last > 0 && isBlank(line[last - 1])) --last;
        const std::string text = line.substr(0, last);
        refuseOverlongCbcWord(place, lineNumber, cbcWordsOf(text));
        std::size_t first = 0;
        while (first < line.size() && isBlank(line[first])) ++first;
        if (first == line.size()) continue;
        if (line.compare(first, 2, "//") == 0) continue;
        if (line[first] == '#') {
            finishAttempt();
            continue;
        }
        if (current.empty()) firstLine = lineNumber;
        lastLine = lineNumber;
        for (std::string& word : cbcWordsOf(text))
            if (word != kNoPrioritiesWord) words.push_back(PlacedWord{std::move(word), lineNumber});
        current += ' ';
        current += text;
        // An attempt is one command line for Cbc, however many lines of the
        // file it takes: it is bounded like a line.
        if (current.size() > kMaxLineLength) {
            failInFile(place, lineNumber,
                       "the command lines of one attempt hold more than %zu characters, the most the program takes "
                       "in one command line\n",
                       kMaxLineLength);
        }
    }
    finishAttempt();
}

// ---------------------------------------------------------------------------
// Engine

CbcEngine::CbcEngine() : CbcEngine(cbcSolvingAttempts()) {}
CbcEngine::CbcEngine(std::vector<CbcSolvingAttempt>& attempts) : attempts_(attempts) {}
CbcEngine::~CbcEngine() = default;

void CbcEngine::load(CbcProblemView view, bool maximise) {
    problem = std::move(view);
    loadedMaximise = maximise;
    buildModel();
}

void CbcEngine::buildModel() {
    // A new interface every time: the model clones it anyway, and a reused one
    // would keep the state of the previous problem.
    clpInterface = std::make_unique<OsiClpSolverInterface>();
    engineColumnBounds(problem.colLower, problem.colUpper, static_cast<std::size_t>(problem.matrix->getNumCols()),
                       clpInterface->getInfinity(), engineColLower, engineColUpper);
    clpInterface->loadProblem(*problem.matrix, engineColLower.data(), engineColUpper.data(), problem.objective,
                              problem.rowLower, problem.rowUpper);
    if (loadedMaximise) clpInterface->setObjSense(-1.0);

    // passInPriorities counts integer objects, which the model creates for
    // the integer columns in increasing column order: translate the column
    // priorities into that order.
    columnPriority.assign(static_cast<std::size_t>(problem.numCols), 0);
    for (const CbcIntegerColumn& ic : problem.integerColumns) {
        clpInterface->setInteger(ic.column);
        columnPriority[static_cast<std::size_t>(ic.column)] = ic.priority;
    }
    objectPriorities.clear();
    for (int c = 0; c < problem.numCols; ++c) {
        if (clpInterface->isInteger(c)) objectPriorities.push_back(columnPriority[static_cast<std::size_t>(c)]);
    }

    cbcModel.reset();
    cbcModel = std::make_unique<CbcModel>(*clpInterface);
    cbcModelLoaded = true;
}

namespace {

// The interpreter's parameter table as a new CbcSolverUsefulData holds it,
// built once per run: establishing it costs more than solving a farm's MILP.
const CbcSolverUsefulData& freshInterpreterData() {
    static const CbcSolverUsefulData fresh;
    return fresh;
}

}  // namespace

void CbcEngine::restartInterpreter() {
    // Every start takes a copy of the fresh table, so an attempt's settings
    // never carry over to the next attempt or solve; assigning into the
    // table of the last start reuses its storage.
    if (solverData == nullptr) {
        solverData = std::make_unique<CbcSolverUsefulData>(freshInterpreterData());
    } else {
        *solverData = freshInterpreterData();
    }
    CbcMain0(*cbcModel, *solverData);
}

MilpStatus CbcEngine::solve(int period, int loadCount, bool traceFailures) {
    if (cbcModel == nullptr) {
        fail("Error in <AgentMipProblem::solveModelCbc>: Cbc context not initialized\n");
    }
    if (!cbcModelLoaded) {
        fail("Error in <AgentMipProblem::solveModelCbc>: No model loaded\n");
    }
    restartInterpreter();

    printSolveStartLine(period, loadCount);

    std::vector<CbcSolvingAttempt>& attempts = attempts_;
    if (attempts.empty()) addCbcSolvingAttempt(attempts, kDefaultCbcSolvingAttempt);

    std::vector<const char*> argv;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const CbcSolvingAttempt& attempt = attempts[i];
        bool exceptionRaised = false;
        argv.clear();
        for (const std::string& arg : attempt.cbcArgumentArray) argv.push_back(arg.c_str());
        try {
            if (attempt.usePriorities && !objectPriorities.empty()) {
                cbcModel->passInPriorities(objectPriorities.data(), false);
            }
            const SolveUnderWay solving;
            CbcMain1(attempt.argumentCount(), argv.data(), *cbcModel, continueCallback, *solverData);
        } catch (CoinError& e) {
            std::printf("Cbc error: %s in %s::%s\n", e.message().c_str(), e.className().c_str(),
                        e.methodName().c_str());
            exceptionRaised = true;
        } catch (const std::bad_alloc&) {
            std::printf("Unspecified Cbc error \n");
            warnSolverOutOfMemory();
            exceptionRaised = true;
        } catch (...) {
            std::printf("Unspecified Cbc error \n");
            exceptionRaised = true;
        }
        if (!exceptionRaised && cbcModel->isProvenOptimal()) {
            warnOnInfiniteObjective();
            return MilpStatus::Solved;
        }

        const bool another = i + 1 < attempts.size();
        if (traceFailures) {
            std::printf("          \tCbc failed \n");
            if (another) std::printf("          \tCbc will try again\n");
        }
        if (another) {
            // Rebuild from the prepared arrays with the sense the problem was
            // loaded with: a model whose attempt did not solve may report
            // minimisation for a maximisation.
            release();
            buildModel();
            restartInterpreter();
        }
    }

    const CbcModel& m = *cbcModel;
    if (m.isProvenInfeasible()) return MilpStatus::PrimalInfeasible;
    if (m.isContinuousUnbounded()) return MilpStatus::DualInfeasible;
    if (m.isAbandoned()) return MilpStatus::Stopped;
    if (m.isSecondsLimitReached()) return MilpStatus::Stopped;
    if (m.isNodeLimitReached()) return MilpStatus::Stopped;
    if (m.isProvenDualInfeasible()) return MilpStatus::DualInfeasible;
    if (m.isSolutionLimitReached()) return MilpStatus::Stopped;
    return MilpStatus::Unknown;
}

double CbcEngine::readSolution(double tolerance, bool readPrimal, bool readDuals, double* columnValues,
                               double* rowActivities, double* duals) const {
    static constexpr SolutionReadBackMessages kMessages{"Error in optSolutionCbc: 'getColSolution' failed\n",
                                                        "Error in optSolutionCbc: 'getRowActivity' failed\n",
                                                        "Error in optSolutionCbc: 'getRowPrice' failed\n"};
    const double objective = cbcModel->getObjValue();
    const auto ncols = static_cast<std::size_t>(problem.numCols > 0 ? problem.numCols : 0);
    const auto nnrows = static_cast<std::size_t>(problem.numNonZeroRows > 0 ? problem.numNonZeroRows : 0);
    copySolution(*cbcModel, kMessages, tolerance, readPrimal, readDuals,
                 readPrimal ? std::span<double>(columnValues, ncols) : std::span<double>(),
                 std::span<double>(rowActivities, nnrows),
                 readDuals ? std::span<double>(duals, nnrows) : std::span<double>());
    return objective;
}

void CbcEngine::release() {
    if (!cbcModelLoaded) return;
    cbcModel.reset();
    clpInterface.reset();
    cbcModelLoaded = false;
}

void CbcEngine::deleteModel() {
    release();
    cbcModel.reset();
    clpInterface.reset();
    solverData.reset();
}

void CbcEngine::warnOnInfiniteObjective() const {
    const double value = cbcModel->getObjValue();
    if (std::fabs(value) >= kInfiniteObjectiveScale) {
        warn(
            "Warning: solveModelCbc found objective value %g at the scale of infinite bounds, "
            "problem may be unbounded\n",
            value);
    }
}

double CbcEngine::getObjValue() const { return cbcModel->getObjValue(); }

void CbcEngine::writePrimsIntoStream(FILE* file, bool oneValuePerLine) const {
    const double objective = cbcModel->getObjValue();
    if (oneValuePerLine) {
        std::fprintf(file, "Target value: \t%f\n", objective);
    } else {
        std::fprintf(file, "%f\t", objective);
    }
    const double* solution = cbcModel->getColSolution();
    const int n = cbcModel->getNumCols();
    for (int c = 0; c < n; ++c) {
        if (oneValuePerLine) {
            std::fprintf(file, "%30.17E\n", solution[c]);
        } else {
            std::fprintf(file, "%10.4f\t", solution[c]);
        }
    }
}

void CbcEngine::writeDualsIntoStream(FILE* file, bool oneValuePerLine) const {
    const double* price = cbcModel->getRowPrice();
    const int n = cbcModel->getNumRows();
    for (int r = 0; r < n; ++r) {
        if (oneValuePerLine) {
            std::fprintf(file, "%30.17E\n", -price[r]);
        } else {
            std::fprintf(file, "%10.4f\t", -price[r]);
        }
    }
    if (!oneValuePerLine) std::fprintf(file, "\n");
}

void CbcEngine::writeObjIntoStream(FILE* file, bool oneValuePerLine) const {
    const double* objective = cbcModel->getObjCoefficients();
    const int n = cbcModel->getNumCols();
    for (int c = 0; c < n; ++c) {
        if (oneValuePerLine) {
            std::fprintf(file, "%30.17E\n", objective[c]);
        } else {
            std::fprintf(file, "%10.4f\t", objective[c]);
        }
    }
}

bool CbcEngine::writeMps(const char* fileName) const { return writeUncompressedMps(*clpInterface, fileName); }
