// The agent list's side of the parcel-group market (land-market mode 4): the
// round of every sector of the catchment, the bids of its farm households and
// the booking of a group won at auction on both sides.
#include <cstdio>

#include "agents/farm/agentF.h"
#include "agents/other/agentL.h"
#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "markets/AgentUserAssociation.h"
#include "region/GlobalPointers.h"
#include "region/b_liste.h"
#include "utilities/NumericHelpers.h"
#include "utilities/TimeHandler.h"

namespace {
// The flag is named for the rental market on screen; here it decides whether a booked group is
// printed.
bool trace(const SettingsHandler& runSettings) { return runSettings.getTestFlag(TestFlag::RentalMarketOnScreen); }
// The smallest amount that still counts as money, one over getWaehrung(): a value of 1000 gives
// 0.001. Cash below it is booked as 0.
double eps(const SettingsHandler& runSettings) { return 1.0 / runSettings.getWaehrung(); }

// Null stands for a null agent, a type other than 1 or an inactive household alike, so callers
// test one pointer in place of three conditions.
agentF* activeFarmHousehold(agent* a) {
    if (a == nullptr || a->getAgentType() != 1 || a->getActive() == 0) return nullptr;
    return dynamic_cast<agentF*>(a);
}

// Unlike activeFarmHousehold this stops the run when the agent is null, not of type 0 or no
// agentL, so callers can use the reference without a test.
agentL& landownerOf(agent* a) {
    auto* landowner = a != nullptr && a->getAgentType() == 0 ? dynamic_cast<agentL*>(a) : nullptr;
    if (landowner == nullptr) fail("Error: 'b_liste' dynamic_cast to agentL failed\n");
    return *landowner;
}

// The auctions of a sector and its average rents afterwards.
void auctionSector(const GlobalPointers& world, int c, int s, int stage) {
    AgentUserAssociation* association = world.getUserAssociation(c, s);
    if (association == nullptr) return;
    association->facilitateParcelGroupMarket(stage);
    association->computeAverageRentsFromParcelGroups();
}

// The MILP rows a household's land changes: the plot-capacity rows (with
// assets going with the land), the remaining-duration rows, the objective
// coefficients that depend on plot attributes; and a new baseline for the
// next bid.
void updateRowsAfterGroupRental(const SettingsHandler& runSettings, agentF& f) {
    if (runSettings.getSpeclMdl() == 5 && runSettings.getNumUserDefinedLandscapeParameters() > 0)
        f.updateAttributeDependentObjectiveCoefficients();
    if (getAssetsWithLand() > 0) f.updateRHSPlotCapacityConstraints();
    f.updateRHSRemDurationConstraints();
    f.setBaselineTargetValueKnown(0);
}
}  // namespace

// Walks the agent list once as consecutive runs of agents of one sector, each headed by its
// landowner. A change of sector ID closes the run behind it by holding its auctions, after its
// households have had their baselines reset. The catchment of the first agent is used for the
// whole list.
void b_liste::agentsEngageOnParcelGroupMarkets(int stage) {
    agent* first = getFirstAgent();
    if (first == nullptr) {
        warn(
            "Warning: Number of agent lists is inconsistent\nCheck basic input data and adjust "
            "'NUM_CATCHMENTS'\n");
        return;
    }
    printLandMarketBanner();
    const int c = first->getCatchmentID();
    int s = first->getSectorID();
    landownerOf(first).updateParcelGroupValues();
    for (agent* a = first->getNext(); a != nullptr; a = a->getNext()) {
        if (a->getSectorID() != s) {
            // At this point s still names the sector just finished, so its auctions must come
            // before s moves on. With sector IDs 0, 0, 0, 1, 1 the fourth agent triggers the
            // auctions of sector 0.
            auctionSector(world, c, s, stage);
            landownerOf(a).updateParcelGroupValues();
            s = a->getSectorID();
            continue;
        }
        if (agentF* f = activeFarmHousehold(a)) f->setBaselineTargetValueKnown(0);
    }
    // No change of sector follows the last run of the list, so its auctions are held here.
    auctionSector(world, c, s, stage);
}

// The bid is returned as constructed unless the agent found is an active farm household other than
// the owner. A valuation of exactly 0 still counts as a bid.
ParcelGroupBid b_liste::bidForParcelGroup(int mapId, int c, int s, int ownerId, parcelGroup& group, int stage) {
    ParcelGroupBid bid;
    agent* a = searchAgent(mapId, c, s);
    if (a == nullptr || a->getAgentType() != 1) return bid;
    auto* f = dynamic_cast<agentF*>(a);
    if (f == nullptr) fail("Error: 'facilitateParcelGroupMarket' dynamic_cast to agentF failed\n");
    if (a->getAgentID() == ownerId || a->getActive() == 0) return bid;
    const double value = f->decideOnBidForParcelGroup(&group, stage);
    // A valuation whose solve failed is no bid.
    if (value < 0.0) return bid;
    bid.bids = true;
    bid.agentId = f->getAgentID();
    bid.farmsteadId = f->getFarmsteadID();
    bid.value = value;
    return bid;
}

// An owner that is not found or not of type 0 passes; the run stops only for an owner of type 0
// that is no agentL.
void b_liste::checkOwnerOfOffer(int ownerId) {
    agent* owner = getAgentByID(ownerId);
    if (owner != nullptr && owner->getAgentType() == 0 && dynamic_cast<agentL*>(owner) == nullptr)
        fail("Error: 'facilitateParcelGroupMarket' dynamic_cast to agentL failed\n");
}

// Books a group on both sides and returns true, or returns false before anything is changed when
// one side cannot take part. An agent ID missing from the list stops the run instead.
bool b_liste::transferParcelGroupRentedOut(int ownerId, int userId, parcelGroup& group, double R) {
    agent* owner = getAgentByID(ownerId);
    if (owner == nullptr)
        fail("Error in <transferParcelGroupRentedOut>: Owner agent[%d]  cannot be found in agent list\n", ownerId);
    agent* user = getAgentByID(userId);
    if (user == nullptr)
        fail("Error in <transferParcelGroupRentedOut>: User agent[%d]  cannot be found in agent list\n", userId);
    agentL* landowner = owner->getAgentType() == 0 ? &landownerOf(owner) : nullptr;
    agentF* ownerHousehold = landowner == nullptr ? activeFarmHousehold(owner) : nullptr;
    agentF* tenant = activeFarmHousehold(user);
    // Land is booked only when it changes hands: an owner that cannot hand
    // the group over, or a user that cannot take it, leaves it where it is.
    if ((landowner == nullptr && ownerHousehold == nullptr) || tenant == nullptr) {
        warn("Warning: parcel group %d of agent[%d] not rented out to agent[%d]: %s\n", group.getId(), ownerId, userId,
             tenant == nullptr ? "the user is not an active farm household"
                               : "the owner is neither the landowner nor an active farm household");
        return false;
    }
    const int d = getBidDuration();
    // The total is spread evenly: R = 300 over 3 plots gives p = 100 for each, so the group must
    // hold at least one plot.
    const double p = R / group.getNumberOfPlots();
    group.setRentTotal(R);
    group.setDuration(d);
    if (landowner != nullptr)
        landowner->unregisterParcelGroup(&group);
    else
        ownerHousehold->unregisterParcelGroup(&group);
    const double plotSize = runSettings.getPlotSize();
    // A copy: the plots stay in the group while they change hands.
    const std::vector<tevraPlotCell*> plots(group.beginPlots(), group.endPlots());
    for (tevraPlotCell* plot : plots) {
        const int t = plot->getSoilType();
        if (landowner != nullptr) {
            // The owner's side gets the rent as -p, the sign of money received, while the tenant
            // pays +p.
            landowner->rentOutPlot(plot->getRow(), plot->getCol(), nullptr, d, -p, userId, getCatchmentIndex(), t);
        } else {
            ownerHousehold->rentOutPlot(plot->getRow(), plot->getCol(), nullptr, d, -p, userId, getCatchmentIndex(), t);
            const int landRow = ownerHousehold->getFirstLandRow() + t;
            // A remainder under 0.1 is taken as no land at all and set to 0, so the owner's land
            // row cannot turn negative.
            const double land = ownerHousehold->getRHS(landRow) - plotSize;
            ownerHousehold->setRHS(landRow, land < 0.1 ? 0.0 : round1(5, land));
            const int liq = ownerHousehold->getRowLiquidityCapacity();
            ownerHousehold->setRHS(liq, round1(5, ownerHousehold->getRHS(liq) + p));
            ownerHousehold->collectRentOfNewContract(-p);
            updateRowsAfterGroupRental(runSettings, *ownerHousehold);
        }
        const int landRow = tenant->getFirstLandRow() + t;
        tenant->setRHS(landRow, round1(5, tenant->getRHS(landRow) + plotSize));
        const int liq = tenant->getRowLiquidityCapacity();
        // Each plot's rent leaves the tenant's liquidity row at once, and a result below eps
        // becomes 0. With 150 in cash and p = 100 the first plot leaves 50 and the second 0.
        const double cash = tenant->getRHS(liq) - p;
        tenant->setRHS(liq, cash < eps(runSettings) ? 0.0 : round1(5, cash));
        tenant->payRentOfNewContract(p, eps(runSettings));
        updateRowsAfterGroupRental(runSettings, *tenant);
    }
    group.setUser(userId);
    if (trace(runSettings))
        std::printf(
            "\nParcel group %d rented out to agent %d\n\tRent parcel group:\t%0.2f\n\tRent per "
            "parcel:\t%0.2f\n\tContract duration:\t%d\n",
            group.getId(), tenant->getFarmsteadID(), R, p, d);
    return true;
}
