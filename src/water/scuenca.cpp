/*
 * Keeps a catchment's inflow table, its sector-by-sector tables and its irrigation sums. Sectors
 * are counted first; initializeEmptyCatchment then sizes the tables from that count. Each row of N
 * has an inflow id in column 0 and the months from column 1 on, so month m stands in column m + 1.
 * N is filled from the static table, from a yearly blend with the river-flow series or month by
 * month, and get_monatl_N reads it by id. The river-flow methods work only once a series has been
 * loaded.
 */
#include "water/scuenca.h"

#include <cmath>
#include <iostream>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

using std::cout;
using std::endl;

scuenca::scuenca(int catchmentNumber, SettingsHandler& runSettings, const TimeHandler& calendar)
    : runSettings(runSettings),
      calendar(calendar),
      sc_nummer(catchmentNumber),
      catchmentIrrigationMethods(runSettings),
      riverFlows(runSettings) {}

// ---- Sectors ----------------------------------------------------------------------------

void scuenca::addSector() {
    // The count may reach MAX_SECTORS but not pass it. Only the count grows here; the sector
    // itself is not stored.
    if (numberOfActualSectors > MAX_SECTORS - 1) {
        fail("Error: Maximum number of sectors exceeded\n");
    }
    if (runSettings.getTestFlag(TestFlag::TraceInputReading))
        cout << "Adding sector to catchment. Before: " << numberOfActualSectors << endl;
    ++numberOfActualSectors;
}

void scuenca::noteLeftOutSector(const std::string& description) { leftOutSectors.push_back(description); }

// Tests against the stored sectors, not the count kept by addSector, and gives nullptr outside
// them, so callers must check the result.
sector* scuenca::getSector(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= sectors.size()) return nullptr;
    return sectors[static_cast<std::size_t>(index)];
}

// Run this after the last addSector, since the count fixes the table sizes. A second call sets all
// these tables back to zero, inflows included; without sectors nothing is allocated.
void scuenca::initializeEmptyCatchment() {
    const int n = numberOfActualSectors;
    if (n == 0) return;
    const bool trace = runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen);
    const int months = calendar.getNumIrrigationMonths();
    const int inflows = runSettings.getNumInflows();
    if (trace) {
        cout << "  Initializing empty catchment: " << sc_nummer << endl;
        cout << "         numberOfActualSectors: " << n << endl;
        cout << "Allocating d_j" << endl;
    }
    d_jk.resizeAndFill(n, n, 0.0);
    if (trace) cout << "Allocating e_j" << endl;
    e_jk.resizeAndFill(n, n, 0.0);
    if (trace) cout << "Allocating Matrix for irrigation accounging" << endl;
    irrigationBySectorAndMonth.resizeAndFill(n, months, 0.0);
    irrigationByMonth.resizeAndFill(1, months, 0.0);
    if (trace) cout << "Allocating N_j, size: " << inflows << " ][ " << months + 1 << "]" << endl;
    N.resizeAndFill(inflows, months + 1, 0.0);
    if (trace) cout << "Setting  N_j: First column" << endl;
    // Row numbers serve as ids until a table with its own ids is set.
    for (int i = 0; i < inflows; ++i) N.setValue(i, 0, i);
    if (trace) cout << "Allocating Derr_j" << endl;
    Derr.resizeAndFill(n, n, 0.0);
    if (trace) cout << "Allocating Esc" << endl;
    Esc.resizeAndFill(n, n, 0.0);
}

// ---- Inflows ------------------------------------------------------------------------------

namespace {
// A copy that also takes an empty table (the matrix copy refuses one).
void copyTable(MatrixDouble& target, const MatrixDouble& table) {
    if (table.rows() == 0 || table.cols() == 0)
        target.clear();
    else
        target = table;
}
}  // namespace

void scuenca::setStaticInflowTable(const MatrixDouble& table) { copyTable(staticInflows, table); }

std::string staticInflowFileName(const SettingsHandler& settings) {
    // The static inflows of every catchment stand in this one file (of
    // catchment 0; in the coupling folder under the coupling flag).
    return settings.getTestFlag(TestFlag::ReadCouplingData)
               ? settings.getFullTevraFilename(13, 1112, 0, -1, -1, -1, -1, -1)
               : settings.getFullTevraFilename(5, 1112, 0, -1, -1, -1, -1, -1);
}

// The leading :: selects the free function; without it the name would find this member, which
// takes no argument.
std::string scuenca::staticInflowFileName() const { return ::staticInflowFileName(runSettings); }

void scuenca::useStaticInflows() { setInflows(staticInflows); }

void scuenca::setInflowsOfYearFromRiverFlows(int year, double a, const std::string&) {
    // Takes the shape of N, so initializeEmptyCatchment must have run before.
    MatrixDouble table(N.rows(), N.cols());
    MatrixDouble flows;
    MatrixDouble riverIds;
    riverFlows.getRiver_fullYear(year, flows, riverIds);
    for (int i = 0; i < riverIds.cols(); ++i) {
        const double id = riverIds.getValue(0, i);
        // The flows below are read by row position, not by id, so this comparison is what ties
        // each row to the right inflow.
        if (id != N.getValue(i, 0)) {
            fail(
                "Error: Dynamic inflow IDs do not match internal catchment structure\n"
                "%s: river %d of the river-flow series is inflow %.15g; the catchment's inflow table (%s) holds "
                "inflow %.15g there: the series must list the table's inflows in the same order\n",
                riverFlows.getFileName().c_str(), i + 1, id, staticInflowFileName().c_str(), N.getValue(i, 0));
        }
        table.setValue(i, 0, id);
    }
    for (int j = 0; j < N.rows(); ++j)
        for (int k = 0; k < 12; ++k) {
            // An a of 0 keeps the river flow and an a of 1 takes the static inflow; a flow of 100,
            // a static inflow of 60 and an a of 0.25 give 90. The static table has an id column
            // and the flows have none, hence k + 1 against k. Negative results become 0.
            const double f = flows.getValue(j, k);
            const double blended = f + a * (staticInflows.getValue(j, k + 1) - f);
            table.setValue(j, k + 1, std::max(0.0, blended));
        }
    setInflows(table);
}

// Finds the row by id and stores the value multiplied by IRRIGFACTOR(1). False means the id is not
// in N and nothing was changed; the two callers below take their ids from N itself.
bool scuenca::setInflowOfMonth(int month, int inflowId, double value) {
    const double f = runSettings.IRRIGFACTOR(1);
    for (int r = 0; r < N.rows(); ++r)
        if (static_cast<int>(N.getValue(r, 0)) == inflowId) {
            N.setValue(r, month + 1, value * f);
            return true;
        }
    return false;
}

void scuenca::setMonthInflowsFromRiverFlows(const TimeHandler& calendar) {
    const int year = calendar.getYear();
    const int month = calendar.getCurrentModelMonth();
    for (int i = 0; i < N.rows(); ++i) {
        const int id = static_cast<int>(N.getValue(i, 0));
        const double q = getRiverFlow(id, year, month, calendar.isNorthernHemisphere());
        if (q < 0) {
            // Passed on as given (no floor, unlike the yearly update), but not silently.
            warn("Warning: negative river inflow[%d] of catchment[%d] in year %d, month %d: %f\n", id, sc_nummer, year,
                 month, q);
        }
        setInflowOfMonth(month, id, q);
    }
}

// Matches by id in column 0 of the table and reads column 1, so its rows may stand in another
// order than those of N.
void scuenca::setMonthInflowsFromTable(const TimeHandler& calendar, const MatrixDouble& table) {
    const int month = calendar.getCurrentModelMonth();
    for (int i = 0; i < N.rows(); ++i) {
        const int id = static_cast<int>(N.getValue(i, 0));
        const int r = table.findfirstMatchInCol(0, id);
        setInflowOfMonth(month, id, table.getValue(r, 1));
    }
}

// Writes column 0 only; the target must already have at least as many rows as N.
void scuenca::copyInflowIds(MatrixDouble& target) const {
    for (int i = 0; i < N.rows(); ++i) target.setValue(i, 0, N.getValue(i, 0));
}

double scuenca::get_monatl_N(int inflowId, int month) const {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
        std::printf("Inflows of catchment[%d]\n", sc_nummer);
        std::fflush(stdout);
        N.printAll();
    }
    // An empty table counts as no water and gives 0, while an unknown id in a filled table is an
    // error.
    if (N.rows() == 0) {
        cout << " Catchment " << sc_nummer << " ... <get_monatl_N > ... N empty ... " << endl;
        return 0.0;
    }
    for (int r = 0; r < N.rows(); ++r)
        if (static_cast<int>(N.getValue(r, 0)) == inflowId) return N.getValue(r, month + 1);
    fail("Error: source[%d] not found in catchment[%d]\n", inflowId, sc_nummer);
}

void scuenca::loadDynamicRiverFlows(const std::string& fileName) {
    // A missing file leaves the flag as it was. If no series was loaded before, the call does
    // nothing and the river-flow methods below stay without effect.
    if (fileExists(fileName, true)) dynamicFlowsLoaded = true;
    if (dynamicFlowsLoaded) {
        riverFlows.loadRiverFlows(fileName);
        riverFlows.refuseOtherHemisphere(fileName, calendar);
        riverFlows.warnOfYearsWithoutRecord(fileName, calendar);
    }
}

double scuenca::getRiverFlow(int riverId, int year, int month, bool northernHemisphere) const {
    // Without a series the result is -1, which setMonthInflowsFromRiverFlows treats like any
    // negative flow: it warns and passes it on.
    if (!dynamicFlowsLoaded) return -1.0;
    return riverFlows.getFlowForRiverAndYearAndMonth(riverId, year, month, northernHemisphere);
}

void scuenca::writeDynamicRiverFlows(const std::string& fileName) const {
    if (dynamicFlowsLoaded) riverFlows.writeRiverFlows(fileName);
}

// Changes the series only. N keeps its values until one of the updates from river flows is run
// again.
void scuenca::setRiverFlowOfMonth(int riverId, int year, int month, int flow) {
    if (dynamicFlowsLoaded) riverFlows.setRiver_oneMonth(riverId, year, month, flow);
}

void scuenca::setRiverFlowsOfYear(int riverId, int year, const MatrixDouble& flows) {
    if (dynamicFlowsLoaded) riverFlows.setRiver_fullYear(riverId, year, flows);
}

// ---- Yearly irrigation accounting -----------------------------------------------------------

void scuenca::addIrrigation(int month, int sectorIndex, double amount) {
    // Both tables grow by the same amount, which keeps the catchment's month equal to the sum over
    // its sectors: 30 and 20 from two sectors make 50.
    irrigationBySectorAndMonth.setValue(sectorIndex, month,
                                        irrigationBySectorAndMonth.getValue(sectorIndex, month) + amount);
    irrigationByMonth.setValue(0, month, irrigationByMonth.getValue(0, month) + amount);
}

double scuenca::getSectorIrrigationOfMonth(int month, int sectorIndex) const {
    return irrigationBySectorAndMonth.getValue(sectorIndex, month);
}

double scuenca::getCatchmentIrrigationOfMonth(int month) const { return irrigationByMonth.getValue(0, month); }

// The trace must print before the fill, which erases the year's figures. Both tables are cleared
// together so that their sums keep matching.
void scuenca::resetYearlyIrrigation() {
    if (runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen)) {
        cout << " -------" << endl;
        cout << "  Last year irrigation: " << endl;
        irrigationBySectorAndMonth.printAll();
    }
    irrigationBySectorAndMonth.fill(0.0);
    irrigationByMonth.fill(0.0);
}
