// The other-farms agent of a sector: all farmland of the sector that no
// modelled farm household farms. It holds plots, water rights and crop mixes
// and plans its production once a period with the shared MILP template of
// agent type 2; it has no household, herd, assets or investment plan.
#pragma once

#include <cstdio>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agents/shared/CropPlan.h"
#include "agents/shared/WaterExpectations.h"
#include "kernel/RentalDealParty.h"
#include "kernel/agent.h"
#include "landscape/PlotHolder.h"
#include "landscape/SectorLinks.h"
#include "landscape/crpMixClass.h"
#include "landscape/p_liste.h"
#include "utilities/MatrixDouble.h"
#include "utilities/TimeHandler.h"

class mpPrbl;
class markt;
class CropSoil;
class CropWater;
class CropMorva;
struct CropGrowthModels;
class IrrigationMethod;

// What the agent reads of the shared world at construction: the MILP
// template of type 2 and its market, the market itself, and the sizes of the
// crop models (the crop models are handed over as sizes so that the agent
// can be built and tested alone).
// Columns of a crop-water activity in the template: LP column, yield row and
// the crop's irrigation type.
struct CropWaterColumn {
    int lpColumn = -1;
    int yieldRow = -1;
    int irrigationType = 0;
};

struct OtherFarmsWorld {
    mpPrbl* milpTemplate = nullptr;
    const markt* market = nullptr;
    // Crop activities of the soil model (CROPG_MDL 1) or NRU entries of the
    // external crop model (CROPG_MDL 3): the rows of the yield tables.
    int yieldTableRows = 0;
    // Crop-water model (CROPG_MDL 2): activities, water-stress months and
    // irrigation priority groups.
    int cropWaterActivities = 0;
    int waterStressMonths = 0;
    int irrigationPriorityGroups = 0;
    // One per crop-water activity, in the model's order.
    std::vector<CropWaterColumn> cropWaterColumns;
    // Start values of the crop yields of the crop-water activities.
    std::vector<double> cropWaterStartYields;
    // The crop models of the run (none when the run has no such model): the
    // yield expectations, the plan's yield coefficients, the crop-mix
    // allocation, the fallow activities and the yields after harvest ask
    // them; a missing model stops the run at its first use.
    const CropSoil* cropSoil = nullptr;
    const CropWater* cropWater = nullptr;
    const CropMorva* cropMorva = nullptr;

    // Takes the crop-water model of the run (CROPG_MDL 2): the model itself,
    // its counts, and the column, yield row, irrigation type and start yield
    // of each of its activities, in the model's order.
    void takeCropWaterModel(const CropWater& water);
};

class agentO : public agent, public PlotHolder, public RentalDealParty, public PlotGivenUpBuyer {
public:
    agentO(int AgentID, int catchment, int sector, int farmsteadID, int typeOfExpectations,
           const OtherFarmsWorld& world, const SettingsHandler& runSettings, const TimeHandler& calendar,
           SectorLinks* links = nullptr);
    ~agentO() override;
    agentO(const agentO&) = delete;
    agentO& operator=(const agentO&) = delete;

    // The sector's links once the sector exists.
    void setSectorLinks(SectorLinks* links) { sectorLinks = links; }

    int getFarmsteadID() const override { return fstID; }

    // ---- Accessors ----------------------------------------------------------
    int getNumberOfPlots() const { return numberOfPlots; }
    void setNumberOfPlots(int n) { numberOfPlots = n; }
    int getNumberOfPlotsAdjusted() const;
    int getTypeOfExpectations() const { return typeOfExpectations; }
    void setTypeOfExpectations(int t) { typeOfExpectations = t; }
    int getColorInMaps() const override { return colorInMaps; }
    // The agent list's and sector's name for the colour in maps.
    int getMapColor() const { return colorInMaps; }
    double getIrrigatedAreaInMonth() const { return irrigatedAreaInMonth; }
    int getFailedMilpStage() const { return failedMilpStage; }
    double getObjValueProduction() const { return objValueProduction; }
    void setObjValueProduction(double x) { objValueProduction = x; }
    double getPaymentsReceived() const { return paymentsReceived; }
    void setPaymentsReceived(double x) { paymentsReceived = x; }
    // True when the count of the parcel list differs from numberOfPlots.
    bool checkNumberOfPlots() const;
    int countPlotsOfSoilType(int type) const { return parcelList.countPlotsOfSoilType(type, 1); }
    int getNumberOfPlotsOfType(int type) const { return parzellen.at(static_cast<std::size_t>(type)); }
    void setNumberOfPlotsOfType(int type, int n) { parzellen.at(static_cast<std::size_t>(type)) = n; }
    double getExpectedPrice(int commodity) const { return erw_preise.at(static_cast<std::size_t>(commodity)); }
    int getNumberOfCommodities() const { return static_cast<int>(erw_preise.size()); }
    int getMilpLoadCounter() const { return milpLoadCounter; }
    bool hasCropMixes() const { return !cropPlan.empty(); }
    int getNumberOfCropMixes() const { return cropPlan.size(); }
    crpMixClass& getCropMix(int i) { return cropPlan.mix(i); }
    bool hasMonthlyWaterArrays() const { return !D_i.empty(); }
    bool hasYieldTables() const { return !expYlds.empty(); }
    // Expected and actual (crop, stover) yield of a crop in an NRU.
    double getExpectedYield(int crop, int nru, int stover) const { return yieldOf(expYlds, crop, nru, stover); }
    double getActualYield(int crop, int nru, int stover) const { return yieldOf(actYlds, crop, nru, stover); }
    void setExpectedYield(int crop, int nru, int stover, double x) { yieldOf(expYlds, crop, nru, stover) = x; }
    void setActualYield(int crop, int nru, int stover, double x) { yieldOf(actYlds, crop, nru, stover) = x; }
    MatrixDouble& getExpCropWaterYields() { return expCropWaterYields; }
    MatrixDouble& getActCropWaterYields() { return actCropWaterYields; }
    MatrixDouble& getExpCropWaterIrrDmds() { return expCropWaterIrrDmds; }
    const MatrixDouble& getIrrigationDemandByIPG() const { return irrigationDemandByIPG; }

    // ---- Plots ------------------------------------------------------------------
    void addPlot(tevraPlotCell* plot);
    void printPlots() const { parcelList.printAllPlots(); }
    p_liste& getParcelList() { return parcelList; }
    const p_liste& getParcelList() const { return parcelList; }
    // A plot handed over with its water rights; the monthly water of the
    // rights is added into monthlyWater (one entry per irrigation month).
    void receivePlotAsNewOwnerAndUser(tevraPlotCell* plot, const PlotWaterRights* rights,
                                      std::vector<double>* monthlyWater) override;
    // The user association's side of rental deals: a plot back from its
    // tenant is taken as user; payments go to the payments received.
    void takeBackRentedPlot(tevraPlotCell* plot, const PlotWaterRights* rights, bool rentedOutByThisAgent,
                            const RentalAgentLookup& /*agents*/) override {
        if (rentedOutByThisAgent) parcelList.decrementRentedOutPlots();
        receivePlotAsNewUser(plot, rights);
    }
    void receiveRentalPayment(int /*kind*/, double amount) override { paymentsReceived += amount; }
    void receivePlotAsNewUser(tevraPlotCell* plot, const PlotWaterRights* rights, double unused = 0.0);
    void initializeNRUs();
    void buildSoilTypeIndex() { parcelList.buildSoilTypeIndex(); }
    void printPlotsBySoilType() const;

    // ---- Water rights -------------------------------------------------------------
    double getNetInflow(int month) const { return N_i.at(static_cast<std::size_t>(month)); }
    double getWaterPurchased(int month) const { return WPa_i.at(static_cast<std::size_t>(month)); }
    void setWaterPurchased(int month, double x) { WPa_i.at(static_cast<std::size_t>(month)) = x; }
    void addWaterRight(int inflowID, double share);
    void copyWaterRightsPerPlot(PlotWaterRights& record) const;
    void removeWaterRightsOfPlot(const PlotWaterRights& record);
    const MatrixDouble& getWaterRights() const { return waterRights; }
    void printWaterRights() const;
    // Net inflow of the water rights in the month; with addToSector the
    // sector's delivered rights of the month grow by it.
    double receiveNetInflows(int month, int addToSector);
    void makeWaterSupplyExpectation();
    void makeWaterSupplyExpectationInMonth(int month);
    void makeWaterDemandExpectation();
    void makeWaterDemandExpectationInMonth(int month);
    double getExpectedNetInflow(int month) const { return erw_N_i.at(static_cast<std::size_t>(month)); }
    double getExpectedSupply(int month) const { return erw_Ext_i.at(static_cast<std::size_t>(month)); }
    void setSupply(int month, double x) { Ext_i.at(static_cast<std::size_t>(month)) = x; }
    void writeAgentIdColumns(std::FILE* file) const;
    // The agent's line of the agents' water file (wAg); stops the run when
    // the file is not open.
    void writeAgtWaterData(int month, std::FILE* wAg) const;

    // ---- Crop water by month (agentOWater.cpp) ----------------------------------------
    // The crop-water data of the production plan (crop-water model).
    void createDataForCropWaterModule();
    double computeIrrigationDemandInMonth(int month);
    double computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(int month, double x);
    const MatrixDouble& getCropWaterData() const { return cropWaterData; }
    const MatrixDouble& getMonthlyWaterRatios() const { return monthlyWaterRatios; }
    const MatrixDouble& getIrrigationAppliedByActivity() const { return irrigationAppliedByActivity; }
    const MatrixDouble& getSupplyShareByIPG() const { return supplyShareByIPG; }
    double getIrrigationDemand(int month) const { return D_i.at(static_cast<std::size_t>(month)); }
    double getSatisfiedDemand(int month) const { return D_sat.at(static_cast<std::size_t>(month)); }
    void setSatisfiedDemand(int month, double x) { D_sat.at(static_cast<std::size_t>(month)) = x; }
    double getSupplyReceived(int month) const { return Ext_i.at(static_cast<std::size_t>(month)); }
    double getTotalSupply(int month) const { return S_i.at(static_cast<std::size_t>(month)); }
    void setNetInflow(int month, double x) { N_i.at(static_cast<std::size_t>(month)) = x; }

    // ---- Yields after harvest and crop-water outputs (agentOHarvest.cpp) -----------------
    void makePlantYields();
    void makePlantYieldsTspc(std::FILE* before, std::FILE* after);
    void makePlantYieldsCropWat(std::FILE* before, std::FILE* after);
    void applyCropWaterYields();
    void makePlantYieldsExternal(std::FILE* before, std::FILE* after);
    // The planned outputs of the crop-water rows leave their price columns
    // before harvest (the outputs other activities sell there stay); a
    // column left short of a row's planned output holds 0 and is logged.
    void setOutputOfAllCropsToZero();
    // The yield per hectare that the production problem gave the crop-water
    // row's activity in its yield row, as the problem's matrix held it.
    double plannedYieldOfCropWaterRow(int row) const;
    double allocateMonthlyWaterToPriorityGroups(int month);
    double computeIrrigationEfficiencyInMonth(const IrrigationMethod& methods);
    // The same with the irrigation methods of the agent's own sector.
    double computeIrrigationEfficiencyInMonth();
    double getIrrigationEfficiencyInMonth() const { return irrigationEfficiencyInMonth; }
    double getIrrigationAppliedInMonth() const { return irrigationAppliedInMonth; }
    void writeCropWaterYields() const;
    void writeAllCropWaterDataToFile() const;
    void writeWaterUseAndReturns() const;
    void printIrrigationData() const;
    void printCropWaterTables() const;
    void writeSupplyShareRows(std::FILE* file) const;
    void printAgentParcels(std::ostream& out) const;
    void writePlotsToStream(std::ostream& out) const { parcelList.writePlotsToStream(out); }

    // ---- Expectations -------------------------------------------------------------------
    void makeYieldExpectationsTspc();
    void copyExpectedYieldsTspc();
    void makeYieldExpectationsExternal();
    void copyExpectedYieldsExternal();
    void makeYieldExpectationsCropWat();
    void setCropWaterStartYields();
    // Not called by the system: the agent forms no price expectations.
    void makePriceExpectation() {}

    // ---- Production plan --------------------------------------------------------------
    void updateStartPeriodRHS();
    void resetNegativeRHS();
    double producPlan();
    int copyLpDataInProductionMode(int hasIntegers);
    void copyLPdataPrdMode();
    void copyExpectedWaterDemandsIntoMILP();
    void loadProblemIntoTemplate();
    void releaseSolverModel();
    void writeSolutionToFile(const std::string& path) const;
    void updateEndOfPeriodRHS() {}
    // Not called by the system: the agent keeps the template's objective row.
    void updateAgentZRow() {}
    int getNumberOfRows() const { return static_cast<int>(varsRHS.size()); }
    int getNumberOfColumns() const { return static_cast<int>(umf.size()); }
    double getTargetValue() const { return targetValue; }
    double getSolutionForActivity(int column) const { return umf.at(static_cast<std::size_t>(column)); }
    void setActivityLevel(int column, double x) { umf.at(static_cast<std::size_t>(column)) = x; }
    // A row outside the agent's right-hand sides (the template's
    // agent-specific rows) stops the run naming the row and the template's
    // file.
    double getRHS(int row) const { return varsRHS[rhsIndex(row)]; }
    void setRHS(int row, double x) { varsRHS[rhsIndex(row)] = x; }
    double getLHS(int row) const { return varsLHS.at(static_cast<std::size_t>(row)); }
    double getShadowPrice(int row) const { return shadowPrices.at(static_cast<std::size_t>(row)); }
    double computeLinearObjectiveValue() const;
    // Expected inflow and supply of the month (the water rows' right-hand
    // sides); set by the water expectations.
    void setExpectedWater(int month, double netInflow, double supply);

    // ---- What the landscape asks of a plot holder --------------------------------------
    void takeOwnedPlot(tevraPlotCell* plot) override { addPlot(plot); }
    void registerParcelGroup(parcelGroup* group) override { parcelList.registerParcelGroup(group); }
    void unregisterParcelGroup(parcelGroup* group) override { parcelList.unregisterParcelGroup(group); }
    // The agent keeps no asset inventory.
    assetInventoryEntry copyAssetEntryOf(int /*i*/) const override { return {}; }
    void releaseAssetEntry(int /*i*/) override {}

    // ---- Crop mixes from the production plan (agentOCropMix.cpp) -------------------------
    void allocateCropMix();
    int getNumberOfCropActivities() const;
    int getCropMixIndexOfSoil(int key) const;
    void writeCropMixesToFile(const std::string& path) const;
    int getLpColumnOfZeroLaborActivity(int key) const;
    int getActivityIdOfZeroLaborActivity(int key) const;
    int getPriorityOfZeroLaborActivity(int key) const;
    double getActivityArea(int column) const;
    void checkActivityIndex(int column, const char* caller) const;
    // Adds the solution from column start on to the vector's elements; true
    // when any of the values added is positive.
    bool writeSolutionIntoMatrix(MatrixDouble& vector, int start) const;
    // Hands every activity's area to adder(column, index, area).
    void addActivityAreasToObject(const std::function<void(int, int, double)>& adder, int index) const;
    void modifyProductionSolution(int count, const int* columns, const double* values);
    int getNumberOfActivities() const;
    int getNumberOfTemplateRows() const;
    double getRhsValue(int row) const;
    void setRhsValue(int row, double x);
    int getFirstWaterSource() const;
    void printProductionSolution() const;
    // The solution by crop-water activity, framed by lines of dashes.
    void writeProductionSolution(std::FILE* file) const;
    void printProductionSolutionByActivity(std::FILE* file) const { writeProductionSolution(file); }
    void printCropMixPriorities(int mixIndex) const;
    void printWaterRightsBySoil() const;
    void printCropMixDetails(int mixIndex) const;
    // One entry of a crop mix with the production solution and the plots
    // per soil type.
    void printCropMixOfActivity(int mixIndex, int entry) const;
    void printPlotList() const { parcelList.printAllPlots(); }
    // Values by content between crop mixes, plots and yields (content 46
    // EtrToEtpot, 47 IrrigHightMm, 100 Yields).
    void clearCropMixTemps();
    double getCropMixTempValue(int content, int activity, int priority, int month) const;
    void assignToCropMixClassTemp_ByContentType(int content, int month);
    void transferCropMixToParcels(int content, int month);
    // Values of the plots into the crop mixes: of a month, or of the period.
    void transferCropMixToParcelsB(int content, int month);
    void transferCropMixToParcelsC(int content, int month);
    void retrieveDataFromCropMixes(int content);
    void interpretDataRetrieved(int content, const std::vector<double>& values);
    void processReceivedDataInCropMixes(int content);

    // ---- Crops on the plots (agentOParcels.cpp) ---------------------------------------
    void clearCropMixesAndParcels();
    void assignCropsToParcels();
    void checkRoundingLossOfSoil(int key, int mixIndex, double total);
    void putRoundingLossToFallow(int key, int mixIndex, double loss);
    void putEmptyParcelsToFallow();
    void putEmptyParcelsOfSoilToFallow(int key, int mixIndex, int activityId);
    void checkCropFlagsOfCropMixes(bool flag) const;
    void checkAllParcelsHaveCrop() const;
    void writeParcelContentToSectorMap(int content);
    double getAverageParcelContent(int content) const;

private:
    void receivePlot(tevraPlotCell* plot, const PlotWaterRights* rights, std::vector<double>* monthlyWater,
                     bool asOwner);
    SectorLinks& links() const;
    const CropSoil& cropSoilModel() const;
    const CropWater& cropWaterModel() const;
    const CropMorva& externalCropModel() const;
    // The three, each fetched when a look-up needs it.
    CropGrowthModels cropGrowthModels() const;
    // The crop activity, crop-mix key and priority of a plan column; false
    // when the crop model does not know the column.
    bool findCropActivityOfColumn(int column, int& activity, int& key, int& priority) const;
    std::string testFileName(const char* suffix) const;
    // A table of the sector; stops the run when the sector has none.
    const MatrixDouble& sectorTable(const MatrixDouble* table, const char* name) const;
    // The form of expectation: 1 during spin-up rounds, else typeOfExpectations.
    int formOfExpectation() const;
    void learnYieldTables(int lambdaIndex, const char* model);
    // Sets value to 0 when it is negative or above the LP bound, with the
    // message built from format (AgentID, month, value, bound).
    void clampToLpRange(double& value, MonthlyWater what, int month, const char* format) const;
    // The agent as the warning of a water value set to 0 names it.
    WaterHolder waterHolder() const;
    mpPrbl& milpTemplate() const;
    std::size_t rhsIndex(int row) const;
    static double& yieldOf(std::vector<std::vector<double>>& table, int crop, int nru, int stover);
    static double yieldOf(const std::vector<std::vector<double>>& table, int crop, int nru, int stover);

    int typeOfExpectations;
    int fstID;
    int colorInMaps = 1;
    int numberOfPlots = 0;
    std::vector<int> parzellen;
    p_liste parcelList;
    MatrixDouble waterRights;
    int milpLoadCounter = 0;
    double irrigatedAreaInMonth = 0.0;
    MatrixDouble cropWaterData;
    MatrixDouble monthlyWaterRatios;
    MatrixDouble irrigationDemandByIPG;
    MatrixDouble supplyShareByIPG;
    MatrixDouble irrigationAppliedByActivity;
    double irrigationEfficiencyInMonth = 0.0;
    double irrigationAppliedInMonth = 0.0;
    CropPlan cropPlan{runSettings};
    // One entry per irrigation month; empty unless CROPG_MDL 2 with irrigation.
    std::vector<double> D_i, D_sat, erw_N_i, N_i, erw_Ext_i, Ext_i, WPa_i, S_i, L_i;
    MatrixDouble expCropWaterYields, actCropWaterYields;
    MatrixDouble expCropWaterIrrDmds;
    // Per crop 2 x NUMBER_NRU values: (crop yield, stover yield) per NRU.
    std::vector<std::vector<double>> expYlds, actYlds;
    std::vector<double> erw_preise;
    std::vector<double> varsRHS, varsLHS, shadowPrices;
    int failedMilpStage = 0;
    double objValueProduction = 0.0;
    MatrixDouble forcedSolution;
    std::vector<double> umf, zrow;
    double targetValue = 0.0;
    int marketIndex = 0;
    double paymentsReceived = 0.0;

    std::vector<CropWaterColumn> cropWaterColumns;
    std::vector<double> cropWaterStartYields;
    const CropSoil* cropSoil;
    const CropWater* cropWater;
    const CropMorva* cropMorva;
    mpPrbl* templateOfType2;
    int irrigationMonths = 0;
    const TimeHandler& calendar;
    SectorLinks* sectorLinks;
};
