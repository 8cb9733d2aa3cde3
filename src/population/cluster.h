// A survey cluster of a population: one group of similar farm households as
// a farm survey found them. It reads its cluster file (households, sex-age
// groups with their member lotteries, the asset lottery and the farm fix
// costs), draws from its lotteries, and records every generated household
// in `distrib`. `ccluster` adds the operations that generate the members,
// assets, finances and characteristics of a new farm household.
#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/RandomNumbers.h"
#include "utilities/MatrixDouble.h"

class SettingsHandler;
class TimeHandler;

class c_liste;
class ClusterHousehold;

// What a cluster asks of its population's careers: the lifespan of a career
// (-1 for a career the population does not have) and its sex.
struct ClusterCareers {
    std::function<int(int career)> lifeSpan;
    std::function<int(int career)> sex;
    // Where the population file gives the career's lifespan (or, for a
    // career it does not list, its careers), for the cluster's stops that
    // compare an age with it; empty when not linked.
    std::function<std::string(int career)> lifeSpanPlace;
};
class segment;
class s_liste;

// What the first market tells the characteristics of a new household: whether
// it uses the logit consumption module and how many time penalties it has.
struct FirstMarketFacts {
    bool logit = false;
    int numTimePenalties = 0;
};

// What the asset and finance generation asks of the household's sector and
// of the crop and livestock models. Without the crop-water model there is no
// crop-water activity (-1) and without perennial crops no perennial; the
// sector's demands (with irrigation) and the livestock types (with the
// livestock model) are always given by the region, and one left unset ends
// the run when it is asked.
struct GenerationFacts {
    double waterSystemEfficiency = 1.0;
    double reUseCoefficient = 1.0;
    // The crop-water activity of an LP column, -1 when it has none.
    std::function<int(int lpColumn)> cropWaterActivity;
    // The sector's irrigation water demand per hectare of a crop-water
    // activity in an irrigation month.
    std::function<double(int activity, int month)> irrigationDemand;
    std::function<bool(int objectID)> isPerennial;
    std::function<bool(int objectID)> isLivestock;
    std::function<int(int objectID)> livestockLifespan;
};

// One sex-age group of household members.
struct sexAgeGroup {
    int career = 0;
    int sex = 0;
    int ageLower = 0;
    int ageUpper = 0;
    int married = 0;
};

class cluster {
public:
    // Number of stage pairs a lottery holds at most.
    static constexpr int MAX_LOTTERY_STAGES = 20;
    // Bounds of the counts a cluster file gives, far above any real region
    // (10,000 households on 100,000 plots): the households a cluster
    // generates (its record of them is sized by the count before any is
    // generated, and grows past it), and the members of one sex-age group
    // one household gets (each a member record, made before the draw is
    // checked). A count above its bound is refused when the file is read.
    static constexpr int MAX_HOUSEHOLDS_IN_CLUSTER = 100000;
    static constexpr int MAX_MEMBERS_OF_GROUP = 10000;
    // The animals of one livestock object a household gets, each an entry of
    // its inventory, made one by one; refused when they are drawn (the
    // livestock types are known only then).
    static constexpr int MAX_ANIMALS_IN_HOUSEHOLD = 100000;

    cluster(SettingsHandler& runSettings, const TimeHandler& calendar, RandomStream random, int popId, int cluId,
            std::string fileName);
    virtual ~cluster();
    cluster(const cluster&) = delete;
    cluster& operator=(const cluster&) = delete;

    // The next cluster of the population's chain (owned by this one).
    cluster* getNext() const { return next.get(); }
    void setNext(std::unique_ptr<cluster> c) { next = std::move(c); }
    std::unique_ptr<cluster> takeNext() { return std::move(next); }

    // Reads the cluster file and builds `distrib`. The careers give the
    // lifespans (and sexes with the full demography model), as the
    // population gives them; an unset one ends the run when it is asked.
    void readInputFromFile(const ClusterCareers& careers);
    void writeToFile(const std::string& path) const;
    // Reads the actual per-farm data (asset file of the cluster).
    void readAssetsFromFile();
    void writeAssetsRead(const std::string& path) const;

    int getClusterId() const { return cluId; }
    int getPopulationId() const { return popId; }
    const std::string& getFileName() const { return fileName; }
    // Where the file gave numberAgentsInCluster (its where-line).
    const std::string& getHouseholdCountPlace() const { return householdCountPlace; }
    int getNumberAgentsInCluster() const { return numberAgentsInCluster; }
    int getNumberAgentsGenerated() const { return numberAgentsGenerated; }
    // Counts one more farm household generated from the cluster; beyond the
    // expected number `distrib` grows by a row.
    void countGeneratedAgent();
    void enlargeDistrib();
    // Fixed farm costs for a size measure and an area: column 1 + column 2 x
    // area of the size class; 0 without classes.
    double getFixCost(double sizeMeasure, double area) const;
    int getLotteryRowOfObject(int objectID) const;
    int getAssetRowOfFarmstead(int fstID) const;
    // One draw from the lottery in `row` of the matrix, stage pairs from
    // `firstColumn` on.
    double drawFromLottery(const MatrixDouble& matrix, int row, int firstColumn, int stages) const;

    // Turns the household's booked assets into its balance sheet from the
    // drawn leverage and gives every inventory entry its vintage.
    void assignFinancesToAgent(ClusterHousehold& household, const s_liste& network, const GenerationFacts& facts);
    // Draws the household's age and a vintage for every inventory entry.
    void assignVintages(ClusterHousehold& household, const segment& seg, double selfShare,
                        const GenerationFacts& facts);
    // Ages entry `entry` (object `objectID`, `units`) to `age`, sets its price
    // paid after past inflation and takes the balance sheet, which booked the
    // entry at its former price paid, to the value and debt still tied up in
    // it at the new one.
    void adjustVintage(ClusterHousehold& household, const segment& seg, int entry, int objectID, int age, double units,
                       double selfShare, bool atPurchasePrice);

    void clearLottery();
    void printLottery() const;
    void writeLottery(const std::string& path) const;
    void writeAssetAssignments(const std::string& path) const;

    // Read access for the generating operations' callers and for checks.
    int getNumberSexAgeGroups() const { return numberSexAgeGroups; }
    const sexAgeGroup& getSexAgeGroup(int g) const { return sexagegroups.at(static_cast<std::size_t>(g)); }
    const MatrixDouble& getSexAgeLottery() const { return sexAgeLottery; }
    const MatrixDouble& getAssetLottery() const { return assetLottery; }
    const MatrixDouble& getDistrib() const { return distrib; }
    const MatrixDouble& getAssetMatrix() const { return assetMatrix; }
    const MatrixDouble& getFixCosts() const { return fixCosts; }
    int getLastRow() const { return lastRow; }

protected:
    // Checks one scanned value: a failure writes the test file under test
    // flag 1 and stops the run.
    void checkScan(int result, const char* label) const;
    std::string testFileName() const;
    // Row of `distrib` of the next household; stops on overflow.
    int openDistribRow(int agentID, int sectorID);
    void checkDistribRow(int agentID, int sectorID, int row) const;
    // First asset-lottery row of the given type code, -1 when none.
    int getLotteryRowOfType(int typeCode) const;
    // The value of reserved asset-lottery row `row` for the household: drawn,
    // or copied from its actual data.
    double reservedRowValue(const ClusterHousehold& household, int row) const;
    // Writes the value into the household's cell of asset-lottery row `row`
    // in `distrib`.
    void recordInDistrib(const ClusterHousehold& household, int row, double value);
    // Adds to the statistics of the first lottery row of the object: its
    // last column and the household's cell in `distrib`.
    void addToObjectStatistics(const ClusterHousehold& household, int objectID, double units);

    SettingsHandler& runSettings;  // set: the share of demand met under exogenous land use
    const TimeHandler& calendar;
    RandomStream random;
    int popId;
    int cluId;
    int numberAgentsInCluster = -1;
    int numberAgentsGenerated = 0;
    int numberSexAgeGroups = 0;
    std::vector<sexAgeGroup> sexagegroups;
    MatrixDouble sexAgeLottery;
    MatrixDouble assetLottery;
    int lotteryLeadingColumns = 3;
    MatrixDouble fixCosts;
    MatrixDouble distrib;
    int distribHeaderRows = 1;
    int distribLeadingColumns = 8;
    int lastRow = -1;
    MatrixDouble assetMatrix;
    std::string fileName;
    std::string householdCountPlace;
    std::unique_ptr<cluster> next;
};

// The cluster that generates farm households; every cluster the region
// creates is one.
class ccluster : public cluster {
public:
    using cluster::cluster;

    // Draws (or copies from the actual data) the household's members and
    // opens its row of `distrib`. The population gives the adult age.
    void assignFamMembers(ClusterHousehold& household, const c_liste& population, int sectorSeed);
    // Sets the household head, segment, type of expectations, logit random
    // term, time preference and market access from the reserved rows of the
    // asset lottery (or the actual data), recording every value.
    void assignCharacteristicsToAgent(ClusterHousehold& household, const s_liste& network,
                                      const FirstMarketFacts& market);

    // Books the household's assets from the asset lottery (or the actual
    // data) with the land and water checks, blocks the plots of perennial
    // crops and adds the drawn liquidity.
    void assignAssetsToAgent(ClusterHousehold& household, const s_liste& network, const GenerationFacts& facts);

private:
    // The value of the reserved row of the given type code for the household
    // (drawn or copied, recorded in its row of `distrib`); a missing row stops
    // the run with the message (FstID, population ID, cluster ID).
    double reservedValue(const ClusterHousehold& household, int typeCode, const char* missingMessage);
    // The same for a reserved row that holds a whole number (a head, a type
    // of expectations, a market): a value that no int holds stops the run
    // naming the file, the row and the column.
    int reservedIntValue(const ClusterHousehold& household, int typeCode, const char* missingMessage);

    struct AssetWork;
    void specialModel1Rules(ClusterHousehold& household, AssetWork& work, int type, int objectID, int soil,
                            double minimumSize, double landPerUnit, double units);
    void specialModel1Additions(ClusterHousehold& household, AssetWork& work, const s_liste& network);
    // Books `units` of the object of network object type `type` as owned.
    int bookObjectOfType(ClusterHousehold& household, int type, double units);
    void bookOwned(ClusterHousehold& household, int objectID, double units) const;
    void addLiquidity(ClusterHousehold& household);
};
