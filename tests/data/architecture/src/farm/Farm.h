/*
 * Declares a farm that cannot be copied, and a herd whose member getSeed(), giving 3, hides the
 * free function in size().
 */
#pragma once
#include "land/Field.h"
#include "market/Market.h"

class Farm {
public:
    Farm() = default;
    Farm(const Farm&) = delete;
    int plan() const;
    int area() const { return area_; }
    void grow();

private:
    int area_ = 0;
    double cash_ = 0.0;
    Table table_;
};

class Herd {
public:
    int getSeed() const { return 3; }
    int size() const;
};
