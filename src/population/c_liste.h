// A population: the careers its household members follow, with per-age
// labour, demographic probabilities and consumption data, the succession
// rules and MILP indices its farm households share, and the chain of survey
// clusters from which its farm households are generated.
#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "population/careerRecord.h"
#include "population/cluster.h"
#include "utilities/MatrixDouble.h"

class SettingsHandler;
class TimeHandler;

// What a population takes from the run's settings and from other world
// objects. The two dimensions are asked for when the population file is
// read (the markets and MILP templates exist by then); the run's set-up
// gives both, and one left unset ends the run when the file is read.
struct PopulationSetup {
    bool fullDemography = false;              // bit 1 of DEMOGRAPHY_FORMAT
    bool userDefinedCharacteristics = false;  // bit 2 of DEMOGRAPHY_FORMAT
    int speclMdl = 0;                         // SPECL_MDL
    std::function<int()> numLabourSpans;      // of the farm-household template of market 0
    std::function<int()> numNutrients;        // food nutrients of market 0

    // The switches from the run's settings; the dimensions are left unset.
    static PopulationSetup fromSettings(const SettingsHandler& runSettings);
};

// Event types of drawCareerEvent.
enum CareerEvent { EVENT_DYING = 0, EVENT_GIVING_BIRTH = 1, EVENT_MARRYING = 2, EVENT_LEAVING = 3, EVENT_RETIRING = 4 };

class c_liste {
public:
    // Bound of a career's lifespan (its number of ages), far above any
    // course of life: each of the career's tables is sized by it before its
    // values are read. A lifespan above it is refused when the file is read.
    static constexpr int MAX_LIFESPAN = 1000;

    // The run's settings are handed on to the population's clusters.
    c_liste(SettingsHandler& runSettings, const TimeHandler& calendar, RandomStream random, int populationIndex);
    c_liste(SettingsHandler& runSettings, const TimeHandler& calendar, RandomStream random, int populationIndex,
            PopulationSetup setup);
    ~c_liste();
    c_liste(const c_liste&) = delete;
    c_liste& operator=(const c_liste&) = delete;

    // ---- population file and careers ----
    void readInputFromFile(const std::string& fileName);
    void writeToFile(const std::string& fileName) const;
    void deleteCareers();
    int getPopulationIndex() const { return populationIndex; }
    int getNumCareers() const { return static_cast<int>(careers.size()); }
    // The population file the careers were read from (for messages).
    const std::string& getFileName() const { return fileName; }
    const careerRecord& getCareer(int index) const { return careers.at(static_cast<std::size_t>(index)); }
    int getNumLabGrps() const { return numLabGrps; }
    int getSchoolAge() const { return schoolAge; }
    int getAdultAge() const { return adultAge; }
    int getNumUserDefinedCharacteristics() const { return numUserDefinedCharacteristics; }
    int getCareerIndex(int careerID) const;
    int getLifeSpanOfCareer(int careerID) const;
    // The lines that say where the file gives the lifespan of the career (its
    // line and value), or which careers it lists when it has no such career.
    std::string placeOfLifeSpan(int careerID) const;
    int getSexOfCareer(int careerID) const;
    // The run's random stream, which the population's draws and the
    // demographic draws of its households take.
    RandomStream randomStream() const { return random; }

    // ---- demographic draws and career switches ----
    int drawCareerEvent(int careerID, int age, int eventType) const;
    int drawCareerSwitch(int careerID, int reason) const;
    int drawDeath(int careerID, int age) const;
    int drawBirth(int careerID, int age) const;
    int drawMarriage(int careerID, int age) const { return drawCareerEvent(careerID, age, EVENT_MARRYING); }
    int drawLeaving(int careerID, int age) const { return drawCareerEvent(careerID, age, EVENT_LEAVING); }
    int drawRetirement(int careerID, int age) const { return drawCareerEvent(careerID, age, EVENT_RETIRING); }
    int drawCareerOfDescendant(int careerID) const { return drawCareerSwitch(careerID, SWITCH_DESCENDANT); }
    int drawCareerAfterMarriage(int careerID) const { return drawCareerSwitch(careerID, SWITCH_AFTER_MARRIAGE); }
    int drawCareerOfPartner(int careerID) const { return drawCareerSwitch(careerID, SWITCH_PARTNER); }
    int drawCareerAfterBecomingHead(int careerID) const {
        return drawCareerSwitch(careerID, SWITCH_AFTER_BECOMING_HEAD);
    }
    int drawCareerIfPartnerBecomesHead(int careerID) const {
        return drawCareerSwitch(careerID, SWITCH_IF_PARTNER_BECOMES_HEAD);
    }
    int drawCareerAfterRetirement(int careerID) const { return drawCareerSwitch(careerID, SWITCH_AFTER_RETIREMENT); }
    int getDefaultCareer(int sex) const;
    int getRetirementAge(int careerID) const;
    int getMaxAge(int careerID) const;
    int getAgeOfLikelyRetirement(int careerID) const;

    // ---- labour capacity and nutrition requirements ----
    double getTotalLabCap(int careerID, int age) const;
    void addActLabCap(MatrixDouble& labCap, int careerID, int age) const;
    void addExpLabCap(MatrixDouble& labCap, int careerID, int age, double rate) const;
    void addActNtrReq(MatrixDouble& ntrReq, int careerID, int age) const;
    void addExpNtrReq(MatrixDouble& ntrReq, int careerID, int age, double rate) const;

    // ---- per-age member values ----
    double getPriorityToBecomeHead(int careerID, int age) const;
    double getMinimumConsumption(int careerID, int age) const;
    double getOpportunityWage(int careerID, int age) const;
    double getUserDefinedCharacteristic(int k, int careerID, int age) const;

    // ---- succession rules ----
    double getRelMinConsSuccession(int reason) const;
    double getMinIncSuccession(int reason) const;
    int getLPActivityIndexSuccession(int reason) const;
    double getMinRentalSuccession() const { return householdControls.minRental; }
    int getActVoluntaryExit() const { return householdControls.actVoluntaryExit; }

    // ---- investment horizon ----
    int getInvestmentHorizonModel() const { return householdControls.investmentHorizonModel; }
    int getInvestmentHorizonWhoIsIn() const { return householdControls.whoIsIn; }
    int getInvestmentHorizonAffectsLifetimeInvestments() const { return householdControls.affectsLifetimeInvestments; }
    double getProbThresholdHouseholdLifetime() const { return householdControls.probThresholdHouseholdLifetime; }
    int getNumHhLifetimeConstraints() const { return static_cast<int>(householdControls.hhLifetimeConstraints.size()); }
    int findHhLifetimeConstraint(int lifetime) const;
    int getLpRowOfHhLifetimeConstraint(int k) const;
    double getRhsOfHhLifetimeConstraint(int k) const;

    // ---- MILP indices (-1 when not given) ----
    int getLpIndexRhsFixCost() const { return householdControls.lpIndexRhsFixCost; }
    int getLpIndexIncomeBalanceRow() const { return householdControls.lpIndexIncomeBalanceRow; }
    int getLpIndexRhsMinCons() const { return householdControls.lpIndexRhsMinCons; }
    int usesHouseholdLpIndices() const { return householdControls.usesHouseholdLpIndices ? 1 : 0; }
    int getLpIndexFirstRowOwnedPlots() const { return householdControls.lpIndexFirstRowOwnedPlots; }
    int getLpIndexFirstActOwnedPlots() const { return householdControls.lpIndexFirstActOwnedPlots; }

    // ---- user marks ----
    int getNumUserMarks() const { return static_cast<int>(userMarks.size()); }
    int getWhomToMark(int i) const;
    int getLPColMark(int i) const;
    int getLPColUnmark(int i) const;

    // ---- cluster chain ----
    double getFixCostOfCluster(int clusterId, double size, double area) const;
    void addCluster(const std::string& fileName);
    void addCCluster(const std::string& fileName);
    void deleteCluster(std::unique_ptr<cluster> c) const { c.reset(); }
    void insertCluster(std::unique_ptr<cluster> c);
    int getNumClusters() const { return numClusters; }
    int getLastClusterId() const { return lastClusterId; }
    cluster* getCluster(int clusterId) const;
    cluster* getFirstCluster() const { return firstCluster.get(); }
    int getNumAgentsInClusters() const { return numAgentsInClusters; }
    void clearClusterLotteries();
    void writeClusterLotteries() const;
    void printCluster(const cluster* c) const;
    void printClusterList() const;
    void deleteClusterList();

private:
    // Settings the farm households of the population share.
    struct HouseholdControls {
        double relMinCons[3] = {0.0, 0.0, 0.0};
        double minInc[3] = {0.0, 0.0, 0.0};
        int lpColControlActivity[3] = {-1, -1, -1};
        double minRental = 0.0;
        double probThresholdHouseholdLifetime = 2.0;
        int investmentHorizonModel = 0;
        int whoIsIn = 0;
        int affectsLifetimeInvestments = 0;
        std::vector<hhLifetimeConstraint> hhLifetimeConstraints;
        int lpIndexRhsFixCost = -1;
        int lpIndexIncomeBalanceRow = -1;
        int lpIndexRhsMinCons = -1;
        bool usesHouseholdLpIndices = false;
        int actVoluntaryExit = -1;
        int lpIndexFirstRowOwnedPlots = -1;
        int lpIndexFirstActOwnedPlots = -1;
    };

    const careerRecord& careerOf(int careerID) const;
    double perAgeValue(const MatrixDouble careerRecord::*table, int careerID, int age) const;
    // One value of the file; a failed read first writes the echo file under
    // test flag 1.
    void scanInt(std::FILE* in, int& value, const char* label) const;
    void scanDouble(std::FILE* in, double& value, const char* label) const;
    void echoBeforeFailure() const;
    void readTable(std::FILE* in, MatrixDouble& table, int rows, int cols, double fill, const char* label) const;
    void warnOfNegativeValues(const MatrixDouble& table, const char* label, int position) const;
    void refuseUnroundableCapacity(std::FILE* in, const careerRecord& career, int position) const;
    void readCareer(std::FILE* in, careerRecord& career, int position, int numCareers);
    void readHouseholdControls(std::FILE* in);
    void checkCount(int count, std::size_t recordBytes, const char* name) const;
    void checkSwitchVector(const careerRecord& career, int reason, int position) const;
    void addNewCluster(std::unique_ptr<cluster> c);
    std::string echoFileName() const;

    SettingsHandler& runSettings;
    const TimeHandler& calendar;
    RandomStream random;
    int populationIndex;
    PopulationSetup setup;
    std::string fileName;  // population file being read or last read
    int numLabourSpans = 0;
    int numNutrients = 0;
    int numClusters = 0;
    int lastClusterId = -1;
    int numAgentsInClusters = 0;
    std::unique_ptr<cluster> firstCluster;
    int numLabGrps = 0;
    long careerCountEnd = -1;  // the file's offset right after the number of careers
    int numUserDefinedCharacteristics = 0;
    int schoolAge = 0;
    int adultAge = 0;
    std::vector<careerRecord> careers;
    // addExpLabCap's values per career (by index): for each age a block of
    // rows x groups values, for the rate and the shape of the matrix they
    // were computed for; computed[age] says whether the block is filled.
    struct ExpectedLabour {
        double rate = 0.0;
        int rows = -1;
        int groups = -1;
        std::vector<char> computed;
        std::vector<double> values;
    };
    mutable std::vector<ExpectedLabour> expectedLabour;
    HouseholdControls householdControls;
    std::vector<userMark> userMarks;
};
