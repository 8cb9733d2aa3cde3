// The landowner of an irrigation sector: owns the plots that no farm
// household owns, with their water rights and attached assets, offers them
// for rent and takes plots back with their assets. It does not farm.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "agents/shared/AssetRegistry.h"
#include "kernel/RentalDealParty.h"
#include "kernel/agent.h"
#include "kernel/assetInventoryEntry.h"
#include "landscape/PlotHolder.h"
#include "landscape/SectorLinks.h"
#include "landscape/p_liste.h"
#include "utilities/MatrixDouble.h"
#include "utilities/TimeHandler.h"

// The landowner's texts and rules of its asset registry (agentL.cpp).
extern const AssetRegistryStyle landownerAssetStyle;

class agentL : public agent, public PlotHolder, public RentalDealParty, public PlotGivenUpBuyer {
public:
    // The calendar gives the number of irrigation months; the links reach the
    // sector, the catchment's agents and the user association.
    agentL(int AgentID, int catchment, int sector, const SettingsHandler& runSettings, const TimeHandler& calendar,
           SectorLinks* links = nullptr);
    // The sector's links once the sector exists (the agent list creates the
    // landowner before it hands it to the sector).
    void setSectorLinks(SectorLinks* links) { sectorLinks = links; }
    ~agentL() override;

    int getFarmsteadID() const override { return 0; }

    // ---- Asset registry (kept by the asset registry `assets`) --------------------
    int getNumberOfAssets() const override { return assets.size(); }
    int getNumberOfInventarizedAssets() const override { return assets.inventarized(); }
    void* getAsset(int i) const override { return const_cast<assetInventoryEntry*>(&assets.at(i)); }
    void setAssetStatus(int i, const std::string& status) override { assets.setStatus(i, status); }
    int getAssetObjectID(int i) const override { return assets.at(i).objectID; }
    double getAssetPricePaid(int i) const override { return assets.at(i).PP; }
    void setAssetPricePaid(int i, double value) override { assets.at(i).PP = value; }
    double getAssetUnits(int i) const override { return assets.at(i).n; }
    int getAssetAge(int i) const override { return assets.at(i).Age; }
    void setAssetAge(int i, int assetAge) override { assets.at(i).Age = assetAge; }
    double getAssetSelfFinanceShare(int i) const override { return assets.at(i).self; }
    void setAssetSelfFinanceShare(int i, double value) override { assets.at(i).self = value; }
    double getAssetInterestRate(int i) const override { return assets.at(i).i; }
    void setAssetInterestRate(int i, double value) override { assets.at(i).i = value; }
    void copyAssetEntry(int i) override { assets.copyEntry(i); }
    using agent::deinventarizeAsset;
    using agent::inventarizeAsset;
    using agent::printAssets;
    // The entry kept by the last copyAssetEntry.
    const assetInventoryEntry& getCopiedAssetEntry() const { return assets.copied(); }
    const std::string& getAssetName(int i) const { return assets.at(i).status; }
    void setAssetName(int i, const std::string& status) { setAssetStatus(i, status); }
    assetInventoryEntry copyAsset(int i) const { return assets.at(i); }
    // Books an entry; the inventory index, or -1 (with a warning) when the
    // object cannot be booked.
    int inventarizeAsset(const std::string& status, int objectID, int Age, int plotCol, int plotRow, double PP,
                         double n, double self, double i) {
        return assets.add(status, objectID, Age, plotCol, plotRow, PP, n, self, i);
    }
    void deinventarizeAsset(int index, int detachFromPlot) { assets.remove(index, detachFromPlot); }
    void printAssets(int index) const { assets.print(index); }
    void printAssetsWithFarmstead(std::FILE* file) const override { assets.printWithFarmstead(file); }
    void ageAssets();
    int getLifespanOfInvestmentObject(int objectID) const;
    // Lifespans of the investment objects of the first innovation network
    // (-1 for an object it does not hold); the agent list sets it when it
    // creates the landowner.
    void setLifespanLookup(std::function<int(int objectID)> lookup) { lifespanOf = std::move(lookup); }

    // ---- Plots ------------------------------------------------------------------
    int getColorInMaps() const override { return colorInMaps; }
    // The agent list's name for the colour in maps.
    int getMapColor() const { return colorInMaps; }
    void setColorInMaps(int c) { colorInMaps = c; }
    int getNumberOfPlots() const { return numberOfPlots; }
    void setNumberOfPlots(int n) { numberOfPlots = n; }
    int checkNumberOfPlots() const;
    int getNumberOfPlotsOfType(int type) const { return parzellen[static_cast<std::size_t>(type)]; }
    void setNumberOfPlotsOfType(int type, int n) { parzellen[static_cast<std::size_t>(type)] = n; }
    void addPlot(tevraPlotCell* plot);
    void printPlots() const { parcelList.printAllPlots(); }
    p_liste& getParcelList() { return parcelList; }
    const p_liste& getParcelList() const { return parcelList; }

    // Plots coming to the landowner with their attached assets and water
    // rights; the monthly water of the rights is added into monthlyWater.
    void receivePlotAsNewOwnerAndUser(tevraPlotCell* plot, const PlotWaterRights* plotWaterRights,
                                      std::vector<double>* monthlyWater) override;
    // The user association's side of rental deals: a plot back from its
    // tenant is taken as user; payments go to the payments received.
    void takeBackRentedPlot(tevraPlotCell* plot, const PlotWaterRights* rights, bool rentedOutByThisAgent,
                            const RentalAgentLookup& /*agents*/) override {
        if (rentedOutByThisAgent) parcelList.decrementRentedOutPlots();
        receivePlotAsNewUser(plot, rights);
    }
    void receiveRentalPayment(int /*kind*/, double amount) override { paymentsReceived += amount; }
    void receivePlotAsNewUser(tevraPlotCell* plot, const PlotWaterRights* plotWaterRights);
    void releaseRentedAssets(tevraPlotCell* plot);
    // A plot rented out for `years` at the rent -rent (agentLRental.cpp).
    void rentOutPlot(int row, int col, const PlotWaterRights* rights, int years, double rent, int renterID,
                     int renterCatchment, int soilType);

    // ---- Payments and water --------------------------------------------------------
    double getPaymentsReceived() const { return paymentsReceived; }
    void setPaymentsReceived(double x) { paymentsReceived = x; }
    double getNetInflow(int month) const { return N_i[static_cast<std::size_t>(month)]; }
    double getWaterPurchased(int month) const { return WPa_i[static_cast<std::size_t>(month)]; }
    void setWaterPurchased(int month, double x) { WPa_i[static_cast<std::size_t>(month)] = x; }
    double getExpectedNetInflow(int month) const { return erw_N_i[static_cast<std::size_t>(month)]; }
    double getExpectedSupply(int month) const { return erw_Ext_i[static_cast<std::size_t>(month)]; }
    void addWaterRight(int inflowID, double amount);
    void copyWaterRightsPerPlot(PlotWaterRights& record) const;
    void removeWaterRightsOfPlot(const PlotWaterRights& record);
    void printWaterRights() const;
    const MatrixDouble& getWaterRights() const { return waterRights; }
    double receiveNetInflows(int month, int addToSector);
    double computeIrrigWaterSupplyAndPlantWaterDemandSatisfied(int month);
    void makeWaterSupplyExpectation();
    // Offers every plot it holds on the sector's rental market, each with an
    // equal share of its expected water (net inflow and supply) and of its
    // water rights.
    void offerParcelsForRent();

    // ---- Parcel groups ------------------------------------------------------------
    void unregisterParcelGroup(parcelGroup* group) override { parcelList.unregisterParcelGroup(group); }
    void registerParcelGroup(parcelGroup* group) override { parcelList.registerParcelGroup(group); }
    // Offers every parcel group it holds to the sector's parcel-group
    // market, at reserve prices from the sector's average rents.
    void updateParcelGroupValues() { parcelList.offerParcelGroups(); }

    // ---- Outputs ---------------------------------------------------------------------
    void writeAgentIdColumns(std::FILE* file) const;
    // One line of the agents' water file of the output writer (wAg), for
    // the calendar's current period; nothing when the file is not open.
    void writeAgtWaterData(int month, std::FILE* wAg, const TimeHandler& calendar) const;

    // ---- What the landscape asks of a plot holder ------------------------------------------
    void takeOwnedPlot(tevraPlotCell* plot) override { addPlot(plot); }
    assetInventoryEntry copyAssetEntryOf(int i) const override { return assets.at(i); }
    void releaseAssetEntry(int i) override { deinventarizeAsset(i, 0); }

private:
    void receivePlot(tevraPlotCell* plot, const PlotWaterRights* plotWaterRights, std::vector<double>* monthlyWater,
                     bool asOwner);
    void takeOverAttachedAssets(tevraPlotCell* plot);
    SectorLinks& links() const;

    int colorInMaps = 0;
    int numberOfPlots = 0;
    std::vector<int> parzellen;
    p_liste parcelList;
    MatrixDouble waterRights;
    std::vector<double> erw_N_i, N_i, erw_Ext_i, Ext_i, WPa_i;
    double paymentsReceived = 0.0;
    // The asset inventory (after the parcel list that it detaches assets from).
    AssetRegistry assets;
    int irrigationMonths = 0;
    SectorLinks* sectorLinks;
    std::function<int(int)> lifespanOf;
};
