// Combinations of switches that run for a while and then stop where the model
// has no answer (the seasonal water-stress form with fewer than 8 irrigation
// months, map exports in a region of several catchments, rental deals with
// irrigation) are said at set-up: a warning on the screen and in the log that
// names the switch, the file and what will stop the run. Each case is an
// example scenario changed the way a user would change it, run by the
// program itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace fs = std::filesystem;
using testsupport::readFile;

namespace {
const fs::path kExamples = fs::path(TEVRA_TEST_DATA).parent_path().parent_path() / "examples";

struct WarningCase {
    const char* name;
    const char* scenario;
    std::map<int, int> basicData;          // position in the basic-data file -> new value
    std::vector<std::string> borrowed;     // "scenario/file" copied into input/dat
    std::vector<std::string> options;      // added to -N, -I, -O
    std::string warning;                   // @IN@ stands for the scenario's input/dat folder
};

// Copies the scenario, changes its basic data, runs it for one year and
// returns its standard error; the log is left in <copy>/out.
struct RunOfCase {
    int status = -1;
    std::string err;
    std::string log;
};

RunOfCase runCase(const WarningCase& c, const fs::path& root) {
    const fs::path copy = root / c.name;
    fs::create_directories(copy);
    fs::copy(kExamples / c.scenario / "input", copy / "input", fs::copy_options::recursive);
    const fs::path dat = copy / "input" / "dat";
    for (const std::string& file : c.borrowed) {
        const fs::path source = kExamples / file;
        fs::copy_file(source, dat / source.filename(), fs::copy_options::overwrite_existing);
    }
    const fs::path bdata = dat / "valleyBData.dat";
    std::istringstream in(readFile(bdata));
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    for (const auto& [position, value] : c.basicData) tokens.at(static_cast<std::size_t>(position)) = std::to_string(value);
    std::string text;
    for (const std::string& t : tokens) text += t + " ";
    testsupport::writeFile(bdata, text + "\n");

    std::string command = std::string("'") + TEVRA_BINARY + "' -Nvalley -J2 -Y1 '-I" + copy.string() + "' '-O" +
                          (copy / "out").string() + "'";
    for (const std::string& o : c.options) command += " " + o;
    const fs::path errFile = root / (std::string(c.name) + ".stderr");
    command += " </dev/null >/dev/null 2>'" + errFile.string() + "'";
    RunOfCase run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = fs::exists(errFile) ? readFile(errFile) : "";
    const fs::path log = copy / "out" / "valley.err";
    run.log = fs::exists(log) ? readFile(log) : "";
    return run;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
}  // namespace

TEST(LaterStopWarnings, EachIsSaidAtSetUpOnTheScreenAndInTheLog) {
    // Positions in the basic-data file: 0 the number of catchments, 15
    // LANDM_MDL, 19 SUBVR_MDL, 21 IRRIGATION.
    const std::vector<WarningCase> cases = {
        {"seasonal_stress_six_months", "irrigated", {{19, 1}}, {}, {},
         "Warning: SUBVR_MDL 1 in the basic-data file @IN@/valleyBData.dat reads the water ratios of irrigation "
         "months 2 to 7, but the calendar @IN@/valleyTimeHandler.dat has 6 irrigation months:\nthe first harvest "
         "of a crop-water activity of @IN@/valleyCropWat.dat will stop the run\n"},
        {"map_of_two_catchments", "valley", {{0, 2}}, {}, {"-A0", "-A5"},
         "Warning: map export -A0 -A5 with 2 catchments in the basic-data file @IN@/valleyBData.dat:\nmaps are "
         "made for a region of one catchment only, so the first map will stop the run (\"Function only "
         "implemented for single catchment\")\n"},
        {"rental_deals_with_irrigation", "irrigated", {{15, 3}}, {"rental_market/input/dat/valleyLandMarkets.dat"}, {},
         "Warning: LANDM_MDL 3 with IRRIGATION 1 in the basic-data file @IN@/valleyBData.dat and RENTAL_ACTIVITY "
         "on in @IN@/valleyLandMarkets.dat:\nrenting plots is not implemented with irrigation, so the first rental "
         "deal will stop the run (\"Function <receivePlotRentedIn> not yet implemented for irrigation\")\n"},
    };
    testsupport::TempDir temp("tevra_later_stops");
    for (const WarningCase& c : cases) {
        const RunOfCase run = runCase(c, temp.path());
        const std::string warning = replaceAll(c.warning, "@IN@", (temp.path() / c.name / "input" / "dat").string());
        EXPECT_NE(run.err.find(warning), std::string::npos) << c.name << "\n" << run.err;
        EXPECT_NE(run.log.find(warning), std::string::npos) << c.name << "\n" << run.log;
        // Said before the run goes on: the log's first entries are the set-up's.
        EXPECT_NE(run.log.find("Period:0\n\n" + warning), std::string::npos) << c.name << "\n" << run.log;
    }
    // Without the combination there is no warning: the examples as they are.
    for (const char* scenario : {"irrigated", "valley"}) {
        const WarningCase plain{scenario, scenario, {}, {}, {"-A0"}, ""};
        const RunOfCase run = runCase(plain, temp.path());
        EXPECT_EQ(run.status, 0) << scenario << "\n" << run.err;
        EXPECT_EQ(run.err.find("will stop the run"), std::string::npos) << scenario << "\n" << run.err;
    }
}
