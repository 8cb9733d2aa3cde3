/*
 * Moves a problem's objective row and matrix between a block-wise text file and dense matrices.
 * init sets the number of blocks and the layout, then readTableau reads the band starts, sizes and
 * reads each block and copies all of them into the dense targets. writeBlocks goes the other way,
 * refilling the blocks from dense data before printing them. Both directions use the same two
 * visitor templates, which hold the index mapping for the normal and the transposed layout. The
 * band starts in infoBlx serve reading and writing alike, so they must stay intact until the last
 * write.
 */
#include "milp/tableauLp9.h"

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "utilities/FileHelpers.h"

namespace {
// Reads caption words (test flag 98 files), each counted as one read value;
// with trace each is printed.
void skipCaptionTokens(FILE* file, int n, bool trace) {
    // The width of 255 in the format leaves room for the terminating null. A longer word would be
    // read in pieces, each counting as one of the n words.
    char token[256];
    for (int k = 0; k < n; ++k) {
        checkScanResult(std::fscanf(file, "%255s", token), "tmp_txt");
        if (trace) std::printf("%d\t%s\n", k, token);
    }
}

void readReals(FILE* file, MatrixDouble& m) {
    // The matrix's own size decides how many values are taken from the file, so it must be sized
    // before this call; one value too many or too few would shift everything read after it.
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.cols(); ++c) {
            double v = 0.0;
            v = scanCheckedDouble(file, "tmp_txt");
            m.setValue(r, c, v);
        }
    }
}

// Calls visit(k, blockRow, blockColumn) for every objective entry of block i:
// entry k belongs to column firstColumn + k of the objective row. In the
// transposed layout only block 0 holds objective entries, as a column.
template <typename Visit>
void forEachObjectiveEntry(const tableauBlock& b, int i, bool transposed, Visit visit) {
    if (!transposed) {
        for (int k = 0; k < b.cols; ++k) visit(k, 0, k);
    } else if (i == 0) {
        for (int k = 0; k < b.rows; ++k) visit(k, k, 0);
    }
}

// Calls visit(r, c, denseRow, denseColumn) for every cell of a block, with the
// cell's place in the dense matrix (rows and columns exchanged when transposed).
template <typename Visit>
void forEachMatrixCell(const tableauBlock& b, bool transposed, int firstRow, int firstColumn, Visit visit) {
    // In a transposed block with first row 10 and first column 0, cell (2, 3) belongs to dense row
    // 13 and column 2: the block column moves along the problem's rows and the block row along its
    // columns.
    for (int r = 0; r < b.rows; ++r) {
        for (int c = 0; c < b.cols; ++c) {
            if (!transposed)
                visit(r, c, firstRow + r, firstColumn + c);
            else
                visit(r, c, firstRow + c, firstColumn + r);
        }
    }
}

// The block's objective part (not written for the later blocks of the
// transposed layout) and the heading of its matrix part.
void writeBlockHead(FILE* file, const tableauBlock& b, bool withObjective) {
    if (!withObjective) {
        std::fprintf(file, "\n");
    } else {
        std::fprintf(file, "\nObjective row\n");
        b.objective.writeExact(file);
    }
    std::fprintf(file, "\nMatrix coefficients\n");
}

void printRows(const MatrixDouble& m) {
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.cols(); ++c) std::printf("%f ", m.getValue(r, c));
        std::printf("\n");
    }
}
}  // namespace

void tableauLp9::print() const {
    std::printf("Tableau: %d blocks, transposed %d\n", numBlocks, transposed);
    for (int r = 0; r < infoBlx.rows(); ++r) std::printf("%f %f\n", infoBlx.getValue(r, 0), infoBlx.getValue(r, 1));
    for (int i = 0; i < numBlocks; ++i) {
        const tableauBlock& b = blocks[static_cast<size_t>(i)];
        std::printf("Block %d (%d x %d)\nObjective\n", i, b.rows, b.cols);
        printRows(b.objective);
        std::printf("Matrix\n");
        printRows(b.matrix);
    }
}

void tableauLp9::init(int numBlocksIn, int transposedIn) {
    numBlocks = numBlocksIn;
    transposed = transposedIn;
    infoBlx.resizeAndFill(numBlocks, 2, -1.0);  // a count below 1 stops the run here
    // Clearing first makes resize build every block anew, so no sizes or values of an earlier
    // tableau survive.
    blocks.clear();
    blocks.resize(static_cast<size_t>(numBlocks));
}

// The starts are stored as doubles and cut to int here; readTableau has already refused values
// that an int can't hold.
int tableauLp9::getBlockFirstRow(int i) const { return static_cast<int>(infoBlx.getValue(i, 0)); }
int tableauLp9::getBlockFirstColumn(int i) const { return static_cast<int>(infoBlx.getValue(i, 1)); }

void tableauLp9::sizeBlockFromInfo(int i, int nrows, int ncols, const std::string& fileName) {
    // Column bands: every band starts at LP row 0, the first at column 0, and
    // each following band starts right where the previous ends. Transposed row
    // bands likewise with rows and columns exchanged.
    const bool rowBands = transposed != 0;
    // With 10 rows, 8 columns and column bands starting at 0 and 5, the blocks become 10 x 5 and
    // 10 x 3. Transposed, with row bands starting at 0 and 4, they become 8 x 4 and 8 x 6, because
    // each block row then stands for a problem column.
    const int extent = rowBands ? nrows : ncols;
    const char* what = rowBands ? "row" : "column";
    const int fixedStart = rowBands ? getBlockFirstColumn(i) : getBlockFirstRow(i);
    const int start = rowBands ? getBlockFirstRow(i) : getBlockFirstColumn(i);
    // A band ends where the next one starts, and the last one ends at the edge of the problem, so
    // no band width is stored in the file.
    const int next = i + 1 < numBlocks ? (rowBands ? getBlockFirstRow(i + 1) : getBlockFirstColumn(i + 1)) : extent;
    const bool badStart = (i == 0 && start != 0) || start < 0;
    // Requiring next to be greater than start refuses empty, repeated and descending bands.
    // Together with the first start at 0 and the last end at the extent, this gives each problem
    // cell exactly one block.
    if (fixedStart != 0 || badStart || next <= start || next > extent) {
        fail(
            "Error in <tableauLp9::readTableau>: Matrix block[%d] of %s does not cover the "
            "problem\nBlock starts at row[%d] column[%d]; the next %s band starts at [%d]\n"
            "The %s bands must start at %s 0 and follow each other from %s 0 to %d without "
            "gaps or overlaps\nCheck MILP input file\n",
            i, fileName.c_str(), getBlockFirstRow(i), getBlockFirstColumn(i), what, next, what,
            rowBands ? "column" : "row", what, extent);
    }
    if (rowBands)
        sizeBlock(i, ncols, next - start);
    else
        sizeBlock(i, nrows, next - start);
}

void tableauLp9::readTableau(FILE* file, MatrixDouble& objRow, MatrixDouble& denseMatrix, int nrows, int ncols,
                             const std::string& fileName, const SettingsHandler& runSettings) {
    // The number of rows read comes from init, which must have run before.
    for (int r = 0; r < infoBlx.rows(); ++r)
        for (int c = 0; c < 2; ++c) {
            double v = 0.0;
            v = scanCheckedDouble(file, "info for tableau blocks (MILP)");
            // The values are taken as ints; one beyond that range is refused
            // like an unreadable value.
            if (!(v > -2147483649.0 && v < 2147483648.0)) {
                // The negated test also brings NaN here, as its comparisons are false. The limits
                // lie one beyond the int range because the fraction is cut off later: 2147483647.5
                // passes and becomes 2147483647.
                noteRefusedValueRead(file, 1);
                checkScanResult(0, "info for tableau blocks (MILP)");
            }
            infoBlx.setValue(r, c, v);
        }
    // Each block is sized and then read before the next one is looked at.
    for (int i = 0; i < numBlocks; ++i) {
        sizeBlockFromInfo(i, nrows, ncols, fileName);
        readBlockFromFile(i, file, fileName, runSettings);
    }
    // Copying waits until every band has passed its check. The bands don't overlap, so the order
    // of the copies does not matter; the two targets are not sized here.
    for (int i = 0; i < numBlocks; ++i) {
        copyBlockObjectiveTo(i, objRow, getBlockFirstColumn(i));
        copyBlockMatrixTo(i, denseMatrix, getBlockFirstRow(i), getBlockFirstColumn(i));
    }
}

// In the transposed layout every block gets an objective column, but only block 0's is ever read
// or filled; the others keep -1.
void tableauLp9::sizeBlock(int i, int rows, int cols) {
    tableauBlock& b = blocks.at(static_cast<size_t>(i));
    b.rows = rows;
    b.cols = cols;
    if (transposed != 0)
        b.objective.resizeAndFill(rows, 1, -1.0);
    else
        b.objective.resizeAndFill(1, cols, -1.0);
    b.matrix.resizeAndFill(rows, cols, -1.0);
}

void tableauLp9::readBlockFromFile(int i, FILE* file, const std::string& fileName, const SettingsHandler& runSettings) {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging))
        std::printf("Reading block[%d] of %s\n", i, fileName.c_str());
    tableauBlock& b = blocks.at(static_cast<size_t>(i));
    const bool traceCaptions = runSettings.getTestFlag(TestFlag::TraceRun);
    // For a column band the nine words match the heading that writeBlocks prints, as in "Matrix
    // block [0] 10 rows 5 cols Objective row", and the two skipped later are "Matrix
    // coefficients".
    if (runSettings.getTestFlag(TestFlag::ReadMipIgnoringText)) skipCaptionTokens(file, 9, traceCaptions);
    // Later transposed blocks have no objective values in the file, so reading some here would
    // swallow the start of their matrix.
    if (transposed == 0 || i == 0) readReals(file, b.objective);
    if (runSettings.getTestFlag(TestFlag::ReadMipIgnoringText)) skipCaptionTokens(file, 2, traceCaptions);
    readReals(file, b.matrix);
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) std::printf("Done reading block[%d]\n", i);
}

void tableauLp9::copyBlockObjectiveTo(int i, MatrixDouble& objRow, int firstColumn) const {
    const tableauBlock& b = blocks.at(static_cast<size_t>(i));
    forEachObjectiveEntry(b, i, transposed != 0, [&](int k, int r, int c) {
        objRow.setValue(0, firstColumn + k, b.objective.getValue(r, c));
    });
}

void tableauLp9::copyBlockMatrixTo(int i, MatrixDouble& dense, int firstRow, int firstColumn) const {
    const tableauBlock& b = blocks.at(static_cast<size_t>(i));
    forEachMatrixCell(b, transposed != 0, firstRow, firstColumn,
                      [&](int r, int c, int dr, int dc) { dense.setValue(dr, dc, b.matrix.getValue(r, c)); });
}

// This is the inverse of copyBlockObjectiveTo: the same visitor supplies the indexes and only
// source and target change places, so a change to the mapping applies to both.
void tableauLp9::takeBlockObjectiveFrom(int i, const MatrixDouble& objRow, int firstColumn) {
    tableauBlock& b = blocks.at(static_cast<size_t>(i));
    forEachObjectiveEntry(b, i, transposed != 0, [&](int k, int r, int c) {
        b.objective.setValue(r, c, objRow.getValue(0, firstColumn + k));
    });
}

void tableauLp9::takeBlockMatrixFrom(int i, const MatrixDouble& dense, int firstRow, int firstColumn) {
    tableauBlock& b = blocks.at(static_cast<size_t>(i));
    forEachMatrixCell(b, transposed != 0, firstRow, firstColumn,
                      [&](int r, int c, int dr, int dc) { b.matrix.setValue(r, c, dense.getValue(dr, dc)); });
}

// The blocks are overwritten with the given dense data and keep it afterwards. They must still
// have their sizes and band starts, so this has to run before releaseBlock, releaseBlocks or
// clearInfo.
void tableauLp9::writeBlocks(FILE* file, const MatrixDouble& objRow, const MatrixDouble& dense, bool nonZeroOnly) {
    for (int i = 0; i < numBlocks; ++i) {
        takeBlockObjectiveFrom(i, objRow, getBlockFirstColumn(i));
        takeBlockMatrixFrom(i, dense, getBlockFirstRow(i), getBlockFirstColumn(i));
        const tableauBlock& b = blocks[static_cast<size_t>(i)];
        std::fprintf(file, "\n\n\nMatrix block\t[%d]\t%d rows \t%d cols\n\n", i, b.rows, b.cols);
        if (nonZeroOnly)
            writeBlockSparse(i, file);
        else
            writeBlockDense(i, file);
    }
}

void tableauLp9::writeBlockDense(int i, FILE* file) const {
    const tableauBlock& b = blocks.at(static_cast<size_t>(i));
    writeBlockHead(file, b, !(transposed == 1 && i != 0));
    b.matrix.writeExact(file);
}

void tableauLp9::writeBlockSparse(int i, FILE* file) const {
    const tableauBlock& b = blocks.at(static_cast<size_t>(i));
    writeBlockHead(file, b, !(transposed == 1 && i != 0));
    b.matrix.writeSparse(file);
}

void tableauLp9::writeInfo(FILE* file) const {
    std::fprintf(file, "NumBlx\tTrans\n%d\t%d\n", numBlocks, transposed);
    infoBlx.write(file);
    std::fprintf(file, "\n");
}

// Only the values go: rows, cols and the band starts stay. The copy and take methods loop over
// rows and cols, so they must not be used on this block until sizeBlock has run again.
void tableauLp9::releaseBlock(int i) {
    tableauBlock& b = blocks.at(static_cast<size_t>(i));
    b.objective.clear();
    b.matrix.clear();
}

// numBlocks and the layout keep their old values although the list is now empty, so init must run
// before the blocks are used again.
void tableauLp9::releaseBlocks() {
    blocks.clear();
    infoBlx.clear();
}

// The table keeps its size but each band start becomes 0, so anything that places blocks by their
// starts has to be finished first.
void tableauLp9::clearInfo() { infoBlx.fill(0.0); }
