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
#include <span>
#include <vector>

#include "agents/shared/WaterExpectations.h"
#include "utilities/MatrixDouble.h"

class CropWater;
struct CropWaterHarvest;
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

    // ---- Water of a month from outside ----
    // The net inflow of a month (the array grows to hold it; a negative
    // month is ignored) and the net inflow and return-flow supply the
    // household received in a month it holds.
    void setNetInflow(int month, double value);
    void setReceivedWaterOfMonth(int month, double netInflow, double returnFlowSupply);
    // Water bought (negative: sold) in a month: setWaterPurchased grows the
    // array to hold the month, setWaterPurchasedInMonth needs a month held.
    void setWaterPurchased(int month, double x);
    void setWaterPurchasedInMonth(int month, double x);

    // ---- Expectations of the month's supply ----
    // The first expectation: the net inflow through the water system's
    // efficiency w, the return flows (r - 1) w of it.
    void expectSupplyFirstTime(std::size_t i, double w, double r);
    // Later ones: naive (form 0, 1) or adaptive with lambda (form 2, 3); the
    // water purchased in the month starts again at 0. Another form stops
    // the run.
    void expectSupplyAgain(std::size_t i, int form, double lambda);
    // The expected and actual supply of month m kept within the LP range.
    void boundSupplyExpectation(int m, std::size_t i, const WaterHolder& holder);

    // ---- Crop-water rows of the plan and their harvest ----
    // Row r: the eight leading columns and the permanent-crop factor.
    void setCropWaterRow(int r, std::span<const double> leading, double permanentFactor);
    // The monthly k_r and water tables sized to the rows and `months`, the
    // crop-water model's water stress and its yield factors.
    void computeWaterStressAndYieldFactors(const CropWater& model, const MatrixDouble& rain, const MatrixDouble& demand,
                                           const MatrixDouble& flood, int months);
    // The harvest of row `row` with its pre-harvest costs.
    void recordHarvest(int row, const CropWaterHarvest& harvest, double preHarvestCosts);
    void setCropWaterTotal(double x) { cropWaterTotal = x; }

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
    double supplyInMonth(int m, double area, double extra, const WaterHolder& holder);
    // The water applied in month m over the priority groups (0 without
    // rows or sector demands).
    double cropWaterTotalInMonth(int m);
    // The plant shares of the rows' irrigation methods weighted by the water
    // each row received.
    double referenceInMonth(int m);

    // ---- Readers ----
    const MatrixDouble& getWaterRights() const { return waterRights; }
    const MatrixDouble& getCropWaterData() const { return cropWaterData; }
    const MatrixDouble& getMonthlyKr() const { return monthlyKr; }
    const MatrixDouble& getWaterSuppliedPerActivity() const { return waterSuppliedPerActivity; }
    const MatrixDouble& getIpgSupplyShare() const { return ipgSupplyShare; }
    double getCropWaterTotal() const { return cropWaterTotal; }
    double getCropWaterReference() const { return cropWaterReference; }

    // ---- Start states of unit tests ----
    // A unit test fills these as the start of the step it checks; the run
    // changes them only through the steps above.
    std::vector<double>& monthlyForTest(Array which);
    MatrixDouble& cropWaterDataForTest() { return cropWaterData; }
    MatrixDouble& ipgSupplyShareForTest() { return ipgSupplyShare; }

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

private:
    const CropWater& cropWaterModel() const { return farmCropWaterModel(*services, fstID); }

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

    int fstID;
    const FarmServices* services;
    const SettingsHandler* runSettings;
    SectorLinks* sectorLinksOfHousehold = nullptr;
};
