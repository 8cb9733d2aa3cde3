/*
 * Reads the investment objects of one network from a text file, checks them, groups them by
 * innovation, and keeps a chain of segments sorted by threshold. readInputFromFile fills the
 * catalogue and builds its look-up maps; the searches by object ID or LP column, the land file and
 * the segments then work on that shared catalogue. initInnovations needs the finished catalogue,
 * because it sizes the result tables by the innovations it counts there. Segments have to be added
 * before readPerennialBonus and initExitStatistics, which both go by the number of segments at the
 * time of the call. Input that cannot be used ends in fail, while doubtful input is warned of and
 * kept.
 */
#include "population/s_liste.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/InputPlace.h"
#include "base/LandMarketParameters.h"
#include "base/NumberText.h"
#include "base/OutputFile.h"
#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/FinancialHelpers.h"
#include "utilities/TimeHandler.h"

// The values are copied, so a later change in the settings does not reach a setup made earlier.
// Members of the setup that are not assigned here, such as setNumPlotCapacityLayers, keep their
// defaults until someone else sets them.
NetworkSetup NetworkSetup::fromSettings(const SettingsHandler& runSettings) {
    NetworkSetup s;
    s.speclMdl = runSettings.getSpeclMdl();
    s.permcMdl = runSettings.getPermcMdl();
    s.typen = runSettings.getTypen();
    s.cropgMdl = runSettings.getCropgMdl();
    s.consMdl = runSettings.getConsMdl();
    s.overlap = runSettings.getOverlap();
    s.komm = runSettings.getKomm();
    return s;
}

// Takes the setup from the same settings and hands over to the constructor below, so that both
// ways of making a network share one initialisation.
s_liste::s_liste(const SettingsHandler& runSettingsIn, const TimeHandler& calendarIn, int networkIdIn)
    : s_liste(runSettingsIn, calendarIn, networkIdIn, NetworkSetup::fromSettings(runSettingsIn)) {}

// Settings and calendar are held by reference, so both must outlive the network. The setup is
// moved into the catalogue, which is where the other methods read it from.
s_liste::s_liste(const SettingsHandler& runSettingsIn, const TimeHandler& calendarIn, int networkIdIn,
                 NetworkSetup setupIn)
    : runSettings(runSettingsIn),
      calendar(calendarIn),
      networkId(networkIdIn),
      catalogue(networkIdIn, std::move(setupIn)) {}

// The chain is taken apart in a loop here instead of being left to the member's own destruction,
// where each segment would destroy its successor from within its own destructor, one call deeper
// per segment.
s_liste::~s_liste() { deleteSegments(); }

namespace {
// The same path serves the echo after a complete read and the one after a failed scan, for example
// Network2.tst for network 2. Opening it with "w" replaces the echo of an earlier read.
std::string networkEchoName(const std::string& outputDirectory, int networkId) {
    return outputDirectory + "/out/test/Network" + std::to_string(networkId) + ".tst";
}

OutputFile openForWriting(const std::string& path) {
    OutputFile out(path, "w");
    if (!out) {
        failWriting("Error when writing %s\n", path.c_str());
    }
    return out;
}
}  // namespace

// A failed scan first writes the catalogue read so far under test flag 1.
void s_liste::scan(int result, const char* label) const {
    // A result of 0 or below counts as a failed scan. The echo comes before checkScanResult so
    // that it is already on disk if that call ends the run.
    if (result <= 0 && runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        const std::string echo = networkEchoName(runSettings.getOUTDIR(), networkId);
        std::printf(" Test1  --> :  Writing network to file: %s\n", echo.c_str());
        writeToFile(echo);
    }
    checkScanResult(result, label);
}

// Reads the values in the fixed order of the file; a value added or moved here shifts the meaning
// of everything after it. The object already stands in the catalogue while it is being filled, so
// the echo of a failed scan shows it with the values read up to then.
void s_liste::readObject(std::FILE* in, investmentObject& o, std::array<long, 2>& replacementAt) {
    // Each value of a line is read and checked on its own under the line's label.
    const auto readInt = [&](int& v, const char* label) { scan(scanInt(in, v), label); };
    const auto readDouble = [&](double& v, const char* label) { scan(scanDouble(in, v), label); };
    const char* line1 = "investmentObject: objectID - innovationID - type - divisible";
    for (int* v : {&o.objectID, &o.innovationID, &o.type, &o.divisible}) readInt(*v, line1);
    const char* line2 = "investmentObject: purPrice - lifeSpan - soil - minimumSize";
    readDouble(o.purPrice, line2);
    readInt(o.lifeSpan, line2);
    readInt(o.soil, line2);
    readDouble(o.minimumSize, line2);
    const char* line3 = "investmentObject: LpActivity - LpCapacity - LpYieldRow - RhsValue";
    for (int* v : {&o.LpActivity, &o.LpCapacity, &o.LpYieldRow}) readInt(*v, line3);
    readDouble(o.RhsValue, line3);
    const char* line4 = "investmentObject: innovativeness - shareEC - rateDC";
    readInt(o.innovativeness, line4);
    readDouble(o.shareEC, line4);
    readDouble(o.rateDC, line4);
    // Has to follow directly on the read of rateDC: its message locates the last value read from
    // the stream, and one more read in between would make it point at the wrong place.
    refuseRateBeyondTheMilp(in, catalogue.fileName, o);
    // These values stand in the file between rateDC and the name, and only under this setting.
    // Otherwise the fields keep the defaults of investmentObject and both read positions stay at
    // -1.
    if (catalogue.setup.speclMdl == 5) {
        scan(scanInt(in, o.availableUntil), "availableUntil");
        scan(scanDouble(in, o.avgInflationRatePast), "avgInflationRatePast");
        scan(scanInt(in, o.minAgeAtSimulationStart), "minAgeAtSimulationStart");
        scan(scanInt(in, o.maxAgeAtSimulationStart), "maxAgeAtSimulationStart");
        scan(scanDouble(in, o.shareResaleValue), "shareResaleValue");
        scan(scanDouble(in, o.shareBookValueConsidered), "shareBookValueConsidered");
        scan(scanInt(in, o.firstDisinvestActivity), "firstDisinvestActivity");
        // One object with an activity of 0 or more is enough to switch the flag on for the whole
        // network. Nothing in this method switches it off again; readInputFromFile does that
        // before the first object.
        if (o.firstDisinvestActivity >= 0) hasDisinvest = true;
        scan(scanInt(in, o.numDisinvestActivities), "numDisinvestActivities");
        scan(scanInt(in, o.disinvestCompletely), "disinvestCompletely");
        scan(scanDouble(in, o.resaleTopup), "resaleTopup");
        scan(scanDouble(in, o.reducedResaleTopupPerYearOfAge), "reducedResaleTopupPerYearOfAge");
        scan(scanInt(in, o.zombieObject), "zombieObject");
        // The stream position right after the value is kept, because the ID can be checked only
        // once all objects are known, and the message should still be able to show the place in
        // the file.
        replacementAt[0] = std::ftell(in);
        scan(scanInt(in, o.zombieObjectWhenDisinvest), "zombieObjectWhenDisinvest");
        replacementAt[1] = std::ftell(in);
    }
    // One separator, then the rest of the line is the name, whatever its
    // length, so that the next object starts on the next line.
    std::fgetc(in);
    readWholeLine(in, o.name);
}

// The indices an object gives into other tables: its soil type indexes the
// tables by soil type (-1: no particular soil; a type at or above the number
// of soil types is refused where the object is assigned to a household), its
// segment (innovativeness) names the segment a household moves to (a segment
// above every household's never moves one, so only negative ones are
// refused).
void s_liste::checkIndicesOfObject(const std::string& path, const investmentObject& o) const {
    if (o.soil < -1) {
        fail(
            "Error in network file %s: object[%d] has soil type %d; soil types are numbered from 0 (-1: any soil "
            "type)\n",
            path.c_str(), o.objectID, o.soil);
    }
    if (o.innovativeness < 0) {
        fail("Error in network file %s: object[%d] has segment (innovativeness) %d; segments are numbered from 0\n",
             path.c_str(), o.objectID, o.innovativeness);
    }
}

// The credit of a purchase (the price beyond the equity share) bears the
// object's interest rate: its yearly interest and its debt service (the
// annuity, largest over a horizon of one year) go into the households'
// MILPs, whose values are rounded only up to 1e9. A rate that makes either
// of them for one unit not finite or larger stops the run at its read (the
// rate is the value just read), naming the object and what it would cost; a
// rate outside -1 to 1 that stays within is only warned of below.
void s_liste::refuseRateBeyondTheMilp(std::FILE* in, const std::string& path, const investmentObject& o) const {
    constexpr double kLargestMilpValue = 1e9;
    // With a price of 1,000,000, an equity share of 0.3 and a rate of 0.05 the credit is 700,000
    // and the yearly interest 35,000, which passes. A rate of 2,000 would give an interest of
    // 1.4e9 and stop the run.
    const double credit = o.purPrice * (1.0 - o.shareEC);
    const double interest = o.rateDC * credit;
    const double service = annuityFactor(1, o.rateDC) * credit;
    // The absolute value is taken because a negative rate or price gives negative figures that
    // must respect the same limit. Infinity and not-a-number count as outside.
    const auto within = [&](double v) { return std::isfinite(v) && std::fabs(v) <= kLargestMilpValue; };
    if (within(interest) && within(service)) return;
    fail(
        "Error in network file %s: the interest rate of debt (rateDC) of object %d is %s: the credit of one unit "
        "(purchase price %s x (1 - equity share %s)) would bear a yearly interest of %s and a debt service of up "
        "to %s, and values written into a MILP are rounded only up to 1e9\n%s",
        path.c_str(), o.objectID, shortestText(o.rateDC).c_str(), shortestText(o.purPrice).c_str(),
        shortestText(o.shareEC).c_str(), shortestText(interest).c_str(), shortestText(service).c_str(),
        placeOfValueRead(in, path, 1).c_str());
}

// A replacement object is bought when an entry of the object leaves the
// inventory, at the end of its life (zombieObject) or sold
// (zombieObjectWhenDisinvest); -1 buys none. An ID that no object of the
// network has would stop the run at the first entry that leaves, years into
// it: every such field is named at the read, with the IDs the network has.
void s_liste::refuseMissingReplacements(std::FILE* in, const std::string& path,
                                        const std::vector<std::array<long, 2>>& replacementAt) const {
    const std::vector<investmentObject>& objects = catalogue.objects;
    // A set holds each ID once, however many records carry it, and in ascending order, which is
    // also the order in which the message lists them.
    std::set<int> ids;
    for (const investmentObject& o : objects) ids.insert(o.objectID);
    std::string lines;
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const investmentObject& o = objects[k];
        // The order of the two fields must match the order in which readObject stores the
        // positions, as the index f picks both the field and its read position.
        const struct {
            const char* field;
            int value;
        } fields[] = {{"zombieObject", o.zombieObject}, {"zombieObjectWhenDisinvest", o.zombieObjectWhenDisinvest}};
        for (std::size_t f = 0; f < 2; ++f) {
            const int v = fields[f].value;
            // Negative values other than -1 are refused even if an object carried that ID. For the
            // IDs 3 and 5, the values -1, 3 and 5 pass, while -2 and 4 are reported.
            if (v == -1 || (v >= 0 && ids.count(v) != 0)) continue;
            // Uses the stream that is still open, so this check has to run before
            // readInputFromFile closes the file. Without a place, the message names just the file.
            const std::optional<ValuePlace> place = locateValue(in, replacementAt[k][f], 1);
            lines +=
                formatText("the %s (replacement object) of object %d is %d, an ID that no object of the network has\n",
                           fields[f].field, o.objectID, v);
            lines += place ? readFailedLine(path, place->line, place->text) : "Read failed in " + path + "\n";
        }
    }
    if (lines.empty()) return;
    std::string held;
    std::size_t i = 0;
    for (const int id : ids) {
        // Joins the IDs as running text: 3, 5 and 9 become "3, 5 and 9", and a single ID stands
        // alone.
        if (i > 0) held += i + 1 == ids.size() ? " and " : ", ";
        held += std::to_string(id);
        ++i;
    }
    fail(
        "Error in network file %s: a replacement object that does not exist\n%sThe network's objects are %s; a "
        "replacement object is one of them, or -1 for none\n",
        path.c_str(), lines.c_str(), held.empty() ? "(none)" : held.c_str());
}

// An object ID that stands on more than one record (a record copied, or two
// objects given one ID) is kept as read: look-ups by object ID find the first
// of its records, the object's innovation is that of the last. Said once per
// ID, naming its records (numbered from 1 in file order).
void s_liste::warnOfRepeatedObjects(const std::string& path) const {
    const std::vector<investmentObject>& objects = catalogue.objects;
    // Collects the record numbers per ID in a first pass. As records are added in file order, the
    // front of a list is the first record and the back the last, which are the two the warning
    // names.
    std::unordered_map<int, std::vector<int>> recordsOfObject;
    for (std::size_t k = 0; k < objects.size(); ++k)
        recordsOfObject[objects[k].objectID].push_back(static_cast<int>(k) + 1);
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const std::vector<int>& records = recordsOfObject[objects[k].objectID];
        // Lets an ID through only at its first record. If object 7 stands on records 2 and 5, the
        // warning comes at k = 1, where 2 equals k + 1, and is skipped at k = 4.
        if (records.size() < 2 || records.front() != static_cast<int>(k) + 1) continue;
        std::string list;
        bool same = true;
        for (std::size_t i = 0; i < records.size(); ++i) {
            list += i == 0 ? "" : (i + 1 == records.size() ? " and " : ", ");
            list += std::to_string(records[i]);
            // Compares whole records with the first one, so a single differing field in one of
            // them is enough for "with different data".
            same = same && objects[static_cast<std::size_t>(records[i] - 1)] == objects[k];
        }
        const std::string times = records.size() == 2 ? "twice" : std::to_string(records.size()) + " times";
        warn(
            "Warning: the network file %s lists investment object %d %s, as records %s, %s: look-ups by object "
            "ID take record %d, the object's innovation is that of record %d\n",
            path.c_str(), objects[k].objectID, times.c_str(), list.c_str(),
            same ? "with the same data" : "with different data", records.front(), records.back());
    }
}

void s_liste::readInputFromFile(const std::string& path) {
    // Set before anything is read, because readObject and later initInnovations take the file name
    // for their messages from the catalogue.
    catalogue.fileName = path;
    setNumVarsRead(0);
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf(" Test1  --> :  Reading network from file: %s\n", path.c_str());
    fileExists(path, true);
    FileHandle in = openOrExit(path, "r");

    int numObjects = 0;
    scan(scanInt(in.get(), numObjects), "numInvestmentObjects");
    // A count of 0 is accepted and leaves an empty catalogue, which the later steps can handle.
    if (numObjects < 0) {
        fail("Error: Not enough memory for 'investmentObjectsInNetwork'\nnumInvestmentObjects is %d\n%s", numObjects,
             placeOfValueRead(in.get(), path, 1).c_str());
    }
    // Catalogue and disinvestment flag start afresh, so that a second read neither appends to the
    // first nor inherits its flag.
    catalogue.objects.clear();
    hasDisinvest = false;
    // Runs parallel to the catalogue: entry k holds the read positions of object k, so both must
    // grow together in the loop.
    std::vector<std::array<long, 2>> replacementAt;
    for (int k = 0; k < numObjects; ++k) {
        catalogue.objects.emplace_back();
        // This reference is valid only until the next emplace_back, which may move the objects to
        // new memory. It must not be kept beyond its round of the loop.
        investmentObject& o = catalogue.objects.back();
        replacementAt.push_back({-1, -1});
        readObject(in.get(), o, replacementAt.back());
        // Values the object cannot mean are said once and used as read.
        const std::string object = " of object " + std::to_string(o.objectID);
        if (o.purPrice < 0.0) warnOutsideMeaning(path, "purchase price" + object, o.purPrice, "0 or more");
        if (o.shareEC < 0.0 || o.shareEC > 1.0) warnOutsideMeaning(path, "equity share" + object, o.shareEC, "0 to 1");
        if (o.rateDC < -1.0 || o.rateDC > 1.0)
            warnOutsideMeaning(path, "interest rate of debt" + object, o.rateDC, "-1 to 1");
        if (runSettings.getTestFlag(TestFlag::TraceInputReading)) {
            std::printf("Object name: %s\n", o.name.c_str());
            std::printf(
                "ObjID[%d] InnID[%d] typ[%d] div[%d] pp[%f] nn[%d] soil[%d] min[%f] col[%d] row[%d] yrow[%d] rhs[%f] "
                "seg[%d] sEC[%f] rDC[%f] until[%d]\n\n",
                o.objectID, o.innovationID, o.type, o.divisible, o.purPrice, o.lifeSpan, o.soil, o.minimumSize,
                o.LpActivity, o.LpCapacity, o.LpYieldRow, o.RhsValue, o.innovativeness, o.shareEC, o.rateDC,
                o.availableUntil);
        }
        // A life span below one year ends the run here, so objects that pass the read have at
        // least 1, the number of years over which getAnnuityOfObject spreads the price.
        if (o.lifeSpan < 1) {
            fail("Error Segment[%s]: Object[%d] with inconsistent life time\n", path.c_str(), o.objectID);
        }
        checkIndicesOfObject(path, o);
    }
    // Waits until the loop is over because an object may name a replacement that stands further
    // down in the file.
    refuseMissingReplacements(in.get(), path, replacementAt);
    in.reset();
    warnOfRepeatedObjects(path);
    // Needs the complete list and must come before the land file is read, since that step finds
    // its objects through these maps.
    catalogue.index();

    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        const std::string echo = networkEchoName(runSettings.getOUTDIR(), networkId);
        std::printf(" Test1  --> :  Writing network to file: %s\n", echo.c_str());
        writeToFile(echo);
    }
    // The land-market file, which sets the switch, is read after the
    // networks are made: the switch is asked now, not copied at construction.
    if (getAssetsWithLand() == 1) readInvestmentsAttachedToLand();
}

// Writes whatever the catalogue holds at the moment, which during a failed read is only part of
// the file. The count in the first line is then the number of objects begun, not the number the
// input announced.
void s_liste::writeToFile(const std::string& path) const {
    OutputFile out = openForWriting(path);
    std::FILE* f = out.get();
    std::fprintf(f, "numInvestmentObjects\t");
    std::fprintf(f, "%d\n\n", getNumInvestmentObjects());
    std::fprintf(
        f, "ObjID\t InnID\t typ\t div\t pp\t nn\t soil\t min\t col\t row\t yrow\t rhs\t seg\t sEC\t rDC\t name\n");
    for (const investmentObject& o : catalogue.objects) {
        std::fprintf(f, "%d\t%d\t%d\t%d\t", o.objectID, o.innovationID, o.type, o.divisible);
        std::fprintf(f, "%f\t%d\t%d\t%f\t", o.purPrice, o.lifeSpan, o.soil, o.minimumSize);
        std::fprintf(f, "%d\t%d\t%d\t%f\t", o.LpActivity, o.LpCapacity, o.LpYieldRow, o.RhsValue);
        std::fprintf(f, "%d\t%f\t%f\t", o.innovativeness, o.shareEC, o.rateDC);
        if (catalogue.setup.speclMdl == 5) {
            std::fprintf(f, "%d\t", o.availableUntil);
            std::fprintf(f, "%.4f\t", o.avgInflationRatePast);
        }
        std::fprintf(f, "%s\n", o.name.c_str());
    }
}

// Adds plot values to objects already in the catalogue, so the catalogue must be read and indexed
// first. Reading goes through checkScanResult directly, so a failure here does not write the
// network echo.
void s_liste::readInvestmentsAttachedToLand() {
    const std::string name = runSettings.getFullTevraFilename(4, 1133, -1, -1, -1, -1, -1, -1);
    setNumVarsRead(0);
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        std::printf(
            " Test1  --> :  Reading information on investment objects that can be attached to land from file: %s\n",
            name.c_str());
    }
    FileHandle in = openOrExit(name, "r");
    int numLayers = 0;
    checkScanResult(scanInt(in.get(), numLayers), "Number of plot capacity layers");
    const auto& tellPlots =
        requiredLink(catalogue.setup.setNumPlotCapacityLayers, "the innovation network", "the plot capacity layers");
    // The number of layers is passed on through a function held in the setup and not stored in the
    // network. That function must be set before this file is read.
    tellPlots(numLayers);
    int numRows = 0;
    checkScanResult(scanInt(in.get(), numRows), "Number of assets attached to land");
    char label[160];
    for (int r = 0; r < numRows; ++r) {
        int objectID = 0;
        std::snprintf(label, sizeof label, "InvestmentsAttachedToLand: ObjectID in row %d", r);
        checkScanResult(scanInt(in.get(), objectID), label);
        // The object is named by its ID: an ID the catalogue does not hold
        // stops the run.
        const int index = findObjectIndex(objectID);
        // The look-up finds the first record of an ID, so with a repeated ID the later records
        // keep their old plot values. If two rows name the same object, the lower row overwrites
        // the upper one.
        if (index < 0) {
            fail("Error when reading InvestmentsAttachedToLand: ObjectID %d in row %d not found in network %d!\n",
                 objectID, r, networkId);
        }
        investmentObject& o = catalogue.objects[static_cast<std::size_t>(index)];
        std::snprintf(label, sizeof label, "plotCapacitySlot of objectID %d, row %d", objectID, r);
        checkScanResult(scanInt(in.get(), o.plotCapacitySlot), label);
        std::snprintf(label, sizeof label, "plotCapacityUsed of objectID %d, row %d", objectID, r);
        o.plotCapacityUsed = scanCheckedDouble(in.get(), label);
        std::snprintf(label, sizeof label, "canBeAttachedToRentedPlot of objectID %d, row %d", objectID, r);
        checkScanResult(scanInt(in.get(), o.canBeAttachedToRentedPlot), label);
        std::snprintf(label, sizeof label, "compensationIfPlotReturnedToOwner of objectID %d, row %d", objectID, r);
        o.compensationIfPlotReturnedToOwner = scanCheckedDouble(in.get(), label);
    }
    in.reset();
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        std::printf(
            " Test1  --> :  Finished reading information on investment objects that can be attached to land from "
            "file: %s\n",
            name.c_str());
    }
}

// The file holds the bonus age, the duration and then one transfer per segment in order of segment
// ID. The segments must already be in the chain, since numSegments decides how many transfers are
// read.
void s_liste::readPerennialBonus(const std::string& path) {
    setNumVarsRead(0);
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) std::printf(" Test1  --> :  Reading: %s\n", path.c_str());
    FileHandle in = openOrExit(path, "r");
    checkScanResult(scanInt(in.get(), bonusAge), "PerennialBonus, bonus age");
    checkScanResult(scanInt(in.get(), bonusDuration), "PerennialBonus, bonus duration");
    char label[128];
    for (int id = 0; id < numSegments; ++id) {
        std::snprintf(label, sizeof label, "PerennialBonus, income transfer, segment[%d][%d]", networkId, id);
        double transfer = 0.0;
        transfer = scanCheckedDouble(in.get(), label);
        // The value has been read from the file before the segment is looked up, so an ID that is
        // not in the chain loses its own transfer without shifting those that follow.
        if (segment* s = getSegment(id)) s->setIncomeTransfer(transfer);
    }
}

void s_liste::initInnovations() {
    if (!catalogue.objects.empty()) {
        int minimum = catalogue.objects.front().innovationID;
        int maximum = minimum;
        for (const investmentObject& o : catalogue.objects) {
            minimum = std::min(minimum, o.innovationID);
            maximum = std::max(maximum, o.innovationID);
        }
        // The ID -1 marks an object that belongs to no innovation, so it is the smallest value
        // allowed.
        if (minimum < -1) {
            fail(
                "Error in network[%d]: inconsistent innovation ID\nFound minimum value of %d; value cannot be smaller "
                "than -1\nCheck network input file\n%s: the smallest innovation ID of its objects is %d\n",
                networkId, minimum, catalogue.fileName.c_str(), minimum);
        }
        if (maximum > 10000) {
            warn(
                "Warning for network[%d]: inconvenient innovation ID\nFound maximum value of %d; this will require "
                "much time for searching\nCheck network input file\n",
                networkId, maximum);
        }
        int largestSoFar = catalogue.objects.front().innovationID;
        for (std::size_t k = 0; k < catalogue.objects.size(); ++k) {
            const investmentObject& o = catalogue.objects[k];
            // Equal neighbours are fine, a step down is not. The grouping below looks just at the
            // previous ID, so with 0, 3, 0 it would count three innovations instead of two.
            if (o.innovationID < largestSoFar) {
                fail(
                    "Error: investment objects of network[%d] in wrong order\nObjects must be sorted with ascending "
                    "innovation ID\nCheck network input file\n%s: object %d of the file (objectID %d) has innovation "
                    "ID %d after %d\n",
                    networkId, catalogue.fileName.c_str(), static_cast<int>(k), o.objectID, o.innovationID,
                    largestSoFar);
            }
            largestSoFar = o.innovationID;
        }
    }
    // The catalogue is sorted by innovation ID, so every change of ID among
    // the objects of an innovation starts the next innovation index.
    int numInnovations = 0;
    // Objects with ID -1 neither count nor change the previous ID. The sequence -1, -1, 0, 0, 3
    // gives two innovations: index 0 for ID 0 and index 1 for ID 3.
    int previous = -1;
    for (const investmentObject& o : catalogue.objects) {
        if (o.innovationID >= 0 && o.innovationID != previous) ++numInnovations;
        if (o.innovationID >= 0) previous = o.innovationID;
    }
    const int rounds = catalogue.setup.roundsOfFirstMarket();
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf("Network[%d]: NumInnov[%d] SimRuns[%d]\n", networkId, numInnovations, rounds);
    if (rounds < 1) {
        fail("Error: Number of simulation runs is %d\nCheck market price input file\n", rounds);
    }
    for (MatrixDouble* table : {&users, &area, &totalGM, &valueAdd}) {
        // Row 0 and column 0 are headings, hence one more of each. The corner holds the network
        // ID, and row 0 gets the innovation IDs from column 1 on, so innovation index j stands in
        // column j + 1.
        table->allocate(rounds + 1, numInnovations + 1);
        table->fill(0.0);
        table->setValue(0, 0, networkId);
    }
    // Cleared before the early return, so that a network without innovations reports none even if
    // an earlier call had filled the list.
    catalogue.objectIdsPerInnovation.clear();
    if (numInnovations == 0) {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
            std::printf("Info: No innovations found in network[%d]\n", networkId);
        return;
    }
    catalogue.objectIdsPerInnovation.reserve(static_cast<std::size_t>(numInnovations));
    previous = -1;
    for (const investmentObject& o : catalogue.objects) {
        if (o.innovationID == -1) continue;
        // Opens a new column vector whenever the ID changes and otherwise lengthens the current
        // one by a row. Objects 11 and 12 of innovation 4 followed by object 13 of innovation 6
        // give the vectors (11, 12) and (13).
        if (catalogue.objectIdsPerInnovation.empty() || o.innovationID != previous) {
            catalogue.objectIdsPerInnovation.emplace_back();
            const int j = static_cast<int>(catalogue.objectIdsPerInnovation.size()) - 1;
            for (MatrixDouble* table : {&users, &area, &totalGM, &valueAdd}) table->setValue(0, j + 1, o.innovationID);
            catalogue.objectIdsPerInnovation.back().resizeVector(1);
        } else {
            catalogue.objectIdsPerInnovation.back().addRows(1);
        }
        MatrixDouble& ids = catalogue.objectIdsPerInnovation.back();
        ids.setValue(ids.rows() - 1, 0, o.objectID);
        previous = o.innovationID;
    }
}

// The index is a position in the catalogue, not an object ID; one out of range throws through
// at(). A size or price of 0 or below costs nothing and gives 0. Otherwise the price is spread
// over the life span at the given rate and multiplied by the size.
double s_liste::getAnnuityOfObject(int index, double size, double rate) const {
    const investmentObject& o = catalogue.objects.at(static_cast<std::size_t>(index));
    if (size > 0.0 && o.purPrice > 0.0) return annuityFactor(o.lifeSpan, rate) * o.purPrice * size;
    return 0.0;
}

// Passes an empty function, which the other overload tests before calling, so the message simply
// goes without the extra lines.
int s_liste::getIndexOfInvestmentObject(int objectID) const { return getIndexOfInvestmentObject(objectID, nullptr); }

int s_liste::getIndexOfInvestmentObject(int objectID, const std::function<std::string()>& where) const {
    const int index = findObjectIndex(objectID);
    if (index < 0) {
        // The extra text is built only on failure, so callers can pass a costly description
        // without slowing down successful look-ups.
        fail("Error network[%d] in <getIndexOfInvestmentObject>\nCannot find index of investment object[%d]\n%s",
             networkId, objectID, where ? where().c_str() : "");
    }
    return index;
}

int s_liste::getInnovationIdOfObject(int objectID) const {
    // Takes the last record of a repeated ID, unlike getIndexOfInvestmentObject, which takes the
    // first. The two can therefore speak of different records of the same object.
    const int index = catalogue.findLastObjectIndex(objectID);
    if (index < 0) {
        fail("Error: innovationID not found for object[%d] in network[%d]\n", objectID, networkId);
    }
    return catalogue.objects[static_cast<std::size_t>(index)].innovationID;
}

// Column 0 holds an LP column and column 2 an object ID, with -1 for not yet known. Unknown rows
// are filled in where an object uses that LP column. The result counts the rows that have an
// object afterwards, so it equals the number of rows when nothing is left open.
int s_liste::setObjectIndicesInMatrix(MatrixDouble& matrix) const {
    int counted = 0;
    for (int r = 0; r < matrix.rows(); ++r) {
        if (matrix.getValue(r, 2) != -1.0) {
            ++counted;
            continue;
        }
        const int objectID = findObjectIdOfLpActivity(static_cast<int>(matrix.getValue(r, 0)));
        if (objectID != -1) {
            matrix.setValue(r, 2, objectID);
            ++counted;
        }
    }
    return counted;
}

// ---------------------------------------------------------------------------
// Segments
// ---------------------------------------------------------------------------

void s_liste::addSegment(const std::string& path) {
    // The ID comes from the order of adding and has nothing to do with the place in the chain. The
    // segment reads its file before it is inserted, because insertion compares its threshold.
    auto s = std::make_unique<segment>(runSettings, calendar, getLastSegmentId() + 1, networkId, path, catalogue);
    s->readInputFromFile();
    insertSegment(std::move(s));
    lastSegmentId += 1;
}

void s_liste::insertSegment(std::unique_ptr<segment> s) {
    if (!s) return;
    if (!firstSegment) {
        firstSegment = std::move(s);
        numSegments += 1;
        return;
    }
    segment* passed = nullptr;
    segment* current = firstSegment.get();
    int steps = 0;
    // Moves past segments with a smaller or equal threshold, so equal ones stay in the order of
    // insertion. With 0.2 and 0.5 in the chain, a new 0.5 goes to the end and a new 0.1 to the
    // front. The step count bounds the walk by the number of segments.
    while (current && s->getNetworkThreshold() >= current->getNetworkThreshold() && steps < numSegments) {
        passed = current;
        current = current->getNextSegment();
        ++steps;
    }
    if (!passed) {
        s->setNextSegment(std::move(firstSegment));
        firstSegment = std::move(s);
    } else {
        // The rest of the chain is first detached from the predecessor and hung on the new
        // segment. Done the other way round, setting the new successor would replace the owner of
        // that rest before it was handed on.
        s->setNextSegment(passed->takeNextSegment());
        passed->setNextSegment(std::move(s));
    }
    numSegments += 1;
}

// Walks the whole chain, since it is sorted by threshold and not by ID. The pointer returned does
// not own the segment and is null when the ID is unknown.
segment* s_liste::getSegment(int segmentId) const {
    for (segment* s = firstSegment.get(); s; s = s->getNextSegment()) {
        if (s->getSegmentId() == segmentId) return s;
    }
    return nullptr;
}

namespace {
// Marked as not returning, so the callers can use the segment pointer right after their test
// without a further branch.
[[noreturn]] void segmentNotFound(int segmentId, int networkId) {
    fail("Error1: Segment[%d] not found in network[%d]\n", segmentId, networkId);
}
}  // namespace

double s_liste::getInvestmentBoundOfSegment(int segmentId, int soil) const {
    const segment* s = getSegment(segmentId);
    if (!s) segmentNotFound(segmentId, networkId);
    return s->getInvestmentBound(soil);
}

double s_liste::getInvShadowPriceOfSegment(int segmentId, int soil) const {
    const segment* s = getSegment(segmentId);
    if (!s) segmentNotFound(segmentId, networkId);
    return s->getInvShadowPrice(soil);
}

void s_liste::updateAvailablePermanentCrops() {
    for (segment* s = firstSegment.get(); s; s = s->getNextSegment()) s->updateAvailablePermanentCrops();
}

void s_liste::printSegment(const segment* s) const {
    if (!s) {
        warn("Warning: network segment not found\n");
        return;
    }
    s->print();
}

void s_liste::printSegments() const {
    std::printf("List containing %d network segments:\n", numSegments);
    for (const segment* s = firstSegment.get(); s; s = s->getNextSegment()) printSegment(s);
    std::printf("End of list\n");
}

void s_liste::deleteSegments() {
    while (firstSegment) {
        // The successor is taken out before the current segment goes out of scope at the end of
        // the round, so each destruction frees a single segment.
        std::unique_ptr<segment> s = std::move(firstSegment);
        firstSegment = s->takeNextSegment();
        numSegments -= 1;
    }
    if (numSegments != 0) {
        warn("Warning: List not fully deleted\n");
    }
}

// ---------------------------------------------------------------------------
// Statistics and diffusion
// ---------------------------------------------------------------------------

void s_liste::initExitStatistics() {
    // One row per segment and one column more than there are rounds. The call sets all counts back
    // to zero and must be repeated when segments are added, because the number of rows is fixed
    // here.
    const int rounds = catalogue.setup.roundsOfFirstMarket();
    // A network without segments has no households to count.
    for (MatrixDouble* table : {&planningErrors, &voluntaryExits, &forcedExits}) {
        if (numSegments < 1) {
            table->clear();
            continue;
        }
        table->allocate(numSegments, rounds + 1);
        table->fill(0.0);
    }
}

void s_liste::countPlanningError(int segmentId) {
    // The row is the segment ID and the column the model period plus one: with 10 rounds the table
    // has columns 0 to 10, and period 9 falls into the last. The table must have been set up by
    // initExitStatistics.
    planningErrors.addValue(segmentId, calendar.getCurrentModelPeriod() + 1, 1.0);
}

// ---------------------------------------------------------------------------
// Catalogue indices
// ---------------------------------------------------------------------------

void NetworkCatalogue::index() {
    // The maps hold positions, so they must be rebuilt after any change to the object list.
    // emplace keeps an existing entry and the subscript overwrites it: for the IDs 5, 8, 5 the
    // first index of 5 is 0 and the last is 2. An LP column shared by several objects belongs to
    // the first of them.
    firstIndexOfObject.clear();
    lastIndexOfObject.clear();
    objectOfLpActivity.clear();
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const investmentObject& o = objects[k];
        firstIndexOfObject.emplace(o.objectID, static_cast<int>(k));
        lastIndexOfObject[o.objectID] = static_cast<int>(k);
        objectOfLpActivity.emplace(o.LpActivity, o.objectID);
    }
}

int NetworkCatalogue::findObjectIndex(int objectID) const {
    const auto it = firstIndexOfObject.find(objectID);
    return it == firstIndexOfObject.end() ? -1 : it->second;
}

int NetworkCatalogue::findLastObjectIndex(int objectID) const {
    const auto it = lastIndexOfObject.find(objectID);
    return it == lastIndexOfObject.end() ? -1 : it->second;
}

// Gives an object ID and not a catalogue position, so the result has to pass through
// findObjectIndex before it can be used on the list of objects.
int NetworkCatalogue::findObjectIdOfLpActivity(int lpColumn) const {
    const auto it = objectOfLpActivity.find(lpColumn);
    return it == objectOfLpActivity.end() ? -1 : it->second;
}
