// Irrigation water of the other-farms agent: the net inflow of its water
// rights, its expectations of supply and of demand per hectare, and its line
// of the agents' water file. The monthly arrays exist only with the
// crop-water model and irrigation; without them these operations do nothing.
#include <algorithm>
#include <cstdio>

#include "agents/other/agentO.h"
#include "agents/shared/CropWaterTable.h"
#include "agents/shared/WaterExpectations.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "crops/CropWater.h"

WaterHolder agentO::waterHolder() const {
    return {"other-farms agent", getAgentID(), getAgentID(), getCatchmentID(), getSectorID()};
}

void agentO::clampToLpRange(double& value, MonthlyWater what, int month, const char* format) const {
    clampMonthlyWaterToLpRange(runSettings, value, waterHolder(), what, month, format);
}

// Sums what the rights deliver in the month, scales the sum by the system efficiency and limits it
// with clampToLpRange. The result is stored in N_i and returned, so a caller need not read the
// array again.
double agentO::receiveNetInflows(int month, int addToSector) {
    if (N_i.empty()) return 0.0;
    double& net = N_i.at(static_cast<std::size_t>(month));
    // net refers to the entry inside N_i, so the sum is built in place. Starting from zero makes a
    // second call for the same month replace the value instead of adding to it.
    net = 0.0;
    if (runSettings.getTestFlag(TestFlag::CanalRoutingDetails)) {
        std::printf("\nAgent[%d][%d]: Water rights\n", getAgentID(), getCatchmentID());
        printWaterRights();
    }
    for (int r = 0; r < waterRights.getRows(); ++r) {
        const int inflowID = static_cast<int>(waterRights.getValue(r, 0));
        const double share = waterRights.getValue(r, 1);
        // Rows with source -1 or a zero share are passed over before the source is asked for a
        // quantity.
        if (inflowID == -1 || share == 0.0) continue;
        const double d = links().getDeliveredQuantityFromSource(inflowID, month, share);
        // A quantity of exactly -1.0 is an error signal and ends the run. Added to net, it would
        // silently lower the inflow by one unit.
        if (d == -1.0) {
            std::printf("Error: agent[%d] in sector[%d][%d]\n", getAgentID(), getCatchmentID(), getSectorID());
            printWaterRights();
            exitWithError();
        }
        net += d;
    }
    // The sector receives the sum before the efficiency is applied, so this call must stay ahead
    // of the multiplication. With deliveries of 30 and 10 and an efficiency of 0.5, the sector
    // gets 40 and N_i holds 20.
    if (addToSector != 0) links().addMonthlyDeliveredRights(month, net);
    net *= links().getWaterSystemEfficiency();
    clampToLpRange(net, MonthlyWater::NetInflow, month,
                   "Debug agent[%d] in <receiveNetInflows>\nN_i[%d] of %f exceeded range[%f]\nSet value to zero\n");
    if (runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen) && getAgentID() <= 2)
        std::printf("\t\t ... updating N_i for Agent[%d] in catchment [%d] with N[month %d]: %4.2f\n", getAgentID(),
                    getCatchmentID(), month, net);
    return net;
}

void agentO::makeWaterSupplyExpectation() {
    // The size of N_i bounds the loop, so empty arrays mean no pass at all. The monthly method has
    // no such guard: called directly on empty arrays, its at() calls throw.
    for (int m = 0; m < static_cast<int>(N_i.size()); ++m) makeWaterSupplyExpectationInMonth(m);
}

void agentO::makeWaterSupplyExpectationInMonth(int m) {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        std::printf("test50 --> in function <void agentO::makeWaterSupplyExpectationInMonth()>\n");
    const auto i = static_cast<std::size_t>(m);
    const int form = formOfExpectation();
    if (form == 2 || form == 3) {
        const double lambda = runSettings.getLearningParameter(0);
        // Moves the expectation by the fraction lambda towards the observed value. With lambda
        // 0.25, an expectation of 100 and an inflow of 60 it becomes 100 + 0.25 * (60 - 100) = 90.
        erw_N_i.at(i) += lambda * (N_i.at(i) - erw_N_i.at(i));
        erw_Ext_i.at(i) += lambda * (Ext_i.at(i) - erw_Ext_i.at(i));
    } else {
        // Under the other forms the latest observation replaces the expectation outright, with no
        // memory of earlier values.
        erw_N_i.at(i) = N_i.at(i);
        erw_Ext_i.at(i) = Ext_i.at(i);
    }
    WPa_i.at(i) = 0.0;
    // Runs after the update so that it works on the new expectations. The unchecked indexing
    // relies on the at() calls above, which have already tested i against these four arrays.
    boundWaterSupplyExpectation(runSettings, waterHolder(), m, erw_N_i[i], N_i[i], erw_Ext_i[i], Ext_i[i]);
}

void agentO::makeWaterDemandExpectation() {
    for (int m = 0; m < static_cast<int>(N_i.size()); ++m) makeWaterDemandExpectationInMonth(m);
}

void agentO::makeWaterDemandExpectationInMonth(int m) {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        std::printf("test50 --> in function <void agentO::makeWaterDemandExpectationInMonth()>\n");
    const int n = expCropWaterIrrDmds.getRows();
    // The yearly loop counts months by N_i, which may be longer than this table has columns;
    // months beyond the table are left out here.
    if (n == 0 || m >= expCropWaterIrrDmds.getCols()) return;
    // The sector's crop irrigation demand per hectare by crop-water activity
    // and irrigation month.
    const MatrixDouble& sectorDemand = sectorTable(links().getIrrigationWaterDemands(), "crop irrigation demands");
    const int form = formOfExpectation();
    // A -1 in row 0 marks a month that has no expectation yet. It is read once before the loop,
    // because the first pass overwrites row 0 and the later rows would then no longer count as
    // first.
    const bool first = expCropWaterIrrDmds.getValue(0, m) == -1.0;
    // Demand learns with parameter 1, supply with parameter 0. For a form outside 0 to 3 lambda
    // stays 0, so an expectation that already exists is kept unchanged.
    const double lambda = !first && (form == 2 || form == 3) ? runSettings.getLearningParameter(1) : 0.0;
    for (int a = 0; a < n; ++a) {
        const double demand = sectorDemand.getValue(a, m);
        // The first demand seen is taken over whole, since blending it with the -1 marker would
        // distort it. Later, with lambda 0.5, an expectation of 8 and a demand of 6 give 7.
        if (first || form == 0 || form == 1)
            expCropWaterIrrDmds.setValue(a, m, demand);
        else
            expCropWaterIrrDmds.addValue(a, m, lambda * (demand - expCropWaterIrrDmds.getValue(a, m)));
    }
}

void agentO::writeAgentIdColumns(std::FILE* file) const {
    // The -9999 entries fill columns for which this agent writes no value. They hold the later
    // columns in position, so a change here shifts the whole line.
    const int values[11] = {getAgentID(), getCatchmentID(),   getSectorID(), -9999,        -9999, -9999, -9999,
                            -9999,        typeOfExpectations, -9999,         numberOfPlots};
    for (int v : values) std::fprintf(file, "%10d\t", v);
}

void agentO::writeAgtWaterData(int month, std::FILE* wAg) const {
    if (wAg == nullptr)
        fail(
            "Error: 'writeAgtWaterData' without stream for writing\nCall program with flag -T2 so that stream will "
            "be openend\n");
    // Tested after the stream, so a null stream stops the run even for an agent that has no line
    // to write.
    if (D_i.empty()) return;
    std::fprintf(wAg, "%10d\t%10d\t%10d\t", 21, calendar.getCurrentModelPeriod(), month);
    writeAgentIdColumns(wAg);
    const auto m = static_cast<std::size_t>(month);
    for (double v : {D_i.at(m), D_sat.at(m), erw_N_i.at(m), N_i.at(m), erw_Ext_i.at(m), Ext_i.at(m), -9999.99,
                     WPa_i.at(m), links().getReUseCoefficient()})
        std::fprintf(wAg, "%f\t", v);
    // Writes one column per crop-water activity. A month beyond the table gives -1 rather than
    // nothing, which keeps the number of columns equal in all months.
    for (int a = 0; a < expCropWaterIrrDmds.getRows(); ++a)
        std::fprintf(wAg, "%f\t",
                     month < expCropWaterIrrDmds.getCols() ? expCropWaterIrrDmds.getValue(a, month) : -1.0);
    std::fprintf(wAg, "\n");
}

// ---- Crop-water data and the month's demand and supply ------------------------------

void agentO::createDataForCropWaterModule() {
    const bool irrigation = runSettings.getWithIrrigation() != 0;
    // The old tables are emptied before the crops are counted, so an agent that selects none
    // leaves below with empty tables and not with those of an earlier call.
    cropWaterData.clear();
    monthlyWaterRatios.clear();
    if (irrigation) {
        irrigationAppliedByActivity.clear();
        irrigationDemandByIPG.fill(0.0);
        supplyShareByIPG.fill(0.0);
        irrigationEfficiencyInMonth = -1.0;
        irrigationAppliedInMonth = -1.0;
    }
    const CropWater& water = cropWaterModel();
    const int columns = std::min(getNumberOfActivities(), getNumberOfColumns());
    const int rows = countCropWaterColumns(water, umf, columns);
    if (rows == 0) {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
            warn("Info: Agent[%d][%d] with fstdID[%d] did not select crops\n", getAgentID(), getCatchmentID(), fstID);
        }
        return;
    }
    const int months = calendar.getNumIrrigationMonths();
    buildCropWaterTable(
        water, umf, columns, [this](int method) { return links().getIrrigationMethodValue(method); }, cropWaterData);
    // One row per selected crop-water column and one column per irrigation month, starting at
    // zero.
    monthlyWaterRatios.resizeAndFill(rows, months, 0.0);
    if (irrigation) irrigationAppliedByActivity.resizeAndFill(rows, months, 0.0);
    if (runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen)) cropWaterData.printAll();
    setOutputOfAllCropsToZero();
}

// Turns the sector's pointer into a reference, so that callers need no null test of their own;
// name only serves the error message.
const MatrixDouble& agentO::sectorTable(const MatrixDouble* table, const char* name) const {
    if (table == nullptr)
        fail("Error: agent[%d] in sector[%d][%d] finds no %s of its sector\n", getAgentID(), getCatchmentID(),
             getSectorID(), name);
    return *table;
}

// Must run before the month's supply is computed: it zeroes D_sat, Ext_i, S_i and L_i along with
// D_i and would otherwise wipe out the supply results.
double agentO::computeIrrigationDemandInMonth(int month) {
    if (D_i.empty()) return 0.0;
    const auto m = static_cast<std::size_t>(month);
    for (auto* v : {&D_i, &D_sat, &Ext_i, &S_i, &L_i}) v->at(m) = 0.0;
    MatrixDouble perMethod;
    D_i[m] = cropWaterModel().computeAgentIrrigationDemand(
        month, cropWaterData, sectorTable(links().getIrrigationWaterDemands(), "crop irrigation demands"), perMethod);
    irrigatedAreaInMonth = 0.0;
    for (int k = 0; k < perMethod.length(); ++k) irrigatedAreaInMonth += perMethod.getValue(k);
    // The total above covers all methods, while only the first ten are reported to the sector.
    // With 12 entries, 12 count towards irrigatedAreaInMonth and methods 0 to 9 are passed on.
    for (int k = 0; k < 10 && k < perMethod.length(); ++k) {
        const double area = perMethod.getValue(k);
        if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) std::printf("       method: %d value: %f\n", k, area);
        links().addIrrigatedAreaOfMethod(k, area);
    }
    return D_i[m];
}

// Takes the month's demand from D_i and the net inflow from N_i, so both must be filled
// beforehand.
double agentO::computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(int month, double x) {
    if (D_i.empty()) return 0.0;
    const auto m = static_cast<std::size_t>(month);
    // Adjusted plot count times plot size: 12 plots of 0.5 ha give 6 ha.
    const double area = getNumberOfPlotsAdjusted() * runSettings.getPlotSize();
    D_sat.at(m) = links().computeAgentsIrrigationWaterSupplyPerMonth(month, D_i, N_i, Ext_i, S_i, area, x, WPa_i, L_i);
    clampToLpRange(Ext_i[m], MonthlyWater::ReturnFlowSupply, month,
                   "Debug agent[%d] in <computeIrrigWaterSupplyAndPlantWaterDemandSatisfied>\nExt_i[%d] of %f "
                   "exceeded range[%f]\nSet value to zero\n");
    return D_sat[m];
}
