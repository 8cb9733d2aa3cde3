// Small hand-made landscapes for the landscape and landowner tests: a
// sector stand-in that shifts map positions, counts plots per soil type,
// finds agents and answers for the user association; a farm household
// stand-in that holds a parcel list and an asset inventory; maps read from
// tests/data/landscape.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "kernel/agent.h"
#include "kernel/assetInventoryEntry.h"
#include "landscape/PlotHolder.h"
#include "landscape/SectorLinks.h"
#include "landscape/ldscape.h"
#include "landscape/p_liste.h"
#include "utilities/MatrixDouble.h"

namespace landscapetest {

struct Payment {
    int agentID;
    int catchment;
    double amount;
    int kind;
};

// The sector, agent list and user association around a test landscape.
class FakeSector : public SectorLinks {
public:
    int colOffset = 100;
    int rowOffset = 200;
    std::vector<int> countPerSoil = std::vector<int>(8, 0);
    std::vector<agent*> agents;
    std::map<int, double> landPrice;     // by soil type
    std::map<int, double> expectedRent;  // by soil type
    std::vector<Payment> payments;
    std::map<int, double> inflowPerShare;  // delivered volume per unit share, by inflow id; absent: -1
    double efficiency = 1.0;
    double reUse = 1.0;
    std::vector<double> deliveredRights = std::vector<double>(12, 0.0);
    int inflows = 0;
    std::map<std::pair<int, int>, double> slopeLength, slopeErod;
    // Crop irrigation demand per hectare by crop-water activity and
    // irrigation month.
    MatrixDouble irrigationDemands = MatrixDouble(2, 12);
    const MatrixDouble* getIrrigationWaterDemands() const override { return &irrigationDemands; }

    int toGlobalColumn(int c) const override { return c + colOffset; }
    int toGlobalRow(int r) const override { return r + rowOffset; }
    void incrementCountAt(int t) override { ++countPerSoil.at(static_cast<std::size_t>(t)); }
    double getValueInCell(int row, int col, int content) const override {
        const auto& table = content == 16 ? slopeLength : slopeErod;
        const auto it = table.find({row, col});
        return it == table.end() ? 0.0 : it->second;
    }
    double getUserDefinedValueInCell(int row, int col, int key) const override { return 10.0 * row + col + key; }
    int getNumberOfInflows() const override { return inflows; }
    double getDeliveredQuantityFromSource(int id, int month, double share) override {
        const auto it = inflowPerShare.find(id);
        return it == inflowPerShare.end() ? -1.0 : it->second * share * (month + 1);
    }
    double getWaterSystemEfficiency() const override { return efficiency; }
    double getReUseCoefficient() const override { return reUse; }
    void addMonthlyDeliveredRights(int month, double v) override {
        deliveredRights.at(static_cast<std::size_t>(month)) += v;
    }
    agent* getAgentByID(int id) override {
        for (agent* a : agents)
            if (a->getAgentID() == id) return a;
        return nullptr;
    }
    agent* searchAgent(int mapId, int, int) override {
        if (mapId < 0) return nullptr;
        for (agent* a : agents)
            if (a->getFarmsteadID() == mapId) return a;
        return nullptr;
    }
    // Plots handed over: (row, column, 0 landowner / 2 other farms, rate).
    std::vector<std::tuple<int, int, int, double>> handedOver;
    double priceOfPlotForLandowner(tevraPlotCell* plot, const PlotWaterRights&, agent*, double rate) override {
        handedOver.emplace_back(plot->getRow(), plot->getCol(), 0, rate);
        return 100.0 + plot->getCol();
    }
    double priceOfPlotForOtherFarms(tevraPlotCell* plot, const PlotWaterRights&, double rate) override {
        handedOver.emplace_back(plot->getRow(), plot->getCol(), 2, rate);
        return 200.0 + plot->getCol();
    }
    // The region's soil-to-NRU groups: group per soil type, NRUs per group,
    // sub-groups per soil type and level.
    std::vector<int> groupOfSoil;
    std::map<int, std::vector<int>> nrusOfGroup;
    std::vector<std::vector<int>> grouping;
    int userDefinedAssignment = 0;
    int getTypeUserDefinedNRUassignment() const override { return userDefinedAssignment; }
    int getGroupForSoil(int t) const override { return groupOfSoil.at(static_cast<std::size_t>(t)); }
    int getNumberOfNRUsInGroup(int g) const override {
        const auto it = nrusOfGroup.find(g);
        return it == nrusOfGroup.end() ? 0 : static_cast<int>(it->second.size());
    }
    int getNRUOfGroup(int g, int k) const override { return nrusOfGroup.at(g).at(static_cast<std::size_t>(k)); }
    int getNumSoilNRUGroupLevels() const override {
        return grouping.empty() ? 0 : static_cast<int>(grouping[0].size());
    }
    int getSoilNRUGrouping(int t, int level) const override {
        return grouping.at(static_cast<std::size_t>(t)).at(static_cast<std::size_t>(level));
    }
    double getLandPurchasePrice(int soil, double rate) override { return landPrice[soil] * (1.0 + rate); }
    double getExpectedRent(int soil) override { return expectedRent[soil]; }
    void transferPaymentToAgent(int id, int catchment, double amount, int kind) override {
        payments.push_back({id, catchment, amount, kind});
    }
};

// A farm household as far as the landscape sees it.
class FakeFarm : public agent, public PlotHolder {
public:
    FakeFarm(int id, int fstId, int fx, int fy, int agentType = 1)
        : agent(id, 0, 0, settings()), fst(fstId), farmX(fx), farmY(fy), parcels(settings(), this) {
        type = agentType;
    }
    int getFarmsteadID() const override { return fst; }
    int getColorInMaps() const override { return 10 + fst; }
    double getDistanceToFarmstead(int x, int y) const override;
    void takeOwnedPlot(tevraPlotCell* plot) override {
        parcels.addOwnedPlot(plot);
        received.push_back({plot->getRow(), plot->getCol()});
    }
    void registerParcelGroup(parcelGroup* g) override { parcels.registerParcelGroup(g); }
    void unregisterParcelGroup(parcelGroup* g) override { parcels.unregisterParcelGroup(g); }
    assetInventoryEntry copyAssetEntryOf(int i) const override { return inventory.at(static_cast<std::size_t>(i)); }
    void releaseAssetEntry(int i) override { inventory.at(static_cast<std::size_t>(i)) = assetInventoryEntry(); }
    bool getReturnTermsOfObject(int, int& lifeSpan, double& share, double& compensation) const override {
        lifeSpan = 10;
        share = 0.5;
        compensation = 0.8;
        return true;
    }

    int fst;
    int farmX;
    int farmY;
    p_liste parcels;
    std::vector<std::pair<int, int>> received;  // (row, column) in the order handed over
    std::vector<assetInventoryEntry> inventory;
};

// Reads a map file (one grid row per line, whitespace-separated integers,
// the first line is row 0) into one content of the landscape's cells,
// allocating the grid on the first map.
void loadMap(ldscape& landscape, const std::string& fixture, int content);

// Fixture base: fresh run state, fatal errors as exceptions, output and log
// in a private folder, standard input closed so that key waits go on.
class LandscapeTest : public testsupport::TempDirTest {
protected:
    LandscapeTest();
    ~LandscapeTest() override;
    std::string logText() const;
};

}  // namespace landscapetest
