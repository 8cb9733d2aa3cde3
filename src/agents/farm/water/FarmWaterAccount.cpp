// The farm household's water account: rights, monthly arrays and the water of
// a month handed in from outside, the expectations of the month's supply,
// crop-water rows and their monthly tables, the water stress and the
// harvest's record, the month's demand, supply, applied water and
// efficiency, and the water parts of the household's outputs.
#include "agents/farm/water/FarmWaterAccount.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <utility>

#include "agents/farm/FarmServices.h"
#include "agents/shared/CropWaterTable.h"
#include "agents/shared/WaterExpectations.h"
#include "base/ErrorChannel.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "crops/CropGrowthHandler.h"
#include "crops/CropWater.h"
#include "landscape/SectorLinks.h"
#include "markets/WaterRightRecords.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

using std::cout;
using std::endl;

namespace {
// Number of irrigation method indices, 0 to 9. It sizes the per-method area table in demandInMonth
// and bounds the loops that sum it and report it to the sector.
constexpr int kMethods = 10;
}  // namespace

CropWater& farmCropWaterModel(const FarmServices& services, int farmsteadID) {
    CropGrowthHandler* handler = services.cropGrowth();
    // The handler is tested before its model is asked for, so a run without crop growth ends with
    // the same message as one whose handler has no crop-water model. The dereference below relies
    // on fail not returning.
    if (handler == nullptr || handler->getCropWater() == nullptr) {
        fail("Error agent[%d]: crop-growth model[2] has no crop-water model\n", farmsteadID);
    }
    return *handler->getCropWater();
}

// Discards all former monthly values, since assign overwrites as well as resizes. The nine arrays
// leave here with equal length, which the monthly steps rely on when they check the month against
// one array and index others with it. With no priority groups or no months, the group tables keep
// the size and content they had.
void FarmWaterAccount::sizeMonths(std::size_t months, int priorityGroups) {
    for (std::vector<double>* v : {&D_i, &D_sat, &N_i, &erw_Ext_i, &Ext_i, &WPa_i, &S_i, &L_i}) v->assign(months, 0.0);
    erw_N_i.assign(months, -1.0);
    if (priorityGroups > 0 && months > 0) {
        ipgIrrigationDemand.resizeAndFill(priorityGroups, static_cast<int>(months), 0.0);
        ipgSupplyShare.resizeAndFill(priorityGroups, static_cast<int>(months), 0.0);
    }
}

// Reuses the const switch so that the mapping from name to array exists once. Casting const away
// is permitted because this method is not const, so the account and its arrays are not either.
std::vector<double>& FarmWaterAccount::monthlyForTest(Array which) {
    return const_cast<std::vector<double>&>(std::as_const(*this).monthly(which));
}

const std::vector<double>& FarmWaterAccount::monthly(Array which) const {
    switch (which) {
        case Array::Demand: return D_i;
        case Array::Satisfied: return D_sat;
        case Array::ExpectedNet: return erw_N_i;
        case Array::Net: return N_i;
        case Array::ExpectedExt: return erw_Ext_i;
        case Array::Ext: return Ext_i;
        case Array::Rented: return WPa_i;
        case Array::Supply: return S_i;
        // Leaves the switch for the final return, which gives the function a value on every path.
        // Redistributed therefore maps to L_i.
        case Array::Redistributed: break;
    }
    return L_i;
}

// Turns a month into an index or stops the run with the household's id. With 6 values, months 0 to
// 5 pass, while -1 and 6 stop.
std::size_t FarmWaterAccount::checkedMonth(int m, const std::vector<double>& v) const {
    if (m < 0 || static_cast<std::size_t>(m) >= v.size())
        fail("Error agent[%d]: irrigation month[%d] outside its %d monthly water values\n", fstID, m,
             static_cast<int>(v.size()));
    return static_cast<std::size_t>(m);
}

SectorLinks& FarmWaterAccount::sectorLinks() const {
    return *requiredLink(sectorLinksOfHousehold, "the farm household", "the links to its sector");
}

// ---- Water rights ------------------------------------------------------------------------

void FarmWaterAccount::addRight(int source, double share) {
    if (waterRights.rows() == 0) {
        waterRights.resizeAndFill(1, 2, 0.0);
        waterRights.setValue(0, 0, source);
        waterRights.setValue(0, 1, share);
        return;
    }
    for (int r = 0; r < waterRights.rows(); ++r)
        if (static_cast<int>(waterRights.getValue(r, 0)) == source) {
            waterRights.addValue(r, 1, share);
            return;
        }
    // Free rows are looked for only after the whole table has been searched for the source. Taking
    // a free row earlier could give a source a second row when its own row lies further down.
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
    // The old row count is the index of the new last row, so both cells must be set before the
    // move below replaces waterRights.
    grown.setValue(waterRights.rows(), 0, source);
    grown.setValue(waterRights.rows(), 1, share);
    waterRights = std::move(grown);
}

// Right r goes to slot r of the record, divided evenly over the plots, and copying ends at the
// shorter of the two. All slots are first set to -1, so unused ones can be recognised by
// removeRightsOfPlot. A share of 0.6 over 3 plots hands 0.2 to the record.
void FarmWaterAccount::rightsPerPlot(w_rechte& record, int plots) const {
    for (int i = 0; i < record.size(); ++i) {
        record.zuf[static_cast<std::size_t>(i)] = -1;
        record.watershares[static_cast<std::size_t>(i)] = -1.0;
    }
    // A household without plots has no rights per plot to hand over.
    if (plots <= 0) return;
    for (int r = 0; r < waterRights.rows() && r < record.size(); ++r) {
        const double share = waterRights.getValue(r, 1);
        // A share of exactly -1 marks an unset right. Its slot stays at -1 and later rights keep
        // their own index instead of moving up.
        if (share == -1.0) continue;
        record.zuf[static_cast<std::size_t>(r)] = static_cast<int>(waterRights.getValue(r, 0));
        record.watershares[static_cast<std::size_t>(r)] = share / plots;
    }
}

// The counterpart of rightsPerPlot: each filled slot is booked back through addRight with its sign
// reversed. If source 3 holds 0.6 and the record carries 0.2, the row is left with 0.4. The row
// remains in the table even when its share reaches 0.
void FarmWaterAccount::removeRightsOfPlot(const w_rechte* record) {
    if (record == nullptr) return;
    for (int i = 0; i < record->size(); ++i) {
        const double share = record->watershares[static_cast<std::size_t>(i)];
        if (share != -1.0) addRight(record->zuf[static_cast<std::size_t>(i)], -share);
    }
}

int FarmWaterAccount::firstSource() const {
    return waterRights.getRows() > 0 ? static_cast<int>(waterRights.getValue(0, 0)) : -1;
}

// ---- Water of a month from outside ----------------------------------------------------------

void FarmWaterAccount::setNetInflow(int month, double value) {
    if (month < 0) return;
    // Growing fills the gap with 0: setting month 4 in an array of 3 values makes it 5 long, with
    // month 3 at 0. Only N_i grows, and the other monthly arrays keep their length.
    if (static_cast<std::size_t>(month) >= N_i.size()) N_i.resize(static_cast<std::size_t>(month) + 1, 0.0);
    N_i[static_cast<std::size_t>(month)] = value;
}

// Both months must already be held, because at throws std::out_of_range otherwise. A negative
// month becomes a very large index in the cast and throws as well.
void FarmWaterAccount::setReceivedWaterOfMonth(int month, double netInflow, double returnFlowSupply) {
    N_i.at(static_cast<std::size_t>(month)) = netInflow;
    Ext_i.at(static_cast<std::size_t>(month)) = returnFlowSupply;
}

void FarmWaterAccount::setWaterPurchased(int month, double x) {
    if (month < 0) return;
    if (static_cast<std::size_t>(month) >= WPa_i.size()) WPa_i.resize(static_cast<std::size_t>(month) + 1, 0.0);
    WPa_i[static_cast<std::size_t>(month)] = x;
}

void FarmWaterAccount::setWaterPurchasedInMonth(int month, double x) { WPa_i.at(static_cast<std::size_t>(month)) = x; }

// ---- Expectations of the month's supply -------------------------------------------------------

void FarmWaterAccount::expectSupplyFirstTime(std::size_t i, double w, double r) {
    erw_N_i.at(i) = N_i.at(i) * w;
    erw_Ext_i.at(i) = (r - 1.0) * w * erw_N_i[i];
}

// Needs an earlier expectation for forms 2 and 3, which move the old value towards the actual one
// by the fraction lambda. From an expected 80 and an actual 100, lambda 0.25 gives 85; lambda 1
// gives the same result as the naive forms, and lambda 0 keeps the old value. The index i must lie
// within erw_N_i, which is accessed unchecked.
void FarmWaterAccount::expectSupplyAgain(std::size_t i, int form, double lambda) {
    if (form == 0 || form == 1) {
        erw_N_i[i] = N_i.at(i);
        erw_Ext_i.at(i) = Ext_i.at(i);
    } else if (form == 2 || form == 3) {
        erw_N_i[i] += lambda * (N_i.at(i) - erw_N_i[i]);
        erw_Ext_i.at(i) += lambda * (Ext_i.at(i) - erw_Ext_i[i]);
    } else {
        fail("Error: Agent[%d] with inconsistent water supply expectations\n", fstID);
    }
    WPa_i.at(i) = 0.0;
}

void FarmWaterAccount::boundSupplyExpectation(int m, std::size_t i, const WaterHolder& holder) {
    boundWaterSupplyExpectation(*runSettings, holder, m, erw_N_i[i], N_i.at(i), erw_Ext_i[i], Ext_i.at(i));
}

// ---- Crop-water rows of the plan and their harvest ----------------------------------------------

void FarmWaterAccount::setCropWaterRow(int r, std::span<const double> leading, double permanentFactor) {
    for (int c = 0; c < static_cast<int>(leading.size()); ++c)
        cropWaterData.setValue(r, c, leading[static_cast<std::size_t>(c)]);
    cropWaterData.setValue(r, 18, permanentFactor);
}

void FarmWaterAccount::computeWaterStressAndYieldFactors(const CropWater& model, const MatrixDouble& rain,
                                                         const MatrixDouble& demand, const MatrixDouble& flood,
                                                         int months) {
    const int rows = cropWaterData.getRows();
    // A table is rebuilt only when its row count differs or it has too few months; a wider one is
    // kept as it is. That preserves the water recorded per activity during the monthly steps,
    // which a rebuild would set to 0.
    if (monthlyKr.getRows() != rows || monthlyKr.getCols() < months) monthlyKr.resizeAndFill(rows, months, 0.0);
    if (waterSuppliedPerActivity.getRows() != rows || waterSuppliedPerActivity.getCols() < months)
        waterSuppliedPerActivity.resizeAndFill(rows, months, 0.0);
    // The water stress has to come first, since the yield factors are computed from the same
    // monthlyKr table.
    model.computeWaterStress(cropWaterData, rain, demand, flood, waterSuppliedPerActivity, monthlyKr);
    model.computeYieldFactors(cropWaterData, monthlyKr);
}

void FarmWaterAccount::recordHarvest(int row, const CropWaterHarvest& harvest, double preHarvestCosts) {
    recordCropWaterHarvest(cropWaterData, row, harvest, preHarvestCosts);
}

// ---- Crop-water data of the production plan -------------------------------------------------

void FarmWaterAccount::clearCropWaterData(bool irrigation) {
    cropWaterData = MatrixDouble();
    monthlyKr = MatrixDouble();
    if (irrigation) {
        waterSuppliedPerActivity = MatrixDouble();
        // The group tables are zeroed but keep their dimensions, because sizeMonths and not
        // sizeCropWaterData sets them. Without irrigation this whole block is skipped and the
        // values stay.
        ipgIrrigationDemand.fill(0.0);
        ipgSupplyShare.fill(0.0);
        cropWaterReference = -1.0;
        cropWaterTotal = -1.0;
    }
}

void FarmWaterAccount::sizeCropWaterData(int rows, int months, bool irrigation) {
    cropWaterData.resizeAndFill(rows, cropwatercol::Count, -1.0);
    monthlyKr.resizeAndFill(rows, months, 0.0);
    if (irrigation) waterSuppliedPerActivity.resizeAndFill(rows, months, 0.0);
}

// ---- The monthly steps --------------------------------------------------------------------------

double FarmWaterAccount::demandInMonth(int m) {
    const std::size_t k = checkedMonth(m, D_i);
    // The net inflow and the purchased water are left out of the reset because supplyInMonth still
    // needs them as input.
    D_i[k] = D_sat[k] = Ext_i[k] = S_i[k] = L_i[k] = 0.0;
    SectorLinks& sector = sectorLinks();
    const MatrixDouble* demand = sector.getIrrigationWaterDemands();
    MatrixDouble perMethod;
    perMethod.resizeAndFill(kMethods, 1, 0.0);
    // Without sector demands or crop rows the demand stays 0, and so do all method areas. The
    // crop-water model is then not fetched, so a run lacking one does not stop here.
    if (demand != nullptr && cropWaterData.rows() > 0)
        D_i[k] = cropWaterModel().computeAgentIrrigationDemand(m, cropWaterData, *demand, perMethod);
    irrigatedArea = 0.0;
    for (int i = 0; i < kMethods; ++i) irrigatedArea += perMethod.getValue(i);
    const bool trace = runSettings->getTestFlag(TestFlag::VerboseDebugging);
    for (int i = 0; i < kMethods; ++i) {
        const double area = perMethod.getValue(i);
        // Each call hands all ten areas to the sector, zeros included. The step should run once
        // per household and month, as a repeated call adds the same areas again.
        sector.addIrrigatedAreaOfMethod(i, area);
        if (trace) std::printf("       method: %d value: %f\n", i, area);
    }
    return D_i[k];
}

// Needs demandInMonth for the same month first, as the sector works from D_i. It receives the
// whole monthly arrays together with m, and its result is stored as the satisfied demand.
double FarmWaterAccount::supplyInMonth(int m, double area, double extra, const WaterHolder& holder) {
    const std::size_t k = checkedMonth(m, D_sat);
    SectorLinks& sector = sectorLinks();
    D_sat[k] = sector.computeAgentsIrrigationWaterSupplyPerMonth(m, D_i, N_i, Ext_i, S_i, area, extra, WPa_i, L_i);
    // The bound is applied to the return-flow supply after the satisfied demand has been stored,
    // so a value reset here does not change D_sat[k].
    clampMonthlyWaterToLpRange(*runSettings, Ext_i[k], holder, MonthlyWater::ReturnFlowSupply, m,
                               "Debug agent[%d] in <computeIrrigWaterSupplyAndPlantWaterDemandSatisfied>\nExt_i[%d] "
                               "of %f exceeded range[%f]\nSet value to zero\n");
    return D_sat[k];
}

// Distributes the satisfied demand, so it must follow supplyInMonth. With no demands or no rows
// the total becomes 0, which differs from the -1 that stands before any computation. The total is
// kept because referenceInMonth uses it.
double FarmWaterAccount::cropWaterTotalInMonth(int m) {
    const MatrixDouble* demand = sectorLinks().getIrrigationWaterDemands();
    if (demand == nullptr || cropWaterData.rows() == 0) {
        cropWaterTotal = 0.0;
        return cropWaterTotal;
    }
    cropWaterTotal = cropWaterModel().allocateWaterToPriorityGroups(
        m, D_sat, *demand, cropWaterData, ipgIrrigationDemand, ipgSupplyShare, waterSuppliedPerActivity);
    return cropWaterTotal;
}

// Runs after cropWaterTotalInMonth of the same month, whose total and water per activity it reads.
// When there are no supply rows the result is 0 and neither the model nor the sector link is
// touched.
double FarmWaterAccount::referenceInMonth(int m) {
    cropWaterReference =
        waterSuppliedPerActivity.rows() > 0
            ? computeIrrigationEfficiency(cropWaterModel(), cropWaterData, waterSuppliedPerActivity, m, cropWaterTotal,
                                          [this](int method) { return sectorLinks().getIrrigationMethodValue(method); })
            : 0.0;
    return cropWaterReference;
}

// ---- Outputs ---------------------------------------------------------------------------------------

void FarmWaterAccount::writeDemandSupplyDeficit(std::FILE* file) const {
    const std::size_t n = D_i.size();
    for (std::size_t m = 0; m < n; ++m) std::fprintf(file, "\t%10.4f", D_i[m]);
    for (std::size_t m = 0; m < n; ++m) std::fprintf(file, "\t%10.4f", m < S_i.size() ? S_i[m] : 0.0);
    for (std::size_t m = 0; m < n; ++m) std::fprintf(file, "\t%10.4f", D_i[m] - (m < D_sat.size() ? D_sat[m] : 0.0));
}

void FarmWaterAccount::writeCropWaterSection(std::ostream& out, bool irrigation, const sector* sec,
                                             const TimeHandler& calendar, int sectorID) const {
    out << "\n"
        << " ------ Crop water data ------ "
        << "\n";
    writeCropWaterColumnNames(out);
    for (int r = 0; r < cropWaterData.rows(); ++r) {
        for (int c = 0; c < cropWaterData.cols(); ++c) out << cropWaterData.getValue(r, c) << "\t";
        out << "\n";
    }
    if (!irrigation) return;
    // The length of D_i sets the number of months for the headings, the precipitation and the
    // per-activity tables below.
    const int months = static_cast<int>(D_i.size());
    out << "\n"
        << " ------ Agent-level irrigation data ------ "
        << "\n"
        << "\t\t";
    for (int m = 0; m < months; ++m) out << " Month_" << m << "\t";
    const std::pair<const char*, const std::vector<double>*> rows[] = {
        {"Irrigation water demand", &D_i},
        {"Irrigation water demand actually met", &D_sat},
        {"Actual net water supply", &N_i},
        {"Actual water supply from return flows (additional to net)", &Ext_i},
        {"Irrigation water from rental contracts (additional to net)", &WPa_i},
        {"Maximum water supply, including shares that this agent might not fully use", &S_i}};
    // Each row prints its entire array, so the values line up with the month headings as long as
    // the array is as long as D_i.
    for (const auto& [label, values] : rows) {
        out << "\n" << label << "\ttotal\t";
        for (double v : *values) out << v << "\t";
    }
    out << "\n\n";
    // The sector's actual precipitation of each irrigation month.
    std::vector<double> precipitation(static_cast<std::size_t>(months), 0.0);
    if (sec != nullptr) {
        // Walks a copy of the calendar, so the caller's time does not move. It is set to the
        // current year first and then advanced once per irrigation month, in step with m. Without
        // a sector the precipitation stays 0.
        TimeHandler walk(calendar, "writeAllCropWaterDataToFile");
        walk.setToYear(calendar.getYear());
        for (int m = 0; m < months; ++m) {
            precipitation[static_cast<std::size_t>(m)] = sec->getActualPrecipitation(walk, "CropWaterData");
            walk.advanceMonth();
        }
    }
    // Converts mm per month to liter per second and hectare. It is applied to the sector's
    // precipitation and to the effective precipitation; the gross and irrigation demands are
    // printed unconverted.
    const double factor = runSettings->IRRIGFACTOR(2);
    out << " ------ Actual precipitation for sector (in [mm/month]) ------ "
        << "\n";
    out << "Actual precipitation"
        << "\tSector_" << sectorID << "\t";
    for (double p : precipitation) out << p << "\t";
    out << "\n\n";
    out << " ------ Actual precipitation for sector (in [liter/sec per ha]) ------ "
        << "\n";
    out << "Actual precipitation"
        << "\tSector_" << sectorID << "\t";
    for (double p : precipitation) out << p * factor << "\t";
    out << "\n\n";
    // Shared layout of the per-activity tables: one line per crop-water row with its id, a second
    // column chosen by the caller, and one value per month.
    const auto perRow = [&](const char* title, const std::string& header, auto&& second, auto&& value) {
        out << title << "\n" << header << "\n";
        for (int r = 0; r < cropWaterData.rows(); ++r) {
            out << cropWaterData.getValue(r, 0) << "\t" << second(r) << "\t";
            for (int m = 0; m < months; ++m) out << value(r, m) << "\t";
            out << "\n";
        }
    };
    const auto activity = [&](int r) { return static_cast<int>(cropWaterData.getValue(r, 0)); };
    const auto lpColumn = [&](int r) { return cropWaterData.getValue(r, 2); };
    const auto area = [&](int r) { return cropWaterData.getValue(r, 1); };
    // Sector matrices are indexed by the activity id in column 0, not by the row number. A
    // crop-water row 0 with id 7 reads matrix row 7, and two rows with the same id show the same
    // values. A matrix that is null or too small yields 0.
    const auto cell = [&](const MatrixDouble* matrix, int r, int m) {
        return matrix != nullptr && activity(r) < matrix->rows() && m < matrix->cols()
                   ? matrix->getValue(activity(r), m)
                   : 0.0;
    };
    const MatrixDouble* gross = sec != nullptr ? &sec->getPotentialETrMatrix() : nullptr;
    const MatrixDouble* effective = sec != nullptr ? &sec->getEffectivePrecipitationMatrix() : nullptr;
    const MatrixDouble* demand = sec != nullptr ? &sec->getIrrigationWaterDemands() : nullptr;
    // Unlike the sector matrices, this table belongs to the plan and is indexed by the crop-water
    // row itself.
    const auto supplied = [&](int r, int m) {
        return r < waterSuppliedPerActivity.rows() && m < waterSuppliedPerActivity.cols()
                   ? waterSuppliedPerActivity.getValue(r, m)
                   : 0.0;
    };
    perRow(" ------ Plant gross water demand (in [liter/sec per ha], for each activity) ------ ",
           "CropWaterID\tLpCol\tMonths ...", lpColumn, [&](int r, int m) { return cell(gross, r, m); });
    std::ostringstream factorText;
    factorText << factor;
    perRow(" ------ Effective Precipitation (in [liter/sec per ha], effective, for each activity) ------ ",
           "CropWaterID\tLpCol\tMonths ...   Factor OrigUnits 2 Liter/sec:\t\t\t" + factorText.str(), lpColumn,
           [&](int r, int m) { return cell(effective, r, m) * factor; });
    perRow(
        " ------ Plant irrigation demand (in [l/sec per ha], for each activity) ------ ",
        "CropWaterID\tIrrigationEfficiency\tMonths ...", [&](int r) { return cropWaterData.getValue(r, 7); },
        [&](int r, int m) { return cell(demand, r, m); });
    // The stored water is the total of the row, so it is divided by the area: 12 l/sec on 4 ha
    // print as 3. A row without area prints 0 instead of dividing by zero.
    perRow(" ------ Irrigation water supplied (in [l/sec per ha], for each activity) ------ ",
           "CropWaterID\tArea\tMonths ...", area,
           [&](int r, int m) { return area(r) > 0 ? supplied(r, m) / area(r) : 0.0; });
    // The demand is held per hectare and is scaled up here: 2 l/sec per ha on 4 ha print as 8.
    perRow(" ------ Plant irrigation demand (in [l/sec], total production for each activity) ------ ",
           "CropWaterID\tArea\tMonths ...", area, [&](int r, int m) { return cell(demand, r, m) * area(r); });
    perRow(" ------ Irrigation water supplied (in [l/sec], total production for each activity) ------ ",
           "CropWaterID\t LpCol\tMonths ...", lpColumn, supplied);
    perRow(
        " ------ Monthly k_r values ('water deficits') (Rows: activities as in crop water data, Cols: Months) "
        "------ ",
        "CropWaterID\tLpCol\t Months ...", lpColumn,
        [&](int r, int m) { return r < monthlyKr.rows() && m < monthlyKr.cols() ? monthlyKr.getValue(r, m) : 0.0; });
    out << "\n"
        << " ------ Internal data used for irrigation priority groups ------ "
        << "\n";
    // All three group tables take their dimensions from ipgIrrigationDemand, including those that
    // read ipgSupplyShare. The two matrices must therefore keep the same size, as sizeMonths gives
    // them.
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
    groups(
        "        Percentage of demand actually irrigated per priority group (Rows: Priority Groups, Cols: "
        "Months) ------ ",
        [&](int g, int m) { return ipgSupplyShare.getValue(g, m); });
    // The share is a fraction in spite of the word percentage in the title above, so the product
    // is the demand met: 10 with a share of 0.8 gives 8.
    groups(
        "        Total irrigation water demands actually met per priority group (Rows: Priority Groups, Cols: "
        "Months) ------ ",
        [&](int g, int m) { return ipgIrrigationDemand.getValue(g, m) * ipgSupplyShare.getValue(g, m); });
}

// Values are separated by tabs and the last one ends the line. An empty table still writes a line
// break, so the file gets one line per call. When there are columns, g must be an existing row.
void FarmWaterAccount::writeSupplyShareRow(std::FILE* file, int g) const {
    for (int m = 0; m < ipgSupplyShare.cols(); ++m)
        std::fprintf(file, m + 1 < ipgSupplyShare.cols() ? "%15.4f\t" : "%15.4f\n", ipgSupplyShare.getValue(g, m));
    if (ipgSupplyShare.cols() == 0) std::fprintf(file, "\n");
}

void FarmWaterAccount::printMonths() const {
    cout << "Total actual water demand satisfied (D_sat) | Remaining water " << endl;
    cout << "     (in relevant montghs only)" << endl;
    for (std::size_t m = 0; m < D_sat.size(); ++m) cout << " Month <" << m << ">:   " << D_sat[m] << endl;
    cout << endl;
    cout << "AggregIrrigationDemand by IPG (Lines: Priority Groups; Cols: Relevant Months)" << endl;
    ipgIrrigationDemand.printAll();
    cout << "Percentage of actual supply (Lines: Priority Groups; Cols: Relevant Months)" << endl;
    ipgSupplyShare.printAll();
}
