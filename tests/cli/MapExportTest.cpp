// Every map export that -A? lists, requested alone for one year of an example
// without a crop model (dry), with the soil model (soil_nutrients) and with the
// crop-water model and irrigation (irrigated): the run ends normally without
// an error line, a possible export writes its grid (a monthly one for every
// irrigation month), and an impossible one logs its information line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(TEVRA_TEST_DATA).parent_path().parent_path() / "examples";

struct RunResult {
    int status = -1;
    std::string output;  // standard output and error
};

RunResult runTevra(const std::string& arguments) {
    RunResult run;
    const std::string command = std::string("'") + TEVRA_BINARY + "' " + arguments + " </dev/null 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

struct ExportEntry {
    int id;
    std::string name;
    bool monthly;
};

// The exports as -A? lists them: "   -A<id> -> <name> ... [monthly ]...".
std::vector<ExportEntry> listedExports() {
    const RunResult run = runTevra("-Nx -A?");
    std::vector<ExportEntry> entries;
    const std::regex line(R"(   -A(\d+) -> (\S+) \.\.\. (monthly)?)");
    std::istringstream in(run.output);
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        if (std::regex_search(text, m, line)) entries.push_back({std::stoi(m[1]), m[2], m[3].matched});
    }
    return entries;
}

// Lines of the run that begin with "Error", other than the specified
// out-of-range lines of the first expected return-flow supply.
std::vector<std::string> errorLines(const std::string& output) {
    std::vector<std::string> found;
    std::istringstream in(output);
    std::string line;
    bool inSupplyMessage = false;
    while (std::getline(in, line)) {
        if (line.rfind("Error agent[", 0) == 0 &&
            line.find("<makeWaterSupplyExpectationInMonth>") != std::string::npos) {
            inSupplyMessage = true;
            continue;
        }
        if (inSupplyMessage && line.find("exceeded range") != std::string::npos) continue;
        inSupplyMessage = false;
        if (line.rfind("Error", 0) == 0 || line.find("Cannot open") != std::string::npos) found.push_back(line);
    }
    return found;
}

struct ExampleCase {
    const char* example;
    // Exports possible in the example (besides 0 to 9, 103 and 104).
    std::vector<int> possible;
};

class MapExportTest : public ::testing::TestWithParam<ExampleCase> {};

}  // namespace

TEST_P(MapExportTest, EveryListedExportRunsAndWritesItsGridOrSaysItIsNotPossible) {
    const ExampleCase& c = GetParam();
    const std::vector<ExportEntry> exports = listedExports();
    ASSERT_GE(exports.size(), 30u);
    testsupport::TempDir temp("tevra_mapexport");
    for (const ExportEntry& e : exports) {
        SCOPED_TRACE("-A" + std::to_string(e.id) + " " + e.name);
        const fs::path out = temp.path() / std::to_string(e.id);
        fs::create_directories(out);
        const RunResult run = runTevra("-Nvalley -I'" + (kExamples / c.example).string() + "' -O'" + out.string() +
                                       "' -Y1 -A" + std::to_string(e.id));
        EXPECT_EQ(run.status, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
        EXPECT_EQ(errorLines(run.output), std::vector<std::string>{});
        const bool possible =
            (e.id <= 9 || e.id >= 103) || std::find(c.possible.begin(), c.possible.end(), e.id) != c.possible.end();
        const fs::path grid = out / "out" / ("valleyCatchMap00" + e.name + (e.monthly ? "_01_00.asc" : "_01.asc"));
        if (possible) {
            EXPECT_TRUE(fs::exists(grid)) << grid;
        } else {
            EXPECT_FALSE(fs::exists(grid)) << grid;
            const std::string log = testsupport::readFile(out / "valley.err");
            EXPECT_NE(log.find("Info: You requested spatial export of " + e.name + " (-A" + std::to_string(e.id) +
                               "),\nbut this is not possible given your current choice of submodels\n"),
                      std::string::npos)
                << log;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, MapExportTest,
    ::testing::Values(ExampleCase{"dry", {}}, ExampleCase{"soil_nutrients", {22}},
                      ExampleCase{"irrigated", {22, 23, 24, 26, 27, 28, 29, 30, 31, 32, 33, 34, 46, 47}}),
    [](const ::testing::TestParamInfo<ExampleCase>& info) { return std::string(info.param.example); });

namespace {
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}
}  // namespace

// With export 47 the monthly water step rebuilds the month's irrigation map
// after the agents irrigated; under -T12 it reports the map and saves it.
TEST(MapExportIrrigationMonth, RebuiltEveryIrrigationMonthAndReportedUnderTraceFlag) {
    testsupport::TempDir temp("tevra_irrigmap");
    const std::string input = (kExamples / "irrigated").string();
    const auto run = [&](const std::string& name, const std::string& options) {
        const fs::path out = temp.path() / name;
        fs::create_directories(out);
        RunResult r = runTevra("-Nvalley -I'" + input + "' -O'" + out.string() + "' -Y1 " + options);
        EXPECT_EQ(r.status, 0) << options;
        return std::make_pair(out, r.output);
    };
    const auto [out, traced] = run("traced", "-A47 -T12");
    // Six irrigation months (April to September) in the example's calendar.
    EXPECT_EQ(countOf(traced, "Agent irrigation allocated spatially\n"), 6u);
    for (int m = 0; m < 6; ++m) {
        SCOPED_TRACE(m);
        const fs::path map = out / "out" / ("valleyCatchMap00IrrigHightMm_01_0" + std::to_string(m) + ".asc");
        EXPECT_NE(
            traced.find("   Irrigation in month: " + std::to_string(m) + "\n   Filename: \n   " + map.string() + "\n"),
            std::string::npos);
        EXPECT_TRUE(fs::exists(map));
    }
    // Not without the export, and not reported without the trace flag.
    EXPECT_EQ(countOf(run("trace_only", "-T12").second, "Agent irrigation allocated spatially"), 0u);
    EXPECT_EQ(countOf(run("export_only", "-A47").second, "Agent irrigation allocated spatially"), 0u);
}

namespace {
// The data rows of an ESRI ASCII grid, top line first.
std::vector<std::vector<double>> gridCells(const fs::path& file) {
    std::istringstream in(testsupport::readFile(file));
    std::vector<std::vector<double>> rows;
    std::string line;
    for (int header = 0; header < 6 && std::getline(in, line); ++header) {
    }
    while (std::getline(in, line)) {
        std::istringstream values(line);
        std::vector<double> row;
        for (double v; values >> v;) row.push_back(v);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

struct MapCase {
    const char* what;
    const char* example;
    const char* options;
    const char* map;  // under out/
    std::vector<std::vector<double>> cells;
};
}  // namespace

// The maps cell by cell, worked out from the example's grids under
// input/gis and its plans. irrigated: the property map gives AgentID 2
// (farmstead 1) the cells (0,0), (0,1), (1,1), AgentID 5 (farmstead 2) (0,2),
// (0,3), (1,3), AgentID 1 (farmstead 3) (1,0), (2,0), (2,1) and AgentID 4
// (farmstead 4) (1,2), (2,2), (2,3) (line, column from the top left); the
// soil map has soil type 0 at (0,0), (0,1), (1,0), (1,3), (2,0), (2,1). The
// land-use map shows the crop-water activity of each plot (0 furrow wheat on
// soil 0, 1 drip vegetables on soil 1, 2 rain-fed wheat on soil 1, 3 rain-fed
// vegetables on soil 0) and -1 on idle plots: whole hectares first, the
// remainders largest first while plots of their soil type are free. Period
// 1: AgentID 1 1.0234 ha furrow (two plots, one idle), AgentID 2 0.3568 ha
// furrow and 1 ha drip (one soil-0 plot idle), AgentID 4 3 ha rain-fed wheat,
// AgentID 5 1.0270 ha drip and 0.9730 ha rain-fed wheat (its soil-0 plot
// idle). Period 2: AgentID 1 3 ha rain-fed vegetables; AgentID 2 1 ha each of
// furrow, rain-fed wheat and rain-fed vegetables; AgentID 4 1.3190 ha drip
// (one plot) and 1.6810 ha rain-fed wheat (two); AgentID 5 1.9730 ha rain-fed
// wheat (two plots), 0.0270 ha drip (none left) and 1 ha rain-fed vegetables.
// The sector map holds the sector's place in the region file (0 for GIS ID 1
// of CatchMap00Sector.txt, 1 for GIS ID 2). other_farms: the two cells the
// property map gives to nobody, (1,1) and (2,1), farmed by the other-farms
// agent, hold no data in every map.
TEST(MapCells, EveryCellShowsWhatTheInputsAndThePlansGiveIt) {
    const MapCase cases[] = {
        {"irrigated land use, period 1",
         "irrigated",
         "-Y2 -A22",
         "valleyCatchMap00cropAct_01.asc",
         {{0, -1, 1, 2}, {-1, 1, 2, -1}, {0, 0, 2, 2}}},
        {"irrigated land use, period 2",
         "irrigated",
         "-Y2 -A22",
         "valleyCatchMap00cropAct_02.asc",
         {{3, 0, 2, 2}, {3, 2, 2, 3}, {3, 3, 1, 2}}},
        {"irrigated sectors",
         "irrigated",
         "-Y1 -A9",
         "valleyCatchMap00Sector_01.asc",
         {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}}},
        {"irrigated soil",
         "irrigated",
         "-Y1 -A2",
         "valleyCatchMap00Soil_01.asc",
         {{0, 0, 1, 1}, {0, 1, 1, 0}, {0, 0, 1, 1}}},
        {"other_farms soil",
         "other_farms",
         "-Y1 -A2",
         "valleyCatchMap00Soil_01.asc",
         {{0, 0, 1, 1}, {0, -1, 1, 0}, {0, -1, 1, 1}}},
        {"other_farms sectors",
         "other_farms",
         "-Y1 -A9",
         "valleyCatchMap00Sector_01.asc",
         {{0, 0, 1, 1}, {0, -1, 1, 1}, {0, -1, 1, 1}}},
    };
    testsupport::TempDir temp("tevra_mapcells");
    int n = 0;
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* engine : {"-J1", "-J2"}) {
            const fs::path out = temp.path() / std::to_string(n++);
            fs::create_directories(out);
            const RunResult run = runTevra("-Nvalley -I'" + (kExamples / c.example).string() + "' -O'" + out.string() +
                                           "' " + c.options + " " + engine);
            ASSERT_EQ(run.status, 0) << engine << "\n" << run.output;
            EXPECT_EQ(gridCells(out / "out" / c.map), c.cells) << engine;
        }
    }
}
