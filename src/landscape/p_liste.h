// The parcel list of an agent: the plots it holds, in the order they came.
// So far only what the farm household asks of it: taking owned plots,
// counting them by soil type, the assets attached to them and the blocking
// of plots for permanent crops.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

class agent;
class tevraPlotCell;

class p_liste {
public:
    explicit p_liste(agent* owner);
    virtual ~p_liste();
    p_liste(const p_liste&) = delete;
    p_liste& operator=(const p_liste&) = delete;

    // Takes an owned plot (not owned by the list: the landscape owns it).
    void addOwnedPlot(tevraPlotCell* plot);
    int getNumberOfPlots() const { return static_cast<int>(plots.size()); }
    // Plots of soil type t; rented-in plots only with withRented 1.
    int countPlotsOfSoilType(int t, int withRented) const;

    // Assets attached to a plot's capacity layer.
    int attachAssetToPlot(int agentId, int inventoryId, int col, int row, int objectId, double capacity, int layer);
    void detachAssetFromPlot(int inventoryId, int col, int row);

    // Marks plots of the soil type as carrying permanent crops for a change
    // of deltaHa hectares beside existingHa; 1 when that fails.
    int blockPlotsForPermanentCrops(int soilType, const std::string& outputStr, double existingHa, double deltaHa);
    void setSoilTypesAsNRUs(const std::vector<int>& plotsPerType, int t, int count, tevraPlotCell* plot);

    void printAllPlots() const;
    void writePlotsToFile(std::FILE* file) const;

private:
    agent* owner;
    std::vector<tevraPlotCell*> plots;
};
