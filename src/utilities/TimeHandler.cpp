/*
 * Keeps one calendar in two parallel forms, a real year and month and model counters from 0, and
 * moves both as a simulation steps through months and periods. Stepping goes through advanceMonth
 * within a period and nextPeriod at its end, while reset and setToYear place the calendar at a
 * period's start. Setters for the run's dates and the season adjust derived values such as the
 * period count or the season's last month, but leave the current position alone. The code at the
 * end ties the current run context's calendar to free functions and to the error log.
 */
#include "utilities/TimeHandler.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "base/ErrorChannel.h"
#include "base/Interruption.h"
#include "base/RunContext.h"
#include "base/SettingsHandler.h"

namespace {

// Program-wide count of calendars built; each takes the next value.
std::int64_t constructionCounter = 0;

// Index 0 is a filler; February is 28 here, leap years are handled apart.
constexpr int kDaysPerMonth[13] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kMonthNames[13] = {
    "Short name for months", "Jan", "Feb", "Mar", "Apr", "Mai", "Jun", "Jul", "Aug", "Sept", "Oct", "Nov", "Dec"};

}  // namespace

TimeHandler::TimeHandler() : serialNumber(constructionCounter++) {}

// copy() writes a placeholder name, so the given name has to be assigned after it.
TimeHandler::TimeHandler(const TimeHandler& other, const std::string& newName) : serialNumber(constructionCounter++) {
    copy(other);
    name = newName;
}

TimeHandler::TimeHandler(const TimeHandler& other) : serialNumber(constructionCounter++) { copy(other); }

// The serial number stays as it is, so two calendars with equal dates can still be told apart. The
// name is overwritten even when the target had one; a caller who wants to keep it must set it
// again afterwards.
void TimeHandler::copy(const TimeHandler& other) {
    name = "(Unknown time handler, created with copy constructor)";
    currentMonth = other.currentMonth;
    currentYear = other.currentYear;
    currentModelPeriod = other.currentModelPeriod;
    currentModelMonth = other.currentModelMonth;
    startYear = other.startYear;
    startMonth = other.startMonth;
    startDay = other.startDay;
    stopYear = other.stopYear;
    stopMonth = other.stopMonth;
    stopDay = other.stopDay;
    irrigationStartMonth = other.irrigationStartMonth;
    irrigationStopMonth = other.irrigationStopMonth;
    numIrrigationMonths = other.numIrrigationMonths;
    numPeriods = other.numPeriods;
    northernHemisphere = other.northernHemisphere;
}

// The start year and hemisphere are read here, so they must be set first. From 1996 to 2000 gives
// 4 periods in the north and 5 in the south.
void TimeHandler::setStopYear(int year) {
    stopYear = year;
    numPeriods = stopYear - startYear;
    if (!northernHemisphere) ++numPeriods;
}

void TimeHandler::setToYear(int year) { setToYear(year, " (no comment passed) "); }

// With a start year of 1996, the year 2000 becomes period 4. The year is not checked against the
// run's range: one before the start year gives a negative period.
void TimeHandler::setToYear(int year, const std::string& /*comment*/) {
    currentModelPeriod = year - startYear;
    currentModelMonth = 0;
    currentMonth = startMonth;
    currentYear = year;
}

void TimeHandler::setMonth(int month) {
    currentMonth = month;
    if (currentModelMonth < 0) currentModelMonth += 12;
}

// Unlike setToYear, this keeps the current month and model month.
void TimeHandler::setYear(int year) {
    currentYear = year;
    currentModelPeriod = year - startYear;
}

void TimeHandler::setStartYear(int year) {
    startYear = year;
    numPeriods = stopYear - startYear;
}

void TimeHandler::setStartMonth(int month) {
    startMonth = month;
    checkIrrigationMonths(false);
}

void TimeHandler::setStopMonth(int month) {
    stopMonth = month;
    checkIrrigationMonths(false);
}

// Changing the start year or month does not move the current position; a call here afterwards
// brings it to the new start.
void TimeHandler::reset() {
    currentModelPeriod = 0;
    currentModelMonth = 0;
    currentMonth = startMonth;
    currentYear = startYear;
}

// Relies on the period's months having been stepped before the call. Starting in month 10 of 1996,
// twelve steps end in month 10 of 1997, and the year stays. Starting in month 1, eleven steps end
// in month 12 of the same year, so the year is added here.
void TimeHandler::nextPeriod() {
    ++currentModelPeriod;
    // A period whose months did not pass December still owes its year.
    if (currentMonth > startMonth) {
        if (getTestFlag(TestFlag::CanalRoutingDetails) != 0) {
            std::cout << " Time handler <" << name << " >: Adding year in nextPeriod. month:" << currentMonth
                      << " ... start: " << startMonth << '\n';
        }
        ++currentYear;
    }
    currentModelMonth = 0;
    currentMonth = startMonth;
    refreshPreparedEnd();  // a second signal's log entry carries the new period
}

// Only the real month wraps at the year's end; the model month keeps counting until nextPeriod or
// a repositioning clears it.
void TimeHandler::advanceMonth() {
    ++currentModelMonth;
    ++currentMonth;
    nextmonth();
}

// Takes off a single year, which is enough after a step of one month: 13 becomes month 1 of the
// next year.
bool TimeHandler::nextmonth() {
    if (currentMonth > 12) {
        currentMonth -= 12;
        ++currentYear;
        if (getTestFlag(TestFlag::CanalRoutingDetails) != 0) std::cout << "Adding year in nextmonth" << '\n';
        return true;
    }
    return false;
}

// Months before the season's start are moved up by 12, as is a stop month that lies before it, so
// one range test serves both kinds of season. For a season from 10 to 3 the range is 10 to 15:
// month 2 counts as 14 and is inside, month 5 counts as 17 and is outside.
bool TimeHandler::isIrrigationMonth(int month) const {
    const int s = irrigationStartMonth;
    const int e = irrigationStopMonth < s ? irrigationStopMonth + 12 : irrigationStopMonth;
    const int m = month < s ? month + 12 : month;
    return s <= m && m <= e;
}

void TimeHandler::checkIrrigationMonths(bool verbose) {
    // Both ends count, hence the 1. A season from 10 to 3 gives -6, then 6 after the wrap; one
    // from 4 to 3 gives 0 and becomes a full 12 months.
    int computed = irrigationStopMonth - irrigationStartMonth + 1;
    if (computed <= 0) computed += 12;
    if (computed == numIrrigationMonths) return;
    std::cout << "-----------------------------" << '\n'
              << "Warning when reading time handle data:" << '\n'
              << "    Inconsistency in number of irrigaton months! " << '\n'
              << "                   Read: " << numIrrigationMonths << '\n'
              << "               Computed: " << computed << '\n'
              << '\n'
              << "  Using minimum of both:  <";
    const int read = numIrrigationMonths;
    numIrrigationMonths = computed < numIrrigationMonths ? computed : numIrrigationMonths;
    // The start month stays fixed and the stop month gives way. With a season from 10 to 3 and 5
    // months read, the stop becomes 14, wrapped to 2; with 8 read, the computed 6 wins and the
    // stop stays at 3.
    irrigationStopMonth = irrigationStartMonth + numIrrigationMonths - 1;
    if (irrigationStopMonth > 12) irrigationStopMonth -= 12;
    // A batch run finds the inconsistency in the log too.
    warn(
        "Warning when reading time handle data: inconsistency in number of irrigation months: read %d, computed "
        "%d; using the minimum of both: %d, stopping in month %d\n",
        read, computed, numIrrigationMonths, irrigationStopMonth);
    if (!verbose) return;  // the quiet form ends right after the opening bracket
    std::cout << numIrrigationMonths << " >, " << '\n'
              << "     Stopping in month: <" << irrigationStopMonth << ">" << '\n'
              << '\n'
              << "HIT RETURN TO CONTINUE!" << '\n';
    if (getTestFlag(TestFlag::ProgressDots) == 0) waitForKey();
}

// Setting count and stop month together keeps them consistent for checkIrrigationMonths. Start
// month 10 with 6 months gives 15, wrapped to 3. The single wrap suffices for a start month of 1
// to 12 and up to 12 months.
void TimeHandler::setNumIrrigationMonths(int n) {
    numIrrigationMonths = n;
    irrigationStopMonth = irrigationStartMonth + n - 1;
    if (irrigationStopMonth > 12) irrigationStopMonth -= 12;
}

// 1996 and 2000 are leap years, 1900 is not.
bool TimeHandler::isLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// Callers that add up days must test for -1, or an unknown month silently lowers their sum.
int TimeHandler::getDaysInMonth(int month, int year) const {
    if (month == 2) return isLeapYear(year) ? 29 : 28;
    if (month >= 1 && month <= 12) return kDaysPerMonth[month];
    std::cout << " (Warning time handler:)\n\t\tUnknown month: " << month << ". Returning NODATADEF." << '\n';
    return -1;
}

// Prints the fixed table, so February shows 28 days whatever the current year.
void TimeHandler::printDaysPerMonth() const {
    std::cout << "Days per month: " << '\n';
    for (int m = 1; m <= 12; ++m) {
        std::cout << "\t\t" << kMonthNames[m] << "\t\t Days: " << kDaysPerMonth[m] << '\n';
    }
}

void TimeHandler::printStatus() const { printStatus(std::cout); }

void TimeHandler::printStatus(std::ostream& out) const {
    const char* const longDashes = " --------------------------------------------------------";
    out << longDashes << '\n'
        << "   STATUS OF TIME HANDLER" << '\n'
        << '\n'
        << "   Current internal model time  : period " << currentModelPeriod << ", month: " << currentModelMonth
        << "\t\t-> use CURRENTMODELPERIOD() / CURRENTMODELMONTH() " << '\n'
        << "       Current real year/month  :    " << currentYear << " / " << currentMonth
        << "\t\t\t-> use GETYEAR()  / GETMONTH() " << '\n'
        << '\n'
        << "   -----------------------------------------" << '\n'
        << "   Duration of model run: " << '\n'
        << '\n'
        << "    Start:        year/month/day:    " << startYear << " / " << startMonth << " / " << startDay
        << "\t\t-> use STARTMONTH() / STARTDAY()" << '\n'
        << "    Stop:         year/month/day:    " << stopYear << " / " << stopMonth << " / " << stopDay
        << "\t\t-> use STOPMONTH()  / STOPDAY()   " << '\n'
        << "           Number of model years:    " << numPeriods << "\t\t\t\t-> use TOTALPERIODS() " << '\n'
        << '\n'
        << "           Start/stop irrigation:    " << irrigationStartMonth << " / " << irrigationStopMonth
        << "\t\t\t-> use IRRIGATIONSTARTMONTH() /  IRRIGATIONSTOPMONTH()  " << '\n'
        << "         Total irrigation months:    " << numIrrigationMonths
        << "\t\t\t\t-> use TOTAL_IRRIGATION_MONTHS()  " << '\n'
        << longDashes << '\n';
}

// The season flag is judged by the real month, not the model month.
std::string TimeHandler::toShortString() const {
    std::ostringstream out;
    out << "( " << currentYear << "/" << currentMonth << " ....  " << currentModelPeriod << "/" << currentModelMonth
        << "; isIrr: " << (isIrrigationMonth() ? 1 : 0) << ") ";
    return out.str();
}

// The stop month comes out as 10 + 6 = 16, wrapped to 4. Fields not assigned here, among them the
// season's ends, the stop year and the hemisphere, keep their former values.
void TimeHandler::setTestDefaults() {
    currentModelPeriod = 0;
    currentModelMonth = 0;
    startYear = 1996;
    startMonth = 10;
    numIrrigationMonths = 6;
    numPeriods = 1;
    stopMonth = startMonth + numIrrigationMonths;
    if (stopMonth > 12) stopMonth -= 12;
    currentYear = startYear + currentModelPeriod;
    currentMonth = startMonth + currentModelMonth;
    nextmonth();
}

// The context is looked up on every call, so globalTimeHandler holds no calendar itself and
// follows whichever context is current.
TimeHandler& CurrentCalendar::get() const { return currentRunContext().calendar.made(); }

int getCurrentPeriod() { return globalTimeHandler.getCurrentModelPeriod(); }
int getNumIrrigationMonths() { return globalTimeHandler.getNumIrrigationMonths(); }

namespace {
// Error-log entries carry the global calendar's period. The source is
// installed with the calendar itself (a plain function pointer, set before
// main), so every program that has a calendar reports its period.
[[maybe_unused]] const bool errorLogPeriodInstalled = [] {
    // Only the function's address is passed on here; the calendar is looked up each time that
    // function is called.
    setErrorLogPeriodSource(&getCurrentPeriod);
    return true;
}();
}  // namespace
