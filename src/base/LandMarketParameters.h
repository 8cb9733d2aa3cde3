// Parameters of the land and water rental market.
#pragma once
#include <vector>

struct LandMarketParameters {
    int RENTAL_ACTIVITY = 0;      // key LMTRADING_ON; 0 switches the rental rounds off
    double P_ZUS = 0.0;           // markup when renting out
    double P_ABS = 0.0;           // markdown when renting in
    double MINBID_RELATIVE = 0.0;
    int LMASSETS_WITH_LAND = 0;
    int EXISTING_CONTRACTS = 0;   // above 0 the farm-household MILP file carries the plot-capacity table
    int SELL_FOR_CASH = 1;        // key LMSELLFORCASH; 1: farms sell land to cover negative liquidity
    // Rent per plot of each soil type where no market value exists; empty
    // until the parameter file sizes it.
    std::vector<double> standardLandRent;
};

extern LandMarketParameters landMarketParameters;

int getRentalActivity();
double getMarkupRentOut();
double getMarkdownRentIn();
double getMinBidRelative();
int getAssetsWithLand();
void setAssetsWithLand(int value);
int getExistingContracts();
int getSellForCash();
// The standard land rent of a soil type; 0 for a soil type the table does
// not hold.
double getStandardLandRent(int soilType);
