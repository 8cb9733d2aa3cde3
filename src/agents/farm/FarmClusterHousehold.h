// The farm household as its survey cluster sees it while the cluster
// generates its members, herd, assets, finances and characteristics.
#pragma once
#include <cstdio>
#include <string>

#include "agents/farm/agentF.h"
#include "population/ClusterHousehold.h"

// Every override hands its arguments unchanged to the household's method of the same name and
// returns what that gives, so the adapter adds no rule and keeps no copy of any value. Code
// written against ClusterHousehold can thus generate a household without depending on agentF. A
// changed signature in the base must be repeated here, because override makes the compiler refuse
// a method that no longer matches.
class FarmClusterHousehold final : public ClusterHousehold {
public:
    // The household is borrowed, not copied, so it must outlive the adapter. The explicit keyword
    // keeps an agentF from turning into an adapter unnoticed in a call.
    explicit FarmClusterHousehold(agentF& household) : household(household) {}

    int getAgentID() const override { return household.getAgentID(); }
    int getFstID() const override { return household.getFstID(); }
    int getCatchmentID() const override { return household.getCatchmentID(); }
    int getSectorID() const override { return household.getSectorID(); }
    int getNetworkID() const override { return household.getNetworkID(); }
    int getSegmentID() const override { return household.getSegmentID(); }
    void setSegmentID(int id) override { household.setSegmentID(id); }
    // The pointer is to a non-const segment although the method is const: a const adapter protects
    // neither the segment nor the household from changes.
    segment* getSegment() const override { return household.getSegment(); }
    void setSegment(segment* s) override { household.setSegment(s); }
    int getNumberOfPlots() const override { return household.getNumberOfPlots(); }
    int getNumberOfPlotsOfType(int t) const override { return household.getNumberOfPlotsOfType(t); }
    double getNetInflow(int month) const override { return household.getNetInflow(month); }
    void setAge(int a) override { household.setAge(a); }
    void setTypeOfExpectations(int t) override { household.setTypeOfExpectations(t); }
    void setTimePreference(double x) override { household.setTimePreference(x); }
    void setLogitRandom(double x) override { household.setLogitRandom(x); }
    void setMarketAccess(int m) override { household.setMarketAccess(m); }
    // Not const, unlike the search below, because it has to match the base method; it cannot be
    // called through a const reference to the household's interface.
    int getProducerOrganizationMembership(int objectID) override {
        return household.getProducerOrganizationMembership(objectID);
    }
    int findProducerOrganizationForProduct(int objectID) const override {
        return household.findProducerOrganizationForProduct(objectID);
    }
    void setNumberOfFamilyMembers(int n) override { household.setNumberOfFamilyMembers(n); }
    // All four values are plain ints, so two of them swapped still compile; keep the order age,
    // sex, head, career in every call.
    void addHouseholdMember(int age, int sex, int head, int career) override {
        household.addHouseholdMember(age, sex, head, career);
    }
    void addHouseholdMemberWithMark(int age, int sex, int head, int career, int mark) override {
        household.addHouseholdMemberWithMark(age, sex, head, career, mark);
    }
    void initializeHouseholdHead(int sex) override { household.initializeHouseholdHead(sex); }
    void initializeHousehold() override { household.initializeHousehold(); }
    void addLivestockUnit(int lsID, int age) override { household.addLivestockUnit(lsID, age); }
    void printHerd() const override { household.printHerd(); }
    int getNumberOfInventarizedAssets() const override { return household.getNumberOfInventarizedAssets(); }
    int getAssetObjectID(int k) const override { return household.getAssetObjectID(k); }
    double getAssetUnits(int k) const override { return household.getAssetUnits(k); }
    double getAssetPricePaid(int k) const override { return household.getAssetPricePaid(k); }
    // The asset methods pass the position k on as it comes. No range is tested at this level, so a
    // caller should keep k within the number of inventarized assets.
    void setAssetPricePaid(int k, double x) override { household.setAssetPricePaid(k, x); }
    int getAssetAge(int k) const override { return household.getAssetAge(k); }
    void setAssetAge(int k, int a) override { household.setAssetAge(k, a); }
    void setAssetStatus(int k, const std::string& status) override { household.setAssetStatus(k, status); }
    void setAssetSelfFinanceShare(int k, double x) override { household.setAssetSelfFinanceShare(k, x); }
    void setAssetInterestRate(int k, double x) override { household.setAssetInterestRate(k, x); }
    // The int returned is the household's own answer. Ints and doubles convert into each other
    // silently, so the order of this long list matters: here capacityPerUnit comes before attach
    // and layer, and Age before the price.
    int addAssetToInventory(const std::string& status, int objectID, int Age, int plotX, int plotY, double PP, double n,
                            double self, double i, double capacityPerUnit, int attach, int layer) override {
        return household.addAssetToInventory(status, objectID, Age, plotX, plotY, PP, n, self, i, capacityPerUnit,
                                             attach, layer);
    }
    // The order differs from addAssetToInventory: Age follows the interest rate i, and layer
    // stands before capacityPerUnit. Arguments copied from one call to the other would compile and
    // land in the wrong places.
    void placeAssetOnPlots(const std::string& status, int objectID, double PP, double n, double self, double i, int Age,
                           int layer, double capacityPerUnit, int canBeAttachedToRentedPlot) override {
        household.placeAssetOnPlots(status, objectID, PP, n, self, i, Age, layer, capacityPerUnit,
                                    canBeAttachedToRentedPlot);
    }
    void makeEntryForSymbolicObject(int objectID) override { household.makeEntryForSymbolicObject(objectID); }
    void blockPlotsWithPermanentCrops(int soilType, const std::string& outputStr, double existingHa,
                                      double deltaHa) override {
        household.blockPlotsWithPermanentCrops(soilType, outputStr, existingHa, deltaHa);
    }
    void printAssets(int k) const override { household.printAssets(k); }
    // The file stays the caller's: it is neither opened nor closed here.
    void printAssetsWithFarmstead(std::FILE* file) const override { household.printAssetsWithFarmstead(file); }
    double getLiquidMeans() const override { return household.getLiquidMeans(); }
    double getEquityCapital() const override { return household.getEquityCapital(); }
    double getDebtCapital() const override { return household.getDebtCapital(); }
    double getTotalAssets() const override { return household.getTotalAssets(); }
    // The steps of the start finances are separate calls. The adapter enforces no order among
    // them, so the sequence is the responsibility of the code that generates the household.
    void addToLiquidMeans(double x) override { household.addToLiquidMeans(x); }
    void bookAssetValue(double value) override { household.bookAssetValue(value); }
    void splitStartCapital(double leverage) override { household.splitStartCapital(leverage); }
    void writeOffSinceBought(double value, double debt) override { household.writeOffSinceBought(value, debt); }
    void closeStartCapital() override { household.closeStartCapital(); }

private:
    // A reference member cannot be bound to another household later, and it rules out assigning
    // one adapter to another. Its constness is not that of the adapter, so const methods here
    // could still call changing methods of the household.
    agentF& household;
};
