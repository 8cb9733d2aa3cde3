/*
 * Builds, resets and prints a plot cell and gives access to its contents by number. The
 * constructor runs initialize, which puts the fields to their empty values through reset and then
 * creates the parts the options ask for: soil objects, coupling values and user-defined values.
 * getByContent and setByContent pass soil contents on to soilValue and coupling contents to the
 * coupling pair, so those parts must exist before such a content is used. Assigning an owner or a
 * user also rewrites the user's map id, the distance and the map colour. Setting a rent moves a
 * stamp common to the plots, against which parcel groups check their stored average.
 */
#include "landscape/tevraPlotCell.h"

#include <iomanip>
#include <iostream>
#include <sstream>

#include "base/ErrorChannel.h"
#include "base/RunContext.h"
#include "base/SettingsHandler.h"
#include "kernel/agent.h"
#include "landscape/PlotHolder.h"
#include "landscape/SectorLinks.h"
#include "utilities/FileHelpers.h"

namespace {
// Starts at 1 because a parcel group uses stamp 0 for "not summed yet"; a fresh group can then not
// take its unset average for a current one.
std::uint64_t rentsStamp = 1;
}  // namespace

std::uint64_t plotRentsStamp() { return rentsStamp; }
// Only counts up, so a stamp that a group stored before a rent change does not match afterwards.
// Code that changes a rent without passing here would leave old averages in use.
void noteRentChange() { ++rentsStamp; }

// Capacity layers of every plot cell of a run, kept in its run context.
struct PlotCellSwitches {
    int capacityLayers = 1;
};

namespace {
// The layer count belongs to the current run context, so the getter and setter below act on
// whichever run is current when they are called.
PlotCellSwitches& state() { return currentRunContext().plotCells.made(); }
}  // namespace

int getNumberOfPlotCapacityLayers() { return state().capacityLayers; }
// Cells read this number in reset, so a new value reaches an existing cell only when that cell is
// reset; set it before the grid is built.
void setNumberOfPlotCapacityLayers(int n) { state().capacityLayers = n; }

// Takes the switches from the settings but leaves soilProcessLength at 0 and links at null; a
// caller that needs either fills it in on the returned options.
tevraPlotCell::Options tevraPlotCell::optionsFromSettings(const SettingsHandler& runSettings) {
    Options o;
    o.withSoilRecord = runSettings.getCropgMdl() == 1;
    o.withSoilProcess = runSettings.getCropgMdl() == 1;
    o.withCoupling = runSettings.getHydroMdl() == 2;
    o.numUserDefined = runSettings.getNumUserDefinedLandscapeParameters();
    return o;
}

// The position and both indices are set here and are not touched by reset, so a cell keeps its
// place through every later initialize or reset.
tevraPlotCell::tevraPlotCell(int c, int r, int catchment, int sector, const Options& opts)
    : options(opts), col(c), row(r), sectorIdx(sector), catchmentIdx(catchment) {
    initialize();
}

tevraPlotCell::~tevraPlotCell() { release(); }

void tevraPlotCell::initialize() {
    // Comes first because reset clears shared state such as the group and the chain links, while
    // the steps below add the optional parts on top.
    reset();
    if (options.withSoilRecord) createSoilObjects();
    if (options.withCoupling) {
        resetPrecipitation();
        // One row for each content from 26 to 46, that is 46 - 26 + 1 = 21 rows in a single
        // column; getCouplingValue turns content 30 into row 4.
        couplingValues.resizeAndFill(21, 1, 0.0);
    }
    // On construction the vector is still empty when reset walks over it, so the values get both
    // their number and their start value of -1 here.
    if (options.numUserDefined > 0) cellUserDefined.assign(static_cast<std::size_t>(options.numUserDefined), -1.0);
    pGroup = nullptr;
}

void tevraPlotCell::reset() {
    marker = 0;
    // -1 stands for "none" in the id fields, which is also what printDetails tests before it
    // prints user, popID, cluID and nwID.
    farmsteadID = agentMapID = owner = userMapID = user = -1;
    distance = 0.0;
    soilType = NRU = mapColor = popID = cluID = nwID = -1;
    for (double& v : cellUserDefined) v = -1.0;
    // Clears only the cell's pointer back to the group. The group's own set of plots is not
    // changed, so taking the plot out of the group is up to the caller.
    pGroup = nullptr;
    plotStatus = 0;
    rentalYears = 0;
    // Goes through the setter rather than the field so that the rents' stamp moves and averages
    // that included the old rent are summed again.
    setRent(0.0);
    attachedAssets.clear();
    // Each layer starts with a free capacity of 1.0, and the list of attached assets is emptied
    // just before, so that the two agree.
    capacityForAssets.assign(static_cast<std::size_t>(getNumberOfPlotCapacityLayers()), 1.0);
    hasCrop = false;
    cropAct = cropIndex = -1;
    yield = -1.0;
    precipitation = -1.0;
    // Deallocated instead of refilled: zero rows mean "no monthly values", which
    // getByContent_monthly answers with -1 until the next monthly write.
    monthlyValues.deallocate();
    // Drops the links without joining the neighbours to each other, so a plot that is still in a
    // parcel list must be taken out of the list first.
    nextPlot = previousPlot = nullptr;
}

// Replaces any earlier soil record and fills the history with zeros. The new soil-process object
// does not count as set until setSoilProcessState has run, hence the flag is cleared last.
void tevraPlotCell::createSoilObjects() {
    sCon = std::make_unique<soilC>();
    for (auto& series : soilHistory) series.fill(0.0);
    if (options.withSoilProcess) slPro = std::make_unique<sProc>(options.soilProcessLength);
    soilProcessStateSet = false;
}

// Frees the optional parts but keeps position, owner and group. Afterwards the soil, capacity and
// user-defined accessors have nothing behind them until initialize has built the cell again.
void tevraPlotCell::release() {
    capacityForAssets.clear();
    slPro.reset();
    soilProcessStateSet = false;
    sCon.reset();
    monthlyValues.deallocate();
    couplingValues.deallocate();
    cellUserDefined.clear();
    cropAct = -1;
    yield = -1.0;
}

// Without links the common fallback object answers, so the global column and row can be asked of a
// cell that belongs to no sector.
SectorLinks& tevraPlotCell::getSectorLinks() const { return options.links ? *options.links : noSectorLinks(); }
int tevraPlotCell::getGlobalCol() const { return getSectorLinks().toGlobalColumn(col); }
int tevraPlotCell::getGlobalRow() const { return getSectorLinks().toGlobalRow(row); }

// ---- Contents ---------------------------------------------------------------

double& tevraPlotCell::soilValue(int content) const {
    // Returns a reference into the record so that getByContent and setByContent can share one
    // table of contents. The record must exist. The default branch stands for content 17, since
    // the callers pass only 11 to 17.
    soilC& s = *sCon;
    switch (content) {
        case 11: return s.N;
        case 12: return s.P;
        case 13: return s.K;
        case 14: return s.A;
        case 15: return s.C;
        case 16: return s.SL;
        default: return s.Se;
    }
}

// Integer fields are widened to double, so an id of -1 comes back as -1.0. The refused contents
// have no return or break of their own and depend on fail not coming back; otherwise control would
// run into the next case.
double tevraPlotCell::getByContent(int content) const {
    switch (content) {
        case 0: return farmsteadID;
        case 1: return agentMapID;
        case 2: return soilType;
        case 3: return cluID;
        case 4: return nwID;
        case 5: return popID;
        case 6: return mapColor;
        case 7: return distance;
        case 8: return userMapID;
        case 9: return sectorIdx;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17: return soilValue(content);
        case 22: return cropAct;
        case 23: return precipitation;
        case 26:
        case 27:
        case 28:
        case 29:
        case 30:
        case 31:
        case 32:
        case 33:
        case 34: return getCouplingValue(content);
        case 100: return yield;
        case 101: return cropIndex;
        // Contents 103 and 104 are asked of the group at each call and not stored in the cell,
        // which is why setByContent has no case for them.
        case 103: return pGroup ? parcelGroupIdOf(*pGroup) : -1.0;
        case 104: return pGroup ? parcelGroupAverageRentOf(*pGroup) : -1.0;
        case 1141: return -1.0;
        case 1137:
            fail("Error in <tevraPlotCell::getByContent>\nGIS-type content not found\n%s\n",
                 getContentName(content).c_str());
        case 47:
            fail(
                "Error in tevraPlotCell::getByContent\nUse <getByContent_monthly(Content cont)> as generic "
                "function\nor <getMonthlyIrrigationQuantity(m);) for monthly irrigation value)");
        case 102:
            fail(
                "Error in <tevraPlotCell::getByContent>\nFunction not implemented for %s,\nuse "
                "<tevraPlotCell::tevraPlotCell::getUserDefinedContent()> instead!\n",
                getContentName(content).c_str());
        default:
            fail("Error in <tevraPlotCell::getByContent>\nContent of this type not implemented\n%s\n",
                 getContentName(content).c_str());
    }
}

// Writes the single field and nothing that depends on it: setting content 1 or 8 changes a map id
// but not owner, user, distance or colour, which assignToOwner and assignToUser keep in step.
void tevraPlotCell::setByContent(int content, double value) {
    // Only the id contents hold ints; a real content (a soil value, a yield)
    // may hold any double. The map readers refuse an id that does not fit.
    const auto asInt = [value] { return static_cast<int>(value); };
    switch (content) {
        case 0: farmsteadID = asInt(); return;
        case 1: agentMapID = asInt(); return;
        case 2: soilType = asInt(); return;
        case 3: cluID = asInt(); return;
        case 4: nwID = asInt(); return;
        case 5: popID = asInt(); return;
        case 6: mapColor = asInt(); return;
        case 7: distance = value; return;
        case 8: userMapID = asInt(); return;
        case 9: sectorIdx = asInt(); return;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17: soilValue(content) = value; return;
        case 22: cropAct = asInt(); return;
        case 23: precipitation = value; return;
        case 26:
        case 27:
        case 28:
        case 29:
        case 30:
        case 31:
        case 32:
        case 33:
        case 34: setCouplingValue(content, value); return;
        case 100: yield = value; return;
        case 101: cropIndex = asInt(); return;
        case 1137:
            fail("Error in <tevraPlotCell::setByContent>\nGIS-type content not found\n%s\n",
                 getContentName(content).c_str());
        default:
            fail("Error in <tevraPlotCell::setByContent>\nContent of this type not implemented\n%s\n",
                 getContentName(content).c_str());
    }
}

double tevraPlotCell::getByContent_monthly(int content, int month) const {
    // A negative month or a cell without monthly values gives -1.0, the same value that the table
    // is filled with when it is created.
    if (month < 0 || monthlyValues.getRows() == 0) return -1.0;
    return monthlyValues.getValue(content - 46, month);
}

void tevraPlotCell::setByContent_monthly(int content, int month, double value) {
    // The table is created at the first write, with 2 rows for contents 46 and 47 and 12 columns
    // for months 0 to 11. Content 47 in the month 3 thus lands in row 1, column 3.
    if (monthlyValues.getRows() == 0) monthlyValues.resizeAndFill(2, 12, -1.0);
    monthlyValues.setValue(content - 46, month, value);
}

// The valid range is 0 to size - 1; with no user-defined parameters the vector is empty and every
// index is refused.
void tevraPlotCell::checkUserIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(cellUserDefined.size())) {
        fail("Error in <tevraPlotCell::getUserDefinedContent> :\n userContentId [%d] out of bounds\n", index);
    }
}

double tevraPlotCell::getUserDefinedContent(int index) const {
    checkUserIndex(index);
    return cellUserDefined[static_cast<std::size_t>(index)];
}

void tevraPlotCell::setUserDefinedContent(int index, double value) {
    checkUserIndex(index);
    cellUserDefined[static_cast<std::size_t>(index)] = value;
}

// The limits match the 21 rows of couplingValues: 26 maps to row 0 and 46 to row 20.
void tevraPlotCell::checkCouplingContent(int content, bool setting) const {
    if (content >= 26 && content <= 46) return;
    std::cout << " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"
              << (setting ? "ERROR when setting coupling value in cell."
                          : "ERROR when requesting coupling value in cell.")
              << "\n   Minimum content allowed: " << 26 << "\n   Maximum content allowed: " << 46 << "\n\n"
              << "          Content received: " << content << "\n !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!" << std::endl;
}

double tevraPlotCell::getCouplingValue(int content) const {
    checkCouplingContent(content, false);
    return couplingValues.getValue(content - 26, 0);
}

void tevraPlotCell::setCouplingValue(int content, double value) {
    checkCouplingContent(content, true);
    couplingValues.setValue(content - 26, 0, value);
}

// ---- Owner and user ---------------------------------------------------------

void tevraPlotCell::assignToOwner(const agent& a) {
    // Must be set before setUserAgent, which compares the user's map id with it. As both come from
    // the same agent here, the comparison holds and user becomes -1: an owner who farms his own
    // plot is not recorded as its user.
    agentMapID = a.getFarmsteadID();
    owner = a.getAgentID();
    setUserAgent(a);
    // Farmstead (1) and permanent crop (2) stay with the land when it changes hands; any other
    // status, such as rented (4), turns to free.
    if (plotStatus != 1 && plotStatus != 2) plotStatus = 0;
}

void tevraPlotCell::assignToUser(const agent& a) {
    // Set before setUserAgent, which takes it back to -1 if the agent has the same farmstead id as
    // the owner's map id. The reverse order would leave an owner entered as user.
    user = a.getAgentID();
    setUserAgent(a);
}

void tevraPlotCell::setUserAgent(const agent& a) {
    userMapID = a.getFarmsteadID();
    if (userMapID == agentMapID) user = -1;
    // The cast gives null for an agent that holds no plots; such an agent falls to the last branch
    // with distance -1 and colour 0.
    const auto* holder = dynamic_cast<const PlotHolder*>(&a);
    const int type = a.getAgentType();
    // Only type 1 gets a real distance. Types 0 and 2 keep their map colour but get -1, so readers
    // of the distance must expect a negative value.
    if (holder != nullptr && type == 1) {
        distance = holder->getDistanceToFarmstead(col, row);
        mapColor = holder->getColorInMaps();
    } else if (holder != nullptr && (type == 0 || type == 2)) {
        distance = -1.0;
        mapColor = holder->getColorInMaps();
    } else {
        distance = -1.0;
        mapColor = 0;
    }
}

// ---- Soil model -------------------------------------------------------------

void tevraPlotCell::setSoilNutrients(const std::array<double, 5>& v) {
    // Copies the first five values of the record only; SL and Se keep what they hold.
    sCon->N = v[0];
    sCon->P = v[1];
    sCon->K = v[2];
    sCon->A = v[3];
    sCon->C = v[4];
}

void tevraPlotCell::setSoilProcessState(const sProc& state) {
    // Creates an object of length 0 when the options asked for none, because state and values are
    // both copied over it in the next lines.
    if (!slPro) slPro = std::make_unique<sProc>(0);
    slPro->state = state.state;
    slPro->values = state.values;
    soilProcessStateSet = true;
}

void tevraPlotCell::setHistory(const std::array<double, 9>& values) {
    // The nine values lie series by series: values[5] is s = 1, p = 2, the oldest entry of the
    // second series. getHistory uses the same order, so the two can be used to save and restore.
    for (std::size_t s = 0; s < 3; ++s)
        for (std::size_t p = 0; p < 3; ++p) soilHistory[s][p] = values[s * 3 + p];
}

std::array<double, 9> tevraPlotCell::getHistory() const {
    std::array<double, 9> out{};
    for (std::size_t s = 0; s < 3; ++s)
        for (std::size_t p = 0; p < 3; ++p) out[s * 3 + p] = soilHistory[s][p];
    return out;
}

void tevraPlotCell::pushHistory(double a, double b, double c) {
    const double fresh[3] = {a, b, c};
    for (std::size_t s = 0; s < 3; ++s) {
        // Shifts from the oldest entry to the newest so that nothing is overwritten too early: 5,
        // 4, 3 with a fresh 6 becomes 6, 5, 4.
        soilHistory[s][2] = soilHistory[s][1];
        soilHistory[s][1] = soilHistory[s][0];
        soilHistory[s][0] = fresh[s];
    }
}

// ---- Print-outs -------------------------------------------------------------

void tevraPlotCell::printShort() const {
    // Prints column before row in catchment coordinates, whereas printToString and printToFile
    // print the sector's own row before column.
    std::cout << "Cell:" << getGlobalCol() << ", " << getGlobalRow() << "; Owner: " << agentMapID << "; User: " << user
              << "; Dist: " << distance << "; Soil: " << soilType << "; NRU: " << NRU << "; Status: " << plotStatus;
    if (hasCrop) std::cout << "; cropAct: " << cropAct;
    std::cout << std::endl;
}

void tevraPlotCell::printDetails() const {
    std::cout << "Cell:" << getGlobalCol() << ", " << getGlobalRow() << "\n   farmsteadID: " << farmsteadID
              << "\n   agentMapID: " << agentMapID << "\n   agentID of owner: " << owner
              << "\n   Distance: " << distance << "\n   SoilType: " << soilType << "\n   NRU: " << NRU
              << "\n   PlotStatus: " << plotStatus << "\n";
    if (hasCrop) std::cout << "   cropAct: " << cropAct << "\n";
    if (user != -1) std::cout << " User: " << user << "\n";
    if (popID != -1) std::cout << "popID: " << popID << "\n";
    if (cluID != -1) std::cout << "cluID: " << cluID << "\n";
    if (nwID != -1) std::cout << " nwID: " << nwID << "\n";
    std::cout.flush();
}

void tevraPlotCell::printOnScreen() const {
    printDetails();
    if (options.withCoupling) printCouplingMatrix();
}

void tevraPlotCell::printCouplingMatrix() const {
    std::cout << "cropAct: " << cropAct << std::endl;
    // Prints the monthly table, one line per content and one column per month, and only once a
    // monthly write has created it.
    if (monthlyValues.getRows() > 0) {
        std::cout << "Coupl Matrix monthly: " << std::endl;
        for (int r = 0; r < monthlyValues.getRows(); ++r) {
            for (int m = 0; m < monthlyValues.getCols(); ++m) std::cout << monthlyValues.getValue(r, m) << "\t";
            std::cout << "\n";
        }
        std::cout.flush();
    }
}

void tevraPlotCell::printIfCropped() const {
    // Goes by the crop activity number, not by the hasCrop flag that the other print-outs test; 0
    // and -1 print nothing.
    if (cropAct >= 1) printOnScreen();
}

void tevraPlotCell::printOnScreenTSPC() const {
    std::cout << "\nFunction tevraPlotCell::printOnScreenTSPC() not implemented" << std::endl;
}

std::string tevraPlotCell::printToString() const {
    std::string text =
        formatText("Plot(%3d, %3d): aID <%3d, %3d, %3d>   SoilType[%2d]   NRU[%2d]   Dist[%5.2f] UseType[%2d]\n", row,
                   col, owner, sectorIdx, catchmentIdx, soilType, NRU, distance, plotStatus);
    return text;
}

void tevraPlotCell::printToStream(std::ostream& out) const { out << printToString(); }

void tevraPlotCell::printToFile(std::FILE* file) const {
    // The two formats differ only in the closing crop field, so a change to the shared columns has
    // to be made in both.
    if (hasCrop)
        std::fprintf(
            file,
            "Plot(%3d, %3d)\taID <%3d, %3d, %3d>\tSoilType[%2d]\tNRU[%2d]\tDist[%5.2f]\tUseType[%2d]\tcropA[%d]\n", row,
            col, owner, sectorIdx, catchmentIdx, soilType, NRU, distance, plotStatus, cropAct);
    else
        std::fprintf(file, "Plot(%3d, %3d)\taID <%3d, %3d, %3d>\tSoilType[%2d]\tNRU[%2d]\tDist[%5.2f]\tUseType[%2d]\n",
                     row, col, owner, sectorIdx, catchmentIdx, soilType, NRU, distance, plotStatus);
}
