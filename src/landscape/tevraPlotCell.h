// One raster cell of a sector's landscape and one plot of land: its GIS
// contents addressed by content id, its soil record and soil-process state,
// hydrology coupling values, crop and yield, owner, user, rental status and
// rent, parcel group, attached assets and the links of the chain of plots
// that the parcel list of its user keeps.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "crops/SoilNutrientRecords.h"
#include "utilities/MatrixDouble.h"

class agent;
class SettingsHandler;
class p_liste;
class parcelGroup;
class SectorLinks;

// One asset attached to a plot, named by its owner and by its user.
struct AttachedAsset {
    int userAgentId = -1;
    int ownerAgentId = -1;
    int userInventoryId = -1;
    int ownerInventoryId = -1;
    int layer = 0;
    double capUsed = 0.0;
    int objectId = -1;
};

// Program-wide number of asset capacity layers of every plot (default 1).
int getNumberOfPlotCapacityLayers();
void setNumberOfPlotCapacityLayers(int n);

// Id and average rent of a parcel group (contents 103 and 104 of its plots).
// The rents' stamp changes whenever a plot's rent is set, so that a group's
// average, which a map asks of each of its plots in turn, is summed once
// while no rent changes.
std::uint64_t plotRentsStamp();
void noteRentChange();
int parcelGroupIdOf(const parcelGroup& group);
double parcelGroupAverageRentOf(const parcelGroup& group);

// What every cell of one grid shares, from the run's settings.
struct PlotCellOptions {
    bool withSoilRecord = false;   // soil-nutrient model (crop-growth switch 1)
    bool withSoilProcess = false;  // soil-process state (crop-growth switch 1)
    int soilProcessLength = 0;     // array length of the soil-process state
    bool withCoupling = false;     // coupled hydrology (hydrology switch 2)
    int numUserDefined = 0;        // user-defined landscape parameters
    SectorLinks* links = nullptr;  // the owning sector; none: no conversions
};

class tevraPlotCell {
public:
    using Options = PlotCellOptions;
    static Options optionsFromSettings(const SettingsHandler& runSettings);

    tevraPlotCell(int col, int row, int catchmentIdx, int sectorIdx, const Options& options = PlotCellOptions());
    ~tevraPlotCell();
    tevraPlotCell(const tevraPlotCell&) = delete;
    tevraPlotCell& operator=(const tevraPlotCell&) = delete;

    // ---- Life cycle ---------------------------------------------------------
    void initialize();
    void reset();
    void resetPrecipitation() { precipitation = -1.0; }
    void createSoilObjects();
    void release();

    // ---- Position and ids ---------------------------------------------------
    void setParcelGroup(parcelGroup* group) { pGroup = group; }
    parcelGroup* getParcelGroup() const { return pGroup; }
    int getCol() const { return col; }
    int getRow() const { return row; }
    int getX() const { return col; }
    int getY() const { return row; }
    int getSectorId() const { return sectorIdx; }
    int getSectorIdx() const { return sectorIdx; }
    void setSectorIdFromContent(double value) { setSectorId(static_cast<int>(value)); }
    void setSectorId(int id) { sectorIdx = id; }
    int getCatchmentId() const { return catchmentIdx; }
    int getCatchmentIdx() const { return catchmentIdx; }
    // Catchment-map column and row (the sector's conversions).
    int getGlobalCol() const;
    int getGlobalRow() const;
    SectorLinks& getSectorLinks() const;
    void setSectorLinks(SectorLinks* links) { options.links = links; }

    // ---- Contents by id -----------------------------------------------------
    double getByContent(int content) const;
    void setByContentInt(int content, int value) { setByContent(content, static_cast<double>(value)); }
    void setByContent(int content, double value);
    double getByContent_monthly(int content, int month) const;
    void setByContent_monthlyInt(int content, int month, int value) {
        setByContent_monthly(content, month, static_cast<double>(value));
    }
    void setByContent_monthly(int content, int month, double value);
    double getUserDefinedContent(int index) const;
    void setUserDefinedContent(int index, double value);
    double getCouplingValue(int content) const;
    void setCouplingValue(int content, double value);

    // ---- Plain fields -------------------------------------------------------
    int getSoilType() const { return soilType; }
    void setSoilType(int t) { soilType = t; }
    int getSoil() const { return soilType; }
    void setSoil(int t) { soilType = t; }
    int getNRU() const { return NRU; }
    void setNRU(int n) { NRU = n; }
    int getFarmsteadId() const { return farmsteadID; }
    int getPopId() const { return popID; }
    int getClusterId() const { return cluID; }
    int getNetworkId() const { return nwID; }
    void setFarmsteadId(int v) { farmsteadID = v; }
    void setPopId(int v) { popID = v; }
    void setClusterId(int v) { cluID = v; }
    void setNetworkId(int v) { nwID = v; }
    int getAgentMapId() const { return agentMapID; }
    void setAgentMapId(int v) { agentMapID = v; }
    int getOwner() const { return owner; }
    int getOwnerId() const { return owner; }
    void setOwner(int v) { owner = v; }
    int getUserMapId() const { return userMapID; }
    void setUserMapId(int v) { userMapID = v; }
    int getUser() const { return user; }
    void setUser(int v) { user = v; }
    double getDistance() const { return distance; }
    void setDistance(double d) { distance = d; }
    double getDistanceToFarmstead() const { return distance; }
    void setDistanceToFarmstead(double d) { distance = d; }
    int getMarker() const { return marker; }
    void setMarker(int m) { marker = m; }
    int getRentalYears() const { return rentalYears; }
    double getRent() const { return rent; }
    void setRentalYears(int y) { rentalYears = y; }
    void setRent(double r) {
        rent = r;
        noteRentChange();
    }
    int getPlotStatus() const { return plotStatus; }
    void setStatusFree() { plotStatus = 0; }
    void setStatusFarmstead() { plotStatus = 1; }
    void setStatusPermanentCrop() { plotStatus = 2; }
    void setStatusRented(int years) {
        plotStatus = 4;
        rentalYears = years;
    }
    int getMapColor() const { return mapColor; }
    void setMapColor(int c) { mapColor = c; }
    int getCropActivity() const { return cropAct; }
    void setCropActivity(int a) { cropAct = a; }
    double getYield() const { return yield; }
    void setYield(double y) { yield = y; }
    int getCropIndex() const { return cropIndex; }
    void setCropIndex(int i) { cropIndex = i; }
    double getPrecipitation() const { return precipitation; }
    void setPrecipitation(double p) { precipitation = p; }
    bool get_hasCrop() const { return hasCrop; }
    void setHasCrop() { hasCrop = true; }
    void clearHasCrop() { hasCrop = false; }

    // ---- Attached assets ----------------------------------------------------
    // 1 attached, 0 when the layer's free capacity is smaller than capUsed.
    int attachAsset(int agentId, int inventoryId, int objectId, int layer, double capUsed);
    void detachAsset(int userAgentId, int userInventoryId);
    void clearAssets();
    void clearAssetsAndFreeLayer(int layer);
    std::vector<AttachedAsset> getAttachedAssets() const { return attachedAssets; }
    std::vector<AttachedAsset> copyAssetListFrom() const { return attachedAssets; }
    std::vector<AttachedAsset> getAttachedAssetsOfLayer(int layer) const;
    std::vector<std::pair<int, int>> getAttachedAssetUsers() const;
    int getNumberOfAssets() const { return static_cast<int>(attachedAssets.size()); }
    void printAssets() const;
    double getFreeCapacity(int layer) const { return capacityForAssets[static_cast<std::size_t>(layer)]; }
    void setAssetUser(int ownerAgentId, int ownerInventoryId, int userAgentId, int userInventoryId);
    void setAssetOwner(int ownerAgentId, int ownerInventoryId, int newOwnerAgentId, int newOwnerInventoryId);

    // ---- Owner and user -----------------------------------------------------
    void assignToOwner(const agent& a);
    void assignToUser(const agent& a);
    void setUserAgent(const agent& a);

    // ---- Chain of the parcel list --------------------------------------------
    tevraPlotCell* getNextPlot() const { return nextPlot; }
    void setNextPlot(tevraPlotCell* p) { nextPlot = p; }
    tevraPlotCell* getPreviousPlot() const { return previousPlot; }
    void setPreviousPlot(tevraPlotCell* p) { previousPlot = p; }

    // ---- Soil model ---------------------------------------------------------
    soilC* getSoilProperties() const { return sCon.get(); }
    void setSoilProperties(std::unique_ptr<soilC> record) { sCon = std::move(record); }
    double getN() const { return sCon->N; }
    double getP() const { return sCon->P; }
    double getK() const { return sCon->K; }
    double getA() const { return sCon->A; }
    double getC() const { return sCon->C; }
    double getSL() const { return sCon->SL; }
    double getSe() const { return sCon->Se; }
    void setN(double v) { sCon->N = v; }
    void setP(double v) { sCon->P = v; }
    void setK(double v) { sCon->K = v; }
    void setA(double v) { sCon->A = v; }
    void setC(double v) { sCon->C = v; }
    void setSL(double v) { sCon->SL = v; }
    void setSe(double v) { sCon->Se = v; }
    // N, P, K, A and C, in this order.
    void setSoilNutrients(const std::array<double, 5>& values);
    void setSoilProcessState(const sProc& state);
    sProc* getSoilProcess() const { return slPro.get(); }
    // Whether the soil-process state was ever set (from the soil model's
    // start record or by a season of the soil model).
    bool hasSoilProcessState() const { return soilProcessStateSet; }
    void setHistory(const std::array<double, 9>& values);
    std::array<double, 9> getHistory() const;
    void pushHistory(double a, double b, double c);

    // ---- Print-outs ---------------------------------------------------------
    void printOnScreen() const;
    void printShort() const;
    void printDetails() const;
    void printIfCropped() const;
    void printCouplingMatrix() const;
    void printOnScreenTSPC() const;
    void printToStream(std::ostream& out) const;
    void printToFile(std::FILE* file) const;
    std::string printToString() const;

private:
    // The parcel list that holds the plot keeps on it the order key the plot
    // was inserted with.
    friend class p_liste;

    double& soilValue(int content) const;
    void checkUserIndex(int index) const;
    void checkCouplingContent(int content, bool setting) const;

    Options options;
    int marker = 0;
    int col;
    int row;
    int farmsteadID = -1;
    int agentMapID = -1;
    int owner = -1;
    int userMapID = -1;
    int user = -1;
    double distance = 0.0;
    int soilType = -1;
    int NRU = -1;
    int mapColor = -1;
    int popID = -1;
    int cluID = -1;
    int nwID = -1;
    int sectorIdx;
    int catchmentIdx;
    std::vector<double> cellUserDefined;
    parcelGroup* pGroup = nullptr;
    int plotStatus = 0;
    int rentalYears = 0;
    double rent = 0.0;
    std::vector<AttachedAsset> attachedAssets;
    std::vector<double> capacityForAssets;
    bool hasCrop = false;
    int cropAct = -1;
    int cropIndex = -1;
    double yield = -1.0;
    std::unique_ptr<soilC> sCon;
    std::array<std::array<double, 3>, 3> soilHistory{};
    std::unique_ptr<sProc> slPro;
    bool soilProcessStateSet = false;
    double precipitation = -1.0;
    MatrixDouble couplingValues;
    MatrixDouble monthlyValues;
    tevraPlotCell* nextPlot = nullptr;
    tevraPlotCell* previousPlot = nullptr;
    std::pair<int, double> chainKey{-1, 0.0};
};
