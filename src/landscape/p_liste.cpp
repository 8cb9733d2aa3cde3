#include "landscape/p_liste.h"

#include "landscape/tevraPlotCell.h"

p_liste::p_liste(agent* a) : owner(a) {}

p_liste::~p_liste() = default;

void p_liste::addOwnedPlot(tevraPlotCell* plot) { plots.push_back(plot); }

int p_liste::countPlotsOfSoilType(int t, int /*withRented*/) const {
    int count = 0;
    for (const tevraPlotCell* plot : plots)
        if (plot->getSoilType() == t) ++count;
    return count;
}

int p_liste::attachAssetToPlot(int, int, int, int, int, double, int) { return 0; }

void p_liste::detachAssetFromPlot(int, int, int) {}

int p_liste::blockPlotsForPermanentCrops(int, const std::string&, double, double) { return 0; }

void p_liste::setSoilTypesAsNRUs(const std::vector<int>&, int, int, tevraPlotCell*) {}

void p_liste::printAllPlots() const {
    for (const tevraPlotCell* plot : plots)
        std::printf("plot[%d][%d] soil[%d]\n", plot->getRow(), plot->getCol(), plot->getSoilType());
}

void p_liste::writePlotsToFile(std::FILE* file) const {
    for (const tevraPlotCell* plot : plots)
        std::fprintf(file, "%d\t%d\t%d\n", plot->getRow(), plot->getCol(), plot->getSoilType());
}
