// The working copy of a MILP template's constraint matrix, in its own
// storage: every column keeps room behind its elements, so that an agent's
// new coefficients go into place without moving the matrix, and a column can
// be refilled in place (from the original or from its prepared form) when the
// next agent resets the copy. The storage is laid out anew only when the
// original changes or a column outgrows its room.
#pragma once
#include <CoinPackedMatrix.hpp>
#include <algorithm>
#include <cmath>
#include <vector>

class WorkingMatrix : public CoinPackedMatrix {
public:
    // Room for a column of `length` elements of the original: the length
    // and extraGap times as many (at least kMinSpareRoom) behind it.
    static CoinBigIndex roomFor(int length, double extraGap) {
        const auto spare = static_cast<CoinBigIndex>(std::ceil(length * extraGap));
        return length + std::max<CoinBigIndex>(spare, kMinSpareRoom);
    }

    // Lays the matrix out as rows x cols, column-ordered, with room[j] places
    // for column j, and fills every column with fill(j, indices, elements),
    // which writes the column and returns its length (at most room[j]).
    // The storage is reused when it is large enough. fill must not read this
    // matrix.
    template <class Fill>
    void layOut(int rows, int cols, const std::vector<CoinBigIndex>& room, double extraGap, Fill&& fill) {
        CoinBigIndex total = 0;
        for (int j = 0; j < cols; ++j) total += room[static_cast<std::size_t>(j)];
        if (!colOrdered_ || cols > maxMajorDim_ || total > maxSize_ || start_ == nullptr) {
            clear();
            colOrdered_ = true;
            reserve(std::max(cols, 1), std::max<CoinBigIndex>(total, 1));
        }
        colOrdered_ = true;
        extraGap_ = extraGap;
        majorDim_ = cols;
        minorDim_ = rows;
        size_ = 0;
        CoinBigIndex next = 0;
        for (int j = 0; j < cols; ++j) {
            start_[j] = next;
            length_[j] = fill(j, index_ + next, element_ + next);
            size_ += length_[j];
            next += room[static_cast<std::size_t>(j)];
        }
        start_[cols] = next;
    }

    CoinBigIndex columnCapacity(int j) const { return start_[j + 1] - start_[j]; }
    int* columnIndices(int j) { return index_ + start_[j]; }
    double* columnElements(int j) { return element_ + start_[j]; }
    void setColumnLength(int j, int length) {
        size_ += length - length_[j];
        length_[j] = length;
    }

    // Removes, in place, every element whose absolute value is below
    // threshold (the library's compress, without its scratch arrays).
    // Returns the number of elements removed.
    int removeSmallElements(double threshold);

    static constexpr int kMinSpareRoom = 4;
};
