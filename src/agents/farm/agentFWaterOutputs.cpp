// Outputs of the farm household's crop water: its rows of the crop-water
// yields and of the water use per catchment (files all households append
// to), its detailed crop-water data file, its rows of the priority-group
// deficit table and its screen listing of the months' irrigation.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "agents/farm/agentF.h"
#include "agents/shared/CropWaterTable.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "landscape/SectorLinks.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

using std::cout;
using std::endl;

namespace {
// Mode "a" creates a file that does not exist and otherwise adds at its end, so the rows of
// earlier households stay. A file that cannot be opened ends in fail, and the open file passes to
// the caller with the return value.
OutputFile openForAppending(const std::string& name) {
    OutputFile file(name, "a");
    if (!file) fail("Error when writing to %s\n", name.c_str());
    return file;
}

}  // namespace

// The header depends on the test flag alone and not on whether the file already has content, so
// each call writes one while the flag is on.
void agentF::appendCropWaterYields() const {
    // The pieces are joined without further separators: output directory "run" and simulation name
    // "base_" give run/out/base_CropWaterYields.out.
    const std::string name = formatText("%s%sout%s%sCropWaterYields.out", getOUTDIR(), "/", "/", getSimulationName());
    OutputFile file = openForAppending(name);
    if (getTestFlag(TestFlag::OutputHeaderLines)) writeCropWaterYieldsHeader(file.get());
    const int gis = sectorLinks().getSectorGisId();
    writeCropWaterYieldRows(file.get(), services.runCalendar().getCurrentModelPeriod(), FarmsteadID, getAgentID(),
                            getCatchmentID(), getSectorID(), gis, cropWaterData);
}

void agentF::appendWaterUseAndReturns() const {
    const std::string name = formatText("%s%sout%s%sWaterUseAndReturns%d.out", getOUTDIR(), "/", "/",
                                        getSimulationName(), getCatchmentID());
    OutputFile file = openForAppending(name);
    // The length of D_i sets the number of months for the header and for the three blocks, which
    // keeps them in line with each other.
    const std::size_t n = D_i.size();
    if (getTestFlag(TestFlag::OutputHeaderLines)) {
        std::fprintf(file.get(), "  %s\t%s\t%s\t%s\t%s\t%s\t%s", "Period", "FarmsteadID", "AgentID", "CatchmentID",
                     "SectorID", "SectorGisID", "TotalGrossMargin");
        for (const char* label : {"IrrWaterDemand", "IrrWaterSupply", "IrrWaterDeficit"})
            for (std::size_t m = 0; m < n; ++m) std::fprintf(file.get(), "\t%s%d", label, static_cast<int>(m));
        std::fprintf(file.get(), "\n");
    }
    const int gis = sectorLinks().getSectorGisId();
    std::fprintf(file.get(), "  %10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10.4f", services.runCalendar().getCurrentModelPeriod(),
                 FarmsteadID, getAgentID(), getCatchmentID(), getSectorID(), gis, TotalGrossMargin);
    for (std::size_t m = 0; m < n; ++m) std::fprintf(file.get(), "\t%10.4f", D_i[m]);
    // A supply vector shorter than D_i is padded with zeros, because a missing cell would shift
    // the deficit block to the left.
    for (std::size_t m = 0; m < n; ++m) std::fprintf(file.get(), "\t%10.4f", m < S_i.size() ? S_i[m] : 0.0);
    // The deficit is demand less satisfied demand: 10.0 and 7.5 give 2.5. Where D_sat has no
    // entry, the whole demand counts as deficit.
    for (std::size_t m = 0; m < n; ++m)
        std::fprintf(file.get(), "\t%10.4f", D_i[m] - (m < D_sat.size() ? D_sat[m] : 0.0));
    std::fprintf(file.get(), "\n");
}

// Writes one file per period, catchment and household, with a larger set of blocks when irrigation
// is on. An existing file of the same name is replaced, not extended.
void agentF::writeAllCropWaterDataToFile() const {
    const int period = services.runCalendar().getCurrentModelPeriod();
    // The number after "ag" is the FarmsteadID and not the agent ID. Directory "run", simulation
    // "base_", period 2, catchment 3 and farmstead 17 give
    // run/out/test/base_p2_ca3_ag17_CropWaterData.tst.
    const std::string name = formatText("%s%sout%stest%s%sp%d_ca%d_ag%d_CropWaterData.tst", getOUTDIR(), "/", "/",
                                        "/", getSimulationName(), period, getCatchmentID(), FarmsteadID);
    const bool announce = getTestFlag(TestFlag::TraceInputReading) || getTestFlag(TestFlag::WaterDetails) || getTestFlag(TestFlag::TraceRun);
    if (announce) {
        cout << "-----------------------------------" << endl;
        cout << "SAVING FILE: " << name << endl;
        cout << "-----------------------------------" << endl;
    }
    OutputStream out(name, std::ios::trunc);
    if (!out) fail("Error when writing to %s\n", name.c_str());
    // May be null. The blocks that depend on the sector are then filled with zeros, so the layout
    // of the file does not change.
    const sector* sec = sectorLinks().getSector();
    const int gis = sectorLinks().getSectorGisId();
    out << " FarmsteadID\t" << FarmsteadID << "\n";
    out << " AgentID\t" << getAgentID() << "\n";
    out << " SectorID\t" << getSectorID() << "\n";
    out << " SectorGisID\t" << gis << "\n";
    out << " Period\t" << period << "\n\n";
    out << " ------ Endowment with soils ------ " << "\n";
    const int types = getTypen();
    for (int t = 0; t < types; ++t) out << " SoilType_" << t << "\t";
    out << "\n";
    // Converts the plot count into an area: four plots of size 1.5 are written as 6.
    for (int t = 0; t < types; ++t) out << getNumberOfPlotsOfType(t) * getPlotSize() << "\t";
    out << "\n\n";
    out << "\n" << " ------ Crop water data ------ " << "\n";
    writeCropWaterColumnNames(out);
    for (int r = 0; r < cropWaterData.rows(); ++r) {
        for (int c = 0; c < cropWaterData.cols(); ++c) out << cropWaterData.getValue(r, c) << "\t";
        out << "\n";
    }
    // A household without irrigation ends its file after the crop-water table.
    if (getWithIrrigation() != 0) {
        const int months = static_cast<int>(D_i.size());
        out << "\n" << " ------ Agent-level irrigation data ------ " << "\n" << "\t\t";
        for (int m = 0; m < months; ++m) out << " Month_" << m << "\t";
        // Holds pointers so that the vectors are not copied. Each line prints its vector at full
        // length, so the vectors need the length of D_i to stand under the month headings.
        const std::pair<const char*, const std::vector<double>*> rows[] = {
            {"Irrigation water demand", &D_i},
            {"Irrigation water demand actually met", &D_sat},
            {"Actual net water supply", &N_i},
            {"Actual water supply from return flows (additional to net)", &Ext_i},
            {"Irrigation water from rental contracts (additional to net)", &WPa_i},
            {"Maximum water supply, including shares that this agent might not fully use", &S_i}};
        for (const auto& [label, values] : rows) {
            out << "\n" << label << "\ttotal\t";
            for (double v : *values) out << v << "\t";
        }
        out << "\n\n";
        // The sector's actual precipitation of each irrigation month.
        std::vector<double> precipitation(static_cast<std::size_t>(months), 0.0);
        if (sec != nullptr) {
            // A separate time handler walks through the months, so that the run's own calendar is
            // not moved by writing an output file.
            TimeHandler walk(services.runCalendar(), "writeAllCropWaterDataToFile");
            walk.setToYear(services.runCalendar().getYear());
            for (int m = 0; m < months; ++m) {
                // Read before advancing, so that entry 0 belongs to the month at which the walk
                // starts.
                precipitation[static_cast<std::size_t>(m)] = sec->getActualPrecipitation(walk, "CropWaterData");
                walk.advanceMonth();
            }
        }
        // Converts from mm per month to liters per second and hectare, as the two headings state.
        // The effective precipitation further down uses the same factor.
        const double factor = settings().IRRIGFACTOR(2);
        out << " ------ Actual precipitation for sector (in [mm/month]) ------ " << "\n";
        out << "Actual precipitation" << "\tSector_" << getSectorID() << "\t";
        for (double p : precipitation) out << p << "\t";
        out << "\n\n";
        out << " ------ Actual precipitation for sector (in [liter/sec per ha]) ------ " << "\n";
        out << "Actual precipitation" << "\tSector_" << getSectorID() << "\t";
        for (double p : precipitation) out << p * factor << "\t";
        out << "\n\n";
        // Common layout of the activity blocks: title, header, then a line per crop-water row with
        // the activity number, a second column chosen by second, and one cell per month from
        // value.
        const auto perRow = [&](const char* title, const std::string& header, auto&& second, auto&& value) {
            out << title << "\n" << header << "\n";
            for (int r = 0; r < cropWaterData.rows(); ++r) {
                out << cropWaterData.getValue(r, 0) << "\t" << second(r) << "\t";
                for (int m = 0; m < months; ++m) out << value(r, m) << "\t";
                out << "\n";
            }
        };
        // The table stores activity numbers as doubles; the cast makes them usable as row indices
        // in cell.
        const auto activity = [&](int r) { return static_cast<int>(cropWaterData.getValue(r, 0)); };
        const auto lpColumn = [&](int r) { return cropWaterData.getValue(r, 2); };
        const auto area = [&](int r) { return cropWaterData.getValue(r, 1); };
        // The sector's matrices are addressed by activity number and not by the position r in the
        // household's table. If row 0 holds activity 12, its values come from matrix row 12. A
        // missing matrix or a position beyond its size gives 0.0.
        const auto cell = [&](const MatrixDouble* matrix, int r, int m) {
            return matrix != nullptr && activity(r) < matrix->rows() && m < matrix->cols()
                       ? matrix->getValue(activity(r), m)
                       : 0.0;
        };
        const MatrixDouble* gross = sec != nullptr ? &sec->getPotentialETrMatrix() : nullptr;
        const MatrixDouble* effective =
            sec != nullptr ? &sec->getEffectivePrecipitationMatrix() : nullptr;
        const MatrixDouble* demand = sec != nullptr ? &sec->getIrrigationWaterDemands() : nullptr;
        // Here r itself is the row, in contrast to cell: waterSuppliedPerActivity was sized with
        // one row per crop-water row. Mixing up the two kinds of index would show another crop's
        // water.
        const auto supplied = [&](int r, int m) {
            return r < waterSuppliedPerActivity.rows() && m < waterSuppliedPerActivity.cols()
                       ? waterSuppliedPerActivity.getValue(r, m)
                       : 0.0;
        };
        perRow(" ------ Plant gross water demand (in [liter/sec per ha], for each activity) ------ ",
               "CropWaterID\tLpCol\tMonths ...", lpColumn, [&](int r, int m) { return cell(gross, r, m); });
        std::ostringstream factorText;
        factorText << factor;
        // The header carries the factor as text, so that a reader can get back from liters per
        // second to the original unit.
        perRow(" ------ Effective Precipitation (in [liter/sec per ha], effective, for each activity) ------ ",
               "CropWaterID\tLpCol\tMonths ...   Factor OrigUnits 2 Liter/sec:\t\t\t" + factorText.str(), lpColumn, [&](int r, int m) { return cell(effective, r, m) * factor; });
        perRow(" ------ Plant irrigation demand (in [l/sec per ha], for each activity) ------ ",
               "CropWaterID\tIrrigationEfficiency\tMonths ...", [&](int r) { return cropWaterData.getValue(r, 7); },
               [&](int r, int m) { return cell(demand, r, m); });
        // The supply is stored as a total for the activity, so it is divided by the area: 6.0 on
        // an area of 2.0 is written as 3.0. The area test avoids a division by zero.
        perRow(" ------ Irrigation water supplied (in [l/sec per ha], for each activity) ------ ",
               "CropWaterID\tArea\tMonths ...", area,
               [&](int r, int m) { return area(r) > 0 ? supplied(r, m) / area(r) : 0.0; });
        // The opposite conversion to the block before: demand is stored per hectare and multiplied
        // by the area, 3.5 on 2.0 giving 7.0. This block and the next can therefore be compared as
        // totals.
        perRow(" ------ Plant irrigation demand (in [l/sec], total production for each activity) ------ ",
               "CropWaterID\tArea\tMonths ...", area, [&](int r, int m) { return cell(demand, r, m) * area(r); });
        perRow(" ------ Irrigation water supplied (in [l/sec], total production for each activity) ------ ",
               "CropWaterID\t LpCol\tMonths ...", lpColumn, supplied);
        // monthlyKr is addressed by the table row, like the supplied water, because both were
        // sized from the same list of crops.
        perRow(" ------ Monthly k_r values ('water deficits') (Rows: activities as in crop water data, Cols: Months) "
               "------ ",
               "CropWaterID\tLpCol\t Months ...", lpColumn, [&](int r, int m) {
                   return r < monthlyKr.rows() && m < monthlyKr.cols() ? monthlyKr.getValue(r, m) : 0.0;
               });
        out << "\n" << " ------ Internal data used for irrigation priority groups ------ " << "\n";
        // The shape of ipgIrrigationDemand steers the loops for the three tables, so
        // ipgSupplyShare must have at least as many groups and months.
        const auto groups = [&](const char* title, auto&& value) {
            out << title << "\n";
            for (int g = 0; g < ipgIrrigationDemand.rows(); ++g) {
                out << "\t\t";
                for (int m = 0; m < ipgIrrigationDemand.cols(); ++m) out << value(g, m) << "\t";
                out << "\n";
            }
        };
        groups("        Total irrigation water demands per priority group (Rows: Priority Groups, Cols: Months) ------ ",
               [&](int g, int m) { return ipgIrrigationDemand.getValue(g, m); });
        groups("        Percentage of demand actually irrigated per priority group (Rows: Priority Groups, Cols: "
               "Months) ------ ",
               [&](int g, int m) { return ipgSupplyShare.getValue(g, m); });
        // The product shows that the shares are fractions, although the title above speaks of a
        // percentage: a demand of 20 with a share of 0.75 gives 15 met.
        groups("        Total irrigation water demands actually met per priority group (Rows: Priority Groups, Cols: "
               "Months) ------ ",
               [&](int g, int m) { return ipgIrrigationDemand.getValue(g, m) * ipgSupplyShare.getValue(g, m); });
    }
    // Closed explicitly so that the message that follows appears only after the file has been
    // closed.
    out.close();
    if (getTestFlag(TestFlag::WaterDetails)) cout << " ... DONE " << endl;
}

// A null file means that the table is not wanted, and the call returns quietly. Otherwise each
// priority group gets one line: period, month and identity columns, the group number, and its
// supply share in each irrigation month.
void agentF::writeIrrigationDeficitsByIPG(std::FILE* file) const {
    if (file == nullptr) return;
    for (int g = 0; g < ipgSupplyShare.rows(); ++g) {
        std::fprintf(file, "%10d\t%10d\t%10d\t", 66, services.runCalendar().getCurrentModelPeriod(),
                     services.runCalendar().getMonth());
        // The identity columns of the household's result rows.
        for (int v : {getAgentID(), getCatchmentID(), getSectorID(), FarmsteadID, PopulationID, ClusterID, NetworkID,
                      SegmentID, TypeOfExpectations, ColorInMaps, NumberOfPlots})
            std::fprintf(file, "%10d\t", v);
        std::fprintf(file, "%d\t", g);
        // The last month ends the line in place of a tab. With three months the first two values
        // are followed by tabs and the third by the line break.
        for (int m = 0; m < ipgSupplyShare.cols(); ++m)
            std::fprintf(file, m + 1 < ipgSupplyShare.cols() ? "%15.4f\t" : "%15.4f\n", ipgSupplyShare.getValue(g, m));
        // Without months the loop writes no line break, so it is added here; the next group would
        // otherwise continue on the same line.
        if (ipgSupplyShare.cols() == 0) std::fprintf(file, "\n");
    }
}

// Shows the satisfied demand per month and then the two group tables that computeCropWaterTotal
// hands to the crop-water model. Before that step has run for the current plan, the group tables
// show the zeros set by createDataForCropWaterModule.
void agentF::printIrrigationData() const {
    if (getWithIrrigation() == 0) return;
    cout << "------------------------------------------- " << endl;
    cout << " AgentID: " << getAgentID() << endl;
    cout << " timeHandle.PERIODE(): " << services.runCalendar().getCurrentModelPeriod() << endl << endl;
    cout << "Total actual water demand satisfied (D_sat) | Remaining water " << endl;
    cout << "     (in relevant montghs only)" << endl;
    for (std::size_t m = 0; m < D_sat.size(); ++m) cout << " Month <" << m << ">:   " << D_sat[m] << endl;
    cout << endl;
    cout << "AggregIrrigationDemand by IPG (Lines: Priority Groups; Cols: Relevant Months)" << endl;
    ipgIrrigationDemand.printAll();
    cout << "Percentage of actual supply (Lines: Priority Groups; Cols: Relevant Months)" << endl;
    ipgSupplyShare.printAll();
}
