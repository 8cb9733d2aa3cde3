/*
 * Checks the calendar arithmetic of TimeHandler: stepping through months and periods, leap years,
 * season membership, period counts by hemisphere, copying and the status report. Most tests write
 * a small time file with timeFile, read it with load, and then move the calendar with advanceMonth
 * inside a period and nextPeriod between periods. The year can rise in either step, depending on
 * whether the season crosses December, and walkPeriods records the months visited so that both
 * kinds of season can be compared. The status test loads globalTimeHandler, since the short
 * accessors such as GETYEAR read that shared instance.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "base/SettingsHandler.h"
#include "control/ControlTestSupport.h"
#include "utilities/TimeHandler.h"

namespace {

const std::string kData = std::string(TEVRA_TEST_DATA) + "/utilities/";

// Calendars are set up through time files written into a private folder;
// the error log of fatal paths lands there too.
class CalendarTest : public controltest::SettingsFixture {
protected:
    void SetUp() override {
        controltest::SettingsFixture::SetUp();
        ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);  // pauses never block
    }

    // start year/month, stop year/month, periods, irrigation start/stop/count, northern
    std::string timeFile(int startYear, int startMonth, int stopYear, int stopMonth, int periods, int irrStart,
                         int irrStop, int irrMonths, int northern = 1) {
        // The counter gives each file its own name, so one test can load several calendars without
        // overwriting an earlier file.
        const std::string fn = (dir / ("t" + std::to_string(fileCount++) + ".dat")).string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // written out before its name is returned. The days are fixed at 1 and 28.
        std::ofstream(fn) << startYear << ' ' << startMonth << " 1\n"
                          << stopYear << ' ' << stopMonth << " 28\n"
                          << periods << '\n'
                          << irrStart << ' ' << irrStop << ' ' << irrMonths << '\n'
                          << northern << '\n';
        return fn;
    }

    // Reads quietly (period counts may disagree on purpose).
    void load(TimeHandler& th, const std::string& fn) {
        // gtest allows one stdout capture at a time, so load has to be called outside a test's own
        // capture. The captured text is dropped, period warning included.
        testing::internal::CaptureStdout();
        th.readTimeHandler(fn);
        testing::internal::GetCapturedStdout();
    }

    int fileCount = 0;
};

using YearMonth = std::pair<int, int>;

// The months a period visits as the top object steps it: the irrigation
// months with advanceMonth in between, then nextPeriod.
std::vector<YearMonth> walkPeriods(TimeHandler& th, int periods) {
    std::vector<YearMonth> visited;
    // Expects a calendar at period 0 and model month 0. A season of n months takes n - 1 calls of
    // advanceMonth, because its first month is already current; nextPeriod then jumps from the
    // last irrigation month to the first month of the next season.
    for (int p = 0; p < periods; ++p) {
        EXPECT_EQ(th.getCurrentModelPeriod(), p);
        for (int m = 0; m < th.getNumIrrigationMonths(); ++m) {
            if (m > 0) th.advanceMonth();
            EXPECT_EQ(th.getCurrentModelMonth(), m);
            visited.emplace_back(th.getYear(), th.getMonth());
        }
        th.nextPeriod();
    }
    return visited;
}

}  // namespace

TEST_F(CalendarTest, SeasonOverYearEndAddsTheYearInTheMiddle) {
    TimeHandler th;
    // The year rises inside the season, from 2000/12 to 2001/1. When nextPeriod is called the
    // month is 3, below the start month 10, so the year stays and the calendar moves to 2001/10.
    load(th, timeFile(2000, 10, 2002, 9, 2, 10, 3, 6));
    const std::vector<YearMonth> expected{{2000, 10}, {2000, 11}, {2000, 12}, {2001, 1}, {2001, 2}, {2001, 3},
                                          {2001, 10}, {2001, 11}, {2001, 12}, {2002, 1}, {2002, 2}, {2002, 3}};
    EXPECT_EQ(walkPeriods(th, 2), expected);
    // Stepping does not stop at the end of the run: after two periods the calendar stands in
    // period 2 at 2002/10, past the stop month 2002/9.
    EXPECT_EQ(th.getCurrentModelPeriod(), 2);
    EXPECT_EQ(YearMonth(th.getYear(), th.getMonth()), YearMonth(2002, 10));
    EXPECT_EQ(th.getCurrentModelMonth(), 0);
}

TEST_F(CalendarTest, SeasonWithinYearAddsTheYearAtNextPeriod) {
    TimeHandler th;
    // April to September never passes December, so nextPeriod has to add the year: it finds month
    // 9, which is not below the start month 4, and goes from 2000/9 to 2001/4.
    load(th, timeFile(2000, 4, 2002, 3, 2, 4, 9, 6));
    const std::vector<YearMonth> expected{{2000, 4}, {2000, 5}, {2000, 6}, {2000, 7}, {2000, 8}, {2000, 9},
                                          {2001, 4}, {2001, 5}, {2001, 6}, {2001, 7}, {2001, 8}, {2001, 9}};
    EXPECT_EQ(walkPeriods(th, 2), expected);
    EXPECT_EQ(YearMonth(th.getYear(), th.getMonth()), YearMonth(2002, 4));
}

TEST_F(CalendarTest, AdvanceMonthWrapsDecember) {
    TimeHandler th;
    // A season of December and January puts the wrap into the very first step.
    load(th, timeFile(2000, 12, 2001, 11, 1, 12, 1, 2));
    EXPECT_EQ(th.getMonth(), 12);
    th.advanceMonth();
    EXPECT_EQ(YearMonth(th.getYear(), th.getMonth()), YearMonth(2001, 1));
    EXPECT_EQ(th.getCurrentModelMonth(), 1);
    EXPECT_FALSE(th.nextmonth());  // nothing left to wrap
    th.nextPeriod();               // month 1 is below the start: no second year
    EXPECT_EQ(YearMonth(th.getYear(), th.getMonth()), YearMonth(2001, 12));
}

TEST_F(CalendarTest, YearStepsAreTracedUnderFlag51) {
    settings().setTestFlag(51);
    TimeHandler th;
    load(th, timeFile(2000, 11, 2001, 10, 1, 11, 2, 4));
    // Reading stores the file path as the name. The trace of nextPeriod prints the name, so a
    // fixed one keeps the expected text independent of the folder.
    th.setName("cal");
    // The walk is 2000/11, 2000/12, then 2001/1 with the first message. nextPeriod goes to 2001/11
    // in silence, one step leads to 2001/12, and as 12 is not below 11 the second nextPeriod adds
    // the year with the second message and ends in 2002.
    testing::internal::CaptureStdout();
    th.advanceMonth();
    th.advanceMonth();
    th.nextPeriod();  // month 1 < 11: no year here
    th.advanceMonth();
    th.nextPeriod();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Adding year in nextmonth\n"
              " Time handler <cal >: Adding year in nextPeriod. month:12 ... start: 11\n");
    EXPECT_EQ(th.getYear(), 2002);
}

TEST_F(CalendarTest, ResetAndSetToYearReposition) {
    TimeHandler th;
    load(th, timeFile(2000, 10, 2010, 9, 10, 10, 3, 6));
    // Leaves the calendar in 2003, period 3, so the move below starts from neither the first year
    // nor the target year.
    walkPeriods(th, 3);
    // The period is the distance from the start year, 2005 - 2000 = 5, and the month returns to
    // the start of the season.
    th.setToYear(2005);
    EXPECT_EQ(th.getCurrentModelPeriod(), 5);
    EXPECT_EQ(th.getCurrentModelMonth(), 0);
    EXPECT_EQ(YearMonth(th.getYear(), th.getMonth()), YearMonth(2005, 10));
    // Moves off the first month, so that reset has a month to restore besides the year and the
    // period.
    th.advanceMonth();
    th.reset();
    EXPECT_EQ(th.getCurrentModelPeriod(), 0);
    EXPECT_EQ(th.getCurrentModelMonth(), 0);
    EXPECT_EQ(YearMonth(th.getYear(), th.getMonth()), YearMonth(2000, 10));
    // Setting the year moves the period along: 2003 - 2000 = 3.
    th.setYear(2003);
    EXPECT_EQ(th.getPeriod(), 3);
    th.setMonth(7);
    EXPECT_EQ(th.getMonth(), 7);
}

TEST_F(CalendarTest, IrrigationSeasonMembership) {
    struct Case {
        int start, stop;
        std::vector<int> inSeason;
    };
    // A start after the stop means a season over the year end: 10 to 3 holds the months from 10
    // upwards and those up to 3. Equal start and stop, as in 12 to 12, make a single month, not a
    // full year.
    const Case cases[] = {
        {10, 3, {10, 11, 12, 1, 2, 3}},
        {4, 9, {4, 5, 6, 7, 8, 9}},
        {12, 12, {12}},
        {11, 1, {11, 12, 1}},
        {1, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        TimeHandler th;
        // The run begins in the first month of the season, which is the month that the query
        // without an argument looks at below.
        load(th, timeFile(2000, c.start, 2001, c.start, 1, c.start, c.stop, static_cast<int>(c.inSeason.size())));
        for (int m = 1; m <= 12; ++m) {
            const bool expected = std::find(c.inSeason.begin(), c.inSeason.end(), m) != c.inSeason.end();
            EXPECT_EQ(th.isIrrigationMonth(m), expected) << c.start << "-" << c.stop << " month " << m;
        }
        EXPECT_TRUE(th.isIrrigationMonth());  // the start month itself
    }
}

TEST_F(CalendarTest, IrrigationMonthCountAndStopMonth) {
    TimeHandler th;
    load(th, timeFile(2000, 10, 2001, 9, 1, 10, 3, 8));  // the reader does not reconcile
    EXPECT_EQ(th.getNumIrrigationMonths(), 8);

    testing::internal::CaptureStdout();
    // October to March is 3 months up to December plus 3 after it, so 6 against the 8 read. With
    // false the screen text leaves out the count, the stop month and the pause that the default
    // form prints; the correction and the log line are complete either way.
    th.checkIrrigationMonths(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "-----------------------------\n"
              "Warning when reading time handle data:\n"
              "    Inconsistency in number of irrigaton months! \n"
              "                   Read: 8\n"
              "               Computed: 6\n"
              "\n"
              "  Using minimum of both:  <");
    EXPECT_EQ(th.getNumIrrigationMonths(), 6);
    EXPECT_EQ(th.getTotalIrrigationMonths(), 6);
    EXPECT_EQ(th.getIrrigationStopMonth(), 3);
    // The log holds the inconsistency too, for a run with no one at the screen.
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".err") log = controltest::readFile(entry.path());
    EXPECT_NE(log.find("Warning when reading time handle data: inconsistency in number of irrigation months: "
                       "read 8, computed 6; using the minimum of both: 6, stopping in month 3\n"),
              std::string::npos)
        << log;

    testing::internal::CaptureStdout();
    th.checkIrrigationMonths();  // consistent now: silent
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    struct StopCase {
        int months, stop;
    };
    // The stop month is start + count - 1, less 12 when it passes December. From month 10, 6
    // months give 15 - 12 = 3, 3 months give 12 with no wrap, 12 months give 21 - 12 = 9, and 1
    // month stays at 10.
    for (const StopCase& c : {StopCase{6, 3}, StopCase{4, 1}, StopCase{3, 12}, StopCase{12, 9}, StopCase{1, 10}}) {
        th.setNumIrrigationMonths(c.months);
        EXPECT_EQ(th.getNumIrrigationMonths(), c.months);
        EXPECT_EQ(th.getIrrigationStopMonth(), c.stop) << c.months << " months from month 10";
    }

    // A count smaller than the season keeps the count and moves the stop month.
    TimeHandler shortSeason;
    // The season 10 to 3 computes to 6 months and the file says 2, so 2 wins and the stop month
    // becomes 10 + 2 - 1 = 11.
    load(shortSeason, timeFile(2000, 10, 2001, 9, 1, 10, 3, 2));
    testing::internal::CaptureStdout();
    shortSeason.checkIrrigationMonths();  // verbose form; stdin is at its end
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("  Using minimum of both:  <2 >, \n     Stopping in month: <11>\n\n"
                           "HIT RETURN TO CONTINUE!\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(shortSeason.getNumIrrigationMonths(), 2);
    EXPECT_EQ(shortSeason.getIrrigationStopMonth(), 11);
}

namespace {
// Fresh run-wide state (settings, calendar, generator, ...) for every test.
class Calendar : public testsupport::FreshRunTest {};
}  // namespace

TEST_F(Calendar, DaysPerMonthWithLeapYears) {
    const TimeHandler th;
    struct Case {
        int month, year, days;
    };
    // Century years are leap years only when 400 divides them: 2000 has 29 days in February, while
    // 1900 and 2100 have 28 although 4 divides them.
    const Case cases[] = {
        {2, 1900, 28}, {2, 2000, 29}, {2, 2004, 29}, {2, 2001, 28},  {2, 2100, 28},
        {1, 2001, 31}, {4, 2001, 30}, {9, 2001, 30}, {12, 2001, 31}, {8, 2001, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(th.getDaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
    }
    // The sum also covers the months missing from the table: seven of 31 days, four of 30 and a
    // February of 28 make 217 + 120 + 28 = 365.
    int yearDays = 0;
    for (int m = 1; m <= 12; ++m) yearDays += th.getDaysInMonth(m, 2001);
    EXPECT_EQ(yearDays, 365);
    EXPECT_TRUE(TimeHandler::isLeapYear(2000));
    EXPECT_FALSE(TimeHandler::isLeapYear(1900));

    // A month outside 1 to 12 does not end the run. It warns and returns -1, which a caller adding
    // up days would otherwise subtract unnoticed.
    for (const int bad : {0, 13, -1}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(th.getDaysInMonth(bad, 2000), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  " (Warning time handler:)\n\t\tUnknown month: " + std::to_string(bad) + ". Returning NODATADEF.\n");
    }
}

TEST_F(CalendarTest, DaysOfASeasonFollowTheCalendarYear) {
    // October to March: February falls into 2004 (leap) in the first period
    // and into 2005 in the second.
    TimeHandler th;
    load(th, timeFile(2003, 10, 2005, 9, 2, 10, 3, 6));
    std::vector<int> seasonDays;
    for (int p = 0; p < 2; ++p) {
        int days = 0;
        for (int m = 0; m < th.getNumIrrigationMonths(); ++m) {
            if (m > 0) th.advanceMonth();
            // The length of February depends on the year that advanceMonth has already raised at
            // the turn of the year, so the days are taken after the step.
            days += th.getDaysInCurrentMonth();
        }
        seasonDays.push_back(days);
        th.nextPeriod();
    }
    // 31 + 30 + 31 + 31 + 29 + 31 = 183 with the February of 2004, and one day less with that of
    // 2005.
    EXPECT_EQ(seasonDays, (std::vector<int>{183, 182}));
}

TEST_F(CalendarTest, StopAndStartYearSetPeriodsByHemisphere) {
    TimeHandler north;
    // In the north the periods are the difference of the years: 2010 - 2000 = 10, then 2010 - 2004
    // = 6 once the start moves. Either setter brings the count up to date.
    load(north, timeFile(2000, 10, 2001, 9, 1, 10, 3, 6, 1));
    north.setStopYear(2010);
    EXPECT_EQ(north.getTotalPeriods(), 10);
    north.setStartYear(2004);
    EXPECT_EQ(north.getTotalPeriods(), 6);

    TimeHandler south;
    // With the hemisphere flag at 0 both end years count as periods, so 2000 to 2010 gives 10 + 1
    // = 11.
    load(south, timeFile(2000, 10, 2001, 9, 1, 10, 3, 6, 0));
    EXPECT_FALSE(south.isNorthernHemisphere());
    south.setStopYear(2010);
    EXPECT_EQ(south.getTotalPeriods(), 11);
    south.setNorthernHemisphere(true);
    EXPECT_TRUE(south.isNorthernHemisphere());
}

TEST_F(CalendarTest, CopiesKeepValuesAndTakeNewSerialNumbers) {
    TimeHandler original;
    load(original, timeFile(2000, 10, 2010, 9, 10, 10, 3, 6));
    // Three steps lead from 2000/10 to 2001/1, model month 3. The current position then differs
    // from the start, so a copy that took over only the file values would be noticed.
    original.advanceMonth();
    original.advanceMonth();
    original.advanceMonth();

    const TimeHandler named(original, "private walk");
    const TimeHandler unnamed(original);
    EXPECT_EQ(named.getName(), "private walk");
    EXPECT_EQ(unnamed.getName(), "(Unknown time handler, created with copy constructor)");
    // Each construction takes the next serial number, so these offsets hold only while the two
    // copies are built in this order with no other handler created in between.
    EXPECT_EQ(named.getSerialNumber(), original.getSerialNumber() + 1);
    EXPECT_EQ(unnamed.getSerialNumber(), original.getSerialNumber() + 2);
    // writeValues covers the values of the file and toShortString the current position; the two
    // together compare the state that a copy has to carry over.
    for (const TimeHandler* c : {&named, &unnamed}) {
        std::ostringstream a, b;
        original.writeValues(a);
        c->writeValues(b);
        EXPECT_EQ(a.str(), b.str());
        EXPECT_EQ(c->toShortString(), original.toShortString());
    }
    EXPECT_EQ(original.toShortString(), "( 2001/1 ....  0/3; isIrr: 1) ");

    TimeHandler target;
    const std::int64_t serial = target.getSerialNumber();
    // copy works on an existing handler, which keeps its own serial number. It takes the date of
    // the source but not its name, setting the same placeholder as the unnamed copy constructor.
    target.copy(original);
    EXPECT_EQ(target.getSerialNumber(), serial);
    EXPECT_EQ(target.getYear(), 2001);
    EXPECT_EQ(target.getName(), "(Unknown time handler, created with copy constructor)");

    // Stepping the copy leaves the original where it was.
    target.nextPeriod();
    EXPECT_EQ(original.getCurrentModelPeriod(), 0);
    EXPECT_EQ(original.getMonth(), 1);
}

TEST_F(Calendar, FreshHandlerAndGlobalInstance) {
    // Serial numbers grow with each handler built, so a local one made now has to be above the
    // global instance that already exists.
    const std::int64_t runCalendar = globalTimeHandler.getSerialNumber();
    const TimeHandler th;
    EXPECT_EQ(th.getName(), "(empty)");
    EXPECT_EQ(th.getTotalPeriods(), 0);
    EXPECT_EQ(th.getYear(), 0);
    EXPECT_FALSE(th.isNorthernHemisphere());
    EXPECT_GT(th.getSerialNumber(), runCalendar);
    EXPECT_EQ(CURRENTMODELPERIOD(), 0);
}

TEST_F(Calendar, TestDefaults) {
    TimeHandler th;
    // Needs no time file, and also sets the current year and month to the start, so the calendar
    // can be used without a reset.
    th.setTestDefaults();
    EXPECT_EQ(th.getStartYear(), 1996);
    EXPECT_EQ(th.getStartMonth(), 10);
    EXPECT_EQ(th.getNumIrrigationMonths(), 6);
    EXPECT_EQ(th.getTotalPeriods(), 1);
    EXPECT_EQ(th.getStopMonth(), 4);
    EXPECT_EQ(th.getYear(), 1996);
    EXPECT_EQ(th.getMonth(), 10);
}

TEST_F(CalendarTest, StatusReportAndShortForms) {
    load(globalTimeHandler, kData + "TimeFileSeason.dat");
    // One step makes the current month 11 differ from the start month 10, and the model month 1
    // from the period 0, so swapped values would show in the report and in the accessors.
    globalTimeHandler.advanceMonth();
    std::ostringstream out;
    globalTimeHandler.printStatus(out);
    const std::string dashes = " --------------------------------------------------------";
    EXPECT_EQ(out.str(),
              dashes +
                  "\n"
                  "   STATUS OF TIME HANDLER\n"
                  "\n"
                  "   Current internal model time  : period 0, month: 1"
                  "\t\t-> use CURRENTMODELPERIOD() / CURRENTMODELMONTH() \n"
                  "       Current real year/month  :    2000 / 11\t\t\t-> use GETYEAR()  / GETMONTH() \n"
                  "\n"
                  "   -----------------------------------------\n"
                  "   Duration of model run: \n"
                  "\n"
                  "    Start:        year/month/day:    2000 / 10 / 1\t\t-> use STARTMONTH() / STARTDAY()\n"
                  "    Stop:         year/month/day:    2010 / 9 / 30\t\t-> use STOPMONTH()  / STOPDAY()   \n"
                  "           Number of model years:    10\t\t\t\t-> use TOTALPERIODS() \n"
                  "\n"
                  "           Start/stop irrigation:    10 / 3"
                  "\t\t\t-> use IRRIGATIONSTARTMONTH() /  IRRIGATIONSTOPMONTH()  \n"
                  "         Total irrigation months:    6\t\t\t\t-> use TOTAL_IRRIGATION_MONTHS()  \n" +
                  dashes + "\n");
    EXPECT_EQ(CURRENTMODELPERIOD(), 0);
    EXPECT_EQ(CURRENTMODELMONTH(), 1);
    EXPECT_EQ(GETYEAR(), 2000);
    EXPECT_EQ(GETMONTH(), 11);
    EXPECT_EQ(STARTMONTH(), 10);
    EXPECT_EQ(STARTDAY(), 1);
    EXPECT_EQ(STOPMONTH(), 9);
    EXPECT_EQ(STOPDAY(), 30);
    EXPECT_EQ(TOTALPERIODS(), 10);
    EXPECT_EQ(IRRIGATIONSTARTMONTH(), 10);
    EXPECT_EQ(IRRIGATIONSTOPMONTH(), 3);
    EXPECT_EQ(TOTAL_IRRIGATION_MONTHS(), 6);
    EXPECT_EQ(getMonthString(globalTimeHandler), "11");
    EXPECT_EQ(getYearString(globalTimeHandler), "2000");

    testing::internal::CaptureStdout();
    globalTimeHandler.printDaysPerMonth();
    const std::string days = testing::internal::GetCapturedStdout();
    // rfind with position 0 matches only at the very beginning, which fixes the heading and the
    // first two months. The searches after it accept their entries anywhere in the list.
    EXPECT_EQ(days.rfind("Days per month: \n\t\tJan\t\t Days: 31\n\t\tFeb\t\t Days: 28\n", 0), 0u);
    EXPECT_NE(days.find("\t\tMai\t\t Days: 31\n"), std::string::npos);
    EXPECT_NE(days.find("\t\tSept\t\t Days: 30\n\t\tOct"), std::string::npos);
}
