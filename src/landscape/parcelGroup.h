// A set of contiguous plots of one owner that is rented, valued, paid for
// and sold as a unit. The landscape of the sector creates and owns the
// groups; each plot points back to the group it belongs to.
#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "landscape/tevraPlotCell.h"

class agent;
class ldscape;
class SectorLinks;
class SettingsHandler;

// Plots of a group in map order (row, then column), so that every walk over
// a group is the same from run to run.
struct PlotByPosition {
    bool operator()(const tevraPlotCell* a, const tevraPlotCell* b) const {
        if (a->getRow() != b->getRow()) return a->getRow() < b->getRow();
        return a->getCol() < b->getCol();
    }
};

class parcelGroup {
public:
    using PlotSet = std::set<tevraPlotCell*, PlotByPosition>;

    parcelGroup(const SettingsHandler& runSettings, int owner, int user, int catchmentIdx, int sectorIdx, int duration,
                double rent, SectorLinks* links = nullptr);
    ~parcelGroup() = default;
    parcelGroup(const parcelGroup&) = delete;
    parcelGroup& operator=(const parcelGroup&) = delete;

    void setUser(int u) { user = u; }
    void setOwner(int o) { owner = o; }
    int getUser() const { return user; }
    int getOwner() const { return owner; }
    // Adds the plot and hands it to the agent as an owned plot.
    void addPlotAndInitWithOwner(tevraPlotCell* plot, agent& a);
    void addPlot(tevraPlotCell* plot);
    void removePlot(tevraPlotCell* plot);
    bool containsPlot(tevraPlotCell* plot) const { return plots.count(plot) != 0; }
    // Moves every plot whose user differs from the group's to a new group of
    // that user, created in the landscape.
    void splitByUser(ldscape& landscape);
    PlotSet::const_iterator beginPlots() const { return plots.begin(); }
    PlotSet::const_iterator endPlots() const { return plots.end(); }
    void printTable(std::FILE* file, int catchmentIdx, int sectorIdx) const;
    int getNumberOfPlots() const { return static_cast<int>(plots.size()); }
    int getId() const { return id; }
    // (mean column, mean row) of the plots.
    std::pair<double, double> getCentroid() const;
    std::vector<int> countPlotsPerSoilType() const;
    void setDuration(int years);
    void setRentTotal(double total);
    void updateDurationFromPlots();
    void updateRentFromPlots();
    int getDuration() const { return duration; }
    double getRent() const { return rent; }
    // The rent per plot that the group's plots carry now (content 104 of
    // its plots): the plot rental market (modes 2 and 3) rents and returns
    // single plots, whose rents change while the group's own total stays as
    // the split of set-up left it.
    double getAverageRent() const;
    void updateAssociationValue(double rate);
    double updateTypicalRent();
    double getTypicalRent() const;
    double getAssociationValue() const { return associationValue; }
    bool containsFarmstead() const { return containsFarmsteadPlot == 1; }
    int getNumberOfPermanentCropPlots() const { return permanentCropPlots; }
    int getCatchmentIdx() const { return catchmentIdx; }
    int getSectorIdx() const { return sectorIdx; }

private:
    SectorLinks& links() const;

    const SettingsHandler& runSettings;
    PlotSet plots;
    int user;
    int owner;
    int id;
    int catchmentIdx;
    int sectorIdx;
    double rent;
    int duration;
    double associationValue = 0.0;
    double typicalRent = 0.0;
    int typicalRentCurrent = 0;
    // The average rent of the plots, summed at the rents' stamp it holds (0:
    // not summed since the plots last changed).
    mutable double averageRent = 0.0;
    mutable std::uint64_t averageRentStamp = 0;
    int containsFarmsteadPlot = 0;
    int permanentCropPlots = 0;
    SectorLinks* sectorLinks;
};

// Larger groups first.
bool compareParcelGroupsBySize(const parcelGroup* a, const parcelGroup* b);
// Shorter contracts, then groups without farmstead, then fewer permanent
// crop plots, then lower association value per plot first.
bool compareParcelGroupsForSale(const parcelGroup* a, const parcelGroup* b);
int getMaxParcelGroupSize();
void setMaxParcelGroupSize(int n);
int getParcelGroupDiagonal();
void setParcelGroupDiagonal(int d);
int getMinParcelGroupSize();
void setMinParcelGroupSize(int n);

// Attached assets over the plots of a group.
std::vector<std::pair<int, int>> collectParcelGroupAssets(const parcelGroup& group);
void printParcelGroupAssets(const parcelGroup& group);
double getParcelGroupFreeCapacity(const parcelGroup& group, int layer, int includeRented);
