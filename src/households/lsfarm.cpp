/*
 * Loads the table of livestock types from a text file and answers questions about it by lsID. The
 * file gives the counts, then one MILP anchor per type, then one full record per type; once the
 * lifespans are known, each anchored block is checked against the largest farm-household MILP. Two
 * maps from lsID to a position in the vectors serve the lookups, which answer -1, null or 0 for an
 * unknown type. Reading, echoing and the block lookups share one fixed order of row/column pairs
 * and must change together. The fill functions pass a type's coefficients to the caller's
 * matrices, as actual values of one age or as expected yearly amounts over the remaining life.
 */
#include "households/lsfarm.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/InputPlace.h"
#include "base/OutputFile.h"
#include "base/RunNames.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"
#include "utilities/FinancialHelpers.h"

namespace {

// Test flag that writes the table back to the echo file after reading, and also when a scan fails.
constexpr int kEcho = 1;
// Test flag that prints the counts, anchors and table values to standard output as they are read.
constexpr int kTrace = 34;

std::string echoFileName() { return formatText("%s/out/test/LsFarming.tst", getOUTDIR()); }

const char* const kPairLabel = "lstckData.LProws, lstckData.LPcols";

}  // namespace

// The span counts and the MILP extent are kept as functions, so they need not be known when the
// object is built, while the number of soil types is fixed here. The extent function may be empty,
// in which case reading uses a default extent.
lsfarm::lsfarm(const SettingsHandler& runSettingsIn, std::function<int()> cashSpanCount,
               std::function<int()> laborSpanCount, int numberOfSoilTypes, std::function<FarmMilpExtent()> milpExtent)
    : runSettings(runSettingsIn),
      cashSpans(std::move(cashSpanCount)),
      laborSpans(std::move(laborSpanCount)),
      soilTypes(numberOfSoilTypes),
      farmMilpExtent(std::move(milpExtent)) {}

// Refuses a row or column index outside the largest MILP by reporting it as if its scan had
// failed. It must be called right after the value is read, because the refusal refers to the last
// value before the read position.
void lsfarm::checkMilpIndex(std::FILE* file, int value, int lowest, bool row, const char* label, const char* field,
                            const char* block, int lsID) const {
    const int count = row ? extent.rows : extent.columns;
    // The range moves up with its lowest value: with 50 rows, row0 may run from 1 to 50 because
    // the herd starts at row0 - 1, while a block's row may run from 0 to 49.
    const int highest = count - 1 + lowest;
    // Without a known extent there is nothing to compare with, so each value passes.
    if (extent.rows <= 0 || (value >= lowest && value <= highest)) return;
    std::string what = field;
    if (block != nullptr) {
        // The heading is copied because its first letter is lowered to fit the middle of the
        // sentence, as in "The MILP row of the product block".
        std::string name = block;
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        what += " of the " + name + " block";
    }
    const char* const kind = row ? "rows" : "columns";
    setScanFailureNote(
        formatText("%s of livestock type %d is %d, outside every farm-household MILP (the largest has %d %s): it "
                   "runs from %d to %d\n",
                   what.c_str(), lsID, value, count, kind, lowest, highest));
    // The note is set before the forced failure, so that the message of the failed scan can carry
    // it; going through checkRead also writes the echo file when that flag is set.
    noteRefusedValueRead(file, 1);
    checkRead(0, label);
}

// The rows and sales columns a type's anchor opens with its lifespan L: the
// herd's rows row0 - 1 to row0 + L - 1, the sales columns col0 to
// col0 + 2L - 1 (those at the period's start, then those at its end). Each
// anchor lies in the MILP by itself; its block must too, or the first herd
// or sale of the type would stop the run at a row or column it names alone.
void lsfarm::checkBlockInMilp(std::FILE* file, const std::string& fileName, const livestockTypeAnchor& anchor,
                              int lifespan) const {
    if (extent.rows <= 0) return;
    // Computed in 64 bits, since a huge lifespan from the file could overflow int. With row0 10,
    // col0 20 and lifespan 3 the last row is 12 and the last column 25: four herd rows from 9, and
    // three sales columns for each end of the period.
    const long long lastRow = static_cast<long long>(anchor.row0) + lifespan - 1;
    const long long lastColumn = static_cast<long long>(anchor.col0) + 2LL * lifespan - 1;
    const bool rowsOut = lastRow > extent.rows - 1;
    if (!rowsOut && lastColumn <= extent.columns - 1) return;
    // The anchor's value is named where it stands (row0 three values before
    // the record's end, col0 two), the read position kept.
    const long position = std::ftell(file);
    // Fallback place for the message, used when the anchor's position in the file is unknown or
    // cannot be reached.
    std::string place = placeOfValueRead(nullptr, fileName, 0);
    if (position >= 0 && anchor.end >= 0 && std::fseek(file, anchor.end, SEEK_SET) == 0) {
        place = placeOfValueRead(file, fileName, rowsOut ? 3 : 2);
        std::fseek(file, position, SEEK_SET);
    }
    if (rowsOut)
        fail(
            "Error in %s: the herd rows of livestock type %d run from row0 - 1 = %d to row0 + lifespan - 1 = %lld "
            "(row0 %d, lifespan %d), past the last row %d of every farm-household MILP (the largest has %d rows)\n%s",
            fileName.c_str(), anchor.lsID, anchor.row0 - 1, lastRow, anchor.row0, lifespan, extent.rows - 1,
            extent.rows, place.c_str());
    fail(
        "Error in %s: the sales columns of livestock type %d run from col0 = %d to col0 + 2 x lifespan - 1 = %lld "
        "(lifespan %d), past the last column %d of every farm-household MILP (the largest has %d columns)\n%s",
        fileName.c_str(), anchor.lsID, anchor.col0, lastColumn, lifespan, extent.columns - 1, extent.columns,
        place.c_str());
}

// The maps hold positions in the two vectors, so all four are emptied together; a map left over
// would send findType or findAnchor past the end of a vector.
void lsfarm::releaseData() {
    lstckMilp.clear();
    lstckData.clear();
    anchorByID.clear();
    typeByID.clear();
}

// Passes on the result of one scan, where anything below 1 counts as a failure. The echo is
// written first, so that the values read so far are on disk should checkScanResult end the run.
void lsfarm::checkRead(int result, const char* label) const {
    if (result < 1 && runSettings.getTestFlag(kEcho)) writeToFile(echoFileName());
    checkScanResult(result, label);
}

// --- reading -----------------------------------------------------------------

void lsfarm::readInputFromFile(const std::string& fileName) {
    // Old data go first, so that a second read does not mix two tables and a failure on the way
    // echoes only what this file gave.
    releaseData();
    numTypes = 0;
    setNumVarsRead(0);
    if (runSettings.getTestFlag(kEcho))
        std::printf(" Test1  --> :  Reading livestock from file: %s\n", fileName.c_str());
    FileHandle file = openInputFile(fileName);
    if (!file) {
        failOpening("Error when reading %s\n", fileName.c_str());
    }
    std::FILE* in = file.get();
    const bool trace = runSettings.getTestFlag(kTrace);
    // Has to be set before the first anchor is read, because checkMilpIndex and checkBlockInMilp
    // compare with it.
    extent = farmMilpExtent ? farmMilpExtent() : FarmMilpExtent{};

    checkRead(scanInt(in, lsProds), "lsProds");
    checkRead(scanInt(in, lsInPrd), "lsInPrd");
    int count = 0;
    checkRead(scanInt(in, count), "numTypes");
    if (count < 0) {
        fail("Error: not enough memory for %d livestock indices\n%s", count, placeOfValueRead(in, fileName, 1).c_str());
    }
    if (lsProds < 0) lsProds = 0;  // a negative count of blocks means none
    if (lsInPrd < 0) lsInPrd = 0;
    if (trace) {
        std::printf("\nlsProds %d lsInPrd %d numTypes %d\n", lsProds, lsInPrd, count);
        if (lsProds < 1) std::printf("\nInfo: no marketable products defined for livestock");
        if (lsInPrd < 1) std::printf("\nInfo: no internal products defined for livestock");
        if (getNumCashSpans() < 1) std::printf("\nInfo: no cash spans defined for livestock");
        if (getNumLaborSpans() < 1) std::printf("\nInfo: no labor spans defined for livestock");
        std::printf("\nAnchors: lsID row0 col0 colP\n");
    }
    // The anchors grow as they are read, so a count the file cannot back
    // ends at the file's end.
    for (int i = 0; i < count; ++i) {
        livestockTypeAnchor anchor;
        // One scan per value, so that a record cut short is reported at
        // its missing value instead of passing half read.
        const char* const anchorLabel = "lstckMilp.lsID, lstckMilp.row0, lstckMilp.col0, lstckMilp.colP";
        for (int* v : {&anchor.lsID, &anchor.row0, &anchor.col0, &anchor.colP}) {
            checkRead(scanInt(in, *v), anchorLabel);
            // The herd of the type starts in row row0 - 1; its sales columns
            // start at col0.
            if (v == &anchor.row0)
                checkMilpIndex(in, anchor.row0, 1, true, anchorLabel, "The first row row0", nullptr, anchor.lsID);
            if (v == &anchor.col0)
                checkMilpIndex(in, anchor.col0, 0, false, anchorLabel, "The first column col0", nullptr, anchor.lsID);
            if (v == &anchor.colP)
                checkMilpIndex(in, anchor.colP, 0, false, anchorLabel, "The product column colP", nullptr, anchor.lsID);
        }
        // Remembers the position just after colP, from which checkBlockInMilp later counts back to
        // row0 or col0 for its message.
        anchor.end = std::ftell(in);
        lstckMilp.push_back(anchor);
        if (trace) std::printf("%d %d %d %d\n", anchor.lsID, anchor.row0, anchor.col0, anchor.colP);
    }
    numTypes = count;
    // Sized once, after the anchors have shown that the file really holds that many records. The
    // types still to be read stay in the vector with empty tables, which writeToFile recognises if
    // a failed scan echoes early.
    lstckData.resize(static_cast<std::size_t>(count));
    anchorByID.clear();
    // When an lsID occurs twice, emplace keeps the first entry, so later anchors with that lsID
    // are never found; typeByID treats repeated type records the same way.
    for (std::size_t i = 0; i < lstckMilp.size(); ++i) anchorByID.emplace(lstckMilp[i].lsID, i);
    typeByID.clear();
    for (int i = 0; i < count; ++i) {
        readType(in, lstckData[static_cast<std::size_t>(i)], i);
        typeByID.emplace(lstckData[static_cast<std::size_t>(i)].lsID, static_cast<std::size_t>(i));
    }
    // This check waits until here because the lifespan stands in the type record, not in the
    // anchor. Types and anchors are matched by lsID, so their order in the file may differ, and a
    // type without an anchor is skipped.
    for (const livestockType& type : lstckData) {
        const auto anchor = anchorByID.find(type.lsID);
        if (anchor != anchorByID.end()) checkBlockInMilp(in, fileName, lstckMilp[anchor->second], type.lfspan);
    }
    // Closes the input, after which `in` must no longer be used.
    file.reset();
    if (runSettings.getTestFlag(kEcho)) {
        const std::string echo = echoFileName();
        std::printf(" Test1  --> :  Writing livestock to file: %s\n", echo.c_str());
        writeToFile(echo);
    }
}

// Reads one type record: four head values, then for each table row a pair of MILP row and column
// followed by one value per year of life. The values must be read in exactly this order, as the
// file has no markers between the blocks.
void lsfarm::readType(std::FILE* in, livestockType& type, int index) {
    const bool trace = runSettings.getTestFlag(kTrace);
    const char* const headLabel = "lstckData.lsID, lstckData.purchP, lstckData.purchA, lstckData.lfspan";
    checkRead(scanInt(in, type.lsID), headLabel);
    checkRead(scanDouble(in, type.purchP), headLabel);
    checkRead(scanInt(in, type.purchA), headLabel);
    checkRead(scanInt(in, type.lfspan), headLabel);
    if (type.purchP < 0.0)
        warnOutsideMeaning(inputFileName(in), "purchase price of livestock type " + std::to_string(type.lsID),
                           type.purchP, "0 or more");
    if (trace)
        std::printf("\nType %d: lsID %d purchase price %f purchase age %d lifespan %d\n", index, type.lsID, type.purchP,
                    type.purchA, type.lfspan);
    const int L = type.lfspan;
    // The lifespan is the number of age columns in every table, so it must be positive before
    // anything is sized with it.
    if (L <= 0) {
        fail("Error: invalid lifespan [%d] for livestock [%d]\nCheck livestock input file\n%s", L, index,
             placeOfValueRead(in, inputFileName(in), 1).c_str());
    }
    const int C = getNumCashSpans();
    const int W = getNumLaborSpans();
    const int T = soilTypes;
    // Number of row/column pairs in the record: one for live weight, one for offspring and one per
    // row of the five blocks. With 2 products, 1 internal product, 3 cash spans, 2 soil types and
    // 4 labor spans it is 14; a lifespan of 10 then means 140 table values.
    const long long P = 2LL + lsProds + lsInPrd + (C > 0 ? C : 0) + (T > 0 ? T : 0) + (W > 0 ? W : 0);
    // Sizes the rest of the file cannot back end at the file's end without
    // the tables being sized with them.
    const bool store = fileCanHold(in, L) && fileCanHold(in, P) && fileCanHold(in, L * P);
    // Each table has one row per item of the block and one column per age from 0 to L - 1, preset
    // to -1. If the file is too short to back the sizes, nothing is allocated, yet the scans below
    // still run, so that the error names the first value that is absent.
    auto sized = [&](MatrixDouble& m, int rows) {
        if (rows > 0 && store) m.resizeAndFill(rows, L, -1.0);
    };
    if (store) {
        type.LProws.assign(static_cast<std::size_t>(P), -1);
        type.LPcols.assign(static_cast<std::size_t>(P), -1);
        type.weight.assign(static_cast<std::size_t>(L), -1.0);
        type.offspr.assign(static_cast<std::size_t>(L), -1);
    }
    sized(type.prods, lsProds);
    sized(type.ints, lsInPrd);
    sized(type.cashDmd, C);
    if (T == 0) {
        fail("Error: invalid number of soil types [%d]\nCheck basic data input file\n", T);
    }
    sized(type.landDmd, T);
    sized(type.laborDmd, W);

    // Running index into LProws and LPcols, raised by each readPair: 0 is live weight, 1 is
    // offspring and the blocks follow from 2. blockStart computes the same positions later.
    int pair = 0;
    auto readPair = [&](const char* heading) {
        int row = -1;
        int col = -1;
        // -1: the type has no row or column for the block (a copy that
        // needs it stops the run).
        checkRead(scanInt(in, row), kPairLabel);
        if (row != -1) checkMilpIndex(in, row, 0, true, kPairLabel, "The MILP row", heading, type.lsID);
        checkRead(scanInt(in, col), kPairLabel);
        if (col != -1) checkMilpIndex(in, col, 0, false, kPairLabel, "The MILP column", heading, type.lsID);
        if (store) {
            type.LProws[static_cast<std::size_t>(pair)] = row;
            type.LPcols[static_cast<std::size_t>(pair)] = col;
        }
        if (trace) std::printf("%s: LP row %d column %d:", heading, row, col);
        ++pair;
    };
    readPair("Live weight");
    for (int a = 0; a < L; ++a) {
        double v = 0.0;
        checkRead(scanDouble(in, v), "lstckData.weight");
        if (store) type.weight[static_cast<std::size_t>(a)] = v;
        if (trace) std::printf(" %f", v);
    }
    if (trace) std::printf("\n");
    readPair("Offspring");
    for (int a = 0; a < L; ++a) {
        int v = 0;
        checkRead(scanInt(in, v), "lstckData.offspr");
        if (store) type.offspr[static_cast<std::size_t>(a)] = v;
        if (trace) std::printf(" %d", v);
    }
    if (trace) std::printf("\n");
    auto readBlocks = [&](MatrixDouble& m, int rows, const char* heading) {
        for (int k = 0; k < rows; ++k) {
            readPair(heading);
            for (int a = 0; a < L; ++a) {
                double v = 0.0;
                checkRead(scanDouble(in, v), "d");
                if (store) m.setValue(k, a, v);
                if (trace) std::printf(" %f", v);
            }
            if (trace) std::printf("\n");
        }
    };
    // This sequence is both the file layout and the numbering behind blockStart; moving a block
    // here means moving it there and in writeToFile as well.
    readBlocks(type.prods, lsProds, "Product");
    readBlocks(type.ints, lsInPrd, "Internal product");
    readBlocks(type.cashDmd, C, "Cash span");
    readBlocks(type.landDmd, T, "Soil type");
    readBlocks(type.laborDmd, W, "Labor span");
}

// Writes the table in the order in which it was read. It can also run in the middle of a read,
// when checkRead meets a failed scan, so it must cope with types that are only partly filled.
void lsfarm::writeToFile(const std::string& fileName) const {
    OutputFile file(fileName, "w");
    if (!file) {
        failWriting("Error when writing %s\n", fileName.c_str());
    }
    std::FILE* out = file.get();
    std::fprintf(out, "%d livestock products\n\n", lsProds);
    std::fprintf(out, "%d internal products\n\n", lsInPrd);
    std::fprintf(out, "%d livestock types\n\n", numTypes);
    std::fprintf(out, "\nLsType\trow0\tcol0\tcolP\n");
    for (const livestockTypeAnchor& a : lstckMilp)
        std::fprintf(out, "%d\t%d\t%d\t%d\n", a.lsID, a.row0, a.col0, a.colP);
    for (const livestockType& type : lstckData) {
        std::fprintf(out, "\n\nLsType\t%d\nPP\t%f\nPA\t%d\nSp\t%d\n", type.lsID, type.purchP, type.purchA, type.lfspan);
        // A type whose data were not read yet has no tables to show.
        if (type.LProws.empty()) continue;
        // Steps through the pairs in step with the tables below, just as readType numbered them.
        int pair = 0;
        auto pairHead = [&] {
            std::fprintf(out, "\n%d\t%d", type.LProws[static_cast<std::size_t>(pair)],
                         type.LPcols[static_cast<std::size_t>(pair)]);
            ++pair;
        };
        pairHead();
        for (const double w : type.weight) std::fprintf(out, "\t%f", w);
        pairHead();
        for (const int o : type.offspr) std::fprintf(out, "\t%d", o);
        for (const MatrixDouble* m : {&type.prods, &type.ints, &type.cashDmd, &type.landDmd, &type.laborDmd})
            for (int k = 0; k < m->rows(); ++k) {
                pairHead();
                for (int a = 0; a < m->cols(); ++a) std::fprintf(out, "\t%f", m->getValue(k, a));
            }
    }
}

// --- lookups -------------------------------------------------------------------

const livestockType* lsfarm::findType(int lsID) const {
    // The result points into lstckData, so it holds only until the next read or releaseData.
    const auto it = typeByID.find(lsID);
    return it != typeByID.end() ? &lstckData[it->second] : nullptr;
}

// Anchors are found separately from types: an lsID may have a type record but no anchor, and then
// getRow0, getCol0 and getColP give -1 although its prices and ages are known.
const livestockTypeAnchor* lsfarm::findAnchor(int lsID) const {
    const auto it = anchorByID.find(lsID);
    return it != anchorByID.end() ? &lstckMilp[it->second] : nullptr;
}

int lsfarm::getRow0(int lsID) const {
    const livestockTypeAnchor* a = findAnchor(lsID);
    return a != nullptr ? a->row0 : -1;
}

int lsfarm::getCol0(int lsID) const {
    const livestockTypeAnchor* a = findAnchor(lsID);
    return a != nullptr ? a->col0 : -1;
}

int lsfarm::getColP(int lsID) const {
    const livestockTypeAnchor* a = findAnchor(lsID);
    return a != nullptr ? a->colP : -1;
}

double lsfarm::getPurchasePrice(int lsID) const {
    const livestockType* t = findType(lsID);
    return t != nullptr ? t->purchP : -1.0;
}

int lsfarm::getPurchaseAge(int lsID) const {
    const livestockType* t = findType(lsID);
    return t != nullptr ? t->purchA : -1;
}

int lsfarm::getLifespan(int lsID) const {
    const livestockType* t = findType(lsID);
    return t != nullptr ? t->lfspan : -1;
}

// Gives 1 from the age equal to the lifespan on: with a lifespan of 10, age 9 gives 0 and age 10
// gives 1. An unknown type gives 0, so it never counts as having reached its end.
int lsfarm::reachedLifespan(int lsID, int age) const {
    const livestockType* t = findType(lsID);
    return t != nullptr && age >= t->lfspan ? 1 : 0;
}

// Gives -1 for an unknown type and for any age without a table column, which includes newborn
// units at age -1.
double lsfarm::getLiveWeight(int lsID, int age) const {
    const livestockType* t = findType(lsID);
    if (t == nullptr || age < 0 || age >= t->lfspan) return -1.0;
    return t->weight[static_cast<std::size_t>(age)];
}

// Returns the table's offspring number for that age, not just yes or no. The results differ by
// case: -1 for an unknown type, 0 for a newborn, and 0 with a warning at or past the lifespan.
int lsfarm::hasOffspring(int lsID, int age) const {
    const livestockType* t = findType(lsID);
    if (t == nullptr) return -1;
    if (age >= t->lfspan) {
        warn("Warning: wrong request for 'hasOffspring'\nType[%d]: Age[%d] >= Lifespan[%d]", lsID, age, t->lfspan);
        return 0;
    }
    if (age < 0) return 0;  // born this year: no offspring yet
    return t->offspr[static_cast<std::size_t>(age)];
}

// Finds the pair index of a block's first row by adding up the sizes of the blocks before it,
// after the 2 pairs of live weight and offspring. With 2 products, 1 internal product, 3 cash
// spans and 2 soil types, the blocks start at 2, 4, 5, 8 and 10. The span counts are asked for
// anew, so they must still equal those used in readType, or the indices point at other blocks.
int lsfarm::blockStart(Block block) const {
    const int C = getNumCashSpans();
    const int T = soilTypes;
    int start = 2;
    if (block == kProducts) return start;
    start += lsProds;
    if (block == kInternal) return start;
    start += lsInPrd;
    if (block == kCash) return start;
    start += C;
    if (block == kLand) return start;
    return start + T;
}

int lsfarm::blockIndex(Block block, int k) const { return blockStart(block) + k; }

// A result of -1 can mean an unknown type, an index outside the pairs, or a pair stored as -1
// because the type has no row there; callers cannot tell these apart.
int lsfarm::lpRow(int lsID, int index) const {
    const livestockType* t = findType(lsID);
    if (t == nullptr || index < 0 || index >= static_cast<int>(t->LProws.size())) return -1;
    return t->LProws[static_cast<std::size_t>(index)];
}

int lsfarm::lpCol(int lsID, int index) const {
    const livestockType* t = findType(lsID);
    if (t == nullptr || index < 0 || index >= static_cast<int>(t->LPcols.size())) return -1;
    return t->LPcols[static_cast<std::size_t>(index)];
}

// --- fill operations -----------------------------------------------------------

namespace {

// Only ages within the lifespan have data; a request for another age is an
// error of the caller.
void requireAge(int lsID, int age, int lifespan) {
    if (age >= 0 && age < lifespan) return;
    fail("Error: no data of livestock[%d] for age[%d]: lifespan is %d\n", lsID, age, lifespan);
}

// Present value, spread as a constant yearly amount, of the values from age
// `age` to the end of the lifespan, the first of them a year ahead.
template <typename ValueAt>
double expectedValue(int lifespan, int age, double r, ValueAt valueAt) {
    // With lifespan 5 and age 3, n is 2 and the stream is 0, value of age 3, value of age 4. The
    // leading 0 stands for today, which puts the first value one year ahead. The callers deal with
    // an age equal to the lifespan themselves, so n is not 0 here.
    const int n = lifespan - age;
    MatrixDouble stream;
    stream.allocate(n + 1, 1);  // an age beyond the lifespan stops here
    stream.setValue(0, 0, 0.0);
    for (int j = 1; j <= n; ++j) stream.setValue(j, 0, valueAt(age + j - 1));
    return KW(r, stream) * annuityFactor(n, r);
}

}  // namespace

// The labor block leaves the switch and is returned after it, so that the function ends in a
// return for any value of `block`.
const MatrixDouble& lsfarm::blockMatrix(const livestockType& type, Block block) const {
    switch (block) {
        case kProducts: return type.prods;
        case kInternal: return type.ints;
        case kCash: return type.cashDmd;
        case kLand: return type.landDmd;
        case kLabor: break;
    }
    return type.laborDmd;
}

// Adds one age's coefficients to column 0 of the target, so repeated calls sum up over age classes
// and the target must be zeroed before the first. Returns 1 without touching the target when the
// type is unknown.
int lsfarm::fillActual(Block block, MatrixDouble& target, int lsID, int age) const {
    const livestockType* t = findType(lsID);
    if (t == nullptr) return 1;
    const MatrixDouble& m = blockMatrix(*t, block);
    for (int k = 0; k < m.rows(); ++k) {
        const int index = blockIndex(block, k);
        // A row lacking a MILP row or column contributes nothing, but k still advances, so target
        // rows keep the block's own numbering.
        if (lpRow(lsID, index) == -1 || lpCol(lsID, index) == -1) continue;
        const double v = m.getValue(k, age);
        if (v != 0.0) target.addValue(k, 0, v);
    }
    return 0;
}

// Sets, rather than adds, the yearly equivalent of each row over the remaining years. A row
// without a place in the MILP is skipped and keeps whatever the target held before.
int lsfarm::fillExpected(Block block, MatrixDouble& target, int lsID, int age, double r) const {
    const livestockType* t = findType(lsID);
    if (t == nullptr) return 1;
    const MatrixDouble& m = blockMatrix(*t, block);
    const int n = t->lfspan - age;
    for (int k = 0; k < m.rows(); ++k) {
        // At the lifespan itself no years remain, so each row becomes 0, even one without a place
        // in the MILP. Handling it here keeps a horizon of zero years away from the annuity.
        if (n == 0) {
            target.setValue(k, 0, 0.0);
            continue;
        }
        const int index = blockIndex(block, k);
        if (lpRow(lsID, index) == -1 || lpCol(lsID, index) == -1) continue;
        // Only negative ages are refused here; an age beyond the lifespan is stopped by the
        // allocation in expectedValue.
        if (age < 0) requireAge(lsID, age, t->lfspan);
        target.setValue(k, 0, expectedValue(t->lfspan, age, r, [&](int a) { return m.getValue(k, a); }));
    }
    return 0;
}

// Adds the offspring number of one age to the target's single cell. Unlike fillActual it does not
// look at the pair in the MILP, and an age outside 0 to lifespan - 1 stops the run.
int lsfarm::fillCoefficients(MatrixDouble& target, int lsID, int age) const {
    const livestockType* t = findType(lsID);
    if (t == nullptr) return 1;
    requireAge(lsID, age, t->lfspan);
    const int v = t->offspr[static_cast<std::size_t>(age)];
    if (v != 0) target.addValue(0, 0, v);
    return 0;
}

// Works as fillCoefficients does, with the live weight of the given age.
int lsfarm::fillActLiveWeight(MatrixDouble& target, int lsID, int age) const {
    const livestockType* t = findType(lsID);
    if (t == nullptr) return 1;
    requireAge(lsID, age, t->lfspan);
    const double v = t->weight[static_cast<std::size_t>(age)];
    if (v != 0.0) target.addValue(0, 0, v);
    return 0;
}

// Sets the expected yearly offspring over the remaining life, replacing what the cell held. The
// result is usually a fraction, although the table holds whole numbers, hence the conversion to
// double.
int lsfarm::fillExpOffs(MatrixDouble& target, int lsID, int age, double r) const {
    const livestockType* t = findType(lsID);
    if (t == nullptr) return 1;
    if (t->lfspan == age) {
        target.setValue(0, 0, 0.0);
        return 0;
    }
    if (age < 0) requireAge(lsID, age, t->lfspan);
    target.setValue(0, 0, expectedValue(t->lfspan, age, r, [&](int a) {
                        return static_cast<double>(t->offspr[static_cast<std::size_t>(a)]);
                    }));
    return 0;
}

int lsfarm::fillExpLiveWeight(MatrixDouble& target, int lsID, int age, double r) const {
    const livestockType* t = findType(lsID);
    if (t == nullptr) return 1;
    // No years remain at this age, so the answer is 0 without discounting.
    if (t->lfspan == age) {
        target.setValue(0, 0, 0.0);
        return 0;
    }
    if (age < 0) requireAge(lsID, age, t->lfspan);
    target.setValue(0, 0,
                    expectedValue(t->lfspan, age, r, [&](int a) { return t->weight[static_cast<std::size_t>(a)]; }));
    return 0;
}

// Lists the types in file order, repeated lsIDs included, where PP is the purchase price and n the
// lifespan.
void lsfarm::printData() const {
    std::printf("Livestock data for %d types:\n", numTypes);
    for (std::size_t i = 0; i < lstckData.size(); ++i) {
        const livestockType& t = lstckData[i];
        std::printf("No.[%d] lsID [%d] PP[%f] n[%d]\n", static_cast<int>(i), t.lsID, t.purchP, t.lfspan);
    }
    std::printf("End of data\n");
}
