// The catchment: sector registration, the catchment matrices, inflow tables
// (static, river-flow series by year and by month), monthly inflows and the
// yearly irrigation accounting.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WaterTestSupport.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

using testsupport::capturedStdout;
using testsupport::fatalMessageOf;

namespace {

// Rows of (id, twelve monthly quantities): quantity of month m = base + m.
MatrixDouble inflowTable(const std::vector<std::pair<double, double>>& idAndBase) {
    // Column 0 holds the id, so the quantity of month m sits in column m + 1. The pair {7, 10}
    // becomes the row 7, 10, 11, ..., 21; with base 20 the last column holds 31.
    MatrixDouble m(static_cast<int>(idAndBase.size()), 13);
    for (int i = 0; i < m.rows(); ++i) {
        m.setValue(i, 0, idAndBase[static_cast<std::size_t>(i)].first);
        for (int k = 0; k < 12; ++k) m.setValue(i, k + 1, idAndBase[static_cast<std::size_t>(i)].second + k);
    }
    return m;
}

// Fixture shared by the catchment tests. Each test builds its own scuenca as a local, while the
// sectors built for it live in the fixture and so outlive it; the catchment pointer they were
// given is valid only during the test body.
class CatchmentTest : public testsupport::TempDirTest {
protected:
    CatchmentTest() : TempDirTest("tevra_catchment", true) {}
    void SetUp() override {
        // Output goes to the temporary directory under the simulation name "Stub". The expected
        // texts depend on that name: Stub.err, StubRegion.dat and StubNirtRiverFlows0.dat are
        // built from it.
        s().setOUTDIR(dir.string());
        s().setSimulationName("Stub");
        s().setWithIrrigation(1);
        // The inflow tables in these tests have two rows to agree with this number. A table with
        // another row count is refused once the catchment has sectors.
        s().setNumInflows(2);
        globalTimeHandler.setNumIrrigationMonths(12);
        // The series of the fixtures are of the northern hemisphere.
        globalTimeHandler.setNorthernHemisphere(true);
        // The catchment stores flows multiplied by this factor, so expected values are written as
        // plain quantity times factor.
        factor = getIrrigFactor(1);
    }

    // Registers and builds n sectors in the catchment.
    void addSectors(scuenca& catchment, int n) {
        for (int i = 0; i < n; ++i) {
            // Registration comes first: it raises the count, and getNumberOfSectors() - 1 is then
            // the index of the sector about to be built. The first pass registers, reads a count
            // of 1 and builds sector 0.
            catchment.addSector();
            sectors.push_back(std::make_unique<sector>("S" + std::to_string(i), catchment.getCatchmentNumber(),
                                                       &catchment, catchment.getNumberOfSectors() - 1, nullptr, nullptr,
                                                       nullptr, nullptr, settings(), globalTimeHandler,
                                                       WaterSettings::fromRun(settings(), globalTimeHandler)));
        }
    }

    double factor = 1.0;
    std::vector<std::unique_ptr<sector>> sectors;
};

}  // namespace

TEST_F(CatchmentTest, AtMost749SectorsAreRegistered) {
    scuenca catchment(1, settings(), globalTimeHandler);
    for (int i = 0; i < 749; ++i) catchment.addSector();
    EXPECT_EQ(catchment.getNumberOfSectors(), 749);
    // The 750th call must stop with the message, and the count checked after it shows that a
    // refused call leaves the registration unchanged.
    EXPECT_EQ(fatalMessageOf([&] { catchment.addSector(); }), "Error: Maximum number of sectors exceeded\n");
    EXPECT_EQ(catchment.getNumberOfSectors(), 749);

    // A second catchment gives the trace a known starting count of 0. The flag is set after
    // construction, which shows that a catchment reads the run settings at the time of the call.
    scuenca traced(2, settings(), globalTimeHandler);
    s().setTestFlag(34);
    EXPECT_EQ(capturedStdout([&] { traced.addSector(); }), "Adding sector to catchment. Before: 0\n");
    EXPECT_EQ(traced.getNumberAsString(), "2");
    EXPECT_EQ(traced.getCatchmentId(), 2);
    EXPECT_EQ(traced.getCatchmentIndex(), 2);
}

TEST_F(CatchmentTest, EmptyCatchmentMatricesAreSizedFromTheSectors) {
    // With no sectors the inflow table gets no rows either, although the settings ask for two
    // inflows.
    scuenca none(0, settings(), globalTimeHandler);
    none.initializeEmptyCatchment();
    EXPECT_EQ(none.getInflowTable().rows(), 0);
    EXPECT_EQ(none.getSurfaceRouting().rows(), 0);
    EXPECT_EQ(none.getTotalOverSectors(), 0.0);

    scuenca catchment(0, settings(), globalTimeHandler);
    addSectors(catchment, 3);
    // Flag 31 switches on the allocation trace; the same flag makes resetYearlyIrrigation print
    // its totals.
    s().setTestFlag(31);
    const std::string trace = capturedStdout([&] { catchment.initializeEmptyCatchment(); });
    EXPECT_EQ(
        trace,
        "  Initializing empty catchment: 0\n         numberOfActualSectors: 3\nAllocating d_j\nAllocating e_j\n"
        "Allocating Matrix for irrigation accounging\nAllocating N_j, size: 2 ][ 13]\nSetting  N_j: First column\n"
        "Allocating Derr_j\nAllocating Esc\n");
    // Routing and return flows run from sector to sector, so these matrices are square with one
    // row and one column per sector.
    for (const MatrixDouble* m : {&catchment.getSurfaceRouting(), &catchment.getSubsurfaceRouting(),
                                  &catchment.getSurfaceReturnFlows(), &catchment.getLateralReturnFlows()}) {
        EXPECT_EQ(m->rows(), 3);
        EXPECT_EQ(m->cols(), 3);
    }
    // The inflow table takes its rows from the number of inflows (2), not from the 3 sectors. Its
    // 13 columns are the id and twelve months.
    const MatrixDouble& n = catchment.getInflowTable();
    ASSERT_EQ(n.rows(), 2);
    EXPECT_EQ(n.cols(), 13);
    // Before a table is set, row 1 already carries the id 1 in its first column, while its
    // quantities are still zero.
    EXPECT_EQ(n.getValue(1, 0), 1.0);
    EXPECT_EQ(n.getValue(1, 12), 0.0);
    EXPECT_EQ(catchment.getTotalOverSectors(), 0.0);
}

TEST_F(CatchmentTest, InflowTableIsScaledAndItsIdsReachTheSectors) {
    scuenca catchment(0, settings(), globalTimeHandler);
    addSectors(catchment, 2);
    // The fractional id 9.8 tells two behaviours apart: the inflow table keeps 9.8, while the
    // sectors receive 9, so the id is cut off and not rounded to 10.
    const MatrixDouble table = inflowTable({{7, 10}, {9.8, 20}});
    catchment.setStaticInflowTable(table);
    // Two passes guard against scaling in place. If useStaticInflows multiplied the static table
    // itself, the second year would give 10 * factor * factor instead of 10 * factor.
    for (int year = 0; year < 2; ++year) {
        catchment.useStaticInflows();
        const MatrixDouble& n = catchment.getInflowTable();
        EXPECT_EQ(n.getValue(0, 0), 7.0);
        EXPECT_EQ(n.getValue(1, 0), 9.8);
        EXPECT_DOUBLE_EQ(n.getValue(0, 1), 10 * factor);
        EXPECT_DOUBLE_EQ(n.getValue(1, 12), 31 * factor);
    }
    // The static table keeps its unscaled quantities, ready for the next year.
    EXPECT_EQ(catchment.getStaticInflowTable().getValue(0, 1), 10.0);
    for (const auto& sec : sectors) {
        EXPECT_EQ(sec->getInflowIdAt(0), 7);
        EXPECT_EQ(sec->getInflowIdAt(1), 9);
    }
    // A table whose rows do not match the region file's inflows.
    EXPECT_EQ(fatalMessageOf([&] {
                  // One row is offered where the run has two inflows, so the stop is raised while
                  // handing the ids to the first sector.
                  catchment.setInflows(inflowTable({{7, 1}}));
              }),
              "Error: Sector[0][0] receives inconsistent info\nnumInflowsInSector[2] -- numInflowsInMatrix[1]\n"
              ".//input/dat/StubNirtRiverFlows0.dat: the inflow table has 1 inflows (rows); the region file "
              ".//input/dat/StubRegion.dat gives 2 (Number Inflows)\n");
}

TEST_F(CatchmentTest, MonthlyInflowsAreReadAndSetById) {
    scuenca catchment(4, settings(), globalTimeHandler);
    catchment.setInflows(inflowTable({{7, 10}, {9, 20}}));
    // Flows are found by id and zero-based month: month 11 of inflow 9 is 20 + 11 = 31, read from
    // column 12.
    EXPECT_DOUBLE_EQ(catchment.get_monatl_N(9, 11), 31 * factor);
    EXPECT_DOUBLE_EQ(catchment.get_monatl_N(7, 0), 10 * factor);
    // The arguments are month, id and quantity. The quantity is given unscaled and the factor is
    // applied when it is stored.
    EXPECT_TRUE(catchment.setInflowOfMonth(2, 9, 5.0));
    EXPECT_DOUBLE_EQ(catchment.get_monatl_N(9, 2), 5.0 * factor);
    // This must be a copy. A reference to the live table would compare the table with itself and
    // could not reveal a change made by the refused call.
    const MatrixDouble before = catchment.getInflowTable();
    EXPECT_FALSE(catchment.setInflowOfMonth(0, 99, 1.0));
    for (int r = 0; r < before.rows(); ++r)
        for (int c = 0; c < before.cols(); ++c)
            EXPECT_EQ(catchment.getInflowTable().getValue(r, c), before.getValue(r, c));
    // Setting an unknown id is reported by a false return, but reading one stops the run.
    EXPECT_EQ(fatalMessageOf([&] { catchment.get_monatl_N(99, 0); }), "Error: source[99] not found in catchment[4]\n");

    s().setTestFlag(50);
    const std::string listed = capturedStdout([&] { catchment.get_monatl_N(7, 0); });
    // rfind with position 0 tests whether the text starts with the given string; the same idiom is
    // used in later tests.
    EXPECT_EQ(listed.rfind("Inflows of catchment[4]\n", 0), 0u) << listed;

    // A catchment that was never given a table answers 0 with a note instead of stopping. The
    // value starts at -1 so that the 0 can only come from the call.
    scuenca empty(5, settings(), globalTimeHandler);
    double value = -1.0;
    const std::string note = capturedStdout([&] { value = empty.get_monatl_N(7, 0); });
    EXPECT_EQ(value, 0.0);
    EXPECT_NE(note.find(" Catchment 5 ... <get_monatl_N > ... N empty ... \n"), std::string::npos) << note;
}

TEST_F(CatchmentTest, YearFromRiverFlowsBlendsWithTheStaticTable) {
    scuenca catchment(0, settings(), globalTimeHandler);
    addSectors(catchment, 1);
    catchment.setStaticInflowTable(inflowTable({{5, 100}, {3, 100}}));
    // The static inflows fill the current table first; its ids are what the series is compared
    // with, row by row, when a year is taken from it.
    catchment.useStaticInflows();
    catchment.loadDynamicRiverFlows(testsupport::dataPath("water/RiverFlows.dat"));
    ASSERT_TRUE(catchment.getDynamicFlowsFlag());

    // a = 0: the series' flow, a negative flow floored at 0 before scaling.
    catchment.setInflowsOfYearFromRiverFlows(2001, 0.0, "BOTH");
    // The series holds -3 for inflow 5 and -1 for inflow 3 in this month, as the monthly test
    // below shows. The yearly path turns both into 0.
    EXPECT_EQ(catchment.get_monatl_N(5, 0), 0.0);
    EXPECT_DOUBLE_EQ(catchment.get_monatl_N(5, 1), 20 * factor);
    EXPECT_EQ(catchment.get_monatl_N(3, 0), 0.0);
    EXPECT_EQ(sectors[0]->getInflowIdAt(0), 5);
    // a = 1: the static value even where the series is larger; a = 0.5 halfway.
    catchment.setInflowsOfYearFromRiverFlows(2001, 1.0, "BOTH");
    // With a = 1 the static table alone decides: 100 + 11 = 111 for month 11.
    EXPECT_DOUBLE_EQ(catchment.get_monatl_N(5, 11), 111 * factor);
    catchment.setInflowsOfYearFromRiverFlows(2000, 0.5, "BOTH");
    // The blend is series + a * (static - series). Here the series has 3 and the static table 100
    // + 2 = 102, so halfway is 3 + 0.5 * 99 = 52.5 before scaling.
    EXPECT_DOUBLE_EQ(catchment.get_monatl_N(5, 2), (3 + 0.5 * (102 - 3)) * factor);

    // Series ids (5, 3) against table ids (3, 5).
    scuenca swapped(1, settings(), globalTimeHandler);
    // Both ids are present but in reverse order. Matching goes by position, so the first row
    // already fails: the series has 5 where the table has 3. The message counts rivers from 1.
    swapped.setStaticInflowTable(inflowTable({{3, 1}, {5, 1}}));
    swapped.useStaticInflows();
    swapped.loadDynamicRiverFlows(testsupport::dataPath("water/RiverFlows.dat"));
    // The stops name the series' file, the static table's file and the ids.
    const std::string series = testsupport::dataPath("water/RiverFlows.dat");
    EXPECT_EQ(fatalMessageOf([&] { swapped.setInflowsOfYearFromRiverFlows(2000, 0.0, "BOTH"); }),
              "Error: Dynamic inflow IDs do not match internal catchment structure\n" + series +
                  ": river 1 of the river-flow series is inflow 5; the catchment's inflow table "
                  "(.//input/dat/StubNirtRiverFlows0.dat) holds inflow 3 there: the series must list the table's "
                  "inflows in the same order\n");
    MatrixDouble grid;
    MatrixDouble ids;
    // Asking the series directly for a year before its first one must stop and name the covered
    // range, 2000 to 2001.
    EXPECT_EQ(fatalMessageOf([&] { swapped.getRiverFlows().getRiver_fullYear(1999, grid, ids); }),
              "Error in <DynamicRiverFlows::getRiver_fullYear>\nCannot find year\nPassed: year: 1999\nFound: year: "
              "-1\n" +
                  series +
                  ": the river-flow series holds the years 2000 to 2001 (2 from its earliest year); the run asks for "
                  "the year 1999\n");
}

TEST_F(CatchmentTest, MonthFromRiverFlowsPassesNegativeFlowsOnWithAWarning) {
    scuenca catchment(2, settings(), globalTimeHandler);
    // The table is set first because the month is written into it; the months not taken from the
    // series must keep these quantities.
    catchment.setInflows(inflowTable({{5, 100}, {3, 100}}));
    catchment.loadDynamicRiverFlows(testsupport::dataPath("water/RiverFlows.dat"));
    // A separate calendar leaves the global one alone. Its month is not set here and stands at 0,
    // the month named in the warning.
    TimeHandler calendar;
    calendar.setYear(2001);
    calendar.setNorthernHemisphere(true);
    catchment.setMonthInflowsFromRiverFlows(calendar);
    // The warnings are written to the error file of the run in the output directory, not to
    // standard output.
    const std::string printed = testsupport::readFile(dir / "Stub.err");
    // Unlike the yearly path, which floors at 0, the monthly path stores the negative flow and
    // warns about it.
    EXPECT_DOUBLE_EQ(catchment.get_monatl_N(5, 0), -3 * factor);
    EXPECT_DOUBLE_EQ(catchment.get_monatl_N(3, 0), -1 * factor);
    // Month 1 still has the table's 100 + 1, since one call replaces a single month.
    EXPECT_DOUBLE_EQ(catchment.get_monatl_N(5, 1), 101 * factor);
    EXPECT_NE(printed.find("Warning: negative river inflow[5] of catchment[2] in year 2001, month 0: -3.000000\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Warning: negative river inflow[3] of catchment[2]"), std::string::npos);

    // The series' hemisphere must match the calendar's.
    calendar.setNorthernHemisphere(false);
    // The load passed because the global calendar is northern. Changing this calendar afterwards
    // reaches the separate check made at each lookup.
    EXPECT_EQ(fatalMessageOf([&] {
                  catchment.setMonthInflowsFromRiverFlows(calendar);
              }).rfind("Error in <DynamicRiverFlows::getFlowForRiverAndYearAndMonth>\nInconsistent data", 0),
              0u);
}

TEST_F(CatchmentTest, ASeriesOfTheOtherHemisphereIsRefusedAtItsLoad) {
    // The calendar is read from a time file whose last value, on line 10, is
    // the hemisphere flag; the series' flag is the fourth value of its first
    // line.
    struct Case {
        int seriesFlag;
        int calendarFlag;
        const char* refused;  // "" when the two agree
    };
    // A series flag of 5 counts as northern like 1: 0 is southern and other values are northern.
    // The cases cover agreement both ways and a mismatch in each direction.
    const Case cases[] = {
        {1, 1, ""},
        {0, 0, ""},
        {5, 1, ""},
        {0, 1,
         "is of the southern hemisphere (its hemisphere flag 0 on line 1), the calendar of the time file @T of the "
         "northern hemisphere (its Is Northern Hemisphere on line 10 is not 0)\n"},
        {5, 0,
         "is of the northern hemisphere (its hemisphere flag 5 on line 1), the calendar of the time file @T of the "
         "southern hemisphere (its Is Northern Hemisphere on line 10 is 0)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seriesFlag) + " " + std::to_string(c.calendarFlag));
        const std::string timeFile = (dir / "time.dat").string();
        testsupport::writeFile(
            timeFile, "2000\t1\t1\n2001\t12\t31\n\n2\n\n1\n12\n12\n\n" + std::to_string(c.calendarFlag) + "\n");
        // The calendar has to be read before the load, since the load compares the series with it
        // and quotes this file's path.
        globalTimeHandler.readTimeHandler(timeFile);
        const std::string series = (dir / "flows.dat").string();
        // The header gives the earliest year, the number of years, the number of rivers and the
        // hemisphere flag. Each record then holds the river id, the year and twelve flows.
        testsupport::writeFile(series, "2000 2 1 " + std::to_string(c.seriesFlag) +
                                           "\n5 2000 1 2 3 4 5 6 7 8 9 10 11 12\n5 2001 1 2 3 4 5 6 7 8 9 10 11 12\n");
        scuenca catchment(0, settings(), globalTimeHandler);
        if (*c.refused == '\0') {
            catchment.loadDynamicRiverFlows(series);
            // Months count from 0, so month 2 is the third flow of the record, 3.
            EXPECT_EQ(catchment.getRiverFlow(5, 2001, 2, c.calendarFlag != 0), 3.0);
            continue;
        }
        std::string expected = std::string("Error: the river-flow series ") + series + " " + c.refused;
        // @T marks where the time file's path goes, as the temporary directory is known only at
        // run time.
        expected.replace(expected.find("@T"), 2, timeFile);
        expected +=
            "The run looks up the flows of every month with the calendar's hemisphere: give the series the "
            "calendar's flag (0 southern, any other value northern)\n";
        EXPECT_EQ(fatalMessageOf([&] { catchment.loadDynamicRiverFlows(series); }), expected);
    }
}

TEST_F(CatchmentTest, SeriesIsChangedAndListedOnlyWhileLoaded) {
    scuenca catchment(0, settings(), globalTimeHandler);
    // A year of flows has twelve columns and no id column, so column 3 is month 3. This differs
    // from the inflow tables, where it would be column 4.
    MatrixDouble flows(1, 12);
    flows.setValue(0, 3, 44.0);
    // Without a loaded series this call and the listing below do nothing: no stop, and no file is
    // created.
    catchment.setRiverFlowsOfYear(5, 2000, flows);
    catchment.writeDynamicRiverFlows((dir / "unloaded.txt").string());
    EXPECT_FALSE(std::filesystem::exists(dir / "unloaded.txt"));

    catchment.loadDynamicRiverFlows(testsupport::dataPath("water/RiverFlows.dat"));
    // The whole year is replaced, not merged: month 3 becomes 44 and month 0 becomes 0.
    catchment.setRiverFlowsOfYear(5, 2000, flows);
    // The arguments are river id, year, month and flow; a single month is changed.
    catchment.setRiverFlowOfMonth(3, 2001, 11, 9);
    EXPECT_EQ(catchment.getRiverFlow(5, 2000, 3, true), 44.0);
    EXPECT_EQ(catchment.getRiverFlow(5, 2000, 0, true), 0.0);
    EXPECT_EQ(catchment.getRiverFlow(3, 2001, 11, true), 9.0);
    catchment.writeDynamicRiverFlows((dir / "listing.txt").string());
    const std::string listing = testsupport::readFile(dir / "listing.txt");
    EXPECT_EQ(listing.rfind("  ... Earliest year   : 2000 \n  ... Number of Years: 2 \n  ... Number of rivers: 2 \n"
                            "  ... Number of Months: 12 \n  ... Northern hemisphere : 1 \n\n\n\n  RIVER-IDs\n",
                            0),
              0u)
        << listing;
    // The listing shows a year's zero-based position before the year itself, so 2001, the second
    // year, appears as 1/2001.
    EXPECT_NE(listing.find("\n\n  YEAR : 1/2001 \n"), std::string::npos);
}

TEST_F(CatchmentTest, WithoutSeriesTheFlagStaysOffAndFlowsAreMinusOne) {
    scuenca catchment(0, settings(), globalTimeHandler);
    // A missing series file is a warning and not a stop, so a run can go on with its static
    // inflows.
    const std::string printed = capturedStdout([&] { catchment.loadDynamicRiverFlows("no/such/file.dat"); });
    EXPECT_EQ(printed, "Warning: no/such/file.dat not found\n\n");
    EXPECT_FALSE(catchment.getDynamicFlowsFlag());
    // Test the flag to learn whether a series is loaded, rather than comparing with -1: a loaded
    // series may itself hold negative flows.
    EXPECT_EQ(catchment.getRiverFlow(5, 2000, 0, true), -1.0);
}

TEST_F(CatchmentTest, MonthFromATableAndInflowIdsCopied) {
    scuenca catchment(0, settings(), globalTimeHandler);
    catchment.setInflows(inflowTable({{7, 10}, {9, 20}}));
    // Each row is an id and a quantity, in the reverse order of the inflow table. This shows that
    // matching goes by id: 7 gets 6 and 9 gets 4, where matching by row would swap them.
    MatrixDouble quantities(2, 2);
    quantities.setValue(0, 0, 9);
    quantities.setValue(0, 1, 4);
    quantities.setValue(1, 0, 7);
    quantities.setValue(1, 1, 6);
    TimeHandler calendar;
    catchment.setMonthInflowsFromTable(calendar, quantities);
    EXPECT_DOUBLE_EQ(catchment.get_monatl_N(7, 0), 6 * factor);
    EXPECT_DOUBLE_EQ(catchment.get_monatl_N(9, 0), 4 * factor);
    MatrixDouble ids(2, 3);
    // The target needs one row per inflow; the ids go into its first column.
    catchment.copyInflowIds(ids);
    EXPECT_EQ(ids.getValue(0, 0), 7.0);
    EXPECT_EQ(ids.getValue(1, 0), 9.0);
}

TEST_F(CatchmentTest, YearlyIrrigationIsBookedAndReset) {
    scuenca catchment(0, settings(), globalTimeHandler);
    addSectors(catchment, 5);
    // This allocates the accounting matrix, so it has to run before irrigation is booked.
    catchment.initializeEmptyCatchment();
    // The arguments are month, sector and amount. Bookings add up: sector 4 reaches 1.5 + 1.5 = 3,
    // and with the 1.0 of sector 1 the catchment has 4 in month 2.
    catchment.addIrrigation(2, 4, 1.5);
    catchment.addIrrigation(2, 4, 1.5);
    catchment.addIrrigation(2, 1, 1.0);
    EXPECT_EQ(catchment.getSectorIrrigationOfMonth(2, 4), 3.0);
    EXPECT_EQ(catchment.getCatchmentIrrigationOfMonth(2), 4.0);
    s().setTestFlag(31);
    // The totals of the past year are printed before they are cleared, so the reset is the last
    // chance to see them.
    const std::string printed = capturedStdout([&] { catchment.resetYearlyIrrigation(); });
    EXPECT_EQ(printed.rfind(" -------\n  Last year irrigation: \n", 0), 0u);
    EXPECT_EQ(catchment.getSectorIrrigationOfMonth(2, 4), 0.0);
    EXPECT_EQ(catchment.getCatchmentIrrigationOfMonth(2), 0.0);
}

TEST_F(CatchmentTest, RiverFlowFileErrors) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // The variable number in a message is the zero-based position of the value in the file. A
    // header of 4 values and a record of 14 fill positions 0 to 17, so the missing second record
    // fails at 18. In the bad flow, x follows eight values and fails at 8. The code in brackets is
    // -1 at end of file and 0 for text that is not a number. The last case has no records, so its
    // memory error shows that the grid is allocated from the header first.
    const Case cases[] = {
        {"missing record", "2000 2 1 1\n5 2000 1 2 3 4 5 6 7 8 9 10 11 12\n",
         "\nError[-1] when scanning input file\nCheck input variable[18]\nError when reading: riverID\nBecause it "
         "reaches EOF.\n"},
        {"bad flow", "2000 1 1 1\n5 2000 1 2 x\n",
         "\nError[0] when scanning input file\nCheck input variable[8]\nError when reading: yearly river flows\n"},
        {"series beyond memory", "2000 2000000000 2000000000 1\n",
         "Error: not enough memory for grid\n@FILE@: 2000000000 years of 2000000000 rivers (the header's number of "
         "years and number of rivers)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / "flows.dat";
        testsupport::writeFile(file, c.text);
        // The series is loaded on its own, without a catchment, so these errors come from the
        // reader itself.
        DynamicRiverFlows series(settings());
        std::string message = c.message;
        if (const auto at = message.find("@FILE@"); at != std::string::npos) message.replace(at, 6, file.string());
        EXPECT_EQ(testsupport::withoutReadFailedLine(fatalMessageOf([&] { series.loadRiverFlows(file.string()); })),
                  message);
    }
}
