/*
 * Turns an agent's production plan into a table with one row per crop activity known to the
 * crop-water model, and carries that table through harvest, efficiency and output. The table is
 * built first with plan and model data; the potential yield, k_r and yield reduction must be put
 * into it before the harvest functions read them. The harvest is computed from a row without
 * changing it and then recorded in the same row, while the production is booked into the plan's
 * price columns. Matrices indexed by activity and matrices indexed by table row are used side by
 * side, so each access has to pick the right index. The listing and the yields file only read the
 * table.
 */
#include "agents/shared/CropWaterTable.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

#include "base/ErrorChannel.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "crops/CropWater.h"
#include "utilities/MatrixDouble.h"
#include "utilities/NumericHelpers.h"

using namespace cropwatercol;

namespace {

// The one test for whether a plan column gets a row; counting and building share it so that the
// row count and the rows filled agree. It reads the plan unchecked, so callers keep j below the
// plan's length.
bool knownPositiveColumn(const CropWater& water, std::span<const double> plan, int j) {
    return plan[static_cast<std::size_t>(j)] > 0.0 && water.getActivityIndexOfLpColumn(j) != -1;
}

}  // namespace

int countCropWaterColumns(const CropWater& water, std::span<const double> plan, int columns) {
    int n = 0;
    // A plan shorter than `columns` ends the scan at its own length, so no value beyond it is
    // read.
    const int last = std::min(columns, static_cast<int>(plan.size()));
    for (int j = 0; j < last; ++j)
        if (knownPositiveColumn(water, plan, j)) ++n;
    return n;
}

// Sizes the table by a first pass over the plan and fills it in a second. With levels 0, 5, 0, 2
// and columns 1 and 3 known to the model, column 1 becomes row 0 with area 5 and column 3 becomes
// row 1 with area 2.
void buildCropWaterTable(const CropWater& water, std::span<const double> plan, int columns,
                         const std::function<double(int)>& methodValue, MatrixDouble& table) {
    const int rows = countCropWaterColumns(water, plan, columns);
    // Everything starts at -1, so harvest columns not written below keep -1 until the crop-water
    // results and the harvest replace them.
    table.resizeAndFill(rows, Count, -1.0);
    const int last = std::min(columns, static_cast<int>(plan.size()));
    int r = 0;
    for (int j = 0; j < last && r < rows; ++j) {
        if (!knownPositiveColumn(water, plan, j)) continue;
        const int a = water.getActivityIndexOfLpColumn(j);
        const InfoHydro* info = water.getPointerToInfoOnActivityCropHydrology(a);
        table.setValue(r, Activity, a);
        table.setValue(r, Area, plan[static_cast<std::size_t>(j)]);
        table.setValue(r, LpColumn, j);
        table.setValue(r, PriceColumn, info->getPriceColumn());
        table.setValue(r, YieldRow, info->getYieldRow());
        table.setValue(r, PriorityGroup, info->getIrrigationPriorityGroup());
        table.setValue(r, ModelLpColumn, info->getLpColumn());
        const int method = info->getIrrigationMethod();
        // An activity without an irrigation method has no plant share to look up; it keeps -1 and
        // methodValue is not called with -1.
        table.setValue(r, PlantShare, method == -1 ? -1.0 : methodValue(method));
        // A neutral factor: unless it is changed later, totals are simply yield per hectare times
        // area.
        table.setValue(r, ProductionFactor, 1.0);
        ++r;
    }
}

// Reads one row and leaves it unchanged. With potential yield 8, area 10, production factor 1, k_r
// 0.8, reduction factor 0.9 and expected yield 7.5, the actual yield is 7.2, the actual total 72,
// the expected total 75 and the loss 3.
CropWaterHarvest computeCropWaterHarvest(const MatrixDouble& table, int row, double expectedYield) {
    const double area = table.getValue(row, Area);
    const double potential = table.getValue(row, PotentialYield);
    const double kr = table.getValue(row, Kr);
    const double factor = table.getValue(row, ProductionFactor);
    CropWaterHarvest h;
    h.expectedYield = expectedYield;
    h.potentialTotal = potential * area * factor;
    h.expectedTotal = expectedYield * area * factor;
    // At k_r of exactly 1 the reduction factor is not read at all, so the actual total equals the
    // potential total without a further multiplication.
    if (kr == 1.0) {
        h.actualYield = potential;
        h.actualTotal = h.potentialTotal;
    } else {
        h.actualYield = potential * table.getValue(row, YieldReduction);
        h.actualTotal = h.actualYield * factor * area;
    }
    // Measured against the expected, not the potential, production; it turns negative when the
    // harvest beats the expectation, for example 75 expected and 80 harvested give -5.
    h.loss = h.expectedTotal - h.actualTotal;
    return h;
}

// Overwrites the harvest columns of the row and nothing else, so area, price column and the
// model's factors remain available for computing the harvest again.
void recordCropWaterHarvest(MatrixDouble& table, int row, const CropWaterHarvest& h, double preHarvestCosts) {
    // k_r and the reduction factor stay as the crop-water model left them.
    table.setValue(row, PreHarvestCosts, preHarvestCosts);
    table.setValue(row, ExpectedYield, h.expectedYield);
    table.setValue(row, ActualYield, h.actualYield);
    table.setValue(row, PotentialTotal, h.potentialTotal);
    table.setValue(row, ExpectedTotal, h.expectedTotal);
    table.setValue(row, ActualTotal, h.actualTotal);
    table.setValue(row, Loss, h.loss);
}

double yieldOfCoefficientAsSolved(double coefficient, int digits) {
    double y = -round1(5, coefficient);
    roundToPrecision(digits, &y);
    return y;
}

// With 72 planned, a level of 100 falls to 28 and returns false, while a level of 50 becomes 0 and
// returns true.
bool removePlannedOutput(double& level, double planned) {
    // Has to be decided before the next statement overwrites the level.
    const bool shortOfPlan = fallsShortOf(level, planned);
    level = exceedsThreshold(level, planned) ? level - planned : 0.0;
    return shortOfPlan;
}

// Several rows can share a price column, so the linear search keeps it from being named twice in
// the warning.
void notePriceColumnShortOfPlan(std::vector<int>& columns, int column) {
    if (std::find(columns.begin(), columns.end(), column) == columns.end()) columns.push_back(column);
}

// Joins the columns with commas, for example "12, 15", so that an agent gets one message however
// many columns fell short.
void warnAboutPriceColumnsShortOfPlan(int agentId, int period, const std::vector<int>& columns) {
    if (columns.empty()) return;
    std::string list;
    for (const int c : columns) list += (list.empty() ? "" : ", ") + std::to_string(c);
    warn(
        "Warning: agent[%d] in period[%d]: price column(s) %s held less than the planned output of its crop-water "
        "activities (the plan did not sell what it grew)\nSet to 0 before the harvest adds their production\n",
        agentId, period, list.c_str());
}

// Computes, books and records the harvest row by row. The rows must already hold the crop-water
// model's results, and a second call would add the production to the plan again.
void applyCropWaterYieldsToTable(MatrixDouble& table, const MatrixDouble& expected, MatrixDouble& actual,
                                 std::span<double> plan) {
    for (int r = 0; r < table.getRows(); ++r) {
        const int a = static_cast<int>(table.getValue(r, Activity));
        // The expected yields are indexed by activity, not by table row.
        const CropWaterHarvest h = computeCropWaterHarvest(table, r, expected.getValue(a, 0));
        const int price = static_cast<int>(table.getValue(r, PriceColumn));
        // A row whose price column is -1 or lies beyond the plan books no production, but its
        // yield and harvest columns are still written. Booking adds to the level because other
        // rows or activities may use the same column.
        if (price >= 0 && static_cast<std::size_t>(price) < plan.size())
            plan[static_cast<std::size_t>(price)] += h.actualTotal;
        actual.setValue(a, 0, h.actualYield);
        // Pre-harvest costs are recorded as 0 on this path, which replaces the -1 left by the
        // building of the table.
        recordCropWaterHarvest(table, r, h, 0.0);
    }
}

// Sums each row's plant share times its part of the month's water. If 60 of 100 units go to a
// method with share 0.5 and 40 to one with share 0.8, the result is 0.3 + 0.32 = 0.62.
double computeIrrigationEfficiency(const CropWater& water, const MatrixDouble& table, const MatrixDouble& applied,
                                   int month, double appliedInMonth, const std::function<double(int)>& plantShare) {
    double efficiency = 0.0;
    // Leaving here also avoids the division by zero further down.
    if (appliedInMonth == 0.0) return efficiency;
    for (int r = 0; r < table.getRows(); ++r) {
        const int a = static_cast<int>(table.getValue(r, Activity));
        const int method = water.getPointerToInfoOnActivityCropHydrology(a)->getIrrigationMethod();
        // Without a method there is no share to ask for. Any water of such a row would still count
        // in appliedInMonth and so lower the result.
        if (method == -1) continue;
        // The applied water is indexed by table row, whereas the method above is looked up by
        // activity.
        const double w = applied.getValue(r, month);
        if (w == 0.0) continue;
        efficiency += plantShare(method) * w / appliedInMonth;
    }
    return efficiency;
}

const char* const kCropWaterColumnNames[cropwatercol::Loss + 1] = {"CropWaterID",
                                                                   "areaPlanted",
                                                                   "lpColumn",
                                                                   "priceColumn",
                                                                   "yieldRow",
                                                                   "irrigationPriority",
                                                                   "irrigationType",
                                                                   "plantShare",
                                                                   "preHarvestCostsPerHa",
                                                                   "potentialYieldPerHa",
                                                                   "expectedYieldPerHa",
                                                                   "actualYieldPerHa",
                                                                   "potentialTotalProduction",
                                                                   "expectedTotalProduction",
                                                                   "actualTotalProduction",
                                                                   "reductionCoefficientKr",
                                                                   "yieldReductionFactor",
                                                                   "totalProductionLoss"};

void writeCropWaterColumnNames(std::ostream& out) {
    // Stops one short of the end, as the last name takes a different ending; the comparison i + 1
    // < size avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < std::size(kCropWaterColumnNames); ++i) out << kCropWaterColumnNames[i] << "\t";
    out << kCropWaterColumnNames[std::size(kCropWaterColumnNames) - 1] << " \n";
}

int waterTableRowPeriod(int modelPeriod, int spinUpRoundsLeft) { return modelPeriod - spinUpRoundsLeft; }

// The identifier names must stay in the order in which writeCropWaterYieldRows prints its values,
// since nothing but position ties the two together.
void writeCropWaterYieldsHeader(std::FILE* file) {
    // Tab-separated: a tab before every name but the first.
    std::fprintf(file, "  %s", "Period");
    for (const char* name : {"FarmsteadID", "AgentID", "CatchmentID", "SectorID", "SectorGisID"})
        std::fprintf(file, "\t%s", name);
    for (const char* name : kCropWaterColumnNames) std::fprintf(file, "\t%s", name);
    std::fprintf(file, "\n");
}

// Repeats the agent's identifiers in front of each table row, so every line can be read on its
// own; a table without rows writes nothing.
void writeCropWaterYieldRows(std::FILE* file, int period, int farmsteadId, int agentId, int catchment, int sector,
                             int sectorId, const MatrixDouble& table) {
    for (int r = 0; r < table.getRows(); ++r) {
        std::fprintf(file, "  %10d\t%10d\t%10d\t%10d\t%10d\t%10d\t", period, farmsteadId, agentId, catchment, sector,
                     sectorId);
        table.writeRow(file, r);
    }
}

// Writes the general part for every agent and the irrigation part on request. The optional demand
// matrices may be null, but the applied water and monthly k_r must have a row for each table row
// when irrigation is set.
void writeCropWaterListing(const SettingsHandler& runSettings, const CropWaterListing& d) {
    if (runSettings.getTestFlag(TestFlag::TraceInputReading) || runSettings.getTestFlag(TestFlag::WaterDetails) ||
        runSettings.getTestFlag(TestFlag::TraceRun)) {
        const std::string dashes(35, '-');
        std::cout << dashes << "\nSAVING FILE: " << d.path << "\n" << dashes << std::endl;
    }
    OutputStream out(d.path);
    if (!out) failWriting("Error when writing %s\n", d.path.c_str());
    out << " FarmsteadID\t" << d.farmsteadId << "\t\n AgentID\t" << d.agentId << "\t\n SectorID\t" << d.sector
        << "\t\n SectorGisID\t" << d.sectorGisId << "\t\n Period\t" << d.period << "\t\n";

    out << "\n ------ Endowment with soils ------ \n";
    for (std::size_t t = 0; t < d.hectaresBySoil.size(); ++t) out << " SoilType_" << t << "\t";
    out << "\n";
    for (double h : d.hectaresBySoil) out << h << "\t";
    out << "\n";

    out << "\n ------ Crop water data ------ \n";
    writeCropWaterColumnNames(out);
    for (int r = 0; r < d.table.getRows(); ++r) {
        for (int c = 0; c < d.table.getCols(); ++c) out << (c > 0 ? "\t" : "") << d.table.getValue(r, c);
        out << "\n";
    }

    // Without irrigation the listing ends after the crop-water data, and the month vectors and
    // matrices are not touched.
    if (d.irrigation) {
        const int months = d.months;
        out << "\n ------ Agent-level irrigation data ------ \n\t\t";
        for (int m = 0; m < months; ++m) out << " Month_" << m << "\t";
        out << "\n";
        const char* const labels[] = {"Irrigation water demand",
                                      "Irrigation water demand actually met",
                                      "Actual net water supply",
                                      "Actual water supply from return flows (additional to net)",
                                      "Irrigation water from rental contracts (additional to net)",
                                      "Maximum water supply, including shares that this agent might not fully use"};
        // Vectors and labels are paired by position, so the caller's order decides which label a
        // line gets. Surplus vectors are left out, and the pointers are dereferenced unchecked, so
        // none of them may be null.
        for (std::size_t i = 0; i < d.agentMonths.size() && i < std::size(labels); ++i) {
            out << labels[i] << "\ttotal\t";
            for (double v : *d.agentMonths[i]) out << v << "\t";
            out << "\n";
        }

        const double factor = runSettings.IRRIGFACTOR(2);
        // The same monthly values are printed twice, first unchanged in millimetres and then
        // multiplied by the factor to litres per second per hectare.
        for (const auto& [heading, scale] :
             {std::pair{" ------ Actual precipitation for sector (in [mm/month]) ------ ", 1.0},
              std::pair{" ------ Actual precipitation for sector (in [liter/sec per ha]) ------ ", factor}}) {
            out << "\n" << heading << "\nActual precipitation\tSector_" << d.sector << "\t";
            for (double p : d.precipitation) out << p * scale << "\t";
            out << "\n";
        }

        // One line per row of the crop-water data: its id, a second value and
        // one value per irrigation month, each followed by a tab (the last
        // one only with trailingTab).
        const auto section = [&](const char* heading, const std::string& heads, auto second, auto perMonth,
                                 bool trailingTab = true) {
            out << "\n" << heading << "\n" << heads << "\n";
            for (int r = 0; r < d.table.getRows(); ++r) {
                // Both the row and its activity are passed to the callbacks, because the demand
                // matrices are indexed by activity and the applied water and k_r by row.
                const int a = static_cast<int>(d.table.getValue(r, Activity));
                out << a << "\t" << second(r, a) << "\t";
                for (int m = 0; m < months; ++m)
                    out << perMonth(r, a, m) << (m + 1 < months || trailingTab ? "\t" : "");
                out << "\n";
            }
        };
        // A matrix that was not supplied shows as zeros, so the section keeps its full shape.
        const auto cell = [](const MatrixDouble* table, int a, int m) {
            return table != nullptr ? table->getValue(a, m) : 0.0;
        };
        const auto lpColumn = [&](int, int a) { return d.model.getLpColumnOfActivity(a); };
        const auto area = [&](int r, int) { return d.table.getValue(r, Area); };
        // Formatted through a stream so that the number in the heading has a stream's default
        // form, like the values in the file; std::to_string would give a fixed six decimals.
        std::ostringstream factorText;
        factorText << factor;
        section(" ------ Plant gross water demand (in [liter/sec per ha], for each activity) ------ ",
                "CropWaterID\tLpCol\tMonths ...", lpColumn,
                [&](int, int a, int m) { return cell(d.grossDemand, a, m) * factor; });
        section(" ------ Effective Precipitation (in [liter/sec per ha], effective, for each activity) ------ ",
                "CropWaterID\tLpCol\tMonths ...   Factor OrigUnits 2 Liter/sec:\t\t\t" + factorText.str(), lpColumn,
                [&](int, int a, int m) { return cell(d.effectivePrecipitation, a, m) * factor; });
        // Unlike the two sections before, these values are printed without the factor; the heading
        // gives them in litres per second per hectare already.
        section(
            " ------ Plant irrigation demand (in [l/sec per ha], for each activity) ------ ",
            "CropWaterID\tIrrigationEfficiency\tMonths ...",
            [&](int r, int) { return d.table.getValue(r, PlantShare); },
            [&](int, int a, int m) { return cell(d.irrigationDemand, a, m); });
        // The applied water is a total for the row, so it is divided by the area: 12 l/sec on 8 ha
        // show as 1.5. A row without area shows 0 instead of a division by zero.
        section(" ------ Irrigation water supplied (in [l/sec per ha], for each activity) ------ ",
                "CropWaterID\tArea\tMonths ...", area, [&](int r, int, int m) {
                    const double h = d.table.getValue(r, Area);
                    return h > 0.0 ? d.applied.getValue(r, m) / h : 0.0;
                });
        // The opposite conversion: demand per hectare times the row's area gives the total for the
        // activity.
        section(" ------ Plant irrigation demand (in [l/sec], total production for each activity) ------ ",
                "CropWaterID\tArea\tMonths ...", area,
                [&](int r, int a, int m) { return cell(d.irrigationDemand, a, m) * d.table.getValue(r, Area); });
        section(
            " ------ Irrigation water supplied (in [l/sec], total production for each activity) ------ ",
            "CropWaterID\t LpCol\tMonths ...", lpColumn, [&](int r, int, int m) { return d.applied.getValue(r, m); },
            false);
        section(
            " ------ Monthly k_r values ('water deficits') (Rows: activities as in crop water data, Cols: "
            "Months) ------ ",
            "CropWaterID\tLpCol\t Months ...", lpColumn, [&](int r, int, int m) { return d.monthlyKr.getValue(r, m); },
            false);

        out << "\n ------ Internal data used for irrigation priority groups ------ \n";
        // Takes its size from the group demand matrix for all three blocks, so the share matrix
        // must have at least as many rows and columns.
        const auto groups = [&](const char* heading, auto value) {
            out << heading << "\n";
            for (int g = 0; g < d.groupDemand.getRows(); ++g) {
                out << "\t\t";
                for (int m = 0; m < d.groupDemand.getCols(); ++m)
                    out << value(g, m) << (m + 1 < d.groupDemand.getCols() ? "\t" : "");
                out << "\n";
            }
        };
        groups(
            "        Total irrigation water demands per priority group (Rows: Priority Groups, Cols: Months) ------ ",
            [&](int g, int m) { return d.groupDemand.getValue(g, m); });
        groups(
            "        Percentage of demand actually irrigated per priority group (Rows: Priority Groups, Cols: "
            "Months) ------ ",
            [&](int g, int m) { return d.groupShare.getValue(g, m); });
        // The share acts as a fraction here, not as a number out of 100: a demand of 40 with a
        // share of 0.75 gives 30 met.
        groups(
            "        Total irrigation water demands actually met per priority group (Rows: Priority Groups, Cols: "
            "Months) ------ ",
            [&](int g, int m) { return d.groupDemand.getValue(g, m) * d.groupShare.getValue(g, m); });
    }
    // Closed explicitly so that the message on screen comes after the writing has ended, not
    // before.
    out.close();
    if (runSettings.getTestFlag(TestFlag::WaterDetails)) std::cout << " ... DONE " << std::endl;
}
