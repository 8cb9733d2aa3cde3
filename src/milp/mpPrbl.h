#pragma once
// Placeholder until the MILP template lands.
class mpPrbl {
public:
    void updateOrigMatrix() {}
    void updateWithActualPrices() {}
    int getNumNonZeroRows() const { return 0; }
    int getNumNonZeroCols() const { return 0; }
};
