// The region's water set-up: the catchments' matrices, the static inflow
// table, the river-flow series (falling back to static inflows when one is
// missing) and the routing matrices; and, after the agents exist, the start
// values of the agents' water expectations from average climate.
#include <cstdio>

#include "base/ErrorChannel.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "region/region.h"
#include "utilities/FileHelpers.h"
#include "utilities/MatrixDouble.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"
#include "water/scuenca.h"
#include "water/sector.h"

namespace {
const char* const kShortDashes = "  --------------------------------";
}

// Inputs are checked before they are handed on: first the choice of models, then the static inflow
// table value by value. Catchments with agents then get the table, their river-flow series if
// dynamic inflows are on, and finally their routing matrices.
void region::initializeCatchmentNirtAndInflows() {
    // The canal model computes the crops' irrigation demands with the
    // crop-water model: without it the water step would have no demands.
    if ((runSettings.getHydroMdl() == 1 || runSettings.getHydroMdl() == 2) && runSettings.getCropgMdl() != 2) {
        fail(
            "Error: irrigation with the canal model (HYDRO_MDL %d) needs the crop-water model "
            "(CROPG_MDL 2), but CROPG_MDL is %d\nCheck the basic-data file\n",
            runSettings.getHydroMdl(), runSettings.getCropgMdl());
    }
    const int numCatchments = runSettings.getNumSubcatch();
    // Every configured catchment is initialised, even one without agents; the later steps skip
    // those.
    for (int c = 0; c < numCatchments; ++c) table.catchments[static_cast<std::size_t>(c)]->initializeEmptyCatchment();

    const bool t34 = runSettings.getTestFlag(TestFlag::TraceInputReading);
    if (t34 || runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen)) std::printf(" Setting filename: \n");
    const std::string name = staticInflowFileName(runSettings);
    MatrixDouble inflows;
    inflows.readWithSize(name);
    // The first column holds the river IDs the sectors keep as ints.
    for (int r = 0; r < inflows.rows(); ++r) intFromFileValue(inflows.getValue(r, 0), name, r, 0);
    // The monthly flows, each the file's value 2 + r x columns + c (after
    // the two sizes).
    const double bound = runSettings.getLpUpperBound();
    // Column 0 is left out because it holds the river ID, not a flow. With 13 columns, row 1 and
    // column 3 give value 2 + 13 + 3 = 18, counted from 0, from which the line for the message is
    // found.
    for (int r = 0; r < inflows.rows(); ++r)
        for (int c = 1; c < inflows.cols(); ++c)
            if (waterBeyondBound(inflows.getValue(r, c), bound))
                refuseWaterBeyondBound(name, lineOfValue(name, 2LL + static_cast<long long>(r) * inflows.cols() + c),
                                       formatText("monthly flow %d of 12 of inflow %d (row %d, column %d)", c,
                                                  static_cast<int>(inflows.getValue(r, 0)), r, c),
                                       inflows.getValue(r, c), bound);
    if (t34) {
        std::printf("%s\n  ---> Start reading NIRT inputs\n\n       filename: %s\n   Read inflows: \n", kShortDashes,
                    name.c_str());
        std::fflush(stdout);
        inflows.printRowsPrecision(2);
        std::printf("\n  Read inflows for all Catchments (NIRT format): \n");
        std::fflush(stdout);
        inflows.printRowsPrecision(2);
        std::printf("\n");
    }
    auto hasAgents = [&](int c) {
        // The size test must come first: the list table may be shorter than the number of
        // catchments, and an index past its end then counts as a catchment without agents.
        return static_cast<std::size_t>(c) < table.betriebe.size() && table.betriebe[static_cast<std::size_t>(c)];
    };
    for (int c = 0; c < numCatchments; ++c) {
        if (!hasAgents(c)) continue;
        scuenca& catchment = *table.catchments[static_cast<std::size_t>(c)];
        catchment.setStaticInflowTable(inflows);
        catchment.setInflows(inflows);
    }
    for (int k = 0; k < numCatchments; ++k) {
        if (!hasAgents(k)) continue;
        // The catchment index is part of the name: k = 2 gives a file ending in
        // RiverFlows_FullTimeSeries2.dat in the folder input/dat below the input directory.
        const std::string series =
            formatText("%s%sdat%s%sRiverFlows_FullTimeSeries%d.dat", (runSettings.getINDIR() + "/input").c_str(), "/",
                       "/", runSettings.getSimulationName().c_str(), k);
        const bool exists = fileExists(series, false);
        if (runSettings.getTestFlag(TestFlag::TraceRun) || t34)
            std::printf(" .... Attempting to read file: %s\n      ( exists: %d )\n", series.c_str(), exists ? 1 : 0);
        // A missing series matters only while dynamic inflows are still on, so a run set to static
        // inflows gets no warning.
        if (!exists && runSettings.getDynamicsOffInflows() == 0) {
            warn(
                "\nWarning in region::initializeCatchmentNirtAndInflows():\nFound inconsistent input "
                "data.\n ... According to BasicData (or additional speci"
                "fication with -Z###),\n ... "
                "inflows should be dynamic, but input file does not exist:\n     <%s>\n ... Will "
                "therefore switch to static inflows (_NirtRiverFlows0.dat).\n",
                series.c_str());
            // The switch belongs to the run's settings, not to the catchment. After the first
            // missing series the following catchments load none, even if their files exist, and
            // the warning isn't repeated.
            runSettings.setDynamicsOffInflows(1);
        }
        if (runSettings.getDynamicsOffInflows() == 0)
            table.catchments[static_cast<std::size_t>(k)]->loadDynamicRiverFlows(series);
    }
    for (int c = 0; c < numCatchments; ++c)
        if (hasAgents(c)) table.catchments[static_cast<std::size_t>(c)]->readRoutingMatrices();
    if (t34) std::printf("\n <--- Finished reading NIRT inputs\n      --------------------------------\n");
}

// For each irrigation month the sectors get average evapotranspiration and rain, and from that
// month's climate the crops' irrigation demands are computed. The agents' first expectations thus
// have values before a real month has been simulated.
void region::computeStartValuesForAgentWaterExpectations(const TimeHandler& runCalendar) {
    // A private calendar walks the irrigation months; the run's stays put.
    TimeHandler walk(runCalendar, "computeStartValuesForAgentWaterExpectations");
    // The copy starts wherever the run's calendar stands, so it is put back to the start before
    // the months are counted off.
    walk.reset();
    const int months = walk.getNumIrrigationMonths();
    for (int i = 0; i < months; ++i) {
        // The first month needs no advance. Three irrigation months mean two advances, and the
        // walk ends on the last month instead of one past it.
        if (i > 0) walk.advanceMonth();
        // Walks the whole table of slots instead of the configured numbers; an empty slot gives a
        // null sector and is skipped.
        for (int c = 0; c < MAX_CATCHMENTS; ++c)
            for (int s = 0; s < MAX_SECTOR_SLOTS; ++s) {
                sector* sec = table.getSector(c, s);
                if (sec == nullptr) continue;
                sec->initializePotentialEvapotranspirationFromAverage(walk);
                sec->initializeEffectivePrecipitationFromAverage(walk);
                // The demands follow the two climate calls because they are meant for the climate
                // just set for the same month.
                sec->computeCropIrrigationDemandsOfMonth(walk);
            }
    }
}

// ---- The monthly water step -------------------------------------------------------------

void region::resetLastYearIrrigation(TimeHandler&) {
    // The two tables may differ in length, so the loop stops at the shorter one, and a catchment
    // is reset only where an agent list stands beside it.
    for (std::size_t c = 0; c < table.betriebe.size() && c < table.catchments.size(); ++c)
        if (table.betriebe[c] && table.catchments[c]) table.catchments[c]->resetYearlyIrrigation();
}

// The catchment must exist; allocateIrrigationSpatially tests the pointer before it calls this.
void region::setMonthInflowsOfCatchment(int catchment, const TimeHandler& calendar) {
    scuenca& c = *table.catchments[static_cast<std::size_t>(catchment)];
    c.setMonthInflowsFromRiverFlows(calendar);
    c.printInflows();
}

// One month runs in a fixed order: climate of the sectors, inflows of the catchments, the water
// routine of the agent lists, then the irrigation map. The spin-up leaves out the climate and the
// river flows but still runs the agents' water routine.
void region::allocateIrrigationSpatially(TimeHandler& calendar) {
    const bool spinUp = runSettings.getSpinUpActive() != 0;
    if (!spinUp) {
        for (std::size_t c = 0; c < table.catchments.size(); ++c) {
            const scuenca* catchment = table.catchments[c].get();
            if (catchment == nullptr) continue;
            for (int s = 0; s < catchment->getNumberOfSectors(); ++s) {
                sector* sec = table.getSector(static_cast<int>(c), s);
                if (sec == nullptr) continue;
                sec->initializePotentialEvapotranspiration(calendar);
                sec->initializeEffectivePrecipitation(calendar);
                if (runSettings.getSubvrMdl() == 2) sec->initializeFloodFactor(calendar);
            }
        }
    }
    // The climate above is set even in a run without irrigation; inflows, water routine and map
    // are not touched then.
    if (runSettings.getWithIrrigation() == 0) return;
    // The inflows of all dynamic catchments are in place before the first list starts its water
    // routine.
    for (std::size_t c = 0; c < table.catchments.size(); ++c)
        if (table.catchments[c] && table.catchments[c]->getDynamicFlowsFlag() && !spinUp)
            setMonthInflowsOfCatchment(static_cast<int>(c), calendar);
    for (std::size_t c = 0; c < table.betriebe.size() && c < table.catchments.size(); ++c)
        if (table.betriebe[c] && table.catchments[c])
            table.betriebe[c]->nirtCoreRoutine(calendar, *table.catchments[c]);

    // The month's irrigation map from the water the agents applied; reported
    // and saved here only under test flag 12 (the export writes it otherwise).
    if (runSettings.getSpatiallyAllocateOn() && runSettings.getSpatialExportFlag(47)) {
        const int m = calendar.getCurrentModelMonth();
        const bool trace = runSettings.getTestFlag(TestFlag::TraceRun);
        if (trace) std::printf("Agent irrigation allocated spatially\n");
        // The map must be updated before the trace below prints or saves it, or both would show
        // the state before this month.
        updateIrrigationMap(m);
        if (trace) {
            std::printf("   Irrigation in month: %d\n   Filename: \n   %s\n", m,
                        irrigationMap.getContentString().c_str());
            std::fflush(stdout);
            if (runSettings.getTestFlag(TestFlag::TraceInputReading)) {
                // Small maps are printed cell by cell, larger ones by their header: 20 x 24 = 480
                // cells are printed in full, 20 x 25 = 500 are not.
                if (irrigationMap.getCols() * irrigationMap.getRows() <= 499)
                    irrigationMap.printAll();
                else
                    irrigationMap.printHeader();
                std::fflush(stdout);
            }
            irrigationMap.writeToFile(irrigationMap.getContentString());
        }
    }
}

void region::writeWaterBySectorFiles(TimeHandler& calendar, const char* label) {
    bool first = true;
    for (std::size_t c = 0; c < table.betriebe.size() && c < table.catchments.size(); ++c) {
        if (!table.betriebe[c] || !table.catchments[c]) continue;
        // The flag marks the first catchment really written, not index 0. If catchment 0 has no
        // agents, catchment 1 gets true and the later ones false.
        table.catchments[c]->writeBySectorFiles(calendar, label, first);
        first = false;
    }
}

void region::saveIpgDeficits() {
    for (auto& list : table.betriebe)
        if (list) list->saveIpgDeficitByAgent();
}
