// The water user association of one sector: its water-rights registry and
// the assignment of the water rights at start-up (from the actual-rights file
// or by lottery), its rental market, registries and market statistics.
#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/OutputFile.h"
#include "kernel/ParcelGroupAgents.h"
#include "kernel/PlotRentalDesk.h"
#include "kernel/WorldLookup.h"
#include "kernel/agent.h"
#include "markets/LandAuction.h"
#include "markets/ParcelGroupMarket.h"
#include "utilities/MatrixDouble.h"

class sector;
class tevraPlotCell;

// One record of the registry: an agent's share of each inflow entry.
class AgentWaterRight {
public:
    explicit AgentWaterRight(int numInflows);
    ~AgentWaterRight() = default;

    int farmsteadId = -1;    // -1: not yet assigned
    MatrixDouble shares;     // n x 1, 0.0
    MatrixDouble inflowIds;  // n x 1, -1.0 marks a free entry
};

// What the assignments need of one agent of the sector (the agents after the
// landowner, in list order): its kind, farmstead id and plots, and the two
// operations on its own water-rights table.
struct WaterRightsHolder {
    int agentType = -1;  // 1 farm household, 2 other-farms agent, any other: holds no rights
    int farmsteadId = -1;
    int plots = 0;
    std::function<void(int inflowId, double share)> addWaterRight;
    // Recomputes the agent's net inflow of the month from its rights; returns it.
    std::function<double(int month)> receiveNetInflows;
};

// One infrastructure project: year of implementation (-1: empty record),
// investment object, size and cost of the whole project, the share of the
// cost the participants do not bear, and the participants' farmstead ids.
struct InfrastructureProject {
    InfrastructureProject() = default;
    InfrastructureProject(InfrastructureProject&&) noexcept = default;
    InfrastructureProject& operator=(InfrastructureProject&&) noexcept = default;
    ~InfrastructureProject() = default;
    int year = -1;
    int objectID = -1;
    double size = 0.0;
    double cost = 0.0;
    double share = 0.0;
    int participants = 0;
    MatrixDouble participantList;  // 1 x participants
};

// One existing land rental contract: the tenant's farmstead id (-1: empty
// record), the plot's map row and column, the yearly rent and the years left.
// Contracts with irrigation water are refused, so no water goes with them.
struct LandRentalContract {
    LandRentalContract() = default;
    LandRentalContract(LandRentalContract&&) noexcept = default;
    LandRentalContract& operator=(LandRentalContract&&) noexcept = default;
    ~LandRentalContract() = default;
    int user = -1;
    int mapRow = -1;
    int mapColumn = -1;
    double payment = 0.0;
    int duration = -1;
};

// What the booking of past infrastructure projects needs of one agent of the
// sector (the agents after the landowner, in list order): its kind and
// farmstead id, the lifespan it gives an investment object, and the booking
// of a project share (objectID, age, quantity, value) into its assets.
struct ProjectParticipant {
    int agentType = -1;  // only farm households (1) take part
    int farmsteadId = -1;
    std::function<int(int objectID)> lifespanOf;
    std::function<void(int objectID, int age, double quantity, double value)> book;
};

class TimeHandler;

class AgentUserAssociation : public agent, public PlotRentalDesk {
public:
    // The association reads the period and irrigation months of the given
    // calendar, finds the sectors and agent lists of its rental market through
    // the given look-up (both must outlive it) and draws from the given stream.
    AgentUserAssociation(int AgentID, int catchment, int sector, const SettingsHandler& runSettings,
                         const TimeHandler& calendar, const WorldLookup& world, RandomStream random);

    // ---- Water rights ----------------------------------------------------------
    int getNumLotteryValues() const { return numLotteryValues; }
    void setNumLotteryValues(int n) { numLotteryValues = n; }
    // Reads the sector's lottery block and gives the agents their rights by
    // lottery over the sector's inflows. testFile may be null.
    void assignWaterRightsPerRandomData(std::FILE* lotteryFile, std::FILE* testFile, const sector& sec,
                                        std::vector<WaterRightsHolder>& holders);
    void readLotteryDataFromStream(std::FILE* file);
    void writeLotteryData(const std::string& fileName) const;
    // One draw of the lottery of an inflow position.
    double drawWaterRightFactor(int inflowPosition) const;
    // Reads the sector's block of the actual-rights file and gives the
    // agents their rights; catchment and sector return the next block's ids
    // (-1 at the end of the file).
    void assignWaterRightsPerActualData(std::FILE* file, std::FILE* testFile, int& catchment, int& sectorIndex,
                                        const sector& sec, std::vector<WaterRightsHolder>& holders);
    void readWaterRightsRegistry(std::FILE* file, int& catchment, int& sectorIndex);
    // One warning per record of the registry whose farmstead is none of the
    // sector's agents: the record is kept and gives no agent its share.
    void warnOfRightsOfNoAgent(std::FILE* file, const std::vector<WaterRightsHolder>& holders, int count) const;
    void writeWaterRightsRegistry(const std::string& fileName) const;
    void setNumRegistryEntries(int n) { numRegistryEntries = n; }
    int getNumRegistryEntries() const { return numRegistryEntries; }
    void createWaterRightsRegistry();
    // The share of an agent for an inflow, 0.0 when the registry has none.
    double getWaterRightForAgent(int farmsteadId, int inflowId) const;
    void setWaterRightForAgent(int farmsteadId, int inflowId, double share);
    const std::vector<AgentWaterRight>& getWaterRightsRegistry() const { return waterRightsRegistry; }
    const MatrixDouble& getLotteryTable() const { return WaterRightsLottery; }

    // ---- Blocks of the contracts and projects files -----------------------------
    // Read the sector's block of the open file and leave the catchment and
    // sector numbers of the next block (-1 at the end) in the two integers.
    void applyExistingRentalContracts(std::FILE* file, int& catchment, int& sector);
    // Reads the sector's projects and books those implemented before or in
    // the current year as assets of their participants.
    void assignInfrastructureProjectsPerActualData(std::FILE* file, int& catchment, int& sector, int numberOfProjects,
                                                   const std::vector<ProjectParticipant>& participants);

    // ---- Existing rental contracts ----------------------------------------------
    // The registry: EXISTING_CONTRACTS empty records, filled front to back
    // from the sector's block of the contracts file.
    void createLandRentalContractRegistry();
    void readExistingRentalContractsFromStream(std::FILE* file, int& catchment, int& sector);
    void writeExistingRentalContracts(const std::string& path) const;
    const std::vector<LandRentalContract>& getLandRentalContractRegistry() const { return landRentalContractRegistry; }
    int getNumberOfExistingContracts() const { return usedContracts; }
    // Where the contracts go: the catchment's agent list, which moves the
    // plot to the tenant and returns its soil type (-1: not applied), and
    // the sector's landscape, which splits its parcel groups by user
    // afterwards. By default found through the shared-object table; tests
    // set their own.
    struct ExistingContractLinks {
        std::function<int(const LandRentalContract& contract, int catchment, int sector)> apply;
        std::function<void()> updateParcelGroups;
    };
    void setExistingContractLinks(ExistingContractLinks links) { contractLinks = std::move(links); }

    // For every registered infrastructure project of the year whose
    // participants include the farmstead: its object, the participant's area
    // and cost share, self-financed share 1 and interest rate 0. Returns the
    // number of projects (none are registered yet).
    virtual int getInfrastructureProjectsOfAgent(int FstID, int year, std::vector<int>& objectIDs,
                                                 std::vector<double>& areas, std::vector<double>& costs,
                                                 std::vector<double>& selfShares, std::vector<double>& rates) const;
    // Logs an info for every project after the start year and up to the stop
    // year that no period hands out: its year is none of the years the
    // calendar shows at the start of the run's periods.
    void logProjectsOfNoPeriod(const std::vector<int>& startOfPeriodYears) const;
    // The project registry: created empty for at most the given number of
    // records, filled front to back from the sector's block of the projects
    // file.
    void createInfrastructureProjectRegistry(int numberOfRecords);
    void readInfrastructureProjectsFromStream(std::FILE* file, int& catchment, int& sector);
    void writeInfrastructureProjects(const std::string& path) const;
    const std::vector<InfrastructureProject>& getInfrastructureProjectRegistry() const {
        return infrastructureProjectRegistry;
    }
    // Empties the catchment's implementation file at the start of a run, so
    // that a second run into the same output folder starts afresh.
    static void startImplementationFile(const SettingsHandler& runSettings, int catchment);
    // Appends the outcome of one project share to the catchment's project
    // file in the output folder.
    void writeImplementationOfProjects(int FstID, int year, int objectID, int outcome, double area, double cost) const;

    // The month's water transfers of the rental contracts (land-market modes
    // 2 and 3): the water of every rented plot moves from owner to tenant.
    void transferRentalWaterOfMonth(int month) { transferWaterOfRentedPlots(month); }

    // ---- Rental-market statistics ----------------------------------------------
    // The farm households' land and water shadow prices and expected water
    // supplies of a land-market round: sums per soil type and irrigation
    // month, then averages. Sized in land-market modes 2 to 4 only; a soil
    // type or month outside them reads 0. In mode 4 the land vector holds the
    // average rent per soil type, starting from the standard land rent.
    virtual double getAverageShadowPriceLand(int soilType) const { return valueAt(averageLandValue, soilType); }
    double getAverageShadowPriceWater(int month) const { return valueAt(averageWaterValue, month); }
    double getAverageExpectedWaterSupply(int month) const { return valueAt(averageWaterSupply, month); }
    int getShadowPriceCountLand() const { return householdCount; }
    int getShadowPriceCountWater() const { return plotCount; }
    void addShadowPriceLand(int soilType, double x) { addAt(averageLandValue, soilType, x); }
    void addShadowPriceWater(int month, double x) { addAt(averageWaterValue, month, x); }
    void addExpectedWaterSupply(int month, double x) { addAt(averageWaterSupply, month, x); }
    void addShadowPriceCountLand(int n) { householdCount += n; }
    void addShadowPriceCountWater(int n) { plotCount += n; }
    void computeAverageShadowPrices();
    void resetMarketStatistics();
    // Expected land rent per hectare of a soil type: the average value with
    // rental activity on or in mode 4, the standard land rent in modes 1 to
    // 3 without rental activity, else 0.
    virtual double getExpectedRent(int soilType) const;

    // ---- Parcel-group rents (land-market mode 4) ---------------------------------
    // Every parcel-group contract since the start of the run, existing ones
    // included, adds its plots and its rent to the sums of their soil types;
    // the average rent (the land vector above) is then the rent paid per
    // hectare rented. A soil type outside 0 .. TYPEN-1 adds nothing.
    void addRentedArea(int soilType, double plots);
    void addRentPaid(int soilType, double amount);
    // Average rent := rent paid / (PLOTSIZE x rented plots) for every soil
    // type with rented plots; the others keep their value.
    void computeAverageRentsFromParcelGroups();
    double getRentedArea(int soilType) const { return valueAt(rentedPlots, soilType); }
    double getRentPaid(int soilType) const { return valueAt(rentPaid, soilType); }

    // ---- Parcel-group market (land-market mode 4) ---------------------------------
    void addParcelGroupOffer(parcelGroup* group, int ownerId, double reservePrice);
    // Auctions the offered groups one by one, largest first, among the farm
    // households near each group; the market holds no offers afterwards.
    void facilitateParcelGroupMarket(int afterPlanning);
    void createRentalContractForParcelGroup(int tenantId, parcelGroup* group, double price);
    // The sector's parcel-group market; null outside mode 4.
    parcelGroupMarket* getParcelGroupMarket() const { return groupMarket.get(); }
    // Where the market finds the agents, the map ids of the plots within a
    // radius of a cell (row, column, radius, content) and the catchment
    // coordinates of a cell (by default the shared-object table's agent list
    // and sector); tests set their own.
    using CellsWithinRadius = std::function<std::vector<int>(int row, int col, int radius, int content)>;
    using CatchmentPosition = std::function<std::pair<int, int>(int col, int row)>;
    void setParcelGroupMarketLinks(ParcelGroupAgents* agents, CellsWithinRadius cells, CatchmentPosition position);

    // ---- Plot rental market (land-market modes 2 and 3) ---------------------------
    // The market owns the record from then on.
    virtual void addRentOutOffer(std::unique_ptr<gebot> offer);
    virtual void addRentInBid(std::unique_ptr<gebot> bid);
    // The same, made from the fields of the offer or bid.
    void postRentOutOffer(int col, int row, int soilType, int agentId, int agentCatchment, double distance,
                          std::vector<double> waterPerMonth, PlotWaterRights waterRights) override;
    void postRentInBid(int col, int row, int soilType, int agentId, int agentCatchment, double distance,
                       std::vector<double> waterPerMonth, PlotWaterRights waterRights) override;
    void auctionLandAndWater(int afterPlanning);
    bool anySoilTypeActive(const std::vector<int>& flags) const;
    void transferWaterOfRentedPlots(int month);
    // The sector's plot market; null outside modes 2 and 3.
    bwmarkt* getPlotMarket() const { return plotMarket.get(); }
    // Where the market finds the agent lists and the sector's plot counts
    // (by default the shared-object table); tests set their own.
    void setRentalMarketLinks(bwmarkt::AgentsLookup agents, bwmarkt::PlotCount plotsOfType);

    void clearRentalMarket();

    // ---- Rental transfers, payments, transactions and statistics ----------------
    // Agents are found by AgentID in the agent list of the given catchment.
    // The tenant (a farm household) takes a rented plot with its water rights
    // and attached assets.
    void transferParcelToUser(int AgentID, int catchment, tevraPlotCell* plot, const PlotWaterRights* rights) override;
    // The owner takes a plot back at the end of a contract (an owner that has
    // left: the sector's landowner); returns the plot's distance to a farm
    // household's farmstead, else 0.
    double transferParcelToOwner(int AgentID, int catchment, tevraPlotCell* plot,
                                 const PlotWaterRights* rights) override;
    // Payment kind 0 rent, 1 compensation for an asset on a plot; an agent
    // that has left: the sector's landowner is paid.
    void transferPaymentToAgent(int AgentID, int catchment, int kind, double amount) override;
    // One row of the transactions file (only while it is open); formerUser
    // -1: the former owner used the plot.
    void writeTransaction(const tevraPlotCell& plot, int formerOwner, int formerUser, int type, int formerYears,
                          double payment) override;
    // The period's statistics rows into the output writer's land-market file.
    void writeLandMarketStatistics();
    void writeWaterMarketStatistics();
    // The same into a given file, with the sector's hectares and its water
    // delivered through rights per irrigation month.
    void writeLandMarketStatistics(std::FILE* file, double hectares) const;
    void writeWaterMarketStatistics(std::FILE* file, const std::vector<double>& deliveredRights) const;
    // A summary of the period's market on screen; nothing calls it.
    void writeMarketSummary() const;
    // The transactions file (test flag 22) and the bids file (test flag 42)
    // of the current period.
    void openRentalMarketFiles();
    void closeRentalMarketFiles();
    std::FILE* getTransactionsFile() const { return transactionsFile.get(); }
    std::FILE* getBidsFile() const { return bidsFile.get(); }
    // Purchase price of a plot of the soil type with its monthly water
    // (none: empty) at the interest rate.
    double computeLandPurchasePrice(int soilType, const std::vector<double>& water, double interestRate) const;
    // A plot a farm household gives up, taken over by the sector's landowner
    // (formerUser: the household, -1 none) or other-farms agent; the price
    // paid, -1 when nothing moves.
    double priceOfPlotForLandowner(tevraPlotCell* plot, const PlotWaterRights* rights, int formerUser,
                                   double interestRate);
    double priceOfPlotForOtherFarms(tevraPlotCell* plot, const PlotWaterRights* rights, double interestRate);
    // Whether the two above move a plot now: not under exogenous land use
    // and not while spin-up rounds run.
    bool takesPlotsGivenUp() const;
    // Where the association finds the agent lists (by default the
    // shared-object table); tests set their own.
    void setAgentLists(bwmarkt::AgentsLookup lists) { agentLists = std::move(lists); }

private:
    template <typename Receiver>
    double sellPlotGivenUp(Receiver& receiver, tevraPlotCell* plot, const PlotWaterRights* rights, int formerUser,
                           int transactionType, double interestRate);
    // The scan check of the readers: with test flag 1 a failed read first
    // writes what was read so far to the reader's echo file.
    void checkScan(int result, const char* label, bool lottery) const;
    int recordOf(int farmsteadId) const;
    // The agents that take part: `count` holders after the landowner.
    void checkHolders(const std::vector<WaterRightsHolder>& holders, int count) const;

    // Sizes the market statistics and creates the plot market by land-market mode.
    void createRentalMarket();
    // The market tables are row vectors (1 x entries); a soil type or month
    // outside a table, or any look-up of a table the land-market mode leaves
    // empty, stops the run with the matrix's own access message.
    static double valueAt(const std::vector<double>& v, int i) {
        if (i < 0 || static_cast<std::size_t>(i) >= v.size()) stopOutsideTable(v.size(), i, false);
        return v[static_cast<std::size_t>(i)];
    }
    static void addAt(std::vector<double>& v, int i, double x) {
        if (i < 0 || static_cast<std::size_t>(i) >= v.size()) stopOutsideTable(v.size(), i, true);
        v[static_cast<std::size_t>(i)] += x;
    }
    [[noreturn]] static void stopOutsideTable(std::size_t entries, int i, bool adding);

    int catchmentIndex;
    int sectorIndex;
    const TimeHandler& calendar;
    const WorldLookup& world;
    RandomStream random;
    int householdCount = 0;
    int plotCount = 0;
    std::vector<double> averageLandValue;
    std::vector<double> averageWaterValue;
    std::vector<double> averageWaterSupply;
    std::vector<double> rentedPlots;
    std::vector<double> rentPaid;
    int numRegistryEntries = 0;
    int numLotteryValues = 0;
    int usedRecords = 0;
    std::vector<AgentWaterRight> waterRightsRegistry;
    // Farmstead id -> the registry records that carry it.
    std::unordered_map<int, std::vector<int>> recordsByFarmstead;
    MatrixDouble WaterRightsLottery;
    std::vector<InfrastructureProject> infrastructureProjectRegistry;
    int usedProjects = 0;
    int projectCapacity = 0;  // the most records the registry takes (the file's count)
    std::vector<LandRentalContract> landRentalContractRegistry;
    int usedContracts = 0;
    // The most contracts the registry takes (the land-market file's start
    // value); it grows with the contracts read, up to this many.
    int contractCapacity = 0;
    ExistingContractLinks contractLinks;

    std::unique_ptr<bwmarkt> plotMarket;

    // Transfers: the agent lists, the agent of a catchment (null when none)
    // and the sector's landowner and other-farms agent.
    agent* findAgent(int AgentID, int catchment) const;
    agent& landownerOfSector() const;
    agent& otherFarmsOfSector() const;
    int farmsteadOf(int AgentID, int catchment) const;
    bwmarkt::AgentsLookup agentLists;
    OutputFile transactionsFile;
    OutputFile bidsFile;

    // The parcel-group market and its links (mode 4).
    std::unique_ptr<parcelGroupMarket> groupMarket;
    ParcelGroupAgents* groupAgents = nullptr;
    CellsWithinRadius groupCells;
    CatchmentPosition groupPosition;
    ParcelGroupAgents* parcelGroupAgents() const;
    std::FILE* parcelGroupBidsFile() const;
};
