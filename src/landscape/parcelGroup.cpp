/*
 * Treats a set of plots as one unit of the land market, with a common owner, user, contract
 * duration and total rent. Values travel both ways: setting the duration or rent writes through to
 * the plots, while the update methods derive the group's figures from them. Typical rent, average
 * rent and association value are kept between calls, and the first and last must be brought up to
 * date before they are read. The sale order relies on that association value. Size limits and the
 * id counter belong to the current run, not to a group.
 */
#include "landscape/parcelGroup.h"

#include <limits>

#include "base/ErrorChannel.h"
#include "base/RunContext.h"
#include "base/SettingsHandler.h"
#include "kernel/agent.h"
#include "landscape/PlotHolder.h"
#include "landscape/SectorLinks.h"

// The parcel-group switches and the id counter of a run, kept in its run
// context.
struct ParcelGroupSwitches {
    // Each new group takes the current value and raises it by one, so ids follow the order of
    // creation within a run, starting at 0.
    int nextId = 0;
    int maxSize = 100;
    int diagonal = 0;
    // Smallest parcel group (LMMINPGSIZE); kept for the parcel groups, read by none yet.
    int minSize = 0;
};

namespace {
ParcelGroupSwitches& state() { return currentRunContext().parcelGroups.made(); }

// How an agent appears in a group's table: a farm household by its
// farmstead id, the landowner as 0, anything else as -1.
int tableIdOf(agent* a) {
    if (a == nullptr) return -1;
    if (a->getAgentType() == 1) {
        if (dynamic_cast<PlotHolder*>(a) == nullptr) {
            fail("Error: 'parcelGroup::printToStream' dynamic_cast to agentF failed\n");
        }
        return a->getFarmsteadID();
    }
    return a->getAgentType() == 0 ? 0 : -1;
}
}  // namespace

int getMaxParcelGroupSize() { return state().maxSize; }
void setMaxParcelGroupSize(int n) { state().maxSize = n; }
int getParcelGroupDiagonal() { return state().diagonal; }
void setParcelGroupDiagonal(int d) { state().diagonal = d; }
int getMinParcelGroupSize() { return state().minSize; }
void setMinParcelGroupSize(int n) { state().minSize = n; }

int parcelGroupIdOf(const parcelGroup& group) { return group.getId(); }
double parcelGroupAverageRentOf(const parcelGroup& group) { return group.getAverageRent(); }

parcelGroup::parcelGroup(const SettingsHandler& runSettingsIn, int o, int u, int catchment, int sector, int years,
                         double r, SectorLinks* l)
    : runSettings(runSettingsIn),
      user(u),
      owner(o),
      id(state().nextId++),
      catchmentIdx(catchment),
      sectorIdx(sector),
      rent(r),
      duration(years),
      sectorLinks(l) {}

SectorLinks& parcelGroup::links() const { return sectorLinks ? *sectorLinks : noSectorLinks(); }

// Also points the plot back to this group and marks the typical and average rents as stale. The
// group's duration and total rent are not adjusted here; updateDurationFromPlots and
// updateRentFromPlots do that.
void parcelGroup::addPlot(tevraPlotCell* plot) {
    plots.insert(plot);
    plot->setParcelGroup(this);
    typicalRentCurrent = 0;
    averageRentStamp = 0;
}

void parcelGroup::removePlot(tevraPlotCell* plot) {
    plots.erase(plot);
    typicalRentCurrent = 0;
    averageRentStamp = 0;
}

void parcelGroup::addPlotAndInitWithOwner(tevraPlotCell* plot, agent& a) {
    addPlot(plot);
    const int type = a.getAgentType();
    // Must come before the cast below, whose error text uses the type as an index into three
    // names.
    if (type != 0 && type != 1 && type != 2) {
        fail("Error: <parcelGroup::addPlotAndInitWithOwner>: invalid agent type for plot assignment failed\n");
    }
    auto* holder = dynamic_cast<PlotHolder*>(&a);
    if (holder == nullptr) {
        static const char* const names[] = {"agentL", "agentF", "agentO"};
        fail("Error: <parcelGroup::addPlotAndInitWithOwner>: dynamic_cast to %s failed\n", names[type]);
    }
    holder->takeOwnedPlot(plot);
}

// Returns the mean column first and the mean row second. Plots at (2, 4), (3, 4) and (7, 7) give
// 12 / 3 = 4 and 15 / 3 = 5. An empty group has no centre and is an error.
std::pair<double, double> parcelGroup::getCentroid() const {
    if (plots.empty()) {
        fail("Error: Requesting centroid of empty parcel group %d\n", id);
    }
    long long sumCol = 0;
    long long sumRow = 0;
    for (const tevraPlotCell* p : plots) {
        sumCol += p->getCol();
        sumRow += p->getRow();
    }
    const double n = static_cast<double>(plots.size());
    return {static_cast<double>(sumCol) / n, static_cast<double>(sumRow) / n};
}

std::vector<int> parcelGroup::countPlotsPerSoilType() const {
    std::vector<int> counts(static_cast<std::size_t>(runSettings.getTypen() > 0 ? runSettings.getTypen() : 0), 0);
    for (const tevraPlotCell* p : plots) {
        const int t = p->getSoilType();
        // A soil type outside the configured range is left out, so the counts can add up to less
        // than the number of plots.
        if (t >= 0 && t < static_cast<int>(counts.size())) ++counts[static_cast<std::size_t>(t)];
    }
    return counts;
}

// Writes the contract to each plot: any value but 0 marks it as rented for that many years, 0 sets
// it free. The association value depends on the duration and is cleared, so updateAssociationValue
// has to run again before groups are sorted for sale.
void parcelGroup::setDuration(int years) {
    duration = years;
    associationValue = 0.0;
    for (tevraPlotCell* p : plots) {
        if (years != 0) {
            p->setStatusRented(years);
        } else {
            p->setStatusFree();
            p->setRentalYears(0);
        }
    }
}

// Spreads the total evenly: 900 over 3 plots gives each plot 300, whatever its soil type. An empty
// group keeps the total, but no plot carries it.
void parcelGroup::setRentTotal(double total) {
    rent = total;
    const double perPlot = plots.empty() ? 0.0 : total / static_cast<double>(plots.size());
    for (tevraPlotCell* p : plots) p->setRent(perPlot);
}

// The shortest contract among the plots counts for the group: 5, 3 and 4 years give 3. An empty
// group gets -1, which no running contract has.
void parcelGroup::updateDurationFromPlots() {
    if (plots.empty()) {
        duration = -1;
        return;
    }
    int smallest = std::numeric_limits<int>::max();
    for (const tevraPlotCell* p : plots) smallest = std::min(smallest, p->getRentalYears());
    duration = smallest;
}

// The reverse of setRentTotal: the plots keep their rents and the group takes their sum, which is
// 0 for an empty group.
void parcelGroup::updateRentFromPlots() {
    double sum = 0.0;
    for (const tevraPlotCell* p : plots) sum += p->getRent();
    rent = sum;
}

double parcelGroup::getAverageRent() const {
    if (plots.empty()) {
        fail("Error: Requesting average rent of empty parcel group %d\n", id);
    }
    // The average is worked out again only if the stamp of the plot rents differs from the one
    // noted at the last calculation.
    if (averageRentStamp != plotRentsStamp()) {
        double sum = 0.0;
        for (const tevraPlotCell* p : plots) sum += p->getRent();
        averageRent = sum / static_cast<double>(plots.size());
        averageRentStamp = plotRentsStamp();
    }
    return averageRent;
}

void parcelGroup::updateAssociationValue(double rate) {
    associationValue = 0.0;
    containsFarmsteadPlot = 0;
    permanentCropPlots = 0;
    // A group under contract keeps the value 0, no farmstead mark and no permanent crops. The
    // three resets therefore stand before this exit, or figures from an earlier call would
    // survive.
    if (duration > 0) return;
    for (const tevraPlotCell* p : plots) {
        if (p->getPlotStatus() == 1) containsFarmsteadPlot = 1;
        if (p->getPlotStatus() == 2) ++permanentCropPlots;
        associationValue += links().getLandPurchasePrice(p->getSoilType(), rate);
    }
}

// Sums expected rent times plot size over the plots and keeps the result until addPlot or
// removePlot marks it as stale. Call this before getTypicalRent, which cannot calculate and fails
// on a stale value.
double parcelGroup::updateTypicalRent() {
    if (typicalRentCurrent == 0) {
        double sum = 0.0;
        for (const tevraPlotCell* p : plots)
            sum += links().getExpectedRent(p->getSoilType()) * runSettings.getPlotSize();
        typicalRent = sum;
        typicalRentCurrent = 1;
    }
    return typicalRent;
}

double parcelGroup::getTypicalRent() const {
    if (typicalRentCurrent == 0) {
        fail("Error: 'parcelGroup::getTypicalRent' typicalRent is not up-to-date!\n");
    }
    return typicalRent;
}

void parcelGroup::printTable(std::FILE* file, int /*catchment*/, int /*sector*/) const {
    // An empty group still gets a line, so that its id shows up in the table.
    if (plots.empty()) {
        std::fprintf(file, "%d\tempty\n", id);
        return;
    }
    SectorLinks& l = links();
    const int ownerShown = tableIdOf(l.getAgentByID(owner));
    const int userShown = tableIdOf(l.getAgentByID(user));
    for (const tevraPlotCell* p : plots) {
        std::fprintf(file, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", id, ownerShown, userShown,
                     l.toGlobalColumn(p->getCol()), l.toGlobalRow(p->getRow()), p->getPlotStatus(),
                     tableIdOf(l.getAgentByID(p->getOwner())), tableIdOf(l.getAgentByID(p->getUser())), p->getRow(),
                     p->getCol());
    }
}

// Puts the larger group first. Equal sizes compare as equal, which lets a stable sort keep their
// former order.
bool compareParcelGroupsBySize(const parcelGroup* a, const parcelGroup* b) {
    return a->getNumberOfPlots() > b->getNumberOfPlots();
}

// Each criterion decides only if the earlier ones tie: shorter duration, no farmstead, fewer
// permanent crop plots, lower value per plot. The farmstead thus goes last among groups of equal
// duration.
bool compareParcelGroupsForSale(const parcelGroup* a, const parcelGroup* b) {
    if (a->getDuration() != b->getDuration()) return a->getDuration() < b->getDuration();
    if (a->containsFarmstead() != b->containsFarmstead()) return !a->containsFarmstead();
    if (a->getNumberOfPermanentCropPlots() != b->getNumberOfPermanentCropPlots())
        return a->getNumberOfPermanentCropPlots() < b->getNumberOfPermanentCropPlots();
    // Compares value per plot, not in total: 900 on 3 plots gives 300 and goes before 800 on 2
    // plots with 400. An empty group counts as 0, which avoids dividing by zero.
    const double va = a->getNumberOfPlots() > 0 ? a->getAssociationValue() / a->getNumberOfPlots() : 0.0;
    const double vb = b->getNumberOfPlots() > 0 ? b->getAssociationValue() / b->getNumberOfPlots() : 0.0;
    return va < vb;
}
