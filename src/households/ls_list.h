// The herd of one farm household: a chain of livestock units ordered by
// type and, within a type, from the oldest to the youngest. It gives the
// livestock part of the household's MILP (units per type and age, average
// coefficients of a unit, coefficients of a purchased unit), takes out the
// units the MILP sells, adds offspring, ages the units once a year and culls
// those that reach the end of their lifespan.
#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "control/RandomNumbers.h"
#include "households/livestck.h"

class lsfarm;
class SettingsHandler;
class MatrixDouble;

class ls_list {
public:
    // The herd of household `householdId` of catchment `catchmentIndex`,
    // whose per-type data come from the livestock types table; the sexes of
    // offspring are drawn from the given stream.
    ls_list(const SettingsHandler& runSettings, int householdId, int catchmentIndex, const lsfarm& types,
            RandomStream random);
    ls_list(const ls_list&) = delete;
    ls_list& operator=(const ls_list&) = delete;
    ~ls_list() { deleteAllUnits(); }

    // Creates a unit with the next unit ID and links it in at its place.
    void addUnit(int lsID, int age);
    void deleteUnit(std::unique_ptr<livestck> unit) { unit.reset(); }
    // Links the unit in before the units of its type that are not older.
    void insertUnit(std::unique_ptr<livestck> unit);

    int getNumUnits() const { return numUnits; }
    int countUnitsOfType(int lsID) const;
    // Units of the type with lower <= age < upper.
    int countUnitsOfTypeAndAge(int lsID, int lower, int upper) const;
    // Appends (age, units) rows for the type's units, in descending age.
    void countUnitsByAge(int lsID, MatrixDouble& counts);

    // The livestock part of the household's MILP.
    int initHerd(MatrixDouble& unitsPerType, MatrixDouble& rhs);
    void makeActLivestockCoefficients(int C, int W, int lsID, MatrixDouble& products, MatrixDouble& internal,
                                      MatrixDouble& cash, MatrixDouble& land, MatrixDouble& labour,
                                      MatrixDouble& weight);
    void makeExpLivestockCoefficients(int C, int W, int lsID, double r, MatrixDouble& offspring, MatrixDouble& products,
                                      MatrixDouble& internal, MatrixDouble& cash, MatrixDouble& land,
                                      MatrixDouble& labour, MatrixDouble& weight);
    int getCoefficientsOfPurchasedLivestock(int lsID, double r, MatrixDouble& products, MatrixDouble& internal,
                                            MatrixDouble& cash, MatrixDouble& land, MatrixDouble& labour,
                                            MatrixDouble& weight) const;
    int makeHerdSummary(MatrixDouble& forcedSolution) const;

    int getLastUnitId() const { return lastUnitId; }
    livestck* findUnit(int unitId) const;
    livestck* getFirstUnitOfType(int lsID);
    livestck* getNextUnitOfType(int lsID);
    livestck* getLastUnitOfType(int lsID);
    livestck* getPreviousUnitOfType(int lsID);
    livestck* getFirstUnit() const { return firstUnit; }
    livestck* getLastUnit() const { return lastUnit; }

    // Units sold by the solution at the start and at the end of the period;
    // the sales are appended to `sales` and taken out of the herd.
    // `milpFile` names the MILP whose solution it is in the message of units
    // the herd does not hold.
    int updateSalesAtStartOfPeriod(std::vector<livestockSale>& sales, std::span<const double> solution,
                                   const std::string& milpFile = {});
    int updateSalesAtEndOfPeriod(std::vector<livestockSale>& sales, std::span<const double> solution,
                                 const std::string& milpFile = {});
    // Where sold units come from: the MILP file whose solution sells them and
    // whether its sales columns of the start of the period (or of its end)
    // were read.
    struct SalesSource {
        const std::string& milpFile;
        bool atStart;
    };
    // Units the herd does not hold stop the run; with a source the message
    // names the MILP file, the column and the units the herd holds.
    void takeOutSoldUnits(const std::vector<livestockSale>& sales, const SalesSource* source = nullptr);
    // Offspring per type: column 0 the lsID, column 1 (0 on entry) the
    // newborn units; they join the herd at age -1.
    void updateOffspring(MatrixDouble& offspring);
    // One year older; units at the end of their lifespan are culled.
    void updateAge();
    // Unlinks the unit and hands it over.
    std::unique_ptr<livestck> removeUnit(livestck* unit);
    void printUnit(const livestck* unit) const;
    void printHerd() const;
    void deleteAllUnits();
    // The herd image "<out>/out/image/<scenario>_Agent<farmstead>_LivestockList.img",
    // one line per unit in chain order; readImage restores a herd from it.
    void writeImage(int farmsteadID) const;
    void readImage(int farmsteadID);

private:
    // One table of average coefficients: where it adds up, its rows, how one
    // age class fills it (1: nothing to retrieve) and its name in messages.
    struct CoefficientBlock {
        MatrixDouble* result;
        int rows;
        std::function<int(MatrixDouble&, int age)> fill;
        const char* name;
    };
    // Adds each block's coefficients over the units of the type by age and
    // divides by the number of units.
    void averageCoefficientsOverHerd(int lsID, std::span<const CoefficientBlock> blocks);
    int updateSales(std::vector<livestockSale>& sales, std::span<const double> solution, const SalesSource& source);
    void linkBefore(livestck* unit, livestck* before);
    bool hasType(const livestck* unit, int lsID) const { return unit != nullptr && unit->getType() == lsID; }
    std::string imageFileName(int farmsteadID) const;

    const SettingsHandler& runSettings;
    const lsfarm& types;
    RandomStream random;
    int catchmentIndex;
    int householdId;
    int numUnits = 0;
    int lastUnitId = -1;
    livestck* firstUnit = nullptr;
    livestck* lastUnit = nullptr;
    livestck* cursor = nullptr;
    std::unordered_map<int, std::unique_ptr<livestck>> units;  // owner of the units, by unit ID
};
