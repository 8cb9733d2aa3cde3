#include "markets/markt.h"

markt::markt() = default;

void markt::initTradableQuantities(std::vector<double>& quantities, int& firstColumn) const {
    quantities.assign(static_cast<std::size_t>(numTradables), 0.0);
    firstColumn = firstTradableColumn;
}

void markt::formEndogenousPrices(int, const std::vector<double>&) {}
