/*
 * Reads the perennial crops of a run and answers questions about their yields, costs, labor and
 * machinery by crop index and age. Each crop holds one table with a row per quantity and a column
 * per year of age, beside an unscaled copy from which production costs are rescaled. Object IDs
 * lead to crop indices through a map, and a separate structure of management groups tells which
 * objects can replace one another and through which LP column. readInputFromFile has to run before
 * the queries, since it sets the constraint counts that locate the labor and machinery rows.
 * Queries mostly answer -1 for an unknown crop or age, while a level outside its range for a known
 * crop stops the run.
 */
#include "crops/cultivo.h"

#include <climits>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/InputPlace.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/FinancialHelpers.h"
#include "utilities/TimeHandler.h"

namespace {

// Test flag that turns on the echo files and the progress messages of this module.
constexpr int kEcho = 1;
// Test flag under which the tables read from the file are replaced by a yield of 1 and zeros.
constexpr int kExogenousLandUse = 69;

std::string echoFileName(const std::string& outputDirectory) {
    return formatText("%s/out/test/PCrops.tst", outputDirectory.c_str());
}

// Reads rows x cols values row by row into a matrix. The values are
// gathered before the matrix is sized, so a size the file cannot back ends
// at the file's end rather than in a large allocation.
MatrixDouble readTable(std::FILE* file, int rows, int cols, const char* label) {
    std::vector<double> values;
    // Widened before the multiplication, because two valid int sizes can have a product beyond
    // int: 70000 x 70000 is 4.9 billion.
    const long long total = static_cast<long long>(rows) * cols;
    for (long long k = 0; k < total; ++k) {
        double v = 0.0;
        v = scanCheckedDouble(file, label);
        values.push_back(v);
    }
    // Value (r, c) stands at r * cols + c of the gathered list; with 5 columns, row 1 and column 2
    // take entry 7.
    MatrixDouble table;
    table.allocate(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            table.setValue(r, c, values[static_cast<std::size_t>(static_cast<long long>(r) * cols + c)]);
    return table;
}

}  // namespace

// --- management groups -------------------------------------------------------

// The per-group arrays grow to the groups actually filled, so that a count
// of groups the file cannot back ends at the file's end rather than in a
// large allocation; a group not yet filled has no members.
PermCropCultivationPractices::PermCropCultivationPractices(int numGroups)
    : numManagementGroups(numGroups > 0 ? numGroups : 0) {}

// Grows both per-group arrays together, so that one group index is valid in either. It does not
// check the index: callers pass a group from 0 to numManagementGroups - 1.
void PermCropCultivationPractices::ensureGroup(int group) {
    const auto needed = static_cast<std::size_t>(group) + 1;
    if (objectIDsInGroup.size() < needed) objectIDsInGroup.resize(needed);
    if (lpColumnsInGroup.size() < needed) lpColumnsInGroup.resize(needed);
}

// Enters the object both in the group's member list and in the map from object to group. The
// position in the member list matters, since it is also the object's row and column in the group's
// LP column matrix.
void PermCropCultivationPractices::addObjectToGroup(int objectID, int group) {
    if (group < 0 || group >= numManagementGroups) {
        fail(
            "Error in <PermCropCultivationPractices>: access over/underflow\nAttempted to put object[%d] into "
            "group[%d] while number of groups is %d\nCheck perennial crops input file\n",
            objectID, group, numManagementGroups);
    }
    ensureGroup(group);
    objectIDsInGroup[static_cast<std::size_t>(group)].push_back(objectID);
    // An object in several groups belongs to the first of them.
    const auto [it, added] = groupOfObject.emplace(objectID, group);
    // emplace leaves an existing entry as it is, so the lower group is put in here. An object
    // added to group 2 and then to group 0 ends up with 0, whatever the order of the calls.
    if (!added && group < it->second) it->second = group;
}

int PermCropCultivationPractices::getGroupOfObject(int objectID) const {
    const auto it = groupOfObject.find(objectID);
    return it == groupOfObject.end() ? -1 : it->second;
}

// Appends the other members of the object's group to the list without emptying it first, and
// returns how many were added. An object listed in several groups gets only the members of the
// lowest one; an object without a group adds nothing.
int PermCropCultivationPractices::getSwitchingObjects(int objectID, std::vector<int>& objects) const {
    const int group = getGroupOfObject(objectID);
    if (group == -1) return 0;
    int found = 0;
    for (const int id : objectIDsInGroup[static_cast<std::size_t>(group)]) {
        if (id == objectID) continue;
        objects.push_back(id);
        ++found;
    }
    return found;
}

// Finds the positions of both objects in the member list of the group of `from` and reads the
// matrix at (position of from, position of to). With members 12, 15, 20, a switch from 15 to 20
// reads row 1, column 2. A `from` without a group stops the run, whereas a `to` outside the group
// gives -1.
int PermCropCultivationPractices::getLpColumnForSwitchingObjects(int from, int to) const {
    const int group = getGroupOfObject(from);
    if (group == -1) {
        fail(
            "Error in <getLpColumnForSwitchingObjects>Cannot find group index for object[%d]\nCheck perennial crops "
            "input file\n",
            from);
    }
    const auto& members = objectIDsInGroup[static_cast<std::size_t>(group)];
    int j = -1;
    int k = -1;
    for (std::size_t m = 0; m < members.size(); ++m) {
        if (j == -1 && members[m] == from) j = static_cast<int>(m);
        if (k == -1 && members[m] == to) k = static_cast<int>(m);
    }
    // Only `to` needs this test: the group came from the map, and addObjectToGroup lists an object
    // in a group before it maps it there, so `from` is found.
    if (k == -1) return -1;
    return static_cast<int>(lpColumnsInGroup[static_cast<std::size_t>(group)].getValue(j, k));
}

// The file holds the member lists of all groups first and the matrices of all groups after them.
// The two loops cannot be merged, as the values would then be read in the wrong order.
void PermCropCultivationPractices::readFromFile(std::FILE* file) {
    for (int g = 0; g < numManagementGroups; ++g) {
        int size = 0;
        checkScanResult(scanInt(file, size), "sizeGroup");
        if (size < 0) {
            fail("Error: not enough memory for 'objectIDsInGroup'\n%s",
                 placeOfValueRead(file, inputFileName(file), 1).c_str());
        }
        // A group of size 0 never reaches addObjectToGroup, so its slot is made here; the second
        // loop indexes every group.
        ensureGroup(g);
        for (int k = 0; k < size; ++k) {
            int id = 0;
            checkScanResult(scanInt(file, id), "objID");
            addObjectToGroup(id, g);
        }
    }
    for (int g = 0; g < numManagementGroups; ++g) {
        const int size = static_cast<int>(objectIDsInGroup[static_cast<std::size_t>(g)].size());
        // An empty group has no matrix in the file, so nothing may be read for it.
        if (size == 0) continue;
        lpColumnsInGroup[static_cast<std::size_t>(g)] =
            readTable(file, size, size, "lp columns in management groups (PCrops)");
    }
}

// Walks the arrays as far as they are filled, which can be fewer groups than the number in the
// heading. Object IDs are written with two decimals, so 12 appears as 12.00.
void PermCropCultivationPractices::writeToFile(std::FILE* file) const {
    std::fprintf(file, "\nnumManagementGroups\t%d\n", numManagementGroups);
    for (const auto& members : objectIDsInGroup) {
        std::fprintf(file, "%d\t", static_cast<int>(members.size()));
        for (std::size_t k = 0; k < members.size(); ++k)
            std::fprintf(file, k + 1 < members.size() ? "%15.2f\t" : "%15.2f\n", static_cast<double>(members[k]));
        if (members.empty()) std::fprintf(file, "\n");
    }
    std::fprintf(file, "\n");
    for (const MatrixDouble& columns : lpColumnsInGroup) {
        columns.write(file);
        std::fprintf(file, "\n");
    }
}

// Empties the groups but keeps their slots and numManagementGroups, so the same groups can be
// filled again.
void PermCropCultivationPractices::clear() {
    for (auto& members : objectIDsInGroup) members.clear();
    for (auto& columns : lpColumnsInGroup) columns.clear();
    groupOfObject.clear();
}

// --- the perennial crops -----------------------------------------------------

void cultivo::clear() {
    // The crop records and the index map go together, since the map's values are positions in
    // `crops`.
    crops.clear();
    indexOfObject.clear();
    switchManagementInfo.reset();
}

// Writes the echo before the result is checked, so that the records read up to the failure are on
// disk if the check ends the run.
void cultivo::readCount(std::FILE* file, int& value, const char* label) const {
    const int result = scanInt(file, value);
    if (result < 1 && runSettings.getTestFlag(kEcho)) writeToFile(echoFileName(runSettings.getOUTDIR()));
    checkScanResult(result, label);
}

void cultivo::readInputFromFile(const std::string& fileName) {
    clear();
    numberCrops = 0;
    // With the module switched off, the tables stay empty after the clear above, and look-ups by
    // object ID or index find no crop.
    if (permcMdl == 0) {
        if (runSettings.getTestFlag(kEcho)) std::printf("Info: no permanent crops module defined\n");
        return;
    }
    setNumVarsRead(0);
    const bool echo = runSettings.getTestFlag(kEcho);
    if (echo) std::printf(" Test1  --> :  Reading permanent crops from file: %s\n", fileName.c_str());
    FileHandle file = openInputFile(fileName);
    if (!file) {
        failOpening("Error when opening %s\n", fileName.c_str());
    }
    std::FILE* in = file.get();

    // Kept apart from numberCrops, which grows with each record, so that an echo written in the
    // middle of the reading states the number of crops it really lists.
    int count = 0;
    readCount(in, count, "numberCrops");
    readCount(in, numLaborConstraints, "numLaborConstraints");
    readCount(in, numMachineryConstraints, "numMachineryConstraints");
    // The counts stand 2 and 1 values before the read position.
    for (const auto& [n, what, back] : {std::tuple{numLaborConstraints, "labor constraints", 2L},
                                        std::tuple{numMachineryConstraints, "machinery constraints", 1L}}) {
        if (n < 1) {
            fail(
                "Error in cultivo::readInputFromFile()\nFound %d %s in 'PCrops' input file\nAt least 1 constraint "
                "with zero coefficients must de defined\n%s",
                n, what, placeOfValueRead(in, fileName, back).c_str());
        }
    }
    int numGroups = 0;
    readCount(in, numGroups, "numGroups");
    if (count < 0) {
        // The count of crops stands before the three other counts.
        fail("Error: Not enough memory for array with %d PCrops\n%s", count, placeOfValueRead(in, fileName, 4).c_str());
    }
    // Every crop's table has three rows beside one per labour and machinery
    // constraint: counted in a wider type, and refused when an int does not
    // hold the sum.
    const long long tableRows = 3LL + numLaborConstraints + numMachineryConstraints;
    if (tableRows > INT_MAX) {
        fail(
            "Error in %s: %d labor and %d machinery constraints give each permanent crop a table of %lld rows, "
            "beyond what the program's arithmetic with them holds\n",
            fileName.c_str(), numLaborConstraints, numMachineryConstraints, tableRows);
    }
    // Row 0 is the yield level, rows 1 and 2 the two costs, then come the labor rows and after
    // them the machinery rows. Two labor constraints and one machinery constraint give 6 rows:
    // labor in 3 and 4, machinery in 5. laborRow and machineryRow rely on this order.
    const int rows = static_cast<int>(tableRows);
    for (int i = 0; i < count; ++i) {
        // The record joins the table as soon as it is read, so that an echo
        // written on a failed read shows what was read so far.
        crops.emplace_back();
        numberCrops = i + 1;
        // Valid for this pass of the loop only, because the next emplace_back may move the
        // records.
        PermanentCrop& crop = crops.back();
        readCount(in, crop.objectID, "object ID");
        // The price is a double, so readCount cannot take it; its steps are repeated here in the
        // same order.
        int result = scanDouble(in, crop.purchasePrice);
        if (result < 1 && echo) writeToFile(echoFileName(runSettings.getOUTDIR()));
        checkScanResult(result, "purchasePrice, lifeSpan");
        readCount(in, crop.lifeSpan, "purchasePrice, lifeSpan");
        if (crop.purchasePrice < 0.0)
            warnOutsideMeaning(fileName,
                               "purchase price of the permanent crop of object " + std::to_string(crop.objectID),
                               crop.purchasePrice, "0 or more");
        if (crop.lifeSpan < 1) {
            // No ages: the matrix container's message, then the life span's place.
            fail(Stop::Listed, "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[%d, %d ]\n%s",
                 rows, crop.lifeSpan, placeOfValueRead(in, fileName, 1).c_str());
        }
        crop.ageTable = readTable(in, rows, crop.lifeSpan, "permanent crops");
        // The file's table is read even when it is discarded, because the next record starts
        // behind it. The replacement also comes before the base copy, so later cost updates
        // multiply zeros and leave the costs at zero.
        if (runSettings.getTestFlag(kExogenousLandUse)) {
            crop.ageTable.fill(0.0);
            crop.ageTable.setRow(0, 1.0);
        }
        // The unscaled reference for updateProductionCosts, which changes ageTable only.
        crop.baseAgeTable = crop.ageTable;
        // When an object ID occurs twice, emplace keeps the first record's index; the later record
        // can be reached by index but not by ID.
        indexOfObject.emplace(crop.objectID, i);
    }
    // With no groups the pointer stays null, and the switching queries then answer 0 objects and
    // LP column -1.
    if (numGroups > 0) {
        switchManagementInfo = std::make_unique<PermCropCultivationPractices>(numGroups);
        switchManagementInfo->readFromFile(in);
    }
    file.reset();
    if (echo) {
        const std::string echoName = echoFileName(runSettings.getOUTDIR());
        std::printf(" Test1  --> :  Writing permanent crops to file: %s\n", echoName.c_str());
        writeToFile(echoName);
    }
}

// Also runs in the middle of a failed read. The groups are created after the last crop, so an echo
// written while crops are still being read reports 0 management groups.
void cultivo::writeToFile(const std::string& fileName) const {
    OutputFile file(fileName, "w");
    if (!file) {
        failWriting("Error when writing %s\n", fileName.c_str());
    }
    std::FILE* out = file.get();
    std::fprintf(out, "Number PCrops\t%d\n", numberCrops);
    std::fprintf(out, "Number labor demands\t%d\n", numLaborConstraints);
    std::fprintf(out, "Number machinery demands\t%d\n", numMachineryConstraints);
    std::fprintf(out, "Number management groups\t%d\n",
                 switchManagementInfo ? switchManagementInfo->getNumManagementGroups() : 0);
    for (const PermanentCrop& crop : crops) {
        std::fprintf(out, "\nPCropID\t%d\n", crop.objectID);
        std::fprintf(out, "PP\t%f\nSp\t%d\n\n", crop.purchasePrice, crop.lifeSpan);
        crop.ageTable.write(out);
    }
    if (switchManagementInfo) switchManagementInfo->writeToFile(out);
}

// Takes the factor from column 1 and the object ID from column 2 of each row; rows with ID -1 or
// an unknown object are passed over. Crops that no row names keep the costs of the previous call.
void cultivo::updateProductionCosts(const MatrixDouble& relativeCosts) {
    for (int k = 0; k < relativeCosts.rows(); ++k) {
        const int objectID = static_cast<int>(relativeCosts.getValue(k, 2));
        if (objectID == -1) continue;
        const int i = getIndexOfObjectId(objectID);
        if (i == -1) continue;
        const double factor = relativeCosts.getValue(k, 1);
        PermanentCrop& crop = crops[static_cast<std::size_t>(i)];
        for (int a = 0; a < crop.lifeSpan; ++a) {
            // Scaling starts from the base table, so factors do not pile up over the periods: a
            // base cost of 200 becomes 220 with factor 1.1 and, in a later call with 1.2, 240
            // rather than 264.
            crop.ageTable.setValue(1, a, crop.baseAgeTable.getValue(1, a) * factor);
            crop.ageTable.setValue(2, a, crop.baseAgeTable.getValue(2, a) * factor);
        }
    }
    // File numbers start one above the model period, so period 0 writes PCropsUpdated1.tst.
    if (runSettings.getTestFlag(kEcho))
        writeToFile(formatText("%s/out/test/PCropsUpdated%d.tst", runSettings.getOUTDIR().c_str(),
                               calendar.getCurrentModelPeriod() + 1));
}

int cultivo::getSwitchingObjects(int objectID, std::vector<int>& objects) const {
    return switchManagementInfo ? switchManagementInfo->getSwitchingObjects(objectID, objects) : 0;
}

int cultivo::getLpColumnForSwitchingObjects(int from, int to) const {
    return switchManagementInfo ? switchManagementInfo->getLpColumnForSwitchingObjects(from, to) : -1;
}

int cultivo::getIndexOfObjectId(int objectID) const {
    const auto it = indexOfObject.find(objectID);
    return it == indexOfObject.end() ? -1 : it->second;
}

// The pointer leads into `crops` and is lost when the file is read again.
const PermanentCrop* cultivo::cropAt(int i) const {
    if (i < 0 || i >= static_cast<int>(crops.size())) return nullptr;
    return &crops[static_cast<std::size_t>(i)];
}

// Checks the crop and the age but not the row, which the caller has to supply within the table.
// The result -1.0 marks a missing value, and the callers test for it.
double cultivo::valueAt(int i, int row, int a) const {
    const PermanentCrop* crop = cropAt(i);
    if (crop == nullptr || a < 0 || a >= crop->lifeSpan) return -1.0;
    return crop->ageTable.getValue(row, a);
}

// The constraint counts are common to all crops, so the row depends on the level alone. Level 0 is
// row 3, behind the yield and the two costs.
int cultivo::laborRow(int i, int level) const {
    if (level < 0 || level >= numLaborConstraints) {
        fail("Error in <cultivo::getLaborDemandInLevel>\nRequested labor demand for level %d\n", level);
    }
    (void)i;
    return level + 3;
}

// Machinery follows the labor rows: with 2 labor constraints, level 0 is row 5.
int cultivo::machineryRow(int i, int level) const {
    if (level < 0 || level >= numMachineryConstraints) {
        fail("Error in <cultivo::getMachineryDemandInLevel>\nRequested machinery demand for level %d\n", level);
    }
    (void)i;
    return level + numLaborConstraints + 3;
}

double cultivo::getCosts(int i, int a) const {
    const double first = getFirstCost(i, a);
    const double second = getSecondCost(i, a);
    // Tested before adding, since two missing marks would sum to -2 and no longer be recognised.
    if (first == -1.0 || second == -1.0) return -1.0;
    return first + second;
}

double cultivo::getLaborDemandInLevel(int i, int a, int level) const {
    // Tested before laborRow, so an unknown crop gives -1 even with a level that would otherwise
    // stop the run.
    if (cropAt(i) == nullptr) return -1.0;
    return valueAt(i, laborRow(i, level), a);
}

double cultivo::getMachineryDemandInLevel(int i, int a, int level) const {
    if (cropAt(i) == nullptr) return -1.0;
    return valueAt(i, machineryRow(i, level), a);
}

double cultivo::getMaxYieldLevel(int i) const {
    double best = -1.0;
    const PermanentCrop* crop = cropAt(i);
    if (crop == nullptr) return best;
    for (int a = 0; a < crop->lifeSpan; ++a)
        if (crop->ageTable.getValue(0, a) > best) best = crop->ageTable.getValue(0, a);
    return best;
}

// Follows the crop from age 0 and returns the largest yearly shortfall of the opening run of
// deficits. With p * y = 100, costs of 500, 300 and 50 and yield levels of 0, 0.5 and 1, the
// deficits are 500, 250 and -50, and the result is 500. Deficits after the first year without one
// are not seen.
double cultivo::getLargestInitialDeficit(double p, double y, int i) const {
    const double smallest = 1.0 / waehrung;
    double largest = 0.0;
    for (int a = 0;; ++a) {
        double deficit = getFirstCost(i, a) + getSecondCost(i, a);
        const double level = getYieldLevel(i, a);
        // Keeps a missing yield of -1 from being counted as a negative revenue that would raise
        // the deficit.
        if (level > 0.0) deficit -= p * y * level;
        // The loop has no bound on age and ends only here. Where both costs are missing, their sum
        // of -2 is below the threshold for a positive waehrung.
        if (deficit < smallest) break;
        if (deficit > largest) largest = deficit;
    }
    return largest;
}

// Payments at the end of each remaining year: the first one a year ahead.
double cultivo::endOfYearAnnuity(double r, int i, int row, int a) const {
    const PermanentCrop* crop = cropAt(i);
    if (crop == nullptr || a < 0 || a >= crop->lifeSpan) return -1.0;
    // The current age counts as a remaining year: a life span of 20 at age 5 leaves 15. The stream
    // then has 16 entries, with entry 0 empty and the value of age 5 in entry 1.
    const int n = crop->lifeSpan - a;
    MatrixDouble stream(n + 1, 1);
    stream.setValue(0, 0, 0.0);
    for (int k = 1; k <= n; ++k) {
        const double v = crop->ageTable.getValue(row, a + k - 1);
        // One missing value voids the whole annuity, as the mark would otherwise be discounted
        // like a payment.
        if (v == -1.0) return -1.0;
        stream.setValue(k, 0, v);
    }
    // The present value of the stream is spread into equal amounts over the n remaining years.
    return annuityFactor(n, r) * KW(r, stream);
}

// Payments at the start of each remaining year: the first one undiscounted.
double cultivo::startOfYearAnnuity(double r, int i, int row, int a) const {
    const PermanentCrop* crop = cropAt(i);
    if (crop == nullptr || a < 0 || a >= crop->lifeSpan) return -1.0;
    // Here the stream has exactly n entries, and the value of the current age stands in entry 0.
    const int n = crop->lifeSpan - a;
    MatrixDouble stream(n, 1);
    for (int k = 0; k < n; ++k) {
        const double v = crop->ageTable.getValue(row, a + k);
        if (v == -1.0) return -1.0;
        stream.setValue(k, 0, v);
    }
    // A single payment due at once is its own present value, so KW is not needed.
    const double presentValue = n == 1 ? stream.getValue(0, 0) : KW(r, stream);
    return annuityFactor(n, r) * presentValue;
}

// The timing differs by row: the yield and the second cost fall at the end of a year, the first
// cost at its start.
double cultivo::getAnnuityOfYieldLevel(double r, int i, int a) const { return endOfYearAnnuity(r, i, 0, a); }
double cultivo::getAnnuityOfFirstCost(double r, int i, int a) const { return startOfYearAnnuity(r, i, 1, a); }
double cultivo::getAnnuityOfSecondCost(double r, int i, int a) const { return endOfYearAnnuity(r, i, 2, a); }

// The two costs are discounted from different points of the year, so their annuities are computed
// apart and then added; an annuity of the summed costs would differ.
double cultivo::getAnnuityOfCosts(double r, int i, int a) const {
    const double first = getAnnuityOfFirstCost(r, i, a);
    const double second = getAnnuityOfSecondCost(r, i, a);
    if (first == -1.0 || second == -1.0) return -1.0;
    return first + second;
}

// Labor and machinery are treated as end-of-year values, and an unknown crop is answered before
// the level is checked.
double cultivo::getAnnuityOfLaborDemand(double r, int i, int a, int level) const {
    if (cropAt(i) == nullptr) return -1.0;
    return endOfYearAnnuity(r, i, laborRow(i, level), a);
}

double cultivo::getAnnuityOfMachineryDemand(double r, int i, int a, int level) const {
    if (cropAt(i) == nullptr) return -1.0;
    return endOfYearAnnuity(r, i, machineryRow(i, level), a);
}

// Shows the tables with the cost factors applied so far. The number in the first brackets is the
// index that the getters take.
void cultivo::printTable() const {
    std::printf("Array mit %d Dauerkulturen:\n", numberCrops);
    for (std::size_t i = 0; i < crops.size(); ++i) {
        const PermanentCrop& crop = crops[i];
        std::printf("Nr.[%d] Code [%d] ASK[%f] Nutz.[%d]\n", static_cast<int>(i), crop.objectID, crop.purchasePrice,
                    crop.lifeSpan);
        crop.ageTable.printAll();
    }
    std::printf("Ende des Arrays\n");
}
