// The river-flow series on its own: records placed by their own river id and
// year, the southern-hemisphere shift of months 6 to 11, the hemisphere flag,
// replaced records, copies and the messages for years outside the series.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "base/ErrorChannel.h"
#include "utilities/TimeHandler.h"
#include "water/DynamicRiverFlows.h"

using testsupport::capturedStdout;
using testsupport::fatalMessageOf;

namespace {

class RiverFlowSeriesTest : public testsupport::TempDirTest {
protected:
    RiverFlowSeriesTest() : TempDirTest("tevra_riverflows", true) {}
    void SetUp() override {
        s().setOUTDIR(dir.string());
        s().setSimulationName("Stub");
    }

    // Loads a series from text; flows of a record are base + month.
    DynamicRiverFlows& load(const std::string& text) {
        testsupport::writeFile(dir / "series.dat", text);
        series.loadRiverFlows((dir / "series.dat").string());
        return series;
    }

    static std::string record(int river, int year, int base) {
        std::string line = std::to_string(river) + " " + std::to_string(year);
        for (int m = 0; m < 12; ++m) line += " " + std::to_string(base + m);
        return line + "\n";
    }

    DynamicRiverFlows series{settings()};
};

}  // namespace

TEST_F(RiverFlowSeriesTest, RecordsGoWhereTheirRiverAndYearSay) {
    // Blocks per river, but the records' own ids decide the place; river 9
    // first appears in the second block and takes the second index.
    load("2000 3 2 1\n" + record(7, 2000, 100) + record(7, 2001, 200) + record(7, 2002, 300) + record(9, 2002, 3000) +
         record(9, 2000, 1000) + record(9, 2001, 2000));
    EXPECT_EQ(series.getRiverIds().getValue(0, 0), 7.0);
    EXPECT_EQ(series.getRiverIds().getValue(0, 1), 9.0);
    EXPECT_EQ(series.getFlowForRiverAndYearAndMonth(7, 2001, 4, true), 204.0);
    EXPECT_EQ(series.getFlowForRiverAndYearAndMonth(9, 2002, 11, true), 3011.0);
    MatrixDouble grid;
    MatrixDouble ids;
    series.getRiver_fullYear(2000, grid, ids);
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.cols(), 12);
    EXPECT_EQ(grid.getValue(1, 0), 1000.0);

    // A second record for the same river and year replaces the first.
    MatrixDouble flows(1, 12);
    flows.fill(5.0);
    series.setRiver_fullYear(7, 2001, flows);
    EXPECT_EQ(series.getFlowForRiverAndYearAndMonth(7, 2001, 4, true), 5.0);

    // A river id beyond the series' rivers has no free index.
    testing::internal::CaptureStdout();
    EXPECT_THROW(series.setRiver_fullYear(11, 2000, flows), FatalError);
    testing::internal::GetCapturedStdout();
}

TEST_F(RiverFlowSeriesTest, SouthernSeriesKeepsItsLateMonthsInTheYearBefore) {
    load("2000 2 1 0\n" + record(4, 2000, 100) + record(4, 2001, 200));
    EXPECT_FALSE(series.isNorthernHemisphere());
    // Month index 8 of 2001 comes from the grid of 2000, month index 3 from 2001.
    EXPECT_EQ(series.getFlowForRiverAndYearAndMonth(4, 2001, 8, false), 108.0);
    EXPECT_EQ(series.getFlowForRiverAndYearAndMonth(4, 2001, 3, false), 203.0);
    // One month is set with the same shift; full years are not shifted.
    series.setRiver_oneMonth(4, 2001, 7, 55);
    EXPECT_EQ(series.getFlowForRiverAndYearAndMonth(4, 2001, 7, false), 55.0);
    MatrixDouble grid;
    MatrixDouble ids;
    series.getRiver_fullYear(2000, grid, ids);
    EXPECT_EQ(grid.getValue(0, 7), 55.0);

    // Months 6 to 11 of the first year have no year before them: the series
    // is one year short, and the stop names its file, its years and the year
    // looked for.
    const std::string file = (dir / "series.dat").string();
    const std::string missing = fatalMessageOf([&] { series.getFlowForRiverAndYearAndMonth(4, 2000, 6, false); });
    EXPECT_EQ(missing,
              "Error in <DynamicRiverFlows::getFlowForRiverAndYearAndMonth>\nCannot find year or "
              "river-ID\nPassed: river/year: 4\nFound: river/year: -1\n" +
                  file +
                  ": the river-flow series holds the years 2000 to 2001 (2 from its earliest year); the run asks "
                  "for the year 1999\n");
    EXPECT_EQ(fatalMessageOf([&] { series.getFlowForRiverAndYearAndMonth(9, 2001, 0, false); }),
              "Error in <DynamicRiverFlows::getFlowForRiverAndYearAndMonth>\nCannot find year or "
              "river-ID\nPassed: river/year: 9\nFound: river/year: 1\n" +
                  file + ": the river-flow series has no record of river 9, an inflow of the catchment\n");
    EXPECT_EQ(fatalMessageOf([&] { series.getFlowForRiverAndYearAndMonth(4, 2001, 0, true); }),
              "Error in <DynamicRiverFlows::getFlowForRiverAndYearAndMonth>\nInconsistent data with regards to "
              "hemisphere\nBase data is northern hemisphare (true ~ 1) 0\nRequest for northern hemisphare  (true ~ "
              "1) 1\n" +
                  file +
                  ": the series' hemisphere flag (the header's fourth value) says southern, the calendar "
                  "northern\n");
}

TEST_F(RiverFlowSeriesTest, AnyNonZeroFlagIsNorthern) {
    load("2010 1 1 5\n" + record(1, 2010, 0));
    EXPECT_TRUE(series.isNorthernHemisphere());
    EXPECT_EQ(series.getFlowForRiverAndYearAndMonth(1, 2010, 9, true), 9.0);
}

TEST_F(RiverFlowSeriesTest, RecordsOfYearsOutsideTheSeriesAreReportedAndLeftOut) {
    load("2000 2 1 0\n" + record(4, 2000, 100) + record(4, 2001, 200));
    MatrixDouble flows(1, 12);
    flows.fill(1.0);
    const std::string full = capturedStdout([&] { series.setRiver_fullYear(4, 1990, flows); });
    EXPECT_EQ(full,
              " ERROR in function < setRiver_fullYear > : \n  ... Cannot find year: 1990 / 1991\n"
              "  ... years of the series (1 x 2): 2000 2001\n");
    // Month 9 of 2000 belongs to the (missing) year 1999 in a southern series.
    const std::string month = capturedStdout([&] { series.setRiver_oneMonth(4, 2000, 9, 3); });
    EXPECT_EQ(month.rfind(" ERROR in function <setRiver_oneMonth>: \n  ... Cannot find year: 1999 / 2000\n", 0), 0u)
        << month;
    EXPECT_EQ(series.getFlowForRiverAndYearAndMonth(4, 2000, 3, false), 103.0);
}

TEST_F(RiverFlowSeriesTest, CopyTakesTheListsButNotTheGridsAndClearingKeepsTheEarliestYear) {
    load("2000 2 2 1\n" + record(5, 2000, 1) + record(5, 2001, 2) + record(3, 2000, 3) + record(3, 2001, 4));
    DynamicRiverFlows copy(settings());
    copy.copyFrom(series);
    EXPECT_EQ(copy.getNumberOfYears(), 2);
    EXPECT_EQ(copy.getNumberOfRivers(), 2);
    EXPECT_EQ(copy.getEarliestYear(), 0);
    EXPECT_EQ(copy.getRiverIds().getValue(0, 1), 3.0);
    EXPECT_EQ(copy.getYearList().getValue(0, 1), 2001.0);

    series.clearSeries();
    EXPECT_EQ(series.getNumberOfYears(), 0);
    EXPECT_EQ(series.getNumberOfRivers(), 0);
    EXPECT_EQ(series.getEarliestYear(), 2000);
}

// A river without a record for a year the run looks up is warned of, once
// per river and year: the period's own year and the year of every irrigation
// month, so a season that runs past December needs the next year too.
TEST_F(RiverFlowSeriesTest, AYearThatTheRunLooksUpWithoutARecordIsWarnedOf) {
    struct Case {
        const char* name;
        const char* timeFile;      // start, stop, periods, irrigation start, stop, count, northern
        const char* series;        // header: first year, years, rivers, northern
        std::vector<int> records;  // years with a record of river 7
        std::vector<int> warned;   // years the warning names
    };
    const Case cases[] = {
        {"April to September, every year there",
         "2020 4 1\n2022 3 31\n2\n4\n9\n6\n1\n",
         "2020 3 1 1\n",
         {2020, 2021, 2022},
         {}},
        {"April to September, the second year missing",
         "2020 4 1\n2022 3 31\n2\n4\n9\n6\n1\n",
         "2020 3 1 1\n",
         {2020, 2020, 2022},
         {2021}},
        {"April to September does not need the year after the last period",
         "2020 4 1\n2022 3 31\n2\n4\n9\n6\n1\n",
         "2020 3 1 1\n",
         {2020, 2021, 2021},
         {}},
        {"October to March needs the year after the last period",
         "2020 10 1\n2022 9 30\n2\n10\n3\n6\n1\n",
         "2020 3 1 1\n",
         {2020, 2021, 2021},
         {2022}},
        {"a southern season of eight months needs the year before",
         "2021 4 1\n2022 3 31\n1\n4\n11\n8\n0\n",
         "2020 2 1 0\n",
         {2021, 2021},
         {2020}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(dir / "time.dat", c.timeFile);
        TimeHandler calendar;
        testing::internal::CaptureStdout();
        calendar.readTimeHandler((dir / "time.dat").string());
        testing::internal::GetCapturedStdout();
        std::string text = c.series;
        for (const int year : c.records) text += record(7, year, 0);
        DynamicRiverFlows flows{settings()};
        testsupport::writeFile(dir / "series.dat", text);
        testing::internal::CaptureStdout();
        flows.loadRiverFlows((dir / "series.dat").string());
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStderr();
        flows.warnOfYearsWithoutRecord((dir / "series.dat").string(), calendar);
        const std::string err = testing::internal::GetCapturedStderr();
        std::size_t count = 0;
        for (std::size_t at = err.find("has no record"); at != std::string::npos;
             at = err.find("has no record", at + 1))
            ++count;
        EXPECT_EQ(count, c.warned.size()) << err;
        for (const int year : c.warned)
            EXPECT_NE(err.find("no record for inflow 7 in " + std::to_string(year)), std::string::npos) << err;
    }
}

// A flow is a water quantity: within -U to U (U the largest number of a
// MILP, option -U) it is taken as read, a negative one included (the
// catchment counts it as 0); beyond it the series is refused, naming the
// file, the line of the value, the record and the flow's place in it.
TEST_F(RiverFlowSeriesTest, FlowsBeyondTheBoundOfWaterQuantitiesAreRefusedNamingTheirLine) {
    s().setLpUpperBound(1000.0);
    const struct {
        const char* flow;
        double taken;  // NAN: refused
        const char* shown;
    } cases[] = {
        {"1000", 1000.0, ""},
        {"-1000", -1000.0, ""},
        {"-0.5", -0.5, ""},
        {"1000.0000000001", NAN, "1000.0000000001"},
        {"-1000.0000000001", NAN, "-1000.0000000001"},
        {"1.7976931348623157e308", NAN, "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        // The flow is the fourth of 2001's record, a record spread over two
        // lines: it stands on the file's fourth line.
        const std::string text =
            "2000 2 1 1\n" + record(7, 2000, 10) + "7 2001 1 2 3\n" + c.flow + " 5 6 7 8 9 10 11 12\n";
        if (!std::isnan(c.taken)) {
            load(text);
            EXPECT_EQ(series.getFlowForRiverAndYearAndMonth(7, 2001, 3, true), c.taken) << c.flow;
            continue;
        }
        const std::string message = fatalMessageOf([&] { load(text); });
        EXPECT_EQ(message, "Error in " + (dir / "series.dat").string() +
                               ", line 4: yearly river flows (inflow 7, year 2001, flow 4 of 12) is " + c.shown +
                               ", beyond what the water model's arithmetic holds; refused outside -1000 to 1000 (the "
                               "largest number of a MILP, option -U)\n")
            << c.flow;
    }
}
