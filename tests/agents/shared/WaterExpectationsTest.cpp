// The monthly water values that the farm household and the other-farms agent
// keep within the LP range: a value outside 0 to the bound is set to 0 with
// its log entry, and the first such value of each kind in a run is also
// warned of, naming the agent, its sector and the irrigation month.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "agents/shared/WaterExpectations.h"
#include "base/SettingsHandler.h"

namespace {

class WaterExpectationsTest : public testsupport::TempDirTest {
protected:
    WaterExpectationsTest() : TempDirTest("water-range") {
        s().setOUTDIR(dir.string());
        s().setSimulationName("t");
        s().setLpUpperBound(100.0);
    }
    std::string logText() const {
        const auto path = dir / "t.err";
        return std::filesystem::exists(path) ? testsupport::readFile(path) : std::string();
    }
    static std::size_t count(const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    const WaterHolder household{"household", 2, 5, 0, 1};
    const WaterHolder otherFarms{"other-farms agent", 7, 7, 1, 0};
};

TEST_F(WaterExpectationsTest, ValuesWithinTheRangeAreKeptWithoutAWord) {
    for (const double v : {0.0, 0.5, 100.0}) {
        double value = v;
        clampMonthlyWaterToLpRange(s(), value, household, MonthlyWater::NetInflow, 0, "Debug %d %d %f %f\n");
        EXPECT_EQ(value, v);
    }
    EXPECT_EQ(logText(), "");
}

TEST_F(WaterExpectationsTest, TheFirstValueOfEachKindSetToZeroIsWarnedOfOncePerRun) {
    // Two agents and several months beyond the range, in two kinds.
    const struct {
        const WaterHolder* holder;
        MonthlyWater what;
        int month;
        double value;
    } cases[] = {
        {&household, MonthlyWater::NetInflow, 3, 250.5},      {&household, MonthlyWater::NetInflow, 4, 300.0},
        {&otherFarms, MonthlyWater::NetInflow, 0, -1.0},      {&otherFarms, MonthlyWater::ReturnFlowSupply, 2, -4.0},
        {&household, MonthlyWater::ReturnFlowSupply, 5, 1e9},
    };
    for (const auto& c : cases) {
        double value = c.value;
        clampMonthlyWaterToLpRange(s(), value, *c.holder, c.what, c.month, "Debug agent[%d] N_i[%d] of %f range[%f]\n");
        EXPECT_EQ(value, 0.0);
    }
    const std::string log = logText();
    // Every value keeps its own log entry.
    EXPECT_EQ(count(log, "Debug agent["), 5u) << log;
    EXPECT_NE(log.find("Debug agent[5] N_i[4] of 300.000000 range[100.000000]\n"), std::string::npos) << log;
    // One warning per kind, naming the first value of it.
    EXPECT_EQ(count(log, "Warning: the net inflow of "), 1u) << log;
    EXPECT_EQ(count(log, "Warning: the return-flow supply of "), 1u) << log;
    EXPECT_NE(log.find("Warning: the net inflow of household 2 (farmstead 5) in sector 1 of catchment 0, irrigation "
                       "month 3, is 250.5, outside 0 to 100 (the largest number of a MILP, option -U): the run set it "
                       "to 0. This warning is given once per run for the net inflow; the log's entries \"exceeded "
                       "range\" list every value set to 0\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Warning: the return-flow supply of other-farms agent 7 in sector 0 of catchment 1, irrigation "
                       "month 2, is -4, outside 0 to 100"),
              std::string::npos)
        << log;
    // The warning stands beside the entry of its value, after it.
    EXPECT_LT(log.find("Debug agent[5] N_i[3]"), log.find("Warning: the net inflow of "));
    EXPECT_LT(log.find("Warning: the net inflow of "), log.find("Debug agent[5] N_i[4]"));
}

TEST_F(WaterExpectationsTest, TheExpectationsAreKindsOfTheirOwn) {
    double expectedNet = 200.0, net = 200.0, expectedExternal = -1.0, external = 150.0;
    boundWaterSupplyExpectation(s(), household, 1, expectedNet, net, expectedExternal, external);
    EXPECT_EQ(expectedNet + net + expectedExternal + external, 0.0);
    const std::string log = logText();
    for (const char* kind : {"expected net inflow", "net inflow", "expected return-flow supply", "return-flow supply"})
        EXPECT_EQ(count(log, std::string("Warning: the ") + kind +
                                 " of household 2 (farmstead 5) in sector 1 of "
                                 "catchment 0, irrigation month 1,"),
                  1u)
            << kind << "\n"
            << log;
}

// Each run warns anew: the record of warnings given belongs to the run.
TEST_F(WaterExpectationsTest, ANewRunWarnsAgain) {
    double value = 500.0;
    clampMonthlyWaterToLpRange(s(), value, household, MonthlyWater::NetInflow, 0, "Debug %d %d %f %f\n");
    EXPECT_EQ(count(logText(), "Warning: the net inflow of "), 1u);
}

}  // namespace
