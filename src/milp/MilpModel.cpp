#include "milp/MilpModel.h"

#include "base/ErrorChannel.h"

namespace {
std::size_t at(int i) { return static_cast<std::size_t>(i); }
}  // namespace

void MilpModel::allocate() {
    // -1 is the size of a file that gave none.
    if (nrows == -1 || ncols == -1) {
        fail("Error: Inconsistent matrix size\n");
    }
    // Any other size below 1 is refused by the matrix container with its
    // dimension message, before anything is sized with it.
    if (nrows < 1 || ncols < 1) {
        const MatrixDouble refused(nrows, ncols);  // stops the run
    }
    matrix = CoinPackedMatrix();
    matrix.setExtraGap(3.0);
    matrix.setDimensions(nrows, ncols);
    obj.assign(at(ncols), 0.0);
    rhs.assign(at(nrows), 0.0);
    rng_p.assign(at(nrows), -1.0);
    vtyp_p.assign(at(ncols), -1);
    etyp_p.assign(at(nrows), -1);
}

void MilpModel::buildQuadraticArrays() {
    const int nq = numQuadraticVariables;
    const std::size_t entries = at(nq) * at(nq);
    qrow_p.clear();
    qcol_p.clear();
    dqdg_p.clear();
    qrow_p.reserve(entries);
    qcol_p.reserve(entries);
    dqdg_p.reserve(entries);
    for (int j = 0; j < nq; ++j) {
        for (int k = 0; k < nq; ++k) {
            qrow_p.push_back(quadraticColumns[at(j)]);
            qcol_p.push_back(quadraticColumns[at(k)]);
            dqdg_p.push_back(quadraticMatrix.getValue(j, k));
        }
    }
}

void MilpModel::release() {
    objRow.clear();
    upperBounds.clear();
    lowerBounds.clear();
    vtyp_p.clear();
    etyp_p.clear();
    rng_p.clear();
    qrow_p.clear();
    qcol_p.clear();
    dqdg_p.clear();
    quadraticColumns.clear();
    quadraticMatrix.clear();
    integerSets.clear();
    sosSets.clear();
}
