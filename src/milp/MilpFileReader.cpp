// Reading a MILP input file into a model and a layout: a plain sequence of
// numbers whose content depends on the agent kind (1 farm households, 2 other
// farms, 3 producer organisations) and on switches of the basic-data file.
#include "milp/MilpFileReader.h"

#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/InputPlace.h"
#include "base/LandMarketParameters.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "milp/MilpDumps.h"
#include "milp/TspcCropActivities.h"
#include "utilities/FileHelpers.h"

namespace {
// Reads rows x cols reals into the allocated matrix, each scan checked with
// the general check and the label.
void readCheckedValues(FILE* file, MatrixDouble& m, const char* label) {
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.cols(); ++c) {
            double v = 0.0;
            v = scanCheckedDouble(file, label);
            m.setValue(r, c, v);
        }
}

// The matrix dump: "%15.4f\t" per value, a line end per row, one more at the end.
void writeMatrixDump(const MatrixDouble& m, const std::string& path) {
    FILE* f = openWrittenFile(path, "w");
    if (f == nullptr) {
        failWriting("Error when writing %s\n", path.c_str());
    }
    m.write(f);
    std::fprintf(f, "\n");
    closeWrittenFile(f, path);
}

// The finished text goes to fail through "%s", so a percent sign in a file name is not taken as a
// format.
[[noreturn]] void inconsistent(const std::string& detail, const std::string& place) {
    std::string m = "Error in <LP_readInputFromFile>: Found inconsistent value in input file\n";
    m += detail;
    m += place;
    fail("%s", m.c_str());
}

// Stops the run when the rest of the file cannot hold the values that a size
// or count just read announces, before anything is sized with it; `what`
// names the value or values as read.
void checkFileHolds(FILE* file, const std::string& fileName, long long values, const std::string& what) {
    if (fileCanHold(file, values)) return;
    fail(
        "Error: %s: at least %lld more values expected, more than the rest of %s can hold\nCheck "
        "MILP input file\n",
        what.c_str(), values, fileName.c_str());
}

// An index of entry k that must name a row or column below limit or be -1
// (none); any other value stops the read with the entry's own message, which
// takes k and the index, and the place of the index in the file.
void checkIndex(int index, int limit, const char* format, int k, const std::function<std::string()>& place) {
    // The place comes as a function because it is needed only for the message. With limit 10 the
    // accepted values are -1 to 9.
    if (index < -1 || index >= limit) inconsistent(formatText(format, k, index), place());
}
}  // namespace

// Turns a scan result into progress or a stop. A positive result is added to the running count of
// values read, on which placeOfValue() depends; 0 (no number found) and -1 (end of file) stop the
// run with the label and the count so far.
void checkMilpScan(int scanResult, const char* label, const std::string& fileName) {
    if (scanResult > 0) {
        setNumVarsRead(getNumVarsRead() + scanResult);
        return;
    }
    if (scanResult == 0 || scanResult == -1) {
        fail("\nError[%d] when reading %s\nCheck input variable[%d]\nError when reading: %s\n%s", scanResult,
             fileName.c_str(), getNumVarsRead(), label,
             scanResult == -1 ? "Because it reaches EOF.\n" : getScanFailureNote().c_str());
    }
}

namespace {

// The argument must be at least 0: a negative int would turn into a huge unsigned size.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// One read of one file, section by section, into the model and the layout.
class MilpFileReader {
public:
    // Keeps references to the settings, the file name and both parts of out, so these must outlive
    // the reader; closing the file is left to the caller.
    MilpFileReader(const SettingsHandler& runSettings, FILE* file, const std::string& fileName, int kind,
                   MilpFileContents& out)
        : runSettings(runSettings), file(file), fileName(fileName), kind(kind), m(out.model), l(out.layout) {}

    void read();

private:
    int readInt(const char* label) {
        int v = 0;
        checkMilpScan(scanInt(file, v), label, fileName);
        return v;
    }
    double readDouble(const char* label) {
        double v = 0.0;
        checkMilpScan(scanDouble(file, v), label, fileName);
        return v;
    }
    void checkHolds(long long values, const std::string& what) { checkFileHolds(file, fileName, values, what); }
    // The place of the value valuesBack values before the read position (0:
    // the file alone), a line of its own.
    std::string place(long valuesBack) const { return placeOfValueRead(file, fileName, valuesBack); }
    // Delays the lookup until a check fails. The distance counts from the read position at that
    // moment, so the function has to be used before anything more is read.
    std::function<std::string()> placeOf(long valuesBack) const {
        return [this, valuesBack] { return place(valuesBack); };
    }
    // The place of value k (from 0) of the file: every value the reader
    // reads is counted.
    std::string placeOfValue(int k) const { return place(getNumVarsRead() - k); }
    // Stops the run with the message followed by the place of the value.
    [[noreturn]] void refuse(const std::string& message, long valuesBack) const {
        // valuesBack counts from the last value read: after three reads, 3 names the first and 1
        // the last. A read added between a value and its check must raise the number.
        fail("%s%s", message.c_str(), place(valuesBack).c_str());
    }
    // A matrix size below 1 (the file's value k) stops the run with the
    // matrix container's message before anything is sized with it.
    [[noreturn]] void refuseMatrixSize(int rows, int cols, int k) const {
        // k is a position from the start of the file, because a varying number of optional values
        // has been read since the sizes.
        fail(Stop::Listed, "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[%d, %d ]\n%s", rows,
             cols, placeOfValue(k).c_str());
    }

    // The section readers consume the file in the order of the calls in read(). The numbers carry
    // no markers, so one value too many or too few shifts the meaning of everything after it.
    void readSizes();
    void readSectionsOfKind();
    void readActivityRanges();
    void allocate();
    void readMatrix();
    void readFixedRhs();
    void readColumnLists();
    void readFineTune();
    void readTspcTable();
    void readRowsAndColumns();
    void readSets();
    void readQuadraticTerms();
    void readTail();
    void readChangingCoefficients();
    void readAttributeTables();

    const SettingsHandler& runSettings;
    FILE* file;
    const std::string& fileName;
    int kind;
    MilpModel& m;
    MilpLayout& l;
    int numBlocks = 0;
    MatrixDouble tmpLP;  // the dense matrix assembled from the blocks
};

// A. sizes
void MilpFileReader::readSizes() {
    // The four sizes are values 0 to 3 of the file, the positions allocate() uses to point at a
    // bad one. They are stored unchecked; their checks wait for allocate().
    m.nrows = readInt("Number of rows");
    m.ncols = readInt("Number of columns");
    m.nnrows = readInt("Number of nonzero rows");
    m.nncols = readInt("Number of nonzero columns");
    m.pfill = readDouble("Percentage of matrix");
    if (runSettings.getTestFlag(TestFlag::TraceInputReading)) std::printf(" READING DIMENSIONS OF MATRIX.\n");
}

// B to D, items 1 to 26: row and column references of farm households
// (kind 1) and the first soil row of kinds 1 and 2.
void MilpFileReader::readSectionsOfKind() {
    // Which references the file holds depends on the kind and the model switches. The settings
    // must match the file, or later numbers are taken for these.
    if (kind == 1) {
        l.capLab = readInt("Row index labor capacity");
        l.capLiq = readInt("Row index liquidity capacity");
        if (runSettings.getSpeclMdl() == 5) {
            l.rowCashFlowCoefficients = readInt("Row index cash flow coefficients");
            l.rowCashFlowFixCost = readInt("Row index cash flow RHS (fix cost)");
            l.rowCashFlowMinCons = readInt("Row index cash flow RHS (min Cons)");
        }
        if (runSettings.getPermcMdl() == 1) {
            // Modes 0 and 2 take one row per getTypen(), modes 1 and 3 one per getNumberNru(),
            // other modes none: mode 1 with 4 from getNumberNru() reads four indices.
            const int cropg = runSettings.getCropgMdl();
            const int n = (cropg == 0 || cropg == 2)   ? runSettings.getTypen()
                          : (cropg == 1 || cropg == 3) ? runSettings.getNumberNru()
                                                       : 0;
            for (int i = 0; i < n; ++i)
                l.investmentSoilRows.push_back(
                    readInt(formatText("Investment soil constraint %d for perennials model", i).c_str()));
        }
    }
    if (kind == 1 || kind == 2) {
        l.rowSoil = readInt("index of first soil constraint");
        if (runSettings.getWithIrrigation() != 0) {
            // A first soil row so large that the water rows would pass the
            // int range cannot be a row of the problem.
            if (static_cast<long long>(l.rowSoil) + runSettings.getTypen() > std::numeric_limits<int>::max()) {
                refuse(formatText("Error: index of first soil constraint[%d] outside the MILP of %d rows\nCheck "
                                  "MILP input file\n",
                                  l.rowSoil, m.nrows),
                       1);
            }
            // The water rows are taken to follow the soil rows directly: first soil row 10 with
            // getTypen() 3 gives soil rows 10 to 12 and first water row 13.
            l.rowWater = l.rowSoil + runSettings.getTypen();
        }
    }
    if (runSettings.getTestFlag(TestFlag::TraceInputReading))
        std::printf("  test34 --> \t capLab: %d  capLiq: %d  rowSoil: %d  rowWater: %d\n", l.capLab, l.capLiq,
                    l.rowSoil, l.rowWater);
    // Kinds 2 and 3 have nothing more in this section; the fields read below keep the values the
    // layout started with.
    if (kind != 1) return;

    l.rowCash = readInt("index of liquidity constraint");
    if (runSettings.getPermcMdl() == 1) {
        l.PCropLab = readInt("averaqe labor, machinery constraints for perennial model");
        l.PCrHMch = readInt("averaqe labor, machinery constraints for perennial model");
    }
    if (runSettings.getConsMdl() == 1) {
        l.actCsh = readInt("remaining cash activity for consumption model");
        // The column must lie among the first nncols columns; allocate() later makes sure that
        // nncols does not exceed ncols.
        if (l.actCsh < 0 || l.actCsh >= m.nncols) {
            refuse(formatText("Error: remaining cash activity[%d]\nCheck MILP input file\n", l.actCsh), 1);
        }
    }
    readActivityRanges();
}

// Reads six activity ranges, each a count and a first column, then the span counts and the columns
// that fix adult labor. A range covers numA consecutive columns from col0.
void MilpFileReader::readActivityRanges() {
    struct RangeItem {
        ActivityRange* range;
        const char* countLabel;
        const char* firstLabel;
    };
    const RangeItem ranges[] = {
        {&l.cashOnf, "number of activities for short-term credit", "first activity index for short-term credit"},
        {&l.cashOff, "number of activities for short-term deposits", "first activity for short-term deposits"},
        {&l.tLabOnf, "number of activities for temporary labor hiring", "first activity for temporary labor hiring"},
        {&l.tLabOff, "number of activities for temporary labor selling", "first activity for temporary labor selling"},
        {&l.pLabOnf, "number of activities for permanent labor hiring", "first activity for permanent labor hiring"},
        {&l.pLabOff, "number of activities for permanent off-farm labor selling",
         "first activity for for permanent off-farm labor selling"},
    };
    for (const RangeItem& item : ranges) {
        item.range->numA = readInt(item.countLabel);
        // The first column is in the file only when the count is at least 1. The numbers "2 15 0"
        // give a range of columns 15 and 16, then a range without activities, whose col0 is -1.
        item.range->col0 = item.range->numA >= 1 ? readInt(item.firstLabel) : -1;
        // The sum is formed in long long so that a huge first column cannot overflow. Two
        // activities from column 15 pass with ncols 17 and are refused with 16.
        if (item.range->numA >= 1 &&
            (item.range->col0 < 0 || static_cast<long long>(item.range->col0) + item.range->numA > m.ncols)) {
            refuse(formatText("Error: %d activities from column[%d] ('%s') lie outside the MILP of %d "
                              "columns\nCheck MILP input file\n",
                              item.range->numA, item.range->col0, item.firstLabel, m.ncols),
                   1);
        }
    }
    l.labSpans = readInt("number of labor spans, number of cash spans");
    l.cshSpans = readInt("number of labor spans, number of cash spans");
    l.fixLabor = readInt("fixing binary activities for adult labor?");
    // The four columns are in the file only when the flag is exactly 1; any other value leads to
    // the -1 entries below.
    if (l.fixLabor == 1) {
        l.actFemaY = readInt("actFemaY");
        l.actFemaN = readInt("actFemaN");
        if (l.actFemaY < 0 || l.actFemaN < 0 || l.actFemaY >= m.ncols || l.actFemaN >= m.ncols) {
            // Both columns have been read by now, so the first is 2 values back and the second 1;
            // when both are wrong, the place shown is that of the first.
            refuse(formatText("Error: inconsistent 'actFemaY'[%d] or 'actFemaN'[%d]\nCheck MILP input file\n",
                              l.actFemaY, l.actFemaN),
                   l.actFemaY < 0 || l.actFemaY >= m.ncols ? 2 : 1);
        }
        l.actMaleY = readInt("actMaleY");
        l.actMaleN = readInt("actMaleN");
        if (l.actMaleY < 0 || l.actMaleN < 0 || l.actMaleY >= m.ncols || l.actMaleN >= m.ncols) {
            refuse(formatText("Error: inconsistent 'actMaleY'[%d] or 'actMaleN'[%d]\nCheck MILP input file\n",
                              l.actMaleY, l.actMaleN),
                   l.actMaleY < 0 || l.actMaleY >= m.ncols ? 2 : 1);
        }
    } else {
        l.actFemaY = l.actFemaN = l.actMaleY = l.actMaleN = -1;
    }
    if (runSettings.getTestFlag(TestFlag::TraceInputReading)) {
        std::printf("  test34 --> \t rowCash: %d  PCropLab: %d  PCrHMch: %d  actCsh: %d\n", l.rowCash, l.PCropLab,
                    l.PCrHMch, l.actCsh);
        for (const RangeItem& item : ranges)
            std::printf("  test34 --> \t %s: %d\t%d\n", item.countLabel, item.range->numA, item.range->col0);
        std::printf("  test34 --> \t labSpans: %d  cshSpans: %d  fixLabor: %d\n", l.labSpans, l.cshSpans, l.fixLabor);
    }
}

// Allocation: column bounds and objective row (a column count below 1 stops
// the run here), then the model's matrix and types. Sizes the file cannot
// describe (its blocks hold nrows x ncols values) stop the run before
// anything is allocated with them.
void MilpFileReader::allocate() {
    // A column count below 1 is left to the refusal further down, and a row count below 1 is taken
    // as one row here. For 200 rows and 300 columns the rest of the file must have room for 60000
    // values.
    if (m.ncols >= 1)
        checkHolds(static_cast<long long>(m.ncols) * (m.nrows >= 1 ? m.nrows : 1),
                   formatText("Number of rows[%d] and Number of columns[%d]", m.nrows, m.ncols));
    // Sizes below 1 in the order the tables are sized: the objective row,
    // then the model (-1: a file that gave no size).
    if (m.ncols < 1) refuseMatrixSize(1, m.ncols, 1);
    // A row count of -1 has its own message, so this test has to stay in front of the general one.
    if (m.nrows == -1) fail("Error: Inconsistent matrix size\n%s", placeOfValue(0).c_str());
    if (m.nrows < 1) refuseMatrixSize(m.nrows, m.ncols, 0);
    // The objective row is a 1 x ncols matrix because the tableau fills it in that form. Both
    // bound lists hold -1 until readRowsAndColumns() replaces all entries.
    m.objRow.resizeAndFill(1, m.ncols, -1.0);
    m.upperBounds.assign(at(m.ncols), -1.0);
    m.lowerBounds.assign(at(m.ncols), -1.0);
    // Later sections write to m.obj, m.rhs, m.etyp_p and m.vtyp_p by index and do not size them,
    // so this call has to come first.
    m.allocate();
    // The agent-specific rows and columns are the first of the problem; the
    // solution read-back copies that many row values out of the solver.
    if (m.nnrows < 0 || m.nnrows > m.nrows || m.nncols < 0 || m.nncols > m.ncols) {
        fail(
            "Error: Number of nonzero rows[%d] or Number of nonzero columns[%d] outside the MILP of %d rows and %d "
            "columns\nCheck MILP input file\n%s",
            m.nnrows, m.nncols, m.nrows, m.ncols, placeOfValue(m.nnrows < 0 || m.nnrows > m.nrows ? 2 : 3).c_str());
    }
}

// E. tableau blocks, assembled into the dense tmpLP, then the column-ordered
// original (gaps of 3 per column are kept for later insertions).
void MilpFileReader::readMatrix() {
    numBlocks = readInt("number of matrix blocks");
    const int transposed = readInt("info whether matrix is transposed");
    if (numBlocks > 0) m.noBlocks = 0;
    // A block count below 1 sizes no table of the blocks' starts: the matrix
    // container's message and the count's place (two values back).
    if (numBlocks < 1)
        fail(Stop::Listed, "Error: Matrix dimensions inconsistent\nAttempting to allocate matrix[%d, %d ]\n%s",
             numBlocks, 2, place(2).c_str());
    // Asks for two values per block before init() is given the count; 2LL keeps the product from
    // overflowing for counts above 1073741823.
    checkHolds(2LL * numBlocks, formatText("number of matrix blocks[%d]", numBlocks));
    // A cell still at -1 after readTableau() would count as a coefficient below, where only zeros
    // are dropped, so the tableau has to set the whole nrows x ncols area.
    tmpLP.resizeAndFill(m.nrows, m.ncols, -1.0);
    m.tableau.init(numBlocks, transposed);
    m.tableau.readTableau(file, m.objRow, tmpLP, m.nrows, m.ncols, fileName, runSettings);
    if (runSettings.getTestFlag(TestFlag::TraceInputReading)) {
        if (runSettings.getTestFlag(TestFlag::WaitForUser)) {
            m.tableau.print();
            std::printf("This was tabMILP\n");
        }
        writeMatrixDump(tmpLP, runSettings.getOUTDIR() + "/out/test/tmp_lp.tst");
    }
    for (int c = 0; c < m.ncols; ++c) m.obj[at(c)] = m.objRow.getValue(0, c);
    // Builds the compressed columns; starts[c + 1] is the number of nonzeros up to and including
    // column c. The rows (5 0 7) and (0 0 8) give elements 5 7 8, row indices 0 0 1, starts 0 1 1
    // 3 and lengths 1 0 2, so the zero column stays as an empty one.
    std::vector<CoinBigIndex> starts(at(m.ncols) + 1, 0);
    std::vector<int> indices;
    std::vector<double> elements;
    for (int c = 0; c < m.ncols; ++c) {
        // Going down the rows within a column leaves its row indices in increasing order. A
        // coefficient of 0 in the file gets no stored element.
        for (int r = 0; r < m.nrows; ++r) {
            const double v = tmpLP.getValue(r, c);
            if (v != 0.0) {
                indices.push_back(r);
                elements.push_back(v);
            }
        }
        starts[at(c) + 1] = static_cast<CoinBigIndex>(indices.size());
    }
    std::vector<int> lengths(at(m.ncols));
    for (int c = 0; c < m.ncols; ++c) lengths[at(c)] = starts[at(c) + 1] - starts[at(c)];
    // For a column-ordered matrix the library takes the minor dimension first, hence rows before
    // columns. It copies the arrays, so the local vectors may go when the function ends.
    m.matrix.copyOf(true, m.nrows, m.ncols, static_cast<CoinBigIndex>(elements.size()), elements.data(), indices.data(),
                    starts.data(), lengths.data(), 0.0, 3.0);
}

// F. agent-independent right-hand sides; the working copy that the template
// resets to the original right after them is dumped when every MILP is saved
// (it equals the original then).
void MilpFileReader::readFixedRhs() {
    m.anzahlK = readInt("Number of agent-independent RHS values");
    if (runSettings.getTestFlag(TestFlag::TraceInputReading)) std::printf("  test34 --> \t anzahlK: %d\n", m.anzahlK);
    if (m.anzahlK < 0) {
        refuse(
            formatText("Error: Number of agent-independent RHS values[%d] below 0\nCheck MILP input file\n", m.anzahlK),
            1);
    }
    if (m.anzahlK > 0) {
        checkHolds(2LL * m.anzahlK, formatText("Number of agent-independent RHS values[%d]", m.anzahlK));
        MatrixDouble fixedRhs(m.anzahlK, 2);
        readCheckedValues(file, fixedRhs, "fixed, agent independent constraints(MILP)");
        for (int k = 0; k < m.anzahlK; ++k) {
            // The row index shares a table of doubles with the value, so it has to be brought back
            // to int below, after a range check.
            const double row = fixedRhs.getValue(k, 0);
            // A row beyond the int range is refused like an unreadable value.
            if (!(row > -2147483649.0 && row < 2147483648.0)) {
                // Seen from the end of the table, entry k begins 2 * (anzahlK - k) values back: of
                // 5 entries, entry 1 is 8 back, since 2 of the 10 values precede it. The condition
                // is a negated range so that a not-a-number also ends up here.
                noteRefusedValueRead(file, 2L * (m.anzahlK - k));
                checkScanResult(0, "fixed, agent independent constraints(MILP)");
            }
            // The range check makes this cast defined. It drops the fraction, so 4.7 means row 4.
            const int r = static_cast<int>(row);
            if (r < 0 || r >= m.nrows) {
                refuse(formatText("Error: agent-independent RHS value[%d] in row[%d] outside the MILP of %d "
                                  "rows\nCheck MILP input file\n",
                                  k, r, m.nrows),
                       2L * (m.anzahlK - k));
            }
            // Entries are applied in file order, so the last one wins when a row is named twice;
            // rows without an entry keep what they held.
            m.rhs[at(r)] = fixedRhs.getValue(k, 1);
        }
    }
    if (runSettings.getSaveAllMilps()) {
        writeMatrixCopy(runSettings.getOUTDIR() + "/out/test/matrixNR.tst", m.matrix, m.nrows, m.ncols, m.obj, m.rhs,
                        runSettings.getTestFlag(TestFlag::OutputHeaderLines));
        if (numBlocks > 0) writeMatrixDump(tmpLP, runSettings.getOUTDIR() + "/out/test/tmp_LP.tst");
    }
    // The dump above is the last use of the dense copy; later sections work on the sparse m.matrix
    // and must not expect values here.
    tmpLP.clear();
}

// G. optional column lists and tables
void MilpFileReader::readColumnLists() {
    if (kind == 1 && runSettings.getConsMdl() == 1) l.ntrDmdR = readInt("index of first nutrient demand constraint");
    // The file holds one flag for each of the ncols columns, and the list collects the columns
    // flagged 1 in increasing order: flags 0 1 1 0 give columns 1 and 2.
    if ((kind == 1 || kind == 2) && runSettings.getYieldMdl() == 1) {
        for (int c = 0; c < m.ncols; ++c)
            if (readInt(formatText("fixed columns in consumption mode, column %d", c).c_str()) == 1)
                l.fixedVarCons.push_back(c);
    }
    // Same form as the flags above but under its own switch, so a file may hold both flag lists,
    // one of them or none.
    if ((kind == 1 || kind == 2) && runSettings.getProducerOrganization() > 0) {
        for (int c = 0; c < m.ncols; ++c)
            if (readInt(formatText("fixed columns in marketing mode, column %d", c).c_str()) == 1)
                l.fixedVarMark.push_back(c);
    }
    // No switch guards this part: a file of kind 1 has at least the count, which may be 0.
    if (kind == 1) readFineTune();
    if ((kind == 1 || kind == 2) && runSettings.getCropgMdl() == 1) readTspcTable();
}

void MilpFileReader::readFineTune() {
    const int numFine = readInt("numFine");
    if (numFine < 0) {
        refuse(formatText("Error: Number of fine-tune parameters[%d] below 0\nCheck MILP input file\n", numFine), 1);
    }
    // Entries are appended one by one and nothing is sized by numFine, so a count that is too
    // large ends in the scan check at the end of the file.
    for (int k = 0; k < numFine; ++k) {
        FineTuneParameter p;
        p.row = readInt("rLP");
        p.column = readInt("cLP");
        p.value = readDouble("coV");
        // All three values of the entry have been read, so the row lies 3 back and the column 2.
        // Both checks must precede the matrix lookup below.
        if (p.row < 0 || p.row >= m.nrows) {
            refuse(formatText("Error: Fine-tune parameter[%d] in cnstr[%d]\nConstraint number %d either "
                              "smaller than zero or larger than number LP rows (cols if transposed)\nCheck "
                              "MILP input file\n",
                              k, p.row, p.row),
                   3);
        }
        if (p.column < 0 || p.column >= m.ncols) {
            refuse(formatText("Error: Fine-tune parameter[%d] in activ[%d]\nActivity number %d either "
                              "smaller than zero or larger than number of nonzero columns\nCheck MILP input "
                              "file\n",
                              k, p.column, p.column),
                   2);
        }
        // The working copy is the original at this point.
        p.previousValue = m.matrix.getCoefficient(p.row, p.column);
        // previousValue is 0 where the matrix stores no element at that row and column. The lookup
        // is the reason this section must follow readMatrix().
        l.fineTune.push_back(p);
    }
}

void MilpFileReader::readTspcTable() {
    // The crop model has to be read before the MILP: its activity count gives the extent of the
    // table, and a negative count means it is not there yet.
    const int cropActivities = getTspcCropActivityCount();
    if (cropActivities < 0) {
        fail(
            "Error in <LP_readInputFromFile>: the soil-nutrient crop model has not been read, "
            "so the TSPC table of %s cannot be read\n",
            fileName.c_str());
    }
    l.numTspcActivities = cropActivities;
    l.numTspcNrus = runSettings.getNumberNru();
    l.actTSPC.assign(at(l.numTspcActivities * l.numTspcNrus), TspcActivity{});
    for (int n = 0; n < l.numTspcNrus; ++n) {
        for (int a = 0; a < l.numTspcActivities; ++a) {
            // The file goes through the activities of one NRU after the other, while the table
            // keeps the NRUs of one activity together. With 4 activities and 3 NRUs, activity 2 of
            // NRU 1 is entry 1 * 4 + 2 = 6 of the file and goes to place 2 * 3 + 1 = 7, both from
            // 0.
            TspcActivity& t = l.actTSPC[at(a * l.numTspcNrus + n)];
            t.colLP = readInt("actTSPC.colLP");
            t.colOp = readInt("actTSPC.colOp");
            t.typCr = readInt("actTSPC.typCr");
            t.roYLD = readInt("actTSPC.roYLD");
            t.roYSM = readInt("actTSPC.roYSM");
            if (t.colLP < 0 || t.colLP >= m.nncols) {
                refuse(formatText("Error: inconsistent MILP input\n'colLP' [%d] 'NNCOL' [%d]\n", t.colLP, m.nncols), 5);
            }
        }
    }
    // One column per NRU follows the table, so the index into colStv is the NRU.
    for (int n = 0; n < l.numTspcNrus; ++n) {
        const int v = readInt("actResi.colStv");
        if (v < 0 || v >= m.nncols) {
            refuse(formatText("Error: inconsistent stover MILP input\n'colLP' [%d] 'NNCOL' [%d]\n", v, m.nncols), 1);
        }
        l.colStv.push_back(v);
    }
    l.colManu = readInt("colManu");
    if (runSettings.getTestFlag(TestFlag::TraceInputReading))
        writeTspcTable(l, runSettings.getOUTDIR() + "/out/test/InfoTSPC.tst");
}

// H. rows and columns
void MilpFileReader::readRowsAndColumns() {
    // Type and range of a row stand next to each other in the file, unlike the column data below,
    // which come as three complete lists.
    for (int r = 0; r < m.nrows; ++r) {
        const std::string label = formatText("equation type and range for row %d", r);
        m.etyp_p[at(r)] = readInt(label.c_str());
        m.rng_p[at(r)] = readDouble(label.c_str());
        if (runSettings.getTestFlag(TestFlag::TraceInputReading))
            std::printf("Pos %d:    etyp_p[%d]: %d  rng_p[%d]: %f\n", r, r, m.etyp_p[at(r)], r, m.rng_p[at(r)]);
    }
    // Restarts the count, so a scan error from here on numbers its variable from the first column
    // type. placeOfValue() needs the count from the start of the file and cannot be used after
    // this line.
    setNumVarsRead(0);
    for (int c = 0; c < m.ncols; ++c) {
        const int t = readInt(formatText("variable type of column %d", c).c_str());
        m.vtyp_p[at(c)] = t;
        // Types 2 and 3 are the quadratic variables. Their number decides whether
        // readQuadraticTerms() expects a section in the file and how large it is.
        if (t == 2 || t == 3) ++m.numQuadraticVariables;
        if (runSettings.getTestFlag(TestFlag::TraceInputReading)) std::printf("vtyp_p[ %d ]: %d\n", c, t);
    }
    for (int c = 0; c < m.ncols; ++c) {
        const double v = readDouble(formatText("lower bound for column %d", c).c_str());
        m.lowerBounds[at(c)] = v;
        // A nonzero lower bound is kept as read; the message merely draws attention to it.
        if (v != 0.0) {
            warn("Info: Lower bound[%f] on activity[%d]\nCheck MILP input file\n", v, c);
        }
    }
    for (int c = 0; c < m.ncols; ++c)
        m.upperBounds[at(c)] = readDouble(formatText("upper bound for column %d", c).c_str());
}

void MilpFileReader::readSets() {
    // Both counts stand before the first set, so in the refusal below the integer count is 2
    // values back and the SOS count 1.
    const int numIntegerSets = readInt("Number of integer sets");
    const int numSos = readInt("Number of special ordered sets (SOS)");
    if (numIntegerSets < 0 || numSos < 0) {
        refuse(formatText("Error: Number of integer sets[%d] or of special ordered sets[%d] below 0\nCheck MILP "
                          "input file\n",
                          numIntegerSets, numSos),
               numIntegerSets < 0 ? 2 : 1);
    }
    // Each set record holds at least its count, type and priority.
    checkHolds(3LL * numIntegerSets, formatText("Number of integer sets[%d]", numIntegerSets));
    m.integerSets.assign(at(numIntegerSets), sos{});
    for (sos& s : m.integerSets) s.readFromFile(file, fileName);
    // Checked only after the integer sets have been read, because the test is about what the rest
    // of the file can hold.
    checkHolds(3LL * numSos, formatText("Number of special ordered sets (SOS)[%d]", numSos));
    m.sosSets.assign(at(numSos), sos{});
    for (sos& s : m.sosSets) s.readFromFile(file, fileName);
    const std::vector<sos>* setKinds[2] = {&m.integerSets, &m.sosSets};
    for (int kindOfSet = 0; kindOfSet < 2; ++kindOfSet) {
        const std::vector<sos>& sets = *setKinds[kindOfSet];
        for (std::size_t i = 0; i < sets.size(); ++i) {
            // The columns are checked after all sets have been read, when the distance back to a
            // single one is no longer at hand; refuse() therefore gets 0 and names the file alone.
            for (int k = 0; k < sets[i].getCount(); ++k) {
                const int c = sets[i].getColumns()[k];
                if (c < 0 || c >= m.ncols) {
                    refuse(formatText("Error: %s[%d] holds column[%d] outside the MILP of %d columns\nCheck MILP "
                                      "input file\n",
                                      kindOfSet == 0 ? "integer set" : "special ordered set", static_cast<int>(i), c,
                                      m.ncols),
                           0);
                }
            }
        }
    }
}

// I. quadratic terms
void MilpFileReader::readQuadraticTerms() {
    // Without a variable of type 2 or 3 the file has no such section, not even the mode.
    if (m.numQuadraticVariables <= 0) return;
    m.qpMode = readInt("mode QP interior barrier");
    const int nq = m.numQuadraticVariables;
    // The matrix covers the quadratic variables, not all columns: 3 of them mean 9 values. The
    // cast keeps the product from overflowing, as nq * nq would in int for 50000.
    checkHolds(static_cast<long long>(nq) * nq, formatText("quadratic coefficients (MILP)[%d x %d]", nq, nq));
    m.quadraticColumns.assign(at(nq), -1);
    m.quadraticMatrix.resizeAndFill(nq, nq, 0.0);
    readCheckedValues(file, m.quadraticMatrix, "quadratic coefficients (MILP)");
    // Maps positions in the small matrix to columns of the problem: types 0 2 0 3 give columns 1
    // and 3. The test is the one that counted nq, so j ends exactly at nq.
    int j = 0;
    for (int c = 0; c < m.ncols; ++c) {
        const int t = m.vtyp_p[at(c)];
        if (t == 2 || t == 3) m.quadraticColumns[at(j++)] = c;
    }
    m.buildQuadraticArrays();
}

// J. the tail tables
void MilpFileReader::readTail() {
    // The tail tables are appended entry by entry; none is sized by its count, and a count of 0 or
    // less leaves the table empty.
    const int numberConversionEE = readInt("numberConversionEE");
    for (int k = 0; k < numberConversionEE; ++k) {
        ConversionEE e;
        e.row = readInt("rowIdxForEE");
        e.epsilon = readDouble("epsilon");
        l.conversionsEE.push_back(e);
    }
    if (kind == 1) {
        l.numberShadowPrices = readInt("numberShadowPrices");
        // The two values follow only a positive count; otherwise the layout keeps its starting
        // values for them.
        if (l.numberShadowPrices > 0) {
            l.shadowPriceFirst = readInt("numberShadowPrices");
            l.shadowPriceSecond = readInt("numberShadowPrices");
            // The first value is the planning stage at which the prices are
            // computed (0 to 3; any other value: none), the second the first
            // row.
            if (l.shadowPriceSecond < 0 || l.shadowPriceSecond >= m.nrows) {
                refuse(formatText("Error: shadow-price row[%d] must lie in the MILP of %d rows\nCheck "
                                  "MILP input file\n",
                                  l.shadowPriceSecond, m.nrows),
                       1);
            }
        }
    }
    // The changing coefficients are read for all kinds, the tables after them for kind 1 under
    // their own switches.
    readChangingCoefficients();
    if (kind == 1 && runSettings.getSpeclMdl() == 5) readAttributeTables();

    if (kind == 1 && getAssetsWithLand() > 0) {
        const int numberPlotCapacitiesToLP = readInt("numberPlotCapacitiesToLP");
        for (int k = 0; k < numberPlotCapacitiesToLP; ++k) {
            PlotCapacityConstraint e;
            e.row = readInt(formatText("plotCapacityConstraints[%d]: Row", k).c_str());
            e.layer = readInt(formatText("plotCapacityConstraints[%d]: Layer", k).c_str());
            e.withRented = readInt(formatText("plotCapacityConstraints[%d]: withRented?", k).c_str());
            // The row is the first of the entry's three values, hence 3 back; -1 passes as no row.
            checkIndex(e.row, m.nrows, "plotCapacityConstraints[%d] with row index [%d] out of MILP bounds\n", k,
                       placeOf(3));
            l.plotCapacityConstraints.push_back(e);
        }
    }

    const int landm = runSettings.getLandmMdl();
    if (kind == 1 && (landm == 2 || landm == 3 || landm == 4)) {
        const int numberRemDurationConstraints = readInt("numberRemDurationConstraints");
        for (int k = 0; k < numberRemDurationConstraints; ++k) {
            RemDurationConstraint e;
            e.soilTypeOrNru = readInt(formatText("remDurationConstraints[%d]: soilType/NRU", k).c_str());
            e.minDuration = readInt(formatText("remDurationConstraints[%d]: minDuration", k).c_str());
            e.row = readInt(formatText("remDurationConstraints[%d]: row", k).c_str());
            // Here the row is the last of the three values, hence 1 back, unlike in the plot
            // capacities above.
            checkIndex(e.row, m.nrows, "remDurationConstraints[%d] with row index [%d] out of MILP bounds\n", k,
                       placeOf(1));
            l.remDurationConstraints.push_back(e);
        }
    }
}

// Reads entries of period, column, row and value, sorted by period. Column -1 addresses a
// right-hand side and row -1 an objective value; otherwise the entry names a matrix coefficient.
void MilpFileReader::readChangingCoefficients() {
    const int numberChangingLpCoefficients = readInt("numberChangingLpCoefficients");
    // Starting at 0 means that a negative first period is refused as well.
    int previousPeriod = 0;
    for (int k = 0; k < numberChangingLpCoefficients; ++k) {
        ChangingLpCoefficient e;
        e.period = readInt("periodForLp");
        e.column = readInt("colIdxForLp");
        e.row = readInt("rowIdxForLp");
        e.value = readDouble("valueForLp");
        // Equal periods are allowed: 0, 2, 2, 5 passes, while 0, 3, 1 stops at entry 2. The period
        // is the first of four values, hence 4 back.
        if (e.period < previousPeriod)
            inconsistent(formatText("Coefficient[%d] for period[%d], but previous value for period[%d]\nCheck "
                                    "input file and sort values in ascending order\n",
                                    k, e.period, previousPeriod),
                         place(4));
        checkIndex(e.column, m.ncols, "Coefficient[%d] with column index [%d] cannot be inserted into MILP\n", k,
                   placeOf(3));
        checkIndex(e.row, m.nrows, "Coefficient[%d] with row index [%d] cannot be inserted into MILP\n", k, placeOf(2));
        // A right-hand side can be given only for rows from nnrows on: with nnrows 30, row 29 is
        // refused and row 30 accepted. An entry with -1 for both indices stops here too, since -1
        // is below nnrows.
        if (e.column == -1 && e.row < m.nnrows) {
            refuse(formatText("Warning in <LP_readInputFromFile>: Found 'non-zero' value in input file\nRHS[%d] "
                              "with row index [%d] cannot be inserted into MILP\nCheck input file and especially "
                              "number of 'non-zero' rows\n",
                              k, e.row),
                   2);
        }
        // The same rule for objective values, with columns from nncols on. The column is at least
        // 0 here, because the test above has caught -1 with -1.
        if (e.row == -1 && e.column < m.nncols) {
            refuse(formatText("Warning in <LP_readInputFromFile>: Found 'non-zero' value in input file\n"
                              "objValue[%d] with column index [%d] cannot be inserted into MILP in MILP\nCheck "
                              "input file and especially number of 'non-zero' rows\n",
                              k, e.column),
                   3);
        }
        previousPeriod = e.period;
        l.changingLpCoefficients.push_back(e);
    }
}

void MilpFileReader::readAttributeTables() {
    const int numberAgentAttributesToLP = readInt("numberAgentAttributesToLP");
    for (int k = 0; k < numberAgentAttributesToLP; ++k) {
        AgentAttributeToLP e;
        e.attribute = readInt("AgentAttributesToLP: attribute");
        e.attribute2 = readInt("AgentAttributesToLP: attribute2, second part");
        e.column = readInt("AgentAttributesToLP: colIdxForLp");
        e.row = readInt("AgentAttributesToLP: rowIdxForLp");
        checkIndex(e.column, m.ncols, "Attribute[%d] with column index [%d] cannot be inserted into MILP\n", k,
                   placeOf(2));
        // The row limit is the reverse of the one in readChangingCoefficients(): with column -1
        // the row must be below nnrows, so with nnrows 30 row 29 passes and row 30 does not. Row
        // -1 passes with or without a column.
        if (e.row < -1 || e.row >= m.nrows || (e.column == -1 && e.row >= m.nnrows))
            inconsistent(formatText("Attribute[%d] with row index [%d] cannot be inserted into MILP\n", k, e.row),
                         place(1));
        // Attribute 6 needs a second part of at least 0; for other attributes it is stored as
        // read. It is the second of four values, hence 3 back.
        if (e.attribute == 6 && e.attribute2 < 0)
            inconsistent(formatText("Attribute [index: %d, attribute: %d] with inconsistent subattribute  "
                                    "[%d] cannot be inserted into MILP\n",
                                    k, e.attribute, e.attribute2),
                         place(3));
        l.agentAttributesToLP.push_back(e);
    }
    // Even the count of this table is in the file only under this setting.
    if (runSettings.getNumUserDefinedLandscapeParameters() > 0) {
        const int numberLandscapeAttributesToLP = readInt("numberLandscapeAttributesToLP");
        for (int k = 0; k < numberLandscapeAttributesToLP; ++k) {
            LandscapeAttributeToLP e;
            e.parameter = readInt("landscapeAttributesToLP: parameter");
            e.aggregation = readInt("landscapeAttributesToLP: aggregation");
            e.nru = readInt("landscapeAttributesToLP: nru");
            e.column = readInt("landscapeAttributesToLP: colIdxForLp");
            e.row = readInt("landscapeAttributesToLP: rowIdxForLp");
            checkIndex(e.column, m.ncols,
                       "landscapeAttribute[%d] with column index [%d] cannot be inserted "
                       "into MILP\n",
                       k, placeOf(2));
            checkIndex(e.row, m.nrows,
                       "landscapeAttribute[%d] with row index [%d] cannot be inserted "
                       "into MILP\n",
                       k, placeOf(1));
            l.landscapeAttributesToLP.push_back(e);
        }
    }
}

// The order is that of the file and also of the dependencies: allocate() needs the sizes,
// readFixedRhs() dumps and clears the dense matrix of readMatrix(), readFineTune() looks up its
// coefficients, and readQuadraticTerms() needs the types counted in readRowsAndColumns().
void MilpFileReader::read() {
    readSizes();
    readSectionsOfKind();
    allocate();
    readMatrix();
    readFixedRhs();
    readColumnLists();
    readRowsAndColumns();
    readSets();
    readQuadraticTerms();
    readTail();
}

}  // namespace

// Reads one file from opening to closing and returns model and layout together. Refused input
// stops the run inside the reader, so a caller does not get half-filled contents.
MilpFileContents readMilpFile(const SettingsHandler& runSettings, const std::string& fileName, int kind) {
    // The count is shared beyond this reader, so it has to be set back before the first value; the
    // places allocate() reports are computed from it.
    setNumVarsRead(0);
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf(" Test1  --> :  Reading MILP from file: %s\n", fileName.c_str());
    if (!fileExists(fileName, false)) {
        failOpening("Error: file does not exist %s\n", fileName.c_str());
    }
    // Held open only for the read: a stop on a damaged file closes it too.
    const FileHandle file = openInputFile(fileName);
    if (file == nullptr) exitOnUnopenedFile(fileName);
    MilpFileContents contents;
    // The reader is a temporary that fills contents through references and is gone before they are
    // returned.
    MilpFileReader(runSettings, file.get(), fileName, kind, contents).read();
    return contents;
}
