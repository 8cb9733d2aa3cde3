// A product and factor market with its prices.
#pragma once
#include <vector>

class markt {
public:
    markt();

    // 1 when the market forms its prices from the agents' quantities.
    int getEndogenousPrices() const { return endogenousPrices; }
    // Sizes the vector to the market's tradables (all 0) and gives the first
    // LP column of the tradables.
    void initTradableQuantities(std::vector<double>& quantities, int& firstColumn) const;
    // Forms the endogenous prices of the current round.
    void formEndogenousPrices(int numAgentsWithQuantity, const std::vector<double>& quantities);

private:
    int endogenousPrices = 0;
    int firstTradableColumn = 0;
    int numTradables = 0;
};
