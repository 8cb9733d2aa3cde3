#include "app/EarlierResults.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "app/RunLock.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "base/SpatialExports.h"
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
// folder (its lock or its agent look-up table is there): "valleyxp03.out" is
// this stub's exit panel and also the panel of a stub "valleyx".
bool anotherStubs(const std::string& name, const std::string& stub, const std::set<std::string>& present) {
    for (std::size_t length = 1; length < name.size(); ++length) {
        const std::string other = name.substr(0, length);
        if (other == stub) continue;
        if (present.count(fileName(runLockPath("", other))) != 0 || present.count(other + "AgentLookupTable.out") != 0)
            return true;
    }
    return false;
}
}  // namespace

int removeEarlierResults(const SettingsHandler& settings) {
    if (!holdsRunLock() || settings.getTestFlag(TestFlag::SuppressOutputs)) return 0;
    const fs::path folder = fs::path(settings.getOUTDIR()) / "out";
    std::error_code ec;
    std::set<std::string> present;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && !it->is_symlink(typeError))
            present.insert(it->path().filename().string());
    }
    // The patterns are built only for a folder that holds a name of the stub
    // besides the run's lock (under -T50 each name built is shown).
    const std::string& stub = settings.getSimulationName();
    const std::string lock = fileName(runLockPath(settings.getOUTDIR(), stub));
    if (std::none_of(present.begin(), present.end(),
                     [&](const std::string& name) { return name != lock && name.compare(0, stub.size(), stub) == 0; }))
        return 0;
    const std::vector<std::regex> patterns = resultNamePatterns(settings);
    int removed = 0;
    std::string failed;
    for (const std::string& name : present) {
        bool ours = false;
        for (const std::regex& pattern : patterns) ours = ours || std::regex_match(name, pattern);
        if (!ours || anotherStubs(name, stub, present)) continue;
        std::error_code removeError;
        if (fs::remove(folder / name, removeError))
            ++removed;
        else if (removeError && failed.empty())
            failed = (folder / name).string() + ": " + removeError.message();
    }
    if (removed > 0)
        warn(
            "Info: Removed %d tables and maps that an earlier run of scenario %s left in %s, before this run writes "
            "its own\n",
            removed, settings.getSimulationName().c_str(), folder.string().c_str());
    if (!failed.empty())
        warn("Warning: A table of an earlier run of scenario %s could not be removed: %s\n",
             settings.getSimulationName().c_str(), failed.c_str());
    return removed;
}
