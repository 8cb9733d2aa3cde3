/*
 * Reaches the land-market record of the current run context through one-line getters and setters.
 * Each goes through p(), which looks the record up afresh at every call, so a value set here is
 * also what the header's landMarketParameters name reads while the same context is current. The
 * setters check no range, and a getter called before anything was stored returns the struct's
 * default, often -1.
 */
#include "base/LandMarketParameters.h"

#include "base/RunContext.h"

LandMarketParameters& currentLandMarketParameters() { return currentRunContext().landMarket.made(); }

namespace {
// Nothing here keeps the reference between calls: a stored one would go on naming the former
// record once another context became current.
LandMarketParameters& p() { return currentLandMarketParameters(); }
}  // namespace

int getSellForCash() { return p().LMSELLFORCASH; }
int getExistingContracts() { return p().EXISTING_CONTRACTS; }
int getRentalActivity() { return p().RENTAL_ACTIVITY; }
int getNoRentOut() { return p().LM_NORENTOUT; }
int getLoopsRentOut() { return p().LOOPS_RENTOUT; }
int getBidDuration() { return p().BID_DURATION; }
int getBidMaxDistance() { return p().BID_MAXDISTANCE; }
double getMinBidRelative() { return p().MINBID_RELATIVE; }
double getMarkupRentOut() { return p().MARKUP_RENTOUT; }
double getMarkdownRentIn() { return p().MARKDOWN_RENTIN; }
int getLoopsRentIn() { return p().LOOPS_RENTIN; }
double getRentPriceCoeff() { return p().LMRPRICE_COEFF; }
int getCalcMaxDistanceFromPlot() { return p().LMCALC_MAXDISTANCE_FROM_PLOT; }
double getBidPriceCoeff() { return p().LMBID_PRICE_COEFF; }
double getBidProbOthers() { return p().LMBID_PROB_OTHERS; }
int getAssetsWithLand() { return p().LMASSETS_WITH_LAND; }

int setSellForCash(int v) { return p().LMSELLFORCASH = v; }
int setExistingContracts(int v) { return p().EXISTING_CONTRACTS = v; }
int setRentalActivity(int v) { return p().RENTAL_ACTIVITY = v; }
int setNoRentOut(int v) { return p().LM_NORENTOUT = v; }
int setLoopsRentOut(int v) { return p().LOOPS_RENTOUT = v; }
int setBidDuration(int v) { return p().BID_DURATION = v; }
int setBidMaxDistance(int v) { return p().BID_MAXDISTANCE = v; }
double setMinBidRelative(double v) { return p().MINBID_RELATIVE = v; }
double setMarkupRentOut(double v) { return p().MARKUP_RENTOUT = v; }
double setMarkdownRentIn(double v) { return p().MARKDOWN_RENTIN = v; }
int setLoopsRentIn(int v) { return p().LOOPS_RENTIN = v; }
double setRentPriceCoeff(double v) { return p().LMRPRICE_COEFF = v; }
int setCalcMaxDistanceFromPlot(int v) { return p().LMCALC_MAXDISTANCE_FROM_PLOT = v; }
double setBidPriceCoeff(double v) { return p().LMBID_PRICE_COEFF = v; }
double setBidProbOthers(double v) { return p().LMBID_PROB_OTHERS = v; }
void setAssetsWithLand(int value) { p().LMASSETS_WITH_LAND = value; }

double getStandardLandRent(int soilType) {
    // With three entries, soil type 2 reads the last one, while 3 and -1 give 0.0; as long as the
    // table is empty, every soil type gives 0.0.
    if (soilType < 0 || soilType >= static_cast<int>(p().standardLandRent.size())) return 0.0;
    return p().standardLandRent[static_cast<std::size_t>(soilType)];
}
