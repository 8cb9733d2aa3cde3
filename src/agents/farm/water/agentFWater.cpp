// The farm household's side of the monthly irrigation water: its water
// rights, its crop-water data built from the production plan, its demand of
// a month, the net inflow of its rights, the supply its sector computes for
// it and the sharing of the satisfied demand over its irrigation priority
// groups. The sector is reached through the links it gives its agents.
#include <cstdio>

#include "agents/farm/agentF.h"
#include "agents/shared/CropWaterTable.h"
#include "base/ErrorChannel.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "crops/CropWater.h"
#include "landscape/SectorLinks.h"
#include "markets/WaterRightRecords.h"
#include "utilities/TimeHandler.h"

SectorLinks& agentF::sectorLinks() const { return waterAccount.sectorLinks(); }

// Gives out a writable reference, so a caller can change a month's value directly; the monthly
// steps in this file read and write through waterAccount instead.
std::vector<double>& agentF::monthlyWater(WaterArray which) { return waterAccount.monthlyForTest(which); }

const std::vector<double>& agentF::monthlyWater(WaterArray which) const { return waterAccount.monthly(which); }

// ---- Water rights ------------------------------------------------------------------------

void agentF::addWaterRight(int source, double share) { waterAccount.addRight(source, share); }

void agentF::getWaterRightsPerPlot(w_rechte& record) const { waterAccount.rightsPerPlot(record, NumberOfPlots); }

void agentF::removeWaterRightsOfPlot(const w_rechte* record) { waterAccount.removeRightsOfPlot(record); }

// ---- Crop-water data of the production plan -------------------------------------------------

void agentF::createDataForCropWaterModule() {
    const bool irrigation = runSettings.getWithIrrigation() != 0;
    // Clearing comes before the plan is scanned, because a household without crops returns early
    // and must not go on with the rows of its previous plan.
    waterAccount.clearCropWaterData(irrigation);
    const CropWater& model = cropWaterModel();
    // The two lists grow in step: entry r of both describes the later table row r. They are
    // collected first because the table can be sized only once the number of rows is known.
    std::vector<int> columns;
    std::vector<int> activities;
    const int n = getNumberOfNonZeroColumns();
    // The loop is bounded by the length of the solution vector as well as by the column count, so
    // a shorter vector is not read past its end.
    for (int j = 0; j < n && j < static_cast<int>(milp.umf().size()); ++j) {
        // A column counts as grown only with a positive level: levels 12.5, 0 and 3 in columns 0
        // to 2 leave columns 0 and 2.
        if (milp.umf()[static_cast<std::size_t>(j)] <= 0.0) continue;
        const int a = model.getActivityIndexOfLpColumn(j);
        // The test for -1 has to stand first, since it keeps a column without an activity from
        // being looked up by irrigation type. Activities of irrigation type 4 get no row either.
        if (a == -1 || model.getIrrigationTypeOfActivity(a) == 4) continue;
        columns.push_back(j);
        activities.push_back(a);
    }
    // With no crop selected the method ends here, before the table is sized and before the plan's
    // output quantities are set to zero. The message depends on a test flag, the return does not.
    if (columns.empty()) {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
            warn("Info: Agent[%d][%d] with fstdID[%d] did not select crops\n", getAgentID(), getCatchmentID(),
                 FarmsteadID);
        }
        return;
    }
    const int rows = static_cast<int>(columns.size());
    const int months = services.runCalendar().getNumIrrigationMonths();
    waterAccount.sizeCropWaterData(rows, months, irrigation);
    for (int r = 0; r < rows; ++r) {
        const int j = columns[static_cast<std::size_t>(r)];
        const InfoHydro info = model.getInfoOnActivityCropHydrology(activities[static_cast<std::size_t>(r)]);
        // The factor stays 1.0 for crops of other types than 2 and 6, and for those two as well
        // when land use is exogenous, because the registry is not consulted then.
        double permanentFactor = 1.0;
        const int type = info.getCropIrrigationType();
        if ((type == 2 || type == 6) && !runSettings.getTestFlag(TestFlag::ExogenousLandUse)) {
            const int row = findRegistryRowOfLpColumn(j);
            // The row is checked for being negative, then for lying within the registry, then for
            // having at least six entries, as the factor is read from index 5. Each test relies on
            // the one before it.
            if (row < 0 || static_cast<std::size_t>(row) >= dkult_reg.size() ||
                dkult_reg[static_cast<std::size_t>(row)].size() <= 5)
                fail(
                    "Error agent[%d] in <createDataForCropWaterModule>\nNo entry for LpColumn[%d] in permanent crops "
                    "registry\n",
                    FarmsteadID, j);
            permanentFactor = dkult_reg[static_cast<std::size_t>(row)][5];
        }
        const int method = info.getIrrigationMethod();
        // A method of -1 is not looked up in the sector; the table row carries -1.0 in its place.
        const double plantShare = method == -1 ? -1.0 : sectorLinks().getIrrigationMethodValue(method);
        // Ids and quantities share one array of doubles and are told apart by position alone, so
        // this order must agree with what setCropWaterRow expects. The permanent-crop factor
        // travels separately.
        const double values[] = {static_cast<double>(activities[static_cast<std::size_t>(r)]),
                                 milp.umf()[static_cast<std::size_t>(j)],
                                 static_cast<double>(j),
                                 static_cast<double>(info.getPriceColumn()),
                                 static_cast<double>(info.getYieldRow()),
                                 static_cast<double>(info.getIrrigationPriorityGroup()),
                                 static_cast<double>(type),
                                 plantShare};
        waterAccount.setCropWaterRow(r, values, permanentFactor);
    }
    if (runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen)) waterAccount.getCropWaterData().printAll();
    // The harvest books the quantities produced into the sales columns; the
    // plan's quantities of these rows leave them now.
    setOutputOfAllCropsToZero();
}

// ---- The monthly steps --------------------------------------------------------------------------

double agentF::computeIrrigationDemandInMonth(int m) { return waterAccount.demandInMonth(m); }

// Adds up what the sector delivers for each right, reports that sum to the sector if asked, and
// stores and returns the amount left after the system's efficiency. Deliveries of 30 and 20 at an
// efficiency of 0.8 report 50 and give a net of 40 before the range check.
double agentF::receiveNetInflows(int m, int addToSector) {
    // The month is checked against the net series before anything is written to it.
    waterAccount.checkedMonth(m, waterAccount.monthly(FarmWaterAccount::Array::Net));
    waterAccount.setNetInflow(m, 0.0);
    double net = 0.0;
    const MatrixDouble& waterRights = waterAccount.getWaterRights();
    if (runSettings.getTestFlag(TestFlag::CanalRoutingDetails)) {
        std::printf("\nAgent[%d][%d]: Water rights\n", getAgentID(), getCatchmentID());
        waterRights.printAll();
    }
    SectorLinks& sector = sectorLinks();
    for (int r = 0; r < waterRights.rows(); ++r) {
        const int source = static_cast<int>(waterRights.getValue(r, 0));
        const double share = waterRights.getValue(r, 1);
        if (source == -1 || share == 0.0) continue;
        const double v = sector.getDeliveredQuantityFromSource(source, m, share);
        // A return of -1.0 signals failure and is no quantity, so it must be caught before it
        // enters the sum.
        if (v == -1.0) {
            // The sector left its message in the error buffer.
            std::printf("Error: agent[%d] in sector[%d][%d] with 'innov'[%d]\n", getAgentID(), getCatchmentID(),
                        getSectorID(), NetworkID);
            waterRights.printAll();
            exitWithError();
        }
        net += v;
    }
    // The sector receives the sum before the efficiency factor, so this call must stay above the
    // multiplication. With addToSector at 0 the sector's total is left alone, which lets a caller
    // compute the inflow without counting it twice.
    if (addToSector != 0) sector.addMonthlyDeliveredRights(m, net);
    net *= sector.getWaterSystemEfficiency();
    // The range check looks at the amount after the efficiency factor and has to run before the
    // month is stored.
    clampMonthlyWaterToLpRange(runSettings, net, waterHolder(), MonthlyWater::NetInflow, m,
                               "Debug agent[%d] in <receiveNetInflows>\nN_i[%d] of %f exceeded range[%f]\nSet value "
                               "to zero\n");
    if (runSettings.getTestFlag(TestFlag::CanalRoutingOnScreen) && getAgentID() <= 2)
        std::printf("\t\t ... updating N_i for Agent[%d] in catchment [%d] with N[month %d]: %4.2f\n", getAgentID(),
                    getCatchmentID(), m, net);
    waterAccount.setNetInflow(m, net);
    return net;
}

double agentF::computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(int m, double extra) {
    return waterAccount.supplyInMonth(m, getNumberOfPlotsAdjusted() * runSettings.getPlotSize(), extra, waterHolder());
}

double agentF::computeCropWaterTotal(int m) { return waterAccount.cropWaterTotalInMonth(m); }

double agentF::sumCropWaterValuesOverClasses(int m) { return waterAccount.referenceInMonth(m); }
