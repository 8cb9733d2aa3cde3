/*
 * Keeps a household's herd as a chain sorted by ascending type and, within a type, descending age,
 * while a map by unit ID owns the units. Sales read from a MILP solution, births and ageing change
 * the chain; the type walks and age counts rely on its order. From these counts come the MILP's
 * right-hand sides, the herd-average coefficients and the herd summary. The type walks share one
 * cursor, which any removal clears. Births enter at age -1, so updateAge has to run before
 * initHerd accounts for them.
 */
#include "households/ls_list.h"

#include <cstdio>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/FormatText.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "control/RandomNumbers.h"
#include "households/lsfarm.h"
#include "utilities/FileHelpers.h"
#include "utilities/MatrixDouble.h"

namespace {

constexpr int kEcho = 1;
// Switches on the herd listings and, in averageCoefficientsOverHerd, a recount of the units.
constexpr int kLivestockTrace = 60;

}  // namespace

ls_list::ls_list(const SettingsHandler& runSettingsIn, int household, int catchment, const lsfarm& table,
                 RandomStream randomIn)
    : runSettings(runSettingsIn), types(table), random(randomIn), catchmentIndex(catchment), householdId(household) {}

// --- the chain -----------------------------------------------------------------

void ls_list::addUnit(int lsID, int age) {
    // The counter is raised before use and is not lowered on removal, so the ID of a unit that has
    // left the herd is not given out again.
    ++lastUnitId;
    insertUnit(std::make_unique<livestck>(householdId, catchmentIndex, lastUnitId, lsID, age));
}

// Sets links and chain ends only. The caller must already have put the unit into the owning map
// and has to raise numUnits itself; a null before means appending.
void ls_list::linkBefore(livestck* unit, livestck* before) {
    if (before == nullptr) {  // at the end
        unit->setPrevious(lastUnit);
        unit->setNext(nullptr);
        if (lastUnit != nullptr) lastUnit->setNext(unit);
        lastUnit = unit;
        if (firstUnit == nullptr) firstUnit = unit;
        return;
    }
    livestck* previous = before->getPrevious();
    unit->setPrevious(previous);
    unit->setNext(before);
    before->setPrevious(unit);
    if (previous != nullptr)
        previous->setNext(unit);
    else
        firstUnit = unit;
}

// The unit must not be null. It is stored in the map first, which keeps the raw pointer valid for
// the chain.
void ls_list::insertUnit(std::unique_ptr<livestck> unit) {
    livestck* raw = unit.get();
    if (units.count(raw->getUnitId()) != 0) {
        fail("Error in household[%d][%d]: Livestck[%d] already in herd\n", householdId, catchmentIndex,
             raw->getUnitId());
    }
    units[raw->getUnitId()] = std::move(unit);
    // The first loop passes the lower types, the second the older units of the same type. With
    // (type 1, age 5), (1, 2) and (2, 7) in the chain, a new (1, 3) lands before (1, 2). A unit of
    // equal age goes in front of those already there.
    livestck* at = firstUnit;
    while (at != nullptr && at->getType() < raw->getType()) at = at->getNext();
    while (at != nullptr && at->getType() == raw->getType() && at->getAge() > raw->getAge()) at = at->getNext();
    linkBefore(raw, at);
    ++numUnits;
}

// Hands ownership back to the caller; dropping the result destroys the unit. The unit is looked up
// by its ID, and a null pointer or an ID not in the chain ends the run.
std::unique_ptr<livestck> ls_list::removeUnit(livestck* unit) {
    livestck* at = firstUnit;
    while (at != nullptr && (unit == nullptr || at->getUnitId() != unit->getUnitId())) at = at->getNext();
    if (at == nullptr) {
        fail("Error in household[%d][%d]: Livestck[%d] not taken out of list\n", householdId, catchmentIndex,
             unit != nullptr ? unit->getUnitId() : -1);
    }
    livestck* previous = at->getPrevious();
    livestck* next = at->getNext();
    if (previous != nullptr)
        previous->setNext(next);
    else
        firstUnit = next;
    if (next != nullptr)
        next->setPrevious(previous);
    else
        lastUnit = previous;
    --numUnits;
    // The cursor may stand on the unit being removed, so each type walk ends here:
    // getNextUnitOfType returns null until a walk is started again. Loops that remove units
    // therefore follow the chain links themselves.
    cursor = nullptr;
    at->setNext(nullptr);
    at->setPrevious(nullptr);
    auto owned = units.find(at->getUnitId());
    // Ownership moves out before the map entry is erased; erasing first would destroy the unit.
    std::unique_ptr<livestck> result = std::move(owned->second);
    units.erase(owned);
    return result;
}

void ls_list::deleteAllUnits() {
    while (firstUnit != nullptr) {
        // The next link is read before the erase, which destroys the unit holding it.
        livestck* next = firstUnit->getNext();
        units.erase(firstUnit->getUnitId());
        firstUnit = next;
        --numUnits;
    }
    // Each unit of the chain lowered the count by one, so a remainder means that chain and count
    // had drifted apart.
    if (numUnits != 0) {
        warn("Warning: List not fully deleted\n");
    }
    units.clear();
    firstUnit = nullptr;
    lastUnit = nullptr;
    cursor = nullptr;
}

livestck* ls_list::findUnit(int unitId) const {
    const auto it = units.find(unitId);
    return it == units.end() ? nullptr : it->second.get();
}

// --- counting and type walks -----------------------------------------------------

int ls_list::countUnitsOfType(int lsID) const {
    int n = 0;
    for (const livestck* u = firstUnit; u != nullptr; u = u->getNext())
        if (u->getType() == lsID) ++n;
    return n;
}

// The lower age is included, the upper one is not: bounds 2 and 5 count the ages 2, 3 and 4.
int ls_list::countUnitsOfTypeAndAge(int lsID, int lower, int upper) const {
    int n = 0;
    for (const livestck* u = firstUnit; u != nullptr; u = u->getNext())
        if (u->getType() == lsID && u->getAge() >= lower && u->getAge() < upper) ++n;
    return n;
}

// Adds one row per age found, with the age in column 0 and the number of units in column 1. Counts
// already in the matrix are added to, so a fresh count needs an empty one; its rows then run from
// the oldest age to the youngest. The walk moves the shared cursor.
void ls_list::countUnitsByAge(int lsID, MatrixDouble& counts) {
    for (livestck* u = getFirstUnitOfType(lsID); u != nullptr; u = getNextUnitOfType(lsID)) {
        const double age = u->getAge();
        if (counts.rows() == 0) {
            counts.allocate(1, 2);
            counts.setValue(0, 0, age);
            counts.setValue(0, 1, 1);
            continue;
        }
        int row = -1;
        // Ages are whole numbers stored as doubles, so the exact comparison is reliable.
        for (int r = 0; r < counts.rows() && row == -1; ++r)
            if (counts.getValue(r, 0) == age) row = r;
        if (row == -1) {
            counts.addRow();
            row = counts.rows() - 1;
            counts.setValue(row, 0, age);
            counts.setValue(row, 1, 0);
        }
        counts.addValue(row, 1, 1);
    }
}

livestck* ls_list::getFirstUnitOfType(int lsID) {
    livestck* u = firstUnit;
    while (u != nullptr && u->getType() != lsID) u = u->getNext();
    // When the type is absent the result is null, but the cursor still goes to the start of the
    // chain.
    cursor = u != nullptr ? u : firstUnit;
    return u;
}

// Looks only at the direct neighbour of the cursor. This is enough because the units of one type
// stand together in the chain. At the end of the block the cursor stays on the last unit returned.
livestck* ls_list::getNextUnitOfType(int lsID) {
    if (cursor == nullptr) return nullptr;
    livestck* next = cursor->getNext();
    if (!hasType(next, lsID)) return nullptr;
    cursor = next;
    return next;
}

// Mirror of getFirstUnitOfType: it searches from the end, so it finds the youngest unit of the
// type and leaves the cursor there for getPreviousUnitOfType.
livestck* ls_list::getLastUnitOfType(int lsID) {
    livestck* u = lastUnit;
    while (u != nullptr && u->getType() != lsID) u = u->getPrevious();
    cursor = u != nullptr ? u : lastUnit;
    return u;
}

livestck* ls_list::getPreviousUnitOfType(int lsID) {
    if (cursor == nullptr) return nullptr;
    livestck* previous = cursor->getPrevious();
    if (!hasType(previous, lsID)) return nullptr;
    cursor = previous;
    return previous;
}

// --- sales, offspring and ageing -------------------------------------------------------

int ls_list::updateSalesAtStartOfPeriod(std::vector<livestockSale>& sales, std::span<const double> solution,
                                        const std::string& milpFile) {
    return updateSales(sales, solution, SalesSource{milpFile, true});
}

int ls_list::updateSalesAtEndOfPeriod(std::vector<livestockSale>& sales, std::span<const double> solution,
                                      const std::string& milpFile) {
    return updateSales(sales, solution, SalesSource{milpFile, false});
}

// Turns the sales columns of the solution into sale records, takes those units out of the herd and
// returns their number. The whole vector is passed on to takeOutSoldUnits while the total covers
// only what is added here, so sales has to come in empty.
int ls_list::updateSales(std::vector<livestockSale>& sales, std::span<const double> solution,
                         const SalesSource& source) {
    const bool atStart = source.atStart;
    int total = 0;
    for (int i = 0; i < types.getNumTypes(); ++i) {
        const int lsID = types.getLsIdOfType(i);
        // Types without units are skipped, and their sales columns are not read.
        if (countUnitsOfType(lsID) == 0) continue;
        const int L = types.getLifespan(lsID);
        // Each type has one column per age for sales at the start, followed by as many for sales
        // at the end. With a first column of 40 and a lifespan of 3, start sales lie in 40 to 42
        // and end sales in 43 to 45.
        const int first = types.getCol0(lsID) + (atStart ? 0 : L);
        for (int a = 0; a < L; ++a) {
            const int column = first + a;
            // The type's sales columns must lie in the solution.
            if (types.getCol0(lsID) < 0 || column < 0 || column >= static_cast<int>(solution.size())) {
                // The first column is tested by itself because adding the age can hide a negative
                // one: -1 plus age 1 gives column 0, which is inside the solution.
                fail(
                    "Error in household[%d][%d]: sales column[%d] of livestock[%d] outside the solution of %d "
                    "columns\n",
                    householdId, catchmentIndex, column, lsID, static_cast<int>(solution.size()));
            }
            const double x = solution[static_cast<std::size_t>(column)];
            // The cast cuts off the fraction, and the next line makes up for solver inexactness:
            // 2.9999995 becomes 3, while 2.5 stays 2.
            int sold = static_cast<int>(x);
            if (x - sold > 0.999999) ++sold;
            if (sold == 0) continue;
            sales.push_back({lsID, a, sold});
            total += sold;
        }
    }
    if (runSettings.getTestFlag(kLivestockTrace)) {
        std::printf(atStart ? "\n --- livestock sold at beginning of period --- "
                            : "\n --- livestock sold at end of period --- ");
        for (const livestockSale& sale : sales) sale.print();
    }
    if (total > 0) {
        takeOutSoldUnits(sales, &source);
        if (atStart) {
            warn("Info: Agent[%d][%d] took out %d livestock units sold at start of period\n", householdId,
                 catchmentIndex, total);
        }
    }
    return total;
}

// Removes exactly the recorded number of units per type and age, or ends the run. The source
// serves only to explain a shortfall in the message and may be null.
void ls_list::takeOutSoldUnits(const std::vector<livestockSale>& sales, const SalesSource* source) {
    const bool trace = runSettings.getTestFlag(kLivestockTrace);
    if (trace) {
        std::printf("\nHerd before updating sold units");
        printHerd();
        std::printf("\nUnits to be taken out");
        for (const livestockSale& sale : sales) sale.print();
    }
    for (const livestockSale& sale : sales) {
        if (sale.units == 0) continue;
        if (trace) std::printf("lsID[%d]: %d units of age[%d] to be taken out\n", sale.lsID, sale.units, sale.age);
        livestck* unit = getFirstUnitOfType(sale.lsID);
        if (unit == nullptr) {
            fail("Error#1: pointer->NULL when updating livestck in herd[%d][%d]\n", householdId, catchmentIndex);
        }
        if (unit->getType() != sale.lsID) {
            fail("Error#2: pointer->!type when updating livestck in herd[%d][%d]\n", householdId, catchmentIndex);
        }
        int left = sale.units;
        while (unit != nullptr && left > 0) {
            // Read before the removal, because removeUnit clears the links of the unit and
            // deletion follows.
            livestck* next = unit->getNext();
            if (unit->getAge() == sale.age) {
                // The walk does not stop at the end of the type's block, so a unit of a later type
                // with the sold age can be reached while units are still wanted; it must not be
                // sold in place of the right type.
                if (unit->getType() != sale.lsID) {
                    fail("Error#3: pointer->!type when taking out livestck in herd[%d][%d]\n", householdId,
                         catchmentIndex);
                }
                deleteUnit(removeUnit(unit));
                --left;
            }
            unit = next;
        }
        if (left > 0) {
            std::string where;
            if (source != nullptr) {
                // The same column formula as in updateSales, so the message names the solution
                // entry that asked for the units. Wanted minus left is what the herd held of that
                // age: 5 sold with 2 left over means 3 were there.
                const int column =
                    types.getCol0(sale.lsID) + (source->atStart ? 0 : types.getLifespan(sale.lsID)) + sale.age;
                where = formatText(
                    "%s: the solution's column %d sells %d units of livestock type %d of age %d at the %s of the "
                    "period; the herd holds %d of that age\nCheck the livestock rows and columns of the MILP file\n",
                    source->milpFile.empty() ? "(no MILP file)" : source->milpFile.c_str(), column, sale.units,
                    sale.lsID, sale.age, source->atStart ? "start" : "end", sale.units - left);
            }
            fail("Error: %d units[%d] not taken out in herd[%d][%d]\n%s", left, sale.lsID, householdId, catchmentIndex,
                 where.c_str());
        }
    }
    if (trace) {
        std::printf("\nHerd updated");
        printHerd();
    }
}

// The matrix has to arrive with one row for each type that can be born, the type in column 0 and
// zero in column 1. Births are first counted there and enter the herd only after the walk, so the
// chain does not change under it.
void ls_list::updateOffspring(MatrixDouble& offspring) {
    const bool trace = runSettings.getTestFlag(kLivestockTrace);
    if (trace) {
        std::printf("\n --- Before offspring was updated ---");
        printHerd();
    }
    int total = 0;
    for (const livestck* u = firstUnit; u != nullptr; u = u->getNext()) {
        const int count = types.hasOffspring(u->getType(), u->getAge());
        for (int k = 0; k < count; ++k) {
            // One random number is drawn per birth, in chain order, so a change in that order
            // changes which type each birth gets. A draw of 0.507 gives 50 and keeps the parent's
            // type; 0.515 gives 51 and the type number above it.
            const int d = static_cast<int>(random.draw() * 100);
            const int type = d > 50 ? u->getType() + 1 : u->getType();
            const int row = offspring.rows() > 0 ? offspring.findRowWithValue(static_cast<double>(type), 0) : -1;
            if (row < 0) {
                fail("Error in household[%d][%d]: Offspring[%d] not found in 'offsp'\n", householdId, catchmentIndex,
                     u->getType());
            }
            offspring.addValue(row, 1, 1);
        }
        total += count;
    }
    const int counted = offspring.rows() > 0 ? static_cast<int>(offspring.getColSum(1)) : 0;
    // Column 1 must add up to the births of this call; counts left over from an earlier one would
    // end the run here.
    if (total != counted) {
        fail("Error in household[%d][%d]: 'totalOff'[%d] inconsistent with 'offsp'[%d]\n", householdId, catchmentIndex,
             total, counted);
    }
    for (int r = 0; r < offspring.rows(); ++r) {
        const int n = static_cast<int>(offspring.getValue(r, 1));
        // Newborns start at -1, so that the next updateAge brings them to age 0.
        for (int k = 0; k < n; ++k) addUnit(static_cast<int>(offspring.getValue(r, 0)), -1);
    }
    if (trace) {
        std::printf(" --- Offspring was updated ---");
        printHerd();
    }
}

// Every unit grows older by one, which leaves the order within each type intact, so nothing needs
// to be sorted again. Units that reach their lifespan are removed.
void ls_list::updateAge() {
    const bool trace = runSettings.getTestFlag(kLivestockTrace);
    if (trace) {
        std::printf("\n --- Before age of livestock was increased ---");
        printHerd();
    }
    livestck* u = firstUnit;
    while (u != nullptr) {
        // Taken before the unit may be culled, after which its link can no longer be read.
        livestck* next = u->getNext();
        const int age = u->incrementAge();
        if (types.reachedLifespan(u->getType(), age) != 0) {
            // Kept for the trace line, which is printed when the unit is already gone.
            const int type = u->getType();
            deleteUnit(removeUnit(u));
            if (trace) std::printf("lsID[%d]: culled unit of age[%d]\n", type, age);
        }
        u = next;
    }
    if (trace) {
        std::printf(" --- Age of livestock was updated ---");
        printHerd();
    }
}

// --- listings and the image ----------------------------------------------------------

void ls_list::printUnit(const livestck* unit) const {
    if (unit == nullptr) {
        warn("Warning: No corresponding livestock found\n");
        return;
    }
    unit->print();
}

void ls_list::printHerd() const {
    std::printf("Herd with %d units livestock:\n", numUnits);
    int k = 0;
    for (const livestck* u = firstUnit; u != nullptr; u = u->getNext()) {
        std::printf("%3d ", ++k);
        u->print();
    }
    std::printf("End of list\n");
}

std::string ls_list::imageFileName(int farmsteadID) const {
    return formatText("%s/out/image/%s_Agent%d_LivestockList.img", runSettings.getOUTDIR().c_str(),
                      runSettings.getSimulationName().c_str(), farmsteadID);
}

// Writes the units in chain order, the order readImage insists on. The file is named by the
// farmstead ID, while the lines carry the household ID.
void ls_list::writeImage(int farmsteadID) const {
    const std::string name = imageFileName(farmsteadID);
    OutputFile file(name, "w");
    if (!file) {
        failWriting("Error when writing %s\n", name.c_str());
    }
    if (runSettings.getTestFlag(kEcho)) std::printf("Herd with %d units livestock:\n", numUnits);
    for (const livestck* u = firstUnit; u != nullptr; u = u->getNext()) u->writeLine(file.get());
    if (runSettings.getTestFlag(kEcho)) std::printf("End of list\n");
}

// Appends the units of the image to the chain without emptying the herd first, so units already
// present take part in the order and ID checks.
void ls_list::readImage(int farmsteadID) {
    const std::string name = imageFileName(farmsteadID);
    FileHandle file = openInputFile(name);
    if (!file) {
        failOpening("Error when reading %s\n", name.c_str());
    }
    setNumVarsRead(0);
    int unitId = 0;
    // The image lists the units in chain order: each is appended, and a line
    // out of that order or with a unit ID given twice is refused.
    while (true) {
        const int result = scanInt(file.get(), unitId);
        // Only a file end in place of a unit ID finishes the reading; within a line the scan
        // result goes to checkScanResult.
        if (result == EOF) break;
        checkScanResult(result, "livestock image: unit");
        int household = 0;
        int catchment = 0;
        int lsID = 0;
        int age = 0;
        for (int* v : {&household, &catchment, &lsID, &age})
            checkScanResult(scanInt(file.get(), *v), "livestock image: household, catchment, type, age");
        // A higher type may follow, or the same type with an equal or lower age: after (type 2,
        // age 4), both (2, 4) and (3, 9) pass, but (2, 5) does not.
        const bool inOrder = lastUnit == nullptr || lastUnit->getType() < lsID ||
                             (lastUnit->getType() == lsID && lastUnit->getAge() >= age);
        if (!inOrder || units.count(unitId) != 0) {
            fail("Error in herd image %s: unit[%d] out of order or given twice\n", name.c_str(), unitId);
        }
        // The household and catchment read from the line are not used; the unit gets those of this
        // herd.
        auto unit = std::make_unique<livestck>(householdId, catchmentIndex, unitId, lsID, age);
        livestck* raw = unit.get();
        units[unitId] = std::move(unit);
        // Appending keeps units of equal age in the order of the file, whereas insertUnit would
        // reverse them.
        linkBefore(raw, nullptr);
        ++numUnits;
        // Raised to the highest ID read, so that addUnit continues with unused ones.
        if (unitId > lastUnitId) lastUnitId = unitId;
    }
}

// --- the livestock part of the household's MILP ---------------------------------------

int ls_list::initHerd(MatrixDouble& unitsPerType, MatrixDouble& rhs) {
    const int numTypes = types.getNumTypes();
    if (numTypes > 0) unitsPerType.allocate(numTypes, 1);
    int rows = 0;
    for (int i = 0; i < numTypes; ++i) {
        const int lsID = types.getLsIdOfType(i);
        const int n = countUnitsOfType(lsID);
        unitsPerType.setValue(i, 0, n);
        if (n != 0) rows += types.getLifespan(lsID) + 1;
    }
    // A herd without any units gives no rows and ends the run, so callers need at least one unit.
    if (rows < 1) {
        fail("Error: Inconsistent number of age groups[%d] in herd[%d][%d]\n", rows, householdId, catchmentIndex);
    }
    rhs.allocate(rows, 2);
    rhs.fill(-1.0);
    int row = 0;
    for (int i = 0; i < numTypes; ++i) {
        const int lsID = types.getLsIdOfType(i);
        const int n = static_cast<int>(unitsPerType.getValue(i, 0));
        if (n == 0) continue;
        const int L = types.getLifespan(lsID);
        const int row0 = types.getRow0(lsID);
        MatrixDouble ageLs;
        countUnitsByAge(lsID, ageLs);
        // The total stands in the MILP row just before the age rows. With first age row 10,
        // lifespan 3, two units of age 0 and one of age 2, the pairs are (9, 3), (10, 2), (11, 0)
        // and (12, 1).
        rhs.setValue(row, 0, row0 - 1);
        rhs.setValue(row, 1, n);
        ++row;
        int counted = 0;
        for (int a = 0; a < L; ++a) {
            int units = 0;
            for (int r = 0; r < ageLs.rows(); ++r)
                if (static_cast<int>(ageLs.getValue(r, 0)) == a) units = static_cast<int>(ageLs.getValue(r, 1));
            rhs.setValue(row, 0, row0 + a);
            rhs.setValue(row, 1, units);
            ++row;
            counted += units;
        }
        // Fails when a unit's age lies outside 0 to lifespan minus 1, for example a newborn still
        // at -1 because updateAge has not run since updateOffspring.
        if (counted != n) {
            std::printf("\nmatrix 'ageLs'\n");
            ageLs.printAll();
            std::printf("\nmatrix 'lsRHS'\n");
            rhs.printAll();
            printHerd();
            fail("Error herd[%d][%d]: vintages[%d] not equal to total[%d] of type[%d] \n", householdId, catchmentIndex,
                 counted, n, lsID);
        }
    }
    return numTypes;
}

namespace {

// A fill function of the livestock table signals failure by returning 1; its callers here turn
// that into the end of the run.
[[noreturn]] void cannotRetrieve(int householdId, int catchmentIndex, const char* name, int lsID) {
    fail("Error: Agent[%d][%d] cannot retrieve '%s' for livestock[%d]\n", householdId, catchmentIndex, name, lsID);
}

}  // namespace

// Averages each coefficient block over the units of one type, weighted by the number of units of
// each age. Three units with a coefficient of 2 and one with 6 give (6 + 6) / 4 = 3. The result
// matrices must arrive sized and zeroed, because values are added to them and the sum is then
// scaled.
void ls_list::averageCoefficientsOverHerd(int lsID, std::span<const CoefficientBlock> blocks) {
    MatrixDouble byAge;
    countUnitsByAge(lsID, byAge);
    if (byAge.rows() == 0) {
        fail("Error: No livestck[%d] found in herd of household[%d][%d]\n", lsID, householdId, catchmentIndex);
    }
    const int N = static_cast<int>(byAge.getColSum(1));
    if (runSettings.getTestFlag(kLivestockTrace) && N != countUnitsOfType(lsID)) {
        fail("Error: Inconsistent number of livestock[%d] in household[%d][%d]\n", lsID, householdId, catchmentIndex);
    }
    // One scratch matrix per block. Blocks without rows get none and are passed over below, so
    // their results stay as they came.
    std::vector<MatrixDouble> work(blocks.size());
    for (std::size_t k = 0; k < blocks.size(); ++k)
        if (blocks[k].rows > 0) work[k].resizeAndFill(blocks[k].rows, 1, 0.0);
    for (int r = 0; r < byAge.rows(); ++r) {
        const int age = static_cast<int>(byAge.getValue(r, 0));
        const int n = static_cast<int>(byAge.getValue(r, 1));
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            const CoefficientBlock& b = blocks[k];
            if (b.rows <= 0) continue;
            if (b.fill(work[k], age) == 1) cannotRetrieve(householdId, catchmentIndex, b.name, lsID);
            if (n > 1) work[k].multiplyScalar(n);
            *b.result += work[k];
            // Cleared so that no value of this age carries over into the next one.
            work[k].fill(0.0);
        }
    }
    if (N > 1)
        for (const CoefficientBlock& b : blocks)
            if (b.rows > 0) b.result->multiplyScalar(1.0 / N);
}

// Averages the coefficients at the units' current ages. C and W are the row counts of the cash and
// labour blocks; the other counts come from the livestock table.
void ls_list::makeActLivestockCoefficients(int C, int W, int lsID, MatrixDouble& products, MatrixDouble& internal,
                                           MatrixDouble& cash, MatrixDouble& land, MatrixDouble& labour,
                                           MatrixDouble& weight) {
    using Fill = int (lsfarm::*)(MatrixDouble&, int, int) const;
    // Wraps a member function of the table so that averageCoefficientsOverHerd needs to supply
    // only the matrix and the age.
    const auto actual = [this, lsID](Fill fill) {
        return [this, lsID, fill](MatrixDouble& m, int age) { return (types.*fill)(m, lsID, age); };
    };
    const CoefficientBlock blocks[] = {
        {&products, types.getNumLsProds(), actual(&lsfarm::fillActPrds), "ActPrds"},
        {&internal, types.getNumLsInPrd(), actual(&lsfarm::fillActInts), "ActInts"},
        {&cash, C, actual(&lsfarm::fillActCashDmd), "CashDmd"},
        {&land, types.getNumSoilTypes(), actual(&lsfarm::fillActLandDmd), "LandDmd"},
        {&labour, W, actual(&lsfarm::fillActLaborDmd), "LaborDmd"},
        {&weight, 1, actual(&lsfarm::fillActLiveWeight), "LiveWeight"},
    };
    averageCoefficientsOverHerd(lsID, blocks);
}

// Counterpart of makeActLivestockCoefficients for the expected values, with an offspring block in
// addition. r is handed unchanged to every fill function.
void ls_list::makeExpLivestockCoefficients(int C, int W, int lsID, double r, MatrixDouble& offspring,
                                           MatrixDouble& products, MatrixDouble& internal, MatrixDouble& cash,
                                           MatrixDouble& land, MatrixDouble& labour, MatrixDouble& weight) {
    using Fill = int (lsfarm::*)(MatrixDouble&, int, int, double) const;
    const auto expected = [this, lsID, r](Fill fill) {
        return [this, lsID, r, fill](MatrixDouble& m, int age) { return (types.*fill)(m, lsID, age, r); };
    };
    const CoefficientBlock blocks[] = {
        {&offspring, 1, expected(&lsfarm::fillExpOffs), "ExpOffs"},
        {&products, types.getNumLsProds(), expected(&lsfarm::fillExpPrds), "ExpPrds"},
        {&internal, types.getNumLsInPrd(), expected(&lsfarm::fillExpInts), "ExpInts"},
        {&cash, C, expected(&lsfarm::fillExpCashDmd), "CashDmd"},
        {&land, types.getNumSoilTypes(), expected(&lsfarm::fillExpLandDmd), "LandDmd"},
        {&labour, W, expected(&lsfarm::fillExpLaborDmd), "LaborDmd"},
        {&weight, 1, expected(&lsfarm::fillExpLiveWeight), "LiveWeight"},
    };
    averageCoefficientsOverHerd(lsID, blocks);
}

int ls_list::getCoefficientsOfPurchasedLivestock(int lsID, double r, MatrixDouble& products, MatrixDouble& internal,
                                                 MatrixDouble& cash, MatrixDouble& land, MatrixDouble& labour,
                                                 MatrixDouble& weight) const {
    // All purchased units share one age, so the values go straight into the caller's matrices
    // without averaging. The result is 0 whenever the method returns, since a failed fill ends the
    // run.
    const int a = types.getPurchaseAge(lsID);
    if (types.fillExpPrds(products, lsID, a, r) == 1) cannotRetrieve(householdId, catchmentIndex, "ExpPrds", lsID);
    if (types.fillExpInts(internal, lsID, a, r) == 1) cannotRetrieve(householdId, catchmentIndex, "ExpInts", lsID);
    if (types.fillExpCashDmd(cash, lsID, a, r) == 1) cannotRetrieve(householdId, catchmentIndex, "CashDmd", lsID);
    if (types.fillExpLandDmd(land, lsID, a, r) == 1) cannotRetrieve(householdId, catchmentIndex, "LandDmd", lsID);
    if (types.fillExpLaborDmd(labour, lsID, a, r) == 1) cannotRetrieve(householdId, catchmentIndex, "LaborDmd", lsID);
    if (types.fillExpLiveWeight(weight, lsID, a, r) == 1) cannotRetrieve(householdId, catchmentIndex, "LiveWght", lsID);
    return 0;
}

// Appends one row per type present, keeping rows already in the matrix; without units an empty
// matrix stays empty. The return value is the number of types in the table, not of rows added.
int ls_list::makeHerdSummary(MatrixDouble& forcedSolution) const {
    const int numTypes = types.getNumTypes();
    for (int i = 0; i < numTypes; ++i) {
        const int lsID = types.getLsIdOfType(i);
        const int n = countUnitsOfType(lsID);
        if (n == 0) continue;
        if (forcedSolution.rows() == 0)
            forcedSolution.allocate(1, 3);
        else
            forcedSolution.addRow();
        const int row = forcedSolution.rows() - 1;
        // The row and column just before the type's first ones; the row is the one initHerd uses
        // for the total. First row 10, first column 40 and 3 units give (9, 39, 3).
        forcedSolution.setValue(row, 0, types.getRow0(lsID) - 1);
        forcedSolution.setValue(row, 1, types.getCol0(lsID) - 1);
        forcedSolution.setValue(row, 2, n);
    }
    return numTypes;
}
