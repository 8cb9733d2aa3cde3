#include "milp/tableauLp9.h"

#include "control/ErrorChannel.h"
#include "control/SettingsHandler.h"

namespace {
// Reads caption words (test flag 98 files), each counted as one read value.
void skipCaptionTokens(FILE* file, int n) {
    char token[256];
    for (int k = 0; k < n; ++k) {
        checkScanResult(std::fscanf(file, "%255s", token), "tmp_txt");
        if (testFlag(12)) std::printf("%d\t%s\n", k, token);
    }
}

void readReals(FILE* file, MatrixDouble& m) {
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.cols(); ++c) {
            double v = 0.0;
            checkScanResult(std::fscanf(file, "%lf", &v), "tmp_txt");
            m.setValue(r, c, v);
        }
    }
}

void writeExactRows(FILE* file, const MatrixDouble& m) {
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.cols(); ++c) std::fprintf(file, "%30.17E\t", m.getValue(r, c));
        std::fprintf(file, "\n");
    }
}
}  // namespace

void tableauLp9::print() const {
    std::printf("Tableau: %d blocks, transposed %d\n", numBlocks, transposed);
    for (int r = 0; r < infoBlx.rows(); ++r)
        std::printf("%f %f\n", infoBlx.getValue(r, 0), infoBlx.getValue(r, 1));
    for (int i = 0; i < numBlocks; ++i) {
        const tableauBlock& b = blocks[static_cast<size_t>(i)];
        std::printf("Block %d (%d x %d)\nObjective\n", i, b.rows, b.cols);
        for (int r = 0; r < b.objective.rows(); ++r) {
            for (int c = 0; c < b.objective.cols(); ++c) std::printf("%f ", b.objective.getValue(r, c));
            std::printf("\n");
        }
        std::printf("Matrix\n");
        for (int r = 0; r < b.matrix.rows(); ++r) {
            for (int c = 0; c < b.matrix.cols(); ++c) std::printf("%f ", b.matrix.getValue(r, c));
            std::printf("\n");
        }
    }
}

void tableauLp9::init(int numBlocksIn, int transposedIn) {
    numBlocks = numBlocksIn;
    transposed = transposedIn;
    infoBlx.resizeAndFill(numBlocks, 2, -1.0);  // a count below 1 stops the run here
    blocks.clear();
    blocks.resize(static_cast<size_t>(numBlocks));
}

int tableauLp9::getBlockFirstRow(int i) const { return static_cast<int>(infoBlx.getValue(i, 0)); }
int tableauLp9::getBlockFirstColumn(int i) const {
    return static_cast<int>(infoBlx.getValue(i, 1));
}

void tableauLp9::sizeBlockFromInfo(int i, int nrows, int ncols, const std::string& fileName) {
    // Column bands: every band starts at LP row 0, the first at column 0, and
    // each following band starts right where the previous ends. Transposed row
    // bands likewise with rows and columns exchanged.
    const bool rowBands = transposed != 0;
    const int extent = rowBands ? nrows : ncols;
    const char* what = rowBands ? "row" : "column";
    const int fixedStart = rowBands ? getBlockFirstColumn(i) : getBlockFirstRow(i);
    const int start = rowBands ? getBlockFirstRow(i) : getBlockFirstColumn(i);
    const int next = i + 1 < numBlocks
                         ? (rowBands ? getBlockFirstRow(i + 1) : getBlockFirstColumn(i + 1))
                         : extent;
    const bool badStart = (i == 0 && start != 0) || start < 0;
    if (fixedStart != 0 || badStart || next <= start || next > extent) {
        setErrorMessage(
            "Error in <tableauLp9::readTableau>: Matrix block[%d] of %s does not cover the "
            "problem\nBlock starts at row[%d] column[%d]; the next %s band starts at [%d]\n"
            "The %s bands must start at %s 0 and follow each other from %s 0 to %d without "
            "gaps or overlaps\nCheck MILP input file\n",
            i, fileName.c_str(), getBlockFirstRow(i), getBlockFirstColumn(i), what, next, what,
            rowBands ? "column" : "row", what, extent);
        exitWithError();
    }
    if (rowBands)
        sizeBlock(i, ncols, next - start);
    else
        sizeBlock(i, nrows, next - start);
}

void tableauLp9::readTableau(FILE* file, MatrixDouble& objRow, MatrixDouble& denseMatrix,
                             int nrows, int ncols, const std::string& fileName) {
    for (int r = 0; r < infoBlx.rows(); ++r)
        for (int c = 0; c < 2; ++c) {
            double v = 0.0;
            checkScanResult(std::fscanf(file, "%lf", &v), "info for tableau blocks (MILP)");
            infoBlx.setValue(r, c, v);
        }
    // Each block is sized and then read before the next one is looked at.
    for (int i = 0; i < numBlocks; ++i) {
        sizeBlockFromInfo(i, nrows, ncols, fileName);
        readBlockFromFile(i, file, fileName);
    }
    for (int i = 0; i < numBlocks; ++i) {
        copyBlockObjectiveTo(i, objRow, getBlockFirstColumn(i));
        copyBlockMatrixTo(i, denseMatrix, getBlockFirstRow(i), getBlockFirstColumn(i));
    }
}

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

void tableauLp9::readBlockFromFile(int i, FILE* file, const std::string& fileName) {
    if (testFlag(50)) std::printf("Reading block[%d] of %s\n", i, fileName.c_str());
    tableauBlock& b = blocks.at(static_cast<size_t>(i));
    if (testFlag(98)) skipCaptionTokens(file, 9);
    if (transposed == 0 || i == 0) readReals(file, b.objective);
    if (testFlag(98)) skipCaptionTokens(file, 2);
    readReals(file, b.matrix);
    if (testFlag(50)) std::printf("Done reading block[%d]\n", i);
}

void tableauLp9::copyBlockObjectiveTo(int i, MatrixDouble& objRow, int firstColumn) const {
    const tableauBlock& b = blocks.at(static_cast<size_t>(i));
    if (transposed == 0) {
        for (int k = 0; k < b.cols; ++k) objRow.setValue(0, firstColumn + k, b.objective.getValue(0, k));
    } else if (i == 0) {
        for (int k = 0; k < b.rows; ++k) objRow.setValue(0, firstColumn + k, b.objective.getValue(k, 0));
    }
}

void tableauLp9::copyBlockMatrixTo(int i, MatrixDouble& dense, int firstRow, int firstColumn) const {
    const tableauBlock& b = blocks.at(static_cast<size_t>(i));
    for (int r = 0; r < b.rows; ++r) {
        for (int c = 0; c < b.cols; ++c) {
            if (transposed == 0)
                dense.setValue(firstRow + r, firstColumn + c, b.matrix.getValue(r, c));
            else
                dense.setValue(firstRow + c, firstColumn + r, b.matrix.getValue(r, c));
        }
    }
}

void tableauLp9::takeBlockObjectiveFrom(int i, const MatrixDouble& objRow, int firstColumn) {
    tableauBlock& b = blocks.at(static_cast<size_t>(i));
    if (transposed == 0) {
        for (int k = 0; k < b.cols; ++k) b.objective.setValue(0, k, objRow.getValue(0, firstColumn + k));
    } else if (i == 0) {
        for (int k = 0; k < b.rows; ++k) b.objective.setValue(k, 0, objRow.getValue(0, firstColumn + k));
    }
}

void tableauLp9::takeBlockMatrixFrom(int i, const MatrixDouble& dense, int firstRow, int firstColumn) {
    tableauBlock& b = blocks.at(static_cast<size_t>(i));
    for (int r = 0; r < b.rows; ++r) {
        for (int c = 0; c < b.cols; ++c) {
            if (transposed == 0)
                b.matrix.setValue(r, c, dense.getValue(firstRow + r, firstColumn + c));
            else
                b.matrix.setValue(r, c, dense.getValue(firstRow + c, firstColumn + r));
        }
    }
}

void tableauLp9::writeBlocks(FILE* file, const MatrixDouble& objRow, const MatrixDouble& dense) {
    for (int i = 0; i < numBlocks; ++i) {
        takeBlockObjectiveFrom(i, objRow, getBlockFirstColumn(i));
        takeBlockMatrixFrom(i, dense, getBlockFirstRow(i), getBlockFirstColumn(i));
        const tableauBlock& b = blocks[static_cast<size_t>(i)];
        std::fprintf(file, "\n\n\nMatrix block\t[%d]\t%d rows \t%d cols\n\n", i, b.rows, b.cols);
        if (getExportNonZeroOnly())
            writeBlockSparse(i, file);
        else
            writeBlockDense(i, file);
    }
}

void tableauLp9::writeBlockDense(int i, FILE* file) const {
    const tableauBlock& b = blocks.at(static_cast<size_t>(i));
    if (transposed == 1 && i != 0) {
        std::fprintf(file, "\n");
    } else {
        std::fprintf(file, "\nObjective row\n");
        writeExactRows(file, b.objective);
    }
    std::fprintf(file, "\nMatrix coefficients\n");
    writeExactRows(file, b.matrix);
}

void tableauLp9::writeBlockSparse(int i, FILE* file) const {
    const tableauBlock& b = blocks.at(static_cast<size_t>(i));
    if (transposed == 1 && i != 0) {
        std::fprintf(file, "\n");
    } else {
        std::fprintf(file, "\nObjective row\n");
        writeExactRows(file, b.objective);
    }
    std::fprintf(file, "\nMatrix coefficients\n");
    for (int r = 0; r < b.matrix.rows(); ++r)
        for (int c = 0; c < b.matrix.cols(); ++c)
            if (b.matrix.getValue(r, c) != 0.0)
                std::fprintf(file, "%d\t%d\t%30.17E\n", r, c, b.matrix.getValue(r, c));
}

void tableauLp9::writeInfo(FILE* file) const {
    std::fprintf(file, "NumBlx\tTrans\n%d\t%d\n", numBlocks, transposed);
    for (int r = 0; r < infoBlx.rows(); ++r) {
        for (int c = 0; c < infoBlx.cols(); ++c) std::fprintf(file, "%15.4f\t", infoBlx.getValue(r, c));
        std::fprintf(file, "\n");
    }
    std::fprintf(file, "\n");
}

void tableauLp9::releaseBlock(int i) {
    tableauBlock& b = blocks.at(static_cast<size_t>(i));
    b.objective.clear();
    b.matrix.clear();
}

void tableauLp9::releaseBlocks() {
    blocks.clear();
    infoBlx.clear();
}

void tableauLp9::clearInfo() { infoBlx.fill(0.0); }
