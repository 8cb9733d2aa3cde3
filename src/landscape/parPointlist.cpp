/*
 * Keeps plots in a doubly linked list whose nodes are owned by a deque, so the links, the deque
 * and the stored length must always describe the same elements. Appending adds at the back of all
 * three and clearing removes from the back. The reading methods walk from the first node along the
 * links and do not consult the stored length, except for the check that compares the two. Plots
 * are only pointed to, never created or deleted here. The irrigation trace works on the plot it is
 * given and not on the list.
 */
#include "landscape/parPointlist.h"

#include <cstdio>
#include <iostream>
#include <utility>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "crops/CropWater.h"
#include "landscape/PlotHolder.h"
#include "landscape/SectorLinks.h"
#include "landscape/tevraPlotCell.h"

parPointlist::~parPointlist() { clearList(); }

// Moving the deque hands over its storage, so the nodes stay at their addresses and the copied
// first and last remain valid. The source is then reset to an empty list, which its destructor can
// clear without a complaint about the length.
parPointlist::parPointlist(parPointlist&& other) noexcept
    : length(other.length), first(other.first), last(other.last), nodes(std::move(other.nodes)) {
    other.length = 0;
    other.first = other.last = nullptr;
    other.nodes.clear();
}

parPointlist& parPointlist::operator=(parPointlist&& other) noexcept {
    // Without this test a self-assignment would clear the very elements it is meant to keep.
    if (this != &other) {
        clearList();
        length = other.length;
        first = other.first;
        last = other.last;
        nodes = std::move(other.nodes);
        other.length = 0;
        other.first = other.last = nullptr;
        other.nodes.clear();
    }
    return *this;
}

void parPointlist::append(tevraPlotCell* plot) {
    // Growing a deque at its end leaves the existing nodes in place, so their addresses can serve
    // as links. A vector could move them and break every link.
    parPointNode* node = &nodes.emplace_back();
    node->setPlot(plot);
    node->setPrevious(last);
    if (last != nullptr)
        last->setNext(node);
    else
        first = node;
    last = node;
    ++length;
}

// Removes nodes from the tail until one is left, then that one. If the length is not 0 by then,
// the links ran out before the count did; this is reported, and the list is emptied all the same.
void parPointlist::clearList() {
    while (length > 1 && last != nullptr) {
        parPointNode* old = last;
        last = old->getPrevious();
        if (last != nullptr) last->setNext(nullptr);
        // Drops the deque's last node only if it is the one just unlinked, so that a mismatch
        // between links and storage does not remove another node.
        if (!nodes.empty() && &nodes.back() == old) nodes.pop_back();
        --length;
    }
    if (length == 1 && last != nullptr) {
        nodes.clear();
        length = 0;
    }
    if (length != 0)
        std::cout << "ERROR WHEN DEALLOCATING LIST parPointlist::clearList(). Should have length zero!" << std::endl;
    first = last = nullptr;
    nodes.clear();
}

// Row i holds the i-th plot, so the matrix needs two columns and at least as many rows as the list
// has plots. With 3 plots and 5 rows, the last two rows stay at -1.
void parPointlist::toMatrix(MatrixDouble& matrix) const {
    matrix.setAll(-1.0);
    int i = 0;
    for (const parPointNode* n = first; n != nullptr; n = n->getNext(), ++i) {
        matrix.setValue(i, 0, n->getPlot()->getY());
        matrix.setValue(i, 1, n->getPlot()->getX());
    }
}

void parPointlist::printOnScreen() const {
    for (const parPointNode* n = first; n != nullptr; n = n->getNext()) n->getPlot()->printShort();
    std::cout << "End of list" << std::endl;
}

void parPointlist::writeToFile(std::FILE* file) const {
    for (const parPointNode* n = first; n != nullptr; n = n->getNext()) n->getPlot()->printToFile(file);
}

// Compares coordinates rather than node addresses, so the element may come from another list.
// Returns -1 if no plot lies there.
int parPointlist::indexOf(const parPointNode* element) const {
    const tevraPlotCell* wanted = element->getPlot();
    int i = 0;
    for (const parPointNode* n = first; n != nullptr; n = n->getNext(), ++i)
        if (n->getPlot()->getX() == wanted->getX() && n->getPlot()->getY() == wanted->getY()) return i;
    return -1;
}

// Returns the number counted along the links, not the stored length, and leaves the stored length
// unchanged even if the two differ.
int parPointlist::checkLength() const {
    int count = 0;
    for (const parPointNode* n = first; n != nullptr; n = n->getNext()) ++count;
    if (count != length) {
        std::cout << "Length of <parPointlist> does not correspond with internal value for length!" << std::endl;
        std::cout << "New count: " << count << "    Old value: " << length << std::endl;
        std::cout << "HIT RETURN - continue, but stuipid." << std::endl;
        warn("Warning: length of plot pointer list %d does not match its counted length %d\n", length, count);
        waitForKey();
    }
    return count;
}

// Goes on after a mismatch so that each deviating plot is reported. An empty list counts as
// agreeing.
bool parPointlist::checkHasCropOfPlots(const SettingsHandler& runSettings, bool expected, int /*activityIndex*/) const {
    bool allAgree = true;
    for (const parPointNode* n = first; n != nullptr; n = n->getNext()) {
        const bool actual = n->getPlot()->get_hasCrop();
        if (actual != expected) {
            std::cout << "\nError while checking <get_hasCrop>" << std::endl;
            std::cout << "Actually: " << (actual ? 1 : 0) << " - Should be: " << (expected ? 1 : 0) << std::endl;
            allAgree = false;
        } else if (runSettings.getTestFlag(TestFlag::WaterDetails)) {
            std::cout << "\n(correct) ... " << (actual ? 1 : 0) << "    " << (expected ? 1 : 0) << std::endl;
        }
    }
    return allAgree;
}

void parPointlist::traceIrrigationUpdateOfPlot(const CropWater& cropWater, const tevraPlotCell& plot, int month,
                                               double value) const {
    if (!plot.get_hasCrop()) return;
    const int activity = plot.getCropActivity();
    // The activity serves as an index in the next lookup, so it must lie within the known
    // activities.
    if (activity < 0 || activity >= cropWater.getNumberOfActivities()) return;
    const int group = cropWater.getPointerToInfoOnActivityCropHydrology(activity)->getIrrigationPriorityGroup();
    if (group < 0) return;
    const int ownerId = plot.getOwnerId();
    const PlotHolder* household = plot.getSectorLinks().getPlotHolderByID(ownerId);
    // Tested only after the filters above, so an owner of another kind is an error only for plots
    // that would be traced.
    if (household == nullptr || !household->holdsAsFarmHousehold()) {
        fail("Error: owner[%d] of parcel[%d][%d] is no farm household in catchment[%d]\n", ownerId, plot.getRow(),
             plot.getCol(), plot.getCatchmentId());
    }
    household->printListingsForIrrigationTrace();
    std::printf("Updat2 parcel <thisMonth: %d>\n", month);
    std::printf("       Parcel Owner: %d\n", ownerId);
    std::printf("       subcatchment: %d\n", plot.getCatchmentId());
    std::printf("       Parcel      : (%d , %d)\n", plot.getRow(), plot.getCol());
    std::printf("       ACTIVE! crA : %d\n", activity);
    std::printf("               IPG : %d\n", group);
    std::printf("  NOW SETTING <m: %d>  TO: %f\n", month, value);
    std::printf("-------------------------------------------\n");
    // Pushes the trace out at once, so that it is not lost in the buffer if the run stops soon
    // after.
    std::fflush(stdout);
}
