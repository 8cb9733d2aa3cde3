// The agent list's side of the plot rental market (land-market modes 2 and
// 3): the sector's average shadow prices, the offers and bids of its agents
// and the auction of each sector; the owner's minimum and the bidder's
// maximum rent for a plot from the agents' own MILPs; and the booking of a
// deal, the water of rented plots and the rents of the period.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "landscape/tevraPlotCell.h"
#include "markets/AgentUserAssociation.h"
#include "markets/LandAuctionRecords.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

namespace {
bool trace(const SettingsHandler& runSettings) { return runSettings.getTestFlag(TestFlag::RentalMarketOnScreen); }
// The smallest amount of money that counts: a setting of 100 gives 0.01. Lower amounts are treated
// as zero or as no bid in the valuations below. The setting must not be 0.
double eps(const SettingsHandler& runSettings) { return 1.0 / runSettings.getWaehrung(); }
bool withIrrigation(const SettingsHandler& runSettings) { return runSettings.getWithIrrigation() != 0; }
double waterOf(const std::vector<double>& w, int m) {
    // A month without an entry counts as no water, so a short or empty vector is allowed.
    return static_cast<std::size_t>(m) < w.size() ? w[static_cast<std::size_t>(m)] : 0.0;
}

AgentUserAssociation* associationOf(const GlobalPointers& world, int c, int s) {
    return world.getUserAssociation(c, s);
}

agentF* activeFarmHousehold(agent* a) {
    // Gives null for a missing agent, another agent type or an inactive household, so a lookup by
    // ID can be passed straight in and tested once.
    if (a == nullptr || a->getAgentType() != 1 || a->getActive() == 0) return nullptr;
    return dynamic_cast<agentF*>(a);
}

// The objective of the household's MILP re-solved for the stage.
double resolve(agentF& f, int stage) {
    // Stage 0 re-solves the investment plan, any other stage the production plan. The result
    // reflects the right-hand sides as they stand at the call.
    return stage == 0 ? f.investPlanAndKeepObjective(0) : f.producPlanAndKeepObjective(0);
}

// Transport cost of a plot at (row, col) from the farmstead.
double transportCost(const SettingsHandler& runSettings, const agentF& f, int row, int col) {
    // Signs of the coordinates are ignored. A plot 3 rows and 4 columns away lies at distance 5,
    // which is multiplied by the distance cost and the plot size.
    const int dy = std::abs(std::abs(f.getFarmsteadY()) - std::abs(row));
    const int dx = std::abs(std::abs(f.getFarmsteadX()) - std::abs(col));
    return std::hypot(static_cast<double>(dy), static_cast<double>(dx)) * runSettings.getDistCosts() *
           runSettings.getPlotSize();
}

// The household's water of the plot valued month by month at the shadow
// prices of its water rows: the prices go into `price`, their sum into `value`.
void valueWaterAtShadowPrices(const agentF& f, const std::vector<double>& w, int months, std::vector<double>& price,
                              double& value) {
    // The sum is added to what `value` already holds, so callers clear the offer or bid first.
    // Volumes of 10 and 20 at prices of 0.5 and 0.1 add 5 + 2 = 7. `price` must have room for all
    // the months.
    for (int m = 0; m < months; ++m) {
        const double p = f.getShadowPrice(f.getFirstWaterRow() + m);
        price[static_cast<std::size_t>(m)] = p;
        value += waterOf(w, m) * p;
    }
}

// The right-hand sides a re-solve changes, put back when it leaves.
struct SavedRows {
    // The object belongs in a block of its own around the re-solve: leaving the block restores the
    // household's rows, so a valuation leaves its plan data as it was. The household must outlive
    // the object.
    agentF& f;
    std::vector<std::pair<int, double>> rows;
    explicit SavedRows(agentF& household) : f(household) {}
    void set(int row, double value) {
        // The old value has to be noted before the row is overwritten.
        rows.emplace_back(row, f.getRHS(row));
        f.setRHS(row, value);
    }
    ~SavedRows() {
        // Going backwards puts the oldest value back last, so a row set twice still ends at its
        // original value.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) f.setRHS(it->first, it->second);
    }
};
}  // namespace

// ---- The owner's minimum ---------------------------------------------------------------

void b_liste::getSellerRentalOffer(p_gebot& offer, int ownerId, int t, int row, int col, const std::vector<double>& w,
                                   int stage) {
    // A farm household's minimum is what its objective loses without the plot, found by comparing
    // the last solve with a re-solve. A landowner has no plan to compare, so it asks for a share
    // of the sector's average shadow prices; a household whose loss is below the money step does
    // the same.
    offer.clear();
    agent* owner = getAgentByID(ownerId);
    if (owner == nullptr) fail("Error: Agent[%d] in auction list cannot be found in agent list\n", ownerId);
    const int months = static_cast<int>(offer.waterPrice.size());
    agentF* farm = activeFarmHousehold(owner);
    bool negative = false;
    bool computed = false;
    if (farm != nullptr) {
        farm->retrieveBidCopy(t, offer.landValue, offer.waterValue, offer.waterPrice);
        // A land value of -2.0 says that no copy is held for t, so the minimum must be computed.
        // Any other value is an earlier result and saves the re-solve.
        if (offer.landValue == -2.0) {
            computed = true;
            // Removes the marker and whatever else was retrieved, since the water value is summed
            // up from zero below.
            offer.clear();
            // The objective with the plot still in use, the base for the comparison.
            const double B = farm->getObjectiveOfLastSolve();
            if (withIrrigation(runSettings))
                valueWaterAtShadowPrices(*farm, w, months, offer.waterPrice, offer.waterValue);
            const int landRow = farm->getFirstLandRow() + t;
            // The shadow price values one unit of land, hence the plot size. The transport cost
            // comes off next and can push the value below zero; it is raised to 0 before the
            // split.
            offer.landValue = runSettings.getPlotSize() * farm->getShadowPrice(landRow);
            const double TC = transportCost(runSettings, *farm, row, col);
            offer.landValue -= TC;
            AgentUserAssociation* assoc = associationOf(world, farm->getCatchmentID(), farm->getSectorID());
            double E = 0.0;
            if (assoc != nullptr) {
                // The rent the owner may expect at average prices. With plot size 2, a land price
                // of 100 and 10 units of water at 0.5 this is 200 + 5 = 205. Without an
                // association it stays 0.
                E = runSettings.getPlotSize() * assoc->getAverageShadowPriceLand(t);
                if (withIrrigation(runSettings))
                    for (int m = 0; m < months; ++m) E += assoc->getAverageShadowPriceWater(m) * waterOf(w, m);
            }
            if (trace(runSettings)) std::printf("Expected rental payment based on sector averages: %f\n", E);
            if (E < eps(runSettings)) E = 0.0;
            double W = 0.0;
            {
                // The re-solve sees the household without the plot: less land, less water, but the
                // expected rent as extra liquidity. The block ends after the objective is read,
                // which restores the rows.
                SavedRows saved(*farm);
                const double land = farm->getRHS(landRow) - runSettings.getPlotSize();
                // A remainder below 0.1 is set to 0, so that no sliver of land stays in the plan:
                // 2.05 less a plot of 2 leaves 0.
                saved.set(landRow, land < 0.1 ? 0.0 : round1(5, land));
                if (withIrrigation(runSettings))
                    for (int m = 0; m < months; ++m) {
                        const int r = farm->getFirstWaterRow() + m;
                        saved.set(r, round1(5, farm->getRHS(r) - waterOf(w, m)));
                    }
                const int liq = farm->getRowLiquidityCapacity();
                saved.set(liq, round1(5, farm->getRHS(liq) + E));
                W = resolve(*farm, stage);
            }
            // The transport cost is charged to the plan with the plot, as it falls away when the
            // plot is given up. Objectives of 1000 with and 900 without it and a cost of 10 give a
            // loss of 90.
            const double D = (B - TC) - W;
            if (offer.landValue < eps(runSettings)) offer.landValue = 0.0;
            if (offer.waterValue < eps(runSettings)) offer.waterValue = 0.0;
            // An owner that loses nothing has no minimum of its own; the flag sends it to the
            // sector averages below.
            if (D < eps(runSettings)) {
                negative = true;
                if (trace(runSettings)) std::printf("Info: seller[%d] with negative bid\n", ownerId);
            } else {
                // With both shares at 0 the scale below would divide by zero, so the loss is split
                // in halves. A loss of 90 over 3 months gives 45 for land, 45 for water and 15 per
                // month.
                if (offer.landValue == 0.0 && offer.waterValue == 0.0) {
                    if (trace(runSettings)) std::printf("Info: seller[%d] with zero shadow prices\n", ownerId);
                    offer.landValue = D / 2.0;
                    offer.waterValue = D / 2.0;
                    for (double& p : offer.waterPrice) p = months > 0 ? offer.waterValue / months : 0.0;
                }
                // Shadow prices fix the ratio of land to water, the loss fixes the total. Shares
                // of 120 and 60 with a loss of 90 are scaled by 0.5 to 60 and 30.
                const double scale = D / (offer.landValue + offer.waterValue);
                offer.landValue *= scale;
                offer.waterValue *= scale;
                for (double& p : offer.waterPrice) p *= scale;
            }
            if (trace(runSettings)) std::printf("\nMiLP-without[%f] MiLP-with [%f] TC[%f]\n", B, W, TC);
        }
    }
    const bool landowner = owner->getAgentType() == 0;
    if (landowner || negative) {
        if (trace(runSettings)) std::printf("Minimum bid set to %f of average shadow prices\n", getMinBidRelative());
        AgentUserAssociation* assoc = associationOf(world, owner->getCatchmentID(), owner->getSectorID());
        // Drops a household's own valuation first, as the water value is summed up anew.
        offer.clear();
        if (assoc != nullptr) {
            const double land = assoc->getAverageShadowPriceLand(t);
            // An average of 100, a relative minimum bid of 0.5 and a plot size of 2 give 100 x 0.5
            // x 2 = 100. An average below the money step gives 0.
            offer.landValue = land < eps(runSettings) ? 0.0 : land * getMinBidRelative() * runSettings.getPlotSize();
            for (int m = 0; m < months; ++m) {
                const double water = withIrrigation(runSettings) ? assoc->getAverageShadowPriceWater(m) : 0.0;
                const double v = water < eps(runSettings) ? 0.0 : water * getMinBidRelative() * waterOf(w, m);
                offer.waterPrice[static_cast<std::size_t>(m)] = v;
                offer.waterValue += v;
            }
        }
        // A landowner is done here, because bid copies are kept by farm households.
        if (farm == nullptr && landowner) return;
    }
    if (owner->getAgentType() == 1) {
        auto* household = dynamic_cast<agentF*>(owner);
        if (household == nullptr) fail("Error: 'b_liste' dynamic_cast to agentF failed\n");
        // The final offer is stored, also one taken from the sector averages, so the next request
        // for the same t finds it. Row, column and water are not part of the key.
        if (computed)
            household->saveBidCopy(t, offer.landValue, offer.waterValue, offer.waterPrice);
        else
            household->retrieveBidCopy(t, offer.landValue, offer.waterValue, offer.waterPrice);
        return;
    }
    fail("Error: 'b_liste' dynamic_cast to agentF failed\n");
}

// ---- The bidder's maximum --------------------------------------------------------------

void b_liste::getBuyerRentalBid(p_gebot& bid, int bidderId, int t, int row, int col, double M,
                                const std::vector<double>& w, int stage) {
    // The maximum is the gain in the bidder's objective when it adds the plot and pays the minimum
    // M. A value of -1 for both land and water means no bid. The bidder must be a farm household
    // and M must not be negative.
    bid.clear();
    agent* bidder = getAgentByID(bidderId);
    if (bidder == nullptr) fail("Error: Agent[%d] in auction list cannot be found in agent list\n", bidderId);
    if (M < 0.0) fail("Error: negative minimum bid\n");
    auto* f = bidder->getAgentType() == 1 ? dynamic_cast<agentF*>(bidder) : nullptr;
    if (f == nullptr) fail("Error: 'b_liste' dynamic_cast to agentF failed\n");
    const int months = static_cast<int>(bid.waterPrice.size());
    const int liq = f->getRowLiquidityCapacity();
    const double liquidity = f->getRHS(liq);
    // The rent must fit within the allowed share of liquid means. Means of 1000 and a share of 0.5
    // allow just under 500, so a minimum of 500 is refused without a re-solve.
    if (liquidity * runSettings.getMarge() - M < eps(runSettings)) {
        if (trace(runSettings)) std::printf("Agent[%d]: rental request of %f too high\n", bidderId, M);
        bid.landValue = -1.0;
        bid.waterValue = -1.0;
        return;
    }
    const double B = f->getObjectiveOfLastSolve();
    if (withIrrigation(runSettings)) valueWaterAtShadowPrices(*f, w, months, bid.waterPrice, bid.waterValue);
    const int landRow = f->getFirstLandRow() + t;
    const double TC = transportCost(runSettings, *f, row, col);
    // Can be negative for a distant plot; it is set to 0 before the gain is split between land and
    // water.
    bid.landValue = runSettings.getPlotSize() * f->getShadowPrice(landRow) - TC;
    double V = 0.0;
    {
        // The mirror image of the owner's case: plot and water come in, the minimum rent goes out
        // of liquidity. The rows return to their old values at the end of the block.
        SavedRows saved(*f);
        saved.set(landRow, round1(5, f->getRHS(landRow) + runSettings.getPlotSize()));
        if (withIrrigation(runSettings))
            for (int m = 0; m < months; ++m) {
                const int r = f->getFirstWaterRow() + m;
                saved.set(r, round1(5, f->getRHS(r) + waterOf(w, m)));
            }
        saved.set(liq, round1(5, liquidity - M));
        V = resolve(*f, stage);
    }
    // M has already left the liquidity of the re-solve, so this is the gain after paying it.
    // Objectives of 1100 with and 1000 without the plot and a transport cost of 10 give 90.
    double G = (V - TC) - B;
    if (bid.landValue < eps(runSettings)) bid.landValue = 0.0;
    if (bid.waterValue < eps(runSettings)) bid.waterValue = 0.0;
    // Besides a missing gain this catches two zero values, which would make the scale below divide
    // by zero.
    if (G < eps(runSettings) || bid.landValue + bid.waterValue == 0.0) {
        if (trace(runSettings))
            std::printf("Info: Buyer[%d] without income increase\nRenting-in not profitable\n", bidderId);
        bid.landValue = -1.0;
        bid.waterValue = -1.0;
        return;
    }
    // The midpoint of gain and minimum must be payable as well. With means of 1000, a share of
    // 0.5, M = 300 and a gain of 900 the midpoint is 600, so the gain is cut to 1000 - 300 = 700
    // and the midpoint becomes 500.
    if (liquidity * runSettings.getMarge() - (G + M) / 2.0 < eps(runSettings))
        G = 2.0 * runSettings.getMarge() * liquidity - M;
    // As with the owner, land and water keep their ratio and together make up the gain.
    const double scale = G / (bid.landValue + bid.waterValue);
    bid.landValue *= scale;
    bid.waterValue *= scale;
    for (double& p : bid.waterPrice) p *= scale;
    if (trace(runSettings)) std::printf("\nMiLP-without[%f] MiLP-with[%f] TC[%f]\n", B, V, TC);
    if (bid.landValue + bid.waterValue < eps(runSettings)) {
        // A maximum below the money step counts as no bid; under test flag 42
        // the run stops, as a check of the valuation.
        if (trace(runSettings))
            fail("Error: Agent[%d][%d] with inconsistent maximum bid[%f]\n", bidderId, f->getCatchmentID(),
                 bid.landValue + bid.waterValue);
        bid.landValue = -1.0;
        bid.waterValue = -1.0;
    }
}

// ---- Small services --------------------------------------------------------------------

void b_liste::clearBidCopiesOfAgent(int agentId) {
    // Does nothing for a landowner or an inactive household, as do the two services that follow.
    if (agentF* f = activeFarmHousehold(getAgentByID(agentId))) f->clearBidCopies();
}

void b_liste::restoreShadowPricesOfAgent(int agentId) {
    if (agentF* f = activeFarmHousehold(getAgentByID(agentId))) f->restoreShadowPrices();
}

void b_liste::replanProductionOfAgent(int agentId, int flag) {
    // A flag of 0 means that no new plan is wanted; other values lead to the same re-solve.
    if (flag == 0) return;
    if (agentF* f = activeFarmHousehold(getAgentByID(agentId))) f->producPlanAndKeepObjective(1);
}

// ---- Booking a deal --------------------------------------------------------------------

namespace {
// A row set here keeps its new value, unlike one set through SavedRows, because a booked deal is
// lasting.
void setRow(agentF& f, int row, double value) { f.setRHS(row, value); }
}  // namespace

int b_liste::makeAgentUpdateItsRHS(int id, int t, int row, int col, const std::vector<double>& w, double R, int stage,
                                   int tenant, int tenantCatchment, const PlotWaterRights& rights) {
    // Books one side of a deal; the sign of R tells which. A negative R is rent received by the
    // side that gives up the plot, zero or more is rent paid by the tenant. Returns 1 for a
    // landowner, 0 for an agent that isn't an active farm household, and otherwise the result of
    // the household's new bids.
    agent* a = getAgentByID(id);
    if (a == nullptr) fail("Error: Agent[%d] in auction list cannot be found in agent list\n", id);
    if (a->getAgentType() == 0) {
        auto* owner = dynamic_cast<agentL*>(a);
        if (owner == nullptr) fail("Error: 'b_liste' dynamic_cast to agentL failed\n");
        // A landowner can only rent out, so its R must be negative and a tenant must be named.
        if (R >= 0.0)
            fail(
                "Error2 in <makeAgentUpdateItsRHS>\nLandowner cannot make rental payment[%f]\nProbably some floating "
                "point problem\n",
                R);
        if (tenant == -1 || tenantCatchment == -1)
            fail(
                "Error1 in <makeAgentUpdateItsRHS>\nLandowner cannot make rental payment[%f]\nProbably some floating "
                "point problem\n",
                R);
        owner->rentOutPlot(row, col, &rights, getBidDuration(), R, tenant, tenantCatchment, t);
        return 1;
    }
    agentF* f = activeFarmHousehold(a);
    if (f == nullptr) return 0;
    const int months = calendar.getNumIrrigationMonths();
    // The two checks tie the sign to the tenant arguments: renting out needs the tenant and its
    // catchment, renting in needs -1 for both.
    if (R < 0.0 && (tenant == -1 || tenantCatchment == -1))
        fail(
            "Error3 in <makeAgentUpdateItsRHS>\nAgent[%d] renting-out cannot make rental payment[%f]\nProbably "
            "some floating point problem\n",
            f->getFarmsteadID(), R);
    if (R >= 0.0 && (tenant != -1 || tenantCatchment != -1))
        fail(
            "Error4 in <makeAgentUpdateItsRHS>\nAgent[%d] renting-in cannot make rental payment[%f]\nProbably "
            "some floating point problem\n",
            f->getFarmsteadID(), R);
    const int landRow = f->getFirstLandRow() + t;
    const int liq = f->getRowLiquidityCapacity();
    if (R < 0.0) {
        f->rentOutPlot(row, col, &rights, getBidDuration(), R, tenant, tenantCatchment, t);
        const double land = f->getRHS(landRow) - runSettings.getPlotSize();
        setRow(*f, landRow, land < 0.1 ? 0.0 : round1(5, land));
        if (withIrrigation(runSettings))
            for (int m = 0; m < months; ++m) {
                const int r = f->getFirstWaterRow() + m;
                setRow(*f, r, round1(5, f->getRHS(r) - waterOf(w, m)));
            }
        // R is negative here, so subtracting it raises the liquidity: 1000 - (-200) = 1200.
        setRow(*f, liq, round1(5, f->getRHS(liq) - R));
        f->collectRentOfNewContract(R);
        // The stored minimums were computed with the plot still in the plan. Once they are gone,
        // the next offer is worked out from the new rows.
        f->clearBidCopies();
    } else {
        setRow(*f, landRow, round1(5, f->getRHS(landRow) + runSettings.getPlotSize()));
        if (withIrrigation(runSettings))
            for (int m = 0; m < months; ++m) {
                const int r = f->getFirstWaterRow() + m;
                setRow(*f, r, round1(5, f->getRHS(r) + waterOf(w, m)));
            }
        const double cash = f->getRHS(liq) - R;
        // Paying the rent must not leave a negative or tiny amount in the row: anything below the
        // money step becomes 0.
        setRow(*f, liq, cash < eps(runSettings) ? 0.0 : round1(5, cash));
        f->payRentOfNewContract(R, eps(runSettings));
    }
    // Land, water and liquidity have changed, so the shadow prices are computed again before the
    // new bids are made from them.
    f->computeLandShadowPrices(stage);
    f->computeWaterShadowPrices(stage);
    return f->makeRentalBids();
}

// ---- Water of rented plots -------------------------------------------------------------

double b_liste::transferWaterWithRentedPlot(int id, double G, int m) {
    // Takes the plot's water of month m from the owner and returns the net volume really given up,
    // which may be less than the gross volume G. receiveWaterWithRentedPlot is the counterpart
    // that adds a volume to an agent's purchases.
    agent* a = getAgentByID(id);
    if (a == nullptr) fail("Error: Agent[%d] in auction list cannot be found in agent list\n", id);
    // The plot's share of the sector's external inflow stays with the sector.
    sector* sec = world.getSector(a->getCatchmentID(), a->getSectorID());
    // With G = 10 and an external share of 4, 6 units can move; without a sector the full 10. A
    // share larger than G gives 0.
    double N = G - (sec != nullptr ? sec->getAgentExtShare(m, runSettings.getPlotSize()) : 0.0);
    if (N <= 0.0) N = 0.0;
    if (a->getAgentType() == 0) {
        auto* owner = dynamic_cast<agentL*>(a);
        if (owner == nullptr) fail("Error: 'b_liste' dynamic_cast to agentL failed\n");
        // Without irrigation the landowner holds no monthly water.
        if (!withIrrigation(runSettings) || m < 0 || m >= calendar.getNumIrrigationMonths()) return 0.0;
        const double inflow = owner->getNetInflow(m);
        const double transferred = owner->getWaterPurchased(m);
        // Water given away is booked as a negative purchase, and inflow plus purchases must cover
        // the transfer. With an inflow of 5, purchases of -3 and N = 4, just 2 units are left to
        // give; purchases become -5 and the balance is 0.
        if (inflow < N - transferred) N = inflow + transferred;
        owner->setWaterPurchased(m, transferred - N);
        if (trace(runSettings))
            std::printf("AgentL[%d]: transferred gross and net water volume\n Month = %d:\t[%f]\t[%f]\n", id, m, G, N);
    } else if (agentF* f = activeFarmHousehold(a)) {
        const double inflow = f->getNetInflow(m);
        const double bought = f->getWaterPurchased(m);
        // The household is held to the same limit as the landowner: it can't hand over more than
        // its inflow and purchases together.
        if (inflow < N - bought) N = inflow + bought;
        f->setWaterPurchased(m, bought - N);
        if (trace(runSettings))
            std::printf("AgentF[%d]: transferred gross and net water volume\n Month = %d:\t[%f]\t[%f]\n", id, m, G, N);
    } else {
        // An inactive household or the other-farms agent hands over no water.
        return 0.0;
    }
    return N;
}

void b_liste::receiveWaterWithRentedPlot(int id, int m, double N) {
    // Adds the volume to the purchases of a landowner or an active farm household; for other
    // agents the volume is not booked.
    agent* a = getAgentByID(id);
    if (a == nullptr) fail("Error: Agent[%d] in auction list cannot be found in agent list\n", id);
    if (a->getAgentType() == 0) {
        if (!withIrrigation(runSettings) || m < 0 || m >= calendar.getNumIrrigationMonths()) return;
        if (auto* owner = dynamic_cast<agentL*>(a)) owner->setWaterPurchased(m, owner->getWaterPurchased(m) + N);
    } else if (agentF* f = activeFarmHousehold(a)) {
        f->setWaterPurchased(m, f->getWaterPurchased(m) + N);
    }
}

// ---- Existing contracts ----------------------------------------------------------------

int b_liste::readExistingRentalContract(int user, int c, int s, int row0, int col0, double P, int years,
                                        const PlotWaterRights* rights) {
    // Books one contract given in map coordinates and returns the plot's soil, or -1 if the
    // contract is ignored. The checks come before the booking, so a refused contract leaves the
    // agents unchanged.
    sector* sec = world.getSector(c, s);
    if (sec == nullptr) fail("Error: sector[%d][%d] of an existing rental contract does not exist\n", c, s);
    // The sector's landscape and the agents' plot lists are addressed by local coordinates; the
    // messages keep the map ones, which can be compared with the input.
    const int row = sec->toLocalRow(row0);
    const int col = sec->toLocalColumn(col0);
    // Every refusal of the contract names the catchment's contracts file.
    const std::string file =
        "The contract is one of " + runSettings.getFullTevraFilename(5, 1126, c, -1, -1, -1, -1, -1) + "\n";
    const char* const bounds =
        "Error in existing rental contract. %s-Coordinate out of sector bounds!\nCatchment\t%d\n"
        "Sector\t%d\nX-Coord\t%d\nY-Coord\t%d\nFstId of user\t%d\n%s";
    // The bounds have to hold before the landscape is read at this cell below.
    if (row < 0 || row >= sec->getLandscapeRows()) fail(bounds, "Y", c, s, col0, row0, user, file.c_str());
    if (col < 0 || col >= sec->getLandscapeCols()) fail(bounds, "X", c, s, col0, row0, user, file.c_str());
    // The owner is taken from the landscape, not from the contract: layer 1 gives its ID, layer 2
    // the soil.
    const int ownerMapId = static_cast<int>(sec->getLandscapeValue(row, col, 1));
    const int soil = static_cast<int>(sec->getLandscapeValue(row, col, 2));
    agent* owner = searchAgent(ownerMapId, c, s);
    if (owner == nullptr)
        fail(
            "Error: Agent[%d] in existing rental contracts list (Owner of cell [c %d, r %d ]) cannot be found in agent "
            "list\nSectorCoord (col %d, row %d)\n%s",
            ownerMapId, col0, row0, col, row, file.c_str());
    // The contract's user ID is looked up within the catchment and sector; the booking further
    // down uses the agent ID of the agent found.
    agent* tenant = searchAgent(user, c, s);
    if (tenant == nullptr)
        fail(
            "Error: Agent[%d] in existing rental contracts list (User of cell [c %d, r %d ]) cannot be found in agent "
            "list\n%s",
            user, col0, row0, file.c_str());
    if (tenant->getAgentType() != 1 || tenant->getActive() == 0)
        fail("Error3: Agent[%d], type[%d], status[%d] cannot rent-in parcel[%d][%d]\n%s", user, tenant->getAgentType(),
             tenant->getActive(), row0, col0, file.c_str());
    // A contract between an agent and itself is harmless enough to skip with a warning, while the
    // other mismatches stop the run.
    if (ownerMapId == user) {
        warn(
            "Error3: Agent[%d] cannot rent parcel[%d][%d] to itself[%d]\nExisting rental contract will be "
            "ignored\n",
            ownerMapId, row0, col0, user);
        return -1;
    }
    // A farmstead plot stays with its household: the household plans, bids
    // and is found through it every period.
    if (agentF* f = activeFarmHousehold(owner)) {
        // A plot status of 1 marks the farmstead.
        const tevraPlotCell* plot = f->getParcelList().findPlot(row, col);
        if (plot != nullptr && plot->getPlotStatus() == 1)
            fail(
                "Error in existing rental contract: parcel[%d][%d] is the farmstead of agent[%d] and cannot be rented "
                "out to agent[%d]\n%s",
                row0, col0, ownerMapId, user, file.c_str());
    }
    const PlotWaterRights none;
    // A contract without water rights is booked with default ones, so the calls below have a valid
    // object to point to.
    const PlotWaterRights& r = rights != nullptr ? *rights : none;
    if (owner->getAgentType() == 0) {
        // The rent P of the contract is passed with a minus sign, because rent received is
        // negative in the booking of contracts, as in makeAgentUpdateItsRHS.
        if (auto* l = dynamic_cast<agentL*>(owner))
            l->rentOutPlot(row, col, &r, years, -P, tenant->getAgentID(), c, soil);
    } else if (agentF* f = activeFarmHousehold(owner)) {
        f->rentOutPlot(row, col, &r, years, -P, tenant->getAgentID(), c, soil);
    }
    return soil;
}

// The plots are booked when the contracts are applied, before the households
// have their finances; the money moves here, as it does when a deal is booked:
// the tenant's liquid means lose the rent (0 when less than the smallest
// amount would be left) and the owner farm household's gain what the tenant
// paid. A landowner holds no liquid means. The later years are paid by the
// period's land-rent step, as for any contract.
void b_liste::agentsPayFirstRentsOfExistingContracts() {
    const double unit = eps(runSettings);
    forEachActiveFarmHousehold([&](agentF& tenant) {
        // A rented plot in a household's list is one it rents in: the plots
        // it rents out have left its list.
        for (const tevraPlotCell* p = tenant.getParcelList().getFirstPlot(); p != nullptr; p = p->getNextPlot()) {
            // Status 4 marks a plot that the household rents in.
            if (p->getPlotStatus() != 4) continue;
            const double before = tenant.getLiquidMeans();
            tenant.payRentOfNewContract(p->getRent(), unit);
            // What was paid is measured as the drop in liquid means, since the tenant may have
            // less than the rent. With means of 150 and a rent of 200 it pays 150, and the owner
            // receives 150, so no money is created.
            const double paid = std::max(0.0, before - tenant.getLiquidMeans());
            if (agentF* owner = activeFarmHousehold(getAgentByID(p->getOwnerId())))
                owner->collectRentOfNewContract(-paid);
        }
    });
}

// ---- Rents of the period ---------------------------------------------------------------

void b_liste::agentsArrangePaymentsOnLandMarkets() {
    if (getFirstAgent() == nullptr) return;
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
        std::printf("\n\n--------------------------------------------------------\n");
        std::printf("\t  [P%2d] AGENTS ARRANGE PAYMENTS ON LAND MARKETS", calendar.getCurrentModelPeriod());
        std::printf("\n\n--------------------------------------------------------\n");
    }
    agentsPayRents();
}

void b_liste::agentsPayRents() {
    forEachActiveFarmHousehold([](agentF& f) { f.payRentsAndUpdateRentalContracts(); });
}

// ---- The round of the catchment ---------------------------------------------------------

namespace {
void offerLandownerPlots(agent* a) {
    // The agent that opens a sector in the list must be its landowner; any other type there stops
    // the run.
    auto* l = a != nullptr && a->getAgentType() == 0 ? dynamic_cast<agentL*>(a) : nullptr;
    if (l == nullptr) fail("Error: 'b_liste' dynamic_cast to agentL failed\n");
    l->offerParcelsForRent();
}
}  // namespace

void b_liste::printLandMarketBanner() const {
    if (runSettings.getTestFlag(TestFlag::VerboseDebugging)) {
        std::printf("\n\n--------------------------------------------------------\n");
        std::printf("\t  [P%2d] AGENTS ENGAGE ON LAND MARKETS", calendar.getCurrentModelPeriod());
        std::printf("\n\n--------------------------------------------------------\n");
    }
}

void b_liste::agentsEngageOnLandMarkets(int stage) {
    // The list is walked twice. It must be grouped by sector with the landowner first in each
    // group. The first walk computes the sectors' average shadow prices, the second collects
    // offers and bids and holds the auctions. The averages must be there before the auctions,
    // because getSellerRentalOffer builds on them.
    agent* first = getFirstAgent();
    if (first == nullptr) {
        if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
            warn(
                "Warning: Number of agent lists is inconsistent\nCheck basic input data and adjust "
                "'NUM_CATCHMENTS'\n");
        }
        return;
    }
    printLandMarketBanner();
    // The number of land classes depends on the crop growth model: 1 and 3 count by getNumberNru,
    // the others by getTypen.
    const int classes = (runSettings.getCropgMdl() == 1 || runSettings.getCropgMdl() == 3) ? runSettings.getNumberNru()
                                                                                           : runSettings.getTypen();
    const int months = calendar.getNumIrrigationMonths();
    // The catchment is taken from the first agent and used for the whole list.
    const int c = first->getCatchmentID();
    int s = first->getSectorID();
    AgentUserAssociation* assoc = associationOf(world, c, s);
    if (assoc != nullptr) assoc->resetMarketStatistics();
    // A list with the landowner alone has nobody to bid, so the round ends with a warning.
    if (first->getNext() == nullptr) {
        warn("Warning: 'Subcatchment'[%d] without farm agents\n", c);
        return;
    }
    for (agent* a = first->getNext(); a != nullptr; a = a->getNext()) {
        // A new sector ID closes the sector before it: its averages are formed and the next
        // association is reset. The agent at the change is the new sector's landowner and has no
        // shadow prices to add, hence the continue.
        if (a->getSectorID() != s) {
            if (assoc != nullptr) assoc->computeAverageShadowPrices();
            s = a->getSectorID();
            assoc = associationOf(world, c, s);
            if (assoc != nullptr) assoc->resetMarketStatistics();
            continue;
        }
        agentF* f = activeFarmHousehold(a);
        if (f == nullptr || assoc == nullptr) continue;
        // The household's shadow prices must be computed before they are added to the sector's
        // sums below.
        f->computeLandShadowPrices(stage);
        f->computeWaterShadowPrices(stage);
        for (int i = 0; i < classes; ++i) assoc->addShadowPriceLand(i, f->getShadowPriceOfSoil(i));
        for (int m = 0; m < months; ++m) {
            assoc->addShadowPriceWater(m, f->getShadowPriceOfWater(m));
            assoc->addExpectedWaterSupply(m, f->getExpectedWaterSupply(m));
        }
        // Land is counted once per household, water by the number of plots: a household with 5
        // plots adds 1 to the land count and 5 to the water count.
        assoc->addShadowPriceCountLand(1);
        assoc->addShadowPriceCountWater(f->getNumberOfPlots());
    }
    // No further change of sector follows the last one, so its averages are formed after the loop.
    if (assoc != nullptr) assoc->computeAverageShadowPrices();
    // By now s and assoc stand for the last sector of the list, so the trace shows that sector's
    // averages.
    if (trace(runSettings) && assoc != nullptr) {
        std::printf("\nSector[%d][%d]: average shadow prices\n", c, s);
        for (int i = 0; i < runSettings.getTypen(); ++i)
            std::printf("\nQ_B[%d]: %f", i, assoc->getAverageShadowPriceLand(i));
        std::printf("\n");
        if (withIrrigation(runSettings)) {
            for (int m = 0; m < months; ++m) std::printf("\nQ_W[%d]: %f", m, assoc->getAverageShadowPriceWater(m));
            std::printf("\n");
        }
        std::printf("\nRental markup: %f\n", getMarkupRentOut());
        std::printf("Rental markdown: %f\n", getMarkdownRentIn());
    }
    // Without rental activity the averages are still computed, but no plot is offered or
    // auctioned.
    if (getRentalActivity() == 0) return;

    // The first walk has left s at the last sector; it must go back to the first before the second
    // walk looks for changes.
    s = first->getSectorID();
    offerLandownerPlots(first);
    for (agent* a = first->getNext(); a != nullptr; a = a->getNext()) {
        if (a->getSectorID() != s) {
            // The auction of a sector waits until its last household has made its bids, and is
            // held before the next landowner offers plots.
            if (AgentUserAssociation* done = associationOf(world, c, s)) done->auctionLandAndWater(stage);
            offerLandownerPlots(a);
            s = a->getSectorID();
            continue;
        }
        if (agentF* f = activeFarmHousehold(a)) f->makeRentalBids();
    }
    // The last sector has no successor to trigger its auction, so it is held here.
    if (AgentUserAssociation* done = associationOf(world, c, s)) done->auctionLandAndWater(stage);
}
