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

// Turns the production plan into monthly irrigation figures and exchanges them with the sector
// reached here. createDataForCropWaterModule must run first, as the later steps read its
// cropWaterData. Within a month the demand step fills D_i and clears D_sat, Ext_i, S_i and L_i,
// receiveNetInflows fills N_i from waterRights, and the supply step derives D_sat from both.
// computeCropWaterTotal then spreads D_sat over the priority groups, and
// sumCropWaterValuesOverClasses weighs the outcome. Running the demand step late would wipe
// results already computed for that month.
SectorLinks& agentF::sectorLinks() const {
    return *requiredLink(waterLinks, "the farm household", "the links to its sector");
}

namespace {
// createDataForCropWaterModule fills columns 0 to 7 and column 18; columns 8 to 17 start at -1.0.
constexpr int kCropWaterColumns = 19;
// Irrigation method numbers serve as row indices into the areas per method, so the table covers
// methods 0 to 9.
constexpr int kMethods = 10;
}  // namespace

// Delegates to the const overload so that the mapping from name to vector exists once. Casting the
// const away is valid because this overload is called on a non-const household.
std::vector<double>& agentF::monthlyWater(WaterArray which) {
    return const_cast<std::vector<double>&>(static_cast<const agentF*>(this)->monthlyWater(which));
}

const std::vector<double>& agentF::monthlyWater(WaterArray which) const {
    switch (which) {
        case WaterArray::Demand: return D_i;
        case WaterArray::Satisfied: return D_sat;
        case WaterArray::ExpectedNet: return erw_N_i;
        case WaterArray::Net: return N_i;
        case WaterArray::ExpectedExt: return erw_Ext_i;
        case WaterArray::Ext: return Ext_i;
        case WaterArray::Rented: return WPa_i;
        case WaterArray::Supply: return S_i;
        // Leaves the switch for the common return of L_i, which also gives the function a result
        // for a value outside the enumerators.
        case WaterArray::Redistributed: break;
    }
    return L_i;
}

// ---- Water rights ------------------------------------------------------------------------

void agentF::addWaterRight(int source, double share) {
    // Tries four cases in order: an empty table, a row that already has the source, a free row
    // marked -1, and a table one row longer. Each row holds a source in column 0 and its share in
    // column 1.
    if (waterRights.rows() == 0) {
        waterRights.resizeAndFill(1, 2, 0.0);
        waterRights.setValue(0, 0, source);
        waterRights.setValue(0, 1, share);
        return;
    }
    // Looking for the source before looking for a free row keeps a source from being entered
    // twice. A share of 0.2 followed by 0.1 for the same source leaves one row with 0.3. Negative
    // shares arrive here from removeWaterRightsOfPlot and reduce the row.
    for (int r = 0; r < waterRights.rows(); ++r)
        if (static_cast<int>(waterRights.getValue(r, 0)) == source) {
            waterRights.addValue(r, 1, share);
            return;
        }
    for (int r = 0; r < waterRights.rows(); ++r)
        if (static_cast<int>(waterRights.getValue(r, 0)) == -1) {
            waterRights.setValue(r, 0, source);
            waterRights.setValue(r, 1, share);
            return;
        }
    MatrixDouble grown;
    grown.resizeAndFill(waterRights.rows() + 1, 2, 0.0);
    for (int r = 0; r < waterRights.rows(); ++r)
        for (int c = 0; c < 2; ++c) grown.setValue(r, c, waterRights.getValue(r, c));
    // waterRights still has its old size until the move below, so its row count is the index of
    // the new last row: with rows 0 and 1 present, the new right goes into row 2.
    grown.setValue(waterRights.rows(), 0, source);
    grown.setValue(waterRights.rows(), 1, share);
    waterRights = std::move(grown);
}

void agentF::getWaterRightsPerPlot(w_rechte& record) const {
    // Clearing first means that entries without a right read -1, the mark removeWaterRightsOfPlot
    // skips, rather than keeping what an earlier use of the record left there.
    for (int i = 0; i < record.size(); ++i) {
        record.zuf[static_cast<std::size_t>(i)] = -1;
        record.watershares[static_cast<std::size_t>(i)] = -1.0;
    }
    // A household without plots has no rights per plot to hand over.
    const int plots = NumberOfPlots;
    if (plots <= 0) return;
    for (int r = 0; r < waterRights.rows() && r < record.size(); ++r) {
        const double share = waterRights.getValue(r, 1);
        // The exact comparison works because -1.0 is a mark that is stored as such and not a
        // computed value. The record's entry then keeps its own -1 marks.
        if (share == -1.0) continue;
        record.zuf[static_cast<std::size_t>(r)] = static_cast<int>(waterRights.getValue(r, 0));
        record.watershares[static_cast<std::size_t>(r)] = share / plots;
    }
}

// The counterpart of getWaterRightsPerPlot: it takes the shares noted in the record off the
// household by adding them with a minus sign. The sources should already be in waterRights, since
// addWaterRight would otherwise enter a new row with a negative share.
void agentF::removeWaterRightsOfPlot(const w_rechte* record) {
    if (record == nullptr) return;
    for (int i = 0; i < record->size(); ++i) {
        const double share = record->watershares[static_cast<std::size_t>(i)];
        if (share != -1.0) addWaterRight(record->zuf[static_cast<std::size_t>(i)], -share);
    }
}

// ---- Crop-water data of the production plan -------------------------------------------------

void agentF::createDataForCropWaterModule() {
    const bool irrigation = getWithIrrigation() != 0;
    // Replaces the matrix by a fresh one without rows. The monthly steps test for zero rows to
    // recognise a household without crops, so data left from an earlier plan must not remain.
    const auto empty = [](MatrixDouble& m) { m = MatrixDouble(); };
    empty(cropWaterData);
    empty(monthlyKr);
    // The group tables are set to zero but keep their shape, while the two totals get -1.0 to show
    // that they have not been computed for this plan.
    if (irrigation) {
        empty(waterSuppliedPerActivity);
        ipgIrrigationDemand.fill(0.0);
        ipgSupplyShare.fill(0.0);
        cropWaterReference = -1.0;
        cropWaterTotal = -1.0;
    }
    const CropWater& model = cropWaterModel();
    std::vector<int> columns;
    std::vector<int> activities;
    const int n = getNumberOfNonZeroColumns();
    // The template's column count and the length of the solution both limit j. columns and
    // activities grow together, so entry r of each describes the same future table row.
    for (int j = 0; j < n && j < static_cast<int>(milp.umf().size()); ++j) {
        if (milp.umf()[static_cast<std::size_t>(j)] <= 0.0) continue;
        const int a = model.getActivityIndexOfLpColumn(j);
        // The -1 test must come first, so that the irrigation type is asked only for a real
        // activity. Activities of irrigation type 4 get no row in the table.
        if (a == -1 || model.getIrrigationTypeOfActivity(a) == 4) continue;
        columns.push_back(j);
        activities.push_back(a);
    }
    // Returning here leaves cropWaterData and monthlyKr without rows, and the call at the end that
    // sets the crop outputs to zero is not reached.
    if (columns.empty()) {
        if (getTestFlag(TestFlag::WriteInputsBack)) {
            setErrorMessage("Info: Agent[%d][%d] with fstdID[%d] did not select crops\n", getAgentID(),
                            getCatchmentID(), FarmsteadID);
            logMessage();
        }
        return;
    }
    const int rows = static_cast<int>(columns.size());
    const int months = getNumIrrigationMonths();
    cropWaterData.resizeAndFill(rows, kCropWaterColumns, -1.0);
    monthlyKr.resizeAndFill(rows, months, 0.0);
    if (irrigation) waterSuppliedPerActivity.resizeAndFill(rows, months, 0.0);
    for (int r = 0; r < rows; ++r) {
        const int j = columns[static_cast<std::size_t>(r)];
        const InfoHydro info = model.getInfoOnActivityCropHydrology(activities[static_cast<std::size_t>(r)]);
        double permanentFactor = 1.0;
        const int type = info.getCropIrrigationType();
        // Irrigation types 2 and 6 take their factor from the permanent crops registry; the others
        // keep 1.0, as do these two when land use is exogenous.
        if ((type == 2 || type == 6) && !getTestFlag(TestFlag::ExogenousLandUse)) {
            const int row = findRegistryRowOfLpColumn(j);
            // Index 5 is read below, so the registry row needs at least six entries. A row that is
            // missing or shorter stops the run instead of yielding a wrong factor.
            if (row < 0 || static_cast<std::size_t>(row) >= dkult_reg.size() ||
                dkult_reg[static_cast<std::size_t>(row)].size() <= 5)
                fail("Error agent[%d] in <createDataForCropWaterModule>\nNo entry for LpColumn[%d] in permanent crops "
                     "registry\n",
                     FarmsteadID, j);
            permanentFactor = dkult_reg[static_cast<std::size_t>(row)][5];
        }
        const int method = info.getIrrigationMethod();
        // Method -1 means that the activity has no irrigation method; the sector is then not
        // asked, and the share is stored as -1.0.
        const double plantShare =
            method == -1 ? -1.0 : sectorLinks().getIrrigationMethodValue(method);
        // The order here is the column order of the table. Other code reads by position, for
        // instance the area from column 1, the LP column from column 2 and the plant share from
        // column 7, so a change of order has to be made there too.
        const double values[] = {static_cast<double>(activities[static_cast<std::size_t>(r)]),
                                 milp.umf()[static_cast<std::size_t>(j)],
                                 static_cast<double>(j),
                                 static_cast<double>(info.getPriceColumn()),
                                 static_cast<double>(info.getYieldRow()),
                                 static_cast<double>(info.getIrrigationPriorityGroup()),
                                 static_cast<double>(type),
                                 plantShare};
        for (int c = 0; c < 8; ++c) cropWaterData.setValue(r, c, values[c]);
        cropWaterData.setValue(r, 18, permanentFactor);
    }
    if (getTestFlag(TestFlag::CanalRoutingOnScreen)) cropWaterData.printAll();
    // The harvest books the quantities produced into the sales columns; the
    // plan's quantities leave them now.
    setOutputOfAllCropsToZero();
}

// ---- The monthly steps --------------------------------------------------------------------------

namespace {
// Checks the month against one vector only, while the callers use the result on several. The
// monthly water vectors therefore have to be of equal length.
std::size_t monthIndex(int m, const std::vector<double>& v, int fstID) {
    if (m < 0 || static_cast<std::size_t>(m) >= v.size())
        fail("Error agent[%d]: irrigation month[%d] outside its %d monthly water values\n", fstID, m,
             static_cast<int>(v.size()));
    return static_cast<std::size_t>(m);
}
}  // namespace

double agentF::computeIrrigationDemandInMonth(int m) {
    const std::size_t k = monthIndex(m, D_i, FarmsteadID);
    // Clears the month even if no crops follow, so that figures from an earlier pass do not stay.
    // N_i is left alone, since receiveNetInflows resets it itself.
    D_i[k] = D_sat[k] = Ext_i[k] = S_i[k] = L_i[k] = 0.0;
    const MatrixDouble* demand = sectorLinks().getIrrigationWaterDemands();
    MatrixDouble perMethod;
    perMethod.resizeAndFill(kMethods, 1, 0.0);
    // Without a demand table or crop rows, D_i stays at zero and the areas per method remain zero
    // as well.
    if (demand != nullptr && cropWaterData.rows() > 0)
        D_i[k] = cropWaterModel().computeAgentIrrigationDemand(m, cropWaterData, *demand, perMethod);
    // Assigned anew in each call, so it holds the irrigated area of the month computed last and
    // not a sum over months.
    accounts.irrigatedArea = 0.0;
    for (int i = 0; i < kMethods; ++i) accounts.irrigatedArea += perMethod.getValue(i);
    const bool trace = getTestFlag(TestFlag::VerboseDebugging);
    for (int i = 0; i < kMethods; ++i) {
        const double area = perMethod.getValue(i);
        sectorLinks().addIrrigatedAreaOfMethod(i, area);
        if (trace) std::printf("       method: %d value: %f\n", i, area);
    }
    return D_i[k];
}

// Adds up what the sector delivers for each right and stores the amount after conveyance losses.
// If the rights deliver 100 and the system efficiency is 0.7, the sector is credited with 100 when
// addToSector is set, and N_i becomes 70.
double agentF::receiveNetInflows(int m, int addToSector) {
    const std::size_t k = monthIndex(m, N_i, FarmsteadID);
    // A reference into N_i, so the sum and its later corrections take effect in the vector
    // directly.
    double& net = N_i[k];
    net = 0.0;
    if (getTestFlag(TestFlag::CanalRoutingDetails)) {
        std::printf("\nAgent[%d][%d]: Water rights\n", getAgentID(), getCatchmentID());
        waterRights.printAll();
    }
    SectorLinks& sector = sectorLinks();
    for (int r = 0; r < waterRights.rows(); ++r) {
        const int source = static_cast<int>(waterRights.getValue(r, 0));
        const double share = waterRights.getValue(r, 1);
        // Skips free rows and rows whose share has gone back to exactly zero, for example after
        // the rights of plots were taken off.
        if (source == -1 || share == 0.0) continue;
        const double v = sector.getDeliveredQuantityFromSource(source, m, share);
        // -1.0 is the sector's sign for an error and must be caught before the addition, or it
        // would quietly lower the inflow by one.
        if (v == -1.0) {
            // The sector left its message in the error buffer.
            std::printf("Error: agent[%d] in sector[%d][%d] with 'innov'[%d]\n", getAgentID(), getCatchmentID(),
                        getSectorID(), NetworkID);
            waterRights.printAll();
            exitWithError();
        }
        net += v;
    }
    // Has to come before the multiplication by the efficiency, because the sector books the
    // delivered quantity before losses.
    if (addToSector != 0) sector.addMonthlyDeliveredRights(m, net);
    net *= sector.getWaterSystemEfficiency();
    const double bound = getLpUpperBound();
    // A value outside the range becomes zero and is not cut to the limit: with a bound of 1000, an
    // inflow of 1200 gives N_i = 0. The message is logged and the run continues.
    if (net < 0.0 || net > bound) {
        setErrorMessage("Debug agent[%d] in <receiveNetInflows>\nN_i[%d] of %f exceeded range[%f]\nSet value to zero\n",
                        FarmsteadID, m, net, bound);
        logMessage();
        net = 0.0;
    }
    if (getTestFlag(TestFlag::CanalRoutingOnScreen) && getAgentID() <= 2)
        std::printf("\t\t ... updating N_i for Agent[%d] in catchment [%d] with N[month %d]: %4.2f\n", getAgentID(),
                    getCatchmentID(), m, net);
    return net;
}

// Hands whole vectors to the sector together with the month, and stores the satisfied demand it
// returns. D_i and N_i must already hold this month's values, so the demand step and
// receiveNetInflows come first.
double agentF::computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(int m, double extra) {
    const std::size_t k = monthIndex(m, D_sat, FarmsteadID);
    const double area = getNumberOfPlotsAdjusted() * getPlotSize();
    SectorLinks& sector = sectorLinks();
    D_sat[k] = sector.computeAgentsIrrigationWaterSupplyPerMonth(m, D_i, N_i, Ext_i, S_i, area, extra, WPa_i, L_i);
    const double bound = getLpUpperBound();
    // Tested after the call because the sector works on Ext_i. As with N_i, a value out of range
    // is replaced by zero and not by the bound.
    if (Ext_i[k] < 0.0 || Ext_i[k] > bound) {
        setErrorMessage("Debug agent[%d] in <computeIrrigWaterSupplyAndPlantWaterDemandSatisfied>\nExt_i[%d] of %f "
                        "exceeded range[%f]\nSet value to zero\n",
                        FarmsteadID, m, Ext_i[k], bound);
        logMessage();
        Ext_i[k] = 0.0;
    }
    return D_sat[k];
}

double agentF::computeCropWaterTotal(int m) {
    const MatrixDouble* demand = sectorLinks().getIrrigationWaterDemands();
    if (demand == nullptr || cropWaterData.rows() == 0) {
        cropWaterTotal = 0.0;
        return cropWaterTotal;
    }
    cropWaterTotal = cropWaterModel().allocateWaterToPriorityGroups(m, D_sat, *demand, cropWaterData,
                                                                    ipgIrrigationDemand, ipgSupplyShare,
                                                                    waterSuppliedPerActivity);
    return cropWaterTotal;
}

// Call computeCropWaterTotal for the same month first: cropWaterTotal and waterSuppliedPerActivity
// enter the weighting and would otherwise belong to another month or still be empty. Without
// supply rows the result is 0.0.
double agentF::sumCropWaterValuesOverClasses(int m) {
    // The plant shares of the rows' irrigation methods weighted by the water
    // each row received.
    cropWaterReference =
        waterSuppliedPerActivity.rows() > 0
            ? computeIrrigationEfficiency(cropWaterModel(), cropWaterData, waterSuppliedPerActivity, m, cropWaterTotal,
                                          [this](int method) {
                                              return sectorLinks().getIrrigationMethodValue(method);
                                          })
            : 0.0;
    return cropWaterReference;
}
