/*
 * Holds one segment of a population network: it reads the segment's financial figures, innovation
 * rows and soil figures from a file, answers look-ups on the network's catalogue and keeps a
 * registry of perennial crops with their costs. readInputFromFile has to come first, because it
 * ends by building the registry from the rates, the innovation rows and the catalogue. Later
 * updates recompute the registry's costs in place, walking the catalogue in the same order as the
 * build. makeInnovationAccessible opens an innovation row and passes the new access on to the
 * registry. Where a figure is missing, look-ups such as getPurPriceOfObject stop the run through
 * fail instead of returning a mark.
 */
#include "population/segment.h"

#include <algorithm>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/InputPlace.h"
#include "base/NumberText.h"
#include "base/OutputFile.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/FinancialHelpers.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"

// Only the identity, the file name and the links to settings, calendar and catalogue are set here.
// The rates, innovation rows and soil figures come with readInputFromFile.
segment::segment(const SettingsHandler& runSettingsIn, const TimeHandler& calendarIn, int segmentIdIn, int networkIdIn,
                 std::string fileNameIn, const NetworkCatalogue& networkIn)
    : runSettings(runSettingsIn),
      calendar(calendarIn),
      segmentId(segmentIdIn),
      networkId(networkIdIn),
      network(networkIn),
      fileName(std::move(fileNameIn)) {}

// The rest of the chain is released one segment at a time, without recursion.
segment::~segment() {
    // The right-hand side of the loop's assignment runs before the old segment is deleted, so each
    // segment has already handed on its successor when its own destructor runs. Letting the
    // unique_ptr members delete one another would nest one destructor call per segment, and a long
    // chain could exhaust the stack.
    std::unique_ptr<segment> rest = std::move(next);
    while (rest) rest = rest->takeNextSegment();
}

namespace {
OutputFile openForWriting(const std::string& path) {
    OutputFile out(path, "w");
    // A file that cannot be opened stops the run here, so callers use the returned handle without
    // testing it.
    if (!out) {
        failWriting("Error when writing %s\n", path.c_str());
    }
    return out;
}

// Debug file names carry the network and segment IDs with a separator, so
// that network 1 segment 11 and network 11 segment 1 differ.
std::string testFileName(const std::string& outputDirectory, const std::string& stem, int networkId, int segmentId) {
    return outputDirectory + "/out/test/" + stem + std::to_string(networkId) + "_" + std::to_string(segmentId) + ".tst";
}
}  // namespace

// ---------------------------------------------------------------------------
// Look-ups on the network's catalogue
// ---------------------------------------------------------------------------

const investmentObject* segment::findObject(int objectID) const {
    // A negative index means that the catalogue has no such object and becomes a null pointer.
    // Otherwise the pointer leads into the catalogue's own storage, so it must not be kept across
    // a change to network.objects.
    const int index = network.findObjectIndex(objectID);
    return index < 0 ? nullptr : &network.objects[static_cast<std::size_t>(index)];
}

std::string segment::perennialFilesLine(int objectID) const {
    return formatText("Check object %d in the perennial crops file %s and in the network file %s\n", objectID,
                      runSettings.getFullTevraFilename(4, 1102, -1, -1, -1, -1, -1, -1).c_str(),
                      network.fileName.empty() ? "(no network file)" : network.fileName.c_str());
}

std::string segment::networkFileLine() const {
    return formatText("The investment objects of network %d are those of %s\n", networkId,
                      network.fileName.empty() ? "(no network file)" : network.fileName.c_str());
}

// The format must take two integers, first the object ID (or the type, from getObjectIdOfType) and
// then the network ID. Callers go on to use their object pointer right after this call, so it must
// not return.
void segment::objectNotFound(const char* format, int objectID, const std::string& where) const {
    // Without a place of its own the message names the network's file.
    const std::string message = formatText(format, objectID, networkId) + (where.empty() ? networkFileLine() : where);
    // The finished text is passed as an argument and not as the format, because it contains a file
    // name and a percent sign in it would otherwise be taken as a conversion.
    fail("%s", message.c_str());
}

int segment::getRowOfObject(int objectID) const {
    return getRowOfObject(objectID, [] { return std::string(); });
}

int segment::getLifespanOfObject(int objectID) const {
    const investmentObject* o = findObject(objectID);
    // An unknown object and a lifespan of -1, the mark for a value not set, end in the same
    // message. The order of the test matters, since o may be null.
    if (!o || o->lifeSpan == -1) {
        objectNotFound("Error: no valid lifespan for object[%d]\n in 'investmentObjectsInNetwork'[%d]\n", objectID);
    }
    return o->lifeSpan;
}

int segment::getObjectIdOfLpActivity(int lpColumn) const { return network.findObjectIdOfLpActivity(lpColumn); }

int segment::getObjectIdOfOutput(double value) const {
    for (const investmentObject& o : network.objects) {
        // The comparison is exact, so the value must be the stored number itself and not one
        // recomputed with rounding. The first object with that value decides: if its ID is -1 the
        // search ends and the run stops, even if a later object has the same value and a valid ID.
        if (o.RhsValue == value && o.objectID != -1) return o.objectID;
        if (o.RhsValue == value) break;
    }
    fail("Error: no valid object for output[%f]\n in 'investmentObjectsInNetwork'[%d]\n%s", value, networkId,
         networkFileLine().c_str());
}

int segment::getObjectIdOfPurchasePrice(double price) const {
    for (const investmentObject& o : network.objects) {
        // As in getObjectIdOfOutput, equality is exact and the first match decides. Two objects
        // with the same purchase price therefore give the ID of the one listed first.
        if (o.purPrice == price && o.objectID != -1) return o.objectID;
        if (o.purPrice == price) break;
    }
    fail("Error: no valid object for purchase price[%f]\n in 'investmentObjectsInNetwork'[%d]\n%s", price, networkId,
         networkFileLine().c_str());
}

int segment::getObjectIdOfType(int type) const {
    for (const investmentObject& o : network.objects) {
        // Several objects may share a type; the ID returned is that of the first one in catalogue
        // order, and a first match with ID -1 ends the search.
        if (o.type == type && o.objectID != -1) return o.objectID;
        if (o.type == type) break;
    }
    objectNotFound("Error: no valid objectID for object type[%d]\n in 'investmentObjectsInNetwork'[%d]\n", type);
}

double segment::getPurPriceOfObject(int objectID) const {
    const investmentObject* o = findObject(objectID);
    // The mark for a missing price is exactly -1.0. A price of 0 is a valid answer and is
    // returned.
    if (!o || o->purPrice == -1.0) {
        objectNotFound("Error: 'purPrice' of object [%d] not found\nin 'investmentObjectsInNetwork'[%d]\n", objectID);
    }
    return o->purPrice;
}

double segment::getShareECOfObject(int objectID) const {
    const investmentObject* o = findObject(objectID);
    // A share of 0 passes as a real value; only -1.0 counts as missing.
    if (!o || o->shareEC == -1.0) {
        objectNotFound("Error: 'self-f' of object [%d] not found\nin 'investmentObjectsInNetwork'[%d]\n", objectID);
    }
    return o->shareEC;
}

// Nothing in the system calls it; like the purchase-price look-up it gives the
// object's purchase price.
double segment::getILCOfObject(int objectID) const {
    const investmentObject* o = findObject(objectID);
    if (!o || o->purPrice == -1.0) {
        objectNotFound("Error: 'i_LC' of object [%d] not found\nin 'investmentObjectsInNetwork'[%d]\n", objectID);
    }
    return o->purPrice;
}

int segment::getLpRowOfObject(int objectID) const {
    const investmentObject* o = findObject(objectID);
    // The row returned is the object's LpCapacity, with -1 standing for none.
    if (!o || o->LpCapacity == -1) {
        objectNotFound("Error: 'LpRow' of object [%d] not found\nin 'investmentObjectsInNetwork'[%d]\n", objectID);
    }
    return o->LpCapacity;
}

// Only the object's existence is checked. Single fields of the returned object may still hold the
// -1 mark that getters such as getLifespanOfObject test for, so a caller that reads them directly
// has to test for it. The reference leads into the catalogue.
const investmentObject& segment::getObject(int objectID) const {
    const investmentObject* o = findObject(objectID);
    if (!o) objectNotFound("Error: 'name' of object [%d] not found\nin 'investmentObjectsInNetwork'[%d]\n", objectID);
    return *o;
}

namespace {
double soilEntry(const std::vector<double>& values, int soil, const char* name, int networkId, int segmentId) {
    // Valid soil types run from 0 to the size less one: with three entries, soil 2 is answered and
    // soil 3 stops the run. The negative test has to come before the cast to an unsigned index.
    if (soil < 0 || soil >= static_cast<int>(values.size())) {
        fail("Error: soil type[%d] has no entry in '%s' of segment[%d][%d]\n", soil, name, networkId, segmentId);
    }
    return values[static_cast<std::size_t>(soil)];
}
}  // namespace

double segment::getInvestmentBound(int soil) const {
    // The bounds are filled only when permcMdl is 1. In other settings the vector stays empty and
    // a call for any soil type stops the run.
    return soilEntry(investmentBounds, soil, "investmentBounds", networkId, segmentId);
}

double segment::getInvShadowPrice(int soil) const {
    return soilEntry(invShadowPrices, soil, "invShadowPrices", networkId, segmentId);
}

// ---------------------------------------------------------------------------
// Innovations
// ---------------------------------------------------------------------------

const innovationInSegment& segment::getInnovationRow(int index) const {
    // An index out of range throws std::out_of_range from at() instead of ending through fail. A
    // negative index becomes a very large unsigned number in the cast and is caught the same way.
    return innovationsInSegment.at(static_cast<std::size_t>(index));
}

int segment::getIndexOfInnovation(int innovationID) const {
    for (std::size_t k = 0; k < innovationsInSegment.size(); ++k) {
        if (innovationsInSegment[k].innovationID == innovationID) return static_cast<int>(k);
    }
    fail("Error: innovation[%d] not found\nin 'innovationsInSegment'[%d][%d]\n", innovationID, networkId, segmentId);
}

int segment::isInnovationAccessible(int innovationID) const {
    // An innovation without a row stops the run inside getIndexOfInnovation, so the index used
    // here is within the vector.
    return innovationsInSegment[static_cast<std::size_t>(getIndexOfInnovation(innovationID))].accessible;
}

// Records the exposure and opens the innovation if the mode's condition holds. Access is only ever
// given here and not withdrawn: a row already open stays open when the exposure falls later.
void segment::makeInnovationAccessible(int period, int index, int mode, double exposure) {
    if (index < 0 || index >= getNumberOfInnovations()) {
        fail("Error for innovation with index[%d]\nThere are %d innovations listed for segment[%d][%d]\n", index,
             getNumberOfInnovations(), networkId, segmentId);
    }
    innovationInSegment& row = innovationsInSegment[static_cast<std::size_t>(index)];
    // The exposure is stored before the early return, so it stays current for rows that are
    // already accessible.
    row.exposure = exposure;
    if (row.accessible == 1) return;
    // networkThreshold is the file's threshold times the network's overlap, since
    // readInputFromFile scales it. With a file value of 0.5 and an overlap of 0.8 an exposure of
    // 0.4 is the limit.
    const bool reached = exposure >= networkThreshold;
    const bool fromX = period >= row.available;
    bool open = false;
    // The modes combine the two conditions: 0 asks for exposure, 3 for the period, 1 for either
    // and 2 for both. For a row available from period 3, in period 2 with the threshold reached,
    // modes 0 and 1 open it while modes 2 and 3 do not.
    switch (mode) {
        case 0: open = reached; break;
        case 1: open = fromX || reached; break;
        case 2: open = fromX && reached; break;
        case 3: open = fromX; break;
        default:
            fail(
                "Error in 'PopulationNetworkSegment\nNon-valid mode of innovation communication[%d]\nCheck basic data "
                "input file\n",
                mode);
    }
    if (!open) return;
    row.accessible = 1;
    // The registry holds its own copy of the access flag, taken when it was built. Without this
    // call the perennial crops of the innovation would stay closed although the row is open.
    updateAccessToPermanentCrop(index);
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        std::printf("Innovation with ID[%d] now accessible in segment[%d][%d] \n", row.innovationID, networkId,
                    segmentId);
    }
}

// ---------------------------------------------------------------------------
// Segment file
// ---------------------------------------------------------------------------

void segment::scan(int result, const char* label) const {
    // A result of 0 or less means that no value was read. The echo is written before
    // checkScanResult gets the result, so that what was read up to that point is on file if the
    // check ends the run.
    if (result <= 0 && runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        const std::string echo = testFileName(runSettings.getOUTDIR(), "Segm", networkId, segmentId);
        std::printf(" Test1  --> :  Writing segment to file: %s\n", echo.c_str());
        writeToFile(echo);
    }
    checkScanResult(result, label);
}

// The network's innovation IDs in index order (ascending, the catalogue's
// order; objects with -1 are no innovation).
std::vector<int> segment::networkInnovationIds() const {
    std::vector<int> ids;
    for (const investmentObject& o : network.objects) {
        // Only neighbours are compared, so repeated IDs are dropped only because the catalogue
        // lists them in ascending order. Objects with innovation IDs -1, 0, 0, 2 give the list 0,
        // 2.
        if (o.innovationID >= 0 && (ids.empty() || ids.back() != o.innovationID)) ids.push_back(o.innovationID);
    }
    return ids;
}

// The rows are addressed by innovation index (ascending innovation ID of the
// catalogue): a row that names another innovation than its index would be
// applied to the wrong innovation.
void segment::checkInnovationRows() const {
    const std::vector<int> expected = networkInnovationIds();
    // Only the rows that both lists have are compared here. A difference in length is left to
    // checkInnovationCount, which relies on this comparison having passed.
    const std::size_t n = std::min(expected.size(), innovationsInSegment.size());
    for (std::size_t k = 0; k < n; ++k) {
        if (innovationsInSegment[k].innovationID != expected[k]) {
            fail(
                "Error in segment file '%s'\nInnovation row[%d] lists innovation[%d] where innovation[%d] of "
                "network[%d] is expected\nRows must follow the network's innovations in ascending order of "
                "innovation ID\n",
                fileName.c_str(), static_cast<int>(k), innovationsInSegment[k].innovationID, expected[k], networkId);
        }
    }
}

// After the rows in order (checkInnovationRows), one row per innovation: a
// row beyond them would be diffused and reported as a second copy of one or
// as an innovation the network does not have, and a missing row would stop
// the diffusion step only when it is reached.
void segment::checkInnovationCount() const {
    const std::vector<int> expected = networkInnovationIds();
    const int rows = getNumberOfInnovations();
    const int innovations = static_cast<int>(expected.size());
    if (rows == innovations) return;
    std::string problem;
    if (rows > innovations) {
        // The first rows list every innovation in order, so the next row
        // either repeats one of them or names one the network does not have.
        const int id = innovationsInSegment[expected.size()].innovationID;
        // Tells a repeated row from an unknown one. With expected IDs 0, 1, 2 and rows 0, 1, 2, 1,
        // row[3] is reported as a repeat of row[1]; were its ID 7, it would be reported as an
        // innovation the network lacks.
        const auto at = std::find(expected.begin(), expected.end(), id);
        problem = at != expected.end()
                      ? formatText("Innovation row[%d] lists innovation[%d] again (already in row[%d])", innovations,
                                   id, static_cast<int>(at - expected.begin()))
                      : formatText("Innovation row[%d] lists innovation[%d], which network[%d] does not have",
                                   innovations, id, networkId);
    } else {
        // The rows present match the start of the expected list, so the first one missing stands
        // at position rows. With expected IDs 0, 1, 2 and two rows, innovation 2 is named.
        problem =
            formatText("Innovation[%d] of network[%d] has no row", expected[static_cast<std::size_t>(rows)], networkId);
    }
    fail(
        "Error in segment file '%s'\n%s\nInnovation rows: %d, innovations of network[%d]: %d\nEach of the "
        "network's innovations must be listed once, in ascending order of innovation ID\n",
        fileName.c_str(), problem.c_str(), rows, networkId, innovations);
}

// Reads the values strictly in file order, so moving a scan call changes which number lands in
// which field. The rates have to be final before the registry is built at the end, because its
// costs are worked out from them.
void segment::readInputFromFile() {
    const NetworkSetup& setup = network.setup;
    setNumVarsRead(0);
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf(" Test1  --> :  Reading segment from file: %s\n", fileName.c_str());
    fileExists(fileName, true);
    FileHandle in = openOrExit(fileName, "r");
    std::FILE* f = in.get();

    scan(scanDouble(f, networkThreshold), "networkThreshold");
    // The check comes before the scaling by overlap, so the warning shows the number as it stands
    // in the file.
    if (networkThreshold < 0.0) warnOutsideMeaning(fileName, "adoption threshold", networkThreshold, "0 or more");
    networkThreshold *= setup.overlap;
    scan(scanDouble(f, opportunityWage), "opportunity wage");
    // Each value of a line is read and checked on its own under the line's label.
    for (double* v : {&rateLC, &rateSC, &rateSD, &shareEC}) scan(scanDouble(f, *v), "rateLC, rateSC, rateSD, shareEC");
    // The 2 counts back from the value read last: shareEC is 1 and rateSD is 2. This has to stay
    // directly after the loop, since another scan in between would shift the place.
    rateSDPlace = placeOfValueRead(f, fileName, 2);
    // Interest rates and the equity share outside what they can mean are
    // said once and used as read.
    const struct {
        const char* label;
        double value;
        double low;
        const char* range;
    } rates[] = {{"interest rate of long-term credit", rateLC, -1.0, "-1 to 1"},
                 {"interest rate of short-term credit", rateSC, -1.0, "-1 to 1"},
                 {"interest rate of deposits", rateSD, -1.0, "-1 to 1"},
                 {"equity share", shareEC, 0.0, "0 to 1"}};
    for (const auto& r : rates)
        if (r.value < r.low || r.value > 1.0) warnOutsideMeaning(fileName, r.label, r.value, r.range);
    // Only a rate of exactly zero is replaced, by the deposit rate plus two percentage points: a
    // deposit rate of 0.03 gives 0.05. This comes after the range warnings, which therefore show
    // the rates as read, and before calculationRate uses rateLC.
    if (rateLC == 0.0) {
        rateLC = rateSD + 0.02;
        warn("Warning: Credit interest rate of zero was corrected and set to %f\n", rateLC);
    }
    for (double* v : {&incomeTransfer, &sunkCosts, &migrationPull})
        scan(scanDouble(f, *v), "incomeTransfer, sunkCosts, migrationPull");
    if (sunkCosts < 0.0) warnOutsideMeaning(fileName, "sunk costs of exit", sunkCosts, "0 or more");
    int numberOfInnovations = 0;
    scan(scanInt(f, numberOfInnovations), "numberOfInnovations");
    if (numberOfInnovations < 0) {
        fail("Error: Not enough memory for 'innovationsInSegment'\nnumberOfInnovations is %d\n%s", numberOfInnovations,
             placeOfValueRead(f, fileName, 1).c_str());
    }
    // Emptying the list first keeps a second read from appending its rows to those of the first.
    innovationsInSegment.clear();
    for (int k = 0; k < numberOfInnovations; ++k) {
        innovationInSegment row;
        for (int* v : {&row.innovationID, &row.available, &row.accessible})
            scan(scanInt(f, *v), "innovationsInSegment: innovationID - available - accessible");
        // The file carries no exposure, so the row starts with -1.0 until makeInnovationAccessible
        // stores a value.
        row.exposure = -1.0;
        innovationsInSegment.push_back(row);
    }

    investmentBounds.clear();
    // A negative number of soil types counts as zero. The bounds get the same length as the
    // prices, and only with permcMdl 1; the file then holds a bound and a price in turn for each
    // soil type, otherwise prices alone.
    invShadowPrices.assign(static_cast<std::size_t>(std::max(setup.typen, 0)), 0.0);
    if (setup.permcMdl == 1) investmentBounds.assign(invShadowPrices.size(), 0.0);
    for (int s = 0; s < setup.typen; ++s) {
        const auto i = static_cast<std::size_t>(s);
        if (setup.permcMdl == 1) scan(scanDouble(f, investmentBounds[i]), "investmentBounds");
        scan(scanDouble(f, invShadowPrices[i]), "invShadowPrices");
    }
    in.reset();

    // The echo is written before the checks on the innovation rows, so the values read are on file
    // even when one of those checks stops the run.
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        const std::string echo = testFileName(runSettings.getOUTDIR(), "Segm", networkId, segmentId);
        std::printf(" Test1  --> :  Writing segment to file: %s\n", echo.c_str());
        writeToFile(echo);
    }
    checkInnovationRows();
    // A perennial object whose innovation has no row stops the registry's
    // build with the look-up's message; every other missing or extra row
    // is refused here.
    initAvailablePermanentCrops();
    checkInnovationCount();
}

// Writes the current state for inspection, not a copy of the input: after a complete read the
// threshold is the one already scaled by overlap and a zero credit rate has been replaced. The
// income transfer, sunk costs, migration pull and exposures are not written.
void segment::writeToFile(const std::string& path) const {
    const NetworkSetup& setup = network.setup;
    OutputFile out = openForWriting(path);
    std::FILE* f = out.get();
    std::fprintf(f, "Threshold\t%f\n", networkThreshold);
    std::fprintf(f, "OppWage\t%f\n", opportunityWage);
    std::fprintf(f, "rLC[%f] rSC[%f] rSD[%f] sEC[%f]\n", rateLC, rateSC, rateSD, shareEC);
    std::fprintf(f, "\n\nNumber of innovations\t%d\n\n", getNumberOfInnovations());
    for (const innovationInSegment& row : innovationsInSegment) {
        std::fprintf(f, "%d\t%d\t%d\n", row.innovationID, row.available, row.accessible);
    }
    if (setup.permcMdl == 0) std::fprintf(f, "\nProxy shadow prices in different soil types\n");
    if (setup.permcMdl == 1) std::fprintf(f, "\nUpper bounds and proxy shadow prices in different soil types\n");
    for (std::size_t s = 0; s < invShadowPrices.size(); ++s) {
        if (setup.permcMdl == 1 && s < investmentBounds.size()) std::fprintf(f, "%f\t", investmentBounds[s]);
        std::fprintf(f, "%f\n", invShadowPrices[s]);
    }
}

void segment::print() const {
    std::printf("Segment[%d][%d] with threshold[%f]:\n", networkId, segmentId, networkThreshold);
    std::printf("PP\t life\t avl\t acc\n");
    for (const innovationInSegment& row : innovationsInSegment) {
        std::printf("%d\t%d\t%d\t%f\n", row.innovationID, row.available, row.accessible, row.exposure);
    }
}

// ---------------------------------------------------------------------------
// Registry of available permanent crops
// ---------------------------------------------------------------------------

double segment::calculationRate() const { return (1.0 - shareEC) * rateLC + shareEC * rateSD; }

// Passes a figure through unless it is -1.0, the mark for a figure the crop table could not give.
// The variant names the caller for the message: 1 is the build, 2 the start-of-period update and 3
// the production cost update.
double segment::checkedFigure(double value, int objectID, int registryIndex, int record, int variant) const {
    if (value != -1.0) return value;
    if (variant == 3) {
        fail(
            "Error for object[%d] in 'registryOfAvailablePermanentCrops'\nValue[%d][%d] in\tsegment[%d][%d] "
            "inconsistent\nCheck function <updateProductionCostsOfAvailablePermanentCrops>\n%s",
            objectID, registryIndex, record, networkId, segmentId, perennialFilesLine(objectID).c_str());
    }
    fail(
        "Error#%d for object[%d] in 'registryOfAvailablePermanentCrops'\nInconsistent index[%d] record[%d] in "
        "segment[%d][%d] \nCheck input data of permanent crops\n%s",
        variant, objectID, registryIndex, record, networkId, segmentId, perennialFilesLine(objectID).c_str());
}

// A figure of the registry rounded to 5 decimals (round1); one too large for
// round1 stops the run with its message, the object, the figure and the
// files it comes from.
double segment::roundFigure(int objectID, const char* figure, double x) const {
    if (x > 1e9) {
        fail(
            "Error: floating point too large for 'round1'\nprec[%d] y[%f]\nthe %s of perennial object %d of "
            "segment[%d][%d] is to be %s; figures of the registry of available permanent crops are rounded only up "
            "to 1e9\n%s",
            5, x, figure, objectID, networkId, segmentId, shortestText(x).c_str(),
            perennialFilesLine(objectID).c_str());
    }
    return round1(5, x);
}

namespace {
// The average-capital factor; at a rate of 0 its limit (n + 1) / (2 n), the
// average share still owed under straight repayment.
double averageCapital(int n, double rate) {
    // For n = 4 the limit is 5 / 8 = 0.625, the mean of the shares 1, 0.75, 0.5 and 0.25 owed in
    // the four years.
    if (rate == 0.0) return (n + 1.0) / (2.0 * n);
    return averageCapitalFactor(n, rate);
}
}  // namespace

// investmentCosts, cashDemandYear0, cashDemandAverage and (in the build and
// the start-of-period update) yearlyCostWithLand of one entry.
void segment::computeCostFigures(AvailablePermanentCrops& e, const investmentObject& o, int k, int j, double rate,
                                 int variant) {
    const NetworkSetup& setup = network.setup;
    // The link is used without a null test. That holds because initAvailablePermanentCrops returns
    // early on a null link and the two updates return when the registry is empty.
    const PermanentCropSource& crops = *setup.perennialCrops();
    const double P = o.purPrice;
    const double share = o.shareEC;
    const double d = o.rateDC;
    const int n = o.lifeSpan;
    const double C = checkedFigure(crops.getTotalValue12(k, 0, rate), o.objectID, j, 3, variant);
    // The price is split by the equity share. With P = 1000, share = 0.4 and n = 10 the financed
    // 600 is multiplied by the annuity factor, the own 400 is spread evenly as 40 a year, and the
    // crop's production costs C are added.
    e.investmentCosts =
        roundFigure(o.objectID, "investment costs", C + annuityFactor(n, d) * (1.0 - share) * P + share * P / n);
    e.cashDemandYear0 = roundFigure(o.objectID, "cash demand of year 0", share * P);
    const double C1 = checkedFigure(crops.getValueOverRemainingLife13(k, 0, rate), o.objectID, j, 5, variant);
    // Averages the capital tied up in the equity part. With P = 1000, share = 0.4, n = 10 and d =
    // 0 the factor is 11 / 20 = 0.55, which gives 220 before C1 is added.
    e.cashDemandAverage = roundFigure(o.objectID, "average cash demand", averageCapital(n, d) * share * P + C1);
    // The production cost update leaves yearlyCostWithLand at the value of the last build or
    // start-of-period update.
    if (variant == 3) return;
    if (setup.cropgMdl == 2) {
        double yieldPotential = 0.0;
        double price = 0.0;
        crops.getYieldPotentialAndPrice(o.LpActivity, yieldPotential, price);
        // The land part is the shadow price of the object's soil type. A soil type without an
        // entry stops the run in getInvShadowPrice.
        e.yearlyCostWithLand =
            roundFigure(o.objectID, "yearly cost with land",
                        annuityFactor(n, d) * (1.0 - share) * P + crops.findBreakEvenAge(k, yieldPotential, price) +
                            getInvShadowPrice(o.soil));
    } else {
        e.yearlyCostWithLand = 0.0;
    }
}

void segment::initAvailablePermanentCrops() {
    const NetworkSetup& setup = network.setup;
    // The link is set by the region; it answers null while the region holds
    // no table of perennial crops, and then no perennial is available.
    const PermanentCropSource* crops = setup.perennialCrops();
    registryOfAvailablePermanentCrops.clear();
    // The count is reset together with the registry, so a rebuild does not add to the old number.
    // It is also worked out when permcMdl is 0, in which case it can be above zero while the
    // registry stays empty.
    numAvailablePermanentCrops = 0;
    if (!crops) return;
    for (const investmentObject& o : network.objects) {
        if (crops->hasObjectId(o.objectID)) ++numAvailablePermanentCrops;
    }
    if (setup.permcMdl == 0 || numAvailablePermanentCrops == 0) return;

    // The rate weighs credit and deposits by the equity share: with shareEC 0.3, rateLC 0.06 and
    // rateSD 0.02 it is 0.7 * 0.06 + 0.3 * 0.02 = 0.048.
    const double rate = calculationRate();
    registryOfAvailablePermanentCrops.resize(static_cast<std::size_t>(numAvailablePermanentCrops));
    int j = 0;
    for (const investmentObject& o : network.objects) {
        // This must be the same test as in the counting loop above. If it let more objects
        // through, j would run past the entries made by the resize.
        if (!crops->hasObjectId(o.objectID)) continue;
        AvailablePermanentCrops& e = registryOfAvailablePermanentCrops[static_cast<std::size_t>(j)];
        const int k = crops->getIndexOfObjectId(o.objectID);
        e.purchasePrice = o.purPrice;
        // An object with innovation ID -1 depends on no innovation and is open from the start. The
        // others take the flag of their innovation row, so the rows must have been read before the
        // build.
        e.accessible = o.innovationID == -1 ? 1 : isInnovationAccessible(o.innovationID);
        e.availableUntil = o.availableUntil;
        e.annuityYields = roundFigure(o.objectID, "annuity of yields",
                                      checkedFigure(crops->getRemainingValue(k, 0, rate), o.objectID, j, 2, 1));
        computeCostFigures(e, o, k, j, rate, 1);
        // The stored column is one below the activity number, so activity 5 becomes column 4.
        // computeCostFigures passes LpActivity on without this shift.
        e.lpColumnInvestment = o.LpActivity - 1;
        e.lpYieldRow = o.LpYieldRow;
        e.soilSuitability = o.soil;
        e.minimumArea = o.minimumSize;
        e.objectID = o.objectID;
        const int labour = crops->getNumberOfLaborConstraints();
        if (labour > 0) {
            e.laborDemands.resizeVector(labour);
            for (int l = 0; l < labour; ++l) {
                e.laborDemands.setValue(
                    l, 0, roundFigure(o.objectID, "labour demand", crops->getValueOverRemainingLife15(k, 0, l, rate)));
            }
        }
        const int machinery = crops->getNumberOfMachineryConstraints();
        if (machinery > 0) {
            e.machineryDemands.resizeVector(machinery);
            for (int m = 0; m < machinery; ++m) {
                e.machineryDemands.setValue(m, 0,
                                            roundFigure(o.objectID, "machinery demand",
                                                        crops->getMachineryValueOverRemainingLife(k, 0, m, rate)));
            }
        }
        // The cash demand at the end of the year is worked out only when consMdl is 1, here and in
        // both updates.
        if (setup.consMdl == 1) {
            e.cashDemandEndOfYear =
                roundFigure(o.objectID, "cash demand at the end of the year",
                            checkedFigure(crops->getValueOverRemainingLife14(k, 0, rate), o.objectID, j, 6, 1));
        }
        ++j;
    }
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        writeRegistryToFile(
            testFileName(runSettings.getOUTDIR(), "AvailablePermanentCropsInSegment", networkId, segmentId));
}

// Recomputes only the cost and cash figures with the current rates and shadow prices. Purchase
// price, access, yields, labour and machinery demands and the LP positions stay as the build left
// them.
void segment::updateAvailablePermanentCrops() {
    const NetworkSetup& setup = network.setup;
    if (setup.permcMdl == 0 || registryOfAvailablePermanentCrops.empty()) return;
    const PermanentCropSource& crops = *setup.perennialCrops();
    const double rate = calculationRate();
    // Entries are matched by position, not by object ID. The catalogue's order and the set of
    // objects known to the crop table must therefore be the same as at the build, or figures would
    // be written into another object's entry.
    int j = 0;
    for (const investmentObject& o : network.objects) {
        if (!crops.hasObjectId(o.objectID)) continue;
        AvailablePermanentCrops& e = registryOfAvailablePermanentCrops[static_cast<std::size_t>(j)];
        const int k = crops.getIndexOfObjectId(o.objectID);
        computeCostFigures(e, o, k, j, rate, 2);
        if (setup.consMdl == 1) {
            e.cashDemandEndOfYear =
                roundFigure(o.objectID, "cash demand at the end of the year",
                            checkedFigure(crops.getValueOverRemainingLife13(k, 0, rate), o.objectID, j, 6, 2));
        }
        ++j;
    }
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        // The period leads the file name so that one period's output does not overwrite another's:
        // period 3 of network 1, segment 2 gives 3UpdatedPermanentCropsInSegment1_2.tst.
        writeRegistryToFile(testFileName(
            runSettings.getOUTDIR(),
            std::to_string(calendar.getCurrentModelPeriod()) + "UpdatedPermanentCropsInSegment", networkId, segmentId));
    }
}

void segment::updateProductionCostsOfAvailablePermanentCrops() {
    const NetworkSetup& setup = network.setup;
    // An empty registry covers the cases without a crop table, without perennial objects and with
    // permcMdl 0, since the build leaves it empty in each of them.
    if (registryOfAvailablePermanentCrops.empty()) return;
    const PermanentCropSource& crops = *setup.perennialCrops();
    const double rate = calculationRate();
    int j = 0;
    for (const investmentObject& o : network.objects) {
        if (!crops.hasObjectId(o.objectID)) continue;
        AvailablePermanentCrops& e = registryOfAvailablePermanentCrops[static_cast<std::size_t>(j)];
        const int k = crops.getIndexOfObjectId(o.objectID);
        // Variant 3 refreshes the investment costs and both cash demands, and selects the message
        // that points to this function if a figure is missing.
        computeCostFigures(e, o, k, j, rate, 3);
        if (setup.consMdl == 1)
            e.cashDemandEndOfYear = roundFigure(o.objectID, "cash demand at the end of the year",
                                                crops.getValueOverRemainingLife14(k, 0, rate));
        ++j;
    }
}

// The index is the position of the innovation row, which equals the position in
// objectIdsPerInnovation only because the rows follow the network's innovations in ascending
// order, as checkInnovationRows enforces.
void segment::updateAccessToPermanentCrop(int index) {
    const std::vector<MatrixDouble>& perInnovation = network.objectIdsPerInnovation;
    if (perInnovation.empty()) {
        fail("Error in <segment::updateAccessToPermanentCrop>\nCannot retrieve pointer to 'objectIdsPerInnovation'\n");
    }
    // A row beyond the network's innovations has no objects.
    if (index < 0 || index >= static_cast<int>(perInnovation.size())) return;
    const MatrixDouble& ids = perInnovation[static_cast<std::size_t>(index)];
    for (int r = 0; r < ids.rows(); ++r) {
        // The IDs are stored as doubles in the matrix and are turned back into integers for the
        // comparison. An ID without an entry in the registry is passed over.
        const int objectID = static_cast<int>(ids.getValue(r, 0));
        for (AvailablePermanentCrops& e : registryOfAvailablePermanentCrops) {
            if (e.objectID == objectID) {
                e.accessible = 1;
                break;
            }
        }
    }
}

// Writes one line per registry entry, with as many labour and machinery columns at the end as the
// entry has demands. The return value is the number of perennial objects counted by the build,
// which differs from the number of lines when permcMdl is 0 and such objects exist.
int segment::writeRegistry(std::FILE* f) const {
    std::fprintf(f,
                 "purchasePrice\taccessible\tannuityYields\tinvestmentCosts\tcashDemandYear0\tcashDemandAverage\t"
                 "cashDemandEndOfYear\tlpColumnInvestment\tlpYieldRow\tsoilSuitability\tminimumArea\tobjectID\tlabor "
                 "and machinery demands\n");
    for (const AvailablePermanentCrops& e : registryOfAvailablePermanentCrops) {
        std::fprintf(f, "%f\t%d\t", e.purchasePrice, e.accessible);
        std::fprintf(f, "%f\t%f\t%f\t%f\t%f\t", e.annuityYields, e.investmentCosts, e.cashDemandYear0,
                     e.cashDemandAverage, e.cashDemandEndOfYear);
        std::fprintf(f, "%d\t%d\t%d\t", e.lpColumnInvestment, e.lpYieldRow, e.soilSuitability);
        std::fprintf(f, "%f\t%d\t", e.minimumArea, e.objectID);
        for (int l = 0; l < e.laborDemands.rows(); ++l) std::fprintf(f, "%f\t", e.laborDemands.getValue(l, 0));
        for (int m = 0; m < e.machineryDemands.rows(); ++m) std::fprintf(f, "%f\t", e.machineryDemands.getValue(m, 0));
        std::fprintf(f, "\n");
    }
    return numAvailablePermanentCrops;
}

void segment::writeRegistryToFile(const std::string& path) const {
    OutputFile out = openForWriting(path);
    writeRegistry(out.get());
}
