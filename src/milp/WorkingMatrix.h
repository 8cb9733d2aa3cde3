// The working copy of a MILP template's constraint matrix. It is refilled from
// the original for every agent, in its own storage: every column keeps spare
// room behind its elements, so an agent's new coefficients go into place
// without moving the matrix, and the storage grows only when the original
// outgrows it. The library's own reusing copy is not used: it decides by the
// number of elements alone and writes past the storage when the source's
// columns are spread out by gaps.
#pragma once
#include <CoinPackedMatrix.hpp>

class WorkingMatrix : public CoinPackedMatrix {
public:
    // Makes this matrix equal to the column-ordered source, with room for
    // extraGap times its length (and at least kMinSpareRoom elements) behind
    // every column. extraGap also becomes the matrix's extra gap.
    void copyWithSpareRoom(const CoinPackedMatrix& source, double extraGap);

    // Removes, in place, every element whose absolute value is below
    // threshold (the library's compress, without its scratch arrays).
    // Returns the number of elements removed.
    int removeSmallElements(double threshold);

    static constexpr int kMinSpareRoom = 4;
};
