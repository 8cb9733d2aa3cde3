// The parcel list of an agent: the chain of the plot cells it owns or uses,
// ordered by soil type and, within a soil type, by falling distance to the
// farmstead (the farmstead is the last plot of its soil type). It counts
// plots by soil type and status, forwards asset attachments to single plots,
// keeps the agent's natural resource units (NRUs) and its registry of
// parcel groups, and prints the plots. The plots belong to the landscape;
// the list links them through the plots' own next/previous pointers and
// keeps an index beside the chain so that inserting, finding and taking out
// a plot never walks the chain.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "landscape/SectorLinks.h"
#include "landscape/parcelGroup.h"
#include "landscape/tevraPlotCell.h"

class agent;
class SettingsHandler;
class crpMixClass;
class crpMixNRU;
class CropSoil;

class p_liste {
public:
    p_liste(const SettingsHandler& runSettings, agent* owner);
    ~p_liste();
    p_liste(const p_liste&) = delete;
    p_liste& operator=(const p_liste&) = delete;

    void init();
    void destroy();

    // ---- Adding and removing plots ----------------------------------------
    void addOwnedPlot(tevraPlotCell* plot);
    void addRentedPlot(tevraPlotCell* plot);
    void addPlotAsUser(tevraPlotCell* plot);
    void insertPlot(tevraPlotCell* plot);
    tevraPlotCell* takeOutPlot(tevraPlotCell* plot);

    // ---- Queries ------------------------------------------------------------
    int getNumberOfPlots() const { return numPlots; }
    int getNumberOfRentedOutPlots() const { return numRentedOutPlots; }
    void decrementRentedOutPlots() { --numRentedOutPlots; }
    void incrementRentedOutPlots() { ++numRentedOutPlots; }

    // ---- Offers and bids of the plot rental market (p_listeRental.cpp) -------
    // The plot at the cursor offered for rent (-1.0: a farm household's offer).
    void offerPlotForRentOut(int soilType, const std::vector<double>& waterValues, const PlotWaterRights& rights);
    // A bid for a plot of the soil type, located at the farmstead.
    void postRentInBid(int soilType, double bidValue, std::vector<double> waterValues, const PlotWaterRights& rights);
    // Every plot of the list offered by the landowner (-2.0).
    void offerLandownerParcels(const std::vector<double>& waterValues, const PlotWaterRights& rights);
    // Rental contracts: the owner's plot at (row, col) rented to the renter
    // for `years` at the rent -rent; a rented-in plot returned to its owner;
    // the rents of the period paid from `liquidity` plot by plot and the
    // contracts counted down (expired or unpaid plots go back). Returns the
    // liquidity left.
    void rentOutPlot(int row, int col, const PlotWaterRights* rights, int years, double rent, int renterID,
                     int renterCatchment);
    void transferPlotIfRentedIn(tevraPlotCell* plot, const PlotWaterRights* rights);
    double updateRentalContracts(double liquidity, const PlotWaterRights* rights);
    tevraPlotCell* getFirstPlot() const { return firstPlot; }
    tevraPlotCell* getLastPlot() const { return lastPlot; }
    int checkSoilTypeOfFarmstead() const;
    int countRentedPlots() const;
    int countRentedPlotsOfSoilType(int t) const;
    int countPermanentCropPlotsOfSoilType(int t) const;
    int countPlotsOfSoilType(int t, int withRented) const;
    int getFarmsteadCol();
    int getFarmsteadRow();
    tevraPlotCell* findPlot(int row, int col) const;
    tevraPlotCell* getFirstPlotOfSoilType(int t);
    tevraPlotCell* getNextPlotOfSoilType(int t);
    tevraPlotCell* getLastPlotOfSoilType(int t);
    tevraPlotCell* getPreviousPlotOfSoilType(int t);
    tevraPlotCell* getFirstFreePlotOfSoilType(int t);
    double getDistanceCostOfFirstFreePlot(int t);
    double getTotalDistanceCost();
    double getAreaOfSoilType(int key, int minYears) const;
    double getPlotValueFromSector(const tevraPlotCell* plot, int key) const;

    // ---- Handing plots to the landowner or the other-farms agent ----------------
    // Each takes the plot out of the chain and returns the purchase price
    // that the sector's user association pays; -1 when no plot qualifies.
    double returnPlotToLandowner(tevraPlotCell* plot, const PlotWaterRights& rights, double x);
    double returnFreePlotOfSoilTypeToLandowner(int t, const PlotWaterRights& rights, double x);
    double returnPermanentCropPlotOfSoilTypeToLandowner(int t, const PlotWaterRights& rights, double x);
    double sellFarmstead(const PlotWaterRights& rights, double x);
    double transferPlotToAssociation(tevraPlotCell* plot, const PlotWaterRights& rights, double x);
    double transferFreePlotOfSoilType(int t, const PlotWaterRights& rights, double x);
    double transferPlotOfSoilType(int t, const PlotWaterRights& rights, double x);
    double transferFarmstead(const PlotWaterRights& rights, double x);

    // ---- Parcel groups the agent owns or uses --------------------------------
    void registerParcelGroup(parcelGroup* group);
    void unregisterParcelGroup(parcelGroup* group);
    bool isParcelGroupRegistered(const parcelGroup* group) const;
    int getNumberOfParcelGroups() const { return static_cast<int>(parcelGroupList.size()); }
    // (p_listeParcelGroups.cpp) The landowner offers every group it holds
    // with plots, at its reserve price.
    void offerParcelGroups();
    // Pays the rents of the rented-in groups (larger groups first) out of
    // the liquidity and returns expired or unpaid groups; returns what is
    // left of the liquidity.
    double processRentalPaymentsOfParcelGroups(const PlotWaterRights& rights, double liquidity);
    void transferParcelGroupToOwner(parcelGroup* group, const PlotWaterRights& rights);
    // Sells owned groups without contract to the landowner until the target
    // is reached or the farmstead is sold; returns the amount received.
    double sellParcelGroup(double target, double interestRate);
    // Gives one owned group to the sector's landowner; returns the price.
    double transferParcelGroupToAgentL(parcelGroup* group, double interestRate);
    // Every registered group to the landowner (farm exit).
    double releaseAllParcelGroups(double interestRate);

    // ---- Assets on plots -----------------------------------------------------
    double getFreeCapacityOfLayer(int layer, int withRented) const;
    // (remaining demand, the plot with free capacity nearest to the farmstead)
    std::pair<double, tevraPlotCell*> getRemainingAssetDemand(double demand, int layer, double divisor,
                                                              int withRented) const;
    int attachAssetToPlot(int agentId, int inventoryId, int col, int row, int objectId, double capacity, int layer);
    void detachAssetFromPlot(int inventoryId, int col, int row);
    void setAssetUserOnPlot(int col, int row, int a, int b, int c);
    void setAssetOwnerOnPlot(int col, int row, int a, int b, int c);

    // ---- Natural resource units -----------------------------------------------
    void allocateMainTypeInNRU();
    void initMainTypeInNRU();
    void allocateNumPlotsInNRU();
    void initNumPlotsInNRU();
    void allocateAvgSlNRU();
    void allocateAvgSeNRU();
    void determineMainTypeInNRU();
    // The sector of the list's plots (neutral answers without plots).
    SectorLinks& getSectorLinks() const { return links(); }
    // -1 for an NRU the list has not set up (no main soil type).
    int getMainTypeInNRU(int n) const {
        const bool known = n >= 0 && static_cast<std::size_t>(n) < MainTypeInNRU.size();
        return known ? MainTypeInNRU[static_cast<std::size_t>(n)] : -1;
    }
    int getNumPlotsInNRU(int n) const;
    int getLastNRUOfSoilType(int t) const;
    int getFirstFreeNRU() const;
    double getAvgSlNRU(int n) const { return avgSlNRU[static_cast<std::size_t>(n)]; }
    double getAvgSeNRU(int n) const { return avgSeNRU[static_cast<std::size_t>(n)]; }
    double calcAggregatedUserDefinedLandscapeParameterForNRU(int key, int code, int n) const;
    void buildSoilTypeIndex();
    int getNumPlotsOfSoilTypeInNRU(int t, int n) const { return numPlotsAt(t, n); }
    std::multimap<int, int>::const_iterator lookupNRUSoilPairLow(int n) const { return soilTypesInNRU.lower_bound(n); }
    std::multimap<int, int>::const_iterator lookupNRUSoilPairHigh(int n) const { return soilTypesInNRU.upper_bound(n); }
    int countSoilTypesInNRU(int n) const { return static_cast<int>(soilTypesInNRU.count(n)); }
    void initializeNRUs(const std::vector<int>& plotsPerType);
    void setSoilTypesAsNRUs(const std::vector<int>& plotsPerType, int t, int count, tevraPlotCell* plot);
    void mergeSoilTypes(int& numTypes, std::vector<int>& nPlToTyp, std::vector<int>& typToTyp);
    void assignPlotsToNRUsFromTable(int clear);
    void assignPlotsToNRUs(const std::vector<int>& plotsPerType);
    void assignPlotsToNRUsBySoilToNRU(const std::vector<int>& plotsPerType);
    // Slope data of every NRU and the start state of its plots: the soil
    // model's initial soil-process state and history of each plot's soil
    // type (the run's model unless the caller hands one in).
    void calcSlopeDataPerNRU(const CropSoil* soilModel = nullptr);
    // With the soil-nutrient model: every plot of an NRU whose soil-process
    // state was never set (a plot that began with the landowner, whose plots
    // form no NRU) takes its soil type's initial state and history from the
    // model (the run's model unless the caller hands one in). Plots with a
    // state keep it.
    void startSoilStateOfNewPlots(const CropSoil* soilModel = nullptr);
    tevraPlotCell* getFirstPlotOfNRU(int n);
    tevraPlotCell* getNextPlotOfNRU(int n);
    sProc* getSoilProcessOfNRU(int n);
    std::array<double, 9> getHistoryOfNRU(int n);
    // Plots filed by NRU (or by soil type after buildSoilTypeIndex).
    const std::multimap<int, tevraPlotCell*>& getCellsInNRU() const { return cellsInNRU; }

    // ---- Print-outs -------------------------------------------------------------
    void printPlot(const tevraPlotCell* plot) const;
    void printAllPlots() const;
    void writePlotTable(std::FILE* file, const int identity[11]) const;
    void writePlotsToStream(std::ostream& out) const;
    void writePlotsToFile(std::FILE* file) const;

    // ---- Crops on the plots ----------------------------------------------------
    // Permanent crops of a soil type occupy the plots nearest to the
    // farmstead, one plot per PLOTSIZE hectares (a last part below 0.1 ha is
    // dropped); returns the area that found no plot.
    double assignPermanentCropArea(int soilType, double area);
    // 1 (after printing the plots) when more than 0.1 ha cannot be placed.
    int blockPlotsForPermanentCrops(int soilType, const std::string& name, double existingHa, double deltaHa);
    int freePlotsFromPermanentCrops(int soilType, double existingHa, double deltaHa);
    // Clears the crop flag of every plot and starts a new allocation.
    void clearCropsOfPlots();
    // The first plot without crop walking back from the last plot (of the
    // key: soil type under crop models 0 and 2, NRU under 1 and 3) gets the
    // activity (content 22), the index (content 101) and the crop flag;
    // null when none is left. Each walk resumes where the last one of its
    // key stopped, so an allocation costs one pass over the plots.
    tevraPlotCell* plantOnLastFreePlot(int activity, int value);
    tevraPlotCell* plantOnFreePlotOfType(int activity, int key, int value);
    // The key of a plot under the crop model in use.
    int cropKeyOf(const tevraPlotCell* plot) const;
    void readMonthlyContentIntoCropMix(crpMixClass& mix, int content, int month);
    void readContentIntoCropMix(crpMixClass& mix, int content);
    // Writes onto every plot of the crop mix's key the mix's value of the
    // entry the plot holds; plots put to fallow after the allocation (their
    // activity is not the entry's) receive 0.
    void writeCropMixValuesToMap(const crpMixClass& mix, int content, int month);
    // Mean of the content over the plots; 0 without plots.
    double getAverageContent(int content) const;
    void writePlotsToStreamReverse(std::ostream& out) const;
    // The soil model's season on the plots of one NRU: yields into the
    // record, and the new soil state, history and nutrients onto every plot
    // of the NRU (unless soil dynamics are switched off).
    // The soil model is the run's crop growth handler's unless the caller
    // hands one in.
    void computeSoilDynamicsOfNRU(int sectorId, int farmsteadId, int nru, crpMixNRU& record,
                                  const CropSoil* model = nullptr);

private:
    // The stop for a static assignment of NRUs (TYPE_NRU_ASSIGN 1) whose
    // numbers of soil types and NRUs differ: the basic-data file and both.
    [[noreturn]] void staticAssignmentMismatch() const;
    // Position of a plot in the chain's order: soil type ascending, then
    // distance descending.
    using OrderKey = std::pair<int, double>;
    static OrderKey orderKeyOf(const tevraPlotCell* plot) { return {plot->getSoilType(), -plot->getDistance()}; }
    static long long positionKey(int row, int col) {
        return (static_cast<long long>(row) << 32) | static_cast<unsigned int>(col);
    }
    int agentID() const;
    int catchmentID() const;
    int farmsteadID() const;
    int& numPlotsAt(int t, int n) { return NumPlotsInNRU[static_cast<std::size_t>(t)][static_cast<std::size_t>(n)]; }
    int numPlotsAt(int t, int n) const {
        return NumPlotsInNRU[static_cast<std::size_t>(t)][static_cast<std::size_t>(n)];
    }
    // Ends the run with the message followed by the plots per soil type and NRU.
    [[noreturn]] void failWithNruTable(const std::string& message) const;
    [[noreturn]] void failWithNextPlot(const char* message) const;
    SectorLinks& links() const { return firstPlot ? firstPlot->getSectorLinks() : noSectorLinks(); }
    tevraPlotCell* farmsteadPlot(const char* message);

    struct ByDescendingId {
        bool operator()(const parcelGroup* a, const parcelGroup* b) const { return a->getId() > b->getId(); }
    };

    const SettingsHandler& runSettings;
    agent* owningAgent;
    int numPlots = 0;
    int numRentedOutPlots = 0;
    std::vector<int> MainTypeInNRU;
    std::vector<std::vector<int>> NumPlotsInNRU;
    std::vector<double> avgSlNRU;
    std::vector<double> avgSeNRU;
    std::multimap<int, tevraPlotCell*> cellsInNRU;
    std::multimap<int, int> soilTypesInNRU;
    tevraPlotCell* firstPlot = nullptr;
    tevraPlotCell* lastPlot = nullptr;
    tevraPlotCell* cursor = nullptr;
    std::set<parcelGroup*, ByDescendingId> parcelGroupList;

    // Index beside the chain: the first plot of each order key and the plots
    // by map position (each plot keeps the key it was inserted with).
    std::map<OrderKey, tevraPlotCell*> firstOfKey;
    std::unordered_map<long long, tevraPlotCell*> plotAt;

    // Planting cursors of the running allocation: per crop key the plots in
    // backward chain order and the position of the first that may be free
    // (key kAnyKey: all plots). Cleared whenever the chain or the crop flags
    // are reset.
    static constexpr int kAnyKey = -2147483647;
    struct PlantingCursor {
        std::vector<tevraPlotCell*> plots;
        std::size_t next = 0;
    };
    std::unordered_map<int, PlantingCursor> plantingCursors;
    PlantingCursor& cursorOfKey(int key);
    tevraPlotCell* plantWithCursor(PlantingCursor& c, int activity, int value);
};
