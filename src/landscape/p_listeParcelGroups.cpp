// The parcel list's side of the parcel-group market (land-market mode 4): the
// landowner's offers of its groups, the rents of rented-in groups and their
// return to the owner, and the sale of owned groups to the sector's
// landowner for liquidity or at farm exit.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/ErrorChannel.h"
#include "base/LandMarketParameters.h"
#include "base/SettingsHandler.h"
#include "kernel/agent.h"
#include "landscape/PlotHolder.h"
#include "landscape/p_liste.h"

namespace {
bool trace(const SettingsHandler& runSettings) { return runSettings.getTestFlag(TestFlag::RentalMarketOnScreen); }
bool transactions(const SettingsHandler& runSettings) {
    return runSettings.getTestFlag(TestFlag::WriteLandMarketTransactions);
}

SectorLinks& linksOfGroup(const parcelGroup& group) {
    return group.getNumberOfPlots() > 0 ? (*group.beginPlots())->getSectorLinks() : noSectorLinks();
}

// The plots of a group, copied so that the group may change while they are
// handed on.
std::vector<tevraPlotCell*> plotsOf(const parcelGroup& group) { return {group.beginPlots(), group.endPlots()}; }
}  // namespace

// Asks one rent for each group as a whole, not per plot: the rent price coefficient times the sum
// of plot size times expected rent over its plots. With a coefficient of 0.8, a plot size of 2 and
// two plots expecting 100 and 150, the offer is 0.8 * (200 + 300) = 400.
void p_liste::offerParcelGroups() {
    const double plotSize = runSettings.getPlotSize();
    const double coefficient = getRentPriceCoeff();
    // The offers are taken from a copy: the market keeps the groups, not the set.
    const std::vector<parcelGroup*> groups(parcelGroupList.begin(), parcelGroupList.end());
    for (parcelGroup* group : groups) {
        if (group->getNumberOfPlots() == 0) continue;
        SectorLinks& l = linksOfGroup(*group);
        double expected = 0.0;
        for (auto p = group->beginPlots(); p != group->endPlots(); ++p)
            expected += plotSize * l.getExpectedRent((*p)->getSoilType());
        l.addParcelGroupOffer(group, agentID(), coefficient * expected);
    }
}

// Takes one year off the contract of each rented-in group, pays the rents as far as the liquidity
// reaches and returns what is left. Larger groups are served first. With liquidity 1000 and
// running contracts at 600, 500 and 300, the first is paid and leaves 400; the second cannot be
// paid, which sets the liquidity to 0, so the third goes back too, although 400 would have covered
// it.
double p_liste::processRentalPaymentsOfParcelGroups(const PlotWaterRights& rights, double liquidity) {
    std::vector<parcelGroup*> groups(parcelGroupList.begin(), parcelGroupList.end());
    // Stable, so that groups of equal size keep the list's order (by id) and runs repeat.
    std::stable_sort(groups.begin(), groups.end(), compareParcelGroupsBySize);
    const int me = agentID();
    if (trace(runSettings)) {
        std::printf("\nAgent %d uses %d  parcel groups before rental payments processing.\n", farmsteadID(),
                    getNumberOfParcelGroups());
        std::printf("ID\tSize\tOwnership\tDuration\n");
        for (const parcelGroup* g : groups) {
            if (g->getOwner() == me)
                std::printf("%d\t%lu\t%s\t%d\n", g->getId(), static_cast<unsigned long>(g->getNumberOfPlots()),
                            "Owned     ", g->getDuration());
            else
                std::printf("%d\t%lu\tRented (%d)\t%d\n", g->getId(), static_cast<unsigned long>(g->getNumberOfPlots()),
                            g->getOwner(), g->getDuration());
        }
    }
    // The least amount that must remain after a payment. If getWaehrung() gives 100, a rent that
    // would leave less than 0.01 counts as unpaid.
    const double eps = 1.0 / runSettings.getWaehrung();
    // The loop runs over the sorted copy because transferParcelGroupToOwner unregisters groups
    // from parcelGroupList on the way.
    for (parcelGroup* group : groups) {
        if (group->getOwner() == me) continue;
        // A group in its last year drops to 0 here and goes back without a further rent: a
        // duration of 3 is paid and becomes 2, then 1, and the next call returns the group.
        int years = group->getDuration() - 1;
        const char* reason = "end of contract";
        if (years < 0) fail("Error agent %d: negative years of rental contract\n", farmsteadID());
        if (years > 0) {
            const double rent = group->getRent();
            if (liquidity - rent < eps) {
                years = 0;
                reason = "lack of liquidity";
                liquidity = 0.0;
            } else {
                liquidity -= rent;
                linksOfGroup(*group).transferPaymentToAgent(group->getOwner(), catchmentID(), rent, 0);
            }
        }
        if (years > 0) {
            group->setDuration(years);
        } else {
            if (trace(runSettings))
                std::printf("Agent %d returns parcel group %d to owner (%s).\n", farmsteadID(), group->getId(), reason);
            transferParcelGroupToOwner(group, rights);
        }
    }
    if (trace(runSettings))
        std::printf("Agent %d uses %d  parcel groups after rental payments processing.\n", farmsteadID(),
                    getNumberOfParcelGroups());
    return liquidity;
}

namespace {
// The holder of a list that hands rented plots back: it must be a farm household.
PlotHolder& rentingFarmHousehold(agent* a) {
    if (a == nullptr || a->getAgentType() != 1)
        fail("Error in <p_liste::transferPlotIfRentedIn>: Renting in implemented only for farm households.");
    auto* holder = dynamic_cast<PlotHolder*>(a);
    // The cast alone is not enough, since other kinds of agent are plot holders too; the holder
    // must also say that it acts as a farm household.
    if (holder == nullptr || !holder->holdsAsFarmHousehold())
        fail("Error in <p_liste::transferPlotIfRentedIn>: Dynamic cast to agentF failed.");
    return *holder;
}
}  // namespace

// Ends a rental contract: every plot leaves the household and goes to the owner, and the sector's
// rent sums are corrected. User, owner, duration and rent per plot are read first, because the two
// resets below overwrite the contract data in the group and in its plots.
void p_liste::transferParcelGroupToOwner(parcelGroup* group, const PlotWaterRights& rights) {
    unregisterParcelGroup(group);
    const int user = group->getUser();
    const int owner = group->getOwner();
    const int duration = group->getDuration();
    const int n = group->getNumberOfPlots();
    const double perPlot = n > 0 ? group->getRent() / n : 0.0;
    group->setDuration(0);
    group->setRentTotal(0.0);
    for (tevraPlotCell* plot : plotsOf(*group)) {
        PlotHolder& household = rentingFarmHousehold(owningAgent);
        SectorLinks& l = plot->getSectorLinks();
        household.releaseRentedPlot(plot);
        l.transferParcelToOwner(owner, plot->getCatchmentIdx(), plot, rights);
        // Takes the plot's share out of the sums of its soil type, with a negative rent and minus
        // one plot. A group of 3 plots with a total rent of 900 books -300 and -1 three times.
        l.addRentPaid(plot->getSoilType(), -perPlot);
        l.addRentedArea(plot->getSoilType(), -1.0);
        if (trace(runSettings))
            std::printf("Agent %d [agentID = %d] transferred parcel(%d %d) to owner[%d][%d]\n", farmsteadID(),
                        agentID(), l.toGlobalColumn(plot->getCol()), l.toGlobalRow(plot->getRow()), owner,
                        plot->getCatchmentIdx());
        if (transactions(runSettings)) l.writeTransaction(plot, owner, user, 0, duration, plot->getRent());
    }
    // With the contract over, the owner is the user again.
    group->setUser(owner);
}

// Sells owned groups one after the other until the target is reached. Groups are sold whole, so
// the result can exceed the target: with a target of 500 and prices of 300 and 400, both go and
// 700 is returned. It can also fall short when the groups run out.
double p_liste::sellParcelGroup(double target, double interestRate) {
    // Must come before the sort: compareParcelGroupsForSale reads the value, the farmstead mark
    // and the permanent crop count that this call refreshes.
    for (parcelGroup* group : parcelGroupList) group->updateAssociationValue(interestRate);
    std::vector<parcelGroup*> groups(parcelGroupList.begin(), parcelGroupList.end());
    std::stable_sort(groups.begin(), groups.end(), compareParcelGroupsForSale);
    double received = 0.0;
    bool farmsteadSold = false;
    for (parcelGroup* group : groups) {
        if (received >= target || farmsteadSold) break;
        // A group with contract years left is not for sale; the sort has put such groups last.
        if (group->getDuration() > 0) continue;
        farmsteadSold = group->containsFarmstead();
        if (trace(runSettings))
            std::printf("Agent [%d] sells parcel group %d%s.\n", farmsteadID(), group->getId(),
                        farmsteadSold ? " including farmstead" : "");
        const double expected = group->getAssociationValue();
        const double price = transferParcelGroupToAgentL(group, interestRate);
        received += price;
        if (trace(runSettings))
            std::printf("Agent [%d] received %.2f for parcel group %d (expected %.2f)\n", farmsteadID(), price,
                        group->getId(), expected);
    }
    return received;
}

// Hands one group to the sector's landowner and returns the sum of the prices of its plots. Only a
// farm household may sell this way. Afterwards the group belongs to the landowner and has the user
// id -1.
double p_liste::transferParcelGroupToAgentL(parcelGroup* group, double interestRate) {
    unregisterParcelGroup(group);
    auto* holder =
        owningAgent != nullptr && owningAgent->getAgentType() == 1 ? dynamic_cast<PlotHolder*>(owningAgent) : nullptr;
    if (holder == nullptr || !holder->holdsAsFarmHousehold())
        fail("Error: Function <transferParcelGroupToAgentL> called from agent that is not of farm household type!\n");
    double received = 0.0;
    const PlotWaterRights none;
    // Fetched while the group still has its plots, since the landowner's id is needed after they
    // have been handed on.
    SectorLinks& l = linksOfGroup(*group);
    for (tevraPlotCell* plot : plotsOf(*group)) {
        if (plot->getPlotStatus() == 2) holder->givePermanentCropPlotAway(plot);
        if (plot->getPlotStatus() == 1) {
            // Selling the farmstead ends the farm, so its rented-in groups go back first. The
            // hugely negative liquidity makes the rent check fail, so each running contract ends
            // instead of being paid.
            processRentalPaymentsOfParcelGroups(none, -999999.99);
            holder->exitWithFarmsteadSold();
        }
        takeOutPlot(plot);
        const double price = plot->getSectorLinks().priceOfPlotForLandowner(plot, none, owningAgent, interestRate);
        // Exactly -1.0 is the mark of a failed transfer, not a price, and must not enter the sum.
        if (price == -1.0) fail("Error in <transferParcelGroupToAgentL>\nAgent failed to transfer parcel\n");
        received += price;
    }
    holder->recountPlots();
    group->setOwner(l.getLandownerId());
    group->setUser(-1);
    return received;
}

// Sells every group the agent owns, with no target to stop at and no order by value, unlike
// sellParcelGroup.
double p_liste::releaseAllParcelGroups(double interestRate) {
    // A copy: each transfer unregisters its group.
    const std::vector<parcelGroup*> groups(parcelGroupList.begin(), parcelGroupList.end());
    double total = 0.0;
    for (parcelGroup* group : groups) {
        // A group may have left the list on the way (the farmstead's sale
        // returns every rented-in group), and a rented-in group is the
        // owner's to sell, never the tenant's.
        if (!isParcelGroupRegistered(group) || group->getOwner() != agentID()) continue;
        total += transferParcelGroupToAgentL(group, interestRate);
    }
    return total;
}
