/*
 * Packs the kept elements of each column toward its own start, the write position trailing the
 * read position, so column starts and room stay unchanged and only the lengths and the element
 * total shrink.
 */
#include "milp/WorkingMatrix.h"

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
