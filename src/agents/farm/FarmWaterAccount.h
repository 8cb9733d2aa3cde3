// The water account of a farm household: its water rights per inflow source,
// the monthly irrigation arrays of the irrigation months, the crop-water rows
// of its production plan with the monthly tables beside them, and the month's
// crop-water total and reference. The steps that touch only this water (and
// the sector it is linked to) live here; the household's operations of the
// same names forward to them and add what needs the household itself.
#pragma once
#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <vector>

#include "utilities/MatrixDouble.h"

class CropWater;
class SectorLinks;
class SettingsHandler;
class TimeHandler;
struct FarmServices;
class sector;
class w_rechte;

// The crop-water model of the run's crop growth handler; a run without one
// stops naming the household.
CropWater& farmCropWaterModel(const FarmServices& services, int farmsteadID);

class FarmWaterAccount {
public:
    // The monthly irrigation arrays by name.
    enum class Array { Demand, Satisfied, ExpectedNet, Net, ExpectedExt, Ext, Rented, Supply, Redistributed };

    // farmsteadID names the household in the account's messages; the
    // crop-water model is fetched from the household's services only by a
    // step that uses it, so that a run without one stops exactly there.
    FarmWaterAccount(int farmsteadID, const FarmServices& services, const SettingsHandler& runSettings)
        : fstID(farmsteadID), services(&services), runSettings(&runSettings) {}

    // One value per irrigation month in every array (the expected net
    // inflow -1, the rest 0) and, with priority groups, the group tables.
    void sizeMonths(std::size_t months, int priorityGroups);
    std::vector<double>& monthly(Array which);
    const std::vector<double>& monthly(Array which) const;
    // The index of month m in v; a month outside v stops the run.
    std::size_t checkedMonth(int m, const std::vector<double>& v) const;

    // The sector's water as the household sees it; a water step before the
    // sector set it ends the run naming the link.
    void setSectorLinks(SectorLinks* links) { sectorLinksOfHousehold = links; }
    SectorLinks* sectorLinksIfSet() const { return sectorLinksOfHousehold; }
    SectorLinks& sectorLinks() const;

    // ---- Water rights: rows (inflow source, share) ----
    // Adds the share to the row of the source (a free row or a new one).
    void addRight(int source, double share);
    // The rights divided over `plots` plots (none without plots).
    void rightsPerPlot(w_rechte& record, int plots) const;
    void removeRightsOfPlot(const w_rechte* record);
    // The inflow id of the first right; -1 without rights.
    int firstSource() const;

    // ---- Crop-water data of the production plan ----
    // The rows and monthly tables emptied; with irrigation also the water
    // per activity, the group tables, the total and the reference.
    void clearCropWaterData(bool irrigation);
    // `rows` rows of -1 and the monthly tables beside them, all 0.
    void sizeCropWaterData(int rows, int months, bool irrigation);

    // ---- The monthly steps ----
    // D_i[m] from the crop-water rows and the sector's demand per hectare
    // (the related values of the month reset first); the area of each
    // irrigation method is added to the sector and summed into the
    // irrigated area.
    double demandInMonth(int m);
    double getIrrigatedArea() const { return irrigatedArea; }
    // D_sat[m] from the sector's supply to an area of `area` hectares with
    // `extra` redistributed water; a return-flow supply outside 0..the LP
    // upper bound is logged and set to 0.
    double supplyInMonth(int m, double area, double extra);
    // The water applied in month m over the priority groups (0 without
    // rows or sector demands).
    double cropWaterTotalInMonth(int m);
    // The plant shares of the rows' irrigation methods weighted by the water
    // each row received.
    double referenceInMonth(int m);

    // ---- Outputs ----
    // Demand, supply and deficit of every month ("\t%10.4f" each).
    void writeDemandSupplyDeficit(std::FILE* file) const;
    // The crop-water rows and, with irrigation, the monthly arrays, the
    // sector's precipitation and the per-activity and per-group tables.
    void writeCropWaterSection(std::ostream& out, bool irrigation, const sector* sec, const TimeHandler& calendar,
                               int sectorID) const;
    // Supplied share of priority group g in every month.
    void writeSupplyShareRow(std::FILE* file, int g) const;
    // Satisfied demand and the priority-group tables on screen.
    void printMonths() const;

    // Monthly irrigation arrays (irrigation months; with irrigation and the
    // crop-water model): demand, demand met, expected and actual net inflow,
    // expected and actual return-flow supply, water purchased, maximum
    // supply, losses.
    std::vector<double> D_i, D_sat, erw_N_i, N_i, erw_Ext_i, Ext_i, WPa_i, S_i, L_i;
    // Rights (source, share); crop-water rows (19 columns); monthly k_r and
    // water supplied per row; demand and supplied share per priority group
    // and month.
    MatrixDouble waterRights;
    MatrixDouble cropWaterData;
    MatrixDouble monthlyKr;
    MatrixDouble waterSuppliedPerActivity;
    MatrixDouble ipgIrrigationDemand;
    MatrixDouble ipgSupplyShare;
    double cropWaterTotal = -1.0;
    double cropWaterReference = -1.0;
    // The area irrigated in the last month whose demand was computed.
    double irrigatedArea = 0.0;

private:
    const CropWater& cropWaterModel() const { return farmCropWaterModel(*services, fstID); }

    int fstID;
    const FarmServices* services;
    const SettingsHandler* runSettings;
    SectorLinks* sectorLinksOfHousehold = nullptr;
};
