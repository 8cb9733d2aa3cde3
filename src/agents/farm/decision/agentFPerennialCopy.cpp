// Permanent crops in the farm household's copy modes: the right-hand sides of
// the investment soil rows that bound new plantations, the perennial crops the
// household's segment offers for planting, and the columns of the plantations
// it has (over their remaining life in the investment problem, this year's in
// the production problem).
#include <cmath>
#include <cstdio>

#include "agents/farm/agentF.h"
#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropWater.h"
#include "crops/cultivo.h"
#include "milp/mpPrbl.h"
#include "population/segment.h"
#include "utilities/TimeHandler.h"

namespace {
// Columns of the permanent-crop table before the labour and machinery blocks.
constexpr int kFixedColumns = 13;
}  // namespace

// Passes the row through unless it is -1, the mark for a row the MILP input does not define.
// Callers ask only when there are labour or machinery demands to enter, so a template without
// these rows is accepted as long as no crop needs them.
int agentF::perennialCapacityRow(int firstRow, const char* kind) const {
    if (firstRow == -1) {
        fail(
            "Error when attempting to include perennial crops in MILP\nCapacity index for %s has not been "
            "defined\nCheck MILP input file\n",
            kind);
    }
    return firstRow;
}

// Finds the expected yield behind an LP column by the route that belongs to the crop growth model:
// activity and NRU for 1 and 3, the crop-water activity for 2, and 0 for any other value.
// offeredCrop changes nothing but the wording of one error message. Callers multiply the result by
// a yield factor of the crop.
double agentF::expectedYieldOfColumn(int column, bool offeredCrop) const {
    int activity = -1;
    int nru = -1;
    switch (runSettings.getCropgMdl()) {
        case 1:
            // The lookup fills activity and nru by reference. Both start at -1, so they may be
            // used as indices only after it has succeeded.
            if (!findTspcActivityOfColumn(column, activity, nru)) {
                if (offeredCrop) fail("Error: agent[%d] cannot find crop activ for LPcol %d\n", FarmsteadID, column);
                fail("Error: agent[%d] cannot find crop activity for LPcol %d\n", FarmsteadID, column);
            }
            break;
        case 2: {
            const CropGrowthHandler* handler = services.cropGrowth();
            const CropWater* water = handler != nullptr ? handler->getCropWater() : nullptr;
            // A missing handler or missing crop-water data also ends as index -1, so one range
            // check covers these cases and a column that is not found.
            const int i = water != nullptr ? water->getActivityIndexOfLpColumn(column) : -1;
            if (i < 0 || i >= static_cast<int>(expCropWaterYields.size())) {
                fail(
                    "Error: agent[%d]: crop-water activity[%d] of LPcol %d outside the %d expected crop-water "
                    "yields\n",
                    FarmsteadID, i, column, static_cast<int>(expCropWaterYields.size()));
            }
            return expCropWaterYields[static_cast<std::size_t>(i)];
        }
        case 3:
            if (!findNruOfLpColumn(column, activity, nru)) {
                fail("Error: agent[%d] cannot find crop activity for LPcol %d\n", FarmsteadID, column);
            }
            break;
        default: return 0.0;
    }
    // The checked access throws if the lookup returned an activity or NRU outside the table. Only
    // the first element of the pair is used as the yield.
    return expYlds.at(static_cast<std::size_t>(activity)).at(static_cast<std::size_t>(nru)).first;
}

// Works in two steps: it bounds new plantations by the land still unplanted, then writes the
// matrix column and objective of each crop the household can plant now. The first step sets
// right-hand sides in the template itself, not in the household's own vector that
// updateStartPeriodRHS fills.
void agentF::copyInvPCropsRHS() {
    mpPrbl& t = milp.milpTemplate();
    const int cropg = runSettings.getCropgMdl();
    const int nruAssignment = runSettings.getTypeNruAssign();
    const double plotSize = runSettings.getPlotSize();

    // Investment soil rows: the area of each land class not yet planted, in
    // units of the segment's investment bound.
    for (int s = 0; s < getNumberOfLandClasses(); ++s) {
        const int row = getRowInvestmentSoilConstraint(s);
        // A land class whose row is -1 has no investment soil constraint and is passed over.
        if (row == -1) continue;
        int plots = 0;
        if (cropg == 0 || cropg == 2) {
            plots = parcelList.countPlotsOfSoilType(s, 0);
        } else if (cropg == 1 || cropg == 3) {
            // Assignments 0 and 2 count the plots that lie in the NRU itself, whereas assignment 1
            // counts all plots of the NRU's main soil type.
            if (nruAssignment == 0 || nruAssignment == 2) {
                plots = parcelList.getNumPlotsInNRU(s);
                if (runSettings.getLandmMdl() > 1) {
                    warn("Warning: rental markets for dynamic assignment of NRUs not tested yet\n");
                }
            } else if (nruAssignment == 1) {
                plots = parcelList.countPlotsOfSoilType(parcelList.getMainTypeInNRU(s), 0);
            }
        }
        if (plots == 0) continue;
        const double area = plotSize * plots;
        // The row is numbered by land class, but planted units and investment bounds are kept by
        // soil type, so an NRU is translated to its main type first.
        const int soil = (cropg == 0 || cropg == 2) ? s : parcelList.getMainTypeInNRU(s);
        // This test comes after the skip for classes without plots, so it stops only households
        // that have land in the class. It does not look at cropg.
        if ((nruAssignment == 0 || nruAssignment == 2) && runSettings.getNumberNru() > 1) {
            fail(
                "Error found in permanent crop module\nDynamic assignment of soil types is only implemented for one "
                "NRU\nCheck input for basic data, Milp, and pCrops\n");
        }
        const double planted = getAssetUnitsOfClass(soil, 1);
        if (mySegment == nullptr) {
            fail("Error1: Segment[%d] not found in network[%d]\n", SegmentID, NetworkID);
        }
        const double bound = mySegment->getInvestmentBound(soil);
        // Refusing bounds below 1 also keeps the division further down away from zero.
        if (bound < 1.0) {
            fail(
                "Error: Agent[%d] with invalid bound for investment in soil[%d]\nCheck input file of segment[%d][%d]\n",
                FarmsteadID, s, NetworkID, SegmentID);
        }
        // With 8 plots of 2.5, 5 units already planted and a bound of 5, v is (20 - 5) / 5 = 3. A
        // result below getMinumfang() becomes 0, and a postponed investment sets the row to 0
        // whatever the land allows.
        const double v = (area - planted) / bound;
        t.setRhsValue(row, (v < runSettings.getMinumfang() || postponePermanentCropInvestment != 0) ? 0.0 : v);
    }

    // The perennial crops of the segment the household can plant this period.
    const AvailablePermanentCrops* registry =
        mySegment != nullptr ? mySegment->getRegistryOfAvailablePermanentCrops() : nullptr;
    if (registry == nullptr) {
        fail(
            "Error in <agentF::copyInvPCropsRHS>\nCannot get pointer to registry of available permanent crops\nThe "
            "registry holds the investment objects of %s that %s lists, and is empty\n",
            mySegment != nullptr ? mySegment->getNetworkFileName().c_str() : "(no segment)",
            runSettings.getFullTevraFilename(4, 1102, -1, -1, -1, -1, -1, -1).c_str());
    }
    const int rowCash = getRowCash();
    for (int k = 0; k < mySegment->getNumAvailablePermanentCrops(); ++k) {
        const AvailablePermanentCrops& e = registry[k];
        // The crop must still be available in the next period: in period 4, availableUntil has to
        // be at least 5.
        if (e.accessible == 0 || e.availableUntil < services.runCalendar().getCurrentModelPeriod() + 1) continue;
        const int plots = parcelList.countPlotsOfSoilType(e.soilSuitability, 0);
        // The household needs at least one suitable plot, and the area of all its suitable plots
        // must reach the crop's minimum. With a plot size of 2.5, 3 plots admit a minimum of 7.5
        // but not one of 8.
        if (plots == 0 || e.minimumArea > plotSize * plots) continue;
        const int c = e.lpColumnInvestment;
        // The row just before the first investment soil row takes the yearly cost.
        // updateStartPeriodRHS puts the savings for perennials on the right-hand side of that same
        // row, so both places must keep the same offset.
        t.putValueInMatrix(getRowInvestmentSoilConstraint(0) - 1, c, e.yearlyCostWithLand);
        switch (cropg) {
            // Yields enter with a negative sign because the column supplies the yield row, while
            // costs and demands enter as positive use of their rows.
            case 0: t.putValueInMatrix(e.lpYieldRow, c, -e.annuityYields); break;
            case 1:
            case 3: {
                const double y = expectedYieldOfColumn(c, true);
                // The continue belongs to the for loop and not to the switch, so a crop without an
                // expected yield gets neither an objective value nor cash, labour and machinery
                // entries.
                if (y == -1.0) continue;  // no expectation yet
                t.putValueInMatrix(e.lpYieldRow, c, -(y * e.annuityYields));
                break;
            }
            case 2: t.putValueInMatrix(e.lpYieldRow, c, -(expectedYieldOfColumn(c, true) * e.annuityYields)); break;
            default: break;
        }
        t.setObjCoefficient(c, -e.investmentCosts);
        const int capCsh = getCapCshInternal();  // stops when the template has no liquidity row
        // The three rows around rowCash take the demand of year 0, the average demand and the
        // average with its sign reversed; the end-of-year demand goes to the liquidity row.
        t.putValueInMatrix(rowCash - 1, c, e.cashDemandYear0);
        t.putValueInMatrix(rowCash, c, e.cashDemandAverage);
        t.putValueInMatrix(rowCash + 1, c, -e.cashDemandAverage);
        t.putValueInMatrix(capCsh, c, e.cashDemandEndOfYear);
        if (e.laborDemands.rows() > 0) {
            const int first = perennialCapacityRow(getRowPerennialLabor(), "labor");
            for (int i = 0; i < e.laborDemands.rows(); ++i)
                t.putValueInMatrix(first + i, c, e.laborDemands.getValue(i, 0));
        }
        if (e.machineryDemands.rows() > 0) {
            const int first = perennialCapacityRow(getRowPerennialMachinery(), "machinery");
            for (int i = 0; i < e.machineryDemands.rows(); ++i)
                t.putValueInMatrix(first + i, c, e.machineryDemands.getValue(i, 0));
        }
    }
}

// Each record of dkult_reg describes one plantation and carries most figures twice. Fields 5 to 8
// hold this year's yield, cost and cash figures for the production problem, and fields 9 to 12
// their counterparts for the investment problem. Field 2 is the LP column and field 3 the yield
// row.
void agentF::copyPlantations(bool investmentMode) {
    if (dkult_reg.empty()) return;
    mpPrbl& t = milp.milpTemplate();
    const cultivo* table = perennialTable();
    // Without a table both counts are 0, which skips the labour and machinery blocks at the end of
    // the loop.
    const int nLab = table != nullptr ? table->getNumberOfLaborConstraints() : 0;
    const int nMach = table != nullptr ? table->getNumberOfMachineryConstraints() : 0;
    const int cropg = runSettings.getCropgMdl();
    const bool consumption = runSettings.getConsMdl() == 1;
    for (const std::vector<double>& M : dkult_reg) {
        // A first field of -1 marks a record that is not to be copied.
        if (M[0] == -1.0) continue;
        const int c = static_cast<int>(M[2]);
        const int yr = static_cast<int>(M[3]);
        const int capCsh = getCapCshInternal();  // the cash rows need the liquidity row
        // The cash row is derived from the liquidity row, which therefore has to stand two rows
        // after it in the template.
        const int rowCash = capCsh - 2;
        // A plantation without yield row gets no yield entries (its row below
        // would be row 0 of the problem).
        if (yr != -1) {
            if (cropg == 0) {
                if (investmentMode) {
                    t.putValueInMatrix(yr, c, -M[9]);
                } else {
                    t.putValueInMatrix(yr, c, -M[5]);
                    t.putValueInMatrix(yr + 1, c, M[9] > M[5] ? -(M[9] - M[5]) : -M[9]);
                }
            } else if (cropg >= 1 && cropg <= 3) {
                const double y = expectedYieldOfColumn(c, false);
                if (investmentMode) {
                    t.putValueInMatrix(yr, c, -(y * M[9]));
                } else {
                    t.putValueInMatrix(yr, c, -(y * M[5]));
                    double d = 0.0;
                    // The part of the expected yield that M[5] leaves open goes to the following
                    // row. With y = 10 and M[5] = 0.8, row yr gets -8 and row yr + 1 gets -2. From
                    // 1.0 upwards nothing is left over, and a remainder under 1e-6 is treated as
                    // rounding.
                    if (M[5] < 1.0) {
                        d = 1.0 - M[5];
                        if (d > -1e-6 && d < 1e-6) d = 0.0;
                    }
                    t.putValueInMatrix(yr + 1, c, -(y * d));
                }
            }
        }
        const double cash = investmentMode ? M[11] : M[7];
        // The investment problem values the plantation over its remaining
        // life; the production problem (and the accounts, which value its
        // plan) with this year's costs.
        if (investmentMode)
            t.setObjCoefficient(c, -M[10]);
        else
            milp.setPlanObjectiveCoefficient(c, -M[6]);
        // The same amount enters the two cash rows with opposite signs, as it does for the average
        // demand of newly offered crops.
        t.putValueInMatrix(rowCash, c, cash);
        t.putValueInMatrix(rowCash + 1, c, -cash);
        if (consumption) t.putValueInMatrix(capCsh, c, investmentMode ? M[12] : M[8]);
        if (nLab > 0) {
            const int first = perennialCapacityRow(getRowPerennialLabor(), "labor");
            // After the fixed columns come two labour blocks, then two machinery blocks, each with
            // this year's values first and the investment values second. With 12 labour and 3
            // machinery constraints, labour starts at 13 and 25 and machinery at 37 and 40. The
            // access is unchecked, so a record must have 13 + 2 * nLab + 2 * nMach fields.
            const int from = kFixedColumns + (investmentMode ? nLab : 0);
            for (int i = 0; i < nLab; ++i) t.putValueInMatrix(first + i, c, M[static_cast<std::size_t>(from + i)]);
        }
        if (nMach > 0) {
            const int first = perennialCapacityRow(getRowPerennialMachinery(), "machinery");
            const int from = kFixedColumns + 2 * nLab + (investmentMode ? nMach : 0);
            for (int i = 0; i < nMach; ++i) t.putValueInMatrix(first + i, c, M[static_cast<std::size_t>(from + i)]);
        }
    }
}
