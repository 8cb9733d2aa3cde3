// What a MILP template's period update asks of the world above it: its
// market (base cost data, the period's cost tables, future prices and the
// consumption module's price positions) and the other holders of
// period-dependent costs (innovation networks and perennial crops). The
// market implements the interface; the caller of the update hands both in.
#pragma once
#include <functional>
#include <vector>

class MatrixDouble;
class mpPrbl;

class MilpMarketLink {
public:
    // Number of changing production-cost items; -1 while the market file is unread.
    virtual int getNumberProductionCosts() const = 0;
    // Takes the template's base amounts of every cost item (objective and the
    // rows `row` and `row` + 1 of the original).
    virtual void collectBaseProductionCosts(int row, const mpPrbl& milp) = 0;
    // One row per cost item: column, objective cost, first-row cost, type, second-row cost.
    virtual void retrieveAbsoluteCosts(MatrixDouble& table, int round) const = 0;
    // One row per cost item: column, relative factor, object id (-1).
    virtual void retrieveRelativeCosts(MatrixDouble& table, int round) const = 0;
    virtual void setFuturePricesInMilp(mpPrbl& milp, int round) const = 0;
    virtual void insertPMatP(mpPrbl& milp, int round) const = 0;

protected:
    MilpMarketLink() = default;
    MilpMarketLink(const MilpMarketLink&) = default;
    MilpMarketLink& operator=(const MilpMarketLink&) = default;
    ~MilpMarketLink() = default;
};

// The holders of period-dependent costs outside the market, in the order the
// update calls them. Empty entries are skipped.
struct MilpCostFollowers {
    // One per innovation network: fills the object ids into the relative-cost
    // table and returns the number of rows that carry one.
    std::vector<std::function<int(MatrixDouble&)>> setObjectIndicesInMatrix;
    // The perennial crops take the period's relative costs.
    std::function<void(MatrixDouble&)> updateProductionCosts;
    // One per innovation network: refreshes its available permanent crops.
    std::vector<std::function<void()>> updateAvailablePermanentCrops;
};
