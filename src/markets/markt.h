// A product and factor market with its prices.
#pragma once
#include <string>
#include <vector>

class markt {
public:
    markt();
    explicit markt(int index) : marketIndex(index) {}

    // Reads the market's prices and commodities; failures stop the run.
    void readInputFromFile(const std::string& fileName);

    // The number of commodities: the length of a farm's price expectations.
    int getNumCommodities() const { return numCommod; }
    // 1 when the market forms its prices from the agents' quantities.
    int getEndogenousPrices() const { return endogenousPrices; }
    // Sizes the vector to the market's tradables (all 0) and gives the first
    // LP column of the tradables.
    void initTradableQuantities(std::vector<double>& quantities, int& firstColumn) const;
    // Forms the endogenous prices of the current round.
    void formEndogenousPrices(int numAgentsWithQuantity, const std::vector<double>& quantities);

private:
    int marketIndex = 0;
    int endogenousPrices = 0;
    int firstTradableColumn = 0;
    int numTradables = 0;
    int numCommod = 0;
};
