// What a survey cluster asks of the farm household it generates: identity
// and place, family members, herd, the asset inventory and the balance
// sheet, segment and market links. The agent list hands each new household
// to its cluster through this view (agents/farm/FarmClusterHousehold.h), so
// that the populations do not depend on the agents.
#pragma once
#include <cstdio>
#include <string>

class segment;

class ClusterHousehold {
public:
    virtual ~ClusterHousehold() = default;

    // ---- Identity and place ----------------------------------------------
    virtual int getAgentID() const = 0;
    virtual int getFstID() const = 0;
    virtual int getCatchmentID() const = 0;
    virtual int getSectorID() const = 0;
    virtual int getNetworkID() const = 0;
    virtual int getSegmentID() const = 0;
    virtual void setSegmentID(int id) = 0;
    virtual segment* getSegment() const = 0;
    virtual void setSegment(segment* s) = 0;
    virtual int getNumberOfPlots() const = 0;
    virtual int getNumberOfPlotsOfType(int t) const = 0;
    virtual double getNetInflow(int month) const = 0;

    // ---- Characteristics -------------------------------------------------
    virtual void setAge(int a) = 0;
    virtual void setTypeOfExpectations(int t) = 0;
    virtual void setTimePreference(double x) = 0;
    virtual void setLogitRandom(double x) = 0;
    virtual void setMarketAccess(int m) = 0;
    virtual int getProducerOrganizationMembership(int objectID) = 0;
    virtual int findProducerOrganizationForProduct(int objectID) const = 0;

    // ---- Family and herd -------------------------------------------------
    virtual void setNumberOfFamilyMembers(int n) = 0;
    virtual void addHouseholdMember(int age, int sex, int head, int career) = 0;
    virtual void addHouseholdMemberWithMark(int age, int sex, int head, int career, int mark) = 0;
    virtual void initializeHouseholdHead(int sex) = 0;
    virtual void initializeHousehold() = 0;
    virtual void addLivestockUnit(int lsID, int age) = 0;
    virtual void printHerd() const = 0;

    // ---- Asset inventory -------------------------------------------------
    virtual int getNumberOfInventarizedAssets() const = 0;
    virtual int getAssetObjectID(int k) const = 0;
    virtual double getAssetUnits(int k) const = 0;
    virtual double getAssetPricePaid(int k) const = 0;
    virtual void setAssetPricePaid(int k, double x) = 0;
    virtual int getAssetAge(int k) const = 0;
    virtual void setAssetAge(int k, int a) = 0;
    virtual void setAssetStatus(int k, const std::string& status) = 0;
    virtual void setAssetSelfFinanceShare(int k, double x) = 0;
    virtual void setAssetInterestRate(int k, double x) = 0;
    virtual int addAssetToInventory(const std::string& status, int objectID, int Age, int plotX, int plotY, double PP,
                                    double n, double self, double i, double capacityPerUnit, int attach, int layer) = 0;
    virtual void placeAssetOnPlots(const std::string& status, int objectID, double PP, double n, double self, double i,
                                   int Age, int layer, double capacityPerUnit, int canBeAttachedToRentedPlot) = 0;
    virtual void makeEntryForSymbolicObject(int objectID) = 0;
    virtual void blockPlotsWithPermanentCrops(int soilType, const std::string& outputStr, double existingHa,
                                              double deltaHa) = 0;
    virtual void printAssets(int k) const = 0;
    virtual void printAssetsWithFarmstead(std::FILE* file) const = 0;

    // ---- Balance sheet ---------------------------------------------------
    virtual double getLiquidMeans() const = 0;
    virtual double getEquityCapital() const = 0;
    virtual double getDebtCapital() const = 0;
    virtual double getTotalAssets() const = 0;
    // The start capital's bookings, operations of the household's accounts:
    // the liquid means drawn, an asset's value joining the total assets, the
    // split into equity and debt at a leverage, the write-off of an entry
    // bought years ago and the equity as the rest after the vintages.
    virtual void addToLiquidMeans(double x) = 0;
    virtual void bookAssetValue(double value) = 0;
    virtual void splitStartCapital(double leverage) = 0;
    virtual void writeOffSinceBought(double value, double debt) = 0;
    virtual void closeStartCapital() = 0;
};
