#include "agents/shared/CropWaterTable.h"

#include <algorithm>

#include "crops/CropWater.h"
#include "utilities/MatrixDouble.h"

using namespace cropwatercol;

namespace {

bool knownPositiveColumn(const CropWater& water, std::span<const double> plan, int j) {
    return plan[static_cast<std::size_t>(j)] > 0.0 && water.getActivityIndexOfLpColumn(j) != -1;
}

}  // namespace

int countCropWaterColumns(const CropWater& water, std::span<const double> plan, int columns) {
    int n = 0;
    const int last = std::min(columns, static_cast<int>(plan.size()));
    for (int j = 0; j < last; ++j)
        if (knownPositiveColumn(water, plan, j)) ++n;
    return n;
}

void buildCropWaterTable(const CropWater& water, std::span<const double> plan, int columns,
                         const std::function<double(int)>& methodValue, MatrixDouble& table) {
    const int rows = countCropWaterColumns(water, plan, columns);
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
        table.setValue(r, PlantShare, method == -1 ? -1.0 : methodValue(method));
        table.setValue(r, ProductionFactor, 1.0);
        ++r;
    }
}

void applyCropWaterYieldsToTable(MatrixDouble& table, const MatrixDouble& expected, MatrixDouble& actual,
                                 std::span<double> plan) {
    for (int r = 0; r < table.getRows(); ++r) {
        const int a = static_cast<int>(table.getValue(r, Activity));
        const double area = table.getValue(r, Area);
        const double potential = table.getValue(r, PotentialYield);
        const double kr = table.getValue(r, Kr);
        const double reduction = table.getValue(r, YieldReduction);
        const double factor = table.getValue(r, ProductionFactor);
        const double e = expected.getValue(a, 0);
        const double potentialTotal = potential * area * factor;
        const double expectedTotal = e * area * factor;
        const double yield = kr == 1.0 ? potential : potential * reduction;
        const double actualTotal = yield * factor * area;
        const int price = static_cast<int>(table.getValue(r, PriceColumn));
        if (price >= 0 && static_cast<std::size_t>(price) < plan.size()) plan[static_cast<std::size_t>(price)] += actualTotal;
        actual.setValue(a, 0, yield);
        table.setValue(r, PreHarvestCosts, 0.0);
        table.setValue(r, ExpectedYield, e);
        table.setValue(r, ActualYield, yield);
        table.setValue(r, PotentialTotal, potentialTotal);
        table.setValue(r, ExpectedTotal, expectedTotal);
        table.setValue(r, ActualTotal, actualTotal);
        table.setValue(r, Kr, kr);
        table.setValue(r, YieldReduction, reduction);
        table.setValue(r, Loss, expectedTotal - actualTotal);
    }
}

double computeIrrigationEfficiency(const CropWater& water, const MatrixDouble& table, const MatrixDouble& applied,
                                   int month, double appliedInMonth, const std::function<double(int)>& plantShare) {
    double efficiency = 0.0;
    if (appliedInMonth == 0.0) return efficiency;
    for (int r = 0; r < table.getRows(); ++r) {
        const int a = static_cast<int>(table.getValue(r, Activity));
        const int method = water.getPointerToInfoOnActivityCropHydrology(a)->getIrrigationMethod();
        if (method == -1) continue;
        const double w = applied.getValue(r, month);
        if (w == 0.0) continue;
        efficiency += plantShare(method) * w / appliedInMonth;
    }
    return efficiency;
}

void writeCropWaterYieldsHeader(std::FILE* file) {
    static const char* const names[] = {"Period",
                                        "FarmsteadID",
                                        "AgentID",
                                        "CatchmentID",
                                        "SectorID",
                                        "SectorGisID",
                                        "CropWaterID",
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
    std::fprintf(file, "  ");
    for (const char* name : names) std::fprintf(file, "%s\t", name);
    std::fprintf(file, "\n");
}

void writeCropWaterYieldRows(std::FILE* file, int period, int farmsteadId, int agentId, int catchment, int sector,
                             int sectorId, const MatrixDouble& table) {
    for (int r = 0; r < table.getRows(); ++r) {
        std::fprintf(file, "  %10d\t%10d\t%10d\t%10d\t%10d\t%10d\t", period, farmsteadId, agentId, catchment, sector,
                     sectorId);
        table.writeRow(file, r);
    }
}
