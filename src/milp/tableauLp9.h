// The block tableau of a MILP input file: the constraint matrix and the
// objective row arrive as dense blocks, each a band of columns (or, in the
// transposed layout, a band of rows stored column by column). The tableau
// reads the blocks, assembles them into a dense objective row and matrix, and
// takes a dense objective row and matrix back into its blocks to write them.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "utilities/MatrixDouble.h"

class SettingsHandler;

struct tableauBlock {
    int rows = 0;
    int cols = 0;
    MatrixDouble objective;  // 1 x cols (column band) or rows x 1 (transposed)
    MatrixDouble matrix;     // rows x cols
};

class tableauLp9 {
public:
    tableauLp9() = default;

    void print() const;
    void init(int numBlocks, int transposed);
    // Reads the block information and every block, checks that the blocks
    // cover the problem exactly and assembles objRow (1 x ncols) and
    // denseMatrix (nrows x ncols).
    // The run's settings give the traces and whether caption words precede
    // the blocks' parts.
    void readTableau(FILE* file, MatrixDouble& objRow, MatrixDouble& denseMatrix, int nrows, int ncols,
                     const std::string& fileName, const SettingsHandler& runSettings);
    // Each block sparse (nonZeroOnly) or dense.
    void writeBlocks(FILE* file, const MatrixDouble& objRow, const MatrixDouble& dense, bool nonZeroOnly);
    void sizeBlock(int i, int rows, int cols);
    void readBlockFromFile(int i, FILE* file, const std::string& fileName, const SettingsHandler& runSettings);
    void writeBlockDense(int i, FILE* file) const;
    void writeBlockSparse(int i, FILE* file) const;
    int getNumBlocks() const { return numBlocks; }
    int isTransposed() const { return transposed; }
    void writeInfo(FILE* file) const;
    void copyBlockObjectiveTo(int i, MatrixDouble& objRow, int firstColumn) const;
    void copyBlockMatrixTo(int i, MatrixDouble& dense, int firstRow, int firstColumn) const;
    void takeBlockObjectiveFrom(int i, const MatrixDouble& objRow, int firstColumn);
    void takeBlockMatrixFrom(int i, const MatrixDouble& dense, int firstRow, int firstColumn);
    void releaseBlocks();
    void releaseBlock(int i);
    void clearInfo();

    int getBlockFirstRow(int i) const;
    int getBlockFirstColumn(int i) const;
    const tableauBlock& getBlock(int i) const { return blocks.at(static_cast<size_t>(i)); }

private:
    // Derives band i's size from the block information and stops the run
    // when the band does not continue the bands before it inside the problem.
    void sizeBlockFromInfo(int i, int nrows, int ncols, const std::string& fileName);

    int numBlocks = 0;
    int transposed = 0;
    std::vector<tableauBlock> blocks;
    MatrixDouble infoBlx;  // numBlocks x 2: first LP row, first LP column
};
