// The table of livestock types: for every type a farm household can keep,
// its anchors in the household's MILP, purchase price and age, lifespan and
// per-age tables (live weight, offspring, products, internal products and
// factors, cash demand per cash span, land demand per soil type, labour
// demand per labour span), each block with the MILP row and column of its
// coefficient. It turns the tables into the coefficients of one unit: the
// actual value at an age, or the expected value over the rest of the
// lifespan at an interest rate.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/RequiredLink.h"
#include "base/SettingsHandler.h"
#include "utilities/MatrixDouble.h"

// Where a type sits in the household's MILP: row row0 - 1 holds the whole
// herd of the type and rows row0 + a its units of age a; columns col0 + a
// and col0 + L + a sell units of age a at the start and at the end of the
// period; colP buys units.
struct livestockTypeAnchor {
    int lsID = -1;
    int row0 = -1;
    int col0 = -1;
    int colP = -1;
    long end = -1;  // the file's offset right after the record, for messages
};

// The data of one type. The LP index pairs run: live weight, offspring,
// products, internal products/factors, cash spans, soil types, labour spans.
struct livestockType {
    int lsID = -1;
    double purchP = 0.0;
    int purchA = 0;
    int lfspan = 0;
    std::vector<int> LProws;
    std::vector<int> LPcols;
    std::vector<double> weight;
    std::vector<int> offspr;
    MatrixDouble prods;
    MatrixDouble ints;
    MatrixDouble cashDmd;
    MatrixDouble landDmd;
    MatrixDouble laborDmd;
};

// The largest numbers of rows and of columns among the farm households' MILP
// templates.
struct FarmMilpExtent {
    int rows = 0;
    int columns = 0;
};

class lsfarm {
public:
    // The numbers of cash and labour spans come from the farm households'
    // MILP template, which is read after the table is created, so they are
    // asked when needed; the number of soil types is the run's. With
    // farmMilpExtent (the templates are read before the table's file), the
    // reader refuses MILP rows and columns that lie outside every
    // farm-household template; without it none are checked.
    lsfarm(const SettingsHandler& runSettings, std::function<int()> cashSpans, std::function<int()> laborSpans,
           int soilTypes, std::function<FarmMilpExtent()> farmMilpExtent = nullptr);
    // An empty table with the run's soil types and no link to a template: asking
    // it for its spans ends the run (test doubles that never ask).
    explicit lsfarm(const SettingsHandler& runSettings)
        : lsfarm(runSettings, nullptr, nullptr, runSettings.getTypen()) {}
    lsfarm(const lsfarm&) = delete;
    lsfarm& operator=(const lsfarm&) = delete;
    virtual ~lsfarm() { releaseData(); }

    // Reads the Livest file.
    void readInputFromFile(const std::string& fileName);
    // Writes the echo of the table.
    void writeToFile(const std::string& fileName) const;

    int getNumLsProds() const { return lsProds; }
    int getNumLsInPrd() const { return lsInPrd; }
    virtual int getNumTypes() const { return numTypes; }
    int getLsIdOfType(int i) const { return lstckData[static_cast<std::size_t>(i)].lsID; }
    int getNumCashSpans() const {
        return requiredLink(cashSpans, "the livestock table", "the cash spans of the farm-household template")();
    }
    int getNumLaborSpans() const {
        return requiredLink(laborSpans, "the livestock table", "the labour spans of the farm-household template")();
    }
    int getNumSoilTypes() const { return soilTypes; }

    // Anchors by lsID; -1 for an unknown type.
    int getRow0(int lsID) const;
    int getCol0(int lsID) const;
    int getColP(int lsID) const;

    virtual bool hasType(int lsID) const { return findType(lsID) != nullptr; }
    virtual double getPurchasePrice(int lsID) const;
    virtual int getPurchaseAge(int lsID) const;
    int getLifespan(int lsID) const;
    // 1 when a unit of that age is to be culled (age at or beyond the lifespan).
    int reachedLifespan(int lsID, int age) const;
    // -1.0 for an unknown type or an age without data.
    double getLiveWeight(int lsID, int age) const;
    // Offspring of a unit at that age; an age at or beyond the lifespan is
    // warned about and gives none.
    int hasOffspring(int lsID, int age) const;

    // LP index pairs by lsID (and block entry k); -1 for an unknown type or
    // an entry outside the block.
    int getLpRowOfWeight(int lsID) const { return lpRow(lsID, 0); }
    int getLpColOfWeight(int lsID) const { return lpCol(lsID, 0); }
    int getLpRowOfOffspring(int lsID) const { return lpRow(lsID, 1); }
    int getLpColOfOffspring(int lsID) const { return lpCol(lsID, 1); }
    int getLpRowOfProduct(int lsID, int k) const { return lpRow(lsID, blockIndex(kProducts, k)); }
    int getLpColOfProduct(int lsID, int k) const { return lpCol(lsID, blockIndex(kProducts, k)); }
    int getLpRowOfInternalProduct(int lsID, int k) const { return lpRow(lsID, blockIndex(kInternal, k)); }
    int getLpColOfInternalProduct(int lsID, int k) const { return lpCol(lsID, blockIndex(kInternal, k)); }
    int getLpRowOfCashSpan(int lsID, int k) const { return lpRow(lsID, blockIndex(kCash, k)); }
    int getLpColOfCashSpan(int lsID, int k) const { return lpCol(lsID, blockIndex(kCash, k)); }
    int getLpRowOfLand(int lsID, int k) const { return lpRow(lsID, blockIndex(kLand, k)); }
    int getLpColOfLand(int lsID, int k) const { return lpCol(lsID, blockIndex(kLand, k)); }
    int getLpRowOfLaborSpan(int lsID, int k) const { return lpRow(lsID, blockIndex(kLabor, k)); }
    int getLpColOfLaborSpan(int lsID, int k) const { return lpCol(lsID, blockIndex(kLabor, k)); }

    // Fill operations: the actual value at the age is added into column 0
    // of the target, the expected value over the rest of the lifespan at
    // rate r is set there. Each returns 1 for an unknown type (target
    // untouched), else 0.
    int fillCoefficients(MatrixDouble& target, int lsID, int age) const;
    int fillExpOffs(MatrixDouble& target, int lsID, int age, double r) const;
    int fillActPrds(MatrixDouble& target, int lsID, int age) const { return fillActual(kProducts, target, lsID, age); }
    int fillExpPrds(MatrixDouble& target, int lsID, int age, double r) const {
        return fillExpected(kProducts, target, lsID, age, r);
    }
    int fillActInts(MatrixDouble& target, int lsID, int age) const { return fillActual(kInternal, target, lsID, age); }
    int fillExpInts(MatrixDouble& target, int lsID, int age, double r) const {
        return fillExpected(kInternal, target, lsID, age, r);
    }
    int fillActCashDmd(MatrixDouble& target, int lsID, int age) const { return fillActual(kCash, target, lsID, age); }
    int fillExpCashDmd(MatrixDouble& target, int lsID, int age, double r) const {
        return fillExpected(kCash, target, lsID, age, r);
    }
    int fillActLandDmd(MatrixDouble& target, int lsID, int age) const { return fillActual(kLand, target, lsID, age); }
    int fillExpLandDmd(MatrixDouble& target, int lsID, int age, double r) const {
        return fillExpected(kLand, target, lsID, age, r);
    }
    int fillActLaborDmd(MatrixDouble& target, int lsID, int age) const { return fillActual(kLabor, target, lsID, age); }
    int fillExpLaborDmd(MatrixDouble& target, int lsID, int age, double r) const {
        return fillExpected(kLabor, target, lsID, age, r);
    }
    int fillActLiveWeight(MatrixDouble& target, int lsID, int age) const;
    int fillExpLiveWeight(MatrixDouble& target, int lsID, int age, double r) const;

    void printData() const;
    void releaseData();
    // The check after each scan of the reader.
    void checkRead(int result, const char* label) const;

private:
    enum Block { kProducts, kInternal, kCash, kLand, kLabor };

    const livestockType* findType(int lsID) const;
    const livestockTypeAnchor* findAnchor(int lsID) const;
    int blockStart(Block block) const;
    int blockIndex(Block block, int k) const;
    int lpRow(int lsID, int index) const;
    int lpCol(int lsID, int index) const;
    const MatrixDouble& blockMatrix(const livestockType& type, Block block) const;
    int fillActual(Block block, MatrixDouble& target, int lsID, int age) const;
    int fillExpected(Block block, MatrixDouble& target, int lsID, int age, double r) const;
    void readType(std::FILE* file, livestockType& type, int index);
    void checkBlockInMilp(std::FILE* file, const std::string& fileName, const livestockTypeAnchor& anchor,
                          int lifespan) const;
    // Refuses a MILP row or column just read (the last value of `file`)
    // that does not run from `lowest` to the largest number of rows or
    // columns of the farm-household templates - 1 + `lowest` (row0 counts
    // from 1: its herd row row0 - 1 is the first), naming the value read,
    // its file, line and field (`field` of the type lsID, of its `block`
    // when one is given).
    void checkMilpIndex(std::FILE* file, int value, int lowest, bool row, const char* label, const char* field,
                        const char* block, int lsID) const;

    const SettingsHandler& runSettings;
    std::function<int()> cashSpans;
    std::function<int()> laborSpans;
    int soilTypes;
    std::function<FarmMilpExtent()> farmMilpExtent;
    // The extent asked at the start of the read (rows 0: no check).
    FarmMilpExtent extent;

    int numTypes = 0;
    std::vector<livestockTypeAnchor> lstckMilp;
    std::vector<livestockType> lstckData;
    // Position of each livestock ID in the two tables (the first one read
    // wins), so lookups by ID do not walk them.
    std::unordered_map<int, std::size_t> anchorByID;
    std::unordered_map<int, std::size_t> typeByID;
    int lsProds = 0;
    int lsInPrd = 0;
};
