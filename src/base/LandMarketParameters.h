// Parameters of the land and water rental market.
#pragma once

struct LandMarketParameters {
    int RENTAL_ACTIVITY = 0;      // key LMTRADING_ON; 0 switches the rental rounds off
    double P_ZUS = 0.0;           // markup when renting out
    double P_ABS = 0.0;           // markdown when renting in
    double MINBID_RELATIVE = 0.0;
    int LMASSETS_WITH_LAND = 0;
    int EXISTING_CONTRACTS = 0;
    int SELL_FOR_CASH = 1;        // key LMSELLFORCASH; 1: farms sell land to cover negative liquidity   // above 0 the farm-household MILP file carries the plot-capacity table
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
