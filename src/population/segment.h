// A segment: one group of farm households inside an innovation network, with
// its diffusion threshold, interest rates, transfers, the accessibility of
// the network's innovations, per-soil investment bounds and proxy shadow
// prices, and its registry of available permanent crops.
#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "population/NetworkCatalogue.h"
#include "population/investmentObject.h"
#include "utilities/MatrixDouble.h"

class TimeHandler;

// One row of a segment's innovation list.
struct innovationInSegment {
    int innovationID = 0;
    int available = 0;   // the period X from which the rules of the modes change
    int accessible = 0;  // once 1, stays 1
    double exposure = -1.0;
};

// The planning figures of one perennial crop for the households of a segment.
struct AvailablePermanentCrops {
    double purchasePrice = 0.0;
    int accessible = 0;
    double annuityYields = 0.0;
    double investmentCosts = 0.0;
    double cashDemandYear0 = 0.0;
    double cashDemandAverage = 0.0;
    int lpColumnInvestment = -1;
    int lpYieldRow = -1;
    int soilSuitability = -1;
    double minimumArea = 0.0;
    int objectID = -1;
    double yearlyCostWithLand = 0.0;
    int availableUntil = 0;
    double cashDemandEndOfYear = 0.0;
    MatrixDouble laborDemands;
    MatrixDouble machineryDemands;
};

class segment {
public:
    // The network gives the segment its catalogue and settings.
    segment(const SettingsHandler& runSettings, const TimeHandler& calendar, int segmentId, int networkId,
            std::string fileName, const NetworkCatalogue& catalogue);
    ~segment();
    segment(const segment&) = delete;
    segment& operator=(const segment&) = delete;

    // The next segment of the network's chain (owned by this one).
    segment* getNextSegment() const { return next.get(); }
    void setNextSegment(std::unique_ptr<segment> s) { next = std::move(s); }
    std::unique_ptr<segment> takeNextSegment() { return std::move(next); }

    double getNetworkThreshold() const { return networkThreshold; }
    int getSegmentId() const { return segmentId; }
    int getNetworkId() const { return networkId; }
    const std::string& getFileName() const { return fileName; }
    // The network file of the segment's catalogue (for messages).
    const std::string& getNetworkFileName() const { return network.fileName; }

    // ---- look-ups on the network's catalogue ----
    int getRowOfObject(int objectID) const;
    // The same; a failed look-up adds what where() gives (the input that
    // names the object, one or more lines) to the message. It is called only
    // then, so a caller that looks up many objects builds no text.
    template <class Where>
    int getRowOfObject(int objectID, const Where& where) const {
        const int index = network.findObjectIndex(objectID);
        if (index < 0) objectNotFound(kNoValidRow, objectID, where());
        return index;
    }
    int getLifespanOfObject(int objectID) const;
    int getObjectIdOfLpActivity(int lpColumn) const;
    int getObjectIdOfOutput(double value) const;
    int getObjectIdOfPurchasePrice(double price) const;
    int getObjectIdOfType(int type) const;
    double getPurPriceOfObject(int objectID) const;
    double getShareECOfObject(int objectID) const;
    double getILCOfObject(int objectID) const;
    int getLpRowOfObject(int objectID) const;
    const investmentObject& getObject(int objectID) const;

    double getInvestmentBound(int soil) const;
    double getInvShadowPrice(int soil) const;

    // ---- innovations ----
    int getNumberOfInnovations() const { return static_cast<int>(innovationsInSegment.size()); }
    const innovationInSegment& getInnovationRow(int index) const;
    int getIndexOfInnovation(int innovationID) const;
    int isInnovationAccessible(int innovationID) const;
    void makeInnovationAccessible(int period, int index, int mode, double exposure);
    // The segment's rows of the network's innovations output file.
    void writeInnovationTable(std::FILE* file, int period) const;

    // ---- file ----
    void readInputFromFile();
    void writeToFile(const std::string& path) const;
    void print() const;

    // ---- registry of available permanent crops ----
    int getNumAvailablePermanentCrops() const { return numAvailablePermanentCrops; }
    // The registry, or nullptr when it does not exist.
    const AvailablePermanentCrops* getRegistryOfAvailablePermanentCrops() const {
        return registryOfAvailablePermanentCrops.empty() ? nullptr : registryOfAvailablePermanentCrops.data();
    }
    void initAvailablePermanentCrops();
    void updateAvailablePermanentCrops();
    void updateProductionCostsOfAvailablePermanentCrops();
    void updateAccessToPermanentCrop(int index);
    void writeRegistryToFile(const std::string& path) const;
    int writeRegistry(std::FILE* file) const;

    // ---- values the segment's households read ----
    double getRateLC() const { return rateLC; }
    double getRateSC() const { return rateSC; }
    double getRateSD() const { return rateSD; }
    double getShareEC() const { return shareEC; }
    double getIncomeTransfer() const { return incomeTransfer; }
    void setIncomeTransfer(double value) { incomeTransfer = value; }
    double getSunkCosts() const { return sunkCosts; }
    double getMigrationPull() const { return migrationPull; }
    double getOpportunityWage() const { return opportunityWage; }
    // The addresses a household keeps so that it always reads the current values.
    const double* getAddressOfRateLC() const { return &rateLC; }
    const double* getAddressOfRateSC() const { return &rateSC; }
    const double* getAddressOfRateSD() const { return &rateSD; }
    // Where the file gave the deposit rate (its where-line), for the stops of
    // the households that divide by it.
    const std::string* getAddressOfRateSDPlace() const { return &rateSDPlace; }
    const double* getAddressOfShareEC() const { return &shareEC; }
    const double* getAddressOfIncomeTransfer() const { return &incomeTransfer; }
    const double* getAddressOfSunkCosts() const { return &sunkCosts; }
    const double* getAddressOfMigrationPull() const { return &migrationPull; }
    const double* getAddressOfOpportunityWage() const { return &opportunityWage; }

private:
    void scan(int result, const char* label) const;
    const investmentObject* findObject(int objectID) const;
    // Stops the run with the message (formatted with the object and the
    // network) followed by `where`.
    // Lines that end the messages on the objects: the network's file, and
    // the files a perennial object's figures come from.
    std::string networkFileLine() const;
    std::string perennialFilesLine(int objectID) const;
    // A figure of the registry of available permanent crops rounded to 5
    // decimals; one too large for the rounding stops the run naming the
    // object, the figure and its files.
    double roundFigure(int objectID, const char* figure, double x) const;
    static constexpr const char* kNoValidRow =
        "Error: no valid row for object[%d]  in 'investmentObjectsInNetwork'[%d]\n";
    [[noreturn]] void objectNotFound(const char* format, int objectID, const std::string& where = {}) const;
    double calculationRate() const;
    // One figure of the perennial crops; -1 stops the run naming the record.
    double checkedFigure(double value, int objectID, int registryIndex, int record, int variant) const;
    void computeCostFigures(AvailablePermanentCrops& entry, const investmentObject& o, int k, int j, double rate,
                            int variant);
    std::vector<int> networkInnovationIds() const;
    void checkInnovationRows() const;
    void checkInnovationCount() const;

    const SettingsHandler& runSettings;
    const TimeHandler& calendar;
    int segmentId;
    int networkId;
    const NetworkCatalogue& network;
    double networkThreshold = 0.0;
    std::vector<double> investmentBounds;
    std::vector<double> invShadowPrices;
    std::vector<innovationInSegment> innovationsInSegment;
    std::vector<AvailablePermanentCrops> registryOfAvailablePermanentCrops;
    int numAvailablePermanentCrops = 0;
    std::string fileName;
    std::unique_ptr<segment> next;
    double rateLC = 0.0;
    double rateSC = 0.0;
    double rateSD = 0.0;
    std::string rateSDPlace;
    double shareEC = 0.0;
    double incomeTransfer = 0.0;
    double sunkCosts = 0.0;
    double migrationPull = 0.0;
    double opportunityWage = 0.0;
};
