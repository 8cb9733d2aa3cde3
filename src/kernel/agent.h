// The common base of every actor of the simulation: farm households,
// landowners, other-farms agents, water user associations and producer
// organisations. It carries the agent's identity, its active flag and age,
// the link to the next agent of its catchment's agent list and the virtual
// interface of the asset registry that some derived classes implement.
// Every agent reads the run's settings it was given at construction.
#pragma once
#include <cstdio>
#include <string>

class SettingsHandler;

class agent {
public:
    agent(int AgentID, int SubcatchmentID, int SectorID, const SettingsHandler& runSettings);
    virtual ~agent() = default;
    agent(const agent&) = delete;
    agent& operator=(const agent&) = delete;

    // Five labelled lines on standard output: type, AgentID, catchment,
    // sector and age.
    void print() const;
    void setNext(agent* a) { next = a; }
    agent* getNext() const { return next; }
    int getAgentType() const { return type; }
    int getActive() const { return active; }
    void setActive(int a) { active = a; }
    int getAge() const { return age; }
    void setAge(int a) { age = a; }
    int getTag() const { return tag; }
    void setTag(int t) { tag = t; }
    // -1 in the base; the landowner 0, the farm household its FstID and the
    // other-farms agent its map id.
    virtual int getFarmsteadID() const { return -1; }
    [[noreturn]] void synchronizeMPI();

    // Asset registry; every operation stops the run unless the derived class
    // keeps a registry.
    virtual int getNumberOfAssets() const;
    virtual int getNumberOfInventarizedAssets() const;
    virtual void* getAsset(int i) const;
    virtual void setAssetStatus(int i, const std::string& status);
    virtual int getAssetObjectID(int i) const;
    virtual double getAssetPricePaid(int i) const;
    virtual void setAssetPricePaid(int i, double value);
    virtual double getAssetUnits(int i) const;
    virtual int getAssetAge(int i) const;
    virtual void setAssetAge(int i, int assetAge);
    virtual double getAssetSelfFinanceShare(int i) const;
    virtual void setAssetSelfFinanceShare(int i, double value);
    virtual double getAssetInterestRate(int i) const;
    virtual void setAssetInterestRate(int i, double value);
    virtual void copyAssetEntry(int i);
    virtual void inventarizeAsset(const std::string& name, int objectCode, double units, double pricePaid, int assetAge,
                                  double selfFinanceShare, double interestRate, void* plot);
    virtual void deinventarizeAsset();
    virtual void printAssets() const;
    virtual void printAssetsWithFarmstead(std::FILE* file) const;

    int getAgentID() const { return AgentID; }
    int getCatchmentID() const { return SubcatchmentID; }
    int getSectorID() const { return SectorID; }

protected:
    // The run's settings; they outlive every agent of the run.
    const SettingsHandler& runSettings;
    int type = -1;  // -1 basic; 0 landowner, 1 farm household, 2 other farms

private:
    [[noreturn]] void noAssetRegistry() const;

    int AgentID;
    int SubcatchmentID;
    int SectorID;
    int active = 1;
    int age = -1;
    int tag = -1;
    agent* next = nullptr;
};
