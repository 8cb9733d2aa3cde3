// The decision problem of a MILP template as its input file gives it and as
// the period updates change it: sizes, the original constraint matrix,
// objective, right-hand sides and column bounds, row and column types, the
// integer and special ordered sets and the quadratic terms. A plain record:
// the template (mpPrbl) owns it and keeps the working copy and the engine
// arrays in step with it.
#pragma once
#include <CoinPackedMatrix.hpp>
#include <vector>

#include "milp/sos.h"
#include "milp/tableauLp9.h"
#include "utilities/MatrixDouble.h"

// The library's matrix has no move operations; this one moves by swapping, so
// that a model read from a file goes into its template without a copy.
class MovablePackedMatrix : public CoinPackedMatrix {
public:
    MovablePackedMatrix() = default;
    MovablePackedMatrix(MovablePackedMatrix&& other) noexcept { swap(other); }
    MovablePackedMatrix& operator=(MovablePackedMatrix&& other) noexcept {
        swap(other);
        return *this;
    }
    using CoinPackedMatrix::operator=;
};

struct MilpModel {
    // sizes: the first nnrows rows and nncols columns are the agent-specific ones
    int ncols = 0;
    int nrows = 0;
    int nncols = 0;
    int nnrows = 0;
    double pfill = 0.0;

    // the original copy (coefficients, objective and right-hand sides are
    // rounded to 5 decimals when set; column bounds are stored as given)
    MovablePackedMatrix matrix;
    std::vector<double> obj;
    std::vector<double> rhs;
    std::vector<double> upperBounds;
    std::vector<double> lowerBounds;

    // row and column types: equation type and range per row, variable type per column
    std::vector<int> vtyp_p;
    std::vector<int> etyp_p;
    std::vector<double> rng_p;
    std::vector<sos> integerSets;
    std::vector<sos> sosSets;

    // quadratic terms: the columns of variable type 2 or 3, their dense
    // matrix, and that matrix flattened row by row (entry j * nq + k pairs
    // the j-th and the k-th quadratic column)
    int qpMode = 0;
    int numQuadraticVariables = 0;
    std::vector<int> quadraticColumns;
    MatrixDouble quadraticMatrix;
    std::vector<int> qrow_p;
    std::vector<int> qcol_p;
    std::vector<double> dqdg_p;

    // the file's block form, kept for the echo and the solver-problem dumps
    int noBlocks = 1;  // 0 once the file gave matrix blocks
    tableauLp9 tableau;
    MatrixDouble objRow;  // 1 x ncols, the objective row assembled from the blocks
    int anzahlK = 0;      // agent-independent right-hand sides in the file

    int numIntegerSets() const { return static_cast<int>(integerSets.size()); }
    int numSos() const { return static_cast<int>(sosSets.size()); }

    // Sizes the original copy and the row and column types for nrows x ncols
    // (stops the run on a size the file did not give or one below 1).
    void allocate();
    // Flattens the quadratic matrix (see above).
    void buildQuadraticArrays();
    // Drops every array (the release of a template's storage).
    void release();
};
