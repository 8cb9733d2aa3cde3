#include "milp/SymphonyOptionsFile.h"

#include <OsiSymSolverInterface.hpp>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/InputPlace.h"
#include "milp/SolverDriver.h"
#include "milp/SymphonyEngine.h"
#include "utilities/FileHelpers.h"

namespace {
constexpr std::string_view BLANKS = " \t";

// Where the line being read stands, for the line of every message that names
// the file, the line (from 1) and the refused field; and what about the file
// may explain a refused line: Windows line ends leave a carriage return on
// every keyword and value, a byte-order mark stands before the first line
// (added to every message of the reader). One read of a file owns it.
struct LinePlace {
    std::string file;
    std::size_t line = 0;
    std::string fileTrouble;
};

// Ends the run with the message, then the line that says where ("at" the
// refused field, or at the end of the line when a field is missing), then
// what about the file may explain it.
[[noreturn]] void failAt(const LinePlace& place, std::string_view field, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void failAt(const LinePlace& place, std::string_view field, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatTextV(format, args);
    va_end(args);
    fail("%s%s%s", text.c_str(),
         readFailedLine(place.file, static_cast<long long>(place.line), field, "the end of the line").c_str(),
         place.fileTrouble.c_str());
}

// Fields of a line separated by blanks and tabs.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t pos = line.find_first_not_of(BLANKS);
    while (pos != std::string_view::npos) {
        const std::size_t end = line.find_first_of(BLANKS, pos);
        fields.push_back(line.substr(pos, end == std::string_view::npos ? end : end - pos));
        pos = end == std::string_view::npos ? end : line.find_first_not_of(BLANKS, end);
    }
    return fields;
}

[[noreturn]] void failWithField(const LinePlace& place, const char* format, std::string_view field) {
    const std::string text(field);
    failAt(place, field, format, text.c_str());
}

void applyKeyword(const LinePlace& place, std::string_view keyword, int& stage, SymphonySolvingSequence& sequence) {
    if (keyword == "tevra_start") {
        stage = SYMPHONY_STAGE_START;
    } else if (keyword == "tevra_failed") {
        stage = SYMPHONY_STAGE_FAILED;
    } else if (keyword == "tevra_second_failed") {
        stage = SYMPHONY_STAGE_SECOND_FAILED;
    } else if (keyword == "tevra_reached_limit") {
        stage = SYMPHONY_STAGE_REACHED_LIMIT;
    } else if (keyword == "tevra_stop") {
        if (stage == SYMPHONY_STAGE_FAILED) sequence.stopFailed = true;
        if (stage == SYMPHONY_STAGE_SECOND_FAILED) sequence.stopSecondFailed = true;
        if (stage == SYMPHONY_STAGE_REACHED_LIMIT) sequence.stopReachedLimit = true;
    } else {
        failWithField(place, "Error in symphony options file: Unknown tevra option: %s\n", keyword);
    }
}

// SYMPHONY formats a parameter's name and value into a buffer of its own: a
// name or a value it cannot hold there is refused at the read.
void refuseNameSymphonyCannotTake(const LinePlace& place, std::string_view name) {
    if (name.size() <= SymphonyEngine::MAX_PARAMETER_NAME_LENGTH) return;
    failAt(place, name,
           "Error in symphony options file: the parameter name is %zu characters long; SYMPHONY takes names of at "
           "most %zu characters\n",
           name.size(), SymphonyEngine::MAX_PARAMETER_NAME_LENGTH);
}

// A value is one word, read whole: a number with anything after it (5abc,
// 0,01, 0.01%) is refused with the whole word, and with what the rest most
// likely means; an integer parameter takes a whole number only (5e-9 and 5.0
// are refused, not read as 5).
std::string hintForValue(std::string_view word, std::size_t numberEnd, SymphonySetting::Kind kind) {
    const std::string text(word);
    const std::string_view rest = word.substr(numberEnd);
    char* end = nullptr;
    const double asDouble = std::strtod(text.c_str(), &end);
    if (kind == SymphonySetting::Kind::Integer && (rest.front() == '.' || rest.front() == 'e' || rest.front() == 'E') &&
        end == text.c_str() + text.size() && std::isfinite(asDouble))
        return " (an integer parameter takes a whole number, without a point or an exponent)";
    if (rest.starts_with(",")) return " (a decimal comma? write the number with a decimal point)";
    if (rest.starts_with("%")) return " (a percent sign? write the number alone)";
    return {};
}

// A field after the value that begins like a number (5 -2, 0 ,01, 1 000)
// most likely belongs to the value: it is refused, not dropped. Other
// fields after the value are ignored, as a comment.
bool beginsLikeNumber(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    if (i < field.size() && (field[i] == '.' || field[i] == ',')) ++i;
    return i < field.size() && field[i] >= '0' && field[i] <= '9';
}

// SYMPHONY takes any value for a parameter it has, but some values crash the
// library, make a solve never end or exhaust memory; the library has no
// table of ranges. Each range below was found by trying the parameter's
// values on the library with small feasible, infeasible and unbounded
// problems and on the examples, under a time and a memory limit
// (docs/inputs.md lists how). The names are the library's, with the prefix
// it also takes.
struct TakenRange {
    long long lowest;
    long long highest;
    bool holds(long long value) const { return value >= lowest && value <= highest; }
};
constexpr TakenRange kNoRange{1, 0};
constexpr long long kIntLowest = INT_MIN;
constexpr long long kIntHighest = INT_MAX;

// Every parameter with a range is an integer one; one without (both
// ranges empty) takes no number at all.
struct ParameterLimit {
    std::array<std::string_view, 2> names;
    std::array<TakenRange, 2> ranges;
    const char* taken;    // the values taken, as a message says them
    const char* outside;  // what the library does with the others
};

constexpr ParameterLimit kParameterLimits[] = {
    {{"warm_start", "TM_warm_start"},
     {TakenRange{0, 0}, kNoRange},
     "0 only",
     "any other value crashes the library at the first solve (it warm-starts from a description it is never "
     "given)"},
    {{"max_cp_num", "TM_max_cp_num"},
     {TakenRange{1, 1}, kNoRange},
     "1 only",
     "the library solves with one cut pool: 0, a negative number or more than 1 makes a solve never end, and "
     "2147483647 asks for tens of gigabytes"},
    {{"max_active_nodes", "TM_max_active_nodes"},
     {TakenRange{kIntLowest, -1}, TakenRange{1, kIntHighest}},
     "any whole number but 0",
     "at 0 a solve never ends"},
    {{"prep_level", ""},
     {TakenRange{kIntLowest, 2}, kNoRange},
     "at most 2",
     "from level 3 on the library's preprocessing crashes on an infeasible problem"},
    {{"colgen_in_first_phase", "TM_colgen_in_first_phase"},
     {TakenRange{0, 15}, kNoRange},
     "0 to 15",
     "a negative value, or one that holds 16 (the flag for column generation's repricing), makes a solve never "
     "end"},
    {{"select_candidates_default", "LP_select_candidates_default"},
     {TakenRange{10, 10}, kNoRange},
     "10 only",
     "every other value tried made a solve of a farm's problem never end"},
    {{"shall_we_branch_default", "LP_shall_we_branch_default"},
     {TakenRange{kIntLowest, -1}, TakenRange{1, kIntHighest}},
     "any whole number but 0",
     "at 0 a solve of a farm's problem never ends"},
    {{"branch_on_cuts", "LP_branch_on_cuts"},
     {TakenRange{0, 0}, kNoRange},
     "0 only",
     "any other value crashes the library on a farm's problem"},
    {{"max_cut_num_per_iter_root", "LP_max_cut_num_per_iter_root"},
     {TakenRange{0, kIntHighest}, kNoRange},
     "0 or more",
     "a negative number crashes the library"},
    {{"max_cut_num_per_iter", "LP_max_cut_num_per_iter"},
     {TakenRange{0, kIntHighest}, kNoRange},
     "0 or more",
     "a negative number crashes the library on a farm's problem"},
    {{"cut_pool_check_frequency", "LP_cut_pool_check_frequency"},
     {TakenRange{kIntLowest, -1}, TakenRange{1, kIntHighest}},
     "any whole number but 0",
     "0 makes the library divide by zero"},
    {{"generate_cgl_clique_cuts_freq", "LP_generate_cgl_clique_cuts_freq"},
     {TakenRange{kIntLowest, -1}, TakenRange{1, kIntHighest}},
     "any whole number but 0",
     "0 makes the library divide by zero"},
    {{"ds_frequency", ""},
     {TakenRange{kIntLowest, -1}, TakenRange{1, kIntHighest}},
     "any whole number but 0",
     "0 makes the library divide by zero"},
    {{"tailoff_gap_backsteps", "LP_tailoff_gap_backsteps"},
     {TakenRange{kIntLowest, 1000000}, kNoRange},
     "at most 1000000",
     "the library keeps 8 bytes a step for every solve: 536870911 steps crash it within 2 GB of memory"},
    {{"tailoff_obj_backsteps", "LP_tailoff_obj_backsteps"},
     {TakenRange{kIntLowest, 1000000}, kNoRange},
     "at most 1000000",
     "the library keeps 8 bytes a step for every solve: 536870911 steps crash it within 2 GB of memory"},
    // Parameters that take a word: the library reads the number as a word
    // it does not know and ends the whole process at once.
    {{"compare_candidates_default_str", "LP_compare_candidates_default_str"},
     {kNoRange, kNoRange},
     "a word (no number)",
     "a number ends the whole process in the library"},
    {{"colgen_in_first_phase_str", "TM_colgen_in_first_phase_str"},
     {kNoRange, kNoRange},
     "a word (no number)",
     "a number ends the whole process in the library"},
    {{"colgen_in_second_phase_str", "TM_colgen_in_second_phase_str"},
     {kNoRange, kNoRange},
     "a word (no number)",
     "a number ends the whole process in the library"},
};

const ParameterLimit* parameterLimitOf(std::string_view name) {
    for (const ParameterLimit& limit : kParameterLimits)
        for (const std::string_view known : limit.names)
            if (!known.empty() && known == name) return &limit;
    return nullptr;
}

// A double value for an integer parameter is cut toward zero by the library
// (5.7 is taken as 5), and one beyond the range of an int wraps around (3e9
// is taken as -1294967296): it is refused unless it is a whole number that
// the library takes as it is. A value outside its parameter's range above
// is refused naming the range. The check needs no solve: the library is
// only asked whether it has the parameter as an integer one.
void refuseValueSymphonyCannotTake(const LinePlace& place, const SymphonySetting& setting, std::string_view word,
                                   SymphonyEngine& checker) {
    const ParameterLimit* limit = parameterLimitOf(setting.name);
    long long taken = setting.intValue;
    if (setting.kind == SymphonySetting::Kind::Double) {
        int asInteger = 0;
        const bool integerParameter = (limit != nullptr && limit->ranges[0].lowest <= limit->ranges[0].highest) ||
                                      checker.interface()->getSymParam(setting.name, asInteger);
        if (!integerParameter && limit == nullptr) return;
        const double value = setting.doubleValue;
        if (integerParameter && (value != std::trunc(value) || value < kIntLowest || value > kIntHighest)) {
            failAt(place, word,
                   "Error in symphony options file: SYMPHONY's %s is an integer parameter: the library cuts a double "
                   "value for it to a whole number and wraps one beyond -2147483648 to 2147483647 around, so it "
                   "would not take %s as it is (give a whole number within that range)\n",
                   shownValueText(setting.name).c_str(), shownValueText(word).c_str());
        }
        taken = integerParameter ? static_cast<long long>(value) : 0;
    }
    if (limit == nullptr) return;
    if (limit->ranges[0].holds(taken) || limit->ranges[1].holds(taken)) return;
    failAt(place, word,
           "Error in symphony options file: SYMPHONY's parameter %s takes %s in this program; %s is refused: %s\n",
           shownValueText(setting.name).c_str(), limit->taken, shownValueText(word).c_str(), limit->outside);
}

SymphonySetting parseParameterLine(const LinePlace& place, std::string_view line, SymphonySetting::Kind kind,
                                   SymphonyEngine& checker) {
    const bool integer = kind == SymphonySetting::Kind::Integer;
    const char* kindName = integer ? "integer" : "double";
    const std::vector<std::string_view> fields = splitFields(line);
    if (fields.size() < 2) {
        failAt(place, {}, "Error in symphony options file: Found nothing where name of %s parameter expected\n",
               kindName);
    }
    if (fields.size() < 3) {
        failAt(place, {}, "Error in symphony options file: Found nothing where %s parameter value expected\n",
               kindName);
    }
    refuseNameSymphonyCannotTake(place, fields[1]);
    const std::string_view word = fields[2];
    const std::string valueText(word);
    char* end = nullptr;
    errno = 0;
    SymphonySetting setting;
    setting.kind = kind;
    bool readable = false;
    if (integer) {
        const long value = std::strtol(valueText.c_str(), &end, 10);
        readable = end != valueText.c_str() && errno != ERANGE && value >= INT_MIN && value <= INT_MAX;
        setting.intValue = static_cast<int>(value);
    } else {
        setting.doubleValue = std::strtod(valueText.c_str(), &end);
        readable = end != valueText.c_str() && std::isfinite(setting.doubleValue);
    }
    const auto numberEnd = static_cast<std::size_t>(end - valueText.c_str());
    if (!readable || numberEnd != word.size()) {
        const std::string hint = readable ? hintForValue(word, numberEnd, kind) : std::string();
        failAt(place, word, "Error in symphony options file: Found '%s' where %s parameter value expected%s\n",
               shownValueText(word).c_str(), kindName, hint.c_str());
    }
    if (fields.size() > 3 && beginsLikeNumber(fields[3])) {
        failAt(place, fields[3],
               "Error in symphony options file: the %s parameter value %s is followed by '%s', which begins like a "
               "number: a value is one word (a field after it is ignored only when it does not begin like a "
               "number)\n",
               kindName, shownValueText(word).c_str(), shownValueText(fields[3]).c_str());
    }
    if (!integer && std::fabs(setting.doubleValue) >= SymphonyEngine::MAX_PARAMETER_MAGNITUDE) {
        failWithField(place,
                      "Error in symphony options file: the double parameter value %s is beyond what SYMPHONY takes "
                      "(a magnitude below 1e100)\n",
                      word);
    }
    setting.name = std::string(fields[1]);
    refuseValueSymphonyCannotTake(place, setting, word, checker);
    return setting;
}

// SYMPHONY passes over a parameter it does not have (a misspelt name, or a
// text parameter that takes no number, such as problem_name) without a
// word, in every solve: each line is tried once on an interface of its own,
// and one the library refuses is said once, naming the file, the line and
// the name. The run goes on.
//
// A parameter that takes a text (a program's name, a folder) takes a number
// as its text, without a word: that is said once too.
void warnIfRefused(SymphonyEngine& checker, const LinePlace& place, const SymphonySetting& setting) {
    if (checker.applySettings({setting}) == 0) {
        std::string text;
        if (!checker.interface()->getSymParam(setting.name, text)) return;
        warn(
            "Warning: SYMPHONY options file %s, line %zu: SYMPHONY's '%s' is a text parameter: the library takes the "
            "number as the text '%s'\n",
            place.file.c_str(), place.line, shownValueText(setting.name).c_str(), shownValueText(text).c_str());
        return;
    }
    warn(
        "Warning: SYMPHONY options file %s, line %zu: SYMPHONY has no %s parameter '%s', so the line is not "
        "applied\n",
        place.file.c_str(), place.line, setting.kind == SymphonySetting::Kind::Double ? "double" : "integer",
        shownValueText(setting.name).c_str());
}

// The interface every line of a file is tried on, made at the first
// parameter line.
SymphonyEngine& checkerOf(std::unique_ptr<SymphonyEngine>& checker) {
    if (checker == nullptr) {
        checker = std::make_unique<SymphonyEngine>();
        checker->initSymphony();
    }
    return *checker;
}
}  // namespace

void readSymphonyOptionsFile() {
    const std::string& fileName = getSymphonyOptionsFile();
    if (fileName.empty()) return;
    readSymphonyOptionsFile(fileName, symphonySolvingSequence());
}

void readSymphonyOptionsFile(const std::string& fileName, SymphonySolvingSequence& sequence) {
    sequence.stopFailed = false;
    sequence.stopSecondFailed = false;
    sequence.stopReachedLimit = false;

    // A directory opens like a file but reads as empty: it is told as the
    // system tells it.
    FileHandle in = openInputFile(fileName, kMaxOptionsFileBytes, InputKind::Lines);
    int reason = errno;
    std::error_code notChecked;
    if (in && std::filesystem::is_directory(fileName, notChecked)) {
        in.reset();
        reason = EISDIR;
    }
    if (!in) {
        fail("Error: Could not open specified symphony options file: %s\n%s", fileName.c_str(),
             systemReasonLine(reason).c_str());
    }
    // The reader's messages name the file themselves; it counts no values
    // for the scan check, so a stop here adds no reading context to the log.
    unregisterInputFile(in.get());

    // Lines are read whole, up to the bound of a line.
    std::vector<std::string> lines;
    for (std::string line; readWholeLine(in.get(), line, false, fileName);) lines.push_back(std::move(line));
    LinePlace place{fileName, 0, {}};
    if (!lines.empty() && lines.front().starts_with("\xEF\xBB\xBF"))
        place.fileTrouble += "The file begins with a UTF-8 byte-order mark: save it without one.\n";
    for (const std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') {
            place.fileTrouble += "The file has Windows line ends (carriage returns): save it with Unix line ends.\n";
            break;
        }
    }

    int stage = SYMPHONY_STAGE_START;
    std::unique_ptr<SymphonyEngine> checker;
    for (const std::string& line : lines) {
        ++place.line;
        const std::size_t first = line.find_first_not_of(BLANKS);
        if (first == std::string::npos) continue;
        const std::string_view text = std::string_view(line).substr(first);
        if (text.starts_with("//")) continue;
        if (text.starts_with("tevra_")) {
            const std::size_t end = text.find_first_of(": \t");
            applyKeyword(place, text.substr(0, end), stage, sequence);
            continue;
        }
        auto& list = sequence.stages[static_cast<std::size_t>(stage)];
        const bool integer = text.starts_with("int ");
        if (integer || text.starts_with("double ")) {
            SymphonyEngine& tried = checkerOf(checker);
            list.push_back(parseParameterLine(
                place, text, integer ? SymphonySetting::Kind::Integer : SymphonySetting::Kind::Double, tried));
            warnIfRefused(tried, place, list.back());
        } else {
            failAt(place, splitFields(text).front(), "Error in symphony options file: Invalid line:\n%s\n",
                   line.c_str());
        }
    }
}
