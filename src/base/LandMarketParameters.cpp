#include "base/LandMarketParameters.h"

LandMarketParameters landMarketParameters;

int getRentalActivity() { return landMarketParameters.RENTAL_ACTIVITY; }
double getMarkupRentOut() { return landMarketParameters.P_ZUS; }
double getMarkdownRentIn() { return landMarketParameters.P_ABS; }
double getMinBidRelative() { return landMarketParameters.MINBID_RELATIVE; }
int getAssetsWithLand() { return landMarketParameters.LMASSETS_WITH_LAND; }
void setAssetsWithLand(int value) { landMarketParameters.LMASSETS_WITH_LAND = value; }
int getExistingContracts() { return landMarketParameters.EXISTING_CONTRACTS; }
int getSellForCash() { return landMarketParameters.SELL_FOR_CASH; }
double getStandardLandRent(int soilType) {
    const std::vector<double>& rents = landMarketParameters.standardLandRent;
    return soilType >= 0 && static_cast<std::size_t>(soilType) < rents.size() ? rents[static_cast<std::size_t>(soilType)]
                                                                              : 0.0;
}
