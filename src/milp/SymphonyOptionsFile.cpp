#include "milp/SymphonyOptionsFile.h"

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

SymphonySetting parseParameterLine(const LinePlace& place, std::string_view line, SymphonySetting::Kind kind) {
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
    return setting;
}
// SYMPHONY passes over a parameter it does not have (a misspelt name, or an
// integer parameter given as a double) without a word, in every solve: each
// line is tried once on an interface of its own, and one the library refuses
// is said once, naming the file, the line and the name. The run goes on.
void warnIfRefused(std::unique_ptr<SymphonyEngine>& checker, const LinePlace& place, const SymphonySetting& setting) {
    if (checker == nullptr) {
        checker = std::make_unique<SymphonyEngine>();
        checker->initSymphony();
    }
    if (checker->applySettings({setting}) == 0) return;
    warn(
        "Warning: SYMPHONY options file %s, line %zu: SYMPHONY has no %s parameter '%s', so the line is not "
        "applied\n",
        place.file.c_str(), place.line, setting.kind == SymphonySetting::Kind::Double ? "double" : "integer",
        shownValueText(setting.name).c_str());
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
        if (text.starts_with("int ")) {
            list.push_back(parseParameterLine(place, text, SymphonySetting::Kind::Integer));
            warnIfRefused(checker, place, list.back());
        } else if (text.starts_with("double ")) {
            list.push_back(parseParameterLine(place, text, SymphonySetting::Kind::Double));
            warnIfRefused(checker, place, list.back());
        } else {
            failAt(place, splitFields(text).front(), "Error in symphony options file: Invalid line:\n%s\n",
                   line.c_str());
        }
    }
}
