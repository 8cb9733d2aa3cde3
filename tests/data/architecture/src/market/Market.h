/*
 * Declares a market whose clear() leaves rounds, price and volume in the object.
 */
#pragma once
#include "util/Text.h"

class Market {
public:
    int clear(int offers);

private:
    int rounds_ = 0;
    int offers_ = 0;
    double price_ = 0.0;
    double volume_ = 0.0;
};
