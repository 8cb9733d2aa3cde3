#include "app/EarlierResults.h"

#include <time.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "app/RunLock.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "base/SpatialExports.h"
#include "base/WrittenRecord.h"
#include "control/ausgabe.h"

namespace fs = std::filesystem;

namespace {
// The numbers as the builders write them: "%02d" (period tables), "%d" (a
// producer organisation's period and index) and the maps' two-digit form
// (periods and months from 1; below 10 with a leading 0).
const char* const kTwoDigits = "(0[0-9]|[1-9][0-9]+|-[1-9][0-9]*)";
const char* const kPlain = "(0|-?[1-9][0-9]*)";
const char* const kPadded = "(0[0-9]|[1-9][0-9]+|0-[1-9][0-9]*)";

std::string escaped(const std::string& text) {
    static const std::string special = "\\^$.|?*+()[]{}";
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The pattern of a name built with the marker for each number ("%d").
std::string withNumbers(const std::string& name, const std::string& marker) {
    std::string pattern = escaped(name);
    for (std::size_t at; (at = pattern.find(marker)) != std::string::npos;) pattern.replace(at, marker.size(), kPlain);
    return pattern;
}

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

// The names of this stub's period tables, producer-organisation results and
// maps, each built by the writer's own name builder.
std::vector<std::regex> resultNamePatterns(const SettingsHandler& settings) {
    std::vector<std::regex> patterns;
    const ausgabe writer(settings);
    for (const char* kind : kPeriodTableKinds)
        patterns.emplace_back(escaped(fileName(writer.periodFileStem(kind))) + kTwoDigits + "\\.out");
    const std::string marker = "\x01";
    patterns.emplace_back(withNumbers(fileName(businessResultsFileName(settings, marker, marker)), marker));
    for (const std::string& name : {ipgDeficitFileName(settings, marker, marker, marker),
                                    rentalMarketFileName(settings, "RentalMarketTransactions", marker, marker, marker),
                                    rentalMarketFileName(settings, "RentalMarketBids", marker, marker, marker),
                                    householdEventsFileName(settings, marker, marker)})
        patterns.emplace_back(withNumbers(fileName(name), marker));
    // The monthly files of a catchment, "<stem><c>_<pp>_<mm>.out": the builder
    // with no numbers gives "<stem>__.out".
    const std::string noNumbers = "__.out";
    for (int content : {1107, 1110, 1127}) {
        const std::string name = fileName(settings.getFullTevraFilename(14, content, -1, -1, -1, -1, -1, -1));
        if (!endsWith(name, noNumbers)) continue;
        patterns.emplace_back(escaped(name.substr(0, name.size() - noNumbers.size())) + kPlain + "_" + kPadded + "_" +
                              kPadded + "\\.out");
    }
    // A map of period p is "<stem>_<pp>.asc", a monthly one "<stem>_<pp>_<mm>.asc":
    // the builder with no period gives "<stem>_.asc".
    std::vector<int> contents{100};
    for (const SpatialExportEntry& entry : kSpatialExportTable)
        contents.push_back(spatialExportNumber(entry.exportNumber));
    const std::string noPeriod = "_.asc";
    for (int content : contents) {
        const std::string name = fileName(settings.getFullTevraFilename(2, content, 0, -1, -1, -1, -1, -1));
        if (!endsWith(name, noPeriod)) continue;
        patterns.emplace_back(escaped(name.substr(0, name.size() - noPeriod.size())) + "_" + kPadded + "(_" + kPadded +
                              ")?\\.asc");
    }
    return patterns;
}

// True when the name begins with the name of another stub that has used the
// folder (its lock or its agent look-up table is there): "valleyxp03.out"
// is this stub's exit panel and also the panel of a stub "valleyx".
bool anotherStubs(const std::string& name, const std::string& stub, const std::set<std::string>& present) {
    for (std::size_t length = 1; length < name.size(); ++length) {
        const std::string other = name.substr(0, length);
        if (other == stub) continue;
        if (present.count(fileName(runLockPath("", other))) != 0 || present.count(other + "AgentLookupTable.out") != 0)
            return true;
    }
    return false;
}

std::string now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    char text[64] = "";
    if (::localtime_r(&t, &local) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0)
        return "(unknown date)";
    return text;
}

// "a.out", "a.out and b.out", "a.out, b.out and 3 more".
std::string someNames(const std::vector<std::string>& names) {
    if (names.size() == 1) return names[0];
    if (names.size() == 2) return names[0] + " and " + names[1];
    return names[0] + ", " + names[1] + " and " + std::to_string(names.size() - 2) + " more";
}
}  // namespace

int removeEarlierResults(const SettingsHandler& settings) {
    if (!holdsRunLock() || settings.getTestFlag(TestFlag::SuppressOutputs)) return 0;
    const fs::path folder = fs::path(settings.getOUTDIR()) / "out";
    const std::string& stub = settings.getSimulationName();
    std::error_code ec;
    std::set<std::string> present;   // regular files, not links
    std::vector<std::string> names;  // every name but folders
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        if (it->is_symlink(typeError)) {
            names.push_back(name);
        } else if (it->is_regular_file(typeError)) {
            present.insert(name);
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    // The patterns are built only for a folder that holds a name of the stub
    // besides the run's lock (under -T50 each name built is shown).
    const std::string lock = fileName(runLockPath(settings.getOUTDIR(), stub));
    std::vector<std::string> candidates;
    if (std::any_of(names.begin(), names.end(),
                    [&](const std::string& name) { return name != lock && name.compare(0, stub.size(), stub) == 0; })) {
        const std::vector<std::regex> patterns = resultNamePatterns(settings);
        for (const std::string& name : names)
            if (std::any_of(patterns.begin(), patterns.end(),
                            [&](const std::regex& pattern) { return std::regex_match(name, pattern); }))
                candidates.push_back(name);
    }
    int removed = 0;
    std::set<std::string> dates;  // of the runs whose files were removed
    std::vector<std::string> unmarked;
    std::string failed;
    for (const std::string& name : candidates) {
        if (anotherStubs(name, stub, present)) continue;
        const std::optional<WrittenMark> mark = readWrittenMark((folder / name).string());
        if (!mark || mark->stub != stub) {
            unmarked.push_back(name);
            continue;
        }
        std::error_code removeError;
        if (fs::remove(folder / name, removeError)) {
            ++removed;
            dates.insert(mark->date);
        } else if (removeError && failed.empty()) {
            failed = (folder / name).string() + ": " + removeError.message();
        }
    }
    startMarkingWrittenFiles(folder.string(), stub, now());
    if (removed > 0) {
        const std::string runs =
            dates.size() == 1 ? "the run of scenario " + stub + " of " + *dates.begin()
                              : "the runs of scenario " + stub + " of " + *dates.begin() + " to " + *dates.rbegin();
        warn("Info: Removed %d tables and maps written by %s in %s, before this run writes its own\n", removed,
             runs.c_str(), folder.string().c_str());
    }
    if (!unmarked.empty())
        warn(
            "Info: Kept %zu file%s in %s named like tables and maps of scenario %s that carry no mark of a run of "
            "%s (not written by one, or by a version of the program that marked none: %s); what this run does not "
            "write stays beside its own\n",
            unmarked.size(), unmarked.size() == 1 ? "" : "s", folder.string().c_str(), stub.c_str(), stub.c_str(),
            someNames(unmarked).c_str());
    if (!failed.empty())
        warn("Warning: A table of an earlier run of scenario %s could not be removed: %s\n", stub.c_str(),
             failed.c_str());
    return removed;
}
