// The simulation calendar: first and last date of the run, number of model
// periods, irrigation season and hemisphere, and the current position both as
// model counters (period and month within the period, from 0) and as the real
// calendar year and month. One model period is one model year.
// The run's calendar belongs to the run context and is reached through
// globalTimeHandler; only the top object moves it. A routine that needs to step through months on its own builds a
// private copy with a name of its own.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

class TimeHandler {
public:
    TimeHandler();
    // A copy of `other` (its dates and position) under the given name.
    TimeHandler(const TimeHandler& other, const std::string& name);
    // A copy named "(Unknown time handler, created with copy constructor)".
    TimeHandler(const TimeHandler& other);
    TimeHandler& operator=(const TimeHandler&) = delete;
    ~TimeHandler() = default;

    int getNumIrrigationMonths() const { return numIrrigationMonths; }
    int getTotalIrrigationMonths() const { return numIrrigationMonths; }
    int getTotalPeriods() const { return numPeriods; }
    bool isNorthernHemisphere() const { return northernHemisphere; }

    // Stop year; the number of periods follows (+1 in the southern hemisphere).
    void setStopYear(int year);
    // Positions the calendar at the start of the period of the given year.
    void setToYear(int year);
    void setToYear(int year, const std::string& comment);

    // Takes over the dates, position and flag of other (not its serial number)
    // and names the handler as a copy.
    void copy(const TimeHandler& other);
    void setName(const std::string& newName) { name = newName; }
    std::string getName() const { return name; }

    void setMonth(int month);
    void setYear(int year);
    void setStartYear(int year);
    void setStartMonth(int month);
    void setStopMonth(int month);
    void setNorthernHemisphere(bool northern) { northernHemisphere = northern; }

    // Back to period 0 at the start date.
    void reset();
    // Next model period: model month 0, current month the start month, and the
    // year corrected so that each period is one calendar year.
    void nextPeriod();
    // Next month within the period (wrapping over the year end).
    void advanceMonth();
    // Wraps a current month above 12 into the next year; returns whether it did.
    bool nextmonth();
    void addYear() { ++currentYear; }

    // Whether the current / given month lies in the irrigation season; a
    // season may wrap over the year end, both ends included.
    bool isIrrigationMonth() const { return isIrrigationMonth(currentMonth); }
    bool isIrrigationMonth(int month) const;
    // Reconciles the number of irrigation months with the season's ends.
    void checkIrrigationMonths() { checkIrrigationMonths(true); }
    void checkIrrigationMonths(bool verbose);
    // Number of irrigation months; the stop month follows from the start month.
    void setNumIrrigationMonths(int n);

    static bool isLeapYear(int year);
    // Days of the month (February by leap year); -1 with a message for an
    // unknown month.
    int getDaysInMonth(int month, int year) const;
    int getDaysInCurrentMonth() const { return getDaysInMonth(currentMonth, currentYear); }
    void printDaysPerMonth() const;
    void printStatus() const;
    void printStatus(std::ostream& out) const;
    std::string toShortString() const;
    // A fixed calendar for tests: 1996, start month 10, 6 irrigation months.
    void setTestDefaults();

    // Time file: reading (fatal on a missing or short file) and writing back.
    void readTimeHandler(const std::string& filename);
    void writeToFile(const std::string& filename) const;
    void writeValues(std::ostream& out) const;

    int getStartYear() const { return startYear; }
    int getStartMonth() const { return startMonth; }
    int getStartDay() const { return startDay; }
    int getStopYear() const { return stopYear; }
    int getStopMonth() const { return stopMonth; }
    int getStopDay() const { return stopDay; }
    int getIrrigationStartMonth() const { return irrigationStartMonth; }
    int getIrrigationStopMonth() const { return irrigationStopMonth; }
    int getMonth() const { return currentMonth; }
    int getYear() const { return currentYear; }
    int getCurrentModelPeriod() const { return currentModelPeriod; }
    int getPeriod() const { return currentModelPeriod; }
    int getCurrentModelMonth() const { return currentModelMonth; }
    std::int64_t getSerialNumber() const { return serialNumber; }

private:
    int currentMonth = 0;
    int currentYear = 0;
    int currentModelPeriod = 0;
    int currentModelMonth = 0;
    int startYear = 0;
    int startMonth = 0;
    int startDay = 0;
    int stopYear = 0;
    int stopMonth = 0;
    int stopDay = 0;
    int irrigationStartMonth = 0;
    int irrigationStopMonth = 0;
    int numIrrigationMonths = 0;
    int numPeriods = 0;
    bool northernHemisphere = false;
    std::string name = "(empty)";
    std::int64_t serialNumber = 0;
};

// The run-wide name of the current run context's calendar: every call goes
// to that calendar, and it converts to it where a TimeHandler is expected.
class CurrentCalendar {
public:
    // The current context's calendar, made on first use.
    TimeHandler& get() const;
    operator TimeHandler&() const { return get(); }

    int getNumIrrigationMonths() const { return get().getNumIrrigationMonths(); }
    int getTotalIrrigationMonths() const { return get().getTotalIrrigationMonths(); }
    int getTotalPeriods() const { return get().getTotalPeriods(); }
    bool isNorthernHemisphere() const { return get().isNorthernHemisphere(); }
    void setStopYear(int year) const { get().setStopYear(year); }
    void setToYear(int year) const { get().setToYear(year); }
    void setToYear(int year, const std::string& comment) const { get().setToYear(year, comment); }
    void copy(const TimeHandler& other) const { get().copy(other); }
    void setName(const std::string& newName) const { get().setName(newName); }
    std::string getName() const { return get().getName(); }
    void setMonth(int month) const { get().setMonth(month); }
    void setYear(int year) const { get().setYear(year); }
    void setStartYear(int year) const { get().setStartYear(year); }
    void setStartMonth(int month) const { get().setStartMonth(month); }
    void setStopMonth(int month) const { get().setStopMonth(month); }
    void setNorthernHemisphere(bool northern) const { get().setNorthernHemisphere(northern); }
    void reset() const { get().reset(); }
    void nextPeriod() const { get().nextPeriod(); }
    void advanceMonth() const { get().advanceMonth(); }
    bool nextmonth() const { return get().nextmonth(); }
    void addYear() const { get().addYear(); }
    bool isIrrigationMonth() const { return get().isIrrigationMonth(); }
    bool isIrrigationMonth(int month) const { return get().isIrrigationMonth(month); }
    void checkIrrigationMonths() const { get().checkIrrigationMonths(); }
    void checkIrrigationMonths(bool verbose) const { get().checkIrrigationMonths(verbose); }
    void setNumIrrigationMonths(int n) const { get().setNumIrrigationMonths(n); }
    int getDaysInMonth(int month, int year) const { return get().getDaysInMonth(month, year); }
    int getDaysInCurrentMonth() const { return get().getDaysInCurrentMonth(); }
    void printDaysPerMonth() const { get().printDaysPerMonth(); }
    void printStatus() const { get().printStatus(); }
    void printStatus(std::ostream& out) const { get().printStatus(out); }
    std::string toShortString() const { return get().toShortString(); }
    void setTestDefaults() const { get().setTestDefaults(); }
    void readTimeHandler(const std::string& filename) const { get().readTimeHandler(filename); }
    void writeToFile(const std::string& filename) const { get().writeToFile(filename); }
    void writeValues(std::ostream& out) const { get().writeValues(out); }
    int getStartYear() const { return get().getStartYear(); }
    int getStartMonth() const { return get().getStartMonth(); }
    int getStartDay() const { return get().getStartDay(); }
    int getStopYear() const { return get().getStopYear(); }
    int getStopMonth() const { return get().getStopMonth(); }
    int getStopDay() const { return get().getStopDay(); }
    int getIrrigationStartMonth() const { return get().getIrrigationStartMonth(); }
    int getIrrigationStopMonth() const { return get().getIrrigationStopMonth(); }
    int getMonth() const { return get().getMonth(); }
    int getYear() const { return get().getYear(); }
    int getCurrentModelPeriod() const { return get().getCurrentModelPeriod(); }
    int getPeriod() const { return get().getPeriod(); }
    int getCurrentModelMonth() const { return get().getCurrentModelMonth(); }
    std::int64_t getSerialNumber() const { return get().getSerialNumber(); }
};

inline constexpr CurrentCalendar globalTimeHandler{};

// Short forms on the global calendar, as named in its status report.
inline int CURRENTMODELPERIOD() { return globalTimeHandler.getCurrentModelPeriod(); }
inline int CURRENTMODELMONTH() { return globalTimeHandler.getCurrentModelMonth(); }
inline int GETYEAR() { return globalTimeHandler.getYear(); }
inline int GETMONTH() { return globalTimeHandler.getMonth(); }
inline int STARTMONTH() { return globalTimeHandler.getStartMonth(); }
inline int STARTDAY() { return globalTimeHandler.getStartDay(); }
inline int STOPMONTH() { return globalTimeHandler.getStopMonth(); }
inline int STOPDAY() { return globalTimeHandler.getStopDay(); }
inline int TOTALPERIODS() { return globalTimeHandler.getTotalPeriods(); }
inline int IRRIGATIONSTARTMONTH() { return globalTimeHandler.getIrrigationStartMonth(); }
inline int IRRIGATIONSTOPMONTH() { return globalTimeHandler.getIrrigationStopMonth(); }
inline int TOTAL_IRRIGATION_MONTHS() { return globalTimeHandler.getTotalIrrigationMonths(); }

// The global calendar's current model period and number of irrigation months.
int getCurrentPeriod();
int getNumIrrigationMonths();

// Current month and year of the given calendar as decimal text.
std::string getMonthString(const TimeHandler& handler);
std::string getYearString(const TimeHandler& handler);
