#include "milp/WorkingMatrix.h"

#include <algorithm>
#include <cmath>

namespace {
CoinBigIndex roomFor(int length, double extraGap) {
    const auto spare = static_cast<CoinBigIndex>(std::ceil(length * extraGap));
    return length + std::max<CoinBigIndex>(spare, WorkingMatrix::kMinSpareRoom);
}
}  // namespace

void WorkingMatrix::copyWithSpareRoom(const CoinPackedMatrix& source, double extraGap) {
    if (!source.isColOrdered()) {  // not a template matrix: plain copy
        copyOf(source);
        setExtraGap(extraGap);
        return;
    }
    const int major = source.getMajorDim();
    const int* lengths = source.getVectorLengths();
    const CoinBigIndex* starts = source.getVectorStarts();
    const int* indices = source.getIndices();
    const double* elements = source.getElements();
    CoinBigIndex needed = 0;
    for (int j = 0; j < major; ++j) needed += roomFor(lengths[j], extraGap);

    if (!colOrdered_ || major > maxMajorDim_ || needed > maxSize_ || start_ == nullptr) {
        // The old content is overwritten below, so nothing needs to be kept.
        clear();
        colOrdered_ = true;
        reserve(major, needed);
        if (major > maxMajorDim_ || needed > maxSize_ || start_ == nullptr) {
            copyOf(source);  // never write past the storage
            setExtraGap(extraGap);
            return;
        }
    }
    colOrdered_ = true;
    extraGap_ = extraGap;
    extraMajor_ = source.getExtraMajor();
    majorDim_ = major;
    minorDim_ = source.getMinorDim();
    size_ = source.getNumElements();
    CoinBigIndex next = 0;
    for (int j = 0; j < major; ++j) {
        start_[j] = next;
        length_[j] = lengths[j];
        std::copy_n(indices + starts[j], lengths[j], index_ + next);
        std::copy_n(elements + starts[j], lengths[j], element_ + next);
        next += roomFor(lengths[j], extraGap);
    }
    start_[major] = next;
}

int WorkingMatrix::removeSmallElements(double threshold) {
    CoinBigIndex removed = 0;
    for (int j = 0; j < majorDim_; ++j) {
        const CoinBigIndex first = start_[j];
        const CoinBigIndex end = first + length_[j];
        CoinBigIndex kept = first;
        for (CoinBigIndex k = first; k < end; ++k) {
            if (std::fabs(element_[k]) >= threshold) {
                index_[kept] = index_[k];
                element_[kept] = element_[k];
                ++kept;
            }
        }
        removed += end - kept;
        length_[j] = static_cast<int>(kept - first);
    }
    size_ -= removed;
    return static_cast<int>(removed);
}
