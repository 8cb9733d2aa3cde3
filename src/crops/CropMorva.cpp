/*
 * Holds the activities of the external crop model with their yields, and a grid of LP indices with
 * one entry for each slot of each NRU. readInputFromFile must run first, since it sets the counts
 * that size both arrays and that the bounds checks use. The grid is stored NRU by NRU; a column is
 * traced back to its activity by finding its slot k and NRU n and then taking activity k, counted
 * from 0, among those of soil type n. Later reads or array imports overwrite the yields in the
 * activity records, which are found by activity ID.
 */
#include "crops/CropMorva.h"

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/TimeHandler.h"

// ------------------------------------------------------------ InfoMorvaCrops

void InfoMorvaCrops::print() const {
    std::printf(" InfoMorvaCrops: \n");
    std::printf("    Crop activity ID :   %d\n", cropActivityID);
    std::printf("           Soil type :   %d\n", soilType);
    std::printf("           Crop type :   %d\n", cropType);
    std::printf("      Priority group :   %d\n", priorityGroup);
    std::printf("           Output ID :   %d\n", outputID);
    std::printf("  Initial crop yield :   %f\n", cropYield);
    std::printf("Initial stover yield :   %f\n", stoverYield);
}

// Writes the seven values in the order in which readFromFile scans them; the yield expectations
// are not part of the line.
void InfoMorvaCrops::writeLine(std::FILE* out) const {
    std::fprintf(out, "%d\t%d\t%d\t%d\t%d\t%f\t%f\n", cropActivityID, soilType, cropType, priorityGroup, outputID,
                 cropYield, stoverYield);
}

// The order of the scans is the file format: five whole numbers, then the two initial yields.
void InfoMorvaCrops::readFromFile(std::FILE* in) {
    checkScanResult(scanInt(in, cropActivityID), "CropActivityID");
    checkScanResult(scanInt(in, soilType), "Soil type");
    checkScanResult(scanInt(in, cropType), "Crop type");
    checkScanResult(scanInt(in, priorityGroup), "Priority group");
    checkScanResult(scanInt(in, outputID), "Output ID");
    readYields(in);
    // The expectations start out equal to the initial yields, so they hold usable values even if
    // no expectations are ever read.
    cropYieldExpectation = cropYield;
    stoverYieldExpectation = stoverYield;
}

// Serves both the initial input and the period's yields. It leaves the expectations alone, so new
// yields do not shift them.
void InfoMorvaCrops::readYields(std::FILE* in) {
    checkScanResult(scanDouble(in, cropYield), "Init crop yield");
    checkScanResult(scanDouble(in, stoverYield), "Init stover yield");
}

// Must follow readYields on the same record, because the two expectations stand directly behind
// the two yields.
void InfoMorvaCrops::readYieldExpectations(std::FILE* in) {
    checkScanResult(scanDouble(in, cropYieldExpectation), "Current (exogenous) crop yield expectation");
    checkScanResult(scanDouble(in, stoverYieldExpectation), "Current (exogenous) stover yield expectation");
}

// %f writes six decimals, so a yield that is read back from such a file may differ slightly from
// the one in memory.
void InfoMorvaCrops::writeYields(std::FILE* out) const { std::fprintf(out, "%f\t%f\n", cropYield, stoverYield); }

// ------------------------------------------------------------- InfoMorvaNRUs

void InfoMorvaNRUs::print() const {
    std::printf(" InfoMorvaNRUs: \n");
    std::printf("        Column in LP :   %d\n", columnInLP);
    std::printf("Crop yield row in LP :   %d\n", cropYieldRowInLP);
    std::printf(" Stover yield row LP :   %d\n", stoverYieldRowInLP);
}

void InfoMorvaNRUs::writeLine(std::FILE* out) const {
    std::fprintf(out, "%d\t%d\t%d\n", columnInLP, cropYieldRowInLP, stoverYieldRowInLP);
}

// Scans the three indices in the order that writeLine uses.
void InfoMorvaNRUs::readFromFile(std::FILE* in) {
    checkScanResult(scanInt(in, columnInLP), "columnInLP");
    checkScanResult(scanInt(in, cropYieldRowInLP), "cropYieldRowInLP");
    checkScanResult(scanInt(in, stoverYieldRowInLP), "stoverYieldRowInLP");
}

// ----------------------------------------------------------------- CropMorva

CropMorva::CropMorva(const SettingsHandler& s, const TimeHandler& c) : settings(s), calendar(c) { init(); }

void CropMorva::init() {
    // -1 marks the counts as not yet read. The bounds checks then reject every index, since none
    // is both at least 0 and below -1.
    maxCropActivitiesPerSoilType = -1;
    numberOfCropActivities = -1;
    numberOfSeasons = -1;
    cropActivities.clear();
    lpIndicesForNRU.clear();
}

// Empties the arrays but keeps the counts, so the counts may speak of records that are gone. This
// is why record and entry also test for empty arrays.
void CropMorva::clear() {
    cropActivities.clear();
    lpIndicesForNRU.clear();
}

// Derived from the size of the grid: 24 entries with 8 slots per NRU give 3 NRUs. The test keeps
// the division from running with 0 or -1 before a file has been read.
int CropMorva::numberOfNrus() const {
    return maxCropActivitiesPerSoilType > 0 ? static_cast<int>(lpIndicesForNRU.size()) / maxCropActivitiesPerSoilType
                                            : 0;
}

// The index is a position in the array, not an activity ID; callers that hold an ID convert it
// with getMorvaArrayIndexForCropActivityID first.
const InfoMorvaCrops& CropMorva::record(int i, const char* /*operation*/) const {
    if (i < 0 || i >= numberOfCropActivities || cropActivities.empty()) {
        fail(
            "Error in CropMorva::getInfoOnCropActivity\narrayIndex too large or cropActivities not allocated "
            "properly.\nRequested: %d. Maximum size: %d",
            i, numberOfCropActivities);
    }
    return cropActivities[static_cast<std::size_t>(i)];
}

// k is the slot within an NRU and n is the NRU. Both are checked separately, since a k that is too
// large could otherwise land unnoticed in the next NRU's entries.
const InfoMorvaNRUs& CropMorva::entry(int k, int n, const char* operation) const {
    if (k < 0 || k >= maxCropActivitiesPerSoilType || lpIndicesForNRU.empty()) {
        fail(
            "Error in CropMorva::%s\nnruIndex too large or lpIndicesForNRU not allocated properly.\nRequested: %d. "
            "Maximum size: %d",
            operation, k, maxCropActivitiesPerSoilType);
    }
    if (n < 0 || n >= numberOfNrus()) {
        fail(
            "Error in CropMorva::%s\nnruIndex too large or lpIndicesForNRU not allocated properly.\nRequested: %d. "
            "Maximum size: %d",
            operation, n, numberOfNrus());
    }
    // The slot runs fastest: with 8 slots per NRU, slot 2 of NRU 3 lies at 3 * 8 + 2 = 26.
    return lpIndicesForNRU[static_cast<std::size_t>(n * maxCropActivitiesPerSoilType + k)];
}

// Searches from the front, so the first record with the ID counts. An unknown ID ends in fail, and
// callers can use the result as an index without a test.
int CropMorva::getMorvaArrayIndexForCropActivityID(int id) const {
    for (std::size_t i = 0; i < cropActivities.size(); ++i)
        if (cropActivities[i].getCropActivityId() == id) return static_cast<int>(i);
    fail("Error in CropMorva::getMorvaArrayIndexForCropActivityID\nCannot find the following ID: %d\n", id);
}

// Counts from 0 and only over activities of the given soil type, in file order. With soil types 0,
// 1, 0, 1 and k = 1, soil type 1 passes index 1 and returns index 3. If the soil type has no such
// activity the result is -1.
int CropMorva::getArrayIndexOfNthActivityOfSoilType(int k, int soilType) const {
    int count = 0;
    for (std::size_t i = 0; i < cropActivities.size(); ++i) {
        if (cropActivities[i].getSoilType() != soilType) continue;
        if (count == k) return static_cast<int>(i);
        ++count;
    }
    return -1;
}

// Turns the -1 of the search into a failure, so that it never serves as an index.
int CropMorva::getMorvaCropActivityIdForCropAndSoilType(int k, int soilType) const {
    const int i = getArrayIndexOfNthActivityOfSoilType(k, soilType);
    if (i < 0) {
        fail("Error in CropMorva::getMorvaCropActivityIdForCropAndSoilType\nCannot find  ID for activity[%d][%d]\n", k,
             soilType);
    }
    return cropActivities[static_cast<std::size_t>(i)].getCropActivityId();
}

// Crop type 3 marks the zero-labor activity. The result is its position among the activities of
// this soil type, the same count that getArrayIndexOfNthActivityOfSoilType takes as k. With soil
// types 0, 0, 1, 1 and the zero-labor activity last, soil type 1 gives 1.
int CropMorva::getMorvaInternalIndexForZeroLaborActivity(int soilType) const {
    int position = 0;
    for (const InfoMorvaCrops& a : cropActivities) {
        if (a.getSoilType() != soilType) continue;
        if (a.getCropType() == 3) return position;
        ++position;
    }
    fail(
        "Error in CropMorva::getMorvaInternalIndexForZeroLaborActivity\nCannot find internal index for zero-labor "
        "activity of soil[%d]\n",
        soilType);
}

// Returns the position in the whole array, not the one within the soil type: 3 in the same
// example.
int CropMorva::getMorvaArrayIndexForZeroLaborActivity(int soilType) const {
    for (std::size_t i = 0; i < cropActivities.size(); ++i)
        if (cropActivities[i].getSoilType() == soilType && cropActivities[i].getCropType() == 3)
            return static_cast<int>(i);
    fail(
        "Error in CropMorva::getMorvaArrayIndexForZeroLaborActivity\nCannot find internal index for zero-labor "
        "activity of soil[%d]\n",
        soilType);
}

// The first grid entry has the lowest column, and the last entry the highest, only if the columns
// increase through the grid. CropGrowthHandler checks this with hasIncreasingLpColumns before it
// uses either.
int CropMorva::getFirstLpColumn() const { return entry(0, 0, "getInfoOnNruActivity").getLpColumn(); }

int CropMorva::getLastLpColumn() const {
    return entry(maxCropActivitiesPerSoilType - 1, numberOfNrus() - 1, "getInfoOnNruActivity").getLpColumn();
}

// Sets k and n only on a match, so their values count only when the result is true.
bool CropMorva::findNruOfLpColumn(int column, int& k, int& n) const {
    bool found = false;
    const int nrus = numberOfNrus();
    for (int nru = 0; nru < nrus; ++nru)
        for (int slot = 0; slot < maxCropActivitiesPerSoilType; ++slot)
            if (lpIndicesForNRU[static_cast<std::size_t>(nru * maxCropActivitiesPerSoilType + slot)].getLpColumn() ==
                column) {
                k = slot;
                n = nru;
                found = true;
                break;  // the first slot of this NRU; a later NRU wins
            }
    return found;
}

// Compares each entry with the one before it across NRU borders. Equal neighbours fail too, so 5,
// 6, 6 is refused; a grid with no entry or a single one passes.
bool CropMorva::hasIncreasingLpColumns() const {
    for (std::size_t i = 1; i < lpIndicesForNRU.size(); ++i)
        if (lpIndicesForNRU[i].getLpColumn() <= lpIndicesForNRU[i - 1].getLpColumn()) return false;
    return true;
}

void CropMorva::insertCropActivityLpColumnsAndActIDs(MatrixDouble& table) const {
    const int assign = settings.getTypeNruAssign();
    // The table treats the NRU number as a soil type, which holds only while soil types are
    // assigned statically, so the other modes are refused.
    if (assign == 0 || assign == 2) {
        fail(
            "Error in <insertCropActivityLpColumnsAndActIDs>\nFunction only implemented for static assignment of soil "
            "types\nCheck basic data input file\n");
    }
    // Rows that no grid entry fills keep -9999.99 in both columns.
    table.resizeAndFill(numberOfCropActivities, 2, -9999.99);
    int r = 0;
    // Rows follow the order of the grid, so row 0 belongs to slot 0 of NRU 0.
    for (const InfoMorvaNRUs& e : lpIndicesForNRU) {
        const int c = e.getLpColumn();
        int k = -1, n = -1;
        if (!findNruOfLpColumn(c, k, n)) {
            fail(
                "Error in <insertCropActivityLpColumnsAndActIDs>\nCannot find crop activity for Lp column[%d]\nCheck "
                "indices in crop and lp input files\n",
                c);
        }
        table.setValue(r, 0, c);
        // Slot k of NRU n is matched to activity k of soil type n. The activities of a soil type
        // must therefore stand in the file in the same order as the slots of their NRU.
        table.setValue(r, 1, getMorvaCropActivityIdForCropAndSoilType(k, n));
        ++r;
    }
}

void CropMorva::readInputFromFile(const std::string& path) {
    const bool t1 = settings.getTestFlag(TestFlag::WriteInputsBack);
    const std::string echo = settings.getOUTDIR() + "/out/test/CropMorva.tst";
    if (t1) std::printf(" Test1  --> :  Reading crop MORVA from file: %s\n", path.c_str());
    FileHandle file = openInputFile(path);
    if (!file) {
        failOpening("Error when reading %s\n", path.c_str());
    }
    std::FILE* in = file.get();
    // Done before the counts are read, so that an echo written after a failed scan shows no
    // records from an earlier file.
    clear();
    setNumVarsRead(0);
    // The three counts: a failed scan first leaves the echo of what was read.
    auto readCount = [&](int& target, const char* name) {
        // EOF is negative, so the test below covers both the end of the file and text that is not
        // a number. The echo has to come before checkScanResult, which deals with the failure.
        const int result = scanInt(in, target);
        if (result <= 0 && t1) {
            std::printf(" Test1  --> :  Writing crop Morva to file: %s\n", echo.c_str());
            writeToFile(echo);
        }
        checkScanResult(result, name);
    };
    readCount(maxCropActivitiesPerSoilType, "Max crop activities per soil type");
    readCount(numberOfCropActivities, "Total number crop activities");
    readCount(numberOfSeasons, "Number of seasons");
    // The number of NRUs comes from the settings, not from this file, so the file must hold an
    // index line for each slot of that many NRUs.
    const int nrus = settings.getNumberNru();
    // Checks the counts before any memory is sized by them. An activity takes 7 values and a grid
    // entry 3: 40 activities, 8 slots and 5 NRUs need 40 * 7 + 8 * 5 * 3 = 400 values. The casts
    // to long long come first so that large counts do not overflow int.
    if (maxCropActivitiesPerSoilType < 1 || numberOfCropActivities < 0 || nrus < 1 ||
        !fileCanHold(in, static_cast<long long>(numberOfCropActivities) * 7 +
                             static_cast<long long>(maxCropActivitiesPerSoilType) * nrus * 3)) {
        fail(
            "Error when reading %s\nInconsistent counts: %d crop activities per soil type, %d crop activities, %d "
            "NRUs\n",
            path.c_str(), maxCropActivitiesPerSoilType, numberOfCropActivities, nrus);
    }
    cropActivities.assign(static_cast<std::size_t>(numberOfCropActivities), InfoMorvaCrops{});
    for (InfoMorvaCrops& a : cropActivities) a.readFromFile(in);
    lpIndicesForNRU.assign(static_cast<std::size_t>(nrus) * static_cast<std::size_t>(maxCropActivitiesPerSoilType),
                           InfoMorvaNRUs{});
    // The file lists all slots of one NRU before the next, which is the layout that entry relies
    // on.
    for (InfoMorvaNRUs& e : lpIndicesForNRU) e.readFromFile(in);
    // Closes the input before the echo is written.
    file.reset();
    if (t1) {
        std::printf(" Test1  --> :  Writing crop MORVA to file: %s\n", echo.c_str());
        writeToFile(echo);
    }
}

// Also works on a partly read object, whose arrays may still be empty; readInputFromFile needs
// this when a count cannot be read.
void CropMorva::writeToFile(const std::string& path) const {
    OutputFile file(path, "w");
    if (!file) {
        failWriting("Error when writing %s\n", path.c_str());
    }
    std::FILE* out = file.get();
    std::fprintf(out,
                 "Max crop activities per soil type\t%d\nTotal number crop activities\t%d\nNumber of seasons\t%d\n\n\n",
                 maxCropActivitiesPerSoilType, numberOfCropActivities, numberOfSeasons);
    std::fprintf(
        out, "CropActivityID\tSoil type\tCrop type\tPriority group\tOutput ID\tInit crop yield\tInit stover yield\n");
    for (const InfoMorvaCrops& a : cropActivities) a.writeLine(out);
    std::fprintf(out, "\n\nColumn in LP\tCrop yield row\tStover yield row\n");
    for (const InfoMorvaNRUs& e : lpIndicesForNRU) e.writeLine(out);
}

void CropMorva::print() const {
    std::printf("Max crop activities per soil type\t%d\nTotal number crop activities\t%d\nNumber of seasons\t%d\n\n",
                maxCropActivitiesPerSoilType, numberOfCropActivities, numberOfSeasons);
    std::printf("CropAct\tSoilTyp\tCropTyp\tPriorit\tOutput\tIniCrop\tIniStov\n");
    for (const InfoMorvaCrops& a : cropActivities) a.print();
    std::printf("\nColInLP\tRowCrop\tRowStov\n");
    for (const InfoMorvaNRUs& e : lpIndicesForNRU) e.print();
}

// A file that cannot be opened gives only a message, and the records keep the yields they had. The
// basic input in readInputFromFile is treated more strictly, as nothing works without it.
void CropMorva::readCropYieldsFile(const std::string& path) {
    FileHandle file = openInputFile(path);
    if (!file) {
        warn("Info: Cannot open %s for reading\n%s", path.c_str(), systemReasonLine().c_str());
        return;
    }
    readCropYieldsFromStream(file.get());
}

// Reads records up to the end of the stream, in any order of activities. Activities that do not
// appear keep their yields, and a later record for the same ID replaces an earlier one. The stream
// stays open for its owner to close.
void CropMorva::readCropYieldsFromStream(std::FILE* in) {
    setNumVarsRead(0);
    // Decides the length of a record: three values without expectations, five with them. Setting
    // and file must agree, because in a longer record the fourth value would be taken for the next
    // activity ID.
    const bool expectations = settings.getExoYieldexp() != 0;
    int lastId = -1;
    for (;;) {
        int id = 0;
        const int result = scanInt(in, id);
        // The end of the stream is a normal finish only here, where a new record would begin.
        if (result == EOF) break;
        if (result != 1) {
            const std::string name = inputFileName(in);
            fail(
                "Error when reading crop yields from file: %d\n%s, line %lld: the value after the record of crop "
                "activity %d is not a crop activity ID (a whole number)\n%s",
                lastId, name.empty() ? "The crop-yields file" : name.c_str(), lineOfReadPosition(in), lastId,
                getScanFailureNote().c_str());
        }
        // Kept for the message above, which names the last activity read before the faulty value;
        // -1 there means that not even the first ID could be read.
        lastId = id;
        InfoMorvaCrops& a = record(getMorvaArrayIndexForCropActivityID(id));
        a.readYields(in);
        if (expectations) a.readYieldExpectations(in);
    }
    // The period number in the name gives each period its own echo file.
    if (settings.getTestFlag(TestFlag::WriteInputsBack))
        writeCropYieldsToFile(settings.getOUTDIR() + "/out/test/CropYieldsExternal_" +
                              std::to_string(calendar.getCurrentModelPeriod()) + ".tst");
}

// Writes one line per activity in the order of the array. Expectations are left out, even when
// they were read with the yields.
void CropMorva::writeCropYieldsToFile(const std::string& path) const {
    OutputFile file(path, "w");
    if (!file) {
        failWriting("Error when writing %s\n", path.c_str());
    }
    std::FILE* out = file.get();
    std::fprintf(out,
                 "Max crop activities per soil type\t%d\nTotal number crop activities\t%d\nNumber of seasons\t%d\n\n\n",
                 maxCropActivitiesPerSoilType, numberOfCropActivities, numberOfSeasons);
    std::fprintf(out, "CropActivityID\tCrop yield\tStover yield\n");
    for (const InfoMorvaCrops& a : cropActivities) {
        std::fprintf(out, "%d\t", a.getCropActivityId());
        a.writeYields(out);
    }
}

// The three arrays run in parallel: cropYields[k] and stoverYields[k] belong to activityIds[k].
// The IDs may come in any order, but the count must equal the number of activities, whereas a
// stream may deliver only some of them.
void CropMorva::setCropYields(int count, const int* activityIds, const double* cropYields, const double* stoverYields) {
    if (count != numberOfCropActivities) {
        fail("Error in <setCropYields>\nReceived data for %d crop activities but expected %d\n", count,
             numberOfCropActivities);
    }
    for (int k = 0; k < count; ++k) {
        // Looked up by ID, not by k. An unknown ID ends in fail after the entries before it have
        // already been stored.
        InfoMorvaCrops& a = record(getMorvaArrayIndexForCropActivityID(activityIds[k]));
        a.setCropYield(cropYields[k]);
        a.setStoverYield(stoverYields[k]);
    }
}
