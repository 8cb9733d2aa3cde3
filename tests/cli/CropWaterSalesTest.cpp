// What the households of the irrigated region sell, on the copies of the
// irrigated and spin_up inputs that their scenario cases hold, run with each
// engine: the one product (column 0 of the farm MILP) takes 30 per ha of
// rain-fed wheat (column 2) and 200 per ha of rain-fed vegetables (column 4),
// both at the yields the plan had, and the crop-water activities (columns 1
// and 3) sell their harvest. So after the harvest column 0 holds 30 x column
// 2 + 200 x column 4 plus the actual production of the household's
// crop-water rows of the period, for every household and regular period.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct SalesRun {
    const char* caseName;  // tests/data/cli/<caseName> holds the inputs
    const char* engine;
};

std::ostream& operator<<(std::ostream& out, const SalesRun& r) { return out << r.caseName << " " << r.engine; }

std::vector<std::string> fieldsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
    return fields;
}

// The planned rain-fed output per ha of columns 2 and 4 in the MILP file of
// the two examples (its sales row).
constexpr double wheatPerHa = 30.0;
constexpr double vegetablesPerHa = 200.0;
// The values of a u table are printed with 4 decimals: the areas' rounding
// reaches the sum by up to (30 + 200 + 1) x 0.00005.
constexpr double printTolerance = 0.02;

class CropWaterSalesTest : public ::testing::TestWithParam<SalesRun> {};

TEST_P(CropWaterSalesTest, EveryHouseholdSellsItsRainFedOutputBesideItsCropWaterHarvest) {
    const SalesRun& run = GetParam();
    testsupport::TempDir temp("crop_water_sales");
    const std::vector<std::string> args = {"-Nvalley", "-I" + testsupport::dataPath(std::string("cli/") + run.caseName),
                                           "-O" + temp.path().string(), "-T6", run.engine};
    const testsupport::ProgramRun r = testsupport::runProgram(args, temp.path(), temp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path out = temp.path() / "out";

    // (period, AgentID) -> the actual production of its crop-water rows.
    std::map<std::pair<int, int>, double> harvest;
    std::istringstream yields(testsupport::readFile(out / "valleyCropWaterYields.out"));
    for (std::string line; std::getline(yields, line);) {
        const std::vector<std::string> f = fieldsOf(line);
        ASSERT_EQ(f.size(), 25u) << line;
        // The period, AgentID, price column and actualTotalProduction.
        ASSERT_EQ(f[9], "0.000000") << "a crop-water row selling elsewhere than column 0: " << line;
        harvest[{std::stoi(f[0]), std::stoi(f[2])}] += std::stod(f[20]);
    }
    int households = 0;
    int withRainFed = 0;
    for (int period = 1; period <= 5; ++period) {
        char name[32];
        std::snprintf(name, sizeof name, "valleyu%02d.out", period);
        std::istringstream u(testsupport::readFile(out / name));
        for (std::string line; std::getline(u, line);) {
            const std::vector<std::string> f = fieldsOf(line);
            if (f.empty() || f[0] != "02") continue;
            // AgentID, then MILP column c at field 14 + c.
            const int agent = std::stoi(f[1]);
            const double rainFed = wheatPerHa * std::stod(f[16]) + vegetablesPerHa * std::stod(f[18]);
            const auto grown = harvest.find({period, agent});
            const double cropWater = grown != harvest.end() ? grown->second : 0.0;
            EXPECT_NEAR(std::stod(f[14]), rainFed + cropWater, printTolerance)
                << run << ": AgentID " << agent << " in period " << period;
            ++households;
            if (rainFed > 1.0 && cropWater > 1.0) ++withRainFed;
        }
    }
    EXPECT_EQ(households, 4 * 5) << run;
    // Households with both kinds in one period: the case the rule is about.
    EXPECT_GT(withRainFed, 0) << run;
}

INSTANTIATE_TEST_SUITE_P(CopiesOfTheExamples, CropWaterSalesTest,
                         ::testing::Values(SalesRun{"scenario_irrigated_own_inputs", "-J1"},
                                           SalesRun{"scenario_irrigated_own_inputs", "-J2"},
                                           SalesRun{"scenario_spin_up_own_inputs", "-J1"},
                                           SalesRun{"scenario_spin_up_own_inputs", "-J2"}),
                         [](const ::testing::TestParamInfo<SalesRun>& info) {
                             std::string name = std::string(info.param.caseName) + "_" + (info.param.engine + 1);
                             return name;
                         });

}  // namespace
