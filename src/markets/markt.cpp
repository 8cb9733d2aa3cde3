#include "markets/markt.h"

#include "utilities/FileHelpers.h"

markt::markt() = default;

void markt::readInputFromFile(const std::string& fileName) { openOrExit(fileName, "r"); }

void markt::initTradableQuantities(std::vector<double>& quantities, int& firstColumn) const {
    quantities.assign(static_cast<std::size_t>(numTradables), 0.0);
    firstColumn = firstTradableColumn;
}

void markt::formEndogenousPrices(int, const std::vector<double>&) {}
