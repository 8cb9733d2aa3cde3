// A product and factor market of the region: for every commodity a price
// path over the rounds (model periods), either given in the market file or
// formed from the quantities the agents trade; the payment type of every
// commodity, time penalties, future prices, the changing production costs
// of the market's MILP template and the data of the consumption module.
// A commodity's index is also the column of the market's MILP template to
// which its price belongs.
#pragma once
#include <cstdio>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "milp/MilpMarketLink.h"
#include "utilities/FileHelpers.h"
#include "utilities/MatrixDouble.h"
#include "utilities/TimeHandler.h"

class mpPrbl;
class SettingsHandler;

// The run's switches that shape a market file and its computations.
struct MarketSettings {
    int consMdl = 0;        // CONS_MDL: 0 basic, 1 advanced consumption model
    int permcMdl = 0;       // PERMC_MDL: perennial crops on
    int livstMdl = 0;       // LIVST_MDL: livestock on
    double waehrung = 1.0;  // WAEHRUNG: 1 / waehrung is the smallest amount of money

    // The values of the given run settings.
    static MarketSettings fromRun(const SettingsHandler& runSettings);
};

class markt final : public MilpMarketLink {
public:
    // Market number marketIndex, empty until its file is read. The calendar
    // gives the current round; the run settings the trace switches.
    markt(int marketIndex, const MarketSettings& switches, const SettingsHandler& runSettings,
          const TimeHandler& calendar);
    markt(const markt&) = delete;
    markt& operator=(const markt&) = delete;
    ~markt();

    int getMarketIndex() const { return marketIndex; }

    // ---- sizes ----
    int getNumRounds() const { return numRounds; }
    int getNumCommodities() const { return numCommod; }
    int getNumberPayments() const { return numberPayments; }
    int getNumberFuturePrices() const { return numberFuturePrices; }
    int getNumberProductionCosts() const override { return numberProductionCosts; }

    // ---- prices ----
    double getPrice(int round, int commodity) const;
    double getReservationPrice(int commodity) const;
    int getNumTradables() const { return numTradables; }
    int getEndogenousPrices() const { return endogenousPrices; }

    // ---- time penalties ----
    int getNumTimePenalties() const { return timePenalties; }
    int getPenaltyLpRow(int k) const;
    int getPenaltyLpCol(int k) const;
    int getPenaltyLpActivity(int k) const;
    double getPenaltyDelay(int k) const;

    // ---- market file and its echo ----
    void readInputFromFile(const std::string& path);
    void writeToFile(const std::string& path) const;
    // The reader's scan check: counts the values read, or echoes the market
    // read so far (-T1) and stops the run.
    void checkScanResult(int result, const char* label) const;

    // ---- consumption module ----
    double getExtCons() const { return extCons; }
    double getMinCons() const { return minCons; }
    double getForCons() const { return forCons; }
    double computeConsumption(double persons, double amount) const;
    int getTypeOfPayment(int k) const;
    int getIncR() const { return incR; }
    void fillSBlockCoefficients(double h, MatrixDouble& m) const;
    double computeSBlockValue(double h, double p) const;
    int getSColU() const { return sColU; }
    int getSRowB() const { return sRowB; }
    int getSColB() const { return sColB; }
    int getSRowS() const { return sRowS; }
    int getSColS() const { return sColS; }
    int getSNumS() const { return sNumS; }
    double fillFBlockCoefficients(double h, MatrixDouble& m) const;
    int getFNumS() const { return fNumS; }
    int getFNum2() const { return fNum2; }
    int getFColS() const { return fColS; }
    int getFRowH() const { return fRowH; }
    int getFColH() const { return fColH; }
    void fillIBlockCoefficients(int round, double h, MatrixDouble& a, MatrixDouble& b, MatrixDouble& c) const;
    int getINumF() const { return iNumF; }
    int getINumS() const { return iNumS; }
    int getIRowS() const { return iRowS; }
    int getIColS() const { return iColS; }
    int getIRowP() const { return iRowP; }
    int getIColP() const { return iColP; }
    int getIRowH() const { return iRowH; }
    int getIColH() const { return iColH; }
    int getNumNutrients() const { return numNtr; }
    int getLogit() const { return logit; }
    int getLRowB() const { return lRowB; }
    int getLColB() const { return lColB; }
    double getMinExpenditurePerMJ() const { return minExpenditurePerMJ; }

    // ---- prices into agents and templates ----
    // Entry k of the caller's array receives the price of commodity k in the
    // round (0 for food purchases with the advanced consumption model).
    void insertPricePaths(std::span<double> prices, int round) const;
    void setFuturePricesInMilp(mpPrbl& milp, int round) const override;
    void insertPMatP(mpPrbl& milp, int round) const override;
    int getFoodCategoryRowOfFoodBuyingActivity(int column) const;
    int getLpColOfFoodBuyingAndConsumptionActivity(int k) const;
    int getCategoryRowOfFoodBuyingAndConsumptionActivity(int k) const;
    int getNumFoodBuyingActivities() const { return pNumG; }

    // ---- payments ----
    void getPaymentIndices(int& count, int& first) const;
    void setPaymentValues(MatrixDouble& m, int round) const;

    // ---- changing production costs ----
    void collectBaseProductionCosts(int row, const mpPrbl& milp) override;
    int findProductionCostItem(int activity) const;
    void retrieveAbsoluteCosts(MatrixDouble& table, int round) const override;
    void retrieveRelativeCosts(MatrixDouble& table, int round) const override;
    double getAbsoluteObjectiveCost(int activity, int round) const;
    double getAbsoluteFirstRowCost(int activity, int round) const;
    double getAbsoluteSecondRowCost(int activity, int round) const;
    double getRelativeCostFactor(int activity, int round) const;
    double computeCostOfActivity(int priceCommodity, double q1, int costActivity, double q2, int round) const;

    // ---- endogenous price formation ----
    void initTradableQuantities(std::vector<double>& quantities, int& firstColumn) const;
    void formEndogenousPrices(int numAgentsWithQuantity, const std::vector<double>& quantities);
    void setPriceOfCurrentRound(int commodity, double price);

    // Read-only views for callers that list a market's data.
    const MatrixDouble& getPricePaths() const { return pricePaths; }
    const MatrixDouble& getTradedQuantities() const { return tradedQuantities; }
    const MatrixDouble& getPMatP() const { return pMatP; }
    int getPriceGroup(int commodity) const;

private:
    int currentRound() const { return calendar.getCurrentModelPeriod(); }
    // "<outdir>/out/test/<name>_M<market index>.tst"
    std::string testFileName(const std::string& name) const;
    int readInt(const char* label);
    double readDouble(const char* label);
    void readMatrix(MatrixDouble& m, int rows, int cols, double fill, const char* label);
    void refuseUnroundablePrices(const MatrixDouble& prices, int valuesPerRow, const char* row) const;
    void warnOfNegativePrices(const MatrixDouble& prices, const char* row) const;
    void readEndogenousBlock();
    void readConsumptionBlock();
    void echoAfterFailedScan() const;
    int costItemOf(int activity, const char* errorNumber) const;
    void checkBaseCosts(std::size_t item, const char* operation) const;
    [[noreturn]] void stopFormation(const char* what, int index, double value) const;

    int marketIndex;
    MarketSettings switches;
    const SettingsHandler& runSettings;
    const TimeHandler& calendar;
    FileHandle file;  // open only while the market file is read
    std::string filePath;

    int numRounds = 0;
    int numCommod = 0;
    int numberPayments = 0;
    MatrixDouble pricePaths;
    int endogenousPrices = 0;
    int LpColumnFirstTradablePrice = 0;
    int LpColumnFirstFoodCategoryPrice = 0;
    int LpColumnFirstOwnConsumptionPrice = 0;
    int numTradables = 0;
    MatrixDouble reservationPrices;
    MatrixDouble priceFlexibilities;
    std::vector<int> priceGroup;
    int numberFoodCategories = 0;
    int numFoodLuxuries = 0;
    MatrixDouble priceWeights;
    int numOwnConsumptionPrices = 0;
    MatrixDouble referencePriceIds;
    MatrixDouble minimumPrices;
    MatrixDouble priceCalibrationFactors;
    MatrixDouble tradedQuantities;
    int numberProductionCosts = -1;
    std::vector<int> activityIndexInLp;
    std::unordered_map<int, int> firstItemOfActivity;  // beside activityIndexInLp: activity -> first item
    std::vector<int> typeOfProductionCost;
    std::vector<double> baseObjectiveCosts;
    std::vector<double> baseCoefficientsFirstRow;
    std::vector<double> baseCoefficientsSecondRow;
    MatrixDouble relativeCosts;
    double extCons = 0.0;
    double minCons = 0.0;
    double forCons = 0.0;
    std::vector<int> typePayment;
    int numberFuturePrices = 0;
    std::vector<int> futurePriceColumns;
    MatrixDouble futurePrices;
    int incR = 0;
    int numType3Payments = 0;
    int firstType3Payment = 0;
    int sColU = -1;
    int sRowB = -1;
    int sColB = -1;
    int sRowS = 0;
    int sColS = 0;
    int sNumS = 0;
    MatrixDouble sVecS;
    double sAlfa = 0.0;
    double sBeta = 0.0;
    double sGamm = 0.0;
    double sDelt = 0.0;
    int fNumS = 0;
    int fNum2 = 0;  // the food-block row (second value read under "fNumS")
    int fColS = 0;
    int fRowH = 0;
    int fColH = 0;
    double fAlfa = 0.0;
    MatrixDouble fBeta;
    double fGamm = 0.0;
    int iNumF = 0;
    int iNumS = 0;
    int iRowH = 0;
    int iColH = 0;
    int iRowP = 0;
    int iColP = 0;
    int iRowS = 0;
    int iColS = 0;
    MatrixDouble iAlfa;
    MatrixDouble iBeta;
    MatrixDouble iGamma;
    MatrixDouble iDelta;
    int pNumG = 0;
    std::vector<int> pRows;
    std::vector<int> pCols;
    std::unordered_map<int, int> firstPositionOfColumn;  // beside pCols: column -> first position
    MatrixDouble pMatP;
    int numNtr = 0;
    int logit = 0;
    double minExpenditurePerMJ = 0.0;
    int lRowB = -1;
    int lColB = -1;
    double pAlfa = 0.0;
    double pGamm = 0.0;
    double pDelta = 0.0;
    int timePenalties = 0;
    MatrixDouble penaltyLpRows;
    MatrixDouble penaltyLpColumns;
    MatrixDouble penaltyLpActivities;
    MatrixDouble penaltyDelays;
};
