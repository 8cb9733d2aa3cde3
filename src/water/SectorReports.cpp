// Outputs of a sector's water: its row of the month in the per-period water
// file, and its report on screen and into a stream.
#include <iostream>
#include <ostream>
#include <string>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "control/ausgabe.h"
#include "utilities/Raster2D.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

using std::cout;
using std::endl;

// Finds the output file through the global writer. Without a writer the file is null, and the
// overload below then stops the run instead of losing the row silently.
void sector::writeMonthlyWaterToStream(int month, double unusedWater) {
    std::FILE* file = theOutputWriter != nullptr ? theOutputWriter->getFileW() : nullptr;
    writeMonthlyWaterToStream(file, month, unusedWater);
}

// Appends one tab-separated row and leaves the file open for its owner. The fields have no names
// here, so their order is the format: inserting or moving a value shifts the columns for whatever
// reads them by position.
void sector::writeMonthlyWaterToStream(std::FILE* file, int month, double unusedWater) const {
    if (file == nullptr) fail("Error in <sector::writeMonthlyWaterToStream>\nStream not ready for writing\n");
    // Both flags are needed for this trace, so the screen output of canal routing alone does not
    // bring it up.
    const bool trace =
        runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen) && runSettings.getTestFlag(TestFlag::TraceRun);
    if (trace) cout << "    In function: <writeMonthlyWaterToStream(month = " << month << " ) >" << endl;
    std::fprintf(file, "%10d\t%10d\t%10d\t%10f\t%10d\t%10d\t%10d\t", 17, catchmentID, sectorNumber, hectares,
                 numberOfAgents, calendar.getCurrentModelPeriod(), month);
    // One column per plot type, so the width of a row depends on the sector. With 4 plot types and
    // 5 irrigation methods it has 7 leading fields, 4 counts, 23 values and 5 method values, 39 in
    // all.
    for (int count : plotsPerType) std::fprintf(file, "%10d\t", count);
    // Most entries are members as they stand at the time of the call, so the row should be written
    // once the month's water has been computed and before the next month changes them. The routing
    // sums and the outflow coefficient are worked out while the list is built. Precipitation is
    // looked up for the calendar's current model month, so the month argument has to be that same
    // month for the row to describe one month.
    const double values[] = {monthlyDeliveredRights.getValue(0, month),
                             Ext_j,
                             supplyTotal,
                             demandTotal,
                             D_sat_j,
                             unusedWater,
                             Ueb_j,
                             canalTermTotal,
                             Derr_j,
                             Esc_j,
                             B_j,
                             G_j,
                             L_j,
                             b_j,
                             g_j,
                             lossRatio,
                             U_j,
                             eta_j,
                             getSurfaceRoutingColumnSum(),
                             getSubsurfaceRoutingColumnSum(),
                             computeOutflowCoefficient(),
                             getActualPrecipitation(calendar, "output_w-file"),
                             canalEfficiency};
    for (double v : values) std::fprintf(file, "%15.4f\t", v);
    // The method values come last because their number varies with the columns of methoden_j, and
    // each is read from row 0.
    for (int i = 0; i < methoden_j.cols(); ++i) std::fprintf(file, "%15.4f\t", methoden_j.getValue(0, i));
    std::fprintf(file, "\n");
    if (trace) cout << "    DONE function: <writeMonthlyWaterToStream(month = " << month << " ) >" << endl;
}

void sector::printReport() const {
    cout << "          ------------------------------------------------" << endl;
    cout << "          Sector " << sectorNumber << endl;
    cout << "              Subcatchment  : " << catchmentID << endl;
    cout << "              Gis ID        : " << GISID << endl;
    cout << "              Irrigable Ha  : " << hectares << endl;
    // The total is the sum of the two areas set by setAreasFromPropertyMap. It exceeds the
    // irrigable area only if that method counted cells with property 0 separately.
    cout << "              Total Ha      : " << hectares + nonIrrigatedHectares << endl;
    cout << "              Number agents : " << numberOfAgents << endl;
    // Without irrigation the whole water section is left out, and only the general data and the
    // plot counts are printed.
    if (settings.withIrrigation != 0) {
        // Label and value are kept in pairs so that a line is added or removed in one place. The
        // values are copied when the list is built.
        const std::pair<const char*, double> lines[] = {
            {"              Ext_j    : ", Ext_j},   {"              U_j      : ", U_j},
            {"              B_j      : ", B_j},     {"              G_j      : ", G_j},
            {"              L_j      : ", L_j},     {"              b_j      : ", b_j},
            {"              g_j      : ", g_j},     {"              eta_j    : ", eta_j},
            {"              D_sat_j  : ", D_sat_j}, {"              Derr_j   : ", Derr_j},
            {"              Esc_j    : ", Esc_j},   {"              Ueb_j    : ", Ueb_j},
            {"              weff     : ", w_eff}};
        for (const auto& [label, value] : lines) cout << label << value << endl;
        const int m = calendar.getCurrentModelMonth();
        cout << " Number of inflows: " << numInflows << endl << endl;
        cout << " \t\t (internal) month = " << m << endl;
        cout << "\t\t InflowID  \t WaterRights \t InflowQuantity" << endl;
        // Two limits are needed because the count and the list of ids are kept separately; the
        // loop ends at the smaller one and does not read past the list.
        for (int i = 0; i < numInflows && i < static_cast<int>(zuflussID.size()); ++i) {
            const int id = zuflussID[static_cast<std::size_t>(i)];
            cout << " \t N[i=" << id << "]: "
                 << " \t" << getDeliveredQuantityFromSource(id, m, 1.0) << endl;
        }
        printIrrigatedAreaByMethod();
        cout << "Matrix Monhly water inflows (N_j) up to now:  ... rows: " << monthlyDeliveredRights.rows()
             << "   cols: " << monthlyDeliveredRights.cols() << endl;
        // The current month is included: with month 3 the columns 0 to 3 are printed. writeReport
        // stops one month earlier. The second condition keeps the loop inside the matrix if the
        // month lies beyond its last column.
        for (int j = 0; j <= m && j < monthlyDeliveredRights.cols(); ++j)
            cout << formatText("\tm %2d: %5.2f", j, monthlyDeliveredRights.getValue(0, j));
        cout << endl << endl;
    }
    cout << "              Parcels per SoilType" << endl;
    for (std::size_t k = 0; k < plotsPerType.size(); ++k)
        cout << std::string(36, ' ') << k << ": " << plotsPerType[k] << endl;
}

// Returns only the heading and the column titles, with the month taken from the sector's calendar;
// the table rows are left to the caller.
std::string sector::getInflowTableHeader() const {
    return " Number of inflows: " + std::to_string(numInflows) +
           "\n\n \t\t (internal) month = " + std::to_string(calendar.getCurrentModelMonth()) +
           "\nSectorID\tInflowID \t WaterRights \t Month\t InflowQuantity\n";
}

// Stream version of the report, with more values than the screen version: the loss ratio, the
// outflow coefficient, the routing sums and the month's net inflow. Lines end in a plain newline,
// so the stream is not flushed after each one, and the caller decides when that happens.
void sector::writeReport(std::ostream& out) const {
    out << "        ------------------------------------------------"
        << "\n";
    out << "          Sector " << sectorNumber << "\n";
    out << "        ------------------------------------------------"
        << "\n";
    out << "              Subcatchment  :\t " << catchmentID << "\n";
    out << "              Gis ID        :\t " << GISID << "\n";
    out << "              Irrigable Ha  :\t " << hectares << "\n";
    out << "              Total Ha      :\t " << hectares + nonIrrigatedHectares << "\n";
    out << "              Number agents :\t " << numberOfAgents << "\n";
    if (settings.withIrrigation != 0) {
        const int m = calendar.getCurrentModelMonth();
        // A month outside the matrix is reported as 0.0 instead of being read. The test for m >= 0
        // is needed as well, since a negative month would pass the column test.
        const double delivered =
            m >= 0 && m < monthlyDeliveredRights.cols() ? monthlyDeliveredRights.getValue(0, m) : 0.0;
        const std::pair<const char*, double> lines[] = {
            {"              Ext_j    :\t ", Ext_j},
            {"              U_j      :\t ", U_j},
            {"              B_j      :\t ", B_j},
            {"              b_j      :\t ", b_j},
            {"              G_j      :\t ", G_j},
            {"              g_j      :\t ", g_j},
            {"              L_j      :\t ", L_j},
            {"Losses calib factor eta:\t ", lossRatio},
            {"   Losses outflow e_jj :\t ", computeOutflowCoefficient()},
            {"              eta_j    :\t ", eta_j},
            {"            delta_j    :\t ", getSurfaceRoutingColumnSum()},
            {"                e_j    :\t ", getSubsurfaceRoutingColumnSum()},
            {"        Net_inflows_j  :\t ", delivered},
            {"              D_sat_j  :\t ", D_sat_j},
            {"              Derr_j   :\t ", Derr_j},
            {"              Esc_j    :\t ", Esc_j},
            {"              Ueb_j    :\t ", Ueb_j},
            {"              weff     :\t ", w_eff}};
        for (const auto& [label, value] : lines) out << label << value << "\n";
        out << " Number of inflows: " << numInflows << "\n\n";
        out << " \t\t (internal) month = " << m << "\n";
        out << "\t InflowID  \t InflowQuantity \t WaterRights "
            << "\n";
        out << "Ha by Irrigation methods in sector(methoden_j)       ...  rows: " << methoden_j.rows()
            << "   cols: " << methoden_j.cols() << "\n";
        // The matrix may have more columns than there are known methods. Such a column is still
        // printed, with its index and an empty name, so no area goes missing from the report.
        for (int i = 0; i < methoden_j.cols(); ++i) {
            const std::string name =
                i < irrigationMethods.getNumberOfMethods() ? irrigationMethods.getMethodName(i) : std::string();
            out << formatText("\t%s \t%2d :\t %5.2f\n", name.c_str(), i, methoden_j.getValue(0, i));
        }
        out << "\n\n";
        out << "Matrix monthly water inflows (N_j) in previous months:  ... rows: " << monthlyDeliveredRights.rows()
            << "   cols: " << monthlyDeliveredRights.cols() << "\n";
        // Only months before the current one are listed, as the heading says: with month 3 these
        // are columns 0 to 2, and with month 0 none. The current month already appears above as
        // the net inflow.
        for (int j = 0; j < m && j < monthlyDeliveredRights.cols(); ++j)
            out << formatText("\tm %2d:\t %5.2f\n", j, monthlyDeliveredRights.getValue(0, j));
        out << "\n\n";
    }
    // The first type shares its line with the label, and the loop continues from 1. For an empty
    // list neither this line nor the loop prints anything.
    if (!plotsPerType.empty()) out << "\tParcels per SoilType\t0:\t" << plotsPerType[0] << "\n";
    for (std::size_t k = 1; k < plotsPerType.size(); ++k)
        out << "                                  \t  " << k << ":\t" << plotsPerType[k] << "\n";
}

namespace {
// Catchment, sector and period together keep the maps of different sectors and periods apart. For
// catchment 2, sector 7 and period 0 the name ends in _2_7_P0.txt inside the test directory of the
// run's output. Unlike in writeMaps, the period is not raised by one.
std::string sectorMapName(const SettingsHandler& runSettings, int content, int catchment, int sectorNumber,
                          int period) {
    return formatText("%s%stest%sSectorMap%s_%d_%d_P%d.txt", runSettings.getRunOutputDirectory().c_str(), "/", "/",
                      runSettings.getContentName(content).c_str(), catchment, sectorNumber, period);
}
}  // namespace

// Maps require spatial allocation to be switched on; otherwise the run stops here before a raster
// is built. The sector map is filled anew on each call, so it shows the cell values of that
// moment.
void sector::writeSectorMap(int content) const {
    if (!runSettings.getSpatiallyAllocateOn())
        fail("Wrong call to writing map\npass parameter <-A##> to switch on maps\n");
    Raster2D raster;
    fillRasterWithContent(content, raster);
    raster.writeToFile(
        sectorMapName(runSettings, content, catchmentID, sectorNumber, calendar.getCurrentModelPeriod()));
}

// Same precondition as writeSectorMap. The month is passed on to the cells, while the period in
// the name comes from the calendar.
void sector::writeSectorMapOfMonth(int content, int month) const {
    if (!runSettings.getSpatiallyAllocateOn()) fail("Wrong call to writing mappass parameter <-M> to switch on maps\n");
    Raster2D raster;
    fillRasterWithMonthlyContent(content, raster, month);
    std::string name = sectorMapName(runSettings, content, catchmentID, sectorNumber, calendar.getCurrentModelPeriod());
    // A month of -1 adds nothing to the name. Other months are written with two digits, so 5 gives
    // M05_ and 12 gives M12_, which keeps the names in calendar order when sorted.
    if (month != -1) name += month < 10 ? formatText("M0%1d_", month) : formatText("M%2d_", month);
    raster.writeToFile(name);
}

void ssector::printReport() const {
    std::printf("Subsysteme: %f %f %f %f\n", s1, s2, s3, s4);
    std::printf("Sektorzufluesse[%d]:\n", getSectorNumber());
    const int inflows = settings.numInflows;
    // The number from the settings and the number of inflows of this object may differ; stopping
    // at the smaller one keeps both getters within the inflows that exist.
    for (int i = 0; i < inflows && i < getNumberOfInflows(); ++i)
        std::printf("zuflussID[%d]\tant[%f]\n", getInflowIdAt(i), getInflowShareAt(i));
    std::printf("Re-Use-Koeffizient: ");
    std::printf("%f \n", getReUseCoefficient());
}
