/*
 * Clears offers two per round: 5 offers run 5, 3, 1, -1, so 3 rounds and a price of 4.5.
 */
#include "market/Market.h"
#include "base/SettingsHandler.h"
#include "land/Field.h"

int Market::clear(int offers) {
    offers_ = offers;
    rounds_ = 0;
    while (offers_ > 0) {
        offers_ -= 2;
        ++rounds_;
    }
    price_ = rounds_ * 1.5;
    volume_ = offers;
    const char* in = INDIR();
    return rounds_ + countFields() + in[0];
}
