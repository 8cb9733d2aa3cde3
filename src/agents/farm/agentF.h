// The farm household agent: identity and place in population, innovation
// network and market, its parcel list, its asset inventory with the registry
// of permanent crops, its accounts and its link to the MILP template of its
// type and market (FarmMilpLink.*, with the vectors it exchanges with the
// template). The class is one, its operations are
// spread over files by theme: identity and plots (agentF.cpp), the asset
// inventory (AssetInventory.cpp), investment objects and permanent crops
// (InvestmentObjects.cpp), asset accounting and costs (AssetAccounting.cpp)
// and infrastructure projects (InfrastructureProjects.cpp); the decision
// model, water, crops, land market and herd add their own files and members.
#pragma once
#include <cstdio>
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "agents/farm/FarmServices.h"
#include "agents/farm/accounts/FarmAccounts.h"
#include "agents/farm/decision/FarmMilpLink.h"
#include "agents/farm/rental/FarmRentalPosition.h"
#include "agents/farm/water/FarmWaterAccount.h"
#include "agents/shared/AssetRegistry.h"
#include "agents/shared/CropPlan.h"
#include "households/hh_list.h"
#include "households/livestck.h"
#include "households/ls_list.h"
#include "kernel/RentalDealParty.h"
#include "kernel/agent.h"
#include "kernel/assetInventoryEntry.h"
#include "landscape/PlotHolder.h"
#include "landscape/crpMixClass.h"
#include "landscape/p_liste.h"
#include "markets/WaterRightRecords.h"
#include "population/investmentObject.h"
#include "utilities/MatrixDouble.h"

class tevraPlotCell;
class segment;
class mpPrbl;
class cultivo;
class CropSoil;
class CropWater;
class CropMorva;
struct CropGrowthModels;
class SectorLinks;
class w_rechte;
class s_liste;
class AgentUserAssociation;
class IrrigationMethodSector;

// What a farm household reports about one object it owns: its farmstead
// number (-1 when no owner was found), the row activity of the object's MILP
// row, shadow price times row activity, and the value added.
struct ObjectShadowValue {
    int fstID = -1;
    double rowActivity = 0.0;
    double shadowValue = 0.0;
    double valueAdded = 0.0;
};

// The values of its segment a household reads through the pointers it keeps:
// long-term and short-term credit rate, deposit rate, self-financed share,
// income transfer, sunk-cost share, migration pull and opportunity wage.
struct SegmentParameterPointers {
    const double* rateLC = nullptr;
    const double* rateSC = nullptr;
    const double* rateSD = nullptr;
    const std::string* rateSDPlace = nullptr;  // where the segment file gave it
    const double* shareEC = nullptr;
    const double* incomeTransfer = nullptr;
    const double* sunkCosts = nullptr;
    const double* migrationPull = nullptr;
    const double* OppWage = nullptr;

    // The addresses of the given segment's values.
    static SegmentParameterPointers of(const segment& values);
};

// The farm household's texts and rules of its asset registry
// (AssetInventory.cpp).
extern const AssetRegistryStyle farmHouseholdAssetStyle;

class agentF : public agent, public PlotHolder, public RentalDealParty, public RentalTenant {
public:
    using Catalogue = std::vector<investmentObject>;

    // TypeOfExpectations is -1 until the cluster sets it; the farmstead
    // position is (X-coordinate, Y-coordinate), column and row of its cell.
    agentF(int AgentID, int catchment, int sector, int PopulationID, int ClusterID, int NetworkID, int FarmsteadID,
           int SegmentID, int TypeOfExpectations, std::pair<int, int> farmsteadPosition, const FarmServices& services,
           const SettingsHandler& runSettings);
    ~agentF() override;

    int getFarmsteadID() const override { return FarmsteadID; }

    // ---- Asset inventory (kept by the asset registry `assets`) -------------
    int getNumberOfAssets() const override { return assets.size(); }
    int getNumberOfInventarizedAssets() const override { return assets.inventarized(); }
    // The entry k (an assetInventoryEntry).
    void* getAsset(int k) const override { return const_cast<assetInventoryEntry*>(&assets.at(k)); }
    void setAssetStatus(int k, const std::string& status) override { assets.setStatus(k, status); }
    int getAssetObjectID(int k) const override { return assets.at(k).objectID; }
    double getAssetPricePaid(int k) const override { return assets.at(k).PP; }
    void setAssetPricePaid(int k, double x) override { assets.at(k).PP = x; }
    double getAssetUnits(int k) const override { return assets.at(k).n; }
    int getAssetAge(int k) const override { return assets.at(k).Age; }
    void setAssetAge(int k, int a) override { assets.at(k).Age = a; }
    double getAssetSelfFinanceShare(int k) const override { return assets.at(k).self; }
    void setAssetSelfFinanceShare(int k, double x) override { assets.at(k).self = x; }
    double getAssetInterestRate(int k) const override { return assets.at(k).i; }
    void setAssetInterestRate(int k, double x) override { assets.at(k).i = x; }
    // Keeps a copy of every field of entry k (read with getCopiedAssetEntry).
    void copyAssetEntry(int k) override { assets.copyEntry(k); }
    const assetInventoryEntry& getCopiedAssetEntry() const { return assets.copied(); }
    assetInventoryEntry copyAsset(int k) const { return assets.at(k); }
    using agent::deinventarizeAsset;
    using agent::printAssets;
    void deinventarizeAsset(int k, int detachFromPlot, int disinvest) { assets.remove(k, detachFromPlot, disinvest); }
    void printAssets(int k) const { assets.print(k); }
    void printAssetsWithFarmstead(std::FILE* file) const override { assets.printWithFarmstead(file); }
    void growAssetInventory() { assets.grow(); }
    int addAssetToInventory(const std::string& status, int objectID, int Age, int plotX, int plotY, double PP, double n,
                            double self, double i, double capacityPerUnit, int attach, int layer) {
        return assets.add(status, objectID, Age, plotX, plotY, PP, n, self, i, {capacityPerUnit, attach, layer});
    }
    // Replacements of removed entries waiting to be bought: (objectID, units).
    const std::deque<std::pair<int, double>>& getDeferredInvestments() const { return deferredInvestments; }

    // ---- Investment objects ----------------------------------------------
    void setPtrToInvestmentObjects(const Catalogue* catalogue);
    // The catalogue of the household's network, set when the household is
    // generated; a step before that ends the run naming the link.
    const Catalogue& objectCatalogue() const;
    const investmentObject* getInvestmentObject(int objectID) const;
    void setSegmentParameters(const SegmentParameterPointers& pointers) { segmentParameters = pointers; }
    int getInvestmentObjectIndex(int objectID) const;
    int getInvestmentObjectIndexOfLpColumn(int col) const;
    int getObjectIDOfLpColumn(int col) const;
    int findInvestmentObject(int objectID) const;
    int getLpRowOfObject(int objectID) const;
    double getSelfFinanceShareOfObject(int objectID) const;
    double getCreditInterestRateOfObject(int objectID) const;
    int getLifespanOfObject(int objectID) const;
    int getSoilTypeOfObject(int objectID) const;
    double getOpportunityWage() const;

    // ---- Permanent crops -------------------------------------------------
    int findRegistryRowOfObject(int objectID) const;
    int findRegistryRowOfLpColumn(int col) const;
    void rebuildPermanentCropRegistry();
    int findOrAddRegistryRow(int objectID, int lpColumn);
    void addPermanentCropToRegistry(double units, double rate, int objectID, int age, int row);
    void disinvestAssetUnits(int soilType, double area);
    double sumPermanentCropAgeValues(int maxAge) const;
    double getAssetUnitsOfClass(int soilType, int includeNew) const;
    const std::vector<std::vector<double>>& getPermanentCropRegistry() const { return dkult_reg; }
    void blockPlotsWithPermanentCrops(int soilType, const std::string& outputStr, double existingHa, double deltaHa);

    // ---- Identity and place ----------------------------------------------
    void setSegment(segment* s) { mySegment = s; }
    segment* getSegment() const { return mySegment; }
    // The network file of the household's segment, which gives its
    // investment objects (for messages); empty when not known.
    std::string networkFileName() const;
    int getSegmentID() const { return SegmentID; }
    void setSegmentID(int id) { SegmentID = id; }
    int getNetworkID() const { return NetworkID; }
    int getTypeOfExpectations() const { return TypeOfExpectations; }
    void setTypeOfExpectations(int t) { TypeOfExpectations = t; }
    int getClusterID() const { return ClusterID; }
    int getPopulationID() const { return PopulationID; }
    int getFstID() const { return FarmsteadID; }
    // The household as the warning of a water value set to 0 names it.
    WaterHolder waterHolder() const {
        return {"household", getAgentID(), FarmsteadID, getCatchmentID(), getSectorID()};
    }
    int getColorInMaps() const override { return ColorInMaps; }
    void setColorInMaps(int c) { ColorInMaps = c; }
    void setLogitRandom(double x) { logitRandom = x; }
    void setTimePreference(double x) { timePreference = x; }
    // The household's market and template; the template of that market must
    // have the dimensions of the household's vectors.
    void setMarketAccess(int m) { milp.setMarket(m); }
    int getMarketAccess() const { return milp.market(); }
    int getFarmsteadX() const { return farmsteadX; }
    void setFarmsteadX(int x) { farmsteadX = x; }
    int getFarmsteadY() const { return farmsteadY; }
    void setFarmsteadY(int y) { farmsteadY = y; }
    int getNumberOfFamilyMembers() const { return NumberOfFamilyMembers; }
    void setNumberOfFamilyMembers(int n) { NumberOfFamilyMembers = n; }

    // ---- Plots -----------------------------------------------------------
    virtual int getNumberOfPlots() const { return NumberOfPlots; }
    void setNumberOfPlots(int n) { NumberOfPlots = n; }
    void addToNumberOfPlots(int n) { NumberOfPlots += n; }
    int getNumberOfPlotsAdjusted() const;
    int getPlotsPerType(int t) const { return plotsPerType.at(static_cast<std::size_t>(t)); }
    void setPlotsPerType(int t, int count) { plotsPerType.at(static_cast<std::size_t>(t)) = count; }
    int getNumberOfPlotsOfType(int t) const { return parcelList.countPlotsOfSoilType(t, 1); }
    void setPlotsPerTypeAndUpdateNRUs(int t, int count, tevraPlotCell* cell);
    void updatePlotsByCropModel();
    void insertPlot(tevraPlotCell* cell);
    int checkPlotStructures() const;
    void updatePlotsPerType();
    void printPlotList() const { parcelList.printAllPlots(); }
    p_liste& getParcelList() { return parcelList; }
    // The parcel list's natural resource units, their slope data and, with
    // the soil-nutrient model, the start state of every plot.
    void assignPlotsPerType();
    // The parcel list's index of plots by soil type.
    void getFirstPlotCell() { parcelList.buildSoilTypeIndex(); }

    // ---- What the landscape asks of a holder of plots ---------------------
    void takeOwnedPlot(tevraPlotCell* plot) override { insertPlot(plot); }
    void registerParcelGroup(parcelGroup* group) override { parcelList.registerParcelGroup(group); }
    void unregisterParcelGroup(parcelGroup* group) override { parcelList.unregisterParcelGroup(group); }
    assetInventoryEntry copyAssetEntryOf(int i) const override { return assets.at(i); }
    void releaseAssetEntry(int i) override { deinventarizeAsset(i, 0, 0); }

    // ---- Parcel-group market (agentFParcelGroupBid.cpp) --------------------
    // The willingness to pay for a parcel group from two solves of the
    // stage's problem, without and with the group; -1 when a solve failed
    // (no bid). The baseline solve is made once per market round.
    double decideOnBidForParcelGroup(parcelGroup* group, int stage);
    bool isBaselineTargetValueKnown() const { return rental.isBaselineTargetValueKnown(); }
    void setBaselineTargetValueKnown(int known) { rental.setBaselineTargetValueKnown(known != 0); }
    bool holdsAsFarmHousehold() const override { return true; }
    void releaseRentedPlot(tevraPlotCell* plot) override;
    void givePermanentCropPlotAway(tevraPlotCell* plot) override;
    void exitWithFarmsteadSold() override;
    void recountPlots() override;

    // ---- Household ---------------------------------------------------------
    void addHouseholdMember(int age, int sex, int head, int career) { household.addMember(age, sex, head, career); }
    void addHouseholdMemberWithMark(int age, int sex, int head, int career, int mark) {
        household.addMemberWithMark(age, sex, head, career, mark);
    }
    void initializeHouseholdHead(int sex) { household.initHead(PopulationID, sex, milp.market()); }
    void printHousehold() const { household.printList(); }
    // With the full demography model: partners matched, the head chosen, the
    // labour matrices sized and the age groups counted.
    void initializeHousehold();
    const hh_list& getHousehold() const { return household; }
    // One row per household member.
    void writeHouseholdMembers(std::FILE* out) const;
    // Expected net inflow of an irrigation month (0 for a month the household
    // holds no value for).
    double getNetInflow(int month) const {
        const std::vector<double>& net = waterAccount.monthly(FarmWaterAccount::Array::Net);
        return month >= 0 && static_cast<std::size_t>(month) < net.size() ? net[static_cast<std::size_t>(month)] : 0.0;
    }

    // ---- Herd (agentFHerd.cpp) ---------------------------------------------
    void addLivestockUnit(int lsID, int age) { herd.addUnit(lsID, age); }
    void updateAgeOfHerd() { herd.updateAge(); }
    void printHerd() const { herd.printHerd(); }
    // Offspring join the herd, the herd ages, and each newborn animal becomes
    // an inventory entry.
    void addHerdOffspringToInventory();
    // The herd image: written, the herd emptied, and the herd read back.
    void writeLivestockImage() const { herd.writeImage(FarmsteadID); }
    void deleteLivestock() { herd.deleteAllUnits(); }
    void restoreLivestockList();
    ls_list& getHerd() { return herd; }
    const ls_list& getHerd() const { return herd; }

    // ---- Assets placed on plots (AssetPlacement.cpp) ----------------------
    // Spreads n units of an asset over the household's plots with free
    // capacity in `layer`, one inventory entry per plot.
    void placeAssetOnPlots(const std::string& status, int objectID, double PP, double n, double self, double i, int Age,
                           int layer, double capacityPerUnit, int canBeAttachedToRentedPlot);
    // Sets the expected net inflow of an irrigation month (the table grows
    // to hold it).
    void setNetInflow(int month, double value) { waterAccount.setNetInflow(month, value); }

    // ---- Symbolic objects ------------------------------------------------
    int getSymbolicObjectFlag(int i) const { return symObj.at(static_cast<std::size_t>(i)).first; }
    void makeEntryForSymbolicObject(int objectID);
    bool hasSymbolicObject(int objectID) const;
    void setSymbolicObjectsInLP();
    void printSymbolicObjectInventory() const;
    void printSymbolicObjects() const;

    // ---- Accounts and planning results -----------------------------------
    double getEquityCapital() const { return accounts.getEquityCapital(); }
    void setEquityCapital(double x) { accounts.setEquityCapital(x); }
    double getLiquidMeans() const { return accounts.getLiquidMeans(); }
    void setLiquidMeans(double x) { accounts.setLiquidMeans(x); }
    void addToLiquidMeans(double x) { accounts.addToLiquidMeans(x); }
    double getTotalAssets() const { return accounts.getTotalAssets(); }
    void setTotalAssets(double x) { accounts.setTotalAssets(x); }
    double getDebtCapital() const { return accounts.getDebtCapital(); }
    void setDebtCapital(double x) { accounts.setDebtCapital(x); }
    double getDistanceCosts() const { return accounts.getDistanceCosts(); }
    void setDistanceCosts(double x) { accounts.setDistanceCosts(x); }
    virtual double getValueAdded() const { return accounts.getValueAdded(); }
    virtual double getFactorPaymentBase() const { return accounts.getFactorPaymentBase(); }
    double getIrrigatedArea() const { return waterAccount.getIrrigatedArea(); }
    virtual int getExitDecision() const { return ExitDecision; }
    void setExitDecision(int x) { ExitDecision = x; }
    int getLastLpSolved() const { return milp.lastLpSolved(); }
    virtual double getObjValueProduction() const { return ObjValueProduction; }
    void setObjValueProduction(double x) { ObjValueProduction = x; }
    double getObjValueMarketing() const { return ObjValueMarketing; }
    void setObjValueMarketing(double x) { ObjValueMarketing = x; }
    double getObjValueConsumption() const { return ObjValueConsumption; }
    void setObjValueConsumption(double x) { ObjValueConsumption = x; }
    virtual double getObjValueInvestment() const { return ObjValueInvestment; }
    void setObjValueInvestment(double x) { ObjValueInvestment = x; }
    double getObjValueInvestmentLinearPart() const { return ObjValueInvestmentLinearPart; }
    void setObjValueInvestmentLinearPart(double x) { ObjValueInvestmentLinearPart = x; }
    double getAdditionalTransportCosts() const { return accounts.getAdditionalTransportCosts(); }
    void setAdditionalTransportCosts(double x) { accounts.setAdditionalTransportCosts(x); }
    double getPeriodRentPayments() const { return accounts.getPeriodRentPayments(); }
    void setPeriodRentPayments(double x) { accounts.setPeriodRentPayments(x); }
    double getDepreciation() const { return accounts.getDepreciation(); }
    double getLiqMeansUsedForInvestment() const { return accounts.getLiqMeansUsedForInvestment(); }
    double getGrossInvestments() const { return accounts.getGrossInvestments(); }
    double getAssetSales() const { return accounts.getAssetSales(); }
    // The start capital's bookings of the household generation (see
    // FarmAccounts).
    void bookAssetValue(double value) { accounts.bookAssetValue(value); }
    void splitStartCapital(double leverage) { accounts.splitStartCapital(leverage); }
    void writeOffSinceBought(double value, double debt) { accounts.writeOffSinceBought(value, debt); }
    void closeStartCapital() { accounts.closeStartCapital(); }
    // Once a generated household has its network's objects and its
    // segment's rates, each animal of its herd stands in the books for the
    // value and the credit its vintage left.
    void bookHerdAtSetUp();

    // ---- Asset accounting and costs --------------------------------------
    // Depreciation of the inventory, interest (added to `interest`) and the
    // principal of the year (returned); with full 1 the entries also age,
    // livestock becomes productive and entries at the end of their life
    // leave.
    double updateAssetInventory(double& interest, int full);
    // With the income test flag, the inventory as the statement finds it
    // joins the run's asset inventory test file: a row of what the books
    // hold beside the entries (the rents paid ahead, the animals that left
    // since the last statement) and a row per entry with what values it.
    void appendInventoryAtStatement() const;
    double computeFixCosts() const;
    double computeTransportCosts() const;
    int getNumberOfLandClasses() const;
    int getFirstLandRow() const;

    // ---- Infrastructure projects -----------------------------------------
    void implementInfrastructureProjects();
    // A share of a project implemented `age` years before the run (a size of
    // `quantity` units worth `value`), booked at set-up: one asset entry with
    // the household's financing terms of the object, and the value and
    // credit that remain of it after `age` years of depreciation and
    // repayment in the balance sheet.
    void bookPastProjectShare(int objectID, int age, double quantity, double value);

    // ---- MILP vectors ----------------------------------------------------
    int getNumberOfRows() const;
    int getNumberOfColumns() const;
    void setValueInMatrix(int row, int col, double value);
    double getRHS(int row) const { return milp.varsRHS().at(static_cast<std::size_t>(row)); }
    void setRHS(int row, double x) { milp.varsRHS().at(static_cast<std::size_t>(row)) = x; }
    // The household's link to its MILP template, with its vectors.
    FarmMilpLink& milpLink() { return milp; }
    const FarmMilpLink& milpLink() const { return milp; }
    const std::vector<double>& getExpectedPrices() const { return erw_preise; }

    // ---- Yield tables ------------------------------------------------------
    void deleteYieldTables();
    const std::vector<std::vector<std::pair<double, double>>>& getExpectedYields() const { return expYlds; }
    std::size_t getNumberOfIrrigationMonthsHeld() const {
        return waterAccount.monthly(FarmWaterAccount::Array::Net).size();
    }

    // ---- Household printout ----------------------------------------------
    void printAgent() const;
    virtual ObjectShadowValue getShadowValueOfObject(int objectCode) const;

    // Screen listings.
    // The water rights and the assets on screen.
    void printWaterRights() const;
    // Plots per soil type and the crop mixes (agentFPrintouts.cpp).
    void printPlotsBySoilType() const;
    void printCropMixOfSoilType(int i) const;
    // The crop activities and their irrigation priority groups per crop mix.
    void printWaterRightsOfPlots() const;
    void printActivitiesAndPriorityGroups(int i) const;
    void printAgentParcels(std::ostream& out) const;
    void printPlotsReverse(std::ostream& out) const;
    void printPlotListOfParcels() const;
    void printAllocationState(int i, int j) const;
    void printListingsForIrrigationTrace() const override;
    // The inflow id of the first water right; -1 without water rights.
    int getFirstWaterSource() const;
    // Satisfied demand and priority-group tables of the months (agentFWaterOutputs.cpp).
    void printIrrigationData() const;

    // Crop mixes and parcels on the maps (not built yet).
    void addIrrigationOfParcelsToSectors(int /*content*/) {}
    void setCropMixFlags(unsigned char /*flag*/) {}

    // ==== Crop mixes, their allocation to the plots and their values =======
    // (agentFCropMix.cpp, agentFAllocation.cpp, agentFCropMixValues.cpp)
    int getNumberOfCropMixes() const { return cropPlan.size(); }
    crpMixClass& getCropMix(int i) { return cropPlan.mix(i); }
    int getNumberOfModelCropActivities() const;
    void clearCropMixesAndParcels();
    void makeCropMixFromProductionSolution();
    int getIndexOfCropMixBySoilType(int key) const;
    // The crop-model side of the crop mixes: the zero-labour (fallow)
    // activity of a crop-mix key, and the crop activity, key and priority of
    // an LP column of the plan (false: the column is no crop activity).
    virtual int getLpColumnOfZeroLaborActivity(int key) const;
    virtual int getActivityIdOfZeroLaborActivity(int key) const;
    virtual int getPriorityOfZeroLaborActivity(int key) const;
    virtual bool findCropActivityOfColumn(int column, int& activity, int& key, int& priority) const;
    void putRoundingLossToFallow(int key, int mixIndex, double loss);
    void reportRoundingLoss(int key, int mixIndex, double areaBefore);
    void writeCropMixesToFile(const std::string& path) const;
    void writeCropMixParcelsToFile(const std::string& path) const;
    double getObjectiveOfLastSolve() const { return rental.getBaselineTargetValue(); }
    void setObjectiveOfLastSolve(double value) { rental.setBaselineTargetValue(value); }

    void assignCropActivitiesToParcels();
    void putEmptyParcelsToFallow();
    void putEmptyParcelsOfTypeToFallow(int key, int mixIndex, int activityId);
    void checkHasCropInCropMixes(bool expected) const;
    void checkEveryParcelHasCrop() const;
    void writeParcelContentToSectors(int content);
    double getParcelValue(int content) const { return parcelList.getAverageContent(content); }
    // The gross margin and the production solution by crop-water activity;
    // on screen also the price vector.
    void printProductionSolution() const;
    void printProductionSolutionByActivity(std::FILE* file) const;
    void writeProductionSolutionRows(std::FILE* file, const char* firstHeaderWord) const;

    void clearCropMixTemps();
    double getActivityValueByContent(int content, int activity, int priority, int month) const;
    void assignToCropMixClassTemp_ByContentType(int content, int month);
    void transferCropMixToParcels(int content, int month);
    void readMonthlyContentIntoCropMixes(int content, int month);
    void readContentIntoCropMixes(int content);
    // Values of the plots into the crop mixes: monthly (hydrology model 2)
    // or per period (hydrology model 3).
    void transferCropMixToParcelsB(int content, int month) { readMonthlyContentIntoCropMixes(content, month); }
    void transferCropMixToParcelsC(int content) { readContentIntoCropMixes(content); }
    void processReceivedDataInCropMixes(int content);
    // (crop yield, stover yield) of the actual-yield table.
    std::pair<double, double> getActualYield(int crop, int nru) const {
        return actYlds.at(static_cast<std::size_t>(crop)).at(static_cast<std::size_t>(nru));
    }
    // Yields after harvest (agentFYields.cpp): actual yields set to -1 and
    // filled for crops not grown from similar crops (both only with a crop
    // growth handler that has similarity levels), and the solution and
    // income copied for the land-use aggregation.
    void resetActualYields();
    // The season's crop-model results at the start of the harvest step: the
    // actual yields of the last harvest are forgotten (resetActualYields).
    virtual void harvestCropModels();
    void estimateYieldsOfMissingCrops();
    bool writeSolutionIntoMatrix(std::vector<double>& v, int offset) const;
    bool writeIncomeIntoMatrix(std::vector<double>& v) const;
    void setActualYield(int crop, int nru, std::pair<double, double> y) {
        actYlds.at(static_cast<std::size_t>(crop)).at(static_cast<std::size_t>(nru)) = y;
    }
    void setExpectedYield(int crop, int nru, std::pair<double, double> y) {
        expYlds.at(static_cast<std::size_t>(crop)).at(static_cast<std::size_t>(nru)) = y;
    }

    // The crop entry and NRU of an LP column under the external crop model;
    // false when the model does not know the column.
    virtual bool findNruOfLpColumn(int column, int& crop, int& nru) const;

private:
    // Creates the crop mixes when crops are allocated or land use is coupled.
    void initCropMixes();
    std::string cropMixTestFile(const char* suffix) const;
    // The crop models of the handler; a missing one stops the run.
    CropSoil& cropSoilModel() const;
    CropWater& cropWaterModel() const;
    CropMorva& externalCropModel() const;
    // After an update of the NRUs: their plots without a soil-process state
    // start from their soil type's record (soil-nutrient model only).
    void startSoilStateOfPlotsNewInNRUs();
    // The three, each fetched when a look-up needs it.
    CropGrowthModels cropGrowthModels() const;
    // The crop mixes of the household's plan (shared with the other-farms
    // agent's kind).
    CropPlan cropPlan{runSettings};
    // ==== end of crop mixes =================================================

public:
    // ==== Harvested yields, production after harvest and the crop-water
    // values of a month (agentFYields.cpp, agentFHarvestProduction.cpp,
    // agentFCropMixValues.cpp) =================================================
    // The harvest step of the crop model in use (CROPG_MDL 1, 2 or 3); the
    // two files receive the yield table before and after the estimate of
    // crops not grown (test flag 7), or are null.
    virtual void makePlantYields();
    void computeSoilNutrientYieldsPerNRU(std::FILE* before, std::FILE* after);
    void computeCropMorvaYields(std::FILE* before, std::FILE* after);
    void makeCropWaterYields(std::FILE* before, std::FILE* after);
    void computeCropWaterProduction();
    // The planned outputs of the crop-water rows leave their price columns
    // before harvest (the outputs other activities sell there stay); a
    // column left short of a row's planned output holds 0 and is logged.
    void setOutputOfAllCropsToZero();
    // The yield per hectare that the production problem gave the crop-water
    // row's activity in its yield row, as the problem's matrix held it.
    double plannedYieldOfCropWaterRow(int row) const;
    void interpretCropMixTemps(int content);
    void interpretDataRetrieved(int content, const std::vector<double>& values);
    // Crop-water data of the period: one row per crop-water activity of the
    // plan (19 columns), and the monthly tables beside it.
    // The non-const forms of the crop-water data and the priority groups'
    // supplied shares serve unit tests' start states.
    const MatrixDouble& getCropWaterData() const { return waterAccount.getCropWaterData(); }
    MatrixDouble& getCropWaterData() { return waterAccount.cropWaterDataForTest(); }
    const MatrixDouble& getMonthlyKr() const { return waterAccount.getMonthlyKr(); }
    const MatrixDouble& getWaterSuppliedPerActivity() const { return waterAccount.getWaterSuppliedPerActivity(); }
    const MatrixDouble& getIpgSupplyShare() const { return waterAccount.getIpgSupplyShare(); }
    MatrixDouble& getIpgSupplyShare() { return waterAccount.ipgSupplyShareForTest(); }
    void setCropWaterTotal(double x) { waterAccount.setCropWaterTotal(x); }
    const std::vector<double>& getActualCropWaterYields() const { return actCropWaterYields; }
    void setActualCropWaterYields(std::vector<double> yields) { actCropWaterYields = std::move(yields); }
    // Yield-table files of test flag 7 and the crop-water outputs (written
    // with the result tables and the water outputs).

private:
    // The actual yield table of the crop model in use, sized when it is not.
    void ensureActualYieldTables();
    std::vector<double> actCropWaterYields;
    // ==== end of harvested yields ===========================================

public:
    // ==== Decision model: stages, template queries, attributes, marketing
    // and consumption data, activity queries ================================
    // (agentFPlanning.cpp, agentFTemplateQueries.cpp, agentFAttributes.cpp,
    // agentFMarketing.cpp, agentFActivities.cpp, agentFCopyModes.cpp)

    // Planning stages: each writes the household into its template, loads,
    // solves, reads back and releases; makesPlan 0 re-solves for an
    // auxiliary value.
    double investPlan(int makesPlan);
    double producPlan(int makesPlan);
    double marketPlan(int makesPlan);
    double consumPlan(int makesPlan);
    virtual double investPlanAndKeepObjective(int makesPlan);
    virtual double producPlanAndKeepObjective(int makesPlan);
    virtual double marketPlanAndKeepObjective(int makesPlan);
    virtual double consumPlanAndKeepObjective(int makesPlan);
    virtual double computeLinearObjectiveValue() const;
    virtual bool checkVoluntaryExitDecision();
    int setSolutionValues(int n, const int* columns, const double* values);
    double getTotalGrossMargin() const { return TotalGrossMargin; }
    double getShadowPrice(int row) const { return milp.shadowPrice().at(static_cast<std::size_t>(row)); }

    // Copy modes of the investment and production problems, loading and
    // release of the template.
    int copyLPdataInvMode(int integerSets);
    int copyLPdataPrdMode(int integerSets);
    void loadProblemIntoTemplate(const char* stageWord);
    void releaseTemplateModel();

    // Queries of the MILP template of the household's market.
    int getNumberOfNonZeroColumns() const;
    int getTotalNumberOfRows() const;
    int getColRemainingCash() const;
    int getRowLiquidityCapacity() const;
    int getRowLaborCapacity() const;
    int getFirstWaterRow() const;
    int getRowCash() const;
    int getCapCshInternal() const;
    int getRowPerennialLabor() const;
    int getRowPerennialMachinery() const;
    int getRowInvestmentSoilConstraint(int soilType) const;
    int getCshSpans() const;
    int getLabSpans() const;
    int getFixLabor() const;
    int getNtrDmdR() const;
    int getRowCashFlowFixCost() const;
    int getRowCashFlowMinCons() const;
    int getRowCashFlowCoefficients() const;
    std::pair<int, int> getCashOnf() const;
    std::pair<int, int> getCashOff() const;
    std::pair<int, int> getTLabOnf() const;
    std::pair<int, int> getTLabOff() const;
    std::pair<int, int> getPLabOnf() const;
    std::pair<int, int> getPLabOff() const;
    int hasIntegerOrSosSets() const;
    bool findTspcActivityOfColumn(int column, int& activity, int& nru) const;
    int getTspcColLP(int a, int m) const;
    int getTspcColOp(int a, int m) const;
    int getTspcTypCr(int a, int m) const;
    int getTspcRoYLD(int a, int m) const;
    int getTspcRoYSM(int a, int m) const;
    int getStoverColumn(int activity) const;
    int getManureColumn() const;
    double getValueInOrigMatrix(int row, int col) const;
    void setObjCoefficient(int col, double value);
    double getObjCoefficient(int col) const;
    void setRhsValue(int row, double value);
    double getRhsValue(int row) const;
    void setUpperBound(int col, double value);
    void setRhsOfEqualityConstraint(int row, double value);
    void fixLaborBinaries(double femaleAdultLabor, double maleAdultLabor);
    void fixColumnsInMarketingMode();
    void fixColumnsInConsumptionMode();
    void setActualYieldCoefficientsInMatrix();
    void applyFineTuneParameters();

    // Agent and landscape attributes in the MILP.
    double updateAgentAttributesInMatrix(int code, int i, int sub) const;
    double getLandscapeAttributeValue(int parameter, int aggregation, int nru) const;
    void copyAgentAttributesIntoMilp();
    void copyLandscapeAttributesIntoMilp();
    void copyAgentAttributesIntoZrow();
    void updateAttributeDependentObjectiveCoefficients();

    // Marketing and consumption data.
    int copyLPdataMarkMode(int integerSets, int makesPlan);
    int copyLPdataConsMode(int integerSets, int makesPlan);
    void copyConsCoeff(double hhEgy);
    void copyIncomeBalanceCoefficients();
    void copyCashFlowCoefficients(const std::vector<flowEntry>& list);
    void updateRHSMinConsAndFixCost();
    void updateRHSCashFlowRows();
    void clearRHSCashFlowRows();
    void copyCoefficientsTimePreferenceOfMarketSales(int count);
    void clearInvestmentColumns();

    // Activity queries and producer-organisation links.
    void checkActivityIndex(int col, const std::string& caller) const;
    double getActivityArea(int col) const;
    double getSolutionForActivity(int col) const;
    void setSolutionForActivity(int col, double value);
    virtual void addActivityAreasToObject(MatrixDouble& matrix, int column) const;
    int findProducerOrganizationForProduct(int objectID) const;
    // ---- Liquidity sales and EU CAP entitlements (agentFLiquiditySales.cpp)
    // Sells parcel groups for the amount; returns what they brought.
    double sellParcelsForLiquidity(double amount);
    // Registers the solution value of the EU CAP top-up column as a
    // reference amount of the household.
    void addCAPReferenceAmount();
    // Books the household's arable, grassland and set-aside entitlements.
    void allocateCAPEntitlements();
    int getProducerOrganizationMembership(int objectID);
    void copySolutionToProducerOrganization(MatrixDouble& matrix) const;
    double getIncomeOfHousehold() const { return accounts.getIncome(); }
    void setIncomeOfHousehold(double x) { accounts.setIncomeOfHousehold(x); }
    // ==== end of the decision model block =================================

    // ==== Decision model: the household's MILP vectors, objective row,
    // forced solution and the investment and production copy modes ===========
    // (agentFMilpVectors.cpp, agentFCopyInvestment.cpp,
    // agentFCopyProduction.cpp)

    // Shadow prices: the objective gain of one more unit of right-hand side,
    // row by row, by complete stage solves (stage 0 investment, 1
    // production, 2 consumption, 3 marketing).
    void restoreShadowPrices();
    virtual void computeShadowPrices(int stage, int firstRow, int count);
    void computeLandShadowPrices(int stage);
    void computeWaterShadowPrices(int stage);
    // The objective row and the forced-solution table of the period.
    virtual void updateAgentZRow();
    void copyOrigObjCoefficientsToZrow();
    // Expected yields and water demands into the working copy.
    void copyExpectedYieldsIntoMILP();
    void copyExpectedWaterDemandsIntoMILP();
    void copyExpectedExternalYieldsIntoMILP();
    void setExpectedPrice(int commodity, double price) { erw_preise.at(static_cast<std::size_t>(commodity)) = price; }
    void setExpectedYield(int activity, int nru, double yield, double stover) {
        expYlds.at(static_cast<std::size_t>(activity)).at(static_cast<std::size_t>(nru)) = {yield, stover};
    }
    // Right-hand sides at the start and at the end of a period.
    void inv_leistungen();
    virtual void updateStartPeriodRHS();
    virtual void updateEndOfPeriodRHS();
    void resetNegativeRHS();
    // The last income statement's net cash surplus less depreciation and
    // withdrawals: the savings available for perennials.
    void setEquityGain(double x) { equityGain = x; }
    double getOnFarmLabor() const { return accounts.getOnFarmLabor(); }
    // Expectations of the crop-water model: yield per crop-water activity
    // and irrigation demand per activity and stress month.
    void setExpectedCropWaterYields(std::vector<double> yields) { expCropWaterYields = std::move(yields); }
    void setExpectedCropWaterDemands(std::vector<std::vector<double>> demands) {
        expCropWaterIrrDmds = std::move(demands);
    }
    // Booking of the solved investment plan and of deferred replacements.
    virtual void implementInvestmentPlan();
    virtual void implementDeferredInvestments();
    double implementInvestmentInObject(int index, double size, std::vector<double>& areas, int& flag);
    void investInPermanentCrops(const std::vector<double>& areas);
    // With the household's MILPs saved: the permanent-crop registry and the
    // asset listing of the start of the period ("...StartPerennials.tst",
    // "...StartAssets.tst"), written at the start of the period and again
    // after permanent crops were bought.
    void writeStartPerennialsAndAssets() const;
    // Owned land rows and the voluntary-exit activity.
    void updateRHSOwnedPlots();
    void clearRHSOwnedPlots();
    void copyCoeffVoluntaryExit();
    // Renting owned land out, plot capacities, land by remaining rental
    // years and the capitalised value of own land and water
    // (agentFOwnedLandRows.cpp).
    void copyCoeffActRentOutOwnedPlots();
    void updateRHSPlotCapacityConstraints();
    void updateRHSRemDurationConstraints();
    double estimateValueOfOwnLandAndWater();
    // Disinvestment activities of the assets (agentFDisinvestment.cpp): the
    // map from LP column to inventory entry, the activities' coefficients
    // (cash-flow pairs appended to the list) and the booking of the sales
    // the plan chose (returns the net proceeds).
    void copyCoeffDisinvestmentMILP();
    void copyDisinvestmentCoefficients(std::vector<flowEntry>& cashFlowPairs);
    double implementDisinvestments();
    const std::map<int, int>& getDisinvestmentActivities() const { return disinvestmentActivities; }

    // ==== Plantations and herd in the copy modes ============================
    // (agentFPerennialCopy.cpp, agentFLivestockCopy.cpp)
    // Investment soil right-hand sides and the perennial crops the segment
    // offers (investment mode, with the permanent-crop model).
    void copyInvPCropsRHS();
    // Plantations of the permanent-crop table: remaining-life columns in the
    // investment problem, the current year's in the production problem.
    void copyPlantations(bool investmentMode);
    // Livestock: animals bought at purchase age (investment object `o`),
    // the herd's expected coefficients (investment mode), and its actual and
    // expected coefficients and right-hand sides (production mode).
    void copyPurchasedLivestock(const investmentObject& o, double equity, double equityInterest, double annual);
    void copyHerdInvMode();
    void copyHerdPrdMode();
    // ==== end of the copy-mode block =======================================

    // ==== Expectations of the period (agentFExpectations.cpp) =============
    // Prices of the household's market, water supply and demand of every
    // irrigation month and yields of the crop model in use; each table is
    // formed at its first call and learns from the actual values after.
    virtual void makePriceExpectation();
    virtual void makeWaterSupplyExpectation();
    void makeWaterSupplyExpectationInMonth(int month);
    virtual void makeWaterDemandExpectation();
    void makeWaterDemandExpectationInMonth(int month);
    // The demand expectation of the month from the sector's crop irrigation
    // demands per hectare (rows: crop-water activities, columns: months).
    void makeWaterDemandExpectationInMonth(int month, const MatrixDouble& sectorDemands);
    virtual void makeYieldExpectationsCropWat();
    void initYieldExpectationsCropWat();
    virtual void makeYieldExpectationsTSPC();
    void initYieldExpectationsTSPC();
    virtual void makeYieldExpectationsExternal();
    void initYieldExpectationsExternal();
    // Net inflow and return-flow supply the household received in an
    // irrigation month, and their expectations.
    void setReceivedWaterOfMonth(int month, double netInflow, double returnFlowSupply) {
        waterAccount.setReceivedWaterOfMonth(month, netInflow, returnFlowSupply);
    }
    double getExpectedNetInflow(int month) const {
        return waterAccount.monthly(FarmWaterAccount::Array::ExpectedNet).at(static_cast<std::size_t>(month));
    }
    double getExpectedReturnFlowSupply(int month) const {
        return waterAccount.monthly(FarmWaterAccount::Array::ExpectedExt).at(static_cast<std::size_t>(month));
    }
    double getWaterPurchasedInMonth(int month) const {
        return waterAccount.monthly(FarmWaterAccount::Array::Rented).at(static_cast<std::size_t>(month));
    }
    void setWaterPurchasedInMonth(int month, double x) { waterAccount.setWaterPurchasedInMonth(month, x); }
    const std::vector<double>& getExpectedCropWaterYields() const { return expCropWaterYields; }
    const std::vector<std::vector<double>>& getExpectedCropWaterDemands() const { return expCropWaterIrrDmds; }
    // The actual yield per hectare of a crop-water activity after harvest.
    void setActualCropWaterYield(int activity, double x) {
        actCropWaterYields.at(static_cast<std::size_t>(activity)) = x;
    }

private:
    // The form of expectation in use: 1 during spin-up rounds.
    int formOfExpectation() const;
    void learnYieldTable(int lambdaIndex, const char* model);
    bool externalYieldOfNru(int crop, int nru, bool exogenous, std::pair<double, double>& pair) const;
    bool pricesExpected = false;
    bool yieldsExpected = false;
    bool cropWaterYieldsExpected = false;
    std::vector<char> waterSupplyExpected;  // per irrigation month
    std::vector<char> waterDemandExpected;  // per stress month
    // ==== end of the expectations block =====================================

public:
    // ==== Year end: income statement, farm exit, result tables, herd and
    // household ageing ======================================================
    // (agentFIncome.cpp, agentFExit.cpp, agentFResults.cpp, agentFAgeing.cpp)

    // The period's accounts at actual prices, withdrawals, liquidity, equity
    // and debt, then the exit rules (liquidity sales, bankruptcy, relative
    // factor payment, voluntary exit).
    virtual void makeIncomeStatement();
    void computeTotalGrossMargin(int writeFlag, std::FILE* file);
    double computeWithdrawalsForConsumption();
    // Farm exit: one plot given up for liquidity, the relative factor payment
    // (1: the farm leaves), every plot handed back.
    double redeployAllAssets(const PlotWaterRights* rights);
    int computeRelativeFactorPayment(double valueOfOwnLandAndWater);
    double abandonAllAssets(const PlotWaterRights* rights);
    double getDistanceToFarmstead(int x, int y) const override;
    double getDistanceCostOfPlot(int x, int y) const;
    void addWaterRightLinkedToPlot(int row, int col, const w_rechte& rights);
    // Result rows and diagnostic tables.
    virtual void writeAgentPanelRow(std::FILE* p, std::FILE* u);
    virtual void writeRHSLHSShadowPrices(std::FILE* k) const;
    void printPlotsToFile(std::FILE* file) const;
    void writeExpectedPrices(std::FILE* file) const;
    void writeWaterData(std::FILE* file) const;
    void writeCropWaterData(std::FILE* file) const;
    void writeYieldsBySoil(std::FILE* file) const;
    // The agents' water file is the output writer's, handed in by the caller.
    void writeAgtWaterData(int month, std::FILE* wAg) const;
    void writeIdentityColumns(std::FILE* file) const;
    void writeTargetValueAndSolution(const std::string& name) const;
    // Livestock sold out of the herd and the inventory; the yearly ageing of
    // household and herd with the labour checks. Animals sold at the start
    // of the period leave before its year, those sold at its end after it.
    virtual void updateSalesOfLivestock();
    enum class SaleTime { StartOfPeriod, EndOfPeriod };
    void removeSoldLivestockFromInventory(const std::vector<livestockSale>& sales, SaleTime when);
    virtual void updateAgeOfHerdAndHH(std::FILE* events);
    int updateHousehold(std::FILE* events);
    double getCashflow() const { return accounts.getCashflow(); }
    double getIncome() const { return accounts.getIncome(); }
    double getPaymentToLand() const { return accounts.getPaymentToLand(); }
    double getRelativeFactorPayments() const { return accounts.getRelativeFactorPayments(); }
    void setRelativeFactorPayments(double x) { accounts.setRelativeFactorPayments(x); }
    double getOnFarmCapital() const { return accounts.getOnFarmCapital(); }
    double getInterestsPaid() const { return accounts.getInterestsPaid(); }
    double getDeposits() const { return accounts.getDeposits(); }
    double getPrincipalPaid() const { return accounts.getPrincipalPaid(); }
    double getWithdrawalsForConsumption() const { return accounts.getWithdrawalsForConsumption(); }
    double getRentalPayments() const { return accounts.getRentalPayments(); }
    double getInCashEarnings() const { return accounts.getInCashEarnings(); }
    double getInKindEarnings() const { return accounts.getInKindEarnings(); }
    double getApprAssets() const { return accounts.getApprAssets(); }
    double getSavingOfHH() const { return accounts.getSavingOfHH(); }
    double getEquityChange() const { return accounts.getEquityChange(); }
    int getPostponePermanentCropInvestment() const { return postponePermanentCropInvestment; }
    // The start-of-period stocks and period totals the statement reads
    // (set by the start-of-period right-hand sides and the bookings).
    void setStartOfPeriodStocks(double liquidity, double equity, double debt) {
        accounts.setStartOfPeriodStocks(liquidity, equity, debt);
    }
    void setLiqMeansUsedForInvestment(double x) { accounts.setLiqMeansUsedForInvestment(x); }
    void setPeriodLandPayments(double x) { accounts.setPeriodLandPayments(x); }
    double getPeriodLandPayments() const { return accounts.getPeriodLandPayments(); }
    void setOnFarmLabor(double x) { accounts.setOnFarmLabor(x); }
    const std::vector<waterLinkedToPlots>& getWaterRightsOfPlots() const { return waterRightsOfPlots; }

private:
    // The exit rules that close the income statement.
    void runExitSection(double valueOfOwnLandAndWater, std::FILE* file);
    // The water rights that go with one plot (none without irrigation), and
    // their removal when a plot is given up.
    PlotWaterRights waterRightsRecordForPlots() const;
    void dropPlot(int soilType, const PlotWaterRights* rights);
    // Every rental contract of the household ended for lack of liquidity.
    void returnAllRentedPlots(const PlotWaterRights* rights);
    // Identity block A of the result rows ("\t%10d" each).
    void writeIdentityBlockA(std::FILE* file) const;
    void appendIdentityBlockA(std::string& line) const;
    void writeIdentityBlockB(std::FILE* file, int lastIndex) const;
    const s_liste* network() const;
    // The period the income test file and the asset inventory give a
    // statement: the one its period's tables carry (agentFIncome.cpp).
    int statementPeriod() const;
    std::vector<waterLinkedToPlots> waterRightsOfPlots;

public:
    // ==== end of the year-end block ========================================
    // ---- Land rental decisions (agentFRental.cpp) -------------------------------
    // Own shadow price of land class t (test flag 42 prints it), of water in
    // irrigation month m (0 without irrigation), and the expected water
    // supply of month m.
    // Posts rent-out offers and rent-in bids; 1 when any was posted.
    int makeRentalBids();
    double getShadowPriceOfSoil(int t) const;
    double getShadowPriceOfWater(int m) const;
    double getExpectedWaterSupply(int m) const;
    // The stored minimum offers: key (-1 a free row), land value, water
    // value, one water value per irrigation month. A key never stored
    // retrieves land value -2 and zeros.
    void saveBidCopy(int key, double landValue, double waterValue, const std::vector<double>& monthly) {
        rental.saveBidCopy(key, landValue, waterValue, monthly);
    }
    void retrieveBidCopy(int key, double& landValue, double& waterValue, std::vector<double>& monthly) const {
        rental.retrieveBidCopy(key, landValue, waterValue, monthly);
    }
    void deleteBidCopy(int key) { rental.deleteBidCopy(key, getAgentID(), getCatchmentID()); }
    void clearBidCopies() { rental.clearBidCopies(); }
    int getNumberOfBidCopies() const { return rental.getNumberOfBidCopies(); }
    double getWaterPurchased(int m) const;
    void setWaterPurchased(int m, double x);
    // The owner's side of a new contract: the plot at (row, col) goes to the
    // renter for `years` at the rent -rent (rent < 0: received).
    void rentOutPlot(int row, int col, const PlotWaterRights* rights, int years, double rent, int renterID,
                     int renterCatchment, int soilType);
    // The rents of the period paid from the liquid means and the contracts
    // counted down (in mode 4 per parcel group).
    void payRentsAndUpdateRentalContracts();
    // The owners named in the plot's asset records are found through
    // `agents` (by AgentID), else in the household's catchment list.
    using AgentLookup = RentalAgentLookup;
    void receivePlotRentedIn(tevraPlotCell* plot, const PlotWaterRights* waterRights,
                             const AgentLookup& agents = {}) override;
    void returnPlotRentedIn(tevraPlotCell* plot, const PlotWaterRights* waterRights, const AgentLookup& agents = {});
    // The user association's side of rental deals: a plot back from its
    // tenant is returned as rented in; a payment raises the liquid means
    // and is booked by its kind (0 rent received, 1 compensation for assets).
    void takeBackRentedPlot(tevraPlotCell* plot, const PlotWaterRights* rights, bool rentedOutByThisAgent,
                            const AgentLookup& agents) override;
    void receiveRentalPayment(int kind, double amount) override;
    // Frees the household's rented copies ("r") of the assets on a plot it
    // gives back.
    void returnRentedAssetsOfPlots(tevraPlotCell* plot) override;
    // The first payment of a contract the land market closes, booked in the
    // accounts: the owner collects the rent (negative when received), the
    // tenant pays it (liquid means below one currency unit become 0).
    void collectRentOfNewContract(double rent) { accounts.collectRentOfNewContract(rent); }
    void payRentOfNewContract(double rent, double unit) { accounts.payRentOfNewContract(rent, unit); }

private:
    // The stored minimum offers, the valuation baseline and the valuation
    // rules of the rental markets.
    FarmRentalPosition rental{runSettings};

public:
private:
    // At removal of entry e: queues the replacement of an own asset and
    // tells whether the entry is retired rather than freed.
    bool retiresOnRemoval(const assetInventoryEntry& e, int disinvest);
    const investmentObject& record(int index) const { return (*investmentObjects)[static_cast<std::size_t>(index)]; }
    // Index of the record with the object id (-1 when none): the first of
    // the catalogue with that id.
    int indexOfObject(int objectID) const;
    static HouseholdSetup householdSetupOf(const SettingsHandler& runSettings, const FarmServices& shared);
    const cultivo* perennialTable() const;
    bool isPerennial(int objectID) const;
    bool isLivestock(int objectID) const;
    int bookingColumnOfObject(const investmentObject& o, int limit, int reportedColumns) const;
    double mixedRate() const;
    double depositRate() const;
    // Stops the run for a deposit rate of 0 that a value is to be divided by,
    // naming the segment file and the line that give it.
    [[noreturn]] void failOnZeroDepositRate(double rate) const;

    FarmServices services;
    const Catalogue* investmentObjects = nullptr;
    std::unordered_map<int, int> indexByObjectID;
    std::unordered_map<int, int> indexByLpActivity;
    SegmentParameterPointers segmentParameters;

    int SegmentID;
    int NetworkID;
    int TypeOfExpectations;
    int PopulationID;
    int ClusterID;
    int FarmsteadID;
    int ColorInMaps = 0;
    int NumberOfPlots = 0;
    std::vector<int> plotsPerType;
    int farmsteadX;
    int farmsteadY;
    p_liste parcelList;
    hh_list household;
    // The empty livestock table the herd reads when the run has none.
    std::unique_ptr<const lsfarm> noLivestockTypes;
    ls_list herd;
    // Family size drawn at the household's generation.
    int NumberOfFamilyMembers = 0;

    // Asset inventory (after the parcel list that it attaches assets to).
    AssetRegistry assets;
    std::vector<std::vector<double>> dkult_reg;
    segment* mySegment = nullptr;
    std::vector<std::pair<int, int>> symObj;  // (in-use flag, objectID)
    std::map<int, int> disinvestmentActivities;
    std::deque<std::pair<int, double>> deferredInvestments;

    // Accounts.
    FarmAccounts accounts;
    // The link to the MILP template of the household's market.
    FarmMilpLink milp;

    // Expected and actual yields of the soil-nutrient model per crop activity
    // and NRU: (crop yield, stover yield), -1 until known.
    std::vector<std::vector<std::pair<double, double>>> expYlds, actYlds;
    std::vector<double> erw_preise;
    int postponePermanentCropInvestment = 0;
    int ExitDecision = 0;
    double ObjValueProduction = 0.0;
    double ObjValueMarketing = 0.0;
    double ObjValueConsumption = 0.0;
    double ObjValueInvestment = 0.0;
    double ObjValueInvestmentLinearPart = 0.0;
    double TotalGrossMargin = 0.0;
    double logitRandom = 0.0;
    double timePreference = 0.0;

    // ---- decision model ----
    double runStage(int stage, int makesPlan);

    // ---- MILP vectors and copy modes ----
    double equityGain = 0.0;
    std::vector<double> expCropWaterYields;
    std::vector<std::vector<double>> expCropWaterIrrDmds;
    // Labour (from the actual capacities) and land rows of both updates.
    void fillLabourLandAndAssets(bool periodStart);
    // Writes the steps common to both copy modes: reset, change log,
    // objective, consumption payments and right-hand sides.
    void copyCommonLPdata();
    // The closing steps common to both copy modes: income balance,
    // attributes, expected yields and water demands.
    void copyAttributesYieldsAndWater();
    // Whether any object of the catalogue has disinvestment activities.
    bool networkHasDisinvestActivities() const;
    // The user association of the household's sector; stops the run when
    // there is none.
    const AgentUserAssociation& userAssociationOfSector() const;
    // The payment stream of one disinvestment's saved interest, reused.
    MatrixDouble disinvestmentStream;
    // Expected yield of an LP column under the crop model; -1 while the
    // soil-nutrient or external model has no expectation. A column without
    // crop activity stops the run (the message names an offered crop's
    // column in its own words).
    double expectedYieldOfColumn(int column, bool offeredCrop) const;
    // A perennial labour or machinery capacity row; -1 stops the run.
    int perennialCapacityRow(int firstRow, const char* kind) const;

public:
    // ==== Water rights and monthly irrigation water (agentFWater.cpp) =======
    // The household's water account keeps the rights, the monthly arrays and
    // the crop-water rows; these operations forward to it.
    // The sector's water as the household sees it (set by the sector when
    // its agents are initialised).
    void setSectorLinks(SectorLinks* links) { waterAccount.setSectorLinks(links); }
    // The links the sector hands its households when it takes them over; a
    // water step before that ends the run naming the link.
    SectorLinks& sectorLinks() const;
    // Adds the share to the row of the source (a free row or a new one).
    void addWaterRight(int source, double share);
    void getWaterRightsPerPlot(w_rechte& record) const;
    void removeWaterRightsOfPlot(const w_rechte* record);
    const MatrixDouble& getWaterRights() const { return waterAccount.getWaterRights(); }
    // One row per irrigated crop-water activity of the production plan.
    void createDataForCropWaterModule();
    double computeIrrigationDemandInMonth(int m);
    // Net inflow of the rights in month m; with addToSector the gross
    // inflow is added to the sector's delivered rights.
    double receiveNetInflows(int m, int addToSector);
    double computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(int m, double extra);
    double computeCropWaterTotal(int m);
    // The water-weighted plant share of the rows' methods in month m.
    double sumCropWaterValuesOverClasses(int m);
    double getCropWaterReference() const { return waterAccount.getCropWaterReference(); }
    double getCropWaterTotal() const { return waterAccount.getCropWaterTotal(); }
    // The monthly irrigation arrays by name, for the routines and outputs
    // outside the household.
    using WaterArray = FarmWaterAccount::Array;
    std::vector<double>& monthlyWater(WaterArray which);
    const std::vector<double>& monthlyWater(WaterArray which) const;
    // Outputs of the crop-water data and the water use (agentFWaterOutputs.cpp).
    void appendCropWaterYields() const;
    void appendWaterUseAndReturns() const;
    void writeAllCropWaterDataToFile() const;
    void writeIrrigationDeficitsByIPG(std::FILE* file) const;

private:
    // Rights, monthly arrays and crop-water data of the household.
    FarmWaterAccount waterAccount{FarmsteadID, services, runSettings};
    // ==== end of water ========================================================
};
