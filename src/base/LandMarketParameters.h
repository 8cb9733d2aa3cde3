// Parameters of the land and water rental market: program-wide values with
// their defaults from program start, overwritten once by the reader of the
// land-market parameter file (markets/LandMarketFile) and then only read.
#pragma once
#include <vector>

struct LandMarketParameters {
    int LMSELLFORCASH = 1;
    int EXISTING_CONTRACTS = 0;  // above 0 existing rental contracts are read and applied
    int RENTAL_ACTIVITY = 0;     // key LMTRADING_ON; 0 switches the rental rounds off
    int LM_NORENTOUT = -1;
    int LOOPS_RENTOUT = -1;
    int BID_DURATION = -1;  // key LMCONTRACT_DURATION
    int BID_MAXDISTANCE = -1;
    double MINBID_RELATIVE = -1.0;
    double MARKUP_RENTOUT = -1.0;
    double MARKDOWN_RENTIN = -1.0;
    int LOOPS_RENTIN = -1;
    double LMRPRICE_COEFF = 0.5;
    int LMCALC_MAXDISTANCE_FROM_PLOT = 0;
    double LMBID_PRICE_COEFF = 0.5;
    double LMBID_PROB_OTHERS = 0.0;
    int LMASSETS_WITH_LAND = 0;
    // Rent per plot of each soil type when no market value exists; empty
    // until the reader sizes it.
    std::vector<double> standardLandRent;
};

// The current run context's parameters.
LandMarketParameters& currentLandMarketParameters();
// The run-wide name of the record. Its users read and set its fields
// (`landMarketParameters.LMSELLFORCASH`), which a forwarding object cannot
// offer in C++; so the name stands for the current context's record.
#define landMarketParameters (currentLandMarketParameters())

int getSellForCash();
int getExistingContracts();
int getRentalActivity();
int getNoRentOut();
int getLoopsRentOut();
int getBidDuration();
int getBidMaxDistance();
double getMinBidRelative();
double getMarkupRentOut();
double getMarkdownRentIn();
int getLoopsRentIn();
double getRentPriceCoeff();
int getCalcMaxDistanceFromPlot();
double getBidPriceCoeff();
double getBidProbOthers();
int getAssetsWithLand();

// Each setter stores its argument and returns it.
int setSellForCash(int v);
int setExistingContracts(int v);
int setRentalActivity(int v);
int setNoRentOut(int v);
int setLoopsRentOut(int v);
int setBidDuration(int v);
int setBidMaxDistance(int v);
double setMinBidRelative(double v);
double setMarkupRentOut(double v);
double setMarkdownRentIn(double v);
int setLoopsRentIn(int v);
double setRentPriceCoeff(double v);
int setCalcMaxDistanceFromPlot(int v);
double setBidPriceCoeff(double v);
double setBidProbOthers(double v);
// Not one of the market's own setters: the tests and tools switch it.
void setAssetsWithLand(int value);

// Standard land rent of a soil type; 0 for a soil type the table does not hold.
double getStandardLandRent(int soilType);
